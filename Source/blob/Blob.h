#pragma once
// Pixel-level routines of the blob analysis: binarising a search region into a
// flag image, 8-connected labelling, boundary tracing, the outline of a region,
// subpixel refinement and polygon area and length. Free functions; each reports
// failure by its return value and one log line and keeps no state.
//
// Binary image bytes: 0 outside the region, 1 inside and not selected,
// 9 inside and selected (bit 3 = foreground), 64 inside the bounding area of a
// masked rectangle but off its mask; CalculateAllBlobContour adds bit 1 to the
// region borders it traces.

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

class CRoi;

// Provisional labels of one labelling.
#define MAX_NUM_BLOB_CANDIDATE 50000
// Points of one traced contour.
#define BLOB_MAX_CONTOUR_LENGTH 100000
// Borders traced by CalculateAllBlobContour.
#define BLOB_MAX_NUM_ROI_CONTOUR 10000

// Binary image byte values and bits.
enum
{
    BLOB_BIN_OUTSIDE = 0,
    BLOB_BIN_INSIDE = 1,
    BLOB_BIN_SELECTED = 9,
    BLOB_BIN_OFF_MASK = 64,
    BLOB_BIT_ROI = 0x01,
    BLOB_BIT_BORDER = 0x02,
    BLOB_BIT_FOREGROUND = 0x08,
    BLOB_BIT_OFF_MASK = 0x40
};

// Scan lines of a region. Unlike CRoi::GetScanLines, an ellipse gets a table too
// (the rows it touches, each with the columns whose centres lie inside), so that
// the blob analysis works on elliptical regions. Arrays are new[]; free them with
// FreeScanLines (Roi.h). Returns 0, or -1 with no table.
int GetRegionScanLines(const CRoi* roi, int** rows, int** firstColumns, int** lastColumns, int* count);

// Binarises the region of a plane. Frees *binary (new[]) and allocates the new
// image (new[]; free with delete[]). 0, or -1 after logging.
int ThresholdSubimage(const CRoi* roi, const unsigned char* plane, int imageRows, int imageColumns, unsigned char low,
                      unsigned char high, bool invert, unsigned char** binary, int* rows, int* columns,
                      int* originRow, int* originColumn);

// The same into a caller-held buffer (reused between runs, so that a run does
// not fault in fresh pages). *binary points into the buffer.
int ThresholdSubimageInto(const CRoi* roi, const unsigned char* plane, int imageRows, int imageColumns,
                          unsigned char low, unsigned char high, bool invert, std::vector<unsigned char>& buffer,
                          unsigned char** binary, int* rows, int* columns, int* originRow, int* originColumn);

// rows pointers into the plane, pointer i = plane + (originRow + i) * imageColumns
// + originColumn; nothing is copied. Free with delete[]. 0 or -1.
int AllocMatrixSub(int rows, int originRow, const unsigned char* plane, int imageColumns, int originColumn,
                   unsigned char*** rowPointers);

// count > 0 allocates count entries (new[]), otherwise stores null. 0 or -1.
int AllocVector(int count, int** out);
int AllocVector(int count, double** out);

// Code of a unit step (0 east, 1 north-east, ... 7 south-east), -1 when the
// step is not a unit step.
int GetChainCode(int columnDifference, int rowDifference);

// Two-pass 8-connected labelling of the pixels with bit 3. labels: rows x columns
// ints (caller's). Blobs are numbered 1..count in raster order of their first pixel.
// On candidate overflow the labels are 0, *count is 0 and -1 is returned; when
// candidates is given it receives the number of provisional labels the whole
// image needs (above MAX_NUM_BLOB_CANDIDATE on overflow).
int GetBlob2(const unsigned char* binary, int rows, int columns, int* count, int* labels, int* candidates = nullptr);

// Statistics of one label gathered while labelling (binarised-area coordinates).
// The first pixel in raster order lies in row minRow, column firstColumn.
struct BlobLabelStats
{
    int area;
    int firstColumn;
    int minRow, minColumn, maxRow, maxColumn;
    int64_t sumRow, sumColumn;
};

