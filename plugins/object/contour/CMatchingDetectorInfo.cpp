/*
 * Carries a matching detector through its regions, teaching, runs and results, around an algorithm
 * that the subclass supplies. Regions drawn on the overlay reach the algorithm through
 * handOverPlace, which can move a copy back into the job's frame. A teach, from a generated job
 * image or from the overlay's stored pattern, records a signature of the parameters;
 * executeOnImage compares it and rebuilds the model when it differs. Results are read through the
 * pointers in m_results. Construction takes two steps, the constructor and then
 * completeConstruction, which relies on the subclass's virtual methods.
 */
#include "CMatchingDetectorInfo.h"

#include "CContourImageWidgetOverlay.h"
#include "CMatchingImageWidgetOverlay.h"

#include <InstanceSupport.h>
#include <CColorSpecific.h>
#include <CDalvin.h>
#include <CDalvinUtils.h>
#include <CDetectorResultInfo.h>
#include <CDetectorResultInfoGroup.h>
#include <CDetectorUI.h>
#include <CJob.h>
#include <CJobPropertyMap.h>
#include <CLogger.h>
#include <CMainWindow.h>
#include <CResultBar.h>
#include <CRoiUI.h>
#include <CSensor.h>
#include <Detector.h>
#include <Image.h>
#include <Roi.h>

#include <cmath>

#include <QCoreApplication>
#include <QTime>
#include <QWidget>

#include <cstring>
#include <memory>
#include <AngleUnits.h>

namespace {

// Overlay place -> algorithm region (place 2, the result, has none).
const int kAlgorithmIndex[4] = {0, 1, -1, 2};
// Region code -> overlay place.
const int kPlaceOfCode[4] = {1, 0, 3, 2};
// Names of the position-control modes when the job property map lists none.
const char* const kModeNames[3] = {"Off", "Rectangle", "Ellipse"};

// Compares exactly with zero, so even a tiny shift counts as a moved part and has its pose undone.
bool isIdentity(const CTransformation& t) { return t.m_dRow == 0.0 && t.m_dCol == 0.0 && t.m_dAngle == 0.0; }

} // namespace

// The instance takes over the algorithm and the overlay. The overlay may be null; a scratch
// overlay then stands in, so that region data can still be read and written. The pointers in
// results must stay valid as long as the instance, since later methods read through them.
CMatchingDetectorInfo::CMatchingDetectorInfo(const QString& id, const QString& typeWord, CDetector* algorithm,
                                             const Results& results, CMatchingImageWidgetOverlay* overlay)
    : CMatchingInstance(id), m_pAlgorithm(algorithm), m_results(results), m_strTypeWord(typeWord)
{
    m_pImageWidgetOverlay = overlay;
    if (!overlay) m_pScratch = new CContourImageWidgetOverlay();
}

// To be called from the subclass's constructor: the defaults, result items and translations use
// virtual methods, and a call from the base constructor would not reach the subclass's versions.
void CMatchingDetectorInfo::completeConstruction()
{
    if (CDetectorUI* entry = CDalvin::getInstance()->getNavigatable(m_strHandlerId)) m_pToolWidget = entry->widget();
    m_strRefHandlerId = QStringLiteral("D") + QTime::currentTime().toString(QStringLiteral("hh:mm:ss.zzz"));
    if (CMatchingImageWidgetOverlay* o = matchingOverlay()) {
        PluginKit::connectRegionSignals(o, this);
        connectPatternSignals(o, m_pToolWidget);
    }
    setDefaults();
    createResultInfo();
    // The regions count as not yet handed over, so the next handOverRois does the work.
    m_bRoisInitialized = false;
}

CMatchingDetectorInfo::~CMatchingDetectorInfo()
{
    PluginKit::deleteInOrder(m_pImageWidgetOverlay, m_pScratch, m_pAlgorithm);
    PluginKit::clearResultItems(m_pResultInfoGroup);
}

CMatchingImageWidgetOverlay* CMatchingDetectorInfo::matchingOverlay() const
{
    // The cast is unchecked: whatever is stored as the image overlay must be a
    // CMatchingImageWidgetOverlay or null.
    return static_cast<CMatchingImageWidgetOverlay*>(m_pImageWidgetOverlay);
}

QString CMatchingDetectorInfo::translate(const char* key) const
{
    // The translation context is the run-time class's name, so a key is looked up under the
    // subclass and not under this base.
    return QCoreApplication::translate(metaObject()->className(), key);
}

