/*
 * Implements the geometry of four kinds of image region (rectangle, masked rectangle, circle,
 * ellipse): moving them by a pose, testing points, computing bounding boxes and listing the pixel
 * columns covered in a row. The class methods largely forward to shared helpers that work on the
 * region's centre, half extents and angle in radians. A scan table starts from the region's own
 * bounding box, which fixes the row range, and then gets one column span per row; its arrays pass
 * to the caller, who releases them with FreeScanLines. The masked rectangle additionally manages a
 * byte mask that it either owns or borrows from another region.
 */
#include "Roi.h"
#include "Log.h"
#include "Transformation.h"

#include <cmath>
#include <cstring>
#include <new>

namespace {

constexpr double kRadToDeg = 57.29577951308232;
// A region taller than this many rows cannot be scanned (the table would not fit).
constexpr double kMaxScanRows = 1 << 24;

// A null pose falls back to one shared default-constructed object. It is static so that the
// returned reference stays valid after the call.
const CTransformation& orIdentity(const CTransformation* pose)
{
    static const CTransformation identity;
    return pose ? *pose : identity;
}

// Converting an out-of-range double to int is undefined in C++, so values are saturated first. The
// negated comparison also catches NaN, which fails every ordering test and becomes 0.
int clampToInt(double x)
{
    if (!(x > -2147483648.0))
        return x != x ? 0 : INT32_MIN;
    if (x > 2147483647.0)
        return INT32_MAX;
    return static_cast<int>(x);
}

// Rotates the centre about the image origin, then shifts it; the half extents are untouched. The
// angle comes as a pointer because the circle keeps its angle in a different field from the other
// shapes.
void transformGeometry(CRoi* roi, const CTransformation* pose, double* angleMember)
{
    const CTransformation& p = orIdentity(pose);
    // Both old coordinates are saved first, since the new column still needs the old row. With cos
    // 0, sin 1 and no shift, centre (1, 0) moves to (0, 1).
    const double r = roi->m_dCenterRow;
    const double c = roi->m_dCenterCol;
    roi->m_dCenterRow = r * p.m_dCos - c * p.m_dSin + p.m_dRow;
    roi->m_dCenterCol = r * p.m_dSin + c * p.m_dCos + p.m_dCol;
    *angleMember += p.m_dAngle;
}

// Undoes transformGeometry by reversing its order: the shift is removed first, then the transposed
// rotation is applied. This inverts the pose only while m_dCos and m_dSin are the cosine and sine
// of one angle.
void transformGeometryInverse(CRoi* roi, const CTransformation* pose, double* angleMember)
{
    const CTransformation& p = orIdentity(pose);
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
    // Pixel centres sit on whole numbers, so an image of 480 rows spans -0.5 to 479.5. The bounds
    // are strict, and a NaN box counts as not inside.
    return (r0 > -0.5 && r1 < rows - 0.5 && c0 > -0.5 && c1 < columns - 0.5) ? 1 : 0;
}

// Rows of the table from the bounding box; false when nothing is to be scanned.
bool scanRows(const CRoi* roi, int* firstRow, int* count)
{
    double r0, r1, c0, c1;
    roi->GetBoundingBox(&r0, &r1, &c0, &c1);
    *firstRow = 0;
    *count = 0;
    // The column bounds are checked too, although only rows are counted here: no table is built
    // for a region with any non-finite side.
    if (!std::isfinite(r0) || !std::isfinite(r1) || !std::isfinite(c0) || !std::isfinite(c1))
        return false;
    // Only rows whose pixel centre lies within the box count: 9.5 to 12.5 gives first 10 and n =
    // 12 - 10 + 1 = 3.
    const double first = std::ceil(r0);
    const double n = std::floor(r1) - first + 1.0;
    // A negative count comes from an inverted box, such as a circle of radius -2 at row 10: the
    // box runs from 12 to 8 and n is -3.
    if (n < 0) {
        LogMessage(1, "Warning: NumElement adjusted from negativ value to zero!\n");
        return false;
    }
    // The limit on first keeps firstRow + i within int for every allowed row count, as 1e9 plus
    // 2^24 is still below 2^31.
    if (n > kMaxScanRows || std::fabs(first) > 1e9) {
        LogMessage(1, "Error: new() failed!\n");
        return false;
    }
    *firstRow = static_cast<int>(first);
    *count = static_cast<int>(n);
    // A thin region between two pixel rows, say 3.2 to 3.8, gives n = 0 and ends here without a
    // log line.
    return *count > 0;
}

// Allocates the three arrays together or not at all. The count must be positive, which scanRows
// guarantees whenever it returns true.
bool allocateTable(int count, int** rows, int** first, int** last)
{
    *rows = new (std::nothrow) int[count];
    *first = new (std::nothrow) int[count];
    *last = new (std::nothrow) int[count];
    if (*rows && *first && *last)
        return true;
    // Some of the three may have succeeded; delete[] ignores the null ones.
    FreeScanLines(*rows, *first, *last);
    *rows = *first = *last = nullptr;
    LogMessage(1, "Error: new() failed!\n");
    return false;
}

// Runs before the argument check, so a caller that passes only some of the pointers still gets
// those reset.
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
    clearOutputs(rowsOut, firstOut, lastOut, countOut);
    if (!rowsOut || !firstOut || !lastOut || !countOut)
        return -1;
    int firstRow = 0, count = 0;
    if (!scanRows(roi, &firstRow, &count))
        return 0;
    int *rows, *first, *last;
    if (!allocateTable(count, &rows, &first, &last))
        return -1;

