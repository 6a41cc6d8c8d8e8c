// The dominant edge direction of a window: a histogram of its gradients' directions
// modulo 90 degrees, weighted by their magnitude. The warps of the turned and rectified
// views, and the decoder's binarization of what it reads.

#include "datacode_find_internal.h"
#include "simd_internal.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace mv::dc {

namespace {

// The whole degree (0..89) of a gradient's direction modulo 90, as
// atan2f(gy, gx) * 180 / pi + 360 taken down below 90 gives it.
int exactBin(int gx, int gy)
{
    // fmod(a + 360, 90) by subtraction: a + 360 lies in [180, 540], and taking 90
    // from a value above it leaves a smaller multiple of its last place, exactly.
    double a = std::atan2(static_cast<float>(gy), static_cast<float>(gx)) * 180.0 / CV_PI + 360.0;
    while (a >= 90.0)
        a -= 90.0;
    return static_cast<int>(a) % 90;
}

// The degrees of the axes (right, down, left, up) and of the diagonals (gx, gy of
// signs ++, -+, +-, --), from exactBin once.
struct SpecialBins {
    int axes[4], diagonals[4];
};

const SpecialBins& specialBins()
{
    static const SpecialBins bins{{exactBin(1, 0), exactBin(0, 1), exactBin(-1, 0), exactBin(0, -1)},
                                  {exactBin(1, 1), exactBin(-1, 1), exactBin(1, -1), exactBin(-1, -1)}};
    return bins;
}

// The arctangent's polynomial (within 1e-5 radians, 0.0006 degrees, on [0, 1]) and the
// distance from a whole degree below which exactBin decides.
constexpr double kAtan[5] = {0.9998660, -0.3302995, 0.1801410, -0.0851330, 0.0208351};
constexpr double kNearWhole = 0.002;

// The same degree from the polynomial arctangent, at a fraction of atan2f's cost: a
// direction within kNearWhole of a whole degree is taken from exactBin, so that every
// gradient falls into the same degree.
[[gnu::always_inline]] inline int directionBin(int gx, int gy)
{
    const int ax = std::abs(gx), ay = std::abs(gy);
    if (ax == 0 || ay == 0) {
        // atan2f along an axis does not depend on the length: its four degrees, once.
        return specialBins().axes[gy > 0 ? 1 : gy < 0 ? 3 : gx > 0 ? 0 : 2];
    }
    // The direction modulo 90 degrees: atan(ay / ax) where gx and gy have one sign,
    // else atan(ax / ay); above 45 degrees as 90 minus the arctangent of the inverse.
    const bool same = (gx > 0) == (gy > 0);
    if (ax == ay) {
        // Nor along a diagonal: its four degrees, once.
        return specialBins().diagonals[(gx > 0 ? 0 : 1) + (gy > 0 ? 0 : 2)];
    }
    const int num = same ? ay : ax, den = same ? ax : ay;
    const bool steep = num > den;
    const double r = steep ? static_cast<double>(den) / num : static_cast<double>(num) / den, r2 = r * r;
    const double atanR = r * (kAtan[0] + r2 * (kAtan[1] + r2 * (kAtan[2] + r2 * (kAtan[3] + r2 * kAtan[4]))));
    const double deg = (steep ? CV_PI / 2 - atanR : atanR) * (180.0 / CV_PI);
    const int whole = static_cast<int>(deg); // deg >= 0: its floor
    if (deg - whole < kNearWhole || whole + 1 - deg < kNearWhole)
        return exactBin(gx, gy);
    return whole;
}

#ifdef MV_HAVE_X86_KERNELS
// yes where mask is set, else no, in every lane.
MV_TARGET_AVX2 inline __m256i pick(__m256i mask, int yes, int no)
{
    return _mm256_blendv_epi8(_mm256_set1_epi32(no), _mm256_set1_epi32(yes), mask);
}

// The directions of eight gradients at once, from the same polynomial as directionBin
// in single precision: bins[i] is directionBin(gx[i], gy[i]) wherever bit i of the
// result is clear; where it is set (near a whole degree) directionBin decides. The
// polynomial lies within 0.0006 degrees of the arctangent and the single-precision
// steps add under 0.0001, so a degree kNearWhole or further from a whole one is the
// arctangent's own whole degree, as it is directionBin's. mags[i]: the magnitude
// sqrtf(sq[i]). sqLo, sqHi: the squares of lanes 0-3, 4-7.
MV_TARGET_AVX2 inline unsigned directionBinsAvx2(__m128i gx16, __m128i gy16, __m128i sqLo, __m128i sqHi,
                                                 const SpecialBins& tables, int* bins, double* mags)
{
    const __m256 root = _mm256_sqrt_ps(_mm256_cvtepi32_ps(_mm256_setr_m128i(sqLo, sqHi)));
    _mm256_storeu_pd(mags, _mm256_cvtps_pd(_mm256_castps256_ps128(root)));
    _mm256_storeu_pd(mags + 4, _mm256_cvtps_pd(_mm256_extractf128_ps(root, 1)));
    const __m256i gx = _mm256_cvtepi16_epi32(gx16), gy = _mm256_cvtepi16_epi32(gy16);
    const __m256i ax = _mm256_abs_epi32(gx), ay = _mm256_abs_epi32(gy), zero = _mm256_setzero_si256();
    const __m256i axis = _mm256_or_si256(_mm256_cmpeq_epi32(ax, zero), _mm256_cmpeq_epi32(ay, zero));
    const __m256i special = _mm256_or_si256(axis, _mm256_cmpeq_epi32(ax, ay));
    // The bins of the axes and diagonals as directionBin takes them from its tables.
    const __m256i gxPositive = _mm256_cmpgt_epi32(gx, zero), gyPositive = _mm256_cmpgt_epi32(gy, zero);
    const __m256i gyNegative = _mm256_cmpgt_epi32(zero, gy);
    __m256i axisBin = pick(gxPositive, tables.axes[0], tables.axes[2]);
    axisBin = _mm256_blendv_epi8(axisBin, _mm256_set1_epi32(tables.axes[3]), gyNegative);
    axisBin = _mm256_blendv_epi8(axisBin, _mm256_set1_epi32(tables.axes[1]), gyPositive);
    const __m256i diagonalBin =
        _mm256_blendv_epi8(pick(gxPositive, tables.diagonals[2], tables.diagonals[3]),
                           pick(gxPositive, tables.diagonals[0], tables.diagonals[1]), gyPositive);
    const __m256i specialBin = _mm256_blendv_epi8(diagonalBin, axisBin, axis);
    // steep: the larger of the two over the smaller is taken where num > den.
    const __m256i same = _mm256_cmpeq_epi32(gxPositive, gyPositive);
    const __m256i steep = _mm256_blendv_epi8(_mm256_cmpgt_epi32(ax, ay), _mm256_cmpgt_epi32(ay, ax), same);
    const __m256i lo = _mm256_min_epi32(ax, ay), hi = _mm256_max_epi32(ax, ay);
    const unsigned specialLanes = static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(special)));
    // Lanes of no gradient divide 0 by 0: their bits are set and their bins unused.
    const __m256 r = _mm256_div_ps(_mm256_cvtepi32_ps(lo), _mm256_cvtepi32_ps(hi));
    const __m256 r2 = _mm256_mul_ps(r, r);
    __m256 p = _mm256_mul_ps(r2, _mm256_set1_ps(static_cast<float>(kAtan[4])));
    p = _mm256_mul_ps(r2, _mm256_add_ps(_mm256_set1_ps(static_cast<float>(kAtan[3])), p));
    p = _mm256_mul_ps(r2, _mm256_add_ps(_mm256_set1_ps(static_cast<float>(kAtan[2])), p));
    p = _mm256_mul_ps(r2, _mm256_add_ps(_mm256_set1_ps(static_cast<float>(kAtan[1])), p));
    const __m256 atanR = _mm256_mul_ps(r, _mm256_add_ps(_mm256_set1_ps(static_cast<float>(kAtan[0])), p));
    const __m256 angle = _mm256_blendv_ps(atanR, _mm256_sub_ps(_mm256_set1_ps(static_cast<float>(CV_PI / 2)), atanR),
                                          _mm256_castsi256_ps(steep));
    const __m256 deg = _mm256_mul_ps(angle, _mm256_set1_ps(static_cast<float>(180.0 / CV_PI)));
    const __m256i whole = _mm256_cvttps_epi32(deg);
    const __m256 below = _mm256_cvtepi32_ps(whole), nearest = _mm256_set1_ps(static_cast<float>(kNearWhole));
    const __m256 nearWhole =
        _mm256_or_ps(_mm256_cmp_ps(_mm256_sub_ps(deg, below), nearest, _CMP_LT_OQ),
                     _mm256_cmp_ps(_mm256_sub_ps(_mm256_add_ps(below, _mm256_set1_ps(1.0f)), deg), nearest, _CMP_LT_OQ));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(bins), _mm256_blendv_epi8(whole, specialBin, special));
    return static_cast<unsigned>(_mm256_movemask_ps(nearWhole)) & ~specialLanes;
}

