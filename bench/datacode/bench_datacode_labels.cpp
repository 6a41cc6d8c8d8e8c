// The data-code reader beside zxing-cpp on busy labels: a Data Matrix, QR Code or
// PDF417 symbol a few modules from text lines, an EAN-13, a round stamp, a dark
// header band and the label's frame line, away from the centre of the region
// (the whole label), upright and turned 8, 17 and 30 degrees. Rows: the
// symbology with the model's default settings, the other presets, and the
// ranges widened to small (2-3 px) and large modules. zxing-cpp reads the same
// region, the format alone, trying harder. Per row: images, reads (right text)
// of each, our wrong texts, the median time ratio ours / zxing-cpp.
// --list: each image; --dump=DIR: the images ours misses, as PNG; --module=,
// --angle=, --layout=: those images alone.

#include "DataCodeScene.h"
#include "DataCodeSides.h"

#include <ZXing/ReadBarcode.h>

#include <opencv2/core/utility.hpp>
#include <opencv2/imgcodecs.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using dcbench::Side;

using ZXing::BarcodeFormat;

// Draws one label for each combination of row, module size, angle and layout, lets both readers
// search it once and compares their texts with the encoded one. rows() supplies the symbologies
// and settings, the local readOurs() turns a row into the arguments of the shared reader, and
// main() filters the combinations, counts the outcomes and prints a line per row and a total. The
// parameter names and values of a row are parallel and must have equal length.
struct Row {
    const char* name;
    const char* type;
    BarcodeFormat format;
    const char* text;
    const char* preset; // default_parameters, or nullptr
    mv::Tuple names, values;
    std::vector<double> modules;
};

// Each module size yields 16 images (4 angles by 4 layouts): 64 for a default row, 16 for a preset
// row, 48 or 32 for a wide one, and 416 over the whole table.
std::vector<Row> rows()
{
    const mv::Tuple wide{"module_size_min", "module_size_max"}, wideValues{1, 100};
    // PDF417 is widened through module width and aspect, the matrix codes through a single module
    // size.
    const mv::Tuple pdfWide{"module_width_min", "module_width_max", "module_aspect_min", "module_aspect_max"};
    const mv::Tuple pdfWideValues{1, 100, 0.5, 20.0};
    const char* const dm = "A23-0917 LOT 42";
    const char* const qr = "https://example.org/zento?lot=42";
    const char* const pdf = "ZENTO PDF 0123456789";
    return {
        {"DataMatrix", "Data Matrix ECC 200", BarcodeFormat::DataMatrix, dm, nullptr, {}, {}, {6, 8, 12, 16}},
        {"DataMatrix std", "Data Matrix ECC 200", BarcodeFormat::DataMatrix, dm, "standard_recognition", {}, {}, {6}},
        {"DataMatrix max", "Data Matrix ECC 200", BarcodeFormat::DataMatrix, dm, "maximum_recognition", {}, {}, {6}},
        {"DataMatrix wide", "Data Matrix ECC 200", BarcodeFormat::DataMatrix, dm, nullptr, wide, wideValues,
         {2, 3, 10}},
        {"QR Code", "QR Code", BarcodeFormat::QRCode, qr, nullptr, {}, {}, {6, 8, 12, 16}},
        {"QR Code std", "QR Code", BarcodeFormat::QRCode, qr, "standard_recognition", {}, {}, {6}},
        {"QR Code max", "QR Code", BarcodeFormat::QRCode, qr, "maximum_recognition", {}, {}, {6}},
        {"QR Code wide", "QR Code", BarcodeFormat::QRCode, qr, nullptr, wide, wideValues, {2, 3, 10}},
        {"PDF417", "PDF417", BarcodeFormat::PDF417, pdf, nullptr, {}, {}, {3, 4, 6, 9}},
        {"PDF417 std", "PDF417", BarcodeFormat::PDF417, pdf, "standard_recognition", {}, {}, {3}},
        {"PDF417 max", "PDF417", BarcodeFormat::PDF417, pdf, "maximum_recognition", {}, {}, {3}},
        {"PDF417 wide", "PDF417", BarcodeFormat::PDF417, pdf, nullptr, pdfWide, pdfWideValues, {2, 6}},
    };
}

Side readOurs(const cv::Mat& img, const Row& r)
{
    // A null preset becomes a pair of empty tuples, which leaves the model at its defaults. Names
    // and values switch together so that their lengths agree.
    const mv::Tuple presetNames = r.preset ? mv::Tuple{"default_parameters"} : mv::Tuple(),
                    presetValues = r.preset ? mv::Tuple{r.preset} : mv::Tuple();
    return dcbench::readOurs(img, r.type, presetNames, presetValues, r.names, r.values, 1);
}

} // namespace

