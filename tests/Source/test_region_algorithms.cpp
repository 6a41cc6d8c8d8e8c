/*
 * Runs the brightness, contrast and pixel count detectors on small synthetic images whose scores
 * can be worked out by hand, and compares different scan paths with each other. The usual path is
 * to build an image, hand a region to SetRoi, call Execute with an optional pose, and then read
 * the score, the flags and the result images. A region that SetRoi accepts belongs to the
 * detector; a refused one stays with the caller. The switch for AVX2 is shared state, so the test
 * that changes it puts the earlier setting back.
 */
#include "Dtc_Brightness.h"
#include "Dtc_Contrast.h"
#include "Dtc_PixelCount.h"
#include "RegionScan.h"
#include "SimdDispatch.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

std::unique_ptr<CImage> uniform(int rows, int cols, unsigned char g)
{
    std::unique_ptr<CImage> img(new CImage(rows, cols, COLOR_SINGLE));
    img->Fill(g);
    return img;
}

// Left half of the columns a, right half b.
std::unique_ptr<CImage> halves(int rows, int cols, unsigned char a, unsigned char b)
{
    std::unique_ptr<CImage> img(new CImage(rows, cols, COLOR_SINGLE));
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            img->m_pPlane[0][r * cols + c] = c < cols / 2 ? a : b;
    return img;
}

// The half sizes determine the mask: 4 and 6 give 9 x 13 cells, two times the half size plus one.
// The cells start with code 3, meaning they count, and the tests then overwrite single cells. The
// caller owns the region until SetRoi accepts it.
CRoi_RectangleMask* maskedRect(double row, double col, double hh, double hw)
{
    auto* m = new CRoi_RectangleMask;
    m->m_dCenterRow = row;
    m->m_dCenterCol = col;
    m->CreateMask(hh, hw);
    return m;
}

std::string out() { return testing::internal::GetCapturedStdout(); }

} // namespace

TEST(Brightness, ScoresOnUniformImages)
{
    // The score is the mean grey value as a percentage of 255: 128 gives 12800 / 255 = 50.196,
    // just above the default lower limit of 50, so it passes.
    const struct { unsigned char grey; double score; int brightness; } table[] = {
        {255, 100.0, 255}, {128, 50.19607843, 128}, {0, 0.0, 0}};
    for (const auto& t : table) {
        auto img = uniform(40, 50, t.grey);
        CDtc_Brightness b(40, 50);
        EXPECT_EQ(b.SetRoi(new CRoi_Rectangle(20, 25, 5, 7, 0.3), 0), 0);
        ASSERT_EQ(b.Execute(img.get(), nullptr, 0), 0);
        EXPECT_NEAR(b.m_dResult, t.score, 1e-4);
        EXPECT_EQ(b.m_nBrightness, t.brightness);
        EXPECT_TRUE(b.m_bValid);
        EXPECT_EQ(b.m_bPass, t.score >= 50);
        // The base default is -1, so a value of 0 or more shows that the run was timed.
        EXPECT_GE(b.m_nExecTime, 0);
        EXPECT_EQ(b.m_pMarkImage, nullptr); // plain shapes get no result images
    }
}

