// Deviation of a blob's contour from a fitted shape (rotated rectangle,
// ellipse, circle) and the defects along it.

#include "BlobFeatures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "AuxiliaryImaging.h"
#include "BlobFeatureMath.h"
#include "Log.h"
#include "Roi.h"

using namespace blobmath;

static std::vector<double>* DeviationWork(int n, char* marks)
{
    if (n < 1) {
        LogMessage(LOG_LEVEL_ERROR, "Error: No. of contour elements < 1!\n");
        return nullptr;
    }
    if (marks)
        std::memset(marks, 0, (std::size_t)n);
    try {
        return &WorkArray<0>((std::size_t)n);
    } catch (...) {
        LogMessage(LOG_LEVEL_ERROR, "Error: Allocation failure\n");
        return nullptr;
    }
}

int CalculateRectangleDeviation(const double* bandMin, const double* bandMax, int n, const double* rows,
                                const double* columns, double* minimum, double* maximum, double* absMaximum,
                                double* absMean, double* stdDev, double centreRow, double centreColumn,
                                double halfHeight, double halfWidth, double angle, char* marks)
{
    SetDeviationFailed(minimum, maximum, absMaximum, absMean, stdDev);
    std::vector<double>* work = DeviationWork(n, marks);
    if (!work)
        return 1;
    std::vector<double>& d = *work;
    CRoi_Rectangle rect(centreRow, centreColumn, halfHeight, halfWidth, angle);
    DistancePointsToRectangle(&rect, rows, columns, n, d.data());
    DeviationStatistics(d.data(), n, bandMin, bandMax, minimum, maximum, absMaximum, absMean, stdDev, marks);
    return 0;
}

// ---------------------------------------------------------------------------
// Signed distances of contour points to an ellipse (negative inside), straight
// from the contour arrays. The closest point follows from the root s of
//   F(s) = (r0 z0 / (s + r0))^2 + (z1 / (s + 1))^2 - 1,  r0 = (e0 / e1)^2,
// which falls on its bracket. The root is taken where a bisection down to
// adjacent doubles would end, at the sign change of the computed F, but found
// by Newton steps on (F + 1)^(-1/2): that function is close to linear in s, so
// a few steps replace some sixty halvings. Every evaluation narrows the
// bracket by F's sign; a step past an end of the bracket is replaced by a
// point just inside that end. Once a step is within F's rounding noise:
//  - where the noise spans many doubles, one evaluation just past the estimate
//    must show the other sign (else Newton goes on from there); the estimate
//    then lies within that noise of any point a bisection could end on;
//  - where it spans a few doubles at most, a walk over the neighbours finds
//    the very pair of adjacent doubles a bisection ends on (the distance is
//    sensitive to s there, near the major axis of a flat ellipse).
// Points in batches share the SSE2 lanes, and each lane takes exactly the
// scalar steps, so the values do not depend on the batching.

