#pragma once
// Shared by the blob detector's sources: the buffers a run reuses and small
// helpers of the run stages. Not part of the detector's interface.

#include <memory>
#include <vector>

#include "Blob.h"
#include "Dtc_Blob.h"
#include "Image.h"

class CRoi;
struct TimerData;

namespace blobdetail {

inline bool ValidId(int id)
{
    return (unsigned)id < (unsigned)BLOB_NUM_PROPERTY;
}

inline bool InRange(float v, float lo, float hi, bool invert)
{
    const bool inside = lo <= v && v <= hi;
    return invert ? !inside : inside;
}

inline bool AnyFlag(const bool* flags, int from, int to)
{
    for (int i = from; i <= to; ++i)
        if (flags[i])
            return true;
    return false;
}

const double kRadToDeg = 57.29577951308232;

} // namespace blobdetail

// Buffers reused from run to run, so that a run allocates per stage and not per blob.
struct CDtc_Blob::Scratch
{
    CBlobLabeller labeller;
    std::vector<unsigned char> binary;
    std::vector<BlobLabelStats> stats;
    std::vector<float> values[BLOB_NUM_PROPERTY];
    std::vector<float> meanRow, meanCol, minorAxis, majorAxis, momentAngle;
    std::vector<int> labelMap, resultIndex;
    std::vector<int> blobRunStart;
    std::vector<BlobRunSpan> blobRuns;
    std::vector<int> contourRows, contourCols;
    std::vector<double> realRows, realCols;
    std::vector<char> marks, accMarks;
    // The overlay image and index map of the previous run, kept for the next
    // one of the same size (released results are not visible: the members are null).
    std::unique_ptr<CImage> spareOverlay;
    std::unique_ptr<int[]> spareIndex;
    std::size_t spareIndexCells = 0;
};
