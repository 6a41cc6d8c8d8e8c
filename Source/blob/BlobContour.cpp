// Contours of the blob analysis: chain codes, boundary tracing of blobs and of
// region borders, the outline of a region, subpixel refinement, polygon area
// and length.

#include "Blob.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <new>

#include "Log.h"
#include "Roi.h"

namespace {

// Unit steps of the direction codes: 0 E, 1 NE, 2 N, 3 NW, 4 W, 5 SW, 6 S, 7 SE.
const int kStepRow[8] = {0, -1, -1, -1, 0, 1, 1, 1};
// Rows grow downwards, so north is row step -1. Both step tables are indexed by the same code, and
// the codes run counterclockwise on the image: adding 1 turns left by 45 degrees, and (code + 4) &
// 7 is the opposite direction.
const int kStepCol[8] = {1, 1, 0, -1, -1, -1, 0, 1};

// At least one element is requested, so null can only mean that the allocation failed. Numbers and
// pointers come back uninitialised, and the array must be released with delete[].
template <typename T>
T* NewArray(std::size_t n)
{
    return new (std::nothrow) T[n > 0 ? n : 1];
}

// The range test comes before the read, so a position outside the image counts as a pixel without
// the bit. Tracing along the image border depends on this.
inline bool HasBit(const unsigned char* binary, int rows, int columns, unsigned char mask, int r, int c)
{
    return r >= 0 && r < rows && c >= 0 && c < columns && (binary[(std::size_t)r * columns + c] & mask);
}

// The back point of a contour's start: the first neighbour, in the order W,
// SW, S, SE, E, NE, N, NW, that has the bit while the one before it (for an
// edge neighbour, the two before it) has not; br, bc stay as given when there
// is none.
void FindBackPoint(const unsigned char* binary, int rows, int columns, unsigned char mask, int startRow,
                   int startColumn, int* br, int* bc)
{
    // These codes go once round the pixel counterclockwise, so the entry before has[i] is its
    // clockwise neighbour, and & 7 wraps the first entry to the last.
    static const int order[8] = {4, 5, 6, 7, 0, 1, 2, 3};
    bool has[8];
    bool anySet = false;
    for (int i = 0; i < 8; ++i) {
        const int d = order[i];
        has[i] = HasBit(binary, rows, columns, mask, startRow + kStepRow[d], startColumn + kStepCol[d]);
        anySet = anySet || has[i];
    }
    // An isolated pixel has no neighbour to choose and is no error: the caller's preset back point
    // stays.
    if (anySet) {
        int found = -1;
        for (int i = 0; i < 8 && found < 0; ++i) {
            if (!has[i] || has[(i + 7) & 7])
                continue;
            // Even codes are the edge neighbours. For S (i = 2), both SW and W must be clear; for
            // SE (i = 3), only S must be.
            const bool edge = (order[i] & 1) == 0;
            if (edge && has[(i + 6) & 7])
                continue;
            found = i;
        }
        if (found < 0) {
            LogMessage(LOG_LEVEL_ERROR, "Error: Start point no border point!\n");
        } else {
            *br = startRow + kStepRow[order[found]];
            *bc = startColumn + kStepCol[order[found]];
        }
    }
}

} // namespace

// Turns the step between two neighbouring points into its direction code, or -1 after logging if
// the points coincide or lie more than one pixel apart. The column difference comes first.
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
    // Both indices are shifted by one to start at 0. Column +1 with row -1 reads table[0][2],
    // which is 1, north-east.
    static const int table[3][3] = {
        // column -1, 0, +1
        {3, 2, 1}, // row -1
        {4, -1, 0}, // row 0
        {5, 6, 7}, // row +1
    };
    return table[rowDifference + 1][columnDifference + 1];
}

// ---------------------------------------------------------------------------
// Boundary following.

