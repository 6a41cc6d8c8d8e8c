// The scan lines of the linear-code reader: a profile kept from line to line samples
// each line as a new one does, a whole row's samples are the means of their three
// taps, slanted lines sample alike at every vector level, an edge whose step equals
// the threshold counts while one a hair below it does not, the level elements are
// those of a plain walk at every vector level, the small look's average of three by
// three pixels is the area resize's and the upright look's cubic turn the library's
// warp, and a line binarised in the localisation block's room finds the elements of
// buffers of its own.

#include "linear_scan_internal.h"

#include <mvlib/simd.h>

#include <gtest/gtest.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace {

using mv::linear::scan::Profile;
using mv::linear::scan::sample;

// A line of n samples, all known: runs of 1 to longest samples at random greys, under
// a third of a grey level of noise.
Profile barredLine(std::mt19937& rng, int n, int longest)
{
    Profile p;
    p.v.resize(static_cast<std::size_t>(n));
    p.ok.assign(static_cast<std::size_t>(n), 1);
    float grey = 0;
    for (int i = 0, left = 0; i < n; ++i, --left) {
        if (left <= 0) {
            left = 1 + static_cast<int>(rng() % static_cast<unsigned>(longest));
            grey = static_cast<float>(20 + rng() % 220);
        }
        p.v[static_cast<std::size_t>(i)] = grey + static_cast<float>(rng() % 7) / 3.0f;
    }
    return p;
}

struct Line {
    double x0, y0, dx, dy;
    int n;
};

TEST(LinearProfile, KeptProfileSamplesEachLineAsANewOne)
{
    cv::Mat grey(24, 67, CV_8UC1);
    cv::randu(grey, 0, 256);
    cv::Mat known(grey.size(), CV_8UC1, cv::Scalar(255));
    known(cv::Rect(20, 0, 9, 24)).setTo(0);
    const cv::Mat none;
    // Whole rows of the image's width (with and without a mask), a column, a slanted
    // line, rows at the image's edge and a shorter row, in an order where each leaves
    // the kept profile other samples and unknown points than the next one has.
    const struct {
        Line line;
        bool masked;
    } lines[] = {
        {{0, 5, 1, 0, 67}, true},  {{0, 6, 1, 0, 67}, false}, {{3, 0, 0, 1, 24}, false},
        {{0, 7, 1, 0, 67}, false}, {{0.5, 2.25, 0.96, 0.28, 67}, false}, {{0, 0, 1, 0, 67}, false},
        {{0, 9, 1, 0, 67}, false}, {{0, 23, 1, 0, 67}, false}, {{0, 10, 1, 0, 60}, false},
        {{0, 11, 1, 0, 67}, false},
    };
    Profile kept;
    for (const auto& c : lines) {
        const cv::Mat& mask = c.masked ? known : none;
        const Profile fresh = sample(grey, mask, c.line.x0, c.line.y0, c.line.dx, c.line.dy, c.line.n);
        sample(grey, mask, c.line.x0, c.line.y0, c.line.dx, c.line.dy, c.line.n, &kept);
        EXPECT_EQ(kept.v, fresh.v) << c.line.y0;
        EXPECT_EQ(kept.ok, fresh.ok) << c.line.y0;
    }
    // A whole row inside the image: every point known, the mean of the pixel and the
    // two beside it across the row.
    for (int y = 1; y + 1 < grey.rows; ++y) {
        sample(grey, none, 0, y, 1, 0, grey.cols, &kept);
        for (int x = 0; x < grey.cols; ++x) {
            const int sum = grey.at<std::uint8_t>(y - 1, x) + grey.at<std::uint8_t>(y, x) + grey.at<std::uint8_t>(y + 1, x);
            ASSERT_EQ(kept.ok[static_cast<std::size_t>(x)], 1);
            ASSERT_EQ(kept.v[static_cast<std::size_t>(x)], static_cast<float>(sum / 3.0)) << x << " " << y;
        }
    }
}

