/*
 * Measures the mean colour of a search region and checks each active channel against a tolerance
 * range. It also holds the helpers the colour detectors share for defaults, region ownership,
 * result images and printing. MeasureColorMeans is the common measuring path: it prepares the
 * sampling, sizes the result images from the scanned span, sums the pixels and converts the sums
 * to means. Execute resets the detector first, so that stale images and means are gone before that
 * path fills them again.
 */
#include "Dtc_ColorValue.h"
#include "ColorModel.h"
#include "ColorRoiSampling.h"
#include "Log.h"

#include <cmath>

void InitColorDetector(CDetector* d)
{
    d->m_eColorModel = COLOR_RGB;
    d->m_abChannelActive[0] = d->m_abChannelActive[1] = d->m_abChannelActive[2] = true;
    d->m_abChannelActive[3] = false;
    d->m_eChannel = CHANNEL_NONE;
}

void InitColorRanges(float* minimum, float* maximum, bool* invert)
{
    for (int k = 0; k < 4; ++k) {
        minimum[k] = 0.0f;
        maximum[k] = 255.0f;
        invert[k] = false;
    }
}

void ResetColorResults(CDetector* d, int* markRow, int* markCol)
{
    ClearDetectorResult(d);
    *markRow = *markCol = 0;
}

void PrintColorMeans(FILE* stream, const float* means)
{
    PrintToStream(stream, 3, "\tColor: \t\t\t\t");
    for (int k = 0; k < 3; ++k)
        PrintToStream(stream, 3, "%2.3f, ", means[k]);
    PrintToStream(stream, 3, "%2.3f", means[3]);
    PrintToStream(stream, 3, "\n");
}

// Slot, then type, are checked before anything changes, so after -1 the old region is still in
// place and the new one still belongs to the caller.
int SetColorRoi(CDetector* d, CRoi* region, unsigned int index)
{
    if (index != 0) {
        LogMessage(1, "Error: Bad ROI index!\n");
        return -1;
    }
    const int type = region ? region->GetType() : ROI_UNSPECIFIED;
    if (type < ROI_CIRCLE || type > ROI_RECTANGLE_MASK) {
        LogMessage(1, "Error: Bad ROI type!\n");
        return -1;
    }
    // Setting the region that is already held must not delete it, or the slot would keep a
    // dangling pointer.
    if (d->m_ppRoi[0] != region)
        delete d->m_ppRoi[0];
    d->m_ppRoi[0] = region;
    return 0;
}

// Only a masked rectangle gets images; for other shapes both pointers stay as they are. Existing
// images are overwritten without being released, so callers delete them first.
void AllocateColorBuffers(CDetector* d, int rows, int columns, CImage** pattern, CImage** mark)
{
    const CRoi* roi = d->m_ppRoi ? d->m_ppRoi[0] : nullptr;
    if (!roi || roi->GetType() != ROI_RECTANGLE_MASK)
        return;
    const auto* masked = static_cast<const CRoi_RectangleMask*>(roi);
    if (pattern && masked->m_pMask && masked->m_nMaskRows > 0 && masked->m_nMaskCols > 0)
        *pattern = NewColorImage(masked->m_nMaskRows, masked->m_nMaskCols, d->m_eColorModel);
    if (mark)
        *mark = NewColorImage(rows, columns, COLOR_SINGLE);
}

