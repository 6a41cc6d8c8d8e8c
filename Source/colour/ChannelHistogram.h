#pragma once
// Histogram of one colour channel, and the per-plane histograms of the pixels
// inside a search region (visited as the colour detectors visit them).

#include "Image.h"
#include "Roi.h"
#include "Transformation.h"

class CChannelHistogram
{
public:
    CChannelHistogram(double min, double max, int bins);
    ~CChannelHistogram();
    CChannelHistogram(const CChannelHistogram&) = delete;
    CChannelHistogram& operator=(const CChannelHistogram&) = delete;

    // The bins themselves, or with copy a new[] copy the caller frees.
    int* GetBins(bool copy);
    int GetNumBins() const { return m_nNumBins; }
    int GetTotal() const { return m_nTotal; }
    double GetMin() const { return m_dMin; }
    double GetMax() const { return m_dMax; }
    double GetScale() const { return m_dScale; }
    // Bin of a value: (|min| + v) * scale rounded half away from zero, wrapped or clamped.
    int BinOf(double value) const;
    void AddValue(double value);
    // Adds count values that fall in the same bin as value.
    void AddValues(double value, int count);

    int* m_pnBins;
    int m_nTotal;
    double m_dMin;
    double m_dMax;
    int m_nNumBins;
    double m_dScale;
    bool m_bWrap;
};

// Four new histograms (caller deletes) of the planes the image has, over the
// region moved by the pose. 0 (also for a null image, slots untouched), or -1
// with the slots untouched.
int CalcRoiColorHistogram(CImage* image, CTransformation* pose, CRoi* roi, CChannelHistogram** histograms);
