/*
 * Finds a grey-value pattern in a single-channel image by normalized cross-correlation, working
 * from a coarse image level to the full one. Correlation3B_Find halves the image level by level,
 * computes where the rotated pattern's pixels fall on a level, and calls
 * Correlation3B_FindInLevel, whose best position narrows the search on the next finer level.
 * Within a level, the window sums come from integral images for an upright rectangular pattern and
 * from direct dot products otherwise, and are then turned into scores in batches. The pattern
 * levels, their means and their variances must exist before the search, and the caller's offsets
 * array is overwritten on each level that is reached. A return value of 0 also covers a search
 * that found nothing, so the found flag has to be read as well.
 */
#include "Correlation3B.h"

#include "Image.h"
#include "Log.h"
#include "Roi.h"
#include "SimdDispatch.h"
#include "Timer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(ZENTO_HAVE_AVX2_KERNELS)
// AVX2 kernels chosen at run time where the processor has them.
#define ZENTO_CORRELATION_AVX2 1
#include <immintrin.h>
#endif

namespace {

// Integer sums over at most this many pixels fit a signed 32-bit integer even
// for squared grey values (33025 * 255^2 < 2^31).
constexpr int kBlockPixels = 33025;

// Never-computed score map cells.
constexpr float kNoScore = -1000.0f;

// ---------------------------------------------------------------------------
// Access to the shared image and region types.

inline unsigned char* planeOf(const CImage* image)
{
    return image->m_pPlane[0];
}

inline int rowsOf(const CImage* image)
{
    return image->m_nRows;
}

inline int colsOf(const CImage* image)
{
    return image->m_nCols;
}

inline bool isSingleChannel(const CImage* image)
{
    return image->m_eColor == COLOR_SINGLE;
}

inline CImage* newSingleImage(int rows, int cols)
{
    return new CImage(rows, cols, COLOR_SINGLE);
}

// Takes the half height before the half width, the same row-before-column order as the centre;
// swapping them compiles silently and turns the search area on its side.
void setRectangle(CRoi_Rectangle& rect, double centreRow, double centreCol, double halfHeight,
                  double halfWidth, double angle)
{
    rect.m_dCenterRow = centreRow;
    rect.m_dCenterCol = centreCol;
    rect.m_dHalfHeight = halfHeight;
    rect.m_dHalfWidth = halfWidth;
    rect.m_dAngle = angle;
}

// Owns the three arrays that GetScanLines hands out, so that each return path of
// Correlation3B_FindInLevel frees them. An instance must not be copied, because both copies would
// delete the same arrays.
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

// ---------------------------------------------------------------------------
// Halving kernels. Cell (r, c) of the target takes the 2 x 2 source cells
// starting at (2r, 2c).

void reduceGreyRows(const unsigned char* src, int srcCols, unsigned char* dst, int dstCols, int r0,
                    int r1, int c0, int c1)
{
    // The bounds r1 and c1 are inclusive, so the source must have at least 2 * r1 + 2 rows and 2 *
    // c1 + 2 columns. ReduceSubimage ensures this by clipping to half the source size, rounded
    // down.
    for (int r = r0; r <= r1; ++r) {
        const unsigned char* a = src + static_cast<std::ptrdiff_t>(2 * r) * srcCols;
        const unsigned char* b = a + srcCols;
        unsigned char* out = dst + static_cast<std::ptrdiff_t>(r) * dstCols;
        int c = c0;
#if defined(__SSE2__)
        const __m128i lowBytes = _mm_set1_epi16(0x00FF);
        // One step turns 32 source columns of two rows into 16 target cells. The condition is
        // written against c1 + 1 because c1 itself still belongs to the range; the last source
        // column read is then at most 2 * c1 + 1.
        for (; c + 16 <= c1 + 1; c += 16) {
            const __m128i a0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + 2 * c));
            const __m128i a1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + 2 * c + 16));
            const __m128i b0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + 2 * c));
            const __m128i b1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + 2 * c + 16));
            // even + odd byte of each pair, as 16-bit lanes
            __m128i s0 = _mm_add_epi16(_mm_and_si128(a0, lowBytes), _mm_srli_epi16(a0, 8));
            __m128i s1 = _mm_add_epi16(_mm_and_si128(a1, lowBytes), _mm_srli_epi16(a1, 8));
            s0 = _mm_add_epi16(s0, _mm_add_epi16(_mm_and_si128(b0, lowBytes), _mm_srli_epi16(b0, 8)));
            s1 = _mm_add_epi16(s1, _mm_add_epi16(_mm_and_si128(b1, lowBytes), _mm_srli_epi16(b1, 8)));
            // Four bytes add up to at most 1020, which fits a 16-bit lane, and the shift brings
            // the value back to at most 255, so the packing below does not clip. The mean is
            // truncated: 10, 11, 12 and 14 sum to 47 and give 11.
            s0 = _mm_srli_epi16(s0, 2);
            s1 = _mm_srli_epi16(s1, 2);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + c), _mm_packus_epi16(s0, s1));
        }
#endif
        // Finishes the cells that do not fill a vector step, or the whole row without SSE2. It
        // truncates in the same way, so a cell's value does not depend on which loop produced it.
        for (; c <= c1; ++c)
            out[c] = static_cast<unsigned char>((a[2 * c] + a[2 * c + 1] + b[2 * c] + b[2 * c + 1]) >> 2);
    }
}

// A mask cell counts as inside when its value is exactly 3, and the target holds 3 or 2. Two
// inside cells out of four are enough: 3, 3, 2, 2 gives 3, while 3, 2, 2, 2 gives 2. The tie goes
// to inside, so a mask does not shrink along an edge that cuts the cells in half.
void reduceMaskRows(const unsigned char* src, int srcCols, unsigned char* dst, int dstCols, int r0,
                    int r1, int c0, int c1)
{
    for (int r = r0; r <= r1; ++r) {
        const unsigned char* a = src + static_cast<std::ptrdiff_t>(2 * r) * srcCols;
        const unsigned char* b = a + srcCols;
        unsigned char* out = dst + static_cast<std::ptrdiff_t>(r) * dstCols;
        for (int c = c0; c <= c1; ++c) {
            const int inside = (a[2 * c] == 3) + (a[2 * c + 1] == 3) + (b[2 * c] == 3) + (b[2 * c + 1] == 3);
            out[c] = inside >= 2 ? 3 : 2;
        }
    }
}

// ---------------------------------------------------------------------------
// Correlation kernel. The pattern's offsets are grouped into runs of
// consecutive image addresses, so that each run is a contiguous dot product:
// an unrotated pattern gives one run per pattern row.

struct Run
{
    int offset;  // image offset of the first pixel relative to the candidate
    int start;   // index of the first pixel in the (widened) pattern
    int length;
};

// Longest run; keeps the 32-bit vector lanes far from overflow between flushes.
constexpr int kMaxRun = 4096;
// Pixels summed in vector lanes before they are moved to 64-bit totals.
constexpr int kFlushPixels = 65536;

// Sums over one candidate window: image grey values, their squares, and the products of pattern
// and image. They are 64 bits wide because the general kernel has no small limit on the pattern
// size, and 66052 white pixels already bring gg past 2^32.
struct Sums
{
    int64_t g = 0;
    int64_t gg = 0;
    int64_t pg = 0;
};

// Computes the sums for arbitrary pixel offsets, hence also for rotated and masked patterns.
// Offsets 0, 1, 2, 100, 101 become the runs {0, 0, 3} and {100, 3, 2}: image offset, pattern
// index, length. sums() does no bounds check, so the caller must make sure that centre +
// minOffset() and centre + maxOffset() both lie in the image. The vector loads stay within a run,
// so nothing outside these two limits is read.
class CorrelationKernel
{
public:
    CorrelationKernel(const unsigned char* pattern, const int* offsets, int count)
    {
        m_pattern.resize(static_cast<size_t>(count) + 16);
        for (int j = 0; j < count; ++j)
            m_pattern[j] = pattern[j];
        int j = 0;
        while (j < count) {
            Run run{offsets[j], j, 1};
            // A run ends at a jump in the offsets or at kMaxRun, so a longer stretch simply
            // becomes several runs. The cap matters for the flush logic, which looks at the pixel
            // count only between runs.
            while (j + run.length < count && run.length < kMaxRun &&
                   offsets[j + run.length] == offsets[j + run.length - 1] + 1)
                ++run.length;
            m_runs.push_back(run);
            j += run.length;
        }
        // Dereferencing the result needs at least one offset; Correlation3B_FindInLevel rejects
        // patterns of fewer than four pixels before it builds a kernel.
        m_minOffset = *std::min_element(offsets, offsets + count);
        m_maxOffset = *std::max_element(offsets, offsets + count);
    }

