#pragma once

// The stages of the linear-code reader (linear_scan.h) that live in files of their own:
// candidate regions (linear_localise.cpp), scan-line profiles and their elements
// (linear_profile.cpp) and the decoders of one scan line (linear_line_decoders.cpp).

#include "linear_databar.h"
#include "linear_scan.h"

#include <opencv2/core.hpp>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <string>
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
           s.format == ZXing::BarcodeFormat::DataBar || s.format == ZXing::BarcodeFormat::DataBarExpanded;
}

// --- candidates --------------------------------------------------------------------------------

struct Candidate {
    double cx = 0, cy = 0;          // centre (pixels)
    double ux = 1, uy = 0;          // across the bars (gradient direction)
    double ax = 1, ay = 0;          // long axis of the candidate
    double halfU = 0, halfV = 0;    // extents along u and across it
    double weight = 0;
};

// Regions of strong, coherent gradient: bars give gradients of one direction.
// Neighbouring pixels join a region while their orientation stays within
// maxDiffOrient of the region's mean orientation.
std::vector<Candidate> localise(const cv::Mat& grey, const cv::Mat& known, const Settings& s);

// --- scan lines --------------------------------------------------------------------------------

struct Profile {
    std::vector<float> v;
    std::vector<std::uint8_t> ok;
};

// Samples along x0 + t (dx, dy), t = 0..n-1, averaging three taps across the line.
Profile sample(const cv::Mat& grey, const cv::Mat& known, double x0, double y0, double dx, double dy, int n);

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

// --- decoders of one scan line -----------------------------------------------------------------

struct Hit {
    std::string text;
    double start = 0, end = 0; // along the profile, in reading order (start may exceed end)
    double module = 0;
    double quietNeed = 0;
};

std::vector<Hit> decodePackaged(const std::vector<Elem>& el, int n, const Settings& s);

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
