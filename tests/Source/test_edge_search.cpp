#include "EdgeSearch.h"
#include "SimdDispatch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {
std::string out() { return testing::internal::GetCapturedStdout(); }

struct Edge
{
    int found = -1;
    double position = -1, amplitude = -1;
};

Edge measure(const std::vector<int>& profile, int lineLength, int transition, double sigma, double threshold)
{
    Edge e;
    Caliper_MeasurePos(lineLength, transition, &e.found, &e.position, &e.amplitude, nullptr, sigma, threshold,
                       profile.data(), static_cast<int>(profile.size()));
    return e;
}
} // namespace

TEST(EdgeSearch, StepProfiles)
{
    // a step 0 -> 100 (x line length) between entries 4 and 5
    for (int lineLength : {1, 3}) {
        std::vector<int> step(10, 0);
        for (int i = 5; i < 10; ++i)
            step[i] = 100 * lineLength;
        Edge e = measure(step, lineLength, EDGE_TRANSITION_ANY, 0, 0.1);
        EXPECT_EQ(e.found, 1);
        EXPECT_DOUBLE_EQ(e.position, 4.5);
        EXPECT_NEAR(e.amplitude, 100.0 / 255.0, 1e-12);
        e = measure(step, lineLength, EDGE_TRANSITION_RISING, 1.0, 0.1); // smoothing keeps a symmetric step in place
        EXPECT_EQ(e.found, 1);
        EXPECT_NEAR(e.position, 4.5, 1e-9);
        // wrong polarity: nothing; position and value of the first largest (index 0, value 0)
        e = measure(step, lineLength, EDGE_TRANSITION_FALLING, 0, 0.1);
        EXPECT_EQ(e.found, 0);
        EXPECT_DOUBLE_EQ(e.position, 0.5);
        EXPECT_DOUBLE_EQ(e.amplitude, 0);
    }
    // a falling ramp over two entries: sub-pixel between them
    // gradients -50, -120, -30: parabola peak at 3 - 0.0625, plus half an entry
    const std::vector<int> ramp = {200, 200, 200, 150, 30, 0, 0, 0};
    Edge e = measure(ramp, 1, EDGE_TRANSITION_FALLING, 0, 0.1);
    EXPECT_EQ(e.found, 1);
    EXPECT_DOUBLE_EQ(e.position, 3.4375);
    EXPECT_NEAR(e.amplitude, 120.0 / 255.0, 1e-12);
}

TEST(EdgeSearch, PlateauAndShortProfiles)
{
    // gradient plateau of three equal maxima at indices 6..8
    const std::vector<int> profile = {0, 0, 0, 0, 0, 0, 0, 50, 100, 150, 150, 150};
    Edge e = measure(profile, 1, EDGE_TRANSITION_ANY, 0, 0.1);
    EXPECT_EQ(e.found, 1);
    EXPECT_DOUBLE_EQ(e.position, 7.5);

    std::vector<int> gradient(profile.size(), -7);
    Caliper_MeasurePos(1, 0, nullptr, nullptr, nullptr, gradient.data(), 0, 0.1, profile.data(),
                       static_cast<int>(profile.size()));
    EXPECT_EQ(gradient[6], 50);
    EXPECT_EQ(gradient[10], 0);
    EXPECT_EQ(gradient[11], 0); // the last entry has no gradient

    const std::vector<int> one = {5};
    e = measure(one, 1, 0, 1.0, 0.1);
    EXPECT_EQ(e.found, 0);
    e = measure({}, 1, 0, 0, 0.1);
    EXPECT_EQ(e.found, 0);
}

