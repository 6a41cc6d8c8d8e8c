#pragma once
// What the code readers' tab hosts share: the channel tab, the tab widget,
// titles and help page per tab, and the binding to the instance being edited.

#include "XW_global.h"

#include <ITranslatable.h>

#include <QList>
#include <QWidget>

class CChannelSelectionTab;
class CDetectorInfo;
class QTabWidget;

class XW_EXPORT CCodeReaderTabHost : public QWidget, public ITranslatable
{
    Q_OBJECT
public:
    ~CCodeReaderTabHost() override;

    virtual void updateData(CDetectorInfo* info) = 0;
    virtual void uploadData() = 0;
    void disconnectSignal();
    void reloadString() override;

    CChannelSelectionTab* channelTab() const { return m_pChannelTab; }
    QTabWidget* tabWidget() const { return m_pTabWidget; }
    CDetectorInfo* detectorInfo() const { return m_pDetectorInfo; }

    // The help page of the tab shown (the channel tab keeps the page).
    virtual void showCurrentHelp();

public slots:
    virtual void onExecutionCompleted() = 0;
    void onTabChanged();
    void onChannelDataChanged();

protected:
    // titleKeys and helpPages: one per parameter tab (the channel tab has
    // neither and keeps the help page).
    CCodeReaderTabHost(const char* context, QList<const char*> titleKeys, QList<const char*> helpPages);
    // Adds the parameter tabs after the channel tab and lays the host out.
    void addTabs(const QList<QWidget*>& tabs);
    // Points the host at an instance and follows its executions.
    void bind(CDetectorInfo* info);
    // Marks the job changed, teaches on the current image when asked, executes.
    void applyChange(bool teach);

    // Tells the framework that the tabs changed (it sizes the area for the tab
    // shown) without choosing a help page: for pages swapped in or out.
    void refitTabs();

    CDetectorInfo* m_pDetectorInfo = nullptr;
    // While set, a change of tab shows no help page.
    bool m_bQuietTabs = false;

private:
    const char* m_context;
    QList<const char*> m_titleKeys;
    QList<const char*> m_helpPages;
    CChannelSelectionTab* m_pChannelTab = nullptr;
    QTabWidget* m_pTabWidget;
};
