/*
 * Teaches and finds a part with mvlib shape models, allowing for rotation and scale. Teach cuts or
 * reuses a pattern, makes a template from it, creates the model and draws its contours; Execute
 * searches with that model and reports the best match. Both share m_lModelId, which is negative
 * while no model exists, and the pattern image, whose size the search needs. Under a turned pose
 * the match is found in the taught frame and carried back into the image before calibration and
 * position control use it.
 */
#include "Dtc_ShapeMatching.h"

#include "Alignment.h"
#include "AngleConstants.h"
#include "AuxiliaryImaging.h"
#include "AuxiliaryMvlib.h"
#include "Calibration.h"
#include "Log.h"
#include "PatternTeach.h"
#include "ShapeModelSupport.h"
#include "Timer.h"

#include <mvlib/mvlib.h>

#include <cmath>
#include <vector>

// The default angles start at -pi/2 and extend over pi, thus from -90 to +90 degrees, and the
// scales run from 0.9 to 1.1. Zero for the creation levels, scale step or contrasts selects the
// automatic modes in CreateShapeModel. Model id -1 means that there is no model.
CDtc_ShapeMatching::CDtc_ShapeMatching(int rows, int columns)
    : m_lModelId(-1),
      m_pPatternImage(nullptr),
      m_lNumLevelsCreate(0),
      m_dAngleStart(-1.5707963267948966),
      m_dAngleExtent(3.141592653589793),
      m_dAngleStep(0.0),
      m_dScaleMin(0.9),
      m_dScaleMax(1.1),
      m_dScaleStep(0.0),
      m_Optimization(1),
      m_Metric(0),
      m_lContrast(0),
      m_lMinContrast(0),
      m_pContourImage(nullptr),
      m_dMinScoreMv(0.5),
      m_lNumMatches(1),
      m_dMaxOverlap(0.5),
      m_SubPixel(1),
      m_lNumLevelsFind(0),
      m_dGreediness(0.9),
      m_bPosControlActive(true),
      m_bPosControlResult(false),
      m_nNumInstances(0),
      m_dRow(0.0),
      m_dColumn(0.0),
      m_dAngle(0.0),
      m_dScale(0.0),
      m_dDeltaRow(0.0),
      m_dDeltaColumn(0.0),
      m_dDeltaAngle(0.0)
{
    InitDetector(rows, columns, 3);
    m_bTeachRequired = true;
    m_bTaught = false;
    ResetResults();
}

CDtc_ShapeMatching::~CDtc_ShapeMatching()
{
    ResetResults();
    ClearModel(false);
    m_bTaught = false;
    DeleteRois();
}

int CDtc_ShapeMatching::GetType()
{
    return DETECTOR_SHAPE_MATCHING;
}

// With keepPattern true the release is not given the pattern pointer, so the pattern stays
// available for teaching without an image. The taught flag is cleared either way, because without
// a model there is nothing to search with.
void CDtc_ShapeMatching::ClearModel(bool keepPattern)
{
    ReleaseShapeModel(&m_lModelId, keepPattern ? nullptr : &m_pPatternImage, &m_pContourImage);
    m_bTaught = false;
}

int CDtc_ShapeMatching::SetRoi(CRoi* roi, unsigned int index)
{
    if (CheckMatchingRoi(roi, index) != 0)
        return -1;
    // The teach region keeps its purpose; the others are forced.
    const int purpose = index == 0 ? ROI_PURPOSE_SEARCH : index == 2 ? ROI_PURPOSE_POSCONTROL : roi->m_nPurpose;
    if (roi->m_nPurpose != purpose) {
        LogMessage(1, "Warning: ROI purpose adjusted!\n");
        roi->m_nPurpose = purpose;
    }
    StoreRoi(roi, index);
    // The model was made from the old teach region. The pattern is dropped with it, so the next
    // Teach needs an image.
    if (index == 1)
        ClearModel(false);
    return 0;
}

int CDtc_ShapeMatching::ResetResults()
{
    ClearDetectorResult(this);
    m_bPosControlResult = false;
    m_nNumInstances = 0;
    m_dRow = m_dColumn = m_dAngle = m_dScale = 0.0;
    m_dDeltaRow = m_dDeltaColumn = m_dDeltaAngle = 0.0;
    return 0;
}