CJob* CMatchingDetectorInfo::activeJob() const
{
    CSensor* sensor = CDalvin::getInstance()->sensor();
    return sensor ? sensor->activeJob() : nullptr;
}

CTransformation CMatchingDetectorInfo::jobPose() const
{
    CJob* job = activeJob();
    // Without an active job the pose is a default-constructed one.
    return job ? job->transformation() : CTransformation();
}

double CMatchingDetectorInfo::angleInPartFrame() const
{
    // remainder folds the difference into -180 to 180 degrees. A match at 170 degrees with the job
    // turned by -30 gives 200, which comes out as -160.
    return std::remainder(*m_results.angle - jobPose().m_dAngle, 2.0 * M_PI);
}

// --- defaults, position control ------------------------------------------------------------------

void CMatchingDetectorInfo::setDefaults()
{
    setAlgorithmDefaults();
    m_ucPositionControlMode = 0;
    *m_results.posControlActive = false;
    m_ucActive = 1;
    CDetectorInfo::setDefaults();
    // Set again after the base class's defaults, so the detector ends up active whatever they
    // wrote.
    m_ucActive = 1;
}

// The flag in the results follows the mode, and modifyResultInfo then shows or hides result item 9
// and tells the framework.
void CMatchingDetectorInfo::setPositionControlMode(unsigned char mode)
{
    m_ucPositionControlMode = mode;
    *m_results.posControlActive = mode != 0;
    modifyResultInfo(0, true);
}

// Gives the shape code that overlays and the main window take for a mode: 1 becomes 0, 2 becomes
// 32, and the rest, mode 0 included, becomes 255.
unsigned char CMatchingDetectorInfo::shapeCodeOfMode(unsigned char mode)
{
    switch (mode) {
    case 1: return 0;
    case 2: return 32;
    default: return 255;
    }
}

QString CMatchingDetectorInfo::positionControlText(unsigned char mode)
{
    CJobPropertyMap* map = CDalvin::getInstance()->jobPropertyMap();
    const QString name = map ? map->getPropertyName(QStringLiteral("PositionControl"), mode) : QString();
    // A name from the property map wins. The test on the mode also keeps the index below inside
    // the three fallback names, so an unlisted mode 3 yields an empty string.
    if (!name.isEmpty() || mode > 2) return name;
    return QLatin1String(kModeNames[mode]);
}

// The reverse of positionControlText: the property map is asked first, then the fallback names are
// compared exactly, case included. The result is -1 when neither knows the text.
int CMatchingDetectorInfo::positionControlModeOf(const QString& text)
{
    CJobPropertyMap* map = CDalvin::getInstance()->jobPropertyMap();
    const int mode = map ? map->getIntValue(QStringLiteral("PositionControl"), text, -1) : -1;
    if (mode != -1) return mode;
    for (int i = 0; i < 3; ++i)
        if (text == QLatin1String(kModeNames[i])) return i;
    return -1;
}

namespace {
// The property map could return a number beyond the three modes handled here, so the range is
// checked as well as the match.
bool isPositionControl(const QString& text)
{
    const int mode = CMatchingDetectorInfo::positionControlModeOf(text);
    return mode >= 0 && mode <= 2;
}
} // namespace

QList<CMapValue::Rule> CMatchingDetectorInfo::matchingRules()
{
    using namespace CMapValue;
    // The shared teach pose rules come first; those added here cover the mode, the channel and the
    // detector's own teach pose.
    return PluginKit::teachPoseRules()
           + QList<Rule>{checkRule(QStringLiteral("PositionControl"), isPositionControl, QStringLiteral("a position control mode")),
                         checkRule(QStringLiteral("Channel_single"), CColorSpecific::isChannelWord, QStringLiteral("a channel name")),
                         PluginKit::positionRule(QStringLiteral("Trafo_Detector_Teach_deltaCol")),
                         PluginKit::positionRule(QStringLiteral("Trafo_Detector_Teach_deltaRow")),
                         PluginKit::angleRule(QStringLiteral("Trafo_Detector_Teach_deltaAngle"))};
}

// --- result items ------------------------------------------------------------------------------------

