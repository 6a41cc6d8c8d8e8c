#include "CDataCodeDetectorInfo.h"

#include "CDataCodeImageWidgetOverlay.h"

#include <InstanceSupport.h>
#include <CColorSpecific.h>
#include <CDalvin.h>
#include <CDetectorResultInfo.h>
#include <CDetectorResultInfoGroup.h>
#include <CJob.h>
#include <CLogger.h>
#include <CTarrow.h>
#include <Dtc_Datacode.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <CsvField.h>

using namespace XWFormat;

namespace {

const char* const kDataCodeNames[] = {"m_Overall result", "m_Score value", "m_Execution time", "m_PosX", "m_PosY",
                              "m_Angle", "m_String", "m_String length", "m_Truncated", "m_String compare result",
                              "m_Quality All", "Q1", "Q2", "Q3", "Q4", "Q5", "Q6", "Q7", "Q8", "Q9",
                              "m_Contrast", "m_Decoding error", "m_Module Height", "m_Module Width"};
constexpr double kDataCodeDegrees = 57.29577951308232;

// List entries carried by the block after the no-read text, in block order
// (negative: a real entry, carried as a float).
const int kBlockEntries[] = {17, 2, 3, 4, 0, 15, 16, 18, 19, -20, -21, 22, 23, 24, 25, 8, 9, 10, 11, 12, 13, 14,
                             -26, 29, 27, 6, 7, 5, 28};

struct MapEntry {
    const char* key;
    int index;
    bool real;
};
// Map keys of the list entries after the quality and string settings, in map order.
const MapEntry kMapEntries[] = {
    {"ModuleRobustness", 17, false}, {"Polarity", 2, false},        {"Mirrored", 3, false},
    {"ContrastMin", 4, false},       {"StrictModel", 0, false},     {"ModuleSizeMin", 15, false},
    {"ModuleSizeMax", 16, false},    {"ModuleWidthMin", 18, false}, {"ModuleWidthMax", 19, false},
    {"ModuleAspectMin", 20, true},   {"ModuleAspectMax", 21, true}, {"ModuleGapColMin", 22, false},
    {"ModuleGapColMax", 23, false},  {"ModuleGapRowMin", 24, false}, {"ModuleGapRowMax", 25, false},
    {"SymbolSizeMin", 8, false},     {"SymbolSizeMax", 9, false},   {"SymbolColMin", 10, false},
    {"SymbolColMax", 11, false},     {"SymbolSizeRowMin", 12, false}, {"SymbolSizeRowMax", 13, false},
    {"SymbolShape", 14, false},      {"SlantMax", 26, true},        {"FinderPatternTolerance", 29, false},
    {"ModuleGrid", 27, false},       {"VersionMin", 6, false},      {"VersionMax", 7, false},
    {"ModelType", 5, false},         {"PostionPatternMin", 28, false}};

void storeDataCodeString(char* buffer, const QByteArray& bytes)
{
    const int n = std::min<int>(bytes.size(), CODEREADER_MAX_STRING_LENGTH);
    std::memset(buffer, 0, CODEREADER_MAX_STRING_LENGTH + 1);
    std::memcpy(buffer, bytes.constData(), static_cast<std::size_t>(n));
}

} // namespace

CDataCodeDetectorInfo::CDataCodeDetectorInfo(const QString& id)
    : CCodeReaderDetectorInfo(id, PluginKit::newAtJobSize<CDtc_Datacode>(),
                              new CDataCodeImageWidgetOverlay(id), false)
{
    completeConstruction();
}

CDataCodeDetectorInfo::~CDataCodeDetectorInfo() = default;

CDtc_Datacode* CDataCodeDetectorInfo::reader() const { return static_cast<CDtc_Datacode*>(m_pReader); }
int CDataCodeDetectorInfo::minStrings() const { return reader()->m_lMinNumDecodedString; }
int CDataCodeDetectorInfo::maxStrings() const { return reader()->m_lMaxNumDecodedString; }
int CDataCodeDetectorInfo::numDecoded() const { return reader()->m_lNumDecoded; }
CRoi_Rectangle* CDataCodeDetectorInfo::resultRoi(int slot) { return &reader()->m_ResultRoi[slot]; }
void CDataCodeDetectorInfo::setInitialTeach(bool initial) { reader()->m_bInitialTeach = initial; }

