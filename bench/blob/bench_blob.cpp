// Blob detector timings beside cv::connectedComponentsWithStats (one thread) on
// the same binary image. Cases: (a) a few large blobs with every feature group,
// (b) about 5000 small blobs with area only, (c) a checkerboard, the worst case
// for labelling (one run per pixel pair, every run merged diagonally).
//
// "Core" is what OpenCV's call also does: threshold, labelling, area, bounding
// box and centre. OpenCV's side thresholds the grey image itself and labels
// with CCL_BBDT and with CCL_SPAGHETTI; the faster of the two is the baseline.
// The Ratio benchmarks time ours and OpenCV's alternately in one loop and
// report ours / OpenCV as counters. BM_Execute, BM_Core and BM_OpenCvStats
// (OpenCV's default algorithm on a ready binary image) are plain timings.
// BM_Memory reports the detector's peak heap bytes per image pixel over its
// first run and over a later run (results and kept buffers included), counted
// by the allocation hooks below.

#include <benchmark/benchmark.h>

#include "CpuClock.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <chrono>
#include <cmath>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <malloc.h>
#include <memory>
#include <new>
#include <vector>

#include "Blob.h"
#include "BlobFeatures.h"
#include "Dtc_Blob.h"
#include "Image.h"
#include "Roi.h"

// Live and peak heap bytes allocated through operator new (one thread). The
// replacements pair malloc with free themselves, which gcc would take for a
// new/free mismatch once they are inlined.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
namespace heap {
std::size_t live = 0, peak = 0;
}

