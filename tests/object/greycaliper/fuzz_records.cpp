// Parameter blocks and result records come from the sensor: bare grey-level
// and caliper instances read any bytes without reading past the end or
// crashing, and what they took over can be written again.
#include "../../fuzz/DetectorRecordsFuzz.h"

#include <CCaliperDetectorInfo.h>
#include <CGreyDetectorInfo.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzkit::ensureOffscreenApplication("QJGreyCaliperRecordsFuzzer");
    static CGreyDetectorInfo grey(QStringLiteral("Navigatable.Detector.Grey"), 64, 48);
    static CCaliperDetectorInfo caliper(QStringLiteral("Navigatable.Detector.Caliper"), 64, 48);
    fuzzkit::readAndWriteBack(fuzzkit::fuzzBytes(data, size), {&grey, &caliper});
    return 0;
}
