// Data-code reader on synthetic Data Matrix and QR symbols.

#include "CodeImages.h"

#include <Dtc_Datacode.h>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

using ZXing::BarcodeFormat;

namespace {

struct Reader {
    Reader(int symbolType, int rows = 300, int cols = 400) : det(rows, cols)
    {
        const int32_t type = symbolType, moduleMin = 2;
        det.SetParameter(30, &type);
        det.SetParameter(15, &moduleMin); // the symbols here have 4 and 5 pixel modules
        det.SetRoi(new CRoi_Rectangle(rows / 2.0, cols / 2.0, rows / 2.0 - 2, cols / 2.0 - 2), 0);
    }
    CDtc_Datacode det;
};

} // namespace

TEST(Datacode, ReadsDataMatrixAndQr)
{
    struct Case {
        BarcodeFormat format;
        int type;
        const char* text;
    };
    const Case cases[] = {
        {BarcodeFormat::DataMatrix, DATACODE_DATA_MATRIX, "ZENTO DM 0123456789"},
        {BarcodeFormat::QRCode, DATACODE_QR, "https://example.org/zento?q=1"},
    };
    for (const Case& c : cases) {
        auto img = codeimages::blank(300, 400);
        // Well away from the centre lines of the search region.
        codeimages::paste(img.get(), c.format, c.text, 20, 20, 4);
        Reader r(c.type);
        ASSERT_TRUE(r.det.m_bTaught) << c.text;
        ASSERT_EQ(r.det.Execute(img.get(), nullptr, 0), 0) << c.text;
        ASSERT_EQ(r.det.m_lNumDecoded, 1) << c.text;
        EXPECT_STREQ(r.det.m_szDecodedString[0], c.text);
        EXPECT_TRUE(r.det.m_bPass);
        EXPECT_DOUBLE_EQ(r.det.m_dResult, 100.0);
        EXPECT_GT(r.det.m_ucContrast[0], 150);
        EXPECT_NEAR(r.det.m_ucModuleWidth[0], 4, 1);
        EXPECT_NEAR(r.det.m_ucModuleHeight[0], 4, 1);
        EXPECT_GT(r.det.m_ResultRoi[0].m_dHalfWidth, 20.0);
        EXPECT_LT(r.det.m_ResultRoi[0].m_dCenterRow, 150.0);
    }
}

TEST(Datacode, CountsAndEmptyRegion)
{
    auto img = codeimages::blank(300, 600);
    codeimages::paste(img.get(), BarcodeFormat::DataMatrix, "ONE", 40, 40, 4);
    codeimages::paste(img.get(), BarcodeFormat::DataMatrix, "TWO", 40, 260, 4);
    codeimages::paste(img.get(), BarcodeFormat::DataMatrix, "THREE", 180, 460, 4);
    Reader r(DATACODE_DATA_MATRIX, 300, 600);
    r.det.m_lMaxNumDecodedString = 2;
    ASSERT_EQ(r.det.Execute(img.get(), nullptr, 0), 0);
    EXPECT_EQ(r.det.m_lNumDecoded, 2);
    EXPECT_TRUE(r.det.m_bMoreDecoded);
    EXPECT_DOUBLE_EQ(r.det.m_dResult, 100.0);

    // Nothing found: not valid, not passed, score stays -1 even with minimum 0.
    auto empty = codeimages::blank(300, 600);
    r.det.m_lMinNumDecodedString = 0;
    ASSERT_EQ(r.det.Execute(empty.get(), nullptr, 0), 0);
    EXPECT_EQ(r.det.m_lNumDecoded, 0);
    EXPECT_DOUBLE_EQ(r.det.m_dResult, -1.0);
    EXPECT_FALSE(r.det.m_bResultValid);
    EXPECT_FALSE(r.det.m_bPass);
}

TEST(Datacode, ReferenceComparisonReordersSlots)
{
    auto img = codeimages::blank(300, 600);
    codeimages::paste(img.get(), BarcodeFormat::QRCode, "LOT-A", 40, 40, 4);
    codeimages::paste(img.get(), BarcodeFormat::QRCode, "SERIAL-9", 40, 320, 4);
    Reader r(DATACODE_QR, 300, 600);
    r.det.m_lMaxNumDecodedString = 2;
    r.det.m_bCompareString = true;
    std::strcpy(r.det.m_szReferenceString, "^SERIAL");
    ASSERT_EQ(r.det.Execute(img.get(), nullptr, 0), 0);
    ASSERT_EQ(r.det.m_lNumDecoded, 2);
    EXPECT_STREQ(r.det.m_szDecodedString[0], "SERIAL-9");
    EXPECT_TRUE(r.det.m_bStringComparison[0]);
    EXPECT_FALSE(r.det.m_bStringComparison[1]);
    EXPECT_GT(r.det.m_ResultRoi[0].m_dCenterCol, 300.0); // the region moved with its string
    EXPECT_TRUE(r.det.m_bPass);
}