namespace {

// The library's model of the template with the detector's creation parameters; automatic
// modes and clipped steps are logged.
mv::Herror CreateShapeModel(const CDtc_ShapeMatching& d, const mv::Object& templ, mv::Tuple* modelId)
{
    // A setting of 0 or below is passed as 0, the automatic choice, so a negative count does not
    // reach the library.
    mv::Tuple numLevels(0);
    if (d.m_lNumLevelsCreate > 0)
        numLevels = mv::Tuple(d.m_lNumLevelsCreate);
    else
        LogMessage(3, "Info: Automatic mode for number of levels (create) will be used (%d <= 0)!\n",
                   d.m_lNumLevelsCreate);

    const mv::Tuple angleStep = ShapeAngleStep(d.m_dAngleStep, kMinAngleStep);

    mv::Tuple scaleStep;
    // Zero or below gives "auto", a positive step under kMinScaleStep is raised to it, and a
    // larger one passes unchanged. Half of kMinScaleStep thus becomes kMinScaleStep.
    if (d.m_dScaleStep <= 0.0) {
        scaleStep = mv::Tuple("auto");
        LogMessage(3, "Info: Automatic mode for scale step will be used (%1.3f <= 0.0)!\n", d.m_dScaleStep);
    } else if (d.m_dScaleStep < kMinScaleStep) {
        LogMessage(1, "Warning: Scale step will be clipped from %1.3f to %1.3f!\n", d.m_dScaleStep, kMinScaleStep);
        scaleStep = mv::Tuple(kMinScaleStep);
    } else {
        scaleStep = mv::Tuple(d.m_dScaleStep);
    }

    if (d.m_lContrast <= 0)
        LogMessage(3, "Info: Automatic mode 'auto_contrast' for contrast will be used (%d <= 0)!\n", d.m_lContrast);
    if (d.m_lMinContrast <= 0)
        LogMessage(3, "Info: Automatic mode for minimum contrast will be used (%d <= 0)!\n", d.m_lMinContrast);

    // An index outside a name table gives an empty name, which the library refuses.
    const char* optimization = ShapeOptimizationName(d.m_Optimization);
    const char* metric = ShapeMetricName(d.m_Metric);
    return mv::create_scaled_shape_model(templ, numLevels, d.m_dAngleStart, d.m_dAngleExtent, angleStep, d.m_dScaleMin,
                                         d.m_dScaleMax, scaleStep, optimization ? optimization : "",
                                         metric ? metric : "", IntegerOrAuto(d.m_lContrast, "auto_contrast"),
                                         IntegerOrAuto(d.m_lMinContrast, "auto"), modelId);
}

// The best match as the detector's result: score in percent, position and angle, their
// deltas from the taught pose, and the calibrated position and angle when calibration is
// in use. 0, or 1 when calibration fails.
int StoreBestMatch(CDtc_ShapeMatching& d, double score, double imageRow, double imageCol, double angle, double scale)
{
    d.m_dResult = score * 100.0;
    d.m_dRow = imageRow;
    d.m_dColumn = imageCol;
    d.m_dAngle = NormalizeAngle(angle);
    d.m_dScale = scale;
    // The deltas use the uncalibrated position and angle. Taken after the calibration below, they
    // would compare calibrated values with the taught image position.
    MatchDeltas(d, d.m_dRow, d.m_dColumn, d.m_dAngle, &d.m_dDeltaRow, &d.m_dDeltaColumn, &d.m_dDeltaAngle);

    if (d.m_bUseCalibration && d.m_Calibration.m_bValid) {
        // The angle is calibrated at the image position, in degrees.
        double angleDeg = 0.0, calibratedRow = 0.0, calibratedCol = 0.0;
        // The calibrated values go into locals first, and the members change only when both calls
        // succeed. After a return of 1 the members still hold the image values, so the caller has
        // to reset them.
        if (CalibrateAngle(d.m_dAngle * kRadToDeg, imageRow, imageCol, &d.m_Calibration, &angleDeg) != 0 ||
            CalibratePoint(imageRow, imageCol, &d.m_Calibration, &calibratedRow, &calibratedCol) != 0)
            return 1;
        // Back to radians: a calibrated angle of 30 degrees is stored as about 0.5236.
        d.m_dAngle = angleDeg / kRadToDeg;
        d.m_dRow = calibratedRow;
        d.m_dColumn = calibratedCol;
    }
    return 0;
}

} // namespace

