/*
 * Binds the version range and seven combo boxes to entries of the reader's list and places them in
 * a grid. The combo boxes come from a table, so a further one needs just another row there; the
 * base class moves the values.
 */
#include "CDataCodeAdvanceTab4.h"

#include "DataCodeUiSupport.h"

#include <QGridLayout>
#include <QLabel>

using DataCodeUi::leastWidth;

CDataCodeAdvanceTab4::CDataCodeAdvanceTab4(QWidget* parent) : CDataCodeAdvanceTab(parent, "CDataCodeAdvanceTab4")
{
    QWidget* version = bind(Range, 6, 7, "m_Version");
    struct ComboSpec
    {
        int entry;
        const char* key;
        QList<const char*> items;
        // The cell is the label's, and the box goes one row below. The position pattern has its
        // label in row 6 and its box in row 7; its offset of 2 makes row 0 store 2 and row 1 store
        // 3.
        int offset, row, column;
    };
    // Three columns, the version beside the model grid in the first row: the
    // page fits the room the image leaves at 1280x800.
    const ComboSpec combos[] = {
        {5, "m_Model Type", {"m_Any", "m_1", "m_2"}, 0, 3, 0},
        {0, "m_Strict Model", {"m_Yes", "m_No"}, 0, 6, 0},
        {14, "m_Shape", {"m_Rectangle", "m_Square", "m_Any"}, 0, 3, 2},
        {28, "m_Position Pattern", {"m_2", "m_3"}, 2, 6, 2},
        {27, "m_Model Grid", {"m_Fixed", "m_Variable", "m_Any"}, 0, 0, 4},
        {17, "m_Model Robustness", {"m_Low", "m_High"}, 0, 3, 4},
        {29, "m_Find Pattern tolerance", {"m_Low", "m_High", "m_Any"}, 0, 6, 4},
    };
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(9, 4, 9, 4);
    grid->setVerticalSpacing(2);
    grid->setHorizontalSpacing(0);
    for (const ComboSpec& c : combos) {
        QWidget* box = bind(Combo, c.entry, -1, c.key, c.items, c.offset);
        leastWidth(box, 80);
        grid->addWidget(comboLabel(c.entry), c.row, c.column);
        grid->addWidget(box, c.row + 1, c.column, Qt::AlignLeft);
    }
    // The version's enabled state follows its maximum entry.
    setEnableEntry(6, 7);
    for (int column : {1, 3})
        grid->setColumnMinimumWidth(column, 20);
    grid->addWidget(version, 0, 0, 2, 3, Qt::AlignLeft | Qt::AlignBottom);
    // Rows 2 and 5 are gaps between the label and box pairs in rows 0-1, 3-4 and 6-7.
    grid->setRowMinimumHeight(2, 6);
    grid->setRowMinimumHeight(5, 6);
    grid->setColumnStretch(5, 1);
    grid->setRowStretch(8, 1);
    reloadString();
    setMinimumWidth(400);
}
