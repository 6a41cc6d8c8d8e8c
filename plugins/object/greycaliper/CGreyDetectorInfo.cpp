/*
 * Holds one grey detector: it runs the pixel count algorithm, copies settings and regions between
 * instances, reads result records and defines the parameter table. After a run the algorithm's hit
 * image is turned into a coloured overlay image. The widget overlay is given the address of
 * m_pOverlayImage, not the image, so each change goes through dropping, rebuilding and publishing.
 * The algorithm object behind pixelCount() is the state that all these paths share.
 */
#include "CGreyDetectorInfo.h"

#include "CGreyImageWidgetOverlay.h"
#include "ByteForms.h"
#include "CScratchOverlay.h"
#include "ParamTable.h"

#include <InstanceSupport.h>
#include <Dtc_PixelCount.h>

#include <CDalvin.h>
#include <CDalvinUtils.h>
#include <CImageWidgetOverlay.h>
#include <CJob.h>
#include <CLogger.h>
#include <CMainWindow.h>
#include <CResultBar.h>
#include <CRoiUI.h>
#include <CSensor.h>
#include <CTarrow.h>
#include <Image.h>
#include <Roi.h>

#include <QSignalBlocker>

namespace {

// Only writes a log entry; the caller goes on and must return by itself.
void refuseGrey(const QString& text) { CLogger::logMessage(text, QStringLiteral("LOG_EXCEPTION")); }

QVector<QRgb> colorTable(int entry, const char* colorKey)
{
    // All 256 entries start transparent and one gets the overlay colour, so only hit image pixels
    // with exactly that value show up.
    QVector<QRgb> table(256, qRgba(0, 0, 0, 0));
    table[entry] = PluginKit::translucentOverlayColor(QString::fromLatin1(colorKey));
    return table;
}

// A region handed to the algorithm's slot; owned from here on.
void handOver(CDetector* d, CRoi* region, int index)
{
    if (!region) return;
    // If the slot does not exist or SetRoi() reports failure, the region is deleted here,
    // otherwise it would leak. The negative test must come before the conversion to unsigned.
    if (index < 0 || !d->m_ppRoi || unsigned(index) >= d->m_nNumRoi || d->SetRoi(region, unsigned(index)) != 0)
        delete region;
}

// The score and grey ranges, as both copies between instances take them over.
void copyThresholds(const CDtc_PixelCount& s, CDtc_PixelCount& d)
{
    // The colour and channel choice is not part of this; copyDetector() adds it itself.
    d.m_dResultMin = s.m_dResultMin;
    d.m_dResultMax = s.m_dResultMax;
    d.m_nGreyMin = s.m_nGreyMin;
    d.m_nGreyMax = s.m_nGreyMax;
    d.m_bGreyInvert = s.m_bGreyInvert;
    d.m_bInvert = s.m_bInvert;
}

} // namespace

// The tables differ only in the coloured entry: 3 for selected pixels, 2 for unselected ones.
CGreyDetectorInfo::CGreyDetectorInfo(const QString& id)
    : CRangeDetectorInfo(id, QStringLiteral("Grey"), PluginKit::newAtJobSize<CDtc_PixelCount>(),
                         new CGreyImageWidgetOverlay(id)),
      m_SelectedTable(colorTable(3, "Grey_Selected_Pixel_Color")),
      m_UnselectedTable(colorTable(2, "Grey_UnSelected_Pixel_Color"))
{
    completeConstruction();
}

// Makes an instance without a widget overlay, which is why other methods test that pointer. The
// algorithm takes height before width.
CGreyDetectorInfo::CGreyDetectorInfo(const QString& id, int width, int height)
    : CRangeDetectorInfo(id, QStringLiteral("Grey"), new CDtc_PixelCount(height, width), nullptr)
{
}

CGreyDetectorInfo::~CGreyDetectorInfo()
{
    // The overlay keeps the address of the image pointer: clear it first.
    if (auto* o = qobject_cast<CGreyImageWidgetOverlay*>(m_pImageWidgetOverlay)) o->setImageOverlay(nullptr);
    delete m_pOverlayImage;
    m_pOverlayImage = nullptr;
}