// Sixteen pixels of a row from `from` on, widened to 16 bits.
MV_TARGET_AVX2 inline __m256i widened(const std::uint8_t* row, int from)
{
    return _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row + from)));
}

// One row's strong gradients from x on, sixteen pixels at a time, into the histogram in
// pixel order; the first pixel left for the caller.
MV_TARGET_AVX2 int edgeRowAvx2(const std::uint8_t* a, const std::uint8_t* b, const std::uint8_t* c, int x, int cols,
                               double* hist, double& total)
{
    const __m256i weak = _mm256_set1_epi32(1599);
    const SpecialBins& tables = specialBins();
    for (; x + 17 <= cols; x += 16) {
        const __m256i al = widened(a, x - 1), am = widened(a, x), ar = widened(a, x + 1);
        const __m256i bl = widened(b, x - 1), br = widened(b, x + 1);
        const __m256i cl = widened(c, x - 1), cm = widened(c, x), cr = widened(c, x + 1);
        const __m256i gx = _mm256_sub_epi16(_mm256_add_epi16(_mm256_add_epi16(ar, cr), _mm256_slli_epi16(br, 1)),
                                            _mm256_add_epi16(_mm256_add_epi16(al, cl), _mm256_slli_epi16(bl, 1)));
        const __m256i gy = _mm256_sub_epi16(_mm256_add_epi16(_mm256_add_epi16(cl, cr), _mm256_slli_epi16(cm, 1)),
                                            _mm256_add_epi16(_mm256_add_epi16(al, ar), _mm256_slli_epi16(am, 1)));
        // Squares of pixels 0-3 and 8-11 (lo), 4-7 and 12-15 (hi); packed back, in pixel order.
        const __m256i lo = _mm256_unpacklo_epi16(gx, gy), hi = _mm256_unpackhi_epi16(gx, gy);
        const __m256i sqLo = _mm256_madd_epi16(lo, lo), sqHi = _mm256_madd_epi16(hi, hi);
        const unsigned strong = static_cast<unsigned>(_mm256_movemask_epi8(
            _mm256_packs_epi32(_mm256_cmpgt_epi32(sqLo, weak), _mm256_cmpgt_epi32(sqHi, weak))));
        if (!strong)
            continue;
        alignas(32) std::int16_t gxs[16], gys[16];
        _mm256_store_si256(reinterpret_cast<__m256i*>(gxs), gx);
        _mm256_store_si256(reinterpret_cast<__m256i*>(gys), gy);
        for (int half = 0; half < 2; ++half) {
            // Each strong pixel of eight in order: one flag bit of the two its lane gives.
            unsigned bits = (strong >> (16 * half)) & 0x5555u;
            if (!bits)
                continue;
            int bins[8];
            double mags[8];
            const unsigned exact =
                half ? directionBinsAvx2(_mm256_extracti128_si256(gx, 1), _mm256_extracti128_si256(gy, 1),
                                         _mm256_extracti128_si256(sqLo, 1), _mm256_extracti128_si256(sqHi, 1), tables, bins, mags)
                     : directionBinsAvx2(_mm256_castsi256_si128(gx), _mm256_castsi256_si128(gy),
                                         _mm256_castsi256_si128(sqLo), _mm256_castsi256_si128(sqHi), tables, bins, mags);
            const std::int16_t* hx = gxs + 8 * half;
            const std::int16_t* hy = gys + 8 * half;
            for (; bits; bits &= bits - 1) {
                const int i = __builtin_ctz(bits) / 2;
                hist[(exact >> i) & 1 ? directionBin(hx[i], hy[i]) : bins[i]] += mags[i];
                total += mags[i];
            }
        }
    }
    return x;
}
#endif

#ifdef MV_HAVE_X86_KERNELS
// The weights of a pair of pixels from s on along one axis (s the whole part of the
// source point, f its 32nds, last the last start of a pair): 32 - f for the first and f
// for the second in a lane's two halves, 32 and 0 before the first pair, 0 and 32 past
// the last.
MV_TARGET_AVX2 inline __m256i pairWeights(__m256i s, __m256i f, __m256i last)
{
    const __m256i zero = _mm256_setzero_si256(), thirtyTwo = _mm256_set1_epi32(32);
    const __m256i before = _mm256_cmpgt_epi32(zero, s), past = _mm256_cmpgt_epi32(s, last);
    const __m256i w = _mm256_or_si256(_mm256_andnot_si256(_mm256_or_si256(before, past), f), _mm256_and_si256(past, thirtyTwo));
    return _mm256_add_epi32(_mm256_sub_epi32(thirtyTwo, w), _mm256_slli_epi32(w, 16));
}

// The constants of sampleEightAvx2 for one source image.
struct SampleConstants {
    __m256i zero, mask, shortMin, shortMax, lastPair, lastWord, lastRow, step, pairs;
    const int* upper;
    const int* lower;
};

MV_TARGET_AVX2 inline SampleConstants sampleConstantsAvx2(const cv::Mat& src)
{
    SampleConstants k;
    k.zero = _mm256_setzero_si256();
    k.mask = _mm256_set1_epi32(31);
    k.shortMin = _mm256_set1_epi32(-32768);
    k.shortMax = _mm256_set1_epi32(32767);
    k.lastPair = _mm256_set1_epi32(src.cols - 2);
    k.lastWord = _mm256_set1_epi32(src.cols - 4);
    k.lastRow = _mm256_set1_epi32(src.rows - 2);
    k.step = _mm256_set1_epi32(static_cast<int>(src.step[0]));
    k.pairs = _mm256_setr_epi8(0, -1, 1, -1, 4, -1, 5, -1, 8, -1, 9, -1, 12, -1, 13, -1, 0, -1, 1, -1, 4, -1, 5, -1, 8,
                               -1, 9, -1, 12, -1, 13, -1);
    k.upper = reinterpret_cast<const int*>(src.ptr<std::uint8_t>(0));
    k.lower = reinterpret_cast<const int*>(src.ptr<std::uint8_t>(0) + src.step[0]);
    return k;
}

// Eight pixels of a warped row from their source points in 1/32 of a pixel, to out. Each
// point's pair of pixels in its row and the pair below come from two four-byte gathers
// that stay within the source, weighed as 16-bit pairs. A point whose neighbour lies past
// the source's edge takes the edge pixel twice: its pair at the edge weighed 32 and 0
// gives the same sum. (A source of one row is left to the caller.)
MV_TARGET_AVX2 inline void sampleEightAvx2(const SampleConstants& k, __m256i fxX, __m256i fxY, std::uint8_t* out)
{
    const __m256i zero = k.zero, mask = k.mask, shortMin = k.shortMin, shortMax = k.shortMax, lastPair = k.lastPair,
                  lastWord = k.lastWord, lastRow = k.lastRow, step = k.step, pairs = k.pairs;
    const int* const upper = k.upper;
    const int* const lower = k.lower;
    const __m256i sx = _mm256_min_epi32(_mm256_max_epi32(_mm256_srai_epi32(fxX, 5), shortMin), shortMax);
    const __m256i sy = _mm256_min_epi32(_mm256_max_epi32(_mm256_srai_epi32(fxY, 5), shortMin), shortMax);
    const __m256i wx = pairWeights(sx, _mm256_and_si256(fxX, mask), lastPair);
    const __m256i wy = pairWeights(sy, _mm256_and_si256(fxY, mask), lastRow);
    // The pair from column px on, read from column gx (three bytes before the row's
    // end at most) and shifted down.
    const __m256i px = _mm256_min_epi32(_mm256_max_epi32(sx, zero), lastPair);
    const __m256i gx = _mm256_min_epi32(px, lastWord);
    const __m256i shift = _mm256_slli_epi32(_mm256_sub_epi32(px, gx), 3);
    const __m256i py = _mm256_min_epi32(_mm256_max_epi32(sy, zero), lastRow);
    const __m256i index = _mm256_add_epi32(_mm256_mullo_epi32(py, step), gx);
    const __m256i top = _mm256_shuffle_epi8(_mm256_srlv_epi32(_mm256_i32gather_epi32(upper, index, 1), shift), pairs);
    const __m256i bottom = _mm256_shuffle_epi8(_mm256_srlv_epi32(_mm256_i32gather_epi32(lower, index, 1), shift), pairs);
    const __m256i rows = _mm256_or_si256(_mm256_madd_epi16(top, wx), _mm256_slli_epi32(_mm256_madd_epi16(bottom, wx), 16));
    const __m256i sum = _mm256_slli_epi32(_mm256_madd_epi16(rows, wy), 5);
    const __m256i value = _mm256_srai_epi32(_mm256_add_epi32(sum, _mm256_set1_epi32(1 << 14)), 15);
    // 0..255 already: packed down to bytes in lane order.
    const __m256i words = _mm256_packus_epi32(value, value);
    const __m256i bytes = _mm256_packus_epi16(words, words);
    const std::uint32_t lo = static_cast<std::uint32_t>(_mm256_cvtsi256_si32(bytes));
    const std::uint32_t hi = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm256_extracti128_si256(bytes, 1)));
    std::memcpy(out, &lo, 4);
    std::memcpy(out + 4, &hi, 4);
}

