/*
 * Connects the caliper algorithm with its overlay, job map, parameter block, result record and CSV
 * text. Regions drawn on the overlay are converted and given to the algorithm by handOver, a run
 * goes through executeOnImage, and its results flow back to the overlay through
 * updateOverlayResult. One parameter table serves defaults, map and block, while a few map keys
 * are handled by hand. The probe type has to be set before other probe settings, since setting it
 * resets them. m_bRoisInitialized tells whether the algorithm already has the overlay's regions.
 */
#include "CCaliperDetectorInfo.h"

#include "CCaliperImageWidgetOverlay.h"
#include "ByteForms.h"
#include "CScratchOverlay.h"
#include "ParamTable.h"

#include <InstanceSupport.h>
#include <Dtc_Caliper.h>

#include <CColorSpecific.h>
#include <CDalvin.h>
#include <FrameworkAccess.h>
#include <CDalvinUtils.h>
#include <CDetectorResultInfo.h>
#include <CDetectorResultInfoGroup.h>
#include <CJob.h>
#include <CJobPropertyMap.h>
#include <CLogger.h>
#include <CResultBar.h>
#include <CRoiUI.h>
#include <CSensor.h>
#include <CTarrow.h>
#include <Roi.h>

#include <QCoreApplication>
#include <QRegularExpression>
#include <QSignalBlocker>

#include <cmath>

namespace {

// The position in this list is the result item's id. resultItemVisibility relies on it: 4 to 6
// belong to edge 1, 7 to 9 to edge 2.
const char* const kResultItemKeys[] = {"m_Overall result", "m_Score value", "m_Execution time", "m_Distance",
                                       "m_Edge1 score", "m_Edge1 pos. X", "m_Edge1 pos. Y", "m_Edge2 score",
                                       "m_Edge2 pos. X", "m_Edge2 pos. Y"};
// Must equal the number of keys above, as it bounds the loops and lookups into them.
constexpr int kResultItems = 10;
// Indexed by the transition number. The spelling is part of the map format: checkMap accepts just
// these words, so a corrected one would turn away maps already written.
const char* const kTransitionWords[] = {"", "dark_to_light", "ligth_to_dark"};

// The edge search and distance settings, as both copies between instances take them over.
void copyEdgeAndDistance(const CDtc_Caliper& s, CDtc_Caliper& d)
{
    // The probe type is left to the callers, who must set it first: setProbeType resets the
    // thresholds, sigmas, transitions and ray counts and would wipe out what is copied here.
    for (int k = 0; k < 2; ++k) {
        d.m_dThreshold[k] = s.m_dThreshold[k];
        d.m_dSigma[k] = s.m_dSigma[k];
        d.m_nTransition[k] = s.m_nTransition[k];
        d.SetRayCount(k, s.m_nNumRay[k]);
    }
    d.m_eDistanceMode = s.m_eDistanceMode;
    d.m_dDistanceMin = s.m_dDistanceMin;
    d.m_dDistanceMax = s.m_dDistanceMax;
    d.m_bDistanceInvert = s.m_bDistanceInvert;
}

// Asks the sensor for its job, where other methods ask the framework for the active one. Null
// without a sensor, so callers check the result.
CJob* sensorJob()
{
    CSensor* sensor = fw()->sensor();
    return sensor ? sensor->activeJob() : nullptr;
}

// Only logs; the caller still has to leave the instance alone and choose its return value.
void refuse(const QString& text) { CLogger::logMessage(text, QStringLiteral("LOG_EXCEPTION")); }

// Six significant digits, not six decimals: 1234.567 becomes 1234.57.
QString num(double value) { return QString::number(value, 'g', 6); }

bool validRays(qint32 rays) { return rays >= 1 && rays <= CALIPER_MAX_RAYS; }
// Serves the probe type and the distance mode alike, as both have the four values 0 to 3.
bool validEnum(int value) { return value >= 0 && value <= 3; }

// "probe_type" and "distance_mode": a single digit is the number, else the
// index of the word; -1 when neither (or a digit outside 0..3).
int readWord(const QString& text, const char* (*wordOf)(int))
{
    // Matches exactly one digit: "2" gives 2 and "7" gives -1, while "12" goes on to the
    // comparison with the words and fails there.
    static const QRegularExpression digit(QStringLiteral("^[0-9]$"));
    if (digit.match(text).hasMatch()) {
        const int value = text.toInt();
        return validEnum(value) ? value : -1;
    }
    for (int i = 0; i < 4; ++i)
        if (text == QLatin1String(wordOf(i))) return i;
    return -1;
}

// Falls back to the number when there is no word for the value, and readWord takes a single digit
// back.
QString wordText(int value, const char* (*wordOf)(int))
{
    const char* word = wordOf(value);
    return word ? QString::fromLatin1(word) : QString::number(value);
}

// The table's fields reach the algorithm through here without a check, so methods that apply
// params() to an instance test m_pAlgorithm first.
CDtc_Caliper& caliperAlgorithm(CCaliperDetectorInfo& s) { return *s.caliper(); }

template <auto M>
constexpr PluginKit::ParamField<CCaliperDetectorInfo> caliperField()
{
    return PluginKit::member<CCaliperDetectorInfo, &caliperAlgorithm, M>();
}

// K counts the probes from 0 while the map keys count from 1: element 0 belongs to the probe_1
// keys.
template <auto M, std::size_t K>
constexpr PluginKit::ParamField<CCaliperDetectorInfo> probeField()
{
    return PluginKit::element<CCaliperDetectorInfo, &caliperAlgorithm, M, K>();
}

// The ray count goes through the algorithm, which sizes its rays with it.
template <int K>
constexpr PluginKit::ParamField<CCaliperDetectorInfo> raysField()
{
    return {[](const CCaliperDetectorInfo& s) { return double(s.caliper()->m_nNumRay[K]); },
            [](CCaliperDetectorInfo& s, double v) { s.caliper()->SetRayCount(K, PluginKit::fromDouble<int>(v)); }};
}

const PluginKit::Words kDistanceModes{CaliperDistanceModeName, 4};
// Edge amplitudes are grey-level steps; the smoothing's kernel grows with sigma.
constexpr double kMaxEdgeThreshold = 255.0;
constexpr double kMaxSigma = 20.0;

} // namespace

