#pragma once
// Blob detector: binarises the search region of a single-channel image,
// labels its 8-connected foreground regions (blobs), measures the requested
// properties of each blob, rejects blobs whose properties leave their ranges,
// sorts the rest by one property and passes or fails on the number of blobs.
//
// The blob detector instance writes the public parameter members directly and
// reads the result members after Execute. Property ids 0..131 carry values;
// 132 ("dummy") only closes the vocabulary.

#include <cstddef>
#include <cstdio>
#include <memory>
#include <vector>

#include "Detector.h"

class CImage;
class CRoi;
class CTransformation;

// Accepted blobs of one run; more labels end the run with the too-many flag.
#define MAX_NUM_BLOB 10000
// Property ids that carry values (0..131).
#define BLOB_NUM_PROPERTY 132

enum TBlob_Property
{
    BLOB_UNSPECIFIED = 0,
    BLOB_AREA = 1,
    BLOB_AREA_BY_CONTOUR = 2,
    BLOB_CONTOUR_LENGTH = 3,
    BLOB_CIRCUMFERENCE = 4,
    BLOB_COMPACTNESS = 5,
    BLOB_CENTER_ROW = 6,
    BLOB_CENTER_COLUMN = 7,
    BLOB_RECTANGLE1_CENTER_ROW = 8,
    BLOB_RECTANGLE1_CENTER_COLUMN = 9,
    BLOB_RECTANGLE1_HEIGHT = 10,
    BLOB_RECTANGLE1_WIDTH = 11,
    BLOB_RECTANGLE1_ORIENTATION_180 = 12,
    BLOB_RECTANGLE1_ORIENTATION_360 = 13,
    BLOB_RECTANGLE2_CENTER_ROW = 14,
    BLOB_RECTANGLE2_CENTER_COLUMN = 15,
    BLOB_RECTANGLE2_HEIGHT = 16,
    BLOB_RECTANGLE2_WIDTH = 17,
    BLOB_RECTANGLE2_ORIENTATION_180 = 18,
    BLOB_RECTANGLE2_ORIENTATION_360 = 19,
    BLOB_RECTANGLE2_FACE_UP_AREA = 20,
    BLOB_RECTANGLE2_FACE_UP_AREA_NORM = 21,
    BLOB_RECTANGLE2_FACE_UP_CONTOUR = 22,
    BLOB_RECTANGLE2_FACE_UP_CONTOUR_NORM = 23,
    BLOB_RECTANGLE2_DEVIATION_MIN = 24,
    BLOB_RECTANGLE2_DEVIATION_MAX = 25,
    BLOB_RECTANGLE2_DEVIATION_ABS_MAX = 26,
    BLOB_RECTANGLE2_DEVIATION_ABS_MEAN = 27,
    BLOB_RECTANGLE2_DEVIATION_ABS_STDDEV = 28,
    BLOB_RECTANGLE2_DEFECT_NUMBER = 29,
    BLOB_RECTANGLE2_DEFECT_TOTALSIZE = 30,
    BLOB_RECTANGLE2_DEFECT_SIZE = 31,
    BLOB_RECTANGLE2_DEFECT_ROW = 32,
    BLOB_RECTANGLE2_DEFECT_COLUMN = 33,
    BLOB_RECTANGLE3_CENTER_ROW = 34,
    BLOB_RECTANGLE3_CENTER_COLUMN = 35,
    BLOB_RECTANGLE3_HEIGHT = 36,
    BLOB_RECTANGLE3_WIDTH = 37,
    BLOB_RECTANGLE3_ORIENTATION_180 = 38,
    BLOB_RECTANGLE3_ORIENTATION_360 = 39,
    BLOB_RECTANGLE3_FACE_UP_AREA = 40,
    BLOB_RECTANGLE3_FACE_UP_AREA_NORM = 41,
    BLOB_RECTANGLE3_FACE_UP_CONTOUR = 42,
    BLOB_RECTANGLE3_FACE_UP_CONTOUR_NORM = 43,
    BLOB_RECTANGLE3_DEVIATION_MIN = 44,
    BLOB_RECTANGLE3_DEVIATION_MAX = 45,
    BLOB_RECTANGLE3_DEVIATION_ABS_MAX = 46,
    BLOB_RECTANGLE3_DEVIATION_ABS_MEAN = 47,
    BLOB_RECTANGLE3_DEVIATION_ABS_STDDEV = 48,
    BLOB_RECTANGLE3_DEFECT_NUMBER = 49,
    BLOB_RECTANGLE3_DEFECT_TOTALSIZE = 50,
    BLOB_RECTANGLE3_DEFECT_SIZE = 51,
    BLOB_RECTANGLE3_DEFECT_ROW = 52,
    BLOB_RECTANGLE3_DEFECT_COLUMN = 53,
    BLOB_RECTANGLE5_CENTER_ROW = 54,
    BLOB_RECTANGLE5_CENTER_COLUMN = 55,
    BLOB_RECTANGLE5_HEIGHT = 56,
    BLOB_RECTANGLE5_WIDTH = 57,
    BLOB_RECTANGLE5_ORIENTATION_180 = 58,
    BLOB_RECTANGLE5_ORIENTATION_360 = 59,
    BLOB_RECTANGLE5_FACE_UP_AREA = 60,
    BLOB_RECTANGLE5_FACE_UP_AREA_NORM = 61,
    BLOB_RECTANGLE5_FACE_UP_CONTOUR = 62,
    BLOB_RECTANGLE5_FACE_UP_CONTOUR_NORM = 63,
    BLOB_RECTANGLE5_DEVIATION_MIN = 64,
    BLOB_RECTANGLE5_DEVIATION_MAX = 65,
    BLOB_RECTANGLE5_DEVIATION_ABS_MAX = 66,
    BLOB_RECTANGLE5_DEVIATION_ABS_MEAN = 67,
    BLOB_RECTANGLE5_DEVIATION_ABS_STDDEV = 68,
    BLOB_RECTANGLE5_DEFECT_NUMBER = 69,
    BLOB_RECTANGLE5_DEFECT_TOTALSIZE = 70,
    BLOB_RECTANGLE5_DEFECT_SIZE = 71,
    BLOB_RECTANGLE5_DEFECT_ROW = 72,
    BLOB_RECTANGLE5_DEFECT_COLUMN = 73,
    BLOB_CIRCLE1_CENTER_ROW = 74,
    BLOB_CIRCLE1_CENTER_COLUMN = 75,
    BLOB_CIRCLE1_RADIUS = 76,
    BLOB_CIRCLE1_DEVIATION_MIN = 77,
    BLOB_CIRCLE1_DEVIATION_MAX = 78,
    BLOB_CIRCLE1_DEVIATION_ABS_MAX = 79,
    BLOB_CIRCLE1_DEVIATION_ABS_MEAN = 80,
    BLOB_CIRCLE1_DEVIATION_ABS_STDDEV = 81,
    BLOB_CIRCLE1_DEFECT_NUMBER = 82,
    BLOB_CIRCLE1_DEFECT_TOTALSIZE = 83,
    BLOB_CIRCLE1_DEFECT_SIZE = 84,
    BLOB_CIRCLE1_DEFECT_ROW = 85,
    BLOB_CIRCLE1_DEFECT_COLUMN = 86,
    BLOB_ELLIPSE1_CENTER_ROW = 87,
    BLOB_ELLIPSE1_CENTER_COLUMN = 88,
    BLOB_ELLIPSE1_HEIGHT = 89,
    BLOB_ELLIPSE1_WIDTH = 90,
    BLOB_ELLIPSE1_ORIENTATION_180 = 91,
    BLOB_ELLIPSE1_ORIENTATION_360 = 92,
    BLOB_ELLIPSE1_ECCENTRICITY = 93,
    BLOB_ELLIPSE1_AXIAL_RATIO = 94,
    BLOB_ELLIPSE1_FACE_UP_AREA = 95,
    BLOB_ELLIPSE1_FACE_UP_AREA_NORM = 96,
    BLOB_ELLIPSE1_FACE_UP_CONTOUR = 97,
    BLOB_ELLIPSE1_FACE_UP_CONTOUR_NORM = 98,
    BLOB_ELLIPSE2_CENTER_ROW = 99,
    BLOB_ELLIPSE2_CENTER_COLUMN = 100,
    BLOB_ELLIPSE2_HEIGHT = 101,
    BLOB_ELLIPSE2_WIDTH = 102,
    BLOB_ELLIPSE2_ORIENTATION_180 = 103,
    BLOB_ELLIPSE2_ORIENTATION_360 = 104,
    BLOB_ELLIPSE2_ECCENTRICITY = 105,
    BLOB_ELLIPSE2_AXIAL_RATIO = 106,
    BLOB_ELLIPSE2_FACE_UP_AREA = 107,
    BLOB_ELLIPSE2_FACE_UP_AREA_NORM = 108,
    BLOB_ELLIPSE2_FACE_UP_CONTOUR = 109,
    BLOB_ELLIPSE2_FACE_UP_CONTOUR_NORM = 110,
    BLOB_ELLIPSE2_DEVIATION_MIN = 111,
    BLOB_ELLIPSE2_DEVIATION_MAX = 112,
    BLOB_ELLIPSE2_DEVIATION_ABS_MAX = 113,
    BLOB_ELLIPSE2_DEVIATION_ABS_MEAN = 114,
    BLOB_ELLIPSE2_DEVIATION_ABS_STDDEV = 115,
    BLOB_ELLIPSE2_DEFECT_NUMBER = 116,
    BLOB_ELLIPSE2_DEFECT_TOTALSIZE = 117,
    BLOB_ELLIPSE2_DEFECT_SIZE = 118,
    BLOB_ELLIPSE2_DEFECT_ROW = 119,
    BLOB_ELLIPSE2_DEFECT_COLUMN = 120,
    BLOB_DENT1_CURVE_LEFT_MAX = 121,
    BLOB_DENT1_CURVE_RIGHT_MAX = 122,
    BLOB_DENT1_DENT_INWARD_MAX = 123,
    BLOB_DENT1_DENT_OUTWARD_MAX = 124,
    BLOB_DENT1_DEFECT_NUMBER = 125,
    BLOB_DENT1_DEFECT_TOTALSIZE = 126,
    BLOB_DENT1_DEFECT_SIZE = 127,
    BLOB_DENT1_DEFECT_ROW = 128,
    BLOB_DENT1_DEFECT_COLUMN = 129,
    BLOB_TEST1 = 130,
    BLOB_TEST2 = 131,
    BLOB_DUMMY = 132
};

