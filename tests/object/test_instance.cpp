// Brightness and contrast instances: parameter block and map, result
// record, CSV text, runs on this computer and the region hand-over.
#include "QJTestSupport.h"

#include <CBrightnessDetectorInfo.h>
#include <CContrastDetectorInfo.h>
#include <CDalvinUtils.h>
#include <CDetectorResultInfoGroup.h>
#include <CImageWidgetOverlay.h>
#include <CResultBar.h>
#include <CRoiUI.h>
#include <CTarrow.h>
#include <Detector.h>
#include <Image.h>
#include "ByteForms.h"
#include <Roi.h>

#include <CDetectorResultInfo.h>
#include <cmath>
#include <memory>

using namespace qjtest;

namespace {

// Runs ensureFramework() before handler() is used, so a test can begin with this call and needs no
// fixture set-up of its own. The caller owns the instance, and each call gives a new one.
std::unique_ptr<CRangeDetectorInfo> makeInstance(const QString& id)
{
    ensureFramework();
    return plugintest::instanceWithResultBar<CRangeDetectorInfo>(handler(), id);
}

using plugintest::blockOf;
using plugintest::placeRegion;

// Lets CTarrow write the four bytes into an empty array from position 0, so the expected blocks
// below need not spell out a float's byte layout by hand.
QByteArray floatBytes(float v)
{
    QByteArray b;
    CTarrow::floatTo4Byte(v, b, 0);
    return b;
}

} // namespace

// Carries no state: the parameter is the detector id, and each TEST_P below runs once per id with
// instances it makes itself.
class QJInstance : public ::testing::TestWithParam<const char*>
{
};

// The last lambda names the test cases. It keeps the part behind the last dot, so
// "Navigatable.Detector.Contrast" becomes "Contrast"; GoogleTest does not accept dots in such a
// name.
INSTANTIATE_TEST_SUITE_P(BrightnessAndContrast, QJInstance,
                         ::testing::Values("Navigatable.Detector.Brightness", "Navigatable.Detector.Contrast"),
                         [](const auto& info) { return QString(info.param).section('.', -1).toStdString(); });

// Pins the layout of the block: any field added, moved or resized shows up here as a difference in
// the hex text. With the three bytes in front, the flags lie at 3 to 5, the two floats at 6 and
// 10, the invert byte at 14 and the regions from 15 on.
TEST_P(QJInstance, BlockAtDefaultsByteForByte)
{
    auto info = makeInstance(GetParam());
    info->setName("B1");
    // Written behind three bytes: every offset counts from the start position.
    const QByteArray data = blockOf(info.get(), 3, "XYZ");
    QByteArray own("XYZ");
    own += char(1);           // active
    own += char(1);           // colour model: single channel
    own += char(1);           // channel
    own += floatBytes(50.0f);  // range minimum
    own += floatBytes(100.0f); // range maximum
    own += char(0);           // invert
    // Stops here if the block is too short, as the comparisons that follow would then say little
    // about the cause.
    ASSERT_GE(data.size(), own.size());
    EXPECT_EQ(data.left(own.size()).toHex(), own.toHex());
    // The overlay's region data begins 12 bytes after the start.
    QByteArray regions;
    // getData() returns the position behind its last byte. Writing started at 0, so m is also the
    // length of the region data and locates the fields behind it.
    const int m = info->imageWidgetOverlay()->getData(regions, 0);
    EXPECT_EQ(data.mid(15, m).toHex(), regions.left(m).toHex());
    // What remains is twelve zero bytes, three floats for the untouched teach pose, then the name
    // as a length byte and its characters. The literal is split because "\x02B1" would be read as
    // one long hex escape.
    EXPECT_EQ(data.mid(15 + m).toHex(), QByteArray(12, '\0').append("\x02" "B1").toHex());
    QByteArray again("XYZ");
    EXPECT_EQ(info->getData(again, 3), data.size()); // returns the end
}