// The parameter block's fields ahead of the region data. The probe type,
// interpolation and transitions have map forms of their own (getData/setData);
// a missing key of the others keeps its value.
const CCaliperDetectorInfo::CaliperParams& CCaliperDetectorInfo::params()
{
    using PluginKit::kKeep;
    using PluginKit::Text;
    using PluginKit::Wire;
    using S = CCaliperDetectorInfo;
    using C = CDtc_Caliper;
    // The order of the rows matters. The probe_type setter resets both probes' settings, so its
    // row stands ahead of the thresholds, sigmas, transitions and ray counts, which would be lost
    // if they came first.
    constexpr auto keep = PluginKit::Absent::Keep;
    // Distances carry a sign, so both limits may lie anywhere from minus to plus this value.
    constexpr double position = PluginKit::kMaxPosition;
    // the probe settings' defaults follow the probe type (setProbeDefaults)
    static const CaliperParams table{
        {nullptr, Wire::Byte, Text::None, 1, 0, 1,
         {[](const S& s) { return double(s.m_ucActive); }, [](S& s, double v) { s.m_ucActive = PluginKit::fromDouble<unsigned char>(v); }}},
        {nullptr, Wire::Byte, Text::None, COLOR_SINGLE, 0, 255, caliperField<&C::m_eColor>()},
        {nullptr, Wire::Byte, Text::None, 1, 0, 255, caliperField<&C::m_nChannelSingle>()},
        // a new probe type lays out its probes: no run halfway through the read
        {"probe_type", Wire::Byte, Text::None, kKeep, 0, 3,
         {[](const S& s) { return double(s.caliper()->m_eProbeType); },
          [](S& s, double v) {
              const QSignalBlocker block(s.m_pImageWidgetOverlay);
              s.setProbeType(PluginKit::fromDouble<int>(v), false);
          }}},
        {"interpolation", Wire::Byte, Text::None, kKeep, 0, 1, caliperField<&C::m_bInterpolation>()},
        {"probe_1_threshold", Wire::Float4, Text::Double, kKeep, 0, kMaxEdgeThreshold, probeField<&C::m_dThreshold, 0>(), keep},
        {"probe_2_threshold", Wire::Float4, Text::Double, kKeep, 0, kMaxEdgeThreshold, probeField<&C::m_dThreshold, 1>(), keep},
        {"probe_1_sigma", Wire::Float4, Text::Double, kKeep, 0, kMaxSigma, probeField<&C::m_dSigma, 0>(), keep},
        {"probe_2_sigma", Wire::Float4, Text::Double, kKeep, 0, kMaxSigma, probeField<&C::m_dSigma, 1>(), keep},
        {"probe_1_transition", Wire::Byte, Text::None, kKeep, 0, 2, probeField<&C::m_nTransition, 0>()},
        {"probe_2_transition", Wire::Byte, Text::None, kKeep, 0, 2, probeField<&C::m_nTransition, 1>()},
        {"probe_1_search_rays", Wire::Int4, Text::Int, kKeep, 1, CALIPER_MAX_RAYS, raysField<0>(), keep},
        {"probe_2_search_rays", Wire::Int4, Text::Int, kKeep, 1, CALIPER_MAX_RAYS, raysField<1>(), keep},
        {"distance_mode", Wire::Byte, Text::Word, CALIPER_DISTANCE_MAXIMUM, 0, 3, caliperField<&C::m_eDistanceMode>(), keep,
         &kDistanceModes},
        {"distance_min", Wire::Float4, Text::Double, 0, -position, position, caliperField<&C::m_dDistanceMin>(), keep},
        // the maximum's default is the image diagonal (setDefaults)
        {"distance_max", Wire::Float4, Text::Double, kKeep, -position, position, caliperField<&C::m_dDistanceMax>(), keep},
        {"distance_invert", Wire::Byte, Text::Flag, 0, 0, 1, caliperField<&C::m_bDistanceInvert>(), keep},
    };
    return table;
}

