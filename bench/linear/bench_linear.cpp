// Linear-code reading on a generated corpus of 1280x1024 images: the project's
// reader (find_bar_code) against the packaged decoder on the same image
// (ReadBarcodes with tryHarder and tryRotate). Before the timed benchmarks the
// program prints, per symbology and condition, read rate, misreads and time per
// image of both. The decoder's default settings abort the process on linear
// codes in images of this size; it therefore runs in a child process per image
// (its time is measured inside the child), and its aborts are counted. A second
// baseline runs it in-process without downscaling, which does not abort (except on
// RSS-14 and RSS Expanded, where it runs only in the child).
//
// --count=N stops both at N symbols (our stop_after_result_num, the decoder's
// maxNumberOfSymbols); without it both read every symbol.
//
//   LinearCodeBench [--per-cell=N] [--only=<symbology>] [--count=N] [--table-only] [benchmark options]

#include "LinearCodes.h"

#include <mvlib/mvlib.h>

#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>

#include <benchmark/benchmark.h>

#include <opencv2/core/utility.hpp>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

int gCount = 0; // symbols to stop at, 0 for all

using Clock = std::chrono::steady_clock;

struct Sym {
    const char* name;          // our code type
    ZXing::BarcodeFormat zx;   // the decoder's format, None when it has none
};

// The decoder aborts even without downscaling on RSS-14 and RSS Expanded images: it runs
// only in a child there.
bool inProcess(const Sym& s)
{
    return s.zx != ZXing::BarcodeFormat::None && s.zx != ZXing::BarcodeFormat::DataBar &&
           s.zx != ZXing::BarcodeFormat::DataBarExpanded;
}

const Sym kSyms[] = {
    {"EAN-13", ZXing::BarcodeFormat::EAN13},        {"UPC-A", ZXing::BarcodeFormat::UPCA},
    {"Code 128", ZXing::BarcodeFormat::Code128},    {"Code 39", ZXing::BarcodeFormat::Code39},
    {"2/5 Interleaved", ZXing::BarcodeFormat::ITF}, {"2/5 Industrial", ZXing::BarcodeFormat::None},
    {"PharmaCode", ZXing::BarcodeFormat::None},     {"RSS-14", ZXing::BarcodeFormat::DataBar},
    {"RSS Limited", ZXing::BarcodeFormat::None},     {"RSS-14 Stacked", ZXing::BarcodeFormat::None},
    {"RSS-14 Stacked Omnidir", ZXing::BarcodeFormat::None},
    {"RSS Expanded", ZXing::BarcodeFormat::DataBarExpanded},
    {"RSS Expanded Stacked", ZXing::BarcodeFormat::None},
};
const char* const kConds[] = {"clean", "blur", "noise", "low contrast", "uneven light", "perspective"};

struct Sample {
    cv::Mat img;
    mv::Object image; // img as the reader's image, made once like the decoder's view of it
    mv::Tuple model;  // the reader's model for this sample
    std::string truth;
    const Sym* sym;
    std::string cond;
    double angle = 0; // reading direction as drawn
};

char checkDigit(const std::string& d)
{
    int sum = 0;
    for (std::size_t i = 0; i < d.size(); ++i)
        sum += (d[d.size() - 1 - i] - '0') * (i % 2 == 0 ? 3 : 1);
    return static_cast<char>('0' + (10 - sum % 10) % 10);
}

