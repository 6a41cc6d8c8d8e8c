// The edge alignment algorithm and its edge measurement.

#include "Alg_Edge2.h"
#include "AlignmentScenes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace matching_test;
using namespace alignment_test;

namespace {

constexpr double kHalfPi = 1.5707963267948966;

// A bright rectangle with its left side at column `left` and its top at row `top`.
cv::Mat corner(double top, double left, int rows = kRows, int cols = kCols)
{
    cv::Mat out(rows, cols, CV_8U, cv::Scalar(40));
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            // Area coverage of a pixel for sub-pixel sides.
            const double inCol = std::clamp(c + 0.5 - left, 0.0, 1.0);
            const double inRow = std::clamp(r + 0.5 - top, 0.0, 1.0);
            out.at<uchar>(r, c) = static_cast<uchar>(40 + 160 * inCol * inRow + 0.5);
        }
    return out;
}

// A bright part whose rim is a grey outline two pixels wide before the bright
// face, as on a stamped part: its corner at (top, left), turned by `angle`
// about the corner (the left side then runs at dcol/drow = tan angle).
cv::Mat rimmedCorner(double top, double left, double angle)
{
    cv::Mat out(kRows, kCols, CV_8U);
    const double co = std::cos(angle), si = std::sin(angle);
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c) {
            double sum = 0;
            for (int i = 0; i < 4; ++i)
                for (int j = 0; j < 4; ++j) {
                    const double dr = r + (i + 0.5) / 4 - 0.5 - top, dc = c + (j + 0.5) / 4 - 0.5 - left;
                    const double down = dr * co + dc * si, in = -dr * si + dc * co;
                    sum += down < 0 || in < 0 ? 40 : std::min(down, in) < 2 ? 120 : 190;
                }
            out.at<uchar>(r, c) = static_cast<uchar>(sum / 16 + 0.5);
        }
    return out;
}

class AlgEdge2Test : public testing::Test
{
protected:
    void SetUp() override
    {
        alg = std::make_unique<CAlg_Edge2>(kRows, kCols);
        // Horizontal search along row 250 over columns 100..300; vertical
        // search along column 300, downwards over rows 60..260.
        ASSERT_EQ(alg->SetRoi(new CRoi_Rectangle(250, 200, 20, 100, 0.0), 0), 0);
        ASSERT_EQ(alg->SetRoi(new CRoi_Rectangle(160, 300, 20, 100, 3 * kHalfPi), 1), 0);
    }
    int execute(const cv::Mat& m)
    {
        auto image = toImage(m);
        return alg->Execute(image.get(), 0);
    }
    std::unique_ptr<CAlg_Edge2> alg;
};

TEST_F(AlgEdge2Test, TeachThenFindShiftedCorner)
{
    auto taught = toImage(corner(120, 150));
    ASSERT_EQ(alg->Teach(taught.get()), 0);
    ASSERT_TRUE(alg->m_bTaught);
    EXPECT_NEAR(alg->m_TeachPose.m_dCol, 150, 0.3);
    EXPECT_NEAR(alg->m_TeachPose.m_dRow, 120, 0.3);
    EXPECT_EQ(alg->m_TeachPose.m_dAngle, 0.0);

    struct Case { double top, left; } cases[] = {{120, 150}, {131.5, 142.25}, {100, 190}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.top << "," << c.left);
        ASSERT_EQ(execute(corner(c.top, c.left)), 0);
        EXPECT_TRUE(alg->m_bPass);
        EXPECT_TRUE(alg->m_bValid);
        EXPECT_NEAR(alg->m_dPosCol, c.left, 0.3);
        EXPECT_NEAR(alg->m_dPosRow, c.top, 0.3);
        EXPECT_NEAR(alg->m_dDeltaCol, c.left - alg->m_TeachPose.m_dCol, 0.3);
        EXPECT_NEAR(alg->m_dDeltaRow, c.top - alg->m_TeachPose.m_dRow, 0.3);
        EXPECT_NEAR(alg->m_FoundPose.m_dCol, c.left, 0.3);
        EXPECT_EQ(alg->m_dResult, std::min(alg->m_dScoreHorz, alg->m_dScoreVert));
    }
}

