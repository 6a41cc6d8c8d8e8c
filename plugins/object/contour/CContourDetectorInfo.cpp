/*
 * Connects the shape matching algorithm to the job framework as the contour detector: defaults,
 * copies, teach picture, result records, CSV text and stored parameters. Two static tables
 * describe the parameters, and the defaults, copies, parameter map and parameter block all run
 * over them, so a new row takes part in all of these. Poses, channel and position control are
 * handled beside the tables. m_pShape is a typed view of the base class's algorithm pointer. An
 * instance may have no image overlay, so the overlay is tested before use.
 */
#include "CContourDetectorInfo.h"

#include "CContourImageWidgetOverlay.h"
#include "CMatchingImageWidgetOverlay.h"
#include "MatchingParams.h"

#include <InstanceSupport.h>
#include <CColorSpecific.h>
#include <CDalvin.h>
#include <CDalvinUtils.h>
#include <CDetectorResultInfoGroup.h>
#include <CRoiUI.h>
#include <CJob.h>
#include <CLogger.h>
#include <CTarrow.h>
#include <Dtc_ShapeMatching.h>

#include <QVector>
#include <QWidget>

#include <cstring>

namespace {

// The index is the result item's id, so the order of the keys must not change.
const char* const kItemKeys[] = {"m_Overall result", "m_Score value", "m_Execution time", "m_PosX",
                                 "m_PosY", "m_DeltaPosX", "m_DeltaPosY", "m_Angle",
                                 "m_DeltaAngle", "m_PosControl", "m_Scaling"};

// Collects addresses of the algorithm's fields, not their values. Whoever reads through them sees
// the latest result without another call, as long as the algorithm object lives.
CMatchingDetectorInfo::Results resultsOf(CDtc_ShapeMatching* a)
{
    return {{&a->m_pPatternImage, &a->m_nNumInstances, &a->m_dRow, &a->m_dColumn, &a->m_dAngle, &a->m_dDeltaRow,
             &a->m_dDeltaColumn, &a->m_dDeltaAngle},
            &a->m_bPosControlActive, &a->m_bPosControlResult, &a->m_dScale};
}

const QString kDetectorCol = QStringLiteral("Trafo_Detector_Teach_deltaCol");
const QString kDetectorRow = QStringLiteral("Trafo_Detector_Teach_deltaRow");
const QString kDetectorAngle = QStringLiteral("Trafo_Detector_Teach_deltaAngle");

// Dereferences without a test, so the table accessors may run only once the detector has its
// algorithm.
CDtc_ShapeMatching& shapeOf(CContourDetectorInfo& s) { return *s.shapeMatching(); }

// Makes a table accessor from a pointer to an algorithm member, so that most rows need no getter
// and setter of their own.
template <auto M>
constexpr PluginKit::ParamField<CContourDetectorInfo> shapeField()
{
    return PluginKit::member<CContourDetectorInfo, &shapeOf, M>();
}

} // namespace


using Results = CMatchingDetectorInfo::Results;

// The fields ahead of the regions (both matching detectors' rows) and behind
// the two poses. Angle and scale steps: 0 automatic, finer ones the model clips,
// an angle step above 11.25 degrees gives fewer model angles than it is built for;
// scales and pyramid levels as the shape model is built for; contrasts are
// grey-level steps. The sub-pixel switch has a map form of its own ("None" or
// "Interpolation").
const CContourDetectorInfo::ContourParams& CContourDetectorInfo::headParams()
{
    // Built on first use and shared by all detectors of this class; the rows hold accessors and
    // limits, not one detector's values.
    static const ContourParams table(MatchingParams::headRows<CContourDetectorInfo>());
    return table;
}

