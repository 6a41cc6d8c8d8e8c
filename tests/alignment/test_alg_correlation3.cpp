// The pattern alignment algorithm.

#include "Alg_Correlation3.h"
#include "Alg_ShapeMatching.h"
#include "AlignmentScenes.h"
#include "Dtc_Correlation3.h"
#include "Dtc_ShapeMatching.h"

#include <gtest/gtest.h>

#include <cmath>
#include <type_traits>

using namespace matching_test;
using namespace alignment_test;

namespace {

class AlgCorrelation3Test : public testing::Test
{
protected:
    void SetUp() override
    {
        base = texture(kRows, kCols, 3.0);
        alg = std::make_unique<CAlg_Correlation3>(kRows, kCols);
        ASSERT_EQ(alg->SetRoi(new CRoi_Rectangle((kRows - 1) / 2.0, (kCols - 1) / 2.0, 170, 230), 0), 0);
        ASSERT_EQ(alg->SetRoi(new CRoi_Rectangle(170, 220, 30, 40), 1), 0);
    }
    int teach(const cv::Mat& m)
    {
        auto image = toImage(m);
        return alg->Teach(image.get());
    }
    int execute(const cv::Mat& m, int limit = 0)
    {
        auto image = toImage(m);
        return alg->Execute(image.get(), limit);
    }
    cv::Mat base;
    std::unique_ptr<CAlg_Correlation3> alg;
};

TEST_F(AlgCorrelation3Test, FindsShiftedPattern)
{
    ASSERT_EQ(teach(base), 0);
    ASSERT_TRUE(alg->m_bTaught);
    EXPECT_EQ(alg->m_nLengthPatternArray, 3);
    struct Case { double dRow, dCol; } cases[] = {{0, 0}, {12, -30}, {-25.5, 40.25}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dRow << "," << c.dCol);
        ASSERT_EQ(execute(shifted(base, c.dRow, c.dCol)), 0);
        ASSERT_EQ(alg->m_nNumInstances, 1);
        EXPECT_NEAR(alg->m_dRow, 170 + c.dRow, 0.3);
        EXPECT_NEAR(alg->m_dCol, 220 + c.dCol, 0.3);
        EXPECT_NEAR(alg->m_dDeltaRow, c.dRow, 0.3);
        EXPECT_NEAR(alg->m_dDeltaCol, c.dCol, 0.3);
        EXPECT_EQ(alg->m_dDeltaAngle, 0.0);
        EXPECT_GT(alg->m_dResult, 90.0);
        EXPECT_TRUE(alg->m_bPass);
        EXPECT_EQ(alg->m_FoundPose.m_dRow, alg->m_dRow);
    }
}

// A pattern cut at the demo image's edges (its striped background), even-sized
// on the coarse levels, is found where it was taught, with the alignment's
// turns of up to 45 degrees searched:
// the coarse levels kept their candidates a pixel further from the top and left
// edges than the pattern reaches, so there the search took a look-alike
// elsewhere or nothing.
TEST_F(AlgCorrelation3Test, FindsPatternTouchingTheImageEdges)
{
    struct Case
    {
        const char* name;
        double row, col;
    };
    const cv::Mat image = bracket();
    const int rows = image.rows, cols = image.cols;
    // Along the top and left edges the pattern's first pixel on a multiple of
    // four, as the image's on the coarsest level: a fine stripe pattern cut
    // elsewhere matches its coarse levels only in part, wherever it lies.
    const double bottom = rows - 1 - 20, right = cols - 1 - 30;
    const Case cases[] = {{"top left", 20, 30}, {"top", 20, 222},          {"left", 188, 30},
                          {"top right", 20, right}, {"bottom left", bottom, 30}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        alg = std::make_unique<CAlg_Correlation3>(rows, cols);
        alg->m_dAngleStart = -M_PI / 4;
        alg->m_dAngleExtent = M_PI / 2;
        alg->m_dAngleStep = M_PI / 180;
        // As the alignment grows its search region to hold a teach region at the edge.
        ASSERT_EQ(alg->SetRoi(new CRoi_Rectangle(c.row, c.col, 60, 70), 0), 0);
        ASSERT_EQ(alg->SetRoi(new CRoi_Rectangle(c.row, c.col, 20, 30), 1), 0);
        ASSERT_EQ(teach(image), 0);
        ASSERT_EQ(execute(image), 0);
        ASSERT_EQ(alg->m_nNumInstances, 1);
        EXPECT_GT(alg->m_dResult, 99.0);
        EXPECT_NEAR(alg->m_dRow, c.row, 0.3);
        EXPECT_NEAR(alg->m_dCol, c.col, 0.3);
    }
}

