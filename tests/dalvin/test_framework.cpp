// The current-detector switch and the language switch.
#include "FakePlugin.h"

#include <CChannelSelectionTab.h>
#include <CDalvin.h>
#include <CDalvinUtils.h>
#include <CJob.h>
#include <CRoiUI.h>
#include <CSensor.h>
#include <ITranslatable.h>

#include <gtest/gtest.h>

namespace {
class FrameworkTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CDalvin::destroyInstance();
        fw = CDalvin::getInstance();
        fw->startHeadless(QStringLiteral("Sensor.1"), QSize(320, 240));
        fw->registerDetectorHandler(new CFakeHandler(), {QString::fromLatin1(kFakeId)});
    }
    void TearDown() override { CDalvin::destroyInstance(); }
    CDalvin* fw = nullptr;
};

struct Counter : ITranslatable
{
    int reloads = 0;
    void reloadString() override { ++reloads; }
};
struct WidgetCounter : QWidget, ITranslatable
{
    int reloads = 0;
    void reloadString() override { ++reloads; }
};
}

TEST_F(FrameworkTest, SwitchingTheCurrentDetectorUploadsTheOldTabsFirst)
{
    auto* a = fw->addDetector(QString::fromLatin1(kFakeId), "A");
    auto* b = fw->addDetector(QString::fromLatin1(kFakeId), "B");
    auto* entry = static_cast<CFakeEntry*>(fw->getNavigatable(QString::fromLatin1(kFakeId)));
    ASSERT_TRUE(fw->setCurrentDetector(0));
    EXPECT_EQ(entry->tab->bound, a);
    // The user edits A's tab, then selects B without any other upload.
    entry->tab->min->setValue(21);
    const int disconnects = entry->disconnects;
    ASSERT_TRUE(fw->setCurrentDetector(1));
    EXPECT_DOUBLE_EQ(a->detector()->m_dResultMin, 21.0);
    EXPECT_DOUBLE_EQ(b->detector()->m_dResultMin, 50.0); // never written with A's widgets
    EXPECT_EQ(entry->disconnects, disconnects + 1);
    EXPECT_EQ(entry->tab->bound, b);
    EXPECT_DOUBLE_EQ(entry->tab->min->value(), 50.0);
    // Back to A: the tab shows A again; B's value is uploaded into B only.
    entry->tab->min->setValue(64);
    fw->setCurrentDetector(0);
    EXPECT_DOUBLE_EQ(b->detector()->m_dResultMin, 64.0);
    EXPECT_DOUBLE_EQ(a->detector()->m_dResultMin, 21.0);
    EXPECT_DOUBLE_EQ(entry->tab->min->value(), 21.0);
    EXPECT_FALSE(fw->setCurrentDetector(5));
    // Removing the current detector selects a neighbour and keeps its values.
    ASSERT_TRUE(fw->removeDetector(0));
    EXPECT_EQ(fw->activeJob()->getCurrentDetector(), b);
    EXPECT_DOUBLE_EQ(b->detector()->m_dResultMin, 64.0);
}

// Removing a detector renumbers those after it at once: their regions and the
// result labels a run numbered under the detector (3.1 beside a found code, 3
// on a text region) take the new number; a label under another number stays.
TEST_F(FrameworkTest, RemovingADetectorRenumbersTheResultLabelsOfThoseAfterIt)
{
    fw->addDetector(QString::fromLatin1(kFakeId), "A");
    fw->addDetector(QString::fromLatin1(kFakeId), "B");
    CDetectorInfo* c = fw->addDetector(QString::fromLatin1(kFakeId), "C");
    CImageWidgetOverlay* o = c->imageWidgetOverlay();
    ASSERT_EQ(o->detectorNumber(), 3);
    struct Label
    {
        float number;
        const char* after;
    };
    const Label labels[] = {{3.1f, "2.1"}, {3.2f, "2.2"}, {3.0f, "2"}, {7.5f, "7.5"}};
    for (int i = 0; i < 4; ++i) {
        o->addROI(new CRoiUI(), false);
        o->setROINumber(i + 1, labels[i].number);
    }
    ASSERT_EQ(o->roiAt(1)->number(), "3.1");
    ASSERT_TRUE(fw->removeDetector(0));
    EXPECT_EQ(o->roiAt(0)->number(), "2");
    for (int i = 0; i < 4; ++i) EXPECT_EQ(o->roiAt(i + 1)->number().toStdString(), labels[i].after) << labels[i].number;
}

TEST_F(FrameworkTest, RenameRefusesEmptyDuplicateAndOverlongNames)
{
    fw->addDetector(QString::fromLatin1(kFakeId), "A");
    fw->addDetector(QString::fromLatin1(kFakeId), "B");
    EXPECT_TRUE(fw->renameDetector(0, "  Front  "));
    EXPECT_EQ(fw->activeJob()->detectorInfoAt(0)->name(), "Front");
    EXPECT_FALSE(fw->renameDetector(0, "B"));
    EXPECT_FALSE(fw->renameDetector(0, "   "));
    EXPECT_FALSE(fw->renameDetector(0, QString(256, 'x')));
    EXPECT_TRUE(fw->renameDetector(0, QString(255, 'x')));
    EXPECT_FALSE(fw->renameDetector(7, "C"));
}

TEST_F(FrameworkTest, LanguageSwitchReachesEveryRegisteredObject)
{
    Counter plain, other;
    auto* widget = new WidgetCounter();
    auto* gone = new WidgetCounter();
    CChannelSelectionTab channelTab;
    for (ITranslatable* t : std::initializer_list<ITranslatable*>{&plain, &other, widget, gone}) fw->registerLanguageSwitch(t);
    fw->registerLanguageSwitch(&plain); // twice: still one call per switch
    auto* entry = static_cast<CFakeEntry*>(fw->getNavigatable(QString::fromLatin1(kFakeId)));
    const int entryBefore = entry->reloads;
    delete gone; // a destroyed widget leaves the list
    fw->switchLanguage("de");
    EXPECT_EQ(plain.reloads, 1);
    EXPECT_EQ(other.reloads, 1);
    EXPECT_EQ(widget->reloads, 1);
    EXPECT_EQ(entry->reloads, entryBefore + 1);
    fw->unregisterLanguageSwitch(&other);
    fw->switchLanguage("en");
    EXPECT_EQ(plain.reloads, 2);
    EXPECT_EQ(other.reloads, 1);
    EXPECT_EQ(fw->currentLanguage(), "en");
    // A name that is no language (it would become a path) is ignored.
    fw->switchLanguage("../../etc");
    EXPECT_EQ(plain.reloads, 2);
    EXPECT_EQ(fw->currentLanguage(), "en");
    delete widget;
    fw->unregisterLanguageSwitch(&plain);
}

TEST_F(FrameworkTest, TextKeysWithoutTranslationReadWithoutPrefix)
{
    EXPECT_EQ(QCoreApplication::translate("Any", "m_Verify brightness in specified region"),
              "Verify brightness in specified region");
    EXPECT_EQ(QCoreApplication::translate("Any", "plain"), "plain");
}

TEST_F(FrameworkTest, HelpPagesArePlainNames)
{
    QStringList shown;
    QObject::connect(fw, &CDalvin::helpRequested, [&](const QString& p) { shown << p; });
    fw->setHelp("ZcResult.html");
    fw->setHelp("../secret.html");
    fw->setHelp("/etc/passwd");
    EXPECT_EQ(shown, QStringList{"ZcResult.html"});
    EXPECT_EQ(fw->currentHelpPage(), "ZcResult.html");
}

TEST_F(FrameworkTest, HelpShowsTheStartPageOnceNoDetectorIsLeft)
{
    // A detector's page stays while one is left; the last removed, or the job
    // replaced, the pane shows what it shows with no detector.
    fw->addDetector(QString::fromLatin1(kFakeId), "A");
    fw->addDetector(QString::fromLatin1(kFakeId), "B");
    fw->setHelp("ZcResult.html");
    ASSERT_TRUE(fw->removeDetector(1));
    EXPECT_EQ(fw->currentHelpPage(), "ZcResult.html");
    ASSERT_TRUE(fw->removeDetector(0));
    EXPECT_EQ(fw->currentHelpPage(), CDalvin::startHelpPage());
    fw->addDetector(QString::fromLatin1(kFakeId), "C");
    fw->setHelp("ZcResult.html");
    fw->newJob();
    EXPECT_EQ(fw->currentHelpPage(), CDalvin::startHelpPage());
}

TEST_F(FrameworkTest, AngleRangeConversionsAreInverse)
{
    for (auto [mn, mx, inv] : {std::tuple<double, double, bool>{-30, 45, false}, {-30, 45, true}, {0, 0, false}}) {
        double start, extent, mn2, mx2;
        bool inv2;
        CDalvinUtils::getValue(mn, mx, inv, start, extent);
        CDalvinUtils::setValue(start, extent, mn2, mx2, inv2);
        EXPECT_DOUBLE_EQ(mn2, mn);
        EXPECT_DOUBLE_EQ(mx2, mx);
        EXPECT_EQ(inv2, inv && mn != mx);
    }
}

#include <CImageWidget.h>
#include <CImageWidgetOverlay.h>
#include <CImageWindow.h>
#include <CMainWindow.h>
#include <CRoiUI.h>
#include <QLabel>
#include <QListWidget>
#include <QTranslator>
#include <QPainter>
#include <QMouseEvent>
#include <Roi.h>
#include <QApplication>
#include <QLayout>
#include <QStatusBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTableWidget>
#include <QGridLayout>
#include <QLineEdit>
#include <QSet>
#include <QVBoxLayout>
#include "PaneSupport.h"

