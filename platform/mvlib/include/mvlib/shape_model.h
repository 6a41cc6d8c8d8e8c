#pragma once

// Shape models: gradient-orientation matching of a taught template under rotation and scale.
//
// A model is created from a byte image whose domain is the template (the teach mask);
// its edge points (gradient direction and position) are taken at every pyramid level.
// The search compares these directions with the image's gradient directions over a
// pyramid, coarse to fine: an exhaustive scan of the top level with quantised,
// neighbourhood-spread orientation responses, then refinement level by level with the
// exact score, and a sub-pixel refinement at the bottom.
//
// Score: the mean over the model points of the dot product of the normalised model and
// image gradient directions (0..1): "use_polarity" as is, "ignore_global_polarity" the
// magnitude of the mean, "ignore_local_polarity" the mean of the magnitudes;
// "ignore_color_polarity" equals "use_polarity" for single-channel images. Image points
// below the minimum contrast contribute 0.
//
// Pose of a match: the position (row, column) of the model origin in the image, the angle
// (radians, counter-clockwise on the screen) and the scale. A model point at (r, c)
// relative to the origin lies in the image at
//     row    = Row    + Scale (r cos Angle - c sin Angle)
//     column = Column + Scale (r sin Angle + c cos Angle)
// i.e. a template cut out of an image along a window rotated by Angle (the column axis
// along (row -sin, column cos)) is found with that Angle.
//
// Models live in a handle table; a handle is a positive integer, valid until
// clear_shape_model. Handles may be used from several threads, but one model must not be
// searched and changed at the same time.

#include "mvlib/error.h"
#include "mvlib/export.h"
#include "mvlib/object.h"
#include "mvlib/tuple.h"

