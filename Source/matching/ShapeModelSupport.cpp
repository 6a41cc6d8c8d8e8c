/*
 * Wraps the machine-vision library's shape-model calls for teaching and searching. ShapeTemplate
 * turns a pattern into the template a model is created from, and ModelContourImage draws the
 * finished model. For a search, one of the two domain functions limits where the model may lie,
 * and KeepTaughtOrientation then corrects the first match found in that domain. Template, contour
 * and orientation functions return the library's error code, while the domain functions log the
 * failure themselves and return 0 or 1.
 */
#include "ShapeModelSupport.h"

#include "AngleConstants.h"
#include "AuxiliaryMvlib.h"
#include "Image.h"
#include "Log.h"
#include "Roi.h"
#include "TaughtOrientation.h"
#include "Transformation.h"

#include <algorithm>
#include <cmath>
#include <new>


// Without a mask, maskRow and maskColumn are left untouched, so the caller has to initialise them.
mv::Herror ShapeTemplate(const CImage* pattern, const CRoi_RectangleMask* mask, mv::Object* templ, double* maskRow,
                         double* maskColumn)
{
    mv::Herror err = GenImageOverPlane(templ, pattern->m_pPlane[0], pattern->m_nRows, pattern->m_nCols);
    if (err != mv::H_MSG_TRUE || !mask)
        return err;
    mv::Object maskImage, maskRegion, restricted;
    mv::Tuple centreRow, centreCol;
    err = GenImageOverPlane(&maskImage, mask->m_pMask, mask->m_nMaskRows, mask->m_nMaskCols);
    // Equal lower and upper limits select exactly the cells of value 3; other cell values stay out
    // of the template.
    if (err == mv::H_MSG_TRUE)
        err = mv::threshold(maskImage, &maskRegion, 3.0, 3.0);
    if (err == mv::H_MSG_TRUE)
        err = mv::change_domain(*templ, maskRegion, &restricted);
    if (err == mv::H_MSG_TRUE)
        err = mv::area_center(maskRegion, nullptr, &centreRow, &centreCol);
    // The outputs are written only after all steps succeeded; on an error templ still holds the
    // unrestricted image.
    if (err != mv::H_MSG_TRUE)
        return err;
    *templ = restricted;
    *maskRow = centreRow.D(0);
    *maskColumn = centreCol.D(0);
    return mv::H_MSG_TRUE;
}

mv::Herror ModelContourImage(int32_t modelId, const CImage* pattern, CImage** image)
{
    const int rows = pattern->m_nRows, cols = pattern->m_nCols;
    *image = new (std::nothrow) CImage(rows, cols, pattern->m_eColor);
    // The object can exist without its plane, so both are checked; an image with no rows or
    // columns needs no plane.
    if (!*image || (rows > 0 && cols > 0 && !(*image)->m_pPlane[0])) {
        delete *image;
        *image = nullptr;
        return mv::H_ERR_NO_MEMORY;
    }
    (*image)->Fill(2);
    // When drawing fails the image stays allocated in *image, and the caller still owns it.
    return DrawModelContours(modelId, *image);
}

int ShapeSearchDomain(const CImage* image, double row, double column, double angle, double halfWidth,
                      double halfHeight, mv::Object* domain)
{
    mv::Object full, rectangle;
    mv::Herror err = GenImageOverPlane(&full, image->m_pPlane[0], image->m_nRows, image->m_nCols);
    if (err != mv::H_MSG_TRUE) {
        LogMessage(1, "Error: Creating image failed! (Error %u)\n", err);
        return 1;
    }
    err = mv::gen_rectangle2(&rectangle, row, column, angle, halfWidth, halfHeight);
    if (err != mv::H_MSG_TRUE) {
        LogMessage(1, "Error: Creating rectangle failed! (Error %u)\n", err);
        return 1;
    }
    err = mv::reduce_domain(full, rectangle, domain);
    if (err != mv::H_MSG_TRUE) {
        LogMessage(1, "Error: Reducing domain failed! (Error %u)\n", err);
        return 1;
    }
    return 0;
}

