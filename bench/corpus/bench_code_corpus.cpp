// The code corpus (tests/data/corpus, real photos) through our readers beside the
// packaged decoder doing the same task: the same image, the same format, the same
// count of symbols (our ranges widened to cover the corpus, the decoder on its hardest
// search). Every image is read upright and turned by 17 degrees on a padded canvas; a
// "no code" group reads photos of other symbologies (for Data Matrix and PDF417, of
// which the corpus has none, every eighth photo). Each side reads each image in a
// child process of its own (the decoder's assertions abort on linear codes, and a crash
// of either side is counted, not fatal), several times, and its least thread CPU time
// counts. Printed per symbology and angle: images, reads, wrong texts (any text other
// than the expected one; an empty text counts as wrong), crashes of both sides, and
// the median and 90th percentile over images of the time ratio ours / decoder.
// Then Google Benchmark times both sides on each group in-process, on the images
// where the decoder did not abort.
//
//   CodeCorpusBench [--only=SYMBOLOGY|linear] [--file=PART] [--angle=A] [--scale=F] [--count=N]
//                   [--repeat=N] [--table-only] [--list] [--no-table] [--texts] [--variant=NAME]
//                   [--faults] [--cross] [--fresh] [benchmark options]
//
// --file keeps the images whose file name holds PART, --angle those at angle A (0 or 17):
// with --texts, one image read once (for profiling a single read).
// --fresh reads each image once per side in a new process (this program run again on
// the image alone, handed over as a raw file, without OpenCV): the time of a program
// that reads one image and ends, its first read paying for every table set up, library
// started and page first touched, as a forked child does not when the parent did so
// before the fork. Its time is the process CPU time of the read (every thread), the
// reader's model made before it; --list adds the wall time of each read and its
// page faults (a page first touched: in a virtual machine the dearest part of a first
// read, and a count that the machine's load does not blur).
// --list prints each image's times and our texts; --no-table skips the table and
// times every image in-process (for profiling our side; the decoder's may abort);
// --texts prints our texts of every image, read once in-process, and every value a
// data code's result reports, or a bar code's rectangle, reading direction and print
// grades, at full precision, and nothing else (to check in seconds that a change to a
// reader leaves its reads, places and grades as they were).
// --variant reads each photo as a camera might give it instead (scaled, blurred, noisy,
// compressed, turned, mirrored, inverted, cut at the code, low in contrast, in a small
// frame; --variant=list names them), upright only unless --angle says otherwise, once
// per side, and prints per symbology the reads of both sides, our wrong texts, empty
// texts, crashes and hangs (a read past 20 s), and the photos only the decoder reads;
// --faults prints a line for each of those photos; --dump=DIR writes the variant images there.
// --cross (alone or with --variant) searches every photo for every other linear
// symbology instead ("other: TYPE"; those that may rightly hold one left out): every
// text read there is wrong.

#include "CameraVariants.h"
#include "ChildRun.h"
#include "CodeCorpus.h"
#include "CpuClock.h"

#include <benchmark/benchmark.h>

#include <opencv2/core/utility.hpp>
#include <opencv2/imgcodecs.hpp>


#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

struct Sample {
    std::string group; // symbology of the manifest, or "no code: <type>"
    std::string file;
    std::string expected; // empty: no code of the type in the image
    std::string alsoExpected; // another right text (a code of no reading direction seen across)
    corpus::Task task;
    double angle = 0;
    cv::Mat img;
    mv::Object image;
    bool zxingSafe = false; // read by the decoder in a child without crashing
};

struct Outcome {
    std::vector<std::string> texts;
    double ms = 0;
    double wallMs = 0; // --fresh only
    double faults = 0; // --fresh only: pages first touched by the read
    bool crashed = false;
    bool hung = false; // ended by the alarm
};

int gRepeat = 3, gCount = 1;
unsigned gAlarm = 120; // seconds a child may take
std::string gDump;     // folder for the variant images
bool gFresh = false;
std::string gRawDir; // --fresh: the raw images handed to the new processes

std::map<std::string, std::unique_ptr<corpus::OurReader>> gReaders;

