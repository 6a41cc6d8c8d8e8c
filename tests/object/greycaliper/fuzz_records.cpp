// Parameter blocks and result records come from the sensor: bare grey-level
// and caliper instances read any bytes without reading past the end or
// crashing, and what they took over can be written again.
#include <CCaliperDetectorInfo.h>
#include <CGreyDetectorInfo.h>
#include <CLogger.h>

#include <QByteArray>
#include <QGuiApplication>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Regions hold pixmaps, which need an application object.
    static int argc = 1;
    static char arg0[] = "QJGreyCaliperRecordsFuzzer";
    static char* argv[] = {arg0, nullptr};
    static QGuiApplication* app = (qputenv("QT_QPA_PLATFORM", "offscreen"), CLogger::setStderrEnabled(false),
                                   new QGuiApplication(argc, argv));
    (void)app;
    static CGreyDetectorInfo grey(QStringLiteral("Navigatable.Detector.Grey"), 64, 48);
    static CCaliperDetectorInfo caliper(QStringLiteral("Navigatable.Detector.Caliper"), 64, 48);
    const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    for (CDetectorInfo* info : {static_cast<CDetectorInfo*>(&grey), static_cast<CDetectorInfo*>(&caliper)}) {
        const int end = info->setData(bytes, 0);
        if (end < 0 || end > bytes.size()) __builtin_trap();
        const int resultEnd = info->setResultData(bytes, 0);
        if (resultEnd < 0 || resultEnd > bytes.size()) __builtin_trap();
        QByteArray out;
        info->getData(out, 0);
    }
    return 0;
}