CDtc_PixelCount* CGreyDetectorInfo::pixelCount() const
{
    // Casts constness away so that const accessors can reach the algorithm. The downcast holds
    // because both constructors pass a CDtc_PixelCount to the base.
    return static_cast<CDtc_PixelCount*>(const_cast<CGreyDetectorInfo*>(this)->detector());
}
CImage* CGreyDetectorInfo::sampleImage() const { return pixelCount()->m_pSampleImage; }
CImage* CGreyDetectorInfo::markImage() const { return pixelCount()->m_pMarkImage; }
int CGreyDetectorInfo::markRow() const { return pixelCount()->m_nMarkRow; }
int CGreyDetectorInfo::markColumn() const { return pixelCount()->m_nMarkCol; }

// --- copies ---------------------------------------------------------------------------------------

void CGreyDetectorInfo::setDataFromInstance(IImageProcessingHandler* other, int mode)
{
    auto* src = qobject_cast<CGreyDetectorInfo*>(other);
    if (!src || src == this) return;
    // Mode 0 takes thresholds, regions and the source's id as reference, mode 1 only the
    // thresholds, mode 2 only the regions. Other modes change nothing, and no run is started here.
    if (mode == 0 || mode == 1) {
        CDtc_PixelCount* s = src->pixelCount();
        CDtc_PixelCount* d = pixelCount();
        copyThresholds(*s, *d);
        if (mode == 0) {
            initDetectorRoisFromInstance(src);
            m_strRefHandlerId = src->handlerId();
        }
    } else if (mode == 2) {
        copyRoisFromInstance(src);
    }
}

void CGreyDetectorInfo::copyDetector(QList<CDetectorInfo*>* targets)
{
    if (targets) {
        CDtc_PixelCount* s = pixelCount();
        for (CDetectorInfo* target : qAsConst(*targets)) {
            auto* grey = qobject_cast<CGreyDetectorInfo*>(target);
            // Other detector types and this instance itself may be in the list and are passed
            // over.
            if (!grey || grey == this) continue;
            CDtc_PixelCount* d = grey->pixelCount();
            copyThresholds(*s, *d);
            d->m_eColor = s->m_eColor;
            d->m_nChannelSingle = s->m_nChannelSingle;
            // Run at once, so that the target's result belongs to its new settings.
            grey->execute();
        }
    }
    // Called last, with the full list and even when it is null, so the base class does its part in
    // each case.
    CDetectorInfo::copyDetector(targets);
}

void CGreyDetectorInfo::initDetectorRoisFromInstance(CGreyDetectorInfo* other)
{
    // The regions are read from the source's overlay, so a source without one leaves this instance
    // unchanged.
    if (!other || !other->imageWidgetOverlay()) return;
    takeOverRegions(other->imageWidgetOverlay()->getROIs());
}

void CGreyDetectorInfo::takeOverRegions(const QList<CRoiUI*>& rois)
{
    for (int i = 0; i < rois.size(); ++i) {
        CRoi* region = CDalvinUtils::convertRoi(rois.at(i));
        // The type must be read before handOver(), which may delete the region. One circle in the
        // list is enough to set shape index 1.
        if (region && region->GetType() == ROI_CIRCLE) setShapeIndex(1);
        handOver(pixelCount(), region, i);
    }
    // Set for an empty list too: the regions then count as initialized.
    m_bRoisInitialized = true;
}

// --- defaults and runs --------------------------------------------------------------------------

int CGreyDetectorInfo::executeOnImage(CImage* image, CTransformation* pose)
{
    // An inactive detector or a missing image returns 0 without a run and without a signal, so the
    // previous result stays.
    if (!image || m_ucActive == 0) return 0;
    CDtc_PixelCount* d = pixelCount();
    const int result = d->Execute(image, pose, 0);
    const double score = d->m_dResult;
    const bool pass = d->m_bPass;
    // Without an overlay the run is logged and reported under number 0.
    const int number = m_pImageWidgetOverlay ? m_pImageWidgetOverlay->getROINumber().toInt() : 0;
    PluginKit::logRun(result, number, score, pass);
    // The run freed the hit image the previous overlay image was made from.
    updateOverlayImage();
    if (m_pImageWidgetOverlay) {
        m_pImageWidgetOverlay->setResult(score, pass);
        updateMaskOverlayImage();
    }
    // Sent after the overlay has the new score and image, so listeners find them up to date.
    emit executionCompleted();
    CDalvin::getInstance()->onExecutionCompleted(number, pass);
    updateContextResultAndStatics();
    return result;
}

