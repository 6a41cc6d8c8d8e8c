/*
 * Shared groundwork for the detection algorithms: default state, ownership of the region slots,
 * and the checks made on an image, a region and a score. An image goes from Teach or
 * CheckTaughtImage through AdoptImage and AdoptImageSize to CheckImageChannels, and the first
 * refusal ends the chain with -1. ClearDetectorResult sets the score to -1, the same value that
 * CheckResultRange later treats as no result. Slot access tests both the index and the array
 * pointer, because the array may be absent.
 */
#include "Detector.h"
#include "Log.h"

#include <mvlib/mvlib.h>

#include <cmath>
#include <new>

const char* CalibrationMethodName(int method)
{
    static const char* const names[] = {"None", "Scaling", "Rigid", "Similarity", "SimilarityAnisotropic",
                                        "Affine", "Projective", "ProjectiveDistortion"};
    // Both ends are tested before indexing, so a method number read from elsewhere cannot reach
    // past the eight names.
    return (method >= 0 && method <= 7) ? names[method] : "Unknown";
}

int CalibrationSetIdentity(CCalibration* calibration)
{
    if (!calibration)
        return -1;
    const mv::Herror err = mv::hom_mat2d_identity(&calibration->m_Matrix);
    if (err != mv::H_MSG_TRUE) {
        // After a failure the tuple is left empty, so no half-written or earlier matrix can be
        // taken for the identity.
        calibration->m_Matrix.clear();
        LogMessage(1, "Error: Creating identity matrix failed! (Error %u)\n", static_cast<unsigned>(err));
        return -1;
    }
    return 0;
}

// Starts with no slot array and a 0 x 0 image; InitDetector supplies both. The calibration record
// and the poses are set up only here, so a later InitDetector leaves them as they are.
CDetector::CDetector()
    : m_nRows(0), m_nCols(0), m_nNumRoi(0), m_ppRoi(nullptr), m_bUseCalibration(false), m_bTeachRequired(false),
      m_bTaught(true), m_TeachPose(), m_ReferencePose(), m_eColor(COLOR_SINGLE),
      m_bChannel{true, false, false, false}, m_nChannelSingle(1), m_dResultMin(50.0), m_dResultMax(100.0),
      m_bInvert(false), m_dResult(-1.0), m_bPass(false), m_bValid(false), m_nExecTime(-1), m_bTimedOut(false)
{
    m_Calibration.m_bValid = false;
    m_Calibration.m_eMethod = CALIBRATION_NONE;
    CalibrationSetIdentity(&m_Calibration);
    m_Calibration.m_dKappa = 0.0;
    m_Calibration.m_nImageRows = 0;
    m_Calibration.m_nImageCols = 0;
}

CDetector::~CDetector()
{
    // Algorithms delete their regions; a slot array left behind is freed here.
    DeleteRois();
    m_Calibration.m_bValid = false;
    m_Calibration.m_eMethod = CALIBRATION_NONE;
    m_Calibration.m_Matrix.clear();
}

void CDetector::InitDetector(int rows, int columns, unsigned int numRoi)
{
    m_nRows = rows;
    m_nCols = columns;
    // Must come before m_nNumRoi changes: DeleteRois walks the old array with the old count.
    DeleteRois();
    m_nNumRoi = numRoi;
    // The trailing parentheses zero the slots. StoreRoi and DeleteRois delete whatever a slot
    // holds, so an uninitialised pointer there would be fatal.
    m_ppRoi = numRoi ? new CRoi*[numRoi]() : nullptr;
    m_bUseCalibration = false;
    m_bTeachRequired = false;
    m_bTaught = true;
    m_eColor = COLOR_SINGLE;
    m_bChannel[0] = true;
    m_bChannel[1] = m_bChannel[2] = m_bChannel[3] = false;
    m_nChannelSingle = 1;
    m_dResultMin = 50.0;
    m_dResultMax = 100.0;
    m_bInvert = false;
    ClearDetectorResult(this);
}

