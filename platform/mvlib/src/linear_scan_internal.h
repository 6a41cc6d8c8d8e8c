#pragma once

// The stages of the linear-code reader (linear_scan.h) that live in files of their own:
// candidate regions (linear_localise.cpp), scan-line profiles and their elements
// (linear_profile.cpp) and the decoders of one scan line (linear_line_decoders.cpp).

#include "linear_databar.h"
#include "linear_scan.h"

#include <ZXing/Result.h>

#include <opencv2/core.hpp>

#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace mv {
namespace linear {
namespace scan {

using Clock = std::chrono::steady_clock;
constexpr double kPi = 3.14159265358979323846;

inline bool expired(const Settings& s)
{
    return s.timeoutMs > 0 &&
           std::chrono::duration<double, std::milli>(Clock::now() - s.start).count() > s.timeoutMs;
}

// Angle difference of two undirected lines (degrees, 0..90).
inline double lineDiff(double a, double b)
{
    double d = std::fmod(std::fabs(a - b), 180.0);
    return d > 90.0 ? 180.0 - d : d;
}

inline double directionDeg(double dx, double dy)
{
    double a = std::atan2(-dy, dx) * 180.0 / kPi;
    if (a < 0)
        a += 360.0;
    if (a >= 360.0)
        a -= 360.0;
    return a;
}

// The RSS family: guard patterns of their own, no wide margins, wide finder elements.
inline bool isRss(const Settings& s)
{
    return s.own == OwnCode::Rss14 || s.own == OwnCode::RssLimited || s.own == OwnCode::Rss14Stacked ||
           s.own == OwnCode::RssExpandedStacked ||
           s.format == ZXing::BarcodeFormat::DataBar || s.format == ZXing::BarcodeFormat::DataBarExpanded;
}

// The smallest symbol of a packaged decoder's format that the scan lines accept (with
// at least one character of text; Codabar's start and stop are two, 2/5 Interleaved
// takes four digits): its bars, and its length in narrow elements (a wide element
// counted as one where the ratio may vary), from its start, check and stop characters
// or the fixed digits of the EAN/UPC family. 0 where unbounded.
struct SymbolFloor {
    int bars = 0;
    int modules = 0;
};

inline SymbolFloor smallestSymbol(ZXing::BarcodeFormat f)
{
    using F = ZXing::BarcodeFormat;
    switch (f) {
    case F::EAN13:
    case F::UPCA:
        return {30, 95};
    case F::EAN8:
        return {22, 67};
    case F::UPCE:
        return {17, 51};
    case F::Code128:
        return {13, 46}; // start, one character, check, stop
    case F::Code93:
        return {15, 45}; // start, one character, two checks, stop
    case F::Code39:
        return {15, 29}; // start, one character, stop
    case F::ITF:
        return {14, 27}; // start, two digit pairs, stop
    case F::Codabar:
        return {8, 15};
    default:
        return {};
    }
}

// The bars of the smallest symbol of the format that the packaged decoder returns and
// the checks accept: the decoder returns no Codabar symbol of fewer than four
// characters (its start and stop among them).
inline int decoderFewestBars(ZXing::BarcodeFormat f)
{
    return f == ZXing::BarcodeFormat::Codabar ? 16 : smallestSymbol(f).bars;
}

// --- candidates --------------------------------------------------------------------------------

struct Candidate {
    double cx = 0, cy = 0;          // centre (pixels)
    double ux = 1, uy = 0;          // across the bars (gradient direction)
    double ax = 1, ay = 0;          // long axis of the candidate (found only where slanted is set)
    double halfU = 0, halfV = 0;    // extents along u and across it
    double weight = 0;
    // The band across u where the region's edges gather (the bars of a code that text
    // lines of the same direction beside it joined): its middle as an offset from the
    // centre along v (-uy, ux), and its half height; 0 where there is none (see findBands).
    double bandV = 0, bandHalf = 0;
};

// Regions of strong, coherent gradient: bars give gradients of one direction.
// Neighbouring pixels join a region while their orientation stays within
// maxDiffOrient of the region's mean orientation.
std::vector<Candidate> localise(const cv::Mat& grey, const cv::Mat& known, const Settings& s);

// The bands (Candidate::bandV, bandHalf) of the candidates the last localise on this
// thread returned for grey, in its order: found only for frames whose candidates read nothing.
void findBands(const cv::Mat& grey, std::vector<Candidate>* cands);

// At least bytes of this thread's localisation block, aligned to 64, for a look made
// once the candidates and their bands are taken: the block's pages are touched already,
// where fresh buffers cost a page fault each in a new process. Its arrays are lost: no
// findBands follows until the next localise.
char* spentLocalisationRoom(std::size_t bytes);

// The scan lines' buffers (binariseEdges, binariseLevels and their grey spread) lie in
// front of this thread's localisation block, whose pages the localisation has touched,
// where the buffers' own growth took fresh heap pages of a first read. localise lays
// room for values values per buffer (a line of the frame's greatest length and the level
// windows' padding), lineRoomBytes of it, and hands it to the lines with setLineRoom
// (again wherever the block moves). Lines that do not fit, or on a thread without
// room, take buffers of their own.
std::size_t lineRoomBytes(std::size_t values);
void setLineRoom(char* at, std::size_t values);

// --- scan lines --------------------------------------------------------------------------------

struct Profile {
    std::vector<float> v;
    std::vector<std::uint8_t> ok;
};

// Samples along x0 + t (dx, dy), t = 0..n-1, averaging three taps across the line.
Profile sample(const cv::Mat& grey, const cv::Mat& known, double x0, double y0, double dx, double dy, int n);
// The same into a profile kept by the caller, whose buffers it reuses.
void sample(const cv::Mat& grey, const cv::Mat& known, double x0, double y0, double dx, double dy, int n, Profile* out);

// The whole number nearest to v, halves away from zero (as std::lround), for |v| below
// 2^62, inline: a call per pixel of a look cost more than the rest of its mask. v less
// its whole part is exact in floating point.
inline long long nearestWhole(double v)
{
    const long long t = static_cast<long long>(v);
    const double rest = v - static_cast<double>(t);
    return rest >= 0.5 ? t + 1 : rest <= -0.5 ? t - 1 : t;
}

// An 8-bit image averaged three by three pixels into cols / 3 by rows / 3, pixel for
// pixel as cv::resize's area interpolation gives it (the nine pixels' sum times 1/9,
// rounded), for a fraction of its cost: that one sums each pixel's nine by offsets.
void areaThird(const cv::Mat& src, cv::Mat* dst);

// An 8-bit image's pixels at (m(0,0) x + m(0,1) y + m(0,2), m(1,0) x + m(1,1) y + m(1,2))
// for the w by h pixels (x, y) of dst, cubic, the image's edge pixels replicated beyond
// it: pixel for pixel what cv::warpAffine gives with INTER_CUBIC, WARP_INVERSE_MAP and
// BORDER_REPLICATE (positions in 1/32 pixel, weights in 1/32768), for a fraction of its
// cost, which went to its general remap.
void warpCubic(const cv::Mat& src, const cv::Matx23d& m, int w, int h, cv::Mat* dst);

// An 8-bit image at twice its width and height, pixel for pixel what cv::resize gives
// with INTER_CUBIC, made by it a band of rows at a time: a call on more pixels runs on
// the library's thread pool, whose start inside a read cost more than the look itself
// (most in a new process).
// room, where given (doubleCubicRoom(src.rows, src.cols) bytes), holds the bands
// instead of a buffer of the thread's.
void doubleCubic(const cv::Mat& src, cv::Mat* dst, void* room = nullptr);
std::size_t doubleCubicRoom(int rows, int cols);

// The least and the greatest of n values (n > 0).
void greyRange(const float* v, std::size_t n, float* lowest, float* highest);

// One element of a binarised scan line: light, dark or unknown (outside the domain).
struct Elem {
    double a, b;
    int kind; // 0 light, 1 dark, 2 unknown
};

// Elements from the edges of the profile: local extrema of the derivative whose
// amplitude passes the thresholds, alternating in sign.
std::vector<Elem> binariseEdges(const Profile& p, const Settings& s);

// Elements from a hysteresis threshold around the local mid level.
std::vector<Elem> binariseLevels(const Profile& p, const Settings& s);
// The same elements wherever they meet the stretch from to to (positions along the
// line), found from the samples about it alone where levelsTakeStretch says so (a line
// known all along, much longer than the stretch): those beyond it may end at the
// line's ends instead.
std::vector<Elem> binariseLevels(const Profile& p, const Settings& s, double from, double to);
bool levelsTakeStretch(const Profile& p, const Settings& s, double from, double to);

// Bar extent across the symbol: lines parallel to the reading direction (dx, dy)
// through the frame at (cx, cy), offset around +- reach across it, whose intensity
// changes along the line are those with bars; vLo, vHi the offsets of the first and last.
void measureHeight(const cv::Mat& grey, const cv::Mat& known, double cx, double cy, double dx, double dy,
                   double halfLen, double around, double reach, double* vLo, double* vHi);

// Whether the light beyond both guards of a UPC-E symbol found between lo and hi on a
// line (profile p, sample t at (x0, y0) + t (dx, dy); module along the line) holds a
// few pixels to either side of it along the bars (bx, by) too. False where a bar
// follows light there: the line left a longer symbol through its bars' ends.
bool upceQuietBeside(const cv::Mat& grey, const cv::Mat& known, const Profile& p, double x0, double y0, double dx,
                     double dy, double bx, double by, double lo, double hi, double module);

// The box of a symbol whose reading direction and half length are set: its half height
// from the bar extent vLo..vHi, centred on (cx, cy); the height and orientation settings
// checked. False when one of them refuses the symbol.
bool finishBox(double cx, double cy, double vLo, double vHi, const Settings& s, Symbol* sym);

// A line of n pixels (stride apart) parted as the packaged decoder's row binariser
// parts it: a threshold in the valley between the two peaks of the line's histogram,
// the line sharpened against it, its end pixels as they are. row gets each pixel dark
// (0) or light (255), which the decoder reads alike with its plain cast binariser;
// copy holds a strided line's copy. The line's dark runs, 0 where the histogram holds
// no threshold (the decoder reads nothing then, and row is left as it was).
int decoderRow(const std::uint8_t* p, int n, std::ptrdiff_t stride, std::vector<std::uint8_t>* copy,
               std::vector<std::uint8_t>* row);

// A read's text: its bytes as they are where all are ASCII, which the decoder's text
// conversion leaves alone whatever character set it takes them for; else its text. The
// conversion looks the set up by name on every call and costs more than a row's decode.
std::string resultText(const ZXing::Result& r);

// Whether a parted line (as decoderRow leaves it) holds what the packaged decoder takes
// for the start of a Code 128 symbol, read either way: a bar, a space and a bar of about
// two, one and one modules, the first of them at the line's end or behind light of about
// five modules, that begin one of the three start characters. A line without one reads
// no Code 128 symbol. runs: the line's runs, light first (a buffer kept by the caller).
bool code128StartSomewhere(const std::vector<std::uint8_t>& row, std::vector<int>* runs);

// Every such start either way: places gets the run of its first bar (in runs, the line's
// runs light first, as the decoder's pattern row holds them) and whether it reads from
// the line's end. The count of runs.
int code128StartPlaces(const std::vector<std::uint8_t>& row, std::vector<int>* runs,
                       std::vector<std::pair<int, bool>>* places);

// A Code 128 symbol on the runs of a parted line (their widths) from the run of a bar,
// `at`, on, as the packaged decoder gives its text: the runs it covers (through the
// stop's last bar), or 0 where a character, the check or the stop fails, or where it
// holds a function character whose text this leaves to the decoder.
int code128Runs(const std::vector<int>& runs, std::size_t at, std::string* text);

// The Code 128 symbol of a parted line where the line can hold no other: our own decoder
// (as the library rows' second line uses it) reads one symbol from one of the line's
// starts, and every other start lies inside it. Its text and, as the packaged decoder
// reports them, the first pixel of its start and the last of its stop along the line (t0
// above t1 where it reads from the line's end). False where it reads none, or more, or
// a start lies outside the one it reads.
bool code128OnlySymbol(const std::vector<std::uint8_t>& row, std::vector<int>* runs, std::string* text, int* t0,
                       int* t1);

// The same from the line's runs (the first `size` of runs) and their starts as
// code128StartPlaces gives them.
bool code128OnlySymbol(const std::vector<int>& runs, int size, const std::vector<std::pair<int, bool>>& places,
                       std::string* text, int* t0, int* t1);

// The same for a Code 39 symbol: its start character (narrow, wide, narrow, narrow,
// wide, narrow, wide, narrow, narrow) behind light of about six narrow elements or at
// the line's end, with the elements of a character and the stop after it.
bool code39StartSomewhere(const std::vector<std::uint8_t>& row, std::vector<int>* runs);

// Whether a parted line may hold a symbol of the format as far as its start character
// tells: the check above for Code 128 and Code 39, true for every other format.
bool startCharacterSomewhere(ZXing::BarcodeFormat format, const std::vector<std::uint8_t>& row, std::vector<int>* runs);

// The EAN-13, UPC-A or EAN-8 symbol of a parted line where the line can hold no other:
// our own decoder reads one symbol only, either way, every digit clean within a quarter
// module and seven modules of light on either side, and too few bars lie beside it for
// another. Its text and, as the packaged decoder reports them, the first pixel of its
// start guard and the last of its end guard along the line (t0 above t1 where it reads
// from the line's end). False where it reads none or more. buffer: kept by the caller.
bool eanOnlySymbol(const std::vector<std::uint8_t>& row, ZXing::BarcodeFormat format, std::vector<int>* buffer,
                   std::string* text, int* t0, int* t1);

// The packaged decoder on whole rows (and, when they read nothing, whole columns) of
// the domain, one row per call (the row path never merges results of several rows,
// where the packaged decoder's assertions end the process); every symbol passes the
// checks of our own lines. Empty when it reads nothing. rowsOnly: never the columns.
std::vector<Symbol> libraryFirst(const cv::Mat& grey, const cv::Mat& known, const Settings& s, bool rowsOnly = false);

// RSS Expanded Stacked (and a one-row RSS Expanded symbol) by the packaged decoder on
// the domain upright (when wholeDomain, as it is), then on each candidate region turned
// upright: as it is, stretched along its rows (which reads many a sharp symbol of whole
// pixel modules the decoder misses), or the one and then the other.
enum class Looks { Plain, Stretched, Both };
// cands: the domain's candidates where they are at hand already.
std::vector<Symbol> readExpandedStacked(const cv::Mat& grey, const cv::Mat& known, const Settings& s, bool wholeDomain,
                                        Looks looks, bool* timedOut, const std::vector<Candidate>* cands = nullptr);

// --- decoders of one scan line -----------------------------------------------------------------

struct Hit {
    std::string text;
    double start = 0, end = 0; // along the profile, in reading order (start may exceed end)
    double module = 0;
    double quietNeed = 0;
    // PharmaCode: light still to be seen beyond the line's first and last sample, where
    // a margin runs to that end of the line shorter than its quiet zone.
    double openLow = 0, openHigh = 0;
};

// Checks of a symbol the packaged decoder found between positions lo and hi of a
// line that crosses the bars at a slant (stretch: line length per length across the
// bars): plausible length, element size, light margins (a margin cut by the end of the
// line, the image's or the domain's edge, needs only one module), start and stop
// patterns. module: the narrow element across the bars. An RSS symbol's span, which the
// decoder gives by its finder patterns, is widened to its guards.
bool acceptLibrarySpan(const std::vector<Elem>& el, double* lo, double* hi, const std::string& text, double stretch,
                       const Settings& s, double* module);

// The decoder places an RSS symbol by its finder patterns: the symbol reaches on from
// [lo, hi] to the light wider than any of its elements (nine modules of m) on either side.
bool widenToGuards(const std::vector<Elem>& el, double m, double* lo, double* hi);

// Narrow element width of the light and dark elements inside [a, b]; 0 when too few.
double narrowWidth(const std::vector<Elem>& el, double a, double b);

std::vector<Hit> decodePackaged(const std::vector<Elem>& el, int n, const Settings& s);

// EAN-13, EAN-8, UPC-A or UPC-E.
bool eanOrUpc(const Settings& s);

// An EAN or UPC symbol's box narrowed (or widened) across its bars to the lines that
// match the profile through its middle: its data bars, without the longer guards and
// the digits under them (linear_bar_extent.cpp). The box stays where no such extent shows.
void fitToDataBars(const cv::Mat& grey, const cv::Mat& known, Symbol* sym);

// An EAN or UPC symbol whose modules are a whole number of pixels, its edges on pixel
// middles, comes to the decoder's row as bars a pixel wider and spaces a pixel narrower
// than they are (or the other way round): the decoder then reads other digits, one
// symbol in ten with a right check digit. Our own edges lie where they are: the span
// drawn from them, four times as wide, read as another text of the format tells such a
// read. A span that reads nothing so drawn says nothing against it. clean, where given:
// set where our own decode of the span reads the text with every element within a
// quarter module of its whole modules (no element a pixel off as above).
bool ownEdgesReadOtherwise(const std::vector<Elem>& el, double lo, double hi, double module, const std::string& text,
                           const Settings& s, bool* clean = nullptr);
// The stretch of the line ownEdgesReadOtherwise looks at: the span and twelve modules
// on either side.
inline void ownEdgesReach(double lo, double hi, double module, double* from, double* to)
{
    *from = lo - 12 * module;
    *to = hi + 12 * module;
}

// The packaged decoder's hints for one line of pixels as the settings ask: the format,
// its add-on and check characters, no rotation, no downscaling, a single line enough.
ZXing::DecodeHints lineHints(const Settings& s, ZXing::Binarizer binarizer, int maxSymbols);

// 2/5 Industrial: start bars wide wide narrow, five bars per digit of which two
// are wide, stop bars wide narrow wide; all spaces narrow.
void decodeIndustrial(const std::vector<Elem>& el, const Settings& s, std::vector<Hit>* hits);

// PharmaCode: narrow bars (1) and wide bars (3) with equal spaces (2); read
// in reading direction, the last bar is the lowest bit: narrow adds 2^i, wide 2^(i+1).
void decodePharma(const std::vector<Elem>& el, const Settings& s, bool forward, std::vector<Hit>* hits);

// Stretches of known elements of a line, for the RSS decoders.
std::vector<databar::Runs> runsOf(const std::vector<Elem>& el);

void decodeLimited(const std::vector<Elem>& el, const Settings& s, std::vector<Hit>* hits);

// Halves of stacked RSS-14 symbols on the line, with the margin beyond their guard.
std::vector<databar::Pair> stackedHalves(const std::vector<Elem>& el, const Settings& s);

// RSS-14 on one line: a left half followed by the right half that reads on.
void decodeRss14(const std::vector<Elem>& el, const Settings& s, std::vector<Hit>* hits);

} // namespace scan
} // namespace linear
} // namespace mv