CCaliperDetectorInfo::CCaliperDetectorInfo(const QString& id) : CDetectorInfo(id)
{
    auto* overlay = new CCaliperImageWidgetOverlay(id);
    m_pImageWidgetOverlay = overlay;
    m_pAlgorithm = PluginKit::newAtJobSize<CDtc_Caliper>(QSize(0, 0));
    // Both signals end in a new hand-over of the regions: a resize names one region, a data change
    // names none.
    connect(overlay, &CCaliperImageWidgetOverlay::roiResizedIndex, this, &CCaliperDetectorInfo::onROIResized);
    connect(overlay, &CImageWidgetOverlay::overlayDataChanged, this, &CCaliperDetectorInfo::onROIDataChanged);
    PluginKit::finishConstruction(this, m_bRoisInitialized);
}

// Creates no overlay and connects nothing, which is why the other methods test
// m_pImageWidgetOverlay and setData can take its regions from a scratch overlay. The algorithm
// takes the height first, then the width.
CCaliperDetectorInfo::CCaliperDetectorInfo(const QString& id, int width, int height)
    : CDetectorInfo(id), m_pAlgorithm(new CDtc_Caliper(height, width))
{
}

CCaliperDetectorInfo::~CCaliperDetectorInfo()
{
    PluginKit::releaseInstance(m_pAlgorithm, m_pImageWidgetOverlay, m_pResultInfoGroup);
}

QString CCaliperDetectorInfo::translate(const char* key) const
{
    return QCoreApplication::translate("CCaliperDetectorInfo", key);
}

CDetector* CCaliperDetectorInfo::detector() { return m_pAlgorithm; }
QString CCaliperDetectorInfo::detectorType() { return QStringLiteral("Caliper"); }
int CCaliperDetectorInfo::execute() { return CDetectorInfo::execute(); }

// --- probe arrangement and defaults ---------------------------------------------------------

void CCaliperDetectorInfo::setProbeDefaults()
{
    if (!m_pAlgorithm) return;
    // Both probes start alike: threshold 11, sigma 1, the second transition word, three rays and
    // an automatically chosen display ray.
    for (int k = 0; k < 2; ++k) {
        m_pAlgorithm->m_dThreshold[k] = 11.0;
        m_pAlgorithm->m_dSigma[k] = 1.0;
        m_pAlgorithm->m_nTransition[k] = 2;
        m_pAlgorithm->SetRayCount(k, 3);
        m_pAlgorithm->m_bAutoDisplayRay[k] = true;
    }
}

// Setting a type discards the probe settings even when the type stays the same, so callers write
// theirs afterwards. The overlay then lays out its regions for the type, and the result items
// follow last because their visibility is derived from the new type. With notify the framework
// hears of it too.
void CCaliperDetectorInfo::setProbeType(int type, bool notify)
{
    if (!m_pAlgorithm) return;
    m_pAlgorithm->m_eProbeType = type;
    setProbeDefaults();
    if (auto* overlay = qobject_cast<CCaliperImageWidgetOverlay*>(m_pImageWidgetOverlay)) overlay->setCaliperRoiType(type);
    modifyResultInfo(0, notify);
}

QMap<unsigned short, bool> CCaliperDetectorInfo::resultItemVisibility() const
{
    QMap<unsigned short, bool> visible;
    // The one-region distance mode has no items for edge 1, so ids 4 to 6 are hidden there;
    // csvResultString leaves out the same values. Without an algorithm they count as visible. Ids
    // 0 to 3 do not depend on the type and are not in the map.
    const bool probe1 = !m_pAlgorithm || m_pAlgorithm->m_eProbeType != CALIPER_ONE_ROI_DISTANCE;
    for (unsigned short id = 4; id <= 6; ++id) visible.insert(id, probe1);
    for (unsigned short id = 7; id <= 9; ++id) visible.insert(id, true);
    return visible;
}

void CCaliperDetectorInfo::modifyResultInfo(unsigned char, bool notify)
{
    // The same map goes to the own items and to the framework, so that both show the same
    // selection.
    const QMap<unsigned short, bool> visible = resultItemVisibility();
    updateResultInfo(visible);
    if (notify) fw()->onDetectorResultParamChanged(m_strName, visible);
}

void CCaliperDetectorInfo::setDefaults()
{
    if (!m_pAlgorithm) return;
    // A value from the job properties wins over the one the algorithm holds. The interpolation row
    // has kKeep as its default, so the table's defaults below leave it alone.
    if (CJobPropertyMap* props = fw()->jobPropertyMap()) {
        const QString value = props->getPropertyValue(QStringLiteral("Caliper_Parameters"), QStringLiteral("Interpolation"));
        if (!value.isEmpty()) m_pAlgorithm->m_bInterpolation = value.toInt() != 0;
    }
    params().setDefaults(*this);
    setProbeType(CALIPER_ONE_ROI_WIDTH, true);
    CJob* job = fw()->activeJob();
    const QSize size = job ? job->imageSize() : QSize(0, 0);
    // The upper limit starts at the image diagonal: 1280 x 960 gives 1600. Without an active job
    // the size is 0 x 0 and the limit 0.
    m_pAlgorithm->m_dDistanceMax = std::sqrt(double(size.width()) * size.width() + double(size.height()) * size.height());
    CDetectorInfo::setDefaults();
}

// --- copies -------------------------------------------------------------------------------------