// Sets fields away from their defaults, writes the block, reads it into a fresh instance and
// compares field by field, then byte by byte. A field that is written but not read, or the
// reverse, fails one of the two.
TEST_P(QJInstance, BlockRoundTripEndsAtTheSamePosition)
{
    auto a = makeInstance(GetParam());
    placeRegion(a.get(), 200, 300, 40, 60);
    CDetector* d = a->detector();
    // These limits and the pose values below have exact float forms, so they survive four-byte
    // storage unchanged and can be compared exactly as doubles. A value such as 0.1 would not.
    d->m_dResultMin = 12.5;
    d->m_dResultMax = 87.25;
    d->m_bInvert = true;
    d->m_eColor = static_cast<TColor>(200); // a byte, read back unsigned
    d->m_nChannelSingle = 7;
    d->m_TeachPose = CTransformation(10.25, -4.5, 0.75);
    a->setActiveFlag(0);
    a->setName(QString::fromUtf8("Prüfung 1"));
    const QByteArray data = blockOf(a.get(), 2, "ab");
    // The two leading bytes have to be there already, since writing starts at position 2. The end
    // returned here is what the reader must return as well.
    QByteArray rewritten = data.left(2);
    const int end = a->getData(rewritten, 2);

    auto b = makeInstance(GetParam());
    EXPECT_EQ(b->setData(data, 2), end);
    EXPECT_EQ(end, data.size());
    // size() counts the block alone, so the two bytes in front are taken off.
    EXPECT_EQ(b->size(), end - 2);
    CDetector* e = b->detector();
    EXPECT_EQ(b->activeFlag(), 0);
    EXPECT_EQ(int(e->m_eColor), 200);
    EXPECT_EQ(e->m_nChannelSingle, 7);
    EXPECT_DOUBLE_EQ(e->m_dResultMin, 12.5);
    EXPECT_DOUBLE_EQ(e->m_dResultMax, 87.25);
    EXPECT_TRUE(e->m_bInvert);
    EXPECT_DOUBLE_EQ(e->m_TeachPose.m_dRow, 10.25);
    EXPECT_DOUBLE_EQ(e->m_TeachPose.m_dCol, -4.5);
    EXPECT_FLOAT_EQ(float(e->m_TeachPose.m_dAngle), 0.75f);
    // The block holds the angle but no sine, so reading must work it out again; a pose with a
    // stale sine would turn regions wrongly.
    EXPECT_NEAR(e->m_TeachPose.m_dSin, std::sin(0.75), 1e-6);
    EXPECT_EQ(b->name(), QString::fromUtf8("Prüfung 1"));
    // The same bytes again, and the regions reached the algorithm.
    EXPECT_EQ(blockOf(b.get(), 2, "ab").toHex(), data.toHex());
    CRoi* roi = e->GetRoi(0);
    ASSERT_NE(roi, nullptr);
    EXPECT_NEAR(roi->GetCenterRow(), 200, 1e-3);
    EXPECT_NEAR(roi->GetCenterCol(), 300, 1e-3);
    // The overlay's result bar shows the range read.
    ASSERT_NE(b->imageWidgetOverlay()->resultBar(0), nullptr);
    // The bar works in whole numbers: 12.5 appears as 12, where rounding half up would give 13,
    // and 87.25 as 87.
    EXPECT_EQ(b->imageWidgetOverlay()->resultBar(0)->thresholdRange(), qMakePair(12, 87));
}

// The name's length is stored in one byte, so 255 characters is the limit: the name of 300 is cut
// to 255 when written and comes back that long, with no error reported.
TEST_P(QJInstance, BlockNamesOfAnyLength)
{
    auto a = makeInstance(GetParam());
    auto b = makeInstance(GetParam());
    for (int length : {0, 1, 255, 300}) {
        a->setName(QString(length, QLatin1Char('n')));
        const QByteArray data = blockOf(a.get());
        // The name closes the block, so its length byte is found from the end: one byte back for
        // an empty name, 256 back for the names of 255 and 300 characters.
        const int nameAt = data.size() - qMin(length, 255) - 1;
        // Without the cast a length of 255 would compare as -1 where char is signed.
        EXPECT_EQ(static_cast<unsigned char>(data[nameAt]), qMin(length, 255)) << length;
        EXPECT_EQ(b->setData(data, 0), data.size());
        EXPECT_EQ(b->name(), QString(qMin(length, 255), QLatin1Char('n')));
    }
}

