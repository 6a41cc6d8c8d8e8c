#pragma once

// Text reading: region operators for character segmentation, a text model
// that finds the characters of text lines, and OCR classifiers trained on
// normalised glyphs. Conventions of operators.h apply.
//
// OCR classifiers read font files (all integers and floats little-endian):
//   "ZOCR", version (int32), kind 1 "mlp" / 2 "knn" (int32), then
//   version 2: origin (int32 length + text: generator, sources, versions),
//     class count, per class a name (int32 length + bytes), feature count
//     (ocrtrain::kFeatureCount), softmax temperature (float32);
//     mlp: layer count, layer sizes (input = features, output = classes + 1,
//     the last output standing for "no character"), input scale and shift per
//     feature, per layer (inputs + 1) x outputs weights (bias row last), output
//     scale and shift; activation 1.7159 * tanh(x / 3) in every layer;
//     knn: neighbours (int32), largest distance of a character (float32),
//     sample count, per feature minimum and span (float32), per sample its
//     label (int32; class count = "no character") and one byte per feature.
//   version 1: class count and names, feature count 97, sample count, per
//     sample label and float32 features (8 x 12 glyph and aspect ratio),
//     classified by the nearest sample (still read).
// Version 2 features: the character's bounding box in a 10 x 14 grid box of
// its own aspect (ink grey stretched, ground 1), the aspect ratio, and for the
// MLP its height, centre and width against the text line's tall characters
// (the width tells a round O from a narrow 0 of the same font).
// Confidences are softmax probabilities calibrated on held-out glyphs; a region
// whose best class is "no character" (or, for k-NN, too far from every sample)
// is rejected.

#include <string>
#include <utility>
#include <vector>

#include "mvlib/error.h"
#include "mvlib/export.h"
#include "mvlib/object.h"
#include "mvlib/tuple.h"

