/*
 * Thresholds the gray values inside one search region, labels the selected pixels as blobs, and
 * measures and filters those blobs by numbered properties. Execute clears the old results, and Run
 * then moves a copy of the region by the pose, binarises and labels it, computes the pixel-based
 * values, drops border blobs and goes on to the remaining measurements and the results. The steps
 * share the scratch object, whose buffers are kept between runs, and a label map in which -1 marks
 * a dropped blob. The property flags decide which value arrays exist, so they have to be refreshed
 * after every change of a mode or of the sorting property. A run that fails or times out gives up
 * its partial results.
 */
#include "Dtc_Blob.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "AuxiliaryImaging.h"
#include "Blob.h"
#include "BlobFeatures.h"
#include "DynamicThreshold.h"
#include "Image.h"
#include "Log.h"
#include "Roi.h"
#include "Timer.h"
#include "Transformation.h"

#include "Dtc_BlobScratch.h"

using namespace blobdetail;

// Elapsed time equal to the limit still passes. The unsigned comparison turns a negative limit
// into a huge one, with 32-bit integers -1 becomes 4294967295, so such a limit practically never
// expires. The warning serves as the format string and label as its argument.
bool blobdetail::TimeLimitExceeded(TimerData* timer, int limitMs, const char* warning, int label)
{
    const int elapsed = TimerElapsedMs(timer);
    if ((unsigned)elapsed <= (unsigned)limitMs)
        return false;
    LogMessage(LOG_LEVEL_INFO, "Preset timeout: %d ms, consumed time: %d\n", limitMs, elapsed);
    LogMessage(LOG_LEVEL_WARNING, warning, label);
    return true;
}

// Adds flag bits to the plane and clears none, so what other steps have drawn is kept. Points
// outside the plane are logged and skipped. Without marks every point gets the contour bit alone;
// with marks, entry i describes point i and can add one more bit.
void blobdetail::MarkContourPoints(unsigned char* plane, int rows, int cols, const int* contourRows,
                                   const int* contourCols, int count, const char* marks, unsigned char contourBit,
                                   unsigned char outOfBandBit, unsigned char defectBit)
{
    if (!marks) {
        for (int i = 0; i < count; ++i) {
            const int r = contourRows[i], c = contourCols[i];
            // Cast to unsigned, a negative coordinate becomes very large, so one comparison per
            // axis covers both ends.
            if ((unsigned)r >= (unsigned)rows || (unsigned)c >= (unsigned)cols) {
                LogMessage(LOG_LEVEL_ERROR, "Warning: Pixel for overlay outside of image!\n");
                continue;
            }
            plane[(std::size_t)r * cols + c] |= contourBit;
        }
        return;
    }
    for (int i = 0; i < count; ++i) {
        const int r = contourRows[i], c = contourCols[i];
        if (r < 0 || r >= rows || c < 0 || c >= cols) {
            LogMessage(LOG_LEVEL_ERROR, "Warning: Pixel for overlay outside of image!\n");
            continue;
        }
        unsigned char& px = plane[(std::size_t)r * cols + c];
        px |= contourBit;
        const unsigned m = (unsigned char)marks[i];
        // Values above 3 add nothing beyond the contour bit that has just been set.
        if (m > 3)
            continue;
        // Bit 2 takes precedence, so a mark of 3 sets the defect bit alone. A mark of 1 leaves a
        // pixel unchanged if an earlier point already made it a defect, which can happen when a
        // contour passes the same pixel twice.
        if (m & 2)
            px |= defectBit;
        else if ((m & 1) && !(px & defectBit))
            px |= outOfBandBit;
    }
}

namespace {

// Null stands for an unknown type as well as for a failed allocation. Callers pass type 0 when no
// region is set and rely on getting null for it before they touch the region. The caller owns the
// object.
CRoi* NewRoiOfType(int type)
{
    switch (type) {
    case ROI_CIRCLE: return new (std::nothrow) CRoi_Circle();
    case ROI_RECTANGLE: return new (std::nothrow) CRoi_Rectangle();
    case ROI_ELLIPSE: return new (std::nothrow) CRoi_Ellipse();
    case ROI_RECTANGLE_MASK: return new (std::nothrow) CRoi_RectangleMask();
    default: return nullptr;
    }
}

// Properties whose values StorePixelValues can supply, so their range filters can run before the
// contours are traced. An id added here must get its value there as well, or the filter would test
// the fill value -1.
const int kEarlyIds[] = {1, 8, 9, 10, 11, 87, 88, 89, 90, 91, 93, 94};

} // namespace

