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

// Refusals of a block and unknown channel words both go to the exception log through here; the
// caller then decides how to carry on.
void logBlobDataError(const QString& text) { CLogger::logMessage(text, QStringLiteral("LOG_EXCEPTION")); }

// Sequential writer over the block; every value through the converters.
struct Writer
{
    // The array is held by reference, so each write lands directly in the caller's block.
    QByteArray& data;
    int pos;
    // The cast keeps the low eight bits only: 300 would be stored as 44. Callers must therefore
    // pass values from 0 to 255.
    void byte(int v)
    {
        PluginKit::putByte(data, pos, static_cast<unsigned char>(v));
        ++pos;
    }
    // Moves on by four bytes, the width the converter writes; both numbers have to stay equal or
    // every later field shifts.
    void int4(int v)
    {
        CTarrow::intTo4Byte(v, data, pos);
        pos += 4;
    }
    // Narrows to float first, so a double comes back with float precision only.
    void float4(double v)
    {
        CTarrow::floatTo4Byte(float(v), data, pos);
        pos += 4;
    }
};

// Every field of the block, read and checked before any is taken over.
struct BlockFields
{
    // One double per table entry, in table order, whatever the width of the field in the block.
    std::vector<double> threshold; // thresholdParams()' fields
    // The number of ids really stored, which fixes where everything behind the ids begins.
    unsigned char count = 0;
    std::array<unsigned char, CBlobDetectorInfo::MAX_FEATURES> ids{};
    // This array and the three range arrays below are indexed by property id, not by filter slot.
    std::array<qint32, CBlobDetectorInfo::PROPERTY_COUNT> modes{};
    std::array<float, CBlobDetectorInfo::PROPERTY_COUNT> rangeMin{}, rangeMax{};
    std::array<unsigned char, CBlobDetectorInfo::PROPERTY_COUNT> rangeInvert{};
    std::vector<double> shape; // shapeParams()' fields
    // Offset of the region data, remembered because setData() parses that part twice: first into a
    // scratch overlay as a check, then into the instance's own overlay.
    int regionsAt = 0;
};

// The fields up to the region data. False with a reason for malformed input.
bool readFields(PluginKit::CByteCursor& r, const PluginKit::ParamTable<CBlobDetectorInfo>& threshold,
                const PluginKit::ParamTable<CBlobDetectorInfo>& shape, BlockFields& f, QString& why)
{
    // Takes the 14 bytes p to p+13 and leaves the cursor on the id count at p+14.
    f.threshold = threshold.readBlock(r);
    r.byte(f.count);
    // This has to come before the id loop: ids holds MAX_FEATURES entries, while the count byte
    // could say up to 255.
    if (r.ok() && f.count > CBlobDetectorInfo::MAX_FEATURES) {
        why = QStringLiteral("%1 feature ids").arg(f.count);
        return false;
    }
    // Only f.count ids are present in the block, so unused slots take no bytes.
    for (int i = 0; i < f.count; ++i) r.byte(f.ids[size_t(i)]);
    // The four arrays lie one after the other, not interleaved per property: all modes, then all
    // minima, all maxima and all invert bytes, in total 1716 bytes.
    for (auto& m : f.modes) r.int4(m);
    for (auto& v : f.rangeMin) r.float4(v);
    for (auto& v : f.rangeMax) r.float4(v);
    for (auto& v : f.rangeInvert) r.byte(v);
    f.shape = shape.readBlock(r);
    // One test covers all reads so far. It stands before the value checks, so that a truncated
    // block is reported as too short and not as a wrong value.
    if (!r.ok()) {
        why = QStringLiteral("too short");
        return false;
    }
    // A byte can hold ids up to 255, but setData() indexes arrays of PROPERTY_COUNT entries with
    // property ids, so 132 and above refuse the whole block.
    for (int i = 0; i < f.count; ++i)
        if (f.ids[size_t(i)] >= CBlobDetectorInfo::PROPERTY_COUNT) {
            why = QStringLiteral("feature id %1").arg(f.ids[size_t(i)]);
            return false;
        }
    // Modes are stored as four-byte integers though only 0, 1 and 2 exist; a negative or larger
    // number refuses the block.
    for (qint32 m : f.modes)
        if (m < 0 || m > 2) {
            why = QStringLiteral("property mode %1").arg(m);
            return false;
        }
    // Both values are looked up by key, so this check does not depend on their place in the table.
    // They are single unsigned bytes in the block, which is why only the upper limit is tested.
    const double sorting = shape.blockValue(f.shape, "sorting_property");
    const double overlay = shape.blockValue(f.shape, "overlay");
    if (sorting >= CBlobDetectorInfo::PROPERTY_COUNT || overlay > 3) {
        why = QStringLiteral("sorting property %1, overlay mode %2").arg(sorting).arg(overlay);
        return false;
    }
    // With p = 0 and three ids, s is 18, t is 1734 and the region data starts at 1867.
    f.regionsAt = r.pos();
    return true;
}

