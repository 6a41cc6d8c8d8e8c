// Caliper overlay, tabs, result widget and result dialog; grey-level tab.
#include "GreyCaliperSupport.h"

#include <CCaliperDetector.h>
#include <CCaliperDetectorDistanceTab.h>
#include <CCaliperDetectorProbeTab.h>
#include <CCaliperDetectorWidget.h>
#include <CCaliperResultWidget.h>
#include <CDetectorUI.h>
#include <CCaliperDetectorInfo.h>
#include <CCaliperImageWidgetOverlay.h>
#include <CCaliperResultDialog.h>
#include <CCaliperResultDialogEdgeStrengthWidget.h>
#include <CCaliperResultDialogProbeWidget.h>
#include <CGreyDetectorParamTab.h>
#include <CGreyDetectorWidget.h>
#include <CGreyDetector.h>
#include <CGreyDetectorInfo.h>
#include <CResultBar.h>
#include <CRoiUI.h>
#include <CSingleThresholdF.h>
#include <CZoomWidget.h>
#include <Dtc_Caliper.h>

#include <QCoreApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <Dtc_PixelCount.h>
#include <Image.h>

#include <CDoubleThreshold.h>
#include <CDoubleThresholdF.h>

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QGroupBox>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QSet>
#include <QSpinBox>

#include <memory>

using namespace gctest;

namespace {

// The instance made the active job's current detector (the tabs write there).
template <typename T>
T* addToJob(const char* id)
{
    ensureFramework();
    CJob* job = CDalvin::getInstance()->activeJob();
    auto* info = static_cast<T*>(qjtest::handler()->createDetectorInfo(QString::fromLatin1(id)));
    job->setCurrentDetectorIndex(job->addDetector(info)); // the job owns it
    return info;
}

} // namespace

TEST(CaliperOverlay, LayoutTurningAndNumbering)
{
    ensureFramework();
    CCaliperImageWidgetOverlay overlay("Navigatable.Detector.Caliper");
    struct Case
    {
        int type;
        QPointF c0, c1;
        float angle1;
    };
    for (const Case& tc : {Case{0, {320, 240}, {320, 240}, 0}, Case{2, {160, 240}, {480, 240}, 180},
                           Case{3, {160, 240}, {480, 240}, 0}}) {
        overlay.setCaliperRoiType(tc.type);
        EXPECT_EQ(overlay.roiAt(0)->getRect().center(), tc.c0) << tc.type;
        EXPECT_EQ(overlay.roiAt(1)->getRect().center(), tc.c1) << tc.type;
        EXPECT_EQ(overlay.roiAt(0)->getRect().size(), QSizeF(160, 80));
        EXPECT_FLOAT_EQ(overlay.roiAt(1)->angle(), tc.angle1);
    }
    // Turning region 0 turns region 1 with it (facing for arrangement 2).
    struct Turn
    {
        int type;
        float angle;
        float other;
    };
    for (const Turn& t : {Turn{2, 350, 170}, Turn{2, 100, 280}, Turn{3, 40, 40}, Turn{0, 40, 0}}) {
        overlay.setCaliperRoiType(t.type);
        overlay.roiAt(0)->rotate(t.angle);
        emit overlay.roiAt(0)->editFinished(2); // as a mouse turn ends
        EXPECT_FLOAT_EQ(overlay.roiAt(1)->angle(), t.other) << t.type << " " << t.angle;
    }
    overlay.setCaliperRoiType(3);
    overlay.setROINumber(3);
    EXPECT_EQ(overlay.roiAt(0)->number(), "3.1");
    EXPECT_EQ(overlay.roiAt(1)->number(), "3.2");
    overlay.setCaliperRoiType(0);
    EXPECT_EQ(overlay.roiAt(1)->number(), "3");
}

// Each result bar stands beside its own region and only while that region is
// shown: with one probe the hidden second region, wherever it was left, has
// no bar beside it, while every bar is switched on.
TEST(CaliperOverlay, BarsOnlyBesideShownRegions)
{
    ensureFramework();
    CCaliperImageWidgetOverlay overlay("Navigatable.Detector.Caliper");
    overlay.ensureResultBar();
    overlay.setCaliperRoiType(0);
    overlay.roiAt(0)->moveTo(QPointF(150, 100));
    overlay.activate();
    ASSERT_TRUE(overlay.resultBar(1)->isResultBarShown());
    QImage image(640, 480, QImage::Format_RGB32);
    image.fill(Qt::black);
    {
        QPainter painter(&image);
        overlay.paint(&painter);
    }
    auto drawnRightOf = [&](int index) {
        const QRect r = overlay.roiAt(index)->mappedRect().toAlignedRect();
        int drawn = 0;
        for (int y = qMax(0, r.bottom() - 120); y <= qMin(image.height() - 1, r.bottom() + 20); ++y)
            for (int x = r.right() + 4; x < qMin(image.width(), r.right() + 60); ++x)
                drawn += image.pixel(x, y) != qRgb(0, 0, 0);
        return drawn;
    };
    EXPECT_GT(drawnRightOf(0), 0);
    EXPECT_FALSE(overlay.roiAt(1)->isShown());
    EXPECT_EQ(drawnRightOf(1), 0);
}

