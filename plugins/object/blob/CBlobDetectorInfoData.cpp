// The blob parameter block and the blob parameter map.
#include "CBlobDetectorInfo.h"

#include "BlobCatalogue.h"
#include "CBlobImageWidgetOverlay.h"
#include "ByteForms.h"
#include "CScratchOverlay.h"
#include "ParamTable.h"

#include <CColorSpecific.h>
#include <CDalvin.h>
#include <CDalvinUtils.h>
#include <CImageWidgetOverlay.h>
#include <CLogger.h>
#include <CRoiUI.h>
#include <CTarrow.h>
#include <BlobFeatures.h>
#include <Dtc_Blob.h>
#include <Roi.h>

#include <array>
#include <cmath>

namespace {

void logBlobDataError(const QString& text) { CLogger::logMessage(text, QStringLiteral("LOG_EXCEPTION")); }

// Sequential writer over the block; every value through the converters.
struct Writer
{
    QByteArray& data;
    int pos;
    void byte(int v)
    {
        PluginKit::putByte(data, pos, static_cast<unsigned char>(v));
        ++pos;
    }
    void int4(int v)
    {
        CTarrow::intTo4Byte(v, data, pos);
        pos += 4;
    }
    void float4(double v)
    {
        CTarrow::floatTo4Byte(float(v), data, pos);
        pos += 4;
    }
};

// A shape-fit band: minimum and maximum deviation, minimum defect size.
struct Band
{
    float min = 0, max = 0;
    qint32 size = 0;
};

// Every field of the block, read and checked before any is taken over.
struct BlockFields
{
    std::vector<double> threshold; // thresholdParams()' fields
    unsigned char count = 0;
    std::array<unsigned char, CBlobDetectorInfo::MAX_FEATURES> ids{};
    std::array<qint32, CBlobDetectorInfo::PROPERTY_COUNT> modes{};
    std::array<float, CBlobDetectorInfo::PROPERTY_COUNT> rangeMin{}, rangeMax{};
    std::array<unsigned char, CBlobDetectorInfo::PROPERTY_COUNT> rangeInvert{};
    qint32 numMin = 0, numMax = 0;
    unsigned char numInvert = 0, numActive = 0, sorting = 0, order = 0;
    float faceUpExponent = 0, faceUpOffset = 0;
    Band rect2, rect3, rect5, circle1, ellipse2;
    qint32 rect5Radius = 0;
    unsigned char rect5Mode = 0, rect5Tolerance = 0, rect5AngleSmoothing = 0, rect5PositionSmoothing = 0;
    qint32 dentRadius = 0, dentSearch = 0, dentDefect = 0;
    float dentCurveLeft = 0, dentCurveRight = 0, dentInward = 0, dentOutward = 0;
    qint32 test[4] = {};
    unsigned char overlay = 0;
    int regionsAt = 0;
};

void readBand(PluginKit::CByteCursor& r, Band& b)
{
    r.float4(b.min);
    r.float4(b.max);
    r.int4(b.size);
}

void writeBand(Writer& w, double min, double max, int size)
{
    w.float4(min);
    w.float4(max);
    w.int4(size);
}

// The fields up to the region data. False with a reason for malformed input.
bool readFields(PluginKit::CByteCursor& r, const PluginKit::ParamTable<CBlobDetectorInfo>& threshold, BlockFields& f,
                QString& why)
{
    f.threshold = threshold.readBlock(r);
    r.byte(f.count);
    if (r.ok() && f.count > CBlobDetectorInfo::MAX_FEATURES) {
        why = QStringLiteral("%1 feature ids").arg(f.count);
        return false;
    }
    for (int i = 0; i < f.count; ++i) r.byte(f.ids[size_t(i)]);
    for (auto& m : f.modes) r.int4(m);
    for (auto& v : f.rangeMin) r.float4(v);
    for (auto& v : f.rangeMax) r.float4(v);
    for (auto& v : f.rangeInvert) r.byte(v);
    r.int4(f.numMin);
    r.int4(f.numMax);
    r.byte(f.numInvert);
    r.byte(f.numActive);
    r.byte(f.sorting);
    r.byte(f.order);
    r.float4(f.faceUpExponent);
    r.float4(f.faceUpOffset);
    readBand(r, f.rect2);
    readBand(r, f.rect3);
    r.int4(f.rect5Radius);
    r.byte(f.rect5Mode);
    r.byte(f.rect5Tolerance);
    r.byte(f.rect5AngleSmoothing);
    r.byte(f.rect5PositionSmoothing);
    readBand(r, f.rect5);
    readBand(r, f.circle1);
    readBand(r, f.ellipse2);
    r.int4(f.dentRadius);
    r.int4(f.dentSearch);
    r.float4(f.dentCurveLeft);
    r.float4(f.dentCurveRight);
    r.float4(f.dentInward);
    r.float4(f.dentOutward);
    r.int4(f.dentDefect);
    for (auto& t : f.test) r.int4(t);
    r.byte(f.overlay);
    if (!r.ok()) {
        why = QStringLiteral("too short");
        return false;
    }
    for (int i = 0; i < f.count; ++i)
        if (f.ids[size_t(i)] >= CBlobDetectorInfo::PROPERTY_COUNT) {
            why = QStringLiteral("feature id %1").arg(f.ids[size_t(i)]);
            return false;
        }
    for (qint32 m : f.modes)
        if (m < 0 || m > 2) {
            why = QStringLiteral("property mode %1").arg(m);
            return false;
        }
    if (f.sorting >= CBlobDetectorInfo::PROPERTY_COUNT || f.overlay > 3) {
        why = QStringLiteral("sorting property %1, overlay mode %2").arg(f.sorting).arg(f.overlay);
        return false;
    }
    f.regionsAt = r.pos();
    return true;
}

// The blob-count, sorting and shape-group fields of a block read into the algorithm.
void applyBlobFields(CDtc_Blob* b, const BlockFields& f)
{
    b->m_nNumBlobMin = f.numMin;
    b->m_nNumBlobMax = f.numMax;
    b->m_bNumBlobInvert = f.numInvert != 0;
    b->m_bNumBlobActive = f.numActive != 0;
    b->SetSortingProperty(f.sorting);
    b->m_nSortingOrder = f.order;
    b->m_dFaceUpExponent = f.faceUpExponent;
    b->m_dFaceUpOffset = f.faceUpOffset;
    b->m_dRectangle2ThresholdMinDeviation = f.rect2.min;
    b->m_dRectangle2ThresholdMaxDeviation = f.rect2.max;
    b->m_nRectangle2DefectSizeMin = f.rect2.size;
    b->m_dRectangle3ThresholdMinDeviation = f.rect3.min;
    b->m_dRectangle3ThresholdMaxDeviation = f.rect3.max;
    b->m_nRectangle3DefectSizeMin = f.rect3.size;
    b->m_nRectangle5EdgeletRadius = f.rect5Radius;
    b->m_nRectangle5EdgeletMode = f.rect5Mode;
    b->m_nRectangle5AngleTolerance = f.rect5Tolerance;
    b->m_nRectangle5AngleSmoothing = f.rect5AngleSmoothing;
    b->m_nRectangle5PositionSmoothing = f.rect5PositionSmoothing;
    b->m_dRectangle5ThresholdMinDeviation = f.rect5.min;
    b->m_dRectangle5ThresholdMaxDeviation = f.rect5.max;
    b->m_nRectangle5DefectSizeMin = f.rect5.size;
    b->m_dCircle1ThresholdMinDeviation = f.circle1.min;
    b->m_dCircle1ThresholdMaxDeviation = f.circle1.max;
    b->m_nCircle1DefectSizeMin = f.circle1.size;
    b->m_dEllipse2ThresholdMinDeviation = f.ellipse2.min;
    b->m_dEllipse2ThresholdMaxDeviation = f.ellipse2.max;
    b->m_nEllipse2DefectSizeMin = f.ellipse2.size;
    b->m_nDent1EdgeletRadius = f.dentRadius;
    b->m_nDent1SearchRadius = f.dentSearch;
    b->m_dDent1ThresholdMaxCurveLeft = f.dentCurveLeft;
    b->m_dDent1ThresholdMaxCurveRight = f.dentCurveRight;
    b->m_dDent1ThresholdMaxDentInward = f.dentInward;
    b->m_dDent1ThresholdMaxDentOutward = f.dentOutward;
    b->m_nDent1DefectSizeMin = f.dentDefect;
    b->m_nTest1Param1 = f.test[0];
    b->m_nTest1Param2 = f.test[1];
    b->m_nTest2Param1 = f.test[2];
    b->m_nTest2Param2 = f.test[3];
}

CDtc_Blob& blobAlgorithm(CBlobDetectorInfo& s) { return *s.blob(); }

template <auto M>
constexpr PluginKit::ParamField<CBlobDetectorInfo> blobField()
{
    return PluginKit::member<CBlobDetectorInfo, &blobAlgorithm, M>();
}

const PluginKit::Words kThresholdTypes{BlobThresholdName, 4};
const PluginKit::Words kPolarities{BlobPolarityName, 2};
constexpr double kMaxCorrectionFactor = 100.0;

} // namespace

