/*
 * Hosts the pages of a range detector in a tab widget and binds them to one detector instance at a
 * time. An edit on a page is uploaded, the job is marked as changed and the instance runs again.
 * When the run completes, the instance's signal brings control back here and the pages refresh
 * with resultOnly set. updateData makes that signal connection and disconnectSignal ends it.
 */
#include "CRangeDetectorWidget.h"

#include "RangeUiSupport.h"

#include <CChannelSelectionTab.h>
#include <CDetectorInfo.h>
#include <CJob.h>
#include <CLogger.h>
#include <CSensorType.h>

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QTabWidget>
#include <FrameworkAccess.h>

using namespace RangeUi;

CRangeDetectorWidget::CRangeDetectorWidget(QWidget* parent, CRangeDetectorParamTab* paramTab,
                                           const CRangeDetectorWords& words, const char* context)
    : QWidget(parent), m_pParamTab(paramTab), m_words(words), m_context(context)
{
    fw()->registerLanguageSwitch(this);
    setMinimumHeight(240);  // the framework raises it to what the pages need
    setMinimumWidth(400);
    auto* layout = new QHBoxLayout(this);
    m_pTabs = new QTabWidget(this);
    layout->addWidget(m_pTabs);
    CSensorType* type = fw()->sensorType();
    // A sensor without colour, or an unknown sensor type, gets no channel page. The pointer then
    // stays null, which is why each use of it is checked.
    if (type && type->isColorSensor()) {
        m_pChannelTab = new CChannelSelectionTab();
        m_pTabs->addTab(m_pChannelTab, QString());
    }
    m_pTabs->addTab(m_pParamTab, QString());
    m_pTabs->setCurrentIndex(0);
    setAutoFillBackground(true);
    if (m_pChannelTab)
        connect(m_pChannelTab, &CChannelSelectionTab::dataChanged, this, &CRangeDetectorWidget::onChannelDataChanged);
    connect(m_pParamTab, &CRangeDetectorParamTab::dataChanged, this, &CRangeDetectorWidget::onDataChangedTab1);
    // The tabs were added with empty titles, so this has to follow both addTab calls.
    reloadString();
}

CRangeDetectorWidget::~CRangeDetectorWidget() { fw()->unregisterLanguageSwitch(this); }

void CRangeDetectorWidget::updateData(CDetectorInfo* info)
{
    const QString text = QString::fromLatin1(m_words.widgetLogText);
    CLogger::logMessage(text, QStringLiteral("LOG_ENTER"));
    // Without this, runs of the previously bound instance would still refresh the pages.
    if (m_pInfo && m_pInfo != info) disconnect(m_pInfo, &CDetectorInfo::executionCompleted, this, &CRangeDetectorWidget::onExecutionCompleted);
    m_pInfo = info;
    // Binding the same instance again is allowed; the unique connection keeps one run from
    // refreshing the pages twice.
    if (info) connect(info, &CDetectorInfo::executionCompleted, this, &CRangeDetectorWidget::onExecutionCompleted, Qt::UniqueConnection);
    if (m_pChannelTab) m_pChannelTab->updateData(info, false);
    m_pParamTab->updateData(info, false);
    CLogger::logMessage(text, QStringLiteral("LOG_EXIT"));
}

void CRangeDetectorWidget::uploadData()
{
    if (!m_pInfo) return;
    if (m_pChannelTab) m_pChannelTab->uploadData();
    m_pParamTab->uploadData();
}

void CRangeDetectorWidget::disconnectSignal()
{
    if (!m_pInfo) return;
    disconnect(m_pInfo, &CDetectorInfo::executionCompleted, this, &CRangeDetectorWidget::onExecutionCompleted);
    m_pInfo = nullptr;
}

void CRangeDetectorWidget::onDataChangedTab1()
{
    // The upload comes before execute so that the run works with the new values.
    m_pParamTab->uploadData();
    markJobChanged();
    if (m_pInfo) m_pInfo->execute();
}

void CRangeDetectorWidget::onChannelDataChanged()
{
    if (!m_pInfo || !m_pChannelTab) return;
    m_pChannelTab->uploadData();
    markJobChanged();
    m_pInfo->execute();
}

void CRangeDetectorWidget::onExecutionCompleted()
{
    if (!m_pInfo) return;
    if (m_pChannelTab) m_pChannelTab->updateData(m_pInfo, true);
    m_pParamTab->updateData(m_pInfo, true);
}

void CRangeDetectorWidget::reloadString()
{
    // With a channel page the titles go to tabs 0 and 1; without it the inspection title goes to
    // tab 0.
    int index = 0;
    if (m_pChannelTab) m_pTabs->setTabText(index++, QCoreApplication::translate(m_context, "m_Channel"));
    m_pTabs->setTabText(index, QCoreApplication::translate(m_context, "m_Inspection"));
}
