// Builds the code reader's standard OCR font files: glyphs rendered from the
// free fonts of the distribution (OCR-A, OCR-B, DejaVu, Liberation, FreeFont),
// dot-print glyphs as dot matrices, MICR and SEMI glyphs drawn on their unit
// grids, handwritten digits from a public digit set's images (given with
// --digits) and jittered stroke paths; drawn as lines of random characters
// with augmentation (size, spacing, stroke width, slant, rotation, blur,
// noise, contrast, uneven light), segmented by the text model and measured
// against their line exactly as a read does. A multilayer perceptron (OpenCV
// ANN_MLP) is trained per ".omc" file, classes balanced, look-alike
// characters drawn twice as often and the hard examples of a first pass
// repeated in a second; a sample set is kept per ".okc" file. Both have a
// "no character" class (code modules, blobs, bars, specks) and a softmax
// temperature calibrated on held-out glyphs. Deterministic: a fixed seed per
// file.
//
//   XWMakeOcrFonts [--digits <file> --digits-origin <text>] <output folder> [file name ...]

#include "OcrFontModels.h"
#include "OcrGlyphs.h"
#include "OcrLine.h"

#include <mvlib/mvlib.h>

#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QTransform>

#include <opencv2/imgproc.hpp>
#include <opencv2/ml.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

using namespace ocrfonts;

