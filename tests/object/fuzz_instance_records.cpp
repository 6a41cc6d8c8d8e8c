// Parameter blocks and result records come from the sensor: a bare
// brightness instance and a bare contrast instance read any bytes without
// reading past the end or crashing.
#include <CBrightnessDetectorInfo.h>
#include <CContrastDetectorInfo.h>
#include <CLogger.h>
#include "ByteForms.h"

#include <QByteArray>
#include <QGuiApplication>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Regions hold pixmaps, which need an application object.
    static int argc = 1;
    static char arg0[] = "QJInstanceRecordsFuzzer";
    static char* argv[] = {arg0, nullptr};
    static QGuiApplication* app = (qputenv("QT_QPA_PLATFORM", "offscreen"), CLogger::setStderrEnabled(false),
                                   new QGuiApplication(argc, argv));
    (void)app;
    static CBrightnessDetectorInfo brightness(QStringLiteral("Navigatable.Detector.Brightness"), 64, 48);
    static CContrastDetectorInfo contrast(QStringLiteral("Navigatable.Detector.Contrast"), 64, 48);
    const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    for (CRangeDetectorInfo* info : {static_cast<CRangeDetectorInfo*>(&brightness), static_cast<CRangeDetectorInfo*>(&contrast)}) {
        const int end = info->setData(bytes, 0);
        if (end < 0 || end > bytes.size()) __builtin_trap();
        const int resultEnd = info->setResultData(bytes, 0);
        if (resultEnd < 0 || resultEnd > bytes.size()) __builtin_trap();
        // What was taken over can be written again.
        QByteArray out;
        info->getData(out, 0);
    }
    PluginKit::CByteCursor reader(bytes, 0);
    QString name;
    while (reader.name(name)) {
    }
    return 0;
}