const corpus::OurReader& readerOf(const corpus::Task& t)
{
    const std::string key = t.ourType + (t.code32 ? "/32" : "");
    auto& r = gReaders[key];
    if (!r)
        r = std::make_unique<corpus::OurReader>(t);
    return *r;
}

// fn in a child: its texts of the first run and its least thread CPU time of gRepeat runs.
Outcome inChild(const std::function<std::vector<std::string>()>& fn)
{
    const childrun::Outcome c = childrun::run(
        [&]() {
            std::vector<std::string> texts;
            double best = 1e30;
            for (int i = 0; i < gRepeat; ++i) {
                const double t0 = cpuclock::Thread();
                std::vector<std::string> t = fn();
                best = std::min(best, 1000.0 * (cpuclock::Thread() - t0));
                if (i == 0)
                    texts = std::move(t);
            }
            return std::make_pair(best, std::move(texts));
        },
        gAlarm);
    return Outcome{c.texts, c.value, 0, 0, c.crashed, c.hung};
}

// The image as a raw file (binary PGM) for a new process, written once per sample.
std::string rawImage(const Sample& s)
{
    if (gRawDir.empty()) {
        char dir[] = "/tmp/code-corpus-XXXXXX";
        if (!mkdtemp(dir))
            return std::string();
        gRawDir = dir;
    }
    const std::string path = gRawDir + "/" + std::to_string(reinterpret_cast<std::uintptr_t>(s.img.data)) + ".pgm";
    if (access(path.c_str(), R_OK) == 0)
        return path;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return std::string();
    std::fprintf(f, "P5\n%d %d\n255\n", s.img.cols, s.img.rows);
    for (int y = 0; y < s.img.rows; ++y)
        std::fwrite(s.img.ptr(y), 1, static_cast<std::size_t>(s.img.cols), f);
    std::fclose(f);
    return path;
}

// One read of side ("ours" or "zxing") in a new process of this program (--first-read).
Outcome fresh(const Sample& s, const char* side)
{
    const std::vector<std::string> args = {
        "/proc/self/exe",
        std::string("--first-read=") + side,
        "--raw=" + rawImage(s),
        "--type=" + s.task.ourType,
        "--data-code=" + std::to_string(s.task.dataCode),
        "--code32=" + std::to_string(s.task.code32),
        "--zx=" + std::to_string(static_cast<long long>(s.task.zx)),
        "--add-on=" + std::to_string(static_cast<int>(s.task.addOn)),
        "--count=" + std::to_string(gCount)};
    const childrun::Outcome c = childrun::exec(args, gAlarm);
    return Outcome{c.texts, c.value, c.second, c.third, c.crashed, c.hung};
}

// --first-read: the child of fresh. Reads the raw image with no library call, makes the
// reader's model, then times one read and reports it on standard output.
int firstRead(int argc, char** argv)
{
    std::map<std::string, std::string> opt;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const std::size_t eq = a.find('=');
        if (a.rfind("--", 0) == 0 && eq != std::string::npos)
            opt[a.substr(2, eq - 2)] = a.substr(eq + 1);
    }
    FILE* f = std::fopen(opt["raw"].c_str(), "rb");
    if (!f)
        return 1;
    int w = 0, h = 0;
    std::vector<unsigned char> pixels;
    if (std::fscanf(f, "P5 %d %d 255", &w, &h) == 2 && std::fgetc(f) != EOF && w > 0 && h > 0) {
        pixels.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
        if (std::fread(pixels.data(), 1, pixels.size(), f) != pixels.size())
            pixels.clear();
    }
    std::fclose(f);
    if (pixels.empty())
        return 1;
    const cv::Mat grey(h, w, CV_8UC1, pixels.data()); // a header only
    corpus::Task t;
    t.ourType = opt["type"];
    t.dataCode = opt["data-code"] == "1";
    t.code32 = opt["code32"] == "1";
    t.zx = static_cast<ZXing::BarcodeFormat>(std::stoll(opt["zx"]));
    t.addOn = static_cast<ZXing::EanAddOnSymbol>(std::stoi(opt["add-on"]));
    const int count = std::stoi(opt["count"]);
    const bool zxing = opt["first-read"] == "zxing";
    const corpus::OurReader reader(t);
    const mv::Object image = corpus::imageObject(grey);
    const ZXing::DecodeHints hints = corpus::zxingHints(t, count);
    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    const auto wall0 = std::chrono::steady_clock::now();
    const double cpu0 = cpuclock::Process();
    const std::vector<std::string> texts = zxing ? corpus::readZxing(grey, hints, t, reader) : reader.read(image, count);
    const double cpu = 1000.0 * (cpuclock::Process() - cpu0);
    const double wall = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wall0).count();
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    std::fflush(stdout);
    return childrun::report(STDOUT_FILENO, cpu, texts, wall, static_cast<double>(after.ru_minflt - before.ru_minflt)) ? 0 : 1;
}

