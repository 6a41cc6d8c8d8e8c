// Blob features from the label statistics and the contour: means and pixel
// moments, contour moments, orientation, eccentricity, the rotated rectangle
// and the face-up values.

#include "BlobFeatures.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include <mvlib/mvlib.h>

#include "BlobFeatureMath.h"
#include "Log.h"

using namespace blobmath;

// Turns the raw sums of one label into means and, when second moments are given, semi-axes and an
// angle. meanRow and meanColumn must be non-null; the three other outputs may be null. With
// moments null those three are left untouched, so the caller has to preset them.
void DeriveBlobLabelValues(const BlobLabelStats& s, const BlobLabelMoments* moments, float* meanRow,
                           float* meanColumn, float* minorSemiAxis, float* majorSemiAxis, float* angle)
{
    // An empty label is answered before the division by the area: means and semi-axes become -1,
    // while the angle becomes 0 because -1 would be a possible angle.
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
    const BlobLabelMoments& m = *moments;
    // Each central moment is n times the sum of products less the product of the sums, which keeps
    // the division out until SemiAxes divides by n. Two large, nearly equal terms are subtracted
    // in double and only the difference is narrowed to float. Three pixels in columns 0, 1, 2 of
    // row 0 give mcc = 3 * 5 - 3 * 3 = 6 and mrr = mrc = 0, so the major semi-axis is 2 * sqrt(6)
    // / 3, about 1.63, and the minor is 0.
    const float mrr = (float)(n * (double)m.sumRowRow - (double)s.sumRow * (double)s.sumRow);
    const float mcc = (float)(n * (double)m.sumColumnColumn - (double)s.sumColumn * (double)s.sumColumn);
    const float mrc = (float)(n * (double)m.sumRowColumn - (double)s.sumRow * (double)s.sumColumn);
    float mi = 0, ma = 0, an = 0;
    SemiAxes<float>(mrr, mcc, mrc, (float)n, &mi, &ma, &an);
    if (minorSemiAxis)
        *minorSemiAxis = mi;
    if (majorSemiAxis)
        *majorSemiAxis = ma;
    if (angle)
        *angle = an;
}

