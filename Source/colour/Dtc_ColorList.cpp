/*
 * Keeps a table of four-float colours and compares a region's mean colour with it. Execute clears
 * the old results, has MeasureColorMeans sample the region, then searches the table for the
 * nearest row and turns its distance into pass or fail. Teach samples a region in the same way but
 * writes the mean into an existing row, so AddColors has to run and m_nTeachIndex has to be set
 * first. The table operations build a complete new table before they release the old one, so a
 * failed allocation leaves table and count as they were.
 */
#include "Dtc_ColorList.h"
#include "ColorModel.h"
#include "ColorRoiSampling.h"
#include "Dtc_ColorValue.h"
#include "Log.h"

#include <cstring>
#include <new>

CDtc_ColorList::CDtc_ColorList(int rows, int columns)
{
    InitDetector(rows, columns, 1);
    InitColorDetector(this);
    ResetResults();
}

CDtc_ColorList::~CDtc_ColorList()
{
    FreeBuffers();
    FreeColorTable(m_ppfColorTable);
}

int CDtc_ColorList::SetRoi(CRoi* region, unsigned int index)
{
    if (SetColorRoi(this, region, index) != 0)
        return -1;
    // The pattern and mark images were made for the previous region, so they go once the new one
    // is accepted. A rejected region leaves them in place.
    FreeBuffers();
    return 0;
}

void CDtc_ColorList::FreeBuffers()
{
    DeleteColorImage(&m_pPatternImage);
    DeleteColorImage(&m_pMarkImage);
}

void CDtc_ColorList::AllocateBuffers(int rows, int columns)
{
    FreeBuffers();
    AllocateColorBuffers(this, rows, columns, &m_pPatternImage, &m_pMarkImage);
}

int CDtc_ColorList::ResetResults()
{
    FreeBuffers();
    ResetColorResults(this, &m_nMarkRow, &m_nMarkCol);
    for (float& m : m_afChannelMean)
        m = -1000.0f;
    m_fResultDistance = -1.0f;
    m_nResultIndex = -1;
    return 0;
}

void CDtc_ColorList::FreeColorTable(float** table)
{
    if (!table)
        return;
    // Row 0 points at the start of the one block that holds all rows, so this single delete
    // releases every colour; the pointer array follows.
    delete[] table[0];
    delete[] table;
}

int CDtc_ColorList::AllocColorTable(int rows, float*** table)
{
    *table = nullptr;
    if (rows <= 0)
        return 0;
    auto** pointers = new (std::nothrow) float*[static_cast<size_t>(rows)];
    // The trailing parentheses zero the block, which is why rows appended by AddColors start as 0,
    // 0, 0, 0.
    auto* block = new (std::nothrow) float[static_cast<size_t>(rows) * 4]();
    // Either allocation may have failed alone. Deleting a null pointer does nothing, so both can
    // be released without a test.
    if (!pointers || !block) {
        delete[] pointers;
        delete[] block;
        LogMessage(1, "Error: Allocation failure\n");
        return -1;
    }
    for (int i = 0; i < rows; ++i)
        pointers[i] = block + static_cast<size_t>(i) * 4;
    *table = pointers;
    return 0;
}

// With 2 rows and count 3 the new table has 5 rows: 0 and 1 are copied, 2 to 4 stay zero. On
// failure the unchanged count comes back, which is how a caller can notice it.
int CDtc_ColorList::AddColors(unsigned char count)
{
    const int rows = m_nNumColors + count;
    float** table = nullptr;
    if (AllocColorTable(rows, &table) != 0)
        return m_nNumColors;
    for (int i = 0; i < m_nNumColors; ++i)
        std::memcpy(table[i], m_ppfColorTable[i], 4 * sizeof(float));
    FreeColorTable(m_ppfColorTable);
    m_ppfColorTable = table;
    m_nNumColors = rows;
    return m_nNumColors;
}

int CDtc_ColorList::RemoveColor(int index)
{
    if (m_nNumColors <= 1 || index < 0 || index >= m_nNumColors)
        return m_nNumColors;
    float** table = nullptr;
    if (AllocColorTable(m_nNumColors - 1, &table) != 0)
        return m_nNumColors;
    // j advances only for rows that are kept, closing the gap: removing index 1 of 3 moves row 2
    // to row 1. Indices above the removed one therefore shift down.
    for (int i = 0, j = 0; i < m_nNumColors; ++i)
        if (i != index)
            std::memcpy(table[j++], m_ppfColorTable[i], 4 * sizeof(float));
    FreeColorTable(m_ppfColorTable);
    m_ppfColorTable = table;
    --m_nNumColors;
    return m_nNumColors;
}