enum TBlob_Threshold
{
    BLOB_THRESHOLD_ABSOLUTE = 0,
    BLOB_THRESHOLD_RELATIVE_OFFSET = 1,
    BLOB_THRESHOLD_RELATIVE_SCALING = 2,
    BLOB_THRESHOLD_DYNAMIC = 3
};

enum TBlob_Polarity
{
    BLOB_DARK_ON_LIGHT = 0,
    BLOB_LIGHT_ON_DARK = 1
};

// Data type of a property value, for formatting (values are stored as floats).
enum TDataType
{
    UDEF = 0,
    SI32 = 4,
    FLOT = 8
};

// Flag bits of the overlay image (one byte per pixel of the binarised area).
enum
{
    BLOB_OVERLAY_OFF_MASK = 0x01,   // outside the mask of a masked rectangle
    BLOB_OVERLAY_SELECTED = 0x02,   // selected by the threshold
    BLOB_OVERLAY_BLOB = 0x04,       // pixel of an accepted blob
    BLOB_OVERLAY_CONTOUR = 0x08,    // contour point of an accepted blob
    BLOB_OVERLAY_OUT_OF_BAND = 0x10, // outside a shape's tolerance band, no defect
    BLOB_OVERLAY_DEFECT = 0x20,     // part of a defect
    BLOB_OVERLAY_HIGHLIGHT = 0x80   // pixel of the highlighted blob
};

