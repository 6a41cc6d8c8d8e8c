// The data-code reader beside zxing-cpp on photo-like scenes: Data Matrix
// (square and rectangular), QR Code and PDF417 symbols printed on paper,
// cardboard, labels and bottles, seen in perspective (up to 40 degrees), with
// defocus and motion blur, sensor noise, JPEG quality 15-60, uneven light and a
// specular spot, low contrast, modules of 1.5 pixels up, quiet zones down to a
// module or the symbol at the frame's edge, inverted prints, busy grounds, in
// frames of 320x240 to 2560x2048 (DataCodePhotoScene.h; every scene follows from
// its number). QR Code and PDF417 come from zxing-cpp's writer, Data Matrix from
// libzint (which keeps a square symbol square and writes the rectangular sizes). Each photo is read as it is and turned 17 degrees on a padded
// canvas. Ours runs as a user widens it: "maximum_recognition", module size
// 1-100 (PDF417: module width 1-100, aspect 0.5-20), either polarity; zxing-cpp
// restricted to the format, trying harder and turned. Per group and angle:
// images, reads (right text) of each, our wrong texts and empty strings, the
// images zxing-cpp reads and we do not, the median and 90th percentile of the
// time ratio ours / zxing-cpp (each side's thread CPU time of one read).
//
//   DataCodePhotoBench [--only=NAME] [--angle=0|17] [--scene=N] [--more=K] [--list] [--dump=DIR] [--misses]
//                      [--variant=NAME]
//
// --only: the groups whose name starts so; --scene: that scene alone; --more: K times
// the scenes (the first ones as without it), to look for misses; --list: each
// image's shot, reads and times; --dump: the images zxing-cpp reads and we do not,
// and those with a wrong text, as PNG (--misses: every image we do not read).
// --variant: each photo as a camera might give it instead (CameraVariants.h; the cuts at
// the code are not made here), each side read in a child process of its own, so that a
// crash or a hang (a read past 20 s) is counted, not fatal; the wrong column then counts
// those too, and --list marks them.

#include "CameraVariants.h"
#include "ChildRun.h"
#include "DataCodePhotoScene.h"
#include "DataCodeSides.h"

#include <ZXing/ReadBarcode.h>

#include <opencv2/core/utility.hpp>
#include <opencv2/imgcodecs.hpp>



#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using dcbench::Side;
using ZXing::BarcodeFormat;

struct Symbol {
    ZXing::BitMatrix matrix;
    std::string text;
};

struct Group {
    const char* name;
    const char* type;
    BarcodeFormat format;
    int scenes;
    unsigned seedBase;
    std::vector<std::shared_ptr<const Symbol>> symbols; // cycled through the scenes
    mv::Tuple names, values;
};

std::shared_ptr<const Symbol> zxingSymbol(BarcodeFormat format, const std::string& text, int ecc = -1)
{
    ZXing::MultiFormatWriter writer(format);
    writer.setMargin(0);
    if (ecc >= 0)
        writer.setEccLevel(ecc);
    return std::make_shared<const Symbol>(Symbol{writer.encode(text, 0, 0), text});
}

// The smallest rectangular Data Matrix (8x18 to 16x48) that holds the text.
std::shared_ptr<const Symbol> rectangle(const std::string& text)
{
    for (int size = 25; size <= 30; ++size) {
        ZXing::BitMatrix m = dcscene::encodeZint(BARCODE_DATAMATRIX, text, size);
        if (m.width() > 0)
            return std::make_shared<const Symbol>(Symbol{std::move(m), text});
    }
    return nullptr;
}

