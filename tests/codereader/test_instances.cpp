// Barcode and data-code instances: parameter blocks and maps byte for byte,
// result records decoded and short records refused, CSV texts, result items,
// and a run on a synthetic image.

#include "XWTestSupport.h"
#include "CodeImages.h"

#include <CBarCodeReaderDetectorInfo.h>
#include <CCodeReaderImageWidgetOverlay.h>
#include <CDataCodeDetectorInfo.h>
#include <CDetectorResultInfo.h>
#include <CDetectorResultInfoGroup.h>
#include <CRoiUI.h>
#include <CTarrow.h>
#include <Dtc_Barcode.h>
#include <Dtc_Datacode.h>

#include <QImage>
#include <QTemporaryDir>

#include <cstring>
#include <memory>

using namespace xwtest;
using namespace XWFormat;

namespace {

// These strings select the class that the handler creates. The factories below cast its result
// without a check, so each id must stay paired with its class.
const QString kBarcodeId = QStringLiteral("Navigatable.Detector.BarCoderReader");
const QString kDatacodeId = QStringLiteral("Navigatable.Detector.DataCode");

// Asks the framework's handler for a barcode detector and takes ownership of it, so every call
// gives a test its own instance. The static_cast is unchecked: it relies on kBarcodeId naming a
// CBarCodeReaderDetectorInfo. The tests call ensureFramework() before they come here.
std::unique_ptr<CBarCodeReaderDetectorInfo> barcode()
{
    return std::unique_ptr<CBarCodeReaderDetectorInfo>(
        static_cast<CBarCodeReaderDetectorInfo*>(handler()->createDetectorInfo(kBarcodeId)));
}

std::unique_ptr<CDataCodeDetectorInfo> datacode()
{
    return std::unique_ptr<CDataCodeDetectorInfo>(
        static_cast<CDataCodeDetectorInfo*>(handler()->createDetectorInfo(kDatacodeId)));
}

// Reads the four-byte integer at pos through the same CTarrow helper family that the tests use to
// patch blocks, and casts it to int so that it compares with plain literals.
int int4(const QByteArray& b, int pos) { return static_cast<int>(CTarrow::byte4ToInt(b, pos)); }

// Search region of an overlay placed at the given geometry.
void placeSearch(CCodeReaderDetectorInfo* info, double row, double col, double halfHeight, double halfWidth)
{
    // Region 0 of the overlay is the search region. The arguments come row first, but QRectF wants
    // the left column first and full sizes: row 240, col 320, half sizes 200 and 300 give left 20,
    // top 40, width 600 and height 400, which lies inside a 640 x 480 image.
    info->imageWidgetOverlay()->roiAt(0)->setRoiUICordinates(
        QRectF(col - halfWidth, row - halfHeight, 2 * halfWidth, 2 * halfHeight), 0, true);
}

} // namespace

// Other tests build on these defaults: MapKeysAndMissingKeys expects the type as "9" and the
// largest element size as "8" without setting either.
TEST(BarcodeInstance, DefaultsOfANewDetector)
{
    ensureFramework();
    auto info = barcode();
    CDtc_Barcode* d = info->reader();
    EXPECT_EQ(d->m_lBarcodeType, BARCODE_EAN13);
    EXPECT_DOUBLE_EQ(d->m_dElementSizeMax, 8.0);
    EXPECT_EQ(d->m_lMaxNumDecodedString, 1);
    EXPECT_FALSE(d->m_bTaught);
    EXPECT_EQ(info->activeFlag(), 1);
}

