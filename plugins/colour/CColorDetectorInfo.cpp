/*
 * Keeps the regions drawn on an overlay in step with those of a detection algorithm, runs the
 * algorithm and brings score, verdict and mask back to the overlay. Regions first pass over once
 * through syncRoisOnce(); later edits arrive as slots, which take the shown region out of the
 * job's pose, round it and store it in the algorithm before a new run. m_CurrentTransformation is
 * shared by these paths and rewritten by several of them, so the order of calls matters. The rest
 * builds the result items and reads and writes the parameter block and the map keys.
 */
#include "CColorDetectorInfo.h"
#include "ColorFormats.h"
#include "ColorRoiSampling.h"

#include "ByteForms.h"
#include <InstanceSupport.h>
#include <CScratchOverlay.h>

#include <CColorSpecific.h>
#include <CDalvin.h>
#include <CDalvinUtils.h>
#include <CDetectorResultInfo.h>
#include <CDetectorResultInfoGroup.h>
#include <CImageWidget.h>
#include <CImageWidgetOverlay.h>
#include <CImageWindow.h>
#include <CJob.h>
#include <CLogger.h>
#include <CMainWindow.h>
#include <CPatternMaskingDialog.h>
#include <CResultBar.h>
#include <CRoiUI.h>
#include <CSensor.h>
#include <CTarrow.h>
#include <Detector.h>
#include <Image.h>
#include <Roi.h>

#include <QCoreApplication>
#include <QImage>

namespace {

// Null means either no sensor or no active job; the callers then use a default-constructed pose.
CJob* activeJob()
{
    CSensor* sensor = CDalvin::getInstance()->sensor();
    return sensor ? sensor->activeJob() : nullptr;
}

// A saved job holds a region in 4-byte floats; measured at full precision, the session
// sampled a place a hair beside the one the job opened again samples.
void roundToStoredForm(CRoi* region)
{
    // Going through float and back drops the digits a saved job could not hold: 0.1 becomes about
    // 0.1000000015.
    for (double* v : {&region->m_dCenterRow, &region->m_dCenterCol, &region->m_dHalfWidth, &region->m_dHalfHeight,
                      &region->m_dAngle})
        *v = static_cast<float>(*v);
}

} // namespace

CColorDetectorInfo::CColorDetectorInfo(const QString& id, const QString& typeWord, CDetector* algorithm,
                                       CImageWidgetOverlay* overlay)
    : CDetectorInfo(id), m_pAlgorithm(algorithm), m_strTypeWord(typeWord)
{
    m_pImageWidgetOverlay = overlay;
}

// Not part of the constructor because virtual calls and metaObject() still resolve to this class
// there, while translate(), for one, needs the final class name.
void CColorDetectorInfo::completeConstruction()
{
    PluginKit::connectRegionSignals(m_pImageWidgetOverlay, this);
    PluginKit::finishConstruction(this, m_bRoisInitialized);
}

CColorDetectorInfo::~CColorDetectorInfo()
{
    PluginKit::releaseInstance(m_pAlgorithm, m_pImageWidgetOverlay, m_pResultInfoGroup);
}

QString CColorDetectorInfo::translate(const char* key) const
{
    // The context is the class name of the object's real type, so one key can have a different
    // text for each detector.
    return QCoreApplication::translate(metaObject()->className(), key);
}

bool CColorDetectorInfo::isSameKind(QObject* other) const
{
    // Equal meta-object pointers mean exactly the same class; a derived class with its own
    // Q_OBJECT does not match, nor does this object itself.
    return other && other != this && other->metaObject() == metaObject();
}

int CColorDetectorInfo::execute() { return CDetectorInfo::execute(); }

