// A job with every detector of a sensor type and the three alignments, taught
// and run on the demo image, saved, reopened in a fresh framework and run
// again: every detector gives the same result and pass flag, and the reopened
// job is not marked changed.
#include "AlignmentJobSupport.h"

#include <CChannelSelectionTab.h>
#include <CDetectorUI.h>
#include <CMainWindow.h>
#include <COverlayedLabel.h>
#include <CSensor.h>

#include <QComboBox>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <cmath>

using namespace jobtest;

namespace {

// Teach region (overlay index 1 of the matching alignments) over the slot
// hole of the demo bracket.
void placeTeachRegion(CDetectorInfo* info)
{
    CImageWidgetOverlay* overlay = info->imageWidgetOverlay();
    ASSERT_NE(overlay, nullptr);
    CRoiUI* roi = overlay->roiAt(1);
    ASSERT_NE(roi, nullptr);
    CRoi_Rectangle r(178, 335, 30, 52, 0);
    r.m_nPurpose = roi->getPurpose();
    roi->setFromRoi(&r);
    roi->setROICordinates();
}

void roundTrip(const SensorCase& c, bool expectAlignedPass)
{
    ensureApplication();
    CDalvin* fw = freshFramework(c);
    CJob* job = fw->activeJob();
    ASSERT_NE(job, nullptr);
    for (const QString& id : kAlignments) {
        CDetectorInfo* info = fw->addDetector(id);
        ASSERT_NE(info, nullptr) << id.toStdString();
        if (id != kAlignments.at(1)) {
            placeTeachRegion(info);
            emit info->imageWidgetOverlay()->overlayDataChanged(0); // the user moved it
        }
        info->teach();
    }
    for (const QString& id : c.plugin.ids) {
        CDetectorInfo* info = fw->addDetector(id);
        ASSERT_NE(info, nullptr) << id.toStdString();
        if (info->isTeachable())
            info->teach();
    }
    fw->runJob();
    const QList<Outcome> before = outcomes(job);
    ASSERT_EQ(before.size(), c.plugin.ids.size() + kAlignments.size());
    if (expectAlignedPass) {
        EXPECT_TRUE(before.at(0).pass) << "contour alignment";
        EXPECT_TRUE(before.at(2).pass) << "pattern alignment";
    }

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("job.zjob"));
    ASSERT_TRUE(fw->saveJob(path)) << fw->lastError().toStdString();
    EXPECT_FALSE(job->isChanged());

    fw = freshFramework(c);
    ASSERT_TRUE(fw->openJob(path)) << fw->lastError().toStdString();
    EXPECT_FALSE(fw->activeJob()->isChanged()) << "changed right after opening";
    fw->runJob();
    const QList<Outcome> after = outcomes(fw->activeJob());
    ASSERT_EQ(after.size(), before.size());
    for (int i = 0; i < before.size(); ++i) {
        SCOPED_TRACE(before.at(i).name.toStdString());
        EXPECT_EQ(after.at(i).name, before.at(i).name);
        EXPECT_NEAR(after.at(i).result, before.at(i).result, 1e-3);
        EXPECT_EQ(after.at(i).pass, before.at(i).pass);
    }
    // Saving what was opened writes the same file again.
    const QString again = dir.filePath(QStringLiteral("again.zjob"));
    ASSERT_TRUE(fw->saveJob(again));
    QFile a(path), b(again);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    EXPECT_EQ(a.readAll(), b.readAll());
    CDalvin::destroyInstance();
}

} // namespace

TEST(AlignmentJobRoundTrip, ObjectSensorEveryDetector)
{
    if (!built("libQJ.so"))
        GTEST_SKIP() << "object plug-in not built";
    roundTrip({"Sensor.1", "bracket.png",
               {"libQJ.so", "createQJsensorDetectorHandler", "createObjectSensorHandler",
                {"Navigatable.Detector.Brightness", "Navigatable.Detector.Contrast", "Navigatable.Detector.Grey",
                 "Navigatable.Detector.PatternMatching", "Navigatable.Detector.Contour", "Navigatable.Detector.Caliper",
                 "Navigatable.Detector.Blob"}}},
              true);
}