    // The corners are listed in order around the rectangle, so neighbours in the arrays share an
    // edge. The edge walk below depends on that order.
    const double hh = roi->m_dHalfHeight, hw = roi->m_dHalfWidth;
    const double cs = std::cos(roi->m_dAngle), sn = std::sin(roi->m_dAngle);
    const double us[4] = {+hh, -hh, -hh, +hh};
    const double vs[4] = {+hw, +hw, -hw, -hw};
    double cr[4], cc[4];
    for (int k = 0; k < 4; ++k) {
        cr[k] = roi->m_dCenterRow + us[k] * cs - vs[k] * sn;
        cc[k] = roi->m_dCenterCol + us[k] * sn + vs[k] * cs;
    }
    // Finds the corner with the smallest row. From there b1 follows the left side and b3 the right
    // side, and both chains meet at the opposite corner b2. On a tie the lower index wins: at
    // angle 0 corners 1 and 2 share the top row, b is 1 (top right), and b1 is 2 (top left).
    int b = 0;
    for (int k = 1; k < 4; ++k)
        if (cr[k] < cr[b])
            b = k;
    const int b1 = (b + 1) & 3, b2 = (b + 2) & 3, b3 = (b + 3) & 3;

    // Interpolates the column where an edge crosses row y. An almost horizontal edge would divide
    // by nearly zero, so it yields the column of its starting corner instead.
    auto edgeColumn = [&](int from, int to, double y) {
        const double dr = cr[to] - cr[from];
        const double t = std::fabs(dr) < 0.001 ? 0.0 : (y - cr[from]) / dr;
        return cc[from] + t * (cc[to] - cc[from]);
    };

    for (int i = 0; i < count; ++i) {
        const int y = firstRow + i;
        // Each side has two edges; the row of the middle corner decides which one applies. For
        // centre (10, 20), half extents 2 and 3 and angle 0, row 12 takes left from edge 2-3
        // (column 17) and right from the flat edge 0-3, whose start is column 23.
        const double left = cr[b1] > y ? edgeColumn(b, b1, y) : edgeColumn(b1, b2, y);
        const double right = cr[b3] > y ? edgeColumn(b, b3, y) : edgeColumn(b3, b2, y);
        rows[i] = y;
        // Rounding inward keeps only pixel centres between the edges. Near a tip this can leave
        // first above last, for example 4.2 to 4.8 gives 5 and 4; such a row stays in the table
        // and means no pixels.
        first[i] = clampToInt(std::ceil(left));
        last[i] = clampToInt(std::floor(right));
    }
    *rowsOut = rows;
    *firstOut = first;
    *lastOut = last;
    *countOut = count;
    return 0;
}