namespace {

constexpr const char* kGeneratorVersion = "XWMakeOcrFonts 4";

struct FontSpec {
    const char* file;
    const char* family;
    std::string charset;
};

std::vector<FontSpec> standardFonts()
{
    const std::string d = kDigits, u = kUpper, l = kLower, p = kPunct, np = kNumPunct;
    const std::string full = d + u + l + p, upperPlus = d + u + p;
    return {
        {"Document.omc", "Document", full},
        {"Document_A-Z+.omc", "Document", upperPlus},
        {"Document_0-9.omc", "Document", d},
        {"Document_0-9A-Z.omc", "Document", d + u},
        {"DotPrint.omc", "DotPrint", full},
        {"DotPrint_A-Z+.omc", "DotPrint", upperPlus},
        {"DotPrint_0-9.omc", "DotPrint", d},
        {"DotPrint_0-9+.omc", "DotPrint", d + np},
        {"DotPrint_0-9A-Z.omc", "DotPrint", d + u},
        {"HandWritten_0-9.omc", "HandWritten", d},
        {"Industrial.omc", "Industrial", full},
        {"Industrial_A-Z+.omc", "Industrial", upperPlus},
        {"Industrial_0-9.omc", "Industrial", d},
        {"Industrial_0-9+.omc", "Industrial", d + np},
        {"Industrial_0-9A-Z.omc", "Industrial", d + u},
        {"MICR.omc", "MICR", d + "ABCD"},
        {"OCRA.omc", "OCRA", full},
        {"OCRA-A-Z+.omc", "OCRA", upperPlus},
        {"OCRA_0-9.omc", "OCRA", d},
        {"OCRA_0-9A-Z.omc", "OCRA", d + u},
        {"OCRB.omc", "OCRB", full},
        {"OCRB_A-Z+.omc", "OCRB", upperPlus},
        {"OCRB_0-9.omc", "OCRB", d},
        {"OCRB_0-9A-Z.omc", "OCRB", d + u},
        {"OCRB_passport.omc", "OCRB", d + u + "<"},
        {"Pharma.omc", "Pharma", full},
        {"Pharma_0-9.omc", "Pharma", d},
        {"Pharma_0-9A-Z.omc", "Pharma", d + u},
        {"SEMI.omc", "SEMI", d + u + "-."},
        // The default of the customer's font: a k-NN sample set.
        {"Ocr_Varnholt.okc", "Industrial", d + u},
    };
}

// "No character" shapes: code modules, filled blocks and blobs, specks.
Mask nonCharacterMask(int capHeight, bool specks, std::mt19937& rng)
{
    const int size = capHeight * 4;
    Mask m;
    m.coverage = cv::Mat(size, size, CV_8U, cv::Scalar(0));
    m.capTop = size * 0.6 - capHeight;
    m.baseLine = size * 0.6;
    std::uniform_real_distribution<double> u(0, 1);
    const int kinds = specks ? 4 : 3;
    const int kind = std::uniform_int_distribution<int>(0, kinds - 1)(rng);
    const cv::Point2d centre(size / 2.0, m.baseLine - capHeight / 2.0);
    if (kind == 0) {
        // A patch of a two-dimensional code: random modules, some of the L border.
        const int n = std::uniform_int_distribution<int>(3, 7)(rng);
        const double module = capHeight * (0.8 + 0.9 * u(rng)) / n;
        const double x0 = centre.x - n * module / 2, y0 = centre.y - n * module / 2;
        for (int r = 0; r < n; ++r)
            for (int k = 0; k < n; ++k) {
                const bool border = (k == 0 || r == n - 1) && u(rng) < 0.7;
                if (border || u(rng) < 0.5)
                    cv::rectangle(m.coverage, cv::Point2d(x0 + k * module, y0 + r * module),
                                  cv::Point2d(x0 + (k + 1) * module - 1, y0 + (r + 1) * module - 1), cv::Scalar(255),
                                  cv::FILLED);
            }
    } else if (kind == 1) {
        // A filled block about the character's size.
        const double w = capHeight * (0.5 + 0.9 * u(rng)), h = capHeight * (0.6 + 0.8 * u(rng));
        cv::rectangle(m.coverage, cv::Point2d(centre.x - w / 2, centre.y - h / 2), cv::Point2d(centre.x + w / 2, centre.y + h / 2),
                      cv::Scalar(255), cv::FILLED);
    } else if (kind == 2) {
        // A blob.
        std::vector<cv::Point> pts;
        const int n = 9;
        for (int i = 0; i < n; ++i) {
            const double a = 2 * M_PI * i / n, r = capHeight * (0.3 + 0.3 * u(rng));
            pts.emplace_back(static_cast<int>(centre.x + r * std::cos(a)), static_cast<int>(centre.y + r * std::sin(a)));
        }
        cv::fillPoly(m.coverage, std::vector<std::vector<cv::Point>>{pts}, cv::Scalar(255), cv::LINE_AA);
    } else {
        // A speck somewhere on the line.
        const double r = capHeight * (0.05 + 0.12 * u(rng));
        cv::circle(m.coverage, cv::Point2d(centre.x, centre.y + capHeight * (u(rng) - 0.5)), std::max(1, static_cast<int>(r)),
                   cv::Scalar(255), cv::FILLED, cv::LINE_AA);
    }
    return m;
}

// --- augmentation and measuring ---------------------------------------------------------------------

// Ink of coverage `cov` (0..255) on a ground of random brightness and
// contrast, with uneven light (a random gradient of at most lightX / lightY
// grey levels across the image) and noise. The random draws keep their order:
// the font files depend on it.
cv::Mat shade(const cv::Mat& cov, double lightX, double lightY, std::mt19937& rng)
{
    std::uniform_real_distribution<double> u(0, 1);
    const double ground = 140 + 110 * u(rng);
    const double ink = std::max(0.0, ground - 45 - (ground - 45) * u(rng));
    const double gx = (u(rng) - 0.5) * lightX / cov.cols, gy = (u(rng) - 0.5) * lightY / cov.rows;
    const double noise = u(rng) * 9;
    std::normal_distribution<double> n01(0, 1);
    cv::Mat grey(cov.size(), CV_8U);
    for (int y = 0; y < cov.rows; ++y) {
        const unsigned char* cp = cov.ptr<unsigned char>(y);
        unsigned char* gp = grey.ptr<unsigned char>(y);
        for (int x = 0; x < cov.cols; ++x) {
            const double light = (x - cov.cols / 2.0) * gx + (y - cov.rows / 2.0) * gy;
            gp[x] = cv::saturate_cast<unsigned char>(ground + light - (ground - ink) * cp[x] / 255.0 + noise * n01(rng));
        }
    }
    return grey;
}

// Degrades the mask into a grey image (dark ink), segments it as a read does
// (automatic threshold, all ink of the glyph's neighbourhood) and measures it.
bool measure(Mask m, std::mt19937& rng, bool lineContext, std::vector<float>* features)
{
    std::uniform_real_distribution<double> u(0, 1);
    cv::Mat& cov = m.coverage;
    // Stroke width.
    const double sw = u(rng);
    const int k = std::max(1, static_cast<int>(std::lround(cov.rows / 4.0 * 0.06)));
    if (sw < 0.2)
        cv::erode(cov, cov, cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(2 * k - 1, 2 * k - 1)));
    else if (sw > 0.75)
        cv::dilate(cov, cov, cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(2 * k - 1, 2 * k - 1)));
    if (cv::countNonZero(cov > 128) == 0)
        return false;
    // Slant and slight rotation about the line's centre.
    const double slant = (u(rng) - 0.5) * 0.4, angle = (u(rng) - 0.5) * 6.0 * M_PI / 180;
    const cv::Point2d c(cov.cols / 2.0, (m.capTop + m.baseLine) / 2);
    cv::Matx23d a(std::cos(angle), -std::sin(angle) - slant, 0, std::sin(angle), std::cos(angle), 0);
    a(0, 2) = c.x - a(0, 0) * c.x - a(0, 1) * c.y;
    a(1, 2) = c.y - a(1, 0) * c.x - a(1, 1) * c.y;
    cv::warpAffine(cov, cov, cv::Mat(a), cov.size(), cv::INTER_LINEAR, cv::BORDER_CONSTANT, cv::Scalar(0));
    // Blur.
    const double blur = u(rng) * 1.3;
    if (blur > 0.3)
        cv::GaussianBlur(cov, cov, cv::Size(0, 0), blur);
    // Contrast, uneven light, noise.
    const cv::Mat grey = shade(cov, 40, 40, rng);
    // The glyph's neighbourhood and its automatic threshold.
    cv::Mat nz;
    cv::findNonZero(cov > 60, nz);
    if (nz.empty())
        return false;
    cv::Rect box = cv::boundingRect(nz);
    const int pad = std::max(2, box.height / 6);
    box = cv::Rect(box.x - pad, box.y - pad, box.width + 2 * pad, box.height + 2 * pad) & cv::Rect(0, 0, cov.cols, cov.rows);
    cv::Mat local = grey(box).clone(), bin;
    const double t = cv::threshold(local, bin, 0, 255, cv::THRESH_BINARY | cv::THRESH_OTSU);
    mv::Object image, rect, domain, characters;
    if (mv::gen_image1(&image, "byte", grey.cols, grey.rows, grey.data) != mv::H_MSG_TRUE)
        return false;
    if (mv::gen_rectangle2(&rect, box.y + (box.height - 1) / 2.0, box.x + (box.width - 1) / 2.0, 0.0, box.width / 2.0,
                           box.height / 2.0) != mv::H_MSG_TRUE ||
        mv::reduce_domain(image, rect, &domain) != mv::H_MSG_TRUE ||
        mv::threshold(domain, &characters, 0, static_cast<int>(t)) != mv::H_MSG_TRUE)
        return false;
    mv::Tuple area, row, col;
    if (mv::area_center(characters, &area, &row, &col) != mv::H_MSG_TRUE || area.Length() == 0 || area.I(0) < 2)
        return false;
    // The line reference moves with the glyph.
    const double refHeight = (m.baseLine - m.capTop) * std::sqrt(a(1, 0) * a(1, 0) + a(1, 1) * a(1, 1));
    const double refCentre = a(1, 0) * c.x + a(1, 1) * c.y + a(1, 2);
    // A line's usual character is about two thirds as wide as high.
    const double refWidth = refHeight * (0.5 + 0.35 * u(rng));
    return mv::ocrtrain::character_features(characters, domain, lineContext ? refHeight : 0.0,
                                            lineContext ? refCentre : 0.0, features, lineContext ? refWidth : 0.0);
}

