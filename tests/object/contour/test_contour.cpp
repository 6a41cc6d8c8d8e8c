// Contour and pattern-matching instances: parameter blocks and maps, result
// records, CSV text, and teaching and finding a pattern on a synthetic image.
#include "QJTestSupport.h"

#include <CContourDetectorInfo.h>
#include <CDetectorResultInfo.h>
#include <CDetectorResultInfoGroup.h>
#include <CMatchingImageWidgetOverlay.h>
#include <CPatternMatchingDetectorInfo.h>
#include <CResultBar.h>
#include <CRoiUI.h>
#include <CTarrow.h>
#include <Dtc_Correlation3.h>
#include <Dtc_ShapeMatching.h>
#include <Image.h>
#include "ByteForms.h"
#include <Roi.h>

#include <memory>

using namespace qjtest;

namespace {

// Drives the contour and the pattern-matching detector through their common base type, so most
// checks run unchanged for both. makeInstance builds an instance with overlay and result bar,
// placeRegion sets its regions, and blockOf turns its state into bytes. Those bytes go into a
// second instance and are encoded again, which shows lost fields without reading each one. The
// byte helpers further down build result records by hand, so decoding is checked independently of
// a running detector. The teaching test goes the whole way from regions over teaching to a found
// shift, using sceneAt for its images.
const QString kContour = QStringLiteral("Navigatable.Detector.Contour");
const QString kPattern = QStringLiteral("Navigatable.Detector.PatternMatching");

std::unique_ptr<CMatchingDetectorInfo> makeInstance(const QString& id)
{
    // The framework has to exist before CDalvin is asked for its instance. The static flag keeps
    // the registration to one per process, however many tests call this helper.
    ensureFramework();
    static bool registered = false;
    if (!registered) {
        CDalvin::getInstance()->registerDetectorHandler(handler(), {kContour, kPattern});
        registered = true;
    }
    return plugintest::instanceWithResultBar<CMatchingDetectorInfo>(handler(), id);
}

// Overlay place (0 search, 1 teach) at (row, col) with half sizes, in image pixels.
void placeRegion(CDetectorInfo* info, int place, double row, double col, double halfHeight, double halfWidth)
{
    CRoiUI* roi = info->imageWidgetOverlay()->roiAt(place);
    // A failed ASSERT leaves only this helper, not the calling test, which would go on with the
    // region unplaced.
    ASSERT_NE(roi, nullptr);
    CRoi_Rectangle r(row, col, halfHeight, halfWidth);
    // The new rectangle knows nothing of the place it is meant for, so it takes over the purpose
    // of the overlay region before being copied into it.
    r.m_nPurpose = roi->getPurpose();
    roi->setFromRoi(&r);
    roi->setROICordinates();
}

// Takes the prefix by value, lets getData write into that copy at the given position, and returns
// prefix and block together. The position is meant to equal the prefix length, as with 3 and
// "XYZ".
QByteArray blockOf(CDetectorInfo* info, int position = 0, QByteArray prefix = QByteArray())
{
    info->getData(prefix, position);
    return prefix;
}

// 640 x 480, grey 40, an asymmetric bright figure whose top-left corner is at (row, col).
std::unique_ptr<CImage> sceneAt(int row, int col)
{
    // CImage takes rows before columns, so this is 480 rows of 640 pixels. The index r * 640 + c
    // below relies on that row length.
    std::unique_ptr<CImage> image(new CImage(480, 640, COLOR_SINGLE));
    image->Fill(40);
    // Drops pixels outside the image, so a figure placed near or over an edge is clipped instead
    // of writing outside the plane.
    auto set = [&](int r, int c, unsigned char v) {
        if (r >= 0 && r < 480 && c >= 0 && c < 640) image->m_pPlane[0][r * 640 + c] = v;
    };
    for (int r = 0; r < 50; ++r)
        for (int c = 0; c < 50; ++c) {
            // The three shapes do not overlap inside the 50 x 50 square, so the order of the grey
            // choice below does not matter. The disc centre (14, 32) gets 160, the corner (0, 0)
            // gets 220 and (20, 40) gets 120.
            const bool bar = c < 12 || r >= 38;                                          // an L
            const bool dot = (r - 14) * (r - 14) + (c - 32) * (c - 32) <= 64;            // a disc
            const bool notch = r >= 20 && r < 28 && c >= 40;                              // a notch
            if (bar || dot || notch) set(row + r, col + c, bar ? 220 : dot ? 160 : 120);
        }
    return image;
}

// Test parameter: one detector kind with the constant part of its block length, from which
// BlockRoundTripAndLength works out the full size.
struct Kind
{
    const char* id;
    int fixedBytes; // block bytes besides region data and name
};

// GoogleTest finds this overload by argument lookup and prints the id in failure messages instead
// of the raw bytes of the struct.
void PrintTo(const Kind& kind, std::ostream* os) { *os << kind.id; }

// Keeps no state of its own; each test builds its instances from the id in the parameter.
class MatchingInstance : public ::testing::TestWithParam<Kind>
{
};

// The contour sum comes to 78 bytes. The test name suffix is the part after the last dot, such as
// "PatternMatching", because GoogleTest does not allow dots in parameter names.
INSTANTIATE_TEST_SUITE_P(ContourAndPattern, MatchingInstance,
                         ::testing::Values(Kind{"Navigatable.Detector.Contour", 13 + 24 + 1 + 24 + 2 + 8 + 1 + 4 + 1},
                                           Kind{"Navigatable.Detector.PatternMatching", 58}),
                         [](const auto& info) { return QString(info.param.id).section('.', -1).toStdString(); });

TEST_P(MatchingInstance, DefaultsAndMapTexts)
{
    auto info = makeInstance(GetParam().id);
    ASSERT_TRUE(info);
    info->setName(QStringLiteral("M1"));
    EXPECT_EQ(info->activeFlag(), 1);
    EXPECT_TRUE(info->referenceId().startsWith(QLatin1Char('D')));
    QMap<QString, QString> map;
    EXPECT_EQ(info->getData(&map), 0);
    const bool contour = info->detectorType() == QLatin1String("Contour");
    // The maps are compared as a whole, so an extra key fails as surely as a missing one.
    // Channel_single is copied from the result itself, which leaves its value open; the check for
    // a non-empty text covers it separately.
    QMap<QString, QString> expected{{"Name", "M1"}, {"ThresholdMin", "50"}, {"ThresholdMax", "100"},
                                    {"Threshold_Invert", "0"}, {"PositionControl", "Off"}, {"Channel_single", map.value("Channel_single")},
                                    {"Trafo_Alignment_Detector_Teach_deltaCol", "0"}, {"Trafo_Alignment_Detector_Teach_deltaRow", "0"},
                                    {"Trafo_Alignment_Detector_Teach_deltaAngle", "0"}, {"Trafo_Detector_Teach_deltaCol", "0"},
                                    {"Trafo_Detector_Teach_deltaRow", "0"}, {"Trafo_Detector_Teach_deltaAngle", "0"}};
    // Angles are in radians: the contour search starts at -20 degrees and spans 40, the pattern
    // search starts at -45 degrees and spans 90 in steps of 1 degree.
    const QMap<QString, QString> own = contour ? QMap<QString, QString>{{"MinScore", "0.5"}, {"AngleStart", "-0.349066"}, {"AngleExtent", "0.698132"}, {"AngleStep", "0"},
                         {"MaxOverlap", "0.5"}, {"Greediness", "0.9"}, {"ScaleMin", "1"}, {"ScaleMax", "1"},
                         {"ScaleStep", "0"}, {"NumLevels", "0"}, {"Contrast", "0"}, {"ContrastMin", "0"},
                         {"SubPixelContour", "Interpolation"}}
        : QMap<QString, QString>{{"AngleStart", "-0.785398"}, {"AngleExtent", "1.5708"}, {"AngleStep", "0.0174533"}, {"StepImage", "3"}};
    for (auto it = own.begin(); it != own.end(); ++it) expected.insert(it.key(), it.value());
    EXPECT_FALSE(map.value("Channel_single").isEmpty());
    EXPECT_EQ(map, expected);

    // Reader rules: "name" (not "Name") names it, absent values read as 0,
    // a missing sub-pixel key as interpolation; an unknown position-control text refuses the map.
    QMap<QString, QString> in{{"name", "Read"}, {"PositionControl", "Ellipse"}, {"ThresholdMin", "12.5"}};
    info->setData(&in);
    EXPECT_EQ(info->name(), "Read");
    EXPECT_EQ(info->positionControlMode(), 2);
    // With position control on there is a fourth region; an overlay without it has three, as the
    // last test shows.
    EXPECT_EQ(info->imageWidgetOverlay()->getROIs().size(), 4);
    EXPECT_DOUBLE_EQ(info->detector()->m_dResultMin, 12.5);
    // The default of 100 is overwritten: a key missing from the map resets the value to 0 rather
    // than keeping it.
    EXPECT_EQ(info->detector()->m_dResultMax, 0.0);
    if (contour) { EXPECT_EQ(static_cast<CDtc_ShapeMatching*>(info->detector())->m_SubPixel, 1); }
    QMap<QString, QString> unknown{{"PositionControl", "Sideways"}};
    // The refusal must come before anything is stored. Mode, name and region count therefore still
    // show the previous map, although this one carries no name at all.
    EXPECT_EQ(info->setData(&unknown), -1);
    EXPECT_EQ(info->positionControlMode(), 2);
    EXPECT_EQ(info->name(), "Read");
    EXPECT_EQ(info->imageWidgetOverlay()->getROIs().size(), 4);
}

TEST_P(MatchingInstance, BlockRoundTripAndLength)
{
    auto a = makeInstance(GetParam().id);
    placeRegion(a.get(), 0, 200, 300, 60, 80);
    placeRegion(a.get(), 1, 190, 310, 20, 25);
    CImage pattern(10, 20, COLOR_SINGLE);
    // A ramp from 0 to 199 gives each pixel its own value, so swapped or shifted pixels change the
    // bytes compared later.
    for (int i = 0; i < 200; ++i) pattern.m_pPlane[0][i] = static_cast<unsigned char>(i);
    a->imageWidgetOverlay()->setPatternImage(&pattern);
    CDetector* d = a->detector();
    d->m_dResultMin = 50.7;
    d->m_dResultMax = 99.9;
    d->m_bInvert = true;
    d->m_nChannelSingle = 7;
    d->m_TeachPose = CTransformation(10.25, -4.5, 0.75);
    d->m_ReferencePose = CTransformation(190, 310, 0.125);
    a->setPositionControlMode(1);
    a->imageWidgetOverlay()->setPositionControl(0);
    a->setName(QStringLiteral("ab"));
    // The settings of each detector type are moved away from their defaults. A field the reader
    // forgot would then come back with its default and spoil the byte comparison.
    if (auto* s = dynamic_cast<CDtc_ShapeMatching*>(d)) {
        s->m_lNumLevelsCreate = -1;
        s->m_dAngleStep = 0.05;
        s->m_dScaleMax = 1.2;
        s->m_lContrast = 150;
        s->m_lMinContrast = 12;
        s->m_dMinScoreMv = 0.37;
        s->m_SubPixel = 0;
        s->m_dGreediness = 0.75;
    } else {
        auto* c = static_cast<CDtc_Correlation3*>(d);
        c->m_nNumLevel = 5;
        c->m_dAngleStep = 0.05;
    }
    // The block starts behind three foreign bytes, which shows that writer and reader honour the
    // position instead of assuming 0.
    const QByteArray data = blockOf(a.get(), 3, "XYZ");
    QByteArray regions;
    const int l = a->imageWidgetOverlay()->getData(regions, 0);
    // Four regions of 21 bytes, 6 bytes plus 200 pixels for the pattern and one more byte give
    // 291. The contour block is then 78 + 291 + 2 = 371 bytes, the 2 being the name "ab".
    EXPECT_EQ(l, 1 + 4 * 21 + 6 + 200); // four regions, the pattern section
    EXPECT_EQ(data.size(), 3 + GetParam().fixedBytes + l + 2);
    EXPECT_EQ(a->size(), data.size() - 3);

    auto b = makeInstance(GetParam().id);
    // The return value is the position after the block, counted from the start of the array and so
    // including the prefix.
    EXPECT_EQ(b->setData(data, 3), data.size());
    EXPECT_EQ(b->size(), data.size() - 3);
    // Encoding the second instance again compares the stored fields in one go; hex text keeps a
    // failure readable.
    EXPECT_EQ(blockOf(b.get(), 3, "XYZ").toHex(), data.toHex());
    CDetector* e = b->detector();
    // Compared as float, so the loss of double precision on the way through the block is accepted.
    EXPECT_FLOAT_EQ(float(e->m_dResultMin), 50.7f);
    EXPECT_TRUE(e->m_bInvert);
    EXPECT_EQ(e->m_nChannelSingle, 7);
    EXPECT_FLOAT_EQ(float(e->m_ReferencePose.m_dAngle), 0.125f);
    EXPECT_EQ(b->positionControlMode(), 1);
    EXPECT_EQ(b->imageWidgetOverlay()->getROIs().size(), 4);
    EXPECT_EQ(b->name(), "ab");
    ASSERT_NE(b->imageWidgetOverlay()->imagePattern(), nullptr);
    EXPECT_EQ(b->imageWidgetOverlay()->imagePattern()->m_nCols, 20);
    // QSize is width by height, while the CImage above was built as 10 rows by 20 columns.
    EXPECT_EQ(b->imageWidgetOverlay()->pattern().size(), QSize(20, 10));
    // The result bar shows whole numbers cut off, not rounded: 50.7 becomes 50 and 99.9 becomes
    // 99.
    EXPECT_EQ(b->imageWidgetOverlay()->resultBar(0)->thresholdRange(), qMakePair(50, 99));

    // Long names are cut to 255 Latin-1 bytes; the block still reads back.
    a->setName(QString(300, QLatin1Char('n')));
    const QByteArray longBlock = blockOf(a.get());
    // This also gives b a name that differs from the "ab" in data, so the cuts below would show at
    // once if one of them were taken over.
    EXPECT_EQ(b->setData(longBlock, 0), longBlock.size());
    EXPECT_EQ(b->name(), QString(255, QLatin1Char('n')));

    // Every cut of the block is refused and changes nothing.
    for (int cut : {1, 12, 20, 14 + l - 1, data.size() - 3 - 3, data.size() - 3 - 1}) {
        SCOPED_TRACE(cut);
        // A refused block also returns the array size, the same as an accepted one that ends
        // there. Only the unchanged name tells the two apart.
        EXPECT_EQ(b->setData(data.left(3 + cut), 3), 3 + cut);
        EXPECT_EQ(b->name(), QString(255, QLatin1Char('n')));
    }
    QByteArray badMode = data;
    // Byte 12 of the block holds the position control mode, and 7 is not an accepted value.
    badMode[3 + 12] = 7;
    EXPECT_EQ(b->setData(badMode, 3), badMode.size());
    EXPECT_EQ(b->positionControlMode(), 1);
}

QByteArray floatBytes(float v)
{
    QByteArray b;
    CTarrow::floatTo4Byte(v, b, 0);
    return b;
}
QByteArray intBytes(int v)
{
    QByteArray b;
    CTarrow::intTo4Byte(v, b, 0);
    return b;
}
// Builds one region record whose length depends on the shape: shapes 0x00, 0x20 and 0x30 take 21
// bytes, 0x10 takes 13.
QByteArray regionBytes(unsigned char shape, float x, float y, float hw, float hh = 0, float angle = 0)
{
    QByteArray b;
    PluginKit::ResultRegion r;
    r.shape = shape;
    r.x = x;
    r.y = y;
    r.halfWidth = hw;
    r.halfHeight = hh;
    r.angle = angle;
    // The writer gets the shape without its low four bits and the full byte is patched in
    // afterwards. 0x1F is thus written as a 0x10 record, and the reader has to mask the byte to
    // recognise it.
    r.shape = shape & 0xF0;
    PluginKit::writeResultRegion(b, 0, r);
    b[0] = char(shape); // the low four bits are not read
    return b;
}

TEST(MatchingResults, RecordsDecodedAndCutOnesRefused)
{
    auto contour = makeInstance(kContour);
    auto pattern = makeInstance(kPattern);
    // Contour: column, row, angle, deltas, inside, scale, count, then regions.
    QByteArray c = QByteArray("\x01\x00", 2) + floatBytes(87.5f) + intBytes(12);
    for (float v : {300.0f, 200.0f, 0.1f, 4.0f, -3.0f, 0.05f}) c += floatBytes(v);
    c += char(1);
    c += floatBytes(1.25f);
    c += intBytes(1);
    // Number of region records that follow. The fourth is the position control region, which the
    // pattern record below does without.
    c += char(4);
    c += regionBytes(0x00, 300, 200, 80, 60) + regionBytes(0x05, 300, 200, 20, 20) + regionBytes(0x00, 300, 200, 20, 20, 0.1f)
         + regionBytes(0x1F, 310, 210, 15);
    // Pattern: column, row, column delta, row delta, angle, angle delta, inside, count, then regions.
    QByteArray p = QByteArray("\x02\x00", 2) + floatBytes(66.0f) + intBytes(7);
    for (float v : {100.0f, 50.0f, 1.5f, -2.5f, -0.2f, 0.01f}) p += floatBytes(v);
    p += char(0);
    p += intBytes(0);
    p += char(3);
    p += regionBytes(0x00, 100, 50, 40, 30) + regionBytes(0x30, 100, 50, 10, 10) + regionBytes(0x20, 100, 50, 10, 10);

    EXPECT_EQ(contour->setResultData(QByteArray("ab") + c, 2), 2 + c.size());
    // The fixed part is 2 + 4 + 4 + 24 + 1 + 4 + 4 + 1 = 44 bytes. Three records of 21 bytes and
    // one of 13 follow.
    EXPECT_EQ(c.size(), 44 + 21 * 3 + 13);
    const auto& cr = contour->results();
    EXPECT_TRUE(contour->detector()->m_bPass);
    EXPECT_DOUBLE_EQ(contour->detector()->m_dResult, 87.5);
    EXPECT_EQ(contour->detector()->m_nExecTime, 12);
    EXPECT_DOUBLE_EQ(*cr.column, 300);
    EXPECT_DOUBLE_EQ(*cr.deltaRow, -3);
    EXPECT_DOUBLE_EQ(*cr.scale, 1.25);
    EXPECT_EQ(*cr.instances, 1);
    EXPECT_TRUE(*cr.posControlInside);
    EXPECT_TRUE(*cr.posControlActive); // four records switch position control on
    // The record said 0x1F; only the upper four bits count as the shape.
    EXPECT_EQ(contour->imageWidgetOverlay()->roiAt(3)->getShape(), 0x10);

    EXPECT_EQ(pattern->setResultData(p, 0), p.size());
    // Without the scale the fixed part is 4 bytes shorter than for contour, which puts the region
    // count at byte 39.
    EXPECT_EQ(p.size(), 40 + 21 * 3);
    const auto& pr = pattern->results();
    EXPECT_TRUE(pattern->detector()->m_bPass);
    EXPECT_DOUBLE_EQ(*pr.deltaColumn, 1.5);
    EXPECT_FLOAT_EQ(float(*pr.angle), -0.2f);
    EXPECT_EQ(*pr.instances, 0);
    EXPECT_FALSE(*pr.posControlActive); // three records leave it as it was

    // Cut or malformed records: refused, results untouched.
    QByteArray negative = p;
    // Turns the region count into -1, or 255 when read unsigned; either way the record cannot be
    // valid.
    negative[39] = char(-1);
    // The contour cuts end after the execution time, just before the region count, and one byte
    // short of the last region. The first pattern cut also stops right before its region count.
    const QList<QPair<CMatchingDetectorInfo*, QByteArray>> bad{
        {contour.get(), c.left(10)}, {contour.get(), c.left(43)}, {contour.get(), c.left(c.size() - 1)},
        {pattern.get(), p.left(39)}, {pattern.get(), negative}};
    for (const auto& [target, bytes] : bad) {
        const double before = target->detector()->m_dResult;
        const QByteArray& bad = bytes;
        EXPECT_EQ(target->setResultData(bad, 0), bad.size());
        EXPECT_EQ(target->detector()->m_dResult, before);
    }
    EXPECT_EQ(contour->setResultData(c.left(30), 0), 30);
    EXPECT_DOUBLE_EQ(contour->detector()->m_dResult, 87.5);
}

TEST(MatchingResults, CsvLinesAndResultItems)
{
    auto contour = makeInstance(kContour);
    contour->setName(QStringLiteral("C1"));
    auto* s = static_cast<CDtc_ShapeMatching*>(contour->detector());
    s->m_dResult = 87.5;
    s->m_nExecTime = 12;
    s->m_dRow = 200.25;
    s->m_dColumn = 300;
    s->m_dDeltaRow = -3;
    s->m_dDeltaColumn = 4;
    s->m_dAngle = 0.1;
    s->m_dDeltaAngle = -0.05;
    s->m_dScale = 1;
    const QString csv = contour->csvResultString();
    EXPECT_TRUE(csv.contains(QLatin1Char('\n')));
    EXPECT_EQ(csv.section(QLatin1Char('\n'), 1), "Contour,C1,87.5,12,200.25,300,-3,4,0.100000,-0.050000,1");

    auto pattern = makeInstance(kPattern);
    pattern->setName(QStringLiteral("P1"));
    auto* c = static_cast<CDtc_Correlation3*>(pattern->detector());
    c->m_dResult = 66;
    c->m_nExecTime = 7;
    c->m_dRow = 50;
    c->m_dColumn = 100;
    c->m_dDeltaRow = 1;
    c->m_dDeltaColumn = 2;
    c->m_dAngle = 0;
    c->m_dDeltaAngle = 0;
    // Position control adds the last column, which the contour line above lacks because its mode
    // is still 0.
    pattern->setPositionControlMode(1);
    c->m_bPosControlResult = true;
    EXPECT_EQ(pattern->csvResultString().section(QLatin1Char('\n'), 1),
              "Pattern Matching,P1,66,7,50,100,1,2,0.000000,0.000000,Inside");

    // Items: contour ids with scaling before position control; item 9 follows position control.
    QList<unsigned short> ids;
    // Starts as true, so the check below passes only if item 9 was found and is hidden.
    bool nineVisible = true;
    for (CDetectorResultInfo* item : contour->resultInfoGroup()->getResultInfoGroup()) {
        ids << item->ID();
        if (item->ID() == 9) nineVisible = item->isVisible();
    }
    EXPECT_EQ(ids, (QList<unsigned short>{0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 9}));
    EXPECT_FALSE(nineVisible);
    contour->setPositionControlMode(2);
    for (CDetectorResultInfo* item : contour->resultInfoGroup()->getResultInfoGroup())
        if (item->ID() == 9) { EXPECT_TRUE(item->isVisible()); }
}

// Every header title stands over its value, whatever the position control
// state; a name holding a separator is quoted and shifts no column.
TEST(MatchingResults, CsvHeaderAndValuesLineUp)
{
    // One combination of detector, position control mode and stored inside flag, with the text
    // expected from it.
    struct Case
    {
        QString id;
        unsigned char mode;
        bool inside;
        const char* control; // value under the position control title, null: no such column
    };
    const Case cases[] = {{kContour, 0, false, nullptr}, {kContour, 1, true, "Inside"}, {kContour, 2, false, "Outside"},
                          {kPattern, 0, true, nullptr},  {kPattern, 1, false, "Outside"}, {kPattern, 3, true, "Inside"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id.toStdString() + " mode " + std::to_string(c.mode));
        auto info = makeInstance(c.id);
        // Holds a comma and quotes, the characters that need quoting. In the raw line the field is
        // enclosed in quotes and its inner quotes are doubled; csvFields has to undo both.
        info->setName(QStringLiteral("left, \"right\""));
        info->setPositionControlMode(c.mode);
        if (auto* s = dynamic_cast<CDtc_ShapeMatching*>(info->detector())) {
            s->m_bPosControlResult = c.inside;
            s->m_dScale = 1.25;
        } else {
            static_cast<CDtc_Correlation3*>(info->detector())->m_bPosControlResult = c.inside;
        }
        const QString csv = info->csvResultString();
        const QStringList header = PluginKit::csvFields(csv.section(QLatin1Char('\n'), 0, 0));
        const QString valueLine = csv.section(QLatin1Char('\n'), 1);
        EXPECT_TRUE(valueLine.contains(QStringLiteral("\"left, \"\"right\"\"\"")));
        const QStringList values = PluginKit::csvFields(valueLine);
        ASSERT_EQ(header.size(), values.size()) << csv.toStdString();
        EXPECT_EQ(values.at(1), QStringLiteral("left, \"right\""));
        // Looks the column title up through the result item, so the test does not depend on the
        // wording. An unknown id gives an empty string.
        auto title = [&info](unsigned short id) {
            CDetectorResultInfo* item = info->resultInfoGroup()->findById(id);
            return item ? item->name() : QString();
        };
        const int control = header.indexOf(title(9));
        if (!c.control) {
            EXPECT_EQ(control, -1);
            // Without position control the line must end with a real value, not with an empty
            // column left over.
            EXPECT_FALSE(values.last().isEmpty());
        } else {
            ASSERT_GE(control, 0);
            EXPECT_EQ(values.at(control), QLatin1String(c.control));
        }
        const int scale = header.indexOf(title(10));
        if (c.id == kContour) {
            ASSERT_GE(scale, 0);
            EXPECT_EQ(values.at(scale), QStringLiteral("1.25"));
        }
    }
}

TEST_P(MatchingInstance, TeachThenFindTheShiftedPattern)
{
    auto info = makeInstance(GetParam().id);
    placeRegion(info.get(), 0, 240, 320, 200, 280);
    // The figure covers rows 200 to 249 and columns 300 to 349. A region centred on (224, 324)
    // with half size 34 encloses it with a margin of about 10 pixels.
    placeRegion(info.get(), 1, 200 + 24, 300 + 24, 34, 34);
    // The flag is cleared before the handover, after which the detector itself must hold the teach
    // region.
    info->setRoisInitialized(false);
    info->handOverRois();
    ASSERT_NE(info->detector()->GetRoi(1), nullptr);

    // Untaught: the run refuses.
    auto shifted = sceneAt(200 + 12, 300 - 17);
    if (info->detectorType() == QLatin1String("Contour")) {
        EXPECT_EQ(info->executeOnImage(shifted.get(), nullptr), 0);
    }
    auto scene = sceneAt(200, 300);
    CTransformation identity;
    EXPECT_EQ(info->teachWithImage(scene.get(), &identity), 0);
    ASSERT_TRUE(info->detector()->m_bTaught);
    ASSERT_NE(info->imageWidgetOverlay()->imagePattern(), nullptr);

    EXPECT_EQ(info->executeOnImage(shifted.get(), &identity), 0);
    // The members are pointers, so r also shows the values of the later run without being fetched
    // again.
    const auto& r = info->results();
    EXPECT_GE(*r.instances, 1);
    EXPECT_TRUE(info->detector()->m_bPass);
    EXPECT_GT(info->detector()->m_dResult, 80.0);
    EXPECT_NEAR(*r.deltaRow, 12.0, 1.0);
    EXPECT_NEAR(*r.deltaColumn, -17.0, 1.0);
    // The reported position belongs to the centre of the teach region, row 224, and not to the
    // figure's corner at 200.
    EXPECT_NEAR(*r.row, 224.0 + 12.0, 1.0);

    // Taught again from the stored pattern after a parameter change: still found.
    info->teachFromPattern();
    EXPECT_TRUE(info->detector()->m_bTaught);
    EXPECT_EQ(info->executeOnImage(shifted.get(), &identity), 0);
    EXPECT_NEAR(*r.deltaColumn, -17.0, 1.0);

    // Inactive: nothing runs.
    info->setActiveFlag(0);
    // A marker no match would give. The call returns 0 whether it ran or not, so only the
    // untouched marker proves that nothing was executed.
    info->detector()->m_dResult = -5;
    EXPECT_EQ(info->executeOnImage(shifted.get(), &identity), 0);
    EXPECT_EQ(info->detector()->m_dResult, -5);
}

TEST(MatchingInstanceBare, BareInstanceKeepsItsBlock)
{
    auto full = makeInstance(kPattern);
    placeRegion(full.get(), 0, 200, 300, 60, 80);
    full->setName(QStringLiteral("bare"));
    const QByteArray data = blockOf(full.get());
    // Created without an overlay, so the instance has to keep the region data of a block by itself
    // to write the same bytes again. The size is given as width, then height.
    std::unique_ptr<CDetectorInfo> bare(handler()->createDetectorInfo1(kPattern, 320, 240));
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->imageWidgetOverlay(), nullptr);
    EXPECT_EQ(bare->detector()->m_nCols, 320);
    EXPECT_EQ(bare->setData(data, 0), data.size());
    EXPECT_EQ(blockOf(bare.get()).toHex(), data.toHex());
    std::unique_ptr<CImageWidgetOverlay> overlay(handler()->createImageWidgetOverlay(kContour));
    ASSERT_TRUE(overlay);
    // An overlay can also be created without an instance; with position control off it has three
    // regions.
    EXPECT_EQ(overlay->getROIs().size(), 3);
}

} // namespace
