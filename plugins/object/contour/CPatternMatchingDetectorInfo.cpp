/*
 * Connects the correlation algorithm to the detector framework: defaults, copies, result records,
 * CSV lines, the text parameter map and the binary parameter block. Two static tables, headParams
 * and tailParams, describe the plain parameters once, and the conversions run through them; poses,
 * channel and position control are handled beside the tables. The values live in the algorithm
 * object, reached through m_pCorrelation, and m_results holds pointers into it. Both constructors
 * must therefore set these two before results are read.
 */
#include "CPatternMatchingDetectorInfo.h"

#include "CMatchingImageWidgetOverlay.h"
#include "CPatternMatchingImageWidgetOverlay.h"
#include "MatchingParams.h"

#include <InstanceSupport.h>
#include <CColorSpecific.h>
#include <CDalvin.h>
#include <CDetectorResultInfoGroup.h>
#include <CJob.h>
#include <CLogger.h>
#include <CTarrow.h>
#include <Dtc_Correlation3.h>

namespace {

// The index is the result item id used by resultItemOrder and resultItemKey, so the sequence
// cannot change without changing what each id means.
const char* const kPatternItemKeys[] = {"m_Overall result", "m_Score value", "m_Execution time", "m_PosX", "m_PosY",
                                 "m_DeltaPosX", "m_DeltaPosY", "m_Angle", "m_DeltaAngle", "m_PosControl"};

// Collects addresses, not values: whoever reads the results sees the algorithm's current fields,
// and the pointers hold only as long as that object exists. The last one is null because this
// detector measures no scale.
CMatchingDetectorInfo::Results patternResultsOf(CDtc_Correlation3* a)
{
    return {{&a->m_pPatternImage, &a->m_nNumInstances, &a->m_dRow, &a->m_dColumn, &a->m_dAngle, &a->m_dDeltaRow,
             &a->m_dDeltaColumn, &a->m_dDeltaAngle},
            &a->m_bPosControlActive, &a->m_bPosControlResult, nullptr};
}

// Shared by the getData and setData that work on the text map, so that the names written are the
// ones read back.
const QString kPatternDetectorCol = QStringLiteral("Trafo_Detector_Teach_deltaCol");
const QString kPatternDetectorRow = QStringLiteral("Trafo_Detector_Teach_deltaRow");
const QString kPatternDetectorAngle = QStringLiteral("Trafo_Detector_Teach_deltaAngle");

// Reaches from the detector to its algorithm, which lets a table row address an algorithm member
// as if it belonged to the detector.
CDtc_Correlation3& correlationOf(CPatternMatchingDetectorInfo& s) { return *s.correlation(); }

template <auto M>
constexpr PluginKit::ParamField<CPatternMatchingDetectorInfo> correlationField()
{
    return PluginKit::member<CPatternMatchingDetectorInfo, &correlationOf, M>();
}

} // namespace

// The fields ahead of the regions (both matching detectors' rows) and behind
// the two poses. A step of 0 lets the correlation choose its own, one above
// 11.25 degrees gives fewer model angles than it is built for; pyramid levels
// as the UI offers them.
const CPatternMatchingDetectorInfo::PatternParams& CPatternMatchingDetectorInfo::headParams()
{
    // Built on the first call and then shared by all instances; the rows hold accessors, not the
    // values of one detector.
    static const PatternParams table(MatchingParams::headRows<CPatternMatchingDetectorInfo>());
    return table;
}

