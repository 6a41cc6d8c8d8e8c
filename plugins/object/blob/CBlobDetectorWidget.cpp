/*
 * Builds the blob detector's pages, keeps them in step with one bound detector instance and turns
 * edits into new runs. updateData connects the instance and fills the pages; an edit then goes
 * from a page's dataChanged through changed(), which uploads that page, marks the job and
 * executes. The executionCompleted signal closes the loop by refreshing the results in all pages.
 * The filter and sorting tabs decide by signal which shape and test pages appear in the tab bar.
 * Pages outside the bar stay alive and still take part in updates and uploads. disconnectInfo has
 * to run before the bound instance is deleted.
 */
#include "CBlobDetectorWidget.h"

#include "BlobUiSupport.h"
#include "CBlobDetectorFilterTab.h"
#include "CBlobDetectorInfo.h"
#include "CBlobDetectorCircle1Tab.h"
#include "CBlobDetectorDent1Tab.h"
#include "CBlobDetectorEllipse2Tab.h"
#include "CBlobDetectorRectangle2Tab.h"
#include "CBlobDetectorRectangle3Tab.h"
#include "CBlobDetectorRectangle5Tab.h"
#include "CBlobDetectorSortingTab.h"
#include "CBlobDetectorTest1Tab.h"
#include "CBlobDetectorTest2Tab.h"

#include <CChannelSelectionTab.h>
#include <CColorDisplayHistogram.h>
#include <CDetectorInfo.h>
#include <CJob.h>
#include <CLogger.h>
#include <CSensorType.h>

#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QTabWidget>
#include <FrameworkAccess.h>

using namespace BlobUi;

namespace {

// Page titles are looked up under this one context in the constructor, displayTab and
// reloadString, so a page gets the same title whichever of them sets it.
const char* kHostContext = "CBlobDetectorWidget";

} // namespace

