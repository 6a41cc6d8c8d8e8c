// The scan lines of the linear-code reader: a profile kept from line to line samples
// each line as a new one does, a whole row's samples are the means of their three
// taps, an edge whose step equals the threshold counts while one a hair below it does
// not, and the level elements are the same at every vector level.

#include "linear_scan_internal.h"

#include <mvlib/simd.h>

#include <gtest/gtest.h>

#include <opencv2/core.hpp>

#include <cmath>
#include <random>
#include <vector>

namespace {

using mv::linear::scan::Profile;
using mv::linear::scan::sample;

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

// Bars of random widths and greys under noise, with unknown stretches and flat parts
// whose range lies about the threshold: every sample's side of the band is decided
// alike, the crossings placed alike.
TEST(LinearProfile, LevelsAreTheSameAtEveryVectorLevel)
{
    const mv::SimdLevel before = mv::set_simd_limit(mv::SimdLevel::Avx2);
    const mv::SimdLevel top = mv::simd_level();
    std::mt19937 rng(11);
    for (int line = 0; line < 60; ++line) {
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
                grey = line % 2 == 0 ? 360 + 3 * static_cast<int>(rng() % 5) : 60 + static_cast<int>(rng() % 660);
            }
            const int sum = grey + (line % 4 == 0 ? static_cast<int>(rng() % 3) : 3 * static_cast<int>(rng() % 2));
            p.v[static_cast<std::size_t>(i)] = static_cast<float>(sum / 3.0);
        }
        for (int hole = 0; hole < line % 4; ++hole) {
            const int a = static_cast<int>(rng() % static_cast<unsigned>(n)), len = 1 + static_cast<int>(rng() % 30);
            for (int i = a; i < std::min(n, a + len); ++i)
                p.ok[static_cast<std::size_t>(i)] = 0;
        }
        mv::linear::Settings s;
        s.elementSizeMax = 1 + line % 12;
        s.measThreshAbs = 2 + line % 5;
        std::vector<std::vector<mv::linear::scan::Elem>> at;
        for (int level = 0; level <= static_cast<int>(top); ++level) {
            mv::set_simd_limit(static_cast<mv::SimdLevel>(level));
            at.push_back(mv::linear::scan::binariseLevels(p, s));
        }
        for (std::size_t level = 1; level < at.size(); ++level) {
            ASSERT_EQ(at[level].size(), at[0].size()) << line;
            for (std::size_t e = 0; e < at[0].size(); ++e) {
                EXPECT_EQ(at[level][e].a, at[0][e].a) << line << " " << e;
                EXPECT_EQ(at[level][e].b, at[0][e].b) << line << " " << e;
                EXPECT_EQ(at[level][e].kind, at[0][e].kind) << line << " " << e;
            }
        }
    }
    mv::set_simd_limit(before);
}

} // namespace
