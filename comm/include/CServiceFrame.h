#pragma once

#include "HarlinkGlobal.h"

#include <QByteArray>

// Service ids of the sensor service protocol (request port and stream port).
enum HarlinkServiceId : uchar {
    SERVICE_ID_SWITCH_TO_RUN = 8,
    SERVICE_ID_SWITCH_TO_CONFIG = 9,
    SERVICE_ID_TRIGGER_ACQUISITION = 10,
    SERVICE_ID_ACQ_IMAGE = 11,
    SERVICE_ID_AUTO_SHUTTER = 12,
    SERVICE_ID_UPLOAD_PARAM_IMAGE_ACQ = 13,
    SERVICE_ID_UPLOAD_PARAM_ALL = 16,
    SERVICE_ID_DOWNLOAD_PARAM_ALL = 17,
    SERVICE_ID_CHANGE_JOB = 18,
    SERVICE_ID_DOWNLOAD_RECORDER_IMAGE = 19,
    SERVICE_ID_RESET_STATISTICS = 20,
    SERVICE_ID_DOWNLOAD_RESULT_NUMERIC = 21,
    SERVICE_ID_DOWNLOAD_RESULT_IMAGE = 22,
    SERVICE_ID_DOWNLOAD_STATISTICS = 24,
    SERVICE_ID_UPLOAD_PARAM_IO = 25,
    SERVICE_ID_DOWNLOAD_RESULT_NUMERIC2 = 26,
    SERVICE_ID_AUTHENTICATION = 36,
    SERVICE_ID_DOWNLOAD_RESULT_NUMERIC_STATS = 37,
    SERVICE_ID_START_ARCHIVING = 39,
    SERVICE_ID_STOP_ARCHIVING = 40,
    SERVICE_ID_ARCHIVE_DATA = 41,
    SERVICE_ID_DOWNLOAD_IDENTITY = 241,
    SERVICE_ID_FLEXIBLE_CONFIG_FILE = 254
};

// One service frame: 4-byte total length (itself included), kind byte, service id,
// then for requests the payload, for frames from the sensor a 2-byte status and data.
// All multi-byte fields go through the common converters (big-endian).
class HARLINK_EXPORT CServiceFrame
{
public:
    static constexpr int RequestHeaderSize = 6;
    static constexpr int ReplyHeaderSize = 8;

    // A request: header with the total length, then the payload.
    static QByteArray request(uchar serviceId, uchar kind, const QByteArray& payload = QByteArray());
    // A frame as the sensor sends it: header, status, data.
    static QByteArray reply(uchar serviceId, quint16 status, const QByteArray& data = QByteArray(),
                            uchar kind = 2);

    // Field readers; each returns 0 when the frame is too short to hold the field.
    static qint64 length(const QByteArray& frame);
    static uchar kind(const QByteArray& frame);
    static uchar serviceId(const QByteArray& frame);
    static quint16 status(const QByteArray& frame);
};
