#pragma once
// The tab host every alignment tool entry shows: a channel tab on colour
// sensors, then the detector's parameter tab. It follows one instance at a
// time: tab changes go into the job's alignment and re-run it, and each
// finished run refreshes the tabs' result displays.
#include "Alignment_global.h"
#include "IAlignmentParamTab.h"

#include <CDetectorInfo.h>
#include <ITranslatable.h>

#include <QPointer>
#include <QWidget>

class CChannelSelectionTab;
class QTabWidget;

class ALIGNMENT_EXPORT CAlignmentTabHost : public QWidget, public ITranslatable
{
    Q_OBJECT
public:
    ~CAlignmentTabHost() override;

    // fromResult false binds the instance (its completion refreshes the tabs).
    void updateData(CDetectorInfo* info, bool fromResult = false);
    void uploadData();
    void disconnectSignal();
    void reloadString() override;

    QTabWidget* tabWidget() const { return m_pTabWidget; }
    CDetectorInfo* currentInstance() const { return m_pInstance; }

public slots:
    void onDataChangedGeneral();

private slots:
    void onExecutionCompleted();
    void onChannelDataChanged();

protected:
    // paramTab: a QWidget that implements IAlignmentParamTab.
    CAlignmentTabHost(QWidget* paramTab, QWidget* parent);

    QTabWidget* m_pTabWidget;
    CChannelSelectionTab* m_pChannelTab;
    QWidget* m_pParamWidget;
    IAlignmentParamTab* m_pTab;
    QPointer<CDetectorInfo> m_pInstance; // the job may delete it
};
