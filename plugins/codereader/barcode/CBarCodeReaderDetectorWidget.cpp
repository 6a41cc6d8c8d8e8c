/*
 * Hosts the five tabs of the barcode reader and carries their edits to the detector. An edit makes
 * a tab emit dataChanged or teachParamChanged; the matching slot calls apply, which uploads that
 * one tab and then asks for an execution or a teach. In the other direction updateData fills the
 * tabs for a detector, and onExecutionCompleted refreshes them after a run. uploadData writes
 * every tab at once and teaches again if that alters a setting the search model depends on.
 */
#include "CBarCodeReaderDetectorWidget.h"

#include "BarCodeUiSupport.h"
#include "CBarCodeReaderDetectorParamTab.h"
#include "CBarCodeReaderDetectorParamTab1.h"
#include "CBarCodeReaderDetectorStructureTab.h"
#include "CBarcodeQualityTab.h"
#include "CBarcodeRefStringParamTab.h"
#include "CodeReaderUi.h"

#include <CChannelSelectionTab.h>
#include <CLogger.h>

namespace {
const char* const kLogText = "CBarCodeDetectorWidget::updateData(CDetectorInfo* detectorInfo)";
} // namespace

// Titles, help pages and the list given to addTabs belong together by position: the fourth title
// "m_Bars" goes with the Advanced page and with m_pBarsTab. A new tab needs an entry at the same
// place in all three. The parent argument is not used.
CBarCodeReaderDetectorWidget::CBarCodeReaderDetectorWidget(QWidget*)
    : CCodeReaderTabHost("CBarCodeReaderDetectorWidget",
                         {"m_Basic", "m_Ref. string", "m_Quality", "m_Bars", "m_Structure"},
                         {"ZcDetectorBarcodeBasic.html", "ZcDetectorBarcodeRefString.html",
                          "ZcDetectorBarcodeQuality.html", "ZcDetectorBarcodeAdvanced.html",
                          "ZcDetectorBarcode_Structure.html"})
{
    m_pBasicTab = new CBarCodeReaderDetectorParamTab();
    m_pRefStringTab = new CBarcodeRefStringParamTab();
    m_pQualityTab = new CBarcodeQualityTab();
    m_pBarsTab = new CBarCodeReaderDetectorParamTab1();
    m_pStructureTab = new CBarCodeReaderDetectorStructureTab();
    addTabs({m_pBasicTab, m_pRefStringTab, m_pQualityTab, m_pBarsTab, m_pStructureTab});

    // The signal a tab picks decides the cost of an edit: dataChanged leads to apply with teach
    // false, teachParamChanged to apply with teach true. The reference string tab is connected for
    // dataChanged only, so its edits never ask for a teach.
    connect(m_pBasicTab, &CBarCodeReaderDetectorParamTab::dataChanged, this,
            &CBarCodeReaderDetectorWidget::onBasicDataChanged);
    connect(m_pRefStringTab, &CBarcodeRefStringParamTab::dataChanged, this,
            &CBarCodeReaderDetectorWidget::onRefStringDataChanged);
    connect(m_pQualityTab, &CBarcodeQualityTab::dataChanged, this, &CBarCodeReaderDetectorWidget::onQualityDataChanged);
    connect(m_pBarsTab, &CBarCodeReaderDetectorParamTab1::dataChanged, this,
            &CBarCodeReaderDetectorWidget::onAdvancedDataChanged);
    connect(m_pBasicTab, &CBarCodeReaderDetectorParamTab::teachParamChanged, this,
            &CBarCodeReaderDetectorWidget::onBasicTeachParamChanged);
    connect(m_pQualityTab, &CBarcodeQualityTab::teachParamChanged, this,
            &CBarCodeReaderDetectorWidget::onQualityTeachDataChanged);
    connect(m_pBarsTab, &CBarCodeReaderDetectorParamTab1::teachParamChanged, this,
            &CBarCodeReaderDetectorWidget::onAdvancedTeachParamChanged);
    connect(m_pStructureTab, &CBarCodeReaderDetectorStructureTab::dataChanged, this,
            &CBarCodeReaderDetectorWidget::onStructureDataChanged);
    connect(m_pStructureTab, &CBarCodeReaderDetectorStructureTab::teachParamChanged, this,
            &CBarCodeReaderDetectorWidget::onStructureTeachParamChanged);
}

void CBarCodeReaderDetectorWidget::updateData(CDetectorInfo* info)
{
    CLogger::displayMessage(QString::fromLatin1(kLogText), QStringLiteral("LOG_ENTER"));
    bind(info);
    // false makes the tabs load the settings; true, as after an execution, announces a refresh of
    // results.
    m_pBasicTab->updateData(info, false);
    m_pBarsTab->updateData(info, false);
    m_pRefStringTab->updateData(info, false);
    m_pQualityTab->updateData(info, false);
    m_pStructureTab->updateData(info, false);
    CLogger::displayMessage(QString::fromLatin1(kLogText), QStringLiteral("LOG_EXIT"));
}

