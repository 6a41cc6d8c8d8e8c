/*
 * Holds the settings a sensor is to receive and encodes them into the response datagram. Defaults
 * depend on dialog or console mode; the command line and the chained setters then change single
 * values. The setters store what they get unchecked, and buildResponse checks the addresses
 * together before it encodes anything.
 */
#include "CRescueSettings.h"

#include "CZentoRescue.h"

#include <CTarrow.h>

#include <QCoreApplication>
#include <QHostAddress>

namespace {
CRescueSettings* s_instance = nullptr;

QString tr(const char* key)
{
    // The texts are looked up under CDataManager, not under this class's name, so translations
    // must be filed there.
    return QCoreApplication::translate("CDataManager", key);
}
} // namespace

CRescueSettings* CRescueSettings::getInstance()
{
    // The mode is read once, at the first call; a later change of mode has no effect until
    // destroyInstance().
    if (!s_instance)
        s_instance = new CRescueSettings(CZentoRescue::isDialogMode() ? Mode::Dialog : Mode::Console);
    return s_instance;
}

void CRescueSettings::destroyInstance()
{
    delete s_instance;
    s_instance = nullptr;
}

CRescueSettings::CRescueSettings(Mode mode)
    : m_startupBehaviour(mode == Mode::Console ? 1 : 2)
    , m_stopFirmware(mode == Mode::Console)
    , m_ipAddress(QHostAddress(QStringLiteral("192.168.100.100")).toIPv4Address())
    , m_subnetMask(QHostAddress(QStringLiteral("255.255.255.0")).toIPv4Address())
    , m_gateway(QHostAddress(QStringLiteral("192.168.100.1")).toIPv4Address())
{
}

bool CRescueSettings::parseArgs(const QStringList& args)
{
    // The first entry is the program name, so "-rmjob Y" makes three. The flag is set last, after
    // the other conditions hold, and further arguments are ignored.
    return args.size() >= 3 && args.at(1) == QLatin1String("-rmjob") && setDeleteJobsFlag(args.at(2));
}

bool CRescueSettings::parseArgs(int argc, const char* const* argv)
{
    QStringList args;
    for (int i = 0; i < argc && argv && argv[i]; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    return parseArgs(args);
}

bool CRescueSettings::setDeleteJobsFlag(const QString& text)
{
    if (text == QLatin1String("Y") || text == QLatin1String("y")) {
        m_deleteJobs = true;
        return true;
    }
    if (text == QLatin1String("N") || text == QLatin1String("n")) {
        m_deleteJobs = false;
        return true;
    }
    // Other text leaves the flag as it was.
    return false;
}

bool CRescueSettings::buildResponse(QByteArray& datagram) const
{
    // All checks come before the encoding, so a refused combination leaves the caller's datagram
    // untouched.
    if (!CTarrow::validateIPWithSubnetMask(CTarrow::ipToString(m_ipAddress), CTarrow::ipToString(m_subnetMask))) {
        CZentoRescue::showMessage(tr("m_The combination of IP address and subnet mask is invalid."));
        return false;
    }
    switch (CTarrow::validateIPAndMaskAndGateway(m_ipAddress, m_subnetMask, m_gateway)) {
    case 1:
        CZentoRescue::showMessage(tr("m_IP address should not be network address or broadcast address"));
        return false;
    case 2:
        CZentoRescue::showMessage(tr("m_Gateway should not be network address or broadcast address"));
        return false;
    case 3:
        CZentoRescue::showMessage(tr("m_IP address and Gateway should be in same network address"));
        return false;
    default:
        break;
    }
    QByteArray out;
    CTarrow::setRequestHeader(ResponseSize, RescueCommand, RescueKind, out);
    CTarrow::intTo6Byte(m_mac, out, 6);
    // These four appends rely on the MAC ending at offset 12: they fill 12 to 15, and the IP
    // address follows at 16. Adding, dropping or reordering one would shift the fields. The
    // gateway ends the datagram at 28 bytes.
    out.append(char(m_dhcp ? 1 : 0));
    out.append(char(m_startupBehaviour & 0xFF));
    out.append(char(m_stopFirmware ? 1 : 0));
    out.append(char(m_deleteJobs ? 1 : 0));
    CTarrow::intTo4Byte(int(m_ipAddress), out, 16);
    CTarrow::intTo4Byte(int(m_subnetMask), out, 20);
    CTarrow::intTo4Byte(int(m_gateway), out, 24);
    datagram = out;
    return true;
}

// Like the setters below, it returns the object itself so that calls can be chained.
CRescueSettings& CRescueSettings::setMac(quint64 mac)
{
    m_mac = mac;
    return *this;
}

CRescueSettings& CRescueSettings::setDhcp(bool on)
{
    m_dhcp = on;
    return *this;
}

CRescueSettings& CRescueSettings::setStartupBehaviour(int behaviour)
{
    m_startupBehaviour = behaviour;
    return *this;
}

CRescueSettings& CRescueSettings::setStopFirmware(bool on)
{
    m_stopFirmware = on;
    return *this;
}

CRescueSettings& CRescueSettings::setDeleteJobs(bool on)
{
    m_deleteJobs = on;
    return *this;
}

CRescueSettings& CRescueSettings::setIpAddress(quint32 ip)
{
    m_ipAddress = ip;
    return *this;
}

CRescueSettings& CRescueSettings::setSubnetMask(quint32 mask)
{
    m_subnetMask = mask;
    return *this;
}

CRescueSettings& CRescueSettings::setGateway(quint32 gateway)
{
    m_gateway = gateway;
    return *this;
}