int CDtc_ShapeMatching::Teach(CImage* image, const CTransformation* pose)
{
    // The old model goes at once, so even an early failure leaves the detector untaught. The
    // pattern is spared here and dropped only when an image is there to replace it.
    ClearModel(true);
    if (image) {
        delete m_pPatternImage;
        m_pPatternImage = nullptr;
    }

    if (!image && !m_pPatternImage) {
        LogMessage(1, "Error: Teaching needs either image or stored pattern!\n");
        return 1;
    }

    // Every failure from here on leaves no model; a pattern taught from an
    // image now is dropped, a stored one that was taught from survives.
    auto fail = [&]() {
        ClearModel(image == nullptr);
        return 1;
    };

    if (image) {
        if (AdoptImage(this, image) != 0)
            return fail();
    }

    CRoi* teachRoi = GetRoi(1);
    if (!teachRoi)
        return fail();
    const CRoi_RectangleMask* maskRoi = nullptr;
    if (CheckPatternTeachRoi(teachRoi, image ? nullptr : m_pPatternImage, &maskRoi) != 0)
        return fail();
    const CTransformation teachPose = pose ? *pose : CTransformation();
    CTransformation place;
    if (image && CutTaughtPattern(image, teachPose, teachRoi, maskRoi, &m_pPatternImage, &place) != 0)
        return fail();

    // From here on, teaching from an image and teaching from a stored pattern take the same path.
    const int patternRows = m_pPatternImage->m_nRows;
    const int patternCols = m_pPatternImage->m_nCols;
    mv::Object templ;
    double maskCentreRow = 0.0, maskCentreCol = 0.0;
    mv::Herror err = ShapeTemplate(m_pPatternImage, maskRoi, &templ, &maskCentreRow, &maskCentreCol);
    if (err != mv::H_MSG_TRUE) {
        LogMessage(1, "Error: Creating template region failed! (Error %u)\n", err);
        return fail();
    }
    mv::Tuple modelId;
    err = CreateShapeModel(*this, templ, &modelId);
    if (err != mv::H_MSG_TRUE) {
        LogMessage(1, "Error: Creating shape model failed. (Error %u)\n", err);
        return fail();
    }
    // The id is stored before the remaining steps so that fail can release the model through
    // ClearModel if one of them goes wrong; that also takes back m_bTaught.
    m_lModelId = static_cast<int32_t>(modelId.I(0));
    m_bTaught = true;

    if (image)
        StoreTaughtPlace(this, teachPose, place, teachRoi);

    // Example: a 101 x 81 pattern has its centre at (50, 40). With the mask's centre of gravity at
    // (47.5, 42), the origin is set to (2.5, -2). An uneven mask would otherwise shift the
    // positions found away from the pattern's centre.
    if (maskRoi) {
        // The model's origin is the pattern's centre, not the mask's centre of gravity.
        err = mv::set_shape_model_origin(m_lModelId, (patternRows - 1) / 2.0 - maskCentreRow,
                                         (patternCols - 1) / 2.0 - maskCentreCol);
        if (err != mv::H_MSG_TRUE) {
            LogMessage(1, "Error: Setting model origin failed. (Error %u)\n", err);
            return fail();
        }
    }

    // The contour image is part of a successful teach: if it cannot be made, the model is
    // discarded too.
    err = ModelContourImage(m_lModelId, m_pPatternImage, &m_pContourImage);
    if (err == mv::H_ERR_NO_MEMORY) {
        LogMessage(1, "Error: new() failed!\n");
        return fail();
    }
    if (err != mv::H_MSG_TRUE) {
        LogMessage(1, "Error: Getting model contours failed. (Error %u)\n", err);
        return fail();
    }
    return 0;
}

