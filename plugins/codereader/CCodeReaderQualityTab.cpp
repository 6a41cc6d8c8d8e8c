#include "CCodeReaderQualityTab.h"

#include "CBarCodeReaderDetectorInfo.h"
#include "CDataCodeDetectorInfo.h"
#include "CodeReaderUi.h"

#include <CSingleThreshold.h>
#include <Dtc_Barcode.h>
#include <Dtc_Datacode.h>

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

const char* const kResultTypeKeys[] = {"m_Numeric", "m_Letter"};
// Row = grade slot of the barcode reader.
const QList<const char*> kBarcodeParameters{"m_Overall",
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
// Row = grade slot of the data-code reader, by symbol type.
const QList<const char*> kPdf417Parameters{"m_Overall quality", "m_Start stop pattern", "m_Code word yield",
                                           "m_Unused error correction", "m_Modulation", "m_Decodability",
                                           "m_Defects"};
const QList<const char*> kMatrixParameters{"m_Overall quality", "m_Contrast", "m_Modulation",
                                           "m_Fixed pattern damage", "m_Decode", "m_Axial nonuniformity",
                                           "m_Grid nonuniformity", "m_Unused error correction", "m_Mean light"};
constexpr int kMeanLightRow = 8;

CDtc_Barcode* barcodeOf(CDetectorInfo* info)
{
    return info ? dynamic_cast<CDtc_Barcode*>(info->detector()) : nullptr;
}

CDtc_Datacode* datacodeOf(CDetectorInfo* info)
{
    return info ? dynamic_cast<CDtc_Datacode*>(info->detector()) : nullptr;
}

int symbolTypeOf(CDtc_Datacode* d)
{
    GenParamValue v{};
    d->GetParameter(30, &v);
    return v.l;
}

// Grades 0..4 read F, D, C, B, A.
QWidget* makeLetterRow(QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* box = new QHBoxLayout(row);
    box->setSpacing(0);
    box->setContentsMargins(0, 0, 3, 0);
    const char* const letters[] = {"F", "D", "C", "B", "A"};
    for (int i = 0; i < 5; ++i) {
        if (i)
            box->addStretch(1);
        box->addWidget(new QLabel(QString::fromLatin1(letters[i]), row));
    }
    return row;
}

} // namespace

// ======================================================================== shared

CCodeReaderQualityTab::CCodeReaderQualityTab(QWidget* parent, const char* context, QList<const char*> qualityTypeKeys)
    : QWidget(parent), m_context(context), m_qualityTypeKeys(std::move(qualityTypeKeys))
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
    m_pThreshold->setRange(0, 4);
    m_pThreshold->setValue(0);

    auto* types = new QVBoxLayout();
    types->addWidget(m_pQualityTypeLabel);
    types->addWidget(m_pQualityType);
    types->addSpacing(10);
    types->addWidget(m_pResultTypeLabel);
    types->addWidget(m_pResultType);
    types->addStretch();
    m_pGroupGrid = new QGridLayout(m_pThresholdGroup);
    auto* thresholdColumn = new QVBoxLayout();
    thresholdColumn->addWidget(m_pThreshold);
    thresholdColumn->addWidget(m_pLetters);
    // The parameter above its threshold: side by side they would not fit the
    // page area beside the help pane.
    m_pGroupGrid->addWidget(m_pParameter, 0, 0, Qt::AlignLeft);
    m_pGroupGrid->addLayout(thresholdColumn, 1, 0);
    auto* grid = new QGridLayout(this);
    grid->setRowMinimumHeight(0, 10);
    grid->addLayout(types, 1, 1);
    // The threshold group under the norm and result type: beside them it would
    // not fit the page area beside the help pane.
    grid->setRowMinimumHeight(2, 10);
    grid->addWidget(m_pThresholdGroup, 3, 1);
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(4, 2);

    connect(m_pQualityType, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CCodeReaderQualityTab::onQualityTypeChanged);
    connect(m_pResultType, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CCodeReaderQualityTab::onQualityResultTypeChanged);
    connect(m_pParameter, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CCodeReaderQualityTab::onQualityParameterChanged);
    connect(m_pThreshold, &CThresholdBase::dataChanged, this, &CCodeReaderQualityTab::onThresholdChanged);
    connect(m_pThresholdGroup, &QGroupBox::clicked, this, &CCodeReaderQualityTab::onThresholdStateChanged);
    XWUi::fw()->registerLanguageSwitch(this);
}