void CMatchingDetectorInfo::createResultInfo()
{
    // Items are created only into an empty group, so a second call adds no duplicates.
    if (!m_pResultInfoGroup || !m_pResultInfoGroup->getResultInfoGroup().isEmpty()) return;
    for (unsigned short id : resultItemOrder()) {
        // Item 9 belongs to position control and starts hidden while that is off.
        const bool visible = id == 9 ? *m_results.posControlActive : true;
        auto* item = new CDetectorResultInfo(id, translate(resultItemKey(id)), id == 0 ? 1 : 4, nullptr, visible,
                                             QString(), QIcon());
        if (id == 0) item->enableForArchive(false);
        m_pResultInfoGroup->appendResultInfo(item);
    }
}

void CMatchingDetectorInfo::retranslateResultInfo()
{
    if (!m_pResultInfoGroup) return;
    for (CDetectorResultInfo* item : m_pResultInfoGroup->getResultInfoGroup())
        if (const char* key = resultItemKey(item->ID())) item->setName(translate(key));
}

// The first argument is not used: visibility depends only on the position control flag. With
// notify false the items change without the framework being told.
void CMatchingDetectorInfo::modifyResultInfo(unsigned char, bool notify)
{
    QMap<unsigned short, bool> visibility;
    visibility.insert(9, *m_results.posControlActive);
    updateResultInfo(visibility);
    if (notify) CDalvin::getInstance()->onDetectorResultParamChanged(m_strName, visibility);
}

void CMatchingDetectorInfo::resetResult() { m_pAlgorithm->ResetResults(); }

// --- regions -------------------------------------------------------------------------------------------

void CMatchingDetectorInfo::handOverPlace(int place, const CTransformation& pose, bool undoPose, bool copyOnly)
{
    CMatchingImageWidgetOverlay* o = dataOverlay();
    CRoiUI* roi = o ? o->roiAt(place) : nullptr;
    // Place 2 and places outside 0 to 3 give -1 and are skipped; place 3 maps to algorithm region
    // 2.
    const int index = place >= 0 && place < 4 ? kAlgorithmIndex[place] : -1;
    if (!roi || index < 0) return;
    if (undoPose) roi->setROICordinates();
    CRoi* region = CDalvinUtils::convertRoi(roi);
    if (!region) return;
    // The copy goes back into the job's frame; the overlay's own region stays where it is shown.
    if (undoPose) region->TransformInverse(&pose);
    if (copyOnly) {
        // Copying into the existing region avoids SetRoi, but works only if the slot is filled and
        // has the same type. Otherwise the code falls through and hands over the new region.
        CRoi* slot = m_pAlgorithm->m_ppRoi && unsigned(index) < m_pAlgorithm->m_nNumRoi ? m_pAlgorithm->m_ppRoi[index] : nullptr;
        if (slot && slot->GetType() == region->GetType()) {
            CDalvinUtils::copyRoiData(region, slot);
            delete region;
            return;
        }
    }
    // A refused region stays ours.
    if (m_pAlgorithm->SetRoi(region, unsigned(index)) != 0) delete region;
}

void CMatchingDetectorInfo::handOverRois()
{
    // Runs once per instance; later changes to a region arrive through the ROI handlers instead.
    if (m_bRoisInitialized) return;
    // The regions as shown go over in the job's frame; taken as they are, a detector
    // added while the part lies moved searched its search region moved once more.
    const CTransformation pose = jobPose();
    for (int place : {0, 1, 3}) handOverPlace(place, pose, !isIdentity(pose), false);
    m_bRoisInitialized = true;
}

void CMatchingDetectorInfo::setRoiToImageRoi(bool)
{
    // The regions are taken as they stand, with no pose undone, and copied into the algorithm's
    // existing ones where the types match. The argument is not used.
    for (int place : {0, 1, 3}) handOverPlace(place, CTransformation(), false, true);
}

void CMatchingDetectorInfo::onROIDataChanged(unsigned char code)
{
    // Code 1 is place 0, the search region, and code 2 is place 3. The teach region, code 0, is
    // left out because a change to it needs a new teach and not just a run.
    if (code != 1 && code != 2) return;
    const CTransformation pose = jobPose();
    CMatchingImageWidgetOverlay* o = matchingOverlay();
    const int place = kPlaceOfCode[code];
    if (o && o->roiAt(place)) {
        o->roiAt(place)->setROICordinates();
        handOverPlace(place, pose, true, false);
    }
    m_CurrentTransformation = pose;
    if (CJob* job = CDalvin::getInstance()->activeJob()) job->updateDate();
    execute();
}