TEST(CaliperResultWidget, ShowsDistanceAndProbes)
{
    ensureFramework();
    std::unique_ptr<CCaliperDetectorInfo> info(static_cast<CCaliperDetectorInfo*>(qjtest::handler()->createDetectorInfo(kCaliper)));
    CDtc_Caliper* c = info->caliper();
    c->m_dDistance = 12.345;
    c->m_nNumValidRay[0] = 2;
    c->m_nNumValidRay[1] = 0;
    c->m_dSearchScore[0] = 55.55;
    c->m_dResultCol[0] = 10.04;
    c->m_dResultRow[0] = 20.06;
    CCaliperResultWidget widget;
    widget.updateResultData(info.get());
    EXPECT_EQ(widget.distanceEdit()->text(), "12.3 px");
    EXPECT_EQ(widget.scoreEdit(0)->text(), "55.5");
    EXPECT_EQ(widget.xEdit(0)->text(), "10.0 px");
    EXPECT_EQ(widget.yEdit(0)->text(), "20.1 px");
    for (QLineEdit* e : {widget.scoreEdit(1), widget.xEdit(1), widget.yEdit(1)}) EXPECT_EQ(e->text(), "n/a");
    c->m_eProbeType = CALIPER_ONE_ROI_DISTANCE;
    widget.updateResultData(info.get());
    EXPECT_EQ(widget.scoreEdit(0)->text(), "n/a");
}

// The result view is one per detector type: choosing a detector shows its own
// last results, also those of a run made while another page was shown.
TEST(CaliperResultWidget, ChosenDetectorShowsItsLastResults)
{
    ensureFramework();
    CDalvin* fw = CDalvin::getInstance();
    auto* a = qobject_cast<CCaliperDetectorInfo*>(fw->addDetector(QString::fromLatin1(kCaliper)));
    auto* b = qobject_cast<CCaliperDetectorInfo*>(fw->addDetector(QString::fromLatin1(kCaliper)));
    ASSERT_TRUE(a && b);
    ASSERT_NE(fw->addDetector(QString::fromLatin1(kGrey)), nullptr);
    CJob* job = fw->activeJob();
    auto shownFor = [fw, job](CDetectorInfo* info) {
        fw->setCurrentDetector(job->indexOf(info));
        auto* page = fw->currentToolEntry() ? qobject_cast<CCaliperResultWidget*>(fw->currentToolEntry()->resultWidget()) : nullptr;
        return page ? page->distanceEdit()->text() : QStringLiteral("no result view");
    };
    a->caliper()->m_dDistance = 12.0;
    b->caliper()->m_dDistance = 45.0;
    EXPECT_EQ(shownFor(a), "12.0 px");
    EXPECT_EQ(shownFor(b), "45.0 px");
    fw->setCurrentDetector(2);
    a->caliper()->m_dDistance = 7.0; // as a run on the grey page leaves it
    EXPECT_EQ(shownFor(a), "7.0 px");
    fw->newJob();
}