TEST(Datacode, ParametersGoThroughTheModel)
{
    Reader r(DATACODE_DATA_MATRIX);
    int32_t v = 0;
    // An odd column count is made even by the list before the model sees it.
    const int32_t cols = 11;
    ASSERT_EQ(r.det.SetParameter(10, &cols, &v), 0);
    EXPECT_EQ(v, 10);
    ASSERT_EQ(r.det.GetParameter(10, &v), 0);
    EXPECT_EQ(v, 10);
    // Quality type changes only the list; symbol type resets the rest.
    const int32_t aim = 2;
    ASSERT_EQ(r.det.SetParameter(32, &aim, &v), 0);
    EXPECT_EQ(v, 2);
    const int32_t pdf = DATACODE_PDF417;
    ASSERT_EQ(r.det.SetParameter(30, &pdf, &v), 0);
    ASSERT_EQ(r.det.GetParameter(32, &v), 0);
    EXPECT_EQ(v, 1);
    ASSERT_EQ(r.det.GetParameter(10, &v), 0);
    EXPECT_EQ(v, 1);
    EXPECT_TRUE(r.det.m_bInitialTeach);
    EXPECT_EQ(r.det.SetParameter(33, &v), 1);
    EXPECT_EQ(r.det.GetParameter(-1, &v), 1);
    // An unknown symbol type leaves the list alone.
    const int32_t bad = 5;
    EXPECT_EQ(r.det.SetParameter(30, &bad, &v), 1);
    ASSERT_EQ(r.det.GetParameter(30, &v), 0);
    EXPECT_EQ(v, DATACODE_PDF417);
}

TEST(Datacode, TrainingReadsTheLearnedValuesBack)
{
    auto img = codeimages::blank(300, 400, 20);
    codeimages::paste(img.get(), BarcodeFormat::DataMatrix, "LIGHT ON DARK", 60, 60, 5, 60, 230, 20);
    Reader r(DATACODE_DATA_MATRIX);
    const int32_t enhanced = 1; // every preset starts from the table: dark on light
    ASSERT_EQ(r.det.SetParameter(31, &enhanced), 0);
    int32_t polarity = -1;
    ASSERT_EQ(r.det.GetParameter(2, &polarity), 0);
    EXPECT_EQ(polarity, 0);
    ASSERT_EQ(r.det.Execute(img.get(), nullptr, 0), 0);
    EXPECT_EQ(r.det.m_lNumDecoded, 0);
    // A teach on an image without the code trains nothing: the next teach is still the first.
    auto empty = codeimages::blank(300, 400, 20);
    ASSERT_EQ(r.det.Teach(empty.get(), nullptr), 0);
    EXPECT_TRUE(r.det.m_bInitialTeach);
    ASSERT_EQ(r.det.GetParameter(2, &polarity), 0);
    EXPECT_EQ(polarity, 0);
    ASSERT_EQ(r.det.Teach(img.get(), nullptr), 0);
    EXPECT_FALSE(r.det.m_bInitialTeach);
    EXPECT_EQ(r.det.m_lNumDecoded, 1);
    ASSERT_EQ(r.det.GetParameter(2, &polarity), 0);
    EXPECT_EQ(polarity, 1); // light_on_dark
    ASSERT_EQ(r.det.Execute(img.get(), nullptr, 0), 0);
    EXPECT_STREQ(r.det.m_szDecodedString[0], "LIGHT ON DARK");
    // Teach without an image does nothing.
    EXPECT_EQ(r.det.TeachInternal(), 0);
}

