// Parameter blocks and result records come from the sensor: the barcode and
// data-code instances read any bytes without reading past the end or crashing.
#include "../fuzz/DetectorRecordsFuzz.h"

#include <CBarCodeReaderDetectorInfo.h>
#include <CDataCodeDetectorInfo.h>
#include <COPticalCharacterReaderInfo.h>
#include <CTarrow.h>

#include <QTemporaryDir>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzkit::ensureOffscreenApplication("XWRecordsFuzzer");
    static CBarCodeReaderDetectorInfo barcode(QStringLiteral("Navigatable.Detector.BarCoderReader"));
    static CDataCodeDetectorInfo datacode(QStringLiteral("Navigatable.Detector.DataCode"));
    // Font files a block restores go to a scratch program folder.
    static QTemporaryDir folder;
    static bool pathSet = (CTarrow::setCurrentPath(folder.path()), true);
    (void)pathSet;
    static COPticalCharacterReaderInfo ocr(QStringLiteral("Navigatable.Detector.OpticalCharacterReader"));
    fuzzkit::readAndWriteBack(fuzzkit::fuzzBytes(data, size), {&barcode, &datacode, &ocr},
                              [](CDetectorInfo* info, const QByteArray&, int) { info->csvResultString(); });
    return 0;
}
