/*
 * Keeps the sensor's current image as a QImage and as a CImage with separate planes, and runs the
 * active job's detectors. A run executes the active alignment first, turns its taught and found
 * poses into the job's pose, moves the other detectors' drawn regions to that pose, and then runs
 * those detectors. The sensor owns its active job, and the job owns its detectors and its job
 * info. Images built from channels borrow their planes from the sensor's image or from a map the
 * caller holds, so they must be dropped before either changes.
 */
#include "CColorSpecific.h"
#include "CDalvin.h"
#include "CDetectorInfo.h"
#include "CDetectorUI.h"
#include "CJob.h"
#include "CJobInfo.h"
#include "CImageWidget.h"
#include "CImageWidgetOverlay.h"
#include "CImageWindow.h"
#include "CMainWindow.h"
#include "CSensor.h"
#include <CLogger.h>
#include <Detector.h>

#include <Alignment.h>
#include <Image.h>
#include <QtMath>
#include <cmath>
#include <cstring>

// --- CSensor -------------------------------------------------------------------

CSensor::CSensor(QObject* parent) : QObject(parent) {}
CSensor::~CSensor() { delete m_pActiveJob; }

CJob* CSensor::activeJob() const { return m_pActiveJob; }
// Takes ownership of the job; null leaves the sensor without one. The old job is deleted only
// after the signal, so directly connected receivers can still let go of it. Without the check for
// the same job, the one just set would be deleted.
void CSensor::setActiveJob(CJob* job)
{
    if (job == m_pActiveJob) return;
    CJob* old = m_pActiveJob;
    m_pActiveJob = job;
    emit activeJobChanged(job);
    delete old;
}
unsigned char CSensor::sensorMode() const { return m_ucMode; }
void CSensor::setSensorMode(unsigned char mode) { m_ucMode = mode; }
QString CSensor::name() const { return m_strName; }
void CSensor::setName(const QString& name) { m_strName = name; }
QString CSensor::ipAddress() const { return m_strIp; }
void CSensor::setIpAddress(const QString& ip) { m_strIp = ip; }
bool CSensor::isColor() const { return m_bColor; }
void CSensor::setColor(bool color)
{
    if (m_bColor == color) return;
    m_bColor = color;
    // Converts from the stored image, which already has the old format: going from colour to grey
    // drops the colour, and switching back gives three equal planes.
    if (!m_image.isNull()) setCurrentImage(m_image);
}

void CSensor::setCurrentImage(const QImage& image)
{
    if (image.isNull()) {
        m_image = QImage();
        m_pImage.reset();
        emit imageChanged();
        return;
    }
    // The argument may be m_image itself (see setColor), so the size is read before m_image is
    // assigned.
    const int rows = image.height(), cols = image.width();
    if (m_bColor) {
        m_image = image.convertToFormat(QImage::Format_RGB888);
        m_pImage = std::make_unique<CImage>(rows, cols, COLOR_RGB);
        for (int r = 0; r < rows; ++r) {
            // QImage may pad its lines, while the planes are packed at cols bytes a row; the
            // source is therefore addressed line by line.
            const uchar* line = m_image.constScanLine(r);
            for (int c = 0; c < cols; ++c) {
                m_pImage->m_pPlane[0][r * cols + c] = line[3 * c];
                m_pImage->m_pPlane[1][r * cols + c] = line[3 * c + 1];
                m_pImage->m_pPlane[2][r * cols + c] = line[3 * c + 2];
            }
        }
    } else if (image.format() == QImage::Format_Grayscale8 || image.format() == QImage::Format_Grayscale16) {
        m_image = image.convertToFormat(QImage::Format_Grayscale8);
        m_pImage = std::make_unique<CImage>(rows, cols, COLOR_SINGLE);
        for (int r = 0; r < rows; ++r) std::memcpy(m_pImage->m_pPlane[0] + r * cols, m_image.constScanLine(r), cols);
    } else {
        // Colour becomes grey as a colour sensor's grey channel does it (the luma of ITU-R
        // BT.601), not by Qt's coarser weights: a photo then reads here as it does in the
        // decoders and libraries that load it grey.
        const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
        // The RGB copy above must exist before this assignment, which would otherwise wipe the
        // source when the argument is m_image.
        m_image = QImage(cols, rows, QImage::Format_Grayscale8);
        m_pImage = std::make_unique<CImage>(rows, cols, COLOR_SINGLE);
        for (int r = 0; r < rows; ++r) {
            const uchar* in = rgb.constScanLine(r);
            uchar* out = m_image.scanLine(r);
            // The weights add up to 1000 and the 500 rounds to nearest, so white stays 255 and
            // pure red gives (76245 + 500) / 1000 = 76.
            for (int c = 0; c < cols; ++c)
                out[c] = static_cast<uchar>((299 * in[3 * c] + 587 * in[3 * c + 1] + 114 * in[3 * c + 2] + 500) / 1000);
            std::memcpy(m_pImage->m_pPlane[0] + r * cols, out, cols);
        }
    }
    emit imageChanged();
}

