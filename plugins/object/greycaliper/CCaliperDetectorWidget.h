/*
 * Declares the tabbed widget for a caliper detector: a channel, a probe and a distance tab beside
 * a pointer to one bound CCaliperDetectorInfo. Slots take changes from the tabs, channel changes
 * and the end of an execution, while updateData and uploadData are the entry points for the
 * detector's data.
 */
#pragma once

#include "CCaliperDetectorDistanceTab.h"
#include "CCaliperDetectorProbeTab.h"
#include "QJ_global.h"

#include <ITranslatable.h>

#include <QWidget>

class CCaliperDetectorInfo;
class CChannelSelectionTab;
class CDetectorInfo;
class QTabWidget;

class QJ_EXPORT CCaliperDetectorWidget : public QWidget, public ITranslatable
{
    Q_OBJECT
public:
    explicit CCaliperDetectorWidget(QWidget* parent = nullptr);
    ~CCaliperDetectorWidget() override;

    void updateData(CDetectorInfo* info);
    void uploadData();
    void disconnectSignal();
    void reloadString() override;

    CChannelSelectionTab* channelTab() const { return m_pChannelTab; }
    CCaliperDetectorProbeTab* probeTab() const { return m_pProbeTab; }
    CCaliperDetectorDistanceTab* distanceTab() const { return m_pDistanceTab; }
    QTabWidget* tabWidget() const { return m_pTabs; }
    CCaliperDetectorInfo* boundInstance() const { return m_pInfo; }

public slots:
    void onDataChangedProbeTab();
    void onDataChangedDistanceTab();
    void onExecutionCompleted();
    void onChannelDataChanged();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    /* Starts as null, while the tab and tab widget pointers below have no default and must be set
       by the constructor. */
    CChannelSelectionTab* m_pChannelTab = nullptr;
    CCaliperDetectorProbeTab* m_pProbeTab;
    CCaliperDetectorDistanceTab* m_pDistanceTab;
    QTabWidget* m_pTabs;
    CCaliperDetectorInfo* m_pInfo = nullptr;
};