// Pixels [x, x + 8k) of a warped row from their source points (fixX, fixY), eight at a
// time; the first pixel left for the caller (all of a source of one row).
MV_TARGET_AVX2 int sampleRowAvx2(const cv::Mat& src, const int* fixX, const int* fixY, int x, int end, std::uint8_t* out)
{
    if (src.rows < 2)
        return x;
    const SampleConstants k = sampleConstantsAvx2(src);
    for (; x + 8 <= end; x += 8)
        sampleEightAvx2(k, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(fixX + x)),
                        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(fixY + x)), out + x);
    return x;
}

// A row of warpAffineReplicate from x on, eight pixels at a time: each point (x0 +
// adelta[x]) >> 5, (y0 + bdelta[x]) >> 5 as the caller would store it, taken in registers.
MV_TARGET_AVX2 int sampleAffineRowAvx2(const cv::Mat& src, const int* adelta, const int* bdelta, int x0, int y0, int x,
                                       int end, std::uint8_t* out)
{
    if (src.rows < 2)
        return x;
    const SampleConstants k = sampleConstantsAvx2(src);
    const __m256i startX = _mm256_set1_epi32(x0), startY = _mm256_set1_epi32(y0);
    for (; x + 8 <= end; x += 8)
        sampleEightAvx2(
            k, _mm256_srai_epi32(_mm256_add_epi32(startX, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(adelta + x))), 5),
            _mm256_srai_epi32(_mm256_add_epi32(startY, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bdelta + x))), 5),
            out + x);
    return x;
}

// The source points of pixels [x, x + 4k) of a row of warpPerspectiveReplicate, four at
// a time in the same double operations; the first pixel left for the caller.
MV_TARGET_AVX2 int perspectivePointsAvx2(const double* m, double x0, double y0, double w0, int x, int end, int* fixX,
                                         int* fixY)
{
    const __m256d m0 = _mm256_set1_pd(m[0]), m3 = _mm256_set1_pd(m[3]), m6 = _mm256_set1_pd(m[6]);
    const __m256d startX = _mm256_set1_pd(x0), startY = _mm256_set1_pd(y0), startW = _mm256_set1_pd(w0);
    const __m256d zero = _mm256_setzero_pd(), scale = _mm256_set1_pd(32.0);
    const __m256d lowest = _mm256_set1_pd(static_cast<double>(INT_MIN)), highest = _mm256_set1_pd(static_cast<double>(INT_MAX));
    for (; x + 4 <= end; x += 4) {
        const __m256d x1 = _mm256_setr_pd(x, x + 1, x + 2, x + 3);
        __m256d w = _mm256_add_pd(startW, _mm256_mul_pd(m6, x1));
        w = _mm256_andnot_pd(_mm256_cmp_pd(w, zero, _CMP_EQ_OQ), _mm256_div_pd(scale, w));
        const __m256d fx = _mm256_max_pd(lowest, _mm256_min_pd(highest, _mm256_mul_pd(_mm256_add_pd(startX, _mm256_mul_pd(m0, x1)), w)));
        const __m256d fy = _mm256_max_pd(lowest, _mm256_min_pd(highest, _mm256_mul_pd(_mm256_add_pd(startY, _mm256_mul_pd(m3, x1)), w)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(fixX + x), _mm256_cvtpd_epi32(fx));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(fixY + x), _mm256_cvtpd_epi32(fy));
    }
    return x;
}
#endif

} // namespace