CDataCodeDetectorInfo::ModelSnapshot::ModelSnapshot(const CDataCodeDetectorInfo* info) : m_pInfo(info)
{
    CDtc_Datacode* d = info->reader();
    d->UpdateActiveParameters();
    d->ReadParametersFromModel();
    info->m_bModelRead = true;
}

CDataCodeDetectorInfo::ModelSnapshot::~ModelSnapshot() { m_pInfo->m_bModelRead = false; }

int CDataCodeDetectorInfo::entry(int index) const
{
    int32_t v = 0;
    const CDtc_Datacode* d = reader();
    if (m_bModelRead && index >= 0 && index < d->m_ParamList.m_lCount)
        d->m_ParamList.GetValue(index, &v);
    else
        reader()->GetParameter(index, &v);
    return v;
}

double CDataCodeDetectorInfo::realEntry(int index) const
{
    double v = 0;
    const CDtc_Datacode* d = reader();
    if (m_bModelRead && index >= 0 && index < d->m_ParamList.m_lCount)
        d->m_ParamList.GetValue(index, &v);
    else
        reader()->GetParameter(index, &v);
    return v;
}

void CDataCodeDetectorInfo::setEntry(int index, int value)
{
    const int32_t v = value;
    reader()->SetParameter(index, &v);
}

void CDataCodeDetectorInfo::setRealEntry(int index, double value) { reader()->SetParameter(index, &value); }

void CDataCodeDetectorInfo::setDefaults()
{
    CDtc_Datacode* d = reader();
    d->m_eColor = COLOR_SINGLE;
    d->m_eChannel = static_cast<TChannel>(1);
    m_ucActive = 1;
    setEntry(30, 0);
    setEntry(32, 0);
    d->m_lMaxLengthDecodedString = CODEREADER_MAX_STRING_LENGTH;
    d->m_lMinNumDecodedString = 1;
    d->m_lMaxNumDecodedString = 1;
    d->m_bCompareString = false;
    std::memset(d->m_szReferenceString, 0, sizeof d->m_szReferenceString);
    m_strRegularExpression.clear();
    d->m_lQualityResultType = 0;
    CDetectorInfo::setDefaults();
    d->m_cQualityThresholdMin = 0;
    d->m_cQualityThresholdParameter = 0;
    d->m_bQualityThresholdActive = false;
    d->m_bDefaultResultStringActive = false;
    const QByteArray fail = translate("m_FAIL").toLatin1();
    storeDataCodeString(d->m_szDefaultResultString, fail);
    d->m_lDefaultResultStringLength = std::min<int>(fail.size(), CODEREADER_MAX_STRING_LENGTH);
    modifyResultInfo(1, false);
    modifyResultInfo(2, false);
    modifyResultInfo(3, false);
}

