/*
 * Turns a region of a grey-value image into a byte map, groups connected foreground pixels into
 * numbered blobs, and follows outlines as lists of pixels or subpixel points. A region first
 * becomes scan lines (row, first column, last column); thresholding fills a tight subimage from
 * them, and one outline routine walks their ends directly. Labelling works on runs kept inside the
 * labeller, so its two query methods answer from the last successful Label call. Contour code
 * shares one set of eight direction codes, taken clockwise on screen with rows growing downwards.
 * Arrays handed out are plain new[] blocks that the caller releases, and failures are reported by
 * a non-zero return.
 */
#include "Blob.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "Log.h"
#include "Roi.h"

namespace {

// Unit steps of the direction codes: 0 E, 1 NE, 2 N, 3 NW, 4 W, 5 SW, 6 S, 7 SE.
const int kStepRow[8] = {0, -1, -1, -1, 0, 1, 1, 1};
// Must stay paired with kStepRow and with the table in GetChainCode. Odd codes are diagonal, the
// opposite of code d is (d + 4) & 7, and counting down turns clockwise on screen; the contour code
// relies on all three.
const int kStepCol[8] = {1, 1, 0, -1, -1, -1, 0, 1};

// Asks for at least one element, so a null result means allocation failure and not an empty
// request. Elements of plain types are left uninitialised.
template <typename T>
T* NewArray(std::size_t n)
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
    // Rows count when their integer centre lies within the box: rmin 2.3 and rmax 5.7 give first =
    // 3 and n = 3, rows 3 to 5.
    const int first = (int)std::ceil(rmin);
    int n = (int)std::floor(rmax) - first + 1;
    if (!(n > 0))
        n = 0;
    int* r = NewArray<int>(n);
    int* f = NewArray<int>(n);
    int* l = NewArray<int>(n);
    // delete[] accepts null, so whichever of the three arrays was obtained is released here.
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
        // First 0 and last -1 mark an empty line. A row that misses the ellipse keeps its entry
        // this way, so the row list has no gaps.
        f[i] = 0;
        l[i] = -1;
        const double B = 2.0 * dr * sa * ca * (hw2 - hh2);
        const double C = dr * dr * (hw2 * ca * ca + hh2 * sa * sa) - hw2 * hh2;
        // A degenerate ellipse makes A zero, and the roots below divide by 2A.
        if (A <= 0.0)
            continue;
        const double disc = B * B - 4.0 * A * C;
        if (disc < 0.0)
            continue;
        const double s = std::sqrt(disc);
        // The 1e-9 keeps columns lying exactly on the edge from being lost to rounding. With hw =
        // hh = 5, angle 0 and dr = 3: A = 25, B = 0, C = -400, s = 200, which gives the columns cc
        // - 4 to cc + 4.
        f[i] = (int)std::ceil(cc + (-B - s) / (2.0 * A) - 1e-9);
        l[i] = (int)std::floor(cc + (-B + s) / (2.0 * A) + 1e-9);
    }
    *rows = r;
    *firsts = f;
    *lasts = l;
    *count = n;
    return 0;
}

// Positions off the image read as not set, so callers may probe the neighbours of border pixels
// without checks of their own.
inline bool HasBit(const unsigned char* binary, int rows, int columns, unsigned char mask, int r, int c)
{
    return r >= 0 && r < rows && c >= 0 && c < columns && (binary[(std::size_t)r * columns + c] & mask);
}

} // namespace

// Outputs are reset before anything can fail, so callers can hand them to FreeScanLines after an
// error too. Type 3 regions are computed here by EllipseScanLines; other types supply their own
// lines.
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

// Variant of ThresholdSubimageInto that returns an array of its own. The old *binary is released
// first, so it must be null or a new[] array on entry, never an uninitialised pointer.
int ThresholdSubimage(const CRoi* roi, const unsigned char* plane, int imageRows, int imageColumns, unsigned char low,
                      unsigned char high, bool invert, unsigned char** binary, int* rows, int* columns,
                      int* originRow, int* originColumn)
{
    delete[] * binary;
    *binary = nullptr;
    std::vector<unsigned char> buffer;
    unsigned char* inside = nullptr;
    const int ret = ThresholdSubimageInto(roi, plane, imageRows, imageColumns, low, high, invert, buffer, &inside, rows,
                                          columns, originRow, originColumn);
    // Without a subimage the sizes are already 0 and the code tells an empty region (0) from a
    // refusal (-1). A subimage can also come with -1, when masked cells lie off the image; it is
    // still copied out below.
    if (!inside)
        return ret;
    const std::size_t n = (std::size_t)*rows * *columns;
    unsigned char* out = NewArray<unsigned char>(n);
    if (!out) {
        LogMessage(LOG_LEVEL_ERROR, "Error: Allocation failure\n");
        *rows = *columns = *originRow = *originColumn = 0;
        return -1;
    }
    std::memcpy(out, inside, n);
    *binary = out;
    return ret;
}