CBlobDetectorWidget::CBlobDetectorWidget(QWidget* parent) : QWidget(parent)
{
    // Paired with the unregister call in the destructor.
    fw()->registerLanguageSwitch(this);
    setMinimumHeight(240);  // the framework raises it to what the pages need
    setMinimumWidth(400);
    auto* layout = new QHBoxLayout(this);
    CSensorType* type = fw()->sensorType();
    // Without a known sensor type, or with one that is not a color sensor, the pointer stays null,
    // and each later use has to check it. The tab is created without a parent and receives one
    // when it is added to the tab widget below.
    if (type && type->isColorSensor()) m_pChannelTab = new CChannelSelectionTab();
    m_pTabs = new QTabWidget(this);
    m_pBinarization = new CBlobDetectorBinarizationTab(this);
    m_pFilter = new CBlobDetectorFilterTab(this);
    m_pSorting = new CBlobDetectorSortingTab(this);
    m_pRectangle2 = new CBlobDetectorRectangle2Tab(this);
    m_pRectangle3 = new CBlobDetectorRectangle3Tab(this);
    m_pRectangle5 = new CBlobDetectorRectangle5Tab(this);
    m_pCircle1 = new CBlobDetectorCircle1Tab(this);
    m_pEllipse2 = new CBlobDetectorEllipse2Tab(this);
    m_pDent1 = new CBlobDetectorDent1Tab(this);
    m_pTest1 = new CBlobDetectorTest1Tab(this);
    m_pTest2 = new CBlobDetectorTest2Tab(this);
    // Adding a page makes the tab widget its owner. The removals that follow take pages out of the
    // bar without deleting them, so they can be inserted again later.
    for (const Page& page : pages()) m_pTabs->addTab(page.widget, trIn(kHostContext, page.titleKey));
    // The shape and test pages join only while a selected feature needs them.
    displayRectangle2(false);
    displayRectangle3(false);
    displayRectangle5Updated(false);
    displayCircle1Updated(false);
    displayEllipse2Updated(false);
    displayDent1Updated(false);
    displayTest1Updated(false);
    displayTest2Updated(false);
    // The cast gives both branches a common type; the two tab classes are unrelated pointers that
    // the conditional operator could not combine.
    m_pTabs->setCurrentWidget(m_pChannelTab ? static_cast<QWidget*>(m_pChannelTab) : m_pBinarization);
    layout->addWidget(m_pTabs);
    setAutoFillBackground(true);

    if (m_pChannelTab)
        connect(m_pChannelTab, &CChannelSelectionTab::dataChanged, this, &CBlobDetectorWidget::onChannelDataChanged);
    // Each page has a slot of its own because dataChanged carries no argument that tells changed()
    // which page to upload.
    connect(m_pBinarization, &CBlobDetectorBinarizationTab::dataChanged, this, &CBlobDetectorWidget::onDataChangedBinarizationTab);
    connect(m_pFilter, &CBlobDetectorFilterTab::dataChanged, this, &CBlobDetectorWidget::onDataChangedFilterTab);
    connect(m_pSorting, &CBlobDetectorSortingTab::dataChanged, this, &CBlobDetectorWidget::onDataChangedSortingTab);
    connect(m_pRectangle2, &CBlobDetectorRectangle2Tab::dataChanged, this, &CBlobDetectorWidget::onDataChangedRectangle2Tab);
    connect(m_pRectangle3, &CBlobDetectorRectangle3Tab::dataChanged, this, &CBlobDetectorWidget::onDataChangedRectangle3Tab);
    connect(m_pRectangle5, &CBlobDetectorRectangle5Tab::dataChanged, this, &CBlobDetectorWidget::onDataChangedRectangle5Tab);
    connect(m_pCircle1, &CBlobDetectorCircle1Tab::dataChanged, this, &CBlobDetectorWidget::onDataChangedCircle1Tab);
    connect(m_pEllipse2, &CBlobDetectorEllipse2Tab::dataChanged, this, &CBlobDetectorWidget::onDataChangedEllipse2Tab);
    connect(m_pDent1, &CBlobDetectorDent1Tab::dataChanged, this, &CBlobDetectorWidget::onDataChangedDent1Tab);
    connect(m_pTest1, &CBlobDetectorTest1Tab::dataChanged, this, &CBlobDetectorWidget::onDataChangedTest1Tab);
    connect(m_pTest2, &CBlobDetectorTest2Tab::dataChanged, this, &CBlobDetectorWidget::onDataChangedTest2Tab);
    // Both tabs drive the same eight pages. No count is kept per tab, so the latest signal from
    // either one decides whether a page is visible.
    connectShapeRequests(m_pFilter);
    connectShapeRequests(m_pSorting);
    connect(m_pFilter, &CBlobDetectorFilterTab::showFilterDefectWarning, m_pBinarization,
            &CBlobDetectorBinarizationTab::onShowFilterDefectWarning);
    // From here on a page switch reaches onTabChanged, which stores the index in the bound
    // instance.
    connect(m_pTabs, &QTabWidget::currentChanged, this, &CBlobDetectorWidget::onTabChanged);
}

// Without this the framework would keep a pointer to a destroyed widget and could call
// reloadString on it. The signal connections need no such step, as Qt drops them with the object.
CBlobDetectorWidget::~CBlobDetectorWidget() { fw()->unregisterLanguageSwitch(this); }

template <typename Tab>
void CBlobDetectorWidget::connectShapeRequests(Tab* tab)
{
    // The signals are named through the template argument, so the compiler checks that the tab
    // type has each of them.
    connect(tab, &Tab::rectangle2Updated, this, &CBlobDetectorWidget::displayRectangle2);
    connect(tab, &Tab::rectangle3Updated, this, &CBlobDetectorWidget::displayRectangle3);
    connect(tab, &Tab::rectangle5Updated, this, &CBlobDetectorWidget::displayRectangle5Updated);
    connect(tab, &Tab::circle1Updated, this, &CBlobDetectorWidget::displayCircle1Updated);
    connect(tab, &Tab::ellipse2Updated, this, &CBlobDetectorWidget::displayEllipse2Updated);
    connect(tab, &Tab::dent1Updated, this, &CBlobDetectorWidget::displayDent1Updated);
    connect(tab, &Tab::test1Updated, this, &CBlobDetectorWidget::displayTest1Updated);
    connect(tab, &Tab::test2Updated, this, &CBlobDetectorWidget::displayTest2Updated);
}