TEST(Brightness, ShapesAndMasks)
{
    auto img = halves(40, 60, 0, 200);
    // circle across the split: the region's own mean
    CDtc_Brightness b(40, 60);
    b.SetRoi(new CRoi_Circle(20, 30, 6), 0);
    ASSERT_EQ(b.Execute(img.get(), nullptr, 0), 0);
    // The split runs next to the centre column of the circle, so about half of its pixels are 200
    // and the mean lies near 100. The wide limits leave room for how the edge of the circle falls
    // on whole pixels.
    EXPECT_GT(b.m_nBrightness, 80);
    EXPECT_LT(b.m_nBrightness, 120);

    // an ellipse scans nothing: success, score 0
    b.SetRoi(new CRoi_Ellipse(20, 30, 5, 5), 0);
    ASSERT_EQ(b.Execute(img.get(), nullptr, 0), 0);
    EXPECT_EQ(b.m_dResult, 0);
    EXPECT_EQ(b.m_nBrightness, 0);

    // an all-inside mask gives the plain rectangle's score
    b.SetRoi(new CRoi_Rectangle(20, 28, 4, 6), 0);
    ASSERT_EQ(b.Execute(img.get(), nullptr, 0), 0);
    const double plain = b.m_dResult;
    b.SetRoi(maskedRect(20, 28, 4, 6), 0);
    ASSERT_EQ(b.Execute(img.get(), nullptr, 0), 0);
    EXPECT_NEAR(b.m_dResult, plain, 1e-9);
    ASSERT_NE(b.m_pMarkImage, nullptr);
    ASSERT_NE(b.m_pSampleImage, nullptr);
    // The result images cover the box of the region: rows 16 to 24 and columns 22 to 34, so 9 x 13
    // pixels. Sample column 0 is image column 22 on the dark side, and sample column 12 is image
    // column 34, past the split at 30.
    EXPECT_EQ(b.m_nMarkRow, 16);
    EXPECT_EQ(b.m_nMarkCol, 22);
    EXPECT_EQ(b.m_pMarkImage->m_nRows, 9);
    EXPECT_EQ(b.m_pMarkImage->m_nCols, 13);
    EXPECT_EQ(b.m_pSampleImage->m_nRows, 9);
    EXPECT_EQ(b.m_pSampleImage->m_pPlane[0][0], 0);
    EXPECT_EQ(b.m_pSampleImage->m_pPlane[0][12], 200);

    // masking out the bright half leaves the dark half
    auto* m = maskedRect(20, 28, 4, 6);
    // Mask column 8 is image column 22 + 8 = 30, the first bright one, so the cells set to 2 are
    // exactly those over the value 200.
    for (int r = 0; r < m->m_nMaskRows; ++r)
        for (int c = 0; c < m->m_nMaskCols; ++c)
            if (c >= 8)
                m->m_pMask[r * m->m_nMaskCols + c] = 2;
    b.SetRoi(m, 0);
    ASSERT_EQ(b.Execute(img.get(), nullptr, 0), 0);
    EXPECT_EQ(b.m_nBrightness, 0);
    // The mark image carries the mask codes on: 3 for a cell that counted, 2 for one that was
    // masked out.
    EXPECT_EQ(b.m_pMarkImage->m_pPlane[0][0], 3);
    EXPECT_EQ(b.m_pMarkImage->m_pPlane[0][12], 2);
}

TEST(Brightness, PoseMovesTheRegionNotTheStoredOne)
{
    auto img = halves(40, 60, 0, 200);
    CDtc_Brightness b(40, 60);
    b.SetRoi(new CRoi_Rectangle(20, 10, 3, 3), 0);
    CTransformation pose(0, 35, 0);
    // The pose moves the region by 35 columns, from 7..13 to 42..48, which is fully in the bright
    // half. The stored region must stay at column 10; if the pose were written back, each further
    // run would shift it again.
    ASSERT_EQ(b.Execute(img.get(), &pose, 0), 0);
    EXPECT_EQ(b.m_nBrightness, 200);
    EXPECT_EQ(b.GetRoi(0)->GetCenterCol(), 10);
    ASSERT_EQ(b.Execute(img.get(), nullptr, 0), 0);
    EXPECT_EQ(b.m_nBrightness, 0);
}