int CColorDetectorInfo::executeOnImage(CImage* image, CTransformation* pose)
{
    // Any value other than 1 counts as inactive. The skipped run returns 0, just as a run without
    // an error does, and leaves the previous score and m_bRegionBeyondImage as they were.
    if (m_ucActive != 1) {
        PluginKit::logInactive(m_ucActive);
        return 0;
    }
    if (!image)
        return 0;
    const int result = m_pAlgorithm->Execute(image, pose, timeLimit());
    // The region is compared with the image only after a failed run; a successful one clears the
    // flag.
    m_bRegionBeyondImage = result != 0 && ColorSearchRoiBeyondImage(m_pAlgorithm, image->m_nRows, image->m_nCols, pose);
    afterExecute(image, pose);
    // Score and verdict are copied before the signal goes out, so onExecutionCompleted() below
    // reports this run even if a connected slot changes the algorithm's result.
    const double score = m_pAlgorithm->m_dResult;
    const bool pass = m_pAlgorithm->m_bPass;
    PluginKit::logRun(result, m_pImageWidgetOverlay ? m_pImageWidgetOverlay->getROINumber().toInt() : 0, score, pass);
    if (m_pImageWidgetOverlay)
        m_pImageWidgetOverlay->setResult(score, pass);
    updateMaskOverlay();
    emit executionCompleted();
    const int number = m_pImageWidgetOverlay ? m_pImageWidgetOverlay->getROINumber().toInt() : 0;
    CDalvin::getInstance()->onExecutionCompleted(number, pass);
    updateContextResultAndStatics();
    return result;
}

void CColorDetectorInfo::updateMaskOverlay()
{
    CImage* mark = markImage();
    // Without a mark image that has pixels, the overlay keeps the mask it already shows.
    if (!m_pImageWidgetOverlay || !mark || !mark->m_pPlane[0] || mark->m_nRows <= 0 || mark->m_nCols <= 0)
        return;
    // The fourth argument gives the row length in bytes, since QImage otherwise expects rows
    // padded to four bytes: a mark 10 columns wide has rows of 10 bytes, not 12.
    QImage wrapped(mark->m_pPlane[0], mark->m_nCols, mark->m_nRows, mark->m_nCols, QImage::Format_Indexed8);
    wrapped.setColorTable(CPatternMaskingDialog::getColorTable(m_pImageWidgetOverlay->getMaskOverlayType()));
    // The wrapper does not own the mark's pixels; copy() gives the overlay pixels that no longer
    // depend on that buffer.
    m_pImageWidgetOverlay->setOverlayMaskImage(wrapped.copy(), true);
    m_pImageWidgetOverlay->setOverlayOffsets(float(markRow()), float(markColumn()));
}

void CColorDetectorInfo::resetResult()
{
    // Comes first so that a derived class can let go of pictures over the algorithm's buffers
    // before the results are reset.
    regionChanged();
    m_pAlgorithm->ResetResults();
}

// --- regions -----------------------------------------------------------------------------------

void CColorDetectorInfo::handOverRegion(CRoi* region, int index)
{
    // Owns the region from here on, whatever the outcome: it is deleted when the index has no
    // slot, deleted after its data is copied into a slot of the same type, and otherwise passed to
    // SetRoi(), where a non-zero answer means it is still ours to delete.
    CDetector* d = m_pAlgorithm;
    if (!region || index < 0 || !d->m_ppRoi || unsigned(index) >= d->m_nNumRoi) {
        delete region;
        return;
    }
    regionChanged();
    CRoi* slot = d->m_ppRoi[index];
    // With an unchanged type the existing object is updated in place, so its address in the slot
    // stays the same.
    if (slot && slot->GetType() == region->GetType()) {
        CDalvinUtils::copyRoiData(region, slot);
        delete region;
        return;
    }
    if (d->SetRoi(region, unsigned(index)) != 0)
        delete region;
}

