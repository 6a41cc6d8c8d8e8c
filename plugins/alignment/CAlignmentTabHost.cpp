#include "CAlignmentTabHost.h"

#include "CMatchingAlignmentInfo.h"

#include <Alignment.h>
#include <CChannelSelectionTab.h>
#include <CDalvin.h>
#include <CDetectorInfo.h>
#include <CJob.h>
#include <CSensorType.h>

#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QTabWidget>

namespace {
// The channel tab of the framework reads and writes a detector's channel; an
// alignment keeps its own (colour model and channel of its algorithm).
int alignmentChannel(const CAlignment& a) { return a.m_eColorModel == COLOR_SINGLE ? a.m_nChannel : 1; }
} // namespace

CAlignmentTabHost::CAlignmentTabHost(QWidget* paramTab, QWidget* parent)
    : QWidget(parent), m_pTabWidget(new QTabWidget(this)), m_pChannelTab(nullptr), m_pParamWidget(paramTab),
      m_pTab(dynamic_cast<IAlignmentParamTab*>(paramTab)), m_pInstance(nullptr)
{
    // The main window's tab pane scrolls a page taller than its room; a
    // scroll area of the page's own would hide from it what the page needs.
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_pTabWidget);
    CDalvin* fw = CDalvin::getInstance();
    if (fw->sensorType() && fw->sensorType()->isColorSensor()) {
        m_pChannelTab = new CChannelSelectionTab();
        m_pTabWidget->addTab(m_pChannelTab, tr("m_Channel"));
    }
    m_pTabWidget->addTab(m_pParamWidget, tr("m_Parameters"));
    fw->registerLanguageSwitch(this);
    if (m_pChannelTab)
        connect(m_pChannelTab, &CChannelSelectionTab::dataChanged, this, &CAlignmentTabHost::onChannelDataChanged);
    connect(m_pParamWidget, SIGNAL(dataChanged()), this, SLOT(onDataChangedGeneral()));
}

CAlignmentTabHost::~CAlignmentTabHost()
{
    CDalvin::getInstance()->unregisterLanguageSwitch(this);
}

void CAlignmentTabHost::updateData(CDetectorInfo* info, bool fromResult)
{
    if (!fromResult) {
        if (m_pInstance)
            disconnect(m_pInstance, &CDetectorInfo::executionCompleted, this, &CAlignmentTabHost::onExecutionCompleted);
        m_pInstance = info;
        if (info)
            connect(info, &CDetectorInfo::executionCompleted, this, &CAlignmentTabHost::onExecutionCompleted,
                    Qt::UniqueConnection);
    }
    if (m_pChannelTab) {
        if (CAlignment* a = info ? info->alignmentDetector() : nullptr) {
            const QSignalBlocker quiet(m_pChannelTab);
            m_pChannelTab->setCurrentChannel(alignmentChannel(*a));
        } else {
            m_pChannelTab->updateData(info, fromResult);
        }
    }
    if (m_pTab)
        m_pTab->updateData(info, fromResult);
}

void CAlignmentTabHost::uploadData()
{
    if (!m_pInstance)
        return;
    // An alignment takes a chosen channel at once (onChannelDataChanged); one
    // read from a job keeps its colour model while its page is only looked at.
    if (m_pChannelTab && !m_pInstance->alignmentDetector())
        m_pChannelTab->uploadData();
    if (m_pTab)
        m_pTab->uploadData();
}

void CAlignmentTabHost::disconnectSignal()
{
    if (!m_pInstance)
        return;
    disconnect(m_pInstance, &CDetectorInfo::executionCompleted, this, &CAlignmentTabHost::onExecutionCompleted);
    m_pInstance = nullptr;
}

void CAlignmentTabHost::onExecutionCompleted()
{
    if (!m_pInstance)
        return;
    if (m_pChannelTab)
        m_pChannelTab->updateData(m_pInstance, true);
    if (m_pTab)
        m_pTab->updateData(m_pInstance, true);
}

void CAlignmentTabHost::onDataChangedGeneral()
{
    if (!m_pInstance)
        return;
    if (m_pTab)
        m_pTab->uploadData();
    if (CJob* job = CDalvin::getInstance()->activeJob())
        job->updateDate();
    m_pInstance->execute();
}

void CAlignmentTabHost::onChannelDataChanged()
{
    if (!m_pInstance || !m_pChannelTab)
        return;
    CAlignment* a = m_pInstance->alignmentDetector();
    if (!a) {
        m_pChannelTab->uploadData();
        if (CJob* job = CDalvin::getInstance()->activeJob())
            job->updateDate();
        m_pInstance->execute();
        return;
    }
    const int channel = m_pChannelTab->currentChannel();
    if (a->m_eColorModel == COLOR_SINGLE && a->m_nChannel == channel)
        return;
    a->m_eColorModel = COLOR_SINGLE;
    a->m_nChannel = channel;
    if (CJob* job = CDalvin::getInstance()->activeJob())
        job->updateDate();
    // The pattern, contour or edges were taken from the other channel: taught
    // anew from this one, then the job runs.
    if (auto* match = qobject_cast<CMatchingAlignmentInfo*>(m_pInstance))
        match->retakePatternWherePartLies();
    else
        m_pInstance->teach();
}

void CAlignmentTabHost::reloadString()
{
    int index = 0;
    if (m_pChannelTab)
        m_pTabWidget->setTabText(index++, tr("m_Channel"));
    m_pTabWidget->setTabText(index, tr("m_Parameters"));
}