// ================================================================== parameters

const CBlobDetectorInfo::BlobParams& CBlobDetectorInfo::thresholdParams()
{
    using PluginKit::kKeep;
    using PluginKit::Text;
    using PluginKit::Wire;
    using S = CBlobDetectorInfo;
    static const BlobParams table{
        {nullptr, Wire::Byte, Text::None, 1, 0, 1,
         {[](const S& s) { return double(s.m_ucActive); }, [](S& s, double v) { s.m_ucActive = PluginKit::fromDouble<unsigned char>(v); }}},
        {nullptr, Wire::Byte, Text::None, COLOR_SINGLE, 0, 255, blobField<&CDtc_Blob::m_eColor>()},
        {nullptr, Wire::Byte, Text::None, 1, 0, 255, blobField<&CDtc_Blob::m_nChannelSingle>()},
        {"threshold_type", Wire::Byte, Text::Word, BLOB_THRESHOLD_ABSOLUTE, 0, 3, blobField<&CDtc_Blob::m_nThresholdType>(),
         PluginKit::Absent::Keep, &kThresholdTypes},
        {"absolute_threshold_min", Wire::Byte, Text::Int, 0, 0, 255, blobField<&CDtc_Blob::m_nThresholdAbsMin>()},
        {"absolute_threshold_max", Wire::Byte, Text::Int, 100, 0, 255, blobField<&CDtc_Blob::m_nThresholdAbsMax>()},
        {"absolute_threshold_invert", Wire::Byte, Text::Flag, 0, 0, 1, blobField<&CDtc_Blob::m_bThresholdAbsInvert>()},
        {"brightness", Wire::Byte, Text::Word, BLOB_DARK_ON_LIGHT, 0, 1, blobField<&CDtc_Blob::m_nPolarity>(),
         PluginKit::Absent::Keep, &kPolarities},
        {"threshold_correction_factor", Wire::Float4, Text::Real, 0, -kMaxCorrectionFactor, kMaxCorrectionFactor,
         blobField<&CDtc_Blob::m_fThresholdCorrectionFactor>()},
        {nullptr, Wire::Byte, Text::None, kKeep, 0, 1, blobField<&CDtc_Blob::m_bSubpixel>()},
        {"border_blob_active", Wire::Byte, Text::Flag, 0, 0, 1, blobField<&CDtc_Blob::m_bBorderBlobActive>()},
    };
    return table;
}

