/*
 * Runs the shared run labeller over a byte image and unpacks its per-label statistics into arrays
 * indexed by label. Those statistics cover foreground only, so the background entry 0 is worked
 * out here afterwards. The blob count doubles as state: it stays negative until a labelling has
 * got past its allocation, and the area query refuses until then.
 */
#include "BlobLabeler.h"
#include "Log.h"

#include <new>

void CBlobLabeler::Clear()
{
    m_Labels.clear();
    m_Areas.clear();
    m_FirstRows.clear();
    m_FirstCols.clear();
    m_nRows = m_nCols = m_nNumBlobs = -1;
}

int CBlobLabeler::getBlob(const unsigned char* image, int rows, int columns)
{
    Clear();
    if (!image || rows <= 0 || columns <= 0) {
        m_nRows = rows > 0 ? rows : 0;
        m_nCols = columns > 0 ? columns : 0;
        m_nNumBlobs = 0;
        // An empty image still gets a background entry, so GetBlobAreas reports one label of area
        // 0.
        m_Areas.assign(1, 0);
        return 0;
    }
    try {
        m_Labels.resize(static_cast<size_t>(rows) * static_cast<size_t>(columns));
    } catch (const std::bad_alloc&) {
        LogMessage(1, "Error: Allocation failure\n");
        return -1;
    }
    m_nRows = rows;
    m_nCols = columns;
    int count = 0;
    // At most m_nMaxNumBlobCandidate - 1 provisional labels (entry 0 is the background).
    m_Runs.SetCandidateLimit(m_nMaxNumBlobCandidate, "m_nMaxNumBlobCandidate", m_nMaxNumBlobCandidate);
    const int rc = m_Runs.Label(image, rows, columns, m_Labels.data(), &count, nullptr, &m_Stats);
    if (rc != 0)
        count = 0;
    m_nNumBlobs = count;
    m_Areas.assign(static_cast<size_t>(count) + 1, 0);
    m_FirstRows.assign(static_cast<size_t>(count) + 1, -1);
    m_FirstCols.assign(static_cast<size_t>(count) + 1, -1);
    long long foreground = 0;
    for (int k = 1; k <= count && k < static_cast<int>(m_Stats.size()); ++k) {
        m_Areas[k] = m_Stats[k].area;
        // The topmost row holds the first pixel in raster order, and firstColumn belongs to that
        // row.
        m_FirstRows[k] = m_Stats[k].minRow;
        m_FirstCols[k] = m_Stats[k].firstColumn;
        foreground += m_Stats[k].area;
    }
    if (rc == 0) {
        // Widened before multiplying to avoid int overflow; 4 x 5 pixels with 7 foreground give
        // 13.
        m_Areas[0] = static_cast<int>(static_cast<long long>(rows) * columns - foreground);
        // the background's first pixel in raster order
        for (size_t i = 0; i < m_Labels.size(); ++i)
            if (m_Labels[i] == 0) {
                // With 5 columns, index 13 is row 2, column 3; without background both stay -1.
                m_FirstRows[0] = static_cast<int>(i / columns);
                m_FirstCols[0] = static_cast<int>(i % columns);
                break;
            }
    }
    return rc == 0 ? 0 : -1;
}

int CBlobLabeler::GetBlobAreas(int* count, int** areas)
{
    if (m_nNumBlobs < 0) {
        LogMessage(1, "Calculate at first getBlob()\n");
        return 7;
    }
    if (count)
        *count = m_nNumBlobs + 1;
    if (areas)
        *areas = m_Areas.data();
    return 0;
}
