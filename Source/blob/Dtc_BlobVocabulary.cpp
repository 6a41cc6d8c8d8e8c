// The vocabulary of the blob detector: job words of the properties, threshold
// types and polarities, data types and angle properties.

#include "Dtc_Blob.h"

namespace {

// Indexed by property id, so the order of the words is part of the contract: the case lists in
// BlobPropertyDataType and BlobPropertyIsAngle name the same ids as bare numbers. The list holds
// 133 words, index 0 to 132; for example index 29 is "rectangle2_defect_number" and index 121 is
// "dent1_curve_left_max". A word inserted in the middle shifts every later id and makes both
// switches answer for the wrong property. If the bound grows without a new word, the last entries
// become null pointers.
const char* const kPropertyNames[BLOB_NUM_PROPERTY + 1] = {
    "unspecified",
    "area",
    "area_by_contour",
    "contour_length",
    "circumference",
    "compactness",
    "center_row",
    "center_column",
    "rectangle1_center_row",
    "rectangle1_center_column",
    "rectangle1_height",
    "rectangle1_width",
    "rectangle1_orientation_180",
    "rectangle1_orientation_360",
    "rectangle2_center_row",
    "rectangle2_center_column",
    "rectangle2_height",
    "rectangle2_width",
    "rectangle2_orientation_180",
    "rectangle2_orientation_360",
    "rectangle2_face_up_area",
    "rectangle2_face_up_area_norm",
    "rectangle2_face_up_contour",
    "rectangle2_face_up_contour_norm",
    "rectangle2_deviation_min",
    "rectangle2_deviation_max",
    "rectangle2_deviation_abs_max",
    "rectangle2_deviation_abs_mean",
    "rectangle2_deviation_abs_stddev",
    "rectangle2_defect_number",
    "rectangle2_defect_totalsize",
    "rectangle2_defect_size",
    "rectangle2_defect_row",
    "rectangle2_defect_column",
    "rectangle3_center_row",
    "rectangle3_center_column",
    "rectangle3_height",
    "rectangle3_width",
    "rectangle3_orientation_180",
    "rectangle3_orientation_360",
    "rectangle3_face_up_area",
    "rectangle3_face_up_area_norm",
    "rectangle3_face_up_contour",
    "rectangle3_face_up_contour_norm",
    "rectangle3_deviation_min",
    "rectangle3_deviation_max",
    "rectangle3_deviation_abs_max",
    "rectangle3_deviation_abs_mean",
    "rectangle3_deviation_abs_stddev",
    "rectangle3_defect_number",
    "rectangle3_defect_totalsize",
    "rectangle3_defect_size",
    "rectangle3_defect_row",
    "rectangle3_defect_column",
    "rectangle5_center_row",
    "rectangle5_center_column",
    "rectangle5_height",
    "rectangle5_width",
    "rectangle5_orientation_180",
    "rectangle5_orientation_360",
    "rectangle5_face_up_area",
    "rectangle5_face_up_area_norm",
    "rectangle5_face_up_contour",
    "rectangle5_face_up_contour_norm",
    "rectangle5_deviation_min",
    "rectangle5_deviation_max",
    "rectangle5_deviation_abs_max",
    "rectangle5_deviation_abs_mean",
    "rectangle5_deviation_abs_stddev",
    "rectangle5_defect_number",
    "rectangle5_defect_totalsize",
    "rectangle5_defect_size",
    "rectangle5_defect_row",
    "rectangle5_defect_column",
    "circle1_center_row",
    "circle1_center_column",
    "circle1_radius",
    "circle1_deviation_min",
    "circle1_deviation_max",
    "circle1_deviation_abs_max",
    "circle1_deviation_abs_mean",
    "circle1_deviation_abs_stddev",
    "circle1_defect_number",
    "circle1_defect_totalsize",
    "circle1_defect_size",
    "circle1_defect_row",
    "circle1_defect_column",
    "ellipse1_center_row",
    "ellipse1_center_column",
    "ellipse1_height",
    "ellipse1_width",
    "ellipse1_orientation_180",
    "ellipse1_orientation_360",
    "ellipse1_eccentricity",
    "ellipse1_axial_ratio",
    "ellipse1_face_up_area",
    "ellipse1_face_up_area_norm",
    "ellipse1_face_up_contour",
    "ellipse1_face_up_contour_norm",
    "ellipse2_center_row",
    "ellipse2_center_column",
    "ellipse2_height",
    "ellipse2_width",
    "ellipse2_orientation_180",
    "ellipse2_orientation_360",
    "ellipse2_eccentricity",
    "ellipse2_axial_ratio",
    "ellipse2_face_up_area",
    "ellipse2_face_up_area_norm",
    "ellipse2_face_up_contour",
    "ellipse2_face_up_contour_norm",
    "ellipse2_deviation_min",
    "ellipse2_deviation_max",
    "ellipse2_deviation_abs_max",
    "ellipse2_deviation_abs_mean",
    "ellipse2_deviation_abs_stddev",
    "ellipse2_defect_number",
    "ellipse2_defect_totalsize",
    "ellipse2_defect_size",
    "ellipse2_defect_row",
    "ellipse2_defect_column",
    "dent1_curve_left_max",
    "dent1_curve_right_max",
    "dent1_dent_inward_max",
    "dent1_dent_outward_max",
    "dent1_defect_number",
    "dent1_defect_totalsize",
    "dent1_defect_size",
    "dent1_defect_row",
    "dent1_defect_column",
    "test1",
    "test2",
    "dummy"
};

// The index is the numeric threshold type, and BlobThresholdName repeats the size as a literal 4,
// so a new word needs both places changed.
const char* const kThresholdNames[4] = {"absolute", "relative_offset", "relative_scaling", "dynamic"};
const char* const kPolarityNames[2] = {"dark_on_light", "light_on_dark"};

} // namespace

