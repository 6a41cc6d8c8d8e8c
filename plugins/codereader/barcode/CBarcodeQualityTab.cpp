/*
 * Carries the grading settings of a CDtc_Barcode into the widgets of the shared quality tab and
 * the user's changes back. updateData() remembers the detector and fills the widgets with their
 * signals blocked, so that filling them does not count as an edit. The slots write a change into
 * the reader at once and then signal it: switching the grading emits teachParamChanged(), the
 * result type and the threshold parameter emit dataChanged(). members() gives the base class its
 * way to the same reader. One list of keys serves both the tab and gradeNames(), which keeps row
 * numbers and names in step.
 */
#include "CBarcodeQualityTab.h"

#include "BarCodeUiSupport.h"
#include "CodeReaderMemberSupport.h"

#include <CSingleThreshold.h>
#include <Dtc_Barcode.h>

#include <QComboBox>
#include <QGroupBox>

namespace {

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

} // namespace

// Static, so the names are available without a tab; the context string is the one the constructor
// gives the base class.
QStringList CBarcodeQualityTab::gradeNames()
{
    const char* const context = "CBarcodeQualityTab";
    QStringList names;
    for (const char* key : kBarcodeParameters)
        names << XWUi::tr(context, key);
    return names;
}

CBarcodeQualityTab::CBarcodeQualityTab(QWidget* parent)
    : CCodeReaderQualityTab(parent, "CBarcodeQualityTab", {"m_Off", "m_ISO-IEC15416"})
{
    // The base constructor has finished by now, so virtual calls made from this body reach this
    // class's overrides.
    m_parameterKeys = kBarcodeParameters;
    reloadString();
    applyEnabling();
}

void CBarcodeQualityTab::updateData(CDetectorInfo* detectorInfo, bool resultsOnly)
{
    // Stored even when no reader comes out of it: members() and onQualityParameterChanged() then
    // find none either, instead of going on with the previous one.
    m_pDetectorInfo = detectorInfo;
    CDtc_Barcode* b = BarCodeUi::readerOf(detectorInfo);
    if (!b)
        return;
    if (resultsOnly) {
        showGrade();
        return;
    }
    // If the slots ran while the widgets are filled, onQualityParameterChanged() would set the
    // reader's minimum to 0 before it is read below: a stored minimum of 50 would be lost just by
    // showing it.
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
        // The switch is written first, so this teach already runs with the new grading state.
        info->reader()->TeachInternal();
        info->modifyResultInfo(2, true);
    }
    applyEnabling();
    if (row == 0) {
        if (info)
            info->reader()->m_bQualityThresholdActive = false;
        // The field is cleared directly as well, because a group box that is already unchecked
        // emits nothing.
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
    CDtc_Barcode* b = BarCodeUi::readerOf(m_pDetectorInfo);
    if (!b)
        return;
    // The 24 keys give rows 0 to 23, which fit a signed char. The minimum starts again at 0 for
    // the new parameter, in the reader and in the widget.
    b->m_cQualityThresholdParameter = static_cast<signed char>(row);
    b->m_cQualityThresholdMin = 0;
    {
        const QSignalBlocker block(m_pThreshold);
        m_pThreshold->setValue(0);
    }
    emit dataChanged();
}

CCodeReaderQualityTab::Members CBarcodeQualityTab::members() const
{
    Members m;
    if (CDtc_Barcode* b = BarCodeUi::readerOf(m_pDetectorInfo))
        XWUi::fillQualityMembers(m, b, BARCODE_QUALITY_SLOTS);
    return m;
}
