#include "CEdgeAlignmentInfo.h"

#include "AlignmentFormats.h"
#include "AlignmentInstanceSupport.h"
#include "CEdgeAlignmentWidget.h"
#include "CEdgeAlignmentOverlay.h"
#include "ByteForms.h"
#include "ParamTable.h"

#include <InstanceSupport.h>
#include <Alg_Edge2.h>
#include <EdgeSearch.h>
#include <CAlignmentFrame.h>
#include <CColorSpecific.h>
#include <CDalvin.h>
#include <CDalvinUtils.h>
#include <CDetectorResultInfo.h>
#include <CDetectorResultInfoGroup.h>
#include <CDetectorUI.h>
#include <CJob.h>
#include <CLogger.h>
#include <CResultBar.h>
#include <CRoiUI.h>
#include <CSensor.h>
#include <CTarrow.h>
#include <AuxiliaryImaging.h>
#include <Image.h>
#include <Roi.h>

#include <memory>
#include <AngleUnits.h>

namespace {

// Rays per search region, as the parameter tab offers them: every ray is a
// full edge measurement, so a count from outside is bounded before a run.
constexpr int kMinRays = 1;
constexpr int kMaxRays = 100;
// Teach and found pose between the region data and the tail fields.
constexpr int kEdgePoseBytes = 6 * 4;

bool raysInRange(qint64 rays)
{
    return rays >= kMinRays && rays <= kMaxRays;
}

const char* const kResultKeys[] = {"m_Overall result", "m_Score value",       "m_Execution time",
                                   "m_PosX",           "m_PosY",              "m_DeltaPosX",
                                   "m_DeltaPosY",      "m_Angle",             "m_DeltaAngle",
                                   "m_Result Horizontal", "m_Result Vertical", "m_Score Horizontal",
                                   "m_Score Vertical"};
const int kResultKinds[] = {1, 4, 4, 4, 4, 4, 4, 4, 4, 1, 1, 4, 4};

CAlg_Edge2& edgeAlgorithm(CEdgeAlignmentInfo& s) { return *s.algorithm(); }

template <auto M>
constexpr PluginKit::ParamField<CEdgeAlignmentInfo> edgeField()
{
    return PluginKit::member<CEdgeAlignmentInfo, &edgeAlgorithm, M>();
}

} // namespace

// Ahead of the region data: active flag, colour model, channel, thresholds and
// transitions of the horizontal and vertical search.
const CEdgeAlignmentInfo::EdgeParams& CEdgeAlignmentInfo::headParams()
{
    using PluginKit::Text;
    using PluginKit::Wire;
    using S = CEdgeAlignmentInfo;
    static const EdgeParams table{
        // written as a number, as the byte holds it
        {"Active", Wire::Byte, Text::Int, 1, 0, 1,
         {[](const S& s) { return double(s.m_ucActive); }, [](S& s, double v) { s.m_ucActive = PluginKit::fromDouble<unsigned char>(v); }}},
        {nullptr, Wire::Byte, Text::None, COLOR_SINGLE, 0, 255, edgeField<&CAlg_Edge2::m_eColorModel>()},
        {nullptr, Wire::Byte, Text::None, 1, 0, 255, edgeField<&CAlg_Edge2::m_nChannel>()},
        // edge amplitudes are grey-level steps
        {"ThersholdHorizontal", Wire::Float4, Text::Real, 11, 0, 255, edgeField<&CAlg_Edge2::m_dThresholdHorz>()},
        {"ThersholdVertical", Wire::Float4, Text::Real, 11, 0, 255, edgeField<&CAlg_Edge2::m_dThresholdVert>()},
        {"TransitionHorizontal", Wire::Byte, Text::Int, 2, EDGE_TRANSITION_ANY, EDGE_TRANSITION_FALLING,
         edgeField<&CAlg_Edge2::m_nTransitionHorz>()},
        {"TransitionVertical", Wire::Byte, Text::Int, 2, EDGE_TRANSITION_ANY, EDGE_TRANSITION_FALLING,
         edgeField<&CAlg_Edge2::m_nTransitionVert>()},
    };
    return table;
}

