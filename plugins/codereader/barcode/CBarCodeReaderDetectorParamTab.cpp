/*
 * Fills a page of widgets from a barcode reader's settings and carries the edits back.
 * updateData() copies the reader's fields into the widgets while their signals are blocked, and
 * uploadData() writes the widgets back in one go. In between, the slots wired in connectInputs()
 * store the type, check character, counts, lengths and polarity themselves, while the no-read text
 * and the two group switches are only announced and reach the reader through uploadData(). The
 * list of minimum counts depends on the maximum count, so a new maximum rebuilds it.
 */
#include "CBarCodeReaderDetectorParamTab.h"

#include "BarCodeUiSupport.h"

#include <CSingleThreshold.h>
#include <CSingleThresholdF.h>
#include <Dtc_Barcode.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

#include <initializer_list>
#include <utility>

using namespace BarCodeUi;

namespace {

// The translation context for each text lookup in reloadString().
const char* const kBasic = "CBarCodeReaderDetectorParamTab";
// The row is stored as it is in m_lPolarity, so 0 is dark on light and 1 is light on dark;
// swapping the entries would turn the meaning of stored settings around.
const char* const kPolarityKeys[] = {"m_Dark on Light", "m_Light on Dark"};

} // namespace

// Creates the widgets, then their texts, then the layout, and connects the inputs last, so that
// nothing set up here reaches a slot and changes a reader.
CBarCodeReaderDetectorParamTab::CBarCodeReaderDetectorParamTab(QWidget* parent) : QWidget(parent)
{
    m_pCheckChar = new QCheckBox(this);
    m_pTypeLabel = new QLabel(this);
    m_pType = new QComboBox(this);
    // as wide as its longest code name
    m_pType->setMinimumWidth(150);
    m_pType->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // The rows start out empty and get their names in reloadString(); a row's number is the
    // reader's type value.
    for (int i = 0; i < CBarCodeReaderDetectorInfo::kTypeCount; ++i)
        m_pType->addItem(QString(), QVariant());
    m_pCountLabel = new QLabel(this);
    m_pCount = new QComboBox(this);
    m_pCount->setMinimumWidth(150);
    m_pMinimumLabel = new QLabel(this);
    m_pMinimum = new QComboBox(this);
    m_pMinimum->setMinimumWidth(150);
    // Row i holds the count i + 1. The five minimum rows are only a start: rebuildMinimumList()
    // cuts them to the reader's maximum.
    for (int i = 1; i <= 5; ++i) {
        m_pCount->addItem(QString::number(i));
        m_pMinimum->addItem(QString::number(i));
    }
    m_pLengthLabel = new QLabel(this);
    m_pLength = new QSpinBox(this);
    // The range has to come before the value, because a spin box clamps to its current range,
    // which ends at 99 by default.
    m_pLength->setRange(1, CODEREADER_MAX_STRING_LENGTH);
    m_pLength->setValue(CODEREADER_MAX_STRING_LENGTH);
    m_pLength->setMinimumWidth(130);
    m_pNoReadGroup = new QGroupBox(this);
    m_pNoReadGroup->setCheckable(true);
    m_pNoRead = new QLineEdit(m_pNoReadGroup);
    m_pNoRead->setMaxLength(50);
    m_pPolarityLabel = new QLabel(this);
    m_pPolarity = new QComboBox(this);
    // Wide enough for its longest translated entry ("Dunkel auf hell" is wider than 150 px).
    m_pPolarity->setMinimumWidth(150);
    m_pPolarity->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_pCodeLengthGroup = new QGroupBox(this);
    m_pCodeLengthGroup->setCheckable(true);
    m_pExpectedLength = new QSpinBox(m_pCodeLengthGroup);
    m_pExpectedLength->setRange(1, CODEREADER_MAX_STRING_LENGTH);
    // The polarity box has no entries before this call, so its row can only be chosen afterwards.
    reloadString();
    m_pPolarity->setCurrentIndex(0);

    // The code type above, the counts and the text length with their captions
    // beside them, the check character; the polarity and the optional settings
    // in a second column:
    // the page fits the room the image leaves at 1280x800.
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(9, 4, 9, 4);
    grid->setVerticalSpacing(0);
    grid->setHorizontalSpacing(20);
    auto* column0 = new QGridLayout();
    column0->setContentsMargins(0, 0, 0, 0);
    column0->setHorizontalSpacing(10);
    column0->setVerticalSpacing(3);
    column0->addWidget(m_pTypeLabel, 0, 0, 1, 2, Qt::AlignLeft);
    column0->addWidget(m_pType, 1, 0, 1, 2, Qt::AlignLeft);
    // Rows 0 and 1 hold the type; the three captioned inputs take rows 2 to 4, the check character
    // row 5, and the empty row 6 takes up the spare height.
    int row = 2;
    // The pair types are spelled out because the list needs one element type, while the inputs are
    // combo boxes and a spin box.
    for (const auto& pair : {std::make_pair<QWidget*, QWidget*>(m_pMinimumLabel, m_pMinimum),
                             std::make_pair<QWidget*, QWidget*>(m_pCountLabel, m_pCount),
                             std::make_pair<QWidget*, QWidget*>(m_pLengthLabel, m_pLength)}) {
        column0->addWidget(pair.first, row, 0, Qt::AlignLeft);
        column0->addWidget(pair.second, row++, 1, Qt::AlignLeft);
    }
    column0->addWidget(m_pCheckChar, row++, 0, 1, 2, Qt::AlignLeft);
    column0->setRowStretch(row, 1);
    // Replaces the 150 pixels set above, as these boxes now share their row with a caption.
    for (QComboBox* box : {m_pMinimum, m_pCount})
        box->setMinimumWidth(70);
    m_pLength->setMinimumWidth(90);
    grid->addLayout(column0, 0, 0);
    auto* column1 = new QVBoxLayout();
    column1->setContentsMargins(0, 0, 0, 0);
    column1->setSpacing(3);
    column1->addWidget(m_pPolarityLabel);
    column1->addWidget(m_pPolarity, 0, Qt::AlignLeft);
    for (QGroupBox* group : {m_pCodeLengthGroup, m_pNoReadGroup}) {
        auto* box = new QHBoxLayout(group);
        box->setContentsMargins(9, 4, 9, 4);
        // The cast gives both branches a common type; a line edit and a spin box pointer have none
        // of their own.
        box->addWidget(group == m_pNoReadGroup ? static_cast<QWidget*>(m_pNoRead) : m_pExpectedLength);
        group->setMinimumWidth(120);
        column1->addWidget(group);
    }
    column1->addStretch();
    grid->addLayout(column1, 0, 1);
    // Column 2 is empty and takes the spare width, which keeps the two filled columns together on
    // the left.
    grid->setColumnStretch(2, 1);
    setMinimumWidth(400);

    connectInputs();
    XWUi::fw()->registerLanguageSwitch(this);
}

