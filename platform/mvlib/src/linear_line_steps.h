#pragma once

// The grey steps along a line of the linear-code reader's bar height measurement,
// with vector kernels chosen at run time (mvlib/simd.h).

#include "mvlib/simd.h"

#include <opencv2/core.hpp>

namespace mv {
namespace linear {
namespace scan {

// The mean of |g(t + 1) - g(t)| over t = 0..n-2 (n > 1), g(t) the pixel of the 8-bit
// image at (int)(x0 + tdx[t]), (int)(y0 + tdy[t]) with tdx[t] = t dx and tdy[t] = t dy,
// all inside the image. The steps are never negative: once their partial mean passes
// above, so does the whole one, and a partial mean above it may be returned. Every level
// gives the same pixels and the same whole sum.
double lineSteps(const cv::Mat& grey, double x0, double y0, double dx, double dy, const double* tdx, const double* tdy,
                 int n, double above, SimdLevel level);

// The whole sum of those steps, or a partial sum at or past limit once one reaches it.
long long lineStepSum(const cv::Mat& grey, double x0, double y0, double dx, double dy, const double* tdx,
                      const double* tdy, int n, long long limit, SimdLevel level);

// lineStepSum for the lines of one direction (dx, dy), its way of taking them chosen once
// for all of them: the same sums.
class LineSteps
{
public:
    LineSteps(const cv::Mat& grey, double dx, double dy, SimdLevel level);
    // lineStepSum of the line from (x0, y0) to (xEnd, yEnd) = (x0 + tdx[n - 1], y0 + tdy[n - 1]).
    long long sum(double x0, double y0, double xEnd, double yEnd, const double* tdx, const double* tdy, int n,
                  long long limit) const;
    // Whether the lines are gathered pixel by pixel: a line of every other pixel then
    // costs about half as much.
    bool gathers() const { return m_gather; }
    // Of the lines i = from, from + dir, ... (at most `lines` of them), from
    // (ax + offs[i] px, ay + offs[i] py) over the n pixels tdx, tdy: how many in a row lie
    // inside 0..xMax, 0..yMax at both ends and have steps that reach limit, each told
    // first from its pixels tdx2[j] = tdx[2 j], tdy2 alike, where half (their count) is
    // more than nought (a step between two pixels is at most the steps between them).
    // *failed: whether the line after them lies inside and falls short.
    int reaching(double ax, double ay, double px, double py, const double* offs, long from, int dir, int lines,
                 const double* tdx, const double* tdy, int n, const double* tdx2, const double* tdy2, int half,
                 long long limit, double xMax, double yMax, bool* failed) const;

private:
    const cv::Mat& m_grey;
    SimdLevel m_level;
    bool m_rows = false, m_gather = false;
};

// The least whole sum of n - 1 steps whose mean lies above `above` (LLONG_MAX for none):
// a mean lies above it exactly where its sum reaches this.
long long stepLimit(double above, int n);

} // namespace scan
} // namespace linear
} // namespace mv
