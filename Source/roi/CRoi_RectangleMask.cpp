/*
 * Keeps a rotated rectangle together with a byte mask that it either owns or borrows. New storage
 * comes from AllocateMask and is dropped by FreeMask, while Assign without copying points at the
 * source's cells. Such a borrowed mask is usable only as long as the source keeps those cells, and
 * SetMask switches to owned storage before it writes.
 */
#include "CRoi_RectangleMask.h"
#include "RoiSupport.h"
#include "Log.h"

#include <cmath>
#include <cstring>
#include <new>

using namespace RoiSupport;

CRoi_RectangleMask::~CRoi_RectangleMask()
{
    FreeMask();
}

void CRoi_RectangleMask::FreeMask()
{
    // Borrowed cells are still held by another region, so deleting them here would free them
    // twice.
    if (m_pMask && !m_bMaskBorrowed)
        delete[] m_pMask;
    m_pMask = nullptr;
    m_bMaskBorrowed = false;
    m_nMaskRows = 0;
    m_nMaskCols = 0;
}

int CRoi_RectangleMask::AllocateMask(int rows, int columns)
{
    // The product is formed in 64 bits because two int sizes can exceed 32 bits, as 65536 x 65536
    // does.
    const int64_t cells = int64_t(rows < 0 ? 0 : rows) * int64_t(columns < 0 ? 0 : columns);
    // The new cells are taken while the old ones are still held, so replaced storage never
    // comes back at the old address: a detector that borrowed the old cells tells them
    // apart by address alone.
    unsigned char* fresh = rows < 0 || columns < 0 || cells > ROI_MAX_MASK_CELLS
                               ? nullptr
                               : new (std::nothrow) unsigned char[cells > 0 ? cells : 1];
    // Runs even when the allocation failed, so a failed call leaves the region with no mask and a
    // size of 0 x 0.
    FreeMask();
    if (!fresh) {
        LogMessage(1, "Error: new() failed!\n");
        return -1;
    }
    m_pMask = fresh;
    std::memset(m_pMask, ROI_MASK_INSIDE, static_cast<size_t>(cells));
    m_nMaskRows = rows;
    m_nMaskCols = columns;
    return 0;
}

int CRoi_RectangleMask::GetType() const { return ROI_RECTANGLE_MASK; }
double CRoi_RectangleMask::GetHalfHeight() const { return m_dHalfHeight; }
double CRoi_RectangleMask::GetHalfWidth() const { return m_dHalfWidth; }
double CRoi_RectangleMask::GetAngle() const { return m_dAngle; }

int CRoi_RectangleMask::Assign(const CRoi* other, bool copyMask)
{
    if (!other || other->GetType() != ROI_RECTANGLE_MASK) {
        LogMessage(1, "Error: Mismatching ROI type!\n");
        return -1;
    }
    // Must come before FreeMask, which would otherwise drop the very cells about to be copied.
    if (other == this)
        return 0;
    const auto* src = static_cast<const CRoi_RectangleMask*>(other);
    FreeMask();
    m_dCenterRow = src->GetCenterRow();
    m_dCenterCol = src->GetCenterCol();
    if (copyMask) {
        if (CreateMask(src->GetHalfHeight(), src->GetHalfWidth()) != 0)
            return -1;
        // CreateMask sizes the mask from the half sizes, which need not match the source's cells:
        // 4 rows have half height 1.5, for which it makes 5 rows. SetMask then resizes to 4. A
        // source without a mask leaves every cell inside.
        if (src->m_pMask && SetMask(src->m_pMask, src->m_nMaskRows, src->m_nMaskCols) != 0)
            return -1;
    } else {
        m_dHalfHeight = src->GetHalfHeight();
        m_dHalfWidth = src->GetHalfWidth();
        m_pMask = src->m_pMask;
        m_nMaskRows = src->m_nMaskRows;
        m_nMaskCols = src->m_nMaskCols;
        // Keeps FreeMask from deleting the source's cells and makes SetMask allocate before
        // writing.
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

int CRoi_RectangleMask::GetMask(unsigned char** mask, int* rows, int* columns) const
{
    // Hands out the stored pointer, not a copy, so it goes stale once this region or the lender
    // replaces its cells.
    if (mask)
        *mask = m_pMask;
    if (rows)
        *rows = m_nMaskRows;
    if (columns)
        *columns = m_nMaskCols;
    return 0;
}

int CRoi_RectangleMask::SetMask(const unsigned char* cells, int rows, int columns)
{
    // A region that has no mask yet also takes this path, whatever its stored size.
    if (!m_pMask || rows != m_nMaskRows || columns != m_nMaskCols) {
        LogMessage(1, "Warning: Mismatch in size of masks. Mask will we adjusted!\n");
        if (ResizeMask(rows, columns) != 0)
            return -1;
    } else if (m_bMaskBorrowed) {
        // Never write into cells that belong to another region.
        if (AllocateMask(rows, columns) != 0)
            return -1;
    }
    // Null cells leave the mask as it stands, which after a resize means all inside. Passing the
    // region's own cells skips the copy, as memcpy must not overlap.
    if (cells && rows > 0 && columns > 0 && cells != m_pMask)
        std::memcpy(m_pMask, cells, static_cast<size_t>(rows) * static_cast<size_t>(columns));
    return 0;
}

int CRoi_RectangleMask::ResizeMask(int rows, int columns)
{
    // One cell is the centre, so 5 rows give 2.0 and 4 rows give 1.5.
    m_dHalfHeight = (rows - 1) / 2.0;
    m_dHalfWidth = (columns - 1) / 2.0;
    return AllocateMask(rows, columns);
}

int CRoi_RectangleMask::CreateMask(double halfHeight, double halfWidth)
{
    m_dHalfHeight = halfHeight;
    m_dHalfWidth = halfWidth;
    // Rounds the half size to whole cells and adds the centre, so the count is odd: 2.4 gives 5
    // rows and 2.5 gives 7.
    const double rows = 2.0 * std::floor(halfHeight + 0.5) + 1.0;
    const double cols = 2.0 * std::floor(halfWidth + 0.5) + 1.0;
    // Checked as doubles before the casts to int, which could not hold huge values. The negated
    // form also rejects NaN, since comparisons with it are false.
    if (!(rows >= 0 && cols >= 0 && rows * cols <= double(ROI_MAX_MASK_CELLS))) {
        FreeMask();
        LogMessage(1, "Error: new() failed!\n");
        return -1;
    }
    return AllocateMask(static_cast<int>(rows), static_cast<int>(cols));
}
