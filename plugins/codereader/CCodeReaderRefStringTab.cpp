/*
 * Keeps an edit field and the reader's reference buffer in step in both directions. updateData
 * remembers the detector instance and fills the widgets from it; typing, menu fragments and
 * teaching go the other way through onEditingFinished, which stores the text, recolours it and
 * emits dataChanged. The reader's members are reached through the virtual access(), and a null
 * compare pointer in its result stops the work, so edits are not stored before updateData has
 * supplied an instance of the tab's reader.
 */
#include "CCodeReaderRefStringTab.h"

#include "CodeReaderUi.h"

#include <Dtc_Barcode.h>

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPalette>
#include <QPushButton>

#include <cstring>

namespace {
struct ExpressionRow
{
    const char* key;
    const char* fragment;
};
// A row's number is its position here plus one, and it travels as the menu action's data.
// Reordering can move the row kExactMatchRow stands for, and a longer table also needs the limit
// 10 raised in the two lookups and in the constructor's loop.
const ExpressionRow kRows[] = {
    {"m_Any", "."},
    {"m_One letter", "[A-Z]{1}"},
    {"m_Day 3 letter", "[MON|TUE|WED|THU|FRI|SAT|SUN]"},
    {"m_One number", "[0-9]{1}"},
    {"m_Day number", "[0-2][0-9]|30|31"},
    {"m_Month number", "[MON|TUE|WED|THU|FRI|SAT|SUN] 0[1-9]|10|11|12"},
    {"m_Month 3 letter", "[JAN|FEB|MAR|APR|MAY|JUN|JUL|AUG|SEP|OCT|NOV|DEC]"},
    {"m_Year 2 digit", "1[0-9]"},
    {"m_Year 4 digits", "201[0-9]"},
    {"m_Exact match", ""},
};
constexpr int kExactMatchRow = 10;
} // namespace

// Rows count from 1: row 4 reads kRows[3], whose fragment is [0-9]{1}, while 0 and 11 fall outside
// and do not index the table.
const char* XWUi::expressionMenuKey(int row) { return row >= 1 && row <= 10 ? kRows[row - 1].key : ""; }
const char* XWUi::expressionFragment(int row) { return row >= 1 && row <= 10 ? kRows[row - 1].fragment : ""; }

CCodeReaderRefStringTab::CCodeReaderRefStringTab(QWidget* parent, const char* context)
    : QWidget(parent), m_context(context)
{
    m_pCompareGroup = new QGroupBox(this);
    m_pCompareGroup->setCheckable(true);
    m_pAddExpressionButton = new QPushButton(m_pCompareGroup);
    m_pMenu = new QMenu(m_pAddExpressionButton);
    for (int row = 1; row <= 10; ++row)
        m_pMenu->addAction(QString())->setData(row);
    m_pAddExpressionButton->setMenu(m_pMenu);
    m_pRefLabel = new QLabel(m_pCompareGroup);
    m_pRefEdit = new QLineEdit(m_pCompareGroup);
    m_pTeachRefLabel = new QLabel(m_pCompareGroup);
    m_pTeachRefLabel->hide();
    m_pTeachRefCombo = new QComboBox(m_pCompareGroup);
    m_pTeachRefCombo->addItem(QString());
    m_pTeachRefCombo->addItem(QString());
    m_pTeachRefCombo->setFixedWidth(100);
    m_pTeachRefCombo->hide();
    m_pTeachRefButton = new QPushButton(m_pCompareGroup);
    // Gives the menu actions their first texts, found by the row number in their data, so it has
    // to follow the loop above. Both combo entries must exist too, since setItemText does nothing
    // for a missing one.
    reloadString();

    auto* inner = new QGridLayout(m_pCompareGroup);
    inner->setSpacing(0);
    inner->addWidget(m_pRefLabel, 0, 0);
    inner->addWidget(m_pRefEdit, 1, 0);
    inner->addWidget(m_pAddExpressionButton, 1, 2);
    inner->addWidget(m_pTeachRefButton, 1, 4);
    inner->addWidget(m_pTeachRefLabel, 2, 0);
    inner->addWidget(m_pTeachRefCombo, 2, 1);
    inner->setColumnMinimumWidth(1, 10);
    inner->setColumnMinimumWidth(3, 10);
    // The expression takes the page's width: with the group at its size hint
    // the field showed some fifteen characters of an expression of hundreds.
    inner->setColumnStretch(0, 1);
    auto* grid = new QGridLayout(this);
    grid->addWidget(m_pCompareGroup, 0, 0);
    grid->setColumnStretch(0, 1);
    grid->setRowStretch(1, 1);
    setMinimumWidth(400);

    XWUi::fw()->registerLanguageSwitch(this);
    // clicked comes from the user's action; setChecked in updateData does not raise it.
    connect(m_pCompareGroup, &QGroupBox::clicked, this, &CCodeReaderRefStringTab::onCompareStrChanged);
    connect(m_pTeachRefCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CCodeReaderRefStringTab::onTeachRefChanged);
    connect(m_pRefEdit, &QLineEdit::textChanged, this, &CCodeReaderRefStringTab::onEditingFinished);
    connect(m_pRefEdit, &QLineEdit::returnPressed, this, &CCodeReaderRefStringTab::onEditingFinished);
    connect(m_pTeachRefButton, &QPushButton::clicked, this, &CCodeReaderRefStringTab::onTeachRefClicked);
    connect(m_pMenu, &QMenu::triggered, this, &CCodeReaderRefStringTab::onAddExpression);
}

CCodeReaderRefStringTab::~CCodeReaderRefStringTab() { XWUi::fw()->unregisterLanguageSwitch(this); }

