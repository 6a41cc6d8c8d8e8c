// The sensor emulator as a program: the sensor's service ports on loopback, for
// trying a client by hand and for benchmarks that keep the sensor out of the
// measured process. Prints the bound ports on its first lines.
#include "CSensorEmulator.h"
#include "CServiceRole.h"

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
    parser.addOptions({bind, requestPort, streamPort, burstService, burstBytes, burstCount, verbose});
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
    if (!emulator.start(false)) {
        std::fprintf(stderr, "cannot listen on %s (loopback addresses only)\n", qPrintable(parser.value(bind)));
        return 1;
    }
    std::printf("request-port %u\nstream-port %u\n", service->requestPort(), service->streamPort());
    std::fflush(stdout);
    return app.exec();
}
