// The pattern-matching detector.

#include "Dtc_Correlation3.h"
#include "MatchingTestImages.h"

#include <gtest/gtest.h>

using namespace matching_test;

namespace {

constexpr int kRows = 240;
constexpr int kCols = 320;
constexpr double kTeachRow = 100.0;
constexpr double kTeachCol = 130.0;

class Correlation3Test : public testing::Test
{
protected:
    void SetUp() override
    {
        base = texture(kRows, kCols, 3.5);
        image = toImage(base);
        detector = std::make_unique<CDtc_Correlation3>(kRows, kCols);
        ASSERT_EQ(detector->SetRoi(new CRoi_Rectangle(119.5, 159.5, 115, 155), 0), 0);
        ASSERT_EQ(detector->SetRoi(new CRoi_Rectangle(kTeachRow, kTeachCol, 20, 25), 1), 0);
    }

    // Teaches on the base image; false on failure.
    bool teach() { return detector->Teach(image.get(), nullptr) == 0; }

    int execute(const cv::Mat& m, const CTransformation* pose = nullptr, int timeoutMs = 0)
    {
        auto scene = toImage(m);
        return detector->Execute(scene.get(), pose, timeoutMs);
    }

    cv::Mat base;
    std::unique_ptr<CImage> image;
    std::unique_ptr<CDtc_Correlation3> detector;
};

} // namespace

TEST_F(Correlation3Test, FindsShiftedPattern)
{
    ASSERT_TRUE(teach());
    EXPECT_TRUE(detector->m_bTaught);
    EXPECT_EQ(detector->GetType(), 3);
    detector->m_bPosControlActive = false;
    const double shifts[][2] = {{0, 0}, {12, -30}, {-41, 57}, {5.5, 3.25}, {-17.7, -22.4}};
    for (const auto& s : shifts) {
        SCOPED_TRACE(testing::Message() << "shift " << s[0] << "," << s[1]);
        ASSERT_EQ(execute(shifted(base, s[0], s[1])), 0);
        EXPECT_EQ(detector->m_nNumInstances, 1);
        EXPECT_NEAR(detector->m_dRow, kTeachRow + s[0], 0.3);
        EXPECT_NEAR(detector->m_dColumn, kTeachCol + s[1], 0.3);
        EXPECT_NEAR(detector->m_dDeltaRow, s[0], 0.3);
        EXPECT_NEAR(detector->m_dDeltaColumn, s[1], 0.3);
        EXPECT_GT(detector->m_dResult, 99.0);
        EXPECT_TRUE(detector->m_bValid);
        EXPECT_TRUE(detector->m_bPass);
        EXPECT_TRUE(detector->m_bPosControlResult);
        EXPECT_GE(detector->m_nExecTime, 0);
    }
}

// A pose moves the search region and turns the pattern; the deltas report it.
TEST_F(Correlation3Test, FollowsPose)
{
    ASSERT_TRUE(teach());
    detector->m_bPosControlActive = false;
    const CTransformation pose(14.0, -9.0, 0.12);
    ASSERT_EQ(execute(moved(base, pose.m_dRow, pose.m_dCol, pose.m_dAngle), &pose), 0);
    const double row = kTeachRow * pose.m_dCos - kTeachCol * pose.m_dSin + pose.m_dRow;
    const double col = kTeachRow * pose.m_dSin + kTeachCol * pose.m_dCos + pose.m_dCol;
    EXPECT_NEAR(detector->m_dRow, row, 0.3);
    EXPECT_NEAR(detector->m_dColumn, col, 0.3);
    EXPECT_NEAR(detector->m_dAngle, 0.12, 1e-6);
    EXPECT_NEAR(detector->m_dDeltaAngle, 0.12, 1e-6);
    EXPECT_GT(detector->m_dResult, 97.0);
}