void CCaliperDetectorInfo::setDataFromInstance(IImageProcessingHandler* other, int)
{
    auto* src = qobject_cast<CCaliperDetectorInfo*>(other);
    // A handler of another type casts to null. Copying from itself has to stop here as well:
    // setProbeType would reset the very settings that are to be copied.
    if (!src || src == this || !src->m_pAlgorithm || !m_pAlgorithm) return;
    const CDtc_Caliper* s = src->m_pAlgorithm;
    setProbeType(s->m_eProbeType, true);
    CDtc_Caliper* d = m_pAlgorithm;
    // Name and teach pose are not copied and stay the target's own.
    copyEdgeAndDistance(*s, *d);
    d->m_eColor = s->m_eColor;
    d->m_nChannelSingle = s->m_nChannelSingle;
}

void CCaliperDetectorInfo::setResultDataFromInstance(IImageProcessingHandler* other)
{
    auto* src = qobject_cast<CCaliperDetectorInfo*>(other);
    if (!src || src == this || !src->m_pAlgorithm || !m_pAlgorithm) return;
    const CDtc_Caliper* s = src->m_pAlgorithm;
    CDtc_Caliper* d = m_pAlgorithm;
    // Only measured values are taken over, no settings. The overlay is not told here;
    // updateOverlayResult does that.
    d->m_dDistance = s->m_dDistance;
    d->m_dResult = s->m_dResult;
    d->m_bPass = s->m_bPass;
    for (int k = 0; k < 2; ++k) {
        d->m_bSearchOk[k] = s->m_bSearchOk[k];
        d->m_dSearchScore[k] = s->m_dSearchScore[k];
        d->m_nWinnerRay[k] = s->m_nWinnerRay[k];
        d->m_nNumValidRay[k] = s->m_nNumValidRay[k];
        d->m_dResultRow[k] = s->m_dResultRow[k];
        d->m_dResultCol[k] = s->m_dResultCol[k];
        d->m_dSearchLinePos[k] = s->m_dSearchLinePos[k];
    }
}

void CCaliperDetectorInfo::copyDetector(QList<CDetectorInfo*>* targets)
{
    if (targets && m_pAlgorithm) {
        const CDtc_Caliper* s = m_pAlgorithm;
        for (CDetectorInfo* target : qAsConst(*targets)) {
            auto* other = qobject_cast<CCaliperDetectorInfo*>(target);
            if (!other || other == this || !other->m_pAlgorithm) continue;
            // Only for a different type: setting it again would make the overlay lay out its
            // regions anew, and the target would lose the places its probes were given.
            if (other->m_pAlgorithm->m_eProbeType != s->m_eProbeType) other->setProbeType(s->m_eProbeType, true);
            CDtc_Caliper* d = other->m_pAlgorithm;
            copyEdgeAndDistance(*s, *d);
            // The display rays go along here, unlike in setDataFromInstance. They follow the ray
            // counts just copied, so the ray shown exists in the target too.
            for (int k = 0; k < 2; ++k) {
                d->m_bAutoDisplayRay[k] = s->m_bAutoDisplayRay[k];
                d->m_nDisplayRay[k] = s->m_nDisplayRay[k];
            }
            // Each target measures again at once, so its results belong to the new settings.
            other->execute();
        }
    }
    // Reached without targets or algorithm too, so the base class does its part in each case.
    CDetectorInfo::copyDetector(targets);
}

// --- regions ------------------------------------------------------------------------------------

void CCaliperDetectorInfo::handOver(CRoiUI* roi, int index, const CTransformation* inverse)
{
    if (!roi || !m_pAlgorithm) return;
    // The converted region belongs to this method until SetRoi takes it. If there is none, the
    // algorithm keeps the region it had.
    CRoi* region = CDalvinUtils::convertRoi(roi);
    if (!region) return;
    // Takes a region drawn on the moved part back into the job's frame. A null pointer means the
    // region is handed over as it is drawn.
    if (inverse) region->TransformInverse(inverse);
    // As a saved job holds it (4-byte floats): edges lie on whole pixels, and a
    // region a hair apart found one a pixel apart once the job was opened again.
    for (double* v : {&region->m_dCenterRow, &region->m_dCenterCol, &region->m_dHalfWidth, &region->m_dHalfHeight,
                      &region->m_dAngle})
        *v = static_cast<float>(*v);
    // A result other than 0 means the algorithm did not take the region, so it is freed here.
    // After 0 the algorithm owns it, and a delete would free it twice.
    if (m_pAlgorithm->SetRoi(region, unsigned(index)) != 0) delete region;
}

void CCaliperDetectorInfo::initDetectorRois()
{
    // Does its work once until m_bRoisInitialized is cleared again, so whoever replaces the
    // overlay's regions must clear that flag or the algorithm goes on with the old ones. The
    // regions go over without a transformation.
    if (m_bRoisInitialized || !m_pImageWidgetOverlay) return;
    const QList<CRoiUI*>& rois = m_pImageWidgetOverlay->getROIs();
    for (int i = 0; i < rois.size() && i < 2; ++i) handOver(rois.at(i), i, nullptr);
    m_bRoisInitialized = true;
}

