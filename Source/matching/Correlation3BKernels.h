/*
 * Computes the three window sums that normalized cross-correlation needs and turns them into
 * scores. CorrelationKernel takes any list of pixel offsets and walks its runs for each candidate.
 * RectangleWindows applies only where shapeOf() accepts the offsets, and needs build() before
 * covers(), sums() or sums4(), which read the integral images it sets up. Within kRectMaxPixels
 * both deliver the same integer totals, whichever of the AVX2, SSE2 or plain loops runs, so either
 * can feed correlations(), whose signed squares scoreOf() maps to 0..1. The sums read image memory
 * without bounds checks, so positions must be checked beforehand.
 */
#pragma once
// Access to the image type and the sum kernels of the grey-value correlation search
// (Correlation3B.cpp, Correlation3BReduce.cpp). The kernels give, for a
// candidate position, the sums of the image window's grey values, squares and products
// with the pattern, directly over the pattern's runs of pixels or, for an upright
// pattern without mask, from integral images; and the batch of correlations from them.
// Defined here, so that the search's inner loop keeps them inline.

#include "Image.h"
#include "SimdDispatch.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(ZENTO_HAVE_AVX2_KERNELS)
// AVX2 kernels chosen at run time where the processor has them.
#define ZENTO_CORRELATION_AVX2 1
#include <immintrin.h>
#endif

namespace correlation3b {

// ---------------------------------------------------------------------------
// Access to the shared image and region types.

inline unsigned char* planeOf(const CImage* image)
{
    // Only plane 0 is used. Its rows are taken to follow one another without padding, so pixel (r,
    // c) lies at r * colsOf() + c.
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
    // Returns a raw owning pointer; the caller has to delete it or hand it to a smart pointer.
    return new CImage(rows, cols, COLOR_SINGLE);
}

// ---------------------------------------------------------------------------
// Correlation kernel. The pattern's offsets are grouped into runs of
// consecutive image addresses, so that each run is a contiguous dot product:
// an unrotated pattern gives one run per pattern row.

struct Run
{
    int offset;  // image offset of the first pixel relative to the candidate
    int start;   // index of the first pixel in the (widened) pattern
    // At least 1 and at most kMaxRun; a longer stretch of consecutive addresses is split into
    // several runs.
    int length;
};

// Longest run; keeps the 32-bit vector lanes far from overflow between flushes.
constexpr int kMaxRun = 4096;
// Pixels summed in vector lanes before they are moved to 64-bit totals.
constexpr int kFlushPixels = 65536;

// Totals over one window: g of the grey values, gg of their squares, pg of their products with the
// pattern pixels. They are 64 bits wide because the squares of a large window exceed 32 bits:
// 70000 pixels of 255 give about 4.55e9.
struct Sums
{
    int64_t g = 0;
    int64_t gg = 0;
    int64_t pg = 0;
};

// Works for any pattern shape, including rotated and masked ones, because only the offsets
// describe it. The object is not changed after construction, and sums() keeps its accumulators
// local.
class CorrelationKernel
{
public:
    // Pixel j of the pattern belongs to image address centre + offsets[j], so both arrays must
    // hold count entries in the same order. count must be at least 1, as the smallest and largest
    // offset are read from the list.
    CorrelationKernel(const unsigned char* pattern, const int* offsets, int count)
    {
        // Widened to 16 bits once here, so that the multiply-add instructions can take the weights
        // straight from memory for every candidate.
        m_pattern.resize(static_cast<size_t>(count) + 16);
        for (int j = 0; j < count; ++j)
            m_pattern[j] = pattern[j];
        int j = 0;
        while (j < count) {
            // A run grows while the next offset is exactly one higher. Offsets 100, 101, 102, 200,
            // 201 give the runs {100, 0, 3} and {200, 3, 2}. Order matters: the same offsets
            // shuffled would give more and shorter runs, with equal sums but less work done in
            // vector steps.
            Run run{offsets[j], j, 1};
            while (j + run.length < count && run.length < kMaxRun &&
                   offsets[j + run.length] == offsets[j + run.length - 1] + 1)
                ++run.length;
            m_runs.push_back(run);
            j += run.length;
        }
        // The extremes let a caller test a candidate once: if centre + minOffset() and centre +
        // maxOffset() both lie in the plane, so does every pixel that sums() reads.
        m_minOffset = *std::min_element(offsets, offsets + count);
        m_maxOffset = *std::max_element(offsets, offsets + count);
    }

    int minOffset() const { return m_minOffset; }
    int maxOffset() const { return m_maxOffset; }

