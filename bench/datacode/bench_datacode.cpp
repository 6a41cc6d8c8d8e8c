// Data-code reading on a generated corpus, ours beside the raw libraries in one
// run: every cell (symbology x condition) is read by
//   Ours   - find_data_code_2d (localisation, both decoders, grids; grading off),
//   ZXing  - zxing-cpp's ReadBarcodes on the whole image, tryHarder and tryRotate,
//   Dmtx   - libdmtx on the whole image (Data Matrix only), first region decoded.
// Counters: read (correct text, share of the cell's images), misread (a wrong
// text), ms_per_image; the "damaged" cells cannot be read and show what giving
// up costs. Before the benchmarks a table of degraded symbols and
// their ISO/IEC 15415 and AIM DPM grades is printed.

#include <benchmark/benchmark.h>

#include "DataCodeScene.h"

#include <ZXing/ReadBarcode.h>
#include <dmtx.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using ZXing::BarcodeFormat;

// Crosses four symbologies with ten print conditions and has each reader try the same generated
// images. cell() draws a combination on first request, the reader functions ours, zxing and dmtx
// add their outcomes to a Tally, and run() turns that into counters. cells() registers the index
// pairs that run() later takes back out of the benchmark state. gradingTable() stands apart: it
// draws its own symbols and prints their grades before a benchmark starts. The Sym values index
// the parallel tables below, so a new symbology needs an entry at the same position in each of
// them.
enum Sym { DMSquare, DMRect, QR, PDF, SymCount };
const char* const kSymName[] = {"DM-square", "DM-rect", "QR", "PDF417"};
const char* const kSymType[] = {"Data Matrix ECC 200", "Data Matrix ECC 200", "QR Code", "PDF417"};
const BarcodeFormat kFormat[] = {BarcodeFormat::DataMatrix, BarcodeFormat::DataMatrix, BarcodeFormat::QRCode,
                                 BarcodeFormat::PDF417};
const char* const kText[] = {"ZENTO 2026 LOT 42", "ZENTO DM 0123456789", "https://example.org/zento?lot=42",
                             "ZENTO PDF 0123456789"};

// One condition holds per cell, and its value also indexes kCondName, so both lists must keep the
// same order. Conditions that do not name a module size use 5 pixels, which makes clean-5px the
// baseline for blur, noise, contrast, perspective, dot-peen and damage.
enum Cond { Clean3, Clean5, Clean8, Module2, Blur, Noise, LowContrast, Perspective, DotPeen, Damaged, CondCount };
const char* const kCondName[] = {"clean-3px", "clean-5px", "clean-8px",   "2px",      "blur",
                                 "noise",     "contrast",  "perspective", "dot-peen", "damaged"};

// All images of a cell carry the same text, so one string is enough to check every read.
struct Cell {
    std::vector<cv::Mat> images;
    std::string text;
};

// 12 images per cell: angles spread over 0-360 (PDF417 within +-30 deg), the
// symbol placed anywhere in a 640 x 480 frame.
const Cell& cell(int sym, int cond)
{
    // Kept for the whole process, so the readers see identical pixels and a cell is drawn once.
    // References handed out stay valid because std::map does not move its elements on insertion.
    static std::map<int, Cell> cells;
    // Unique as long as there are at most 100 conditions: QR (2) with clean-5px (1) gives 201.
    const int key = sym * 100 + cond;
    auto it = cells.find(key);
    if (it != cells.end())
        return it->second;
    Cell c;
    c.text = kText[sym];
    // Seeded from the key, so a cell's placements do not depend on which other cells were built
    // before it.
    std::mt19937 rng(static_cast<unsigned>(key) + 7);
    const ZXing::BitMatrix m = dcscene::encode(kFormat[sym], kText[sym]);
    for (int i = 0; i < 12; ++i) {
        dcscene::Style st;
        st.module = cond == Clean3 ? 3 : cond == Clean8 ? 8 : cond == Module2 ? 2 : 5;
        // PDF417 runs from -30 to 25 degrees in steps of 5. The others run from 7 to 337 in steps
        // of 30, and the offset of 7 keeps each of them off the axes.
        st.angle = sym == PDF ? -30 + 5.0 * i : 30.0 * i + 7;
        if (cond == Blur)
            st.blur = 1.2;
        if (cond == Noise)
            st.noise = 18;
        if (cond == LowContrast) {
            st.dark = 150;
            st.light = 200;
        }
        if (cond == Perspective)
            st.perspective = 0.25;
        if (cond == DotPeen)
            st.dot = 0.36;
        // Unreadable: two fifths of the modules inside the border inverted, far
        // beyond the error correction; the finder and clock tracks stay intact.
        if (cond == Damaged)
            for (int r = 1; r + 1 < m.height(); ++r)
                for (int col = 1; col + 1 < m.width(); ++col)
                    if ((r * 7 + col * 3) % 5 < 2)
                        st.flipped.insert({r, col});
        st.seed = static_cast<unsigned>(i + 1);
        // Half the symbol's diagonal would be 0.5 of it; 0.75 and 8 pixels more leave a margin at
        // any angle. An 18 x 18 symbol at 5 pixels has a diagonal of about 127, so its centre
        // stays about 103 pixels from each edge.
        const double extent = 0.75 * std::hypot(m.width(), m.height()) * st.module + 8;
        std::uniform_real_distribution<double> x(extent, 640 - extent), y(extent, 480 - extent);
        st.cx = extent < 320 ? x(rng) : 320;
        st.cy = extent < 240 ? y(rng) : 240;
        cv::Mat img(480, 640, CV_8UC1, cv::Scalar(st.light));
        dcscene::draw(img, m, st);
        dcscene::degrade(img, st);
        c.images.push_back(img);
    }
    return cells.emplace(key, std::move(c)).first->second;
}

