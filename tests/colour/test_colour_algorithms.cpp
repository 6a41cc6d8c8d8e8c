/*
 * Runs the colour detectors directly on generated images, without the framework, and compares
 * scores, mark images, tables and printed lines with values worked out by hand. A detector case
 * builds the image planes, hands over a region, sets public fields, calls Execute or Teach and
 * reads the outcome from the detector's fields. Errors are printed to standard output, so a
 * capture is opened before such a call and read through out(). The blob labeller and the region
 * histogram are also tried on their own.
 */
#include "BlobLabeler.h"
#include "ChannelHistogram.h"
#include "Dtc_ColorArea.h"
#include "Dtc_ColorList.h"
#include "Dtc_ColorValue.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Ends the running capture. GoogleTest allows only one capture of standard output at a time, so a
// CaptureStdout() needs its out() before the next one, even where the text does not matter.
std::string out() { return testing::internal::GetCapturedStdout(); }

// A colour image whose pixel (r, c) gets the three channel bytes of f(r, c).
std::unique_ptr<CImage> colour(int rows, int cols, TColor model,
                               const std::function<void(int, int, unsigned char*)>& f)
{
    std::unique_ptr<CImage> img(new CImage(rows, cols, model));
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            // Starts at zero for each pixel, so a callback may set just the channels it needs; the
            // others are written as 0.
            unsigned char v[4] = {0, 0, 0, 0};
            f(r, c, v);
            // The colour model decides which planes exist. Those it lacks are null and are
            // skipped; the others are stored row by row, without padding.
            for (int k = 0; k < 4; ++k)
                if (img->m_pPlane[k])
                    img->m_pPlane[k][r * cols + c] = v[k];
        }
    return img;
}

std::unique_ptr<CImage> uniform(int rows, int cols, TColor model, unsigned char a, unsigned char b, unsigned char c)
{
    return colour(rows, cols, model, [=](int, int, unsigned char* v) {
        v[0] = a;
        v[1] = b;
        v[2] = c;
    });
}

// Builds a region with a mask of 2 * hh + 1 rows and 2 * hw + 1 columns, for example 3 x 5 for
// half sizes 1 and 2. Its cells count until a test sets them to 2. The plain pointer is meant for
// SetRoi(), which takes the region over.
CRoi_RectangleMask* maskedRect(double row, double col, double hh, double hw)
{
    auto* m = new CRoi_RectangleMask;
    m->m_dCenterRow = row;
    m->m_dCenterCol = col;
    m->CreateMask(hh, hw);
    return m;
}

// Copies the first plane, so the comparison does not depend on an image that the detector frees
// with its next region.
std::vector<unsigned char> bytes(const CImage* img)
{
    return std::vector<unsigned char>(img->m_pPlane[0], img->m_pPlane[0] + img->m_nRows * img->m_nCols);
}

} // namespace

// ---------------------------------------------------------------------------
// Colour value

TEST(ColorValue, MeansAndToleranceDecisions)
{
    // left half (200, 100, 50), right half (100, 50, 0): means 150, 75, 25
    auto img = colour(20, 20, COLOR_RGB, [](int, int c, unsigned char* v) {
        v[0] = c < 10 ? 200 : 100;
        v[1] = c < 10 ? 100 : 50;
        v[2] = c < 10 ? 50 : 0;
    });
    // A row changes the settings of one channel and leaves the others at their defaults, so the
    // score depends on that channel alone.
    struct Case { int channel; float min, max; bool invert; bool active; double score; };
    const Case table[] = {
        {0, 0, 255, false, true, 100},  // defaults pass
        {0, 140, 160, false, true, 100},
        {0, 151, 160, false, true, 0},   // mean below the range
        {1, 0, 74.5f, false, true, 0},   // above
        {1, 70, 80, true, true, 0},      // inverted channel inside its range
        {1, 80, 90, true, true, 100},    // inverted channel outside
        {2, 100, 200, false, false, 100} // inactive channel ignored
    };
    for (const Case& t : table) {
        CDtc_ColorValue v(20, 20);
        // Covers rows 5..14 and all twenty columns, hence both halves equally: (200 + 100) / 2 =
        // 150 for channel 0. The detector takes over the region.
        ASSERT_EQ(v.SetRoi(new CRoi_Rectangle(9.5, 9.5, 4.5, 9.5), 0), 0);
        v.m_afChannelMin[t.channel] = t.min;
        v.m_afChannelMax[t.channel] = t.max;
        v.m_abChannelInvert[t.channel] = t.invert;
        v.m_abChannelActive[t.channel] = t.active;
        ASSERT_EQ(v.Execute(img.get(), nullptr, 0), 0);
        // The means do not depend on the limits or the inversion, so they are the same in the rows
        // of the table.
        EXPECT_NEAR(v.m_afChannelMean[0], 150.0f, 1e-4);
        EXPECT_NEAR(v.m_afChannelMean[1], 75.0f, 1e-4);
        // An inactive channel is not measured; its mean stays at 0 instead of 25.
        EXPECT_NEAR(v.m_afChannelMean[2], t.active ? 25.0f : 0.0f, 1e-4);
        // The score is either 100 or 0, never a share: one active channel that misses its
        // condition is enough for 0. That is why an exact comparison works here.
        EXPECT_EQ(v.m_dResult, t.score) << t.channel << " " << t.min;
        EXPECT_TRUE(v.m_bResultValid);
        EXPECT_EQ(v.m_bPass, t.score == 100);
        EXPECT_GE(v.m_nExecTime, 0);
    }
}

