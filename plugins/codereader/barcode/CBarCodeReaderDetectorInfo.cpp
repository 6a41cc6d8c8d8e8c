#include "CBarCodeReaderDetectorInfo.h"

#include "CBarCodeImageWidgetOverlay.h"

#include <InstanceSupport.h>
#include <CColorSpecific.h>
#include <CDalvin.h>
#include <CDetectorResultInfo.h>
#include <CDetectorResultInfoGroup.h>
#include <CJob.h>
#include <CLogger.h>
#include <CTarrow.h>
#include <Dtc_Barcode.h>

#include <QRegularExpression>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <CsvField.h>

using namespace XWFormat;

namespace {

const char* const kStartStop[] = {"high", "low"};
const char* const kSlanted[] = {"false", "auto", "true"};
const char* const kQuietZone[] = {"false", "true", "tolerant", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10"};
const char* const kNames[] = {"m_Overall result", "m_Score value",    "m_Execution time", "m_PosX",
                              "m_PosY",           "m_Angle",          "m_String",         "m_String length",
                              "m_Truncated",      "m_String compare result", "m_Quality All"};

// A string member (512 bytes and a terminator) from 8-bit bytes; longer text is cut.
void storeString(char* buffer, const QByteArray& bytes)
{
    const int n = std::min<int>(bytes.size(), CODEREADER_MAX_STRING_LENGTH);
    std::memset(buffer, 0, CODEREADER_MAX_STRING_LENGTH + 1);
    std::memcpy(buffer, bytes.constData(), static_cast<std::size_t>(n));
}

int wordIndex(const QString& value, const char* const* words, int count, int current, bool digitRule)
{
    static const QRegularExpression digit(QStringLiteral("^[0-9]$"));
    if (digitRule && digit.match(value).hasMatch())
        return value.toInt();
    for (int i = 0; i < count; ++i)
        if (value == QLatin1String(words[i]))
            return i;
    return current;
}

QString word(const char* const* words, int count, int index)
{
    return index >= 0 && index < count ? QString::fromLatin1(words[index]) : QString::number(index);
}

} // namespace

CBarCodeReaderDetectorInfo::CBarCodeReaderDetectorInfo(const QString& id)
    : CCodeReaderDetectorInfo(id, PluginKit::newAtJobSize<CDtc_Barcode>(),
                              new CBarCodeImageWidgetOverlay(id), true)
{
    completeConstruction();
}

CBarCodeReaderDetectorInfo::~CBarCodeReaderDetectorInfo() = default;

CDtc_Barcode* CBarCodeReaderDetectorInfo::reader() const { return static_cast<CDtc_Barcode*>(m_pReader); }
int CBarCodeReaderDetectorInfo::minStrings() const { return reader()->m_lMinNumDecodedString; }
int CBarCodeReaderDetectorInfo::maxStrings() const { return reader()->m_lMaxNumDecodedString; }
int CBarCodeReaderDetectorInfo::numDecoded() const { return reader()->m_lNumDecoded; }
CRoi_Rectangle* CBarCodeReaderDetectorInfo::resultRoi(int slot) { return &reader()->m_ResultRoi[slot]; }

void CBarCodeReaderDetectorInfo::setDefaults()
{
    CDtc_Barcode* d = reader();
    d->m_eColor = COLOR_SINGLE;
    d->m_eChannel = static_cast<TChannel>(1);
    d->m_dResultMin = 50.0;
    d->m_dResultMax = 100.0;
    d->m_bResultInvert = false;
    d->m_lBarcodeType = BARCODE_EAN13;
    d->m_bCheckChar = false;
    d->m_lMaxNumDecodedString = 1;
    d->m_lMinNumDecodedString = 1;
    d->m_lMaxLengthDecodedString = CODEREADER_MAX_STRING_LENGTH;
    d->m_lPolarity = 0;
    d->m_dElementSizeMin = 2.0;
    const QSize size = PluginKit::jobImageSize();
    d->m_dElementSizeMax = (size.width() >= 1280 && size.height() >= 1024) ? 16.0 : 8.0;
    d->m_dElementHeightMin = -1.0;
    d->m_dOrientation = 0.0;
    d->m_dOrientationTol = 90.0;
    d->m_dMeasThresh = 0.05;
    d->m_dMaxDiffOrient = 10.0;
    d->m_bQualityParam = false;
    d->m_lQualityType = 0;
    d->m_bQualityThresholdActive = false;
    d->m_cQualityThresholdMin = 0;
    d->m_cQualityThresholdParameter = 0;
    d->m_bDefaultResultStringActive = false;
    const QByteArray fail = translate("m_FAIL").toLatin1();
    storeString(d->m_szDefaultResultString, fail);
    d->m_lDefaultResultStringLength = std::min<int>(fail.size(), CODEREADER_MAX_STRING_LENGTH);
    d->m_bCompareString = false;
    m_ucRefStrType = 0;
    m_ucActive = 1;
    CDetectorInfo::setDefaults();
    modifyResultInfo(1, false);
    modifyResultInfo(2, false);
    modifyResultInfo(3, false);
}

void CBarCodeReaderDetectorInfo::setDataFromInstance(IImageProcessingHandler* other, int)
{
    if (!isSameKind(other))
        return;
    CDtc_Barcode* src = static_cast<CBarCodeReaderDetectorInfo*>(other)->reader();
    reader()->m_dResultMin = src->m_dResultMin;
    reader()->m_dResultMax = src->m_dResultMax;
    reader()->m_bResultInvert = src->m_bResultInvert;
}

void CBarCodeReaderDetectorInfo::setResultDataFromInstance(IImageProcessingHandler* other)
{
    if (!isSameKind(other))
        return;
    CDtc_Barcode* src = static_cast<CBarCodeReaderDetectorInfo*>(other)->reader();
    reader()->m_bPass = src->m_bPass;
    reader()->m_dResult = src->m_dResult;
    reader()->m_lExecTime = src->m_lExecTime;
}

void CBarCodeReaderDetectorInfo::copyDetector(QList<CDetectorInfo*>* targets)
{
    if (targets) {
        const CDtc_Barcode* s = reader();
        for (CDetectorInfo* target : qAsConst(*targets)) {
            if (!isSameKind(target))
                continue;
            CDtc_Barcode* d = static_cast<CBarCodeReaderDetectorInfo*>(target)->reader();
            d->m_dResultMin = s->m_dResultMin;
            d->m_dResultMax = s->m_dResultMax;
            d->m_bResultInvert = s->m_bResultInvert;
            d->m_lBarcodeType = s->m_lBarcodeType;
            d->m_bCheckChar = s->m_bCheckChar;
            d->m_lMinNumDecodedString = s->m_lMinNumDecodedString;
            d->m_lMaxNumDecodedString = s->m_lMaxNumDecodedString;
            d->m_lMaxLengthDecodedString = s->m_lMaxLengthDecodedString;
            d->m_lPolarity = s->m_lPolarity;
            d->m_dElementSizeMin = s->m_dElementSizeMin;
            d->m_dElementSizeMax = s->m_dElementSizeMax;
            d->m_dElementHeightMin = s->m_dElementHeightMin;
            d->m_dOrientation = s->m_dOrientation;
            d->m_dOrientationTol = s->m_dOrientationTol;
            d->m_dMeasThresh = s->m_dMeasThresh;
            d->m_dMaxDiffOrient = s->m_dMaxDiffOrient;
            d->m_bQualityParam = s->m_bQualityParam;
            d->m_lQualityType = s->m_lQualityType;
            d->m_bQualityThresholdActive = s->m_bQualityThresholdActive;
            d->m_cQualityThresholdMin = s->m_cQualityThresholdMin;
            d->m_cQualityThresholdParameter = s->m_cQualityThresholdParameter;
            d->m_bCompareString = s->m_bCompareString;
            std::memcpy(d->m_szReferenceString, s->m_szReferenceString, sizeof d->m_szReferenceString);
            d->m_bDefaultResultStringActive = s->m_bDefaultResultStringActive;
            d->m_lDefaultResultStringLength = s->m_lDefaultResultStringLength;
            std::memcpy(d->m_szDefaultResultString, s->m_szDefaultResultString, sizeof d->m_szDefaultResultString);
            d->m_eColor = s->m_eColor;
            d->m_eChannel = s->m_eChannel;
            target->execute();
        }
    }
    CDetectorInfo::copyDetector(targets);
}

// --- parameter block --------------------------------------------------------------------------

int CBarCodeReaderDetectorInfo::getData(QByteArray& data, int position)
{
    if (position < 0)
        position = data.size();
    const CDtc_Barcode* d = reader();
    int p = putByte(data, position, m_ucActive);
    p = putByte(data, p, static_cast<unsigned char>(d->m_eColor));
    p = putByte(data, p, static_cast<unsigned char>(d->m_eChannel));
    p = putInt(data, p, d->m_lMinNumDecodedString);
    p = putByte(data, p, static_cast<unsigned char>(d->m_lBarcodeType));
    p = putByte(data, p, d->m_bCheckChar ? 1 : 0);
    p = putByte(data, p, 0); // reserved
    p = putInt(data, p, d->m_lMaxNumDecodedString);
    p = putInt(data, p, d->m_lMaxLengthDecodedString);
    p = putByte(data, p, static_cast<unsigned char>(d->m_lPolarity));
    p = putByte(data, p, d->m_bDefaultResultStringActive ? 1 : 0);
    const int n = std::clamp(d->m_lDefaultResultStringLength, 0, CODEREADER_MAX_STRING_LENGTH);
    p = putInt(data, p, n);
    p = putBytes(data, p, QByteArray(d->m_szDefaultResultString, n));
    p = putByte(data, p, d->m_bQualityParam ? 1 : 0);
    p = putByte(data, p, static_cast<unsigned char>(d->m_lQualityType));
    p = putByte(data, p, d->m_bQualityThresholdActive ? 1 : 0);
    p = putByte(data, p, static_cast<unsigned char>(d->m_cQualityThresholdMin));
    p = putByte(data, p, static_cast<unsigned char>(d->m_cQualityThresholdParameter));
    p = putByte(data, p, d->m_bCompareString ? 1 : 0);
    p = putByte(data, p, m_ucRefStrType);
    const QByteArray ref(d->m_szReferenceString, static_cast<int>(strnlen(d->m_szReferenceString, CODEREADER_MAX_STRING_LENGTH)));
    p = putInt(data, p, ref.size());
    p = putBytes(data, p, ref);
    p = putByte(data, p, d->m_bCheckLength ? 1 : 0);
    p = putInt(data, p, d->m_lExpectedLength);
    p = putFloat(data, p, static_cast<float>(d->m_dMeasThreshAbs));
    p = putInt(data, p, d->m_lNumScanlines);
    p = putInt(data, p, d->m_lMinIdenticalScanlines);
    p = putByte(data, p, static_cast<unsigned char>(d->m_lStartStopTolerance));
    p = putByte(data, p, static_cast<unsigned char>(d->m_lSlanted));
    p = putByte(data, p, static_cast<unsigned char>(d->m_lQuietZone));
    for (double v : {d->m_dElementSizeMin, d->m_dElementSizeMax, d->m_dElementHeightMin, d->m_dOrientation,
                     d->m_dOrientationTol, d->m_dMeasThresh, d->m_dMaxDiffOrient})
        p = putFloat(data, p, static_cast<float>(v));
    if (m_pImageWidgetOverlay)
        p = m_pImageWidgetOverlay->getData(data, p);
    else
        p = putByte(data, p, 0);
    p = putFloat(data, p, static_cast<float>(d->m_TeachPose.m_dCol));
    p = putFloat(data, p, static_cast<float>(d->m_TeachPose.m_dRow));
    p = putFloat(data, p, static_cast<float>(d->m_TeachPose.m_dAngle));
    return putName(data, p, m_strName);
}

int CBarCodeReaderDetectorInfo::setData(QByteArray data, int position)
{
    // Everything is read and checked before anything is taken over.
    CByteCursor in(data, position);
    const unsigned char active = in.byte(), color = in.byte(), channel = in.byte();
    const int minNum = in.int4();
    const unsigned char type = in.byte(), checkChar = in.byte();
    in.byte(); // reserved
    const int maxNum = in.int4(), maxLen = in.int4();
    const unsigned char polarity = in.byte(), defaultActive = in.byte();
    const int n = in.int4();
    const QByteArray defaultText = in.bytes(n);
    const unsigned char qualityParam = in.byte(), qualityType = in.byte(), thresholdActive = in.byte();
    const signed char thresholdMin = static_cast<signed char>(in.byte()), thresholdParam = static_cast<signed char>(in.byte());
    const unsigned char compare = in.byte(), refType = in.byte();
    const int m = in.int4();
    const QByteArray ref = in.bytes(m);
    const unsigned char checkLength = in.byte();
    const int expectedLength = in.int4();
    const float measThreshAbs = in.float4();
    const int scanlines = in.int4(), identical = in.int4();
    const unsigned char startStop = in.byte(), slanted = in.byte(), quietZone = in.byte();
    float reals[7];
    for (float& r : reals)
        r = in.float4();
    const int regionStart = in.pos();
    CCodeReaderImageWidgetOverlay scratch;
    readRegions(in, scratch);
    const float col = in.float4(), row = in.float4(), angle = in.float4();
    const unsigned char nameLength = in.byte();
    const QByteArray name = in.bytes(nameLength);
    if (!in.ok()) {
        CLogger::logMessage(QStringLiteral("Barcode: parameter block at position %1 refused (%2 bytes)")
                                .arg(position)
                                .arg(data.size()),
                            QStringLiteral("LOG_EXCEPTION"));
        return data.size();
    }
    CDtc_Barcode* d = reader();
    m_ucActive = active;
    d->m_eColor = static_cast<TColor>(color);
    d->m_eChannel = static_cast<TChannel>(channel);
    d->m_lMinNumDecodedString = minNum;
    d->m_lBarcodeType = type;
    d->m_bCheckChar = checkChar != 0;
    d->m_lMaxNumDecodedString = maxNum;
    d->m_lMaxLengthDecodedString = maxLen;
    d->m_lPolarity = polarity;
    d->m_bDefaultResultStringActive = defaultActive != 0;
    storeString(d->m_szDefaultResultString, defaultText);
    d->m_lDefaultResultStringLength = std::min(n, CODEREADER_MAX_STRING_LENGTH);
    d->m_bQualityParam = qualityParam != 0;
    d->m_lQualityType = qualityType;
    d->m_bQualityThresholdActive = thresholdActive != 0;
    d->m_cQualityThresholdMin = thresholdMin;
    d->m_cQualityThresholdParameter = thresholdParam;
    d->m_bCompareString = compare != 0;
    m_ucRefStrType = refType;
    storeString(d->m_szReferenceString, ref);
    d->m_bCheckLength = checkLength != 0;
    d->m_lExpectedLength = expectedLength;
    d->m_dMeasThreshAbs = measThreshAbs;
    d->m_lNumScanlines = scanlines;
    d->m_lMinIdenticalScanlines = identical;
    d->m_lStartStopTolerance = startStop;
    d->m_lSlanted = slanted;
    d->m_lQuietZone = quietZone;
    d->m_dElementSizeMin = reals[0];
    d->m_dElementSizeMax = reals[1];
    d->m_dElementHeightMin = reals[2];
    d->m_dOrientation = reals[3];
    d->m_dOrientationTol = reals[4];
    d->m_dMeasThresh = reals[5];
    d->m_dMaxDiffOrient = reals[6];
    return takeBlockTail(data, regionStart, col, row, angle, name, position, in.pos());
}

// --- parameter map ---------------------------------------------------------------------------------

int CBarCodeReaderDetectorInfo::getData(QMap<QString, QString>* map)
{
    if (!map)
        return 0;
    const CDtc_Barcode* d = reader();
    auto num = [](long long v) { return QString::number(v); };
    map->insert(QStringLiteral("Barcode_Type"), num(d->m_lBarcodeType));
    map->insert(QStringLiteral("Check_char"), num(d->m_bCheckChar));
    map->insert(QStringLiteral("Barcode Polarity"), num(d->m_lPolarity));
    map->insert(QStringLiteral("MaxNumDecodedString"), num(d->m_lMaxNumDecodedString));
    map->insert(QStringLiteral("MaxLengthDecodedString"), num(d->m_lMaxLengthDecodedString));
    map->insert(QStringLiteral("MINNumDecodedString"), num(d->m_lMinNumDecodedString));
    map->insert(QStringLiteral("Quality_Param"), num(d->m_bQualityParam));
    map->insert(QStringLiteral("Quality_Type"), num(d->m_lQualityType));
    map->insert(QStringLiteral("Quality_Threshold_Active"), num(d->m_bQualityThresholdActive));
    map->insert(QStringLiteral("Quality_Threshold_Min"), num(d->m_cQualityThresholdMin));
    map->insert(QStringLiteral("Quality_Threshold_Parameter"), num(d->m_cQualityThresholdParameter));
    map->insert(QStringLiteral("CompareString"), num(d->m_bCompareString));
    map->insert(QStringLiteral("RefStrType"), num(m_ucRefStrType));
    map->insert(QStringLiteral("RefString"), CTarrow::fromLatin1(QByteArray(d->m_szReferenceString)));
    map->insert(QStringLiteral("Check_Length"), num(d->m_bCheckLength));
    map->insert(QStringLiteral("Expected_Length"), num(d->m_lExpectedLength));
    map->insert(QStringLiteral("MeasThresAbs"), realText(d->m_dMeasThreshAbs));
    map->insert(QStringLiteral("NumScanlines"), num(d->m_lNumScanlines));
    map->insert(QStringLiteral("MinIdenticalScanLines"), num(d->m_lMinIdenticalScanlines));
    map->insert(QStringLiteral("StartStopTolerance"), word(kStartStop, 2, d->m_lStartStopTolerance));
    map->insert(QStringLiteral("Slanted"), word(kSlanted, 3, d->m_lSlanted));
    map->insert(QStringLiteral("QuietZone"), word(kQuietZone, 13, d->m_lQuietZone));
    map->insert(QStringLiteral("Default_Result_String_Active"), num(d->m_bDefaultResultStringActive));
    map->insert(QStringLiteral("Default_Result_String"), CTarrow::fromLatin1(QByteArray(d->m_szDefaultResultString)));
    map->insert(QStringLiteral("Default_Result_String_Length"), num(d->m_lDefaultResultStringLength));
    map->insert(QStringLiteral("ElementSizeMin"), realText(d->m_dElementSizeMin));
    map->insert(QStringLiteral("ElementSizeMax"), realText(d->m_dElementSizeMax));
    map->insert(QStringLiteral("ElementHeightMin"), realText(d->m_dElementHeightMin));
    map->insert(QStringLiteral("Orientation"), realText(d->m_dOrientation));
    map->insert(QStringLiteral("OrientationTol"), realText(d->m_dOrientationTol));
    map->insert(QStringLiteral("MeasThres"), realText(d->m_dMeasThresh));
    map->insert(QStringLiteral("MaxDiffOrient"), realText(d->m_dMaxDiffOrient));
    map->insert(QStringLiteral("Channel_single"), CColorSpecific::getChannelString(d->m_eChannel, false));
    map->insert(QStringLiteral("Trafo_Alignment_Detector_Teach_deltaCol"), realText(d->m_TeachPose.m_dCol));
    map->insert(QStringLiteral("Trafo_Alignment_Detector_Teach_deltaRow"), realText(d->m_TeachPose.m_dRow));
    map->insert(QStringLiteral("Trafo_Alignment_Detector_Teach_deltaAngle"), realText(d->m_TeachPose.m_dAngle));
    return 0;
}

bool CBarCodeReaderDetectorInfo::checkMap(const QMap<QString, QString>& map, QString* why)
{
    using namespace CMapValue;
    // Element sizes and heights in pixels (-1: automatic), orientations in
    // degrees, scan-line counts as the reader runs them in one image.
    static const QList<Rule> rules =
        commonRules()
        + QList<Rule>{intRule(QStringLiteral("Barcode_Type"), 0, BARCODE_CODE32), flagRule(QStringLiteral("Check_char")),
                      intRule(QStringLiteral("Barcode Polarity"), 0, 2),
                      intRule(QStringLiteral("MaxNumDecodedString"), 0, CODEREADER_MAX_STRINGS),
                      intRule(QStringLiteral("MaxLengthDecodedString"), 0, CODEREADER_MAX_STRING_LENGTH),
                      intRule(QStringLiteral("MINNumDecodedString"), 0, CODEREADER_MAX_STRINGS),
                      flagRule(QStringLiteral("Quality_Param")), intRule(QStringLiteral("Quality_Type"), 0, 2),
                      flagRule(QStringLiteral("Quality_Threshold_Active")),
                      intRule(QStringLiteral("Quality_Threshold_Min"), 0, 100),
                      intRule(QStringLiteral("Quality_Threshold_Parameter"), 0, BARCODE_QUALITY_SLOTS),
                      flagRule(QStringLiteral("CompareString")), intRule(QStringLiteral("RefStrType"), 0, 255),
                      flagRule(QStringLiteral("Check_Length")),
                      intRule(QStringLiteral("Expected_Length"), 0, CODEREADER_MAX_STRING_LENGTH),
                      realRule(QStringLiteral("MeasThresAbs"), 0, 255), intRule(QStringLiteral("NumScanlines"), 0, 1000),
                      intRule(QStringLiteral("MinIdenticalScanLines"), 0, 1000),
                      realRule(QStringLiteral("ElementSizeMin"), 0, 1000), realRule(QStringLiteral("ElementSizeMax"), 0, 1000),
                      realRule(QStringLiteral("ElementHeightMin"), -1, 10000),
                      realRule(QStringLiteral("Orientation"), -360, 360), realRule(QStringLiteral("OrientationTol"), 0, 360),
                      realRule(QStringLiteral("MeasThres"), 0, 1), realRule(QStringLiteral("MaxDiffOrient"), 0, 360)};
    return checkRules(map, rules, why);
}

int CBarCodeReaderDetectorInfo::setData(QMap<QString, QString>* map)
{
    if (!map)
        return 0;
    if (!mapAccepted(*map))
        return -1;
    CDtc_Barcode* d = reader();
    const QMap<QString, QString>& m = *map;
    auto text = [&](const char* key) { return m.value(QLatin1String(key)); };
    auto integer = [&](const char* key) { return text(key).toInt(nullptr, 10); };
    auto flag = [&](const char* key) { return text(key).toInt() != 0; };
    auto real = [&](const char* key) { return static_cast<double>(text(key).toFloat()); };
    auto has = [&](const char* key) { return m.contains(QLatin1String(key)); };
    setName(m.value(QStringLiteral("name")));
    d->m_lBarcodeType = integer("Barcode_Type");
    d->m_bCheckChar = flag("Check_char");
    if (has("Barcode Polarity"))
        d->m_lPolarity = integer("Barcode Polarity");
    d->m_lMaxNumDecodedString = integer("MaxNumDecodedString");
    d->m_lMaxLengthDecodedString = integer("MaxLengthDecodedString");
    d->m_lMinNumDecodedString = integer("MINNumDecodedString");
    d->m_bQualityParam = flag("Quality_Param");
    d->m_lQualityType = integer("Quality_Type");
    if (has("Quality_Threshold_Active"))
        d->m_bQualityThresholdActive = flag("Quality_Threshold_Active");
    if (has("Quality_Threshold_Min"))
        d->m_cQualityThresholdMin = static_cast<signed char>(integer("Quality_Threshold_Min"));
    if (has("Quality_Threshold_Parameter"))
        d->m_cQualityThresholdParameter = static_cast<signed char>(integer("Quality_Threshold_Parameter"));
    d->m_bCompareString = flag("CompareString");
    m_ucRefStrType = static_cast<unsigned char>(integer("RefStrType"));
    storeString(d->m_szReferenceString, CTarrow::toLatin1(text("RefString")));
    d->m_bCheckLength = flag("Check_Length");
    d->m_lExpectedLength = integer("Expected_Length");
    d->m_dMeasThreshAbs = real("MeasThresAbs");
    d->m_lNumScanlines = integer("NumScanlines");
    d->m_lMinIdenticalScanlines = integer("MinIdenticalScanLines");
    if (has("StartStopTolerance"))
        d->m_lStartStopTolerance = wordIndex(text("StartStopTolerance"), kStartStop, GetStartStopToleranceCount(),
                                             d->m_lStartStopTolerance, true);
    if (has("Slanted"))
        d->m_lSlanted = wordIndex(text("Slanted"), kSlanted, GetSlantedCount(), d->m_lSlanted, true);
    if (has("QuietZone") && !text("QuietZone").isEmpty())
        d->m_lQuietZone = wordIndex(text("QuietZone"), kQuietZone, GetQuietZoneCount(), d->m_lQuietZone, false);
    if (has("Default_Result_String_Active"))
        d->m_bDefaultResultStringActive = flag("Default_Result_String_Active");
    if (has("Default_Result_String"))
        storeString(d->m_szDefaultResultString, CTarrow::toLatin1(text("Default_Result_String")));
    if (has("Default_Result_String_Length"))
        d->m_lDefaultResultStringLength = std::clamp(integer("Default_Result_String_Length"), 0, CODEREADER_MAX_STRING_LENGTH);
    d->m_dElementSizeMin = real("ElementSizeMin");
    d->m_dElementSizeMax = real("ElementSizeMax");
    d->m_dElementHeightMin = real("ElementHeightMin");
    d->m_dOrientation = real("Orientation");
    d->m_dOrientationTol = real("OrientationTol");
    d->m_dMeasThresh = real("MeasThres");
    d->m_dMaxDiffOrient = real("MaxDiffOrient");
    if (has("Channel_single")) {
        const QString w = text("Channel_single");
        const TChannel c = CColorSpecific::getChannelType(w);
        if (c != CHANNEL_NONE || w == QLatin1String("None"))
            d->m_eChannel = c;
    }
    d->m_TeachPose.m_dCol = real("Trafo_Alignment_Detector_Teach_deltaCol");
    d->m_TeachPose.m_dRow = real("Trafo_Alignment_Detector_Teach_deltaRow");
    d->m_TeachPose.SetAngle(real("Trafo_Alignment_Detector_Teach_deltaAngle"));
    modifyResultInfo(1, false);
    modifyResultInfo(2, false);
    modifyResultInfo(3, false);
    return 0;
}

// --- result record ------------------------------------------------------------------------------

int CBarCodeReaderDetectorInfo::setResultData(QByteArray data, int position)
{
    // Everything is read and checked before anything is taken over.
    int p = position;
    bool ok = position >= 0 && CTarrow::hasBytes(data, p, 19);
    int count = 0;
    if (ok) {
        count = static_cast<int>(CTarrow::byte4ToInt(data, p + 15));
        p += 19;
        ok = count >= 0;
    }
    QList<StringEntry> entries;
    QList<RegionEntry> regions;
    ok = ok && readStringEntries(data, p, count, BARCODE_QUALITY_SLOTS, entries) && readRegionEntries(data, p, regions);
    if (!ok) {
        CLogger::logMessage(QStringLiteral("Barcode: result record of \"%1\" refused").arg(m_strName),
                            QStringLiteral("LOG_EXCEPTION"));
        return data.size();
    }
    CDtc_Barcode* d = reader();
    d->m_bPass = data.at(position) == 1;
    d->m_dResult = CTarrow::byte4Tofloat(data, position + 2);
    d->m_lExecTime = static_cast<int>(CTarrow::byte4ToInt(data, position + 6));
    if (m_pImageWidgetOverlay)
        m_pImageWidgetOverlay->enable(false);
    // Surplus strings (beyond the maximum count) are stepped over.
    const int kept = std::min({count, std::max(0, d->m_lMaxNumDecodedString), CODEREADER_MAX_STRINGS});
    d->m_lNumDecoded = kept;
    for (int i = 0; i < kept; ++i) {
        const StringEntry& e = entries.at(i);
        d->m_bStringComparison[i] = e.compare;
        d->m_bStringTruncated[i] = e.truncated;
        storeString(d->m_szDecodedString[i], e.text);
        d->m_lDecodedStringLength[i] = e.text.size();
        std::fill(std::begin(d->m_cQuality[i]), std::end(d->m_cQuality[i]), static_cast<signed char>(-1));
        for (int g = 0; g < e.grades.size(); ++g)
            d->m_cQuality[i][g] = static_cast<signed char>(e.grades[g]);
    }
    applyRegionEntries(regions);
    updateResult();
    return p;
}

// --- result items and CSV -----------------------------------------------------------------------

void CBarCodeReaderDetectorInfo::createResultInfo()
{
    static const StringResultRow rows[] = {{6, 0, true}, {7, 4, true}, {8, 1, true}, {3, 4, true},
                                           {4, 4, true}, {5, 4, true}, {9, 1, false}, {10, 0, false}};
    createStringResultInfo(kNames, "m_Barcode-%1", rows, static_cast<int>(std::size(rows)), BARCODE_QUALITY_SLOTS);
}

void CBarCodeReaderDetectorInfo::retranslateResultInfo()
{
    retranslateStringResultInfo(kNames, static_cast<int>(std::size(kNames)), "m_Barcode-%1", BARCODE_QUALITY_SLOTS);
}

void CBarCodeReaderDetectorInfo::modifyResultInfo(unsigned char which, bool notify)
{
    const CDtc_Barcode* d = reader();
    QMap<unsigned short, bool> map;
    const int maxNum = std::clamp(d->m_lMaxNumDecodedString, 0, CODEREADER_MAX_STRINGS);
    auto quality = [&](unsigned short b, bool v) {
        map.insert(static_cast<unsigned short>(b + 10), v);
        for (int j = 0; j < BARCODE_QUALITY_SLOTS; ++j)
            map.insert(static_cast<unsigned short>(b + 11 + j), v);
    };
    if (which == 1) {
        for (int n = 1; n <= CODEREADER_MAX_STRINGS; ++n) {
            const unsigned short b = static_cast<unsigned short>(256 * n);
            const bool s = n - 1 < d->m_lMaxNumDecodedString;
            for (int row : {6, 7, 8, 3, 4, 5})
                map.insert(static_cast<unsigned short>(b + row), s);
            map.insert(static_cast<unsigned short>(b + 9), s && d->m_bCompareString);
            quality(b, s && d->m_bQualityParam);
        }
    } else if (which == 2) {
        for (int n = 1; n <= maxNum; ++n)
            quality(static_cast<unsigned short>(256 * n), d->m_bQualityParam);
    } else if (which == 3) {
        for (int n = 1; n <= maxNum; ++n)
            map.insert(static_cast<unsigned short>(256 * n + 9), d->m_bCompareString);
    }
    publishResultInfo(map, notify);
}

QString CBarCodeReaderDetectorInfo::csvResultString()
{
    const CDtc_Barcode* d = reader();
    const QString items = m_pResultInfoGroup ? m_pResultInfoGroup->getCSV_ResultString() : QString();
    QString out = csvField(translate("m_Detector")) + QLatin1Char(',') + csvField(translate("m_Name")) +
                  items + QLatin1Char('\n');
    out += QStringLiteral("Barcode,") + csvField(m_strName) + QLatin1Char(',') + QStringLiteral("%1").arg(d->m_dResult, 0, 'g', -1) +
           QLatin1Char(',') + QString::number(d->m_lExecTime) + QLatin1Char(',');
    const int n = std::clamp(d->m_lNumDecoded, 0, CODEREADER_MAX_STRINGS);
    for (int i = 0; i < n; ++i) {
        if (i > 0)
            out += QLatin1Char(',');
        const CRoi_Rectangle& r = d->m_ResultRoi[i];
        out += csvField(CTarrow::fromLatin1(QByteArray(d->m_szDecodedString[i]))) + QLatin1Char(',') +
               QString::number(d->m_lDecodedStringLength[i]) + QLatin1Char(',') +
               QString::number(d->m_bStringTruncated[i] ? 1 : 0) + QLatin1Char(',') +
               QStringLiteral("%1").arg(r.m_dCenterCol, 0, 'g', -1) + QLatin1Char(',') +
               QStringLiteral("%1").arg(r.m_dCenterRow, 0, 'g', -1) + QLatin1Char(',') +
               QStringLiteral("%1").arg(r.m_dAngle, 0, 'g', -1) + QLatin1Char(',') +
               QString::number(d->m_bStringComparison[i] ? 1 : 0);
        if (d->m_bQualityParam) {
            out += QLatin1Char(',');
            for (signed char g : d->m_cQuality[i])
                out += QString::number(static_cast<int>(g));
            for (signed char g : d->m_cQuality[i])
                out += QLatin1Char(',') + QString::number(static_cast<int>(g));
        }
    }
    return out;
}
