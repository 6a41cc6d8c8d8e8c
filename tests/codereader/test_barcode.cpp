// Barcode reader on synthetic images written by the decoder library's writer.

#include "CodeImages.h"

#include <Dtc_Barcode.h>
#include <mvlib/mvlib.h>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

using ZXing::BarcodeFormat;

namespace {

// Runs the barcode reader end to end on painted images and checks its strings, counts, score,
// verdict, regions and grades. A test draws symbols on a blank image, lets the fixture set the
// type, region and taught state, then adjusts public fields and calls Execute, which returns 0 for
// a completed run and 1 for a refusal. Finding nothing is still a completed run, so the tests
// check the decoded count separately. Count, length and comparison settings take effect at the
// next Execute, while the tests that change the quality flag for the model or the slant index call
// Teach again.
struct Reader {
    explicit Reader(int type, int rows = 240, int cols = 640) : det(rows, cols)
    {
        // The type has to be in place before Teach below, which prepares the reader for it.
        det.m_lBarcodeType = type;
        // The region is given as centre and half sizes and stays 2 pixels inside the image: 240
        // rows give centre 120 and half height 118, so rows 2 to 238. Nothing here deletes the
        // rectangle after handing it over.
        det.SetRoi(new CRoi_Rectangle(rows / 2.0, cols / 2.0, rows / 2.0 - 2, cols / 2.0 - 2), 0);
        det.Teach(nullptr, nullptr);
    }
    CDtc_Barcode det;
};

} // namespace

TEST(Barcode, ReadsLinearSymbologies)
{
    struct Case {
        BarcodeFormat format;
        int type;
        const char* text;
    };
    const Case cases[] = {
        {BarcodeFormat::EAN13, BARCODE_EAN13, "4006381333931"},
        {BarcodeFormat::Code128, BARCODE_CODE128, "ZENTO-128"},
        {BarcodeFormat::Code39, BARCODE_CODE39, "ABC123"},
        {BarcodeFormat::EAN8, BARCODE_EAN8, "96385074"},
    };
    for (const Case& c : cases) {
        auto img = codeimages::blank(240, 640);
        codeimages::paste(img.get(), c.format, c.text, 80, 100, 3);
        Reader r(c.type);
        ASSERT_TRUE(r.det.m_bTaught);
        ASSERT_EQ(r.det.Execute(img.get(), nullptr, 0), 0) << c.text;
        EXPECT_EQ(r.det.m_lNumDecoded, 1) << c.text;
        EXPECT_STREQ(r.det.m_szDecodedString[0], c.text);
        EXPECT_EQ(r.det.m_lDecodedStringLength[0], static_cast<int>(std::strlen(c.text)));
        EXPECT_TRUE(r.det.m_bPass);
        EXPECT_TRUE(r.det.m_bResultValid);
        EXPECT_DOUBLE_EQ(r.det.m_dResult, 100.0);
        // The symbol starts at column 100, so its centre lies half a width further on. A width of
        // 285 pixels would give centre 242.5 and half width 142.5, and the tolerance of 6 pixels
        // is two modules.
        const int w = codeimages::symbolWidth(c.format, c.text, 3);
        EXPECT_NEAR(r.det.m_ResultRoi[0].m_dCenterCol, 100 + w / 2.0, 6.0) << c.text;
        EXPECT_NEAR(r.det.m_ResultRoi[0].m_dHalfWidth, w / 2.0, 6.0) << c.text;
        EXPECT_GE(r.det.m_lExecTime, 0);
    }
}

// The packaged decoder aborts on some EAN-13 images when asked to try harder;
// the reader must never ask it to for linear codes.
TEST(Barcode, Ean13OnAnUprightAndATurnedCodeDoesNotAbort)
{
    auto img = codeimages::blank(400, 400);
    codeimages::paste(img.get(), BarcodeFormat::EAN13, "5901234123457", 40, 60, 2, 40);
    // A second copy turned by 90 degrees.
    auto turned = codeimages::blank(400, 400);
    // Target pixel (r, c) takes source pixel (c, 399 - r), so the top right corner moves to the
    // top left: a quarter turn counter-clockwise. The index arithmetic relies on a square image
    // whose rows are 400 bytes apart.
    for (int r = 0; r < 400; ++r)
        for (int c = 0; c < 400; ++c)
            turned->m_pPlane[0][r * 400 + c] = img->m_pPlane[0][c * 400 + (399 - r)];
    for (CImage* im : {img.get(), turned.get()}) {
        Reader r(BARCODE_EAN13, 400, 400);
        ASSERT_EQ(r.det.Execute(im, nullptr, 0), 0);
        EXPECT_EQ(r.det.m_lNumDecoded, 1);
        EXPECT_STREQ(r.det.m_szDecodedString[0], "5901234123457");
    }
}

