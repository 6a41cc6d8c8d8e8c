/*
 * Ties each reader's identifier to its texts, icon, help page and factories. The plug-in's
 * detector handler finds a row by identifier through table(), while the barcode tool entry is
 * built straight from its own row. A new reader needs a row here, its extern declaration and a
 * place in table().
 */
#include "XWDetectors.h"

#include "CBarCodeReaderDetector.h"
#include "CBarCodeReaderDetectorInfo.h"
#include "CBarCodeImageWidgetOverlay.h"
#include "CDataCodeDetector.h"
#include "CDataCodeDetectorInfo.h"
#include "CDataCodeImageWidgetOverlay.h"
#include "COpticalCharacterDetector.h"
#include "COPticalCharacterReaderInfo.h"
#include "COpticalCharacterImageWidgetOverlay.h"

using namespace PluginKit;

namespace XWDetectors {

// The readers make no instance for a given image size. Descriptions are
// translated in the tool entry's class context.
const DetectorRow barcode{"Navigatable.Detector.BarCoderReader", "Barcode", "m_Barcode Description",
                          "CBarCodeReaderDetector", "Barcode.png", "ZcDetectorBarcodeBasic.html",
                          &makeEntry<CBarCodeReaderDetector>, &makeInstance<CBarCodeReaderDetectorInfo>,
                          &makeOverlay<CBarCodeImageWidgetOverlay>, nullptr};
// The factories stand in the order tool entry, instance, overlay; the null behind them is the
// place of the factory for a given image size.
const DetectorRow dataCode{"Navigatable.Detector.DataCode", "Datacode", "m_DataCode Description",
                           "CDataCodeDetector", "Datacode.png", "ZcDetectorDatacode.html",
                           &makeEntry<CDataCodeDetector>, &makeInstance<CDataCodeDetectorInfo>,
                           &makeOverlay<CDataCodeImageWidgetOverlay>, nullptr};
const DetectorRow ocr{"Navigatable.Detector.OpticalCharacterReader", "OpticalCharacterReader",
                      "m_OpticalCharacter Description", "COpticalCharacterDetector", "OCR.png",
                      "ZcDetectorOCRSegmentationType.html", &makeEntry<COpticalCharacterDetector>,
                      &makeInstance<COPticalCharacterReaderInfo>, &makeOverlay<COpticalCharacterImageWidgetOverlay>,
                      nullptr};

const DetectorTable& table()
{
    // Built on the first call from the addresses of the rows, so the table and the extern names
    // refer to the same objects.
    static const DetectorTable rows{&barcode, &dataCode, &ocr};
    return rows;
}

} // namespace XWDetectors