namespace {
void mouse(QWidget* w, QEvent::Type type, QPointF pos, Qt::MouseButtons buttons)
{
    QMouseEvent e(type, pos, w->mapToGlobal(pos.toPoint()), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                  buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}
void drag(QWidget* w, QPointF from, QPointF to)
{
    mouse(w, QEvent::MouseButtonPress, from, Qt::LeftButton);
    mouse(w, QEvent::MouseMove, (from + to) / 2, Qt::LeftButton);
    mouse(w, QEvent::MouseMove, to, Qt::LeftButton);
    mouse(w, QEvent::MouseButtonRelease, to, Qt::NoButton);
}
}

TEST_F(FrameworkTest, HeadlessMainWindowListsToolsAndJob)
{
    CMainWindow* win = fw->mainWindow();
    ASSERT_TRUE(win);
    EXPECT_FALSE(win->isVisible());
    ASSERT_EQ(win->toolList()->count(), 1);
    EXPECT_EQ(win->toolList()->item(0)->text(), "Fake");
    EXPECT_EQ(win->detectorList()->count(), 0);
    fw->addDetector(QString::fromLatin1(kFakeId), "A");
    EXPECT_EQ(win->detectorList()->count(), 1);
    EXPECT_EQ(win->imageWindow()->imageWidget()->overlays().size(), 1);
    fw->removeDetector(0);
    EXPECT_EQ(win->detectorList()->count(), 0);
    EXPECT_TRUE(win->imageWindow()->imageWidget()->overlays().isEmpty());
}

// Quitting a changed job asks once: after Discard the window goes, and the
// framework's stop at the end of the event loop does not ask again.
TEST_F(FrameworkTest, QuitWithUnsavedChangesAsksOnce)
{
    CMainWindow* win = fw->mainWindow();
    ASSERT_TRUE(win);
    fw->addDetector(QString::fromLatin1(kFakeId), "A");
    fw->activeJob()->setChanged(true);
    win->show();
    int prompts = 0;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
                ++prompts;
                box->button(QMessageBox::Discard)->click();
            }
    });
    answer.start(5);
    EXPECT_TRUE(win->close());
    EXPECT_FALSE(win->isVisible());
    fw->stop();
    QCoreApplication::processEvents();
    EXPECT_EQ(prompts, 1);
}

// The status bar's last verdict is redrawn in a new language, not left in the old one.
TEST_F(FrameworkTest, ResultSummaryFollowsTheLanguage)
{
    struct Catalog : QTranslator
    {
        bool isEmpty() const override { return false; }
        QString translate(const char*, const char* source, const char*, int) const override
        {
            return qstrcmp(source, "m_Fail") == 0 ? QStringLiteral("Fehler") : QString();
        }
    };
    CMainWindow* win = fw->mainWindow();
    ASSERT_TRUE(win);
    win->showResultSummary("A", false);
    QLabel* status = nullptr;
    for (QLabel* l : win->findChildren<QLabel*>())
        if (l->text().startsWith("A: ")) status = l;
    ASSERT_TRUE(status);
    Catalog german;
    QCoreApplication::installTranslator(&german);
    fw->switchLanguage("de");
    EXPECT_EQ(status->text(), "A: Fehler");
    QCoreApplication::removeTranslator(&german);
    fw->switchLanguage("en");
}

// The job list shows each entry by its last run's verdict, as the status line
// does. A new image clears the instances' results; a run of one detector then
// coloured the others by those cleared results: a passing entry turned red
// beside its status "Pass" until the next whole run.
TEST_F(FrameworkTest, JobListKeepsEachEntrysLastVerdictWhenAnotherRuns)
{
    CMainWindow* win = fw->mainWindow();
    ASSERT_TRUE(win);
    QImage white(320, 240, QImage::Format_Grayscale8);
    white.fill(255);
    fw->setCurrentImage(white);
    CDetectorInfo* a = fw->addDetector(QString::fromLatin1(kFakeId), "A");
    CDetectorInfo* b = fw->addDetector(QString::fromLatin1(kFakeId), "B");
    win->onRunJob();
    const QColor green(0, 130, 0), red(200, 0, 0);
    QListWidget* list = win->detectorList();
    ASSERT_EQ(list->count(), 2);
    ASSERT_EQ(list->item(1)->foreground().color(), green);

    fw->setCurrentImage(white);
    ASSERT_FALSE(b->detector()->m_bPass) << "a new image clears the results";
    ASSERT_TRUE(fw->setCurrentDetector(0));
    a->execute();
    EXPECT_EQ(list->item(0)->foreground().color(), green);
    EXPECT_EQ(list->item(1)->foreground().color(), green);
    ASSERT_TRUE(fw->setCurrentDetector(1));
    QString status;
    for (QLabel* l : win->findChildren<QLabel*>())
        if (l->text().startsWith("B: ")) status = l->text();
    EXPECT_EQ(status, "B: " + QCoreApplication::translate("CMainWindow", "m_Pass"));

    // The detector just run shows this run's verdict, recorded only after it is shown.
    QImage black(320, 240, QImage::Format_Grayscale8);
    black.fill(0);
    fw->setCurrentImage(black);
    ASSERT_TRUE(fw->setCurrentDetector(0));
    a->execute();
    EXPECT_EQ(list->item(0)->foreground().color(), red);
    EXPECT_EQ(list->item(1)->foreground().color(), green);
}

TEST_F(FrameworkTest, ZoomChoiceStaysInPlaceWhateverTheVerdictSays)
{
    CMainWindow* win = fw->mainWindow();
    ASSERT_TRUE(win);
    QWidget* zoom = win->imageWindow()->controls().value(1);
    ASSERT_TRUE(zoom);
    win->show();
    auto place = [&](const QString& name, bool pass) {
        win->showResultSummary(name, pass);
        QCoreApplication::processEvents();
        win->statusBar()->layout()->activate();
        return zoom->mapTo(win, QPoint(0, 0));
    };
    const QPoint none = place(QString(), true);
    EXPECT_EQ(place("A", true), none);
    EXPECT_EQ(place("A detector with a long name", false), none);
    win->hide();
}

TEST_F(FrameworkTest, UserMovesResizesAndRotatesTheRegionOnTheImage)
{
    auto* info = static_cast<CFakeInfo*>(fw->addDetector(QString::fromLatin1(kFakeId), "A"));
    CImageWidget* w = fw->mainWindow()->imageWindow()->imageWidget();
    w->setZoom(2.0);
    CRoiUI* roi = info->imageWidgetOverlay()->getROIs()[0];
    ASSERT_EQ(w->focusOverlay(), info->imageWidgetOverlay());
    QList<unsigned char> changed, resized;
    QObject::connect(info->imageWidgetOverlay(), &CImageWidgetOverlay::overlayDataChanged, [&](unsigned char p) { changed << p; });
    QObject::connect(info->imageWidgetOverlay(), &CImageWidgetOverlay::roiResizeCompleted, [&](unsigned char p) { resized << p; });
    const double col0 = info->detector()->m_ppRoi[0]->GetCenterCol();
    const int runs = info->runs;

    // Move by 20 display pixels = 10 image pixels at zoom 2.
    const QPointF c = roi->getCenter();
    drag(w, c, c + QPointF(20, 0));
    EXPECT_EQ(changed, QList<unsigned char>{1});
    EXPECT_NEAR(info->detector()->m_ppRoi[0]->GetCenterCol(), col0 + 10.0, 1e-6);
    EXPECT_GT(info->runs, runs);

    // Resize with the right edge handle.
    const double hw = info->detector()->m_ppRoi[0]->GetHalfWidth();
    const QPointF right(roi->getRect().right(), roi->getCenter().y());
    drag(w, right, right + QPointF(40, 0));
    EXPECT_EQ(resized, QList<unsigned char>{1});
    EXPECT_NEAR(info->detector()->m_ppRoi[0]->GetHalfWidth(), hw + 10.0, 1e-6);

    // Rotate with the knob above the region by a quarter turn to the left.
    const QPointF centre = roi->getCenter();
    const QPointF knob(centre.x(), roi->getRect().top() - 22);
    const double r = centre.y() - knob.y();
    drag(w, knob, centre - QPointF(r, 0));
    EXPECT_NEAR(roi->angle(), 90.0, 0.5);
    EXPECT_NEAR(info->detector()->m_ppRoi[0]->GetAngle(), 1.5707963267948966, 0.01);
    EXPECT_EQ(changed.size(), 3);
}

// A region moved into the image's top left corner reaches before the image: the view
// takes it in whole, so every handle stands in the view and a drag on it resizes the
// region, at the fitted zoom and at a fixed one.
TEST_F(FrameworkTest, EveryHandleOfARegionBeforeTheImagesTopLeftCanBeDragged)
{
    CMainWindow* win = fw->mainWindow();
    win->resize(1280, 800);
    win->show();
    CImageWidget* w = win->imageWindow()->imageWidget();
    for (int zoomIndex : {0, 5}) { // fit, 200 %
        SCOPED_TRACE(zoomIndex);
        while (fw->activeJob()->detectorCount() > 0) fw->removeDetector(0);
        auto* info = static_cast<CFakeInfo*>(fw->addDetector(QString::fromLatin1(kFakeId), "A"));
        ASSERT_TRUE(info);
        win->imageWindow()->setZoomIndex(zoomIndex);
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
        CRoiUI* roi = info->imageWidgetOverlay()->getROIs()[0];
        // the centre stops at the image's corner
        const QPointF c = roi->getCenter() + w->displayOrigin();
        drag(w, c, c - QPointF(2000, 2000));
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
        ASSERT_NEAR(info->detector()->m_ppRoi[0]->GetCenterCol(), -0.5, 0.5);
        ASSERT_NEAR(info->detector()->m_ppRoi[0]->GetCenterRow(), -0.5, 0.5);
        const QRectF box = roi->mappedRect().translated(w->displayOrigin());
        for (const QPointF& handle : {box.topLeft(), QPointF(box.center().x(), box.top()), box.topRight(),
                                      QPointF(box.left(), box.center().y()), box.bottomLeft()}) {
            EXPECT_TRUE(w->rect().contains(handle.toPoint())) << handle.x() << "," << handle.y() << " in " << w->width()
                                                              << "x" << w->height();
            EXPECT_EQ(roi->hitTest(handle - w->displayOrigin()), 2) << handle.x() << "," << handle.y();
        }
        // the top left handle drawn outwards by 10 view pixels (the pointer stands on whole pixels)
        const double hw = info->detector()->m_ppRoi[0]->GetHalfWidth();
        const double hh = info->detector()->m_ppRoi[0]->GetHalfHeight();
        const double zoom = w->zoom();
        const QPointF corner = roi->mappedRect().topLeft() + w->displayOrigin();
        drag(w, corner, corner - QPointF(10, 10));
        EXPECT_NEAR(info->detector()->m_ppRoi[0]->GetHalfWidth(), hw + 5 / zoom, 0.5 / zoom);
        EXPECT_NEAR(info->detector()->m_ppRoi[0]->GetHalfHeight(), hh + 5 / zoom, 0.5 / zoom);
    }
    win->hide();
}

#include <CResultBar.h>