void CDataCodeDetectorInfo::copyDetector(QList<CDetectorInfo*>* targets)
{
    if (targets) {
        const CDtc_Datacode* s = reader();
        for (CDetectorInfo* target : qAsConst(*targets)) {
            if (!isSameKind(target))
                continue;
            auto* other = static_cast<CDataCodeDetectorInfo*>(target);
            CDtc_Datacode* d = other->reader();
            d->m_lMinNumDecodedString = s->m_lMinNumDecodedString;
            other->setEntry(30, entry(30));
            other->setEntry(32, entry(32));
            d->m_lQualityResultType = static_cast<unsigned char>(s->m_lQualityResultType);
            d->m_bQualityThresholdActive = s->m_bQualityThresholdActive;
            d->m_cQualityThresholdMin = s->m_cQualityThresholdMin;
            d->m_cQualityThresholdParameter = s->m_cQualityThresholdParameter;
            d->m_lMaxNumDecodedString = s->m_lMaxNumDecodedString;
            d->m_lMaxLengthDecodedString = s->m_lMaxLengthDecodedString;
            d->m_bCompareString = s->m_bCompareString;
            other->m_lRegularExpressionType = m_lRegularExpressionType;
            other->m_strRegularExpression = m_strRegularExpression;
            storeDataCodeString(d->m_szReferenceString, CTarrow::toLatin1(m_strRegularExpression));
            d->m_bDefaultResultStringActive = s->m_bDefaultResultStringActive;
            d->m_lDefaultResultStringLength = s->m_lDefaultResultStringLength;
            std::memcpy(d->m_szDefaultResultString, s->m_szDefaultResultString, sizeof d->m_szDefaultResultString);
            for (int e : kBlockEntries) {
                if (e < 0)
                    other->setRealEntry(-e, realEntry(-e));
                else
                    other->setEntry(e, entry(e) & 0xFF);
            }
            d->m_eColor = s->m_eColor;
            d->m_eChannel = s->m_eChannel;
            target->execute();
        }
    }
    CDetectorInfo::copyDetector(targets);
}

// --- parameter block --------------------------------------------------------------------------

int CDataCodeDetectorInfo::getData(QByteArray& data, int position)
{
    if (position < 0)
        position = data.size();
    const CDtc_Datacode* d = reader();
    const ModelSnapshot snapshot(this);
    int p = putByte(data, position, m_ucActive);
    p = putByte(data, p, static_cast<unsigned char>(d->m_eColor));
    p = putByte(data, p, static_cast<unsigned char>(d->m_eChannel));
    p = putByte(data, p, static_cast<unsigned char>(entry(30)));
    p = putByte(data, p, static_cast<unsigned char>(entry(31)));
    p = putInt(data, p, d->m_lMinNumDecodedString);
    p = putByte(data, p, static_cast<unsigned char>(entry(32)));
    p = putByte(data, p, static_cast<unsigned char>(d->m_lQualityResultType));
    p = putByte(data, p, d->m_bQualityThresholdActive ? 1 : 0);
    p = putByte(data, p, static_cast<unsigned char>(d->m_cQualityThresholdMin));
    p = putByte(data, p, static_cast<unsigned char>(d->m_cQualityThresholdParameter));
    p = putInt(data, p, d->m_lMaxNumDecodedString);
    p = putInt(data, p, d->m_lMaxLengthDecodedString);
    p = putByte(data, p, d->m_bCompareString ? 1 : 0);
    p = putByte(data, p, static_cast<unsigned char>(m_lRegularExpressionType));
    const QByteArray ref = CTarrow::toLatin1(m_strRegularExpression);
    p = putInt(data, p, ref.size());
    p = putBytes(data, p, ref);
    p = putByte(data, p, d->m_bDefaultResultStringActive ? 1 : 0);
    const int n = std::clamp(d->m_lDefaultResultStringLength, 0, CODEREADER_MAX_STRING_LENGTH);
    p = putInt(data, p, n);
    p = putBytes(data, p, QByteArray(d->m_szDefaultResultString, n));
    p = putByte(data, p, d->m_bInitialTeach ? 1 : 0);
    for (int e : kBlockEntries) {
        if (e < 0)
            p = putFloat(data, p, static_cast<float>(realEntry(-e)));
        else
            p = putByte(data, p, static_cast<unsigned char>(entry(e)));
    }
    if (m_pImageWidgetOverlay)
        p = m_pImageWidgetOverlay->getData(data, p);
    else
        p = putByte(data, p, 0);
    p = putFloat(data, p, static_cast<float>(d->m_TeachPose.m_dCol));
    p = putFloat(data, p, static_cast<float>(d->m_TeachPose.m_dRow));
    p = putFloat(data, p, static_cast<float>(d->m_TeachPose.m_dAngle));
    return putName(data, p, m_strName);
}

