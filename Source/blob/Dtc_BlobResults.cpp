// Results of the blob detector beyond the values: the overlay image and index
// map, highlighting, the value under a position and the print-outs.

#include "Dtc_Blob.h"

#include <new>

#include "Dtc_BlobScratch.h"
#include "Image.h"
#include "Log.h"
#include "Roi.h"

using namespace blobdetail;

// ---------------------------------------------------------------------------
// Overlays.

void CDtc_Blob::FreeOverlay1()
{
    // With scratch present, the image and its index map are parked as spares instead of deleted,
    // so that the next run can take them back without allocating.
    if (m_pScratch && m_pOverlayImage) {
        m_pScratch->spareOverlay.reset(m_pOverlayImage);
        if (m_pOverlayBlobIndex) {
            m_pScratch->spareIndex.reset(m_pOverlayBlobIndex);
            // The cell count comes from the image, so it is taken before the image pointer is
            // cleared. TakeOverlayIndex compares it with the size it needs.
            m_pScratch->spareIndexCells = (std::size_t)m_pOverlayImage->m_nRows * m_pOverlayImage->m_nCols;
            m_pOverlayBlobIndex = nullptr;
        }
    } else {
        delete m_pOverlayImage;
    }
    m_pOverlayImage = nullptr;
    // After a hand-over to the spares the pointer is already null and this does nothing; otherwise
    // it frees a map that was not parked.
    delete[] m_pOverlayBlobIndex;
    m_pOverlayBlobIndex = nullptr;
}

// Deletes the mask image, then parks or deletes the six box and centre arrays as one group. Every
// pointer is null afterwards, so a second call does no harm.
void CDtc_Blob::FreeOverlay2()
{
    delete m_pMaskImage;
    m_pMaskImage = nullptr;
    int** arrays[6] = {&m_pBlobRow1, &m_pBlobColumn1, &m_pBlobRow2, &m_pBlobColumn2, &m_pBlobCenterRow,
                       &m_pBlobCenterColumn};
    bool keep = m_pScratch != nullptr;
    // The arrays are kept only if all six are the ones AllocateOverlay2 issued. One null or
    // foreign pointer, as after a partly failed allocation, sends the whole group to delete[].
    for (int i = 0; i < 6 && keep; ++i)
        keep = *arrays[i] && *arrays[i] == m_pScratch->issuedBlobArrays[i];
    // The capacity goes with the arrays, since they may be longer than the last blob count.
    if (keep)
        m_pScratch->spareBlobCapacity = m_pScratch->blobCapacity;
    for (int i = 0; i < 6; ++i) {
        if (keep)
            m_pScratch->spareBlobArrays[i].reset(*arrays[i]);
        else
            delete[] * arrays[i];
        *arrays[i] = nullptr;
        // A stale address left here could match a later, unrelated allocation and let it pass as
        // an issued array.
        if (m_pScratch)
            m_pScratch->issuedBlobArrays[i] = nullptr;
    }
}

namespace {

// A zero-filled single-channel image, or null after logging.
CImage* NewZeroImage(int rows, int columns)
{
    CImage* image = new (std::nothrow) CImage(0, 0, COLOR_SINGLE);
    if (!image) {
        LogMessage(LOG_LEVEL_ERROR, "Error: new() failed!\n");
        return nullptr;
    }
    // An empty image may lack a plane; with both sizes positive a missing plane counts as failure
    // even if Initialize returned 0.
    if (image->Initialize(COLOR_SINGLE, nullptr, rows, columns) != 0 ||
        (rows > 0 && columns > 0 && !image->m_pPlane[0])) {
        LogMessage(LOG_LEVEL_ERROR, "Error: Initialize() failed!\n");
        delete image;
        return nullptr;
    }
    image->Fill(0);
    return image;
}

} // namespace

// Gives the detector an overlay image of its own, zeroed, and an index map. Returns 0, or 1 when
// an allocation failed.
int CDtc_Blob::AllocateOverlay1(int rows, int columns)
{
    // Freeing comes first because it parks the current overlay as the spare, which the test below
    // can then take straight back when the size is unchanged.
    FreeOverlay1();
    Scratch& S = *m_pScratch;
    // A borrowed spare is refused even at the right size, because its plane belongs to someone
    // else; AttachOverlay makes such images.
    if (S.spareOverlay && S.spareOverlay->m_nRows == rows && S.spareOverlay->m_nCols == columns &&
        S.spareOverlay->m_pPlane[0] && !S.spareOverlay->m_bBorrowed) {
        m_pOverlayImage = S.spareOverlay.release();
        m_pOverlayImage->Fill(0);
    } else {
        S.spareOverlay.reset();
        m_pOverlayImage = NewZeroImage(rows, columns);
    }
    if (!m_pOverlayImage)
        return 1;
    return TakeOverlayIndex((long long)rows * columns, rows > 0 && columns > 0);
}

