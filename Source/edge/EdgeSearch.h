#pragma once
// Edge search along a projection profile (the sums of grey values across a
// thin strip, see ExtractProjection): differentiate, smooth with a Gaussian,
// take the first gradient of the wanted polarity that reaches the threshold,
// follow it to its extremum and refine to sub-pixel precision.

// Edge transitions.
enum TEdge_Transition
{
    EDGE_TRANSITION_ANY = 0,
    EDGE_TRANSITION_RISING = 1,  // dark to light along the profile
    EDGE_TRANSITION_FALLING = 2  // light to dark
};

// Finds one edge. lineLength: pixels summed per profile entry; threshold: a
// fraction of full scale (0.03 for 3 %). found, position, amplitude and
// gradientOut (length entries: the smoothed gradient, then a 0) may be null.
// position is in profile coordinates; amplitude is normalised to 0..1. Returns 0.
int Caliper_MeasurePos(int lineLength, int transition, int* found, double* position, double* amplitude,
                       int* gradientOut, double sigma, double threshold, const int* profile, int length);

// kernel[0..radius]: exp(-i^2 / (2 sigma^2)), centre weight 1.
void CreateGaussKernel(double sigma, double* kernel, int radius);

// Symmetric convolution with a half kernel; terms outside the profile are left out. Returns 0.
int ConvolveProfile(const int* source, int* target, int count, const double* kernel, int radius);

// mode 0: either polarity, 1: falling, any other: rising. Returns 0.
int FindEdgePosition(const int* gradient, int count, int mode, int threshold, double* position, int* value,
                     int* found);
