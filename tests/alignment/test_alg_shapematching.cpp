// The contour alignment algorithm.

#include "Alg_ShapeMatching.h"
#include "AlignmentScenes.h"
#include "Detector.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace matching_test;
using namespace alignment_test;

namespace {

// Fixture that gives each test a fresh algorithm with a search region at index 0 and a teach
// region at index 1. Tests draw a synthetic scene, teach on it, then search another and read the
// results from the algorithm's public members. Teaching has to come first: Execute refuses with 1
// until a model exists.
class AlgShapeMatchingTest : public testing::Test
{
protected:
    void SetUp() override
    {
        alg = std::make_unique<CAlg_ShapeMatching>(kRows, kCols);
        // The range runs from -0.35 to -0.35 + 0.7 = 0.35 rad, so the turns searched for below,
        // 0.2 and -0.25 among them, lie inside it.
        alg->m_dAngleStart = -0.35;
        alg->m_dAngleExtent = 0.7;
        // An accepted region is left to the algorithm; a refused one stays with the caller, which
        // has to delete it.
        ASSERT_EQ(alg->SetRoi(new CRoi_Rectangle((kRows - 1) / 2.0, (kCols - 1) / 2.0, 170, 230), 0), 0);
        ASSERT_EQ(alg->SetRoi(new CRoi_Rectangle(kObjRow, kObjCol, 50, 55), 1), 0);
    }
    int teach(const cv::Mat& m)
    {
        // The converted image is local to this call, so a later TeachInternal has to work from the
        // pattern the algorithm stored.
        auto image = toImage(m);
        return alg->Teach(image.get());
    }
    int execute(const cv::Mat& m, int limit = 0)
    {
        auto image = toImage(m);
        return alg->Execute(image.get(), limit);
    }
    std::unique_ptr<CAlg_ShapeMatching> alg;
};

TEST_F(AlgShapeMatchingTest, FindsTaughtContourAfterShiftAndRotation)
{
    ASSERT_EQ(teach(scene(kObjRow, kObjCol, 0.0)), 0);
    ASSERT_TRUE(alg->m_bTaught);
    EXPECT_EQ(alg->m_TeachPose.m_dRow, kObjRow);
    EXPECT_EQ(alg->m_TeachPose.m_dCol, kObjCol);
    ASSERT_NE(alg->m_pContourOverlay, nullptr);
    // The region's sizes are half extents around a centre pixel: 2 * 50 + 1 = 101 rows and 2 * 55
    // + 1 = 111 columns.
    EXPECT_EQ(alg->m_pContourOverlay->m_nRows, 101);
    EXPECT_EQ(alg->m_pContourOverlay->m_nCols, 111);

    struct Case { double row, col, angle; } cases[] = {{170, 220, 0.0}, {190, 251, 0.0}, {150, 200, 0.2},
                                                        {205, 260, -0.25}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.row << "," << c.col << "," << c.angle);
        ASSERT_EQ(execute(scene(c.row, c.col, c.angle)), 0);
        ASSERT_EQ(alg->m_nNumInstances, 1);
        EXPECT_NEAR(alg->m_dRow, c.row, 0.5);
        EXPECT_NEAR(alg->m_dCol, c.col, 0.5);
        EXPECT_NEAR(alg->m_dAngle, c.angle, 0.02);
        EXPECT_NEAR(alg->m_dDeltaRow, c.row - kObjRow, 0.5);
        EXPECT_NEAR(alg->m_dDeltaCol, c.col - kObjCol, 0.5);
        // The object was taught at angle 0, so the turn relative to teaching equals the absolute
        // angle.
        EXPECT_NEAR(alg->m_dDeltaAngle, c.angle, 0.02);
        EXPECT_GT(alg->m_dResult, 80.0);
        EXPECT_TRUE(alg->m_bValid);
        EXPECT_TRUE(alg->m_bPass);
        EXPECT_EQ(alg->m_dScale, 1.0);
        EXPECT_EQ(alg->m_FoundPose.m_dRow, alg->m_dRow);
        EXPECT_EQ(alg->m_FoundPose.m_dCol, alg->m_dCol);
        // The pose holds the cosine beside the angle, and the two must agree.
        EXPECT_NEAR(alg->m_FoundPose.m_dCos, std::cos(alg->m_dAngle), 1e-12);
        EXPECT_GE(alg->m_nExecTime, 0);
    }
}

TEST_F(AlgShapeMatchingTest, NoMatchFailsEvenInverted)
{
    ASSERT_EQ(teach(scene(kObjRow, kObjCol, 0.0)), 0);
    ASSERT_EQ(execute(scene(200, 250, 0.1)), 0);
    const CTransformation kept = alg->m_FoundPose;
    const cv::Mat empty(kRows, kCols, CV_8U, cv::Scalar(60));
    // With no instance the result is -1.0, which an inverted range could take for a pass because
    // it lies below the limits. The search itself still counts as valid.
    for (bool invert : {false, true}) {
        alg->m_bInvert = invert;
        ASSERT_EQ(execute(empty), 0);
        EXPECT_EQ(alg->m_nNumInstances, 0);
        EXPECT_EQ(alg->m_dResult, -1.0);
        EXPECT_TRUE(alg->m_bValid);
        EXPECT_FALSE(alg->m_bPass);
        // The last passing pose survives a failing search.
        EXPECT_EQ(alg->m_FoundPose.m_dRow, kept.m_dRow);
    }
}