// Leads from the instance to its algorithm. It is a named function because blobField() passes its
// address as a template argument.
CDtc_Blob& blobAlgorithm(CBlobDetectorInfo& s) { return *s.blob(); }

// Builds the table access for one data member M of the algorithm. Fields that live in
// CBlobDetectorInfo itself, or that need a getter and setter call, cannot use it and bring their
// own pair of lambdas.
template <auto M>
constexpr PluginKit::ParamField<CBlobDetectorInfo> blobField()
{
    return PluginKit::member<CBlobDetectorInfo, &blobAlgorithm, M>();
}

// The word count goes with the numeric range of the table entry: four words for the values 0 to 3,
// two words for 0 and 1.
const PluginKit::Words kThresholdTypes{BlobThresholdName, 4};
const PluginKit::Words kPolarities{BlobPolarityName, 2};
// Every index other than 0 gives "descending"; the table's default order is 1, thus descending.
const char* orderName(int i) { return i == 0 ? "ascending" : "descending"; }
// The word of a sorting property is its blob property name, with the property id as index, so the
// list has to span all PROPERTY_COUNT ids.
const PluginKit::Words kSortingProperties{BlobPropertyName, CBlobDetectorInfo::PROPERTY_COUNT};
const PluginKit::Words kOrders{orderName, 2};

// Counts and sizes are bounded by what the labeller can hold; radii and
// smoothing windows by what the shape fits run with (BlobFeatures.h).
constexpr double kMaxCorrectionFactor = 100.0;
// Upper limit of both the minimum and the maximum blob count.
constexpr int kMaxBlobCount = 100000;
// Used with both signs: a deviation band may reach from -100000 to 100000.
constexpr double kMaxDeviation = 100000.0;
// Also used with both signs, for the four test integers.
constexpr int kMaxTestParameter = 1000000;

} // namespace

// ================================================================== parameters

const CBlobDetectorInfo::BlobParams& CBlobDetectorInfo::thresholdParams()
{
    using PluginKit::kKeep;
    using PluginKit::Text;
    using PluginKit::Wire;
    using S = CBlobDetectorInfo;
    // The order of the entries is the byte order of the block, so inserting, moving or resizing
    // one shifts everything behind it and breaks stored blocks. Each entry gives map key, width in
    // the block, form in the map, default, minimum, maximum and access. An entry with a null key,
    // such as the colour model, is not in the map through this table.
    static const BlobParams table{
        {nullptr, Wire::Byte, Text::None, 1, 0, 1,
         {[](const S& s) { return double(s.m_ucActive); }, [](S& s, double v) { s.m_ucActive = PluginKit::fromDouble<unsigned char>(v); }},
         PluginKit::Absent::Zero, nullptr, false},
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
        {nullptr, Wire::Byte, Text::None, kKeep, 0, 1, blobField<&CDtc_Blob::m_bSubpixel>(), PluginKit::Absent::Zero, nullptr,
         false},
        {"border_blob_active", Wire::Byte, Text::Flag, 0, 0, 1, blobField<&CDtc_Blob::m_bBorderBlobActive>()},
    };
    // The table is built once and shared by all detectors. It holds no instance values; the
    // instance is handed in on each read, write or apply.
    return table;
}