// Behind the region data and the poses: smoothing, search order and ray counts.
// A ray count missing from a map keeps its value.
const CEdgeAlignmentInfo::EdgeParams& CEdgeAlignmentInfo::tailParams()
{
    using PluginKit::Text;
    using PluginKit::Wire;
    constexpr auto keep = PluginKit::Absent::Keep;
    // the smoothing kernel grows with sigma
    static const EdgeParams table{
        {"SigmaHorizontal", Wire::Float4, Text::Real, 1, 0, 20, edgeField<&CAlg_Edge2::m_dSigmaHorz>()},
        {"SigmaVertical", Wire::Float4, Text::Real, 1, 0, 20, edgeField<&CAlg_Edge2::m_dSigmaVert>()},
        {"SearchOrder", Wire::Byte, Text::Int, 2, 0, 2, edgeField<&CAlg_Edge2::m_nSearchOrder>()},
        {"NumRay_Horz", Wire::Int4, Text::Int, 3, kMinRays, kMaxRays, edgeField<&CAlg_Edge2::m_nNumRaysHorz>(), keep},
        {"NumRay_Vert", Wire::Int4, Text::Int, 3, kMinRays, kMaxRays, edgeField<&CAlg_Edge2::m_nNumRaysVert>(), keep},
    };
    return table;
}

CEdgeAlignmentInfo::CEdgeAlignmentInfo(QString id) : CDetectorInfo(id), m_pAlgorithm(nullptr), m_pWidget(nullptr)
{
    blockSignals(true);
    auto* o = new CEdgeAlignmentOverlay(id);
    m_pImageWidgetOverlay = o;
    CDalvin* fw = CDalvin::getInstance();
    if (CDetectorUI* entry = fw->getNavigatable(id))
        m_pWidget = qobject_cast<CEdgeAlignmentWidget*>(entry->widget());
    connect(o, &CEdgeAlignmentOverlay::roiResizedIndex, this, &CEdgeAlignmentInfo::onROIResized);
    connect(o, &CEdgeAlignmentOverlay::roiRotated, this, &CEdgeAlignmentInfo::onROIResized);
    connect(o, &CImageWidgetOverlay::overlayDataChanged, this, &CEdgeAlignmentInfo::onROIDataChanged);
    m_pAlgorithm = PluginKit::newAtJobSize<CAlg_Edge2>();
    PluginKit::finishConstruction(this, m_bRoisInitialized);
    m_strName = QStringLiteral("Alignment Detector");
    blockSignals(false);
}

CEdgeAlignmentInfo::~CEdgeAlignmentInfo()
{
    PluginKit::deleteInOrder(m_pImageWidgetOverlay, m_pAlgorithm);
    AlignmentSupport::deleteResultItems(m_pResultInfoGroup);
}

CEdgeAlignmentOverlay* CEdgeAlignmentInfo::overlay() const
{
    return static_cast<CEdgeAlignmentOverlay*>(m_pImageWidgetOverlay);
}

CAlignment* CEdgeAlignmentInfo::alignmentDetector()
{
    return m_pAlgorithm;
}

CJob* CEdgeAlignmentInfo::sensorJob()
{
    return AlignmentSupport::sensorJob();
}

void CEdgeAlignmentInfo::setDefaults()
{
    headParams().setDefaults(*this);
    tailParams().setDefaults(*this);
    CDetectorInfo::setDefaults();
    modifyResultInfo(0, true);
}

// --- parameter block and map --------------------------------------------------------------------

int CEdgeAlignmentInfo::getData(QByteArray& data, int position)
{
    const CAlg_Edge2& a = *m_pAlgorithm;
    int p = m_pImageWidgetOverlay->getData(data, headParams().writeBlock(data, position, *this));
    for (double v : {a.m_TeachPose.m_dCol, a.m_TeachPose.m_dRow, a.m_TeachPose.m_dAngle, a.m_FoundPose.m_dCol,
                     a.m_FoundPose.m_dRow, a.m_FoundPose.m_dAngle}) {
        CTarrow::floatTo4Byte(float(v), data, p);
        p += 4;
    }
    p = tailParams().writeBlock(data, p, *this);
    m_nBlockSize = p - position;
    return p;
}

