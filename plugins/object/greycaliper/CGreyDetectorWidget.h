/*
 * Narrows the range detectors' tab host to the grey-level tab and gives typed access to it.
 */
#pragma once
// The grey-level detector's tab host.

#include "CRangeDetectorWidget.h"

class CGreyDetectorParamTab;

class QJ_EXPORT CGreyDetectorWidget : public CRangeDetectorWidget
{
    Q_OBJECT
public:
    explicit CGreyDetectorWidget(QWidget* parent = nullptr);
    CGreyDetectorParamTab* greyTab() const;
};