// Job word and report text of a property id (0..132); "" outside.
const char* BlobPropertyName(int id);
// "absolute", "relative_offset", "relative_scaling", "dynamic"; "" outside.
const char* BlobThresholdName(int type);
// "dark_on_light", "light_on_dark"; "" outside.
const char* BlobPolarityName(int polarity);
// SI32, FLOT or UDEF (ids 0 and 132, and ids outside the vocabulary).
TDataType BlobPropertyDataType(int id);
// True for the ids whose values are angles in radians.
bool BlobPropertyIsAngle(int id);

namespace blobdetail {
struct BlobImage;
}

class CDtc_Blob : public CDetector
{
public:
    CDtc_Blob(int rows, int columns);
    ~CDtc_Blob() override;

    int GetType() override;
    // Index 0 only; circle, rectangle, ellipse or masked rectangle; the purpose
    // becomes search. Takes ownership on success.
    int SetRoi(CRoi* roi, unsigned int index) override;
    int ResetResults() override;
    // 0 success, 1 error, 4 time limit exceeded; a limit below 1 means none.
    int Execute(CImage* image, const CTransformation* pose, int timeLimitMs) override;
    // Whether the search region, moved by the pose, reaches beyond an image of
    // that size (a run then searches nothing); a mask region never does.
    bool SearchRoiBeyondImage(int rows, int cols, const CTransformation* pose) const;
    int PrintResults(FILE* stream) override;
    int PrintParameters(FILE* stream) override;

