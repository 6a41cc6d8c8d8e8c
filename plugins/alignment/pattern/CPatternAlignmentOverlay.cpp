/*
 * Feeds the contour overlay this tool's icon; the constructor without an id serves createEmpty.
 */
#include "CPatternAlignmentOverlay.h"

CPatternAlignmentOverlay::CPatternAlignmentOverlay(const QString& id)
    : CContourAlignmentOverlay(id, "PatternMatchingA.png", true)
{
}

CPatternAlignmentOverlay::CPatternAlignmentOverlay() : CContourAlignmentOverlay(QString(), "PatternMatchingA.png", false) {}
