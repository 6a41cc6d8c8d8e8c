// How the data-code reader's time grows with the frame: one symbol (module 4
// pixels, turned 17 degrees, a little off centre) on a textured ground in frames
// of 320x240, 640x480, 1280x1024 and 2560x2048, read by find_data_code_2d and
// by zxing-cpp's ReadBarcodes (tryHarder, tryRotate) on the same whole frame,
// alternately in one loop on one thread. Counters: ours_ms, zxing_ms, ratio
// (ours / zxing) and read (1 when the text came out right, per side).

#include <benchmark/benchmark.h>

#include "CpuClock.h"

#include "DataCodeScene.h"

#include <ZXing/ReadBarcode.h>

#include <opencv2/core/utility.hpp>

#include <ctime>
#include <map>
#include <string>

namespace {

enum Sym { DataMatrix, QRCode };
const char* const kSymType[] = {"Data Matrix ECC 200", "QR Code"};
const ZXing::BarcodeFormat kFormat[] = {ZXing::BarcodeFormat::DataMatrix, ZXing::BarcodeFormat::QRCode};
const char* const kText[] = {"ZENTO 2026 LOT 42", "https://example.org/zento?lot=42"};

const cv::Mat& frame(int sym, int cols, int rows)
{
    static std::map<long, cv::Mat> frames;
    const long key = (long(sym) << 40) | (long(cols) << 20) | rows;
    auto it = frames.find(key);
    if (it != frames.end())
        return it->second;
    cv::Mat img(rows, cols, CV_8UC1);
    cv::RNG rng(5);
    rng.fill(img, cv::RNG::UNIFORM, 150, 230);
    cv::GaussianBlur(img, img, cv::Size(0, 0), 2.0);
    dcscene::Style st;
    st.module = 4;
    st.angle = 17;
    // across the frame's centre lines, where zxing-cpp finds a Data Matrix
    st.cx = cols / 2.0 - 9;
    st.cy = rows / 2.0 + 7;
    st.noise = 4;
    dcscene::draw(img, dcscene::encode(kFormat[sym], kText[sym]), st);
    dcscene::degrade(img, st);
    return frames.emplace(key, img).first->second;
}

void BM_SizeRatio(benchmark::State& state)
{
    cv::setNumThreads(1);
    const int sym = static_cast<int>(state.range(0));
    const cv::Mat& img = frame(sym, static_cast<int>(state.range(1)), static_cast<int>(state.range(2)));
    ZXing::DecodeHints hints;
    hints.setFormats(kFormat[sym]);
    hints.setTryHarder(true);
    hints.setTryRotate(true);
    double ours = 0, theirs = 0;
    bool oursRead = false, theirsRead = false;
    for (auto _ : state) {
        const double t0 = cpuclock::Thread();
        mv::Tuple strings, handle;
        dcscene::read(img, kSymType[sym], {"module_size_min", "module_size_max"}, {2, 12}, &strings, &handle, 1);
        oursRead = strings.Length() > 0 && strings.S(0) == kText[sym];
        mv::clear_data_code_2d_model(handle);
        const double t1 = cpuclock::Thread();
        const ZXing::Results r =
            ZXing::ReadBarcodes(ZXing::ImageView(img.data, img.cols, img.rows, ZXing::ImageFormat::Lum), hints);
        theirsRead = !r.empty() && r.front().text() == kText[sym];
        const double t2 = cpuclock::Thread();
        ours += t1 - t0;
        theirs += t2 - t1;
    }
    state.counters["ours_ms"] = ours * 1e3 / state.iterations();
    state.counters["zxing_ms"] = theirs * 1e3 / state.iterations();
    state.counters["ratio"] = ours / theirs;
    state.counters["read"] = oursRead;
    state.counters["zxing_read"] = theirsRead;
}

void grid(benchmark::internal::Benchmark* b)
{
    for (int sym : {DataMatrix, QRCode})
        for (auto size : {std::pair<int, int>{320, 240}, {640, 480}, {1280, 1024}, {2560, 2048}})
            b->Args({sym, size.first, size.second});
    b->ArgNames({"sym", "cols", "rows"})->Unit(benchmark::kMillisecond);
}

} // namespace

BENCHMARK(BM_SizeRatio)->Apply(grid);

BENCHMARK_MAIN();
