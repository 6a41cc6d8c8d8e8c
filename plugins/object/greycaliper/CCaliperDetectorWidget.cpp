/*
 * Hosts the setting pages of a caliper detector and links them to the detector on display,
 * m_pInfo. An edit on a page is uploaded into the algorithm and the detector is executed; its
 * executionCompleted signal then refreshes the results on the pages. updateData() moves the
 * connections from the previous detector to the new one.
 */
#include "CCaliperDetectorWidget.h"

#include "CaliperUiSupport.h"
#include "CCaliperDetectorInfo.h"

#include <CChannelSelectionTab.h>
#include <CJob.h>
#include <CLogger.h>
#include <CSensorType.h>

#include <QHBoxLayout>
#include <QTabWidget>

#include <cmath>
#include <memory>
#include <vector>
#include <FrameworkAccess.h>

using namespace CaliperUi;

CCaliperDetectorWidget::CCaliperDetectorWidget(QWidget* parent) : QWidget(parent)
{
    fw()->registerLanguageSwitch(this);
    setMinimumHeight(240);  // the framework raises it to what the pages need
    setMinimumWidth(400);
    auto* layout = new QHBoxLayout(this);
    m_pTabs = new QTabWidget(this);
    layout->addWidget(m_pTabs);
    CSensorType* type = fw()->sensorType();
    // The channel page exists only for a colour sensor, so every other use of m_pChannelTab has to
    // test it first.
    if (type && type->isColorSensor()) {
        m_pChannelTab = new CChannelSelectionTab();
        m_pTabs->addTab(m_pChannelTab, QString());
    }
    m_pProbeTab = new CCaliperDetectorProbeTab();
    m_pDistanceTab = new CCaliperDetectorDistanceTab();
    m_pTabs->addTab(m_pProbeTab, QString());
    m_pTabs->addTab(m_pDistanceTab, QString());
    m_pTabs->setCurrentIndex(0);
    setAutoFillBackground(true);
    reloadString();
    if (m_pChannelTab) connect(m_pChannelTab, &CChannelSelectionTab::dataChanged, this, &CCaliperDetectorWidget::onChannelDataChanged);
    connect(m_pProbeTab, &CCaliperDetectorProbeTab::dataChanged, this, &CCaliperDetectorWidget::onDataChangedProbeTab);
    connect(m_pDistanceTab, &CCaliperDetectorDistanceTab::dataChanged, this, &CCaliperDetectorWidget::onDataChangedDistanceTab);
}

CCaliperDetectorWidget::~CCaliperDetectorWidget() { fw()->unregisterLanguageSwitch(this); }

void CCaliperDetectorWidget::reloadString()
{
    // Tab positions shift with the channel page: Probe and Distance are 1 and 2 with it, 0 and 1
    // without.
    int i = 0;
    if (m_pChannelTab) m_pTabs->setTabText(i++, tr("m_Channel"));
    m_pTabs->setTabText(i++, tr("m_Probe"));
    m_pTabs->setTabText(i, tr("m_Distance"));
}

void CCaliperDetectorWidget::updateData(CDetectorInfo* info)
{
    const QString text = QStringLiteral("CCaliperDetectorWidget::updateData(CDetectorInfo* detectorInfo)");
    CLogger::displayMessage(text, QStringLiteral("LOG_ENTER"));
    // Drops the old connections first. Otherwise the previous detector would go on refreshing
    // these pages, and showing the same one twice would run the slot twice per execution.
    if (m_pInfo) disconnectSignal();
    // Gives null for a null pointer or another kind of detector; the pages then keep their
    // contents, with no detector attached.
    m_pInfo = qobject_cast<CCaliperDetectorInfo*>(info);
    if (!m_pInfo) return;
    connect(m_pInfo, &CDetectorInfo::executionCompleted, this, &CCaliperDetectorWidget::onExecutionCompleted);
    // A new name needs no more than the result refresh, which also passes the name on to the
    // result dialog.
    connect(m_pInfo, &CDetectorInfo::nameChanged, this, &CCaliperDetectorWidget::onExecutionCompleted);
    if (m_pChannelTab) m_pChannelTab->updateData(info, false);
    m_pProbeTab->updateData(info, false);
    m_pDistanceTab->updateData(info, false);
    // A page not on screen does not pass a new size on by itself (texts and
    // visible rows follow the data): the host asks for every page.
    for (int i = 0; i < m_pTabs->count(); ++i) m_pTabs->widget(i)->updateGeometry();
    m_pTabs->updateGeometry();
    CLogger::displayMessage(text, QStringLiteral("LOG_EXIT"));
}

void CCaliperDetectorWidget::uploadData()
{
    if (!m_pInfo) return;
    if (m_pChannelTab) m_pChannelTab->uploadData();
    m_pProbeTab->uploadData();
    m_pDistanceTab->uploadData();
}

// Cuts every connection from the detector to this widget and forgets the detector, so later edits
// execute nothing until updateData() supplies another.
void CCaliperDetectorWidget::disconnectSignal()
{
    if (!m_pInfo) return;
    disconnect(m_pInfo, nullptr, this, nullptr);
    m_pInfo = nullptr;
}

// Passes true for results only, leaving the setting widgets as the user has them.
void CCaliperDetectorWidget::onExecutionCompleted()
{
    if (!m_pInfo) return;
    if (m_pChannelTab) m_pChannelTab->updateData(m_pInfo, true);
    m_pProbeTab->updateData(m_pInfo, true);
    m_pDistanceTab->updateData(m_pInfo, true);
}

void CCaliperDetectorWidget::onChannelDataChanged()
{
    if (!m_pInfo || !m_pChannelTab) return;
    m_pChannelTab->uploadData();
    markJobChanged();
    m_pInfo->execute();
}

void CCaliperDetectorWidget::onDataChangedProbeTab()
{
    markJobChanged();
    // The upload has to come before execute(), or the run would still use the previous settings.
    m_pProbeTab->uploadData();
    if (m_pInfo) m_pInfo->execute();
}

void CCaliperDetectorWidget::onDataChangedDistanceTab()
{
    markJobChanged();
    m_pDistanceTab->uploadData();
    if (m_pInfo) m_pInfo->execute();
}

// Reopens the result dialog if it was open when this widget was last hidden.
void CCaliperDetectorWidget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_pProbeTab->setDialogVisible(true);
}

// The dialog is hidden along with the widget, so it does not stay on screen without its settings.
void CCaliperDetectorWidget::hideEvent(QHideEvent* event)
{
    m_pProbeTab->setDialogVisible(false);
    QWidget::hideEvent(event);
}