namespace mv {

// A file that cannot be opened or written.
constexpr Herror H_ERR_FILE = 1320;
// A classifier file that is not in the format above.
constexpr Herror H_ERR_FILE_FORMAT = 1321;

// --- system values used by the segmentation --------------------------------------------
// "max_connection", "width", "height": stored and answered (defaults 0, 512, 512);
// the operators of this library do not depend on them.
MVLIB_EXPORT Herror get_system(const Tuple& query, Tuple* information);
MVLIB_EXPORT Herror set_system(const Tuple& name, const Tuple& value);

// --- regions ------------------------------------------------------------------------------
// Closing (dilation then erosion) with a width x height rectangle.
MVLIB_EXPORT Herror closing_rectangle1(const Object& region, Object* regionClosing, const Tuple& width,
                                       const Tuple& height);
// Closing with the pixels of structElement, taken relative to the element's centre of gravity.
MVLIB_EXPORT Herror closing(const Object& region, const Object& structElement, Object* regionClosing);
// 8-connected components of each region, in order of their first pixel (row, then column).
MVLIB_EXPORT Herror connection(const Object& region, Object* connectedRegions);
// Splits regions wider than distance into parts of about distance columns, cutting
// at the column of fewest pixels within percent/100 * distance / 2 of the ideal cut.
MVLIB_EXPORT Herror partition_dynamic(const Object& region, Object* partitioned, const Tuple& distance,
                                      const Tuple& percent);
// Each region of region1 intersected with the union of region2.
MVLIB_EXPORT Herror intersection(const Object& region1, const Object& region2, Object* regionIntersection);
MVLIB_EXPORT Herror union1(const Object& region, Object* regionUnion);
// The regions that may be text, in their order: left out are module grids (two-
// dimensional codes, checkerboards: a fifth of the columns or more crossing four
// strokes or more, where a character's column crosses three at most), whatever
// lies mostly on one (finder patterns, loose modules), and rows of code bars (six
// or more narrow pieces of one height, most of their row).
MVLIB_EXPORT Herror select_text_regions(const Object& regions, Object* selected);
// Regions whose features lie in [min, max]: features "area", "height", "width",
// "row", "column"; operation "and" or "or".
MVLIB_EXPORT Herror select_shape(const Object& regions, Object* selected, const Tuple& features,
                                 const Tuple& operation, const Tuple& min, const Tuple& max);
// Regions whose number of pixels shared with pattern ("overlaps_abs") lies in [min, max].
MVLIB_EXPORT Herror select_shape_proto(const Object& regions, const Object& pattern, Object* selected,
                                       const Tuple& feature, const Tuple& min, const Tuple& max);
// Every pixel of a region, row-major.
MVLIB_EXPORT Herror get_region_points(const Object& region, Tuple* rows, Tuple* columns);
// The border pixels of a region (pixels with a 4-neighbour outside it), row-major.
MVLIB_EXPORT Herror get_region_contour(const Object& region, Tuple* rows, Tuple* columns);
// sortMode "character": text lines (regions whose rows overlap) from top to bottom,
// left to right inside a line; "first_point": by the first pixel. order "true" ascending.
MVLIB_EXPORT Herror sort_region(const Object& regions, Object* sorted, const Tuple& sortMode, const Tuple& order,
                                const Tuple& rowOrCol);
// Regions moved by an affine matrix (pixel centres mapped, gaps closed).
MVLIB_EXPORT Herror affine_trans_region(const Object& region, Object* transformed, const Tuple& homMat2D,
                                        const Tuple& interpolate);

// --- 2-D matrices and images ------------------------------------------------------------------
MVLIB_EXPORT Herror vector_angle_to_rigid(const Tuple& row1, const Tuple& column1, const Tuple& angle1,
                                          const Tuple& row2, const Tuple& column2, const Tuple& angle2,
                                          Tuple* homMat2D);
MVLIB_EXPORT Herror hom_mat2d_invert(const Tuple& homMat2D, Tuple* homMat2DInvert);
// An image of width x height (owning its pixels, full domain) sampled from image by
// the matrix ("nearest_neighbor" or "bilinear"); points outside read as 0.
MVLIB_EXPORT Herror affine_trans_image_size(const Object& image, Object* imageAffineTrans, const Tuple& homMat2D,
                                            const Tuple& interpolation, const Tuple& width, const Tuple& height);

// --- text model ---------------------------------------------------------------------------------
// Parameters: "char_height", "char_width", "max_line_num" (integers), "stroke_width",
// "base_line_tolerance" (reals), "polarity" ("dark_on_light", "light_on_dark"),
// "uppercase_only", "is_dotprint", "is_imprinted", "eliminate_horizontal_lines",
// "return_interpunctations", "return_separators", "add_fragments", "persistance"
// ("true", "false"), "text_line_structure" (text). find_text segments by an automatic
// threshold of the domain's grey values, keeps components of about the character
// size (0.3 to 2.5 times the height, at most 3 times the width; smaller pieces with
// "add_fragments" join the character they lie within a stroke width of), merges
// components of one character column (dots over i and j), groups them into lines
// (at most "max_line_num" when above 0) and removes lines that are a single
// horizontal bar with "eliminate_horizontal_lines". A piece about two or more
// characters wide (against the line's median width, or with fewer than three pieces
// the model's proportions at the text's height) is cut into touching characters.
// The modules of two-dimensional
// codes and the bars of linear codes are no text (see select_text_regions), nor is
// a filled shape: solid over most of its height and thicker than half the text's height.
MVLIB_EXPORT Herror create_text_model(Tuple* textModel);
MVLIB_EXPORT Herror set_text_model_param(const Tuple& textModel, const Tuple& name, const Tuple& value);
MVLIB_EXPORT Herror get_text_model_param(const Tuple& textModel, const Tuple& name, Tuple* value);
MVLIB_EXPORT Herror clear_text_model(const Tuple& textModel);
MVLIB_EXPORT Herror find_text(const Object& image, const Tuple& textModel, Tuple* textResult);
// resultName "all_lines": every character region, line by line, left to right.
MVLIB_EXPORT Herror get_text_object(Object* characters, const Tuple& textResult, const Tuple& resultName);
MVLIB_EXPORT Herror clear_text_result(const Tuple& textResult);

// --- OCR classifiers ------------------------------------------------------------------------------
MVLIB_EXPORT Herror read_ocr_class_mlp(const Tuple& fileName, Tuple* ocrHandle);
MVLIB_EXPORT Herror read_ocr_class_knn(const Tuple& fileName, Tuple* ocrHandle);
// Class names (the character names) of a classifier; the other outputs are optional.
MVLIB_EXPORT Herror get_params_ocr_class_mlp(const Tuple& ocrHandle, Tuple* characters);
MVLIB_EXPORT Herror get_params_ocr_class_knn(const Tuple& ocrHandle, Tuple* characters);
MVLIB_EXPORT Herror clear_ocr_class_mlp(const Tuple& ocrHandle);
MVLIB_EXPORT Herror clear_ocr_class_knn(const Tuple& ocrHandle);
// Reads the characters (sorted as given) as one word. The best class of each character
// forms the word; when it does not match expression, up to numCorrections characters
// are replaced by one of their numAlternatives best classes to make it match. score:
// 1 for an unchanged match, 1 - corrections / length for a corrected one, 0 when no
// word within the corrections matches. confidence per character of the word.
MVLIB_EXPORT Herror do_ocr_word_mlp(const Object& character, const Object& image, const Tuple& ocrHandle,
                                    const Tuple& expression, const Tuple& numAlternatives,
                                    const Tuple& numCorrections, Tuple* classes, Tuple* confidence, Tuple* word,
                                    Tuple* score);
// The numClasses best classes of one character by its numNeighbors nearest samples,
// best first, with confidences (share of the inverse distances) summing to at most 1.
MVLIB_EXPORT Herror do_ocr_single_class_knn(const Object& character, const Object& image, const Tuple& ocrHandle,
                                            const Tuple& numClasses, const Tuple& numNeighbors, Tuple* classes,
                                            Tuple* confidence);

// The characters a classifier does not reject as non-characters, in their order.
MVLIB_EXPORT Herror select_ocr_characters(const Object& characters, const Object& image, const Tuple& ocrHandle,
                                          Object* selected);
// The origin text a version 2 font file records (empty for version 1).
MVLIB_EXPORT Herror get_ocr_class_origin(const Tuple& ocrHandle, Tuple* origin);

// Training (version 1 sample files): a new empty classifier of the kind ("mlp" or "knn"), a sample
// from a character region over a grey image, and the file.
MVLIB_EXPORT Herror create_ocr_class(const Tuple& kind, Tuple* ocrHandle);
MVLIB_EXPORT Herror append_ocr_sample(const Object& character, const Object& image, const Tuple& ocrHandle,
                                      const Tuple& className);
MVLIB_EXPORT Herror write_ocr_class(const Tuple& ocrHandle, const Tuple& fileName);

// Training of version 2 font files (the font generator).
namespace ocrtrain {
constexpr int kGridCols = 10;
constexpr int kGridRows = 14;
constexpr int kFeatureCount = kGridCols * kGridRows + 4;

// Features of one character region over a grey image (dark ink on light
// ground), given the text line's reference height, centre row and character
// width (0: none).
MVLIB_EXPORT bool character_features(const Object& character, const Object& image, double refHeight,
                                     double refCentreRow, std::vector<float>* features, double refWidth = 0.0);
// Features of every character of a line, the reference taken as a read takes it.
MVLIB_EXPORT bool word_features(const Object& characters, const Object& image,
                                std::vector<std::vector<float>>* features);

struct NetworkModel {
    std::string origin;
    std::vector<std::string> classes;
    std::vector<int> sizes;                  // features, hidden..., classes + 1
    std::vector<std::vector<float>> weights; // per layer (inputs + 1) x outputs, row-major, bias row last
    std::vector<float> inScale, inShift, outScale, outShift;
    float temperature = 1.0f;
};
MVLIB_EXPORT Herror write_ocr_network(const std::string& fileName, const NetworkModel& model);

struct SampleModel {
    std::string origin;
    std::vector<std::string> classes;
    std::vector<int> labels; // classes.size() marks a non-character
    std::vector<std::vector<float>> samples;
    int neighbours = 5;
    float temperature = 1.0f;
    float maxDistance = 1.0f;
};
MVLIB_EXPORT Herror write_ocr_samples(const std::string& fileName, const SampleModel& model);

// Best classes (probability, class index) of a feature vector through a
// version 2 classifier, and whether it rejects it.
MVLIB_EXPORT Herror classify_features(const Tuple& ocrHandle, const std::vector<float>& features,
                                      std::vector<std::pair<double, int>>* ranked, bool* rejected);
} // namespace ocrtrain

} // namespace mv