void CMatchingDetectorInfo::onROIResized(unsigned char code)
{
    // Code 3 is the result region, which is not the user's to hand over; the test also keeps the
    // lookup below inside its table.
    if (code > 2) return;
    const CTransformation pose = jobPose();
    CMatchingImageWidgetOverlay* o = matchingOverlay();
    const int place = kPlaceOfCode[code];
    if (!o || !o->roiAt(place)) return;
    m_CurrentTransformation = pose;
    o->roiAt(place)->setROICordinates();
    // Asks for a copy and starts no run, so following a resize stays cheap; the run comes from
    // onROIResizedCompleted.
    handOverPlace(place, pose, true, true);
}

void CMatchingDetectorInfo::onROIResizedCompleted(unsigned char code)
{
    onROIResized(code);
    if (CJob* job = CDalvin::getInstance()->activeJob()) job->updateDate();
    // The teach region, code 0, stops here after its copy and date update; only the other two lead
    // to a run.
    if (code != 1 && code != 2) return;
    CMatchingImageWidgetOverlay* o = matchingOverlay();
    if (!o || !o->roiAt(kPlaceOfCode[code])) return;
    execute();
}

void CMatchingDetectorInfo::onROIShapeChanged(unsigned char code)
{
    // Only a new shape of the teach region is handled here.
    if (code != 0) return;
    CMatchingImageWidgetOverlay* o = matchingOverlay();
    if (!o) return;
    const CTransformation pose = jobPose();
    m_CurrentTransformation = pose;
    if (CRoiUI* teach = o->roiAt(1)) teach->setROICordinates();
    // A new teach region drops the model; it is taught again from the overlay's pattern.
    handOverPlace(1, pose, true, false);
    // The region must reach the algorithm before this teach. finishTeach already runs the detector
    // after a successful teach; the run at the end of this method follows the mask change.
    teachFromPattern();
    dropMaskUnlessFree();
    if (CJob* job = CDalvin::getInstance()->activeJob()) job->updateDate();
    execute();
}

void CMatchingDetectorInfo::copyROIParameters(QList<CDetectorInfo*>* targets, unsigned short flags)
{
    if (targets && (flags & 8)) {
        for (CDetectorInfo* target : qAsConst(*targets)) {
            // Comparing the meta objects admits only detectors of exactly this class, which makes
            // the static_cast below valid. Null entries and the source itself are passed over.
            if (!target || target == this || target->metaObject() != metaObject()) continue;
            auto* other = static_cast<CMatchingDetectorInfo*>(target);
            *other->m_results.posControlActive = *m_results.posControlActive;
            other->m_ucPositionControlMode = m_ucPositionControlMode;
            other->modifyResultInfo(0, true);
            const unsigned char code = shapeCodeOfMode(m_ucPositionControlMode);
            if (CImageWidgetOverlay* o = other->imageWidgetOverlay()) o->setPositionControl(code);
            if (CMainWindow* window = CDalvin::getInstance()->mainWindow())
                window->setPositionControl(code, other->imageWidgetOverlay());
            // Code 2 hands the target's place 3 to its algorithm and runs it, so the new mode
            // shows in its result at once.
            other->onROIDataChanged(2);
        }
    }
    CDetectorInfo::copyROIParameters(targets, flags);
}

// --- teaching -----------------------------------------------------------------------------------------

void CMatchingDetectorInfo::lendPatternToAlgorithm() { lendPattern(*m_results.pattern, dataOverlay()->imagePattern()); }

// After a teach: a run when it succeeded, else cleared results (and, when
// asked, the framework told of the failed run); the tool page shows the pattern.
void CMatchingDetectorInfo::finishTeach(bool tellFramework)
{
    // Comes before the branch, so the subclass's hook runs for failed teaches too.
    afterTeach();
    if (m_pAlgorithm->m_bTaught) {
        reportTeach(true);
        execute();
    } else {
        reportTeach(false);
        m_pAlgorithm->ResetResults();
        // The failed result is published by hand here, because no execute follows to do it.
        if (m_pImageWidgetOverlay) m_pImageWidgetOverlay->setResult(m_pAlgorithm->m_dResult, m_pAlgorithm->m_bPass);
        emit executionCompleted();
        if (tellFramework) {
            CDalvin::getInstance()->onExecutionCompleted(
                m_pImageWidgetOverlay ? m_pImageWidgetOverlay->getROINumber().toInt() : 0, m_pAlgorithm->m_bPass);
            updateContextResultAndStatics();
        }
    }
    if (m_pToolWidget && m_pImageWidgetOverlay)
        QMetaObject::invokeMethod(m_pToolWidget, "onPatternChanged", Q_ARG(CImageWidgetOverlay*, m_pImageWidgetOverlay));
}

