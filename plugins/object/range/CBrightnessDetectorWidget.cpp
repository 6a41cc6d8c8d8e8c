/*
 * Builds the range tab host with a brightness parameter tab, its words and class name.
 */
#include "CBrightnessDetectorWidget.h"
#include "CBrightnessDetector.h"
#include "CBrightnessDetectorParamTab.h"

CBrightnessDetectorWidget::CBrightnessDetectorWidget(QWidget* parent)
    : CRangeDetectorWidget(parent, new CBrightnessDetectorParamTab(), brightnessWords(), "CBrightnessDetectorWidget")
{
}