// Projects the half extents onto the image axes, so at 90 degrees the row reach equals the half
// width. Any output pointer may be null.
void rectangleBox(const CRoi* roi, double* r0, double* r1, double* c0, double* c1)
{
    const double a = std::fabs(std::sin(std::fabs(roi->m_dAngle)));
    const double b = std::fabs(std::cos(std::fabs(roi->m_dAngle)));
    const double er = b * roi->m_dHalfHeight + a * roi->m_dHalfWidth;
    const double ec = b * roi->m_dHalfWidth + a * roi->m_dHalfHeight;
    if (r0) *r0 = roi->m_dCenterRow - er;
    if (r1) *r1 = roi->m_dCenterRow + er;
    if (c0) *c0 = roi->m_dCenterCol - ec;
    if (c1) *c1 = roi->m_dCenterCol + ec;
}

// Turns an image point into offsets along the region's own axes by rotating back by its angle: u
// runs along the height, v along the width.
void localOffsets(const CRoi* roi, double row, double column, double* u, double* v)
{
    const double cs = std::cos(roi->m_dAngle), sn = std::sin(roi->m_dAngle);
    const double dr = row - roi->m_dCenterRow, dc = column - roi->m_dCenterCol;
    *u = dr * cs + dc * sn;
    *v = dc * cs - dr * sn;
}

// Points on the border count as inside. For a masked rectangle this tests the rectangle alone and
// does not consult the mask cells. A null inside pointer is accepted and still returns 0.
int rectangleContains(const CRoi* roi, double row, double column, bool* inside)
{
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
    // The type line is passed as an argument and not as the format, so a percent sign in it would
    // print literally.
    PrintToStream(stream, 1, "%s", typeLine);
    PrintToStream(stream, 1, "Center row:\t\t%2.3f\n", roi->m_dCenterRow);
    PrintToStream(stream, 1, "Center col:\t\t%2.3f\n", roi->m_dCenterCol);
    PrintToStream(stream, 1, "Halfheight:\t\t%2.3f\n", roi->m_dHalfHeight);
    PrintToStream(stream, 1, "Halfwidth:\t\t%2.3f\n", roi->m_dHalfWidth);
    PrintToStream(stream, 1, "Angle:\t\t\t%2.3f deg\n", roi->m_dAngle * kRadToDeg);
}

// For shapes that keep extents and angle in the matching fields. It would not suit the circle,
// where writing m_dHalfHeight overwrites the angle. On a type mismatch self stays unchanged.
int assignPlain(CRoi* self, const CRoi* other)
{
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

} // namespace

const char* RoiTypeName(int type)
{
    // The type value is the index, so the order of the names must follow the type constants.
    static const char* const names[] = {"Unspecified", "Circle", "Rectangle", "Ellipse", "RectangleMask"};
    return (type >= 0 && type <= 4) ? names[type] : "Unknown";
}

const char* RoiPurposeName(int purpose)
{
    static const char* const names[] = {"Unspecified", "Search", "Teach", "PosControl", "Result"};
    return (purpose >= 0 && purpose <= 4) ? names[purpose] : "Unknown";
}

// Accepts null pointers, which allocateTable relies on after a partial allocation.
void FreeScanLines(int* rows, int* firstColumns, int* lastColumns)
{
    delete[] rows;
    delete[] firstColumns;
    delete[] lastColumns;
}

