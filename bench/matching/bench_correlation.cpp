// Correlation pyramid search against OpenCV's full-resolution template
// matching (TM_CCOEFF_NORMED, one thread) on the same 1280x1024 image.
//
// Counters: row_err / col_err, the distance of the found position to the true
// one (pixels; both methods refined to sub-pixel precision by a parabola
// through the best score and its neighbours); for the pyramid search also
// ratio, the OpenCV time divided by ours, and vs_cv, the distance between the
// two positions, measured in the same run.
//
// BM_PyramidRatio is the fair comparison: OpenCV does the same pyramid search
// (pyrDown of the scene, exhaustive TM_CCOEFF_NORMED at the top level, a small
// window around the doubled position on each level below, parabola fit at the
// bottom), timed alternately with ours in one loop; "ratio" is ours / OpenCV.
// The full-resolution matchTemplate above is a different, larger job.

#include "Correlation3B.h"
#include "Image.h"
#include "Roi.h"

#include <benchmark/benchmark.h>

#include "CpuClock.h"
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <chrono>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <vector>

namespace {

constexpr int kRows = 1024;
constexpr int kCols = 1280;
// Sub-pixel position of the pattern's top-left corner in the search image.
constexpr double kTop = 411.3;
constexpr double kLeft = 517.6;

cv::Mat makeScene()
{
    cv::Mat noise(kRows, kCols, CV_32F);
    cv::RNG rng(11);
    rng.fill(noise, cv::RNG::UNIFORM, 0.0, 255.0);
    cv::GaussianBlur(noise, noise, cv::Size(0, 0), 3.0);
    cv::normalize(noise, noise, 20, 235, cv::NORM_MINMAX);
    cv::Mat scene;
    noise.convertTo(scene, CV_8U);
    return scene;
}

struct Setup
{
    cv::Mat scene;   // the search image
    cv::Mat pattern; // size x size, cut at (kTop, kLeft) with bilinear sampling
    int size;
};

const Setup& setup(int size)
{
    static std::map<int, Setup> cache;
    auto it = cache.find(size);
    if (it != cache.end())
        return it->second;
    Setup s;
    s.size = size;
    s.scene = makeScene();
    cv::Mat m = (cv::Mat_<double>(2, 3) << 1, 0, kLeft, 0, 1, kTop);
    cv::warpAffine(s.scene, s.pattern, m, cv::Size(size, size), cv::INTER_LINEAR | cv::WARP_INVERSE_MAP);
    return cache.emplace(size, s).first->second;
}

// Milliseconds per call and the sub-pixel top-left corner OpenCV found, per
// pattern size, for the comparison in the pyramid search's counters.
struct Baseline
{
    double ms = 0;
    double top = 0;
    double left = 0;
};
std::map<int, Baseline>& baselines()
{
    static std::map<int, Baseline> b;
    return b;
}

// Vertex of the parabola through three neighbouring scores.
double vertex(float a, float m, float b)
{
    const double d = 2.0 * (a + b - 2.0 * m);
    return std::fabs(d) > 1e-12 ? (a - b) / d : 0.0;
}

void BM_OpenCvMatchTemplate(benchmark::State& state)
{
    cv::setNumThreads(1);
    const Setup& s = setup(static_cast<int>(state.range(0)));
    cv::Mat result;
    cv::Point best;
    double seconds = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        cv::matchTemplate(s.scene, s.pattern, result, cv::TM_CCOEFF_NORMED);
        cv::minMaxLoc(result, nullptr, nullptr, nullptr, &best);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        benchmark::DoNotOptimize(best);
    }
    // Refined to sub-pixel precision as the pyramid search does.
    double top = best.y, left = best.x;
    if (best.y > 0 && best.y + 1 < result.rows)
        top += vertex(result.at<float>(best.y - 1, best.x), result.at<float>(best.y, best.x),
                      result.at<float>(best.y + 1, best.x));
    if (best.x > 0 && best.x + 1 < result.cols)
        left += vertex(result.at<float>(best.y, best.x - 1), result.at<float>(best.y, best.x),
                       result.at<float>(best.y, best.x + 1));
    baselines()[s.size] = Baseline{seconds * 1000.0 / state.iterations(), top, left};
    state.counters["row_err"] = std::fabs(top - kTop);
    state.counters["col_err"] = std::fabs(left - kLeft);
}