void CMatchingDetectorInfo::teachInternal()
{
    // The hook runs before the teach here and before the signature comparison in executeOnImage,
    // so both signatures are taken after the same preparation.
    keepSavedPrecision();
    m_pAlgorithm->TeachInternal();
    // Taken after the teach, whether it succeeded or not; executeOnImage looks at it only when a
    // model exists.
    m_taughtWith = teachSignature();
}

int CMatchingDetectorInfo::teachWithImage(CImage* image, CTransformation* pose)
{
    // A null image leaves the present model and pattern as they were.
    if (!image) return 0;
    CDalvin* fw = CDalvin::getInstance();
    fw->setBusyCursor(true);
    keepSavedPrecision();
    const int result = m_pAlgorithm->Teach(image, pose);
    m_taughtWith = teachSignature();
    // The pattern just learned is given to the overlay, which is where teachFromPattern and
    // updateOverlayData later fetch it.
    if (m_pImageWidgetOverlay) m_pImageWidgetOverlay->setPatternImage(*m_results.pattern);
    fw->setBusyCursor(false);
    finishTeach(true);
    // This is the code of the teach itself; how the run inside finishTeach ended is not returned.
    return result;
}

void CMatchingDetectorInfo::teachFromPattern()
{
    // The algorithm must have the overlay's pattern before TeachInternal, which is given no image
    // of its own.
    lendPatternToAlgorithm();
    CDalvin* fw = CDalvin::getInstance();
    fw->setBusyCursor(true);
    teachInternal();
    fw->setBusyCursor(false);
    finishTeach(false);
}

void CMatchingDetectorInfo::onPatternChanged(CImageWidgetOverlay*)
{
    CMatchingImageWidgetOverlay* o = matchingOverlay();
    if (!o) return;
    CTransformation pose = jobPose();
    if (CRoiUI* teach = o->roiAt(1)) {
        teach->setROICordinates();
        // Both overlay regions stand in the job's frame: the grown search
        // region goes to the algorithm with the pose undone, as a drag does.
        std::unique_ptr<CRoi> shown(CDalvinUtils::convertRoi(teach));
        if (holdTeachInSearch(shown.get())) handOverPlace(0, pose, true, false);
    }
    handOverPlace(1, pose, true, false);
    m_CurrentTransformation = pose;
    m_pAlgorithm->m_TeachPose = pose;
    // The reference pose is read from the algorithm's region and not from the overlay's, so it
    // holds the job's frame. That is why the teach region is handed over first.
    if (CRoi* region = m_pAlgorithm->m_ppRoi && m_pAlgorithm->m_nNumRoi > 1 ? m_pAlgorithm->m_ppRoi[1] : nullptr) {
        m_pAlgorithm->m_ReferencePose.m_dRow = region->GetCenterRow();
        m_pAlgorithm->m_ReferencePose.m_dCol = region->GetCenterCol();
        m_pAlgorithm->m_ReferencePose.SetAngle(region->GetAngle());
    }
    // Without a job there is no image to teach from; regions and poses are up to date by now, but
    // the model is left alone.
    if (!activeJob()) return;
    QMap<TChannel, unsigned char*> channels;
    CImage* image = CJob::generateImageFromChannels(channels, m_pAlgorithm->m_eColor,
                                                    static_cast<TChannel>(m_pAlgorithm->m_nChannelSingle));
    if (image) {
        teachWithImage(image, &pose);
        // The generated image is ours to delete. The channel buffers are released in both
        // branches, and only after the teach has finished with the image.
        delete image;
        CJob::destroyGeneratedChannels(channels);
        CDalvin::getInstance()->updateFlashInfo();
    } else {
        CJob::destroyGeneratedChannels(channels);
    }
}

