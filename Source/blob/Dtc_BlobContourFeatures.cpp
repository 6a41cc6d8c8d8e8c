// The blob detector's contour stage: every blob that passed the pixel filters
// is traced, refined to subpixel positions and measured group by group in a
// fixed order, with a time check after each group that ran; the final filter
// decides whether its contour is marked in the overlay. With no contour value
// to measure, the final filter comes first and only accepted blobs are traced.

#include "Dtc_Blob.h"

#include <vector>

#include "Blob.h"
#include "BlobFeatures.h"
#include "Log.h"

#include "Dtc_BlobScratch.h"

using namespace blobdetail;

namespace {

// What the run computes for every blob, decided once per run.
struct ContourPlan
{
    bool anyShape;
    // the groups that compute anything
    bool areaLength, rect2, rect3, rect5, circle1, ellipse1, ellipse2, dent1;
    bool contourMoments;
    bool dir3, faceArea3, faceContour3;
    bool faceAreaRuns;
    bool rect5Ok, dent1Ok;
    double exponent;
    int rows, cols, R0, C0;
};

// One blob's contour and where its values go.
struct BlobShape
{
    int label;
    int n; // contour points
    const double* rows;
    const double* cols;
    char* marks; // the current group's out-of-band (1) and defect (2) marks
    char* acc;   // the marks of every group, OR-ed
    const bool* want;
    float* const* vals;
    int area;
    // the blob's runs, for the face-up values over its pixels
    const BlobRunSpan* runs;
    int runCount;
    int minColumn;
    // segment lengths of the contour, worked out on first use
    std::vector<double>* lengthBuffer;
    mutable bool haveLengths;