// ---------------------------------------------------------------- rectangle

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
int CRoi_Rectangle::Assign(const CRoi* other, bool) { return assignPlain(this, other); }
int CRoi_Rectangle::Transform(const CTransformation* pose) { transformGeometry(this, pose, &m_dAngle); return 0; }
int CRoi_Rectangle::TransformInverse(const CTransformation* pose) { transformGeometryInverse(this, pose, &m_dAngle); return 0; }
int CRoi_Rectangle::IsInsideImage(int rows, int columns) const { return insideImage(this, rows, columns); }
int CRoi_Rectangle::Contains(double row, double column, bool* inside) const { return rectangleContains(this, row, column, inside); }
int CRoi_Rectangle::GetBoundingBox(double* r0, double* r1, double* c0, double* c1) const { rectangleBox(this, r0, r1, c0, c1); return 0; }
int CRoi_Rectangle::GetScanLines(int** rows, int** first, int** last, int* count) const { return rectangleScanLines(this, rows, first, last, count); }
int CRoi_Rectangle::Reserved(void*, void*, void*, void*, void*) { return -1; }
int CRoi_Rectangle::Print(FILE* stream) const { printRotated(this, stream, "Type:\t\t\tRectangular\n"); return 0; }

// ---------------------------------------------------------------- masked rectangle

CRoi_RectangleMask::~CRoi_RectangleMask()
{
    FreeMask();
}

// Deletes the cells only when this region owns them; a borrowed mask is just forgotten. Clearing
// the flag matters because the next mask allocated here will be owned. The half extents are kept.
void CRoi_RectangleMask::FreeMask()
{
    if (m_pMask && !m_bMaskBorrowed)
        delete[] m_pMask;
    m_pMask = nullptr;
    m_bMaskBorrowed = false;
    m_nMaskRows = 0;
    m_nMaskCols = 0;
}

// Drops the old mask first, so after a failure the region has no mask and its mask size is 0 by 0.
// New cells all start as ROI_MASK_INSIDE.
int CRoi_RectangleMask::AllocateMask(int rows, int columns)
{
    FreeMask();
    // The product is formed in 64 bits because two large int sizes could overflow before the limit
    // is tested.
    const int64_t cells = int64_t(rows < 0 ? 0 : rows) * int64_t(columns < 0 ? 0 : columns);
    if (rows < 0 || columns < 0 || cells > ROI_MAX_MASK_CELLS) {
        LogMessage(1, "Error: new() failed!\n");
        return -1;
    }
    // At least one byte is allocated, so an empty mask still has a non-null pointer and differs
    // from having no mask.
    m_pMask = new (std::nothrow) unsigned char[cells > 0 ? cells : 1];
    if (!m_pMask) {
        LogMessage(1, "Error: new() failed!\n");
        return -1;
    }
    std::memset(m_pMask, ROI_MASK_INSIDE, static_cast<size_t>(cells));
    m_nMaskRows = rows;
    m_nMaskCols = columns;
    return 0;
}

int CRoi_RectangleMask::GetType() const { return ROI_RECTANGLE_MASK; }
double CRoi_RectangleMask::GetHalfHeight() const { return m_dHalfHeight; }
double CRoi_RectangleMask::GetHalfWidth() const { return m_dHalfWidth; }
double CRoi_RectangleMask::GetAngle() const { return m_dAngle; }

// With copyMask the region gets cells of its own; without it, it shares the source's array, which
// must then stay alive and not be reallocated while this region uses it.
int CRoi_RectangleMask::Assign(const CRoi* other, bool copyMask)
{
    if (!other || other->GetType() != ROI_RECTANGLE_MASK) {
        LogMessage(1, "Error: Mismatching ROI type!\n");
        return -1;
    }
    // Without this exit FreeMask would discard the very mask that is about to be copied.
    if (other == this)
        return 0;
    const auto* src = static_cast<const CRoi_RectangleMask*>(other);
    FreeMask();
    m_dCenterRow = src->GetCenterRow();
    m_dCenterCol = src->GetCenterCol();
    if (copyMask) {
        if (CreateMask(src->GetHalfHeight(), src->GetHalfWidth()) != 0)
            return -1;
        // CreateMask always makes odd sizes, so SetMask may have to resize. A source mask of 4
        // rows has half height 1.5, CreateMask makes 5 rows, and SetMask goes back to 4 rows and
        // 1.5.
        if (src->m_pMask && SetMask(src->m_pMask, src->m_nMaskRows, src->m_nMaskCols) != 0)
            return -1;
    } else {
        m_dHalfHeight = src->GetHalfHeight();
        m_dHalfWidth = src->GetHalfWidth();
        m_pMask = src->m_pMask;
        m_nMaskRows = src->m_nMaskRows;
        m_nMaskCols = src->m_nMaskCols;
        m_bMaskBorrowed = true;
    }
    m_dAngle = src->GetAngle();
    return 0;
}

