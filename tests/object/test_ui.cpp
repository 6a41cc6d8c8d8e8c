// Brightness and contrast UI: tool entry, tab host, parameter tab, overlay;
// the output and logic tabs.
#include "QJTestSupport.h"

#include <CBrightnessImageWidgetOverlay.h>
#include <CBrightnessDetectorParamTab.h>
#include <CBrightnessDetectorWidget.h>
#include <CBrightnessDetector.h>
#include <CBrightnessDetectorInfo.h>
#include <CCapability.h>
#include <CChannelSelectionTab.h>
#include <CContrastImageWidgetOverlay.h>
#include <CContrastDetectorParamTab.h>
#include <CContrastDetectorWidget.h>
#include <CContrastDetector.h>
#include <CDoubleThresholdF.h>
#include <CJobPropertyMap.h>
#include <CCommunicationTab.h>
#include <CContourCommunicationTab.h>
#include <CLogicTab.h>
#include <CResultBar.h>
#include <CResultWidget.h>
#include <CRoiUI.h>
#include <Detector.h>
#include "ByteForms.h"
#include "../support/ModalAnswer.h"

#include <CPatternMaskingDialog.h>
#include <Roi.h>

#include <QCheckBox>
#include <QMessageBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include <CDalvinUtils.h>
#include <QImage>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>
#include <vector>

using namespace qjtest;

namespace {

// An instance of the detector made current in the active job.
CRangeDetectorInfo* addCurrent(const QString& id)
{
    // The framework has to exist before a handler or an active job can be asked for.
    ensureFramework();
    // The cast is unchecked, so id must name a range detector that the handler knows; for other
    // identifiers it returns null.
    auto* info = static_cast<CRangeDetectorInfo*>(handler()->createDetectorInfo(id));
    CJob* job = CDalvin::getInstance()->activeJob();
    // addDetector returns the index of the new entry. Making it current is what lets uploadData(),
    // which takes no instance, find this detector.
    job->setCurrentDetectorIndex(job->addDetector(info));
    return info;
}

// Reads the overlay type from the job property map, so the tests compare with the configured
// number and not with a literal. A key that is not there gives -1.
int maskType(const char* key)
{
    return CDalvin::getInstance()->jobPropertyMap()->getIntValue("OverlayMask", key, -1);
}

} // namespace

TEST(QJToolEntry, WordsAndHelpPages)
{
    ensureFramework();
    CBrightnessDetector brightness;
    CContrastDetector contrast;
    EXPECT_EQ(brightness.id(), "Navigatable.Detector.Brightness");
    EXPECT_EQ(contrast.id(), "Navigatable.Detector.Contrast");
    EXPECT_EQ(brightness.detectorName(), "Brightness");
    EXPECT_EQ(contrast.detectorName(), "Contrast");
    EXPECT_EQ(brightness.iconFilePath(), "Brightness.png");
    EXPECT_EQ(contrast.iconFilePath(), "Contrast.png");
    EXPECT_EQ(brightness.description(), "Verify brightness in specified region");
    EXPECT_EQ(brightness.showDetectorList(), 1);
    // The tab host does not exist until widget() is called, so this check and the deactivate()
    // below must come before that call.
    EXPECT_EQ(brightness.tabHost(), nullptr);
    EXPECT_TRUE(brightness.activate());
    EXPECT_EQ(CDalvin::getInstance()->currentHelpPage(), "ZcDetectorBrightness.html");
    EXPECT_TRUE(contrast.activate());
    EXPECT_EQ(CDalvin::getInstance()->currentHelpPage(), "ZcDetectorContrast.html");
    EXPECT_TRUE(brightness.deactivate()); // without a tab host: nothing to upload
    QWidget* host = brightness.widget();
    // widget() and resultWidget() build their widget once and then hand out the same pointer, so
    // callers may ask repeatedly.
    EXPECT_EQ(host, brightness.widget());
    EXPECT_EQ(host->minimumHeight(), 240);  // a minimum: the framework raises it to what the pages need
    QWidget* result = brightness.resultWidget();
    EXPECT_NE(dynamic_cast<CResultWidget*>(result), nullptr);
    EXPECT_EQ(result, brightness.resultWidget());

    CSensor* sensor = CDalvin::getInstance()->sensor();
    // Starting with 3 makes the later modes prove that the page changes back: 3 gives
    // ZvResults.html, 0 and 1 give ZcResult.html.
    for (unsigned char mode : {3, 0, 1}) {
        sensor->setSensorMode(mode);
        brightness.showResultHelp();
        EXPECT_EQ(CDalvin::getInstance()->currentHelpPage(), mode == 3 ? "ZvResults.html" : "ZcResult.html");
    }
    // The sensor is shared by the whole process, so its mode is set back to 0 for later tests.
    sensor->setSensorMode(0);
}