// Every input to the slot that takes its change over.
void CBarCodeReaderDetectorParamTab::connectInputs()
{
    connect(m_pType, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CBarCodeReaderDetectorParamTab::onBarCodeTypeChanged);
    connect(m_pCheckChar, &QCheckBox::clicked, this, &CBarCodeReaderDetectorParamTab::onCheckCharChanged);
    connect(m_pCount, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CBarCodeReaderDetectorParamTab::onDecoderCountChanged);
    // Fires when the entry is finished, by Enter or loss of focus, so half-typed numbers are not
    // stored; the expected length below is stored with each change of its value.
    connect(m_pLength, &QSpinBox::editingFinished, this, &CBarCodeReaderDetectorParamTab::onDecoderLenthChanged);
    connect(m_pMinimum, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CBarCodeReaderDetectorParamTab::onDecoderMinCountChanged);
    connect(m_pPolarity, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CBarCodeReaderDetectorParamTab::onPolarityChanged);
    connect(m_pExpectedLength, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &CBarCodeReaderDetectorParamTab::onCodeLengthChanged);
    // clicked() comes from the user only, not from setChecked(), so filling the page does not
    // announce a change.
    connect(m_pNoReadGroup, &QGroupBox::clicked, this, &CBarCodeReaderDetectorParamTab::onDataChanged);
    connect(m_pNoRead, &QLineEdit::editingFinished, this, &CBarCodeReaderDetectorParamTab::onDataChanged);
    connect(m_pCodeLengthGroup, &QGroupBox::clicked, this, &CBarCodeReaderDetectorParamTab::onDataChanged);
}

// Pairs with the registration at the end of the constructor, so that no language switch is sent to
// a destroyed page.
CBarCodeReaderDetectorParamTab::~CBarCodeReaderDetectorParamTab() { XWUi::fw()->unregisterLanguageSwitch(this); }