// ================================================================== block

int CBlobDetectorInfo::getData(QByteArray& data, int position)
{
    if (position < 0) position = data.size();
    CDtc_Blob* b = m_pBlob;
    Writer w{data, thresholdParams().writeBlock(data, position, *this)};
    QList<int> ids;
    for (int slot = 0; slot < m_nSelectedFeatureCount && slot < MAX_FEATURES; ++slot)
        if (m_nSelectedFeatures[slot] != 0) ids << m_nSelectedFeatures[slot];
    w.byte(ids.size());
    for (int id : qAsConst(ids)) w.byte(id);
    for (int id = 0; id < PROPERTY_COUNT; ++id) w.int4(b->GetPropertyMode(id));
    for (int id = 0; id < PROPERTY_COUNT; ++id) w.float4(b->m_fRangeMin[id]);
    for (int id = 0; id < PROPERTY_COUNT; ++id) w.float4(b->m_fRangeMax[id]);
    for (int id = 0; id < PROPERTY_COUNT; ++id) w.byte(b->m_bRangeInvert[id]);
    w.int4(b->m_nNumBlobMin);
    w.int4(b->m_nNumBlobMax);
    w.byte(b->m_bNumBlobInvert);
    w.byte(b->m_bNumBlobActive);
    w.byte(b->GetSortingProperty());
    w.byte(b->m_nSortingOrder);
    w.float4(b->m_dFaceUpExponent);
    w.float4(b->m_dFaceUpOffset);
    writeBand(w, b->m_dRectangle2ThresholdMinDeviation, b->m_dRectangle2ThresholdMaxDeviation, b->m_nRectangle2DefectSizeMin);
    writeBand(w, b->m_dRectangle3ThresholdMinDeviation, b->m_dRectangle3ThresholdMaxDeviation, b->m_nRectangle3DefectSizeMin);
    w.int4(b->m_nRectangle5EdgeletRadius);
    w.byte(b->m_nRectangle5EdgeletMode);
    w.byte(b->m_nRectangle5AngleTolerance);
    w.byte(b->m_nRectangle5AngleSmoothing);
    w.byte(b->m_nRectangle5PositionSmoothing);
    writeBand(w, b->m_dRectangle5ThresholdMinDeviation, b->m_dRectangle5ThresholdMaxDeviation, b->m_nRectangle5DefectSizeMin);
    writeBand(w, b->m_dCircle1ThresholdMinDeviation, b->m_dCircle1ThresholdMaxDeviation, b->m_nCircle1DefectSizeMin);
    writeBand(w, b->m_dEllipse2ThresholdMinDeviation, b->m_dEllipse2ThresholdMaxDeviation, b->m_nEllipse2DefectSizeMin);
    w.int4(b->m_nDent1EdgeletRadius);
    w.int4(b->m_nDent1SearchRadius);
    w.float4(b->m_dDent1ThresholdMaxCurveLeft);
    w.float4(b->m_dDent1ThresholdMaxCurveRight);
    w.float4(b->m_dDent1ThresholdMaxDentInward);
    w.float4(b->m_dDent1ThresholdMaxDentOutward);
    w.int4(b->m_nDent1DefectSizeMin);
    w.int4(b->m_nTest1Param1);
    w.int4(b->m_nTest1Param2);
    w.int4(b->m_nTest2Param1);
    w.int4(b->m_nTest2Param2);
    w.byte(m_nOverlayMode);
    int pos = w.pos;
    pos = PluginKit::writeRegions(data, pos, m_pImageWidgetOverlay, *b);
    pos = PluginKit::writeTeachPose(data, pos, b->m_TeachPose);
    return PluginKit::writeName(data, pos, m_strName);
}

