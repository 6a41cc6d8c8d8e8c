/*
 * Holds a reader's pages in a tab widget, ties them to one detector instance and runs that
 * instance again after a change. The constructor prepares the tab widget, addTabs then fills it
 * and is meant for a single call because it also creates the layout, and bind sets or replaces the
 * instance. Changes end in applyChange, which does nothing while no instance is bound.
 */
#include "CCodeReaderTabHost.h"

#include "CCodeReaderDetectorInfo.h"
#include "CodeReaderUi.h"

#include <CChannelSelectionTab.h>
#include <CSensorType.h>

#include <QHBoxLayout>
#include <QTabWidget>

CCodeReaderTabHost::CCodeReaderTabHost(const char* context, QList<const char*> titleKeys,
                                       QList<const char*> helpPages)
    : QWidget(nullptr), m_context(context), m_titleKeys(std::move(titleKeys)), m_helpPages(std::move(helpPages))
{
    setMinimumHeight(240);  // the framework raises it to what the pages need
    setAutoFillBackground(true);
    CSensorType* type = XWUi::fw()->sensorType();
    // The channel page exists only on colour sensors; elsewhere m_pChannelTab stays null and the
    // other pages start at index 0 instead of 1.
    if (type && type->isColorSensor()) {
        m_pChannelTab = new CChannelSelectionTab();
        connect(m_pChannelTab, &CChannelSelectionTab::dataChanged, this, &CCodeReaderTabHost::onChannelDataChanged);
    }
    m_pTabWidget = new QTabWidget(this);
    XWUi::fw()->registerLanguageSwitch(this);
}

// The instance may be gone by now; Qt drops the connection with the host.
CCodeReaderTabHost::~CCodeReaderTabHost() { XWUi::fw()->unregisterLanguageSwitch(this); }

void CCodeReaderTabHost::addTabs(const QList<QWidget*>& tabs)
{
    if (m_pChannelTab)
        m_pTabWidget->addTab(m_pChannelTab, QString());
    for (QWidget* tab : tabs)
        m_pTabWidget->addTab(tab, QString());
    reloadString();
    m_pTabWidget->setCurrentIndex(0);
    auto* box = new QHBoxLayout(this);
    box->addWidget(m_pTabWidget);
    // Connected after the first page is set, so filling the widget does not change the help shown.
    connect(m_pTabWidget, &QTabWidget::currentChanged, this, &CCodeReaderTabHost::onTabChanged);
}

void CCodeReaderTabHost::bind(CDetectorInfo* info)
{
    // disconnectSignal also clears the pointer, so it has to come before the new one is stored.
    if (m_pDetectorInfo && m_pDetectorInfo != info)
        disconnectSignal();
    m_pDetectorInfo = info;
    if (info)
        connect(info, &CDetectorInfo::executionCompleted, this, &CCodeReaderTabHost::onExecutionCompleted,
                Qt::UniqueConnection);
    if (m_pChannelTab)
        m_pChannelTab->updateData(info, false);
}

void CCodeReaderTabHost::disconnectSignal()
{
    if (!m_pDetectorInfo)
        return;
    disconnect(m_pDetectorInfo, &CDetectorInfo::executionCompleted, this, &CCodeReaderTabHost::onExecutionCompleted);
    m_pDetectorInfo = nullptr;
}

void CCodeReaderTabHost::applyChange(bool teach)
{
    if (!m_pDetectorInfo)
        return;
    XWUi::markJobChanged();
    // Teaching comes before the run below, so that the run can use what was taught.
    if (teach)
        if (auto* info = qobject_cast<CCodeReaderDetectorInfo*>(m_pDetectorInfo))
            info->teachWithCurrentImage();
    m_pDetectorInfo->execute();
}

void CCodeReaderTabHost::onChannelDataChanged()
{
    if (!m_pChannelTab || !m_pDetectorInfo)
        return;
    m_pChannelTab->uploadData();
    applyChange(false);
}

void CCodeReaderTabHost::onTabChanged()
{
    if (!m_bQuietTabs)
        showCurrentHelp();
}

void CCodeReaderTabHost::refitTabs()
{
    // The framework counts only the tab shown for the area's size when the tab
    // widget says its tab changed; pages inserted without that counted in full.
    m_bQuietTabs = true;
    // The index is the current one, so no page changes; the flag is still set while onTabChanged
    // runs and keeps it from setting the help again.
    emit m_pTabWidget->currentChanged(m_pTabWidget->currentIndex());
    m_bQuietTabs = false;
}

void CCodeReaderTabHost::showCurrentHelp()
{
    // With a channel page, index 0 gives -1 and leaves the help alone, and index 2 gives help page
    // 1.
    const int p = m_pTabWidget->currentIndex() - (m_pChannelTab ? 1 : 0);
    if (p >= 0 && p < m_helpPages.size())
        XWUi::fw()->setHelp(QString::fromLatin1(m_helpPages.at(p)));
}

void CCodeReaderTabHost::reloadString()
{
    // Follows the order in addTabs, channel page first; m_titleKeys must list its titles in the
    // order of the tabs passed there.
    int i = 0;
    if (m_pChannelTab)
        m_pTabWidget->setTabText(i++, XWUi::tr(m_context, "m_Channel"));
    for (const char* key : m_titleKeys)
        m_pTabWidget->setTabText(i++, XWUi::tr(m_context, key));
}
