/*
 * Builds the shared matching tab host around a new pattern parameter tab.
 */
#include "CPatternMatchingAlignmentWidget.h"

CPatternMatchingAlignmentWidget::CPatternMatchingAlignmentWidget(QWidget* parent)
    : CMatchingAlignmentWidget(new CPatternMatchingAlignmentParamTab(), parent)
{
}