TEST(QJTabHost, ChannelTabOnlyForColourSensors)
{
    ensureFramework();
    CDalvin* fw = CDalvin::getInstance();
    for (const char* type : {"Sensor.7", "Sensor.1"}) {
        // Must precede the construction of the host, whose tabs depend on the sensor type.
        fw->setSensorType(type);
        CContrastDetectorWidget host;
        const bool colour = QString(type) == "Sensor.7";
        EXPECT_EQ(host.tabWidget()->count(), colour ? 2 : 1) << type;
        EXPECT_EQ(host.channelTab() != nullptr, colour);
        EXPECT_EQ(host.tabWidget()->currentIndex(), 0);
        // Inspection is the last tab in both cases: index 1 behind Channel for Sensor.7, index 0
        // for Sensor.1.
        EXPECT_EQ(host.tabWidget()->tabText(host.tabWidget()->count() - 1), "Inspection");
        if (colour) { EXPECT_EQ(host.tabWidget()->tabText(0), "Channel"); }
    }
    // The capability table is shared too; later tests expect its defaults.
    fw->capabilityTable()->setDefaults();
}

TEST(QJParamTab, UpdateDataFillsWithoutChangingAnything)
{
    CRangeDetectorInfo* info = addCurrent("Navigatable.Detector.Brightness");
    // Written straight into the algorithm, so the values in the widgets below can only have come
    // through updateData.
    info->detector()->m_dResultMin = 30;
    info->detector()->m_dResultMax = 70;
    info->detector()->m_bInvert = true;
    info->detector()->m_dResult = 55;
    CBrightnessDetectorParamTab tab;
    int changed = 0;
    // Connected before the fill, so a signal raised while the widgets are being set would be
    // counted. Such a signal would make a host run the detector merely for showing it.
    QObject::connect(&tab, &CRangeDetectorParamTab::dataChanged, [&] { ++changed; });
    tab.updateData(info, false);
    EXPECT_EQ(changed, 0);
    EXPECT_FLOAT_EQ(tab.rangeWidget()->minimumValue(), 30);
    EXPECT_FLOAT_EQ(tab.rangeWidget()->maximumValue(), 70);
    EXPECT_TRUE(tab.rangeWidget()->isInverted());
    EXPECT_EQ(tab.shapeList()->currentIndex(), 0);
    // Mask editing belongs to the free shape; the region starts as entry 0, the rectangle.
    EXPECT_FALSE(tab.editMaskButton()->isEnabled());
    EXPECT_EQ(info->detector()->m_dResultMin, 30);

    // uploadData writes the widgets into the current detector.
    tab.rangeWidget()->setValues(20, 90, false);
    tab.rangeWidget()->setInvert(false);
    // No instance is passed: the target is the current detector of the active job, which
    // addCurrent has set.
    tab.uploadData();
    EXPECT_EQ(info->detector()->m_dResultMin, 20);
    EXPECT_EQ(info->detector()->m_dResultMax, 90);
    EXPECT_FALSE(info->detector()->m_bInvert);

    // A contrast tab does not write into a brightness instance.
    CContrastDetectorParamTab other;
    other.rangeWidget()->setValues(1, 2, false);
    other.uploadData();
    // Still 20 and not the 1 set on the other tab: uploadData checks that the current detector is
    // of its own kind before it writes.
    EXPECT_EQ(info->detector()->m_dResultMin, 20);
}