TEST(AlignmentJobRoundTrip, ColourSensorEveryDetector)
{
    if (!built("libZK.so"))
        GTEST_SKIP() << "colour plug-in not built";
    roundTrip({"Sensor.2", "label_colour.png",
               {"libZK.so", "createZKSensorDetectorHandler", "createColorSensorHandler",
                {"Navigatable.Detector.ColorValue", "Navigatable.Detector.ColorArea", "Navigatable.Detector.ColorList"}}},
              false);
}

TEST(AlignmentJobRoundTrip, CodeReaderEveryDetector)
{
    if (!built("libXW.so"))
        GTEST_SKIP() << "code-reading plug-in not built";
    roundTrip({"Sensor.3", "label.png",
               {"libXW.so", "createXWsensorDetectorHandler", "createXWSensorHandler",
                {"Navigatable.Detector.BarCoderReader", "Navigatable.Detector.DataCode",
                 "Navigatable.Detector.OpticalCharacterReader"}}},
              false);
}

// Each alignment taught on the demo image in the shown main window: it passes,
// the window still fits a 1280 pixel wide screen, and no widget of the page or
// overlay became a window of its own. With ZENTO_ALIGNMENT_SHOTS set to a folder,
// the window is saved there per alignment.
TEST(AlignmentJobRoundTrip, EachAlignmentTaughtInTheMainWindow)
{
    if (!built("libQJ.so"))
        GTEST_SKIP() << "object plug-in not built";
    ensureApplication();
    const SensorCase object{"Sensor.1", "bracket.png",
                            {"libQJ.so", "createQJsensorDetectorHandler", "createObjectSensorHandler",
                             {"Navigatable.Detector.Brightness"}}};
    for (const QString& id : kAlignments) {
        SCOPED_TRACE(id.toStdString());
        CDalvin* fw = freshFramework(object);
        ASSERT_NE(fw->mainWindow(), nullptr);
        fw->mainWindow()->show();
        CDetectorInfo* info = fw->addDetector(id);
        ASSERT_NE(info, nullptr);
        if (id == kAlignments.at(1)) {
            // The bracket's left side and its top edge, searched from inside
            // (bright to dark, the default transition).
            CImageWidgetOverlay* o = info->imageWidgetOverlay();
            for (int i = 0; i < 2; ++i) {
                CRoiUI* roi = o->roiAt(i);
                ASSERT_NE(roi, nullptr);
                CRoi_Rectangle r = i == 0 ? CRoi_Rectangle(300, 120, 10, 40, M_PI) : CRoi_Rectangle(110, 400, 10, 40, M_PI / 2);
                r.m_nPurpose = roi->getPurpose();
                roi->setFromRoi(&r);
                roi->setROICordinates();
            }
            emit o->overlayDataChanged(1);
        } else {
            placeTeachRegion(info);
            emit info->imageWidgetOverlay()->overlayDataChanged(0);
        }
        info->teach();
        fw->addDetector(QStringLiteral("Navigatable.Detector.Brightness"));
        fw->setCurrentDetector(0);
        fw->runJob();
        QApplication::processEvents();
        EXPECT_TRUE(info->alignmentDetector()->m_bTaught);
        EXPECT_TRUE(info->alignmentDetector()->m_bPass);
        EXPECT_LE(fw->mainWindow()->minimumSizeHint().width(), 1280);
        EXPECT_TRUE(info->imageWidgetOverlay()->isActive()); // its page shows its regions
        for (QWidget* w : QApplication::topLevelWidgets())
            EXPECT_TRUE(!w->isVisible() || w == fw->mainWindow()) << w->metaObject()->className();
        // At 1280x800 the taught pattern shows whole beside the values, not cut
        // by scroll bars.
        fw->mainWindow()->resize(1280, 800);
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
        for (COverlayedLabel* pattern : fw->mainWindow()->findChildren<COverlayedLabel*>()) {
            auto* area = qobject_cast<QScrollArea*>(pattern->parentWidget() ? pattern->parentWidget()->parentWidget() : nullptr);
            if (!area || !area->isVisible())
                continue;
            EXPECT_FALSE(area->horizontalScrollBar()->isVisible());
            EXPECT_FALSE(area->verticalScrollBar()->isVisible());
            EXPECT_TRUE(area->viewport()->rect().contains(pattern->geometry()));
        }
        const QString shots = qEnvironmentVariable("ZENTO_ALIGNMENT_SHOTS");
        if (!shots.isEmpty()) {
            fw->mainWindow()->resize(1500, 900);
            QApplication::processEvents();
            fw->mainWindow()->grab().save(shots + "/" + id.section('.', -1) + ".png");
        }
        CDalvin::destroyInstance();
    }
}