// Gathers the sums of all labels in one pass over the image, then derives and writes the results
// label by label. Any output may be null to skip it; those given need n + 1 elements, because they
// are indexed by the label itself. Slot 0 and labels without pixels get -1, with 0 for the angle.
// When 1 is returned, no output has been written.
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
    // Second moments are summed only when a semi-axis or the angle is wanted. If none is, mo stays
    // empty and must not be indexed, which is why later uses test this flag.
    const bool moments = minorSemiAxis || majorSemiAxis || angle;
    std::vector<BlobLabelStats> st;
    std::vector<BlobLabelMoments> mo;
    try {
        st.resize((std::size_t)n + 1);
        if (moments)
            mo.assign((std::size_t)n + 1, BlobLabelMoments{0, 0, 0});
    } catch (...) {
        LogMessage(LOG_LEVEL_ERROR, "Error: Allocation failure\n");
        LogMessage(LOG_LEVEL_ERROR, "Error: AllocVector() failed!\n");
        return 1;
    }
    for (auto& s : st) {
        s.area = 0;
        s.firstColumn = s.minRow = s.minColumn = s.maxRow = s.maxColumn = -1;
        s.sumRow = s.sumColumn = 0;
    }
    for (int r = 0; r < rows; ++r) {
        // The row index is widened before the multiplication so that the offset into a large image
        // does not overflow int.
        const int* line = labels + (std::size_t)r * columns;
        for (int c = 0; c < columns; ++c) {
            const int L = line[c];
            // Background and labels above n are skipped; this test also keeps the index into st
            // and mo within range.
            if (L <= 0 || L > n)
                continue;
            BlobLabelStats& s = st[L];
            // The scan runs row by row from the left, so the first pixel met lies in the top row
            // and is the leftmost one there. firstColumn is therefore not minColumn: pixels (row
            // 0, column 5) and (row 1, column 3) give firstColumn 5 and minColumn 3.
            if (s.area == 0) {
                s.minRow = s.maxRow = r;
                s.firstColumn = s.minColumn = s.maxColumn = c;
            }
            // Rows only grow during the scan, so the latest row is the maximum without a
            // comparison, and minRow never needs an update.
            s.maxRow = r;
            s.minColumn = std::min(s.minColumn, c);
            s.maxColumn = std::max(s.maxColumn, c);
            ++s.area;
            s.sumRow += r;
            s.sumColumn += c;
            if (moments) {
                BlobLabelMoments& m = mo[L];
                // One factor is widened before multiplying: row 50000 squared is 2.5e9, beyond a
                // 32-bit int.
                m.sumRowRow += (int64_t)r * r;
                m.sumColumnColumn += (int64_t)c * c;
                m.sumRowColumn += (int64_t)r * c;
            }
        }
    }
    for (int L = 0; L <= n; ++L) {
        const BlobLabelStats& s = st[L];
        const bool has = L > 0 && s.area > 0;
        if (area)
            area[L] = has ? s.area : -1;
        // The first pixel in scan order lies in the top row, so firstRow and minRow share one
        // value.
        if (firstRow)
            firstRow[L] = has ? s.minRow : -1;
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
        // These defaults are what an absent label reports. They also stand in for the semi-axes
        // and angle when no moments were summed, but then all three of those outputs are null and
        // nothing is written from them.
        float mr = -1, mc = -1, mi = -1, ma = -1, an = 0;
        if (has)
            DeriveBlobLabelValues(s, moments ? &mo[L] : nullptr, &mr, &mc, &mi, &ma, &an);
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

int CalculateContourMoments(int n, const double* columns, const double* rows, double* centreRow,
                            double* centreColumn, double* minorSemiAxis, double* majorSemiAxis, double* angle)
{
    *centreRow = *centreColumn = *minorSemiAxis = *majorSemiAxis = *angle = -1.0;
    // All outputs already hold -1 here, and both error returns leave them so.
    if (n < 1) {
        LogMessage(LOG_LEVEL_ERROR, "Error: No. of contour elements < 1!\n");
        return 1;
    }
    // The area integrals are turned into sums along the closed contour (Green's theorem), with
    // each edge represented by its midpoint. That is exact for the area and an approximation for
    // the higher moments on slanted edges. The square (row, column) = (0,0), (0,2), (2,2), (2,0)
    // gives A = 8 / 2 = 4 and Fr = 8 / 2 = 4, hence a centre row of 1.
    double A = 0, Fr = 0, Fc = 0, Frc = 0, Frr = 0, Fcc = 0;
    for (int i = 0; i < n; ++i) {
        // The last point is joined to the first, so the contour must not need its start repeated
        // at the end.
        const int j = i + 1 == n ? 0 : i + 1;
        const double rm = 0.5 * (rows[i] + rows[j]), cm = 0.5 * (columns[i] + columns[j]);
        const double dr = rows[j] - rows[i], dc = columns[j] - columns[i];
        A += cm * dr - rm * dc;
        Fr -= rm * rm * dc;
        Fc += cm * cm * dr;
        Frc -= cm * rm * rm * dc;
        Frr -= rm * rm * rm * dc;
        Fcc += cm * cm * cm * dr;
    }
    A *= 0.5;
    Fr *= 0.5;
    Fc *= 0.5;
    Frc *= 0.5;
    Frr /= 3.0;
    Fcc /= 3.0;
    // The sign of A follows the direction of travel: it is positive when the contour runs
    // clockwise with rows pointing down, and a reversed contour is rejected here. Writing the test
    // as a negation also rejects NaN.
    if (!(A >= 1.1754944e-38)) {
        LogMessage(LOG_LEVEL_ERROR, "Error: Area of blob not positive!\n");
        return 1;
    }
    // Multiplying by A puts the moments in the same form as the pixel version, with the area in
    // place of the pixel count, so SemiAxes can take A as its normaliser.
    const double mrc = A * Frc - Fr * Fc, mrr = A * Frr - Fr * Fr, mcc = A * Fcc - Fc * Fc;
    *centreRow = Fr / A;
    *centreColumn = Fc / A;
    SemiAxes<double>(mrr, mcc, mrc, A, minorSemiAxis, majorSemiAxis, angle);
    return 0;
}

// Resolves the half-turn ambiguity of an axis angle by pointing it towards the contour point
// farthest from the centre. Success must be read from the return code, since -1 also lies in the
// range of valid angles.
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
    // Starting below zero makes the first point count even when it coincides with the centre. The
    // strict comparison in the loop lets the earliest of equally distant points win.
    double best = -1.0;
    for (int i = 0; i < n; ++i) {
        const double dr = rows[i] - centreRow, dc = columns[i] - centreColumn;
        const double d2 = dr * dr + dc * dc;
        if (d2 > best) {
            best = d2;
            far = i;
        }
    }
    // The direction of angle a is (cos a, -sin a) in (column, row), as rows grow downwards. A
    // negative projection means the farthest point lies behind it. With angle 0 and that point 5
    // columns left of the centre the projection is -5, so the result is pi.
    if (std::cos(a) * (columns[far] - centreColumn) - std::sin(a) * (rows[far] - centreRow) < 0)
        a += kPi;
    *result = WrapPi(a);
    return 0;
}