const CContourDetectorInfo::ContourParams& CContourDetectorInfo::tailParams()
{
    using PluginKit::Text;
    using PluginKit::Wire;
    using S = CContourDetectorInfo;
    using C = CDtc_ShapeMatching;
    constexpr double turn = 6.2832; // a little over 2 pi: rounded angles of a full turn pass
    // A row gives the name, the binary and the text form, then the default, lowest and highest
    // value and the accessors. The default angles are a start of -20 degrees and an extent of 40,
    // in radians, which covers -20 to +20 degrees.
    static const ContourParams table{
        // a signed byte
        {"NumLevels", Wire::Byte, Text::Int, 0, 0, 10,
         {[](const S& s) { return double(s.m_pShape->m_lNumLevelsCreate); },
          [](S& s, double v) { s.m_pShape->m_lNumLevelsCreate = static_cast<signed char>(PluginKit::fromDouble<int>(v)); }}},
        {"AngleStart", Wire::Float4, Text::Real, -0.3490658503988659, -turn, turn, shapeField<&C::m_dAngleStart>()},
        {"AngleExtent", Wire::Float4, Text::Real, 0.6981317007977318, 0, turn, shapeField<&C::m_dAngleExtent>()},
        {"AngleStep", Wire::Float4, Text::Real, 0.0, 0, 0.1964, shapeField<&C::m_dAngleStep>()},
        {"ScaleMin", Wire::Float4, Text::Real, 1.0, 0.5, 2.0, shapeField<&C::m_dScaleMin>()},
        {"ScaleMax", Wire::Float4, Text::Real, 1.0, 0.5, 2.0, shapeField<&C::m_dScaleMax>()},
        {"ScaleStep", Wire::Float4, Text::Real, 0.0, 0, 1.0, shapeField<&C::m_dScaleStep>()},
        {"Contrast", Wire::Byte, Text::Int, 0, 0, 255, shapeField<&C::m_lContrast>()},
        {"ContrastMin", Wire::Byte, Text::Int, 0, 0, 255, shapeField<&C::m_lMinContrast>()},
        {"MinScore", Wire::Float4, Text::Real, 0.5, 0, 1, shapeField<&C::m_dMinScoreMv>()},
        {"MaxOverlap", Wire::Float4, Text::Real, 0.5, 0, 1, shapeField<&C::m_dMaxOverlap>()},
        {"SubPixelContour", Wire::Byte, Text::None, 1, 0, 1,
         {[](const S& s) { return s.m_pShape->m_SubPixel ? 1.0 : 0.0; },
          [](S& s, double v) { s.m_pShape->m_SubPixel = PluginKit::fromDouble<int>(v) & 1; }}},
        {"Greediness", Wire::Float4, Text::Real, 0.9, 0, 1, shapeField<&C::m_dGreediness>()},
        // copied onto other contour detectors, kept by a new one
        {nullptr, Wire::None, Text::None, PluginKit::kKeep, 0, 0, shapeField<&C::m_lNumMatches>()},
    };
    return table;
}

CContourDetectorInfo::CContourDetectorInfo(QString id)
    : CMatchingDetectorInfo(id, QStringLiteral("Contour"),
                            PluginKit::newAtJobSize<CDtc_ShapeMatching>(),
                            Results{}, new CContourImageWidgetOverlay(id))
{
    // The base class is built before this class can reach the algorithm, hence the empty Results
    // passed to it. The typed pointer and the result addresses are filled in here, ahead of
    // completeConstruction, so that they are in place when it runs.
    m_pShape = static_cast<CDtc_ShapeMatching*>(m_pAlgorithm);
    m_results = resultsOf(m_pShape);
    completeConstruction();
}

// The form that createInstance uses: it passes no image overlay and does not run
// completeConstruction. Mind the order of the sizes: the algorithm takes the height first, this
// constructor the width.
CContourDetectorInfo::CContourDetectorInfo(QString id, int width, int height)
    : CMatchingDetectorInfo(id, QStringLiteral("Contour"), new CDtc_ShapeMatching(height, width), Results{}, nullptr)
{
    m_pShape = static_cast<CDtc_ShapeMatching*>(m_pAlgorithm);
    m_results = resultsOf(m_pShape);
}

// m_pShape is not deleted here, as it points to the same object as the base class's m_pAlgorithm.
CContourDetectorInfo::~CContourDetectorInfo() = default;

void CContourDetectorInfo::setAlgorithmDefaults()
{
    headParams().setDefaults(*this);
    tailParams().setDefaults(*this);
}

// Item 10, the scale, comes before item 9, position control. That puts the optional item last, as
// in the CSV line.
QList<unsigned short> CContourDetectorInfo::resultItemOrder() const { return {0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 9}; }

// 10 is the last index of kItemKeys; a key added there needs this limit raised as well.
const char* CContourDetectorInfo::resultItemKey(unsigned short id) const { return id <= 10 ? kItemKeys[id] : nullptr; }