TEST_F(FrameworkTest, NewRegionsAtTheDefaultPlaceStepApartInsideTheImage)
{
    fw->setCurrentImage(QImage(640, 480, QImage::Format_Grayscale8));
    QList<QRectF> boxes;
    for (int i = 0; i < 12; ++i) {
        auto* info = static_cast<CFakeInfo*>(fw->addDetector(QString::fromLatin1(kFakeId), QStringLiteral("D%1").arg(i)));
        ASSERT_TRUE(info);
        CRoiUI* roi = info->imageWidgetOverlay()->getROIs().first();
        const QRectF m = roi->mappedRect();
        const qreal s = roi->getCurrentScale();
        boxes << QRectF(m.x() / s, m.y() / s, m.width() / s, m.height() / s);
        // the instance works on the region shown
        EXPECT_NEAR(info->detector()->m_ppRoi[0]->GetCenterCol() + 0.5, boxes.last().center().x(), 1.0) << i;
        EXPECT_NEAR(info->detector()->m_ppRoi[0]->GetCenterRow() + 0.5, boxes.last().center().y(), 1.0) << i;
    }
    // the first keeps the default place; the numbers at the top left corners stand apart
    EXPECT_EQ(boxes.first(), CDalvinUtils::getRoiInitialRect(fw->currentImageResolution()));
    for (int i = 0; i < boxes.size(); ++i) {
        EXPECT_TRUE(QRectF(0, 0, 640, 480).contains(boxes[i])) << i;
        for (int j = i + 1; j < boxes.size(); ++j) {
            const QPointF d = boxes[i].topLeft() - boxes[j].topLeft();
            EXPECT_TRUE(qAbs(d.x()) >= 20 || qAbs(d.y()) >= 20) << i << " " << j;
        }
    }
}

// An opened photo smaller (or of another shape) than the sensor's image keeps
// the sensor's resolution; new regions still stand inside the photo, at its
// centre first, and the numbers at their top left corners do not overlap at the
// zoom the window shows the photo in.
TEST_F(FrameworkTest, NewRegionsStandInsideAnOpenedPhotoOfAnotherSize)
{
    fw->setCurrentImage(QImage(640, 480, QImage::Format_Grayscale8));
    CMainWindow* win = fw->mainWindow();
    win->resize(1280, 800);
    win->show();
    CImageWidget* widget = win->imageWindow()->imageWidget();
    const QFontMetricsF fm(widget->font());
    // the share of the sensor's image a new region takes
    CDetectorInfo* first = fw->addDetector(QString::fromLatin1(kFakeId), QStringLiteral("S"));
    ASSERT_TRUE(first);
    const QRectF sensorBox = first->imageWidgetOverlay()->getROIs().first()->mappedRect();
    const qreal sensorScale = first->imageWidgetOverlay()->getROIs().first()->getCurrentScale();
    const qreal share = sensorBox.width() / sensorScale / 640.0;
    for (const QSize size : {QSize(240, 240), QSize(300, 200), QSize(800, 300), QSize(2000, 1500), QSize(500, 500)}) {
        while (fw->activeJob() && fw->activeJob()->detectorCount() > 0) fw->removeDetector(0);
        fw->setCurrentImage(QImage(size, QImage::Format_Grayscale8));
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
        ASSERT_EQ(fw->currentImageResolution(), 0) << "a photo's size is no sensor resolution";
        QList<QRectF> boxes, labels;
        for (int i = 0; i < 8; ++i) {
            CDetectorInfo* info = fw->addDetector(QString::fromLatin1(kFakeId), QStringLiteral("D%1").arg(i));
            ASSERT_TRUE(info);
            CRoiUI* roi = info->imageWidgetOverlay()->getROIs().first();
            const QRectF m = roi->mappedRect();
            const qreal s = roi->getCurrentScale();
            boxes << QRectF(m.x() / s, m.y() / s, m.width() / s, m.height() / s);
            labels << QRectF(m.left() + 2, m.top() - 3 - fm.ascent(), fm.horizontalAdvance(QString::number(i + 1)), fm.height());
            EXPECT_NEAR(info->detector()->m_ppRoi[0]->GetCenterCol() + 0.5, boxes.last().center().x(), 1.0) << i;
        }
        EXPECT_NEAR(boxes.first().center().x(), size.width() / 2.0, 1.0) << size.width();
        EXPECT_NEAR(boxes.first().center().y(), size.height() / 2.0, 1.0) << size.width();
        // a larger photo: the same share of it, not a sensor-sized corner
        if (size.width() > 640 && size.height() > 480) {
            EXPECT_NEAR(boxes.first().width() / size.width(), share, 0.01) << size.width();
        }
        for (int i = 0; i < boxes.size(); ++i) {
            EXPECT_TRUE(QRectF(QPointF(0, 0), QSizeF(size)).contains(boxes[i]))
                << size.width() << "x" << size.height() << " region " << i << " at " << boxes[i].x() << ","
                << boxes[i].y() << " " << boxes[i].width() << "x" << boxes[i].height();
            for (int j = i + 1; j < boxes.size(); ++j)
                EXPECT_FALSE(labels[i].intersects(labels[j])) << size.width() << "x" << size.height() << " " << i << " " << j;
        }
    }
    win->hide();
}

TEST_F(FrameworkTest, ResultBarsOfRegionsInOnePlaceStandSideBySideInsideTheImage)
{
    // Three detectors' regions in one place at the image's right edge: their bars
    // must not cover each other, nor stand beyond the image.
    QList<CDetectorInfo*> infos;
    for (const char* name : {"A", "B", "C"}) infos << fw->addDetector(QString::fromLatin1(kFakeId), name);
    CImageWidget* w = fw->mainWindow()->imageWindow()->imageWidget();
    w->setImage(QImage(200, 150, QImage::Format_Grayscale8));
    fw->mainWindow()->imageWindow()->setZoomIndex(4); // 100 %
    for (CDetectorInfo* info : infos)
        info->imageWidgetOverlay()->getROIs().first()->setRoiUICordinates(QRectF(140, 40, 60, 50), 0, true);
    fw->runJob();
    w->grab();
    QList<QRect> bars;
    for (CDetectorInfo* info : infos) {
        CResultBar* bar = info->imageWidgetOverlay()->resultBar();
        ASSERT_TRUE(bar);
        bars << bar->geometry();
    }
    for (int i = 0; i < bars.size(); ++i) {
        EXPECT_TRUE(QRect(0, 0, 200, 150).contains(bars[i])) << i << " " << bars[i].x() << "," << bars[i].y();
        for (int j = i + 1; j < bars.size(); ++j) EXPECT_FALSE(bars[i].intersects(bars[j])) << i << " " << j;
    }
    // Drawn elsewhere (a dialog, a test image), a bar keeps the place asked for.
    const QRectF region = infos[0]->imageWidgetOverlay()->getROIs().first()->mappedRect();
    QImage image(400, 300, QImage::Format_ARGB32);
    QPainter painter(&image);
    infos[2]->imageWidgetOverlay()->paint(&painter);
    EXPECT_EQ(infos[2]->imageWidgetOverlay()->resultBar()->x(), int(region.right()) + 10);
}

// A bar or region number drawn over a neighbour's region hid the image that
// neighbour looks at, and after a run the verdict colours ran together: beside
// its own region there is room off the others, and it stands there.
struct NeighbourLayout
{
    const char* name;
    QRectF own;
    double ownAngle;
    QVector<QPair<QRectF, double>> others;
};

static QPolygonF regionPolygon(const QRectF& r, double angle)
{
    QTransform t;
    t.translate(r.center().x(), r.center().y());
    t.rotate(-angle);
    return t.map(QPolygonF(r.translated(-r.center())));
}

TEST_F(FrameworkTest, ResultBarsKeepOffNeighbouringRegionsWhereThereIsRoom)
{
    const QVector<NeighbourLayout> layouts = {
        {"neighbour on the right", QRectF(40, 80, 60, 50), 0, {{QRectF(105, 60, 60, 90), 0}}},
        {"neighbours on both sides of a tall region", QRectF(150, 60, 60, 160), 0,
         {{QRectF(215, 150, 100, 80), 0}, {QRectF(80, 150, 65, 80), 0}}},
        {"a turned neighbour on the right", QRectF(60, 100, 60, 50), 0, {{QRectF(125, 95, 70, 60), 30}}},
        {"a turned region, its neighbour on the right", QRectF(60, 90, 70, 50), 40, {{QRectF(140, 60, 60, 120), 0}}},
        {"at the image's right edge, a neighbour on its left", QRectF(262, 40, 58, 120), 0,
         {{QRectF(200, 120, 58, 60), 0}}},
        {"within a search region, beside a neighbour", QRectF(40, 60, 60, 50), 0,
         {{QRectF(0, 0, 320, 240), 0}, {QRectF(104, 40, 60, 90), 0}}},
    };
    CImageWidget* w = fw->mainWindow()->imageWindow()->imageWidget();
    for (const NeighbourLayout& layout : layouts) {
        while (fw->activeJob() && fw->activeJob()->detectorCount() > 0) fw->removeDetector(0);
        QList<CDetectorInfo*> infos;
        for (int i = 0; i <= layout.others.size(); ++i) infos << fw->addDetector(QString::fromLatin1(kFakeId), QStringLiteral("D%1").arg(i));
        w->setImage(QImage(320, 240, QImage::Format_Grayscale8));
        fw->mainWindow()->imageWindow()->setZoomIndex(4); // 100 %
        infos[0]->imageWidgetOverlay()->getROIs().first()->setRoiUICordinates(layout.own, layout.ownAngle, true);
        for (int i = 0; i < layout.others.size(); ++i)
            infos[i + 1]->imageWidgetOverlay()->getROIs().first()->setRoiUICordinates(layout.others[i].first,
                                                                                       layout.others[i].second, true);
        fw->runJob();
        QRect first;
        for (int paint = 0; paint < 2; ++paint) {
            w->grab();
            CResultBar* bar = infos[0]->imageWidgetOverlay()->resultBar();
            ASSERT_TRUE(bar);
            // the next paint leaves it where it is
            if (paint == 0) first = bar->geometry();
            EXPECT_EQ(bar->geometry(), first) << layout.name;
            // the bar and the value under it
            const QFontMetrics fm(w->font());
            const QRectF taken = QRectF(bar->geometry()).adjusted(0, 0, 0, bar->hasHBar() ? fm.height() + 1 : 0);
            const QRectF own = regionPolygon(layout.own, layout.ownAngle).boundingRect();
            EXPECT_TRUE(QRectF(0, 0, 320, 240).contains(taken)) << layout.name;
            EXPECT_TRUE(own.adjusted(-80, -90, 80, 90).contains(taken)) << layout.name << ": far from its region";
            for (int i = 0; i < layout.others.size(); ++i) {
                const QRectF other = layout.others[i].first;
                if (other.contains(own)) continue;
                const QPolygonF covered = regionPolygon(other, layout.others[i].second).intersected(QPolygonF(taken));
                EXPECT_LT(covered.boundingRect().width() * covered.boundingRect().height(), 4.0)
                    << layout.name << ": the bar at " << taken.x() << "," << taken.y() << " covers region " << i + 1;
            }
            // no other bar under it
            for (int i = 1; i < infos.size(); ++i)
                EXPECT_FALSE(infos[i]->imageWidgetOverlay()->resultBar()->geometry().intersects(bar->geometry())) << layout.name;
        }
    }
    // No room beside the region: the bar stands where it did, beside it.
    while (fw->activeJob() && fw->activeJob()->detectorCount() > 0) fw->removeDetector(0);
    QList<CDetectorInfo*> infos;
    for (const char* name : {"A", "B", "C"}) infos << fw->addDetector(QString::fromLatin1(kFakeId), name);
    w->setImage(QImage(320, 240, QImage::Format_Grayscale8));
    fw->mainWindow()->imageWindow()->setZoomIndex(4);
    infos[0]->imageWidgetOverlay()->getROIs().first()->setRoiUICordinates(QRectF(20, 20, 60, 50), 0, true);
    infos[1]->imageWidgetOverlay()->getROIs().first()->setRoiUICordinates(QRectF(82, 0, 238, 240), 0, true);
    infos[2]->imageWidgetOverlay()->getROIs().first()->setRoiUICordinates(QRectF(0, 72, 82, 168), 0, true);
    fw->runJob();
    w->grab();
    EXPECT_EQ(infos[0]->imageWidgetOverlay()->resultBar()->x(), 90);
}