TEST(ColorValue, MeansInRealUnitsOfTheModel)
{
    auto hsv = uniform(8, 8, COLOR_HSV, 128, 51, 255);
    CDtc_ColorValue v(8, 8);
    // Has to match the model of the image; otherwise the run ends with "Image with wrong color
    // type!".
    v.m_eColorModel = COLOR_HSV;
    v.SetRoi(new CRoi_Circle(3.5, 3.5, 2.5), 0);
    ASSERT_EQ(v.Execute(hsv.get(), nullptr, 0), 0);
    // Hue bytes are stretched to 360 degrees, 128 * 360 / 255 = 180.70588. Saturation and value
    // become percentages, 51 * 100 / 255 = 20.
    EXPECT_NEAR(v.m_afChannelMean[0], 180.70588f, 1e-4);
    EXPECT_NEAR(v.m_afChannelMean[1], 20.0f, 1e-4);
    EXPECT_NEAR(v.m_afChannelMean[2], 100.0f, 1e-4);
    EXPECT_EQ(v.m_afChannelMean[3], 0.0f);

    // a single-channel detector keeps the byte scale and logs the conversion on every run
    CImage grey(8, 8, COLOR_SINGLE);
    grey.Fill(77);
    CDtc_ColorValue s(8, 8);
    s.m_eColorModel = COLOR_SINGLE;
    // The grey image has just one plane. With channels 1 and 2 left active the run would be
    // refused for missing channels.
    s.m_abChannelActive[1] = s.m_abChannelActive[2] = false;
    s.SetRoi(new CRoi_Rectangle(4, 4, 2, 2), 0);
    testing::internal::CaptureStdout();
    ASSERT_EQ(s.Execute(&grey, nullptr, 0), 0);
    EXPECT_EQ(out(), "Error: Invalid color model!\nError: ConvertColorDomain() failed!\n");
    EXPECT_NEAR(s.m_afChannelMean[0], 77.0f, 1e-4);
}

TEST(ColorValue, RefusedRunsAndMaskedRegions)
{
    auto img = uniform(10, 10, COLOR_RGB, 10, 20, 30);
    // A setup breaks one precondition, and a null image stands for the shared 10 x 10 one. The
    // masks have 5 x 5 = 25 cells. Setting the half width to 4 after CreateMask() asks for nine
    // columns where the mask has five.
    const struct { std::function<void(CDtc_ColorValue&)> setup; std::unique_ptr<CImage> image; const char* message; } table[] = {
        {[](CDtc_ColorValue& v) { v.SetRoi(new CRoi_Rectangle(5, 5, 2, 2), 0); v.m_bTeachRequired = true; v.m_bTaught = false; },
         nullptr, "Error: Detector has not been teached!\n"},
        {[](CDtc_ColorValue& v) { v.SetRoi(new CRoi_Rectangle(5, 5, 2, 2), 0); }, uniform(11, 10, COLOR_RGB, 0, 0, 0),
         "Error: Bad size of image!\n"},
        {[](CDtc_ColorValue& v) { v.SetRoi(new CRoi_Rectangle(5, 5, 2, 2), 0); }, uniform(10, 10, COLOR_HSV, 0, 0, 0),
         "Error: Image with wrong color type!\n"},
        {[](CDtc_ColorValue& v) { v.SetRoi(new CRoi_Rectangle(5, 5, 2, 2), 0); v.m_abChannelActive[3] = true; }, nullptr,
         "Error: Image does not contain all required channels!\nError: Not all channels of image available!\n"},
        // one pixel beyond the right border
        {[](CDtc_ColorValue& v) { v.SetRoi(new CRoi_Rectangle(5, 7, 2, 3), 0); }, nullptr,
         "Error: Search ROI not completely inside image!\n"},
        {[](CDtc_ColorValue& v) { auto* m = maskedRect(5, 5, 2, 2); std::memset(m->m_pMask, 2, 25); v.SetRoi(m, 0); },
         nullptr, "Error: ROI does not contain any pixels!\n"},
        {[](CDtc_ColorValue& v) { auto* m = maskedRect(5, 5, 2, 2); m->m_dHalfWidth = 4; v.SetRoi(m, 0); }, nullptr,
         "Error: Mask and ROI do not match in size!\n"},
    };
    for (const auto& t : table) {
        CDtc_ColorValue v(10, 10);
        t.setup(v);
        testing::internal::CaptureStdout();
        EXPECT_EQ(v.Execute(t.image ? t.image.get() : img.get(), nullptr, 0), -1);
        EXPECT_EQ(out(), t.message);
        // -1 marks a run without a score, which keeps it apart from a measured score of 0.
        EXPECT_EQ(v.m_dResult, -1.0);
        EXPECT_FALSE(v.m_bPass);
        EXPECT_GE(v.m_nExecTime, 0);
        EXPECT_EQ(v.m_nRows, 10); // only Teach adopts a new size
    }
    // the same geometry as a masked rectangle: means with zeros outside, no score
    CDtc_ColorValue v(10, 10);
    v.SetRoi(maskedRect(5, 7, 2, 3), 0);
    ASSERT_EQ(v.Execute(img.get(), nullptr, 0), 0);
    EXPECT_FALSE(v.m_bResultValid);
    EXPECT_FALSE(v.m_bPass);
    EXPECT_EQ(v.m_dResult, -1.0);
    // Columns 4..10 and five rows make 35 cells, but column 10 lies outside, which leaves 30 with
    // the value 10. The outside cells count as 0, so the mean is 300 / 35, about 8.57. Unlike the
    // plain rectangle, the mask is not refused, yet the result is not valid.
    EXPECT_NEAR(v.m_afChannelMean[0], 10.0f * 30 / 35, 1e-4);
}