int CDtc_ShapeMatching::Execute(CImage* image, const CTransformation* pose, int timeoutMs)
{
    TimerData timer;
    TimerStart(&timer);
    ResetResults();

    // Every exit passes through here, so time and results are printed for failed and timed-out
    // runs as well.
    auto finish = [&](int result) {
        m_nExecTime = TimerElapsedMs(&timer);
        PrintResults(stdout);
        return result;
    };

    if (CheckTaughtImage(this, image) != 0)
        return finish(1);
    if (m_lModelId < 0) {
        LogMessage(1, "Error: Model does not exist!\n");
        return finish(1);
    }
    // The search needs the pattern's size: half its diagonal goes to KeepTaughtOrientation, which
    // is 25 for a 30 x 40 pattern.
    if (!m_pPatternImage) {
        LogMessage(1, "Error: No pattern available!\n");
        return finish(1);
    }
    CRoi* searchRoi = GetRoi(0);
    if (!searchRoi)
        return finish(1);

    CTransformation identity;
    const CTransformation* current = pose ? pose : &identity;
    // Under a turned pose the part is searched in its taught frame, the search region's
    // pixels sampled along the pose: the model holds the detector's own angle range
    // only, and that range turned into the image would be cut back to it, so a part
    // turned by an alignment further than the range reaches was not found.
    const bool turned = current->m_dAngle != 0.0;
    const double row = searchRoi->GetCenterRow(), col = searchRoi->GetCenterCol();
    // Offset of the search image within the taught frame. It is filled only under a turned pose
    // and must be added to a match before the pose is applied.
    double frameRow = 0.0, frameCol = 0.0;
    mv::Object searchImage;
    if (turned) {
        if (ShapeSearchDomainInFrame(image, *current, row, col, searchRoi->GetAngle(), searchRoi->GetHalfWidth(),
                                     searchRoi->GetHalfHeight(), &searchImage, &frameRow, &frameCol) != 0)
            return finish(1);
    } else {
        // At angle 0 the cosine is 1 and the sine 0, so a centre row of 100 with a pose shift of 5
        // gives 105. The region's own angle and half sizes stay as they are.
        const double searchRow = row * current->m_dCos - col * current->m_dSin + current->m_dRow;
        const double searchCol = row * current->m_dSin + col * current->m_dCos + current->m_dCol;
        if (ShapeSearchDomain(image, searchRow, searchCol, searchRoi->GetAngle(), searchRoi->GetHalfWidth(),
                              searchRoi->GetHalfHeight(), &searchImage) != 0)
            return finish(1);
    }
    // The limit is a parameter of the model, so it is set on every run to replace the one of an
    // earlier call. Values of 0 and below are passed as -1.
    mv::Herror err = mv::set_shape_model_param(m_lModelId, "timeout", timeoutMs > 0 ? static_cast<double>(timeoutMs) : -1.0);
    if (err != mv::H_MSG_TRUE) {
        LogMessage(1, "Error: Setting timeout failed. (Error %u)\n", err);
        return finish(1);
    }

    // A null name is replaced by an empty one in the find call, as for the names used in creating
    // the model.
    const char* subPixel = ShapeSubPixelName(m_SubPixel);
    mv::Tuple rows, cols, angles, scales, scores;
    // The angle range is the taught part's, searched in its frame.
    err = mv::find_scaled_shape_model(searchImage, m_lModelId, m_dAngleStart, m_dAngleExtent, m_dScaleMin, m_dScaleMax,
                                      m_dMinScoreMv, m_lNumMatches, m_dMaxOverlap, subPixel ? subPixel : "",
                                      m_lNumLevelsFind, m_dGreediness, &rows, &cols, &angles, &scales, &scores);
    // The part keeps the orientation it was taught in, its teach region's turn (a region
    // carried into an alignment's new frame has one).
    if (err == mv::H_MSG_TRUE)
        err = KeepTaughtOrientation(searchImage,
                                    {m_lModelId, m_dScaleMin, m_dScaleMax, m_dMinScoreMv, subPixel, m_lNumLevelsFind,
                                     m_dGreediness},
                                    m_dAngleStart, m_dAngleExtent, m_ReferencePose.m_dAngle,
                                    0.5 * std::hypot(m_pPatternImage->m_nRows, m_pPatternImage->m_nCols), &rows, &cols,
                                    &angles, &scales, &scores);
    // Found in the taught frame: back into the image.
    if (err == mv::H_MSG_TRUE && turned && scores.Length() > 0) {
        double imageRow = 0.0, imageCol = 0.0;
        // Example: a match at (12, 20) with an offset of (80, 100) lies at (92, 120) in the taught
        // frame, and the pose moves that point into the image. The angles add up: 0.1 found and
        // 0.3 from the pose give 0.4. Only element 0 is converted, since the code below reads no
        // other match.
        TransformPoint(rows.D(0) + frameRow, cols.D(0) + frameCol, current, &imageRow, &imageCol);
        rows[0] = imageRow;
        cols[0] = imageCol;
        angles[0] = angles.D(0) + current->m_dAngle;
    }
    // The time counts from the start of Execute and so includes preparing the search image. With a
    // limit of 50 ms, a search that ends without a library error after 63 ms still counts as timed
    // out, and its matches are dropped.
    const int elapsed = TimerElapsedMs(&timer);
    // This test precedes the general error test, which would otherwise return the library's
    // timeout as failure 1 instead of 4.
    if (err == mv::H_ERR_TIMEOUT || (timeoutMs > 0 && elapsed > timeoutMs)) {
        m_bTimedOut = true;
        LogMessage(3, "Preset timeout: %d ms, consumed time: %d\n", timeoutMs, elapsed);
        LogMessage(2, err == mv::H_ERR_TIMEOUT ? "Warning: Finding shape model timed out in library function.\n"
                                               : "Warning: Finding shape model timed out.\n");
        return finish(4);
    }
    if (err != mv::H_MSG_TRUE) {
        LogMessage(1, "Error: Finding shape model failed. (Error %u)\n", err);
        return finish(1);
    }

    m_nNumInstances = static_cast<int32_t>(scores.Length());
    // The image position is kept apart from m_dRow and m_dColumn because StoreBestMatch may
    // replace those with calibrated values, while position control needs pixels. Of several
    // matches only the first is stored, though m_nNumInstances counts them all.
    double imageRow = 0.0, imageCol = 0.0;
    if (m_nNumInstances > 0) {
        imageRow = rows.D(0);
        imageCol = cols.D(0);
        if (StoreBestMatch(*this, scores.D(0), imageRow, imageCol, angles.D(0), scales.D(0)) != 0) {
            // StoreBestMatch has already written uncalibrated values by now, and finish would
            // print them.
            ResetResults();
            return finish(1);
        }
    }

    // Position control works on the image position, in the region's pixels.
    if (m_bPosControlActive)
        m_bPosControlResult = m_nNumInstances > 0 && InsideControlRoi(*this, *current, imageRow, imageCol);
    else
        m_bPosControlResult = true;

    // A search that finds nothing is valid too; it has m_nNumInstances 0 and, with position
    // control on, loses the pass below.
    m_bValid = true;
    CheckResultRange();
    if (m_bPosControlActive && !m_bPosControlResult)
        m_bPass = false;
    return finish(0);
}

