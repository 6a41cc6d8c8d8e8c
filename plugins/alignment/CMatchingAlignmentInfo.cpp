#include "CMatchingAlignmentInfo.h"

#include "AlignmentFormats.h"
#include "AlignmentInstanceSupport.h"
#include "CContourAlignmentOverlay.h"
#include "IMatchingAlignmentHost.h"
#include "ByteForms.h"
#include "ParamTable.h"

#include <InstanceSupport.h>
#include <Alignment.h>
#include <AuxiliaryImaging.h>
#include <CAlignmentFrame.h>
#include <CColorSpecific.h>
#include <CDalvin.h>
#include <CDalvinUtils.h>
#include <CDetectorResultInfo.h>
#include <CDetectorResultInfoGroup.h>
#include <CDetectorUI.h>
#include <CImageWidget.h>
#include <CImageWindow.h>
#include <CJob.h>
#include <CLogger.h>
#include <CMainWindow.h>
#include <CResultBar.h>
#include <CRoiUI.h>
#include <CSensor.h>
#include <CTarrow.h>
#include <Image.h>
#include <Roi.h>

#include <cmath>
#include <memory>
#include <AngleUnits.h>

namespace {

// Teach and found pose.
constexpr int kPoseBytes = 6 * 4;

CAlignment& alignmentOf(CMatchingAlignmentInfo& s) { return *s.alignmentDetector(); }

template <auto M>
constexpr PluginKit::ParamField<CMatchingAlignmentInfo> alignmentField()
{
    return PluginKit::member<CMatchingAlignmentInfo, &alignmentOf, M>();
}

} // namespace

// Ahead of the regions: active flag, colour model, channel (its map form is the
// channel word).
const CMatchingAlignmentInfo::AlignParams& CMatchingAlignmentInfo::frontParams()
{
    using PluginKit::Text;
    using PluginKit::Wire;
    using S = CMatchingAlignmentInfo;
    static const AlignParams table{
        // written as a number, as the byte holds it
        {"Active", Wire::Byte, Text::Int, 1, 0, 1,
         {[](const S& s) { return double(s.m_ucActive); }, [](S& s, double v) { s.m_ucActive = PluginKit::fromDouble<unsigned char>(v); }}},
        {nullptr, Wire::Byte, Text::None, COLOR_SINGLE, 0, 255, alignmentField<&CAlignment::m_eColorModel>()},
        {nullptr, Wire::Byte, Text::None, 1, 0, 255, alignmentField<&CAlignment::m_nChannel>()},
    };
    return table;
}

// Behind the poses: the angle range (radians; its default is the detector's
// own, completeConstruction), a text the map was written from keeps the angle in full.
// A step of 0 lets the algorithm choose; above 11.25 degrees it gives fewer
// model angles than it is built for.
const CMatchingAlignmentInfo::AlignParams& CMatchingAlignmentInfo::angleParams()
{
    using PluginKit::kKeep;
    using PluginKit::Text;
    using PluginKit::Wire;
    using S = CMatchingAlignmentInfo;
    constexpr double turn = 6.2832; // a little over 2 pi: rounded angles of a full turn pass
    static const AlignParams table{
        {"AngleStart", Wire::Float4, Text::Real, kKeep, -turn, turn,
         {[](const S& s) { return *s.m_results.angleStart; }, [](S& s, double v) { *s.m_results.angleStart = v; }}},
        {"AngleExtent", Wire::Float4, Text::Real, kKeep, 0, turn,
         {[](const S& s) { return *s.m_results.angleExtent; }, [](S& s, double v) { *s.m_results.angleExtent = v; }}},
        {"AngleStep", Wire::Float4, Text::Real, kKeep, 0, 0.1964,
         {[](const S& s) { return *s.m_results.angleStep; }, [](S& s, double v) { *s.m_results.angleStep = v; }}},
    };
    return table;
}

// Behind the detector's own fields: the pass range (percent) and its invert;
// the angle range's invert is the page's, in the map only.
const CMatchingAlignmentInfo::AlignParams& CMatchingAlignmentInfo::rangeParams()
{
    using PluginKit::Text;
    using PluginKit::Wire;
    using S = CMatchingAlignmentInfo;
    static const AlignParams table{
        {"ThresholdMin", Wire::Float4, Text::Real, 50.0, 0, PluginKit::kMaxPercent, alignmentField<&CAlignment::m_dResultMin>()},
        {"ThresholdMax", Wire::Float4, Text::Real, 100.0, 0, PluginKit::kMaxPercent, alignmentField<&CAlignment::m_dResultMax>()},
        {"Threshold_Invert", Wire::Byte, Text::Flag, 0, 0, 1, alignmentField<&CAlignment::m_bInvert>()},
        {"Angle_Range_Invert", Wire::None, Text::Flag, PluginKit::kKeep, 0, 1,
         {[](const S& s) { return s.m_bAngleRangeInvert ? 1.0 : 0.0; }, [](S& s, double v) { s.m_bAngleRangeInvert = v != 0; }}},
    };
    return table;
}

