/*
 * Base behaviour shared by detectors: it runs the algorithm on the sensor's current image, copies
 * regions from one instance to another, checks parameter maps and counts runs and passes. Many
 * methods are neutral defaults; a subclass supplies detector() or alignmentDetector() to give
 * access to its algorithm object. execute() chooses image and pose, and
 * updateContextResultAndStatics() reads the pass flag of that object. Regions live in the image
 * overlay, so copying them goes through the overlay's byte form.
 */
#include "CDetectorInfo.h"
#include <CLogger.h>

#include <Alignment.h>

#include "CDalvin.h"
#include "CDetectorResultInfo.h"
#include "CDetectorResultInfoGroup.h"
#include "CDalvinUtils.h"
#include "CImageWidgetOverlay.h"
#include "CJob.h"
#include "CRoiUI.h"
#include "CSensor.h"

#include <Detector.h>
#include <Image.h>
#include <Roi.h>

bool CDetectorInfo::m_isShowVisibilityWarning = true;

CDetectorInfo::CDetectorInfo(const QString& handlerId, QObject* parent)
    : IImageProcessingHandler(parent), m_pResultInfoGroup(new CDetectorResultInfoGroup())
{
    m_strHandlerId = handlerId;
}

CDetectorInfo::~CDetectorInfo()
{
    // Items still in the group belong to no instance any more.
    delete m_pResultInfoGroup;
}

void CDetectorInfo::setName(const QString& name)
{
    if (name == m_strName) return;
    m_strName = name;
    emit nameChanged(name);
}

void CDetectorInfo::setDefaults()
{
    m_ucActive = 1;
    m_ucCommunication = 0x1F;
    m_ucLogic = 0;
}

bool CDetectorInfo::isTeachable() { return false; }

// Without a sensor or a current image nothing runs and 0 is returned. The pose is a local copy of
// the job's transformation, or a default one without a job, so a change made through the pointer
// does not reach the job.
int CDetectorInfo::execute()
{
    CDalvin* fw = CDalvin::getInstance();
    CSensor* sensor = fw->sensor();
    if (!sensor || !sensor->currentCImage()) return 0;
    CJob* job = sensor->activeJob();
    CTransformation pose = job ? job->transformation() : CTransformation();
    CDetector* d = detector();
    // Without a CDetector, as when there is just an alignment, the model counts as grey.
    const TColor model = d ? d->m_eColor : COLOR_SINGLE;
    const TChannel channel = d ? d->m_eChannel : CHANNEL_NONE;
    CImage* src = sensor->currentCImage();
    if (src->m_eColor == COLOR_SINGLE && (model == COLOR_SINGLE || model == COLOR_UNSPECIFIED))
        return executeOnImage(src, &pose);
    // A colour image, or a colour model on a grey sensor: build the planes
    // the detector asks for.
    QMap<TChannel, unsigned char*> planes;
    CImage* image = CJob::generateImageFromChannels(planes, model, channel);
    const int r = executeOnImage(image, &pose);
    // Image and planes were built for this run alone, so executeOnImage must not keep pointers to
    // them.
    delete image;
    CJob::destroyGeneratedChannels(planes);
    return r;
}