    int minOffset() const { return m_minOffset; }
    int maxOffset() const { return m_maxOffset; }

    // Both variants add exact integers, so the choice of processor path changes the speed and not
    // the score.
    Sums sums(const unsigned char* centre) const
    {
#if defined(ZENTO_CORRELATION_AVX2)
        if (ZentoSimd::UseAvx2())
            return sumsAvx2(centre);
#endif
        return sumsBase(centre);
    }

private:
#if defined(ZENTO_CORRELATION_AVX2)
    // Sixteen pixels per step, widened to 16-bit lanes in one instruction.
    ZENTO_TARGET_AVX2 Sums sumsAvx2(const unsigned char* centre) const
    {
        Sums s;
        const __m256i zero = _mm256_setzero_si256();
        const __m256i ones = _mm256_set1_epi16(1);
        __m256i vg = zero, vgg = zero, vpg = zero;
        int pending = 0;
        for (const Run& run : m_runs) {
            const unsigned char* g = centre + run.offset;
            const int16_t* p = m_pattern.data() + run.start;
            int i = 0;
            // Steps are taken only while 16 pixels of the run remain, since bytes after a run may
            // lie behind the end of the image. The multiply-add instruction joins neighbouring
            // 16-bit products into 32-bit lanes; against a vector of ones it yields plain sums of
            // pairs.
            for (; i + 16 <= run.length; i += 16) {
                const __m256i g16 =
                    _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(g + i)));
                const __m256i p16 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i));
                vg = _mm256_add_epi32(vg, _mm256_madd_epi16(g16, ones));
                vgg = _mm256_add_epi32(vgg, _mm256_madd_epi16(g16, g16));
                vpg = _mm256_add_epi32(vpg, _mm256_madd_epi16(g16, p16));
            }
            // At most one group of eight can remain after the loop above. Its upper half is filled
            // with zeros, so it can be added to the same accumulators without disturbing the upper
            // lanes.
            if (i + 8 <= run.length) {
                const __m128i g8 = _mm_cvtepu8_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(g + i)));
                const __m128i p8 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
                const __m256i wide = _mm256_set_m128i(_mm_setzero_si128(), g8);
                const __m256i pwide = _mm256_set_m128i(_mm_setzero_si128(), p8);
                vg = _mm256_add_epi32(vg, _mm256_madd_epi16(wide, ones));
                vgg = _mm256_add_epi32(vgg, _mm256_madd_epi16(wide, wide));
                vpg = _mm256_add_epi32(vpg, _mm256_madd_epi16(wide, pwide));
                i += 8;
            }
            // The last pixels, seven at most, go straight to the 64-bit totals and therefore need
            // no flush.
            for (; i < run.length; ++i) {
                const int v = g[i];
                s.g += v;
                s.gg += v * v;
                s.pg += v * p[i];
            }
            pending += run.length;
            // Before a flush at most 65535 + 4096 = 69631 pixels can be pending. Eight-pixel
            // groups fill just four lanes, so a lane takes about 17408 products of at most 65025
            // each, roughly 1.13e9 and still below 2^31. Raising kMaxRun or kFlushPixels means
            // redoing this sum.
            if (pending >= kFlushPixels) {
                flushAvx2(vg, vgg, vpg, s);
                vg = vgg = vpg = zero;
                pending = 0;
            }
        }
        // Without this flush the pixels gathered since the last one, or all vector pixels of a
        // small pattern, would be missing from the totals.
        flushAvx2(vg, vgg, vpg, s);
        return s;
    }

    // Adds the lanes to the totals but receives the accumulators by value, so the caller has to
    // zero them if it goes on summing.
    ZENTO_TARGET_AVX2 static void flushAvx2(__m256i vg, __m256i vgg, __m256i vpg, Sums& s)
    {
        alignas(32) int32_t g[8], gg[8], pg[8];
        _mm256_store_si256(reinterpret_cast<__m256i*>(g), vg);
        _mm256_store_si256(reinterpret_cast<__m256i*>(gg), vgg);
        _mm256_store_si256(reinterpret_cast<__m256i*>(pg), vpg);
        for (int k = 0; k < 8; ++k) {
            s.g += g[k];
            s.gg += gg[k];
            s.pg += pg[k];
        }
    }
#endif

    // Baseline variant with the same run, flush and remainder scheme on 128-bit vectors, or plain
    // loops where SSE2 is not available at compile time.
    Sums sumsBase(const unsigned char* centre) const
    {
        Sums s;
#if defined(__SSE2__)
        const __m128i zero = _mm_setzero_si128();
        __m128i vg = zero, vgg = zero, vpg = zero;
        int pending = 0;
        for (const Run& run : m_runs) {
            const unsigned char* g = centre + run.offset;
            const int16_t* p = m_pattern.data() + run.start;
            int i = 0;
            for (; i + 16 <= run.length; i += 16) {
                const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(g + i));
                const __m128i lo = _mm_unpacklo_epi8(bytes, zero);
                const __m128i hi = _mm_unpackhi_epi8(bytes, zero);
                const __m128i plo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
                const __m128i phi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 8));
                // The sum of absolute differences against zero is the byte sum itself, delivered
                // in two 64-bit lanes. That is why vg is added with a 64-bit add while the two
                // product accumulators use 32-bit lanes.
                vg = _mm_add_epi64(vg, _mm_sad_epu8(bytes, zero));
                vgg = _mm_add_epi32(vgg, _mm_add_epi32(_mm_madd_epi16(lo, lo), _mm_madd_epi16(hi, hi)));
                vpg = _mm_add_epi32(vpg, _mm_add_epi32(_mm_madd_epi16(lo, plo), _mm_madd_epi16(hi, phi)));
            }
            if (i + 8 <= run.length) {
                const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(g + i));
                const __m128i lo = _mm_unpacklo_epi8(bytes, zero);
                const __m128i plo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
                vg = _mm_add_epi64(vg, _mm_sad_epu8(bytes, zero));
                vgg = _mm_add_epi32(vgg, _mm_madd_epi16(lo, lo));
                vpg = _mm_add_epi32(vpg, _mm_madd_epi16(lo, plo));
                i += 8;
            }
            for (; i < run.length; ++i) {
                const int v = g[i];
                s.g += v;
                s.gg += v * v;
                s.pg += v * p[i];
            }
            pending += run.length;
            if (pending >= kFlushPixels) {
                flush(vg, vgg, vpg, s);
                vg = vgg = vpg = zero;
                pending = 0;
            }
        }
        flush(vg, vgg, vpg, s);
#else
        for (const Run& run : m_runs) {
            const unsigned char* g = centre + run.offset;
            const int16_t* p = m_pattern.data() + run.start;
            // Plain 32-bit sums are wide enough for one run: 4096 * 255^2 is 266342400. They are
            // moved to the 64-bit totals after each run.
            int32_t sg = 0, sgg = 0, spg = 0;
            for (int i = 0; i < run.length; ++i) {
                const int v = g[i];
                sg += v;
                sgg += v * v;
                spg += v * p[i];
            }
            s.g += sg;
            s.gg += sgg;
            s.pg += spg;
        }
#endif
        return s;
    }

#if defined(__SSE2__)
    // The grey sum arrives in two 64-bit lanes and the products in four 32-bit lanes. The first
    // product lane is widened before the addition, so the lane total is formed in 64 bits.
    static void flush(__m128i vg, __m128i vgg, __m128i vpg, Sums& s)
    {
        alignas(16) int64_t g[2];
        alignas(16) int32_t gg[4];
        alignas(16) int32_t pg[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(g), vg);
        _mm_store_si128(reinterpret_cast<__m128i*>(gg), vgg);
        _mm_store_si128(reinterpret_cast<__m128i*>(pg), vpg);
        s.g += g[0] + g[1];
        s.gg += static_cast<int64_t>(gg[0]) + gg[1] + gg[2] + gg[3];
        s.pg += static_cast<int64_t>(pg[0]) + pg[1] + pg[2] + pg[3];
    }
