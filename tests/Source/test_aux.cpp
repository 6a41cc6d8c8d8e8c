/*
 * Checks the imaging helpers on small images and tables whose results can be worked out by hand:
 * rounding and angles, region sizes, sampling, distances, sorting and medians. A region's size
 * from GetRoiSize also fixes the size of its subimage and profile, so one test compares both
 * samplers with a plain loop over the same pixels. Messages go to stdout; a test starts a capture
 * before the call and reads the text afterwards.
 */
#include "AuxiliaryImaging.h"
#include "SimdDispatch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {
constexpr double kPi = 3.14159265358979323846;

std::string out() { return testing::internal::GetCapturedStdout(); }
} // namespace

TEST(Aux, ArithmeticAndAngles)
{
    EXPECT_EQ(RoundToInt(2.5), 3);
    EXPECT_EQ(RoundToInt(-2.5), -3);
    EXPECT_EQ(RoundToInt(-0.4), 0);
    // The range is open at -pi and closed at pi, so -pi comes back as pi. An angle of 4 is past pi
    // and loses one turn, giving about -2.283.
    EXPECT_DOUBLE_EQ(NormalizeAngle(-kPi), kPi);
    EXPECT_DOUBLE_EQ(NormalizeAngle(4), 4 - 2 * kPi);
    EXPECT_NEAR(NormalizeAngle(1e6), std::remainder(1e6, 2 * kPi), 1e-6);
    EXPECT_DOUBLE_EQ(NormalizeAngleHalf(-kPi / 2), kPi / 2);
    EXPECT_NEAR(AngleDifference(0.1f, 6.2f), 0.1831853f, 1e-5);
    EXPECT_NEAR(AngleDifference(0.0f, 3.0f * float(kPi)), float(kPi), 1e-5);
    // A single entry gives 0 without the array being read, so null is accepted. In the table below
    // the value 1 stands at indices 1 and 3; the first wins.
    EXPECT_EQ(IndexOfMinimum(1, nullptr), 0);
    const double v[] = {3, 1, 2, 1};
    EXPECT_EQ(IndexOfMinimum(4, v), 1);
    EXPECT_DOUBLE_EQ(RadToDeg(DegToRad(33.0)), 33.0);
}

TEST(Aux, RoiSizeAndDisplay)
{
    CRoi_Rectangle r(0, 0, 2.5, 1.4);
    int cols = -1, rows = -1;
    // A side covers 2 * RoundToInt(half size) + 1 pixels: 2.5 rounds to 3 and gives 7 rows, 1.4
    // rounds to 1 and gives 3 columns. A negative count, such as -5 for -3, becomes 0.
    GetRoiSize(&r, &cols, &rows);
    EXPECT_EQ(rows, 7);
    EXPECT_EQ(cols, 3);
    CRoi_Rectangle neg(0, 0, -3, -0.6);
    GetRoiSize(&cols, &neg, &rows); // the argument order other modules use
    EXPECT_EQ(rows, 0);
    EXPECT_EQ(cols, 0);
    float pr, pc;
    // A pixel's centre maps to (1 + 0.5) * 2 = 3 and (2 + 0.5) * 2 = 5. The way back gets the pair
    // swapped, so pr receives 5 / 2 - 0.5 = 2 and pc receives 1.
    PixelToDisplay(1, 2, 2, &pr, &pc);
    EXPECT_EQ(pr, 3);
    EXPECT_EQ(pc, 5);
    DisplayToPixel(pc, pr, 2, &pr, &pc);
    EXPECT_EQ(pr, 2);
    EXPECT_EQ(pc, 1);
    testing::internal::CaptureStdout();
    EXPECT_EQ(DisplayToPixel(1, 1, 0, &pr, &pc), -1);
    EXPECT_EQ(out(), "Error: Zoom factor too small!\n");
    EXPECT_EQ(pr, -1);
    EXPECT_EQ(pc, -1);
}