// Gives the fields values that mostly differ from one another, writes the block, checks chosen
// bytes at fixed offsets, then reads the block into a fresh detector and writes it again. The
// second block must equal the first, which also covers fields that have no check of their own.
TEST(BarcodeInstance, BlockLayoutAndRoundTrip)
{
    ensureFramework();
    auto info = barcode();
    CDtc_Barcode* d = info->reader();
    info->setName(QStringLiteral("Code 1"));
    d->m_lMinNumDecodedString = 2;
    d->m_lMaxNumDecodedString = 3;
    d->m_lBarcodeType = BARCODE_CODE128;
    d->m_bCheckChar = true;
    d->m_lMaxLengthDecodedString = 40;
    d->m_lPolarity = 1;
    d->m_bDefaultResultStringActive = true;
    std::strcpy(d->m_szDefaultResultString, "NOREAD");
    d->m_lDefaultResultStringLength = 6;
    d->m_bQualityParam = true;
    d->m_lQualityType = 1;
    d->m_bQualityThresholdActive = true;
    // A negative threshold shows whether the single byte in the block keeps its sign on the way
    // out and back.
    d->m_cQualityThresholdMin = -1;
    d->m_cQualityThresholdParameter = 4;
    d->m_bCompareString = true;
    info->m_ucRefStrType = 2;
    std::strcpy(d->m_szReferenceString, "^AB");
    d->m_bCheckLength = true;
    d->m_lExpectedLength = 9;
    d->m_dMeasThreshAbs = 7.5;
    d->m_lNumScanlines = 12;
    d->m_lMinIdenticalScanlines = 3;
    d->m_lStartStopTolerance = 1;
    d->m_lSlanted = 2;
    d->m_lQuietZone = 7;
    d->m_dOrientation = 45.0;
    d->m_TeachPose = CTransformation(11.0, 22.0, 0.5);

    // The three bytes in front make the start position non-zero. The writer must leave them alone
    // and return an absolute end position; the offsets checked below are relative to the block,
    // hence mid(3).
    QByteArray block("XYZ");
    const int end = info->getData(block, 3);
    EXPECT_EQ(end, block.size());
    const QByteArray b = block.mid(3);
    // Plain char may be signed, so the byte goes through unsigned char to compare as 0 to 255. The
    // threshold minimum is read as signed char instead, because it holds -1.
    auto at = [&b](int i) { return static_cast<int>(static_cast<unsigned char>(b.at(i))); };
    EXPECT_EQ(at(0), 1);                      // active
    EXPECT_EQ(at(1), COLOR_SINGLE);           // colour model
    EXPECT_EQ(int4(b, 3), 2);                // minimum count
    EXPECT_EQ(at(7), BARCODE_CODE128);
    EXPECT_EQ(at(8), 1);                      // check character
    EXPECT_EQ(int4(b, 10), 3);               // maximum count
    EXPECT_EQ(int4(b, 14), 40);
    EXPECT_EQ(at(18), 1);                     // polarity
    EXPECT_EQ(int4(b, 20), 6);
    EXPECT_EQ(b.mid(24, 6), QByteArray("NOREAD"));
    // From here on offsets shift with the strings stored before them. "NOREAD" fills bytes 24 to
    // 29, so this field is at 33. The 3 bytes of "^AB" add to the shift further down, which is why
    // later offsets carry + 9, that is 6 + 3.
    EXPECT_EQ(static_cast<signed char>(b.at(24 + 6 + 3)), -1); // threshold minimum, signed
    EXPECT_EQ(at(24 + 6 + 6), 2);             // reference-string type
    EXPECT_EQ(int4(b, 31 + 6), 3);
    EXPECT_EQ(b.mid(35 + 6, 3), QByteArray("^AB"));
    EXPECT_EQ(at(35 + 9), 1);                 // check length
    EXPECT_FLOAT_EQ(CTarrow::byte4Tofloat(b, 40 + 9), 7.5f);
    EXPECT_EQ(at(54 + 9), 7);                 // quiet zone index
    EXPECT_FLOAT_EQ(CTarrow::byte4Tofloat(b, 67 + 9), 45.0f);
    // The name closes the block as a length byte and its characters, 7 bytes here. The literal is
    // split in two because C is a hex digit: written as one, the escape \x06 would swallow it.
    EXPECT_EQ(b.right(7), QByteArray("\x06" "Code 1"));

    auto copy = barcode();
    // The return value counts from the start of the array, prefix included, while size() counts
    // the block alone, so the two differ by 3.
    EXPECT_EQ(copy->setData(block, 3), end);
    EXPECT_EQ(copy->size(), end - 3);
    const CDtc_Barcode* c = copy->reader();
    EXPECT_EQ(copy->name(), "Code 1");
    EXPECT_EQ(c->m_lMinNumDecodedString, 2);
    EXPECT_EQ(c->m_lBarcodeType, BARCODE_CODE128);
    EXPECT_STREQ(c->m_szDefaultResultString, "NOREAD");
    EXPECT_STREQ(c->m_szReferenceString, "^AB");
    EXPECT_EQ(c->m_cQualityThresholdMin, -1);
    EXPECT_EQ(copy->m_ucRefStrType, 2);
    EXPECT_EQ(c->m_lQuietZone, 7);
    EXPECT_DOUBLE_EQ(c->m_dMeasThreshAbs, 7.5);
    EXPECT_NEAR(c->m_TeachPose.m_dAngle, 0.5, 1e-6);
    // The sine has to agree with the angle after reading, or the pose would be inconsistent in
    // itself.
    EXPECT_NEAR(c->m_TeachPose.m_dSin, std::sin(0.5), 1e-6);
    QByteArray again("XYZ");
    copy->getData(again, 3);
    EXPECT_EQ(again, block);
}