namespace {

const double kEps = 2.220446049250313e-16;
const double kNoise = 4 * kEps; // rounding of the computed F, in units of F
const double kUlps = 2 * kEps;  // a few doubles around s
const double kEllipseNearEnd = 1.0 / 1048576;

// One point off both axes: the terms of F, the bracket and the first guess.
struct EllipseRoot
{
    double n0, z1, lo, hi, start, in0, in1;
};

// One point's values in the ellipse's frame: the coordinates along and across
// the major axis (both made positive), their scaled forms and the terms the
// search starts from. Worked out for two points at a time where SSE2 is there.
struct EllipsePoint
{
    double y0, y1, z0, z1, sum, n0, h, in0, in1, t;
};

inline void EllipsePointOf(double dr, double dc, double s, double c, bool swapped, double e0, double e1, double r0,
                           double invR0, EllipsePoint* p)
{
    // along the first axis (row -s, column c) and across it
    const double u = dc * c - dr * s;
    const double v = dr * c + dc * s;
    p->y0 = std::abs(swapped ? v : u);
    p->y1 = std::abs(swapped ? u : v);
    p->z0 = p->y0 / e0;
    p->z1 = p->y1 / e1;
    p->sum = p->z0 * p->z0 + p->z1 * p->z1;
    p->n0 = r0 * p->z0;
    p->h = std::sqrt(p->n0 * p->n0 + p->z1 * p->z1);
    p->in0 = 1 / p->n0;
    p->in1 = 1 / p->z1;
    // one Newton step from s = 0, where the terms are z0 and z1: points near
    // the ellipse start next to their root
    const double f = (p->sum - 1) + 1; // as F + 1 at s = 0, rounded alike
    p->t = f * (std::sqrt(f) - 1) / (p->z0 * p->z0 * invR0 + p->z1 * p->z1);
}

#if defined(__SSE2__)
// EllipsePointOf for points k and k + 1, lane by lane the same operations.
inline void EllipsePointPair(const double* rows, const double* columns, __m128d centreRow, __m128d centreColumn,
                             __m128d s, __m128d c, bool swapped, __m128d e0, __m128d e1, __m128d r0,
                             __m128d invR0, EllipsePoint* p)
{
    const __m128d absMask = _mm_castsi128_pd(_mm_set1_epi64x(0x7fffffffffffffffLL));
    const __m128d one = _mm_set1_pd(1.0);
    const __m128d dr = _mm_sub_pd(_mm_loadu_pd(rows), centreRow), dc = _mm_sub_pd(_mm_loadu_pd(columns), centreColumn);
    const __m128d u = _mm_sub_pd(_mm_mul_pd(dc, c), _mm_mul_pd(dr, s));
    const __m128d v = _mm_add_pd(_mm_mul_pd(dr, c), _mm_mul_pd(dc, s));
    const __m128d y0 = _mm_and_pd(absMask, swapped ? v : u), y1 = _mm_and_pd(absMask, swapped ? u : v);
    const __m128d z0 = _mm_div_pd(y0, e0), z1 = _mm_div_pd(y1, e1);
    const __m128d zz0 = _mm_mul_pd(z0, z0), zz1 = _mm_mul_pd(z1, z1);
    const __m128d sum = _mm_add_pd(zz0, zz1);
    const __m128d n0 = _mm_mul_pd(r0, z0);
    const __m128d h = _mm_sqrt_pd(_mm_add_pd(_mm_mul_pd(n0, n0), zz1));
    const __m128d in0 = _mm_div_pd(one, n0), in1 = _mm_div_pd(one, z1);
    const __m128d f = _mm_add_pd(_mm_sub_pd(sum, one), one);
    const __m128d t = _mm_div_pd(_mm_mul_pd(f, _mm_sub_pd(_mm_sqrt_pd(f), one)),
                                 _mm_add_pd(_mm_mul_pd(zz0, invR0), zz1));
    double a[10][2];
    _mm_storeu_pd(a[0], y0);
    _mm_storeu_pd(a[1], y1);
    _mm_storeu_pd(a[2], z0);
    _mm_storeu_pd(a[3], z1);
    _mm_storeu_pd(a[4], sum);
    _mm_storeu_pd(a[5], n0);
    _mm_storeu_pd(a[6], h);
    _mm_storeu_pd(a[7], in0);
    _mm_storeu_pd(a[8], in1);
    _mm_storeu_pd(a[9], t);
    for (int k = 0; k < 2; ++k)
        p[k] = EllipsePoint{a[0][k], a[1][k], a[2][k], a[3][k], a[4][k], a[5][k], a[6][k], a[7][k], a[8][k], a[9][k]};
}
#endif

// 0: the root needs a search; 1: the point lies on the ellipse; 2: the bracket
// holds no double between its ends, and *exact is the root a bisection gives.
inline int EllipseRootStart(double r0, const EllipsePoint& p, EllipseRoot* root, double* exact)
{
    const double g = p.sum - 1;
    if (g == 0) {
        *exact = 0.0;
        return 1;
    }
    const double n0 = p.n0, z1 = p.z1;
    root->n0 = n0;
    root->z1 = z1;
    root->lo = z1 - 1;
    root->hi = g < 0 ? 0 : (std::isfinite(p.h) ? p.h : std::hypot(n0, z1)) - 1;
    root->in0 = p.in0;
    root->in1 = p.in1;
    const double lo = root->lo, hi = root->hi;
    double t = p.t;
    if (!(t > lo && t < hi)) {
        // both terms are at most 1 at the root: s >= z1 - 1, s >= n0 - r0
        t = n0 - r0;
        if (!(t > lo && t < hi))
            t = lo + (hi - lo) / 1024;
        if (!(t > lo && t < hi))
            t = (lo + hi) / 2;
    }
    if (!(t > lo && t < hi)) {
        *exact = (lo + hi) / 2;
        return 2;
    }
    root->start = t;
    return 0;
}

// The adjacent double of x towards +inf (up) or -inf.
inline double EllipseNeighbour(double x, bool up)
{
    long long bits;
    if (x == 0) {
        bits = up ? 1 : (long long)0x8000000000000001ULL;
    } else {
        std::memcpy(&bits, &x, sizeof bits);
        bits += (x > 0) == up ? 1 : -1;
    }
    double r;
    std::memcpy(&r, &bits, sizeof r);
    return r;
}

// A point just inside the bracket next to its end `end`.
inline double EllipseNearEnd(double end, double other, bool up)
{
    const double x = end + (other - end) * kEllipseNearEnd;
    return x != end ? x : EllipseNeighbour(end, up);
}

enum EllipseMode { kNewton, kProbe, kWalk };
const int kEllipseWalk = 4;      // neighbours walked before halving
const int kEllipseVectorSteps = 16; // lanes still searching after these go scalar

// The search for one point; the lanes of EllipseRootBatch take the same steps.
double EllipseRootSolve(double r0, const EllipseRoot& q)
{
    double lo = q.lo, hi = q.hi, s = q.start, est = 0, dir = 0;
    int mode = kNewton, walks = 0;
    for (int i = 0; i < 2000; ++i) {
        const double a = q.n0 / (s + r0), b = q.z1 / (s + 1);
        const double aa = a * a, bb = b * b;
        const double f = aa + bb;
        const double g = f - 1;
        if (g > 0)
            lo = s;
        else if (g < 0)
            hi = s;
        else
            return s;
        const double mid = (lo + hi) * 0.5;
        if (mid == lo || mid == hi)
            return mid;
        if (mode == kProbe && (dir > 0 ? g < 0 : g > 0))
            return est;
        if (mode == kWalk) {
            s = walks++ < kEllipseWalk ? EllipseNeighbour(s, g > 0) : mid;
            continue;
        }
        // Newton on f^(-1/2): its derivative is r f^(-3/2)
        const double r = aa * a * q.in0 + bb * b * q.in1;
        const double fr = f / r;
        const double step = fr * (std::sqrt(f) - 1);
        const double noise = kNoise * fr;
        const double near = noise + kUlps * std::abs(s);
        const double t = s + step;
        const bool inside = t > lo && t < hi;
        if (std::abs(step) > near) {
            mode = kNewton;
            // a step past an end says the root lies close to it: try just inside
            s = inside ? t : t <= lo ? EllipseNearEnd(lo, hi, true) : t >= hi ? EllipseNearEnd(hi, lo, false) : mid;
        } else if (noise > kNoise * std::abs(t)) {
            const double p = step > 0 ? t + near : t - near;
            if (!(p > lo && p < hi))
                return t >= lo && t <= hi ? t : mid; // the bracket's end already shows the other sign
            mode = kProbe;
            est = t;
            dir = step;
            s = p;
        } else {
            mode = kWalk;
            walks = 0;
            s = t > lo ? (t < hi ? t : EllipseNeighbour(hi, false)) : EllipseNeighbour(lo, true);
        }
    }
    return (lo + hi) * 0.5;
}

// Distance from the start values and the root (both coordinates positive).
inline double EllipseRootDistance(double r0, double y0, double y1, double s)
{
    const double x0 = r0 * y0 / (s + r0), x1 = y1 / (s + 1);
    const double d0 = x0 - y0, d1 = x1 - y1;
    const double d = std::sqrt(d0 * d0 + d1 * d1); // hypot's care only where the squares overflow
    return d != HUGE_VAL ? d : std::hypot(d0, d1);
}

#if defined(__SSE2__)
// Points whose searches run side by side: eight independent lane pairs keep
// the divider busy where one chain of divisions would wait on itself.
const int kEllipseBatch = 16;

inline __m128d Select(__m128d mask, __m128d a, __m128d b)
{
    return _mm_or_pd(_mm_and_pd(mask, a), _mm_andnot_pd(mask, b));
}

// EllipseNeighbour in both lanes.
inline __m128d NeighbourPd(__m128d x, __m128d up)
{
    const __m128d zero = _mm_setzero_pd();
    const __m128d isZero = _mm_cmpeq_pd(x, zero);
    const __m128d sign = _mm_castsi128_pd(_mm_set1_epi64x((long long)0x8000000000000000ULL));
    // a zero starts from +0 upwards and from -0 downwards, and grows
    const __m128d base = Select(isZero, _mm_andnot_pd(up, sign), x);
    const __m128d grow = _mm_or_pd(isZero, _mm_xor_pd(_mm_cmpgt_pd(x, zero), _mm_xor_pd(up, _mm_cmpeq_pd(zero, zero))));
    const __m128i one = _mm_set1_epi64x(1), two = _mm_set1_epi64x(2);
    const __m128i delta = _mm_sub_epi64(_mm_and_si128(_mm_castpd_si128(grow), two), one);
    return _mm_castsi128_pd(_mm_add_epi64(_mm_castpd_si128(base), delta));
}

// The state of one lane pair of EllipseRootBatch.
struct EllipseLanes
{
    __m128d s, lo, hi, n0, z1, in0, in1; // the search and its constants
    __m128d est, up, probe, walk, walks; // probe and walk state
    __m128d open, res;                   // lanes still searching; results of the others
};

// One step of a lane pair's search, in the order of EllipseRootSolve's step;
// lanes already done keep their result, their other state may go stale.
[[gnu::always_inline]] inline void EllipseLaneStep(EllipseLanes& L, __m128d vr0)
{
    const __m128d zero = _mm_setzero_pd(), one = _mm_set1_pd(1.0), half = _mm_set1_pd(0.5);
    const __m128d nearEndC = _mm_set1_pd(kEllipseNearEnd);
    const __m128d noiseC = _mm_set1_pd(kNoise), ulpsC = _mm_set1_pd(kUlps), walkC = _mm_set1_pd(kEllipseWalk);
    const __m128d absMask = _mm_castsi128_pd(_mm_set1_epi64x(0x7fffffffffffffffLL));
    const __m128d all = _mm_cmpeq_pd(zero, zero);
    const __m128d live0 = L.open;
    const __m128d a = _mm_div_pd(L.n0, _mm_add_pd(L.s, vr0));
    const __m128d b = _mm_div_pd(L.z1, _mm_add_pd(L.s, one));
    const __m128d aa = _mm_mul_pd(a, a), bb = _mm_mul_pd(b, b);
    const __m128d f = _mm_add_pd(aa, bb);
    const __m128d g = _mm_sub_pd(f, one);
    const __m128d above = _mm_cmpgt_pd(g, zero), below = _mm_cmplt_pd(g, zero);
    L.lo = Select(above, L.s, L.lo);
    L.hi = Select(below, L.s, L.hi);
    const __m128d mid = _mm_mul_pd(_mm_add_pd(L.lo, L.hi), half);
    // the endings in the scalar order: F zero, the pair closed, the probe confirmed
    const __m128d atZero = _mm_andnot_pd(_mm_or_pd(above, below), live0);
    const __m128d closed = _mm_andnot_pd(atZero, _mm_and_pd(live0, _mm_or_pd(_mm_cmpeq_pd(mid, L.lo),
                                                                              _mm_cmpeq_pd(mid, L.hi))));
    const __m128d live1 = _mm_andnot_pd(_mm_or_pd(atZero, closed), live0);
    const __m128d confirmed = _mm_and_pd(_mm_and_pd(live1, L.probe), Select(L.up, below, above));
    L.res = Select(atZero, L.s, L.res);
    L.res = Select(closed, mid, L.res);
    L.res = Select(confirmed, L.est, L.res);
    const __m128d live = _mm_andnot_pd(confirmed, live1);
    const __m128d walking = _mm_and_pd(live, L.walk);
    L.walks = Select(walking, _mm_add_pd(L.walks, one), L.walks);
    // Newton
    const __m128d r = _mm_add_pd(_mm_mul_pd(_mm_mul_pd(aa, a), L.in0), _mm_mul_pd(_mm_mul_pd(bb, b), L.in1));
    const __m128d fr = _mm_div_pd(f, r);
    const __m128d step = _mm_mul_pd(fr, _mm_sub_pd(_mm_sqrt_pd(f), one));
    const __m128d noise = _mm_mul_pd(noiseC, fr);
    const __m128d near = _mm_add_pd(noise, _mm_mul_pd(ulpsC, _mm_and_pd(absMask, L.s)));
    const __m128d t = _mm_add_pd(L.s, step);
    const __m128d inside = _mm_and_pd(_mm_cmpgt_pd(t, L.lo), _mm_cmplt_pd(t, L.hi));
    const __m128d newton = _mm_andnot_pd(L.walk, live);
    const __m128d far = _mm_and_pd(newton, _mm_cmpgt_pd(_mm_and_pd(absMask, step), near));
    const __m128d settled = _mm_andnot_pd(far, newton);
    const __m128d wide = _mm_and_pd(settled, _mm_cmpgt_pd(noise, _mm_mul_pd(noiseC, _mm_and_pd(absMask, t))));
    const __m128d narrow = _mm_andnot_pd(wide, settled);
    const __m128d stepUp = _mm_cmpgt_pd(step, zero);
    const __m128d p = Select(stepUp, _mm_add_pd(t, near), _mm_sub_pd(t, near));
    const __m128d pInside = _mm_and_pd(_mm_cmpgt_pd(p, L.lo), _mm_cmplt_pd(p, L.hi));
    const __m128d ends = _mm_andnot_pd(pInside, wide);
    const __m128d probing = _mm_and_pd(wide, pInside);
    const __m128d within = _mm_and_pd(_mm_cmpge_pd(t, L.lo), _mm_cmple_pd(t, L.hi));
    L.res = Select(ends, Select(within, t, mid), L.res);
    __m128d next;
    if (_mm_movemask_pd(_mm_or_pd(_mm_or_pd(walking, narrow), _mm_andnot_pd(inside, far))) == 0) {
        next = Select(far, t, L.s); // the usual lanes: Newton steps inside the bracket and probes
    } else {
        const __m128d sWalk = Select(_mm_cmplt_pd(L.walks, _mm_add_pd(walkC, one)),
                                     NeighbourPd(L.s, above), mid); // walks counted already
        const __m128d nearLo = _mm_add_pd(L.lo, _mm_mul_pd(_mm_sub_pd(L.hi, L.lo), nearEndC));
        const __m128d nearHi = _mm_add_pd(L.hi, _mm_mul_pd(_mm_sub_pd(L.lo, L.hi), nearEndC));
        const __m128d nextLo = NeighbourPd(L.lo, all), prevHi = NeighbourPd(L.hi, zero);
        const __m128d stepTo =
            Select(inside, t,
                   Select(_mm_cmple_pd(t, L.lo), Select(_mm_cmpneq_pd(nearLo, L.lo), nearLo, nextLo),
                          Select(_mm_cmpge_pd(t, L.hi), Select(_mm_cmpneq_pd(nearHi, L.hi), nearHi, prevHi),
                                 mid)));
        const __m128d sWalkStart =
            Select(_mm_cmpgt_pd(t, L.lo), Select(_mm_cmplt_pd(t, L.hi), t, prevHi), nextLo);
        next = Select(walking, sWalk, L.s);
        next = Select(far, stepTo, next);
        next = Select(narrow, sWalkStart, next);
    }
    next = Select(probing, p, next);
    L.s = next;
    L.est = Select(probing, t, L.est);
    L.up = Select(probing, stepUp, L.up);
    L.probe = Select(newton, probing, L.probe);
    L.walk = _mm_or_pd(L.walk, narrow);
    L.walks = Select(narrow, zero, L.walks);
    L.open = _mm_andnot_pd(ends, live);
}

// kEllipseBatch searches at once in lane pairs; lane k ends where
// EllipseRootSolve would, or hands its point to it.
inline void EllipseRootBatch(double r0, const EllipseRoot* q, double* out)
{
    const int kVec = kEllipseBatch / 2;
    EllipseLanes lanes[kVec];
    const __m128d zero = _mm_setzero_pd();
    for (int k = 0; k < kVec; ++k) {
        const EllipseRoot &p = q[2 * k], &h = q[2 * k + 1];
        EllipseLanes& L = lanes[k];
        L.s = _mm_set_pd(h.start, p.start);
        L.lo = _mm_set_pd(h.lo, p.lo);
        L.hi = _mm_set_pd(h.hi, p.hi);
        L.n0 = _mm_set_pd(h.n0, p.n0);
        L.z1 = _mm_set_pd(h.z1, p.z1);
        L.in0 = _mm_set_pd(h.in0, p.in0);
        L.in1 = _mm_set_pd(h.in1, p.in1);
        L.est = L.up = L.probe = L.walk = L.walks = L.res = zero;
        L.open = _mm_cmpeq_pd(zero, zero);
    }
    const __m128d vr0 = _mm_set1_pd(r0);
    for (int i = 0; i < kEllipseVectorSteps; ++i) {
        __m128d anyOpen = zero;
        for (int k = 0; k < kVec; ++k) {
            if (_mm_movemask_pd(lanes[k].open) == 0)
                continue;
            EllipseLaneStep(lanes[k], vr0);
            anyOpen = _mm_or_pd(anyOpen, lanes[k].open);
        }
        if (_mm_movemask_pd(anyOpen) == 0)
            break;
    }
    for (int k = 0; k < kVec; ++k) {
        double r2[2];
        _mm_storeu_pd(r2, lanes[k].res);
        const int m = ~_mm_movemask_pd(lanes[k].open);
        out[2 * k] = (m & 1) ? r2[0] : EllipseRootSolve(r0, q[2 * k]);
        out[2 * k + 1] = (m & 2) ? r2[1] : EllipseRootSolve(r0, q[2 * k + 1]);
    }
}

// EllipseRootDistance of a batch, lane by lane the same operations.
inline void EllipseRootDistanceBatch(double r0, const double* y0, const double* y1, const double* s, double* d)
{
    const __m128d vr0 = _mm_set1_pd(r0), one = _mm_set1_pd(1.0);
    for (int k = 0; k < kEllipseBatch; k += 2) {
        const __m128d a = _mm_loadu_pd(y0 + k), b = _mm_loadu_pd(y1 + k), t = _mm_loadu_pd(s + k);
        const __m128d x0 = _mm_div_pd(_mm_mul_pd(vr0, a), _mm_add_pd(t, vr0));
        const __m128d x1 = _mm_div_pd(b, _mm_add_pd(t, one));
        const __m128d d0 = _mm_sub_pd(x0, a), d1 = _mm_sub_pd(x1, b);
        _mm_storeu_pd(d + k, _mm_sqrt_pd(_mm_add_pd(_mm_mul_pd(d0, d0), _mm_mul_pd(d1, d1))));
    }
    for (int k = 0; k < kEllipseBatch; ++k)
        if (d[k] == HUGE_VAL)
            d[k] = EllipseRootDistance(r0, y0[k], y1[k], s[k]);
}
#else
const int kEllipseBatch = 4;
#endif

// Distance of a point on an axis or the trivial cases.
double EllipseAxisDistance(double e0, double e1, double y0, double y1)
{
    if (y1 > 0)
        return std::abs(y1 - e1); // y0 == 0
    const double numer0 = e0 * y0, denom0 = e0 * e0 - e1 * e1;
    if (numer0 < denom0) {
        const double xde0 = numer0 / denom0;
        const double x0 = e0 * xde0, x1 = e1 * std::sqrt(std::max(0.0, 1 - xde0 * xde0));
        return std::hypot(x0 - y0, x1);
    }
    return std::abs(y0 - e0);
}

// Distances to an ellipse with a zero half axis e1 (a segment of half length
// e0, or a point when e0 is zero too).
void FlatEllipseDistances(const double* rows, const double* columns, int n, double centreRow, double centreColumn,
                          double s, double c, bool swapped, double e0, double* out)
{
    for (int i = 0; i < n; ++i) {
        const double dr = rows[i] - centreRow, dc = columns[i] - centreColumn;
        const double u = dc * c - dr * s;
        const double v = dr * c + dc * s;
        const double y0 = std::abs(swapped ? v : u);
        const double y1 = std::abs(swapped ? u : v);
        out[i] = e0 <= 0 ? std::hypot(y0, y1) : y0 <= e0 ? y1 : std::hypot(y0 - e0, y1);
    }
}

// The roots of a batch of held points (a full batch; with SSE2 padded to one)
// and their distances, multiplied into the first count points' output slots,
// which hold their signs.
inline void ResolveHeldBatch(double r0, const EllipseRoot* held, const double* heldY0, const double* heldY1,
                             const int* pending, int count, double* out)
{
#if defined(__SSE2__)
    double root[kEllipseBatch], dist[kEllipseBatch];
    EllipseRootBatch(r0, held, root);
    EllipseRootDistanceBatch(r0, heldY0, heldY1, root, dist);
    for (int k = 0; k < count; ++k)
        out[pending[k]] *= dist[k];
#else
    for (int k = 0; k < count; ++k)
        out[pending[k]] *= EllipseRootDistance(r0, heldY0[k], heldY1[k], EllipseRootSolve(r0, held[k]));
#endif
}

// 0, or 1 for a point or axis that is not finite.
int EllipseDistances(const double* rows, const double* columns, int n, double centreRow, double centreColumn,
                     double halfHeight, double halfWidth, double angle, double* out)
{
    for (int i = 0; i < n; ++i)
        if (!std::isfinite(rows[i]) || !std::isfinite(columns[i]))
            return 1;
    double a = halfWidth, b = halfHeight;
    if (a < 0 || b < 0 || !std::isfinite(a) || !std::isfinite(b))
        return 1;
    const double s = std::sin(angle), c = std::cos(angle);
    double e0 = a, e1 = b;
    const bool swapped = e1 > e0;
    if (swapped)
        std::swap(e0, e1);
    const double r0 = e1 > 0 ? (e0 / e1) * (e0 / e1) : 0.0;
    const double invR0 = r0 > 0 ? 1 / r0 : 0.0;
    // points waiting for their search: index, start values and bracket
    int pending[kEllipseBatch];
    double heldY0[kEllipseBatch], heldY1[kEllipseBatch];
    EllipseRoot held[kEllipseBatch];
    int waiting = 0;
    if (e0 <= 0 || e1 <= 0) {
        FlatEllipseDistances(rows, columns, n, centreRow, centreColumn, s, c, swapped, e0, out);
        return 0;
    }
#if defined(__SSE2__)
    const __m128d vRow = _mm_set1_pd(centreRow), vColumn = _mm_set1_pd(centreColumn);
    const __m128d vs = _mm_set1_pd(s), vc = _mm_set1_pd(c), ve0 = _mm_set1_pd(e0), ve1 = _mm_set1_pd(e1);
    const __m128d vr0 = _mm_set1_pd(r0), vInvR0 = _mm_set1_pd(invR0);
#endif
    EllipsePoint pair[2];
    for (int i = 0; i < n; ++i) {
        const int lane = i & 1;
        if (lane == 0) {
#if defined(__SSE2__)
            if (i + 1 < n)
                EllipsePointPair(rows + i, columns + i, vRow, vColumn, vs, vc, swapped, ve0, ve1, vr0, vInvR0, pair);
            else
#endif
                EllipsePointOf(rows[i] - centreRow, columns[i] - centreColumn, s, c, swapped, e0, e1, r0, invR0,
                               &pair[0]);
        }
        const EllipsePoint& pt = pair[lane];
        const double y0 = pt.y0, y1 = pt.y1;
        const bool inside = pt.sum < 1.0;
        const double sign = inside ? -1.0 : 1.0;
        if (!(y1 > 0 && y0 > 0)) {
            out[i] = sign * EllipseAxisDistance(e0, e1, y0, y1);
            continue;
        }
        double exact = 0;
        const int known = EllipseRootStart(r0, pt, &held[waiting], &exact);
        if (known == 1) {
            out[i] = sign * exact;
            continue;
        }
        if (known == 2) {
            out[i] = sign * EllipseRootDistance(r0, y0, y1, exact);
            continue;
        }
        // the sign waits in the output slot until the root is known
        out[i] = sign;
        pending[waiting] = i;
        heldY0[waiting] = y0;
        heldY1[waiting] = y1;
        if (++waiting < kEllipseBatch)
            continue;
        ResolveHeldBatch(r0, held, heldY0, heldY1, pending, kEllipseBatch, out);
        waiting = 0;
    }
#if defined(__SSE2__)
    if (waiting > 1) {
        // the last points in a padded batch (the copies' roots are not used)
        for (int k = waiting; k < kEllipseBatch; ++k) {
            held[k] = held[0];
            heldY0[k] = heldY0[0];
            heldY1[k] = heldY1[0];
        }
        ResolveHeldBatch(r0, held, heldY0, heldY1, pending, waiting, out);
        waiting = 0;
    }
#endif
    for (int k = 0; k < waiting; ++k)
        out[pending[k]] *= EllipseRootDistance(r0, heldY0[k], heldY1[k], EllipseRootSolve(r0, held[k]));
    return 0;
}

} // namespace