TEST(ColorValue, MaskMarkAndPatternImages)
{
    auto img = colour(12, 12, COLOR_RGB, [](int r, int c, unsigned char* v) {
        // Gives the pixels different values from 0 to 143, all within a byte, so a pattern shifted
        // by one row or column is noticed.
        v[0] = static_cast<unsigned char>(r * 12 + c);
        v[1] = 7;
        v[2] = 9;
    });
    auto* m = maskedRect(5, 6, 1, 2); // 3 x 5 cells
    m->m_pMask[0] = 2;                // top-left cell not counted
    // Cell 7 is row 1, column 2 of the mask, because 7 = 1 * 5 + 2; in the image that is the pixel
    // at row 5, column 6.
    m->m_pMask[7] = 2;                // centre row, third cell
    CDtc_ColorValue v(12, 12);
    v.SetRoi(m, 0);
    v.m_dResultMin = 0;
    ASSERT_EQ(v.Execute(img.get(), nullptr, 0), 0);
    // The region's centre (5, 6) less its half sizes 1 and 2 gives the top-left corner (4, 4), the
    // place of the mark image in the full image.
    EXPECT_EQ(v.m_nMarkRow, 4);
    EXPECT_EQ(v.m_nMarkCol, 4);
    ASSERT_NE(v.m_pMarkImage, nullptr);
    // In the mark image 3 is a counted cell and 2 one that the mask leaves out, in the same order
    // as the mask.
    const std::vector<unsigned char> mark = {2, 3, 3, 3, 3, 3, 3, 2, 3, 3, 3, 3, 3, 3, 3};
    EXPECT_EQ(bytes(v.m_pMarkImage), mark);
    ASSERT_NE(v.m_pPatternImage, nullptr);
    EXPECT_EQ(v.m_pPatternImage->m_nRows, 3);
    EXPECT_EQ(v.m_pPatternImage->m_nCols, 5);
    for (int i = 0; i < 15; ++i) // unrotated: the pattern is the region's pixels
        EXPECT_EQ(v.m_pPatternImage->m_pPlane[0][i], (4 + i / 5) * 12 + 4 + i % 5) << i;
    double sum = 0;
    for (int i = 0; i < 15; ++i)
        if (mark[i] == 3)
            sum += (4 + i / 5) * 12 + 4 + i % 5;
    // The 15 pixels add up to 990. Without the two uncounted ones, 52 and 66, there remain 872
    // over 13 cells, about 67.08.
    EXPECT_NEAR(v.m_afChannelMean[0], sum / 13, 1e-4);
    EXPECT_TRUE(v.m_bResultValid);

    // SetRoi frees the images; a refused region is not taken
    EXPECT_EQ(v.SetRoi(nullptr, 1), -1);
    // Lives on the stack, so the detector must not take it over when the index is wrong; deleting
    // it later would be invalid.
    CRoi_Rectangle keep;
    testing::internal::CaptureStdout();
    EXPECT_EQ(v.SetRoi(&keep, 1), -1);
    EXPECT_EQ(out(), "Error: Bad ROI index!\n");
    v.SetRoi(new CRoi_Rectangle(5, 5, 1, 1), 0);
    EXPECT_EQ(v.m_pMarkImage, nullptr);
    EXPECT_EQ(v.m_pPatternImage, nullptr);
}

TEST(ColorValue, TeachAdoptsSizeAndChecksTheImage)
{
    CDtc_ColorValue v(5, 5);
    // Teaching without an image and pose is accepted and returns 0.
    EXPECT_EQ(v.Teach(nullptr, nullptr), 0);
    auto img = uniform(8, 9, COLOR_RGB, 1, 2, 3);
    CTransformation pose(2, 3, 0.5);
    EXPECT_EQ(v.Teach(img.get(), &pose), 0);
    // The detector was made for 5 x 5; a successful Teach() takes the image's 8 x 9 as its size,
    // whereas Execute() refuses an image of another size.
    EXPECT_EQ(v.m_nRows, 8);
    EXPECT_EQ(v.m_nCols, 9);
    EXPECT_EQ(v.m_TeachPose.m_dRow, 2);
    // The detector still expects RGB, so the size fits but the model does not.
    auto hsv = uniform(8, 9, COLOR_HSV, 1, 2, 3);
    testing::internal::CaptureStdout();
    EXPECT_EQ(v.Teach(hsv.get(), nullptr), -1);
    EXPECT_EQ(out(), "Error: Image with wrong color type!\n");
    EXPECT_EQ(v.TeachInternal(), 0);
}

// ---------------------------------------------------------------------------
// Colour area

