#pragma once
// Brightness: mean grey value inside the search region, in percent of full scale.

#include "Detector.h"

class CDtc_Brightness : public CDetector
{
public:
    CDtc_Brightness(int rows, int columns);
    ~CDtc_Brightness() override;

    int GetType() override;
    int SetRoi(CRoi* region, unsigned int index) override;
    int ResetResults() override;
    int Execute(CImage* image, const CTransformation* pose, int timeLimitMs) override;
    int PrintResults(FILE* stream) override;
    int PrintParameters(FILE* stream) override;

    int32_t m_nBrightness;     // mean grey value, rounded (0..255); -1 without result
    CImage* m_pSampleImage;    // masked regions: content under the moved region
    CImage* m_pMarkImage;      // masked regions: 3 counted, 2 not counted
    int32_t m_nMarkRow;        // image position of the mark image's top-left pixel
    int32_t m_nMarkCol;
};