// Dominant edge direction of a window modulo 90 degrees (degrees, 0..90), from a
// histogram of gradient directions weighted by their magnitude; -1 without edges.
namespace {

// One source pixel's share of a destination pixel along one axis, as OpenCV's area
// resize tabulates it.
struct AreaTap {
    int from, to;
    float alpha;
};

// OpenCV's table of an axis of ssize pixels shrunk to dsize by `scale` (ssize / dsize
// taken as the resize takes it): each destination pixel's source pixels in order, a part
// of one at either end.
void areaTaps(int ssize, int dsize, double scale, std::vector<AreaTap>& taps)
{
    taps.clear();
    for (int dx = 0; dx < dsize; ++dx) {
        const double fsx1 = dx * scale, fsx2 = fsx1 + scale;
        const double cellWidth = std::min(scale, ssize - fsx1);
        int sx1 = cvCeil(fsx1), sx2 = cvFloor(fsx2);
        sx2 = std::min(sx2, ssize - 1);
        sx1 = std::min(sx1, sx2);
        if (sx1 - fsx1 > 1e-3)
            taps.push_back({sx1 - 1, dx, static_cast<float>((sx1 - fsx1) / cellWidth)});
        for (int sx = sx1; sx < sx2; ++sx)
            taps.push_back({sx, dx, static_cast<float>(1.0 / cellWidth)});
        if (fsx2 - sx2 > 1e-3)
            taps.push_back({sx2, dx, static_cast<float>(std::min(std::min(fsx2 - sx2, 1.), cellWidth) / cellWidth)});
    }
}

#ifdef MV_HAVE_X86_KERNELS
// shrinkByArea's loop eight source rows at a time, one in each lane of a 256-bit float:
// each lane takes the same steps in the same order as the four-row loop (a product, then
// a sum: no fused step), so the pixels come out the same at about half the steps per tap.
MV_TARGET_AVX2 void shrinkEightRowsAvx2(const cv::Mat& src, const std::vector<AreaTap>& xtaps,
                                        const std::vector<AreaTap>& ytaps, cv::Mat& dst)
{
    const int dw = dst.cols;
    const int groups = (src.rows + 7) / 8;
    thread_local std::vector<float> lanesBuffer, interBuffer, rowSumsBuffer, sumsBuffer;
    lanesBuffer.resize(8 * static_cast<std::size_t>(src.cols));
    interBuffer.resize(8 * static_cast<std::size_t>(dw));
    rowSumsBuffer.resize(8 * static_cast<std::size_t>(dw));
    sumsBuffer.resize(dw);
    float* const lanes = lanesBuffer.data();
    float* const side = interBuffer.data();
    float* const rowSums = rowSumsBuffer.data();
    float* const sums = sumsBuffer.data();
    auto write = [&](int dy) {
        std::uint8_t* d = dst.ptr<std::uint8_t>(dy);
        int dx = 0;
        for (; dx + 4 <= dw; dx += 4) {
            const __m128i v = _mm_cvtps_epi32(_mm_loadu_ps(sums + dx)); // to nearest, ties to even
            const int packed = _mm_cvtsi128_si32(_mm_packus_epi16(_mm_packs_epi32(v, v), _mm_setzero_si128()));
            std::memcpy(d + dx, &packed, 4);
        }
        for (; dx < dw; ++dx)
            d[dx] = cv::saturate_cast<std::uint8_t>(sums[dx]);
    };
    int prev = ytaps.front().to;
    std::fill(sums, sums + dw, 0.f);
    std::size_t tap = 0;
    for (int g = 0; g < groups; ++g) {
        const std::uint8_t* r[8];
        for (int i = 0; i < 8; ++i)
            r[i] = src.ptr<std::uint8_t>(std::min(8 * g + i, src.rows - 1));
        int x = 0;
        // Sixteen columns of the eight rows: bytes interleaved until each column's eight
        // pixels lie side by side, then widened to floats.
        for (; x + 16 <= src.cols; x += 16) {
            __m128i v[8];
            for (int i = 0; i < 8; ++i)
                v[i] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r[i] + x));
            const __m128i a0 = _mm_unpacklo_epi8(v[0], v[1]), a1 = _mm_unpackhi_epi8(v[0], v[1]);
            const __m128i b0 = _mm_unpacklo_epi8(v[2], v[3]), b1 = _mm_unpackhi_epi8(v[2], v[3]);
            const __m128i c0 = _mm_unpacklo_epi8(v[4], v[5]), c1 = _mm_unpackhi_epi8(v[4], v[5]);
            const __m128i d0 = _mm_unpacklo_epi8(v[6], v[7]), d1 = _mm_unpackhi_epi8(v[6], v[7]);
            const __m128i ab[4] = {_mm_unpacklo_epi16(a0, b0), _mm_unpackhi_epi16(a0, b0), _mm_unpacklo_epi16(a1, b1),
                                   _mm_unpackhi_epi16(a1, b1)};
            const __m128i cd[4] = {_mm_unpacklo_epi16(c0, d0), _mm_unpackhi_epi16(c0, d0), _mm_unpacklo_epi16(c1, d1),
                                   _mm_unpackhi_epi16(c1, d1)};
            for (int q = 0; q < 4; ++q) {
                // Columns x + 4q .. x + 4q + 3, eight bytes each.
                const __m128i lo = _mm_unpacklo_epi32(ab[q], cd[q]), hi = _mm_unpackhi_epi32(ab[q], cd[q]);
                float* l = lanes + 8 * (x + 4 * q);
                _mm256_storeu_ps(l, _mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(lo)));
                _mm256_storeu_ps(l + 8, _mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(_mm_srli_si128(lo, 8))));
                _mm256_storeu_ps(l + 16, _mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(hi)));
                _mm256_storeu_ps(l + 24, _mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(_mm_srli_si128(hi, 8))));
            }
        }
        for (; x < src.cols; ++x)
            for (int i = 0; i < 8; ++i)
                lanes[8 * x + i] = r[i][x];
        __m256 acc = _mm256_setzero_ps();
        int at = xtaps.front().to;
        for (const AreaTap& t : xtaps) {
            if (t.to != at) {
                _mm256_storeu_ps(side + 8 * at, acc);
                acc = _mm256_setzero_ps();
                at = t.to;
            }
            acc = _mm256_add_ps(acc, _mm256_mul_ps(_mm256_loadu_ps(lanes + 8 * t.from), _mm256_set1_ps(t.alpha)));
        }
        _mm256_storeu_ps(side + 8 * at, acc);
        // Each row's sums on its own: rows 0-3 from the lanes' low halves, 4-7 the high.
        int dx = 0;
        for (; dx + 4 <= dw; dx += 4) {
            for (int h = 0; h < 2; ++h) {
                __m128 a = _mm_loadu_ps(side + 8 * dx + 4 * h), b = _mm_loadu_ps(side + 8 * dx + 8 + 4 * h);
                __m128 c = _mm_loadu_ps(side + 8 * dx + 16 + 4 * h), d = _mm_loadu_ps(side + 8 * dx + 24 + 4 * h);
                _MM_TRANSPOSE4_PS(a, b, c, d);
                float* out = rowSums + static_cast<std::size_t>(4 * h) * dw + dx;
                _mm_storeu_ps(out, a);
                _mm_storeu_ps(out + dw, b);
                _mm_storeu_ps(out + 2 * dw, c);
                _mm_storeu_ps(out + 3 * dw, d);
            }
        }
        for (; dx < dw; ++dx)
            for (int i = 0; i < 8; ++i)
                rowSums[i * dw + dx] = side[8 * dx + i];
        for (; tap < ytaps.size() && ytaps[tap].from < 8 * g + 8; ++tap) {
            const AreaTap& t = ytaps[tap];
            const float* row = rowSums + static_cast<std::size_t>(dw) * (t.from - 8 * g);
            const bool next = t.to != prev;
            if (next) {
                write(prev);
                prev = t.to;
            }
            int x8 = 0;
            const __m256 beta = _mm256_set1_ps(t.alpha);
            for (; x8 + 8 <= dw; x8 += 8) {
                const __m256 part = _mm256_mul_ps(beta, _mm256_loadu_ps(row + x8));
                _mm256_storeu_ps(sums + x8, next ? part : _mm256_add_ps(_mm256_loadu_ps(sums + x8), part));
            }
            for (; x8 < dw; ++x8)
                sums[x8] = next ? t.alpha * row[x8] : sums[x8] + t.alpha * row[x8];
        }
    }
    write(prev);
}
#endif

} // namespace

// OpenCV's area resize by a fractional factor: each row's destination pixels summed from
// its taps in float, in the taps' order (sum + pixel * alpha), then the rows likewise
// (sum + row * beta), rounded to the nearest even. Four source rows at a time side by
// side: each lane takes the very steps of the resize's own loop.
void shrinkByArea(const cv::Mat& src, double f, cv::Mat& dst)
{
    CV_Assert(src.type() == CV_8UC1 && f > 0 && f < 1);
    const cv::Size dsize(cv::saturate_cast<int>(src.cols * f), cv::saturate_cast<int>(src.rows * f));
    const double scaleX = 1. / f, scaleY = 1. / f;
    const int wholeX = cv::saturate_cast<int>(scaleX), wholeY = cv::saturate_cast<int>(scaleY);
    if ((std::abs(scaleX - wholeX) < DBL_EPSILON && std::abs(scaleY - wholeY) < DBL_EPSILON) || dsize.width <= 0 ||
        dsize.height <= 0) {
        cv::resize(src, dst, cv::Size(), f, f, cv::INTER_AREA); // whole blocks: the resize's fast path
        return;
    }
    // The thread's buffers, bound once: every use of a thread-local in the loops below
    // would look its address up again.
    thread_local std::vector<AreaTap> xtapsBuffer, ytapsBuffer;
    std::vector<AreaTap>& xtaps = xtapsBuffer;
    std::vector<AreaTap>& ytaps = ytapsBuffer;
    areaTaps(src.cols, dsize.width, scaleX, xtaps);
    areaTaps(src.rows, dsize.height, scaleY, ytaps);
#ifdef MV_HAVE_X86_KERNELS
    if (simd_level() == SimdLevel::Avx2) {
        dst.create(dsize, CV_8UC1);
        shrinkEightRowsAvx2(src, xtaps, ytaps, dst);
        return;
    }
#endif
    const int groups = (src.rows + 3) / 4;
    // rowSums: the destination sums of a group's four source rows (a last group's missing
    // rows repeat the last row), taken into the destination rows before the next group:
    // the source rows' taps come in their order.
    thread_local std::vector<float> lanesBuffer, interBuffer, rowSumsBuffer, sumsBuffer;
    lanesBuffer.resize(4 * static_cast<std::size_t>(src.cols));
    interBuffer.resize(4 * static_cast<std::size_t>(dsize.width));
    rowSumsBuffer.resize(4 * static_cast<std::size_t>(dsize.width));
    sumsBuffer.resize(dsize.width);
    float* const lanes = lanesBuffer.data();
    float* const inter = interBuffer.data();
    float* const rowSums = rowSumsBuffer.data();
    float* const sums = sumsBuffer.data();
    dst.create(dsize, CV_8UC1);
    const int dw = dsize.width;
    auto write = [&](int dy) {
        std::uint8_t* d = dst.ptr<std::uint8_t>(dy);
        int dx = 0;
#ifdef __SSE2__
        for (; dx + 4 <= dw; dx += 4) {
            const __m128i v = _mm_cvtps_epi32(_mm_loadu_ps(sums + dx)); // to nearest, ties to even
            const int packed = _mm_cvtsi128_si32(_mm_packus_epi16(_mm_packs_epi32(v, v), _mm_setzero_si128()));
            std::memcpy(d + dx, &packed, 4);
        }
#endif
        for (; dx < dw; ++dx)
            d[dx] = cv::saturate_cast<std::uint8_t>(sums[dx]);
    };
    int prev = ytaps.front().to;
    std::fill(sums, sums + dw, 0.f);
    std::size_t tap = 0;
    for (int g = 0; g < groups; ++g) {
        const std::uint8_t* r[4];
        for (int i = 0; i < 4; ++i)
            r[i] = src.ptr<std::uint8_t>(std::min(4 * g + i, src.rows - 1));
        float* l = lanes;
        int x = 0;
#ifdef __SSE2__
        const __m128i zero = _mm_setzero_si128();
        for (; x + 16 <= src.cols; x += 16) {
            const __m128i a = _mm_unpacklo_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(r[0] + x)),
                                                _mm_loadu_si128(reinterpret_cast<const __m128i*>(r[1] + x)));
            const __m128i ah = _mm_unpackhi_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(r[0] + x)),
                                                 _mm_loadu_si128(reinterpret_cast<const __m128i*>(r[1] + x)));
            const __m128i b = _mm_unpacklo_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(r[2] + x)),
                                                _mm_loadu_si128(reinterpret_cast<const __m128i*>(r[3] + x)));
            const __m128i bh = _mm_unpackhi_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(r[2] + x)),
                                                 _mm_loadu_si128(reinterpret_cast<const __m128i*>(r[3] + x)));
            const __m128i quads[4] = {_mm_unpacklo_epi16(a, b), _mm_unpackhi_epi16(a, b), _mm_unpacklo_epi16(ah, bh),
                                      _mm_unpackhi_epi16(ah, bh)};
            for (int q = 0; q < 4; ++q) {
                const __m128i lo = _mm_unpacklo_epi8(quads[q], zero), hi = _mm_unpackhi_epi8(quads[q], zero);
                _mm_storeu_ps(l + 4 * (x + 4 * q), _mm_cvtepi32_ps(_mm_unpacklo_epi16(lo, zero)));
                _mm_storeu_ps(l + 4 * (x + 4 * q + 1), _mm_cvtepi32_ps(_mm_unpackhi_epi16(lo, zero)));
                _mm_storeu_ps(l + 4 * (x + 4 * q + 2), _mm_cvtepi32_ps(_mm_unpacklo_epi16(hi, zero)));
                _mm_storeu_ps(l + 4 * (x + 4 * q + 3), _mm_cvtepi32_ps(_mm_unpackhi_epi16(hi, zero)));
            }
        }