CDtc_Blob::CDtc_Blob(int rows, int columns) : m_pScratch(new Scratch)
{
    InitDetector(rows, columns, 1);

    for (int i = 0; i < BLOB_NUM_PROPERTY; ++i) {
        m_nPropertyMode[i] = 0;
        m_bComputeProperty[i] = false;
        // The wide default range lets a newly enabled filter pass ordinary values until real
        // limits are set.
        m_fRangeMin[i] = -1000000.0f;
        m_fRangeMax[i] = 1000000.0f;
        m_bRangeInvert[i] = false;
        // Must be null before ResetResults runs below, since that releases whatever these pointers
        // hold.
        m_pPropertyValue[i] = nullptr;
    }
    m_nPropertyMode[BLOB_AREA] = 1;
    m_nSortingProperty = 0;
    m_nThresholdType = BLOB_THRESHOLD_ABSOLUTE;
    m_nThresholdAbsMin = 0;
    m_nThresholdAbsMax = 127;
    m_bThresholdAbsInvert = false;
    m_nThresholdOffsetMin = -20;
    m_nThresholdOffsetMax = 20;
    m_bThresholdOffsetInvert = false;
    // A negative reference means none has been set; SelectThreshold refuses the relative threshold
    // type until it is 0 or more.
    m_nReferenceValue = -1;
    m_nHistogramBinWidth = 1;
    m_nPolarity = BLOB_DARK_ON_LIGHT;
    m_fThresholdCorrectionFactor = 0.0f;
    m_bSubpixel = true;
    m_bBorderBlobActive = false;
    m_nSortingOrder = 1;
    m_bNumBlobActive = true;
    m_nNumBlobMin = 1;
    m_nNumBlobMax = 10;
    m_bNumBlobInvert = false;
    m_dFaceUpExponent = 2.0;
    m_dFaceUpOffset = 0.0;
    m_dRectangle2ThresholdMinDeviation = -5.0;
    m_dRectangle2ThresholdMaxDeviation = 5.0;
    m_nRectangle2DefectSizeMin = 1;
    m_dRectangle3ThresholdMinDeviation = -5.0;
    m_dRectangle3ThresholdMaxDeviation = 5.0;
    m_nRectangle3DefectSizeMin = 1;
    m_nRectangle5EdgeletRadius = 20;
    m_nRectangle5EdgeletMode = 0;
    m_nRectangle5AngleTolerance = 10;
    m_nRectangle5AngleSmoothing = 3;
    m_nRectangle5PositionSmoothing = 10;
    m_dRectangle5ThresholdMinDeviation = -5.0;
    m_dRectangle5ThresholdMaxDeviation = 5.0;
    m_nRectangle5DefectSizeMin = 1;
    m_dCircle1ThresholdMinDeviation = -5.0;
    m_dCircle1ThresholdMaxDeviation = 5.0;
    m_nCircle1DefectSizeMin = 1;
    m_dEllipse2ThresholdMinDeviation = -5.0;
    m_dEllipse2ThresholdMaxDeviation = 5.0;
    m_nEllipse2DefectSizeMin = 1;
    m_nDent1EdgeletRadius = 3;
    m_nDent1SearchRadius = 6;
    m_dDent1ThresholdMaxCurveLeft = 2.0943951023931953;
    m_dDent1ThresholdMaxCurveRight = 2.0943951023931953;
    m_dDent1ThresholdMaxDentInward = 0.17453292519943295;
    m_dDent1ThresholdMaxDentOutward = 0.17453292519943295;
    m_nDent1DefectSizeMin = 1;
    m_nTest1Param1 = m_nTest1Param2 = m_nTest2Param1 = m_nTest2Param2 = 0;

    // -1 stands for "no run yet", which keeps this state apart from a threshold of 0 or a run that
    // found 0 blobs.
    m_nThresholdMin = m_nThresholdMax = -1;
    m_bThresholdInvert = false;
    m_nNumBlob = -1;
    m_bTooManyBlob = false;
    m_pMaskImage = nullptr;
    m_pOverlayImage = nullptr;
    m_nOverlayRow = m_nOverlayColumn = -1;
    m_pBlobRow1 = m_pBlobColumn1 = m_pBlobRow2 = m_pBlobColumn2 = nullptr;
    m_pBlobCenterRow = m_pBlobCenterColumn = nullptr;
    m_pOverlayBlobIndex = nullptr;
    m_bHighlightByIndex = true;
    m_nHighlightedBlob = -1;
    m_nHighlightRow = m_nHighlightColumn = -1;

    // Has to follow the property modes and the sorting property above, because the flags are
    // derived from both.
    UpdatePropertyFlags();
    ResetResults();
}

