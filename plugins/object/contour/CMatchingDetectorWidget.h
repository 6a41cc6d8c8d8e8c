/*
 * Declares the common base of the matching detectors' tab hosts, which ties a list of parameter
 * tabs to one bound detector. The constructor is protected, so a derived class supplies the tabs,
 * titles and help pages. Data goes down to the tabs through updateData and back through
 * uploadData, while the private slot handler decides between a run and teaching.
 */
#pragma once

#include "CMatchingInspectionTab.h"
#include "CMatchingParamTab.h"
#include "QJ_global.h"

#include <ITranslatable.h>

#include <QImage>
#include <QList>
#include <QWidget>

class CChannelSelectionTab;
class CDetectorInfo;
class CImageWidgetOverlay;
class QTabWidget;

class QJ_EXPORT CMatchingDetectorWidget : public QWidget, public ITranslatable
{
    Q_OBJECT
public:
    void updateData(CDetectorInfo* info);
    void uploadData();
    void disconnectSignal();
    void reloadString() override;

    CChannelSelectionTab* channelTab() const { return m_pChannelTab; }
    // Relies on the first entry being an inspection tab: the cast is unchecked, and the list must
    // not be empty.
    CMatchingInspectionTab* inspectionTab() const { return static_cast<CMatchingInspectionTab*>(m_tabs.first()); }
    QList<CMatchingParamTab*> paramTabs() const { return m_tabs; }
    QTabWidget* tabWidget() const { return m_pTabWidget; }
    CDetectorInfo* currentInstance() const { return m_pInfo; }

public slots:
    void onPatternChanged(CImageWidgetOverlay* overlay);
    void onExecutionCompleted();
    void onTabChanged();
    void onChannelDataChanged();
    void setResultPattern(const QImage& image);
    void setOverlayMaskImage(const QImage& image);

protected:
    // tabs: Inspection first; shown: how many of them are pages; titles and
    // help pages by position (position 0 is the channel tab).
    CMatchingDetectorWidget(QWidget* parent, const QList<CMatchingParamTab*>& tabs, int shown,
                            const QList<const char*>& titles, const QList<const char*>& helpPages, const char* logText);

private:
    void onTabDataChanged(CMatchingParamTab* tab, bool teach);
    CChannelSelectionTab* m_pChannelTab = nullptr;
    QList<CMatchingParamTab*> m_tabs;
    int m_nShown;
    QTabWidget* m_pTabWidget;
    CDetectorInfo* m_pInfo = nullptr;
    // The lists hold bare pointers, so the strings must outlive the widget, as literals do.
    QList<const char*> m_titles;
    QList<const char*> m_helpPages;
    const char* m_logText;
};