// The rim's two steps lie two pixels apart: the edge's place must not jump
// between them with the part's sub-pixel place or turn, so the pose carries
// the taught corner to where the turned part holds it. The last case starts
// the lowest ray's search on the rim, where only its inner step shows: that
// ray has no edge of the part.
TEST_F(AlgEdge2Test, TurnedPartWithARimFollowsThePart)
{
    ASSERT_EQ(alg->SetRoi(new CRoi_Rectangle(250, 200, 60, 100, 0.0), 0), 0);
    ASSERT_EQ(alg->SetRoi(new CRoi_Rectangle(160, 300, 100, 100, 3 * kHalfPi), 1), 0);
    alg->m_nTransitionHorz = alg->m_nTransitionVert = 1;
    alg->m_nNumRaysHorz = alg->m_nNumRaysVert = 3;
    auto taught = toImage(rimmedCorner(120, 150, 0));
    ASSERT_EQ(alg->Teach(taught.get()), 0);
    ASSERT_TRUE(alg->m_bTaught);
    // The two steps weigh 80 and 70 grey values.
    const double inset = alg->m_TeachPose.m_dRow - 120;
    EXPECT_NEAR(inset, 0.93, 0.1);
    EXPECT_NEAR(alg->m_TeachPose.m_dCol - 150, inset, 0.05);

    struct Case { double top, left, degrees; int rays; } cases[] = {
        {120, 150, 0, 3},      {120.3, 150.6, 0, 3},     {131.25, 142.5, 4, 3},
        {118.7, 160.4, -9, 3}, {125.5, 147.25, 12, 3},   {109.9, 155.3, -15, 3},
        {120, 124, -8, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.top << "," << c.left << " turned " << c.degrees);
        alg->m_nNumRaysHorz = alg->m_nNumRaysVert = c.rays;
        ASSERT_EQ(execute(rimmedCorner(c.top, c.left, c.degrees * M_PI / 180)), 0);
        ASSERT_TRUE(alg->m_bPass);
        const double a = c.degrees * M_PI / 180;
        EXPECT_NEAR(alg->m_dAngle * 180 / M_PI, c.degrees, 0.05);
        EXPECT_NEAR(alg->m_dPosRow, c.top + inset * (std::cos(a) - std::sin(a)), 0.1);
        EXPECT_NEAR(alg->m_dPosCol, c.left + inset * (std::sin(a) + std::cos(a)), 0.1);
    }
}

TEST_F(AlgEdge2Test, OnlyOneEdgeFoundFailsBothSearch)
{
    alg->m_bTaught = true;
    // No vertical edge: the bright part covers the whole vertical search.
    ASSERT_EQ(execute(corner(0.0, 150)), 0);
    EXPECT_TRUE(alg->m_bResultHorz);
    EXPECT_FALSE(alg->m_bResultVert);
    EXPECT_FALSE(alg->m_bPass);
    EXPECT_EQ(alg->m_dResult, -1.0);
    // The horizontal search alone passes.
    alg->m_nSearchOrder = 0;
    ASSERT_EQ(execute(corner(0.0, 150)), 0);
    EXPECT_TRUE(alg->m_bPass);
    EXPECT_EQ(alg->m_dResult, alg->m_dScoreHorz);
    EXPECT_EQ(alg->m_FoundPose.m_dRow, 0.0);
}

TEST_F(AlgEdge2Test, VerticalOnlyIgnoresHorizontalRays)
{
    alg->m_bTaught = true;
    alg->m_nSearchOrder = 1;
    alg->m_nNumRaysHorz = 0;
    ASSERT_EQ(execute(corner(120, 150)), 0);
    EXPECT_TRUE(alg->m_bPass);
    alg->m_nSearchOrder = 2;
    const std::string out = captured([&] { EXPECT_EQ(execute(corner(120, 150)), -1); });
    EXPECT_TRUE(contains(out, "Error: Invalid number of horizontal rays!\n"));
}

TEST_F(AlgEdge2Test, Refusals)
{
    std::string out = captured([&] { EXPECT_EQ(execute(corner(120, 150)), -1); });
    EXPECT_TRUE(contains(out, "Error: Alignment has not been teached!\n"));
    alg->m_bTaught = true;
    out = captured([&] { EXPECT_EQ(execute(corner(120, 150, kRows + 1)), -1); });
    EXPECT_TRUE(contains(out, "Error: Bad size of image!\n"));
    ASSERT_EQ(alg->SetRoi(new CRoi_Rectangle(250, 470, 20, 100, 0.0), 0), 0);
    out = captured([&] { EXPECT_EQ(execute(corner(120, 150)), -1); });
    EXPECT_TRUE(contains(out, "Error: Horizontal search ROI not completely inside image!\n"));
    auto* ellipse = new CRoi_Ellipse(1, 1, 1, 1);
    out = captured([&] { EXPECT_EQ(alg->SetRoi(ellipse, 1), -1); });
    EXPECT_TRUE(contains(out, "Error: Bad ROI type!\n"));
    delete ellipse;
}

