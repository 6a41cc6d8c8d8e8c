/*
 * Finds blobs in a grey-value image, measures them, filters them by property ranges and judges the
 * result by the number left. Execute resets the old results, calls Run and clears partial results
 * if Run fails. Run picks a threshold, binarises the search region, labels it, then rejects blobs
 * in rising order of cost: pixel statistics, region border, contour shapes. Survivors are
 * renumbered, sorted and written to the property arrays, boxes and overlay. Scratch buffers are
 * shared by the steps and reused between runs, and the binary image ends up as the overlay, so the
 * order of steps matters.
 */
#include "Dtc_Blob.h"

#include <algorithm>
#include <cmath>
#include <cstring>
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

namespace {

// Time check after a stage; true when the run must stop.
bool TimedOut(TimerData* timer, int limitMs, const char* warning, int label)
{
    // A limit below 1 switches the time check off, so 0 means no limit.
    if (limitMs < 1)
        return false;
    const int elapsed = TimerElapsedMs(timer);
    // The limit itself is still allowed: with 50 ms, an elapsed 50 goes on and 51 stops. After the
    // cast a negative elapsed time becomes a huge number and counts as over the limit.
    if ((unsigned)elapsed <= (unsigned)limitMs)
        return false;
    LogMessage(LOG_LEVEL_INFO, "Preset timeout: %d ms, consumed time: %d\n", limitMs, elapsed);
    LogMessage(LOG_LEVEL_WARNING, warning, label);
    return true;
}

// Returns nullptr both for an unknown type and for a failed allocation, so the caller cannot tell
// the two apart; Run logs either as a bad ROI type. The caller owns the new object.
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

// Properties whose values StorePixelValues can fill without a contour, so Run can filter on them
// before any tracing. Property 92 is left out because it needs the contour. Properties 6 and 7 are
// also known early but are filtered in the final pass. Adding an id here is only right if its
// value is complete before the early filter runs.
const int kEarlyIds[] = {1, 8, 9, 10, 11, 87, 88, 89, 90, 91, 93, 94};

// Bits of the binary image that hold the contour marks of accepted blobs while
// the run still traces on it (bits the binary image does not use otherwise).
enum
{
    BIN_CONTOUR = 0x04,
    BIN_OUT_OF_BAND = 0x10,
    BIN_DEFECT = 0x20
};

// Overlay flags of every binary byte.
struct OverlayTable
{
    unsigned char flags[256];
    OverlayTable()
    {
        // Building all 256 combinations once lets WriteOverlay translate each byte with a single
        // lookup. Several bits may be set together, for example foreground plus contour plus
        // defect, and each adds its own overlay flag.
        for (int b = 0; b < 256; ++b)
            flags[b] = (unsigned char)(((b & BLOB_BIT_OFF_MASK) ? BLOB_OVERLAY_OFF_MASK : 0) |
                                       ((b & BLOB_BIT_FOREGROUND) ? BLOB_OVERLAY_SELECTED : 0) |
                                       ((b & BIN_CONTOUR) ? BLOB_OVERLAY_CONTOUR : 0) |
                                       ((b & BIN_OUT_OF_BAND) ? BLOB_OVERLAY_OUT_OF_BAND : 0) |
                                       ((b & BIN_DEFECT) ? BLOB_OVERLAY_DEFECT : 0));
    }
};

// DrawContourIntoOverlay on the binary image's mark bits.
void MarkContour(unsigned char* binary, int rows, int cols, const int* contourRows, const int* contourCols, int count,
                 const char* marks)
{
    // Only adds bits to the pixels and leaves the foreground bit alone, so TraceBlobContour, which
    // is given BLOB_BIT_FOREGROUND, can go on working on the same buffer for the blobs that
    // follow. A null marks pointer draws the plain contour.
    for (int i = 0; i < count; ++i) {
        const int r = contourRows[i], c = contourCols[i];
        // Points are in subimage coordinates; one that falls outside is logged and skipped,
        // because the index below would otherwise leave the buffer.
        if (r < 0 || r >= rows || c < 0 || c >= cols) {
            LogMessage(LOG_LEVEL_ERROR, "Warning: Pixel for overlay outside of image!\n");
            continue;
        }
        unsigned char& px = binary[(std::size_t)r * cols + c];
        px |= BIN_CONTOUR;
        if (!marks)
            continue;
        // Marks of several shape groups are OR-ed: a point that one group counts
        // as a defect (2) stays a defect whatever another group says of it.
        const unsigned m = (unsigned char)marks[i];
        // Bit 1 means out of band and bit 2 means defect, so 0 to 3 are the only values read;
        // anything larger leaves just the contour bit. A mark of 3 is drawn as a defect, since bit
        // 2 is tested first.
        if (m > 3)
            continue;
        if (m & 2)
            px |= BIN_DEFECT;
        else if ((m & 1) && !(px & BIN_DEFECT))
            px |= BIN_OUT_OF_BAND;
    }
}

// Execute hands these values to its caller as plain ints. Everything other than RUN_OK makes
// Execute throw away the partial results.
enum RunResult
{
    RUN_OK = 0,
    RUN_ERROR = 1,
    RUN_TIMEOUT = 4
};

} // namespace

// Sets the default parameters and puts every owned pointer to null. The nulls have to be in place
// before ResetResults at the end, because that call deletes the property arrays and releases the
// overlays.
CDtc_Blob::CDtc_Blob(int rows, int columns) : m_pScratch(new Scratch)
{
    InitDetector(rows, columns, 1);
    m_eColor = COLOR_SINGLE;
    m_bChannel[0] = true;
    m_bChannel[1] = m_bChannel[2] = m_bChannel[3] = false;
    m_nChannelSingle = 1;
    m_dResultMin = 50.0;
    m_dResultMax = 100.0;
    m_bInvert = false;
    m_bTeachRequired = false;
    m_bTaught = true;

    for (int i = 0; i < BLOB_NUM_PROPERTY; ++i) {
        m_nPropertyMode[i] = 0;
        m_bComputeProperty[i] = false;
        m_fRangeMin[i] = -1000000.0f;
        m_fRangeMax[i] = 1000000.0f;
        m_bRangeInvert[i] = false;
        m_pPropertyValue[i] = nullptr;
    }
    // Mode 0 leaves a property out, 1 computes it, and 2 computes it and also rejects blobs
    // outside its range. By default only the area is asked for.
    m_nPropertyMode[BLOB_AREA] = 1;
    m_nSortingProperty = 0;
    m_nThresholdType = BLOB_THRESHOLD_ABSOLUTE;
    m_nThresholdAbsMin = 0;
    m_nThresholdAbsMax = 127;
    m_bThresholdAbsInvert = false;
    m_nThresholdOffsetMin = -20;
    m_nThresholdOffsetMax = 20;
    m_bThresholdOffsetInvert = false;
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

    // Derives the compute flags from the modes and the sorting property set above, so this has to
    // follow both.
    UpdatePropertyFlags();
    ResetResults();
}

