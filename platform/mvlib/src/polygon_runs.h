#pragma once

// The raster of a polygon as runs, without a mask.

#include "element.h"

#include <opencv2/core.hpp>

#include <vector>

namespace mv {

// The runs (rows 0..height-1, columns 0..width-1) of the pixels cv::fillConvexPoly
// sets for the n vertices v (8-connected outline, no fractional bits) in a
// width x height image, sorted by row, then column, found row by row from the
// outline's segments and the scan-line fill instead of a drawn mask.
void convexPolyRuns(const cv::Point* v, int n, int width, int height, std::vector<Run>* runs);

} // namespace mv
