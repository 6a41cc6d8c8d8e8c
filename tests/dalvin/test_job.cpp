// The job: instances through a plug-in's handler, running, the job file and
// the parameter-block export.
#include "FakePlugin.h"

#include <CDalvin.h>
#include <CDetectorResultInfo.h>
#include <CDetectorResultInfoGroup.h>
#include <CImageWidgetOverlay.h>
#include <CJob.h>
#include <CRoiUI.h>
#include <CSensor.h>
#include <CSensorType.h>
#include <SampleImages.h>

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

namespace {
// Runs the framework headless with a fake detector in place of a real plug-in and checks how jobs
// are built, run, stored and reloaded. Each test starts from a new framework instance that SetUp
// starts at 640 x 480, and add() creates instances through the handler registered there. Files
// live in a temporary folder of the test, so a round trip can compare the state before and after.
// Replacing the job by newJob, openJob or an import ends the use of detector pointers taken
// earlier: the tests fetch them again from activeJob().
class JobTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The instance is process-wide, so one left by another test would bring its detectors
        // along and upset counts and names such as "Fake 1".
        CDalvin::destroyInstance();
        fw = CDalvin::getInstance();
        // A fatal failure here makes gtest skip the test body, so the tests can use fw without
        // checking it again.
        ASSERT_TRUE(fw->startHeadless(QStringLiteral("Sensor.1"), QSize(640, 480)));
        fw->registerDetectorHandler(new CFakeHandler(), {QString::fromLatin1(kFakeId)});
        ASSERT_TRUE(dir.isValid());
    }
    // Runs before the fixture's members are destroyed, so the framework is gone by the time dir
    // removes its files.
    void TearDown() override { CDalvin::destroyInstance(); }
    CFakeInfo* add(const QString& name = QString())
    {
        // The cast is unchecked and holds because kFakeId is registered with CFakeHandler. A null
        // result stays null and has to be caught by the caller. With an empty name the framework
        // picks one.
        return static_cast<CFakeInfo*>(fw->addDetector(QString::fromLatin1(kFakeId), name));
    }
    CDalvin* fw = nullptr;
    QTemporaryDir dir;
};
}

TEST_F(JobTest, AddsInstancesThroughTheHandlerAndRunsThemOnTheImage)
{
    EXPECT_EQ(fw->activeJob()->detectorCount(), 0);
    EXPECT_NE(fw->sensor()->currentCImage(), nullptr); // the sample image of simulation
    CFakeInfo* a = add();
    ASSERT_TRUE(a);
    EXPECT_EQ(a->name(), "Fake 1");
    // Instances without a name get a running number, so the second one is "Fake 2".
    EXPECT_EQ(add()->name(), "Fake 2");
    // An unknown id gives null and adds nothing, which is why the count below is 2 and not 3.
    EXPECT_EQ(fw->addDetector("Navigatable.Detector.Unknown"), nullptr);
    EXPECT_EQ(fw->activeJob()->detectorCount(), 2);
    // The instance added last becomes the current one: index 1 out of 0 and 1.
    EXPECT_EQ(fw->activeJob()->currentDetectorIndex(), 1);
    EXPECT_EQ(a->imageWidgetOverlay()->getROINumber(), "1");
    // The region was placed by initializeROI and handed to the algorithm.
    ASSERT_TRUE(a->detector()->m_ppRoi[0]);
    // Pixel columns run from 0 to 639, so the centre is (0 + 639) / 2 = 319.5, half a pixel less
    // than 640 / 2.
    EXPECT_NEAR(a->detector()->m_ppRoi[0]->GetCenterCol(), 320.0 - 0.5, 1e-9);

    QImage white(640, 480, QImage::Format_Grayscale8);
    white.fill(255);
    fw->setCurrentImage(white);
    // Read after the image is set, so that the difference below counts nothing but the one run
    // made by runJob.
    const int before = a->runs;
    EXPECT_EQ(fw->runJob(), 2);
    EXPECT_EQ(a->runs, before + 1);
    EXPECT_NEAR(a->detector()->m_dResult, 100.0, 1e-6);
    EXPECT_TRUE(a->detector()->m_bPass);
    // runJob returns how many detectors it ran. The inactive one is passed over, so the result
    // falls from 2 to 1.
    a->setActiveFlag(0);
    EXPECT_EQ(fw->runJob(), 1);
}

