// Binarising a search region: scan lines of every region type, the flag image
// of a threshold interval and the row and array helpers of the blob analysis.

#include "Blob.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "Log.h"
#include "Roi.h"

namespace {

// A count of 0 still allocates one element, so a null result here stands for a failed allocation
// and not for an empty line list. The elements stay uninitialised for the plain types used here,
// so the caller has to fill them.
template <typename T>
T* NewThresholdArray(std::size_t n)
{
    return new (std::nothrow) T[n > 0 ? n : 1];
}

// Scan lines of a rotated ellipse: every row the bounding box touches, with the
// columns whose centres satisfy the ellipse's point test.
int EllipseScanLines(const CRoi* roi, int** rows, int** firsts, int** lasts, int* count)
{
    const double rc = roi->GetCenterRow();
    const double cc = roi->GetCenterCol();
    const double hh = roi->GetHalfHeight();
    const double hw = roi->GetHalfWidth();
    const double a = roi->GetAngle();
    double rmin = 0, rmax = 0, cmin = 0, cmax = 0;
    roi->GetBoundingBox(&rmin, &rmax, &cmin, &cmax);
    // Rows are taken at whole coordinates: a box from 10.2 to 14.7 gives first = 11 and n = 14 -
    // 11 + 1 = 4, that is rows 11 to 14.
    const int first = (int)std::ceil(rmin);
    int n = (int)std::floor(rmax) - first + 1;
    if (!(n > 0))
        n = 0;
    int* r = NewThresholdArray<int>(n);
    int* f = NewThresholdArray<int>(n);
    int* l = NewThresholdArray<int>(n);
    if (!r || !f || !l) {
        delete[] r;
        delete[] f;
        delete[] l;
        LogMessage(LOG_LEVEL_ERROR, "Error: Allocation failure\n");
        return -1;
    }
    const double ca = std::cos(a), sa = std::sin(a);
    const double hw2 = hw * hw, hh2 = hh * hh;
    // hw^2 u^2 + hh^2 v^2 <= hw^2 hh^2 with u = dr ca + dc sa, v = dc ca - dr sa,
    // as a quadratic A dc^2 + B dc + C <= 0 in the column offset dc.
    const double A = hw2 * sa * sa + hh2 * ca * ca;
    for (int i = 0; i < n; ++i) {
        const double dr = first + i - rc;
        r[i] = first + i;
        // The pair 0 and -1 marks an empty line. Such a row keeps its place in the arrays, so the
        // rows stay consecutive, and readers must test last < first before using the columns.
        f[i] = 0;
        l[i] = -1;
        const double B = 2.0 * dr * sa * ca * (hw2 - hh2);
        const double C = dr * dr * (hw2 * ca * ca + hh2 * sa * sa) - hw2 * hh2;
        // A is a sum of squares and reaches 0 for an ellipse without extent in the column
        // direction; the line stays empty because the roots below divide by 2A.
        if (A <= 0.0)
            continue;
        const double disc = B * B - 4.0 * A * C;
        if (disc < 0.0)
            continue;
        const double s = std::sqrt(disc);
        // The small tolerance keeps a column whose centre lies exactly on the outline, which
        // rounding in the square root could otherwise push just outside.
        f[i] = (int)std::ceil(cc + (-B - s) / (2.0 * A) - 1e-9);
        l[i] = (int)std::floor(cc + (-B + s) / (2.0 * A) + 1e-9);
    }
    *rows = r;
    *firsts = f;
    *lasts = l;
    *count = n;
    return 0;
}

// Where the pixels of a rotated mask region fall in its mask.
struct MaskFrame
{
    // Borrowed from the region through GetMask and not released here, so the region has to outlive
    // the frame.
    const unsigned char* mask = nullptr;
    int rows = 0, cols = 0;
    // Rc and Cc are the region centre in the image, ca and sa the cosine and sine of its angle,
    // mr0 and mc0 the centre of the mask. Five mask rows give mr0 = 2, four give 1.5, halfway
    // between two rows.
    float Rc = 0, Cc = 0, ca = 1, sa = 0, mr0 = 0, mc0 = 0;
};

// A search region fits the image, a mask region its mask (whose frame is then
// filled in); -1 after logging.
int CheckSearchRegion(const CRoi* roi, bool isMask, int imageRows, int imageColumns, MaskFrame* frame)
{
    if (!isMask) {
        if (roi->IsInsideImage(imageRows, imageColumns))
            return 0;
        LogMessage(LOG_LEVEL_ERROR, "Error: Search ROI not completely inside image!\n");
        return -1;
    }
    unsigned char* mask = nullptr;
    int maskRows = 0, maskCols = 0;
    static_cast<const CRoi_RectangleMask*>(roi)->GetMask(&mask, &maskRows, &maskCols);
    if (!mask) {
        LogMessage(LOG_LEVEL_ERROR, "Error: No mask is allocated for ROI!\n");
        return -1;
    }
    // The expected size is twice the rounded half size, thus even, and a difference of 1 is
    // accepted so that odd masks pass too: a half height of 7.5 gives 16, and masks of 15 to 17
    // rows fit.
    const int wantRows = 2 * (int)std::floor(roi->GetHalfHeight() + 0.5);
    const int wantCols = 2 * (int)std::floor(roi->GetHalfWidth() + 0.5);
    if (std::abs(maskRows - wantRows) > 1 || std::abs(maskCols - wantCols) > 1) {
        LogMessage(LOG_LEVEL_ERROR, "Error: Mask and ROI do not match in size!\n");
        return -1;
    }
    frame->mask = mask;
    frame->rows = maskRows;
    frame->cols = maskCols;
    frame->Rc = (float)roi->GetCenterRow();
    frame->Cc = (float)roi->GetCenterCol();
    const float a = (float)roi->GetAngle();
    frame->ca = std::cos(a);
    frame->sa = std::sin(a);
    frame->mr0 = (maskRows - 1) / 2.0f;
    frame->mc0 = (maskCols - 1) / 2.0f;
    return 0;
}

// Columns s..e of image row r of a mask region into dst (indexed by column):
// pixels off the mask flagged, the others thresholded; true when one of them
// lies outside the image.
bool ThresholdMaskLine(const MaskFrame& m, const unsigned char* plane, int imageRows, int imageColumns,
                       unsigned char low, unsigned char high, bool invert, int r, int s, int e, unsigned char* dst)
{
    const bool emptyInterval = low > high;
    const float Rc = m.Rc, Cc = m.Cc, ca = m.ca, sa = m.sa, mr0 = m.mr0, mc0 = m.mc0;
    const int maskRows = m.rows, maskCols = m.cols;
    const unsigned char* mask = m.mask;
    bool outsideImage = false;
    // Only the first pixel of the line is rotated into the mask in full. A step of one column
    // moves the mask position by (sa, ca), which the loop adds instead of repeating the products.
    float mrow = ((float)r - Rc) * ca + ((float)s - Cc) * sa + mr0;
    float mcol = ((float)s - Cc) * ca - ((float)r - Rc) * sa + mc0;
    for (int c = s; c <= e; ++c, mrow += sa, mcol += ca) {
        const int mi = (int)(mrow + 0.5f), mj = (int)(mcol + 0.5f);
        if (mi < 0 || mi >= maskRows || mj < 0 || mj >= maskCols) {
            LogMessage(LOG_LEVEL_ERROR, "Warning: Pixel outside mask!\n");
            dst[c] = BLOB_BIN_OFF_MASK;
            continue;
        }
        // Mask cells with any value other than 3 are flagged as off the mask, and their gray value
        // is not read.
        if (mask[(std::size_t)mi * maskCols + mj] != 3) {
            dst[c] = BLOB_BIN_OFF_MASK;
            continue;
        }
        // A pixel beyond the image is judged as gray value 0 instead of being read from the plane;
        // the line is still completed, and the returned flag lets the caller report the error.
        unsigned char g = 0;
        if (r < 0 || r >= imageRows || c < 0 || c >= imageColumns)
            outsideImage = true;
        else
            g = plane[(std::size_t)r * imageColumns + c];
        const bool inside = !emptyInterval && g >= low && g <= high;
        // The inequality works as an exclusive or: for the interval 50 to 100, gray 70 is selected
        // without invert and gray 200 with it.
        dst[c] = inside != invert ? BLOB_BIN_SELECTED : BLOB_BIN_INSIDE;
    }
    return outsideImage;
}

} // namespace

