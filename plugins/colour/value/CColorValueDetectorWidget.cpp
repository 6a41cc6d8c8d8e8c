/*
 * Ties the parameter tab to the tab host: an edit is uploaded to the detector and then run, while
 * a change of model or channels refreshes the tab.
 */
#include "CColorValueDetectorWidget.h"
#include "CColorValueDetectorParamTab.h"
#include "CColorValueDetectorInfo.h"

#include <CDetectorInfo.h>
#include <ColorModel.h>
#include <Roi.h>

#include <QTabWidget>

#include <vector>

CColorValueDetectorWidget::CColorValueDetectorWidget(QWidget* parent) : CColorTabHost(parent)
{
    m_pParamTab = new CColorValueDetectorParamTab();
    addTab(m_pParamTab);
    connect(m_pParamTab, &CColorValueDetectorParamTab::dataChanged, this,
            &CColorValueDetectorWidget::onParameterDataChanged);
    reloadString();
}

void CColorValueDetectorWidget::reloadString()
{
    // Index 0 is the colour selection tab; this class's own tab, added in the constructor, has
    // index 1.
    m_pTabWidget->setTabText(0, tr("m_Channel"));
    m_pTabWidget->setTabText(1, tr("m_Color Value Parameters"));
}

bool CColorValueDetectorWidget::accepts(CDetectorInfo* info) const { return asValue(info) != nullptr; }

void CColorValueDetectorWidget::updateTabs(CDetectorInfo* info, bool resultsOnly)
{
    m_pParamTab->updateData(info, resultsOnly);
}

void CColorValueDetectorWidget::uploadTabs() { m_pParamTab->uploadData(); }

void CColorValueDetectorWidget::modelChanged(CDetectorInfo* info)
{
    CColorValueDetectorInfo* value = asValue(info);
    // The ranges are reset before the tab is filled again, or it would show the old model's
    // bounds. Needs an info that accepts() takes.
    value->resetColorRanges();
    value->modifyResultInfo(1, true); // the old model's channel results go
    m_pParamTab->updateData(value, false);
}

void CColorValueDetectorWidget::channelsChanged(CDetectorInfo* info)
{
    m_pParamTab->updateData(info, false);
    info->modifyResultInfo(0, true);
}

void CColorValueDetectorWidget::onParameterDataChanged()
{
    // Upload first, so the run uses the values just edited.
    m_pParamTab->uploadData();
    markChangedAndRun();
}
