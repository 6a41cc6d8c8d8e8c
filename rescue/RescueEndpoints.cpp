#include "RescueEndpoints.h"

#include <CLogger.h>

#include <QtGlobal>

namespace {

void readPort(const char* name, quint16& port, bool allowZero)
{
    const QByteArray raw = qgetenv(name);
    if (raw.isEmpty())
        return;
    bool ok = false;
    const uint value = raw.trimmed().toUInt(&ok);
    if (!ok || value > 65535 || (value == 0 && !allowZero)) {
        CLogger::displayMessage(QStringLiteral("Rescue: %1 is no port number, %2 kept")
                                    .arg(QLatin1String(name))
                                    .arg(port),
                                QStringLiteral("LOG_EXCEPTION"));
        return;
    }
    port = quint16(value);
}

void readAddress(const char* name, QHostAddress& address)
{
    const QByteArray raw = qgetenv(name);
    if (raw.isEmpty())
        return;
    QHostAddress parsed;
    if (!parsed.setAddress(QString::fromLatin1(raw.trimmed())) || parsed.protocol() != QAbstractSocket::IPv4Protocol) {
        CLogger::displayMessage(QStringLiteral("Rescue: %1 is no IPv4 address, %2 kept")
                                    .arg(QLatin1String(name), address.toString()),
                                QStringLiteral("LOG_EXCEPTION"));
        return;
    }
    address = parsed;
}

} // namespace

RescueEndpoints RescueEndpoints::fromEnvironment()
{
    RescueEndpoints e;
    readPort("ZENTO_RESCUE_PORT", e.port, true);
    readAddress("ZENTO_RESCUE_BIND", e.bindAddress);
    readAddress("ZENTO_RESCUE_BROADCAST", e.broadcastAddress);
    readPort("ZENTO_RESCUE_SENSOR_PORT", e.sensorPort, false);
    return e;
}
