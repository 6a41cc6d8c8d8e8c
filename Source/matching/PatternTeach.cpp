/*
 * Carries a taught pattern from the teach image to the reference that matches are measured
 * against. The masked rectangle that CheckPatternTeachRoi hands out sets the pattern size in
 * CutTaughtPattern, and the place returned by that cut goes into StoreTaughtPlace. MatchDeltas
 * reads the teach pose and reference pose stored there, so its moves mean something only after a
 * teach. InsideControlRoi needs neither, just the current pose and slot 2.
 */
#include "PatternTeach.h"

#include "Alignment.h"
#include "AuxiliaryImaging.h"
#include "Log.h"

#include <new>

int CheckPatternTeachRoi(const CRoi* teachRoi, const CImage* storedPattern, const CRoi_RectangleMask** mask)
{
    const int type = teachRoi->GetType();
    if (type != ROI_RECTANGLE && type != ROI_RECTANGLE_MASK) {
        LogMessage(1, "Error: Invalid ROI type!\n");
        return 1;
    }
    const CRoi_RectangleMask* maskRoi =
        type == ROI_RECTANGLE_MASK ? static_cast<const CRoi_RectangleMask*>(teachRoi) : nullptr;
    if (maskRoi && (!maskRoi->m_pMask || maskRoi->m_nMaskRows <= 0 || maskRoi->m_nMaskCols <= 0)) {
        LogMessage(1, "Error: Mismatch in size of pattern and mask of ROI!\n");
        return 1;
    }
    // Mask cells and pattern pixels are paired one to one, so a stored pattern can be taught again
    // only with a mask of equal rows and columns.
    if (storedPattern && maskRoi &&
        (maskRoi->m_nMaskRows != storedPattern->m_nRows || maskRoi->m_nMaskCols != storedPattern->m_nCols)) {
        LogMessage(1, "Error: Mismatch in size of pattern and mask of ROI!\n");
        return 1;
    }
    *mask = maskRoi;
    return 0;
}

int CutTaughtPattern(const CImage* image, const CTransformation& pose, const CRoi* teachRoi,
                     const CRoi_RectangleMask* maskRoi, CImage** pattern, CTransformation* place)
{
    CRoi_Rectangle placedRect;
    CRoi_RectangleMask placedMask;
    CRoi* placed = maskRoi ? static_cast<CRoi*>(&placedMask) : static_cast<CRoi*>(&placedRect);
    if (placed->Assign(teachRoi, false) != 0) {
        LogMessage(1, "Error: Invalid ROI type!\n");
        return 1;
    }
    // Only the local copy is moved; teachRoi stays in its own frame, and StoreTaughtPlace takes
    // the angle from there.
    placed->Transform(&pose);
    int rows = 0, cols = 0;
    if (maskRoi) {
        rows = maskRoi->m_nMaskRows;
        cols = maskRoi->m_nMaskCols;
    } else {
        GetRoiSize(placed, &cols, &rows);
    }
    *place = PatternTeachPlace(placed);
    // The copy only borrowed the cells.
    placedMask.m_pMask = nullptr;
    placedMask.m_bMaskBorrowed = false;

    *pattern = new (std::nothrow) CImage(rows, cols, COLOR_SINGLE);
    if (!*pattern) {
        LogMessage(1, "Error: new() failed!\n");
        return 1;
    }
    if (ExtractSubimage(image, true, *pattern, place->m_dRow, place->m_dCol, place->m_dAngle) != 0) {
        LogMessage(1, "Error: ExtractSubimage() failed!\n");
        return 1;
    }
    return 0;
}

void StoreTaughtPlace(CDetector* detector, const CTransformation& teachPose, const CTransformation& place,
                      const CRoi* teachRoi)
{
    detector->m_TeachPose = teachPose;
    // With a teach pose shifted by (10, 20) and not turned, a place at (110, 220) is stored as
    // (100, 200).
    TransformPointInverse(place.m_dRow, place.m_dCol, &teachPose, &detector->m_ReferencePose.m_dRow,
                          &detector->m_ReferencePose.m_dCol);
    detector->m_ReferencePose.SetAngle(teachRoi->GetAngle());
}

void MatchDeltas(const CDetector& detector, double row, double column, double angle, double* deltaRow,
                 double* deltaColumn, double* deltaAngle)
{
    // The reference put through the teach pose gives the taught place again: (100, 200) shifted by
    // (10, 20) is (110, 220), so a match at (113, 218) yields deltas 3 and -2.
    const double r0 = detector.m_ReferencePose.m_dRow;
    const double c0 = detector.m_ReferencePose.m_dCol;
    const CTransformation& t = detector.m_TeachPose;
    *deltaRow = row - (r0 * t.m_dCos - c0 * t.m_dSin + t.m_dRow);
    *deltaColumn = column - (r0 * t.m_dSin + c0 * t.m_dCos + t.m_dCol);
    *deltaAngle = NormalizeAngle(angle - (detector.m_ReferencePose.m_dAngle + t.m_dAngle));
}

bool InsideControlRoi(const CDetector& detector, const CTransformation& current, double row, double column)
{
    if (detector.m_nNumRoi <= 2 || !detector.m_ppRoi[2])
        return false;
    // Undoes the current pose instead of moving the region: shift first, then the inverse turn. At
    // 90 degrees an offset (5, 0) becomes (0, -5).
    const double dr = row - current.m_dRow;
    const double dc = column - current.m_dCol;
    bool inside = false;
    detector.m_ppRoi[2]->Contains(dr * current.m_dCos + dc * current.m_dSin, dc * current.m_dCos - dr * current.m_dSin,
                                  &inside);
    return inside;
}
