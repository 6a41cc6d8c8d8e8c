/*
 * Hosts the seven tabs that edit one data-code detector and keeps them in step with the bound
 * detector info. A tab's edit arrives as a signal, upon which the seven tabs are reloaded from the
 * info and applyChange(false) is called; resets and finished runs follow similar paths.
 * updateData() binds the info, and the slots that reload or upload the tabs do nothing while
 * m_pDetectorInfo is null. A new symbol type bypasses the info and goes straight to the tabs that
 * depend on it.
 */
#include "CDataCodeDetectorWidget.h"

#include "CDataCodeAdvanceTab1.h"
#include "CDataCodeAdvanceTab2.h"
#include "CDataCodeAdvanceTab3.h"
#include "CDataCodeAdvanceTab4.h"
#include "CDataCodeGeneralTab.h"
#include "CDataCodeQualityTab.h"
#include "CDataCodeRefStringTab.h"

#include <CChannelSelectionTab.h>

// The names, the help pages and the widgets given to addTabs() run in the same order, so a new tab
// needs an entry at the same position in all three.
CDataCodeDetectorWidget::CDataCodeDetectorWidget(QWidget*)
    : CCodeReaderTabHost("CDataCodeDetectorWidget",
                         {"m_General", "m_Reference String", "m_Quality", "m_Advanced", "m_Symbols", "m_Modules",
                          "m_Miscellaneous"},
                         {"ZcDetectorDatacode.html", "ZcDetectorDatacodeRefString.html",
                          "ZcDetectorDatacodeQuality.html", "ZcDetectorDatacodeAdv1.html",
                          "ZcDetectorDatacodeAdv2.html", "ZcDetectorDatacodeAdv3.html", "ZcDetectorDatacodeAdv4.html"})
{
    m_pGeneralTab = new CDataCodeGeneralTab();
    m_pRefStringTab = new CDataCodeRefStringTab();
    m_pQualityTab = new CDataCodeQualityTab();
    m_pAdvanceTab1 = new CDataCodeAdvanceTab1();
    m_pAdvanceTab2 = new CDataCodeAdvanceTab2();
    m_pAdvanceTab3 = new CDataCodeAdvanceTab3();
    m_pAdvanceTab4 = new CDataCodeAdvanceTab4();
    addTabs({m_pGeneralTab, m_pRefStringTab, m_pQualityTab, m_pAdvanceTab1, m_pAdvanceTab2, m_pAdvanceTab3,
             m_pAdvanceTab4});

    connect(m_pGeneralTab, &CDataCodeGeneralTab::dataChanged, this, &CDataCodeDetectorWidget::onBasicDataChanged);
    connect(m_pRefStringTab, &CDataCodeRefStringTab::dataChanged, this, &CDataCodeDetectorWidget::onRefStringataChanged);
    connect(m_pQualityTab, &CDataCodeQualityTab::dataChanged, this, &CDataCodeDetectorWidget::onDataChanged);
    // The four advanced tabs are connected through their common base class, so one added to
    // advanceTabs() is covered here and in the loops below.
    for (CDataCodeAdvanceTab* tab : advanceTabs())
        connect(tab, &CDataCodeAdvanceTab::dataChanged, this, &CDataCodeDetectorWidget::onDataChanged);
    connect(m_pGeneralTab, &CDataCodeGeneralTab::resetParamCalled, this, &CDataCodeDetectorWidget::onResetData);
    connect(m_pGeneralTab, &CDataCodeGeneralTab::teachCalled, this, &CDataCodeDetectorWidget::onResetData);
    connect(m_pGeneralTab, &CDataCodeGeneralTab::symbolTypeChanged, this, &CDataCodeDetectorWidget::onsymbolTypeChanged);
}

QList<CDataCodeAdvanceTab*> CDataCodeDetectorWidget::advanceTabs() const
{
    return {m_pAdvanceTab1, m_pAdvanceTab2, m_pAdvanceTab3, m_pAdvanceTab4};
}

// n counts from 1: advanceTab(1) reads index 0 and gives m_pAdvanceTab1, while 0 or 5 falls
// outside the list and gives nullptr, which the caller has to check.
CDataCodeAdvanceTab* CDataCodeDetectorWidget::advanceTab(int n) const { return advanceTabs().value(n - 1, nullptr); }

void CDataCodeDetectorWidget::updateData(CDetectorInfo* info)
{
    bind(info);
    m_pGeneralTab->updateData(info, false);
    m_pRefStringTab->updateData(info, false);
    m_pQualityTab->updateData(info, false);
    for (CDataCodeAdvanceTab* tab : advanceTabs())
        tab->updateData(info, false);
}

void CDataCodeDetectorWidget::uploadData()
{
    if (!m_pDetectorInfo)
        return;
    // channelTab() can be null, so it is tested before each use.
    if (channelTab())
        channelTab()->uploadData();
    m_pGeneralTab->uploadData();
    m_pRefStringTab->uploadData();
    m_pQualityTab->uploadData();
    for (CDataCodeAdvanceTab* tab : advanceTabs())
        tab->uploadData();
}

void CDataCodeDetectorWidget::onExecutionCompleted()
{
    if (!m_pDetectorInfo)
        return;
    // Passing true marks this refresh as following a run; the refreshes after edits and resets
    // pass false.
    if (channelTab())
        channelTab()->updateData(m_pDetectorInfo, true);
    m_pGeneralTab->updateData(m_pDetectorInfo, true);
    m_pRefStringTab->updateData(m_pDetectorInfo, true);
    m_pQualityTab->updateData(m_pDetectorInfo, true);
    for (CDataCodeAdvanceTab* tab : advanceTabs())
        tab->updateData(m_pDetectorInfo, true);
}

void CDataCodeDetectorWidget::onDataChanged()
{
    if (!m_pDetectorInfo)
        return;
    // The reload comes before applyChange(), and uploadData() is not called ahead of it.
    updateData(m_pDetectorInfo);
    applyChange(false);
}

void CDataCodeDetectorWidget::onBasicDataChanged() { onDataChanged(); }
void CDataCodeDetectorWidget::onRefStringataChanged() { onDataChanged(); }

void CDataCodeDetectorWidget::onResetData()
{
    if (!m_pDetectorInfo)
        return;
    // Here applyChange() comes first, so the tabs load what the info holds afterwards. The general
    // tab is refreshed through updateResetData() instead of updateData().
    applyChange(false);
    m_pGeneralTab->updateResetData(m_pDetectorInfo);
    m_pRefStringTab->updateData(m_pDetectorInfo, false);
    m_pQualityTab->updateData(m_pDetectorInfo, false);
    for (CDataCodeAdvanceTab* tab : advanceTabs())
        tab->updateData(m_pDetectorInfo, false);
}

void CDataCodeDetectorWidget::onUpdateData()
{
    if (!m_pDetectorInfo)
        return;
    applyChange(false);
    m_pGeneralTab->updateData(m_pDetectorInfo, false);
    m_pRefStringTab->updateData(m_pDetectorInfo, false);
    m_pQualityTab->updateData(m_pDetectorInfo, false);
    for (CDataCodeAdvanceTab* tab : advanceTabs())
        tab->updateData(m_pDetectorInfo, false);
}

// Needs no bound info, since only the type number is passed on.
void CDataCodeDetectorWidget::onsymbolTypeChanged(int type)
{
    m_pQualityTab->updateSymbolType(type);
    for (CDataCodeAdvanceTab* tab : advanceTabs())
        tab->updateSymbolType(type);
}