// Choosing a shape drives the mask controls and the overlay at once, before any upload. The shape
// index itself is checked in the instance after uploadData().
TEST(QJParamTab, FreeShapeTogglesTheMaskOverlay)
{
    CRangeDetectorInfo* info = addCurrent("Navigatable.Detector.Brightness");
    CBrightnessDetectorParamTab tab;
    tab.updateData(info, false);
    // Fatal, because the indices below need all three entries: 0 rectangle, 1 circle, 2 free
    // shape.
    ASSERT_EQ(tab.shapeList()->count(), 3);
    int changed = 0;
    QObject::connect(&tab, &CRangeDetectorParamTab::dataChanged, [&] { ++changed; });
    // QComboBox signals a changed index for a call from code as well, so this acts like a choice
    // by the user.
    tab.shapeList()->setCurrentIndex(2); // free shape
    EXPECT_TRUE(tab.maskOverlayBox()->isChecked());
    EXPECT_TRUE(tab.editMaskButton()->isEnabled());
    EXPECT_EQ(info->imageWidgetOverlay()->getMaskOverlayType(), maskType("SelectedPixels"));
    EXPECT_EQ(CDalvin::getInstance()->currentHelpPage(), "ZcEditROI.html");
    tab.shapeList()->setCurrentIndex(1); // circle
    EXPECT_FALSE(tab.maskOverlayBox()->isChecked());
    EXPECT_FALSE(tab.maskOverlayBox()->isEnabled());
    EXPECT_EQ(info->imageWidgetOverlay()->getMaskOverlayType(), maskType("None"));
    // One signal for each of the two choices; the tick that changes along with the shape must not
    // add another.
    EXPECT_EQ(changed, 2);
    tab.uploadData();
    EXPECT_EQ(info->shapeIndex(), 1);
}

TEST(QJParamTab, FreeShapeBarredByCapabilityTwo)
{
    ensureFramework();
    CCapability* caps = CDalvin::getInstance()->capabilityTable();
    // Set before the tab is built, because the constructor decides which shapes and mask controls
    // there are. With 2 the free shape is missing and two entries remain.
    caps->setFreeShapeCapability(2);
    CContrastDetectorParamTab tab;
    EXPECT_EQ(tab.shapeList()->count(), 2);
    // isHidden() is used because the tab is never shown: isVisible() would be false for each
    // child, whether it was hidden on purpose or not.
    EXPECT_TRUE(tab.editMaskButton()->isHidden());
    EXPECT_TRUE(tab.maskOverlayBox()->isHidden());
    // Not connected: a click does nothing.
    tab.editMaskButton()->setEnabled(true);
    // click() does nothing on a disabled button, hence the enabling above. If the button were
    // connected, the modal window it opens would wait here for an answer.
    tab.editMaskButton()->click();
    caps->setDefaults();
}