// Type 3 is scanned in this file and the other types by their own GetScanLines. The outputs are
// cleared first, so a null region leaves nothing to release; otherwise the three arrays belong to
// the caller, who returns them through FreeScanLines.
int GetRegionScanLines(const CRoi* roi, int** rows, int** firstColumns, int** lastColumns, int* count)
{
    *rows = *firstColumns = *lastColumns = nullptr;
    *count = 0;
    if (!roi)
        return -1;
    if (roi->GetType() == 3)
        return EllipseScanLines(roi, rows, firstColumns, lastColumns, count);
    return roi->GetScanLines(rows, firstColumns, lastColumns, count);
}

int ThresholdSubimage(const CRoi* roi, const unsigned char* plane, int imageRows, int imageColumns, unsigned char low,
                      unsigned char high, bool invert, unsigned char** binary, int* rows, int* columns,
                      int* originRow, int* originColumn)
{
    // On entry *binary must be null or an array from new[], because it is released before the new
    // image is made.
    delete[] * binary;
    *binary = nullptr;
    std::vector<unsigned char> buffer;
    unsigned char* inside = nullptr;
    const int ret = ThresholdSubimageInto(roi, plane, imageRows, imageColumns, low, high, invert, buffer, &inside, rows,
                                          columns, originRow, originColumn);
    // A null pointer covers both an error and an empty region, with the sizes already 0. A
    // non-null pointer can still come with -1, and then the copy is handed out along with that
    // error.
    if (!inside)
        return ret;
    const std::size_t n = (std::size_t)*rows * *columns;
    unsigned char* out = NewThresholdArray<unsigned char>(n);
    if (!out) {
        LogMessage(LOG_LEVEL_ERROR, "Error: Allocation failure\n");
        *rows = *columns = *originRow = *originColumn = 0;
        return -1;
    }
    std::memcpy(out, inside, n);
    *binary = out;
    return ret;
}

