#pragma once
// What the two pattern detectors (correlation and shape matching) share around
// their model: the teach region check, the pattern cut under the placed teach
// region, the taught place, a match's move from it and the position control.

#include "Detector.h"

// The teach region: a rectangle, or a rectangle with a mask that has cells and,
// when storedPattern is given, its size. 0 with *mask the masked rectangle (or
// null), or 1 after the error line.
int CheckPatternTeachRoi(const CRoi* teachRoi, const CImage* storedPattern, const CRoi_RectangleMask** mask);

// Cuts the pattern under the teach region, placed by the pose, out of the image
// into a new *pattern (upright, the mask's size for a masked rectangle) about
// *place, the pixel nearest the placed region's centre. 0, or 1 after the error
// line (*pattern then null or the unfinished image, for the caller to delete).
int CutTaughtPattern(const CImage* image, const CTransformation& pose, const CRoi* teachRoi,
                     const CRoi_RectangleMask* maskRoi, CImage** pattern, CTransformation* place);

// The teach pose, and the pattern's place back in the teach region's frame as
// the reference pose.
void StoreTaughtPlace(CDetector* detector, const CTransformation& teachPose, const CTransformation& place,
                      const CRoi* teachRoi);

// A match's move from the taught place: rows, columns and the normalised angle.
void MatchDeltas(const CDetector& detector, double row, double column, double angle, double* deltaRow,
                 double* deltaColumn, double* deltaAngle);

// Whether an image position lies in the position-control region (slot 2), which
// moves with the current pose; false without one.
bool InsideControlRoi(const CDetector& detector, const CTransformation& current, double row, double column);
