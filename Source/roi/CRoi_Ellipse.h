#pragma once
// A rotated ellipse: centre, half axes and angle.
#include "CRoi.h"

class CRoi_Ellipse : public CRoi
{
public:
    CRoi_Ellipse() = default;
    CRoi_Ellipse(double centerRow, double centerCol, double halfHeight, double halfWidth, double angle = 0.0);
    CRoi_Ellipse(const CRoi_Ellipse&) = default;
    CRoi_Ellipse& operator=(const CRoi_Ellipse&) = default;
    ZENTO_ROI_COMMON_OVERRIDES
};
