#pragma once
// Pattern alignment by grey-value correlation (Correlation3B.h): teaching cuts
// the pattern from the teach region and builds its pyramid (a teach region
// with mask limits the pattern to the cells 3); Execute searches it in the
// search region turned over the angle range (m_dAngleStart, m_dAngleExtent,
// relative to the taught angle; no range: as taught).
//
// Region slots: 0 search (rectangle), 1 teach (rectangle or rectangle with
// mask). Teach returns 0 or -1; Execute -1 when refused, else 0 (also when the
// search failed or timed out).

#include "Alignment.h"

struct TimerData;
class CRoi_Rectangle;
class CRoi_RectangleMask;

// One search of the pattern turned by `angle` (relative to its taught angle):
// the return code of the correlation search (4: time limit) and its match.
struct CorrelationHit
{
    int rc = 0;
    int found = 0;
    double score = -1.0, row = 0.0, col = 0.0, angle = 0.0;
};

class CAlg_Correlation3 : public CAlignment
{
public:
    CAlg_Correlation3(int rows, int columns);
    ~CAlg_Correlation3() override;

    int GetType() override;
    int SetRoi(CRoi* region, int index) override;
    int Teach(CImage* image) override;
    void ResetResults() override;
    int Execute(CImage* image, int timeLimitMs) override;
    int PrintResults(FILE* stream) override;
    int PrintParameters(FILE* stream) override;

    CImage* m_pPattern;
    int32_t m_nNumLevel;
    double m_dAngleStart;
    double m_dAngleExtent;
    double m_dAngleStep;
    int32_t m_nNumInstances;
    double m_dRow;
    double m_dCol;
    double m_dAngle;
    double m_dDeltaRow;
    double m_dDeltaCol;
    double m_dDeltaAngle;
    int32_t m_nLengthPatternArray;
    CImage** m_ppPatternPyramid;
    CImage** m_ppMaskPyramid;
    int* m_pnWorkspace;
    float* m_pfMean;
    float* m_pfVariance;

private:
    // A pyramid one level deeper for the coarse steps over the angle range,
    // or none when its coarsest level would be too small to tell places
    // apart: four times fewer places in each direction on its top level and
    // coarse steps twice as wide.
    CImage** m_ppSweepPatterns = nullptr;
    CImage** m_ppSweepMasks = nullptr;
    int* m_pnSweepWorkspace = nullptr;
    float* m_pfSweepMean = nullptr;
    float* m_pfSweepVariance = nullptr;
    int32_t m_nSweepLevels = 0;
    // The taught pattern's edges show no turn of it (a round hole): a turn
    // found must score clearly above the taught orientation.
    bool m_bRotationSymmetric = false;

    void ReleasePyramid();
    void BuildSweepPyramid(CRoi_RectangleMask* mask);
    // The best match over the angle range into the result members; the
    // return code of the correlation search (4: time limit).
    int FindOverAngles(CImage* image, CRoi* searchRoi, int timeLimitMs, TimerData* timer);
    // One search on the deeper sweep pyramid (`sweep`, when there is one) or the taught one.
    CorrelationHit SearchAtAngle(CImage* image, CRoi* region, double angle, bool sweep, int timeLimitMs,
                                 TimerData* timer);
    // The hit into the result members.
    void KeepHit(const CorrelationHit& hit);
    // The first angle step over the range, for the user's step `fine`, on a
    // pyramid of `levels` levels.
    double CoarseAngleStep(double fine, int levels) const;
    // The part of the search region about the best match of the coarse steps.
    CRoi_Rectangle AroundMatch(CRoi* searchRoi, const CorrelationHit& best) const;
    // The kept match, found at the step `grid` of the search, refined in turn
    // and place on the image sampled between its pixels under the turned
    // pattern, the turn inside the range from `first` to `last`.
    void RefineTurn(const CImage* image, double first, double last, double fine, double grid);
    // Keeps the match at the angle of the parabola through the best fine step
    // and its neighbours; 0, or 4 for the time limit.
    int KeepInterpolated(CImage* image, CRoi* region, const CorrelationHit& best, const CorrelationHit& lower,
                         const CorrelationHit& upper, double fine, int timeLimitMs, TimerData* timer);
};
