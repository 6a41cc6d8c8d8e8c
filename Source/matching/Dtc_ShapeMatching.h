#pragma once
// Shape matching: finds a taught object by its edge contours with the scaled
// shape models of the machine-vision library.
//
// Teaching cuts the pattern under the teach region out of the teach image,
// creates a scaled shape model from it (a teach region with mask restricts
// the template to the mask cells 3) and draws the model's contours into
// m_pContourImage. Execute searches the model inside the search region (moved
// by the current pose) within a time limit and reports the best match.
//
// Region slots: 0 search (rectangle), 1 teach (rectangle or rectangle with
// mask), 2 position control (rectangle or ellipse).

#include "Detector.h"

#include <cstdint>
#include <cstdio>

class CDtc_ShapeMatching : public CDetector
{
public:
    CDtc_ShapeMatching(int rows, int columns);
    ~CDtc_ShapeMatching() override;

    int GetType() override;
    int SetRoi(CRoi* roi, unsigned int index) override;
    // 0 success, 1 failure. Null image: teach again from the stored pattern
    // (after parameter changes). Null pose: identity.
    int Teach(CImage* image, const CTransformation* pose) override;
    int ResetResults() override;
    // 0 success (also without a match), 1 error, 4 time limit exceeded.
    // A time limit <= 0 means none.
    int Execute(CImage* image, const CTransformation* pose, int timeoutMs) override;
    int PrintResults(FILE* stream) override;
    int PrintParameters(FILE* stream) override;

    // Releases the model and the contour image; the stored pattern unless kept.
    void ClearModel(bool keepPattern);

    int32_t m_lModelId;
    CImage* m_pPatternImage;
    int32_t m_lNumLevelsCreate;
    double m_dAngleStart;
    double m_dAngleExtent;
    double m_dAngleStep;
    double m_dScaleMin;
    double m_dScaleMax;
    double m_dScaleStep;
    int32_t m_Optimization;
    int32_t m_Metric;
    int32_t m_lContrast;
    int32_t m_lMinContrast;
    CImage* m_pContourImage;
    double m_dMinScoreMv; // minimum score of the library's search, 0 to 1
    int32_t m_lNumMatches;
    double m_dMaxOverlap;
    int32_t m_SubPixel;
    int32_t m_lNumLevelsFind;
    double m_dGreediness;
    bool m_bPosControlActive;
    bool m_bPosControlResult;
    int32_t m_nNumInstances;
    double m_dRow;
    double m_dColumn;
    double m_dAngle;
    double m_dScale;
    double m_dDeltaRow;
    double m_dDeltaColumn;
    double m_dDeltaAngle;
};
