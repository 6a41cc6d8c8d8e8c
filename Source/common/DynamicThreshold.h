#pragma once
// Grey interval derived from the image itself: the grey histogram inside a
// region is split into a dark and a bright class, and the split point is moved
// toward one class mean by a correction factor.

#include "Image.h"
#include "Roi.h"

// Splits the histogram (bins of binWidth grey values, binWidth >= 1) inside
// the region (null: the whole image) into two classes. threshold receives the
// split grey value, means the two class means (dark, bright); either may be
// null. 0, or -1 after an error line.
int ComputeTwoClassThreshold(const CImage* image, const CRoi* region, int binWidth, unsigned char* threshold,
                             double* means);

// The same split with bin width 1, also giving the two class standard
// deviations (dark, bright). Any output may be null.
int ComputeRoiGreyStatistics(const CRoi* region, const CImage* image, unsigned char* split, double* means,
                             double* deviations);

// polarity 0: dark objects on a light background, giving [0, g];
// any other polarity: light objects on a dark background, giving [g, 255].
// A positive factor narrows the interval toward the object class's mean, a
// negative one widens it toward the background's; |factor| = 1 lands on the mean.
void ComputeDynamicThreshold(unsigned char threshold, double factor, const double* means, int polarity,
                             unsigned char* low, unsigned char* high);
