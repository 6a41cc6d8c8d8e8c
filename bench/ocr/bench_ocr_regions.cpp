// Search regions placed over lines of known text on the sample label and on
// corpus photos (the digits under their barcodes), each read with the line's
// settings and judged against what is printed in it. A pass is right when its
// text is the whole characters the region holds of one printed line, and the
// region cuts none of that line's characters or print; any other pass is
// wrong (a text cut short, a cut character read as another, bars read as
// 1s). A region may take or cut other lines: a reader of one line reads one.
// "Lost" counts the fails of regions that hold whole characters of their
// line and no other ink of the print marked here, which should have read.
// Reading itself is not judged apart: a font that takes an O for a 0 makes
// wrong passes of the label's lower-case lines wherever the region lies.
//
// Each line's characters are located by a read over a region drawn around the
// line by hand, which must give the line's text; the placements then move,
// size and turn that region at random (fixed seed). Print the fonts do not
// read is marked by hand as boxes.
//
// OcrRegionBench [--count=N] [--line=SUBSTRING] [--show] [--list]
//   --count: placements per line (250); --show lists every wrong pass and
//   keeps its crop in /tmp (ocr-region-<line>-<n>.png); --list lists every
//   placement and its verdict.
// OcrRegionBench --region=LINE:row,col,halfHeight,halfWidth,angle
//   reads one region with the line's settings (crop: ocr-region-<line>--1.png).

#include <Dtc_Ocr2.h>
#include <mvlib/mvlib.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

struct Line {
    const char* name;
    const char* image; // below the project folder
    const char* font;
    int charHeight, charWidth;
    int polarity; // 0 dark ink, 1 light ink
    double row, col, halfHeight, halfWidth, angle; // the hand-drawn region; degrees
    const char* text;                              // what it reads
    const char* after = nullptr;                   // the line it goes on from, in the same print line
};

constexpr const char* kLabel = "data/app/Images/label.png";
constexpr const char* kEan006 = "tests/data/corpus/linear/ean/image-006.jpg";
constexpr const char* kEan8001 = "tests/data/corpus/linear/ean_8/image-001.jpg";
constexpr const char* kEan8002 = "tests/data/corpus/linear/ean_8/image-002.jpg";

// Lines of the label and of the photos' digits that the fonts read without a
// slip (the label's digits under its barcode read 1s as 3s, its first words
// and the photos' other print are in no font of ours).
const std::vector<Line>& lines()
{
    static const std::vector<Line> l{
        {"label-art", kLabel, "Industrial.omc", 16, 9, 0, 155.5, 300.5, 14, 155.5, 0, "No4021337M8hexnuts"},
        {"label-qty", kLabel, "Industrial.omc", 16, 9, 0, 185, 254, 14, 106, 0, "500LotA230917"},
        {"label-exp", kLabel, "Industrial_0-9A-Z.omc", 50, 30, 0, 222, 215, 16, 110, 0, "EXP20270917"},
        {"label-header", kLabel, "Industrial_0-9A-Z.omc", 36, 24, 1, 101, 320, 22, 145, 0, "ZENTOPARTS"},
        {"ean8-001", kEan8001, "OCRB_0-9.omc", 18, 12, 0, 215, 256, 14, 100, -90, "42191605"},
        {"ean8-002", kEan8002, "OCRB_0-9.omc", 18, 12, 0, 275, 320.8, 13, 94, -25.4, "42191605"},
        {"ean-006-left", kEan006, "OCRB_0-9.omc", 18, 12, 0, 282, 191, 14, 68, -21, "003626"},
        {"ean-006-right", kEan006, "OCRB_0-9.omc", 18, 12, 0, 330, 327, 14, 70, -17, "011159", "ean-006-left"},
    };
    return l;
}

// Other print beside the lines, tight boxes around its ink: a region that
// takes any of it holds more than its line, and one that cuts print of its
// own line (or takes it whole, unless it is a separator, which the reader
// leaves out) has no text to pass with.
struct Print {
    const char* image;
    const char* line; // the line it belongs to, or null
    bool separator;
    double row, col, halfHeight, halfWidth, angle; // degrees
};