CMatchingAlignmentInfo::CMatchingAlignmentInfo(const QString& id, CContourAlignmentOverlay* overlay)
    : CMatchingInstance(id)
{
    m_pImageWidgetOverlay = overlay;
    if (CDetectorUI* entry = CDalvin::getInstance()->getNavigatable(id))
        m_pHost = dynamic_cast<IMatchingAlignmentHost*>(entry->widget());
}

void CMatchingAlignmentInfo::completeConstruction(CAlignment* algorithm, const Results& results,
                                                  const AngleRange& angleDefaults)
{
    m_pBase = algorithm;
    m_results = results;
    m_angleDefaults = angleDefaults;
    CContourAlignmentOverlay* o = overlay();
    // No connection of plain resizes: the search region reaches the algorithm when a resize is done.
    connect(o, &CImageWidgetOverlay::overlayDataChanged, this, &CMatchingAlignmentInfo::onROIDataChanged);
    connect(o, &CImageWidgetOverlay::shapeChangedByPurpose, this, &CMatchingAlignmentInfo::onROIShapeChanged);
    connectPatternSignals(o, dynamic_cast<QObject*>(m_pHost));
    PluginKit::finishConstruction(this, m_bRoisInitialized);
    m_strName = QStringLiteral("Alignment Detector");
}

void CMatchingAlignmentInfo::setDefaults()
{
    CDetectorInfo::setDefaults();
    frontParams().setDefaults(*this);
    *m_results.angleStart = m_angleDefaults.start;
    *m_results.angleExtent = m_angleDefaults.extent;
    *m_results.angleStep = m_angleDefaults.step;
    setOwnDefaults();
    rangeParams().setDefaults(*this);
}

CMatchingAlignmentInfo::~CMatchingAlignmentInfo()
{
    delete m_pImageWidgetOverlay;
    m_pImageWidgetOverlay = nullptr;
    AlignmentSupport::deleteResultItems(m_pResultInfoGroup);
}

CContourAlignmentOverlay* CMatchingAlignmentInfo::overlay() const
{
    return static_cast<CContourAlignmentOverlay*>(m_pImageWidgetOverlay);
}

CJob* CMatchingAlignmentInfo::sensorJob()
{
    return AlignmentSupport::sensorJob();
}

CJob* CMatchingAlignmentInfo::frameworkJob()
{
    return AlignmentSupport::frameworkJob();
}

// --- parameter block and map -----------------------------------------------------------------

int CMatchingAlignmentInfo::getData(QByteArray& data, int position)
{
    const CAlignment& a = *m_pBase;
    int p = m_pImageWidgetOverlay->getData(data, frontParams().writeBlock(data, position, *this));
    for (double v : {a.m_TeachPose.m_dCol, a.m_TeachPose.m_dRow, a.m_TeachPose.m_dAngle, a.m_FoundPose.m_dCol,
                     a.m_FoundPose.m_dRow, a.m_FoundPose.m_dAngle})
        p = PluginKit::putFloat(data, p, static_cast<float>(v));
    p = angleParams().writeBlock(data, p, *this);
    p = writeMiddle(data, p);
    p = rangeParams().writeBlock(data, p, *this);
    m_nBlockSize = p - position;
    return p;
}

int CMatchingAlignmentInfo::setData(QByteArray data, int position)
{
    m_bStored = true;
    // The whole block is checked before anything is taken over.
    const int frontBytes = frontParams().blockSize();
    const int overlayEnd = position >= 0 && CTarrow::hasBytes(data, position, frontBytes)
                               ? CContourAlignmentOverlay::measureData(data, position + frontBytes)
                               : -1;
    if (overlayEnd < 0 || !CTarrow::hasBytes(data, overlayEnd,
                                             kPoseBytes + angleParams().blockSize() + middleSize() + rangeParams().blockSize())) {
        CLogger::logMessage(QStringLiteral("Alignment block refused: cut short or malformed"),
                            QStringLiteral("LOG_EXCEPTION"));
        return data.size();
    }
    CAlignment& a = *m_pBase;
    PluginKit::CByteCursor front(data, position);
    frontParams().applyBlock(*this, frontParams().readBlock(front));
    m_pImageWidgetOverlay->setData(data, position + frontBytes);
    PluginKit::CByteCursor r(data, overlayEnd);
    float v[6] = {};
    for (float& f : v)
        r.float4(f);
    a.m_TeachPose.m_dCol = v[0];
    a.m_TeachPose.m_dRow = v[1];
    a.m_TeachPose.SetAngle(v[2]);
    a.m_FoundPose.m_dCol = v[3];
    a.m_FoundPose.m_dRow = v[4];
    a.m_FoundPose.SetAngle(v[5]);
    angleParams().applyBlock(*this, angleParams().readBlock(r));
    readMiddle(r);
    rangeParams().applyBlock(*this, rangeParams().readBlock(r));
    refreshResultBarRange();
    return r.pos();
}

