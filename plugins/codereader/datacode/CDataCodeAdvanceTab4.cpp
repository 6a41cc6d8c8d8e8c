#include "CDataCodeAdvanceTab4.h"

#include "DataCodeUiSupport.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using DataCodeUi::leastWidth;

CDataCodeAdvanceTab4::CDataCodeAdvanceTab4(QWidget* parent) : CDataCodeAdvanceTab(parent, "CDataCodeAdvanceTab4")
{
    QWidget* version = bind(Range, 6, 7, "m_Version");
    struct ComboSpec
    {
        int entry;
        const char* key;
        QList<const char*> items;
        int offset, row, column;
    };
    const ComboSpec combos[] = {
        {5, "m_Model Type", {"m_Any", "m_1", "m_2"}, 0, 1, 0},
        {0, "m_Strict Model", {"m_Yes", "m_No"}, 0, 4, 0},
        {14, "m_Shape", {"m_Rectangle", "m_Square", "m_Any"}, 0, 1, 2},
        {28, "m_Position Pattern", {"m_2", "m_3"}, 2, 4, 2},
        // Three columns at most: a fourth would not fit beside the help pane.
        {27, "m_Model Grid", {"m_Fixed", "m_Variable", "m_Any"}, 0, 7, 0},
        {17, "m_Model Robustness", {"m_Low", "m_High"}, 0, 1, 4},
        {29, "m_Find Pattern tolerance", {"m_Low", "m_High", "m_Any"}, 0, 4, 4},
    };
    auto* grid = new QGridLayout();
    for (const ComboSpec& c : combos) {
        QWidget* box = bind(Combo, c.entry, -1, c.key, c.items, c.offset);
        leastWidth(box, 80);
        grid->addWidget(comboLabel(c.entry), c.row, c.column);
        grid->addWidget(box, c.row + 1, c.column);
    }
    // The version's enabled state follows its maximum entry.
    setEnableEntry(6, 7);
    for (int column : {1, 3})
        grid->setColumnMinimumWidth(column, 20);
    grid->setRowMinimumHeight(3, 10);
    grid->setRowMinimumHeight(6, 10);
    reloadString();
    auto* versionRow = new QHBoxLayout();
    versionRow->addWidget(version);
    versionRow->addStretch();
    auto* column = new QVBoxLayout(this);
    column->addLayout(versionRow, 1);
    column->addLayout(grid, 2);
    column->addStretch(2);
    setMinimumWidth(400);
}
