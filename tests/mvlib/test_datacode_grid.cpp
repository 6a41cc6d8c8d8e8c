// A grid's map from its corners against OpenCV's perspective transform, bit for bit:
// symbols of every size over corner sets in and out of the image, turned, mirrored and
// in strong perspective, and the degenerate sets (corners on one point or one line, out
// of float range) where the library's solve gives the zero map or no finite one.

#include "datacode.h"

#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

#include <cstring>
#include <limits>
#include <random>

namespace {

// What fromCorners gave before it solved the system itself.
mv::dc::Grid referenceGrid(const cv::Point2d corners[4], int rows, int cols)
{
    mv::dc::Grid g;
    const cv::Point2f src[4] = {{0.f, 0.f}, {static_cast<float>(cols), 0.f},
                                {static_cast<float>(cols), static_cast<float>(rows)}, {0.f, static_cast<float>(rows)}};
    cv::Point2f dst[4];
    for (int i = 0; i < 4; ++i)
        dst[i] = cv::Point2f(static_cast<float>(corners[i].x), static_cast<float>(corners[i].y));
    const cv::Mat m = cv::getPerspectiveTransform(src, dst);
    if (m.empty() || !cv::checkRange(m))
        return g;
    g.H = cv::Matx33d(m);
    g.rows = rows;
    g.cols = cols;
    return g;
}

void expectSameGrid(const cv::Point2d corners[4], int rows, int cols)
{
    const mv::dc::Grid want = referenceGrid(corners, rows, cols), got = mv::dc::Grid::fromCorners(corners, rows, cols);
    ASSERT_EQ(got.rows, want.rows);
    ASSERT_EQ(got.cols, want.cols);
    ASSERT_EQ(std::memcmp(got.H.val, want.H.val, sizeof want.H.val), 0)
        << "corners " << corners[0] << corners[1] << corners[2] << corners[3] << " size " << rows << "x" << cols
        << "\n got " << got.H << "\nwant " << want.H;
}

TEST(DataCodeGrid, MapFromCornersIsTheLibrarysBitForBit)
{
    std::mt19937 rng(20261217);
    std::uniform_real_distribution<double> at(-50.0, 2000.0), off(-0.5, 0.5), spread(0.0, 1.0);
    std::uniform_int_distribution<int> size(8, 177);
    for (int n = 0; n < 20000; ++n) {
        cv::Point2d k[4];
        if (n % 2) {
            // A square turned about its centre, each corner a little off, perspective from the spread.
            const cv::Point2d c(at(rng), at(rng));
            const double side = 10 + 400 * spread(rng), turn = 6.283185307179586 * spread(rng);
            for (int i = 0; i < 4; ++i) {
                const double a = turn + i * 1.5707963267948966, r = side * (0.7 + 0.6 * spread(rng));
                k[i] = c + cv::Point2d(r * std::cos(a) + off(rng), r * std::sin(a) + off(rng));
            }
        } else {
            for (cv::Point2d& p : k)
                p = cv::Point2d(at(rng), at(rng));
        }
        if (n % 7 == 0)
            std::swap(k[1], k[3]); // mirrored
        const int rows = size(rng), cols = n % 3 ? rows : size(rng);
        expectSameGrid(k, rows, cols);
        if (HasFatalFailure())
            return;
    }
}

TEST(DataCodeGrid, DegenerateCornersGiveTheLibrarysMap)
{
    const double huge = 1e39, nan = std::numeric_limits<double>::quiet_NaN();
    const cv::Point2d cases[][4] = {
        {{5, 5}, {5, 5}, {5, 5}, {5, 5}},          // one point
        {{0, 0}, {10, 10}, {20, 20}, {30, 30}},    // one line
        {{0, 0}, {10, 0}, {10, 0}, {0, 10}},       // two corners on one point
        {{0, 0}, {10, 0}, {0, 10}, {10, 10}},      // crossed sides
        {{0, 0}, {1e-30, 0}, {1e-30, 1e-30}, {0, 1e-30}},
        {{0, 0}, {huge, 0}, {huge, huge}, {0, huge}}, // past float range
        {{nan, 0}, {10, 0}, {10, 10}, {0, 10}},
        {{100.25, 40.5}, {180.75, 42}, {178.5, 121.25}, {98, 119.75}},
    };
    for (const auto& k : cases) {
        for (int size : {1, 10, 21, 144}) {
            expectSameGrid(k, size, size);
            if (HasFatalFailure())
                return;
        }
    }
}

} // namespace
