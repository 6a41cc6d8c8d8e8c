#pragma once
#include "CThresholdBase.h"

// One integer value with a slider bar and a result marker.
// Constructor flags: invertible (shows an invert box), logarithmic bar;
// autoOption 1 adds an automatic-choice box.
class PEXWICK_EXPORT CSingleThreshold : public CThresholdBase
{
    Q_OBJECT
public:
    explicit CSingleThreshold(QWidget* parent = nullptr, bool invertible = false, bool logarithmic = false, int autoOption = 0);
    void setRange(int min, int max);
    void setSingleStep(int step);
    void setValue(int value);
    int value() const;
    int minimum() const;
    int maximum() const;
    void setResult(int value);
};