// Stores an edited region as it would lie without the pose, because Execute() receives the pose
// separately. If the pose only shifts by 20 columns, a region drawn at column 120 is stored at
// column 100.
void CColorDetectorInfo::handOverUntransformed(CRoiUI* roi, int index, const CTransformation& pose)
{
    if (!roi)
        return;
    roi->setROICordinates();
    m_CurrentTransformation = pose;
    CRoi* region = CDalvinUtils::convertRoi(roi);
    if (!region)
        return;
    region->TransformInverse(&m_CurrentTransformation);
    // Rounding has to follow the inverse transformation, whose results are full doubles again.
    roundToStoredForm(region);
    regionChanged();
    // a region moved while the detector holds another shape: the algorithm takes it whole
    CDetector* d = m_pAlgorithm;
    // The cast also rejects a negative index, since -1 turns into the largest unsigned value.
    if (d->m_ppRoi && unsigned(index) < d->m_nNumRoi) {
        if (d->SetRoi(region, unsigned(index)) != 0)
            delete region;
    } else {
        delete region;
    }
}

// First hand-over from overlay to algorithm, with the regions taken as converted, neither moved by
// a pose nor rounded. Without an overlay the flag stays false, so a later call can still do the
// work.
void CColorDetectorInfo::syncRoisOnce()
{
    if (m_bRoisInitialized || !m_pImageWidgetOverlay)
        return;
    const QList<CRoiUI*>& rois = m_pImageWidgetOverlay->getROIs();
    for (int i = 0; i < rois.size(); ++i) {
        CRoi* region = CDalvinUtils::convertRoi(rois.at(i));
        if (!region)
            continue;
        // Only a circle sets the shape index; for other types m_nShape keeps its value.
        if (region->GetType() == ROI_CIRCLE)
            m_nShape = 1;
        regionChanged();
        // A region without a slot and one that SetRoi() refuses both remain ours and are deleted.
        if (unsigned(i) >= m_pAlgorithm->m_nNumRoi || m_pAlgorithm->SetRoi(region, unsigned(i)) != 0)
            delete region;
    }
    m_bRoisInitialized = true;
}

// With frameOnly, only the alignment frame and the first hand-over are dealt with; otherwise
// region 0 is also taken from the overlay again.
void CColorDetectorInfo::refreshSearchRoi(bool frameOnly)
{
    CJob* job = activeJob();
    if (job && job->alignmentDetectorInfo())
        m_CurrentTransformation = job->alignmentDetectorInfo()->tranfoAligmentExecute();
    syncRoisOnce();
    if (frameOnly || !m_pImageWidgetOverlay)
        return;
    CRoiUI* search = m_pImageWidgetOverlay->roiAt(0);
    if (!search)
        return;
    // Replaces the alignment frame set above, because the shown region is taken back by the job's
    // own transformation.
    m_CurrentTransformation = job ? job->transformation() : CTransformation();
    CRoi* region = CDalvinUtils::convertRoi(search);
    if (!region)
        return;
    region->TransformInverse(&m_CurrentTransformation);
    roundToStoredForm(region);
    handOverRegion(region, 0);
}

int CColorDetectorInfo::executeTeach(bool)
{
    refreshSearchRoi(false);
    CJob* job = activeJob();
    if (job && job->alignmentDetectorInfo())
        m_CurrentTransformation = job->alignmentDetectorInfo()->tranfoAligmentExecute();
    syncRoisOnce();
    // Must stay the last assignment before the run: refreshSearchRoi() and the alignment step both
    // write this member, and teaching is to start from the identity.
    m_CurrentTransformation.SetIdentity();
    return execute();
}

// Unlike the slots for edits, this takes the regions exactly as shown, with no inverse pose and no
// rounding.
void CColorDetectorInfo::setRoiToImageRoi(bool)
{
    if (!m_pImageWidgetOverlay)
        return;
    const QList<CRoiUI*>& rois = m_pImageWidgetOverlay->getROIs();
    for (int i = 0; i < rois.size(); ++i)
        handOverRegion(CDalvinUtils::convertRoi(rois.at(i)), i);
}

void CColorDetectorInfo::updateResultBarRange()
{
    if (!m_pImageWidgetOverlay)
        return;
    if (CResultBar* bar = m_pImageWidgetOverlay->resultBar(0)) {
        // The conversion cuts off decimals, so a limit of 99.9 reaches the bar as 99.
        bar->setThresholdRange(int(m_pAlgorithm->m_dResultMin), int(m_pAlgorithm->m_dResultMax));
        bar->needHBar(false);
    }
}