struct Side {
    int reads = 0, wrong = 0, crashes = 0;
    int empty = 0, hangs = 0; // of the wrong texts and the crashes
};

// Whether the outcome read the expected text.
bool tally(Side* side, const Sample& s, const Outcome& o)
{
    if (o.crashed) {
        ++side->crashes;
        side->hangs += o.hung;
        return false;
    }
    bool hit = false;
    for (const std::string& t : o.texts) {
        if (!s.expected.empty() && (corpus::sameText(s.expected, t) || s.alsoExpected == t)) {
            hit = true;
        } else {
            ++side->wrong;
            side->empty += t.empty();
        }
    }
    side->reads += hit;
    return hit;
}

// A PharmaCode value read from the other end: its bars (the last one the lowest bit,
// narrow 2^i, wide 2^(i+1)) in reverse order. A PharmaCode has no direction of its
// own; the reader takes the one nearest its orientation setting (0 degrees).
std::string pharmaReversed(const std::string& value)
{
    long long n = std::stoll(value);
    std::vector<int> bars; // from the last bar back: 1 narrow, 2 wide
    while (n > 0) {
        bars.push_back(n % 2 ? 1 : 2);
        n = (n - bars.back()) / 2;
    }
    long long out = 0;
    for (std::size_t i = 0; i < bars.size(); ++i) // the first bar is now the last
        out += static_cast<long long>(bars[bars.size() - 1 - i]) << i;
    return std::to_string(out);
}

double quantile(std::vector<double> v, double q)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(q * (v.size() - 1) + 0.5))];
}

std::vector<Sample>& samples()
{
    static std::vector<Sample> all;
    return all;
}

// Whether a photo of the manifest's symbology may hold a code that a search for type
// rightly reads: the EAN-13 family (a UPC-A is an EAN-13 with a leading 0, an add-on
// follows an EAN-13), Code 32, which is printed as Code 39, and the pharmacy labels of
// the Code 32 photos, which carry a 2/5 Interleaved code too.
bool related(const std::string& symbology, const std::string& type)
{
    const std::set<std::string> ean = {"EAN-13", "UPC-A", "EAN-13 with add-on"};
    if (ean.count(symbology) && ean.count(type))
        return true;
    if (symbology == "Code 32" && type == "2/5 Interleaved")
        return true;
    return (symbology == "Code 32" || symbology == "Code 39") && (type == "Code 32" || type == "Code 39");
}