TEST(Brightness, MaskBeyondTheImageIsNeverRead)
{
    auto img = uniform(20, 20, 100);
    CDtc_Brightness b(20, 20);
    // inside cells beyond the border: success without a result
    b.SetRoi(maskedRect(2, 2, 5, 5), 0);
    // Centre 2 with half size 5 spans rows and columns -3 to 7. The cells at -3 to -1 are marked
    // as counting but have no pixels, so the run returns 0 and leaves the result invalid at -1.
    ASSERT_EQ(b.Execute(img.get(), nullptr, 0), 0);
    EXPECT_FALSE(b.m_bValid);
    EXPECT_FALSE(b.m_bPass);
    EXPECT_EQ(b.m_dResult, -1);
    // the same cells marked outside: only image pixels count
    auto* m = maskedRect(2, 2, 5, 5);
    // Cells 0 to 2 in either direction stand for image coordinates -3 to -1. With those set to 0,
    // the remaining 8 x 8 cells lie on rows and columns 0 to 7, inside the image.
    for (int r = 0; r < 11; ++r)
        for (int c = 0; c < 11; ++c)
            if (r < 3 || c < 3)
                m->m_pMask[r * 11 + c] = 0;
    b.SetRoi(m, 0);
    ASSERT_EQ(b.Execute(img.get(), nullptr, 0), 0);
    EXPECT_TRUE(b.m_bValid);
    EXPECT_EQ(b.m_nBrightness, 100);
}

TEST(Brightness, ErrorPaths)
{
    auto img = uniform(20, 20, 100);
    CDtc_Brightness b(20, 20);
    struct Case { const char* what; std::string message; };

    testing::internal::CaptureStdout();
    // This has to run before the first accepted SetRoi, while the slot is still empty.
    EXPECT_EQ(b.Execute(img.get(), nullptr, 0), -1); // no region
    EXPECT_EQ(out(), "Error: ROI not existing!\n");
    EXPECT_GE(b.m_nExecTime, 0);

    testing::internal::CaptureStdout();
    auto* wrongIndex = new CRoi_Rectangle(5, 5, 1, 1);
    EXPECT_EQ(b.SetRoi(wrongIndex, 1), -1);
    EXPECT_EQ(b.SetRoi(nullptr, 0), -1);
    auto* teach = new CRoi_Rectangle(5, 5, 1, 1);
    teach->m_nPurpose = ROI_PURPOSE_TEACH;
    // The wrong purpose is corrected rather than refused. The change shows through teach because
    // the slot holds this very object and not a copy.
    EXPECT_EQ(b.SetRoi(teach, 0), 0);
    EXPECT_EQ(out(), "Error: Bad ROI index!\nError: Bad ROI type!\nWarning: ROI purpose adjusted!\n");
    EXPECT_EQ(teach->m_nPurpose, ROI_PURPOSE_SEARCH);
    delete wrongIndex; // refused regions stay with the caller

    auto other = uniform(21, 20, 100);
    testing::internal::CaptureStdout();
    // Execute refuses an image of another size, whereas Teach on the base detector adapts to it.
    EXPECT_EQ(b.Execute(other.get(), nullptr, 0), -1);
    EXPECT_EQ(out(), "Error: Bad size of image!\n");
    EXPECT_EQ(b.m_nRows, 20); // no adoption

    CImage rgb(20, 20, COLOR_RGB);
    testing::internal::CaptureStdout();
    EXPECT_EQ(b.Execute(&rgb, nullptr, 0), -1);
    EXPECT_EQ(out(), "Error: Image with wrong color type!\n");

    // Centre row 1 with half height 2 reaches row -1, which is not allowed for a plain rectangle.
    b.SetRoi(new CRoi_Rectangle(1, 5, 2, 2), 0);
    testing::internal::CaptureStdout();
    EXPECT_EQ(b.Execute(img.get(), nullptr, 0), -1);
    EXPECT_EQ(out(), "Error: Search ROI not completely inside image!\n");

    auto* tooBig = maskedRect(10, 10, 3, 3);
    // Nine rows belong to a half height of 4, as 2 * 4 + 1 = 9; seven columns fit the half width
    // of 3 that is already set.
    std::vector<unsigned char> cells(9 * 7, 3);
    tooBig->SetMask(cells.data(), 9, 7); // resizes, half height follows (4)
    tooBig->m_dHalfHeight = 3;           // the region no longer fits its mask
    b.SetRoi(tooBig, 0);
    testing::internal::CaptureStdout();
    EXPECT_EQ(b.Execute(img.get(), nullptr, 0), -1);
    EXPECT_EQ(out(), "Error: Mask and ROI do not match in size!\n");
    EXPECT_EQ(b.m_dResult, -1);
    EXPECT_FALSE(b.m_bPass);

    auto* far = maskedRect(10, 10, 3, 3);
    far->m_dCenterCol = 1e12; // far beyond any image: refused, not walked pixel by pixel
    b.SetRoi(far, 0);
    testing::internal::CaptureStdout();
    EXPECT_EQ(b.Execute(img.get(), nullptr, 0), -1);
    EXPECT_EQ(out(), "Error: Search ROI not completely inside image!\n");

    // CreateMask has not been called on this region, so it has no cells at all.
    b.SetRoi(new CRoi_RectangleMask, 0);
    testing::internal::CaptureStdout();
    EXPECT_EQ(b.Execute(img.get(), nullptr, 0), -1);
    EXPECT_EQ(out(), "Error: No mask is allocated for ROI!\n");
}