TEST_F(Correlation3Test, UntaughtAndTeachErrors)
{
    std::string out = captured([&] { EXPECT_EQ(execute(base), -1); });
    EXPECT_TRUE(contains(out, "Error: Detector has not been teached!\n"));
    EXPECT_EQ(detector->m_dResult, -1.0);
    EXPECT_GE(detector->m_nExecTime, 0);

    // Teaching again without an image needs a stored pattern.
    out = captured([&] { EXPECT_EQ(detector->TeachInternal(), -1); });
    EXPECT_TRUE(contains(out, "Error: Teaching needs either image or stored pattern!\n"));

    // A new teach region drops the pattern.
    ASSERT_TRUE(teach());
    out = captured([&] { EXPECT_EQ(detector->SetRoi(new CRoi_Rectangle(50, 60, 10, 10), 1), 0); });
    EXPECT_TRUE(contains(out, "Warning: ROI purpose adjusted!\n"));
    EXPECT_FALSE(detector->m_bTaught);
    EXPECT_EQ(detector->m_pPatternImage, nullptr);

    // Region slots.
    CRoi_Ellipse ellipse(10, 10, 5, 5);
    out = captured([&] { EXPECT_EQ(detector->SetRoi(&ellipse, 0), -1); });
    EXPECT_TRUE(contains(out, "Error: Bad ROI type!\n"));
    out = captured([&] { EXPECT_EQ(detector->SetRoi(&ellipse, 3), -1); });
    EXPECT_TRUE(contains(out, "Error: Bad ROI index!\n"));
}

// A changed level count is noticed and re-taught from the stored pattern; a
// re-teach that fails stops the run instead of searching a released pyramid.
TEST_F(Correlation3Test, LevelChange)
{
    ASSERT_TRUE(teach());
    detector->m_bPosControlActive = false;
    detector->m_nNumLevel = 2;
    std::string out = captured([&] { EXPECT_EQ(execute(shifted(base, 3, 4)), 0); });
    EXPECT_TRUE(contains(out, "Warning: m_nNumLevel and m_nLengthPatternArray are not consistent! TeachInternal() is called!\n"));
    EXPECT_EQ(detector->m_nLengthPatternArray, 2);
    EXPECT_NEAR(detector->m_dDeltaRow, 3.0, 0.3);
    EXPECT_GT(detector->m_dResult, 99.0);

    detector->m_nNumLevel = 0;
    out = captured([&] { EXPECT_EQ(execute(base), -1); });
    EXPECT_TRUE(contains(out, "Error: No. of levels smaller than 1!\n"));
    EXPECT_TRUE(contains(out, "Error: TeachInternal() failed!\n"));
    EXPECT_FALSE(detector->m_bPass);
    EXPECT_EQ(detector->m_nNumInstances, 0);

    // The stored pattern survived: back at 3 levels it is searched again.
    detector->m_nNumLevel = 3;
    ASSERT_EQ(detector->TeachInternal(), 0);
    EXPECT_EQ(execute(base), 0);
    EXPECT_GT(detector->m_dResult, 99.0);
}

TEST_F(Correlation3Test, PositionControl)
{
    ASSERT_TRUE(teach());
    const cv::Mat scene = shifted(base, 6, -8);
    struct Case { bool active; bool withRoi; double roiRow, roiCol; bool inside; };
    const Case cases[] = {
        {true, true, kTeachRow + 6, kTeachCol - 8, true},   // around the found position
        {true, true, kTeachRow + 40, kTeachCol + 60, false}, // elsewhere: fails despite the score
        {false, true, kTeachRow + 40, kTeachCol + 60, true}, // off: always true
        {true, false, 0, 0, false},                          // on without a region
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "active " << c.active << " roi " << c.withRoi << " at " << c.roiRow);
        if (c.withRoi)
            ASSERT_EQ(detector->SetRoi(new CRoi_Rectangle(c.roiRow, c.roiCol, 5, 5), 2), 0);
        else
            detector->m_ppRoi[2] = (delete detector->m_ppRoi[2], nullptr);
        detector->m_bPosControlActive = c.active;
        ASSERT_EQ(execute(scene), 0);
        EXPECT_GT(detector->m_dResult, 99.0);
        EXPECT_EQ(detector->m_bPosControlResult, c.inside);
        EXPECT_EQ(detector->m_bPass, c.inside);
    }
}