// Lists every page with its title key, whether or not it is in the tab bar: twelve entries with a
// channel tab, eleven without. A position in this list is therefore not a tab index; use indexOf
// on the tab widget for that.
QList<CBlobDetectorWidget::Page> CBlobDetectorWidget::pages() const
{
    QList<Page> list;
    if (m_pChannelTab) list << Page{m_pChannelTab, "m_Channel"};
    list << Page{m_pBinarization, "m_Binarization"} << Page{m_pFilter, "m_Filter"} << Page{m_pSorting, "m_Sorting"}
         << Page{m_pRectangle2, "m_Rectangle2"} << Page{m_pRectangle3, "m_Rectangle3"}
         << Page{m_pRectangle5, "m_Rectangle5"} << Page{m_pCircle1, "m_Circle1"} << Page{m_pEllipse2, "m_Ellipse2"}
         << Page{m_pDent1, "m_Dent1"} << Page{m_pTest1, "m_Test1"} << Page{m_pTest2, "m_Test2"};
    return list;
}

void CBlobDetectorWidget::reloadString()
{
    for (const Page& page : pages()) {
        // indexOf gives -1 for a page that is not in the bar. Such a page is skipped here and gets
        // its title in the new language when displayTab inserts it.
        const int at = m_pTabs->indexOf(page.widget);
        if (at >= 0) m_pTabs->setTabText(at, trIn(kHostContext, page.titleKey));
    }
}

// A page asked for twice in a row is shown once; the next false hides it.
void CBlobDetectorWidget::displayTab(QWidget* page, const char* titleKey, bool show)
{
    // Inserting or removing a page can move the current index. Unblocked, the resulting
    // currentChanged would run onTabChanged and overwrite the remembered index although the user
    // switched nothing.
    const QSignalBlocker block(m_pTabs);
    const int at = m_pTabs->indexOf(page);
    // An index past the end makes Qt append the page, so the order follows the requests and not
    // pages(). With three tabs open, asking for Ellipse2 and then Rectangle2 puts them at index 3
    // and 4.
    if (show && at < 0) m_pTabs->insertTab(m_pTabs->count() + 1, page, trIn(kHostContext, titleKey));
    else if (!show && at >= 0) m_pTabs->removeTab(at);
}

// The title keys in these eight slots have to equal those in pages(); otherwise a language switch
// would give a page a different title from the one it was inserted with.
void CBlobDetectorWidget::displayRectangle2(bool show) { displayTab(m_pRectangle2, "m_Rectangle2", show); }

void CBlobDetectorWidget::displayRectangle3(bool show) { displayTab(m_pRectangle3, "m_Rectangle3", show); }

void CBlobDetectorWidget::displayRectangle5Updated(bool show) { displayTab(m_pRectangle5, "m_Rectangle5", show); }

void CBlobDetectorWidget::displayCircle1Updated(bool show) { displayTab(m_pCircle1, "m_Circle1", show); }

void CBlobDetectorWidget::displayEllipse2Updated(bool show) { displayTab(m_pEllipse2, "m_Ellipse2", show); }

void CBlobDetectorWidget::displayDent1Updated(bool show) { displayTab(m_pDent1, "m_Dent1", show); }

void CBlobDetectorWidget::displayTest1Updated(bool show) { displayTab(m_pTest1, "m_Test1", show); }

void CBlobDetectorWidget::displayTest2Updated(bool show) { displayTab(m_pTest2, "m_Test2", show); }