// The demo part's right round hole taught with the left one in the search
// region too: the pattern is found on itself, its turns searched or not, on
// the part as taught and moved. The coarsest pyramid level scored the left
// hole a little above the right one, and the search followed that place alone
// to full resolution (99.7 there against the taught hole's 100).
TEST_F(AlgCorrelation3Test, TaughtHoleBeatsTheLookAlikeBesideIt)
{
    struct Case
    {
        int half;
        bool turns;
        double dRow, dCol;
    };
    const Case cases[] = {{40, true, 0, 0},  {33, false, 0, 0},  {40, false, 0, 0},
                          {40, true, 15, 30}, {33, true, 15, 30}, {40, false, 15, 30}};
    const cv::Mat image = bracket();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "half " << c.half << (c.turns ? " turned" : "") << " moved " << c.dRow
                                        << "," << c.dCol);
        alg = std::make_unique<CAlg_Correlation3>(image.rows, image.cols);
        if (c.turns) {
            alg->m_dAngleStart = -M_PI / 4;
            alg->m_dAngleExtent = M_PI / 2;
            alg->m_dAngleStep = M_PI / 180;
        }
        ASSERT_EQ(alg->SetRoi(new CRoi_Rectangle(185, 330, 100, 160), 0), 0);
        ASSERT_EQ(alg->SetRoi(new CRoi_Rectangle(180, 440, c.half, c.half), 1), 0);
        ASSERT_EQ(teach(image), 0);
        ASSERT_EQ(alg->SetRoi(new CRoi_Rectangle(185 + c.dRow, 330 + c.dCol, 100, 160), 0), 0);
        ASSERT_EQ(execute(shifted(image, c.dRow, c.dCol)), 0);
        ASSERT_EQ(alg->m_nNumInstances, 1);
        EXPECT_NEAR(alg->m_dRow, 180 + c.dRow, 0.3);
        EXPECT_NEAR(alg->m_dCol, 440 + c.dCol, 0.3);
        EXPECT_GT(alg->m_dResult, 99.9);
    }
}

TEST_F(AlgCorrelation3Test, LevelChangeRebuildsPyramid)
{
    ASSERT_EQ(teach(base), 0);
    alg->m_nNumLevel = 2;
    const std::string out = captured([&] { EXPECT_EQ(execute(shifted(base, 5, 7)), 0); });
    EXPECT_TRUE(contains(out, "Warning: m_nNumLevel and m_nLengthPatternArray are not consistent! TeachInternal() is called!\n"));
    EXPECT_EQ(alg->m_nLengthPatternArray, 2);
    EXPECT_NEAR(alg->m_dDeltaRow, 5, 0.3);
    alg->m_nNumLevel = 0;
    const std::string out0 = captured([&] { EXPECT_EQ(alg->TeachInternal(), -1); });
    EXPECT_TRUE(contains(out0, "Error: No. of levels smaller than 1!\n"));
    EXPECT_FALSE(alg->m_bTaught);
}

TEST_F(AlgCorrelation3Test, NoMatchAndRefusals)
{
    std::string out = captured([&] { EXPECT_EQ(execute(base), -1); });
    EXPECT_TRUE(contains(out, "Error: Alignment has not been teached!\n"));
    out = captured([&] { EXPECT_EQ(alg->TeachInternal(), -1); });
    EXPECT_TRUE(contains(out, "Error: Teaching needs either image or stored pattern!\n"));

    ASSERT_EQ(teach(base), 0);
    const cv::Mat flat(kRows, kCols, CV_8U, cv::Scalar(90));
    ASSERT_EQ(execute(flat), 0);
    EXPECT_LT(alg->m_dResult, 5.0);
    EXPECT_FALSE(alg->m_bPass);

    // A search that fails (a 5 x 5 pattern keeps one pixel on level 2) is no
    // error of Execute, but leaves no result.
    ASSERT_EQ(alg->SetRoi(new CRoi_Rectangle(170, 220, 2, 2), 1), 0);
    ASSERT_EQ(teach(base), 0);
    out = captured([&] { EXPECT_EQ(execute(base), 0); });
    EXPECT_TRUE(contains(out, "Warning: Correlation3B_Find() failed. (Error 1)\n"));
    EXPECT_EQ(alg->m_nNumInstances, 0);
    EXPECT_EQ(alg->m_dResult, -1.0);
    EXPECT_FALSE(alg->m_bValid);
    EXPECT_FALSE(alg->m_bPass);

    // A constant pattern level gets variance 1.
    ASSERT_EQ(teach(flat), 0);
    for (int k = 0; k < 2; ++k) { // level 2 keeps a single pixel
        EXPECT_EQ(alg->m_pfVariance[k], 1.0f);
        EXPECT_EQ(alg->m_pfMean[k], 90.0f);
    }
}

