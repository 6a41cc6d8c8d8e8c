/*
 * Teaches a contour model from a pattern image and searches later images for it, giving the
 * match's place and its move from the taught place. Teach cuts the pattern or reuses the stored
 * one, creates the model, then records the teach pose; Execute needs that model, the pattern's
 * size and the pose. Setting a new teach region discards model and pattern, so Teach with an image
 * must follow before the next search. Results are reset at the start of each Execute, so an early
 * return leaves the "no result" values in place.
 */
#include "Alg_ShapeMatching.h"

#include "Alignment.h"
#include "AuxiliaryImaging.h"
#include "AuxiliaryMvlib.h"
#include "Detector.h"
#include "Log.h"
#include "ShapeModelSupport.h"
#include "Timer.h"

#include <mvlib/mvlib.h>

#include <cmath>
#include <new>

// The default angle range starts at -90 degrees and spans 180, thus -90 to +90 about the taught
// orientation. A model id of -1 means there is no model; Execute refuses negative ids.
CAlg_ShapeMatching::CAlg_ShapeMatching(int rows, int columns)
    : CAlignment(rows, columns), m_nModelId(-1), m_pPattern(nullptr), m_lNumLevelsCreate(0),
      m_dAngleStart(-1.5707963267948966), m_dAngleExtent(3.141592653589793), m_dAngleStep(0.0), m_dScaleMin(1.0),
      m_dScaleMax(1.0), m_dScaleStep(0.0), m_Optimization(1), m_Metric(0), m_lContrast(0), m_lMinContrast(0),
      m_pContourOverlay(nullptr), m_dMinScoreHalcon(0.5), m_lNumMatches(1), m_dMaxOverlap(0.5), m_SubPixel(1),
      m_lNumLevelsFind(0), m_dGreediness(0.9), m_nNumInstances(0), m_dRow(0.0), m_dCol(0.0), m_dAngle(0.0),
      m_dScale(1.0), m_dDeltaRow(0.0), m_dDeltaCol(0.0), m_dDeltaAngle(0.0)
{
    InitRois(2);
    m_bTeachRequired = true;
}

// The model, pattern and overlay are released here because the base destructor knows only the
// regions. Its own DeleteRois call then finds a null array and does nothing.
CAlg_ShapeMatching::~CAlg_ShapeMatching()
{
    ResetResults();
    ClearModel(false);
    DeleteRois();
}

int CAlg_ShapeMatching::GetType()
{
    return ALIGNMENT_SHAPE_MATCHING;
}

// Passing null in place of the pattern's address is what spares the pattern, so that a later
// Teach(nullptr) can rebuild the model from it. The taught flag falls in either case.
void CAlg_ShapeMatching::ClearModel(bool keepPattern)
{
    ReleaseShapeModel(&m_nModelId, keepPattern ? nullptr : &m_pPattern, &m_pContourOverlay);
    m_bTaught = false;
}

// The slot check comes first, so a refused region changes nothing and stays with the caller. Only
// slot 1 invalidates the model: the pattern was cut under the old teach region, whereas the search
// region is read anew in each Execute.
int CAlg_ShapeMatching::SetRoi(CRoi* region, int index)
{
    if (AdjustPatternSlot(region, index) != 0)
        return -1;
    StoreRoi(region, index);
    if (index == 1)
        ClearModel(false);
    return 0;
}

void CAlg_ShapeMatching::ResetResults()
{
    m_dResult = -1.0;
    m_bPass = m_bValid = m_bTimeout = false;
    m_nExecTime = -1;
    m_nNumInstances = 0;
    m_dRow = m_dCol = m_dAngle = 0.0;
    m_dDeltaRow = m_dDeltaCol = m_dDeltaAngle = 0.0;
    m_dScale = 1.0;
}

