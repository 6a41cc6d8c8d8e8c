// Blob parameter blocks and result records come from the sensor: a bare blob
// instance reads any bytes without reading past the end, allocating from an
// unchecked count or crashing, and can write again what it took over.
#include "../../fuzz/DetectorRecordsFuzz.h"

#include <CBlobDetectorInfo.h>
#include <Dtc_Blob.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzkit::ensureOffscreenApplication("QJBlobRecordsFuzzer");
    static CBlobDetectorInfo blob(QStringLiteral("Navigatable.Detector.Blob"), 64, 48);
    fuzzkit::readAndWriteBack(fuzzkit::fuzzBytes(data, size), {&blob}, [](CDetectorInfo*, const QByteArray&, int) {
        // Blobs taken over from a record come with their property values.
        if (blob.blob()->m_nNumBlob > 0 && !blob.blob()->m_pPropertyValue[131])
            __builtin_trap();
    });
    blob.csvResultString();
    return 0;
}
