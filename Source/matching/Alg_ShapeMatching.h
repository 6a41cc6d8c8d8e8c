#pragma once
// Contour alignment: teaches a shape model of the machine-vision library from
// the pattern under the teach region and finds it in the search region.
//
// Region slots: 0 search (rectangle), 1 teach (rectangle or rectangle with
// mask; a mask restricts the model to the cells 3). Teach returns 0 or 1,
// Execute 0, 1 on an error or 4 when the time limit ran out.

#include "Alignment.h"

class CAlg_ShapeMatching : public CAlignment
{
public:
    CAlg_ShapeMatching(int rows, int columns);
    ~CAlg_ShapeMatching() override;

    int GetType() override;
    int SetRoi(CRoi* region, int index) override;
    int Teach(CImage* image) override;
    void ResetResults() override;
    int Execute(CImage* image, int timeLimitMs) override;
    int PrintResults(FILE* stream) override;
    int PrintParameters(FILE* stream) override;

    int32_t m_nModelId;
    CImage* m_pPattern;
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
    CImage* m_pContourOverlay;
    double m_dMinScoreHalcon;
    int32_t m_lNumMatches;
    double m_dMaxOverlap;
    int32_t m_SubPixel;
    int32_t m_lNumLevelsFind;
    double m_dGreediness;
    int32_t m_nNumInstances;
    double m_dRow;
    double m_dCol;
    double m_dAngle;
    double m_dScale;
    double m_dDeltaRow;
    double m_dDeltaCol;
    double m_dDeltaAngle;

private:
    // Steps of Teach.
    int CutPattern(CImage* image, const CRoi* teachRoi, int rows, int cols);
    void LogAutomaticModes() const;
    // Releases the model and the contour overlay; the pattern too unless kept.
    void ClearModel(bool keepPattern);
};