TEST_F(JobTest, ColourSensorHandsTheChosenChannel)
{
    // SetUp has already started Sensor.1, so the instance is replaced to get a colour sensor. fw
    // must be fetched again, as the old pointer is dead after destroyInstance. No handler is
    // registered because this test adds no detector.
    CDalvin::destroyInstance();
    fw = CDalvin::getInstance();
    fw->startHeadless(QStringLiteral("Sensor.2"), QSize(64, 48));
    EXPECT_TRUE(fw->sensorType()->isColorSensor());
    QImage red(64, 48, QImage::Format_RGB32);
    red.fill(QColor(255, 0, 0));
    fw->setCurrentImage(red);
    // The same map goes into every generate call and belongs to the test until
    // destroyGeneratedChannels empties it. The returned images are owned separately, by the
    // unique_ptr.
    QMap<TChannel, unsigned char*> planes;
    // Expected values for pure red: hue 0 and full saturation on a scale up to 255. The 76 is its
    // grey value, 0.299 x 255 = 76.2, which the tolerance of 1 accepts.
    for (auto [channel, expected] : {std::pair<TChannel, int>{CHANNEL_RED, 255}, {CHANNEL_GREEN, 0}, {CHANNEL_HUE, 0},
                                     {CHANNEL_SATURATION, 255}, {TChannel(1), 76}}) {
        std::unique_ptr<CImage> img(CJob::generateImageFromChannels(planes, COLOR_SINGLE, channel));
        ASSERT_TRUE(img);
        EXPECT_EQ(img->m_eColor, COLOR_SINGLE);
        EXPECT_NEAR(img->m_pPlane[0][100], expected, 1) << channel;
    }
    // With COLOR_RGB the image carries several planes, red first: plane 0 is 255 and plane 2 is 0
    // for a red picture.
    std::unique_ptr<CImage> rgb(CJob::generateImageFromChannels(planes, COLOR_RGB, CHANNEL_NONE));
    EXPECT_EQ(rgb->m_pPlane[0][0], 255);
    EXPECT_EQ(rgb->m_pPlane[2][0], 0);
    CJob::destroyGeneratedChannels(planes);
    EXPECT_TRUE(planes.isEmpty());
}

TEST_F(JobTest, JobFileRoundTripKeepsNamesParametersAndRegions)
{
    // A name with letters beyond Latin-1 cannot live in the 8-bit block:
    // the job file keeps it whole.
    const QString special = QString::fromUtf8("Prüfstück Ωmega 検査");
    CFakeInfo* a = add(special);
    CFakeInfo* b = add(QString::fromUtf8("Grün"));
    a->detector()->m_dResultMin = 12.5;
    a->detector()->m_dResultMax = 87;
    CRoiUI* roi = a->imageWidgetOverlay()->getROIs()[0];
    // The shape has to be set before the mask is touched: getROI() is cast unchecked to
    // CRoi_RectangleMask below, and this shape must yield that class.
    roi->setShape(0x30);
    roi->setRoiUICordinates(QRectF(100, 50, 81, 41), 15.0f, true);
    static_cast<CRoi_RectangleMask*>(roi->getROI())->m_pMask[5] = 2;
    // Adding b made it the current detector, so the values above went into a while its tabs were
    // not in use. Selecting a only now lets 12.5 and 87 survive the save, which writes the current
    // detector's tabs back.
    fw->setCurrentDetector(0);
    const QString path = dir.filePath("job.zjob");
    ASSERT_TRUE(fw->saveJob(path));
    EXPECT_FALSE(fw->activeJob()->isChanged());

    QByteArray regionsBefore;
    // The qualified name calls the base class version whatever the overlay's real type. The same
    // call is made after loading, so both byte arrays have the same layout.
    a->imageWidgetOverlay()->CImageWidgetOverlay::getData(regionsBefore, 0);
    // Empties the job first, so that everything found after openJob can only come from the file.
    fw->newJob();
    EXPECT_EQ(fw->activeJob()->detectorCount(), 0);
    ASSERT_TRUE(fw->openJob(path)) << fw->lastError().toStdString();
    CJob* job = fw->activeJob();
    ASSERT_EQ(job->detectorCount(), 2);
    auto* a2 = static_cast<CFakeInfo*>(job->detectorInfoAt(0));
    EXPECT_EQ(a2->name(), special);
    EXPECT_EQ(job->detectorInfoAt(1)->name(), QString::fromUtf8("Grün"));
    EXPECT_EQ(job->findDetectorIndex(special), 0);
    EXPECT_DOUBLE_EQ(a2->detector()->m_dResultMin, 12.5);
    EXPECT_DOUBLE_EQ(a2->detector()->m_dResultMax, 87.0);
    QByteArray regionsAfter;
    a2->imageWidgetOverlay()->CImageWidgetOverlay::getData(regionsAfter, 0);
    EXPECT_EQ(regionsAfter, regionsBefore);
    EXPECT_EQ(job->currentDetectorIndex(), 0);
    EXPECT_FALSE(job->isChanged());
    Q_UNUSED(b);
}