// A refused block is reported by returning the size of the array, and nothing in the target may
// change. That requires the reader to check the whole block before it stores a field: the longest
// cuts lack only the end of the name, yet the name and the expected length must keep their old
// values.
TEST(BarcodeInstance, ShortOrMalformedBlocksAreRefused)
{
    ensureFramework();
    auto info = barcode();
    info->setName(QStringLiteral("B"));
    QByteArray block;
    const int end = info->getData(block, 0);
    auto target = barcode();
    target->setName(QStringLiteral("kept"));
    target->reader()->m_lExpectedLength = 77;
    for (int n = 0; n < end; ++n) {
        EXPECT_EQ(target->setData(block.left(n), 0), n) << n;
        EXPECT_EQ(target->name(), "kept");
        EXPECT_EQ(target->reader()->m_lExpectedLength, 77);
    }
    // A string length beyond the block.
    QByteArray bad = block;
    // Offset 20 holds the length of the default result string. A block read in full also returns
    // its size here, so the return value alone cannot show the refusal; the name, still "kept",
    // does.
    CTarrow::intTo4Byte(100000, bad, 20);
    EXPECT_EQ(target->setData(bad, 0), bad.size());
    EXPECT_EQ(target->name(), "kept");
}

// Checks the text values in the map, a round trip through a second detector, and what a map with
// few keys does to values already set.
TEST(BarcodeInstance, MapKeysAndMissingKeys)
{
    ensureFramework();
    auto info = barcode();
    CDtc_Barcode* d = info->reader();
    d->m_lSlanted = 1;
    d->m_lQuietZone = 3;
    QMap<QString, QString> map;
    info->getData(&map);
    EXPECT_EQ(map.value("Barcode_Type"), "9");
    EXPECT_EQ(map.value("Slanted"), "auto");
    // The map does not carry the member's own number: 3 is written as "1", and "1" in the sparse
    // map below reads back as 3.
    EXPECT_EQ(map.value("QuietZone"), "1");
    EXPECT_EQ(map.value("ElementSizeMax"), "8");
    EXPECT_EQ(map.value("MeasThres"), "0.05");
    EXPECT_TRUE(map.contains("Barcode Polarity"));
    EXPECT_TRUE(map.contains("MINNumDecodedString"));
    EXPECT_FALSE(map.contains("name"));

    auto other = barcode();
    // The name is read from the map but not written to it, so it is put in by hand here and taken
    // out again of the expected map.
    map.insert("name", "Reader 2");
    other->setData(&map);
    QMap<QString, QString> back;
    other->getData(&back);
    QMap<QString, QString> expected = map;
    expected.remove("name");
    EXPECT_EQ(back, expected);
    EXPECT_EQ(other->name(), "Reader 2");

    // Missing keys: some keep, the rest read as empty.
    CDtc_Barcode* o = other->reader();
    o->m_lPolarity = 1;
    o->m_lSlanted = 2;
    o->m_cQualityThresholdMin = 3;
    // Three keys only. An unknown word such as "diagonal" leaves the slant at 2. Of the missing
    // keys, polarity and the threshold minimum keep their values, while the barcode type and the
    // maximum count become 0.
    QMap<QString, QString> sparse{{"StartStopTolerance", "1"}, {"QuietZone", "1"}, {"Slanted", "diagonal"}};
    other->setData(&sparse);
    EXPECT_EQ(o->m_lBarcodeType, 0);
    EXPECT_EQ(o->m_lPolarity, 1);
    EXPECT_EQ(o->m_lSlanted, 2);
    EXPECT_EQ(o->m_lStartStopTolerance, 1);
    EXPECT_EQ(o->m_lQuietZone, 3);
    EXPECT_EQ(o->m_cQualityThresholdMin, 3);
    EXPECT_EQ(o->m_lMaxNumDecodedString, 0);
    EXPECT_STREQ(o->m_szReferenceString, "");
}

