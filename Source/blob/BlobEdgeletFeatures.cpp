// Edgelet features of a blob's contour: the edgelet rectangle (rectangle5) and
// the curvature and dent analysis (dent1).

#include "BlobFeatures.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <new>
#include <vector>

#include "BlobFeatureMath.h"
#include "Log.h"
#include "SimdDispatch.h"

#if defined(ZENTO_HAVE_AVX2_KERNELS)
#include <immintrin.h>
#endif

using namespace blobmath;

// ---------------------------------------------------------------------------
// Edgelet rectangle (rectangle5). Directions here are measured from the row
// axis towards the column axis: a direction a points along row +cos a, column +sin a.

namespace {

// Cyclic window sums of the contour (centred coordinates) for the principal axis
// of any window in constant time, however large the window.
struct CyclicMoments
{
    std::vector<double> pr, pc, prr, pcc, prc; // prefix sums, n + 1 entries
    int n = 0;

    void Build(const double* rows, const double* columns, int count, double r0, double c0)
    {
        n = count;
        pr.assign((std::size_t)n + 1, 0);
        pc.assign((std::size_t)n + 1, 0);
        prr.assign((std::size_t)n + 1, 0);
        pcc.assign((std::size_t)n + 1, 0);
        prc.assign((std::size_t)n + 1, 0);
        for (int i = 0; i < n; ++i) {
            const double r = rows[i] - r0, c = columns[i] - c0;
            pr[i + 1] = pr[i] + r;
            pc[i + 1] = pc[i] + c;
            prr[i + 1] = prr[i] + r * r;
            pcc[i + 1] = pcc[i] + c * c;
            prc[i + 1] = prc[i] + r * c;
        }
    }
    // Sum over `length` points starting at `start` (cyclic, points may repeat).
    void Window(long long start, long long length, double* s) const
    {
        const std::vector<double>* p[5] = {&pr, &pc, &prr, &pcc, &prc};
        const long long full = length / n;
        const int rem = (int)(length % n);
        const int a = Mod(start, n);
        for (int k = 0; k < 5; ++k) {
            const std::vector<double>& v = *p[k];
            double sum = (double)full * v[n];
            if (a + rem <= n)
                sum += v[a + rem] - v[a];
            else
                sum += (v[n] - v[a]) + v[a + rem - n];
            s[k] = sum;
        }
    }
    // Principal-axis angle 0.5 atan2(2 cov, var(row) - var(column)).
    double Axis(long long start, long long length) const
    {
        double s[5];
        Window(start, length, s);
        const double m = (double)length;
        const double mr = s[0] / m, mc = s[1] / m;
        const double vrr = s[2] / m - mr * mr, vcc = s[3] / m - mc * mc, vrc = s[4] / m - mr * mc;
        return 0.5 * std::atan2(2.0 * vrc, vrr - vcc);
    }
};

// The dominant edge direction modulo 90 degrees, in degrees [0, 90): the
// fullest bin of the direction histogram and its neighbours within the smoothing.
double DominantDirectionDeg(const double* dir, int n, int angleSmoothing)
{
    double cnt[90] = {0}, sum[90] = {0};
    int dominant = 0;
    double maxCount = 0;
    for (int h = 0; h < n; ++h) {
        double x = FmodNear(dir[h], kPi / 2);
        if (x < 0)
            x += kPi / 2;
        if (x >= kPi / 2)
            x -= kPi / 2;
        double deg = x * 57.29577951308232;
        const int bin = Mod(RoundHalfAway(deg), 90);
        // unwrap next to its bin: 89.7 degrees falls into bin 0 as -0.3
        if (deg - bin > 45.0)
            deg -= 90.0;
        cnt[bin] += 1;
        sum[bin] += deg;
        if (cnt[bin] > maxCount) {
            maxCount = cnt[bin];
            dominant = bin;
        }
    }
    double c = 0, s = 0;
    for (int k = dominant - angleSmoothing; k <= dominant + angleSmoothing; ++k) {
        const int idx = Mod(k, 90);
        c += cnt[idx];
        s += sum[idx] + (k < 0 ? -90.0 * cnt[idx] : k > 89 ? 90.0 * cnt[idx] : 0.0);
    }
    double thetaDeg = s / c;
    thetaDeg = std::fmod(thetaDeg, 90.0);
    if (thetaDeg < 0)
        thetaDeg += 90.0;
    return thetaDeg;
}

// The edgelet direction at every contour point: of the chord over the edgelet
// radius R, or in edgelet mode of the principal axis of the window.
void EdgeletDirections(const double* rows, const double* columns, int n, int R, bool edgeletMode, double* dir)
{
    thread_local CyclicMoments cm;
    if (edgeletMode)
        cm.Build(rows, columns, n, rows[0], columns[0]);
    for (int h = 0; h < n; ++h) {
        const int b = Mod((long long)h - R, n), f = Mod((long long)h + R, n);
        double dr = rows[b] - rows[f], dc = columns[b] - columns[f];
        bool folded = false;
        if (std::fabs(dr) < 0.001 && std::fabs(dc) < 0.001) {
            dr = rows[b] - rows[h];
            dc = columns[b] - columns[h];
            folded = true;
        }
        double o = std::atan2(dc, dr);
        if (!edgeletMode) {
            dir[h] = folded ? WrapPi(o - kPi / 2) : o;
            continue;
        }
        double v;
        if (folded) {
            const int g = RoundHalfAway(R / 2.0);
            v = cm.Axis(b, 2LL * g + 1);
            o = WrapPi(o - kPi / 2);
            v = WrapPi(v - kPi / 2);
        } else {
            v = cm.Axis((long long)h - R, 2LL * R + 1);
        }
        if (std::fabs(o - v) > 0.7853981633974483)
            v = v < 0 ? v + kPi : v - kPi;
        dir[h] = v;
    }
}

// The side positions P of the edgelet rectangle of direction theta (radians):
// per side, the mean position of the fullest window of the position histogram
// of the points whose direction is within tol of that side's; false when a side
// has none.
bool SidePositions(const double* rows, const double* columns, int n, const double* dir, double theta, double tol,
                   int r, int bins, int window, double* P)
{
    // The histograms stay all zero between calls: only the bins the points
    // reach are filled, searched and cleared again. That keeps the work per blob
    // to its contour instead of the image diagonal.
    thread_local std::vector<double> hc, hs;
    if (hc.size() < (std::size_t)4 * bins) {
        hc.resize((std::size_t)4 * bins, 0.0);
        hs.resize((std::size_t)4 * bins, 0.0);
    }
    int lo[4] = {bins, bins, bins, bins}, hi[4] = {-1, -1, -1, -1};
    double nrmCos[4], nrmSin[4];
    for (int j = 0; j < 4; ++j) {
        nrmCos[j] = std::cos(theta + j * kPi / 2);
        nrmSin[j] = std::sin(theta + j * kPi / 2);
    }
    for (int h = 0; h < n; ++h) {
        for (int k = 0; k < 4; ++k) {
            double diff = std::fabs(FmodNear(dir[h] - (theta + k * kPi / 2), 2 * kPi));
            if (diff > kPi)
                diff = 2 * kPi - diff;
            if (diff > tol)
                continue;
            const int j = (k + 3) & 3; // normal theta + (k - 1) pi/2
            const double p = rows[h] * nrmCos[j] + columns[h] * nrmSin[j] + r;
            const int bin = std::min(std::max(RoundHalfAway(p), 0), bins - 1);
            hc[(std::size_t)j * bins + bin] += 1;
            hs[(std::size_t)j * bins + bin] += p;
            lo[j] = std::min(lo[j], bin);
            hi[j] = std::max(hi[j], bin);
            break;
        }
    }
    // The fullest window of each side, the first of equals. Outside lo..hi the
    // bins are zero: leading zeros leave the running sums exactly zero, and past
    // hi the count only falls, so no later window can win.
    double bestCount[4], bestSum[4];
    for (int j = 0; j < 4; ++j) {
        double* cc = &hc[(std::size_t)j * bins];
        double* ss = &hs[(std::size_t)j * bins];
        double wc = 0, ws = 0;
        for (int q = lo[j]; q < window && q <= hi[j]; ++q) {
            wc += cc[q];
            ws += ss[q];
        }
        double bestC = wc, bestS = ws;
        for (int q = std::max(window, lo[j]); q <= hi[j]; ++q) {
            wc += cc[q] - cc[q - window];
            ws += ss[q] - ss[q - window];
            if (wc > bestC) {
                bestC = wc;
                bestS = ws;
            }
        }
        bestCount[j] = bestC;
        bestSum[j] = bestS;
        if (hi[j] >= lo[j]) {
            std::fill(cc + lo[j], cc + hi[j] + 1, 0.0);
            std::fill(ss + lo[j], ss + hi[j] + 1, 0.0);
        }
    }
    for (int j = 0; j < 4; ++j) {
        if (bestCount[j] < kFltEps || bestSum[j] < kFltEps)
            return false;
        P[j] = bestSum[j] / bestCount[j];
    }
    return true;
}

} // namespace

