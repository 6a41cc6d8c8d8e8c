/*
 * Builds the tab host around a new parameter tab and forwards its reset.
 */
#include "CEdgeAlignmentWidget.h"

CEdgeAlignmentWidget::CEdgeAlignmentWidget(QWidget* parent) : CAlignmentTabHost(new CEdgeAlignmentParamTab(), parent) {}

void CEdgeAlignmentWidget::resetUI()
{
    paramTab()->resetUI();
}