void CCaliperDetectorInfo::applyAlignmentFrame(bool alignmentOnly)
{
    CJob* job = sensorJob();
    // Without a job or an alignment detector this is a default-constructed transformation.
    m_CurrentTransformation = job && job->alignmentDetectorInfo() ? job->alignmentDetectorInfo()->tranfoAligmentExecute()
                                                                  : CTransformation();
    initDetectorRois();
    if (alignmentOnly || !m_pImageWidgetOverlay) return;
    // The full update now switches to the job's transformation and hands the regions over again
    // through its inverse. These replace the ones initDetectorRois may just have handed over as
    // drawn.
    m_CurrentTransformation = job ? job->transformation() : CTransformation();
    const QList<CRoiUI*>& rois = m_pImageWidgetOverlay->getROIs();
    for (int i = 0; i < rois.size() && i < 2; ++i)
        if (rois.at(i)->getROI()) handOver(rois.at(i), i, &m_CurrentTransformation);
}

int CCaliperDetectorInfo::executeTeach(bool)
{
    applyAlignmentFrame(false);
    CJob* job = sensorJob();
    if (job && job->alignmentDetectorInfo()) m_CurrentTransformation = job->alignmentDetectorInfo()->tranfoAligmentExecute();
    initDetectorRois();
    // The run that follows starts from the identity, whatever the steps above left in the member.
    m_CurrentTransformation.SetIdentity();
    return execute();
}

void CCaliperDetectorInfo::updateOverlayData()
{
    // The probe regions as shown go over in the job's frame; taken as they are, a
    // caliper added while the part lies moved measured them moved once more.
    applyAlignmentFrame(false);
    // The bar takes whole numbers and the cast cuts off the fraction: a limit of 49.9 becomes 49.
    if (m_pImageWidgetOverlay && m_pAlgorithm)
        if (CResultBar* bar = m_pImageWidgetOverlay->resultBar())
            bar->setThresholdRange(int(m_pAlgorithm->m_dResultMin), int(m_pAlgorithm->m_dResultMax));
}

void CCaliperDetectorInfo::setRoiToImageRoi(bool)
{
    // Hands the regions over on every call, where initDetectorRois stops at its flag, and leaves
    // that flag as it is.
    if (!m_pImageWidgetOverlay) return;
    const QList<CRoiUI*>& rois = m_pImageWidgetOverlay->getROIs();
    for (int i = 0; i < rois.size() && i < 2; ++i) handOver(rois.at(i), i, nullptr);
}

void CCaliperDetectorInfo::onROIResized(int index)
{
    // The caliper has two probes at most: an index above 1, or one without a region behind it, is
    // ignored.
    if (!m_pImageWidgetOverlay || !m_pImageWidgetOverlay->roiAt(index) || index > 1) return;
    CJob* job = sensorJob();
    m_CurrentTransformation = job ? job->transformation() : CTransformation();
    // Both regions: the overlay turns or places the other one along and tells of
    // each in turn, and a run between the two saw one region of each arrangement.
    for (int i = 0; i < 2; ++i)
        if (CRoiUI* roi = m_pImageWidgetOverlay->roiAt(i)) handOver(roi, i, &m_CurrentTransformation);
    if (CJob* active = fw()->activeJob()) active->updateDate();
    // Not while it is read: the arrangement read first places default regions, which
    // the regions read next replace, and a run on them logged a failed measurement.
    if (job && job->indexOf(this) >= 0) execute();
}

void CCaliperDetectorInfo::onROIDataChanged()
{
    if (!m_pImageWidgetOverlay) return;
    CJob* job = sensorJob();
    m_CurrentTransformation = job ? job->transformation() : CTransformation();
    const QList<CRoiUI*> rois = m_pImageWidgetOverlay->getROIs();
    for (int i = 0; i < rois.size() && i < 2; ++i) {
        rois.at(i)->setROICordinates();
        handOver(rois.at(i), i, &m_CurrentTransformation);
    }
    if (CJob* active = fw()->activeJob()) active->updateDate();
    // Runs without asking whether the job lists this instance, unlike onROIResized.
    execute();
}

// --- runs and results ---------------------------------------------------------------------------

void CCaliperDetectorInfo::updateOverlayResult()
{
    auto* overlay = qobject_cast<CCaliperImageWidgetOverlay*>(m_pImageWidgetOverlay);
    if (!overlay || !m_pAlgorithm) return;
    // Runs, resets and received result records all end here, so the overlay shows what the
    // algorithm holds at that moment.
    const CDtc_Caliper* c = m_pAlgorithm;
    CaliperOverlayResult r;
    for (int k = 0; k < 2; ++k) {
        r.edgeRow[k] = c->m_dResultRow[k];
        r.edgeCol[k] = c->m_dResultCol[k];
        r.probeScore[k] = c->m_dSearchScore[k];
        r.probeResult[k] = c->m_bSearchOk[k];
        r.threshold[k] = c->m_dThreshold[k];
        r.numValidRays[k] = c->m_nNumValidRay[k];
    }
    r.auxCol = c->m_dAuxCol;
    r.auxRow = c->m_dAuxRow;
    r.score = c->m_dResult;
    r.pass = c->m_bPass;
    overlay->setCaliperOverlayResult(r);
}