    Sums sums(const unsigned char* centre) const
    {
#if defined(ZENTO_CORRELATION_AVX2)
        // Tested at run time, so the AVX2 code is entered only on processors that have it; the
        // others take sumsBase() with equal results.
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
        // Each holds eight 32-bit lanes. They are moved to the 64-bit totals in s before they can
        // overflow.
        __m256i vg = zero, vgg = zero, vpg = zero;
        int pending = 0;
        for (const Run& run : m_runs) {
            const unsigned char* g = centre + run.offset;
            const int16_t* p = m_pattern.data() + run.start;
            int i = 0;
            for (; i + 16 <= run.length; i += 16) {
                const __m256i g16 =
                    _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(g + i)));
                const __m256i p16 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i));
                // Multiplying by ones adds neighbouring 16-bit lanes into 32-bit ones, which turns
                // the multiply-add into a plain sum of grey values.
                vg = _mm256_add_epi32(vg, _mm256_madd_epi16(g16, ones));
                vgg = _mm256_add_epi32(vgg, _mm256_madd_epi16(g16, g16));
                vpg = _mm256_add_epi32(vpg, _mm256_madd_epi16(g16, p16));
            }
            if (i + 8 <= run.length) {
                const __m128i g8 = _mm_cvtepu8_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(g + i)));
                const __m128i p8 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
                // The upper half is zero, so these eight pixels add only to the lower four lanes.
                // A lane therefore receives at most a quarter of the pixels, also when all runs
                // are short.
                const __m256i wide = _mm256_set_m128i(_mm_setzero_si128(), g8);
                const __m256i pwide = _mm256_set_m128i(_mm_setzero_si128(), p8);
                vg = _mm256_add_epi32(vg, _mm256_madd_epi16(wide, ones));
                vgg = _mm256_add_epi32(vgg, _mm256_madd_epi16(wide, wide));
                vpg = _mm256_add_epi32(vpg, _mm256_madd_epi16(wide, pwide));
                i += 8;
            }
            // The last 0 to 7 pixels of a run go directly to the 64-bit totals; a vector load here
            // would take in pixels that are not part of the run.
            for (; i < run.length; ++i) {
                const int v = g[i];
                s.g += v;
                s.gg += v * v;
                s.pg += v * p[i];
            }
            // Counts the whole run, scalar pixels included, so it never underestimates the lane
            // load. The test comes only between runs, so at most 65535 + 4096 = 69631 pixels
            // gather before a flush. With a quarter of them in one lane, a lane of squares reaches
            // about 69631 / 4 * 65025 = 1.13e9, below 2^31.
            pending += run.length;
            if (pending >= kFlushPixels) {
                flushAvx2(vg, vgg, vpg, s);
                vg = vgg = vpg = zero;
                pending = 0;
            }
        }
        // Adds what has gathered since the last flush; without it a pattern below kFlushPixels
        // would lose all its vector sums.
        flushAvx2(vg, vgg, vpg, s);
        return s;
    }

    // Adds the lanes to the totals in s but cannot clear the caller's registers, so the caller
    // must zero them before it goes on summing. The lanes are read as signed, which is right only
    // while they stay below 2^31.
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
                // The bytes are kept whole for the grey-value sum and also unpacked with zero into
                // two halves of eight 16-bit lanes for the products.
                const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(g + i));
                const __m128i lo = _mm_unpacklo_epi8(bytes, zero);
                const __m128i hi = _mm_unpackhi_epi8(bytes, zero);
                const __m128i plo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
                const __m128i phi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 8));
                // The sum of absolute differences against zero is the sum of the bytes, delivered
                // as two 64-bit lanes. That is why vg is added with 64-bit lanes while vgg and vpg
                // use 32-bit ones.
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
            // The same bound as in sumsAvx2() holds: each of the four lanes takes a quarter of the
            // pixels.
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
            // 32-bit sums suffice for one run: 4096 * 65025 is about 2.66e8. They go to the 64-bit
            // totals after each run.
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
    static void flush(__m128i vg, __m128i vgg, __m128i vpg, Sums& s)
    {
        alignas(16) int64_t g[2];
        alignas(16) int32_t gg[4];
        alignas(16) int32_t pg[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(g), vg);
        _mm_store_si128(reinterpret_cast<__m128i*>(gg), vgg);
        _mm_store_si128(reinterpret_cast<__m128i*>(pg), vpg);
        s.g += g[0] + g[1];
        // The first cast makes the whole chain 64-bit; four lanes of about 1.13e9 each would not
        // fit a 32-bit sum.
        s.gg += static_cast<int64_t>(gg[0]) + gg[1] + gg[2] + gg[3];
        s.pg += static_cast<int64_t>(pg[0]) + pg[1] + pg[2] + pg[3];
    }
#endif

    std::vector<int16_t> m_pattern;
    std::vector<Run> m_runs;
    int m_minOffset = 0;
    int m_maxOffset = 0;
};