int ShapeSearchDomainInFrame(const CImage* image, const CTransformation& pose, double row, double column,
                             double angle, double halfWidth, double halfHeight, mv::Object* domain,
                             double* originRow, double* originColumn)
{
    // Half extents of the upright box around the turned rectangle, plus two pixels of margin. Half
    // width 50 and half height 20 at angle 0 reach 22 rows and 52 columns.
    const double ca = std::fabs(std::cos(angle)), sa = std::fabs(std::sin(angle));
    const double rowReach = halfWidth * sa + halfHeight * ca + 2.0, colReach = halfWidth * ca + halfHeight * sa + 2.0;
    // Checked before the conversion to int below, which is undefined for values out of range. NaN
    // would pass the size comparisons, hence the separate finite tests.
    if (!std::isfinite(rowReach) || !std::isfinite(colReach) || rowReach > 16000.0 || colReach > 16000.0) {
        LogMessage(1, "Error: Search region too large!\n");
        return 1;
    }
    // Continuing with centre (100, 200): top is 78 and left 148, and the box gets 122 - 78 + 1 =
    // 45 rows and 252 - 148 + 1 = 105 columns.
    const double top = std::floor(row - rowReach), left = std::floor(column - colReach);
    const int rows = static_cast<int>(std::ceil(row + rowReach) - top) + 1;
    const int cols = static_cast<int>(std::ceil(column + colReach) - left) + 1;
    // image -> frame box: the pose undone, then the box's corner to the origin
    const double c = pose.m_dCos, s = pose.m_dSin;
    // Two rows of an affine matrix, for the row and the column. With a pose shifted by (10, 20)
    // and not turned, image point (110, 220) is frame point (100, 200) and lands on box point (22,
    // 52).
    const mv::Tuple toBox{c, s, -c * pose.m_dRow - s * pose.m_dCol - top,
                          -s, c, s * pose.m_dRow - c * pose.m_dCol - left};
    mv::Object full, box, rectangle, inImage, reduced;
    mv::Herror err = GenImageOverPlane(&full, image->m_pPlane[0], image->m_nRows, image->m_nCols);
    if (err == mv::H_MSG_TRUE)
        err = mv::affine_trans_image_size(full, &box, toBox, "bilinear", cols, rows);
    if (err == mv::H_MSG_TRUE)
        err = mv::gen_rectangle2(&rectangle, row - top, column - left, angle, halfWidth, halfHeight);
    // The image's rectangle in the box: its column axis turned back by the pose.
    double centreRow = 0.0, centreCol = 0.0;
    TransformPointInverse((image->m_nRows - 1) / 2.0, (image->m_nCols - 1) / 2.0, &pose, &centreRow, &centreCol);
    // An image of 480 rows has its centre at 239.5 and a half height of 237.5 here, so rows 2 to
    // 477 remain. The maximum with 0 keeps tiny images from giving a negative half size.
    if (err == mv::H_MSG_TRUE)
        err = mv::gen_rectangle2(&inImage, centreRow - top, centreCol - left, -pose.m_dAngle,
                                 std::max(0.0, (image->m_nCols - 1) / 2.0 - 2.0),
                                 std::max(0.0, (image->m_nRows - 1) / 2.0 - 2.0));
    // The two reductions intersect: a pixel has to lie in the search rectangle and inside the
    // sampled image.
    if (err == mv::H_MSG_TRUE)
        err = mv::reduce_domain(box, rectangle, &reduced);
    if (err == mv::H_MSG_TRUE)
        err = mv::reduce_domain(reduced, inImage, domain);
    if (err != mv::H_MSG_TRUE) {
        LogMessage(1, "Error: Sampling the search region failed! (Error %u)\n", err);
        return 1;
    }
    *originRow = top;
    *originColumn = left;
    return 0;
}