namespace {

// Builds a result record as the detector receives it. Each put call returns the next free
// position, which chains the fields. The head takes 19 bytes: pass at 0, result at 2, time at 6,
// and the string count at 15. Each string then has two bytes, its length, its characters, a
// quality count and the quality bytes; the regions follow.
QByteArray barcodeRecord(unsigned char pass, const QList<QByteArray>& strings, const QList<RegionEntry>& regions)
{
    QByteArray r;
    int p = putByte(r, 0, pass);
    p = putByte(r, p, 0);
    p = putFloat(r, p, 100.0f);
    p = putInt(r, p, 12);
    p = putInt(r, p, 0);
    p = putByte(r, p, 0);
    p = putInt(r, p, strings.size());
    for (const QByteArray& s : strings) {
        p = putByte(r, p, 1);
        p = putByte(r, p, 0);
        p = putInt(r, p, s.size());
        p = putBytes(r, p, s);
        p = putInt(r, p, 3);
        // Three quality values, the last one 0xff, which the decoder must take as the signed value
        // -1.
        p = putBytes(r, p, QByteArray("\x04\x03\xff", 3));
    }
    writeRegionEntries(r, p, regions);
    return r;
}

} // namespace

// Decodes a full record with two strings and three regions, then shows that cut or inconsistent
// records leave the last good result in place.
TEST(BarcodeInstance, ResultRecordDecodedAndShortRecordsRefused)
{
    ensureFramework();
    auto info = barcode();
    info->reader()->m_lMaxNumDecodedString = 2;
    RegionEntry search{1, 0x00, 320.0f, 240.0f, 100.0f, 50.0f, 0.0f};
    RegionEntry result{3, 0x00, 300.5f, 200.0f, 60.0f, 20.0f, 0.25f};
    RegionEntry circle{1, 0x10, 10.0f, 20.0f, 5.0f, 0.0f, 0.0f};
    const QByteArray record = barcodeRecord(1, {"4006381333931", "XY"}, {search, result, circle});
    // Two bytes before the record check that decoding starts at the given position and returns an
    // absolute end.
    EXPECT_EQ(info->setResultData(QByteArray("..") + record, 2), record.size() + 2);
    const CDtc_Barcode* d = info->reader();
    EXPECT_TRUE(d->m_bPass);
    EXPECT_DOUBLE_EQ(d->m_dResult, 100.0);
    EXPECT_EQ(d->m_lExecTime, 12);
    ASSERT_EQ(d->m_lNumDecoded, 2);
    EXPECT_STREQ(d->m_szDecodedString[0], "4006381333931");
    EXPECT_EQ(d->m_lDecodedStringLength[1], 2);
    EXPECT_TRUE(d->m_bStringComparison[0]);
    EXPECT_EQ(d->m_cQuality[0][1], 3);
    EXPECT_EQ(d->m_cQuality[0][2], -1);
    // The record carries three quality values, so the fourth reads as -1, the same as the 0xff
    // sent for the third.
    EXPECT_EQ(d->m_cQuality[0][3], -1);
    EXPECT_DOUBLE_EQ(d->m_ResultRoi[0].m_dCenterCol, 300.5);
    EXPECT_DOUBLE_EQ(d->m_ResultRoi[0].m_dHalfHeight, 20.0);
    // The search entry lands on overlay region 0. The circle also has 1 as its first value but its
    // centre is at column 10; the region must stay at 320.
    EXPECT_NEAR(info->imageWidgetOverlay()->roiAt(0)->getRect().center().x(), 320.0, 0.5);

    // Pass byte 2 is a fail; a record cut anywhere is refused and changes nothing.
    QByteArray failed = record;
    failed[0] = 2;
    // Leaves the pass flag false before the loop. The cut records start with pass byte 1, so a
    // decoder that stored fields before it had checked the whole record would turn the flag true
    // and be noticed.
    info->setResultData(failed, 0);
    EXPECT_FALSE(d->m_bPass);
    for (int n = 0; n < record.size(); ++n) {
        EXPECT_EQ(info->setResultData(record.left(n), 0), n) << n;
        EXPECT_FALSE(d->m_bPass);
    }
    QByteArray negative = record;
    // Offset 15 is the string count. A refusal returns the full size, just as a success does, so
    // the count still being 2 is what proves that nothing was taken over.
    CTarrow::intTo4Byte(-1, negative, 15);
    EXPECT_EQ(info->setResultData(negative, 0), negative.size());
    EXPECT_EQ(d->m_lNumDecoded, 2);
}