void CColorDetectorInfo::updateOverlayData()
{
    // The search region as shown goes over in the job's frame; taken as it is, a
    // detector added while the part lies moved measured it moved once more.
    refreshSearchRoi(false);
    updateResultBarRange();
}

void CColorDetectorInfo::onROIDataChanged()
{
    if (!m_pImageWidgetOverlay)
        return;
    CJob* job = activeJob();
    // One pose is read for the whole loop, so all regions are taken back by the same
    // transformation.
    const CTransformation pose = job ? job->transformation() : CTransformation();
    // A copy of the list, cheap through Qt's implicit sharing, keeps the loop steady should the
    // overlay's own list change during the hand-over.
    const QList<CRoiUI*> rois = m_pImageWidgetOverlay->getROIs();
    for (int i = 0; i < rois.size(); ++i)
        handOverUntransformed(rois.at(i), i, pose);
    if (CJob* active = CDalvin::getInstance()->activeJob())
        active->updateDate();
    execute();
}

void CColorDetectorInfo::onROIResized(unsigned char purpose)
{
    // the one region of the colour detectors is the search region
    if (purpose != ROI_PURPOSE_SEARCH || !m_pImageWidgetOverlay)
        return;
    CJob* job = activeJob();
    handOverUntransformed(m_pImageWidgetOverlay->roiAt(0), 0, job ? job->transformation() : CTransformation());
    if (CJob* active = CDalvin::getInstance()->activeJob())
        active->updateDate();
    // Here a run needs a job, whereas onROIDataChanged() and onROIShapeChanged() run without one
    // too.
    if (job)
        execute();
}

void CColorDetectorInfo::onROIShapeChanged(unsigned char purpose)
{
    if (purpose != ROI_PURPOSE_SEARCH || !m_pImageWidgetOverlay)
        return;
    CRoiUI* roi = m_pImageWidgetOverlay->roiAt(0);
    if (!roi)
        return;
    CJob* job = activeJob();
    handOverUntransformed(roi, 0, job ? job->transformation() : CTransformation());
    // A shape other than free gives up its mask image. This happens before execute() so that a
    // mask set by the new run is not wiped out again.
    if (roi->getShape() != PluginKit::SHAPE_FREE)
        m_pImageWidgetOverlay->setOverlayMaskImage(QImage(), false);
    if (CJob* active = CDalvin::getInstance()->activeJob())
        active->updateDate();
    execute();
}

// Turns a free shape back into a rectangle once its resizing has ended. The first region with the
// given purpose decides; the return after it ends the search even if nothing was changed.
void CColorDetectorInfo::onRoiResizeCompleted(unsigned char purpose)
{
    if (!m_pImageWidgetOverlay)
        return;
    const QList<CRoiUI*>& rois = m_pImageWidgetOverlay->getROIs();
    for (int i = 0; i < rois.size(); ++i) {
        if (rois.at(i)->getPurpose() != purpose)
            continue;
        if (rois.at(i)->getShape() == PluginKit::SHAPE_FREE) {
            CMainWindow* window = CDalvin::getInstance()->mainWindow();
            if (window && window->imageWindow() && window->imageWindow()->imageWidget())
                window->imageWindow()->imageWidget()->changeROIShape(PluginKit::SHAPE_RECTANGLE, i);
        }
        return;
    }
}

// --- result items ------------------------------------------------------------------------------

