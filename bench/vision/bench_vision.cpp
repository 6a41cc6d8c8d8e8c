// Region scan and caliper against OpenCV doing the same job in the same run.
//
// The *Ratio benchmarks are the measure: they time our call and the fair
// OpenCV baseline alternately in one loop and report ours / OpenCV as the
// counter "ratio" (below 1: ours is faster). The fair baselines do the same
// work the fastest way OpenCV offers: unmasked cv::mean over the same
// rectangle; one warpAffine per probe over the lines the rays sample, one
// Sobel and one blur over all rays, then a per-ray extremum. The "Legacy" cases are kept for reference only:
// a masked mean and 500 tiny calls per run are weaker baselines.
#include "Dtc_Brightness.h"
#include "Dtc_Caliper.h"

#include <benchmark/benchmark.h>

#include "CpuClock.h"
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <chrono>
#include <ctime>
#include <cmath>
#include <cstdio>
#include <memory>

namespace {

constexpr int kRows = 1024;
constexpr int kCols = 1280;

// A textured test image shared by all benchmarks.
const CImage& testImage()
{
    static std::unique_ptr<CImage> img = [] {
        std::unique_ptr<CImage> i(new CImage(kRows, kCols, COLOR_SINGLE));
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kCols; ++c)
                i->m_pPlane[0][r * kCols + c] = static_cast<unsigned char>((r * 7 + c * 13 + (c / 100) * 60) & 0xff);
        return i;
    }();
    return *img;
}

cv::Mat testMat()
{
    const CImage& img = testImage();
    return cv::Mat(kRows, kCols, CV_8UC1, img.m_pPlane[0]);
}

// The whole image as a region: rows 0..1023, columns 0..1279.
void fullFrame(CRoi* r)
{
    r->m_nPurpose = ROI_PURPOSE_SEARCH;
    r->m_dCenterRow = (kRows - 1) / 2.0;
    r->m_dCenterCol = (kCols - 1) / 2.0;
    r->m_dHalfHeight = (kRows - 1) / 2.0;
    r->m_dHalfWidth = (kCols - 1) / 2.0;
    r->m_dAngle = 0;
}

// Brightness needs the image to stay unchanged; Execute takes a non-const image.
CImage* image() { return const_cast<CImage*>(&testImage()); }

void BM_BrightnessScanPlain(benchmark::State& state)
{
    CDtc_Brightness b(kRows, kCols);
    auto* r = new CRoi_Rectangle;
    fullFrame(r);
    // a region that touches the border exactly is outside: shrink by a hair
    r->m_dHalfHeight -= 0.01;
    r->m_dHalfWidth -= 0.01;
    b.SetRoi(r, 0);
    for (auto _ : state) {
        b.Execute(image(), nullptr, 0);
        benchmark::DoNotOptimize(b.m_dResult);
    }
    state.SetItemsProcessed(state.iterations() * kRows * kCols);
}
BENCHMARK(BM_BrightnessScanPlain)->Unit(benchmark::kMicrosecond);

void BM_BrightnessScanMasked(benchmark::State& state)
{
    CDtc_Brightness b(kRows, kCols);
    auto* m = new CRoi_RectangleMask;
    fullFrame(m);
    m->ResizeMask(kRows, kCols);
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c)
            m->m_pMask[r * kCols + c] = ((r / 64 + c / 64) & 1) ? 3 : 2; // a checkerboard of cells
    b.SetRoi(m, 0);
    for (auto _ : state) {
        b.Execute(image(), nullptr, 0);
        benchmark::DoNotOptimize(b.m_dResult);
    }
    state.SetItemsProcessed(state.iterations() * kRows * kCols);
}
BENCHMARK(BM_BrightnessScanMasked)->Unit(benchmark::kMicrosecond);

void BM_LegacyCvMeanMasked(benchmark::State& state)
{
    const cv::Mat img = testMat();
    cv::Mat mask(kRows, kCols, CV_8UC1, cv::Scalar(255));
    for (auto _ : state) {
        cv::Scalar m = cv::mean(img, mask);
        benchmark::DoNotOptimize(m);
    }
    state.SetItemsProcessed(state.iterations() * kRows * kCols);
}
BENCHMARK(BM_LegacyCvMeanMasked)->Unit(benchmark::kMicrosecond);