int CBlobDetectorInfo::setData(QByteArray data, int position)
{
    // Everything is read and checked first; a short or malformed block leaves
    // the instance as it was.
    PluginKit::CByteCursor reader(data, position);
    BlockFields f;
    QString why;
    bool ok = readFields(reader, thresholdParams(), f, why);
    PluginKit::CScratchOverlay scratch;
    CTransformation pose;
    QString name;
    if (ok) {
        reader.setPos(scratch.CImageWidgetOverlay::setData(data, f.regionsAt));
        reader.teachPose(pose);
        reader.name(name);
        ok = reader.ok();
        if (!ok) why = QStringLiteral("too short");
    }
    if (!ok) {
        logBlobDataError(QStringLiteral("Blob: parameter block at position %1 refused (%2 bytes): %3")
                     .arg(position)
                     .arg(data.size())
                     .arg(why));
        return data.size();
    }
    const int end = reader.pos();

    CDtc_Blob* b = m_pBlob;
    thresholdParams().applyBlock(*this, f.threshold);
    // Slots behind the ids read are emptied, so that no earlier choice
    // reappears in the map written later.
    for (int& slot : m_nSelectedFeatures) slot = 0;
    m_nFeatureModes[BLOB_AREA] = 0;
    m_nSelectedFeatureCount = f.count;
    bool invisible = false;
    for (int i = 0; i < f.count; ++i) {
        m_nSelectedFeatures[i] = f.ids[size_t(i)];
        if (!checkVisible(f.ids[size_t(i)])) invisible = true;
    }
    if (invisible) warnInvisibleFeatures();
    for (int id = 0; id < PROPERTY_COUNT; ++id) {
        b->SetPropertyMode(id, f.modes[size_t(id)]);
        m_nFeatureModes[id] = f.modes[size_t(id)];
        b->m_fRangeMin[id] = f.rangeMin[size_t(id)];
        b->m_fRangeMax[id] = f.rangeMax[size_t(id)];
        b->m_bRangeInvert[id] = f.rangeInvert[size_t(id)] != 0;
    }
    applyBlobFields(b, f);
    m_nOverlayMode = f.overlay;
    b->m_TeachPose = pose;
    setName(name);

    // The region just read reaches the algorithm, also when an earlier one had.
    m_bRoisInitialized = false;
    if (m_pImageWidgetOverlay) {
        m_pImageWidgetOverlay->setData(data, f.regionsAt);
        initDetectorRois();
    } else {
        const QList<CRoiUI*>& rois = scratch.getROIs();
        for (int i = 0; i < rois.size() && unsigned(i) < b->m_nNumRoi; ++i) {
            CRoi* region = CDalvinUtils::convertRoi(rois.at(i));
            if (!region) continue;
            if (region->GetType() == ROI_CIRCLE) setShapeIndex(1);
            if (b->SetRoi(region, unsigned(i)) != 0) delete region;
        }
        m_bRoisInitialized = true;
    }
    if (CBlobImageWidgetOverlay* overlay = blobOverlay()) overlay->setCurrentDetectorInstance(b);
    m_nBlockSize = end - position;
    modifyResultInfo(0, true);
    return end;
}

// ================================================================== map