int CRoi_RectangleMask::Transform(const CTransformation* pose) { transformGeometry(this, pose, &m_dAngle); return 0; }
int CRoi_RectangleMask::TransformInverse(const CTransformation* pose) { transformGeometryInverse(this, pose, &m_dAngle); return 0; }
int CRoi_RectangleMask::IsInsideImage(int rows, int columns) const { return insideImage(this, rows, columns); }
int CRoi_RectangleMask::Contains(double row, double column, bool* inside) const { return rectangleContains(this, row, column, inside); }
int CRoi_RectangleMask::GetBoundingBox(double* r0, double* r1, double* c0, double* c1) const { rectangleBox(this, r0, r1, c0, c1); return 0; }
int CRoi_RectangleMask::GetScanLines(int** rows, int** first, int** last, int* count) const { return rectangleScanLines(this, rows, first, last, count); }
int CRoi_RectangleMask::Reserved(void*, void*, void*, void*, void*) { return -1; }
int CRoi_RectangleMask::Print(FILE* stream) const { printRotated(this, stream, "Type:\t\t\tRectangular mask\n"); return 0; }

// Hands out the internal array, not a copy. The pointer stays valid only until the mask is freed
// or replaced.
int CRoi_RectangleMask::GetMask(unsigned char** mask, int* rows, int* columns) const
{
    if (mask)
        *mask = m_pMask;
    if (rows)
        *rows = m_nMaskRows;
    if (columns)
        *columns = m_nMaskCols;
    return 0;
}

// A size mismatch also changes the half extents through ResizeMask. Null cells are allowed: a
// newly allocated mask stays all inside, and an owned one of matching size keeps its contents.
int CRoi_RectangleMask::SetMask(const unsigned char* cells, int rows, int columns)
{
    if (!m_pMask || rows != m_nMaskRows || columns != m_nMaskCols) {
        LogMessage(1, "Warning: Mismatch in size of masks. Mask will we adjusted!\n");
        if (ResizeMask(rows, columns) != 0)
            return -1;
    } else if (m_bMaskBorrowed) {
        // Never write into cells that belong to another region.
        if (AllocateMask(rows, columns) != 0)
            return -1;
    }
    if (cells && rows > 0 && columns > 0 && cells != m_pMask)
        std::memcpy(m_pMask, cells, static_cast<size_t>(rows) * static_cast<size_t>(columns));
    return 0;
}

int CRoi_RectangleMask::ResizeMask(int rows, int columns)
{
    // Measured between the outer pixel centres: 5 rows give 2.0, reaching from centre - 2 to
    // centre + 2.
    m_dHalfHeight = (rows - 1) / 2.0;
    m_dHalfWidth = (columns - 1) / 2.0;
    return AllocateMask(rows, columns);
}

// Rounds each half extent to the nearest whole number and adds the centre cell: 2.3 gives 2 * 2 +
// 1 = 5 rows. The half extents themselves keep their unrounded values.
int CRoi_RectangleMask::CreateMask(double halfHeight, double halfWidth)
{
    m_dHalfHeight = halfHeight;
    m_dHalfWidth = halfWidth;
    const double rows = 2.0 * std::floor(halfHeight + 0.5) + 1.0;
    const double cols = 2.0 * std::floor(halfWidth + 0.5) + 1.0;
    // Checked in double before the casts to int, and written as a negation so that NaN is rejected
    // as well.
    if (!(rows >= 0 && cols >= 0 && rows * cols <= double(ROI_MAX_MASK_CELLS))) {
        FreeMask();
        LogMessage(1, "Error: new() failed!\n");
        return -1;
    }
    return AllocateMask(static_cast<int>(rows), static_cast<int>(cols));
}

