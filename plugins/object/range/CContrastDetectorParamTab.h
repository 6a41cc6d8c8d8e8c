#pragma once
// The contrast detector's parameter tab: the range detectors' tab with its words.

#include "CRangeDetectorParamTab.h"

class QJ_EXPORT CContrastDetectorParamTab : public CRangeDetectorParamTab
{
    Q_OBJECT
public:
    explicit CContrastDetectorParamTab(QWidget* parent = nullptr);
};