int main(int argc, char** argv)
{
    // Times are CPU time of the calling thread, so work OpenCV gave to other threads would be
    // missing from them.
    cv::setNumThreads(1);
    std::string only, dump;
    bool list = false;
    // These starting values mean "no filter". Angle and layout use -1 because 0 is a real choice
    // for both.
    double onlyModule = 0, onlyAngle = -1;
    int onlyLayout = -1;
    // Options may come in any order, the last of a kind wins, and unknown ones are ignored.
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--only=", 7) == 0)
            only = argv[i] + 7;
        if (std::strncmp(argv[i], "--dump=", 7) == 0)
            dump = argv[i] + 7;
        if (std::strncmp(argv[i], "--module=", 9) == 0)
            onlyModule = std::atof(argv[i] + 9);
        if (std::strncmp(argv[i], "--angle=", 8) == 0)
            onlyAngle = std::atof(argv[i] + 8);
        if (std::strncmp(argv[i], "--layout=", 9) == 0)
            onlyLayout = std::atoi(argv[i] + 9);
        list = list || std::strcmp(argv[i], "--list") == 0;
    }
    std::printf("Symbols on busy labels, ours beside zxing-cpp 1.4 (same region and format); time ratio ours / zxing\n");
    std::printf("%-16s %6s | %5s %5s %5s | %7s\n", "row", "images", "ours", "zxing", "wrong", "median");
    int allImages = 0, allOurs = 0, allTheirs = 0, allWrong = 0;
    for (const Row& r : rows()) {
        // Matches by prefix: "QR" selects all four QR Code rows, and an empty filter compares zero
        // characters and so selects every row.
        if (std::strncmp(r.name, only.c_str(), only.size()) != 0)
            continue;
        const ZXing::BitMatrix m = dcscene::encode(r.format, r.text);
        int images = 0, ours = 0, theirs = 0, wrong = 0;
        std::vector<double> ratios;
        for (const double module : r.modules)
            for (const double angle : {0.0, 8.0, 17.0, 30.0})
                for (int layout = 0; layout < 4; ++layout) {
                    // Compared exactly, so a module size or angle that is not in the lists selects
                    // no image.
                    if ((onlyModule > 0 && module != onlyModule) || (onlyAngle >= 0 && angle != onlyAngle) ||
                        (onlyLayout >= 0 && layout != onlyLayout))
                        continue;
                    // Alternates between 2 and 3 so that a layout meets both: layout 0 gets 2 at 0
                    // degrees and 3 at 17.
                    const double gap = 2 + (layout + static_cast<int>(angle)) % 2;
                    const cv::Mat img = dcscene::label(m, module, angle, layout, gap);
                    const Side a = readOurs(img, r), b = dcbench::readZxing(img, r.format, 1);
                    // One matching text among several is enough for a read.
                    const bool aRead = std::find(a.texts.begin(), a.texts.end(), r.text) != a.texts.end();
                    const bool bRead = std::find(b.texts.begin(), b.texts.end(), r.text) != b.texts.end();
                    ++images;
                    ours += aRead;
                    theirs += bRead;
                    // Every other text counts, an empty one included, so an image can be both read
                    // and wrong, and the total can exceed the number of images.
                    for (const std::string& t : a.texts)
                        wrong += t != r.text;
                    // The floor of one microsecond keeps a time of zero from dividing.
                    ratios.push_back(a.seconds / std::max(1e-6, b.seconds));
                    if (list)
                        std::printf("  %s module %.0f angle %.0f layout %d gap %.0f (%dx%d): ours %s %.2f ms, zxing %s %.2f ms\n",
                                    r.name, module, angle, layout, gap, img.cols, img.rows, aRead ? "read" : "-",
                                    a.seconds * 1e3, bRead ? "read" : "-", b.seconds * 1e3);
                    // The directory has to exist already, as imwrite does not create it.
                    if (!aRead && !dump.empty()) {
                        char name[256];
                        std::snprintf(name, sizeof name, "%s/%s_m%.0f_a%.0f_l%d.png", dump.c_str(), r.name, module,
                                      angle, layout);
                        // Starts behind the directory and its slash, so spaces in the path survive
                        // while "DataMatrix std" becomes "DataMatrix_std".
                        for (char* c = name + dump.size() + 1; *c; ++c)
                            if (*c == ' ')
                                *c = '_';
                        cv::imwrite(name, img);
                    }
                }
        std::sort(ratios.begin(), ratios.end());
        // With an even count this takes the upper of the two middle ratios, index 8 of 16. A row
        // whose images were all filtered out prints 0.00.
        std::printf("%-16s %6d | %5d %5d %5d | %6.2fx\n", r.name, images, ours, theirs, wrong,
                    ratios.empty() ? 0.0 : ratios[ratios.size() / 2]);
        allImages += images;
        allOurs += ours;
        allTheirs += theirs;
        allWrong += wrong;
    }
    // Ratios are kept per row, so the total line has no median.
    std::printf("%-16s %6d | %5d %5d %5d |\n", "all", allImages, allOurs, allTheirs, allWrong);
    return 0;
}
