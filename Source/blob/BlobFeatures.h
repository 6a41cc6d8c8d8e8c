#pragma once
// Blob feature routines: one-pass label statistics, contour moments, fitted
// shapes (rotated rectangles, circle, ellipse), deviation of a contour from a
// fitted shape, defects, face-up measures, the edgelet rectangle and the dent
// analysis. All work in binarised-area coordinates, return 0 on success and a
// nonzero value after logging one line; outputs start at -1 unless said.
//
// Angles are radians. Orientations of the fitted shapes are measured from the
// column axis and turn counterclockwise on the screen: a direction a points
// along column +cos a, row -sin a.

#include "Blob.h"

// Derived values of one label's statistics: means, and when moments is given the
// semi-axes and moment angle (single precision, as the pixel moments are kept).
void DeriveBlobLabelValues(const BlobLabelStats& stats, const BlobLabelMoments* moments, float* meanRow,
                           float* meanColumn, float* minorSemiAxis, float* majorSemiAxis, float* angle);

// One raster pass over the label image; every output array (n + 1 entries) is optional.
int CalculateBlobProperties(int n, const int* labels, int rows, int columns, int* area, int* firstRow,
                            int* firstColumn, int* minRow, int* minColumn, int* maxRow, int* maxColumn,
                            float* meanRow, float* meanColumn, float* minorSemiAxis, float* majorSemiAxis,
                            float* angle);

// Green's theorem moments of the closed polygon.
int CalculateContourMoments(int n, const double* columns, const double* rows, double* centreRow,
                            double* centreColumn, double* minorSemiAxis, double* majorSemiAxis, double* angle);

// Turns an axis orientation into the direction that points to the contour's
// farthest point from the centre, in (-pi, pi].
int CalculateOrientation360(int n, const double* rows, const double* columns, double* result, double angle,
                            double centreRow, double centreColumn);

// Eccentricity and axial ratio in percent; minor semi-axis first.
int CalculateEccentricity(int area, double semiAxis1, double semiAxis2, double* eccentricity, double* axialRatio);

// Smallest enclosing rotated rectangle through the machine-vision library.
int CalculateRectangle2(const double* columns, double* centreColumn, int n, const double* rows, double* centreRow,
                        double* length2, double* length1, double* phi);

// Deviation of the contour from a fitted shape: minimum, maximum, maximum
// absolute, mean absolute and standard deviation of the signed distances;
// marks[i] = 1 when point i leaves the band (a null band end is not tested).
int CalculateRectangleDeviation(const double* bandMin, const double* bandMax, int n, const double* rows,
                                const double* columns, double* minimum, double* maximum, double* absMaximum,
                                double* absMean, double* stdDev, double centreRow, double centreColumn,
                                double halfHeight, double halfWidth, double angle, char* marks);
int CalculateEllipseDeviation(const double* bandMin, const double* bandMax, int n, const double* rows,
                              const double* columns, double* minimum, double* maximum, double* absMaximum,
                              double* absMean, double* stdDev, double centreRow, double centreColumn,
                              double halfHeight, double halfWidth, double angle, char* marks);
int CalculateCircleDeviation(const double* bandMin, const double* bandMax, int n, const double* rows,
                             const double* columns, double* minimum, double* maximum, double* absMaximum,
                             double* absMean, double* stdDev, double centreRow, double centreColumn, double radius,
                             char* marks);

// Runs of marked points along the closed contour of at least minimumSize points
// (marks become 2); number, total size, size of the largest and its mean position.
int CalculateDefects(int n, const double* rows, const double* columns, char* marks, int minimumSize, int* number,
                     int* totalSize, int* size, double* row, double* column);

// Signed generalised mean of the distances from the axis through the centre
// along angle360, over the blob's pixels or along its contour.
int CalculateFaceUpArea(const int* labels, int rows, int minColumn, int maxRow, int maxColumn, int label,
                        double* result, double centreRow, double centreColumn, double angle360, double exponent,
                        int minRow, int columns);
// CalculateFaceUpArea over the blob's runs (raster order) and its first column, same value.
int CalculateFaceUpRuns(const BlobRunSpan* runs, int count, int minColumn, double* result, double centreRow,
                        double centreColumn, double angle360, double exponent);
int CalculateFaceUpContour(int n, const double* rows, const double* columns, double* result, double centreRow,
                           double centreColumn, double angle360, double exponent);
// The same with the contour's segment lengths at hand (ContourSegmentLengths),
// for a caller that needs them more than once.
int CalculateFaceUpContourOfLengths(int n, const double* rows, const double* columns, const double* lengths,
                                    double* result, double centreRow, double centreColumn, double angle360,
                                    double exponent);
// lengths[i]: distance from point i to point i + 1 (the last to the first).
void ContourSegmentLengths(int n, const double* rows, const double* columns, double* lengths);

// Edgelet rectangle fit. All five outputs -1 when the fit fails (still 0);
// -1 without work for an empty point set or out-of-range parameters.
int CalculateRectangle5(const double* rows, int areaColumns, int n, int edgeletRadius, bool edgeletMode,
                        unsigned char angleToleranceDeg, unsigned char angleSmoothing,
                        unsigned char positionSmoothing, int areaRows, const double* columns, double* centreRow,
                        double* centreColumn, double* halfHeight, double* halfWidth, double* angle);

// Curvature and dent analysis; marks[i] = 1 where a measure exceeds its threshold.
int CalculateDent1(int n, int edgeletRadius, int searchRadius, const double* rows, const double* columns,
                   char* marks, double* curveLeftMax, double* curveRightMax, double* dentInwardMax,
                   double* dentOutwardMax, double thresholdCurveLeft, double thresholdCurveRight,
                   double thresholdDentInward, double thresholdDentOutward);

// Valid ranges of the parameters that bound loops (windows around a contour point,
// histogram windows). Values outside are refused, so no parameter can stall a run.
constexpr int BLOB_EDGELET_RADIUS_MIN = 1;
constexpr int BLOB_EDGELET_RADIUS_MAX = BLOB_MAX_CONTOUR_LENGTH;
constexpr int BLOB_SEARCH_RADIUS_MIN = 1;
constexpr int BLOB_SEARCH_RADIUS_MAX = 1000;
constexpr int BLOB_ANGLE_SMOOTHING_MAX = 44; // the window stays inside the 90 direction bins
