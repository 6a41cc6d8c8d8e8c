#pragma once
// Colour value algorithm: the mean colour inside the search region, each
// active channel checked against its tolerance range (F32 domain of the
// detector's colour model). Works on the image planes directly.

#include "Detector.h"

class CDtc_ColorValue : public CDetector
{
public:
    CDtc_ColorValue(int rows, int columns);
    ~CDtc_ColorValue() override;

    int GetType() override { return DETECTOR_COLOR_VALUE; }
    // Slot 0 only; takes ownership. Frees the result images.
    int SetRoi(CRoi* region, unsigned int index) override;
    int ResetResults() override;
    // 0, or -1 after one error line. The time limit is not used.
    int Execute(CImage* image, const CTransformation* pose, int timeLimitMs) override;
    int PrintResults(FILE* stream) override;
    int PrintParameters(FILE* stream) override;

    void AllocateBuffers(int rows, int columns);
    void FreeBuffers();

    float m_afChannelMin[4];
    float m_afChannelMax[4];
    bool m_abChannelInvert[4];
    float m_afChannelMean[4];
    CImage* m_pPatternImage = nullptr; // masked rectangle: the region resampled onto the mask grid
    CImage* m_pMarkImage = nullptr;    // masked rectangle: 3 counted, 2 not counted, 0 elsewhere
    int m_nMarkRow = 0;
    int m_nMarkCol = 0;
};

// The colour defaults after InitDetector: RGB, channels 0..2, no single channel.
void InitColorDetector(CDetector* detector);
// Shared SetRoi of the colour algorithms: slot 0, types 1..4. 0 or -1 (region not taken).
int SetColorRoi(CDetector* detector, CRoi* region, unsigned int index);
// Allocates the pattern (mask grid, detector model) and mark images of a masked search region.
void AllocateColorBuffers(CDetector* detector, int rows, int columns, CImage** pattern, CImage** mark);
// Every channel's range 0..255, not inverted (four channels).
void InitColorRanges(float* minimum, float* maximum, bool* invert);
// The results every colour algorithm clears once its result images are freed:
// ClearDetectorResult and the mark images' position.
void ResetColorResults(CDetector* detector, int* markRow, int* markCol);
// The print-out line of the four channel means (value and list).
void PrintColorMeans(FILE* stream, const float* means);

struct TimerData;
// The measuring part of the colour value and list runs: the checks, the
// region sampling with its mark image, the means (F32 domain) and the pattern
// image. 0 with *allInside set as the sampling left it, or -1 after one error
// line with the detector's execution time set.
int MeasureColorMeans(CDetector* detector, CImage* image, const CTransformation* pose, const TimerData* timer,
                      CImage** pattern, CImage** mark, int* markRow, int* markCol, float* means, bool* allInside);