int CMatchingAlignmentInfo::getData(QMap<QString, QString>* map)
{
    if (!map)
        return 0;
    const CAlignment& a = *m_pBase;
    map->insert(QStringLiteral("Name"), m_strName);
    frontParams().writeMap(*map, *this);
    AlignmentSupport::writePoseKeys(*map, a.m_TeachPose, a.m_FoundPose);
    angleParams().writeMap(*map, *this);
    writeOwnKeys(*map);
    rangeParams().writeMap(*map, *this);
    map->insert(QStringLiteral("Channel_single"), CColorSpecific::getChannelString(a.m_nChannel, false));
    return 0;
}

bool CMatchingAlignmentInfo::checkMap(const QMap<QString, QString>& map, QString* why)
{
    using namespace CMapValue;
    static const QList<Rule> common =
        AlignmentSupport::commonRules() + frontParams().rules() + angleParams().rules() + rangeParams().rules();
    return checkRules(map, common, why) && checkRules(map, ownRules(), why);
}

int CMatchingAlignmentInfo::setData(QMap<QString, QString>* map)
{
    m_bStored = true;
    if (!map)
        return 0;
    if (!mapAccepted(*map))
        return -1;
    const QMap<QString, QString>& m = *map;
    CAlignment& a = *m_pBase;
    m_strName = AlignmentSupport::readName(m);
    frontParams().readMap(m, *this);
    AlignmentSupport::readPoseKeys(m, a.m_TeachPose, a.m_FoundPose);
    angleParams().readMap(m, *this);
    rangeParams().readMap(m, *this);
    readOwnKeys(m);
    const QString channel =
        m.value(QStringLiteral("Channel_single"), CColorSpecific::getChannelString(a.m_nChannel, false));
    a.m_nChannel = CColorSpecific::getChannelType(channel);
    return 0;
}

// --- result record -------------------------------------------------------------------------------

AlignmentFormat::MatchingRecord CMatchingAlignmentInfo::recordOfLastSearch() const
{
    const CAlignment& a = *m_pBase;
    const Results& s = m_results;
    AlignmentFormat::MatchingRecord r;
    r.header.passByte = a.m_bPass ? 1 : 0;
    r.header.score = static_cast<float>(a.m_dResult);
    r.header.execTime = a.m_nExecTime;
    // The frame shift is the pose the job applies: it turns about the
    // taught feature and puts it on the match.
    const double c = std::cos(*s.deltaAngle), sn = std::sin(*s.deltaAngle);
    const CTransformation& t = a.m_TeachPose;
    r.header.frameColumn = static_cast<float>(*s.column - (t.m_dRow * sn + t.m_dCol * c));
    r.header.frameRow = static_cast<float>(*s.row - (t.m_dRow * c - t.m_dCol * sn));
    r.header.frameAngle = static_cast<float>(*s.deltaAngle);
    r.column = static_cast<float>(*s.column);
    r.row = static_cast<float>(*s.row);
    r.deltaColumn = static_cast<float>(*s.deltaColumn);
    r.deltaRow = static_cast<float>(*s.deltaRow);
    r.angle = static_cast<float>(*s.angle);
    r.deltaAngle = static_cast<float>(*s.deltaAngle);
    r.scale = 1.0f;
    r.instances = *s.instances;
    // Search and teach region as configured, the result region on the match.
    for (int i = 0; i < 2; ++i) {
        const CRoi* roi = a.m_pRoi ? a.m_pRoi[i] : nullptr;
        if (!roi)
            continue;
        r.regions[i].shape = roi->GetType() == ROI_RECTANGLE_MASK ? PluginKit::SHAPE_FREE : PluginKit::SHAPE_RECTANGLE;
        r.regions[i].x = static_cast<float>(roi->GetCenterCol());
        r.regions[i].y = static_cast<float>(roi->GetCenterRow());
        r.regions[i].halfWidth = static_cast<float>(roi->GetHalfWidth());
        r.regions[i].halfHeight = static_cast<float>(roi->GetHalfHeight());
        r.regions[i].angle = static_cast<float>(roi->GetAngle());
    }
    r.regions[2] = r.regions[1];
    r.regions[2].shape = PluginKit::SHAPE_RECTANGLE;
    r.regions[2].x = r.column;
    r.regions[2].y = r.row;
    r.regions[2].angle = static_cast<float>(r.regions[1].angle + *s.deltaAngle);
    return r;
}