// Sets the results directly, without a run, and checks the CSV text and then which result items
// show.
TEST(BarcodeInstance, CsvAndResultItems)
{
    ensureFramework();
    auto info = barcode();
    info->setName(QStringLiteral("Barcode 1"));
    CDtc_Barcode* d = info->reader();
    d->m_dResult = 100;
    d->m_lExecTime = 12;
    d->m_lNumDecoded = 1;
    std::strcpy(d->m_szDecodedString[0], "4006381333931");
    d->m_lDecodedStringLength[0] = 13;
    d->m_ResultRoi[0].m_dCenterCol = 320.5;
    d->m_ResultRoi[0].m_dCenterRow = 240;
    const QStringList lines = info->csvResultString().split('\n');
    // The first line is separate from the values. After name, result and time, each code adds
    // seven fields: string, length, one flag, centre column and row, and two more. A second code
    // without a region therefore ends in "B,1" and five zeros.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[1], "Barcode,Barcode 1,100,12,4006381333931,13,0,320.5,240,0,0");
    d->m_lNumDecoded = 2;
    std::strcpy(d->m_szDecodedString[1], "B");
    d->m_lDecodedStringLength[1] = 1;
    EXPECT_TRUE(info->csvResultString().endsWith(",0,0,B,1,0,0,0,0,0"));

    // Items: three overall items and five groups of 32 rows.
    const QList<CDetectorResultInfo*>& items = info->resultInfoGroup()->getResultInfoGroup();
    ASSERT_EQ(items.size(), 8);
    EXPECT_EQ(items[3]->ID(), 0xFFFF);
    EXPECT_EQ(items[3]->childCount(), 32);
    // The group number is in the high byte, 0x200 for group 2. The low part does not run in step
    // with the row: row 0 has 6 and row 31 has 34, not 37, so an id cannot be computed from the
    // row index.
    EXPECT_EQ(items[4]->childInfo(0)->ID(), 0x206);
    EXPECT_EQ(items[4]->childInfo(31)->ID(), 0x200 + 34);
    d->m_lMaxNumDecodedString = 2;
    d->m_bCompareString = true;
    d->m_bQualityParam = false;
    // Applies the three settings above to the items. A maximum of two codes keeps groups 1 and 2,
    // so group 3 is hidden, and within group 2 the compare row shows while the quality row does
    // not.
    info->modifyResultInfo(1, false);
    EXPECT_TRUE(items[4]->childInfo(0)->isVisible());   // group 2, string
    EXPECT_TRUE(items[4]->childInfo(6)->isVisible());   // compare result
    EXPECT_FALSE(items[4]->childInfo(7)->isVisible());  // quality all
    EXPECT_FALSE(items[5]->childInfo(0)->isVisible());  // group 3 hidden
}