TEST(ColorArea, SharesOfSelectedPixels)
{
    // hue byte = column * 8 (0..248), saturation and value full
    auto img = colour(16, 32, COLOR_HSV, [](int, int c, unsigned char* v) {
        v[0] = static_cast<unsigned char>(c * 8);
        v[1] = 255;
        v[2] = 255;
    });
    // Hue limits are in degrees and compared as bytes: 180 becomes 127.5, so column 15 with 120 is
    // chosen and column 16 with 128 is not. Inverting takes the other sixteen columns. A range
    // beyond 360 chooses nothing.
    const struct { float hueMin, hueMax; bool invert; double score; } table[] = {
        {0, 360, false, 100},
        {0, 180, false, 16.0 * 100 / 32}, // bytes 0..127.5: columns 0..15
        {0, 180, true, 16.0 * 100 / 32},
        {90, 91, false, 100.0 / 32},      // 63.75..64.46: byte 64 only
        {400, 500, false, 0},
    };
    for (const auto& t : table) {
        CDtc_ColorArea a(16, 32);
        a.m_eColorModel = COLOR_HSV;
        // These limits are percentages: 100 corresponds to the byte 255 that the image holds in
        // both channels.
        a.m_afChannelMax[1] = a.m_afChannelMax[2] = 100;
        a.m_afChannelMin[0] = t.hueMin;
        a.m_afChannelMax[0] = t.hueMax;
        a.m_abChannelInvert[0] = t.invert;
        a.SetRoi(new CRoi_Rectangle(7.5, 15.5, 7.5, 15.5), 0);
        ASSERT_EQ(a.Execute(img.get(), nullptr, 0), 0);
        const double want = t.score;
        EXPECT_NEAR(a.m_dResult, want, 1e-9) << t.hueMin << " " << t.hueMax;
        EXPECT_TRUE(a.m_bResultValid);
        // A share equal to the minimum passes, as the two rows with exactly 50 show.
        EXPECT_EQ(a.m_bPass, want >= 50);
    }
}

TEST(ColorArea, SelectionImageByteForByte)
{
    // red where (r + c) is even
    auto img = colour(6, 6, COLOR_RGB, [](int r, int c, unsigned char* v) { v[0] = (r + c) % 2 ? 0 : 200; });
    CDtc_ColorArea a(6, 6);
    // Only red 200 reaches this limit. The other channels are 0 and lie within their default
    // ranges, so red alone decides.
    a.m_afChannelMin[0] = 100;
    a.SetRoi(new CRoi_Rectangle(2, 2, 1, 1), 0); // rows 1..3, columns 1..3
    ASSERT_EQ(a.Execute(img.get(), nullptr, 0), 0);
    EXPECT_EQ(a.m_nMarkRow, 1);
    EXPECT_EQ(a.m_nMarkCol, 1);
    ASSERT_NE(a.m_pSelectionImage, nullptr);
    // 3 is a chosen pixel and 2 a counted one that was not chosen. The corner (1, 1) has an even
    // sum, so the pattern starts with 3; five of nine are chosen.
    const std::vector<unsigned char> sel = {3, 2, 3, 2, 3, 2, 3, 2, 3};
    EXPECT_EQ(bytes(a.m_pSelectionImage), sel);
    // A plain rectangle has no cells to leave out, so no mark image is made for it.
    EXPECT_EQ(a.m_pMaskMarkImage, nullptr);
    EXPECT_NEAR(a.m_dResult, 500.0 / 9, 1e-9);

    // masked: uncounted cells are 1 in the selection and 2 in the mark image
    auto* m = maskedRect(2, 2, 1, 1);
    // Makes sure that the cell numbers 1 and 7 below lie within the mask before anything is
    // written.
    ASSERT_EQ(m->m_nMaskRows * m->m_nMaskCols, 9);
    m->m_pMask[1] = 2;
    m->m_pMask[7] = 2;
    a.SetRoi(m, 0);
    ASSERT_EQ(a.Execute(img.get(), nullptr, 0), 0);
    const std::vector<unsigned char> masked = {3, 1, 3, 2, 3, 2, 3, 1, 3};
    EXPECT_EQ(bytes(a.m_pSelectionImage), masked);
    const std::vector<unsigned char> mark = {3, 2, 3, 3, 3, 3, 3, 2, 3};
    ASSERT_NE(a.m_pMaskMarkImage, nullptr);
    EXPECT_EQ(bytes(a.m_pMaskMarkImage), mark);
    // The two cells taken out were not red, so five chosen pixels remain while the counted ones
    // drop from nine to seven: 500 / 7, about 71.4.
    EXPECT_NEAR(a.m_dResult, 500.0 / 7, 1e-9);
}