void CMatchingAlignmentInfo::takeOverScale(float) {}

int CMatchingAlignmentInfo::setResultData(QByteArray data, int position)
{
    AlignmentFormat::MatchingRecord r;
    int next = data.size();
    if (!AlignmentFormat::readMatchingRecord(data, position, r, next, recordHasScale()))
        return data.size();
    CAlignment& a = *m_pBase;
    const Results& s = m_results;
    a.m_bPass = r.header.passByte != 0;
    a.m_dResult = r.header.score;
    a.m_nExecTime = r.header.execTime;
    *s.column = r.column;
    *s.row = r.row;
    *s.deltaColumn = r.deltaColumn;
    *s.deltaRow = r.deltaRow;
    *s.angle = r.angle;
    *s.deltaAngle = r.deltaAngle;
    *s.instances = r.instances;
    takeOverScale(r.scale);

    CContourAlignmentOverlay* o = overlay();
    o->setResult(a.m_dResult, a.m_bPass);
    o->placeRoi(0, a.m_TeachPose.m_dCol + *s.deltaColumn, a.m_TeachPose.m_dRow + *s.deltaRow,
                *s.deltaAngle * kRadToDeg);
    if (CAlignmentFrame* frame = o->getAlignmentFrame())
        frame->setTransfroms(r.header.frameColumn, r.header.frameRow, r.header.frameAngle * kRadToDeg, false);
    CSensor* sensor = CDalvin::getInstance()->sensor();
    // Only the job's alignment (its first) moves the job.
    if (CJob* job = sensorJob())
        if (sensor->sensorMode() != 3 && r.header.passByte != 0 && job->alignmentDetectorInfo() == this)
            handOverToJob(job, r);

    // A circle entry carries no angle: the last angle read goes with it.
    float angleDegrees = static_cast<float>(r.header.frameAngle * kRadToDeg);
    for (int i = 0; i < 3; ++i) {
        const PluginKit::ResultRegion& e = r.regions[i];
        if (!e.isCircle())
            angleDegrees = static_cast<float>(e.angle * kRadToDeg);
        o->setRoiParameters(i, e.shape, e.rect(), angleDegrees);
    }
    updateResult();
    return next;
}

void CMatchingAlignmentInfo::updateResult()
{
    CContourAlignmentOverlay* o = overlay();
    const CAlignment& a = *m_pBase;
    const Results& s = m_results;
    o->setResult(a.m_dResult, a.m_bPass);
    o->placeRoi(3, *s.column, *s.row, *s.angle * kRadToDeg);
    o->setFrameTransfroms(*s.column, *s.row, *s.angle * kRadToDeg);
    const bool shown = a.m_bPass && *s.instances > 0;
    o->showResultRoi(shown);
    o->setMatchFound(shown);
    if (m_pHost)
        m_pHost->updateData(this, true);
}

CTransformation CMatchingAlignmentInfo::tranfoAligmentExecute()
{
    return m_pBase->m_FoundPose;
}

void CMatchingAlignmentInfo::resetResult()
{
    m_pBase->ResetResults();
}

// --- runs ------------------------------------------------------------------------------------------

int CMatchingAlignmentInfo::execute()
{
    // The search runs on the sensor: re-running the job brings its result
    // back. Called from within a job run (re-entrant, no detector run), the
    // search runs here on the current image, as the sensor would.
    CJob* job = sensorJob();
    if (!job || job->execute(false, false, 1) == 0)
        searchOnCurrentImage();
    emit executionCompleted();
    return 1;
}

int CMatchingAlignmentInfo::executeOnImage(CImage*, CTransformation*)
{
    if (m_ucActive == 0)
        return 0;
    return execute();
}

void CMatchingAlignmentInfo::keepBlockPrecision()
{
    // The block carries these as 4-byte floats: searching and teaching with
    // exactly what a saved job will hold gives the same result after reopening.
    auto f = [](double& v) { v = static_cast<double>(static_cast<float>(v)); };
    CAlignment& a = *m_pBase;
    for (double* v : {m_results.angleStart, m_results.angleExtent, m_results.angleStep})
        f(*v);
    f(a.m_TeachPose.m_dRow);
    f(a.m_TeachPose.m_dCol);
    double angle = a.m_TeachPose.m_dAngle;
    f(angle);
    a.m_TeachPose.SetAngle(angle);
    keepOwnBlockPrecision();
}

QByteArray CMatchingAlignmentInfo::teachSignature()
{
    QByteArray s;
    for (const double* v : {m_results.angleStart, m_results.angleExtent, m_results.angleStep})
        s.append(reinterpret_cast<const char*>(v), sizeof(double));
    writeMiddle(s, s.size());
    return s;
}