// Turns the taught contour plane into a picture and passes it to the tool widget, if there is one.
// Without usable pixels the old picture is cleared.
void CContourDetectorInfo::afterTeach()
{
    const CImage* contour = m_pShape->m_pContourImage;
    if (!contour || !contour->m_pPlane[0] || contour->m_nRows <= 0 || contour->m_nCols <= 0) {
        m_ModelContour = QImage();
        return;
    }
    // This QImage borrows the algorithm's memory. The line length is given as the column count,
    // since QImage would otherwise expect lines padded to four bytes.
    QImage image(contour->m_pPlane[0], contour->m_nCols, contour->m_nRows, contour->m_nCols, QImage::Format_Indexed8);
    // Every index is transparent except 3, which is drawn in opaque cyan.
    QVector<QRgb> table(256, qRgba(0, 0, 0, 0));
    table[3] = qRgb(0, 255, 255);
    // copy() takes the pixels over, so the picture stays valid when the algorithm changes or frees
    // its contour image.
    m_ModelContour = image.copy();
    m_ModelContour.setColorTable(table);
    // Called by name at run time, so renaming setResultPattern in the widget would not show up as
    // a build error.
    if (m_pToolWidget)
        QMetaObject::invokeMethod(m_pToolWidget, "setResultPattern", Q_ARG(QImage, m_ModelContour));
}

// --- copies --------------------------------------------------------------------------------------

void CContourDetectorInfo::copyParameters(CContourDetectorInfo* target, bool withPositionControl) const
{
    headParams().copy(*target, *this);
    tailParams().copy(*target, *this);
    // Left out when copying to a list, where each target keeps its own position control flag.
    if (withPositionControl) target->m_pShape->m_bPosControlActive = m_pShape->m_bPosControlActive;
}

void CContourDetectorInfo::copyDetector(CDetectorInfo* target)
{
    // The cast turns null and detectors of other classes into null, so both are skipped, as is a
    // copy onto itself.
    auto* other = qobject_cast<CContourDetectorInfo*>(target);
    if (!other || other == this) return;
    copyParameters(other, true);
}

void CContourDetectorInfo::copyDetector(QList<CDetectorInfo*>* targets)
{
    if (targets) {
        for (CDetectorInfo* target : qAsConst(*targets)) {
            auto* other = qobject_cast<CContourDetectorInfo*>(target);
            if (!other || other == this) continue;
            copyParameters(other, false);
            // Each target runs at once, so that its results belong to the new parameters.
            other->execute();
        }
    }
    // The base class gets the list in every case, even a null one.
    CDetectorInfo::copyDetector(targets);
}

CDetectorInfo* CContourDetectorInfo::createInstance()
{
    // The copy gets the size of this algorithm. A dimension of 0 or less is replaced by that of
    // the image, each on its own: with 640 columns and 0 rows the width is 640 and the height
    // comes from the image.
    const QSize size = getImageSize();
    auto* copy = new CContourDetectorInfo(m_strHandlerId, m_pShape->m_nCols > 0 ? m_pShape->m_nCols : size.width(),
                                          m_pShape->m_nRows > 0 ? m_pShape->m_nRows : size.height());
    copyDetector(copy);
    copy->m_strRefHandlerId = m_strRefHandlerId;
    return copy;
}

