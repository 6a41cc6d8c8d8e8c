#include "linear_line_steps.h"
#include "simd_internal.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace mv {
namespace linear {
namespace scan {

namespace {

#ifdef MV_HAVE_X86_KERNELS
// The offsets y * step + x of the pixels t0 .. t0 + m - 1 four at a time: the same
// double sums as the scalar path, truncated alike.
MV_TARGET_AVX2 void offsetsAvx2(double x0, double y0, const double* tdx, const double* tdy, int t0, int m, int step,
                                int* at)
{
    const __m256d vx0 = _mm256_set1_pd(x0), vy0 = _mm256_set1_pd(y0);
    const __m128i vstep = _mm_set1_epi32(step);
    int i = 0;
    for (; i + 3 < m; i += 4) {
        const __m128i xi = _mm256_cvttpd_epi32(_mm256_add_pd(vx0, _mm256_loadu_pd(tdx + t0 + i)));
        const __m128i yi = _mm256_cvttpd_epi32(_mm256_add_pd(vy0, _mm256_loadu_pd(tdy + t0 + i)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(at + i), _mm_add_epi32(_mm_mullo_epi32(yi, vstep), xi));
    }
    for (; i < m; ++i) {
        const int t = t0 + i;
        at[i] = static_cast<int>(y0 + tdy[t]) * step + static_cast<int>(x0 + tdx[t]);
    }
}
// The eight pixels (int)(x0 + tdx[j]), (int)(y0 + tdy[j]), j < 8, as the low eight bytes:
// one gather of the four bytes from each on.
MV_TARGET_AVX2 inline __m128i eightPixels(const std::uint8_t* g, __m256d vx0, __m256d vy0, const double* tdx,
                                          const double* tdy, __m128i vstep)
{
    // The first byte of each word, four to a lane; then the two lanes' four side by side.
    const __m256i first = _mm256_setr_epi8(0, 4, 8, 12, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 0, 4, 8, 12,
                                           -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1);
    const __m256i join = _mm256_setr_epi32(0, 4, 0, 0, 0, 0, 0, 0);
    const __m128i xa = _mm256_cvttpd_epi32(_mm256_add_pd(vx0, _mm256_loadu_pd(tdx)));
    const __m128i ya = _mm256_cvttpd_epi32(_mm256_add_pd(vy0, _mm256_loadu_pd(tdy)));
    const __m128i xb = _mm256_cvttpd_epi32(_mm256_add_pd(vx0, _mm256_loadu_pd(tdx + 4)));
    const __m128i yb = _mm256_cvttpd_epi32(_mm256_add_pd(vy0, _mm256_loadu_pd(tdy + 4)));
    const __m256i at =
        _mm256_set_m128i(_mm_add_epi32(_mm_mullo_epi32(yb, vstep), xb), _mm_add_epi32(_mm_mullo_epi32(ya, vstep), xa));
    const __m256i words = _mm256_i32gather_epi32(reinterpret_cast<const int*>(g), at, 1);
    return _mm256_castsi256_si128(_mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(words, first), join));
}

// The sum of the steps of the n pixels (the first's step 0), sixteen and then eight at a
// time by gathers of the four bytes from each on (the caller makes sure the last of them
// lies inside the buffer), until it reaches limit: then that partial sum. The same
// offsets as offsetsAvx2's.
MV_TARGET_AVX2 inline long long gatherSteps(const std::uint8_t* g, double x0, double y0, const double* tdx,
                                            const double* tdy, int n, int step, long long limit)
{
    const __m256d vx0 = _mm256_set1_pd(x0), vy0 = _mm256_set1_pd(y0);
    const __m128i vstep = _mm_set1_epi32(step);
    std::uint64_t prev = g[static_cast<int>(y0 + tdy[0]) * step + static_cast<int>(x0 + tdx[0])];
    long long sum = 0;
    int t = 0;
    // Sixteen pixels at a time, each against the one before it, the sum tested once.
    for (; t + 16 <= n; t += 16) {
        const __m128i cur = _mm_unpacklo_epi64(eightPixels(g, vx0, vy0, tdx + t, tdy + t, vstep),
                                               eightPixels(g, vx0, vy0, tdx + t + 8, tdy + t + 8, vstep));
        const __m128i before = _mm_or_si128(_mm_slli_si128(cur, 1), _mm_cvtsi64_si128(static_cast<long long>(prev)));
        const __m128i d = _mm_sad_epu8(cur, before);
        sum += _mm_cvtsi128_si64(d) + _mm_cvtsi128_si64(_mm_unpackhi_epi64(d, d));
        prev = static_cast<std::uint64_t>(_mm_extract_epi8(cur, 15));
        if (sum >= limit)
            return sum;
    }
    for (; t + 8 <= n; t += 8) {
        const std::uint64_t cur =
            static_cast<std::uint64_t>(_mm_cvtsi128_si64(eightPixels(g, vx0, vy0, tdx + t, tdy + t, vstep)));
        // Each of the eight pixels against the one before it.
        const __m128i d = _mm_sad_epu8(_mm_cvtsi64_si128(static_cast<long long>(cur)),
                                       _mm_cvtsi64_si128(static_cast<long long>((cur << 8) | prev)));
        sum += _mm_cvtsi128_si64(d);
        prev = cur >> 56;
        if (sum >= limit)
            return sum;
    }
    for (; t < n; ++t) {
        const int val = g[static_cast<int>(y0 + tdy[t]) * step + static_cast<int>(x0 + tdx[t])];
        sum += std::abs(val - static_cast<int>(prev));
        prev = static_cast<std::uint64_t>(val);
    }
    return sum;
}

// x and y move monotonically along a line: no pixel lies beyond its ends' lowest row and
// rightmost column, whose last word gathered must lie inside the buffer.
inline bool gatherFits(const cv::Mat& grey, double xa, double ya, double xb, double yb)
{
    const std::size_t last =
        static_cast<std::size_t>(std::max(static_cast<int>(ya), static_cast<int>(yb))) * grey.step[0] +
        static_cast<std::size_t>(std::max(static_cast<int>(xa), static_cast<int>(xb))) + 3;
    return last < static_cast<std::size_t>(grey.datalimit - grey.data);
}
#endif

#ifdef __SSE2__
// The steps of a block's m pixels after the one before it (px[0]), sixteen at a time: the
// buffer's rest repeats the last pixel (steps of 0).
inline long long blockSteps(std::uint8_t* px, int m, int block)
{
    std::fill(px + m + 1, px + (m > 16 ? block : 16) + 1, px[m]);
    __m128i d = _mm_sad_epu8(_mm_load_si128(reinterpret_cast<const __m128i*>(px)),
                             _mm_loadu_si128(reinterpret_cast<const __m128i*>(px + 1)));
    if (m > 16)
        d = _mm_add_epi64(d, _mm_sad_epu8(_mm_load_si128(reinterpret_cast<const __m128i*>(px + 16)),
                                          _mm_loadu_si128(reinterpret_cast<const __m128i*>(px + 17))));
    return _mm_cvtsi128_si64(d) + _mm_cvtsi128_si64(_mm_unpackhi_epi64(d, d));
}
#endif

// The pixels a block at a time; above the plain level, a block's steps are summed
// sixteen at a time.
long long stepSum(const cv::Mat& grey, double x0, double y0, const double* tdx, const double* tdy, int n, long long limit,
                  SimdLevel level)
{
    const bool vector = level != SimdLevel::Scalar;
#ifndef __SSE2__
    (void)vector;
#endif
    const int step = static_cast<int>(grey.step[0]);
    const std::uint8_t* g = grey.data;
    long long sum = 0;
    int prev = -1;
    // The pixels' offsets a block at a time, then their steps.
    constexpr int kBlock = 32;
    int at[kBlock];
    for (int t0 = 0; t0 < n; t0 += kBlock) {
        const int m = std::min(kBlock, n - t0);
        int i = 0;
#ifdef MV_HAVE_X86_KERNELS
        if (level == SimdLevel::Avx2) {
            offsetsAvx2(x0, y0, tdx, tdy, t0, m, step, at);
            i = m;
        }
#endif
#ifdef __SSE2__
        // Two positions at a time: the same double sums as the scalar path, truncated alike.
        const __m128d vx0 = _mm_set1_pd(x0), vy0 = _mm_set1_pd(y0);
        const __m128i vstep = _mm_set1_epi32(step);
        for (; i + 1 < m; i += 2) {
            const __m128i xi = _mm_cvttpd_epi32(_mm_add_pd(vx0, _mm_loadu_pd(tdx + t0 + i)));
            const __m128i yi = _mm_cvttpd_epi32(_mm_add_pd(vy0, _mm_loadu_pd(tdy + t0 + i)));
            // yi * step + xi in the low two lanes (products of the even lanes)
            const __m128i prod = _mm_mul_epu32(_mm_shuffle_epi32(yi, _MM_SHUFFLE(1, 1, 0, 0)), vstep);
            const __m128i idx = _mm_add_epi32(_mm_shuffle_epi32(prod, _MM_SHUFFLE(2, 2, 2, 0)), xi);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(at + i), idx);
        }
#endif
        for (; i < m; ++i) {
            const int t = t0 + i;
            at[i] = static_cast<int>(y0 + tdy[t]) * step + static_cast<int>(x0 + tdx[t]);
        }
#ifdef __SSE2__
        if (vector) {
            // The block's pixels after the one before it, the rest repeating the last
            // (steps of 0): its steps are the byte differences of these and the same
            // shifted by one.
            alignas(16) std::uint8_t px[kBlock + 16];
            px[0] = static_cast<std::uint8_t>(prev < 0 ? g[at[0]] : prev);
            for (int j = 0; j < m; ++j)
                px[j + 1] = g[at[j]];
            sum += blockSteps(px, m, kBlock);
            prev = px[m];
            if (sum >= limit)
                break;
            continue;
        }
#endif
        i = 0;
        if (prev < 0)
            prev = g[at[i++]];
        for (; i < m; ++i) {
            const int val = g[at[i]];
            sum += std::abs(val - prev);
            prev = val;
        }
        if (sum >= limit)
            break;
    }
    return sum;
}

// The sum of |p[i + 1] - p[i]| over i = 0..len-2.
long long rowSteps(const std::uint8_t* p, int len)
{
    long long sum = 0;
    int i = 0;
#ifdef __SSE2__
    // Sixteen steps at a time; the loads stay inside p[0..len-1].
    __m128i acc = _mm_setzero_si128();
    for (; i + 16 < len; i += 16)
        acc = _mm_add_epi64(acc, _mm_sad_epu8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)),
                                              _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 1))));
    sum = _mm_cvtsi128_si64(acc) + _mm_cvtsi128_si64(_mm_unpackhi_epi64(acc, acc));