// A refused block must leave the instance as it was, so reading has to check the whole block
// before it takes over anything. The return value cannot show a refusal: it is the end of the
// data, just as after a complete block. The proof is therefore the instance's own block, compared
// before and after.
TEST_P(QJInstance, CutOrMalformedBlockIsRefusedAndChangesNothing)
{
    auto a = makeInstance(GetParam());
    a->detector()->m_dResultMin = 20;
    a->setName("source");
    const QByteArray data = blockOf(a.get());

    // Differs from the source in name, region and range minimum (50 against 20), so a partly
    // applied block would change the bytes compared below.
    auto b = makeInstance(GetParam());
    b->setName("kept");
    placeRegion(b.get(), 100, 100, 10, 10);
    const QByteArray before = blockOf(b.get());
    // Cuts the block at each possible length, the empty array included, so the cut falls once
    // inside or between each of the fields.
    for (int size = 0; size < data.size(); ++size) {
        EXPECT_EQ(b->setData(data.left(size), 0), size) << size;
        ASSERT_EQ(blockOf(b.get()).toHex(), before.toHex()) << size;
    }
    // A start position outside the data.
    EXPECT_EQ(b->setData(data, -4), data.size());
    EXPECT_EQ(b->setData(data, data.size() + 2), data.size());
    // A name length that runs past the end.
    QByteArray longName = data;
    // The block ends with the length byte and the six letters of "source", so the length is the
    // seventh byte from the end. It now promises 200 characters where six follow.
    longName[longName.size() - 7] = char(200);
    EXPECT_EQ(b->setData(longName, 0), longName.size());
    EXPECT_EQ(blockOf(b.get()).toHex(), before.toHex());
}

// Comparing the whole map also catches a key too many. The name is not among the keys that
// getData() writes, although setData() reads it.
TEST_P(QJInstance, MapHoldsExactlyItsKeys)
{
    auto info = makeInstance(GetParam());
    QMap<QString, QString> map;
    EXPECT_EQ(info->getData(&map), 0);
    const QMap<QString, QString> expected{{"ThresholdMin", "50"},
                                          {"ThresholdMax", "100"},
                                          {"Threshold_Invert", "0"},
                                          {"Shape", "0"},
                                          {"Channel_single", "Gray"},
                                          {"Trafo_Alignment_Detector_Teach_deltaCol", "0"},
                                          {"Trafo_Alignment_Detector_Teach_deltaRow", "0"},
                                          {"Trafo_Alignment_Detector_Teach_deltaAngle", "0"}};
    EXPECT_EQ(map, expected);

    CDetector* d = info->detector();
    d->m_dResultMin = 0.25;
    // Numbers become text with six significant digits, so 99.876543 is written as 99.8765. The map
    // is thus coarser than the value held in memory.
    d->m_dResultMax = 99.876543;
    d->m_bInvert = true;
    d->m_nChannelSingle = 6;
    d->m_TeachPose = CTransformation(1.5, 2.5, -0.5);
    info->setShapeIndex(1);
    // Emptied so that a key left unwritten by the second call cannot pass with its text from the
    // first.
    map.clear();
    info->getData(&map);
    EXPECT_EQ(map.value("ThresholdMin"), "0.25");
    EXPECT_EQ(map.value("ThresholdMax"), "99.8765");
    EXPECT_EQ(map.value("Threshold_Invert"), "1");
    EXPECT_EQ(map.value("Shape"), "1");
    EXPECT_EQ(map.value("Channel_single"), "Red");
    EXPECT_EQ(map.value("Trafo_Alignment_Detector_Teach_deltaRow"), "1.5");
    EXPECT_EQ(map.value("Trafo_Alignment_Detector_Teach_deltaCol"), "2.5");
    EXPECT_EQ(map.value("Trafo_Alignment_Detector_Teach_deltaAngle"), "-0.5");

    // Read back into a fresh instance (the name only through "name").
    map.insert("name", "from map");
    auto other = makeInstance(GetParam());
    EXPECT_EQ(other->setData(&map), 0);
    QMap<QString, QString> again;
    other->getData(&again);
    // getData() writes no name, so the added key has to go before the maps are compared. The
    // comparison is between texts, so the digits lost from the maximum make no difference.
    map.remove("name");
    EXPECT_EQ(again, map);
    EXPECT_EQ(other->name(), "from map");
    // The map carries the angle only; the cosine must be derived anew on reading.
    EXPECT_NEAR(other->detector()->m_TeachPose.m_dCos, std::cos(-0.5), 1e-6);
}

