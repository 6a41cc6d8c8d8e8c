#pragma once
// Base of the alignment algorithms (contour, edge and pattern alignment).
//
// An alignment finds a reference feature and reports where it lies relative
// to its taught place; the job then moves the other detectors' regions by
// that displacement. The instances read and write the public members
// directly; on the configuration computer they call only SetRoi,
// TeachInternal and ResetResults, the search itself runs on the sensor.
// The member order and the order of the virtual operations are shared with
// the framework and stay as they are.

#include "Image.h"
#include "Roi.h"
#include "Transformation.h"

#include <mvlib/tuple.h>

#include <cstdint>
#include <cstdio>

enum TAlignment_Type
{
    ALIGNMENT_CORRELATION = 3,
    ALIGNMENT_SHAPE_MATCHING = 4,
    ALIGNMENT_EDGE = 6
};

class CAlignment
{
public:
    CAlignment(int rows, int columns);
    virtual ~CAlignment();

    CAlignment(const CAlignment&) = delete;
    CAlignment& operator=(const CAlignment&) = delete;

    virtual int GetType() = 0;
    // Takes ownership of the region; a refused region stays with the caller.
    virtual int SetRoi(CRoi* region, int index) = 0;
    // Null image: teach again from what is stored.
    virtual int Teach(CImage* image) = 0;
    // Teach(null).
    virtual int TeachInternal();
    virtual void ResetResults() = 0;
    virtual int Execute(CImage* image, int timeLimitMs) = 0;
    // Logs "Not implemented yet!" and returns -1.
    virtual int NotImplemented(void* a = nullptr, void* b = nullptr);
    virtual int PrintResults(FILE* stream) = 0;
    virtual int PrintParameters(FILE* stream) = 0;

    // The region of a slot when it is a rectangle (with or without mask);
    // otherwise null after an error line.
    CRoi* GetRoi(int index);
    // 0 when the image offers the required channels, else -1 after an error line.
    int CheckChannels(const CImage* image);
    // m_bPass from m_bValid and the pass range (no result: -1).
    void CheckResultRange();

    int32_t m_nRows;
    int32_t m_nCols;
    uint32_t m_nNumRoi;
    CRoi** m_pRoi;
    mv::Tuple m_HomMat2D; // identity; kept for the sensor's layout, not read here
    bool m_bTeachRequired;
    bool m_bTaught;
    CTransformation m_TeachPose;
    TColor m_eColorModel;
    bool m_bChannels[4];
    int32_t m_nChannel;
    double m_dResultMin;
    double m_dResultMax;
    bool m_bInvert;
    CTransformation m_FoundPose;
    double m_dResult;
    bool m_bPass;
    bool m_bValid;
    int32_t m_nExecTime;
    bool m_bTimeout;

protected:
    // Allocates numRoi empty slots (derived constructors).
    void InitRois(unsigned int numRoi);
    // Deletes every region and the slot array.
    void DeleteRois();
    // Stores the region, deleting the one it replaces.
    void StoreRoi(CRoi* region, int index);
    // Sets the purpose a slot requires, with a warning when it changes.
    static void AdjustPurpose(CRoi* region, int purpose);
    // The slots of the pattern alignments: 0 search (rectangle), 1 teach
    // (rectangle, or rectangle with mask); the purpose is the slot's. 0, or -1
    // after an error line.
    static int AdjustPatternSlot(CRoi* region, int index);
    // The size of the pattern a teach region cuts: the mask's for a rectangle
    // with mask (*mask set, else null), the rectangle's otherwise. A mask without
    // cells, or one that does not fit the stored pattern (when given), cannot
    // restrict it: -1 after an error line; else 0.
    static int TeachPatternSize(CRoi* teachRoi, const CImage* storedPattern, CRoi_RectangleMask** mask, int* rows,
                                int* columns);
    // The image checks of Teach and Execute: adopts the size with a warning,
    // refuses a wrong colour model or missing channels. 0, or -1.
    int AdoptImage(const CImage* image);
    // The type word of a slot's region for the parameter print-outs.
    const char* SlotTypeName(int index) const;
};

// Samples a rotated rectangle of the source's first plane, centred at (row,
// column), into the target (whose size gives the rectangle), bilinearly.
// 0, or -1 after an error line for an empty source or mismatched colour types.
int ExtractSubimage(const CImage* source, CImage* target, double row, double column, double angle);

// The place a pattern is cut about and taught at: the pixel nearest the teach
// region's centre. A pattern sampled between pixels is a blurred copy that
// the search, on the image's pixels, finds up to a tenth of a pixel away on
// its own image; cut about a pixel it is found exactly where it was taught.
CTransformation PatternTeachPlace(const CRoi* teachRoi);

// What the matching alignments and detectors print of their result (level 3):
// the count and, with a match, its score, place, scale and move; scale and
// position control only where the algorithm has them (null otherwise).
struct MatchPrintOut
{
    int instances;
    double score, row, column, angle;
    const double* scale;
    double deltaRow, deltaColumn, deltaAngle;
    const bool* positionControl;
};
void PrintMatchResults(FILE* stream, const MatchPrintOut& match);
