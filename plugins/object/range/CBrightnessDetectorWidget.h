#pragma once
// The brightness detector's tab host.

#include "CRangeDetectorWidget.h"

class QJ_EXPORT CBrightnessDetectorWidget : public CRangeDetectorWidget
{
    Q_OBJECT
public:
    explicit CBrightnessDetectorWidget(QWidget* parent = nullptr);
};
