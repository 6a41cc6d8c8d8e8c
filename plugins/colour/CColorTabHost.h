#pragma once

#include "ZK_global.h"

#include <ITranslatable.h>
#include <Image.h>
#include <QWidget>

class CColorSelectionTab;
class CDetectorInfo;
class QTabWidget;

// What the three colour tool entries' tab hosts share: the framework's colour
// selection tab first, then the detector's own tabs; the host carries the
// channel flags the framework's tab does not write, follows the instance's
// executions, and turns a model or channel change into the detector's reaction.
class ZK_EXPORT CColorTabHost : public QWidget, public ITranslatable
{
    Q_OBJECT
public:
    ~CColorTabHost() override;

    // Binds the instance (follows its executions) and fills every tab.
    void updateData(CDetectorInfo* info);
    // Writes every tab into the current detector of the active job.
    void uploadData();
    void disconnectSignal();

    CColorSelectionTab* colorSelectionTab() const { return m_pColorSelectionTab; }
    QTabWidget* tabWidget() const { return m_pTabWidget; }
    CDetectorInfo* boundInstance() const { return m_pDetectorInfo; }

public slots:
    void onExecutionCompleted();
    void onColorSelectionChanged(TColor model);
    void onChannelSelectionChanged();

protected:
    explicit CColorTabHost(QWidget* parent);
    // Adds a tab after the colour selection tab.
    void addTab(QWidget* tab);
    // The colour selection tab's model and our channel flags into the current detector.
    void uploadColorSelection();
    // Whether the instance is one this host shows.
    virtual bool accepts(CDetectorInfo* info) const = 0;
    virtual void updateTabs(CDetectorInfo* info, bool resultsOnly) = 0;
    virtual void uploadTabs() = 0;
    // After the new model was written: reset the detector and refill the tabs.
    virtual void modelChanged(CDetectorInfo* info) = 0;
    // After new channel flags were written.
    virtual void channelsChanged(CDetectorInfo* info) = 0;
    void markChangedAndRun();

    CColorSelectionTab* m_pColorSelectionTab;
    QTabWidget* m_pTabWidget;
    CDetectorInfo* m_pDetectorInfo = nullptr;

private:
    bool m_bModelChanging = false;
};