const CBlobDetectorInfo::BlobParams& CBlobDetectorInfo::shapeParams()
{
    using PluginKit::kKeep;
    using PluginKit::Text;
    using PluginKit::Wire;
    using S = CBlobDetectorInfo;
    // Marks fields whose current value stays when the map lacks their key, so a partial map
    // changes only what it names.
    constexpr auto keep = PluginKit::Absent::Keep;
    // Angles are held in radians. The default dent limits of 120 and 10 degrees become about 2.094
    // and 0.175, and this bound is in radians as well.
    const double angle = PluginKit::kMaxAngle;
    // Here too the entry order is the byte order. The fields ahead of the overlay mode add up to
    // 132 bytes, which puts that mode at t+132. Spellings such as "rectangle5_edglet_mode" and
    // "rectangle5_angle_tolerence" belong to the map format: a corrected key would no longer match
    // maps already written.
    static const BlobParams table{
        {"number_of_blobs_min", Wire::Int4, Text::Int, 1, 0, kMaxBlobCount, blobField<&CDtc_Blob::m_nNumBlobMin>()},
        {"number_of_blobs_max", Wire::Int4, Text::Int, 10, 0, kMaxBlobCount, blobField<&CDtc_Blob::m_nNumBlobMax>()},
        {"number_of_blobs_invert", Wire::Byte, Text::Flag, 0, 0, 1, blobField<&CDtc_Blob::m_bNumBlobInvert>()},
        {"number_of_blobs_active", Wire::Byte, Text::Flag, 1, 0, 1, blobField<&CDtc_Blob::m_bNumBlobActive>()},
        {"sorting_property", Wire::Byte, Text::Word, BLOB_AREA, 0, PROPERTY_COUNT - 1,
         {[](const S& s) { return double(s.m_pBlob->GetSortingProperty()); },
          [](S& s, double v) { s.m_pBlob->SetSortingProperty(PluginKit::fromDouble<int>(v)); }},
         keep, &kSortingProperties},
        {"sorting_order", Wire::Byte, Text::Word, 1, 0, 1, blobField<&CDtc_Blob::m_nSortingOrder>(), keep, &kOrders},
        // the face-up defaults come from the job property map (setDefaults)
        {"faceup_exponent", Wire::Float4, Text::Double, kKeep, -angle, angle, blobField<&CDtc_Blob::m_dFaceUpExponent>(), keep},
        {"faceup_offset", Wire::Float4, Text::Double, kKeep, -PluginKit::kMaxPosition, PluginKit::kMaxPosition,
         blobField<&CDtc_Blob::m_dFaceUpOffset>(), keep},
        {"rectangle2_thresholdmin_deviation", Wire::Float4, Text::Double, -5, -kMaxDeviation, kMaxDeviation,
         blobField<&CDtc_Blob::m_dRectangle2ThresholdMinDeviation>(), keep},
        {"rectangle2_thresholdmax_deviation", Wire::Float4, Text::Double, 5, -kMaxDeviation, kMaxDeviation,
         blobField<&CDtc_Blob::m_dRectangle2ThresholdMaxDeviation>(), keep},
        {"rectangle2_defectsize_min", Wire::Int4, Text::Int, 1, 0, BLOB_MAX_CONTOUR_LENGTH,
         blobField<&CDtc_Blob::m_nRectangle2DefectSizeMin>(), keep},
        {"rectangle3_thresholdmin_deviation", Wire::Float4, Text::Double, -5, -kMaxDeviation, kMaxDeviation,
         blobField<&CDtc_Blob::m_dRectangle3ThresholdMinDeviation>(), keep},
        {"rectangle3_thresholdmax_deviation", Wire::Float4, Text::Double, 5, -kMaxDeviation, kMaxDeviation,
         blobField<&CDtc_Blob::m_dRectangle3ThresholdMaxDeviation>(), keep},
        {"rectangle3_defectsize_min", Wire::Int4, Text::Int, 1, 0, BLOB_MAX_CONTOUR_LENGTH,
         blobField<&CDtc_Blob::m_nRectangle3DefectSizeMin>(), keep},
        {"rectangle5_edgelet_radius", Wire::Int4, Text::Int, 20, BLOB_EDGELET_RADIUS_MIN, BLOB_EDGELET_RADIUS_MAX,
         blobField<&CDtc_Blob::m_nRectangle5EdgeletRadius>(), keep},
        {"rectangle5_edglet_mode", Wire::Byte, Text::Int, kKeep, 0, 1, blobField<&CDtc_Blob::m_nRectangle5EdgeletMode>()},
        {"rectangle5_angle_tolerence", Wire::Byte, Text::Int, 10, 0, 90, blobField<&CDtc_Blob::m_nRectangle5AngleTolerance>()},
        {"rectangle5_angle_smoothing", Wire::Byte, Text::Int, 3, 0, BLOB_ANGLE_SMOOTHING_MAX,
         blobField<&CDtc_Blob::m_nRectangle5AngleSmoothing>()},
        {"rectangle5_position_smoothing", Wire::Byte, Text::Int, 10, 0, 255,
         blobField<&CDtc_Blob::m_nRectangle5PositionSmoothing>()},
        {"rectangle5_thresholdmin_deviation", Wire::Float4, Text::Double, -5, -kMaxDeviation, kMaxDeviation,
         blobField<&CDtc_Blob::m_dRectangle5ThresholdMinDeviation>(), keep},
        {"rectangle5_thresholdmax_deviation", Wire::Float4, Text::Double, 5, -kMaxDeviation, kMaxDeviation,
         blobField<&CDtc_Blob::m_dRectangle5ThresholdMaxDeviation>(), keep},
        {"rectangle5_defectsize_min", Wire::Int4, Text::Int, 1, 0, BLOB_MAX_CONTOUR_LENGTH,
         blobField<&CDtc_Blob::m_nRectangle5DefectSizeMin>(), keep},
        {"circle1_thresholdmin_deviation", Wire::Float4, Text::Double, -5, -kMaxDeviation, kMaxDeviation,
         blobField<&CDtc_Blob::m_dCircle1ThresholdMinDeviation>(), keep},
        {"circle1_thresholdmax_deviation", Wire::Float4, Text::Double, 5, -kMaxDeviation, kMaxDeviation,
         blobField<&CDtc_Blob::m_dCircle1ThresholdMaxDeviation>(), keep},
        {"circle1_defectsize_min", Wire::Int4, Text::Int, 1, 0, BLOB_MAX_CONTOUR_LENGTH,
         blobField<&CDtc_Blob::m_nCircle1DefectSizeMin>(), keep},
        {"ellipse2_thresholdmin_deviation", Wire::Float4, Text::Double, -5, -kMaxDeviation, kMaxDeviation,
         blobField<&CDtc_Blob::m_dEllipse2ThresholdMinDeviation>(), keep},
        {"ellipse2_thresholdmax_deviation", Wire::Float4, Text::Double, 5, -kMaxDeviation, kMaxDeviation,
         blobField<&CDtc_Blob::m_dEllipse2ThresholdMaxDeviation>(), keep},
        {"ellipse2_defectsize_min", Wire::Int4, Text::Int, 1, 0, BLOB_MAX_CONTOUR_LENGTH,
         blobField<&CDtc_Blob::m_nEllipse2DefectSizeMin>(), keep},
        {"dent1_edgelet_radius", Wire::Int4, Text::Int, 3, BLOB_EDGELET_RADIUS_MIN, BLOB_EDGELET_RADIUS_MAX,
         blobField<&CDtc_Blob::m_nDent1EdgeletRadius>(), keep},
        {"dent1_search_radius", Wire::Int4, Text::Int, 6, BLOB_SEARCH_RADIUS_MIN, BLOB_SEARCH_RADIUS_MAX,
         blobField<&CDtc_Blob::m_nDent1SearchRadius>(), keep},
        {"dent1_thresholdmax_curveleft", Wire::Float4, Text::Double, 120.0 * M_PI / 180.0, -angle, angle,
         blobField<&CDtc_Blob::m_dDent1ThresholdMaxCurveLeft>(), keep},
        {"dent1_thresholdmax_curveright", Wire::Float4, Text::Double, 120.0 * M_PI / 180.0, -angle, angle,
         blobField<&CDtc_Blob::m_dDent1ThresholdMaxCurveRight>(), keep},
        {"dent1_thresholdmax_dentinward", Wire::Float4, Text::Double, 10.0 * M_PI / 180.0, -angle, angle,
         blobField<&CDtc_Blob::m_dDent1ThresholdMaxDentInward>(), keep},
        {"dent1_thresholdmax_dentoutward", Wire::Float4, Text::Double, 10.0 * M_PI / 180.0, -angle, angle,
         blobField<&CDtc_Blob::m_dDent1ThresholdMaxDentOutward>(), keep},
        {"dent1_defectsize_min", Wire::Int4, Text::Int, 1, 0, BLOB_MAX_CONTOUR_LENGTH, blobField<&CDtc_Blob::m_nDent1DefectSizeMin>(),
         keep},
        {"test1_param1", Wire::Int4, Text::Int, 10, -kMaxTestParameter, kMaxTestParameter, blobField<&CDtc_Blob::m_nTest1Param1>(), keep},
        {"test1_param2", Wire::Int4, Text::Int, 10, -kMaxTestParameter, kMaxTestParameter, blobField<&CDtc_Blob::m_nTest1Param2>(), keep},
        {"test2_param1", Wire::Int4, Text::Int, 10, -kMaxTestParameter, kMaxTestParameter, blobField<&CDtc_Blob::m_nTest2Param1>(), keep},
        {"test2_param2", Wire::Int4, Text::Int, 10, -kMaxTestParameter, kMaxTestParameter, blobField<&CDtc_Blob::m_nTest2Param2>(), keep},
        // the map names the overlay mode by a word of its own (getData)
        {"overlay", Wire::Byte, Text::None, 2, 0, 3,
         {[](const S& s) { return double(s.m_nOverlayMode); }, [](S& s, double v) { s.m_nOverlayMode = PluginKit::fromDouble<int>(v); }}},
    };
    return table;
}