#include "OverlayPlacement.h"

// A region's number above its top left corner stands off a region just above.
TEST(OverlayPlacementTest, RegionNumbersKeepOffNeighbouringRegions)
{
    struct Case
    {
        const char* name;
        QRectF own;
        QRectF other;
        double otherAngle;
    };
    const QSizeF label(8, 15);
    for (const Case& c : {Case{"a region just above", QRectF(100, 100, 60, 40), QRectF(90, 40, 100, 55), 0},
                          Case{"a turned region just above", QRectF(100, 100, 60, 40), QRectF(80, 55, 90, 30), 20},
                          Case{"at the image's top, a region beside", QRectF(40, 2, 60, 40), QRectF(20, 0, 18, 60), 0}}) {
        OverlayPlacement::begin(QRectF(0, 0, 320, 240));
        OverlayPlacement::addRegion(c.own);
        const QPolygonF corners = regionPolygon(c.other, c.otherAngle);
        OverlayPlacement::addRegion(corners.boundingRect(), c.otherAngle != 0 ? corners : QPolygonF());
        const QRectF wanted(QPointF(c.own.left() + 2, c.own.top() - 15), label);
        const QRectF at = OverlayPlacement::place(wanted, c.own);
        OverlayPlacement::end();
        EXPECT_FALSE(OverlayPlacement::covers(at, {corners.boundingRect(), c.otherAngle != 0 ? corners : QPolygonF()}))
            << c.name << ": " << at.x() << "," << at.y();
        EXPECT_TRUE(QRectF(0, 0, 320, 240).contains(at)) << c.name;
        EXPECT_TRUE(c.own.adjusted(-24, -20, 24, 20).contains(at)) << c.name << ": " << at.x() << "," << at.y();
    }
}

// A region that keeps its place from a larger image lies beyond a smaller one;
// the view takes it in, and its bar stands beside it there, not at the image's
// edge where it would seem to belong to whatever is drawn there.
TEST_F(FrameworkTest, ResultBarOfARegionBeyondTheImageStandsBesideTheRegion)
{
    CDetectorInfo* info = fw->addDetector(QString::fromLatin1(kFakeId), QStringLiteral("A"));
    ASSERT_TRUE(info);
    CImageWidget* w = fw->mainWindow()->imageWindow()->imageWidget();
    w->setImage(QImage(200, 150, QImage::Format_Grayscale8));
    fw->mainWindow()->imageWindow()->setZoomIndex(4); // 100 %
    CRoiUI* roi = info->imageWidgetOverlay()->getROIs().first();
    roi->setRoiUICordinates(QRectF(300, 200, 60, 50), 0, true);
    fw->mainWindow()->imageWindow()->setZoomIndex(4);
    fw->runJob();
    w->grab();
    const QRectF region = roi->mappedRect();
    const QRect bar = info->imageWidgetOverlay()->resultBar()->geometry();
    EXPECT_FALSE(QRectF(0, 0, 200, 150).intersects(region));
    EXPECT_FALSE(QRect(0, 0, 200, 150).intersects(bar)) << bar.x() << "," << bar.y();
    EXPECT_TRUE(region.adjusted(-20, -20, 20, 20).intersects(bar)) << bar.x() << "," << bar.y();
}

// A zoom while the part lies moved does not touch the regions: back under no pose they
// are where they were taught. Taken as moved by the zoom, they were placed anew from where
// they were drawn, and a job saved after the next run stored them turned a few billionths.
TEST_F(FrameworkTest, ZoomUnderAPoseKeepsTheRegionsTaughtPlace)
{
    CDetectorInfo* info = fw->addDetector(QString::fromLatin1(kFakeId), QStringLiteral("A"));
    ASSERT_TRUE(info);
    CImageWidget* w = fw->mainWindow()->imageWindow()->imageWidget();
    CRoiUI* roi = info->imageWidgetOverlay()->getROIs().first();
    const std::unique_ptr<CRoi> taught(CDalvinUtils::convertRoi(roi));
    CJob* job = fw->activeJob();
    const double zoom = w->zoom();
    for (const double factor : {1.37, 0.61}) {
        job->setTransformation(CTransformation(13.25, -7.5, 0.3));
        w->setZoom(zoom * factor);
        job->setTransformation(CTransformation());
        const std::unique_ptr<CRoi> back(CDalvinUtils::convertRoi(roi));
        EXPECT_DOUBLE_EQ(back->GetCenterRow(), taught->GetCenterRow()) << factor;
        EXPECT_DOUBLE_EQ(back->GetCenterCol(), taught->GetCenterCol()) << factor;
        EXPECT_DOUBLE_EQ(back->GetHalfWidth(), taught->GetHalfWidth()) << factor;
        EXPECT_DOUBLE_EQ(back->GetAngle(), taught->GetAngle()) << factor;
    }
    w->setZoom(zoom);
}

// A run's pose that carries a region beyond the image, or back onto it, changes what the
// view holds as a drag does: fitted, the image makes room for the region and takes its
// size back; at 100 % the view grows and shrinks. It kept the old extent, and after the
// part came back the image stood small beside an empty strip.
TEST_F(FrameworkTest, ViewFollowsRegionsAPoseCarriesBeyondTheImageAndBack)
{
    CDetectorInfo* info = fw->addDetector(QString::fromLatin1(kFakeId), QStringLiteral("A"));
    ASSERT_TRUE(info);
    CMainWindow* win = fw->mainWindow();
    win->resize(1280, 800);
    win->show();
    CImageWindow* window = win->imageWindow();
    CImageWidget* w = window->imageWidget();
    QImage image(200, 150, QImage::Format_Grayscale8);
    image.fill(90);
    fw->setCurrentImage(image);
    CJob* job = fw->activeJob();
    for (const int zoomIndex : {0, 4}) {
        SCOPED_TRACE(zoomIndex);
        window->setZoomIndex(zoomIndex);
        QCoreApplication::processEvents();
        const QSize size = w->size();
        const double zoom = w->zoom();
        job->setTransformation(CTransformation(0, 200, 0));
        EXPECT_EQ(w->size(), w->sizeHint());
        if (zoomIndex == 0)
            EXPECT_LT(w->zoom(), zoom);
        else
            EXPECT_GT(w->width(), size.width());
        job->setTransformation(CTransformation());
        EXPECT_EQ(w->size(), size);
        EXPECT_DOUBLE_EQ(w->zoom(), zoom);
    }
    win->hide();
}

#include <CTarrow.h>
#include <QFileInfo>
#include <QMenuBar>

TEST_F(FrameworkTest, GermanTranslationsReachTheMainWindowAndBack)
{
    const QString bin = QString::fromLocal8Bit(qgetenv("ZENTO_BIN_DIR"));
    if (bin.isEmpty() || !QFileInfo::exists(bin + "/Language/de/Dalvin_de.qm")) GTEST_SKIP() << "no translations built";
    CTarrow::setCurrentPath(bin);
    EXPECT_TRUE(fw->availableLanguages().contains("de"));
    QMenuBar* bar = fw->mainWindow()->menuBar();
    EXPECT_EQ(bar->actions().first()->text(), "File");
    fw->switchLanguage("de");
    EXPECT_EQ(bar->actions().first()->text(), "Datei");
    EXPECT_EQ(fw->mainWindow()->toolList()->item(0)->text(), "Fake"); // no translation: the key without "m_"
    fw->switchLanguage("en");
    EXPECT_EQ(bar->actions().first()->text(), "File");
    CTarrow::setCurrentPath(QString());
}

#include <CHelpWidget.h>
#include <QDockWidget>
#include <QSplitter>

