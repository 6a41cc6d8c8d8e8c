/*
 * Ties the select tab to the detector info. The base class reaches the tab through the overrides,
 * and the tab's two signals come back through onDataTeach and onDataChangedTab2. Both slots upload
 * the page first, so that what follows works on the values on screen. When the model or the
 * channels change, the distance range is set before the page is refilled.
 */
#include "CColorListDetectorWidget.h"
#include "CColorListDetectorSelectTab.h"
#include "CColorListDetectorInfo.h"
#include "ColorUiCommon.h"

#include <ColorModel.h>

#include <QTabWidget>

using namespace ZKUi;

CColorListDetectorWidget::CColorListDetectorWidget(QWidget* parent) : CColorTabHost(parent)
{
    m_pSelectTab = new CColorListDetectorSelectTab();
    addTab(m_pSelectTab);
    connect(m_pSelectTab, &CColorListDetectorSelectTab::dataChanged, this, &CColorListDetectorWidget::onDataChangedTab2);
    connect(m_pSelectTab, &CColorListDetectorSelectTab::dataTeach, this, &CColorListDetectorWidget::onDataTeach);
    // Has to follow addTab: QTabWidget ignores setTabText for an index that does not exist, so the
    // caption of tab 1 would be lost.
    reloadString();
}

void CColorListDetectorWidget::reloadString()
{
    m_pTabWidget->setTabText(0, tr("m_Channel"));
    m_pTabWidget->setTabText(1, tr("m_Color select"));
}

bool CColorListDetectorWidget::accepts(CDetectorInfo* info) const { return asList(info) != nullptr; }

void CColorListDetectorWidget::updateTabs(CDetectorInfo* info, bool resultsOnly)
{
    m_pSelectTab->updateData(info, resultsOnly);
}

void CColorListDetectorWidget::uploadTabs() { m_pSelectTab->uploadData(); }

// The result of asList is used without a test here and in channelsChanged, so info must be one
// that accepts() takes.
void CColorListDetectorWidget::modelChanged(CDetectorInfo* info)
{
    CColorListDetectorInfo* list = asList(info);
    // Only a change of model resets the colour table; channelsChanged leaves it as it is.
    list->resetColorTable();
    list->modifyResultInfo(1, true);
    m_pSelectTab->updateDistanceRange(list->m_pDetector, true);
    m_pSelectTab->updateData(list, false);
}

void CColorListDetectorWidget::channelsChanged(CDetectorInfo* info)
{
    CColorListDetectorInfo* list = asList(info);
    m_pSelectTab->updateDistanceRange(list->m_pDetector, true);
    m_pSelectTab->updateData(list, false);
    list->modifyResultInfo(0, true);
}

void CColorListDetectorWidget::onDataTeach()
{
    m_pSelectTab->uploadData();
    markJobChanged();
    // asList gives null for an info of another kind. Nothing is taught then, though the upload and
    // the job mark have already been done.
    if (CColorListDetectorInfo* list = asList(m_pDetectorInfo))
        list->teach();
}

void CColorListDetectorWidget::onDataChangedTab2()
{
    m_pSelectTab->uploadData();
    markChangedAndRun();
}

void CColorListDetectorWidget::updateHistogramCurveData(CDetectorInfo* info, CImage* image, CTransformation* pose)
{
    m_pSelectTab->histogram()->updateHistogramCurveData(info, image, pose);
}

void CColorListDetectorWidget::showEvent(QShowEvent* event)
{
    m_pSelectTab->restoreHistogram();
    QWidget::showEvent(event);
}

void CColorListDetectorWidget::hideEvent(QHideEvent* event)
{
    m_pSelectTab->hideHistogram();
    QWidget::hideEvent(event);
}
