/*
 * Finds a taught grey-value pattern by correlation and judges the position found. Teach cuts the
 * pattern and builds the pyramid; Execute checks that the pyramid still fits the level count and
 * the mask region, searches, and then derives deviations and the pass flag. The pyramid arrays
 * live in the detector's members and are reached through CorrelationPyramid references. Replacing
 * the teach region discards pattern and pyramid, so Teach then needs an image before Execute can
 * search.
 */
#include "Dtc_Correlation3.h"

#include "Alignment.h"
#include "AuxiliaryImaging.h"
#include "Correlation3B.h"
#include "CorrelationPyramid.h"
#include "Log.h"
#include "PatternTeach.h"
#include "Timer.h"

#include <cmath>

namespace {

// Purpose a slot requires.
const int kSlotPurpose[3] = {ROI_PURPOSE_SEARCH, ROI_PURPOSE_TEACH, ROI_PURPOSE_POSCONTROL};

}  // namespace

CDtc_Correlation3::CDtc_Correlation3(int rows, int columns)
    : m_pPatternImage(nullptr),
      m_nNumLevel(3),
      m_dAngleStart(0.0),
      m_dAngleExtent(0.0),
      m_dAngleStep(0.0),
      m_bPosControlActive(true),
      m_bPosControlResult(false),
      m_nNumInstances(0),
      m_dRow(0.0),
      m_dColumn(0.0),
      m_dAngle(0.0),
      m_dDeltaRow(0.0),
      m_dDeltaColumn(0.0),
      m_dDeltaAngle(0.0),
      m_nLengthPatternArray(0),
      m_pPatternPyramid(nullptr),
      m_pMaskPyramid(nullptr),
      m_pnOffsets(nullptr),
      m_pfMean(nullptr),
      m_pfVariance(nullptr)
{
    InitDetector(rows, columns, 3);
    m_bTeachRequired = true;
    m_bTaught = false;
    ResetResults();
}

CDtc_Correlation3::~CDtc_Correlation3()
{
    ResetResults();
    delete m_pPatternImage;
    m_pPatternImage = nullptr;
    ReleasePatternPyramid();
    m_bTaught = false;
    DeleteRois();
}

int CDtc_Correlation3::GetType()
{
    return DETECTOR_CORRELATION;
}

int CDtc_Correlation3::SetRoi(CRoi* roi, unsigned int index)
{
    if (CheckMatchingRoi(roi, index) != 0)
        return -1;
    if (roi->m_nPurpose != kSlotPurpose[index]) {
        LogMessage(1, "Warning: ROI purpose adjusted!\n");
        roi->m_nPurpose = kSlotPurpose[index];
    }
    if (index == 1) {
        // The mask pyramid refers to the old teach region's cells.
        ReleasePatternPyramid();
        // The stored pattern was cut with the old region, so it goes too, and a Teach without an
        // image fails until a new one is cut.
        delete m_pPatternImage;
        m_pPatternImage = nullptr;
        m_bTaught = false;
    }
    StoreRoi(roi, index);
    return 0;
}

int CDtc_Correlation3::ResetResults()
{
    ClearDetectorResult(this);
    m_bPosControlResult = false;
    m_nNumInstances = 0;
    m_dRow = m_dColumn = m_dAngle = 0.0;
    m_dDeltaRow = m_dDeltaColumn = m_dDeltaAngle = 0.0;
    return 0;
}

static CorrelationPyramid CDtc_Correlation3Pyramid(CDtc_Correlation3* d)
{
    // The braces bind references to this detector's members, so building or releasing through the
    // result changes the detector itself. The result must not outlive d.
    return {d->m_pPatternPyramid, d->m_pMaskPyramid, d->m_pnOffsets, d->m_pfMean, d->m_pfVariance,
            d->m_nLengthPatternArray};
}

void CDtc_Correlation3::ReleasePatternPyramid()
{
    ReleaseCorrelationPyramid(CDtc_Correlation3Pyramid(this));
}