    // Property modes: 0 off, 1 measured, 2 measured and filtered.
    int SetPropertyMode(int id, int mode);
    int GetPropertyMode(int id);
    int SetSortingProperty(int id);
    int GetSortingProperty();
    // Recomputes m_bComputeProperty from the modes and the sorting property.
    void UpdatePropertyFlags();

    // Value of property id for the blob under an image position; 0 or -1 (*value -1).
    int GetPropertyValueAt(int row, int column, int id, float* value);
    // Result index of the blob under an image position, -1 when none.
    int GetBlobAt(int row, int column);
    void HighlightBlob(int index);
    void HighlightBlobAt(int row, int column, int* index);
    int GetHighlightedBlob();
    void SetOverlayHighlight(int index);

    int AllocateOverlay1(int rows, int columns);
    int AllocateOverlay2(int count);
    void FreeOverlay1();
    void FreeOverlay2();
    int DrawContourIntoOverlay(const int* columns, int count, const int* rows, const char* marks);

    // Parameters.
    int m_nPropertyMode[BLOB_NUM_PROPERTY];
    int m_nSortingProperty;
    bool m_bComputeProperty[BLOB_NUM_PROPERTY];
    int m_nThresholdType;
    unsigned char m_nThresholdAbsMin;
    unsigned char m_nThresholdAbsMax;
    bool m_bThresholdAbsInvert;
    int m_nThresholdOffsetMin;
    int m_nThresholdOffsetMax;
    bool m_bThresholdOffsetInvert;
    int m_nReferenceValue;
    int m_nHistogramBinWidth;
    int m_nPolarity;
    float m_fThresholdCorrectionFactor;
    bool m_bSubpixel;
    bool m_bBorderBlobActive;
    float m_fRangeMin[BLOB_NUM_PROPERTY];
    float m_fRangeMax[BLOB_NUM_PROPERTY];
    bool m_bRangeInvert[BLOB_NUM_PROPERTY];
    int m_nSortingOrder;
    bool m_bNumBlobActive;
    int m_nNumBlobMin;
    int m_nNumBlobMax;
    bool m_bNumBlobInvert;
    double m_dFaceUpExponent;
    double m_dFaceUpOffset;
    double m_dRectangle2ThresholdMinDeviation;
    double m_dRectangle2ThresholdMaxDeviation;
    int m_nRectangle2DefectSizeMin;
    double m_dRectangle3ThresholdMinDeviation;
    double m_dRectangle3ThresholdMaxDeviation;
    int m_nRectangle3DefectSizeMin;
    int m_nRectangle5EdgeletRadius;
    unsigned char m_nRectangle5EdgeletMode;
    unsigned char m_nRectangle5AngleTolerance;
    unsigned char m_nRectangle5AngleSmoothing;
    unsigned char m_nRectangle5PositionSmoothing;
    double m_dRectangle5ThresholdMinDeviation;
    double m_dRectangle5ThresholdMaxDeviation;
    int m_nRectangle5DefectSizeMin;
    double m_dCircle1ThresholdMinDeviation;
    double m_dCircle1ThresholdMaxDeviation;
    int m_nCircle1DefectSizeMin;
    double m_dEllipse2ThresholdMinDeviation;
    double m_dEllipse2ThresholdMaxDeviation;
    int m_nEllipse2DefectSizeMin;
    int m_nDent1EdgeletRadius;
    int m_nDent1SearchRadius;
    double m_dDent1ThresholdMaxCurveLeft;
    double m_dDent1ThresholdMaxCurveRight;
    double m_dDent1ThresholdMaxDentInward;
    double m_dDent1ThresholdMaxDentOutward;
    int m_nDent1DefectSizeMin;
    int m_nTest1Param1;
    int m_nTest1Param2;
    int m_nTest2Param1;
    int m_nTest2Param2;

