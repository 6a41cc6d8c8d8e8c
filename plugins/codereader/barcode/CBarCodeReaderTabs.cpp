/*
 * Lets the user edit a barcode reader's settings on three Qt pages: decoding, bar geometry and
 * scan structure. updateData copies the given detector's members into the widgets; in the other
 * direction an edit runs a slot that emits a signal, and uploadData copies the widgets back into
 * the current reader. Several slots of the first page also store their own member before they
 * emit. Each constructor creates its widgets, has reloadString supply the texts, and only then
 * connects signals and registers for language switches. Combo rows stand for stored values, some
 * offset by one, so the row order is part of the data.
 */
#include "CBarCodeReaderTabs.h"

#include "CBarCodeReaderDetectorInfo.h"
#include "CodeReaderUi.h"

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


namespace {

// Contexts passed to XWUi::tr and XWUi::setItemTexts, one per tab. The translation keys are looked
// up together with these, so they have to stay in step with the translations.
const char* const kBasic = "CBarCodeReaderDetectorParamTab";
const char* const kBars = "CBarCodeReaderDetectorParamTab1";
const char* const kStructure = "CBarCodeReaderDetectorStructureTab";

// Row = the reader's barcode type value.
const char* const kTypeKeys[] = {
    "m_2/5 Industrial", "m_2/5 Interleaved", "m_Codabar", "m_Code 39", "m_Code 93", "m_Code 128",
    "m_EAN 8", "m_EAN 8 Add-On 2", "m_EAN 8 Add-On 5", "m_EAN 13", "m_EAN 13 Add-On 2", "m_EAN 13 Add-On 5",
    "m_UPC A", "m_UPC A Add-On 2", "m_UPC A Add-On 5", "m_UPC E", "m_UPC E Add-On 2", "m_UPC E Add-On 5",
    "m_PharmaCode", "m_RSS 14", "m_RSS 14 Truncated", "m_RSS 14 Stacked", "m_RSS 14 Stacked Omnidir",
    "m_RSS Limited", "m_RSS Expanded", "m_RSS Expanded Stacked", "m_Code 32"};
// Row = m_lPolarity, so 0 is dark on light and 1 is light on dark.
const char* const kPolarityKeys[] = {"m_Dark on Light", "m_Light on Dark"};

// Structure combos: row = value, the value also as item datum.
const char* const kStartStopKeys[] = {"m_High", "m_Low"};
// "Auto" sits in the middle: 0 is false, 1 is automatic and 2 is true. Treating the value as a
// plain boolean would mix up the last two.
const char* const kSlantedKeys[] = {"m_False", "m_Auto", "m_True"};
// The numeric entries start at row 3, so the text and the stored value differ: value 3 shows "1"
// and value 12 shows "10". The 13 texts should match the number of rows that GetQuietZoneCount()
// gives the combo.
const char* const kQuietZoneKeys[] = {"m_False", "m_True", "m_Tolerant", "1", "2", "3", "4",
                                      "5",       "6",      "7",          "8", "9", "10"};

const char* const kPx = "m_ px";
// The u8 prefix fixes the degree sign as UTF-8 whatever the compiler's execution character set is.
// Under C++20 such a literal has type char8_t and no longer converts to const char*.
const char* const kDegree = u8"m_\u00b0";

// Gives null both for a null instance and for an instance whose detector is of another type, so
// callers need just one check. updateData uses this to read from the instance it was handed.
CDtc_Barcode* readerOf(CDetectorInfo* info)
{
    return info ? dynamic_cast<CDtc_Barcode*>(info->detector()) : nullptr;
}

// The write side's counterpart of readerOf: it ignores what a tab last displayed and takes the
// instance that is current now. Null means there is nothing to write to.
CDtc_Barcode* currentReader()
{
    auto* info = XWUi::current<CBarCodeReaderDetectorInfo>();
    return info ? info->reader() : nullptr;
}

// Works for the integer and the float widget alike, as long as T has this four-argument
// constructor and disableColor(). The parent owns the result, so no caller deletes it.
template <typename T>
T* threshold(QWidget* parent)
{
    auto* w = new T(parent, false, false, 0);
    w->disableColor(true);
    return w;
}

} // namespace

// ======================================================================= basic