CDtc_Blob::~CDtc_Blob()
{
    // With the scratch object gone, FreePropertyValues takes its deleting branch instead of
    // returning the arrays to the spare pool.
    m_pScratch.reset();
    FreeOverlay1();
    FreeOverlay2();
    FreePropertyValues();
    DeleteRois();
}

int CDtc_Blob::GetType()
{
    return DETECTOR_BLOB;
}

// The detector has a single region, at index 0. A null region is treated as type 0 and rejected
// with the bad types. The purpose is corrected on the caller's own object, and both overlays are
// released because they belong to the previous region.
int CDtc_Blob::SetRoi(CRoi* roi, unsigned int index)
{
    if (index != 0) {
        LogMessage(LOG_LEVEL_ERROR, "Error: Bad ROI index!\n");
        return -1;
    }
    const int type = roi ? roi->GetType() : 0;
    if (type < ROI_CIRCLE || type > ROI_RECTANGLE_MASK) {
        LogMessage(LOG_LEVEL_ERROR, "Error: Bad ROI type!\n");
        return -1;
    }
    if (roi->m_nPurpose != ROI_PURPOSE_SEARCH) {
        roi->m_nPurpose = ROI_PURPOSE_SEARCH;
        LogMessage(LOG_LEVEL_WARNING, "Warning: ROI purpose adjusted!\n");
    }
    StoreRoi(roi, 0);
    FreeOverlay1();
    FreeOverlay2();
    return 0;
}

// Recycles the value arrays where possible, so that the next run can use them without a new
// allocation. Afterwards all result pointers are null, which makes a second call harmless.
void CDtc_Blob::FreePropertyValues()
{
    for (int i = 0; i < BLOB_NUM_PROPERTY; ++i) {
        // An array goes back to the pool only if it is the very one the scratch object issued for
        // this property; an array from elsewhere is deleted. The capacity travels with it, because
        // PreparePropertyValues uses it to decide whether the array is large enough.
        if (m_pScratch && m_pPropertyValue[i] && m_pPropertyValue[i] == m_pScratch->issuedValues[i]) {
            m_pScratch->spareValues[i].reset(m_pPropertyValue[i]);
            m_pScratch->spareValueCapacity[i] = m_pScratch->valueCapacity[i];
        } else {
            delete[] m_pPropertyValue[i];
        }
        m_pPropertyValue[i] = nullptr;
        if (m_pScratch)
            m_pScratch->issuedValues[i] = nullptr;
    }
}

// Returns the results to their state before any run and leaves the settings as they are. Execute
// calls it first, so nothing from an earlier image survives a run that stops early.
int CDtc_Blob::ResetResults()
{
    FreePropertyValues();
    FreeOverlay1();
    FreeOverlay2();
    m_nThresholdMin = -1;
    m_nThresholdMax = -1;
    m_bThresholdInvert = false;
    m_nNumBlob = -1;
    m_bTooManyBlob = false;
    m_nOverlayRow = -1;
    m_nOverlayColumn = -1;
    ClearDetectorResult(this);
    return 0;
}

// Mode 0 leaves a property out unless sorting or another property needs it, 1 and 2 have it
// computed, and 2 also makes its range a filter. The flags are rebuilt at once, so the next run
// allocates the matching arrays.
int CDtc_Blob::SetPropertyMode(int id, int mode)
{
    if (!ValidId(id)) {
        LogMessage(LOG_LEVEL_ERROR, "Invalid property!\n");
        return -1;
    }
    // As an unsigned number a negative mode is far above 2, so this rejects both sides.
    if ((unsigned)mode > 2u) {
        LogMessage(LOG_LEVEL_ERROR, "Invalid value for setting property '%s'!\n", BlobPropertyName(id));
        return -1;
    }
    m_nPropertyMode[id] = mode;
    UpdatePropertyFlags();
    return 0;
}

int CDtc_Blob::GetPropertyMode(int id)
{
    if (!ValidId(id)) {
        LogMessage(LOG_LEVEL_ERROR, "Invalid property!\n");
        return -1;
    }
    return m_nPropertyMode[id];
}

// The sorting property is computed even if its mode is 0, since the blobs cannot be ordered
// without its values. Rebuilding the flags also drops the previous sorting property if nothing
// else needs it.
int CDtc_Blob::SetSortingProperty(int id)
{
    if (!ValidId(id)) {
        LogMessage(LOG_LEVEL_ERROR, "Invalid property!\n");
        return -1;
    }
    m_nSortingProperty = id;
    UpdatePropertyFlags();
    return 0;
}

int CDtc_Blob::GetSortingProperty()
{
    return m_nSortingProperty;
}

