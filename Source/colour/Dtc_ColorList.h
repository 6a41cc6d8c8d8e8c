#pragma once
// Colour list algorithm: the mean colour of the search region compared with a
// table of taught colours; the nearest row and its distance, passing while the
// distance stays below the limit. Teach stores the region's mean in a row.

#include "Detector.h"

class CDtc_ColorList : public CDetector
{
public:
    CDtc_ColorList(int rows, int columns);
    ~CDtc_ColorList() override;

    int GetType() override { return DETECTOR_COLOR_LIST; }
    int SetRoi(CRoi* region, unsigned int index) override;
    // Measures the region's mean colour into row m_nTeachIndex. 0 or -1.
    int Teach(CImage* image, const CTransformation* pose) override;
    int ResetResults() override;
    // 0, or -1 after one error line. The time limit is not used.
    int Execute(CImage* image, const CTransformation* pose, int timeLimitMs) override;
    int PrintResults(FILE* stream) override;
    int PrintParameters(FILE* stream) override;

    void AllocateBuffers(int rows, int columns);
    void FreeBuffers();

    // Table operations. Row pointers handed out earlier are invalid after any of them.
    int AddColors(unsigned char count);  // appends zero rows; the new row count
    int RemoveColor(int index);          // the new count; the last row stays
    int ClearColors();                   // 0
    int SetColor(int index, const float* colour); // 0, or 2 for a bad index
    int GetColor(int index, float* colour);       // 0, or 2 for a bad index
    int GetNumColors() const { return m_nNumColors; }
    // rows x 4 floats behind rows row pointers (delete[] (*table)[0], delete[] *table);
    // null for rows <= 0. 0, or -1 after "Error: Allocation failure".
    static int AllocColorTable(int rows, float*** table);

    int m_nTeachIndex = -1;
    int m_nNumColors = 0;
    float** m_ppfColorTable = nullptr;
    bool m_bColorDistanceActive = true;
    float m_fColorDistance = 5.0f;
    float m_afChannelMean[4];
    int m_nResultIndex = -1;
    float m_fResultDistance = -1.0f;
    CImage* m_pPatternImage = nullptr;
    CImage* m_pMarkImage = nullptr;
    int m_nMarkRow = 0;
    int m_nMarkCol = 0;

private:
    static void FreeColorTable(float** table);
};