// Saved while the alignment has moved the job (the part lay elsewhere on the
// last run), every detector is stored as taught: the same file content as
// saved on the taught image, and the same results after reopening.
TEST(AlignmentJobRoundTrip, SavedUnderAPoseStoresTheTaughtRegions)
{
    if (!built("libXW.so"))
        GTEST_SKIP() << "code-reading plug-in not built";
    ensureApplication();
    const SensorCase reader{"Sensor.3", "label.png",
                            {"libXW.so", "createXWsensorDetectorHandler", "createXWSensorHandler",
                             {"Navigatable.Detector.BarCoderReader", "Navigatable.Detector.DataCode",
                              "Navigatable.Detector.OpticalCharacterReader"}}};
    CDalvin* fw = freshFramework(reader);
    CJob* job = fw->activeJob();
    ASSERT_NE(job, nullptr);
    // The pattern alignment on the round stamp of the label.
    CDetectorInfo* alignment = fw->addDetector(kPatternAlignment);
    ASSERT_NE(alignment, nullptr);
    placeRegion(alignment, 0, CRoi_Rectangle(300, 470, 120, 150, 0));
    placeRegion(alignment, 1, CRoi_Rectangle(305, 475, 40, 40, 0));
    alignment->teach();
    for (const QString& id : reader.plugin.ids) {
        CDetectorInfo* info = fw->addDetector(id);
        ASSERT_NE(info, nullptr) << id.toStdString();
        if (info->isTeachable())
            info->teach();
    }
    fw->runJob();
    ASSERT_TRUE(alignment->alignmentDetector()->m_bPass);
    const QList<Outcome> taught = outcomes(job);
    QTemporaryDir dir;
    const QString still = dir.filePath(QStringLiteral("still.zjob"));
    ASSERT_TRUE(fw->saveJob(still)) << fw->lastError().toStdString();

    // The label shifted by (-20, -30): the job follows it, then is saved.
    const QImage original = fw->sensor()->currentImage();
    QImage shifted(original.size(), original.format());
    shifted.fill(original.pixel(0, 0));
    {
        QPainter p(&shifted);
        p.drawImage(QPoint(-30, -20), original);
    }
    fw->sensor()->setCurrentImage(shifted);
    fw->runJob();
    ASSERT_TRUE(alignment->alignmentDetector()->m_bPass);
    ASSERT_NEAR(job->transformation().m_dRow, -20.0, 0.5);
    ASSERT_NEAR(job->transformation().m_dCol, -30.0, 0.5);
    const QString moved = dir.filePath(QStringLiteral("moved.zjob"));
    ASSERT_TRUE(fw->saveJob(moved)) << fw->lastError().toStdString();
    const QStringList a = savedDetectors(still), b = savedDetectors(moved);
    ASSERT_EQ(a.size(), reader.plugin.ids.size());
    ASSERT_EQ(b.size(), a.size());
    for (int i = 0; i < a.size(); ++i)
        EXPECT_EQ(b.at(i).toStdString(), a.at(i).toStdString());

    fw = freshFramework(reader);
    ASSERT_TRUE(fw->openJob(moved)) << fw->lastError().toStdString();
    fw->runJob();
    const QList<Outcome> after = outcomes(fw->activeJob());
    ASSERT_EQ(after.size(), taught.size());
    for (int i = 0; i < taught.size(); ++i) {
        SCOPED_TRACE(taught.at(i).name.toStdString());
        EXPECT_NEAR(after.at(i).result, taught.at(i).result, 1e-3);
        EXPECT_EQ(after.at(i).pass, taught.at(i).pass);
    }
    CDalvin::destroyInstance();
}