// The job keeps no mask-overlay tick: a free shape read back shows its mask
// (ticked), as choosing that shape does; a rectangle read back shows none.
TEST(QJParamTab, MaskOverlayOfAReadRegionFollowsItsShape)
{
    // The grey detector is in the table as well, so the rule is checked on three detector types,
    // with the rectangle as the opposite case.
    const struct
    {
        const char* id;
        unsigned char shape;
        bool ticked;
    } cases[] = {{"Navigatable.Detector.Brightness", PluginKit::SHAPE_FREE, true},
                 {"Navigatable.Detector.Contrast", PluginKit::SHAPE_FREE, true},
                 {"Navigatable.Detector.Grey", PluginKit::SHAPE_FREE, true},
                 {"Navigatable.Detector.Brightness", PluginKit::SHAPE_RECTANGLE, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.id) + (c.ticked ? " free" : " rectangle"));
        CRangeDetectorInfo* saved = addCurrent(c.id);
        CRoiUI* roi = saved->imageWidgetOverlay()->roiAt(0);
        ASSERT_NE(roi, nullptr);
        roi->setShape(c.shape);
        // Has to stand between the change to the overlay's region and getData(), so that the block
        // is written with the new shape.
        saved->setRoiToImageRoi(false);
        QByteArray block;
        saved->getData(block, 0);

        // A second instance of the same type, so that nothing of the saved one but the block can
        // reach it.
        CRangeDetectorInfo* read = addCurrent(c.id);
        // a mask shown before the job was read goes with the rectangle
        read->imageWidgetOverlay()->setMaskImageColorTable({}, maskType("SelectedPixels"), true);
        read->setData(block, 0);
        EXPECT_EQ(read->imageWidgetOverlay()->roiAt(0)->getShape(), c.shape);
        EXPECT_EQ(read->imageWidgetOverlay()->getMaskOverlayType(), maskType(c.ticked ? "SelectedPixels" : "None"));
        CBrightnessDetectorParamTab tab;
        tab.updateData(read, false);
        EXPECT_EQ(tab.maskOverlayBox()->isChecked(), c.ticked);
        // Box and tick go together: for a rectangle the box is cleared and also disabled.
        EXPECT_EQ(tab.maskOverlayBox()->isEnabled(), c.ticked);
    }
}

namespace {
// Runs `action`, which opens one modal window, and handles it with `handle`;
// a window `handle` leaves open fails the test and is closed.
template <typename Action>
void withModal(Action action, std::function<void(QWidget*)> handle)
{
    // answering() reports how many windows were handled. Expecting exactly 1 catches an action
    // that opens none as well as one that opens a second.
    EXPECT_EQ(modalanswer::answering(std::move(handle), action), 1);
}

// Returns the text of a message box and accepts it. A window of another kind gives an empty string
// and stays open, which withModal then reports as a failure.
QString informationText(QWidget* w)
{
    auto* box = qobject_cast<QMessageBox*>(w);
    // Copied before accept(), because closing the box lets the code that opened it go on and
    // destroy it.
    const QString text = box ? box->text() : QString();
    if (box) box->accept();
    return text;
}
} // namespace

// Walks through the conditions of onEditMask() in order: the shape must be free, then a sample
// image must exist, and only then does the dialog open. Each stage meets one more condition than
// the one before.
TEST(QJParamTab, EditMaskRefusalsAndAcceptedMask)
{
    CRangeDetectorInfo* info = addCurrent("Navigatable.Detector.Contrast");
    CContrastDetectorParamTab tab;
    tab.updateData(info, false);
    QString text;
    // A rectangle region: not a free shape.
    withModal([&] { tab.onEditMask(); }, [&](QWidget* w) { text = informationText(w); });
    EXPECT_EQ(text, "Invalid roi type");

    // A free shape before any run: no sample image.
    CRoiUI* roi = info->imageWidgetOverlay()->roiAt(0);
    // 240 and 320 are the middle of the 480 by 640 image used further down, so the region lies
    // well inside it.
    CRoi_Rectangle r(240, 320, 20, 30);
    r.m_nPurpose = ROI_PURPOSE_SEARCH;
    roi->setFromRoi(&r);
    roi->setShape(PluginKit::SHAPE_FREE);
    // Carries the region edited on the overlay over to the instance; without it the refusal tested
    // next would still be the one about the shape.
    info->setRoiToImageRoi(false);
    withModal([&] { tab.onEditMask(); }, [&](QWidget* w) { text = informationText(w); });
    EXPECT_EQ(text, "Invalid pattern image");

    // After a run: the dialog edits the mask, and accepting it copies the
    // mask into the algorithm's region.
    CImage image(480, 640, COLOR_SINGLE);
    image.Fill(100);
    CTransformation pose;
    // The run is what supplies the sample image that the dialog needs.
    info->executeOnImage(&image, &pose);
    ASSERT_NE(info->sampleImage(), nullptr);
    withModal([&] { tab.onEditMask(); },
              [&](QWidget* w) {
                  auto* dialog = qobject_cast<CPatternMaskingDialog*>(w);
                  // A fatal check inside a lambda leaves only the lambda. The window would then
                  // stay open, and withModal fails the test for it.
                  ASSERT_NE(dialog, nullptr);
                  dialog->setCell(0, 0, false);
                  dialog->accept();
              });
    auto* target = static_cast<CRoi_RectangleMask*>(info->detector()->GetRoi(0));
    // Has to hold before m_pMask is read, since the cast above does not check the type.
    ASSERT_EQ(target->GetType(), ROI_RECTANGLE_MASK);
    ASSERT_NE(target->m_pMask, nullptr);
    // Only cell (0, 0) was cleared, so the first mask entry must change while its neighbour stays
    // inside. This shows that the mask was copied as edited and not cleared as a whole.
    EXPECT_NE(target->m_pMask[0], ROI_MASK_INSIDE);
    EXPECT_EQ(target->m_pMask[1], ROI_MASK_INSIDE);
}