QImage CSensor::currentImage() const { return m_image; }
// The sensor keeps ownership; the pointer is valid only until the next setCurrentImage, which
// replaces or clears the planes.
CImage* CSensor::currentCImage() const { return m_pImage.get(); }
void CSensor::resetResultArchiveFilePath() {}

// --- CJob ----------------------------------------------------------------------

CJob::CJob(const QSize& imageSize, QObject* parent) : QObject(parent), m_pJobInfo(new CJobInfo()), m_imageSize(imageSize)
{
    m_strName = QStringLiteral("Job");
}

CJob::~CJob()
{
    // Instances go first: their overlays may still be shown on the image widget.
    const QList<CDetectorInfo*> list = m_detectors;
    // The member list is emptied before the deletes, so code called back from a destructor finds
    // no half-deleted detector in the job.
    m_detectors.clear();
    qDeleteAll(list);
    delete m_pJobInfo;
}

QString CJob::name() const { return m_strName; }
void CJob::setName(const QString& name) { m_strName = name; }
CJobInfo* CJob::jobInfo() const { return m_pJobInfo; }
// Takes ownership and deletes the previous info; null is ignored, so the job keeps the one it has.
void CJob::setJobInfo(CJobInfo* info)
{
    if (!info || info == m_pJobInfo) return;
    delete m_pJobInfo;
    m_pJobInfo = info;
}
QSize CJob::imageSize() const { return m_imageSize; }
void CJob::setImageSize(const QSize& size) { m_imageSize = size; }
int CJob::detectorCount() const { return m_detectors.size(); }
CDetectorInfo* CJob::detectorInfoAt(int index) const { return m_detectors.value(index, nullptr); }
QList<CDetectorInfo*> CJob::detectors() const { return m_detectors; }

// The job takes ownership. The Qt parent is cleared so that no parent deletes the detector as
// well. Returns the new index, or -1 for null.
int CJob::addDetector(CDetectorInfo* info)
{
    if (!info) return -1;
    info->setParent(nullptr);
    m_detectors.append(info);
    const int index = m_detectors.size() - 1;
    emit detectorAdded(index);
    updateDate();
    return index;
}

bool CJob::removeDetector(int index)
{
    if (index < 0 || index >= m_detectors.size()) return false;
    // Must be asked before takeAt, since alignmentDetectorInfo searches the list.
    const bool posedTheJob = m_detectors.at(index) == alignmentDetectorInfo();
    CDetectorInfo* info = m_detectors.takeAt(index);
    // Removing the current detector selects its successor, or the new last one: with three
    // detectors and index 2 removed, the current index becomes 1. An emptied list gives -1.
    if (m_nCurrent == index) m_nCurrent = qMin(index, m_detectors.size() - 1);
    else if (m_nCurrent > index) --m_nCurrent;
    // Detectors that referred to a later index follow the shift.
    for (CDetectorInfo* other : qAsConst(m_detectors)) {
        // References to the removed index are dropped first, before another detector takes over
        // that number.
        other->referenceDetectorDeleted(index);
        // The shift runs upwards: with index 1 of four removed, 2 becomes 1 and then 3 becomes 2.
        // Downwards, a reference to 3 would become 2 and then 1.
        for (int i = index; i < m_detectors.size(); ++i) other->referenceDetectorIndexChanged(i + 1, i);
    }
    delete info;
    // The others were shown under the pose the removed alignment found; they are
    // searched under the one the next alignment (if any) found last.
    if (posedTheJob) setTransformation(alignmentPose(alignmentDetectorInfo()));
    // The detector is already deleted here; receivers get only its former index.
    emit detectorRemoved(index);
    updateDate();
    return true;
}