// What the reader's search model is made from: a change of any of these needs a teach.
std::vector<double> CBarCodeReaderDetectorWidget::modelSettings(const CDtc_Barcode& b)
{
    // The vectors are compared element by element with exact equality, so the order is free but
    // has to be the same for both calls. A setting left out here could change in uploadData
    // without a new model being made. Flags and whole numbers become doubles just to fit the one
    // vector.
    return {b.m_dElementSizeMin,
            b.m_dElementSizeMax,
            b.m_dElementHeightMin,
            b.m_dOrientation,
            b.m_dOrientationTol,
            b.m_dMeasThresh,
            b.m_dMeasThreshAbs,
            double(b.m_lNumScanlines),
            double(b.m_lMinIdenticalScanlines),
            double(b.m_lStartStopTolerance),
            double(b.m_lSlanted),
            double(b.m_lQuietZone),
            b.m_dMaxDiffOrient,
            double(b.m_bCheckChar),
            double(b.m_bCompositeCode),
            double(b.m_lBarcodeType),
            double(b.m_bQualityParam)};
}

void CBarCodeReaderDetectorWidget::uploadData()
{
    if (!m_pDetectorInfo)
        return;
    CDtc_Barcode* b = BarCodeUi::readerOf(m_pDetectorInfo);
    // Taken before any tab writes, since the tabs overwrite the reader in place. Example: a stored
    // slanted value without an item leaves the combo on, say, row 0; the upload writes 0, the
    // vectors differ and the model is made again. On the next upload both hold 0 and no teach
    // follows. Without a reader the vector stays empty and the comparison is skipped.
    const std::vector<double> before = b ? modelSettings(*b) : std::vector<double>();
    if (channelTab())
        channelTab()->uploadData();
    m_pBasicTab->uploadData();
    m_pBarsTab->uploadData();
    m_pRefStringTab->uploadData();
    m_pQualityTab->uploadData();
    m_pStructureTab->uploadData();
    // A run uploads the tabs before it reads. A value the tabs cannot show (from an
    // imported map) comes back as they show it; the model is made again, so that the
    // run reads with what the saved job will hold.
    if (b && modelSettings(*b) != before)
        if (auto* info = qobject_cast<CCodeReaderDetectorInfo*>(m_pDetectorInfo))
            info->teachWithCurrentImage();
}

template <typename Tab>
void CBarCodeReaderDetectorWidget::apply(Tab* tab, bool teach)
{
    if (!m_pDetectorInfo)
        return;
    // The upload has to come first, or the execution or teach would still work with the old
    // values. Only the edited tab is written. No comparison of model settings is made here,
    // because the caller already says whether a teach is needed.
    tab->uploadData();
    applyChange(teach);
}

void CBarCodeReaderDetectorWidget::onExecutionCompleted()
{
    if (!m_pDetectorInfo)
        return;
    if (channelTab())
        channelTab()->updateData(m_pDetectorInfo, true);
    // The tabs take true in their own way: the bars tab copies nothing, while the structure tab
    // reads its settings back. Both block their signals meanwhile; otherwise a refresh could
    // request a teach, whose execution would end here again.
    m_pBasicTab->updateData(m_pDetectorInfo, true);
    m_pBarsTab->updateData(m_pDetectorInfo, true);
    m_pRefStringTab->updateData(m_pDetectorInfo, true);
    m_pQualityTab->updateData(m_pDetectorInfo, true);
    m_pStructureTab->updateData(m_pDetectorInfo, true);
}

// apply is a template because the tabs share no base class with an uploadData; these slots, in the
// same source file as its definition, are what instantiates it for each tab type.
void CBarCodeReaderDetectorWidget::onBasicDataChanged() { apply(m_pBasicTab, false); }
void CBarCodeReaderDetectorWidget::onAdvancedDataChanged() { apply(m_pBarsTab, false); }
void CBarCodeReaderDetectorWidget::onRefStringDataChanged() { apply(m_pRefStringTab, false); }
void CBarCodeReaderDetectorWidget::onQualityDataChanged() { apply(m_pQualityTab, false); }
void CBarCodeReaderDetectorWidget::onStructureDataChanged() { apply(m_pStructureTab, false); }
void CBarCodeReaderDetectorWidget::onBasicTeachParamChanged() { apply(m_pBasicTab, true); }
void CBarCodeReaderDetectorWidget::onQualityTeachDataChanged() { apply(m_pQualityTab, true); }
void CBarCodeReaderDetectorWidget::onAdvancedTeachParamChanged() { apply(m_pBarsTab, true); }
void CBarCodeReaderDetectorWidget::onStructureTeachParamChanged() { apply(m_pStructureTab, true); }