// With an image, the old pattern goes at once and a new one is cut; without one, the stored
// pattern is kept even when a step fails, so teaching can be tried again. Each failing step after
// the first check leaves through fail(), which also undoes a half-finished model.
int CAlg_ShapeMatching::Teach(CImage* image)
{
    ClearModel(image == nullptr);
    if (!image && !m_pPattern) {
        LogMessage(1, "Error: Teaching needs either image or stored pattern!\n");
        return 1;
    }
    // A failure leaves no model; a pattern cut from this image goes too.
    auto fail = [&]() {
        ClearModel(image == nullptr);
        return 1;
    };

    if (image && AdoptImage(image) != 0)
        return fail();
    CRoi* teachRoi = GetRoi(1);
    if (!teachRoi)
        return fail();
    // The stored pattern is handed over only when there is no image, since just then must the mask
    // fit an existing pattern. With an image the pattern is cut to the mask's size, so the two
    // agree by construction.
    CRoi_RectangleMask* maskRoi = nullptr;
    int rows = 0, cols = 0;
    if (TeachPatternSize(teachRoi, image ? nullptr : m_pPattern, &maskRoi, &rows, &cols) != 0)
        return fail();

    if (image && CutPattern(image, teachRoi, rows, cols) != 0)
        return fail();

    // Taken from the pattern itself, which holds for both a fresh cut and a stored pattern.
    const int patternRows = m_pPattern->m_nRows;
    const int patternCols = m_pPattern->m_nCols;
    mv::Object templ;
    double maskCentreRow = 0.0, maskCentreCol = 0.0;
    mv::Herror err = ShapeTemplate(m_pPattern, maskRoi, &templ, &maskCentreRow, &maskCentreCol);
    if (err != mv::H_MSG_TRUE) {
        LogMessage(1, "Error: Creating image failed! (Error %u)\n", err);
        return fail();
    }

    LogAutomaticModes();
    const mv::Tuple angleStep = ShapeAngleStep(m_dAngleStep, kMinAngleStep);

    // An index outside a name table gives an empty name, which the library refuses.
    const char* optimization = ShapeOptimizationName(m_Optimization);
    const char* metric = ShapeMetricName(m_Metric);
    mv::Tuple modelId;
    // A level count of zero or below is passed as 0, the automatic choice that LogAutomaticModes
    // announces.
    err = mv::create_shape_model(templ, m_lNumLevelsCreate > 0 ? m_lNumLevelsCreate : 0, m_dAngleStart,
                                 m_dAngleExtent, angleStep, optimization ? optimization : "", metric ? metric : "",
                                 IntegerOrAuto(m_lContrast, "auto_contrast"), IntegerOrAuto(m_lMinContrast, "auto"),
                                 &modelId);
    if (err != mv::H_MSG_TRUE) {
        LogMessage(1, "Error: Creating shape model failed. (Error %u)\n", err);
        return fail();
    }
    // The id is stored before the remaining steps so that a failure in them releases the model
    // through ClearModel, which also takes back the taught flag.
    m_nModelId = static_cast<int32_t>(modelId.I(0));
    m_bTaught = true;
    // Only a fresh cut sets the teach pose. A stored pattern still belongs to the place it was cut
    // at, and the moves reported by Execute are measured from there.
    if (image)
        m_TeachPose = PatternTeachPlace(teachRoi);

    // The origin is shifted by the distance from the mask's centre to the pattern's. For 101 rows
    // the centre is (101 - 1) / 2 = 50; with the mask's centre at row 30 the shift is +20. Without
    // this step matches would be reported at the mask's centre and the move would be off by that
    // distance.
    if (maskRoi) {
        // The reference point is the pattern's centre, as without a mask.
        err = mv::set_shape_model_origin(m_nModelId, (patternRows - 1) / 2.0 - maskCentreRow,
                                         (patternCols - 1) / 2.0 - maskCentreCol);
        if (err != mv::H_MSG_TRUE) {
            LogMessage(1, "Error: Creating shape model failed. (Error %u)\n", err);
            return fail();
        }
    }

    err = ModelContourImage(m_nModelId, m_pPattern, &m_pContourOverlay);
    if (err == mv::H_ERR_NO_MEMORY) {
        LogMessage(1, "Error: Initialize() failed!\n");
        return fail();
    }
    if (err != mv::H_MSG_TRUE) {
        LogMessage(1, "Error: Creating shape model failed. (Error %u)\n", err);
        return fail();
    }
    return 0;
}

// The pattern cut from the image under the teach region (rows x cols); 1 after logging.
int CAlg_ShapeMatching::CutPattern(CImage* image, const CRoi* teachRoi, int rows, int cols)
{
    // Teach has already released the previous pattern, so the pointer can be overwritten. On an
    // error below, the new image stays in m_pPattern and is released by Teach's fail().
    m_pPattern = new (std::nothrow) CImage(rows, cols, COLOR_SINGLE);
    if (!m_pPattern) {
        LogMessage(1, "Error: new() failed!\n");
        return 1;
    }
    if (rows > 0 && cols > 0 && !m_pPattern->m_pPlane[0]) {
        LogMessage(1, "Error: Initialize() failed!\n");
        return 1;
    }
    // The same function gives Teach its pose, so the place of the cut and the taught place cannot
    // differ.
    const CTransformation place = PatternTeachPlace(teachRoi);
    if (ExtractSubimage(image, m_pPattern, place.m_dRow, place.m_dCol, place.m_dAngle) != 0) {
        LogMessage(1, "Error: ExtractSubimage() failed!\n");
        return 1;
    }
    return 0;
}