int CDtc_ColorList::ClearColors()
{
    FreeColorTable(m_ppfColorTable);
    m_ppfColorTable = nullptr;
    m_nNumColors = 0;
    return 0;
}

int CDtc_ColorList::SetColor(int index, const float* colour)
{
    if (index < 0 || index >= m_nNumColors)
        return 2;
    std::memcpy(m_ppfColorTable[index], colour, 4 * sizeof(float));
    return 0;
}

int CDtc_ColorList::GetColor(int index, float* colour)
{
    if (index < 0 || index >= m_nNumColors)
        return 2;
    std::memcpy(colour, m_ppfColorTable[index], 4 * sizeof(float));
    return 0;
}

int CDtc_ColorList::Teach(CImage* image, const CTransformation* pose)
{
    if (!image)
        return 0;
    // Only an existing row can be taught: the table never grows here.
    if (m_nTeachIndex < 0 || m_nTeachIndex >= m_nNumColors) {
        LogMessage(1, "Teach index is not correct!\n");
        return -1;
    }
    if (AdoptImage(this, image) != 0)
        return -1;
    if (!m_ppRoi || !m_ppRoi[0]) {
        LogMessage(1, "Error: No roi set!\n");
        return -1;
    }
    if (pose)
        m_TeachPose = *pose;
    else
        m_TeachPose.SetIdentity();
    CColorRoiSampling sampling;
    if (sampling.Prepare(this, pose) != 0)
        return -1;
    sampling.ScanLines();
    ColorSums sums;
    SampleColorSums(sampling, image, m_abChannelActive, nullptr, &sums);
    if (sums.count == 0) {
        LogMessage(1, "Error: ROI does not contain any pixels!\n");
        return -1;
    }
    float mean[4];
    ColorSumsToMeans(sums, m_eColorModel, mean);
    // A mean taken from a region partly outside the image is not stored; the row keeps its former
    // colour and the teach index stays set.
    if (sampling.m_bAllInside) {
        SetColor(m_nTeachIndex, mean);
        // The index is used up by a successful teach, so it must be set again before the next one.
        m_nTeachIndex = -1;
        ResetResults();
        return 0;
    }
    ResetResults();
    LogMessage(1, "Cannot teach color!\n");
    return -1;
}

int CDtc_ColorList::Execute(CImage* image, const CTransformation* pose, int)
{
    TimerData timer;
    TimerStart(&timer);
    ResetResults();
    bool allInside = false;
    if (MeasureColorMeans(this, image, pose, &timer, &m_pPatternImage, &m_pMarkImage, &m_nMarkRow, &m_nMarkCol,
                          m_afChannelMean, &allInside) != 0)
        return -1;
    // Without a colour to compare or a complete sample there is no distance: a failed run, not a pass.
    if (m_nNumColors <= 0 || !m_ppfColorTable) {
        LogMessage(1, "Error: Color table is empty!\n");
        m_nExecTime = TimerGetElapsedMs(&timer);
        return -1;
    }
    if (!allInside) {
        LogMessage(1, "Error: ROI is not completely inside the image!\n");
        m_nExecTime = TimerGetElapsedMs(&timer);
        return -1;
    }
    if (allInside) {
        for (int i = 0; i < m_nNumColors; ++i) {
            // without an active channel no distance is computed: it counts as 0
            float d = 0.0f;
            ComputeColorDistance(m_eColorModel, m_abChannelActive, m_ppfColorTable[i], m_afChannelMean, &d, nullptr);
            // The first row replaces the reset value -1, which no later distance would undercut.
            // The strict comparison keeps the lower index when two rows are equally near.
            if (i == 0 || d < m_fResultDistance) {
                m_fResultDistance = d;
                m_nResultIndex = i;
            }
        }
        m_bResultValid = true;
    }
    // The limit itself fails: with a limit of 5, a distance of 4.9 passes and 5.0 does not. The
    // negated form also makes a NaN distance fail.
    if (m_bColorDistanceActive && !(m_fColorDistance > m_fResultDistance)) {
        m_bPass = false;
        m_dResult = 0.0;
    } else {
        m_bPass = true;
        m_dResult = 100.0;
    }
    m_nExecTime = TimerGetElapsedMs(&timer);
    PrintResults(stdout);
    return 0;
}

int CDtc_ColorList::PrintResults(FILE* stream)
{
    PrintResultHead(stream, "color list detector", m_nExecTime, m_bPass);
    PrintColorMeans(stream, m_afChannelMean);
    return 0;
}

int CDtc_ColorList::PrintParameters(FILE* stream)
{
    return PrintSearchRoiParameters(stream, "color list detector", RoiSlotTypeName(this, 0));
}