int CalculateRectangle5(const double* rows, int areaColumns, int n, int edgeletRadius, bool edgeletMode,
                        unsigned char angleToleranceDeg, unsigned char angleSmoothing,
                        unsigned char positionSmoothing, int areaRows, const double* columns, double* centreRow,
                        double* centreColumn, double* halfHeight, double* halfWidth, double* angle)
{
    *centreRow = *centreColumn = *halfHeight = *halfWidth = *angle = -1.0;
    if (n < 1 || !rows || !columns)
        return -1;
    if (edgeletRadius < BLOB_EDGELET_RADIUS_MIN || edgeletRadius > BLOB_EDGELET_RADIUS_MAX ||
        angleSmoothing > BLOB_ANGLE_SMOOTHING_MAX) {
        LogMessage(LOG_LEVEL_ERROR, "Error: Invalid rectangle5 parameter!\n");
        return -1;
    }
    const float diag = std::sqrt((float)areaRows * (float)areaRows + (float)areaColumns * (float)areaColumns);
    const int r = RoundHalfAway(diag);
    const int bins = 2 * r;
    const double tol = angleToleranceDeg * 0.017453292519943295;
    const int R = edgeletRadius;

    std::vector<double>& dir = WorkArray<1>((std::size_t)n);
    EdgeletDirections(rows, columns, n, R, edgeletMode, dir.data());

    const double theta = DominantDirectionDeg(dir.data(), n, angleSmoothing) * 0.017453292519943295;

    // Side position histograms.
    if (bins <= 0)
        return 0;
    const int window = 2 * positionSmoothing + 1;
    if (window > bins)
        return 0; // no window fits inside: the fit fails
    double P[4];
    if (!SidePositions(rows, columns, n, dir.data(), theta, tol, r, bins, window, P))
        return 0;
    const double ct = std::cos(theta), st = std::sin(theta);
    const double ct1 = std::cos(theta + kPi / 2), st1 = std::sin(theta + kPi / 2);
    double cr = std::fabs(((P[0] - P[2]) * ct + (P[1] - P[3]) * ct1) / 2);
    double ccol = std::fabs(((P[0] - P[2]) * st + (P[1] - P[3]) * st1) / 2);
    double hw = std::fabs((P[0] - r) + (P[2] - r)) / 2;
    double hh = std::fabs((P[1] - r) + (P[3] - r)) / 2;
    double a = theta - kPi / 2;
    if (hw < hh) {
        std::swap(hw, hh);
        a += kPi / 2;
    }
    *centreRow = cr;
    *centreColumn = ccol;
    *halfHeight = hh;
    *halfWidth = hw;
    *angle = WrapHalfPi(a);
    return 0;
}