// Absent keys do not all behave alike: the maximum, shape and name fall back to zero or empty,
// while the channel keeps its value. A caller that wants to change one setting must therefore
// start from a full map and add the name.
TEST_P(QJInstance, MapReaderRules)
{
    auto info = makeInstance(GetParam());
    // Name, channel and shape start away from their defaults; otherwise a value that was reset
    // could not be told from one that was kept.
    info->setName("old");
    info->detector()->m_nChannelSingle = 8;
    info->setShapeIndex(2);
    QMap<QString, QString> map{{"Threshold_Invert", "1"}, {"ThresholdMin", "12.5"}};
    EXPECT_EQ(info->setData(&map), 0);
    EXPECT_TRUE(info->detector()->m_bInvert);
    EXPECT_EQ(info->detector()->m_dResultMin, 12.5);
    EXPECT_EQ(info->detector()->m_dResultMax, 0.0);      // absent reads as 0
    EXPECT_EQ(info->shapeIndex(), 0);                    // absent "Shape"
    EXPECT_EQ(info->name(), QString());                  // absent "name" empties it
    EXPECT_EQ(info->detector()->m_nChannelSingle, 8);    // absent "Channel_single" keeps it
    // malformed or out of range: the whole map refused, nothing taken over
    info->setName("kept");
    const QPair<QString, QString> refused[] = {{"Threshold_Invert", "2"}, {"ThresholdMin", "x"}, {"ThresholdMax", "100.5"},
                                               {"Shape", "3"}, {"Channel_single", "Ultraviolet"},
                                               {"Trafo_Alignment_Detector_Teach_deltaCol", "1e6"}};
    // Each round spoils one key in a copy of the map accepted above. That map has no name, so
    // taking it over even in part could empty "kept", which is what the name check watches for.
    for (const auto& bad : refused) {
        QMap<QString, QString> m = map;
        m.insert(bad.first, bad.second);
        EXPECT_EQ(info->setData(&m), -1) << bad.first.toStdString();
        EXPECT_EQ(info->name(), "kept");
        EXPECT_EQ(info->detector()->m_dResultMin, 12.5);
        EXPECT_EQ(info->detector()->m_nChannelSingle, 8);
    }
    map.insert("Channel_single", "Green");
    info->setData(&map);
    EXPECT_EQ(info->detector()->m_nChannelSingle, 7);
}