TEST(BarcodeInstance, RunsOnTheCurrentImage)
{
    ensureFramework();
    auto img = codeimages::blank(480, 640);
    codeimages::paste(img.get(), ZXing::BarcodeFormat::EAN13, "4006381333931", 180, 200, 2);
    QImage q(img->m_pPlane[0], 640, 480, 640, QImage::Format_Grayscale8);
    // The QImage above only wraps the pixels of img, with 640 bytes per line. copy() makes a deep
    // copy, so the framework's current image does not depend on how long img lives.
    CDalvin::getInstance()->setCurrentImage(q.copy());
    auto info = barcode();
    placeSearch(info.get(), 240, 320, 200, 300);
    EXPECT_EQ(info->executeTeach(false), 0);
    EXPECT_TRUE(info->reader()->m_bTaught);
    ASSERT_EQ(info->reader()->m_lNumDecoded, 1);
    EXPECT_STREQ(info->reader()->m_szDecodedString[0], "4006381333931");
    EXPECT_TRUE(info->reader()->m_bPass);
    // The result region of slot 0 is on the overlay.
    EXPECT_GT(info->imageWidgetOverlay()->roiAt(1)->getRect().width(), 100);
    // Inactive: nothing runs.
    info->setActiveFlag(0);
    // execute() returns 0 for an inactive detector as well, so the count is cleared first: a
    // reader that ran after all would set it back to 1.
    info->reader()->m_lNumDecoded = 0;
    EXPECT_EQ(info->execute(), 0);
    EXPECT_EQ(info->reader()->m_lNumDecoded, 0);
}

// Same plan as the barcode block test, but the parameters go through SetParameter by number, and a
// long expression shifts the offsets of all that follows it.
TEST(DatacodeInstance, BlockLayoutAndRoundTrip)
{
    ensureFramework();
    auto info = datacode();
    CDtc_Datacode* d = info->reader();
    info->setName(QStringLiteral("DC1"));
    int32_t qr = DATACODE_QR;
    d->SetParameter(30, &qr);
    int32_t contrast = 77;
    d->SetParameter(4, &contrast);
    double slant = 0.1745;
    int32_t dm = DATACODE_DATA_MATRIX;
    // Parameter 30 is the symbol type. The contrast is set again after the switch to Data Matrix,
    // so the checks below do not depend on whether a change of type keeps earlier values. The
    // pointer must match the parameter's type: int32_t for 4 and 30, double for 26.
    d->SetParameter(30, &dm);
    d->SetParameter(26, &slant);
    d->SetParameter(4, &contrast);
    d->m_lMaxNumDecodedString = 2;
    // 300 characters do not fit a one-byte length, so this proves that the four-byte length at
    // offset 24 is really used and that the reader's buffer takes the whole text.
    info->setReferenceString(QString(300, QLatin1Char('x')));
    info->m_lRegularExpressionType = 1;
    d->m_lQualityResultType = 1;
    QByteArray block;
    const int end = info->getData(block, 0);
    EXPECT_EQ(block.at(3), 0);            // symbol type
    EXPECT_EQ(int4(block, 14), 2);     // maximum count
    EXPECT_EQ(int4(block, 24), 300);   // expression length
    // Base for the fields after both strings. The expression starts at 28, right after its length,
    // and five more bytes precede the default string, which gives 33 plus the two string lengths.
    const int mn = 33 + 300 + d->m_lDefaultResultStringLength; // the initial-teach flag
    EXPECT_EQ(static_cast<unsigned char>(block.at(mn + 4)), 77); // contrast_min after four list bytes
    EXPECT_FLOAT_EQ(CTarrow::byte4Tofloat(block, mn + 29), 0.1745f);

    auto copy = datacode();
    int32_t pdf = DATACODE_PDF417; // the reading instance starts from another symbol type
    copy->reader()->SetParameter(30, &pdf);
    EXPECT_EQ(copy->setData(block, 0), end);
    EXPECT_EQ(copy->name(), "DC1");
    EXPECT_EQ(copy->referenceString().size(), 300);
    EXPECT_EQ(std::strlen(copy->reader()->m_szReferenceString), 300u);
    int32_t v = 0;
    copy->reader()->GetParameter(4, &v);
    EXPECT_EQ(v, 77);
    double s = 0;
    copy->reader()->GetParameter(26, &s);
    // The block stores the slant as a four-byte float, so the value comes back rounded. Compared
    // with the double 0.1745 it would fail; the expected value takes the same detour through
    // float.
    EXPECT_DOUBLE_EQ(s, static_cast<double>(0.1745f));
    QByteArray again;
    copy->getData(again, 0);
    EXPECT_EQ(again, block);
    for (int n = 0; n < end; n += 7)
        EXPECT_EQ(copy->setData(block.left(n), 0), n) << n;
    EXPECT_EQ(copy->name(), "DC1");
}