namespace mv {

// Creates a model from the first image of `templ` (its domain is the template).
//  numLevels    integer; number of pyramid levels (1 = only the original); 0 or "auto":
//               automatic (as many as keep enough points and template size at the top).
//  angleStart, angleExtent  reals (radians): the angle range the model is prepared for.
//  angleStep    real or "auto"; scaleStep real or "auto". Accepted for every value; the
//               search takes its steps from the model's size (one pixel of movement of the
//               outermost model point per step and level) and refines the final pose below a
//               step, so a given step neither coarsens nor refines the result.
//  scaleMin, scaleMax       reals (0.05 < min <= max <= 20).
//  optimization "auto", "none", "point_reduction_low", "point_reduction_medium",
//               "point_reduction_high" (keep about every 1st/2nd/3rd/4th edge point;
//               "auto" reduces large templates), optionally followed by "pregeneration" or
//               "no_pregeneration" (accepted; the top-level templates are always prepared
//               at creation).
//  metric       "use_polarity", "ignore_global_polarity", "ignore_local_polarity",
//               "ignore_color_polarity".
//  contrast     integer grey-value step an edge point needs in the template, [low, high]
//               for hysteresis, or "auto_contrast" / "auto" (from the template's
//               gradient statistics).
//  minContrast  integer: weaker image gradients are ignored in the search; "auto" or a
//               value <= 0: derived from the contrast.
//  modelID      out: integer handle.
// Errors: H_ERR_WPV for an unknown name or an invalid range, H_ERR_EMPTY_DOMAIN,
// H_ERR_MODEL_POINTS when the template has too few edge points.
MVLIB_EXPORT Herror create_scaled_shape_model(const Object& templ, const Tuple& numLevels, const Tuple& angleStart,
                                              const Tuple& angleExtent, const Tuple& angleStep,
                                              const Tuple& scaleMin, const Tuple& scaleMax, const Tuple& scaleStep,
                                              const Tuple& optimization, const Tuple& metric,
                                              const Tuple& contrast, const Tuple& minContrast, Tuple* modelID);

// As create_scaled_shape_model with the scale fixed to 1.
MVLIB_EXPORT Herror create_shape_model(const Object& templ, const Tuple& numLevels, const Tuple& angleStart,
                                       const Tuple& angleExtent, const Tuple& angleStep, const Tuple& optimization,
                                       const Tuple& metric, const Tuple& contrast, const Tuple& minContrast,
                                       Tuple* modelID);

// Model parameters: "timeout" (real, milliseconds; -1 or any value <= 0: none). A search
// that runs out of it returns H_ERR_TIMEOUT (9400) and no match.
MVLIB_EXPORT Herror set_shape_model_param(const Tuple& modelID, const Tuple& genParamName,
                                          const Tuple& genParamValue);

// What the model tells of itself: "timeout" as set, and "rotation_symmetric" (integer 1
// when the model's edges show no turn of it, as a circle's, whose every edge normal passes
// through its centre: a search may then report it at any angle it searches; 0 otherwise).
// H_ERR_WPV for another name.
MVLIB_EXPORT Herror get_shape_model_param(const Tuple& modelID, const Tuple& genParamName, Tuple* genParamValue);

// Moves the model origin by (row, column) from the template's centre of gravity (the
// default origin: the centre of gravity of the template's domain). The offsets are
// absolute: calling it twice does not add up.
MVLIB_EXPORT Herror set_shape_model_origin(const Tuple& modelID, const Tuple& row, const Tuple& column);

// The model's edge points at pyramid level `level` (1 = original resolution) as contours
// in model coordinates: relative to the model origin, in pixels of level 1 (so the
// contour of level 2 has half as many points over the same extent). One contour per
// connected chain of edge points.
MVLIB_EXPORT Herror get_shape_model_contours(Object* modelContours, const Tuple& modelID, const Tuple& level);

// Searches the model in the domain of the first image of `image` (the positions of the
// model origin that are tried are the domain's pixels).
//  angleStart, angleExtent, scaleMin, scaleMax: the search range (clipped to the model's);
//               an angle extent of 0 searches at angleStart alone, which every match keeps.
//  minScore     0..1: matches below it are not returned.
//  numMatches   integer: at most that many matches, best first; 0: all.
//  maxOverlap   0..1: of two matches whose bounding rectangles overlap by more than this
//               fraction of the smaller one, only the better is kept.
//  subPixel     "none", "interpolation", "least_squares", "least_squares_high",
//               "least_squares_very_high".
//  numLevels    integer: pyramid levels used (0: all of the model's).
//  greediness   0..1: 0 evaluates every candidate safely; towards 1 candidates are
//               dropped earlier (faster, may miss a weak match).
// Outputs: one value per match, best first: row, column, angle (radians, in
// [angleStart, angleStart + angleExtent]), scale and score.
// Returns H_MSG_TRUE also when nothing is found (empty outputs), H_ERR_TIMEOUT (9400)
// with empty outputs when the model's "timeout" ran out.
MVLIB_EXPORT Herror find_scaled_shape_model(const Object& image, const Tuple& modelID, const Tuple& angleStart,
                                            const Tuple& angleExtent, const Tuple& scaleMin, const Tuple& scaleMax,
                                            const Tuple& minScore, const Tuple& numMatches,
                                            const Tuple& maxOverlap, const Tuple& subPixel,
                                            const Tuple& numLevels, const Tuple& greediness, Tuple* row,
                                            Tuple* column, Tuple* angle, Tuple* scale, Tuple* score);

// As find_scaled_shape_model at the scale 1.
MVLIB_EXPORT Herror find_shape_model(const Object& image, const Tuple& modelID, const Tuple& angleStart,
                                     const Tuple& angleExtent, const Tuple& minScore, const Tuple& numMatches,
                                     const Tuple& maxOverlap, const Tuple& subPixel, const Tuple& numLevels,
                                     const Tuple& greediness, Tuple* row, Tuple* column, Tuple* angle,
                                     Tuple* score);

// Releases the model; the handle becomes invalid (H_ERR_HANDLE afterwards).
MVLIB_EXPORT Herror clear_shape_model(const Tuple& modelID);

} // namespace mv