int CJob::findDetectorIndex(const QString& name) const
{
    for (int i = 0; i < m_detectors.size(); ++i)
        if (m_detectors[i]->name() == name) return i;
    return -1;
}

int CJob::indexOf(const CDetectorInfo* info) const
{
    return m_detectors.indexOf(const_cast<CDetectorInfo*>(info));
}

// Lists the other detectors with this handler id, inactive ones included, as job index to name.
// The caller owns the map, and its indices hold only until the list changes.
QMap<int, QString>* CJob::findDetectors(const QString& handlerId, CDetectorInfo* self) const
{
    auto* map = new QMap<int, QString>();
    for (int i = 0; i < m_detectors.size(); ++i) {
        CDetectorInfo* d = m_detectors[i];
        if (d == self || d->handlerId() != handlerId) continue;
        map->insert(i, d->name());
    }
    return map;
}

// Takes the lowest free number: with "Edge 1" and "Edge 3" present, the base "Edge" gives "Edge
// 2".
QString CJob::uniqueName(const QString& base) const
{
    for (int n = 1;; ++n) {
        const QString candidate = base + QLatin1Char(' ') + QString::number(n);
        if (findDetectorIndex(candidate) < 0) return candidate;
    }
}

CDetectorInfo* CJob::getCurrentDetector() const { return m_detectors.value(m_nCurrent, nullptr); }
int CJob::currentDetectorIndex() const { return m_nCurrent; }
void CJob::setCurrentDetectorIndex(int index)
{
    // An index out of range counts as no selection, for which getCurrentDetector returns null.
    if (index < -1 || index >= m_detectors.size()) index = -1;
    if (index == m_nCurrent) return;
    m_nCurrent = index;
    emit currentDetectorChanged(index);
}

// The first active alignment in list order poses the job; further ones run like ordinary
// detectors.
CDetectorInfo* CJob::alignmentDetectorInfo() const
{
    for (CDetectorInfo* d : m_detectors)
        if (d->activeFlag() == 1 && CDalvin::getInstance()->isAlignmentId(d->handlerId())) return d;
    return nullptr;
}

CTransformation CJob::transformation() const { return m_transformation; }
CTransformation* CJob::transformationPtr() { return &m_transformation; }

void CJob::setTransformation(const CTransformation& pose)
{
    CTransformation next;
    next.m_dRow = pose.m_dRow;
    next.m_dCol = pose.m_dCol;
    next.SetAngle(pose.m_dAngle);
    const CTransformation previous = m_transformation;
    // The step from the previous pose to the next one; equal poses give no displacement.
    const CTransformation change = ComposePoses(InversePose(previous), next);
    // Stored even when the change is too small to move a region, so transformation() returns the
    // pose last set.
    m_transformation = next;
    // Far below what a search resolves: such a change moves no region, unless
    // it is the way back to the taught place, which is then met exactly.
    auto none = [](const CTransformation& p) { return p.m_dRow == 0.0 && p.m_dCol == 0.0 && p.m_dAngle == 0.0; };
    // With the previous row at 5e-7 and the next pose all zero, the change is below the limit, yet
    // the regions are still put back.
    const bool backToTaught = none(next) && !none(previous);
    if (!backToTaught && std::abs(change.m_dRow) < 1e-6 && std::abs(change.m_dCol) < 1e-6 && std::abs(change.m_dAngle) < 1e-9)
        return;
    // The overlays show the other detectors' regions under the pose; an
    // alignment's own regions stay where they are drawn.
    for (CDetectorInfo* d : qAsConst(m_detectors)) {
        if (d->alignmentDetector() || CDalvin::getInstance()->isAlignmentId(d->handlerId())) continue;
        if (CImageWidgetOverlay* o = d->imageWidgetOverlay()) o->placeRegionsUnderPose(previous, next);
    }
    // Regions carried beyond the image, or back onto it, change what the view holds;
    // fitted, the view kept the old extent and showed the image small beside an empty strip.
    if (CMainWindow* w = CDalvin::getInstance()->mainWindow()) w->imageWindow()->imageWidget()->refitContent();
}

// Takes column before row and degrees, whereas CTransformation takes row before column and
// radians.
void CJob::setTransformationDisplacement(double column, double row, double angleDegrees)
{
    // A found pose is a run's result, not a change of the job's parameters:
    // the job is not marked changed.
    setTransformation(CTransformation(row, column, qDegreesToRadians(angleDegrees)));
}