// Rebuilds all flags from the modes and the sorting property instead of adjusting them, so a
// property that is no longer needed is switched off again.
void CDtc_Blob::UpdatePropertyFlags()
{
    bool* f = m_bComputeProperty;
    for (int i = 0; i < BLOB_NUM_PROPERTY; ++i)
        f[i] = m_nPropertyMode[i] != 0;
    if (ValidId(m_nSortingProperty))
        f[m_nSortingProperty] = true;
    else
        LogMessage(LOG_LEVEL_ERROR, "Invalid property!\n");
    // StorePixelValues writes ids 6 and 7 for every blob without testing their flags, so their
    // arrays must exist in every run.
    f[6] = f[7] = true;
    struct Group
    {
        int from, to, baseFrom, baseTo;
    };
    // If any id in from..to is wanted, all of baseFrom..baseTo are computed with it: sorting by 93
    // also switches on 87 to 91. Later code depends on this when it tests only the first id of a
    // base block before writing the whole block.
    static const Group groups[] = {{8, 13, 8, 11},   {14, 33, 14, 18}, {34, 53, 34, 38}, {54, 73, 54, 58},
                                   {74, 86, 74, 76},  {87, 98, 87, 91}, {99, 120, 99, 103}};
    // Every base block lies inside its own group and the groups do not overlap, so one pass is
    // enough and their order does not matter.
    for (const Group& g : groups)
        if (AnyFlag(f, g.from, g.to))
            for (int i = g.baseFrom; i <= g.baseTo; ++i)
                f[i] = true;
}

// ---------------------------------------------------------------------------
// The run.

// The threshold interval of this run (also kept as the applied threshold); 0, or
// 1 after logging.
int CDtc_Blob::SelectThreshold(CImage* image, const CRoi* roi, int* lowOut, int* highOut, bool* invertOut)
{
    int low = 0, high = 255;
    bool invert = false;
    switch (m_nThresholdType) {
    case BLOB_THRESHOLD_ABSOLUTE:
        low = m_nThresholdAbsMin;
        high = m_nThresholdAbsMax;
        invert = m_bThresholdAbsInvert;
        m_nThresholdMin = low;
        m_nThresholdMax = high;
        m_bThresholdInvert = invert;
        break;
    case BLOB_THRESHOLD_RELATIVE_OFFSET: {
        if (m_nReferenceValue < 0) {
            LogMessage(LOG_LEVEL_ERROR, "Error: Reference value invalid!\n");
            return 1;
        }
        // The sums are formed in 64 bits so that large offsets cannot overflow. The applied
        // threshold keeps the unclamped limits, while the interval used on the pixels is brought
        // into 0..255 below.
        const long long lo = (long long)m_nReferenceValue + m_nThresholdOffsetMin;
        const long long hi = (long long)m_nReferenceValue + m_nThresholdOffsetMax;
        m_nThresholdMin = (int)lo;
        m_nThresholdMax = (int)hi;
        m_bThresholdInvert = m_bThresholdOffsetInvert;
        invert = m_bThresholdOffsetInvert;
        // An interval wholly outside 0..255 matches no gray value, but clamping would still leave
        // one. Reference 10 with offsets -40 and -20 gives -30..-10, which would clamp to 0..0 and
        // select black pixels; the full range with invert flipped selects none, or all if
        // inversion was requested.
        if ((lo < 0 && hi < 0) || (lo > 255 && hi > 255)) {
            low = 0;
            high = 255;
            invert = !invert;
        } else {
            // Here the interval reaches into the gray range: reference 10 with offsets -20 and 20
            // gives -10..30, which becomes 0..30.
            low = (int)std::min<long long>(std::max<long long>(lo, 0), 255);
            high = (int)std::min<long long>(std::max<long long>(hi, 0), 255);
        }
        break;
    }
    case BLOB_THRESHOLD_DYNAMIC: {
        unsigned char split = 0;
        double means[2] = {0.0, 0.0};
        // The split value and the two class means come from the pixels of the region, so this type
        // needs the image. The polarity and the correction factor then turn them into an interval,
        // and inversion stays off.
        if (ComputeTwoClassThreshold(image, roi, m_nHistogramBinWidth, &split, means) != 0) {
            LogMessage(LOG_LEVEL_ERROR, "Error: Calculation of dynamic threshold failed!\n");
            return 1;
        }
        unsigned char lo = 0, hi = 255;
        ComputeDynamicThreshold(split, (double)m_fThresholdCorrectionFactor, means, m_nPolarity, &lo, &hi);
        low = lo;
        high = hi;
        invert = false;
        m_nThresholdMin = low;
        m_nThresholdMax = high;
        m_bThresholdInvert = false;
        break;
    }
    default:
        LogMessage(LOG_LEVEL_ERROR, "Error: Invalid threshold type!\n");
        return 1;
    }
    *lowOut = low;
    *highOut = high;
    *invertOut = invert;
    return 0;
}