// ---------------------------------------------------------------------------
// Dent analysis. Directions measured from the column axis, counterclockwise on screen.

namespace {

#if !defined(__SSE2__)
// WrapPiLow of a difference of two directions in [-pi, pi], by the same
// operations without branches: x + pi lies in [-pi, 3pi].
inline double Turn(double x)
{
    const double y = x + kPi;
    const double shift = y < 0 ? 2 * kPi : y >= 2 * kPi ? -2 * kPi : 0.0;
    return (y + shift) - kPi;
}
#endif

// Points whose turns are followed side by side in vector registers.
constexpr int kDentLanes = 8;

// The turns J[1..S] of one side of kDentLanes points, visited from q = S down
// to 1: the largest and smallest, the largest from the (first) smallest on and
// the smallest from the (first) largest on, as suffix extremes taken on the way.
// The turn of lane i runs from ref[i + fromStep q] to ref[i + toStep q]. The
// vector operations are those of Turn, std::max and std::min (maxpd(j, s) is
// std::max(s, j) for every input, minpd likewise), so every path gives the
// values of one point at a time.
void TurnExtremes(const double* ref, int S, int fromStep, int toStep, double* mxOut, double* mnOut,
                  double* afterMinOut, double* afterMaxOut)
{
#if !defined(__SSE2__)
    for (int i = 0; i < kDentLanes; ++i) {
        double mx = -HUGE_VAL, mn = HUGE_VAL, afterMin = 0, afterMax = 0, sufMax = -HUGE_VAL, sufMin = HUGE_VAL;
        for (int q = S; q >= 1; --q) {
            const double j = Turn(ref[i + toStep * q] - ref[i + fromStep * q]);
            sufMax = std::max(sufMax, j);
            sufMin = std::min(sufMin, j);
            if (j <= mn) {
                mn = j;
                afterMin = sufMax;
            }
            if (j >= mx) {
                mx = j;
                afterMax = sufMin;
            }
        }
        mxOut[i] = mx;
        mnOut[i] = mn;
        afterMinOut[i] = afterMin;
        afterMaxOut[i] = afterMax;
    }
#else
    constexpr int V = kDentLanes / 2;
    const __m128d pi = _mm_set1_pd(kPi), twoPi = _mm_set1_pd(2 * kPi), minusTwoPi = _mm_set1_pd(-2 * kPi);
    const __m128d zero = _mm_setzero_pd();
    __m128d mx[V], mn[V], afterMin[V], afterMax[V], sufMax[V], sufMin[V];
    for (int v = 0; v < V; ++v) {
        mx[v] = sufMax[v] = _mm_set1_pd(-HUGE_VAL);
        mn[v] = sufMin[v] = _mm_set1_pd(HUGE_VAL);
        afterMin[v] = afterMax[v] = zero;
    }
    for (int q = S; q >= 1; --q) {
        const double* a = ref + toStep * q;
        const double* b = ref + fromStep * q;
#pragma GCC unroll 8
        for (int v = 0; v < V; ++v) {
            const __m128d y = _mm_add_pd(_mm_sub_pd(_mm_loadu_pd(a + 2 * v), _mm_loadu_pd(b + 2 * v)), pi);
            const __m128d shift = _mm_or_pd(_mm_and_pd(_mm_cmplt_pd(y, zero), twoPi),
                                            _mm_and_pd(_mm_cmpge_pd(y, twoPi), minusTwoPi));
            const __m128d j = _mm_sub_pd(_mm_add_pd(y, shift), pi);
            sufMax[v] = _mm_max_pd(j, sufMax[v]);
            sufMin[v] = _mm_min_pd(j, sufMin[v]);
            const __m128d newMin = _mm_cmple_pd(j, mn[v]), newMax = _mm_cmpge_pd(j, mx[v]);
            mn[v] = _mm_or_pd(_mm_and_pd(newMin, j), _mm_andnot_pd(newMin, mn[v]));
            afterMin[v] = _mm_or_pd(_mm_and_pd(newMin, sufMax[v]), _mm_andnot_pd(newMin, afterMin[v]));
            mx[v] = _mm_or_pd(_mm_and_pd(newMax, j), _mm_andnot_pd(newMax, mx[v]));
            afterMax[v] = _mm_or_pd(_mm_and_pd(newMax, sufMin[v]), _mm_andnot_pd(newMax, afterMax[v]));
        }
    }
    for (int v = 0; v < V; ++v) {
        _mm_storeu_pd(mxOut + 2 * v, mx[v]);
        _mm_storeu_pd(mnOut + 2 * v, mn[v]);
        _mm_storeu_pd(afterMinOut + 2 * v, afterMin[v]);
        _mm_storeu_pd(afterMaxOut + 2 * v, afterMax[v]);
    }
#endif
}

#if defined(ZENTO_HAVE_AVX2_KERNELS)
// TurnExtremes four lanes to a register; the same operations, the same values.
ZENTO_TARGET_AVX2 void TurnExtremesAvx2(const double* ref, int S, int fromStep, int toStep, double* mxOut,
                                        double* mnOut, double* afterMinOut, double* afterMaxOut)
{
    constexpr int V = kDentLanes / 4;
    const __m256d pi = _mm256_set1_pd(kPi), twoPi = _mm256_set1_pd(2 * kPi), minusTwoPi = _mm256_set1_pd(-2 * kPi);
    const __m256d zero = _mm256_setzero_pd();
    __m256d mx[V], mn[V], afterMin[V], afterMax[V], sufMax[V], sufMin[V];
    for (int v = 0; v < V; ++v) {
        mx[v] = sufMax[v] = _mm256_set1_pd(-HUGE_VAL);
        mn[v] = sufMin[v] = _mm256_set1_pd(HUGE_VAL);
        afterMin[v] = afterMax[v] = zero;
    }
    for (int q = S; q >= 1; --q) {
        const double* a = ref + toStep * q;
        const double* b = ref + fromStep * q;
#pragma GCC unroll 8
        for (int v = 0; v < V; ++v) {
            const __m256d y =
                _mm256_add_pd(_mm256_sub_pd(_mm256_loadu_pd(a + 4 * v), _mm256_loadu_pd(b + 4 * v)), pi);
            const __m256d shift = _mm256_or_pd(_mm256_and_pd(_mm256_cmp_pd(y, zero, _CMP_LT_OQ), twoPi),
                                               _mm256_and_pd(_mm256_cmp_pd(y, twoPi, _CMP_GE_OQ), minusTwoPi));
            const __m256d j = _mm256_sub_pd(_mm256_add_pd(y, shift), pi);
            sufMax[v] = _mm256_max_pd(j, sufMax[v]);
            sufMin[v] = _mm256_min_pd(j, sufMin[v]);
            const __m256d newMin = _mm256_cmp_pd(j, mn[v], _CMP_LE_OQ);
            const __m256d newMax = _mm256_cmp_pd(j, mx[v], _CMP_GE_OQ);
            mn[v] = _mm256_blendv_pd(mn[v], j, newMin);
            afterMin[v] = _mm256_blendv_pd(afterMin[v], sufMax[v], newMin);
            mx[v] = _mm256_blendv_pd(mx[v], j, newMax);
            afterMax[v] = _mm256_blendv_pd(afterMax[v], sufMin[v], newMax);
        }
    }
    for (int v = 0; v < V; ++v) {
        _mm256_storeu_pd(mxOut + 4 * v, mx[v]);
        _mm256_storeu_pd(mnOut + 4 * v, mn[v]);
        _mm256_storeu_pd(afterMinOut + 4 * v, afterMin[v]);
        _mm256_storeu_pd(afterMaxOut + 4 * v, afterMax[v]);
    }
}
#endif

// The chord direction over the edgelet radius R at every point of the closed
// contour into dir[0..n-1], with the wrap-around of search radius S before it
// and S + kDentLanes after it.
void DentDirections(const double* rows, const double* columns, int n, int R, int S, double* dir)
{
    for (int i = 0; i < n; ++i) {
        const int b = Mod((long long)i - R, n), f = Mod((long long)i + R, n);
        if (std::fabs(rows[b] - rows[f]) < 0.001 && std::fabs(columns[f] - columns[b]) < 0.001)
            dir[i] = WrapPi(std::atan2(rows[b] - rows[i], columns[i] - columns[b]) - kPi / 2);
        else
            dir[i] = std::atan2(rows[b] - rows[f], columns[f] - columns[b]);
    }
    for (int k = 1; k <= S; ++k)
        dir[-k] = dir[Mod(-(long long)k, n)];
    for (int k = 1; k <= S + kDentLanes; ++k)
        dir[n - 1 + k] = dir[Mod((long long)n - 1 + k, n)];
}

} // namespace