// ================================================================== block

int CBlobDetectorInfo::getData(QByteArray& data, int position)
{
    // A negative position means append: the block then starts behind the last byte present.
    if (position < 0) position = data.size();
    CDtc_Blob* b = m_pBlob;
    // The threshold part is written while the writer is being built; its return value, the
    // position behind its last byte, is where the id count goes.
    Writer w{data, thresholdParams().writeBlock(data, position, *this)};
    QList<int> ids;
    // Empty slots are left out, so the ids close up: slots 5, 0, 7 with a count of 3 are written
    // as the count 2 and the ids 5 and 7. After reading they sit in slots 0 and 1.
    for (int slot = 0; slot < m_nSelectedFeatureCount && slot < MAX_FEATURES; ++slot)
        if (m_nSelectedFeatures[slot] != 0) ids << m_nSelectedFeatures[slot];
    // The number of ids collected, not m_nSelectedFeatureCount, because a reader takes exactly
    // this many bytes as ids.
    w.byte(ids.size());
    for (int id : qAsConst(ids)) w.byte(id);
    // Modes and ranges come from the algorithm, for all properties and not only the chosen ones,
    // which keeps the length of this part fixed.
    for (int id = 0; id < PROPERTY_COUNT; ++id) w.int4(b->GetPropertyMode(id));
    for (int id = 0; id < PROPERTY_COUNT; ++id) w.float4(b->m_fRangeMin[id]);
    for (int id = 0; id < PROPERTY_COUNT; ++id) w.float4(b->m_fRangeMax[id]);
    for (int id = 0; id < PROPERTY_COUNT; ++id) w.byte(b->m_bRangeInvert[id]);
    // The table writer works outside the Writer, so its end position has to be taken over by hand.
    w.pos = shapeParams().writeBlock(data, w.pos, *this);
    int pos = w.pos;
    // Regions, teach pose and name vary in length or follow something that does, so they can only
    // be found by reading in this same order, as setData() does.
    pos = PluginKit::writeRegions(data, pos, m_pImageWidgetOverlay, *b);
    pos = PluginKit::writeTeachPose(data, pos, b->m_TeachPose);
    return PluginKit::writeName(data, pos, m_strName);
}

