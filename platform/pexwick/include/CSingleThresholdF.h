#pragma once
#include "CThresholdBase.h"

// One real value with a slider bar and a result marker.
class PEXWICK_EXPORT CSingleThresholdF : public CThresholdBase
{
    Q_OBJECT
public:
    explicit CSingleThresholdF(QWidget* parent = nullptr, bool invertible = false, bool logarithmic = false, int autoOption = 0);
    void setRange(float min, float max);
    void setSingleStep(float step);
    void setValue(float value);
    float value() const;
    float minimum() const;
    float maximum() const;
    void setResult(float value);
    // Result marker given in percent of the range.
    void setResultPercentange(float percent);
};