// Sets the index map from the spare or a new array. Only the cell count has to match, so a 480 x
// 640 map (307200 cells) also serves 640 x 480. The contents are not cleared: WriteOverlay writes
// each cell, -1 where there is no blob.
int CDtc_Blob::TakeOverlayIndex(long long cells, bool allocate)
{
    Scratch& S = *m_pScratch;
    if (S.spareIndex && S.spareIndexCells == (std::size_t)cells && cells > 0) {
        m_pOverlayBlobIndex = S.spareIndex.release();
        return 0;
    }
    S.spareIndex.reset();
    if (allocate) {
        m_pOverlayBlobIndex = new (std::nothrow) int[(std::size_t)cells];
        if (!m_pOverlayBlobIndex) {
            LogMessage(LOG_LEVEL_ERROR, "Error: Allocation failure\n");
            LogMessage(LOG_LEVEL_ERROR, "Error: AllocVector() failed!\n");
            // Drops the overlay image too, so that no image is left without its map after a
            // failure.
            FreeOverlay1();
            return 1;
        }
    }
    return 0;
}

// Makes the overlay a view on the given plane instead of a copy, so the plane has to outlive the
// overlay's use. Returns 0, or 1 when an allocation failed.
int CDtc_Blob::AttachOverlay(unsigned char* plane, int rows, int columns)
{
    FreeOverlay1();
    Scratch& S = *m_pScratch;
    std::unique_ptr<CImage> view = std::move(S.spareOverlay);
    // A borrowed spare is only an image header and can be pointed at the new plane. A spare that
    // owns its pixels is destroyed by the reset below.
    if (view && view->m_bBorrowed) {
        view->m_pPlane[0] = plane;
        view->m_nRows = rows;
        view->m_nCols = columns;
    } else {
        view.reset(new (std::nothrow) CImage(plane, rows, columns));
        if (!view) {
            LogMessage(LOG_LEVEL_ERROR, "Error: new() failed!\n");
            return 1;
        }
    }
    m_pOverlayImage = view.release();
    const long long cells = (long long)rows * columns;
    return TakeOverlayIndex(cells, cells > 0);
}

// Prepares the mask image, if the first ROI is a rectangle mask with mask data, and the six arrays
// for count blobs. With count 0 the arrays stay null and the spares stay parked. Returns 0, or 1
// on failure.
int CDtc_Blob::AllocateOverlay2(int count)
{
    FreeOverlay2();
    CRoi* roi = m_ppRoi ? m_ppRoi[0] : nullptr;
    if (roi && roi->GetType() == ROI_RECTANGLE_MASK) {
        unsigned char* mask = nullptr;
        int mr = 0, mc = 0;
        static_cast<CRoi_RectangleMask*>(roi)->GetMask(&mask, &mr, &mc);
        if (mask) {
            m_pMaskImage = NewZeroImage(mr, mc);
            if (!m_pMaskImage)
                return 1;
        }
    }
    if (count > 0) {
        int** arrays[6] = {&m_pBlobRow1, &m_pBlobColumn1, &m_pBlobRow2, &m_pBlobColumn2, &m_pBlobCenterRow,
                           &m_pBlobCenterColumn};
        Scratch& S = *m_pScratch;
        // The spares are filled and emptied together, so the last one speaks for all six. Larger
        // arrays will do: a capacity of 12 serves 5 blobs and is still recorded as 12.
        if (S.spareBlobArrays[5] && S.spareBlobCapacity >= (std::size_t)count) {
            for (int i = 0; i < 6; ++i)
                S.issuedBlobArrays[i] = *arrays[i] = S.spareBlobArrays[i].release();
            S.blobCapacity = S.spareBlobCapacity;
            return 0;
        }
        for (auto& spare : S.spareBlobArrays)
            spare.reset();
        S.blobCapacity = (std::size_t)count;
        for (int i = 0; i < 6; ++i) {
            *arrays[i] = new (std::nothrow) int[count];
            if (!*arrays[i]) {
                LogMessage(LOG_LEVEL_ERROR, "Error: AllocVector() failed!\n");
                // The array that failed is null, so FreeOverlay2 deletes those already made
                // instead of parking an incomplete set.
                FreeOverlay2();
                return 1;
            }
            S.issuedBlobArrays[i] = *arrays[i];
        }
    }
    return 0;
}

