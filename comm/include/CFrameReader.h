#pragma once

#include "HarlinkGlobal.h"

#include <QByteArray>

class QIODevice;

// Cuts a byte stream into service frames. Keeps the bytes of an unfinished frame
// (header included) across calls, so a frame may arrive in any number of pieces.
// The length field is checked against [minimum, maximum] before anything is
// allocated; a frame is allocated once at its full size and filled in place.
class HARLINK_EXPORT CFrameReader
{
public:
    enum Result { NeedMore, FrameReady, BadLength };

    static constexpr int DefaultMaxLength = 64 * 1024 * 1024;

    explicit CFrameReader(int minLength = 8, int maxLength = DefaultMaxLength);

    void setLimits(int minLength, int maxLength);
    int minLength() const { return m_min; }
    int maxLength() const { return m_max; }

    // Reads what the device holds until one frame is complete (FrameReady, take it
    // with takeFrame), the device is drained (NeedMore) or the length field is out
    // of range (BadLength; the reader is then empty again).
    Result readFrom(QIODevice* device);
    // The same on a memory buffer; *used tells how many bytes were consumed.
    Result feed(const char* data, qint64 size, qint64* used);

    QByteArray takeFrame();
    bool hasFrame() const { return m_ready; }
    // True while part of a frame (at least one byte) is held.
    bool inFrame() const { return m_headFill > 0 && !m_ready; }
    qint64 bufferedBytes() const;
    // The refused length of the last BadLength result.
    qint64 badLength() const { return m_badLength; }
    void reset();

private:
    Result headerComplete();

    int m_min;
    int m_max;
    char m_head[4] = {0, 0, 0, 0};
    int m_headFill = 0;
    QByteArray m_frame;
    qint64 m_fill = 0;
    bool m_ready = false;
    qint64 m_badLength = 0;
};