TEST(RegionScan, UnrotatedMaskShortcutMatchesTheWalk)
{
    // A random mask over a random image, partly beyond the border: the unrotated
    // walk (angle 0) must count exactly what the general walk counts.
    std::unique_ptr<CImage> img(new CImage(30, 40, COLOR_SINGLE));
    // The fixed seed gives the same mask and image on every run, so a failure can be repeated. The
    // arithmetic is unsigned and therefore wraps without undefined behaviour.
    unsigned seed = 12345;
    auto next = [&] { seed = seed * 1103515245u + 12345u; return (seed >> 16) & 0xff; };
    for (int i = 0; i < 30 * 40; ++i)
        img->m_pPlane[0][i] = static_cast<unsigned char>(next());
    const struct { double row, col, hh, hw; } regions[] = {
        // borders off whole pixels, so the tiny turn leaves the scan lines alone
        {15, 20, 6.3, 9.2}, {15.5, 20.5, 6.2, 9.3}, {2, 3, 5.2, 7.3}, {27, 36, 5.2, 7.3}};
    for (const auto& g : regions) {
        auto* mask = new CRoi_RectangleMask;
        mask->m_dCenterRow = g.row;
        mask->m_dCenterCol = g.col;
        mask->CreateMask(g.hh, g.hw);
        // The two low bits are zero for about one value in four, so roughly a quarter of the cells
        // get code 2 and the rest code 3.
        for (int i = 0; i < mask->m_nMaskRows * mask->m_nMaskCols; ++i)
            mask->m_pMask[i] = (next() & 3) ? 3 : 2;
        for (int k = 0; k < 3; ++k) {
            CDtc_PixelCount a(30, 40), b(30, 40);
            CDtc_Contrast ca(30, 40), cb(30, 40);
            auto* copyA = new CRoi_RectangleMask;
            auto* copyB = new CRoi_RectangleMask;
            auto* copyC = new CRoi_RectangleMask;
            auto* copyD = new CRoi_RectangleMask;
            // Each detector takes over the region it is given, so all four need a copy of their
            // own; the original stays with this loop, which deletes it at the end.
            for (auto* c : {copyA, copyB, copyC, copyD})
                c->Assign(mask, true);
            a.SetRoi(copyA, 0);
            b.SetRoi(copyB, 0);
            ca.SetRoi(copyC, 0);
            cb.SetRoi(copyD, 0);
            // The lower grey limit takes the values 0, 40 and 80, so the hit images are compared
            // for different sets of hits.
            a.m_nGreyMin = b.m_nGreyMin = static_cast<unsigned char>(40 * k);
            // An angle of 1e-9 is not zero and so takes the general walk, yet over a distance of
            // 10 pixels it moves a point by only 1e-8 pixels. Both walks should therefore visit
            // the same pixels.
            CTransformation straight(0, 0, 0), nearlyStraight(0, 0, 1e-9);
            testing::internal::CaptureStdout();
            ASSERT_EQ(a.Execute(img.get(), &straight, 0), 0);
            ASSERT_EQ(b.Execute(img.get(), &nearlyStraight, 0), 0);
            ASSERT_EQ(ca.Execute(img.get(), &straight, 0), 0);
            ASSERT_EQ(cb.Execute(img.get(), &nearlyStraight, 0), 0);
            const std::string text = out();
            // Regions that reach past the border may end without a valid result, so the flags only
            // have to agree; they are not required to be true.
            EXPECT_EQ(a.m_bValid, b.m_bValid);
            EXPECT_EQ(a.m_dResult, b.m_dResult);
            EXPECT_EQ(ca.m_dResult, cb.m_dResult);
            ASSERT_NE(a.m_pHitImage, nullptr);
            ASSERT_EQ(a.m_pHitImage->m_nCols, b.m_pHitImage->m_nCols);
            const int n = a.m_pHitImage->m_nRows * a.m_pHitImage->m_nCols;
            for (int i = 0; i < n; ++i) {
                ASSERT_EQ(a.m_pHitImage->m_pPlane[0][i], b.m_pHitImage->m_pPlane[0][i]) << i;
                ASSERT_EQ(a.m_pMarkImage->m_pPlane[0][i], b.m_pMarkImage->m_pPlane[0][i]) << i;
            }
        }
        delete mask;
    }
}