int CCaliperDetectorInfo::executeOnImage(CImage* image, CTransformation* pose)
{
    // Only the value 1 counts as active. An inactive detector returns 0 and keeps its former
    // results, so a 0 does not prove that a measurement took place.
    if (m_ucActive != 1) {
        PluginKit::logInactive(m_ucActive);
        return 0;
    }
    if (!image || !m_pAlgorithm) return 0;
    const int result = m_pAlgorithm->Execute(image, pose, 0);
    const int number = m_pImageWidgetOverlay ? m_pImageWidgetOverlay->getROINumber().toInt() : 0;
    PluginKit::logRun(result, number, m_pAlgorithm->m_dResult, m_pAlgorithm->m_bPass);
    // The overlay is brought up to date before the signal, so that receivers find the new result
    // on it.
    updateOverlayResult();
    emit executionCompleted();
    // The region number comes from the overlay. Without one it is 0 and the framework is not told
    // of the run.
    if (m_pImageWidgetOverlay) fw()->onExecutionCompleted(number, m_pAlgorithm->m_bPass);
    updateContextResultAndStatics();
    return result;
}

void CCaliperDetectorInfo::resetResult()
{
    if (!m_pAlgorithm) return;
    // The overlay is refreshed right after, otherwise it would go on showing the result just
    // cleared.
    m_pAlgorithm->ResetResults();
    updateOverlayResult();
}

int CCaliperDetectorInfo::setResultData(QByteArray data, int position)
{
    // Everything is read and checked before anything is taken over.
    PluginKit::ResultHeader header;
    unsigned char found[2] = {0, 0};
    float score[2], row[2], col[2], distance = 0, auxRow = 0, auxCol = 0;
    qint32 valid[2] = {0, 0};
    PluginKit::ResultRegion regions[2];
    // Without an algorithm there is nowhere to put the values, so the record is refused like a
    // malformed one.
    bool ok = m_pAlgorithm && PluginKit::readResultHeader(data, position, header);
    PluginKit::CByteCursor reader(data, position + PluginKit::RESULT_HEADER_SIZE);
    if (ok) {
        // The record is grouped by quantity and not by probe: both flags, both scores, both ray
        // counts, then the rows ahead of the columns. The sequence of these reads is the format,
        // so they must not be rearranged.
        reader.byte(found[0]);
        reader.byte(found[1]);
        reader.float4(score[0]);
        reader.float4(score[1]);
        reader.int4(valid[0]);
        reader.int4(valid[1]);
        reader.float4(row[0]);
        reader.float4(row[1]);
        reader.float4(col[0]);
        reader.float4(col[1]);
        reader.float4(distance);
        reader.float4(auxRow);
        reader.float4(auxCol);
        ok = reader.ok() && valid[0] >= 0 && valid[1] >= 0 && valid[0] <= CALIPER_MAX_RAYS && valid[1] <= CALIPER_MAX_RAYS;
    }
    int end = reader.pos();
    // Each region starts where the one before ended, and end is moved along. The first failure
    // stops the loop, since the start of the next region would be unknown.
    for (int i = 0; ok && i < 2; ++i) ok = PluginKit::readResultRegion(data, end, regions[i], end);
    if (!ok) {
        refuse(QStringLiteral("Caliper: result record of \"%1\" refused").arg(m_strName));
        return data.size();
    }
    CDtc_Caliper* c = m_pAlgorithm;
    // Only the byte 1 is a pass, while the found flags below take anything but 0 as true.
    c->m_bPass = header.passByte == 1;
    c->m_dResult = header.score;
    c->m_nExecTime = header.execTime;
    for (int k = 0; k < 2; ++k) {
        c->m_bSearchOk[k] = found[k] != 0;
        c->m_dSearchScore[k] = score[k];
        c->m_nNumValidRay[k] = valid[k];
        c->m_dResultRow[k] = row[k];
        c->m_dResultCol[k] = col[k];
    }
    c->m_dDistance = distance;
    c->m_dAuxRow = auxRow;
    c->m_dAuxCol = auxCol;
    // The overlay takes the regions as the record holds them, so the picture shows where the
    // sensor measured.
    if (m_pImageWidgetOverlay) {
        m_pImageWidgetOverlay->enable(false);
        for (int i = 0; i < 2; ++i)
            m_pImageWidgetOverlay->setRoiParameters(i, regions[i].shape, regions[i].rect(), regions[i].angleDegrees());
    }
    updateOverlayResult();
    return end;
}

// --- CSV and result items -----------------------------------------------------------------------

QString CCaliperDetectorInfo::csvResultString()
{
    if (!m_pAlgorithm) return QString();
    const CDtc_Caliper* c = m_pAlgorithm;
    // Without a result group the item part of the header stays empty; the values are written all
    // the same.
    const QString items = m_pResultInfoGroup ? m_pResultInfoGroup->getCSV_ResultString() : QString();
    const QString header = PluginKit::csvHeaderLine(translate("m_Detector"), translate("m_Name"), items);
    QString values = PluginKit::csvValueLine(QStringLiteral("Caliper,%1,%2,%3,%4"),
                                            {m_strName, PluginKit::csvReal(c->m_dResult), QString::number(c->m_nExecTime),
                                             PluginKit::csvReal(c->m_dDistance)});
    for (int k = 0; k < 2; ++k) {
        // Edge 1 has no items in the one-region distance mode, so its values are left out to stay
        // in step with the header.
        if (k == 0 && c->m_eProbeType == CALIPER_ONE_ROI_DISTANCE) continue;
        // Score, column, row: the column is the X position, and the order follows the item keys.
        values += QLatin1Char(',') + num(c->m_dSearchScore[k]) + QLatin1Char(',') + num(c->m_dResultCol[k])
                  + QLatin1Char(',') + num(c->m_dResultRow[k]);
    }
    return header + values;
}