TEST(QJOverlay, ResultBarGetsTheTruncatedScore)
{
    ensureFramework();
    CBrightnessImageWidgetOverlay overlay("Navigatable.Detector.Brightness");
    EXPECT_TRUE(overlay.hasToBeNumbered());
    EXPECT_TRUE(overlay.isIconic());
    // The pass flag is dropped together with the score, so lastPass() stays false although true
    // was handed in.
    overlay.setResult(50.0, true); // without a result bar: nothing
    EXPECT_FALSE(overlay.lastPass());
    overlay.ensureResultBar();
    overlay.setResult(73.9, true);
    // The fraction is cut off: 73.9 gives 73, where rounding would give 74.
    EXPECT_EQ(overlay.resultBar(0)->totalResult(), 73);
    EXPECT_TRUE(overlay.lastPass());
    overlay.showROI(1, false);
    EXPECT_FALSE(overlay.roiAt(0)->isShown());

    std::unique_ptr<CImageWidgetOverlay> copy(overlay.copy());
    // copy() is called through the base class and must still yield the derived overlay type.
    ASSERT_NE(dynamic_cast<CBrightnessImageWidgetOverlay*>(copy.get()), nullptr);
    ASSERT_EQ(copy->getROIs().size(), 1);
    EXPECT_EQ(copy->roiAt(0)->getRect(), overlay.roiAt(0)->getRect());
    // Same rectangle but a different object: the copy has regions of its own, so each overlay can
    // delete or move its regions without touching the other's.
    EXPECT_NE(copy->roiAt(0), overlay.roiAt(0));

    // Built without an identifier, the overlay has no region and is not iconic, so roiAt(0) has
    // nothing to return here.
    CContrastImageWidgetOverlay empty;
    EXPECT_TRUE(empty.getROIs().isEmpty());
    EXPECT_FALSE(empty.isIconic());
}

TEST(QJOverlay, InitializeRoiPlacesTheDefaultRegion)
{
    ensureFramework();
    CContrastImageWidgetOverlay overlay("Navigatable.Detector.Contrast");
    overlay.initializeROI();
    EXPECT_TRUE(overlay.roiAt(0)->isValid());
    // Worked out with the framework's own function from the current resolution, because earlier
    // tests may have set an image of another size.
    const QRectF expected = CDalvinUtils::getRoiInitialRect(CDalvin::getInstance()->currentImageResolution());
    EXPECT_EQ(overlay.roiAt(0)->getRect(), expected);
}