// Information on the parameters left to automatic choice.
void CAlg_ShapeMatching::LogAutomaticModes() const
{
    // These lines only report; the parameters keep their values, and the replacement happens where
    // Teach creates the model.
    if (m_lNumLevelsCreate <= 0)
        LogMessage(3, "Info: Automatic mode for number of levels (create) will be used (%d <= 0)!\n",
                   m_lNumLevelsCreate);
    if (m_lContrast <= 0)
        LogMessage(3, "Info: Automatic mode 'auto_contrast' for contrast will be used (%d <= 0)!\n", m_lContrast);
    if (m_lMinContrast <= 0)
        LogMessage(3, "Info: Automatic mode for minimum contrast will be used (%d <= 0)!\n", m_lMinContrast);
    // The scale step is only checked: the model is created at scale 1.
    if (m_dScaleStep <= 0.0)
        LogMessage(3, "Info: Automatic mode for scale step will be used (%1.3f <= 0.0)!\n", m_dScaleStep);
    else if (m_dScaleStep < kMinScaleStep)
        LogMessage(3, "Info: Scale step will be clipped from %1.3f to %1.3f!\n", m_dScaleStep, kMinScaleStep);
}

// Each return passes through finish(), which records the time and prints the results. A search
// without a match still returns 0: the return code tells whether the search ran, m_bPass whether
// its result is accepted.
int CAlg_ShapeMatching::Execute(CImage* image, int timeLimitMs)
{
    TimerData timer;
    TimerStart(&timer);
    ResetResults();
    auto finish = [&](int result) {
        m_nExecTime = TimerElapsedMs(&timer);
        PrintResults(stdout);
        return result;
    };

    if (m_bTeachRequired && !m_bTaught) {
        LogMessage(1, "Error: Alignment has not been teached!\n");
        return finish(1);
    }
    if (!image || AdoptImage(image) != 0)
        return finish(1);
    // Needed besides the taught check above, which is skipped when m_bTeachRequired is false.
    if (m_nModelId < 0) {
        LogMessage(1, "Error: Model does not exist!\n");
        return finish(1);
    }
    // The search uses the model, but the check of the orientation below needs the pattern's size:
    // half its diagonal, for example 50 for 60 x 80 pixels.
    if (!m_pPattern) {
        LogMessage(1, "Error: No pattern available!\n");
        return finish(1);
    }
    CRoi* searchRoi = GetRoi(0);
    if (!searchRoi)
        return finish(1);

    mv::Object searchImage;
    if (ShapeSearchDomain(image, searchRoi->GetCenterRow(), searchRoi->GetCenterCol(), searchRoi->GetAngle(),
                          searchRoi->GetHalfWidth(), searchRoi->GetHalfHeight(), &searchImage) != 0)
        return finish(1);
    // The limit is set on the model in each run, so a limit from an earlier call does not linger.
    // Values below 1 are passed as -1 and also switch off the comparison with the elapsed time
    // further down.
    mv::Herror err = mv::set_shape_model_param(m_nModelId, "timeout", timeLimitMs >= 1 ? static_cast<double>(timeLimitMs) : -1.0);
    if (err != mv::H_MSG_TRUE) {
        LogMessage(1, "Error: Setting timeout failed. (Error %u)\n", err);
        return finish(1);
    }

    const char* subPixel = ShapeSubPixelName(m_SubPixel);
    mv::Tuple rows, cols, angles, scores;
    err = mv::find_shape_model(searchImage, m_nModelId, m_dAngleStart, m_dAngleExtent, m_dMinScoreHalcon,
                               m_lNumMatches, m_dMaxOverlap, subPixel ? subPixel : "", m_lNumLevelsFind,
                               m_dGreediness, &rows, &cols, &angles, &scores);
    // A round pattern keeps the orientation it was taught in, its teach region's turn:
    // found unturned, a turned region would turn the job by its own turn.
    if (err == mv::H_MSG_TRUE)
        err = KeepTaughtOrientation(searchImage,
                                    {m_nModelId, 1.0, 1.0, m_dMinScoreHalcon, subPixel, m_lNumLevelsFind, m_dGreediness},
                                    m_dAngleStart, m_dAngleExtent, m_TeachPose.m_dAngle,
                                    0.5 * std::hypot(m_pPattern->m_nRows, m_pPattern->m_nCols), &rows, &cols, &angles,
                                    nullptr, &scores);
    // Measured after the orientation step, so its time counts too. With a limit of 50 ms, a search
    // that succeeds after 60 ms is still a timeout: its match is dropped and the results stay
    // reset.
    const int elapsed = TimerElapsedMs(&timer);
    if (err == mv::H_ERR_TIMEOUT || (err == mv::H_MSG_TRUE && timeLimitMs >= 1 && elapsed > timeLimitMs)) {
        m_bTimeout = true;
        LogMessage(3, "Preset timeout: %d ms, consumed time: %d\n", timeLimitMs, elapsed);
        LogMessage(2, err == mv::H_ERR_TIMEOUT ? "Warning: Finding shape model timed out in library function.\n"
                                               : "Warning: Finding shape model timed out.\n");
        return finish(4);
    }
    if (err != mv::H_MSG_TRUE) {
        LogMessage(1, "Error: Finding shape model failed. (Error %u)\n", err);
        return finish(1);
    }

    // Several matches may be counted, but only the first is read. Its score is scaled to percent,
    // the unit of the pass range: 0.87 becomes 87, inside the default 50 to 100.
    m_nNumInstances = static_cast<int32_t>(scores.Length());
    if (m_nNumInstances > 0) {
        m_dResult = scores.D(0) * 100.0;
        // Kept as the block keeps the teach pose, in 4-byte floats: the image
        // an alignment was taught on then gives exactly no move, however
        // finely the sub-pixel search places the match.
        m_dRow = static_cast<float>(rows.D(0));
        m_dCol = static_cast<float>(cols.D(0));
        m_dAngle = static_cast<float>(NormalizeAngle(angles.D(0)));
        m_dScale = 1.0;
        // The angle difference is normalized once more, because two normalized angles can differ
        // by nearly a full turn, such as 3.0 - (-3.0) = 6.0 rad.
        m_dDeltaRow = m_dRow - m_TeachPose.m_dRow;
        m_dDeltaCol = m_dCol - m_TeachPose.m_dCol;
        m_dDeltaAngle = NormalizeAngle(m_dAngle - m_TeachPose.m_dAngle);
    }
    // Valid means that the search was completed, even with no match; m_dResult is then still -1,
    // the value CheckPassRange is told stands for no result.
    m_bValid = true;
    m_bPass = CheckPassRange(m_dResult, m_dResultMin, m_dResultMax, m_bInvert, -1.0);
    // The found pose changes only on a pass and ResetResults leaves it alone, so after a failed
    // run it still holds the last accepted pose. Check m_bPass before using it.
    if (m_bPass)
        m_FoundPose = CTransformation(m_dRow, m_dCol, m_dAngle);
    return finish(0);
}