int CDataCodeDetectorInfo::setData(QByteArray data, int position)
{
    CByteCursor in(data, position);
    const unsigned char active = in.byte(), color = in.byte(), channel = in.byte(), symbolType = in.byte(), level = in.byte();
    const int minNum = in.int4();
    const unsigned char quality = in.byte(), qualityResultType = in.byte(), thresholdActive = in.byte();
    const signed char thresholdMin = static_cast<signed char>(in.byte()), thresholdParam = static_cast<signed char>(in.byte());
    const int maxNum = in.int4(), maxLen = in.int4();
    const unsigned char compare = in.byte(), expressionType = in.byte();
    const int m = in.int4();
    const QByteArray expression = in.bytes(m);
    const unsigned char defaultActive = in.byte();
    const int n = in.int4();
    const QByteArray defaultText = in.bytes(n);
    const unsigned char initial = in.byte();
    double values[sizeof kBlockEntries / sizeof kBlockEntries[0]];
    for (std::size_t i = 0; i < sizeof kBlockEntries / sizeof kBlockEntries[0]; ++i)
        values[i] = kBlockEntries[i] < 0 ? static_cast<double>(in.float4()) : static_cast<double>(in.byte());
    const int regionStart = in.pos();
    CCodeReaderImageWidgetOverlay scratch;
    readRegions(in, scratch);
    const float col = in.float4(), row = in.float4(), angle = in.float4();
    const unsigned char nameLength = in.byte();
    const QByteArray name = in.bytes(nameLength);
    if (!in.ok()) {
        CLogger::logMessage(QStringLiteral("Datacode: parameter block at position %1 refused (%2 bytes)")
                                .arg(position)
                                .arg(data.size()),
                            QStringLiteral("LOG_EXCEPTION"));
        return data.size();
    }
    CDtc_Datacode* d = reader();
    m_ucActive = active;
    d->m_eColor = static_cast<TColor>(color);
    d->m_eChannel = static_cast<TChannel>(channel);
    // Symbol type and recognition level re-create the model first; the entries after them override.
    setEntry(30, symbolType);
    setEntry(31, level);
    d->m_lMinNumDecodedString = minNum;
    setEntry(32, quality);
    d->m_lQualityResultType = qualityResultType;
    d->m_bQualityThresholdActive = thresholdActive != 0;
    d->m_cQualityThresholdMin = thresholdMin;
    d->m_cQualityThresholdParameter = thresholdParam;
    d->m_lMaxNumDecodedString = maxNum;
    d->m_lMaxLengthDecodedString = maxLen;
    d->m_bCompareString = compare != 0;
    m_lRegularExpressionType = expressionType;
    m_strRegularExpression = CTarrow::fromLatin1(expression);
    storeDataCodeString(d->m_szReferenceString, expression);
    d->m_bDefaultResultStringActive = defaultActive != 0;
    storeDataCodeString(d->m_szDefaultResultString, defaultText);
    d->m_lDefaultResultStringLength = std::min(n, CODEREADER_MAX_STRING_LENGTH);
    for (std::size_t i = 0; i < sizeof kBlockEntries / sizeof kBlockEntries[0]; ++i) {
        if (kBlockEntries[i] < 0)
            setRealEntry(-kBlockEntries[i], values[i]);
        else
            setEntry(kBlockEntries[i], static_cast<int>(values[i]));
    }
    d->m_bInitialTeach = initial != 0;
    return takeBlockTail(data, regionStart, col, row, angle, name, position, in.pos());
}

// --- parameter map ---------------------------------------------------------------------------------