int CalculateDent1(int n, int edgeletRadius, int searchRadius, const double* rows, const double* columns,
                   char* marks, double* curveLeftMax, double* curveRightMax, double* dentInwardMax,
                   double* dentOutwardMax, double thresholdCurveLeft, double thresholdCurveRight,
                   double thresholdDentInward, double thresholdDentOutward)
{
    *curveLeftMax = *curveRightMax = *dentInwardMax = *dentOutwardMax = -1.0;
    if (marks && n > 0)
        std::memset(marks, 0, (std::size_t)n);
    if (n < 1) {
        LogMessage(LOG_LEVEL_ERROR, "Error: No. of contour elements < 1!\n");
        return 1;
    }
    if (edgeletRadius < BLOB_EDGELET_RADIUS_MIN || edgeletRadius > BLOB_EDGELET_RADIUS_MAX ||
        searchRadius < BLOB_SEARCH_RADIUS_MIN || searchRadius > BLOB_SEARCH_RADIUS_MAX) {
        LogMessage(LOG_LEVEL_ERROR, "Error: Invalid dent1 parameter!\n");
        return 1;
    }
    const int R = edgeletRadius, S = searchRadius;
    // Directions of the closed contour with S points of wrap-around before and
    // S + kDentLanes after, so that the turns read without index arithmetic
    // (lanes past the last point see repeated directions and are not used).
    std::vector<double>* dirWork = nullptr;
    try {
        dirWork = &WorkArray<4>((std::size_t)n + 2 * (std::size_t)S + kDentLanes);
    } catch (...) {
        LogMessage(LOG_LEVEL_ERROR, "Error: Allocation failure\n");
        return 1;
    }
    double* dir = dirWork->data() + S;
    DentDirections(rows, columns, n, R, S, dir);

    double maxCL = 0, maxCR = 0, maxDI = 0, maxDO = 0;
    int numCL = 0, numCR = 0, numDI = 0, numDO = 0;
#if defined(ZENTO_HAVE_AVX2_KERNELS)
    const bool avx2 = ZentoSimd::UseAvx2();
#endif
    double maxB[kDentLanes], minB[kDentLanes], m1[kDentLanes], m2[kDentLanes];
    double maxF[kDentLanes], minF[kDentLanes], m3[kDentLanes], m4[kDentLanes];
    for (int c0 = 0; c0 < n; c0 += kDentLanes) {
        // backward: the turn from point c - q to c; forward: from c to c + q
#if defined(ZENTO_HAVE_AVX2_KERNELS)
        if (avx2) {
            TurnExtremesAvx2(dir + c0, S, -1, 0, maxB, minB, m1, m2);
            TurnExtremesAvx2(dir + c0, S, 0, 1, maxF, minF, m3, m4);
        } else
#endif
        {
            TurnExtremes(dir + c0, S, -1, 0, maxB, minB, m1, m2);
            TurnExtremes(dir + c0, S, 0, 1, maxF, minF, m3, m4);
        }
        for (int i = 0; i < kDentLanes && c0 + i < n; ++i) {
            const int c = c0 + i;
            const double b1 = std::min(m1[i], 0.0), b3 = std::min(m3[i], 0.0);
            const double b2 = std::max(m2[i], 0.0), b4 = std::max(m4[i], 0.0);
            const double cl = std::max(0.0, std::min(maxB[i], maxF[i]));
            const double cr = std::max(0.0, std::min(-minB[i], -minF[i]));
            const double di = std::max(0.0, std::min(maxB[i] - b2, maxF[i] - b4));
            const double dO = std::max(0.0, std::min(b1 - minB[i], b3 - minF[i]));
            bool mark = false;
            if (cl > thresholdCurveLeft) {
                ++numCL;
                mark = true;
            }
            if (cr > thresholdCurveRight) {
                ++numCR;
                mark = true;
            }
            if (di > thresholdDentInward) {
                ++numDI;
                mark = true;
            }
            if (dO > thresholdDentOutward) {
                ++numDO;
                mark = true;
            }
            if (mark && marks)
                marks[c] = 1;
            maxCL = std::max(maxCL, cl);
            maxCR = std::max(maxCR, cr);
            maxDI = std::max(maxDI, di);
            maxDO = std::max(maxDO, dO);
        }
    }
    LogMessage(LOG_LEVEL_INFO, "NumCurveLeft = %d\n", numCL);
    LogMessage(LOG_LEVEL_INFO, "NumCurveRight = %d\n", numCR);
    LogMessage(LOG_LEVEL_INFO, "NumDentInward = %d\n", numDI);
    LogMessage(LOG_LEVEL_INFO, "NumDentOutward = %d\n", numDO);
    LogMessage(LOG_LEVEL_INFO, "CurveLeftMax = %1.3f\n", maxCL * 57.29577951308232);
    LogMessage(LOG_LEVEL_INFO, "CurveRightMax = %1.3f\n", maxCR * 57.29577951308232);
    LogMessage(LOG_LEVEL_INFO, "DentInwardMax = %1.3f\n", maxDI * 57.29577951308232);
    LogMessage(LOG_LEVEL_INFO, "DentOutwardMax = %1.3f\n", maxDO * 57.29577951308232);
    *curveLeftMax = maxCL;
    *curveRightMax = maxCR;
    *dentInwardMax = maxDI;
    *dentOutwardMax = maxDO;
    return 0;
}