TEST(CaliperTabs, ArrangementUploadAndDistanceMode)
{
    auto* info = addToJob<CCaliperDetectorInfo>(kCaliper);
    CCaliperDetectorWidget host;
    EXPECT_EQ(host.tabWidget()->count(), 2); // monochrome sensor: probe and distance
    host.updateData(info);
    CCaliperDetectorProbeTab* probe = host.probeTab();
    CDtc_Caliper* c = info->caliper();
    c->m_dThreshold[0] = 50;
    probe->arrangementList()->setCurrentIndex(probe->arrangementList()->findData(1));
    EXPECT_EQ(c->m_eProbeType, 1);
    EXPECT_DOUBLE_EQ(c->m_dThreshold[0], 11); // reset to the defaults
    EXPECT_TRUE(probe->probeBox(0)->isHidden());
    EXPECT_FALSE(probe->probeBox(1)->isHidden());
    EXPECT_EQ(probe->probeBox(1)->title(), "ProbeSetting");

    // Arrangement 0: probe 1's widgets go into both probes.
    probe->arrangementList()->setCurrentIndex(probe->arrangementList()->findData(0));
    probe->thresholdWidget(0)->setValue(42);
    probe->raysBox(0)->setValue(5);
    c->m_bAutoDisplayRay[1] = false;
    c->m_nDisplayRay[1] = 9;
    probe->uploadData();
    EXPECT_DOUBLE_EQ(c->m_dThreshold[1], 42);
    EXPECT_EQ(c->m_nNumRay[1], 5);
    EXPECT_EQ(c->m_nDisplayRay[1], 4); // the manual ray moved to the last ray

    CCaliperDetectorDistanceTab* distance = host.distanceTab();
    int changed = 0;
    QObject::connect(distance, &CCaliperDetectorDistanceTab::dataChanged, [&] { ++changed; });
    distance->modeList()->setCurrentIndex(distance->modeList()->findData(2));
    EXPECT_EQ(c->m_eDistanceMode, 2);
    EXPECT_FALSE(c->m_bAutoDisplayRay[0]);
    EXPECT_EQ(c->m_nDisplayRay[0], 0);
    EXPECT_EQ(changed, 1);
    host.disconnectSignal();
}

// The probe threshold is a minimum edge strength: its bar is green from the
// threshold up, so a found edge's score above it stands on green; a search
// that found no edge has no score to mark (it was marked at 0).
TEST(CaliperTabs, ThresholdBarAcceptsFromTheThresholdUp)
{
    auto* info = addToJob<CCaliperDetectorInfo>(kCaliper);
    CCaliperDetectorWidget host;
    host.updateData(info);
    CCaliperDetectorProbeTab* probe = host.probeTab();
    CDtc_Caliper* c = info->caliper();
    auto colours = [](QWidget* w) {
        w->resize(400, w->sizeHint().height());
        const QImage image = w->grab().toImage();
        int green = 0, red = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                green += image.pixel(x, y) == qRgb(60, 180, 75);
                red += image.pixel(x, y) == qRgb(210, 60, 60);
            }
        return std::make_pair(green, red);
    };
    struct Case { int type; int probe; double overall, score; bool found; };
    for (const Case& t : {Case{0, 0, 41.5, 41.5, true}, Case{0, 0, -1, 44.2, false}, Case{3, 1, -1, 60, true},
                          Case{3, 0, -1, 0, false}}) {
        c->m_eProbeType = t.type;
        c->m_dThreshold[t.probe] = 11;
        c->m_dResult = t.overall;
        c->m_dSearchScore[t.probe] = t.score;
        c->m_bSearchOk[t.probe] = t.found;
        probe->updateData(info, false);
        CSingleThresholdF* threshold = probe->thresholdWidget(t.probe);
        const auto [green, red] = colours(threshold);
        EXPECT_GT(green, 4 * red) << t.type << " " << t.probe;
        EXPECT_EQ(threshold->hasResult(), t.found) << t.type << " " << t.probe;
        if (t.found) {
            EXPECT_FLOAT_EQ(threshold->resultValue(), float(t.type == 0 ? t.overall : t.score));
        }
    }
    host.disconnectSignal();
}

// The distance needs both edges: without one there is no distance to mark,
// where the bar marked the range's start.
TEST(CaliperTabs, DistanceMarkerOnlyWithBothEdges)
{
    auto* info = addToJob<CCaliperDetectorInfo>(kCaliper);
    CCaliperDetectorWidget host;
    host.updateData(info);
    CDtc_Caliper* c = info->caliper();
    c->m_dDistance = 42;
    for (const int second : {2, 0}) {
        c->m_nNumValidRay[0] = 3;
        c->m_nNumValidRay[1] = second;
        host.distanceTab()->updateData(info, true);
        EXPECT_EQ(host.distanceTab()->rangeWidget()->hasResult(), second > 0);
    }
    host.disconnectSignal();
}