// Glyphs of the labels drawn side by side on the line's baseline at a random
// spacing: their coverage into cov, the number of the glyph (1..) owning each
// inked pixel into owner.
void drawLine(const FontSpec& spec, const Source& src, const std::vector<int>& labels, int cap, std::mt19937& rng,
              cv::Mat& cov, cv::Mat& owner)
{
    std::uniform_real_distribution<double> u(0, 1);
    const double spacing = cap * (0.12 + 0.2 * u(rng));
    std::string text;
    for (int label : labels)
        text += spec.charset[static_cast<std::size_t>(label)];
    placeGlyphs(src, text, cap, spacing, rng, cov, &owner);
}

// A drawn line degraded as a whole (stroke width, slant, rotation, blur,
// contrast, uneven light, noise): the grey image; owner moves with the ink.
cv::Mat degradeLine(int cap, std::mt19937& rng, cv::Mat& cov, cv::Mat& owner)
{
    std::uniform_real_distribution<double> u(0, 1);
    const int width = cov.cols, height = cov.rows;
    // Stroke width.
    const double sw = u(rng);
    const int k = std::max(1, static_cast<int>(std::lround(cap * 0.06)));
    if (sw < 0.2)
        cv::erode(cov, cov, cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(2 * k - 1, 2 * k - 1)));
    else if (sw > 0.75)
        cv::dilate(cov, cov, cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(2 * k - 1, 2 * k - 1)));
    // Slight slant and rotation about the line's centre.
    const double slant = (u(rng) - 0.5) * 0.16, angle = (u(rng) - 0.5) * 6.0 * M_PI / 180;
    const cv::Point2d c(width / 2.0, height / 2.0);
    cv::Matx23d a(std::cos(angle), -std::sin(angle) - slant, 0, std::sin(angle), std::cos(angle), 0);
    a(0, 2) = c.x - a(0, 0) * c.x - a(0, 1) * c.y;
    a(1, 2) = c.y - a(1, 0) * c.x - a(1, 1) * c.y;
    cv::warpAffine(cov, cov, cv::Mat(a), cov.size(), cv::INTER_LINEAR, cv::BORDER_CONSTANT, cv::Scalar(0));
    cv::warpAffine(owner, owner, cv::Mat(a), owner.size(), cv::INTER_NEAREST, cv::BORDER_CONSTANT, cv::Scalar(0));
    const double blur = u(rng) * 1.4;
    if (blur > 0.3)
        cv::GaussianBlur(cov, cov, cv::Size(0, 0), blur);
    return shade(cov, 60, 30, rng);
}

