#pragma once
// Colour area algorithm: the share of the search region whose pixels lie in
// the per-channel ranges (outside them for an inverted channel), optionally
// counting only 8-connected objects whose area lies in a size range.

#include "BlobLabeler.h"
#include "Detector.h"

#include <vector>

class CDtc_ColorArea : public CDetector
{
public:
    CDtc_ColorArea(int rows, int columns);
    ~CDtc_ColorArea() override;

    int GetType() override { return DETECTOR_COLOR_AREA; }
    int SetRoi(CRoi* region, unsigned int index) override;
    int ResetResults() override;
    // 0 finished, 4 stopped at the time limit (<= 0: none), -1 failed, or the
    // conversion's code when a range cannot be converted to the 8-bit domain.
    int Execute(CImage* image, const CTransformation* pose, int timeLimitMs) override;
    int PrintResults(FILE* stream) override;
    int PrintParameters(FILE* stream) override;

    void AllocateBuffers(int rows, int columns);
    void FreeBuffers();

    float m_afChannelMin[4];
    float m_afChannelMax[4];
    bool m_abChannelInvert[4];
    bool m_bObjectSizeActive = false;
    int m_nObjectSizeMin = 0;
    int m_nObjectSizeMax = -1; // compared as unsigned: -1 is no upper limit
    CImage* m_pPatternImage = nullptr;
    CImage* m_pMaskMarkImage = nullptr;
    CImage* m_pSelectionImage = nullptr; // 3 selected, 2 counted not selected, 1 not counted, 0 not visited
    int m_nMarkRow = 0;
    int m_nMarkCol = 0;

private:
    int TimeCheck(const void* timer, int timeLimitMs);

    // Kept between runs so that a rerun does not fault in fresh pages.
    CBlobLabeler m_Labeler;
    std::vector<unsigned char> m_ObjectImage;
    std::vector<unsigned char> m_ObjectPass;
};