int CEdgeAlignmentInfo::setData(QByteArray data, int position)
{
    m_bReferencePending = false;
    // Checked as a whole first: a short block is refused and changes nothing.
    const int headBytes = headParams().blockSize();
    const int regionsEnd = CEdgeAlignmentOverlay::measureData(data, position + headBytes);
    if (position < 0 || !CTarrow::hasBytes(data, position, headBytes) || regionsEnd < 0 ||
        !CTarrow::hasBytes(data, regionsEnd, kEdgePoseBytes + tailParams().blockSize())) {
        CLogger::logMessage(QStringLiteral("Edge alignment block refused: cut short or malformed"),
                            QStringLiteral("LOG_EXCEPTION"));
        return data.size();
    }
    PluginKit::CByteCursor r(data, position);
    const std::vector<double> head = headParams().readBlock(r);
    r.setPos(regionsEnd);
    float v[6] = {};
    for (float& f : v)
        r.float4(f);
    const std::vector<double> tail = tailParams().readBlock(r);
    const double blockRaysHorz = tailParams().blockValue(tail, "NumRay_Horz");
    const double blockRaysVert = tailParams().blockValue(tail, "NumRay_Vert");
    if (!raysInRange(qint64(blockRaysHorz)) || !raysInRange(qint64(blockRaysVert))) {
        CLogger::logMessage(QStringLiteral("Edge alignment block refused: %1/%2 rays outside %3..%4")
                                .arg(qint64(blockRaysHorz))
                                .arg(qint64(blockRaysVert))
                                .arg(kMinRays)
                                .arg(kMaxRays),
                            QStringLiteral("LOG_EXCEPTION"));
        return data.size();
    }
    CAlg_Edge2& a = *m_pAlgorithm;
    headParams().applyBlock(*this, head);
    m_pImageWidgetOverlay->setData(data, position + headBytes);
    a.m_TeachPose.m_dCol = v[0];
    a.m_TeachPose.m_dRow = v[1];
    a.m_TeachPose.SetAngle(v[2]);
    a.m_FoundPose.m_dCol = v[3];
    a.m_FoundPose.m_dRow = v[4];
    a.m_FoundPose.SetAngle(v[5]);
    tailParams().applyBlock(*this, tail);
    applySearchOrder();
    return r.pos();
}

void CEdgeAlignmentInfo::applySearchOrder()
{
    CAlg_Edge2& a = *m_pAlgorithm;
    CEdgeAlignmentOverlay* o = overlay();
    if (CResultBar* bar = o->resultBar(0))
        bar->setThresholdRange(int(float(a.m_dThresholdHorz)), int(float(a.m_dThresholdHorz)));
    if (CResultBar* bar = o->resultBar(1))
        bar->setThresholdRange(int(float(a.m_dThresholdVert)), int(float(a.m_dThresholdVert)));
    o->setSearchOrder(a.m_nSearchOrder);
    if (a.m_nSearchOrder == 0)
        o->showOverlay(1, false);
    else if (a.m_nSearchOrder == 1)
        o->showOverlay(0, false);
    modifyResultInfo(0, true);
}

int CEdgeAlignmentInfo::getData(QMap<QString, QString>* map)
{
    if (!map)
        return 0;
    const CAlg_Edge2& a = *m_pAlgorithm;
    map->insert(QStringLiteral("Name"), m_strName);
    headParams().writeMap(*map, *this);
    AlignmentSupport::writePoseKeys(*map, a.m_TeachPose, a.m_FoundPose);
    tailParams().writeMap(*map, *this);
    map->insert(QStringLiteral("Channel_single"), CColorSpecific::getChannelString(a.m_nChannel, false));
    return 0;
}

bool CEdgeAlignmentInfo::checkMap(const QMap<QString, QString>& map, QString* why)
{
    static const QList<CMapValue::Rule> rules =
        AlignmentSupport::commonRules() + headParams().rules() + tailParams().rules();
    return CMapValue::checkRules(map, rules, why);
}