// The result points into the caller's buffer: it is valid until that buffer is resized or
// destroyed and must not be deleted. Bytes outside the region are 0, and origin row and column map
// subimage cell (0, 0) back to the image. An empty region returns 0 with *binary null.
int ThresholdSubimageInto(const CRoi* roi, const unsigned char* plane, int imageRows, int imageColumns,
                          unsigned char low, unsigned char high, bool invert, std::vector<unsigned char>& buffer,
                          unsigned char** binary, int* rows, int* columns, int* originRow, int* originColumn)
{
    *binary = nullptr;
    *rows = *columns = *originRow = *originColumn = 0;
    if (!roi || !plane)
        return -1;

    const bool isMask = roi->GetType() == 4;
    unsigned char* mask = nullptr;
    int maskRows = 0, maskCols = 0;
    if (isMask) {
        static_cast<const CRoi_RectangleMask*>(roi)->GetMask(&mask, &maskRows, &maskCols);
        if (!mask) {
            LogMessage(LOG_LEVEL_ERROR, "Error: No mask is allocated for ROI!\n");
            return -1;
        }
        // The mask may differ from the rounded region size by one cell per direction. A half
        // height of 10.3 gives 2 * 10 = 20 rows, so 19 to 21 mask rows are accepted.
        const int wantRows = 2 * (int)std::floor(roi->GetHalfHeight() + 0.5);
        const int wantCols = 2 * (int)std::floor(roi->GetHalfWidth() + 0.5);
        if (std::abs(maskRows - wantRows) > 1 || std::abs(maskCols - wantCols) > 1) {
            LogMessage(LOG_LEVEL_ERROR, "Error: Mask and ROI do not match in size!\n");
            return -1;
        }
    } else if (!roi->IsInsideImage(imageRows, imageColumns)) {
        // Regions without a mask must lie wholly inside, because their loop below reads the plane
        // without a bounds check. Masked regions are checked pixel by pixel instead.
        LogMessage(LOG_LEVEL_ERROR, "Error: Search ROI not completely inside image!\n");
        return -1;
    }

    int *lr = nullptr, *ls = nullptr, *le = nullptr, n = 0;
    GetRegionScanLines(roi, &lr, &ls, &le, &n);
    if (n <= 0) {
        FreeScanLines(lr, ls, le);
        return 0; // empty area: the caller reports the size
    }
    // Finds the tightest column range over the non-empty lines. The flag is needed because the
    // start values 0 and -1 are not neutral: a region starting at column 40 would otherwise keep
    // left = 0.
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
    // Relies on lines in ascending row order, so the first and last entry bound the rows: rows 10
    // to 14 give nRows = 5.
    const int firstRow = lr[0];
    const int nRows = lr[n - 1] - firstRow + 1;
    const int nCols = any ? right - left + 1 : 0;
    if (nRows <= 0 || nCols <= 0) {
        FreeScanLines(lr, ls, le);
        return 0;
    }
    try {
        // A reused buffer that is large enough is not reallocated, but it also keeps its old
        // bytes, so every cell has to be written below. The exception is turned into the return
        // code used for other failures.
        buffer.resize((std::size_t)nRows * nCols);
    } catch (...) {
        FreeScanLines(lr, ls, le);
        LogMessage(LOG_LEVEL_ERROR, "Error: Allocation failure\n");
        return -1;
    }
    unsigned char* out = buffer.data();
    // With fewer lines than rows the loop skips some rows, and those would show the buffer's
    // previous content. Otherwise the loop writes each row completely and the clearing can be
    // saved.
    if (n != nRows)
        std::memset(out, 0, buffer.size());

    // Inverting swaps the two classes inside the region only; cells outside it stay 0 either way.
    const unsigned char sel = invert ? BLOB_BIN_INSIDE : BLOB_BIN_SELECTED;
    const unsigned char unsel = invert ? BLOB_BIN_SELECTED : BLOB_BIN_INSIDE;
    const bool emptyInterval = low > high;
    // Allows a single comparison per pixel: a grey value below low wraps round to a large number.
    // With low 100 and high 150 the span is 50; grey 120 gives 20 and is inside, grey 90 gives 246
    // and is not. This holds only for low <= high, hence emptyInterval.
    const unsigned char span = (unsigned char)(high - low);
    bool outsideImage = false;

    const float Rc = (float)roi->GetCenterRow(), Cc = (float)roi->GetCenterCol(), a = (float)roi->GetAngle();
    const float ca = std::cos(a), sa = std::sin(a);
    // Centre of the mask in cell coordinates: 20 rows have their centre at 9.5, between cells 9
    // and 10.
    const float mr0 = (maskRows - 1) / 2.0f, mc0 = (maskCols - 1) / 2.0f;

    for (int i = 0; i < n; ++i) {
        const int r = lr[i];
        const int s = std::max(ls[i], left), e = std::min(le[i], right);
        const int ri = r - firstRow;
        if (ri < 0 || ri >= nRows)
            continue;
        // An empty line has no first or last cell to fill around, so its whole row is cleared.
        if (e < s) {
            std::memset(out + (std::size_t)ri * nCols, 0, (std::size_t)nCols);
            continue;
        }
        // Shifted by left so that dst can be indexed with image columns, the same c that indexes
        // the source line.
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
        // Turns the first pixel's offset from the region centre into mask coordinates. One column
        // further along the image row moves the mask position by (sa, ca), so the loop adds these
        // and needs no rotation per pixel.
        float mrow = ((float)r - Rc) * ca + ((float)s - Cc) * sa + mr0;
        float mcol = ((float)s - Cc) * ca - ((float)r - Rc) * sa + mc0;
        for (int c = s; c <= e; ++c, mrow += sa, mcol += ca) {
            // Rounds to the nearest cell. The cast truncates towards zero, so positions slightly
            // above -1.5 still land on cell 0 and are not reported as outside the mask.
            const int mi = (int)(mrow + 0.5f), mj = (int)(mcol + 0.5f);
            if (mi < 0 || mi >= maskRows || mj < 0 || mj >= maskCols) {
                LogMessage(LOG_LEVEL_ERROR, "Warning: Pixel outside mask!\n");
                dst[c] = BLOB_BIN_OFF_MASK;
                continue;
            }
            // Only mask cells holding 3 take part; every other value is marked as off the mask,
            // whatever its grey value.
            if (mask[(std::size_t)mi * maskCols + mj] != 3) {
                dst[c] = BLOB_BIN_OFF_MASK;
                continue;
            }
            unsigned char g = 0;
            // A pixel off the image is classified as grey 0 and the loop goes on, so the subimage
            // is complete before the error is returned at the end.
            if (r < 0 || r >= imageRows || c < 0 || c >= imageColumns)
                outsideImage = true;
            else
                g = plane[(std::size_t)r * imageColumns + c];
            const bool inside = !emptyInterval && g >= low && g <= high;
            // The inequality of two bools is an exclusive or: invert exchanges the two classes.
            dst[c] = inside != invert ? BLOB_BIN_SELECTED : BLOB_BIN_INSIDE;
        }
    }
    FreeScanLines(lr, ls, le);
    *binary = out;
    *rows = nRows;
    *columns = nCols;
    *originRow = firstRow;
    *originColumn = left;
    // Comes after the outputs are set, so here -1 goes together with a usable subimage. Callers
    // must look at the return code and not just at the pointer.
    if (outsideImage) {
        LogMessage(LOG_LEVEL_ERROR, "Error: Search ROI not completely inside image!\n");
        return -1;
    }
    return 0;
}

// Builds row pointers into the existing plane, so that rowPointers[i][j] is image pixel (originRow
// + i, originColumn + j). No pixels are copied: the plane must outlive the table, and only the
// table itself is the caller's to delete. With 640 columns and origin (10, 5), row 2 starts at 12
// * 640 + 5 = 7685.
int AllocMatrixSub(int rows, int originRow, const unsigned char* plane, int imageColumns, int originColumn,
                   unsigned char*** rowPointers)
{
    *rowPointers = nullptr;
    if (rows <= 0)
        return 0;
    unsigned char** p = NewArray<unsigned char*>(rows);
    if (!p) {
        LogMessage(LOG_LEVEL_ERROR, "Error: Allocation failure\n");
        return -1;
    }
    for (int i = 0; i < rows; ++i)
        p[i] = const_cast<unsigned char*>(plane) + (std::ptrdiff_t)(originRow + i) * imageColumns + originColumn;
    *rowPointers = p;
    return 0;
}