TEST(RegionScan, ByteSumsEqualOnBothVectorPaths)
{
    // Line lengths on both sides of the 64-byte steps, the 16-byte steps and
    // the byte tail; a random image so every lane carries different bytes.
    const int rows = 12, cols = 300;
    std::unique_ptr<CImage> img(new CImage(rows, cols, COLOR_SINGLE));
    unsigned seed = 777;
    for (int i = 0; i < rows * cols; ++i) {
        seed = seed * 1103515245u + 12345u;
        img->m_pPlane[0][i] = static_cast<unsigned char>(seed >> 16);
    }
    // The call returns the previous setting, which decides below whether AVX2 may be used at all
    // and is restored at the end.
    const bool before = ZentoSimd::SetAvx2Allowed(false);
    for (int width : {1, 15, 16, 17, 63, 64, 65, 79, 127, 128, 129, 191, 255, 297}) {
        CDtc_Brightness b(rows, cols);
        // The rectangle covers columns 1 to width and rows 2 to 8, with its borders kept off whole
        // pixels. For width 16 the centre is 1 + 7.5 = 8.5 and the half width 7.9, so it runs from
        // 0.6 to 16.4. The rows run from 1.6 to 8.4, which makes seven lines.
        b.SetRoi(new CRoi_Rectangle(5, 1 + (width - 1) / 2.0, 3.4, (width - 1) / 2.0 + 0.4), 0);
        RegionScanStats stats[2];
        for (int avx2 : {0, 1}) {
            // The second pass uses AVX2 only if it was allowed at the start; otherwise both passes
            // take the same path.
            ZentoSimd::SetAvx2Allowed(avx2 && before);
            ASSERT_EQ(RunRegionScan(&b, img.get(), nullptr, RegionScanParams(), RegionScanImages(), &stats[avx2]), 0);
        }
        EXPECT_EQ(stats[0].count, 7u * width) << width;
        EXPECT_EQ(stats[0].sum, stats[1].sum) << width;
        // A plain loop over the same pixels gives an independent value, so an error shared by both
        // vector paths would show as well.
        uint64_t want = 0;
        for (int r = 2; r <= 8; ++r)
            for (int c = 1; c <= width; ++c)
                want += img->m_pPlane[0][r * cols + c];
        EXPECT_EQ(stats[0].sum, want) << width;
    }
    ZentoSimd::SetAvx2Allowed(before);
}