// Restores the instance from a block written by getData() and returns the position behind it. The
// work runs in two halves: up to the refusal below only local objects are filled, after it the
// values are taken over and nothing can turn the block down any more.
int CBlobDetectorInfo::setData(QByteArray data, int position)
{
    // Everything is read and checked first; a short or malformed block leaves
    // the instance as it was.
    PluginKit::CByteCursor reader(data, position);
    BlockFields f;
    QString why;
    bool ok = readFields(reader, thresholdParams(), shapeParams(), f, why);
    // A throwaway overlay for the region data: parsing it shows where that part ends and leaves
    // the instance's own overlay untouched while the block may still be refused.
    PluginKit::CScratchOverlay scratch;
    CTransformation pose;
    QString name;
    if (ok) {
        // The length of the region data is known only after parsing, so the cursor is set to the
        // end the overlay reports. The qualified name selects the base class's reading.
        reader.setPos(scratch.CImageWidgetOverlay::setData(data, f.regionsAt));
        reader.teachPose(pose);
        reader.name(name);
        // Asked a second time because the pose and the name lie behind the part readFields() has
        // checked.
        ok = reader.ok();
        if (!ok) why = QStringLiteral("too short");
    }
    if (!ok) {
        logBlobDataError(QStringLiteral("Blob: parameter block at position %1 refused (%2 bytes): %3")
                     .arg(position)
                     .arg(data.size())
                     .arg(why));
        // Returns the end of the data instead of an error code, so a caller that reads on from the
        // returned position finds nothing left of the broken data.
        return data.size();
    }
    // Taken before anything is applied; it serves as return value and for the block size.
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
        // Runs for each id, as it also resets the settings of an invisible feature in the job
        // property map. The result is only collected, so that one warning covers all of them.
        if (!checkVisible(f.ids[size_t(i)])) invisible = true;
    }
    if (invisible) warnInvisibleFeatures();
    // The mode goes to the algorithm and to the instance's copy together; featureMode() answers
    // from the copy, while getData() writes the algorithm's value.
    for (int id = 0; id < PROPERTY_COUNT; ++id) {
        b->SetPropertyMode(id, f.modes[size_t(id)]);
        m_nFeatureModes[id] = f.modes[size_t(id)];
        b->m_fRangeMin[id] = f.rangeMin[size_t(id)];
        b->m_fRangeMax[id] = f.rangeMax[size_t(id)];
        // Any byte other than 0 counts as inverted.
        b->m_bRangeInvert[id] = f.rangeInvert[size_t(id)] != 0;
    }
    shapeParams().applyBlock(*this, f.shape);
    b->m_TeachPose = pose;
    setName(name);

    // The region just read reaches the algorithm, also when an earlier one had.
    m_bRoisInitialized = false;
    if (m_pImageWidgetOverlay) {
        // The same bytes the scratch overlay has already read, now for the overlay on show;
        // initDetectorRois() then brings the regions to the algorithm.
        m_pImageWidgetOverlay->setData(data, f.regionsAt);
        initDetectorRois();
    } else {
        // Without an overlay of its own the detector takes the regions from the scratch overlay,
        // converts them and hands them to the algorithm directly.
        const QList<CRoiUI*>& rois = scratch.getROIs();
        // Regions beyond the number the algorithm has room for are ignored.
        for (int i = 0; i < rois.size() && unsigned(i) < b->m_nNumRoi; ++i) {
            CRoi* region = CDalvinUtils::convertRoi(rois.at(i));
            // A region that cannot be converted is skipped, and the algorithm's region at that
            // index stays as it was.
            if (!region) continue;
            if (region->GetType() == ROI_CIRCLE) setShapeIndex(1);
            // A result other than 0 means the algorithm did not take the region, so it is deleted
            // here; otherwise it must not be deleted, since the algorithm goes on using it.
            if (b->SetRoi(region, unsigned(i)) != 0) delete region;
        }
        m_bRoisInitialized = true;
    }
    if (CBlobImageWidgetOverlay* overlay = blobOverlay()) overlay->setCurrentDetectorInstance(b);
    // The size differs from block to block with the ids, the regions and the name, so it is
    // measured from the positions.
    m_nBlockSize = end - position;
    modifyResultInfo(0, true);
    return end;
}