template <typename T>
static int AllocArray(int count, T** out)
{
    *out = nullptr;
    // Unlike NewArray, an empty request yields null together with success, so callers must go by
    // the return code.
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

// Maps a step between 8-connected neighbours to its direction code and returns -1 for any other
// step, including no step at all. Row difference -1 with column difference +1 reads table[0][2] =
// 1, north-east.
int GetChainCode(int columnDifference, int rowDifference)
{
    if (rowDifference < -1 || rowDifference > 1) {
        LogMessage(LOG_LEVEL_ERROR, "Error: Bad row difference!\n");
        return -1;
    }
    if (columnDifference < -1 || columnDifference > 1 || (columnDifference == 0 && rowDifference == 0)) {
        LogMessage(LOG_LEVEL_ERROR, "Error: Bad column difference!\n");
        return -1;
    }
    static const int table[3][3] = {
        // column -1, 0, +1
        {3, 2, 1}, // row -1
        {4, -1, 0}, // row 0
        {5, 6, 7}, // row +1
    };
    return table[rowDifference + 1][columnDifference + 1];
}

// ---------------------------------------------------------------------------
// Labelling over runs of foreground pixels. A run takes a new provisional label
// exactly when the pixel-by-pixel scan would (its first pixel has no foreground
// neighbour above), so the candidate count and overflow point are those of a
// pixel scan; the equivalence table keeps every entry pointing to a label not
// larger than itself, and components are numbered by their smallest label, i.e.
// in raster order of their first pixel.

namespace {

inline void ClearStats(BlobLabelStats& s)
{
    // Area 0 is the mark of an empty entry that AddRun and MergeStats test. The positions of -1
    // are placeholders and must not enter a minimum or maximum.
    s.area = 0;
    s.firstRow = s.firstColumn = s.minRow = s.minColumn = s.maxRow = s.maxColumn = -1;
    s.sumRow = s.sumColumn = s.sumRowRow = s.sumColumnColumn = s.sumRowColumn = 0;
}

inline int64_t SumOfSquares(int64_t x)
{
    // Closed form of 0 + 1 + 4 + ... + x * x; for x = 3 this is 3 * 4 * 7 / 6 = 14. AddRun takes
    // differences of it, so a run costs the same whatever its length.
    return x * (x + 1) * (2 * x + 1) / 6;
}

// Adds a run to a label's statistics; runs arrive in raster order.
inline void AddRun(BlobLabelStats& s, int row, int first, int last, bool moments)
{
    const int64_t len = last - first + 1;
    // Sum of the columns first to last: 3 to 6 gives 9 * 4 / 2 = 18. The division leaves no
    // remainder, since an odd length goes with an even first + last.
    const int64_t sumC = (int64_t)(first + last) * len / 2;
    if (s.area == 0) {
        s.firstRow = s.minRow = s.maxRow = row;
        s.firstColumn = s.minColumn = first;
        s.maxColumn = last;
    } else {
        // Raster order means that the row never decreases, so maxRow can simply be overwritten and
        // minRow stays as the first run set it.
        s.maxRow = row;
        if (first < s.minColumn)
            s.minColumn = first;
        if (last > s.maxColumn)
            s.maxColumn = last;
    }
    s.area += (int)len;
    s.sumRow += len * row;
    s.sumColumn += sumC;
    if (moments) {
        s.sumRowRow += len * row * row;
        // Difference of two prefix sums: columns 3 to 6 give 91 - 5 = 86 = 9 + 16 + 25 + 36. A run
        // starting at column 0 has nothing to subtract.
        s.sumColumnColumn += SumOfSquares(last) - (first > 0 ? SumOfSquares(first - 1) : 0);
        s.sumRowColumn += sumC * row;
    }
}

// Merges the statistics of a later provisional label into its component's.
inline void MergeStats(BlobLabelStats& into, const BlobLabelStats& s)
{
    // A label that was joined to a smaller one during its very first run has no pixels of its own,
    // and its -1 positions would spoil the minima.
    if (s.area == 0)
        return;
    if (into.area == 0) {
        into = s;
        return;
    }
    // the component's first pixel stays that of its smallest provisional label
    into.minRow = std::min(into.minRow, s.minRow);
    into.maxRow = std::max(into.maxRow, s.maxRow);
    into.minColumn = std::min(into.minColumn, s.minColumn);
    into.maxColumn = std::max(into.maxColumn, s.maxColumn);
    into.area += s.area;
    into.sumRow += s.sumRow;
    into.sumColumn += s.sumColumn;
    into.sumRowRow += s.sumRowRow;
    into.sumColumnColumn += s.sumColumnColumn;
    into.sumRowColumn += s.sumRowColumn;
}

} // namespace

void CBlobLabeller::SetCandidateLimit(int limit, const char* name, int shown)
{
    // Label opens a new label only while next + 1 is below the limit, so a limit of 4 admits the
    // labels 1 to 3. Name and shown value serve the error message alone; the name is kept as a
    // pointer and must stay valid as long as the labeller uses it.
    m_nCandidateLimit = std::max(1, std::min(limit, MAX_NUM_BLOB_CANDIDATE + 1));
    m_pszLimitName = name ? name : "MAX_NUM_BLOB_CANDIDATE";
    m_nLimitShown = shown;
}

// Labels 8-connected foreground in one scan over runs, joining provisional labels in m_parent,
// then numbers the components 1 to *count. The labels, candidates and stats arguments may be null;
// count may not. Returns -1 on allocation failure or too many candidates, and an empty image gives
// 0 with no blobs.
int CBlobLabeller::Label(const unsigned char* binary, int rows, int columns, int* labels, bool moments,
                         int* count, int* candidates, std::vector<BlobLabelStats>* stats)
{
    *count = 0;
    // Cleared first and set again only at the end, so after a failed call LabelAt and RunsByBlob
    // see an empty result and not a half-built one.
    m_nRows = m_nCount = 0;
    if (candidates)
        *candidates = 0;
    if (stats)
        stats->clear();
    if (rows <= 0 || columns <= 0)
        return 0;

    // The run table grows row by row: room for the most runs one row can hold
    // before each row, so no run needs a check of its own.
    const std::size_t rowRuns = ((std::size_t)columns + 1) / 2;
    // Enlarges the run table by at least half of its size, which keeps the number of copies small.
    // Only the first m_runUsed runs are carried over, so that member must be up to date before the
    // call.
    auto reserveRuns = [this](std::size_t need) {
        if (m_runCapacity >= need)
            return true;
        const std::size_t capacity = std::max(need, m_runCapacity + m_runCapacity / 2);
        std::unique_ptr<Run[]> grown(new (std::nothrow) Run[capacity]);
        if (!grown) {
            LogMessage(LOG_LEVEL_ERROR, "Error: Allocation failure\n");
            return false;
        }
        if (m_runBuffer)
            std::memcpy(grown.get(), m_runBuffer.get(), sizeof(Run) * m_runUsed);
        m_runBuffer = std::move(grown);
        m_runCapacity = capacity;
        return true;
    };
    m_runUsed = 0;
    if (!reserveRuns(rowRuns))
        return -1;
    Run* runs = m_runBuffer.get();
    int numRuns = 0;
    // One entry more than rows: the runs of row r are those from m_rowStart[r] up to but not
    // including m_rowStart[r + 1], for the last row as well.
    m_rowStart.assign((std::size_t)rows + 1, 0);
    // provisional labels: at most one per run, never above the limit
    const std::size_t parents =
        std::min<std::size_t>((std::size_t)m_nCandidateLimit, (std::size_t)rows * rowRuns + 1);
    // The table only ever grows and is not cleared, because an entry is written when its label is
    // opened and none is read before that.
    if (m_parent.size() < parents)
        m_parent.resize(parents);
    m_parent[0] = 0;
    // Kept in step with the labels, so that m_prov[label] is that label's entry; entry 0 stands
    // for the background and stays empty.
    m_prov.clear();
    m_prov.emplace_back();
    ClearStats(m_prov[0]);
    const bool withStats = stats != nullptr;
    int next = 0; // provisional labels in use
    bool overflow = false;
    long long needed = 0;

    // Taken once for the whole scan, so m_parent must not be resized from here on.
    int* parent = m_parent.data();
    // Returns the root of a label and halves the path on the way, which keeps later searches
    // short.
    auto find = [parent](int x) {
        while (parent[x] != x) {
            parent[x] = parent[parent[x]];
            x = parent[x];
        }
        return x;
    };

    for (int r = 0; r < rows; ++r) {
        m_rowStart[r] = numRuns;
        m_runUsed = (std::size_t)numRuns;
        // The worst row alternates foreground and background: 5 columns can hold 3 runs. The table
        // may move when it grows, so the run pointer is fetched again afterwards.
        if (!reserveRuns((std::size_t)numRuns + rowRuns))
            return -1;
        runs = m_runBuffer.get();
        const unsigned char* line = binary + (std::size_t)r * columns;
        const unsigned char* above = r > 0 ? line - columns : nullptr;
        const int prevBegin = r > 0 ? m_rowStart[r - 1] : 0;
        const int prevEnd = m_rowStart[r];
        // Moves only forward within a row, because the runs of both rows are ordered by column;
        // the matching is therefore linear in the number of runs.
        int k = prevBegin; // first run above that may still touch
        int c = 0;
        while (c < columns) {
            // skip background quickly, eight bytes at a time
            while (c + 8 <= columns) {
                uint64_t w;
                // memcpy permits reading eight bytes at any alignment.
                std::memcpy(&w, line + c, 8);
                // Tests one bit in each of the eight bytes at once. The constant must repeat
                // BLOB_BIT_FOREGROUND in every byte, or foreground would be skipped.
                if (w & 0x0808080808080808ULL)
                    break;
                c += 8;
            }
            while (c < columns && !(line[c] & BLOB_BIT_FOREGROUND))
                ++c;
            if (c >= columns)
                break;
            const int first = c;
            while (c < columns && (line[c] & BLOB_BIT_FOREGROUND))
                ++c;
            const int last = c - 1;

            // Would the pixel scan open a new label at the run's first pixel?
            bool newLabel = true;
            if (above) {
                // Only the three pixels above the run's first pixel decide. With a run 3 to 5
                // under a run 5 to 6, columns 2 to 4 above are empty, so a label is opened here
                // and joined to the upper one straight afterwards. It still counts as a candidate.
                const bool ul = first > 0 && (above[first - 1] & BLOB_BIT_FOREGROUND);
                const bool ur = first + 1 < columns && (above[first + 1] & BLOB_BIT_FOREGROUND);
                newLabel = !(ul || ur || (above[first] & BLOB_BIT_FOREGROUND));
            }
            int label = 0;
            if (newLabel) {
                ++needed;
                if (!overflow) {
                    if (next + 1 >= m_nCandidateLimit) {
                        LogMessage(LOG_LEVEL_ERROR, "Error: No. of blob candidates exceeds %s = %d\n", m_pszLimitName,
                                   m_nLimitShown);
                        overflow = true;
                    } else {
                        label = ++next;
                        parent[label] = label;
                        if (withStats) {
                            m_prov.emplace_back();
                            ClearStats(m_prov.back());
                        }
                    }
                }
            }
            // After an overflow no labels or runs are recorded, as the result will be discarded.
            if (overflow)
                continue; // keep counting what a full scan would need
            // 8-connected runs above: columns first-1 .. last+1
            while (k < prevEnd && runs[k].last < first - 1)
                ++k;
            // Uses its own index and leaves k in place, because a wide run above may also touch
            // the next run of this row.
            for (int j = k; j < prevEnd && runs[j].first <= last + 1; ++j) {
                const int root = find(runs[j].label);
                if (label == 0) {
                    label = root;
                } else if (root != label) {
                    const int own = find(label);
                    if (own != root) {
                        // The smaller root wins, so labels 2 and 5 give parent[5] = 2. That keeps
                        // parent[x] <= x, which the single ascending pass further down depends on.
                        const int lo = std::min(own, root), hi = std::max(own, root);
                        parent[hi] = lo;
                        label = lo;
                    } else {
                        label = own;
                    }
                }
            }
            // The run keeps its provisional label even if later rows join it to another; m_final
            // translates it when the scan is over.
            runs[numRuns++] = Run{first, last, label};
            if (withStats)
                AddRun(m_prov[label], r, first, last, moments);
        }
        // The rest of the image is scanned only for pixels that would open a label, so that the
        // candidate count reports the full need. The row above exists here, since r has been
        // advanced at least once.
        if (overflow) {
            for (++r; r < rows; ++r) {
                const unsigned char* ln = binary + (std::size_t)r * columns;
                const unsigned char* ab = ln - columns;
                for (int cc = 0; cc < columns; ++cc) {
                    // Only the first pixel of a run can open a label; the others continue the one
                    // on their left.
                    if (!(ln[cc] & BLOB_BIT_FOREGROUND) || (cc > 0 && (ln[cc - 1] & BLOB_BIT_FOREGROUND)))
                        continue;
                    bool up = false;
                    for (int x = cc - 1; x <= cc + 1; ++x)
                        if (x >= 0 && x < columns && (ab[x] & BLOB_BIT_FOREGROUND))
                            up = true;
                    if (!up)
                        ++needed;
                }
            }
            break;
        }
    }
    // Reported after an overflow as well, so a caller can learn how many labels the image needs;
    // limited to the largest int.
    if (candidates)
        *candidates = (int)std::min<long long>(needed, 0x7fffffff);
    if (overflow) {
        if (labels)
            std::memset(labels, 0, sizeof(int) * (std::size_t)rows * columns);
        return -1;
    }
    m_rowStart[rows] = numRuns;

    // Resolve: ascending, each entry to the root of its (already resolved) parent;
    // components are numbered in ascending order of their smallest label.
    m_final.assign((std::size_t)next + 1, 0);
    int n = 0;
    for (int j = 1; j <= next; ++j) {
        // Smaller labels are already resolved, so one hop reaches the root. With the parents 1, 1,
        // 3, 2 for labels 1 to 4, label 4 goes through 2 to 1; the final numbers are 1, 1, 2, 1.
        parent[j] = parent[parent[j]];
        m_final[j] = parent[j] == j ? ++n : m_final[parent[j]];
    }
    *count = n;

    if (labels) {
        const int* fin = m_final.data();
        for (int r = 0; r < rows; ++r) {
            // Every cell of the row is written, gaps with 0 and runs with their blob number, so
            // the caller need not clear the label image.
            int* dst = labels + (std::size_t)r * columns;
            int c = 0;
            for (int k = m_rowStart[r]; k < m_rowStart[r + 1]; ++k) {
                const Run& run = runs[k];
                if (run.first - c > 16) {
                    std::memset(dst + c, 0, sizeof(int) * (std::size_t)(run.first - c));
                } else {
                    for (int x = c; x < run.first; ++x) // short gaps: no call per run
                        dst[x] = 0;
                }
                const int v = fin[run.label];
                for (int x = run.first; x <= run.last; ++x)
                    dst[x] = v;
                c = run.last + 1;
            }
            if (c < columns)
                std::memset(dst + c, 0, sizeof(int) * (std::size_t)(columns - c));
        }
    }

    m_nRows = rows;
    m_nCount = n;
    if (stats) {
        // One entry per blob at its own number; entry 0 remains empty.
        stats->resize((std::size_t)n + 1);
        BlobLabelStats* st = stats->data();
        for (int L = 0; L <= n; ++L)
            ClearStats(st[L]);
        // The ascending order matters: the smallest label of a component arrives first and
        // supplies its first pixel, which MergeStats then leaves alone.
        for (int j = 1; j <= next; ++j)
            MergeStats(st[m_final[j]], m_prov[j]);
    }
    return 0;
}

// Sorts the runs of the last labelling by blob with a counting sort. The runs of blob L are
// spans[start[L]] to spans[start[L + 1] - 1], in raster order. Start has n + 2 entries, so this
// also holds for the last blob, and blob 0 has no runs.
void CBlobLabeller::RunsByBlob(std::vector<int>& start, std::vector<BlobRunSpan>& spans) const
{
    const int n = m_nCount;
    start.assign((std::size_t)n + 2, 0);
    const Run* runs = m_runBuffer.get();
    const int total = m_nRows > 0 ? m_rowStart[m_nRows] : 0;
    // Counts are stored one place higher, so that the running sum turns them into start positions.
    // Two runs in blob 1 and one in blob 2 give 0, 0, 2, 1 and then 0, 0, 2, 3.
    for (int k = 0; k < total; ++k)
        ++start[m_final[runs[k].label] + 1];
    for (int L = 1; L <= n + 1; ++L)
        start[L] += start[L - 1];
    spans.resize((std::size_t)total);
    // start[L] walks through blob L's slots and ends at start[L + 1]; shift back after
    for (int r = 0; r < m_nRows; ++r)
        for (int k = m_rowStart[r]; k < m_rowStart[r + 1]; ++k) {
            const int L = m_final[runs[k].label];
            spans[(std::size_t)start[L]++] = BlobRunSpan{r, runs[k].first, runs[k].last};
        }
    // Goes from high to low so that each entry is read before it is overwritten. In the example
    // above, 0, 2, 3, 3 becomes 0, 0, 2, 3 again.
    for (int L = n + 1; L > 0; --L)
        start[L] = start[L - 1];
    start[0] = 0;
}

// Looks up a pixel's blob number by binary search in the stored runs, so no label image is needed.
// Background and positions off the image give 0, as does every position when the last Label call
// failed.
int CBlobLabeller::LabelAt(int row, int column) const
{
    if (row < 0 || row >= m_nRows)
        return 0;
    const Run* runs = m_runBuffer.get();
    // the last run of the row that starts at or before the column
    int lo = m_rowStart[row], hi = m_rowStart[row + 1];
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (runs[mid].first <= column)
            lo = mid + 1;
        else
            hi = mid;
    }
    // Either no run starts at or before the column, or the nearest one ends before it; columns
    // left or right of the image end up here too.
    if (lo == m_rowStart[row] || runs[lo - 1].last < column)
        return 0;
    return m_final[runs[lo - 1].label];
}