TEST(ColorArea, ObjectSizeFilter)
{
    // three objects of red: a 3x3 square, two 2x2 squares touching at a corner (one object of 8),
    // and a 10x10 square (100 pixels)
    auto img = colour(30, 30, COLOR_RGB, [](int r, int c, unsigned char* v) {
        const bool sq = r >= 2 && r < 5 && c >= 2 && c < 5;
        const bool d1 = r >= 10 && r < 12 && c >= 2 && c < 4;
        const bool d2 = r >= 12 && r < 14 && c >= 4 && c < 6;
        const bool big = r >= 15 && r < 25 && c >= 15 && c < 25;
        v[0] = sq || d1 || d2 || big ? 255 : 0;
    });
    // Both limits are inclusive, and -1 as the maximum means no upper limit. The objects have 9, 8
    // and 100 pixels: 8..8 keeps only the joined pair, 9..99 only the small square, and 0..-1 all
    // 117.
    const struct { int min, max; double selected; } table[] = {
        {0, -1, 117}, {8, 8, 8}, {9, 99, 9}, {100, -1, 100}, {101, -1, 0}, {0, 7, 0}};
    for (const auto& t : table) {
        CDtc_ColorArea a(30, 30);
        a.m_afChannelMin[0] = 128;
        a.m_bObjectSizeActive = true;
        a.m_nObjectSizeMin = t.min;
        a.m_nObjectSizeMax = t.max;
        a.m_dResultMin = 0;
        a.SetRoi(new CRoi_Rectangle(14.5, 14.5, 14.5, 14.5), 0);
        ASSERT_EQ(a.Execute(img.get(), nullptr, 0), 0);
        // The share refers to the whole region of 900 pixels, not to the coloured ones: 117 pixels
        // give 13 percent.
        EXPECT_NEAR(a.m_dResult, t.selected * 100 / 900, 1e-9) << t.min << ".." << t.max;
        int threes = 0;
        for (unsigned char b : bytes(a.m_pSelectionImage)) {
            // Pixels of an object that the size filter drops go back to 2, counted but not chosen;
            // they do not get a value of their own.
            EXPECT_TRUE(b == 2 || b == 3);
            threes += b == 3;
        }
        EXPECT_EQ(threes, t.selected);
    }
}

TEST(ColorArea, TimeLimitAndRefusedModels)
{
    std::unique_ptr<CImage> big(new CImage(4000, 4000, COLOR_RGB));
    big->Fill(9);
    CDtc_ColorArea a(4000, 4000);
    a.m_bObjectSizeActive = true;
    a.SetRoi(new CRoi_Rectangle(1999.5, 1999.5, 1999.5, 1999.5), 0);
    testing::internal::CaptureStdout();
    // The last argument is the time limit in milliseconds. A run that exceeds it returns 4 and a
    // warning and leaves no valid result.
    EXPECT_EQ(a.Execute(big.get(), nullptr, 1), 4); // far beyond 1 ms on any machine
    EXPECT_EQ(out(), "Warning: CDtc_ColorArea::Execute() timed out.\n");
    EXPECT_TRUE(a.m_bTimedOut);
    EXPECT_FALSE(a.m_bResultValid);
    EXPECT_FALSE(a.m_bPass);
    // The same detector runs again with 0 for no limit, so the flag of the earlier timeout has to
    // be cleared at the start of a run.
    EXPECT_EQ(a.Execute(big.get(), nullptr, 0), 0); // no limit
    EXPECT_FALSE(a.m_bTimedOut);
    EXPECT_NEAR(a.m_dResult, 100.0, 1e-9);

    CImage grey(8, 8, COLOR_SINGLE);
    grey.Fill(1);
    CDtc_ColorArea s(8, 8);
    s.m_eColorModel = COLOR_SINGLE;
    s.SetRoi(new CRoi_Rectangle(4, 4, 2, 2), 0);
    testing::internal::CaptureStdout();
    // The area detector needs its limits as bytes and gives up with 11 when the model has no
    // ranges to convert them. The colour value detector prints the same first two lines but
    // finishes its run.
    EXPECT_EQ(s.Execute(&grey, nullptr, 0), 11);
    EXPECT_EQ(out(), "Error: Invalid color model!\nError: ConvertColorDomain() failed!\n"
                     "Can not color convert Min from F32 to U8!\n");
}

TEST(BlobLabeler, AreasAndCandidateLimit)
{
    CBlobLabeler l;
    int count = 0;
    int* areas = nullptr;
    testing::internal::CaptureStdout();
    // Areas exist only after getBlob(); before that the call prints a hint and returns 7.
    EXPECT_EQ(l.GetBlobAreas(&count, &areas), 7);
    EXPECT_EQ(out(), "Calculate at first getBlob()\n");
    // corner contact joins; a gap of one pixel separates
    const unsigned char img[] = {255, 0, 0, 255, 0,
                                 0, 255, 0, 0, 0,
                                 0, 0, 0, 255, 255};
    EXPECT_EQ(l.getBlob(img, 3, 5), 0);
    ASSERT_EQ(l.GetBlobAreas(&count, &areas), 0);
    // The count includes the background as label 0. Its area is 15 - 5 = 10; the objects follow in
    // the order in which a row-by-row scan meets them.
    ASSERT_EQ(count, 4);
    EXPECT_EQ(areas[0], 10);
    EXPECT_EQ(areas[1], 2);
    EXPECT_EQ(areas[2], 1);
    EXPECT_EQ(areas[3], 2);
    // Label 2 is the single pixel in the top row, at column 3.
    EXPECT_EQ(l.FirstColumns()[2], 3);
    // a checkerboard of isolated pixels needs more than the candidate limit
    std::vector<unsigned char> many(300 * 700, 0);
    // Every second row and column gives 150 * 350 = 52500 pixels that do not even touch at a
    // corner, hence as many objects.
    for (int r = 0; r < 300; r += 2)
        for (int c = 0; c < 700; c += 2)
            many[r * 700 + c] = 255;
    testing::internal::CaptureStdout();
    EXPECT_EQ(l.getBlob(many.data(), 300, 700), -1);
    EXPECT_EQ(out(), "Error: No. of blob candidates exceeds m_nMaxNumBlobCandidate = 50000\n");
    // After a failed labelling the areas can still be asked for, but they hold zeros, so no
    // half-finished sizes reach a caller.
    ASSERT_EQ(l.GetBlobAreas(&count, &areas), 0);
    for (int k = 0; k < count; ++k)
        EXPECT_EQ(areas[k], 0);
    // label 0 is the background: 49999 objects fit, 50000 do not
    for (const int objects : {49999, 50000}) {
        // Objects on the even columns of a single row, with a gap after each, make the number of
        // objects exact on both sides of the limit.
        std::vector<unsigned char> row(2 * objects, 0);
        for (int c = 0; c < objects; ++c)
            row[2 * c] = 255;
        testing::internal::CaptureStdout();
        EXPECT_EQ(l.getBlob(row.data(), 1, 2 * objects), objects < 50000 ? 0 : -1) << objects;
        // The text is not compared here, but the capture must be ended before the next pass opens
        // another.
        out();
        EXPECT_EQ(l.NumBlobs(), objects < 50000 ? objects : 0);
    }
}

