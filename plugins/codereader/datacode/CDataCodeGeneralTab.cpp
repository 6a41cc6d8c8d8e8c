/*
 * Edits a data-code reader's basic settings through one form. updateData copies the reader's
 * values into the widgets with signals blocked; after that, edits run slots that change the reader
 * directly and then emit a signal, so the form holds no pending state. The minimum list depends on
 * the maximum and is rebuilt when that changes. The slots do nothing until updateData or
 * updateResetData has supplied an instance with a data-code reader.
 */
#include "CDataCodeGeneralTab.h"

#include "CDataCodeDetectorInfo.h"
#include "CodeReaderUi.h"
#include "DataCodeUiSupport.h"

#include <Dtc_Datacode.h>

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

using namespace DataCodeUi;

namespace {
const char* const kGeneral = "CDataCodeGeneralTab";
// The row number is written unchanged as entry 30 and read back as the row, so the order here must
// match the reader's symbol type numbers. The level keys below stand in the same relation to entry
// 31.
const char* const kSymbolKeys[] = {"m_ECC 200", "m_Qr", "m_PDF417"};
const char* const kLevelKeys[] = {"m_Standard", "m_Enhanced", "m_Maximum"};
const char* const kCountKeys[] = {"m_1", "m_2", "m_3", "m_4", "m_5"};
} // namespace

CDataCodeGeneralTab::CDataCodeGeneralTab(QWidget* parent) : QWidget(parent)
{
    m_pSymbolTypeLabel = new QLabel(this);
    m_pSymbolType = new QComboBox(this);
    leastWidth(m_pSymbolType, 80);
    m_pLengthLabel = new QLabel(this);
    m_pLength = new QSpinBox(this);
    leastWidth(m_pLength, 80);
    m_pLength->setRange(1, CODEREADER_MAX_STRING_LENGTH);
    m_pMinimumLabel = new QLabel(this);
    m_pMinimum = new QComboBox(this);
    leastWidth(m_pMinimum, 80);
    m_pMaximumLabel = new QLabel(this);
    m_pMaximum = new QComboBox(this);
    leastWidth(m_pMaximum, 80);
    XWUi::setItemTexts(m_pMinimum, kGeneral, kCountKeys, 5);
    XWUi::setItemTexts(m_pMaximum, kGeneral, kCountKeys, 5);
    m_pGroup = new QGroupBox(this);
    m_pReset = new QPushButton(m_pGroup);
    m_pResetMenu = new QMenu(m_pReset);
    m_pResetGroup = new QActionGroup(m_pResetMenu);
    m_pResetGroup->setExclusive(true);
    // Each action carries its level as data, so later code finds and writes levels by that number
    // and does not depend on the translated text.
    for (int level = 0; level < 3; ++level) {
        QAction* a = m_pResetMenu->addAction(QString());
        a->setCheckable(true);
        a->setData(level);
        m_pResetGroup->addAction(a);
    }
    m_pReset->setMenu(m_pResetMenu);
    m_pTeachLabel = new QLabel(m_pGroup);
    m_pTeach = new QPushButton(m_pGroup);
    m_pNoReadBox = new QCheckBox(this);
    m_pNoRead = new QLineEdit(this);
    m_pNoRead->setMaxLength(50);
    m_pNoRead->setEnabled(false);
    // Runs once the widgets exist, as it dereferences them, and before the connections below, so
    // filling the lists fires no slot.
    reloadString();

    // The type and length with their captions beside them, the two counts
    // under their (longer) captions beside each other, the no-read text in
    // one row, the parameter group's buttons in one row: the page fits the
    // room the image leaves at 1280x800.
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(9, 2, 9, 2);
    grid->setVerticalSpacing(2);
    grid->setHorizontalSpacing(8);
    grid->addWidget(m_pSymbolTypeLabel, 0, 0);
    grid->addWidget(m_pSymbolType, 0, 1, Qt::AlignLeft);
    grid->setColumnMinimumWidth(2, 12);
    grid->addWidget(m_pLengthLabel, 0, 3);
    grid->addWidget(m_pLength, 0, 4, Qt::AlignLeft);
    auto* minimum = new QVBoxLayout();
    minimum->setSpacing(0);
    minimum->addWidget(m_pMinimumLabel);
    minimum->addWidget(m_pMinimum, 0, Qt::AlignLeft);
    grid->addLayout(minimum, 1, 0, 1, 2);
    auto* maximum = new QVBoxLayout();
    maximum->setSpacing(0);
    maximum->addWidget(m_pMaximumLabel);
    maximum->addWidget(m_pMaximum, 0, Qt::AlignLeft);
    grid->addLayout(maximum, 1, 3, 1, 2);
    grid->addWidget(m_pNoReadBox, 2, 0);
    grid->addWidget(m_pNoRead, 2, 1, 1, 4, Qt::AlignLeft);
    grid->addWidget(m_pGroup, 4, 0, 1, 6, Qt::AlignLeft);
    grid->setColumnStretch(5, 1);
    grid->setRowStretch(5, 1);
    auto* inner = new QHBoxLayout(m_pGroup);
    inner->setContentsMargins(9, 2, 9, 2);
    inner->setSpacing(8);
    inner->addWidget(m_pReset);
    inner->addSpacing(12);
    inner->addWidget(m_pTeachLabel);
    inner->addWidget(m_pTeach);

    connect(m_pSymbolType, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CDataCodeGeneralTab::onsymbolTypeChanged);
    connect(m_pMaximum, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CDataCodeGeneralTab::onMaxNumberDataChanged);
    connect(m_pMinimum, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CDataCodeGeneralTab::onMinNumberDataChanged);
    connect(m_pLength, QOverload<int>::of(&QSpinBox::valueChanged), this, &CDataCodeGeneralTab::onCodeLengthDataChanged);
    connect(m_pResetMenu, &QMenu::triggered, this, &CDataCodeGeneralTab::onResetRecognition);
    connect(m_pTeach, &QPushButton::pressed, this, &CDataCodeGeneralTab::onTeachButtonClicked);
    // clicked is not emitted by setChecked, and editingFinished waits for Return or the loss of
    // focus, so the no-read text is stored once per edit and not once per key.
    connect(m_pNoReadBox, &QCheckBox::clicked, this, &CDataCodeGeneralTab::onDefaultResultStringStateChanged);
    connect(m_pNoRead, &QLineEdit::editingFinished, this, &CDataCodeGeneralTab::onDefaultResultStringChanged);
    XWUi::fw()->registerLanguageSwitch(this);
}