// The flag image lives in the caller's buffer and *binary merely points into it, so it must not be
// deleted and is valid until the buffer is resized or destroyed. An empty region returns 0 with a
// null pointer and zero sizes.
int ThresholdSubimageInto(const CRoi* roi, const unsigned char* plane, int imageRows, int imageColumns,
                          unsigned char low, unsigned char high, bool invert, std::vector<unsigned char>& buffer,
                          unsigned char** binary, int* rows, int* columns, int* originRow, int* originColumn)
{
    *binary = nullptr;
    *rows = *columns = *originRow = *originColumn = 0;
    if (!roi || !plane)
        return -1;

    const bool isMask = roi->GetType() == 4;
    MaskFrame frame;
    if (CheckSearchRegion(roi, isMask, imageRows, imageColumns, &frame) != 0)
        return -1;

    int *lr = nullptr, *ls = nullptr, *le = nullptr, n = 0;
    GetRegionScanLines(roi, &lr, &ls, &le, &n);
    if (n <= 0) {
        FreeScanLines(lr, ls, le);
        return 0; // empty area: the caller reports the size
    }
    int left = 0, right = -1;
    bool any = false;
    for (int i = 0; i < n; ++i) {
        if (le[i] < ls[i])
            continue;
        if (!any || ls[i] < left)
            left = ls[i];
        if (!any || le[i] > right)
            right = le[i];
        any = true;
    }
    // Taking the first and last entries as the row limits relies on scan lines in ascending row
    // order.
    const int firstRow = lr[0];
    const int nRows = lr[n - 1] - firstRow + 1;
    const int nCols = any ? right - left + 1 : 0;
    if (nRows <= 0 || nCols <= 0) {
        FreeScanLines(lr, ls, le);
        return 0;
    }
    try {
        // resize reports failure by throwing, and the scan lines are plain arrays that no
        // destructor would release, hence the catch.
        buffer.resize((std::size_t)nRows * nCols);
    } catch (...) {
        FreeScanLines(lr, ls, le);
        LogMessage(LOG_LEVEL_ERROR, "Error: Allocation failure\n");
        return -1;
    }
    unsigned char* out = buffer.data();
    // A reused buffer still holds flags of an earlier call. With one scan line per row the loop
    // below overwrites every byte; with fewer or more, rows could be left untouched, so the image
    // is cleared first.
    if (n != nRows)
        std::memset(out, 0, buffer.size());

    const unsigned char sel = invert ? BLOB_BIN_INSIDE : BLOB_BIN_SELECTED;
    const unsigned char unsel = invert ? BLOB_BIN_SELECTED : BLOB_BIN_INSIDE;
    const bool emptyInterval = low > high;
    // The span allows a single comparison per pixel: for 50 to 100 it is 50, gray 70 gives 20 and
    // is inside, gray 40 wraps to 246 and is outside. It needs low <= high: 100 to 50 would give
    // 206 and accept 0..50 and 100..255, so that case is handled apart.
    const unsigned char span = (unsigned char)(high - low);
    bool outsideImage = false;

    for (int i = 0; i < n; ++i) {
        const int r = lr[i];
        const int s = std::max(ls[i], left), e = std::min(le[i], right);
        const int ri = r - firstRow;
        if (ri < 0 || ri >= nRows)
            continue;
        if (e < s) {
            std::memset(out + (std::size_t)ri * nCols, 0, (std::size_t)nCols);
            continue;
        }
        // The pointer is shifted by left so that dst can be indexed with image columns; with left
        // = 3, column 3 lands on the first byte of the row.
        unsigned char* dst = out + (std::size_t)ri * nCols - left;
        // bytes beside the line are outside the region
        std::memset(dst + left, 0, (std::size_t)(s - left));
        std::memset(dst + e + 1, 0, (std::size_t)(right - e));
        if (!isMask) {
            // The region lies inside the image (checked above).
            const unsigned char* src = plane + (std::size_t)r * imageColumns;
            if (emptyInterval) {
                std::memset(dst + s, unsel, (std::size_t)(e - s + 1));
            } else {
                for (int c = s; c <= e; ++c)
                    dst[c] = (unsigned char)(src[c] - low) <= span ? sel : unsel;
            }
            continue;
        }
        if (ThresholdMaskLine(frame, plane, imageRows, imageColumns, low, high, invert, r, s, e, dst))
            outsideImage = true;
    }
    FreeScanLines(lr, ls, le);
    *binary = out;
    *rows = nRows;
    *columns = nCols;
    *originRow = firstRow;
    *originColumn = left;
    if (outsideImage) {
        // The outputs are already set at this point, so the caller gets the complete flag image
        // together with the failure code.
        LogMessage(LOG_LEVEL_ERROR, "Error: Search ROI not completely inside image!\n");
        return -1;
    }
    return 0;
}

