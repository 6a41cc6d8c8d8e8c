/*
 * Maps image points and directions through a calibration. A point first has its lens distortion
 * removed, if the method asks for it, and then goes through the affine or projective matrix;
 * CalibratePoint runs these two steps in that order. An angle is mapped by sending two points
 * through the same path and measuring the direction between the results. The functions set their
 * outputs to 0 at the start and return 0 on success or 1 on failure.
 */
#include "Calibration.h"

#include "AngleConstants.h"
#include "Detector.h"
#include "Log.h"

#include <mvlib/mvlib.h>

#include <cmath>

int RectifyPointDistortion(double row, double column, const CCalibration* calibration, double* outRow,
                           double* outColumn)
{
    *outRow = 0.0;
    *outColumn = 0.0;
    if (!calibration)
        return 1;
    // The distortion centre is put at the middle of the image, counted between pixel centres: 640
    // columns give 319.5.
    const mv::Tuple camera{0.0,
                           calibration->m_dKappa,
                           1.0,
                           1.0,
                           (calibration->m_nImageCols - 1) / 2.0,
                           (calibration->m_nImageRows - 1) / 2.0,
                           static_cast<long long>(calibration->m_nImageCols),
                           static_cast<long long>(calibration->m_nImageRows)};
    mv::Tuple undistorted, rectifiedRow, rectifiedColumn;
    // A failed change would leave the point at 0, 0: report it instead of
    // handing that on as a result.
    if (mv::change_radial_distortion_cam_par("fixed", camera, 0.0, &undistorted) != mv::H_MSG_TRUE)
        return 1;
    // The length tests guard the reads of element 0 below against a call that succeeds but returns
    // no point.
    if (mv::change_radial_distortion_points(row, column, camera, undistorted, &rectifiedRow, &rectifiedColumn) !=
            mv::H_MSG_TRUE ||
        rectifiedRow.Length() < 1 || rectifiedColumn.Length() < 1)
        return 1;
    *outRow = rectifiedRow.D(0);
    *outColumn = rectifiedColumn.D(0);
    return 0;
}

int TransformPointHomogeneous(double row, double column, const CCalibration* calibration, double* outRow,
                              double* outColumn)
{
    *outRow = 0.0;
    *outColumn = 0.0;
    // The range tests and the affine branch below compare enum values, so the order of the methods
    // in the enum matters: rigid first, the affine kinds up to CALIBRATION_AFFINE, then the
    // projective ones.
    if (!calibration || calibration->m_eMethod < CALIBRATION_RIGID ||
        calibration->m_eMethod > CALIBRATION_PROJECTIVE_DISTORTION) {
        LogMessage(1, "Error: Invalid calibration method!\n");
        return 1;
    }
    const mv::Tuple& matrix = calibration->m_Matrix;
    if (matrix.empty()) {
        LogMessage(1, "Error: Transformation matrix not available!\n");
        return 1;
    }
    mv::Tuple qr, qc, qw;
    mv::Herror err;
    if (calibration->m_eMethod <= CALIBRATION_AFFINE) {
        err = mv::affine_trans_point_2d(matrix, row, column, &qr, &qc);
        if (err == mv::H_MSG_TRUE) {
            *outRow = qr.D(0);
            *outColumn = qc.D(0);
            return 0;
        }
    } else {
        err = mv::projective_trans_point_2d(matrix, row, column, 1.0, &qr, &qc, &qw);
        if (err == mv::H_MSG_TRUE) {
            const double w = qw.D(0);
            // The projective result is homogeneous and must be divided by w: a row of 200 with w =
            // 2 gives 100. A w this close to 0 means the point maps towards infinity.
            if (std::fabs(w) < 1e-6) {
                LogMessage(1, "Error: Homogeneous transformation of point failed due to division by zero!\n");
                return 1;
            }
            *outRow = qr.D(0) / w;
            *outColumn = qc.D(0) / w;
            return 0;
        }
    }
    // Reached only when one of the two library calls failed; err holds its code.
    LogMessage(1, "Error: Homogeneous transformation of point failed! (Error %u)\n", err);
    return 1;
}

int CalibratePoint(double row, double column, const CCalibration* calibration, double* outRow, double* outColumn)
{
    *outRow = 0.0;
    *outColumn = 0.0;
    if (!calibration) {
        LogMessage(1, "Error: Invalid calibration method!\n");
        return 1;
    }
    // Methods without distortion pass the raw coordinates straight on to the matrix.
    double r = row, c = column;
    if (calibration->m_eMethod == CALIBRATION_PROJECTIVE_DISTORTION &&
        RectifyPointDistortion(row, column, calibration, &r, &c) != 0) {
        LogMessage(1, "Error: Transform for lens distortion failed!\n");
        return 1;
    }
    double tr, tc;
    if (TransformPointHomogeneous(r, c, calibration, &tr, &tc) != 0) {
        LogMessage(1, "Error: Homogeneous transform failed!\n");
        return 1;
    }
    *outRow = tr;
    *outColumn = tc;
    return 0;
}

// The result depends on row and column as well, because a projective or distorted mapping turns
// directions differently across the image.
int CalibrateAngle(double angleDeg, double row, double column, const CCalibration* calibration,
                   double* outAngleDeg)
{
    *outAngleDeg = 0.0;
    const double theta = angleDeg * kDegToRad;
    const double s = std::sin(theta);
    const double c = std::cos(theta);
    double r0, c0, r1, c1;
    // Takes one point a pixel behind and one a pixel ahead of the position along the direction.
    // Rows grow downwards, so the sine is subtracted from the row going forward. A null
    // calibration is caught in the first call.
    if (CalibratePoint(row + s, column - c, calibration, &r0, &c0) != 0 ||
        CalibratePoint(row - s, column + c, calibration, &r1, &c1) != 0) {
        LogMessage(1, "Error: Transform of point failed!\n");
        return 1;
    }
    *outAngleDeg = std::atan2(r0 - r1, c1 - c0) * kRadToDeg;
    return 0;
}