TEST(EdgeSearch, KernelAndConvolution)
{
    double k[4];
    CreateGaussKernel(1.0, k, 3);
    EXPECT_DOUBLE_EQ(k[0], 1.0);
    EXPECT_NEAR(k[1], std::exp(-0.5), 1e-12);
    EXPECT_NEAR(k[2], std::exp(-2.0), 1e-12);
    EXPECT_NEAR(k[3], std::exp(-4.5), 1e-12);

    testing::internal::CaptureStdout();
    CreateGaussKernel(0.0005, k, 3);
    EXPECT_EQ(out(), "Warning: Sigma < 0.001000, identity filter is used!\n");
    EXPECT_EQ(k[0], 1.0);
    EXPECT_EQ(k[3], 0.0);
    testing::internal::CaptureStdout();
    CreateGaussKernel(1.0, k, 0);
    EXPECT_EQ(out(), "Error: FilterRadius < 1!\n");

    // tiny sigma leaves the gradient unchanged
    const std::vector<int> profile = {0, 10, 30, 30, 0};
    std::vector<int> g(5);
    testing::internal::CaptureStdout();
    Caliper_MeasurePos(1, 0, nullptr, nullptr, nullptr, g.data(), 0.0005, 0.1, profile.data(), 5);
    EXPECT_EQ(out(), "Warning: Sigma < 0.001000, identity filter is used!\n");
    EXPECT_EQ(g, (std::vector<int>{10, 20, 0, -30, 0}));

    // unnormalised kernel: the middle of a smoothed impulse sums the weights; ends drop terms
    const int impulse[5] = {0, 0, 100, 0, 0};
    int smoothed[5];
    CreateGaussKernel(1.0, k, 3);
    ConvolveProfile(impulse, smoothed, 5, k, 3);
    EXPECT_EQ(smoothed[2], 100);
    EXPECT_EQ(smoothed[1], 61);
    EXPECT_EQ(smoothed[0], 14);
    testing::internal::CaptureStdout();
    ConvolveProfile(impulse, smoothed, 5, k, 0);
    EXPECT_EQ(out(), "Warning: Convolution is not performed because nFilterRadius < 1!\n");
    EXPECT_EQ(smoothed[2], 100);
    EXPECT_EQ(smoothed[1], 0);
}

// The vector paths (AVX2 and SSE2) give exactly the plain sum of each window,
// rounded half up, for every length and radius, signed values, and sums beyond
// the int range.
TEST(EdgeSearch, ConvolutionMatchesPlainSums)
{
    for (bool avx2 : {true, false})
    for (double sigma : {0.7, 1.0, 2.5})
        for (int count : {1, 2, 7, 8, 9, 17, 40, 301}) {
            const int radius = static_cast<int>(std::ceil(3.0 * sigma));
            std::vector<double> k(radius + 1);
            CreateGaussKernel(sigma, k.data(), radius);
            for (int scale : {1, 8000000}) {
                std::vector<int> src(count), got(count);
                for (int i = 0; i < count; ++i)
                    src[i] = ((i * 7919) % 511 - 255) * (scale > 1 && i % 3 == 0 ? scale : 1);
                const bool before = ZentoSimd::SetAvx2Allowed(avx2);
                ConvolveProfile(src.data(), got.data(), count, k.data(), radius);
                ZentoSimd::SetAvx2Allowed(before);
                for (int i = 0; i < count; ++i) {
                    double acc = k[0] * src[i];
                    for (int j = 1; j <= radius; ++j) {
                        if (i - j >= 0)
                            acc += k[j] * src[i - j];
                        if (i + j < count)
                            acc += k[j] * src[i + j];
                    }
                    const double f = std::floor(acc + 0.5);
                    const int want = f >= 2147483647.0 ? 2147483647 : f <= -2147483648.0 ? INT32_MIN : int(f);
                    ASSERT_EQ(got[i], want) << "sigma " << sigma << " count " << count << " at " << i << " avx2 " << avx2;
                }
            }
        }
}

TEST(EdgeSearch, FindEdgePositionModes)
{
    const int g[] = {0, -10, -40, -10, 0, 30, 0};
    double pos = -1;
    int value = 0, found = -1;
    FindEdgePosition(g, 7, 0, 20, &pos, &value, &found); // either: the first strong one
    EXPECT_EQ(found, 1);
    EXPECT_EQ(value, -40);
    EXPECT_DOUBLE_EQ(pos, 2.0);
    FindEdgePosition(g, 7, 2, 20, &pos, &value, &found); // rising
    EXPECT_EQ(value, 30);
    EXPECT_DOUBLE_EQ(pos, 5.0);
    FindEdgePosition(g, 7, 1, 50, &pos, &value, &found); // falling, too weak: the largest
    EXPECT_EQ(found, 0);
    EXPECT_EQ(value, -40);
    pos = 99;
    FindEdgePosition(g, 0, 0, 1, &pos, &value, &found);
    EXPECT_EQ(found, 0);
    EXPECT_EQ(pos, 99); // untouched
}
