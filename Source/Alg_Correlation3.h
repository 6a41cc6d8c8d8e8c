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
    void ReleasePyramid();
    // The best match over the angle range into the result members; the
    // return code of the correlation search (4: time limit).
    int FindOverAngles(CImage* image, CRoi* searchRoi, int timeLimitMs, TimerData* timer);
};