TEST(Aux, BilinearNeverExtrapolatesOrWraps)
{
    // 3 x 3 ramp with a bright right column
    const unsigned char img[9] = {0, 0, 255, 0, 0, 255, 0, 0, 255};
    EXPECT_EQ(InterpolateBilinear(img, 3, 1, 2, 3), 255);           // integer position exact
    EXPECT_EQ(InterpolateBilinear(img, 3, 2, 2, 3), 255);           // last row and column
    EXPECT_EQ(InterpolateBilinear(img, 3, 1, 1.5, 3), 128);         // half way
    EXPECT_EQ(InterpolateBilinear(img, 3, -1, 1, 3), 0);            // outside: 0
    EXPECT_EQ(InterpolateBilinear(img, 3, 1, 3.2, 3), 0);
    // within the border half pixel: the border value, not an extrapolation
    EXPECT_EQ(InterpolateBilinear(img, 3, 1, 2.4, 3), 255);
    // Continuing the slope from 3 to 0 beyond column 1 would give 3 - 1.3 * 3 = -0.9, which an
    // unsigned char cannot hold. The border value 0 is expected instead.
    const unsigned char dark[4] = {3, 0, 3, 0};
    EXPECT_EQ(InterpolateBilinear(dark, 2, 0.5, 1.3, 2), 0); // used to wrap to 253
    // a single-row image still samples
    const unsigned char one[3] = {10, 20, 30};
    EXPECT_EQ(InterpolateBilinear(one, 1, 0, 1.5, 3), 25);
}

TEST(Aux, SubimageAndProjection)
{
    CImage img(20, 30, COLOR_SINGLE);
    for (int r = 0; r < 20; ++r)
        for (int c = 0; c < 30; ++c)
            img.m_pPlane[0][r * 30 + c] = static_cast<unsigned char>(c * 5);
    CImage sub(3, 5, COLOR_SINGLE);
    // a quarter turn: the target's column axis runs along image rows
    ASSERT_EQ(ExtractSubimage(&img, false, &sub, 10, 10, kPi / 2), 0);
    for (int j = 0; j < 5; ++j)
        EXPECT_EQ(sub.m_pPlane[0][j], 45) << j; // target row 0 (u = -1) lies at image column 9
    ASSERT_EQ(ExtractSubimage(&img, true, &sub, 10, 0, 0), 0);
    EXPECT_EQ(sub.m_pPlane[0][0], 0); // column -2: outside
    EXPECT_EQ(sub.m_pPlane[0][4], 10);

    CImage grey(10, 10, COLOR_SINGLE);
    grey.Fill(10);
    CRoi_Rectangle line(4, 4, 0, 2);
    int* profile = nullptr;
    int len = 0, lineLen = 0;
    for (bool interp : {false, true}) {
        ASSERT_EQ(ExtractProjection(&line, &grey, interp, &profile, &len, &lineLen), 0);
        EXPECT_EQ(len, 5);
        EXPECT_EQ(lineLen, 1);
        for (int j = 0; j < len; ++j)
            EXPECT_EQ(profile[j], 10);
        // ExtractProjection allocates the profile and the caller frees it, here before the next
        // pass overwrites the pointer.
        delete[] profile;
    }
    // The region covers three rows and columns -2 to 2. Six pixels fall outside and add 0, yet the
    // warning comes once; the middle entry, at image column 0, sums to 3 * 10 = 30.
    CRoi_Rectangle partly(4, 0, 1, 2);
    testing::internal::CaptureStdout();
    ASSERT_EQ(ExtractProjection(&partly, &grey, false, &profile, &len, &lineLen), 0);
    EXPECT_EQ(out(), "Warning: Pixel outside image!\n");
    EXPECT_EQ(profile[0], 0);
    EXPECT_EQ(profile[2], 30);
    delete[] profile;
    CImage rgb(5, 5, COLOR_RGB);
    testing::internal::CaptureStdout();
    // The pointer still holds the freed address at this point. The failing call has to set it to
    // null, or a caller that frees it afterwards would free it twice.
    EXPECT_EQ(ExtractProjection(&line, &rgb, false, &profile, &len, &lineLen), -1);
    EXPECT_EQ(out(), "Error: Image with wrong color type!\n");
    EXPECT_EQ(profile, nullptr);
    CRoi_Rectangle bad(4, 4, -1, 2);
    testing::internal::CaptureStdout();
    EXPECT_EQ(ExtractProjection(&bad, &grey, false, &profile, &len, &lineLen), -1);
    EXPECT_EQ(out(), "Error: Bad size of subimage!\n");
}