#endif

    // Grey values widened to signed 16 bits, the operand type of the multiply-add instructions; 0
    // to 255 fits without a change of sign.
    std::vector<int16_t> m_pattern;
    std::vector<Run> m_runs;
    // Smallest and largest offset relative to the candidate, the smallest usually negative. They
    // set the column limits of a search line in Correlation3B_FindInLevel.
    int m_minOffset = 0;
    int m_maxOffset = 0;
};

// Windows of an unrotated, unmasked pattern: one pattern row per image row.
// Grey-value sums and sums of squares of every window come from two integral
// images, so only the cross term is a dot product per candidate. Everything is
// summed modulo 2^32; the true window sums stay below 2^32 (kRectMaxPixels),
// so the wrapped differences are exact and equal the direct sums.
constexpr int64_t kRectMaxPixels = 66051;  // 66051 * 255^2 < 2^32

// Order of use: shapeOf() decides whether the class applies and yields the shape, the constructor
// stores the pattern, build() prepares the tables for one image area, and covers() must hold
// before sums() or sums4() is called for a window. Nothing here checks the padded reads against
// the image end; that is left to the caller.
class RectangleWindows
{
public:
    // Whether the offsets are rows x width pixels, row by row, one image row
    // apart.
    static bool shapeOf(const int* offsets, int count, int imageCols, int* rows, int* width)
    {
        // The length of the first consecutive stretch is taken as the width. In an image 100
        // columns wide, the offsets 0, 1, 2, 100, 101, 102 give width 3 and 2 rows.
        int w = 1;
        while (w < count && offsets[w] == offsets[0] + w)
            ++w;
        // If the pattern is as wide as the image, its rows join into one stretch: offsets 0 to 5
        // in an image of 3 columns give w = 6, which is refused. Such a pattern is then handled by
        // CorrelationKernel with equal sums.
        if (w > imageCols || count % w != 0)
            return false;
        // The first stretch alone proves little, since a masked or slightly rotated pattern may
        // begin with a straight row. Each offset is therefore compared with its place in the grid.
        for (int j = 0; j < count; ++j)
            if (offsets[j] != offsets[0] + (j / w) * imageCols + j % w)
                return false;
        *rows = count / w;
        *width = w;
        return true;
    }

    RectangleWindows(const unsigned char* pattern, int rows, int width)
        : m_rows(rows), m_width(width), m_padded((width + 7) & ~7)
    {
        // Rows padded with zero weights to whole 8-pixel steps.
        m_pattern.assign(static_cast<size_t>(rows) * m_padded, 0);
        // The padded width is the next multiple of 8, so 13 becomes 16 and 16 stays 16. The image
        // bytes read beyond the real width meet zero weights and add nothing to the cross term,
        // which spares the kernels a scalar remainder loop.
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < width; ++c)
                m_pattern[static_cast<size_t>(r) * m_padded + c] = pattern[static_cast<size_t>(r) * width + c];
    }

    int paddedWidth() const { return m_padded; }

    // Integral images over image rows row0..row0+h-1, columns col0..col0+w-1.
    void build(const unsigned char* plane, int imageCols, int row0, int col0, int h, int w)
    {
        m_row0 = row0;
        m_col0 = col0;
        m_h = h;
        m_w = w;
        m_stride = static_cast<size_t>(w) + 1;
        const size_t cells = (static_cast<size_t>(h) + 1) * m_stride;
        // The tables are kept per thread and reused, which avoids an allocation for each search.
        // The object only points into them, so another build() on the same thread, even by a
        // different instance, overwrites its sums.
        thread_local std::vector<uint32_t> sumStore, squareStore;
        // The tables grow but do not shrink here. Both are resized together, so testing the size
        // of one is enough. Old contents may remain, which is why the first row and first column
        // are zeroed explicitly below.
        if (sumStore.size() < cells) {
            sumStore.resize(cells);
            squareStore.resize(cells);
        }
        m_sum = sumStore.data();
        m_square = squareStore.data();
        // The tables have one extra row and column of zeros, so that a window touching the top or
        // left edge of the area uses the same four-corner formula as any other.
        std::fill(m_sum, m_sum + m_stride, 0u);
        std::fill(m_square, m_square + m_stride, 0u);
        for (int r = 0; r < h; ++r) {
            const unsigned char* src = plane + static_cast<std::ptrdiff_t>(row0 + r) * imageCols + col0;
            const uint32_t* prevS = m_sum + static_cast<size_t>(r) * m_stride;
            const uint32_t* prevQ = m_square + static_cast<size_t>(r) * m_stride;
            uint32_t* s = m_sum + static_cast<size_t>(r + 1) * m_stride;
            uint32_t* q = m_square + static_cast<size_t>(r + 1) * m_stride;
            s[0] = q[0] = 0;
            uint32_t rowS = 0, rowQ = 0;
            for (int c = 0; c < w; ++c) {
                const uint32_t v = src[c];
                rowS += v;
                rowQ += v * v;
                // A cell holds the sum over all pixels above and to the left of it: the table
                // value one row up plus the running sum of the current row. Unsigned overflow is
                // intended and wraps modulo 2^32.
                s[c + 1] = prevS[c + 1] + rowS;
                q[c + 1] = prevQ[c + 1] + rowQ;
            }
        }
    }

    // Whether the window with its top-left pixel at image (row, col) lies in
    // the integral images.
    bool covers(int row, int col) const
    {
        // Tests the real window width and not the padded one, because the tables are indexed with
        // the real width; the padded bytes are read from the image itself.
        const int r = row - m_row0, c = col - m_col0;
        return r >= 0 && c >= 0 && r + m_rows <= m_h && c + m_width <= m_w;
    }

    // Sums of the window at image (row, col) whose first pixel is start; reads
    // paddedWidth() bytes of every window row.
    Sums sums(int row, int col, const unsigned char* start, int imageCols) const
    {
        const size_t r0 = static_cast<size_t>(row - m_row0) * m_stride;
        const size_t r1 = r0 + static_cast<size_t>(m_rows) * m_stride;
        const size_t c0 = static_cast<size_t>(col - m_col0);
        const size_t c1 = c0 + static_cast<size_t>(m_width);
        Sums s;
        // Bottom right minus top right minus bottom left plus top left. Wrapped corners still give
        // the right result: with a bottom right of 2^32 + 50, stored as 50, a top right of 2^32 -
        // 100 and zeros on the left, the unsigned difference is 150.
        s.g = static_cast<uint32_t>(m_sum[r1 + c1] - m_sum[r0 + c1] - m_sum[r1 + c0] + m_sum[r0 + c0]);
        s.gg = static_cast<uint32_t>(m_square[r1 + c1] - m_square[r0 + c1] - m_square[r1 + c0] + m_square[r0 + c0]);
#if defined(ZENTO_CORRELATION_AVX2)
        if (ZentoSimd::UseAvx2()) {
            s.pg = crossAvx2(start, imageCols);
            return s;
        }
#endif
        s.pg = crossBase(start, imageCols);
        return s;
    }

    // sums() of the four windows at image (row, col .. col + 3).
    void sums4(int row, int col, const unsigned char* start, int imageCols, Sums* out) const
    {
        const size_t r0 = static_cast<size_t>(row - m_row0) * m_stride;
        const size_t r1 = r0 + static_cast<size_t>(m_rows) * m_stride;
        // Grey and square sums cost four table reads per window, so they are taken one by one; the
        // cross terms below are where handling four windows together saves work.
        for (int k = 0; k < 4; ++k) {
            const size_t c0 = static_cast<size_t>(col + k - m_col0);
            const size_t c1 = c0 + static_cast<size_t>(m_width);
            out[k].g = static_cast<uint32_t>(m_sum[r1 + c1] - m_sum[r0 + c1] - m_sum[r1 + c0] + m_sum[r0 + c0]);
            out[k].gg =
                static_cast<uint32_t>(m_square[r1 + c1] - m_square[r0 + c1] - m_square[r1 + c0] + m_square[r0 + c0]);
        }
        uint32_t pg[4];
#if defined(ZENTO_CORRELATION_AVX2)
        if (ZentoSimd::UseAvx2())
            cross4Avx2(start, imageCols, pg);
        else
#endif
            cross4Base(start, imageCols, pg);
        // The 32-bit totals are unsigned, so a cross term above 2^31 widens to the right positive
        // 64-bit value. Going through a signed type here would turn it negative.
        for (int k = 0; k < 4; ++k)
            out[k].pg = pg[k];
    }

