// Parameter blocks and result records come from the sensor: bare contour,
// edge and pattern-matching alignment instances read any bytes without
// reading past the end or crashing.
#include <CContourAlignmentInfo.h>
#include <CEdgeAlignmentInfo.h>
#include <CLogger.h>
#include <CPatternMatchingAlignmentInfo.h>

#include <QApplication>
#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Regions hold pixmaps, which need an application object.
    static int argc = 1;
    static char arg0[] = "AlignmentInstancesFuzzer";
    static char* argv[] = {arg0, nullptr};
    static QApplication* app = (qputenv("QT_QPA_PLATFORM", "offscreen"), CLogger::setStderrEnabled(false),
                                new QApplication(argc, argv));
    (void)app;
    static CContourAlignmentInfo contour(QStringLiteral("Navigatable.Detector.ContourAlignment"));
    static CEdgeAlignmentInfo edge(QStringLiteral("Navigatable.Detector.EdgeAlignment"));
    static CPatternMatchingAlignmentInfo pattern(QStringLiteral("Navigatable.Detector.PatternMatchingAlignment"));
    const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    const int start = size > 0 ? data[0] % 3 : 0;
    for (CDetectorInfo* info : {static_cast<CDetectorInfo*>(&contour), static_cast<CDetectorInfo*>(&edge),
                                static_cast<CDetectorInfo*>(&pattern)}) {
        const int end = info->setData(bytes, start);
        if (end < 0 || end > bytes.size())
            __builtin_trap();
        const int resultEnd = info->setResultData(bytes, start);
        if (resultEnd < 0 || resultEnd > bytes.size())
            __builtin_trap();
        // What was taken over can be written again.
        QByteArray out;
        info->getData(out, 0);
    }
    return 0;
}
