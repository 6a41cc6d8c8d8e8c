#pragma once
// Conversion of found positions and angles from image pixels into calibrated
// coordinates with a detector's calibration record (Detector.h): for the
// method "ProjectiveDistortion" the lens distortion (division model) is
// removed first, then the 2-D homogeneous matrix is applied. The geometry is
// done by the machine-vision library.
//
// Every function returns 0 on success and 1 on failure (one error line); the
// outputs then hold 0.

struct CCalibration;

int CalibratePoint(double row, double column, const CCalibration* calibration, double* outRow, double* outColumn);

// Angles in degrees. The angle at (row, column) is carried through the
// calibration by two points one pixel either side of it.
int CalibrateAngle(double angleDeg, double row, double column, const CCalibration* calibration,
                   double* outAngleDeg);

// The matrix alone: affine for the methods 2 to 5, projective for 6 and 7.
int TransformPointHomogeneous(double row, double column, const CCalibration* calibration, double* outRow,
                              double* outColumn);

// Removes the radial distortion (kappa of the record; distortion centre the
// middle of the calibrated camera image).
int RectifyPointDistortion(double row, double column, const CCalibration* calibration, double* outRow,
                           double* outColumn);
