// Calibration of found positions and angles.

#include "Calibration.h"
#include "Detector.h"
#include "MatchingTestImages.h"

#include <mvlib/mvlib.h>

#include <gtest/gtest.h>

#include <cmath>

using namespace matching_test;

namespace {

// Builds a valid calibration from a method and a row-major matrix. The image size is fixed at 480
// x 640, which LensDistortion relies on for its image centre. The lens coefficient m_dKappa is not
// set here, so a test that needs distortion has to assign it afterwards.
CCalibration record(TCalibration_Method method, mv::Tuple matrix)
{
    CCalibration c;
    c.m_bValid = true;
    c.m_eMethod = method;
    c.m_Matrix = std::move(matrix);
    c.m_nImageRows = 480;
    c.m_nImageCols = 640;
    return c;
}

// Rotation by phi about the origin followed by a shift, in (row, column).
mv::Tuple rigid(double phi, double dRow, double dCol)
{
    // The six values are the top two rows of the homogeneous matrix, so row' = c * row - s *
    // column + dRow and column' = s * row + c * column + dCol.
    const double c = std::cos(phi), s = std::sin(phi);
    return mv::Tuple{c, -s, dRow, s, c, dCol};
}

} // namespace

TEST(Calibration, IdentityKeepsPointAndAngle)
{
    mv::Tuple identity;
    ASSERT_EQ(mv::hom_mat2d_identity(&identity), mv::H_MSG_TRUE);
    const CCalibration c = record(CALIBRATION_RIGID, identity);
    double r, col, a;
    ASSERT_EQ(CalibratePoint(12.5, -3.25, &c, &r, &col), 0);
    EXPECT_DOUBLE_EQ(r, 12.5);
    EXPECT_DOUBLE_EQ(col, -3.25);
    // Angles are in degrees. Values close to both ends of the half turn must come back with their
    // sign, not shifted by 360.
    for (double angle : {0.0, 37.0, -90.0, 179.0, -179.5}) {
        ASSERT_EQ(CalibrateAngle(angle, 40, 50, &c, &a), 0);
        EXPECT_NEAR(a, angle, 1e-9);
    }
}

// The affine methods move the point and turn the angle with the matrix.
TEST(Calibration, RigidAndSimilarity)
{
    const double phi = 30.0 * M_PI / 180.0;
    // A rigid matrix is also a valid similarity and affine matrix, so one set of expected values
    // serves all three methods.
    for (TCalibration_Method method : {CALIBRATION_RIGID, CALIBRATION_SIMILARITY, CALIBRATION_AFFINE}) {
        const CCalibration c = record(method, rigid(phi, 10.0, -20.0));
        double r, col, a;
        ASSERT_EQ(CalibratePoint(100, 0, &c, &r, &col), 0);
        EXPECT_NEAR(r, 100 * std::cos(phi) + 10.0, 1e-9);
        EXPECT_NEAR(col, 100 * std::sin(phi) - 20.0, 1e-9);
        // 10 degrees plus the matrix's 30 gives 40. The reference point (5, 7) and the shift must
        // not influence the result.
        ASSERT_EQ(CalibrateAngle(10.0, 5, 7, &c, &a), 0);
        EXPECT_NEAR(a, 40.0, 1e-9);
    }
}