void CColorDetectorInfo::createResultInfo()
{
    // A group that already has items is left alone, so calling this again does not add the same
    // ids twice.
    if (!m_pResultInfoGroup || !m_pResultInfoGroup->getResultInfoGroup().isEmpty())
        return;
    const QList<TChannel> channels = CColorSpecific::getChannelList(m_pAlgorithm->m_eColorModel, true);
    const int fixed = m_FixedItemKeys.size();
    // Four channel items are made whatever the model, which keeps the ids stable. With three fixed
    // keys, ids 0 to 2 are fixed and 3 to 6 are channels 0 to 3; for a model with three channels,
    // id 6 gets no name and is hidden.
    const int count = fixed + (m_bChannelItems ? 4 : 0);
    for (int id = 0; id < count; ++id) {
        QString name;
        const int channel = id - fixed;
        if (id < fixed)
            name = translate(m_FixedItemKeys.at(id));
        else if (channel < channels.size())
            name = CColorSpecific::getMeanResultChannelString(channels.at(channel));
        auto* item = new CDetectorResultInfo(static_cast<unsigned short>(id), name, id == 0 ? 1 : 4, nullptr, true,
                                             QString(), QIcon());
        if (id == 0)
            item->enableForArchive(false);
        if (id >= fixed && channel >= channels.size())
            item->setVisible(false);
        m_pResultInfoGroup->appendResultInfo(item);
    }
}

void CColorDetectorInfo::retranslateResultInfo()
{
    if (!m_pResultInfoGroup)
        return;
    const QList<TChannel> channels = CColorSpecific::getChannelList(m_pAlgorithm->m_eColorModel, true);
    const int fixed = m_FixedItemKeys.size();
    for (CDetectorResultInfo* item : m_pResultInfoGroup->getResultInfoGroup()) {
        // Goes by the item's id, not its place in the list, so the order of the group does not
        // matter.
        const int id = item->ID();
        if (id < fixed) {
            item->setName(translate(m_FixedItemKeys.at(id)));
        } else if (!m_bChannelItems) {
            // Without channel items, ids beyond the fixed keys are not channel means, and their
            // names are left untouched.
            continue;
        } else if (id - fixed < channels.size()) {
            item->setName(CColorSpecific::getMeanResultChannelString(channels.at(id - fixed)));
            item->setVisible(true);
        } else {
            item->setName(QString());
            item->setVisible(false);
        }
    }
}

void CColorDetectorInfo::modifyResultInfo(unsigned char mode, bool notify)
{
    // Without channel items the base class handles the mode alone.
    if (!m_bChannelItems) {
        CDetectorInfo::modifyResultInfo(mode, notify);
        return;
    }
    const int fixed = m_FixedItemKeys.size();
    QMap<unsigned short, bool> map;
    if (mode == 1) {
        for (int i = 0; i < 4; ++i)
            map.insert(static_cast<unsigned short>(fixed + i), false);
        if (notify)
            CDalvin::getInstance()->onDetectorResultParamRemoved(m_strName);
        return;
    }
    // Names and visibility are renewed first, as the colour model may have changed since the items
    // were made.
    retranslateResultInfo();
    // The keys are item ids: with three fixed items and channels 0 and 2 active, the map holds 3
    // true, 4 false, 5 true and 6 false.
    for (int i = 0; i < 4; ++i)
        map.insert(static_cast<unsigned short>(fixed + i), m_pAlgorithm->m_abChannelActive[i]);
    updateResultInfo(map);
    if (notify)
        CDalvin::getInstance()->onDetectorResultParamChanged(m_strName, map);
}

// --- block and map pieces ----------------------------------------------------------------------

int CColorDetectorInfo::writeBlockStart(QByteArray& data, int pos)
{
    // Order and widths must match readBlockStart(). For pos 10, the flag is at 10, the model at
    // 11, the mask at 12, and the regions begin at 13.
    PluginKit::putByte(data, pos, m_ucActive);
    PluginKit::putByte(data, pos + 1, static_cast<unsigned char>(m_pAlgorithm->m_eColorModel));
    PluginKit::putByte(data, pos + 2, ZKFormat::channelMask(m_pAlgorithm->m_abChannelActive));
    return PluginKit::writeRegions(data, pos + 3, m_pImageWidgetOverlay, *m_pAlgorithm);
}

