#pragma once
// Contrast: standard deviation of the grey values inside the search region,
// in percent of 127.5 (the largest that 8-bit values can have).

#include "Detector.h"

class CDtc_Contrast : public CDetector
{
public:
    CDtc_Contrast(int rows, int columns);
    ~CDtc_Contrast() override;

    int GetType() override;
    int SetRoi(CRoi* region, unsigned int index) override;
    int ResetResults() override;
    int Execute(CImage* image, const CTransformation* pose, int timeLimitMs) override;
    int PrintResults(FILE* stream) override;
    int PrintParameters(FILE* stream) override;

    CImage* m_pSampleImage;
    CImage* m_pMarkImage;
    int32_t m_nMarkRow;
    int32_t m_nMarkCol;
};
