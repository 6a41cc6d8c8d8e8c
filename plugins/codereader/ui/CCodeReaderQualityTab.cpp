/*
 * Lets the user choose whether barcode grades are computed, how they are shown, and which grade
 * must reach a minimum. The slots write a change straight into the reader and then emit
 * dataChanged(), or teachParamChanged() when the reader has to be taught again; the tab host
 * answers by executing. updateData() goes the other way and loads the controls from the reader,
 * with signals blocked so that loading does not count as an edit. The combo box rows are stored as
 * values, so the order of the key tables must not change.
 */
#include "CCodeReaderQualityTab.h"

#include "CBarCodeReaderDetectorInfo.h"
#include "CodeReaderUi.h"

#include <CSingleThreshold.h>
#include <Dtc_Barcode.h>

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>


namespace {

const char* const kContext = "CBarcodeQualityTab";
// Row 0 must stay the off entry: applyEnabling() and onQualityTypeChanged() test for it.
const char* const kQualityTypeKeys[] = {"m_Off", "m_ISO-IEC15416"};
// The row is stored as the reader's quality type, and row 1 is what makes the letters visible.
const char* const kResultTypeKeys[] = {"m_Numeric", "m_Letter"};
// Row = grade slot of the reader.
const char* const kParameterKeys[] = {"m_Overall",
                                      "m_Overall linear",
                                      "m_Overall composite",
                                      "m_Decode",
                                      "m_Symbol contrast",
                                      "m_Minimal reflectance",
                                      "m_Minimal edge contrast",
                                      "m_Modulation",
                                      "m_Defects",
                                      "m_Decodability",
                                      "m_Additional requirements",
                                      "m_Composite decode",
                                      "m_Composite rap overall",
                                      "m_Composite rap contrast",
                                      "m_Composite rap minimal reflectance",
                                      "m_Composite rap minimal edge contrast",
                                      "m_Composite rap modulation",
                                      "m_Composite rap defects",
                                      "m_Composite rap decodability",
                                      "m_Composite codeword yield",
                                      "m_Composite unused error correction",
                                      "m_Composite modulation",
                                      "m_Composite decodability",
                                      "m_Composite defects"};
// The selected row is stored as the slot index, so a missing or extra text would make the list and
// the reader's grades disagree.
static_assert(std::size(kParameterKeys) == BARCODE_QUALITY_SLOTS, "one row per grade slot");

// Gives null both for a null info and for a detector of another kind, so callers need a single
// check.
CDtc_Barcode* readerOf(CDetectorInfo* info)
{
    return info ? dynamic_cast<CDtc_Barcode*>(info->detector()) : nullptr;
}

// Grades 0..4 read F, D, C, B, A.
QWidget* makeLetterRow(QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* box = new QHBoxLayout(row);
    box->setSpacing(0);
    box->setContentsMargins(0, 0, 3, 0);
    const char* const letters[] = {"F", "D", "C", "B", "A"};
    // A stretch goes before each letter but the first, which puts F at the left end, A at the
    // right and the others evenly between.
    for (int i = 0; i < 5; ++i) {
        if (i)
            box->addStretch(1);
        box->addWidget(new QLabel(QString::fromLatin1(letters[i]), row));
    }
    return row;
}

} // namespace