// A job exported as parameter blocks and imported into a fresh framework
// gives every detector's result and pass flag again, and every entry keeps its
// name: an alignment's block carries none, and all three came back as the
// same constructor name.
TEST(AlignmentJobRoundTrip, ParameterBlocksExportedAndImported)
{
    if (!built("libQJ.so"))
        GTEST_SKIP() << "object plug-in not built";
    ensureApplication();
    CDalvin* fw = freshFramework(kObjectSensor);
    for (const QString& id : kAlignments) {
        CDetectorInfo* info = fw->addDetector(id);
        ASSERT_NE(info, nullptr) << id.toStdString();
        if (id != kEdgeAlignment) {
            placeTeachRegion(info);
            emit info->imageWidgetOverlay()->overlayDataChanged(0);
        }
        info->teach();
    }
    for (const QString& id : kObjectSensor.plugin.ids) {
        CDetectorInfo* info = fw->addDetector(id);
        ASSERT_NE(info, nullptr) << id.toStdString();
        if (info->isTeachable())
            info->teach();
    }
    fw->runJob();
    const QList<Outcome> before = outcomes(fw->activeJob());
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("job.zjb"));
    ASSERT_TRUE(fw->exportJobBlocks(path)) << fw->lastError().toStdString();

    fw = freshFramework(kObjectSensor);
    ASSERT_TRUE(fw->importJobBlocks(path)) << fw->lastError().toStdString();
    fw->runJob();
    const QList<Outcome> after = outcomes(fw->activeJob());
    ASSERT_EQ(after.size(), before.size());
    for (int i = 0; i < before.size(); ++i) {
        SCOPED_TRACE(before.at(i).name.toStdString());
        EXPECT_EQ(after.at(i).name.toStdString(), before.at(i).name.toStdString());
        EXPECT_NEAR(after.at(i).result, before.at(i).result, 1e-3);
        EXPECT_EQ(after.at(i).pass, before.at(i).pass);
    }
    CDalvin::destroyInstance();
}

// A matching alignment is taught on the image shown as soon as it is added, as
// the detectors are: the run right after gives it a verdict, found where it was
// taught, and the job saved and reopened runs to the same. Untaught until its
// region was moved, it had no verdict at all.
TEST(AlignmentJobRoundTrip, MatchingAlignmentTaughtWhenAdded)
{
    ensureApplication();
    const SensorCase& colour = kColourSensor;
    for (const SensorCase& c : {kObjectSensor, colour}) {
        if (!built(c.plugin.file))
            continue;
        for (const QString& id : {kContourAlignment, kPatternAlignment}) {
            SCOPED_TRACE(std::string(c.sensorType) + " " + id.toStdString());
            CDalvin* fw = freshFramework(c);
            CDetectorInfo* info = fw->addDetector(id);
            ASSERT_NE(info, nullptr);
            fw->runJob();
            CAlignment* a = info->alignmentDetector();
            EXPECT_TRUE(a->m_bTaught);
            EXPECT_GT(info->runCount(), 0);
            EXPECT_TRUE(info->lastPass());
            EXPECT_NEAR(a->m_FoundPose.m_dRow, a->m_TeachPose.m_dRow, 0.05);
            EXPECT_NEAR(a->m_FoundPose.m_dCol, a->m_TeachPose.m_dCol, 0.05);
            const double result = a->m_dResult;

            QTemporaryDir dir;
            const QString path = dir.filePath(QStringLiteral("job.zjob"));
            ASSERT_TRUE(fw->saveJob(path)) << fw->lastError().toStdString();
            fw = freshFramework(c);
            ASSERT_TRUE(fw->openJob(path)) << fw->lastError().toStdString();
            fw->runJob();
            info = fw->activeJob()->detectorInfoAt(0);
            EXPECT_TRUE(info->alignmentDetector()->m_bTaught);
            EXPECT_TRUE(info->lastPass());
            EXPECT_NEAR(info->alignmentDetector()->m_dResult, result, 1e-3);
        }
    }
    CDalvin::destroyInstance();
}