int CEdgeAlignmentInfo::setData(QMap<QString, QString>* map)
{
    m_bReferencePending = false;
    if (!map)
        return 0;
    const QMap<QString, QString>& m = *map;
    CAlg_Edge2& a = *m_pAlgorithm;
    // Checked before anything is taken over: a map with a value out of range
    // (a ray count above all) is refused as a whole.
    if (!mapAccepted(m))
        return -1;
    m_strName = AlignmentSupport::readName(m);
    headParams().readMap(m, *this);
    AlignmentSupport::readPoseKeys(m, a.m_TeachPose, a.m_FoundPose);
    // The teach pose is a position, not a shift: it places the alignment
    // frame, never the search regions (which the map's region keys hold).
    if (CAlignmentFrame* frame = m_pImageWidgetOverlay->getAlignmentFrame())
        if (a.m_TeachPose.m_dCol != 0.0 || a.m_TeachPose.m_dRow != 0.0 || a.m_TeachPose.m_dAngle != 0.0)
            frame->setTransfroms(a.m_TeachPose.m_dCol, a.m_TeachPose.m_dRow, a.m_TeachPose.m_dAngle * kRadToDeg, false);
    tailParams().readMap(m, *this);
    const QString channel =
        m.value(QStringLiteral("Channel_single"), CColorSpecific::getChannelString(a.m_nChannel, false));
    a.m_nChannel = CColorSpecific::getChannelType(channel);
    applySearchOrder();
    return 0;
}

// --- result record ---------------------------------------------------------------------------------

AlignmentFormat::EdgeRecord CEdgeAlignmentInfo::recordOf(const CAlg_Edge2& a)
{
    AlignmentFormat::EdgeRecord r;
    r.header.passByte = a.m_bPass ? 1 : 0;
    r.header.score = float(a.m_dResult);
    r.header.execTime = a.m_nExecTime;
    r.header.frameColumn = float(a.m_dDeltaCol);
    r.header.frameRow = float(a.m_dDeltaRow);
    // A turn is measured only where both edges were found and their lines agree
    // on it (the search leaves the angle at 0 otherwise); without one the part
    // has not turned, whatever tilt the taught edges had.
    const bool turnMeasured = a.m_bResultHorz && a.m_bResultVert && a.m_dAngle != 0.0;
    r.header.frameAngle = turnMeasured ? float(NormalizeAngle(a.m_dAngle - a.m_TeachPose.m_dAngle)) : 0.0f;
    r.resultHorz = a.m_bResultHorz ? 1 : 0;
    r.resultVert = a.m_bResultVert ? 1 : 0;
    r.scoreHorz = float(a.m_dScoreHorz);
    r.scoreVert = float(a.m_dScoreVert);
    r.deltaColumn = float(a.m_dDeltaCol);
    r.deltaRow = float(a.m_dDeltaRow);
    r.positionColumn = float(a.m_dPosCol);
    r.positionRow = float(a.m_dPosRow);
    r.foundHorz = a.m_bFoundHorz;
    r.foundVert = a.m_bFoundVert;
    for (unsigned i = 0; a.m_pRoi && i < a.m_nNumRoi; ++i) {
        const CRoi* roi = a.m_pRoi[i];
        if (!roi)
            continue;
        r.regions.append({PluginKit::SHAPE_RECTANGLE, float(roi->GetCenterCol()), float(roi->GetCenterRow()),
                          float(roi->GetHalfWidth()), float(roi->GetHalfHeight()), float(roi->GetAngle())});
    }
    return r;
}

