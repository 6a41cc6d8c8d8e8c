/*
 * Supplies the value ranges of colour channels, scales values between the byte and float domains,
 * and measures the distance between two colours. ConvertColorValues picks the three channel codes
 * of a model and sends each value through ConvertColorDomain, which takes its range from
 * GetColorDomain. ComputeColorDistance works directly in float units and holds its own spans, so a
 * changed channel range has to be changed there too. The functions share no mutable state.
 */
#include "ColorModel.h"
#include "Log.h"

#include <cmath>

int GetColorDomain(TDomain domain, TChannel channel, float* min, float* max)
{
    float lo = 0.0f, hi = 255.0f;
    if (domain == U8) {
        // every channel spans the byte range
    } else if (domain == F32) {
        const int c = channel;
        // The channel is checked for the float domain only; codes without a case of their own keep
        // 0 to 255.
        if (c < 1 || c > 17) {
            LogMessage(1, "Error: Invalid channel!\n");
            return 1;
        }
        switch (c) {
        case CHANNEL_HUE: hi = 360.0f; break;
        case CHANNEL_SATURATION:
        case CHANNEL_VALUE:
        case CHANNEL_L: hi = 100.0f; break;
        case CHANNEL_A: lo = -87.0f; hi = 99.0f; break;
        case CHANNEL_B: lo = -108.0f; hi = 95.0f; break;
        default: break;
        }
    } else {
        LogMessage(1, "Error: Invalid domain!\n");
        return 1;
    }
    if (min)
        *min = lo;
    if (max)
        *max = hi;
    return 0;
}

int ConvertColorDomain(TDomain from, TDomain to, TChannel channel, float value, float* result)
{
    const bool toU8 = from == F32 && to == U8;
    const bool toF32 = from == U8 && to == F32;
    // Equal domains are refused as well, so a caller must not use this as a plain copy.
    if (!toU8 && !toF32) {
        LogMessage(1, "Error: Invalid combination of input and output domain!\n");
        return 1;
    }
    float lo = 0.0f, hi = 0.0f;
    if (GetColorDomain(F32, channel, &lo, &hi) != 0) {
        LogMessage(1, "Error: GetColorDomain() failed!\n");
        return 1;
    }
    // Linear map of lo..hi onto 0..255, neither rounded nor limited. For CHANNEL_A, 0 becomes 87 *
    // 255 / 186, about 119.3, and a value outside the range stays outside after scaling.
    if (toU8)
        *result = (value - lo) * 255.0f / (hi - lo);
    else
        *result = lo + value * (hi - lo) / 255.0f;
    return 0;
}

namespace {

// Channel codes of the three-plane models, null for any other model.
const TChannel* modelChannels(TColor model)
{
    static const TChannel rgb[3] = {CHANNEL_RED, CHANNEL_GREEN, CHANNEL_BLUE};
    static const TChannel hsv[3] = {CHANNEL_HUE, CHANNEL_SATURATION, CHANNEL_VALUE};
    static const TChannel lab[3] = {CHANNEL_L, CHANNEL_A, CHANNEL_B};
    switch (model) {
    case COLOR_RGB: return rgb;
    case COLOR_HSV: return hsv;
    case COLOR_LAB: return lab;
    default: return nullptr;
    }
}

} // namespace

int ConvertColorValues(TColor model, TDomain from, TDomain to, const float* in, float* out)
{
    const TChannel* channels = modelChannels(model);
    if (!channels) {
        LogMessage(1, "Error: Invalid color model!\n");
        LogMessage(1, "Error: ConvertColorDomain() failed!\n");
        return 11;
    }
    for (int i = 0; i < 3; ++i) {
        float v = 0.0f;
        const int rc = ConvertColorDomain(from, to, channels[i], in[i], &v);
        if (rc != 0) {
            LogMessage(1, "Error: ConvertColorDomain() failed!\n");
            return rc;
        }
        // Each input is read before its output is written, so in and out may be the same array.
        out[i] = v;
    }
    // out must have room for four values although in supplies three.
    out[3] = 0.0f;
    return 0;
}