TEST_F(AlgCorrelation3Test, MaskPyramidAndReplacedMask)
{
    auto* mask = new CRoi_RectangleMask();
    mask->m_dCenterRow = 170;
    mask->m_dCenterCol = 220;
    ASSERT_EQ(mask->ResizeMask(4, 4), 0);
    // Block (0,0): two cells 3 -> 3 on the next level; block (0,1): one -> 2.
    const unsigned char cells[16] = {3, 3, 3, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3};
    std::memcpy(mask->m_pMask, cells, 16);
    ASSERT_EQ(alg->SetRoi(mask, 1), 0);
    alg->m_nNumLevel = 2;
    ASSERT_EQ(teach(base), 0);
    ASSERT_NE(alg->m_ppMaskPyramid, nullptr);
    const CImage* level1 = alg->m_ppMaskPyramid[1];
    ASSERT_EQ(level1->m_nRows, 2);
    ASSERT_EQ(level1->m_nCols, 2);
    EXPECT_EQ(level1->m_pPlane[0][0], 3);
    EXPECT_EQ(level1->m_pPlane[0][1], 2);
    EXPECT_EQ(alg->m_ppPatternPyramid[0]->m_nCols, 11); // the cells 3, as one row

    // New mask bytes without a teach: refused.
    unsigned char wider[20];
    std::memset(wider, 3, sizeof wider);
    mask->SetMask(wider, 4, 5);
    const std::string out = captured([&] { EXPECT_EQ(execute(base), -1); });
    EXPECT_TRUE(contains(out, "Error: Mask of teach ROI and internal mask are different!\n"));
}

TEST_F(AlgCorrelation3Test, TimeLimit)
{
    const cv::Mat big = texture(1024, 1280, 3.0);
    alg = std::make_unique<CAlg_Correlation3>(1024, 1280);
    alg->SetRoi(new CRoi_Rectangle(511.5, 639.5, 500, 620), 0);
    alg->SetRoi(new CRoi_Rectangle(400, 500, 60, 60), 1);
    alg->m_nNumLevel = 1;
    ASSERT_EQ(teach(big), 0);
    const std::string out = captured([&] { EXPECT_EQ(execute(big, 1), 0); });
    EXPECT_TRUE(contains(out, "Warning: CAlg_Correlation3::Execute() timed out.\n"));
    EXPECT_TRUE(alg->m_bTimeout);
    EXPECT_FALSE(alg->m_bValid);
    EXPECT_EQ(alg->m_dResult, -1.0);
    EXPECT_FALSE(alg->m_bPass);
}

} // namespace

// A round hole has no orientation of its own: taught on it, the pattern
// alignment finds it as taught, moved and wherever the teach region sits on
// it. The slot, the stamped number and the plate's corner have one: their
// turns read as they are, small ones too (the slot turned by 1 and 2 degrees
// read 0.4 and 0; the search turned the pattern by moving each pixel to the
// nearest one, exact only as taught).
TEST(AlgCorrelation3Orientation, RoundHolesKeepTheTaughtOrientationTurnedFeaturesReadTheirTurn)
{
    const cv::Mat image = bracket();
    ASSERT_FALSE(image.empty());
    struct Case
    {
        double teachRow, teachCol, halfHeight, halfWidth; // the teach region, searched within 80 px of it
        double degrees, dRow, dCol;                         // the image turned about its centre, then moved
    } cases[] = {
        {180, 200, 40, 40, 0, 0, 0},     {175, 205, 50, 50, 0, 3, -7},    {186, 192, 45, 50, 0, 0.4, 0.7},
        {340, 210, 28, 28, 0, -5, 4.5},  {178, 335, 30, 52, 1, 0, 0},     {178, 335, 30, 52, 2, 0, 0},
        {178, 335, 30, 52, 5, 0, 0},     {178, 335, 30, 52, -1, 3.5, -6.25}, {178, 335, 30, 52, 2, 3.5, -6.25},
        {178, 335, 30, 52, 0.5, -2, 1},  {178, 335, 30, 52, -3, 0, 0},    {227, 490, 16, 45, 2, 0, 0},
        {227, 490, 16, 45, -1, 4, 2},    {390, 150, 40, 50, 3, -2.5, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.teachRow << "," << c.teachCol << " turned " << c.degrees << " moved "
                                        << c.dRow << "," << c.dCol);
        auto taught = toImage(image);
        auto searched = toImage(turnedAndMoved(image, c.teachRow, c.teachCol, c.degrees, c.dRow, c.dCol));
        CAlg_Correlation3 a(image.rows, image.cols);
        // the pattern alignment's own range: +-45 degrees in steps of 1
        a.m_dAngleStart = -M_PI / 4;
        a.m_dAngleExtent = M_PI / 2;
        a.m_dAngleStep = M_PI / 180;
        ASSERT_EQ(a.SetRoi(new CRoi_Rectangle(c.teachRow, c.teachCol, c.halfHeight + 80, c.halfWidth + 80), 0), 0);
        ASSERT_EQ(a.SetRoi(new CRoi_Rectangle(c.teachRow, c.teachCol, c.halfHeight, c.halfWidth), 1), 0);
        ASSERT_EQ(a.Teach(taught.get()), 0);
        ASSERT_EQ(a.Execute(searched.get(), 0), 0);
        ASSERT_EQ(a.m_nNumInstances, 1);
        EXPECT_NEAR(a.m_dDeltaAngle * 180.0 / M_PI, c.degrees, c.degrees == 0 ? 1e-9 : 0.25);
        EXPECT_NEAR(a.m_dRow, c.teachRow + c.dRow, 0.3);
        EXPECT_NEAR(a.m_dCol, c.teachCol + c.dCol, 0.3);
    }
}