    const double* Lengths() const
    {
        if (!haveLengths) {
            lengthBuffer->resize((std::size_t)n);
            ContourSegmentLengths(n, rows, cols, lengthBuffer->data());
            haveLengths = true;
        }
        return lengthBuffer->data();
    }
    void FaceUpContour(double* v, double row, double col, double dir, double exponent) const
    {
        CalculateFaceUpContourOfLengths(n, rows, cols, Lengths(), v, row, col, dir, exponent);
    }
    void Put(int id, double v) const
    {
        if (want[id])
            vals[id][label] = (float)v;
    }
    bool Any(int from, int to) const { return AnyFlag(want, from, to); }
    void Accumulate() const
    {
        for (int i = 0; i < n; ++i)
            acc[i] |= marks[i];
    }
    void FaceUpArea(double* v, double row, double col, double dir, double exponent) const
    {
        CalculateFaceUpRuns(runs, runCount, minColumn, v, row, col, dir, exponent);
    }
};

// The contour moments shared by rectangle3, circle1 and ellipse2.
struct ContourMoments
{
    double row = -1, col = -1, minor = -1, major = -1, angle = -1;
    double dir = -1, faceArea = -1, faceContour = -1;
};

// Defects: 5 values from `first`, over the marks the last deviation left.
void Defects(const BlobShape& b, const ContourPlan& p, int first, int defectMin)
{
    int num = -1, total = -1, size = -1;
    double dr = -1, dc = -1;
    CalculateDefects(b.n, b.rows, b.cols, b.marks, defectMin, &num, &total, &size, &dr, &dc);
    b.Put(first, num);
    b.Put(first + 1, total);
    b.Put(first + 2, size);
    b.Put(first + 3, num >= 1 ? dr + p.R0 : dr);
    b.Put(first + 4, num >= 1 ? dc + p.C0 : dc);
    b.Accumulate();
}

// Deviation (5 values from `first`) and defects (5 values from first + 5).
template <class Deviation>
void DeviationAndDefects(const BlobShape& b, const ContourPlan& p, int first, int defectMin, Deviation deviation)
{
    if (b.Any(first, first + 9)) {
        double d[5];
        deviation(d);
        for (int k = 0; k < 5; ++k)
            b.Put(first + k, d[k]);
    }
    if (b.Any(first + 5, first + 9))
        Defects(b, p, first + 5, defectMin);
}

// Direction over 360 degrees and the two face-up values of a rectangle group,
// properties base .. base + 4.
void OrientationAndFaceUp(const BlobShape& b, const ContourPlan& p, int base, double row, double col, double angle)
{
    if (!b.Any(base, base + 4))
        return;
    double dir = -1;
    CalculateOrientation360(b.n, b.rows, b.cols, &dir, angle, row, col);
    b.Put(base, dir);
    if (b.want[base + 1] || b.want[base + 2]) {
        double v = -1;
        b.FaceUpArea(&v, row, col, dir, p.exponent);
        b.Put(base + 1, v);
    }
    if (b.want[base + 3] || b.want[base + 4]) {
        double v = -1;
        b.FaceUpContour(&v, row, col, dir, p.exponent);
        b.Put(base + 3, v);
    }
}

void AreaAndLength(const BlobShape& b, const ContourPlan& p)
{
    if (b.n <= 0 || !p.areaLength)
        return;
    double area = 0, length = 0;
    CalculatePolygonArea(b.rows, b.n, b.cols, &area);
    const double* lengths = b.Lengths(); // the perimeter, summed as CalculatePolygonPerimeter does
    for (int i = 0; i < b.n; ++i)
        length += lengths[i];
    b.Put(2, area);
    b.Put(3, b.n);
    b.Put(4, length);
    b.Put(5, area > 1e-6 ? length * length / (4.0 * 3.14159265358979323846 * area) : 0.0);
}

// Rectangle2: smallest enclosing rotated rectangle.
void Rectangle2(const CDtc_Blob& d, const BlobShape& b, const ContourPlan& p)
{
    if (!p.rect2)
        return;
    double row = -1, col = -1, l2 = -1, l1 = -1, phi = -1;
    CalculateRectangle2(b.cols, &col, b.n, b.rows, &row, &l2, &l1, &phi);
    b.Put(14, p.R0 + row);
    b.Put(15, p.C0 + col);
    b.Put(16, 2 * l2);
    b.Put(17, 2 * l1);
    b.Put(18, phi);
    OrientationAndFaceUp(b, p, 19, row, col, phi);
    DeviationAndDefects(b, p, 24, d.m_nRectangle2DefectSizeMin, [&](double* v) {
        CalculateRectangleDeviation(&d.m_dRectangle2ThresholdMinDeviation, &d.m_dRectangle2ThresholdMaxDeviation, b.n,
                                    b.rows, b.cols, &v[0], &v[1], &v[2], &v[3], &v[4], row, col, l2, l1, phi,
                                    b.marks);
    });
}

ContourMoments MomentsOf(const BlobShape& b, const ContourPlan& p)
{
    ContourMoments m;
    if (!p.contourMoments)
        return m;
    CalculateContourMoments(b.n, b.cols, b.rows, &m.row, &m.col, &m.minor, &m.major, &m.angle);
    if (p.dir3) {
        CalculateOrientation360(b.n, b.rows, b.cols, &m.dir, m.angle, m.row, m.col);
        if (p.faceArea3)
            b.FaceUpArea(&m.faceArea, m.row, m.col, m.dir, p.exponent);
        if (p.faceContour3)
            b.FaceUpContour(&m.faceContour, m.row, m.col, m.dir, p.exponent);
    }
    return m;
}

// Rectangle3: rectangle with the contour's second moments.
void Rectangle3(const CDtc_Blob& d, const BlobShape& b, const ContourPlan& p, const ContourMoments& m)
{
    if (!p.rect3)
        return;
    const double hh = 0.8660254 * m.minor, hw = 0.8660254 * m.major;
    b.Put(34, p.R0 + m.row);
    b.Put(35, p.C0 + m.col);
    b.Put(36, 2 * hh);
    b.Put(37, 2 * hw);
    b.Put(38, m.angle);
    b.Put(39, m.dir);
    b.Put(40, m.faceArea);
    b.Put(42, m.faceContour);
    DeviationAndDefects(b, p, 44, d.m_nRectangle3DefectSizeMin, [&](double* v) {
        CalculateRectangleDeviation(&d.m_dRectangle3ThresholdMinDeviation, &d.m_dRectangle3ThresholdMaxDeviation, b.n,
                                    b.rows, b.cols, &v[0], &v[1], &v[2], &v[3], &v[4], m.row, m.col, hh, hw, m.angle,
                                    b.marks);
    });
}

// Rectangle5: edgelet rectangle.
void Rectangle5(const CDtc_Blob& d, const BlobShape& b, const ContourPlan& p)
{
    if (!p.rect5)
        return;
    double row = -1, col = -1, hh = -1, hw = -1, angle = -1;
    CalculateRectangle5(b.rows, p.cols, b.n, d.m_nRectangle5EdgeletRadius, d.m_nRectangle5EdgeletMode != 0,
                        d.m_nRectangle5AngleTolerance, d.m_nRectangle5AngleSmoothing, d.m_nRectangle5PositionSmoothing,
                        p.rows, b.cols, &row, &col, &hh, &hw, &angle);
    b.Put(54, p.R0 + row);
    b.Put(55, p.C0 + col);
    b.Put(56, 2 * hh);
    b.Put(57, 2 * hw);
    b.Put(58, angle);
    OrientationAndFaceUp(b, p, 59, row, col, angle);
    DeviationAndDefects(b, p, 64, d.m_nRectangle5DefectSizeMin, [&](double* v) {
        CalculateRectangleDeviation(&d.m_dRectangle5ThresholdMinDeviation, &d.m_dRectangle5ThresholdMaxDeviation, b.n,
                                    b.rows, b.cols, &v[0], &v[1], &v[2], &v[3], &v[4], row, col, hh, hw, angle,
                                    b.marks);
    });
}

void Circle1(const CDtc_Blob& d, const BlobShape& b, const ContourPlan& p, const ContourMoments& m)
{
    if (!p.circle1)
        return;
    const double radius = (m.minor + m.major) / 2;
    b.Put(74, p.R0 + m.row);
    b.Put(75, p.C0 + m.col);
    b.Put(76, radius);
    DeviationAndDefects(b, p, 77, d.m_nCircle1DefectSizeMin, [&](double* v) {
        CalculateCircleDeviation(&d.m_dCircle1ThresholdMinDeviation, &d.m_dCircle1ThresholdMaxDeviation, b.n, b.rows,
                                 b.cols, &v[0], &v[1], &v[2], &v[3], &v[4], m.row, m.col, radius, b.marks);
    });
}

// Ellipse1: the contour-based part of the pixel-moment ellipse.
void Ellipse1(const BlobShape& b, const ContourPlan& p, double row, double col, double momentAngle)
{
    if (!p.ellipse1)
        return;
    double dir = -1;
    CalculateOrientation360(b.n, b.rows, b.cols, &dir, momentAngle, row, col);
    b.Put(92, dir);
    if (b.want[95] || b.want[96]) {
        double v = -1;
        b.FaceUpArea(&v, row, col, dir, p.exponent);
        b.Put(95, v);
    }
    if (b.want[97] || b.want[98]) {
        double v = -1;
        b.FaceUpContour(&v, row, col, dir, p.exponent);
        b.Put(97, v);
    }
}

// Ellipse2: contour moments.
void Ellipse2(const CDtc_Blob& d, const BlobShape& b, const ContourPlan& p, const ContourMoments& m)
{
    if (!p.ellipse2)
        return;
    b.Put(99, p.R0 + m.row);
    b.Put(100, p.C0 + m.col);
    b.Put(101, 2 * m.minor);
    b.Put(102, 2 * m.major);
    b.Put(103, m.angle);
    b.Put(104, m.dir);
    if (b.want[105] || b.want[106]) {
        double e = -1, a = -1;
        CalculateEccentricity(b.area, m.minor, m.major, &e, &a);
        b.Put(105, e);
        b.Put(106, a);
    }
    b.Put(107, m.faceArea);
    b.Put(109, m.faceContour);
    DeviationAndDefects(b, p, 111, d.m_nEllipse2DefectSizeMin, [&](double* v) {
        CalculateEllipseDeviation(&d.m_dEllipse2ThresholdMinDeviation, &d.m_dEllipse2ThresholdMaxDeviation, b.n,
                                  b.rows, b.cols, &v[0], &v[1], &v[2], &v[3], &v[4], m.row, m.col, m.minor, m.major,
                                  m.angle, b.marks);
    });
}

// Dent1: curvature and dents.
void Dent1(const CDtc_Blob& d, const BlobShape& b, const ContourPlan& p)
{
    if (!p.dent1)
        return;
    double cl = -1, crv = -1, di = -1, dO = -1;
    CalculateDent1(b.n, d.m_nDent1EdgeletRadius, d.m_nDent1SearchRadius, b.rows, b.cols, b.marks, &cl, &crv, &di,
                   &dO, d.m_dDent1ThresholdMaxCurveLeft, d.m_dDent1ThresholdMaxCurveRight,
                   d.m_dDent1ThresholdMaxDentInward, d.m_dDent1ThresholdMaxDentOutward);
    b.Put(121, cl);
    b.Put(122, crv);
    b.Put(123, di);
    b.Put(124, dO);
    if (b.Any(125, 129))
        Defects(b, p, 125, d.m_nDent1DefectSizeMin);
}

// Time checks of the contour stage. A stage that did real work (a shape group
// that ran) reads the clock after itself; the cheap per-blob work (tracing,
// area and length) reads it once enough contour points have gone by, so that
// thousands of small blobs do not pay a clock read each.
struct TimeCheck
{
    TimerData* timer;
    int limitMs;
    int work = 0;
    static constexpr int kWorkPerCheck = 4096; // contour points, about 20 us of tracing