int CAlg_ShapeMatching::PrintResults(FILE* stream)
{
    PrintResultHead(stream, "shape-matching alignment", m_nExecTime, m_bPass);
    PrintMatchResults(stream, {m_nNumInstances, m_dResult, m_dRow, m_dCol, m_dAngle, &m_dScale, m_dDeltaRow, m_dDeltaCol,
                              m_dDeltaAngle, nullptr});
    return 0;
}

int CAlg_ShapeMatching::PrintParameters(FILE* stream)
{
    PrintToStream(stream, 3, "Parameters of shape-matching alignment: \n");
    PrintToStream(stream, 3, "\tType of search ROI: \t\t%s\n", SlotTypeName(0));
    PrintToStream(stream, 3, "\tType of teach ROI: \t\t%s\n", SlotTypeName(1));
    PrintShapeModelParameters(stream, {m_lNumLevelsCreate, m_dAngleStart, m_dAngleExtent, m_dAngleStep, m_dScaleMin,
                                       m_dScaleMax, m_dScaleStep, m_Optimization, m_Metric, m_lContrast, m_lMinContrast,
                                       "\tm_dMinScoreHalcon: \t\t%2.3f\n", m_dMinScoreHalcon, m_lNumMatches,
                                       m_dMaxOverlap, m_SubPixel, m_lNumLevelsFind, m_dGreediness});
    return 0;
}
