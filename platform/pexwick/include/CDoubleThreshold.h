#pragma once
#include "CThresholdBase.h"

// An integer range (lower, upper) with an optional invert box and a result marker.
class PEXWICK_EXPORT CDoubleThreshold : public CThresholdBase
{
    Q_OBJECT
public:
    explicit CDoubleThreshold(QWidget* parent = nullptr, bool invertible = true, bool logarithmic = false);
    void setRange(int min, int max);
    void setSingleStep(int step);
    void setValues(int lower, int upper, bool inverted = false);
    // With inverted true the values are returned as an inverted range shows them (swapped).
    int minimumValue(bool inverted = false) const;
    int maximumValue(bool inverted = false) const;
    int rangeMinimum() const;
    int rangeMaximum() const;
    void setResult(int value);
};