TEST(Datacode, GradingFillsTheSlotsAndDecidesThePass)
{
    // Quality type 1 (ISO/IEC 15415, eight grades) and 2 (AIM DPM, eight grades and
    // the mean light in percent), on a clean and on a faint symbol.
    struct Case {
        int32_t quality;
        unsigned char dark;
        int slots;
        bool pass;
    };
    const Case cases[] = {{1, 20, 8, true}, {2, 20, 9, true}, {1, 150, 8, false}, {2, 150, 9, true}};
    for (const Case& c : cases) {
        auto img = codeimages::blank(300, 400);
        codeimages::paste(img.get(), BarcodeFormat::DataMatrix, "GRADE", 60, 60, 5, 60, c.dark, 230);
        Reader r(DATACODE_DATA_MATRIX);
        ASSERT_EQ(r.det.SetParameter(32, &c.quality), 0);
        r.det.m_bQualityThresholdActive = true;
        r.det.m_cQualityThresholdParameter = 0; // overall grade at least C
        r.det.m_cQualityThresholdMin = 2;
        ASSERT_EQ(r.det.Execute(img.get(), nullptr, 0), 0) << c.quality;
        ASSERT_EQ(r.det.m_lNumDecoded, 1);
        EXPECT_TRUE(r.det.m_bResultValid);
        for (int k = 0; k < c.slots && k < 8; ++k)
            EXPECT_GE(r.det.m_cQuality[0][k], 0) << c.quality << " slot " << k;
        if (c.slots == 9)
            EXPECT_GT(r.det.m_cQuality[0][8], 80); // mean light 230 / 255
        else
            EXPECT_EQ(r.det.m_cQuality[0][8], -1);
        EXPECT_EQ(r.det.m_bPass, c.pass) << c.quality << " dark " << int(c.dark);
    }
}

TEST(Datacode, CountAndLengthLimitsThatKeepNothingAreRefused)
{
    auto img = codeimages::blank(300, 400);
    codeimages::paste(img.get(), BarcodeFormat::DataMatrix, "LIMITS", 60, 60, 5);
    struct Case {
        int maxLength, minCount, maxCount;
        int result;
    };
    const Case cases[] = {{-1, 1, 1, 1}, {0, 1, 1, 1}, {512, 0, 0, 1}, {512, -1, 1, 1},
                          {513, 1, 1, 1}, {512, 6, 5, 1}, {512, 0, 6, 1}, {1, 0, 1, 0}};
    for (const Case& c : cases) {
        Reader r(DATACODE_DATA_MATRIX);
        r.det.m_lMaxLengthDecodedString = c.maxLength;
        r.det.m_lMinNumDecodedString = c.minCount;
        r.det.m_lMaxNumDecodedString = c.maxCount;
        EXPECT_EQ(r.det.Execute(img.get(), nullptr, 0), c.result) << c.maxLength << " " << c.maxCount;
        EXPECT_EQ(r.det.m_bPass, c.result == 0) << c.maxLength << " " << c.maxCount;
        EXPECT_EQ(r.det.m_bResultValid, c.result == 0);
    }
}

TEST(Datacode, QualityFlagsMoveWithTheirStrings)
{
    // The large faint symbol is read first and does not match; the matching clean
    // one moves to slot 0 and takes its passed quality check along.
    auto img = codeimages::blank(300, 640);
    codeimages::paste(img.get(), BarcodeFormat::QRCode, "LOT-A", 40, 40, 8, 60, 150, 230);
    codeimages::paste(img.get(), BarcodeFormat::QRCode, "SERIAL-9", 60, 420, 5);
    Reader r(DATACODE_QR, 300, 640);
    const int32_t iso = 1;
    ASSERT_EQ(r.det.SetParameter(32, &iso), 0);
    r.det.m_lMaxNumDecodedString = 2;
    r.det.m_bCompareString = true;
    std::strcpy(r.det.m_szReferenceString, "^SERIAL");
    r.det.m_bQualityThresholdActive = true;
    r.det.m_cQualityThresholdParameter = 1; // symbol contrast
    r.det.m_cQualityThresholdMin = 3;
    ASSERT_EQ(r.det.Execute(img.get(), nullptr, 0), 0);
    ASSERT_EQ(r.det.m_lNumDecoded, 2);
    EXPECT_STREQ(r.det.m_szDecodedString[0], "SERIAL-9");
    for (int k = 0; k < 2; ++k)
        EXPECT_EQ(r.det.m_bQualityCheck[k], r.det.m_cQuality[k][1] >= 3) << k;
    EXPECT_TRUE(r.det.m_bQualityCheck[0]);
    EXPECT_FALSE(r.det.m_bQualityCheck[1]);
    EXPECT_FALSE(r.det.m_bPass);
}