int CEdgeAlignmentInfo::setResultData(QByteArray data, int position)
{
    AlignmentFormat::EdgeRecord r;
    int next = data.size();
    if (!AlignmentFormat::readEdgeRecord(data, position, r, next))
        return data.size();
    CAlg_Edge2& a = *m_pAlgorithm;
    a.m_bPass = r.header.passByte != 0;
    a.m_dResult = r.header.score;
    a.m_nExecTime = r.header.execTime;
    a.m_bResultHorz = r.resultHorz != 0;
    a.m_bResultVert = r.resultVert != 0;
    a.m_dScoreHorz = r.scoreHorz;
    a.m_dScoreVert = r.scoreVert;
    CEdgeAlignmentOverlay* o = overlay();
    if (CResultBar* bar = o->resultBar(0))
        bar->setTotalResult(a.m_bResultHorz, int(a.m_dScoreHorz));
    if (CResultBar* bar = o->resultBar(1))
        bar->setTotalResult(a.m_bResultVert, int(a.m_dScoreVert));
    a.m_dDeltaCol = r.deltaColumn;
    a.m_dDeltaRow = r.deltaRow;
    a.m_dPosCol = r.positionColumn;
    a.m_dPosRow = r.positionRow;
    a.m_bFoundHorz = r.foundHorz;
    a.m_bFoundVert = r.foundVert;
    a.m_dAngle = a.m_TeachPose.m_dAngle + r.header.frameAngle;
    // A direction not searched gives no place across it (its position stays 0):
    // the part has not moved that way, so the found pose keeps the taught one there.
    if (a.m_bPass)
        a.m_FoundPose = CTransformation(a.m_bResultVert ? a.m_dPosRow : a.m_TeachPose.m_dRow,
                                        a.m_bResultHorz ? a.m_dPosCol : a.m_TeachPose.m_dCol, a.m_dAngle);
    CSensor* sensor = CDalvin::getInstance()->sensor();
    CJob* job = sensorJob();
    if (job && sensor->sensorMode() == 3) {
        if (CAlignmentFrame* frame = o->getAlignmentFrame())
            frame->setTransfroms(r.header.frameColumn, r.header.frameRow, r.header.frameAngle * kRadToDeg, false);
    } else if (job && a.m_bPass && job->alignmentDetectorInfo() == this) {
        // The job's pose carries the taught edges onto the found ones (the
        // record's displacement, turned about the found place). Only the
        // job's alignment (its first) moves the job.
        const CTransformation taught(a.m_dPosRow - a.m_dDeltaRow, a.m_dPosCol - a.m_dDeltaCol, 0.0);
        job->setTransformation(PoseBetween(taught, CTransformation(a.m_dPosRow, a.m_dPosCol, r.header.frameAngle)));
    }
    updateResult();
    // The overlay has its two search regions; further entries of a record
    // have no region to go to and must not add any.
    for (int i = 0; i < r.regions.size() && i < m_pImageWidgetOverlay->getROIs().size(); ++i) {
        const PluginKit::ResultRegion& e = r.regions.at(i);
        o->setRoiParameters(i, e.shape, e.rect(), e.angleDegrees());
    }
    return next;
}

void CEdgeAlignmentInfo::updateResult()
{
    const CAlg_Edge2& a = *m_pAlgorithm;
    CEdgeAlignmentOverlay* o = overlay();
    o->setResult(0, a.m_dScoreHorz, a.m_bResultHorz);
    o->setResult(1, a.m_dScoreVert, a.m_bResultVert);
    // A failed search found no place of the part (one edge alone gives a
    // position of 0 across it): the frame goes to the origin, where it is not drawn.
    // One edge alone is marked where its rays' middle meets it, not on the image's border.
    if (a.m_bPass) {
        const CRoi* horz = m_pAlgorithm->GetRoi(0);
        const CRoi* vert = m_pAlgorithm->GetRoi(1);
        const double col = a.m_bResultHorz || !vert ? a.m_dPosCol : vert->GetCenterCol();
        const double row = a.m_bResultVert || !horz ? a.m_dPosRow : horz->GetCenterRow();
        o->setFrameTransfroms(col, row, a.m_dAngle * kRadToDeg);
    }
    else
        o->setFrameTransfroms(0.0, 0.0, 0.0);
    if (m_pWidget)
        m_pWidget->updateData(this, true);
}

CTransformation CEdgeAlignmentInfo::tranfoAligmentExecute()
{
    return m_pAlgorithm->m_FoundPose;
}

void CEdgeAlignmentInfo::resetResult()
{
    if (m_pAlgorithm->m_bTaught)
        m_pAlgorithm->ResetResults();
}

// --- runs ------------------------------------------------------------------------------------------------