// Drops (labelMap -1) every blob with a pixel on the border of the search region.
int CDtc_Blob::RejectBorderBlobs(const CRoi* roi, bool isMask, unsigned char* binary, int rows, int cols, int R0,
                                 int C0, int imageRows, int n, std::vector<int>& labelMap)
{
    const CBlobLabeller& labeller = m_pScratch->labeller;
    if (isMask) {
        // For a mask region the border is traced on the flag image itself, since it follows the
        // mask cells and not a geometric outline.
        int count = 0, *lengths = nullptr, **rl = nullptr, **cl = nullptr;
        if (CalculateAllBlobContour(binary, rows, cols, &count, &lengths, &rl, &cl) != 0) {
            LogMessage(LOG_LEVEL_ERROR, "Error: CalculateAllBlobContour() failed!\n");
            return 1;
        }
        for (int k = 0; k < count; ++k)
            for (int i = 0; i < lengths[k]; ++i) {
                const int L = labeller.LabelAt(rl[k][i], cl[k][i]);
                // Border points without a blob have no label in 1..n and are ignored. A blob met
                // at several points is just set to -1 again.
                if (L >= 1 && L <= n)
                    labelMap[L] = -1;
            }
        FreeContourLists(count, lengths, rl, cl);
    } else {
        // the outline's points visited, not stored: with many blobs its arrays
        // would add to the run's peak
        const int rc = VisitContour(roi, imageRows, [&](int row, int column) {
            // The outline comes in image coordinates while the labels count from the origin of the
            // flag image: with R0 = 100, image row 105 is label row 5. Points beside the flag
            // image carry no label and are skipped.
            const int r = row - R0, c = column - C0;
            if (r < 0 || r >= rows || c < 0 || c >= cols)
                return;
            const int L = labeller.LabelAt(r, c);
            if (L >= 1 && L <= n)
                labelMap[L] = -1;
        });
        if (rc != 0) {
            LogMessage(LOG_LEVEL_ERROR, "Error: CalculateContour() failed!\n");
            return 1;
        }
    }
    return 0;
}

// Values of every blob that follow from its pixel statistics alone.
void CDtc_Blob::StorePixelValues(int n, int R0, int C0)
{
    Scratch& S = *m_pScratch;
    const bool* want = m_bComputeProperty;
    float* const* vals = S.values;
    const BlobLabelStats* st = S.stats.data();
    // The statistics are relative to the flag image, so positions need this origin added to become
    // image coordinates; sizes, axes and angles do not.
    const float fR0 = (float)R0, fC0 = (float)C0;
    // This must remain the same condition as in BinariseAndLabel, which has the moments filled
    // only then; otherwise the loop would index an empty vector.
    const bool wantPixelMoments = AnyFlag(want, 87, 98);
    for (int L = 1; L <= n; ++L) {
        const BlobLabelStats& s = st[L];
        float meanRow = 0, meanCol = 0, minorAxis = 0, majorAxis = 0, momentAngle = 0;
        DeriveBlobLabelValues(s, wantPixelMoments ? &S.moments[L] : nullptr, &meanRow, &meanCol, &minorAxis,
                              &majorAxis, &momentAngle);
        if (want[1])
            vals[1][L] = (float)s.area;
        vals[6][L] = fR0 + meanRow;
        vals[7][L] = fC0 + meanCol;
        // The flag of id 8 speaks for 8 to 11, which UpdatePropertyFlags switches on together.
        // Rows 4 to 9 with R0 = 100 give the centre 106.5 and, as both end rows count, a height of
        // 6.
        if (want[8]) {
            vals[8][L] = fR0 + (float)(s.minRow + s.maxRow) / 2.0f;
            vals[9][L] = fC0 + (float)(s.minColumn + s.maxColumn) / 2.0f;
            vals[10][L] = (float)(s.maxRow - s.minRow + 1);
            vals[11][L] = (float)(s.maxColumn - s.minColumn + 1);
        }
        // One test covers 87 to 91 for the same reason. The axes arrive as half lengths and are
        // stored doubled.
        if (want[87]) {
            vals[87][L] = fR0 + meanRow;
            vals[88][L] = fC0 + meanCol;
            vals[89][L] = 2.0f * minorAxis;
            vals[90][L] = 2.0f * majorAxis;
            vals[91][L] = momentAngle;
        }
        if (want[93] || want[94]) {
            double e = -1, a = -1;
            CalculateEccentricity(s.area, minorAxis, majorAxis, &e, &a);
            if (want[93])
                vals[93][L] = (float)e;
            if (want[94])
                vals[94][L] = (float)a;
        }
    }

}

