/*
 * Answers creation requests by passing the detector id on to the table from ZKDetectors::table().
 * The handler holds no data of its own, which is why its copy operations take nothing from the
 * other object.
 */
#include "CColorDetectorHandler.h"
#include "ZKDetectors.h"

CColorDetectorHandler::CColorDetectorHandler() = default;

CColorDetectorHandler::CColorDetectorHandler(const CColorDetectorHandler&) : IDetectorHandler() {}

CColorDetectorHandler& CColorDetectorHandler::operator=(const CColorDetectorHandler&) { return *this; }

CColorDetectorHandler::~CColorDetectorHandler() = default;

CDetectorUI* CColorDetectorHandler::createDetector(QString id) { return ZKDetectors::table().createEntry(id); }

CDetectorInfo* CColorDetectorHandler::createDetectorInfo(QString id) { return ZKDetectors::table().createInstance(id); }

CImageWidgetOverlay* CColorDetectorHandler::createImageWidgetOverlay(QString id)
{
    return ZKDetectors::table().createOverlay(id);
}

// Width and height go to the table unchecked; nothing is tested here first.
CDetectorInfo* CColorDetectorHandler::createDetectorInfo1(QString id, int width, int height)
{
    return ZKDetectors::table().createSizedInstance(id, width, height);
}
