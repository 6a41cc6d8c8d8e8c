/*
 * Tab host shared by the range detectors, which takes a ready parameter page and adds a channel
 * page on colour sensors. Calling updateData binds an instance, and its completed runs then
 * refresh the pages until another is bound or disconnectSignal is called.
 */
#pragma once

#include "CRangeDetectorParamTab.h"
#include "CRangeDetectorWords.h"
#include "QJ_global.h"

#include <ITranslatable.h>

#include <QWidget>

class CChannelSelectionTab;
class CDetectorInfo;
class QTabWidget;

class QJ_EXPORT CRangeDetectorWidget : public QWidget, public ITranslatable
{
    Q_OBJECT
public:
    ~CRangeDetectorWidget() override;

    void updateData(CDetectorInfo* info);
    void uploadData();
    void disconnectSignal();
    void reloadString() override;

    CChannelSelectionTab* channelTab() const { return m_pChannelTab; }
    CRangeDetectorParamTab* paramTab() const { return m_pParamTab; }
    QTabWidget* tabWidget() const { return m_pTabs; }
    CDetectorInfo* boundInstance() const { return m_pInfo; }

public slots:
    void onDataChangedTab1();
    void onExecutionCompleted();
    void onChannelDataChanged();

protected:
    // Takes the parameter tab (made by the concrete host).
    CRangeDetectorWidget(QWidget* parent, CRangeDetectorParamTab* paramTab, const CRangeDetectorWords& words,
                         const char* context);

private:
    // Stays null on sensors without colour.
    CChannelSelectionTab* m_pChannelTab = nullptr;
    CRangeDetectorParamTab* m_pParamTab;
    QTabWidget* m_pTabs;
    // The instance whose executionCompleted signal is connected; null when nothing is bound.
    CDetectorInfo* m_pInfo = nullptr;
    // Kept by reference, so the words must outlive the host.
    const CRangeDetectorWords& m_words;
    const char* m_context;
};
