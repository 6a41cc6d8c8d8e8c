/*
 * Carries out the region operations for a rotated ellipse. Containment first turns the point into
 * region-local offsets, then tests them against the half axes, while the bounding box comes
 * straight from the angle. Scan lines are refused, so code that needs the pixels cannot get them
 * from this shape.
 */
#include "CRoi_Ellipse.h"
#include "RoiSupport.h"

#include <cmath>

using namespace RoiSupport;

CRoi_Ellipse::CRoi_Ellipse(double centerRow, double centerCol, double halfHeight, double halfWidth, double angle)
{
    m_dCenterRow = centerRow;
    m_dCenterCol = centerCol;
    m_dHalfHeight = halfHeight;
    m_dHalfWidth = halfWidth;
    m_dAngle = angle;
}

int CRoi_Ellipse::GetType() const { return ROI_ELLIPSE; }
double CRoi_Ellipse::GetHalfHeight() const { return m_dHalfHeight; }
double CRoi_Ellipse::GetHalfWidth() const { return m_dHalfWidth; }
double CRoi_Ellipse::GetAngle() const { return m_dAngle; }
// The copyMask flag is ignored, as an ellipse holds no cells.
int CRoi_Ellipse::Assign(const CRoi* other, bool) { return assignPlain(this, other); }
int CRoi_Ellipse::Transform(const CTransformation* pose) { transformGeometry(this, pose, &m_dAngle); return 0; }
int CRoi_Ellipse::TransformInverse(const CTransformation* pose) { transformGeometryInverse(this, pose, &m_dAngle); return 0; }
int CRoi_Ellipse::IsInsideImage(int rows, int columns) const { return insideImage(this, rows, columns); }

int CRoi_Ellipse::Contains(double row, double column, bool* inside) const
{
    if (!inside)
        return 0;
    *inside = false;
    double u, v;
    localOffsets(this, row, column, &u, &v);
    const double hh = m_dHalfHeight, hw = m_dHalfWidth;
    // The box test matters when a half axis is 0: with hw = 0 and v = 0 the next inequality is 0
    // >= 0 for every u, so only this limit rejects u = 9 when hh = 5. Multiplying out the ellipse
    // equation also avoids dividing by such an axis.
    const bool inBox = -hh <= u && u <= hh && -hw <= v && v <= hw;
    *inside = inBox && hw * hw * hh * hh >= hw * hw * u * u + hh * hh * v * v;
    return 0;
}

int CRoi_Ellipse::GetBoundingBox(double* r0, double* r1, double* c0, double* c1) const
{
    const double cs = std::cos(m_dAngle), sn = std::sin(m_dAngle);
    const double hh2 = m_dHalfHeight * m_dHalfHeight, hw2 = m_dHalfWidth * m_dHalfWidth;
    // Half extents of the turned ellipse: hh = 3 and hw = 4 give er = 3 at angle 0, but er = 4 and
    // ec = 3 at a quarter turn.
    const double er = std::sqrt(hh2 * cs * cs + hw2 * sn * sn);
    const double ec = std::sqrt(hh2 * sn * sn + hw2 * cs * cs);
    if (r0) *r0 = m_dCenterRow - er;
    if (r1) *r1 = m_dCenterRow + er;
    if (c0) *c0 = m_dCenterCol - ec;
    if (c1) *c1 = m_dCenterCol + ec;
    return 0;
}

int CRoi_Ellipse::GetScanLines(int** rows, int** first, int** last, int* count) const
{
    // The ellipse has no scan-line table: an algorithm that scans it visits no pixel.
    clearOutputs(rows, first, last, count);
    return -1;
}

int CRoi_Ellipse::Reserved(void*, void*, void*, void*, void*) { return -1; }
int CRoi_Ellipse::Print(FILE* stream) const { printRotated(this, stream, "Type:\t\t\tEllipsoidal\n"); return 0; }