TEST(Barcode, LightBarsNeedInvertedPolarity)
{
    auto img = codeimages::blank(240, 640, 20);
    // The last two values are the bar and space greys, here swapped to 230 on 20. The space grey
    // equals the ground of the blank image, so no visible box surrounds the symbol.
    codeimages::paste(img.get(), BarcodeFormat::Code128, "INVERTED", 80, 100, 3, 60, 230, 20);
    Reader r(BARCODE_CODE128);
    r.det.m_lPolarity = 1;
    ASSERT_EQ(r.det.Execute(img.get(), nullptr, 0), 0);
    EXPECT_STREQ(r.det.m_szDecodedString[0], "INVERTED");
}

TEST(Barcode, CountsPassAndMoreDecoded)
{
    auto img = codeimages::blank(240, 640);
    codeimages::paste(img.get(), BarcodeFormat::Code128, "FIRST", 30, 60, 2, 50);
    codeimages::paste(img.get(), BarcodeFormat::Code128, "SECOND", 150, 340, 2, 50);
    // The count limits are left at their defaults here: one string is kept, and the second symbol
    // only raises the more-decoded flag without lowering the score or the verdict.
    Reader r(BARCODE_CODE128);
    ASSERT_EQ(r.det.Execute(img.get(), nullptr, 0), 0);
    EXPECT_EQ(r.det.m_lNumDecoded, 1);
    EXPECT_TRUE(r.det.m_bMoreDecoded);
    EXPECT_DOUBLE_EQ(r.det.m_dResult, 100.0);
    EXPECT_TRUE(r.det.m_bPass);

    r.det.m_lMaxNumDecodedString = 3;
    // Two strings out of three give 200 / 3 = 66.7, and two is below the minimum, so the run
    // fails. Minimum and maximum are both 3, so this score alone does not show which of them is
    // the divisor.
    r.det.m_lMinNumDecodedString = 3;
    ASSERT_EQ(r.det.Execute(img.get(), nullptr, 0), 0);
    EXPECT_EQ(r.det.m_lNumDecoded, 2);
    EXPECT_FALSE(r.det.m_bMoreDecoded);
    EXPECT_NEAR(r.det.m_dResult, 200.0 / 3.0, 1e-9);
    EXPECT_FALSE(r.det.m_bPass);

    // Nothing in the region and no minimum: valid and passed with score 0.
    auto empty = codeimages::blank(240, 640);
    r.det.m_lMinNumDecodedString = 0;
    ASSERT_EQ(r.det.Execute(empty.get(), nullptr, 0), 0);
    EXPECT_EQ(r.det.m_lNumDecoded, 0);
    EXPECT_DOUBLE_EQ(r.det.m_dResult, 0.0);
    EXPECT_TRUE(r.det.m_bPass);
    // With comparison on, an empty result has no matching string and fails, although the minimum
    // count of 0 is met.
    r.det.m_bCompareString = true;
    ASSERT_EQ(r.det.Execute(empty.get(), nullptr, 0), 0);
    EXPECT_FALSE(r.det.m_bPass);
}