void CCaliperDetectorInfo::createResultInfo()
{
    // A group that already has items is left alone, so a second call adds no duplicates.
    if (!m_pResultInfoGroup || !m_pResultInfoGroup->getResultInfoGroup().isEmpty()) return;
    for (unsigned short id = 0; id < kResultItems; ++id) {
        auto* item = new CDetectorResultInfo(id, translate(kResultItemKeys[id]), id == 0 ? 1 : 4, nullptr, true, QString(), QIcon());
        if (id == 0) item->enableForArchive(false);
        m_pResultInfoGroup->appendResultInfo(item);
    }
}

void CCaliperDetectorInfo::retranslateResultInfo()
{
    if (!m_pResultInfoGroup) return;
    // Looks names up by the item's id and not by its place in the group. An id of 10 or more would
    // read past the key list and keeps its name.
    for (CDetectorResultInfo* item : m_pResultInfoGroup->getResultInfoGroup())
        if (item->ID() < kResultItems) item->setName(translate(kResultItemKeys[item->ID()]));
}

// --- parameter map ------------------------------------------------------------------------------

int CCaliperDetectorInfo::getData(QMap<QString, QString>* map)
{
    if (!map || !m_pAlgorithm) return -1;
    const CDtc_Caliper* c = m_pAlgorithm;
    map->insert(QStringLiteral("probe_type"), wordText(c->m_eProbeType, CaliperRoiName));
    map->insert(QStringLiteral("interpolation"), QString::number(c->m_bInterpolation ? 1 : 0));
    for (int k = 0; k < 2; ++k) {
        // Only 1 and 2 have a word; other values are written as an empty one.
        const int t = c->m_nTransition[k];
        map->insert(QStringLiteral("probe_%1_transition").arg(k + 1),
                    (t == 1 || t == 2) ? QString::fromLatin1(kTransitionWords[t]) : QString());
    }
    // Adds the keys that have a text form in the table. Those written by hand around it are marked
    // Text::None there or have no row with a key.
    params().writeMap(*map, *this);
    map->insert(QStringLiteral("Channel_single"), CColorSpecific::getChannelString(c->m_nChannelSingle, false));
    PluginKit::writeTeachPose(*map, c->m_TeachPose);
    return 0;
}

namespace {
// Uses the same reader as setData, so digits and words that pass the check are understood there
// too.
bool isProbeType(const QString& text) { return readWord(text, CaliperRoiName) >= 0; }
} // namespace

bool CCaliperDetectorInfo::checkMap(const QMap<QString, QString>& map, QString* why)
{
    // Built on the first call and then shared by all instances, which works because the rules
    // depend on no instance. The table brings rules for its own keys; the ones added below belong
    // to keys that setData reads by hand.
    static const QList<CMapValue::Rule> rules = [] {
        QList<CMapValue::Rule> r = PluginKit::teachPoseRules() + params().rules();
        r << CMapValue::checkRule(QStringLiteral("probe_type"), isProbeType, QStringLiteral("a probe type"))
          << CMapValue::flagRule(QStringLiteral("interpolation"))
          << CMapValue::checkRule(QStringLiteral("Channel_single"), CColorSpecific::isChannelWord, QStringLiteral("a channel name"));
        for (int k = 1; k <= 2; ++k)
            r << CMapValue::wordRule(QStringLiteral("probe_%1_transition").arg(k),
                                     {QString(), QString::fromLatin1(kTransitionWords[1]), QString::fromLatin1(kTransitionWords[2])});
        return r;
    }();
    return CMapValue::checkRules(map, rules, why);
}