CDataCodeGeneralTab::~CDataCodeGeneralTab() { XWUi::fw()->unregisterLanguageSwitch(this); }

CDtc_Datacode* CDataCodeGeneralTab::reader() const { return datacodeOf(m_pDetectorInfo); }

// setChecked does not emit the menu's triggered signal, so marking the level here starts no reset.
// The exclusive group unticks the former level; a level outside 0 to 2 leaves the tick as it was.
void CDataCodeGeneralTab::checkResetAction(int level)
{
    for (QAction* a : m_pResetMenu->actions())
        if (a->data().toInt() == level)
            a->setChecked(true);
}

void CDataCodeGeneralTab::showTeachCaption()
{
    m_pTeach->setText(XWUi::tr(kGeneral, m_bInitialTeach ? "m_Teach Initial" : "m_Teach Additive"));
}

// Refills the minimum list with 1 up to the chosen maximum and keeps the old choice where it still
// fits. With a minimum of 4 and a new maximum of 2 the list becomes 1, 2 and row 1 is selected,
// which stands for 2. No slot runs, so a caller that wants the reader to follow must write the new
// minimum itself.
void CDataCodeGeneralTab::rebuildMinimumList()
{
    const int maximum = m_pMaximum->currentIndex() + 1;
    int minimum = m_pMinimum->currentIndex() + 1;
    // The blocker restores the earlier state when it goes, so a caller that has already blocked
    // this list keeps it blocked.
    const QSignalBlocker block(m_pMinimum);
    m_pMinimum->clear();
    for (int i = 1; i <= maximum; ++i)
        m_pMinimum->addItem(QString::number(i));
    if (minimum >= maximum)
        minimum = maximum;
    m_pMinimum->setCurrentIndex(qMax(minimum, 1) - 1);
}