TEST(LinearProfile, EdgeAtTheThresholdCounts)
{
    // A step from 0 to 10: the smoothed line's difference peaks at 7.5 there.
    Profile p;
    p.v.assign(20, 0.f);
    for (int i = 10; i < 20; ++i)
        p.v[static_cast<std::size_t>(i)] = 10.f;
    p.ok.assign(20, 1);
    const struct {
        double threshold;
        std::size_t elements;
    } cases[] = {{7.5, 2}, {std::nextafter(7.5, 0.0), 2}, {std::nextafter(7.5, 8.0), 1}, {7.5 + 1e-7, 1}, {2.0, 2}};
    for (const auto& c : cases) {
        mv::linear::Settings s;
        s.measThresh = 0;
        s.measThreshAbs = c.threshold;
        const std::vector<mv::linear::scan::Elem> el = mv::linear::scan::binariseEdges(p, s);
        ASSERT_EQ(el.size(), c.elements) << c.threshold;
        if (c.elements == 2) {
            EXPECT_EQ(el[0].kind, 1);
            EXPECT_DOUBLE_EQ(el[0].b, 10.0); // between samples 9 and 10
        }
    }
}

TEST(LinearProfile, StretchWithoutEdgeTakesSideOfMidLevel)
{
    // Steps below the threshold: one element, dark where the stretch's mean lies below
    // the middle of the line's grey range, also beside unknown samples.
    const struct {
        int light; // samples of 10 among 20, the rest 0
        bool hole;
        int kind;
    } cases[] = {{4, false, 1}, {16, false, 0}, {4, true, 1}, {16, true, 0}};
    for (const auto& c : cases) {
        Profile p;
        p.v.assign(20, 0.f);
        for (int i = 0; i < c.light; ++i)
            p.v[static_cast<std::size_t>(i)] = 10.f;
        p.ok.assign(20, 1);
        if (c.hole)
            p.ok[19] = 0;
        mv::linear::Settings s;
        s.measThresh = 0;
        s.measThreshAbs = 9.0;
        const std::vector<mv::linear::scan::Elem> el = mv::linear::scan::binariseEdges(p, s);
        ASSERT_EQ(el.size(), c.hole ? 2u : 1u) << c.light;
        EXPECT_EQ(el[0].kind, c.kind) << c.light << " " << c.hole;
    }
}

// Elements from the level band as the reader defines them, sample by sample: the least
// and greatest known sample within half a window, a sample below (above) the band
// around their middle dark (light), one within it on the side before it, a window of
// less range than the threshold light; a change of side placed where the line crosses
// the middle.
std::vector<mv::linear::scan::Elem> plainLevels(const Profile& p, double thr, int half)
{
    std::vector<mv::linear::scan::Elem> out;
    const int n = static_cast<int>(p.v.size());
    double pos = 0;
    const auto push = [&](double b, int k) {
        if (b <= pos)
            return;
        if (!out.empty() && out.back().kind == k)
            out.back().b = b;
        else
            out.push_back({pos, b, k});
        pos = b;
    };
    int state = -1;
    for (int i = 0; i < n; ++i) {
        if (!p.ok[static_cast<std::size_t>(i)]) {
            push(i, state < 0 ? 0 : state);
            push(i + 1, 2);
            state = -1;
            continue;
        }
        float lo = 0, hi = 0;
        bool any = false;
        for (int j = std::max(0, i - half); j <= std::min(n - 1, i + half); ++j)
            if (p.ok[static_cast<std::size_t>(j)]) {
                const float v = p.v[static_cast<std::size_t>(j)];
                lo = any ? std::min(lo, v) : v;
                hi = any ? std::max(hi, v) : v;
                any = true;
            }
        const float v = p.v[static_cast<std::size_t>(i)];
        const double mid = (lo + hi) / 2.0, h = std::max(0.1 * (hi - lo), 0.5 * thr);
        int k = state;
        if (hi - lo < std::max(thr, 2.0))
            k = 0;
        else if (v < mid - h)
            k = 1;
        else if (v > mid + h)
            k = 0;
        if (k < 0)
            k = v < mid ? 1 : 0;
        if (k != state && state >= 0 && p.ok[static_cast<std::size_t>(i - 1)]) {
            const double a = p.v[static_cast<std::size_t>(i - 1)] - mid, b = v - mid;
            push(i - 1 + (a != b ? std::clamp(a / (a - b), 0.0, 1.0) : 0.5) + 0.5, state);
        }
        state = k;
    }
    push(n, state < 0 ? 0 : state);
    return out;
}