int CDataCodeDetectorInfo::getData(QMap<QString, QString>* map)
{
    if (!map)
        return 0;
    const CDtc_Datacode* d = reader();
    const ModelSnapshot snapshot(this);
    auto num = [](long long v) { return QString::number(v); };
    map->insert(QStringLiteral("MinNumDecodedString"), num(d->m_lMinNumDecodedString));
    map->insert(QStringLiteral("SymbolType"), num(entry(30)));
    map->insert(QStringLiteral("Default"), num(entry(31)));
    map->insert(QStringLiteral("QualityType"), num(entry(32)));
    map->insert(QStringLiteral("QualityResultType"), num(d->m_lQualityResultType));
    map->insert(QStringLiteral("Quality_Threshold_Active"), num(d->m_bQualityThresholdActive));
    map->insert(QStringLiteral("Quality_Threshold_Min"), num(d->m_cQualityThresholdMin));
    map->insert(QStringLiteral("Quality_Threshold_Parameter"), num(d->m_cQualityThresholdParameter));
    map->insert(QStringLiteral("MaxNumDecodedString"), num(d->m_lMaxNumDecodedString));
    map->insert(QStringLiteral("MaxLenDecodedString"), num(d->m_lMaxLengthDecodedString));
    map->insert(QStringLiteral("StringCompareActive"), num(d->m_bCompareString));
    map->insert(QStringLiteral("RegularExpressionType"), num(m_lRegularExpressionType));
    map->insert(QStringLiteral("RegularExpression"), m_strRegularExpression);
    map->insert(QStringLiteral("Default_Result_String_Active"), num(d->m_bDefaultResultStringActive));
    map->insert(QStringLiteral("Default_Result_String"), CTarrow::fromLatin1(QByteArray(d->m_szDefaultResultString)));
    map->insert(QStringLiteral("Default_Result_String_Length"), num(d->m_lDefaultResultStringLength));
    for (const MapEntry& e : kMapEntries)
        map->insert(QLatin1String(e.key), e.real ? QString::number(static_cast<float>(realEntry(e.index)), 'g', 6)
                                                 : num(entry(e.index)));
    map->insert(QStringLiteral("name"), m_strName);
    map->insert(QStringLiteral("Channel_single"), CColorSpecific::getChannelString(d->m_eChannel, false));
    map->insert(QStringLiteral("Trafo_Alignment_Detector_Teach_deltaCol"), realText(d->m_TeachPose.m_dCol));
    map->insert(QStringLiteral("Trafo_Alignment_Detector_Teach_deltaRow"), realText(d->m_TeachPose.m_dRow));
    map->insert(QStringLiteral("Trafo_Alignment_Detector_Teach_deltaAngle"), realText(d->m_TeachPose.m_dAngle));
    return 0;
}

bool CDataCodeDetectorInfo::checkMap(const QMap<QString, QString>& map, QString* why)
{
    using namespace CMapValue;
    static const QList<Rule> rules = [] {
        // The model's own ranges, widest over every symbol type (the map's
        // type may differ from the one the instance holds).
        double lo[DATACODE_PARAM_COUNT], hi[DATACODE_PARAM_COUNT];
        std::fill(std::begin(lo), std::end(lo), 0.0);
        std::fill(std::begin(hi), std::end(hi), 0.0);
        bool first = true;
        for (int type = 0; type <= 4; ++type) {
            GenParamMvlib2 list;
            if (!list.Allocate(DATACODE_PARAM_COUNT) || InitDatacodeParamList(&list, type) != 0)
                continue;
            for (int i = 0; i < DATACODE_PARAM_COUNT; ++i) {
                const GenParamMvlib2Entry& e = list.m_pEntries[i];
                const bool real = e.type == DOUBLE_PAR;
                const double min = real ? e.min.d : double(e.min.l), max = real ? e.max.d : double(e.max.l);
                lo[i] = first ? min : std::min(lo[i], min);
                hi[i] = first ? max : std::max(hi[i], max);
            }
            first = false;
        }
        QList<Rule> r = commonRules();
        for (const MapEntry& e : kMapEntries)
            r << (e.real ? realRule(QLatin1String(e.key), lo[e.index], hi[e.index])
                         : intRule(QLatin1String(e.key), int(lo[e.index]), int(hi[e.index])));
        r << intRule(QStringLiteral("SymbolType"), int(lo[30]), int(hi[30]))
          << intRule(QStringLiteral("Default"), int(lo[31]), int(hi[31]))
          << intRule(QStringLiteral("QualityType"), int(lo[32]), int(hi[32]))
          << intRule(QStringLiteral("MinNumDecodedString"), 0, CODEREADER_MAX_STRINGS)
          << intRule(QStringLiteral("MaxNumDecodedString"), 0, CODEREADER_MAX_STRINGS)
          << intRule(QStringLiteral("MaxLenDecodedString"), 0, CODEREADER_MAX_STRING_LENGTH)
          << intRule(QStringLiteral("QualityResultType"), 0, 255) << flagRule(QStringLiteral("Quality_Threshold_Active"))
          << intRule(QStringLiteral("Quality_Threshold_Min"), 0, 100)
          << intRule(QStringLiteral("Quality_Threshold_Parameter"), 0, DATACODE_QUALITY_SLOTS)
          << flagRule(QStringLiteral("StringCompareActive")) << intRule(QStringLiteral("RegularExpressionType"), 0, 255);
        return r;
    }();
    return checkRules(map, rules, why);
}