namespace {

// Teach on `taught`, search `searched` with an alignment or a detector: the
// movement found (false when no instance was), searched as taught or over the
// plug-ins' +-45 degrees in steps of 1.
template <class A>
bool movement(const cv::Mat& taught, const cv::Mat& searched, const CRoi_Rectangle& teach, bool range, double* dRow,
              double* dCol)
{
    A a(taught.rows, taught.cols);
    if (range) {
        a.m_dAngleStart = -M_PI / 4;
        a.m_dAngleExtent = M_PI / 2;
        a.m_dAngleStep = M_PI / 180;
    }
    EXPECT_EQ(a.SetRoi(new CRoi_Rectangle(teach.GetCenterRow(), teach.GetCenterCol(), teach.GetHalfHeight() + 40,
                                          teach.GetHalfWidth() + 40), 0), 0);
    EXPECT_EQ(a.SetRoi(new CRoi_Rectangle(teach), 1), 0);
    auto t = toImage(taught), s = toImage(searched);
    if constexpr (std::is_base_of_v<CAlignment, A>) {
        if (a.Teach(t.get()) != 0 || a.Execute(s.get(), 0) != 0 || a.m_nNumInstances != 1)
            return false;
        *dCol = a.m_dDeltaCol;
    } else {
        if (a.Teach(t.get(), nullptr) != 0 || a.Execute(s.get(), nullptr, 0) != 0 || a.m_nNumInstances != 1)
            return false;
        *dCol = a.m_dDeltaColumn;
    }
    *dRow = a.m_dDeltaRow;
    return true;
}

} // namespace

// The taught place is where the pattern is found on its own teach image,
// wherever the teach region lies between pixels (a region dragged at a zoom
// that is not whole): on that image no movement, on one moved by whole or
// half pixels that movement. The pattern and the contour alignments and
// detectors alike.
TEST(AlignmentTeachPlace, TeachRegionBetweenPixelsReadsNoMovementOnItsImage)
{
    const cv::Mat image = bracket();
    ASSERT_FALSE(image.empty());
    struct Case { double row, col, halfHeight, halfWidth; } regions[] = {
        {178, 335, 30, 52},         {178.25, 335.5, 30, 52},     {178.5, 335.75, 30.5, 52.25},
        {178.75, 335.25, 29.6, 52.4}, {180.33, 199.67, 45.3, 45.8}, {227.5, 490.5, 16, 45},
    };
    struct Shift { double dRow, dCol; } shifts[] = {{0, 0}, {3, -5}, {0.5, 0}, {-2.5, 1.5}};
    for (const Case& c : regions)
        for (const Shift& s : shifts)
            for (bool range : {false, true})
                for (int kind = 0; kind < 4; ++kind) {
                    static const char* const kinds[] = {"pattern alignment", "contour alignment",
                                                        "pattern detector", "contour detector"};
                    SCOPED_TRACE(testing::Message() << kinds[kind] << " taught at " << c.row
                                                    << "," << c.col << " +-" << c.halfHeight << "," << c.halfWidth
                                                    << " moved " << s.dRow << "," << s.dCol
                                                    << (range ? " over +-45 degrees" : " as taught"));
                    const CRoi_Rectangle teach(c.row, c.col, c.halfHeight, c.halfWidth);
                    const cv::Mat searched = shifted(image, s.dRow, s.dCol);
                    double dRow = 0, dCol = 0;
                    const auto find = kind == 0   ? movement<CAlg_Correlation3>
                                      : kind == 1 ? movement<CAlg_ShapeMatching>
                                      : kind == 2 ? movement<CDtc_Correlation3>
                                                  : movement<CDtc_ShapeMatching>;
                    ASSERT_TRUE(find(image, searched, teach, range, &dRow, &dCol));
                    // on a moved image the search reads the place to some hundredths
                    const double tolerance = s.dRow == 0 && s.dCol == 0 ? 0.02 : 0.1;
                    EXPECT_NEAR(dRow, s.dRow, tolerance);
                    EXPECT_NEAR(dCol, s.dCol, tolerance);
                }
}
