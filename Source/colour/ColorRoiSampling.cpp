/*
 * Moves a copy of a detector's search region by a pose, checks it and turns it into the scan lines
 * from which pixels are sampled, with image helpers around that walk. Prepare must succeed before
 * ScanLines, and ScanLines must run before Visit, because each step reads what the previous one
 * left in the object: the moved copy, then the line table and its span. SampleColorSums drives
 * Visit to gather 8-bit totals, and ColorSumsToMeans turns them into real units. For a masked
 * rectangle the mask cells stay in the detector's own region, which therefore has to outlive the
 * sampling.
 */
#include "ColorRoiSampling.h"
#include "AuxiliaryImaging.h"
#include "Blob.h"
#include "Log.h"
#include "RegionScan.h"

#include <algorithm>
#include <cmath>
#include <new>

CColorRoiSampling::~CColorRoiSampling()
{
    // The three arrays belong to this object alone; copying is deleted so that they are not freed
    // twice.
    FreeScanLines(m_pRows, m_pFirst, m_pLast);
}

int CColorRoiSampling::Prepare(CDetector* detector, const CTransformation* pose)
{
    CRoi* stored = detector->GetRoi(0);
    if (!stored)
        return -1;
    // The copy has to be created with the class of the stored shape before Assign and Transform
    // run on it; a type not listed here ends the run.
    switch (stored->GetType()) {
    case ROI_CIRCLE: m_Moved.reset(new CRoi_Circle); break;
    case ROI_RECTANGLE: m_Moved.reset(new CRoi_Rectangle); break;
    case ROI_ELLIPSE: m_Moved.reset(new CRoi_Ellipse); break;
    case ROI_RECTANGLE_MASK: m_Moved.reset(new CRoi_RectangleMask); break;
    default: LogMessage(1, "Error: Bad ROI type!\n"); return -1;
    }
    m_Moved->Assign(stored, false); // the mask is read from the stored region, never from the copy
    static const CTransformation identity;
    m_Moved->Transform(pose ? pose : &identity);

    m_bMasked = stored->GetType() == ROI_RECTANGLE_MASK;
    if (m_bMasked) {
        m_pMaskRoi = static_cast<const CRoi_RectangleMask*>(stored);
        if (!m_pMaskRoi->m_pMask || m_pMaskRoi->m_nMaskRows <= 0 || m_pMaskRoi->m_nMaskCols <= 0) {
            LogMessage(1, "Error: No mask is allocated for ROI!\n");
            return -1;
        }
        // The expected mask size is twice the rounded half extent, with one cell of tolerance. A
        // half height of 10.3 gives 2 * 10 = 20, so masks of 19 to 21 rows pass. The negated
        // condition also rejects a NaN extent.
        const double nr = 2.0 * std::floor(m_Moved->GetHalfHeight() + 0.5);
        const double nc = 2.0 * std::floor(m_Moved->GetHalfWidth() + 0.5);
        if (!(std::fabs(m_pMaskRoi->m_nMaskRows - nr) <= 1.0 && std::fabs(m_pMaskRoi->m_nMaskCols - nc) <= 1.0)) {
            LogMessage(1, "Error: Mask and ROI do not match in size!\n");
            return -1;
        }
        // A masked region may reach beyond the image, but not to where pixel
        // coordinates stop being exact.
        const double limit = 1e7;
        // Visit works in single precision, where whole numbers are exact up to 2^24 = 16777216, so
        // the limit leaves headroom. The negation makes a NaN centre fail too.
        if (!(std::fabs(m_Moved->GetCenterRow()) < limit && std::fabs(m_Moved->GetCenterCol()) < limit &&
              std::isfinite(m_Moved->GetAngle()))) {
            LogMessage(1, "Error: Search ROI not completely inside image!\n");
            return -1;
        }
    } else if (!m_Moved->IsInsideImage(detector->m_nRows, detector->m_nCols)) {
        LogMessage(1, "Error: Search ROI not completely inside image!\n");
        return -1;
    }
    return 0;
}

