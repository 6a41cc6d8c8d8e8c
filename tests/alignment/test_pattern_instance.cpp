// The pattern-matching alignment instance and its tabs.
#include "AlignmentScenes.h"
#include "AlignmentTestSupport.h"

#include <AlignmentFormats.h>
#include <Alg_Correlation3.h>
#include <CAlignmentFrame.h>
#include <CDetectorResultInfoGroup.h>
#include <CPatternMatchingAlignment.h>
#include <CPatternMatchingAlignmentInfo.h>
#include <CPatternMatchingAlignmentResultUI.h>
#include <CPatternMatchingAlignmentWidget.h>
#include <CSingleThreshold.h>
#include <CTarrow.h>
#include <Image.h>

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

#include <memory>

using namespace aligntest;

namespace {

// ensureFramework runs on every call, so a second call ends the info the first one returned. The
// pointer is borrowed: take what is needed from it before adding another.
CPatternMatchingAlignmentInfo* addPattern()
{
    ensureFramework();
    auto* info = static_cast<CPatternMatchingAlignmentInfo*>(CDalvin::getInstance()->addDetector(kPattern));
    EXPECT_NE(info, nullptr);
    // EXPECT_NE records a null but goes on, and ASSERT_NE cannot stand in a function that returns
    // a value, hence the second test.
    if (info)
        info->imageWidgetOverlay()->ensureResultBar();
    return info;
}

// Takes an 8-bit single-channel matrix. Rows are copied one by one because QImage rounds each scan
// line up to a multiple of four bytes: a 638 pixel wide image takes 640 bytes a row. The result
// owns its pixels.
QImage toQImage(const cv::Mat& m)
{
    QImage image(m.cols, m.rows, QImage::Format_Grayscale8);
    for (int r = 0; r < m.rows; ++r)
        std::memcpy(image.scanLine(r), m.ptr(r), size_t(m.cols));
    return image;
}

// The numbers agree with each other: the circle at column 220, row 170 plus the shift 12, -6 gives
// the found place 232, 164, where the third region stands too. Change one and the others, and the
// CSV line expected below, have to follow.
AlignmentFormat::MatchingRecord passingRecord()
{
    AlignmentFormat::MatchingRecord r;
    r.header = {1, 91.0f, 7, 12.0f, -6.0f, 0.0f};
    r.column = 232.0f;
    r.row = 164.0f;
    r.deltaColumn = 12.0f;
    r.deltaRow = -6.0f;
    r.instances = 1;
    r.regions[0] = {PluginKit::SHAPE_RECTANGLE, 320, 240, 300, 220, 0};
    r.regions[1] = {PluginKit::SHAPE_CIRCLE, 220, 170, 20, 0, 0};
    r.regions[2] = {PluginKit::SHAPE_RECTANGLE, 232, 164, 40, 30, 0};
    return r;
}

TEST(PatternAlignmentInstance, DefaultsBlockAndMap)
{
    ensureFramework();
    const ImageShown noImage; // else it is taught where it is added
    CPatternMatchingAlignmentInfo* info = addPattern();
    ASSERT_NE(info, nullptr);
    CAlg_Correlation3* a = info->algorithm();
    EXPECT_EQ(a->m_nNumLevel, 3); // 640 x 480
    EXPECT_DOUBLE_EQ(a->m_dAngleStep, 0.017453292519943295);
    a->m_nNumLevel = 4;
    a->m_TeachPose = CTransformation(170, 220, 0.0);
    a->m_dResultMin = 60;
    QByteArray block;
    const int end = info->getData(block, 0);
    // Three regions of 21 bytes and 7 further bytes make 70, so the block ends at 126, the level
    // count sits in bytes 109 to 112 and the reserved byte overwritten below is number 113.
    const int n = 1 + 3 * 21 + 6;
    EXPECT_EQ(end, 56 + n);
    EXPECT_EQ(int(CTarrow::byte4ToInt(block, 39 + n)), 4);
    QMap<QString, QString> map;
    // Filled now because the next addPattern ends info; only block and map reach the copy.
    info->getData(&map);
    // The reserved bytes are skipped whatever they hold.
    block[43 + n] = char(0x7F);
    CPatternMatchingAlignmentInfo* copy = addPattern(); // a new job: info is gone
    ASSERT_EQ(copy->setData(block, 0), end);
    EXPECT_EQ(copy->algorithm()->m_nNumLevel, 4);
    EXPECT_EQ(copy->algorithm()->m_dResultMin, 60.0);
    // Each shorter prefix, from 0 to 125 bytes and so also one cut within a number, has to return
    // its own length: reading stops where the bytes end.
    for (int len = 0; len < end; ++len)
        EXPECT_EQ(copy->setData(block.left(len), 0), len);

    EXPECT_EQ(map.value("StepImage"), QStringLiteral("4"));
    EXPECT_TRUE(map.contains("LastAlignmentTrafoX"));
    // The key exists already, so this replaces its value; 77 is used nowhere else in the test. The
    // map overload returns 0, not an end offset like the block one.
    map.insert("LastAlignmentTrafoX", "77");
    ASSERT_EQ(copy->setData(&map), 0);
    EXPECT_EQ(copy->algorithm()->m_FoundPose.m_dCol, 77.0);
}

TEST(PatternAlignmentInstance, RecordHandsFrameShiftToJob)
{
    CPatternMatchingAlignmentInfo* info = addPattern();
    info->setName(QStringLiteral("P"));
    CJob* job = CDalvin::getInstance()->sensor()->activeJob();
    QByteArray data;
    const int end = AlignmentFormat::writeMatchingRecord(data, 0, passingRecord(), false);
    ASSERT_EQ(end, 50 + 21 + 13 + 21);
    ASSERT_EQ(info->setResultData(data, 0), end);
    EXPECT_EQ(info->algorithm()->m_dCol, 232.0);
    EXPECT_EQ(info->algorithm()->m_nNumInstances, 1);
    EXPECT_EQ(job->transformation().m_dCol, 12.0);
    EXPECT_EQ(job->transformation().m_dRow, -6.0);
    const QString line = info->csvResultString().section(QLatin1Char('\n'), 1);
    EXPECT_EQ(line, QStringLiteral("Pattern Matching Alignment,P,91,7,232,164,12,-6,0.000000,0.000000"));
    EXPECT_EQ(info->resultInfoGroup()->getResultInfoGroup().size(), 9);

    // Sensor mode 3: the frame moves, the job stays.
    job->setTransformation(CTransformation());
    // The pose was reset just before, so the 12 of the first read cannot linger: a column of 0
    // shows that the second read left the job alone.
    CDalvin::getInstance()->sensor()->setSensorMode(3);
    ASSERT_EQ(info->setResultData(data, 0), end);
    EXPECT_EQ(job->transformation().m_dCol, 0.0);
}

TEST(PatternAlignmentInstance, TeachesAndFindsShiftedPattern)
{
    using namespace matching_test;
    ensureFramework();
    CDalvin* fw = CDalvin::getInstance();
    const cv::Mat base = texture(480, 640, 3.0);
    fw->setCurrentImage(toQImage(base));
    CPatternMatchingAlignmentInfo* info = addPattern();
    CImageWidgetOverlay* o = info->imageWidgetOverlay();
    // Row before column here, unlike the record above: 239.5 and 319.5 are (480 - 1) / 2 and (640
    // - 1) / 2, the middle of the pixel grid.
    placeRegion(o, 0, 239.5, 319.5, 230, 310);
    placeRegion(o, 1, 170, 220, 30, 40);
    info->onROIDataChanged(1);
    info->onPatternChanged(o);
    ASSERT_TRUE(info->algorithm()->m_bTaught);
    ASSERT_TRUE(info->teachSucceeded());

    // Swapped in only after teaching, as the reference has to come from base. The pattern taught
    // at row 170, column 220 is now expected near 184, 199.
    fw->setCurrentImage(toQImage(shifted(base, 14, -21)));
    info->execute();
    CAlg_Correlation3* a = info->algorithm();
    ASSERT_EQ(a->m_nNumInstances, 1);
    EXPECT_TRUE(a->m_bPass);
    EXPECT_NEAR(a->m_dDeltaRow, 14, 0.3);
    EXPECT_NEAR(a->m_dDeltaCol, -21, 0.3);
    const CTransformation pose = fw->sensor()->activeJob()->transformation();
    EXPECT_NEAR(pose.m_dRow, 14, 0.3);
    EXPECT_NEAR(pose.m_dCol, -21, 0.3);
    CPatternMatchingAlignmentResultUI view;
    view.updateResultData(info);
    // isHidden tells the note's own state; isVisible would be false either way, because view is
    // never shown.
    EXPECT_TRUE(view.note()->isHidden());

    // The search region dragged away from the teach region: whatever matched
    // there would be something else. Not searched, no pass, no pose, and the
    // result view says why.
    placeRegion(o, 0, 400, 500, 60, 100);
    info->onROIDataChanged(1);
    info->execute();
    EXPECT_TRUE(info->teachOutsideSearch());
    EXPECT_FALSE(a->m_bPass);
    // The run before left about -21 here, so 0 means that the refused search also took the old
    // shift back.
    EXPECT_EQ(fw->sensor()->activeJob()->transformation().m_dCol, 0.0);
    view.updateResultData(info);
    EXPECT_FALSE(view.note()->isHidden());
    const QString outsideSearch = view.note()->text();

    // The teach region dragged over the image's top left corner (the search
    // region grows to hold it): its pattern would hold black the image does
    // not have. Not searched, and the view names the image.
    placeRegion(o, 1, 10, 20, 30, 40);
    info->onPatternChanged(o);
    info->execute();
    EXPECT_TRUE(info->teachOutsideImage());
    EXPECT_FALSE(info->teachOutsideSearch());
    EXPECT_FALSE(a->m_bPass);
    EXPECT_EQ(fw->sensor()->activeJob()->transformation().m_dCol, 0.0);
    view.updateResultData(info);
    EXPECT_FALSE(view.note()->isHidden());
    EXPECT_NE(view.note()->text(), outsideSearch);
    EXPECT_TRUE(view.note()->text().contains(QStringLiteral("image")));
}

TEST(PatternAlignmentUi, ToolEntryTabAndResultView)
{
    CPatternMatchingAlignmentInfo* info = addPattern();
    auto* entry = static_cast<CPatternMatchingAlignment*>(CDalvin::getInstance()->getNavigatable(kPattern));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->widget(), entry->widget());
    EXPECT_EQ(entry->detectorName(), QStringLiteral("Pattern matching"));
    auto* host = static_cast<CPatternMatchingAlignmentWidget*>(entry->widget());
    EXPECT_EQ(host->tabWidget()->count(), 1);
    host->updateData(info, false);
    EXPECT_EQ(host->paramTab()->numLevel()->value(), 3);
    EXPECT_EQ(host->paramTab()->numLevel()->minimum(), 2); // 640 x 480
    // updateData filled the tab from the info, uploadData goes the other way. 5 differs from the
    // default 3, so a missing upload shows.
    host->paramTab()->numLevel()->setValue(5);
    host->uploadData();
    EXPECT_EQ(info->algorithm()->m_nNumLevel, 5);

    CPatternMatchingAlignmentResultUI view;
    info->algorithm()->m_nNumInstances = 1;
    info->algorithm()->m_dDeltaCol = 3.25;
    view.updateResultData(info);
    // 3.25 is exact in binary and lies midway, so this fixes rounding up; round half to even would
    // give 3.2.
    EXPECT_EQ(view.field(2)->text(), QStringLiteral("3.3 px"));
    EXPECT_TRUE(view.field(0)->isReadOnly());
    QString text;
    const QList<int> ids = view.getResultParamStrings(text);
    EXPECT_EQ(ids.mid(ids.size() - 6), QList<int>({3, 4, 5, 6, 7, 8}));
}

} // namespace
