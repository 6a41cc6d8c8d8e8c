/*
 * Runs the colour-model functions against tables of inputs and expected results: channel ranges,
 * conversion between the F32 and U8 domains, colour distances, rounding and trigonometry. The
 * functions build on one another, and on failure a caller prints its own line below that of the
 * function it called, so the expected text shows the path an error took.
 */
#include "ColorModel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {
// Also ends the capture. Only one stdout capture can run at a time, so each CaptureStdout() needs
// its out() before the next.
std::string out() { return testing::internal::GetCapturedStdout(); }
} // namespace

TEST(ColorModel, ChannelRanges)
{
    // U8 does not check the channel number, so 40 still gives 0 to 255, while F32 rejects 18 and 0
    // below.
    const struct { TDomain domain; int channel; float lo, hi; } table[] = {
        {F32, 1, 0, 255},    {F32, 6, 0, 255},   {F32, 11, 0, 255}, {F32, 12, 0, 360}, {F32, 13, 0, 100},
        {F32, 14, 0, 100},   {F32, 15, 0, 100},  {F32, 16, -87, 99}, {F32, 17, -108, 95}, {U8, 16, 0, 255},
        {U8, 40, 0, 255}};
    for (const auto& t : table) {
        float lo = -1, hi = -1;
        EXPECT_EQ(GetColorDomain(t.domain, TChannel(t.channel), &lo, &hi), 0) << t.channel;
        EXPECT_EQ(lo, t.lo) << t.channel;
        EXPECT_EQ(hi, t.hi) << t.channel;
    }
    // Marker values: a failing call must leave both outputs as they were, which the last two
    // checks confirm.
    float lo = 7, hi = 8;
    testing::internal::CaptureStdout();
    EXPECT_EQ(GetColorDomain(F32, TChannel(18), &lo, &hi), 1);
    EXPECT_EQ(GetColorDomain(F32, TChannel(0), &lo, &hi), 1);
    EXPECT_EQ(out(), "Error: Invalid channel!\nError: Invalid channel!\n");
    testing::internal::CaptureStdout();
    EXPECT_EQ(GetColorDomain(TDomain(3), CHANNEL_RED, &lo, &hi), 1);
    EXPECT_EQ(out(), "Error: Invalid domain!\n");
    EXPECT_EQ(lo, 7);
    EXPECT_EQ(hi, 8);
}

TEST(ColorModel, ConvertsBetweenDomainsWithoutRounding)
{
    // The mapping is linear over the channel's F32 range and neither rounds nor clamps. For b, 0
    // lies 108 above the minimum of a range 203 wide, giving 108 / 203 * 255 = 135.665; L at -10
    // gives -25.5.
    const struct { TDomain from, to; TChannel ch; float in, want; } table[] = {
        {F32, U8, CHANNEL_HUE, 180.0f, 127.5f},       {U8, F32, CHANNEL_HUE, 255.0f, 360.0f},
        {U8, F32, CHANNEL_A, 0.0f, -87.0f},           {U8, F32, CHANNEL_A, 255.0f, 99.0f},
        {F32, U8, CHANNEL_B, 0.0f, 135.6650f},        {U8, F32, CHANNEL_SATURATION, 51.0f, 20.0f},
        {F32, U8, CHANNEL_RED, 300.0f, 300.0f},       {F32, U8, CHANNEL_L, -10.0f, -25.5f}};
    for (const auto& t : table) {
        float r = 0;
        EXPECT_EQ(ConvertColorDomain(t.from, t.to, t.ch, t.in, &r), 0);
        EXPECT_NEAR(r, t.want, 1e-4) << t.ch << " " << t.in;
    }
    float r = 0;
    testing::internal::CaptureStdout();
    EXPECT_EQ(ConvertColorDomain(U8, U8, CHANNEL_RED, 1.0f, &r), 1);
    EXPECT_EQ(out(), "Error: Invalid combination of input and output domain!\n");
    testing::internal::CaptureStdout();
    EXPECT_EQ(ConvertColorDomain(F32, U8, TChannel(20), 1.0f, &r), 1);
    EXPECT_EQ(out(), "Error: Invalid channel!\nError: GetColorDomain() failed!\n");
}

TEST(ColorModel, ConvertsWholeColours)
{
    // The 9 marks the fourth slot, which HSV does not use: the conversion must write 0 there, not
    // carry the value over.
    float c[4] = {180.0f, 50.0f, 100.0f, 9.0f};
    EXPECT_EQ(ConvertColorValues(COLOR_HSV, F32, U8, c, c), 0); // in place
    EXPECT_NEAR(c[0], 127.5f, 1e-4);
    EXPECT_NEAR(c[1], 127.5f, 1e-4);
    EXPECT_NEAR(c[2], 255.0f, 1e-4);
    EXPECT_EQ(c[3], 0.0f);
    float lab[4] = {255, 0, 255, 1}, o[4];
    EXPECT_EQ(ConvertColorValues(COLOR_LAB, U8, F32, lab, o), 0);
    EXPECT_NEAR(o[0], 100.0f, 1e-4);
    EXPECT_NEAR(o[1], -87.0f, 1e-4);
    EXPECT_NEAR(o[2], 95.0f, 1e-4);
    for (TColor bad : {COLOR_LCH, COLOR_SINGLE, COLOR_CMYK}) {
        testing::internal::CaptureStdout();
        EXPECT_EQ(ConvertColorValues(bad, U8, F32, lab, o), 11);
        EXPECT_EQ(out(), "Error: Invalid color model!\nError: ConvertColorDomain() failed!\n");
    }
    testing::internal::CaptureStdout();
    EXPECT_EQ(ConvertColorValues(COLOR_RGB, U8, U8, lab, o), 1);
    EXPECT_EQ(out(), "Error: Invalid combination of input and output domain!\nError: ConvertColorDomain() failed!\n");
}

