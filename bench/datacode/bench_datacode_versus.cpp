// The data-code reader beside zxing-cpp on the same frames, per symbology, at 0
// and turned 17 degrees, in frames of 320x240 to 2560x2048, and on frames that
// hold no code. Both sides do the same task: the same format, every symbol
// (stop_after_result_num 0 / maxNumberOfSymbols 255), one thread; ours with the
// ranges set to cover the code (module size 1-100, PDF417 module width 1-100 and
// aspect 0.5-20). Per row: images, reads (right text) of each, our wrong texts
// and empty strings, the median and 90th percentile of the per-image time
// ratio ours / zxing-cpp. Symbols come from zxing-cpp's writer, and from libzint
// where that one cannot write them (the extended rectangular Data Matrix
// sizes, PDF417 with tall rows); QR Code model 1 from the tests' own writer
// (zxing-cpp 1.4 cannot read it: its column shows what it reads). "DataMatrix
// clutter": the square symbol on a light label amid a few of the bars, blocks and
// lines of the frames without a code, whose structure may swallow its window. Each
// time is the least of three reads. Three frames of each size and angle per row;
// --more=K draws K times as many (the first three as without it; the others
// of any module in the same range that fits the frame, anywhere), so that a
// median stands on more than a handful of frames.

#include "DataCodeScene.h"
#include "DataCodeSides.h"
#include "QrModel1Writer.h"

#include <ZXing/ReadBarcode.h>

#include <opencv2/core/utility.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using dcbench::Side;

using ZXing::BarcodeFormat;

struct Symbology {
    const char* name;
    const char* type;
    BarcodeFormat format;
    std::vector<std::pair<std::shared_ptr<const ZXing::BitMatrix>, std::string>> symbols; // cycled through the frames
    mv::Tuple names, values;
    bool amidClutter = false; // the symbol, with its quiet zone, drawn amid the bars, blocks and lines of `clutter`
};

std::pair<std::shared_ptr<const ZXing::BitMatrix>, std::string> symbol(ZXing::BitMatrix&& m, const std::string& text)
{
    return {std::make_shared<const ZXing::BitMatrix>(std::move(m)), text};
}

std::vector<Symbology> symbologies()
{
    const mv::Tuple matrixNames{"module_size_min", "module_size_max"}, matrixValues{1, 100};
    const mv::Tuple pdfNames{"module_width_min", "module_width_max", "module_aspect_min", "module_aspect_max"};
    const mv::Tuple pdfValues{1, 100, 0.5, 20.0};
    std::vector<Symbology> s;
    s.push_back({"DataMatrix square", "Data Matrix ECC 200", BarcodeFormat::DataMatrix,
                 {symbol(dcscene::encode(BarcodeFormat::DataMatrix, "ZENTO 2026 LOT 42"), "ZENTO 2026 LOT 42")},
                 matrixNames, matrixValues});
    s.push_back({"DataMatrix rect", "Data Matrix ECC 200", BarcodeFormat::DataMatrix,
                 {symbol(dcscene::encode(BarcodeFormat::DataMatrix, "ZENTO DM 0123456789"), "ZENTO DM 0123456789")},
                 matrixNames, matrixValues});
    Symbology dmre{"DataMatrix DMRE", "Data Matrix ECC 200", BarcodeFormat::DataMatrix, {}, matrixNames, matrixValues};
    // 8x48, 8x64, 8x80, 12x64, 12x88
    for (int size : {31, 32, 33, 37, 38})
        dmre.symbols.push_back(symbol(dcscene::encodeZint(BARCODE_DATAMATRIX, "DMRE " + std::to_string(size), size),
                                      "DMRE " + std::to_string(size)));
    s.push_back(dmre);
    s.push_back({"DataMatrix clutter", "Data Matrix ECC 200", BarcodeFormat::DataMatrix,
                 {symbol(dcscene::encode(BarcodeFormat::DataMatrix, "ZENTO 2026 LOT 42"), "ZENTO 2026 LOT 42")},
                 matrixNames, matrixValues, true});
    s.push_back({"QR Code", "QR Code", BarcodeFormat::QRCode,
                 {symbol(dcscene::encode(BarcodeFormat::QRCode, "https://example.org/zento?lot=42"),
                         "https://example.org/zento?lot=42")},
                 {"module_size_min", "module_size_max"}, {1, 100}});
    s.push_back({"QR Code model 1", "QR Code", BarcodeFormat::QRCode,
                 {symbol(qrmodel1::encode("ZENTO MODEL 1", 2, 1, 3), "ZENTO MODEL 1")},
                 {"module_size_min", "module_size_max", "model_type"}, {1, 100, "1"}});
    s.push_back({"PDF417", "PDF417", BarcodeFormat::PDF417,
                 {symbol(dcscene::encode(BarcodeFormat::PDF417, "ZENTO PDF 0123456789"), "ZENTO PDF 0123456789")},
                 pdfNames, pdfValues});
    s.push_back({"PDF417 rows 8", "PDF417", BarcodeFormat::PDF417,
                 {symbol(dcscene::encodeZint(BARCODE_PDF417, "ZENTO PDF TALL 42", 3, 0, 8), "ZENTO PDF TALL 42")}, pdfNames,
                 pdfValues});
    return s;
}

