/*
 * Checks how grey values are split into two classes and how the resulting threshold is shifted and
 * turned into a grey range. Most cases use a 20 x 20 image with ten dark and ten bright columns,
 * so split and class means can be worked out by hand. Results come back through output pointers,
 * which must keep their old contents when a call returns -1.
 */
#include "DynamicThreshold.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {
std::unique_ptr<CImage> twoLevel(unsigned char a, unsigned char b)
{
    std::unique_ptr<CImage> img(new CImage(20, 20, COLOR_SINGLE));
    for (int i = 0; i < 400; ++i)
        img->m_pPlane[0][i] = (i % 20) < 10 ? a : b;
    return img;
}
std::string out() { return testing::internal::GetCapturedStdout(); }
} // namespace

TEST(DynamicThreshold, TwoLevelSplit)
{
    auto img = twoLevel(50, 200);
    unsigned char t = 0;
    double means[2] = {-1, -1};
    ASSERT_EQ(ComputeTwoClassThreshold(img.get(), nullptr, 1, &t, means), 0);
    // Any threshold from 51 to 200 separates the two levels equally well; the first one is kept.
    EXPECT_EQ(t, 51);
    EXPECT_DOUBLE_EQ(means[0], 50);
    EXPECT_DOUBLE_EQ(means[1], 200);

    CRoi_Rectangle r(10, 9.5, 5, 5); // columns 5..14: both levels
    ASSERT_EQ(ComputeTwoClassThreshold(img.get(), &r, 4, &t, means), 0);
    // With bins four grey values wide, 50 falls into bin 12 and the split follows it: 4 * 13 = 52.
    // The means are built from bin starts, which is why 50 comes back as 48.
    EXPECT_EQ(t, 4 * (50 / 4 + 1));
    EXPECT_DOUBLE_EQ(means[0], 48);  // bin 12 * 4
    EXPECT_DOUBLE_EQ(means[1], 200); // bin 50 * 4

    // A width of 256 puts all grey values into one bin, so there is nothing to split; the call
    // still succeeds, and it accepts null for the means.
    ASSERT_EQ(ComputeTwoClassThreshold(img.get(), nullptr, 256, &t, nullptr), 0);
    EXPECT_EQ(t, 0);

    unsigned char split = 0;
    double dev[2] = {-1, -1};
    ASSERT_EQ(ComputeRoiGreyStatistics(&r, img.get(), &split, means, dev), 0);
    EXPECT_EQ(split, 51);
    EXPECT_EQ(dev[0], 0);
    EXPECT_EQ(dev[1], 0);
}

TEST(DynamicThreshold, MaskedRegionBeyondTheImage)
{
    auto img = twoLevel(50, 200);
    CRoi_RectangleMask m;
    m.m_dCenterRow = 0;
    m.m_dCenterCol = 0;
    m.CreateMask(4, 4); // three quarters outside: only the dark corner is read
    unsigned char t = 9;
    double means[2];
    // Unlike a plain rectangle, a masked region may reach past the border here without being
    // refused.
    ASSERT_EQ(ComputeTwoClassThreshold(img.get(), &m, 1, &t, means), 0);
    EXPECT_EQ(t, 1); // one grey level only: the first split wins
}

TEST(DynamicThreshold, Refusals)
{
    auto img = twoLevel(50, 200);
    CImage rgb(5, 5, COLOR_RGB);
    // Centre 1 with half size 3 reaches row and column -2.
    CRoi_Rectangle outside(1, 1, 3, 3);
    CRoi_Ellipse e(10, 10, 3, 3);
    const struct { const CImage* image; const CRoi* roi; int bin; const char* message; } table[] = {
        {&rgb, nullptr, 1, "Error: Invalid image color!\n"},
        {nullptr, nullptr, 1, "Error: Invalid image color!\n"},
        {img.get(), &outside, 1, "Error: Search ROI not completely inside image!\n"},
        {img.get(), &e, 1, "Error: Bad ROI type!\n"},
        {img.get(), nullptr, 0, "Error: Invalid bin width!\n"},
    };
    for (const auto& c : table) {
        unsigned char t = 77;
        double means[2] = {7, 7};
        testing::internal::CaptureStdout();
        EXPECT_EQ(ComputeTwoClassThreshold(c.image, c.roi, c.bin, &t, means), -1);
        EXPECT_EQ(out(), c.message);
        EXPECT_EQ(t, 77); // untouched
        EXPECT_EQ(means[0], 7);
    }
    CImage noPlane(nullptr, 5, 5);
    testing::internal::CaptureStdout();
    EXPECT_EQ(ComputeTwoClassThreshold(&noPlane, nullptr, 1, nullptr, nullptr), -1);
    EXPECT_EQ(out(), "Error: Invalid image pointer!\n");
}

TEST(DynamicThreshold, CorrectionFactor)
{
    const double means[2] = {40, 200};
    // The factor scales the distance from the threshold to the mean it moves towards, 40 or 200.
    // Polarity 1 yields the range from the shifted value to 255: 100 + 0.5 * (200 - 100) = 150.
    // Polarity 0 yields 0 up to it: 100 - 0.5 * (100 - 40) = 70. A negative factor moves the other
    // way, and a factor of 3 overshoots to 400 or -80, which is clamped to 255 or 0.
    const struct { unsigned char t; double factor; int polarity; int low, high; } table[] = {
        {100, 0.5, 1, 150, 255}, {100, 0.5, 0, 0, 70},  {100, -1, 0, 0, 200},
        {100, -1, 1, 40, 255},   {100, 0, 1, 100, 255}, {100, 3, 1, 255, 255},
        {100, 3, 0, 0, 0},
    };
    for (const auto& c : table) {
        unsigned char lo = 1, hi = 1;
        ComputeDynamicThreshold(c.t, c.factor, means, c.polarity, &lo, &hi);
        EXPECT_EQ(lo, c.low) << c.factor << " " << c.polarity;
        EXPECT_EQ(hi, c.high) << c.factor << " " << c.polarity;
    }
}
