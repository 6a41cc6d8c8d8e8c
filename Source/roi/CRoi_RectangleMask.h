#pragma once
// A rotated rectangle with a cell mask; the mask is owned, or borrowed from
// its caller (m_bMaskBorrowed).
#include "CRoi.h"

class CRoi_RectangleMask : public CRoi
{
public:
    CRoi_RectangleMask() = default;
    ~CRoi_RectangleMask() override;
    // The mask is owned or borrowed: no implicit copies.
    CRoi_RectangleMask(const CRoi_RectangleMask&) = delete;
    CRoi_RectangleMask& operator=(const CRoi_RectangleMask&) = delete;
    ZENTO_ROI_COMMON_OVERRIDES

    // Each output may be null. Returns 0.
    int GetMask(unsigned char** mask, int* rows, int* columns) const;
    // Copies rows x columns cells; resizes (with a warning) when the size differs.
    int SetMask(const unsigned char* cells, int rows, int columns);
    // Half sizes from the mask size; a new owned mask with every cell inside.
    int ResizeMask(int rows, int columns);
    // Stores the half sizes and allocates a mask of the natural size, every cell inside.
    int CreateMask(double halfHeight, double halfWidth);

    unsigned char* m_pMask = nullptr;
    int32_t m_nMaskRows = 0;
    int32_t m_nMaskCols = 0;
    bool m_bMaskBorrowed = false;

private:
    void FreeMask();
    int AllocateMask(int rows, int columns);
};


// Largest mask the library allocates (cells); larger requests fail like an allocation failure.
constexpr int64_t ROI_MAX_MASK_CELLS = int64_t(1) << 28;