QString CCodeReaderRefStringTab::expressionOf(CDetectorInfo*, const Access& a) const
{
    return XWUi::fromLatin1(a.reference);
}

void CCodeReaderRefStringTab::updateData(CDetectorInfo* detectorInfo, bool resultsOnly)
{
    if (resultsOnly)
        return;
    // Replaced even when the instance belongs to another reader: the slots then get an empty
    // access and leave the former instance alone.
    m_pDetectorInfo = detectorInfo;
    const Access a = access(detectorInfo);
    if (!a.compare)
        return;
    // Without the block on the edit field, setText would run onEditingFinished, which writes back
    // to the reader and reports a change nobody made.
    const QSignalBlocker b1(m_pCompareGroup), b2(m_pTeachRefCombo), b3(m_pAddExpressionButton), b4(m_pRefEdit);
    // The host refreshes every tab after each change, while the user types in this
    // edit: a text that is already shown is left alone, so the cursor stays put.
    const QString expression = expressionOf(detectorInfo, a);
    if (m_pRefEdit->text() != expression)
        m_pRefEdit->setText(expression);
    colourText(a);
    m_pCompareGroup->setChecked(*a.compare);
}

void CCodeReaderRefStringTab::uploadData()
{
    const Access a = access(m_pDetectorInfo);
    if (!a.compare)
        return;
    storeText();
    *a.compare = m_pCompareGroup->isChecked();
}

void CCodeReaderRefStringTab::storeText()
{
    const Access a = access(m_pDetectorInfo);
    if (!a.compare)
        return;
    // keepExpression gets the text as typed, before it goes to the Latin-1 buffer. The limit
    // passed below is one less than the buffer's size, which leaves a byte for the terminator.
    keepExpression(m_pDetectorInfo, m_pRefEdit->text());
    XWUi::storeLatin1(m_pRefEdit->text(), a.reference, CODEREADER_MAX_STRING_LENGTH);
}

void CCodeReaderRefStringTab::colourText(const Access& a)
{
    QPalette palette = m_pRefEdit->palette();
    // An unset invalid function counts as valid here; calling it would throw. The check takes no
    // text, so onEditingFinished stores the field before it colours it.
    palette.setColor(m_pRefEdit->foregroundRole(), a.invalid && a.invalid() ? Qt::red : Qt::darkGreen);
    m_pRefEdit->setPalette(palette);
}

void CCodeReaderRefStringTab::onCompareStrChanged(bool)
{
    const Access a = access(m_pDetectorInfo);
    if (!a.compare)
        return;
    *a.compare = m_pCompareGroup->isChecked();
    m_pDetectorInfo->modifyResultInfo(3, true);
    emit dataChanged();
}

void CCodeReaderRefStringTab::onTeachRefChanged(int) {}

void CCodeReaderRefStringTab::onAddExpression(QAction* action)
{
    if (!action || !access(m_pDetectorInfo).compare)
        return;
    const int row = action->data().toInt();
    if (row == kExactMatchRow) {
        // With abc in the field the result is \Aabc\Z. The old text is copied before the clear,
        // and the blocked signals leave a single store and a single dataChanged, from the call at
        // the end.
        const QString previous = m_pRefEdit->text();
        const QSignalBlocker block(m_pRefEdit);
        m_pRefEdit->clear();
        m_pRefEdit->setText(QStringLiteral("\\A") + previous + QStringLiteral("\\Z"));
    } else if (row >= 1 && row < kExactMatchRow) {
        const QSignalBlocker block(m_pRefEdit);
        m_pRefEdit->insert(QString::fromLatin1(XWUi::expressionFragment(row)));
    }
    onEditingFinished();
}

void CCodeReaderRefStringTab::onEditingFinished()
{
    const Access a = access(m_pDetectorInfo);
    if (!a.compare)
        return;
    storeText();
    colourText(a);
    emit dataChanged();
}

void CCodeReaderRefStringTab::onTeachRefClicked()
{
    const Access a = access(m_pDetectorInfo);
    if (!a.compare)
        return;
    {
        const QSignalBlocker block(m_pRefEdit);
        if (a.numDecoded <= 0) {
            m_pRefEdit->clear();
        } else {
            // Copies the full buffer length, so firstDecoded must offer that many readable bytes;
            // the forced terminator covers a string that fills them all. makeLiteral takes no
            // argument and works on the reader's copy, which is why the field is filled only
            // afterwards.
            std::memcpy(a.reference, a.firstDecoded, CODEREADER_MAX_STRING_LENGTH + 1);
            a.reference[CODEREADER_MAX_STRING_LENGTH] = '\0';
            a.makeLiteral();
            m_pRefEdit->setText(XWUi::fromLatin1(a.reference));
        }
    }
    onEditingFinished();
}

// Leaves the expression itself untouched, so a language switch loses no typing.
void CCodeReaderRefStringTab::reloadString()
{
    m_pCompareGroup->setTitle(XWUi::tr(m_context, "m_Reference string"));
    m_pAddExpressionButton->setText(XWUi::tr(m_context, "m_Add expression"));
    if (m_pAddExpressionButton->menu())
        for (QAction* action : m_pMenu->actions())
            action->setText(XWUi::tr(m_context, XWUi::expressionMenuKey(action->data().toInt())));
    m_pRefLabel->setText(XWUi::tr(m_context, "m_Reference string"));
    m_pTeachRefLabel->setText(XWUi::tr(m_context, "m_Teach reference"));
    m_pTeachRefCombo->setItemText(0, XWUi::tr(m_context, "m_Input"));
    m_pTeachRefCombo->setItemText(1, XWUi::tr(m_context, "m_Teach"));
    m_pTeachRefButton->setText(XWUi::tr(m_context, "m_Teach ref. string"));
}