// ================================================================== map

namespace {
QString key(const char* text) { return QString::fromLatin1(text); }
// Kept keys: an absent key reads as the current value's text; a text that is
// no number keeps the value too.
double keptReal(const QMap<QString, QString>& map, const QString& k, double current)
{
    bool ok = false;
    const double v = map.value(k, PluginKit::realText(current)).toDouble(&ok);
    return ok && std::isfinite(v) ? v : current;
}

// A feature bound, written in its display unit: an absent key and the text the
// block's value writes keep that value (the six digits and the unit's
// conversion back would change it); another text is read.
void keptRange(const QMap<QString, QString>& map, const QString& k, int id, float& stored)
{
    // The comparison is made in the display unit, because that is the form in which getData()
    // wrote the text.
    const double shown = CBlobDetectorInfo::blobValueToDisplayUnit(id, stored);
    const auto it = map.constFind(k);
    // Returning here leaves the stored float bit for bit unchanged, so writing a map and reading
    // it back does not make the bound drift.
    if (it == map.cend() || it.value() == PluginKit::realText(shown)) return;
    stored = CBlobDetectorInfo::blobValueToStoredUnit(id, float(keptReal(map, k, shown)));
}

// Whole numbers only: a text like "1.5" fails the conversion and keeps the current value.
int keptInt(const QMap<QString, QString>& map, const QString& k, int current)
{
    bool ok = false;
    const int v = map.value(k, QString::number(current)).toInt(&ok);
    return ok ? v : current;
}
} // namespace

