#pragma once

// The raster of a polygon as runs, without a mask.

#include "element.h"

#include <opencv2/core.hpp>

#include <cstddef>
#include <vector>

namespace mv {

// The runs (rows 0..height-1, columns 0..width-1) of the pixels cv::fillConvexPoly
// sets for the n vertices v (8-connected outline, no fractional bits) in a
// width x height image, sorted by row, then column, found row by row from the
// outline's segments and the scan-line fill instead of a drawn mask.
// room: where given, convexPolyRunsRoom(n, height) ints for its scratch, else a buffer
// kept per thread.
void convexPolyRuns(const cv::Point* v, int n, int width, int height, std::vector<Run>* runs, int* room = nullptr);
std::size_t convexPolyRunsRoom(int n, int height);

} // namespace mv
