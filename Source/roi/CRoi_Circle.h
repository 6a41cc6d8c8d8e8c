#pragma once
// A circle: centre and radius (m_dHalfWidth); m_dHalfHeight holds its angle.
#include "CRoi.h"

class CRoi_Circle : public CRoi
{
public:
    CRoi_Circle() = default;
    CRoi_Circle(double centerRow, double centerCol, double radius);
    CRoi_Circle(const CRoi_Circle&) = default;
    CRoi_Circle& operator=(const CRoi_Circle&) = default;
    ZENTO_ROI_COMMON_OVERRIDES
};