    bool After(bool ran, const char* warning, int label)
    {
        return ran && TimedOut(timer, limitMs, warning, label);
    }
    bool AfterPoints(int points, const char* warning, int label)
    {
        if (limitMs < 1)
            return false;
        work += points + 8; // a blob costs something even with a short contour
        if (work < kWorkPerCheck)
            return false;
        work = 0;
        return TimedOut(timer, limitMs, warning, label);
    }
};

// The shape groups of one blob in their fixed order, a time check after each
// that ran.
int MeasureShape(const CDtc_Blob& d, const BlobShape& b, const ContourPlan& p, double meanRow, double meanCol,
                 double momentAngle, TimeCheck& time)
{
    const int L = b.label;
    AreaAndLength(b, p);
    Rectangle2(d, b, p);
    if (time.After(p.rect2, "Warning: Blob timed out after calculation of rectangle2 of blob %d.\n", L))
        return RUN_TIMEOUT;
    const ContourMoments m = MomentsOf(b, p);
    Rectangle3(d, b, p, m);
    if (time.After(p.contourMoments || p.rect3, "Warning: Blob timed out after calculation of rectangle3 of blob %d.\n",
                   L))
        return RUN_TIMEOUT;
    Rectangle5(d, b, p);
    if (time.After(p.rect5, "Warning: Blob timed out after calculation of rectangle5 of blob %d.\n", L))
        return RUN_TIMEOUT;
    Circle1(d, b, p, m);
    if (time.After(p.circle1, "Warning: Blob timed out after calculation of circle1 of blob %d.\n", L))
        return RUN_TIMEOUT;
    Ellipse1(b, p, meanRow, meanCol, momentAngle);
    if (time.After(p.ellipse1, "Warning: Blob timed out after calculation of ellipse1 of blob %d.\n", L))
        return RUN_TIMEOUT;
    Ellipse2(d, b, p, m);
    if (time.After(p.ellipse2, "Warning: Blob timed out after calculation of ellipse2 of blob %d.\n", L))
        return RUN_TIMEOUT;
    Dent1(d, b, p);
    if (time.After(p.dent1, "Warning: Blob timed out after calculation of dent1 of blob %d.\n", L))
        return RUN_TIMEOUT;
    return RUN_OK;
}

// Which groups of contour values this run computes, from the wanted
// properties and the group parameters (logging parameters out of range).
ContourPlan PlanContours(const CDtc_Blob& d, const BlobImage& img)
{
    const bool* want = d.m_bComputeProperty;
    ContourPlan p;
    p.anyShape = AnyFlag(want, 14, 129);
    p.contourMoments = AnyFlag(want, 34, 53) || AnyFlag(want, 74, 86) || AnyFlag(want, 99, 120);
    p.dir3 = AnyFlag(want, 39, 43) || AnyFlag(want, 104, 110);
    p.faceArea3 = want[40] || want[41] || want[107] || want[108];
    p.faceContour3 = want[42] || want[43] || want[109] || want[110];
    p.exponent = d.m_dFaceUpExponent;
    p.rect5Ok = d.m_nRectangle5EdgeletRadius >= BLOB_EDGELET_RADIUS_MIN &&
                d.m_nRectangle5EdgeletRadius <= BLOB_EDGELET_RADIUS_MAX &&
                d.m_nRectangle5AngleSmoothing <= BLOB_ANGLE_SMOOTHING_MAX;
    p.dent1Ok = d.m_nDent1EdgeletRadius >= BLOB_EDGELET_RADIUS_MIN &&
                d.m_nDent1EdgeletRadius <= BLOB_EDGELET_RADIUS_MAX &&
                d.m_nDent1SearchRadius >= BLOB_SEARCH_RADIUS_MIN && d.m_nDent1SearchRadius <= BLOB_SEARCH_RADIUS_MAX;
    p.areaLength = AnyFlag(want, 2, 5);
    p.rect2 = AnyFlag(want, 14, 33);
    p.rect3 = AnyFlag(want, 34, 53);
    p.rect5 = AnyFlag(want, 54, 73) && p.rect5Ok;
    p.circle1 = AnyFlag(want, 74, 86);
    p.ellipse1 = AnyFlag(want, 92, 98);
    p.ellipse2 = AnyFlag(want, 99, 120);
    p.dent1 = AnyFlag(want, 121, 129) && p.dent1Ok;
    p.rows = img.rows;
    p.cols = img.cols;
    p.R0 = img.R0;
    p.C0 = img.C0;
    if (AnyFlag(want, 54, 73) && !p.rect5Ok)
        LogMessage(LOG_LEVEL_ERROR, "Error: Rectangle5 parameters out of range!\n");
    if (AnyFlag(want, 121, 129) && !p.dent1Ok)
        LogMessage(LOG_LEVEL_ERROR, "Error: Dent1 parameters out of range!\n");

    // the runs of every blob, for the face-up values over its pixels
    p.faceAreaRuns = want[20] || want[21] || want[40] || want[41] || want[60] || want[61] || want[95] || want[96] ||
                     want[107] || want[108];
    return p;
}

// The final filter on every filtered property the early filter left.
class LateFilter
{
public:
    LateFilter(const CDtc_Blob& d, const bool* early, float* const* vals) : m_d(d), m_vals(vals)
    {
        for (int id = 0; id < BLOB_NUM_PROPERTY; ++id)
            if (d.m_nPropertyMode[id] == 2 && !early[id] && d.m_bComputeProperty[id])
                m_ids[m_count++] = id;
    }
    bool Accepts(int L) const
    {
        for (int i = 0; i < m_count; ++i) {
            const int id = m_ids[i];
            if (!InRange(m_vals[id][L], m_d.m_fRangeMin[id], m_d.m_fRangeMax[id], m_d.m_bRangeInvert[id]))
                return false;
        }
        return true;
    }

private:
    const CDtc_Blob& m_d;
    float* const* m_vals;
    int m_ids[BLOB_NUM_PROPERTY];
    int m_count = 0;
};

// The contour of a blob (ir, ic, empty when tracing fails) and its points in
// real coordinates (subpixel when asked) in cr, cc; the count of points.
int TraceRealContour(const BlobImage& img, const BlobLabelStats& s, bool subpixel, std::vector<int>& ir,
                     std::vector<int>& ic, std::vector<double>& cr, std::vector<double>& cc)
{
    if (TraceBlobContour(img.binary, img.rows, img.cols, BLOB_BIT_FOREGROUND, s.minRow, s.firstColumn, ir, ic) != 0) {
        ir.clear();
        ic.clear();
    }
    const int cn = (int)ir.size();
    cr.resize((std::size_t)cn);
    cc.resize((std::size_t)cn);
    if (subpixel) {
        CalculateSubpixelContour(img.rowPtr.get(), img.rows, img.cols, (unsigned char)img.low, (unsigned char)img.high,
                                 cn, ir.data(), ic.data(), cr.data(), cc.data());
    } else {
        for (int i = 0; i < cn; ++i) {
            cr[i] = ir[i];
            cc[i] = ic[i];
        }
    }
    return cn;
}

} // namespace

