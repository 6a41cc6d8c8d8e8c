#pragma once

// The linear-code reader: finds candidate regions by their gradient energy and
// dominant orientation, samples scan lines across each candidate along its own
// orientation, turns every scan line into bars and spaces from its edges, and
// decodes the line. Symbologies of the packaged decoder are decoded one scan
// line at a time (a one-row image, no rotation, no downscaling, no row merging),
// which keeps the decoder away from its result-merging code paths; 2/5 Industrial,
// PharmaCode and the RSS-14 family have decoders of their own here (the
// two rows of a stacked symbol are read by different scan lines and joined). Every accepted symbol has its
// quiet zones, its start and stop patterns, a plausible length, its check digit
// where one is demanded, and agreement of enough scan lines.

#define ZX_USE_UTF8 1
#include <ZXing/BarcodeFormat.h>
#include <ZXing/DecodeHints.h>

#include <opencv2/core.hpp>

#include <chrono>
#include <string>
#include <vector>

namespace mv {
namespace linear {

// Decoders of our own (the packaged decoder has none for these).
enum class OwnCode { None, Industrial25, Pharma, Rss14, RssLimited, Rss14Stacked, RssExpandedStacked };

struct Settings {
    ZXing::BarcodeFormat format = ZXing::BarcodeFormat::None; // decoded by the packaged decoder
    ZXing::EanAddOnSymbol addOn = ZXing::EanAddOnSymbol::Ignore;
    OwnCode own = OwnCode::None;
    double elementSizeMin = 2.0, elementSizeMax = 8.0; // narrowest element, pixels
    double elementHeightMin = -1.0;                    // bar height, pixels; < 0: no bound
    double orientation = 0.0, orientationTol = 90.0;   // degrees
    double measThresh = 0.05, measThreshAbs = 5.0;     // edge amplitude: relative, grey levels
    double maxDiffOrient = 10.0;                       // degrees inside one candidate
    int numScanlines = 0;                              // 0: chosen from the candidate's height
    int minIdenticalScanlines = 0;                     // 0: chosen by the symbology
    bool startStopLow = false;                         // strict start/stop patterns
    int slanted = 0;                                   // 0 false, 1 auto, 2 true
    int quietZone = 0;                                 // 0 false, 1 true, 2 tolerant, 3.. : value - 2 modules
    bool checkChar = false;
    bool composite = false;                            // RSS family: read a 2-D component above the symbol
    double timeoutMs = -1.0;
    int maxSymbols = 0;                                // the search ends once this many are read; 0: all
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
};

struct Symbol {
    std::string text;          // as the decoder gave it (UTF-8 for the packaged decoder); a composite
                               // symbol's 2-D component follows a '|' as "(AI)data..."
    double rows[4], cols[4];   // oriented rectangle, corners in order
    double dirX = 1, dirY = 0; // reading direction (image x right, y down)
    double angleDeg = 0;       // reading direction, counter-clockwise from the column axis, [0, 360)
    double module = 0;         // narrow element width, pixels
    double halfLength = 0, halfHeight = 0;
    int lines = 0;             // scan lines that read it
};

struct Outcome {
    std::vector<Symbol> symbols;
    bool timedOut = false;
};

// grey: the pixels to search; known: 255 where a pixel belongs to the search
// domain (same size), or empty when every pixel does. Coordinates of the result
// are those of grey.
Outcome read(const cv::Mat& grey, const cv::Mat& known, const Settings& s);

} // namespace linear
} // namespace mv
