/*
 * Binds four entries of the reader's list to two threshold widgets and two combo boxes, then lays
 * them out in a grid with combo labels above their boxes. The base class does the reading, writing
 * and translating.
 */
#include "CDataCodeAdvanceTab1.h"

#include "DataCodeUiSupport.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using DataCodeUi::leastWidth;

CDataCodeAdvanceTab1::CDataCodeAdvanceTab1(QWidget* parent) : CDataCodeAdvanceTab(parent, "CDataCodeAdvanceTab1")
{
    QWidget* contrast = bind(Single, 4, -1, "m_Contrast Min");
    QWidget* slant = bind(SingleAngle, 26, -1, "m_Slant Max", {}, 0, u8"m_\u00b0");
    // With no offset the order of the items is the stored value: the first is 0, the second 1, the
    // third 2. Moving an item would change the meaning of settings already stored.
    QWidget* polarity = bind(Combo, 2, -1, "m_Polarity", {"m_DarkToLight", "m_LightToDark", "m_Any"});
    QWidget* mirrored = bind(Combo, 3, -1, "m_Mirrored", {"m_Yes", "m_No", "m_Any"});
    leastWidth(polarity, 100);
    leastWidth(mirrored, 100);
    // Comes after the last bind(), since it walks the bindings and the combo items are blank until
    // then.
    reloadString();

    auto* grid = new QGridLayout();
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(15);
    grid->setColumnMinimumWidth(0, 120);
    grid->setRowMinimumHeight(2, 15);
    grid->addWidget(contrast, 1, 0);
    grid->addWidget(slant, 3, 0);
    auto* polarityBox = new QVBoxLayout();
    polarityBox->addWidget(comboLabel(2));
    polarityBox->addWidget(polarity);
    auto* mirroredBox = new QVBoxLayout();
    mirroredBox->addWidget(comboLabel(3));
    mirroredBox->addWidget(mirrored);
    grid->addLayout(polarityBox, 1, 2);
    grid->addLayout(mirroredBox, 3, 2);
    auto* row = new QHBoxLayout();
    row->addLayout(grid);
    row->addStretch();
    auto* column = new QVBoxLayout(this);
    column->addLayout(row);
    column->addStretch();
    setMinimumWidth(400);
}