// Lines of characters of the font as a read meets them: drawn glyph by glyph
// in one source at one size, degraded as a whole (stroke width, slant,
// rotation, blur, contrast, uneven light, noise), segmented by the text model
// and measured against the line's own reference, exactly as a read does. A
// region counts as a sample when it is one character, whole.
void lineSamples(const FontSpec& spec, const std::vector<Source>& sources, std::vector<int> deck, bool lineContext,
                 std::mt19937& rng, std::vector<Sample>* out)
{
    std::uniform_real_distribution<double> u(0, 1);
    std::shuffle(deck.begin(), deck.end(), rng);
    const bool dots = sources.front().style == Style::DotMatrix;
    while (!deck.empty()) {
        const std::size_t n = std::min<std::size_t>(deck.size(), std::uniform_int_distribution<std::size_t>(4, 9)(rng));
        std::vector<int> labels(deck.end() - static_cast<long>(n), deck.end());
        deck.resize(deck.size() - n);
        const Source& src = sources[std::uniform_int_distribution<std::size_t>(0, sources.size() - 1)(rng)];
        const int cap = std::uniform_int_distribution<int>(14, 44)(rng);
        const int width = static_cast<int>(n + 2) * cap + cap, height = 3 * cap;
        cv::Mat cov(height, width, CV_8U, cv::Scalar(0)), owner(height, width, CV_8U, cv::Scalar(0));
        drawLine(spec, src, labels, cap, rng, cov, owner);
        const cv::Mat grey = degradeLine(cap, rng, cov, owner);
        // Segmented by the text model, its character size set roughly.
        mv::Object image, chars;
        mv::Tuple model, result;
        if (mv::gen_image1(&image, "byte", grey.cols, grey.rows, grey.data) != mv::H_MSG_TRUE ||
            mv::create_text_model(&model) != mv::H_MSG_TRUE)
            continue;
        const double guess = cap * (0.75 + 0.6 * u(rng));
        mv::set_text_model_param(model, "char_height", static_cast<int>(std::lround(guess)));
        mv::set_text_model_param(model, "char_width", static_cast<int>(std::lround(guess * 0.65)));
        mv::set_text_model_param(model, "max_line_num", 1);
        mv::set_text_model_param(model, "is_dotprint", dots ? "true" : "false");
        const bool found = mv::find_text(image, model, &result) == mv::H_MSG_TRUE &&
                           mv::get_text_object(&chars, result, "all_lines") == mv::H_MSG_TRUE;
        mv::clear_text_result(result);
        mv::clear_text_model(model);
        if (!found)
            continue;
        std::vector<std::vector<float>> features;
        if (!mv::ocrtrain::word_features(chars, image, &features))
            continue;
        mv::Tuple count;
        mv::count_obj(chars, &count);
        // Which character each region is: nearly all its ink of one, and most of that one's ink.
        std::vector<int> total(n + 1, 0);
        for (int y = 0; y < owner.rows; ++y)
            for (int xx = 0; xx < owner.cols; ++xx)
                ++total[owner.at<unsigned char>(y, xx)];
        for (long long r = 1; r <= count.I(0) && static_cast<std::size_t>(r) <= features.size(); ++r) {
            mv::Object one;
            mv::copy_obj(chars, &one, r, 1);
            mv::Tuple rows, cols;
            if (mv::get_region_points(one, &rows, &cols) != mv::H_MSG_TRUE)
                continue;
            std::vector<int> votes(n + 1, 0);
            for (std::size_t p = 0; p < rows.Length(); ++p)
                ++votes[owner.at<unsigned char>(static_cast<int>(rows.I(p)), static_cast<int>(cols.I(p)))];
            const auto best = std::max_element(votes.begin() + 1, votes.end());
            const std::size_t who = static_cast<std::size_t>(best - votes.begin());
            int inked = 0;
            for (std::size_t w = 1; w <= n; ++w)
                inked += votes[w];
            if (inked == 0 || *best < 0.9 * inked || *best < 0.5 * total[who])
                continue;
            Sample smp;
            smp.label = labels[who - 1];
            if (lineContext) {
                smp.features = features[static_cast<std::size_t>(r - 1)];
            } else if (!mv::ocrtrain::character_features(one, image, 0.0, 0.0, &smp.features)) {
                continue;
            }
            out->push_back(std::move(smp));
        }
    }
}