bool CEdgeAlignmentInfo::runOnCurrentImage(bool teach)
{
    CSensor* sensor = CDalvin::getInstance()->sensor();
    if (!sensor || !sensor->currentCImage())
        return false;
    handOverRegions();
    QMap<TChannel, unsigned char*> channels;
    std::unique_ptr<CImage> image(CJob::generateImageFromChannels(channels, m_pAlgorithm->m_eColorModel,
                                                                  static_cast<TChannel>(m_pAlgorithm->m_nChannel)));
    if (!image) {
        CJob::destroyGeneratedChannels(channels);
        return false;
    }
    if (teach) {
        if (m_pAlgorithm->Teach(image.get()) != 0 || !m_pAlgorithm->m_bTaught) {
            // Not taught: no result and no pose to show, and no reference
            // either. A saved job holding the one taken before would read as
            // taught, miss the edges there and fail the others, which look
            // where they were taught in this session.
            m_pAlgorithm->m_TeachPose = CTransformation();
            m_pAlgorithm->ResetResults();
            updateResult();
        } else {
            AlignmentSupport::carryFollowers(m_seen, this);
        }
    } else if (m_pAlgorithm->m_bTaught) {
        m_pAlgorithm->Execute(image.get(), 0);
        noteMisses(image.get());
        QByteArray record;
        AlignmentFormat::writeEdgeRecord(record, 0, recordOf(*m_pAlgorithm));
        image.reset();
        CJob::destroyGeneratedChannels(channels);
        setResultData(record, 0);
        AlignmentSupport::notePart(m_seen, this);
        AlignmentSupport::reportRun(this, m_pAlgorithm->m_bPass);
        return true;
    } else {
        // Without a reference there is nothing to find: a failed run, shown
        // as such in the job's list rather than no verdict at all.
        // A search as at teach time shows which regions hold their edges.
        m_pAlgorithm->m_bTeaching = true;
        m_pAlgorithm->Execute(image.get(), 0);
        m_pAlgorithm->m_bTeaching = false;
        noteMisses(image.get());
        m_pAlgorithm->ResetResults();
        updateResult();
        AlignmentSupport::reportRun(this, false);
    }
    image.reset();
    CJob::destroyGeneratedChannels(channels);
    return true;
}

void CEdgeAlignmentInfo::noteMisses(const CImage* image)
{
    const CAlg_Edge2& a = *m_pAlgorithm;
    CEdgeAlignmentOverlay* o = overlay();
    const struct
    {
        bool searched, found;
        int transition;
        double sigma, threshold;
    } search[2] = {{a.m_nSearchOrder != 1, a.m_bFoundHorz != 0, a.m_nTransitionHorz, a.m_dSigmaHorz, a.m_dThresholdHorz},
                   {a.m_nSearchOrder != 0, a.m_bFoundVert != 0, a.m_nTransitionVert, a.m_dSigmaVert, a.m_dThresholdVert}};
    for (int i = 0; i < 2; ++i) {
        const auto& s = search[i];
        const CRoi* region = m_pAlgorithm->GetRoi(i);
        if (a.m_bPass || !s.searched || s.found || !region || !image) {
            o->setMiss(i, CEdgeAlignmentOverlay::MissNone, s.transition);
            continue;
        }
        // The whole region as one ray: an edge of the other transition tells
        // which to choose; else one of the transition chosen that the rays did
        // not take is not straight.
        auto edgeOf = [&](int transition) {
            int count = 0;
            double position = 0, strength = 0;
            return MeasureEdgePosition(image, region, transition, &count, &position, &strength, s.sigma,
                                       s.threshold * 0.01) == 0 &&
                   count > 0 && strength * 100.0 >= s.threshold;
        };
        int miss = CEdgeAlignmentOverlay::MissTooWeak;
        if (!region->IsInsideImage(image->m_nRows, image->m_nCols))
            miss = CEdgeAlignmentOverlay::MissOutside;
        else if ((s.transition == 1 || s.transition == 2) && edgeOf(s.transition == 1 ? 2 : 1))
            miss = CEdgeAlignmentOverlay::MissOtherTransition;
        else if (edgeOf(s.transition))
            miss = CEdgeAlignmentOverlay::MissNotStraight;
        o->setMiss(i, miss, s.transition);
    }
}

