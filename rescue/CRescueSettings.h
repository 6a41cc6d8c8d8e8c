#pragma once

#include <QByteArray>
#include <QStringList>

// The network settings and start-up instructions sent to a sensor: in console
// mode the defaults plus the "-rmjob" flag, in dialog mode what the user entered.
// Setters store values as they are; they are checked when the response is built.
class CRescueSettings
{
public:
    enum class Mode { Dialog, Console };

    // Created on first use, in the mode of the running application (a graphical
    // application means dialog mode), so ask for it after the application exists.
    static CRescueSettings* getInstance();
    static void destroyInstance();

    explicit CRescueSettings(Mode mode);

    // True only for "-rmjob" followed by an accepted flag; arguments after it are
    // ignored. `args` includes the program name.
    bool parseArgs(const QStringList& args);
    bool parseArgs(int argc, const char* const* argv);
    // "Y"/"y" and "N"/"n" exactly; anything else is refused and changes nothing.
    bool setDeleteJobsFlag(const QString& text);

    // Validates the settings and, when they are valid, replaces `datagram` with
    // the 28-byte rescue response. Invalid settings show their message and leave
    // `datagram` untouched.
    bool buildResponse(QByteArray& datagram) const;

    enum { ResponseSize = 28, RescueKind = 8, RescueCommand = 2 };

    quint64 mac() const { return m_mac; }
    bool dhcp() const { return m_dhcp; }
    int startupBehaviour() const { return m_startupBehaviour; }
    bool stopFirmware() const { return m_stopFirmware; }
    bool deleteJobs() const { return m_deleteJobs; }
    quint32 ipAddress() const { return m_ipAddress; }
    quint32 subnetMask() const { return m_subnetMask; }
    quint32 gateway() const { return m_gateway; }

    CRescueSettings& setMac(quint64 mac);
    CRescueSettings& setDhcp(bool on);
    // 1 permanent settings, 0 temporary settings, 2 no change
    CRescueSettings& setStartupBehaviour(int behaviour);
    CRescueSettings& setStopFirmware(bool on);
    CRescueSettings& setDeleteJobs(bool on);
    CRescueSettings& setIpAddress(quint32 ip);
    CRescueSettings& setSubnetMask(quint32 mask);
    CRescueSettings& setGateway(quint32 gateway);

private:
    quint64 m_mac = 0;
    bool m_dhcp = false;
    int m_startupBehaviour = 2;
    bool m_stopFirmware = false;
    bool m_deleteJobs = false;
    quint32 m_ipAddress = 0;
    quint32 m_subnetMask = 0;
    quint32 m_gateway = 0;
};