// A channel chosen on a matching alignment's page while the label lies moved:
// the pattern is taken from the stamp where it lies there, and the colour
// value on the label keeps its value there and back on the label as taught.
// Cut at the taught place, the pattern held the label beside the stamp, and
// on the taught image the job followed that to another place.
TEST(AlignmentJobRoundTrip, ChannelChosenOnAMovedPartTakesThePatternWhereItLies)
{
    if (!built("libZK.so"))
        GTEST_SKIP() << "colour plug-in not built";
    ensureApplication();
    const SensorCase& colour = kColourSensor;
    for (const QString& id : {kPatternAlignment, kContourAlignment}) {
        SCOPED_TRACE(id.toStdString());
        CDalvin* fw = freshFramework(colour);
        CJob* job = fw->activeJob();
        CDetectorInfo* info = fw->addDetector(id);
        ASSERT_NE(info, nullptr);
        // the round stamp of the label
        placeRegion(info, 0, CRoi_Rectangle(300, 470, 120, 150, 0));
        placeRegion(info, 1, CRoi_Rectangle(305, 475, 40, 40, 0));
        info->teach();
        CAlignment* a = info->alignmentDetector();
        ASSERT_TRUE(a->m_bTaught);
        // the colour value on the red header
        CDetectorInfo* value = fw->addDetector(colour.plugin.ids.first());
        ASSERT_NE(value, nullptr);
        placeRegion(value, 0, CRoi_Rectangle(100, 200, 15, 40, 0));
        fw->runJob();
        const double taught = value->detector()->m_dResult;
        const QImage original = fw->sensor()->currentImage();
        QImage moved(original.size(), original.format());
        moved.fill(original.pixel(0, 0));
        {
            QPainter p(&moved);
            p.drawImage(QPoint(-40, 30), original);
        }
        fw->sensor()->setCurrentImage(moved);
        fw->runJob();
        ASSERT_TRUE(a->m_bPass);
        EXPECT_NEAR(value->detector()->m_dResult, taught, 1.0);

        fw->setCurrentDetector(job->indexOf(info));
        auto* tab = fw->currentToolEntry()->widget()->findChild<CChannelSelectionTab*>();
        ASSERT_NE(tab, nullptr);
        auto* box = tab->findChild<QComboBox*>();
        ASSERT_NE(box, nullptr);
        box->setCurrentIndex(box->findText(QStringLiteral("Red")));
        fw->runJob();
        ASSERT_TRUE(a->m_bPass) << "on the moved label";
        EXPECT_NEAR(value->detector()->m_dResult, taught, 1.0) << "on the moved label";
        fw->sensor()->setCurrentImage(original);
        fw->runJob();
        ASSERT_TRUE(a->m_bPass) << "on the label as taught";
        const CTransformation back = job->transformation();
        EXPECT_NEAR(back.m_dRow, -30.0, 0.5);
        EXPECT_NEAR(back.m_dCol, 40.0, 0.5);
        EXPECT_NEAR(value->detector()->m_dResult, taught, 1.0) << "on the label as taught";
        CDalvin::destroyInstance();
    }
}