int ComputeColorDistance(TColor model, const bool* channels, const float* a, const float* b, float* distance,
                         float* maxDistance)
{
    // Returns before the outputs are touched. The fourth flag passes this test but adds nothing
    // below, so selecting it alone gives distance 0 for a valid model.
    if (!channels[0] && !channels[1] && !channels[2] && !channels[3])
        return 2;
    if (distance)
        *distance = 0.0f;
    if (maxDistance)
        *maxDistance = 0.0f;
    float d2 = 0.0f, m2 = 0.0f;
    // Euclidean distance over the selected channels; the maximum sums the full spans of the same
    // channels, so that distance and maximum can be compared. All three RGB channels give a
    // maximum of about 441.7.
    if (model == COLOR_RGB || model == COLOR_LAB) {
        static const float rgbSpan[3] = {255.0f, 255.0f, 255.0f};
        static const float labSpan[3] = {100.0f, 186.0f, 203.0f}; // L from 0, a and b over their ranges
        const float* span = model == COLOR_RGB ? rgbSpan : labSpan;
        for (int i = 0; i < 3; ++i) {
            if (!channels[i])
                continue;
            const float d = a[i] - b[i];
            d2 += d * d;
            m2 += span[i] * span[i];
        }
    } else if (model == COLOR_HSV) {
        const bool h = channels[0], s = channels[1], v = channels[2];
        // Saturation is the radius of the hue circle. With value selected it shrinks in dark
        // colours: saturation 80 at value 50 gives 40.
        auto radius = [v](const float* c) { return v ? c[1] * c[2] / 100.0f : c[1]; };
        if (h && s) {
            constexpr float kDegToRad = 0.017453292519943295f;
            const float ra = radius(a), rb = radius(b);
            // Hue and saturation together are compared as points in a plane, so hues 359 and 1 lie
            // close together.
            const float ha = a[0] * kDegToRad, hb = b[0] * kDegToRad;
            const float dx = ra * CosF(ha) - rb * CosF(hb);
            const float dy = ra * SinF(ha) - rb * SinF(hb);
            d2 = dx * dx + dy * dy;
            // The square of 200, the distance between opposite hues at full radius 100.
            m2 = 40000.0f;
        } else if (h) {
            const float d = a[0] - b[0]; // no wrap-around at 360
            d2 = d * d;
            m2 = 360.0f * 360.0f;
        } else if (s) {
            const float d = radius(a) - radius(b);
            d2 = d * d;
            m2 = 10000.0f;
        }
        // Value is added as a further axis to whichever hue and saturation term was chosen; with
        // all three channels the maximum is the root of 50000, about 223.6.
        if (v) {
            const float d = a[2] - b[2];
            d2 += d * d;
            m2 += 10000.0f;
        }
    } else {
        LogMessage(1, "Error: Invalid color!\n");
        LogMessage(1, "Error: GetColorDomain() failed!\n");
        return 11;
    }
    if (distance)
        *distance = std::sqrt(d2);
    if (maxDistance)
        *maxDistance = std::sqrt(m2);
    return 0;
}

float RoundToDecimals(float x, int decimals)
{
    if (decimals < 0)
        decimals = 0;
    if (decimals > 10)
        decimals = 10;
    const float p = static_cast<float>(std::pow(10.0, decimals));
    // Halves go up, also below zero: with one decimal, 1.25 becomes 1.3 and -1.25 becomes -1.2.
    return static_cast<float>(std::floor(x * p + 0.5f) / p);
}

float CosF(float angle)
{
    return static_cast<float>(std::cos(static_cast<double>(angle)));
}

float SinF(float angle)
{
    return static_cast<float>(std::sin(static_cast<double>(angle)));
}

int TimerGetElapsedMs(const TimerData* start)
{
    if (!start)
        return 0;
    // The elapsed-time call takes a non-const pointer; working on a copy keeps the caller's start
    // time unchanged, so it can be queried repeatedly.
    TimerData copy = *start;
    return TimerElapsedMs(&copy);
}