void CDetectorInfo::teach() { executeTeach(false); }
int CDetectorInfo::teach(unsigned char*, CTransformation*) { return 0; }
CDetector* CDetectorInfo::detector() { return nullptr; }
CAlignment* CDetectorInfo::alignmentDetector() { return nullptr; }
void CDetectorInfo::copyDetector(CDetectorInfo* other)
{
    if (other && other != this) copyRoisFromInstance(other);
}
// The base version copies nothing to the targets and just updates the job's date.
void CDetectorInfo::copyDetector(QList<CDetectorInfo*>* targets)
{
    Q_UNUSED(targets);
    if (CJob* job = CDalvin::getInstance()->activeJob()) job->updateDate();
}
void CDetectorInfo::copyDetector(QList<CDetectorInfo*>* targets, unsigned short) { copyDetector(targets); }
// Each target pulls the regions from this instance; null entries and this instance itself are
// skipped.
void CDetectorInfo::copyROIParameters(QList<CDetectorInfo*>* targets, unsigned short)
{
    if (!targets) return;
    for (CDetectorInfo* t : qAsConst(*targets))
        if (t && t != this) t->copyRoisFromInstance(this);
}
void CDetectorInfo::activate()
{
    if (m_pImageWidgetOverlay) m_pImageWidgetOverlay->activate();
}
void CDetectorInfo::deactivate()
{
    if (m_pImageWidgetOverlay) m_pImageWidgetOverlay->deactivate();
}
bool CDetectorInfo::isActive() { return m_ucActive == 1; }
void CDetectorInfo::setActive(bool active) { m_ucActive = active ? 1 : 0; }
void CDetectorInfo::setAlignmentFrameConfig(CTransformation pose) { m_AlignmentFrameConfig = pose; }
CTransformation CDetectorInfo::alignmentFrameAtConfig() { return m_AlignmentFrameConfig; }
void CDetectorInfo::updateResult() {}
int CDetectorInfo::size() { return m_nBlockSize; }
void CDetectorInfo::setRoiToImageRoi(bool) {}
CTransformation CDetectorInfo::tranfoAligmentExecute() { return CTransformation(); }
void CDetectorInfo::onReset()
{
    m_bRoisInitialized = false;
    resetResult();
}
CDetectorInfo* CDetectorInfo::createInstance() { return nullptr; }
void CDetectorInfo::copyResultData(CDetectorInfo* other) { setResultDataFromInstance(other); }
void CDetectorInfo::modifyResultInfo(unsigned char, bool) {}
void CDetectorInfo::referenceDetectorDeleted(int) {}
void CDetectorInfo::referenceDetectorIndexChanged(int, int) {}
void CDetectorInfo::setPipetteValue(QPointF, unsigned int) {}
void CDetectorInfo::onMousePositionChanged(QPointF) {}
bool CDetectorInfo::isTelegramArrayElementAvailable(unsigned short) { return true; }
bool CDetectorInfo::checkMap(const QMap<QString, QString>&, QString*) { return true; }

// Region keys are checked first, and checkMap is not reached when they fail, so the logged reason
// belongs to the first refusal.
bool CDetectorInfo::mapAccepted(const QMap<QString, QString>& map)
{
    QString why;
    if (CImageWidgetOverlay::checkRegionMap(map, &why) && checkMap(map, &why))
        return true;
    CLogger::logMessage(QStringLiteral("%1: parameter map refused: %2").arg(detectorType(), why), QStringLiteral("LOG_EXCEPTION"));
    return false;
}

QSize CDetectorInfo::getImageSize() const
{
    if (CJob* job = CDalvin::getInstance()->activeJob()) return job->imageSize();
    return QSize(640, 480);
}

void CDetectorInfo::updateResultInfo(const QMap<unsigned short, bool>& visibility)
{
    if (!m_pResultInfoGroup) return;
    for (CDetectorResultInfo* item : m_pResultInfoGroup->getResultInfoGroup()) {
        // ID 0xFFFF marks a group whose visibility follows its children: it shows while at least
        // one child is visible, and a group without children is hidden. IDs missing from the map
        // keep their state.
        if (item->ID() == 0xFFFF) {
            bool any = false;
            for (CDetectorResultInfo* child : item->children()) {
                if (visibility.contains(child->ID())) child->setVisible(visibility.value(child->ID()));
                any = any || child->isVisible();
            }
            item->setVisible(any);
        } else if (visibility.contains(item->ID())) {
            item->setVisible(visibility.value(item->ID()));
        }
    }
}

void CDetectorInfo::updateContextResultAndStatics()
{
    CDetector* d = detector();
    CAlignment* a = d ? nullptr : alignmentDetector();
    // Called before the pass flag is read, so that a result the job changes here is the one
    // counted.
    if (CJob* job = CDalvin::getInstance()->activeJob()) job->failWhereAlignmentMissed(this);
    ++m_nRuns;
    m_bLastPass = d ? d->m_bPass : a ? a->m_bPass : false;
    if (m_bLastPass) ++m_nPasses;
}

void CDetectorInfo::copyRoisFromInstance(CDetectorInfo* other)
{
    if (!other || !other->imageWidgetOverlay() || !m_pImageWidgetOverlay) return;
    QByteArray bytes;
    // The base class versions are named explicitly, past a subclass override, so that just the
    // region block is exchanged. Regions are matched by index: missing ones are created, surplus
    // ones in this overlay stay.
    other->imageWidgetOverlay()->CImageWidgetOverlay::getData(bytes, 0);
    m_pImageWidgetOverlay->CImageWidgetOverlay::setData(bytes, 0);
    m_bRoisInitialized = false;
}