int TraceBlobContour(const unsigned char* binary, int rows, int columns, unsigned char mask, int startRow,
                     int startColumn, std::vector<int>& rowsOut, std::vector<int>& columnsOut)
{
    // Both vectors are emptied before any check, so a caller can reuse them from one contour to
    // the next and finds them empty after an error.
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

    // The pixel to the west is the default back point. It may lie outside the image, because only
    // its direction is used and it is never read.
    int br = startRow, bc = startColumn - 1;
    FindBackPoint(binary, rows, columns, mask, startRow, startColumn, &br, &bc);

    // From here on the back point is the previous contour point: the search
    // direction follows from the last step, and away from the image border
    // the neighbours are read without bounds checks.
    int e = GetChainCode(bc - startColumn, br - startRow); // direction to the back point
    if (e < 0) {
        LogMessage(LOG_LEVEL_ERROR, "Error: Invalid sequence of pixels!\n");
        rowsOut.push_back(startRow);
        columnsOut.push_back(startColumn);
        return 0;
    }
    // Signed pointer-sized offsets are needed because half of the steps go backwards in memory.
    // They match the step tables entry by entry, so px stays on the pixel (pr, pc).
    const std::ptrdiff_t cols = columns;
    const std::ptrdiff_t offset[8] = {1, 1 - cols, -cols, -1 - cols, -1, cols - 1, cols, cols + 1};
    int pr = startRow, pc = startColumn;
    const unsigned char* px = binary + (std::size_t)startRow * columns + startColumn;
    for (;;) {
        int d = -1;
        // Only a pixel with all eight neighbours inside the image may use the raw offsets. On the
        // outer rows and columns the same search goes through HasBit.
        if (pr > 0 && pr < rows - 1 && pc > 0 && pc < columns - 1) {
            // The search turns clockwise, starting two codes from the back point and trying the
            // back point itself last. With e = 4 (west) the order is 2, 1, 0, 7, 6, 5, 4. The last
            // try lets the trace turn round at the tip of a line one pixel wide.
            for (int k = 2; k <= 8; ++k) {
                const int t = (e - k) & 7;
                if (px[offset[t]] & mask) {
                    d = t;
                    break;
                }
            }
        } else {
            for (int k = 2; k <= 8; ++k) {
                const int t = (e - k) & 7;
                if (HasBit(binary, rows, columns, mask, pr + kStepRow[t], pc + kStepCol[t])) {
                    d = t;
                    break;
                }
            }
        }
        // Finding no neighbour at the first point means a blob of a single pixel, which is a valid
        // contour of length 1.
        if (d < 0) {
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
        const int nr = pr + kStepRow[d], nc = pc + kStepCol[d];
        // Being back at the start is not enough to stop, since a narrow blob can pass through its
        // start pixel several times. The trace ends when it is about to repeat its first step as
        // well. The start is not stored again, so the contour is closed implicitly; two adjacent
        // pixels give exactly two points.
        if (rowsOut.size() >= 2 && pr == startRow && pc == startColumn && nr == rowsOut[1] && nc == columnsOut[1])
            break;
        // The end test above runs first, so a contour of exactly the maximum length is still
        // accepted.
        if (rowsOut.size() >= BLOB_MAX_CONTOUR_LENGTH) {
            LogMessage(LOG_LEVEL_ERROR, "Error: Contour exceeds maximum length of %d!\n", BLOB_MAX_CONTOUR_LENGTH);
            rowsOut.clear();
            columnsOut.clear();
            return 1;
        }
        rowsOut.push_back(pr);
        columnsOut.push_back(pc);
        // Seen from the new point, the previous one lies in the opposite direction: after a step
        // east (0) the back direction is 4, west.
        e = (d + 4) & 7;
        pr = nr;
        pc = nc;
        px += offset[d];
    }
    return 0;
}

// Traces the contour and hands it out as newly allocated arrays, integer, real or both. Each
// output pointer may be null if it is not wanted. The caller owns the arrays and gets null
// pointers and a count of 0 on failure.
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
    // Nothing has been handed out yet, so the local arrays can simply be released; those not
    // requested or not reached are still null.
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

// Releases what CalculateAllBlobContour returns. Either list may be null, but a list that is given
// needs count entries that are null or come from new[].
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

// Finds the contours of all regions by scanning row by row and tracing from each border pixel that
// no earlier trace has passed. It writes BLOB_BIT_BORDER into the caller's image and leaves it
// there, so the bit must be clear on entry.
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
            // The mark left by an earlier trace keeps a contour from being found again at each of
            // its pixels. The border of a hole that the outer trace did not touch is still
            // unmarked and gives a contour of its own.
            if (!(*px & BLOB_BIT_ROI) || (*px & BLOB_BIT_BORDER))
                continue;
            // A border pixel has at least one edge neighbour outside the region or the image. Each
            // image limit is tested before the matching read, so no pixel beyond the image is
            // accessed.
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
            // The marks must be set before the scan moves on, because the next pixels of this row
            // may belong to the same contour.
            for (std::size_t i = 0; i < rr.size(); ++i)
                binary[(std::size_t)rr[i] * columns + cc[i]] |= BLOB_BIT_BORDER;
            rl.push_back(rr);
            cl.push_back(cc);
        }
    }
    if (failed)
        return 1;
    // An image without region pixels counts as success: the count is 0 and the lists stay null.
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
    // The entries must be null before the loop starts, because FreeContourLists goes over all n of
    // them when an allocation fails halfway.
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