void CDataCodeGeneralTab::refreshResultBarRange()
{
    if (auto* info = qobject_cast<CCodeReaderDetectorInfo*>(m_pDetectorInfo))
        info->updateResultBarRange();
}

// A results-only refresh returns before the instance is stored. Otherwise the instance is kept
// even if it has no data-code reader; the widgets then keep their former contents and the slots
// return at once.
void CDataCodeGeneralTab::updateData(CDetectorInfo* detectorInfo, bool resultsOnly)
{
    if (resultsOnly)
        return;
    // Without the block the setters would run their slots, write half-loaded values back into the
    // reader and report a change that nobody made.
    const QList<QWidget*> inputs{m_pSymbolType, m_pLength, m_pMinimum, m_pMaximum, m_pNoReadBox, m_pNoRead};
    for (QWidget* w : inputs)
        w->blockSignals(true);
    m_pDetectorInfo = detectorInfo;
    if (CDtc_Datacode* d = reader()) {
        m_pSymbolType->setCurrentIndex(int(parameter(d, 30)));
        checkResetAction(int(parameter(d, 31)));
        // The maximum goes first because rebuildMinimumList takes the list's length from it; only
        // then is there a row for the reader's minimum. Counts start at 1 and rows at 0, so a
        // count of 3 selects row 2.
        m_pMaximum->setCurrentIndex(d->m_lMaxNumDecodedString - 1);
        rebuildMinimumList();
        m_pMinimum->setCurrentIndex(d->m_lMinNumDecodedString - 1);
        m_pLength->setValue(d->m_lMaxLengthDecodedString);
        refreshResultBarRange();
        m_bInitialTeach = d->m_bInitialTeach;
        showTeachCaption();
        m_pNoReadBox->setChecked(d->m_bDefaultResultStringActive);
        m_pNoRead->setEnabled(d->m_bDefaultResultStringActive);
        m_pNoRead->setText(XWUi::fromLatin1(d->m_szDefaultResultString));
    }
    for (QWidget* w : inputs)
        w->blockSignals(false);
}

// Reloads a part of the form only: the symbol type, the teach caption and the no-read widgets are
// not touched.
void CDataCodeGeneralTab::updateResetData(CDetectorInfo* detectorInfo)
{
    const QList<QWidget*> inputs{m_pLength, m_pMinimum, m_pMaximum};
    for (QWidget* w : inputs)
        w->blockSignals(true);
    m_pDetectorInfo = detectorInfo;
    if (CDtc_Datacode* d = reader()) {
        checkResetAction(int(parameter(d, 31)));
        m_pMaximum->setCurrentIndex(d->m_lMaxNumDecodedString - 1);
        rebuildMinimumList();
        m_pMinimum->setCurrentIndex(d->m_lMinNumDecodedString - 1);
        m_pLength->setValue(d->m_lMaxLengthDecodedString);
        refreshResultBarRange();
    }
    for (QWidget* w : inputs)
        w->blockSignals(false);
}

void CDataCodeGeneralTab::onsymbolTypeChanged()
{
    CDtc_Datacode* d = reader();
    if (!d)
        return;
    const int row = m_pSymbolType->currentIndex();
    // Written before symbolTypeChanged goes out, so that receivers which read the reader's entries
    // find those of the new type.
    setParameter(d, 30, row);
    emit symbolTypeChanged(row);
    emit dataChanged();
}

void CDataCodeGeneralTab::onMaxNumberDataChanged(int)
{
    CDtc_Datacode* d = reader();
    if (!d)
        return;
    // May lower the selected minimum, so it has to run before both counts are read from the lists.
    rebuildMinimumList();
    d->m_lMaxNumDecodedString = m_pMaximum->currentIndex() + 1;
    d->m_lMinNumDecodedString = m_pMinimum->currentIndex() + 1;
    refreshResultBarRange();
    m_pDetectorInfo->modifyResultInfo(1, true);
    emit dataChanged();
}