CBarCodeReaderDetectorParamTab::CBarCodeReaderDetectorParamTab(QWidget* parent) : QWidget(parent)
{
    m_pCheckChar = new QCheckBox(this);
    m_pTypeLabel = new QLabel(this);
    m_pType = new QComboBox(this);
    m_pType->setFixedWidth(150);
    // The rows are added without text or datum, since the row number alone is the type value.
    // reloadString fills in the texts, so a language switch can rename entries without rebuilding
    // the list.
    for (int i = 0; i < int(std::size(kTypeKeys)); ++i)
        m_pType->addItem(QString(), QVariant());
    m_pCountLabel = new QLabel(this);
    m_pCount = new QComboBox(this);
    m_pCount->setFixedWidth(150);
    m_pMinimumLabel = new QLabel(this);
    m_pMinimum = new QComboBox(this);
    m_pMinimum->setFixedWidth(150);
    // Both lists start at 1, so row 0 means one string; every read and write of these combos
    // shifts by one. The minimum list is only provisional here, as rebuildMinimumList later cuts
    // it to the chosen maximum.
    for (int i = 1; i <= 5; ++i) {
        m_pCount->addItem(QString::number(i));
        m_pMinimum->addItem(QString::number(i));
    }
    m_pLengthLabel = new QLabel(this);
    m_pLength = new QSpinBox(this);
    m_pLength->setRange(1, CODEREADER_MAX_STRING_LENGTH);
    m_pLength->setValue(CODEREADER_MAX_STRING_LENGTH);
    m_pLength->setFixedWidth(130);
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
    // Needs all labels, groups and combo rows to exist already, because it sets the text of each
    // of them.
    reloadString();
    m_pPolarity->setCurrentIndex(0);

    auto* grid = new QGridLayout(this);
    grid->setVerticalSpacing(0);
    grid->setHorizontalSpacing(40);
    grid->setRowMinimumHeight(0, 25);
    grid->setRowMinimumHeight(1, 25);
    int row = 0;
    // Eight widgets fill rows 0 to 7 of the left column, each label directly above its input. The
    // right column spans the same 8 rows, so a further pair here means raising that span too.
    for (QWidget* w : std::initializer_list<QWidget*>{m_pTypeLabel, m_pType, m_pMinimumLabel, m_pMinimum,
                                                      m_pCountLabel, m_pCount, m_pPolarityLabel, m_pPolarity})
        grid->addWidget(w, row++, 0, Qt::AlignLeft);
    auto* column1 = new QVBoxLayout();
    column1->setContentsMargins(0, 5, 0, 0);
    column1->setSpacing(7);
    column1->addWidget(m_pLengthLabel);
    column1->addWidget(m_pLength);
    for (QGroupBox* group : {m_pCodeLengthGroup, m_pNoReadGroup}) {
        auto* box = new QHBoxLayout(group);
        box->addWidget(group == m_pNoReadGroup ? static_cast<QWidget*>(m_pNoRead) : m_pExpectedLength);
        group->setMinimumWidth(120);
        column1->addWidget(group);
    }
    // The check character under the length settings: a third column would not
    // fit the page area beside the help pane.
    column1->addWidget(m_pCheckChar);
    column1->addStretch();
    grid->addLayout(column1, 0, 1, 8, 1);
    grid->setColumnStretch(2, 1);
    setMinimumWidth(400);

    // Connected only after the combos are filled: adding the first item to an empty QComboBox
    // moves its index from -1 to 0 and would already run the slot.
    connect(m_pType, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CBarCodeReaderDetectorParamTab::onBarCodeTypeChanged);
    // clicked fires for user actions but not for setChecked or setCheckState, so loading a value
    // cannot trigger this slot.
    connect(m_pCheckChar, &QCheckBox::clicked, this, &CBarCodeReaderDetectorParamTab::onCheckCharChanged);
    connect(m_pCount, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CBarCodeReaderDetectorParamTab::onDecoderCountChanged);
    // editingFinished waits for Enter or loss of focus, so typing "120" causes one request and not
    // one for each digit.
    connect(m_pLength, &QSpinBox::editingFinished, this, &CBarCodeReaderDetectorParamTab::onDecoderLenthChanged);
    connect(m_pMinimum, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CBarCodeReaderDetectorParamTab::onDecoderMinCountChanged);
    connect(m_pPolarity, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CBarCodeReaderDetectorParamTab::onPolarityChanged);
    connect(m_pExpectedLength, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &CBarCodeReaderDetectorParamTab::onCodeLengthChanged);
    connect(m_pNoReadGroup, &QGroupBox::clicked, this, &CBarCodeReaderDetectorParamTab::onDataChanged);
    connect(m_pNoRead, &QLineEdit::editingFinished, this, &CBarCodeReaderDetectorParamTab::onDataChanged);
    connect(m_pCodeLengthGroup, &QGroupBox::clicked, this, &CBarCodeReaderDetectorParamTab::onDataChanged);

    // Comes last because a language switch calls reloadString, which touches nearly all of the
    // widgets. The destructor takes the registration back.
    XWUi::fw()->registerLanguageSwitch(this);
}