void CEdgeAlignmentInfo::reexecuteJob()
{
    if (CJob* job = sensorJob())
        job->execute(true, false, 1);
    emit executionCompleted();
}

bool CEdgeAlignmentInfo::hasReference() const
{
    const CAlg_Edge2& a = *m_pAlgorithm;
    const bool horz = a.m_nSearchOrder == 0 || a.m_nSearchOrder == 2;
    const bool vert = a.m_nSearchOrder == 1 || a.m_nSearchOrder == 2;
    return (!horz || a.m_TeachPose.m_dCol != 0.0) && (!vert || a.m_TeachPose.m_dRow != 0.0);
}

void CEdgeAlignmentInfo::teachInternal()
{
    m_pAlgorithm->TeachInternal();
    if (!hasReference()) {
        m_pAlgorithm->m_bTaught = false;
        m_pAlgorithm->ResetResults();
    }
}

int CEdgeAlignmentInfo::execute()
{
    // The search runs on the sensor; here the current image stands in for it.
    if (m_bReferencePending && runOnCurrentImage(true))
        m_bReferencePending = false;
    runOnCurrentImage(false);
    reexecuteJob();
    return 1;
}

int CEdgeAlignmentInfo::executeOnImage(CImage*, CTransformation*)
{
    if (m_ucActive == 0)
        return 0;
    runOnCurrentImage(false);
    if (CJob* job = sensorJob())
        job->execute(false, false, 1);
    emit executionCompleted();
    return 1;
}

void CEdgeAlignmentInfo::teach()
{
    // Teaching takes the edges found now as the reference position.
    if (runOnCurrentImage(true))
        m_bReferencePending = false;
    runOnCurrentImage(false);
    reexecuteJob();
}

void CEdgeAlignmentInfo::keepPoseOfImageShown()
{
    // Other rays, smoothing or threshold can take another point of the same
    // edges (fewer rays: where their middle meets an edge, not where the lines
    // cross): against the reference the old settings found, the job moved on
    // the very image it was taught on. Where the part was found on the image
    // shown, the reference is taught there again and the others stay on the
    // same place of the part, as after a re-teach on a moved part; one edge's
    // place alone is no point of the part that a turn could carry back.
    CAlg_Edge2& a = *m_pAlgorithm;
    CSensor* sensor = CDalvin::getInstance()->sensor();
    if (!a.m_bTaught || !AlignmentSupport::seenHere(m_seen) || !sensor || !sensor->currentCImage())
        return;
    handOverRegions();
    QMap<TChannel, unsigned char*> channels;
    std::unique_ptr<CImage> image(CJob::generateImageFromChannels(channels, a.m_eColorModel,
                                                                  static_cast<TChannel>(a.m_nChannel)));
    const CTransformation reference = a.m_TeachPose;
    if (image && a.Teach(image.get()) == 0 && a.m_bTaught) {
        AlignmentSupport::carryFollowers(m_seen, this);
    } else {
        // Nothing found with them here: the run says so, the reference stays.
        a.m_TeachPose = reference;
        a.m_bTaught = true;
    }
    a.ResetResults();
    image.reset();
    CJob::destroyGeneratedChannels(channels);
}

int CEdgeAlignmentInfo::executeTeach(bool)
{
    if (CJob* job = sensorJob())
        m_CurrentTransformation = job->transformation();
    handOverRegions();
    reexecuteJob();
    return 0;
}

void CEdgeAlignmentInfo::handOverRegions()
{
    if (m_bRoisInitialized)
        return;
    AlignmentSupport::handOverAllRegions(m_pImageWidgetOverlay, m_pAlgorithm);
    m_bRoisInitialized = true;
}

void CEdgeAlignmentInfo::updateOverlayData()
{
    handOverRegions();
    CEdgeAlignmentOverlay* o = overlay();
    const int h = int(float(m_pAlgorithm->m_dThresholdHorz)), v = int(float(m_pAlgorithm->m_dThresholdVert));
    if (CResultBar* bar = o->resultBar(0))
        bar->setThresholdRange(h, h);
    if (CResultBar* bar = o->resultBar(1))
        bar->setThresholdRange(v, v);
    teachInternal();
}