void BM_CvMeanCheckerMask(benchmark::State& state)
{
    const cv::Mat img = testMat();
    cv::Mat mask(kRows, kCols, CV_8UC1);
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c)
            mask.at<unsigned char>(r, c) = ((r / 64 + c / 64) & 1) ? 255 : 0;
    for (auto _ : state) {
        cv::Scalar m = cv::mean(img, mask);
        benchmark::DoNotOptimize(m);
    }
    state.SetItemsProcessed(state.iterations() * kRows * kCols);
}
BENCHMARK(BM_CvMeanCheckerMask)->Unit(benchmark::kMicrosecond);

// Two 300 x 100 probes (half width 150, half height 50), 100 rays each, 200 pixels apart.
constexpr double kProbeRow = 500, kProbeCol0 = 400, kProbeCol1 = 600, kAngle = 0.2;

void BM_Caliper(benchmark::State& state)
{
    CDtc_Caliper c(kRows, kCols);
    c.m_eProbeType = CALIPER_TWO_ROI_DISTANCE;
    c.m_nNumRay[0] = c.m_nNumRay[1] = 100;
    c.m_bInterpolation = state.range(0) != 0;
    c.m_dDistanceMax = 1000;
    c.SetRoi(new CRoi_Rectangle(kProbeRow, kProbeCol0, 50, 150, kAngle), 0);
    c.SetRoi(new CRoi_Rectangle(kProbeRow, kProbeCol1, 50, 150, kAngle), 1);
    for (auto _ : state) {
        c.Execute(image(), nullptr, 0);
        benchmark::DoNotOptimize(c.m_dDistance);
    }
}
BENCHMARK(BM_Caliper)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Baseline: OpenCV rectifies each probe, sums each ray's rows into a profile
// and differentiates and smooths it.
void BM_LegacyCvCaliperBaseline(benchmark::State& state)
{
    const cv::Mat img = testMat();
    const int interp = state.range(0) ? cv::INTER_LINEAR : cv::INTER_NEAREST;
    cv::Mat patch, strip, profile, gradient, smooth;
    for (auto _ : state) {
        for (double col : {kProbeCol0, kProbeCol1}) {
            // rows of the patch run along the region's row axis (angle), columns along its column axis
            const double cs = std::cos(kAngle), sn = std::sin(kAngle);
            cv::Mat m = (cv::Mat_<double>(2, 3) << cs, -sn, 0, sn, cs, 0);
            // map patch (x = j, y = i) to image (col, row): col = c0 + (i-50) sn + (j-150) cs, row = r0 + (i-50) cs - (j-150) sn
            cv::Mat a = (cv::Mat_<double>(2, 3) << cs, sn, col - 150 * cs - 50 * sn, -sn, cs, kProbeRow + 150 * sn - 50 * cs);
            cv::warpAffine(img, patch, a, cv::Size(301, 101), interp | cv::WARP_INVERSE_MAP);
            benchmark::DoNotOptimize(m);
            for (int k = 0; k < 100; ++k) {
                strip = patch.rowRange(k, k + 2);
                cv::reduce(strip, profile, 0, cv::REDUCE_SUM, CV_32S);
                profile.convertTo(profile, CV_32F);
                cv::Sobel(profile, gradient, CV_32F, 1, 0, 1);
                cv::GaussianBlur(gradient, smooth, cv::Size(7, 1), 1.0);
                cv::Point maxLoc;
                cv::minMaxLoc(smooth, nullptr, nullptr, nullptr, &maxLoc);
                benchmark::DoNotOptimize(maxLoc);
            }
        }
    }
}
BENCHMARK(BM_LegacyCvCaliperBaseline)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

double seconds(double a, double b) { return b - a; }

