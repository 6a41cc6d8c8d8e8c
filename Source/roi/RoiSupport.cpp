/*
 * Geometry and scan-line code that works on the centre, half sizes and angle held in a CRoi. Scan
 * conversion runs in steps: the bounding box gives the row range, a table of three parallel arrays
 * is allocated for it, and the rectangle's edges fill in the first and last column of each row.
 * Rotation takes row' = row * cos - col * sin and col' = row * sin + col * cos throughout, so the
 * pose transforms, the corners and the local offsets must keep the same signs. Integer coordinates
 * are pixel centres.
 */
#include "RoiSupport.h"
#include "CRoi.h"
#include "Log.h"
#include "Transformation.h"

#include <cmath>
#include <new>

namespace {

// A region taller than this many rows cannot be scanned (the table would not fit).
constexpr double kMaxScanRows = 1 << 24;

const CTransformation& orIdentity(const CTransformation* pose)
{
    // Shared by all calls with a null pose, so the returned reference stays valid after the call.
    static const CTransformation identity;
    return pose ? *pose : identity;
}

} // namespace

namespace RoiSupport {

int clampToInt(double x)
{
    // Negated so that NaN, which fails every comparison, also lands here instead of reaching the
    // cast, which is undefined for it.
    if (!(x > -2147483648.0))
        return x != x ? 0 : INT32_MIN;
    if (x > 2147483647.0)
        return INT32_MAX;
    return static_cast<int>(x);
}

void transformGeometry(CRoi* roi, const CTransformation* pose, double* angleMember)
{
    const CTransformation& p = orIdentity(pose);
    // Both old coordinates are read first, because the new column still needs the old row. With
    // cos 0, sin 1 and shift (10, 20), centre (3, 4) moves to (6, 23).
    const double r = roi->m_dCenterRow;
    const double c = roi->m_dCenterCol;
    roi->m_dCenterRow = r * p.m_dCos - c * p.m_dSin + p.m_dRow;
    roi->m_dCenterCol = r * p.m_dSin + c * p.m_dCos + p.m_dCol;
    *angleMember += p.m_dAngle;
}

void transformGeometryInverse(CRoi* roi, const CTransformation* pose, double* angleMember)
{
    const CTransformation& p = orIdentity(pose);
    // Undoes the shift before the rotation, the reverse of transformGeometry: (6, 23) gives dr -4,
    // dc 3 and returns to (3, 4).
    const double dr = roi->m_dCenterRow - p.m_dRow;
    const double dc = roi->m_dCenterCol - p.m_dCol;
    roi->m_dCenterRow = dc * p.m_dSin + dr * p.m_dCos;
    roi->m_dCenterCol = dc * p.m_dCos - dr * p.m_dSin;
    *angleMember -= p.m_dAngle;
}

int insideImage(const CRoi* roi, int rows, int columns)
{
    double r0, r1, c0, c1;
    roi->GetBoundingBox(&r0, &r1, &c0, &c1);
    // A pixel reaches half a unit around its centre, so 480 rows span -0.5 to 479.5. A box that
    // touches the border, or has a NaN side, gives 0.
    return (r0 > -0.5 && r1 < rows - 0.5 && c0 > -0.5 && c1 < columns - 0.5) ? 1 : 0;
}

// Rows of the table from the bounding box; false when nothing is to be scanned.
bool scanRows(const CRoi* roi, int* firstRow, int* count)
{
    double r0, r1, c0, c1;
    roi->GetBoundingBox(&r0, &r1, &c0, &c1);
    *firstRow = 0;
    *count = 0;
    if (!std::isfinite(r0) || !std::isfinite(r1) || !std::isfinite(c0) || !std::isfinite(c1))
        return false;
    // Only rows whose centre lies in the box count: 2.3 to 5.8 gives first 3 and n = 5 - 3 + 1 =
    // 3. A box between two centres gives n = 0, which returns false without a log entry.
    const double first = std::ceil(r0);
    const double n = std::floor(r1) - first + 1.0;
    if (n < 0) {
        LogMessage(1, "Warning: NumElement adjusted from negativ value to zero!\n");
        return false;
    }
    // Tested while still double, so that the casts below and firstRow + i later stay within int.
    if (n > kMaxScanRows || std::fabs(first) > 1e9) {
        LogMessage(1, "Error: new() failed!\n");
        return false;
    }
    *firstRow = static_cast<int>(first);
    *count = static_cast<int>(n);
    return *count > 0;
}

bool allocateTable(int count, int** rows, int** first, int** last)
{
    *rows = new (std::nothrow) int[count];
    *first = new (std::nothrow) int[count];
    *last = new (std::nothrow) int[count];
    if (*rows && *first && *last)
        return true;
    // The caller gets three arrays or three nulls, never a partial table.
    FreeScanLines(*rows, *first, *last);
    *rows = *first = *last = nullptr;
    LogMessage(1, "Error: new() failed!\n");
    return false;
}

void clearOutputs(int** rows, int** first, int** last, int* count)
{
    if (rows)
        *rows = nullptr;
    if (first)
        *first = nullptr;
    if (last)
        *last = nullptr;
    if (count)
        *count = 0;
}

// Shared by the rectangle and the masked rectangle (which scans its whole rectangle).
int rectangleScanLines(const CRoi* roi, int** rowsOut, int** firstOut, int** lastOut, int* countOut)
{
    // Cleared before the null check, so the outputs that were given are defined on every return.
    // An empty region returns 0 with null arrays; -1 means a missing output or failed allocation.
    clearOutputs(rowsOut, firstOut, lastOut, countOut);
    if (!rowsOut || !firstOut || !lastOut || !countOut)
        return -1;
    int firstRow = 0, count = 0;
    if (!scanRows(roi, &firstRow, &count))
        return 0;
    int *rows, *first, *last;
    if (!allocateTable(count, &rows, &first, &last))
        return -1;

    const double hh = roi->m_dHalfHeight, hw = roi->m_dHalfWidth;
    const double cs = std::cos(roi->m_dAngle), sn = std::sin(roi->m_dAngle);
    // Corners in order around the outline, so neighbours in the index share an edge. The b + 1 and
    // b + 3 steps below depend on this.
    const double us[4] = {+hh, -hh, -hh, +hh};
    const double vs[4] = {+hw, +hw, -hw, -hw};
    double cr[4], cc[4];
    for (int k = 0; k < 4; ++k) {
        cr[k] = roi->m_dCenterRow + us[k] * cs - vs[k] * sn;
        cc[k] = roi->m_dCenterCol + us[k] * sn + vs[k] * cs;
    }
    // Start at the corner with the smallest row; the left side runs b, b1, b2 and the right side
    // b, b3, b2.
    int b = 0;
    for (int k = 1; k < 4; ++k)
        if (cr[k] < cr[b])
            b = k;
    const int b1 = (b + 1) & 3, b2 = (b + 2) & 3, b3 = (b + 3) & 3;

    auto edgeColumn = [&](int from, int to, double y) {
        const double dr = cr[to] - cr[from];
        // A nearly level edge would divide by almost zero, so its start column is taken.
        const double t = std::fabs(dr) < 0.001 ? 0.0 : (y - cr[from]) / dr;
        return cc[from] + t * (cc[to] - cc[from]);
    };

    for (int i = 0; i < count; ++i) {
        const int y = firstRow + i;
        // Each side switches to its second edge once the row reaches the middle corner. For centre
        // (10, 20), half sizes 2 and 3 and angle 0, rows 8 to 12 each get columns 17 to 23.
        const double left = cr[b1] > y ? edgeColumn(b, b1, y) : edgeColumn(b1, b2, y);
        const double right = cr[b3] > y ? edgeColumn(b, b3, y) : edgeColumn(b3, b2, y);
        rows[i] = y;
        // Rounded inwards to pixel centres. Near a tip, left 4.2 and right 4.7 give first 5 and
        // last 4, which is an empty row.
        first[i] = clampToInt(std::ceil(left));
        last[i] = clampToInt(std::floor(right));
    }
    *rowsOut = rows;
    *firstOut = first;
    *lastOut = last;
    *countOut = count;
    return 0;
}

void rectangleBox(const CRoi* roi, double* r0, double* r1, double* c0, double* c1)
{
    const double a = std::fabs(std::sin(std::fabs(roi->m_dAngle)));
    const double b = std::fabs(std::cos(std::fabs(roi->m_dAngle)));
    // Half extents of the rotated box: at 90 degrees the half width becomes the row extent and the
    // half height the column extent.
    const double er = b * roi->m_dHalfHeight + a * roi->m_dHalfWidth;
    const double ec = b * roi->m_dHalfWidth + a * roi->m_dHalfHeight;
    if (r0) *r0 = roi->m_dCenterRow - er;
    if (r1) *r1 = roi->m_dCenterRow + er;
    if (c0) *c0 = roi->m_dCenterCol - ec;
    if (c1) *c1 = roi->m_dCenterCol + ec;
}

void localOffsets(const CRoi* roi, double row, double column, double* u, double* v)
{
    // Rotates back by the angle, the inverse of the corner formula in rectangleScanLines.
    const double cs = std::cos(roi->m_dAngle), sn = std::sin(roi->m_dAngle);
    const double dr = row - roi->m_dCenterRow, dc = column - roi->m_dCenterCol;
    *u = dr * cs + dc * sn;
    *v = dc * cs - dr * sn;
}

int rectangleContains(const CRoi* roi, double row, double column, bool* inside)
{
    // The return value is 0 in every case; the answer is only in *inside, with points on the edge
    // counted as inside.
    if (!inside)
        return 0;
    *inside = false;
    double u, v;
    localOffsets(roi, row, column, &u, &v);
    *inside = -roi->m_dHalfHeight <= u && u <= roi->m_dHalfHeight && -roi->m_dHalfWidth <= v &&
              v <= roi->m_dHalfWidth;
    return 0;
}

void printRotated(const CRoi* roi, FILE* stream, const char* typeLine)
{
    PrintToStream(stream, 1, "%s", typeLine);
    PrintToStream(stream, 1, "Center row:\t\t%2.3f\n", roi->m_dCenterRow);
    PrintToStream(stream, 1, "Center col:\t\t%2.3f\n", roi->m_dCenterCol);
    PrintToStream(stream, 1, "Halfheight:\t\t%2.3f\n", roi->m_dHalfHeight);
    PrintToStream(stream, 1, "Halfwidth:\t\t%2.3f\n", roi->m_dHalfWidth);
    PrintToStream(stream, 1, "Angle:\t\t\t%2.3f deg\n", roi->m_dAngle * kRadToDeg);
}

int assignPlain(CRoi* self, const CRoi* other)
{
    // Checked before the first write, so a refused assignment leaves self unchanged.
    if (!other || other->GetType() != self->GetType()) {
        LogMessage(1, "Error: Mismatching ROI type!\n");
        return -1;
    }
    self->m_dCenterRow = other->GetCenterRow();
    self->m_dCenterCol = other->GetCenterCol();
    self->m_dHalfHeight = other->GetHalfHeight();
    self->m_dHalfWidth = other->GetHalfWidth();
    self->m_dAngle = other->GetAngle();
    return 0;
}

} // namespace RoiSupport