// Slanted lines sample alike at every vector level: lines at many angles through the
// image, from inside it, across its edges (the right one, where four bytes read past a
// tap would leave the row, and the last row) and wholly outside it, in an image and in
// a view of a wider one, with and without a mask; then rows from whole pixels, whose
// taps are the pixels themselves.
TEST(LinearProfile, SlantedLinesAlikeAtEveryVectorLevel)
{
    const mv::SimdLevel before = mv::set_simd_limit(mv::SimdLevel::Avx2);
    const mv::SimdLevel top = mv::simd_level();
    cv::Mat parent(70, 130, CV_8UC1);
    cv::randu(parent, 0, 256);
    const cv::Mat whole = parent(cv::Rect(0, 0, 97, 61)).clone(), view = parent(cv::Rect(9, 4, 97, 61));
    cv::Mat known(whole.size(), CV_8UC1, cv::Scalar(255));
    known(cv::Rect(40, 10, 7, 30)).setTo(0);
    std::mt19937 rng(5);
    for (int line = 0; line < 500; ++line) {
        const bool row = line >= 400;
        const double a = row ? 0.0 : (rng() % 3600) * 3.14159265358979 / 1800;
        double x0 = -20.0 + (rng() % 14000) / 100.0, y0 = -10.0 + (rng() % 8000) / 100.0;
        if (row) {
            x0 = std::floor(x0);
            y0 = std::floor(y0);
        }
        const int n = 1 + static_cast<int>(rng() % 150);
        const cv::Mat& img = line % 2 ? view : whole;
        const cv::Mat none, &mask = line % 5 == 0 ? known : none;
        std::vector<Profile> got;
        for (int level = 0; level <= static_cast<int>(top); ++level) {
            mv::set_simd_limit(static_cast<mv::SimdLevel>(level));
            got.push_back(sample(img, mask, x0, y0, std::cos(a), std::sin(a), n));
        }
        for (std::size_t level = 1; level < got.size(); ++level) {
            EXPECT_EQ(got[level].v, got[0].v) << line << " level " << level;
            EXPECT_EQ(got[level].ok, got[0].ok) << line << " level " << level;
        }
    }
    mv::set_simd_limit(before);
}

// Edges alike at every vector level: bars of random widths and greys under noise, every
// sample known, known in one stretch between unknown ends, or with holes; lengths about
// the kernels' eight samples.
TEST(LinearProfile, EdgesAlikeAtEveryVectorLevel)
{
    const mv::SimdLevel before = mv::set_simd_limit(mv::SimdLevel::Avx2);
    const mv::SimdLevel top = mv::simd_level();
    std::mt19937 rng(23);
    for (int line = 0; line < 90; ++line) {
        const int n = 8 + static_cast<int>(rng() % (line % 3 == 0 ? 24 : 600));
        Profile p = barredLine(rng, n, 7);
        const int a = static_cast<int>(rng() % static_cast<unsigned>(n)), b = static_cast<int>(rng() % static_cast<unsigned>(n));
        if (line % 3 == 1) // unknown before a and after b
            for (int i = 0; i < n; ++i)
                p.ok[static_cast<std::size_t>(i)] = i >= std::min(a, b) && i <= std::max(a, b);
        else if (line % 3 == 2) // a hole
            for (int i = std::min(a, b); i <= std::min(std::max(a, b), std::min(a, b) + 9); ++i)
                p.ok[static_cast<std::size_t>(i)] = 0;
        mv::linear::Settings s;
        s.measThreshAbs = 2 + line % 9;
        std::vector<std::vector<mv::linear::scan::Elem>> got;
        for (int level = 0; level <= static_cast<int>(top); ++level) {
            mv::set_simd_limit(static_cast<mv::SimdLevel>(level));
            got.push_back(mv::linear::scan::binariseEdges(p, s));
        }
        for (std::size_t level = 1; level < got.size(); ++level) {
            ASSERT_EQ(got[level].size(), got[0].size()) << line << " level " << level;
            for (std::size_t e = 0; e < got[0].size(); ++e) {
                EXPECT_EQ(got[level][e].a, got[0][e].a) << line << " " << e;
                EXPECT_EQ(got[level][e].b, got[0][e].b) << line << " " << e;
                EXPECT_EQ(got[level][e].kind, got[0][e].kind) << line << " " << e;
            }
        }
    }
    mv::set_simd_limit(before);
}