// A job file holds no image: a job saved for another image size is shown on the sample
// image at its own size, and its detectors are made for that size, not the open job's.
TEST_F(JobTest, JobOfAnotherImageSizeOpensOnTheSampleAtItsSize)
{
    const QString path = dir.filePath("small.zjob");
    QImage small(320, 240, QImage::Format_Grayscale8);
    small.fill(200);
    // The job takes its size from the image shown, so this comes before add and saveJob to put 320
    // x 240 into the file.
    fw->setCurrentImage(small);
    add();
    ASSERT_TRUE(fw->saveJob(path));
    QImage large(800, 600, QImage::Format_Grayscale8);
    large.fill(90);
    fw->setCurrentImage(large);
    // The new job takes over 800 x 600 from the large image, so the open job and the file now
    // disagree in size.
    fw->newJob();
    ASSERT_EQ(fw->activeJob()->imageSize(), QSize(800, 600));

    ASSERT_TRUE(fw->openJob(path)) << fw->lastError().toStdString();
    CJob* job = fw->activeJob();
    EXPECT_EQ(job->imageSize(), QSize(320, 240));
    EXPECT_EQ(fw->sensor()->currentImage().size(), QSize(320, 240));
    // QImage comparison needs equal formats as well as equal pixels, hence the conversion of the
    // expected sample to grey.
    EXPECT_EQ(fw->sensor()->currentImage(), fw->sampleImage(QSize(320, 240)).convertToFormat(QImage::Format_Grayscale8));
    auto* info = static_cast<CFakeInfo*>(job->detectorInfoAt(0));
    ASSERT_TRUE(info);
    // Rows are the height and columns the width; a swap of the two would show here as 320 and 240.
    EXPECT_EQ(info->detector()->m_nRows, 240);
    EXPECT_EQ(info->detector()->m_nCols, 320);
    EXPECT_FALSE(job->isChanged());

    // An image of the job's own size stays when the job is opened again; a refused
    // file leaves the open job's size alone.
    fw->setCurrentImage(small);
    ASSERT_TRUE(fw->openJob(path));
    EXPECT_EQ(fw->sensor()->currentImage(), small);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray bad = f.readAll();
    // replace() does nothing when the text is not found. Without this check a change in how the
    // size is written would leave the old size in the data and the test would prove nothing about
    // it.
    ASSERT_TRUE(bad.contains("width=\"320\" height=\"240\""));
    bad.replace("width=\"320\" height=\"240\"", "width=\"1024\" height=\"768\"");
    // The number beyond the limit is what gets the file refused. Together with the changed size it
    // shows that 1024 x 768 is not applied before the whole file is accepted.
    bad.replace("</Detector>", "<Param key=\"Unknown\" value=\"1e20\"/></Detector>");
    EXPECT_FALSE(fw->openJobData(bad, QStringLiteral("bad.zjob")));
    EXPECT_EQ(fw->activeJob()->imageSize(), QSize(320, 240));
    EXPECT_EQ(fw->sensor()->currentImage(), small);
}