// Builds row pointers into the image plane without copying pixels, so the plane must outlive them
// and a write through them changes the image. With origin row 10, origin column 5 and 640 columns,
// entry 2 points at offset 12 * 640 + 5 = 7685. The caller releases the pointer array alone.
int AllocMatrixSub(int rows, int originRow, const unsigned char* plane, int imageColumns, int originColumn,
                   unsigned char*** rowPointers)
{
    *rowPointers = nullptr;
    if (rows <= 0)
        return 0;
    unsigned char** p = NewThresholdArray<unsigned char*>(rows);
    if (!p) {
        LogMessage(LOG_LEVEL_ERROR, "Error: Allocation failure\n");
        return -1;
    }
    for (int i = 0; i < rows; ++i)
        p[i] = const_cast<unsigned char*>(plane) + (std::ptrdiff_t)(originRow + i) * imageColumns + originColumn;
    *rowPointers = p;
    return 0;
}

// Unlike NewThresholdArray, a count of 0 or less succeeds with a null pointer, so callers must
// judge success by the return value. The elements are not initialised.
template <typename T>
static int AllocArray(int count, T** out)
{
    *out = nullptr;
    if (count <= 0)
        return 0;
    *out = new (std::nothrow) T[count];
    if (!*out) {
        LogMessage(LOG_LEVEL_ERROR, "Error: Allocation failure\n");
        return -1;
    }
    return 0;
}

int AllocVector(int count, int** out)
{
    return AllocArray(count, out);
}

int AllocVector(int count, double** out)
{
    return AllocArray(count, out);
}

