#include "CDataCodeAdvanceTab2.h"

#include <CDoubleThreshold.h>
#include <Dtc_Datacode.h>

#include <QVBoxLayout>

CDataCodeAdvanceTab2::CDataCodeAdvanceTab2(QWidget* parent) : CDataCodeAdvanceTab(parent, "CDataCodeAdvanceTab2")
{
    auto* column = new QVBoxLayout(this);
    // no more room above and below than the other pages: the page fits beside
    // a results pane with a read code at 1280x800
    column->setContentsMargins(9, 2, 9, 2);
    column->addWidget(bind(Range, 8, 9, "m_Symbol Size"));
    column->addWidget(bind(Range, 12, 13, "m_Row"));
    column->addWidget(bind(Range, 10, 11, "m_Column"));
    column->addStretch();
    reloadString();
    setMinimumWidth(400);
}

void CDataCodeAdvanceTab2::setSteps(int symbolType)
{
    static_cast<CDoubleThreshold*>(widgetOf(8))->setSingleStep(symbolType == DATACODE_QR ? 4 : 1);
    const int step = symbolType == DATACODE_DATA_MATRIX ? 2 : 1;
    static_cast<CDoubleThreshold*>(widgetOf(12))->setSingleStep(step);
    static_cast<CDoubleThreshold*>(widgetOf(10))->setSingleStep(step);
}