CDtc_Blob::~CDtc_Blob()
{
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

int CDtc_Blob::SetRoi(CRoi* roi, unsigned int index)
{
    // The detector has a single search region, stored at index 0.
    if (index != 0) {
        LogMessage(LOG_LEVEL_ERROR, "Error: Bad ROI index!\n");
        return -1;
    }
    // A null pointer is given type 0, which the range test must reject before roi is dereferenced
    // below. This relies on ROI_CIRCLE being greater than 0.
    const int type = roi ? roi->GetType() : 0;
    if (type < ROI_CIRCLE || type > ROI_RECTANGLE_MASK) {
        LogMessage(LOG_LEVEL_ERROR, "Error: Bad ROI type!\n");
        return -1;
    }
    // Changes the caller's object, with a warning, instead of refusing it.
    if (roi->m_nPurpose != ROI_PURPOSE_SEARCH) {
        roi->m_nPurpose = ROI_PURPOSE_SEARCH;
        LogMessage(LOG_LEVEL_WARNING, "Warning: ROI purpose adjusted!\n");
    }
    StoreRoi(roi, 0);
    // The overlays describe the previous region, so they are dropped as soon as another one is
    // stored.
    FreeOverlay1();
    FreeOverlay2();
    return 0;
}

void CDtc_Blob::FreePropertyValues()
{
    for (int i = 0; i < BLOB_NUM_PROPERTY; ++i) {
        delete[] m_pPropertyValue[i];
        m_pPropertyValue[i] = nullptr;
    }
}

// Puts every result back to its "no run yet" state, with -1 as the mark for numbers. Parameters
// and the highlight selection are kept. Execute calls this first, so values of an earlier run
// cannot be read as those of the present one.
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
    m_dResult = -1.0;
    m_bPass = false;
    m_bValid = false;
    m_bTimedOut = false;
    m_nExecTime = -1;
    return 0;
}