CTransformation CJob::alignmentPose(CDetectorInfo* alignment)
{
    if (!alignment || alignment->activeFlag() != 1) return CTransformation();
    const CAlignment* a = alignment->alignmentDetector();
    // An untaught or missed alignment yields the default pose, so an old find does not go on
    // shifting the other detectors.
    if (!a || !a->m_bTaught || !a->m_bPass) return CTransformation();
    return PoseBetween(a->m_TeachPose, a->m_FoundPose);
}

CDetectorInfo* CJob::alignmentMissingPart() const
{
    CDetectorInfo* alignment = alignmentDetectorInfo();
    const CAlignment* a = alignment ? alignment->alignmentDetector() : nullptr;
    // Before its first run (a job just opened) it has missed nothing yet.
    return a && a->m_bTaught && alignment->runCount() > 0 && !a->m_bPass ? alignment : nullptr;
}

// Marks a detector as failed when the active alignment missed its part and returns true only then.
// Alignments and detectors outside this job are left alone.
bool CJob::failWhereAlignmentMissed(CDetectorInfo* info) const
{
    if (!info || !m_detectors.contains(info) || info->alignmentDetector() ||
        CDalvin::getInstance()->isAlignmentId(info->handlerId()))
        return false;
    // Results a sensor sent (view mode) are shown as it judged them.
    CSensor* sensor = CDalvin::getInstance()->sensor();
    if (sensor && sensor->sensorMode() == 3) return false;
    CDetectorInfo* missing = alignmentMissingPart();
    CImageWidgetOverlay* overlay = info->imageWidgetOverlay();
    // Set before the return below, so that an empty name clears the mark once the alignment passes
    // again.
    if (overlay) overlay->setMissingAlignment(missing ? missing->name() : QString());
    if (!missing) return false;
    if (CDetector* d = info->detector()) d->m_bPass = false;
    info->setLastPass(false);
    return true;
}

// Returns the number of active detectors covered, the posing alignment included, even when mode 0
// without a teach flag runs none. Mode 0 also leaves the pose as it is.
int CJob::execute(bool alignmentChanged, bool teach, int mode)
{
    // A call made from within a running detector returns 0 instead of starting a nested run.
    if (m_bExecuting) return 0;
    m_bExecuting = true;
    int count = 0;
    CDetectorInfo* alignment = alignmentDetectorInfo();
    if (mode != 0) {
        // The alignment first, so that the other detectors run under the pose it finds now.
        if (alignment) alignment->execute();
        setTransformation(alignmentPose(alignment));
        if (CDetectorInfo* missing = alignmentMissingPart())
            CLogger::logMessage(missing->name() + QStringLiteral(": the part was not found; the other detectors fail"),
                                QStringLiteral("LOG_WARNING"));
    }
    if (alignment) ++count;
    // A copy, as a run may add or remove detectors. The contains check comes before d is
    // dereferenced, because a removed detector has been deleted; added ones wait for the next run.
    const QList<CDetectorInfo*> order = m_detectors;
    for (CDetectorInfo* d : order) {
        if (d == alignment || !m_detectors.contains(d) || d->activeFlag() != 1) continue;
        if (alignmentChanged || teach) {
            // The argument is true when only the alignment changed, and false for a requested
            // teach.
            d->executeTeach(!teach);
        } else if (mode != 0) {
            d->execute();
        }
        ++count;
    }
    // Cleared before the signal, so a receiver may start the next run.
    m_bExecuting = false;
    emit executed();
    return count;
}

// While this object lives, the job has the default pose and regions stand where they were taught;
// the destructor restores the saved pose over any set meanwhile. The job must outlive it; null is
// allowed.
CJobTaughtFrame::CJobTaughtFrame(CJob* job) : m_pJob(job)
{
    if (!m_pJob) return;
    m_pose = m_pJob->transformation();
    m_pJob->setTransformation(CTransformation());
}

CJobTaughtFrame::~CJobTaughtFrame()
{
    if (m_pJob) m_pJob->setTransformation(m_pose);
}

void CJob::updateDate()
{
    m_bChanged = true;
    emit changed();
}
bool CJob::isChanged() const { return m_bChanged; }
void CJob::setChanged(bool changed) { m_bChanged = changed; }