int CalculateEllipseDeviation(const double* bandMin, const double* bandMax, int n, const double* rows,
                              const double* columns, double* minimum, double* maximum, double* absMaximum,
                              double* absMean, double* stdDev, double centreRow, double centreColumn,
                              double halfHeight, double halfWidth, double angle, char* marks)
{
    SetDeviationFailed(minimum, maximum, absMaximum, absMean, stdDev);
    std::vector<double>* work = DeviationWork(n, marks);
    if (!work)
        return 1;
    std::vector<double>& d = *work;
    if (EllipseDistances(rows, columns, n, centreRow, centreColumn, halfHeight, halfWidth, angle, d.data()) != 0) {
        LogMessage(LOG_LEVEL_ERROR, "Error: Calculating distances to ellipses failed!\n");
        return 1;
    }
    DeviationStatistics(d.data(), n, bandMin, bandMax, minimum, maximum, absMaximum, absMean, stdDev, marks);
    return 0;
}

int CalculateCircleDeviation(const double* bandMin, const double* bandMax, int n, const double* rows,
                             const double* columns, double* minimum, double* maximum, double* absMaximum,
                             double* absMean, double* stdDev, double centreRow, double centreColumn, double radius,
                             char* marks)
{
    SetDeviationFailed(minimum, maximum, absMaximum, absMean, stdDev);
    std::vector<double>* work = DeviationWork(n, marks);
    if (!work)
        return 1;
    std::vector<double>& d = *work;
    for (int i = 0; i < n; ++i)
        d[i] = std::sqrt((columns[i] - centreColumn) * (columns[i] - centreColumn) +
                         (rows[i] - centreRow) * (rows[i] - centreRow)) -
               radius;
    DeviationStatistics(d.data(), n, bandMin, bandMax, minimum, maximum, absMaximum, absMean, stdDev, marks);
    return 0;
}

