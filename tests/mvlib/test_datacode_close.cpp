// The data-code outline's closing of a binary mask against OpenCV's closing by
// the same ellipse: every odd kernel size, masks from one pixel (smaller than
// the kernel) to several 64-bit words wide, random and structured content, at
// every kernel level the processor runs. And the outline's Otsu level and its
// largest contour against OpenCV's on the same pixels, and the outline whatever the
// thread's mask buffer held before.

#include "datacode.h"
#include "datacode_find_internal.h"

#include <gtest/gtest.h>

#include <mvlib/simd.h>

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

cv::Mat maskOf(int rows, int cols, int pattern, cv::RNG& rng)
{
    cv::Mat m(rows, cols, CV_8UC1, cv::Scalar(0));
    switch (pattern) {
    case 0: // sparse, mid and dense noise
    case 1:
    case 2: {
        const double share[] = {0.08, 0.5, 0.92};
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < cols; ++x)
                m.at<std::uint8_t>(y, x) = rng.uniform(0.0, 1.0) < share[pattern] ? 255 : 0;
        break;
    }
    case 3: { // modules of a random size, their gaps for the closing to bridge
        const int module = rng.uniform(1, 9);
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < cols; ++x)
                if (((x / module) + (y / module)) % 2 == 0 || (x / module) % 3 == 0)
                    m.at<std::uint8_t>(y, x) = 255;
        break;
    }
    case 4: // lines and a frame at the mask's edges
        cv::rectangle(m, cv::Rect(0, 0, cols, rows), cv::Scalar(255), 1);
        for (int i = 0; i < 4; ++i)
            cv::line(m, cv::Point(rng.uniform(0, cols), rng.uniform(0, rows)),
                     cv::Point(rng.uniform(0, cols), rng.uniform(0, rows)), cv::Scalar(255), rng.uniform(1, 4));
        break;
    case 5: // all set
        m.setTo(255);
        break;
    default: // all clear
        break;
    }
    return m;
}

TEST(DataCodeClose, SameAsOpenCvClosingByTheEllipse)
{
    // Around one and two 64-bit words, odd widths, and sizes below the kernel's.
    const cv::Size sizes[] = {{1, 1},   {2, 1},   {1, 3},   {7, 5},    {3, 40},  {40, 2},   {63, 9},
                              {64, 17}, {65, 30}, {70, 66}, {127, 61}, {128, 3}, {131, 80}, {200, 37}};
    cv::RNG rng(20261216);
    // Even kernels too: the outline's bridge of an odd run gives one.
    for (int k = 2; k <= 61; ++k) {
        const cv::Mat element = cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(k, k));
        for (const cv::Size& size : sizes) {
            for (int pattern = 0; pattern < 7; ++pattern) {
                const cv::Mat mask = maskOf(size.height, size.width, pattern, rng);
                cv::Mat expected;
                cv::morphologyEx(mask, expected, cv::MORPH_CLOSE, element);
                for (mv::SimdLevel level : {mv::SimdLevel::Scalar, mv::SimdLevel::Avx2}) {
                    if (level > mv::simd_level())
                        continue;
                    const mv::SimdLevel before = mv::set_simd_limit(level);
                    cv::Mat got = mask.clone();
                    mv::dc::closeBinaryMask(got, k);
                    mv::set_simd_limit(before);
                    bool same = got.size() == expected.size();
                    for (int y = 0; same && y < got.rows; ++y)
                        same = std::memcmp(got.ptr(y), expected.ptr(y), static_cast<std::size_t>(got.cols)) == 0;
                    ASSERT_TRUE(same) << "k " << k << ", " << size.width << "x" << size.height << ", pattern " << pattern
                                      << ", level " << static_cast<int>(level);
                }
            }
        }
    }
}

