#pragma once
// Pixel count (grey level): share of the region's pixels whose grey value lies
// in a range (or outside it, inverted), in percent.

#include "Detector.h"

class CDtc_PixelCount : public CDetector
{
public:
    CDtc_PixelCount(int rows, int columns);
    ~CDtc_PixelCount() override;

    int GetType() override;
    int SetRoi(CRoi* region, unsigned int index) override;
    int ResetResults() override;
    int Execute(CImage* image, const CTransformation* pose, int timeLimitMs) override;
    int PrintResults(FILE* stream) override;
    int PrintParameters(FILE* stream) override;

    uint8_t m_nGreyMin;
    uint8_t m_nGreyMax;
    bool m_bGreyInvert;
    CImage* m_pSampleImage;
    CImage* m_pMarkImage;
    CImage* m_pHitImage;       // 3 counted hit, 2 counted miss, 1 not counted
    int32_t m_nMarkRow;        // top-left image position of the mark and hit images
    int32_t m_nMarkCol;
};
