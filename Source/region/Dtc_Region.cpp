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
int setSearchRoi(CDetector*, CRoi* region, unsigned int index)
{
    if (index != 0) {
        LogMessage(1, "Error: Bad ROI index!\n");
        return -1;
    }
    const int type = region ? region->GetType() : 0;
    if (type < ROI_CIRCLE || type > ROI_RECTANGLE_MASK) {
        LogMessage(1, "Error: Bad ROI type!\n");
        return -1;
    }
    if (region->m_nPurpose != ROI_PURPOSE_SEARCH) {
        LogMessage(1, "Warning: ROI purpose adjusted!\n");
        region->m_nPurpose = ROI_PURPOSE_SEARCH;
    }
    return 0;
}

const char* passText(bool pass)
{
    return pass ? "\tOverall result: \t\tPass\n" : "\tOverall result: \t\tFail\n";
}

} // namespace

// ---------------------------------------------------------------- brightness

CDtc_Brightness::CDtc_Brightness(int rows, int columns)
    : m_nBrightness(-1), m_pSampleImage(nullptr), m_pMarkImage(nullptr), m_nMarkRow(0), m_nMarkCol(0)
{
    InitDetector(rows, columns, 1);
    ResetResults();
}

CDtc_Brightness::~CDtc_Brightness()
{
    DeleteRois();
    FreeResultImage(&m_pSampleImage);
    FreeResultImage(&m_pMarkImage);
}

int CDtc_Brightness::GetType() { return DETECTOR_BRIGHTNESS; }

int CDtc_Brightness::SetRoi(CRoi* region, unsigned int index)
{
    if (setSearchRoi(this, region, index) != 0)
        return -1;
    StoreRoi(region, 0);
    FreeResultImage(&m_pSampleImage);
    FreeResultImage(&m_pMarkImage);
    return 0;
}

int CDtc_Brightness::ResetResults()
{
    FreeResultImage(&m_pSampleImage);
    FreeResultImage(&m_pMarkImage);
    m_dResult = -1.0;
    m_bPass = false;
    m_bValid = false;
    m_bTimedOut = false;
    m_nMarkRow = 0;
    m_nMarkCol = 0;
    m_nExecTime = -1;
    m_nBrightness = -1;
    return 0;
}

int CDtc_Brightness::Execute(CImage* image, const CTransformation* pose, int)
{
    TimerData timer;
    TimerStart(&timer);
    ResetResults();
    RegionScanParams params;
    RegionScanImages images;
    images.sample = &m_pSampleImage;
    images.mark = &m_pMarkImage;
    images.markRow = &m_nMarkRow;
    images.markCol = &m_nMarkCol;
    RegionScanStats stats;
    if (RunRegionScan(this, image, pose, params, images, &stats) != 0) {
        m_nExecTime = TimerElapsedMs(&timer);
        return -1;
    }
    if (!stats.outside) {
        const double mean = stats.count < 1 ? 0.0 : double(stats.sum) / double(stats.count);
        m_dResult = mean * 100.0 / 255.0;
        m_nBrightness = RoundToInt(mean);
        m_bValid = true;
    }
    CheckResultRange();
    m_nExecTime = TimerElapsedMs(&timer);
    PrintResults(stdout);
    return 0;
}

int CDtc_Brightness::PrintResults(FILE* stream)
{
    PrintToStream(stream, 3, "Results of brightness detector:\n");
    PrintToStream(stream, 3, "\tTime: \t\t\t\t%d ms\n", m_nExecTime);
    PrintToStream(stream, 3, "%s", passText(m_bPass));
    PrintToStream(stream, 3, "\tScore: \t\t\t\t%2.3f\n", m_dResult);
    PrintToStream(stream, 3, "\tBrightness: \t\t\t%d\n", m_nBrightness);
    return 0;
}

int CDtc_Brightness::PrintParameters(FILE* stream)
{
    PrintToStream(stream, 3, "Parameters of brightness detector: \n");
    PrintToStream(stream, 3, "\tType of search ROI: \t\t%s\n", RoiSlotTypeName(this, 0));
    return 0;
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
    FreeResultImage(&m_pSampleImage);
    FreeResultImage(&m_pMarkImage);
}

int CDtc_Contrast::GetType() { return DETECTOR_CONTRAST; }

int CDtc_Contrast::SetRoi(CRoi* region, unsigned int index)
{
    if (setSearchRoi(this, region, index) != 0)
        return -1;
    StoreRoi(region, 0);
    FreeResultImage(&m_pSampleImage);
    FreeResultImage(&m_pMarkImage);
    return 0;
}

int CDtc_Contrast::ResetResults()
{
    FreeResultImage(&m_pSampleImage);
    FreeResultImage(&m_pMarkImage);
    m_bPass = false;
    m_dResult = -1.0;
    m_bValid = false;
    m_bTimedOut = false;
    m_nMarkRow = 0;
    m_nMarkCol = 0;
    m_nExecTime = -1;
    return 0;
}