namespace {
const char* const kBands[] = {"rectangle2", "rectangle3", "rectangle5", "circle1", "ellipse2"};

struct BandRef
{
    double* min;
    double* max;
    int* size;
};

std::array<BandRef, 5> bands(CDtc_Blob* b)
{
    return {{{&b->m_dRectangle2ThresholdMinDeviation, &b->m_dRectangle2ThresholdMaxDeviation, &b->m_nRectangle2DefectSizeMin},
             {&b->m_dRectangle3ThresholdMinDeviation, &b->m_dRectangle3ThresholdMaxDeviation, &b->m_nRectangle3DefectSizeMin},
             {&b->m_dRectangle5ThresholdMinDeviation, &b->m_dRectangle5ThresholdMaxDeviation, &b->m_nRectangle5DefectSizeMin},
             {&b->m_dCircle1ThresholdMinDeviation, &b->m_dCircle1ThresholdMaxDeviation, &b->m_nCircle1DefectSizeMin},
             {&b->m_dEllipse2ThresholdMinDeviation, &b->m_dEllipse2ThresholdMaxDeviation, &b->m_nEllipse2DefectSizeMin}}};
}

QString key(const char* text) { return QString::fromLatin1(text); }
QString key(const char* prefix, const char* suffix) { return QString::fromLatin1(prefix) + QString::fromLatin1(suffix); }

QString enumText(int value, const char* (*name)(int), int count)
{
    if (value >= 0 && value < count) return QString::fromLatin1(name(value));
    return QString::number(value);
}

// One decimal digit is the number itself; otherwise the index of the equal
// name; -1 when neither (the value stays).
int enumValue(const QString& text, const char* (*name)(int), int count)
{
    if (text.size() == 1 && text.at(0).isDigit()) return text.at(0).digitValue();
    for (int i = 0; i < count; ++i)
        if (text == QLatin1String(name(i))) return i;
    return -1;
}

const char* orderName(int i) { return i == 0 ? "ascending" : "descending"; }

// Kept keys: an absent key reads as the current value's text; a text that is
// no number keeps the value too.
double keptReal(const QMap<QString, QString>& map, const QString& k, double current)
{
    bool ok = false;
    const double v = map.value(k, PluginKit::realText(current)).toDouble(&ok);
    return ok && std::isfinite(v) ? v : current;
}

int keptInt(const QMap<QString, QString>& map, const QString& k, int current)
{
    bool ok = false;
    const int v = map.value(k, QString::number(current)).toInt(&ok);
    return ok ? v : current;
}
} // namespace