void load(const std::string& only, const std::string& filePart, double onlyAngle, double scale, bool texts,
          const std::string& variant, bool cross)
{
    std::map<std::string, cv::Rect> places; // per photo, where its code lies (for the cuts)
    const std::string dir = CODE_CORPUS_DIR;
    const std::vector<corpus::Entry> entries = corpus::manifest(dir);
    auto add = [&](const std::string& group, const corpus::Entry& e, const corpus::Task& t, const std::string& expected) {
        // "linear": every group but the data codes
        const bool dataCode = t.dataCode;
        if (!only.empty() && (only == "linear" ? dataCode : group != only))
            return;
        if (!filePart.empty() && e.file.find(filePart) == std::string::npos)
            return;
        cv::Mat grey = corpus::loadGrey(dir + "/" + e.file);
        if (grey.empty())
            return;
        if (scale != 1.0)
            cv::resize(grey, grey, cv::Size(), scale, scale, scale < 1 ? cv::INTER_AREA : cv::INTER_LINEAR);
        if (!variant.empty()) {
            cv::Rect box;
            if (camera::needsPlace(variant)) {
                if (!places.count(e.file)) {
                    const corpus::Task own = corpus::taskOf(e);
                    readerOf(own).read(corpus::imageObject(grey), 1, nullptr, &places[e.file]);
                }
                box = places[e.file];
            }
            grey = camera::variantOf(variant, grey, box, static_cast<unsigned>(std::hash<std::string>()(e.file)));
            if (grey.empty())
                return;
            if (!gDump.empty()) {
                std::string name = e.file;
                std::replace(name.begin(), name.end(), '/', '_');
                cv::imwrite(gDump + "/" + variant + "_" + name.substr(0, name.rfind('.')) + ".png", grey);
            }
        }
        for (double angle : {0.0, 17.0}) {
            if (onlyAngle >= 0 ? angle != onlyAngle : !variant.empty() && angle != 0)
                continue;
            Sample s;
            s.group = group;
            s.file = e.file;
            s.expected = expected;
            // turned over or mirrored, a PharmaCode reads from its other end; across (90
            // degrees) both ends are as near the reading direction
            if (group == "PharmaCode" && (variant == "turn180" || variant == "mirror"))
                s.expected = pharmaReversed(expected);
            else if (group == "PharmaCode" && variant == "turn90")
                s.alsoExpected = pharmaReversed(expected);
            s.task = t;
            s.angle = angle;
            s.img = corpus::turned(grey, angle).clone();
            s.image = corpus::imageObject(s.img);
            samples().push_back(std::move(s));
        }
    };
    if (cross) {
        // Every photo searched for every other linear symbology: any text is wrong.
        for (const char* type : {"2/5 Industrial", "2/5 Interleaved", "Codabar", "Code 39", "Code 93", "Code 128",
                                 "EAN-8", "EAN-13", "UPC-A", "UPC-E", "PharmaCode", "RSS-14", "RSS Limited",
                                 "RSS Expanded"})
            for (const corpus::Entry& e : entries) {
                if (e.symbology == type || related(e.symbology, type))
                    continue;
                corpus::Entry as = e;
                as.symbology = type;
                add(std::string("other: ") + type, e, corpus::taskOf(as), "");
            }
        return;
    }
    for (const corpus::Entry& e : entries)
        add(e.symbology, e, corpus::taskOf(e), e.expected);
    // Photos without a code of the type: every fourth QR photo searched for linear
    // codes, every fourth linear photo searched for QR codes.
    int i = 0;
    for (const corpus::Entry& e : entries) {
        if (i++ % 4 != 0)
            continue;
        const bool qr = e.symbology == "QR Code";
        for (const char* type : qr ? std::vector<const char*>{"Code 128", "EAN-13"} : std::vector<const char*>{"QR Code"}) {
            corpus::Entry as = e;
            as.symbology = type;
            add(std::string("no code: ") + type, e, corpus::taskOf(as), "");
        }
    }
    // Every eighth photo of the whole corpus searched for Data Matrix and for PDF417
    // (the whole corpus would take minutes more). The manifest names one linear code per
    // photo; a pharmacy box's label beside its Code 32 also carries a Data Matrix (a
    // 16 x 36 rectangle, "04827637070W8W2Z", which zxing-cpp 1.4 cannot read): that photo
    // holds a code of the kind and stays out of the Data Matrix group. Left out of
    // --texts unless --only names the group, so that its lines stay comparable with
    // builds before these groups.
    if (texts && only.rfind("no code: ", 0) != 0)
        return;
    const std::set<std::string> holdDataMatrix = {"linear/code_32/image-8.jpg"};
    for (const char* type : {"Data Matrix ECC 200", "PDF417"}) {
        const std::string group = std::string("no code: ") + (type[0] == 'D' ? "Data Matrix" : type);
        i = 0;
        for (const corpus::Entry& e : entries) {
            if (i++ % 8 != 0 || (type[0] == 'D' && holdDataMatrix.count(e.file) != 0))
                continue;
            corpus::Entry as = e;
            as.symbology = type;
            add(group, e, corpus::taskOf(as), "");
        }
    }
}

