// Smallest enclosing rotated rectangle of a traced blob contour beside
// cv::minAreaRect on the same points, one thread each, timed alternately in
// one loop. "ours" starts from a ready contour object as minAreaRect starts
// from a ready point vector; "with_contour" also builds the contour object
// from the two coordinate arrays, as the blob detector does for every blob.

#include <algorithm>
#include <cmath>
#include <ctime>
#include <vector>

#include <benchmark/benchmark.h>

#include "CpuClock.h"
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <mvlib/mvlib.h>

namespace {

struct Contour {
    std::vector<double> rows, cols;
    std::vector<cv::Point2f> points;
};

// The outer border of a filled disc (shape 0) or a rotated rectangle (shape 1)
// of the given radius, in tracing order.
Contour traced(int shape, int radius)
{
    const int size = 2 * radius + 8;
    cv::Mat img = cv::Mat::zeros(size, size, CV_8U);
    const cv::Point2f centre(size / 2.0f + 0.3f, size / 2.0f + 0.1f);
    if (shape == 0) {
        cv::circle(img, centre, radius, cv::Scalar(255), cv::FILLED);
    } else {
        const cv::RotatedRect r(centre, cv::Size2f(2.0f * radius, 1.2f * radius), 27.0f);
        cv::Point2f corner[4];
        r.points(corner);
        std::vector<cv::Point> poly;
        for (const auto& p : corner)
            poly.emplace_back(cvRound(p.x), cvRound(p.y));
        cv::fillConvexPoly(img, poly, cv::Scalar(255));
    }
    std::vector<std::vector<cv::Point>> found;
    cv::findContours(img, found, cv::RETR_EXTERNAL, cv::CHAIN_APPROX_NONE);
    Contour c;
    for (const cv::Point& p : found.at(0)) {
        c.rows.push_back(p.y);
        c.cols.push_back(p.x);
        c.points.emplace_back(float(p.x), float(p.y));
    }
    return c;
}

void BM_SmallestRectangleRatio(benchmark::State& state)
{
    cv::setNumThreads(1);
    const Contour c = traced((int)state.range(0), (int)state.range(1));
    mv::Object xld;
    mv::gen_contour_polygon_xld(&xld, mv::Tuple(c.rows), mv::Tuple(c.cols));
    // a clock read costs a system call: each side runs `reps` times between reads
    const int reps = std::max(1, 20000 / int(c.rows.size()));
    double ours = 0, built = 0, theirs = 0;
    for (auto _ : state) {
        mv::Tuple row, col, phi, l1, l2;
        const double t0 = cpuclock::Thread();
        for (int k = 0; k < reps; ++k)
            mv::smallest_rectangle2_xld(xld, &row, &col, &phi, &l1, &l2);
        const double t1 = cpuclock::Thread();
        for (int k = 0; k < reps; ++k) {
            mv::Object fresh;
            mv::gen_contour_polygon_xld(&fresh, mv::Tuple(c.rows.data(), c.rows.size()),
                                        mv::Tuple(c.cols.data(), c.cols.size()));
            mv::smallest_rectangle2_xld(fresh, &row, &col, &phi, &l1, &l2);
        }
        const double t2 = cpuclock::Thread();
        for (int k = 0; k < reps; ++k)
            benchmark::DoNotOptimize(cv::minAreaRect(c.points));
        const double t3 = cpuclock::Thread();
        ours += t1 - t0;
        built += t2 - t1;
        theirs += t3 - t2;
    }
    state.counters["points"] = double(c.rows.size());
    state.counters["ours_over_opencv"] = ours / theirs;
    state.counters["with_contour_over_opencv"] = built / theirs;
}

} // namespace

BENCHMARK(BM_SmallestRectangleRatio)
    ->ArgNames({"shape", "radius"})
    ->ArgsProduct({{0, 1}, {28, 120, 480}})
    ->Unit(benchmark::kMicrosecond);