// One-off labelling without statistics and with the labeller's default limit. The runs vanish with
// the local labeller, so use CBlobLabeller directly where LabelAt or RunsByBlob are wanted
// afterwards.
int GetBlob2(const unsigned char* binary, int rows, int columns, int* count, int* labels, int* candidates)
{
    CBlobLabeller labeller;
    return labeller.Label(binary, rows, columns, labels, false, count, candidates, nullptr);
}

// ---------------------------------------------------------------------------
// Boundary following.

namespace {

// Next contour point from P with back point B; false when none.
inline bool NextContourPoint(const unsigned char* binary, int rows, int columns, unsigned char mask, int pr,
                             int pc, int br, int bc, int* nr, int* nc)
{
    // Direction from the current point towards the point it was reached from; the two must be
    // 8-neighbours.
    const int e = GetChainCode(bc - pc, br - pr);
    if (e < 0) {
        LogMessage(LOG_LEVEL_ERROR, "Error: Invalid sequence of pixels!\n");
        return false;
    }
    // Searches clockwise, beginning two steps past the back point and ending with the back point
    // itself. If that lies west (4) the order is 2, 1, 0, 7, 6, 5, 4. Returning to it as a last
    // resort lets the contour turn round at the end of a one-pixel line. Adding 16 keeps the value
    // positive before the masking.
    for (int k = 2; k <= 8; ++k) {
        const int d = (e - k + 16) & 7;
        const int r = pr + kStepRow[d], c = pc + kStepCol[d];
        if (HasBit(binary, rows, columns, mask, r, c)) {
            *nr = r;
            *nc = c;
            return true;
        }
    }
    return false;
}

} // namespace

