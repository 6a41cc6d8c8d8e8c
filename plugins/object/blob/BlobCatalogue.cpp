/*
 * Answers questions about blob features by their numeric id: text key, group, display position,
 * unit and which settings apply. The ids are fixed positions, and the group bounds, swap list and
 * range tests below all repeat them, so renumbering a feature means changing each of these
 * together. Text keys and the name lookup are built from BlobPropertyName() on first use and then
 * kept. Ids without a group, key or match give -1, null or 0 instead of an error.
 */
#include "BlobCatalogue.h"

#include <Dtc_Blob.h>

#include <QHash>

#include <cmath>
#include <cstring>

namespace BlobCatalogue {
namespace {

// Text keys by the ending of the property's job name.
const char* const kSuffixKeys[][2] = {
    {"center_row", "m_RowCenter"},
    {"center_column", "m_ColCenter"},
    {"height", "m_Height"},
    {"width", "m_Width"},
    {"orientation_180", "m_Orientation180"},
    {"orientation_360", "m_Orientation360"},
    {"face_up_area", "m_HeadTail_Area"},
    {"face_up_area_norm", "m_HeadTail_AreaNorm"},
    {"face_up_contour", "m_HeadTail_Contour"},
    {"face_up_contour_norm", "m_HeadTail_ContourNorm"},
    {"deviation_min", "m_DeviationMin"},
    {"deviation_max", "m_DeviationMax"},
    {"deviation_abs_max", "m_DeviationAbsMax"},
    {"deviation_abs_mean", "m_DeviationAbsMean"},
    {"deviation_abs_stddev", "m_DeviationAbsStddev"},
    {"defect_number", "m_DefectNumber"},
    {"defect_totalsize", "m_DefectTotalSize"},
    {"defect_size", "m_DefectSize"},
    {"defect_row", "m_DefectRow"},
    {"defect_column", "m_DefectCol"},
    {"radius", "m_Radius"},
    {"eccentricity", "m_Eccentricity"},
    {"axial_ratio", "m_InverseAnisometry"},
};

// Indexed by the number groupOf() returns, so the order must match the start ids below.
const Group kGroups[8] = {
    {"Rectangle_1_32px.png", "m_Rectangle1", "m_Rectangle1_Abbreviation"},
    {"Rectangle_2_32px.png", "m_Rectangle2", "m_Rectangle2_Abbreviation"},
    {"Rectangle_3_32px.png", "m_Rectangle3", "m_Rectangle3_Abbreviation"},
    {"Rectangle_5_32px.png", "m_Rectangle5", "m_Rectangle5_Abbreviation"},
    {"Circle_1_32px.png", "m_Circle1", "m_Circle1_Abbreviation"},
    {"Ellipse_ 1_32px.png", "m_Ellipse1", "m_Ellipse1_Abbreviation"},
    {"Ellipse_2_32px.png", "m_Ellipse2", "m_Ellipse2_Abbreviation"},
    {"Dent_1_32px.png", "m_Dent1", "m_Dent1_Abbreviation"},
};
// First id of each group, and one past the last.
const int kGroupStart[9] = {8, 14, 34, 54, 74, 87, 99, 121, 130};

bool endsWith(const char* text, const char* suffix)
{
    const size_t n = std::strlen(text), m = std::strlen(suffix);
    // The length test comes first because a longer suffix would make the pointer run before the
    // start of the text.
    return n >= m && std::strcmp(text + n - m, suffix) == 0;
}

struct Keys
{
    const char* key[FEATURE_COUNT];
    Keys()
    {
        static const char* const fixed[] = {"m_Not selected", "m_Area", "m_AreaIncludingHoles", "m_ContourLength",
                                            "m_Circumference", "m_Compactness", "m_RowCenterOfGravity",
                                            "m_ColCenterOfGravity"};
        for (int id = 0; id < FEATURE_COUNT; ++id) {
            // Stays null when no ending matches, and textKey() then returns null for a valid id
            // too.
            key[id] = nullptr;
            if (id < 8) {
                key[id] = fixed[id];
                continue;
            }
            const char* name = BlobPropertyName(id);
            // The longest matching ending wins ("face_up_area_norm" over "..._norm").
            size_t best = 0;
            for (const auto& pair : kSuffixKeys) {
                if (endsWith(name, pair[0]) && std::strlen(pair[0]) > best) {
                    best = std::strlen(pair[0]);
                    key[id] = pair[1];
                }
            }
        }
        // Set after the loop, which would otherwise overwrite these ids with null or a key found
        // by ending.
        key[121] = "m_CurveLeftMax";
        key[122] = "m_CurveRightMax";
        key[123] = "m_DentInwardMax";
        key[124] = "m_DentOutwardMax";
        key[130] = "m_Test1";
        key[131] = "m_Test2";
    }
};

const Keys& keys()
{
    static const Keys k;
    return k;
}

} // namespace

const QVector<int>& displayOrder()
{
    static const QVector<int> order = [] {
        // A row coordinate followed by its column coordinate is shown column first.
        static const int swapped[] = {6, 8, 14, 32, 34, 52, 54, 72, 74, 85, 87, 99, 119, 128};
        QVector<int> out;
        for (int id = 0; id < FEATURE_COUNT; ++id) out << id;
        // The listed pairs do not overlap, so each swap stands alone: position 6 then holds id 7
        // and position 7 holds id 6.
        for (int row : swapped) std::swap(out[row], out[row + 1]);
        return out;
    }();
    return order;
}

const char* textKey(int id) { return id >= 0 && id < FEATURE_COUNT ? keys().key[id] : nullptr; }

int groupOf(int id)
{
    // Each group runs from its start id up to, but not including, the next one. Id 20 lies between
    // 14 and 34 and gives group 1; ids below 8 or from 130 on belong to no group.
    for (int g = 0; g < 8; ++g)
        if (id >= kGroupStart[g] && id < kGroupStart[g + 1]) return g;
    return -1;
}

const Group* group(int number) { return number >= 0 && number < 8 ? &kGroups[number] : nullptr; }

// Covers each id that isDefectFeature() accepts and some more: 60 and 121 need the tab but are not
// defect features.
bool needsShapeFitTab(int id)
{
    return (id >= 29 && id <= 33) || (id >= 49 && id <= 53) || (id >= 54 && id <= 73) || (id >= 82 && id <= 86)
        || (id >= 116 && id <= 120) || (id >= 121 && id <= 129);
}

bool isDefectFeature(int id)
{
    return (id >= 29 && id <= 33) || (id >= 49 && id <= 53) || (id >= 69 && id <= 73) || (id >= 82 && id <= 86)
        || (id >= 116 && id <= 120) || (id >= 125 && id <= 129);
}

// Lists the ids whose values are held in radians and converted for display.
bool isAngleFeature(int id)
{
    switch (id) {
    case 18: case 19: case 38: case 39: case 58: case 59: case 91: case 92: case 103: case 104:
    case 121: case 122: case 123: case 124:
        return true;
    default:
        return false;
    }
}

float toDisplayUnit(int id, float value)
{
    // For an angle, 1.5708 becomes about 90; other values pass through unchanged. The calculation
    // runs in double and is rounded to float at the end, so a round trip may differ in the last
    // digits.
    return isAngleFeature(id) ? float(double(value) * 180.0 / M_PI) : value;
}

float fromDisplayUnit(int id, float value)
{
    return isAngleFeature(id) ? float(double(value) * M_PI / 180.0) : value;
}

int propertyIdFromName(const QString& name)
{
    static const QHash<QString, int> ids = [] {
        QHash<QString, int> out;
        // Starts at 1 because 0 is the "not selected" id, which is also the answer for an unknown
        // name.
        for (int id = 1; id < FEATURE_COUNT; ++id) out.insert(QString::fromLatin1(BlobPropertyName(id)), id);
        return out;
    }();
    return ids.value(name, 0);
}

} // namespace BlobCatalogue
