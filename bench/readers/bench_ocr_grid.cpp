// How the text reader's time grows with the frame: one lot number in OCR-B
// (cap height 24 pixels, a little off centre) on a textured ground in frames of
// 320x240, 640x480, 1280x1024 and 2560x2048, with the reading region over the
// whole frame. Ours: the OCR detector with the family's standard font and the
// text model. Baseline: Tesseract (LSTM, the same character set) on the same
// whole frame in page-segmentation mode 7 (the image is one text line: the
// mode that reads a single line without looking for a page layout; the modes
// that look for a block (6), sparse text (11) or a page (3) read the same line
// at about the same or more cost; OCR_GRID_PSM=<mode> picks another).
// Both are timed in process CPU time, so work on any helper thread counts;
// the program re-executes itself with OMP_THREAD_LIMIT=1 so that Tesseract
// keeps to one thread, as ours does. Counters: ours_ms, tess_ms, ratio
// (ours / Tesseract), read and tess_read (1 when the string came out right).

#include "OcrGlyphs.h"

#include <Dtc_Ocr2.h>

#include <benchmark/benchmark.h>

#include "CpuClock.h"
#include <tesseract/baseapi.h>

#include <opencv2/core/utility.hpp>

#include <QGuiApplication>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <string>

namespace {

const char* const kText = "LOT1214-26";
const char* const kCharset = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-./:";
const int kCap = 24;

void ensureApp()
{
    static int argc = 1;
    static char name[] = "OcrSizeBench";
    static char* argv[] = {name, nullptr};
    if (!QGuiApplication::instance()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        new QGuiApplication(argc, argv);
    }
}

const cv::Mat& frame(int cols, int rows)
{
    static std::map<long, cv::Mat> frames;
    const long key = (long(cols) << 20) | rows;
    auto it = frames.find(key);
    if (it != frames.end())
        return it->second;
    ensureApp();
    const Source src = familySources("OCRB").front();
    std::mt19937 rng(11);
    // Glyph coverage laid out on one base line, centred a little off the frame's centre.
    std::vector<std::pair<Mask, cv::Rect>> glyphs;
    int width = 0;
    for (const char* p = kText; *p; ++p) {
        Mask m = glyphMask(src, *p, kCap, rng);
        cv::Mat nz;
        cv::findNonZero(m.coverage > 20, nz);
        const cv::Rect b = nz.empty() ? cv::Rect() : cv::boundingRect(nz);
        width += b.width + static_cast<int>(kCap * 0.18);
        glyphs.emplace_back(std::move(m), b);
    }
    cv::Mat cov(rows, cols, CV_8U, cv::Scalar(0));
    int x = cols / 2 - width / 2 - 9;
    const double base = rows / 2.0 + kCap / 2.0 + 7;
    for (const auto& [m, b] : glyphs) {
        const cv::Rect dst(x, static_cast<int>(std::lround(base - (m.baseLine - b.y))), b.width, b.height);
        cv::Mat into = cov(dst);
        cv::max(into, m.coverage(b), into);
        x += b.width + static_cast<int>(kCap * 0.18);
    }
    cv::GaussianBlur(cov, cov, cv::Size(0, 0), 0.6);
    cv::Mat ground(rows, cols, CV_8U);
    cv::RNG grng(5);
    grng.fill(ground, cv::RNG::UNIFORM, 150, 230);
    cv::GaussianBlur(ground, ground, cv::Size(0, 0), 2.0);
    cv::Mat img(rows, cols, CV_8U);
    std::normal_distribution<double> noise(0, 3);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            const double g = ground.at<unsigned char>(r, c);
            img.at<unsigned char>(r, c) =
                cv::saturate_cast<unsigned char>(g - (g - 40) * cov.at<unsigned char>(r, c) / 255.0 + noise(rng));
        }
    return frames.emplace(key, img).first->second;
}