void BM_PyramidSearch(benchmark::State& state)
{
    const Setup& s = setup(static_cast<int>(state.range(0)));
    const int levels = static_cast<int>(state.range(1));
    CImage scene(const_cast<unsigned char*>(s.scene.data), kRows, kCols);
    std::vector<std::unique_ptr<CImage>> pyramid;
    pyramid.push_back(std::make_unique<CImage>(s.size, s.size, COLOR_SINGLE));
    std::memcpy(pyramid[0]->m_pPlane[0], s.pattern.data, static_cast<size_t>(s.size) * s.size);
    for (int k = 1; k < levels; ++k) {
        CImage* next = nullptr;
        ReduceSubimage(pyramid.back().get(), nullptr, &next, false);
        pyramid.emplace_back(next);
    }
    std::vector<CImage*> raw;
    std::vector<float> means(levels), variances(levels);
    for (int k = 0; k < levels; ++k) {
        raw.push_back(pyramid[k].get());
        Correlation3B_PatternStatistics(raw[k], &means[k], &variances[k]);
    }
    std::vector<int> offsets(static_cast<size_t>(s.size) * s.size);
    // The whole image as the range of pattern centres.
    CRoi_Rectangle search((kRows - 1) / 2.0, (kCols - 1) / 2.0, (kRows - 1) / 2.0, (kCols - 1) / 2.0);

    double score = -1, row = 0, col = 0, angle = 0;
    int found = 0;
    double seconds = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        Correlation3B_Find(&scene, raw.data(), nullptr, offsets.data(), means.data(), variances.data(), levels, 0.0f,
                           &search, 0, &score, &row, &col, &angle, &found);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        benchmark::DoNotOptimize(row);
    }
    // The search reports the pattern position by the pixel at floor((size - 1) / 2).
    const double offset = std::floor((s.size - 1) / 2.0);
    state.counters["found"] = found;
    state.counters["score"] = score;
    state.counters["row_err"] = std::fabs(row - offset - kTop);
    state.counters["col_err"] = std::fabs(col - offset - kLeft);
    const double ours = seconds * 1000.0 / state.iterations();
    const auto it = baselines().find(s.size);
    if (it != baselines().end() && ours > 0) {
        state.counters["ratio"] = it->second.ms / ours;
        state.counters["vs_cv"] = std::hypot(row - offset - it->second.top, col - offset - it->second.left);
    }
}

// OpenCV's side of the same pyramid search. The pattern pyramid is built once,
// as ours; the scene pyramid on every run, as ours.
struct CvPyramidSearch
{
    std::vector<cv::Mat> patterns;
    std::vector<cv::Mat> scenes;
    cv::Mat result;
    CvPyramidSearch(const Setup& s, int levels)
    {
        patterns.push_back(s.pattern);
        for (int k = 1; k < levels; ++k) {
            cv::Mat next;
            cv::pyrDown(patterns.back(), next);
            patterns.push_back(next);
        }
        scenes.resize(levels);
    }
    cv::Point2d run(const cv::Mat& scene)
    {
        const int levels = static_cast<int>(patterns.size());
        scenes[0] = scene;
        for (int k = 1; k < levels; ++k)
            cv::pyrDown(scenes[k - 1], scenes[k]);
        cv::Point best;
        cv::matchTemplate(scenes[levels - 1], patterns[levels - 1], result, cv::TM_CCOEFF_NORMED);
        cv::minMaxLoc(result, nullptr, nullptr, nullptr, &best);
        cv::Point origin(0, 0);
        for (int k = levels - 2; k >= 0; --k) {
            const cv::Mat& sc = scenes[k];
            const cv::Mat& pt = patterns[k];
            const int x0 = std::max(0, 2 * best.x - 2), y0 = std::max(0, 2 * best.y - 2);
            const int x1 = std::min(sc.cols - pt.cols, 2 * best.x + 2), y1 = std::min(sc.rows - pt.rows, 2 * best.y + 2);
            const cv::Rect window(x0, y0, x1 - x0 + pt.cols, y1 - y0 + pt.rows);
            cv::matchTemplate(sc(window), pt, result, cv::TM_CCOEFF_NORMED);
            cv::Point local;
            cv::minMaxLoc(result, nullptr, nullptr, nullptr, &local);
            origin = cv::Point(x0, y0);
            best = local + origin;
        }
        const cv::Point l = best - origin;
        double top = best.y, left = best.x;
        if (l.y > 0 && l.y + 1 < result.rows)
            top += vertex(result.at<float>(l.y - 1, l.x), result.at<float>(l.y, l.x), result.at<float>(l.y + 1, l.x));
        if (l.x > 0 && l.x + 1 < result.cols)
            left += vertex(result.at<float>(l.y, l.x - 1), result.at<float>(l.y, l.x), result.at<float>(l.y, l.x + 1));
        return cv::Point2d(left, top);
    }
};

