#pragma once
// A rotated rectangle: centre, half height, half width and angle.
#include "CRoi.h"

class CRoi_Rectangle : public CRoi
{
public:
    CRoi_Rectangle() = default;
    CRoi_Rectangle(double centerRow, double centerCol, double halfHeight, double halfWidth, double angle = 0.0);
    CRoi_Rectangle(const CRoi_Rectangle&) = default;
    CRoi_Rectangle& operator=(const CRoi_Rectangle&) = default;
    ZENTO_ROI_COMMON_OVERRIDES
};
