#include "CAlignmentDetectorHandler.h"

#include "CContourAlignment.h"
#include "CContourAlignmentInfo.h"
#include "CContourAlignmentOverlay.h"
#include "CEdgeAlignment.h"
#include "CEdgeAlignmentInfo.h"
#include "CEdgeAlignmentOverlay.h"
#include "CPatternAlignmentOverlay.h"
#include "CPatternMatchingAlignment.h"
#include "CPatternMatchingAlignmentInfo.h"

namespace AlignmentIds {
const char* const PatternMatching = "Navigatable.Detector.PatternMatchingAlignment";
const char* const Edge = "Navigatable.Detector.EdgeAlignment";
const char* const Contour = "Navigatable.Detector.ContourAlignment";
}

namespace {

enum class Kind { None, PatternMatching, Edge, Contour };

// Compared in this order; the first equal one decides.
Kind kindOf(const QString& id)
{
    if (QString::compare(id, QLatin1String(AlignmentIds::PatternMatching), Qt::CaseSensitive) == 0)
        return Kind::PatternMatching;
    if (QString::compare(id, QLatin1String(AlignmentIds::Edge), Qt::CaseSensitive) == 0)
        return Kind::Edge;
    if (QString::compare(id, QLatin1String(AlignmentIds::Contour), Qt::CaseSensitive) == 0)
        return Kind::Contour;
    return Kind::None;
}

} // namespace

CAlignmentDetectorHandler::CAlignmentDetectorHandler() = default;
CAlignmentDetectorHandler::CAlignmentDetectorHandler(const CAlignmentDetectorHandler& other) = default;
CAlignmentDetectorHandler& CAlignmentDetectorHandler::operator=(const CAlignmentDetectorHandler& other) = default;
CAlignmentDetectorHandler::~CAlignmentDetectorHandler() = default;

CDetectorUI* CAlignmentDetectorHandler::createDetector(QString id)
{
    switch (kindOf(id)) {
    case Kind::PatternMatching: return new CPatternMatchingAlignment();
    case Kind::Edge: return new CEdgeAlignment();
    case Kind::Contour: return new CContourAlignment();
    default: return nullptr;
    }
}

CDetectorInfo* CAlignmentDetectorHandler::createDetectorInfo(QString id)
{
    switch (kindOf(id)) {
    case Kind::PatternMatching: return new CPatternMatchingAlignmentInfo(id);
    case Kind::Edge: return new CEdgeAlignmentInfo(id);
    case Kind::Contour: return new CContourAlignmentInfo(id);
    default: return nullptr;
    }
}

CImageWidgetOverlay* CAlignmentDetectorHandler::createImageWidgetOverlay(QString id)
{
    switch (kindOf(id)) {
    case Kind::PatternMatching: return new CPatternAlignmentOverlay(id);
    case Kind::Edge: return new CEdgeAlignmentOverlay(id);
    case Kind::Contour: return new CContourAlignmentOverlay(id);
    default: return nullptr;
    }
}

CDetectorInfo* CAlignmentDetectorHandler::createDetectorInfo1(QString, int, int)
{
    return nullptr;
}