// kind selects the part to take over: 0 is parameters, regions, reference id and pattern, 1 the
// parameters, 2 the regions through copyRoisFromInstance, 3 the pattern. Other values change
// nothing.
void CContourDetectorInfo::setDataFromInstance(IImageProcessingHandler* other, int kind)
{
    auto* source = qobject_cast<CContourDetectorInfo*>(other);
    if (!source || source == this) return;
    if (kind == 0 || kind == 1) source->copyDetector(this);
    if (kind == 0) {
        // Lowered while the regions are being replaced and raised again after the last one.
        m_bRoisInitialized = false;
        CMatchingImageWidgetOverlay* mine = dataOverlay();
        CMatchingImageWidgetOverlay* theirs = source->dataOverlay();
        // The other's regions to this algorithm, by the place mapping.
        for (int place : {0, 1, 3}) {
            CRoiUI* roi = theirs ? theirs->roiAt(place) : nullptr;
            if (!roi) continue;
            CRoi* region = CDalvinUtils::convertRoi(roi);
            // Overlay places 0, 1 and 3 become the algorithm's regions 0, 1 and 2.
            const int index = place == 3 ? 2 : place;
            // On 0 the region is left to the algorithm. Otherwise it still belongs to this method
            // and would leak if it were not deleted.
            if (region && m_pShape->SetRoi(region, unsigned(index)) != 0) delete region;
        }
        Q_UNUSED(mine);
        m_bRoisInitialized = true;
        m_strRefHandlerId = source->m_strRefHandlerId;
    }
    if (kind == 2) copyRoisFromInstance(source);
    if (kind == 0 || kind == 3) {
        // The pattern is read from the source's overlay, so a source without an overlay leaves the
        // present pattern in place.
        const CImage* pattern = source->dataOverlay() ? source->dataOverlay()->imagePattern() : nullptr;
        if (pattern && pattern->m_pPlane[0] && pattern->m_nRows > 0 && pattern->m_nCols > 0) {
            auto* copy = new CImage(pattern->m_nRows, pattern->m_nCols, COLOR_SINGLE);
            // One byte per pixel: 480 rows of 640 columns are 307200 bytes. The factors are
            // widened before they are multiplied, so that a large image does not overflow an int.
            std::memcpy(copy->m_pPlane[0], pattern->m_pPlane[0], size_t(pattern->m_nRows) * size_t(pattern->m_nCols));
            // The old image is freed before its pointer is replaced. m_results holds the address
            // of this pointer, not its value, and so follows to the new image by itself.
            delete m_pShape->m_pPatternImage;
            m_pShape->m_pPatternImage = copy;
        }
    }
}

void CContourDetectorInfo::setResultDataFromInstance(IImageProcessingHandler* other)
{
    if (auto* source = qobject_cast<CContourDetectorInfo*>(other)) copyResultData(source);
}

void CContourDetectorInfo::copyResultData(CDetectorInfo* other)
{
    auto* source = qobject_cast<CContourDetectorInfo*>(other);
    if (!source || source == this) return;
    const CDtc_ShapeMatching* s = source->m_pShape;
    CDtc_ShapeMatching* t = m_pShape;
    t->m_bPass = s->m_bPass;
    t->m_dResult = s->m_dResult;
    t->m_nExecTime = s->m_nExecTime;
    t->m_dColumn = s->m_dColumn;
    t->m_dRow = s->m_dRow;
    t->m_dAngle = s->m_dAngle;
    t->m_dDeltaColumn = s->m_dDeltaColumn;
    t->m_dDeltaRow = s->m_dDeltaRow;
    t->m_dDeltaAngle = s->m_dDeltaAngle;
    t->m_bPosControlResult = s->m_bPosControlResult;
    t->m_dScale = s->m_dScale;
    // Comes last, so that the overlay receives the values just copied.
    if (m_pImageWidgetOverlay) m_pImageWidgetOverlay->setResult(t->m_dResult, t->m_bPass);
}

// --- result record and CSV ---------------------------------------------------------------------------

int CContourDetectorInfo::setResultData(QByteArray data, int position)
{
    // Everything is read and checked before any result is taken over.
    PluginKit::CByteCursor r(data, position);
    // The locals take the fixed part of the record in stored order: 10 bytes up to the time, 24
    // for the six positions and angles, then 1, 4 and 4. That makes 43, and the regions start
    // right behind.
    unsigned char pass = 0, status = 0, inside = 0;
    float score = 0, col = 0, row = 0, angle = 0, dcol = 0, drow = 0, dangle = 0, scale = 0;
    qint32 time = 0, count = 0;
    r.byte(pass);
    // Read to move past its byte; no result is set from it.
    r.byte(status);
    r.float4(score);
    r.int4(time);
    for (float* f : {&col, &row, &angle, &dcol, &drow, &dangle}) r.float4(*f);
    r.byte(inside);
    r.float4(scale);
    r.int4(count);
    QList<PluginKit::ResultRegion> regions;
    int end = -1;
    if (!r.ok() || !readResultRegions(data, r.pos(), regions, end)) {
        // A short or malformed record leaves the previous results untouched. The returned position
        // is the end of the data, not a place inside the bad record.
        logRefused(QStringLiteral("result record"), position, data.size());
        return data.size();
    }
    CDtc_ShapeMatching* a = m_pShape;
    a->m_bPass = pass != 0;
    a->m_dResult = score;
    a->m_nExecTime = time;
    a->m_dColumn = col;
    a->m_dRow = row;
    a->m_dAngle = angle;
    a->m_dDeltaColumn = dcol;
    a->m_dDeltaRow = drow;
    a->m_dDeltaAngle = dangle;
    a->m_bPosControlResult = inside != 0;
    a->m_nNumInstances = count;
    a->m_dScale = scale;
    if (m_pImageWidgetOverlay) m_pImageWidgetOverlay->setResult(a->m_dResult, a->m_bPass);
    // Four regions are a sign of position control, so the flag is raised before they are applied.
    if (regions.size() == 4) a->m_bPosControlActive = true;
    applyResultRegions(regions);
    showResultRegion();
    return end;
}

