/*
 * Lets an environment variable replace a port or an IPv4 address. The caller passes its current
 * setting by reference; an unset or empty variable leaves it alone, and text that does not parse
 * is logged under the owner's name and leaves it alone too.
 */
#include "CEnvironment.h"

#include "CLogger.h"

void CEnvironment::readPort(const char* name, quint16& port, bool allowZero, const QString& owner)
{
    const QByteArray raw = qgetenv(name);
    if (raw.isEmpty())
        return;
    bool ok = false;
    const uint value = raw.trimmed().toUInt(&ok);
    // The bound is tested on the wide value, before the cast: 65537 narrowed to 16 bits would pass
    // as port 1.
    if (!ok || value > 65535 || (value == 0 && !allowZero)) {
        CLogger::displayMessage(QStringLiteral("%1: %2 is no port number, %3 kept").arg(owner, QLatin1String(name)).arg(port),
                                QStringLiteral("LOG_EXCEPTION"));
        return;
    }
    port = quint16(value);
}

void CEnvironment::readIPv4Address(const char* name, QHostAddress& address, const QString& owner)
{
    const QByteArray raw = qgetenv(name);
    if (raw.isEmpty())
        return;
    QHostAddress parsed;
    // setAddress takes IPv6 text such as "::1" as well, hence the protocol test.
    if (!parsed.setAddress(QString::fromLatin1(raw.trimmed())) || parsed.protocol() != QAbstractSocket::IPv4Protocol) {
        CLogger::displayMessage(QStringLiteral("%1: %2 is no IPv4 address, %3 kept")
                                    .arg(owner, QLatin1String(name), address.toString()),
                                QStringLiteral("LOG_EXCEPTION"));
        return;
    }
    address = parsed;
}