// Follows one edit through the host: dataChanged makes it upload the tab, mark the job as changed
// and run the bound instance, whose result then comes back to the tab.
TEST(QJTabHost, RunRefreshesTheBoundTabsAndTabChangesRunTheInstance)
{
    CRangeDetectorInfo* info = addCurrent("Navigatable.Detector.Brightness");
    QImage image(640, 480, QImage::Format_Grayscale8);
    image.fill(200);
    // The image comes first, since the default region is derived from its resolution;
    // updateOverlayData() then follows the placing of the region.
    CDalvin::getInstance()->setCurrentImage(image);
    info->imageWidgetOverlay()->initializeROI();
    info->updateOverlayData();
    CBrightnessDetectorWidget host;
    host.updateData(info);
    EXPECT_EQ(host.boundInstance(), info);
    int completed = 0;
    QObject::connect(info, &CDetectorInfo::executionCompleted, [&] { ++completed; });
    // A change on the tab: written, job marked changed, instance run.
    CJob* job = CDalvin::getInstance()->activeJob();
    // Cleared here because the setup above may already have marked the job; otherwise the check
    // below would prove nothing.
    job->setChanged(false);
    host.paramTab()->rangeWidget()->setValues(10, 20, false);
    // setValues() on the range widget is silent, so the signal of a user edit is sent by hand.
    emit host.paramTab()->dataChanged();
    EXPECT_EQ(info->detector()->m_dResultMax, 20);
    EXPECT_TRUE(job->isChanged());
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(info->detector()->m_bPass); // 78 % is above 20
    // A uniform grey of 200 is 200 * 100 / 255 = 78.4 per cent of white. The run started by the
    // host must have brought this figure to the tab.
    EXPECT_NEAR(host.paramTab()->rangeWidget()->resultValue(), 200 * 100.0 / 255, 0.1);
    host.disconnectSignal();
    EXPECT_EQ(host.boundInstance(), nullptr);
    // The instance still runs and signals on its own after the host has let go of it, so the
    // test's own counter goes from 1 to 2.
    info->execute();
    EXPECT_EQ(completed, 2);
}

// Each box stands for one bit of the communication mask: box(0) for 0x01 up to box(4) for 0x10.
// Uploading builds the mask from the boxes alone.
TEST(QJOutputTabs, MaskShownAndUploaded)
{
    CRangeDetectorInfo* info = addCurrent("Navigatable.Detector.Brightness");
    CCommunicationTab tab;
    for (int bit = 0; bit < 5; ++bit) EXPECT_TRUE(tab.box(bit)->isChecked()); // all ticked at first
    EXPECT_EQ(tab.box(5), nullptr);
    // 0x05 is bits 0 and 2, so the first and third boxes are ticked.
    info->setCommunication(0x05);
    tab.updateData(info);
    const bool expected[] = {true, false, true, false, false};
    for (int bit = 0; bit < 5; ++bit) EXPECT_EQ(tab.box(bit)->isChecked(), expected[bit]) << bit;
    // Cleared in the instance only, so the 0x05 found afterwards must have been written by
    // uploadData().
    info->setCommunication(0);
    tab.uploadData();
    EXPECT_EQ(info->getCommunication(), 0x05);

    info->setCommunication(0x20); // scale: not shown here
    tab.updateData(info);
    tab.uploadData();
    // Bit 5 has no box on this tab, so it is lost on upload and does not survive from the old
    // mask.
    EXPECT_EQ(info->getCommunication(), 0);

    CContourCommunicationTab contour;
    // The contour tab has the sixth box, so 0x21, bits 0 and 5, comes back complete.
    ASSERT_NE(contour.box(5), nullptr);
    info->setCommunication(0x21);
    contour.updateData(info);
    contour.uploadData();
    EXPECT_EQ(info->getCommunication(), 0x21);
}