private:
#if defined(ZENTO_CORRELATION_AVX2)
    // Lane sums of four accumulators, one total each.
    ZENTO_TARGET_AVX2 static void totals4(__m256i a0, __m256i a1, __m256i a2, __m256i a3, uint32_t* out)
    {
        // pairwise horizontal adds: (a0 a1 | a0 a1), then (a0 a1 a2 a3 | ...)
        const __m256i h01 = _mm256_hadd_epi32(a0, a1);
        const __m256i h23 = _mm256_hadd_epi32(a2, a3);
        const __m256i h = _mm256_hadd_epi32(h01, h23);
        // The horizontal adds work within each 128-bit half, so both halves now hold partial
        // totals in the order a0, a1, a2, a3. Adding the halves completes them.
        const __m128i t = _mm_add_epi32(_mm256_castsi256_si128(h), _mm256_extracti128_si256(h, 1));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), t);
    }

    // Cross terms of four neighbouring windows: each pattern step loaded once.
    ZENTO_TARGET_AVX2 void cross4Avx2(const unsigned char* start, int imageCols, uint32_t* out) const
    {
        __m256i a0 = _mm256_setzero_si256(), a1 = a0, a2 = a0, a3 = a0;
        const int16_t* p = m_pattern.data();
        for (int r = 0; r < m_rows; ++r, start += imageCols, p += m_padded) {
            int i = 0;
            for (; i + 16 <= m_padded; i += 16) {
                const __m256i w = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i));
                const unsigned char* g = start + i;
                // Window k is the same pattern row against image bytes shifted by k, so one load
                // of the weights serves four windows. The furthest read in a row is three bytes
                // beyond the padded width, which the caller has to allow for.
                a0 = _mm256_add_epi32(a0, _mm256_madd_epi16(_mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(g))), w));
                a1 = _mm256_add_epi32(a1, _mm256_madd_epi16(_mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(g + 1))), w));
                a2 = _mm256_add_epi32(a2, _mm256_madd_epi16(_mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(g + 2))), w));
                a3 = _mm256_add_epi32(a3, _mm256_madd_epi16(_mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(g + 3))), w));
            }
            // The padded width is a multiple of 8, so exactly one group of eight remains here or
            // none at all. Its products are extended with zeros, leaving the upper lanes of the
            // accumulators unchanged.
            if (i < m_padded) {
                const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
                const unsigned char* g = start + i;
                a0 = _mm256_add_epi32(a0, _mm256_zextsi128_si256(_mm_madd_epi16(_mm_cvtepu8_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(g))), w)));
                a1 = _mm256_add_epi32(a1, _mm256_zextsi128_si256(_mm_madd_epi16(_mm_cvtepu8_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(g + 1))), w)));
                a2 = _mm256_add_epi32(a2, _mm256_zextsi128_si256(_mm_madd_epi16(_mm_cvtepu8_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(g + 2))), w)));
                a3 = _mm256_add_epi32(a3, _mm256_zextsi128_si256(_mm_madd_epi16(_mm_cvtepu8_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(g + 3))), w)));
            }
        }
        totals4(a0, a1, a2, a3, out);
    }

    // The lanes may wrap during the summation, which is harmless because the true cross term is
    // below 2^32 and the final 32-bit total is exact modulo 2^32.
    ZENTO_TARGET_AVX2 uint32_t crossAvx2(const unsigned char* start, int imageCols) const
    {
        __m256i acc0 = _mm256_setzero_si256(), acc1 = _mm256_setzero_si256();
        const int16_t* p = m_pattern.data();
        for (int r = 0; r < m_rows; ++r, start += imageCols, p += m_padded) {
            int i = 0;
            for (; i + 16 <= m_padded; i += 16) {
                const __m256i g = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(start + i)));
                const __m256i w = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i));
                acc0 = _mm256_add_epi32(acc0, _mm256_madd_epi16(g, w));
            }
            if (i < m_padded) {
                const __m128i g = _mm_cvtepu8_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(start + i)));
                const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
                acc1 = _mm256_add_epi32(acc1, _mm256_zextsi128_si256(_mm_madd_epi16(g, w)));
            }
        }
        const __m256i acc = _mm256_add_epi32(acc0, acc1);
        __m128i v = _mm_add_epi32(_mm256_castsi256_si128(acc), _mm256_extracti128_si256(acc, 1));
        // Adds the swapped 64-bit halves and then the swapped neighbours, which leaves the total
        // in the lowest lane: 1, 2, 3, 4 becomes 4, 6, 4, 6 and then 10.
        v = _mm_add_epi32(v, _mm_shuffle_epi32(v, 0x4E));
        v = _mm_add_epi32(v, _mm_shuffle_epi32(v, 0xB1));
        return static_cast<uint32_t>(_mm_cvtsi128_si32(v));
    }
#endif

    void cross4Base(const unsigned char* start, int imageCols, uint32_t* out) const
    {
#if defined(__SSE2__)
        const __m128i zero = _mm_setzero_si128();
        __m128i acc[4] = {zero, zero, zero, zero};
        const int16_t* p = m_pattern.data();
        for (int r = 0; r < m_rows; ++r, start += imageCols, p += m_padded) {
            // The padding makes whole steps of eight cover the row, and loads of eight bytes keep
            // the reach of window k at k bytes past the padded width.
            for (int i = 0; i < m_padded; i += 8) {
                const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
                for (int k = 0; k < 4; ++k) {
                    const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(start + i + k));
                    acc[k] = _mm_add_epi32(acc[k], _mm_madd_epi16(_mm_unpacklo_epi8(bytes, zero), w));
                }
            }
        }
        for (int k = 0; k < 4; ++k) {
            __m128i v = _mm_add_epi32(acc[k], _mm_shuffle_epi32(acc[k], 0x4E));
            v = _mm_add_epi32(v, _mm_shuffle_epi32(v, 0xB1));
            out[k] = static_cast<uint32_t>(_mm_cvtsi128_si32(v));
        }
#else
        // Without vector instructions there is nothing to share between the windows, so each one
        // is computed separately at its own start column.
        for (int k = 0; k < 4; ++k)
            out[k] = crossBase(start + k, imageCols);
#endif
    }

    uint32_t crossBase(const unsigned char* start, int imageCols) const
    {
        const int16_t* p = m_pattern.data();
#if defined(__SSE2__)
        const __m128i zero = _mm_setzero_si128();
        __m128i acc0 = zero, acc1 = zero;
        for (int r = 0; r < m_rows; ++r, start += imageCols, p += m_padded) {
            int i = 0;
            for (; i + 16 <= m_padded; i += 16) {
                const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(start + i));
                const __m128i w0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
                const __m128i w1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 8));
                acc0 = _mm_add_epi32(acc0, _mm_madd_epi16(_mm_unpacklo_epi8(bytes, zero), w0));
                acc1 = _mm_add_epi32(acc1, _mm_madd_epi16(_mm_unpackhi_epi8(bytes, zero), w1));
            }
            // Taken when the padded width is an odd multiple of 8, such as 24; the one remaining
            // group of eight goes into the first accumulator.
            if (i < m_padded) {
                const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(start + i));
                const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
                acc0 = _mm_add_epi32(acc0, _mm_madd_epi16(_mm_unpacklo_epi8(bytes, zero), w));
            }
        }
        __m128i v = _mm_add_epi32(acc0, acc1);
        v = _mm_add_epi32(v, _mm_shuffle_epi32(v, 0x4E));
        v = _mm_add_epi32(v, _mm_shuffle_epi32(v, 0xB1));
        return static_cast<uint32_t>(_mm_cvtsi128_si32(v));