#endif
    for (; i + 1 < len; ++i)
        sum += std::abs(p[i + 1] - p[i]);
    return sum;
}

// stepSum for a line that runs within 1/16 of a row's direction (|dx| at most
// 1 - 1e-6): the same pixels, taken as stretches that lie side by side in one row.
// x0 + t dx and y0 + t dy are monotonic in t in floating point too, and a step in x is
// less than one pixel, so the truncated x moves by 0 or 1 in one direction and y
// stays or moves on: where x at t has moved by s (t - t0) from t0 and y has not
// moved, every pixel between lies next to the one before in the row. The stretches'
// ends are found by halving, their steps summed along the row, the step from one
// stretch to the next added on its own: the same whole sum.
long long stepSumRows(const cv::Mat& grey, double x0, double y0, const double* tdx, const double* tdy, int n,
                      long long limit)
{
    const int s = tdx[n - 1] >= 0 ? 1 : -1;
    const auto xAt = [&](int t) { return static_cast<int>(x0 + tdx[t]); };
    const auto yAt = [&](int t) { return static_cast<int>(y0 + tdy[t]); };
    long long sum = 0;
    int prev = -1;
    for (int t = 0; t < n;) {
        const int y = yAt(t), x = xAt(t);
        const auto same = [&](int u) { return yAt(u) == y && xAt(u) - x == s * (u - t); };
        // The last u of the stretch from t: doubling reach, then halving.
        int good = t, bad = n;
        if (same(n - 1)) {
            good = n - 1;
        } else {
            bad = n - 1;
            for (int reach = 16; good + reach < bad; reach *= 2) {
                if (!same(good + reach)) {
                    bad = good + reach;
                    break;
                }
                good += reach;
            }
            while (bad - good > 1) {
                const int mid = good + (bad - good) / 2;
                (same(mid) ? good : bad) = mid;
            }
        }
        const int len = good - t + 1;
        const std::uint8_t* row = grey.ptr<std::uint8_t>(y);
        const int first = row[x], last = row[x + s * (len - 1)];
        if (prev >= 0)
            sum += std::abs(first - prev);
        sum += rowSteps(row + (s > 0 ? x : x - (len - 1)), len);
        prev = last;
        t = good + 1;
        if (sum >= limit)
            break;
    }
    return sum;
}

} // namespace