// Shows the given detector. With resultsOnly set, or without a barcode reader, the widgets stay as
// they are and only the detector is remembered.
void CBarCodeReaderDetectorParamTab::updateData(CDetectorInfo* detectorInfo, bool resultsOnly)
{
    const QList<QWidget*> inputs{m_pCheckChar, m_pType,          m_pCount,           m_pMinimum,       m_pLength,
                                 m_pNoReadGroup, m_pNoRead,     m_pPolarity,        m_pCodeLengthGroup, m_pExpectedLength};
    // Without this each setter below would run its slot, which writes to the current reader and
    // reports an edit nobody made.
    for (QWidget* w : inputs)
        w->blockSignals(true);
    // Must be set before the fill, since rebuildMinimumList() and refreshResultBarRange() take the
    // detector from this member.
    m_pDetectorInfo = detectorInfo;
    CDtc_Barcode* b = readerOf(detectorInfo);
    if (!resultsOnly && b) {
        m_pCheckChar->setCheckState(b->m_bCheckChar ? Qt::Checked : Qt::Unchecked);
        m_pType->setCurrentIndex(b->m_lBarcodeType);
        m_pPolarity->setCurrentIndex(b->m_lPolarity);
        // Rows count from 0 and codes from 1: a maximum of 5 is row 4.
        m_pCount->setCurrentIndex(b->m_lMaxNumDecodedString - 1);
        m_pLength->setValue(b->m_lMaxLengthDecodedString);
        // Also selects the minimum, which is why no line here sets m_pMinimum itself.
        rebuildMinimumList();
        m_pNoReadGroup->setChecked(b->m_bDefaultResultStringActive);
        m_pNoRead->setText(XWUi::fromLatin1(b->m_szDefaultResultString));
        m_pCodeLengthGroup->setChecked(b->m_bCheckLength);
        m_pExpectedLength->setValue(b->m_lExpectedLength);
        refreshResultBarRange();
    }
    // Reached on each path through the function, so the inputs cannot stay muted.
    for (QWidget* w : inputs)
        w->blockSignals(false);
}

// Writes all settings of the page, including those whose slots store nothing. The page must have
// been filled by updateData() before, or the widgets' initial values would overwrite the reader's.
void CBarCodeReaderDetectorParamTab::uploadData()
{
    CDtc_Barcode* b = currentReader();
    if (!b)
        return;
    b->m_bCheckChar = m_pCheckChar->isChecked();
    b->m_lBarcodeType = m_pType->currentIndex();
    b->m_lPolarity = m_pPolarity->currentIndex();
    b->m_lMaxNumDecodedString = m_pCount->currentIndex() + 1;
    b->m_lMaxLengthDecodedString = m_pLength->value();
    b->m_lMinNumDecodedString = m_pMinimum->currentIndex() + 1;
    b->m_bDefaultResultStringActive = m_pNoReadGroup->isChecked();
    // The return value is kept as the length that belongs to the stored text, so the two have to
    // be written together.
    b->m_lDefaultResultStringLength =
        XWUi::storeLatin1(m_pNoRead->text(), b->m_szDefaultResultString, CODEREADER_MAX_STRING_LENGTH);
    b->m_bCheckLength = m_pCodeLengthGroup->isChecked();
    b->m_lExpectedLength = m_pExpectedLength->value();
}

// Offers 1 up to the reader's maximum and keeps the minimum within it. If the maximum drops from 5
// to 2 while the minimum is 4, the reader's minimum becomes 2, the list holds 1 and 2, and row 1
// is selected.
void CBarCodeReaderDetectorParamTab::rebuildMinimumList()
{
    CDtc_Barcode* b = readerOf(m_pDetectorInfo);
    if (!b)
        return;
    // clear() moves the row to -1, which onDecoderMinCountChanged() would store as a minimum of 0.
    // The blocker restores the earlier state on leaving, so inside updateData() the box stays
    // blocked.
    const QSignalBlocker block(m_pMinimum);
    if (b->m_lMaxNumDecodedString < b->m_lMinNumDecodedString)
        b->m_lMinNumDecodedString = b->m_lMaxNumDecodedString;
    m_pMinimum->clear();
    for (int i = 1; i <= b->m_lMaxNumDecodedString; ++i)
        m_pMinimum->addItem(QString::number(i));
    m_pMinimum->setCurrentIndex(b->m_lMinNumDecodedString - 1);
}

// The cast yields null for no detector or one of another class, and then nothing happens.
void CBarCodeReaderDetectorParamTab::refreshResultBarRange()
{
    // The instance knows the min / max percentage of its overlay's result bar.
    if (auto* info = qobject_cast<CCodeReaderDetectorInfo*>(m_pDetectorInfo))
        info->updateResultBarRange();
}

// The type and the check character report teachParamChanged(); the other inputs report
// dataChanged().
void CBarCodeReaderDetectorParamTab::onBarCodeTypeChanged(int)
{
    if (CDtc_Barcode* b = currentReader())
        b->m_lBarcodeType = m_pType->currentIndex();
    emit teachParamChanged();
}

