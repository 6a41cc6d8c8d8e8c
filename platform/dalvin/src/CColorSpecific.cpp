/*
 * Translates between channel and model codes and their names, gives the value range of each
 * channel, and converts colours between RGB and the other models. The functions keep no state and
 * work from the constant tables below. The order given by getChannelList is also the order of the
 * ranges and of the colour components passed to the conversions. RGB components run from 0 to 255,
 * hue in degrees, saturation, value and L from 0 to 100.
 */
#include "CColorSpecific.h"

#include <QCoreApplication>
#include <QtMath>
#include <cmath>

namespace {
struct ChannelWord { int code; const char* word; };
// The codes have gaps, so the table is searched by code and not indexed. With "m_" in front, a
// word becomes its translation key.
const ChannelWord kChannels[] = {{0, "None"}, {1, "Gray"}, {6, "Red"}, {7, "Green"}, {8, "Blue"},
                                 {12, "Hue"}, {13, "Saturation"}, {14, "Value"}, {15, "L"}, {16, "a"}, {17, "b"}};
// Indexed by the model code, and getColorModel casts the index back to TColor: the order here and
// in kModelsLong must follow that enumeration.
const char* const kModels[] = {"Unspecified", "Single", "RGB", "HSV", "LAB", "LCH", "CMYK"};
const char* const kModelsLong[] = {"Unspecified", "Gray", "Red Green Blue", "Hue Saturation Value", "L a b", "L C h", "CMYK"};

// sRGB <-> CIE Lab (D65).
double pivotRgb(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }
// Negative input takes the linear branch, so pow is not called with a negative base. The result
// can still lie outside 0 to 1 and is limited by the caller.
double unpivotRgb(double c) { return c <= 0.0031308 ? 12.92 * c : 1.055 * std::pow(c, 1.0 / 2.4) - 0.055; }
// Cube root with a straight line near black. Both branches give 6/29 at the limit 216/24389, so
// the curve has no step.
double f(double t) { return t > 216.0 / 24389.0 ? std::cbrt(t) : (24389.0 / 27.0 * t + 16.0) / 116.0; }
// Inverse of f. It tests the cube of t because the limit is given on the linear side.
double finv(double t) { return t * t * t > 216.0 / 24389.0 ? t * t * t : (116.0 * t - 16.0) / (24389.0 / 27.0); }
}

// An unknown code gives an empty text when translated, but "None" when not.
QString CColorSpecific::getChannelString(int channel, bool translated)
{
    for (const ChannelWord& c : kChannels) {
        if (c.code == channel) {
            const QString word = QString::fromLatin1(c.word);
            return translated ? QCoreApplication::translate("CColorSpecific", ("m_" + word).toLatin1().constData()) : word;
        }
    }
    return translated ? QString() : QStringLiteral("None");
}

// Accepts the plain word, the translation key and the word in the current language, then tries the
// plain words without regard to case. The letters a and b are left out of that second try, so "A"
// gives CHANNEL_NONE while "red" is still found.
TChannel CColorSpecific::getChannelType(const QString& text)
{
    const QString t = text.trimmed();
    for (const ChannelWord& c : kChannels) {
        const QString word = QString::fromLatin1(c.word);
        if (t == word || t == QStringLiteral("m_") + word
            || t == QCoreApplication::translate("CColorSpecific", ("m_" + word).toLatin1().constData()))
            return TChannel(c.code);
    }
    // Case-insensitive second chance for hand-written files.
    for (const ChannelWord& c : kChannels)
        if (t.compare(QString::fromLatin1(c.word), Qt::CaseInsensitive) == 0 && c.code != 16 && c.code != 17)
            return TChannel(c.code);
    return CHANNEL_NONE;
}

// CHANNEL_NONE stands both for the word "None" and for unknown text, so "None" needs its own
// comparison.
bool CColorSpecific::isChannelWord(const QString& text)
{
    return getChannelType(text) != CHANNEL_NONE || text == QLatin1String("None");
}

QString CColorSpecific::getMeanResultChannelString(int channel)
{
    return QCoreApplication::translate("CColorSpecific", "m_Mean") + QLatin1Char(' ') + getChannelString(channel, true);
}

