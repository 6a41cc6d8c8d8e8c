/*
 * Hosts the tabs of the colour area detector and moves data between them and the detector.
 * updateTabs fills both tabs from a detector and uploadTabs stores both, while an edit in one tab
 * stores just that tab before the run is requested.
 */
#include "CColorAreaDetectorWidget.h"
#include "CColorAreaDetectorBasicTab.h"
#include "CColorAreaDetectorInfo.h"
#include "CColorAreaDetectorSelectTab.h"

#include <QTabWidget>

CColorAreaDetectorWidget::CColorAreaDetectorWidget(QWidget* parent) : CColorTabHost(parent)
{
    m_pSelectTab = new CColorAreaDetectorSelectTab();
    m_pBasicTab = new CColorAreaDetectorBasicTab();
    addTab(m_pSelectTab);
    addTab(m_pBasicTab);
    connect(m_pSelectTab, &CColorAreaDetectorSelectTab::dataChanged, this, &CColorAreaDetectorWidget::onDataChangedTab2);
    connect(m_pBasicTab, &CColorAreaDetectorBasicTab::dataChanged, this, &CColorAreaDetectorWidget::onDataChangedTab3);
    reloadString();
}

void CColorAreaDetectorWidget::reloadString()
{
    // The constructor's two addTab calls fill positions 1 and 2, behind a tab already at position
    // 0. The texts go by position, so they must follow the order of those calls.
    m_pTabWidget->setTabText(0, tr("m_Channel"));
    m_pTabWidget->setTabText(1, tr("m_Color select"));
    m_pTabWidget->setTabText(2, tr("m_Basic"));
}

bool CColorAreaDetectorWidget::accepts(CDetectorInfo* info) const { return asArea(info) != nullptr; }

void CColorAreaDetectorWidget::updateTabs(CDetectorInfo* info, bool resultsOnly)
{
    m_pSelectTab->updateData(info, resultsOnly);
    m_pBasicTab->updateData(info, resultsOnly);
}

void CColorAreaDetectorWidget::uploadTabs()
{
    m_pSelectTab->uploadData();
    m_pBasicTab->uploadData();
}

void CColorAreaDetectorWidget::modelChanged(CDetectorInfo* info)
{
    // info must be a detector that accepts lets through, since the cast result is used directly.
    // The reset comes before updateTabs so that the tabs show the new ranges.
    asArea(info)->resetColorRanges();
    updateTabs(info, false);
}

void CColorAreaDetectorWidget::channelsChanged(CDetectorInfo* info) { updateTabs(info, false); }

void CColorAreaDetectorWidget::onDataChangedTab2()
{
    // Stored first, so that the run works with the edited values.
    m_pSelectTab->uploadData();
    markChangedAndRun();
}

void CColorAreaDetectorWidget::onDataChangedTab3()
{
    m_pBasicTab->uploadData();
    markChangedAndRun();
}

void CColorAreaDetectorWidget::updateHistogram(CDetectorInfo* info, CImage* image, CTransformation* pose)
{
    m_pSelectTab->histogram()->updateHistogramCurveData(info, image, pose);
}

void CColorAreaDetectorWidget::showEvent(QShowEvent* event)
{
    m_pSelectTab->restoreHistogram();
    QWidget::showEvent(event);
}

void CColorAreaDetectorWidget::hideEvent(QHideEvent* event)
{
    m_pSelectTab->hideHistogram();
    QWidget::hideEvent(event);
}