// A job saved on a photo of another shape (a square one) opens on the sample at
// the photo's size: the sample is shown whole and keeps its proportions.
TEST_F(JobTest, SampleAtAnotherShapeKeepsItsProportions)
{
    // the aspect of the bright part of the scene (the plate or the label)
    auto brightAspect = [](const QImage& image) {
        const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
        // Starts as a null rectangle. Uniting it with the first bright pixel gives just that
        // pixel, and each further one widens the box.
        QRect box;
        for (int y = 0; y < grey.height(); ++y)
            for (int x = 0; x < grey.width(); ++x)
                if (grey.constScanLine(y)[x] > 150) box |= QRect(x, y, 1, 1);
        // Bright pixels from (10, 5) to (29, 14) make a box of 20 x 10 and an aspect of 2.0. A
        // picture with no bright pixel returns 0, which the caller must rule out before dividing.
        return box.isEmpty() ? 0.0 : double(box.width()) / box.height();
    };
    const double native = brightAspect(fw->sampleImage(QSize(640, 480)));
    ASSERT_GT(native, 0.0);
    for (const QSize size : {QSize(240, 240), QSize(752, 480), QSize(1280, 1024), QSize(320, 240)}) {
        const QImage sample = fw->sampleImage(size);
        EXPECT_EQ(sample.size(), size);
        // Plain stretching would fail here: 4:3 squeezed into 240 x 240 multiplies the aspect by
        // 0.75, far outside the 0.04 left for rounding at the edges.
        EXPECT_NEAR(brightAspect(sample) / native, 1.0, 0.04) << size.width() << "x" << size.height();
    }
}

TEST_F(JobTest, FailedSaveAndBrokenJobFilesLeaveEverythingAsItWas)
{
    add("one");
    const QString path = dir.filePath("job.zjob");
    ASSERT_TRUE(fw->saveJob(path));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray original = f.readAll();
    f.close();
    EXPECT_FALSE(fw->saveJob(dir.filePath("missing/folder/job.zjob")));

    // Three kinds of damage: XML cut off inside a tag, text that is no XML, and an empty file.
    for (const QByteArray& broken : {QByteArray("<ZentoJob><Detector"), QByteArray("not xml"), QByteArray()}) {
        const QString bad = dir.filePath("bad.zjob");
        QFile out(bad);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(broken);
        // Closing flushes the bytes to disk; openJob reads the file by its path.
        out.close();
        EXPECT_FALSE(fw->openJob(bad));
        ASSERT_EQ(fw->activeJob()->detectorCount(), 1);
        EXPECT_EQ(fw->activeJob()->detectorInfoAt(0)->name(), "one");
    }
    QFile again(path);
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    // Neither the failed save nor the refused opens may have touched the file written at the
    // start.
    EXPECT_EQ(again.readAll(), original);
}

