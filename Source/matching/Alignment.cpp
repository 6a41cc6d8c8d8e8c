/*
 * Supplies what the alignment algorithms share: the region slots, the checks of images and teach
 * regions, and the pass decision. A derived constructor calls InitRois once, its SetRoi checks a
 * region with AdjustPatternSlot before handing it to StoreRoi, and teaching and searching fetch it
 * with GetRoi. The slot array owns its regions. The free functions at the end fix the place a
 * pattern is cut at and print a match.
 */
#include "Alignment.h"

#include "AngleConstants.h"
#include "AuxiliaryImaging.h"
#include "Detector.h"
#include "Log.h"

#include <mvlib/mvlib.h>

#include <cmath>

CAlignment::CAlignment(int rows, int columns)
    : m_nRows(rows), m_nCols(columns), m_nNumRoi(0), m_pRoi(nullptr), m_bTeachRequired(true), m_bTaught(false),
      m_eColorModel(COLOR_SINGLE), m_bChannels{true, false, false, false}, m_nChannel(1), m_dResultMin(50.0),
      m_dResultMax(100.0), m_bInvert(false), m_dResult(-1.0), m_bPass(false), m_bValid(false), m_nExecTime(-1),
      m_bTimeout(false)
{
    mv::hom_mat2d_identity(&m_HomMat2D);
}

CAlignment::~CAlignment()
{
    DeleteRois();
    m_HomMat2D.clear();
}

int CAlignment::TeachInternal()
{
    return Teach(nullptr);
}

int CAlignment::NotImplemented(void*, void*)
{
    LogMessage(1, "Not implemented yet!\n");
    return -1;
}

// Negative indices are refused before the cast, which would turn them into huge unsigned values.
// The bit set names the two region types accepted.
CRoi* CAlignment::GetRoi(int index)
{
    if (index < 0) {
        LogMessage(1, "Error: Bad ROI index!\n");
        return nullptr;
    }
    return RoiInSlot(m_pRoi, m_nNumRoi, static_cast<unsigned>(index),
                     (1u << ROI_RECTANGLE) | (1u << ROI_RECTANGLE_MASK));
}

int CAlignment::CheckChannels(const CImage* image)
{
    return CheckImageChannels(m_eColorModel, m_bChannels, image);
}

// An invalid result does not pass, whatever the limits and m_bInvert say.
void CAlignment::CheckResultRange()
{
    m_bPass = m_bValid && CheckPassRange(m_dResult, m_dResultMin, m_dResultMax, m_bInvert, -1.0);
}

// The old regions must go before the count is overwritten, as DeleteRois loops up to it. The
// trailing () fills the new slots with null, so slots that were never set can be deleted and
// tested.
void CAlignment::InitRois(unsigned int numRoi)
{
    DeleteRois();
    m_nNumRoi = numRoi;
    m_pRoi = numRoi ? new CRoi*[numRoi]() : nullptr;
}

void CAlignment::DeleteRois()
{
    if (m_pRoi) {
        for (unsigned int i = 0; i < m_nNumRoi; ++i)
            delete m_pRoi[i];
        delete[] m_pRoi;
    }
    // The null pointer makes a second call harmless. The count stays as it was, so code that uses
    // the slots must test the pointer too.
    m_pRoi = nullptr;
}

void CAlignment::StoreRoi(CRoi* region, int index)
{
    if (!m_pRoi || index < 0 || static_cast<unsigned>(index) >= m_nNumRoi)
        return;
    // Storing the region a slot already holds must not delete it, or the slot would point to freed
    // memory. A null region empties the slot.
    if (m_pRoi[index] != region)
        delete m_pRoi[index];
    m_pRoi[index] = region;
}

void CAlignment::AdjustPurpose(CRoi* region, int purpose)
{
    if (region->m_nPurpose != purpose) {
        LogMessage(2, "Warning: ROI purpose adjusted!\n");
        region->m_nPurpose = purpose;
    }
}