#else
        uint32_t acc = 0;
        for (int r = 0; r < m_rows; ++r, start += imageCols, p += m_padded)
            for (int i = 0; i < m_padded; ++i)
                acc += static_cast<uint32_t>(start[i]) * static_cast<uint32_t>(p[i]);
        return acc;
#endif
    }

    int m_rows;
    int m_width;
    int m_padded;
    std::vector<int16_t> m_pattern;
    // Point into the thread's shared tables and are not owned. They are null until build() has
    // run, so sums() must not be called before it.
    uint32_t* m_sum = nullptr;
    uint32_t* m_square = nullptr;
    size_t m_stride = 0;
    // Image position and size of the area the tables cover. Windows are given in image
    // coordinates, and these values convert them to table indices.
    int m_row0 = 0, m_col0 = 0, m_h = 0, m_w = 0;
};

// Signed squared normalized cross-correlation of a batch of candidates from
// their sums.
void correlations(const double* g, const double* gg, const double* pg, int count, double n, double meanP,
                  double varianceP, float* out)
{
    // Worked example: pattern 0, 0, 10, 10 has mean 5 and variance 25. For the window 20, 20, 40,
    // 40 the sums are g = 120, gg = 4000 and pg = 800, so vg = 1000 - 900 = 100, m = 800 - 600 =
    // 200 and c = 40000 / (100 * 16 * 25) = 1. The inverted window 40, 40, 20, 20 has m = -200 and
    // yields -1.
    for (int k = 0; k < count; ++k) {
        const double mg = g[k] / n;
        double vg = gg[k] / n - mg * mg;
        // A flat window has variance 0, and the floor of 1 keeps the division defined. It also
        // damps the score of nearly flat windows, where noise alone could otherwise look like a
        // strong match.
        vg = vg < 1.0 ? 1.0 : vg;
        const double m = pg[k] - g[k] * meanP;
        const double c = m * m / (vg * n * n * varianceP);
        // Squaring loses the sign, so it is put back; otherwise an inverted copy of the pattern
        // would score as high as the pattern itself. The signed square ranks candidates in the
        // same order as the correlation, which saves a square root per candidate.
        out[k] = static_cast<float>(m < 0.0 ? -c : c);
    }
}

// Converts a signed square to the reported score: 0.81 becomes 0.9, negative correlation becomes
// 0, and values slightly above 1 through rounding are cut to 1.
inline float scoreOf(float c)
{
    if (c < 0.0f)
        return 0.0f;
    if (c > 1.0f)
        return 1.0f;
    return std::sqrt(c);
}

inline int ceilToInt(double v)
{
    return static_cast<int>(std::ceil(v));
}

// Half extents of a pattern of rows x columns under rotation (|sin|, |cos|).
inline void rotatedHalfExtents(int rows, int cols, float absSin, float absCos, float* halfRows,
                               float* halfCols)
{
    *halfRows = ((cols - 1) * absSin + (rows - 1) * absCos) / 2.0f;
    *halfCols = ((cols - 1) * absCos + (rows - 1) * absSin) / 2.0f;
}

}  // namespace

// ---------------------------------------------------------------------------

int ReduceSubimage(CImage* source, CRoi* area, CImage** reduced, bool maskMode)
{
    // Cleared first, so that a caller sees null after any failure. On success the caller owns the
    // new image and must delete it.
    if (reduced)
        *reduced = nullptr;
    if (!source || rowsOf(source) < 0 || colsOf(source) < 0 || !reduced) {
        LogMessage(1, "Error: Bad size of image!\n");
        return -1;
    }
    if (!isSingleChannel(source) || (rowsOf(source) > 0 && colsOf(source) > 0 && !planeOf(source))) {
        LogMessage(1, "Error: Image with wrong color type!\n");
        return -1;
    }
    // The area is turned into plain row and column ranges below using its half sizes alone, which
    // is correct only for an unrotated rectangle.
    if (area && area->GetAngle() != 0.0) {
        LogMessage(1, "Error: Orientation different from 0.0 grad. Probably, rectangle is not axis-aligned!\n");
        return -1;
    }
    // A last odd row or column is dropped: 7 rows give 3, built from rows 0 to 5. Each target cell
    // thus has a complete 2 x 2 block behind it.
    const int rows = rowsOf(source) / 2;
    const int cols = colsOf(source) / 2;
    std::unique_ptr<CImage> target(newSingleImage(rows, cols));
    if (rows > 0 && cols > 0 && !planeOf(target.get())) {
        LogMessage(1, "Error: new() failed!\n");
        return -1;
    }
    if (rows > 0 && cols > 0) {
        int r0 = 0, r1 = rows - 1, c0 = 0, c1 = cols - 1;
        if (area) {
            // Cells outside the area are never read by the search; zero them so
            // that the image holds no undefined bytes.
            std::memset(planeOf(target.get()), 0, static_cast<size_t>(rows) * cols);
            const double cr = area->GetCenterRow(), cc = area->GetCenterCol();
            const double hh = area->GetHalfHeight(), hw = area->GetHalfWidth();
            // The area is in source pixels. Its lower bound is rounded down and its upper bound
            // up, so the target range covers all of it: centre row 10 with half height 4.5 spans
            // 5.5 to 14.5 and gives target rows 2 to 8. The result is then clipped to the target.
            r0 = std::max(r0, static_cast<int>(std::floor((cr - hh) / 2.0)));
            r1 = std::min(r1, static_cast<int>(std::ceil((cr + hh) / 2.0)));
            c0 = std::max(c0, static_cast<int>(std::floor((cc - hw) / 2.0)));
            c1 = std::min(c1, static_cast<int>(std::ceil((cc + hw) / 2.0)));
        }
        // An area that misses the image leaves an empty range; the target then stays all zero and
        // the call still succeeds.
        if (r0 <= r1 && c0 <= c1) {
            if (maskMode)
                reduceMaskRows(planeOf(source), colsOf(source), planeOf(target.get()), cols, r0, r1, c0, c1);
            else
                reduceGreyRows(planeOf(source), colsOf(source), planeOf(target.get()), cols, r0, r1, c0, c1);
        }
    }
    *reduced = target.release();
    return 0;
}

// Gives the mean and variance that the level search expects for a pattern. The outputs are set to
// 0 and 1 before any check, so they hold usable numbers even after a failure, and a one-pixel
// pattern returns success with these defaults.
int Correlation3B_PatternStatistics(const CImage* pattern, float* mean, float* variance)
{
    *mean = 0.0f;
    *variance = 1.0f;
    if (!pattern || !planeOf(pattern) || rowsOf(pattern) <= 0 || colsOf(pattern) <= 0)
        return -1;
    const int n = rowsOf(pattern) * colsOf(pattern);
    if (n < 2)
        return 0;
    const unsigned char* p = planeOf(pattern);
    int64_t sum = 0;
    float squares = 0.0f;
    // Squares are added exactly in a 32-bit integer per block and only the block totals go into
    // the float. Adding each square to the float directly would round tens of thousands of times
    // more often on a large pattern.
    for (int start = 0; start < n; start += kBlockPixels) {
        const int end = std::min(n, start + kBlockPixels);
        int32_t block = 0;
        for (int j = start; j < end; ++j) {
            sum += p[j];
            block += p[j] * p[j];
        }
        squares += static_cast<float>(block);
    }
    const float m = static_cast<float>(sum) / static_cast<float>(n);
    float v = squares / static_cast<float>(n) - m * m;
    // The variance is a divisor in the correlation, so a flat pattern gets 1 instead of 0.
    // Rounding in the subtraction could even make the raw value slightly negative.
    if (v < 1.0f)
        v = 1.0f;
    *mean = m;
    *variance = v;
    return 0;
}

