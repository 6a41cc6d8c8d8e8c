#pragma once
// The brightness detector's parameter tab: the range detectors' tab with its words.

#include "CRangeDetectorParamTab.h"

class QJ_EXPORT CBrightnessDetectorParamTab : public CRangeDetectorParamTab
{
    Q_OBJECT
public:
    explicit CBrightnessDetectorParamTab(QWidget* parent = nullptr);
};