int CGreyDetectorInfo::executeTeach(bool)
{
    // The alignment frame is applied before the run. The flag is ignored, and the run's result is
    // returned with or without a main window.
    applyAlignmentFrame(false);
    const int result = execute();
    if (CMainWindow* window = CDalvin::getInstance()->mainWindow()) window->onFinishExecuteFirst();
    return result;
}

void CGreyDetectorInfo::resetResult()
{
    CRangeDetectorInfo::resetResult();
    // The pointer is now null, and publishing it again tells the overlay that no image is left.
    dropOverlayImage();
    publishOverlayImage();
}

// --- overlay image -------------------------------------------------------------------------------

const QVector<QRgb>* CGreyDetectorInfo::tableOf(unsigned char mode) const
{
    // Points into this object, so the table is not the caller's to free. Null means that the mode
    // shows no image.
    if (mode == OVERLAY_SELECTED) return &m_SelectedTable;
    if (mode == OVERLAY_UNSELECTED) return &m_UnselectedTable;
    return nullptr;
}

void CGreyDetectorInfo::dropOverlayImage()
{
    delete m_pOverlayImage;
    // Must be null after the delete, because the overlay reads the image through this pointer's
    // address.
    m_pOverlayImage = nullptr;
}

void CGreyDetectorInfo::publishOverlayImage()
{
    auto* o = qobject_cast<CGreyImageWidgetOverlay*>(m_pImageWidgetOverlay);
    if (!o) return;
    // The address of the pointer is passed, so the overlay also sees an image that replaces this
    // one later. The offsets go as row, then column.
    o->setImageOverlay(&m_pOverlayImage);
    o->setOverlayOffsets(float(pixelCount()->m_nMarkRow), float(pixelCount()->m_nMarkCol));
}

void CGreyDetectorInfo::updateOverlayImage()
{
    // The overlay image always owns its pixels: the hit image under it is
    // freed by every run and every reset.
    dropOverlayImage();
    const QVector<QRgb>* table = tableOf(m_ucOverlayMode);
    CImage* hit = pixelCount()->m_pHitImage;
    // Needs a mode with a colour table and a hit image with pixels; otherwise the overlay image
    // stays null.
    if (table && hit && hit->m_pPlane[0] && hit->m_nRows > 0 && hit->m_nCols > 0) {
        QImage wrapped(hit->m_pPlane[0], hit->m_nCols, hit->m_nRows, hit->m_nCols, QImage::Format_Indexed8);
        wrapped.setColorTable(*table);
        m_pOverlayImage = new QImage(wrapped.copy());
    }
    // Also done when no image was made, so that the overlay drops the old one.
    if (m_ucOverlayMode != OVERLAY_NONE) publishOverlayImage();
}

void CGreyDetectorInfo::setOverlayMode(unsigned char mode)
{
    // Stored first because updateOverlayImage() picks its table by it. An unknown mode is stored
    // but changes no image.
    m_ucOverlayMode = mode;
    if (mode == OVERLAY_NONE) {
        dropOverlayImage();
        publishOverlayImage();
    } else if (mode == OVERLAY_SELECTED || mode == OVERLAY_UNSELECTED) {
        if (!m_pOverlayImage) {
            updateOverlayImage();
        } else {
            // The pixels hold the hit values themselves, so switching the mode only needs another
            // table and no new run. A pixel of value 2 is transparent as selected and coloured as
            // unselected.
            m_pOverlayImage->setColorTable(*tableOf(mode));
            publishOverlayImage();
        }
    }
}

// --- result record ------------------------------------------------------------------------------