// The second-order sums of one label, kept apart from BlobLabelStats: most
// runs need no moments, and a blob's record is then a third smaller.
struct BlobLabelMoments
{
    int64_t sumRowRow, sumColumnColumn, sumRowColumn;
};

// A horizontal run of one blob's pixels (binarised-area coordinates).
struct BlobRunSpan
{
    int row, first, last;
};

// A span of a two-row strip of the labelling: columns first..last, where either
// row holds foreground. After a successful Label, label is the blob (1..count)
// of every foreground pixel of both rows in it; the rest is background.
struct BlobStripSpan
{
    int first, last, label;
};

// GetBlob2 with the per-label statistics of the one-pass label statistics taken
// from the runs instead of the pixels (same values). stats receives count + 1
// entries (entry 0 unused), and so does moments when given with stats.
// Buffers are reused between calls.
//
// The labeller scans two rows at a time and keeps one run per maximal span of
// columns where either row holds foreground (all pixels of such a span are
// 8-connected), so a checkerboard costs one run per strip and not one per
// pixel pair. The run views below (RunsByBlob, LabelAt, ForEachRun) split
// these spans into the rows' own runs by reading the binary image given to
// Label: its foreground bit must stay as labelled until they are called.
// StripSpans gives the spans themselves.
class CBlobLabeller
{
public:
    int Label(const unsigned char* binary, int rows, int columns, int* labels, int* count, int* candidates,
              std::vector<BlobLabelStats>* stats, std::vector<BlobLabelMoments>* moments = nullptr);
    // The size of the provisional label table (entry 0 is the background,
    // so limit - 1 labels) and the name the overflow message gives it;
    // MAX_NUM_BLOB_CANDIDATE + 1 and "MAX_NUM_BLOB_CANDIDATE" unless set.
    // The limit is capped at MAX_NUM_BLOB_CANDIDATE + 1.
    void SetCandidateLimit(int limit, const char* name, int shown);
    // After a successful Label: the runs of every blob, blob L's in raster order
    // at spans[start[L]] .. spans[start[L + 1] - 1] (start: count + 2 entries).
    void RunsByBlob(std::vector<int>& start, std::vector<BlobRunSpan>& spans) const;
    // After a successful Label: the blob (1..count) of a pixel, 0 for background.
    int LabelAt(int row, int column) const;
    // After a successful Label: the spans of strip s (rows 2s and 2s + 1) in
    // column order, *count of them.
    const BlobStripSpan* StripSpans(int strip, int* count) const
    {
        *count = m_stripStart[strip + 1] - m_stripStart[strip];
        return m_runBuffer.get() + m_stripStart[strip];
    }
    // After a successful Label: calls f(row, first, last, blob) for every run in raster order.
    template <typename F>
    void ForEachRun(F f) const
    {
        const Run* runs = m_runBuffer.get();
        for (int r = 0; r < m_nRows; ++r) {
            const unsigned char* line = m_pBinary + (std::size_t)r * m_nColumns;
            for (int k = m_stripStart[r >> 1]; k < m_stripStart[(r >> 1) + 1]; ++k) {
                const int last = runs[k].last, blob = runs[k].label;
                for (int c = runs[k].first; c <= last;) {
                    c = Skip(line, c, last, 0);
                    if (c > last)
                        break;
                    const int first = c;
                    c = Skip(line, c, last, ~0ULL);
                    f(r, first, c - 1, blob);
                }
            }
        }
    }

private:
    // The first column from c up to last + 1 whose foreground bit differs from
    // the one given (invert 0: find foreground, ~0: find background), eight
    // columns at a time where they lie within the span.
    static int Skip(const unsigned char* line, int c, int last, uint64_t invert)
    {
        for (; c + 8 <= last + 1; c += 8) {
            uint64_t w;
            std::memcpy(&w, line + c, 8);
            w = (w ^ invert) & 0x0808080808080808ULL;
            if (w)
                return c + (__builtin_ctzll(w) >> 3);
        }
        const unsigned char want = invert ? 0 : 0x08;
        while (c <= last && (line[c] & 0x08) != want)
            ++c;
        return c;
    }
    bool ReserveRuns(std::size_t need);
    int LinkStrips(const unsigned char* binary, int rows, int columns, int* next, bool* overflow);
    int m_nCandidateLimit = MAX_NUM_BLOB_CANDIDATE + 1;
    const char* m_pszLimitName = "MAX_NUM_BLOB_CANDIDATE";
    int m_nLimitShown = MAX_NUM_BLOB_CANDIDATE;
    // Labels are provisional while labelling, blobs after.
    using Run = BlobStripSpan;
    std::unique_ptr<Run[]> m_runBuffer;
    std::size_t m_runCapacity = 0;
    std::size_t m_runUsed = 0; // runs kept when the table grows
    std::vector<int> m_stripStart;
    std::vector<int> m_parent; // the final labels after labelling
    std::vector<int> m_fresh;           // runs of the current strip with nothing above
    std::vector<unsigned char> m_zeros; // the missing second row of an odd last strip
    const unsigned char* m_pBinary = nullptr;
    int m_nRows = 0;
    int m_nColumns = 0;
    int m_nCount = 0;
};