TEST(Aux, SamplingShortcutsMatchThePixelRule)
{
    // Inside the image the samplers take shortcuts; they must agree with sampling pixel by pixel.
    CImage img(40, 50, COLOR_SINGLE);
    // The next column differs by 37 and the next row by 69, modulo 256, so a nearest-pixel sampler
    // that reads a direct neighbour by mistake gives a different value.
    for (int i = 0; i < 40 * 50; ++i)
        img.m_pPlane[0][i] = static_cast<unsigned char>((i * 37 + (i / 50) * 11) & 0xff);
    auto reference = [&](double row, double col, bool interp) -> int {
        if (interp)
            return InterpolateBilinear(img.m_pPlane[0], 40, row, col, 50);
        const double fr = std::floor(row + 0.5), fc = std::floor(col + 0.5);
        if (fr < 0 || fr >= 40 || fc < 0 || fc >= 50)
            return 0;
        return img.m_pPlane[0][int(fr) * 50 + int(fc)];
    };
    const struct { double row, col, hh, hw, angle; } regions[] = {
        {20, 25, 3, 10, 0}, {20.5, 25.5, 3.2, 10.7, 0}, {19.3, 24.8, 4, 12, 0.37}, {20, 25, 2, 9, -2.1},
        {3, 4, 4, 6, 0.2}, // reaches beyond the border
        {35.2, 40.1, 3, 9.2, 0.05}, // the last row's last pixels, the image's last bytes
    };
    for (const auto& g : regions) {
        CRoi_Rectangle r(g.row, g.col, g.hh, g.hw, g.angle);
        int W = 0, H = 0;
        GetRoiSize(&r, &W, &H);
        for (bool avx2 : {true, false})
        for (bool interp : {false, true}) {
            SCOPED_TRACE(testing::Message() << "avx2 " << avx2);
            // The call returns the previous setting, which is put back at the end of the pass so
            // that later tests do not inherit this one.
            const bool before = ZentoSimd::SetAvx2Allowed(avx2);
            CImage sub(H, W, COLOR_SINGLE);
            ASSERT_EQ(ExtractSubimage(&img, interp, &sub, g.row, g.col, g.angle), 0);
            int* profile = nullptr;
            int len = 0, lineLen = 0;
            testing::internal::CaptureStdout();
            ASSERT_EQ(ExtractProjection(&r, &img, interp, &profile, &len, &lineLen), 0);
            testing::internal::GetCapturedStdout();
            const double cs = std::cos(g.angle), sn = std::sin(g.angle);
            for (int j = 0; j < W; ++j) {
                int sum = 0;
                for (int i = 0; i < H; ++i) {
                    const double di = i - (H - 1) / 2.0, dj = j - (W - 1) / 2.0;
                    const int v = reference(g.row + di * cs - dj * sn, g.col + di * sn + dj * cs, interp);
                    ASSERT_EQ(sub.m_pPlane[0][i * W + j], v) << i << "," << j << " interp " << interp;
                    sum += v;
                }
                // A profile entry is the sum, not the mean, of one subimage column, so both
                // samplers are held to the same pixel values.
                ASSERT_EQ(profile[j], sum) << j << " interp " << interp;
            }
            delete[] profile;
            ZentoSimd::SetAvx2Allowed(before);
        }
    }
}