TEST(Barcode, MatchingStringsComeFirstAndDecidePass)
{
    auto img = codeimages::blank(360, 640);
    codeimages::paste(img.get(), BarcodeFormat::Code128, "KEEP-1", 20, 60, 2, 40);
    // This symbol lies between the two matching ones, so its place in the last slot comes from the
    // comparison and not from its position. Its centre row is 140 + 40 / 2 = 160, and the
    // tolerance of 25 used below keeps it apart from the others at 40 and 280.
    codeimages::paste(img.get(), BarcodeFormat::Code128, "DROP-2", 140, 60, 2, 40);
    codeimages::paste(img.get(), BarcodeFormat::Code128, "KEEP-3", 260, 60, 2, 40);
    Reader r(BARCODE_CODE128, 360, 640);
    r.det.m_lMaxNumDecodedString = 3;
    r.det.m_bCompareString = true;
    // The anchors make the pattern cover the whole string. Both KEEP strings match; which of the
    // two comes first is left open by the checks below.
    std::strcpy(r.det.m_szReferenceString, "\\AKEEP-[0-9]\\Z");
    ASSERT_EQ(r.det.Execute(img.get(), nullptr, 0), 0);
    ASSERT_EQ(r.det.m_lNumDecoded, 3);
    EXPECT_TRUE(r.det.m_bStringComparison[0]);
    EXPECT_TRUE(r.det.m_bStringComparison[1]);
    EXPECT_FALSE(r.det.m_bStringComparison[2]);
    EXPECT_STREQ(r.det.m_szDecodedString[2], "DROP-2");
    EXPECT_STRNE(r.det.m_szDecodedString[0], "DROP-2");
    // One string that does not match, in slot 2, does not spoil the overall comparison.
    EXPECT_TRUE(r.det.m_bTotalStringComparison);
    EXPECT_TRUE(r.det.m_bPass);
    // The result region moved with its string.
    EXPECT_NEAR(r.det.m_ResultRoi[2].m_dCenterRow, 160, 25);

    std::strcpy(r.det.m_szReferenceString, "NOTHING");
    ASSERT_EQ(r.det.Execute(img.get(), nullptr, 0), 0);
    EXPECT_FALSE(r.det.m_bTotalStringComparison);
    EXPECT_FALSE(r.det.m_bPass);
}

TEST(Barcode, LengthCheckAndTruncation)
{
    auto img = codeimages::blank(240, 640);
    codeimages::paste(img.get(), BarcodeFormat::Code128, "TWELVE-CHARS", 80, 100, 2);
    Reader r(BARCODE_CODE128);
    r.det.m_bCheckLength = true;
    // The text has 12 characters, so an expected length of 5 discards it before it is counted;
    // Execute still returns 0.
    r.det.m_lExpectedLength = 5;
    ASSERT_EQ(r.det.Execute(img.get(), nullptr, 0), 0);
    EXPECT_EQ(r.det.m_lNumDecoded, 0);
    r.det.m_bCheckLength = false;
    // Unlike the length check, the maximum length keeps the string and cuts it. The reported
    // length is that of the stored part, 6 and not 12.
    r.det.m_lMaxLengthDecodedString = 6;
    ASSERT_EQ(r.det.Execute(img.get(), nullptr, 0), 0);
    ASSERT_EQ(r.det.m_lNumDecoded, 1);
    EXPECT_STREQ(r.det.m_szDecodedString[0], "TWELVE");
    EXPECT_EQ(r.det.m_lDecodedStringLength[0], 6);
    EXPECT_TRUE(r.det.m_bStringTruncated[0]);
}

TEST(Barcode, Code32IsReadAsCode39AndConverted)
{
    char out[16];
    // The six characters are base-32 digits over 0 to 9 and the consonants: 3, 21, 23, 19, 8, 20
    // make 123456788, and an A is put in front. The last digit, 8, is the check digit over
    // 12345678. Ending in P instead of N gives 123456789, whose 9 does not agree.
    ASSERT_EQ(ConvertCode32("3PRM8N", out), 0);
    EXPECT_STREQ(out, "A123456788");
    EXPECT_EQ(ConvertCode32("3PRM8P", out), -1); // wrong check digit
    EXPECT_STREQ(out, "");
    EXPECT_EQ(ConvertCode32("3PRMAN", out), -1); // 'A' is not in the alphabet

    auto img = codeimages::blank(240, 640);
    codeimages::paste(img.get(), BarcodeFormat::Code39, "3PRM8N", 80, 100, 3);
    Reader r(BARCODE_CODE32);
    ASSERT_EQ(r.det.Execute(img.get(), nullptr, 0), 0);
    ASSERT_EQ(r.det.m_lNumDecoded, 1);
    EXPECT_STREQ(r.det.m_szDecodedString[0], "A123456788");
    EXPECT_EQ(r.det.m_lDecodedStringLength[0], 10);
    r.det.m_bCheckLength = true;
    // The length check sees the converted string of 10 characters, so the 6 characters printed in
    // the symbol do not satisfy it.
    r.det.m_lExpectedLength = 6;
    ASSERT_EQ(r.det.Execute(img.get(), nullptr, 0), 0);
    EXPECT_EQ(r.det.m_lNumDecoded, 0);
}

