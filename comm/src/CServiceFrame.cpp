/*
 * Builds request and reply frames as byte arrays and reads their fields back. The readers expect a
 * four-byte length at offset 0, the kind at 4 and the service id at 5, and return 0 when the frame
 * is too short to hold the field.
 */
#include "CServiceFrame.h"

#include <CTarrow.h>

QByteArray CServiceFrame::request(uchar serviceId, uchar kind, const QByteArray& payload)
{
    QByteArray frame;
    CTarrow::setRequestHeader(RequestHeaderSize + payload.size(), serviceId, kind, frame);
    frame.append(payload);
    return frame;
}

QByteArray CServiceFrame::reply(uchar serviceId, quint16 status, const QByteArray& data, uchar kind)
{
    QByteArray frame;
    frame.reserve(ReplyHeaderSize + data.size());
    CTarrow::setRequestHeader(ReplyHeaderSize + data.size(), serviceId, kind, frame);
    // Written before the data is appended, at the same offset where status() reads it back.
    CTarrow::intTo2Byte(status, frame, RequestHeaderSize);
    frame.append(data);
    return frame;
}

qint64 CServiceFrame::length(const QByteArray& frame)
{
    return frame.size() < 4 ? 0 : CTarrow::byte4ToInt(frame, 0);
}

uchar CServiceFrame::kind(const QByteArray& frame)
{
    return frame.size() < 5 ? 0 : uchar(frame.at(4));
}

uchar CServiceFrame::serviceId(const QByteArray& frame)
{
    return frame.size() < 6 ? 0 : uchar(frame.at(5));
}

quint16 CServiceFrame::status(const QByteArray& frame)
{
    return frame.size() < ReplyHeaderSize ? 0 : quint16(CTarrow::byte2ToUInt(frame, RequestHeaderSize));
}
