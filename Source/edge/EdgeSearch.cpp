/*
 * Finds one edge in a one-dimensional profile of integers and places it between samples.
 * Caliper_MeasurePos differentiates the profile, has CreateGaussKernel and ConvolveProfile smooth
 * the differences, and gives the result to FindEdgePosition. ConvolveProfile splits the profile
 * into two ends and an interior; the interior passes from the AVX2 kernel to the SSE2 kernel to a
 * scalar loop, and the next stage starts at the index the one before returned. The stages add
 * their terms in the same order, because a different order could round differently and make
 * results depend on the processor.
 */
#include "EdgeSearch.h"
#include "Log.h"
#include "SimdDispatch.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(ZENTO_HAVE_AVX2_KERNELS)
#include <immintrin.h>
#endif

namespace {

// floor for values in the int range, without a library call per element.
inline int floorToInt(double v)
{
    // Converting a double outside the int range is undefined, so such values saturate here. The
    // test is negated so that NaN, which fails both comparisons, also enters this branch and
    // becomes 0.
    if (!(v > -2147483648.0 && v < 2147483647.0))
        return v != v ? 0 : (v > 0 ? INT32_MAX : INT32_MIN);
    const int t = static_cast<int>(v);
    // Truncation goes towards zero: -2.5 gives t = -2, which is above v, so the result is -3,
    // while 2.5 stays 2.
    return t > v ? t - 1 : t;
}

#if defined(ZENTO_HAVE_AVX2_KERNELS)
// ConvolveProfile's interior outputs lo..hi-1, four at a time with the scalar
// loop's operations in its order (no fused multiply-add), from the profile
// converted to doubles once. Returns the first output not done.
ZENTO_TARGET_AVX2 int convolveInteriorAvx2(const int* source, int* target, int lo, int hi, const double* kernel,
                                           int radius)
{
    // Too short for one round of eight: returning lo leaves the whole interior to the next stage.
    if (hi - lo < 8)
        return lo;
    thread_local std::vector<double> values;
    const int first = lo - radius;  // >= 0: the interior starts at the radius
    // The furthest reads are lo - radius and hi - 1 + radius, so the converted copy covers just
    // that span; d below is offset to let it be indexed like source.
    values.resize(size_t(hi + radius - first));
    for (int m = first; m < hi + radius; ++m)
        values[size_t(m - first)] = source[m];
    const double* d = values.data() - first;
    const __m256d k0 = _mm256_set1_pd(kernel[0]), half = _mm256_set1_pd(0.5);
    const __m256d lowest = _mm256_set1_pd(-2147483648.0), highest = _mm256_set1_pd(2147483647.0);
    int i = lo;
    for (; i + 8 <= hi; i += 8) {
        __m256d a0 = _mm256_mul_pd(k0, _mm256_loadu_pd(d + i));
        __m256d a1 = _mm256_mul_pd(k0, _mm256_loadu_pd(d + i + 4));
        // For each distance the lower neighbour is added before the upper one, as in the scalar
        // loop. Swapping or grouping these additions can change the last bits of a sum.
        for (int j = 1; j <= radius; ++j) {
            const __m256d k = _mm256_set1_pd(kernel[j]);
            a0 = _mm256_add_pd(a0, _mm256_mul_pd(k, _mm256_loadu_pd(d + i - j)));
            a1 = _mm256_add_pd(a1, _mm256_mul_pd(k, _mm256_loadu_pd(d + i + 4 - j)));
            a0 = _mm256_add_pd(a0, _mm256_mul_pd(k, _mm256_loadu_pd(d + i + j)));
            a1 = _mm256_add_pd(a1, _mm256_mul_pd(k, _mm256_loadu_pd(d + i + 4 + j)));
        }
        const __m256d v0 = _mm256_add_pd(a0, half), v1 = _mm256_add_pd(a1, half);
        // Bit n survives only if lane n of both v0 and v1 is in range, so 0xF means that eight
        // values can be converted directly. The ordered comparisons are false for NaN.
        const int inRange =
            _mm256_movemask_pd(_mm256_and_pd(_mm256_cmp_pd(v0, lowest, _CMP_GT_OQ), _mm256_cmp_pd(v0, highest, _CMP_LT_OQ))) &
            _mm256_movemask_pd(_mm256_and_pd(_mm256_cmp_pd(v1, lowest, _CMP_GT_OQ), _mm256_cmp_pd(v1, highest, _CMP_LT_OQ)));
        if (inRange == 0xF) {
            // floorToInt: the floor of an in-range value converts exactly
            _mm_storeu_si128(reinterpret_cast<__m128i*>(target + i), _mm256_cvttpd_epi32(_mm256_floor_pd(v0)));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(target + i + 4), _mm256_cvttpd_epi32(_mm256_floor_pd(v1)));
        } else {
            // One value out of range sends the whole block through floorToInt, since the vector
            // conversion does not saturate at the upper end.
            alignas(32) double out[8];
            _mm256_store_pd(out, v0);
            _mm256_store_pd(out + 4, v1);
            for (int m = 0; m < 8; ++m)
                target[i + m] = floorToInt(out[m]);
        }
    }
    return i;
}
#endif

