#pragma once
#include "CThresholdBase.h"

// A real range (lower, upper) with an optional invert box and a result marker.
class PEXWICK_EXPORT CDoubleThresholdF : public CThresholdBase
{
    Q_OBJECT
public:
    explicit CDoubleThresholdF(QWidget* parent = nullptr, bool invertible = true, bool logarithmic = false);
    void setRange(float min, float max);
    void setSingleStep(float step);
    void setValues(float lower, float upper, bool inverted = false);
    float minimumValue(bool inverted = false) const;
    float maximumValue(bool inverted = false) const;
    float rangeMinimum() const;
    float rangeMaximum() const;
    // Lower end of the selectable range.
    float startValueRange() const;
    void setResult(float value);
};