// A map written by one detector and read by another must give the same map again. With a sparse
// map, a missing maximum count reads as 0 while the threshold minimum keeps its 2.
TEST(DatacodeInstance, MapRoundTripAndMissingKeys)
{
    ensureFramework();
    auto info = datacode();
    QMap<QString, QString> map;
    info->setName(QStringLiteral("DC"));
    info->getData(&map);
    EXPECT_EQ(map.value("SymbolType"), "0");
    EXPECT_EQ(map.value("SlantMax"), "0.1745");
    // The key's spelling is part of the stored format: reader and writer have to use exactly this
    // string.
    EXPECT_TRUE(map.contains("PostionPatternMin"));
    auto other = datacode();
    other->setData(&map);
    QMap<QString, QString> back;
    other->getData(&back);
    EXPECT_EQ(back, map);
    QMap<QString, QString> sparse{{"RegularExpression", ""}};
    std::strcpy(other->reader()->m_szReferenceString, "old");
    other->reader()->m_cQualityThresholdMin = 2;
    other->setData(&sparse);
    EXPECT_EQ(other->reader()->m_lMaxNumDecodedString, 0);
    EXPECT_EQ(other->reader()->m_cQualityThresholdMin, 2);
    EXPECT_STREQ(other->reader()->m_szReferenceString, "");
}