void CDataCodeGeneralTab::onMinNumberDataChanged(int row)
{
    CDtc_Datacode* d = reader();
    if (!d)
        return;
    d->m_lMinNumDecodedString = row + 1;
    const int maximum = m_pMaximum->currentIndex() + 1;
    // Keeps the minimum no higher than the maximum in reader and list. The row is pulled back
    // under a blocker, which spares a second run of this slot.
    if (maximum < d->m_lMinNumDecodedString) {
        const QSignalBlocker block(m_pMinimum);
        m_pMinimum->setCurrentIndex(m_pMaximum->currentIndex());
        d->m_lMinNumDecodedString = maximum;
    }
    refreshResultBarRange();
    emit dataChanged();
}

void CDataCodeGeneralTab::onCodeLengthDataChanged(int value)
{
    CDtc_Datacode* d = reader();
    if (!d)
        return;
    d->m_lMaxLengthDecodedString = value;
    emit dataChanged();
}

// Picking a level writes it to entry 31 and marks the next teach as an initial one, in the
// instance as well as in the flag behind the caption. resetParamCalled goes out in place of
// dataChanged.
void CDataCodeGeneralTab::onResetRecognition(QAction* action)
{
    auto* info = qobject_cast<CDataCodeDetectorInfo*>(m_pDetectorInfo);
    if (!action || !info)
        return;
    setParameter(info->reader(), 31, action->data().toInt());
    info->setInitialTeach(true);
    m_bInitialTeach = true;
    showTeachCaption();
    emit resetParamCalled();
}

void CDataCodeGeneralTab::onTeachButtonClicked()
{
    auto* info = qobject_cast<CDataCodeDetectorInfo*>(m_pDetectorInfo);
    if (!info)
        return;
    info->teachWithCurrentImage();
    // The flag is read back from the reader, not assumed, so the caption follows the state the
    // teach left there.
    if (CDtc_Datacode* d = reader())
        m_bInitialTeach = d->m_bInitialTeach;
    showTeachCaption();
    emit teachCalled();
}

void CDataCodeGeneralTab::onDefaultResultStringStateChanged(bool on)
{
    CDtc_Datacode* d = reader();
    if (!d)
        return;
    d->m_bDefaultResultStringActive = on;
    m_pNoRead->setEnabled(on);
    emit dataChanged();
}

void CDataCodeGeneralTab::onDefaultResultStringChanged()
{
    CDtc_Datacode* d = reader();
    if (!d)
        return;
    d->m_lDefaultResultStringLength =
        XWUi::storeLatin1(m_pNoRead->text(), d->m_szDefaultResultString, CODEREADER_MAX_STRING_LENGTH);
    emit dataChanged();
}

void CDataCodeGeneralTab::reloadString()
{
    m_pGroup->setTitle(XWUi::tr(kGeneral, "m_Parameter setting"));
    for (QAction* a : m_pResetMenu->actions())
        a->setText(XWUi::tr(kGeneral, kLevelKeys[qBound(0, a->data().toInt(), 2)]));
    m_pTeachLabel->setText(XWUi::tr(kGeneral, "m_Teach"));
    XWUi::setItemTexts(m_pSymbolType, kGeneral, kSymbolKeys, 3);
    m_pSymbolTypeLabel->setText(XWUi::tr(kGeneral, "m_Symbol Type"));
    m_pLengthLabel->setText(XWUi::tr(kGeneral, "m_Code Length"));
    m_pMinimumLabel->setText(XWUi::tr(kGeneral, "m_Minumum Codes"));
    m_pMaximumLabel->setText(XWUi::tr(kGeneral, "m_Max Codes"));
    m_pReset->setText(XWUi::tr(kGeneral, "m_Reset"));
    showTeachCaption();
    m_pNoReadBox->setText(XWUi::tr(kGeneral, "m_No-read string"));
}