// Moves the connection to the new instance first, then fills all pages, and restores the
// remembered tab last. A null info is passed on to the pages as well and leaves the host unbound.
void CBlobDetectorWidget::updateData(CDetectorInfo* info)
{
    const QString text = QStringLiteral("CBlobDetectorWidget::updateData(CDetectorInfo* detectorInfo)");
    CLogger::displayMessage(text, QStringLiteral("LOG_ENTER"));
    // The old instance must still exist here because disconnect uses it. For the same instance the
    // connection is simply kept.
    if (m_pInfo && m_pInfo != info)
        disconnect(m_pInfo, &CDetectorInfo::executionCompleted, this, &CBlobDetectorWidget::onExecutionCompleted);
    m_pInfo = info;
    // The unique connection matters when the same instance is passed again: a second connection
    // would make onExecutionCompleted run twice per execution.
    if (info)
        connect(info, &CDetectorInfo::executionCompleted, this, &CBlobDetectorWidget::onExecutionCompleted,
                Qt::UniqueConnection);
    if (m_pChannelTab) m_pChannelTab->updateData(info, false);
    m_pBinarization->updateData(info, false);
    m_pFilter->updateData(info, false);
    m_pSorting->updateData(info, false);
    m_pRectangle2->updateData(info, false);
    m_pRectangle3->updateData(info, false);
    m_pRectangle5->updateData(info, false);
    m_pCircle1->updateData(info, false);
    m_pEllipse2->updateData(info, false);
    m_pDent1->updateData(info, false);
    m_pTest1->updateData(info, false);
    m_pTest2->updateData(info, false);
    // Signals of the shape and test pages are released only after all pages have been filled, so
    // that filling one cannot be taken for a user's edit.
    m_pRectangle2->blockControlSignals(false);
    m_pRectangle3->blockControlSignals(false);
    m_pRectangle5->blockControlSignals(false);
    m_pCircle1->blockWidgetSignals(false);
    m_pEllipse2->blockWidgetSignals(false);
    m_pDent1->blockWidgetSignals(false);
    m_pTest1->blockControlSignals(false);
    m_pTest2->blockControlSignals(false);
    // The remembered value is a position in the bar and not a page, and the bar may have shrunk
    // since it was stored. An index of 5 with four tabs open fails the check and the current tab
    // stays. Null or another kind of detector skips the restore.
    if (auto* blob = qobject_cast<CBlobDetectorInfo*>(info)) {
        const int index = blob->rememberedTabIndex();
        if (index >= 0 && index < m_pTabs->count()) m_pTabs->setCurrentIndex(index);
    }
    CLogger::displayMessage(text, QStringLiteral("LOG_EXIT"));
}

// Writes hidden pages too, and does not start a run. The pages receive no instance as an argument;
// m_pInfo only decides whether anything is uploaded at all.
void CBlobDetectorWidget::uploadData()
{
    if (!m_pInfo) return;
    if (m_pChannelTab) m_pChannelTab->uploadData();
    m_pBinarization->uploadData();
    m_pFilter->uploadData();
    m_pSorting->uploadData();
    m_pRectangle2->uploadData();
    m_pRectangle3->uploadData();
    m_pRectangle5->uploadData();
    m_pCircle1->uploadData();
    m_pEllipse2->uploadData();
    m_pDent1->uploadData();
    m_pTest1->uploadData();
    m_pTest2->uploadData();
}

void CBlobDetectorWidget::disconnectInfo()
{
    // Makes a repeated call harmless. The disconnect below needs the pointer, so it has to come
    // before the reset to null.
    if (!m_pInfo) return;
    disconnect(m_pInfo, &CDetectorInfo::executionCompleted, this, &CBlobDetectorWidget::onExecutionCompleted);
    m_pInfo = nullptr;
    // The tabs keep no instance that may be deleted after this.
    m_pBinarization->updateData(nullptr, true);
}

void CBlobDetectorWidget::updateHistogram(CDetectorInfo* info, CImage* image, CTransformation* pose)
{
    // Uses the info given by the caller and not m_pInfo, so it also works while no instance is
    // bound.
    m_pBinarization->histogram()->updateHistogramCurveData(info, image, pose);
}

void CBlobDetectorWidget::onTabChanged()
{
    // The cast yields null for a missing instance or another detector type, and then nothing is
    // stored. If the bar were empty the index would be -1, which updateData refuses to restore.
    if (auto* blob = qobject_cast<CBlobDetectorInfo*>(m_pInfo)) blob->setRememberedTabIndex(m_pTabs->currentIndex());
}