// Wraps Run so that every way out of it passes the same cleanup, timing and printing. The timer
// starts before the reset, so the reported time includes it.
int CDtc_Blob::Execute(CImage* image, const CTransformation* pose, int timeLimitMs)
{
    TimerData timer;
    TimerStart(&timer);
    ResetResults();
    const int result = Run(image, pose, timeLimitMs, &timer);
    if (result != RUN_OK) {
        // A failed or timed-out run leaves no partial results (the applied
        // threshold and the too-many-blobs count stay).
        FreePropertyValues();
        FreeOverlay1();
        FreeOverlay2();
        // When there are too many blobs, BinariseAndLabel leaves the count as a negative number
        // for the caller to read; after any other failure the count returns to -1.
        if (!m_bTooManyBlob)
            m_nNumBlob = -1;
        m_bValid = false;
        m_bPass = false;
        m_dResult = -1.0;
    }
    m_nExecTime = TimerElapsedMs(&timer);
    PrintResults(stdout);
    return result;
}

// Carries out the steps in a fixed order, since each builds on the data of the one before, and
// returns at the first failure. It does not clean up results itself; Execute does that for any
// code other than RUN_OK.
int CDtc_Blob::Run(CImage* image, const CTransformation* pose, int timeLimitMs, TimerData* timer)
{
    if (m_bTeachRequired && !m_bTaught) {
        LogMessage(LOG_LEVEL_ERROR, "Error: Detector has not been teached!\n");
        return RUN_ERROR;
    }
    if (!image) {
        LogMessage(LOG_LEVEL_ERROR, "Error: Image with wrong color type!\n");
        return RUN_ERROR;
    }
    if (AdoptImage(this, image) != 0)
        return RUN_ERROR;
    if (!image->m_pPlane[0]) {
        LogMessage(LOG_LEVEL_ERROR, "Error: Not all channels of image available!\n");
        return RUN_ERROR;
    }
    // The moved copy is owned here and is released on every return path.
    std::unique_ptr<CRoi> roi;
    bool isMask = false;
    if (PrepareSearchRoi(image, pose, &roi, &isMask) != RUN_OK)
        return RUN_ERROR;

    BlobImage img;
    int result = BinariseAndLabel(image, roi.get(), timer, timeLimitMs, &img);
    if (result != RUN_OK)
        return result;
    // Filled by PreparePropertyValues and handed on to MeasureBlobs, so that it is known there
    // which range filters have already been applied.
    bool early[BLOB_NUM_PROPERTY] = {false};
    result = PreparePropertyValues(img, early, timer, timeLimitMs);
    if (result != RUN_OK)
        return result;

    // Blobs touching the border of the search region.
    if (!m_bBorderBlobActive && RejectBorderBlobs(roi.get(), isMask, img.binary, img.rows, img.cols, img.R0, img.C0,
                                                  image->m_nRows, img.n, m_pScratch->labelMap) != 0)
        return RUN_ERROR;

    // The overlay is the binary image itself, turned into overlay flags at the end.
    if (AttachOverlay(img.binary, img.rows, img.cols) != 0) {
        LogMessage(LOG_LEVEL_ERROR, "Error: AllocateOverlay1() failed!\n");
        return RUN_ERROR;
    }

    result = MeasureBlobs(img, early, timer, timeLimitMs);
    if (result != RUN_OK)
        return result;
    return PublishResults(image, roi.get(), isMask, img);
}

