// The sensor emulator as a program: every protocol of an emulated sensor on a
// loopback address, for trying the finder, the rescue program, the support
// tools and other clients by hand, and for benchmarks that keep the sensor out
// of the measured process. Prints "<role>-port <number>" for each bound port
// on its first lines.
#include "CFinderRoles.h"
#include "CFtpRole.h"
#include "CRescueRole.h"
#include "CSensorEmulator.h"
#include "CServiceRole.h"

#include <CTarrow.h>

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>

namespace {

// The emulated sensors: the first one at the emulator's own address (the one
// the finder's queries, firmware upload, console and support tools reach),
// further ones at 127.0.1.<n> (listed by the discovery only).
QList<SensorInfo> emulatedSensors(int count, const QHostAddress& address)
{
    QList<SensorInfo> list;
    for (int i = 1; i <= count; ++i) {
        SensorInfo s;
        // Adding the index gives each sensor a hardware address of its own.
        s.m_macAddress = 0x001A2B000000ULL + quint64(i);
        s.m_ipAddress = s.m_reportedIpAddress =
            i == 1 ? address.toIPv4Address() : CTarrow::stringToIp(QStringLiteral("127.0.1.%1").arg(i));
        // This wide mask puts 127.0.0.x, 127.0.1.x and the gateway below into one subnet.
        s.m_subnetMask = CTarrow::stringToIp(QStringLiteral("255.0.0.0"));
        // a router of their network: a gateway equal to a sensor's own address
        // means "no gateway" to the finder, and a change would drop it
        s.m_gateway = CTarrow::stringToIp(QStringLiteral("127.0.0.254"));
        // Type and mode vary with the index so that a longer list is mixed: types run 1, 3, 1, 3,
        // 1, 3 and modes 1, 1, 0, 1, 1, 0 for the first six sensors, then repeat.
        s.m_sensorType = quint8(i % 2 ? 1 : 3);
        s.m_capability = 2;
        s.m_mode = quint8(i % 3 ? 1 : 0);
        s.m_firmwareVersion = 0x01020000;
        s.m_hardwareNumber = 1;
        s.m_protocolVersion = 2;
        s.m_gatewayFlag = 1;
        s.m_manufacturer = QStringLiteral("Zento");
        s.m_sensorName = QStringLiteral("sensor-%1").arg(i);
        list << s;
    }
    return list;
}

// Text that is not a number gives 0, which asks for any free port. The cast keeps the low 16 bits,
// so 70000 becomes 4464.
quint16 portOf(const QCommandLineParser& parser, const QCommandLineOption& option)
{
    return quint16(parser.value(option).toUInt());
}

} // namespace