#endif
        for (; x < src.cols; ++x)
            for (int i = 0; i < 4; ++i)
                l[4 * x + i] = r[i][x];
        // The four rows' sums side by side, then each row's on its own.
        float* const side = inter;
        float* const out = rowSums;
#ifdef __SSE2__
        __m128 acc = _mm_setzero_ps();
        int at = xtaps.front().to;
        for (const AreaTap& t : xtaps) {
            if (t.to != at) {
                _mm_storeu_ps(side + 4 * at, acc);
                acc = _mm_setzero_ps();
                at = t.to;
            }
            acc = _mm_add_ps(acc, _mm_mul_ps(_mm_loadu_ps(l + 4 * t.from), _mm_set1_ps(t.alpha)));
        }
        _mm_storeu_ps(side + 4 * at, acc);
        int dx = 0;
        for (; dx + 4 <= dw; dx += 4) {
            __m128 a = _mm_loadu_ps(side + 4 * dx), b = _mm_loadu_ps(side + 4 * dx + 4);
            __m128 c = _mm_loadu_ps(side + 4 * dx + 8), d = _mm_loadu_ps(side + 4 * dx + 12);
            _MM_TRANSPOSE4_PS(a, b, c, d);
            _mm_storeu_ps(out + dx, a);
            _mm_storeu_ps(out + dw + dx, b);
            _mm_storeu_ps(out + 2 * dw + dx, c);
            _mm_storeu_ps(out + 3 * dw + dx, d);
        }
        for (; dx < dw; ++dx)
            for (int i = 0; i < 4; ++i)
                out[i * dw + dx] = side[4 * dx + i];
#else
        (void)side;
        for (int i = 0; i < 4; ++i) {
            float acc = 0;
            int at = xtaps.front().to;
            for (const AreaTap& t : xtaps) {
                if (t.to != at) {
                    out[i * dw + at] = acc;
                    acc = 0;
                    at = t.to;
                }
                acc += l[4 * t.from + i] * t.alpha;
            }
            out[i * dw + at] = acc;
        }
#endif
        for (; tap < ytaps.size() && ytaps[tap].from < 4 * g + 4; ++tap) {
            const AreaTap& t = ytaps[tap];
            const float* row = rowSums + static_cast<std::size_t>(dw) * (t.from - 4 * g);
            const bool next = t.to != prev;
            if (next) {
                write(prev);
                prev = t.to;
            }
            int dx = 0;
#ifdef __SSE2__
            const __m128 beta = _mm_set1_ps(t.alpha);
            for (; dx + 4 <= dw; dx += 4) {
                const __m128 part = _mm_mul_ps(beta, _mm_loadu_ps(row + dx));
                _mm_storeu_ps(sums + dx, next ? part : _mm_add_ps(_mm_loadu_ps(sums + dx), part));
            }
#endif
            for (; dx < dw; ++dx)
                sums[dx] = next ? t.alpha * row[dx] : sums[dx] + t.alpha * row[dx];
        }
    }
    write(prev);
}

double edgeAngle(const cv::Mat& window, bool wholeBlocks)
{
    // The direction survives shrinking: a large window is measured at about 256 pixels across
    // (shrinkByArea: OpenCV's area resize, pixel for pixel, whose own loop for a fractional
    // factor cost about as much as the turned read itself). Over 1024 pixels, by
    // whole blocks of s x s pixels (s of 4 up, the last partial block left out), the area
    // resize takes its fast path, where a fractional factor costs close to a hundred times
    // the measurement itself. The square modules of a Data Matrix keep
    // their direction so; a PDF417's narrow bars do not quite (two symbols on busy labels
    // went unread), and neither did a blurred Data Matrix of a small frame shrunk by 2
    // instead of 1.5: the fractional factor stays theirs.
    cv::Mat win = window;
    const int longest = std::max(window.cols, window.rows);
    if (longest > 1024 && wholeBlocks) {
        const int s = std::min(std::max(2, (longest + 128) / 256), std::min(window.cols, window.rows));
        if (s > 1) {
            const cv::Mat whole = window(cv::Rect(0, 0, window.cols / s * s, window.rows / s * s));
            cv::resize(whole, win, cv::Size(whole.cols / s, whole.rows / s), 0, 0, cv::INTER_AREA);
        }
    } else if (longest > 320) {
        const double f = 256.0 / longest;
        // A thin window shrinks to under three pixels across: no inner pixel, no edge (and
        // under one, OpenCV's resize refuses it with an exception).
        if (cvRound(window.cols * f) < 3 || cvRound(window.rows * f) < 3)
            return -1;
        shrinkByArea(window, f, win);
    }
    // The 3x3 Sobel gradients of the inner pixels, exact in 16 bits, taken row by
    // row (sixteen or eight pixels at a time); weak gradients are passed over on their squared
    // magnitude before any root or angle is taken, the others summed in pixel order.
    double hist[90] = {0};
    double total = 0;
    auto add = [&](int gx, int gy, int sq) {
        const double m = std::sqrt(static_cast<float>(sq));
        hist[directionBin(gx, gy)] += m;
        total += m;
    };
#ifdef MV_HAVE_X86_KERNELS
    const bool avx2 = simd_level() == SimdLevel::Avx2;
#endif
    for (int y = 1; y + 1 < win.rows; ++y) {
        const std::uint8_t* a = win.ptr<std::uint8_t>(y - 1);
        const std::uint8_t* b = win.ptr<std::uint8_t>(y);
        const std::uint8_t* c = win.ptr<std::uint8_t>(y + 1);
        int x = 1;
#ifdef MV_HAVE_X86_KERNELS
        if (avx2)
            x = edgeRowAvx2(a, b, c, x, win.cols, hist, total);
#endif
#ifdef __SSE2__
        const __m128i zero = _mm_setzero_si128(), weak = _mm_set1_epi32(1599);
        auto at = [&](const std::uint8_t* row, int from) {
            return _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + from)), zero);
        };
        for (; x + 9 <= win.cols; x += 8) {
            const __m128i al = at(a, x - 1), am = at(a, x), ar = at(a, x + 1);
            const __m128i bl = at(b, x - 1), br = at(b, x + 1);
            const __m128i cl = at(c, x - 1), cm = at(c, x), cr = at(c, x + 1);
            const __m128i gx = _mm_sub_epi16(_mm_add_epi16(_mm_add_epi16(ar, cr), _mm_slli_epi16(br, 1)),
                                             _mm_add_epi16(_mm_add_epi16(al, cl), _mm_slli_epi16(bl, 1)));
            const __m128i gy = _mm_sub_epi16(_mm_add_epi16(_mm_add_epi16(cl, cr), _mm_slli_epi16(cm, 1)),
                                             _mm_add_epi16(_mm_add_epi16(al, ar), _mm_slli_epi16(am, 1)));
            // gx * gx + gy * gy of each pixel, from the pairs (gx, gy) side by side.
            const __m128i lo = _mm_unpacklo_epi16(gx, gy), hi = _mm_unpackhi_epi16(gx, gy);
            const __m128i sqLo = _mm_madd_epi16(lo, lo), sqHi = _mm_madd_epi16(hi, hi);
            const int strong = _mm_movemask_epi8(_mm_packs_epi32(_mm_cmpgt_epi32(sqLo, weak), _mm_cmpgt_epi32(sqHi, weak)));
            if (!strong)
                continue;
            alignas(16) std::int16_t gxs[8], gys[8];
            _mm_store_si128(reinterpret_cast<__m128i*>(gxs), gx);
            _mm_store_si128(reinterpret_cast<__m128i*>(gys), gy);
            alignas(16) std::int32_t sqs[8];
            _mm_store_si128(reinterpret_cast<__m128i*>(sqs), sqLo);
            _mm_store_si128(reinterpret_cast<__m128i*>(sqs + 4), sqHi);
            // Each strong pixel in order: one flag bit of the two its lane gives.
            for (unsigned bits = static_cast<unsigned>(strong) & 0x5555u; bits; bits &= bits - 1) {
                const int i = __builtin_ctz(bits) / 2;
                add(gxs[i], gys[i], sqs[i]);
            }
        }
