#include "CDataCodeAdvanceTab3.h"

#include <CThresholdBase.h>

#include <QGridLayout>

CDataCodeAdvanceTab3::CDataCodeAdvanceTab3(QWidget* parent) : CDataCodeAdvanceTab(parent, "CDataCodeAdvanceTab3")
{
    QWidget* size = bind(Range, 15, 16, "m_Module Size", {}, 0, "m_ px");
    QWidget* width = bind(Range, 18, 19, "m_Module Width", {}, 0, "m_ px");
    QWidget* aspect = bind(RangeF, 20, 21, "m_Module Aspect");
    QWidget* rowGap = bind(Range, 24, 25, "m_Module Row Gap");
    QWidget* colGap = bind(Range, 22, 23, "m_Module Column Gap");
    for (QWidget* w : {size, width, aspect, rowGap, colGap})
        static_cast<CThresholdBase*>(w)->setSpinBoxWidth(60);
    reloadString();
    auto* grid = new QGridLayout(this);
    // no more room above and below than the other pages: the page fits beside
    // a results pane with a read code at 1280x800
    grid->setContentsMargins(9, 2, 9, 2);
    grid->setColumnMinimumWidth(0, 10);
    grid->setHorizontalSpacing(15);
    grid->addWidget(size, 1, 1);
    grid->addWidget(width, 2, 1);
    grid->addWidget(aspect, 3, 1);
    grid->addWidget(rowGap, 1, 2);
    grid->addWidget(colGap, 2, 2);
    grid->setColumnStretch(3, 1);
}