TEST(QJLogicTab, RoleShownAndUploaded)
{
    CRangeDetectorInfo* info = addCurrent("Navigatable.Detector.Contrast");
    CLogicTab tab;
    // Ending on 0 matters: it leaves the primary button checked for the test of role 3 below.
    for (unsigned char role : {1, 2, 0}) {
        info->setLogic(role);
        tab.updateData(info);
        // 9 is no role the tab can show, so finding the old role again proves that uploadData()
        // wrote it.
        info->setLogic(9);
        tab.uploadData();
        EXPECT_EQ(info->getLogic(), role);
    }
    info->setLogic(3); // no button changes
    tab.updateData(info);
    // Role 3 matches no button, so the choice left by the last round stays.
    EXPECT_TRUE(tab.primaryButton()->isChecked());

    // Without an active job nothing is written.
    CDalvin::getInstance()->sensor()->setActiveJob(nullptr);
    // Both uploads must return without touching a detector when there is no job to take the
    // current one from.
    tab.uploadData();
    CCommunicationTab output;
    output.uploadData();
    CDalvin::getInstance()->newJob();

    EXPECT_EQ(logicName(0), "Primary");
    EXPECT_EQ(logicName(1), "Secondary");
    EXPECT_EQ(logicName(2), "PrimaryAndSecondary");
    // The two directions treat the unknown differently: a number without a name gives an empty
    // string, but an unknown name gives 2, the same as "PrimaryAndSecondary".
    EXPECT_EQ(logicName(3), QString());
    EXPECT_EQ(logicValue("Primary"), 0);
    EXPECT_EQ(logicValue("Secondary"), 1);
    EXPECT_EQ(logicValue("PrimaryAndSecondary"), 2);
    EXPECT_EQ(logicValue("anything"), 2);
}

// A detector added while the job's alignment has the part moved measures the
// region it shows, and so does its job saved and opened again under that move.
TEST(QJOverlay, AddedWhileThePartLiesMovedMeasuresTheRegionItShows)
{
    ensureFramework();
    CDalvin* fw = CDalvin::getInstance();
    // A fresh job, so that the detector added below is the only one and stands at index 0 after
    // reopening.
    fw->newJob();
    // bright where the new region stands, around the middle, dark from column 410 on
    QImage img(640, 480, QImage::Format_Grayscale8);
    img.fill(200);
    for (int y = 0; y < 480; ++y)
        std::fill(img.scanLine(y) + 410, img.scanLine(y) + 640, uchar(20));
    fw->setCurrentImage(img);
    // as a run of the job's alignment leaves it: the part 124 px right of where it was taught, a little turned
    const auto move = [fw] { fw->activeJob()->setTransformationDisplacement(124.3, 0.7, 1.3); };
    // Comes before addDetector, because the case under test is a detector added while the
    // displacement is already in force.
    move();
    auto* added = static_cast<CRangeDetectorInfo*>(fw->addDetector("Navigatable.Detector.Brightness", "Moved"));
    ASSERT_NE(added, nullptr);
    // Reads the region the algorithm really measures, not the one drawn on the overlay.
    const auto place = [](CRangeDetectorInfo* info) {
        const CRoi* r = info->detector()->m_ppRoi[0];
        return std::vector<double>{r->m_dCenterRow, r->m_dCenterCol, r->m_dHalfWidth, r->m_dHalfHeight, r->m_dAngle};
    };
    added->execute();
    const std::vector<double> measured = place(added);
    // With its centre near column 320 and a half width below 85, the region ends before column
    // 405, short of the dark part at 410. Shifted by another 124 columns it would lie around 444,
    // in the dark, and the result would drop.
    ASSERT_LT(measured[2], 85); // the region's half width keeps it off the dark side where it is shown
    EXPECT_NEAR(added->detector()->m_dResult, 200 * 100.0 / 255, 0.1); // per cent of white

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("moved.zjob"));
    ASSERT_TRUE(fw->saveJob(path)) << fw->lastError().toStdString();
    ASSERT_TRUE(fw->openJob(path)) << fw->lastError().toStdString();
    ASSERT_EQ(fw->activeJob()->detectorCount(), 1);
    auto* opened = static_cast<CRangeDetectorInfo*>(fw->activeJob()->detectorInfoAt(0));
    ASSERT_NE(opened, nullptr);
    // Set again on the reopened job before the run, so that both runs happen under the same
    // displacement.
    move();
    opened->execute();
    for (size_t i = 0; i < measured.size(); ++i)
        EXPECT_NEAR(place(opened)[i], measured[i], 1e-4) << i;
    // The same 78.4 per cent as before saving: the region was stored so that applying the move
    // again neither doubles nor loses it.
    EXPECT_NEAR(opened->detector()->m_dResult, 200 * 100.0 / 255, 0.1);
}