// An image without a result adds to neither count, so the two may sum to less than the number of
// images.
struct Tally {
    int read = 0, misread = 0;
};

// The module range of 1 to 12 covers the 2 to 8 pixels of the corpus, and the minimum contrast of
// 20 lies below the 50 grey levels of the contrast cells.
void ours(const Cell& c, int sym, Tally* t)
{
    for (const cv::Mat& img : c.images) {
        mv::Tuple strings, handle;
        dcscene::read(img, kSymType[sym],
                      {"module_size_min", "module_size_max", "small_modules_robustness", "module_gap_col_max",
                       "module_gap_row_max", "module_width_min", "contrast_min"},
                      {1, 12, "high", "big", "big", 1, 20}, &strings, &handle, 1);
        // The first string alone decides: the conditional picks which counter is incremented, and
        // further strings are ignored.
        if (strings.Length() > 0)
            (strings.S(0) == c.text ? t->read : t->misread)++;
        // Each read hands back a model handle, which has to be released within the same pass of
        // the loop.
        mv::clear_data_code_2d_model(handle);
    }
}

void zxing(const Cell& c, int sym, Tally* t)
{
    ZXing::DecodeHints hints;
    hints.setFormats(kFormat[sym]);
    hints.setTryHarder(true);
    hints.setTryRotate(true);
    for (const cv::Mat& img : c.images) {
        // The view copies nothing and gets no row stride, so the image must be contiguous with one
        // byte per pixel.
        const ZXing::Results r =
            ZXing::ReadBarcodes(ZXing::ImageView(img.data, img.cols, img.rows, ZXing::ImageFormat::Lum), hints);
        if (!r.empty())
            (r.front().text() == c.text ? t->read : t->misread)++;
    }
}

void dmtx(const Cell& c, Tally* t)
{
    for (const cv::Mat& src : c.images) {
        // libdmtx works on the caller's buffer, so it gets a copy that leaves the shared corpus
        // alone and outlives the image object.
        cv::Mat img = src.clone();
        DmtxImage* di = dmtxImageCreate(img.data, img.cols, img.rows, DmtxPack8bppK);
        DmtxDecode* dec = dmtxDecodeCreate(di, 1);
        // The deadline is a point in time, so it is set anew for each image. A region search that
        // passes 2 seconds returns null and the image counts as unread.
        DmtxTime timeout = dmtxTimeAdd(dmtxTimeNow(), 2000);
        if (DmtxRegion* reg = dmtxRegionFindNext(dec, &timeout)) {
            if (DmtxMessage* msg = dmtxDecodeMatrixRegion(dec, reg, DmtxUndefined)) {
                // The message length comes from outputIdx, not from a terminating zero.
                const std::string text(reinterpret_cast<const char*>(msg->output), static_cast<std::size_t>(msg->outputIdx));
                (text == c.text ? t->read : t->misread)++;
                dmtxMessageDestroy(&msg);
            }
            dmtxRegionDestroy(&reg);
        }
        // The decoder refers to the image, so it is destroyed first.
        dmtxDecodeDestroy(&dec);
        dmtxImageDestroy(&di);
    }
}