// Drops, in place, the scan lines outside the image rows and those with an empty column range,
// then reports whether the remaining rows follow each other without a gap. Columns are not
// clipped.
int PurifyLeadingTrailingEdge(int* rows, int* firstColumns, int* lastColumns, int* count, int imageRows,
                              bool* consecutive)
{
    int k = 0;
    for (int i = 0; i < *count; ++i) {
        if (rows[i] < 0 || rows[i] >= imageRows || lastColumns[i] < firstColumns[i])
            continue;
        // k never exceeds i, so the compaction overwrites only entries that have already been
        // read.
        rows[k] = rows[i];
        firstColumns[k] = firstColumns[i];
        lastColumns[k] = lastColumns[i];
        ++k;
    }
    *count = k;
    // With no line or a single line left this stays true, so a caller has to test the count for an
    // empty region separately.
    bool ok = true;
    for (int i = 1; i < k; ++i)
        if (rows[i] != rows[i - 1] + 1)
            ok = false;
    if (consecutive)
        *consecutive = ok;
    return 0;
}

namespace {

// The region's scan lines, kept to the image and checked to be consecutive
// rows; 1 after logging (nothing left to free).
int OutlineScanLines(const CRoi* roi, int imageRows, int** lr, int** ls, int** le, int* m)
{
    *lr = *ls = *le = nullptr;
    *m = 0;
    if (GetRegionScanLines(roi, lr, ls, le, m) != 0) {
        FreeScanLines(*lr, *ls, *le);
        LogMessage(LOG_LEVEL_ERROR, "Error: CalculateLeadingAndTrailingEdge() failed!\n");
        return 1;
    }
    bool consecutive = false;
    PurifyLeadingTrailingEdge(*lr, *ls, *le, m, imageRows, &consecutive);
    if (*m <= 0) {
        FreeScanLines(*lr, *ls, *le);
        LogMessage(LOG_LEVEL_ERROR, "Error: ROI empty!\n");
        return 1;
    }
    // WalkOutline takes the row above as lr[i] - 1 and the row below as lr[i] + 1, which holds
    // only for consecutive rows. The test also turns away a row with two runs.
    if (!consecutive) {
        FreeScanLines(*lr, *ls, *le);
        LogMessage(LOG_LEVEL_ERROR, "Error: Rows of ROI not consecutive!\n");
        return 1;
    }
    return 0;
}

// The number of points WalkOutline visits.
long long OutlineLength(const int* ls, const int* le, int m)
{
    // The top and bottom rows each leave out the corner where the next side begins, so they count
    // one point less than their width. A square of 3 x 3 pixels gives 2 + 2 here and 2 for each
    // side below, 8 in all.
    long long expected = (le[0] - ls[0]) + (le[m - 1] - ls[m - 1]);
    // A straight edge still costs one point per row, hence the minimum of 1; a jump by k columns
    // costs k points.
    for (int i = 1; i < m; ++i)
        expected += std::max(std::abs(le[i] - le[i - 1]), 1);
    for (int i = 0; i + 1 < m; ++i)
        expected += std::max(std::abs(ls[i] - ls[i + 1]), 1);
    return expected;
}

// add(row, column) for every point of the scan lines' clockwise outline.
template <class F>
void WalkOutline(const int* lr, const int* ls, const int* le, int m, F add)
{
    // Each of the four parts stops before its last corner and the next part begins with it, so no
    // corner is added twice. The count in OutlineLength relies on this split.
    for (int c = ls[0]; c <= le[0] - 1; ++c)
        add(lr[0], c);
    for (int i = 1; i < m; ++i) {
        if (le[i] == le[i - 1]) {
            add(lr[i] - 1, le[i - 1]);
        } else if (le[i] > le[i - 1]) {
            // When the edge moves outwards, the extra columns belong to the lower row. From 2 to 5
            // this adds column 2 in the row above, then 3 and 4 in this row; column 5 comes with
            // the next part.
            add(lr[i] - 1, le[i - 1]);
            for (int c = le[i - 1] + 1; c <= le[i] - 1; ++c)
                add(lr[i], c);
        } else {
            // When the edge moves inwards, the points stay on the upper row, which is the one that
            // reaches that far. From 5 to 2 this adds columns 5, 4 and 3.
            for (int c = le[i - 1]; c >= le[i] + 1; --c)
                add(lr[i] - 1, c);
        }
    }
    for (int c = le[m - 1]; c >= ls[m - 1] + 1; --c)
        add(lr[m - 1], c);
    // The left side is walked upwards, so entry i + 1 is the row just left and lr[i] + 1 is its
    // row number.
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
}

} // namespace

