// The contour alignment instance: parameter block and map, result records,
// the hand-over of the found pose to the job, teaching and searching on
// synthetic images.
#include "AlignmentScenes.h"
#include "AlignmentTestSupport.h"

#include <AlignmentFormats.h>
#include <Alg_ShapeMatching.h>
#include <CAlignmentFrame.h>
#include <CContourAlignmentInfo.h>
#include <CContourAlignmentOverlay.h>
#include <CDetectorResultInfo.h>
#include <CDetectorResultInfoGroup.h>
#include <CTarrow.h>
#include <Image.h>

#include <QImage>

#include <cmath>
#include <memory>

using namespace aligntest;

namespace {


// Adds a contour alignment through the framework, as the application would, and returns its
// instance without handing over ownership. A function that returns a value cannot use ASSERT, so a
// null is reported here and callers have to check for it before going on.
CContourAlignmentInfo* addContour()
{
    ensureFramework();
    auto* info = static_cast<CContourAlignmentInfo*>(CDalvin::getInstance()->addDetector(kContour));
    EXPECT_NE(info, nullptr);
    if (info)
        info->imageWidgetOverlay()->ensureResultBar();
    return info;
}

// Deep copy of an 8-bit, single-channel matrix. It goes row by row because QImage pads its scan
// lines to 4 bytes: a row of 111 pixels takes 112 bytes, and one block copy would shear the
// picture.
QImage toQImage(const cv::Mat& m)
{
    QImage image(m.cols, m.rows, QImage::Format_Grayscale8);
    for (int r = 0; r < m.rows; ++r)
        std::memcpy(image.scanLine(r), m.ptr(r), size_t(m.cols));
    return image;
}

// Test pattern whose neighbouring pixels differ, so shifted or swapped data shows up. The value
// wraps at 256: pixel 37 gets 259 - 256 = 3. The caller owns the image.
CImage* patternOf(int rows, int cols)
{
    auto* image = new CImage(rows, cols, COLOR_SINGLE);
    for (int i = 0; i < rows * cols; ++i)
        image->m_pPlane[0][i] = static_cast<unsigned char>(i * 7);
    return image;
}

// A consistent passing record: column 250 and row 190 are 30 and 20 away from a teach point at
// column 220, row 170. The tests change single fields to get their special cases.
AlignmentFormat::MatchingRecord passingRecord()
{
    AlignmentFormat::MatchingRecord r;
    r.header = {1, 87.5f, 12, 250.0f, 190.0f, 0.1f};
    r.column = 250.0f;
    r.row = 190.0f;
    r.deltaColumn = 30.0f;
    r.deltaRow = 20.0f;
    r.angle = 0.1f;
    r.deltaAngle = 0.1f;
    r.scale = 1.0f;
    r.instances = 1;
    r.regions[0] = {PluginKit::SHAPE_RECTANGLE, 320, 240, 300, 220, 0};
    r.regions[1] = {PluginKit::SHAPE_RECTANGLE, 220, 170, 55, 50, 0};
    // A circle needs fewer values than a rectangle and takes 13 bytes in the record instead of 21,
    // so the record's length depends on its shapes.
    r.regions[2] = {PluginKit::SHAPE_CIRCLE, 250, 190, 20, 0, 0};
    return r;
}

// Filler bytes before the record reveal a reader or writer that ignores the start position.
QByteArray bytesOf(const AlignmentFormat::MatchingRecord& r, int position = 0)
{
    QByteArray data(position, '\x55');
    AlignmentFormat::writeMatchingRecord(data, position, r);
    return data;
}

TEST(ContourAlignmentInstance, BlockRoundTripsByteForByte)
{
    CContourAlignmentInfo* info = addContour();
    ASSERT_NE(info, nullptr);
    CAlg_ShapeMatching* a = info->algorithm();
    // The constructor takes row, column, angle, but the block stores the column first, as the
    // check at its tail shows.
    a->m_TeachPose = CTransformation(170.5, 220.25, 0.125);
    a->m_FoundPose = CTransformation(180, 230, -0.25);
    a->m_dAngleStart = -0.5;
    a->m_dAngleExtent = 1.0;
    a->m_dAngleStep = 0.02;
    a->m_lContrast = 300; // one byte: 300 mod 256
    a->m_lMinContrast = 20;
    a->m_dMinScoreHalcon = 0.7;
    a->m_dMaxOverlap = 0.3;
    a->m_dResultMin = 40;
    a->m_dResultMax = 95;
    a->m_bInvert = true;
    std::unique_ptr<CImage> pattern(patternOf(30, 40));
    info->imageWidgetOverlay()->setPatternImage(pattern.get());

    QByteArray block("prefix");
    // Writing starts behind the 6 bytes of "prefix". getData returns the position after the block,
    // not its length, hence the 6 taken off for size().
    const int end = info->getData(block, 6);
    ASSERT_EQ(end, block.size());
    EXPECT_EQ(info->size(), end - 6);
    EXPECT_EQ(static_cast<unsigned char>(block[6]), 1);  // active
    EXPECT_EQ(static_cast<unsigned char>(block[7]), 1);  // colour model
    EXPECT_EQ(static_cast<unsigned char>(block[8]), 1);  // channel
    EXPECT_EQ(static_cast<unsigned char>(block[9]), 3);  // three regions
    // Four single bytes and three regions of 21 bytes come before the pattern, which therefore
    // starts at 6 + 4 + 63 = 73.
    const int pattern0 = 10 + 3 * 21;
    // The width is stored before the height, so the 30 x 40 pattern reads as 40, then 30.
    EXPECT_EQ(CTarrow::byte2ToUInt(block, pattern0), 40);
    EXPECT_EQ(CTarrow::byte2ToUInt(block, pattern0 + 2), 30);
    EXPECT_EQ(CTarrow::byte2ToUInt(block, pattern0 + 4), 648);
    // Pixel 41 is row 1, column 1, which holds only if rows are packed 40 bytes apart without
    // padding. Its value is 287 - 256 = 31.
    EXPECT_EQ(static_cast<unsigned char>(block[pattern0 + 6 + 41]), static_cast<unsigned char>(41 * 7));
    // The pixels take 40 * 30 = 1200 bytes, so the parameters start at 73 + 6 + 1200 = 1279 and
    // the block ends 55 bytes later, at 1334.
    const int tail = pattern0 + 6 + 1200;
    EXPECT_EQ(end - tail, 55);
    EXPECT_FLOAT_EQ(CTarrow::byte4Tofloat(block, tail), 220.25f);      // teach column
    EXPECT_FLOAT_EQ(CTarrow::byte4Tofloat(block, tail + 8), 0.125f);   // teach angle
    EXPECT_EQ(static_cast<unsigned char>(block[tail + 36]), 300 % 256);
    EXPECT_FLOAT_EQ(CTarrow::byte4Tofloat(block, tail + 38), 0.7f);
    EXPECT_EQ(static_cast<unsigned char>(block[end - 1]), 1);          // invert

    CContourAlignmentInfo* copy = addContour();
    ASSERT_EQ(copy->setData(block, 6), end);
    QByteArray again("prefix");
    copy->getData(again, 6);
    // Comparing the second writing byte for byte covers the fields that are not checked one by
    // one.
    EXPECT_EQ(again, block);
    // The contrast is cut to one byte on writing, so 300 comes back as 300 - 256 = 44.
    EXPECT_EQ(copy->algorithm()->m_lContrast, 44);
    EXPECT_NEAR(copy->algorithm()->m_TeachPose.m_dSin, std::sin(0.125), 1e-7);
    ASSERT_NE(copy->imageWidgetOverlay()->imagePattern(), nullptr);
    EXPECT_EQ(copy->imageWidgetOverlay()->imagePattern()->m_nRows, 30);
    EXPECT_EQ(copy->imageWidgetOverlay()->imagePattern()->m_nCols, 40);
}

TEST(ContourAlignmentInstance, BlockWithoutPatternAndTruncatedBlocks)
{
    ensureFramework();
    const ImageShown noImage; // else it is taught where it is added
    CContourAlignmentInfo* info = addContour();
    QByteArray block;
    const int end = info->getData(block, 0);
    // Here the block starts at 0, so the pattern header is at 4 + 63 = 67. An empty pattern still
    // writes its 6 header bytes, which gives a total of 67 + 6 + 55 = 128.
    const int pattern0 = 4 + 3 * 21;
    EXPECT_EQ(CTarrow::byte2ToUInt(block, pattern0), 0);
    EXPECT_EQ(CTarrow::byte2ToUInt(block, pattern0 + 2), 0);
    EXPECT_EQ(CTarrow::byte2ToUInt(block, pattern0 + 4), 648);
    EXPECT_EQ(end, pattern0 + 6 + 55);

    // Every cut-short block is refused and leaves the instance as it was.
    CContourAlignmentInfo* target = addContour();
    // A value other than the 0.5 in the block, so that a partly applied block would show.
    target->algorithm()->m_dMinScoreHalcon = 0.9;
    QByteArray before;
    target->getData(before, 0);
    for (int n = 0; n < block.size(); ++n) {
        // A refused block returns its own length, just as a complete one does, so the return value
        // does not tell them apart. Comparing the instance's bytes before and after does.
        EXPECT_EQ(target->setData(block.left(n), 0), n) << n;
        QByteArray now;
        target->getData(now, 0);
        ASSERT_EQ(now, before) << n;
    }
    EXPECT_EQ(target->setData(block, 0), end);
    EXPECT_DOUBLE_EQ(target->algorithm()->m_dMinScoreHalcon, 0.5);
}

TEST(ContourAlignmentInstance, MapKeysAndOldSpellings)
{
    CContourAlignmentInfo* info = addContour();
    info->setName(QStringLiteral("Align A"));
    info->algorithm()->m_TeachPose = CTransformation(10.5, 20.25, 0.5);
    info->algorithm()->m_dMaxOverlap = 0.25;
    info->setAngleRangeInverted(true);
    QMap<QString, QString> map;
    ASSERT_EQ(info->getData(&map), 0);
    EXPECT_EQ(map.size(), 20);
    EXPECT_EQ(map.value("Name"), QStringLiteral("Align A"));
    // Despite "Delta" in its name, this key holds the absolute teach column.
    EXPECT_EQ(map.value("TransformationAlignmentTeach_DeltaCol"), QStringLiteral("20.25"));
    // The default start of -20 degrees is written as text with six significant digits, so the map
    // is coarser than the double behind it.
    EXPECT_EQ(map.value("AngleStart"), QStringLiteral("-0.349066"));
    EXPECT_EQ(map.value("Angle_Range_Invert"), QStringLiteral("1"));

    CContourAlignmentInfo* other = addContour();
    ASSERT_EQ(other->setData(&map), 0);
    EXPECT_EQ(other->name(), QStringLiteral("Align A"));
    EXPECT_DOUBLE_EQ(other->algorithm()->m_TeachPose.m_dCol, 20.25);
    EXPECT_TRUE(other->angleRangeInverted());
    QMap<QString, QString> back;
    other->getData(&back);
    // Reading the rounded text and writing it again must give the same text, so repeated saving
    // does not drift.
    EXPECT_EQ(back, map);

    // Older files: misspelled teach keys and "MaxOVerlap" win over the writer's.
    map.insert("TransformationAlignmentTeach_DetlaCol", "1.5");
    map.insert("TransformationAlignmentTeach_DetlaRow", "2.5");
    map.insert("TransformationAlignmentTeach_DetlaAngle", "0.25");
    map.insert("MaxOVerlap", "0.75");
    // With this key missing, setData must still succeed and leave the channel at 1.
    map.remove("Channel_single");
    ASSERT_EQ(other->setData(&map), 0);
    EXPECT_DOUBLE_EQ(other->algorithm()->m_TeachPose.m_dCol, 1.5);
    EXPECT_DOUBLE_EQ(other->algorithm()->m_TeachPose.m_dRow, 2.5);
    EXPECT_DOUBLE_EQ(other->algorithm()->m_TeachPose.m_dAngle, 0.25);
    EXPECT_DOUBLE_EQ(other->algorithm()->m_dMaxOverlap, 0.75);
    EXPECT_EQ(other->algorithm()->m_nChannel, 1);
}

TEST(ContourAlignmentInstance, ResultRecordDecodedAndHandedToTheJob)
{
    CContourAlignmentInfo* info = addContour();
    CAlg_ShapeMatching* a = info->algorithm();
    // Set by hand to match the deltas in the record, because the job's pose is checked against
    // this teach point.
    a->m_TeachPose = CTransformation(170, 220, 0);
    CJob* job = CDalvin::getInstance()->sensor()->activeJob();
    ASSERT_NE(job, nullptr);
    const AlignmentFormat::MatchingRecord r = passingRecord();
    const QByteArray data = bytesOf(r, 3);
    // On success the return value is the position after the record, here 3 + 109 = 112.
    ASSERT_EQ(info->setResultData(data, 3), data.size());
    EXPECT_TRUE(a->m_bPass);
    // The record holds 4-byte floats, so values are compared in that precision.
    EXPECT_FLOAT_EQ(float(a->m_dResult), 87.5f);
    EXPECT_EQ(a->m_nExecTime, 12);
    EXPECT_FLOAT_EQ(float(a->m_dCol), 250.0f);
    EXPECT_FLOAT_EQ(float(a->m_dDeltaRow), 20.0f);
    EXPECT_FLOAT_EQ(float(a->m_dDeltaAngle), 0.1f);
    EXPECT_EQ(a->m_nNumInstances, 1);
    EXPECT_TRUE(info->imageWidgetOverlay()->getAlignmentFrame()->isShown());

    // The job's pose carries a region about the taught feature: the teach
    // point lands on the match and a point beside it turns about it.
    const CTransformation pose = job->transformation();
    EXPECT_NEAR(pose.m_dAngle, a->m_dDeltaAngle, 1e-9);
    CRoi_Rectangle atTeach(170, 220, 5, 5), beside(170, 260, 5, 5);
    atTeach.Transform(pose);
    beside.Transform(pose);
    EXPECT_NEAR(atTeach.m_dCenterRow, 190, 1e-4);
    EXPECT_NEAR(atTeach.m_dCenterCol, 250, 1e-4);
    const double d = a->m_dDeltaAngle;
    // Rows grow downwards, so a positive angle lifts a point on the right. With d = 0.1, the point
    // 40 columns beside the feature lands at row 190 - 4.0 = 186.0 and column 250 + 39.8 = 289.8.
    EXPECT_NEAR(beside.m_dCenterRow, 190 - 40 * std::sin(d), 1e-4);
    EXPECT_NEAR(beside.m_dCenterCol, 250 + 40 * std::cos(d), 1e-4);
    EXPECT_NEAR(beside.m_dAngle, d, 1e-9);
}

TEST(ContourAlignmentInstance, RecordsThatLeaveTheJobAlone)
{
    CContourAlignmentInfo* info = addContour();
    CJob* job = CDalvin::getInstance()->sensor()->activeJob();
    const CTransformation identity;
    // A failing record hides the frame although it has an instance. In sensor mode 3 a passing
    // match shows the frame, yet the job keeps its pose. A pass byte without an instance does
    // neither.
    struct Case { const char* what; unsigned char pass; qint32 instances; int mode; bool frameShown; } cases[] = {
        {"failing record", 0, 1, 0, false}, {"sensor mode 3", 1, 1, 3, true}, {"no instance", 1, 0, 3, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts each case from the identity pose, so a column or angle other than 0 afterwards
        // can only come from this record.
        job->setTransformation(identity);
        CDalvin::getInstance()->sensor()->setSensorMode(static_cast<unsigned char>(c.mode));
        AlignmentFormat::MatchingRecord r = passingRecord();
        r.header.passByte = c.pass;
        r.instances = c.instances;
        const QByteArray data = bytesOf(r);
        ASSERT_EQ(info->setResultData(data, 0), data.size());
        EXPECT_EQ(job->transformation().m_dCol, 0.0);
        EXPECT_EQ(job->transformation().m_dAngle, 0.0);
        EXPECT_EQ(info->imageWidgetOverlay()->getAlignmentFrame()->isShown(), c.frameShown);
    }
}

TEST(ContourAlignmentInstance, TruncatedRecordsRefused)
{
    CContourAlignmentInfo* info = addContour();
    const QByteArray data = bytesOf(passingRecord());
    // 54 bytes of fixed fields, two rectangles of 21 and a circle of 13 make 109.
    ASSERT_EQ(data.size(), 54 + 21 + 21 + 13);
    // A marker unlike the record's 87.5. A refused record returns its length like a good one, so
    // the unchanged marker is what proves that nothing was taken over.
    info->algorithm()->m_dResult = 12.0;
    for (int n = 0; n < data.size(); ++n) {
        EXPECT_EQ(info->setResultData(data.left(n), 0), n) << n;
        EXPECT_EQ(info->algorithm()->m_dResult, 12.0) << n;
    }
    QByteArray badShape = data;
    // Byte 54 is the shape of the first region. An unknown shape must have the whole record
    // refused even though its length is right.
    badShape[54] = char(0x70);
    EXPECT_EQ(info->setResultData(badShape, 0), badShape.size());
    EXPECT_EQ(info->algorithm()->m_dResult, 12.0);
}

TEST(ContourAlignmentInstance, CsvTextAndResultItems)
{
    CContourAlignmentInfo* info = addContour();
    // "%1" is a place marker for QString::arg. If the name were put in before the other values, a
    // later arg call would overwrite part of it.
    info->setName(QStringLiteral("A%1"));
    ASSERT_GT(info->setResultData(bytesOf(passingRecord()), 0), 0);
    const QString csv = info->csvResultString();
    const QStringList lines = csv.split(QLatin1Char('\n'));
    // One line of headings and one of values.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[1], QStringLiteral("Contour Alignment,A%1,87.5,12,250,190,30,20,0.100000,0.100000,1"));
    const auto& items = info->resultInfoGroup()->getResultInfoGroup();
    ASSERT_EQ(items.size(), 10);
    EXPECT_EQ(items[0]->kind(), 1);
    EXPECT_FALSE(items[0]->isArchived());
    EXPECT_EQ(items[9]->ID(), 9);
    EXPECT_EQ(items[9]->kind(), 4);
}

// Teach on one image, find the object moved and turned on the next: the found
// pose goes through the result record to the job. The alignment frame marks a
// found pose only: none while nothing was found (it would sit at the origin).
TEST(ContourAlignmentInstance, TeachesAndFindsOnCurrentImage)
{
    using namespace alignment_test;
    ensureFramework();
    CDalvin* fw = CDalvin::getInstance();
    // The image is set before the alignment is added, because adding teaches on the image shown at
    // that moment.
    fw->setCurrentImage(toQImage(scene(kObjRow, kObjCol, 0.0, 480, 640)));
    CContourAlignmentInfo* info = addContour();
    CImageWidgetOverlay* o = info->imageWidgetOverlay();
    CAlignmentFrame* frame = o->getAlignmentFrame();
    ASSERT_NE(frame, nullptr);
    o->activate(); // its page is shown
    EXPECT_FALSE(frame->isShown()) << "a frame before any search";
    placeRegion(o, 0, 239.5, 319.5, 230, 310);
    placeRegion(o, 1, kObjRow, kObjCol, 50, 55);
    // The regions have to be in place before these two calls: the first reports the moved teach
    // region, the second teaches from it.
    info->onROIDataChanged(1);
    info->onPatternChanged(o);
    ASSERT_TRUE(info->algorithm()->m_bTaught);
    ASSERT_NE(o->imagePattern(), nullptr);
    EXPECT_EQ(o->imagePattern()->m_nCols, 111);
    EXPECT_FALSE(info->patternPreview().isNull());

    fw->setCurrentImage(toQImage(scene(200, 260, 0.2, 480, 640)));
    // The instance returns 1 for a completed search, unlike the algorithm's own Execute, which
    // returns 0.
    EXPECT_EQ(info->execute(), 1);
    CAlg_ShapeMatching* a = info->algorithm();
    ASSERT_EQ(a->m_nNumInstances, 1);
    EXPECT_TRUE(a->m_bPass);
    EXPECT_NEAR(a->m_dRow, 200, 0.6);
    EXPECT_NEAR(a->m_dCol, 260, 0.6);
    EXPECT_NEAR(a->m_dDeltaAngle, 0.2, 0.02);
    CRoi_Rectangle region(kObjRow + 10, kObjCol - 30, 5, 5);
    region.Transform(fw->sensor()->activeJob()->transformation());
    // The region was taught 10 rows below and 30 columns left of the object. Turned by 0.2 it
    // belongs at row 200 + 9.8 + 6.0 = 215.8 and column 260 + 2.0 - 29.4 = 232.6.
    EXPECT_NEAR(region.m_dCenterRow, 200 + 10 * std::cos(0.2) + 30 * std::sin(0.2), 0.8);
    EXPECT_NEAR(region.m_dCenterCol, 260 + 10 * std::sin(0.2) - 30 * std::cos(0.2), 0.8);
    // Leaving and showing the page again must bring the frame back from the stored result, not
    // just keep it from the search.
    o->deactivate();
    o->activate();
    EXPECT_TRUE(frame->isShown());
    // The frame works in x and y, so its x is the column and its y the row.
    EXPECT_NEAR(frame->origin().x(), 260, 0.6);
    EXPECT_NEAR(frame->origin().y(), 200, 0.6);

    // Nothing to find: no instance, and no pose: a last pose belongs to
    // another part; the other detectors look where they were taught.
    fw->setCurrentImage(toQImage(cv::Mat(480, 640, CV_8U, cv::Scalar(60))));
    info->execute();
    EXPECT_EQ(a->m_nNumInstances, 0);
    EXPECT_FALSE(a->m_bPass);
    // The job goes back to the identity pose, although the algorithm keeps its last passing pose
    // in m_FoundPose after a failing search.
    EXPECT_EQ(fw->sensor()->activeJob()->transformation().m_dCol, 0.0);
    EXPECT_EQ(fw->sensor()->activeJob()->transformation().m_dAngle, 0.0);
    o->deactivate();
    o->activate();
    EXPECT_FALSE(frame->isShown()) << "a frame where nothing was found";
}

} // namespace