// The side panes fit the texts of the language shown: widened for longer ones,
// they go back when a switch brings shorter ones, as wide as where the window
// opened in that language (a program remembered in German and switched to
// English kept the German widths, and the pages between them reflowed taller
// and were cut). A width the person chose by dragging stays where it fits.
TEST_F(FrameworkTest, SidePanesFollowTheLanguageBackAndForth)
{
    const QString bin = QString::fromLocal8Bit(qgetenv("ZENTO_BIN_DIR"));
    if (bin.isEmpty() || !QFileInfo::exists(bin + "/Language/de/Dalvin_de.qm")) GTEST_SKIP() << "no translations built";
    CTarrow::setCurrentPath(bin);
    CMainWindow* win = fw->mainWindow();
    ASSERT_TRUE(win);
    auto* help = win->findChild<QDockWidget*>(QStringLiteral("help"));
    QSplitter* columns = nullptr;
    for (QSplitter* s : win->findChildren<QSplitter*>())
        if (s->orientation() == Qt::Horizontal) columns = s;
    ASSERT_TRUE(help && columns);
    win->resize(1280, 800);
    win->show();
    auto switchTo = [&](const char* language) {
        fw->switchLanguage(QString::fromLatin1(language));
        for (int i = 0; i < 8; ++i) QCoreApplication::processEvents();
        EXPECT_GE(help->widget()->width(), help->widget()->minimumSizeHint().width()) << language;
        return std::make_pair(columns->widget(0)->width(), help->width());
    };
    const auto english = switchTo("en");
    // the help pane's buttons are wider in German
    EXPECT_GT(switchTo("de").second, english.second);
    EXPECT_EQ(switchTo("en"), english);
    // the person's own width
    win->resizeDocks({help}, {english.second + 60}, Qt::Horizontal);
    for (int i = 0; i < 8; ++i) QCoreApplication::processEvents();
    const int own = help->width();
    EXPECT_EQ(switchTo("de").second, own);
    EXPECT_EQ(switchTo("en").second, own);
    win->hide();
    CTarrow::setCurrentPath(QString());
}

#include <CColorDisplayHistogram.h>
#include <CDisplayHistogram.h>
#include <CPatternMaskingDialog.h>

TEST_F(FrameworkTest, MaskDialogWritesTheEditedCellsIntoTheRegion)
{
    CRoiUI roi(1, 0x30);
    roi.setRoiUICordinates(QRectF(0, 0, 20, 10), 0, true); // 11 x 21 cells
    auto* mask = static_cast<CRoi_RectangleMask*>(roi.getROI());
    QImage pattern(21, 11, QImage::Format_Grayscale8);
    pattern.fill(128);
    CPatternMaskingDialog dialog(pattern, roi.getROI());
    EXPECT_EQ(dialog.maskRows(), 11);
    EXPECT_EQ(dialog.maskCols(), 21);
    dialog.setCell(0, 0, false);
    dialog.setCell(99, 0, false); // outside: ignored
    EXPECT_EQ(mask->m_pMask[0], 3);  // nothing written before accept
    dialog.accept();
    EXPECT_EQ(mask->m_pMask[0], 2);
    EXPECT_EQ(mask->m_pMask[1], 3);
    // Colour tables: "SelectedPixels" shows the counted cells, "None" nothing.
    EXPECT_NE(qAlpha(CPatternMaskingDialog::getColorTable(CPatternMaskingDialog::maskTypeSelected())[3]), 0);
    EXPECT_EQ(qAlpha(CPatternMaskingDialog::getColorTable(CPatternMaskingDialog::maskTypeNone())[3]), 0);
    // A plain rectangle opens read-only.
    CRoiUI rect(1, 0x00);
    CPatternMaskingDialog readOnly(pattern, rect.getROI());
    readOnly.setCell(0, 0, false);
    EXPECT_TRUE(readOnly.cell(0, 0));
}

#include <QSpinBox>

// A fast drag reports mouse points far apart; the brush covers the way between
// them, where it left only a dot at each reported point.
TEST_F(FrameworkTest, MaskDialogBrushFollowsTheWholeDrag)
{
    CRoiUI roi(1, 0x30);
    roi.setRoiUICordinates(QRectF(0, 0, 40, 20), 0, true); // 21 x 41 cells
    QImage pattern(41, 21, QImage::Format_Grayscale8);
    pattern.fill(128);
    CPatternMaskingDialog dialog(pattern, roi.getROI());
    QLabel* view = nullptr;
    for (QLabel* label : dialog.findChildren<QLabel*>())
        if (!label->pixmap(Qt::ReturnByValue).isNull()) view = label;
    auto* brush = dialog.findChild<QSpinBox*>();
    ASSERT_TRUE(view && brush);
    brush->setValue(1); // one cell
    const double zoom = double(view->width()) / dialog.maskCols();
    auto at = [zoom](int row, int column) { return QPointF((column + 0.5) * zoom, (row + 0.5) * zoom); };
    auto send = [view](QEvent::Type type, const QPointF& pos, Qt::MouseButtons buttons) {
        QMouseEvent e(type, pos, Qt::LeftButton, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(view, &e);
    };
    // erasing (the dialog opens so) along row 5, then a new stroke on row 15
    send(QEvent::MouseButtonPress, at(5, 2), Qt::LeftButton);
    send(QEvent::MouseMove, at(5, 30), Qt::LeftButton);
    send(QEvent::MouseMove, at(10, 30), Qt::LeftButton);
    send(QEvent::MouseButtonRelease, at(10, 30), Qt::NoButton);
    send(QEvent::MouseButtonPress, at(15, 2), Qt::LeftButton);
    send(QEvent::MouseButtonRelease, at(15, 2), Qt::NoButton);
    for (int c = 2; c <= 30; ++c) EXPECT_FALSE(dialog.cell(5, c)) << c;
    for (int r = 5; r <= 10; ++r) EXPECT_FALSE(dialog.cell(r, 30)) << r;
    EXPECT_TRUE(dialog.cell(5, 1));
    EXPECT_TRUE(dialog.cell(5, 31));
    // the new stroke starts where it is pressed, not at the last one's end
    EXPECT_FALSE(dialog.cell(15, 2));
    for (int c = 3; c <= 30; ++c) EXPECT_TRUE(dialog.cell(15, c)) << c;
    EXPECT_TRUE(dialog.cell(12, 20));
}

TEST_F(FrameworkTest, HistogramMarkersReportChannelValues)
{
    CColorDisplayHistogram h;
    h.configureForColorModel(COLOR_HSV);
    EXPECT_EQ(h.valueToBin(0, 180), 128); // hue 0..360
    EXPECT_EQ(h.binToValue(0, 64), 90);
    EXPECT_EQ(h.binToValue(3, 10), -1); // HSV has three channels
    QList<QList<int>> ranges;
    QObject::connect(&h, QOverload<CColorDisplayHistogram::CatchBin, int, int, int, bool>::of(&CColorDisplayHistogram::valueChanged),
                     [&](CColorDisplayHistogram::CatchBin, int ch, int lo, int hi, bool inv) { ranges.append({ch, lo, hi, inv}); });
    h.setData(1, 20, 60, 0, true, true, false);
    h.setData(7, 0, 0, 0, true, true, false); // no such channel: nothing
    h.dragMarker(1, CColorDisplayHistogram::CatchMin, 80); // past the upper marker
    ASSERT_EQ(ranges.size(), 1);
    EXPECT_EQ(ranges[0], (QList<int>{1, 60, 80, 1}));
    h.dragMarker(1, CColorDisplayHistogram::CatchMax, 500); // limited to the channel's range
    EXPECT_EQ(ranges[1][2], 100);
}

#include <QAction>
#include <QDir>
#include <QTemporaryDir>

// The finder's View starts the program with "/mode= zentoview": the job, the image
// and the results can be looked at; nothing can be changed, taught or saved.
TEST_F(FrameworkTest, ViewModeShowsTheJobAndRefusesEveryChange)
{
    const QList<QPair<QString, int>> modes{{"zentoview", 3}, {"view", 3}, {"run", 1}, {"config", 0}, {"offline", 0}, {"", 0}};
    for (const auto& m : modes) EXPECT_EQ(CDalvin::sensorModeFromArgument(m.first), m.second) << m.first.toStdString();

    auto* info = static_cast<CFakeInfo*>(fw->addDetector(QString::fromLatin1(kFakeId), "A"));
    ASSERT_TRUE(info);
    fw->sensor()->setSensorMode(3);
    ASSERT_TRUE(fw->isViewMode());
    CJob* job = fw->activeJob();
    const QString id = QString::fromLatin1(kFakeId);
    EXPECT_EQ(fw->addDetector(id, "B"), nullptr);
    EXPECT_FALSE(fw->renameDetector(0, "C"));
    EXPECT_FALSE(fw->removeDetector(0));
    ASSERT_EQ(job->detectorCount(), 1);
    EXPECT_EQ(job->detectorInfoAt(0)->name(), "A");
    QTemporaryDir dir;
    const QString path = dir.filePath("job.zjob");
    EXPECT_FALSE(fw->saveJob(path));
    EXPECT_FALSE(fw->lastError().isEmpty());
    EXPECT_FALSE(fw->exportJobBlocks(dir.filePath("job.zjb")));
    EXPECT_FALSE(fw->importJobBlocks(dir.filePath("job.zjb")));
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());

    // Running and switching detectors still work: that is looking.
    const int runs = info->runs;
    fw->runJob();
    EXPECT_GT(info->runs, runs);
    ASSERT_TRUE(fw->setCurrentDetector(0));

    // The window: no region moves, the parameter page is disabled, the changing
    // actions are gone and the title says it.
    CMainWindow* win = fw->mainWindow();
    ASSERT_TRUE(win);
    CImageWidget* w = win->imageWindow()->imageWidget();
    CRoiUI* roi = info->imageWidgetOverlay()->getROIs()[0];
    const double col0 = info->detector()->m_ppRoi[0]->GetCenterCol();
    const QPointF c = roi->getCenter();
    drag(w, c, c + QPointF(20, 0));
    EXPECT_DOUBLE_EQ(info->detector()->m_ppRoi[0]->GetCenterCol(), col0);
    win->showCurrentDetector();
    auto* entry = static_cast<CFakeEntry*>(fw->getNavigatable(id));
    ASSERT_TRUE(entry->tab);
    EXPECT_FALSE(entry->tab->min->isEnabled());
    win->reloadString();
    EXPECT_TRUE(win->windowTitle().contains("view only")) << win->windowTitle().toStdString();
    for (QAction* a : win->findChildren<QAction*>()) {
        const QByteArray key = a->property("textKey").toByteArray();
        if (key.startsWith("m_Save") || key == "m_Add detector" || key == "m_Remove detector") {
            EXPECT_FALSE(a->isVisible()) << key.constData();
        }
    }
}