// Follows the border of the pixels matching mask, clockwise from the start pixel, which must match
// and should lie on the border. Thin parts are passed in both directions, so pixels may occur
// twice; the start is not repeated to close the list. An isolated pixel gives one point. Returns 1
// on failure, and both lists are then empty.
int TraceBlobContour(const unsigned char* binary, int rows, int columns, unsigned char mask, int startRow,
                     int startColumn, std::vector<int>& rowsOut, std::vector<int>& columnsOut)
{
    rowsOut.clear();
    columnsOut.clear();
    if (startRow < 0 || startRow >= rows || startColumn < 0 || startColumn >= columns) {
        LogMessage(LOG_LEVEL_ERROR, "Error: Start row or column outside of image!\n");
        return 1;
    }
    if (!(binary[(std::size_t)startRow * columns + startColumn] & mask)) {
        LogMessage(LOG_LEVEL_ERROR, "Error: Start pixel not matching the bit mask!\n");
        return 1;
    }

    // Back point: neighbours in the order W, SW, S, SE, E, NE, N, NW.
    static const int order[8] = {4, 5, 6, 7, 0, 1, 2, 3};
    bool has[8];
    bool anySet = false;
    for (int i = 0; i < 8; ++i) {
        const int d = order[i];
        has[i] = HasBit(binary, rows, columns, mask, startRow + kStepRow[d], startColumn + kStepCol[d]);
        anySet = anySet || has[i];
    }
    // Used as it stands for an isolated pixel, or when no suitable neighbour is found below.
    int br = startRow, bc = startColumn - 1;
    if (anySet) {
        int found = -1;
        for (int i = 0; i < 8 && found < 0; ++i) {
            // Looks for a set neighbour whose predecessor in the order is not set, that is, where
            // the outside changes to the object. At the top left corner of a block this is the
            // south neighbour; the search from there passes W, NW, N and NE and takes the first
            // step east.
            if (!has[i] || has[(i + 7) & 7])
                continue;
            // Even codes are the side neighbours. For these the neighbour two places back must be
            // clear as well, because it touches them diagonally.
            const bool edge = (order[i] & 1) == 0;
            if (edge && has[(i + 6) & 7])
                continue;
            found = i;
        }
        if (found < 0) {
            LogMessage(LOG_LEVEL_ERROR, "Error: Start point no border point!\n");
        } else {
            br = startRow + kStepRow[order[found]];
            bc = startColumn + kStepCol[order[found]];
        }
    }

    int pr = startRow, pc = startColumn;
    for (;;) {
        int nr = 0, nc = 0;
        if (!NextContourPoint(binary, rows, columns, mask, pr, pc, br, bc, &nr, &nc)) {
            // Nothing found on the very first step means that the pixel stands alone, which is a
            // valid contour of length one.
            if (rowsOut.empty()) {
                rowsOut.push_back(startRow);
                columnsOut.push_back(startColumn);
                return 0;
            }
            LogMessage(LOG_LEVEL_ERROR, "Error: Could not find next contour point!\n");
            rowsOut.clear();
            columnsOut.clear();
            return 1;
        }
        // Being back at the start is not enough, as a contour can pass through its start pixel
        // several times. It is closed when the next step would repeat the first one as well. Two
        // adjacent pixels thus give exactly two points.
        if (rowsOut.size() >= 2 && pr == startRow && pc == startColumn && nr == rowsOut[1] && nc == columnsOut[1])
            break;
        // Bounds the loop should the closing condition not be met.
        if (rowsOut.size() >= BLOB_MAX_CONTOUR_LENGTH) {
            LogMessage(LOG_LEVEL_ERROR, "Error: Contour exceeds maximum length of %d!\n", BLOB_MAX_CONTOUR_LENGTH);
            rowsOut.clear();
            columnsOut.clear();
            return 1;
        }
        rowsOut.push_back(pr);
        columnsOut.push_back(pc);
        br = pr;
        bc = pc;
        pr = nr;
        pc = nc;
    }
    return 0;
}