void CBarCodeReaderDetectorParamTab::onCheckCharChanged(bool)
{
    if (CDtc_Barcode* b = currentReader()) {
        b->m_bCheckChar = m_pCheckChar->isChecked();
        // Comes after the assignment, so that it runs on a reader that already holds the new
        // setting.
        b->TeachInternal();
    }
    emit teachParamChanged();
}

void CBarCodeReaderDetectorParamTab::onDecoderCountChanged(int row)
{
    // A row of -1 means no selection and would give a maximum of 0.
    if (row < 0)
        return;
    if (auto* info = XWUi::current<CBarCodeReaderDetectorInfo>()) {
        info->reader()->m_lMaxNumDecodedString = m_pCount->currentIndex() + 1;
        // Needs the new maximum in the reader. The rebuild may lower the minimum without a signal,
        // so the result bar range is refreshed here explicitly, after it.
        rebuildMinimumList();
        info->modifyResultInfo(1, true);
        refreshResultBarRange();
    }
    emit dataChanged();
}

void CBarCodeReaderDetectorParamTab::onDecoderLenthChanged()
{
    if (CDtc_Barcode* b = currentReader())
        b->m_lMaxLengthDecodedString = m_pLength->value();
    emit dataChanged();
}

void CBarCodeReaderDetectorParamTab::onDecoderMinCountChanged(int row)
{
    if (CDtc_Barcode* b = currentReader()) {
        // Row 0 stands for one code, so the minimum is at least 1 for a selected row.
        b->m_lMinNumDecodedString = row + 1;
        refreshResultBarRange();
    }
    emit dataChanged();
}

void CBarCodeReaderDetectorParamTab::onPolarityChanged(int row)
{
    if (CDtc_Barcode* b = currentReader())
        b->m_lPolarity = row;
    emit dataChanged();
}

void CBarCodeReaderDetectorParamTab::onCodeLengthChanged()
{
    if (CDtc_Barcode* b = currentReader())
        b->m_lExpectedLength = m_pExpectedLength->value();
    emit dataChanged();
}

// Stores nothing: the no-read text and both group switches stay in the widgets until uploadData()
// fetches them.
void CBarCodeReaderDetectorParamTab::onDataChanged() { emit dataChanged(); }

// The flag has no widget here, and neither updateData() nor uploadData() touches it, so this slot
// alone stores it for the page.
void CBarCodeReaderDetectorParamTab::onThresholdRangeInverted(bool inverted)
{
    if (CDtc_Barcode* b = currentReader())
        b->m_bResultInvert = inverted;
    emit dataChanged();
}

void CBarCodeReaderDetectorParamTab::onThresholdValueChanged() { emit dataChanged(); }

// Sets all texts in the current language; the constructor uses it for the first fill as well.
void CBarCodeReaderDetectorParamTab::reloadString()
{
    XWUi::setItemTexts(m_pType, kBasic, CBarCodeReaderDetectorInfo::typeKeys(), CBarCodeReaderDetectorInfo::kTypeCount);
    XWUi::setItemTexts(m_pPolarity, kBasic, kPolarityKeys, 2);
    // the box keeps the width it had for the last language's entries: as wide
    // as the longest entry of this one
    int widest = 0;
    for (int i = 0; i < m_pPolarity->count(); ++i)
        widest = qMax(widest, m_pPolarity->fontMetrics().horizontalAdvance(m_pPolarity->itemText(i)));
    // Adds 45 pixels to the text for the rest of the box: a widest entry of 120 gives 165, one of
    // 100 stays at the floor of 150.
    m_pPolarity->setMinimumWidth(qMax(150, widest + 45));
    m_pCheckChar->setText(XWUi::tr(kBasic, "m_Check Character"));
    m_pTypeLabel->setText(XWUi::tr(kBasic, "m_BarCode Type"));
    m_pCountLabel->setText(XWUi::tr(kBasic, "m_Decoded String Count"));
    m_pMinimumLabel->setText(XWUi::tr(kBasic, "m_Min. number of codes"));
    m_pLengthLabel->setText(XWUi::tr(kBasic, "m_Decoded String Length"));
    m_pNoReadGroup->setTitle(XWUi::tr(kBasic, "m_No-read string"));
    m_pCodeLengthGroup->setTitle(XWUi::tr(kBasic, "m_Code length"));
    m_pPolarityLabel->setText(XWUi::tr(kBasic, "m_Polarity"));
}