// Accepts 0 to BLOB_NUM_PROPERTY inclusive, one id more than blobdetail::ValidId lets through,
// because the table has that extra entry. The result points to static text that the caller must
// not free; an id out of range gives an empty string, not null.
const char* BlobPropertyName(int id)
{
    // The unsigned cast covers both ends with one comparison: -1 becomes 4294967295 and fails the
    // upper bound.
    return (unsigned)id <= (unsigned)BLOB_NUM_PROPERTY ? kPropertyNames[id] : "";
}

const char* BlobThresholdName(int type)
{
    return (unsigned)type < 4u ? kThresholdNames[type] : "";
}

// Same bounds scheme as the other name lookups: 0 and 1 have a word, while 2 or -1 gives the empty
// string.
const char* BlobPolarityName(int polarity)
{
    return (unsigned)polarity < 2u ? kPolarityNames[polarity] : "";
}

// Tells how a property's value is to be read: whole-number type for pixel-like counts and sizes,
// floating type for the rest, UDEF for an id that is no property.
TDataType BlobPropertyDataType(int id)
{
    switch (id) {
    // Ids 1 to 3 are the two areas and the contour length. The others are the defect_number,
    // defect_totalsize and defect_size triples of each shape group: 29 to 31 for rectangle2, then
    // 49 and 69 onward for rectangle3 and rectangle5, 82 for circle1, 116 for ellipse2 and 125 for
    // dent1. Defect rows and columns are left out and so count as floating.
    case 1: case 2: case 3: case 29: case 30: case 31: case 49: case 50: case 51: case 69: case 70: case 71:
    case 82: case 83: case 84: case 116: case 117: case 118: case 125: case 126: case 127:
        return SI32;
    default:
        // Index 0 ("unspecified") and 132 ("dummy") have names but no data type, so both fall to
        // UDEF here.
        return (id >= 1 && id <= 131) ? FLOT : UDEF;
    }
}

// Covers the orientation_180 and orientation_360 pairs of each shape group, plus 121 to 124, the
// dent1 curve and dent maxima, whose names do not show that they are treated as angles. Ids out of
// range answer false.
bool BlobPropertyIsAngle(int id)
{
    switch (id) {
    case 12: case 13: case 18: case 19: case 38: case 39: case 58: case 59: case 91: case 92: case 103:
    case 104: case 121: case 122: case 123: case 124:
        return true;
    default:
        return false;
    }
}