TEST(ColorModel, Distances)
{
    const bool all[4] = {true, true, true, false};
    const bool hueOnly[4] = {true, false, false, false};
    const bool satOnly[4] = {false, true, false, false};
    const bool hueSat[4] = {true, true, false, false};
    const bool hsv3[4] = {true, true, true, false};
    // RGB has no fourth channel, so this mask succeeds with distance and maximum 0, unlike the
    // empty mask, which returns 2.
    const bool fourth[4] = {false, false, false, true};
    const bool noR[4] = {false, true, true, false};
    // The maximum depends on the active channels: 255 * sqrt(3) = 441.673 for full RGB, 255 *
    // sqrt(2) without red. Hue with saturation is a point on a disc of radius 100, so the maximum
    // is 200, and (90, 30) to (0, 40) is sqrt(30 * 30 + 40 * 40) = 50. With V, radii 50 and 35 and
    // a V difference of 30 give sqrt(15 * 15 + 30 * 30) = 33.541.
    const struct { TColor model; const bool* ch; float a[4], b[4]; float d, max; } table[] = {
        {COLOR_RGB, all, {0, 0, 0, 0}, {255, 255, 255, 0}, 441.6730f, 441.6730f},
        {COLOR_RGB, all, {10, 20, 30, 0}, {13, 24, 30, 0}, 5.0f, 441.6730f},
        {COLOR_RGB, noR, {10, 20, 30, 0}, {200, 24, 27, 0}, 5.0f, 360.6245f},
        {COLOR_LAB, all, {50, 0, 0, 0}, {50, 3, -4, 0}, 5.0f, 292.9249f},
        {COLOR_HSV, hueOnly, {359, 0, 0, 0}, {1, 0, 0, 0}, 358.0f, 360.0f},
        {COLOR_HSV, satOnly, {0, 80, 50, 0}, {90, 20, 50, 0}, 60.0f, 100.0f},
        {COLOR_HSV, hueSat, {0, 100, 0, 0}, {180, 100, 0, 0}, 200.0f, 200.0f},
        {COLOR_HSV, hueSat, {90, 30, 0, 0}, {0, 40, 0, 0}, 50.0f, 200.0f},
        // V active: radius S*V/100 and the V difference on top
        {COLOR_HSV, hsv3, {0, 100, 50, 0}, {180, 100, 50, 0}, 100.0f, 223.6068f},
        {COLOR_HSV, hsv3, {0, 50, 100, 0}, {0, 50, 70, 0}, 33.5410f, 223.6068f},
        {COLOR_RGB, fourth, {1, 2, 3, 4}, {5, 6, 7, 8}, 0.0f, 0.0f}};
    for (const auto& t : table) {
        float d = -1, m = -1;
        EXPECT_EQ(ComputeColorDistance(t.model, t.ch, t.a, t.b, &d, &m), 0);
        EXPECT_NEAR(d, t.d, 1e-4) << t.model << " " << t.a[0];
        EXPECT_NEAR(m, t.max, 1e-4) << t.model << " " << t.a[0];
        EXPECT_EQ(ComputeColorDistance(t.model, t.ch, t.a, t.b, nullptr, nullptr), 0);
    }
    const bool none[4] = {false, false, false, false};
    float d = 7, m = 8;
    const float a[4] = {0, 0, 0, 0};
    EXPECT_EQ(ComputeColorDistance(COLOR_RGB, none, a, a, &d, &m), 2);
    EXPECT_EQ(d, 7);
    EXPECT_EQ(m, 8);
    testing::internal::CaptureStdout();
    EXPECT_EQ(ComputeColorDistance(COLOR_SINGLE, all, a, a, &d, &m), 11);
    EXPECT_EQ(out(), "Error: Invalid color!\nError: GetColorDomain() failed!\n");
    // An invalid model zeroes the outputs, whereas the call with no active channel left 7 and 8 in
    // place.
    EXPECT_EQ(d, 0);
    EXPECT_EQ(m, 0);
}

TEST(ColorModel, RoundingAndTrigonometry)
{
    EXPECT_EQ(RoundToDecimals(2.345f, 2), 2.35f);
    // A negative number of decimals acts as 0, and halves go up, not away from zero: 2.5 becomes 3
    // but -2.5 becomes -2.
    EXPECT_EQ(RoundToDecimals(2.5f, -3), 3.0f);
    EXPECT_EQ(RoundToDecimals(-2.5f, 0), -2.0f);
    EXPECT_NEAR(RoundToDecimals(1.23456789f, 20), 1.23456789f, 1e-6);
    EXPECT_NEAR(CosF(3.14159265f), -1.0f, 1e-6);
    EXPECT_NEAR(SinF(1.5707963f), 1.0f, 1e-6);
    TimerData t;
    TimerStart(&t);
    EXPECT_GE(TimerGetElapsedMs(&t), 0);
}
