#pragma once
// Colour channel ranges, conversions between the 8-bit plane domain and real
// units, the colour distance of the colour detectors, display rounding,
// single-precision trigonometry and the stopwatch reading in milliseconds.
// Free functions without state; failures are a return code plus log lines.

#include "Image.h"
#include "Timer.h"

// How a channel value is expressed.
enum TDomain : int32_t
{
    F32 = 1, // real units (hue degrees, percent, Lab, 0..255 for the rest)
    U8 = 2   // the byte value of an image plane
};

// Range of a channel in a domain. 0, or 1 (logged) with min/max untouched.
int GetColorDomain(TDomain domain, TChannel channel, float* min, float* max);
// Linear conversion of one value between the channel's ranges (no rounding, no clamping). 0 or 1.
int ConvertColorDomain(TDomain from, TDomain to, TChannel channel, float value, float* result);
// Channels 0..2 of a colour of the model; out[3] = 0 on success. in and out may alias.
// 0, the failing channel's code (1), or 11 for a model other than RGB, HSV and LAB.
int ConvertColorValues(TColor model, TDomain from, TDomain to, const float* in, float* out);
// Distance of two F32 colours over the active channels 0..2 and the largest
// possible distance. Either output may be null. 2 (outputs untouched) without
// an active channel, 11 for a model other than RGB, HSV and LAB, else 0.
int ComputeColorDistance(TColor model, const bool* channels, const float* a, const float* b, float* distance,
                         float* maxDistance);
// floor(x * 10^decimals + 0.5) / 10^decimals with decimals clamped to 0..10.
float RoundToDecimals(float x, int decimals);
float CosF(float angle);
float SinF(float angle);
// Whole milliseconds since the stopwatch's start.
int TimerGetElapsedMs(const TimerData* start);