TEST(DataCodeContour, SameLargestContourAsOpenCv)
{
    cv::RNG rng(20261218);
    for (const cv::Size& size : {cv::Size(1, 1), cv::Size(5, 3), cv::Size(64, 1), cv::Size(70, 66), cv::Size(131, 80),
                                 cv::Size(320, 240)}) {
        // The patterns of the closing's test, and more: rings holding pieces in their
        // holes, pieces of the same area, closed clutter as the outline sees it.
        for (int pattern = 0; pattern < 10; ++pattern) {
            cv::Mat mask;
            if (pattern < 7) {
                mask = maskOf(size.height, size.width, pattern, rng);
            } else {
                mask = cv::Mat(size, CV_8UC1, cv::Scalar(0));
                if (pattern == 7) { // a ring with a larger block inside, a square beside it
                    cv::rectangle(mask, cv::Rect(1, 1, size.width / 2, size.height - 2), cv::Scalar(255), 1);
                    cv::rectangle(mask, cv::Rect(3, 3, size.width / 2 - 4, size.height - 6), cv::Scalar(255), cv::FILLED);
                    cv::rectangle(mask, cv::Rect(size.width / 2 + 3, 2, 4, 4), cv::Scalar(255), cv::FILLED);
                } else if (pattern == 8) { // two blocks of one area: the first OpenCV gives wins
                    cv::rectangle(mask, cv::Rect(size.width / 2 + 1, 0, 5, 6), cv::Scalar(255), cv::FILLED);
                    cv::rectangle(mask, cv::Rect(0, size.height / 2, 6, 5), cv::Scalar(255), cv::FILLED);
                } else { // bars, blocks and lines closed as the outline closes them
                    for (int i = 0; i < 30; ++i) {
                        const cv::Point p(rng.uniform(0, size.width), rng.uniform(0, size.height));
                        if (i % 3 == 0)
                            cv::rectangle(mask, cv::Rect(p, cv::Size(rng.uniform(2, 20), rng.uniform(2, 20))), cv::Scalar(255),
                                          cv::FILLED);
                        else
                            cv::line(mask, p, cv::Point(rng.uniform(0, size.width), rng.uniform(0, size.height)),
                                     cv::Scalar(255), 1 + i % 4);
                    }
                    mv::dc::closeBinaryMask(mask, 11);
                }
            }
            std::vector<std::vector<cv::Point>> contours;
            cv::findContours(mask.clone(), contours, cv::RETR_EXTERNAL, cv::CHAIN_APPROX_SIMPLE);
            const std::vector<cv::Point>* expected = nullptr;
            double expectedArea = 0;
            for (const auto& c : contours)
                if (cv::contourArea(c) > expectedArea) {
                    expectedArea = cv::contourArea(c);
                    expected = &c;
                }
            double area = -1;
            const std::vector<cv::Point> got = mv::dc::largestContour(mask, &area);
            const std::string where = std::to_string(size.width) + "x" + std::to_string(size.height) + ", pattern " +
                                      std::to_string(pattern);
            EXPECT_EQ(area, expectedArea) << where;
            EXPECT_EQ(got, expected ? *expected : std::vector<cv::Point>()) << where;
        }
    }
}

// The outline's masks lie on a buffer of the thread that a read's binarized copy and
// other masks leave in any state: every path of the closing (packed bits, bytes, a
// shrunk copy) writes what it reads.
TEST(DataCodeOutline, SameOutlineWhateverTheMaskBufferHeld)
{
    // Modules of three pixels in a chequerboard: every dark run along a row is three long,
    // the kernel the bridge times three plus one. Bits (odd kernel), bytes (even kernel),
    // bytes shrunk by three (a kernel over the largest allowed).
    struct Case {
        int bridge, maxKernel;
        bool dots;
    };
    const Case cases[] = {{2, 15, true}, {3, 15, false}, {5, 7, true}};
    cv::Mat win(240, 320, CV_8UC1, cv::Scalar(220));
    for (int y = 40; y < 199; y += 3)
        for (int x = 60; x < 259; x += 3)
            if ((x / 3 + y / 3) % 2 == 0)
                win(cv::Rect(x, y, 3, 3)).setTo(40);
    for (const Case& c : cases) {
        for (const bool inverted : {false, true}) {
            cv::Point2d quad[2][4], hull[2][4];
            int hullState[2] = {-2, -2};
            double dots[2] = {-1, -1}, level[2] = {-1, -1};
            bool found[2];
            for (int k = 0; k < 2; ++k) {
                mv::dc::windowMaskScratch(win.rows + 2, win.cols + 2).setTo(k == 0 ? 0 : 255);
                found[k] = mv::dc::outlineQuad(win, inverted, quad[k], c.bridge, c.maxKernel, c.dots ? &dots[k] : nullptr,
                                               2.0, true, hull[k], &hullState[k], &level[k]);
            }
            const std::string where = "bridge " + std::to_string(c.bridge) + (inverted ? ", inverted" : "");
            EXPECT_EQ(found[0], found[1]) << where;
            EXPECT_EQ(hullState[0], hullState[1]) << where;
            EXPECT_EQ(dots[0], dots[1]) << where;
            EXPECT_EQ(level[0], level[1]) << where;
            for (int i = 0; i < 4 && found[0]; ++i) {
                EXPECT_EQ(quad[0][i], quad[1][i]) << where;
                EXPECT_EQ(hull[0][i], hull[1][i]) << where;
            }
        }
    }
}