// Only a pass byte of exactly 1 counts as passed; 2 and 255 are failures, not "non-zero means
// true". The bytes before and behind the record check that reading starts at the given position
// and stops at the record's end.
TEST_P(QJInstance, ResultRecordDecoded)
{
    auto info = makeInstance(GetParam());
    struct Case { unsigned char pass; bool expected; };
    for (const Case c : {Case{1, true}, Case{2, false}, Case{0, false}, Case{255, false}}) {
        QByteArray record("..");
        PluginKit::ResultHeader h;
        h.passByte = c.pass;
        h.score = 61.5f;
        h.execTime = 7;
        // Each writer returns the position behind what it wrote, which is where the next one
        // starts and, at last, the end that setResultData() must report.
        int pos = PluginKit::writeResultHeader(record, 2, h);
        PluginKit::ResultRegion r;
        r.shape = PluginKit::SHAPE_RECTANGLE;
        r.x = 320;
        r.y = 240;
        r.halfWidth = 50;
        r.halfHeight = 30;
        r.angle = 0;
        pos = PluginKit::writeResultRegion(record, pos, r);
        record += "next";
        EXPECT_EQ(info->setResultData(record, 2), pos);
        EXPECT_EQ(info->detector()->m_bPass, c.expected) << int(c.pass);
        EXPECT_DOUBLE_EQ(info->detector()->m_dResult, 61.5);
        EXPECT_EQ(info->detector()->m_nExecTime, 7);
    }
    // The record holds half extents, so 50 and 30 come back as a rectangle of 100 by 60.
    const QRectF rect = info->imageWidgetOverlay()->roiAt(0)->getRect();
    EXPECT_NEAR(rect.width(), 100, 1e-3);
    EXPECT_NEAR(rect.height(), 60, 1e-3);

    // A circle entry is 13 bytes.
    QByteArray record;
    PluginKit::ResultHeader h;
    h.passByte = 1;
    int pos = PluginKit::writeResultHeader(record, 0, h);
    PluginKit::ResultRegion circle;
    circle.shape = PluginKit::SHAPE_CIRCLE;
    circle.x = 100;
    circle.y = 80;
    circle.halfWidth = 25;
    pos = PluginKit::writeResultRegion(record, pos, circle);
    // Ten bytes of header and thirteen for the circle. The entry's length depends on its shape, so
    // the shape must be known before the end of the record can be.
    EXPECT_EQ(pos, 23);
    EXPECT_EQ(info->setResultData(record + "tail", 0), 23);
    EXPECT_EQ(info->imageWidgetOverlay()->roiAt(0)->getShape(), PluginKit::SHAPE_CIRCLE);
}

// The record must be checked to its end before a result is stored, or a cut region would leave a
// new verdict beside an old region.
TEST_P(QJInstance, CutResultRecordIsRefusedWithoutTouchingResults)
{
    auto info = makeInstance(GetParam());
    QByteArray record;
    PluginKit::ResultHeader h;
    h.passByte = 1;
    h.score = 99;
    h.execTime = 3;
    int pos = PluginKit::writeResultHeader(record, 0, h);
    PluginKit::ResultRegion r;
    r.halfWidth = 5;
    r.halfHeight = 5;
    PluginKit::writeResultRegion(record, pos, r);
    CDetector* d = info->detector();
    for (int size = 0; size < record.size(); ++size) {
        // Reset in each round to values the record does not contain (it holds pass, 99 and 3), so
        // one cut that lets a value through cannot be hidden by the next.
        d->m_bPass = false;
        d->m_dResult = -7;
        d->m_nExecTime = -7;
        EXPECT_EQ(info->setResultData(record.left(size), 0), size) << size;
        EXPECT_FALSE(d->m_bPass);
        EXPECT_EQ(d->m_dResult, -7);
        EXPECT_EQ(d->m_nExecTime, -7);
    }
    EXPECT_EQ(info->setResultData(record, -1), record.size());
}

TEST_P(QJInstance, CsvLines)
{
    auto info = makeInstance(GetParam());
    const QString word = QString(GetParam()).section('.', -1);
    // The "%2" in the name must come through untouched. Filling a text by chained QString::arg()
    // calls would take it for a placeholder and put a later value there.
    info->setName("a%2b");
    info->detector()->m_dResult = 73.5;
    info->detector()->m_nExecTime = 4;
    const QStringList lines = info->csvResultString().split('\n');
    // Exactly two parts also means that the text does not end in a line break; whoever joins
    // several of them has to add it.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], "Detector,Name,Score value,Execution time");
    EXPECT_EQ(lines[1], word + ",a%2b,73.5,4");
    info->detector()->m_dResult = 1234567.0;
    // The score has six significant digits here too, so large values switch to exponent form.
    EXPECT_TRUE(info->csvResultString().endsWith(word + ",a%2b,1.23457e+06,4"));
}