int CDtc_Blob::SetPropertyMode(int id, int mode)
{
    if (!ValidId(id)) {
        LogMessage(LOG_LEVEL_ERROR, "Invalid property!\n");
        return -1;
    }
    // The unsigned cast lets one comparison reject negative modes as well: -1 becomes a huge
    // number and fails like 3 does.
    if ((unsigned)mode > 2u) {
        LogMessage(LOG_LEVEL_ERROR, "Invalid value for setting property '%s'!\n", BlobPropertyName(id));
        return -1;
    }
    m_nPropertyMode[id] = mode;
    // The flags must follow each change of a mode, because Run looks at m_bComputeProperty and not
    // only at the modes.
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

// Turns the user's choices into the full set of values a run must compute. The set is larger than
// the choice, because the sorting key and the base values of a group are needed even when nobody
// asked for them.
void CDtc_Blob::UpdatePropertyFlags()
{
    bool* f = m_bComputeProperty;
    for (int i = 0; i < BLOB_NUM_PROPERTY; ++i)
        f[i] = m_nPropertyMode[i] != 0;
    if (ValidId(m_nSortingProperty))
        f[m_nSortingProperty] = true;
    else
        LogMessage(LOG_LEVEL_ERROR, "Invalid property!\n");
    // StorePixelValues writes these two for every blob without testing their flags, so their
    // arrays must always be allocated.
    f[6] = f[7] = true;
    struct Group
    {
        int from, to, baseFrom, baseTo;
    };
    // If anything in from..to is wanted, baseFrom..baseTo is switched on too. Sorting by property
    // 30, for instance, also turns on 14 to 18. StorePixelValues depends on this: it tests only
    // flag 8 before writing 8 to 11, and only flag 87 before writing 87 to 91.
    static const Group groups[] = {{8, 13, 8, 11},   {14, 33, 14, 18}, {34, 53, 34, 38}, {54, 73, 54, 58},
                                   {74, 86, 74, 76},  {87, 98, 87, 91}, {99, 120, 99, 103}};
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
    // Gives the interval used for binarising through the out parameters and records the applied
    // one in the members. The two may differ for a relative threshold. On an error the out
    // parameters are left as the caller set them.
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
        // A negative reference, such as the initial -1, means that none has been set.
        if (m_nReferenceValue < 0) {
            LogMessage(LOG_LEVEL_ERROR, "Error: Reference value invalid!\n");
            return 1;
        }
        // The sum is formed in 64 bits so that extreme offsets cannot overflow an int. Reference
        // 100 with offsets -20 and 20 gives 80 to 120.
        const long long lo = (long long)m_nReferenceValue + m_nThresholdOffsetMin;
        const long long hi = (long long)m_nReferenceValue + m_nThresholdOffsetMax;
        m_nThresholdMin = (int)lo;
        m_nThresholdMax = (int)hi;
        m_bThresholdInvert = m_bThresholdOffsetInvert;
        invert = m_bThresholdOffsetInvert;
        // An interval wholly outside 0..255 matches no grey value. Clamping -20..-10 would give
        // 0..0 and wrongly select black pixels, so the full range with the opposite invert flag is
        // used: nothing is selected, or everything if the user had asked for inversion.
        if ((lo < 0 && hi < 0) || (lo > 255 && hi > 255)) {
            low = 0;
            high = 255;
            invert = !invert;
        } else {
            // Here the interval reaches into 0..255 and only its ends are cut: reference 10 with
            // offsets -20 and 20 gives -10..30, used as 0..30. The members keep the uncut -10 and
            // 30.
            low = (int)std::min<long long>(std::max<long long>(lo, 0), 255);
            high = (int)std::min<long long>(std::max<long long>(hi, 0), 255);
        }
        break;
    }
    case BLOB_THRESHOLD_DYNAMIC: {
        unsigned char split = 0;
        double means[2] = {0.0, 0.0};
        // The split value and the two class means come from the grey values of the search region,
        // so this type depends on the image and has to be worked out anew in each run.
        if (ComputeTwoClassThreshold(image, roi, m_nHistogramBinWidth, &split, means) != 0) {
            LogMessage(LOG_LEVEL_ERROR, "Error: Calculation of dynamic threshold failed!\n");
            return 1;
        }
        unsigned char lo = 0, hi = 255;
        ComputeDynamicThreshold(split, (double)m_fThresholdCorrectionFactor, means, m_nPolarity, &lo, &hi);
        low = lo;
        high = hi;
        // The polarity is already worked into lo and hi, so no inversion is applied on top.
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
    // Walks along the border of the region and looks up the label under each border point. A blob
    // meeting several border points is just set to -1 again. Returns 0, or 1 after logging.
    const CBlobLabeller& labeller = m_pScratch->labeller;
    if (isMask) {
        // A mask may have any outline, so the border is traced in the binary image itself. The
        // points come back in subimage coordinates and can be looked up directly.
        int count = 0, *lengths = nullptr, **rl = nullptr, **cl = nullptr;
        if (CalculateAllBlobContour(binary, rows, cols, &count, &lengths, &rl, &cl) != 0) {
            LogMessage(LOG_LEVEL_ERROR, "Error: CalculateAllBlobContour() failed!\n");
            return 1;
        }
        for (int k = 0; k < count; ++k)
            for (int i = 0; i < lengths[k]; ++i) {
                const int L = labeller.LabelAt(rl[k][i], cl[k][i]);
                // Values outside 1..n belong to no blob, and the test also keeps the index within
                // labelMap.
                if (L >= 1 && L <= n)
                    labelMap[L] = -1;
            }
        FreeContourLists(count, lengths, rl, cl);
    } else {
        int count = 0, *pr = nullptr, *pc = nullptr;
        if (CalculateContour(roi, imageRows, &count, &pr, &pc) != 0) {
            LogMessage(LOG_LEVEL_ERROR, "Error: CalculateContour() failed!\n");
            return 1;
        }
        for (int i = 0; i < count; ++i) {
            // The outline of a geometric region is in image coordinates: with R0 = 100, image row
            // 120 is row 20 of the subimage. Rounded outline points may lie just outside the
            // subimage and are skipped.
            const int r = pr[i] - R0, c = pc[i] - C0;
            if (r < 0 || r >= rows || c < 0 || c >= cols)
                continue;
            const int L = labeller.LabelAt(r, c);
            if (L >= 1 && L <= n)
                labelMap[L] = -1;
        }
        delete[] pr;
        delete[] pc;
    }
    return 0;
}

// Values of every blob that follow from its pixel statistics alone.
void CDtc_Blob::StorePixelValues(int n, int R0, int C0)
{
    // Needs the label statistics and the derived means, axes and angles, and adds R0 and C0 so
    // that stored positions are in image coordinates. The early filter reads what is written here.
    Scratch& S = *m_pScratch;
    const bool* want = m_bComputeProperty;
    std::vector<float>* vals = S.values;
    const BlobLabelStats* st = S.stats.data();
    const float fR0 = (float)R0, fC0 = (float)C0;
    for (int L = 1; L <= n; ++L) {
        const BlobLabelStats& s = st[L];
        if (want[1])
            vals[1][L] = (float)s.area;
        vals[6][L] = fR0 + S.meanRow[L];
        vals[7][L] = fC0 + S.meanCol[L];
        if (want[8]) {
            // Minimum and maximum are both part of the blob. Rows 3 to 6 give the centre 4.5 and
            // the height 6 - 3 + 1 = 4.
            vals[8][L] = fR0 + (float)(s.minRow + s.maxRow) / 2.0f;
            vals[9][L] = fC0 + (float)(s.minColumn + s.maxColumn) / 2.0f;
            vals[10][L] = (float)(s.maxRow - s.minRow + 1);
            vals[11][L] = (float)(s.maxColumn - s.minColumn + 1);
        }
        if (want[87]) {
            vals[87][L] = fR0 + S.meanRow[L];
            vals[88][L] = fC0 + S.meanCol[L];
            // The scratch arrays hold semi-axes, so the stored lengths are doubled. They and the
            // angle are only available because Run asks for pixel moments whenever something in
            // 87..98 is wanted.
            vals[89][L] = 2.0f * S.minorAxis[L];
            vals[90][L] = 2.0f * S.majorAxis[L];
            vals[91][L] = S.momentAngle[L];
        }
        if (want[93] || want[94]) {
            double e = -1, a = -1;
            CalculateEccentricity(s.area, S.minorAxis[L], S.majorAxis[L], &e, &a);
            if (want[93])
                vals[93][L] = (float)e;
            if (want[94])
                vals[94][L] = (float)a;
        }
    }

}

// The overlay flags (in place of the binary bytes) and the index map of the
// accepted blobs.
void CDtc_Blob::WriteOverlay(unsigned char* binary, std::size_t cells, int cols, const int* finalIndex)
{
    // Overlay flags from the binary bytes in place, then the accepted blobs'
    // flags and index map run by run (pixels off the runs are off every blob).
    unsigned char* overlay = binary;
    // Must come last: once the buffer is translated it no longer holds binary bits and cannot be
    // traced again. The labels are still available because the labeller keeps its own runs.
    int* indexMap = m_pOverlayBlobIndex;
    const int highlighted = m_nHighlightedBlob;
    const int* fi = finalIndex;
    static const OverlayTable table;
    for (std::size_t p = 0; p < cells; ++p)
        overlay[p] = table.flags[overlay[p]];
    // Starting from -1 everywhere means that only accepted blobs need to be written, and
    // background and rejected blobs read as no blob.
    std::fill(indexMap, indexMap + cells, -1);
    m_pScratch->labeller.ForEachRun([&](int r, int first, int last, int L) {
        const int index = fi[L];
        if (index < 0)
            return;
        const std::size_t at = (std::size_t)r * cols;
        const unsigned char flags =
            BLOB_OVERLAY_BLOB | (index == highlighted ? (unsigned char)BLOB_OVERLAY_HIGHLIGHT : (unsigned char)0);
        // The last column of a run belongs to it, hence the + 1: a run from 4 to 6 fills three
        // cells.
        std::fill(indexMap + at + first, indexMap + at + last + 1, index);
        for (int c = first; c <= last; ++c)
            overlay[at + c] |= flags;
    });
}

// Wraps Run so that each of its early returns is cleaned up in one place. Run may therefore return
// in the middle of filling the results without undoing anything itself.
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
        // With too many blobs the count is kept as a negative number, so the caller can see how
        // many there were.
        if (!m_bTooManyBlob)
            m_nNumBlob = -1;
        m_bValid = false;
        m_bPass = false;
        m_dResult = -1.0;
    }
    // Taken before printing, so the output does not count towards the execution time. Failed runs
    // get a time and a printout as well.
    m_nExecTime = TimerElapsedMs(&timer);
    PrintResults(stdout);
    return result;
}