const CPatternMatchingDetectorInfo::PatternParams& CPatternMatchingDetectorInfo::tailParams()
{
    using PluginKit::Text;
    using PluginKit::Wire;
    using S = CPatternMatchingDetectorInfo;
    using C = CDtc_Correlation3;
    constexpr double turn = 6.2832; // a little over 2 pi: rounded angles of a full turn pass
    // Angles are in radians. The defaults start at -45 degrees and extend over 90, so the search
    // runs from -45 to +45 degrees in steps of 1 degree. The upper limit of the step, 0.1964, is
    // 11.25 degrees rounded up slightly, so that a rounded value of exactly that angle still
    // passes. The reserved last row reads as 0 and its setter discards what it is given.
    static const PatternParams table{
        {"AngleStart", Wire::Float4, Text::Real, -0.7853981633974483, -turn, turn, correlationField<&C::m_dAngleStart>()},
        {"AngleExtent", Wire::Float4, Text::Real, 1.5707963267948966, 0, turn, correlationField<&C::m_dAngleExtent>()},
        {"AngleStep", Wire::Float4, Text::Real, 0.017453292519943295, 0, 0.1964, correlationField<&C::m_dAngleStep>()},
        // the default follows the image size (setAlgorithmDefaults)
        {"StepImage", Wire::Int4, Text::Int, PluginKit::kKeep, 1, 10, correlationField<&C::m_nNumLevel>()},
        // reserved
        {nullptr, Wire::Int4, Text::None, PluginKit::kKeep, 0, 0, {[](const S&) { return 0.0; }, [](S&, double) {}},
         PluginKit::Absent::Zero, nullptr, false},
    };
    return table;
}

CPatternMatchingDetectorInfo::CPatternMatchingDetectorInfo(QString id)
    : CMatchingDetectorInfo(id, QStringLiteral("Pattern Matching"),
                            PluginKit::newAtJobSize<CDtc_Correlation3>(),
                            Results{}, new CPatternMatchingImageWidgetOverlay(id))
{
    // The base class receives empty Results because the algorithm's fields can be addressed only
    // once the object is in m_pAlgorithm. The cast relies on the initializer list having created a
    // CDtc_Correlation3.
    m_pCorrelation = static_cast<CDtc_Correlation3*>(m_pAlgorithm);
    m_results = patternResultsOf(m_pCorrelation);
    // Comes last because m_pCorrelation and m_results have to be in place first;
    // setAlgorithmDefaults, for one, dereferences m_pCorrelation.
    completeConstruction();
}

// Builds the instance that createInstance fills: it has an explicit size and no overlay, and it
// does not call completeConstruction. The algorithm takes height before width, the reverse of this
// parameter list.
CPatternMatchingDetectorInfo::CPatternMatchingDetectorInfo(QString id, int width, int height)
    : CMatchingDetectorInfo(id, QStringLiteral("Pattern Matching"), new CDtc_Correlation3(height, width), Results{},
                            nullptr)
{
    m_pCorrelation = static_cast<CDtc_Correlation3*>(m_pAlgorithm);
    m_results = patternResultsOf(m_pCorrelation);
}

CPatternMatchingDetectorInfo::~CPatternMatchingDetectorInfo() = default;

int CPatternMatchingDetectorInfo::defaultLevels(int width, int height)
{
    // Both dimensions must meet a limit. 160x120 gives 2 levels, 640x480 gives 3 and 1280x1024
    // gives 4, while 1280x720 stays at 3 because its height falls short.
    if (width <= 160 && height <= 120) return 2;
    if (width >= 1280 && height >= 1024) return 4;
    return 3;
}

void CPatternMatchingDetectorInfo::setAlgorithmDefaults()
{
    headParams().setDefaults(*this);
    tailParams().setDefaults(*this);
    const QSize size = PluginKit::jobImageSize();
    // Has to follow the table defaults: the level row is marked kKeep there and supplies no value
    // of its own. A 640x480 job gets 3 levels.
    m_pCorrelation->m_nNumLevel = defaultLevels(size.width(), size.height());
}

QList<unsigned short> CPatternMatchingDetectorInfo::resultItemOrder() const { return {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}; }

// The id is unsigned, so the upper bound alone keeps the index inside the ten keys; a larger id
// yields null.
const char* CPatternMatchingDetectorInfo::resultItemKey(unsigned short id) const { return id <= 9 ? kPatternItemKeys[id] : nullptr; }

