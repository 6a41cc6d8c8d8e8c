/*
 * Builds the range tab host with a contrast parameter tab, its words and class name.
 */
#include "CContrastDetectorWidget.h"
#include "CContrastDetector.h"
#include "CContrastDetectorParamTab.h"

CContrastDetectorWidget::CContrastDetectorWidget(QWidget* parent)
    : CRangeDetectorWidget(parent, new CContrastDetectorParamTab(), contrastWords(), "CContrastDetectorWidget")
{
}
