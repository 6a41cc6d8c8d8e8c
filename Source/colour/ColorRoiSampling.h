#pragma once
// The walk over the search region that the colour value, area and list
// algorithms share. Prepare checks the region (slot 0) and moves a copy of it
// by the pose; ScanLines takes the copy's scan-line table and its span; Visit
// hands plain shapes to the caller as contiguous runs inside the image and
// walks a masked rectangle cell by cell (single precision, advanced along the
// line), writing the mark image on the way.

#include "ColorModel.h"
#include "Detector.h"

#include <cstdint>
#include <memory>

class CColorRoiSampling
{
public:
    CColorRoiSampling() = default;
    ~CColorRoiSampling();
    CColorRoiSampling(const CColorRoiSampling&) = delete;
    CColorRoiSampling& operator=(const CColorRoiSampling&) = delete;

    // Copy of the region moved by the pose (identity when null); mask checks
    // for a masked rectangle, inside-image check for the other shapes.
    // 0, or -1 after one error line.
    int Prepare(CDetector* detector, const CTransformation* pose);
    // Scan lines of the moved copy and their span. Returns the line count.
    int ScanLines();

    // Visits every pixel of the scan lines. run(row, firstColumn, count, offset)
    // gets the runs of a plain shape (offset of the first pixel in the plane);
    // cell(row, column, offset, inside) gets each counted pixel of a masked
    // rectangle (inside: on the image, so offset is valid). uncounted(row,
    // column) is called for each pixel of a masked rectangle that does not count.
    template <class Run, class Cell, class Uncounted>
    void Visit(int imageRows, int imageColumns, unsigned char* mark, Run&& run, Cell&& cell, Uncounted&& uncounted);

    // Resamples the moved region onto the mask grid into pattern (planes of the
    // active channels), from image.
    void FillPattern(const CImage* image, const bool* channels, CImage* pattern) const;

    bool Masked() const { return m_bMasked; }
    const CRoi_RectangleMask* MaskRoi() const { return m_pMaskRoi; }

    std::unique_ptr<CRoi> m_Moved;
    int* m_pRows = nullptr;
    int* m_pFirst = nullptr;
    int* m_pLast = nullptr;
    int m_nCount = 0;
    int m_nFirstRow = 0;   // span of the scan lines
    int m_nLeftCol = 0;
    int m_nSpanRows = 0;
    int m_nSpanCols = 0;
    bool m_bAllInside = true; // no counted mask cell lay off the image

private:
    void LogOffMask();

    bool m_bMasked = false;
    const CRoi_RectangleMask* m_pMaskRoi = nullptr;
};

template <class Run, class Cell, class Uncounted>
void CColorRoiSampling::Visit(int imageRows, int imageColumns, unsigned char* mark, Run&& run, Cell&& cell,
                              Uncounted&& uncounted)
{
    m_bAllInside = true;
    const int spanCols = m_nSpanCols;
    if (!m_bMasked) {
        for (int i = 0; i < m_nCount; ++i) {
            const int y = m_pRows[i];
            int x0 = m_pFirst[i], x1 = m_pLast[i];
            // the region was checked to lie inside; clip so a rounding slip never reads outside
            if (y < 0 || y >= imageRows)
                continue;
            if (x0 < 0)
                x0 = 0;
            if (x1 > imageColumns - 1)
                x1 = imageColumns - 1;
            if (x0 > x1)
                continue;
            run(y, x0, x1 - x0 + 1, static_cast<size_t>(y) * imageColumns + x0);
            if (mark) {
                unsigned char* m = mark + static_cast<size_t>(y - m_nFirstRow) * spanCols + (x0 - m_nLeftCol);
                for (int k = 0; k <= x1 - x0; ++k)
                    m[k] = 3;
            }
        }
        return;
    }
    const CRoi* moved = m_Moved.get();
    const float r0 = static_cast<float>(moved->GetCenterRow());
    const float c0 = static_cast<float>(moved->GetCenterCol());
    const float angle = static_cast<float>(moved->GetAngle());
    const float s = SinF(angle), c = CosF(angle);
    const int maskRows = m_pMaskRoi->m_nMaskRows, maskCols = m_pMaskRoi->m_nMaskCols;
    const unsigned char* cells = m_pMaskRoi->m_pMask;
    const float hr = (maskRows - 1) / 2.0f, hc = (maskCols - 1) / 2.0f;
    bool offMask = false;
    for (int i = 0; i < m_nCount; ++i) {
        const int y = m_pRows[i];
        const int x0 = m_pFirst[i], x1 = m_pLast[i];
        const float dy = static_cast<float>(y) - r0;
        const float dx = static_cast<float>(x0) - c0;
        float mr = dy * c + dx * s + hr;
        float mc = dx * c - dy * s + hc;
        const bool rowInside = y >= 0 && y < imageRows;
        unsigned char* m = mark ? mark + static_cast<size_t>(y - m_nFirstRow) * spanCols + (x0 - m_nLeftCol) : nullptr;
        for (int x = x0; x <= x1; ++x, mr += s, mc += c) {
            // cell (trunc(mr + 0.5), trunc(mc + 0.5)), truncated toward zero
            const float fr = mr + 0.5f, fc = mc + 0.5f;
            bool counted = false;
            if (!(fr > -1.0f && fr < static_cast<float>(maskRows) && fc > -1.0f && fc < static_cast<float>(maskCols))) {
                offMask = true;
            } else if (cells[static_cast<size_t>(static_cast<int>(fr)) * maskCols + static_cast<int>(fc)] ==
                       ROI_MASK_INSIDE) {
                counted = true;
                const bool inside = rowInside && x >= 0 && x < imageColumns;
                if (!inside)
                    m_bAllInside = false;
                cell(y, x, inside ? static_cast<size_t>(y) * imageColumns + x : size_t(0), inside);
            }
            if (!counted)
                uncounted(y, x);
            if (m)
                m[x - x0] = counted ? 3 : 2;
        }
    }
    if (offMask)
        LogOffMask();
}

// Deletes an image and clears the pointer.
void DeleteColorImage(CImage** image);
// A new zeroed image of the model (rows x columns per plane), or null after
// "Error: Initialize() failed!\n".
CImage* NewColorImage(int rows, int columns, TColor model);

// Whether the search region (slot 0), moved by the pose, reaches beyond an
// image of that size: a run then samples nothing. A masked region never does.
bool ColorSearchRoiBeyondImage(const CDetector* detector, int rows, int columns, const CTransformation* pose);

// The checks every colour Execute makes before it samples: teach state, image
// size, colour model, channels. 0, or -1 after the error line.
int CheckColorImage(CDetector* detector, const CImage* image);

// Per-channel 8-bit sums and the count of the counted pixels (the active
// channels only; a counted mask pixel off the image adds 0).
struct ColorSums
{
    uint64_t sum[4] = {0, 0, 0, 0};
    uint64_t count = 0;
};
void SampleColorSums(CColorRoiSampling& sampling, const CImage* image, const bool* channels, unsigned char* mark,
                     ColorSums* sums);
// Means of the sums converted in place to the F32 domain of the model (a model
// without a conversion keeps the 8-bit scale).
void ColorSumsToMeans(const ColorSums& sums, TColor model, float* means);