// Positions in the list double as IDs, and the overall result is the one item not archived.
// Changing the order changes the IDs.
TEST_P(QJInstance, ResultItems)
{
    auto info = makeInstance(GetParam());
    const auto& items = info->resultInfoGroup()->getResultInfoGroup();
    ASSERT_EQ(items.size(), 3);
    const struct { int kind; const char* name; bool archived; } expected[] = {
        {1, "Overall result", false}, {4, "Score value", true}, {4, "Execution time", true}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(items[i]->ID(), i);
        EXPECT_EQ(items[i]->kind(), expected[i].kind);
        EXPECT_EQ(items[i]->name(), expected[i].name);
        EXPECT_EQ(items[i]->isArchived(), expected[i].archived);
    }
    // Overwrites a name to show that retranslating sets the names on the existing items again; the
    // reference taken above stays in use.
    items[1]->setName("x");
    info->retranslateResultInfo();
    EXPECT_EQ(items[1]->name(), "Score value");
}

// An inactive instance still returns 0, so the return value does not tell whether a measurement
// took place. The old score stays, the overlay keeps its own, and no completion signal is sent;
// code waiting for that signal must not count on it here.
TEST_P(QJInstance, InactiveInstanceLogsAndReturns)
{
    auto info = makeInstance(GetParam());
    placeRegion(info.get(), 240, 320, 50, 50);
    info->updateOverlayData();
    info->setActiveFlag(0);
    info->detector()->m_dResult = 42;
    CImage image(480, 640, COLOR_SINGLE);
    image.Fill(200);
    CTransformation pose;
    int completed = 0;
    QObject::connect(info.get(), &CDetectorInfo::executionCompleted, [&] { ++completed; });
    const double scoreBefore = info->imageWidgetOverlay()->lastScore();
    // Created right before the run, so that log lines from the set-up do not enter the exact
    // comparison below.
    LogCapture log;
    EXPECT_EQ(info->executeOnImage(&image, &pose), 0);
    EXPECT_EQ(log.lines(), QStringList({"NOT active returning from exeucte......", "0"}));
    EXPECT_EQ(info->detector()->m_dResult, 42);
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(info->imageWidgetOverlay()->lastScore(), scoreBefore);
}

// Runs twice on the same instance, first to a pass and then to a fail, so a verdict left over from
// the first run would be noticed. The range stays at its default of 50 to 100.
TEST_P(QJInstance, RunPassesAndFailsOnTheImage)
{
    auto info = makeInstance(GetParam());
    placeRegion(info.get(), 240, 320, 50, 50);
    info->updateOverlayData();
    CImage image(480, 640, COLOR_SINGLE);
    CTransformation pose;
    int completed = 0;
    QObject::connect(info.get(), &CDetectorInfo::executionCompleted, [&] { ++completed; });
    const bool brightness = QString(GetParam()).endsWith("Brightness");
    // A plain rectangle gives no mark image: the overlay's mask image stays.
    QImage mask(4, 4, QImage::Format_Indexed8);
    // A small image that no run would produce by chance; finding it unchanged at the end shows
    // that neither run replaced it.
    mask.fill(3);
    info->imageWidgetOverlay()->setOverlayMaskImage(mask, true);
    // Brightness: a bright area passes, a dark one fails. Contrast: a
    // chequered area passes, a flat one fails.
    for (int variant = 0; variant < 2; ++variant) {
        // Fills the plane row by row, with pixel (r, c) at r * 640 + c. The chequer uses the
        // parity of r + c, so direct neighbours differ by the full 255.
        for (int r = 0; r < 480; ++r)
            for (int c = 0; c < 640; ++c)
                image.m_pPlane[0][r * 640 + c] = brightness ? (variant == 0 ? 220 : 30)
                                                            : (variant == 0 ? (((r + c) & 1) ? 255 : 0) : 128);
        // A new capture for each round, so the success line of the first run cannot satisfy the
        // check for the second.
        LogCapture log;
        EXPECT_EQ(info->executeOnImage(&image, &pose), 0);
        EXPECT_EQ(info->detector()->m_bPass, variant == 0) << variant;
        EXPECT_EQ(info->imageWidgetOverlay()->lastPass(), variant == 0);
        const QStringList lines = log.lines();
        ASSERT_GE(lines.size(), 3);
        // The message carries the overlay's region number; the check for "%d" after it makes sure
        // that no placeholder was left unfilled.
        EXPECT_TRUE(lines.contains(QStringLiteral("Execution of detector %1 succeeded.")
                                       .arg(info->imageWidgetOverlay()->getROINumber())))
            << lines.join('|').toStdString();
        EXPECT_FALSE(lines.join('|').contains("%d"));
    }
    // One completion signal per run, for the failed verdict as well as the passed one.
    EXPECT_EQ(completed, 2);
    EXPECT_EQ(info->imageWidgetOverlay()->getOverlayMaskImage(), mask);
}