std::vector<Group> groups()
{
    const mv::Tuple matrixNames{"module_size_min", "module_size_max", "polarity"}, matrixValues{1, 100, "any"};
    const mv::Tuple pdfNames{"module_width_min", "module_width_max", "module_aspect_min", "module_aspect_max", "polarity"};
    const mv::Tuple pdfValues{1, 100, 0.5, 20.0, "any"};
    std::vector<Group> g;
    Group dm{"DataMatrix square", "Data Matrix ECC 200", BarcodeFormat::DataMatrix, 44, 1000, {}, matrixNames, matrixValues};
    for (const char* t : {"A23-0917", "ZENTO 2026 LOT 42", "0104012345678901172612311012345", "https://zento.example/p/8841",
                          "SN 7731-42-0917 REV C QC OK 2026-12-16",
                          "PART 4021337-M8 QTY 500 LOT A23-0917 EXP 2027-09-17 MADE IN EU",
                          "ZENTO PARTS GMBH HALLE 3 TOR 7 ART 4021337 M8 HEX NUTS ZINC PLATED DIN 934 QTY 500 LOT "
                          "A23-0917 EXP 2027-09-17 QC OK"})
        dm.symbols.push_back(std::make_shared<const Symbol>(
            Symbol{dcscene::encodeZint(BARCODE_DATAMATRIX, t, 0, 0, 1, DM_SQUARE), t}));
    g.push_back(dm);
    Group rect{"DataMatrix rect", "Data Matrix ECC 200", BarcodeFormat::DataMatrix, 24, 2000, {}, matrixNames, matrixValues};
    for (const char* t : {"LOT42", "A23-0917", "ZENTO 0917 42", "SN 7731-42-0917 R C", "010401234567890117261231",
                          "ZENTO LOT A23-0917 EXP 2027-09 QTY 500"})
        rect.symbols.push_back(rectangle(t));
    g.push_back(rect);
    Group qr{"QR Code", "QR Code", BarcodeFormat::QRCode, 44, 3000, {}, matrixNames, matrixValues};
    const std::pair<const char*, int> qrTexts[] = {
        {"https://zento.example/p/8841", 2},
        {"ZENTO 2026 LOT 42", 8},
        {"https://example.org/zento?lot=A23-0917&exp=2027-09-17&qty=500", 4},
        {"WIFI:T:WPA;S:zento-hall3;P:0917-a23-42;;", 0},
        {"BEGIN:VCARD\nVERSION:3.0\nN:Parts;Zento\nTEL:+49341221000\nEMAIL:info@zento.example\nEND:VCARD", 4},
        {"4021337091727", 6},
        {"Art. 4021337 M8 hex nuts zinc plated, qty 500, lot A23-0917, exp 2027-09-17, store dry, batch 7731/42, "
         "checked 2026-12-16, QC ok. https://zento.example/qc/7731-42",
         2}};
    for (const auto& [t, ecc] : qrTexts)
        qr.symbols.push_back(zxingSymbol(BarcodeFormat::QRCode, t, ecc));
    g.push_back(qr);
    Group pdf{"PDF417", "PDF417", BarcodeFormat::PDF417, 32, 4000, {}, pdfNames, pdfValues};
    const std::pair<const char*, int> pdfTexts[] = {
        {"ZENTO PDF 0123456789", 2},
        {"A23-0917/500/2027-09-17", 4},
        {"ZENTO PARTS GMBH;HALLE 3;TOR 7;ART 4021337;M8 HEX NUTS;QTY 500;LOT A23-0917", 3},
        {"@ANSI 636000090002DL00410278ZV03190008DLDAQT64235789DCSSAMPLE DDEMMA DBB06061986 DBA12102024 DBD20240610", 4},
        {"12345678901234567890123456789012345678901234567890", 2}};
    for (const auto& [t, ecc] : pdfTexts)
        pdf.symbols.push_back(zxingSymbol(BarcodeFormat::PDF417, t, ecc));
    g.push_back(pdf);
    return g;
}

// fn in a child process: its side, or failed set where the child crashed or ran past 20 s.
Side inChild(const std::function<Side()>& fn, const char** failed)
{
    const childrun::Outcome c = childrun::run(
        [&]() {
            const Side s = fn();
            return std::make_pair(s.seconds, s.texts);
        },
        20);
    *failed = c.hung ? "HANG" : c.crashed ? "CRASH" : nullptr;
    Side s;
    if (*failed)
        return s;
    s.seconds = c.value;
    s.texts = c.texts;
    return s;
}

} // namespace

using dcbench::quantile;