// Both results are percentages, and the two semi-axes may come in either order. Errors return -1
// here, where the other calculations return 1.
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
    // With semi-axes 3 and 5, a = 5 and b = 3, giving an eccentricity of 100 * sqrt(1 - 0.36) = 80
    // and an axial ratio of 60. The threshold tests below ensure that a is above zero before it
    // divides; equal axes, two zeros included, give eccentricity 0.
    const double a = std::max(semiAxis1, semiAxis2), b = std::min(semiAxis1, semiAxis2);
    *eccentricity = a - b > kFltEps ? 100.0 * std::sqrt(1.0 - (b / a) * (b / a)) : 0.0;
    *axialRatio = semiAxis2 > kFltEps ? 100.0 * b / a : 0.0;
    return 0;
}

// Builds a library contour from the points and asks for its smallest enclosing rotated rectangle.
// Inputs and outputs are interleaved in the parameter list, with columns ahead of rows and length2
// ahead of length1, so check the order at each call.
int CalculateRectangle2(const double* columns, double* centreColumn, int n, const double* rows, double* centreRow,
                        double* length2, double* length1, double* phi)
{
    *centreColumn = *centreRow = *length2 = *length1 = *phi = -1.0;
    if (n < 1) {
        LogMessage(LOG_LEVEL_ERROR, "Error: No. of contour elements < 1!\n");
        return 1;
    }
    // The point tuples are kept per thread: those of a long contour run to tens
    // of kilobytes, and freeing them blob after blob lets the allocator hand the
    // top of the heap back to the system, to fault it in again for the next.
    thread_local mv::Tuple rowTuple, columnTuple;
    // Resizing to exactly n matters because the tuples outlive the call: points left from a longer
    // contour would otherwise join this one.
    rowTuple.resize((std::size_t)n);
    columnTuple.resize((std::size_t)n);
    for (int i = 0; i < n; ++i) {
        rowTuple[(std::size_t)i] = rows[i];
        columnTuple[(std::size_t)i] = columns[i];
    }
    mv::Object contour;
    mv::Herror err = mv::gen_contour_polygon_xld(&contour, rowTuple, columnTuple);
    if (err != mv::H_MSG_TRUE) {
        LogMessage(LOG_LEVEL_ERROR, "Error: Creating xld contour failed! (Error %u)\n", err);
        return 1;
    }
    mv::Tuple row, col, ph, l1, l2;
    err = mv::smallest_rectangle2_xld(contour, &row, &col, &ph, &l1, &l2);
    // The contour is released before the error test so that both outcomes free it.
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

int CalculateFaceUpArea(const int* labels, int rows, int minColumn, int maxRow, int maxColumn, int label,
                        double* result, double centreRow, double centreColumn, double angle360, double exponent,
                        int minRow, int columns)
{
    *result = -1.0;
    // The face-up value is a signed power mean of the pixels' distances from the axis through the
    // centre at angle360. The code p selects the weight, for example 1.5 becomes 15, and
    // FaceUpFinish takes the root at the end while keeping the sign: a mean of -4 with exponent 2
    // gives -2.
    const int p = FaceUpCode(exponent);
    if (p == 0) {
        LogMessage(LOG_LEVEL_ERROR, "Error: Invalid exponent parameter!\n");
        return 1;
    }
    // The box limits are inclusive and index the label image directly, so they are checked before
    // any pixel is read.
    if (minRow < 0 || minColumn < 0 || maxRow >= rows || maxColumn >= columns || minRow > maxRow ||
        minColumn > maxColumn) {
        LogMessage(LOG_LEVEL_ERROR, "Error: Invalid region of blob!\n");
        return 1;
    }
    // A quarter turn is added because t measures the distance across the axis, not along it. For
    // angle360 = 0, t is practically centreRow - r, positive above the centre.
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
                // t is computed from the row's start value rather than by repeated addition, so
                // rounding errors do not build up along the row.
                const double t = t0 + cb * (c - minColumn);
                const double w = weight(t);
                // The weight carries no sign, so the side of the axis is restored here and the two
                // sides offset each other. With exponent 2, t = -2 contributes -4.
                sum += t >= 0 ? w : -w;
                ++count;
            }
        }
    };
    switch (p) {
    case 10: accumulate([](double t) { return std::fabs(t); }); break;
    case 20: accumulate([](double t) { return t * t; }); break;
    // The remaining codes pass through the switch in FaceUpWeight for each pixel. For exponent
    // -0.5 the weight is limited to 1e6, so a pixel on the axis does not divide by zero.
    default: accumulate([p](double t) { return FaceUpWeight(p, t); }); break;
    }
    // The box may hold no pixel of this label; stopping here avoids dividing by a zero count.
    if (count < 1) {
        LogMessage(LOG_LEVEL_ERROR, "Error: No. of pixels < 1!\n");
        return 1;
    }
    *result = FaceUpFinish(sum / (double)count, exponent);
    return 0;
}

