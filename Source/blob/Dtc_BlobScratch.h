#pragma once
// Shared by the blob detector's sources: the buffers a run reuses and small
// helpers of the run stages. Not part of the detector's interface.

#include <memory>
#include <vector>

#include "AngleConstants.h"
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

enum RunResult
{
    RUN_OK = 0,
    RUN_ERROR = 1,
    RUN_TIMEOUT = 4
};

// Bits of the binary image that hold the contour marks of accepted blobs while
// the run still traces on it (bits the binary image does not use otherwise).
enum
{
    BIN_CONTOUR = 0x04,
    BIN_OUT_OF_BAND = 0x10,
    BIN_DEFECT = 0x20
};

// Marks contour points in a byte plane: every point gets the contour bit; a
// point's mark (1 out of band, 2 defect) adds its bit. Marks of several shape
// groups are OR-ed: a point that one group counts as a defect stays a defect
// whatever another group says of it. Points outside the plane are logged.
void MarkContourPoints(unsigned char* plane, int rows, int cols, const int* contourRows, const int* contourCols,
                       int count, const char* marks, unsigned char contourBit, unsigned char outOfBandBit,
                       unsigned char defectBit);

// Time check after a stage; true when the run must stop. Without a limit no
// clock is read.
bool TimeLimitExceeded(TimerData* timer, int limitMs, const char* warning, int label);
inline bool TimedOut(TimerData* timer, int limitMs, const char* warning, int label)
{
    return limitMs >= 1 && TimeLimitExceeded(timer, limitMs, warning, label);
}

// The binarised search region of a run and its labels.
struct BlobImage
{
    unsigned char* binary = nullptr;
    int rows = 0, cols = 0;
    int R0 = 0, C0 = 0; // image position of the region's first pixel
    int low = 0, high = 255;
    bool invert = false;
    std::unique_ptr<unsigned char*[]> rowPtr; // image rows of the region, for the subpixel contour
    std::size_t cells = 0;
    int n = 0; // labels
};

} // namespace blobdetail

// Buffers reused from run to run, so that a run allocates per stage and not per blob.
struct CDtc_Blob::Scratch
{
    CBlobLabeller labeller;
    std::vector<unsigned char> binary;
    std::vector<BlobLabelStats> stats;
    std::vector<BlobLabelMoments> moments; // only when a property needs them
    // The run's value arrays by label (the spare value arrays below, or null
    // for a property not computed).
    float* values[BLOB_NUM_PROPERTY] = {};
    std::vector<int> labelMap, resultIndex;
    std::vector<int> blobRunStart;
    std::vector<BlobRunSpan> blobRuns;
    std::vector<int> contourRows, contourCols;
    std::vector<double> realRows, realCols, segmentLengths;
    std::vector<char> marks, accMarks;
    // The overlay image and index map of the previous run, kept for the next
    // one of the same size (released results are not visible: the members are null).
    std::unique_ptr<CImage> spareOverlay;
    std::unique_ptr<int[]> spareIndex;
    std::size_t spareIndexCells = 0;
    // The result arrays of the previous run, reused when large enough: freeing
    // and allocating them anew on every run makes the heap shrink and grow
    // (a system call and page faults each time).
    // Only the arrays a run handed out (issued*) come back: a caller may put
    // arrays of its own into the result members.
    std::unique_ptr<int[]> spareBlobArrays[6];
    std::size_t spareBlobCapacity = 0, blobCapacity = 0;
    const int* issuedBlobArrays[6] = {};
    std::unique_ptr<float[]> spareValues[BLOB_NUM_PROPERTY];
    std::size_t spareValueCapacity[BLOB_NUM_PROPERTY] = {}, valueCapacity[BLOB_NUM_PROPERTY] = {};
    const float* issuedValues[BLOB_NUM_PROPERTY] = {};
};
