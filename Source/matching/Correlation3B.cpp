#include "Correlation3B.h"

#include "Correlation3BKernels.h"
#include "Image.h"
#include "Log.h"
#include "Roi.h"
#include "Timer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace {

using namespace correlation3b;

// Never-computed score map cells.
constexpr float kNoScore = -1000.0f;
// Other places of the coarsest level followed to full resolution: at most this
// many, scoring at most this much below its best.
constexpr int kOtherPlaces = 2;
constexpr float kOtherPlaceReach = 0.02f;
// ... and only where that best scores at least this much.
constexpr float kOtherPlaceFloor = 0.7f;

void setRectangle(CRoi_Rectangle& rect, double centreRow, double centreCol, double halfHeight,
                  double halfWidth, double angle)
{
    rect.m_dCenterRow = centreRow;
    rect.m_dCenterCol = centreCol;
    rect.m_dHalfHeight = halfHeight;
    rect.m_dHalfWidth = halfWidth;
    rect.m_dAngle = angle;
}

struct ScanLines
{
    int* rows = nullptr;
    int* first = nullptr;
    int* last = nullptr;
    int count = 0;
    ~ScanLines()
    {
        delete[] rows;
        delete[] first;
        delete[] last;
    }
};

// Half extents of a pattern of rows x columns under rotation (|sin|, |cos|).
inline void rotatedHalfExtents(int rows, int cols, float absSin, float absCos, float* halfRows,
                               float* halfCols)
{
    *halfRows = ((cols - 1) * absSin + (rows - 1) * absCos) / 2.0f;
    *halfCols = ((cols - 1) * absCos + (rows - 1) * absSin) / 2.0f;
}

}  // namespace

namespace {

// The centres one level search visits: the scan lines of the search rectangle, or its
// centre alone when the rectangle has a negative half extent.
struct CandidateLines
{
    ScanLines owned;
    int singleRow = 0, singleFirst = 0, singleLast = 0;
    const int* rows = nullptr;
    const int* first = nullptr;
    const int* last = nullptr;
    int count = 0;

    explicit CandidateLines(CRoi* searchRect)
    {
        if (searchRect->GetHalfWidth() < 0.0 || searchRect->GetHalfHeight() < 0.0) {
            LogMessage(1, "Warning: Search ROI is restricted to its center because half width or half height is negative!\n");
            singleRow = static_cast<int>(std::floor(searchRect->GetCenterRow() + 0.5));
            singleFirst = singleLast = static_cast<int>(std::floor(searchRect->GetCenterCol() + 0.5));
            rows = &singleRow;
            first = &singleFirst;
            last = &singleLast;
            count = 1;
        } else {
            searchRect->GetScanLines(&owned.rows, &owned.first, &owned.last, &owned.count);
            rows = owned.rows;
            first = owned.first;
            last = owned.last;
            count = owned.rows ? owned.count : 0;
        }
    }
};

// Scores of the candidates over the lines' bounding box; only its part where candidates
// can be computed is stored (the rest would hold "never computed" anyway).
class ScoreMap
{
public:
    ScoreMap(const CandidateLines& lines, int rowLo, int rowHi, int colLo, int colHi)
    {
        int r0 = lines.rows[0], r1 = lines.rows[lines.count - 1];
        int c0 = lines.first[0], c1 = lines.last[0];
        for (int i = 1; i < lines.count; ++i) {
            c0 = std::min(c0, lines.first[i]);
            c1 = std::max(c1, lines.last[i]);
        }
        r0 = std::max(r0, rowLo);
        r1 = std::min(r1, rowHi);
        c0 = std::max(c0, colLo);
        c1 = std::min(c1, colHi);
        if (r0 <= r1 && c0 <= c1) {
            m_row0 = r0;
            m_col0 = c0;
            m_rows = r1 - r0 + 1;
            m_cols = c1 - c0 + 1;
            m_cells.assign(static_cast<size_t>(m_rows) * m_cols, kNoScore);
        }
    }
    ScoreMap() = default;

    bool empty() const { return m_cells.empty(); }

    int row0() const { return m_row0; }
    int col0() const { return m_col0; }
    int rows() const { return m_rows; }
    int cols() const { return m_cols; }