int MeasureColorMeans(CDetector* d, CImage* image, const CTransformation* pose, const TimerData* timer,
                      CImage** pattern, CImage** mark, int* markRow, int* markCol, float* means, bool* allInside)
{
    CColorRoiSampling sampling;
    if (CheckColorImage(d, image) != 0 || sampling.Prepare(d, pose) != 0) {
        d->m_nExecTime = TimerGetElapsedMs(timer);
        return -1;
    }
    // The mark image covers only the scanned span, and the first row and left column place it in
    // the source image. The images can be allocated only now, because the span is unknown before
    // the scan.
    if (sampling.ScanLines() > 0) {
        *markRow = sampling.m_nFirstRow;
        *markCol = sampling.m_nLeftCol;
        DeleteColorImage(pattern);
        DeleteColorImage(mark);
        AllocateColorBuffers(d, sampling.m_nSpanRows, sampling.m_nSpanCols, pattern, mark);
    }
    ColorSums sums;
    // Without a mark image the plane pointer is null and the pixels are only summed. Inactive
    // channels are passed along in the flags.
    SampleColorSums(sampling, image, d->m_abChannelActive, *mark ? (*mark)->m_pPlane[0] : nullptr, &sums);
    if (sums.count == 0) {
        LogMessage(1, "Error: ROI does not contain any pixels!\n");
        d->m_nExecTime = TimerGetElapsedMs(timer);
        return -1;
    }
    ColorSumsToMeans(sums, d->m_eColorModel, means);
    sampling.FillPattern(image, d->m_abChannelActive, *pattern);
    *allInside = sampling.m_bAllInside;
    return 0;
}

CDtc_ColorValue::CDtc_ColorValue(int rows, int columns)
{
    InitDetector(rows, columns, 1);
    InitColorDetector(this);
    InitColorRanges(m_afChannelMin, m_afChannelMax, m_abChannelInvert);
    ResetResults();
}

CDtc_ColorValue::~CDtc_ColorValue()
{
    FreeBuffers();
}

int CDtc_ColorValue::SetRoi(CRoi* region, unsigned int index)
{
    if (SetColorRoi(this, region, index) != 0)
        return -1;
    FreeBuffers();
    return 0;
}

void CDtc_ColorValue::FreeBuffers()
{
    DeleteColorImage(&m_pPatternImage);
    DeleteColorImage(&m_pMarkImage);
}

void CDtc_ColorValue::AllocateBuffers(int rows, int columns)
{
    FreeBuffers();
    AllocateColorBuffers(this, rows, columns, &m_pPatternImage, &m_pMarkImage);
}

int CDtc_ColorValue::ResetResults()
{
    FreeBuffers();
    ResetColorResults(this, &m_nMarkRow, &m_nMarkCol);
    for (float& m : m_afChannelMean)
        m = -1000.0f;
    return 0;
}

int CDtc_ColorValue::Execute(CImage* image, const CTransformation* pose, int)
{
    TimerData timer;
    TimerStart(&timer);
    ResetResults();
    bool allInside = false;
    if (MeasureColorMeans(this, image, pose, &timer, &m_pPatternImage, &m_pMarkImage, &m_nMarkRow, &m_nMarkCol,
                          m_afChannelMean, &allInside) != 0)
        return -1;
    // When part of the region lies outside the image, no channel is judged and m_bResultValid is
    // not set here, yet the run still returns 0 and the means remain readable.
    if (allInside) {
        m_dResult = 100.0;
        for (int i = 0; i < 4; ++i) {
            if (!m_abChannelActive[i])
                continue;
            const float mean = m_afChannelMean[i];
            // Both limits belong to the range: with 100 to 150, means of 100 and 150 are inside
            // and 150.5 is outside.
            const bool inRange = !(mean < m_afChannelMin[i] || mean > m_afChannelMax[i]);
            // A mean still at the reset value -1000 was never measured and fails the channel even
            // when it is inverted. Otherwise a mean of 120 in 100 to 150 passes normally and fails
            // if inverted. One failing channel sets the result to 0, and no later channel raises
            // it again.
            if (std::fabs(mean + 1000.0f) <= 0.001f || (m_abChannelInvert[i] ? inRange : !inRange))
                m_dResult = 0.0;
        }
        m_bResultValid = true;
    }
    CheckResultRange();
    m_nExecTime = TimerGetElapsedMs(&timer);
    PrintResults(stdout);
    return 0;
}

int CDtc_ColorValue::PrintResults(FILE* stream)
{
    PrintResultHead(stream, "color value detector", m_nExecTime, m_bPass);
    PrintColorMeans(stream, m_afChannelMean);
    return 0;
}

int CDtc_ColorValue::PrintParameters(FILE* stream)
{
    return PrintSearchRoiParameters(stream, "color value detector", RoiSlotTypeName(this, 0));
}
