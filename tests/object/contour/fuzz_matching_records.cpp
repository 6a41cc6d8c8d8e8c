// Parameter blocks and result records of the contour and pattern-matching
// detectors come from the sensor: bare instances read any bytes without
// reading past the end or crashing, and what they took over writes again.
#include "../../fuzz/DetectorRecordsFuzz.h"

#include <CContourDetectorInfo.h>
#include <CPatternMatchingDetectorInfo.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzkit::ensureOffscreenApplication("QJMatchingRecordsFuzzer");
    static CContourDetectorInfo contour(QStringLiteral("Navigatable.Detector.Contour"), 64, 48);
    static CPatternMatchingDetectorInfo pattern(QStringLiteral("Navigatable.Detector.PatternMatching"), 64, 48);
    fuzzkit::readAndWriteBack(fuzzkit::fuzzBytes(data, size), {&contour, &pattern},
                              [](CDetectorInfo* info, const QByteArray& out, int written) {
                                  if (written != out.size())
                                      __builtin_trap();
                                  // A block written is read back to its end.
                                  if (info->setData(out, 0) != out.size())
                                      __builtin_trap();
                              });
    return 0;
}