TEST_F(AlgShapeMatchingTest, RefusalsAndTheirMessages)
{
    auto image = toImage(scene(kObjRow, kObjCol, 0.0));
    // The image is a good one, so the missing model is the one reason left for the refusal.
    std::string out = captured([&] { EXPECT_EQ(alg->Execute(image.get(), 0), 1); });
    EXPECT_TRUE(contains(out, "Error: Alignment has not been teached!\n"));
    EXPECT_EQ(alg->m_dResult, -1.0);

    // TeachInternal takes no image and no pattern has been stored yet, which leaves it nothing to
    // build a model from.
    out = captured([&] { EXPECT_EQ(alg->TeachInternal(), 1); });
    EXPECT_TRUE(contains(out, "Error: Teaching needs either image or stored pattern!\n"));

    CImage colour(kRows, kCols, COLOR_RGB);
    colour.Fill(0);
    out = captured([&] { EXPECT_EQ(alg->Teach(&colour), 1); });
    EXPECT_TRUE(contains(out, "Error: Image with wrong color type!\n"));
    EXPECT_FALSE(alg->m_bTaught);

    // A new teach region drops the model and pattern.
    ASSERT_EQ(teach(scene(kObjRow, kObjCol, 0.0)), 0);
    ASSERT_EQ(alg->SetRoi(new CRoi_Rectangle(kObjRow, kObjCol, 40, 40), 1), 0);
    EXPECT_FALSE(alg->m_bTaught);
    // -1 stands for "no model", so a dropped model cannot be mistaken for a usable handle.
    EXPECT_EQ(alg->m_nModelId, -1);
    EXPECT_EQ(alg->m_pPattern, nullptr);
    EXPECT_EQ(alg->m_pContourOverlay, nullptr);
}

TEST_F(AlgShapeMatchingTest, SetRoiChecksIndexTypeAndPurpose)
{
    auto* ellipse = new CRoi_Ellipse(100, 100, 10, 10);
    std::string out = captured([&] { EXPECT_EQ(alg->SetRoi(ellipse, 0), -1); });
    EXPECT_TRUE(contains(out, "Error: Bad ROI type!\n"));
    delete ellipse;
    auto* mask = new CRoi_RectangleMask();
    // The same mask region is refused at index 0 and accepted at index 1 further down: masks may
    // shape the teach region but not the search region.
    out = captured([&] { EXPECT_EQ(alg->SetRoi(mask, 0), -1); });
    EXPECT_TRUE(contains(out, "Error: Bad ROI type!\n"));
    auto* rect = new CRoi_Rectangle(100, 100, 10, 10);
    out = captured([&] { EXPECT_EQ(alg->SetRoi(rect, 2), -1); });
    EXPECT_TRUE(contains(out, "Error: Bad ROI index!\n"));
    out = captured([&] { EXPECT_EQ(alg->SetRoi(mask, 1), 0); });
    // A region with the wrong purpose is not refused; its purpose is changed to suit the index,
    // with a warning.
    EXPECT_TRUE(contains(out, "Warning: ROI purpose adjusted!\n"));
    EXPECT_EQ(mask->m_nPurpose, ROI_PURPOSE_TEACH);
    EXPECT_EQ(alg->m_pRoi[1], mask);
    out = captured([&] { EXPECT_EQ(alg->SetRoi(rect, 0), 0); });
    EXPECT_EQ(rect->m_nPurpose, ROI_PURPOSE_SEARCH);
}

TEST_F(AlgShapeMatchingTest, TeachFromStoredPatternAndMaskSizeCheck)
{
    ASSERT_EQ(teach(scene(kObjRow, kObjCol, 0.0)), 0);
    CImage* pattern = alg->m_pPattern;
    // Teaching again from the stored pattern must keep that very image object, not replace it.
    ASSERT_EQ(alg->TeachInternal(), 0);
    EXPECT_EQ(alg->m_pPattern, pattern);
    EXPECT_TRUE(alg->m_bTaught);
    // A step of 0.0 is what the parameter tab uploads for Auto, so it must teach as well as the
    // explicit steps.
    for (double step : {0.0, 0.01, 0.05}) {
        alg->m_dAngleStep = step;
        EXPECT_EQ(alg->TeachInternal(), 0) << step;
    }

    // A teach region with a mask of another size than the stored pattern.
    std::unique_ptr<CImage> kept(alg->m_pPattern);
    // Setting a teach region drops the stored pattern, so the pattern is detached first and handed
    // back after SetRoi.
    alg->m_pPattern = nullptr;
    auto* mask = new CRoi_RectangleMask();
    mask->m_dCenterRow = kObjRow;
    mask->m_dCenterCol = kObjCol;
    // The 21 x 21 mask cannot cover the 101 x 111 pattern pixel by pixel, so teaching must refuse.
    // The pattern survives the refusal, but the model does not.
    mask->ResizeMask(21, 21);
    ASSERT_EQ(alg->SetRoi(mask, 1), 0);
    alg->m_pPattern = kept.release();
    const std::string out = captured([&] { EXPECT_EQ(alg->TeachInternal(), 1); });
    EXPECT_TRUE(contains(out, "Error: Mismatch in size of pattern and mask of ROI!\n"));
    EXPECT_FALSE(alg->m_bTaught);
    EXPECT_NE(alg->m_pPattern, nullptr);
}