bool PatternIsRotationSymmetric(const CImage* pattern, const CRoi_RectangleMask* mask)
{
    mv::Object templ;
    double maskRow = 0.0, maskCol = 0.0;
    mv::Tuple modelId, symmetric;
    // One level and one angle: only the edges of the pattern itself are asked for.
    mv::Herror err = ShapeTemplate(pattern, mask, &templ, &maskRow, &maskCol);
    if (err == mv::H_MSG_TRUE)
        err = mv::create_shape_model(templ, 1, 0.0, 0.0, kMinAngleStep, "auto", "use_polarity", "auto_contrast",
                                     "auto", &modelId);
    if (err != mv::H_MSG_TRUE)
        return false;
    // The answer is fetched first and the temporary model cleared before the error is judged, so
    // it is released on both outcomes. The tuple is read only if the query succeeded.
    err = mv::get_shape_model_param(modelId, "rotation_symmetric", &symmetric);
    mv::clear_shape_model(modelId);
    return err == mv::H_MSG_TRUE && symmetric.I(0) != 0;
}

mv::Herror KeepTaughtOrientation(const mv::Object& domain, const ShapeSearchParameters& p, double angleStart,
                                 double angleExtent, double taught, double patternRadius, mv::Tuple* rows,
                                 mv::Tuple* cols, mv::Tuple* angles, mv::Tuple* scales, mv::Tuple* scores)
{
    // Only element 0 of the result tuples is examined and perhaps replaced; further matches keep
    // their values.
    if (scores->Length() == 0)
        return mv::H_MSG_TRUE;
    // remainder() gives the shortest signed turn: a match at 6.2 rad with taught angle 0 counts as
    // about -0.083, not 6.2.
    const double turn = std::remainder(angles->D(0) - taught, kTwoPi);
    // fmod keeps the sign of its argument, so negative distances are lifted by a full turn. For a
    // range from -0.5 over 1.0, taught 0.2 gives 0.7 and lies inside; taught -0.6 gives about 6.18
    // and lies outside. The 1e-9 below absorbs rounding at both ends.
    double intoRange = std::fmod(taught - angleStart, kTwoPi);
    if (intoRange < 0.0)
        intoRange += kTwoPi;
    if (turn == 0.0 || !(intoRange <= angleExtent + 1e-9 || intoRange >= kTwoPi - 1e-9))
        return mv::H_MSG_TRUE;
    mv::Tuple symmetric;
    mv::Herror err = mv::get_shape_model_param(p.modelId, "rotation_symmetric", &symmetric);
    // A model that is not rotation-symmetric leaves here with H_MSG_TRUE and its match unchanged.
    if (err != mv::H_MSG_TRUE || symmetric.I(0) == 0)
        return err;
    // Turned about a point of the pattern, the origin moved by at most the turn times the
    // pattern's reach; the margin lets the search's coarsest level hold the match.
    const double row = rows->D(0), col = cols->D(0);
    // A turn of 0.1 rad with a pattern radius of 50 gives a half side of 5 + 8 = 13 pixels.
    const double reach = std::fabs(turn) * patternRadius + 8.0;
    mv::Object around, near;
    err = mv::gen_rectangle2(&around, row, col, 0.0, reach, reach);
    if (err == mv::H_MSG_TRUE)
        err = mv::reduce_domain(domain, around, &near);
    mv::Tuple r, c, a, s, q;
    // every match there: look-alikes closer together than the margin are told apart by place
    if (err == mv::H_MSG_TRUE)
        err = mv::find_scaled_shape_model(near, p.modelId, taught, 0.0, p.scaleMin, p.scaleMax, p.minScore, 0, 0.5,
                                          p.subPixel ? p.subPixel : "", p.levels, p.greediness, &r, &c, &a, &s, &q);
    // Nothing found at the taught angle is no error: the turned match stands.
    if (err != mv::H_MSG_TRUE || q.Length() == 0)
        return err;
    // Picks the candidate closest to the first match, not the best scoring one, so that a
    // neighbouring look-alike cannot take its place.
    std::size_t nearest = 0;
    for (std::size_t i = 1; i < q.Length(); ++i)
        if (std::hypot(r.D(i) - row, c.D(i) - col) < std::hypot(r.D(nearest) - row, c.D(nearest) - col))
            nearest = i;
    // A taught score of 0.950 replaces a turned one of 0.951, but not one of 0.955, as the
    // allowance is 0.002.
    if (!TaughtOrientationStands(q.D(nearest), scores->D(0)))
        return mv::H_MSG_TRUE;
    (*rows)[0] = r.D(nearest);
    (*cols)[0] = c.D(nearest);
    (*angles)[0] = a.D(nearest);
    // Callers without an interest in the scale may pass null for scales.
    if (scales && scales->Length() > 0)
        (*scales)[0] = s.D(nearest);
    (*scores)[0] = q.D(nearest);
    return mv::H_MSG_TRUE;
}