int CAlignment::AdjustPatternSlot(CRoi* region, int index)
{
    // A null region counts as unspecified and is refused by the type check, before AdjustPurpose
    // would dereference it.
    const int type = region ? region->GetType() : ROI_UNSPECIFIED;
    if (index != 0 && index != 1) {
        LogMessage(1, "Error: Bad ROI index!\n");
        return -1;
    }
    if (!(type == ROI_RECTANGLE || (index == 1 && type == ROI_RECTANGLE_MASK))) {
        LogMessage(1, "Error: Bad ROI type!\n");
        return -1;
    }
    AdjustPurpose(region, index == 0 ? ROI_PURPOSE_SEARCH : ROI_PURPOSE_TEACH);
    return 0;
}

int CAlignment::TeachPatternSize(CRoi* teachRoi, const CImage* storedPattern, CRoi_RectangleMask** mask, int* rows,
                                 int* columns)
{
    CRoi_RectangleMask* maskRoi =
        teachRoi->GetType() == ROI_RECTANGLE_MASK ? static_cast<CRoi_RectangleMask*>(teachRoi) : nullptr;
    *mask = maskRoi;
    *rows = *columns = 0;
    // A plain rectangle is not compared with the stored pattern; only a mask has to match it cell
    // by cell.
    if (!maskRoi) {
        GetRoiSize(columns, teachRoi, rows);
        return 0;
    }
    *rows = maskRoi->m_nMaskRows;
    *columns = maskRoi->m_nMaskCols;
    // A mask of 40 x 60 cells with a stored pattern of 40 x 50 is refused, for example. *mask and
    // the sizes are already set by then, so callers must go by the return value.
    if (!maskRoi->m_pMask || *rows <= 0 || *columns <= 0 ||
        (storedPattern && (*rows != storedPattern->m_nRows || *columns != storedPattern->m_nCols))) {
        LogMessage(1, "Error: Mismatch in size of pattern and mask of ROI!\n");
        return -1;
    }
    return 0;
}

int CAlignment::AdoptImage(const CImage* image)
{
    return AdoptImageSize(&m_nRows, &m_nCols, m_eColorModel, m_bChannels, image);
}

// Unlike GetRoi this logs no error: an empty slot or a bad index simply gives the word for an
// unspecified region.
const char* CAlignment::SlotTypeName(int index) const
{
    const CRoi* roi = (m_pRoi && index >= 0 && static_cast<unsigned>(index) < m_nNumRoi) ? m_pRoi[index] : nullptr;
    return RoiTypeName(roi ? roi->GetType() : ROI_UNSPECIFIED);
}

int ExtractSubimage(const CImage* source, CImage* target, double row, double column, double angle)
{
    return ExtractSubimage(source, true, target, row, column, angle);
}

// Halves round up: a centre at 120.5 gives 121, one at 120.4 gives 120. The angle is not rounded.
CTransformation PatternTeachPlace(const CRoi* teachRoi)
{
    return CTransformation(std::floor(teachRoi->GetCenterRow() + 0.5), std::floor(teachRoi->GetCenterCol() + 0.5),
                           teachRoi->GetAngle());
}

// Without a match only the count is printed, so reset values are not mistaken for a position.
// Angles come in radians; the move's angle is printed in degrees only.
void PrintMatchResults(FILE* stream, const MatchPrintOut& m)
{
    PrintToStream(stream, 3, "Instances: \t\t\t\t%d\n", m.instances);
    if (m.instances <= 0)
        return;
    PrintToStream(stream, 3, "\tScore: \t\t\t\t%2.3f\n", m.score);
    PrintToStream(stream, 3, "\tPosition: \t\t\t(%2.3f, %2.3f)\n", m.row, m.column);
    PrintToStream(stream, 3, "\tAngle: \t\t\t\t%2.3f deg = %2.3f rad\n", m.angle * kRadToDeg, m.angle);
    if (m.scale)
        PrintToStream(stream, 3, "\tScale: \t\t\t\t%2.3f\n", *m.scale);
    PrintToStream(stream, 3, "\tDelta pos.: \t\t\t(%2.3f, %2.3f)\n", m.deltaRow, m.deltaColumn);
    PrintToStream(stream, 3, "\tDelta angle: \t\t\t%2.3f deg\n", m.deltaAngle * kRadToDeg);
    if (m.positionControl)
        PrintToStream(stream, 3, "\tPosition control: \t\t%d\n", *m.positionControl ? 1 : 0);
}
