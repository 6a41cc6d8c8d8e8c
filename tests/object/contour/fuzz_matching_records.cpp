// Parameter blocks and result records of the contour and pattern-matching
// detectors come from the sensor: bare instances read any bytes without
// reading past the end or crashing, and what they took over writes again.
#include <CContourDetectorInfo.h>
#include <CLogger.h>
#include <CPatternMatchingDetectorInfo.h>

#include <QByteArray>
#include <QGuiApplication>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static int argc = 1;
    static char arg0[] = "QJMatchingRecordsFuzzer";
    static char* argv[] = {arg0, nullptr};
    static QGuiApplication* app = (qputenv("QT_QPA_PLATFORM", "offscreen"), CLogger::setStderrEnabled(false),
                                   new QGuiApplication(argc, argv));
    (void)app;
    static CContourDetectorInfo contour(QStringLiteral("Navigatable.Detector.Contour"), 64, 48);
    static CPatternMatchingDetectorInfo pattern(QStringLiteral("Navigatable.Detector.PatternMatching"), 64, 48);
    const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    for (CMatchingDetectorInfo* info : {static_cast<CMatchingDetectorInfo*>(&contour), static_cast<CMatchingDetectorInfo*>(&pattern)}) {
        const int end = info->setData(bytes, 0);
        if (end < 0 || end > bytes.size()) __builtin_trap();
        const int resultEnd = info->setResultData(bytes, 0);
        if (resultEnd < 0 || resultEnd > bytes.size()) __builtin_trap();
        QByteArray out;
        const int written = info->getData(out, 0);
        if (written != out.size()) __builtin_trap();
        // A block written is read back to its end.
        if (info->setData(out, 0) != out.size()) __builtin_trap();
    }
    return 0;
}