TEST(Barcode, RefusesBadStateAndLimits)
{
    auto img = codeimages::blank(240, 640);
    CDtc_Barcode untaught(240, 640);
    untaught.SetRoi(new CRoi_Rectangle(120, 320, 100, 300), 0);
    // A region alone is not enough: without Teach, Execute refuses, yet it still sets the
    // execution time.
    EXPECT_EQ(untaught.Execute(img.get(), nullptr, 0), 1);
    EXPECT_FALSE(untaught.m_bResultValid);
    EXPECT_GE(untaught.m_lExecTime, 0);

    Reader r(BARCODE_CODE128);
    r.det.m_lMaxNumDecodedString = 6;
    EXPECT_EQ(r.det.Execute(img.get(), nullptr, 0), 1);
    // Each setting goes back to an accepted value before the next one is spoiled, so every refusal
    // has a single cause.
    r.det.m_lMaxNumDecodedString = 1;
    r.det.m_lMaxLengthDecodedString = 513;
    EXPECT_EQ(r.det.Execute(img.get(), nullptr, 0), 1);
    r.det.m_lMaxLengthDecodedString = 512;
    r.det.m_lBarcodeType = 27;
    EXPECT_EQ(r.det.Execute(img.get(), nullptr, 0), 1);
    r.det.m_lBarcodeType = BARCODE_CODE128;
    CImage colour(240, 640, COLOR_RGB);
    EXPECT_EQ(r.det.Execute(&colour, nullptr, 0), 1);

    // Regions: only slot 0, only rectangles; the purpose becomes search.
    CRoi_Rectangle second(1, 1, 1, 1);
    EXPECT_EQ(r.det.SetRoi(&second, 1), -1);
    CRoi_Circle circle(10, 10, 5);
    EXPECT_EQ(r.det.SetRoi(&circle, 0), -1);
    auto* rect = new CRoi_Rectangle(120, 320, 100, 300);
    rect->m_nPurpose = ROI_PURPOSE_TEACH;
    EXPECT_EQ(r.det.SetRoi(rect, 0), 0);
    // Reading the purpose through the caller's pointer shows that SetRoi changes the very object
    // it was given.
    EXPECT_EQ(rect->m_nPurpose, ROI_PURPOSE_SEARCH);

    // A structure index outside its table leaves the reader untaught.
    r.det.m_lSlanted = 3;
    // The fixture had already taught this reader, so a failed Teach also withdraws an earlier
    // success.
    r.det.Teach(nullptr, nullptr);
    EXPECT_FALSE(r.det.m_bTaught);
}

TEST(Barcode, TimeLimitZeroMeansNone)
{
    auto img = codeimages::blank(240, 640);
    Reader r(BARCODE_CODE128);
    ASSERT_EQ(r.det.Execute(img.get(), nullptr, 0), 0);
    mv::Tuple value;
    // The limit is read from the model after a run because Execute writes it there: 0 becomes -1,
    // and 5000 is passed on unchanged.
    ASSERT_EQ(mv::get_bar_code_param(mv::Tuple(r.det.m_hBarCodeModel), "timeout", &value), mv::H_MSG_TRUE);
    EXPECT_DOUBLE_EQ(value.D(0), -1.0);
    ASSERT_EQ(r.det.Execute(img.get(), nullptr, 5000), 0);
    ASSERT_EQ(mv::get_bar_code_param(mv::Tuple(r.det.m_hBarCodeModel), "timeout", &value), mv::H_MSG_TRUE);
    EXPECT_DOUBLE_EQ(value.D(0), 5000.0);
    EXPECT_FALSE(r.det.m_bTimeout);
}

