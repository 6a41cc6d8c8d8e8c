#pragma once
// Arithmetic shared by the blob feature sources (angles, rounding, deviation
// statistics, face-up weights, per-thread work arrays). Not an interface.

#include "AngleConstants.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace blobmath {

constexpr float kFltEps = 1.1920929e-7f;

// Half away from zero, as the library rounds.
inline int RoundHalfAway(double x)
{
    return x < 0 ? (int)(x - 0.5) : (int)(x + 0.5);
}

// (-pi, pi]
inline double WrapPi(double x)
{
    while (x <= -kPi)
        x += 2 * kPi;
    while (x > kPi)
        x -= 2 * kPi;
    return x;
}

// (-pi/2, pi/2]
inline double WrapHalfPi(double x)
{
    while (x <= -kPi / 2)
        x += kPi;
    while (x > kPi / 2)
        x -= kPi;
    return x;
}

// std::fmod(y, t) for t > 0, without the library call when |y| < 2t: there the
// remainder is y itself or y -+ t, and that difference is exact (the operands
// are within a factor of two of each other), as fmod's own result is.
inline double FmodNear(double y, double t)
{
    if (std::fabs(y) < t)
        return y;
    if (y >= t && y < 2 * t)
        return y - t;
    if (y <= -t && y > -2 * t) {
        const double r = y + t;
        return r == 0 ? -0.0 : r; // fmod keeps the sign of y
    }
    return std::fmod(y, t);
}

// [-pi, pi): pi itself becomes -pi
inline double WrapPiLow(double x)
{
    x = FmodNear(x + kPi, 2 * kPi);
    if (x < 0)
        x += 2 * kPi;
    return x - kPi;
}

inline int Mod(long long a, int n)
{
    // most indices are one step off the range at most: no division then
    if (a >= 0 ? a < n : a >= -(long long)n)
        return (int)(a >= 0 ? a : a + n);
    const long long m = a % n;
    return (int)(m < 0 ? m + n : m);
}

// Semi-axes and angle from the central second moments (N sum x^2 - (sum x)^2 form)
// and the normaliser (pixel count or polygon area).
template <typename T>
inline void SemiAxes(T mrr, T mcc, T mrc, T norm, T* minor, T* major, T* angle)
{
    const T eps = (T)kFltEps;
    const T dArg = (T)4 * mrc * mrc + (mrr - mcc) * (mrr - mcc);
    const T d = dArg > eps ? std::sqrt(dArg) : (T)0;
    const T l1 = (mrr + mcc + d) / (T)2;
    const T l2 = (mrr + mcc - d) / (T)2;
    *major = l1 > eps ? (T)2 * std::sqrt(l1) / norm : (T)0;
    *minor = l2 > eps ? (T)2 * std::sqrt(l2) / norm : (T)0;
    *angle = (T)0.5 * std::atan2((T)-2 * mrc, mcc - mrr);
}

// Deviation statistics of signed distances and the band marks.
inline void DeviationStatistics(const double* d, int n, const double* bandMin, const double* bandMax, double* minimum,
                                double* maximum, double* absMaximum, double* absMean, double* stdDev, char* marks)
{
    double mn = d[0], mx = d[0], amx = 0, sa = 0, s2 = 0;
    for (int i = 0; i < n; ++i) {
        const double v = d[i];
        mn = std::min(mn, v);
        mx = std::max(mx, v);
        amx = std::max(amx, std::fabs(v));
        sa += std::fabs(v);
        s2 += v * v;
    }
    if (marks) {
        // a missing band end tests nothing: no value lies beyond an infinity
        const double low = bandMin ? *bandMin : -HUGE_VAL, high = bandMax ? *bandMax : HUGE_VAL;
        for (int i = 0; i < n; ++i)
            marks[i] = (d[i] < low || d[i] > high) ? 1 : 0;
    }
    const double meanAbs = sa / n;
    const double var = s2 / n - meanAbs * meanAbs;
    *minimum = mn;
    *maximum = mx;
    *absMaximum = amx;
    *absMean = meanAbs;
    *stdDev = var > 0 ? std::sqrt(var) : 0.0;
}

inline void SetDeviationFailed(double* a, double* b, double* c, double* d, double* e)
{
    *a = *b = *c = *d = *e = -1.0;
}

// Face-up weight exponent code: 10 x exponent rounded; 0 when invalid.
inline int FaceUpCode(double exponent)
{
    const int p = RoundHalfAway(10.0 * exponent);
    switch (p) {
    case 5:
    case 10:
    case 15:
    case 20:
    case 30:
    case 40:
    case -5: return p;
    default: return 0;
    }
}

inline double FaceUpWeight(int p, double t)
{
    const double a = std::fabs(t);
    switch (p) {
    case 5: return std::sqrt(a);
    case 10: return a;
    case 15: return a * std::sqrt(a);
    case 20: return t * t;
    case 30: return a * a * a;
    case 40: return t * t * t * t;
    default: return 1.0 / std::max(std::sqrt(a), 1e-6);
    }
}

inline double FaceUpFinish(double m, double exponent)
{
    return m >= 0 ? std::pow(std::max(m, 1e-6), 1.0 / exponent) : -std::pow(std::max(-m, 1e-6), 1.0 / exponent);
}

// Per-thread work arrays reused from call to call: large transient allocations
// per blob would otherwise make the allocator return and re-fault its pages.
template <int Slot>
inline std::vector<double>& WorkArray(std::size_t n)
{
    thread_local std::vector<double> v;
    v.resize(n);
    return v;
}

} // namespace blobmath