void ClearDetectorResult(CDetector* detector)
{
    detector->m_dResult = -1.0;
    detector->m_bPass = false;
    detector->m_bValid = false;
    detector->m_nExecTime = -1;
    detector->m_bTimedOut = false;
}

// Leaves m_nNumRoi unchanged and sets the array pointer to null, which makes a second call
// harmless and makes slot lookups fail on the pointer test.
void CDetector::DeleteRois()
{
    if (m_ppRoi) {
        for (unsigned int i = 0; i < m_nNumRoi; ++i) {
            delete m_ppRoi[i];
            m_ppRoi[i] = nullptr;
        }
        delete[] m_ppRoi;
    }
    m_ppRoi = nullptr;
}

// The slot owns its region from here on. With no array or a bad index nothing is stored or
// deleted, so the region is still the caller's.
void CDetector::StoreRoi(CRoi* region, unsigned int index)
{
    if (!m_ppRoi || index >= m_nNumRoi)
        return;
    // Storing the region that is already in the slot must not delete it, or the slot would keep a
    // dangling pointer.
    if (m_ppRoi[index] != region)
        delete m_ppRoi[index];
    m_ppRoi[index] = region;
}

int CDetector::Teach(CImage* image, const CTransformation* pose)
{
    // A null image counts as success and changes nothing, neither the size nor the teach pose. The
    // default TeachInternal depends on this.
    if (!image)
        return 0;
    if (AdoptImage(this, image) != 0)
        return -1;
    // The pose is stored only after the image has passed its checks, so a refused image keeps the
    // previous teach pose.
    if (pose)
        m_TeachPose = *pose;
    else
        m_TeachPose.SetIdentity();
    return 0;
}

int CDetector::TeachInternal()
{
    // Teach is virtual, so an algorithm that overrides it receives these two nulls and has to cope
    // with them.
    return Teach(nullptr, nullptr);
}

int CDetector::NotImplemented(CRoi*, void*)
{
    LogMessage(1, "Not implemented yet!\n");
    return -1;
}

CRoi* CDetector::GetRoi(unsigned int index)
{
    // Accepts four region types; an algorithm that needs a different set can call RoiInSlot with
    // its own mask.
    return RoiInSlot(m_ppRoi, m_nNumRoi, index,
                     (1u << ROI_CIRCLE) | (1u << ROI_RECTANGLE) | (1u << ROI_ELLIPSE) | (1u << ROI_RECTANGLE_MASK));
}

CRoi* RoiInSlot(CRoi* const* slots, unsigned int count, unsigned int index, unsigned int typeMask)
{
    if (index >= count || !slots) {
        LogMessage(1, "Error: Bad ROI index!\n");
        return nullptr;
    }
    CRoi* roi = slots[index];
    if (!roi) {
        LogMessage(1, "Error: ROI not existing!\n");
        return nullptr;
    }
    const int type = roi->GetType();
    // The range test comes first because shifting a 32-bit value by a negative count or by more
    // than 31 is undefined.
    if (type < 0 || type > 31 || !(typeMask & (1u << type))) {
        LogMessage(1, "Error: Bad ROI type!\n");
        return nullptr;
    }
    return roi;
}

void CDetector::CheckResultRange()
{
    m_bPass = m_bValid && CheckPassRange(m_dResult, m_dResultMin, m_dResultMax, m_bInvert, -1.0);
}

bool CheckPassRange(double value, double min, double max, bool invert, double noResult)
{
    // Rounding to float absorbs tiny double errors at the limits: 49.999999999 becomes 50.0f and
    // passes a minimum of 50.
    const float r = static_cast<float>(value);
    const float lo = static_cast<float>(min);
    const float hi = static_cast<float>(max);
    // Written as a negated "greater than" so that a NaN score also returns false, even when
    // inverted. With noResult -1, a score of -1.0005 counts as no result.
    if (!(std::fabs(r - static_cast<float>(noResult)) > 0.001f))
        return false;
    // The limits belong to the range in both modes: with 50 to 100, a score of exactly 50 passes
    // normally and fails when inverted.
    return invert ? (r < lo || r > hi) : (lo <= r && r <= hi);
}

