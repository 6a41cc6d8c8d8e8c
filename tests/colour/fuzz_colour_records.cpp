// Colour value result records and parameter blocks come from the sensor and
// the job file: any bytes are read without reading past the end or crashing,
// and what was taken over can be written again.
#include <CColorAreaDetectorInfo.h>
#include <CColorListDetectorInfo.h>
#include <CColorValueDetectorInfo.h>
#include <CDalvin.h>
#include <CLogger.h>
#include <ColorFormats.h>

#include <QApplication>
#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static int argc = 1;
    static char arg0[] = "ZKColourRecordsFuzzer";
    static char* argv[] = {arg0, nullptr};
    static QApplication* app = (qputenv("QT_QPA_PLATFORM", "offscreen"), CLogger::setStderrEnabled(false),
                                new QApplication(argc, argv));
    (void)app;
    static bool started = CDalvin::getInstance()->startHeadless(QStringLiteral("Sensor.2"), QSize(64, 48));
    (void)started;
    static CColorValueDetectorInfo value(QStringLiteral("Navigatable.Detector.ColorValue"));
    static CColorAreaDetectorInfo area(QStringLiteral("Navigatable.Detector.ColorArea"));
    static CColorListDetectorInfo list(QStringLiteral("Navigatable.Detector.ColorList"));
    const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    ZKFormat::ColorValueResult result;
    int next = 0;
    if (ZKFormat::readColorValueResult(bytes, 0, result, next) && (next <= 0 || next > bytes.size()))
        __builtin_trap();
    for (CDetectorInfo* info : {static_cast<CDetectorInfo*>(&value), static_cast<CDetectorInfo*>(&area),
                                static_cast<CDetectorInfo*>(&list)}) {
        const int end = info->setData(bytes, 0);
        if (end < 0 || end > bytes.size())
            __builtin_trap();
        const int resultEnd = info->setResultData(bytes, 0);
        if (resultEnd < 0 || resultEnd > bytes.size())
            __builtin_trap();
        // what was taken over can be written again
        QByteArray out;
        info->getData(out, 0);
    }
    return 0;
}
