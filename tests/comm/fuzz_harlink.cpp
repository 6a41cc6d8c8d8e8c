// The sensor's side of both service ports is the fuzzer's: whatever bytes it
// sends reach the client's frame reader, its dispatch to every callback list,
// and (by the first input byte) one of the two blocking requests. A loopback
// listener of raw sockets writes the bytes and closes, so no wait outlasts an
// input; every callback reads its whole message, so a wrong size shows up.
#include <CHarlink.h>
#include <CLogger.h>
#include <CServiceFrame.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <arpa/inet.h>
#include <cstddef>
#include <cstdint>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

struct Listener
{
    int fd = -1;
    quint16 port = 0;
    Listener()
    {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a {};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t n = sizeof a;
        if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&a), n) != 0 || ::listen(fd, 8) != 0
            || ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n) != 0)
            __builtin_trap();
        port = ntohs(a.sin_port);
    }
    // The client has connected (the kernel completed it): hand it the bytes, then close.
    void serve(const QByteArray& bytes) const
    {
        const int c = ::accept(fd, nullptr, nullptr);
        if (c < 0)
            return;
        qint64 off = 0;
        while (off < bytes.size()) {
            const ssize_t w = ::send(c, bytes.constData() + off, size_t(bytes.size() - off), MSG_NOSIGNAL);
            if (w <= 0)
                break;
            off += w;
        }
        ::close(c);
    }
};

volatile unsigned g_sink = 0;

void touchBytes(const void*, void* message, int size)
{
    if (size < 0)
        __builtin_trap();
    const auto* p = static_cast<const unsigned char*>(message);
    for (int i = 0; i < size; ++i)
        g_sink = g_sink + p[i];
}

void touchArray(const void*, void* message, int size)
{
    const auto* a = static_cast<const QByteArray*>(message);
    if (a->size() != size)
        __builtin_trap();
    touchBytes(nullptr, const_cast<char*>(a->constData()), a->size());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static int argc = 1;
    static char arg0[] = "HarlinkFuzzer";
    static char* argv[] = {arg0, nullptr};
    static QCoreApplication* app = (CLogger::setStderrEnabled(false), new QCoreApplication(argc, argv));
    (void)app;
    static Listener requestPort;
    static Listener streamPort;
    if (size < 1)
        return 0;
    const int mode = data[0] % 4; // 0 request port, 1 stream port, 2 login, 3 configuration file
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), int(size - 1));

    CHarlink link;
    link.setIpAddress(QStringLiteral("127.0.0.1"));
    link.setPorts(requestPort.port, streamPort.port);
    link.setConnectTimeout(1000);
    link.setFrameTimeout(50);
    link.setSyncTimeouts(50, 50);
    link.setSyncDeadline(200);
    link.setLoginEventTime(0);
    link.setMaxFrameLength(1 << 16);
    link.registerSwitchToRun(nullptr, touchBytes);
    link.registerSwitchToConfig(nullptr, touchBytes);
    link.registerDownloadIdentity(nullptr, touchBytes);
    link.registerUploadParamAll(nullptr, touchBytes);
    link.registerDownloadParamAll(nullptr, touchBytes);
    link.registerAcquireImage(nullptr, touchArray);
    link.registerChangeJob(nullptr, touchArray);
    link.registerUploadParamImageAcq(nullptr, touchBytes);
    link.registerUploadParamIO(nullptr, touchBytes);
    link.registerAutoShutter(nullptr, touchBytes);
    link.registerDownloadResultNumeric(nullptr, touchArray);
    link.registerDownloadResultImage(nullptr, touchArray);
    link.registerDownloadResultStatistics(nullptr, touchArray);
    link.registerDownloadRecorderImage(nullptr, touchArray);
    link.registerDownloadResult_Numeric_Stats(nullptr, touchArray);
    link.registerStartArchive(nullptr, touchArray);

    // the peer's close of each port ends in connectFalied (remote host closed)
    bool closed2000 = false;
    bool closed2004 = false;
    QObject::connect(&link, &CHarlink::connectFalied, [&](const QString&, int port) {
        (port == 2000 ? closed2000 : closed2004) = true;
    });
    if (!link.initConnections(false))
        return 0;
    requestPort.serve(mode == 1 ? QByteArray() : bytes);
    if (mode == 2) {
        const QByteArray answer = link.getAuthentication("pw");
        if (answer.size() > 255)
            __builtin_trap();
    } else if (mode == 3) {
        const QByteArray file = link.getFlexibleConfigFile(2);
        if (file.size() > bytes.size())
            __builtin_trap();
    }
    if (!link.initConnections1(true))
        return 0;
    streamPort.serve(mode == 1 ? bytes : QByteArray());
    // until both connections have ended (the peer closed them)
    QElapsedTimer clock;
    clock.start();
    while (!(closed2000 && closed2004) && clock.elapsed() < 200)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    QCoreApplication::processEvents();
    return 0;
}