// The elements of el that meet the stretch from..to, their ends held to it.
std::vector<mv::linear::scan::Elem> heldTo(const std::vector<mv::linear::scan::Elem>& el, double from, double to)
{
    std::vector<mv::linear::scan::Elem> out;
    for (const mv::linear::scan::Elem& e : el)
        if (e.b > from && e.a < to)
            out.push_back({std::max(e.a, from), std::min(e.b, to), e.kind});
    return out;
}

// Bars of random widths and greys under noise, with unknown stretches and flat parts
// whose range lies about the threshold: every sample's side of the band is decided
// as defined at every vector level, the crossings placed alike; the elements found
// about a stretch alone (at the line's ends, inside it, a sample long) are those of the
// whole line there.
TEST(LinearProfile, LevelsAsDefinedAtEveryVectorLevel)
{
    const mv::SimdLevel before = mv::set_simd_limit(mv::SimdLevel::Avx2);
    const mv::SimdLevel top = mv::simd_level();
    std::mt19937 rng(11);
    // (lines from 60 on known all along, with bars of every contrast)
    for (int line = 0; line < 100; ++line) {
        const int n = 40 + static_cast<int>(rng() % 700);
        Profile p;
        p.v.resize(static_cast<std::size_t>(n));
        p.ok.assign(static_cast<std::size_t>(n), 1);
        // Samples are means of three pixels, as sampled: whole numbers and thirds, many of
        // them on the band's edges and windows whose range is the threshold.
        int grey = 600;
        for (int i = 0, left = 0; i < n; ++i, --left) {
            if (left <= 0) {
                left = 1 + static_cast<int>(rng() % 9);
                grey = line % 2 == 0 && line < 60 ? 360 + 3 * static_cast<int>(rng() % 5)
                                                  : 60 + static_cast<int>(rng() % 660);
            }
            const int sum = grey + (line % 4 == 0 ? static_cast<int>(rng() % 3) : 3 * static_cast<int>(rng() % 2));
            p.v[static_cast<std::size_t>(i)] = static_cast<float>(sum / 3.0);
        }
        for (int hole = 0; hole < (line < 60 ? line % 4 : 0); ++hole) {
            const int a = static_cast<int>(rng() % static_cast<unsigned>(n)), len = 1 + static_cast<int>(rng() % 30);
            for (int i = a; i < std::min(n, a + len); ++i)
                p.ok[static_cast<std::size_t>(i)] = 0;
        }
        mv::linear::Settings s;
        s.elementSizeMax = 1 + line % 12;
        s.measThreshAbs = 2 + line % 5;
        s.measThresh = 0; // (the threshold as set: the reference need not measure the line's range)
        const std::vector<mv::linear::scan::Elem> want =
            plainLevels(p, s.measThreshAbs, static_cast<int>(std::clamp(4.0 * s.elementSizeMax + 4, 8.0, 120.0)));
        for (int level = 0; level <= static_cast<int>(top); ++level) {
            mv::set_simd_limit(static_cast<mv::SimdLevel>(level));
            const std::vector<mv::linear::scan::Elem> got = mv::linear::scan::binariseLevels(p, s);
            ASSERT_EQ(got.size(), want.size()) << line << " level " << level;
            for (std::size_t e = 0; e < want.size(); ++e) {
                EXPECT_EQ(got[e].a, want[e].a) << line << " " << e;
                EXPECT_EQ(got[e].b, want[e].b) << line << " " << e;
                EXPECT_EQ(got[e].kind, want[e].kind) << line << " " << e;
            }
            // (stretches from and to a random place, and ending or beginning just past a
            // crossing, whose sample may lie beyond the stretch)
            std::mt19937 pick(static_cast<unsigned>(line * 4 + level));
            const double at = static_cast<double>(pick() % static_cast<unsigned>(n)) + 0.25;
            const double c = want[pick() % want.size()].b;
            for (const auto& [from, to] : {std::pair<double, double>{-30.5, at}, {at, n + 30.5}, {at, at + n / 3.0},
                                           {at, at + 1}, {c - n / 4.0, c + 0.1}, {c - 0.1, c + n / 4.0}}) {
                const auto part = heldTo(mv::linear::scan::binariseLevels(p, s, from, to), from, to);
                const auto whole = heldTo(want, from, to);
                ASSERT_EQ(part.size(), whole.size()) << line << " from " << from << " to " << to;
                for (std::size_t e = 0; e < whole.size(); ++e) {
                    EXPECT_EQ(part[e].a, whole[e].a) << line << " from " << from << " " << e;
                    EXPECT_EQ(part[e].b, whole[e].b) << line << " from " << from << " " << e;
                    EXPECT_EQ(part[e].kind, whole[e].kind) << line << " from " << from << " " << e;
                }
            }
        }
    }
    mv::set_simd_limit(before);
}

