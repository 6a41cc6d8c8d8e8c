/*
 * Checks what a detector inherits from its base class, through a small subclass with two region
 * slots whose own overrides do next to nothing. The tests cover the default values, the pass
 * decision for a result, region lookup and replacement, and teaching with its size, colour and
 * channel checks. Messages are compared by capturing stdout, so a capture has to open before the
 * calls it covers and be read once after them. Within a test one detector carries its state from
 * step to step, so the order of the statements matters.
 */
#include "Detector.h"
#include "Log.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Smallest concrete detector: two slots, the base defaults.
class TestDetector : public CDetector
{
public:
    TestDetector(int rows, int cols) { InitDetector(rows, cols, 2); }
    // Releases the regions still held in the slots; the tests pass in heap objects and do not
    // delete them themselves.
    ~TestDetector() override { DeleteRois(); }
    int GetType() override { return 99; }
    int SetRoi(CRoi* region, unsigned int index) override
    {
        // The index is unsigned, so one comparison covers the whole range: with two slots 0 and 1
        // go on to StoreRoi and 2 is refused.
        if (index >= m_nNumRoi)
            return -1;
        StoreRoi(region, index);
        return 0;
    }
    int ResetResults() override { return 0; }
    int Execute(CImage*, const CTransformation*, int) override { return 0; }
    int PrintResults(FILE*) override { return 0; }
    int PrintParameters(FILE*) override { return 0; }
};

std::string captured() { return testing::internal::GetCapturedStdout(); }

} // namespace

TEST(Detector, DefaultsAndAliases)
{
    TestDetector d(480, 640);
    EXPECT_EQ(d.m_lRows, 480);
    EXPECT_EQ(d.m_lCols, 640);
    EXPECT_EQ(d.m_lNumRoi, 2u);
    EXPECT_EQ(d.m_dResultMin, 50);
    EXPECT_EQ(d.m_dResultMax, 100);
    EXPECT_EQ(d.m_dResult, -1);
    EXPECT_EQ(d.m_nExecTime, -1);
    EXPECT_EQ(d.m_eColor, COLOR_SINGLE);
    EXPECT_EQ(d.m_Calibration.m_eMethod, CALIBRATION_NONE);
    EXPECT_FALSE(d.m_Calibration.m_bValid);
    ASSERT_EQ(d.m_Calibration.m_Matrix.Length(), 6u); // identity from the machine-vision library
    EXPECT_EQ(d.m_Calibration.m_Matrix.D(0), 1.0);
    EXPECT_EQ(d.m_Calibration.m_Matrix.D(1), 0.0);
    EXPECT_EQ(d.m_Calibration.m_Matrix.D(4), 1.0);
    EXPECT_EQ(d.m_TeachPose.m_dCos, 1);
    EXPECT_EQ(d.m_CurrentPose.m_dCos, 1);
    // A write through one name must be readable through the other, here and for the channel pair
    // below.
    d.m_bInvert = true;
    EXPECT_TRUE(d.m_bResultInvert);
    d.m_nChannelSingle = CHANNEL_GREEN;
    EXPECT_EQ(d.m_eChannel, CHANNEL_GREEN);
}

TEST(Detector, ResultRange)
{
    TestDetector d(10, 10);
    // With the default range of 50 to 100 the lower limit is inclusive: 50 passes, 49.99 fails,
    // and inversion swaps the two. A tiny excess at the top, 100.000001, still passes. A result of
    // -1 or a cleared valid flag fails, and inversion does not rescue the -1.
    const struct { double result; bool valid; bool invert; bool pass; } table[] = {
        {-1, true, false, false}, {-1, true, true, false},   {50, true, false, true},
        {100, true, false, true}, {49.99, true, false, false}, {49.99, true, true, true},
        {50, true, true, false},  {100.000001, true, false, true}, {75, false, false, false},
    };
    for (const auto& t : table) {
        d.m_dResult = t.result;
        d.m_bValid = t.valid;
        d.m_bInvert = t.invert;
        d.CheckResultRange();
        EXPECT_EQ(d.m_bPass, t.pass) << t.result << " invert " << t.invert;
    }
}

TEST(Detector, GetRoiErrors)
{
    TestDetector d(10, 10);
    testing::internal::CaptureStdout();
    EXPECT_EQ(d.GetRoi(2), nullptr);
    // Slot 0 is in range but empty, so it gives a different message from index 2; both calls
    // return null.
    EXPECT_EQ(d.GetRoi(0), nullptr);
    EXPECT_EQ(captured(), "Error: Bad ROI index!\nError: ROI not existing!\n");
    auto* r = new CRoi_Rectangle(1, 1, 1, 1);
    d.SetRoi(r, 1);
    EXPECT_EQ(d.GetRoi(1), r);
    d.SetRoi(new CRoi_Circle(1, 1, 1), 1); // replaces and deletes the rectangle (ASan)
    EXPECT_EQ(d.GetRoi(1)->GetType(), ROI_CIRCLE);
    testing::internal::CaptureStdout();
    EXPECT_EQ(d.NotImplemented(), -1);
    EXPECT_EQ(captured(), "Not implemented yet!\n");
}

TEST(Detector, DefaultTeachAndChannels)
{
    TestDetector d(10, 10);
    EXPECT_EQ(d.Teach(nullptr, nullptr), 0);
    EXPECT_EQ(d.TeachInternal(), 0);

    CImage other(12, 14, COLOR_SINGLE);
    CTransformation pose(3, 4, 0.5);
    testing::internal::CaptureStdout();
    // The detector was built for 10 x 10; teaching takes over the 12 x 14 of the image with a
    // warning and keeps the pose.
    EXPECT_EQ(d.Teach(&other, &pose), 0);
    EXPECT_EQ(captured(), "Warning: Image size has been adjusted!\n");
    EXPECT_EQ(d.m_nRows, 12);
    EXPECT_EQ(d.m_nCols, 14);
    EXPECT_EQ(d.m_TeachPose.m_dSin, pose.m_dSin);

    CImage rgb(12, 14, COLOR_RGB);
    testing::internal::CaptureStdout();
    EXPECT_EQ(d.Teach(&rgb, nullptr), -1);
    EXPECT_EQ(captured(), "Error: Image with wrong color type!\n");

    d.m_eColor = COLOR_RGB;
    d.m_bChannel[1] = d.m_bChannel[2] = true;
    EXPECT_EQ(CheckChannels(&d, &rgb), 0);
    // An RGB image has three planes, so flags 1 and 2 can be met while flag 3 asks for a fourth.
    d.m_bChannel[3] = true;
    testing::internal::CaptureStdout();
    EXPECT_EQ(d.Teach(&rgb, nullptr), -1);
    EXPECT_EQ(captured(), "Error: Image does not contain all required channels!\n"
                          "Error: Not all channels of image available!\n");
    // It is the detector's colour model that is tested here, since the image itself is still
    // COLOR_RGB.
    d.m_eColor = COLOR_UNSPECIFIED;
    testing::internal::CaptureStdout();
    EXPECT_EQ(CheckChannels(&d, &rgb), -1);
    EXPECT_EQ(captured(), "Error: Color model of image not specified!\n");
}