int CCaliperDetectorInfo::setData(QMap<QString, QString>* map)
{
    if (!map || !m_pAlgorithm) return -1;
    // The whole map is checked before the first change, so a rejected one leaves the instance as
    // it was.
    if (!mapAccepted(*map)) return -1;
    CDtc_Caliper* c = m_pAlgorithm;
    setName(map->value(QStringLiteral("name")));
    // A missing key stands for the current type, passed as a digit: type 2 becomes "2" and is read
    // back as 2.
    const int type = readWord(map->value(QStringLiteral("probe_type"), QString::number(c->m_eProbeType)), CaliperRoiName);
    if (type >= 0) {
        // The type's default regions must not replace the regions the block
        // has just read (a reopened job would measure somewhere else).
        QByteArray regions;
        // Names the base class's version explicitly, here and when restoring, so that the same
        // format is written and read back.
        if (m_pImageWidgetOverlay) m_pImageWidgetOverlay->CImageWidgetOverlay::getData(regions, 0);
        setProbeType(type, false);
        if (m_pImageWidgetOverlay && !regions.isEmpty()) {
            m_pImageWidgetOverlay->CImageWidgetOverlay::setData(regions, 0);
            // The regions were replaced on the overlay, so the algorithm has to get them anew at
            // the next initDetectorRois.
            m_bRoisInitialized = false;
        }
    } else refuse(QStringLiteral("Caliper: probe type \"%1\" unknown, kept %2").arg(map->value(QStringLiteral("probe_type"))).arg(c->m_eProbeType));
    // A map without this key switches interpolation on.
    c->m_bInterpolation = map->value(QStringLiteral("interpolation"), QStringLiteral("1")).toInt() != 0;
    for (int k = 0; k < 2; ++k) {
        // The value at this point becomes the default word, so a missing key leaves 1 or 2
        // unchanged.
        const int current = c->m_nTransition[k];
        const QString word = map->value(QStringLiteral("probe_%1_transition").arg(k + 1),
                                        (current == 1 || current == 2) ? QString::fromLatin1(kTransitionWords[current]) : QString());
        // Only the first word gives 1; the other accepted ones, the empty one included, give 2.
        c->m_nTransition[k] = word == QLatin1String(kTransitionWords[1]) ? 1 : 2;
    }
    // Has to come after setProbeType, whose defaults would otherwise overwrite the thresholds,
    // sigmas and ray counts read here.
    params().readMap(*map, *this);
    const QString channelKey = QStringLiteral("Channel_single");
    if (map->contains(channelKey)) {
        const QString word = map->value(channelKey);
        const TChannel channel = CColorSpecific::getChannelType(word);
        // CHANNEL_NONE alone cannot tell an unknown word from a real "None", so the word itself is
        // compared. An unknown one keeps the present channel.
        if (channel != CHANNEL_NONE || word == QLatin1String("None")) c->m_nChannelSingle = channel;
    }
    PluginKit::readTeachPose(*map, c->m_TeachPose);
    return 0;
}

// --- parameter block ----------------------------------------------------------------------------

int CCaliperDetectorInfo::getData(QByteArray& data, int position)
{
    if (!m_pAlgorithm) return position;
    // A negative position appends the block to the data.
    if (position < 0) position = data.size();
    const CDtc_Caliper* c = m_pAlgorithm;
    // Table fields, regions, teach pose and name: setData reads them in the same order, and each
    // writer continues at the offset the one before returned.
    int pos = params().writeBlock(data, position, *this);
    pos = PluginKit::writeRegions(data, pos, m_pImageWidgetOverlay, *c);
    pos = PluginKit::writeTeachPose(data, pos, c->m_TeachPose);
    return PluginKit::writeName(data, pos, m_strName);
}

int CCaliperDetectorInfo::setData(QByteArray data, int position)
{
    if (!m_pAlgorithm) return position;
    // Everything is read and checked first; a short or malformed block
    // leaves the instance as it was.
    PluginKit::CByteCursor reader(data, position);
    // The values stay in a local list until the checks below have passed; applyBlock then puts
    // them into the instance.
    const std::vector<double> fields = params().readBlock(reader);
    const int regionStart = reader.pos();
    PluginKit::CScratchOverlay scratch;
    // The scratch overlay reads the regions only to find where they end, without touching the
    // regions on display. It skips them if the table fields were already cut short.
    if (reader.ok()) reader.setPos(scratch.CImageWidgetOverlay::setData(data, regionStart));
    CTransformation pose;
    QString name;
    reader.teachPose(pose);
    reader.name(name);
    // Signed bytes as the sensor writes them are negative above 127: refused as out of range too.
    auto value = [&](const char* key) { return params().blockValue(fields, key); };
    auto transitionOk = [](double t) { return t >= 0 && t <= 2; };
    // One value out of range refuses the block as a whole. A ray count of 0 does so, as does a
    // probe type byte of 200, which is -56 as a signed byte.
    const bool valid = reader.ok() && validEnum(int(value("probe_type"))) && validEnum(int(value("distance_mode")))
                       && validRays(qint32(value("probe_1_search_rays"))) && validRays(qint32(value("probe_2_search_rays")))
                       && transitionOk(value("probe_1_transition")) && transitionOk(value("probe_2_transition"));
    if (!valid) {
        refuse(QStringLiteral("Caliper: parameter block at position %1 refused (%2 bytes)").arg(position).arg(data.size()));
        // Returns the end of the data, as the true end of a malformed block is not known.
        return data.size();
    }
    const int end = reader.pos();
    CDtc_Caliper* c = m_pAlgorithm;
    // Applied before the regions: the probe type places default regions on the overlay, and the
    // saved ones must be the last to arrive.
    params().applyBlock(*this, fields);
    c->m_TeachPose = pose;
    // The name is a C string inside its length.
    const int nul = name.indexOf(QChar(0));
    setName(nul >= 0 ? name.left(nul) : name);
    // The regions just read reach the algorithm, also when earlier ones had.
    m_bRoisInitialized = false;
    if (m_pImageWidgetOverlay) {
        m_pImageWidgetOverlay->setData(data, regionStart);
        // Hands the new regions over at once, as the flag was cleared just before.
        initDetectorRois();
    } else {
        // Without an overlay of its own the instance takes the regions from the scratch one. They
        // are converted before it goes out of scope at the end of this method.
        const QList<CRoiUI*>& rois = scratch.getROIs();
        for (int i = 0; i < rois.size() && i < 2; ++i) handOver(rois.at(i), i, nullptr);
        m_bRoisInitialized = true;
    }
    // Length of the block alone: read from 120 to 300 it is 180, whatever else the data holds.
    m_nBlockSize = end - position;
    return end;
}
