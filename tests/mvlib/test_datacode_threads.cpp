// A data code window's outline keeps OpenCV's work in the calling thread: the library
// spreads a large image over its thread pool, and starting the pool inside a process's
// first read cost several times the read.

#include "datacode.h"

#include <gtest/gtest.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <filesystem>
#include <iterator>

namespace {

long threadCount()
{
    const std::filesystem::directory_iterator tasks("/proc/self/task");
    return static_cast<long>(std::distance(begin(tasks), end(tasks)));
}

TEST(DataCodeThreads, LargeWindowOutlineStartsNoThreadPool)
{
    if (cv::getNumThreads() <= 1)
        GTEST_SKIP() << "OpenCV runs on one thread here";
    // Modules of four pixels over most of a 900 x 900 window, both polarities: a bridge of
    // five runs closes 21 pixels, over a kernel of 7 on a mask shrunk by three (the whole
    // window thresholded to bytes, then shrunk by area), the thresholds Otsu's.
    cv::Mat win(900, 900, CV_8UC1, cv::Scalar(230));
    cv::RNG rng(17);
    for (int y = 100; y < 800; y += 4)
        for (int x = 100; x < 800; x += 4)
            if (rng.uniform(0, 2) == 0)
                win(cv::Rect(x, y, 4, 4)).setTo(30);
    const long before = threadCount();
    for (const bool inverted : {false, true}) {
        cv::Point2d quad[4];
        double dots = 0, level = -1;
        mv::dc::outlineQuad(win, inverted, quad, 5, 7, &dots, 2.0, true, nullptr, nullptr, &level);
        EXPECT_GE(level, 30);
        EXPECT_LT(level, 230);
    }
    EXPECT_EQ(threadCount(), before);
}

} // namespace