long long stepLimit(double above, int n)
{
    const double d = n - 1;
    if (!(above < 1e15))
        return LLONG_MAX; // (also NaN: no sum passes it)
    if (above < 0)
        return 0;
    // The mean is monotonic in the sum: the least whole sum whose mean passes it.
    long long s = static_cast<long long>(above * d);
    while (s > 0 && static_cast<double>(s - 1) / d > above)
        --s;
    while (!(static_cast<double>(s) / d > above))
        ++s;
    return s;
}

double lineSteps(const cv::Mat& grey, double x0, double y0, double dx, double dy, const double* tdx, const double* tdy,
                 int n, double above, SimdLevel level)
{
    return static_cast<double>(lineStepSum(grey, x0, y0, dx, dy, tdx, tdy, n, stepLimit(above, n), level)) / (n - 1);
}

LineSteps::LineSteps(const cv::Mat& grey, double dx, double dy, SimdLevel level)
    : m_grey(grey), m_level(level)
{
    // (as lineStepSum chooses for each line)
    m_rows = level != SimdLevel::Scalar && std::fabs(dx) <= 1 - 1e-6 && std::fabs(dy) + (1 - std::fabs(dx)) <= 1.0 / 16;
#ifdef MV_HAVE_X86_KERNELS
    m_gather = !m_rows && level == SimdLevel::Avx2;
#endif
}