int CBlobDetectorInfo::getData(QMap<QString, QString>* map)
{
    // A null map is no error: nothing is written and the result is 0, as after a normal run.
    if (!map) return 0;
    CDtc_Blob* b = m_pBlob;
    QMap<QString, QString>& m = *map;
    thresholdParams().writeMap(m, *this);
    shapeParams().writeMap(m, *this);
    // The table entry of the overlay mode has no map text, so its word is added here.
    m.insert(key("overlay"), overlayModeName(m_nOverlayMode));
    m.insert(key("blob_property_count"), PluginKit::intText(m_nSelectedFeatureCount));
    int number = 0;
    // Keys are numbered by features written, not by slot: slots 5, 0, 7 give blob_property_1 and
    // blob_property_2. Ids outside 1 to 131 are passed over.
    for (int id : m_nSelectedFeatures) {
        if (id <= 0 || id >= PROPERTY_COUNT) continue;
        const QString base = QStringLiteral("blob_property_%1").arg(++number);
        m.insert(base, QString::fromLatin1(BlobPropertyName(id)));
        m.insert(base + QStringLiteral("_active"), PluginKit::intText(b->GetPropertyMode(id)));
        // Bounds are converted to the display unit for the map, whereas the block holds them in
        // the stored unit.
        m.insert(base + QStringLiteral("_range_min"), PluginKit::realText(blobValueToDisplayUnit(id, b->m_fRangeMin[id])));
        m.insert(base + QStringLiteral("_range_max"), PluginKit::realText(blobValueToDisplayUnit(id, b->m_fRangeMax[id])));
        m.insert(base + QStringLiteral("_range_invert"), PluginKit::flagText(b->m_bRangeInvert[id]));
    }
    // A fixed text equal to MAX_FEATURES; setData() does not read it back.
    m.insert(key("blob_property_number"), QStringLiteral("20"));
    m.insert(QStringLiteral("Channel_single"), CColorSpecific::getChannelString(b->m_nChannelSingle, false));
    PluginKit::writeTeachPose(m, b->m_TeachPose);
    return 0;
}

