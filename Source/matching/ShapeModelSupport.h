#pragma once
// The shape-model work that the shape-matching detector and the contour
// alignment share: the template (restricted to a mask's cells 3), the model
// contour image, the search domain, releasing a model and the parameter
// print-out.

#include <mvlib/mvlib.h>

#include <cstdint>
#include <cstdio>

class CImage;
class CRoi_RectangleMask;

// The template over the pattern's plane; with a mask only the cells 3, and
// *maskRow / *maskColumn the centre of gravity of those cells.
mv::Herror ShapeTemplate(const CImage* pattern, const CRoi_RectangleMask* mask, mv::Object* templ, double* maskRow,
                         double* maskColumn);

// A new image of the pattern's size and colour model: 2 everywhere, 3 where a
// model contour point of level 1 falls (null when it cannot be allocated).
mv::Herror ModelContourImage(int32_t modelId, const CImage* pattern, CImage** image);

// The image's first plane reduced to a rotated rectangle. 0, or 1 after the
// error line of the step that failed.
int ShapeSearchDomain(const CImage* image, double row, double column, double angle, double halfWidth,
                      double halfHeight, mv::Object* domain);

// The search region of the taught frame as the part lies under a turned pose: its
// bounding box sampled from the image along the pose (bilinear), reduced to the
// rotated rectangle and to where the image reaches (two pixels in from its border,
// so that no edge of the missing pixels counts). A point (r, c) of the domain lies at
// (r + *originRow, c + *originColumn) of the taught frame. 0, or 1 after an error line.
class CTransformation;
int ShapeSearchDomainInFrame(const CImage* image, const CTransformation& pose, double row, double column,
                             double angle, double halfWidth, double halfHeight, mv::Object* domain,
                             double* originRow, double* originColumn);

// Whether the pattern's edges show no turn of it (a round hole), as a shape
// model made of them tells (its "rotation_symmetric"); false when the pattern
// gives no model.
bool PatternIsRotationSymmetric(const CImage* pattern, const CRoi_RectangleMask* mask);

// What a shape search asks for besides its domain and angle range.
struct ShapeSearchParameters
{
    int32_t modelId;
    double scaleMin, scaleMax, minScore;
    const char* subPixel;
    int32_t levels;
    double greediness;
};

// A pattern with no orientation of its own (a round hole) keeps the taught one:
// when the model is rotation-symmetric and the first match turned away from
// `taught` (inside the range from angleStart over angleExtent), it is searched
// again at `taught` alone where it lies in the domain, and that match replaces
// it unless the turn scores clearly higher (TaughtOrientation.h).
// `patternRadius`, half the pattern's diagonal, bounds how far the turn moved
// the match's origin. The library's error, H_MSG_TRUE when nothing was needed.
mv::Herror KeepTaughtOrientation(const mv::Object& domain, const ShapeSearchParameters& p, double angleStart,
                                 double angleExtent, double taught, double patternRadius, mv::Tuple* rows,
                                 mv::Tuple* cols, mv::Tuple* angles, mv::Tuple* scales, mv::Tuple* scores);

// The smallest angle and scale steps a shape model is made with.
inline constexpr double kMinAngleStep = 0.0175;
inline constexpr double kMinScaleStep = 0.01;

// Clears the model (id -1) and deletes the images whose pointers are given.
void ReleaseShapeModel(int32_t* modelId, CImage** pattern, CImage** contour);

struct ShapeModelParameters
{
    int32_t levelsCreate;
    double angleStart, angleExtent, angleStep;
    double scaleMin, scaleMax, scaleStep;
    int32_t optimization, metric, contrast, minContrast;
    const char* minScoreFormat; // the print-out line of the minimum score
    double minScore;
    int32_t numMatches;
    double maxOverlap;
    int32_t subPixel, levelsFind;
    double greediness;
};

// One information line per parameter (suppressed like every level-3 line).
void PrintShapeModelParameters(FILE* stream, const ShapeModelParameters& p);