// With fromImage set, the model is learned afresh from the current job image; otherwise it is
// rebuilt from the stored pattern without starting a run. The return value is 0 in either case, so
// success must be read from m_bTaught.
int CMatchingDetectorInfo::executeTeach(bool fromImage)
{
    if (CJob* job = activeJob()) m_CurrentTransformation = job->transformation();
    CMatchingImageWidgetOverlay* o = matchingOverlay();
    if (fromImage) {
        if (!o) return 0;
        const CTransformation pose = jobPose();
        for (int place : {0, 3}) {
            if (!o->roiAt(place)) continue;
            handOverPlace(place, pose, !isIdentity(pose), false);
            m_CurrentTransformation = pose;
        }
        if (o->roiAt(1)) {
            // The overlay's signals are held while it refreshes its pattern, because the handler
            // is called directly below; otherwise a connected signal could teach a second time.
            o->blockSignals(true);
            o->onPatternChanged();
            o->blockSignals(false);
            onPatternChanged(o);
        }
        return 0;
    }
    handOverRois();
    lendPatternToAlgorithm();
    teachInternal();
    // Only the hook and the report are used, not finishTeach, which would start a run after
    // success.
    afterTeach();
    reportTeach(m_pAlgorithm->m_bTaught);
    return 0;
}

void CMatchingDetectorInfo::updateOverlayData()
{
    // The regions must be with the algorithm before a model is built from them.
    handOverRois();
    if (!m_pImageWidgetOverlay) return;
    if (!m_pImageWidgetOverlay->imagePattern()) {
        // A new detector has no pattern yet: it is taught from the current image.
        if (activeJob() && m_pImageWidgetOverlay->roiAt(1) && m_pImageWidgetOverlay->roiAt(1)->isValid())
            onPatternChanged(m_pImageWidgetOverlay);
        return;
    }
    lendPatternToAlgorithm();
    teachInternal();
    // Without a model there is no match to mark, so the result region is hidden.
    if (!m_pAlgorithm->m_bTaught) m_pImageWidgetOverlay->setResultROI(static_cast<unsigned char>(0), false);
    updateResultBarRange();
    afterTeach();
}

void CMatchingDetectorInfo::updateResultBarRange() { showPassRange(m_pAlgorithm->m_dResultMin, m_pAlgorithm->m_dResultMax); }

// --- runs ----------------------------------------------------------------------------------------------

int CMatchingDetectorInfo::execute() { return CDetectorInfo::execute(); }

void CMatchingDetectorInfo::showResultRegion()
{
    // A failed run hides the region even when an instance was found.
    if (m_pImageWidgetOverlay) m_pImageWidgetOverlay->showResultRoi(m_pAlgorithm->m_bPass && *m_results.instances >= 1);
}

int CMatchingDetectorInfo::executeOnImage(CImage* image, CTransformation* pose)
{
    // An inactive detector returns before touching its results, and no completion is reported for
    // it.
    if (!image || m_ucActive == 0) return 0;
    keepSavedPrecision();
    // Parameters a page wrote behind the model's back rebuild it first: the
    // run uses the model a saved job would build.
    if (m_pAlgorithm->m_bTaught && teachSignature() != m_taughtWith) {
        teachInternal();
        // The hook alone is called, because finishTeach would execute the detector again from
        // inside this run.
        afterTeach();
    }
    CMatchingImageWidgetOverlay* o = matchingOverlay();
    if (logsRuns()) reportTeach(m_pAlgorithm->m_bTaught);
    // Without a taught pattern there is nothing to search for: a fail, reported
    // as any run's, or its entry kept the verdict of the run before the teach.
    const bool untaught = logsRuns() && !m_pAlgorithm->m_bTaught;
    // Stays 0 when the search is skipped, so the return value alone does not tell a skipped run
    // from a completed one; the pass flag and score do that.
    int result = 0;
    if (untaught) {
        m_pAlgorithm->ResetResults();
    } else if (teachOutsideSearch()) {
        // The taught place cannot be found there: whatever matched would be
        // something else. No result, no pass.
        CLogger::logMessage(QStringLiteral("%1: teach region not inside the search region; not searched").arg(m_strName),
                            QStringLiteral("LOG_INFO"));
        m_pAlgorithm->ResetResults();
    } else {
        result = m_pAlgorithm->Execute(image, pose, 0);
    }
    // Read after the branches, so a reset result and a searched one are published by the same
    // steps below.
    const double score = m_pAlgorithm->m_dResult;
    const bool pass = m_pAlgorithm->m_bPass;
    if (logsRuns() && !untaught) {
        PluginKit::logRun(result, m_pImageWidgetOverlay ? m_pImageWidgetOverlay->getROINumber().toInt() : 0, score, pass);
    }
    if (o) {
        o->setResult(score, pass);
        showResultRegion();
        // The algorithm's angle is in radians, the overlay takes degrees.
        o->moveResultRoi(*m_results.column, *m_results.row, *m_results.angle * kRadToDeg);
    }
    emit executionCompleted();
    CDalvin::getInstance()->onExecutionCompleted(o ? o->getROINumber().toInt() : 0, pass);
    updateContextResultAndStatics();
    return result;
}