const std::vector<Print>& otherPrint()
{
    static const std::vector<Print> p{
        {kLabel, "label-art", false, 153.5, 125, 7.5, 15.5, 0},   // "Art."
        {kLabel, "label-art", true, 155.5, 313, 1, 2.5, 0},       // "-"
        {kLabel, "label-qty", false, 185.5, 128, 9.5, 17, 0},     // "Qty"
        {kLabel, "label-qty", true, 185.5, 297.5, 1, 3, 0},       // "-"
        {kLabel, "label-exp", true, 222.5, 237.5, 2, 4, 0},       // "-"
        {kLabel, "label-exp", true, 222.5, 282.5, 2, 4, 0},       // "-"
        {kLabel, nullptr, false, 347, 214.5, 6, 75.5, 0},         // the digits under the barcode
        {kEan006, "ean-006-left", false, 250, 95, 9, 7, -20},     // "4" before the digits
        {kEan006, nullptr, false, 324, 197, 13, 119, -19},        // "Nicht über 30°C lagern!"
        {kEan8001, nullptr, false, 265, 194.5, 175, 44.5, 0},     // the columns of print beside the code
        {kEan8002, nullptr, false, 327.4, 288.8, 30, 140, -26.6}, // the columns of print below the code
    };
    return p;
}

struct Gray {
    int rows = 0, cols = 0;
    std::unique_ptr<CImage> image;
    QImage q;
};

const Gray& load(const std::string& path)
{
    static std::map<std::string, Gray> cache;
    auto it = cache.find(path);
    if (it != cache.end())
        return it->second;
    Gray g;
    g.q = QImage(QString::fromStdString(path)).convertToFormat(QImage::Format_Grayscale8);
    g.rows = g.q.height();
    g.cols = g.q.width();
    g.image = std::make_unique<CImage>(g.rows, g.cols, COLOR_SINGLE);
    for (int y = 0; y < g.rows; ++y)
        std::memcpy(g.image->m_pPlane[0] + y * g.cols, g.q.constScanLine(y), static_cast<std::size_t>(g.cols));
    return cache.emplace(path, std::move(g)).first->second;
}

struct Region {
    double row, col, halfHeight, halfWidth, angle; // radians
    // How far a pixel lies outside the region (negative: inside).
    double outside(double r, double c) const
    {
        const double ca = std::cos(angle), sa = std::sin(angle);
        const double u = (c - col) * ca - (r - row) * sa, v = (c - col) * sa + (r - row) * ca;
        return std::max(std::fabs(u) - halfWidth, std::fabs(v) - halfHeight);
    }
};

struct Reading {
    bool pass = false;
    std::string text;
    std::vector<std::vector<std::pair<int, int>>> chars; // pixels of each character in the image
};

Reading read(const Line& line, const Region& g, const std::string& root)
{
    const Gray& img = load(root + "/" + line.image);
    CDtc_Ocr2 det(img.rows, img.cols);
    det.SetFontFileName((root + "/data/app/Data/Sensor.3/Fonts/" + line.font).c_str());
    det.m_eSegmentation = OCR_SEGMENTATION_TEXT_MODEL;
    det.m_eTextOrientation = OCR_ORIENTATION_HORIZONTAL_IN_ROI;
    det.m_lTextModelCharHeight = line.charHeight;
    det.m_lTextModelCharWidth = line.charWidth;
    det.m_fStrokeWidth = line.charHeight / 5.0f;
    det.m_lTextModelPolarity = line.polarity;
    det.m_lMaxLineNum = 1;
    det.m_bReturnInterpunctations = det.m_bReturnSeparators = false;
    det.m_dResultMin = 50.0;
    det.SetRoi(new CRoi_Rectangle(g.row, g.col, g.halfHeight, g.halfWidth, g.angle), 0);
    det.Teach(nullptr, nullptr);
    Reading r;
    if (det.Execute(img.image.get(), nullptr, 0) != 0)
        return r;
    r.pass = det.m_bPass;
    r.text = det.m_pszDecodedString;
    r.chars.resize(static_cast<std::size_t>(std::max(det.m_lStringLength, 0)));
    if (const CImage* o = det.m_pOverlayImage)
        for (int y = 0; y < o->m_nRows; ++y)
            for (int x = 0; x < o->m_nCols; ++x)
                if (const int k = o->m_pPlane[0][y * o->m_nCols + x]; k > 0 && k <= static_cast<int>(r.chars.size()))
                    r.chars[static_cast<std::size_t>(k - 1)].emplace_back(y + det.m_lOverlayRow, x + det.m_lOverlayCol);
    return r;
}

// A character's ink may pass a region's edge by its anti-aliased rim.
constexpr double kRim = 2.5;

enum class Seen { Out, In, Cut };

Seen seen(const Region& g, const std::vector<std::pair<int, int>>& pixels)
{
    double most = -1e9, least = 1e9;
    for (const auto& [r, c] : pixels) {
        const double d = g.outside(r, c);
        most = std::max(most, d);
        least = std::min(least, d);
    }
    if (least >= -kRim)
        return Seen::Out;
    return most <= kRim ? Seen::In : Seen::Cut;
}

struct Located {
    const Line* line;
    std::vector<std::vector<std::pair<int, int>>> chars;
};