bool CColorDetectorInfo::readBlockStart(PluginKit::CByteCursor& reader, const QByteArray& data, unsigned char& active,
                                        unsigned char& model, unsigned char& mask, PluginKit::CScratchOverlay& regions)
{
    reader.byte(active);
    reader.byte(model);
    reader.byte(mask);
    if (!reader.ok())
        return false;
    // The region list is parsed into the scratch overlay by the base class version, not an
    // override, and the cursor goes on from the position it returns. As the function is static, no
    // instance changes while a block is still being read.
    const int start = reader.pos();
    // a refused region list answers with the end of the data: the fields after it then fail
    reader.setPos(regions.CImageWidgetOverlay::setData(data, start));
    return reader.ok();
}

void CColorDetectorInfo::adoptRegions(const QByteArray& data, int regionPos, PluginKit::CScratchOverlay& regions)
{
    // Reopens the one-time hand-over; otherwise syncRoisOnce() would return at once and the
    // algorithm would keep its old regions.
    m_bRoisInitialized = false;
    if (m_pImageWidgetOverlay) {
        // The overlay parses the same bytes again from regionPos; the scratch regions serve only
        // when there is no overlay.
        m_pImageWidgetOverlay->setData(data, regionPos);
        PluginKit::showMaskOfReadRegion(m_pImageWidgetOverlay);
        syncRoisOnce();
    } else {
        const QList<CRoiUI*>& rois = regions.getROIs();
        for (int i = 0; i < rois.size(); ++i) {
            CRoi* region = CDalvinUtils::convertRoi(rois.at(i));
            if (region && region->GetType() == ROI_CIRCLE)
                m_nShape = 1;
            handOverRegion(region, i);
        }
        // Set by hand because syncRoisOnce(), which normally does it, returns early without an
        // overlay.
        m_bRoisInitialized = true;
    }
    updateResultBarRange();
}

void CColorDetectorInfo::writeColorKeys(QMap<QString, QString>& map)
{
    map.insert(QStringLiteral("Detector_Color"), CColorSpecific::getColorModelName(m_pAlgorithm->m_eColorModel, false));
    map.insert(QStringLiteral("Detector_Channels"),
               PluginKit::intText(ZKFormat::channelMask(m_pAlgorithm->m_abChannelActive)));
}

namespace {
// Accepts the same three models as readColorKeys(); the two lists have to change together, or a
// value that passes the rule would not be taken over.
bool isColourModel(const QString& name)
{
    const TColor model = CColorSpecific::getColorModel(name);
    return model == COLOR_RGB || model == COLOR_HSV || model == COLOR_LAB;
}
} // namespace

QList<CMapValue::Rule> CColorDetectorInfo::colourRules()
{
    using namespace CMapValue;
    QList<Rule> r = PluginKit::teachPoseRules();
    // The upper limit of 15 is four bits set, one for each channel flag.
    r << checkRule(QStringLiteral("Detector_Color"), isColourModel, QStringLiteral("RGB, HSV or LAB"))
      << intRule(QStringLiteral("Detector_Channels"), 0, 15) << intRule(QStringLiteral("Shape"), 0, 2);
    return r;
}

// A missing key leaves its setting alone, and an unknown model name is logged while the current
// model stays.
void CColorDetectorInfo::readColorKeys(const QMap<QString, QString>& map)
{
    const QString modelKey = QStringLiteral("Detector_Color");
    if (map.contains(modelKey)) {
        const TColor model = CColorSpecific::getColorModel(map.value(modelKey));
        if (model == COLOR_RGB || model == COLOR_HSV || model == COLOR_LAB)
            m_pAlgorithm->m_eColorModel = model;
        else
            CLogger::logMessage(QStringLiteral("%1: unknown colour model \"%2\", kept").arg(m_strTypeWord, map.value(modelKey)),
                                QStringLiteral("LOG_EXCEPTION"));
    }
    const QString maskKey = QStringLiteral("Detector_Channels");
    // Only the four channel bits are kept: 21, binary 10101, becomes 5.
    if (map.contains(maskKey))
        ZKFormat::channelFlags(static_cast<unsigned char>(PluginKit::readInt(map, maskKey) & 0x0F),
                               m_pAlgorithm->m_abChannelActive);
    // Runs even if no key was present. Mode 2 takes the path that renames the channel items, and
    // false leaves out the notification.
    modifyResultInfo(2, false);
}