void table(bool list)
{
    struct Row {
        int images = 0;
        Side ours, zx;
        std::vector<double> ratios, oursMs, zxMs;
    };
    std::map<std::pair<std::string, double>, Row> rows;
    std::vector<std::pair<std::string, double>> order;
    for (Sample& s : samples()) {
        const auto key = std::make_pair(s.group, s.angle);
        if (!rows.count(key))
            order.push_back(key);
        Row& r = rows[key];
        ++r.images;
        const corpus::OurReader& reader = readerOf(s.task);
        const Outcome ours = gFresh ? fresh(s, "ours") : inChild([&]() { return reader.read(s.image, gCount); });
        tally(&r.ours, s, ours);
        Outcome zx;
        zx.crashed = true;
        const bool zxHas = s.task.zx != ZXing::BarcodeFormat::None;
        if (zxHas) {
            const ZXing::DecodeHints hints = corpus::zxingHints(s.task, gCount);
            zx = gFresh ? fresh(s, "zxing") : inChild([&]() { return corpus::readZxing(s.img, hints, s.task, reader); });
            tally(&r.zx, s, zx);
            s.zxingSafe = !zx.crashed;
        }
        if (!ours.crashed)
            r.oursMs.push_back(ours.ms);
        if (!zx.crashed)
            r.zxMs.push_back(zx.ms);
        if (!ours.crashed && !zx.crashed)
            r.ratios.push_back(ours.ms / std::max(1e-3, zx.ms));
        if (list) {
            std::printf("%-32s %4.0f  ours %7.2f ms %-3s", s.file.c_str(), s.angle, ours.ms,
                        ours.crashed ? "X" : ours.texts.empty() ? "-" : (!s.expected.empty() && corpus::sameText(s.expected, ours.texts[0])) ? "ok" : "BAD");
            if (gFresh)
                std::printf(" wall %7.2f ms %5.0f faults", ours.wallMs, ours.faults);
            if (zxHas)
                std::printf("  zx %7.2f ms %-3s", zx.ms, zx.crashed ? "X" : zx.texts.empty() ? "-" : (!s.expected.empty() && corpus::sameText(s.expected, zx.texts[0])) ? "ok" : "BAD");
            if (zxHas && gFresh)
                std::printf(" wall %7.2f ms %5.0f faults", zx.wallMs, zx.faults);
            for (const std::string& t : ours.texts)
                std::printf("  [%s]", t.c_str());
            std::printf("\n");
        }
    }
    std::printf("\n%-22s %5s %5s | %5s %5s %5s | %5s %5s %5s | %8s %8s | %6s %6s\n", "symbology", "angle", "imgs",
                "ours", "wrong", "crash", "zxing", "wrong", "crash", "ours ms", "zx ms", "median", "p90");
    std::printf("%-22s %5s %5s | %5s %5s %5s | %5s %5s %5s | %8s %8s | %6s %6s\n", "", "", "", "reads", "", "",
                "reads", "", "", "median", "median", "ratio", "ratio");
    Row total[2];
    for (const auto& key : order) {
        const Row& r = rows[key];
        const bool zxHas = !r.zxMs.empty() || r.zx.crashes > 0;
        if (zxHas)
            std::printf("%-22s %5.0f %5d | %5d %5d %5d | %5d %5d %5d | %8.2f %8.2f | %6.2f %6.2f\n",
                        key.first.c_str(), key.second, r.images, r.ours.reads, r.ours.wrong, r.ours.crashes,
                        r.zx.reads, r.zx.wrong, r.zx.crashes, quantile(r.oursMs, 0.5), quantile(r.zxMs, 0.5),
                        quantile(r.ratios, 0.5), quantile(r.ratios, 0.9));
        else
            std::printf("%-22s %5.0f %5d | %5d %5d %5d | %5s %5s %5s | %8.2f %8s | %6s %6s\n", key.first.c_str(),
                        key.second, r.images, r.ours.reads, r.ours.wrong, r.ours.crashes, "-", "-", "-",
                        quantile(r.oursMs, 0.5), "-", "-", "-");
        if (key.first.rfind("no code", 0) == 0)
            continue;
        Row& t = total[key.second == 0 ? 0 : 1];
        t.images += r.images;
        t.ours.reads += r.ours.reads;
        t.ours.wrong += r.ours.wrong;
        t.ours.crashes += r.ours.crashes;
        t.zx.reads += r.zx.reads;
        t.zx.wrong += r.zx.wrong;
        t.zx.crashes += r.zx.crashes;
        t.ratios.insert(t.ratios.end(), r.ratios.begin(), r.ratios.end());
        t.oursMs.insert(t.oursMs.end(), r.oursMs.begin(), r.oursMs.end());
        t.zxMs.insert(t.zxMs.end(), r.zxMs.begin(), r.zxMs.end());
    }
    for (int k = 0; k < 2; ++k) {
        const Row& t = total[k];
        std::printf("%-22s %5d %5d | %5d %5d %5d | %5d %5d %5d | %8.2f %8.2f | %6.2f %6.2f\n", "all with a code",
                    k ? 17 : 0, t.images, t.ours.reads, t.ours.wrong, t.ours.crashes, t.zx.reads, t.zx.wrong,
                    t.zx.crashes, quantile(t.oursMs, 0.5), quantile(t.zxMs, 0.5), quantile(t.ratios, 0.5),
                    quantile(t.ratios, 0.9));
    }
    std::printf("\n");
    std::fflush(stdout);
}