namespace {
// One U8 plane of a channel computed from the RGB planes (F32 value mapped
// linearly onto 0..255 over the channel's range).
unsigned char* channelPlane(const CImage* rgb, TChannel channel)
{
    const int n = rgb->m_nRows * rgb->m_nCols;
    // The caller owns the plane and must free it with delete[]; at least one byte is allocated,
    // even for an empty image.
    auto* out = new unsigned char[size_t(qMax(n, 1))];
    float lo = 0, hi = 255;
    CColorSpecific::getChannelRange(channel, 1, lo, hi);
    for (int i = 0; i < n; ++i) {
        const float rgbv[3] = {float(rgb->m_pPlane[0][i]), float(rgb->m_pPlane[1][i]), float(rgb->m_pPlane[2][i])};
        float v = 0;
        if (channel == 1 || channel == 0) {
            v = 0.299f * rgbv[0] + 0.587f * rgbv[1] + 0.114f * rgbv[2];
            out[i] = static_cast<unsigned char>(qBound(0, qRound(v), 255));
            continue;
        }
        float values[4] = {0, 0, 0, 0};
        const int model = channel <= 11 ? COLOR_RGB : channel <= 14 ? COLOR_HSV : COLOR_LAB;
        CColorSpecific::convertRGBToColorModel(model, rgbv[0], rgbv[1], rgbv[2], values);
        // Turns the channel number into a position within its model: 13 is HSV and gives 1, the
        // second value.
        const int slot = channel <= 11 ? channel - 6 : channel <= 14 ? channel - 12 : channel - 15;
        v = values[qBound(0, slot, 2)];
        // With a range of 0 to 100, a value of 50 becomes 127.5 and is rounded to 128; values
        // outside the range are clamped.
        out[i] = static_cast<unsigned char>(qBound(0, qRound((v - lo) * 255.0f / (hi - lo)), 255));
    }
    return out;
}

unsigned char* planeFor(const CImage* src, QMap<TChannel, unsigned char*>& channels, TChannel channel)
{
    // A single-plane source serves every request with that plane, whatever the channel.
    if (src->m_eColor == COLOR_SINGLE) return src->m_pPlane[0];
    if (channel >= CHANNEL_RED && channel <= CHANNEL_BLUE) return src->m_pPlane[channel - CHANNEL_RED];
    // Only computed planes enter the map, never the source's own, so destroyGeneratedChannels may
    // delete every entry. Entries are keyed by channel alone: clear the map when the sensor's
    // image changes, or old planes are reused.
    if (!channels.contains(channel)) channels.insert(channel, channelPlane(src, channel));
    return channels.value(channel);
}
}

// The caller owns the returned image but not its planes, which stay valid only while the sensor's
// image and the map's entries do. Returns null without a sensor or a non-empty image.
CImage* CJob::generateImageFromChannels(QMap<TChannel, unsigned char*>& channels, TColor model, TChannel channel)
{
    CSensor* sensor = CDalvin::getInstance()->sensor();
    const CImage* src = sensor ? sensor->currentCImage() : nullptr;
    if (!src || src->m_nRows <= 0 || src->m_nCols <= 0) return nullptr;
    const int rows = src->m_nRows, cols = src->m_nCols;
    auto* image = new CImage(0, 0, COLOR_SINGLE);
    image->m_nRows = rows;
    image->m_nCols = cols;
    image->m_bBorrowed = true;
    switch (model) {
    case COLOR_RGB:
        image->m_eColor = COLOR_RGB;
        for (int k = 0; k < 3; ++k) image->m_pPlane[k] = planeFor(src, channels, TChannel(CHANNEL_RED + k));
        break;
    case COLOR_HSV:
    case COLOR_LAB: {
        image->m_eColor = model;
        const int first = model == COLOR_HSV ? CHANNEL_HUE : CHANNEL_L;
        // Relies on the three channels of a model having consecutive numbers.
        for (int k = 0; k < 3; ++k) image->m_pPlane[k] = planeFor(src, channels, TChannel(first + k));
        break;
    }
    default:
        image->m_eColor = COLOR_SINGLE;
        image->m_pPlane[0] = planeFor(src, channels, channel == CHANNEL_NONE ? TChannel(1) : channel);
        break;
    }
    return image;
}

// Frees the computed planes and leaves the map ready for reuse; images generated with it must no
// longer be read.
void CJob::destroyGeneratedChannels(QMap<TChannel, unsigned char*>& channels)
{
    for (unsigned char* p : qAsConst(channels)) delete[] p;
    channels.clear();
}
