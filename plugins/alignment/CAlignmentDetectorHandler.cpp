/*
 * Passes every creation request with its identifier to the shared table of AlignmentDetectors,
 * which alone decides what is made. The handler adds no checks and no state, so a new detector is
 * entered in that table and needs no change here.
 */
#include "CAlignmentDetectorHandler.h"

#include "AlignmentDetectors.h"

CAlignmentDetectorHandler::CAlignmentDetectorHandler() = default;
CAlignmentDetectorHandler::CAlignmentDetectorHandler(const CAlignmentDetectorHandler& other) = default;
CAlignmentDetectorHandler& CAlignmentDetectorHandler::operator=(const CAlignmentDetectorHandler& other) = default;
CAlignmentDetectorHandler::~CAlignmentDetectorHandler() = default;

CDetectorUI* CAlignmentDetectorHandler::createDetector(QString id)
{
    return AlignmentDetectors::table().createEntry(id);
}
CDetectorInfo* CAlignmentDetectorHandler::createDetectorInfo(QString id)
{
    return AlignmentDetectors::table().createInstance(id);
}
CImageWidgetOverlay* CAlignmentDetectorHandler::createImageWidgetOverlay(QString id)
{
    return AlignmentDetectors::table().createOverlay(id);
}
// The size is passed on unchanged.
CDetectorInfo* CAlignmentDetectorHandler::createDetectorInfo1(QString id, int width, int height)
{
    return AlignmentDetectors::table().createSizedInstance(id, width, height);
}
