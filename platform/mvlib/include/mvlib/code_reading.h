#pragma once

// Code reading: bar-code models, 2-D data-code models, regular expressions on
// tuples and the image and region operators the readers need. Decoding runs on
// zxing-cpp; the models keep the settings and the results of the last search.
//
// Conventions of operators.h apply (H_MSG_TRUE on success, errors returned).
// Model handles are one-value integer tuples; a stale or unknown handle gives
// H_ERR_HANDLE. A search with a "timeout" parameter above 0 that runs over it
// gives H_ERR_TIMEOUT and sets the model's "timeout_occurred" result.

#include "mvlib/error.h"
#include "mvlib/export.h"
#include "mvlib/object.h"
#include "mvlib/tuple.h"

namespace mv {

// --- images and regions ------------------------------------------------------------------

// 255 - value for every pixel of the image; the domain stays. The result owns its pixels.
MVLIB_EXPORT Herror invert_image(const Object& image, Object* imageInvert);

// Smallest enclosing rotated rectangle of each region's pixel centres (as
// smallest_rectangle2_xld: phi in (-pi/2, pi/2], length1 >= length2). An empty
// region gives zeros.
MVLIB_EXPORT Herror smallest_rectangle2(const Object& regions, Tuple* row, Tuple* column, Tuple* phi,
                                        Tuple* length1, Tuple* length2);

// --- tuples --------------------------------------------------------------------------------

// For each string of data, 1 when expression finds a match in it, else 0; the
// result is the number of strings that matched. The expression is ECMAScript
// syntax plus the anchors \A (start of text) and \Z (end of text). An invalid
// expression gives H_ERR_REGEXP.
MVLIB_EXPORT Herror tuple_regexp_test(const Tuple& data, const Tuple& expression, Tuple* numMatches);

// Invalid regular expression (tuple_regexp_test).
constexpr Herror H_ERR_REGEXP = 1310;
// A requested result or grading is not provided by this library.
constexpr Herror H_ERR_NOT_AVAILABLE = 1311;

// --- bar codes -----------------------------------------------------------------------------
//
// Code types: "2/5 Industrial", "2/5 Interleaved", "Codabar", "Code 39", "Code 93",
// "Code 128", "EAN-8", "EAN-8 Add-On 2", "EAN-8 Add-On 5", "EAN-13", "EAN-13 Add-On 2",
// "EAN-13 Add-On 5", "UPC-A", "UPC-A Add-On 2", "UPC-A Add-On 5", "UPC-E",
// "UPC-E Add-On 2", "UPC-E Add-On 5", "PharmaCode", "RSS-14", "RSS-14 Truncated",
// "RSS-14 Stacked", "RSS-14 Stacked Omnidir", "RSS Limited", "RSS Expanded",
// "RSS Expanded Stacked". "2/5 Industrial", "PharmaCode", "RSS-14", "RSS Limited" and the
// stacked RSS-14 have decoders of their own; a PharmaCode's value is read in the reading
// direction nearest to "orientation". A Codabar text holds its start and stop characters,
// an add-on follows the main number's digits directly.
//
// The symbologies of zxing-cpp are first read by it on whole rows of the domain (then
// on whole columns), one row per call; only when that reads nothing, the reader finds
// candidate regions by gradient energy and dominant orientation and decodes scan lines
// across each candidate at its own orientation, so codes at any angle are read. RSS
// Expanded Stacked is read by zxing-cpp on the domain and then on each candidate turned
// upright. A symbol is accepted only with its element size in range, its light margins
// (a margin cut by the domain's edge needs one module), start and stop patterns, a
// plausible length, its check digit where the symbology or "check_char" demands one,
// and agreement of "min_identical_scanlines" scan lines. The rows of the first look need
// two agreeing rows, bars of one direction within "max_diff_orient" that do not lean
// against the symbol's axis and reach across the row at its ends; it runs only while
// "num_scanlines" and "min_identical_scanlines" are 0.
//
// Parameters (create_bar_code_model / set_bar_code_param / get_bar_code_param):
// "element_size_min", "element_size_max": narrowest element in pixels, 1..64, min <= max;
// "element_height_min": bar height in pixels (-1: any, else 1..10000); "orientation"
// (degrees, -180..360) and "orientation_tol" (0..90; 90: any): the reading direction's
// line must lie within the tolerance; "meas_thresh" (0..1, relative to the scan line's
// grey range) and "meas_thresh_abs" (0..255 grey levels): the smallest edge amplitude;
// "max_diff_orient" (0..90 degrees): largest orientation difference inside one candidate
// region; "num_scanlines" (0..200; 0: chosen from the candidate's height),
// "min_identical_scanlines" (0..200, at most "num_scanlines" when that is set; 0: one line
// for symbologies with a mandatory check digit, else two); "start_stop_tolerance" ("high":
// the decoder's own tolerance, "low": start and stop elements within half a module of
// nominal); "slanted" ("false": scan across the bars only, "true": along the region's long
// axis for bars that lean against it, "auto": the long axis when across found nothing);
// "quiet_zone" ("false": a margin of 4.5 modules, wider than any element, so that no part
// of a symbol reads as a symbol; "true": the symbology's standard margin; "tolerant": half
// of it; 1..10: that many modules, never below 4.5); "check_char" ("absent", "present":
// the check digit of Code 39, 2/5 Interleaved and 2/5 Industrial must be valid);
// "composite_code" ("none"; "CC-A/B": the RSS family's 2-D component above the symbol,
// CC-A or CC-B, is read too, and its element string follows the linear text after a
// '|', each application identifier in parentheses: "00012345678905|(10)ABC(21)7"; a
// component that does not read leaves the linear text alone; data that starts with
// AI 90 in its own encodation is not read); "persistence" (0, 1); "timeout" (ms; -1 none);
// "stop_after_result_num" (0..200; 0: every symbol; else the search ends once that many are read). Unknown names
// and values outside these ranges give H_ERR_WPV and leave the model unchanged.

MVLIB_EXPORT Herror create_bar_code_model(const Tuple& genParamNames, const Tuple& genParamValues,
                                          Tuple* barCodeHandle);
MVLIB_EXPORT Herror set_bar_code_param(const Tuple& barCodeHandle, const Tuple& genParamNames,
                                       const Tuple& genParamValues);
MVLIB_EXPORT Herror get_bar_code_param(const Tuple& barCodeHandle, const Tuple& genParamNames,
                                       Tuple* genParamValues);
MVLIB_EXPORT Herror clear_bar_code_model(const Tuple& barCodeHandle);

// Finds and decodes the bar codes of codeType inside the image's domain. One region
// per symbol (the decoded quadrilateral) and its text (8-bit, Latin-1) in the same
// order; nothing found is a success with empty outputs.
MVLIB_EXPORT Herror find_bar_code(const Object& image, Object* symbolRegions, const Tuple& barCodeHandle,
                                  const Tuple& codeType, Tuple* decodedDataStrings);

// Results of the last find_bar_code. The symbol region is the oriented rectangle of the
// symbol. candidateHandle "all" or a symbol index (0..). resultName: "timeout_occurred"
// (0 or 1, with "all"), "decoded_types", "orientation" (reading direction, degrees
// counter-clockwise from the column axis, 0..360), "quality_isoiec15416": per symbol
// 9 grades 0..4 (overall, decode, symbol contrast, minimal reflectance, minimal edge contrast, modulation, defects,
// decodability, additional requirements) from ten scan reflectance profiles across
// the symbol, graded with the ISO/IEC 15416 limits; decodability is measured as the
// largest deviation of a bar and space from a whole number of modules (the module a
// straight function of the place along the line, as a view at a slant makes it), additional
// requirements as light quiet zones as wide as the symbology asks (EAN-13 11 modules
// before and 7 after, EAN-8 7 and 7, UPC-A 9 and 9, UPC-E 9 and 7, the others ten;
// an add-on stands in the main symbol's quiet zone after it). Only a model with "persistence"
// 1 keeps what grading needs; otherwise H_ERR_NOT_AVAILABLE.
MVLIB_EXPORT Herror get_bar_code_result(const Tuple& barCodeHandle, const Tuple& candidateHandle,
                                        const Tuple& resultName, Tuple* barCodeResults);

// --- 2-D data codes ------------------------------------------------------------------------
//
// Symbol types: "Data Matrix ECC 200", "QR Code", "PDF417", "GS1 DataMatrix", "GS1 QR Code".
// create_data_code_2d_model accepts "default_parameters" ("standard_recognition",
// "enhanced_recognition", "maximum_recognition"): every preset starts from the same
// parameter values (strict_model yes, polarity dark_on_light, mirrored any, contrast_min
// 30, module size 6..20, ...) and differs in search effort (candidate windows, second
// looks, a last pass over the whole domain). Parameters (set/get): "strict_model",
// "persistence", "polarity", "mirrored", "contrast_min", "model_type", "version_min",
// "version_max", "symbol_size_min", "symbol_size_max", "symbol_cols_min", "symbol_cols_max",
// "symbol_rows_min", "symbol_rows_max", "symbol_shape", "module_size_min",
// "module_size_max", "small_modules_robustness", "module_width_min", "module_width_max",
// "module_aspect_min", "module_aspect_max", "module_gap_col_min", "module_gap_col_max",
// "module_gap_row_min", "module_gap_row_max", "slant_max", "module_grid",
// "position_pattern_min", "finder_pattern_tolerance", "timeout", "pr_mode". Word-valued
// parameters answer with their word, the others with their number; a number outside the
// parameter's limits, a fraction for an integer parameter or an unknown word gives
// H_ERR_WPV and leaves the model as it was. What the search makes of them: polarity,
// mirrored and contrast_min choose and filter the symbols; module_size_* (module_width_*
// for PDF417) bound the measured module size; symbol_rows/cols/shape (Data Matrix) and
// version/symbol_size (QR Code) bound the symbol's size unless strict_model is "no";
// slant_max bounds the grid's deviation from a right angle; finder_pattern_tolerance
// "low" refuses a Data Matrix with more than 5 % of its finder modules damaged;
// position_pattern_min counts the intact QR position patterns; module_grid "fixed"
// refuses a grid whose module centres stray more than half a module; module gaps
// other than "no" let the search close gaps (dot-peened marks) for a second look;
// small_modules_robustness "high" adds a look at twice the size; model_type "1" cannot
// be read (find_data_code_2d answers H_ERR_NOT_AVAILABLE); "timeout" bounds the search.
// A training run ("train" "all") searches with every restriction lifted and widens the
// model to the symbols read (polarity, mirrored, module size, contrast, sizes, slant).
// Data Matrix symbols are read by zxing-cpp (turned upright by the window's edge
// direction) and by libdmtx, under a deadline and a bounded number of regions.

MVLIB_EXPORT Herror create_data_code_2d_model(const Tuple& symbolType, const Tuple& genParamNames,
                                              const Tuple& genParamValues, Tuple* dataCodeHandle);
MVLIB_EXPORT Herror set_data_code_2d_param(const Tuple& dataCodeHandle, const Tuple& genParamNames,
                                           const Tuple& genParamValues);
MVLIB_EXPORT Herror get_data_code_2d_param(const Tuple& dataCodeHandle, const Tuple& genParamNames,
                                           Tuple* genParamValues);
MVLIB_EXPORT Herror clear_data_code_2d_model(const Tuple& dataCodeHandle);

// Finds and decodes the symbols inside the image's domain. Generic parameters:
// "stop_after_result_num" (integer: the search ends once more than that many
// are read, so that a caller learns there were more), "train" ("all"). One contour per symbol
// (its four corners, closed), a result handle and the text per symbol.
MVLIB_EXPORT Herror find_data_code_2d(const Object& image, Object* symbolXLDs, const Tuple& dataCodeHandle,
                                      const Tuple& genParamNames, const Tuple& genParamValues,
                                      Tuple* resultHandles, Tuple* decodedDataStrings);

// Results of the last search. candidateHandle "general" (with "timeout_occurred") or
// a result handle of that search: "contrast" (grey difference of the light and dark
// modules), "decoding_error" (codewords the Reed-Solomon correction changed),
// "module_width" and "module_height" (pixels, from the symbol's grid and its clock or
// timing tracks), "orientation" (degrees, direction of the symbol's rows,
// counter-clockwise), "symbol_rows", "symbol_cols", "polarity", "mirrored",
// "quality_isoiec15415" (8 grades 0..4: overall, symbol contrast, modulation, fixed
// pattern damage, decode, axial non-uniformity, grid non-uniformity, unused error
// correction; the reflectance margin is part of the modulation and the overall grade)
// and "quality_aimdpm_1_2006" (the same with cell contrast and cell modulation, then
// the mean light 0..1 as a ninth value; the minimum reflectance rule fails the overall
// grade). Grades come from the symbol's own sampled grid; a symbol without one
// (PDF417) answers -1 in every place, so that grading never fails a read.
MVLIB_EXPORT Herror get_data_code_2d_results(const Tuple& dataCodeHandle, const Tuple& candidateHandle,
                                             const Tuple& resultNames, Tuple* resultValues);

} // namespace mv
