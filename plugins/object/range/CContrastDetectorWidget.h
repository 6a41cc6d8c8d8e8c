#pragma once
// The contrast detector's tab host.

#include "CRangeDetectorWidget.h"

class QJ_EXPORT CContrastDetectorWidget : public CRangeDetectorWidget
{
    Q_OBJECT
public:
    explicit CContrastDetectorWidget(QWidget* parent = nullptr);
};