TEST(Barcode, ReferenceStringHelpers)
{
    CDtc_Barcode det(10, 10);
    std::strcpy(det.m_szReferenceString, "(unclosed");
    EXPECT_EQ(det.IsReferenceStringInvalid(), 1);
    std::strcpy(det.m_szReferenceString, "A.B");
    EXPECT_EQ(det.IsReferenceStringInvalid(), 0);
    EXPECT_EQ(det.MakeReferenceStringLiteral(), 0);
    // The first \A is the start anchor and the A after it is the literal letter. The escaped dot
    // matches only a dot, so the pattern accepts "A.B" and not "AxB".
    EXPECT_STREQ(det.m_szReferenceString, "\\AA\\.B\\Z");
}

TEST(Barcode, PrintQualityGradesOfACleanAndAFaintCode)
{
    auto clean = codeimages::blank(240, 640);
    codeimages::paste(clean.get(), BarcodeFormat::EAN13, "4006381333931", 80, 100, 3);
    auto faint = codeimages::blank(240, 640, 180);
    // Bars of 120 on a ground of 180 give a contrast of 60 / 255 = 0.24. The darkest value, 120,
    // is above half the brightest, 90, which costs the reflectance grade.
    codeimages::paste(faint.get(), BarcodeFormat::EAN13, "4006381333931", 80, 100, 3, 60, 120, 180);
    Reader r(BARCODE_EAN13);
    r.det.m_bQualityParam = true; // a persistent model keeps what grading needs
    // The constructor taught the reader before the quality flag was set, so the model has to be
    // built again.
    r.det.Teach(nullptr, nullptr);
    r.det.m_bQualityThresholdActive = true;
    r.det.m_cQualityThresholdParameter = 4; // symbol contrast
    r.det.m_cQualityThresholdMin = 3;
    ASSERT_EQ(r.det.Execute(clean.get(), nullptr, 0), 0);
    ASSERT_EQ(r.det.m_lNumDecoded, 1);
    // Nine grades: slot 0 and slots 3 to 10; the composite slots stay ungraded.
    for (int slot : {0, 3, 4, 5, 6, 7, 8, 10})
        EXPECT_EQ(r.det.m_cQuality[0][slot], 4) << slot;
    EXPECT_GE(r.det.m_cQuality[0][9], 3); // decodability
    EXPECT_EQ(r.det.m_cQuality[0][1], -1);
    EXPECT_EQ(r.det.m_cQuality[0][11], -1);
    EXPECT_TRUE(r.det.m_bQualityCheck[0]);
    EXPECT_TRUE(r.det.m_bPass);

    ASSERT_EQ(r.det.Execute(faint.get(), nullptr, 0), 0);
    ASSERT_EQ(r.det.m_lNumDecoded, 1);
    EXPECT_EQ(r.det.m_cQuality[0][4], 1); // symbol contrast 0.24
    EXPECT_EQ(r.det.m_cQuality[0][5], 0); // minimal reflectance above half the maximum
    EXPECT_EQ(r.det.m_cQuality[0][0], 0);
    // The symbol is decoded all the same; the verdict falls because its contrast grade of 1 is
    // below the minimum of 3.
    EXPECT_FALSE(r.det.m_bQualityCheck[0]);
    EXPECT_FALSE(r.det.m_bPass);

    // Letters after the check; ungraded slots stay -1.
    r.det.m_lQualityType = 1;
    ASSERT_EQ(r.det.Execute(clean.get(), nullptr, 0), 0);
    EXPECT_EQ(r.det.m_cQuality[0][0], 'A');
    EXPECT_EQ(r.det.m_cQuality[0][1], -1);
    EXPECT_TRUE(r.det.m_bQualityCheck[0]);

    // Without a persistent model no grades exist: an error.
    r.det.m_bQualityParam = false;
    // The flag is off only while Teach builds the model and on again for Execute, so the run asks
    // for grades the model did not keep.
    r.det.Teach(nullptr, nullptr);
    r.det.m_bQualityParam = true;
    EXPECT_EQ(r.det.Execute(clean.get(), nullptr, 0), 1);
}