// Returns the region's outline as two new arrays owned by the caller. The length is computed
// first, so each array is allocated just once.
int CalculateContour(const CRoi* roi, int imageRows, int* count, int** rows, int** columns)
{
    *count = 0;
    *rows = nullptr;
    *columns = nullptr;
    int *lr = nullptr, *ls = nullptr, *le = nullptr, m = 0;
    if (OutlineScanLines(roi, imageRows, &lr, &ls, &le, &m) != 0)
        return 1;
    const long long expected = OutlineLength(ls, le, m);

    // The points go straight into the result arrays, sized by the count above.
    int *ro = nullptr, *co = nullptr;
    // The range test must come first, since the length is narrowed to int for the allocations and
    // for the returned count.
    if (expected > INT_MAX || AllocVector((int)expected, &ro) != 0 ||
        AllocVector((int)expected, &co) != 0) {
        delete[] ro;
        FreeScanLines(lr, ls, le);
        return 1;
    }
    long long n = 0;
    WalkOutline(lr, ls, le, m, [&](int r, int c) {
        // Points beyond the computed length are counted but not stored, so a disagreement between
        // OutlineLength and WalkOutline shows up as an error below and never as a write past the
        // arrays.
        if (n < expected) {
            ro[n] = r;
            co[n] = c;
        }
        ++n;
    });
    FreeScanLines(lr, ls, le);
    if (n != expected) {
        delete[] ro;
        delete[] co;
        LogMessage(LOG_LEVEL_ERROR, "Error: Mismatch in contour length!\n");
        return 1;
    }
    *count = (int)n;
    *rows = ro;
    *columns = co;
    return 0;
}

// Gives the same points in the same order as CalculateContour, but passes each to visit without
// storing it. A length mismatch is known only after the walk, so on that error visit has already
// received the points.
int VisitContour(const CRoi* roi, int imageRows, const std::function<void(int, int)>& visit)
{
    int *lr = nullptr, *ls = nullptr, *le = nullptr, m = 0;
    if (OutlineScanLines(roi, imageRows, &lr, &ls, &le, &m) != 0)
        return 1;
    const long long expected = OutlineLength(ls, le, m);
    long long n = 0;
    WalkOutline(lr, ls, le, m, [&](int r, int c) {
        ++n;
        visit(r, c);
    });
    FreeScanLines(lr, ls, le);
    if (n != expected) {
        LogMessage(LOG_LEVEL_ERROR, "Error: Mismatch in contour length!\n");
        return 1;
    }
    return 0;
}