// ---------------------------------------------------------------------------
// Colour list

TEST(ColorList, TableOperations)
{
    CDtc_ColorList l(4, 4);
    EXPECT_EQ(l.GetNumColors(), 0);
    // RemoveColor() and AddColors() return the number of rows afterwards. An empty table therefore
    // gives 0, which is no error code here.
    EXPECT_EQ(l.RemoveColor(0), 0);
    EXPECT_EQ(l.AddColors(1), 1);
    EXPECT_EQ(l.RemoveColor(0), 1); // the last row stays
    const float red[4] = {255, 0, 0, 0}, green[4] = {0, 255, 0, 0};
    EXPECT_EQ(l.SetColor(0, red), 0);
    EXPECT_EQ(l.AddColors(0), 1);
    const int many = 300;
    // 300 as a byte is 300 - 256 = 44; with the row already there this makes 45.
    EXPECT_EQ(l.AddColors(static_cast<unsigned char>(many)), 45); // the count is a byte: 44 rows
    // Rows are counted from 0, so 45 is one past the last. SetColor() and GetColor() answer an
    // index outside the table with 2.
    EXPECT_EQ(l.SetColor(45, green), 2);
    EXPECT_EQ(l.SetColor(-1, green), 2);
    EXPECT_EQ(l.SetColor(44, green), 0);
    float c[4];
    EXPECT_EQ(l.GetColor(45, c), 2);
    EXPECT_EQ(l.RemoveColor(3), 44);
    ASSERT_EQ(l.GetColor(0, c), 0);
    EXPECT_EQ(c[0], 255);
    // Removing row 3 moves the later rows up by one, so the green of row 44 is now found in row
    // 43.
    ASSERT_EQ(l.GetColor(43, c), 0);
    EXPECT_EQ(c[1], 255);
    // Index 44 no longer exists after the removal; the table stays as it is and its size is
    // returned.
    EXPECT_EQ(l.RemoveColor(44), 44);
    EXPECT_EQ(l.ClearColors(), 0);
    EXPECT_EQ(l.GetNumColors(), 0);
    EXPECT_EQ(l.m_ppfColorTable, nullptr);
}

TEST(ColorList, NearestColourAndDistanceLimit)
{
    auto img = uniform(10, 10, COLOR_RGB, 100, 100, 100);
    struct Row { float c[4]; };
    // The distance is Euclidean over the channels: (0, 3, 4) gives 5, and (0, 3.99, 3) gives the
    // root of 24.92, about 4.992. The distance has to lie below the limit, so 5.0 against 5.0
    // fails. Black is 100 times the root of 3 away, about 173.2.
    const struct { std::vector<Row> table; bool active; float limit; int index; float distance; bool pass; } cases[] = {
        {{{{0, 0, 0, 0}}, {{100, 103, 104, 0}}, {{100, 97, 96, 0}}}, true, 5.0f, 1, 5.0f, false}, // tie: lower row; 5.0 fails
        {{{{100, 103, 104, 0}}}, true, 5.01f, 0, 5.0f, true},
        {{{{100, 103.99f, 97, 0}}}, true, 5.0f, 0, 4.992f, true},
        {{{{0, 0, 0, 0}}}, false, 5.0f, 0, 173.2051f, true}, // limit off: any distance passes
    };
    for (const auto& t : cases) {
        CDtc_ColorList l(10, 10);
        l.SetRoi(new CRoi_Ellipse(5, 5, 3, 2, 0.4), 0);
        // The rows have to exist before they are filled; SetColor() does not extend the table.
        l.AddColors(static_cast<unsigned char>(t.table.size()));
        for (size_t i = 0; i < t.table.size(); ++i)
            l.SetColor(static_cast<int>(i), t.table[i].c);
        l.m_bColorDistanceActive = t.active;
        l.m_fColorDistance = t.limit;
        ASSERT_EQ(l.Execute(img.get(), nullptr, 0), 0);
        // The nearest row is reported even if the limit then makes the run fail.
        EXPECT_EQ(l.m_nResultIndex, t.index);
        EXPECT_NEAR(l.m_fResultDistance, t.distance, 1e-3);
        EXPECT_EQ(l.m_bPass, t.pass);
        EXPECT_EQ(l.m_dResult, t.pass ? 100.0 : 0.0);
        EXPECT_TRUE(l.m_bResultValid);
        EXPECT_NEAR(l.m_afChannelMean[1], 100.0f, 1e-4);
    }
}