bool CMatchingDetectorInfo::teachOutsideSearch() const
{
    CRoi* search = m_pAlgorithm->GetRoi(0);
    CRoi* teach = m_pAlgorithm->GetRoi(1);
    // Answers true only for a taught model with both regions present; if either is missing, the
    // search goes ahead.
    return m_pAlgorithm->m_bTaught && search && teach && !PluginKit::teachInsideSearch(search, teach);
}

void CMatchingDetectorInfo::updateResult()
{
    CMatchingImageWidgetOverlay* o = matchingOverlay();
    if (!o) return;
    CSensor* sensor = CDalvin::getInstance()->sensor();
    const int mode = sensor ? sensor->sensorMode() : 0;
    // Moves the region in sensor mode 4, and in modes 1 and 2 only for detectors that log their
    // runs. In other modes only its visibility is refreshed.
    if (mode == 4 || (logsRuns() && (mode == 1 || mode == 2)))
        o->moveResultRoi(*m_results.column, *m_results.row, *m_results.angle * kRadToDeg);
    showResultRegion();
}

// --- region data of blocks ---------------------------------------------------------------------------

int CMatchingDetectorInfo::writeRegionData(QByteArray& data, int pos)
{
    // Without a shown overlay the scratch one supplies the region data, so the block keeps its
    // region part.
    CImageWidgetOverlay* o = m_pImageWidgetOverlay ? m_pImageWidgetOverlay : m_pScratch;
    return o->getData(data, pos);
}

int CMatchingDetectorInfo::readRegionData(const QByteArray& data, int pos)
{
    CImageWidgetOverlay* o = m_pImageWidgetOverlay ? m_pImageWidgetOverlay : m_pScratch;
    return o->setData(data, pos);
}

CMatchingImageWidgetOverlay* CMatchingDetectorInfo::dataOverlay() const
{
    // Code that needs the pattern or regions goes through here, so it works with or without a
    // shown overlay.
    return m_pImageWidgetOverlay ? matchingOverlay() : m_pScratch;
}

void CMatchingDetectorInfo::logRefused(const QString& what, int position, int size) const
{
    CLogger::logMessage(QStringLiteral("%1: %2 at position %3 refused (%4 bytes)").arg(m_strTypeWord, what).arg(position).arg(size),
                        QStringLiteral("LOG_EXCEPTION"));
}

bool CMatchingDetectorInfo::readResultRegions(const QByteArray& data, int pos, QList<PluginKit::ResultRegion>& regions,
                                              int& end) const
{
    PluginKit::CByteCursor reader(data, pos);
    unsigned char countByte = 0;
    if (!reader.byte(countByte)) return false;
    // The count is a signed byte: 200 reads as -56 and is refused, while 0 is valid and leaves the
    // list unchanged.
    const int count = static_cast<signed char>(countByte);
    if (count < 0) return false;
    int p = reader.pos();
    for (int i = 0; i < count; ++i) {
        PluginKit::ResultRegion region;
        // p is both the start of this entry and, on return, the start of the next. If an entry
        // fails, those already read stay in the list and end is not written, so the caller must
        // discard the list on false.
        if (!PluginKit::readResultRegion(data, p, region, p)) return false;
        regions.append(region);
    }
    end = p;
    return true;
}

void CMatchingDetectorInfo::applyResultRegions(const QList<PluginKit::ResultRegion>& regions)
{
    if (!m_pImageWidgetOverlay) return;
    // Only the first four regions are applied, each to the overlay place with its own index;
    // further entries are ignored. The scratch overlay is not used, since results matter only
    // where they are shown.
    for (int i = 0; i < regions.size() && i < 4; ++i) {
        const PluginKit::ResultRegion& r = regions.at(i);
        m_pImageWidgetOverlay->setRoiParameters(i, r.shape, r.rect(), r.angleDegrees());
    }
}