namespace {

// GetChainCode with the neighbour steps of a traced contour looked up inline;
// anything else goes through GetChainCode, which logs it.
inline int StepCode(int columnDifference, int rowDifference)
{
    static const signed char table[3][3] = {{3, 2, 1}, {4, -1, 0}, {5, 6, 7}};
    // The unsigned comparison covers both limits at once: -1 becomes 0, while -2 wraps to a huge
    // value and fails.
    if ((unsigned)(rowDifference + 1) <= 2u && (unsigned)(columnDifference + 1) <= 2u &&
        (rowDifference | columnDifference) != 0)
        return table[rowDifference + 1][columnDifference + 1];
    return GetChainCode(columnDifference, rowDifference);
}

} // namespace

// Moves each contour point towards its neighbour outside the blob, to where the interpolated grey
// value crosses low or high. The points must run in the order TraceBlobContour gives, with the
// blob on the right of the direction of travel.
int CalculateSubpixelContour(unsigned char** rowPointers, int rows, int columns, unsigned char low,
                             unsigned char high, int count, const int* rowsInt, const int* columnsInt,
                             double* rowsReal, double* columnsReal)
{
    // The pixel positions are the fallback: every point skipped below keeps them, and they are
    // also what the caller has when the image is missing.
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
        // The contour is closed, so the first point follows the last. Directions come from the
        // integer arrays, which stay untouched, so points already moved do not affect later ones.
        const int p = i == 0 ? count - 1 : i - 1;
        const int s = i == count - 1 ? 0 : i + 1;
        const int din = StepCode(columnsInt[i] - columnsInt[p], rowsInt[i] - rowsInt[p]);
        const int dout = StepCode(columnsInt[s] - columnsInt[i], rowsInt[s] - rowsInt[i]);
        if (din < 0 || dout < 0)
            continue;
        // The turn at this point is brought into the range -3 to 4, positive to the left. Arriving
        // east (0) and leaving south-east (7) gives 7, which becomes -1, a slight right turn.
        int n = dout - din;
        while (n < -3)
            n += 8;
        while (n > 4)
            n -= 8;
        const bool even = (dout & 1) == 0;
        int d = 0;
        // Picks the direction pointing away from the blob, on the left of the path. Going straight
        // east it is 0 + 2, north. At a right corner, arriving east and leaving south (6), it is 6
        // + 3 = 9, which the mask below turns into 1, north-east.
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
        if (g1 == g2)
            continue;
        int level;
        // A level is crossed when exactly one of the two pixels lies beyond it. low itself and
        // high itself count as inside the band, hence < for one and <= for the other. If both
        // levels are crossed, low wins.
        if ((g1 < low) != (g2 < low))
            level = low;
        else if ((g1 <= high) != (g2 <= high))
            level = high;
        else
            continue;
        // The level lies between the two grey values, so x runs from 0 at the contour pixel to 1
        // at its neighbour. With g1 = 120, g2 = 80 and level 100, x is -20 / -40 = 0.5, half a
        // pixel outwards.
        const double x = (double)(level - g1) / (double)(g2 - g1);
        rowsReal[i] = r + x * (orow - r);
        columnsReal[i] = c + x * (ocol - c);
    }
    return 0;
}

// Sums the cross products of successive corners, with the last joined to the first. The result is
// signed: positive for a contour clockwise on the image, negative the other way round. The corners
// (0,0), (0,2), (2,2), (2,0), as row and column, give 0.5 * 8 = 4, the area between pixel centres
// of a 3 x 3 square.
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

// Includes the closing side from the last point to the first. Two points therefore count their
// distance twice, and a single point gives 0.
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
