/*
 * Counts channel values into bins and builds one histogram per image plane for the pixels of a
 * region. CalcRoiColorHistogram lends the region to a temporary detector, lets the sampling class
 * walk it in the order Prepare, ScanLines, Visit, and tallies plain byte counts on the way. Only
 * afterwards do the counts pass through AddValues into the bins. The four results are handed over
 * together at the end, so an early return leaves the caller's slots alone.
 */
#include "ChannelHistogram.h"
#include "ColorModel.h"
#include "ColorRoiSampling.h"
#include "Log.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

CChannelHistogram::CChannelHistogram(double min, double max, int bins)
    : m_pnBins(nullptr), m_nTotal(0), m_dMin(min), m_dMax(max), m_nNumBins(bins > 0 ? bins : 1), m_dScale(0.0),
      m_bWrap(false)
{
    m_pnBins = new int[static_cast<size_t>(m_nNumBins)]();
    // The + 1 counts both end values: 0 to 255 with 256 bins gives scale 1, one bin per byte
    // value.
    m_dScale = m_nNumBins / (m_dMax - m_dMin + 1.0);
}

CChannelHistogram::~CChannelHistogram()
{
    delete[] m_pnBins;
}

int* CChannelHistogram::GetBins(bool copy)
{
    if (!copy)
        return m_pnBins;
    int* out = new int[static_cast<size_t>(m_nNumBins)];
    std::memcpy(out, m_pnBins, sizeof(int) * static_cast<size_t>(m_nNumBins));
    return out;
}

int CChannelHistogram::BinOf(double value) const
{
    const double x = (std::fabs(m_dMin) + value) * m_dScale;
    const double r = std::round(x); // half away from zero
    // Converting a non-finite or huge double to an integer is undefined, so such values go to bin
    // 0.
    long long index = std::isfinite(r) && std::fabs(r) < 1e15 ? static_cast<long long>(r) : 0;
    const long long n = m_nNumBins;
    if (m_bWrap) {
        index %= n;
        // The remainder of a negative number is negative in C++: with 256 bins, -1 stays -1 and
        // becomes 255 here.
        if (index < 0)
            index += n;
    } else {
        if (index < 0)
            index = 0;
        if (index >= n)
            index = n - 1;
    }
    return static_cast<int>(index);
}

void CChannelHistogram::AddValue(double value)
{
    AddValues(value, 1);
}

void CChannelHistogram::AddValues(double value, int count)
{
    m_pnBins[BinOf(value)] += count;
    m_nTotal += count;
}

int CalcRoiColorHistogram(CImage* image, CTransformation* pose, CRoi* roi, CChannelHistogram** histograms)
{
    if (!image)
        return 0;
    if (!roi) {
        std::printf("Error: Bad Roi!\n");
        return -1;
    }
    const int type = roi->GetType();
    if (type < ROI_CIRCLE || type > ROI_RECTANGLE_MASK) {
        std::printf("Error: Bad ROI type!\n");
        return -1;
    }
    // The sampling works on a detector's slot: lend it the region for the walk.
    struct Holder : public CDetector
    {
        int GetType() override { return 0; }
        int SetRoi(CRoi*, unsigned int) override { return -1; }
        int ResetResults() override { return 0; }
        int Execute(CImage*, const CTransformation*, int) override { return -1; }
        int PrintResults(FILE*) override { return 0; }
        int PrintParameters(FILE*) override { return 0; }
        Holder(CRoi* r, int rows, int cols)
        {
            InitDetector(rows, cols, 1);
            m_ppRoi[0] = r;
        }
        // The region belongs to the caller. This destructor runs before the base one, so the slot
        // is already empty when the base cleans up.
        ~Holder() override { m_ppRoi[0] = nullptr; }
    } holder(roi, image->m_nRows, image->m_nCols);
    CColorRoiSampling sampling;
    if (sampling.Prepare(&holder, pose) != 0)
        return -1;

    double hi[4] = {0, 0, 0, 0};
    const TColor model = image->m_eColor;
    if (model == COLOR_RGB || model == COLOR_HSV || model == COLOR_LAB) {
        // The fourth plane keeps the upper limit 0 and so gets a single bin that takes its whole
        // count. An unknown colour model only logs, and then all four histograms have that one
        // bin.
        hi[0] = hi[1] = hi[2] = 255.0;
    } else {
        LogMessage(1, "Error: Invalid color!\n");
        LogMessage(1, "Error: GetColorDomain() failed!\n");
    }
    std::unique_ptr<CChannelHistogram> made[4];
    // Local owners free the histograms if anything throws before the hand-over.
    for (int k = 0; k < 4; ++k)
        made[k].reset(new CChannelHistogram(0.0, hi[k], static_cast<int>(std::round(hi[k])) + 1));

    // Counts per byte value first, then one bin update per value.
    uint64_t counts[4][256];
    std::memset(counts, 0, sizeof(counts));
    const unsigned char* planes[4];
    for (int k = 0; k < 4; ++k)
        planes[k] = image->m_pPlane[k];
    sampling.ScanLines();
    sampling.Visit(
        image->m_nRows, image->m_nCols, nullptr,
        [&](int, int, int n, size_t offset) {
            for (int k = 0; k < 4; ++k) {
                if (!planes[k])
                    continue;
                const unsigned char* p = planes[k] + offset;
                uint64_t* c = counts[k];
                for (int i = 0; i < n; ++i)
                    ++c[p[i]];
            }
        },
        [&](int, int, size_t offset, bool inside) {
            // A pixel reported as not inside is still counted, as value 0, so it adds to bin 0 and
            // to the total.
            for (int k = 0; k < 4; ++k)
                if (planes[k])
                    ++counts[k][inside ? planes[k][offset] : 0];
        },
        [](int, int) {});
    for (int k = 0; k < 4; ++k) {
        if (!planes[k])
            continue;
        for (int v = 0; v < 256; ++v)
            if (counts[k][v])
                made[k]->AddValues(v, static_cast<int>(counts[k][v]));
    }
    // Slots of planes the image lacks also receive a histogram, with all bins zero.
    for (int k = 0; k < 4; ++k)
        histograms[k] = made[k].release();
    return 0;
}