#endif
        for (; x + 1 < win.cols; ++x) {
            const int gx = (a[x + 1] + 2 * b[x + 1] + c[x + 1]) - (a[x - 1] + 2 * b[x - 1] + c[x - 1]);
            const int gy = (c[x - 1] + 2 * c[x] + c[x + 1]) - (a[x - 1] + 2 * a[x] + a[x + 1]);
            const int sq = gx * gx + gy * gy;
            if (sq >= 1600)
                add(gx, gy, sq);
        }
    }
    if (total <= 0)
        return -1;
    int best = 0;
    double bestSum = -1;
    for (int i = 0; i < 90; ++i) {
        const double sum = hist[(i + 89) % 90] + 2 * hist[i] + hist[(i + 1) % 90];
        if (sum > bestSum) {
            bestSum = sum;
            best = i;
        }
    }
    return best + 0.5;
}

namespace {

// A warped row's pixels from their source points in 1/32 of a pixel, as OpenCV's remap
// takes them: the four neighbours weighed in 1/32768 by the products of (32 - f) and f
// along either axis, rounded; outside the source its edge pixels repeat. (The weights'
// table holds 32767 for the whole first pixel, as 32768 does not fit its shorts: the
// same value comes out either way.)
void sampleRow(const cv::Mat& src, const int* fixX, const int* fixY, int width, bool avx2, std::uint8_t* out,
               int x = 0)
{
#ifdef MV_HAVE_X86_KERNELS
    if (avx2)
        x = sampleRowAvx2(src, fixX, fixY, x, width, out);
#else
    (void)avx2;
#endif
    const unsigned lastX = static_cast<unsigned>(src.cols - 1), lastY = static_cast<unsigned>(src.rows - 1);
    const std::size_t step = src.step[0];
    for (; x < width; ++x) {
        const int sx = cv::saturate_cast<short>(fixX[x] >> 5), sy = cv::saturate_cast<short>(fixY[x] >> 5);
        const int fx = fixX[x] & 31, fy = fixY[x] & 31;
        int v00, v01, v10, v11;
        if (static_cast<unsigned>(sx) < lastX && static_cast<unsigned>(sy) < lastY) {
            const std::uint8_t* p = src.ptr<std::uint8_t>(sy) + sx;
            v00 = p[0];
            v01 = p[1];
            v10 = p[step];
            v11 = p[step + 1];
        } else {
            const int cx0 = std::clamp(sx, 0, src.cols - 1), cx1 = std::clamp(sx + 1, 0, src.cols - 1);
            const int cy0 = std::clamp(sy, 0, src.rows - 1), cy1 = std::clamp(sy + 1, 0, src.rows - 1);
            const std::uint8_t* r0 = src.ptr<std::uint8_t>(cy0);
            const std::uint8_t* r1 = src.ptr<std::uint8_t>(cy1);
            v00 = r0[cx0];
            v01 = r0[cx1];
            v10 = r1[cx0];
            v11 = r1[cx1];
        }
        const int sum = ((32 - fy) * ((32 - fx) * v00 + fx * v01) + fy * ((32 - fx) * v10 + fx * v11)) * 32;
        out[x] = cv::saturate_cast<std::uint8_t>((sum + (1 << 14)) >> 15);
    }
}

// Whether the vector kernels may sample src: four-byte gathers within rows of four
// pixels or more, indexed in 32 bits.
bool sampleAvx2(const cv::Mat& src)
{
#ifdef MV_HAVE_X86_KERNELS
    return simd_level() == SimdLevel::Avx2 && src.cols >= 4 && static_cast<double>(src.step[0]) * src.rows < 2e9;
#else
    (void)src;
    return false;
#endif
}

} // namespace

// OpenCV's affine warp: each pixel's source point in 1/32 of a pixel from the inverse map
// scaled by 1024 (each row's start and each column's step rounded on their own, then
// added). The warp's own code takes the same steps in blocks and a general remap, at
// several times the cost, most of it on the pixels beyond the source's edges.
void warpAffineReplicate(const cv::Mat& src, const cv::Matx23d& forward, cv::Size size, cv::Mat& dst)
{
    CV_Assert(src.type() == CV_8UC1 && !src.empty());
    if (size.area() == 0)
        size = src.size(); // as OpenCV takes an empty size
    // The inverse map as cv::warpAffine computes it.
    double m[6] = {forward(0, 0), forward(0, 1), forward(0, 2), forward(1, 0), forward(1, 1), forward(1, 2)};
    double det = m[0] * m[4] - m[1] * m[3];
    det = det != 0 ? 1. / det : 0;
    const double a11 = m[4] * det, a22 = m[0] * det;
    m[0] = a11;
    m[1] *= -det;
    m[3] *= -det;
    m[4] = a22;
    const double b1 = -m[0] * m[2] - m[1] * m[5], b2 = -m[3] * m[2] - m[4] * m[5];
    m[2] = b1;
    m[5] = b2;
    constexpr int kScale = 1024, kRound = kScale / 32 / 2;
    thread_local std::vector<int> buffer;
    buffer.resize(4 * static_cast<std::size_t>(size.width));
    int* const adelta = buffer.data();
    int* const bdelta = adelta + size.width;
    int* const fixX = bdelta + size.width;
    int* const fixY = fixX + size.width;
    for (int x = 0; x < size.width; ++x) {
        adelta[x] = cvRound(m[0] * x * kScale);
        bdelta[x] = cvRound(m[3] * x * kScale);
    }
    dst.create(size, CV_8UC1);
    const bool avx2 = sampleAvx2(src);
    for (int y = 0; y < size.height; ++y) {
        const int x0 = cvRound((m[1] * y + m[2]) * kScale) + kRound;
        const int y0 = cvRound((m[4] * y + m[5]) * kScale) + kRound;
        int from = 0;
#ifdef MV_HAVE_X86_KERNELS
        // The vector kernel takes its points in registers; the rest are stored for sampleRow.
        if (avx2)
            from = sampleAffineRowAvx2(src, adelta, bdelta, x0, y0, 0, size.width, dst.ptr<std::uint8_t>(y));
#endif
        for (int x = from; x < size.width; ++x) {
            fixX[x] = (x0 + adelta[x]) >> 5;
            fixY[x] = (y0 + bdelta[x]) >> 5;
        }
        sampleRow(src, fixX, fixY, size.width, avx2, dst.ptr<std::uint8_t>(y), from);
    }
}