void BM_OcrSizeRatio(benchmark::State& state)
{
    cv::setNumThreads(1);
    const int cols = static_cast<int>(state.range(0)), rows = static_cast<int>(state.range(1));
    const cv::Mat& img = frame(cols, rows);
    // Taught once, as a sensor is; the region is the whole frame.
    CDtc_Ocr2 det(rows, cols);
    det.SetFontFileName(OCR_FONT_DIR "/OCRB_A-Z+.omc");
    det.m_eSegmentation = OCR_SEGMENTATION_TEXT_MODEL;
    det.m_lTextModelCharHeight = 28;
    det.m_lTextModelCharWidth = 18;
    det.m_lMaxLineNum = 1;
    det.m_eTextOrientation = OCR_ORIENTATION_HORIZONTAL_IN_IMAGE;
    det.Teach(nullptr, nullptr);
    if (!det.m_bTaught) {
        state.SkipWithError("font missing");
        return;
    }
    det.SetRoi(new CRoi_Rectangle(rows / 2.0, cols / 2.0, rows / 2.0 - 1, cols / 2.0 - 1), 0);
    CImage image(rows, cols, COLOR_SINGLE);
    for (int r = 0; r < rows; ++r)
        std::memcpy(image.m_pPlane[0] + r * cols, img.ptr(r), static_cast<std::size_t>(cols));

    tesseract::TessBaseAPI api;
    if (api.Init(nullptr, "eng", tesseract::OEM_LSTM_ONLY) != 0) {
        state.SkipWithError("tesseract eng data missing");
        return;
    }
    const char* psm = std::getenv("OCR_GRID_PSM");
    api.SetPageSegMode(psm ? static_cast<tesseract::PageSegMode>(std::atoi(psm)) : tesseract::PSM_SINGLE_LINE);
    api.SetVariable("tessedit_char_whitelist", kCharset);
    auto readTess = [&] {
        api.SetImage(img.data, img.cols, img.rows, 1, static_cast<int>(img.step));
        std::unique_ptr<char[]> text(api.GetUTF8Text());
        std::string read;
        for (const char* p = text.get(); p && *p; ++p)
            if (*p != ' ' && *p != '\n')
                read += *p;
        return read == kText;
    };

    bool oursRead = false, tessRead = false;
    double ours = 0, theirs = 0;
    // One warm-up read each; then both alternate in one loop.
    det.Execute(&image, nullptr, 0);
    readTess();
    for (auto _ : state) {
        const double t0 = cpuclock::Process();
        det.Execute(&image, nullptr, 0);
        const double t1 = cpuclock::Process();
        tessRead = readTess();
        const double t2 = cpuclock::Process();
        oursRead = std::strcmp(det.m_pszDecodedString, kText) == 0;
        ours += t1 - t0;
        theirs += t2 - t1;
    }
    api.End();
    const double n = static_cast<double>(state.iterations());
    state.counters["ours_ms"] = ours * 1e3 / n;
    state.counters["tess_ms"] = theirs * 1e3 / n;
    state.counters["ratio"] = ours / theirs;
    state.counters["read"] = oursRead;
    state.counters["tess_read"] = tessRead;
}

void grid(benchmark::internal::Benchmark* b)
{
    for (auto size : {std::pair<int, int>{320, 240}, {640, 480}, {1280, 1024}, {2560, 2048}})
        b->Args({size.first, size.second});
    b->ArgNames({"cols", "rows"})->Unit(benchmark::kMillisecond);
}

} // namespace

BENCHMARK(BM_OcrSizeRatio)->Apply(grid);

int main(int argc, char** argv)
{
    // OpenMP reads its thread limit when the library loads: set it, then start again.
    const char* limit = std::getenv("OMP_THREAD_LIMIT");
    if (!limit || std::strcmp(limit, "1") != 0) {
        setenv("OMP_THREAD_LIMIT", "1", 1);
        execv("/proc/self/exe", argv);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