#if defined(__SSE2__)
// Interior outputs from..hi - 1 of ConvolveProfile (as far as pairs reach); the
// first output left for the scalar loop.
int convolveInteriorSse2(const int* source, int* target, int from, int hi, const double* kernel, int radius)
{
    // from may lie beyond the interior's start when the AVX2 kernel has already done part of the
    // work.
    int i = from;
    // Outputs in pairs with the scalar loop's operations in its order, so the
    // sums are bit-identical to it; four pairs at once keep the adder busy.
    auto load2 = [source](int at) {
        return _mm_cvtepi32_pd(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(source + at)));
    };
    const __m128d k0 = _mm_set1_pd(kernel[0]), half = _mm_set1_pd(0.5);
    const __m128d lowest = _mm_set1_pd(-2147483648.0), highest = _mm_set1_pd(2147483647.0);
    for (; i + 8 <= hi; i += 8) {
        __m128d a0 = _mm_mul_pd(k0, load2(i)), a1 = _mm_mul_pd(k0, load2(i + 2));
        __m128d a2 = _mm_mul_pd(k0, load2(i + 4)), a3 = _mm_mul_pd(k0, load2(i + 6));
        for (int j = 1; j <= radius; ++j) {
            const __m128d k = _mm_set1_pd(kernel[j]);
            a0 = _mm_add_pd(a0, _mm_mul_pd(k, load2(i - j)));
            a1 = _mm_add_pd(a1, _mm_mul_pd(k, load2(i + 2 - j)));
            a2 = _mm_add_pd(a2, _mm_mul_pd(k, load2(i + 4 - j)));
            a3 = _mm_add_pd(a3, _mm_mul_pd(k, load2(i + 6 - j)));
            a0 = _mm_add_pd(a0, _mm_mul_pd(k, load2(i + j)));
            a1 = _mm_add_pd(a1, _mm_mul_pd(k, load2(i + 2 + j)));
            a2 = _mm_add_pd(a2, _mm_mul_pd(k, load2(i + 4 + j)));
            a3 = _mm_add_pd(a3, _mm_mul_pd(k, load2(i + 6 + j)));
        }
        const __m128d v[4] = {_mm_add_pd(a0, half), _mm_add_pd(a1, half), _mm_add_pd(a2, half), _mm_add_pd(a3, half)};
        // Starts with both lane bits set; a value out of range in one of the four pairs clears its
        // bit for good.
        int inRange = 3;
        for (const __m128d& x : v)
            inRange &= _mm_movemask_pd(_mm_and_pd(_mm_cmpgt_pd(x, lowest), _mm_cmplt_pd(x, highest)));
        if (inRange == 3) {
            // floorToInt in vectors: truncate, then step down where truncation went up.
            for (int m = 0; m < 4; ++m) {
                const __m128i t = _mm_cvttpd_epi32(v[m]);
                // SSE2 has no floor instruction. A true compare is all ones, which reads as -1 in
                // an integer lane, so adding it takes -2 (truncated from -2.5) to -3.
                const __m128i up = _mm_castpd_si128(_mm_cmpgt_pd(_mm_cvtepi32_pd(t), v[m]));
                // the compare gives 64-bit lanes: gather their low halves next to each other
                const __m128i down = _mm_shuffle_epi32(up, _MM_SHUFFLE(3, 3, 2, 0));
                _mm_storel_epi64(reinterpret_cast<__m128i*>(target + i + 2 * m), _mm_add_epi32(t, down));
            }
        } else {
            alignas(16) double out[8];
            for (int m = 0; m < 4; ++m)
                _mm_store_pd(out + 2 * m, v[m]);
            for (int m = 0; m < 8; ++m)
                target[i + m] = floorToInt(out[m]);
        }
    }
    // Fewer than eight outputs remain, so this runs at most three times and leaves at most one
    // output for the scalar loop.
    for (; i + 2 <= hi; i += 2) {
        const __m128i s0 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(source + i));
        __m128d acc = _mm_mul_pd(_mm_set1_pd(kernel[0]), _mm_cvtepi32_pd(s0));
        for (int j = 1; j <= radius; ++j) {
            const __m128d k = _mm_set1_pd(kernel[j]);
            const __m128d below = _mm_cvtepi32_pd(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(source + i - j)));
            const __m128d above = _mm_cvtepi32_pd(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(source + i + j)));
            acc = _mm_add_pd(acc, _mm_mul_pd(k, below));
            acc = _mm_add_pd(acc, _mm_mul_pd(k, above));
        }
        alignas(16) double out[2];
        _mm_store_pd(out, _mm_add_pd(acc, _mm_set1_pd(0.5)));
        target[i] = floorToInt(out[0]);
        target[i + 1] = floorToInt(out[1]);
    }
    return i;
}
#endif

} // namespace