// OpenCV's perspective warp: each pixel's source point from the inverse map in doubles,
// the numerators taken from the start of the pixel's block of columns (OpenCV's blocks
// of 32 x 32 pixels, kept 16 rows high), then in 1/32 of a pixel, rounded.
void warpPerspectiveReplicate(const cv::Mat& src, const cv::Matx33d& forward, cv::Size size, cv::Mat& dst)
{
    CV_Assert(src.type() == CV_8UC1 && !src.empty());
    if (size.area() == 0)
        size = src.size(); // as OpenCV takes an empty size
    cv::Matx33d inverse;
    cv::invert(forward, inverse);
    const double* m = inverse.val;
    const int blockCols = std::min(32 * 32 / std::max(1, std::min(16, size.height)), size.width);
    thread_local std::vector<int> buffer;
    buffer.resize(2 * static_cast<std::size_t>(size.width));
    int* const fixX = buffer.data();
    int* const fixY = fixX + size.width;
    dst.create(size, CV_8UC1);
    const bool avx2 = sampleAvx2(src);
    for (int y = 0; y < size.height; ++y) {
        for (int xb = 0; xb < size.width; xb += blockCols) {
            const int width = std::min(blockCols, size.width - xb);
            const double x0 = m[0] * xb + m[1] * y + m[2];
            const double y0 = m[3] * xb + m[4] * y + m[5];
            const double w0 = m[6] * xb + m[7] * y + m[8];
            int* const bx = fixX + xb;
            int* const by = fixY + xb;
            int x1 = 0;
#ifdef MV_HAVE_X86_KERNELS
            if (avx2)
                x1 = perspectivePointsAvx2(m, x0, y0, w0, x1, width, bx, by);
#endif
            for (; x1 < width; ++x1) {
                double w = w0 + m[6] * x1;
                w = w ? 32.0 / w : 0;
                const double fx = std::max(static_cast<double>(INT_MIN), std::min(static_cast<double>(INT_MAX), (x0 + m[0] * x1) * w));
                const double fy = std::max(static_cast<double>(INT_MIN), std::min(static_cast<double>(INT_MAX), (y0 + m[3] * x1) * w));
                bx[x1] = cvRound(fx);
                by[x1] = cvRound(fy);
            }
        }
        sampleRow(src, fixX, fixY, size.width, avx2, dst.ptr<std::uint8_t>(y));
    }
}

} // namespace mv::dc

namespace mv::dc {

namespace {

// Sum, least and greatest grey of the 8 x 8 pixels from p (rows step apart).
inline void blockStats(const std::uint8_t* p, std::size_t step, int* sum, int* lo, int* hi)
{
#ifdef __SSE2__
    __m128i v[4];
    for (int i = 0; i < 4; ++i)
        v[i] = _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + 2 * i * step)),
                                  _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + (2 * i + 1) * step)));
    const __m128i zero = _mm_setzero_si128();
    __m128i s = _mm_add_epi64(_mm_add_epi64(_mm_sad_epu8(v[0], zero), _mm_sad_epu8(v[1], zero)),
                              _mm_add_epi64(_mm_sad_epu8(v[2], zero), _mm_sad_epu8(v[3], zero)));
    *sum = _mm_cvtsi128_si32(s) + _mm_cvtsi128_si32(_mm_srli_si128(s, 8));
    __m128i mn = _mm_min_epu8(_mm_min_epu8(v[0], v[1]), _mm_min_epu8(v[2], v[3]));
    __m128i mx = _mm_max_epu8(_mm_max_epu8(v[0], v[1]), _mm_max_epu8(v[2], v[3]));
    mn = _mm_min_epu8(mn, _mm_srli_si128(mn, 8));
    mx = _mm_max_epu8(mx, _mm_srli_si128(mx, 8));
    mn = _mm_min_epu8(mn, _mm_srli_si128(mn, 4));
    mx = _mm_max_epu8(mx, _mm_srli_si128(mx, 4));
    mn = _mm_min_epu8(mn, _mm_srli_si128(mn, 2));
    mx = _mm_max_epu8(mx, _mm_srli_si128(mx, 2));
    mn = _mm_min_epu8(mn, _mm_srli_si128(mn, 1));
    mx = _mm_max_epu8(mx, _mm_srli_si128(mx, 1));
    *lo = _mm_cvtsi128_si32(mn) & 0xff;
    *hi = _mm_cvtsi128_si32(mx) & 0xff;
#else
    int s = 0, mn = 255, mx = 0;
    for (int y = 0; y < 8; ++y, p += step)
        for (int x = 0; x < 8; ++x) {
            s += p[x];
            mn = std::min<int>(mn, p[x]);
            mx = std::max<int>(mx, p[x]);
        }
    *sum = s;
    *lo = mn;
    *hi = mx;
#endif
}

#ifdef __SSE2__
// blockStats of the two blocks side by side from p, in one pass over their rows (of
// 255 - v where inverted: the sum, least and greatest grey of the inverted pixels).
inline void blockPairStats(const std::uint8_t* p, std::size_t step, bool inverted, int sum[2], int lo[2], int hi[2])
{
    const __m128i zero = _mm_setzero_si128(), flip = _mm_set1_epi8(inverted ? -1 : 0);
    __m128i r = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), flip);
    __m128i mn = r, mx = r, s = _mm_sad_epu8(r, zero);
    for (int i = 1; i < 8; ++i) {
        r = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i * step)), flip);
        mn = _mm_min_epu8(mn, r);
        mx = _mm_max_epu8(mx, r);
        s = _mm_add_epi64(s, _mm_sad_epu8(r, zero));
    }
    for (const int bits : {32, 16, 8}) {
        mn = _mm_min_epu8(mn, _mm_srli_epi64(mn, bits));
        mx = _mm_max_epu8(mx, _mm_srli_epi64(mx, bits));
    }
    sum[0] = _mm_cvtsi128_si32(s);
    sum[1] = _mm_cvtsi128_si32(_mm_srli_si128(s, 8));
    lo[0] = _mm_cvtsi128_si32(mn) & 0xff;
    lo[1] = _mm_extract_epi16(mn, 4) & 0xff;
    hi[0] = _mm_cvtsi128_si32(mx) & 0xff;
    hi[1] = _mm_extract_epi16(mx, 4) & 0xff;
}
#endif

#ifdef MV_HAVE_X86_KERNELS
// blockStats of the four blocks side by side from p, in one pass over their rows (as
// blockPairStats where inverted).
MV_TARGET_AVX2 void blockQuadStatsAvx2(const std::uint8_t* p, std::size_t step, bool inverted, int sum[4], int lo[4],
                                       int hi[4])
{
    const __m256i zero = _mm256_setzero_si256(), flip = _mm256_set1_epi8(inverted ? -1 : 0);
    __m256i r = _mm256_xor_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)), flip);
    __m256i mn = r, mx = r, s = _mm256_sad_epu8(r, zero);
    for (int i = 1; i < 8; ++i) {
        r = _mm256_xor_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i * step)), flip);
        mn = _mm256_min_epu8(mn, r);
        mx = _mm256_max_epu8(mx, r);
        s = _mm256_add_epi64(s, _mm256_sad_epu8(r, zero));
    }
    for (const int bits : {32, 16, 8}) {
        mn = _mm256_min_epu8(mn, _mm256_srli_epi64(mn, bits));
        mx = _mm256_max_epu8(mx, _mm256_srli_epi64(mx, bits));
    }
    alignas(32) std::uint64_t sums[4], mins[4], maxs[4];
    _mm256_store_si256(reinterpret_cast<__m256i*>(sums), s);
    _mm256_store_si256(reinterpret_cast<__m256i*>(mins), mn);
    _mm256_store_si256(reinterpret_cast<__m256i*>(maxs), mx);
    for (int i = 0; i < 4; ++i) {
        sum[i] = static_cast<int>(sums[i]);
        lo[i] = static_cast<int>(mins[i] & 0xff);
        hi[i] = static_cast<int>(maxs[i] & 0xff);
    }
}

