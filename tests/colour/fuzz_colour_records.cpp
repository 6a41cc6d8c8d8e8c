// Colour value result records and parameter blocks come from the sensor and
// the job file: any bytes are read without reading past the end or crashing,
// and what was taken over can be written again.
#include "../fuzz/DetectorRecordsFuzz.h"

#include <CColorAreaDetectorInfo.h>
#include <CColorListDetectorInfo.h>
#include <CColorValueDetectorInfo.h>
#include <CDalvin.h>
#include <ColorFormats.h>

#include <QApplication>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzkit::ensureOffscreenApplication<QApplication>("ZKColourRecordsFuzzer");
    static bool started = CDalvin::getInstance()->startHeadless(QStringLiteral("Sensor.2"), QSize(64, 48));
    (void)started;
    static CColorValueDetectorInfo value(QStringLiteral("Navigatable.Detector.ColorValue"));
    static CColorAreaDetectorInfo area(QStringLiteral("Navigatable.Detector.ColorArea"));
    static CColorListDetectorInfo list(QStringLiteral("Navigatable.Detector.ColorList"));
    const QByteArray bytes = fuzzkit::fuzzBytes(data, size);
    ZKFormat::ColorValueResult result;
    int next = 0;
    if (ZKFormat::readColorValueResult(bytes, 0, result, next) && (next <= 0 || next > bytes.size()))
        __builtin_trap();
    fuzzkit::readAndWriteBack(bytes, {&value, &area, &list});
    return 0;
}
