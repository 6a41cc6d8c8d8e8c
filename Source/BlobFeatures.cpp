/*
 * Measures blobs in two ways: from pixels (one label-image scan or a list of runs) and from closed
 * contours given as parallel row and column arrays. The contour routines yield moments,
 * orientation, fitted rectangles, deviations from a shape, defects and dents. Results go through
 * output pointers, and the contour and face-up routines preset them to -1 so that a failed call
 * leaves recognisable values. The deviation routines write a mark per contour point, which
 * CalculateDefects then groups into runs, so it has to run after them on the same marks. Scratch
 * arrays are kept per thread and reused, so their contents last only until the same slot is
 * requested again.
 */
#include "BlobFeatures.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <mvlib/mvlib.h>

#include "AuxiliaryImaging.h"
#include "Log.h"
#include "Roi.h"

namespace {

const double kPi = 3.14159265358979323846;
const float kFltEps = 1.1920929e-7f;

// Half away from zero, as the library rounds.
inline int RoundHalfAway(double x)
{
    // The cast truncates toward zero, so half is added on the side of the sign: 2.5 gives 3 and
    // -2.5 gives -3.
    return x < 0 ? (int)(x - 0.5) : (int)(x + 0.5);
}

// (-pi, pi]
inline double WrapPi(double x)
{
    // The asymmetric comparisons keep +pi and turn -pi into +pi, so one direction has one
    // representation. The loops take one pass per full turn and suit angles that are only a few
    // turns out of range.
    while (x <= -kPi)
        x += 2 * kPi;
    while (x > kPi)
        x -= 2 * kPi;
    return x;
}

// (-pi/2, pi/2]
inline double WrapHalfPi(double x)
{
    // Used for undirected axes, where angles pi apart mean the same line: -pi/2 becomes pi/2, and
    // 3 pi/4 becomes -pi/4.
    while (x <= -kPi / 2)
        x += kPi;
    while (x > kPi / 2)
        x -= kPi;
    return x;
}

// [-pi, pi): pi itself becomes -pi
inline double WrapPiLow(double x)
{
    // fmod keeps the sign of its first argument, so a negative remainder has to be lifted by one
    // turn before the shift is undone. For x = 3 pi/2 the remainder of 5 pi/2 is pi/2, and the
    // result is -pi/2.
    x = std::fmod(x + kPi, 2 * kPi);
    if (x < 0)
        x += 2 * kPi;
    return x - kPi;
}

// Cyclic index in 0 .. n-1 for positive n. The % operator gives -1 for -1 % 5, and adding n turns
// that into 4, the last element.
inline int Mod(long long a, int n)
{
    const long long m = a % n;
    return (int)(m < 0 ? m + n : m);
}

// Semi-axes and angle from the central second moments (N sum x^2 - (sum x)^2 form)
// and the normaliser (pixel count or polygon area).
template <typename T>
void SemiAxes(T mrr, T mcc, T mrc, T norm, T* minor, T* major, T* angle)
{
    // The inputs are N^2 times the variances and covariance, so 2 sqrt(l) / N is twice the
    // standard deviation along an axis, which for a filled ellipse equals its semi-axis. Three
    // pixels in a row at columns 0, 1, 2 give mcc = 3 * 5 - 9 = 6 and mrr = 0, hence major = 2
    // sqrt(6) / 3 = 1.63 and minor = 0.
    const T eps = (T)kFltEps;
    const T dArg = (T)4 * mrc * mrc + (mrr - mcc) * (mrr - mcc);
    // The eigenvalues of the 2 x 2 moment matrix are half of trace plus or minus d. Tiny or
    // slightly negative values from rounding are taken as zero here and below, so no square root
    // sees a negative argument.
    const T d = dArg > eps ? std::sqrt(dArg) : (T)0;
    const T l1 = (mrr + mcc + d) / (T)2;
    const T l2 = (mrr + mcc - d) / (T)2;
    *major = l1 > eps ? (T)2 * std::sqrt(l1) / norm : (T)0;
    *minor = l2 > eps ? (T)2 * std::sqrt(l2) / norm : (T)0;
    *angle = (T)0.5 * std::atan2((T)-2 * mrc, mcc - mrr);
}

// Deviation statistics of signed distances and the band marks.
void DeviationStatistics(const double* d, int n, const double* bandMin, const double* bandMax, double* minimum,
                         double* maximum, double* absMaximum, double* absMean, double* stdDev, char* marks)
{
    // Seeds minimum and maximum from the first element, so n must be at least 1; DeviationWork has
    // already rejected shorter contours.
    double mn = d[0], mx = d[0], amx = 0, sa = 0, s2 = 0;
    for (int i = 0; i < n; ++i) {
        const double v = d[i];
        mn = std::min(mn, v);
        mx = std::max(mx, v);
        amx = std::max(amx, std::fabs(v));
        sa += std::fabs(v);
        s2 += v * v;
        // The band limits themselves are inside the band, and a null limit leaves that side open.
        // Each mark is overwritten with 0 or 1.
        if (marks)
            marks[i] = ((bandMin && v < *bandMin) || (bandMax && v > *bandMax)) ? 1 : 0;
    }
    // The spread is taken about the mean of the absolute values, not about the signed mean.
    // Distances -1 and 3 give meanAbs = 2, mean square 5 and variance 1. Rounding can push the
    // variance just below zero, which the result treats as 0.
    const double meanAbs = sa / n;
    const double var = s2 / n - meanAbs * meanAbs;
    *minimum = mn;
    *maximum = mx;
    *absMaximum = amx;
    *absMean = meanAbs;
    *stdDev = var > 0 ? std::sqrt(var) : 0.0;
}

// Called first by the deviation routines, so that each early return leaves -1 in the outputs.
// Since -1 is also a possible signed distance, callers need the return code to tell failure from a
// result.
void SetDeviationFailed(double* a, double* b, double* c, double* d, double* e)
{
    *a = *b = *c = *d = *e = -1.0;
}

// Face-up weight exponent code: 10 x exponent rounded; 0 when invalid.
int FaceUpCode(double exponent)
{
    // Comparing an integer avoids testing a floating-point exponent for equality: 0.5 becomes 5
    // and -0.5 becomes -5. Zero is free to mean invalid because exponent 0 is not among the
    // accepted codes.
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
    // Returns the unsigned weight |t|^(p/10); callers put the sign of t back. Codes 20 and 40 are
    // even powers and need no absolute value. Among the codes FaceUpCode accepts, only -5 reaches
    // the default, where the floor on the root limits the weight to 1e6 at t = 0.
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

// Takes the root of the magnitude and restores the sign, since pow of a negative base with a
// fractional exponent is NaN: a mean of -9 with exponent 2 gives -3. The floor of 1e-6 keeps a
// zero mean finite under a negative exponent, so a zero mean does not return exactly 0.
double FaceUpFinish(double m, double exponent)
{
    return m >= 0 ? std::pow(std::max(m, 1e-6), 1.0 / exponent) : -std::pow(std::max(-m, 1e-6), 1.0 / exponent);
}

// Per-thread work arrays reused from call to call: large transient allocations
// per blob would otherwise make the allocator return and re-fault its pages.
template <int Slot>
std::vector<double>& WorkArray(std::size_t n)
{
    // Each slot number has its own vector per thread, so arrays needed at the same time must use
    // different slots. Asking for a slot again invalidates earlier use of it. The resize keeps old
    // values in the reused part, so callers must write or clear elements before reading them, and
    // it can throw when memory runs out.
    thread_local std::vector<double> v;
    v.resize(n);
    return v;
}

} // namespace

// Turns the integer sums of one label into means, semi-axes and angle. Both mean pointers must be
// valid, while the three moment outputs may be null. For a non-empty label with moments off, those
// three are left untouched.
void DeriveBlobLabelValues(const BlobLabelStats& s, bool moments, float* meanRow, float* meanColumn,
                           float* minorSemiAxis, float* majorSemiAxis, float* angle)
{
    if (s.area <= 0) {
        *meanRow = *meanColumn = -1.0f;
        if (minorSemiAxis)
            *minorSemiAxis = -1.0f;
        if (majorSemiAxis)
            *majorSemiAxis = -1.0f;
        if (angle)
            *angle = 0.0f;
        return;
    }
    const double n = s.area;
    *meanRow = (float)((double)s.sumRow / n);
    *meanColumn = (float)((double)s.sumColumn / n);
    if (!moments)
        return;
    // The products and their difference are formed in double and narrowed only afterwards;
    // subtracting two large floats would lose most of the significant digits.
    const float mrr = (float)(n * (double)s.sumRowRow - (double)s.sumRow * (double)s.sumRow);
    const float mcc = (float)(n * (double)s.sumColumnColumn - (double)s.sumColumn * (double)s.sumColumn);
    const float mrc = (float)(n * (double)s.sumRowColumn - (double)s.sumRow * (double)s.sumColumn);
    float mi = 0, ma = 0, an = 0;
    SemiAxes<float>(mrr, mcc, mrc, (float)n, &mi, &ma, &an);
    if (minorSemiAxis)
        *minorSemiAxis = mi;
    if (majorSemiAxis)
        *majorSemiAxis = ma;
    if (angle)
        *angle = an;
}

// Gathers statistics for labels 1 .. n in one pass over the image and then writes the requested
// outputs; a null output is skipped. Output arrays need n + 1 entries because they are indexed by
// label, and entry 0 receives the same values as a label without pixels: -1, or 0 for the angle.
int CalculateBlobProperties(int n, const int* labels, int rows, int columns, int* area, int* firstRow,
                            int* firstColumn, int* minRow, int* minColumn, int* maxRow, int* maxColumn,
                            float* meanRow, float* meanColumn, float* minorSemiAxis, float* majorSemiAxis,
                            float* angle)
{
    if (n < 0 || !labels) {
        LogMessage(LOG_LEVEL_ERROR, "Error: Allocation failure\n");
        LogMessage(LOG_LEVEL_ERROR, "Error: AllocVector() failed!\n");
        return 1;
    }
    std::vector<BlobLabelStats> st;
    try {
        st.resize((std::size_t)n + 1);
    } catch (...) {
        LogMessage(LOG_LEVEL_ERROR, "Error: Allocation failure\n");
        LogMessage(LOG_LEVEL_ERROR, "Error: AllocVector() failed!\n");
        return 1;
    }
    for (auto& s : st) {
        s.area = 0;
        s.firstRow = s.firstColumn = s.minRow = s.minColumn = s.maxRow = s.maxColumn = -1;
        s.sumRow = s.sumColumn = s.sumRowRow = s.sumColumnColumn = s.sumRowColumn = 0;
    }
    // The second-order sums are accumulated only if an output needs them, which spares three
    // multiplications per labelled pixel.
    const bool moments = minorSemiAxis || majorSemiAxis || angle;
    for (int r = 0; r < rows; ++r) {
        const int* line = labels + (std::size_t)r * columns;
        for (int c = 0; c < columns; ++c) {
            const int L = line[c];
            if (L <= 0 || L > n)
                continue;
            BlobLabelStats& s = st[L];
            // The scan runs row by row, so the first pixel met is the leftmost one of the topmost
            // row. Its column need not be the smallest column of the blob.
            if (s.area == 0) {
                s.firstRow = s.minRow = s.maxRow = r;
                s.firstColumn = s.minColumn = s.maxColumn = c;
            }
            // Rows never decrease during the scan, so the current row is the maximum so far, and
            // minRow stays as set by the first pixel.
            s.maxRow = r;
            s.minColumn = std::min(s.minColumn, c);
            s.maxColumn = std::max(s.maxColumn, c);
            ++s.area;
            s.sumRow += r;
            s.sumColumn += c;
            if (moments) {
                // Widened before multiplying, because the square of a large coordinate could
                // overflow int.
                s.sumRowRow += (int64_t)r * r;
                s.sumColumnColumn += (int64_t)c * c;
                s.sumRowColumn += (int64_t)r * c;
            }
        }
    }
    for (int L = 0; L <= n; ++L) {
        const BlobLabelStats& s = st[L];
        const bool has = L > 0 && s.area > 0;
        if (area)
            area[L] = has ? s.area : -1;
        if (firstRow)
            firstRow[L] = has ? s.firstRow : -1;
        if (firstColumn)
            firstColumn[L] = has ? s.firstColumn : -1;
        if (minRow)
            minRow[L] = has ? s.minRow : -1;
        if (minColumn)
            minColumn[L] = has ? s.minColumn : -1;
        if (maxRow)
            maxRow[L] = has ? s.maxRow : -1;
        if (maxColumn)
            maxColumn[L] = has ? s.maxColumn : -1;
        float mr = -1, mc = -1, mi = -1, ma = -1, an = 0;
        if (has)
            DeriveBlobLabelValues(s, moments, &mr, &mc, &mi, &ma, &an);
        if (meanRow)
            meanRow[L] = mr;
        if (meanColumn)
            meanColumn[L] = mc;
        if (minorSemiAxis)
            minorSemiAxis[L] = mi;
        if (majorSemiAxis)
            majorSemiAxis[L] = ma;
        if (angle)
            angle[L] = an;
    }
    return 0;
}

// Moments of the enclosed polygon, computed from boundary sums by Green's theorem instead of from
// pixels. The contour is closed implicitly from the last point to the first. The centre follows
// from the first moments over the area, and the axes from SemiAxes with the area as normaliser.
int CalculateContourMoments(int n, const double* columns, const double* rows, double* centreRow,
                            double* centreColumn, double* minorSemiAxis, double* majorSemiAxis, double* angle)
{
    *centreRow = *centreColumn = *minorSemiAxis = *majorSemiAxis = *angle = -1.0;
    if (n < 1) {
        LogMessage(LOG_LEVEL_ERROR, "Error: No. of contour elements < 1!\n");
        return 1;
    }
    double A = 0, Fr = 0, Fc = 0, Frc = 0, Frr = 0, Fcc = 0;
    for (int i = 0; i < n; ++i) {
        const int j = i + 1 == n ? 0 : i + 1;
        const double rm = 0.5 * (rows[i] + rows[j]), cm = 0.5 * (columns[i] + columns[j]);
        const double dr = rows[j] - rows[i], dc = columns[j] - columns[i];
        // Each edge contributes through its midpoint and its row and column steps. The area sum is
        // positive when the points run clockwise on screen with rows growing downward: (0,0),
        // (0,1), (1,1), (1,0) as (row, column) adds 1 + 1, and halving gives area 1. The opposite
        // order gives -1.
        A += cm * dr - rm * dc;
        Fr -= rm * rm * dc;
        Fc += cm * cm * dr;
        Frc -= cm * rm * rm * dc;
        Frr -= rm * rm * rm * dc;
        Fcc += cm * cm * cm * dr;
    }
    // The factors undo the integration: two equivalent sums were added for the area, the first and
    // mixed moments come from a squared coordinate, and the pure second moments from a cube. The
    // unit square ends with Fr = 0.5 and Frr = 1/3, so mrr = 1/3 - 1/4 = 1/12.
    A *= 0.5;
    Fr *= 0.5;
    Fc *= 0.5;
    Frc *= 0.5;
    Frr /= 3.0;
    Fcc /= 3.0;
    // Written as a negated comparison so that NaN is rejected too. A contour running the other way
    // has a negative area and also ends here, before the divisions by A.
    if (!(A >= 1.1754944e-38)) {
        LogMessage(LOG_LEVEL_ERROR, "Error: Area of blob not positive!\n");
        return 1;
    }
    const double mrc = A * Frc - Fr * Fc, mrr = A * Frr - Fr * Fr, mcc = A * Fcc - Fc * Fc;
    *centreRow = Fr / A;
    *centreColumn = Fc / A;
    SemiAxes<double>(mrr, mcc, mrc, A, minorSemiAxis, majorSemiAxis, angle);
    return 0;
}

// An axis angle is ambiguous by half a turn. The contour point farthest from the centre settles
// it: the result points to the side on which that point lies. With equally far points the first
// one decides.
int CalculateOrientation360(int n, const double* rows, const double* columns, double* result, double angle,
                            double centreRow, double centreColumn)
{
    *result = -1.0;
    if (n < 1) {
        LogMessage(LOG_LEVEL_ERROR, "Error: No. of contour elements < 1!\n");
        return 1;
    }
    double a = WrapHalfPi(angle);
    int far = 0;
    double best = -1.0;
    for (int i = 0; i < n; ++i) {
        const double dr = rows[i] - centreRow, dc = columns[i] - centreColumn;
        const double d2 = dr * dr + dc * dc;
        if (d2 > best) {
            best = d2;
            far = i;
        }
    }
    // Projects the farthest point onto the axis direction (row -sin a, column cos a). With a = 0
    // and that point 5 columns left of the centre the projection is -5, so the result becomes pi.
    if (std::cos(a) * (columns[far] - centreColumn) - std::sin(a) * (rows[far] - centreRow) < 0)
        a += kPi;
    *result = WrapPi(a);
    return 0;
}

// Both results are percentages: semi-axes 5 and 3 give eccentricity 100 sqrt(1 - 0.36) = 80 and
// axial ratio 60. The order of the axes does not matter for the eccentricity. Errors return -1
// here, not 1 as in the contour routines.
int CalculateEccentricity(int area, double semiAxis1, double semiAxis2, double* eccentricity, double* axialRatio)
{
    *eccentricity = *axialRatio = -1.0;
    if (area < 1) {
        LogMessage(LOG_LEVEL_ERROR, "Error: Area of blob < 1!\n");
        return -1;
    }
    if (semiAxis1 < 0.0) {
        LogMessage(LOG_LEVEL_ERROR, "Error: Half height < 0.0!\n");
        return -1;
    }
    if (semiAxis2 < 0.0) {
        LogMessage(LOG_LEVEL_ERROR, "Error: Half width < 0.0!\n");
        return -1;
    }
    // A difference above the threshold also implies a > 0, so the division by a below is defined;
    // nearly equal axes count as a circle with eccentricity 0.
    const double a = std::max(semiAxis1, semiAxis2), b = std::min(semiAxis1, semiAxis2);
    *eccentricity = a - b > kFltEps ? 100.0 * std::sqrt(1.0 - (b / a) * (b / a)) : 0.0;
    *axialRatio = semiAxis2 > kFltEps ? 100.0 * b / a : 0.0;
    return 0;
}

// Passes the contour to the library as a polygon and reads back its smallest enclosing rectangle
// of free orientation. The outputs are written only after both library calls have succeeded.
int CalculateRectangle2(const double* columns, double* centreColumn, int n, const double* rows, double* centreRow,
                        double* length2, double* length1, double* phi)
{
    *centreColumn = *centreRow = *length2 = *length1 = *phi = -1.0;
    if (n < 1) {
        LogMessage(LOG_LEVEL_ERROR, "Error: No. of contour elements < 1!\n");
        return 1;
    }
    mv::Object contour;
    mv::Herror err = mv::gen_contour_polygon_xld(&contour, mv::Tuple(rows, (std::size_t)n),
                                                 mv::Tuple(columns, (std::size_t)n));
    if (err != mv::H_MSG_TRUE) {
        LogMessage(LOG_LEVEL_ERROR, "Error: Creating xld contour failed! (Error %u)\n", err);
        return 1;
    }
    mv::Tuple row, col, ph, l1, l2;
    err = mv::smallest_rectangle2_xld(contour, &row, &col, &ph, &l1, &l2);
    // The contour is released before the error check, so that the failure path frees it as well.
    mv::clear_obj(contour);
    if (err != mv::H_MSG_TRUE) {
        LogMessage(LOG_LEVEL_ERROR, "Error: Calculating smallest rectangle2 failed! (Error %u)\n", err);
        return 1;
    }
    *centreRow = row.D(0);
    *centreColumn = col.D(0);
    *length2 = l2.D(0);
    *length1 = l1.D(0);
    *phi = ph.D(0);
    return 0;
}

// The distance array of a deviation run with the marks cleared; null with an
// error line when there are no contour points or no memory.
static std::vector<double>* DeviationWork(int n, char* marks)
{
    if (n < 1) {
        LogMessage(LOG_LEVEL_ERROR, "Error: No. of contour elements < 1!\n");
        return nullptr;
    }
    // The marks are cleared before the allocation, so they are already zero if the allocation
    // fails. The returned pointer refers to slot 0 of the calling thread; the caller must not
    // delete it.
    if (marks)
        std::memset(marks, 0, (std::size_t)n);
    try {
        return &WorkArray<0>((std::size_t)n);
    } catch (...) {
        LogMessage(LOG_LEVEL_ERROR, "Error: Allocation failure\n");
        return nullptr;
    }
}

// The three deviation routines share one sequence: preset the outputs, fetch the work array, fill
// it with a signed distance per contour point, then let DeviationStatistics derive the figures and
// the marks. They differ only in how the distances are computed.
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
// found by bisection down to adjacent doubles; points in pairs share the SSE2
// lanes and each lane takes exactly the scalar steps, so the values do not
// depend on the batching.

namespace {

// Distance of (y0, y1) >= 0 to the ellipse with semi-axes e0 >= e1 > 0, for a
// point off both axes: the bisection bracket and its root.
struct EllipseRoot
{
    // n0 is r0 z0 and z1 is the scaled second coordinate, the two numerators of the equation; s0
    // and s1 are the lower and upper ends of the bracket around the root.
    double n0, z1, s0, s1;
};

// Returns false with a distance of 0 for a point exactly on the ellipse, in which case the root is
// not filled. Otherwise the bracket is ready for bisection.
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
    // The left side of the equation falls as s grows. At s0 the second term alone is 1, so the sum
    // is not below 1 and the root cannot lie further left.
    root->s0 = z1 - 1;
    // For an inside point the sum at s = 0 is already below 1, so 0 is the upper end. Outside, r0
    // >= 1 makes the sum at most 1 at this s1. A unit circle with the point (3, 4) gives the
    // bracket 3 .. 4, and its root is 4.
    root->s1 = g < 0 ? 0 : std::hypot(root->n0, z1) - 1;
    return true;
}

// The bisection of one point; returns the last midpoint.
inline double EllipseBisect(double r0, EllipseRoot q)
{
    double s = 0;
    for (int i = 0; i < 200; ++i) {
        s = (q.s0 + q.s1) / 2;
        // The midpoint of two adjacent doubles rounds to one of them, so no further progress is
        // possible. The loop limit bounds the work in any case.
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
// Four bisections at once in two pairs of lanes (so that the divisions of one
// pair overlap those of the other); lane k ends where EllipseBisect would.
inline void EllipseBisect4(double r0, const EllipseRoot* q, double* s)
{
    // Each vector holds two points, the even index in the low lane and the odd one in the high
    // lane. The active masks start with all bits set, meaning both lanes are still searching.
    __m128d s0[2], s1[2], n0[2], z1[2], active[2], out[2];
    for (int k = 0; k < 2; ++k) {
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
        for (int k = 0; k < 2; ++k) {
            const __m128d m = _mm_mul_pd(_mm_add_pd(s0[k], s1[k]), half); // (s0 + s1) / 2, exactly
            // The midpoint is stored for lanes that were active on entry, before the settled test.
            // That way a lane that stops in this step returns the same last midpoint as the scalar
            // loop, and a stopped lane keeps its value while its neighbour continues.
            out[k] = _mm_or_pd(_mm_and_pd(active[k], m), _mm_andnot_pd(active[k], out[k]));
            const __m128d settled = _mm_or_pd(_mm_cmpeq_pd(m, s0[k]), _mm_cmpeq_pd(m, s1[k]));
            const __m128d on = _mm_andnot_pd(settled, active[k]);
            const __m128d a = _mm_div_pd(n0[k], _mm_add_pd(m, vr0)), b = _mm_div_pd(z1[k], _mm_add_pd(m, one));
            const __m128d g = _mm_sub_pd(_mm_add_pd(_mm_mul_pd(a, a), _mm_mul_pd(b, b)), one);
            const __m128d above = _mm_and_pd(on, _mm_cmpgt_pd(g, zero));
            const __m128d below = _mm_and_pd(on, _mm_cmplt_pd(g, zero));
            // SSE2 has no blend instruction, so and/andnot with the comparison mask picks the
            // midpoint where the lane moves its bound and the old bound elsewhere.
            s0[k] = _mm_or_pd(_mm_and_pd(above, m), _mm_andnot_pd(above, s0[k]));
            s1[k] = _mm_or_pd(_mm_and_pd(below, m), _mm_andnot_pd(below, s1[k]));
            active[k] = _mm_or_pd(above, below); // settled, g == 0 or NaN end the lane
            live |= _mm_movemask_pd(active[k]);
        }
        if (live == 0)
            break;
    }
    for (int k = 0; k < 2; ++k) {
        _mm_storel_pd(&s[2 * k], out[k]);
        _mm_storeh_pd(&s[2 * k + 1], out[k]);
    }
}
#endif

// Distance from the start values and the root (both coordinates positive).
inline double EllipseRootDistance(double r0, double y0, double y1, double s)
{
    // x0 and x1 are the closest point on the ellipse. For the unit circle, the point (3, 4) and s
    // = 4 they are 0.6 and 0.8, and the distance is hypot(2.4, 3.2) = 4.
    const double x0 = r0 * y0 / (s + r0), x1 = y1 / (s + 1);
    return std::hypot(x0 - y0, x1 - y1);
}

// Distance of a point on an axis or the trivial cases.
double EllipseAxisDistance(double e0, double e1, double y0, double y1)
{
    // The caller passes at least one zero coordinate, so y1 > 0 means the point lies on the minor
    // axis, where the end of that axis is closest.
    if (y1 > 0)
        return std::abs(y1 - e1); // y0 == 0
    const double numer0 = e0 * y0, denom0 = e0 * e0 - e1 * e1;
    // Near the centre of the major axis the closest point lies off the axis; further out it is the
    // vertex. With e0 = 5 and e1 = 3 the switch is at y0 = 16 / 5: the centre gives distance 3,
    // and y0 = 4 gives 1. For a circle denom0 is 0, so the branch and its division are skipped.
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
    // The input is checked in full before the first output is written. Negative semi-axes are
    // refused below as well.
    for (int i = 0; i < n; ++i)
        if (!std::isfinite(rows[i]) || !std::isfinite(columns[i]))
            return 1;
    double a = halfWidth, b = halfHeight;
    if (a < 0 || b < 0 || !std::isfinite(a) || !std::isfinite(b))
        return 1;
    const double s = std::sin(angle), c = std::cos(angle);
    double e0 = a, e1 = b;
    // The root search needs e0 >= e1. When the half height is larger, the axes are exchanged and
    // the point coordinates are exchanged with them further down.
    const bool swapped = e1 > e0;
    if (swapped)
        std::swap(e0, e1);
    const double r0 = e1 > 0 ? (e0 / e1) * (e0 / e1) : 0.0;
    // points waiting for their bisection: index, start values and bracket
    int pending[4];
    double heldY0[4], heldY1[4];
    EllipseRoot held[4];
    int waiting = 0;
    for (int i = 0; i < n; ++i) {
        const double dr = rows[i] - centreRow, dc = columns[i] - centreColumn;
        // along the first axis (row -s, column c) and across it
        const double u = dc * c - dr * s;
        const double v = dr * c + dc * s;
        // The ellipse is symmetric about both axes, so absolute values move each point into the
        // first quadrant without changing its distance.
        const double y0 = std::abs(swapped ? v : u);
        const double y1 = std::abs(swapped ? u : v);
        // With both axes zero the ellipse is a single point, and with only e1 zero it is a segment
        // of half length e0. Neither has an interior, so these distances are not negative.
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
        // On a false return the waiting count is not advanced, so the next point reuses this slot.
        if (!EllipseRootStart(e0, e1, r0, y0, y1, &held[waiting], &exact)) {
            out[i] = sign * exact;
            continue;
        }
        // the sign waits in the output slot until the root is known
        out[i] = sign;
        pending[waiting] = i;
        heldY0[waiting] = y0;
        heldY1[waiting] = y1;
        // A full batch is solved at once. The stored indices bring each distance back to its own
        // point, because points handled directly in between leave gaps in the sequence.
        if (++waiting < 4)
            continue;
#if defined(__SSE2__)
        double root[4];
        EllipseBisect4(r0, held, root);
        for (int k = 0; k < 4; ++k)
            out[pending[k]] *= EllipseRootDistance(r0, heldY0[k], heldY1[k], root[k]);
#else
        for (int k = 0; k < 4; ++k)
            out[pending[k]] *= EllipseRootDistance(r0, heldY0[k], heldY1[k], EllipseBisect(r0, held[k]));
#endif
        waiting = 0;
    }
    // Up to three points can remain after the loop. They take the scalar bisection, which gives
    // the same roots as the lanes.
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
    // Distance from the centre minus the radius: negative inside the circle, zero on it and
    // positive outside.
    for (int i = 0; i < n; ++i)
        d[i] = std::sqrt((columns[i] - centreColumn) * (columns[i] - centreColumn) +
                         (rows[i] - centreRow) * (rows[i] - centreRow)) -
               radius;
    DeviationStatistics(d.data(), n, bandMin, bandMax, minimum, maximum, absMaximum, absMean, stdDev, marks);
    return 0;
}

// Groups marked contour points into cyclic runs and counts the runs long enough to be defects. Any
// non-zero mark counts as marked, and points of accepted runs are changed to 2. The size and mean
// position describe the longest run. If no run qualifies, the counts are 0 while size and position
// stay at -1.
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
    // A fully marked contour has no unmarked point to delimit a run and would keep the search loop
    // below from ending, so it is handled apart as one run.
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
        // Marked points before the first unmarked one are skipped here. They belong to the run
        // that wraps around the end and are picked up there.
        if (marks[k] != 0) {
            ++k;
            continue;
        }
        // Looks for the next unmarked point, letting j run past n. With marks 1,0,0,1,1,1 and k =
        // 2 it stops at j = 7, so the run has 7 - 2 - 1 = 4 points: 3, 4, 5 and 0. The loop ends
        // because at least one unmarked point exists.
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
            // The strict comparison keeps the first of several equally long runs.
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

// Measures how the pixels of one label are distributed to either side of the orientation axis:
// each pixel's signed distance t from the axis is raised to the exponent with its sign kept,
// averaged, and the root taken by FaceUpFinish. The row and column bounds are inclusive and must
// lie inside the image.
int CalculateFaceUpArea(const int* labels, int rows, int minColumn, int maxRow, int maxColumn, int label,
                        double* result, double centreRow, double centreColumn, double angle360, double exponent,
                        int minRow, int columns)
{
    *result = -1.0;
    const int p = FaceUpCode(exponent);
    if (p == 0) {
        LogMessage(LOG_LEVEL_ERROR, "Error: Invalid exponent parameter!\n");
        return 1;
    }
    if (minRow < 0 || minColumn < 0 || maxRow >= rows || maxColumn >= columns || minRow > maxRow ||
        minColumn > maxColumn) {
        LogMessage(LOG_LEVEL_ERROR, "Error: Invalid region of blob!\n");
        return 1;
    }
    // The measuring direction is perpendicular to the orientation. For angle360 = 0 it points
    // towards smaller rows, so pixels above the centre have positive t and those below have
    // negative t.
    const double b = angle360 + kPi / 2;
    const double cb = std::cos(b), sb = std::sin(b);
    double sum = 0;
    long long count = 0;
    // One loop per weight, with t stepped along each row.
    auto accumulate = [&](auto weight) {
        for (int r = minRow; r <= maxRow; ++r) {
            const int* line = labels + (std::size_t)r * columns;
            const double t0 = cb * (minColumn - centreColumn) - sb * (r - centreRow);
            for (int c = minColumn; c <= maxColumn; ++c) {
                if (line[c] != label)
                    continue;
                // Computed from the row start instead of by repeated addition, so rounding errors
                // do not build up along a wide blob.
                const double t = t0 + cb * (c - minColumn);
                const double w = weight(t);
                sum += t >= 0 ? w : -w;
                ++count;
            }
        }
    };
    switch (p) {
    // The two common exponents get their own instantiation of the loop, which keeps the switch
    // inside FaceUpWeight out of the per-pixel work.
    case 10: accumulate([](double t) { return std::fabs(t); }); break;
    case 20: accumulate([](double t) { return t * t; }); break;
    default: accumulate([p](double t) { return FaceUpWeight(p, t); }); break;
    }
    if (count < 1) {
        LogMessage(LOG_LEVEL_ERROR, "Error: No. of pixels < 1!\n");
        return 1;
    }
    *result = FaceUpFinish(sum / (double)count, exponent);
    return 0;
}

// A limit of 0 or below yields 0, which lets the caller subtract the sum up to from - 1 even when
// from is 0. For n = 3 it is 3 * 4 * 7 / 6 = 14.
static double SumSquares(long long n) // 0^2 + ... + n^2
{
    return n <= 0 ? 0.0 : (double)n * (double)(n + 1) * (double)(2 * n + 1) / 6.0;
}

// The same measure as CalculateFaceUpArea, but from horizontal runs with inclusive ends, so no
// label image is needed. Exponents 1 and 2 cost constant time per run, and the others visit each
// pixel. minColumn serves only as the reference from which t is stepped.
int CalculateFaceUpRuns(const BlobRunSpan* runs, int count, int minColumn, double* result, double centreRow,
                        double centreColumn, double angle360, double exponent)
{
    *result = -1.0;
    const int p = FaceUpCode(exponent);
    if (p == 0) {
        LogMessage(LOG_LEVEL_ERROR, "Error: Invalid exponent parameter!\n");
        return 1;
    }
    if (count < 1) {
        LogMessage(LOG_LEVEL_ERROR, "Error: No. of pixels < 1!\n");
        return 1;
    }
    const double b = angle360 + kPi / 2;
    const double cb = std::cos(b), sb = std::sin(b);
    double sum = 0;
    long long pixels = 0;
    if (p == 10 || p == 20) {
        // Closed forms over each run: t steps by cb from pixel to pixel, the
        // signed weight is t (exponent 1) or t |t| (exponent 2).
        for (int k = 0; k < count; ++k) {
            const BlobRunSpan& run = runs[k];
            const double t0 = cb * (minColumn - centreColumn) - sb * (run.row - centreRow);
            const double a = t0 + cb * (run.first - minColumn);
            const long long m = run.last - run.first + 1;
            pixels += m;
            if (p == 10) {
                // Sum of an arithmetic series: a = -1, cb = 0.5 and m = 4 stand for t = -1, -0.5,
                // 0, 0.5, and the formula gives -4 + 0.5 * 6 = -1.
                sum += (double)m * a + cb * (double)(m * (m - 1) / 2);
                continue;
            }
            // t rising (cb >= 0): pixels 0 .. split - 1 have t < 0; t falling:
            // pixels 0 .. split - 1 have t >= 0
            long long split;
            // Finds where t changes sign so that both parts can be summed with one sign each. For
            // a = -1 and cb = 0.5 the split is 2; for a = 1 and cb = -0.5 it is 3, because t = 0
            // still counts as non-negative. The minimum with m covers runs that end before the
            // change.
            if (cb > 0)
                split = a >= 0 ? 0 : std::min<long long>(m, (long long)std::ceil(-a / cb));
            else if (cb < 0)
                split = a < 0 ? 0 : std::min<long long>(m, (long long)std::floor(-a / cb) + 1);
            else
                split = a < 0 ? m : 0;
            // sum of (a + cb k)^2 for k in [from, to)
            auto squares = [a, cb](long long from, long long to) {
                if (to <= from)
                    return 0.0;
                const double n = (double)(to - from);
                // s1 and s2 are the sums of k and k^2 over the range, used to expand the square.
                // With a = -1, cb = 0.5 and the range 0 .. 1 the result is 2 - 1 + 0.25 = 1.25,
                // which equals 1 + 0.25.
                const double s1 = 0.5 * ((double)to * (double)(to - 1) - (double)from * (double)(from - 1));
                const double s2 = (SumSquares(to - 1) - SumSquares(from - 1));
                return n * a * a + 2.0 * a * cb * s1 + cb * cb * s2;
            };
            if (cb < 0) // negative terms at the end
                sum += squares(0, split) - squares(split, m);
            else
                sum += squares(split, m) - squares(0, split);
        }
        *result = FaceUpFinish(sum / (double)pixels, exponent);
        return 0;
    }
    // the terms and their order of CalculateFaceUpArea's bounding-box scan
    auto accumulate = [&](auto weight) {
        for (int k = 0; k < count; ++k) {
            const BlobRunSpan& run = runs[k];
            const double t0 = cb * (minColumn - centreColumn) - sb * (run.row - centreRow);
            for (int c = run.first; c <= run.last; ++c) {
                const double t = t0 + cb * (c - minColumn);
                const double w = weight(t);
                sum += t >= 0 ? w : -w;
            }
            pixels += run.last - run.first + 1;
        }
    };
    switch (p) {
    case 10: accumulate([](double t) { return std::fabs(t); }); break;
    case 20: accumulate([](double t) { return t * t; }); break;
    default: accumulate([p](double t) { return FaceUpWeight(p, t); }); break;
    }
    *result = FaceUpFinish(sum / (double)pixels, exponent);
    return 0;
}

// The contour counterpart of CalculateFaceUpArea: points take the place of pixels and are weighted
// by the contour length around them, so uneven point spacing does not bias the mean. A single
// point has no length and gives 0.
int CalculateFaceUpContour(int n, const double* rows, const double* columns, double* result, double centreRow,
                           double centreColumn, double angle360, double exponent)
{
    *result = -1.0;
    const int p = FaceUpCode(exponent);
    if (p == 0) {
        LogMessage(LOG_LEVEL_ERROR, "Error: Invalid exponent parameter!\n");
        return 1;
    }
    if (n < 1) {
        LogMessage(LOG_LEVEL_ERROR, "Error: No. of contour elements < 1!\n");
        return 1;
    }
    if (n == 1) {
        *result = 0.0;
        return 0;
    }
    const double b = angle360 + kPi / 2;
    const double cb = std::cos(b), sb = std::sin(b);
    double sum = 0, sumS = 0;
    for (int i = 0; i < n; ++i) {
        const int pv = i == 0 ? n - 1 : i - 1, nx = i == n - 1 ? 0 : i + 1;
        // Adds the lengths of both neighbouring edges. Each edge is thus counted twice, but in
        // sumS as well, so the factor cancels in the quotient.
        const double s = std::hypot(rows[i] - rows[pv], columns[i] - columns[pv]) +
                         std::hypot(rows[nx] - rows[i], columns[nx] - columns[i]);
        const double t = cb * (columns[i] - centreColumn) - sb * (rows[i] - centreRow);
        const double w = FaceUpWeight(p, t) * s;
        sum += t >= 0 ? w : -w;
        sumS += s;
    }
    // Coinciding points have practically no length to divide by; the negated test also catches
    // NaN.
    if (!(sumS > 1e-6))
        return 0; // result stays -1
    *result = FaceUpFinish(sum / sumS, exponent);
    return 0;
}

// ---------------------------------------------------------------------------
// Edgelet rectangle (rectangle5). Directions here are measured from the row
// axis towards the column axis: a direction a points along row +cos a, column +sin a.

namespace {

// Cyclic window sums of the contour (centred coordinates) for the principal axis
// of any window in constant time, however large the window.
struct CyclicMoments
{
    // Entry i holds the sum over the first i points, so a range sum is one subtraction and entry n
    // is the total over the contour.
    std::vector<double> pr, pc, prr, pcc, prc; // prefix sums, n + 1 entries
    int n = 0;

    // Must run before Window or Axis. Subtracting a reference point near the contour keeps the
    // sums small, which limits cancellation in the differences. The reference does not affect the
    // axis angle.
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
        // Whole turns are added as multiples of the total, and the rest is cut in two where it
        // crosses the end. With n = 5, start 3 and length 4 the range 3 .. 6 is v[5] - v[3] plus
        // v[2], that is points 3, 4, 0 and 1.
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

} // namespace

// Fits a rectangle by voting. Each contour point gets a local direction, a histogram modulo 90
// degrees gives the common orientation, and points are then assigned to one of four sides whose
// positions come from the densest histogram window. Invalid parameters return -1. A fit that fails
// returns 0 with the outputs still at -1, so the outputs must be checked too.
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
    // The image diagonal bounds the projection of any image point, so projections lie within -r ..
    // r and, shifted by r, fit a histogram of 2 r bins.
    const float diag = std::sqrt((float)areaRows * (float)areaRows + (float)areaColumns * (float)areaColumns);
    const int r = RoundHalfAway(diag);
    const int bins = 2 * r;
    const double tol = angleToleranceDeg * 0.017453292519943295;
    const int R = edgeletRadius;

    std::vector<double>& dir = WorkArray<1>((std::size_t)n);
    thread_local CyclicMoments cm;
    if (edgeletMode)
        cm.Build(rows, columns, n, rows[0], columns[0]);
    for (int h = 0; h < n; ++h) {
        // The neighbours R points before and after h span a chord whose direction, from f to b,
        // stands for the contour direction at h.
        const int b = Mod((long long)h - R, n), f = Mod((long long)h + R, n);
        double dr = rows[b] - rows[f], dc = columns[b] - columns[f];
        bool folded = false;
        // The neighbours coincide where the contour doubles back on itself, as at the tip of a
        // thin line, and also when 2 R is a multiple of n. The chord then has no direction, so the
        // one from h to b turned by a quarter is used.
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
        // A principal axis has no sense of direction, so it is turned by pi when it disagrees with
        // the chord by more than 45 degrees. The sense matters later, because opposite sides are
        // told apart by it.
        if (std::fabs(o - v) > 0.7853981633974483)
            v = v < 0 ? v + kPi : v - kPi;
        dir[h] = v;
    }

    // Direction histogram modulo 90 degrees.
    double cnt[90] = {0}, sum[90] = {0};
    int dominant = 0;
    double maxCount = 0;
    for (int h = 0; h < n; ++h) {
        double x = std::fmod(dir[h], kPi / 2);
        if (x < 0)
            x += kPi / 2;
        // Adding a quarter turn to a tiny negative remainder can round to exactly pi/2, which has
        // to wrap to 0.
        if (x >= kPi / 2)
            x -= kPi / 2;
        double deg = x * 57.29577951308232;
        const int bin = Mod(RoundHalfAway(deg), 90);
        // unwrap next to its bin: 89.7 degrees falls into bin 0 as -0.3
        if (deg - bin > 45.0)
            deg -= 90.0;
        // Angles are summed as well as counted, so the orientation becomes a mean finer than the 1
        // degree bins.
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
        // Bins reached across the 0/90 boundary are shifted to be continuous with the dominant
        // one: with bin 0 dominant, 89.2 degrees in bin 89 enters as -0.8. The divisor c is at
        // least 1 because the dominant bin is never empty.
        s += sum[idx] + (k < 0 ? -90.0 * cnt[idx] : k > 89 ? 90.0 * cnt[idx] : 0.0);
    }
    double thetaDeg = s / c;
    thetaDeg = std::fmod(thetaDeg, 90.0);
    if (thetaDeg < 0)
        thetaDeg += 90.0;
    const double theta = thetaDeg * 0.017453292519943295;

    // Side position histograms.
    if (bins <= 0)
        return 0;
    const int window = 2 * positionSmoothing + 1;
    if (window > bins)
        return 0; // no window fits inside: the fit fails
    // Four histograms lie back to back, side j starting at j * bins: hc counts points and hs sums
    // their positions. The work arrays still hold values from earlier calls, hence the fill.
    std::vector<double>& hc = WorkArray<2>((std::size_t)4 * bins);
    std::vector<double>& hs = WorkArray<3>((std::size_t)4 * bins);
    std::fill(hc.begin(), hc.end(), 0.0);
    std::fill(hs.begin(), hs.end(), 0.0);
    double nrmCos[4], nrmSin[4];
    for (int j = 0; j < 4; ++j) {
        nrmCos[j] = std::cos(theta + j * kPi / 2);
        nrmSin[j] = std::sin(theta + j * kPi / 2);
    }
    for (int h = 0; h < n; ++h) {
        for (int k = 0; k < 4; ++k) {
            // Angular difference folded to 0 .. pi, so that directions on both sides of the wrap
            // compare correctly. A point votes for the first side within tolerance; points that
            // match none, such as those on rounded corners, are left out.
            double diff = std::fabs(std::fmod(dir[h] - (theta + k * kPi / 2), 2 * kPi));
            if (diff > kPi)
                diff = 2 * kPi - diff;
            if (diff > tol)
                continue;
            const int j = (k + 3) & 3; // normal theta + (k - 1) pi/2
            const double p = rows[h] * nrmCos[j] + columns[h] * nrmSin[j] + r;
            // The clamp puts positions outside the range into the end bins, so the index stays
            // valid.
            const int bin = std::min(std::max(RoundHalfAway(p), 0), bins - 1);
            hc[(std::size_t)j * bins + bin] += 1;
            hs[(std::size_t)j * bins + bin] += p;
            break;
        }
    }
    double P[4];
    for (int j = 0; j < 4; ++j) {
        const double* cc = &hc[(std::size_t)j * bins];
        const double* ss = &hs[(std::size_t)j * bins];
        double wc = 0, ws = 0;
        // A window slides over the bins, adding one bin and dropping one per step. The mean
        // position in the fullest window is the side position, which ignores points scattered
        // elsewhere. Of equally full windows the first is kept.
        for (int q = 0; q < window; ++q) {
            wc += cc[q];
            ws += ss[q];
        }
        double bestC = wc, bestS = ws;
        for (int q = window; q < bins; ++q) {
            wc += cc[q] - cc[q - window];
            ws += ss[q] - ss[q - window];
            if (wc > bestC) {
                bestC = wc;
                bestS = ws;
            }
        }
        // A side without any assigned points fails the whole fit.
        if (bestC < kFltEps || bestS < kFltEps)
            return 0;
        P[j] = bestS / bestC;
    }
    const double ct = std::cos(theta), st = std::sin(theta);
    const double ct1 = std::cos(theta + kPi / 2), st1 = std::sin(theta + kPi / 2);
    // Opposite normals make the offset r cancel in the difference and leave twice the centre. With
    // r = 100, theta = 0 and sides at rows 10 and 30, P[0] = 130 and P[2] = 90, so the centre row
    // is 20. The absolute values presume a centre with non-negative coordinates.
    double cr = std::fabs(((P[0] - P[2]) * ct + (P[1] - P[3]) * ct1) / 2);
    double ccol = std::fabs(((P[0] - P[2]) * st + (P[1] - P[3]) * st1) / 2);
    // In the sum the centre cancels instead, leaving the extent: (30 - 10) / 2 = 10 for the same
    // sides.
    double hw = std::fabs((P[0] - r) + (P[2] - r)) / 2;
    double hh = std::fabs((P[1] - r) + (P[3] - r)) / 2;
    // Converts from the row-axis convention used above to an angle measured from the column axis.
    // The swap below then makes halfWidth the longer half side and turns the angle along with it.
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

int CalculateDent1(int n, int edgeletRadius, int searchRadius, const double* rows, const double* columns,
                   char* marks, double* curveLeftMax, double* curveRightMax, double* dentInwardMax,
                   double* dentOutwardMax, double thresholdCurveLeft, double thresholdCurveRight,
                   double thresholdDentInward, double thresholdDentOutward)
{
    *curveLeftMax = *curveRightMax = *dentInwardMax = *dentOutwardMax = -1.0;
    // Compares the contour direction at each point with the directions up to searchRadius points
    // before and after it. A feature counts only as far as it shows on both sides. Thresholds and
    // results are in radians, and one mark per point covers all four kinds of feature. The marks
    // are cleared even if the parameters are then refused.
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
    std::vector<double>* dirWork = nullptr;
    std::vector<double>* jWork = nullptr;
    try {
        dirWork = &WorkArray<4>((std::size_t)n);
        // One extra element because J is indexed by point distance from 1 to S; element 0 is not
        // used.
        jWork = &WorkArray<5>((std::size_t)searchRadius + 1);
    } catch (...) {
        LogMessage(LOG_LEVEL_ERROR, "Error: Allocation failure\n");
        return 1;
    }
    std::vector<double>& dir = *dirWork;
    std::vector<double>& J = *jWork;
    const int R = edgeletRadius, S = searchRadius;
    for (int i = 0; i < n; ++i) {
        const int b = Mod((long long)i - R, n), f = Mod((long long)i + R, n);
        // Where both neighbours coincide the chord has no direction, so the one from b to the
        // point itself is used, turned by a quarter.
        if (std::fabs(rows[b] - rows[f]) < 0.001 && std::fabs(columns[f] - columns[b]) < 0.001)
            dir[i] = WrapPi(std::atan2(rows[b] - rows[i], columns[i] - columns[b]) - kPi / 2);
        else
            dir[i] = std::atan2(rows[b] - rows[f], columns[f] - columns[b]);
    }

    // max, min, largest value at/after the (first) minimum, smallest at/after the (first) maximum
    auto scan = [&](double* mx, double* mn, double* afterMin, double* afterMax) {
        // Reads J[1] unconditionally, so the search radius must be at least 1. Strict comparisons
        // keep the positions of the first extremes, and each later scan starts there.
        int posMin = 1, posMax = 1;
        *mx = *mn = J[1];
        for (int q = 2; q <= S; ++q) {
            if (J[q] < *mn) {
                *mn = J[q];
                posMin = q;
            }
            if (J[q] > *mx) {
                *mx = J[q];
                posMax = q;
            }
        }
        *afterMin = J[posMin];
        for (int q = posMin; q <= S; ++q)
            *afterMin = std::max(*afterMin, J[q]);
        *afterMax = J[posMax];
        for (int q = posMax; q <= S; ++q)
            *afterMax = std::min(*afterMax, J[q]);
    };

    double maxCL = 0, maxCR = 0, maxDI = 0, maxDO = 0;
    int numCL = 0, numCR = 0, numDI = 0, numDO = 0;
    for (int c = 0; c < n; ++c) {
        double maxB, minB, m1, m2, maxF, minF, m3, m4;
        // Turn accumulated over the q points leading up to c; the second fill holds the turn over
        // the q points after it. Positive values are turns to the left. Both fills use the same
        // array, so each must be scanned before the next.
        for (int q = 1; q <= S; ++q)
            J[q] = WrapPiLow(dir[c] - dir[Mod((long long)c - q, n)]);
        scan(&maxB, &minB, &m1, &m2);
        for (int q = 1; q <= S; ++q)
            J[q] = WrapPiLow(dir[Mod((long long)c + q, n)] - dir[c]);
        scan(&maxF, &minF, &m3, &m4);
        // Limiting these values at zero means that a direction swinging back beyond its starting
        // value counts only as a full return, not as a deeper dent.
        m1 = std::min(m1, 0.0);
        m3 = std::min(m3, 0.0);
        m2 = std::max(m2, 0.0);
        m4 = std::max(m4, 0.0);
        // The smaller of the two sides decides, so a bend with a straight stretch on one side
        // scores 0.
        const double cl = std::max(0.0, std::min(maxB, maxF));
        const double cr = std::max(0.0, std::min(-minB, -minF));
        // A dent is a turn that is taken back further out, whereas a corner keeps its turn. With a
        // maximum of 0.5 that later falls to 0.1 the side scores 0.4; if the direction stays at
        // 0.5 it scores 0. The outward case mirrors this with the minima.
        const double di = std::max(0.0, std::min(maxB - m2, maxF - m4));
        const double dO = std::max(0.0, std::min(m1 - minB, m3 - minF));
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
    // The log shows the maxima in degrees, while the outputs below stay in radians.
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