    float* cell(int r, int c)
    {
        if (m_cells.empty() || r < m_row0 || c < m_col0 || r >= m_row0 + m_rows || c >= m_col0 + m_cols)
            return nullptr;
        return &m_cells[static_cast<size_t>(r - m_row0) * m_cols + (c - m_col0)];
    }

private:
    int m_row0 = 0, m_col0 = 0, m_rows = 0, m_cols = 0;
    std::vector<float> m_cells;
};

// A place a level's search scored, in that level's pixels.
struct LevelPlace
{
    float score = -1.0f;
    int row = 0, col = 0;
};

// One level's exhaustive search over the candidate lines.
class LevelSearch
{
public:
    LevelSearch(const unsigned char* pattern, const CImage* image, const int* offsets, int n,
                const CandidateLines& lines, float halfRows, float halfColumns)
        : m_lines(lines),
          m_kernel(pattern, offsets, n),
          m_plane(planeOf(image)),
          m_imageRows(rowsOf(image)),
          m_imageCols(colsOf(image)),
          m_imageSize(static_cast<int64_t>(m_imageRows) * m_imageCols),
          m_n(n),
          m_firstOffset(offsets[0])
    {
        // A pattern pixel lies floor(0.5 + p) from the candidate, p in [-half, half]: an
        // even extent reaches one pixel less before the candidate than after it, so a
        // pattern touching the image's top or left edge is a candidate too.
        m_rowLo = -static_cast<int>(std::floor(0.5f - halfRows));
        m_rowHi = m_imageRows - 1 - static_cast<int>(std::floor(0.5f + halfRows));
        m_colLo = -static_cast<int>(std::floor(0.5f - halfColumns));
        m_colHi = m_imageCols - 1 - static_cast<int>(std::floor(0.5f + halfColumns));
    }

    void setPatternStatistics(float mean, float variance)
    {
        m_meanP = mean;
        m_varianceP = variance;
    }
    void keepMap() { m_map = ScoreMap(m_lines, m_rowLo, m_rowHi, m_colLo, m_colHi); }
    // The map kept for other places than the best, not for its sub-pixel position.
    void keepMapForPlaces()
    {
        keepMap();
        m_interpolate = false;
    }
    void useRectangleWindows(const unsigned char* pattern, const int* offsets);
    // 0, 4 (time-out) or -1 (bad mode, checked once a candidate is computed).
    int scan(int mode, int timeoutMs, TimerData* timer);
    bool found() const { return m_haveBest; }
    void result(float* score, float* row, float* column);
    std::vector<LevelPlace> otherPlaces(int radius, float below, int most);

private:
    // Candidate range of a line: inside the margins, and every pixel read inside the image.
    bool lineRange(int i, int64_t* x0, int64_t* x1) const
    {
        const int y = m_lines.rows[i];
        if (y < m_rowLo || y > m_rowHi)
            return false;
        const int64_t lineBase = static_cast<int64_t>(y) * m_imageCols;
        *x0 = std::max<int64_t>(std::max(m_lines.first[i], m_colLo), -m_kernel.minOffset() - lineBase);
        *x1 = std::min<int64_t>(std::min(m_lines.last[i], m_colHi), m_imageSize - 1 - m_kernel.maxOffset() - lineBase);
        return *x0 <= *x1;
    }

