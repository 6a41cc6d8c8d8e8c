// How the linear-code reader's time grows with the frame: one symbol (module
// 2.4 pixels, turned 10 degrees, a little off centre) on a textured ground in
// frames of 320x240, 640x480, 1280x1024 and 2560x2048, read on the whole frame
// by find_bar_code (the detector's default model, restricted to the symbology)
// and by zxing-cpp's ReadBarcodes (the same format only, tryHarder, tryRotate,
// its default downscaling). The packaged decoder keeps its assertions and may
// abort on linear codes, so it runs in one child per frame before our timed
// loop: the child reads once to warm up, then times repeated reads (at least
// 0.2 s) in thread CPU time, as ours is timed. A child per iteration would
// charge our side with the copy-on-write faults every fork leaves behind.
// Counters: ours_ms, zxing_ms, ratio (ours / zxing), read and zxing_read (1 when
// the text came out right), zxing_aborted (1 when the child died).
// Argument count: 0 reads every symbol of the frame; 1 stops both at the first one
// (our stop_after_result_num 1 beside the decoder's maxNumberOfSymbols 1), the task
// of a caller that wants one code from each frame.

#include "LinearCodes.h"

#include <mvlib/mvlib.h>

#include <ZXing/ReadBarcode.h>

#include <benchmark/benchmark.h>

#include "CpuClock.h"

#include <opencv2/core/utility.hpp>

#include <sys/wait.h>
#include <unistd.h>

#include <ctime>
#include <map>
#include <string>

namespace {

struct Sym {
    const char* type; // our code type
    ZXing::BarcodeFormat format;
    const char* text;
};
const Sym kSyms[] = {
    {"EAN-13", ZXing::BarcodeFormat::EAN13, "2026121400428"},
    {"Code 128", ZXing::BarcodeFormat::Code128, "LOT-42"},
};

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
    lincodes::Look k;
    k.module = 2.4;
    k.height = 60;
    k.angleDeg = 10;
    k.cx = cols / 2.0 - 9;
    k.cy = rows / 2.0 + 7;
    lincodes::draw(img, lincodes::fromWriter(kSyms[sym].format, kSyms[sym].text), k);
    lincodes::Look d;
    d.noise = 4;
    d.seed = 7;
    lincodes::degrade(img, d);
    return frames.emplace(key, img).first->second;
}

struct ZxRun {
    double ms = 0;
    bool read = false, aborted = false;
};

// The decoder in a child: its assertion ends only the child.
ZxRun zxingForked(const cv::Mat& img, const Sym& sym, int count)
{
    ZxRun out;
    int fd[2];
    if (pipe(fd) != 0)
        return out;
    const pid_t pid = fork();
    if (pid == 0) {
        close(fd[0]);
        ZXing::DecodeHints hints;
        hints.setFormats(sym.format);
        hints.setTryHarder(true);
        hints.setTryRotate(true);
        if (count > 0)
            hints.setMaxNumberOfSymbols(count);
        const ZXing::ImageView view(img.data, img.cols, img.rows, ZXing::ImageFormat::Lum);
        ZXing::ReadBarcodes(view, hints);
        bool read = true;
        int reps = 0;
        const double t0 = cpuclock::Thread();
        do {
            const ZXing::Results r = ZXing::ReadBarcodes(view, hints);
            read = read && !r.empty() && r.front().text() == sym.text;
            ++reps;
        } while (reps < 3 || cpuclock::Thread() - t0 < 0.2);
        const double ms = (cpuclock::Thread() - t0) * 1e3 / reps;
        const std::string msg = std::to_string(ms) + " " + (read ? "1" : "0");
        _exit(write(fd[1], msg.data(), msg.size()) < 0 ? 1 : 0);
    }
    close(fd[1]);
    if (pid < 0) {
        close(fd[0]);
        out.aborted = true;
        return out;
    }
    std::string buf;
    char tmp[128];
    for (ssize_t n; (n = read(fd[0], tmp, sizeof tmp)) > 0;)
        buf.append(tmp, static_cast<std::size_t>(n));
    close(fd[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || buf.empty()) {
        out.aborted = true;
        return out;
    }
    const std::size_t sp = buf.find(' ');
    out.ms = std::stod(buf.substr(0, sp));
    out.read = sp != std::string::npos && buf.substr(sp + 1) == "1";
    return out;
}

void BM_LinearSizeRatio(benchmark::State& state)
{
    cv::setNumThreads(1);
    const Sym& sym = kSyms[state.range(0)];
    const cv::Mat& img = frame(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                               static_cast<int>(state.range(2)));
    mv::Object image;
    mv::gen_image1(&image, mv::Tuple("byte"), mv::Tuple(static_cast<long long>(img.cols)),
                   mv::Tuple(static_cast<long long>(img.rows)), img.data);
    mv::Tuple model;
    mv::create_bar_code_model(mv::Tuple(), mv::Tuple(), &model);
    const int count = static_cast<int>(state.range(3));
    if (count > 0)
        mv::set_bar_code_param(model, mv::Tuple("stop_after_result_num"), mv::Tuple(static_cast<long long>(count)));
    const ZxRun z = zxingForked(img, sym, count);
    bool oursRead = false;
    auto readOurs = [&] {
        mv::Object regions;
        mv::Tuple strings;
        mv::find_bar_code(image, &regions, model, mv::Tuple(sym.type), &strings);
        oursRead = strings.Length() > 0 && strings.S(0) == sym.text;
    };
    readOurs(); // warm up, and take the pages the child shared back
    // The whole loop timed at once, as the child times its reads: a thread's CPU clock is
    // a system call, which timed around every read would add to each.
    const double t0 = cpuclock::Thread();
    for (auto _ : state)
        readOurs();
    const double ours = cpuclock::Thread() - t0;
    mv::clear_bar_code_model(model);
    const double oursMs = ours * 1e3 / static_cast<double>(state.iterations());
    state.counters["ours_ms"] = oursMs;
    state.counters["zxing_ms"] = z.ms;
    state.counters["ratio"] = z.aborted || z.ms <= 0 ? 0 : oursMs / z.ms;
    state.counters["read"] = oursRead;
    state.counters["zxing_read"] = z.read;
    state.counters["zxing_aborted"] = z.aborted;
}

void grid(benchmark::internal::Benchmark* b)
{
    for (int count : {0, 1})
        for (int sym = 0; sym < 2; ++sym)
            for (auto size : {std::pair<int, int>{320, 240}, {640, 480}, {1280, 1024}, {2560, 2048}})
                b->Args({sym, size.first, size.second, count});
    b->ArgNames({"sym", "cols", "rows", "count"})->Unit(benchmark::kMillisecond);
}

} // namespace

BENCHMARK(BM_LinearSizeRatio)->Apply(grid);

BENCHMARK_MAIN();