// Does the whole detection and returns a RunResult. It writes members as it goes and relies on
// Execute for the reset before and the cleanup after. Working coordinates are relative to the
// subimage; R0 and C0 are added only when a result is stored.
int CDtc_Blob::Run(CImage* image, const CTransformation* pose, int timeLimitMs, TimerData* timer)
{
    Scratch& S = *m_pScratch;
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
    const int imageRows = image->m_nRows, imageCols = image->m_nCols;
    const unsigned char* plane = image->m_pPlane[0];

    // Local copy of the search region, moved by the pose.
    const CRoi* searchRoi = m_ppRoi ? m_ppRoi[0] : nullptr;
    // Without a stored region the type is 0, for which NewRoiOfType is expected to return nullptr,
    // so the error below also covers a missing region.
    const int roiType = searchRoi ? searchRoi->GetType() : 0;
    std::unique_ptr<CRoi> roi(NewRoiOfType(roiType));
    if (!roi) {
        LogMessage(LOG_LEVEL_ERROR, "Error: Bad ROI type!\n");
        return RUN_ERROR;
    }
    roi->Assign(searchRoi, false);
    roi->m_nPurpose = searchRoi->m_nPurpose;
    CTransformation identity;
    // Only the local copy is moved. Moving the stored region would add up the poses of successive
    // runs.
    roi->Transform(pose ? pose : &identity);

    const bool isMask = roiType == ROI_RECTANGLE_MASK;
    if (isMask) {
        unsigned char* mask = nullptr;
        int mr = 0, mc = 0;
        static_cast<CRoi_RectangleMask*>(roi.get())->GetMask(&mask, &mr, &mc);
        if (!mask) {
            LogMessage(LOG_LEVEL_ERROR, "Error: No mask is allocated for ROI!\n");
            return RUN_ERROR;
        }
        // The expected size is twice the rounded half size, and one pixel of difference is allowed
        // for rounding. A half height of 10.4 rounds to 10, so masks with 19 to 21 rows are
        // accepted.
        if (std::abs(mr - 2 * (int)std::floor(roi->GetHalfHeight() + 0.5)) > 1 ||
            std::abs(mc - 2 * (int)std::floor(roi->GetHalfWidth() + 0.5)) > 1) {
            LogMessage(LOG_LEVEL_ERROR, "Error: Mask and ROI do not match in size!\n");
            return RUN_ERROR;
        }
    } else if (!roi->IsInsideImage(imageRows, imageCols)) {
        // Only geometric regions must lie completely inside the image; a mask region is not tested
        // here.
        LogMessage(LOG_LEVEL_ERROR, "Error: Search ROI not completely inside image!\n");
        return RUN_ERROR;
    }

    // Threshold.
    int low = 0, high = 255;
    bool invert = false;
    if (SelectThreshold(image, roi.get(), &low, &high, &invert) != 0)
        return RUN_ERROR;
    if (TimedOut(timer, timeLimitMs, "Warning: Blob timed out after calculation of threshold.\n", 0))
        return RUN_TIMEOUT;

    // Binarise.
    unsigned char* binary = nullptr;
    int rows = 0, cols = 0, R0 = 0, C0 = 0;
    // The pixels live in the scratch buffer, which is reused by the next run. On return, rows and
    // cols give the size of the subimage and R0, C0 the image position of its first pixel.
    const int thr = ThresholdSubimageInto(roi.get(), plane, imageRows, imageCols, (unsigned char)low,
                                          (unsigned char)high, invert, S.binary, &binary, &rows, &cols, &R0, &C0);
    if (thr != 0) {
        LogMessage(LOG_LEVEL_ERROR, "Error: ThresholdSubimage() failed!\n");
        return RUN_ERROR;
    }
    if (rows < 1 || cols < 1) {
        LogMessage(LOG_LEVEL_ERROR, "Error: Subimage with size <= 0!\n");
        return RUN_ERROR;
    }
    unsigned char** rowPtrRaw = nullptr;
    // Gives access to the original grey values by subimage row and column, so the subpixel contour
    // can use the same indices as the binary image.
    if (AllocMatrixSub(rows, R0, plane, imageCols, C0, &rowPtrRaw) != 0) {
        LogMessage(LOG_LEVEL_ERROR, "Error: AllocMatrixSub() failed!\n");
        return RUN_ERROR;
    }
    // Owns just the table of row pointers, not the image plane they point into, and frees it on
    // each of the many returns below.
    std::unique_ptr<unsigned char*[]> rowPtr(rowPtrRaw);
    const std::size_t cells = (std::size_t)rows * cols;

    // Label, with the one-pass statistics of every label.
    const bool* want = m_bComputeProperty;
    // The second moments cost extra time per pixel, so they are gathered only if a property from
    // 87 to 98 needs them.
    const bool wantPixelMoments = AnyFlag(want, 87, 98);
    int n = 0, candidates = 0;
    // no label image: the labeller's runs stand for it
    const int lab = S.labeller.Label(binary, rows, cols, nullptr, wantPixelMoments, &n, &candidates, &S.stats);
    if (TimedOut(timer, timeLimitMs, "Warning: Blob timed out after calculation of blob image.\n", 0))
        return RUN_TIMEOUT;
    // The time check comes first, so a run that is both late and over the label limit is reported
    // as timed out.
    if (lab != 0) {
        LogMessage(LOG_LEVEL_ERROR, "Error: GetBlob2 failed with return value %d!\n", lab);
        // the count of candidates, so that the overflow never reads as "0 blobs"
        m_nNumBlob = -candidates;
        m_bTooManyBlob = true;
        return RUN_ERROR;
    }
    if (n > MAX_NUM_BLOB) {
        LogMessage(LOG_LEVEL_ERROR, "Error: No. of blobs exceeds MAX_NUM_BLOB: %d > %d!\n", n, MAX_NUM_BLOB);
        // The minus sign marks the count as an overflow: 5000 blobs are reported as -5000. The
        // flag set next keeps Execute from replacing it with -1.
        m_nNumBlob = -n;
        m_bTooManyBlob = true;
        return RUN_ERROR;
    }

    std::vector<int>& labelMap = S.labelMap;
    // During filtering, a value of 0 or more means the blob is still in and -1 means it is
    // rejected; index 0 stands for the background. After the loop over the blobs the same vector
    // is refilled with result indices.
    labelMap.resize((std::size_t)n + 1);
    for (int L = 0; L <= n; ++L)
        labelMap[L] = L;
    bool early[BLOB_NUM_PROPERTY] = {false};
    // Remembers which filters are settled early, so that the final filter does not repeat them.
    for (int id : kEarlyIds)
        early[id] = m_nPropertyMode[id] == 2;

    std::vector<float>* vals = S.values;
    for (int id = 0; id < BLOB_NUM_PROPERTY; ++id) {
        if (!want[id])
            continue;
        try {
            // Every wanted value starts at -1, which is what remains if a later step is skipped
            // for a blob, for example because it has no contour.
            vals[id].assign((std::size_t)n + 1, -1.0f);
        } catch (...) {
            LogMessage(LOG_LEVEL_ERROR, "Error: Allocation failure\n");
            LogMessage(LOG_LEVEL_ERROR, "Error: AllocVector() failed!\n");
            return RUN_ERROR;
        }
    }

    // Pixel-based values from the label statistics.
    S.meanRow.resize((std::size_t)n + 1);
    S.meanCol.resize((std::size_t)n + 1);
    S.minorAxis.resize((std::size_t)n + 1);
    S.majorAxis.resize((std::size_t)n + 1);
    S.momentAngle.resize((std::size_t)n + 1);
    const BlobLabelStats* st = S.stats.data();
    // Must precede StorePixelValues, which reads these arrays. The means are also used later for
    // the ellipse direction and the blob centres.
    for (int L = 1; L <= n; ++L) {
        const BlobLabelStats& s = st[L];
        DeriveBlobLabelValues(s, wantPixelMoments, &S.meanRow[L], &S.meanCol[L], &S.minorAxis[L],
                              &S.majorAxis[L], &S.momentAngle[L]);
    }
    if (TimedOut(timer, timeLimitMs, "Warning: Blob timed out after calculation of blob properties.\n", 0))
        return RUN_TIMEOUT;
    StorePixelValues(n, R0, C0);

    // Early filter on the pixel values, before any contour work.
    for (int id : kEarlyIds) {
        // A blob rejected here is never traced, which saves the expensive part of the run for it.
        if (!early[id] || !want[id])
            continue;
        for (int L = 1; L <= n; ++L)
            if (labelMap[L] >= 0 && !InRange(vals[id][L], m_fRangeMin[id], m_fRangeMax[id], m_bRangeInvert[id]))
                labelMap[L] = -1;
    }

    // Blobs touching the border of the search region.
    if (!m_bBorderBlobActive &&
        RejectBorderBlobs(roi.get(), isMask, binary, rows, cols, R0, C0, imageRows, n, labelMap) != 0)
        return RUN_ERROR;

    // The overlay is the binary image itself, turned into overlay flags at the end.
    if (AttachOverlay(binary, rows, cols) != 0) {
        LogMessage(LOG_LEVEL_ERROR, "Error: AllocateOverlay1() failed!\n");
        return RUN_ERROR;
    }

    // Contour-based groups, per remaining blob.
    const bool anyShape = AnyFlag(want, 14, 129);
    // One moment calculation serves three property groups, so it is needed as soon as any of them
    // is wanted. Each range that asks for the direction lies inside these ranges, so the moments
    // are there whenever dir3 is computed.
    const bool wantContourMoments = AnyFlag(want, 34, 53) || AnyFlag(want, 74, 86) || AnyFlag(want, 99, 120);
    const bool wantDir3 = AnyFlag(want, 39, 43) || AnyFlag(want, 104, 110);
    const bool wantFaceArea3 = want[40] || want[41] || want[107] || want[108];
    const bool wantFaceContour3 = want[42] || want[43] || want[109] || want[110];
    const double exponent = m_dFaceUpExponent;
    // Parameters out of range do not stop the run. The error is logged once, the group is skipped
    // for every blob, and its values stay at -1, which is also what a filter on them will see.
    const bool rect5Ok = m_nRectangle5EdgeletRadius >= BLOB_EDGELET_RADIUS_MIN &&
                         m_nRectangle5EdgeletRadius <= BLOB_EDGELET_RADIUS_MAX &&
                         m_nRectangle5AngleSmoothing <= BLOB_ANGLE_SMOOTHING_MAX;
    const bool dent1Ok = m_nDent1EdgeletRadius >= BLOB_EDGELET_RADIUS_MIN &&
                         m_nDent1EdgeletRadius <= BLOB_EDGELET_RADIUS_MAX &&
                         m_nDent1SearchRadius >= BLOB_SEARCH_RADIUS_MIN &&
                         m_nDent1SearchRadius <= BLOB_SEARCH_RADIUS_MAX;
    if (AnyFlag(want, 54, 73) && !rect5Ok)
        LogMessage(LOG_LEVEL_ERROR, "Error: Rectangle5 parameters out of range!\n");
    if (AnyFlag(want, 121, 129) && !dent1Ok)
        LogMessage(LOG_LEVEL_ERROR, "Error: Dent1 parameters out of range!\n");

    // the runs of every blob, for the face-up values over its pixels
    const bool wantFaceArea = want[20] || want[21] || want[40] || want[41] || want[60] || want[61] || want[95] ||
                              want[96] || want[107] || want[108];
    // The face-up values need the pixels of one blob at a time, whereas the labeller keeps its
    // runs for the whole image. The condition above lists each property that leads to a faceUpArea
    // call; a new caller must be added there, or it would read run tables that were not built for
    // this image.
    if (wantFaceArea)
        S.labeller.RunsByBlob(S.blobRunStart, S.blobRuns);

    // Handles one blob completely, from contour to final filter, before going to the next. The
    // contour and mark vectors are reused, so nothing in them outlives its turn.
    for (int L = 1; L <= n; ++L) {
        if (labelMap[L] < 0)
            continue;
        const BlobLabelStats& s = st[L];
        std::vector<int>& ir = S.contourRows;
        std::vector<int>& ic = S.contourCols;
        // Tracing starts at the first pixel recorded for the label. If it fails the contour is
        // emptied and the blob is kept, but it gets no contour length or area and nothing is drawn
        // for it.
        if (TraceBlobContour(binary, rows, cols, BLOB_BIT_FOREGROUND, s.firstRow, s.firstColumn, ir, ic) != 0) {
            ir.clear();
            ic.clear();
        }
        const int cn = (int)ir.size();
        S.realRows.resize((std::size_t)cn);
        S.realCols.resize((std::size_t)cn);
        double* cr = S.realRows.data();
        double* cc = S.realCols.data();
        // Fills cr and cc either with refined positions or with the plain pixel positions. The
        // integer contour is kept beside them, since MarkContour needs whole pixels.
        if (m_bSubpixel) {
            CalculateSubpixelContour(rowPtr.get(), rows, cols, (unsigned char)low, (unsigned char)high, cn, ir.data(),
                                     ic.data(), cr, cc);
        } else {
            for (int i = 0; i < cn; ++i) {
                cr[i] = ir[i];
                cc[i] = ic[i];
            }
        }
        if (TimedOut(timer, timeLimitMs, "Warning: Blob timed out after extraction of contour of blob %d.\n", L))
            return RUN_TIMEOUT;

        char* marks = nullptr;
        char* acc = nullptr;
        if (anyShape) {
            // marks holds the result of the current group and acc the union over all groups. The
            // extra element keeps both vectors non-empty, so the pointers are valid even for an
            // empty contour. If no shape property is wanted, acc stays null and only the plain
            // contour is drawn.
            S.marks.assign((std::size_t)cn + 1, 0);
            S.accMarks.assign((std::size_t)cn + 1, 0);
            marks = S.marks.data();
            acc = S.accMarks.data();
        }
        // Called only after a defect calculation, so a group for which nothing but deviations is
        // wanted adds no marks to the overlay.
        auto accumulate = [&]() {
            for (int i = 0; i < cn; ++i)
                acc[i] |= marks[i];
        };
        // Passes just the runs of blob L: those from blobRunStart[L] up to, but not including,
        // blobRunStart[L + 1].
        auto faceUpArea = [&](double* v, double row, double col, double dir) {
            CalculateFaceUpRuns(S.blobRuns.data() + S.blobRunStart[L], S.blobRunStart[L + 1] - S.blobRunStart[L],
                                s.minColumn, v, row, col, dir, exponent);
        };
        // Ignores properties that are not wanted, whose arrays may be empty. Callers can therefore
        // offer a whole group without testing each id.
        auto put = [&](int id, double v) {
            if (want[id])
                vals[id][L] = (float)v;
        };
        // Deviation (5 values from `first`) and defects (5 values from first + 5).
        auto deviationAndDefects = [&](int first, int defectMin, auto deviation) {
            // The deviation call fills marks, which the defect search reads, so it has to run even
            // if only defects are wanted. With first = 24, the deviations are 24 to 28 and the
            // defects 29 to 33.
            if (AnyFlag(want, first, first + 9)) {
                double d[5];
                deviation(d);
                for (int k = 0; k < 5; ++k)
                    put(first + k, d[k]);
            }
            if (AnyFlag(want, first + 5, first + 9)) {
                int num = -1, total = -1, size = -1;
                double dr = -1, dc = -1;
                CalculateDefects(cn, cr, cc, marks, defectMin, &num, &total, &size, &dr, &dc);
                put(first + 5, num);
                put(first + 6, total);
                put(first + 7, size);
                // The offset is added only to a real position. Without a defect the value is
                // stored unshifted, so a placeholder such as -1 is not turned into something that
                // looks like a coordinate.
                put(first + 8, num >= 1 ? dr + R0 : dr);
                put(first + 9, num >= 1 ? dc + C0 : dc);
                accumulate();
            }
        };

        // Area and contour length.
        if (cn > 0 && AnyFlag(want, 2, 5)) {
            double area = 0, length = 0;
            CalculatePolygonArea(cr, cn, cc, &area);
            CalculatePolygonPerimeter(cn, cr, cc, &length);
            put(2, area);
            put(3, cn);
            put(4, length);
            // Perimeter squared over 4 pi times the area: 1 for an ideal circle and larger for
            // other shapes. A square with side 10 gives 1600 / 1256.6, about 1.27. Tiny areas,
            // such as that of a one-pixel line, give 0 instead of a division by nearly zero.
            put(5, area > 1e-6 ? length * length / (4.0 * 3.14159265358979323846 * area) : 0.0);
        }

        // Direction over 360 degrees and the two face-up values of a rectangle
        // group, properties base .. base + 4.
        auto orientationAndFaceUp = [&](int base, double row, double col, double angle) {
            if (!AnyFlag(want, base, base + 4))
                return;
            // The direction comes first, because both face-up calculations take it as input.
            double dir = -1;
            CalculateOrientation360(cn, cr, cc, &dir, angle, row, col);
            put(base, dir);
            if (want[base + 1] || want[base + 2]) {
                double v = -1;
                faceUpArea(&v, row, col, dir);
                put(base + 1, v);
            }
            if (want[base + 3] || want[base + 4]) {
                double v = -1;
                CalculateFaceUpContour(cn, cr, cc, &v, row, col, dir, exponent);
                put(base + 3, v);
            }
        };

        // Rectangle2: smallest enclosing rotated rectangle.
        if (AnyFlag(want, 14, 33)) {
            // The fit works in subimage coordinates and with half lengths. Only the stored values
            // are shifted and doubled; the direction and deviation calls below need the unshifted
            // halves.
            double row = -1, col = -1, l2 = -1, l1 = -1, phi = -1;
            CalculateRectangle2(cc, &col, cn, cr, &row, &l2, &l1, &phi);
            put(14, R0 + row);
            put(15, C0 + col);
            put(16, 2 * l2);
            put(17, 2 * l1);
            put(18, phi);
            orientationAndFaceUp(19, row, col, phi);
            deviationAndDefects(24, m_nRectangle2DefectSizeMin, [&](double* d) {
                CalculateRectangleDeviation(&m_dRectangle2ThresholdMinDeviation, &m_dRectangle2ThresholdMaxDeviation,
                                            cn, cr, cc, &d[0], &d[1], &d[2], &d[3], &d[4], row, col, l2, l1, phi,
                                            marks);
            });
        }
        // Checking after each group keeps the overrun down to about one calculation on one blob.
        // The label tells the reader of the log where the time ran out.
        if (TimedOut(timer, timeLimitMs, "Warning: Blob timed out after calculation of rectangle2 of blob %d.\n", L))
            return RUN_TIMEOUT;

        // Contour moments shared by rectangle3, circle1 and ellipse2.
        double mRow = -1, mCol = -1, mMinor = -1, mMajor = -1, mAngle = -1;
        // These are computed once and stored by both rectangle3 and ellipse2, which share the same
        // centre and angle. Whatever is not needed stays at -1.
        double dir3 = -1, faceArea3 = -1, faceContour3 = -1;
        if (wantContourMoments) {
            CalculateContourMoments(cn, cc, cr, &mRow, &mCol, &mMinor, &mMajor, &mAngle);
            if (wantDir3) {
                CalculateOrientation360(cn, cr, cc, &dir3, mAngle, mRow, mCol);
                if (wantFaceArea3)
                    faceUpArea(&faceArea3, mRow, mCol, dir3);
                if (wantFaceContour3)
                    CalculateFaceUpContour(cn, cr, cc, &faceContour3, mRow, mCol, dir3, exponent);
            }
        }

        // Rectangle3: rectangle with the contour's second moments.
        if (AnyFlag(want, 34, 53)) {
            // The factor is sqrt(3) / 2. A filled rectangle with half side h has the variance
            // h*h/3 and a filled ellipse with semi-axis a has a*a/4, so equal moments give h =
            // 0.866 a. A semi-axis of 10 gives a half side of 8.66 and a stored side of 17.32.
            const double hh = 0.8660254 * mMinor, hw = 0.8660254 * mMajor;
            put(34, R0 + mRow);
            put(35, C0 + mCol);
            put(36, 2 * hh);
            put(37, 2 * hw);
            put(38, mAngle);
            put(39, dir3);
            put(40, faceArea3);
            put(42, faceContour3);
            deviationAndDefects(44, m_nRectangle3DefectSizeMin, [&](double* d) {
                CalculateRectangleDeviation(&m_dRectangle3ThresholdMinDeviation, &m_dRectangle3ThresholdMaxDeviation,
                                            cn, cr, cc, &d[0], &d[1], &d[2], &d[3], &d[4], mRow, mCol, hh, hw, mAngle,
                                            marks);
            });
        }
        if (TimedOut(timer, timeLimitMs, "Warning: Blob timed out after calculation of rectangle3 of blob %d.\n", L))
            return RUN_TIMEOUT;

        // Rectangle5: edgelet rectangle.
        if (AnyFlag(want, 54, 73) && rect5Ok) {
            double row = -1, col = -1, hh = -1, hw = -1, angle = -1;
            CalculateRectangle5(cr, cols, cn, m_nRectangle5EdgeletRadius, m_nRectangle5EdgeletMode != 0,
                                m_nRectangle5AngleTolerance, m_nRectangle5AngleSmoothing,
                                m_nRectangle5PositionSmoothing, rows, cc, &row, &col, &hh, &hw, &angle);
            put(54, R0 + row);
            put(55, C0 + col);
            put(56, 2 * hh);
            put(57, 2 * hw);
            put(58, angle);
            orientationAndFaceUp(59, row, col, angle);
            deviationAndDefects(64, m_nRectangle5DefectSizeMin, [&](double* d) {
                CalculateRectangleDeviation(&m_dRectangle5ThresholdMinDeviation, &m_dRectangle5ThresholdMaxDeviation,
                                            cn, cr, cc, &d[0], &d[1], &d[2], &d[3], &d[4], row, col, hh, hw, angle,
                                            marks);
            });
        }
        if (TimedOut(timer, timeLimitMs, "Warning: Blob timed out after calculation of rectangle5 of blob %d.\n", L))
            return RUN_TIMEOUT;

        // Circle1.
        if (AnyFlag(want, 74, 86)) {
            // The mean of the two semi-axes: 9 and 11 give a radius of 10.
            const double radius = (mMinor + mMajor) / 2;
            put(74, R0 + mRow);
            put(75, C0 + mCol);
            put(76, radius);
            deviationAndDefects(77, m_nCircle1DefectSizeMin, [&](double* d) {
                CalculateCircleDeviation(&m_dCircle1ThresholdMinDeviation, &m_dCircle1ThresholdMaxDeviation, cn, cr,
                                         cc, &d[0], &d[1], &d[2], &d[3], &d[4], mRow, mCol, radius, marks);
            });
        }
        if (TimedOut(timer, timeLimitMs, "Warning: Blob timed out after calculation of circle1 of blob %d.\n", L))
            return RUN_TIMEOUT;

        // Ellipse1: the contour-based part of the pixel-moment ellipse.
        if (AnyFlag(want, 92, 98)) {
            // Centre and angle come from the pixel moments, while the direction is decided on the
            // contour. The other values of this ellipse were already stored by StorePixelValues.
            const double row = S.meanRow[L], col = S.meanCol[L];
            double dir = -1;
            CalculateOrientation360(cn, cr, cc, &dir, S.momentAngle[L], row, col);
            put(92, dir);
            if (want[95] || want[96]) {
                double v = -1;
                faceUpArea(&v, row, col, dir);
                put(95, v);
            }
            if (want[97] || want[98]) {
                double v = -1;
                CalculateFaceUpContour(cn, cr, cc, &v, row, col, dir, exponent);
                put(97, v);
            }
        }
        if (TimedOut(timer, timeLimitMs, "Warning: Blob timed out after calculation of ellipse1 of blob %d.\n", L))
            return RUN_TIMEOUT;

        // Ellipse2: contour moments.
        if (AnyFlag(want, 99, 120)) {
            put(99, R0 + mRow);
            put(100, C0 + mCol);
            put(101, 2 * mMinor);
            put(102, 2 * mMajor);
            put(103, mAngle);
            put(104, dir3);
            if (want[105] || want[106]) {
                double e = -1, a = -1;
                // Uses the pixel area of the blob together with the axes of the contour moments,
                // unlike properties 93 and 94, where the axes come from the pixels too.
                CalculateEccentricity(s.area, mMinor, mMajor, &e, &a);
                put(105, e);
                put(106, a);
            }
            put(107, faceArea3);
            put(109, faceContour3);
            deviationAndDefects(111, m_nEllipse2DefectSizeMin, [&](double* d) {
                CalculateEllipseDeviation(&m_dEllipse2ThresholdMinDeviation, &m_dEllipse2ThresholdMaxDeviation, cn, cr,
                                          cc, &d[0], &d[1], &d[2], &d[3], &d[4], mRow, mCol, mMinor, mMajor, mAngle,
                                          marks);
            });
        }
        if (TimedOut(timer, timeLimitMs, "Warning: Blob timed out after calculation of ellipse2 of blob %d.\n", L))
            return RUN_TIMEOUT;

        // Dent1: curvature and dents.
        if (AnyFlag(want, 121, 129) && dent1Ok) {
            // This call fills marks as well as its four values, so it must run before the defect
            // search below even when only 125 to 129 are wanted.
            double cl = -1, crv = -1, di = -1, dO = -1;
            CalculateDent1(cn, m_nDent1EdgeletRadius, m_nDent1SearchRadius, cr, cc, marks, &cl, &crv, &di, &dO,
                           m_dDent1ThresholdMaxCurveLeft, m_dDent1ThresholdMaxCurveRight,
                           m_dDent1ThresholdMaxDentInward, m_dDent1ThresholdMaxDentOutward);
            put(121, cl);
            put(122, crv);
            put(123, di);
            put(124, dO);
            if (AnyFlag(want, 125, 129)) {
                int num = -1, total = -1, size = -1;
                double dr = -1, dc = -1;
                CalculateDefects(cn, cr, cc, marks, m_nDent1DefectSizeMin, &num, &total, &size, &dr, &dc);
                put(125, num);
                put(126, total);
                put(127, size);
                put(128, num >= 1 ? dr + R0 : dr);
                put(129, num >= 1 ? dc + C0 : dc);
                accumulate();
            }
        }
        if (TimedOut(timer, timeLimitMs, "Warning: Blob timed out after calculation of dent1 of blob %d.\n", L))
            return RUN_TIMEOUT;

        // Final filter on every other filtered property.
        for (int id = 0; id < BLOB_NUM_PROPERTY; ++id) {
            // Runs after all groups, when the values of this blob are final. Early properties are
            // skipped because a blob that got this far has already met them.
            if (m_nPropertyMode[id] != 2 || early[id] || !want[id])
                continue;
            if (!InRange(vals[id][L], m_fRangeMin[id], m_fRangeMax[id], m_bRangeInvert[id])) {
                labelMap[L] = -1;
                break;
            }
        }
        // Drawn only after the final filter, so a blob rejected there leaves no contour in the
        // overlay.
        if (labelMap[L] >= 0 && cn > 0)
            MarkContour(binary, rows, cols, ir.data(), ic.data(), cn, acc);
    }

    // Result indices in label order.
    int k = 0;
    labelMap[0] = -1;
    // Survivors are numbered without gaps in label order. With labels 1 to 4 and label 2 rejected,
    // the map becomes 0, -1, 1, 2 and k is 3. From here on the vector holds result indices, no
    // longer labels.
    for (int L = 1; L <= n; ++L)
        labelMap[L] = labelMap[L] >= 0 ? k++ : -1;
    for (int L = 0; L <= n; ++L) {
        if (labelMap[L] < -1 || labelMap[L] >= k) {
            LogMessage(LOG_LEVEL_ERROR, "Invalid blob mapping!\n");
            return RUN_ERROR;
        }
    }
    // label of each result index
    std::vector<int>& labelOf = S.resultIndex;
    labelOf.resize((std::size_t)k + 1);
    // The reverse lookup: in the same example labelOf starts with 1, 3, 4.
    for (int L = 1; L <= n; ++L)
        if (labelMap[L] >= 0)
            labelOf[labelMap[L]] = L;

    if (AllocateOverlay2(k) != 0) {
        LogMessage(LOG_LEVEL_ERROR, "Error: AllocateOverlay2() failed!\n");
        return RUN_ERROR;
    }
    m_nOverlayRow = R0;
    m_nOverlayColumn = C0;

    // Sorting permutation: result position -> label-order index.
    std::vector<int> order((std::size_t)k);
    for (int i = 0; i < k; ++i)
        order[i] = i;
    // Property 0 stands for no sorting and keeps the label order. A sorting property that cannot
    // be used is logged, and the run goes on in label order too.
    if (m_nSortingProperty != 0 && k > 0) {
        if (!ValidId(m_nSortingProperty)) {
            LogMessage(LOG_LEVEL_ERROR, "Invalid property!\n");
        } else if (!want[m_nSortingProperty]) {
            LogMessage(LOG_LEVEL_ERROR, "Error: Property '%s' not available!\n", BlobPropertyName(m_nSortingProperty));
        } else {
            std::vector<float> keys((std::size_t)k);
            for (int i = 0; i < k; ++i)
                keys[i] = vals[m_nSortingProperty][labelOf[i]];
            // The keys are a copy, as they are moved around while order is carried along. Sorting
            // order 1 then reverses the outcome: an order of 0, 2, 1 becomes 1, 2, 0.
            QuickSort2(keys.data(), order.data(), k);
            if (m_nSortingOrder == 1)
                std::reverse(order.begin(), order.end());
        }
    }
    // label -> final (sorted) result index
    std::vector<int> finalIndex((std::size_t)n + 1, -1);
    // Joins both steps. With labelOf 1, 3, 4 and order 1, 2, 0, label 3 gets index 0, label 4
    // index 1 and label 1 index 2, while the rejected label 2 keeps -1.
    for (int i = 0; i < k; ++i)
        finalIndex[labelOf[order[i]]] = i;

    for (int id = 0; id < BLOB_NUM_PROPERTY; ++id) {
        // With no blobs left the pointers stay null, so readers have to look at the number of
        // blobs before using them.
        if (!want[id] || k == 0)
            continue;
        m_pPropertyValue[id] = new (std::nothrow) float[k];
        if (!m_pPropertyValue[id]) {
            LogMessage(LOG_LEVEL_ERROR, "Error: Allocation failure\n");
            LogMessage(LOG_LEVEL_ERROR, "Error: AllocVector() failed!\n");
            // Arrays that were already allocated are released by Execute.
            return RUN_ERROR;
        }
        for (int i = 0; i < k; ++i)
            m_pPropertyValue[id][i] = vals[id][labelOf[order[i]]];
    }
    // Uses the same order as the property arrays, so index i means the same blob in all of them
    // and in the overlay index map.
    for (int i = 0; i < k; ++i) {
        const int L = labelOf[order[i]];
        const BlobLabelStats& s = st[L];
        m_pBlobRow1[i] = R0 + s.minRow;
        m_pBlobColumn1[i] = C0 + s.minColumn;
        m_pBlobRow2[i] = R0 + s.maxRow;
        m_pBlobColumn2[i] = C0 + s.maxColumn;
        m_pBlobCenterRow[i] = R0 + RoundToInt(S.meanRow[L]);
        m_pBlobCenterColumn[i] = C0 + RoundToInt(S.meanCol[L]);
    }

    if (isMask && m_pMaskImage)
        ExtractSubimage(image, true, m_pMaskImage, roi->GetCenterRow(), roi->GetCenterCol(), roi->GetAngle());

    if (!m_bHighlightByIndex) {
        // The point to highlight is given in image coordinates. The index stays -1 if it lies
        // outside the subimage, on the background or on a rejected blob.
        const int r = m_nHighlightRow - R0, c = m_nHighlightColumn - C0;
        int index = -1;
        if (r >= 0 && r < rows && c >= 0 && c < cols) {
            const int L = S.labeller.LabelAt(r, c);
            if (L >= 1 && L <= n)
                index = finalIndex[L];
        }
        // Has to be known before WriteOverlay, which compares each index with it to set the
        // highlight flag.
        m_nHighlightedBlob = index;
    }

    WriteOverlay(binary, cells, cols, finalIndex.data());

    // Pass or fail on the number of blobs.
    m_nNumBlob = k;
    bool pass = true;
    if (m_bNumBlobActive) {
        // Both limits are included: with 1 and 10, a count of 10 is inside while 0 and 11 are not.
        // Inversion swaps the verdict, and with the check switched off every count passes, even 0.
        const bool inside = m_nNumBlobMin <= k && k <= m_nNumBlobMax;
        pass = m_bNumBlobInvert ? !inside : inside;
    }
    m_bPass = pass;
    m_dResult = pass ? 100.0 : 0.0;
    // Set only at the very end, so a run that returned earlier is never marked as valid.
    m_bValid = true;
    return RUN_OK;
}
