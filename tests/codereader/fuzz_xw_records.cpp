// Parameter blocks and result records come from the sensor: the barcode and
// data-code instances read any bytes without reading past the end or crashing.
#include <CBarCodeReaderDetectorInfo.h>
#include <CDataCodeDetectorInfo.h>
#include <COPticalCharacterReaderInfo.h>
#include <CTarrow.h>
#include <QTemporaryDir>
#include <CLogger.h>

#include <QGuiApplication>
#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static int argc = 1;
    static char arg0[] = "XWRecordsFuzzer";
    static char* argv[] = {arg0, nullptr};
    // Regions hold pixmaps, which need an application object.
    static QGuiApplication* app = (qputenv("QT_QPA_PLATFORM", "offscreen"), CLogger::setStderrEnabled(false),
                                   new QGuiApplication(argc, argv));
    (void)app;
    static CBarCodeReaderDetectorInfo barcode(QStringLiteral("Navigatable.Detector.BarCoderReader"));
    static CDataCodeDetectorInfo datacode(QStringLiteral("Navigatable.Detector.DataCode"));
    // Font files a block restores go to a scratch program folder.
    static QTemporaryDir folder;
    static bool pathSet = (CTarrow::setCurrentPath(folder.path()), true);
    (void)pathSet;
    static COPticalCharacterReaderInfo ocr(QStringLiteral("Navigatable.Detector.OpticalCharacterReader"));
    const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    for (CCodeReaderDetectorInfo* info : {static_cast<CCodeReaderDetectorInfo*>(&barcode),
                                          static_cast<CCodeReaderDetectorInfo*>(&datacode),
                                          static_cast<CCodeReaderDetectorInfo*>(&ocr)}) {
        const int end = info->setData(bytes, 0);
        if (end < 0 || end > bytes.size())
            __builtin_trap();
        const int resultEnd = info->setResultData(bytes, 0);
        if (resultEnd < 0 || resultEnd > bytes.size())
            __builtin_trap();
        QByteArray out;
        info->getData(out, 0);
        info->csvResultString();
    }
    return 0;
}