int CBlobDetectorInfo::getData(QMap<QString, QString>* map)
{
    if (!map) return 0;
    CDtc_Blob* b = m_pBlob;
    QMap<QString, QString>& m = *map;
    thresholdParams().writeMap(m, *this);
    m.insert(key("number_of_blobs_min"), PluginKit::intText(b->m_nNumBlobMin));
    m.insert(key("number_of_blobs_max"), PluginKit::intText(b->m_nNumBlobMax));
    m.insert(key("number_of_blobs_invert"), PluginKit::flagText(b->m_bNumBlobInvert));
    m.insert(key("number_of_blobs_active"), PluginKit::flagText(b->m_bNumBlobActive));
    m.insert(key("sorting_property"), enumText(b->GetSortingProperty(), BlobPropertyName, PROPERTY_COUNT));
    m.insert(key("sorting_order"), enumText(b->m_nSortingOrder, orderName, 2));
    m.insert(key("overlay"), overlayModeName(m_nOverlayMode));
    m.insert(key("blob_property_count"), PluginKit::intText(m_nSelectedFeatureCount));
    int number = 0;
    for (int id : m_nSelectedFeatures) {
        if (id <= 0 || id >= PROPERTY_COUNT) continue;
        const QString base = QStringLiteral("blob_property_%1").arg(++number);
        m.insert(base, QString::fromLatin1(BlobPropertyName(id)));
        m.insert(base + QStringLiteral("_active"), PluginKit::intText(b->GetPropertyMode(id)));
        m.insert(base + QStringLiteral("_range_min"), PluginKit::realText(blobValueToDisplayUnit(id, b->m_fRangeMin[id])));
        m.insert(base + QStringLiteral("_range_max"), PluginKit::realText(blobValueToDisplayUnit(id, b->m_fRangeMax[id])));
        m.insert(base + QStringLiteral("_range_invert"), PluginKit::flagText(b->m_bRangeInvert[id]));
    }
    m.insert(key("faceup_exponent"), PluginKit::realText(b->m_dFaceUpExponent));
    m.insert(key("faceup_offset"), PluginKit::realText(b->m_dFaceUpOffset));
    const auto refs = bands(b);
    for (int i = 0; i < 5; ++i) {
        if (i == 2) {
            m.insert(key("rectangle5_edgelet_radius"), PluginKit::intText(b->m_nRectangle5EdgeletRadius));
            m.insert(key("rectangle5_edglet_mode"), PluginKit::intText(b->m_nRectangle5EdgeletMode));
            m.insert(key("rectangle5_angle_tolerence"), PluginKit::intText(b->m_nRectangle5AngleTolerance));
            m.insert(key("rectangle5_angle_smoothing"), PluginKit::intText(b->m_nRectangle5AngleSmoothing));
            m.insert(key("rectangle5_position_smoothing"), PluginKit::intText(b->m_nRectangle5PositionSmoothing));
        }
        m.insert(key(kBands[i], "_thresholdmin_deviation"), PluginKit::realText(*refs[size_t(i)].min));
        m.insert(key(kBands[i], "_thresholdmax_deviation"), PluginKit::realText(*refs[size_t(i)].max));
        m.insert(key(kBands[i], "_defectsize_min"), PluginKit::intText(*refs[size_t(i)].size));
    }
    m.insert(key("dent1_edgelet_radius"), PluginKit::intText(b->m_nDent1EdgeletRadius));
    m.insert(key("dent1_search_radius"), PluginKit::intText(b->m_nDent1SearchRadius));
    m.insert(key("dent1_thresholdmax_curveleft"), PluginKit::realText(b->m_dDent1ThresholdMaxCurveLeft));
    m.insert(key("dent1_thresholdmax_curveright"), PluginKit::realText(b->m_dDent1ThresholdMaxCurveRight));
    m.insert(key("dent1_thresholdmax_dentinward"), PluginKit::realText(b->m_dDent1ThresholdMaxDentInward));
    m.insert(key("dent1_thresholdmax_dentoutward"), PluginKit::realText(b->m_dDent1ThresholdMaxDentOutward));
    m.insert(key("dent1_defectsize_min"), PluginKit::intText(b->m_nDent1DefectSizeMin));
    m.insert(key("test1_param1"), PluginKit::intText(b->m_nTest1Param1));
    m.insert(key("test1_param2"), PluginKit::intText(b->m_nTest1Param2));
    m.insert(key("test2_param1"), PluginKit::intText(b->m_nTest2Param1));
    m.insert(key("test2_param2"), PluginKit::intText(b->m_nTest2Param2));
    m.insert(key("blob_property_number"), QStringLiteral("20"));
    m.insert(QStringLiteral("Channel_single"), CColorSpecific::getChannelString(b->m_nChannelSingle, false));
    PluginKit::writeTeachPose(m, b->m_TeachPose);
    return 0;
}

namespace {
bool isSortingProperty(const QString& t)
{
    const int v = enumValue(t, BlobPropertyName, CBlobDetectorInfo::PROPERTY_COUNT);
    return v >= 0 && v < CBlobDetectorInfo::PROPERTY_COUNT;
}
bool isOrder(const QString& t) { const int v = enumValue(t, orderName, 2); return v >= 0 && v < 2; }
bool isFeature(const QString& t) { return BlobCatalogue::propertyIdFromName(t) != 0; }

// Counts and sizes are bounded by what the labeller can hold; radii and
// smoothing windows by what the shape fits run with (BlobFeatures.h). The
// overlay word is not checked: an unknown one shows the blobs.
constexpr int kMaxBlobCount = 100000;
constexpr double kMaxDeviation = 100000.0;
constexpr double kMaxTestParameter = 1000000.0;
} // namespace