// The program never links to a sensor: for a named sensor the banner and the
// title say that the job is offline, in view mode as when editing.
TEST_F(FrameworkTest, BannerSaysOfflineForASensorInEitherMode)
{
    fw->sensor()->setName(QStringLiteral("Line4"));
    fw->sensor()->setIpAddress(QStringLiteral("127.0.0.1"));
    CMainWindow* win = fw->mainWindow();
    ASSERT_TRUE(win);
    auto* banner = win->findChild<QLabel*>(QStringLiteral("offlineBanner"));
    ASSERT_TRUE(banner);
    for (unsigned char mode : {0, 3}) {
        fw->sensor()->setSensorMode(mode);
        win->reloadString();
        EXPECT_TRUE(banner->isVisibleTo(win)) << int(mode);
        EXPECT_TRUE(banner->text().contains(QStringLiteral("offline"))) << banner->text().toStdString();
        EXPECT_TRUE(banner->text().contains(QStringLiteral("Line4 (127.0.0.1)"))) << banner->text().toStdString();
        EXPECT_EQ(banner->text().contains(QStringLiteral("View mode")), mode == 3) << banner->text().toStdString();
        EXPECT_TRUE(win->windowTitle().contains(QStringLiteral("Line4 (127.0.0.1) - offline")))
            << win->windowTitle().toStdString();
    }
}

// A grey sensor's image has one plane: its histogram draws one grey curve, a
// colour sensor's the three of the colour image.
TEST_F(FrameworkTest, HistogramOfAGreySensorDrawsOneCurve)
{
    auto* info = fw->addDetector(QString::fromLatin1(kFakeId), "A");
    ASSERT_TRUE(info);
    QImage image(320, 240, QImage::Format_RGB32);
    image.fill(qRgb(200, 100, 50));
    for (const bool colour : {false, true}) {
        SCOPED_TRACE(colour);
        fw->sensor()->setColor(colour);
        fw->setCurrentImage(image);
        info->detector()->m_eColor = COLOR_SINGLE;
        CColorDisplayHistogram h;
        h.show();
        h.updateData(info, false);
        int shown = 0;
        for (QWidget* plot : h.findChildren<CDisplayHistogram*>())
            if (plot->isVisibleTo(&h)) ++shown;
        EXPECT_EQ(shown, colour ? 3 : 1);
        QVector<double> first = h.curve(0);
        double sum = 0;
        for (double v : first) sum += v;
        EXPECT_GT(sum, 0.0);
    }
    fw->sensor()->setColor(false);
}

// The status line under the image reads the pixel under the mouse as the sensor sees
// it: one grey value on a grey sensor, the three channels on a colour one (a grey
// value alone gave a red patch's brightness, no help for a colour range).
TEST_F(FrameworkTest, StatusLineReadsThePixelUnderTheMouseAsTheSensorSeesIt)
{
    CImageWindow* window = fw->mainWindow()->imageWindow();
    CImageWidget* w = window->imageWidget();
    auto* info = qobject_cast<QLabel*>(window->controls().value(0));
    ASSERT_TRUE(info);
    QImage image(320, 240, QImage::Format_RGB32);
    image.fill(qRgb(200, 30, 40));
    // The value follows the place ("x 12  y 7  ..."); the image is one colour, so any
    // point on it reads alike.
    const auto valueShown = [info] { return info->text().section(QStringLiteral("  "), 2, -1); };
    const struct
    {
        bool colour;
        const char* value;
    } cases[] = {{false, "82"}, {true, "R 200  G 30  B 40"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.colour);
        fw->sensor()->setColor(c.colour);
        fw->setCurrentImage(image);
        mouse(w, QEvent::MouseMove, QPointF(w->width() / 2, w->height() / 2), Qt::NoButton);
        EXPECT_EQ(valueShown(), QString::fromLatin1(c.value)) << info->text().toStdString();
        // Off the image only the place is shown.
        mouse(w, QEvent::MouseMove, QPointF(-500, -500), Qt::NoButton);
        EXPECT_EQ(valueShown(), QString()) << info->text().toStdString();
    }
    fw->sensor()->setColor(false);
}

// Another image or zoom under a still mouse is read at once: the status line kept the
// old pixel until the mouse moved, and cleared nothing when the mouse was left beyond
// a smaller image's edge.
TEST_F(FrameworkTest, StatusLineReadsANewImageOrZoomWithoutAMouseMove)
{
    CImageWindow* window = fw->mainWindow()->imageWindow();
    CImageWidget* w = window->imageWidget();
    auto* info = qobject_cast<QLabel*>(window->controls().value(0));
    ASSERT_TRUE(info);
    const auto valueShown = [info] { return info->text().section(QStringLiteral("  "), 2, -1); };
    QImage first(320, 240, QImage::Format_Grayscale8);
    first.fill(200);
    // The mouse at the middle, or near the right edge where a narrow image leaves none.
    const struct
    {
        double across;
        QSize size;
        const char* value;
    } cases[] = {{0.5, QSize(320, 240), "40"}, {0.95, QSize(40, 240), ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size.width());
        fw->setCurrentImage(first);
        mouse(w, QEvent::MouseMove, QPointF(w->width() * c.across, w->height() / 2), Qt::NoButton);
        ASSERT_EQ(valueShown(), QStringLiteral("200"));
        QImage next(c.size, QImage::Format_Grayscale8);
        next.fill(40);
        fw->setCurrentImage(next);
        EXPECT_EQ(valueShown(), QString::fromLatin1(c.value)) << info->text().toStdString();
    }
    // A zoom puts another place under the still mouse.
    fw->setCurrentImage(first);
    const QPointF at(w->width() / 2, w->height() / 2);
    mouse(w, QEvent::MouseMove, at, Qt::NoButton);
    const double zoom = w->zoom();
    w->setZoom(zoom * 2);
    double row, column;
    w->displayToImage(at - w->displayOrigin(), row, column);
    EXPECT_EQ(info->text().section(QStringLiteral("  "), 0, 1),
              QStringLiteral("x %1  y %2").arg(qRound(column)).arg(qRound(row)));
    w->setZoom(zoom);
}

// At 1280x800 a tall tab page scrolls, but the results table under it keeps its
// header and first row in view: a pass whose read text cannot be seen without
// resizing tells a person little.
TEST_F(FrameworkTest, ResultsTableShowsItsFirstRowUnderATallTabPage)
{
    CMainWindow* win = fw->mainWindow();
    ASSERT_TRUE(win);
    auto* tabScroll = win->findChild<QScrollArea*>(QStringLiteral("tabScroll"));
    auto* resultScroll = win->findChild<QScrollArea*>(QStringLiteral("resultScroll"));
    ASSERT_TRUE(tabScroll && resultScroll);
    auto* tabs = qobject_cast<QStackedWidget*>(tabScroll->widget());
    auto* results = qobject_cast<QStackedWidget*>(resultScroll->widget());
    ASSERT_TRUE(tabs && results);

    auto* tall = new QWidget;
    (new QVBoxLayout(tall))->addSpacing(900);
    tabs->setCurrentIndex(tabs->addWidget(tall));
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel(QStringLiteral("Decoded results"), page));
    auto* table = new QTableWidget(3, 14, page);
    table->setItem(0, 0, new QTableWidgetItem(QStringLiteral("first read")));
    layout->addWidget(table);
    results->setCurrentIndex(results->addWidget(page));

    win->resize(1280, 800);
    win->show();
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();

    const QRect row = table->visualItemRect(table->item(0, 0));
    const QRect onScreen(table->viewport()->mapTo(resultScroll->viewport(), row.topLeft()), row.size());
    EXPECT_TRUE(resultScroll->viewport()->rect().contains(onScreen))
        << "row at " << onScreen.y() << ".." << onScreen.bottom() << " in a " << resultScroll->viewport()->height()
        << " px pane";
    EXPECT_GE(table->viewport()->height(), row.height());
    EXPECT_GE(win->imageWindow()->imageViewport()->height() * 2, win->height());
    win->hide();
}

// A results page whose labels wrap takes the pane's height for its own rows, not for
// the tallest other result in the stack (kept there, out of the layout, for another
// detector): the colour list's rows stood apart and scrolled under a long contour result.
TEST_F(FrameworkTest, ResultsPaneIsAsTallAsTheResultShown)
{
    CMainWindow* win = fw->mainWindow();
    ASSERT_TRUE(win);
    auto* resultScroll = win->findChild<QScrollArea*>(QStringLiteral("resultScroll"));
    ASSERT_TRUE(resultScroll);
    auto* results = qobject_cast<QStackedWidget*>(resultScroll->widget());
    ASSERT_TRUE(results);
    const auto form = [](int rows) {
        auto* page = new QWidget;
        auto* grid = new QGridLayout(page);
        for (int r = 0; r < rows; ++r) {
            auto* label = new QLabel(QStringLiteral("Mean value %1").arg(r), page);
            label->setWordWrap(true);
            grid->addWidget(label, r, 0);
            grid->addWidget(new QLineEdit(QStringLiteral("198.06"), page), r, 1);
        }
        return page;
    };
    QWidget* other = form(30);
    // as the window leaves a result not on show
    other->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    results->addWidget(other);
    QWidget* shown = form(2);
    results->setCurrentIndex(results->addWidget(shown));
    win->resize(1280, 800);
    win->show();
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();

    ASSERT_LE(shown->heightForWidth(resultScroll->viewport()->width()), resultScroll->viewport()->height());
    EXPECT_EQ(resultScroll->verticalScrollBar()->maximum(), 0)
        << "a " << shown->height() << " px page in a " << resultScroll->viewport()->height() << " px pane";
    win->hide();
}

// A form-like results page (a label and a value per row: mean colour values,
// caliper positions) shows all its rows under a tall tab page, as long as the
// tab page keeps half the room; a longer form scrolls. The image keeps half
// the window throughout.
TEST_F(FrameworkTest, ResultsFormShowsItsValuesUnderATallTabPage)
{
    CMainWindow* win = fw->mainWindow();
    ASSERT_TRUE(win);
    auto* tabScroll = win->findChild<QScrollArea*>(QStringLiteral("tabScroll"));
    auto* resultScroll = win->findChild<QScrollArea*>(QStringLiteral("resultScroll"));
    ASSERT_TRUE(tabScroll && resultScroll);
    auto* tabs = qobject_cast<QStackedWidget*>(tabScroll->widget());
    auto* results = qobject_cast<QStackedWidget*>(resultScroll->widget());
    ASSERT_TRUE(tabs && results);
    auto* tall = new QWidget;
    (new QVBoxLayout(tall))->addSpacing(900);
    tabs->setCurrentIndex(tabs->addWidget(tall));

    for (const int rows : {4, 30}) {
        auto* page = new QWidget;
        auto* grid = new QGridLayout(page);
        QLineEdit* last = nullptr;
        for (int r = 0; r < rows; ++r) {
            grid->addWidget(new QLabel(QStringLiteral("Mean value %1").arg(r), page), r, 0);
            last = new QLineEdit(QStringLiteral("198.06"), page);
            grid->addWidget(last, r, 1);
        }
        results->setCurrentIndex(results->addWidget(page));
        win->resize(1280, 800);
        win->show();
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();

        const QRect field(last->mapTo(resultScroll->viewport(), QPoint(0, 0)), last->size());
        if (rows < 30)
            EXPECT_TRUE(resultScroll->viewport()->rect().contains(field))
                << rows << " rows: last at " << field.y() << ".." << field.bottom() << " in a "
                << resultScroll->viewport()->height() << " px pane";
        else
            EXPECT_GE(tabScroll->height() + 1, resultScroll->height()) << rows << " rows";
        EXPECT_GE(win->imageWindow()->imageViewport()->height() * 2, win->height()) << rows << " rows";
        results->removeWidget(page);
        delete page;
    }
    win->hide();
}