// A line binarised in the localisation block's room finds the elements of buffers of
// its own: bars under noise, known all along or with holes, in a room laid with stale
// bytes that holds the line, its padded level window or neither.
TEST(LinearProfile, LineRoomFindsTheOwnBuffersElements)
{
    using mv::linear::scan::Elem;
    std::mt19937 rng(5);
    std::vector<char> block;
    for (int line = 0; line < 60; ++line) {
        const int n = 20 + static_cast<int>(rng() % 900);
        Profile p = barredLine(rng, n, 8);
        if (line % 2 == 1)
            for (int i = n / 3; i < n / 3 + 12; ++i)
                p.ok[static_cast<std::size_t>(i)] = 0;
        mv::linear::Settings s;
        s.elementSizeMax = 1 + line % 10;
        s.measThreshAbs = 2 + line % 7;
        const auto elements = [&]() {
            std::vector<Elem> e = mv::linear::scan::binariseEdges(p, s), l = mv::linear::scan::binariseLevels(p, s);
            e.insert(e.end(), l.begin(), l.end());
            return e;
        };
        mv::linear::scan::setLineRoom(nullptr, 0);
        const std::vector<Elem> want = elements();
        const std::size_t values = static_cast<std::size_t>(n + (line % 3 == 0 ? 0 : line % 3 == 1 ? 2 * 120 : 8));
        block.assign(mv::linear::scan::lineRoomBytes(values) + 64, static_cast<char>(0xff));
        const std::size_t skew = (64 - reinterpret_cast<std::uintptr_t>(block.data()) % 64) % 64;
        mv::linear::scan::setLineRoom(block.data() + skew, values);
        const std::vector<Elem> got = elements();
        mv::linear::scan::setLineRoom(nullptr, 0);
        ASSERT_EQ(got.size(), want.size()) << line;
        for (std::size_t e = 0; e < want.size(); ++e) {
            EXPECT_EQ(got[e].a, want[e].a) << line << " " << e;
            EXPECT_EQ(got[e].b, want[e].b) << line << " " << e;
            EXPECT_EQ(got[e].kind, want[e].kind) << line << " " << e;
        }
    }
}

// The small look's average of three by three pixels is the area interpolation's,
// pixel for pixel: random images of widths and heights that three does and does not
// divide, one a view with a step of its own.
TEST(LinearProfile, AreaThirdIsTheAreaResize)
{
    cv::Mat wide(31, 80, CV_8UC1);
    cv::randu(wide, 0, 256);
    cv::Mat odd(25, 47, CV_8UC1), tiny(3, 5, CV_8UC1), bright(12, 12, CV_8UC1, cv::Scalar(255));
    cv::randu(odd, 0, 256);
    cv::randu(tiny, 0, 256);
    for (const cv::Mat& img : {wide, wide(cv::Rect(2, 1, 70, 29)), odd, tiny, bright}) {
        const int w = img.cols / 3, h = img.rows / 3;
        cv::Mat want, got;
        cv::resize(img(cv::Rect(0, 0, 3 * w, 3 * h)), want, cv::Size(w, h), 0, 0, cv::INTER_AREA);
        mv::linear::scan::areaThird(img, &got);
        ASSERT_EQ(got.size(), want.size());
        EXPECT_EQ(cv::countNonZero(got != want), 0) << img.cols << "x" << img.rows;
    }
}