// Scores the candidates of searchRect on one level and reports the best. Entry j of offsets is the
// image offset of pattern pixel j relative to the candidate position. Modes 0 and 1 keep a score
// map and refine the position below one pixel, while mode 2 returns whole pixels. The result is 0
// with found unset when no candidate could be scored, 4 on timeout and -1 for bad input.
int Correlation3B_FindInLevel(CImage* pattern, CImage* image, const int* offsets, float mean,
                              float variance, float halfRows, float halfColumns, int mode,
                              CRoi* searchRect, int timeoutMs, float* score, float* row,
                              float* column, int* found)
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
    // Sizes are multiplied in 64 bits and limited here, so the conversion to int below cannot lose
    // anything.
    if (n64 > std::numeric_limits<int>::max() / 2) {
        LogMessage(1, "Error: Bad size of image!\n");
        return -1;
    }
    const int n = static_cast<int>(n64);
    const int imageRows = rowsOf(image);
    const int imageCols = colsOf(image);
    const unsigned char* plane = planeOf(image);

    // Candidate lines.
    ScanLines lines;
    int singleRow = 0, singleFirst = 0, singleLast = 0;
    const int* lineRows;
    const int* lineFirst;
    const int* lineLast;
    int lineCount;
    // A negative half size selects a single candidate, the centre rounded half up: 10.5 becomes
    // 11. The line pointers then refer to local variables, which lets the loops below treat this
    // case as one line of one pixel.
    if (searchRect->GetHalfWidth() < 0.0 || searchRect->GetHalfHeight() < 0.0) {
        LogMessage(1, "Warning: Search ROI is restricted to its center because half width or half height is negative!\n");
        singleRow = static_cast<int>(std::floor(searchRect->GetCenterRow() + 0.5));
        singleFirst = singleLast = static_cast<int>(std::floor(searchRect->GetCenterCol() + 0.5));
        lineRows = &singleRow;
        lineFirst = &singleFirst;
        lineLast = &singleLast;
        lineCount = 1;
    } else {
        // The arrays pass to lines, which frees them on return. A null row array is treated as
        // zero lines, and the search then ends normally without a result.
        searchRect->GetScanLines(&lines.rows, &lines.first, &lines.last, &lines.count);
        lineRows = lines.rows;
        lineFirst = lines.first;
        lineLast = lines.last;
        lineCount = lines.rows ? lines.count : 0;
    }

    // Keeps the pattern's extent inside the image. For a half extent of 9.5 the margin is 10, so
    // in an image of 100 rows the candidates are rows 10 to 89.
    const int rowMargin = ceilToInt(halfRows);
    const int colMargin = ceilToInt(halfColumns);
    const int rowLo = rowMargin, rowHi = imageRows - rowMargin - 1;
    const int colLo = colMargin, colHi = imageCols - colMargin - 1;

    // Score map over the lines' bounding box; only its part where candidates
    // can be computed is stored (the rest would hold "never computed" anyway).
    const bool keepMap = (mode == 0 || mode == 1) && lineCount > 0;
    int mapRow0 = 0, mapCol0 = 0, mapRows = 0, mapCols = 0;
    std::vector<float> map;
    if (keepMap) {
        // The row range is taken from the first and last line alone, so it relies on the lines
        // being sorted by row. The columns vary from line to line under a rotated region and need
        // the loop.
        int r0 = lineRows[0], r1 = lineRows[lineCount - 1];
        int c0 = lineFirst[0], c1 = lineLast[0];
        for (int i = 1; i < lineCount; ++i) {
            c0 = std::min(c0, lineFirst[i]);
            c1 = std::max(c1, lineLast[i]);
        }
        r0 = std::max(r0, rowLo);
        r1 = std::min(r1, rowHi);
        c0 = std::max(c0, colLo);
        c1 = std::min(c1, colHi);
        if (r0 <= r1 && c0 <= c1) {
            mapRow0 = r0;
            mapCol0 = c0;
            mapRows = r1 - r0 + 1;
            mapCols = c1 - c0 + 1;
            map.assign(static_cast<size_t>(mapRows) * mapCols, kNoScore);
        }
    }
    // Gives null for a position outside the stored part, which serves both as the test for a
    // missing neighbour and as the sign that a line is not recorded. Cells of one row are
    // adjacent, so the pointer can be indexed along the line.
    auto mapCell = [&](int r, int c) -> float* {
        if (map.empty() || r < mapRow0 || c < mapCol0 || r >= mapRow0 + mapRows || c >= mapCol0 + mapCols)
            return nullptr;
        return &map[static_cast<size_t>(r - mapRow0) * mapCols + (c - mapCol0)];
    };

    // Built even when the integral images are used: lineRange() needs its offset limits, and it
    // scores the candidates that fail the tests for the faster path.
    CorrelationKernel kernel(planeOf(pattern), offsets, n);
    // Every address a candidate reads must lie inside the image, whatever the
    // offsets hold.
    const int64_t imageSize = static_cast<int64_t>(imageRows) * imageCols;
    const double nd = n;
    const double meanP = mean;
    const double varianceP = variance;

    // A candidate must be strictly better than the best so far, so among equal scores the first in
    // scan order wins.
    float best = -1.0f;
    int bestRow = 0, bestCol = 0;
    bool haveBest = false;
    bool modeChecked = false;
    // Read the clock about every 64k pixel products, at least once a candidate.
    const int checkEvery = std::max(1, 65536 / n);
    // Starting at 0 makes the first candidate read the clock at once. For 400 pattern pixels
    // checkEvery is 163, and the reset to 162 puts the next reading 163 single candidates later.
    int untilCheck = 0;
    int result = 0;

    // Candidate range of a line: inside the margins, and every pixel read
    // inside the image.
    auto lineRange = [&](int i, int64_t* x0, int64_t* x1) -> bool {
        const int y = lineRows[i];
        if (y < rowLo || y > rowHi)
            return false;
        const int64_t lineBase = static_cast<int64_t>(y) * imageCols;
        *x0 = std::max<int64_t>(std::max(lineFirst[i], colLo), -kernel.minOffset() - lineBase);
        *x1 = std::min<int64_t>(std::min(lineLast[i], colHi), imageSize - 1 - kernel.maxOffset() - lineBase);
        return *x0 <= *x1;
    };

    // An upright pattern without mask gets its window sums from integral
    // images over the rows and columns its candidates' windows cover.
    int rectRows = 0, rectWidth = 0;
    std::unique_ptr<RectangleWindows> rect;
    // The size limit comes first because beyond it the 32-bit window sums would no longer be
    // exact; larger patterns use the general kernel.
    if (n <= kRectMaxPixels && RectangleWindows::shapeOf(offsets, n, imageCols, &rectRows, &rectWidth)) {
        int64_t top = imageRows, bottom = -1, left = imageCols, right = -1;
        for (int i = 0; i < lineCount; ++i) {
            int64_t x0, x1;
            if (!lineRange(i, &x0, &x1))
                continue;
            const int64_t lineBase = static_cast<int64_t>(lineRows[i]) * imageCols;
            // Addresses of the first window pixel for the first and last candidate of the line.
            // The shape test has passed, so offsets[0] is the smallest offset and both addresses
            // are non-negative.
            const int64_t a0 = lineBase + x0 + offsets[0], a1 = lineBase + x1 + offsets[0];
            top = std::min(top, a0 / imageCols);
            bottom = std::max(bottom, a1 / imageCols + rectRows - 1);
            // Normally both windows start in the same image row and their columns bound the area.
            // If the start runs over a row end between them, the columns in between are not
            // bounded by the two ends, so the full width is taken.
            if (a0 / imageCols == a1 / imageCols) {
                left = std::min(left, a0 % imageCols);
                right = std::max(right, a1 % imageCols + rectWidth - 1);
            } else {
                left = 0;
                right = imageCols - 1;
            }
        }
        bottom = std::min<int64_t>(bottom, imageRows - 1);
        right = std::min<int64_t>(right, imageCols - 1);
        // Without any usable line bottom is still -1 and no tables are built.
        if (top <= bottom && left <= right) {
            rect = std::make_unique<RectangleWindows>(planeOf(pattern), rectRows, rectWidth);
            rect->build(plane, imageCols, static_cast<int>(top), static_cast<int>(left),
                        static_cast<int>(bottom - top + 1), static_cast<int>(right - left + 1));
        }
    }
    const int64_t paddedReach =
        rect ? static_cast<int64_t>(rectRows - 1) * imageCols + rect->paddedWidth() : 0;

    // Candidates go in batches: their sums first, then the scores of the whole
    // batch in one loop, whose divisions overlap.
    constexpr int kBatch = 256;
    // Separate arrays of doubles let correlations() run over a batch without touching the integer
    // sums again. The last batch of a line may hold fewer than kBatch entries.
    double batchG[kBatch], batchGG[kBatch], batchPG[kBatch];
    float batchScore[kBatch];
    for (int i = 0; i < lineCount && result == 0; ++i) {
        int64_t x0, x1;
        if (!lineRange(i, &x0, &x1))
            continue;
        const int y = lineRows[i];
        const int64_t lineBase = static_cast<int64_t>(y) * imageCols;
        // Top-left pixel of the first candidate's window.
        int64_t start = lineBase + x0 + offsets[0];
        // Row and column of the window start are computed once per line and then stepped along
        // with the candidates, which avoids a division for each one.
        int windowRow = static_cast<int>(start / imageCols);
        int windowCol = static_cast<int>(start % imageCols);
        for (int64_t first = x0; first <= x1 && result == 0; first += kBatch) {
            const int count = static_cast<int>(std::min<int64_t>(kBatch, x1 - first + 1));
            for (int k = 0; k < count;) {
                // Four neighbouring windows at once where all four lie in the
                // integral images and their padded reads in the image.
                const bool fast = rect && windowCol + rectWidth <= imageCols && start + paddedReach <= imageSize &&
                                  rect->covers(windowRow, windowCol);
                // Testing the first and the fourth window is enough, since the two between them
                // lie in the same rows and within the same columns. Near the end of a line or of
                // the covered area the loop falls back to single windows.
                const bool four = fast && k + 4 <= count && windowCol + 3 + rectWidth <= imageCols &&
                                  start + 3 + paddedReach <= imageSize && rect->covers(windowRow, windowCol + 3);
                const int group = four ? 4 : 1;
                // The counter goes down by the number of windows handled, and only when a time
                // limit is set. A group of four may overshoot the interval slightly, which delays
                // the clock check by at most three candidates.
                if (timeoutMs > 0 && (untilCheck -= group) < 0) {
                    untilCheck = checkEvery - 1;
                    if (TimerElapsedMs(&timer) > timeoutMs) {
                        LogMessage(2, "Warning: Correlation3B_FindInLevel() timed out.\n");
                        result = 4;
                        break;
                    }
                }
                // The mode is checked when the first candidate is about to be scored, so a search
                // without candidates returns 0 whatever the mode is.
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
                    sums[0] = kernel.sums(plane + lineBase + first + k);
                // This loop also advances k, which is why the enclosing loop has no step of its
                // own.
                for (int j = 0; j < group; ++j, ++k) {
                    batchG[k] = static_cast<double>(sums[j].g);
                    batchGG[k] = static_cast<double>(sums[j].gg);
                    batchPG[k] = static_cast<double>(sums[j].pg);
                }
                start += group;
                windowCol += group;
                // The window start moves through the plane as one address; when its column passes
                // the row end it continues at the start of the next row, and row and column must
                // follow to stay in line with start.
                if (windowCol >= imageCols) {
                    windowCol -= imageCols;
                    ++windowRow;
                }
            }
            if (result != 0)
                break;
            correlations(batchG, batchGG, batchPG, count, nd, meanP, varianceP, batchScore);
            // One lookup serves the batch: its candidates share a row, and their columns were
            // clipped to the same line and margin limits that bound the map.
            float* cells = mapCell(y, static_cast<int>(first));
            for (int k = 0; k < count; ++k) {
                const float c = batchScore[k];
                if (cells)
                    cells[k] = c;
                if (c > best) {
                    best = c;
                    bestRow = y;
                    bestCol = static_cast<int>(first + k);
                    haveBest = true;
                }
            }
        }
    }
    // After a timeout the outputs keep their initial values, even if good candidates had been
    // scored; a partial result is not reported.
    if (result != 0)
        return result;
    if (!haveBest)
        return 0;

    *score = scoreOf(best);
    *row = static_cast<float>(bestRow);
    *column = static_cast<float>(bestCol);
    *found = 1;

    // Mode 2 keeps no map, so it ends here with the whole-pixel position.
    if (!map.empty() && bestRow > 0 && bestCol > 0) {
        // Parabola through the best cell and its two neighbours, separately
        // along the row and the column axis.
        auto triple = [&](int dr, int dc, float* v) -> bool {
            // A neighbour outside the map rules out the fit along this axis, while the other axis
            // can still be refined. The fit uses the clipped scores and not their squares, so
            // negative neighbours enter as 0.
            bool usable = true;
            for (int k = -1; k <= 1; ++k) {
                float* cell = mapCell(bestRow + k * dr, bestCol + k * dc);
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
            // Scores 0.8, 0.9, 0.6 give d = 2 * (1.4 - 1.8) = -0.8 and a shift of 0.2 / -0.8 =
            // -0.25, towards the better neighbour. As the centre is the maximum, the shift stays
            // within half a pixel. A d near zero means three nearly equal scores, where the
            // division would be undefined or meaningless.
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
    return 0;
}

// Searches one pattern orientation, given in radians. Pattern levels hold the pixels in scan
// order; with masks, only those whose mask cell is 3, packed together. The offsets array needs
// room for as many entries as pattern level 0 has pixels, and means and variances need one entry
// per level. Returns -1 for bad arguments, 1 when a level fails, 4 on timeout and otherwise 0,
// with found telling whether there is a match.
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

    const float sinA = std::sin(angle);
    const float cosA = std::cos(angle);
    const float absSin = std::fabs(sinA);
    const float absCos = std::fabs(cosA);

    // Geometry of the unpacked pattern on a level.
    auto levelShape = [&](int k, int* rows, int* cols) -> bool {
        // A packed pattern image no longer shows the pattern's height and width, so with masks the
        // geometry has to come from the mask level.
        const CImage* shape = maskPyramid ? maskPyramid[k] : patternPyramid[k];
        if (!shape)
            return false;
        *rows = rowsOf(shape);
        *cols = colsOf(shape);
        return true;
    };
    // The offsets array holds one entry per pixel of pattern level 0.
    const int64_t offsetRoom = static_cast<int64_t>(rowsOf(patternPyramid[0])) * colsOf(patternPyramid[0]);

    int rows0 = 0, cols0 = 0;
    if (!levelShape(0, &rows0, &cols0)) {
        LogMessage(1, "Error: No pattern available!\n");
        return -1;
    }
    float halfRows0, halfCols0;
    rotatedHalfExtents(rows0, cols0, absSin, absCos, &halfRows0, &halfCols0);
    double bRowMin, bRowMax, bColMin, bColMax;
    searchRect->GetBoundingBox(&bRowMin, &bRowMax, &bColMin, &bColMax);
    // The search rectangle limits the pattern centre, but the pattern reaches beyond it. For
    // centre rows 50 to 80 and a half extent of 10, image rows 40 to 90 have to be available on
    // the coarser levels.
    bRowMin -= halfRows0;
    bRowMax += halfRows0;
    bColMin -= halfCols0;
    bColMax += halfCols0;

    std::vector<CRoi_Rectangle> levelRects(numLevels);
    for (int k = 0; k < numLevels; ++k) {
        // Halving maps pixel centres by (x + 0.5) / 2 - 0.5: rows 8 and 9 have their common centre
        // at 8.5, which becomes row 4 on the next level. Scaling x alone would shift the area
        // further with each level.
        const double f = std::ldexp(1.0, -k);
        setRectangle(levelRects[k], ((bRowMin + bRowMax) / 2.0 + 0.5) * f - 0.5,
                     ((bColMin + bColMax) / 2.0 + 0.5) * f - 0.5, (bRowMax - bRowMin) / 2.0 * f,
                     (bColMax - bColMin) / 2.0 * f, 0.0);
    }

    // Image pyramid; level 0 belongs to the caller.
    std::vector<std::unique_ptr<CImage>> owned(numLevels);
    std::vector<CImage*> levels(numLevels, nullptr);
    levels[0] = image;
    for (int k = 0; k + 1 < numLevels; ++k) {
        if (timeoutMs > 0 && TimerElapsedMs(&timer) > timeoutMs) {
            LogMessage(2, "Warning: Correlation3B_Find() timed out.\n");
            return 4;
        }
        CImage* next = nullptr;
        // Each level is made from the one before it, and the area passed is in the coordinates of
        // the source level k. Any failure, whatever its code, becomes 1 here.
        if (ReduceSubimage(levels[k], &levelRects[k], &next, false) != 0)
            return 1;
        // Ownership is kept apart from the working list, because levels[0] is the caller's image
        // and must not be deleted.
        owned[k + 1].reset(next);
        levels[k + 1] = next;
    }

    int result = 0;
    bool haveCandidate = false;
    float candRow = 0.0f, candCol = 0.0f, candScore = -1.0f;
    // Where a level's candidate lies relative to its pattern's geometric
    // centre: the mean rounding of the pixel offsets (0.5 for an even,
    // unrotated extent, about 0 otherwise).
    double prevBiasRow = 0.0, prevBiasCol = 0.0;
    int prevRows = 0, prevCols = 0;
    // Coarse to fine: the coarsest level searches the whole region, and the finer ones normally
    // look only around the position handed down.
    for (int k = numLevels - 1; k >= 0 && result == 0; --k) {
        // Offsets of the level's pattern pixels in the level image.
        int rows = 0, cols = 0;
        if (!levelShape(k, &rows, &cols) || !patternPyramid[k]) {
            LogMessage(1, "Error: No pattern available!\n");
            LogMessage(1, "Error: Correlation3B_FindInLevel() failed. (Error %d)\n", -1);
            result = 1;
            break;
        }
        // Offsets are plane addresses and depend on the width of the level image, so they are
        // computed anew on each level.
        const int width = colsOf(levels[k]);
        const unsigned char* mask = maskPyramid ? planeOf(maskPyramid[k]) : nullptr;
        const int64_t pixels = static_cast<int64_t>(rowsOf(patternPyramid[k])) * colsOf(patternPyramid[k]);
        int64_t count = 0;
        // More pattern pixels than level 0 has would run past the offsets array, so such a level
        // is refused before anything is written.
        bool consistent = pixels <= offsetRoom && (!maskPyramid || mask || rows * cols == 0);
        const float centreR = (rows - 1) / 2.0f;
        const float centreC = (cols - 1) / 2.0f;
        double residualRow = 0.0, residualCol = 0.0;
        for (int r = 0; r < rows && consistent && result == 0; ++r) {
            if (timeoutMs > 0 && TimerElapsedMs(&timer) > timeoutMs) {
                LogMessage(2, "Warning: Correlation3B_Find() timed out.\n");
                result = 4;
                break;
            }
            const float dr = r - centreR;
            for (int c = 0; c < cols; ++c) {
                if (mask && mask[static_cast<size_t>(r) * cols + c] != 3)
                    continue;
                // The mask selects more cells than the pattern has pixels. Stopping here keeps the
                // writes within the array; the outer loop ends through its condition.
                if (count >= pixels) {
                    consistent = false;
                    break;
                }
                const float dc = c - centreC;
                // Rotation about the pattern centre with rows pointing down: at a quarter turn,
                // sine 1 and cosine 0, the point dr = 0, dc = 2 moves to two rows above the
                // centre.
                const float pr = dr * cosA - dc * sinA;
                const float pc = dc * cosA + dr * sinA;
                // Rounds half up. Four unrotated rows have distances -1.5, -0.5, 0.5, 1.5 and
                // become -1, 0, 1, 2, half a row too far each; the residuals collect exactly this
                // shift.
                const int orow = static_cast<int>(std::floor(0.5f + pr));
                const int ocol = static_cast<int>(std::floor(pc + 0.5f));
                residualRow += orow - pr;
                residualCol += ocol - pc;
                // With an image width of 640, one row up and two columns right is -640 + 2 = -638.
                offsets[count++] = orow * width + ocol;
            }
        }
        if (result != 0)
            break;
        // Too few selected cells are as wrong as too many, because from some pixel on the grey
        // values would be paired with the wrong positions.
        if (!consistent || count != pixels) {
            // Pattern and mask levels that do not belong together.
            LogMessage(1, "Error: Correlation3B_FindInLevel() failed. (Error %d)\n", -1);
            result = 1;
            break;
        }
        // The pattern centre in the image is the candidate position plus this bias, so it is added
        // for the coarser level and subtracted for the current one.
        const double biasRow = count > 0 ? residualRow / count : 0.0;
        const double biasCol = count > 0 ? residualCol / count : 0.0;

        CRoi_Rectangle rect;
        if (haveCandidate) {
            // The coarser candidate's pattern centre, doubled, then moved to
            // this level's pattern centre (a level of odd extent is half a
            // coarse pixel wider than twice the coarser one).
            const double dRow = (rows - 2.0 * prevRows) / 2.0;
            const double dCol = (cols - 2.0 * prevCols) / 2.0;
            // Coarse row 20, 5 coarse rows and 10 fine rows, unrotated: the centre is 20.5 * 2 -
            // 0.5 = 40.5, and the bias of 0.5 for the even extent gives 40. With 11 fine rows dRow
            // is 0.5 and the bias 0, which gives 41.
            const double centreRow = (candRow + prevBiasRow + 0.5) * 2.0 - 0.5 + dRow * cosA - dCol * sinA - biasRow;
            const double centreCol = (candCol + prevBiasCol + 0.5) * 2.0 - 0.5 + dRow * sinA + dCol * cosA - biasCol;
            // Half sizes of 3 pixels leave room for the rounding of the coarse position, which
            // counts double on this level, while keeping the number of candidates small.
            setRectangle(rect, centreRow, centreCol, 3.0, 3.0, 0.0);
        } else {
            // Reached on the coarsest level, and again on a finer one when the level before it
            // found nothing. The full region is then searched in its own orientation.
            const double f = std::ldexp(1.0, -k);
            setRectangle(rect, (searchRect->GetCenterRow() + 0.5) * f - 0.5,
                         (searchRect->GetCenterCol() + 0.5) * f - 0.5, searchRect->GetHalfHeight() * f,
                         searchRect->GetHalfWidth() * f, searchRect->GetAngle());
        }
        // Stored only now, because the rectangle above still needed the coarser level's values.
        prevBiasRow = biasRow;
        prevBiasCol = biasCol;
        prevRows = rows;
        prevCols = cols;

        // Coarse levels need no subpixel position, since the next level searches around it anyway;
        // the map and the refinement are used on level 0 only.
        const int mode = k > 0 ? 2 : 1;
        int levelTimeout = 0;
        if (timeoutMs > 0) {
            // The level gets what is left of the total time. Zero would mean no limit to
            // Correlation3B_FindInLevel, so an exhausted budget must end the search here.
            levelTimeout = timeoutMs - TimerElapsedMs(&timer);
            if (levelTimeout <= 0) {
                LogMessage(2, "Warning: Correlation3B_Find() timed out.\n");
                result = 4;
                break;
            }
        }
        float halfRows, halfCols;
        rotatedHalfExtents(rows, cols, absSin, absCos, &halfRows, &halfCols);
        float levelScore = -1.0f, levelRow = 0.0f, levelCol = 0.0f;
        int levelFound = 0;
        const int rc = Correlation3B_FindInLevel(patternPyramid[k], levels[k], offsets, means[k], variances[k],
                                                 halfRows, halfCols, mode, &rect, levelTimeout, &levelScore,
                                                 &levelRow, &levelCol, &levelFound);
        // A timeout keeps its own code so that the caller can tell it from a failure; other codes
        // are reduced to 1.
        if (rc == 4) {
            LogMessage(2, "Warning: Correlation3B_Find() timed out.\n");
            result = 4;
        } else if (rc != 0) {
            LogMessage(1, "Error: Correlation3B_FindInLevel() failed. (Error %d)\n", rc);
            result = 1;
        } else {
            // Finding nothing is not an error. It makes the next finer level search the whole
            // region, and on level 0 it leaves found at 0.
            haveCandidate = levelFound != 0;
            candRow = levelRow;
            candCol = levelCol;
            candScore = levelScore;
        }
    }

    // Only a search that went down to level 0 has a position in image pixels;
    // a coarse level's candidate lies in that level's grid.
    if (result == 0 && haveCandidate) {
        *score = candScore;
        *row = candRow;
        *column = candCol;
        *outAngle = angle;
        *found = 1;
    }
    return result;
}