// --- copies ----------------------------------------------------------------------------------------

void CPatternMatchingDetectorInfo::copyDetector(CDetectorInfo* target)
{
    auto* other = qobject_cast<CPatternMatchingDetectorInfo*>(target);
    // A target of another detector type, a null target and the detector itself are passed over
    // silently.
    if (!other || other == this) return;
    headParams().copy(*other, *this);
    tailParams().copy(*other, *this);
    // Neither table has a row for this flag in the tail, so it is carried over separately.
    other->m_pCorrelation->m_bPosControlActive = m_pCorrelation->m_bPosControlActive;
}

void CPatternMatchingDetectorInfo::copyDetector(QList<CDetectorInfo*>* targets)
{
    if (targets) {
        for (CDetectorInfo* target : qAsConst(*targets)) {
            auto* other = qobject_cast<CPatternMatchingDetectorInfo*>(target);
            if (!other || other == this) continue;
            headParams().copy(*other, *this);
            tailParams().copy(*other, *this);
            // Runs each target again at once, so that its result belongs to the parameters it has
            // just received.
            other->execute();
        }
    }
    // Reached for a null list as well; the base class gets the whole list, including entries
    // skipped above.
    CDetectorInfo::copyDetector(targets);
}

CDetectorInfo* CPatternMatchingDetectorInfo::createInstance()
{
    const QSize size = getImageSize();
    // Takes the size from the algorithm and falls back to the image size for a dimension that is
    // still zero. Width goes first here, as the sized constructor expects.
    auto* copy = new CPatternMatchingDetectorInfo(m_strHandlerId,
                                                  m_pCorrelation->m_nCols > 0 ? m_pCorrelation->m_nCols : size.width(),
                                                  m_pCorrelation->m_nRows > 0 ? m_pCorrelation->m_nRows : size.height());
    copyDetector(copy);
    // Set here because copyDetector does not transfer it.
    copy->m_strRefHandlerId = m_strRefHandlerId;
    return copy;
}

// --- result record and CSV ---------------------------------------------------------------------------

int CPatternMatchingDetectorInfo::setResultData(QByteArray data, int position)
{
    // Everything is read into local variables first, so that a record that is too short changes no
    // result. The reading order is the record's layout, with column ahead of row. The status byte
    // is read merely to move past it.
    PluginKit::CByteCursor r(data, position);
    unsigned char pass = 0, status = 0, inside = 0;
    float score = 0, col = 0, row = 0, dcol = 0, drow = 0, angle = 0, dangle = 0;
    qint32 time = 0, count = 0;
    r.byte(pass);
    r.byte(status);
    r.float4(score);
    r.int4(time);
    for (float* f : {&col, &row, &dcol, &drow, &angle, &dangle}) r.float4(*f);
    r.byte(inside);
    r.int4(count);
    QList<PluginKit::ResultRegion> regions;
    int end = -1;
    // The regions start where the fixed fields end, and the position behind them goes into end. On
    // failure the size of the data is returned, which marks the remainder as consumed instead of
    // letting the next read start in the middle of a bad record.
    if (!r.ok() || !readResultRegions(data, r.pos(), regions, end)) {
        logRefused(QStringLiteral("result record"), position, data.size());
        return data.size();
    }
    CDtc_Correlation3* a = m_pCorrelation;
    a->m_bPass = pass != 0;
    a->m_dResult = score;
    a->m_nExecTime = time;
    a->m_dColumn = col;
    a->m_dRow = row;
    a->m_dDeltaColumn = dcol;
    a->m_dDeltaRow = drow;
    a->m_dAngle = angle;
    a->m_dDeltaAngle = dangle;
    a->m_bPosControlResult = inside != 0;
    a->m_nNumInstances = count;
    // An instance made by the sized constructor is given no overlay, hence the test.
    if (m_pImageWidgetOverlay) m_pImageWidgetOverlay->setResult(a->m_dResult, a->m_bPass);
    // A record of four regions switches position control on; any other number leaves the flag as
    // it was.
    if (regions.size() == 4) a->m_bPosControlActive = true;
    applyResultRegions(regions);
    showResultRegion();
    return end;
}