CBarCodeReaderDetectorParamTab::~CBarCodeReaderDetectorParamTab() { XWUi::fw()->unregisterLanguageSwitch(this); }

// With resultsOnly set, the inputs keep what they show and only the remembered instance changes.
// Loading can also alter the detector, because rebuildMinimumList lowers a minimum that exceeds
// the maximum.
void CBarCodeReaderDetectorParamTab::updateData(CDetectorInfo* detectorInfo, bool resultsOnly)
{
    const QList<QWidget*> inputs{m_pCheckChar, m_pType,          m_pCount,           m_pMinimum,       m_pLength,
                                 m_pNoReadGroup, m_pNoRead,     m_pPolarity,        m_pCodeLengthGroup, m_pExpectedLength};
    // setCurrentIndex and setValue emit change signals just as a user edit does. Unblocked,
    // loading would write half-loaded settings back through the slots and request executions.
    for (QWidget* w : inputs)
        w->blockSignals(true);
    // Must be set before rebuildMinimumList and refreshResultBarRange run below, as both work on
    // this member and not on the parameter.
    m_pDetectorInfo = detectorInfo;
    CDtc_Barcode* b = readerOf(detectorInfo);
    if (!resultsOnly && b) {
        m_pCheckChar->setCheckState(b->m_bCheckChar ? Qt::Checked : Qt::Unchecked);
        m_pType->setCurrentIndex(b->m_lBarcodeType);
        m_pPolarity->setCurrentIndex(b->m_lPolarity);
        m_pCount->setCurrentIndex(b->m_lMaxNumDecodedString - 1);
        m_pLength->setValue(b->m_lMaxLengthDecodedString);
        // Replaces the minimum list to suit the maximum and selects the stored minimum, which is
        // why m_pMinimum gets no setCurrentIndex of its own here.
        rebuildMinimumList();
        m_pNoReadGroup->setChecked(b->m_bDefaultResultStringActive);
        m_pNoRead->setText(QString::fromLocal8Bit(b->m_szDefaultResultString));
        m_pCodeLengthGroup->setChecked(b->m_bCheckLength);
        // QSpinBox clamps to its range, so a stored 0 appears as 1, and the next upload stores
        // that 1.
        m_pExpectedLength->setValue(b->m_lExpectedLength);
        refreshResultBarRange();
    }
    for (QWidget* w : inputs)
        w->blockSignals(false);
}

// Overwrites all the settings of this page at once, including those the individual slots have
// already stored. Without a current barcode reader it does nothing.
void CBarCodeReaderDetectorParamTab::uploadData()
{
    CDtc_Barcode* b = currentReader();
    if (!b)
        return;
    b->m_bCheckChar = m_pCheckChar->isChecked();
    b->m_lBarcodeType = m_pType->currentIndex();
    b->m_lPolarity = m_pPolarity->currentIndex();
    // Row to count: row 2 stores 3. The minimum below uses the same shift, and its list ends at
    // the maximum, which keeps the minimum from exceeding it.
    b->m_lMaxNumDecodedString = m_pCount->currentIndex() + 1;
    b->m_lMaxLengthDecodedString = m_pLength->value();
    b->m_lMinNumDecodedString = m_pMinimum->currentIndex() + 1;
    b->m_bDefaultResultStringActive = m_pNoReadGroup->isChecked();
    // Uses the local 8-bit encoding that updateData reads back, and keeps the returned length, so
    // text and length change together. The group's check mark is stored separately, so switching
    // it off does not drop the text.
    b->m_lDefaultResultStringLength =
        XWUi::storeLocal8Bit(m_pNoRead->text(), b->m_szDefaultResultString, CODEREADER_MAX_STRING_LENGTH);
    b->m_bCheckLength = m_pCodeLengthGroup->isChecked();
    b->m_lExpectedLength = m_pExpectedLength->value();
}