void CEdgeAlignmentInfo::onReset()
{
    m_bRoisInitialized = false;
    handOverRegions();
    reexecuteJob();
}

void CEdgeAlignmentInfo::onROIDataChanged(unsigned char)
{
    // Moved search regions look at other edges: the edges found there now
    // are the new reference, and the verdict shows at once.
    AlignmentSupport::handOverAllRegions(m_pImageWidgetOverlay, m_pAlgorithm);
    if (CJob* job = CDalvin::getInstance()->activeJob())
        job->updateDate();
    teach();
}

void CEdgeAlignmentInfo::onROIResized(int index)
{
    std::unique_ptr<CRoi> region(CDalvinUtils::convertRoi(m_pImageWidgetOverlay->roiAt(index)));
    if (CRoi* slot = region ? m_pAlgorithm->GetRoi(index) : nullptr)
        CDalvinUtils::copyRoiData(region.get(), slot);
    if (CJob* frameworkJob = CDalvin::getInstance()->activeJob())
        frameworkJob->updateDate();
    teach();
}

// --- CSV and result items -------------------------------------------------------------------------------

QString CEdgeAlignmentInfo::csvResultString()
{
    const CAlg_Edge2& a = *m_pAlgorithm;
    const QString header = PluginKit::csvHeaderLine(tr("m_Detector"), tr("m_Name"),
                                                   m_pResultInfoGroup ? m_pResultInfoGroup->getCSV_ResultString()
                                                                      : QString());
    QString format = QStringLiteral("Edge Alignment,%1,%2,%3,%4,%5,%6,%7");
    QStringList values = {m_strName,
                          PluginKit::csvReal(a.m_dResult),
                          QString::number(a.m_nExecTime),
                          PluginKit::csvReal(a.m_dPosCol),
                          PluginKit::csvReal(a.m_dPosRow),
                          PluginKit::csvReal(a.m_dDeltaCol),
                          PluginKit::csvReal(a.m_dDeltaRow)};
    const QString h = QString::number(a.m_bResultHorz ? 1 : 0), v = QString::number(a.m_bResultVert ? 1 : 0);
    switch (a.m_nSearchOrder) {
    case 0:
        format += QStringLiteral(",%8,%9");
        values << h << PluginKit::csvReal(a.m_dScoreHorz);
        break;
    case 1:
        format += QStringLiteral(",%8,%9");
        values << v << PluginKit::csvReal(a.m_dScoreVert);
        break;
    case 2:
        format += QStringLiteral(",%8,%9,%10,%11");
        values << h << v << PluginKit::csvReal(a.m_dScoreHorz) << PluginKit::csvReal(a.m_dScoreVert);
        break;
    default: break;
    }
    return header + PluginKit::csvValueLine(format, values);
}

void CEdgeAlignmentInfo::createResultInfo()
{
    QStringList names;
    QList<int> kinds;
    for (int id = 0; id < 13; ++id) {
        names << tr(kResultKeys[id]);
        kinds << kResultKinds[id];
    }
    AlignmentSupport::createResultItems(m_pResultInfoGroup, names, kinds);
}

void CEdgeAlignmentInfo::retranslateResultInfo()
{
    if (!m_pResultInfoGroup)
        return;
    for (CDetectorResultInfo* item : m_pResultInfoGroup->getResultInfoGroup())
        if (item && item->ID() < 13)
            item->setName(tr(kResultKeys[item->ID()]));
}

void CEdgeAlignmentInfo::modifyResultInfo(unsigned char, bool notify)
{
    if (!m_pResultInfoGroup)
        return;
    QMap<unsigned short, bool> visibility;
    switch (m_pAlgorithm->m_nSearchOrder) {
    case 0: visibility = {{9, true}, {11, true}, {10, false}, {12, false}}; break;
    case 1: visibility = {{9, false}, {11, false}, {10, true}, {12, true}}; break;
    case 2: visibility = {{9, true}, {11, true}, {10, true}, {12, true}}; break;
    default: break;
    }
    updateResultInfo(visibility);
    if (notify)
        CDalvin::getInstance()->onDetectorResultParamChanged(m_strName, visibility);
}