void CMatchingAlignmentInfo::teachInternal()
{
    keepBlockPrecision();
    m_pBase->TeachInternal();
    m_taughtWith = m_pBase->m_bTaught ? teachSignature() : QByteArray();
}

bool CMatchingAlignmentInfo::teachOutsideSearch() const
{
    const CRoi* search = m_pBase->GetRoi(0);
    const CRoi* teach = m_pBase->GetRoi(1);
    return search && teach && !PluginKit::teachInsideSearch(search, teach);
}

bool CMatchingAlignmentInfo::teachOutsideImage() const
{
    CSensor* sensor = CDalvin::getInstance()->sensor();
    const CImage* image = sensor ? sensor->currentCImage() : nullptr;
    const CRoi* teach = m_pBase->GetRoi(1);
    if (!image || !teach)
        return false;
    // The pattern is cut about the pixel nearest the region's centre, in the
    // region's whole-pixel size (a free shape: its mask's); its corner pixels
    // lie in the image, or within the half pixel that takes the border's value.
    int rows = 0, cols = 0;
    if (teach->GetType() == ROI_RECTANGLE_MASK) {
        const auto* mask = static_cast<const CRoi_RectangleMask*>(teach);
        rows = mask->m_nMaskRows;
        cols = mask->m_nMaskCols;
    } else {
        GetRoiSize(teach, &cols, &rows);
    }
    const CTransformation place = PatternTeachPlace(teach);
    const double hr = (rows - 1) / 2.0, hc = (cols - 1) / 2.0, slack = 0.5 + 1e-6;
    for (const double di : {-hr, hr}) {
        for (const double dj : {-hc, hc}) {
            const double r = place.m_dRow + di * place.m_dCos - dj * place.m_dSin;
            const double c = place.m_dCol + di * place.m_dSin + dj * place.m_dCos;
            if (r < -slack || c < -slack || r > image->m_nRows - 1 + slack || c > image->m_nCols - 1 + slack)
                return true;
        }
    }
    return false;
}

void CMatchingAlignmentInfo::searchOnCurrentImage()
{
    CSensor* sensor = CDalvin::getInstance()->sensor();
    if (!sensor || !sensor->currentCImage() || !m_pBase->m_bTaught)
        return;
    handOverRois();
    keepBlockPrecision();
    // Parameters written behind the model's back (a page's upload) rebuild it
    // first: the search uses the model a saved job would build.
    if (teachSignature() != m_taughtWith)
        teachInternal();
    if (!m_pBase->m_bTaught)
        return;
    const bool offImage = teachOutsideImage();
    if (offImage || !PluginKit::teachInsideSearch(m_pBase->GetRoi(0), m_pBase->GetRoi(1))) {
        // The taught place cannot be found there (or the pattern holds pixels
        // no image has): whatever matched would be something else, such as a
        // dark patch for the black beyond the image. No result, no pass, no pose.
        CLogger::logMessage(offImage ? QStringLiteral("Alignment: teach region reaches out of the image; not searched")
                                     : QStringLiteral("Alignment: teach region not inside the search region; not searched"),
                            QStringLiteral("LOG_INFO"));
        m_pBase->ResetResults();
        QByteArray record;
        AlignmentFormat::writeMatchingRecord(record, 0, recordOfLastSearch(), recordHasScale());
        setResultData(record, 0);
        AlignmentSupport::reportRun(this, false);
        return;
    }
    QMap<TChannel, unsigned char*> channels;
    std::unique_ptr<CImage> image(CJob::generateImageFromChannels(channels, m_pBase->m_eColorModel,
                                                                  static_cast<TChannel>(m_pBase->m_nChannel)));
    if (image) {
        m_pBase->Execute(image.get(), 0);
        QByteArray record;
        AlignmentFormat::writeMatchingRecord(record, 0, recordOfLastSearch(), recordHasScale());
        image.reset();
        CJob::destroyGeneratedChannels(channels);
        setResultData(record, 0);
        AlignmentSupport::notePart(m_seen, this);
        AlignmentSupport::reportRun(this, m_pBase->m_bPass);
    } else {
        CJob::destroyGeneratedChannels(channels);
    }
}

