// The height of an EAN or UPC symbol's box: the extent of its data bars. The bar
// energy that places other symbols reaches on through the guard bars, which are longer,
// and the digits printed under the data bars; lines there cross no symbol a reader or
// a grade could use. A line belongs to the data bars while its profile matches the
// profile through the box's middle, each part of it shifted as far as the bars lean.
#include "linear_scan_internal.h"
#include "simd_internal.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace mv {
namespace linear {
namespace scan {

namespace {

constexpr int kParts = 4;          // parts of a line, each matched with its own shift
constexpr double kStep = 0.25;     // the middle profile's sample spacing, pixels
constexpr double kMatch = 0.5;     // least correlation of each part of a line
constexpr int kShiftSteps = 4;     // shift search per line: +- this many kSteps

// Bilinear grey at (x, y), a point whose pixel and its right and lower neighbours lie
// inside the image.
inline double bilinearInside(const cv::Mat& grey, double x, double y)
{
    const int x0 = static_cast<int>(x), y0 = static_cast<int>(y);
    const double fx = x - x0, fy = y - y0;
    const std::uint8_t* a = grey.ptr<std::uint8_t>(y0) + x0;
    const std::uint8_t* b = grey.ptr<std::uint8_t>(y0 + 1) + x0;
    return (1 - fy) * ((1 - fx) * a[0] + fx * a[1]) + fy * ((1 - fx) * b[0] + fx * b[1]);
}

// Bilinear grey at (x, y); false outside the image or the search domain (known, where
// hasKnown: the library answers whether a mask is empty out of line).
bool greyAt(const cv::Mat& grey, const cv::Mat& known, bool hasKnown, double x, double y, double* g)
{
    if (!(x >= 0 && y >= 0 && x <= grey.cols - 1.001 && y <= grey.rows - 1.001))
        return false;
    const int x0 = static_cast<int>(x), y0 = static_cast<int>(y);
    if (hasKnown && !known.ptr<std::uint8_t>(y0)[x0])
        return false;
    *g = bilinearInside(grey, x, y);
    return true;
}

// The bilinear greys of a line's samples (ox, oy) + (u0 + i du) (ux, uy), i = first..end-1,
// all inside the image, to out[i]: the same sums as greyAt's.
void sampleInside(const cv::Mat& grey, double ox, double oy, double u0, double du, double ux, double uy, int first,
                  int end, double* out)
{
    for (int i = first; i < end; ++i) {
        const double u = u0 + i * du;
        out[i] = bilinearInside(grey, ox + u * ux, oy + u * uy);
    }
}

// Sums of products sab[d] = sum over i of a[i] b[i stride - d], d = 0..8, each in the
// order of i.
void shiftSums(const double* a, const double* b, int m, int stride, double* sab)
{
    for (int d = 0; d < 9; ++d) {
        double sum = 0;
        for (int i = 0; i < m; ++i)
            sum += a[i] * b[i * stride - d];
        sab[d] = sum;
    }
}

#ifdef MV_HAVE_X86_KERNELS
// sampleInside four samples at a time: the same double operations lane by lane, the
// truncation to whole pixels that of the positive coordinates.
MV_TARGET_AVX2 void sampleInsideAvx2(const cv::Mat& grey, double ox, double oy, double u0, double du, double ux,
                                     double uy, int first, int end, double* out)
{
    const __m256d vox = _mm256_set1_pd(ox), voy = _mm256_set1_pd(oy), vu0 = _mm256_set1_pd(u0), vdu = _mm256_set1_pd(du);
    const __m256d vux = _mm256_set1_pd(ux), vuy = _mm256_set1_pd(uy), one = _mm256_set1_pd(1.0);
    const std::uint8_t* g = grey.data;
    const std::size_t step = grey.step[0];
    int i = first;
    for (; i + 4 <= end; i += 4) {
        const __m256d u =
            _mm256_add_pd(vu0, _mm256_mul_pd(_mm256_cvtepi32_pd(_mm_setr_epi32(i, i + 1, i + 2, i + 3)), vdu));
        const __m256d x = _mm256_add_pd(vox, _mm256_mul_pd(u, vux)), y = _mm256_add_pd(voy, _mm256_mul_pd(u, vuy));
        const __m128i xi = _mm256_cvttpd_epi32(x), yi = _mm256_cvttpd_epi32(y);
        const __m256d fx = _mm256_sub_pd(x, _mm256_cvtepi32_pd(xi)), fy = _mm256_sub_pd(y, _mm256_cvtepi32_pd(yi));
        alignas(16) int xs[4], ys[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(xs), xi);
        _mm_store_si128(reinterpret_cast<__m128i*>(ys), yi);
        const std::uint8_t* a[4];
        for (int j = 0; j < 4; ++j)
            a[j] = g + static_cast<std::size_t>(ys[j]) * step + xs[j];
        const __m256d a0 = _mm256_cvtepi32_pd(_mm_setr_epi32(a[0][0], a[1][0], a[2][0], a[3][0]));
        const __m256d a1 = _mm256_cvtepi32_pd(_mm_setr_epi32(a[0][1], a[1][1], a[2][1], a[3][1]));
        const __m256d b0 = _mm256_cvtepi32_pd(_mm_setr_epi32(a[0][step], a[1][step], a[2][step], a[3][step]));
        const __m256d b1 =
            _mm256_cvtepi32_pd(_mm_setr_epi32(a[0][step + 1], a[1][step + 1], a[2][step + 1], a[3][step + 1]));
        const __m256d rx = _mm256_sub_pd(one, fx), ry = _mm256_sub_pd(one, fy);
        const __m256d top = _mm256_add_pd(_mm256_mul_pd(rx, a0), _mm256_mul_pd(fx, a1));
        const __m256d bottom = _mm256_add_pd(_mm256_mul_pd(rx, b0), _mm256_mul_pd(fx, b1));
        _mm256_storeu_pd(out + i, _mm256_add_pd(_mm256_mul_pd(ry, top), _mm256_mul_pd(fy, bottom)));
    }
    sampleInside(grey, ox, oy, u0, du, ux, uy, i, end, out);
}

// sampleInsideAvx2 with each sample's two pixel pairs gathered as two 4-byte words: the
// caller makes sure the last word read, 3 bytes past a pixel, lies inside the buffer.
MV_TARGET_AVX2 void sampleGatherAvx2(const cv::Mat& grey, double ox, double oy, double u0, double du, double ux,
                                     double uy, int first, int end, double* out)
{
    const __m256d vox = _mm256_set1_pd(ox), voy = _mm256_set1_pd(oy), vu0 = _mm256_set1_pd(u0), vdu = _mm256_set1_pd(du);
    const __m256d vux = _mm256_set1_pd(ux), vuy = _mm256_set1_pd(uy), one = _mm256_set1_pd(1.0);
    const int* top = reinterpret_cast<const int*>(grey.data);
    const int* below = reinterpret_cast<const int*>(grey.data + grey.step[0]);
    const __m128i step = _mm_set1_epi32(static_cast<int>(grey.step[0])), low = _mm_set1_epi32(0xff);
    int i = first;
    for (; i + 4 <= end; i += 4) {
        const __m256d u =
            _mm256_add_pd(vu0, _mm256_mul_pd(_mm256_cvtepi32_pd(_mm_setr_epi32(i, i + 1, i + 2, i + 3)), vdu));
        const __m256d x = _mm256_add_pd(vox, _mm256_mul_pd(u, vux)), y = _mm256_add_pd(voy, _mm256_mul_pd(u, vuy));
        const __m128i xi = _mm256_cvttpd_epi32(x), yi = _mm256_cvttpd_epi32(y);
        const __m256d fx = _mm256_sub_pd(x, _mm256_cvtepi32_pd(xi)), fy = _mm256_sub_pd(y, _mm256_cvtepi32_pd(yi));
        const __m128i at = _mm_add_epi32(_mm_mullo_epi32(yi, step), xi);
        const __m128i a = _mm_i32gather_epi32(top, at, 1), b = _mm_i32gather_epi32(below, at, 1);
        const __m256d a0 = _mm256_cvtepi32_pd(_mm_and_si128(a, low));
        const __m256d a1 = _mm256_cvtepi32_pd(_mm_and_si128(_mm_srli_epi32(a, 8), low));
        const __m256d b0 = _mm256_cvtepi32_pd(_mm_and_si128(b, low));
        const __m256d b1 = _mm256_cvtepi32_pd(_mm_and_si128(_mm_srli_epi32(b, 8), low));
        const __m256d rx = _mm256_sub_pd(one, fx), ry = _mm256_sub_pd(one, fy);
        const __m256d t = _mm256_add_pd(_mm256_mul_pd(rx, a0), _mm256_mul_pd(fx, a1));
        const __m256d bottom = _mm256_add_pd(_mm256_mul_pd(rx, b0), _mm256_mul_pd(fx, b1));
        _mm256_storeu_pd(out + i, _mm256_add_pd(_mm256_mul_pd(ry, t), _mm256_mul_pd(fy, bottom)));
    }
    sampleInside(grey, ox, oy, u0, du, ux, uy, i, end, out);
}

// shiftSums with the shifts 3..0 and 7..4 four lanes at a time: b[i stride - 3] to
// b[i stride] lie side by side.
MV_TARGET_AVX2 void shiftSumsAvx2(const double* a, const double* b, int m, int stride, double* sab)
{
    __m256d low = _mm256_setzero_pd(), high = _mm256_setzero_pd();
    double last = 0;
    for (int i = 0; i < m; ++i) {
        const __m256d ai = _mm256_set1_pd(a[i]);
        const double* at = b + i * stride;
        low = _mm256_add_pd(low, _mm256_mul_pd(ai, _mm256_loadu_pd(at - 3)));
        high = _mm256_add_pd(high, _mm256_mul_pd(ai, _mm256_loadu_pd(at - 7)));
        last += a[i] * at[-8];
    }
    alignas(32) double l[4], h[4];
    _mm256_store_pd(l, low);
    _mm256_store_pd(h, high);
    for (int d = 0; d < 4; ++d) {
        sab[d] = l[3 - d];
        sab[4 + d] = h[3 - d];
    }
    sab[8] = last;
}

// The sums of four windows of the middle profile side by side, lane j those of the
// window from b0 + j: each lane's in the order of its samples.
MV_TARGET_AVX2 void windowSumsAvx2(const double* ref, int b0, int m, int stride, double* sb, double* sbb)
{
    __m256d s = _mm256_setzero_pd(), ss = _mm256_setzero_pd();
    for (int i = 0; i < m; ++i) {
        const __m256d b = _mm256_loadu_pd(ref + b0 + i * stride);
        s = _mm256_add_pd(s, b);
        ss = _mm256_add_pd(ss, _mm256_mul_pd(b, b));
    }
    _mm256_storeu_pd(sb, s);
    _mm256_storeu_pd(sbb, ss);
}

// The sums of the four parts of a line side by side, lane k those of part k: each
// lane's in the order of its samples.
MV_TARGET_AVX2 void partSumsAvx2(const double* line, int m, double* sa, double* saa)
{
    __m256d s = _mm256_setzero_pd(), ss = _mm256_setzero_pd();
    for (int i = 0; i < m; ++i) {
        const __m256d a = _mm256_set_pd(line[3 * m + i], line[2 * m + i], line[m + i], line[i]);
        s = _mm256_add_pd(s, a);
        ss = _mm256_add_pd(ss, _mm256_mul_pd(a, a));
    }
    _mm256_storeu_pd(sa, s);
    _mm256_storeu_pd(saa, ss);
}

// (sab[d] - sa sb[d] / m) / sqrt(va vb[d]) for four shifts d at a time: the same
// correctly rounded operations as one at a time.
MV_TARGET_AVX2 void correlationsAvx2(const double* sab, const double* sb, const double* vb, double sa, double va,
                                     double m, double* c)
{
    const __m256d num = _mm256_sub_pd(
        _mm256_loadu_pd(sab), _mm256_div_pd(_mm256_mul_pd(_mm256_set1_pd(sa), _mm256_loadu_pd(sb)), _mm256_set1_pd(m)));
    _mm256_storeu_pd(c, _mm256_div_pd(num, _mm256_sqrt_pd(_mm256_mul_pd(_mm256_set1_pd(va), _mm256_loadu_pd(vb)))));
}
#endif

} // namespace

void fitToDataBars(const cv::Mat& grey, const cv::Mat& known, Symbol* sym)
{
    const SimdLevel level = simd_level();
    const double ux = sym->dirX, uy = sym->dirY, px = -uy, py = ux;
    const double cx = (sym->cols[0] + sym->cols[2]) / 2, cy = (sym->rows[0] + sym->rows[2]) / 2;
    const double L = sym->halfLength;
    // The lines span the middle of the symbol: its end guards lie outside it.
    const int n = static_cast<int>(1.6 * L);
    if (n < 4 * kParts)
        return;
    const double u0 = -0.8 * L;
    const bool hasKnown = !known.empty();
    // The middle profile, kStep apart, reaching far enough for the shifts of leaning bars.
    const double refFrom = -2.0 * L;
    const int refN = static_cast<int>(4.0 * L / kStep) + 1;
    std::vector<double> ref(static_cast<std::size_t>(refN), -1.0);
    // The samples move monotonically along a line: where its ends lie inside the image
    // and there is no mask, every sample does, and none needs a test.
    const double xMax = grey.cols - 1.001, yMax = grey.rows - 1.001;
    const auto inside = [&](double ox, double oy, double from, double du, int count) {
        const double xa = ox + from * ux, ya = oy + from * uy, to = from + (count - 1) * du;
        const double xb = ox + to * ux, yb = oy + to * uy;
        return !hasKnown && std::min(xa, xb) >= 0 && std::min(ya, yb) >= 0 && std::max(xa, xb) <= xMax &&
               std::max(ya, yb) <= yMax;
    };
    // The gathers read 4 bytes from each pixel on: the last of them, on the row below the
    // lowest and 3 bytes right of the rightmost pixel, must lie inside the buffer.
    const auto gatherFits = [&](double ox, double oy, double from, double du, int first, int end) {
        const double ua = from + first * du, ub = from + (end - 1) * du;
        const double xa = ox + ua * ux, xb = ox + ub * ux, ya = oy + ua * uy, yb = oy + ub * uy;
        const std::size_t last = static_cast<std::size_t>(std::max(ya, yb) + 1) * grey.step[0] +
                                 static_cast<std::size_t>(std::max(xa, xb)) + 3;
        return last < static_cast<std::size_t>(grey.datalimit - grey.data);
    };
    const auto sampleLine = [&](double ox, double oy, double from, double du, int first, int end, double* out) {
#ifdef MV_HAVE_X86_KERNELS
        if (level == SimdLevel::Avx2 && end > first && gatherFits(ox, oy, from, du, first, end))
            sampleGatherAvx2(grey, ox, oy, from, du, ux, uy, first, end, out);
        else if (level == SimdLevel::Avx2)
            sampleInsideAvx2(grey, ox, oy, from, du, ux, uy, first, end, out);
        else
#endif
            sampleInside(grey, ox, oy, from, du, ux, uy, first, end, out);
    };
    // Without a mask the known samples of the middle profile are one stretch, validLo to
    // validHi; with one, validHi < 0.
    int validLo = 0, validHi = -1;
    if (inside(cx, cy, refFrom, kStep, refN)) {
        sampleLine(cx, cy, refFrom, kStep, 0, refN, ref.data());
        validHi = refN;
    } else if (!hasKnown) {
        // The samples inside the image are one stretch of them: greyAt's test finds its ends,
        // by halving from the middle where that lies inside.
        const auto within = [&](int i) {
            const double u = refFrom + i * kStep, x = cx + u * ux, y = cy + u * uy;
            return x >= 0 && y >= 0 && x <= xMax && y <= yMax;
        };
        const int mid = std::clamp(static_cast<int>(-refFrom / kStep), 0, refN - 1);
        int first = 0, end = 0;
        if (within(mid)) {
            int out = -1, in = mid; // out lies before the stretch, in inside it
            while (in - out > 1) {
                const int at = out + (in - out) / 2;
                (within(at) ? in : out) = at;
            }
            first = in;
            out = refN; // out lies after the stretch, in inside it
            in = mid;
            while (out - in > 1) {
                const int at = in + (out - in) / 2;
                (within(at) ? in : out) = at;
            }
            end = out;
        } else {
            while (first < refN && !within(first))
                ++first;
            end = first;
            while (end < refN && within(end))
                ++end;
        }
        sampleLine(cx, cy, refFrom, kStep, first, end, ref.data());
        validLo = first;
        validHi = end;
    } else {
        for (int i = 0; i < refN; ++i) {
            const double u = refFrom + i * kStep;
            double g;
            if (greyAt(grey, known, hasKnown, cx + u * ux, cy + u * uy, &g))
                ref[static_cast<std::size_t>(i)] = g;
        }
    }
    auto refIndex = [&](double u) { return static_cast<int>(std::lround((u - refFrom) / kStep)); };
    const int partLen = n / kParts;
    const int stride = static_cast<int>(std::lround(1.0 / kStep));
    int partStart[kParts];
    for (int k = 0; k < kParts; ++k)
        partStart[k] = refIndex(u0 + k * partLen);
    std::vector<double> line(static_cast<std::size_t>(n));
    // The sums of the middle profile's window from index b0 on, the same for every line:
    // each taken once, in the order of its samples.
    // vb: its variance times partLen, as the correlations take it.
    struct Window {
        bool taken = false, valid = false;
        double sb = 0, sbb = 0, vb = 0;
    };
    std::vector<Window> windows(static_cast<std::size_t>(refN));
    const double m = partLen;
    auto window = [&](int b0) -> const Window& {
        static const Window none;
        if (b0 < 0 || b0 >= refN)
            return none;
        Window& w = windows[static_cast<std::size_t>(b0)];
        if (w.taken)
            return w;
        if (validHi < 0) {
            w.taken = true;
            w.valid = true;
            for (int i = 0; i < partLen && w.valid; ++i) {
                const int r = b0 + i * stride;
                w.valid = r < refN && ref[static_cast<std::size_t>(r)] >= 0;
                if (w.valid) {
                    const double b = ref[static_cast<std::size_t>(r)];
                    w.sb += b;
                    w.sbb += b * b;
                }
            }
            w.vb = w.sbb - w.sb * w.sb / m;
            return w;
        }
        // On the stretch, a window is known where its first and last sample are. The
        // shifts ask for windows from the highest down: the three below come along.
        const auto take = [&](int b, double sb, double sbb) {
            Window& x = windows[static_cast<std::size_t>(b)];
            if (x.taken)
                return;
            x.taken = true;
            x.valid = b >= validLo && b + (partLen - 1) * stride < validHi;
            if (x.valid) {
                x.sb = sb;
                x.sbb = sbb;
                x.vb = sbb - sb * sb / m;
            }
        };
#ifdef MV_HAVE_X86_KERNELS
        const int low = std::max(0, b0 - 3);
        if (level == SimdLevel::Avx2 && low + 3 + (partLen - 1) * stride < refN) {
            double sb[4], sbb[4];
            windowSumsAvx2(ref.data(), low, partLen, stride, sb, sbb);
            for (int j = 0; j < 4; ++j)
                take(low + j, sb[j], sbb[j]);
            return w;
        }
#endif
        double sb = 0, sbb = 0;
        for (int i = 0; i < partLen && b0 + i * stride < validHi; ++i) {
            const double b = ref[static_cast<std::size_t>(b0 + i * stride)];
            sb += b;
            sbb += b * b;
        }
        take(b0, sb, sbb);
        return w;
    };
    // The sums of each part of the current line, the same for every shift.
    double partSa[kParts], partSaa[kParts];
    constexpr int kShifts = 2 * kShiftSteps + 1;
    // The correlations of part k of the line with the middle profile shifted by s - kShiftSteps
    // to s + kShiftSteps index steps (-1 where the shifted profile leaves the known samples).
    // Each sum of products runs over the samples in order, two shifts side by side.
    auto correlations = [&](int k, int s, double* c) {
        const double* a = line.data() + static_cast<std::size_t>(k) * partLen;
        const Window* w[kShifts];
        int b0[kShifts];
        double sab[kShifts];
        for (int d = 0; d < kShifts; ++d) {
            b0[d] = partStart[k] - (s + d - kShiftSteps);
            w[d] = &window(b0[d]);
        }
        int d = 0;
        bool all = true;
        for (const Window* x : w)
            all = all && x->valid;
        if (all) {
            // Shift d starts d samples before shift 0.
            const double* b = ref.data() + b0[0];
#ifdef MV_HAVE_X86_KERNELS
            if (level == SimdLevel::Avx2)
                shiftSumsAvx2(a, b, partLen, stride, sab);
            else
#endif
                shiftSums(a, b, partLen, stride, sab);
            d = kShifts;
        }
#ifdef __SSE2__
        // Shift d + 1 starts a sample before shift d: one load holds both.
        for (; level != SimdLevel::Scalar && d + 1 < kShifts && w[d]->valid && w[d + 1]->valid; d += 2) {
            const double* b = ref.data() + b0[d + 1];
            __m128d acc = _mm_setzero_pd();
            for (int i = 0; i < partLen; ++i)
                acc = _mm_add_pd(acc, _mm_mul_pd(_mm_set1_pd(a[i]), _mm_loadu_pd(b + i * stride)));
            sab[d + 1] = _mm_cvtsd_f64(acc);
            sab[d] = _mm_cvtsd_f64(_mm_unpackhi_pd(acc, acc));
        }
#endif
        for (; d < kShifts; ++d) {
            if (!w[d]->valid)
                continue;
            const double* b = ref.data() + b0[d];
            double sum = 0;
            for (int i = 0; i < partLen; ++i)
                sum += a[i] * b[i * stride];
            sab[d] = sum;
        }
        const double sa = partSa[k], va = partSaa[k] - sa * sa / m;
        d = 0;
#ifdef MV_HAVE_X86_KERNELS
        if (level == SimdLevel::Avx2) {
            // Invalid shifts are set below: their lanes only need numbers.
            double sb[kShifts], vb[kShifts];
            for (int e = 0; e < kShifts; ++e) {
                sb[e] = w[e]->sb;
                vb[e] = w[e]->vb;
                if (!w[e]->valid)
                    sab[e] = 0;
            }
            for (; d + 4 <= kShifts; d += 4)
                correlationsAvx2(sab + d, sb + d, vb + d, sa, va, m, c + d);
        }
#endif
        for (int e = d; e < kShifts; ++e)
            if (w[e]->valid)
                c[e] = (sab[e] - sa * w[e]->sb / m) / std::sqrt(va * w[e]->vb);
        for (d = 0; d < kShifts; ++d) {
            if (!w[d]->valid)
                c[d] = -1.0;
            else if (va <= 1e-9 || w[d]->vb <= 1e-9)
                c[d] = 0.0;
        }
    };
    // Line v on a side (sign): 1 where every part matches the middle profile, shifted from
    // `from` by at most kShiftSteps, with each part's best shift to `to`; 0 where a part
    // does not; -1 where the line leaves the image or the search domain.
    auto testLine = [&](double sign, int v, const int* from, int* to) {
        const double ox = cx + sign * v * px, oy = cy + sign * v * py;
        if (inside(ox, oy, u0, 1.0, n)) {
            sampleLine(ox, oy, u0, 1.0, 0, n, line.data());
        } else {
            for (int i = 0; i < n; ++i) {
                const double u = u0 + i;
                if (!greyAt(grey, known, hasKnown, ox + u * ux, oy + u * uy, &line[static_cast<std::size_t>(i)]))
                    return -1;
            }
        }
#ifdef MV_HAVE_X86_KERNELS
        if (level == SimdLevel::Avx2) {
            static_assert(kParts == 4, "a lane per part");
            partSumsAvx2(line.data(), partLen, partSa, partSaa);
        } else
#endif
        for (int k = 0; k < kParts; ++k) {
            double sa = 0, saa = 0;
            for (int i = 0; i < partLen; ++i) {
                const double a = line[static_cast<std::size_t>(k * partLen + i)];
                sa += a;
                saa += a * a;
            }
            partSa[k] = sa;
            partSaa[k] = saa;
        }
        // Every part must match: a line that leaves the data bars in one part (the
        // digits begin at one end first where the view is oblique) crosses no whole symbol.
        for (int k = 0; k < kParts; ++k) {
            double top = -1, c[kShifts];
            correlations(k, from[k], c);
            to[k] = from[k];
            for (int d = -kShiftSteps; d <= kShiftSteps; ++d)
                if (c[d + kShiftSteps] > top) {
                    top = c[d + kShiftSteps];
                    to[k] = from[k] + d;
                }
            if (!(top >= kMatch))
                return 0;
        }
        return 1;
    };
    // From the middle outwards on either side while the lines match. A lone line that does
    // not match between lines that do crosses a defect (a scratch, a spot, glare), not the
    // bars' end: the walk steps two lines at a time and looks at the line between only
    // where a step fails.
    constexpr int gap = 2;
    const int limit = static_cast<int>(2.5 * L);
    int reach[2] = {0, 0};
    for (int side = 0; side < 2; ++side) {
        const double sign = side ? 1.0 : -1.0;
        int shift[kParts] = {0, 0, 0, 0}, next[kParts];
        int v = 0, lineByLine = 0; // the lines up to lineByLine are walked one at a time
        for (;;) {
            int step = 1; // the failed step's answer for line lineByLine, with v's shifts
            if (v >= lineByLine && v + gap <= limit) {
                step = testLine(sign, v + gap, shift, next);
                if (step == 1) {
                    v += gap;
                    std::copy(next, next + kParts, shift);
                    continue;
                }
                lineByLine = v + gap;
            }
            // Line by line from v until two lines in a row fail.
            int misses = 0, w = v;
            bool resumed = false;
            while (misses < gap && w < limit) {
                ++w;
                const int r = step < 1 && w == lineByLine ? step : testLine(sign, w, shift, next);
                if (r < 0)
                    break;
                if (r == 0) {
                    ++misses;
                    continue;
                }
                v = w;
                std::copy(next, next + kParts, shift);
                resumed = true;
                break;
            }
            if (!resumed)
                break;
        }
        reach[side] = v;
    }
    const double vLo = -reach[0] - 0.5, vHi = reach[1] + 0.5;
    if (vHi - vLo < std::max(4.0, 3.0 * sym->module))
        return;
    const double mid = (vLo + vHi) / 2, H = (vHi - vLo) / 2;
    const double su[4] = {-L, L, L, -L}, sv[4] = {-H, -H, H, H};
    sym->halfHeight = H;
    for (int i = 0; i < 4; ++i) {
        sym->cols[i] = cx + mid * px + su[i] * ux + sv[i] * px;
        sym->rows[i] = cy + mid * py + su[i] * uy + sv[i] * py;
    }
}

} // namespace scan
} // namespace linear
} // namespace mv