// Windows of an unrotated, unmasked pattern: one pattern row per image row.
// Grey-value sums and sums of squares of every window come from two integral
// images, so only the cross term is a dot product per candidate. Everything is
// summed modulo 2^32; the true window sums stay below 2^32 (kRectMaxPixels),
// so the wrapped differences are exact and equal the direct sums.
constexpr int64_t kRectMaxPixels = 66051;  // 66051 * 255^2 < 2^32

// Replaces CorrelationKernel for patterns whose offsets form an upright rectangle. The caller must
// keep rows * width within kRectMaxPixels, because the sums are taken modulo 2^32 and a larger
// window could wrap. The integral images live in storage shared per thread, not in the object.
class RectangleWindows
{
public:
    // Whether the offsets are rows x width pixels, row by row, one image row
    // apart.
    static bool shapeOf(const int* offsets, int count, int imageCols, int* rows, int* width)
    {
        // The width is the length of the first consecutive stretch. With imageCols 100, the
        // offsets -101, -100, -99, -1, 0, 1, 99, 100, 101 give w = 3 and three rows; entry 4 is
        // checked as -101 + 1 * 100 + 1 = 0.
        int w = 1;
        while (w < count && offsets[w] == offsets[0] + w)
            ++w;
        // A pattern of several rows that is as wide as the image forms one stretch longer than a
        // row and is refused here. On false, *rows and *width stay untouched.
        if (w > imageCols || count % w != 0)
            return false;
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
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < width; ++c)
                m_pattern[static_cast<size_t>(r) * m_padded + c] = pattern[static_cast<size_t>(r) * width + c];
    }

    // A width of 13 becomes 16, a width of 16 stays. The extra pixels have weight zero and do not
    // change the cross term, but they are read, so the caller must make sure that those bytes
    // exist after the last window row too.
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
        // Kept between calls to save allocations; it grows but never shrinks. All objects on a
        // thread share it, so the tables are valid only until the next build() on that thread,
        // whichever object calls it. Both vectors are resized together, which is why checking one
        // size is enough.
        thread_local std::vector<uint32_t> sumStore, squareStore;
        if (sumStore.size() < cells) {
            sumStore.resize(cells);
            squareStore.resize(cells);
        }
        m_sum = sumStore.data();
        m_square = squareStore.data();
        // Entry (r, c) holds the sum over the first r rows and c columns, so row 0 and column 0
        // are zero. This border spares the window sums a special case at the edges. It must be
        // cleared on every build, since the storage holds older values.
        std::fill(m_sum, m_sum + m_stride, 0u);
        std::fill(m_square, m_square + m_stride, 0u);
        for (int r = 0; r < h; ++r) {
            const unsigned char* src = plane + static_cast<std::ptrdiff_t>(row0 + r) * imageCols + col0;
            const uint32_t* prevS = m_sum + static_cast<size_t>(r) * m_stride;
            const uint32_t* prevQ = m_square + static_cast<size_t>(r) * m_stride;
            uint32_t* s = m_sum + static_cast<size_t>(r + 1) * m_stride;
            uint32_t* q = m_square + static_cast<size_t>(r + 1) * m_stride;
            s[0] = q[0] = 0;
            // Each entry is the one above it plus the running sum of the current row, so one pass
            // over the pixels is enough. Unsigned arithmetic makes the wrap-around well defined.
            uint32_t rowS = 0, rowQ = 0;
            for (int c = 0; c < w; ++c) {
                const uint32_t v = src[c];
                rowS += v;
                rowQ += v * v;
                s[c + 1] = prevS[c + 1] + rowS;
                q[c + 1] = prevQ[c + 1] + rowQ;
            }
        }
    }

    // Whether the window with its top-left pixel at image (row, col) lies in
    // the integral images.
    bool covers(int row, int col) const
    {
        // Tests the true width, not the padded one, and says nothing about the readable bytes to
        // the right of the window. Before sums4() it has to hold for col as well as col + 3.
        const int r = row - m_row0, c = col - m_col0;
        return r >= 0 && c >= 0 && r + m_rows <= m_h && c + m_width <= m_w;
    }

    // Sums of the window at image (row, col) whose first pixel is start; reads
    // paddedWidth() bytes of every window row.
    Sums sums(int row, int col, const unsigned char* start, int imageCols) const
    {
        // Corner positions in the tables. For row0 = 4, col0 = 5 and a pattern of 3 rows and width
        // 2, the window at (5, 7) uses table rows 1 and 4 and columns 2 and 4. start must point at
        // the same pixel as (row, col), or the cross term would belong to another window.
        const size_t r0 = static_cast<size_t>(row - m_row0) * m_stride;
        const size_t r1 = r0 + static_cast<size_t>(m_rows) * m_stride;
        const size_t c0 = static_cast<size_t>(col - m_col0);
        const size_t c1 = c0 + static_cast<size_t>(m_width);
        Sums s;
        // Bottom right minus top right minus bottom left plus top left. The intermediate values
        // may wrap, but the result modulo 2^32 is the true sum.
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
        // The four windows share their table rows; only the columns move. The cross terms read up
        // to paddedWidth() + 3 bytes from start in every window row, because the fourth window
        // begins three pixels later.
        const size_t r0 = static_cast<size_t>(row - m_row0) * m_stride;
        const size_t r1 = r0 + static_cast<size_t>(m_rows) * m_stride;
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
        // After the second round of adds, each 128-bit half holds one partial sum per accumulator
        // in the order a0, a1, a2, a3. Adding the two halves gives the four totals in output
        // order.
        const __m256i h23 = _mm256_hadd_epi32(a2, a3);
        const __m256i h = _mm256_hadd_epi32(h01, h23);
        const __m128i t = _mm_add_epi32(_mm256_castsi256_si128(h), _mm256_extracti128_si256(h, 1));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), t);
    }

    // Cross terms of four neighbouring windows: each pattern step loaded once.
    ZENTO_TARGET_AVX2 void cross4Avx2(const unsigned char* start, int imageCols, uint32_t* out) const
    {
        // No flush is needed as in CorrelationKernel: lanes may wrap, and since the true cross
        // term stays below 2^32, the final 32-bit total is still exact.
        __m256i a0 = _mm256_setzero_si256(), a1 = a0, a2 = a0, a3 = a0;
        const int16_t* p = m_pattern.data();
        for (int r = 0; r < m_rows; ++r, start += imageCols, p += m_padded) {
            int i = 0;
            for (; i + 16 <= m_padded; i += 16) {
                const __m256i w = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i));
                const unsigned char* g = start + i;
                a0 = _mm256_add_epi32(a0, _mm256_madd_epi16(_mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(g))), w));
                a1 = _mm256_add_epi32(a1, _mm256_madd_epi16(_mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(g + 1))), w));
                a2 = _mm256_add_epi32(a2, _mm256_madd_epi16(_mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(g + 2))), w));
                a3 = _mm256_add_epi32(a3, _mm256_madd_epi16(_mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(g + 3))), w));
            }
            // m_padded is a multiple of 8, so what remains is either nothing or exactly eight
            // pixels. The zero extension matters, as a plain cast would leave the upper four lanes
            // undefined and spoil the sum.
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
        // Adding the swapped 64-bit halves and then the swapped neighbours leaves the total of all
        // four lanes in the lowest one.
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
            // Steps of eight end exactly at the padded width, so no scalar remainder is needed.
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
        // Unsigned, so that it wraps modulo 2^32 like the vector lanes.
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
    // Point into the storage of the thread that called build(), and are null before the first
    // build().
    uint32_t* m_sum = nullptr;
    uint32_t* m_square = nullptr;
    size_t m_stride = 0;
    int m_row0 = 0, m_col0 = 0, m_h = 0, m_w = 0;
};

