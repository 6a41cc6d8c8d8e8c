/*
 * Keeps a framework colour tab, a derived host's own tabs and one bound detector instance in step.
 * updateData binds the instance and fills the tabs; a completed execution comes back through
 * onExecutionCompleted, which refreshes the results. A model or channel change travels the other
 * way: upload, the derived class's reaction, then markChangedAndRun. Uploads go to
 * currentDetector(), while reactions and runs use m_pDetectorInfo. accepts() gates each access to
 * a detector's channel flags.
 */
#include "CColorTabHost.h"
#include "ColorUiCommon.h"

#include <CColorSelectionTab.h>
#include <CDalvin.h>
#include <CDetectorInfo.h>
#include <Detector.h>

#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QTabWidget>

using namespace ZKUi;

CColorTabHost::CColorTabHost(QWidget* parent) : QWidget(parent)
{
    fw()->registerLanguageSwitch(this);
    m_pColorSelectionTab = new CColorSelectionTab();
    m_pTabWidget = new QTabWidget(this);
    m_pTabWidget->addTab(m_pColorSelectionTab, QString());
    auto* box = new QHBoxLayout(this);
    // The tab area beside the result panel is narrow in a 1280 px window: the
    // pages get its whole width.
    box->setContentsMargins(0, 2, 0, 0);
    box->addWidget(m_pTabWidget);
    setMinimumHeight(240);  // the framework raises it to what the pages need
    setAutoFillBackground(true);
    // The framework's tab reports a model change and then a general change;
    // the latter counts as a channel change only when the model stayed.
    connect(m_pColorSelectionTab, &CColorSelectionTab::colorModelChanged, this,
            [this](int model) { onColorSelectionChanged(TColor(model)); });
    connect(m_pColorSelectionTab, &CColorSelectionTab::dataChanged, this, [this] {
        if (!m_bModelChanging)
            onChannelSelectionChanged();
        m_bModelChanging = false;
    });
}

CColorTabHost::~CColorTabHost() { fw()->unregisterLanguageSwitch(this); }

void CColorTabHost::addTab(QWidget* tab)
{
    m_pTabWidget->addTab(tab, QString());
    // Adding a tab leaves the colour selection tab, index 0, in front.
    m_pTabWidget->setCurrentIndex(0);
}

void CColorTabHost::updateData(CDetectorInfo* info)
{
    // A rebind drops the old instance's connection first, so its later executions no longer
    // refresh these tabs; rebinding the same one keeps a single connection through
    // Qt::UniqueConnection.
    if (m_pDetectorInfo && m_pDetectorInfo != info)
        disconnect(m_pDetectorInfo, &CDetectorInfo::executionCompleted, this, &CColorTabHost::onExecutionCompleted);
    m_pDetectorInfo = info;
    if (info)
        connect(info, &CDetectorInfo::executionCompleted, this, &CColorTabHost::onExecutionCompleted,
                Qt::UniqueConnection);
    m_pColorSelectionTab->updateData(info, false);
    if (accepts(info)) {
        // Blocked so that setting the flags is not taken for a user's channel change, which would
        // upload and run the detector.
        const QSignalBlocker block(m_pColorSelectionTab);
        m_pColorSelectionTab->setChannelFlags(info->detector()->m_abChannelActive);
    }
    updateTabs(info, false);
}

void CColorTabHost::uploadColorSelection()
{
    m_pColorSelectionTab->uploadData();
    CDetectorInfo* current = currentDetector();
    if (accepts(current))
        m_pColorSelectionTab->channelFlags(current->detector()->m_abChannelActive);
}

void CColorTabHost::uploadData()
{
    if (!m_pDetectorInfo)
        return;
    uploadColorSelection();
    uploadTabs();
}

void CColorTabHost::disconnectSignal()
{
    if (!m_pDetectorInfo)
        return;
    disconnect(m_pDetectorInfo, &CDetectorInfo::executionCompleted, this, &CColorTabHost::onExecutionCompleted);
    // With null here, uploadData and a late onExecutionCompleted return at once.
    m_pDetectorInfo = nullptr;
}

void CColorTabHost::onExecutionCompleted()
{
    if (!m_pDetectorInfo)
        return;
    m_pColorSelectionTab->updateData(m_pDetectorInfo, true);
    updateTabs(m_pDetectorInfo, true);
}

void CColorTabHost::markChangedAndRun()
{
    markJobChanged();
    if (m_pDetectorInfo)
        m_pDetectorInfo->execute();
}

void CColorTabHost::onColorSelectionChanged(TColor)
{
    // Set before the upload, so the dataChanged that follows skips the channel path and the
    // detector runs once; that handler clears it.
    m_bModelChanging = true;
    uploadColorSelection();
    if (!accepts(m_pDetectorInfo))
        return;
    modelChanged(m_pDetectorInfo);
    markChangedAndRun();
}

void CColorTabHost::onChannelSelectionChanged()
{
    uploadColorSelection();
    if (!accepts(m_pDetectorInfo))
        return;
    channelsChanged(m_pDetectorInfo);
    markChangedAndRun();
}
