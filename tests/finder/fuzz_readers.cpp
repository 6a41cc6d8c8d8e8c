// The finder's readers of outside bytes, one libFuzzer target each (chosen by
// ZENTO_FUZZ_READER): the UDP datagram reader, the port-2003/2002 stream
// readers with their receive buffers, and the console output reader. They run
// on a data manager without a window; message boxes are answered at once.
#include <CDataManager.h>
#include <FinderEndpoints.h>
#include <FinderProtocol.h>
#include <FinderUi.h>

#include <CLogger.h>
#include <CTarrow.h>

#include <QApplication>

#include <cstdint>
#include <cstdlib>

namespace {

CDataManager* manager()
{
    static CDataManager* dm = [] {
        CLogger::setStderrEnabled(false);
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "FinderReaderFuzzer";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv);
        FinderUi::setMessageHandler([](const FinderUi::Shown&) { return QMessageBox::Ok; });
        FinderEndpoints e;
        e.bindAddress = QHostAddress(QHostAddress::LocalHost);
        e.port = 0;
        e.broadcastAddress = QHostAddress(QHostAddress::LocalHost);
        e.sensorPort = e.queryPort = e.firmwarePort = e.consolePort = 9;
        auto* m = new CDataManager(e);
        m->setPcAddress(QStringLiteral("127.0.0.1"), QStringLiteral("255.0.0.0"));
        return m;
    }();
    return dm;
}

// Pieces of the input as separate reads: the first byte sets the piece size.
[[maybe_unused]] QList<QByteArray> pieces(const QByteArray& input)
{
    QList<QByteArray> out;
    if (input.isEmpty())
        return out;
    const int step = uchar(input.at(0)) % 64 + 1;
    for (int at = 1; at < input.size(); at += step)
        out << input.mid(at, step);
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CDataManager* dm = manager();
    const QByteArray input(reinterpret_cast<const char*>(data), int(size));
#if ZENTO_FUZZ_READER == 1
    // UDP: discovery replies and settings results, from an expected or a stranger's address.
    dm->processDatagram(input, QHostAddress(QStringLiteral("127.0.0.1")));
#elif ZENTO_FUZZ_READER == 2
    // The receive buffer keeps every byte: what it gives plus what it keeps is the input.
    QByteArray buffer = input;
    QList<QByteArray> messages;
    const bool inStep = FinderProtocol::takeMessages(buffer, messages);
    int total = buffer.size();
    for (const QByteArray& m : qAsConst(messages)) {
        if (m.size() < 6 || CTarrow::byte4ToInt(m, 0) != quint32(m.size()))
            std::abort();
        total += m.size();
    }
    if (total != input.size() || (inStep && buffer.size() >= 4 && CTarrow::byte4ToInt(buffer, 0) <= quint32(buffer.size())))
        std::abort();
    const bool upload = !input.isEmpty() && (uchar(input.at(0)) & 0x80);
    for (const QByteArray& piece : pieces(input)) {
        if (upload)
            dm->feed2002(piece);
        else
            dm->feed2003(piece);
    }
    dm->closeDetailsConnection();
    dm->closeUploadConnection();
#else
    dm->clearConsoleDone();
    for (const QByteArray& piece : pieces(input))
        dm->processConsoleOutput(piece);
    if (dm->consoleText().size() > 4096 + 64 * 64)
        std::abort();
#endif
    qDeleteAll(*dm->sensorList());
    dm->sensorList()->clear();
    return 0;
}