Sample makeSample(const Sym& sym, const std::string& cond, std::mt19937& rng)
{
    auto digits = [&](int n) {
        std::string s;
        for (int i = 0; i < n; ++i)
            s.push_back(static_cast<char>('0' + rng() % 10));
        return s;
    };
    Sample s;
    s.sym = &sym;
    s.cond = cond;
    lincodes::Modules m;
    lincodes::Rows rows; // RSS symbols, from zint
    double rowsHigh = 0; // their height in modules
    const std::string name = sym.name;
    if (name == "EAN-13") {
        std::string d = digits(12);
        d[0] = static_cast<char>('1' + rng() % 9);
        s.truth = d + checkDigit(d);
        m = lincodes::fromWriter(sym.zx, s.truth);
    } else if (name == "UPC-A") {
        const std::string d = digits(11);
        s.truth = d + checkDigit(d);
        m = lincodes::fromWriter(sym.zx, s.truth);
    } else if (name == "Code 128") {
        static const char alnum[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-abcdefgh";
        const int n = 6 + static_cast<int>(rng() % 7);
        for (int i = 0; i < n; ++i)
            s.truth.push_back(alnum[rng() % (sizeof(alnum) - 1)]);
        m = lincodes::fromWriter(sym.zx, s.truth);
    } else if (name == "Code 39") {
        static const char alnum[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
        const int n = 4 + static_cast<int>(rng() % 7);
        for (int i = 0; i < n; ++i)
            s.truth.push_back(alnum[rng() % (sizeof(alnum) - 1)]);
        m = lincodes::fromWriter(sym.zx, s.truth);
    } else if (name == "2/5 Interleaved") {
        s.truth = digits(2 * (5 + static_cast<int>(rng() % 3)));
        m = lincodes::fromWriter(sym.zx, s.truth);
    } else if (name == "2/5 Industrial") {
        s.truth = digits(6 + static_cast<int>(rng() % 5));
        m = lincodes::industrial25(s.truth);
    } else if (name.rfind("RSS Expanded", 0) == 0) {
        // A GTIN with a lot, a weight or a date after it: the element string as the text.
        std::string d = digits(13);
        d += checkDigit(d);
        std::string data = "[01]" + d;
        s.truth = "(01)" + d;
        static const char lotChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
        switch (rng() % 3) {
        case 0: {
            std::string lot;
            for (int i = 0, n = 1 + static_cast<int>(rng() % 6); i < n; ++i)
                lot.push_back(lotChars[rng() % (sizeof(lotChars) - 1)]);
            data += "[10]" + lot;
            s.truth += "(10)" + lot;
            break;
        }
        case 1: {
            const std::string w = digits(6);
            data += "[3103]" + w;
            s.truth += "(3103)" + w;
            break;
        }
        default: {
            // YYMMDD: 20-29, months 1-9, days 10-18, drawn in this order
            const unsigned yy = rng() % 10, mm = 1 + rng() % 9, dd = rng() % 9;
            const std::string date = "2" + std::to_string(yy) + "0" + std::to_string(mm) + "1" + std::to_string(dd);
            data += "[17]" + date;
            s.truth += "(17)" + date;
            break;
        }
        }
        const bool stacked = name == "RSS Expanded Stacked";
        rows = lincodes::fromZint(stacked ? BARCODE_DBAR_EXPSTK : BARCODE_DBAR_EXP, data, true,
                                  stacked ? 2 + static_cast<int>(rng() % 2) : 0);
        for (const lincodes::Row& r : rows)
            rowsHigh += r.height > 0 ? r.height : 34;
        m = rows.empty() ? lincodes::Modules() : rows.front().modules;
    } else if (name.rfind("RSS", 0) == 0) {
        std::string d = digits(13);
        int symbology = BARCODE_DBAR_OMN;
        rowsHigh = 33;
        if (name == "RSS Limited") {
            d[0] = static_cast<char>('0' + rng() % 2);
            symbology = BARCODE_DBAR_LTD;
            rowsHigh = 10;
        } else if (name == "RSS-14 Stacked") {
            symbology = BARCODE_DBAR_STK;
            rowsHigh = 13;
        } else if (name == "RSS-14 Stacked Omnidir") {
            symbology = BARCODE_DBAR_OMNSTK;
            rowsHigh = 69;
        }
        s.truth = d + checkDigit(d);
        rows = lincodes::fromZint(symbology, d);
        m = rows.empty() ? lincodes::Modules() : rows.front().modules;
    } else {
        const long long v = 3 + static_cast<long long>(rng() % 131068);
        s.truth = std::to_string(v);
        m = lincodes::pharma(v);
    }
    std::uniform_real_distribution<double> uni(0, 1);
    lincodes::Look k;
    k.seed = rng();
    k.module = 2.0 + 3.0 * uni(rng);
    // A wide RSS Expanded symbol and its margins stay inside the image at any angle.
    if (!m.empty())
        k.module = std::min(k.module, 820.0 / (m.size() + 24.0));
    if (name == "PharmaCode")
        k.module = std::max(k.module, 2.5);
    k.angleDeg = 360.0 * uni(rng);
    s.angle = k.angleDeg;
    const double len = m.size() * k.module;
    k.height = rowsHigh > 0 ? rowsHigh * k.module : std::max(40.0, 0.3 * len);
    const double reach = std::hypot(len / 2 + 12 * k.module, k.height / 2) + 10;
    k.cx = reach + uni(rng) * std::max(1.0, 1280 - 2 * reach);
    k.cy = reach + uni(rng) * std::max(1.0, 1024 - 2 * reach);
    s.img = cv::Mat(1024, 1280, CV_8UC1, cv::Scalar(200));
    if (cond == "low contrast") {
        k.dark = 110;
        k.light = 150;
        s.img.setTo(150);
    }
    if (rows.empty())
        lincodes::draw(s.img, m, k);
    else
        lincodes::drawRows(s.img, rows, k);
    lincodes::Look d;
    d.seed = k.seed;
    if (cond == "blur")
        d.blur = 0.35 * k.module;
    if (cond == "noise")
        d.noise = 12;
    if (cond == "perspective")
        d.perspective = 0.06;
    if (cond == "uneven light")
        d.uneven = 0.55;
    if (cond == "low contrast")
        d.noise = 3;
    lincodes::degrade(s.img, d);
    return s;
}

void prepare(Sample* s);

// only: one symbology's samples, the same as in the whole corpus.
std::vector<Sample>& corpus(int perCell = 0, const std::string& only = {})
{
    static std::vector<Sample> all;
    if (all.empty() && perCell > 0) {
        std::mt19937 rng(20261214);
        for (const Sym& sym : kSyms)
            for (const char* c : kConds)
                for (int i = 0; i < perCell; ++i) {
                    Sample s = makeSample(sym, c, rng);
                    if (!only.empty() && only != sym.name)
                        continue;
                    all.push_back(std::move(s));
                    prepare(&all.back());
                }
    }
    return all;
}

struct Read {
    std::vector<std::string> texts;
    double ms = 0;
    bool aborted = false;
};

// The image object and the model are made once per sample, as the decoder's
// image view and hints cost it nothing worth counting: both sides time the search.
void prepare(Sample* s)
{
    mv::gen_image1(&s->image, mv::Tuple("byte"), mv::Tuple(static_cast<long long>(s->img.cols)),
                   mv::Tuple(static_cast<long long>(s->img.rows)), s->img.data);
    // The detector's defaults for images of this size; a PharmaCode's value depends on
    // its reading direction, which the user gives as the orientation.
    mv::create_bar_code_model(mv::Tuple({mv::TupleValue("element_size_max"), mv::TupleValue("orientation")}),
                              mv::Tuple({mv::TupleValue(16.0), mv::TupleValue(s->angle)}), &s->model);
    if (gCount > 0)
        mv::set_bar_code_param(s->model, mv::Tuple("stop_after_result_num"), mv::Tuple(static_cast<long long>(gCount)));
}

Read readOurs(const Sample& s)
{
    Read r;
    const auto t0 = Clock::now();
    mv::Object regions;
    mv::Tuple strings;
    mv::find_bar_code(s.image, &regions, s.model, mv::Tuple(s.sym->name), &strings);
    r.ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    for (std::size_t i = 0; i < strings.Length(); ++i)
        r.texts.push_back(strings.S(i));
    return r;
}

ZXing::DecodeHints zxHints(const Sample& s, bool downscale)
{
    ZXing::DecodeHints h;
    h.setFormats(s.sym->zx);
    h.setTryHarder(true);
    h.setTryRotate(true);
    h.setTryDownscale(downscale);
    if (gCount > 0)
        h.setMaxNumberOfSymbols(static_cast<std::uint8_t>(std::min(gCount, 255)));
    return h;
}

Read readZxingInProcess(const Sample& s)
{
    Read r;
    const auto t0 = Clock::now();
    const auto results = ZXing::ReadBarcodes(
        ZXing::ImageView(s.img.data, s.img.cols, s.img.rows, ZXing::ImageFormat::Lum), zxHints(s, false));
    r.ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    for (const auto& x : results)
        r.texts.push_back(x.text());
    return r;
}

// The decoder with its default downscaling, in a child: its assertion ends only the child.
Read readZxingForked(const Sample& s)
{
    Read r;
    int fd[2];
    if (pipe(fd) != 0)
        return r;
    const pid_t pid = fork();
    if (pid == 0) {
        close(fd[0]);
        const auto t0 = Clock::now();
        const auto results = ZXing::ReadBarcodes(
            ZXing::ImageView(s.img.data, s.img.cols, s.img.rows, ZXing::ImageFormat::Lum), zxHints(s, true));
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        std::string out = std::to_string(ms) + "\n";
        for (const auto& x : results)
            out += x.text() + "\n";
        if (write(fd[1], out.data(), out.size()) < 0)
            _exit(1);
        _exit(0);
    }
    close(fd[1]);
    std::string buf;
    char tmp[512];
    for (ssize_t n; (n = read(fd[0], tmp, sizeof tmp)) > 0;)
        buf.append(tmp, static_cast<std::size_t>(n));
    close(fd[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFSIGNALED(status)) {
        r.aborted = true;
        return r;
    }
    std::size_t p = buf.find('\n');
    if (p == std::string::npos)
        return r;
    r.ms = std::stod(buf.substr(0, p));
    while (true) {
        const std::size_t q = buf.find('\n', p + 1);
        if (q == std::string::npos)
            break;
        r.texts.push_back(buf.substr(p + 1, q - p - 1));
        p = q;
    }
    return r;
}

struct Cell {
    int n = 0, read = 0, misread = 0, aborted = 0;
    double ms = 0;
};

void tally(Cell* c, const Sample& s, const Read& r)
{
    ++c->n;
    c->ms += r.ms;
    if (r.aborted) {
        ++c->aborted;
        return;
    }
    bool hit = false;
    for (const auto& t : r.texts) {
        if (t == s.truth)
            hit = true;
        else
            ++c->misread;
    }
    c->read += hit;
}

std::string fmt(const Cell& c, bool withAborts)
{
    char b[96];
    if (c.n == 0)
        return "-";
    if (withAborts)
        std::snprintf(b, sizeof b, "%3.0f%% %d %d %.1f", 100.0 * c.read / c.n, c.misread, c.aborted, c.ms / c.n);
    else
        std::snprintf(b, sizeof b, "%3.0f%% %d %.1f", 100.0 * c.read / c.n, c.misread, c.ms / c.n);
    return b;
}

void printTable()
{
    std::map<std::string, std::map<std::string, Cell[3]>> cells;
    Cell total[3];
    int cleanGe3 = 0, cleanGe3Read = 0;
    // The forked runs come last: page copies after a fork would slow the others down.
    for (const Sample& s : corpus()) {
        Cell* c = cells[s.sym->name][s.cond];
        // Each reader runs twice on the image; the second run is timed (warm caches and heap).
        readOurs(s);
        const Read ours = readOurs(s);
        tally(&c[0], s, ours);
        tally(&total[0], s, ours);
        if (inProcess(*s.sym)) {
            readZxingInProcess(s);
            const Read b = readZxingInProcess(s);
            tally(&c[2], s, b);
            tally(&total[2], s, b);
        }
    }
    for (const Sample& s : corpus()) {
        Cell* c = cells[s.sym->name][s.cond];
        if (s.sym->zx != ZXing::BarcodeFormat::None) {
            const Read a = readZxingForked(s);
            tally(&c[1], s, a);
            tally(&total[1], s, a);
        }
    }
    std::printf("| symbology | condition | ours: read, misreads, ms | zxing tryHarder+tryRotate: read, misreads, "
                "aborts, ms | zxing without downscale: read, misreads, ms |\n|---|---|---|---|---|\n");
    for (const Sym& sym : kSyms)
        for (const char* cond : kConds) {
            const Cell* c = cells[sym.name][cond];
            if (c[0].n == 0)
                continue;
            std::printf("| %s | %s | %s | %s | %s |\n", sym.name, cond, fmt(c[0], false).c_str(),
                        fmt(c[1], true).c_str(), fmt(c[2], false).c_str());
        }
    std::printf("| all | all | %s | %s | %s |\n", fmt(total[0], false).c_str(), fmt(total[1], true).c_str(),
                fmt(total[2], false).c_str());
    (void)cleanGe3;
    (void)cleanGe3Read;
    std::fflush(stdout);
}

void BM_Ours(benchmark::State& st, const Sym* sym)
{
    for (auto _ : st)
        for (const Sample& s : corpus())
            if (s.sym == sym)
                benchmark::DoNotOptimize(readOurs(s).texts.size());
}

void BM_Zxing(benchmark::State& st, const Sym* sym)
{
    for (auto _ : st)
        for (const Sample& s : corpus())
            if (s.sym == sym)
                benchmark::DoNotOptimize(readZxingInProcess(s).texts.size());
}

} // namespace

int main(int argc, char** argv)
{
    int perCell = 4;
    bool tableOnly = false;
    std::string only;
    std::vector<char*> rest{argv[0]};
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--per-cell=", 11) == 0)
            perCell = std::max(1, std::atoi(argv[i] + 11));
        else if (std::strncmp(argv[i], "--only=", 7) == 0)
            only = argv[i] + 7;
        else if (std::strncmp(argv[i], "--count=", 8) == 0)
            gCount = std::max(1, std::atoi(argv[i] + 8));
        else if (std::strcmp(argv[i], "--table-only") == 0)
            tableOnly = true;
        else
            rest.push_back(argv[i]);
    }
    // One thread each, as the decoder uses one.
    cv::setNumThreads(1);
    corpus(perCell, only);
    printTable();
    if (tableOnly)
        return 0;
    for (const Sym& sym : kSyms) {
        benchmark::RegisterBenchmark((std::string("ours/") + sym.name).c_str(), BM_Ours, &sym)->Unit(benchmark::kMillisecond);
        if (inProcess(sym))
            benchmark::RegisterBenchmark((std::string("zxing_no_downscale/") + sym.name).c_str(), BM_Zxing, &sym)
                ->Unit(benchmark::kMillisecond);
    }
    int n = static_cast<int>(rest.size());
    benchmark::Initialize(&n, rest.data());
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