namespace {
// Id 0 stands for no feature, so a name that leads to it is refused.
bool isFeature(const QString& t) { return BlobCatalogue::propertyIdFromName(t) != 0; }
// The overlay word is not checked: an unknown one shows the blobs.
} // namespace

bool CBlobDetectorInfo::checkMap(const QMap<QString, QString>& map, QString* why)
{
    using namespace CMapValue;
    // Built on the first call and then reused, as the rules do not depend on the instance.
    static const QList<Rule> rules = [] {
        QList<Rule> r = thresholdParams().rules() + PluginKit::teachPoseRules();
        r << shapeParams().rules();
        r << intRule(key("blob_property_count"), 0, MAX_FEATURES)
          << checkRule(QStringLiteral("Channel_single"), CColorSpecific::isChannelWord, QStringLiteral("a channel name"));
        // Rules exist for all numbers from 1 to MAX_FEATURES, independent of blob_property_count.
        // Their keys must match those getData() writes, or a value would go unchecked.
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
    // Stands ahead of the first assignment, so a refused map returns -1 with the instance as it
    // was.
    if (!mapAccepted(*map)) return -1;
    const QMap<QString, QString>& m = *map;
    CDtc_Blob* b = m_pBlob;
    setName(m.value(QStringLiteral("name")));

    thresholdParams().readMap(m, *this);
    shapeParams().readMap(m, *this);
    // Tested first, so that a map without the key keeps the present mode instead of falling back
    // to that of an unknown word.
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
        // A missing or unknown name leaves slot i-1 empty and the loop goes on; later features
        // keep the slot that belongs to their number.
        if (id == 0) continue;
        if (!checkVisible(id)) invisible = true;
        m_nSelectedFeatures[i - 1] = id;
        const int mode = PluginKit::readInt(m, base + QStringLiteral("_active"));
        // A mode outside 0 to 2 changes neither the algorithm nor the instance's copy.
        if (mode >= 0 && mode <= 2) {
            m_nFeatureModes[id] = mode;
            b->SetPropertyMode(id, mode);
        }
        // Passed by reference, the algorithm's own bound is changed in place, and only if the map
        // holds a different text.
        keptRange(m, base + QStringLiteral("_range_min"), id, b->m_fRangeMin[id]);
        keptRange(m, base + QStringLiteral("_range_max"), id, b->m_fRangeMax[id]);
        // Any whole number other than 0 means inverted; an absent key keeps the current flag.
        b->m_bRangeInvert[id] = keptInt(m, base + QStringLiteral("_range_invert"), b->m_bRangeInvert[id] ? 1 : 0) != 0;
    }
    if (invisible) warnInvisibleFeatures();

    const QString channel = QStringLiteral("Channel_single");
    if (m.contains(channel)) {
        const QString word = m.value(channel);
        const TChannel type = CColorSpecific::getChannelType(word);
        // CHANNEL_NONE comes back both for the word "None" and for a word that is not known, so
        // the word itself decides: "None" is taken over, anything else is logged and the old
        // channel stays.
        if (type != CHANNEL_NONE || word == QLatin1String("None")) b->m_nChannelSingle = type;
        else logBlobDataError(QStringLiteral("Blob: unknown channel \"%1\", kept").arg(word));
    }
    PluginKit::readTeachPose(m, b->m_TeachPose);
    if (CBlobImageWidgetOverlay* overlay = blobOverlay()) overlay->setCurrentDetectorInstance(b);
    // Comes last, after every parameter has been taken over, as in the block version.
    modifyResultInfo(0, true);
    return 0;
}