int CDataCodeDetectorInfo::setData(QMap<QString, QString>* map)
{
    if (!map)
        return 0;
    if (!mapAccepted(*map))
        return -1;
    CDtc_Datacode* d = reader();
    const QMap<QString, QString>& m = *map;
    auto text = [&](const char* key) { return m.value(QLatin1String(key)); };
    auto integer = [&](const char* key) { return text(key).toInt(nullptr, 10); };
    auto flag = [&](const char* key) { return text(key).toInt() != 0; };
    auto real = [&](const char* key) { return static_cast<double>(text(key).toFloat()); };
    auto has = [&](const char* key) { return m.contains(QLatin1String(key)); };
    d->m_lMinNumDecodedString = integer("MinNumDecodedString");
    setEntry(30, integer("SymbolType"));
    setEntry(31, integer("Default"));
    setEntry(32, integer("QualityType"));
    d->m_lQualityResultType = integer("QualityResultType");
    if (has("Quality_Threshold_Active"))
        d->m_bQualityThresholdActive = flag("Quality_Threshold_Active");
    if (has("Quality_Threshold_Min"))
        d->m_cQualityThresholdMin = static_cast<signed char>(integer("Quality_Threshold_Min"));
    if (has("Quality_Threshold_Parameter"))
        d->m_cQualityThresholdParameter = static_cast<signed char>(integer("Quality_Threshold_Parameter"));
    d->m_lMaxNumDecodedString = integer("MaxNumDecodedString");
    d->m_lMaxLengthDecodedString = integer("MaxLenDecodedString");
    d->m_bCompareString = flag("StringCompareActive");
    m_lRegularExpressionType = integer("RegularExpressionType");
    m_strRegularExpression = text("RegularExpression");
    storeDataCodeString(d->m_szReferenceString, CTarrow::toLatin1(m_strRegularExpression));
    if (has("Default_Result_String_Active"))
        d->m_bDefaultResultStringActive = flag("Default_Result_String_Active");
    if (has("Default_Result_String"))
        storeDataCodeString(d->m_szDefaultResultString, CTarrow::toLatin1(text("Default_Result_String")));
    if (has("Default_Result_String_Length"))
        d->m_lDefaultResultStringLength = std::clamp(integer("Default_Result_String_Length"), 0, CODEREADER_MAX_STRING_LENGTH);
    for (const MapEntry& e : kMapEntries) {
        if (e.real)
            setRealEntry(e.index, real(e.key));
        else
            setEntry(e.index, integer(e.key));
    }
    if (has("Channel_single")) {
        const QString w = text("Channel_single");
        const TChannel c = CColorSpecific::getChannelType(w);
        if (c != CHANNEL_NONE || w == QLatin1String("None"))
            d->m_eChannel = c;
    }
    d->m_TeachPose.m_dCol = real("Trafo_Alignment_Detector_Teach_deltaCol");
    d->m_TeachPose.m_dRow = real("Trafo_Alignment_Detector_Teach_deltaRow");
    d->m_TeachPose.SetAngle(real("Trafo_Alignment_Detector_Teach_deltaAngle"));
    setName(text("name"));
    modifyResultInfo(1, false);
    modifyResultInfo(2, false);
    modifyResultInfo(3, false);
    return 0;
}