TEST_F(AlgShapeMatchingTest, MaskedTeachKeepsThePatternCentre)
{
    auto* mask = new CRoi_RectangleMask();
    mask->m_dCenterRow = kObjRow;
    mask->m_dCenterCol = kObjCol;
    // The mask must have the pattern's size, 101 x 111, because teaching compares the two.
    ASSERT_EQ(mask->ResizeMask(101, 111), 0);
    // Only the left half of the pattern belongs to the model.
    for (int r = 0; r < 101; ++r)
        for (int c = 56; c < 111; ++c)
            mask->m_pMask[r * 111 + c] = 2;
    ASSERT_EQ(alg->SetRoi(mask, 1), 0);
    ASSERT_EQ(teach(scene(kObjRow, kObjCol, 0.0)), 0);
    ASSERT_EQ(execute(scene(181, 240, 0.1)), 0);
    ASSERT_EQ(alg->m_nNumInstances, 1);
    EXPECT_NEAR(alg->m_dRow, 181, 0.6);
    // The position must refer to the centre of the whole pattern. The middle of the kept columns 0
    // to 55 is 27.5, so reporting that instead would be about 27 columns off.
    EXPECT_NEAR(alg->m_dCol, 240, 0.6);
}

TEST_F(AlgShapeMatchingTest, PassRangeAtItsBorder)
{
    ASSERT_EQ(teach(scene(kObjRow, kObjCol, 0.0)), 0);
    ASSERT_EQ(execute(scene(kObjRow, kObjCol, 0.0)), 0);
    const double score = alg->m_dResult;
    // Searching the same scene again must give exactly the same score, which puts the result right
    // on the lower limit. The limit belongs to the range: it passes normally and fails when
    // inverted.
    alg->m_dResultMin = score;
    ASSERT_EQ(execute(scene(kObjRow, kObjCol, 0.0)), 0);
    EXPECT_TRUE(alg->m_bPass);
    alg->m_bInvert = true;
    ASSERT_EQ(execute(scene(kObjRow, kObjCol, 0.0)), 0);
    EXPECT_FALSE(alg->m_bPass);
}

TEST_F(AlgShapeMatchingTest, TimeLimit)
{
    alg = std::make_unique<CAlg_ShapeMatching>(1024, 1280);
    alg->SetRoi(new CRoi_Rectangle(511.5, 639.5, 511, 639), 0);
    alg->SetRoi(new CRoi_Rectangle(kObjRow, kObjCol, 50, 55), 1);
    // A full turn, a low minimum score and greediness 0 on a large image leave the search little
    // to discard early, so a limit of 1 runs out before it ends.
    alg->m_dAngleStart = -M_PI;
    alg->m_dAngleExtent = 2 * M_PI;
    alg->m_dMinScoreHalcon = 0.3;
    alg->m_dGreediness = 0.0;
    ASSERT_EQ(teach(scene(kObjRow, kObjCol, 0, 1024, 1280)), 0);
    // A timeout has its own return code, 4, and reports no instance and a result of -1.0, like a
    // search that found nothing.
    const std::string out = captured([&] { EXPECT_EQ(execute(scene(500, 600, 1.0, 1024, 1280), 1), 4); });
    EXPECT_TRUE(contains(out, "Warning: Finding shape model timed out"));
    EXPECT_TRUE(alg->m_bTimeout);
    EXPECT_EQ(alg->m_nNumInstances, 0);
    EXPECT_EQ(alg->m_dResult, -1.0);
    EXPECT_FALSE(alg->m_bPass);
}

TEST(AlignmentBase, CheckPassRange)
{
    // Both limits are inclusive. The last argument, -1.0, marks "no result" and fails even inside
    // -5 to 100, inverted or not. It is matched with a small tolerance: -1.0005 still counts as no
    // result, while -1.01 is an ordinary value and passes.
    struct Case { double value, min, max; bool invert, pass; } cases[] = {
        {50, 50, 100, false, true},   {100, 50, 100, false, true}, {49.9, 50, 100, false, false},
        {50, 50, 100, true, false},   {49.9, 50, 100, true, true}, {-1, -5, 100, false, false},
        {-1.0005, -5, 100, false, false}, {-1, -5, 100, true, false}, {-1.01, -5, 100, false, true}};
    for (const auto& c : cases)
        EXPECT_EQ(CheckPassRange(c.value, c.min, c.max, c.invert, -1.0), c.pass) << c.value << " " << c.invert;
}

} // namespace