// The arrangement icons fill the list's wide icon size: drawn square, they
// shrank to a third of it and the four arrangements could not be told apart.
// Shown without text, each item's tool tip says what it measures.
TEST(CaliperTabs, ArrangementIconsFillTheirWideSizeAndSayWhatTheyMeasure)
{
    ensureFramework();
    const QString before = CTarrow::currentPath();
    CTarrow::setCurrentPath(QStringLiteral(QJ_TEST_BIN_DIR)); // the brand folder beside the program folder
    CCaliperDetectorProbeTab tab;
    CTarrow::setCurrentPath(before);
    QComboBox* list = tab.arrangementList();
    ASSERT_EQ(list->count(), 4);
    EXPECT_EQ(list->iconSize(), QSize(48, 16));
    for (int i = 0; i < list->count(); ++i) {
        const QIcon icon = list->itemIcon(i);
        ASSERT_FALSE(icon.isNull()) << i;
        EXPECT_EQ(icon.actualSize(list->iconSize()), list->iconSize()) << i;
    }
    QSet<QString> tips;
    for (int i = 0; i < list->count(); ++i) tips << list->itemData(i, Qt::ToolTipRole).toString();
    tips.remove(QString());
    EXPECT_EQ(tips.size(), 4);
}

TEST(CaliperResultDialog, PagesTitlesAndZoom)
{
    ensureFramework();
    CDtc_Caliper c(480, 640);
    c.m_eProbeType = CALIPER_ONE_ROI_DISTANCE;
    c.m_eDistanceMode = CALIPER_DISTANCE_MEAN;
    c.m_pProbeImage[1] = new CImage(20, 100, COLOR_SINGLE);
    CCaliperResultDialog dialog;
    dialog.setData(&c, "cal");
    EXPECT_TRUE(dialog.page(0)->isHidden());
    EXPECT_FALSE(dialog.page(1)->isHidden());
    EXPECT_FALSE(dialog.page(1)->autoBox()->isEnabled());
    EXPECT_TRUE(dialog.page(1)->rayBox()->isEnabled());
    EXPECT_EQ(dialog.windowTitle(), "Caliper results - cal");
    CCaliperResultDialogProbeWidget* page = dialog.page(1);
    EXPECT_EQ(page->imageData().image.size(), QSize(100, 20));
    page->fitImage(200);
    EXPECT_EQ(page->imageView()->size(), QSize(200, 40));
    EXPECT_EQ(page->profile()->width(), 200);
    page->imageArea()->resize(295, 150);
    page->fitImage(0);
    EXPECT_EQ(page->imageView()->size(), QSize(290, 58));

    // The zoom widget: "+" and "-" step through fit, 25 % ... 3200 %.
    CZoomWidget* zoom = page->zoomWidget();
    EXPECT_EQ(zoom->currentZoomPercent(), 0);
    zoom->zoomIn();
    zoom->zoomIn();
    EXPECT_EQ(zoom->currentZoomPercent(), 50);
    EXPECT_EQ(page->imageView()->size(), QSize(50, 10));
    zoom->zoomOut();
    EXPECT_EQ(zoom->currentZoomPercent(), 25);
    // The edge-strength widget: its scale, and a plot as wide as the image view.
    CCaliperResultDialogEdgeStrengthWidget* strength = page->edgeStrength();
    const auto labels = strength->scaleLabels();
    ASSERT_EQ(labels.size(), 3);
    EXPECT_EQ(labels.at(0).first, "100");
    EXPECT_EQ(labels.at(1).first, "0");
    EXPECT_EQ(labels.at(2).first, "-100");
    EXPECT_LT(labels.at(0).second.y(), labels.at(1).second.y());
    EXPECT_LT(labels.at(1).second.y(), labels.at(2).second.y());
    // Image and profile scroll in step, both ways.
    dialog.resize(700, 520);
    dialog.show();
    for (int i = 0; i < 6; ++i) zoom->zoomIn(); // 1600 %: wider than the view
    EXPECT_EQ(zoom->currentZoomPercent(), 1600);
    QCoreApplication::processEvents();
    EXPECT_EQ(page->profile()->width(), page->imageView()->width());
    QScrollBar* imageBar = page->imageArea()->horizontalScrollBar();
    QScrollBar* profileBar = strength->scrollArea()->horizontalScrollBar();
    ASSERT_GT(imageBar->maximum(), 100);
    imageBar->setValue(60);
    EXPECT_EQ(profileBar->value(), 60);
    profileBar->setValue(90);
    EXPECT_EQ(imageBar->value(), 90);
    dialog.hide();
}