bool CMatchingAlignmentInfo::teachFromCurrentImage()
{
    QMap<TChannel, unsigned char*> channels;
    std::unique_ptr<CImage> image;
    if (frameworkJob())
        image.reset(CJob::generateImageFromChannels(channels, m_pBase->m_eColorModel,
                                                    static_cast<TChannel>(m_pBase->m_nChannel)));
    if (!image) {
        CJob::destroyGeneratedChannels(channels);
        return false;
    }
    CDalvin* fw = CDalvin::getInstance();
    fw->setBusyCursor(true);
    keepBlockPrecision();
    m_pBase->Teach(image.get());
    // The reference is where the search finds the taught feature on the image
    // it was taught on: there the alignment reports no move, whatever point of
    // the pattern the search reports.
    if (m_pBase->m_bTaught && !teachOutsideImage() && PluginKit::teachInsideSearch(m_pBase->GetRoi(0), m_pBase->GetRoi(1))) {
        m_pBase->Execute(image.get(), 0);
        if (m_pBase->m_bPass && *m_results.instances > 0) {
            m_pBase->m_TeachPose.m_dRow = *m_results.row;
            m_pBase->m_TeachPose.m_dCol = *m_results.column;
            if (m_pBase->GetType() == ALIGNMENT_SHAPE_MATCHING)
                m_pBase->m_TeachPose.SetAngle(*m_results.angle);
        }
        m_pBase->ResetResults();
    }
    keepBlockPrecision();
    m_taughtWith = m_pBase->m_bTaught ? teachSignature() : QByteArray();
    if (m_pBase->m_bTaught)
        AlignmentSupport::carryFollowers(m_seen, this);
    fw->setBusyCursor(false);
    image.reset();
    CJob::destroyGeneratedChannels(channels);
    fw->updateFlashInfo();
    return true;
}

void CMatchingAlignmentInfo::keepPoseOfImageShown()
{
    // Built anew with other settings (pyramid levels, angles, a mask), the
    // search can report another place of a feature that has none of its own
    // along it, such as a straight edge: against the reference the old
    // settings found, the job then moved on the very image it was taught on.
    // Where the part was found on the image shown, the reference is taken
    // again so that this image keeps the pose it had.
    if (!AlignmentSupport::seenHere(m_seen) || teachOutsideImage() ||
        !PluginKit::teachInsideSearch(m_pBase->GetRoi(0), m_pBase->GetRoi(1)))
        return;
    QMap<TChannel, unsigned char*> channels;
    std::unique_ptr<CImage> image(CJob::generateImageFromChannels(channels, m_pBase->m_eColorModel,
                                                                  static_cast<TChannel>(m_pBase->m_nChannel)));
    if (image) {
        CAlignment& a = *m_pBase;
        const CTransformation& pose = m_seen.pose;
        double wasRow = 0, wasCol = 0;
        TransformPoint(a.m_TeachPose.m_dRow, a.m_TeachPose.m_dCol, &pose, &wasRow, &wasCol);
        a.Execute(image.get(), 0);
        const bool shape = a.GetType() == ALIGNMENT_SHAPE_MATCHING;
        // Found where the old settings found it: the reference stays as it is.
        const bool elsewhere =
            std::hypot(*m_results.row - wasRow, *m_results.column - wasCol) > 0.01 ||
            (shape && std::fabs(NormalizeAngle(*m_results.angle - a.m_TeachPose.m_dAngle - pose.m_dAngle)) > 1e-5);
        if (a.m_bPass && *m_results.instances > 0 && elsewhere) {
            double row = 0, col = 0;
            TransformPointInverse(*m_results.row, *m_results.column, &pose, &row, &col);
            a.m_TeachPose.m_dRow = row;
            a.m_TeachPose.m_dCol = col;
            if (shape)
                a.m_TeachPose.SetAngle(NormalizeAngle(*m_results.angle - pose.m_dAngle));
            keepBlockPrecision();
        }
        a.ResetResults();
    }
    image.reset();
    CJob::destroyGeneratedChannels(channels);
}

int CMatchingAlignmentInfo::executeTeach(bool refresh)
{
    if (CJob* job = sensorJob())
        m_CurrentTransformation = job->transformation();
    CContourAlignmentOverlay* o = overlay();
    handOverRois();
    if (refresh) {
        o->blockSignals(true);
        o->onPatternChanged();
        o->blockSignals(false);
        // Within a job's run (an alignment behind the job's own one, its
        // regions taken anew) the search runs here, as execute() does: the
        // page and the verdict show the run, not the one before the teach.
        CJob* job = sensorJob();
        if (!job || job->execute(true, false, 1) == 0)
            searchOnCurrentImage();
        o->setPatternImage(*m_results.pattern);
        if (m_pHost)
            m_pHost->onPatternChanged(o);
        emit executionCompleted();
    } else {
        teach();
    }
    refreshPreview(true);
    return 0;
}

void CMatchingAlignmentInfo::lendPatternToAlgorithm()
{
    lendPattern(*m_results.pattern, m_pImageWidgetOverlay->imagePattern());
}