// Decodes a record without codes and one with a single code. The head differs from the barcode
// record: the count is at offset 14, not 15, because no extra byte precedes it.
TEST(DatacodeInstance, RecordCsvAndRefusal)
{
    ensureFramework();
    auto info = datacode();
    info->setName(QStringLiteral("DC1"));
    QByteArray empty;
    int p = putByte(empty, 0, 1);
    p = putByte(empty, p, 0);
    p = putFloat(empty, p, 0.0f);
    p = putInt(empty, p, 5);
    p = putInt(empty, p, 0);
    p = putInt(empty, p, 0);
    p = putByte(empty, p, 0);
    // Two bytes, a float, three integers and a closing byte: 2 + 4 + 12 + 1 = 19, the size of a
    // record with no codes.
    EXPECT_EQ(empty.size(), 19);
    EXPECT_EQ(info->setResultData(empty, 0), 19);

    QByteArray r;
    p = putByte(r, 0, 1);
    p = putByte(r, p, 0);
    p = putFloat(r, p, 100.0f);
    p = putInt(r, p, 12);
    p = putInt(r, p, 0);
    p = putInt(r, p, 1);
    p = putByte(r, p, 1);
    p = putByte(r, p, 0);
    p = putInt(r, p, 3);
    p = putBytes(r, p, "ABC");
    p = putInt(r, p, 0);
    // The explicit length is needed because the second byte is zero; without it the array would
    // end after the first. The four bytes appear in the CSV line as 80,0,6,6.
    p = putBytes(r, p, QByteArray("\x50\x00\x06\x06", 4));
    p = writeRegionEntries(r, p, {RegionEntry{1, 0, 320, 240, 100, 80, 0}, RegionEntry{3, 0, 320.5f, 240, 30, 30, 0}});
    EXPECT_EQ(info->setResultData(r, 0), r.size());
    const CDtc_Datacode* d = info->reader();
    EXPECT_EQ(d->m_ucContrast[0], 0x50);
    EXPECT_EQ(d->m_ucModuleWidth[0], 6);
    EXPECT_TRUE(info->csvResultString().endsWith("\nDatacode,DC1,100,12,ABC,3,0,80,0,6,6,320.5,240,0,1"));
    for (int n = 0; n < r.size(); ++n)
        EXPECT_EQ(info->setResultData(r.left(n), 0), n);
    QByteArray six = r;
    CTarrow::intTo4Byte(6, six, 14); // more codes than a reader keeps
    // The size is returned on success and on refusal alike; the count staying at 1 shows that the
    // record was refused.
    EXPECT_EQ(info->setResultData(six, 0), six.size());
    EXPECT_EQ(d->m_lNumDecoded, 1);
}

TEST(DatacodeInstance, TeachOnTheCurrentImageAndRun)
{
    ensureFramework();
    auto img = codeimages::blank(480, 640);
    codeimages::paste(img.get(), ZXing::BarcodeFormat::DataMatrix, "ZENTO 42", 60, 60, 5);
    QImage q(img->m_pPlane[0], 640, 480, 640, QImage::Format_Grayscale8);
    CDalvin::getInstance()->setCurrentImage(q.copy());
    auto info = datacode();
    placeSearch(info.get(), 240, 320, 220, 300);
    info->executeTeach(false);
    // The flag is raised after the first teach, so finding it false below is the work of
    // teachWithCurrentImage().
    info->setInitialTeach(true);
    info->teachWithCurrentImage();
    EXPECT_FALSE(info->reader()->m_bInitialTeach);
    EXPECT_EQ(info->execute(), 0);
    ASSERT_EQ(info->reader()->m_lNumDecoded, 1);
    EXPECT_STREQ(info->reader()->m_szDecodedString[0], "ZENTO 42");
}

// A reader has one region slot, the search region; the result regions on its
// overlay have none. Adding a reader to a job and opening the saved job again
// must not ask the reader for a slot it lacks.
TEST(CodeReaderInstances, AddedAndReopenedAskOnlyForTheSearchSlot)
{
    ensureFramework();
    CDalvin* fw = CDalvin::getInstance();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("readers.zjob"));
    // The complaint about a region index is looked for in the program's standard output, so adding
    // and opening are captured separately. The outcomes are kept in bools and asserted only after
    // both captures have ended: an ASSERT returns from the test at once and would leave a capture
    // running.
    testing::internal::CaptureStdout();
    const bool added = fw->addDetector(kBarcodeId) && fw->addDetector(kDatacodeId);
    const bool saved = added && fw->saveJob(path);
    const std::string onAdding = testing::internal::GetCapturedStdout();
    testing::internal::CaptureStdout();
    // Each step runs only if the one before succeeded, so the first ASSERT to fail below names the
    // step that went wrong.
    const bool opened = saved && fw->openJob(path);
    const std::string onOpening = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(added);
    ASSERT_TRUE(saved) << fw->lastError().toStdString();
    ASSERT_TRUE(opened) << fw->lastError().toStdString();
    EXPECT_EQ(fw->activeJob()->detectorCount(), 2);
    EXPECT_EQ(onAdding.find("Bad ROI index"), std::string::npos) << onAdding;
    EXPECT_EQ(onOpening.find("Bad ROI index"), std::string::npos) << onOpening;
}