TEST(GreyTab, OverlayChoiceAndGreyRange)
{
    auto* info = addToJob<CGreyDetectorInfo>(kGrey);
    CGreyDetector entry;
    auto* host = static_cast<CGreyDetectorWidget*>(entry.widget());
    entry.updateData(info);
    CGreyDetectorParamTab* tab = host->greyTab();
    // The overlay list stands beside the shape list, at its height.
    host->resize(800, 240);
    host->show();
    EXPECT_GT(tab->overlayList()->mapTo(tab, QPoint()).x(), tab->shapeList()->mapTo(tab, QPoint()).x());
    EXPECT_EQ(tab->overlayList()->mapTo(tab, QPoint()).y(), tab->shapeList()->mapTo(tab, QPoint()).y());
    host->hide();
    {
        // Every fill logs the score it shows on the result bar.
        qjtest::LogCapture log;
        info->pixelCount()->m_dResult = 42.5;
        tab->updateData(info, true);
        const QStringList lines = log.lines();
        const int at = lines.indexOf(QStringLiteral("Setting score for result bar SCORE IS"));
        ASSERT_GE(at, 0) << lines.join('|').toStdString();
        EXPECT_EQ(lines.value(at + 1), QStringLiteral("42.5"));
    }
    int changed = 0;
    QObject::connect(tab, &CGreyDetectorParamTab::dataChanged, [&] { ++changed; });
    tab->overlayList()->setCurrentIndex(2);
    EXPECT_EQ(info->overlayMode(), 2);
    EXPECT_EQ(changed, 0); // no run, the job is not changed
    info->setOverlayMode(1);
    info->pixelCount()->m_nGreyMin = 10;
    entry.updateData(info);
    EXPECT_EQ(tab->overlayList()->currentIndex(), 1);
    tab->greyRangeWidget()->setValues(20, 120, false);
    tab->onDataChanged();
    EXPECT_EQ(info->pixelCount()->m_nGreyMin, 20);
    EXPECT_EQ(info->pixelCount()->m_nGreyMax, 120);
    EXPECT_GE(changed, 1);
    entry.disconnectSignal();
    // The description's key gains its full stop with a language switch.
    EXPECT_EQ(entry.description(), "Verify grey level in specified region");
    entry.reloadString();
    EXPECT_EQ(entry.description(), "Verify grey level in specified region.");
}

// Another arrangement places both regions anew: the runs it starts see both in
// place, none with one region of the old arrangement beside one of the new
// (which failed as regions turned the wrong way to each other).
TEST(CaliperTabs, AnotherArrangementRunsOnBothNewRegions)
{
    ensureFramework();
    CDalvin::getInstance()->setCurrentImage(QImage(640, 480, QImage::Format_Grayscale8));
    auto* info = static_cast<CCaliperDetectorInfo*>(CDalvin::getInstance()->addDetector(QString::fromLatin1(kCaliper)));
    ASSERT_NE(info, nullptr);
    CCaliperDetectorWidget host;
    host.updateData(info);
    QComboBox* arrangements = host.probeTab()->arrangementList();
    for (const int type : {2, 3, 0, 2, 1, 3}) {
        SCOPED_TRACE(type);
        qjtest::LogCapture log;
        arrangements->setCurrentIndex(arrangements->findData(type));
        ASSERT_EQ(info->caliper()->m_eProbeType, type);
        EXPECT_FALSE(log.lines().contains(QStringLiteral("Error: CDetector::Execute() failed!"))) << log.lines().join('|').toStdString();
    }
    host.disconnectSignal();
}

// A job opened with a caliper of two regions: the caliper runs once it stands in
// the job on its own regions, not while it is read with the arrangement's
// default regions (each such run logged a failed measurement).
TEST(CaliperJob, OpenedCaliperRunsOnlyOnItsReadRegions)
{
    ensureFramework();
    CDalvin* fw = CDalvin::getInstance();
    // a dark band across the middle: a light to dark edge in each of the two regions
    QImage image(640, 480, QImage::Format_Grayscale8);
    image.fill(200);
    for (int y = 0; y < 480; ++y) std::fill(image.scanLine(y) + 200, image.scanLine(y) + 440, uchar(30));
    fw->setCurrentImage(image);
    auto* info = static_cast<CCaliperDetectorInfo*>(fw->addDetector(QString::fromLatin1(kCaliper)));
    ASSERT_NE(info, nullptr);
    CCaliperDetectorWidget host;
    host.updateData(info);
    QComboBox* arrangements = host.probeTab()->arrangementList();
    arrangements->setCurrentIndex(arrangements->findData(2));
    host.disconnectSignal();
    info->execute();
    ASSERT_TRUE(info->caliper()->m_bPass);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("caliper.zjob"));
    ASSERT_TRUE(fw->saveJob(path));
    qjtest::LogCapture log;
    ASSERT_TRUE(fw->openJob(path));
    const QStringList lines = log.lines();
    EXPECT_FALSE(lines.contains(QStringLiteral("Error: CDetector::Execute() failed!"))) << lines.join('|').toStdString();
    EXPECT_FALSE(lines.contains(QStringLiteral("Score -1"))) << lines.join('|').toStdString();
}
