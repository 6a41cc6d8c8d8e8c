// The brightness, contrast and pixel-count algorithms: one region scan
// (RegionScan.cpp), three results.
#include "Dtc_Brightness.h"
#include "Dtc_Contrast.h"
#include "Dtc_PixelCount.h"
#include "AuxiliaryImaging.h"
#include "Log.h"
#include "RegionScan.h"
#include "Timer.h"

#include <cmath>

namespace {

// Slot 0 only, any of the four shapes, purpose forced to search.
int checkSearchRoi(CRoi* region, unsigned int index)
{
    if (index != 0) {
        LogMessage(1, "Error: Bad ROI index!\n");
        return -1;
    }
    // A null region is given type 0, so this check relies on ROI_CIRCLE being greater than 0. It
    // has to come before the purpose lines, which dereference the pointer.
    const int type = region ? region->GetType() : 0;
    if (type < ROI_CIRCLE || type > ROI_RECTANGLE_MASK) {
        LogMessage(1, "Error: Bad ROI type!\n");
        return -1;
    }
    if (region->m_nPurpose != ROI_PURPOSE_SEARCH) {
        // A wrong purpose is corrected in the caller's own object before StoreRoi gets it, so the
        // call still succeeds.
        LogMessage(1, "Warning: ROI purpose adjusted!\n");
        region->m_nPurpose = ROI_PURPOSE_SEARCH;
    }
    return 0;
}

// Fallback for detectors without a hit image. The null it returns makes the scan skip the hit
// cells.
template <class Detector>
CImage** hitImage(Detector*)
{
    return nullptr;
}

// A plain function beats the template for an exact match, so only the pixel count gets a hit
// image. It must stay declared ahead of resultImages, which calls it.
CImage** hitImage(CDtc_PixelCount* detector) { return &detector->m_pHitImage; }

// Where the scan of each of the three leaves its result images.
template <class Detector>
RegionScanImages resultImages(Detector* detector)
{
    // These are addresses of the detector's own members, so the scan replaces the images in place
    // and the detector stays their owner.
    RegionScanImages images;
    images.sample = &detector->m_pSampleImage;
    images.mark = &detector->m_pMarkImage;
    images.hit = hitImage(detector);
    images.markRow = &detector->m_nMarkRow;
    images.markCol = &detector->m_nMarkCol;
    return images;
}

// FreeResultImage ignores a null address or a null image and clears the pointer it frees. Repeated
// calls are therefore harmless, as is the null hit entry of brightness and contrast.
void freeResultImages(const RegionScanImages& images)
{
    FreeResultImage(images.sample);
    FreeResultImage(images.mark);
    FreeResultImage(images.hit);
}

// The results every one of the three clears.
void resetCommon(CDetector* detector, const RegionScanImages& images)
{
    freeResultImages(images);
    ClearDetectorResult(detector);
    *images.markRow = 0;
    *images.markCol = 0;
}

// Execute of the three: the scan, then `result` turns the statistics into the
// detector's result, unless a counted cell lay outside the image (no result).
template <class Detector, class Result>
int executeScan(Detector* detector, CImage* image, const CTransformation* pose, const RegionScanParams& params,
                Result result)
{
    TimerData timer;
    TimerStart(&timer);
    // Clearing first means a scan that fails its checks can't leave the previous run's images or
    // result behind.
    detector->ResetResults();
    RegionScanStats stats;
    if (RunRegionScan(detector, image, pose, params, resultImages(detector), &stats) != 0) {
        detector->m_nExecTime = TimerElapsedMs(&timer);
        return -1;
    }
    // Only a masked region can set this flag, because the scan refuses other shapes that reach
    // beyond the image. The run still returns 0 and keeps its images, but `result` is not called.
    if (!stats.outside) {
        result(stats);
        detector->m_bValid = true;
    }
    detector->CheckResultRange();
    // The time is stored before printing because PrintResults reads it.
    detector->m_nExecTime = TimerElapsedMs(&timer);
    detector->PrintResults(stdout);
    return 0;
}

} // namespace

// ---------------------------------------------------------------- brightness

CDtc_Brightness::CDtc_Brightness(int rows, int columns)
    : m_nBrightness(-1), m_pSampleImage(nullptr), m_pMarkImage(nullptr), m_nMarkRow(0), m_nMarkCol(0)
{
    InitDetector(rows, columns, 1);
    // The image pointers must already be null here, since the reset frees whatever they hold.
    ResetResults();
}

CDtc_Brightness::~CDtc_Brightness()
{
    DeleteRois();
    freeResultImages(resultImages(this));
}

int CDtc_Brightness::GetType() { return DETECTOR_BRIGHTNESS; }

int CDtc_Brightness::SetRoi(CRoi* region, unsigned int index)
{
    if (checkSearchRoi(region, index) != 0)
        return -1;
    StoreRoi(region, 0);
    // The old images show the previous region, so they are dropped with it.
    freeResultImages(resultImages(this));
    return 0;
}

int CDtc_Brightness::ResetResults()
{
    resetCommon(this, resultImages(this));
    m_nBrightness = -1;
    return 0;
}

int CDtc_Brightness::Execute(CImage* image, const CTransformation* pose, int)
{
    // The default parameters must select a mode that sums grey values. The time limit is ignored.
    return executeScan(this, image, pose, RegionScanParams(), [this](const RegionScanStats& stats) {
        // An empty region gives 0 and still counts as a result. Otherwise, a sum of 510 over 10
        // pixels has mean 51, giving 20 percent and a brightness of 51.
        const double mean = stats.count < 1 ? 0.0 : double(stats.sum) / double(stats.count);
        m_dResult = mean * 100.0 / 255.0;
        m_nBrightness = RoundToInt(mean);
    });
}

