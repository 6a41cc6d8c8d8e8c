#pragma once

// The structure tensor of the linear-code reader's localisation, summed over
// cells of the image, with vector kernels chosen at run time (mvlib/simd.h).

#include "mvlib/simd.h"

#include <opencv2/core.hpp>

#include <cstddef>
#include <functional>

namespace mv {
namespace linear {
namespace scan {

// Products of Scharr gradients (the 3x3 derivative with the least orientation
// bias, scaled by 1/16 and floored) of an 8-bit image, as the mean per sampled
// pixel of each f x f cell (f 2 or 4) into rows x cols float matrices. Cell
// (r, c) covers pixels 1 + f r .. f r + f and 1 + f c .. f c + f, which must lie
// one pixel inside the image. A 2 x 2 cell samples all four pixels; a 4 x 4 cell
// its first and third row and every second column: bars run through several
// rows of a cell, and every edge lies within the two-pixel reach of an even column.
// Every level gives the same values.
void cellTensor(const cv::Mat& grey, int f, int rows, int cols, cv::Mat* jxx, cv::Mat* jyy, cv::Mat* jxy,
                SimdLevel level);

// The box filter (win x win, win odd, borders reflected without repeating the
// edge cell) of the three tensor matrices, bit for bit as cv::boxFilter gives it
// for them: their values are quarters of integers whose window sums a double
// holds exactly, so the sums are taken in integers and scaled once. Every level
// gives the same values. rowSums, where given, holds the row sums of one matrix
// (rows x cols ints), so that a caller lends a buffer it fills only later.
void smoothCells(const cv::Mat& jxx, const cv::Mat& jyy, const cv::Mat& jxy, int win, cv::Mat* bxx, cv::Mat* byy,
                 cv::Mat* bxy, SimdLevel level, int* rowSums = nullptr);

// smoothCells of cellTensor's matrices, bit for bit, made a cell row at a time
// and handed to row in order (y, then cols values of each matrix): only the row
// sums of the window's last rows are kept, not the three tensor matrices, so that
// a read touches a fraction of the pages (a first read in a new process pays for
// every page it touches first). scratch, where given, holds smoothedRowsScratch(rows,
// cols, win) bytes for the row sums and the rest, lent by a caller (whose pages may be
// touched already); else a buffer of the thread's takes them.
using SmoothedRow = std::function<void(int y, const float* xx, const float* yy, const float* xy)>;
void smoothedCellRows(const cv::Mat& grey, int f, int rows, int cols, int win, SimdLevel level, const SmoothedRow& row,
                      void* scratch = nullptr);
std::size_t smoothedRowsScratch(int rows, int cols, int win);

// The same into three matrices.
void smoothedCellTensor(const cv::Mat& grey, int f, int rows, int cols, int win, cv::Mat* bxx, cv::Mat* byy,
                        cv::Mat* bxy, SimdLevel level);

// cellTensor's values of the cells c0 .. c1 - 1 of cell row cy, each at its column of
// xx, yy and xy.
void cellTensorRow(const cv::Mat& grey, int f, int cy, int c0, int c1, float* xx, float* yy, float* xy,
                   SimdLevel level);

} // namespace scan
} // namespace linear
} // namespace mv