TEST(Contrast, Scores)
{
    // For 100 and 150 in equal halves the mean is 125 and every pixel lies 25 away from it. The
    // score is that distance as a percentage of 127.5, the value reached by halves of 0 and 255,
    // so it comes to about 19.6.
    const struct { unsigned char a, b; double score; } table[] = {
        {77, 77, 0.0}, {0, 255, 100.0}, {100, 150, 25.0 * 100.0 / 127.5}};
    for (const auto& t : table) {
        auto img = halves(20, 40, t.a, t.b);
        CDtc_Contrast c(20, 40);
        // The upper limit starts at -1 instead of the 100 of the base class, so nothing can pass
        // until the caller sets a limit, as is done further down.
        EXPECT_EQ(c.m_dResultMax, -1);
        c.SetRoi(new CRoi_Rectangle(10, 19.5, 3, 9.5), 0); // 20 columns, 10 each side
        ASSERT_EQ(c.Execute(img.get(), nullptr, 0), 0);
        EXPECT_NEAR(c.m_dResult, t.score, 1e-4);
        EXPECT_TRUE(c.m_bValid);
        EXPECT_FALSE(c.m_bPass); // range 50..-1 passes nothing
        c.m_dResultMax = 100;
        ASSERT_EQ(c.Execute(img.get(), nullptr, 0), 0);
        EXPECT_EQ(c.m_bPass, t.score >= 50);
    }
}

TEST(PixelCount, RangesAndHitImage)
{
    // Both grey limits are inclusive: 150 counts and 151 does not. With the limits swapped, 150 to
    // 50, no grey value is in range, and inversion then turns every pixel into a hit.
    const struct { unsigned char grey, lo, hi; bool invert; double score; } table[] = {
        {100, 50, 150, false, 100}, {100, 50, 150, true, 0},   {150, 50, 150, false, 100},
        {151, 50, 150, false, 0},   {100, 150, 50, false, 0},  {100, 150, 50, true, 100}};
    for (const auto& t : table) {
        auto img = uniform(20, 20, t.grey);
        CDtc_PixelCount p(20, 20);
        p.m_nGreyMin = t.lo;
        p.m_nGreyMax = t.hi;
        p.m_bGreyInvert = t.invert;
        p.SetRoi(new CRoi_Rectangle(10, 10, 3, 4), 0);
        ASSERT_EQ(p.Execute(img.get(), nullptr, 0), 0);
        EXPECT_NEAR(p.m_dResult, t.score, 1e-4);
    }
    // half the region in range; the hit image covers the box of a rotated rectangle
    auto img = halves(30, 30, 100, 200);
    CDtc_PixelCount p(30, 30);
    // Centre column 14.5 lies exactly between the dark columns up to 14 and the bright ones from
    // 15, so about half of the pixels are in range whatever the angle.
    p.SetRoi(new CRoi_Rectangle(15, 14.5, 4, 5.5, 0.5), 0);
    ASSERT_EQ(p.Execute(img.get(), nullptr, 0), 0);
    EXPECT_GT(p.m_dResult, 30);
    EXPECT_LT(p.m_dResult, 70);
    ASSERT_NE(p.m_pHitImage, nullptr);
    // Counts the codes in the hit image: 0 for a pixel no scan line reached, 1 for a cell outside
    // the mask, 2 for a scanned pixel out of range and 3 for a hit. The score must equal the share
    // of code 3 among codes 2 and 3.
    int n[4] = {0, 0, 0, 0};
    const CImage* h = p.m_pHitImage;
    for (int i = 0; i < h->m_nRows * h->m_nCols; ++i)
        ++n[h->m_pPlane[0][i]];
    EXPECT_GT(n[0], 0); // box corners no line covers
    EXPECT_EQ(n[1], 0); // every scanned pixel of a plain shape counts
    EXPECT_NEAR(100.0 * n[3] / (n[2] + n[3]), p.m_dResult, 1e-9);
    // masked: cells outside the mask are marked 1
    auto* m = maskedRect(15, 15, 3, 3);
    m->m_pMask[0] = 0;
    p.SetRoi(m, 0);
    ASSERT_EQ(p.Execute(img.get(), nullptr, 0), 0);
    EXPECT_EQ(p.m_pHitImage->m_pPlane[0][0], 1);
    // The box starts at column 12, so cell 1 is column 13 with grey 100, a hit, and cell 6 is
    // column 18 with grey 200, out of range.
    EXPECT_EQ(p.m_pHitImage->m_pPlane[0][1], 3);
    EXPECT_EQ(p.m_pHitImage->m_pPlane[0][6], 2);
}
