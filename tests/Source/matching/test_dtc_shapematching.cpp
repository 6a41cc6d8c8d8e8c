// The shape-matching (contour) detector.

#include "Alg_ShapeMatching.h"
#include "Calibration.h"
#include "Dtc_ShapeMatching.h"
#include "MatchingTestImages.h"

#include <mvlib/mvlib.h>

#include <gtest/gtest.h>

#include <cmath>

using namespace matching_test;

namespace {

constexpr int kRows = 360;
constexpr int kCols = 480;
constexpr double kObjRow = 170.0;
constexpr double kObjCol = 220.0;

// A bright asymmetric object (a bar with a notch and a disc beside it) on a
// darker background, drawn at pose (row, column, angle, scale) about its centre.
cv::Mat scene(double row, double col, double angle, double scale, int rows = kRows, int cols = kCols)
{
    cv::Mat object(kRows, kCols, CV_8U, cv::Scalar(60));
    const cv::Point2f c(static_cast<float>(kObjCol), static_cast<float>(kObjRow));
    std::vector<cv::Point> body = {{-40, -30}, {40, -30}, {40, 5}, {10, 5}, {10, 30}, {-40, 30}};
    for (auto& p : body)
        p += cv::Point(static_cast<int>(kObjCol), static_cast<int>(kObjRow));
    cv::fillPoly(object, std::vector<std::vector<cv::Point>>{body}, cv::Scalar(190), cv::LINE_AA);
    cv::circle(object, cv::Point(static_cast<int>(kObjCol) + 28, static_cast<int>(kObjRow) + 20), 8,
               cv::Scalar(120), cv::FILLED, cv::LINE_AA);
    cv::GaussianBlur(object, object, cv::Size(0, 0), 1.0);
    // A point p (relative to the object centre) appears at scale * R(angle) p
    // + (row, col), with row' = r cos - c sin and col' = r sin + c cos.
    const double co = std::cos(angle) * scale, si = std::sin(angle) * scale;
    // source (x, y) -> destination: x' = co x + si y + ..., y' = -si x + co y + ...
    cv::Mat m = (cv::Mat_<double>(2, 3) << co, si, col - co * c.x - si * c.y, -si, co, row + si * c.x - co * c.y);
    cv::Mat out;
    cv::warpAffine(object, out, m, cv::Size(cols, rows), cv::INTER_LINEAR, cv::BORDER_CONSTANT, cv::Scalar(60));
    return out;
}

class ShapeMatchingTest : public testing::Test
{
protected:
    void SetUp() override
    {
        detector = std::make_unique<CDtc_ShapeMatching>(kRows, kCols);
        ASSERT_EQ(detector->SetRoi(new CRoi_Rectangle((kRows - 1) / 2.0, (kCols - 1) / 2.0, 175, 235), 0), 0);
        ASSERT_EQ(detector->SetRoi(new CRoi_Rectangle(kObjRow, kObjCol, 50, 55, 0.0), 1), 0);
    }

    int teach(const cv::Mat& m)
    {
        auto image = toImage(m);
        return detector->Teach(image.get(), nullptr);
    }

    int execute(const cv::Mat& m, const CTransformation* pose = nullptr, int timeoutMs = 0)
    {
        auto image = toImage(m);
        return detector->Execute(image.get(), pose, timeoutMs);
    }

    std::unique_ptr<CDtc_ShapeMatching> detector;
};

} // namespace

TEST_F(ShapeMatchingTest, FindsTaughtShape)
{
    ASSERT_EQ(teach(scene(kObjRow, kObjCol, 0, 1)), 0);
    EXPECT_TRUE(detector->m_bTaught);
    EXPECT_GE(detector->m_lModelId, 0);
    EXPECT_EQ(detector->GetType(), 4);
    ASSERT_NE(detector->m_pContourImage, nullptr);
    ASSERT_EQ(detector->m_pContourImage->m_nRows, 101);
    ASSERT_EQ(detector->m_pContourImage->m_nCols, 111);
    int contourCells = 0;
    for (int i = 0; i < 101 * 111; ++i)
        contourCells += detector->m_pContourImage->m_pPlane[0][i] == 3;
    EXPECT_GT(contourCells, 100);

    detector->m_bPosControlActive = false;
    struct Case { double dRow, dCol, angleDeg, scale; };
    const Case cases[] = {{0, 0, 0, 1}, {30, -45, 20, 1}, {-25, 60, -35, 1.05}, {12, 8, 70, 0.94}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dRow << "," << c.dCol << " " << c.angleDeg << " deg x" << c.scale);
        const double angle = c.angleDeg * M_PI / 180.0;
        ASSERT_EQ(execute(scene(kObjRow + c.dRow, kObjCol + c.dCol, angle, c.scale)), 0);
        ASSERT_EQ(detector->m_nNumInstances, 1);
        EXPECT_NEAR(detector->m_dRow, kObjRow + c.dRow, 1.0);
        EXPECT_NEAR(detector->m_dColumn, kObjCol + c.dCol, 1.0);
        EXPECT_NEAR(detector->m_dAngle, angle, M_PI / 180.0);
        EXPECT_NEAR(detector->m_dScale, c.scale, 0.01);
        EXPECT_NEAR(detector->m_dDeltaRow, c.dRow, 1.0);
        EXPECT_NEAR(detector->m_dDeltaAngle, angle, M_PI / 180.0);
        EXPECT_GT(detector->m_dResult, 80.0);
        EXPECT_TRUE(detector->m_bPass);
    }
}