// Handles one user edit. For a change on the filter page, dataChanged calls
// onDataChangedFilterTab, which calls this with m_pFilter; the values are uploaded, the job is
// marked and the detector runs, and executionCompleted then refreshes the results.
void CBlobDetectorWidget::changed(QWidget* page)
{
    if (!m_pInfo) return;
    // The chain compares pointers because uploadData is not a member of QWidget, so a new page
    // needs its own branch. Without a channel tab a null page would match this first test, hence
    // the rule that page is never null.
    if (page == m_pChannelTab) m_pChannelTab->uploadData();
    else if (page == m_pBinarization) m_pBinarization->uploadData();
    else if (page == m_pFilter) m_pFilter->uploadData();
    else if (page == m_pSorting) m_pSorting->uploadData();
    else if (page == m_pRectangle2) m_pRectangle2->uploadData();
    else if (page == m_pRectangle3) m_pRectangle3->uploadData();
    else if (page == m_pRectangle5) m_pRectangle5->uploadData();
    else if (page == m_pCircle1) m_pCircle1->uploadData();
    else if (page == m_pEllipse2) m_pEllipse2->uploadData();
    else if (page == m_pDent1) m_pDent1->uploadData();
    else if (page == m_pTest1) m_pTest1->uploadData();
    else if (page == m_pTest2) m_pTest2->uploadData();
    markJobChanged();
    // Has to follow the upload, or the run would still use the values from before the edit.
    m_pInfo->execute();
}

void CBlobDetectorWidget::onChannelDataChanged()
{
    if (m_pChannelTab) changed(m_pChannelTab);
}

// These slots only name the page that changed; only that page is uploaded, unlike uploadData,
// which writes them all.
void CBlobDetectorWidget::onDataChangedBinarizationTab() { changed(m_pBinarization); }

void CBlobDetectorWidget::onDataChangedFilterTab() { changed(m_pFilter); }

void CBlobDetectorWidget::onDataChangedSortingTab() { changed(m_pSorting); }

void CBlobDetectorWidget::onDataChangedRectangle2Tab() { changed(m_pRectangle2); }

void CBlobDetectorWidget::onDataChangedRectangle3Tab() { changed(m_pRectangle3); }

void CBlobDetectorWidget::onDataChangedRectangle5Tab() { changed(m_pRectangle5); }

void CBlobDetectorWidget::onDataChangedCircle1Tab() { changed(m_pCircle1); }

void CBlobDetectorWidget::onDataChangedEllipse2Tab() { changed(m_pEllipse2); }

void CBlobDetectorWidget::onDataChangedDent1Tab() { changed(m_pDent1); }

void CBlobDetectorWidget::onDataChangedTest1Tab() { changed(m_pTest1); }

void CBlobDetectorWidget::onDataChangedTest2Tab() { changed(m_pTest2); }

// Passes true for resultOnly where updateData passes false. Neither the remembered tab nor the
// signal blocking is touched, so the user stays on the current page while results arrive.
void CBlobDetectorWidget::onExecutionCompleted()
{
    if (!m_pInfo) return;
    if (m_pChannelTab) m_pChannelTab->updateData(m_pInfo, true);
    m_pBinarization->updateData(m_pInfo, true);
    m_pFilter->updateData(m_pInfo, true);
    m_pSorting->updateData(m_pInfo, true);
    m_pRectangle2->updateData(m_pInfo, true);
    m_pRectangle3->updateData(m_pInfo, true);
    m_pRectangle5->updateData(m_pInfo, true);
    m_pCircle1->updateData(m_pInfo, true);
    m_pEllipse2->updateData(m_pInfo, true);
    m_pDent1->updateData(m_pInfo, true);
    m_pTest1->updateData(m_pInfo, true);
    m_pTest2->updateData(m_pInfo, true);
}

void CBlobDetectorWidget::showEvent(QShowEvent* event)
{
    // Belongs with hideHistogram in hideEvent; the pair has to stay balanced so that the histogram
    // does not remain visible without its host.
    m_pBinarization->restoreHistogram();
    QWidget::showEvent(event);
}

void CBlobDetectorWidget::hideEvent(QHideEvent* event)
{
    m_pBinarization->hideHistogram();
    QWidget::hideEvent(event);
}