int CDtc_ShapeMatching::PrintResults(FILE* stream)
{
    PrintResultHead(stream, "shape-matching detector", m_nExecTime, m_bPass);
    PrintMatchResults(stream, {m_nNumInstances, m_dResult, m_dRow, m_dColumn, m_dAngle, &m_dScale, m_dDeltaRow,
                              m_dDeltaColumn, m_dDeltaAngle, &m_bPosControlResult});
    return 0;
}

int CDtc_ShapeMatching::PrintParameters(FILE* stream)
{
    PrintToStream(stream, 3, "Parameters of shape-matching detector: \n");
    PrintToStream(stream, 3, "\tType of search ROI: \t\t%s\n", RoiSlotTypeName(this, 0));
    PrintToStream(stream, 3, "\tType of teach ROI: \t\t%s\n", RoiSlotTypeName(this, 1));
    // The score's format string is handed over with its value and must keep a floating-point
    // placeholder, as m_dMinScoreMv is a fraction such as 0.5 and not a percentage.
    PrintShapeModelParameters(stream, {m_lNumLevelsCreate, m_dAngleStart, m_dAngleExtent, m_dAngleStep, m_dScaleMin,
                                       m_dScaleMax, m_dScaleStep, m_Optimization, m_Metric, m_lContrast, m_lMinContrast,
                                       "\tm_dMinScoreMv: \t\t\t%2.3f\n", m_dMinScoreMv, m_lNumMatches, m_dMaxOverlap,
                                       m_SubPixel, m_lNumLevelsFind, m_dGreediness});
    PrintToStream(stream, 3, "\tm_bPosControlActive: \t\t%d\n", m_bPosControlActive ? 1 : 0);
    return 0;
}
