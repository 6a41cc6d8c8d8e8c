/*
 * Creates the contour parameter tab and hands it to the shared host.
 */
#include "CContourAlignmentWidget.h"

CContourAlignmentWidget::CContourAlignmentWidget(QWidget* parent)
    : CMatchingAlignmentWidget(new CContourAlignmentParamTab(), parent)
{
}