bool ColorSearchRoiBeyondImage(const CDetector* detector, int rows, int columns, const CTransformation* pose)
{
    const CRoi* stored = detector && detector->m_ppRoi && detector->m_nNumRoi > 0 ? detector->m_ppRoi[0] : nullptr;
    std::unique_ptr<CRoi> moved;
    switch (stored ? stored->GetType() : 0) {
    case ROI_CIRCLE: moved.reset(new CRoi_Circle); break;
    case ROI_RECTANGLE: moved.reset(new CRoi_Rectangle); break;
    case ROI_ELLIPSE: moved.reset(new CRoi_Ellipse); break;
    // A masked rectangle ends here, matching Prepare, which lets it reach beyond the image.
    default: return false;
    }
    moved->Assign(stored, false);
    static const CTransformation identity;
    moved->Transform(pose ? pose : &identity);
    return !moved->IsInsideImage(rows, columns);
}

int CColorRoiSampling::ScanLines()
{
    // The old table goes first, since the pointers are overwritten below and a second call would
    // otherwise leak it.
    FreeScanLines(m_pRows, m_pFirst, m_pLast);
    m_pRows = m_pFirst = m_pLast = nullptr;
    m_nCount = 0;
    // the blob analysis's table, which also covers an ellipse (the region's own has none)
    GetRegionScanLines(m_Moved.get(), &m_pRows, &m_pFirst, &m_pLast, &m_nCount);
    if (m_nCount <= 0 || !m_pRows) {
        m_nCount = 0;
        m_nSpanRows = m_nSpanCols = 0;
        return 0;
    }
    // The span is the bounding box of all lines: columns 5..9 and 3..7 give left 3, right 9 and a
    // width of 7.
    int left = m_pFirst[0], right = m_pLast[0];
    for (int i = 1; i < m_nCount; ++i) {
        left = std::min(left, m_pFirst[i]);
        right = std::max(right, m_pLast[i]);
    }
    m_nFirstRow = m_pRows[0];
    m_nLeftCol = left;
    // The first and last entries serve as the row limits, so this relies on a table in ascending
    // row order.
    m_nSpanRows = m_pRows[m_nCount - 1] - m_nFirstRow + 1;
    // Lines that end before they start could make the width negative; it is held at 0.
    m_nSpanCols = std::max(right - left + 1, 0);
    return m_nCount;
}

void CColorRoiSampling::LogOffMask()
{
    // once per run: one line per pixel would flood the log
    LogMessage(2, "Warning: Pixel outside mask!\n");
}

void CColorRoiSampling::FillPattern(const CImage* image, const bool* channels, CImage* pattern) const
{
    if (!pattern || !m_bMasked)
        return;
    // Inverse of the mapping in Visit: each pattern cell is rotated about the region centre to an
    // image position. With 5 rows hr is 2, so at angle 0 row index 2 lands on r0 and index 0 on r0
    // - 2.
    const CRoi* moved = m_Moved.get();
    const float r0 = static_cast<float>(moved->GetCenterRow());
    const float c0 = static_cast<float>(moved->GetCenterCol());
    const float angle = static_cast<float>(moved->GetAngle());
    const float s = SinF(angle), c = CosF(angle);
    const int rows = pattern->m_nRows, cols = pattern->m_nCols;
    const float hr = (rows - 1) / 2.0f, hc = (cols - 1) / 2.0f;
    bool warned = false;
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < cols; ++j) {
            const float t = i - hr, u = j - hc;
            const float row = r0 + t * c - u * s;
            const float col = c0 + t * s + u * c;
            const bool inside = row >= 0.0f && col >= 0.0f && row < static_cast<float>(image->m_nRows) &&
                                col < static_cast<float>(image->m_nCols);
            // Only the first cell off the image is logged; the others get their 0 below without a
            // message.
            if (!inside && !warned) {
                LogMessage(2, "Warning: Bad upper row or left col (r=%d, c=%d)\n", static_cast<int>(row),
                           static_cast<int>(col));
                warned = true;
            }
            for (int k = 0; k < 4; ++k) {
                if (!channels[k] || !pattern->m_pPlane[k] || !image->m_pPlane[k])
                    continue;
                pattern->m_pPlane[k][static_cast<size_t>(i) * cols + j] =
                    inside ? InterpolateBilinear(image->m_pPlane[k], image->m_nRows, row, col, image->m_nCols) : 0;
            }
        }
    }
}

