// Parameter blocks and result records come from the sensor: a bare
// brightness instance and a bare contrast instance read any bytes without
// reading past the end or crashing, and what they took over can be written
// again; a name list in the bytes is read to its end.
#include "../fuzz/DetectorRecordsFuzz.h"
#include "ByteForms.h"

#include <CBrightnessDetectorInfo.h>
#include <CContrastDetectorInfo.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzkit::ensureOffscreenApplication("QJInstanceRecordsFuzzer");
    static CBrightnessDetectorInfo brightness(QStringLiteral("Navigatable.Detector.Brightness"), 64, 48);
    static CContrastDetectorInfo contrast(QStringLiteral("Navigatable.Detector.Contrast"), 64, 48);
    const QByteArray bytes = fuzzkit::fuzzBytes(data, size);
    fuzzkit::readAndWriteBack(bytes, {&brightness, &contrast});
    PluginKit::CByteCursor reader(bytes, 0);
    QString name;
    while (reader.name(name)) {
    }
    return 0;
}