QString CContourDetectorInfo::csvResultString()
{
    const CDtc_ShapeMatching* a = m_pShape;
    const QString items = m_pResultInfoGroup ? m_pResultInfoGroup->getCSV_ResultString() : QString();
    const QString header = PluginKit::csvHeaderLine(translate("m_Detector"), translate("m_Name"), items);
    // Stays empty while position control is off; the shorter pattern without %11 is then used.
    const QString control = !a->m_bPosControlActive ? QString()
                            : a->m_bPosControlResult ? QStringLiteral("Inside")
                                                     : QStringLiteral("Outside");
    // The values follow the header's item order (scale before the position
    // control item, which is in the header only while position control is on).
    const bool withControl = a->m_bPosControlActive;
    const QString values = PluginKit::csvValueLine(
        withControl ? QStringLiteral("Contour,%1,%2,%3,%4,%5,%6,%7,%8,%9,%10,%11")
                    : QStringLiteral("Contour,%1,%2,%3,%4,%5,%6,%7,%8,%9,%10"),
        {m_strName, PluginKit::csvReal(a->m_dResult), QString::number(a->m_nExecTime), PluginKit::csvReal(a->m_dRow),
         PluginKit::csvReal(a->m_dColumn), PluginKit::csvReal(a->m_dDeltaRow), PluginKit::csvReal(a->m_dDeltaColumn),
         QStringLiteral("%1").arg(a->m_dAngle, 3, 'f', -1), QStringLiteral("%1").arg(a->m_dDeltaAngle, 3, 'f', -1),
         PluginKit::csvReal(a->m_dScale), control});
    return header + values;
}

// --- parameter map ---------------------------------------------------------------------------------

int CContourDetectorInfo::getData(QMap<QString, QString>* map)
{
    if (!map) return 0;
    const CDtc_ShapeMatching* a = m_pShape;
    using namespace PluginKit;
    map->insert(QStringLiteral("Name"), m_strName);
    headParams().writeMap(*map, *this);
    tailParams().writeMap(*map, *this);
    map->insert(QStringLiteral("PositionControl"), positionControlText(m_ucPositionControlMode));
    map->insert(QStringLiteral("Channel_single"), CColorSpecific::getChannelString(a->m_nChannelSingle, false));
    writeTeachPose(*map, a->m_TeachPose);
    map->insert(kDetectorCol, realText(a->m_ReferencePose.m_dCol));
    map->insert(kDetectorRow, realText(a->m_ReferencePose.m_dRow));
    map->insert(kDetectorAngle, realText(a->m_ReferencePose.m_dAngle));
    map->insert(QStringLiteral("SubPixelContour"), a->m_SubPixel ? QStringLiteral("Interpolation") : QStringLiteral("None"));
    return 0;
}

bool CContourDetectorInfo::checkMap(const QMap<QString, QString>& map, QString* why)
{
    // Put together on the first call and kept. The table row for SubPixelContour has no text form,
    // so its two allowed words need a rule of their own.
    static const QList<CMapValue::Rule> rules =
        matchingRules() + headParams().rules() + tailParams().rules()
        + QList<CMapValue::Rule>{CMapValue::wordRule(QStringLiteral("SubPixelContour"),
                                                     {QStringLiteral("None"), QStringLiteral("Interpolation")})};
    return CMapValue::checkRules(map, rules, why);
}