int CDtc_Correlation3::BuildPatternPyramid()
{
    CRoi_RectangleMask* mask = nullptr;
    // The type test guards the static_cast; with a plain rectangle, mask stays null and the levels
    // keep their two-dimensional shape.
    if (m_nNumRoi > 1 && m_ppRoi[1] && m_ppRoi[1]->GetType() == ROI_RECTANGLE_MASK)
        mask = static_cast<CRoi_RectangleMask*>(m_ppRoi[1]);
    return BuildCorrelationPyramid(CDtc_Correlation3Pyramid(this), m_pPatternImage, mask, m_nNumLevel);
}

int CDtc_Correlation3::Teach(CImage* image, const CTransformation* pose)
{
    // With an image the old pattern is dropped before anything is checked, so a failed teach
    // leaves none behind. Without one the stored pattern survives a failure.
    if (image) {
        delete m_pPatternImage;
        m_pPatternImage = nullptr;
    }
    ReleasePatternPyramid();
    m_bTaught = false;

    if (!image && !m_pPatternImage) {
        LogMessage(1, "Error: Teaching needs either image or stored pattern!\n");
        return -1;
    }
    if (image) {
        if (AdoptImage(this, image) != 0)
            return -1;
    }
    if (m_nNumLevel < 1) {
        LogMessage(1, "Error: No. of levels smaller than 1!\n");
        return -1;
    }
    CRoi* teachRoi = GetRoi(1);
    if (!teachRoi)
        return -1;
    const CRoi_RectangleMask* maskRoi = nullptr;
    if (CheckPatternTeachRoi(teachRoi, image ? nullptr : m_pPatternImage, &maskRoi) != 0)
        return -1;
    const CTransformation teachPose = pose ? *pose : CTransformation();
    CTransformation place;
    if (image && CutTaughtPattern(image, teachPose, teachRoi, maskRoi, &m_pPatternImage, &place) != 0) {
        delete m_pPatternImage;
        m_pPatternImage = nullptr;
        return -1;
    }

    // If the build fails, m_nLengthPatternArray is 0 while m_nNumLevel is at least 1; Execute sees
    // the difference and teaches again.
    BuildPatternPyramid();
    m_bTaught = true;

    // Teaching again from the stored pattern keeps the reference place of the earlier teach.
    if (image)
        StoreTaughtPlace(this, teachPose, place, teachRoi);
    return 0;
}