// --- result record ------------------------------------------------------------------------------

int CDataCodeDetectorInfo::setResultData(QByteArray data, int position)
{
    // Everything is read and checked before anything is taken over.
    int p = position;
    bool ok = position >= 0 && CTarrow::hasBytes(data, p, 18);
    int count = 0;
    if (ok) {
        count = static_cast<int>(CTarrow::byte4ToInt(data, p + 14));
        p += 18;
        // More codes than a reader keeps cannot come from a sensor.
        ok = count >= 0 && count <= CODEREADER_MAX_STRINGS;
    }
    QList<StringEntry> entries;
    QByteArray measures;
    QList<RegionEntry> regions;
    ok = ok && readStringEntries(data, p, count, DATACODE_QUALITY_SLOTS, entries) && CTarrow::hasBytes(data, p, 4 * count);
    if (ok) {
        measures = data.mid(p, 4 * count);
        p += 4 * count;
    }
    ok = ok && readRegionEntries(data, p, regions);
    if (!ok) {
        CLogger::logMessage(QStringLiteral("Datacode: result record of \"%1\" refused").arg(m_strName),
                            QStringLiteral("LOG_EXCEPTION"));
        return data.size();
    }
    CDtc_Datacode* d = reader();
    d->m_bPass = data.at(position) == 1;
    d->m_dResult = CTarrow::byte4Tofloat(data, position + 2);
    d->m_lExecTime = static_cast<int>(CTarrow::byte4ToInt(data, position + 6));
    if (m_pImageWidgetOverlay)
        m_pImageWidgetOverlay->enable(false);
    d->m_lNumDecoded = count;
    for (int i = 0; i < count; ++i) {
        const StringEntry& e = entries.at(i);
        d->m_bStringComparison[i] = e.compare;
        d->m_bStringTruncated[i] = e.truncated;
        storeDataCodeString(d->m_szDecodedString[i], e.text);
        d->m_lDecodedStringLength[i] = e.text.size();
        std::fill(std::begin(d->m_cQuality[i]), std::end(d->m_cQuality[i]), static_cast<signed char>(-1));
        for (int g = 0; g < e.grades.size(); ++g)
            d->m_cQuality[i][g] = static_cast<signed char>(e.grades[g]);
        d->m_ucContrast[i] = static_cast<unsigned char>(measures[i]);
        d->m_ucDecodingError[i] = static_cast<unsigned char>(measures[count + i]);
        d->m_ucModuleHeight[i] = static_cast<unsigned char>(measures[2 * count + i]);
        d->m_ucModuleWidth[i] = static_cast<unsigned char>(measures[3 * count + i]);
    }
    applyRegionEntries(regions);
    updateResult();
    return p;
}

// --- result items and CSV -----------------------------------------------------------------------

void CDataCodeDetectorInfo::createResultInfo()
{
    static const StringResultRow rows[] = {{6, 0, true},  {7, 4, true},  {8, 1, true}, {20, 1, true},
                                           {21, 1, true}, {22, 1, true}, {23, 1, true}, {3, 4, true},
                                           {4, 4, true},  {5, 4, true},  {9, 1, false}, {10, 0, false}};
    createStringResultInfo(kDataCodeNames, "m_Datacode-%1", rows, static_cast<int>(std::size(rows)), DATACODE_QUALITY_SLOTS);
}

void CDataCodeDetectorInfo::retranslateResultInfo()
{
    retranslateStringResultInfo(kDataCodeNames, static_cast<int>(std::size(kDataCodeNames)), "m_Datacode-%1", DATACODE_QUALITY_SLOTS);
}