    const CandidateLines& m_lines;
    CorrelationKernel m_kernel;
    const unsigned char* m_plane;
    int m_imageRows, m_imageCols;
    int64_t m_imageSize;  // every address a candidate reads lies below it, whatever the offsets hold
    int m_n;
    int m_firstOffset;  // the first pattern pixel's image offset: the top left of a window
    double m_meanP = 0.0, m_varianceP = 1.0;
    int m_rowLo = 0, m_rowHi = 0, m_colLo = 0, m_colHi = 0;
    ScoreMap m_map;
    std::unique_ptr<RectangleWindows> m_rect;
    int m_rectRows = 0, m_rectWidth = 0;
    float m_best = -1.0f;
    int m_bestRow = 0, m_bestCol = 0;
    bool m_haveBest = false;
    bool m_interpolate = true;
};

// An upright pattern without mask gets its window sums from integral images over the
// rows and columns its candidates' windows cover.
void LevelSearch::useRectangleWindows(const unsigned char* pattern, const int* offsets)
{
    if (m_n > kRectMaxPixels || !RectangleWindows::shapeOf(offsets, m_n, m_imageCols, &m_rectRows, &m_rectWidth))
        return;
    int64_t top = m_imageRows, bottom = -1, left = m_imageCols, right = -1;
    for (int i = 0; i < m_lines.count; ++i) {
        int64_t x0, x1;
        if (!lineRange(i, &x0, &x1))
            continue;
        const int64_t lineBase = static_cast<int64_t>(m_lines.rows[i]) * m_imageCols;
        const int64_t a0 = lineBase + x0 + offsets[0], a1 = lineBase + x1 + offsets[0];
        top = std::min(top, a0 / m_imageCols);
        bottom = std::max(bottom, a1 / m_imageCols + m_rectRows - 1);
        if (a0 / m_imageCols == a1 / m_imageCols) {
            left = std::min(left, a0 % m_imageCols);
            right = std::max(right, a1 % m_imageCols + m_rectWidth - 1);
        } else {
            left = 0;
            right = m_imageCols - 1;
        }
    }
    bottom = std::min<int64_t>(bottom, m_imageRows - 1);
    right = std::min<int64_t>(right, m_imageCols - 1);
    if (top <= bottom && left <= right) {
        m_rect = std::make_unique<RectangleWindows>(pattern, m_rectRows, m_rectWidth);
        m_rect->build(m_plane, m_imageCols, static_cast<int>(top), static_cast<int>(left),
                      static_cast<int>(bottom - top + 1), static_cast<int>(right - left + 1));
    }
}

// The scores of a batch of count candidates from column first of row y: into
// the score map's cells when it keeps them, and into the best so far.
[[gnu::always_inline]] inline void keepScores(const float* scores, int count, float* cells, int y, int first,
                                              float& best, int& bestRow, int& bestCol, bool& haveBest)
{
    for (int k = 0; k < count; ++k) {
        const float c = scores[k];
        if (cells)
            cells[k] = c;
        if (c > best) {
            best = c;
            bestRow = y;
            bestCol = first + k;
            haveBest = true;
        }
    }
}

int LevelSearch::scan(int mode, int timeoutMs, TimerData* timer)
{
    const int imageCols = m_imageCols;
    const int64_t imageSize = m_imageSize;
    const int64_t paddedReach =
        m_rect ? static_cast<int64_t>(m_rectRows - 1) * imageCols + m_rect->paddedWidth() : 0;
    const double nd = m_n;
    bool modeChecked = false;
    // Read the clock about every 64k pixel products, at least once a candidate.
    const int checkEvery = std::max(1, 65536 / m_n);
    int untilCheck = 0;
    int result = 0;
    const double meanP = m_meanP, varianceP = m_varianceP;
    // the loop's state in locals, which the compiler keeps in registers
    const RectangleWindows* rect = m_rect.get();
    const int rectWidth = m_rectWidth;
    const unsigned char* plane = m_plane;
    float best = m_best;
    int bestRow = m_bestRow, bestCol = m_bestCol;
    bool haveBest = m_haveBest;

    // Candidates go in batches: their sums first, then the scores of the whole
    // batch in one loop, whose divisions overlap.
    constexpr int kBatch = 256;
    double batchG[kBatch], batchGG[kBatch], batchPG[kBatch];
    float batchScore[kBatch];
    for (int i = 0; i < m_lines.count && result == 0; ++i) {
        int64_t x0, x1;
        if (!lineRange(i, &x0, &x1))
            continue;
        const int y = m_lines.rows[i];
        const int64_t lineBase = static_cast<int64_t>(y) * imageCols;
        // Top-left pixel of the first candidate's window.
        int64_t start = lineBase + x0 + m_firstOffset;
        int windowRow = static_cast<int>(start / imageCols);
        int windowCol = static_cast<int>(start % imageCols);
        for (int64_t first = x0; first <= x1 && result == 0; first += kBatch) {
            const int count = static_cast<int>(std::min<int64_t>(kBatch, x1 - first + 1));
            for (int k = 0; k < count;) {
                // Four neighbouring windows at once where all four lie in the
                // integral images and their padded reads in the image.
                const bool fast = rect && windowCol + rectWidth <= imageCols && start + paddedReach <= imageSize &&
                                  rect->covers(windowRow, windowCol);
                const bool four = fast && k + 4 <= count && windowCol + 3 + rectWidth <= imageCols &&
                                  start + 3 + paddedReach <= imageSize && rect->covers(windowRow, windowCol + 3);
                const int group = four ? 4 : 1;
                if (timeoutMs > 0 && (untilCheck -= group) < 0) {
                    untilCheck = checkEvery - 1;
                    if (TimerElapsedMs(timer) > timeoutMs) {
                        LogMessage(2, "Warning: Correlation3B_FindInLevel() timed out.\n");
                        result = 4;
                        break;
                    }
                }
                if (!modeChecked) {
                    if (mode < 0 || mode > 2) {
                        LogMessage(1, "Error: Bad mode for calculation of correlation!\n");
                        result = -1;
                        break;
                    }
                    modeChecked = true;
                }
                Sums sums[4];
                if (four)
                    rect->sums4(windowRow, windowCol, plane + start, imageCols, sums);
                else if (fast)
                    sums[0] = rect->sums(windowRow, windowCol, plane + start, imageCols);
                else
                    sums[0] = m_kernel.sums(plane + lineBase + first + k);
                for (int j = 0; j < group; ++j, ++k) {
                    batchG[k] = static_cast<double>(sums[j].g);
                    batchGG[k] = static_cast<double>(sums[j].gg);
                    batchPG[k] = static_cast<double>(sums[j].pg);
                }
                start += group;
                windowCol += group;
                if (windowCol >= imageCols) {
                    windowCol -= imageCols;
                    ++windowRow;
                }
            }
            if (result != 0)
                break;
            correlations(batchG, batchGG, batchPG, count, nd, meanP, varianceP, batchScore);
            keepScores(batchScore, count, m_map.cell(y, static_cast<int>(first)), y, static_cast<int>(first), best,
                       bestRow, bestCol, haveBest);
        }
    }
    m_best = best;
    m_bestRow = bestRow;
    m_bestCol = bestCol;
    m_haveBest = haveBest;
    return result;
}

// The best candidate; with a score map, moved to the vertex of the parabola through it
// and its two neighbours, separately along the row and the column axis.
void LevelSearch::result(float* score, float* row, float* column)
{
    *score = scoreOf(m_best);
    *row = static_cast<float>(m_bestRow);
    *column = static_cast<float>(m_bestCol);
    if (m_map.empty() || !m_interpolate || m_bestRow <= 0 || m_bestCol <= 0)
        return;
    auto triple = [&](int dr, int dc, float* v) -> bool {
        bool usable = true;
        for (int k = -1; k <= 1; ++k) {
            float* cell = m_map.cell(m_bestRow + k * dr, m_bestCol + k * dc);
            if (!cell || *cell < -999.9999998807907f) {
                usable = false;
                continue;
            }
            v[k + 1] = scoreOf(*cell);
        }
        return usable;
    };
    float vr[3] = {0, 0, 0}, vc[3] = {0, 0, 0};
    const bool rowUsable = triple(1, 0, vr);
    const bool colUsable = triple(0, 1, vc);
    if (rowUsable) {
        const float d = 2.0f * (vr[0] + vr[2] - 2.0f * vr[1]);
        if (std::fabs(d) > 1.1920929e-7f)
            *row += (vr[0] - vr[2]) / d;
    }
    if (colUsable) {
        const float d = 2.0f * (vc[0] + vc[2] - 2.0f * vc[1]);
        if (std::fabs(d) > 1.1920929e-7f)
            *column += (vc[0] - vc[2]) / d;
    }
}

// Local maxima of the score map apart from the best, each more than `radius`
// from the best and from each other, scoring at most `below` less than the
// best: the places a look-alike could have beaten on this level although the
// pattern itself lies there. Best first, at most `most`.
std::vector<LevelPlace> LevelSearch::otherPlaces(int radius, float below, int most)
{
    std::vector<LevelPlace> found;
    if (m_map.empty() || !m_haveBest || most <= 0)
        return found;
    // compared in the map's own terms, the square of the score
    const float floor = std::max(0.0f, scoreOf(m_best) - below);
    const float rawFloor = floor * floor;
    std::vector<LevelPlace> peaks;
    for (int r = m_map.row0(); r < m_map.row0() + m_map.rows(); ++r) {
        const float* line = m_map.cell(r, m_map.col0());
        for (int c = m_map.col0(); c < m_map.col0() + m_map.cols(); ++c) {
            const float v = line[c - m_map.col0()];
            if (v < rawFloor || v <= 0.0f)
                continue;
            bool peak = true;
            for (int dr = -1; dr <= 1 && peak; ++dr)
                for (int dc = -1; dc <= 1 && peak; ++dc) {
                    const float* n = m_map.cell(r + dr, c + dc);
                    // ties go to the first in scan order
                    peak = !n || (dr == 0 && dc == 0) || *n < v || (*n == v && (dr > 0 || (dr == 0 && dc > 0)));
                }
            if (peak)
                peaks.push_back({scoreOf(v), r, c});
        }
    }
    std::stable_sort(peaks.begin(), peaks.end(), [](const LevelPlace& a, const LevelPlace& b) { return a.score > b.score; });
    auto apart = [radius](const LevelPlace& a, int row, int col) {
        return std::abs(a.row - row) > radius || std::abs(a.col - col) > radius;
    };
    for (const LevelPlace& p : peaks) {
        if (static_cast<int>(found.size()) >= most)
            break;
        if (!apart(p, m_bestRow, m_bestCol))
            continue;
        bool alone = true;
        for (const LevelPlace& q : found)
            alone = alone && apart(p, q.row, q.col);
        if (alone)
            found.push_back(p);
    }
    return found;
}

// Which other places a level's search reports besides its best.
struct PlaceRequest
{
    int radius;
    float below;
    int most;
};

int findInLevel(CImage* pattern, CImage* image, const int* offsets, float mean, float variance, float halfRows,
                float halfColumns, int mode, CRoi* searchRect, int timeoutMs, float* score, float* row, float* column,
                int* found, const PlaceRequest* request, std::vector<LevelPlace>* places)
{
    TimerData timer;
    TimerStart(&timer);
    *score = -1.0f;
    *row = 0.0f;
    *column = 0.0f;
    *found = 0;

    if (!pattern || !planeOf(pattern)) {
        LogMessage(1, "Error: No pattern available!\n");
        return -1;
    }
    const int64_t n64 = static_cast<int64_t>(rowsOf(pattern)) * colsOf(pattern);
    if (rowsOf(pattern) <= 0 || colsOf(pattern) <= 0 || n64 < 4) {
        LogMessage(1, "Warning: Pattern is not searched on this level because pattern is too small!\n");
        return -1;
    }
    if (!image || !planeOf(image) || rowsOf(image) <= 0 || colsOf(image) <= 0 || !offsets || !searchRect) {
        LogMessage(1, "Error: Bad size of image!\n");
        return -1;
    }
    if (n64 > std::numeric_limits<int>::max() / 2) {
        LogMessage(1, "Error: Bad size of image!\n");
        return -1;
    }

    const CandidateLines lines(searchRect);
    LevelSearch search(planeOf(pattern), image, offsets, static_cast<int>(n64), lines, halfRows, halfColumns);
    if ((mode == 0 || mode == 1) && lines.count > 0)
        search.keepMap();
    else if (request && lines.count > 0)
        search.keepMapForPlaces();
    search.useRectangleWindows(planeOf(pattern), offsets);
    search.setPatternStatistics(mean, variance);
    const int result = search.scan(mode, timeoutMs, &timer);
    if (result != 0)
        return result;
    if (!search.found())
        return 0;
    search.result(score, row, column);
    *found = 1;
    if (request && places)
        *places = search.otherPlaces(request->radius, request->below, request->most);
    return 0;
}

}  // namespace