// Only half of the symmetric kernel is stored, so the buffer needs radius + 1 entries. The weights
// are not divided by their sum: sigma 1 with radius 3 gives about 1, 0.607, 0.135 and 0.011, so
// convolving a constant multiplies it by about 2.506.
void CreateGaussKernel(double sigma, double* kernel, int radius)
{
    if (radius < 1) {
        LogMessage(1, "Error: FilterRadius < 1!\n");
        return;
    }
    if (!kernel)
        return;
    // Negated so that a NaN sigma also takes the identity kernel; it keeps a zero sigma out of the
    // division below as well.
    if (!(sigma >= 0.001)) {
        LogMessage(1, "Warning: Sigma < %lf, identity filter is used!\n", 0.001);
        kernel[0] = 1.0;
        for (int i = 1; i <= radius; ++i)
            kernel[i] = 0.0;
        return;
    }
    const double twoSigma2 = 2.0 * sigma * sigma;
    for (int i = 0; i <= radius; ++i)
        kernel[i] = std::exp(-double(i) * i / twoSigma2);
    const double k0 = kernel[0];
    for (int i = 0; i <= radius; ++i)
        kernel[i] /= k0;
}

// target must not overlap source: later outputs still read earlier source entries, which would
// already be overwritten.
int ConvolveProfile(const int* source, int* target, int count, const double* kernel, int radius)
{
    if (!source || !target || count < 1)
        return 0;
    if (radius < 1 || !kernel) {
        LogMessage(2, "Warning: Convolution is not performed because nFilterRadius < 1!\n");
        for (int i = 0; i < count; ++i)
            target[i] = source[i];
        return 0;
    }
    // Terms beyond the ends are dropped without rescaling the rest, so outputs near the ends carry
    // less total weight.
    auto edgeTerm = [&](int i) {
        double acc = kernel[0] * source[i];
        for (int j = 1; j <= radius; ++j) {
            if (i - j >= 0)
                acc += kernel[j] * source[i - j];
            if (i + j < count)
                acc += kernel[j] * source[i + j];
        }
        target[i] = floorToInt(acc + 0.5);
    };
    // The ends drop the terms outside the profile; the interior needs no tests.
    const int lo = std::min(radius, count);
    // The maximum keeps the ranges from overlapping on short profiles. Count 10 and radius 3 give
    // an interior of 3..6; count 4 and radius 3 give lo = hi = 3, so edgeTerm computes all four
    // outputs.
    const int hi = std::max(count - radius, lo);
    for (int i = 0; i < lo; ++i)
        edgeTerm(i);
    int i = lo;
#if defined(ZENTO_HAVE_AVX2_KERNELS)
    // The AVX2 kernel may be built in on a machine that cannot run it, hence the test at run time.
    if (ZentoSimd::UseAvx2())
        i = convolveInteriorAvx2(source, target, lo, hi, kernel, radius);
#endif
#if defined(__SSE2__)
    i = convolveInteriorSse2(source, target, i, hi, kernel, radius);
#endif
    for (; i < hi; ++i) {
        double acc = kernel[0] * source[i];
        for (int j = 1; j <= radius; ++j) {
            acc += kernel[j] * source[i - j];
            acc += kernel[j] * source[i + j];
        }
        target[i] = floorToInt(acc + 0.5);
    }
    for (int i = hi; i < count; ++i)
        edgeTerm(i);
    return 0;
}

