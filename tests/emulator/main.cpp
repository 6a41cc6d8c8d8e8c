// The sensor emulator as a program: the sensor's service ports on loopback, for
// trying a client by hand and for benchmarks that keep the sensor out of the
// measured process. Prints the bound ports on its first lines.
#include "CSensorEmulator.h"
#include "CServiceRole.h"
#include "CFinderRoles.h"

#include <CTarrow.h>

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Emulated sensor on loopback"));
    parser.addHelpOption();
    const QCommandLineOption bind(QStringLiteral("bind"), QStringLiteral("Loopback address."), QStringLiteral("address"),
                                  QStringLiteral("127.0.0.1"));
    const QCommandLineOption requestPort(QStringLiteral("request-port"), QStringLiteral("Request port (0: any)."),
                                         QStringLiteral("port"), QStringLiteral("0"));
    const QCommandLineOption streamPort(QStringLiteral("stream-port"), QStringLiteral("Stream port (0: any)."),
                                        QStringLiteral("port"), QStringLiteral("0"));
    const QCommandLineOption burstService(QStringLiteral("burst-service"),
                                          QStringLiteral("Service id of frames pushed to each stream client."),
                                          QStringLiteral("id"), QStringLiteral("22"));
    const QCommandLineOption burstBytes(QStringLiteral("burst-bytes"), QStringLiteral("Data bytes per pushed frame."),
                                       QStringLiteral("bytes"), QStringLiteral("0"));
    const QCommandLineOption burstCount(QStringLiteral("burst-count"), QStringLiteral("Frames pushed per stream client."),
                                        QStringLiteral("count"), QStringLiteral("0"));
    const QCommandLineOption verbose(QStringLiteral("verbose"), QStringLiteral("Print each request's header."));
    const QCommandLineOption finderSensors(QStringLiteral("finder-sensors"),
                                           QStringLiteral("Sensors that answer the finder's discovery (0: no discovery)."),
                                           QStringLiteral("count"), QStringLiteral("0"));
    const QCommandLineOption discoveryPort(QStringLiteral("discovery-port"), QStringLiteral("Discovery port (0: any)."),
                                           QStringLiteral("port"), QStringLiteral("0"));
    const QCommandLineOption queryPort(QStringLiteral("query-port"), QStringLiteral("Query port (0: any)."),
                                       QStringLiteral("port"), QStringLiteral("0"));
    parser.addOptions({bind, requestPort, streamPort, burstService, burstBytes, burstCount, verbose, finderSensors,
                       discoveryPort, queryPort});
    parser.process(app);

    CSensorEmulator emulator{QHostAddress(parser.value(bind))};
    auto* service = new CServiceRole(quint16(parser.value(requestPort).toUInt()),
                                     quint16(parser.value(streamPort).toUInt()));
    service->setVerbose(parser.isSet(verbose));
    const int count = parser.value(burstCount).toInt();
    if (count > 0) {
        const QByteArray data(parser.value(burstBytes).toInt(), '\x5a');
        service->setStreamBurst(CServiceFrame::reply(uchar(parser.value(burstService).toUInt()), 0, data), count);
    }
    emulator.addRole(service);
    CDiscoveryRole* discovery = nullptr;
    CQueryRole* query = nullptr;
    const int sensors = parser.value(finderSensors).toInt();
    if (sensors > 0) {
        QList<SensorInfo> list;
        for (int i = 1; i <= sensors; ++i) {
            SensorInfo s;
            s.m_macAddress = 0x001A2B000000ULL + quint64(i);
            s.m_ipAddress = s.m_reportedIpAddress = CTarrow::stringToIp(QStringLiteral("192.168.100.%1").arg(100 + i));
            s.m_subnetMask = CTarrow::stringToIp(QStringLiteral("255.255.255.0"));
            s.m_gateway = CTarrow::stringToIp(QStringLiteral("192.168.100.1"));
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
        discovery = new CDiscoveryRole(quint16(parser.value(discoveryPort).toUInt()));
        discovery->setSensors(list);
        query = new CQueryRole(quint16(parser.value(queryPort).toUInt()));
        query->setSensor(list.first());
        emulator.addRole(discovery);
        emulator.addRole(query);
    }
    if (!emulator.start(false)) {
        std::fprintf(stderr, "cannot listen on %s (loopback addresses only)\n", qPrintable(parser.value(bind)));
        return 1;
    }
    std::printf("request-port %u\nstream-port %u\n", service->requestPort(), service->streamPort());
    if (discovery)
        std::printf("discovery-port %u\nquery-port %u\n", discovery->port(), query->port());
    std::fflush(stdout);
    return app.exec();
}