#include <CDoubleThresholdF.h>
#include <QComboBox>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QWheelEvent>

namespace {
// Counts the events of one type a widget receives.
struct EventCounter : QObject
{
    QEvent::Type type;
    int count = 0;
    explicit EventCounter(QEvent::Type t) : type(t) {}
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == type) ++count;
        return false;
    }
};

void wheelDown(QWidget* w)
{
    const QPoint at(4, 4);
    QWheelEvent e(at, w->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &e);
}
} // namespace

// A tab page whose ranges reflow with the width (one row, or taller below a
// scroll bar) sized within pixels of its room: at every window size, after a
// page switch and maximised the panes settle, without resizing one another
// for ever or recursing.
namespace {
// A page that asks for a height (a reflowing page, a pattern shown larger).
struct AskingPage : QWidget
{
    int asked = 120;
    QSize sizeHint() const override { return QSize(200, asked); }
    void ask(int height)
    {
        asked = height;
        updateGeometry();
    }
};
}

// What a tab page needs is measured right after a page of its tab widget changed
// its size, before the layouts above it were told or had their pass: it is what it
// is once they have (a tallest page set aside that shrinks or grows, the page shown
// that grows or shrinks). Measured stale, the page lent the results room it needed.
TEST_F(FrameworkTest, ShownPageHeightIsMeasuredAfterPendingLayouts)
{
    QStackedWidget pane;
    auto* host = new QWidget;
    auto* v = new QVBoxLayout(host);
    auto* tabs = new QTabWidget;
    auto* shown = new AskingPage;
    auto* aside = new AskingPage;
    aside->ask(300);
    tabs->addTab(shown, QStringLiteral("Inspection"));
    tabs->addTab(aside, QStringLiteral("Processing"));
    v->addWidget(new QLabel(QStringLiteral("above the tabs")));
    v->addWidget(tabs);
    pane.addWidget(host);
    pane.resize(600, 500);
    pane.show();
    auto settle = [] {
        for (int i = 0; i < 8; ++i) QCoreApplication::processEvents();
    };
    settle();
    const struct
    {
        AskingPage* page;
        int height;
    } changes[] = {{aside, 200}, {aside, 400}, {shown, 180}, {shown, 120}};
    for (const auto& c : changes) {
        SCOPED_TRACE(c.height);
        c.page->ask(c.height);
        const int measured = PaneSupport::shownHeightHint(&pane);
        // every layout told and done
        tabs->updateGeometry();
        settle();
        EXPECT_EQ(measured, PaneSupport::shownHeightHint(&pane));
    }
}

TEST_F(FrameworkTest, PanesSettleAroundAReflowingTabPageAtEverySize)
{
    CMainWindow* win = fw->mainWindow();
    ASSERT_TRUE(win);
    auto* tabScroll = win->findChild<QScrollArea*>(QStringLiteral("tabScroll"));
    ASSERT_TRUE(tabScroll);
    auto* tabs = qobject_cast<QStackedWidget*>(tabScroll->widget());
    ASSERT_TRUE(tabs);
    auto* host = new QTabWidget;
    for (int p = 0; p < 2; ++p) {
        auto* page = new QWidget;
        auto* v = new QVBoxLayout(page);
        for (int i = 0; i < 3 + 2 * p; ++i) {
            auto* range = new CDoubleThresholdF(page, true, false);
            range->setRange(-180, 180);
            range->setLabel(QStringLiteral("Winkelbereich der gesuchten Drehung (von, bis) %1").arg(i));
            v->addWidget(range);
        }
        host->addTab(page, QStringLiteral("Page %1").arg(p));
    }
    tabs->setCurrentIndex(tabs->addWidget(host));
    // a form of results under it, which takes a share of the room by its rows
    auto* resultScroll = win->findChild<QScrollArea*>(QStringLiteral("resultScroll"));
    auto* results = qobject_cast<QStackedWidget*>(resultScroll ? resultScroll->widget() : nullptr);
    ASSERT_TRUE(results);
    auto* form = new QWidget;
    auto* grid = new QGridLayout(form);
    for (int r = 0; r < 4; ++r) {
        grid->addWidget(new QLabel(QStringLiteral("Mean value %1").arg(r), form), r, 0);
        grid->addWidget(new QLineEdit(QStringLiteral("198.06"), form), r, 1);
    }
    results->setCurrentIndex(results->addWidget(form));
    resultScroll->show();
    win->show();

    EventCounter resizes(QEvent::Resize);
    tabScroll->viewport()->installEventFilter(&resizes);
    auto settled = [&](const QString& state) {
        for (int i = 0; i < 12; ++i) QCoreApplication::processEvents();
        resizes.count = 0;
        for (int i = 0; i < 8; ++i) QCoreApplication::processEvents();
        EXPECT_EQ(resizes.count, 0) << qPrintable(state);
        return resizes.count == 0;
    };
    int failures = 0;
    for (const int width : {1280, 1000})
        for (int height = 560; height <= 880 && failures < 3; height += 4) {
            win->resize(width, height);
            if (!settled(QStringLiteral("%1x%2").arg(width).arg(height))) ++failures;
            host->setCurrentIndex(1 - host->currentIndex());
            if (!settled(QStringLiteral("%1x%2 page switched").arg(width).arg(height))) ++failures;
        }
    win->showMaximized();
    settled(QStringLiteral("maximised"));
    win->showNormal();
    settled(QStringLiteral("normal"));
    tabScroll->viewport()->removeEventFilter(&resizes);
    tabs->removeWidget(host);
    delete host;
    results->removeWidget(form);
    delete form;
    win->hide();
}

