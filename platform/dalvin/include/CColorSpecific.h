#pragma once
#include "Dalvin_global.h"
#include <QColor>
#include <QList>
#include <QString>
#include <Image.h>

// Colour models and channels as the tabs and parameter maps name them.
// Channel words (untranslated, used in parameter maps): 0 "None", 1 "Gray",
// 6 "Red", 7 "Green", 8 "Blue", 12 "Hue", 13 "Saturation", 14 "Value",
// 15 "L", 16 "a", 17 "b". Model words: 0 "Unspecified", 1 "Single",
// 2 "RGB", 3 "HSV", 4 "LAB", 5 "LCH", 6 "CMYK".
// F32 ranges: hue 0..360, saturation, value and L 0..100, a -87..99,
// b -108..95, every other channel 0..255; domain 2 (U8) is 0..255 for all.
class DALVIN_EXPORT CColorSpecific
{
public:
    // translated true gives the text shown to the user (key "m_" + word).
    static QString getChannelString(int channel, bool translated);
    // The channel of a word (either form); 0 for an unknown word.
    static TChannel getChannelType(const QString& text);
    // A word getChannelType knows, "None" included (parameter-map checks).
    static bool isChannelWord(const QString& text);
    static QString getMeanResultChannelString(int channel);
    static QColor getChannelColor(int channel);
    // Channels of a model; withAll false leaves out nothing (kept for callers).
    static QList<TChannel> getChannelList(int model, bool withAll = true);
    // longName true: "Red Green Blue"-style text; false: the short word ("RGB").
    static QString getColorModelName(int model, bool longName);
    static TColor getColorModel(const QString& name);
    // Range of one channel in a domain (1 F32, 2 U8); false for an unknown channel.
    static bool getChannelRange(int channel, int domain, float& lower, float& upper);
    // Ranges of every channel of a model (up to four entries filled); returns the count.
    static int GetColorRange_F32(int model, int domain, float* lower, float* upper);
    // Converts a colour (four floats, F32 domain) of a model to RGB 0..255 and back.
    static void convertToRGB(int model, const float* values, float& red, float& green, float& blue);
    static void convertRGBToColorModel(int model, float red, float green, float blue, float* values);
};