// ---------------------------------------------------------------- circle

CRoi_Circle::CRoi_Circle(double centerRow, double centerCol, double radius)
{
    m_dCenterRow = centerRow;
    m_dCenterCol = centerCol;
    // The circle stores its radius in m_dHalfWidth and its angle in m_dHalfHeight. Code that
    // handles regions in general must therefore use the getters, which return the radius for both
    // half extents.
    m_dHalfWidth = radius;
}

int CRoi_Circle::GetType() const { return ROI_CIRCLE; }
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
    // GetHalfHeight yields the radius, while the source's m_dHalfHeight field holds its angle.
    m_dHalfWidth = other->GetHalfHeight();
    m_dHalfHeight = other->GetAngle();
    return 0;
}

int CRoi_Circle::Transform(const CTransformation* pose) { transformGeometry(this, pose, &m_dHalfHeight); return 0; }
int CRoi_Circle::TransformInverse(const CTransformation* pose) { transformGeometryInverse(this, pose, &m_dHalfHeight); return 0; }
int CRoi_Circle::IsInsideImage(int rows, int columns) const { return insideImage(this, rows, columns); }

int CRoi_Circle::Contains(double row, double column, bool* inside) const
{
    if (!inside)
        return 0;
    *inside = false;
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
    // Half the chord at distance d from the centre is sqrt(r2 - d * d). For centre (10, 20) and
    // radius 5, row 13 has d = 3 and h = 4, giving columns 16 to 24.
    const double r2 = m_dHalfWidth * m_dHalfWidth;
    for (int i = 0; i < count; ++i) {
        const int y = firstRow + i;
        const double d = y - m_dCenterRow;
        const double q = r2 - d * d;
        // Rounding can push q slightly below zero on the outermost rows; treating it as 0 avoids a
        // NaN from sqrt.
        const double h = q >= 0 ? std::sqrt(q) : 0.0;
        rows[i] = y;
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

// ---------------------------------------------------------------- ellipse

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
    // The box test is needed for flat ellipses: with hh = 0 the inequality below holds for any v
    // once u is 0, so only the box limits v.
    const bool inBox = -hh <= u && u <= hh && -hw <= v && v <= hw;
    *inside = inBox && hw * hw * hh * hh >= hw * hw * u * u + hh * hh * v * v;
    return 0;
}

// Gives the tight box of the rotated curve, not of its enclosing rectangle. Half extents 3 and 4
// at 45 degrees reach sqrt(4.5 + 8) = 3.54 rows, where the rectangle reaches 4.95.
int CRoi_Ellipse::GetBoundingBox(double* r0, double* r1, double* c0, double* c1) const
{
    const double cs = std::cos(m_dAngle), sn = std::sin(m_dAngle);
    const double hh2 = m_dHalfHeight * m_dHalfHeight, hw2 = m_dHalfWidth * m_dHalfWidth;
    const double er = std::sqrt(hh2 * cs * cs + hw2 * sn * sn);
    const double ec = std::sqrt(hh2 * sn * sn + hw2 * cs * cs);
    if (r0) *r0 = m_dCenterRow - er;
    if (r1) *r1 = m_dCenterRow + er;
    if (c0) *c0 = m_dCenterCol - ec;
    if (c1) *c1 = m_dCenterCol + ec;
    return 0;
}

// GetRegionScanLines, declared in Blob.h, is the route to a table for ellipses.
int CRoi_Ellipse::GetScanLines(int** rows, int** first, int** last, int* count) const
{
    // The ellipse has no scan-line table: an algorithm that scans it visits no pixel.
    clearOutputs(rows, first, last, count);
    return -1;
}

int CRoi_Ellipse::Reserved(void*, void*, void*, void*, void*) { return -1; }
int CRoi_Ellipse::Print(FILE* stream) const { printRotated(this, stream, "Type:\t\t\tEllipsoidal\n"); return 0; }
