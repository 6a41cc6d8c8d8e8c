/*
 * Carries out the region operations for a circle. Moves and the image check go to the RoiSupport
 * helpers, while containment, the bounding box and the ends of each scan line are worked out here
 * from centre and radius, so the stored angle does not affect them.
 */
#include "CRoi_Circle.h"
#include "RoiSupport.h"
#include "Log.h"

#include <cmath>

using namespace RoiSupport;

CRoi_Circle::CRoi_Circle(double centerRow, double centerCol, double radius)
{
    m_dCenterRow = centerRow;
    m_dCenterCol = centerCol;
    m_dHalfWidth = radius;
}

int CRoi_Circle::GetType() const { return ROI_CIRCLE; }
// Returns the radius, because m_dHalfHeight would hand the caller the angle.
double CRoi_Circle::GetHalfHeight() const { return m_dHalfWidth; }
double CRoi_Circle::GetHalfWidth() const { return m_dHalfWidth; }
double CRoi_Circle::GetAngle() const { return m_dHalfHeight; }

int CRoi_Circle::Assign(const CRoi* other, bool)
{
    if (!other || other->GetType() != ROI_CIRCLE) {
        LogMessage(1, "Error: Mismatching ROI type!\n");
        return -1;
    }
    m_dCenterRow = other->GetCenterRow();
    m_dCenterCol = other->GetCenterCol();
    // Read through the getter, which yields the radius; the angle follows separately through
    // GetAngle.
    m_dHalfWidth = other->GetHalfHeight();
    m_dHalfHeight = other->GetAngle();
    return 0;
}

// The helper gets the address of m_dHalfHeight as the angle to update, since a circle leaves
// m_dAngle unused.
int CRoi_Circle::Transform(const CTransformation* pose) { transformGeometry(this, pose, &m_dHalfHeight); return 0; }
int CRoi_Circle::TransformInverse(const CTransformation* pose) { transformGeometryInverse(this, pose, &m_dHalfHeight); return 0; }
int CRoi_Circle::IsInsideImage(int rows, int columns) const { return insideImage(this, rows, columns); }

int CRoi_Circle::Contains(double row, double column, bool* inside) const
{
    if (!inside)
        return 0;
    *inside = false;
    // Squared distances need no root, and the edge counts as inside: radius 5 with offsets 3 and 4
    // compares 25 >= 25.
    const double dr = row - m_dCenterRow, dc = column - m_dCenterCol;
    *inside = m_dHalfWidth * m_dHalfWidth >= dc * dc + dr * dr;
    return 0;
}

int CRoi_Circle::GetBoundingBox(double* r0, double* r1, double* c0, double* c1) const
{
    if (r0) *r0 = m_dCenterRow - m_dHalfWidth;
    if (r1) *r1 = m_dCenterRow + m_dHalfWidth;
    if (c0) *c0 = m_dCenterCol - m_dHalfWidth;
    if (c1) *c1 = m_dCenterCol + m_dHalfWidth;
    return 0;
}

int CRoi_Circle::GetScanLines(int** rowsOut, int** firstOut, int** lastOut, int* countOut) const
{
    clearOutputs(rowsOut, firstOut, lastOut, countOut);
    if (!rowsOut || !firstOut || !lastOut || !countOut)
        return -1;
    int firstRow = 0, count = 0;
    if (!scanRows(this, &firstRow, &count))
        return 0;
    int *rows, *first, *last;
    if (!allocateTable(count, &rows, &first, &last))
        return -1;
    const double r2 = m_dHalfWidth * m_dHalfWidth;
    for (int i = 0; i < count; ++i) {
        const int y = firstRow + i;
        const double d = y - m_dCenterRow;
        const double q = r2 - d * d;
        // A row beyond the radius makes q negative; taking 0 keeps the root from giving NaN.
        const double h = q >= 0 ? std::sqrt(q) : 0.0;
        rows[i] = y;
        // Both ends round inwards, so only whole columns within the circle remain: centre 10.5
        // with h = 3 spans 7.5 to 13.5 and gives 8 to 13. With h = 0 the same centre gives 11 to
        // 10, an empty line with first above last.
        first[i] = clampToInt(std::ceil(m_dCenterCol - h));
        last[i] = clampToInt(std::floor(m_dCenterCol + h));
    }
    *rowsOut = rows;
    *firstOut = first;
    *lastOut = last;
    *countOut = count;
    return 0;
}

int CRoi_Circle::Reserved(void*, void*, void*, void*, void*) { return -1; }

int CRoi_Circle::Print(FILE* stream) const
{
    PrintToStream(stream, 1, "Type:\t\t\tCircular\n");
    PrintToStream(stream, 1, "Center row:\t\t%2.3f\n", m_dCenterRow);
    PrintToStream(stream, 1, "Center col:\t\t%2.3f\n", m_dCenterCol);
    PrintToStream(stream, 1, "Radius:\t\t\t%2.3f\n", m_dHalfWidth);
    PrintToStream(stream, 1, "Angle:\t\t\t%2.3f deg\n", m_dHalfHeight * kRadToDeg);
    return 0;
}