CCodeReaderQualityTab::~CCodeReaderQualityTab() { XWUi::fw()->unregisterLanguageSwitch(this); }

void CCodeReaderQualityTab::applyEnabling(bool lettersAllowed)
{
    m_pThresholdGroup->setEnabled(m_pQualityType->currentIndex() != 0);
    const bool letters = m_pResultType->currentIndex() == 1 && lettersAllowed;
    m_pLetters->setVisible(letters);
    m_pGroupGrid->setAlignment(m_pParameter, letters ? Qt::AlignBottom : Qt::AlignVCenter);
}

void CCodeReaderQualityTab::setParameterKeys(const QList<const char*>& keys)
{
    const QSignalBlocker block(m_pParameter);
    const int row = m_pParameter->currentIndex();
    m_parameterKeys = keys;
    m_pParameter->clear();
    for (const char* key : keys)
        m_pParameter->addItem(XWUi::tr(m_context, key));
    m_pParameter->setCurrentIndex(row >= 0 && row < keys.size() ? row : 0);
}

void CCodeReaderQualityTab::onThresholdChanged()
{
    const Members m = members();
    if (!m.thresholdMin)
        return;
    *m.thresholdMin = static_cast<signed char>(m_pThreshold->value());
    emit dataChanged();
}

void CCodeReaderQualityTab::onThresholdStateChanged(bool on)
{
    const Members m = members();
    if (!m.thresholdActive)
        return;
    *m.thresholdActive = on;
    emit dataChanged();
}

void CCodeReaderQualityTab::showGrade()
{
    const Members m = members();
    const bool graded = m.firstGrades && m.decodedCount > 0 && m.parameter >= 0 && m.parameter < m.gradeSlots;
    const QSignalBlocker block(m_pThreshold);
    m_pThreshold->setResult(graded ? m.firstGrades[m.parameter] : 0);
}

namespace {
template <typename Reader>
void fillMembers(CCodeReaderQualityTab::Members& m, Reader* r, int gradeSlots)
{
    m.thresholdMin = &r->m_cQualityThresholdMin;
    m.thresholdActive = &r->m_bQualityThresholdActive;
    m.decodedCount = r->m_bMoreDecoded ? r->m_lMaxNumDecodedString : r->m_lNumDecoded;
    m.parameter = r->m_cQualityThresholdParameter;
    m.firstGrades = r->m_cQuality[0];
    m.gradeSlots = gradeSlots;
}
} // namespace

CCodeReaderQualityTab::Members CBarcodeQualityTab::members() const
{
    Members m;
    if (CDtc_Barcode* b = barcodeOf(m_pDetectorInfo))
        fillMembers(m, b, BARCODE_QUALITY_SLOTS);
    return m;
}

CCodeReaderQualityTab::Members CDataCodeQualityTab::members() const
{
    Members m;
    if (CDtc_Datacode* d = datacodeOf(m_pDetectorInfo))
        fillMembers(m, d, DATACODE_QUALITY_SLOTS);
    return m;
}

void CCodeReaderQualityTab::reloadString()
{
    m_pQualityTypeLabel->setText(XWUi::tr(m_context, "m_Quality Type"));
    m_pResultTypeLabel->setText(XWUi::tr(m_context, "m_Quality result type"));
    m_pThresholdGroup->setTitle(XWUi::tr(m_context, "m_Threshold"));
    XWUi::setItemTexts(m_pQualityType, m_context, m_qualityTypeKeys.toVector().constData(), m_qualityTypeKeys.size());
    XWUi::setItemTexts(m_pResultType, m_context, kResultTypeKeys, 2);
    XWUi::setItemTexts(m_pParameter, m_context, m_parameterKeys.toVector().constData(), m_parameterKeys.size());
}

