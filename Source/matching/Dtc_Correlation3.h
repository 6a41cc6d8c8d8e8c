#pragma once
// Pattern matching by normalized grey-value correlation (Correlation3B.h).
//
// Teaching cuts the pattern under the teach region out of the teach image
// and builds the pattern pyramid with its statistics; Execute searches it at
// the angle of the current pose inside the search region (moved by the pose)
// and reports the best position and score, the deviation from the taught
// position and the position-control outcome.
//
// Region slots: 0 search (rectangle), 1 teach (rectangle or rectangle with
// mask), 2 position control (rectangle or ellipse).

#include "Detector.h"

#include <cstdint>
#include <cstdio>

class CDtc_Correlation3 : public CDetector
{
public:
    CDtc_Correlation3(int rows, int columns);
    ~CDtc_Correlation3() override;

    int GetType() override;
    int SetRoi(CRoi* roi, unsigned int index) override;
    // Null image: teach again from the stored pattern. Null pose: identity.
    // 0, or -1 on failure.
    int Teach(CImage* image, const CTransformation* pose) override;
    int ResetResults() override;
    // 0 with a result; -1 when it cannot search or the search failed, 4 when
    // the time limit ran out. A time limit <= 0 means none.
    int Execute(CImage* image, const CTransformation* pose, int timeoutMs) override;
    int PrintResults(FILE* stream) override;
    int PrintParameters(FILE* stream) override;

    int BuildPatternPyramid();
    void ReleasePatternPyramid();

    CImage* m_pPatternImage;
    int32_t m_nNumLevel;
    double m_dAngleStart;
    double m_dAngleExtent;
    double m_dAngleStep;
    bool m_bPosControlActive;
    bool m_bPosControlResult;
    int32_t m_nNumInstances;
    double m_dRow;
    double m_dColumn;
    double m_dAngle;
    double m_dDeltaRow;
    double m_dDeltaColumn;
    double m_dDeltaAngle;
    int32_t m_nLengthPatternArray;
    CImage** m_pPatternPyramid;
    CImage** m_pMaskPyramid;
    int* m_pnOffsets;
    float* m_pfMean;
    float* m_pfVariance;

private:
    // Steps of Execute.
    void StoreDeltas();
    void CheckPositionControl(const CTransformation* current);
};