const std::pair<int, int> kSizes[] = {{320, 240}, {640, 480}, {1280, 1024}, {2560, 2048}};

cv::Mat ground(int cols, int rows, unsigned seed)
{
    cv::Mat img(rows, cols, CV_8UC1);
    cv::RNG rng(seed);
    rng.fill(img, cv::RNG::UNIFORM, 150, 230);
    cv::GaussianBlur(img, img, cv::Size(0, 0), 2.0);
    return img;
}

// A frame without a code: textured ground with dark bars, blocks and lines.
cv::Mat clutter(int cols, int rows, unsigned seed, int items = 30)
{
    cv::Mat img = ground(cols, rows, seed);
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> x(0, cols - 1), y(0, rows - 1), w(4, std::max(8, cols / 8));
    for (int i = 0; i < items; ++i) {
        const cv::Point p(x(rng), y(rng));
        if (i % 3 == 0)
            cv::rectangle(img, cv::Rect(p, cv::Size(w(rng), w(rng))), cv::Scalar(40), cv::FILLED);
        else
            cv::line(img, p, cv::Point(x(rng), y(rng)), cv::Scalar(50), 1 + i % 4);
    }
    return img;
}

// Each side reads a frame this often (--repeat=N); its least thread CPU time counts.
int kRepeat = 3;

Side readOurs(const cv::Mat& img, const Symbology& s)
{
    return dcbench::readOurs(img, s.type, mv::Tuple(), mv::Tuple(), s.names, s.values, kRepeat);
}

} // namespace

using dcbench::quantile;