TEST_F(AlgEdge2Test, TeachWithoutImageIsImmediate)
{
    alg->m_TeachPose = CTransformation(5, 6, 0);
    ASSERT_EQ(alg->TeachInternal(), 0);
    EXPECT_TRUE(alg->m_bTaught);
    EXPECT_EQ(alg->m_TeachPose.m_dRow, 5);
}

TEST_F(AlgEdge2Test, NearestEdgeOverRaysFirstOnTies)
{
    // Two strips: the upper one turns bright at column 130, the lower at 170
    // (edges between pixel centres, at 129.5 and 169.5).
    cv::Mat m(kRows, kCols, CV_8U, cv::Scalar(40));
    m(cv::Rect(130, 230, 300, 20)).setTo(200);
    m(cv::Rect(170, 250, 300, 21)).setTo(200);
    alg->m_bTaught = true;
    alg->m_nSearchOrder = 0;
    alg->m_nNumRaysHorz = 2;
    ASSERT_EQ(execute(m), 0);
    ASSERT_TRUE(alg->m_bPass);
    EXPECT_NEAR(alg->m_dPosCol, 129.5, 0.2);
    // Searching from the right (180 degrees) the edge at the far right of the window wins.
    ASSERT_EQ(alg->SetRoi(new CRoi_Rectangle(250, 200, 20, 100, M_PI), 0), 0);
    m(cv::Rect(250, 230, 230, 41)).setTo(40);
    ASSERT_EQ(execute(m), 0);
    ASSERT_TRUE(alg->m_bPass);
    EXPECT_NEAR(alg->m_dPosCol, 249.5, 0.2);
}

TEST(MeasureEdgePosition, DirectionsAndAngles)
{
    auto image = toImage(corner(120, 150));
    struct Case { double row, col, angle; int rc; double offset; } cases[] = {
        {250, 200, 0.0, 0, -50},              // to increasing columns: edge 50 left of the centre
        {250, 200, M_PI, 0, 50},              // to decreasing columns: the same edge
        {160, 300, 3 * kHalfPi, 0, -40},      // downwards: edge at row 120
        {160, 300, kHalfPi, 0, 40},           // upwards
        {160, 300, -kHalfPi, -1, 0},          // negative angles are refused
        {160, 300, 0.3, -1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.angle);
        CRoi_Rectangle rect(c.row, c.col, 10, 100, c.angle);
        int count = -1;
        double offset = 1, strength = -1;
        std::string out = captured([&] {
            EXPECT_EQ(MeasureEdgePosition(image.get(), &rect, 0, &count, &offset, &strength, 1.0, 0.03), c.rc);
        });
        if (c.rc != 0) {
            EXPECT_TRUE(contains(out, "Error: Search region with invalid angle!\n"));
            EXPECT_EQ(count, 0);
            continue;
        }
        EXPECT_EQ(count, 1);
        EXPECT_NEAR(offset, c.offset, 0.3);
        EXPECT_GT(strength, 0.3);
    }
}

TEST(MeasureEdgePosition, StrengthBelowThresholdIsNotAccepted)
{
    // A step of 8 grey values without smoothing is 3.14 % of full scale.
    cv::Mat m(kRows, kCols, CV_8U, cv::Scalar(100));
    m(cv::Rect(150, 0, kCols - 150, kRows)).setTo(108);
    CAlg_Edge2 alg(kRows, kCols);
    ASSERT_EQ(alg.SetRoi(new CRoi_Rectangle(250, 200, 20, 100, 0.0), 0), 0);
    ASSERT_EQ(alg.SetRoi(new CRoi_Rectangle(160, 300, 20, 100, 3 * kHalfPi), 1), 0);
    alg.m_bTaught = true;
    alg.m_nSearchOrder = 0;
    alg.m_dSigmaHorz = 0.0;
    auto image = toImage(m);
    alg.m_dThresholdHorz = 3.0;
    ASSERT_EQ(alg.Execute(image.get(), 0), 0);
    EXPECT_TRUE(alg.m_bPass);
    EXPECT_NEAR(alg.m_dScoreHorz, 800.0 / 255.0, 1e-9);
    alg.m_dThresholdHorz = 3.2;
    ASSERT_EQ(alg.Execute(image.get(), 0), 0);
    EXPECT_FALSE(alg.m_bPass);
    EXPECT_EQ(alg.m_dScoreHorz, -1.0);
}

} // namespace