QString CPatternMatchingDetectorInfo::csvResultString()
{
    const CDtc_Correlation3* a = m_pCorrelation;
    const QString items = m_pResultInfoGroup ? m_pResultInfoGroup->getCSV_ResultString() : QString();
    const QString header = PluginKit::csvHeaderLine(translate("m_Detector"), translate("m_Name"), items);
    // Stays empty while position control is off, and the shorter format below has no %10 to take
    // it. In both formats row precedes column, unlike in the binary result record.
    const QString control = !a->m_bPosControlActive ? QString()
                            : a->m_bPosControlResult ? QStringLiteral("Inside")
                                                     : QStringLiteral("Outside");
    // The position control column is in the header only while position control is on.
    const QString values = PluginKit::csvValueLine(
        a->m_bPosControlActive ? QStringLiteral("Pattern Matching,%1,%2,%3,%4,%5,%6,%7,%8,%9,%10")
                               : QStringLiteral("Pattern Matching,%1,%2,%3,%4,%5,%6,%7,%8,%9"),
        {m_strName, PluginKit::csvReal(a->m_dResult), QString::number(a->m_nExecTime), PluginKit::csvReal(a->m_dRow),
         PluginKit::csvReal(a->m_dColumn), PluginKit::csvReal(a->m_dDeltaRow), PluginKit::csvReal(a->m_dDeltaColumn),
         QStringLiteral("%1").arg(a->m_dAngle, 3, 'f', -1), QStringLiteral("%1").arg(a->m_dDeltaAngle, 3, 'f', -1),
         control});
    return header + values;
}

// --- parameter map ----------------------------------------------------------------------------------

int CPatternMatchingDetectorInfo::getData(QMap<QString, QString>* map)
{
    if (!map) return 0;
    const CDtc_Correlation3* a = m_pCorrelation;
    using namespace PluginKit;
    map->insert(QStringLiteral("Name"), m_strName);
    headParams().writeMap(*map, *this);
    tailParams().writeMap(*map, *this);
    // Written from the detector's mode, not from the algorithm's on/off flag, because the mode
    // also tells which kind of control is set.
    map->insert(QStringLiteral("PositionControl"), positionControlText(m_ucPositionControlMode));
    map->insert(QStringLiteral("Channel_single"), CColorSpecific::getChannelString(a->m_nChannelSingle, false));
    writeTeachPose(*map, a->m_TeachPose);
    map->insert(kPatternDetectorCol, realText(a->m_ReferencePose.m_dCol));
    map->insert(kPatternDetectorRow, realText(a->m_ReferencePose.m_dRow));
    map->insert(kPatternDetectorAngle, realText(a->m_ReferencePose.m_dAngle));
    return 0;
}

bool CPatternMatchingDetectorInfo::checkMap(const QMap<QString, QString>& map, QString* why)
{
    // Joined once and reused: the rules common to matching detectors together with those derived
    // from both parameter tables, so a range changed in a table also changes this check.
    static const QList<CMapValue::Rule> rules = matchingRules() + headParams().rules() + tailParams().rules();
    return CMapValue::checkRules(map, rules, why);
}