template <typename F>
void run(benchmark::State& state, F f)
{
    const int sym = static_cast<int>(state.range(0)), cond = static_cast<int>(state.range(1));
    // Fetched before the timed loop, so drawing the images is not measured.
    const Cell& c = cell(sym, cond);
    Tally t;
    for (auto _ : state) {
        // Reset per iteration, so the counters describe one pass over the cell and not a sum of
        // passes.
        t = Tally();
        f(c, sym, &t);
    }
    const double n = static_cast<double>(c.images.size());
    state.counters["read"] = t.read / n;
    state.counters["misread"] = t.misread / n;
    // Images per second, inverted to time per image: 12 images in 0.6 s are 20 per second, which
    // becomes 0.05 s and shows on the console as 50m.
    state.counters["ms_per_image"] =
        benchmark::Counter(n, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.SetLabel(std::string(kSymName[sym]) + "/" + kCondName[cond]);
}

void BM_Ours(benchmark::State& s) { run(s, ours); }
void BM_ZXing(benchmark::State& s) { run(s, zxing); }
void BM_Dmtx(benchmark::State& s)
{
    run(s, [](const Cell& c, int, Tally* t) { dmtx(c, t); });
}

// Dot-peen is registered for Data Matrix alone. That makes 38 cells for a general reader (two
// symbologies with 10 conditions, two with 9) and 20 with dmOnly.
void cells(benchmark::internal::Benchmark* b, bool dmOnly)
{
    for (int s = 0; s < SymCount; ++s) {
        if (dmOnly && s != DMSquare && s != DMRect)
            continue;
        for (int c = 0; c < CondCount; ++c) {
            if (c == DotPeen && s != DMSquare && s != DMRect)
                continue;
            b->Args({s, c});
        }
    }
    // One iteration is already a pass over 12 images; fixing it stops the library from repeating
    // slow cells to reach its minimum time.
    b->Unit(benchmark::kMillisecond)->Iterations(1);
}

BENCHMARK(BM_Ours)->Apply([](benchmark::internal::Benchmark* b) { cells(b, false); });
BENCHMARK(BM_ZXing)->Apply([](benchmark::internal::Benchmark* b) { cells(b, false); });
BENCHMARK(BM_Dmtx)->Apply([](benchmark::internal::Benchmark* b) { cells(b, true); });

// Grades of degraded symbols (grading on), both standards.
void gradingTable()
{
    struct Row {
        const char* what;
        std::function<void(dcscene::Style&)> f;
    };
    const std::vector<Row> rows = {
        {"clean", [](dcscene::Style&) {}},
        {"contrast 120/230", [](dcscene::Style& s) { s.dark = 120; }},
        {"contrast 100/140", [](dcscene::Style& s) { s.dark = 100; s.light = 140; }},
        {"blur 1.5", [](dcscene::Style& s) { s.blur = 1.5; }},
        {"blur 2.5", [](dcscene::Style& s) { s.blur = 2.5; }},
        {"eroded 0.10", [](dcscene::Style& s) { s.erosion = 0.10; }},
        {"eroded 0.20", [](dcscene::Style& s) { s.erosion = 0.20; }},
        {"grid wave 0.10", [](dcscene::Style& s) { s.wave = 0.10; }},
        {"grid wave 0.20", [](dcscene::Style& s) { s.wave = 0.20; }},
        {"2 modules damaged", [](dcscene::Style& s) { s.flipped = {{6, 9}, {6, 10}}; }},
        {"6 modules damaged", [](dcscene::Style& s) { s.flipped = {{6, 9}, {6, 10}, {8, 11}, {8, 12}, {10, 5}, {10, 6}}; }},
        {"dot-peen 0.36", [](dcscene::Style& s) { s.dot = 0.36; }},
    };
    std::printf("Print-quality grades of degraded symbols (4 = A .. 0 = F; dc = corrected codewords)\n");
    std::printf("%-10s %-18s | ISO 15415: ovr  SC MOD FPD dec  AN  GN UEC | AIM DPM: ovr  CC  CM FPD  AN  GN UEC  ML  | dc\n",
                "symbol", "degradation");
    for (int sym : {DMSquare, QR}) {
        for (const Row& r : rows) {
            dcscene::Style st;
            st.module = 6;
            st.angle = 10;
            // Applied after the base module and angle, so a recipe changes only what it names.
            r.f(st);
            const cv::Mat img = dcscene::scene(kFormat[sym], sym == QR ? "ZENTO GRADE" : "ZENTO 2026", st);
            mv::Tuple strings, handle;
            // Grades exist only for symbols that are read, so the limits are wide: a minimum
            // contrast of 10 still admits the 100/140 row.
            dcscene::read(img, kSymType[sym],
                          {"module_size_min", "polarity", "finder_pattern_tolerance", "module_grid", "contrast_min",
                           "module_gap_col_max", "module_gap_row_max", "slant_max"},
                          {2, "any", "high", "any", 10, "big", "big", 0.5}, &strings, &handle, 1);
            std::printf("%-10s %-18s |", kSymName[sym], r.what);
            if (strings.Length() == 0) {
                std::printf(" not read\n");
                // The continue skips the release at the end of the loop body, so the handle is
                // cleared here too.
                mv::clear_data_code_2d_model(handle);
                continue;
            }
            mv::Tuple iso, aim, dc;
            mv::get_data_code_2d_results(handle, 0, "quality_isoiec15415", &iso);
            mv::get_data_code_2d_results(handle, 0, "quality_aimdpm_1_2006", &aim);
            mv::get_data_code_2d_results(handle, 0, "decoding_error", &dc);
            std::printf("           ");
            for (std::size_t k = 0; k < iso.Length(); ++k)
                std::printf(" %3lld", iso.I(k));
            std::printf(" |         ");
            // Entry 4 is left out to match the heading, and entry 8 follows below as a decimal. A
            // missing value there, or a missing correction count, prints as -1.
            for (std::size_t k = 0; k < aim.Length() && k < 8; ++k)
                if (k != 4)
                    std::printf(" %3lld", aim.I(k));
            std::printf(" %.2f | %lld\n", aim.Length() > 8 ? aim.D(8) : -1.0, dc.Length() ? dc.I(0) : -1);
            mv::clear_data_code_2d_model(handle);
        }
    }
    std::printf("\nPDF417 (ISO 15415, row symbols; 8 error-correction codewords)\n");
    std::printf("%-10s %-18s | ovr  S/S  CY UEC MOD DEC DEF\n", "symbol", "degradation");
    // Damaged codewords: the middle modules of one data codeword in each of the first rows flipped.
    auto damage = [](int count) {
        // A PDF417 codeword is 17 modules wide, and the start pattern and left row indicator fill
        // the first 34. With k = 0 this flips rows 4 to 7, columns 38 to 45; k = 1 gives rows 12
        // to 15, columns 55 to 62. The count is captured by value because the recipe outlives this
        // call.
        return [count](dcscene::Style& s) {
            for (int k = 0; k < count; ++k)
                for (int y = 4 * (2 * k + 1); y < 4 * (2 * k + 2); ++y)
                    for (int x = 17 * (2 + k % 2) + 4; x < 17 * (2 + k % 2) + 12; ++x)
                        s.flipped.insert({y, x});
        };
    };
    std::vector<Row> pdfRows = rows;
    pdfRows.push_back({"1 codeword damaged", damage(1)});
    pdfRows.push_back({"2 codewords damaged", damage(2)});
    pdfRows.push_back({"3 codewords damaged", damage(3)});
    for (const Row& r : pdfRows) {
        dcscene::Style st;
        st.module = 3;
        st.angle = 5;
        r.f(st);
        // Dot-peen and the fixed module positions are not used for PDF417. The label takes part in
        // the choice: a recipe that flips modules is kept only if its name contains "codeword".
        if (st.dot > 0 || (!st.flipped.empty() && std::string(r.what).find("codeword") == std::string::npos))
            continue;
        const cv::Mat img = dcscene::scene(kFormat[PDF], "ZENTO PDF GRADE", st, 320, 520);
        mv::Tuple strings, handle;
        dcscene::read(img, kSymType[PDF], {"polarity", "contrast_min", "module_width_min"}, {"any", 10, 1}, &strings,
                      &handle, 1);
        std::printf("%-10s %-18s |", kSymName[PDF], r.what);
        mv::Tuple iso;
        // A symbol that is read but yields no grades is reported as not read as well.
        if (strings.Length() == 0 || mv::get_data_code_2d_results(handle, 0, "quality_isoiec15415", &iso) != mv::H_MSG_TRUE) {
            std::printf(" not read\n");
        } else {
            for (std::size_t k = 0; k < iso.Length(); ++k)
                std::printf(" %3lld", iso.I(k));
            std::printf("\n");
        }
        mv::clear_data_code_2d_model(handle);
    }
    // Empties the stdio buffer so that the table comes out ahead of the benchmark results.
    std::fflush(stdout);
}

} // namespace

// The table is printed before the arguments are parsed, so a benchmark filter does not suppress
// it.
int main(int argc, char** argv)
{
    gradingTable();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