void CMatchingAlignmentInfo::teach()
{
    lendPatternToAlgorithm();
    CDalvin* fw = CDalvin::getInstance();
    fw->setBusyCursor(true);
    teachInternal();
    if (m_pBase->m_bTaught)
        keepPoseOfImageShown();
    fw->setBusyCursor(false);
    m_bTeachSucceeded = m_pBase->m_bTaught;
    reportTeach(m_bTeachSucceeded);
    if (m_bTeachSucceeded) {
        if (CJob* job = sensorJob())
            job->execute(false, false, 1);
        emit executionCompleted();
    }
    refreshPreview(true);
}

void CMatchingAlignmentInfo::refreshPreview(bool toHost)
{
    m_PatternPreview = buildPreview();
    if (toHost && m_pHost) {
        m_pHost->onPatternChanged(m_pImageWidgetOverlay);
        m_pHost->setResultPattern(m_PatternPreview);
    }
}

void CMatchingAlignmentInfo::refreshResultBarRange()
{
    showPassRange(m_pBase->m_dResultMin, m_pBase->m_dResultMax);
}

void CMatchingAlignmentInfo::updateOverlayData()
{
    handOverRois();
    if (!m_pImageWidgetOverlay->imagePattern()) {
        // A new alignment is taught where its teach region lies on the current
        // image, as a moved region is, so that a run right after adding it
        // gives a verdict. A stored one without a pattern stays as saved.
        if (!m_bStored && frameworkJob() && m_pImageWidgetOverlay->roiAt(1))
            onPatternChanged(m_pImageWidgetOverlay);
        return;
    }
    lendPatternToAlgorithm();
    teachInternal();
    overlay()->setResultROI(static_cast<unsigned char>(0), m_pBase->m_bTaught);
    refreshResultBarRange();
    refreshPreview(false);
}

void CMatchingAlignmentInfo::onReset()
{
    m_bRoisInitialized = false;
    handOverRois();
    CContourAlignmentOverlay* o = overlay();
    o->blockSignals(true);
    o->onPatternChanged();
    o->blockSignals(false);
    if (m_pHost)
        m_pHost->onPatternChanged(o);
    onPatternChanged(o);
    if (CJob* job = sensorJob())
        job->execute(true, false, 1);
    emit executionCompleted();
}

void CMatchingAlignmentInfo::handOverRois()
{
    if (m_bRoisInitialized)
        return;
    AlignmentSupport::handOverAllRegions(m_pImageWidgetOverlay, m_pBase);
    m_bRoisInitialized = true;
}

// --- region slots ------------------------------------------------------------------------------------

void CMatchingAlignmentInfo::onROIDataChanged(unsigned char code)
{
    if (code == 0) {
        // A moved teach region was taught anew where it lies (onPatternChanged):
        // the job holds another pattern, and closing must offer to save it.
        if (CJob* job = frameworkJob())
            job->updateDate();
        return;
    }
    if (code != 1)
        return;
    CRoi* region = CDalvinUtils::convertRoi(m_pImageWidgetOverlay->roiAt(0));
    if (region && m_pBase->SetRoi(region, 0) != 0)
        delete region;
    if (CJob* job = frameworkJob())
        job->updateDate();
    // A moved search region is searched at once, as a resized one is: the
    // page and the verdict must not show a search made where it no longer is.
    if (CJob* job = sensorJob())
        job->execute(false, false, 1);
    emit executionCompleted();
}

void CMatchingAlignmentInfo::onROIResized(unsigned char code)
{
    if (code != 1)
        return;
    std::unique_ptr<CRoi> region(CDalvinUtils::convertRoi(m_pImageWidgetOverlay->roiAt(0)));
    if (CRoi* slot = region ? m_pBase->GetRoi(0) : nullptr)
        CDalvinUtils::copyRoiData(region.get(), slot);
    if (CJob* job = frameworkJob())
        job->updateDate();
}

void CMatchingAlignmentInfo::onROIResizedCompleted(unsigned char code)
{
    if (code != 1)
        return;
    onROIResized(code);
    if (CJob* job = sensorJob())
        job->execute(false, false, 1);
    emit executionCompleted();
}

void CMatchingAlignmentInfo::onPatternChanged(CImageWidgetOverlay*)
{
    CRoiUI* teachRoi = m_pImageWidgetOverlay->roiAt(1);
    if (teachRoi && teachRoi->getShape() == 0x30) {
        if (CMainWindow* window = CDalvin::getInstance()->mainWindow())
            if (window->imageWindow() && window->imageWindow()->imageWidget())
                window->imageWindow()->imageWidget()->changeROIShapeAlignment(0, 1);
    }
    CRoi* region = CDalvinUtils::convertRoi(m_pImageWidgetOverlay->roiAt(1));
    if (region && m_pBase->SetRoi(region, 1) != 0)
        delete region;
    holdTeachInSearch();
    // The pattern is cut from the current image, as the sensor does when it teaches.
    if (!teachFromCurrentImage())
        return;
    if (CJob* job = sensorJob())
        job->execute(true, false, 1);
    m_pImageWidgetOverlay->setPatternImage(*m_results.pattern);
    overlay()->setResultROI(static_cast<unsigned char>(0), m_pBase->m_bTaught);
    m_bTeachSucceeded = m_pBase->m_bTaught;
    emit executionCompleted();
    refreshPreview(true);
}

