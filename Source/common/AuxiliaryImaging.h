#pragma once
// Arithmetic, angles, sub-pixel sampling, region sampling, sorting and
// geometry shared by the algorithms. Free functions without state.

#include "Image.h"
#include "Roi.h"
#include "Transformation.h"

float SqrtF(float x);
float FabsF(float x);
// Rounds half away from zero.
int RoundToInt(double x);
double DegToRad(double x);
double RadToDeg(double x);
// Into (-pi, pi].
double NormalizeAngle(double x);
// Into (-pi/2, pi/2], for orientations that repeat every pi.
double NormalizeAngleHalf(double x);
// The shorter way between two angles, in [0, pi] (single precision).
float AngleDifference(float a, float b);
// Index of the smallest value (first on ties); 0 when n < 2.
int IndexOfMinimum(int n, const double* values);

// Natural pixel size of a region: 2*floor(half size + 0.5) + 1, negatives as 0. Returns 0.
int GetRoiSize(const CRoi* region, int* columns, int* rows);
int GetRoiSize(int* columns, const CRoi* region, int* rows);

// Display coordinates: pixel (row, column) is drawn at ((column + 0.5) * zoom, (row + 0.5) * zoom).
int PixelToDisplay(float row, float column, float zoom, float* outRow, float* outColumn);
int DisplayToPixel(float x, float y, float zoom, float* outRow, float* outColumn);

// Bilinear grey value at a sub-pixel position, 18-bit fixed point. Positions
// more than half a pixel outside the image give 0; positions in that half
// pixel take the border value.
unsigned char InterpolateBilinear(const unsigned char* plane, int rows, double row, double column, int columns);

// Fills target (its size given) with the source pixels under a rotated window
// centred at (centreRow, centreColumn). Plane 0 only.
int ExtractSubimage(const CImage* source, bool interpolate, CImage* target, double centreRow, double centreColumn,
                    double angle);

// One line of a projection: adds the grey values at (rowBase - (j - hc) sn,
// colBase + (j - hc) cs), j = 0..count-1, to profile[j]. Returns 1 when a
// nearest sample lay outside the image (left out), else 0. Image: single
// channel, plane 0.
int AddProjectionLine(const CImage* image, bool interpolate, double rowBase, double colBase, double sn, double cs,
                      double hc, int count, int* profile);

// Projection profile of a rotated rectangle along its column axis: entry j is
// the sum of the lineLength grey values across the region at column j.
// *profile is allocated with new[]; the caller frees it with delete[].
int ExtractProjection(const CRoi* region, const CImage* image, bool interpolate, int** profile, int* length,
                      int* lineLength);

// Signed distances of points to the border of a rotated rectangle (negative inside).
int DistancePointsToRectangle(const CRoi* rectangle, const double* rows, const double* columns, int count,
                              double* distances);

// Signed distances of points to a rotated ellipse (negative inside), computed by
// the machine-vision library. 0, or 1 after an error line.
int DistancePointsToEllipse(const CRoi* ellipse, const double* rows, const double* columns, int count,
                            double* distances);

// Quicksort of keys with the same exchanges applied to the companion array.
int QuickSort2(float* keys, int32_t* companion, int n);
int QuickSort2(double* keys, int* companion, int n);

// Index (into values) of the upper median of the values whose mask entry is nonzero.
int MaskedMedianIndex(const double* values, const unsigned char* mask, int count, int* index);
