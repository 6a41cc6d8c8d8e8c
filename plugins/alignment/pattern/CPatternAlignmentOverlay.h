#pragma once
// Image overlay of the pattern-matching alignment: the same regions, frame
// and pattern section as the contour alignment's, with its own icon.
#include "CContourAlignmentOverlay.h"

class ALIGNMENT_EXPORT CPatternAlignmentOverlay : public CContourAlignmentOverlay
{
    Q_OBJECT
public:
    explicit CPatternAlignmentOverlay(const QString& id);
    CPatternAlignmentOverlay();

protected:
    CContourAlignmentOverlay* createEmpty() const override { return new CPatternAlignmentOverlay(); }
};
