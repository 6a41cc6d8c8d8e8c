/*
 * Hosts the parameter pages of one matching detector and turns their edits into detector runs.
 * updateData binds a detector and fills the tabs; from then on a finished run comes back through
 * onExecutionCompleted, which refreshes results only. An edit goes the other way: a tab signals,
 * the host uploads that tab, marks the job changed, then executes or teaches. The bound detector
 * in m_pInfo is shared by these paths, and the slots that use it do nothing while it is null.
 */
#include "CMatchingDetectorWidget.h"

#include "CMatchingDetectorInfo.h"
#include "MatchingUiSupport.h"

#include <CChannelSelectionTab.h>
#include <CImageWidgetOverlay.h>
#include <CJob.h>
#include <CLogger.h>
#include <CSensorType.h>

#include <QHBoxLayout>
#include <QTabWidget>
#include <FrameworkAccess.h>

using namespace MatchingUi;

CMatchingDetectorWidget::CMatchingDetectorWidget(QWidget* parent, const QList<CMatchingParamTab*>& tabs, int shown,
                                                 const QList<const char*>& titles, const QList<const char*>& helpPages,
                                                 const char* logText)
    : QWidget(parent), m_tabs(tabs), m_nShown(shown), m_titles(titles), m_helpPages(helpPages), m_logText(logText)
{
    fw()->registerLanguageSwitch(this);
    setMinimumHeight(240);  // the framework raises it to what the pages need
    auto* layout = new QHBoxLayout(this);
    m_pTabWidget = new QTabWidget(this);
    // Only a colour sensor gets the channel page. It is added first, so it shifts the other pages
    // by one, which reloadString and onTabChanged have to allow for.
    if (fw()->sensorType() && fw()->sensorType()->isColorSensor()) {
        m_pChannelTab = new CChannelSelectionTab();
        m_pTabWidget->addTab(m_pChannelTab, QString());
        connect(m_pChannelTab, &CChannelSelectionTab::dataChanged, this, &CMatchingDetectorWidget::onChannelDataChanged);
    }
    for (int i = 0; i < m_tabs.size(); ++i) {
        CMatchingParamTab* tab = m_tabs.at(i);
        // Tabs beyond the shown count become hidden children. They stay connected and still take
        // part in updateData and uploadData, so their parameters are carried along although no
        // page shows them.
        if (i < m_nShown) m_pTabWidget->addTab(tab, QString());
        else tab->setParent(this), tab->hide();
        connect(tab, &CMatchingParamTab::dataChanged, this, [this, tab] { onTabDataChanged(tab, false); });
        connect(tab, &CMatchingParamTab::teachParamDataChanged, this, [this, tab] { onTabDataChanged(tab, true); });
    }
    m_pTabWidget->setCurrentIndex(0);
    layout->addWidget(m_pTabWidget);
    setAutoFillBackground(true);
    reloadString();
    // Connected last, so that adding pages and selecting the first one during construction does
    // not already switch the help page.
    connect(m_pTabWidget, &QTabWidget::currentChanged, this, &CMatchingDetectorWidget::onTabChanged);
}

void CMatchingDetectorWidget::reloadString()
{
    int page = 0;
    if (m_pChannelTab) m_pTabWidget->setTabText(page++, QCoreApplication::translate(metaObject()->className(), "m_Channel"));
    for (int i = 0; i < m_nShown && i < m_titles.size(); ++i)
        m_pTabWidget->setTabText(page++, QCoreApplication::translate(metaObject()->className(), m_titles.at(i)));
}

void CMatchingDetectorWidget::updateData(CDetectorInfo* info)
{
    const QString text = QLatin1String(m_logText);
    CLogger::displayMessage(text, QStringLiteral("LOG_ENTER"));
    // The old detector must be released before m_pInfo is overwritten, otherwise its runs would go
    // on refreshing tabs that now show another one. The unique connection below keeps repeated
    // calls with the same detector from stacking up refreshes.
    if (m_pInfo && m_pInfo != info) disconnect(m_pInfo, &CDetectorInfo::executionCompleted, this, &CMatchingDetectorWidget::onExecutionCompleted);
    m_pInfo = info;
    if (info) connect(info, &CDetectorInfo::executionCompleted, this, &CMatchingDetectorWidget::onExecutionCompleted, Qt::UniqueConnection);
    if (m_pChannelTab) m_pChannelTab->updateData(info, false);
    for (CMatchingParamTab* tab : qAsConst(m_tabs)) tab->updateData(info, false);
    CLogger::displayMessage(text, QStringLiteral("LOG_EXIT"));
}

void CMatchingDetectorWidget::uploadData()
{
    if (!m_pInfo) return;
    if (m_pChannelTab) m_pChannelTab->uploadData();
    for (CMatchingParamTab* tab : qAsConst(m_tabs)) tab->uploadData();
}

void CMatchingDetectorWidget::disconnectSignal()
{
    if (!m_pInfo) return;
    disconnect(m_pInfo, &CDetectorInfo::executionCompleted, this, &CMatchingDetectorWidget::onExecutionCompleted);
    // With the pointer cleared, later edits and uploads return early until updateData binds a
    // detector again.
    m_pInfo = nullptr;
}

void CMatchingDetectorWidget::onExecutionCompleted()
{
    if (!m_pInfo) return;
    if (m_pChannelTab) m_pChannelTab->updateData(m_pInfo, true);
    for (CMatchingParamTab* tab : qAsConst(m_tabs)) tab->updateData(m_pInfo, true);
}

void CMatchingDetectorWidget::onTabDataChanged(CMatchingParamTab* tab, bool teach)
{
    auto* instance = qobject_cast<CMatchingDetectorInfo*>(m_pInfo);
    if (!instance) return;
    // The upload has to come first: the run or the teaching reads its parameters from the
    // detector, not from the controls.
    tab->uploadData();
    markJobChanged();
    if (teach) instance->teachFromPattern();
    else instance->execute();
}

void CMatchingDetectorWidget::onChannelDataChanged()
{
    if (!m_pInfo || !m_pChannelTab) return;
    m_pChannelTab->uploadData();
    markJobChanged();
    // The pattern is cut from one channel: taught anew from the image in the
    // new one (which runs the detector), as a moved teach region is. Searched
    // with the old channel's model, the part it was taught on was not found.
    if (m_pInfo->imageWidgetOverlay() && m_pInfo->imageWidgetOverlay()->roiAt(1))
        m_pInfo->executeTeach(true);
    else
        m_pInfo->execute();
}

void CMatchingDetectorWidget::onPatternChanged(CImageWidgetOverlay* overlay)
{
    // A pattern from an overlay other than the bound detector's is ignored, so it cannot replace
    // the preview shown here.
    if (!m_pInfo || !overlay || overlay != m_pInfo->imageWidgetOverlay()) return;
    inspectionTab()->setPatternImage(overlay->pattern());
    markJobChanged();
}

void CMatchingDetectorWidget::setResultPattern(const QImage& image) { inspectionTab()->setPatternOverlay(image); }

void CMatchingDetectorWidget::setOverlayMaskImage(const QImage& image) { inspectionTab()->setPatternMaskImage(image); }

void CMatchingDetectorWidget::onTabChanged()
{
    // Position 0 is the channel page, which has no help entry here. With a channel tab, index 1
    // gives position 1 and help page 0; without one, index 0 gives the same.
    const int position = m_pTabWidget->currentIndex() + (m_pChannelTab ? 0 : 1);
    if (position >= 1 && position - 1 < m_helpPages.size()) fw()->setHelp(QLatin1String(m_helpPages.at(position - 1)));
}