TEST(ColorList, Teach)
{
    auto img = colour(10, 10, COLOR_LAB, [](int, int c, unsigned char* v) {
        v[0] = 255;
        v[1] = c < 5 ? 0 : 255; // a: -87 or 99 -> mean 6
        v[2] = 0;
    });
    CDtc_ColorList l(10, 10);
    l.m_eColorModel = COLOR_LAB;
    l.AddColors(2);
    l.SetRoi(new CRoi_Rectangle(4.5, 4.5, 2, 4.5), 0);
    testing::internal::CaptureStdout();
    // A new detector has no teach row chosen, so Teach() refuses although the image and region are
    // in order.
    EXPECT_EQ(l.Teach(img.get(), nullptr), -1); // no row chosen
    EXPECT_EQ(out(), "Teach index is not correct!\n");
    l.m_nTeachIndex = 1;
    ASSERT_EQ(l.Teach(img.get(), nullptr), 0);
    // A successful Teach() uses up the choice, so a repeated call cannot overwrite the row by
    // accident.
    EXPECT_EQ(l.m_nTeachIndex, -1);
    float c[4];
    l.GetColor(1, c);
    EXPECT_NEAR(c[0], 100.0f, 1e-4);
    // Columns 0..4 give -87 and 5..9 give 99, so the mean is 12 / 2 = 6. The bytes 255 and 0 of
    // the other channels are the ends of their ranges, 100 and -108.
    EXPECT_NEAR(c[1], 6.0f, 1e-4);
    EXPECT_NEAR(c[2], -108.0f, 1e-4);
    l.GetColor(0, c);
    EXPECT_EQ(c[0], 0.0f);

    // a masked region reaching outside the image teaches nothing
    l.SetRoi(maskedRect(1, 1, 2, 2), 0);
    // The index is valid this time, so the refusal comes from the region: centre 1 with half size
    // 2 starts at row and column -1.
    l.m_nTeachIndex = 0;
    testing::internal::CaptureStdout();
    EXPECT_EQ(l.Teach(img.get(), nullptr), -1);
    EXPECT_EQ(out(), "Cannot teach color!\n");
    l.GetColor(0, c);
    EXPECT_EQ(c[0], 0.0f);
}