// ======================================================================= barcode

CBarcodeQualityTab::CBarcodeQualityTab(QWidget* parent)
    : CCodeReaderQualityTab(parent, "CBarcodeQualityTab", {"m_Off", "m_ISO-IEC15416"})
{
    m_parameterKeys = kBarcodeParameters;
    reloadString();
    applyEnabling();
}

void CBarcodeQualityTab::updateData(CDetectorInfo* detectorInfo, bool resultsOnly)
{
    m_pDetectorInfo = detectorInfo;
    CDtc_Barcode* b = barcodeOf(detectorInfo);
    if (!b)
        return;
    if (resultsOnly) {
        showGrade();
        return;
    }
    const QList<QWidget*> inputs{m_pQualityType, m_pResultType, m_pThresholdGroup, m_pThreshold, m_pParameter};
    for (QWidget* w : inputs)
        w->blockSignals(true);
    m_pQualityType->setCurrentIndex(b->m_bQualityParam ? 1 : 0);
    m_pResultType->setCurrentIndex(b->m_lQualityType);
    m_pThresholdGroup->setChecked(b->m_bQualityThresholdActive);
    m_pParameter->setCurrentIndex(b->m_cQualityThresholdParameter);
    applyEnabling();
    m_pThreshold->setValue(b->m_cQualityThresholdMin);
    for (QWidget* w : inputs)
        w->blockSignals(false);
}

void CBarcodeQualityTab::onQualityTypeChanged(int row)
{
    auto* info = XWUi::current<CBarCodeReaderDetectorInfo>();
    if (info) {
        info->reader()->m_bQualityParam = row != 0;
        info->reader()->TeachInternal();
        info->modifyResultInfo(2, true);
    }
    applyEnabling();
    if (row == 0) {
        if (info)
            info->reader()->m_bQualityThresholdActive = false;
        m_pThresholdGroup->setChecked(false);
    }
    emit teachParamChanged();
}

void CBarcodeQualityTab::onQualityResultTypeChanged(int row)
{
    if (auto* info = XWUi::current<CBarCodeReaderDetectorInfo>())
        info->reader()->m_lQualityType = row;
    applyEnabling();
    emit dataChanged();
}

void CBarcodeQualityTab::onQualityParameterChanged(int row)
{
    CDtc_Barcode* b = barcodeOf(m_pDetectorInfo);
    if (!b)
        return;
    b->m_cQualityThresholdParameter = static_cast<signed char>(row);
    b->m_cQualityThresholdMin = 0;
    {
        const QSignalBlocker block(m_pThreshold);
        m_pThreshold->setValue(0);
    }
    emit dataChanged();
}

// ===================================================================== data code

CDataCodeQualityTab::CDataCodeQualityTab(QWidget* parent)
    : CCodeReaderQualityTab(parent, "CDataCodeQualityTab", {"m_Off", "m_ISO-IEC15414", "m_AIM DPM 1 2006"})
{
    buildList(0);
    reloadString();
    applyEnabling();
}

void CDataCodeQualityTab::buildList(int symbolType)
{
    m_symbolType = symbolType;
    setParameterKeys(symbolType == DATACODE_PDF417 ? kPdf417Parameters : kMatrixParameters);
}

void CDataCodeQualityTab::applyRangeRule()
{
    const bool meanLight = m_symbolType != DATACODE_PDF417 && m_pParameter->currentIndex() == kMeanLightRow;
    m_pThreshold->setRange(0, meanLight ? 100 : 4);
    m_pThreshold->setValue(0);
}