int CDtc_Brightness::PrintResults(FILE* stream)
{
    PrintResultHead(stream, "brightness detector", m_nExecTime, m_bPass);
    PrintToStream(stream, 3, "\tScore: \t\t\t\t%2.3f\n", m_dResult);
    PrintToStream(stream, 3, "\tBrightness: \t\t\t%d\n", m_nBrightness);
    return 0;
}

int CDtc_Brightness::PrintParameters(FILE* stream)
{
    return PrintSearchRoiParameters(stream, "brightness detector", RoiSlotTypeName(this, 0));
}

// ---------------------------------------------------------------- contrast

CDtc_Contrast::CDtc_Contrast(int rows, int columns)
    : m_pSampleImage(nullptr), m_pMarkImage(nullptr), m_nMarkRow(0), m_nMarkCol(0)
{
    InitDetector(rows, columns, 1);
    m_dResultMax = -1.0; // the detector instance sets the range before use
    ResetResults();
}

CDtc_Contrast::~CDtc_Contrast()
{
    DeleteRois();
    freeResultImages(resultImages(this));
}

int CDtc_Contrast::GetType() { return DETECTOR_CONTRAST; }

int CDtc_Contrast::SetRoi(CRoi* region, unsigned int index)
{
    if (checkSearchRoi(region, index) != 0)
        return -1;
    StoreRoi(region, 0);
    freeResultImages(resultImages(this));
    return 0;
}

int CDtc_Contrast::ResetResults()
{
    resetCommon(this, resultImages(this));
    return 0;
}

int CDtc_Contrast::Execute(CImage* image, const CTransformation* pose, int)
{
    RegionScanParams params;
    params.mode = REGION_SCAN_SUM_SQUARES;
    return executeScan(this, image, pose, params, [this](const RegionScanStats& stats) {
        if (stats.count < 1) {
            m_dResult = 0.0;
            return;
        }
        const double n = double(stats.count);
        const double mean = double(stats.sum) / n;
        // Variance is the mean square minus the squared mean. For two pixels of 0 and 255 that is
        // 32512.5 - 16256.25 = 16256.25, whose root 127.5 gives 100 percent.
        const double variance = stats.sumSquares / n - mean * mean;
        // In a uniform region rounding can push the variance slightly below zero, where the square
        // root would be NaN.
        m_dResult = variance > 0 ? std::sqrt(variance) * 100.0 / 127.5 : 0.0;
    });
}

int CDtc_Contrast::PrintResults(FILE* stream)
{
    PrintResultHead(stream, "contrast detector", m_nExecTime, m_bPass);
    PrintToStream(stream, 3, "\tContrast: \t\t\t%2.3f\n", m_dResult);
    return 0;
}

int CDtc_Contrast::PrintParameters(FILE* stream)
{
    return PrintSearchRoiParameters(stream, "contrast detector", RoiSlotTypeName(this, 0));
}

// ---------------------------------------------------------------- pixel count

CDtc_PixelCount::CDtc_PixelCount(int rows, int columns)
    : m_nGreyMin(50), m_nGreyMax(150), m_bGreyInvert(false), m_pSampleImage(nullptr), m_pMarkImage(nullptr),
      m_pHitImage(nullptr), m_nMarkRow(0), m_nMarkCol(0)
{
    InitDetector(rows, columns, 1);
    ResetResults();
}

CDtc_PixelCount::~CDtc_PixelCount()
{
    DeleteRois();
    freeResultImages(resultImages(this));
}

int CDtc_PixelCount::GetType() { return DETECTOR_PIXEL_COUNT; }

int CDtc_PixelCount::SetRoi(CRoi* region, unsigned int index)
{
    if (checkSearchRoi(region, index) != 0)
        return -1;
    StoreRoi(region, 0);
    freeResultImages(resultImages(this));
    return 0;
}

int CDtc_PixelCount::ResetResults()
{
    resetCommon(this, resultImages(this));
    return 0;
}

int CDtc_PixelCount::Execute(CImage* image, const CTransformation* pose, int)
{
    RegionScanParams params;
    params.mode = REGION_SCAN_GREY_RANGE;
    // Both limits are inclusive: with 50 and 150, grey 150 is a hit and 151 a miss, and inversion
    // swaps them. A minimum above the maximum gives no hits, or all hits when inverted.
    params.greyMin = m_nGreyMin;
    params.greyMax = m_nGreyMax;
    params.greyInvert = m_bGreyInvert;
    return executeScan(this, image, pose, params, [this](const RegionScanStats& stats) {
        // 25 hits among 200 counted pixels give 12.5 percent. The count test avoids dividing by
        // zero.
        m_dResult = stats.count < 1 ? 0.0 : double(stats.hits) * 100.0 / double(stats.count);
    });
}

int CDtc_PixelCount::PrintResults(FILE* stream)
{
    PrintResultHead(stream, "pixel-count detector", m_nExecTime, m_bPass);
    PrintToStream(stream, 3, "\tPixel count: \t\t\t%2.3f\n", m_dResult);
    return 0;
}

int CDtc_PixelCount::PrintParameters(FILE* stream)
{
    return PrintSearchRoiParameters(stream, "pixel-count detector", RoiSlotTypeName(this, 0));
}