int CDtc_Contrast::Execute(CImage* image, const CTransformation* pose, int)
{
    TimerData timer;
    TimerStart(&timer);
    ResetResults();
    RegionScanParams params;
    params.mode = REGION_SCAN_SUM_SQUARES;
    RegionScanImages images;
    images.sample = &m_pSampleImage;
    images.mark = &m_pMarkImage;
    images.markRow = &m_nMarkRow;
    images.markCol = &m_nMarkCol;
    RegionScanStats stats;
    if (RunRegionScan(this, image, pose, params, images, &stats) != 0) {
        m_nExecTime = TimerElapsedMs(&timer);
        return -1;
    }
    if (!stats.outside) {
        if (stats.count < 1) {
            m_dResult = 0.0;
        } else {
            const double n = double(stats.count);
            const double mean = double(stats.sum) / n;
            const double variance = stats.sumSquares / n - mean * mean;
            m_dResult = variance > 0 ? std::sqrt(variance) * 100.0 / 127.5 : 0.0;
        }
        m_bValid = true;
    }
    CheckResultRange();
    m_nExecTime = TimerElapsedMs(&timer);
    PrintResults(stdout);
    return 0;
}

int CDtc_Contrast::PrintResults(FILE* stream)
{
    PrintToStream(stream, 3, "Results of contrast detector:\n");
    PrintToStream(stream, 3, "\tTime: \t\t\t\t%d ms\n", m_nExecTime);
    PrintToStream(stream, 3, "%s", passText(m_bPass));
    PrintToStream(stream, 3, "\tContrast: \t\t\t%2.3f\n", m_dResult);
    return 0;
}

int CDtc_Contrast::PrintParameters(FILE* stream)
{
    PrintToStream(stream, 3, "Parameters of contrast detector: \n");
    PrintToStream(stream, 3, "\tType of search ROI: \t\t%s\n", RoiSlotTypeName(this, 0));
    return 0;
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
    FreeResultImage(&m_pSampleImage);
    FreeResultImage(&m_pMarkImage);
    FreeResultImage(&m_pHitImage);
}

int CDtc_PixelCount::GetType() { return DETECTOR_PIXEL_COUNT; }

int CDtc_PixelCount::SetRoi(CRoi* region, unsigned int index)
{
    if (setSearchRoi(this, region, index) != 0)
        return -1;
    StoreRoi(region, 0);
    FreeResultImage(&m_pSampleImage);
    FreeResultImage(&m_pMarkImage);
    FreeResultImage(&m_pHitImage);
    return 0;
}

int CDtc_PixelCount::ResetResults()
{
    FreeResultImage(&m_pSampleImage);
    FreeResultImage(&m_pMarkImage);
    FreeResultImage(&m_pHitImage);
    m_dResult = -1.0;
    m_bPass = false;
    m_bValid = false;
    m_bTimedOut = false;
    m_nExecTime = -1;
    m_nMarkRow = 0;
    m_nMarkCol = 0;
    return 0;
}

int CDtc_PixelCount::Execute(CImage* image, const CTransformation* pose, int)
{
    TimerData timer;
    TimerStart(&timer);
    ResetResults();
    RegionScanParams params;
    params.mode = REGION_SCAN_GREY_RANGE;
    params.greyMin = m_nGreyMin;
    params.greyMax = m_nGreyMax;
    params.greyInvert = m_bGreyInvert;
    RegionScanImages images;
    images.sample = &m_pSampleImage;
    images.mark = &m_pMarkImage;
    images.hit = &m_pHitImage;
    images.markRow = &m_nMarkRow;
    images.markCol = &m_nMarkCol;
    RegionScanStats stats;
    if (RunRegionScan(this, image, pose, params, images, &stats) != 0) {
        m_nExecTime = TimerElapsedMs(&timer);
        return -1;
    }
    if (!stats.outside) {
        m_dResult = stats.count < 1 ? 0.0 : double(stats.hits) * 100.0 / double(stats.count);
        m_bValid = true;
    }
    CheckResultRange();
    m_nExecTime = TimerElapsedMs(&timer);
    PrintResults(stdout);
    return 0;
}

int CDtc_PixelCount::PrintResults(FILE* stream)
{
    PrintToStream(stream, 3, "Results of pixel-count detector:\n");
    PrintToStream(stream, 3, "\tTime: \t\t\t\t%d ms\n", m_nExecTime);
    PrintToStream(stream, 3, "%s", passText(m_bPass));
    PrintToStream(stream, 3, "\tPixel count: \t\t\t%2.3f\n", m_dResult);
    return 0;
}

int CDtc_PixelCount::PrintParameters(FILE* stream)
{
    PrintToStream(stream, 3, "Parameters of pixel-count detector: \n");
    PrintToStream(stream, 3, "\tType of search ROI: \t\t%s\n", RoiSlotTypeName(this, 0));
    return 0;
}