// Marks contour points in the overlay's flags. Columns come before rows in this parameter list,
// but MarkContourPoints takes rows first.
int CDtc_Blob::DrawContourIntoOverlay(const int* columns, int count, const int* rows, const char* marks)
{
    if (!m_pOverlayImage || !m_pOverlayImage->m_pPlane[0]) {
        LogMessage(LOG_LEVEL_ERROR, "Error: Overlay result not available!\n");
        return -1;
    }
    blobdetail::MarkContourPoints(m_pOverlayImage->m_pPlane[0], m_pOverlayImage->m_nRows, m_pOverlayImage->m_nCols,
                                  rows, columns, count, marks, BLOB_OVERLAY_CONTOUR, BLOB_OVERLAY_OUT_OF_BAND,
                                  BLOB_OVERLAY_DEFECT);
    return 0;
}

// Result index of the blob at an image position, or -1 off every blob, outside the overlay or
// without one. With the overlay's origin at (100, 50) and 200 columns, position (103, 57) becomes
// r = 3, c = 7 and reads cell 607.
int CDtc_Blob::GetBlobAt(int row, int column)
{
    if (!m_pOverlayImage || !m_pOverlayBlobIndex || m_nOverlayRow < 0 || m_nOverlayColumn < 0) {
        LogMessage(LOG_LEVEL_WARNING, "Warning: Blob ID cannot be retrieved!\n");
        return -1;
    }
    const int r = row - m_nOverlayRow, c = column - m_nOverlayColumn;
    if (r < 0 || r >= m_pOverlayImage->m_nRows || c < 0 || c >= m_pOverlayImage->m_nCols) {
        LogMessage(LOG_LEVEL_WARNING, "Warning: Invalid position for overlay highlighting!\n");
        return -1;
    }
    return m_pOverlayBlobIndex[(std::size_t)r * m_pOverlayImage->m_nCols + c];
}

// Moves the highlight flag to the pixels of the given blob; a negative index only clears it. The
// other flags are kept.
void CDtc_Blob::SetOverlayHighlight(int index)
{
    if (!m_pOverlayImage || !m_pOverlayImage->m_pPlane[0] || !m_pOverlayBlobIndex) {
        LogMessage(LOG_LEVEL_WARNING, "Warning: No overlay available for highlighting!\n");
        return;
    }
    // Compares with the blob highlighted so far, so callers must update m_nHighlightedBlob after
    // this call; set earlier, it would make the call return without redrawing. All negative
    // indices mean no highlight.
    if (index == m_nHighlightedBlob || (index < 0 && m_nHighlightedBlob < 0))
        return;
    const std::size_t cells = (std::size_t)m_pOverlayImage->m_nRows * m_pOverlayImage->m_nCols;
    unsigned char* plane = m_pOverlayImage->m_pPlane[0];
    for (std::size_t i = 0; i < cells; ++i) {
        unsigned char v = plane[i] & (unsigned char)~BLOB_OVERLAY_HIGHLIGHT;
        if (index >= 0 && m_pOverlayBlobIndex[i] == index)
            v |= BLOB_OVERLAY_HIGHLIGHT;
        plane[i] = v;
    }
}

// Highlights by result index and has later runs keep that index: PublishResults then leaves
// m_nHighlightedBlob alone, whichever blob gets the number.
void CDtc_Blob::HighlightBlob(int index)
{
    SetOverlayHighlight(index);
    m_nHighlightedBlob = index;
    m_bHighlightByIndex = true;
}

// Highlights the blob at an image position. The position is remembered, and PublishResults looks
// up the blob there again after each run, so the highlight stays with the place, not with the
// number.
void CDtc_Blob::HighlightBlobAt(int row, int column, int* index)
{
    const int found = GetBlobAt(row, column);
    if (index)
        *index = found;
    SetOverlayHighlight(found);
    m_bHighlightByIndex = false;
    m_nHighlightRow = row;
    m_nHighlightColumn = column;
    m_nHighlightedBlob = found;
}

int CDtc_Blob::GetHighlightedBlob()
{
    return m_nHighlightedBlob;
}

// Value of one property for the blob at an image position. Returns 0, or -1 with *value at -1; the
// return code decides, and value may be null.
int CDtc_Blob::GetPropertyValueAt(int row, int column, int id, float* value)
{
    if (value)
        *value = -1.0f;
    if (!ValidId(id)) {
        LogMessage(LOG_LEVEL_ERROR, "Invalid property!\n");
        return -1;
    }
    if (!m_bValid) {
        LogMessage(LOG_LEVEL_ERROR, "Error: Last execution not completed!\n");
        return -1;
    }
    if (m_nNumBlob < 1) {
        LogMessage(LOG_LEVEL_ERROR, "Error: No blobs available!\n");
        return -1;
    }
    // Only properties computed in a run with at least one blob have an array here.
    if (!m_pPropertyValue[id]) {
        LogMessage(LOG_LEVEL_ERROR, "Error: Property '%s' not available!\n", BlobPropertyName(id));
        return -1;
    }
    const int index = GetBlobAt(row, column);
    // Besides -1 this rejects an index beyond the result count, which would read past the blobs'
    // values.
    if (index < 0 || index >= m_nNumBlob) {
        LogMessage(LOG_LEVEL_WARNING, "Warning: There is no blob at position: Row:%d Col:%d\n", row, column);
        return -1;
    }
    if (value)
        *value = m_pPropertyValue[id][index];
    return 0;
}