// The upright look's cubic turn is cv::warpAffine's (cubic, inverse map, edge pixels
// replicated), pixel for pixel: looks turned at random angles and scales, inside the
// image, across its edges and far beyond it, from an image, a view of a wider one and
// images of fewer than four rows or columns.
TEST(LinearProfile, CubicTurnIsTheLibrarysWarp)
{
    cv::Mat parent(90, 160, CV_8UC1);
    cv::randu(parent, 0, 256);
    cv::Mat bars(90, 160, CV_8UC1); // sharp steps, where the cubic weights over- and undershoot
    for (int x = 0; x < bars.cols; ++x)
        bars.col(x).setTo((x / 3) % 2 ? 250 : 5);
    cv::Mat thin(3, 40, CV_8UC1), narrow(50, 2, CV_8UC1);
    cv::randu(thin, 0, 256);
    cv::randu(narrow, 0, 256);
    const cv::Mat images[] = {parent(cv::Rect(0, 0, 120, 80)).clone(), parent(cv::Rect(13, 7, 120, 80)), bars, thin,
                              narrow};
    std::mt19937 rng(3);
    for (int look = 0; look < 300; ++look) {
        const cv::Mat& img = images[look % 5];
        const double a = (rng() % 3600) * 3.14159265358979 / 1800, scale = 0.5 + (rng() % 100) / 50.0;
        const double cx = -30.0 + (rng() % 18000) / 100.0, cy = -20.0 + (rng() % 12000) / 100.0;
        const int w = 1 + static_cast<int>(rng() % 90), h = 1 + static_cast<int>(rng() % 40);
        const double ux = scale * std::cos(a), uy = scale * std::sin(a);
        const cv::Matx23d m(ux, -uy, cx - (ux * w / 2 - uy * h / 2), uy, ux, cy - (uy * w / 2 + ux * h / 2));
        cv::Mat want, got;
        cv::warpAffine(img, want, m, cv::Size(w, h), cv::INTER_CUBIC | cv::WARP_INVERSE_MAP, cv::BORDER_REPLICATE);
        mv::linear::scan::warpCubic(img, m, w, h, &got);
        ASSERT_EQ(got.size(), want.size());
        EXPECT_EQ(cv::countNonZero(got != want), 0) << "look " << look;
    }
}

TEST(LinearProfile, DoubledCubicLookIsTheLibrarysResize)
{
    struct Case {
        int rows, cols;
    };
    // One band, several bands (the last short), bands of few rows on a wide look, a look
    // too wide for bands, and looks lower than a band's margins.
    const Case cases[] = {{1, 1}, {3, 40}, {5, 7}, {40, 300}, {90, 601}, {33, 1200}, {20, 2100}, {2, 900}};
    for (const Case& c : cases) {
        cv::Mat img(c.rows, c.cols, CV_8UC1);
        cv::randu(img, 0, 256);
        for (int x = 0; x < c.cols; x += 2) // sharp steps, where the weights over- and undershoot
            img.col(x).setTo((x / 4) % 2 ? 255 : 0);
        cv::Mat want, got, inRoom;
        cv::resize(img, want, cv::Size(2 * c.cols, 2 * c.rows), 0, 0, cv::INTER_CUBIC);
        mv::linear::scan::doubleCubic(img, &got);
        ASSERT_EQ(got.size(), want.size()) << c.rows << "x" << c.cols;
        EXPECT_EQ(cv::countNonZero(got != want), 0) << c.rows << "x" << c.cols;
        // The same with the bands in a room of exactly the size asked for (the sanitizer
        // tells a band that runs past it).
        std::vector<unsigned char> room(mv::linear::scan::doubleCubicRoom(c.rows, c.cols));
        mv::linear::scan::doubleCubic(img, &inRoom, room.empty() ? nullptr : room.data());
        ASSERT_EQ(inRoom.size(), want.size()) << c.rows << "x" << c.cols;
        EXPECT_EQ(cv::countNonZero(inRoom != want), 0) << c.rows << "x" << c.cols;
    }
}

} // namespace