// Makes the minimum list run from 1 to the reader's maximum. With maximum 2 and minimum 4, the
// minimum is lowered to 2, the list becomes 1 and 2, and row 1 is selected. It reads the instance
// last passed to updateData.
void CBarCodeReaderDetectorParamTab::rebuildMinimumList()
{
    CDtc_Barcode* b = readerOf(m_pDetectorInfo);
    if (!b)
        return;
    // clear() would otherwise report row -1 and onDecoderMinCountChanged would store 0; the first
    // addItem would then store 1, and the reader's minimum would be lost before it is selected.
    // The blocker restores the previous state, so signals that updateData has blocked stay
    // blocked.
    const QSignalBlocker block(m_pMinimum);
    // Has to precede the refill, or the selection below could ask for a row that the shorter list
    // does not have.
    if (b->m_lMaxNumDecodedString < b->m_lMinNumDecodedString)
        b->m_lMinNumDecodedString = b->m_lMaxNumDecodedString;
    m_pMinimum->clear();
    for (int i = 1; i <= b->m_lMaxNumDecodedString; ++i)
        m_pMinimum->addItem(QString::number(i));
    m_pMinimum->setCurrentIndex(b->m_lMinNumDecodedString - 1);
}

void CBarCodeReaderDetectorParamTab::refreshResultBarRange()
{
    // The instance knows the min / max percentage of its overlay's result bar.
    if (auto* info = qobject_cast<CCodeReaderDetectorInfo*>(m_pDetectorInfo))
        info->updateResultBarRange();
}

// A different type needs a new teach, so this emits teachParamChanged and not dataChanged. The
// signal goes out even when there is no current reader to store into.
void CBarCodeReaderDetectorParamTab::onBarCodeTypeChanged(int)
{
    // The cast gives null for a null instance or another kind of instance, and the range is then
    // left alone.
    if (CDtc_Barcode* b = currentReader())
        b->m_lBarcodeType = m_pType->currentIndex();
    emit teachParamChanged();
}

void CBarCodeReaderDetectorParamTab::onCheckCharChanged(bool)
{
    if (CDtc_Barcode* b = currentReader()) {
        // Stored before TeachInternal, so that the call already finds the new setting in the
        // reader.
        b->m_bCheckChar = m_pCheckChar->isChecked();
        b->TeachInternal();
    }
    emit teachParamChanged();
}