void CDataCodeDetectorInfo::modifyResultInfo(unsigned char which, bool notify)
{
    const CDtc_Datacode* d = reader();
    int32_t q = 0;
    if (d->m_ParamList.m_lCount == DATACODE_PARAM_COUNT)
        d->m_ParamList.GetValue(32, &q);
    QMap<unsigned short, bool> map;
    const int maxNum = std::clamp(d->m_lMaxNumDecodedString, 0, CODEREADER_MAX_STRINGS);
    if (which == 1) {
        for (int i = 0; i < CODEREADER_MAX_STRINGS; ++i) {
            const unsigned short b = static_cast<unsigned short>(256 * (i + 1));
            const bool e = i < d->m_lMaxNumDecodedString;
            for (int row : {6, 7, 8, 20, 21, 22, 23, 3, 4, 5})
                map.insert(static_cast<unsigned short>(b + row), e);
            map.insert(static_cast<unsigned short>(b + 9), e && d->m_bCompareString);
            map.insert(static_cast<unsigned short>(b + 10), e && q != 0);
            for (int j = 11; j <= 18; ++j)
                map.insert(static_cast<unsigned short>(b + j), e && q != 0);
            map.insert(static_cast<unsigned short>(b + 19), e && q != 0 && q != 1);
        }
    } else if (which == 2) {
        if (q >= 0 && q <= 2)
            for (int i = 0; i < maxNum; ++i) {
                const unsigned short b = static_cast<unsigned short>(256 * (i + 1));
                map.insert(static_cast<unsigned short>(b + 10), q != 0);
                for (int j = 11; j <= 18; ++j)
                    map.insert(static_cast<unsigned short>(b + j), q != 0);
                map.insert(static_cast<unsigned short>(b + 19), q == 2);
            }
    } else if (which == 3) {
        for (int i = 0; i < maxNum; ++i)
            map.insert(static_cast<unsigned short>(256 * (i + 1) + 9), d->m_bCompareString);
    }
    publishResultInfo(map, notify);
}

QString CDataCodeDetectorInfo::csvResultString()
{
    const CDtc_Datacode* d = reader();
    int32_t q = 0;
    if (d->m_ParamList.m_lCount == DATACODE_PARAM_COUNT)
        d->m_ParamList.GetValue(32, &q);
    const QString items = m_pResultInfoGroup ? m_pResultInfoGroup->getCSV_ResultString() : QString();
    QString out = csvField(translate("m_Detector")) + QLatin1Char(',') + csvField(translate("m_Name")) +
                  items + QLatin1Char('\n');
    auto g = [](double v) { return QStringLiteral("%1").arg(v, 0, 'g', -1); };
    out += QStringLiteral("Datacode,") + csvField(m_strName) + QLatin1Char(',') + g(d->m_dResult) + QLatin1Char(',') +
           QString::number(d->m_lExecTime);
    const int n = std::clamp(d->m_lNumDecoded, 0, CODEREADER_MAX_STRINGS);
    for (int i = 0; i < n; ++i) {
        const CRoi_Rectangle& r = d->m_ResultRoi[i];
        out += QLatin1Char(',') + csvField(CTarrow::fromLatin1(QByteArray(d->m_szDecodedString[i]))) +
               QLatin1Char(',') +
               QString::number(d->m_lDecodedStringLength[i]) + QLatin1Char(',') +
               QString::number(d->m_bStringTruncated[i] ? 1 : 0) + QLatin1Char(',') +
               QString::number(d->m_ucContrast[i]) + QLatin1Char(',') + QString::number(d->m_ucDecodingError[i]) +
               QLatin1Char(',') + QString::number(d->m_ucModuleHeight[i]) + QLatin1Char(',') +
               QString::number(d->m_ucModuleWidth[i]) + QLatin1Char(',') + g(r.m_dCenterCol) + QLatin1Char(',') +
               g(r.m_dCenterRow) + QLatin1Char(',') + g(r.m_dAngle * kDataCodeDegrees) + QLatin1Char(',') +
               QString::number(d->m_bStringComparison[i] ? 1 : 0);
        if (q != 0) {
            out += QLatin1Char(',');
            for (signed char v : d->m_cQuality[i])
                out += QString::number(static_cast<int>(v));
            for (signed char v : d->m_cQuality[i])
                out += QLatin1Char(',') + QString::number(static_cast<int>(v));
        }
    }
    return out;
}