bool CBlobDetectorInfo::checkMap(const QMap<QString, QString>& map, QString* why)
{
    using namespace CMapValue;
    static const QList<Rule> rules = [] {
        QList<Rule> r = thresholdParams().rules() + PluginKit::teachPoseRules();
        r << intRule(key("number_of_blobs_min"), 0, kMaxBlobCount) << intRule(key("number_of_blobs_max"), 0, kMaxBlobCount)
          << flagRule(key("number_of_blobs_invert")) << flagRule(key("number_of_blobs_active"))
          << checkRule(key("sorting_property"), isSortingProperty, QStringLiteral("a blob feature"))
          << checkRule(key("sorting_order"), isOrder, QStringLiteral("ascending or descending"))
          << intRule(key("blob_property_count"), 0, MAX_FEATURES)
          << realRule(key("faceup_exponent"), -PluginKit::kMaxAngle, PluginKit::kMaxAngle)
          << realRule(key("faceup_offset"), -PluginKit::kMaxPosition, PluginKit::kMaxPosition)
          << intRule(key("rectangle5_edgelet_radius"), BLOB_EDGELET_RADIUS_MIN, BLOB_EDGELET_RADIUS_MAX)
          << intRule(key("rectangle5_edglet_mode"), 0, 1)
          << intRule(key("rectangle5_angle_tolerence"), 0, 90)
          << intRule(key("rectangle5_angle_smoothing"), 0, BLOB_ANGLE_SMOOTHING_MAX)
          << intRule(key("rectangle5_position_smoothing"), 0, 255)
          << intRule(key("dent1_edgelet_radius"), BLOB_EDGELET_RADIUS_MIN, BLOB_EDGELET_RADIUS_MAX)
          << intRule(key("dent1_search_radius"), BLOB_SEARCH_RADIUS_MIN, BLOB_SEARCH_RADIUS_MAX)
          << PluginKit::angleRule(key("dent1_thresholdmax_curveleft")) << PluginKit::angleRule(key("dent1_thresholdmax_curveright"))
          << PluginKit::angleRule(key("dent1_thresholdmax_dentinward")) << PluginKit::angleRule(key("dent1_thresholdmax_dentoutward"))
          << intRule(key("dent1_defectsize_min"), 0, BLOB_MAX_CONTOUR_LENGTH)
          << checkRule(QStringLiteral("Channel_single"), CColorSpecific::isChannelWord, QStringLiteral("a channel name"));
        for (const char* test : {"test1_param1", "test1_param2", "test2_param1", "test2_param2"})
            r << intRule(key(test), -int(kMaxTestParameter), int(kMaxTestParameter));
        for (const char* band : kBands)
            r << realRule(key(band, "_thresholdmin_deviation"), -kMaxDeviation, kMaxDeviation)
              << realRule(key(band, "_thresholdmax_deviation"), -kMaxDeviation, kMaxDeviation)
              << intRule(key(band, "_defectsize_min"), 0, BLOB_MAX_CONTOUR_LENGTH);
        for (int i = 1; i <= MAX_FEATURES; ++i) {
            const QString base = QStringLiteral("blob_property_%1").arg(i);
            r << checkRule(base, isFeature, QStringLiteral("a blob feature")) << intRule(base + QStringLiteral("_active"), 0, 2)
              << realRule(base + QStringLiteral("_range_min"), -kLimit, kLimit)
              << realRule(base + QStringLiteral("_range_max"), -kLimit, kLimit)
              << flagRule(base + QStringLiteral("_range_invert"));
        }
        return r;
    }();
    return checkRules(map, rules, why);
}

