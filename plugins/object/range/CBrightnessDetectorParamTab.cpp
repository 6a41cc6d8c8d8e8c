/*
 * Gives the range tab the brightness words and its own class name.
 */
#include "CBrightnessDetectorParamTab.h"
#include "CBrightnessDetector.h"

CBrightnessDetectorParamTab::CBrightnessDetectorParamTab(QWidget* parent)
    : CRangeDetectorParamTab(parent, brightnessWords(), "CBrightnessDetectorParamTab")
{
}