void DeleteColorImage(CImage** image)
{
    FreeResultImage(image);
}

CImage* NewColorImage(int rows, int columns, TColor model)
{
    if (model == COLOR_SINGLE)
        return NewResultImage(rows, columns);
    // The product is formed in double because two int sizes can overflow: 50000 x 50000 is 2.5e9,
    // beyond the int range.
    if (rows <= 0 || columns <= 0 || double(rows) * double(columns) > double(ROI_MAX_MASK_CELLS)) {
        LogMessage(1, "Error: Initialize() failed!\n");
        return nullptr;
    }
    auto* img = new (std::nothrow) CImage(0, 0, model);
    if (!img || img->Initialize(model, nullptr, rows, columns) != 0) {
        LogMessage(1, "Error: Initialize() failed!\n");
        delete img;
        return nullptr;
    }
    img->Fill(0);
    return img;
}

int CheckColorImage(CDetector* detector, const CImage* image)
{
    if (detector->m_bTeachRequired && !detector->m_bTaught) {
        LogMessage(1, "Error: Detector has not been teached!\n");
        return -1;
    }
    // The null test has to come first, as the rest of this condition and the later checks read the
    // image.
    if (!image || image->m_nRows != detector->m_nRows || image->m_nCols != detector->m_nCols) {
        LogMessage(1, "Error: Bad size of image!\n");
        return -1;
    }
    if (image->m_eColor != detector->m_eColorModel) {
        LogMessage(1, "Error: Image with wrong color type!\n");
        return -1;
    }
    if (CheckChannels(detector, image) != 0) {
        LogMessage(1, "Error: Not all channels of image available!\n");
        return -1;
    }
    return 0;
}

namespace {

// Sum of a contiguous run; 32-bit blocks let the compiler vectorise.
inline uint64_t sumRun(const unsigned char* p, int n)
{
    constexpr int kBlock = 1 << 23; // 2^23 * 255 < 2^32
    uint64_t total = 0;
    while (n > 0) {
        const int len = n < kBlock ? n : kBlock;
        // Each block is summed in 32 bits and then added to the 64-bit total, so a long run does
        // not overflow.
        uint32_t s = 0;
        for (int i = 0; i < len; ++i)
            s += p[i];
        total += s;
        p += len;
        n -= len;
    }
    return total;
}

} // namespace

void SampleColorSums(CColorRoiSampling& sampling, const CImage* image, const bool* channels, unsigned char* mark,
                     ColorSums* sums)
{
    const unsigned char* planes[4];
    int active[4];
    int numActive = 0;
    // Compacts the usable channels into a list for the callbacks; a channel that is inactive or
    // has no plane keeps the sum 0.
    for (int k = 0; k < 4; ++k) {
        planes[k] = image->m_pPlane[k];
        if (channels[k] && planes[k])
            active[numActive++] = k;
    }
    *sums = ColorSums();
    ColorSums* out = sums;
    sampling.Visit(
        image->m_nRows, image->m_nCols, mark,
        [&](int, int, int n, size_t offset) {
            out->count += static_cast<uint64_t>(n);
            for (int a = 0; a < numActive; ++a)
                out->sum[active[a]] += sumRun(planes[active[a]] + offset, n);
        },
        [&](int, int, size_t offset, bool inside) {
            // Counted even off the image, so such a pixel lowers the mean: one pixel of 200 inside
            // and one outside give 200 / 2 = 100.
            ++out->count;
            if (inside)
                for (int a = 0; a < numActive; ++a)
                    out->sum[active[a]] += planes[active[a]][offset];
        },
        [](int, int) {});
}

void ColorSumsToMeans(const ColorSums& sums, TColor model, float* means)
{
    // A sum of 300 over 4 pixels gives 75 on the 8-bit scale, and an empty region gives 0 instead
    // of a division by zero. After a successful conversion means[3] is 0.
    for (int k = 0; k < 4; ++k)
        means[k] = sums.count ? static_cast<float>(sums.sum[k]) / static_cast<float>(sums.count) : 0.0f;
    ConvertColorValues(model, U8, F32, means, means); // a failure keeps the 8-bit scale (logged)
}