TEST_F(ShapeMatchingTest, NoMatchAndUntaught)
{
    std::string out = captured([&] { EXPECT_EQ(execute(scene(kObjRow, kObjCol, 0, 1)), 1); });
    EXPECT_TRUE(contains(out, "Error: Detector has not been teached!\n"));
    EXPECT_EQ(detector->m_dResult, -1.0);
    EXPECT_GE(detector->m_nExecTime, 0);

    ASSERT_EQ(teach(scene(kObjRow, kObjCol, 0, 1)), 0);
    const cv::Mat empty(kRows, kCols, CV_8U, cv::Scalar(60));
    EXPECT_EQ(execute(empty), 0);
    EXPECT_EQ(detector->m_nNumInstances, 0);
    EXPECT_EQ(detector->m_dResult, -1.0);
    EXPECT_TRUE(detector->m_bValid);
    EXPECT_FALSE(detector->m_bPass);
    EXPECT_FALSE(detector->m_bPosControlResult);

    // A new teach region drops model and pattern.
    ASSERT_EQ(detector->SetRoi(new CRoi_Rectangle(kObjRow, kObjCol, 40, 40), 1), 0);
    EXPECT_FALSE(detector->m_bTaught);
    EXPECT_EQ(detector->m_lModelId, -1);
    out = captured([&] { EXPECT_EQ(detector->TeachInternal(), 1); });
    EXPECT_TRUE(contains(out, "Error: Teaching needs either image or stored pattern!\n"));
}

TEST_F(ShapeMatchingTest, StepClippingAndParameters)
{
    const cv::Mat image = scene(kObjRow, kObjCol, 0, 1);
    detector->m_dScaleStep = 0.005;
    detector->m_dAngleStep = 0.01;
    std::string out = captured([&] { EXPECT_EQ(teach(image), 0); });
    EXPECT_TRUE(contains(out, "Warning: Scale step will be clipped from 0.005 to 0.010!\n"));

    // Re-created from the stored pattern after a parameter change.
    detector->m_dScaleStep = 0.02;
    detector->m_dAngleStep = -1;
    out = captured([&] { EXPECT_EQ(detector->TeachInternal(), 0); });
    EXPECT_FALSE(contains(out, "clipped"));
    EXPECT_TRUE(detector->m_bTaught);

    // Indices outside the name tables are refused, not read past.
    for (int* member : {&detector->m_Optimization, &detector->m_Metric}) {
        const int kept = *member;
        *member = 42;
        out = captured([&] { EXPECT_EQ(detector->TeachInternal(), 1); });
        EXPECT_TRUE(contains(out, "Error: Creating shape model failed. (Error "));
        EXPECT_FALSE(detector->m_bTaught);
        EXPECT_NE(detector->m_pPatternImage, nullptr);
        *member = kept;
    }
    ASSERT_EQ(detector->TeachInternal(), 0);
    detector->m_SubPixel = -1;
    out = captured([&] { EXPECT_EQ(execute(image), 1); });
    EXPECT_TRUE(contains(out, "Error: Finding shape model failed. (Error "));
}

TEST_F(ShapeMatchingTest, TinyTimeOut)
{
    detector = std::make_unique<CDtc_ShapeMatching>(1024, 1280);
    detector->SetRoi(new CRoi_Rectangle(511.5, 639.5, 511, 639), 0);
    detector->SetRoi(new CRoi_Rectangle(kObjRow, kObjCol, 50, 55), 1);
    detector->m_dAngleStart = -M_PI;
    detector->m_dAngleExtent = 2 * M_PI;
    ASSERT_EQ(teach(scene(kObjRow, kObjCol, 0, 1, 1024, 1280)), 0);
    const std::string out =
        captured([&] { EXPECT_EQ(execute(scene(500, 600, 1.0, 1.0, 1024, 1280), nullptr, 1), 4); });
    EXPECT_TRUE(contains(out, "Warning: Finding shape model timed out"));
    EXPECT_TRUE(detector->m_bTimedOut);
    EXPECT_EQ(detector->m_nNumInstances, 0);
    EXPECT_FALSE(detector->m_bPass);
}