// Takes the first entry that reaches the threshold, climbs to the extremum after it and refines
// that. If none reaches it, found stays 0 but position and value still describe the strongest
// entry. Empty input leaves position and value untouched.
int FindEdgePosition(const int* g, int count, int mode, int threshold, double* position, int* value, int* found)
{
    if (found)
        *found = 0;
    if (count < 1 || !g)
        return 0;
    // Maps the wanted polarity to positive values, so one comparison serves the three modes. The
    // 64-bit type lets INT32_MIN be negated without overflow.
    auto t = [&](int i) -> long long {
        return mode == 0 ? std::llabs(g[i]) : (mode == 1 ? -(long long)g[i] : (long long)g[i]);
    };
    long long bestT = -std::llabs(g[0]);
    int best = 0;
    int a = -1;
    for (int i = 0; i < count; ++i) {
        const long long ti = t(i);
        // The strict comparison keeps the first of equally strong entries.
        if (ti > bestT) {
            bestT = ti;
            best = i;
        }
        if (ti >= threshold) {
            a = i;
            break;
        }
    }
    int b;
    if (a >= 0) {
        b = a;
        // The sign at the threshold crossing fixes the direction of the climb, which matters in
        // mode 0. For 0, 3, 8, 8, 5 with threshold 3, a goes from 1 to 2, b reaches 3, the 5 ends
        // the loop and the position is 2.5.
        const bool negative = g[a] < 0;
        for (int j = a + 1; j < count; ++j) {
            const int ga = g[a];
            if (g[j] == ga) {
                b = j; // plateau
            } else if (negative ? g[j] < ga : g[j] > ga) {
                a = b = j;
            } else {
                break;
            }
        }
        if (found)
            *found = 1;
    } else {
        a = b = best;
    }
    if (a != b) {
        if (value)
            *value = g[a];
        if (position)
            *position = (a + b) / 2.0;
        return 0;
    }
    if (value)
        *value = g[a];
    double p = a;
    // The vertex of the parabola through three neighbours; at either end of the profile the whole
    // index stands. Values 4, 10, 8 give d = -16 and an offset of (4 - 8) / -16 = 0.25. A zero d
    // means the three lie on a line, with no vertex.
    if (a - 1 >= 0 && a + 1 < count) {
        const double l = g[a - 1], c = g[a], r = g[a + 1];
        const double d = 2.0 * (l - 2.0 * c + r);
        if (d != 0.0)
            p = a + (l - r) / d;
    }
    if (position)
        *position = p;
    return 0;
}

int Caliper_MeasurePos(int lineLength, int transition, int* found, double* position, double* amplitude,
                       int* gradientOut, double sigma, double threshold, const int* profile, int length)
{
    if (found)
        *found = 0;
    if (position)
        *position = 0.0;
    if (amplitude)
        *amplitude = 0.0;
    const int count = (profile && length > 1) ? length - 1 : 0;
    // Scratch reused across calls: a caliper measures hundreds of rays a run.
    thread_local std::vector<int> g, smoothed;
    thread_local std::vector<double> kernel;
    g.resize(count > 0 ? count : 0);
    for (int i = 0; i < count; ++i)
        g[i] = profile[i + 1] - profile[i];

    // A NaN sigma fails this test too, so the raw differences are searched.
    if (sigma > 0 && count > 0) {
        // Kernel weights beyond the profile never contribute: cap the radius there.
        const double wanted = std::ceil(3.0 * sigma);
        // Compared as doubles before the cast, so a huge sigma cannot overflow int. A positive
        // sigma gives a radius of at least 1, as the two calls below require.
        const int radius = wanted > count ? count : static_cast<int>(wanted);
        kernel.resize(radius + 1);
        CreateGaussKernel(sigma, kernel.data(), radius);
        smoothed.resize(count);
        ConvolveProfile(g.data(), smoothed.data(), count, kernel.data(), radius);
        // After the swap g holds the gradient to search whether or not it was smoothed, and both
        // buffers keep their memory for the next call.
        g.swap(smoothed);
    }

    // Brings the fraction to the scale of the summed grey values: 10 pixels at 0.03 give 76.5,
    // truncated to 76.
    const double tWanted = lineLength * threshold * 255.0;
    const int T = tWanted != tWanted ? 0
                  : tWanted >= 2147483647.0 ? 2147483647
                  : tWanted <= -2147483648.0 ? INT32_MIN : static_cast<int>(tWanted);
    const double scale = lineLength < 1 ? 0.0 : 1.0 / (double(lineLength) * 255.0);
    // The transition constants and the search modes number rising and falling the other way round.
    // An invalid transition is logged and searched as either polarity.
    int mode = 0;
    switch (transition) {
    case EDGE_TRANSITION_ANY: mode = 0; break;
    case EDGE_TRANSITION_RISING: mode = 2; break;
    case EDGE_TRANSITION_FALLING: mode = 1; break;
    default: LogMessage(1, "Error: Invalid value for edge transition!\n"); break;
    }
    // These zeros are what gets reported when count is 0, because the search then returns without
    // setting position or value.
    double p = 0.0;
    int v = 0, f = 0;
    FindEdgePosition(g.data(), count, mode, T, &p, &v, &f);
    if (found)
        *found = f;
    if (amplitude)
        *amplitude = std::abs(double(v)) * scale;
    // g[i] is the step between entries i and i + 1, so it lies half an entry further on: 10, 10,
    // 50, 50 peaks at g[1] and gives 1.5.
    if (position)
        *position = p + 0.5;
    if (gradientOut && length > 0) {
        for (int i = 0; i < count; ++i)
            gradientOut[i] = g[i];
        gradientOut[length - 1] = 0;
    }
    return 0;
}