// Traces the boundary of the pixels with any bit of mask, clockwise, from the
// start pixel (the first pixel of a blob in raster order). Outputs may be null;
// arrays are new[]. 0 or 1.
int CalculateBlobContour(const unsigned char* binary, int rows, int columns, unsigned char mask, int startRow,
                         int startColumn, int* count, int** rowsInt, int** columnsInt, double** rowsReal,
                         double** columnsReal);

// The same into caller-held vectors (reused between blobs). 0 or 1.
int TraceBlobContour(const unsigned char* binary, int rows, int columns, unsigned char mask, int startRow,
                     int startColumn, std::vector<int>& rowsOut, std::vector<int>& columnsOut);

// Traces every border of the region pixels (bit 0) and marks them with bit 1.
// lengths, rowLists, columnLists: new[] arrays of *count entries, each list new[].
// Free with FreeContourLists. 0 or 1.
int CalculateAllBlobContour(unsigned char* binary, int rows, int columns, int* count, int** lengths,
                            int*** rowLists, int*** columnLists);
void FreeContourLists(int count, int* lengths, int** rowLists, int** columnLists);

// Clockwise outline of a region in image coordinates (new[] arrays). 0 or 1.
int CalculateContour(const CRoi* roi, int imageRows, int* count, int** rows, int** columns);
// The same points handed to visit(row, column) in the same order, none stored
// (a point past a mismatched count may have been visited before the 1). 0 or 1.
int VisitContour(const CRoi* roi, int imageRows, const std::function<void(int, int)>& visit);

// Keeps the scan lines whose row lies in 0..imageRows-1 and whose end is not
// below their start (in place; *count shrinks); consecutive tells whether the
// kept rows follow each other. 0.
int PurifyLeadingTrailingEdge(int* rows, int* firstColumns, int* lastColumns, int* count, int imageRows,
                              bool* consecutive);

// Moves each contour point to the crossing of the threshold level between it and
// its outer neighbour. rowsReal/columnsReal: count entries, filled here. 0 or -1.
int CalculateSubpixelContour(unsigned char** rowPointers, int rows, int columns, unsigned char low,
                             unsigned char high, int count, const int* rowsInt, const int* columnsInt,
                             double* rowsReal, double* columnsReal);

// Signed area (positive for the clockwise traces) and length of a closed polygon. 0.
int CalculatePolygonArea(const double* rows, int count, const double* columns, double* area);
int CalculatePolygonPerimeter(int count, const double* rows, const double* columns, double* length);