// Characters that share their shape with another of the set in some fonts
// (O 0 D Q, I 1 l, S 5, B 8, Z 2, G 6): drawn twice as often, so that the
// few strokes that tell them apart weigh as much as a whole other class.
bool lookAlike(const std::string& charset, int label)
{
    static const char* const groups[] = {"O0DQ", "I1l", "S5", "B8", "Z2", "G6", "UV", "o0"};
    const char ch = charset[static_cast<std::size_t>(label)];
    for (const char* g : groups) {
        if (std::strchr(g, ch) == nullptr)
            continue;
        int present = 0;
        for (const char* p = g; *p; ++p)
            present += charset.find(*p) != std::string::npos;
        if (present >= 2)
            return true;
    }
    return false;
}

// The text of where the scanned glyphs came from ("--digits-origin"); empty
// when none were loaded.
std::string& scanOrigin()
{
    static std::string s;
    return s;
}

// A family's glyph sources; handwritten digits come from the scanned set when
// one is loaded, one line in four still from the drawn strokes.
std::vector<Source> trainingSources(const std::string& family)
{
    std::vector<Source> sources = familySources(family);
    if (family == "HandWritten" && !glyphImages().byChar.empty()) {
        const Source scan{Style::Scan, "", "", 0, 0};
        sources.insert(sources.begin(), 3, scan);
    }
    return sources;
}

// Reads the digit images "--digits" names: records of one label character
// and 28 x 28 grey bytes (ink bright), as scripts/make-handwritten-font.sh
// writes them.
bool loadDigits(const std::string& path)
{
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return false;
    unsigned char rec[1 + 28 * 28];
    std::size_t count = 0;
    bool ok = true;
    while (std::fread(rec, 1, sizeof rec, f) == sizeof rec) {
        if (rec[0] < '0' || rec[0] > '9') {
            ok = false;
            break;
        }
        glyphImages().byChar[static_cast<char>(rec[0])].push_back(cv::Mat(28, 28, CV_8U, rec + 1).clone());
        ++count;
    }
    ok = ok && std::feof(f) && count > 0;
    std::fclose(f);
    if (!ok)
        glyphImages().byChar.clear();
    std::printf("digit images: %zu from %s\n", count, path.c_str());
    return ok;
}