// First index from i on with a marked point, or n.
static int NextMarked(const char* marks, int i, int n)
{
    // eight unmarked points at a time: most of a contour lies inside its band
    for (; i + 8 <= n; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, marks + i, sizeof word);
        if (word != 0)
            break;
    }
    while (i < n && marks[i] == 0)
        ++i;
    return i;
}

// First index from i on with an unmarked point, or n.
static int NextUnmarked(const char* marks, int i, int n)
{
    const void* hit = i < n ? std::memchr(marks + i, 0, (std::size_t)(n - i)) : nullptr;
    return hit ? (int)((const char*)hit - marks) : n;
}

int CalculateDefects(int n, const double* rows, const double* columns, char* marks, int minimumSize, int* number,
                     int* totalSize, int* size, double* row, double* column)
{
    *number = *totalSize = *size = -1;
    *row = *column = -1.0;
    if (n < 1) {
        LogMessage(LOG_LEVEL_ERROR, "Error: No. of contour elements < 1!\n");
        return 1;
    }
    const int firstUnmarked = NextUnmarked(marks, 0, n);
    if (firstUnmarked == n) {
        if (n > minimumSize) {
            double sr = 0, sc = 0;
            for (int i = 0; i < n; ++i) {
                sr += rows[i];
                sc += columns[i];
                marks[i] = 2;
            }
            *number = 1;
            *totalSize = n;
            *size = n;
            *row = sr / n;
            *column = sc / n;
        } else {
            *number = 0;
            *totalSize = 0;
        }
        return 0;
    }
    // The runs of marked points in the order of the unmarked point before each;
    // the run after the last unmarked point wraps past the end to the first one.
    int num = 0, total = 0, longest = 0;
    double bestRow = -1, bestCol = -1;
    int k = firstUnmarked;
    for (;;) {
        const int start = NextMarked(marks, k + 1, n);
        int end; // one past the run, counted on past n when it wraps
        if (start < n) {
            end = NextUnmarked(marks, start, n);
            if (end == n)
                end = n + firstUnmarked;
        } else {
            if (firstUnmarked == 0)
                break;
            end = start + firstUnmarked; // only the points before the first unmarked one
        }
        const int len = end - start;
        if (len >= minimumSize) {
            double sr = 0, sc = 0;
            for (int q = start; q < end; ++q) {
                const int p = q < n ? q : q - n;
                marks[p] = 2;
                sr += rows[p];
                sc += columns[p];
            }
            ++num;
            total += len;
            if (len > longest) {
                longest = len;
                bestRow = sr / len;
                bestCol = sc / len;
            }
        }
        if (end >= n)
            break;
        k = end;
    }
    *number = num;
    *totalSize = total;
    if (num > 0) {
        *size = longest;
        *row = bestRow;
        *column = bestCol;
    }
    return 0;
}