int CContourDetectorInfo::setData(QMap<QString, QString>* map)
{
    if (!map) return 0;
    // Refused before the first assignment, so a rejected map leaves the detector as it was.
    if (!mapAccepted(*map)) return -1;
    CDtc_ShapeMatching* a = m_pShape;
    using namespace PluginKit;
    // the framework's "name", else the "Name" this map form writes; a map with
    // neither keeps the name
    setName(map->value(QStringLiteral("name"), map->value(QStringLiteral("Name"), m_strName)));
    headParams().readMap(*map, *this);
    tailParams().readMap(*map, *this);
    // The mode must be 0, 1 or 2 before the casts further down: -1 as an unsigned char would be
    // 255.
    int mode = positionControlModeOf(map->value(QStringLiteral("PositionControl")));
    if (mode < 0 || mode > 2) {
        // An unknown text would switch position control on without a region.
        CLogger::logMessage(QStringLiteral("Contour: unknown position control \"%1\", switched off")
                                .arg(map->value(QStringLiteral("PositionControl"))),
                            QStringLiteral("LOG_EXCEPTION"));
        mode = 0;
    }
    a->m_bPosControlActive = mode != 0;
    const QString channelKey = QStringLiteral("Channel_single");
    if (map->contains(channelKey)) {
        const QString word = map->value(channelKey);
        const TChannel type = CColorSpecific::getChannelType(word);
        // CHANNEL_NONE is taken over for the word None alone. When another word leads to it, the
        // present channel stays.
        if (type != CHANNEL_NONE || word == QLatin1String("None")) a->m_nChannelSingle = type;
    }
    readTeachPose(*map, a->m_TeachPose);
    CTransformation& reference = a->m_ReferencePose;
    // The present value is passed along as the fallback, so a map without the key leaves that part
    // of the pose alone.
    reference.m_dCol = readRealKeeping(*map, kDetectorCol, reference.m_dCol);
    reference.m_dRow = readRealKeeping(*map, kDetectorRow, reference.m_dRow);
    reference.SetAngle(readRealKeeping(*map, kDetectorAngle, reference.m_dAngle));
    // Any text but None gives 1, and so does a missing key, which agrees with the default in the
    // table.
    a->m_SubPixel = map->value(QStringLiteral("SubPixelContour")) == QLatin1String("None") ? 0 : 1;
    // The overlay works with shape codes, so the mode is converted for it, while the detector
    // takes the mode itself.
    if (CImageWidgetOverlay* o = m_pImageWidgetOverlay) o->setPositionControl(shapeCodeOfMode(static_cast<unsigned char>(mode)));
    setPositionControlMode(static_cast<unsigned char>(mode));
    return 0;
}

// --- parameter block --------------------------------------------------------------------------------

int CContourDetectorInfo::getData(QByteArray& data, int position)
{
    // Writer and reader have to name the same tables in the same order, or a stored block would be
    // read into the wrong fields.
    return writeMatchingBlock(headParams(), tailParams(), data, position);
}

int CContourDetectorInfo::setData(QByteArray data, int position)
{
    return readMatchingBlock(headParams(), tailParams(), data, position);
}

void CContourDetectorInfo::keepSavedPrecision()
{
    // Passing through the text form and then through float leaves the precision of a 32-bit value:
    // 0.9 becomes about 0.89999998.
    auto keep = [](double& v) { v = PluginKit::realText(v).toFloat(); };
    CDtc_ShapeMatching* a = m_pShape;
    // These are the nine Float4 rows of the tail table; another such row belongs in this list too.
    for (double* v : {&a->m_dMinScoreMv, &a->m_dAngleStart, &a->m_dAngleExtent, &a->m_dAngleStep, &a->m_dMaxOverlap,
                      &a->m_dGreediness, &a->m_dScaleMin, &a->m_dScaleMax, &a->m_dScaleStep})
        keep(*v);
}

// Joins the raw bytes of eleven doubles into an 88-byte key for comparing the settings the model
// is built with. Score, overlap, greediness and sub-pixel mode are not part of it, so changing
// them leaves the key the same. The comparison is bit for bit: a value rounded by
// keepSavedPrecision can give a different key from the unrounded one.
QByteArray CContourDetectorInfo::teachSignature() const
{
    const CDtc_ShapeMatching* a = m_pShape;
    QByteArray s;
    for (double v : {a->m_dAngleStart, a->m_dAngleExtent, a->m_dAngleStep, a->m_dScaleMin, a->m_dScaleMax,
                     a->m_dScaleStep, double(a->m_lNumLevelsCreate), double(a->m_Optimization), double(a->m_Metric),
                     double(a->m_lContrast), double(a->m_lMinContrast)})
        s.append(reinterpret_cast<const char*>(&v), sizeof v);
    return s;
}