// Runs TraceBlobContour and copies the result into those arrays the caller asks for; any output
// pointer may be null. The arrays belong to the caller. On failure all requested ones are null and
// the count is 0.
int CalculateBlobContour(const unsigned char* binary, int rows, int columns, unsigned char mask, int startRow,
                         int startColumn, int* count, int** rowsInt, int** columnsInt, double** rowsReal,
                         double** columnsReal)
{
    if (count)
        *count = 0;
    if (rowsInt)
        *rowsInt = nullptr;
    if (columnsInt)
        *columnsInt = nullptr;
    if (rowsReal)
        *rowsReal = nullptr;
    if (columnsReal)
        *columnsReal = nullptr;
    std::vector<int> rr, cc;
    if (TraceBlobContour(binary, rows, columns, mask, startRow, startColumn, rr, cc) != 0)
        return 1;
    const int n = (int)rr.size();
    int *ri = nullptr, *ci = nullptr;
    double *rd = nullptr, *cd = nullptr;
    bool fail = false;
    if (rowsInt)
        fail = fail || AllocVector(n, &ri) != 0;
    if (columnsInt)
        fail = fail || AllocVector(n, &ci) != 0;
    if (rowsReal)
        fail = fail || AllocVector(n, &rd) != 0;
    if (columnsReal)
        fail = fail || AllocVector(n, &cd) != 0;
    // All or nothing: arrays already obtained are released, and the caller's pointers have not
    // been touched yet.
    if (fail) {
        delete[] ri;
        delete[] ci;
        delete[] rd;
        delete[] cd;
        LogMessage(LOG_LEVEL_ERROR, "Error: AllocVector() failed!\n");
        return 1;
    }
    for (int i = 0; i < n; ++i) {
        if (ri)
            ri[i] = rr[i];
        if (ci)
            ci[i] = cc[i];
        if (rd)
            rd[i] = rr[i];
        if (cd)
            cd[i] = cc[i];
    }
    if (count)
        *count = n;
    if (rowsInt)
        *rowsInt = ri;
    if (columnsInt)
        *columnsInt = ci;
    if (rowsReal)
        *rowsReal = rd;
    if (columnsReal)
        *columnsReal = cd;
    return 0;
}

// Releases the result of CalculateAllBlobContour. Either table may be null, but the entries of a
// given table must be null or new[] arrays, since all count of them are deleted.
void FreeContourLists(int count, int* lengths, int** rowLists, int** columnLists)
{
    for (int i = 0; i < count; ++i) {
        if (rowLists)
            delete[] rowLists[i];
        if (columnLists)
            delete[] columnLists[i];
    }
    delete[] lengths;
    delete[] rowLists;
    delete[] columnLists;
}