int CPatternMatchingDetectorInfo::setData(QMap<QString, QString>* map)
{
    if (!map) return 0;
    // The map is checked before the first assignment, so a refused one returns -1 with none of the
    // writes below carried out.
    if (!mapAccepted(*map)) return -1;
    CDtc_Correlation3* a = m_pCorrelation;
    using namespace PluginKit;
    // the framework's "name", else the "Name" this map form writes; a map with
    // neither keeps the name
    setName(map->value(QStringLiteral("name"), map->value(QStringLiteral("Name"), m_strName)));
    headParams().readMap(*map, *this);
    tailParams().readMap(*map, *this);
    int mode = positionControlModeOf(map->value(QStringLiteral("PositionControl")));
    if (mode < 0 || mode > 2) {
        // An unknown text would switch position control on without a region.
        CLogger::logMessage(QStringLiteral("Pattern Matching: unknown position control \"%1\", switched off")
                                .arg(map->value(QStringLiteral("PositionControl"))),
                            QStringLiteral("LOG_EXCEPTION"));
        mode = 0;
    }
    // Modes 1 and 2 both count as on; the algorithm gets the flag, and the mode itself is stored
    // at the end.
    a->m_bPosControlActive = mode != 0;
    const QString channelKey = QStringLiteral("Channel_single");
    if (map->contains(channelKey)) {
        const QString word = map->value(channelKey);
        const TChannel type = CColorSpecific::getChannelType(word);
        // CHANNEL_NONE is accepted only when the map literally says "None". Any other word that
        // converts to it leaves the channel as it is.
        if (type != CHANNEL_NONE || word == QLatin1String("None")) a->m_nChannelSingle = type;
    }
    readTeachPose(*map, a->m_TeachPose);
    // A reference to the algorithm's own pose, so the assignments below take effect directly. Each
    // component passes its current value along as the fallback.
    CTransformation& reference = a->m_ReferencePose;
    reference.m_dCol = readRealKeeping(*map, kPatternDetectorCol, reference.m_dCol);
    reference.m_dRow = readRealKeeping(*map, kPatternDetectorRow, reference.m_dRow);
    reference.SetAngle(readRealKeeping(*map, kPatternDetectorAngle, reference.m_dAngle));
    if (CImageWidgetOverlay* o = m_pImageWidgetOverlay) o->setPositionControl(shapeCodeOfMode(static_cast<unsigned char>(mode)));
    setPositionControlMode(static_cast<unsigned char>(mode));
    return 0;
}

// --- parameter block ---------------------------------------------------------------------------------

int CPatternMatchingDetectorInfo::getData(QByteArray& data, int position)
{
    // Writing and reading pass the same two tables in the same order; swapping them on one side
    // alone would make the blocks unreadable to the other.
    return writeMatchingBlock(headParams(), tailParams(), data, position);
}

int CPatternMatchingDetectorInfo::setData(QByteArray data, int position)
{
    return readMatchingBlock(headParams(), tailParams(), data, position);
}

void CPatternMatchingDetectorInfo::keepSavedPrecision()
{
    // Sends the value through its text form and a float, which keeps about seven significant
    // digits. A step of 0.017453292519943295 therefore loses its later digits here, as it would
    // when stored with less precision.
    auto keep = [](double& v) { v = PluginKit::realText(v).toFloat(); };
    CDtc_Correlation3* a = m_pCorrelation;
    // The number of levels is an integer and needs no rounding.
    for (double* v : {&a->m_dAngleStart, &a->m_dAngleExtent, &a->m_dAngleStep})
        keep(*v);
}

QByteArray CPatternMatchingDetectorInfo::teachSignature() const
{
    const CDtc_Correlation3* a = m_pCorrelation;
    QByteArray s;
    // Appends the raw bytes of four doubles, with the level count widened so that each entry has
    // the same size. Any difference in a value, however small, gives another signature, which is
    // why angles rounded by keepSavedPrecision and unrounded ones do not compare equal. A new
    // parameter that affects teaching belongs in this list.
    for (double v : {a->m_dAngleStart, a->m_dAngleExtent, a->m_dAngleStep, double(a->m_nNumLevel)})
        s.append(reinterpret_cast<const char*>(&v), sizeof v);
    return s;
}
