#include "CXWDetectorHandler.h"

#include "CBarCodeReaderDetector.h"
#include "CBarCodeReaderDetectorInfo.h"
#include "CCodeReaderImageWidgetOverlay.h"
#include "CDataCodeDetector.h"
#include "CDataCodeDetectorInfo.h"
#include "COcrDetector.h"
#include "COPticalCharacterReaderInfo.h"
#include "COpticalCharacterImageWidgetOverlay.h"

#include <new>

namespace {

const QLatin1String kBarcode("Navigatable.Detector.BarCoderReader");
const QLatin1String kDatacode("Navigatable.Detector.DataCode");
const QLatin1String kOcr("Navigatable.Detector.OpticalCharacterReader");

} // namespace

CXWDetectorHandler::CXWDetectorHandler() = default;
CXWDetectorHandler::~CXWDetectorHandler() = default;

CDetectorUI* CXWDetectorHandler::createDetector(QString id)
{
    try {
        if (id == kBarcode)
            return new CBarCodeReaderDetector();
        if (id == kDatacode)
            return new CDataCodeDetector();
        if (id == kOcr)
            return new COpticalCharacterDetector();
    } catch (const std::bad_alloc&) {
    }
    return nullptr;
}

CDetectorInfo* CXWDetectorHandler::createDetectorInfo(QString id)
{
    try {
        if (id == kBarcode)
            return new CBarCodeReaderDetectorInfo(id);
        if (id == kDatacode)
            return new CDataCodeDetectorInfo(id);
        if (id == kOcr)
            return new COPticalCharacterReaderInfo(id);
    } catch (const std::bad_alloc&) {
    }
    return nullptr;
}

CImageWidgetOverlay* CXWDetectorHandler::createImageWidgetOverlay(QString id)
{
    try {
        if (id == kBarcode)
            return new CBarCodeImageWidgetOverlay(id);
        if (id == kDatacode)
            return new CDataCodeImageWidgetOverlay(id);
        if (id == kOcr)
            return new COpticalCharacterImageWidgetOverlay(id);
    } catch (const std::bad_alloc&) {
    }
    return nullptr;
}

CDetectorInfo* CXWDetectorHandler::createDetectorInfo1(QString, int, int) { return nullptr; }

extern "C" {

IDetectorHandler* createXWsensorDetectorHandler()
{
    try {
        return new CXWDetectorHandler();
    } catch (...) {
        return nullptr;
    }
}
}
