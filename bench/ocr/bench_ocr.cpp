// Reads generated industrial strings (lot numbers, dates, serials) of every
// standard font family at several sizes, with blur, noise, low contrast,
// uneven light and slight rotation, with the code reader's OCR (text model,
// the family's standard font) and with Tesseract (LSTM, single-line mode,
// the same character set) on the same crops, one thread each; "...Clean/"
// runs read clean text (straight, good contrast). Counters: character
// accuracy (1 - edit distance / length), string accuracy and the time per
// string.

#include "OcrLine.h"

#include <Dtc_Ocr2.h>

#include <benchmark/benchmark.h>
#include <tesseract/baseapi.h>

#include <QGuiApplication>
#include <QImage>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <unistd.h>

namespace {

struct Family {
    const char* name;
    const char* font;    // our standard font file
    std::string charset; // what both readers may answer
    int kind;            // 0 lot/date/serial, 1 digits only, 2 MICR line
};

const std::vector<Family>& families()
{
    static const std::string d = "0123456789", u = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    static const std::vector<Family> f{
        {"Document", "Document_A-Z+.omc", d + u + "-./:", 0},  {"Industrial", "Industrial_A-Z+.omc", d + u + "-./:", 0},
        {"DotPrint", "DotPrint_A-Z+.omc", d + u + "-./:", 0},  {"OCRA", "OCRA-A-Z+.omc", d + u + "-./:", 0},
        {"OCRB", "OCRB_A-Z+.omc", d + u + "-./:", 0},          {"Pharma", "Pharma_0-9A-Z.omc", d + u, 3},
        {"SEMI", "SEMI.omc", d + u + "-.", 4},                 {"MICR", "MICR.omc", d, 1},
        {"HandWritten", "HandWritten_0-9.omc", d, 1},
    };
    return f;
}

// A string of the kind: "LOT A1234-56", "EXP 12/2027", "SN:7H3K9Q".
std::string makeText(int kind, std::mt19937& rng)
{
    auto pick = [&](const char* set) { return set[std::uniform_int_distribution<std::size_t>(0, std::strlen(set) - 1)(rng)]; };
    const char* D = "0123456789";
    const char* U = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::string s;
    const int form = std::uniform_int_distribution<int>(0, 2)(rng);
    if (kind == 1) {
        for (int i = 0; i < 8; ++i)
            s += pick(D);
    } else if (kind == 3 || kind == 4) {
        for (int i = 0; i < 3; ++i)
            s += pick(U);
        for (int i = 0; i < 5; ++i)
            s += pick(D);
        if (kind == 4)
            s = s.substr(0, 4) + "-" + s.substr(4) + "." + pick(D);
    } else if (form == 0) {
        s = "LOT";
        s += pick(U);
        for (int i = 0; i < 4; ++i)
            s += pick(D);
        s += "-";
        s += pick(D);
        s += pick(D);
    } else if (form == 1) {
        s = "EXP";
        s += pick("01");
        s += pick(D);
        s += "/20";
        s += pick("23");
        s += pick(D);
    } else {
        s = "SN:";
        for (int i = 0; i < 6; ++i)
            s += pick(i % 2 ? U : D);
    }
    return s;
}

struct Crop {
    std::string truth;
    cv::Mat grey;
};

// The string drawn glyph by glyph on one line, then degraded; clean text is
// printed straight at good contrast, only slightly soft and noisy.
Crop makeCrop(const Family& fam, std::mt19937& rng, bool clean)
{
    Crop crop;
    crop.truth = makeText(fam.kind, rng);
    const std::vector<Source> sources = familySources(fam.name);
    const Source& src = sources[std::uniform_int_distribution<std::size_t>(0, sources.size() - 1)(rng)];
    const int cap = std::uniform_int_distribution<int>(18, 40)(rng);
    const int width = static_cast<int>(crop.truth.size()) * cap + 2 * cap, height = 3 * cap;
    cv::Mat cov(height, width, CV_8U, cv::Scalar(0));
    placeGlyphs(src, crop.truth, cap, cap * 0.18, rng, cov);
    std::uniform_real_distribution<double> u(0, 1);
    if (!clean) {
        const double angle = (u(rng) - 0.5) * 4;
        cv::warpAffine(cov, cov, cv::getRotationMatrix2D(cv::Point2f(width / 2.f, height / 2.f), angle, 1.0), cov.size());
    }
    cv::GaussianBlur(cov, cov, cv::Size(0, 0), clean ? 0.5 : 0.3 + u(rng));
    const double ground = clean ? 210 + 30 * u(rng) : 150 + 90 * u(rng);
    const double ink = clean ? 20 + 40 * u(rng) : ground - 50 - (ground - 60) * u(rng);
    const double gx = clean ? 0.0 : (u(rng) - 0.5) * 60.0 / width;
    std::normal_distribution<double> noise(0, clean ? 1.5 : 2 + 6 * u(rng));
    crop.grey.create(height, width, CV_8U);
    for (int r = 0; r < height; ++r)
        for (int c = 0; c < width; ++c)
            crop.grey.at<unsigned char>(r, c) = cv::saturate_cast<unsigned char>(
                ground + (c - width / 2.0) * gx - (ground - ink) * cov.at<unsigned char>(r, c) / 255.0 + noise(rng));
    return crop;
}

// OCR_BENCH_CROPS sets the number of crops per family (30).
int cropCount()
{
    const char* n = std::getenv("OCR_BENCH_CROPS");
    return n && std::atoi(n) > 0 ? std::atoi(n) : 30;
}

const std::vector<Crop>& crops(const Family& fam, bool clean)
{
    static std::map<std::string, std::vector<Crop>> sets;
    const std::string key = std::string(clean ? "clean " : "") + fam.name;
    auto it = sets.find(key);
    if (it == sets.end()) {
        std::seed_seq seed(key.begin(), key.end());
        std::mt19937 rng(seed);
        std::vector<Crop> v;
        for (int i = 0; i < cropCount(); ++i)
            v.push_back(makeCrop(fam, rng, clean));
        it = sets.emplace(key, std::move(v)).first;
    }
    return it->second;
}

int editDistance(const std::string& a, const std::string& b)
{
    std::vector<int> prev(b.size() + 1), cur(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j)
        prev[j] = static_cast<int>(j);
    for (std::size_t i = 1; i <= a.size(); ++i) {
        cur[0] = static_cast<int>(i);
        for (std::size_t j = 1; j <= b.size(); ++j)
            cur[j] = std::min({prev[j] + 1, cur[j - 1] + 1, prev[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
        prev.swap(cur);
    }
    return prev[b.size()];
}

struct Score {
    double chars = 0, total = 0, strings = 0, count = 0;
    void add(const std::string& truth, const std::string& read)
    {
        chars += std::max(0, static_cast<int>(truth.size()) - editDistance(truth, read));
        total += truth.size();
        strings += truth == read;
        count += 1;
    }
};

void report(benchmark::State& state, const Score& s, double seconds)
{
    state.counters["char_acc"] = s.total > 0 ? s.chars / s.total : 0;
    state.counters["str_acc"] = s.count > 0 ? s.strings / s.count : 0;
    state.counters["ms_per_str"] = s.count > 0 ? 1000.0 * seconds / s.count : 0;
}

void ensureApp()
{
    static int argc = 1;
    static char name[] = "OcrBench";
    static char* argv[] = {name, nullptr};
    if (!QGuiApplication::instance()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        new QGuiApplication(argc, argv);
    }
}

// OCR_BENCH_SHOW=1 lists every misread of ours on stderr and keeps its crop in /tmp.
bool showMisreads()
{
    const char* v = std::getenv("OCR_BENCH_SHOW");
    return v && *v == '1';
}

// OCR_BENCH_FONTS=<folder> reads with the font files of that folder (a new generation) instead of the shipped ones.
std::string fontDir()
{
    const char* d = std::getenv("OCR_BENCH_FONTS");
    return d && *d ? d : OCR_FONT_DIR;
}

void BM_Ours(benchmark::State& state, const Family& fam, bool clean)
{
    ensureApp();
    const std::vector<Crop>& set = crops(fam, clean);
    Score score;
    double seconds = 0;
    // Taught once, as a sensor is: the model covers character heights of 8 to 70 pixels.
    CDtc_Ocr2 det(set.front().grey.rows, set.front().grey.cols);
    det.SetFontFileName((fontDir() + "/" + fam.font).c_str());
    det.m_eSegmentation = OCR_SEGMENTATION_TEXT_MODEL;
    det.m_lTextModelCharHeight = 28;
    det.m_lTextModelCharWidth = 18;
    det.m_lMaxLineNum = 1;
    det.m_bIsDotPrint = std::strcmp(fam.name, "DotPrint") == 0; // dots join into characters
    det.m_eTextOrientation = OCR_ORIENTATION_HORIZONTAL_IN_IMAGE;
    det.Teach(nullptr, nullptr);
    if (!det.m_bTaught) {
        state.SkipWithError("font missing");
        return;
    }
    std::vector<std::unique_ptr<CImage>> images;
    for (const Crop& c : set) {
        images.push_back(std::make_unique<CImage>(c.grey.rows, c.grey.cols, COLOR_SINGLE));
        for (int r = 0; r < c.grey.rows; ++r)
            std::memcpy(images.back()->m_pPlane[0] + r * c.grey.cols, c.grey.ptr(r), static_cast<std::size_t>(c.grey.cols));
    }
    for (auto _ : state) {
        score = Score();
        const auto t0 = std::chrono::steady_clock::now();
        for (std::size_t i = 0; i < set.size(); ++i) {
            const Crop& c = set[i];
            det.SetRoi(new CRoi_Rectangle(c.grey.rows / 2.0, c.grey.cols / 2.0, c.grey.rows / 2.0 - 1,
                                          c.grey.cols / 2.0 - 1),
                       0);
            det.Execute(images[i].get(), nullptr, 0);
            score.add(c.truth, det.m_pszDecodedString);
            if (showMisreads() && c.truth != det.m_pszDecodedString) {
                std::fprintf(stderr, "misread %s%s %zu: %s -> %s\n", clean ? "clean " : "", fam.name, i, c.truth.c_str(), det.m_pszDecodedString);
                const QString file = QString("/tmp/ocr-misread-%1%2-%3.png").arg(clean ? "clean-" : "").arg(fam.name).arg(i);
                QImage(c.grey.data, c.grey.cols, c.grey.rows, static_cast<int>(c.grey.step), QImage::Format_Grayscale8).save(file);
            }
        }
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    report(state, score, seconds);
}

void BM_Tesseract(benchmark::State& state, const Family& fam, bool clean)
{
    ensureApp(); // the crops are drawn with Qt's fonts
    const std::vector<Crop>& set = crops(fam, clean);
    tesseract::TessBaseAPI api;
    if (api.Init(nullptr, "eng", tesseract::OEM_LSTM_ONLY) != 0) {
        state.SkipWithError("tesseract eng data missing");
        return;
    }
    api.SetPageSegMode(tesseract::PSM_SINGLE_LINE);
    api.SetVariable("tessedit_char_whitelist", fam.charset.c_str());
    Score score;
    double seconds = 0;
    for (auto _ : state) {
        score = Score();
        const auto t0 = std::chrono::steady_clock::now();
        for (const Crop& c : set) {
            api.SetImage(c.grey.data, c.grey.cols, c.grey.rows, 1, static_cast<int>(c.grey.step));
            std::unique_ptr<char[]> text(api.GetUTF8Text());
            std::string read;
            for (const char* p = text.get(); p && *p; ++p)
                if (*p != ' ' && *p != '\n')
                    read += *p;
            score.add(c.truth, read);
        }
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    api.End();
    report(state, score, seconds);
}

const bool registered = [] {
    for (bool clean : {false, true})
        for (const Family& f : families()) {
            const std::string suffix = std::string(clean ? "Clean/" : "/") + f.name;
            benchmark::RegisterBenchmark(("Ours" + suffix).c_str(), BM_Ours, f, clean)->Iterations(1)->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark(("Tesseract" + suffix).c_str(), BM_Tesseract, f, clean)
                ->Iterations(1)
                ->Unit(benchmark::kMillisecond);
        }
    return true;
}();

} // namespace

// Tesseract's OpenMP runtime reads its thread limit when it loads, before
// main: the bench starts itself again with the limit set, so that Tesseract
// runs on one thread as ours does (on a busy machine its idle threads
// otherwise spin and slow it a thousandfold).
int main(int argc, char** argv)
{
    const char* limit = std::getenv("OMP_THREAD_LIMIT");
    if (!limit || std::strcmp(limit, "1") != 0) {
        ::setenv("OMP_THREAD_LIMIT", "1", 1);
        ::execv("/proc/self/exe", argv);
        std::perror("restarting with OMP_THREAD_LIMIT=1");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