    // Results.
    int m_nThresholdMin;
    int m_nThresholdMax;
    bool m_bThresholdInvert;
    int m_nNumBlob;
    bool m_bTooManyBlob;
    float* m_pPropertyValue[BLOB_NUM_PROPERTY];
    CImage* m_pMaskImage;
    CImage* m_pOverlayImage;
    int m_nOverlayRow;
    int m_nOverlayColumn;
    int* m_pBlobRow1;
    int* m_pBlobColumn1;
    int* m_pBlobRow2;
    int* m_pBlobColumn2;
    int* m_pBlobCenterRow;
    int* m_pBlobCenterColumn;
    int* m_pOverlayBlobIndex;
    bool m_bHighlightByIndex;
    int m_nHighlightedBlob;
    int m_nHighlightRow;
    int m_nHighlightColumn;

private:
    struct Scratch;
    int Run(CImage* image, const CTransformation* pose, int timeLimitMs, struct TimerData* timer);
    // The overlay image as a view of the run's binary image (reused), and the index map.
    int AttachOverlay(unsigned char* plane, int rows, int columns);
    // The overlay's blob-index map of `cells` entries: the spare one when it fits,
    // else a new one when `allocate`. 0, or 1 after the error lines with the
    // overlay freed.
    int TakeOverlayIndex(long long cells, bool allocate);
    // Stages of Run.
    int SelectThreshold(CImage* image, const CRoi* roi, int* low, int* high, bool* invert);
    void StorePixelValues(int count, int originRow, int originColumn);
    void WriteOverlay(unsigned char* binary, std::size_t cells, int columns, const int* finalIndex);
    int RejectBorderBlobs(const CRoi* roi, bool isMask, unsigned char* binary, int rows, int cols, int originRow,
                          int originColumn, int imageRows, int count, std::vector<int>& labelMap);
    int PrepareSearchRoi(CImage* image, const CTransformation* pose, std::unique_ptr<CRoi>* roi, bool* isMask);
    int BinariseAndLabel(CImage* image, const CRoi* roi, struct TimerData* timer, int timeLimitMs,
                         blobdetail::BlobImage* out);
    int PreparePropertyValues(const blobdetail::BlobImage& img, bool* early, struct TimerData* timer, int timeLimitMs);
    int MeasureBlobs(const blobdetail::BlobImage& img, const bool* early, struct TimerData* timer, int timeLimitMs);
    int PublishResults(CImage* image, const CRoi* roi, bool isMask, const blobdetail::BlobImage& img);
    // Steps of PublishResults.
    int NumberResults(int count);
    bool SortResults(int count, int results, std::vector<float>* keys);
    void HandOutResults(const blobdetail::BlobImage& img, int results, bool sorted, const int* finalIndex,
                        std::vector<float>& keys);
    void FreePropertyValues();
    // Buffers reused from run to run (label image, statistics, contours).
    std::unique_ptr<Scratch> m_pScratch;
};