// The pixels of a box of other print.
std::vector<std::pair<int, int>> printPixels(const Print& p)
{
    const Region g{p.row, p.col, p.halfHeight, p.halfWidth, p.angle * M_PI / 180.0};
    std::vector<std::pair<int, int>> pixels;
    const int reach = static_cast<int>(std::ceil(std::hypot(p.halfHeight, p.halfWidth)));
    for (int r = static_cast<int>(p.row) - reach; r <= static_cast<int>(p.row) + reach; ++r)
        for (int c = static_cast<int>(p.col) - reach; c <= static_cast<int>(p.col) + reach; ++c)
            if (g.outside(r, c) <= 0)
                pixels.emplace_back(r, c);
    return pixels;
}

struct Tally {
    int right = 0, wrong = 0, fail = 0, lost = 0;
    void add(const Tally& t)
    {
        right += t.right;
        wrong += t.wrong;
        fail += t.fail;
        lost += t.lost;
    }
};

void drawRegion(QPainter& p, const Region& g, const QColor& colour)
{
    p.save();
    p.setPen(colour);
    p.translate(g.col + 0.5, g.row + 0.5);
    p.rotate(-g.angle * 180.0 / M_PI);
    p.drawRect(QRectF(-g.halfWidth, -g.halfHeight, 2 * g.halfWidth, 2 * g.halfHeight));
    p.restore();
}