int CBlobDetectorInfo::setData(QMap<QString, QString>* map)
{
    if (!map) return 0;
    if (!mapAccepted(*map)) return -1;
    const QMap<QString, QString>& m = *map;
    CDtc_Blob* b = m_pBlob;
    setName(m.value(QStringLiteral("name")));

    auto readEnum = [&](const char* k, const char* (*name)(int), int count, int& target) {
        const auto it = m.constFind(key(k));
        if (it == m.constEnd()) return;
        const int v = enumValue(it.value(), name, count);
        if (v >= 0 && v < count) target = v;
        else logBlobDataError(QStringLiteral("Blob: %1 \"%2\" not known, kept").arg(key(k), it.value()));
    };
    thresholdParams().readMap(m, *this);
    b->m_nNumBlobMin = PluginKit::readInt(m, key("number_of_blobs_min"));
    b->m_nNumBlobMax = PluginKit::readInt(m, key("number_of_blobs_max"));
    b->m_bNumBlobInvert = PluginKit::readFlag(m, key("number_of_blobs_invert"));
    b->m_bNumBlobActive = PluginKit::readFlag(m, key("number_of_blobs_active"));
    int sorting = b->GetSortingProperty();
    readEnum("sorting_property", BlobPropertyName, PROPERTY_COUNT, sorting);
    b->SetSortingProperty(sorting);
    readEnum("sorting_order", orderName, 2, b->m_nSortingOrder);
    if (m.contains(key("overlay"))) m_nOverlayMode = overlayModeFromName(m.value(key("overlay")));

    // Features.
    const int count = qBound(0, PluginKit::readInt(m, key("blob_property_count")), MAX_FEATURES);
    for (int& slot : m_nSelectedFeatures) slot = 0;
    m_nFeatureModes[BLOB_AREA] = 0;
    m_nSelectedFeatureCount = count;
    bool invisible = false;
    for (int i = 1; i <= count; ++i) {
        const QString base = QStringLiteral("blob_property_%1").arg(i);
        const int id = BlobCatalogue::propertyIdFromName(m.value(base));
        if (id == 0) continue;
        if (!checkVisible(id)) invisible = true;
        m_nSelectedFeatures[i - 1] = id;
        const int mode = PluginKit::readInt(m, base + QStringLiteral("_active"));
        if (mode >= 0 && mode <= 2) {
            m_nFeatureModes[id] = mode;
            b->SetPropertyMode(id, mode);
        }
        const double shownMin = keptReal(m, base + QStringLiteral("_range_min"), blobValueToDisplayUnit(id, b->m_fRangeMin[id]));
        const double shownMax = keptReal(m, base + QStringLiteral("_range_max"), blobValueToDisplayUnit(id, b->m_fRangeMax[id]));
        b->m_fRangeMin[id] = blobValueToStoredUnit(id, float(shownMin));
        b->m_fRangeMax[id] = blobValueToStoredUnit(id, float(shownMax));
        b->m_bRangeInvert[id] = keptInt(m, base + QStringLiteral("_range_invert"), b->m_bRangeInvert[id] ? 1 : 0) != 0;
    }
    if (invisible) warnInvisibleFeatures();

    b->m_dFaceUpExponent = keptReal(m, key("faceup_exponent"), b->m_dFaceUpExponent);
    b->m_dFaceUpOffset = keptReal(m, key("faceup_offset"), b->m_dFaceUpOffset);
    const auto refs = bands(b);
    for (int i = 0; i < 5; ++i) {
        *refs[size_t(i)].min = keptReal(m, key(kBands[i], "_thresholdmin_deviation"), *refs[size_t(i)].min);
        *refs[size_t(i)].max = keptReal(m, key(kBands[i], "_thresholdmax_deviation"), *refs[size_t(i)].max);
        *refs[size_t(i)].size = keptInt(m, key(kBands[i], "_defectsize_min"), *refs[size_t(i)].size);
    }
    auto byteValue = [&](const char* k) { return static_cast<unsigned char>(qBound(0, PluginKit::readInt(m, key(k)), 255)); };
    b->m_nRectangle5EdgeletRadius = keptInt(m, key("rectangle5_edgelet_radius"), b->m_nRectangle5EdgeletRadius);
    b->m_nRectangle5EdgeletMode = byteValue("rectangle5_edglet_mode");
    b->m_nRectangle5AngleTolerance = byteValue("rectangle5_angle_tolerence");
    b->m_nRectangle5AngleSmoothing = byteValue("rectangle5_angle_smoothing");
    b->m_nRectangle5PositionSmoothing = byteValue("rectangle5_position_smoothing");
    b->m_nDent1EdgeletRadius = keptInt(m, key("dent1_edgelet_radius"), b->m_nDent1EdgeletRadius);
    b->m_nDent1SearchRadius = keptInt(m, key("dent1_search_radius"), b->m_nDent1SearchRadius);
    b->m_dDent1ThresholdMaxCurveLeft = keptReal(m, key("dent1_thresholdmax_curveleft"), b->m_dDent1ThresholdMaxCurveLeft);
    b->m_dDent1ThresholdMaxCurveRight = keptReal(m, key("dent1_thresholdmax_curveright"), b->m_dDent1ThresholdMaxCurveRight);
    b->m_dDent1ThresholdMaxDentInward = keptReal(m, key("dent1_thresholdmax_dentinward"), b->m_dDent1ThresholdMaxDentInward);
    b->m_dDent1ThresholdMaxDentOutward = keptReal(m, key("dent1_thresholdmax_dentoutward"), b->m_dDent1ThresholdMaxDentOutward);
    b->m_nDent1DefectSizeMin = keptInt(m, key("dent1_defectsize_min"), b->m_nDent1DefectSizeMin);
    b->m_nTest1Param1 = keptInt(m, key("test1_param1"), b->m_nTest1Param1);
    b->m_nTest1Param2 = keptInt(m, key("test1_param2"), b->m_nTest1Param2);
    b->m_nTest2Param1 = keptInt(m, key("test2_param1"), b->m_nTest2Param1);
    b->m_nTest2Param2 = keptInt(m, key("test2_param2"), b->m_nTest2Param2);

    const QString channel = QStringLiteral("Channel_single");
    if (m.contains(channel)) {
        const QString word = m.value(channel);
        const TChannel type = CColorSpecific::getChannelType(word);
        if (type != CHANNEL_NONE || word == QLatin1String("None")) b->m_nChannelSingle = type;
        else logBlobDataError(QStringLiteral("Blob: unknown channel \"%1\", kept").arg(word));
    }
    PluginKit::readTeachPose(m, b->m_TeachPose);
    if (CBlobImageWidgetOverlay* overlay = blobOverlay()) overlay->setCurrentDetectorInstance(b);
    modifyResultInfo(0, true);
    return 0;
}