int main(int argc, char** argv)
{
    cv::setNumThreads(1);
    // --only=NAME: the symbologies whose name starts so (for profiling one of them)
    // --empty: the frames without a code alone; --frame=COLS: frames of that width alone;
    // --list: each frame's reads and times; --more=K: K times the frames with a code;
    // --pick=N: the frame of that number (from 0, as --list counts them) of each row
    // alone (for profiling one frame, read --repeat=N times by each side); --angle=A:
    // the rows of that angle alone
    std::string only;
    bool emptyOnly = false, list = false;
    int frameCols = 0, more = 1, pick = -1, onlyAngle = -1;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--only=", 7) == 0)
            only = argv[i] + 7;
        if (std::strncmp(argv[i], "--frame=", 8) == 0)
            frameCols = std::atoi(argv[i] + 8);
        if (std::strncmp(argv[i], "--more=", 7) == 0)
            more = std::max(1, std::atoi(argv[i] + 7));
        if (std::strncmp(argv[i], "--pick=", 7) == 0)
            pick = std::atoi(argv[i] + 7);
        if (std::strncmp(argv[i], "--repeat=", 9) == 0)
            kRepeat = std::max(1, std::atoi(argv[i] + 9));
        if (std::strncmp(argv[i], "--angle=", 8) == 0)
            onlyAngle = std::atoi(argv[i] + 8);
        emptyOnly = emptyOnly || std::strcmp(argv[i], "--empty") == 0;
        list = list || std::strcmp(argv[i], "--list") == 0;
    }
    std::printf("Generated symbols, ours beside zxing-cpp 1.4 (same format, every symbol); time ratio ours / zxing\n");
    std::printf("%-18s %5s %6s | %6s %6s %6s %6s | %7s %7s\n", "symbology", "angle", "images", "ours", "zxing",
                "wrong", "empty", "median", "p90");
    const std::vector<Symbology> syms = symbologies();
    std::vector<double> sizeRatios[4];
    for (const Symbology& s : syms)
        for (double angle : {0.0, 17.0}) {
            if (emptyOnly || std::strncmp(s.name, only.c_str(), only.size()) != 0 ||
                (onlyAngle >= 0 && onlyAngle != static_cast<int>(angle)))
                continue;
            int images = 0, ours = 0, theirs = 0, wrong = 0, empty = 0;
            std::vector<double> ratios;
            for (int k = 0; k < 4; ++k) {
                const auto [cols, rows] = kSizes[k];
                if (frameCols > 0 && cols != frameCols)
                    continue;
                for (int i = 0; i < 3 * more; ++i) {
                    if (pick >= 0 && i != pick)
                        continue;
                    // The first three frames of a size are numbered 3 k + i as before the
                    // extra ones, which follow all of those.
                    const int index = i < 3 ? 3 * k + i : 12 + (3 * more - 3) * k + i - 3;
                    const auto& [shared, text] = s.symbols[static_cast<std::size_t>(index) % s.symbols.size()];
                    const ZXing::BitMatrix& matrix = *shared;
                    std::mt19937 rng(static_cast<unsigned>(1000 * k + 10 * i + static_cast<int>(angle)));
                    dcscene::Style st;
                    st.module = 2 + k + i;
                    st.angle = angle;
                    st.noise = 4;
                    if (i < 3) {
                        const double extent = 0.6 * std::hypot(matrix.width(), matrix.height()) * st.module + 10;
                        std::uniform_real_distribution<double> px(extent, std::max(extent, cols - extent)),
                            py(extent, std::max(extent, rows - extent));
                        st.cx = px(rng);
                        st.cy = py(rng);
                    } else {
                        // Any module of the first three's range that leaves the turned symbol
                        // and a quiet zone of four modules inside the frame (two pixels at
                        // least), anywhere it fits.
                        const double c = std::cos(angle * CV_PI / 180), sn = std::sin(angle * CV_PI / 180);
                        const double w = matrix.width() * c + matrix.height() * sn + 8,
                                     h = matrix.width() * sn + matrix.height() * c + 8;
                        const double fit = std::min((cols - 4) / w, (rows - 4) / h);
                        st.module = std::max(2.0, std::min(std::uniform_real_distribution<double>(2 + k, 4 + k)(rng), fit));
                        const double hx = w * st.module / 2 + 2, hy = h * st.module / 2 + 2;
                        st.cx = std::uniform_real_distribution<double>(hx, std::max(hx, cols - hx))(rng);
                        st.cy = std::uniform_real_distribution<double>(hy, std::max(hy, rows - hy))(rng);
                    }
                    cv::Mat img = s.amidClutter ? clutter(cols, rows, static_cast<unsigned>(index + 1), 8)
                                                : ground(cols, rows, static_cast<unsigned>(index + 1));
                    if (s.amidClutter) {
                        // a label: a quiet zone of three modules, as light as the light modules
                        const cv::RotatedRect zone(cv::Point2f(static_cast<float>(st.cx), static_cast<float>(st.cy)),
                                                   cv::Size2f(static_cast<float>((matrix.width() + 6) * st.module),
                                                              static_cast<float>((matrix.height() + 6) * st.module)),
                                                   static_cast<float>(-angle));
                        cv::Point2f c[4];
                        zone.points(c);
                        const cv::Point corners[4] = {c[0], c[1], c[2], c[3]};
                        cv::fillConvexPoly(img, corners, 4, cv::Scalar(230));
                    }
                    dcscene::draw(img, matrix, st);
                    dcscene::degrade(img, st);
                    ++images;
                    const Side a = readOurs(img, s), b = dcbench::readZxing(img, s.format, kRepeat);
                    const bool aRead = std::find(a.texts.begin(), a.texts.end(), text) != a.texts.end();
                    ours += aRead;
                    theirs += std::find(b.texts.begin(), b.texts.end(), text) != b.texts.end();
                    for (const std::string& t : a.texts) {
                        wrong += !t.empty() && t != text;
                        empty += t.empty();
                    }
                    const double ratio = a.seconds / std::max(1e-6, b.seconds);
                    if (list)
                        std::printf("  %s %.0f %dx%d frame %d module %.1f at %.0f,%.0f: ours %s %.2f ms, zxing %s %.2f ms\n",
                                    s.name, angle, cols, rows, i, st.module, st.cx, st.cy, aRead ? "read" : "-", a.seconds * 1e3,
                                    std::find(b.texts.begin(), b.texts.end(), text) != b.texts.end() ? "read" : "-",
                                    b.seconds * 1e3);
                    ratios.push_back(ratio);
                    sizeRatios[k].push_back(ratio);
                }
            }
            std::printf("%-18s %5.0f %6d | %6d %6d %6d %6d | %6.2fx %6.2fx\n", s.name, angle, images, ours, theirs,
                        wrong, empty, quantile(ratios, 0.5), quantile(ratios, 0.9));
        }
    if (pick >= 0)
        return 0;
    std::printf("\nBy frame size (all symbologies above), and frames without a code (per symbology, 3 frames each)\n");
    std::printf("%-10s | %7s %7s | %7s %7s %8s %8s\n", "frame", "median", "p90", "empty:", "median", "ours ms",
                "zxing ms");
    for (int k = 0; k < 4; ++k) {
        const auto [cols, rows] = kSizes[k];
        if (frameCols > 0 && cols != frameCols)
            continue;
        std::vector<double> ratios;
        double oursMs = 0, zxMs = 0;
        int n = 0;
        for (const Symbology& s : syms)
            for (unsigned i = 0; i < 3 && !s.amidClutter && std::strncmp(s.name, only.c_str(), only.size()) == 0; ++i) {
                const cv::Mat img = clutter(cols, rows, 77 + i);
                const Side a = readOurs(img, s), b = dcbench::readZxing(img, s.format, kRepeat);
                if (list)
                    std::printf("  %s %dx%d frame %u without a code: ours %.3f ms (%zu texts), zxing %.3f ms\n", s.name, cols,
                                rows, i, a.seconds * 1e3, a.texts.size(), b.seconds * 1e3);
                ratios.push_back(a.seconds / std::max(1e-6, b.seconds));
                oursMs += a.seconds * 1e3;
                zxMs += b.seconds * 1e3;
                ++n;
            }
        std::printf("%4dx%-5d | %6.2fx %6.2fx | %7s %6.2fx %8.2f %8.2f\n", cols, rows, quantile(sizeRatios[k], 0.5),
                    quantile(sizeRatios[k], 0.9), "", quantile(ratios, 0.5), oursMs / n, zxMs / n);
    }
    return 0;
}
