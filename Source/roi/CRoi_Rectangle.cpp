/*
 * Binds a rotated rectangle to the RoiSupport helpers, which do the geometry. Containment,
 * bounding box and scan lines use the same rectangle helpers as the masked rectangle, so a change
 * to one of them reaches both shapes.
 */
#include "CRoi_Rectangle.h"
#include "RoiSupport.h"

using namespace RoiSupport;

CRoi_Rectangle::CRoi_Rectangle(double centerRow, double centerCol, double halfHeight, double halfWidth, double angle)
{
    m_dCenterRow = centerRow;
    m_dCenterCol = centerCol;
    m_dHalfHeight = halfHeight;
    m_dHalfWidth = halfWidth;
    m_dAngle = angle;
}

int CRoi_Rectangle::GetType() const { return ROI_RECTANGLE; }
double CRoi_Rectangle::GetHalfHeight() const { return m_dHalfHeight; }
double CRoi_Rectangle::GetHalfWidth() const { return m_dHalfWidth; }
double CRoi_Rectangle::GetAngle() const { return m_dAngle; }
// The copyMask flag has no effect here, because a plain rectangle has no cells to copy or borrow.
int CRoi_Rectangle::Assign(const CRoi* other, bool) { return assignPlain(this, other); }
int CRoi_Rectangle::Transform(const CTransformation* pose) { transformGeometry(this, pose, &m_dAngle); return 0; }
int CRoi_Rectangle::TransformInverse(const CTransformation* pose) { transformGeometryInverse(this, pose, &m_dAngle); return 0; }
int CRoi_Rectangle::IsInsideImage(int rows, int columns) const { return insideImage(this, rows, columns); }
int CRoi_Rectangle::Contains(double row, double column, bool* inside) const { return rectangleContains(this, row, column, inside); }
int CRoi_Rectangle::GetBoundingBox(double* r0, double* r1, double* c0, double* c1) const { rectangleBox(this, r0, r1, c0, c1); return 0; }
// The helper's result is passed on, so a caller must check it before using the table, unlike
// GetBoundingBox, which returns 0 in every case.
int CRoi_Rectangle::GetScanLines(int** rows, int** first, int** last, int* count) const { return rectangleScanLines(this, rows, first, last, count); }
int CRoi_Rectangle::Reserved(void*, void*, void*, void*, void*) { return -1; }
int CRoi_Rectangle::Print(FILE* stream) const { printRotated(this, stream, "Type:\t\t\tRectangular\n"); return 0; }