int CDtc_Correlation3::Execute(CImage* image, const CTransformation* pose, int timeoutMs)
{
    TimerData timer;
    TimerStart(&timer);
    ResetResults();

    auto fail = [&]() {
        m_nExecTime = TimerElapsedMs(&timer);
        return -1;
    };

    if (CheckTaughtImage(this, image) != 0)
        return fail();
    if (!m_pPatternImage) {
        LogMessage(1, "Error: No pattern available!\n");
        return fail();
    }
    // Changing m_nNumLevel after teaching, say from 3 to 4, leaves arrays for 3 levels only, so
    // they are rebuilt before a search over 4 could read past them.
    if (m_nNumLevel != m_nLengthPatternArray) {
        LogMessage(1, "Warning: m_nNumLevel and m_nLengthPatternArray are not consistent! TeachInternal() is called!\n");
        // A failed re-teach leaves no pyramid to search.
        if (TeachInternal() != 0 || m_nLengthPatternArray != m_nNumLevel || !m_pPatternPyramid) {
            LogMessage(1, "Error: TeachInternal() failed!\n");
            return fail();
        }
    }
    if (m_nNumRoi > 1 && m_ppRoi[1] && m_ppRoi[1]->GetType() == ROI_RECTANGLE_MASK) {
        const CRoi_RectangleMask* maskRoi = static_cast<const CRoi_RectangleMask*>(m_ppRoi[1]);
        // Mask level 0 borrows the region's cells, so an equal pointer and equal sizes show that
        // the pyramid was built from this mask array.
        if (!m_pMaskPyramid || !m_pMaskPyramid[0] || m_pMaskPyramid[0]->m_pPlane[0] != maskRoi->m_pMask ||
            m_pMaskPyramid[0]->m_nRows != maskRoi->m_nMaskRows || m_pMaskPyramid[0]->m_nCols != maskRoi->m_nMaskCols) {
            LogMessage(1, "Error: Mask of teach ROI and internal mask are different!\n");
            return fail();
        }
    }
    if (m_nNumRoi < 1 || !m_ppRoi[0]) {
        LogMessage(1, "Error: No search ROI available!\n");
        return fail();
    }
    CTransformation identity;
    const CTransformation* current = pose ? pose : &identity;
    CRoi_Rectangle searchRect;
    // Only the CRoi part is copied and the copy is moved, so the stored search region keeps its
    // place for the next call.
    static_cast<CRoi&>(searchRect) = *m_ppRoi[0];
    searchRect.Transform(current);

    // The pattern is searched at one angle: a pose angle of 0.10 and a reference angle of 0.05
    // give 0.15.
    const float angle = static_cast<float>(current->m_dAngle + m_ReferencePose.m_dAngle);
    const int rc = Correlation3B_Find(image, m_pPatternPyramid, m_pMaskPyramid, m_pnOffsets, m_pfMean, m_pfVariance,
                                      m_nNumLevel, angle, &searchRect, timeoutMs, &m_dResult, &m_dRow, &m_dColumn,
                                      &m_dAngle, &m_nNumInstances);
    int result = 0;
    // A timeout is kept apart from a failure: it returns 4 and sets m_bTimedOut, while other
    // nonzero codes become -1. Only code 0 marks the result valid.
    if (rc == 4) {
        m_bTimedOut = true;
        LogMessage(3, "Preset timeout: %d ms, consumed time: %d\n", timeoutMs, TimerElapsedMs(&timer));
        LogMessage(2, "Warning: CDtc_Correlation3::Execute() timed out.\n");
        result = 4;
    } else if (rc != 0) {
        LogMessage(1, "Error: Correlation3B_Find() failed. (Error %d)\n", rc);
        result = -1;
    } else {
        m_bValid = true;
    }

    // These steps run whatever the search returned, so a timed-out search that reported an
    // instance gets its deltas too.
    if (m_nNumInstances > 0)
        StoreDeltas();
    CheckPositionControl(current);

    CheckResultRange();
    // Position control can only take the pass away here, not grant it.
    if (m_bPosControlActive && !m_bPosControlResult)
        m_bPass = false;

    m_nExecTime = TimerElapsedMs(&timer);
    PrintResults(stdout);
    return result;
}

// The score in percent and the found position's move from the taught one.
void CDtc_Correlation3::StoreDeltas()
{
    // The score is scaled in place, for example 0.87 to 87, so this may run only once per search.
    m_dResult *= 100.0;
    MatchDeltas(*this, m_dRow, m_dColumn, m_dAngle, &m_dDeltaRow, &m_dDeltaColumn, &m_dDeltaAngle);
}

// Whether the found position lies in the position-control region (moved with
// the pose); true when the control is off.
void CDtc_Correlation3::CheckPositionControl(const CTransformation* current)
{
    // With the control on and no instance found, the result is false and the region is not
    // consulted.
    m_bPosControlResult =
        !m_bPosControlActive || (m_nNumInstances > 0 && InsideControlRoi(*this, *current, m_dRow, m_dColumn));
}

int CDtc_Correlation3::PrintResults(FILE* stream)
{
    PrintResultHead(stream, "correlation3 detector", m_nExecTime, m_bPass);
    // The null stands in the place of the scale, which this detector does not determine.
    PrintMatchResults(stream, {m_nNumInstances, m_dResult, m_dRow, m_dColumn, m_dAngle, nullptr, m_dDeltaRow,
                              m_dDeltaColumn, m_dDeltaAngle, &m_bPosControlResult});
    return 0;
}

int CDtc_Correlation3::PrintParameters(FILE* stream)
{
    PrintToStream(stream, 3, "Parameters of correlation3 detector: \n");
    PrintToStream(stream, 3, "\tType of search ROI: \t\t%s\n", RoiSlotTypeName(this, 0));
    PrintToStream(stream, 3, "\tType of teach ROI: \t\t%s\n", RoiSlotTypeName(this, 1));
    PrintToStream(stream, 3, "\tm_nNumLevel: \t\t\t%d\n", m_nNumLevel);
    PrintToStream(stream, 3, "\tm_bPosControlActive: \t\t%d\n", m_bPosControlActive ? 1 : 0);
    return 0;
}
