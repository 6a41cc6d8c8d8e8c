/*
 * Hosts the blob detector's settings pages in one tab widget and ties them to a single detector
 * instance at a time, held in m_pInfo. A caller binds an instance through updateData(), and
 * boundInstance() tells which one is current. Protected slots take change notices from the
 * individual pages and the end of a run, while the public display slots take a flag that shows or
 * hides one shape page. Since the bound pointer may be null, code that reaches the detector
 * through it has to allow for having none.
 */
#pragma once

#include "CBlobDetectorBinarizationTab.h"
#include "QJ_global.h"

#include <ITranslatable.h>

#include <QWidget>

class CChannelSelectionTab;
class CDetectorInfo;
class CImage;
class CTransformation;
class QTabWidget;
class CBlobDetectorCircle1Tab;
class CBlobDetectorEllipse2Tab;
class CBlobDetectorDent1Tab;
class CBlobDetectorFilterTab;
class CBlobDetectorSortingTab;
class CBlobDetectorRectangle2Tab;
class CBlobDetectorRectangle3Tab;
class CBlobDetectorRectangle5Tab;
class CBlobDetectorTest1Tab;
class CBlobDetectorTest2Tab;

// QWidget has to stay the first base, because Qt's meta-object compiler expects the
// QObject-derived class ahead of plain interfaces such as ITranslatable.
class QJ_EXPORT CBlobDetectorWidget : public QWidget, public ITranslatable
{
    Q_OBJECT
public:
    explicit CBlobDetectorWidget(QWidget* parent = nullptr);
    ~CBlobDetectorWidget() override;

    void updateData(CDetectorInfo* info);
    void uploadData();
    void disconnectInfo();
    void disconnectSignal() { disconnectInfo(); }
    void updateHistogram(CDetectorInfo* info, CImage* image, CTransformation* pose);
    // Refreshes the tabs' result displays when `info` is the bound instance: a
    // failed run emits no executionCompleted(), yet must not leave the last run shown.
    void refreshResults(CDetectorInfo* info)
    {
        // The null test comes first so that a null argument does not match an unbound widget,
        // where m_pInfo is null too. Another instance's result is ignored, so it cannot replace
        // what the pages show.
        if (info && info == m_pInfo) onExecutionCompleted();
    }
    void reloadString() override;

    CChannelSelectionTab* channelTab() const { return m_pChannelTab; }
    CBlobDetectorBinarizationTab* binarizationTab() const { return m_pBinarization; }
    CBlobDetectorFilterTab* filterTab() const { return m_pFilter; }
    CBlobDetectorSortingTab* sortingTab() const { return m_pSorting; }
    CBlobDetectorRectangle2Tab* rectangle2Tab() const { return m_pRectangle2; }
    CBlobDetectorRectangle3Tab* rectangle3Tab() const { return m_pRectangle3; }
    CBlobDetectorRectangle5Tab* rectangle5Tab() const { return m_pRectangle5; }
    CBlobDetectorCircle1Tab* circle1Tab() const { return m_pCircle1; }
    CBlobDetectorEllipse2Tab* ellipse2Tab() const { return m_pEllipse2; }
    CBlobDetectorDent1Tab* dent1Tab() const { return m_pDent1; }
    CBlobDetectorTest1Tab* test1Tab() const { return m_pTest1; }
    CBlobDetectorTest2Tab* test2Tab() const { return m_pTest2; }
    QTabWidget* tabWidget() const { return m_pTabs; }
    // Null as long as no instance is bound.
    CDetectorInfo* boundInstance() const { return m_pInfo; }

protected slots:
    void onDataChangedRectangle2Tab();
    void onDataChangedRectangle3Tab();
    void onDataChangedRectangle5Tab();
    void onDataChangedBinarizationTab();
    void onDataChangedFilterTab();
    void onDataChangedSortingTab();
    void onDataChangedCircle1Tab();
    void onDataChangedEllipse2Tab();
    void onDataChangedDent1Tab();
    void onDataChangedTest1Tab();
    void onDataChangedTest2Tab();
    void onExecutionCompleted();
    void onChannelDataChanged();
    void onTabChanged();

public slots:
    void displayRectangle2(bool show);
    void displayRectangle3(bool show);
    void displayRectangle5Updated(bool show);
    void displayCircle1Updated(bool show);
    void displayEllipse2Updated(bool show);
    void displayDent1Updated(bool show);
    void displayTest1Updated(bool show);
    void displayTest2Updated(bool show);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // Pairs a page with the key of its tab title. Both members are plain pointers that own
    // nothing, so the key text must outlive the entry, as a string literal does.
    struct Page
    {
        QWidget* widget;
        const char* titleKey;
    };
    QList<Page> pages() const;
    void changed(QWidget* page);
    void displayTab(QWidget* page, const char* titleKey, bool show);
    // Being a template, its body must be visible wherever it is instantiated, and the tab type
    // passed in must be complete there; the forward declarations above are not enough.
    template <typename Tab>
    void connectShapeRequests(Tab* tab);
    CChannelSelectionTab* m_pChannelTab = nullptr;
    // Unlike m_pChannelTab and m_pInfo, this pointer and the page pointers below have no default
    // value, so the constructor must assign them before anything reads them.
    QTabWidget* m_pTabs;
    CBlobDetectorBinarizationTab* m_pBinarization;
    CBlobDetectorFilterTab* m_pFilter;
    CBlobDetectorSortingTab* m_pSorting;
    CBlobDetectorRectangle2Tab* m_pRectangle2;
    CBlobDetectorRectangle3Tab* m_pRectangle3;
    CBlobDetectorRectangle5Tab* m_pRectangle5;
    CBlobDetectorCircle1Tab* m_pCircle1;
    CBlobDetectorEllipse2Tab* m_pEllipse2;
    CBlobDetectorDent1Tab* m_pDent1;
    CBlobDetectorTest1Tab* m_pTest1;
    CBlobDetectorTest2Tab* m_pTest2;
    CDetectorInfo* m_pInfo = nullptr;
};