// With a mask, only the mask cells 3 make the model, and the position is
// still that of the teach rectangle's centre.
TEST_F(ShapeMatchingTest, TeachWithMask)
{
    auto* mask = new CRoi_RectangleMask();
    mask->m_dCenterRow = kObjRow;
    mask->m_dCenterCol = kObjCol;
    ASSERT_EQ(mask->CreateMask(50, 55), 0);
    for (int r = 0; r < mask->m_nMaskRows; ++r)
        for (int c = 0; c < 40; ++c)
            mask->m_pMask[r * mask->m_nMaskCols + c] = 2;
    ASSERT_EQ(detector->SetRoi(mask, 1), 0);
    ASSERT_EQ(teach(scene(kObjRow, kObjCol, 0, 1)), 0);
    detector->m_bPosControlActive = false;
    ASSERT_EQ(execute(scene(kObjRow + 20, kObjCol - 30, 0.2, 1)), 0);
    ASSERT_EQ(detector->m_nNumInstances, 1);
    EXPECT_NEAR(detector->m_dRow, kObjRow + 20, 1.0);
    EXPECT_NEAR(detector->m_dColumn, kObjCol - 30, 1.0);
    EXPECT_NEAR(detector->m_dAngle, 0.2, M_PI / 180.0);
}

// Under an alignment's pose the angle range is the taught part's: a part turned with
// the pose further than the range reaches is found at the range's turns about it, and
// one turned beyond them is not.
TEST_F(ShapeMatchingTest, AngleRangeTurnsWithThePose)
{
    detector->m_dAngleStart = -20.0 * M_PI / 180.0;
    detector->m_dAngleExtent = 40.0 * M_PI / 180.0;
    detector->m_bPosControlActive = false;
    ASSERT_EQ(teach(scene(kObjRow, kObjCol, 0, 1)), 0);
    struct Case { double poseDeg, dRow, dCol, turnDeg; bool found; };
    const Case cases[] = {{35, 20, -30, 10, true}, {-30, -15, 40, -15, true}, {60, 10, 10, 0, true},
                          {15, 0, 0, 18, true}, {40, 0, 0, 35, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pose " << c.poseDeg << " deg, part turned " << c.turnDeg << " more");
        const double p = c.poseDeg * M_PI / 180.0, angle = (c.poseDeg + c.turnDeg) * M_PI / 180.0;
        const double row = kObjRow + c.dRow, col = kObjCol + c.dCol;
        // the pose carries the taught object's centre onto where the part lies
        const CTransformation pose(row - (kObjRow * std::cos(p) - kObjCol * std::sin(p)),
                                   col - (kObjRow * std::sin(p) + kObjCol * std::cos(p)), p);
        ASSERT_EQ(execute(scene(row, col, angle, 1), &pose), 0);
        if (!c.found) {
            EXPECT_FALSE(detector->m_bPass);
            continue;
        }
        ASSERT_EQ(detector->m_nNumInstances, 1);
        EXPECT_NEAR(detector->m_dRow, row, 1.0);
        EXPECT_NEAR(detector->m_dColumn, col, 1.0);
        EXPECT_NEAR(std::remainder(detector->m_dAngle - angle, 2 * M_PI), 0.0, M_PI / 180.0);
        EXPECT_GT(detector->m_dResult, 80.0);
        EXPECT_TRUE(detector->m_bPass);
    }
}

TEST_F(ShapeMatchingTest, PositionControl)
{
    ASSERT_EQ(teach(scene(kObjRow, kObjCol, 0, 1)), 0);
    const cv::Mat image = scene(kObjRow + 10, kObjCol + 15, 0, 1);
    struct Case { bool active; double roiRow, roiCol; bool inside; };
    const Case cases[] = {{true, kObjRow + 10, kObjCol + 15, true},
                          {true, kObjRow - 60, kObjCol + 90, false},
                          {false, kObjRow - 60, kObjCol + 90, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.active << " " << c.roiRow);
        ASSERT_EQ(detector->SetRoi(new CRoi_Ellipse(c.roiRow, c.roiCol, 6, 6), 2), 0);
        detector->m_bPosControlActive = c.active;
        ASSERT_EQ(execute(image), 0);
        EXPECT_GT(detector->m_dResult, 80.0);
        EXPECT_EQ(detector->m_bPosControlResult, c.inside);
        EXPECT_EQ(detector->m_bPass, c.inside);
    }
}

// The calibration step converts the angle in degrees at the image position.
TEST_F(ShapeMatchingTest, CalibratedResult)
{
    ASSERT_EQ(teach(scene(kObjRow, kObjCol, 0, 1)), 0);
    const double phi = 10.0 * M_PI / 180.0;
    detector->m_Calibration.m_bValid = true;
    detector->m_Calibration.m_eMethod = CALIBRATION_RIGID;
    detector->m_Calibration.m_Matrix = mv::Tuple{std::cos(phi), -std::sin(phi), 5.0, std::sin(phi), std::cos(phi), -7.0};
    detector->m_bUseCalibration = true;
    detector->m_bPosControlActive = false;
    const double angle = 0.3;
    ASSERT_EQ(execute(scene(kObjRow + 10, kObjCol + 20, angle, 1)), 0);
    ASSERT_EQ(detector->m_nNumInstances, 1);
    const double r = kObjRow + 10, c = kObjCol + 20;
    EXPECT_NEAR(detector->m_dRow, r * std::cos(phi) - c * std::sin(phi) + 5.0, 1.0);
    EXPECT_NEAR(detector->m_dColumn, r * std::sin(phi) + c * std::cos(phi) - 7.0, 1.0);
    EXPECT_NEAR(detector->m_dAngle, angle + phi, M_PI / 180.0);
    // The deviations stay in image pixels.
    EXPECT_NEAR(detector->m_dDeltaRow, 10.0, 1.0);
}

// Under a projective calibration the angle depends on where it is taken: it
// is taken at the image position of the match, not at the calibrated one.
TEST_F(ShapeMatchingTest, CalibratedAngleAtImagePosition)
{
    ASSERT_EQ(teach(scene(kObjRow, kObjCol, 0, 1)), 0);
    detector->m_bPosControlActive = false;
    const cv::Mat image = scene(kObjRow + 10, kObjCol + 20, 0.3, 1);
    ASSERT_EQ(execute(image), 0);
    ASSERT_EQ(detector->m_nNumInstances, 1);
    const double row = detector->m_dRow, col = detector->m_dColumn, angle = detector->m_dAngle;

    CCalibration& c = detector->m_Calibration;
    c.m_bValid = true;
    c.m_eMethod = CALIBRATION_PROJECTIVE;
    c.m_Matrix = mv::Tuple{0.9, 0.1, 30.0, -0.05, 1.1, -12.0, 0.0004, -0.0007, 1.0};
    detector->m_bUseCalibration = true;
    ASSERT_EQ(execute(image), 0);
    double expectedRow, expectedCol, expectedDeg;
    ASSERT_EQ(CalibratePoint(row, col, &c, &expectedRow, &expectedCol), 0);
    ASSERT_EQ(CalibrateAngle(angle * 180.0 / M_PI, row, col, &c, &expectedDeg), 0);
    EXPECT_NEAR(detector->m_dRow, expectedRow, 1e-9);
    EXPECT_NEAR(detector->m_dColumn, expectedCol, 1e-9);
    EXPECT_NEAR(detector->m_dAngle, expectedDeg * M_PI / 180.0, 1e-9);
    double atCalibrated;
    ASSERT_EQ(CalibrateAngle(angle * 180.0 / M_PI, expectedRow, expectedCol, &c, &atCalibrated), 0);
    EXPECT_GT(std::fabs(atCalibrated - expectedDeg), 0.1); // the case tells the two apart
}

namespace {

struct Found
{
    int instances;
    double row, col, angle;
};

// Teaches the contour detector or the contour alignment on the bracket and searches `image`.
Found teachAndFind(bool alignment, const cv::Mat& image, const CRoi_Rectangle& teach, const CRoi_Rectangle& search)
{
    const cv::Mat taught = bracket();
    auto taughtImage = toImage(taught), searched = toImage(image);
    if (alignment) {
        CAlg_ShapeMatching a(taught.rows, taught.cols);
        a.m_dAngleStart = -0.35;
        a.m_dAngleExtent = 0.7;
        EXPECT_EQ(a.SetRoi(new CRoi_Rectangle(search), 0), 0);
        EXPECT_EQ(a.SetRoi(new CRoi_Rectangle(teach), 1), 0);
        EXPECT_EQ(a.Teach(taughtImage.get()), 0);
        EXPECT_EQ(a.Execute(searched.get(), 0), 0);
        return {a.m_nNumInstances, a.m_dRow, a.m_dCol, a.m_dAngle};
    }
    CDtc_ShapeMatching d(taught.rows, taught.cols);
    d.m_dAngleStart = -0.35;
    d.m_dAngleExtent = 0.7;
    d.m_dScaleMin = d.m_dScaleMax = 1.0;
    EXPECT_EQ(d.SetRoi(new CRoi_Rectangle(search), 0), 0);
    EXPECT_EQ(d.SetRoi(new CRoi_Rectangle(teach), 1), 0);
    EXPECT_EQ(d.Teach(taughtImage.get(), nullptr), 0);
    EXPECT_EQ(d.Execute(searched.get(), nullptr, 0), 0);
    return {d.m_nNumInstances, d.m_dRow, d.m_dColumn, d.m_dAngle};
}

} // namespace

// A round hole has no orientation of its own: taught on it, the contour
// detector and the contour alignment find it in the taught orientation, on the
// image they were taught on and moved, however the teach region sits on it
// (the search settled on turns of several degrees). The slot has one: its
// turns still read as they are, small ones too. The small hole in the corner
// of a search region grown to hold it: every refined turn of it drifted out of
// the angle range and was dropped, and the hole was not found at all. A turned
// teach region on a hole is its taught orientation: found unturned, the
// alignment turned the job by the region's turn on its own image.
TEST(ShapeMatchingOrientation, RoundHolesKeepTheTaughtOrientationTurnedSlotsReadTheirTurn)
{
    const cv::Mat image = bracket();
    ASSERT_FALSE(image.empty());
    struct Case
    {
        double teachRow, teachCol, halfHeight, halfWidth; // the teach region
        double degrees, dRow, dCol;                         // the image turned about its centre, then moved
        double angle;                                       // the turn to read, in degrees
        // the search region (row, column, half height, half width); none: within 80 px of the teach region
        double search[4] = {0, 0, 0, 0};
        double teachTurn = 0; // the teach region's, in degrees
    } cases[] = {
        {180, 200, 40, 40, 0, 0, 0, 0},      {175, 205, 50, 50, 0, 0, 0, 0},       {186, 192, 45, 50, 0, 0, 0, 0},
        {182, 197, 45, 45, 0, 0, 0, 0},      {175, 205, 50, 50, 0, 3, -7, 0},      {182, 197, 45, 45, 0, -12.5, 9.25, 0},
        {186, 192, 45, 50, 0, 0.4, 0.7, 0},  {178, 335, 30, 50, 5, 0, 0, 5},       {178, 335, 30, 50, -5, 0, 0, -5},
        {178, 335, 30, 50, 2, 4, -6, 2},     {178, 335, 30, 50, -5, -3.5, 2.5, -5},
        {341, 210, 40, 40, 0, 0, 0, 0, {270.5, 284.5, 111.5, 116.5}},
        {341, 210, 40, 40, 0, -6, 4, 0, {270.5, 284.5, 111.5, 116.5}},
        {180, 200, 40, 40, 0, 0, 0, 6, {}, 6},  {341, 210, 40, 40, 0, -3, 5, -5, {}, -5},
    };
    for (bool alignment : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << (alignment ? "alignment " : "detector ") << c.teachRow << ","
                                            << c.teachCol << " turned " << c.degrees << " moved " << c.dRow << ","
                                            << c.dCol);
            const cv::Mat searched = turnedAndMoved(image, c.teachRow, c.teachCol, c.degrees, c.dRow, c.dCol);
            const CRoi_Rectangle search = c.search[2] > 0
                                              ? CRoi_Rectangle(c.search[0], c.search[1], c.search[2], c.search[3])
                                              : CRoi_Rectangle(c.teachRow, c.teachCol, c.halfHeight + 80, c.halfWidth + 80);
            const Found f = teachAndFind(
                alignment, searched,
                CRoi_Rectangle(c.teachRow, c.teachCol, c.halfHeight, c.halfWidth, c.teachTurn * M_PI / 180.0), search);
            ASSERT_EQ(f.instances, 1);
            EXPECT_NEAR(f.angle * 180.0 / M_PI, c.angle, c.angle == 0 ? 1e-9 : 0.25);
            EXPECT_NEAR(f.row, c.teachRow + c.dRow, 0.3);
            EXPECT_NEAR(f.col, c.teachCol + c.dCol, 0.3);
        }
    }
}