// Passing null for pattern or contour keeps that image. Ids and pointers are reset, so a second
// call finds nothing to release.
void ReleaseShapeModel(int32_t* modelId, CImage** pattern, CImage** contour)
{
    if (*modelId >= 0)
        mv::clear_shape_model(*modelId);
    *modelId = -1;
    for (CImage** image : {pattern, contour}) {
        if (image) {
            delete *image;
            *image = nullptr;
        }
    }
}

void PrintShapeModelParameters(FILE* stream, const ShapeModelParameters& p)
{
    PrintToStream(stream, 3, "\tm_lNumLevelsCreate: \t\t%d\n", p.levelsCreate);
    PrintToStream(stream, 3, "\tm_dAngleStart: \t\t\t%2.3f deg = %2.3f rad\n", p.angleStart * kRadToDeg, p.angleStart);
    PrintToStream(stream, 3, "\tm_dAngleExtent: \t\t%2.3f deg = %2.3f rad \n", p.angleExtent * kRadToDeg, p.angleExtent);
    PrintToStream(stream, 3, "\tm_dAngleStep: \t\t\t%2.3f deg = %2.3f rad\n", p.angleStep * kRadToDeg, p.angleStep);
    PrintToStream(stream, 3, "\tm_dScaleMin: \t\t\t%2.3f\n", p.scaleMin);
    PrintToStream(stream, 3, "\tm_dScaleMax: \t\t\t%2.3f\n", p.scaleMax);
    PrintToStream(stream, 3, "\tm_dScaleStep: \t\t\t%2.3f\n", p.scaleStep);
    PrintToStream(stream, 3, "\tm_Optimization: \t\t%s\n", ShapeOptimizationText(p.optimization));
    PrintToStream(stream, 3, "\tm_Metric: \t\t\t%s\n", ShapeMetricText(p.metric));
    PrintToStream(stream, 3, "\tm_lContrast: \t\t\t%d\n", p.contrast);
    PrintToStream(stream, 3, "\tm_lMinContrast: \t\t%d\n", p.minContrast);
    // The format comes from the caller and must hold exactly one conversion for a double, because
    // each caller names its score differently.
    PrintToStream(stream, 3, p.minScoreFormat, p.minScore);
    PrintToStream(stream, 3, "\tm_lNumMatches: \t\t\t%d\n", p.numMatches);
    PrintToStream(stream, 3, "\tm_dMaxOverlap: \t\t\t%2.3f\n", p.maxOverlap);
    PrintToStream(stream, 3, "\tm_SubPixel: \t\t\t%s\n", ShapeSubPixelText(p.subPixel));
    PrintToStream(stream, 3, "\tm_lNumLevelsFind: \t\t%d\n", p.levelsFind);
    PrintToStream(stream, 3, "\tm_dGreediness: \t\t\t%2.3f\n", p.greediness);
}