// Reads the options, creates the wanted roles, starts them together and only then prints their
// ports. Returns 2 for an unknown role, 1 when the emulator cannot start, otherwise the event
// loop's result.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Emulated sensor on loopback. Roles: service (ports 2000/2004), discovery (UDP 2001), query (2003), "
        "firmware (2002), console (23), ftp (the support scripts' file service), rescue (start-up request to the "
        "rescue program). Every port defaults to 0 (any free port); the bound ports are printed."));
    parser.addHelpOption();
    const QCommandLineOption bind(QStringLiteral("bind"), QStringLiteral("Loopback address."), QStringLiteral("address"),
                                  QStringLiteral("127.0.0.1"));
    const QCommandLineOption roles(QStringLiteral("roles"),
                                   QStringLiteral("Comma-separated roles to run: service, discovery, query, firmware, "
                                                  "console, ftp, rescue, or all (default: service; discovery and "
                                                  "query are added by --finder-sensors)."),
                                   QStringLiteral("list"), QStringLiteral("service"));
    const QCommandLineOption requestPort(QStringLiteral("request-port"), QStringLiteral("Service request port."),
                                         QStringLiteral("port"), QStringLiteral("0"));
    const QCommandLineOption streamPort(QStringLiteral("stream-port"), QStringLiteral("Service stream port."),
                                        QStringLiteral("port"), QStringLiteral("0"));
    // The three burst options work together: the count switches the burst on, and with its default
    // of 0 the service id and the size have no effect.
    const QCommandLineOption burstService(QStringLiteral("burst-service"),
                                          QStringLiteral("Service id of frames pushed to each stream client."),
                                          QStringLiteral("id"), QStringLiteral("22"));
    const QCommandLineOption burstBytes(QStringLiteral("burst-bytes"), QStringLiteral("Data bytes per pushed frame."),
                                        QStringLiteral("bytes"), QStringLiteral("0"));
    const QCommandLineOption burstCount(QStringLiteral("burst-count"), QStringLiteral("Frames pushed per stream client."),
                                        QStringLiteral("count"), QStringLiteral("0"));
    const QCommandLineOption verbose(QStringLiteral("verbose"), QStringLiteral("Print each service request's header."));
    const QCommandLineOption finderSensors(QStringLiteral("finder-sensors"),
                                           QStringLiteral("Sensors that answer the finder (adds discovery and query)."),
                                           QStringLiteral("count"), QStringLiteral("0"));
    const QCommandLineOption discoveryPort(QStringLiteral("discovery-port"), QStringLiteral("Discovery port."),
                                           QStringLiteral("port"), QStringLiteral("0"));
    const QCommandLineOption queryPort(QStringLiteral("query-port"), QStringLiteral("Query port."), QStringLiteral("port"),
                                       QStringLiteral("0"));
    const QCommandLineOption firmwarePort(QStringLiteral("firmware-port"), QStringLiteral("Firmware upload port."),
                                          QStringLiteral("port"), QStringLiteral("0"));
    const QCommandLineOption firmwareStatus(QStringLiteral("firmware-status"),
                                            QStringLiteral("Status of the answer to an upload (0 accepted)."),
                                            QStringLiteral("status"), QStringLiteral("0"));
    const QCommandLineOption consolePort(QStringLiteral("console-port"), QStringLiteral("Console port."),
                                         QStringLiteral("port"), QStringLiteral("0"));
    const QCommandLineOption consoleFail(QStringLiteral("console-error"),
                                         QStringLiteral("The console answers a load with ERROR."));
    const QCommandLineOption ftpPort(QStringLiteral("ftp-port"), QStringLiteral("File service port."),
                                     QStringLiteral("port"), QStringLiteral("0"));
    const QCommandLineOption rescuePort(QStringLiteral("rescue-port"),
                                        QStringLiteral("Port where the sensor hears the rescue program."),
                                        QStringLiteral("port"), QStringLiteral("0"));
    const QCommandLineOption rescueProgramPort(
        QStringLiteral("rescue-program-port"),
        QStringLiteral("The rescue program's port: the start-up request goes there once the program announces "
                       "itself."),
        QStringLiteral("port"), QStringLiteral("0"));
    parser.addOptions({bind, roles, requestPort, streamPort, burstService, burstBytes, burstCount, verbose,
                       finderSensors, discoveryPort, queryPort, firmwarePort, firmwareStatus, consolePort, consoleFail,
                       ftpPort, rescuePort, rescueProgramPort});
    // Needs the options registered above. On --help or an option it does not know, process()
    // prints a message and ends the program itself.
    parser.process(app);

    const QHostAddress address(parser.value(bind));
    // Empty parts are dropped but spaces are not trimmed: "service,,ftp" gives two roles, while
    // "service, ftp" contains " ftp" and is refused below.
    QStringList wanted = parser.value(roles).split(QLatin1Char(','), Qt::SkipEmptyParts);
    // "all" anywhere in the list replaces the whole list before the names are checked, so other
    // entries beside it no longer matter.
    if (wanted.contains(QStringLiteral("all")))
        wanted = QStringList{"service", "discovery", "query", "firmware", "console", "ftp", "rescue"};
    // Text that is not a number counts as 0, and negative counts are raised to 0.
    const int sensorCount = qMax(parser.value(finderSensors).toInt(), 0);
    // This may add a role that is already listed. The duplicate does no harm, because the list is
    // only searched with contains() and each role is created once.
    if (sensorCount > 0)
        wanted << QStringLiteral("discovery") << QStringLiteral("query");
    for (const QString& role : qAsConst(wanted)) {
        static const QStringList known{"service", "discovery", "query", "firmware", "console", "ftp", "rescue"};
        // Checked before a role is created, so a misspelt name ends the program instead of
        // silently leaving a role out.
        if (!known.contains(role)) {
            std::fprintf(stderr, "unknown role: %s\n", qPrintable(role));
            return 2;
        }
    }
    // At least one record even without --finder-sensors, because sensors.first() is used below for
    // the query role and the rescue request and needs a list that is not empty.
    const QList<SensorInfo> sensors = emulatedSensors(qMax(sensorCount, 1), address);

    CSensorEmulator emulator{address};
    // Like the other role pointers below, this stays null when the role was not asked for; the
    // port output at the end tests it.
    CServiceRole* service = nullptr;
    if (wanted.contains(QStringLiteral("service"))) {
        service = new CServiceRole(portOf(parser, requestPort), portOf(parser, streamPort));
        service->setVerbose(parser.isSet(verbose));
        const int count = parser.value(burstCount).toInt();
        // Set before the emulator starts, since the service role reads the burst count when it
        // accepts a stream connection. A later call would miss clients that are already connected.
        if (count > 0) {
            const QByteArray data(parser.value(burstBytes).toInt(), '\x5a');
            // The id is cut to 8 bits, so 278 would be sent as 22. With --burst-bytes 0 the frame
            // carries no data but is still sent `count` times.
            service->setStreamBurst(CServiceFrame::reply(uchar(parser.value(burstService).toUInt()), 0, data), count);
        }
        emulator.addRole(service);
    }
    CDiscoveryRole* discovery = nullptr;
    if (wanted.contains(QStringLiteral("discovery"))) {
        discovery = new CDiscoveryRole(portOf(parser, discoveryPort));
        discovery->setSensors(sensors);
        emulator.addRole(discovery);
    }
    CQueryRole* query = nullptr;
    if (wanted.contains(QStringLiteral("query"))) {
        query = new CQueryRole(portOf(parser, queryPort));
        // The query role speaks for one sensor, the one at the emulator's own address, while
        // discovery above gets the whole list.
        query->setSensor(sensors.first());
        emulator.addRole(query);
    }
    // Needs both roles, so it comes after both have been created and given their records.
    if (discovery && query)
        shareSensorRecords(discovery, query);
    CFirmwareRole* firmware = nullptr;
    if (wanted.contains(QStringLiteral("firmware"))) {
        firmware = new CFirmwareRole(portOf(parser, firmwarePort));
        firmware->setStatus(quint16(parser.value(firmwareStatus).toUInt()));
        emulator.addRole(firmware);
    }
    CConsoleRole* console = nullptr;
    if (wanted.contains(QStringLiteral("console"))) {
        console = new CConsoleRole(portOf(parser, consolePort));
        // Only the last argument depends on the command line: it is true unless --console-error is
        // given.
        console->setScript(false, false, 0, !parser.isSet(consoleFail));
        emulator.addRole(console);
    }
    CFtpRole* ftp = nullptr;
    if (wanted.contains(QStringLiteral("ftp"))) {
        ftp = new CFtpRole(portOf(parser, ftpPort));
        // A small fixed set of files whose contents are built in, so the role needs nothing from
        // the disk.
        ftp->setFiles({{QStringLiteral("/config.xml"), QByteArray("<config/>\n")},
                       {QStringLiteral("/licence.dat"), QByteArray("licence\n")},
                       {QStringLiteral("/jobs/1.job"), QByteArray("job 1\n")},
                       {QStringLiteral("/jobs/2.job"), QByteArray("job 2\n")}});
        emulator.addRole(ftp);
    }
    CRescueRole* rescue = nullptr;
    if (wanted.contains(QStringLiteral("rescue"))) {
        rescue = new CRescueRole(portOf(parser, rescuePort));
        emulator.addRole(rescue);
    }
    // Comes after the last addRole() and before the port output: a service port requested as 0
    // gets its real number only when the role starts listening.
    if (!emulator.start(false)) {
        std::fprintf(stderr, "cannot listen on %s (loopback addresses and free ports only)\n",
                     qPrintable(parser.value(bind)));
        return 1;
    }
    // Without --rescue-program-port there is no destination, so no start-up request is prepared;
    // the rescue role itself still runs and its port is printed.
    if (rescue && parser.value(rescueProgramPort).toUInt() > 0) {
        // A copy, so the new name stays out of the list. Apart from the name the request describes
        // the same sensor as the first record, hardware address and IP address included.
        SensorInfo lost = sensors.first();
        lost.m_sensorName = QStringLiteral("lost-sensor");
        const QByteArray request = CRescueRole::buildRequest(lost);
        // Sent as the sensor boots, for a program that is already listening (an
        // emulator started again plays a sensor switched off and on), and again
        // when a program starts and announces itself.
        rescue->sendTo(request, portOf(parser, rescueProgramPort));
        rescue->sendOnAnnouncement({request}, portOf(parser, rescueProgramPort));
    }
    // One name and number per line, and only for roles that were created, so a calling script can
    // look up a port by its name.
    if (service)
        std::printf("request-port %u\nstream-port %u\n", service->requestPort(), service->streamPort());
    if (discovery)
        std::printf("discovery-port %u\n", discovery->port());
    if (query)
        std::printf("query-port %u\n", query->port());
    if (firmware)
        std::printf("firmware-port %u\n", firmware->port());
    if (console)
        std::printf("console-port %u\n", console->port());
    if (ftp)
        std::printf("ftp-port %u\n", ftp->port());
    if (rescue)
        std::printf("rescue-port %u\n", rescue->port());
    // Output to a pipe or file is held back in a buffer, and exec() below does not return while
    // the emulator runs. Without the flush a script waiting for the port lines would not see them.
    std::fflush(stdout);
    // Nothing in main() asks the loop to quit, so the emulator serves until the process is ended
    // from outside.
    return app.exec();
}
