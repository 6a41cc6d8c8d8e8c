#pragma once

#include "tarrow_global.h"

#include <QMetaType>
#include <QString>

// The record of one sensor, as discovery, queries and the rescue start-up
// request report it. A freshly constructed record holds zeros and empty texts.
// Addresses are 32-bit values with the first octet in the top byte
// (CTarrow::stringToIp / ipToString).
struct TARROW_EXPORT SensorInfo
{
    quint64 m_macAddress = 0;        // 48 bits used
    quint32 m_ipAddress = 0;         // where the reply came from when known, else reported
    quint32 m_reportedIpAddress = 0; // as the sensor reported it
    quint32 m_subnetMask = 0;
    quint32 m_gateway = 0;
    quint8 m_gatewayFlag = 0;
    quint8 m_dhcp = 0;               // non-zero: DHCP on
    quint8 m_sensorType = 0;         // sensor type number
    quint8 m_mode = 0;               // 0: configuration mode
    quint8 m_protocolVersion = 0;
    quint32 m_firmwareVersion = 0;   // a.b.c.d, one per byte, a on top
    qint32 m_capability = 0;
    QString m_manufacturer;
    QString m_secondText;
    QString m_thirdText;
    QString m_sensorName;
    QString m_extraText;
    quint32 m_extraNumber = 0;
    quint32 m_cpuBoardVersion = 0;
    quint32 m_firstSize = 0;         // MiB
    quint32 m_secondSize = 0;        // MiB
    quint32 m_firstValue = 0;
    quint32 m_secondValue = 0;
    quint32 m_mspIoSwVersion = 0;
    quint32 m_mspIoHwVersion = 0;
    quint32 m_mspLedSwVersion = 0;
    quint32 m_mspLedHwVersion = 0;
    quint32 m_osVersion = 0;
    quint8 m_hardwareNumber = 0;     // 0: sensor of the other product line
    quint8 m_cpuBoardRevision = 0;
    quint16 m_lensId = 0;
    quint8 m_ledType = 0;
    quint8 m_hardwareGroupFlag = 0;
    quint32 m_optionBits = 0;
    quint8 m_optionByte = 0;
    bool m_queriedOverTcp = false;   // the reply came over the query port (added by address)

    // MAC as six upper-case hexadecimal pairs joined by "-".
    QString macText() const;
    bool operator==(const SensorInfo& other) const;
    bool operator!=(const SensorInfo& other) const { return !(*this == other); }
};

Q_DECLARE_METATYPE(SensorInfo)
