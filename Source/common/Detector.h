#pragma once
// Base of every detection algorithm. The plug-ins and the framework are built
// separately against this declaration, so the member order and the order of
// the virtual operations are fixed.
//
// Algorithms report by return value plus one line through LogMessage (Log.h);
// nothing throws. Every Execute starts a stopwatch (Timer.h), resets its
// results first and stores the elapsed milliseconds in m_nExecTime.

#include "Image.h"
#include "Roi.h"
#include "Transformation.h"

#include <mvlib/tuple.h>

#include <cstdint>
#include <cstdio>

enum TDetector_Type
{
    DETECTOR_CORRELATION = 3,
    DETECTOR_SHAPE_MATCHING = 4,
    DETECTOR_PIXEL_COUNT = 5,
    DETECTOR_CONTRAST = 6,
    DETECTOR_BRIGHTNESS = 7,
    DETECTOR_OCR = 12,
    DETECTOR_DATACODE = 13,
    DETECTOR_BARCODE = 14,
    DETECTOR_COLOR_VALUE = 18,
    DETECTOR_COLOR_AREA = 19,
    DETECTOR_COLOR_LIST = 20,
    DETECTOR_CALIPER = 21,
    DETECTOR_BLOB = 22
};

enum TCalibration_Method : int32_t
{
    CALIBRATION_NONE = 0,
    CALIBRATION_SCALING = 1,
    CALIBRATION_RIGID = 2,
    CALIBRATION_SIMILARITY = 3,
    CALIBRATION_SIMILARITY_ANISOTROPIC = 4,
    CALIBRATION_AFFINE = 5,
    CALIBRATION_PROJECTIVE = 6,
    CALIBRATION_PROJECTIVE_DISTORTION = 7
};

// "None", "Scaling", "Rigid", ...; "Unknown" outside 0..7.
const char* CalibrationMethodName(int method);

// Pixel-to-world calibration record carried by every detector.
struct CCalibration
{
    bool m_bValid = false;
    TCalibration_Method m_eMethod = CALIBRATION_NONE;
    mv::Tuple m_Matrix;         // 2-D homogeneous matrix (machine-vision tuple); the identity after construction
    double m_dKappa = 0.0;      // radial distortion, division model
    int32_t m_nImageRows = 0;   // calibrated camera image
    int32_t m_nImageCols = 0;
};

class CDetector
{
public:
    CDetector();
    virtual ~CDetector();

    CDetector(const CDetector&) = delete;
    CDetector& operator=(const CDetector&) = delete;

    virtual int GetType() = 0;
    // Takes ownership of region for the slot; a refused region stays with the caller.
    virtual int SetRoi(CRoi* region, unsigned int index) = 0;
    // Default: adopts the image size, checks colour and channels, stores the pose.
    virtual int Teach(CImage* image, const CTransformation* pose);
    // Default: Teach(null, null).
    virtual int TeachInternal();
    virtual int ResetResults() = 0;
    // 0 success, nonzero failure.
    virtual int Execute(CImage* image, const CTransformation* pose, int timeLimitMs) = 0;
    // Logs "Not implemented yet!" and returns -1.
    virtual int NotImplemented(CRoi* region = nullptr, void* reserved = nullptr);
    virtual int PrintResults(FILE* stream) = 0;
    virtual int PrintParameters(FILE* stream) = 0;

    // The region in a slot, or null with an error line (bad index, empty slot, bad type).
    CRoi* GetRoi(unsigned int index);
    // Sets m_bPass from m_dResult and the pass range, in single precision.
    void CheckResultRange();

    // Some plug-ins know these members by their second name; both name the same storage.
    union { int32_t m_nRows; int32_t m_lRows; };
    union { int32_t m_nCols; int32_t m_lCols; };
    union { uint32_t m_nNumRoi; uint32_t m_lNumRoi; };
    CRoi** m_ppRoi;
    CCalibration m_Calibration;
    bool m_bUseCalibration;
    bool m_bTeachRequired;
    bool m_bTaught;
    CTransformation m_TeachPose;
    union { CTransformation m_ReferencePose; CTransformation m_CurrentPose; };
    union { TColor m_eColor; TColor m_eColorModel; };
    union { bool m_bChannel[4]; bool m_abChannelActive[4]; };
    union { int32_t m_nChannelSingle; TChannel m_eChannel; };
    double m_dResultMin;
    double m_dResultMax;
    union { bool m_bInvert; bool m_bResultInvert; };
    double m_dResult;
    bool m_bPass;
    union { bool m_bValid; bool m_bResultValid; };
    union { int32_t m_nExecTime; int32_t m_lExecTime; };
    union { bool m_bTimedOut; bool m_bTimeout; };

protected:
    // Helpers for the algorithm constructors and destructors.
    // Sets the common defaults and allocates numRoi empty slots.
    void InitDetector(int rows, int columns, unsigned int numRoi);
    // Deletes every region and the slot array.
    void DeleteRois();
    // Stores region in the slot, deleting the one it replaces.
    void StoreRoi(CRoi* region, unsigned int index);
};

// The result every detector clears before a run: score -1, no pass, not valid,
// no time-out, time -1.
void ClearDetectorResult(CDetector* detector);

// 0 when the image holds the planes the detector needs; else an error line and -1.
int CheckChannels(const CDetector* detector, const CImage* image);

// The same test for any owner of a colour model and four channel flags.
int CheckImageChannels(TColor model, const bool* channels, const CImage* image);

// The image checks of CheckChannels' owners: adopts the image size into *rows and
// *columns with a warning, then refuses a wrong colour model or missing channels
// with an error line. 0, or -1.
int AdoptImageSize(int32_t* rows, int32_t* columns, TColor model, const bool* channels, const CImage* image);

// Pass test of a score, in single precision: false when the value is the
// no-result value (within 0.001); otherwise min <= value <= max, or outside
// the range when inverted.
bool CheckPassRange(double value, double min, double max, bool invert, double noResult);

// The region in a slot, or null with "Bad ROI index", "ROI not existing" or
// "Bad ROI type" (a type whose bit 1 << type is not in typeMask).
CRoi* RoiInSlot(CRoi* const* slots, unsigned int count, unsigned int index, unsigned int typeMask);

// The checks every Teach and Execute makes of a (non-null) image: adopts its size
// with a warning, then refuses a wrong colour model or missing channels with an
// error line. 0, or -1.
int AdoptImage(CDetector* detector, const CImage* image);

// The checks that open the Execute of a detector with a taught model: taught
// (when it must be), an image at all, then AdoptImage. 0, or -1 after the error line.
int CheckTaughtImage(CDetector* detector, const CImage* image);

// The type name of the region in a slot, "unspecified" for an empty or missing slot
// (for the parameter print-outs).
const char* RoiSlotTypeName(const CDetector* detector, unsigned int slot);

// The slots of the matching detectors: 0 search (rectangle), 1 teach (rectangle,
// masked rectangle), 2 position control (rectangle, ellipse). 0, or -1 with an
// error line for a bad index or type.
int CheckMatchingRoi(const CRoi* roi, unsigned int index);

// Sets the calibration matrix to the identity (hom_mat2d_identity); 0, or -1 with an error line.
int CalibrationSetIdentity(CCalibration* calibration);
