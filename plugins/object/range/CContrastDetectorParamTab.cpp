/*
 * Gives the range tab the contrast words and its own class name.
 */
#include "CContrastDetectorParamTab.h"
#include "CContrastDetector.h"

CContrastDetectorParamTab::CContrastDetectorParamTab(QWidget* parent)
    : CRangeDetectorParamTab(parent, contrastWords(), "CContrastDetectorParamTab")
{
}