static double SumSquares(long long n) // 0^2 + ... + n^2
{
    // Callers pass the start of a range less one, which is -1 for a range starting at 0, and
    // expect 0 then.
    if (n <= 0)
        return 0.0;
    // Below 2^17 the product is exact in double and divisible by 6, so the
    // quotient is exact either way; integers spare the division.
    if (n < (1 << 17))
        return (double)(n * (n + 1) * (2 * n + 1) / 6);
    // Each factor is converted before multiplying, so large n cannot overflow the integer product.
    return (double)n * (double)(n + 1) * (double)(2 * n + 1) / 6.0;
}

// Gives the face-up value from the blob's pixel runs instead of a label image. run.first and
// run.last are inclusive, and each run must hold at least one pixel. minColumn is only a reference
// column and cancels out of t; keeping it makes the arithmetic follow CalculateFaceUpArea.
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
                // For exponent 1 the signed weight is t itself, so an arithmetic series suffices
                // and no sign split is needed. With a = -1, cb = 1 and m = 4 the terms -1, 0, 1, 2
                // add up to 4 * -1 + 6 = 2.
                sum += (double)m * a + cb * (double)(m * (m - 1) / 2);
                continue;
            }
            // t rising (cb >= 0): pixels 0 .. split - 1 have t < 0; t falling:
            // pixels 0 .. split - 1 have t >= 0
            long long split;
            // For exponent 2 the run is cut where t changes sign. Rising, a = -2.5 and cb = 1 give
            // split 3, for t = -2.5, -1.5, -0.5. Falling, a = 2 and cb = -1 give floor(2) + 1 = 3,
            // for t = 2, 1, 0; the added one keeps t = 0 on the non-negative side. With cb = 0 the
            // whole run lies on one side.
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
                // s1 and s2 are the sums of k and k^2 over the half-open range, each taken as a
                // difference of two sums from 0; hence the to - 1 and from - 1 passed to
                // SumSquares. For [1, 3) they are 3 and 5. The return line is the expanded square
                // summed term by term.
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
            // No label test is needed, as a run holds pixels of the blob only.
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