// The share of an outline's dark pixels in pieces of at most three runs squared (the
// median dark run along every second row): as OpenCV's 8-connected components count it.
TEST(DataCodeOutline, DotShareAsOpenCvComponentsCountIt)
{
    cv::RNG rng(4242);
    for (const cv::Size& size : {cv::Size(160, 120), cv::Size(333, 250)}) {
        // Dots, blocks, lines, and pieces that meet only at a corner or through a run below.
        cv::Mat win(size, CV_8UC1, cv::Scalar(200));
        for (int i = 0; i < 300; ++i) {
            const cv::Point p(rng.uniform(0, size.width), rng.uniform(0, size.height));
            const int kind = i % 5;
            if (kind < 2)
                cv::rectangle(win, cv::Rect(p, cv::Size(2, 2)), cv::Scalar(30), cv::FILLED);
            else if (kind == 2)
                cv::rectangle(win, cv::Rect(p, cv::Size(rng.uniform(3, 12), rng.uniform(3, 12))), cv::Scalar(40), cv::FILLED);
            else if (kind == 3)
                cv::line(win, p, cv::Point(rng.uniform(0, size.width), rng.uniform(0, size.height)), cv::Scalar(50), 1);
            else
                cv::line(win, p, p + cv::Point(rng.uniform(-20, 20), 0), cv::Scalar(35), 1, cv::LINE_8);
        }
        for (const bool inverted : {false, true}) {
            const int level = mv::dc::otsuThreshold(win);
            cv::Mat mask = inverted ? win > level : win <= level;
            std::vector<int> lengths;
            for (int y = 0; y < mask.rows; y += 2)
                for (int x = 0; x < mask.cols;) {
                    if (!mask.at<std::uint8_t>(y, x)) {
                        ++x;
                        continue;
                    }
                    const int x0 = x;
                    while (x < mask.cols && mask.at<std::uint8_t>(y, x))
                        ++x;
                    if (x < mask.cols)
                        lengths.push_back(x - x0);
                }
            ASSERT_GE(lengths.size(), 8u);
            std::nth_element(lengths.begin(), lengths.begin() + static_cast<std::ptrdiff_t>(lengths.size() / 2), lengths.end());
            const int run = lengths[lengths.size() / 2];
            cv::Mat labels, stats, centres;
            const int n = cv::connectedComponentsWithStats(mask, labels, stats, centres, 8);
            double small = 0, all = 0;
            for (int i = 1; i < n; ++i) {
                const int area = stats.at<int>(i, cv::CC_STAT_AREA);
                all += area;
                if (area <= 3.0 * run * run)
                    small += area;
            }
            cv::Point2d quad[4];
            double dots = -1;
            mv::dc::outlineQuad(win, inverted, quad, 2, 15, &dots, 2.0);
            EXPECT_EQ(dots, small / all) << size.width << "x" << size.height << (inverted ? ", inverted" : "");
        }
    }
}

TEST(DataCodeOtsu, SameLevelAsOpenCv)
{
    cv::RNG rng(20261217);
    struct Case {
        const char* name;
        cv::Size size;
        int kind; // 0 uniform noise, 1 two grey levels, 2 one grey value, 3 blurred ground with dark bars
    };
    const Case cases[] = {{"one pixel", {1, 1}, 0},        {"tail of three", {7, 5}, 0},
                          {"noise", {320, 240}, 0},        {"two levels", {65, 33}, 1},
                          {"flat", {40, 40}, 2},           {"bars on ground", {321, 241}, 3},
                          {"one row", {1000, 1}, 3},       {"one column", {1, 300}, 1}};
    for (const Case& c : cases) {
        // A view inside a larger image too: its rows lie apart.
        cv::Mat big(c.size.height + 6, c.size.width + 10, CV_8UC1);
        rng.fill(big, cv::RNG::UNIFORM, 0, 256);
        cv::Mat img = big(cv::Rect(3, 2, c.size.width, c.size.height));
        switch (c.kind) {
        case 0:
            break;
        case 1:
            for (int y = 0; y < img.rows; ++y)
                for (int x = 0; x < img.cols; ++x)
                    img.at<std::uint8_t>(y, x) = (x * 7 + y * 3) % 5 == 0 ? 60 : 190;
            break;
        case 2:
            img.setTo(128);
            break;
        default:
            rng.fill(img, cv::RNG::UNIFORM, 150, 230);
            cv::GaussianBlur(img, img, cv::Size(0, 0), 2.0);
            for (int x = 0; x + 3 < img.cols; x += 11)
                img.colRange(x, x + 3).setTo(40);
            break;
        }
        for (const cv::Mat& m : {img, cv::Mat(img.clone())}) {
            cv::Mat unused;
            const double expected = cv::threshold(m, unused, 0, 255, cv::THRESH_BINARY | cv::THRESH_OTSU);
            EXPECT_EQ(mv::dc::otsuThreshold(m), static_cast<int>(expected)) << c.name << (m.isContinuous() ? "" : " (view)");
        }
    }
}

} // namespace