int Correlation3B_FindInLevel(CImage* pattern, CImage* image, const int* offsets, float mean,
                              float variance, float halfRows, float halfColumns, int mode,
                              CRoi* searchRect, int timeoutMs, float* score, float* row,
                              float* column, int* found)
{
    return findInLevel(pattern, image, offsets, mean, variance, halfRows, halfColumns, mode, searchRect, timeoutMs,
                       score, row, column, found, nullptr, nullptr);
}

namespace {

// The pattern's geometry under the search angle.
struct Turn
{
    float sinA, cosA, absSin, absCos;
    explicit Turn(float angle)
        : sinA(std::sin(angle)), cosA(std::cos(angle)), absSin(std::fabs(sinA)), absCos(std::fabs(cosA))
    {
    }
};

// Rectangles of every pyramid level that hold the search rectangle's bounding box grown
// by the turned pattern's half extents: the parts of the image the search reads.
std::vector<CRoi_Rectangle> levelAreas(CRoi* searchRect, int rows0, int cols0, const Turn& turn, int numLevels)
{
    float halfRows0, halfCols0;
    rotatedHalfExtents(rows0, cols0, turn.absSin, turn.absCos, &halfRows0, &halfCols0);
    double bRowMin, bRowMax, bColMin, bColMax;
    searchRect->GetBoundingBox(&bRowMin, &bRowMax, &bColMin, &bColMax);
    bRowMin -= halfRows0;
    bRowMax += halfRows0;
    bColMin -= halfCols0;
    bColMax += halfCols0;
    std::vector<CRoi_Rectangle> areas(numLevels);
    for (int k = 0; k < numLevels; ++k) {
        const double f = std::ldexp(1.0, -k);
        setRectangle(areas[k], ((bRowMin + bRowMax) / 2.0 + 0.5) * f - 0.5,
                     ((bColMin + bColMax) / 2.0 + 0.5) * f - 0.5, (bRowMax - bRowMin) / 2.0 * f,
                     (bColMax - bColMin) / 2.0 * f, 0.0);
    }
    return areas;
}

bool timedOut(int timeoutMs, TimerData* timer)
{
    if (timeoutMs > 0 && TimerElapsedMs(timer) > timeoutMs) {
        LogMessage(2, "Warning: Correlation3B_Find() timed out.\n");
        return true;
    }
    return false;
}

// The image pyramid over the level areas; level 0 is the caller's image. 0, 4 (time-out)
// or 1 (a reduction failed).
int buildImagePyramid(CImage* image, std::vector<CRoi_Rectangle>& areas, int numLevels, int timeoutMs,
                      TimerData* timer, std::vector<std::unique_ptr<CImage>>& owned, std::vector<CImage*>& levels)
{
    owned.resize(numLevels);
    levels.assign(numLevels, nullptr);
    levels[0] = image;
    for (int k = 0; k + 1 < numLevels; ++k) {
        if (timedOut(timeoutMs, timer))
            return 4;
        CImage* next = nullptr;
        if (ReduceSubimage(levels[k], &areas[k], &next, false) != 0)
            return 1;
        owned[k + 1].reset(next);
        levels[k + 1] = next;
    }
    return 0;
}

// Offsets of a level's pattern pixels (those of mask cell 3 with a mask) in an image of
// `width` columns, turned about the pattern's geometric centre, and the mean rounding of
// the offsets: where the level's candidate lies relative to that centre (0.5 for an even,
// unrotated extent, about 0 otherwise). 0, 4 (time-out) or 1 (pattern and mask levels
// that do not belong together).
int patternOffsets(int rows, int cols, const unsigned char* mask, bool masked, int64_t pixels, int64_t offsetRoom,
                   int width, const Turn& turn, int timeoutMs, TimerData* timer, int* offsets, double* biasRow,
                   double* biasCol)
{
    int64_t count = 0;
    bool consistent = pixels <= offsetRoom && (!masked || mask || rows * cols == 0);
    const float centreR = (rows - 1) / 2.0f;
    const float centreC = (cols - 1) / 2.0f;
    double residualRow = 0.0, residualCol = 0.0;
    for (int r = 0; r < rows && consistent; ++r) {
        if (timedOut(timeoutMs, timer))
            return 4;
        const float dr = r - centreR;
        for (int c = 0; c < cols; ++c) {
            if (mask && mask[static_cast<size_t>(r) * cols + c] != 3)
                continue;
            if (count >= pixels) {
                consistent = false;
                break;
            }
            const float dc = c - centreC;
            const float pr = dr * turn.cosA - dc * turn.sinA;
            const float pc = dc * turn.cosA + dr * turn.sinA;
            const int orow = static_cast<int>(std::floor(0.5f + pr));
            const int ocol = static_cast<int>(std::floor(pc + 0.5f));
            residualRow += orow - pr;
            residualCol += ocol - pc;
            offsets[count++] = orow * width + ocol;
        }
    }
    if (!consistent || count != pixels) {
        LogMessage(1, "Error: Correlation3B_FindInLevel() failed. (Error %d)\n", -1);
        return 1;
    }
    *biasRow = count > 0 ? residualRow / count : 0.0;
    *biasCol = count > 0 ? residualCol / count : 0.0;
    return 0;
}

// The candidate carried from one level to the next finer one.
struct Candidate
{
    bool found = false;
    float row = 0.0f, column = 0.0f, score = -1.0f;
    double biasRow = 0.0, biasCol = 0.0;  // of the level it was found on
    int rows = 0, cols = 0;               // pattern extent of that level
};

// Where level k searches: a 6 x 6 window around the coarser candidate's pattern centre,
// doubled and moved to this level's pattern centre (a level of odd extent is half a
// coarse pixel wider than twice the coarser one); without one, the search rectangle.
void levelSearchRect(const Candidate& cand, int k, int rows, int cols, double biasRow, double biasCol,
                     const Turn& turn, CRoi* searchRect, CRoi_Rectangle& rect)
{
    if (cand.found) {
        const double dRow = (rows - 2.0 * cand.rows) / 2.0;
        const double dCol = (cols - 2.0 * cand.cols) / 2.0;
        const double centreRow =
            (cand.row + cand.biasRow + 0.5) * 2.0 - 0.5 + dRow * turn.cosA - dCol * turn.sinA - biasRow;
        const double centreCol =
            (cand.column + cand.biasCol + 0.5) * 2.0 - 0.5 + dRow * turn.sinA + dCol * turn.cosA - biasCol;
        setRectangle(rect, centreRow, centreCol, 3.0, 3.0, 0.0);
    } else {
        const double f = std::ldexp(1.0, -k);
        setRectangle(rect, (searchRect->GetCenterRow() + 0.5) * f - 0.5, (searchRect->GetCenterCol() + 0.5) * f - 0.5,
                     searchRect->GetHalfHeight() * f, searchRect->GetHalfWidth() * f, searchRect->GetAngle());
    }
}

// The pattern pyramid and what every level's search shares.
struct PyramidSearch {
    CImage** patternPyramid;
    CImage** maskPyramid;
    int* offsets;
    const float* means;
    const float* variances;
    const Turn& turn;
    CRoi* searchRect;
    int timeoutMs;
    TimerData* timer;
    int64_t offsetRoom; // the offsets array holds one entry per pixel of pattern level 0
    // the level whose offsets the offsets array holds, and their rounding
    mutable int offsetsLevel = -1;
    mutable double offsetsBiasRow = 0.0, offsetsBiasCol = 0.0;