// Collects all contours of the region pixels, those around holes included. It sets BLOB_BIT_BORDER
// in the caller's plane to remember what has been traced; a plane that already carries this bit
// loses the contours starting there, and the marks stay after a failure.
int CalculateAllBlobContour(unsigned char* binary, int rows, int columns, int* count, int** lengths,
                            int*** rowLists, int*** columnLists)
{
    *count = 0;
    *lengths = nullptr;
    *rowLists = nullptr;
    *columnLists = nullptr;
    std::vector<std::vector<int>> rl, cl;
    std::vector<int> rr, cc;
    bool failed = false;
    for (int r = 0; r < rows && !failed; ++r) {
        for (int c = 0; c < columns; ++c) {
            unsigned char* px = binary + (std::size_t)r * columns + c;
            if (!(*px & BLOB_BIT_ROI) || (*px & BLOB_BIT_BORDER))
                continue;
            // A border pixel has a side neighbour that is off the image or outside the region;
            // diagonal neighbours do not count. Each position test stands before its pixel access,
            // so nothing beyond the plane is read.
            const bool border = c == columns - 1 || !(px[1] & BLOB_BIT_ROI) || r == 0 || !(px[-columns] & BLOB_BIT_ROI) ||
                                c == 0 || !(px[-1] & BLOB_BIT_ROI) || r == rows - 1 || !(px[columns] & BLOB_BIT_ROI);
            if (!border)
                continue;
            if (rl.size() >= BLOB_MAX_NUM_ROI_CONTOUR) {
                LogMessage(LOG_LEVEL_ERROR, "Error: No. of contour exceeds maximum length of %d!\n",
                           BLOB_MAX_NUM_ROI_CONTOUR);
                failed = true;
                break;
            }
            if (TraceBlobContour(binary, rows, columns, BLOB_BIT_ROI, r, c, rr, cc) != 0) {
                LogMessage(LOG_LEVEL_ERROR, "Error: CalculateBlobContour() failed!\n");
                failed = true;
                break;
            }
            // Marks the whole contour, so the raster scan does not start again at another of its
            // pixels.
            for (std::size_t i = 0; i < rr.size(); ++i)
                binary[(std::size_t)rr[i] * columns + cc[i]] |= BLOB_BIT_BORDER;
            rl.push_back(rr);
            cl.push_back(cc);
        }
    }
    if (failed)
        return 1;
    // An empty region is no error: the result is 0 with null lists.
    if (rl.empty()) {
        LogMessage(LOG_LEVEL_ERROR, "Warning: Binary image has no contours!\n");
        return 0;
    }
    const int n = (int)rl.size();
    int* len = NewArray<int>(n);
    int** rp = NewArray<int*>(n);
    int** cp = NewArray<int*>(n);
    if (!len || !rp || !cp) {
        delete[] len;
        delete[] rp;
        delete[] cp;
        LogMessage(LOG_LEVEL_ERROR, "Error: Allocation failure\n");
        LogMessage(LOG_LEVEL_ERROR, "Error: AllocVector() failed!\n");
        return 1;
    }
    // Must precede the loop, because FreeContourLists deletes every entry if an allocation fails
    // halfway.
    std::fill(rp, rp + n, nullptr);
    std::fill(cp, cp + n, nullptr);
    for (int i = 0; i < n; ++i) {
        len[i] = (int)rl[i].size();
        if (AllocVector(len[i], &rp[i]) != 0 || AllocVector(len[i], &cp[i]) != 0) {
            LogMessage(LOG_LEVEL_ERROR, "Error: AllocVector() failed!\n");
            FreeContourLists(n, len, rp, cp);
            return 1;
        }
        std::copy(rl[i].begin(), rl[i].end(), rp[i]);
        std::copy(cl[i].begin(), cl[i].end(), cp[i]);
    }
    *count = n;
    *lengths = len;
    *rowLists = rp;
    *columnLists = cp;
    return 0;
}

// Drops empty lines and rows off the image by moving the rest forward in place, which works as k
// never passes i. The order is kept and columns are not clipped to the image.
int PurifyLeadingTrailingEdge(int* rows, int* firstColumns, int* lastColumns, int* count, int imageRows,
                              bool* consecutive)
{
    int k = 0;
    for (int i = 0; i < *count; ++i) {
        if (rows[i] < 0 || rows[i] >= imageRows || lastColumns[i] < firstColumns[i])
            continue;
        rows[k] = rows[i];
        firstColumns[k] = firstColumns[i];
        lastColumns[k] = lastColumns[i];
        ++k;
    }
    *count = k;
    bool ok = true;
    // Rows 4, 5, 7 clear the flag; no line or a single one counts as consecutive.
    for (int i = 1; i < k; ++i)
        if (rows[i] != rows[i - 1] + 1)
            ok = false;
    if (consecutive)
        *consecutive = ok;
    return 0;
}

// Builds the closed outline of a region from its scan lines alone, clockwise: along the top row,
// down the right ends, back along the bottom row and up the left ends. Each leg leaves out its end
// point because the next leg begins with it. The caller owns both arrays; a return of 1 leaves
// them null.
int CalculateContour(const CRoi* roi, int imageRows, int* count, int** rows, int** columns)
{
    *count = 0;
    *rows = nullptr;
    *columns = nullptr;
    int *lr = nullptr, *ls = nullptr, *le = nullptr, m = 0;
    if (GetRegionScanLines(roi, &lr, &ls, &le, &m) != 0) {
        FreeScanLines(lr, ls, le);
        LogMessage(LOG_LEVEL_ERROR, "Error: CalculateLeadingAndTrailingEdge() failed!\n");
        return 1;
    }
    bool consecutive = false;
    PurifyLeadingTrailingEdge(lr, ls, le, &m, imageRows, &consecutive);
    if (m <= 0) {
        FreeScanLines(lr, ls, le);
        LogMessage(LOG_LEVEL_ERROR, "Error: ROI empty!\n");
        return 1;
    }
    if (!consecutive) {
        FreeScanLines(lr, ls, le);
        LogMessage(LOG_LEVEL_ERROR, "Error: Rows of ROI not consecutive!\n");
        return 1;
    }
    long long expected = (le[0] - ls[0]) + (le[m - 1] - ls[m - 1]);
    for (int i = 1; i < m; ++i)
        expected += std::max(std::abs(le[i] - le[i - 1]), 1);
    for (int i = 0; i + 1 < m; ++i)
        expected += std::max(std::abs(ls[i] - ls[i + 1]), 1);

    std::vector<int> pr, pc;
    pr.reserve((std::size_t)expected);
    pc.reserve((std::size_t)expected);
    auto add = [&](int r, int c) {
        pr.push_back(r);
        pc.push_back(c);
    };
    for (int c = ls[0]; c <= le[0] - 1; ++c)
        add(lr[0], c);
    for (int i = 1; i < m; ++i) {
        if (le[i] == le[i - 1]) {
            add(lr[i] - 1, le[i - 1]);
        } else if (le[i] > le[i - 1]) {
            // The line gets longer: leave the old end diagonally and walk outwards along the new
            // row. From end 5 to end 7 this adds column 5 above and column 6 below; column 7
            // follows with the next step.
            add(lr[i] - 1, le[i - 1]);
            for (int c = le[i - 1] + 1; c <= le[i] - 1; ++c)
                add(lr[i], c);
        } else {
            // The line gets shorter: walk inwards along the upper row, then step down diagonally
            // to the new end.
            for (int c = le[i - 1]; c >= le[i] + 1; --c)
                add(lr[i] - 1, c);
        }
    }
    for (int c = le[m - 1]; c >= ls[m - 1] + 1; --c)
        add(lr[m - 1], c);
    // Mirror image of the right side, going upwards, so "previous" is the line below.
    for (int i = m - 2; i >= 0; --i) {
        if (ls[i + 1] == ls[i]) {
            add(lr[i] + 1, ls[i + 1]);
        } else if (ls[i + 1] > ls[i]) {
            add(lr[i] + 1, ls[i + 1]);
            for (int c = ls[i + 1] - 1; c >= ls[i] + 1; --c)
                add(lr[i], c);
        } else {
            for (int c = ls[i + 1]; c <= ls[i] - 1; ++c)
                add(lr[i] + 1, c);
        }
    }
    FreeScanLines(lr, ls, le);
    if ((long long)pr.size() != expected) {
        LogMessage(LOG_LEVEL_ERROR, "Error: Mismatch in contour length!\n");
        return 1;
    }
    const int n = (int)pr.size();
    int *ro = nullptr, *co = nullptr;
    if (AllocVector(n, &ro) != 0 || AllocVector(n, &co) != 0) {
        // The second array is null whenever this point is reached, so only the first can need
        // releasing.
        delete[] ro;
        return 1;
    }
    std::copy(pr.begin(), pr.end(), ro);
    std::copy(pc.begin(), pc.end(), co);
    *count = n;
    *rows = ro;
    *columns = co;
    return 0;
}