QColor CColorSpecific::getChannelColor(int channel)
{
    switch (channel) {
    case 6: return QColor(220, 30, 30);
    case 7: return QColor(30, 170, 30);
    case 8: return QColor(30, 60, 220);
    case 12: return QColor(200, 120, 0);
    case 13: return QColor(150, 60, 180);
    case 14: return QColor(90, 90, 90);
    case 15: return QColor(60, 60, 60);
    case 16: return QColor(200, 40, 120);
    case 17: return QColor(40, 120, 200);
    default: return QColor(80, 80, 80);
    }
}

// The position in the list decides which plot or array element a channel gets. Models without an
// entry here, such as LCH and CMYK, give an empty list.
QList<TChannel> CColorSpecific::getChannelList(int model, bool)
{
    switch (model) {
    case COLOR_SINGLE: return {TChannel(1)};
    case COLOR_RGB: return {CHANNEL_RED, CHANNEL_GREEN, CHANNEL_BLUE};
    case COLOR_HSV: return {CHANNEL_HUE, CHANNEL_SATURATION, CHANNEL_VALUE};
    case COLOR_LAB: return {CHANNEL_L, CHANNEL_A, CHANNEL_B};
    default: return {};
    }
}

QString CColorSpecific::getColorModelName(int model, bool longName)
{
    if (model < 0 || model > 6) return QString();
    if (!longName) return QString::fromLatin1(kModels[model]);
    // The long name is shown to the user: in the chosen language.
    return QCoreApplication::translate("CColorSpecific", (QByteArray("m_") + kModelsLong[model]).constData());
}

// Takes the short or the long untranslated name in any case, so "Gray" and "single" both give code
// 1.
TColor CColorSpecific::getColorModel(const QString& name)
{
    for (int i = 0; i <= 6; ++i)
        if (name.compare(QString::fromLatin1(kModels[i]), Qt::CaseInsensitive) == 0
            || name.compare(QString::fromLatin1(kModelsLong[i]), Qt::CaseInsensitive) == 0)
            return TColor(i);
    return COLOR_UNSPECIFIED;
}

// Domain 1 gives the range in the channel's own units, domain 2 gives 0 to 255 for every channel.
// On false the limits are left unchanged. Channel 0 is accepted in domain 2 only.
bool CColorSpecific::getChannelRange(int channel, int domain, float& lower, float& upper)
{
    if (domain == 2) {
        if (channel < 0 || channel > 17) return false;
        lower = 0;
        upper = 255;
        return true;
    }
    if (domain != 1 || channel < 1 || channel > 17) return false;
    switch (channel) {
    case 12: lower = 0; upper = 360; break;
    case 13: case 14: case 15: lower = 0; upper = 100; break;
    case 16: lower = -87; upper = 99; break;
    case 17: lower = -108; upper = 95; break;
    default: lower = 0; upper = 255; break;
    }
    return true;
}

// Fills the arrays in channel list order and returns the number of entries. HSV in domain 1 gives
// lower 0, 0, 0 and upper 360, 100, 100, and returns 3. Either array may be null; otherwise it
// needs room for three values.
int CColorSpecific::GetColorRange_F32(int model, int domain, float* lower, float* upper)
{
    const QList<TChannel> list = getChannelList(model, true);
    int n = 0;
    for (TChannel c : list) {
        float lo = 0, hi = 0;
        if (!getChannelRange(c, domain, lo, hi)) continue;
        if (lower) lower[n] = lo;
        if (upper) upper[n] = hi;
        ++n;
    }
    return n;
}

