/*
 * Passes each creation request by identifier to the plug-in's detector table, so a new reader
 * means a new table row and no change here. The rows carry no factory for a given image size.
 */
#include "CXWDetectorHandler.h"

#include "XWDetectors.h"

CXWDetectorHandler::CXWDetectorHandler() = default;
CXWDetectorHandler::~CXWDetectorHandler() = default;

CDetectorUI* CXWDetectorHandler::createDetector(QString id) { return XWDetectors::table().createEntry(id); }
CDetectorInfo* CXWDetectorHandler::createDetectorInfo(QString id) { return XWDetectors::table().createInstance(id); }
CImageWidgetOverlay* CXWDetectorHandler::createImageWidgetOverlay(QString id)
{
    return XWDetectors::table().createOverlay(id);
}
CDetectorInfo* CXWDetectorHandler::createDetectorInfo1(QString id, int width, int height)
{
    return XWDetectors::table().createSizedInstance(id, width, height);
}

extern "C" {

IDetectorHandler* createXWsensorDetectorHandler()
{
    // Callers of the C factory get null instead of an exception.
    try {
        return new CXWDetectorHandler();
    } catch (...) {
        return nullptr;
    }
}
}