std::vector<Sample> makeSamples(const FontSpec& spec, int perClass, bool lineContext, std::mt19937& rng)
{
    const std::vector<Source> sources = trainingSources(spec.family);
    std::vector<Sample> out;
    std::uniform_int_distribution<int> height(14, 44);
    const int classes = static_cast<int>(spec.charset.size());
    const bool punct = spec.charset.find_first_of(".,:") != std::string::npos;
    std::vector<int> deck;
    for (int label = 0; label < classes; ++label)
        deck.insert(deck.end(), static_cast<std::size_t>(perClass * (lookAlike(spec.charset, label) ? 2 : 1)), label);
    lineSamples(spec, sources, deck, lineContext, rng, &out);
    // No character: about two classes' worth, at least 150.
    const int rejects = std::max(150, 2 * perClass);
    for (int i = 0; i < rejects; ++i) {
        Sample smp;
        smp.label = classes;
        if (measure(nonCharacterMask(height(rng), !punct, rng), rng, lineContext, &smp.features))
            out.push_back(smp);
    }
    std::shuffle(out.begin(), out.end(), rng);
    return out;
}

std::string originText(const FontSpec& spec, const char* method)
{
    std::string o = std::string(kGeneratorVersion) + "; " + method + "; family " + spec.family + "; sources:";
    std::map<std::string, bool> seen;
    for (const Source& s : trainingSources(spec.family)) {
        std::string what;
        switch (s.style) {
        case Style::Outline: what = std::string(s.file) + " (" + s.package + ")"; break;
        case Style::DotMatrix:
            what = "dot matrix " + std::to_string(s.gridCols) + "x" + std::to_string(s.gridRows) + " from " + s.file;
            break;
        case Style::Semi: what = "stroke grid 5x9 from " + std::string(s.file); break;
        case Style::Micr: what = "E-13B style block glyphs on a 7x9 unit grid (drawn, approximate)"; break;
        case Style::Hand: what = "synthetic handwriting from jittered stroke paths"; break;
        case Style::Scan: what = "handwritten digit images of " + scanOrigin(); break;
        }
        if (!seen[what]) {
            seen[what] = true;
            o += " " + what + ";";
        }
    }
    o += " augmentation: stroke width, slant, rotation, blur, contrast, uneven light, noise";
    return o;
}

// The accuracy of the written network on scanned digit images never used in training.
void reportUnseenDigits(const FontSpec& spec, const mv::Tuple& handle, int classes, std::mt19937& rng)
{
    glyphImages().heldOut = true;
    std::vector<int> deck;
    for (int label = 0; label < classes; ++label)
        deck.insert(deck.end(), 100, label);
    std::vector<Sample> unseen;
    lineSamples(spec, {Source{Style::Scan, "", "", 0, 0}}, deck, true, rng, &unseen);
    glyphImages().heldOut = false;
    int ok = 0;
    for (const Sample& smp : unseen) {
        std::vector<std::pair<double, int>> ranked;
        bool rejected = false;
        mv::ocrtrain::classify_features(handle, smp.features, &ranked, &rejected);
        ok += !rejected && ranked.front().second == smp.label;
    }
    std::printf("%-24s held-out digit images: %zu glyphs, accuracy %.4f\n", spec.file, unseen.size(),
                static_cast<double>(ok) / std::max<std::size_t>(1, unseen.size()));
}