// On a colour sensor each alignment's page offers the channel it searches:
// the page shows the alignment's own channel, not the last detector's, and a
// channel chosen there is the one it searches (taught anew from it), kept
// after saving and reopening.
TEST(AlignmentJobRoundTrip, ChannelChosenOnTheAlignmentsPage)
{
    if (!built("libZK.so"))
        GTEST_SKIP() << "colour plug-in not built";
    ensureApplication();
    const SensorCase& colour = kColourSensor;
    for (const QString& id : kAlignments) {
        SCOPED_TRACE(id.toStdString());
        CDalvin* fw = freshFramework(colour);
        CDetectorInfo* other = fw->addDetector(colour.plugin.ids.first());
        ASSERT_NE(other, nullptr);
        CDetectorInfo* info = fw->addDetector(id);
        ASSERT_NE(info, nullptr);
        if (id != kEdgeAlignment) {
            // the round stamp of the label
            placeRegion(info, 0, CRoi_Rectangle(300, 470, 120, 150, 0));
            placeRegion(info, 1, CRoi_Rectangle(305, 475, 40, 40, 0));
        }
        info->teach();
        CAlignment* a = info->alignmentDetector();
        const bool taught = a->m_bTaught;
        CDetectorUI* page = fw->currentToolEntry();
        ASSERT_NE(page, nullptr);
        auto* tab = page->widget()->findChild<CChannelSelectionTab*>();
        ASSERT_NE(tab, nullptr);
        auto* box = tab->findChild<QComboBox*>();
        ASSERT_NE(box, nullptr);
        const int grey = tab->currentChannel();
        EXPECT_EQ(grey, a->m_nChannel);
        // Only looked at, the page leaves the alignment's colour model alone.
        a->m_eColorModel = COLOR_RGB;
        fw->setCurrentDetector(fw->activeJob()->indexOf(other));
        fw->setCurrentDetector(fw->activeJob()->indexOf(info));
        EXPECT_EQ(a->m_eColorModel, COLOR_RGB);
        a->m_eColorModel = COLOR_SINGLE;

        const int red = box->itemData(box->findText(QStringLiteral("Red"))).toInt();
        ASSERT_NE(red, grey);
        box->setCurrentIndex(box->findText(QStringLiteral("Red")));
        EXPECT_EQ(a->m_eColorModel, COLOR_SINGLE);
        EXPECT_EQ(a->m_nChannel, red);
        EXPECT_EQ(a->m_bTaught, taught);
        if (id != kEdgeAlignment) {
            fw->runJob();
            EXPECT_TRUE(a->m_bPass) << "taught anew on the red channel, it finds itself there";
        }

        // Another detector's page shown; the tab left showing another channel
        // (as the last detector's page set it) until this page comes up again.
        fw->setCurrentDetector(fw->activeJob()->indexOf(other));
        {
            const QSignalBlocker quiet(tab);
            tab->setCurrentChannel(grey);
        }
        fw->setCurrentDetector(fw->activeJob()->indexOf(info));
        EXPECT_EQ(tab->currentChannel(), red);

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("job.zjob"));
        ASSERT_TRUE(fw->saveJob(path)) << fw->lastError().toStdString();
        fw = freshFramework(colour);
        ASSERT_TRUE(fw->openJob(path)) << fw->lastError().toStdString();
        CDetectorInfo* reopened = fw->activeJob()->detectorInfoAt(1);
        EXPECT_EQ(reopened->alignmentDetector()->m_nChannel, red);
        fw->setCurrentDetector(1);
        auto* again = fw->currentToolEntry()->widget()->findChild<CChannelSelectionTab*>();
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->currentChannel(), red);
        CDalvin::destroyInstance();
    }
}

// A contour alignment whose teach region is dragged onto the label's header,
// where the white lettering stands on the red band above the printed lines:
// built from the strong edges alone, the model's coarsest level kept a few
// points along the band's edge, which any line of print matched as well, and
// the search never came to the header: the alignment failed on the very image
// it was taught on, whether the label lay as taught or moved.
TEST(AlignmentJobRoundTrip, ContourAlignmentDraggedOntoTheHeaderFindsIt)
{
    if (!built("libZK.so"))
        GTEST_SKIP() << "colour plug-in not built";
    ensureApplication();
    struct Case
    {
        const char* name;
        double row, col; // teach region's centre on the label as taught
        QPoint move;     // where the label lies (columns, rows)
    };
    const Case cases[] = {
        {"band's edge and lettering", 133, 233, {0, 0}},
        {"lettering and first line", 153, 233, {0, 0}},
        {"band's edge, label moved", 133, 233, {80, 50}},
        {"first line, label moved", 153, 233, {80, 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDalvin* fw = freshFramework(kColourSensor);
        CDetectorInfo* info = fw->addDetector(kContourAlignment);
        ASSERT_NE(info, nullptr);
        placeRegion(info, 0, CRoi_Rectangle(240, 320, 205, 270, 0));
        if (!c.move.isNull()) {
            const QImage original = fw->sensor()->currentImage();
            QImage moved(original.size(), original.format());
            moved.fill(original.pixel(0, 0));
            {
                QPainter p(&moved);
                p.drawImage(c.move, original);
            }
            fw->sensor()->setCurrentImage(moved);
            fw->runJob();
        }
        placeRegion(info, 1, CRoi_Rectangle(c.row + c.move.y(), c.col + c.move.x(), 40, 40, 0));
        fw->runJob();
        CAlignment* a = info->alignmentDetector();
        ASSERT_TRUE(a->m_bTaught);
        EXPECT_TRUE(a->m_bPass);
        EXPECT_NEAR(a->m_FoundPose.m_dRow, c.row + c.move.y(), 0.5);
        EXPECT_NEAR(a->m_FoundPose.m_dCol, c.col + c.move.x(), 0.5);
        CDalvin::destroyInstance();
    }
}