TEST_F(Correlation3Test, TinyTimeOut)
{
    // Full resolution over a large image takes far longer than 1 ms.
    const cv::Mat big = texture(1024, 1280, 3.0);
    detector = std::make_unique<CDtc_Correlation3>(1024, 1280);
    detector->SetRoi(new CRoi_Rectangle(511.5, 639.5, 500, 620), 0);
    detector->SetRoi(new CRoi_Rectangle(400, 500, 60, 60), 1);
    detector->m_nNumLevel = 1;
    auto bigImage = toImage(big);
    ASSERT_EQ(detector->Teach(bigImage.get(), nullptr), 0);
    const std::string out = captured([&] { EXPECT_EQ(detector->Execute(bigImage.get(), nullptr, 1), 4); });
    EXPECT_TRUE(contains(out, "Warning: CDtc_Correlation3::Execute() timed out.\n"));
    EXPECT_TRUE(detector->m_bTimedOut);
    EXPECT_EQ(detector->m_nNumInstances, 0);
    EXPECT_EQ(detector->m_dResult, -1.0);
    EXPECT_FALSE(detector->m_bPass);
}

// A search that fails (a 5x5 pattern keeps a single pixel on level 2) is not
// reported as success.
TEST_F(Correlation3Test, FailedSearchIsNotSuccess)
{
    ASSERT_EQ(detector->SetRoi(new CRoi_Rectangle(kTeachRow, kTeachCol, 2, 2), 1), 0);
    ASSERT_TRUE(teach());
    detector->m_bPosControlActive = false;
    const std::string out = captured([&] { EXPECT_NE(execute(base), 0); });
    EXPECT_TRUE(contains(out, "Error: Correlation3B_Find() failed. (Error 1)\n"));
    EXPECT_FALSE(detector->m_bValid);
    EXPECT_FALSE(detector->m_bPass);
    EXPECT_EQ(detector->m_nNumInstances, 0);
}

// Only the mask cells 3 take part: a scene whose masked-out part changed is
// still found with a perfect score.
TEST_F(Correlation3Test, TeachWithMask)
{
    auto* mask = new CRoi_RectangleMask();
    mask->m_dCenterRow = kTeachRow;
    mask->m_dCenterCol = kTeachCol;
    ASSERT_EQ(mask->CreateMask(20, 25), 0);
    for (int r = 0; r < mask->m_nMaskRows; ++r)
        for (int c = 0; c < 20; ++c)
            mask->m_pMask[r * mask->m_nMaskCols + c] = 2; // left part outside
    ASSERT_EQ(detector->SetRoi(mask, 1), 0);
    ASSERT_TRUE(teach());
    detector->m_bPosControlActive = false;

    cv::Mat scene = shifted(base, 9, 11);
    // Cover the left part of the pattern in the scene.
    cv::rectangle(scene, cv::Rect(static_cast<int>(kTeachCol) + 11 - 25, static_cast<int>(kTeachRow) + 9 - 20, 18, 41),
                  cv::Scalar(255), cv::FILLED);
    ASSERT_EQ(execute(scene), 0);
    EXPECT_NEAR(detector->m_dRow, kTeachRow + 9, 0.3);
    EXPECT_NEAR(detector->m_dColumn, kTeachCol + 11, 0.3);
    EXPECT_GT(detector->m_dResult, 99.0);

    // The mask storage replaced after teaching is noticed.
    ASSERT_EQ(mask->ResizeMask(41, 51), 0);
    const std::string out = captured([&] { EXPECT_EQ(execute(scene), -1); });
    EXPECT_TRUE(contains(out, "Error: Mask of teach ROI and internal mask are different!\n"));
}
