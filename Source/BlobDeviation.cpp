// Deviation of a blob's contour from a fitted shape (rotated rectangle,
// ellipse, circle) and the defects along it.

#include "BlobFeatures.h"

#include <algorithm>
#include <cmath>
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
//   (r0 z0 / (s + r0))^2 + (z1 / (s + 1))^2 = 1,  r0 = (e0 / e1)^2,
// found by bisection down to adjacent doubles; points in batches share the
// SSE2 lanes and each lane takes exactly the scalar steps, so the values do not
// depend on the batching.

namespace {

// Distance of (y0, y1) >= 0 to the ellipse with semi-axes e0 >= e1 > 0, for a
// point off both axes: the bisection bracket and its root.
struct EllipseRoot
{
    double n0, z1, s0, s1;
};

inline bool EllipseRootStart(double e0, double e1, double r0, double y0, double y1, EllipseRoot* root, double* exact)
{
    const double z0 = y0 / e0, z1 = y1 / e1;
    const double g = z0 * z0 + z1 * z1 - 1;
    if (g == 0) {
        *exact = 0.0;
        return false;
    }
    root->n0 = r0 * z0;
    root->z1 = z1;
    root->s0 = z1 - 1;
    root->s1 = g < 0 ? 0 : std::hypot(root->n0, z1) - 1;
    return true;
}

// The bisection of one point; returns the last midpoint.
inline double EllipseBisect(double r0, EllipseRoot q)
{
    double s = 0;
    for (int i = 0; i < 200; ++i) {
        s = (q.s0 + q.s1) / 2;
        if (s == q.s0 || s == q.s1)
            break;
        const double a = q.n0 / (s + r0), b = q.z1 / (s + 1);
        const double g = a * a + b * b - 1;
        if (g > 0)
            q.s0 = s;
        else if (g < 0)
            q.s1 = s;
        else
            break;
    }
    return s;
}

#if defined(__SSE2__)
// Points whose bisections run side by side. Each step is a chain of two
// divisions and a compare; eight independent lane pairs keep the divider busy
// where one pair would wait on its own chain.
const int kEllipseBatch = 16;

// kEllipseBatch bisections at once in lane pairs; lane k ends where
// EllipseBisect would.
inline void EllipseBisectBatch(double r0, const EllipseRoot* q, double* s)
{
    const int kVec = kEllipseBatch / 2;
    __m128d s0[kVec], s1[kVec], n0[kVec], z1[kVec], active[kVec], out[kVec];
    for (int k = 0; k < kVec; ++k) {
        s0[k] = _mm_set_pd(q[2 * k + 1].s0, q[2 * k].s0);
        s1[k] = _mm_set_pd(q[2 * k + 1].s1, q[2 * k].s1);
        n0[k] = _mm_set_pd(q[2 * k + 1].n0, q[2 * k].n0);
        z1[k] = _mm_set_pd(q[2 * k + 1].z1, q[2 * k].z1);
        active[k] = _mm_castsi128_pd(_mm_set1_epi32(-1));
        out[k] = _mm_setzero_pd();
    }
    const __m128d vr0 = _mm_set1_pd(r0), one = _mm_set1_pd(1.0), half = _mm_set1_pd(0.5), zero = _mm_setzero_pd();
    for (int i = 0; i < 200; ++i) {
        int live = 0;
        for (int k = 0; k < kVec; ++k) {
            const __m128d m = _mm_mul_pd(_mm_add_pd(s0[k], s1[k]), half); // (s0 + s1) / 2, exactly
            out[k] = _mm_or_pd(_mm_and_pd(active[k], m), _mm_andnot_pd(active[k], out[k]));
            const __m128d settled = _mm_or_pd(_mm_cmpeq_pd(m, s0[k]), _mm_cmpeq_pd(m, s1[k]));
            const __m128d on = _mm_andnot_pd(settled, active[k]);
            const __m128d a = _mm_div_pd(n0[k], _mm_add_pd(m, vr0)), b = _mm_div_pd(z1[k], _mm_add_pd(m, one));
            const __m128d g = _mm_sub_pd(_mm_add_pd(_mm_mul_pd(a, a), _mm_mul_pd(b, b)), one);
            const __m128d above = _mm_and_pd(on, _mm_cmpgt_pd(g, zero));
            const __m128d below = _mm_and_pd(on, _mm_cmplt_pd(g, zero));
            s0[k] = _mm_or_pd(_mm_and_pd(above, m), _mm_andnot_pd(above, s0[k]));
            s1[k] = _mm_or_pd(_mm_and_pd(below, m), _mm_andnot_pd(below, s1[k]));
            active[k] = _mm_or_pd(above, below); // settled, g == 0 or NaN end the lane
            live |= _mm_movemask_pd(active[k]);
        }
        if (live == 0)
            break;
    }
    for (int k = 0; k < kVec; ++k) {
        _mm_storel_pd(&s[2 * k], out[k]);
        _mm_storeh_pd(&s[2 * k + 1], out[k]);
    }
}
#else
const int kEllipseBatch = 4;
#endif

// Distance from the start values and the root (both coordinates positive).
inline double EllipseRootDistance(double r0, double y0, double y1, double s)
{
    const double x0 = r0 * y0 / (s + r0), x1 = y1 / (s + 1);
    return std::hypot(x0 - y0, x1 - y1);
}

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
    // points waiting for their bisection: index, start values and bracket
    int pending[kEllipseBatch];
    double heldY0[kEllipseBatch], heldY1[kEllipseBatch];
    EllipseRoot held[kEllipseBatch];
    int waiting = 0;
    for (int i = 0; i < n; ++i) {
        const double dr = rows[i] - centreRow, dc = columns[i] - centreColumn;
        // along the first axis (row -s, column c) and across it
        const double u = dc * c - dr * s;
        const double v = dr * c + dc * s;
        const double y0 = std::abs(swapped ? v : u);
        const double y1 = std::abs(swapped ? u : v);
        if (e0 <= 0) {
            out[i] = std::hypot(y0, y1);
            continue;
        }
        if (e1 <= 0) {
            out[i] = y0 <= e0 ? y1 : std::hypot(y0 - e0, y1);
            continue;
        }
        const bool inside = (y0 / e0) * (y0 / e0) + (y1 / e1) * (y1 / e1) < 1.0;
        const double sign = inside ? -1.0 : 1.0;
        if (!(y1 > 0 && y0 > 0)) {
            out[i] = sign * EllipseAxisDistance(e0, e1, y0, y1);
            continue;
        }
        double exact = 0;
        if (!EllipseRootStart(e0, e1, r0, y0, y1, &held[waiting], &exact)) {
            out[i] = sign * exact;
            continue;
        }
        // the sign waits in the output slot until the root is known
        out[i] = sign;
        pending[waiting] = i;
        heldY0[waiting] = y0;
        heldY1[waiting] = y1;
        if (++waiting < kEllipseBatch)
            continue;
#if defined(__SSE2__)
        double root[kEllipseBatch];
        EllipseBisectBatch(r0, held, root);
        for (int k = 0; k < kEllipseBatch; ++k)
            out[pending[k]] *= EllipseRootDistance(r0, heldY0[k], heldY1[k], root[k]);
#else
        for (int k = 0; k < kEllipseBatch; ++k)
            out[pending[k]] *= EllipseRootDistance(r0, heldY0[k], heldY1[k], EllipseBisect(r0, held[k]));
#endif
        waiting = 0;
    }
#if defined(__SSE2__)
    if (waiting > 1) {
        // the last points in a padded batch (the copies' roots are not used)
        for (int k = waiting; k < kEllipseBatch; ++k)
            held[k] = held[0];
        double root[kEllipseBatch];
        EllipseBisectBatch(r0, held, root);
        for (int k = 0; k < waiting; ++k)
            out[pending[k]] *= EllipseRootDistance(r0, heldY0[k], heldY1[k], root[k]);
        waiting = 0;
    }
#endif
    for (int k = 0; k < waiting; ++k)
        out[pending[k]] *= EllipseRootDistance(r0, heldY0[k], heldY1[k], EllipseBisect(r0, held[k]));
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

int CalculateDefects(int n, const double* rows, const double* columns, char* marks, int minimumSize, int* number,
                     int* totalSize, int* size, double* row, double* column)
{
    *number = *totalSize = *size = -1;
    *row = *column = -1.0;
    if (n < 1) {
        LogMessage(LOG_LEVEL_ERROR, "Error: No. of contour elements < 1!\n");
        return 1;
    }
    int unmarked = 0;
    for (int i = 0; i < n; ++i)
        if (marks[i] == 0)
            ++unmarked;
    if (unmarked == 0) {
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
    int num = 0, total = 0, longest = 0;
    double bestRow = -1, bestCol = -1;
    int k = 0;
    while (k < n) {
        if (marks[k] != 0) {
            ++k;
            continue;
        }
        int j = k + 1;
        while (marks[j % n] != 0)
            ++j;
        const int len = j - k - 1;
        if (len >= 1 && len >= minimumSize) {
            double sr = 0, sc = 0;
            for (int q = k + 1; q < j; ++q) {
                const int p = q % n;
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
        k = j;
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
