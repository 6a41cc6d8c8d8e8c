#pragma once
// Connected-component labelling (8-connected) of the nonzero pixels of a byte
// image, with the area and first pixel of every object. A thin owner of the
// run labeller of the blob analysis (Blob.h), so both label alike: objects are
// numbered in raster order of their first pixel, at most
// MAX_NUM_BLOB_CANDIDATE - 1 provisional labels.

#include "Blob.h"

#include <vector>

class CBlobLabeler
{
public:
    CBlobLabeler() = default;

    // Labels the pixels with bit 3 set (the colour area writes 255). 0, or -1
    // when the candidate limit was exceeded (then every label and area is 0).
    int getBlob(const unsigned char* image, int rows, int columns);
    // The areas per label (index 0 = background) and the number of labels
    // including the background. 7 before any getBlob ("Calculate at first getBlob()").
    int GetBlobAreas(int* count, int** areas);
    // Frees the results; rows, columns and the number of blobs become -1.
    void Clear();

    const int* Labels() const { return m_Labels.empty() ? nullptr : m_Labels.data(); }
    int NumBlobs() const { return m_nNumBlobs; }
    int Rows() const { return m_nRows; }
    int Columns() const { return m_nCols; }
    const std::vector<int>& FirstRows() const { return m_FirstRows; }
    const std::vector<int>& FirstColumns() const { return m_FirstCols; }

    int m_nMaxNumBlobCandidate = MAX_NUM_BLOB_CANDIDATE;

private:
    int m_nRows = -1;
    int m_nCols = -1;
    int m_nNumBlobs = -1;
    std::vector<int> m_Labels;
    std::vector<int> m_Areas;
    std::vector<int> m_FirstRows;
    std::vector<int> m_FirstCols;
    std::vector<BlobLabelStats> m_Stats;
    CBlobLabeller m_Runs;
};