// Local copy of the search region, moved by the pose, checked against the image
// (or, for a mask region, against its mask).
int CDtc_Blob::PrepareSearchRoi(CImage* image, const CTransformation* pose, std::unique_ptr<CRoi>* roiOut,
                                bool* isMaskOut)
{
    const CRoi* searchRoi = m_ppRoi ? m_ppRoi[0] : nullptr;
    const int roiType = searchRoi ? searchRoi->GetType() : 0;
    std::unique_ptr<CRoi> roi(NewRoiOfType(roiType));
    if (!roi) {
        LogMessage(LOG_LEVEL_ERROR, "Error: Bad ROI type!\n");
        return RUN_ERROR;
    }
    // The pose is applied to a copy, so the stored region stays where it was taught and the
    // movements of successive runs do not add up. Without a pose the identity is used.
    roi->Assign(searchRoi, false);
    roi->m_nPurpose = searchRoi->m_nPurpose;
    CTransformation identity;
    roi->Transform(pose ? pose : &identity);

    // A mask region is not tested against the image here, as its rectangle may reach beyond the
    // edge where the mask excludes the pixels. ThresholdSubimageInto reports the error if a pixel
    // selected by the mask lies outside.
    const bool isMask = roiType == ROI_RECTANGLE_MASK;
    if (isMask) {
        unsigned char* mask = nullptr;
        int mr = 0, mc = 0;
        static_cast<CRoi_RectangleMask*>(roi.get())->GetMask(&mask, &mr, &mc);
        if (!mask) {
            LogMessage(LOG_LEVEL_ERROR, "Error: No mask is allocated for ROI!\n");
            return RUN_ERROR;
        }
        // The same size rule as in CheckSearchRegion: each side may differ by 1 from twice the
        // rounded half size.
        if (std::abs(mr - 2 * (int)std::floor(roi->GetHalfHeight() + 0.5)) > 1 ||
            std::abs(mc - 2 * (int)std::floor(roi->GetHalfWidth() + 0.5)) > 1) {
            LogMessage(LOG_LEVEL_ERROR, "Error: Mask and ROI do not match in size!\n");
            return RUN_ERROR;
        }
    } else if (!roi->IsInsideImage(image->m_nRows, image->m_nCols)) {
        LogMessage(LOG_LEVEL_ERROR, "Error: Search ROI not completely inside image!\n");
        return RUN_ERROR;
    }
    *roiOut = std::move(roi);
    *isMaskOut = isMask;
    return RUN_OK;
}

// Answers for the moved region without changing the stored one. False is also returned if there is
// no region or if it is a mask region, so it does not by itself prove that the region fits.
bool CDtc_Blob::SearchRoiBeyondImage(int rows, int cols, const CTransformation* pose) const
{
    const CRoi* searchRoi = m_ppRoi ? m_ppRoi[0] : nullptr;
    const int roiType = searchRoi ? searchRoi->GetType() : 0;
    std::unique_ptr<CRoi> roi(NewRoiOfType(roiType));
    if (!roi || roiType == ROI_RECTANGLE_MASK)
        return false;
    roi->Assign(searchRoi, false);
    CTransformation identity;
    roi->Transform(pose ? pose : &identity);
    return !roi->IsInsideImage(rows, cols);
}

// Threshold, binary image of the region and its labels with their one-pass
// statistics.
int CDtc_Blob::BinariseAndLabel(CImage* image, const CRoi* roi, TimerData* timer, int timeLimitMs, BlobImage* out)
{
    Scratch& S = *m_pScratch;
    const int imageRows = image->m_nRows, imageCols = image->m_nCols;
    const unsigned char* plane = image->m_pPlane[0];
    BlobImage& img = *out;
    if (SelectThreshold(image, roi, &img.low, &img.high, &img.invert) != 0)
        return RUN_ERROR;
    if (TimedOut(timer, timeLimitMs, "Warning: Blob timed out after calculation of threshold.\n", 0))
        return RUN_TIMEOUT;

    // The flag image is placed in the scratch buffer, so img.binary is valid only until that
    // buffer is resized by a later run.
    const int thr = ThresholdSubimageInto(roi, plane, imageRows, imageCols, (unsigned char)img.low,
                                          (unsigned char)img.high, img.invert, S.binary, &img.binary, &img.rows,
                                          &img.cols, &img.R0, &img.C0);
    if (thr != 0) {
        LogMessage(LOG_LEVEL_ERROR, "Error: ThresholdSubimage() failed!\n");
        return RUN_ERROR;
    }
    // An empty region is no error for ThresholdSubimageInto, which returns 0 with zero sizes; for
    // a run it is one, as there is nothing to label.
    if (img.rows < 1 || img.cols < 1) {
        LogMessage(LOG_LEVEL_ERROR, "Error: Subimage with size <= 0!\n");
        return RUN_ERROR;
    }
    unsigned char** rowPtrRaw = nullptr;
    if (AllocMatrixSub(img.rows, img.R0, plane, imageCols, img.C0, &rowPtrRaw) != 0) {
        LogMessage(LOG_LEVEL_ERROR, "Error: AllocMatrixSub() failed!\n");
        return RUN_ERROR;
    }
    // From here the pointer array has an owner, so the returns below need no explicit release.
    img.rowPtr.reset(rowPtrRaw);
    img.cells = (std::size_t)img.rows * img.cols;

    // If no moments are wanted, the vector is swapped with an empty one, which gives back its
    // memory; clear() would keep the capacity of an earlier run.
    const bool wantPixelMoments = AnyFlag(m_bComputeProperty, 87, 98);
    int candidates = 0;
    // no label image: the labeller's runs stand for it
    if (!wantPixelMoments)
        std::vector<BlobLabelMoments>().swap(S.moments);
    const int lab = S.labeller.Label(img.binary, img.rows, img.cols, nullptr, &img.n, &candidates, &S.stats,
                                     wantPixelMoments ? &S.moments : nullptr);
    // Checked before the labelling result, so a run that is both late and overfull ends as a
    // timeout and stores no count.
    if (TimedOut(timer, timeLimitMs, "Warning: Blob timed out after calculation of blob image.\n", 0))
        return RUN_TIMEOUT;
    if (lab != 0) {
        LogMessage(LOG_LEVEL_ERROR, "Error: GetBlob2 failed with return value %d!\n", lab);
        // the count of candidates, so that the overflow never reads as "0 blobs"
        m_nNumBlob = -candidates;
        // This flag makes Execute keep the negative count instead of resetting it to -1.
        m_bTooManyBlob = true;
        return RUN_ERROR;
    }
    // Exactly MAX_NUM_BLOB blobs are still accepted. Above that the negated count is stored in the
    // same way as for a labelling failure.
    if (img.n > MAX_NUM_BLOB) {
        LogMessage(LOG_LEVEL_ERROR, "Error: No. of blobs exceeds MAX_NUM_BLOB: %d > %d!\n", img.n, MAX_NUM_BLOB);
        m_nNumBlob = -img.n;
        m_bTooManyBlob = true;
        return RUN_ERROR;
    }
    return RUN_OK;
}