void CDataCodeQualityTab::applyDataCodeEnabling()
{
    CDtc_Datacode* d = datacodeOf(m_pDetectorInfo);
    const int type = d ? symbolTypeOf(d) : m_symbolType;
    const bool meanLightOfMatrix =
        m_pParameter->currentIndex() == kMeanLightRow && (type == DATACODE_DATA_MATRIX || type == DATACODE_QR);
    applyEnabling(!meanLightOfMatrix);
}

void CDataCodeQualityTab::updateData(CDetectorInfo* detectorInfo, bool resultsOnly)
{
    m_pDetectorInfo = detectorInfo;
    CDtc_Datacode* d = datacodeOf(detectorInfo);
    if (!d)
        return;
    if (resultsOnly) {
        showGrade();
        return;
    }
    const QList<QWidget*> inputs{m_pQualityType, m_pResultType, m_pThresholdGroup, m_pThreshold, m_pParameter};
    for (QWidget* w : inputs)
        w->blockSignals(true);
    buildList(symbolTypeOf(d));
    GenParamValue type{};
    d->GetParameter(32, &type);
    m_pQualityType->setCurrentIndex(type.l);
    m_pResultType->setCurrentIndex(d->m_lQualityResultType);
    m_pThresholdGroup->setChecked(d->m_bQualityThresholdActive);
    m_pParameter->setCurrentIndex(d->m_cQualityThresholdParameter);
    applyDataCodeEnabling();
    applyRangeRule();
    m_pThreshold->setValue(d->m_cQualityThresholdMin);
    for (QWidget* w : inputs)
        w->blockSignals(false);
}

void CDataCodeQualityTab::updateSymbolType(int symbolType)
{
    CDtc_Datacode* d = datacodeOf(m_pDetectorInfo);
    if (!d)
        return;
    const QList<QWidget*> inputs{m_pQualityType, m_pResultType, m_pThresholdGroup, m_pThreshold, m_pParameter};
    for (QWidget* w : inputs)
        w->blockSignals(true);
    buildList(symbolType);
    m_pParameter->setCurrentIndex(0);
    d->m_cQualityThresholdParameter = static_cast<signed char>(m_pParameter->currentIndex());
    applyRangeRule();
    d->m_cQualityThresholdMin = static_cast<signed char>(m_pThreshold->value());
    for (QWidget* w : inputs)
        w->blockSignals(false);
}

void CDataCodeQualityTab::onQualityTypeChanged(int row)
{
    auto* info = qobject_cast<CDataCodeDetectorInfo*>(m_pDetectorInfo);
    CDtc_Datacode* d = datacodeOf(m_pDetectorInfo);
    if (!info || !d)
        return;
    GenParamValue v{};
    v.l = row;
    d->SetParameter(32, &v);
    info->modifyResultInfo(2, true);
    applyDataCodeEnabling();
    if (row == 0) {
        d->m_bQualityThresholdActive = false;
        m_pThresholdGroup->setChecked(false);
    }
    emit dataChanged();
}

void CDataCodeQualityTab::onQualityResultTypeChanged(int row)
{
    CDtc_Datacode* d = datacodeOf(m_pDetectorInfo);
    if (!d)
        return;
    d->m_lQualityResultType = row;
    applyDataCodeEnabling();
    emit dataChanged();
}

void CDataCodeQualityTab::onQualityParameterChanged(int)
{
    CDtc_Datacode* d = datacodeOf(m_pDetectorInfo);
    if (!d)
        return;
    d->m_cQualityThresholdParameter = static_cast<signed char>(m_pParameter->currentIndex());
    {
        const QSignalBlocker block(m_pThreshold);
        applyRangeRule();
        d->m_cQualityThresholdMin = static_cast<signed char>(m_pThreshold->value());
    }
    applyDataCodeEnabling();
    emit dataChanged();
}

void CDataCodeQualityTab::reloadString()
{
    const int row = m_pParameter->currentIndex();
    CCodeReaderQualityTab::reloadString();
    const QSignalBlocker block(m_pParameter);
    buildList(m_symbolType);
    m_pParameter->setCurrentIndex(row < 0 ? 0 : row);
}
