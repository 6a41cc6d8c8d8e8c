/*
 * Forwards each creation request to the shared detector table, so the handler holds no state and a
 * new detector needs no change here.
 */
#include "CQJDetectorHandler.h"

#include "QJDetectors.h"

CQJDetectorHandler::~CQJDetectorHandler() = default;

CDetectorUI* CQJDetectorHandler::createDetector(QString id) { return QJDetectors::table().createEntry(id); }
CDetectorInfo* CQJDetectorHandler::createDetectorInfo(QString id) { return QJDetectors::table().createInstance(id); }
CImageWidgetOverlay* CQJDetectorHandler::createImageWidgetOverlay(QString id)
{
    return QJDetectors::table().createOverlay(id);
}
// The only request that also passes an image size on to the new instance.
CDetectorInfo* CQJDetectorHandler::createDetectorInfo1(QString id, int width, int height)
{
    return QJDetectors::table().createSizedInstance(id, width, height);
}