CBarcodeQualityTab::CBarcodeQualityTab(QWidget* parent) : QWidget(parent)
{
    m_pQualityTypeLabel = new QLabel(this);
    m_pQualityType = new QComboBox(this);
    m_pResultTypeLabel = new QLabel(this);
    m_pResultType = new QComboBox(this);
    m_pThresholdGroup = new QGroupBox(this);
    m_pThresholdGroup->setCheckable(true);
    m_pThreshold = new CSingleThreshold(this, false, false, 0);
    m_pThreshold->setLabel(QString(), true);
    m_pThreshold->setSpinBoxWidth(60);
    m_pParameter = new QComboBox(this);
    m_pLetters = makeLetterRow(this);
    reloadString();
    // The five steps match the letters below the control: 0 stands under F and 4 under A.
    m_pThreshold->setRange(0, 4);
    m_pThreshold->setValue(0);

    auto* types = new QVBoxLayout();
    types->addWidget(m_pQualityTypeLabel);
    types->addWidget(m_pQualityType);
    types->addSpacing(10);
    types->addWidget(m_pResultTypeLabel);
    types->addWidget(m_pResultType);
    types->addStretch();
    // Kept as a member because applyEnabling() changes the alignment of the parameter list in it.
    m_pGroupGrid = new QGridLayout(m_pThresholdGroup);
    auto* thresholdColumn = new QVBoxLayout();
    thresholdColumn->addWidget(m_pThreshold);
    thresholdColumn->addWidget(m_pLetters);
    m_pGroupGrid->addLayout(thresholdColumn, 0, 0);
    m_pGroupGrid->addWidget(m_pParameter, 0, 1);
    auto* grid = new QGridLayout(this);
    grid->setRowMinimumHeight(0, 10);
    grid->addLayout(types, 1, 1);
    grid->setColumnStretch(2, 1);
    grid->addWidget(m_pThresholdGroup, 1, 3);
    grid->setColumnStretch(4, 8);
    grid->setRowStretch(2, 2);
    applyEnabling();

    // The connections come after the controls have their texts and start values, so setting up the
    // tab does not run the slots.
    connect(m_pQualityType, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CBarcodeQualityTab::onQualityTypeChanged);
    connect(m_pResultType, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CBarcodeQualityTab::onQualityResultTypeChanged);
    connect(m_pParameter, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CBarcodeQualityTab::onQualityParameterChanged);
    connect(m_pThreshold, &CThresholdBase::dataChanged, this, &CBarcodeQualityTab::onThresholdChanged);
    // clicked comes only from the user, unlike toggled, which setChecked() would send as well.
    // Code can therefore set the box without running onThresholdStateChanged().
    connect(m_pThresholdGroup, &QGroupBox::clicked, this, &CBarcodeQualityTab::onThresholdStateChanged);
    XWUi::fw()->registerLanguageSwitch(this);
}

CBarcodeQualityTab::~CBarcodeQualityTab() { XWUi::fw()->unregisterLanguageSwitch(this); }

// Brings the controls in line with the two type lists: no threshold while quality is off, and
// letters only for the letter result. It only reads the lists, so it must run after they are set.
void CBarcodeQualityTab::applyEnabling()
{
    m_pThresholdGroup->setEnabled(m_pQualityType->currentIndex() != 0);
    const bool letters = m_pResultType->currentIndex() == 1;
    m_pLetters->setVisible(letters);
    m_pGroupGrid->setAlignment(m_pParameter, letters ? Qt::AlignBottom : Qt::AlignVCenter);
}

// Stores the instance even if it is no barcode reader; the slots that use it then return early.
// With resultsOnly, just the measured grade is updated and the user's settings are left alone.
void CBarcodeQualityTab::updateData(CDetectorInfo* detectorInfo, bool resultsOnly)
{
    m_pDetectorInfo = detectorInfo;
    CDtc_Barcode* b = readerOf(detectorInfo);
    if (!b)
        return;
    if (resultsOnly) {
        // The same count rule as in the result table; here it only tells whether there is a first
        // string.
        const int count = b->m_bMoreDecoded ? b->m_lMaxNumDecodedString : b->m_lNumDecoded;
        int grade = 0;
        const int slot = b->m_cQualityThresholdParameter;
        // The grade shown belongs to the first decoded string. If nothing was decoded or the
        // stored slot is out of range, 0 is shown.
        if (count > 0 && slot >= 0 && slot < BARCODE_QUALITY_SLOTS)
            grade = b->m_cQuality[0][slot];
        const QSignalBlocker block(m_pThreshold);
        m_pThreshold->setResult(grade);
        return;
    }
    // All inputs are silenced while loading. Otherwise selecting the parameter would run
    // onQualityParameterChanged(), which resets the reader's minimum to 0 before it is read below.
    const QList<QWidget*> inputs{m_pQualityType, m_pResultType, m_pThresholdGroup, m_pThreshold, m_pParameter};
    for (QWidget* w : inputs)
        w->blockSignals(true);
    m_pQualityType->setCurrentIndex(b->m_bQualityParam ? 1 : 0);
    m_pResultType->setCurrentIndex(b->m_lQualityType);
    m_pThresholdGroup->setChecked(b->m_bQualityThresholdActive);
    m_pParameter->setCurrentIndex(b->m_cQualityThresholdParameter);
    // Has to be called here, as the blocked signals keep the slots from doing it.
    applyEnabling();
    m_pThreshold->setValue(b->m_cQualityThresholdMin);
    for (QWidget* w : inputs)
        w->blockSignals(false);
}