// The order matters: the new maximum is stored first, then the minimum list is rebuilt from it,
// and only then is the result bar's range refreshed, since the rebuild may have lowered the
// minimum.
void CBarCodeReaderDetectorParamTab::onDecoderCountChanged(int row)
{
    // A combo reports -1 when nothing is selected, which would store a maximum of 0 strings.
    if (row < 0)
        return;
    if (auto* info = XWUi::current<CBarCodeReaderDetectorInfo>()) {
        info->reader()->m_lMaxNumDecodedString = m_pCount->currentIndex() + 1;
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

// Row 2 stores a minimum of 3. Rows come from real selections, because the rebuild of the list
// runs with signals blocked. The result bar's range is refreshed after the store so that it sees
// the new minimum.
void CBarCodeReaderDetectorParamTab::onDecoderMinCountChanged(int row)
{
    if (CDtc_Barcode* b = currentReader()) {
        b->m_lMinNumDecodedString = row + 1;
        refreshResultBarRange();
    }
    emit dataChanged();
}

// Asks for a new execution without a teach, unlike the barcode type.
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

// Serves the no-read string and the two group check marks. It stores nothing itself, so their
// values reach the reader only through uploadData.
void CBarCodeReaderDetectorParamTab::onDataChanged() { emit dataChanged(); }

void CBarCodeReaderDetectorParamTab::onThresholdRangeInverted(bool inverted)
{
    // uploadData does not cover m_bResultInvert, so this slot has to store it directly.
    if (CDtc_Barcode* b = currentReader())
        b->m_bResultInvert = inverted;
    emit dataChanged();
}

void CBarCodeReaderDetectorParamTab::onThresholdValueChanged() { emit dataChanged(); }

// Changes texts only, so rows, selections and values survive a language switch. It runs once from
// the constructor too, before any signal is connected.
void CBarCodeReaderDetectorParamTab::reloadString()
{
    XWUi::setItemTexts(m_pType, kBasic, kTypeKeys, int(std::size(kTypeKeys)));
    XWUi::setItemTexts(m_pPolarity, kBasic, kPolarityKeys, 2);
    m_pCheckChar->setText(XWUi::tr(kBasic, "m_Check Character"));
    m_pTypeLabel->setText(XWUi::tr(kBasic, "m_BarCode Type"));
    m_pCountLabel->setText(XWUi::tr(kBasic, "m_Decoded String Count"));
    m_pMinimumLabel->setText(XWUi::tr(kBasic, "m_Min. number of codes"));
    m_pLengthLabel->setText(XWUi::tr(kBasic, "m_Decoded String Length"));
    m_pNoReadGroup->setTitle(XWUi::tr(kBasic, "m_No-read string"));
    m_pCodeLengthGroup->setTitle(XWUi::tr(kBasic, "m_Code length"));
    m_pPolarityLabel->setText(XWUi::tr(kBasic, "m_Polarity"));
}

// ======================================================================== bars

CBarCodeReaderDetectorParamTab1::CBarCodeReaderDetectorParamTab1(QWidget* parent) : QWidget(parent)
{
    m_pSizeMin = threshold<CSingleThresholdF>(this);
    m_pSizeMin->setRange(1.5f, 10.0f);
    m_pSizeMin->setSingleStep(0.1f);
    m_pSizeMin->setValue(2.0f);
    m_pSizeMax = threshold<CSingleThresholdF>(this);
    m_pSizeMax->setRange(4.0f, 60.0f);
    m_pSizeMax->setSingleStep(1.0f);
    m_pSizeMax->setValue(8.0f);
    m_pHeightMin = threshold<CSingleThresholdF>(this);
    m_pHeightMin->setRange(8.0f, 64.0f);
    m_pHeightMin->setSingleStep(1.0f);
    // -1 is the mark for "default height" and lies outside the 8 to 64 range, so no height the
    // user enters can be mistaken for it. It goes with the ticked check box and the disabled input
    // below.
    m_pHeightMin->setValue(-1.0f);
    m_pHeightMin->setEnabled(false);
    m_pDefaultHeight = new QCheckBox(this);
    m_pDefaultHeight->setChecked(true);
    m_pOrientation = threshold<CSingleThresholdF>(this);
    m_pOrientation->setRange(-90.0f, 90.0f);
    m_pOrientation->setSingleStep(1.0f);
    m_pOrientation->setValue(0.0f);
    m_pOrientationTol = threshold<CSingleThresholdF>(this);
    m_pOrientationTol->setRange(0.0f, 90.0f);
    m_pOrientationTol->setSingleStep(1.0f);
    m_pOrientationTol->setValue(90.0f);
    m_pMaxDiffOrient = threshold<CSingleThresholdF>(this);
    m_pMaxDiffOrient->setRange(2.0f, 20.0f);
    m_pMaxDiffOrient->setSingleStep(1.0f);
    m_pMaxDiffOrient->setValue(10.0f);
    reloadString();

    auto* grid = new QGridLayout();
    grid->setHorizontalSpacing(15);
    grid->addWidget(m_pSizeMin, 0, 0, Qt::AlignLeft);
    grid->addWidget(m_pSizeMax, 0, 1, Qt::AlignLeft);
    grid->addWidget(m_pHeightMin, 1, 0, Qt::AlignLeft);
    grid->addWidget(m_pDefaultHeight, 1, 1, Qt::AlignLeft | Qt::AlignBottom);
    grid->addWidget(m_pOrientation, 2, 0, Qt::AlignLeft);
    grid->addWidget(m_pOrientationTol, 2, 1, Qt::AlignLeft);
    grid->addWidget(m_pMaxDiffOrient, 3, 0, Qt::AlignLeft);
    // The stretch takes up the spare width, so the two columns stay together at the left as the
    // page widens.
    auto* box = new QHBoxLayout(this);
    box->addLayout(grid);
    box->addStretch();

    // The six inputs share one slot because none needs a special step; uploadData reads them all
    // anyway.
    for (CSingleThresholdF* w : {m_pSizeMin, m_pSizeMax, m_pHeightMin, m_pOrientation, m_pOrientationTol, m_pMaxDiffOrient})
        connect(w, &CThresholdBase::dataChanged, this, &CBarCodeReaderDetectorParamTab1::onDataChanged);
    connect(m_pDefaultHeight, &QCheckBox::clicked, this, &CBarCodeReaderDetectorParamTab1::onDefaultMinHeight);
    XWUi::fw()->registerLanguageSwitch(this);
}

CBarCodeReaderDetectorParamTab1::~CBarCodeReaderDetectorParamTab1() { XWUi::fw()->unregisterLanguageSwitch(this); }

// Fills the page unless resultsOnly is set. The members are doubles narrowed to float for the
// widgets, so a value keeps only about seven significant digits on its way through the page.
void CBarCodeReaderDetectorParamTab1::updateData(CDetectorInfo* detectorInfo, bool resultsOnly)
{
    const QList<QWidget*> inputs{m_pSizeMin,     m_pSizeMax,        m_pHeightMin,    m_pDefaultHeight,
                                 m_pOrientation, m_pOrientationTol, m_pMaxDiffOrient};
    for (QWidget* w : inputs)
        w->blockSignals(true);
    CDtc_Barcode* b = readerOf(detectorInfo);
    if (!resultsOnly && b) {
        m_pSizeMin->setValue(float(b->m_dElementSizeMin));
        m_pSizeMax->setValue(float(b->m_dElementSizeMax));
        m_pHeightMin->setValue(float(b->m_dElementHeightMin));
        m_pOrientation->setValue(float(b->m_dOrientation));
        m_pOrientationTol->setValue(float(b->m_dOrientationTol));
        m_pMaxDiffOrient->setValue(float(b->m_dMaxDiffOrient));
        // The exact comparison holds because -1.0 has an exact binary form and uploadData writes
        // that very constant. The check box and the input's enabled state both follow from it, so
        // they cannot contradict each other after a load.
        const bool byDefault = b->m_dElementHeightMin == -1.0;
        m_pDefaultHeight->setCheckState(byDefault ? Qt::Checked : Qt::Unchecked);
        m_pHeightMin->setEnabled(!byDefault);
    }
    for (QWidget* w : inputs)
        w->blockSignals(false);
}

void CBarCodeReaderDetectorParamTab1::uploadData()
{
    CDtc_Barcode* b = currentReader();
    if (!b)
        return;
    b->m_dElementSizeMin = m_pSizeMin->value();
    b->m_dElementSizeMax = m_pSizeMax->value();
    // The check box decides, not the input: ticked stores -1.0 whatever number is showing, and
    // unticked with 12 entered stores 12.0.
    b->m_dElementHeightMin = m_pDefaultHeight->isChecked() ? -1.0 : double(m_pHeightMin->value());
    b->m_dOrientation = m_pOrientation->value();
    b->m_dOrientationTol = m_pOrientationTol->value();
    b->m_dMaxDiffOrient = m_pMaxDiffOrient->value();
}

// Each change to the bar geometry asks for a teach, but only while a detector is current;
// otherwise the edit stays in the widgets.
void CBarCodeReaderDetectorParamTab1::onDataChanged()
{
    if (XWUi::currentDetector())
        emit teachParamChanged();
}

void CBarCodeReaderDetectorParamTab1::onDefaultMinHeight(bool on)
{
    // Set before the request goes out, so the page is already consistent when receivers of the
    // signal run.
    m_pHeightMin->setEnabled(!on);
    onDataChanged();
}

void CBarCodeReaderDetectorParamTab1::reloadString()
{
    m_pSizeMin->setLabel(XWUi::tr(kBars, "m_Minimum Size"), true);
    m_pSizeMax->setLabel(XWUi::tr(kBars, "m_Maximum Size"), true);
    m_pHeightMin->setLabel(XWUi::tr(kBars, "m_Minimum Height"), true);
    m_pOrientation->setLabel(XWUi::tr(kBars, "m_Orientation"), true);
    m_pOrientationTol->setLabel(XWUi::tr(kBars, "m_Orientation Tolerance"), true);
    m_pMaxDiffOrient->setLabel(XWUi::tr(kBars, "m_MaxDiff. Orientation"), true);
    m_pDefaultHeight->setText(XWUi::tr(kBars, "m_Default min. Height"));
    for (CSingleThresholdF* w : {m_pSizeMin, m_pSizeMax, m_pHeightMin})
        w->setSuffix(XWUi::tr(kBars, kPx));
    // Angles take the degree suffix and lengths the pixel suffix. Both are looked up as
    // translation keys like the labels.
    for (CSingleThresholdF* w : {m_pOrientation, m_pOrientationTol, m_pMaxDiffOrient})
        w->setSuffix(XWUi::tr(kBars, kDegree));
}

// =================================================================== structure

CBarCodeReaderDetectorStructureTab::CBarCodeReaderDetectorStructureTab(QWidget* parent) : QWidget(parent)
{
    m_pMeasThresh = threshold<CSingleThresholdF>(this);
    m_pMeasThresh->setRange(0.01f, 0.5f);
    m_pMeasThresh->setSingleStep(0.01f);
    m_pMeasThresh->setValue(0.05f);
    m_pMeasThreshAbs = threshold<CSingleThresholdF>(this);
    m_pMeasThreshAbs->setRange(0.0f, 20.0f);
    m_pMeasThreshAbs->setValue(5.0f);
    m_pScanlines = threshold<CSingleThreshold>(this);
    m_pScanlines->setRange(0, 100);
    m_pScanlines->setValue(0);
    m_pIdentical = threshold<CSingleThreshold>(this);
    m_pIdentical->setRange(1, 20);
    m_pIdentical->setValue(1);
    m_pStartStopLabel = new QLabel(this);
    m_pStartStop = new QComboBox(this);
    m_pSlantedLabel = new QLabel(this);
    m_pSlanted = new QComboBox(this);
    m_pQuietZoneLabel = new QLabel(this);
    m_pQuietZone = new QComboBox(this);
    // Same order as the combos in the loop below, since k pairs them by position. Changing one
    // list without the other would give a combo the wrong number of rows.
    const int counts[] = {CBarCodeReaderDetectorInfo::GetStartStopToleranceCount(),
                          CBarCodeReaderDetectorInfo::GetSlantedCount(),
                          CBarCodeReaderDetectorInfo::GetQuietZoneCount()};
    int k = 0;
    for (QComboBox* box : {m_pStartStop, m_pSlanted, m_pQuietZone}) {
        box->setMinimumWidth(130);
        // The value is stored as the item's datum and also equals its row. updateData relies on
        // the first and uploadData on the second.
        for (int value = 0; value < counts[k]; ++value)
            box->addItem(QString(), value);
        ++k;
    }
    // The rows must exist by now, since this call only gives them their texts.
    reloadString();

    auto* grid = new QGridLayout(this);
    grid->setVerticalSpacing(5);
    grid->setHorizontalSpacing(40);
    grid->addWidget(m_pMeasThresh, 0, 0);
    grid->addWidget(m_pMeasThreshAbs, 1, 0);
    grid->addWidget(m_pScanlines, 2, 0);
    grid->addWidget(m_pIdentical, 3, 0);
    auto* column1 = new QVBoxLayout();
    for (QWidget* w : std::initializer_list<QWidget*>{m_pStartStopLabel, m_pStartStop, m_pSlantedLabel, m_pSlanted,
                                                      m_pQuietZoneLabel, m_pQuietZone})
        column1->addWidget(w);
    grid->addLayout(column1, 0, 1, 3, 1);
    grid->setColumnStretch(2, 1);

    // The integer and float widgets are connected through their common base class, which declares
    // dataChanged.
    for (CThresholdBase* w : std::initializer_list<CThresholdBase*>{m_pMeasThresh, m_pMeasThreshAbs, m_pScanlines, m_pIdentical})
        connect(w, &CThresholdBase::dataChanged, this, &CBarCodeReaderDetectorStructureTab::onDataChanged);
    for (QComboBox* box : {m_pStartStop, m_pSlanted, m_pQuietZone})
        connect(box, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                &CBarCodeReaderDetectorStructureTab::onDataChanged);
    XWUi::fw()->registerLanguageSwitch(this);
}

CBarCodeReaderDetectorStructureTab::~CBarCodeReaderDetectorStructureTab()
{
    XWUi::fw()->unregisterLanguageSwitch(this);
}

// Refreshes the inputs on each call, whatever the second argument says. With no barcode reader in
// the instance they keep their values.
void CBarCodeReaderDetectorStructureTab::updateData(CDetectorInfo* detectorInfo, bool)
{
    const QList<QWidget*> inputs{m_pMeasThresh, m_pMeasThreshAbs, m_pScanlines, m_pIdentical,
                                 m_pStartStop,  m_pSlanted,       m_pQuietZone};
    for (QWidget* w : inputs)
        w->blockSignals(true);
    m_pDetectorInfo = detectorInfo;
    if (CDtc_Barcode* b = readerOf(detectorInfo)) {
        m_pMeasThresh->setValue(float(b->m_dMeasThresh));
        m_pMeasThreshAbs->setValue(float(b->m_dMeasThreshAbs));
        m_pScanlines->setValue(b->m_lNumScanlines);
        m_pIdentical->setValue(b->m_lMinIdenticalScanlines);
        const std::pair<QComboBox*, int> combos[] = {
            {m_pStartStop, b->m_lStartStopTolerance}, {m_pSlanted, b->m_lSlanted}, {m_pQuietZone, b->m_lQuietZone}};
        for (const auto& c : combos) {
            // Looks the value up by its datum. An unknown value gives -1 and the combo keeps its
            // previous selection, where setCurrentIndex(-1) would have left it blank.
            const int row = c.first->findData(c.second, Qt::UserRole, Qt::MatchExactly);
            if (row >= 0)
                c.first->setCurrentIndex(row);
        }
    }
    for (QWidget* w : inputs)
        w->blockSignals(false);
}

void CBarCodeReaderDetectorStructureTab::uploadData()
{
    CDtc_Barcode* b = currentReader();
    if (!b)
        return;
    b->m_dMeasThresh = m_pMeasThresh->value();
    b->m_dMeasThreshAbs = m_pMeasThreshAbs->value();
    b->m_lNumScanlines = m_pScanlines->value();
    b->m_lMinIdenticalScanlines = m_pIdentical->value();
    // The row is stored directly as the value. This matches the lookup in updateData only while
    // rows are added in the order 0, 1, 2 and so on, so sorting or inserting entries would change
    // what is stored.
    b->m_lStartStopTolerance = m_pStartStop->currentIndex();
    b->m_lSlanted = m_pSlanted->currentIndex();
    b->m_lQuietZone = m_pQuietZone->currentIndex();
}

// Thresholds, scan line counts and combos all end here, and each asks for a teach. Nothing is
// stored at this point; the reader changes when uploadData runs.
void CBarCodeReaderDetectorStructureTab::onDataChanged()
{
    if (XWUi::currentDetector())
        emit teachParamChanged();
}

void CBarCodeReaderDetectorStructureTab::reloadString()
{
    m_pMeasThresh->setLabel(XWUi::tr(kStructure, "m_MeasThres"), true);
    m_pMeasThreshAbs->setLabel(XWUi::tr(kStructure, "m_MeasThresAbs"), true);
    m_pScanlines->setLabel(XWUi::tr(kStructure, "m_NumScanlines"), true);
    m_pIdentical->setLabel(XWUi::tr(kStructure, "m_MinIdenticalScanlines"), true);
    m_pStartStopLabel->setText(XWUi::tr(kStructure, "m_StartStopTolerance"));
    m_pSlantedLabel->setText(XWUi::tr(kStructure, "m_Slanted"));
    m_pQuietZoneLabel->setText(XWUi::tr(kStructure, "m_QuietZone"));
    // Each key table belongs to the combo whose value it names, with the table index as the row. A
    // new option needs both a key and a matching count from CBarCodeReaderDetectorInfo.
    XWUi::setItemTexts(m_pStartStop, kStructure, kStartStopKeys, int(std::size(kStartStopKeys)));
    XWUi::setItemTexts(m_pSlanted, kStructure, kSlantedKeys, int(std::size(kSlantedKeys)));
    XWUi::setItemTexts(m_pQuietZone, kStructure, kQuietZoneKeys, int(std::size(kQuietZoneKeys)));
}