// Placing a region on the overlay does not yet give it to the algorithm; setRoiToImageRoi() does.
// The first call fills the empty slot, the second updates the region already there.
TEST_P(QJInstance, RegionHandOverFillsAnEmptySlot)
{
    auto info = makeInstance(GetParam());
    placeRegion(info.get(), 100, 150, 20, 30);
    ASSERT_EQ(info->detector()->m_ppRoi[0], nullptr);
    info->setRoiToImageRoi(false); // slot still empty: the region is handed over
    CRoi* roi = info->detector()->GetRoi(0);
    ASSERT_NE(roi, nullptr);
    EXPECT_NEAR(roi->GetCenterCol(), 150, 1e-3);
    placeRegion(info.get(), 120, 160, 20, 30);
    info->setRoiToImageRoi(false); // now copied into the slot's region
    // The same pointer as before: the slot's object is kept and its values change, so a pointer
    // taken from GetRoi() still sees the new row, 120.
    EXPECT_EQ(info->detector()->GetRoi(0), roi);
    EXPECT_NEAR(roi->GetCenterRow(), 120, 1e-3);
}

// Settings pass between instances of one detector type only. Results travel separately, through
// setResultDataFromInstance().
TEST(QJInstanceCopy, CopyDetectorSkipsOtherTypes)
{
    auto source = makeInstance(detectorIds()[0]);
    auto same = makeInstance(detectorIds()[0]);
    auto other = makeInstance(detectorIds()[1]);
    source->detector()->m_dResultMin = 5;
    source->detector()->m_nChannelSingle = 7;
    other->detector()->m_dResultMin = 33;
    // Mixes a matching target with another type, a null entry and the source itself; copying has
    // to get past the middle two and leave the source's values intact.
    QList<CDetectorInfo*> list{same.get(), other.get(), nullptr, source.get()};
    source->copyDetector(&list);
    EXPECT_EQ(same->detector()->m_dResultMin, 5);
    EXPECT_EQ(same->detector()->m_nChannelSingle, 7);
    EXPECT_EQ(other->detector()->m_dResultMin, 33);
    QList<CDetectorInfo*> empty;
    source->copyDetector(&empty);

    other->setDataFromInstance(source.get(), 0); // another type: nothing
    EXPECT_EQ(other->detector()->m_dResultMin, 33);
    // Set to 1 first, so the 77 below can only come from the result copy and not from
    // copyDetector() earlier.
    same->detector()->m_dResult = 1;
    source->detector()->m_dResult = 77;
    same->setResultDataFromInstance(source.get());
    EXPECT_EQ(same->detector()->m_dResult, 77);
}