// ---------------------------------------------------------------------------
// Print-outs (information level: kept for diagnostics, not printed).

int CDtc_Blob::PrintResults(FILE* stream)
{
    PrintToStream(stream, LOG_LEVEL_INFO, "Results of blob detector:\n");
    PrintToStream(stream, LOG_LEVEL_INFO, "\tTime: \t\t\t\t\t%d ms\n", m_nExecTime);
    PrintToStream(stream, LOG_LEVEL_INFO, m_bPass ? "\tOverall result: \t\t\tPass\n" : "\tOverall result: \t\t\tFail\n");
    PrintToStream(stream, LOG_LEVEL_INFO, "\tScore: \t\t\t\t\t%2.3f\n", m_dResult);
    PrintToStream(stream, LOG_LEVEL_INFO, "\tThreshold type: \t\t\t%s\n", BlobThresholdName(m_nThresholdType));
    PrintToStream(stream, LOG_LEVEL_INFO, "\tThreshold min.: \t\t\t%d\n", m_nThresholdMin);
    PrintToStream(stream, LOG_LEVEL_INFO, "\tThreshold max.: \t\t\t%d\n", m_nThresholdMax);
    PrintToStream(stream, LOG_LEVEL_INFO, "\tThreshold invert: \t\t\t%d\n", (int)m_bThresholdInvert);
    PrintToStream(stream, LOG_LEVEL_INFO, "\tNo. blobs: \t\t\t\t%d\n", m_nNumBlob);
    if (LOG_LEVEL_INFO > LOG_LEVEL_WARNING)
        return 0; // the per-blob lines would not be printed either
    // The box and centre arrays are allocated together, so the first one stands for all six.
    for (int i = 0; i < m_nNumBlob && m_pBlobRow1; ++i) {
        PrintToStream(stream, LOG_LEVEL_INFO, "\tBlob %d:\n", i);
        PrintToStream(stream, LOG_LEVEL_INFO, "\t  Upper left corner: \t\t\t%d, %d\n", m_pBlobRow1[i], m_pBlobColumn1[i]);
        PrintToStream(stream, LOG_LEVEL_INFO, "\t  Lower right corner: \t\t\t%d, %d\n", m_pBlobRow2[i], m_pBlobColumn2[i]);
        PrintToStream(stream, LOG_LEVEL_INFO, "\t  Center: \t\t\t\t%d, %d\n", m_pBlobCenterRow[i], m_pBlobCenterColumn[i]);
        for (int id = 1; id < BLOB_NUM_PROPERTY; ++id) {
            if (!m_pPropertyValue[id])
                continue;
            // Angles are held in radians and printed in degrees: 1.5708 appears as 90.000.
            const double v = BlobPropertyIsAngle(id) ? m_pPropertyValue[id][i] * kRadToDeg : m_pPropertyValue[id][i];
            PrintToStream(stream, LOG_LEVEL_INFO, "\t  %-32s \t%1.3f\n", BlobPropertyName(id), v);
        }
    }
    return 0;
}

// Prints the settings, including the absolute threshold limits; PrintResults prints
// m_nThresholdMin and m_nThresholdMax instead.
int CDtc_Blob::PrintParameters(FILE* stream)
{
    PrintToStream(stream, LOG_LEVEL_INFO, "Parameters of blob detector: \n");
    PrintToStream(stream, LOG_LEVEL_INFO, "\tType of search ROI: \t\t%s\n", RoiSlotTypeName(this, 0));
    PrintToStream(stream, LOG_LEVEL_INFO, "\tThreshold type: \t\t%s\n", BlobThresholdName(m_nThresholdType));
    PrintToStream(stream, LOG_LEVEL_INFO, "\tThreshold abs. min.: \t\t%d\n", (int)m_nThresholdAbsMin);
    PrintToStream(stream, LOG_LEVEL_INFO, "\tThreshold abs. max.: \t\t%d\n", (int)m_nThresholdAbsMax);
    PrintToStream(stream, LOG_LEVEL_INFO, "\tThreshold abs. invert: \t\t%d\n", (int)m_bThresholdAbsInvert);
    PrintToStream(stream, LOG_LEVEL_INFO, "\tSubpixel: \t\t\t%d\n", (int)m_bSubpixel);
    PrintToStream(stream, LOG_LEVEL_INFO, "\tFace-up exponent: \t\t%1.3f\n", m_dFaceUpExponent);
    PrintToStream(stream, LOG_LEVEL_INFO, "\tFace-up offset: \t\t%1.3f\n", m_dFaceUpOffset);
    return 0;
}