void BM_PyramidRatio(benchmark::State& state)
{
    cv::setNumThreads(1);
    const Setup& s = setup(static_cast<int>(state.range(0)));
    const int levels = static_cast<int>(state.range(1));
    CImage scene(const_cast<unsigned char*>(s.scene.data), kRows, kCols);
    std::vector<std::unique_ptr<CImage>> pyramid;
    pyramid.push_back(std::make_unique<CImage>(s.size, s.size, COLOR_SINGLE));
    std::memcpy(pyramid[0]->m_pPlane[0], s.pattern.data, static_cast<size_t>(s.size) * s.size);
    for (int k = 1; k < levels; ++k) {
        CImage* next = nullptr;
        ReduceSubimage(pyramid.back().get(), nullptr, &next, false);
        pyramid.emplace_back(next);
    }
    std::vector<CImage*> raw;
    std::vector<float> means(levels), variances(levels);
    for (int k = 0; k < levels; ++k) {
        raw.push_back(pyramid[k].get());
        Correlation3B_PatternStatistics(raw[k], &means[k], &variances[k]);
    }
    std::vector<int> offsets(static_cast<size_t>(s.size) * s.size);
    CRoi_Rectangle search((kRows - 1) / 2.0, (kCols - 1) / 2.0, (kRows - 1) / 2.0, (kCols - 1) / 2.0);
    CvPyramidSearch cvside(s, levels);
    double score = -1, row = 0, col = 0, angle = 0;
    int found = 0;
    cv::Point2d theirPos;
    double ours = 0, theirs = 0;
    for (auto _ : state) {
        const auto t0 = cpuclock::Thread();
        Correlation3B_Find(&scene, raw.data(), nullptr, offsets.data(), means.data(), variances.data(), levels, 0.0f,
                           &search, 0, &score, &row, &col, &angle, &found);
        benchmark::DoNotOptimize(row);
        const auto t1 = cpuclock::Thread();
        theirPos = cvside.run(s.scene);
        benchmark::DoNotOptimize(theirPos);
        const auto t2 = cpuclock::Thread();
        ours += (t1 - t0);
        theirs += (t2 - t1);
    }
    const double offset = std::floor((s.size - 1) / 2.0);
    state.counters["ours_ms"] = ours * 1e3 / state.iterations();
    state.counters["cv_ms"] = theirs * 1e3 / state.iterations();
    state.counters["ratio"] = ours / theirs;
    state.counters["row_err"] = std::fabs(row - offset - kTop);
    state.counters["col_err"] = std::fabs(col - offset - kLeft);
    state.counters["cv_row_err"] = std::fabs(theirPos.y - kTop);
    state.counters["cv_col_err"] = std::fabs(theirPos.x - kLeft);
}

} // namespace

BENCHMARK(BM_PyramidRatio)->Args({64, 3})->Args({64, 4})->Args({128, 3})->Args({128, 4})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenCvMatchTemplate)->Arg(64)->Arg(128)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PyramidSearch)->Args({64, 3})->Args({64, 4})->Args({128, 3})->Args({128, 4})->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