void* operator new(std::size_t n)
{
    void* p = std::malloc(n ? n : 1);
    if (!p)
        throw std::bad_alloc();
    heap::live += malloc_usable_size(p);
    heap::peak = std::max(heap::peak, heap::live);
    return p;
}
void* operator new[](std::size_t n)
{
    return operator new(n);
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept
{
    try {
        return operator new(n);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept
{
    return operator new(n, std::nothrow);
}
void operator delete(void* p) noexcept
{
    if (p)
        heap::live -= malloc_usable_size(p);
    std::free(p);
}
void operator delete[](void* p) noexcept
{
    operator delete(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    operator delete(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    operator delete(p);
}

namespace {

enum Case
{
    LARGE = 0,
    SMALL = 1,
    CHECKER = 2
};

struct Fixture
{
    int rows, cols;
    CImage image;
    cv::Mat binary; // 0 / 255 of the same threshold (0..127)
    std::unique_ptr<CDtc_Blob> blob;

    Fixture(int c, int r, int kind) : rows(r), cols(c), image(r, c, COLOR_SINGLE)
    {
        unsigned char* p = image.m_pPlane[0];
        std::fill(p, p + (std::size_t)r * c, 255);
        auto set = [&](int y, int x) {
            if (y >= 0 && y < r && x >= 0 && x < c)
                p[(std::size_t)y * c + x] = 0;
        };
        if (kind == LARGE) {
            // 12 blobs: discs and rotated rectangles
            for (int k = 0; k < 12; ++k) {
                const double cy = (k / 4 + 0.5) * r / 3.0, cx = (k % 4 + 0.5) * c / 4.0;
                const double size = std::min(r / 3.0, c / 4.0) * 0.35;
                const double a = 0.3 * k;
                for (int y = (int)(cy - size - 2); y <= cy + size + 2; ++y)
                    for (int x = (int)(cx - size - 2); x <= cx + size + 2; ++x) {
                        const double dy = y - cy, dx = x - cx;
                        bool in;
                        if (k % 2)
                            in = dy * dy + dx * dx <= size * size;
                        else
                            in = std::fabs(dx * std::cos(a) - dy * std::sin(a)) <= size &&
                                 std::fabs(dx * std::sin(a) + dy * std::cos(a)) <= size * 0.5;
                        if (in)
                            set(y, x);
                    }
            }
        } else if (kind == SMALL) {
            // about 5000 blobs of 3 x 3 pixels on a grid
            const double cell = std::sqrt((double)(r - 8) * (c - 8) / 5000.0);
            for (double y = 4; y + 3 < r - 4; y += cell)
                for (double x = 4; x + 3 < c - 4; x += cell)
                    for (int dy = 0; dy < 3; ++dy)
                        for (int dx = 0; dx < 3; ++dx)
                            set((int)y + dy, (int)x + dx);
        } else {
            for (int y = 4; y < r - 4; ++y)
                for (int x = 4 + (y & 1); x < c - 4; x += 2)
                    set(y, x);
        }
        cv::Mat grey(r, c, CV_8UC1, p);
        cv::threshold(grey, binary, 127, 255, cv::THRESH_BINARY_INV);
        blob = NewDetector(r, c, kind);
    }

    static std::unique_ptr<CDtc_Blob> NewDetector(int r, int c, int kind)
    {
        std::unique_ptr<CDtc_Blob> d(new CDtc_Blob(r, c));
        CRoi_Rectangle* roi = new CRoi_Rectangle((r - 1) / 2.0, (c - 1) / 2.0, (r - 1) / 2.0 - 1, (c - 1) / 2.0 - 1);
        roi->m_nPurpose = ROI_PURPOSE_SEARCH;
        d->SetRoi(roi, 0);
        d->m_bNumBlobActive = false;
        if (kind == LARGE) {
            for (int id = 1; id < 130; ++id)
                d->SetPropertyMode(id, 1);
        }
        return d;
    }
};

Fixture& Get(int c, int r, int kind)
{
    static std::unique_ptr<Fixture> cache[3][3];
    auto& slot = cache[c > 1280 ? 2 : c > 640 ? 1 : 0][kind];
    if (!slot) {
        slot.reset(new Fixture(c, r, kind));
        slot->blob->Execute(&slot->image, nullptr, 0); // steady state: buffers in place
    }
    return *slot;
}

// threshold + labelling + area, bounding box and centre
struct Core
{
    CBlobLabeller labeller;
    std::vector<unsigned char> binary;
    std::vector<int> labels;
    std::vector<BlobLabelStats> stats;
    std::vector<float> centres;
    int Run(Fixture& f)
    {
        CRoi_Rectangle roi((f.rows - 1) / 2.0, (f.cols - 1) / 2.0, (f.rows - 1) / 2.0 - 1, (f.cols - 1) / 2.0 - 1);
        unsigned char* bin = nullptr;
        int rows = 0, cols = 0, r0 = 0, c0 = 0;
        ThresholdSubimageInto(&roi, f.image.m_pPlane[0], f.rows, f.cols, 0, 127, false, binary, &bin, &rows, &cols,
                              &r0, &c0);
        labels.resize((std::size_t)rows * cols);
        int n = 0, cand = 0;
        labeller.Label(bin, rows, cols, labels.data(), &n, &cand, &stats);
        centres.resize(2 * (std::size_t)n + 2);
        for (int L = 1; L <= n; ++L)
            DeriveBlobLabelValues(stats[L], nullptr, &centres[2 * L], &centres[2 * L + 1], nullptr, nullptr, nullptr);
        return n;
    }
};

int OpenCv(Fixture& f, cv::Mat& labels, cv::Mat& stats, cv::Mat& centroids)
{
    return cv::connectedComponentsWithStats(f.binary, labels, stats, centroids, 8, CV_32S);
}

// Threshold included, as ours: grey 0..127 becomes foreground.
int OpenCvWithThreshold(Fixture& f, int algorithm, cv::Mat& binary, cv::Mat& labels, cv::Mat& stats,
                        cv::Mat& centroids)
{
    const cv::Mat grey(f.rows, f.cols, CV_8UC1, f.image.m_pPlane[0]);
    cv::threshold(grey, binary, 127, 255, cv::THRESH_BINARY_INV);
    return cv::connectedComponentsWithStats(binary, labels, stats, centroids, 8, CV_32S, algorithm);
}

void BM_Execute(benchmark::State& state)
{
    cv::setNumThreads(1);
    Fixture& f = Get((int)state.range(0), (int)state.range(1), (int)state.range(2));
    for (auto _ : state) {
        f.blob->Execute(&f.image, nullptr, 0);
        benchmark::DoNotOptimize(f.blob->m_nNumBlob);
    }
    state.counters["blobs"] = f.blob->m_nNumBlob;
}

void BM_Core(benchmark::State& state)
{
    Fixture& f = Get((int)state.range(0), (int)state.range(1), (int)state.range(2));
    Core core;
    int n = core.Run(f);
    for (auto _ : state) {
        n = core.Run(f);
        benchmark::DoNotOptimize(n);
    }
    state.counters["labels"] = n;
}

void BM_OpenCvStats(benchmark::State& state)
{
    cv::setNumThreads(1);
    Fixture& f = Get((int)state.range(0), (int)state.range(1), (int)state.range(2));
    cv::Mat labels, stats, centroids;
    int n = 0;
    for (auto _ : state) {
        n = OpenCv(f, labels, stats, centroids);
        benchmark::DoNotOptimize(n);
    }
    state.counters["labels"] = n - 1;
}

// Ours (core, and the whole run) over OpenCV's call, timed alternately in one loop.
void BM_Ratio(benchmark::State& state)
{
    cv::setNumThreads(1);
    Fixture& f = Get((int)state.range(0), (int)state.range(1), (int)state.range(2));
    Core core;
    cv::Mat binary, labels, stats, centroids;
    core.Run(f);
    OpenCvWithThreshold(f, cv::CCL_BBDT, binary, labels, stats, centroids);
    double ours = 0, full = 0, bbdt = 0, spaghetti = 0;
    for (auto _ : state) {
        const auto t0 = cpuclock::Thread();
        benchmark::DoNotOptimize(core.Run(f));
        const auto t1 = cpuclock::Thread();
        benchmark::DoNotOptimize(OpenCvWithThreshold(f, cv::CCL_BBDT, binary, labels, stats, centroids));
        const auto t2 = cpuclock::Thread();
        benchmark::DoNotOptimize(OpenCvWithThreshold(f, cv::CCL_SPAGHETTI, binary, labels, stats, centroids));
        const auto t3 = cpuclock::Thread();
        f.blob->Execute(&f.image, nullptr, 0);
        const auto t4 = cpuclock::Thread();
        ours += (t1 - t0);
        bbdt += (t2 - t1);
        spaghetti += (t3 - t2);
        full += (t4 - t3);
    }
    const double theirs = std::min(bbdt, spaghetti);
    state.counters["bbdt_over_spaghetti"] = bbdt / spaghetti;
    state.counters["core_over_opencv"] = ours / theirs;
    state.counters["execute_over_opencv"] = full / theirs;
    state.counters["execute_over_core"] = full / ours;
}

// Peak heap bytes of a fresh detector over its first run and over a later one
// (kept buffers included), per image pixel.
void BM_Memory(benchmark::State& state)
{
    const int c = (int)state.range(0), r = (int)state.range(1), kind = (int)state.range(2);
    Fixture& f = Get(c, r, kind);
    double first = 0, later = 0;
    for (auto _ : state) {
        const std::size_t before = heap::live;
        heap::peak = heap::live;
        std::unique_ptr<CDtc_Blob> d = Fixture::NewDetector(r, c, kind);
        d->Execute(&f.image, nullptr, 0);
        first = double(heap::peak - before);
        d->Execute(&f.image, nullptr, 0);
        heap::peak = heap::live;
        d->Execute(&f.image, nullptr, 0);
        later = double(heap::peak - before);
        benchmark::DoNotOptimize(d->m_nNumBlob);
    }
    state.counters["first_run_bytes_per_pixel"] = first / (double(r) * c);
    state.counters["later_run_bytes_per_pixel"] = later / (double(r) * c);
}

void Sizes(benchmark::internal::Benchmark* b)
{
    for (int kind : {LARGE, SMALL, CHECKER}) {
        b->Args({640, 480, kind});
        b->Args({1280, 1024, kind});
        b->Args({2560, 2048, kind});
    }
    b->ArgNames({"cols", "rows", "case"});
    b->Unit(benchmark::kMicrosecond);
}

} // namespace

BENCHMARK(BM_Execute)->Apply(Sizes);
BENCHMARK(BM_Core)->Apply(Sizes);
BENCHMARK(BM_OpenCvStats)->Apply(Sizes);
BENCHMARK(BM_Ratio)->Apply(Sizes);
BENCHMARK(BM_Memory)->Apply(Sizes)->Iterations(1);

BENCHMARK_MAIN();