// Expects the components in their own units, not as bytes. Null input or a model without a case
// gives black.
void CColorSpecific::convertToRGB(int model, const float* v, float& red, float& green, float& blue)
{
    red = green = blue = 0;
    if (!v) return;
    switch (model) {
    case COLOR_RGB:
        red = v[0]; green = v[1]; blue = v[2];
        break;
    case COLOR_SINGLE:
        red = green = blue = v[0];
        break;
    case COLOR_HSV: {
        // Hue is split into six sectors of 60 degrees. Negative hue counts as 0 and 360 wraps to
        // 0. Hue 120, saturation 100, value 50 gives h = 2, c = 0.5, x = 0 and m = 0, so the
        // result is 0, 127.5, 0.
        const double h = std::fmod(std::max(0.0, double(v[0])), 360.0) / 60.0, s = v[1] / 100.0, val = v[2] / 100.0;
        const double c = val * s, x = c * (1 - std::abs(std::fmod(h, 2.0) - 1)), m = val - c;
        double r = 0, g = 0, b = 0;
        switch (int(h)) {
        case 0: r = c; g = x; break;
        case 1: r = x; g = c; break;
        case 2: g = c; b = x; break;
        case 3: g = x; b = c; break;
        case 4: r = x; b = c; break;
        default: r = c; b = x; break;
        }
        red = float((r + m) * 255); green = float((g + m) * 255); blue = float((b + m) * 255);
        break;
    }
    case COLOR_LAB: {
        // Undoes the Lab formulas, scales by the D65 white point and applies the linear sRGB
        // matrix. L 100 with a and b 0 makes all three terms 1, which comes out as white.
        const double fy = (v[0] + 16.0) / 116.0, fx = fy + v[1] / 500.0, fz = fy - v[2] / 200.0;
        const double X = 0.95047 * finv(fx), Y = finv(fy), Z = 1.08883 * finv(fz);
        const double r = 3.2404542 * X - 1.5371385 * Y - 0.4985314 * Z;
        const double g = -0.9692660 * X + 1.8760108 * Y + 0.0415560 * Z;
        const double b = 0.0556434 * X - 0.2040259 * Y + 1.0572252 * Z;
        // Lab can describe colours that sRGB cannot show, so each component is cut to the valid
        // range.
        red = float(qBound(0.0, unpivotRgb(r), 1.0) * 255);
        green = float(qBound(0.0, unpivotRgb(g), 1.0) * 255);
        blue = float(qBound(0.0, unpivotRgb(b), 1.0) * 255);
        break;
    }
    default:
        break;
    }
}

// Writes four elements for every model, so out must have room for four. Unused elements, and the
// whole result for a model without a case, are 0.
void CColorSpecific::convertRGBToColorModel(int model, float red, float green, float blue, float* out)
{
    if (!out) return;
    out[0] = out[1] = out[2] = out[3] = 0;
    switch (model) {
    case COLOR_RGB:
        out[0] = red; out[1] = green; out[2] = blue;
        break;
    case COLOR_SINGLE:
        out[0] = 0.299f * red + 0.587f * green + 0.114f * blue;
        break;
    case COLOR_HSV: {
        const double r = red / 255.0, g = green / 255.0, b = blue / 255.0;
        const double mx = std::max({r, g, b}), mn = std::min({r, g, b}), d = mx - mn;
        double h = 0;
        // Grey has no spread between the components: hue stays 0 and the division by d is avoided.
        if (d > 0) {
            if (mx == r) h = 60.0 * std::fmod((g - b) / d, 6.0);
            else if (mx == g) h = 60.0 * ((b - r) / d + 2.0);
            else h = 60.0 * ((r - g) / d + 4.0);
        }
        // Reds that lean to blue come out negative: 255, 0, 128 gives about -30, which becomes
        // about 330.
        if (h < 0) h += 360.0;
        out[0] = float(h);
        out[1] = float(mx > 0 ? d / mx * 100.0 : 0.0);
        out[2] = float(mx * 100.0);
        break;
    }
    case COLOR_LAB: {
        const double r = pivotRgb(red / 255.0), g = pivotRgb(green / 255.0), b = pivotRgb(blue / 255.0);
        // Dividing X and Z by the white point makes X, Y and Z equal for neutral greys, so a and b
        // come out near 0.
        const double X = (0.4124564 * r + 0.3575761 * g + 0.1804375 * b) / 0.95047;
        const double Y = 0.2126729 * r + 0.7151522 * g + 0.0721750 * b;
        const double Z = (0.0193339 * r + 0.1191920 * g + 0.9503041 * b) / 1.08883;
        out[0] = float(116.0 * f(Y) - 16.0);
        out[1] = float(500.0 * (f(X) - f(Y)));
        out[2] = float(200.0 * (f(Y) - f(Z)));
        break;
    }
    default:
        break;
    }
}