// The value arrays of this run, the values that follow from the pixel
// statistics, and the early filter on them (before any contour work); early[id]
// tells which filters are done.
int CDtc_Blob::PreparePropertyValues(const BlobImage& img, bool* early, TimerData* timer, int timeLimitMs)
{
    Scratch& S = *m_pScratch;
    const int n = img.n;
    const bool* want = m_bComputeProperty;
    std::vector<int>& labelMap = S.labelMap;
    // Labels start at 1, so n blobs need n + 1 entries and entry 0 is unused. Every entry is
    // rewritten with its own label, which clears the rejections of the previous run.
    labelMap.resize((std::size_t)n + 1);
    for (int L = 0; L <= n; ++L)
        labelMap[L] = L;
    for (int id : kEarlyIds)
        early[id] = m_nPropertyMode[id] == 2;

    // The values by label go into the arrays the run hands out at the end
    // (kept from the previous run when large enough), which are then
    // compacted in place to the accepted blobs in result order.
    float* const* vals = S.values;
    for (int id = 0; id < BLOB_NUM_PROPERTY; ++id) {
        // Unwanted properties get a null pointer, so that no array of an earlier run can be
        // mistaken for a current one.
        S.values[id] = nullptr;
        if (!want[id])
            continue;
        if (!S.spareValues[id] || S.spareValueCapacity[id] < (std::size_t)n + 1) {
            // The array that is too small goes before the larger one is requested, so the two
            // never occupy memory together.
            S.spareValues[id].reset();
            S.spareValues[id].reset(new (std::nothrow) float[(std::size_t)n + 1]);
            S.spareValueCapacity[id] = S.spareValues[id] ? (std::size_t)n + 1 : 0;
            if (!S.spareValues[id]) {
                LogMessage(LOG_LEVEL_ERROR, "Error: Allocation failure\n");
                LogMessage(LOG_LEVEL_ERROR, "Error: AllocVector() failed!\n");
                return RUN_ERROR;
            }
        }
        S.values[id] = S.spareValues[id].get();
        // The fill covers all n + 1 entries, five floats for four blobs, and makes -1 the value of
        // whatever is not measured. It also wipes old values from a reused array.
        std::fill(S.values[id], S.values[id] + n + 1, -1.0f);
    }

    // Pixel-based values from the label statistics.
    StorePixelValues(n, img.R0, img.C0);
    if (TimedOut(timer, timeLimitMs, "Warning: Blob timed out after calculation of blob properties.\n", 0))
        return RUN_TIMEOUT;

    for (int id : kEarlyIds) {
        if (!early[id] || !want[id])
            continue;
        // The filters combine as a logical and: a blob is dropped by the first range it fails and
        // is not tested again. Its values stay in the arrays; just its entry in the label map
        // changes.
        for (int L = 1; L <= n; ++L)
            if (labelMap[L] >= 0 && !InRange(vals[id][L], m_fRangeMin[id], m_fRangeMax[id], m_bRangeInvert[id]))
                labelMap[L] = -1;
    }
    return RUN_OK;
}