TEST(Aux, DistancesToRectangle)
{
    CRoi_Rectangle r(0, 0, 1, 2);
    const double rows[] = {0, -3, 0, 5, 0.5};
    const double cols[] = {0, -4, 5, 0, 1.5};
    double d[5];
    DistancePointsToRectangle(&r, rows, cols, 5, d);
    // Inside, the distance is negative and counts to the nearest side, here the half height 1.
    // Past a corner it is Euclidean: (-3, -4) overshoots by 2 in both directions, giving sqrt(8).
    EXPECT_NEAR(d[0], -1, 1e-12);
    EXPECT_NEAR(d[1], std::sqrt(8.0), 1e-12);
    EXPECT_NEAR(d[2], 3, 1e-12);
    EXPECT_NEAR(d[3], 4, 1e-12);
    EXPECT_NEAR(d[4], -0.5, 1e-12);
    // rotated a quarter turn: the half sizes swap roles
    CRoi_Rectangle q(0, 0, 1, 2, kPi / 2);
    const double r2[] = {3};
    const double c2[] = {0};
    DistancePointsToRectangle(&q, r2, c2, 1, d);
    EXPECT_NEAR(d[0], 1, 1e-12);
}

TEST(Aux, DistancesToEllipse)
{
    // half width 4 (along the ellipse's column axis), half height 2
    CRoi_Ellipse e(10, 20, 2, 4);
    const double rows[] = {10, 10, 15, 10};
    const double cols[] = {20, 27, 20, 24};
    double d[4];
    ASSERT_EQ(DistancePointsToEllipse(&e, rows, cols, 4, d), 0);
    // The centre is 2 from the nearest point of the outline, hence -2. Column 27 lies 7 - 4 = 3
    // outside, and column 24 is on the outline itself.
    EXPECT_NEAR(d[0], -2, 1e-3);
    EXPECT_NEAR(d[1], 3, 1e-3);
    EXPECT_NEAR(d[2], 3, 1e-3);
    EXPECT_NEAR(d[3], 0, 1e-3);
    EXPECT_EQ(DistancePointsToEllipse(&e, rows, cols, 0, d), 0);
}

TEST(Aux, SortingAndMedian)
{
    // a larger shuffled table exercises the partitioning; the companion follows its key
    std::vector<double> keys;
    std::vector<int> idx;
    for (int i = 0; i < 1000; ++i) {
        // 7919 shares no factor with 1000, so the keys are 0 to 999, each once, in mixed order.
        // After sorting, key i must stand at position i, and its companion must still reproduce
        // it.
        keys.push_back((i * 7919) % 1000);
        idx.push_back(i);
    }
    ASSERT_EQ(QuickSort2(keys.data(), idx.data(), 1000), 0);
    for (int i = 0; i < 1000; ++i) {
        ASSERT_EQ(keys[i], i);
        ASSERT_EQ((idx[i] * 7919) % 1000, i);
    }
    std::vector<float> fk = {3, 1, 2, 2, -5};
    std::vector<int32_t> fc = {0, 1, 2, 3, 4};
    QuickSort2(fk.data(), fc.data(), 5);
    EXPECT_EQ(fk, (std::vector<float>{-5, 1, 2, 2, 3}));
    EXPECT_EQ(fc[0], 4);

    const double v[] = {5, 1, 9, 3};
    const unsigned char all[] = {1, 1, 1, 1};
    const unsigned char none[] = {0, 0, 0, 0};
    const unsigned char some[] = {0, 1, 1, 0};
    int index = 7;
    EXPECT_EQ(MaskedMedianIndex(v, all, 4, &index), 0);
    // The masked values sort to 1, 3, 5, 9. For an even count the upper middle one is taken, 5,
    // and its index in the unsorted table is returned.
    EXPECT_EQ(index, 0);
    EXPECT_EQ(MaskedMedianIndex(v, some, 4, &index), 0);
    EXPECT_EQ(index, 2); // values 1 and 9: the upper one
    EXPECT_EQ(MaskedMedianIndex(v, none, 4, &index), -1);
    EXPECT_EQ(index, -1);
}