// A save or open that fails says which file and why in a sentence of the
// user's language; a failed save keeps the job open with its changes.
TEST_F(JobTest, FailedSaveAndOpenNameTheFileAndTheCause)
{
    add("one");
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.filePath("folder");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString missingFolder = dir.filePath("missing/job.zjob");
    struct Save { QString path, error; };
    for (const Save& c : {Save{missingFolder, "The job could not be saved to \"" + missingFolder + "\". The folder does not exist."},
                          Save{folder, "The job could not be saved to \"" + folder + "\". A folder of that name is there."}}) {
        EXPECT_FALSE(fw->saveJob(c.path));
        EXPECT_EQ(fw->lastError(), c.error);
        // The job was never saved, so it still counts as changed and has no path. The path of a
        // failed save must not become the job's path.
        EXPECT_TRUE(fw->activeJob()->isChanged());
        EXPECT_TRUE(fw->jobFilePath().isEmpty());
    }
    EXPECT_FALSE(fw->exportJobBlocks(missingFolder));
    EXPECT_EQ(fw->lastError(), "The parameter blocks could not be saved to \"" + missingFolder + "\". The folder does not exist.");

    auto file = [this](const char* name, const QByteArray& bytes) {
        QFile out(dir.filePath(name));
        // EXPECT rather than ASSERT, because a fatal assertion returns void and this lambda
        // returns a string.
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        // out is destroyed on return, which closes the file, so its bytes are on disk when the
        // path is used.
        return out.fileName();
    };
    struct Open { QString path; const char* cause; };
    for (const Open& c : {Open{dir.filePath("none.zjob"), "The file does not exist."},
                          Open{folder, "It is a folder."},
                          Open{file("empty.zjob", QByteArray()), "The file is empty."},
                          Open{file("cut.zjob", "<ZentoJob><Detector"), "It is not a job file, or it is damaged."},
                          Open{file("other.zjob", "<other/>"), "It is not a job file, or it is damaged."}}) {
        EXPECT_FALSE(fw->openJob(c.path));
        EXPECT_EQ(fw->lastError(), "The job \"" + c.path + "\" could not be opened. " + c.cause);
        EXPECT_EQ(fw->activeJob()->detectorInfoAt(0)->name(), "one");
    }
    const QString none = dir.filePath("none.zjb");
    EXPECT_FALSE(fw->importJobBlocks(none));
    EXPECT_EQ(fw->lastError(), "The parameter blocks \"" + none + "\" could not be opened. The file does not exist.");

    const QSize shown = fw->sensor()->currentImage().size();
    // The PGM consists of a header only. It is refused for its width, 9000 against 8192, and not
    // as damaged, so the size is judged before missing pixels matter. One side over the limit is
    // enough.
    for (const Open& c : {Open{dir.filePath("none.png"), "The file does not exist."},
                          Open{folder, "It is a folder."},
                          Open{file("text.png", "not an image"), "It is not an image of a known format, or it is damaged."},
                          Open{file("wide.pgm", "P5 9000 10 255\n"), "The image is larger than 8192 x 8192 pixels."}}) {
        EXPECT_FALSE(fw->openImageFile(c.path));
        EXPECT_EQ(fw->lastError(), "The image \"" + c.path + "\" could not be opened. " + c.cause);
        EXPECT_EQ(fw->sensor()->currentImage().size(), shown);
    }
}