int CheckChannels(const CDetector* detector, const CImage* image)
{
    if (!detector) {
        LogMessage(1, "Error: Color model of image not specified!\n");
        return -1;
    }
    return CheckImageChannels(detector->m_eColor, detector->m_bChannel, image);
}

int CheckImageChannels(TColor model, const bool* channels, const CImage* image)
{
    if (model == COLOR_UNSPECIFIED) {
        LogMessage(1, "Error: Color model of image not specified!\n");
        return -1;
    }
    bool ok = image != nullptr;
    if (ok) {
        // A single-channel model ignores the channel flags and needs plane 0. Other models need
        // just the flagged planes: flags 0 and 2 set means planes 0 and 2 must exist, while plane
        // 1 may be null.
        if (model == COLOR_SINGLE) {
            ok = image->m_pPlane[0] != nullptr;
        } else {
            for (int k = 0; k < 4 && ok; ++k)
                if (channels[k] && !image->m_pPlane[k])
                    ok = false;
        }
    }
    if (!ok) {
        LogMessage(1, "Error: Image does not contain all required channels!\n");
        return -1;
    }
    return 0;
}

int AdoptImage(CDetector* detector, const CImage* image)
{
    return AdoptImageSize(&detector->m_nRows, &detector->m_nCols, detector->m_eColor, detector->m_bChannel, image);
}

int CheckTaughtImage(CDetector* detector, const CImage* image)
{
    // InitDetector sets m_bTeachRequired to false, so this test only bites for detectors that turn
    // it on afterwards.
    if (detector->m_bTeachRequired && !detector->m_bTaught) {
        LogMessage(1, "Error: Detector has not been teached!\n");
        return -1;
    }
    // AdoptImage reads the image size without a null test, so null has to be stopped here.
    if (!image) {
        LogMessage(1, "Error: Bad size of image!\n");
        return -1;
    }
    return AdoptImage(detector, image);
}

int AdoptImageSize(int32_t* rows, int32_t* columns, TColor model, const bool* channels, const CImage* image)
{
    // The size is taken over before the colour and channel tests, so it stays changed even when
    // the image is then refused.
    if (image->m_nRows != *rows || image->m_nCols != *columns) {
        *rows = image->m_nRows;
        *columns = image->m_nCols;
        LogMessage(2, "Warning: Image size has been adjusted!\n");
    }
    if (image->m_eColor != model) {
        LogMessage(1, "Error: Image with wrong color type!\n");
        return -1;
    }
    if (CheckImageChannels(model, channels, image) != 0) {
        LogMessage(1, "Error: Not all channels of image available!\n");
        return -1;
    }
    return 0;
}

int CheckMatchingRoi(const CRoi* roi, unsigned int index)
{
    if (index > 2) {
        LogMessage(1, "Error: Bad ROI index!\n");
        return -1;
    }
    // A null region becomes the unspecified type, which no slot accepts, so it ends in the type
    // error.
    const int type = roi ? roi->GetType() : ROI_UNSPECIFIED;
    bool accepted = false;
    switch (index) {
    case 0: accepted = type == ROI_RECTANGLE; break;
    case 1: accepted = type == ROI_RECTANGLE || type == ROI_RECTANGLE_MASK; break;
    default: accepted = type == ROI_RECTANGLE || type == ROI_ELLIPSE; break;
    }
    if (!accepted) {
        LogMessage(1, "Error: Bad ROI type!\n");
        return -1;
    }
    return 0;
}

const char* RoiSlotTypeName(const CDetector* detector, unsigned int slot)
{
    const CRoi* roi = (detector->m_ppRoi && slot < detector->m_nNumRoi) ? detector->m_ppRoi[slot] : nullptr;
    return RoiTypeName(roi ? roi->GetType() : ROI_UNSPECIFIED);
}