// Moves contour points from pixel centres to where the grey value crosses a threshold,
// interpolating towards the outer neighbour. Expects a closed clockwise contour in single pixel
// steps, in the coordinates that rowPointers is indexed with. Returns -1 without an image; the
// outputs then hold the integer points.
int CalculateSubpixelContour(unsigned char** rowPointers, int rows, int columns, unsigned char low,
                             unsigned char high, int count, const int* rowsInt, const int* columnsInt,
                             double* rowsReal, double* columnsReal)
{
    // Copying first means that each point skipped below still has a valid position.
    for (int i = 0; i < count; ++i) {
        rowsReal[i] = rowsInt[i];
        columnsReal[i] = columnsInt[i];
    }
    if (count <= 1)
        return 0;
    if (!rowPointers) {
        LogMessage(LOG_LEVEL_ERROR, "Error: Image not available for contour extraction!\n");
        return -1;
    }
    for (int i = 0; i < count; ++i) {
        const int p = i == 0 ? count - 1 : i - 1;
        const int s = i == count - 1 ? 0 : i + 1;
        const int din = GetChainCode(columnsInt[i] - columnsInt[p], rowsInt[i] - rowsInt[p]);
        const int dout = GetChainCode(columnsInt[s] - columnsInt[i], rowsInt[s] - rowsInt[i]);
        // Neighbouring entries that are equal or more than one pixel apart have no direction; the
        // point stays at its pixel centre.
        if (din < 0 || dout < 0)
            continue;
        // Change of direction brought into the range -3 to 4: turning from 7 to 0 gives -7 and
        // becomes 1, an eighth turn to the left.
        int n = dout - din;
        while (n < -3)
            n += 8;
        while (n > 4)
            n -= 8;
        // Chooses the outward direction, which lies to the left of the clockwise path. Going
        // straight east (0) gives 2, north; coming north and turning east (n = -2) gives 3,
        // north-west, the outer side of that corner. Odd turns fall between two directions, and
        // the parity of the outgoing step decides.
        const bool even = (dout & 1) == 0;
        int d = 0;
        switch (n) {
        case 0: d = dout + 2; break;
        case 1: d = even ? dout + 1 : dout + 2; break;
        case 2:
        case 4: d = dout + 1; break;
        case -1: d = even ? dout + 3 : dout + 2; break;
        case -2: d = dout + 3; break;
        case -3: d = even ? dout + 3 : dout + 4; break;
        default:
            LogMessage(LOG_LEVEL_ERROR, "Warning: Bad orientation difference!\n");
            continue;
        }
        d &= 7;
        const int r = rowsInt[i], c = columnsInt[i];
        const int orow = r + kStepRow[d], ocol = c + kStepCol[d];
        if (orow < 0 || orow >= rows || ocol < 0 || ocol >= columns || r < 0 || r >= rows || c < 0 || c >= columns)
            continue;
        const int g1 = rowPointers[r][c];
        const int g2 = rowPointers[orow][ocol];
        // Equal values have no crossing, and the interpolation below would divide by zero.
        if (g1 == g2)
            continue;
        int level;
        // The lower threshold is tried first, so it is used if the step crosses both. Without a
        // crossing the point stays where it is.
        if ((g1 < low) != (g2 < low))
            level = low;
        else if ((g1 <= high) != (g2 <= high))
            level = high;
        else
            continue;
        // Lies between 0 and 1, because the level is between the two grey values. With low = 100,
        // g1 = 140 and g2 = 60, x = -40 / -80 = 0.5, halfway to the neighbour; a diagonal
        // direction shifts row and column alike.
        const double x = (double)(level - g1) / (double)(g2 - g1);
        rowsReal[i] = r + x * (orow - r);
        columnsReal[i] = c + x * (ocol - c);
    }
    return 0;
}

// Signed area by the cross product sum: positive for a clockwise contour on screen, negative for
// the reverse. The corners (0,0), (0,2), (2,2), (2,0) give 8 / 2 = 4. Through pixel centres a 3 by
// 3 block thus has area 4, not 9. Note that count stands between the two coordinate arrays here.
int CalculatePolygonArea(const double* rows, int count, const double* columns, double* area)
{
    double s = 0.0;
    for (int i = 0; i < count; ++i) {
        const int j = i + 1 == count ? 0 : i + 1;
        s += columns[i] * rows[j] - rows[i] * columns[j];
    }
    *area = 0.5 * s;
    return 0;
}

// Sums the edge lengths including the one from the last point back to the first. The square above
// gives 8, a single point 0, and two points count their distance twice.
int CalculatePolygonPerimeter(int count, const double* rows, const double* columns, double* length)
{
    double s = 0.0;
    for (int i = 0; i < count; ++i) {
        const int j = i + 1 == count ? 0 : i + 1;
        s += std::hypot(rows[j] - rows[i], columns[j] - columns[i]);
    }
    *length = s;
    return 0;
}
