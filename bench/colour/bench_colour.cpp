// Colour area detector timings beside OpenCV on one thread, on the same HSV
// planes: (a) the selection alone (inRange on the interleaved image plus
// countNonZero), (b) with the object-size filter (inRange plus
// connectedComponentsWithStats and the area sum), and (c) (b) with the colour
// conversion from BGR in front, which our detector does not need because the
// sensor delivers the planes in the detector's model.
//
// The Ratio benchmarks time ours and OpenCV's alternately in one loop and
// report ours / OpenCV as the counter "ratio".

#include <benchmark/benchmark.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <chrono>
#include <cstdio>
#include <memory>
#include <random>

#include "Dtc_ColorArea.h"
#include "Image.h"
#include "Roi.h"

namespace {

struct Fixture
{
    int rows, cols;
    CImage hsv;          // planes
    cv::Mat bgr;         // the same scene in BGR, interleaved
    cv::Mat hsvPacked;   // the planes interleaved (what cvtColor would give)
    std::unique_ptr<CDtc_ColorArea> area;
    cv::Scalar lo, hi;

    Fixture(int c, int r, bool filter) : rows(r), cols(c), hsv(r, c, COLOR_HSV)
    {
        // Scene: background of random colours, about 300 discs of a wanted hue.
        bgr.create(r, c, CV_8UC3);
        std::mt19937 rng(7);
        std::uniform_int_distribution<int> byte(0, 255);
        for (int y = 0; y < r; ++y)
            for (int x = 0; x < c; ++x)
                bgr.at<cv::Vec3b>(y, x) = cv::Vec3b(byte(rng), byte(rng) / 4, byte(rng) / 4);
        std::uniform_int_distribution<int> px(0, c - 1), py(0, r - 1), rad(3, 20);
        for (int k = 0; k < 300; ++k)
            cv::circle(bgr, cv::Point(px(rng), py(rng)), rad(rng), cv::Scalar(20, 200, 40), cv::FILLED);
        cv::cvtColor(bgr, hsvPacked, cv::COLOR_BGR2HSV_FULL); // hue 0..255
        std::vector<cv::Mat> planes;
        cv::split(hsvPacked, planes);
        for (int k = 0; k < 3; ++k)
            std::memcpy(hsv.m_pPlane[k], planes[k].data, (size_t)r * c);

        area.reset(new CDtc_ColorArea(r, c));
        area->m_eColorModel = COLOR_HSV;
        // hue 90..150 degrees, saturation 50..100 %, value 30..100 %
        area->m_afChannelMin[0] = 90;
        area->m_afChannelMax[0] = 150;
        area->m_afChannelMin[1] = 50;
        area->m_afChannelMax[1] = 100;
        area->m_afChannelMin[2] = 30;
        area->m_afChannelMax[2] = 100;
        area->m_bObjectSizeActive = filter;
        area->m_nObjectSizeMin = 50;
        area->m_nObjectSizeMax = -1;
        area->SetRoi(new CRoi_Rectangle((r - 1) / 2.0, (c - 1) / 2.0, (r - 1) / 2.0, (c - 1) / 2.0), 0);
        // the same bytes as the detector's conversion: ceil(lo * 255 / span) .. floor(hi * 255 / span)
        lo = cv::Scalar(std::ceil(90 * 255.0 / 360), std::ceil(50 * 2.55), std::ceil(30 * 2.55));
        hi = cv::Scalar(std::floor(150 * 255.0 / 360), 255, 255);
    }

    double ours()
    {
        area->Execute(&hsv, nullptr, 0);
        return area->m_dResult;
    }

    double opencv(bool filter, bool convert)
    {
        cv::Mat packed = hsvPacked, mask;
        if (convert)
            cv::cvtColor(bgr, packed, cv::COLOR_BGR2HSV_FULL);
        cv::inRange(packed, lo, hi, mask);
        if (!filter)
            return cv::countNonZero(mask) * 100.0 / (double(rows) * cols);
        cv::Mat labels, stats, centroids;
        const int n = cv::connectedComponentsWithStats(mask, labels, stats, centroids, 8, CV_32S);
        long long selected = 0;
        for (int i = 1; i < n; ++i) {
            const int a = stats.at<int>(i, cv::CC_STAT_AREA);
            if (a >= 50)
                selected += a;
        }
        return selected * 100.0 / (double(rows) * cols);
    }
};

const int kSizes[][2] = {{640, 480}, {1280, 1024}};

void ratio(benchmark::State& state, bool filter, bool convert)
{
    cv::setNumThreads(1);
    const int* size = kSizes[state.range(0)];
    Fixture f(size[0], size[1], filter);
    const double a = f.ours(), b = f.opencv(filter, convert);
    if (std::fabs(a - b) > 1e-9)
        state.SkipWithError("scores differ");
    using clock = std::chrono::steady_clock;
    double tOurs = 0, tCv = 0;
    for (auto _ : state) {
        auto t0 = clock::now();
        benchmark::DoNotOptimize(f.ours());
        auto t1 = clock::now();
        benchmark::DoNotOptimize(f.opencv(filter, convert));
        auto t2 = clock::now();
        tOurs += std::chrono::duration<double>(t1 - t0).count();
        tCv += std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["ours_ms"] = 1e3 * tOurs / state.iterations();
    state.counters["opencv_ms"] = 1e3 * tCv / state.iterations();
    state.counters["ratio"] = tOurs / tCv;
    state.counters["score"] = a;
}

void BM_Ratio_Selection(benchmark::State& s) { ratio(s, false, false); }
void BM_Ratio_ObjectFilter(benchmark::State& s) { ratio(s, true, false); }
void BM_Ratio_ObjectFilterWithConversion(benchmark::State& s) { ratio(s, true, true); }

} // namespace

BENCHMARK(BM_Ratio_Selection)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ratio_ObjectFilter)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ratio_ObjectFilterWithConversion)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