// Plain rectangle brightness against unmasked cv::mean over the same pixels.
void BM_BrightnessRatio(benchmark::State& state)
{
    cv::setNumThreads(1);
    CDtc_Brightness b(kRows, kCols);
    auto* r = new CRoi_Rectangle;
    fullFrame(r);
    r->m_dHalfHeight -= 0.01;
    r->m_dHalfWidth -= 0.01;
    b.SetRoi(r, 0);
    const cv::Mat img = testMat();
    const cv::Mat region = img(cv::Rect(0, 0, kCols, kRows)); // the rows and columns the scan lines cover
    double ours = 0, theirs = 0;
    for (auto _ : state) {
        const auto t0 = cpuclock::Thread();
        b.Execute(image(), nullptr, 0);
        benchmark::DoNotOptimize(b.m_dResult);
        const auto t1 = cpuclock::Thread();
        cv::Scalar m = cv::mean(region);
        benchmark::DoNotOptimize(m);
        const auto t2 = cpuclock::Thread();
        ours += seconds(t0, t1);
        theirs += seconds(t1, t2);
    }
    state.counters["ours_us"] = ours * 1e6 / state.iterations();
    state.counters["cv_us"] = theirs * 1e6 / state.iterations();
    state.counters["ratio"] = ours / theirs;
}
BENCHMARK(BM_BrightnessRatio)->Unit(benchmark::kMicrosecond);

// The caliper's work batched in OpenCV: each probe rectified by one warpAffine
// over the lines the rays sample (each of the 100 rays of a 101-pixel probe
// spans three lines, 1 pixel apart, centred half a pixel off the probe's own
// rows: 102 lines), the 100 ray profiles (three patch rows each) as one
// matrix, one Sobel and one Gaussian blur over all of them, then the extremum
// of each ray.
struct BatchedCaliper
{
    cv::Mat patch, upper, middle, lower, profiles, gradient, smooth;
    double run(const cv::Mat& img, int interp)
    {
        const double cs = std::cos(kAngle), sn = std::sin(kAngle);
        double acc = 0;
        for (double col : {kProbeCol0, kProbeCol1}) {
            cv::Mat a = (cv::Mat_<double>(2, 3) << cs, sn, col - 150 * cs - 50.5 * sn, -sn, cs,
                         kProbeRow + 150 * sn - 50.5 * cs);
            cv::warpAffine(img, patch, a, cv::Size(301, 102), interp | cv::WARP_INVERSE_MAP);
            patch.rowRange(0, 100).convertTo(upper, CV_32F);
            patch.rowRange(1, 101).convertTo(middle, CV_32F);
            patch.rowRange(2, 102).convertTo(lower, CV_32F);
            cv::add(upper, middle, profiles);
            cv::add(profiles, lower, profiles);
            cv::Sobel(profiles, gradient, CV_32F, 1, 0, 1);
            cv::GaussianBlur(gradient, smooth, cv::Size(7, 1), 1.0);
            for (int k = 0; k < smooth.rows; ++k) {
                const float* row = smooth.ptr<float>(k);
                int best = 0;
                for (int j = 1; j < smooth.cols; ++j)
                    if (std::fabs(row[j]) > std::fabs(row[best]))
                        best = j;
                acc += best;
            }
        }
        return acc;
    }
};

void BM_CaliperRatio(benchmark::State& state)
{
    cv::setNumThreads(1);
    CDtc_Caliper c(kRows, kCols);
    c.m_eProbeType = CALIPER_TWO_ROI_DISTANCE;
    c.m_nNumRay[0] = c.m_nNumRay[1] = 100;
    c.m_bInterpolation = state.range(0) != 0;
    c.m_dDistanceMax = 1000;
    c.SetRoi(new CRoi_Rectangle(kProbeRow, kProbeCol0, 50, 150, kAngle), 0);
    c.SetRoi(new CRoi_Rectangle(kProbeRow, kProbeCol1, 50, 150, kAngle), 1);
    const cv::Mat img = testMat();
    const int interp = state.range(0) ? cv::INTER_LINEAR : cv::INTER_NEAREST;
    BatchedCaliper cvside;
    double ours = 0, theirs = 0;
    for (auto _ : state) {
        const auto t0 = cpuclock::Thread();
        c.Execute(image(), nullptr, 0);
        benchmark::DoNotOptimize(c.m_dDistance);
        const auto t1 = cpuclock::Thread();
        benchmark::DoNotOptimize(cvside.run(img, interp));
        const auto t2 = cpuclock::Thread();
        ours += seconds(t0, t1);
        theirs += seconds(t1, t2);
    }
    state.counters["ours_us"] = ours * 1e6 / state.iterations();
    state.counters["cv_us"] = theirs * 1e6 / state.iterations();
    state.counters["ratio"] = ours / theirs;
}
BENCHMARK(BM_CaliperRatio)->Arg(0)->Arg(1)->ArgName("bilinear")->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