bool trainMlp(const FontSpec& spec, const std::string& path, std::mt19937& rng)
{
    const auto t0 = std::chrono::steady_clock::now();
    const int classes = static_cast<int>(spec.charset.size());
    // Scanned handwriting varies far more than a font's glyphs: many more samples.
    const bool scanned = std::string(spec.family) == "HandWritten" && !glyphImages().byChar.empty();
    const int perClass = scanned ? 1200 : classes > 40 ? 200 : classes > 12 ? 280 : 400;
    std::vector<Sample> all = makeSamples(spec, perClass, true, rng);
    const std::size_t heldCount = all.size() / 5;
    const std::vector<Sample> held(all.begin(), all.begin() + static_cast<long>(heldCount));
    std::vector<Sample> train(all.begin() + static_cast<long>(heldCount), all.end());
    balance(&train, classes);
    std::shuffle(train.begin(), train.end(), rng);
    const int F = mv::ocrtrain::kFeatureCount, outputs = classes + 1;
    const int hidden = classes > 40 ? 120 : classes > 12 || scanned ? 88 : 48;
    cv::Ptr<cv::ml::ANN_MLP> mlp = cv::ml::ANN_MLP::create();
    mlp->setLayerSizes(std::vector<int>{F, hidden, outputs});
    mlp->setActivationFunction(cv::ml::ANN_MLP::SIGMOID_SYM, 0, 0);
    // Back-propagation with momentum: batch RPROP stalled on one-against-all targets of many classes.
    mlp->setTrainMethod(cv::ml::ANN_MLP::BACKPROP, 0.001, 0.9);
    mlp->setTermCriteria(cv::TermCriteria(cv::TermCriteria::MAX_ITER + cv::TermCriteria::EPS, 150, 1e-6));
    cv::theRNG().state = 12345;
    if (!mlp->train(trainData(train, outputs))) {
        std::fprintf(stderr, "training %s failed\n", spec.file);
        return false;
    }
    if (!trainOnHardExamples(*mlp, spec.file, train, outputs, rng))
        return false;
    mv::ocrtrain::NetworkModel model =
        networkModel(originText(spec, "multilayer perceptron (OpenCV ANN_MLP, back-propagation)"), spec.charset, *mlp,
                     {F, hidden, outputs});
    // Calibration on the held-out glyphs, through OpenCV's own outputs.
    cv::Mat hy;
    mlp->predict(featureMatrix(held), hy);
    std::vector<std::vector<double>> outs(held.size());
    for (std::size_t i = 0; i < held.size(); ++i)
        for (int j = 0; j < outputs; ++j)
            outs[i].push_back(hy.at<float>(static_cast<int>(i), j));
    std::map<const Sample*, std::size_t> index;
    for (std::size_t i = 0; i < held.size(); ++i)
        index[&held[i]] = i;
    double accuracy = 0;
    const double t = calibrate(held, [&](const Sample& s, double temp) { return softmax(outs[index[&s]], temp); }, &accuracy);
    model.temperature = static_cast<float>(t);
    if (mv::ocrtrain::write_ocr_network(path, model) != mv::H_MSG_TRUE) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return false;
    }
    // The file reads back and classifies as the network did.
    mv::Tuple handle;
    if (mv::read_ocr_class_mlp(path, &handle) != mv::H_MSG_TRUE)
        return false;
    int agree = 0, right = 0;
    for (std::size_t i = 0; i < held.size(); ++i) {
        std::vector<std::pair<double, int>> ranked;
        bool rejected = false;
        mv::ocrtrain::classify_features(handle, held[i].features, &ranked, &rejected);
        const int mine = rejected ? classes : ranked.front().second;
        const int theirs = static_cast<int>(std::max_element(outs[i].begin(), outs[i].end()) - outs[i].begin());
        agree += mine == theirs;
        right += mine == held[i].label;
    }
    // Scanned digits: the accuracy on writers' images never used in training.
    if (std::string(spec.family) == "HandWritten" && !glyphImages().byChar.empty())
        reportUnseenDigits(spec, handle, classes, rng);
    mv::clear_ocr_class_mlp(handle);
    const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::printf("%-24s classes %3d  train %5zu  held-out %4zu  accuracy %.4f (network %.4f)  agreement %.4f  T %.3f  %.1f s\n",
                spec.file, classes, train.size(), held.size(), static_cast<double>(right) / held.size(), accuracy,
                static_cast<double>(agree) / held.size(), t, secs);
    // Float rounding may tip a near tie; anything more is a fault of the reader.
    return agree >= static_cast<int>(held.size() * 0.995);
}