int CDtc_Blob::MeasureBlobs(const BlobImage& img, const bool* early, TimerData* timer, int timeLimitMs)
{
    Scratch& S = *m_pScratch;
    const bool* want = m_bComputeProperty;
    const ContourPlan p = PlanContours(*this, img);
    if (p.faceAreaRuns)
        S.labeller.RunsByBlob(S.blobRunStart, S.blobRuns);

    float* const* vals = S.values;
    const LateFilter late(*this, early, vals);
    const bool contourValues = p.anyShape || p.areaLength;
    std::vector<int>& labelMap = S.labelMap;
    std::vector<int>& ir = S.contourRows;
    std::vector<int>& ic = S.contourCols;
    TimeCheck time{timer, timeLimitMs};
    for (int L = 1; L <= img.n; ++L) {
        if (labelMap[L] < 0)
            continue;
        const BlobLabelStats& s = S.stats[L];
        if (!contourValues) {
            // The contour only marks the overlay, and the filter does not
            // depend on it: only accepted blobs are traced.
            if (!late.Accepts(L)) {
                labelMap[L] = -1;
                continue;
            }
            int cn = 0;
            if (TraceBlobContour(img.binary, img.rows, img.cols, BLOB_BIT_FOREGROUND, s.minRow, s.firstColumn, ir,
                                 ic) == 0) {
                cn = (int)ir.size();
                MarkContourPoints(img.binary, img.rows, img.cols, ir.data(), ic.data(), cn, nullptr, BIN_CONTOUR,
                                  BIN_OUT_OF_BAND, BIN_DEFECT);
            }
            if (time.AfterPoints(cn, "Warning: Blob timed out after extraction of contour of blob %d.\n", L))
                return RUN_TIMEOUT;
            continue;
        }
        const int cn = TraceRealContour(img, s, m_bSubpixel, ir, ic, S.realRows, S.realCols);
        if (time.AfterPoints(cn, "Warning: Blob timed out after extraction of contour of blob %d.\n", L))
            return RUN_TIMEOUT;

        BlobShape b;
        b.label = L;
        b.n = cn;
        b.rows = S.realRows.data();
        b.cols = S.realCols.data();
        b.marks = nullptr;
        b.acc = nullptr;
        if (p.anyShape) {
            S.marks.assign((std::size_t)cn + 1, 0);
            S.accMarks.assign((std::size_t)cn + 1, 0);
            b.marks = S.marks.data();
            b.acc = S.accMarks.data();
        }
        b.want = want;
        b.vals = vals;
        b.area = s.area;
        b.runs = nullptr;
        b.runCount = 0;
        if (p.faceAreaRuns) {
            b.runs = S.blobRuns.data() + S.blobRunStart[L];
            b.runCount = S.blobRunStart[L + 1] - S.blobRunStart[L];
        }
        b.minColumn = s.minColumn;
        b.lengthBuffer = &S.segmentLengths;
        b.haveLengths = false;
        float meanRow = -1, meanCol = -1, minorAxis = -1, majorAxis = -1, momentAngle = 0;
        if (p.ellipse1)
            DeriveBlobLabelValues(s, &S.moments[L], &meanRow, &meanCol, &minorAxis, &majorAxis, &momentAngle);
        if (MeasureShape(*this, b, p, meanRow, meanCol, momentAngle, time) != RUN_OK)
            return RUN_TIMEOUT;

        if (!late.Accepts(L))
            labelMap[L] = -1;
        else if (cn > 0)
            MarkContourPoints(img.binary, img.rows, img.cols, ir.data(), ic.data(), cn, b.acc, BIN_CONTOUR,
                              BIN_OUT_OF_BAND, BIN_DEFECT);
    }
    return RUN_OK;
}