// The variant sweep: each side once per image; per symbology and angle the reads of
// both sides, our faults (wrong and empty texts, crashes, hangs) and the photos only
// the decoder reads. faults: a line for each such photo.
void sweep(const std::string& variant, bool faults)
{
    struct Row {
        int images = 0, zxOnly = 0;
        Side ours, zx;
    };
    std::map<std::pair<std::string, double>, Row> rows;
    std::vector<std::pair<std::string, double>> order;
    for (Sample& s : samples()) {
        const auto key = std::make_pair(s.group, s.angle);
        if (!rows.count(key))
            order.push_back(key);
        Row& r = rows[key];
        ++r.images;
        const corpus::OurReader& reader = readerOf(s.task);
        const Side before = r.ours;
        const Outcome ours = inChild([&]() { return reader.read(s.image, gCount); });
        const bool oursHit = tally(&r.ours, s, ours);
        bool zxHit = false;
        Outcome zx;
        if (s.task.zx != ZXing::BarcodeFormat::None) {
            const ZXing::DecodeHints hints = corpus::zxingHints(s.task, gCount);
            zx = inChild([&]() { return corpus::readZxing(s.img, hints, s.task, reader); });
            zxHit = tally(&r.zx, s, zx);
        }
        r.zxOnly += zxHit && !oursHit;
        if (!faults)
            continue;
        const char* what = ours.hung                       ? "HANG"
                           : ours.crashed                  ? "CRASH"
                           : r.ours.empty > before.empty   ? "EMPTY"
                           : r.ours.wrong > before.wrong   ? "WRONG"
                           : zxHit && !oursHit             ? "ZXONLY"
                                                           : nullptr;
        if (!what)
            continue;
        std::printf("%-7s %-10s %-22s %-32s %4.0f", what, variant.c_str(), s.group.c_str(), s.file.c_str(), s.angle);
        for (const std::string& t : ours.texts)
            std::printf("  [%s]", t.c_str());
        for (const std::string& t : zx.texts)
            std::printf("  zxing [%s]", t.c_str());
        std::printf("\n");
        std::fflush(stdout);
    }
    std::printf("\n%-10s %-22s %5s %5s | %5s %5s %5s %5s %5s | %5s %5s %5s | %6s\n", "variant", "symbology", "angle",
                "imgs", "ours", "wrong", "empty", "crash", "hang", "zxing", "wrong", "crash", "zxonly");
    for (const auto& key : order) {
        const Row& r = rows[key];
        std::printf("%-10s %-22s %5.0f %5d | %5d %5d %5d %5d %5d | %5d %5d %5d | %6d\n", variant.c_str(),
                    key.first.c_str(), key.second, r.images, r.ours.reads, r.ours.wrong, r.ours.empty,
                    r.ours.crashes, r.ours.hangs, r.zx.reads, r.zx.wrong, r.zx.crashes, r.zxOnly);
    }
    std::fflush(stdout);
}