    // Geometry of the unpacked pattern on a level.
    bool levelShape(int k, int* rows, int* cols) const
    {
        const CImage* shape = maskPyramid ? maskPyramid[k] : patternPyramid[k];
        if (!shape)
            return false;
        *rows = rowsOf(shape);
        *cols = colsOf(shape);
        return true;
    }
};

// Searches level k of the image around the coarser level's candidate (or in the search
// rectangle at the top) and moves the candidate to this level; with `others`, the other
// places of the level that come close to it as candidates too. 0, 1 failed, 4 timed out.
int searchLevel(const PyramidSearch& p, int k, CImage* level, Candidate& cand, std::vector<Candidate>* others = nullptr)
{
    int rows = 0, cols = 0;
    if (!p.levelShape(k, &rows, &cols) || !p.patternPyramid[k]) {
        LogMessage(1, "Error: No pattern available!\n");
        LogMessage(1, "Error: Correlation3B_FindInLevel() failed. (Error %d)\n", -1);
        return 1;
    }
    const unsigned char* mask = p.maskPyramid ? planeOf(p.maskPyramid[k]) : nullptr;
    const int64_t pixels = static_cast<int64_t>(rowsOf(p.patternPyramid[k])) * colsOf(p.patternPyramid[k]);
    double biasRow = p.offsetsBiasRow, biasCol = p.offsetsBiasCol;
    // the other places of a level are searched with the offsets of its best
    if (p.offsetsLevel != k) {
        p.offsetsLevel = -1;
        const int result = patternOffsets(rows, cols, mask, p.maskPyramid != nullptr, pixels, p.offsetRoom,
                                          colsOf(level), p.turn, p.timeoutMs, p.timer, p.offsets, &biasRow, &biasCol);
        if (result != 0)
            return result;
        p.offsetsLevel = k;
        p.offsetsBiasRow = biasRow;
        p.offsetsBiasCol = biasCol;
    }

    CRoi_Rectangle rect;
    levelSearchRect(cand, k, rows, cols, biasRow, biasCol, p.turn, p.searchRect, rect);
    cand.biasRow = biasRow;
    cand.biasCol = biasCol;
    cand.rows = rows;
    cand.cols = cols;

    int levelTimeout = 0;
    if (p.timeoutMs > 0) {
        levelTimeout = p.timeoutMs - TimerElapsedMs(p.timer);
        if (levelTimeout <= 0) {
            LogMessage(2, "Warning: Correlation3B_Find() timed out.\n");
            return 4;
        }
    }
    float halfRows, halfCols;
    rotatedHalfExtents(rows, cols, p.turn.absSin, p.turn.absCos, &halfRows, &halfCols);
    float levelScore = -1.0f, levelRow = 0.0f, levelCol = 0.0f;
    int levelFound = 0;
    // Apart by more than half the pattern, within kOtherPlaceReach of the best score.
    const PlaceRequest request{std::max(1, std::min(rows, cols) / 2), kOtherPlaceReach, kOtherPlaces};
    std::vector<LevelPlace> places;
    const int rc = findInLevel(p.patternPyramid[k], level, p.offsets, p.means[k], p.variances[k], halfRows, halfCols,
                               k > 0 ? 2 : 1, &rect, levelTimeout, &levelScore, &levelRow, &levelCol, &levelFound,
                               others ? &request : nullptr, &places);
    if (rc == 4) {
        LogMessage(2, "Warning: Correlation3B_Find() timed out.\n");
        return 4;
    }
    if (rc != 0) {
        LogMessage(1, "Error: Correlation3B_FindInLevel() failed. (Error %d)\n", rc);
        return 1;
    }
    cand.found = levelFound != 0;
    cand.row = levelRow;
    cand.column = levelCol;
    cand.score = levelScore;
    if (others) {
        others->clear();
        for (const LevelPlace& place : places) {
            Candidate other = cand;
            other.row = static_cast<float>(place.row);
            other.column = static_cast<float>(place.col);
            other.score = place.score;
            others->push_back(other);
        }
    }
    return 0;
}

}  // namespace