void CMatchingAlignmentInfo::retakePatternWherePartLies()
{
    // Cut at the taught place, the pattern held whatever lies there on a moved
    // part, and the job followed that. The regions are shifted, not turned:
    // the pattern is what stands upright on this image, which becomes the
    // taught frame, and the others stay on the part (carryFollowers).
    const CTransformation& pose = m_seen.pose;
    CRoi* teach = m_pBase->GetRoi(1);
    if (AlignmentSupport::seenHere(m_seen) && teach) {
        double row = 0, col = 0;
        TransformPoint(teach->GetCenterRow(), teach->GetCenterCol(), &pose, &row, &col);
        const CTransformation shift(row - teach->GetCenterRow(), col - teach->GetCenterCol(), 0.0);
        if (std::hypot(shift.m_dRow, shift.m_dCol) > 0.5) {
            m_pImageWidgetOverlay->moveRegionsByPose(shift);
            AlignmentSupport::handOverAllRegions(m_pImageWidgetOverlay, m_pBase);
        }
    }
    onPatternChanged(m_pImageWidgetOverlay);
}

void CMatchingAlignmentInfo::holdTeachInSearch()
{
    if (!CMatchingInstance::holdTeachInSearch(m_pBase->GetRoi(1)))
        return;
    CRoi* region = CDalvinUtils::convertRoi(m_pImageWidgetOverlay->roiAt(0));
    if (region && m_pBase->SetRoi(region, 0) != 0)
        delete region;
}

void CMatchingAlignmentInfo::onROIShapeChanged(unsigned char code)
{
    if (code != 0)
        return;
    CRoi* region = CDalvinUtils::convertRoi(m_pImageWidgetOverlay->roiAt(1));
    if (region && m_pBase->SetRoi(region, 1) != 0)
        delete region;
    teach();
    dropMaskUnlessFree();
    if (CJob* job = frameworkJob())
        job->updateDate();
    execute();
}

// --- CSV and result items ------------------------------------------------------------------------------

QString CMatchingAlignmentInfo::csvResultString()
{
    const CAlignment& a = *m_pBase;
    const Results& s = m_results;
    const QString header = PluginKit::csvHeaderLine(tr("m_Detector"), tr("m_Name"),
                                                   m_pResultInfoGroup ? m_pResultInfoGroup->getCSV_ResultString()
                                                                      : QString());
    QStringList values = {m_strName,
                          PluginKit::csvReal(a.m_dResult),
                          QString::number(a.m_nExecTime),
                          PluginKit::csvReal(*s.column),
                          PluginKit::csvReal(*s.row),
                          PluginKit::csvReal(*s.deltaColumn),
                          PluginKit::csvReal(*s.deltaRow),
                          QStringLiteral("%1").arg(*s.angle, 3, 'f'),
                          QStringLiteral("%1").arg(*s.deltaAngle, 3, 'f')};
    QString format = csvWord() + QStringLiteral(",%1,%2,%3,%4,%5,%6,%7,%8,%9");
    const QStringList tail = csvTail();
    for (int i = 0; i < tail.size(); ++i)
        format += QStringLiteral(",%") + QString::number(10 + i);
    values << tail;
    return header + PluginKit::csvValueLine(format, values);
}

QStringList CMatchingAlignmentInfo::resultKeys() const
{
    return {"m_Overall result", "m_Score value", "m_Execution time", "m_PosX",      "m_PosY",
            "m_DeltaPosX",      "m_DeltaPosY",   "m_Angle",          "m_DeltaAngle"};
}

void CMatchingAlignmentInfo::createResultInfo()
{
    QStringList names;
    for (const QString& key : resultKeys())
        names << tr(key.toLatin1().constData());
    AlignmentSupport::createResultItems(m_pResultInfoGroup, names, {1});
}

void CMatchingAlignmentInfo::retranslateResultInfo()
{
    if (!m_pResultInfoGroup)
        return;
    const QStringList keys = resultKeys();
    for (CDetectorResultInfo* item : m_pResultInfoGroup->getResultInfoGroup())
        if (item && item->ID() < keys.size())
            item->setName(tr(keys.at(item->ID()).toLatin1().constData()));
}