// Numbers in a job map reach float-to-int conversions in the plug-ins: one
// that is not finite, beyond +-10^9, or not a number where the instance
// writes one refuses the file, and the open job stays as it was.
TEST_F(JobTest, OutOfRangeMapNumbersRefuseTheJob)
{
    CFakeInfo* a = add("one");
    ASSERT_TRUE(fw->setCurrentDetector(-1)); // else its tabs are written back on save
    a->detector()->m_dResultMin = 12.5;
    const QString path = dir.filePath("job.zjob");
    ASSERT_TRUE(fw->saveJob(path));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray original = f.readAll();
    ASSERT_TRUE(original.contains("key=\"ThresholdMin\" value=\"12.5\""));
    struct Case
    {
        const char* value; // of ThresholdMin
        bool opens;
        const char* extra = nullptr; // another Param of the detector
    };
    // The limit itself is allowed (" 1e9 ", blanks included, and -1000000000), one more is not.
    // Hexadecimal and words are refused where a number belongs, while an empty value passes. The
    // last two rows differ in the extra entry: 1e20 is refused even under an unknown key, but
    // "1e20 times" is text and passes.
    const Case cases[] = {
        {"nan", false},        {"inf", false},        {"-inf", false},     {"1e308", false},
        {"4294967296", false}, {"1000000001", false}, {"twelve", false},  {"0x10", false},
        {"12.75", true},       {" 1e9 ", true},        {"-1000000000", true}, {"", true},
        {"12.5", false, "<Param key=\"Unknown\" value=\"1e20\"/>"},
        {"12.5", true, "<Param key=\"Comment\" value=\"1e20 times\"/>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.value) + (c.extra ? c.extra : ""));
        QByteArray mutant = original;
        mutant.replace("key=\"ThresholdMin\" value=\"12.5\"", QByteArray("key=\"ThresholdMin\" value=\"") + c.value + "\"");
        if (c.extra) mutant.replace("</Detector>", QByteArray(c.extra) + "</Detector>");
        fw->newJob();
        // Every case starts with one detector called "before". The count is then 1 either way, and
        // the name alone tells whether the file was opened or the old job kept.
        add("before");
        EXPECT_EQ(fw->openJobData(mutant, QStringLiteral("mutant.zjob")), c.opens) << fw->lastError().toStdString();
        ASSERT_EQ(fw->activeJob()->detectorCount(), 1);
        EXPECT_EQ(fw->activeJob()->detectorInfoAt(0)->name(), c.opens ? "one" : "before");
        fw->setCurrentDetector(-1);
        // The data comes from memory, so the name passed to openJobData is what the message has to
        // show.
        if (!c.opens) { EXPECT_TRUE(fw->lastError().contains("mutant.zjob")) << fw->lastError().toStdString(); }
    }
}

TEST_F(JobTest, ParameterBlockExportAndImport)
{
    CFakeInfo* a = add("first");
    // Makes "second" the current detector, so the value set on the first one next is not
    // overwritten by its tabs.
    add("second");
    a->detector()->m_dResultMin = 33;
    const QByteArray blocks = fw->jobToBlocks();
    EXPECT_TRUE(blocks.startsWith("ZJB1"));
    const QString path = dir.filePath("job.zjb");
    ASSERT_TRUE(fw->exportJobBlocks(path));
    fw->newJob();
    ASSERT_TRUE(fw->importJobBlocks(path));
    ASSERT_EQ(fw->activeJob()->detectorCount(), 2);
    EXPECT_EQ(fw->activeJob()->detectorInfoAt(0)->name(), "first");
    EXPECT_DOUBLE_EQ(fw->activeJob()->detectorInfoAt(0)->detector()->m_dResultMin, 33.0);
    // Exporting the imported job again gives the same bytes, so the import loses nothing the block
    // format holds.
    EXPECT_EQ(fw->jobToBlocks(), blocks);
    // Cut anywhere: refused, the job stays.
    for (int cut : {3, 6, 7, 20, blocks.size() - 1}) {
        EXPECT_FALSE(fw->blocksToJob(blocks.left(cut))) << cut;
        EXPECT_EQ(fw->activeJob()->detectorCount(), 2);
    }
}

TEST_F(JobTest, CsvHeaderNamesTheArchivedItemsInOrder)
{
    CFakeInfo* a = add("csv");
    // The overall result is excluded from archiving, so the header's columns
    // follow the value line.
    const QStringList lines = a->csvResultString().split('\n');
    // Exactly one line break: a trailing one would make split() return a third, empty entry.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], "Detector,Name,Score value,Execution time");
    EXPECT_TRUE(lines[1].startsWith("Fake,csv,"));
    // Equal comma counts mean that header and values have the same number of columns, provided no
    // value contains a comma.
    EXPECT_EQ(lines[1].count(','), lines[0].count(','));

    CDetectorResultInfoGroup group;
    CDetectorResultInfo overall(0, "Overall", 1);
    overall.enableForArchive(false);
    CDetectorResultInfo value(1, "Area", 4);
    CDetectorResultInfo hidden(2, "Hidden", 4, nullptr, false);
    CDetectorResultInfo features(0xFFFF, "Features", 0);
    features.insertChild(new CDetectorResultInfo(10, "Width", 4));
    features.insertChild(new CDetectorResultInfo(11, "Height", 4, nullptr, false));
    for (CDetectorResultInfo* i : {&overall, &value, &hidden, &features}) group.appendResultInfo(i);
    // Each archived item adds a comma and its name. Overall is not archived and Hidden is
    // invisible, so both drop out. Features gives no column itself, only its visible child Width.
    EXPECT_EQ(group.getCSV_ResultString(), ",Area,Width");
    EXPECT_TRUE(features.isVisible());
    // Switches off the item with id 1, the score value, which leaves the execution time as the
    // only column.
    a->updateResultInfo({{1, false}});
    EXPECT_EQ(a->resultInfoGroup()->getCSV_ResultString(), ",Execution time");
    // The search goes down into children and finds invisible items too: 11 is the hidden child of
    // Features.
    EXPECT_EQ(group.findById(11)->name(), "Height");
}
