/*
 * Fits the shared quality page to the data-code reader: it swaps the grade list by symbol type and
 * makes one matrix-code row, the mean light, a number from 0 to 100 where the others use 0 to 4.
 * Loading blocks signals and sets list, row, range and value in that order, because each depends
 * on the one before. The slots write straight into the reader and then emit dataChanged.
 */
#include "CDataCodeQualityTab.h"

#include "CDataCodeDetectorInfo.h"
#include "CodeReaderMemberSupport.h"
#include "CodeReaderUi.h"
#include "DataCodeUiSupport.h"

#include <CSingleThreshold.h>
#include <Dtc_Datacode.h>

#include <QComboBox>
#include <QGroupBox>

using DataCodeUi::datacodeOf;

namespace {

// Row = grade slot of the data-code reader, by symbol type.
const QList<const char*> kPdf417Parameters{"m_Overall quality", "m_Start stop pattern", "m_Code word yield",
                                           "m_Unused error correction", "m_Modulation", "m_Decodability",
                                           "m_Defects"};
const QList<const char*> kMatrixParameters{"m_Overall quality", "m_Contrast", "m_Modulation",
                                           "m_Fixed pattern damage", "m_Decode", "m_Axial nonuniformity",
                                           "m_Grid nonuniformity", "m_Unused error correction", "m_Mean light"};
// Row 8 exists in the matrix list alone; the PDF417 list ends at row 6.
constexpr int kMeanLightRow = 8;

int symbolTypeOf(CDtc_Datacode* d)
{
    GenParamValue v{};
    d->GetParameter(30, &v);
    return v.l;
}

} // namespace

QStringList CDataCodeQualityTab::gradeNames(int symbolType)
{
    const char* const context = "CDataCodeQualityTab";
    QStringList names;
    for (const char* key : symbolType == DATACODE_PDF417 ? kPdf417Parameters : kMatrixParameters)
        names << XWUi::tr(context, key);
    return names;
}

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

// Needs the list and its row to be set already. The old number is dropped to 0 in either case,
// since a mean light of 60 has no meaning as a grade; a caller with a stored minimum must set it
// afterwards.
void CDataCodeQualityTab::applyRangeRule()
{
    const bool meanLight = m_symbolType != DATACODE_PDF417 && m_pParameter->currentIndex() == kMeanLightRow;
    m_pThreshold->setRange(0, meanLight ? 100 : 4);
    m_pThreshold->setValue(0);
}

// Passes false to applyEnabling just for the mean light of a Data Matrix or QR Code. The type is
// taken from the reader, or from the last list built when there is no reader.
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

// Signals are blocked, so the reset parameter and minimum are copied into the reader by hand.
// Starting at row 0 avoids keeping a row the new list may lack, such as 8 after a change to
// PDF417. The type itself is not written here.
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
    // The range ends at 100 at most, so the value fits a signed char.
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
    // Row 0 is off: without grading there is nothing to compare, so the threshold goes off too.
    // Choosing a grading again does not switch it back on here.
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
    // Read before the list is rebuilt, which may lose the selection; -1 for no selection becomes
    // row 0 below.
    const int row = m_pParameter->currentIndex();
    CCodeReaderQualityTab::reloadString();
    const QSignalBlocker block(m_pParameter);
    buildList(m_symbolType);
    m_pParameter->setCurrentIndex(row < 0 ? 0 : row);
}

CCodeReaderQualityTab::Members CDataCodeQualityTab::members() const
{
    Members m;
    if (CDtc_Datacode* d = datacodeOf(m_pDetectorInfo))
        XWUi::fillQualityMembers(m, d, DATACODE_QUALITY_SLOTS);
    return m;
}