// The wheel over a choice or a number box on a tab page scrolls the page while
// the box has no focus; a focused box takes the wheel as its own.
TEST_F(FrameworkTest, WheelOverAnUnfocusedChoiceScrollsTheTabPage)
{
    CMainWindow* win = fw->mainWindow();
    ASSERT_TRUE(win);
    auto* tabScroll = win->findChild<QScrollArea*>(QStringLiteral("tabScroll"));
    auto* tabs = qobject_cast<QStackedWidget*>(tabScroll ? tabScroll->widget() : nullptr);
    ASSERT_TRUE(tabs);
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    auto* combo = new QComboBox(page);
    combo->addItems({QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")});
    auto* spin = new QSpinBox(page);
    spin->setValue(5);
    v->addWidget(combo);
    v->addWidget(spin);
    v->addSpacing(1500);
    tabs->setCurrentIndex(tabs->addWidget(page));
    win->resize(1280, 800);
    win->show();
    QApplication::setActiveWindow(win);
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    QScrollBar* bar = tabScroll->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);

    for (QWidget* box : {static_cast<QWidget*>(combo), static_cast<QWidget*>(spin)}) {
        SCOPED_TRACE(box->metaObject()->className());
        EXPECT_EQ(box->focusPolicy(), Qt::StrongFocus);
        bar->setValue(0);
        wheelDown(box);
        EXPECT_EQ(combo->currentIndex(), 0);
        EXPECT_EQ(spin->value(), 5);
        EXPECT_GT(bar->value(), 0);
    }
    spin->setFocus();
    QCoreApplication::processEvents();
    ASSERT_TRUE(spin->hasFocus());
    bar->setValue(0);
    wheelDown(spin);
    EXPECT_EQ(spin->value(), 4);
    EXPECT_EQ(bar->value(), 0);
    tabs->removeWidget(page);
    delete page;
    win->hide();
}

#include <QStatusBar>

// The verdict in the status bar belongs to the detector whose page is shown:
// after a job's run (where another ran after it) and after choosing another
// detector or adding one; renamed, it is told by its new name.
TEST_F(FrameworkTest, StatusVerdictIsTheCurrentDetectorsOwn)
{
    CMainWindow* win = fw->mainWindow();
    ASSERT_TRUE(win);
    auto verdict = [win] {
        QStringList texts;
        for (QLabel* l : win->statusBar()->findChildren<QLabel*>())
            if (l->text().endsWith(QLatin1String(": Pass")) || l->text().endsWith(QLatin1String(": Fail"))) texts << l->text();
        return texts.join(QLatin1Char('|'));
    };
    fw->addDetector(QString::fromLatin1(kFakeId), "A");
    fw->addDetector(QString::fromLatin1(kFakeId), "B");
    fw->setCurrentDetector(0);
    fw->runJob();
    QCoreApplication::processEvents();
    EXPECT_TRUE(verdict().startsWith(QLatin1String("A: "))) << qPrintable(verdict());
    fw->setCurrentDetector(1);
    QCoreApplication::processEvents();
    EXPECT_TRUE(verdict().startsWith(QLatin1String("B: "))) << qPrintable(verdict());
    fw->addDetector(QString::fromLatin1(kFakeId), "C");
    fw->setCurrentDetector(2);
    QCoreApplication::processEvents();
    EXPECT_TRUE(verdict().startsWith(QLatin1String("C: "))) << qPrintable(verdict());
    ASSERT_TRUE(fw->renameDetector(2, "Carton"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(verdict().startsWith(QLatin1String("Carton: "))) << qPrintable(verdict());
}

#include <CSidePanelLayout.h>
#include <memory>

namespace {
// A page whose side panel goes below its ranges where it is narrow, as the
// colour value page's does.
class SidePanelPage : public QWidget
{
public:
    SidePanelPage()
    {
        auto* ranges = new QVBoxLayout();
        for (const char* name : {"Rot", "Grün", "Blau"}) {
            auto* r = new CDoubleThresholdF(this, true, false);
            r->setRange(0, 255);
            r->setLabel(QString::fromUtf8(name));
            ranges->addWidget(r);
        }
        auto* side = new QBoxLayout(QBoxLayout::TopToBottom);
        side->addWidget(new QLabel(QStringLiteral("Bereichstyp"), this));
        auto* combo = new QComboBox(this);
        combo->addItem(QStringLiteral("Rechteck mit langem Namen"));
        side->addWidget(combo);
        side->addStretch(1);
        auto* outer = new QBoxLayout(QBoxLayout::LeftToRight, this);
        outer->addLayout(ranges, 1);
        outer->addLayout(side);
        m_sides = std::make_unique<CSidePanelLayout>(this, outer, side);
    }
    QSize minimumSizeHint() const override { return m_sides ? m_sides->minimumSizeHint() : QWidget::minimumSizeHint(); }

protected:
    void resizeEvent(QResizeEvent* e) override
    {
        QWidget::resizeEvent(e);
        if (m_sides) m_sides->fit();
    }

private:
    std::unique_ptr<CSidePanelLayout> m_sides;
};
} // namespace

// A page with a side panel and reflowing ranges, resized with the window
// through every size near its fit, never recurses in the scroll area's
// sizing (it ran out of stack) and settles.
TEST_F(FrameworkTest, SidePanelPageSettlesAtEveryWindowSize)
{
    CMainWindow* win = fw->mainWindow();
    ASSERT_TRUE(win);
    auto* tabScroll = win->findChild<QScrollArea*>(QStringLiteral("tabScroll"));
    auto* tabs = qobject_cast<QStackedWidget*>(tabScroll ? tabScroll->widget() : nullptr);
    ASSERT_TRUE(tabs);
    auto* host = new QTabWidget;
    host->addTab(new SidePanelPage, QStringLiteral("Farbwert-Parameter"));
    tabs->setCurrentIndex(tabs->addWidget(host));
    win->show();
    EventCounter resizes(QEvent::Resize);
    tabScroll->widget()->installEventFilter(&resizes);
    int failures = 0;
    for (const int width : {1280, 1100, 1000, 900})
        for (int height = 600; height <= 880 && failures < 3; height += 5) {
            win->resize(width, height);
            for (int i = 0; i < 12; ++i) QCoreApplication::processEvents();
            resizes.count = 0;
            for (int i = 0; i < 8; ++i) QCoreApplication::processEvents();
            EXPECT_EQ(resizes.count, 0) << width << "x" << height;
            if (resizes.count) ++failures;
        }
    tabScroll->widget()->removeEventFilter(&resizes);
    tabs->removeWidget(host);
    delete host;
    win->hide();
}

// The selected job entry keeps its verdict colour (the style's selection
// painted its text white on the highlight) and still shows it is selected.
TEST_F(FrameworkTest, SelectedJobEntryKeepsItsVerdictColour)
{
    CMainWindow* win = fw->mainWindow();
    ASSERT_TRUE(win);
    fw->addDetector(QString::fromLatin1(kFakeId), "A");
    QListWidget* list = win->detectorList();
    ASSERT_EQ(list->count(), 1);
    list->resize(240, 120);
    const struct
    {
        QColor verdict;
        bool selected;
    } cases[] = {{QColor(200, 0, 0), true}, {QColor(0, 130, 0), true}, {QColor(200, 0, 0), false}};
    for (const auto& c : cases) {
        list->item(0)->setForeground(c.verdict);
        list->item(0)->setSelected(c.selected);
        const QRect row = list->visualItemRect(list->item(0));
        const QImage shot = list->viewport()->grab().toImage();
        int verdictPixels = 0;
        for (int y = row.top(); y <= row.bottom(); ++y)
            for (int x = row.left(); x <= row.right(); ++x) {
                const QColor p = shot.pixelColor(x, y);
                const int own = c.verdict.red() > c.verdict.green() ? p.red() : p.green();
                const int other = c.verdict.red() > c.verdict.green() ? p.green() : p.red();
                verdictPixels += own > 100 && other < 80 && p.blue() < 80;
            }
        EXPECT_GT(verdictPixels, 5) << c.verdict.name().toStdString() << " selected " << c.selected;
        // the selection shows: the row's edge is drawn in the highlight colour
        const QColor edge = shot.pixelColor(row.left() + 1, row.center().y());
        const QColor highlight = list->palette().color(QPalette::Active, QPalette::Highlight);
        if (c.selected) {
            EXPECT_LT(std::abs(edge.blue() - highlight.blue()) + std::abs(edge.red() - highlight.red()), 60)
                << edge.name().toStdString();
        }
    }
    fw->removeDetector(0);
}

// Overlay colours the plug-ins ask for have defaults of their own: the text
// reader's six character colours tell neighbours apart and none is the fail
// colour, its character box is coloured as teach regions are, counted pixels
// differ from hits; a key without a default is drawn as a region is.
TEST_F(FrameworkTest, OverlayColoursHaveConsistentDefaults)
{
    auto colour = [this](const QString& key) { return fw->getOverlayColor(key); };
    QSet<QRgb> characters;
    for (int n = 1; n <= 6; ++n) {
        const QColor c = colour(QStringLiteral("Ocr_Overlay_Segmentaion_Color_%1").arg(n));
        EXPECT_NE(c, colour(QStringLiteral("Fail_Color"))) << n;
        characters.insert(c.rgb());
    }
    EXPECT_EQ(characters.size(), 6);
    EXPECT_EQ(colour(QStringLiteral("Ocr_Overlay_Character_Box_Color")), colour(QStringLiteral("Teach_ROI_Color")));
    EXPECT_NE(colour(QStringLiteral("Grey_Selected_Pixel_Color")), colour(QStringLiteral("Grey_UnSelected_Pixel_Color")));
    EXPECT_NE(colour(QStringLiteral("Mask_Overlay_Color")), colour(QStringLiteral("Grey_Selected_Pixel_Color")));
    EXPECT_EQ(colour(QStringLiteral("No_Such_Color")), colour(QStringLiteral("Search_ROI_Color")));
}

#include <QFileDialog>
#include <QImage>
#include <QTemporaryDir>

// Opening several photos of one folder: each Open image starts where the last
// image came from, not in the sample images; a folder since gone gives way to them.
TEST_F(FrameworkTest, OpenImageStartsInTheFolderOfTheLastImage)
{
    CMainWindow* win = fw->mainWindow();
    ASSERT_TRUE(win);
    QTemporaryDir photos;
    ASSERT_TRUE(photos.isValid());
    QImage photo(320, 240, QImage::Format_Grayscale8);
    photo.fill(90);
    ASSERT_TRUE(photo.save(photos.filePath("a.png")));
    ASSERT_TRUE(photo.save(photos.filePath("b.png")));
    const QString folder = QFileInfo(photos.path()).absoluteFilePath();
    // Answers the dialog with `file` (none: cancel) and returns the folder it opened in.
    auto open = [&](const QString& file) {
        QString shownIn;
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* dialog = qobject_cast<QFileDialog*>(w); dialog && dialog->isVisible()) {
                    shownIn = dialog->directory().absolutePath();
                    if (file.isEmpty()) {
                        dialog->reject();
                    } else {
                        dialog->selectFile(file);
                        static_cast<QDialog*>(dialog)->accept(); // its own, through the public slot
                    }
                }
        });
        answer.start(5);
        win->onOpenImage();
        return shownIn;
    };
    const QString first = open(photos.filePath("a.png"));
    EXPECT_NE(first, folder);
    EXPECT_EQ(fw->sensor()->currentImage().size(), QSize(320, 240));
    EXPECT_EQ(open(photos.filePath("b.png")), folder);
    EXPECT_EQ(open(QString()), folder);
    ASSERT_TRUE(photos.remove());
    EXPECT_EQ(open(QString()), first);
}

// A small region under another one (an OCR character box over a small search
// region): a press on its rotate knob or a handle turns or resizes it, and one
// on the inside of the region on top moves that.
TEST_F(FrameworkTest, HandleOfARegionWinsThePressOverTheRegionOnTop)
{
    auto* info = static_cast<CFakeInfo*>(fw->addDetector(QString::fromLatin1(kFakeId), "A"));
    CImageWidget* w = fw->mainWindow()->imageWindow()->imageWidget();
    w->setZoom(1.0);
    CImageWidgetOverlay* overlay = info->imageWidgetOverlay();
    CRoiUI* under = overlay->getROIs()[0];
    under->setRoiUICordinates(QRectF(100, 100, 60, 30), 0, true);
    auto* top = new CRoiUI(2, 0, false, overlay);
    overlay->addROI(top, true);
    ASSERT_EQ(overlay->getROIs().last(), top);
    // Over the lower region's knob and its right handle, and well beyond them.
    const QPointF knob = under->rotateKnob();
    top->setRoiUICordinates(QRectF(knob.x() - 40, knob.y() - 30, 120, 100), 0, true);
    const QRectF topBox = top->getRect();
    drag(w, knob + w->displayOrigin(), QPointF(under->getCenter().x() - 40, under->getCenter().y()) + w->displayOrigin());
    EXPECT_GT(std::abs(under->angle()), 45.0);
    EXPECT_EQ(top->getRect(), topBox);
    under->setRoiUICordinates(QRectF(100, 100, 60, 30), 0, true);
    const QPointF right(under->getRect().right(), under->getCenter().y());
    ASSERT_TRUE(top->getRect().contains(right));
    drag(w, right + w->displayOrigin(), right + QPointF(20, 0) + w->displayOrigin());
    EXPECT_NEAR(under->getRect().width(), 80, 1.0);
    EXPECT_EQ(top->getRect(), topBox);
    // The inside of the region on top, away from any handle, still moves it.
    const QPointF inside = topBox.bottomRight() - QPointF(10, 10);
    drag(w, inside + w->displayOrigin(), inside + QPointF(10, 0) + w->displayOrigin());
    EXPECT_NEAR(top->getRect().left(), topBox.left() + 10, 1.0);
    // The top's handle a few pixels below the knob: the nearer one, the knob, is taken.
    under->setRoiUICordinates(QRectF(100, 100, 60, 30), 0, true);
    top->setRoiUICordinates(QRectF(knob.x() - 15, knob.y() + 4, 30, 50), 0, true);
    const QRectF besideKnob = top->getRect();
    drag(w, knob + w->displayOrigin(), QPointF(under->getCenter().x() - 40, under->getCenter().y()) + w->displayOrigin());
    EXPECT_GT(std::abs(under->angle()), 45.0);
    EXPECT_EQ(top->getRect(), besideKnob);
}
