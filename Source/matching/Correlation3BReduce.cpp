// Pattern and image preparation of the grey-value correlation search: halving a level
// (grey values or the pattern mask) and the pattern statistics.
#include "Correlation3B.h"

#include "Correlation3BKernels.h"
#include "Log.h"
#include "Roi.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

using namespace correlation3b;

namespace {

// Integer sums over at most this many pixels fit a signed 32-bit integer even
// for squared grey values (33025 * 255^2 < 2^31).
constexpr int kBlockPixels = 33025;

// ---------------------------------------------------------------------------
// Halving kernels. Cell (r, c) of the target takes the 2 x 2 source cells
// starting at (2r, 2c).

void reduceGreyRows(const unsigned char* src, int srcCols, unsigned char* dst, int dstCols, int r0,
                    int r1, int c0, int c1)
{
    // r1 and c1 are inclusive. The source must have at least 2 * (r1 + 1) rows and 2 * (c1 + 1)
    // columns; with halved sizes rounded down, an odd last row or column is simply not read.
    for (int r = r0; r <= r1; ++r) {
        const unsigned char* a = src + static_cast<std::ptrdiff_t>(2 * r) * srcCols;
        const unsigned char* b = a + srcCols;
        unsigned char* out = dst + static_cast<std::ptrdiff_t>(r) * dstCols;
        int c = c0;
#if defined(__SSE2__)
        // Selects the even byte of each pair, while the shift by 8 yields the odd one. Four pixels
        // add up to at most 1020, which fits a 16-bit lane.
        const __m128i lowBytes = _mm_set1_epi16(0x00FF);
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
            s0 = _mm_srli_epi16(s0, 2);
            s1 = _mm_srli_epi16(s1, 2);
            // After the division by 4 each lane is at most 255, so packing does not saturate.
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + c), _mm_packus_epi16(s0, s1));
        }
#endif
        // Finishes the row, or does all of it without SSE2. The mean is rounded down as in the
        // vector part: 10, 11, 11, 11 give 43 >> 2 = 10.
        for (; c <= c1; ++c)
            out[c] = static_cast<unsigned char>((a[2 * c] + a[2 * c + 1] + b[2 * c] + b[2 * c + 1]) >> 2);
    }
}

// A cell belongs to the reduced pattern if at least two of its four source cells are 3, so a tie
// counts as inside: 3, 3, 2, 2 gives 3, but 3, 2, 2, 2 gives 2. Averaging would not do, since the
// cells are labels. The output can be reduced again.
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

}  // namespace

int ReduceSubimage(CImage* source, CRoi* area, CImage** reduced, bool maskMode)
{
    // Cleared before the checks, so that after any error return the caller holds null and has
    // nothing to delete.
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
    if (area && area->GetAngle() != 0.0) {
        LogMessage(1, "Error: Orientation different from 0.0 grad. Probably, rectangle is not axis-aligned!\n");
        return -1;
    }
    // An odd size loses its last row or column. A source with a single row or column gives an
    // empty image and still returns 0.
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
            // Rounded outwards, so that cells only partly under the area are included, then
            // clipped to the image. Centre row 50 and half height 11 cover source rows 39 to 61
            // and give target rows 19 to 31.
            r0 = std::max(r0, static_cast<int>(std::floor((cr - hh) / 2.0)));
            r1 = std::min(r1, static_cast<int>(std::ceil((cr + hh) / 2.0)));
            c0 = std::max(c0, static_cast<int>(std::floor((cc - hw) / 2.0)));
            c1 = std::min(c1, static_cast<int>(std::ceil((cc + hw) / 2.0)));
        }
        // An area wholly outside the image leaves an empty range; the result is then an image of
        // zeros, not an error.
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

// Both outputs are set before the pattern is checked, so they hold usable defaults even when -1 is
// returned. The pointers themselves must not be null.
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
    for (int start = 0; start < n; start += kBlockPixels) {
        const int end = std::min(n, start + kBlockPixels);
        // Starts again for every block, because one more pixel could overflow it: 33026 * 65025 =
        // 2147515650 is above 2^31 - 1. Within a block the sum is exact; rounding to float happens
        // once per block instead of once per pixel.
        int32_t block = 0;
        for (int j = start; j < end; ++j) {
            sum += p[j];
            block += p[j] * p[j];
        }
        squares += static_cast<float>(block);
    }
    const float m = static_cast<float>(sum) / static_cast<float>(n);
    // Divides by n, not n - 1, to match the window variance in correlations(). The pixels 10 and
    // 20 give mean 15 and variance 500 / 2 - 225 = 25.
    float v = squares / static_cast<float>(n) - m * m;
    // The same floor as for the window variance; it also catches a small negative value from float
    // rounding and keeps the divisor in correlations() above zero.
    if (v < 1.0f)
        v = 1.0f;
    *mean = m;
    *variance = v;
    return 0;
}