// Signed squared normalized cross-correlation of a batch of candidates from
// their sums.
inline void correlations(const double* g, const double* gg, const double* pg, int count, double n, double meanP,
                  double varianceP, float* out)
{
    for (int k = 0; k < count; ++k) {
        // n must be the pixel count behind the sums and varianceP must be positive. Take the
        // window 10, 20, 10, 20 and an equal pattern: g = 60, gg = pg = 1000, mean 15, variance
        // 250 - 225 = 25. Then m = 1000 - 60 * 15 = 100 and c = 10000 / (25 * 16 * 25) = 1. The
        // pattern 20, 10, 20, 10 gives pg = 800, m = -100 and a result of -1.
        const double mg = g[k] / n;
        double vg = gg[k] / n - mg * mg;
        // A flat window has variance 0; the floor of 1 avoids the division by zero and keeps
        // nearly flat windows from scoring high on noise.
        vg = vg < 1.0 ? 1.0 : vg;
        const double m = pg[k] - g[k] * meanP;
        const double c = m * m / (vg * n * n * varianceP);
        // Squaring loses the sign, so it is put back: an inverted match must rank below an
        // uncorrelated one.
        out[k] = static_cast<float>(m < 0.0 ? -c : c);
    }
}

inline float scoreOf(float c)
{
    // Inverse matches count as no match. Rounding can lift c slightly above 1, hence the upper
    // clamp. A value of 0.81 gives a score of 0.9.
    if (c < 0.0f)
        return 0.0f;
    if (c > 1.0f)
        return 1.0f;
    return std::sqrt(c);
}

}  // namespace correlation3b
