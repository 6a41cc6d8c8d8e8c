#pragma once
// What the region shapes share: pose transforms of the centre, the image
// check, the scan-line table (rows from the bounding box, allocation, the
// rectangle's edges), the rotated rectangle's box and containment, printing
// and plain assignment. Internal to the region classes.
#include "AngleConstants.h"

#include <cstdio>

class CRoi;
class CTransformation;

namespace RoiSupport {

// A double cut to the int range (NaN reads 0).
int clampToInt(double x);
// Moves the centre by the pose (null: identity) and adds its angle to *angleMember.
void transformGeometry(CRoi* roi, const CTransformation* pose, double* angleMember);
void transformGeometryInverse(CRoi* roi, const CTransformation* pose, double* angleMember);
// 1 when the bounding box lies strictly inside the image.
int insideImage(const CRoi* roi, int rows, int columns);
// Rows of the table from the bounding box; false when nothing is to be scanned.
bool scanRows(const CRoi* roi, int* firstRow, int* count);
// The three arrays of a table of count rows; false (and logged) when allocation fails.
bool allocateTable(int count, int** rows, int** first, int** last);
// Clears whichever outputs are given.
void clearOutputs(int** rows, int** first, int** last, int* count);
// Shared by the rectangle and the masked rectangle (which scans its whole rectangle).
int rectangleScanLines(const CRoi* roi, int** rowsOut, int** firstOut, int** lastOut, int* countOut);
void rectangleBox(const CRoi* roi, double* r0, double* r1, double* c0, double* c1);
// Offsets of a point along the region's row (u) and column (v) axes.
void localOffsets(const CRoi* roi, double row, double column, double* u, double* v);
int rectangleContains(const CRoi* roi, double row, double column, bool* inside);
void printRotated(const CRoi* roi, FILE* stream, const char* typeLine);
// Copies the five geometry members of a region of the same type; -1 (logged) otherwise.
int assignPlain(CRoi* self, const CRoi* other);

} // namespace RoiSupport