bool writeKnn(const FontSpec& spec, const std::string& path, std::mt19937& rng)
{
    const int classes = static_cast<int>(spec.charset.size());
    std::vector<Sample> all = makeSamples(spec, 40, false, rng);
    const std::size_t heldCount = all.size() / 4;
    const std::vector<Sample> held(all.begin(), all.begin() + static_cast<long>(heldCount));
    mv::ocrtrain::SampleModel model;
    model.origin = originText(spec, "k-nearest-neighbour sample set");
    for (char ch : spec.charset)
        model.classes.emplace_back(1, ch);
    for (std::size_t i = heldCount; i < all.size(); ++i) {
        model.samples.push_back(all[i].features);
        model.labels.push_back(all[i].label);
    }
    model.neighbours = 5;
    // Distances of held-out characters to their nearest sample bound what a character may be.
    auto nearest = [&](const Sample& s) {
        std::vector<std::pair<float, int>> d;
        for (std::size_t i = 0; i < model.samples.size(); ++i) {
            float sum = 0;
            for (std::size_t f = 0; f < s.features.size(); ++f)
                sum += (s.features[f] - model.samples[i][f]) * (s.features[f] - model.samples[i][f]);
            d.emplace_back(sum, model.labels[i]);
        }
        std::partial_sort(d.begin(), d.begin() + model.neighbours, d.end());
        d.resize(static_cast<std::size_t>(model.neighbours));
        return d;
    };
    std::vector<std::vector<std::pair<float, int>>> near;
    std::vector<float> charDist;
    for (const Sample& s : held) {
        near.push_back(nearest(s));
        if (s.label < classes)
            charDist.push_back(std::sqrt(near.back()[0].first));
    }
    std::sort(charDist.begin(), charDist.end());
    model.maxDistance = charDist.empty() ? 10.0f : charDist[charDist.size() * 995 / 1000] * 1.25f;
    std::map<const Sample*, std::size_t> index;
    for (std::size_t i = 0; i < held.size(); ++i)
        index[&held[i]] = i;
    double accuracy = 0;
    const double t = calibrate(held,
                               [&](const Sample& s, double temp) {
                                   std::vector<double> p(static_cast<std::size_t>(classes + 1), 1e-9);
                                   const auto& n = near[index[&s]];
                                   for (const auto& e : n)
                                       p[static_cast<std::size_t>(e.second)] += std::exp(-(e.first - n[0].first) / temp);
                                   double sum = 0;
                                   for (double v : p)
                                       sum += v;
                                   for (double& v : p)
                                       v /= sum;
                                   return p;
                               },
                               &accuracy);
    model.temperature = static_cast<float>(t);
    if (mv::ocrtrain::write_ocr_samples(path, model) != mv::H_MSG_TRUE) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return false;
    }
    std::printf("%-24s classes %3d  samples %5zu  held-out %4zu  accuracy %.4f  T %.3f\n", spec.file, classes,
                model.samples.size(), held.size(), accuracy, t);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    std::vector<std::string> args(argv + 1, argv + argc);
    // --digits <file> --digits-origin <text>: handwritten digit images (see scripts/make-handwritten-font.sh).
    for (std::size_t i = 0; i + 1 < args.size();) {
        if (args[i] == "--digits") {
            if (!loadDigits(args[i + 1])) {
                std::fprintf(stderr, "cannot read the digit images %s\n", args[i + 1].c_str());
                return 2;
            }
        } else if (args[i] == "--digits-origin") {
            scanOrigin() = args[i + 1];
        } else {
            ++i;
            continue;
        }
        args.erase(args.begin() + static_cast<long>(i), args.begin() + static_cast<long>(i) + 2);
    }
    if (args.empty() || args.front().rfind("--", 0) == 0 || (!glyphImages().byChar.empty() && scanOrigin().empty())) {
        std::fprintf(stderr, "usage: XWMakeOcrFonts [--digits <file> --digits-origin <text>] <output folder> [file name ...]\n");
        return 2;
    }
    cv::setNumThreads(1);
    const std::string folder = args.front();
    bool ok = true;
    for (const FontSpec& spec : standardFonts()) {
        bool wanted = args.size() == 1;
        for (std::size_t i = 1; i < args.size(); ++i)
            wanted = wanted || spec.file == args[i];
        if (!wanted)
            continue;
        // The shipped handwritten font learns from scanned digits; without them it is left as it is.
        if (std::string(spec.family) == "HandWritten" && glyphImages().byChar.empty()) {
            std::printf("%-24s skipped: needs --digits (scripts/make-handwritten-font.sh)\n", spec.file);
            continue;
        }
        // One seed per file: a file does not change when another one is added.
        std::seed_seq seed(spec.file, spec.file + std::char_traits<char>::length(spec.file));
        std::mt19937 rng(seed);
        const std::string path = folder + "/" + spec.file;
        const std::string name = spec.file;
        ok = (name.size() > 4 && name.compare(name.size() - 4, 4, ".okc") == 0 ? writeKnn(spec, path, rng)
                                                                               : trainMlp(spec, path, rng)) &&
             ok;
    }
    return ok ? 0 : 1;
}