// One row of binarizeLocalAverage's pixels against their limits, thirty-two at a time
// (dark: at or below the limit, or at or above it where inverted); the first pixel
// left for the caller.
MV_TARGET_AVX2 int binaryRowAvx2(const std::uint8_t* p, const std::uint8_t* t, std::uint8_t* o, int cols, bool inverted)
{
    const __m256i ones = _mm256_set1_epi8(-1);
    int c = 0;
    for (; c + 32 <= cols; c += 32) {
        const __m256i g = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + c));
        const __m256i limit = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(t + c));
        const __m256i dark = _mm256_cmpeq_epi8(inverted ? _mm256_max_epu8(g, limit) : _mm256_min_epu8(g, limit), g);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(o + c), _mm256_xor_si256(dark, ones));
    }
    return c;
}
#endif

} // namespace

// The decoder's blocks are 8 x 8 pixels, the last of a row or column of blocks set
// against the image's far edge (overlapping the one before it where the size is no
// multiple of 8). A block's black point is its mean grey, or where its greys span 24 or
// less (flat: ground, or inside a module), half its least grey, raised to its upper,
// left (twice) and upper-left neighbours' mean black point where its least grey lies
// below that. A block's threshold is the mean black point of the 5 x 5 blocks around
// it, kept inside the image; the pixels at or below it are dark. Where blocks overlap,
// the later block in row order decides, as the decoder writes them in that order.
// Inverted, every grey v is taken as 255 - v: a block's sum, least and greatest grey
// follow from its own, and 255 - v at or below a threshold is v at or above 255 minus it.
void binarizeLocalAverage(const cv::Mat& grey, cv::Mat& out, bool inverted)
{
    CV_Assert(grey.type() == CV_8UC1 && grey.cols >= 40 && grey.rows >= 40);
    const int cols = grey.cols, rows = grey.rows;
    const int bw = (cols + 7) / 8, bh = (rows + 7) / 8;
    const std::size_t step = grey.step[0];
    // The buffers are the thread's, reached through plain pointers: every access to a
    // thread-local object of a shared library is a call, several per block.
    thread_local std::vector<int> pointsBuffer;
    pointsBuffer.resize(static_cast<std::size_t>(bw) * bh);
    int* const points = pointsBuffer.data();
    auto at = [points, bw](int x, int y) -> int& { return points[static_cast<std::size_t>(y) * bw + x]; };
#ifdef MV_HAVE_X86_KERNELS
    const bool avx2 = simd_level() == SimdLevel::Avx2;
#endif
    // A row of blocks' statistics first (four or two whole blocks at a time where all lie at
    // their own place), then their black points in order: a flat block looks back at the
    // one before it.
    thread_local std::vector<int> statsBuffer;
    statsBuffer.resize(3 * static_cast<std::size_t>(bw));
    int* const sums = statsBuffer.data();
    int* const los = sums + bw;
    int* const his = los + bw;
    for (int y = 0; y < bh; ++y) {
        const std::uint8_t* row = grey.ptr<std::uint8_t>(std::min(y * 8, rows - 8));
        int x = 0;
#ifdef MV_HAVE_X86_KERNELS
        if (avx2)
            for (; x * 8 + 32 <= cols; x += 4)
                blockQuadStatsAvx2(row + x * 8, step, inverted, sums + x, los + x, his + x);
#endif
#ifdef __SSE2__
        for (; x * 8 + 16 <= cols; x += 2)
            blockPairStats(row + x * 8, step, inverted, sums + x, los + x, his + x);
#endif
        for (; x < bw; ++x) {
            int sum = 0, lo = 0, hi = 0;
            blockStats(row + std::min(x * 8, cols - 8), step, &sum, &lo, &hi);
            if (inverted) {
                sum = 64 * 255 - sum;
                const int least = 255 - hi;
                hi = 255 - lo;
                lo = least;
            }
            sums[x] = sum;
            los[x] = lo;
            his[x] = hi;
        }
        // (Sums and points are never negative: the divisions are shifts.)
        int* const here = &at(0, y);
        const int* const above = y > 0 ? &at(0, y - 1) : here;
        for (x = 0; x < bw; ++x) {
            const int lo = los[x];
            int point = sums[x] >> 6;
            if (his[x] - lo <= 24) {
                point = lo >> 1;
                if (y > 0 && x > 0) {
                    const int around = (above[x] + 2 * here[x - 1] + above[x - 1]) >> 2;
                    if (lo < around)
                        point = around;
                }
            }
            here[x] = point;
        }
    }
    // Each pixel row is decided by one row of blocks (the later of two that overlap it),
    // each pixel by one block of that row: a threshold per column for the row's pixels.
    thread_local std::vector<int> columnsBuffer;
    thread_local std::vector<std::uint8_t> limitsBuffer;
    columnsBuffer.resize(bw);
    limitsBuffer.resize(cols);
    int* const columns = columnsBuffer.data();
    std::uint8_t* const limits = limitsBuffer.data();
    out.create(rows, cols, CV_8UC1);
    for (int y = 0; y < bh; ++y) {
        const int top = std::clamp(y, 2, bh - 3);
        const int* const r0 = &at(0, top - 2);
        for (int x = 0; x < bw; ++x)
            columns[x] = r0[x] + r0[x + bw] + r0[x + 2 * bw] + r0[x + 3 * bw] + r0[x + 4 * bw];
        // The five columns around each block, the window slid along (exact in integers).
        int around = columns[0] + columns[1] + columns[2] + columns[3] + columns[4];
        for (int x = 0; x < bw; ++x) {
            if (x > 2 && x < bw - 2)
                around += columns[x + 2] - columns[x - 3];
            const int threshold = around / 25;
            // Eight at the block's place; the last block, set against the far edge, writes
            // last and overrides the one before where they overlap.
            const std::uint8_t limit = static_cast<std::uint8_t>(inverted ? 255 - threshold : threshold);
            const std::uint64_t eight = 0x0101010101010101ull * limit;
            std::memcpy(limits + (x == bw - 1 ? cols - 8 : x * 8), &eight, 8);
        }
        const int from = y == bh - 1 ? rows - 8 : y * 8, to = y == bh - 1 ? rows : std::min(y * 8 + 8, rows - 8);
        for (int r = from; r < to; ++r) {
            const std::uint8_t* p = grey.ptr<std::uint8_t>(r);
            const std::uint8_t* t = limits;
            std::uint8_t* o = out.ptr<std::uint8_t>(r);
            int c = 0;
#ifdef MV_HAVE_X86_KERNELS
            if (avx2)
                c = binaryRowAvx2(p, t, o, cols, inverted);
#endif
#ifdef __SSE2__
            const __m128i ones = _mm_set1_epi8(-1);
            for (; c + 16 <= cols; c += 16) {
                const __m128i g = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + c));
                const __m128i limit = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + c));
                const __m128i dark = _mm_cmpeq_epi8(inverted ? _mm_max_epu8(g, limit) : _mm_min_epu8(g, limit), g);
                _mm_storeu_si128(reinterpret_cast<__m128i*>(o + c), _mm_xor_si128(dark, ones));
            }
#endif
            for (; c < cols; ++c)
                o[c] = (inverted ? p[c] >= t[c] : p[c] <= t[c]) ? 0 : 255;
        }
    }
}

std::vector<cv::Mat> libraryLayers(const cv::Mat& grey)
{
    CV_Assert(grey.type() == CV_8UC1);
    std::vector<cv::Mat> layers{grey};
    thread_local std::vector<std::uint16_t> sums;
    while (std::min(layers.back().cols, layers.back().rows) > 500) {
        const cv::Mat from = layers.back();
        cv::Mat to(from.rows / 3, from.cols / 3, CV_8UC1);
        const int n = 3 * to.cols;
        sums.resize(static_cast<std::size_t>(n));
        for (int y = 0; y < to.rows; ++y) {
            const std::uint8_t* a = from.ptr<std::uint8_t>(3 * y);
            const std::uint8_t* b = from.ptr<std::uint8_t>(3 * y + 1);
            const std::uint8_t* c = from.ptr<std::uint8_t>(3 * y + 2);
            std::uint16_t* t = sums.data();
            for (int x = 0; x < n; ++x)
                t[x] = static_cast<std::uint16_t>(a[x] + b[x] + c[x]);
            std::uint8_t* o = to.ptr<std::uint8_t>(y);
            for (int x = 0; x < to.cols; ++x)
                o[x] = static_cast<std::uint8_t>((t[3 * x] + t[3 * x + 1] + t[3 * x + 2] + 4) / 9);
        }
        layers.push_back(to);
    }
    return layers;
}

} // namespace mv::dc
