/*
 * Builds the range tab host around a CGreyDetectorParamTab, which is why greyTab() can cast
 * without a check.
 */
#include "CGreyDetectorWidget.h"
#include "CGreyDetector.h"
#include "CGreyDetectorParamTab.h"

CGreyDetectorWidget::CGreyDetectorWidget(QWidget* parent)
    : CRangeDetectorWidget(parent, new CGreyDetectorParamTab(), greyWords(), "CGreyDetectorWidget")
{
}

CGreyDetectorParamTab* CGreyDetectorWidget::greyTab() const { return static_cast<CGreyDetectorParamTab*>(paramTab()); }
