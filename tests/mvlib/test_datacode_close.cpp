// The data-code outline's closing of a binary mask against OpenCV's closing by
// the same ellipse: every odd kernel size, masks from one pixel (smaller than
// the kernel) to several 64-bit words wide, random and structured content, at
// every kernel level the processor runs.

#include "datacode.h"

#include <gtest/gtest.h>

#include <mvlib/simd.h>

#include <opencv2/imgproc.hpp>

#include <cstdint>
#include <cstring>
#include <string>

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

} // namespace