// lengths[i] is the distance from point i to point i + 1, and the last entry closes the contour
// back to point 0. The array must hold n values.
void ContourSegmentLengths(int n, const double* rows, const double* columns, double* lengths)
{
    for (int i = 0; i < n; ++i) {
        const int j = i + 1 == n ? 0 : i + 1;
        lengths[i] = std::hypot(rows[j] - rows[i], columns[j] - columns[i]);
    }
}

int CalculateFaceUpContour(int n, const double* rows, const double* columns, double* result, double centreRow,
                           double centreColumn, double angle360, double exponent)
{
    // For n of 1 or less nothing is allocated and lengths.data() is not to be read. The called
    // function deals with those counts before touching the lengths, and also sets the result and
    // reports errors.
    std::vector<double> lengths(n > 1 ? (std::size_t)n : 0);
    if (n > 1)
        ContourSegmentLengths(n, rows, columns, lengths.data());
    return CalculateFaceUpContourOfLengths(n, rows, columns, lengths.data(), result, centreRow, centreColumn,
                                           angle360, exponent);
}

// Face-up value of a contour, with each point weighted by the length of contour around it, so
// unevenly spaced points do not bias the mean. lengths must follow the layout of
// ContourSegmentLengths; passing it in allows one array to serve several exponents.
int CalculateFaceUpContourOfLengths(int n, const double* rows, const double* columns, const double* lengths,
                                    double* result, double centreRow, double centreColumn, double angle360,
                                    double exponent)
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
    // A single point has no contour length to weight by, so it counts as neutral: 0 with a success
    // code.
    if (n == 1) {
        *result = 0.0;
        return 0;
    }
    const double b = angle360 + kPi / 2;
    const double cb = std::cos(b), sb = std::sin(b);
    double sum = 0, sumS = 0;
    // one loop per weight, the common exponents without the weight's switch
    auto accumulate = [&](auto weight) {
        // The segment leading to point 0 is the closing one, stored last. Lengths 1, 2, 3 give the
        // point weights 4, 3, 5. Their sum of 12 is twice the perimeter, and since the weighted
        // sum is doubled as well, the factor cancels in the quotient.
        double previous = lengths[n - 1];
        for (int i = 0; i < n; ++i) {
            // distance to the previous point plus distance to the next
            const double s = previous + lengths[i];
            previous = lengths[i];
            const double t = cb * (columns[i] - centreColumn) - sb * (rows[i] - centreRow);
            const double w = weight(t) * s;
            sum += t >= 0 ? w : -w;
            sumS += s;
        }
    };
    switch (p) {
    case 10: accumulate([](double t) { return FaceUpWeight(10, t); }); break;
    case 20: accumulate([](double t) { return FaceUpWeight(20, t); }); break;
    default: accumulate([p](double t) { return FaceUpWeight(p, t); }); break;
    }
    // Points that practically coincide leave no length to divide by. This case returns 0 without a
    // log line, so a caller has to look at the result as well as the return code; the negated test
    // catches NaN too.
    if (!(sumS > 1e-6))
        return 0; // result stays -1
    *result = FaceUpFinish(sum / sumS, exponent);
    return 0;
}