int main(int argc, char** argv)
{
    cv::setNumThreads(1);
    std::string only, dump, variant;
    bool list = false, misses = false;
    double onlyAngle = -1;
    int onlyScene = -1, more = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--only=", 7) == 0)
            only = argv[i] + 7;
        if (std::strncmp(argv[i], "--dump=", 7) == 0)
            dump = argv[i] + 7;
        if (std::strncmp(argv[i], "--variant=", 10) == 0)
            variant = argv[i] + 10;
        if (std::strncmp(argv[i], "--angle=", 8) == 0)
            onlyAngle = std::atof(argv[i] + 8);
        if (std::strncmp(argv[i], "--scene=", 8) == 0)
            onlyScene = std::atoi(argv[i] + 8);
        if (std::strncmp(argv[i], "--more=", 7) == 0)
            more = std::max(1, std::atoi(argv[i] + 7));
        list = list || std::strcmp(argv[i], "--list") == 0;
        misses = misses || std::strcmp(argv[i], "--misses") == 0;
    }
    const auto& names = camera::variantNames();
    if (!variant.empty() && (camera::needsPlace(variant) || std::find(names.begin(), names.end(), variant) == names.end())) {
        std::fprintf(stderr, "no variant %s here\n", variant.c_str());
        return 2;
    }
    std::printf("Photo-like scenes, ours beside zxing-cpp 1.4 (same image and format); time ratio ours / zxing\n");
    std::printf("%-18s %5s %6s | %5s %5s %5s %5s %7s | %7s %7s\n", "group", "angle", "images", "ours", "zxing", "wrong",
                "empty", "zx only", "median", "p90");
    int allImages = 0, allOurs = 0, allTheirs = 0, allWrong = 0, allEmpty = 0, allOnly = 0;
    for (const Group& g : groups()) {
        if (std::strncmp(g.name, only.c_str(), only.size()) != 0)
            continue;
        for (const double angle : {0.0, 17.0}) {
            if (onlyAngle >= 0 && angle != onlyAngle)
                continue;
            int images = 0, ours = 0, theirs = 0, wrong = 0, empty = 0, zxOnly = 0;
            std::vector<double> ratios;
            for (int n = 0; n < g.scenes * more; ++n) {
                if (onlyScene >= 0 && n != onlyScene)
                    continue;
                const Symbol& sym = *g.symbols[static_cast<std::size_t>(n) % g.symbols.size()];
                const dcphoto::Shot shot = dcphoto::shotOf(g.seedBase + static_cast<unsigned>(n), sym.matrix.width(),
                                                           sym.matrix.height());
                cv::Mat img = dcphoto::turned(dcphoto::photo(sym.matrix, shot), angle).clone();
                if (!variant.empty())
                    img = camera::variantOf(variant, img, cv::Rect(), g.seedBase + static_cast<unsigned>(n));
                const auto readOurs = [&]() {
                    return dcbench::readOurs(img, g.type, mv::Tuple{"default_parameters"},
                                             mv::Tuple{"maximum_recognition"}, g.names, g.values, 1);
                };
                const auto readTheirs = [&]() { return dcbench::readZxing(img, g.format, 1); };
                const char* failed = nullptr;
                const char* theirFail = nullptr;
                const Side a = variant.empty() ? readOurs() : inChild(readOurs, &failed);
                const Side b = variant.empty() ? readTheirs() : inChild(readTheirs, &theirFail);
                const bool aRead = std::find(a.texts.begin(), a.texts.end(), sym.text) != a.texts.end();
                const bool bRead = std::find(b.texts.begin(), b.texts.end(), sym.text) != b.texts.end();
                int aWrong = failed != nullptr;
                for (const std::string& t : a.texts) {
                    aWrong += !t.empty() && t != sym.text;
                    empty += t.empty();
                }
                ++images;
                ours += aRead;
                theirs += bRead;
                wrong += aWrong;
                zxOnly += bRead && !aRead;
                ratios.push_back(a.seconds / std::max(1e-6, b.seconds));
                if (list)
                    std::printf("  %s %.0f scene %d (%s): ours %s %.1f ms, zxing %s %.1f ms%s\n", g.name, angle, n,
                                shot.describe().c_str(), aRead ? "read" : "-", a.seconds * 1e3, bRead ? "read" : "-",
                                b.seconds * 1e3, failed ? failed : aWrong ? " WRONG" : "");
                if (!dump.empty() && ((bRead && !aRead) || aWrong || (misses && !aRead))) {
                    std::string name = dump + "/" + g.name + "_" + std::to_string(n) + "_a" +
                                       std::to_string(static_cast<int>(angle)) + ".png";
                    std::replace(name.begin() + static_cast<long>(dump.size()) + 1, name.end(), ' ', '_');
                    cv::imwrite(name, img);
                }
            }
            std::printf("%-18s %5.0f %6d | %5d %5d %5d %5d %7d | %6.2fx %6.2fx\n", g.name, angle, images, ours, theirs,
                        wrong, empty, zxOnly, quantile(ratios, 0.5), quantile(ratios, 0.9));
            allImages += images;
            allOurs += ours;
            allTheirs += theirs;
            allWrong += wrong;
            allEmpty += empty;
            allOnly += zxOnly;
        }
    }
    std::printf("%-18s %5s %6d | %5d %5d %5d %5d %7d |\n", "all", "", allImages, allOurs, allTheirs, allWrong, allEmpty,
                allOnly);
    return 0;
}