long long LineSteps::sum(double x0, double y0, double xEnd, double yEnd, const double* tdx, const double* tdy, int n,
                         long long limit) const
{
    if (m_rows)
        return stepSumRows(m_grey, x0, y0, tdx, tdy, n, limit);
#ifdef MV_HAVE_X86_KERNELS
    // (x0 + tdx[0] is x0: tdx[0] is nought)
    if (m_gather && gatherFits(m_grey, x0, y0, xEnd, yEnd))
        return gatherSteps(m_grey.data, x0, y0, tdx, tdy, n, static_cast<int>(m_grey.step[0]), limit);
#endif
    return stepSum(m_grey, x0, y0, tdx, tdy, n, limit, m_level);
}

#ifdef MV_HAVE_X86_KERNELS
namespace {

// LineSteps::reaching of gathered lines, the gathers inline.
MV_TARGET_AVX2 int reachingAvx2(const cv::Mat& grey, double ax, double ay, double px, double py, const double* offs,
                                long from, int dir, int lines, const double* tdx, const double* tdy, int n,
                                const double* tdx2, const double* tdy2, int half, long long limit, double xMax,
                                double yMax, bool* failed)
{
    const std::uint8_t* g = grey.data;
    const int step = static_cast<int>(grey.step[0]);
    int count = 0;
    for (long i = from; count < lines; i += dir) {
        const double x0 = ax + offs[i] * px, y0 = ay + offs[i] * py;
        const double xb = x0 + tdx[n - 1], yb = y0 + tdy[n - 1];
        if (!(std::min(x0, xb) >= 0 && std::min(y0, yb) >= 0 && std::max(x0, xb) <= xMax && std::max(y0, yb) <= yMax) ||
            !gatherFits(grey, x0, y0, xb, yb))
            return count;
        // (every other pixel lies between the line's ends: inside the buffer as they are)
        if (half <= 0 || gatherSteps(g, x0, y0, tdx2, tdy2, half, step, limit) < limit) {
            if (gatherSteps(g, x0, y0, tdx, tdy, n, step, limit) < limit) {
                *failed = true;
                return count;
            }
        }
        ++count;
    }
    return count;
}

} // namespace
#endif

int LineSteps::reaching(double ax, double ay, double px, double py, const double* offs, long from, int dir, int lines,
                        const double* tdx, const double* tdy, int n, const double* tdx2, const double* tdy2, int half,
                        long long limit, double xMax, double yMax, bool* failed) const
{
    *failed = false;
#ifdef MV_HAVE_X86_KERNELS
    if (m_gather)
        return reachingAvx2(m_grey, ax, ay, px, py, offs, from, dir, lines, tdx, tdy, n, tdx2, tdy2, half, limit, xMax,
                            yMax, failed);
#endif
    int count = 0;
    for (long i = from; count < lines; i += dir) {
        const double x0 = ax + offs[i] * px, y0 = ay + offs[i] * py;
        const double xb = x0 + tdx[n - 1], yb = y0 + tdy[n - 1];
        if (!(std::min(x0, xb) >= 0 && std::min(y0, yb) >= 0 && std::max(x0, xb) <= xMax && std::max(y0, yb) <= yMax))
            return count;
        if (half <= 0 || sum(x0, y0, x0 + tdx2[half - 1], y0 + tdy2[half - 1], tdx2, tdy2, half, limit) < limit) {
            if (sum(x0, y0, xb, yb, tdx, tdy, n, limit) < limit) {
                *failed = true;
                return count;
            }
        }
        ++count;
    }
    return count;
}

long long lineStepSum(const cv::Mat& grey, double x0, double y0, double dx, double dy, const double* tdx,
                      const double* tdy, int n, long long limit, SimdLevel level)
{
    const bool vector = level != SimdLevel::Scalar;
    // Lines within 1/16 of a row's direction lie along a row for long stretches.
    if (vector && std::fabs(dx) <= 1 - 1e-6 && std::fabs(dy) + (1 - std::fabs(dx)) <= 1.0 / 16)
        return stepSumRows(grey, x0, y0, tdx, tdy, n, limit);
#ifdef MV_HAVE_X86_KERNELS
    if (level == SimdLevel::Avx2 && gatherFits(grey, x0 + tdx[0], y0 + tdy[0], x0 + tdx[n - 1], y0 + tdy[n - 1]))
        return gatherSteps(grey.data, x0, y0, tdx, tdy, n, static_cast<int>(grey.step[0]), limit);
#endif
    return stepSum(grey, x0, y0, tdx, tdy, n, limit, level);
}

} // namespace scan
} // namespace linear
} // namespace mv