int Correlation3B_Find(CImage* image, CImage** patternPyramid, CImage** maskPyramid, int* offsets,
                       float* means, float* variances, int numLevels, float angle, CRoi* searchRect,
                       int timeoutMs, double* score, double* row, double* column, double* outAngle,
                       int* found)
{
    TimerData timer;
    TimerStart(&timer);
    *score = -1.0;
    *row = 0.0;
    *column = 0.0;
    *outAngle = 0.0;
    *found = 0;
    if (numLevels < 1) {
        LogMessage(1, "Error: NumLevel must be at least 1!\n");
        return -1;
    }
    if (!image || !planeOf(image) || rowsOf(image) <= 0 || colsOf(image) <= 0 || !isSingleChannel(image)) {
        LogMessage(1, "Error: Bad size of image!\n");
        return -1;
    }
    if (!patternPyramid || !patternPyramid[0] || !offsets || !means || !variances || !searchRect) {
        LogMessage(1, "Error: No pattern available!\n");
        return -1;
    }

    const Turn turn(angle);
    const int64_t offsetRoom = static_cast<int64_t>(rowsOf(patternPyramid[0])) * colsOf(patternPyramid[0]);
    const PyramidSearch search{patternPyramid, maskPyramid, offsets, means,   variances,
                               turn,           searchRect,  timeoutMs, &timer, offsetRoom};
    int rows0 = 0, cols0 = 0;
    if (!search.levelShape(0, &rows0, &cols0)) {
        LogMessage(1, "Error: No pattern available!\n");
        return -1;
    }
    std::vector<CRoi_Rectangle> areas = levelAreas(searchRect, rows0, cols0, turn, numLevels);
    std::vector<std::unique_ptr<CImage>> owned;
    std::vector<CImage*> levels;
    if (const int rc = buildImagePyramid(image, areas, numLevels, timeoutMs, &timer, owned, levels); rc != 0)
        return rc;

    // The coarsest level's best place is followed down to level 0, and so are
    // the places that come close to it there as long as they stay close to the
    // best of each finer level: a look-alike can beat the pattern on a coarse
    // level (a round hole beside the taught one, 0.997 against 1.0 at full
    // resolution), and followed alone it was taken for the match.
    const int top = numLevels - 1;
    std::vector<Candidate> others;
    Candidate cand;
    int result = searchLevel(search, top, levels[top], cand, top > 0 ? &others : nullptr);
    // a poor best has no look-alike worth the time: the pattern is not there as taught
    if (!cand.found || cand.score < kOtherPlaceFloor)
        others.clear();
    for (int k = top - 1; k >= 0 && result == 0; --k) {
        result = searchLevel(search, k, levels[k], cand);
        if (result != 0)
            break;
        float best = cand.found ? cand.score : -1.0f;
        for (Candidate& other : others) {
            const int rc = searchLevel(search, k, levels[k], other);
            if (rc == 4)
                result = 4;
            if (rc != 0)
                other.found = false;
            else if (other.found)
                best = std::max(best, other.score);
        }
        others.erase(std::remove_if(others.begin(), others.end(),
                                    [best](const Candidate& c) { return !c.found || c.score < best - kOtherPlaceReach; }),
                     others.end());
    }
    if (result == 0)
        for (const Candidate& other : others)
            if (!cand.found || other.score > cand.score)
                cand = other;

    // Only a search that went down to level 0 has a position in image pixels;
    // a coarse level's candidate lies in that level's grid.
    if (result == 0 && cand.found) {
        *score = cand.score;
        *row = cand.row;
        *column = cand.column;
        *outAngle = angle;
        *found = 1;
    }
    return result;
}