// Switches grading on or off in the current instance and asks the host to teach. Without a current
// instance the controls are still adjusted and the signal still goes out.
void CBarcodeQualityTab::onQualityTypeChanged(int row)
{
    auto* info = XWUi::current<CBarCodeReaderDetectorInfo>();
    if (info) {
        // The flag must be set before TeachInternal(), so that the teaching already sees the new
        // choice.
        info->reader()->m_bQualityParam = row != 0;
        info->reader()->TeachInternal();
        info->modifyResultInfo(2, true);
    }
    applyEnabling();
    // Switching grading off also drops the threshold, as there are no grades to hold against it.
    // The reader's flag is cleared directly because setChecked() below does not emit clicked.
    if (row == 0) {
        if (info)
            info->reader()->m_bQualityThresholdActive = false;
        m_pThresholdGroup->setChecked(false);
    }
    emit teachParamChanged();
}

// Changes only how grades are expressed, so it asks for a new execution without teaching.
void CBarcodeQualityTab::onQualityResultTypeChanged(int row)
{
    if (auto* info = XWUi::current<CBarCodeReaderDetectorInfo>())
        info->reader()->m_lQualityType = row;
    applyEnabling();
    emit dataChanged();
}

// A minimum applies to one grade only, so choosing another resets it: with slot 4 and minimum 3,
// picking row 7 stores slot 7 and minimum 0.
void CBarcodeQualityTab::onQualityParameterChanged(int row)
{
    CDtc_Barcode* b = readerOf(m_pDetectorInfo);
    if (!b)
        return;
    b->m_cQualityThresholdParameter = static_cast<signed char>(row);
    b->m_cQualityThresholdMin = 0;
    {
        // Blocked so that the reset does not come back through onThresholdChanged() and emit
        // dataChanged() a second time.
        const QSignalBlocker block(m_pThreshold);
        m_pThreshold->setValue(0);
    }
    emit dataChanged();
}

void CBarcodeQualityTab::onThresholdChanged()
{
    CDtc_Barcode* b = readerOf(m_pDetectorInfo);
    if (!b)
        return;
    // The control's range of 0 to 4 fits the narrow type, so the cast loses nothing.
    b->m_cQualityThresholdMin = static_cast<signed char>(m_pThreshold->value());
    emit dataChanged();
}

// Runs on the user's click on the group's check box and leaves the stored minimum untouched, so it
// applies again when the threshold is switched back on.
void CBarcodeQualityTab::onThresholdStateChanged(bool on)
{
    CDtc_Barcode* b = readerOf(m_pDetectorInfo);
    if (!b)
        return;
    b->m_bQualityThresholdActive = on;
    emit dataChanged();
}

// Used by the constructor for the first texts and again on a language switch. Texts are display
// only; the reader stores row numbers, which do not depend on the language.
void CBarcodeQualityTab::reloadString()
{
    m_pQualityTypeLabel->setText(XWUi::tr(kContext, "m_Quality Type"));
    m_pResultTypeLabel->setText(XWUi::tr(kContext, "m_Quality result type"));
    m_pThresholdGroup->setTitle(XWUi::tr(kContext, "m_Threshold"));
    XWUi::setItemTexts(m_pQualityType, kContext, kQualityTypeKeys, 2);
    XWUi::setItemTexts(m_pResultType, kContext, kResultTypeKeys, 2);
    XWUi::setItemTexts(m_pParameter, kContext, kParameterKeys, BARCODE_QUALITY_SLOTS);
}