// Both sides in-process on the images of a group where the decoder did not abort.
void registerBenchmarks()
{
    std::map<std::string, std::vector<const Sample*>> groups;
    for (const Sample& s : samples())
        if (s.zxingSafe)
            groups[s.group + (s.angle == 0 ? "/0" : "/17")].push_back(&s);
    for (const auto& g : groups) {
        const std::vector<const Sample*> set = g.second;
        benchmark::RegisterBenchmark(("Ours/" + g.first).c_str(), [set](benchmark::State& st) {
            for (auto _ : st)
                for (const Sample* s : set)
                    benchmark::DoNotOptimize(readerOf(s->task).read(s->image, gCount));
        })->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("Decoder/" + g.first).c_str(), [set](benchmark::State& st) {
            for (auto _ : st)
                for (const Sample* s : set)
                    benchmark::DoNotOptimize(
                        corpus::readZxing(s->img, corpus::zxingHints(s->task, gCount), s->task, readerOf(s->task)));
        })->Unit(benchmark::kMillisecond);
    }
}

} // namespace

int main(int argc, char** argv)
{
    // before anything else, so that the read finds the process as it started
    if (argc > 1 && std::strncmp(argv[1], "--first-read=", 13) == 0)
        return firstRead(argc, argv);
    cv::setNumThreads(1);
    std::string only, filePart;
    double scale = 1.0, onlyAngle = -1;
    bool tableOnly = false, list = false, noTable = false, texts = false, faults = false, cross = false;
    std::string variant;
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        const std::string a = argv[i];
        if (a.rfind("--only=", 0) == 0)
            only = a.substr(7);
        else if (a.rfind("--file=", 0) == 0)
            filePart = a.substr(7);
        else if (a.rfind("--angle=", 0) == 0)
            onlyAngle = std::stod(a.substr(8));
        else if (a.rfind("--scale=", 0) == 0)
            scale = std::stod(a.substr(8));
        else if (a.rfind("--count=", 0) == 0)
            gCount = std::max(1, std::stoi(a.substr(8)));
        else if (a.rfind("--repeat=", 0) == 0)
            gRepeat = std::max(1, std::stoi(a.substr(9)));
        else if (a == "--table-only")
            tableOnly = true;
        else if (a == "--list")
            list = true;
        else if (a == "--no-table")
            noTable = true;
        else if (a == "--texts")
            texts = true;
        else if (a.rfind("--variant=", 0) == 0)
            variant = a.substr(10);
        else if (a == "--faults")
            faults = true;
        else if (a == "--cross")
            cross = true;
        else if (a == "--fresh")
            gFresh = true;
        else if (a.rfind("--dump=", 0) == 0)
            gDump = a.substr(7);
        else
            rest.push_back(argv[i]);
    }
    if (variant == "list") {
        for (const std::string& v : camera::variantNames())
            std::printf("%s\n", v.c_str());
        return 0;
    }
    if (!variant.empty() && std::find(camera::variantNames().begin(), camera::variantNames().end(), variant) == camera::variantNames().end()) {
        std::fprintf(stderr, "unknown variant %s (--variant=list names them)\n", variant.c_str());
        return 2;
    }
    load(only, filePart, onlyAngle, scale, texts, variant, cross);
    if ((!variant.empty() || cross) && !texts) {
        gAlarm = 20;
        sweep(variant.empty() ? "none" : variant, faults);
        samples().clear();
        gReaders.clear();
        return 0;
    }
    if (texts) {
        for (const Sample& s : samples()) {
            std::printf("%-24s %-32s %4.0f", s.group.c_str(), s.file.c_str(), s.angle);
            std::string values;
            for (const std::string& t : readerOf(s.task).read(s.image, gCount, &values))
                std::printf("  [%s]", t.c_str());
            std::printf("%s%s\n", values.empty() ? "" : "  values", values.c_str());
        }
        samples().clear();
        gReaders.clear();
        return 0;
    }
    if (noTable) {
        // untried: the decoder's side may abort
        for (Sample& s : samples())
            s.zxingSafe = true;
    } else {
        table(list);
    }
    if (!tableOnly) {
        registerBenchmarks();
        int n = static_cast<int>(rest.size());
        benchmark::Initialize(&n, rest.data());
        benchmark::RunSpecifiedBenchmarks();
    }
    // The images and models go before the library's own tables do.
    samples().clear();
    gReaders.clear();
    if (!gRawDir.empty())
        std::filesystem::remove_all(gRawDir);
    return 0;
}