// The instance comes straight from the handler instead of through makeInstance(), so reading a
// block must not depend on what that helper adds.
TEST(QJInstanceBare, ContrastBareInstanceTakesTheBlocksRange)
{
    auto full = makeInstance(detectorIds()[1]);
    placeRegion(full.get(), 100, 100, 20, 20);
    // Both limits differ from the defaults of 50 and 100, so an instance that skipped the range
    // would be caught.
    full->detector()->m_dResultMin = 10;
    full->detector()->m_dResultMax = 60;
    const QByteArray data = blockOf(full.get());
    std::unique_ptr<CDetectorInfo> bare(handler()->createDetectorInfo1(detectorIds()[1], 640, 480));
    EXPECT_EQ(bare->setData(data, 0), data.size());
    EXPECT_EQ(bare->detector()->m_dResultMin, 10);
    EXPECT_EQ(bare->detector()->m_dResultMax, 60);
    // Its regions reach the algorithm, and it writes the same block again.
    ASSERT_NE(bare->detector()->GetRoi(0), nullptr);
    EXPECT_NEAR(bare->detector()->GetRoi(0)->GetCenterRow(), 100, 1e-3);
    EXPECT_EQ(blockOf(bare.get()).toHex(), data.toHex());
}

TEST_P(QJInstance, BlockWithMoreRegionsThanTheAlgorithmHolds)
{
    // A second region in the block: read, kept on the overlay, and only the
    // first goes to the algorithm's one slot.
    auto a = makeInstance(GetParam());
    placeRegion(a.get(), 100, 120, 10, 10);
    // Handed to the overlay by addROI() and not deleted here; the pointer stays in use to set the
    // region's place.
    auto* extra = new CRoiUI(ROI_PURPOSE_SEARCH);
    a->imageWidgetOverlay()->addROI(extra, true);
    CRoi_Rectangle r(300, 400, 5, 5);
    extra->setFromRoi(&r);
    const QByteArray data = blockOf(a.get());

    auto b = makeInstance(GetParam());
    EXPECT_EQ(b->setData(data, 0), data.size());
    // A new instance has one region, so reading had to add the second to match the block.
    EXPECT_EQ(b->imageWidgetOverlay()->getROIs().size(), 2);
    ASSERT_NE(b->detector()->GetRoi(0), nullptr);
    EXPECT_NEAR(b->detector()->GetRoi(0)->GetCenterRow(), 100, 1e-3);

    std::unique_ptr<CDetectorInfo> bare(handler()->createDetectorInfo1(GetParam(), 640, 480));
    EXPECT_EQ(bare->setData(data, 0), data.size());
    // Column 120 belongs to the first region and 400 to the second, which shows which of them
    // reached the slot.
    EXPECT_NEAR(bare->detector()->GetRoi(0)->GetCenterCol(), 120, 1e-3);
}

// Unlike the plain rectangle above, a free shape yields a mark image, and the run replaces the
// overlay's mask image with it.
TEST_P(QJInstance, FreeShapeRunShowsTheMarkImage)
{
    auto info = makeInstance(GetParam());
    placeRegion(info.get(), 240, 320, 20, 30);
    CRoiUI* roi = info->imageWidgetOverlay()->roiAt(0);
    // The shape must change before the hand-over below, because the kind of region in the slot is
    // settled there.
    roi->setShape(PluginKit::SHAPE_FREE);
    info->setRoiToImageRoi(false); // another shape than the slot's: handed over
    ASSERT_EQ(info->detector()->GetRoi(0)->GetType(), ROI_RECTANGLE_MASK);
    CImage image(480, 640, COLOR_SINGLE);
    image.Fill(180);
    CTransformation pose;
    EXPECT_EQ(info->executeOnImage(&image, &pose), 0);
    ASSERT_NE(info->markImage(), nullptr);
    const QImage shown = info->imageWidgetOverlay()->getOverlayMaskImage();
    // The shown image has the size of the mark image, so its centre is found from its own width
    // and height, not from those of the camera image.
    EXPECT_EQ(shown.width(), info->markImage()->m_nCols);
    EXPECT_EQ(shown.height(), info->markImage()->m_nRows);
    EXPECT_EQ(shown.format(), QImage::Format_Indexed8);
    EXPECT_EQ(shown.pixelIndex(shown.width() / 2, shown.height() / 2), 3); // counted
}