TEST(Calibration, RefusedInputs)
{
    // Nonzero start values, so that the zero checks below can only pass if the failing call writes
    // its outputs.
    double r = 1, col = 1;
    struct Case { CCalibration c; double row, column; const char* message; };
    mv::Tuple identity;
    mv::hom_mat2d_identity(&identity);
    // Messages are matched as substrings, so the last one can stop before the error code. That
    // case passes two values where a matrix needs at least six.
    const Case cases[] = {
        {record(CALIBRATION_NONE, identity), 1, 1, "Error: Invalid calibration method!\n"},
        {record(CALIBRATION_SCALING, identity), 1, 1, "Error: Invalid calibration method!\n"},
        {record(static_cast<TCalibration_Method>(8), identity), 1, 1, "Error: Invalid calibration method!\n"},
        {record(CALIBRATION_AFFINE, mv::Tuple()), 1, 1, "Error: Transformation matrix not available!\n"},
        // The third row maps (1, 1) to w = 0.
        {record(CALIBRATION_PROJECTIVE, mv::Tuple{1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 1.0, 1.0, -2.0}), 1, 1,
         "Error: Homogeneous transformation of point failed due to division by zero!\n"},
        {record(CALIBRATION_AFFINE, mv::Tuple{1.0, 2.0}), 1, 1, "Error: Homogeneous transformation of point failed! (Error "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const std::string out = captured([&] { EXPECT_EQ(CalibratePoint(c.row, c.column, &c.c, &r, &col), 1); });
        EXPECT_TRUE(contains(out, c.message)) << out;
        EXPECT_TRUE(contains(out, "Error: Homogeneous transform failed!\n"));
        EXPECT_EQ(r, 0.0);
        EXPECT_EQ(col, 0.0);
        if (c.c.m_eMethod == CALIBRATION_PROJECTIVE)
            continue; // the angle's auxiliary points do not meet w = 0
        // Reset for each case, so every refused angle call has to write the zero itself.
        double a = 1;
        const std::string angleOut = captured([&] { EXPECT_EQ(CalibrateAngle(10, c.row, c.column, &c.c, &a), 1); });
        EXPECT_TRUE(contains(angleOut, "Error: Transform of point failed!\n"));
        EXPECT_EQ(a, 0.0);
    }
}

// Division model: a distorted point d at radius r_d from the image centre is
// undistorted to d / (1 + kappa r_d^2); with kappa 0 method 7 equals method 6.
TEST(Calibration, LensDistortion)
{
    // A full 3 x 3 matrix whose last row is 0, 0, 1, so w stays 1 and the mapping is a plain
    // shift: (100, 500) becomes (103, 496).
    const mv::Tuple projective{1.0, 0.0, 3.0, 0.0, 1.0, -4.0, 0.0, 0.0, 1.0};
    CCalibration six = record(CALIBRATION_PROJECTIVE, projective);
    CCalibration seven = record(CALIBRATION_PROJECTIVE_DISTORTION, projective);
    double r6, c6, r7, c7;
    ASSERT_EQ(CalibratePoint(100, 500, &six, &r6, &c6), 0);
    ASSERT_EQ(CalibratePoint(100, 500, &seven, &r7, &c7), 0);
    EXPECT_NEAR(r6, 103.0, 1e-9);
    EXPECT_NEAR(c6, 496.0, 1e-9);
    EXPECT_NEAR(r7, r6, 1e-9);
    EXPECT_NEAR(c7, c6, 1e-9);

    // With a negative kappa the divisor drops below 1 and points move away from the centre.
    seven.m_dKappa = -2e-6;
    double r, c;
    ASSERT_EQ(RectifyPointDistortion(100, 500, &seven, &r, &c), 0);
    // Pixel centres lie on integers, so the image centre is (239.5, 319.5). The offsets are then
    // -139.5 and 180.5, the squared radius is 52040.5 and f is about 1.116, which puts the
    // undistorted point near (83.79, 520.97).
    const double cy = (480 - 1) / 2.0, cx = (640 - 1) / 2.0;
    const double dy = 100 - cy, dx = 500 - cx;
    const double f = 1.0 / (1.0 + seven.m_dKappa * (dx * dx + dy * dy));
    EXPECT_NEAR(r, cy + dy * f, 1e-6);
    EXPECT_NEAR(c, cx + dx * f, 1e-6);
    // The distortion is removed before the matrix is applied, so the shift of (3, -4) is added to
    // the undistorted point, giving about (86.79, 516.97).
    ASSERT_EQ(CalibratePoint(100, 500, &seven, &r7, &c7), 0);
    EXPECT_NEAR(r7, cy + dy * f + 3.0, 1e-6);
    EXPECT_NEAR(c7, cx + dx * f - 4.0, 1e-6);
}
