#pragma once
// Grey-value pattern search by normalized cross-correlation over an image
// pyramid, at one fixed rotation angle.
//
//   ReduceSubimage            halves an image (grey mode) or a pattern mask
//                             (mask mode: cell 3 = part of the pattern) for the
//                             next pyramid level
//   Correlation3B_FindInLevel exhaustive search of one level over the centres
//                             of a search rectangle
//   Correlation3B_Find        coarse-to-fine search: the whole search rectangle
//                             on the coarsest level, then a 6 x 6 window around
//                             the doubled candidate on each finer level
//
// Scores are the square root of the signed squared correlation, clamped to
// 0..1. Return codes: 0 success, -1 bad input, 1 a level failed (Find only),
// 4 time limit exceeded. A time limit of 0 or less means none.
//
// The caller prepares the pattern pyramid: level k is the pattern reduced k
// times, or, with a mask pyramid, one row of the pattern pixels whose mask
// cell on level k is 3 (row-major). Means and variances per level come from
// Correlation3B_PatternStatistics.

class CImage;
class CRoi;

// Creates *reduced (owned by the caller) of (rows / 2) x (columns / 2). With an
// area (an axis-aligned rectangle in source pixels) only the cells under it are
// computed; the others are 0.
int ReduceSubimage(CImage* source, CRoi* area, CImage** reduced, bool maskMode);

// Mean and variance of a pattern level as the search expects them: variance
// raised to 1 when below 1; mean 0 and variance 1 for fewer than 2 pixels.
int Correlation3B_PatternStatistics(const CImage* pattern, float* mean, float* variance);

// mode: 0 or 1 keep a score map and refine the best candidate to sub-pixel
// precision (1 is used on level 0); 2 keeps no map (coarse levels).
int Correlation3B_FindInLevel(CImage* pattern, CImage* image, const int* offsets, float mean,
                              float variance, float halfRows, float halfColumns, int mode,
                              CRoi* searchRect, int timeoutMs, float* score, float* row,
                              float* column, int* found);

// offsets: work array with room for the pixel count of pattern level 0.
// On success with a match: score 0..1, the level-0 sub-pixel position, the
// search angle and found = 1. A search that does not finish (time-out, failed
// level) reports no match.
int Correlation3B_Find(CImage* image, CImage** patternPyramid, CImage** maskPyramid, int* offsets,
                       float* means, float* variances, int numLevels, float angle, CRoi* searchRect,
                       int timeoutMs, double* score, double* row, double* column, double* foundAngle,
                       int* found);