// Runs that cannot measure what they report end in a failure with an error
// line, never in a pass.
TEST(ColourFailures, EndWithAnErrorLine)
{
    auto img = uniform(10, 10, COLOR_RGB, 100, 100, 100);
    // a checkerboard of red pixels: more objects than the labeller has labels
    std::unique_ptr<CImage> dots(new CImage(300, 700, COLOR_RGB));
    dots->Fill(0);
    for (int r = 0; r < 300; r += 2)
        for (int c = 0; c < 700; c += 2)
            dots->m_pPlane[0][r * 700 + c] = 255;
    const float grey[4] = {100, 100, 100, 0};
    // The run function hands the detector out through its reference parameter, as the checks after
    // the run need it and the loop deletes it.
    struct Case
    {
        const char* name;
        std::function<int(CDetector*&)> run; // creates the detector, runs it
        const char* line;
    };
    const Case cases[] = {
        {"list: empty table",
         [&](CDetector*& d) {
             auto* l = new CDtc_ColorList(10, 10);
             // Handed out before the run, so the loop can read and delete the detector whatever
             // the run returns.
             d = l;
             l->SetRoi(new CRoi_Rectangle(5, 5, 2, 2), 0);
             l->m_bColorDistanceActive = true;
             l->m_fColorDistance = 0.0f;
             return l->Execute(img.get(), nullptr, 0);
         },
         "Error: Color table is empty!\n"},
        {"list: masked region reaching out of the image",
         [&](CDetector*& d) {
             auto* l = new CDtc_ColorList(10, 10);
             d = l;
             l->AddColors(1);
             l->SetColor(0, grey);
             l->SetRoi(maskedRect(1, 1, 2, 2), 0);
             return l->Execute(img.get(), nullptr, 0);
         },
         "Error: ROI is not completely inside the image!\n"},
        {"list: empty sample",
         [&](CDetector*& d) {
             auto* l = new CDtc_ColorList(10, 10);
             d = l;
             l->AddColors(1);
             l->SetColor(0, grey);
             auto* m = maskedRect(5, 5, 2, 2);
             // Sets all 5 x 5 cells to uncounted, so no pixel is left to take a mean of.
             std::memset(m->m_pMask, 2, 25);
             l->SetRoi(m, 0);
             return l->Execute(img.get(), nullptr, 0);
         },
         "Error: ROI does not contain any pixels!\n"},
        {"list: teach index equal to the row count",
         [&](CDetector*& d) {
             auto* l = new CDtc_ColorList(10, 10);
             d = l;
             l->AddColors(2);
             l->SetRoi(new CRoi_Rectangle(5, 5, 2, 2), 0);
             // The rows are 0 and 1, so 2 is the first index outside the table.
             l->m_nTeachIndex = 2;
             const int rc = l->Teach(img.get(), nullptr);
             // A table whose size changed yields 0, which the check for a nonzero return reports
             // as a failure.
             return l->GetNumColors() == 2 ? rc : 0;
         },
         "Teach index is not correct!\n"},
        {"area: labeller out of labels",
         [&](CDetector*& d) {
             auto* a = new CDtc_ColorArea(300, 700);
             d = a;
             a->m_afChannelMin[0] = 128;
             a->m_bObjectSizeActive = true;
             a->m_nObjectSizeMin = 0;
             // Minimum 0 and no maximum would keep objects of any size, so the failure comes from
             // labelling itself and not from the filter.
             a->m_nObjectSizeMax = -1;
             a->m_dResultMin = 0; // a score of 0 would pass
             a->SetRoi(new CRoi_Rectangle(149.5, 349.5, 149.5, 349.5), 0);
             return a->Execute(dots.get(), nullptr, 0);
         },
         "Error: No. of blob candidates exceeds m_nMaxNumBlobCandidate = 50000\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDetector* d = nullptr;
        testing::internal::CaptureStdout();
        const int rc = c.run(d);
        const std::string printed = out();
        std::unique_ptr<CDetector> owner(d);
        EXPECT_NE(rc, 0);
        EXPECT_FALSE(d->m_bPass);
        // Searches for the line instead of comparing the whole output, since a caller further up
        // may print lines of its own.
        EXPECT_NE(printed.find(c.line), std::string::npos) << printed;
    }
}

// ---------------------------------------------------------------------------
// Region histogram

TEST(ChannelHistogram, CountsOfARegion)
{
    auto img = uniform(20, 20, COLOR_RGB, 17, 200, 255);
    CRoi_Rectangle roi(9.5, 9.5, 4.5, 4.5); // 10 x 10
    // The function creates the histograms and stores them here; the test has to delete them.
    CChannelHistogram* h[4] = {nullptr, nullptr, nullptr, nullptr};
    ASSERT_EQ(CalcRoiColorHistogram(img.get(), nullptr, &roi, h), 0);
    const int want[3] = {17, 200, 255};
    for (int k = 0; k < 3; ++k) {
        ASSERT_NE(h[k], nullptr);
        EXPECT_EQ(h[k]->GetNumBins(), 256);
        EXPECT_EQ(h[k]->m_nTotal, 100);
        EXPECT_EQ(h[k]->GetBins(false)[want[k]], 100);
    }
    // RGB has no fourth channel. Its place still gets a histogram, with a single bin and nothing
    // counted, so the array has no null entries after success.
    EXPECT_EQ(h[3]->GetNumBins(), 1);
    EXPECT_EQ(h[3]->m_nTotal, 0);
    // With true the bins are a copy that the caller frees with delete[]; with false they stay the
    // histogram's own and must not be deleted.
    int* copy = h[0]->GetBins(true);
    EXPECT_EQ(copy[17], 100);
    delete[] copy;
    // Has to happen before the array is used again, because the next call overwrites the pointers.
    for (auto* p : h)
        delete p;

    // single channel: one bin each, everything clamped into it
    CImage grey(20, 20, COLOR_SINGLE);
    grey.Fill(90);
    testing::internal::CaptureStdout();
    ASSERT_EQ(CalcRoiColorHistogram(&grey, nullptr, &roi, h), 0);
    EXPECT_EQ(out(), "Error: Invalid color!\nError: GetColorDomain() failed!\n");
    EXPECT_EQ(h[0]->GetNumBins(), 1);
    // The value 90 would need its own bin, but with only one all 100 pixels land in bin 0.
    EXPECT_EQ(h[0]->GetBins(false)[0], 100);
    for (auto* p : h)
        delete p;

    CChannelHistogram* untouched[4] = {nullptr, nullptr, nullptr, nullptr};
    testing::internal::CaptureStdout();
    EXPECT_EQ(CalcRoiColorHistogram(img.get(), nullptr, nullptr, untouched), -1);
    // Centre 18 with half size 4 reaches to 22, past the last row and column 19.
    CRoi_Rectangle outside(18, 18, 4, 4);
    EXPECT_EQ(CalcRoiColorHistogram(img.get(), nullptr, &outside, untouched), -1);
    EXPECT_EQ(out(), "Error: Bad Roi!\nError: Search ROI not completely inside image!\n");
    EXPECT_EQ(untouched[0], nullptr);
    // No image is not an error here: the call returns 0 but creates nothing, so the return value
    // alone does not tell that histograms exist.
    EXPECT_EQ(CalcRoiColorHistogram(nullptr, nullptr, &roi, untouched), 0);
    EXPECT_EQ(untouched[0], nullptr);
}

TEST(ChannelHistogram, BinsWrapOrClamp)
{
    // Twenty values from -10 to 9 share ten bins, hence 10 / 20 = 0.5 bins per value. The bin is
    // the distance from -10 times that scale, rounded.
    CChannelHistogram h(-10, 9, 10); // scale 0.5
    EXPECT_EQ(h.BinOf(-10), 0);
    EXPECT_EQ(h.BinOf(-9), 1); // 0.5 rounds away from zero
    // 110 * 0.5 = 55 lies past the last bin and is held at 9 as long as wrapping is off.
    EXPECT_EQ(h.BinOf(100), 9);
    h.m_bWrap = true;
    EXPECT_EQ(h.BinOf(11), 1); // 21 * 0.5 = 10.5 -> 11, wrapped by 10
}