int CGreyDetectorInfo::setResultData(QByteArray data, int position)
{
    PluginKit::ResultHeader header;
    PluginKit::ResultRegion region;
    int end = 0;
    // Header and region must both be readable before anything is stored, so a refused record
    // leaves the last result as it was. The region starts right behind the header.
    if (!PluginKit::readResultHeader(data, position, header)
        || !PluginKit::readResultRegion(data, position + PluginKit::RESULT_HEADER_SIZE, region, end)) {
        refuseGrey(QStringLiteral("Grey: result record of \"%1\" refused").arg(m_strName));
        // The end of the data, so a caller that goes on from here finds nothing more to read.
        return data.size();
    }
    CDtc_PixelCount* d = pixelCount();
    d->m_bPass = header.passByte != 0;
    d->m_dResult = header.score;
    d->m_nExecTime = header.execTime;
    // Without an overlay the region is read past but kept nowhere; the returned position is the
    // same.
    if (m_pImageWidgetOverlay) {
        m_pImageWidgetOverlay->enable(false);
        m_pImageWidgetOverlay->setRoiParameters(0, region.shape, region.rect(), region.angleDegrees());
    }
    return end;
}

// --- parameters ---------------------------------------------------------------------------------

namespace {

// Valid only for settings whose detector is a CDtc_PixelCount, so these fields belong in the grey
// table alone.
CDtc_PixelCount& greyAlgorithm(CRangeDetectorInfo& s) { return *static_cast<CDtc_PixelCount*>(s.detector()); }

// The member pointer is a template argument, so one table line is enough to bind a parameter to a
// field of the algorithm.
template <auto M>
constexpr PluginKit::ParamField<CRangeDetectorInfo> greyField()
{
    return PluginKit::member<CRangeDetectorInfo, &greyAlgorithm, M>();
}

} // namespace

const CRangeDetectorInfo::Params& CGreyDetectorInfo::greyParams()
{
    using PluginKit::Text;
    using PluginKit::Wire;
    using S = CRangeDetectorInfo;
    // Built once on first use: the shared range parameters, then the grey ones, whose numbers are
    // default, minimum and maximum. Both grey levels allow 0 to 255 and start at 100 and 200.
    // Overlay is written straight to m_ucOverlayMode, past setOverlayMode(), so setData() for the
    // map has to clear a leftover image.
    static const Params table{
        rangeParams(),
        {{"GreyLevelMin", Wire::Byte, Text::Int, 100, 0, 255, greyField<&CDtc_PixelCount::m_nGreyMin>()},
         {"GreyLevelMax", Wire::Byte, Text::Int, 200, 0, 255, greyField<&CDtc_PixelCount::m_nGreyMax>()},
         {"Grey_Range_Invert", Wire::Byte, Text::Flag, 0, 0, 1, greyField<&CDtc_PixelCount::m_bGreyInvert>()},
         // the overlay mode is the view's: defaults leave it as it is
         {"Overlay", Wire::None, Text::Int, PluginKit::kKeep, OVERLAY_NONE, OVERLAY_UNSELECTED,
          {[](const S& s) { return double(static_cast<const CGreyDetectorInfo&>(s).m_ucOverlayMode); },
           [](S& s, double v) { static_cast<CGreyDetectorInfo&>(s).m_ucOverlayMode = PluginKit::fromDouble<unsigned char>(v); }}}}};
    return table;
}

const CRangeDetectorInfo::Params& CGreyDetectorInfo::params() const { return greyParams(); }

int CGreyDetectorInfo::setData(QMap<QString, QString>* map)
{
    // No map counts as nothing to do and returns 0, while a failure in the base class returns -1
    // before the overlay is touched.
    if (!map) return 0;
    if (CRangeDetectorInfo::setData(map) < 0) return -1;
    // An image left from the previous mode would outlive its meaning.
    if (m_ucOverlayMode == OVERLAY_NONE && m_pOverlayImage) setOverlayMode(OVERLAY_NONE);
    return 0;
}

int CGreyDetectorInfo::setData(QByteArray data, int position)
{
    // This object's signals stay blocked for the whole read and are restored on return, also when
    // the base class refuses the data.
    const QSignalBlocker blockSelf(this);
    return CRangeDetectorInfo::setData(data, position);
}

// Same path as the copy from another instance: the position in the list becomes the region's slot.
void CGreyDetectorInfo::takeOverBlockRegions(const QList<CRoiUI*>& rois) { takeOverRegions(rois); }