// The region in red over the image, other print in blue, twice enlarged.
void saveCrop(const Line& line, const Region& g, int n, const std::string& root)
{
    const Gray& img = load(root + "/" + line.image);
    QImage out = img.q.convertToFormat(QImage::Format_RGB32);
    {
        QPainter p(&out);
        for (const Print& o : otherPrint())
            if (std::strcmp(o.image, line.image) == 0)
                drawRegion(p, {o.row, o.col, o.halfHeight, o.halfWidth, o.angle * M_PI / 180.0}, QColor(0, 0, 255));
        drawRegion(p, g, QColor(255, 0, 0));
    }
    const int pad = static_cast<int>(std::max(g.halfWidth, g.halfHeight)) + 20;
    out.copy(static_cast<int>(g.col) - pad, static_cast<int>(g.row) - pad, 2 * pad, 2 * pad)
        .scaled(4 * pad, 4 * pad)
        .save(QString::asprintf("/tmp/ocr-region-%s-%d.png", line.name, n));
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    int count = 250;
    bool show = false, list = false;
    std::string only, region;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a.rfind("--count=", 0) == 0)
            count = std::max(1, std::stoi(a.substr(8)));
        else if (a.rfind("--line=", 0) == 0)
            only = a.substr(7);
        else if (a == "--show")
            show = true;
        else if (a == "--list")
            list = true;
        else if (a.rfind("--region=", 0) == 0)
            region = a.substr(9);
        else {
            std::fprintf(stderr, "usage: %s [--count=N] [--line=SUBSTRING] [--show] [--list] | --region=...\n",
                         argv[0]);
            return 2;
        }
    }
    const std::string root = PROJECT_DIR;
    // The reader logs its warnings to standard output: the table goes to a
    // copy of it, the reader's lines to nowhere.
    std::fflush(stdout);
    FILE* out = fdopen(dup(STDOUT_FILENO), "w");
    if (!out || !std::freopen("/dev/null", "w", stdout)) {
        std::perror("standard output");
        return 1;
    }
    if (!region.empty()) {
        // One region read with a line's settings: NAME:row,col,halfHeight,halfWidth,angle.
        const std::size_t colon = region.find(':');
        for (const Line& line : lines())
            if (region.substr(0, colon) == line.name) {
                Region g{};
                if (colon == std::string::npos ||
                    std::sscanf(region.c_str() + colon + 1, "%lf,%lf,%lf,%lf,%lf", &g.row, &g.col, &g.halfHeight,
                                &g.halfWidth, &g.angle) != 5)
                    break;
                g.angle *= M_PI / 180.0;
                const Reading r = read(line, g, root);
                std::fprintf(out, "%s \"%s\"\n", r.pass ? "pass" : "fail", r.text.c_str());
                saveCrop(line, g, -1, root);
                std::fclose(out);
                return 0;
            }
        std::fprintf(stderr, "--region=NAME:row,col,halfHeight,halfWidth,angle with a line's name\n");
        return 2;
    }

    // Every line's characters, so that a region can be judged against the
    // lines of its image beside its own.
    std::vector<Located> located;
    bool unread = false;
    for (const Line& line : lines()) {
        const Region drawn{line.row, line.col, line.halfHeight, line.halfWidth, line.angle * M_PI / 180.0};
        const Reading r = read(line, drawn, root);
        const bool whole = std::all_of(r.chars.begin(), r.chars.end(), [](const auto& c) { return !c.empty(); });
        if (r.text != line.text || !r.pass || !whole) {
            std::fprintf(stderr, "%s: the hand-drawn region reads \"%s\" (%s), not \"%s\"\n", line.name, r.text.c_str(),
                         r.pass ? "pass" : "fail", line.text);
            unread = true;
        }
        located.push_back({&line, r.chars});
    }
    if (unread)
        return 1;

    std::fprintf(out, "%-14s %6s %6s %6s %6s %6s\n", "line", "places", "right", "wrong", "fail", "lost");
    Tally all;
    for (const Located& own : located) {
        const Line& line = *own.line;
        if (!only.empty() && std::string(line.name).find(only) == std::string::npos)
            continue;
        std::seed_seq seed(line.name, line.name + std::strlen(line.name));
        std::mt19937 rng(seed);
        std::uniform_real_distribution<double> u(-1.0, 1.0);
        Tally t;
        for (int n = 0; n < count; ++n) {
            const double a = line.angle * M_PI / 180.0 + u(rng) * 4.0 * M_PI / 180.0;
            const double along = u(rng) * 0.6 * line.halfWidth, across = u(rng) * 1.2 * line.halfHeight;
            Region g{line.row - along * std::sin(a) + across * std::cos(a),
                     line.col + along * std::cos(a) + across * std::sin(a),
                     line.halfHeight * (1.25 + 0.75 * u(rng)), line.halfWidth * (0.8 + 0.5 * u(rng)), a};
            // Each printed line of the image: the whole characters the region
            // holds, or none when it cuts one or takes print the line goes on
            // with.
            std::vector<std::string> whole;
            std::vector<bool> cuts;
            bool others = false; // ink of another printed line or print in the region
            std::size_t ownLine = 0;
            for (const Located& l : located) {
                if (std::strcmp(l.line->image, line.image) != 0)
                    continue;
                if (!l.line->after || whole.empty()) {
                    whole.emplace_back();
                    cuts.push_back(false);
                }
                const bool mine = &l == &own || (own.line->after && std::strcmp(own.line->after, l.line->name) == 0) ||
                                  (l.line->after && std::strcmp(l.line->after, own.line->name) == 0);
                if (&l == &own)
                    ownLine = whole.size() - 1;
                for (std::size_t k = 0; k < l.chars.size(); ++k) {
                    const Seen s = seen(g, l.chars[k]);
                    if (s == Seen::Cut)
                        cuts.back() = true;
                    if (s == Seen::In)
                        whole.back() += l.line->text[k];
                    others = others || (s != Seen::Out && !mine);
                }
                for (const Print& p : otherPrint())
                    if (std::strcmp(p.image, line.image) == 0 && p.line && std::strcmp(p.line, l.line->name) == 0) {
                        const Seen s = seen(g, printPixels(p));
                        if (s == Seen::Cut || (s == Seen::In && !p.separator))
                            cuts.back() = true;
                        others = others || (s != Seen::Out && !mine);
                    }
            }
            for (std::size_t i = 0; i < whole.size(); ++i)
                if (cuts[i])
                    whole[i].clear();
            for (const Print& p : otherPrint())
                if (std::strcmp(p.image, line.image) == 0 && !p.line && seen(g, printPixels(p)) != Seen::Out)
                    others = true;
            const std::string truth = whole[ownLine];
            const bool clear = !truth.empty() && !others;
            const Reading r = read(line, g, root);
            const bool right =
                r.pass && !r.text.empty() && std::find(whole.begin(), whole.end(), r.text) != whole.end();
            const char* verdict = right ? "right" : r.pass ? "wrong" : clear ? "lost" : "fail";
            t.right += right;
            t.wrong += r.pass && !right;
            t.fail += !r.pass;
            t.lost += !r.pass && clear;
            if (list || (show && r.pass && !right)) {
                std::fprintf(out, "%s %s %d: row %.1f col %.1f half %.1f x %.1f angle %.2f: "
                                  "read \"%s\" (%s), holds \"%s\"%s\n",
                             verdict, line.name, n, g.row, g.col, g.halfHeight, g.halfWidth, g.angle * 180.0 / M_PI,
                             r.text.c_str(), r.pass ? "pass" : "fail", truth.c_str(), others ? " and more" : "");
                if (show)
                    saveCrop(line, g, n, root);
            }
        }
        std::fprintf(out, "%-14s %6d %6d %6d %6d %6d\n", line.name, count, t.right, t.wrong, t.fail, t.lost);
        all.add(t);
    }
    std::fprintf(out, "%-14s %6d %6d %6d %6d %6d\n", "all", all.right + all.wrong + all.fail, all.right, all.wrong,
                 all.fail, all.lost);
    std::fclose(out);
    return 0;
}
