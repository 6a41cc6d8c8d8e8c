/*
 * Draws single characters as square masks four cap heights on a side, with ink bright on black and
 * the base line at 0.6 of the height. A family name gives a list of sources, and a source's style
 * decides which drawer makes the mask. Grid glyphs start from an outline mask; the grid, MICR and
 * hand drawers paint on an enlarged canvas and average it down. Random variation comes from the
 * caller's generator, so the same build, seed and order of calls repeat the same glyphs. Loaded
 * fonts, hand paths and scanned images live in function statics between calls.
 */
#pragma once
// Glyph drawing shared by the OCR font generator and the OCR benchmark: the
// glyph sources of each font family and their coverage masks.

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QTransform>

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

// --- glyph sources ---------------------------------------------------------------------------

enum class Style { Outline, DotMatrix, Semi, Micr, Hand, Scan };

// The pointers are not owned and must outlive the source. Grid styles need at least two rows,
// because the cap height is divided by gridRows - 1; the other styles leave the grid at 0.
struct Source {
    Style style;
    const char* file;   // font file (outline, dot matrix and SEMI grids are taken from it)
    const char* package; // the distribution package it comes from
    int gridCols = 0, gridRows = 0; // dot matrix / SEMI grid
};

const char* const kDigits = "0123456789";
const char* const kUpper = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
const char* const kLower = "abcdefghijklmnopqrstuvwxyz";
const char* const kPunct = "-./:+,()%#&*";
const char* const kNumPunct = "-./:+,";

const char* const kDejaVu = "/usr/share/fonts/truetype/dejavu/";
const char* const kLiberation = "/usr/share/fonts/truetype/liberation/";
const char* const kFree = "/usr/share/fonts/truetype/freefont/";

std::vector<Source> familySources(const std::string& family)
{
    auto dv = [](const char* f) { return std::string(kDejaVu) + f; };
    auto lb = [](const char* f) { return std::string(kLiberation) + f; };
    auto ff = [](const char* f) { return std::string(kFree) + f; };
    static std::vector<std::string> keep; // owns the paths
    auto S = [](Style s, const std::string& path, const char* pkg, int c = 0, int r = 0) {
        keep.push_back(path);
        return Source{s, keep.back().c_str(), pkg, c, r};
    };
    // Sources point into these strings, so the vector must not reallocate. The reserve covers 256
    // entries over all calls together, as a call adds its paths again and none are removed.
    keep.reserve(256);
    const char* dvp = "fonts-dejavu-core";
    const char* lbp = "fonts-liberation";
    const char* ffp = "fonts-freefont-ttf";
    if (family == "Document")
        return {S(Style::Outline, dv("DejaVuSans.ttf"), dvp), S(Style::Outline, dv("DejaVuSans-Bold.ttf"), dvp),
                S(Style::Outline, dv("DejaVuSerif.ttf"), dvp), S(Style::Outline, lb("LiberationSans-Regular.ttf"), lbp),
                S(Style::Outline, lb("LiberationSans-Bold.ttf"), lbp), S(Style::Outline, lb("LiberationSerif-Regular.ttf"), lbp),
                S(Style::Outline, ff("FreeSans.ttf"), ffp), S(Style::Outline, ff("FreeSerif.ttf"), ffp)};
    if (family == "Industrial")
        return {S(Style::Outline, dv("DejaVuSansMono.ttf"), dvp), S(Style::Outline, dv("DejaVuSansMono-Bold.ttf"), dvp),
                S(Style::Outline, lb("LiberationMono-Regular.ttf"), lbp), S(Style::Outline, lb("LiberationMono-Bold.ttf"), lbp),
                S(Style::Outline, ff("FreeMono.ttf"), ffp), S(Style::Outline, ff("FreeMonoBold.ttf"), ffp),
                S(Style::Outline, dv("DejaVuSansCondensed-Bold.ttf"), dvp),
                S(Style::Outline, lb("LiberationSansNarrow-Bold.ttf"), lbp)};
    if (family == "Pharma")
        return {S(Style::Outline, dv("DejaVuSans-Bold.ttf"), dvp), S(Style::Outline, lb("LiberationSans-Bold.ttf"), lbp),
                S(Style::Outline, ff("FreeSansBold.ttf"), ffp), S(Style::Outline, dv("DejaVuSansCondensed-Bold.ttf"), dvp),
                S(Style::Outline, lb("LiberationSansNarrow-Bold.ttf"), lbp),
                S(Style::Outline, "/usr/share/fonts/opentype/ocr-b/OCRB.otf", "fonts-ocr-b")};
    if (family == "OCRA")
        return {S(Style::Outline, "/usr/share/fonts/truetype/ocr-a/OCRA.ttf", "fonts-ocr-a"),
                S(Style::Outline, "/usr/share/fonts/truetype/ocr-a/OCRABold.ttf", "fonts-ocr-a"),
                S(Style::Outline, "/usr/share/fonts/truetype/ocr-a/OCRACondensed.ttf", "fonts-ocr-a")};
    if (family == "OCRB")
        return {S(Style::Outline, "/usr/share/fonts/opentype/ocr-b/OCRB.otf", "fonts-ocr-b")};
    // Both fonts come once per grid size, so a family's glyphs vary in dot count as well as in
    // shape.
    if (family == "DotPrint")
        return {S(Style::DotMatrix, dv("DejaVuSansMono-Bold.ttf"), dvp, 5, 7),
                S(Style::DotMatrix, dv("DejaVuSansMono-Bold.ttf"), dvp, 7, 9),
                S(Style::DotMatrix, lb("LiberationMono-Bold.ttf"), lbp, 5, 7),
                S(Style::DotMatrix, lb("LiberationMono-Bold.ttf"), lbp, 7, 9)};
    if (family == "SEMI")
        return {S(Style::Semi, dv("DejaVuSansMono.ttf"), dvp, 5, 9), S(Style::Semi, lb("LiberationMono-Regular.ttf"), lbp, 5, 9)};
    if (family == "MICR")
        return {S(Style::Micr, "", "")};
    if (family == "HandWritten")
        return {S(Style::Hand, "", "")};
    // An unknown family gives an empty list. Style::Scan is not returned for any name here, so a
    // caller has to build such a source itself.
    return {};
}

// --- drawing --------------------------------------------------------------------------------------

// A coverage mask (0..255) of `size`, the glyph's cap line and base line rows.
struct Mask {
    cv::Mat coverage; // CV_8U
    // Pixel rows, usually fractional: a cap height of 32 gives a mask of 128 rows with the base
    // line at 76.8 and the cap line at 44.8.
    double capTop = 0, baseLine = 0;
};

const QRawFont& rawFont(const Source& s)
{
    // Kept for the life of the process: a raw font must not outlive the
    // application object in a static destructor.
    static auto& fonts = *new std::map<std::string, QRawFont>();
    auto it = fonts.find(s.file);
    if (it == fonts.end()) {
        // A font that fails to load is stored too, so its message appears once per path. Map
        // entries do not move on later insertions, which keeps returned references valid. Hinting
        // is avoided because the outlines are scaled to other sizes afterwards.
        it = fonts.emplace(s.file, QRawFont(QString::fromLatin1(s.file), 100, QFont::PreferNoHinting)).first;
        if (!it->second.isValid())
            std::fprintf(stderr, "cannot load %s\n", s.file);
    }
    return it->second;
}

// The outline of one character at 100 pixels; empty when the font lacks it.
QPainterPath glyphPath(const QRawFont& font, QChar c)
{
    const QVector<quint32> glyphs = font.glyphIndexesForString(QString(c));
    // Index 0 is the font's placeholder for a missing character; an empty path keeps that box out
    // of the masks.
    if (glyphs.isEmpty() || glyphs.first() == 0)
        return QPainterPath();
    return font.pathForGlyph(glyphs.first());
}

// The glyph of an outline font at a cap height of about `capHeight` pixels.
Mask outlineGlyph(const Source& s, char c, int capHeight)
{
    const QRawFont& font = rawFont(s);
    const QPainterPath ref = glyphPath(font, QLatin1Char('H'));
    // Paths have y = 0 on the base line and negative y above it, so the negated top of H is the
    // cap height. An H of 72 pixels and a wanted height of 36 give 0.5. The lower bound of 1
    // prevents a division by zero when the font has no H.
    const double scale = capHeight / std::max(1.0, -ref.boundingRect().top());
    const QPainterPath path = QTransform::fromScale(scale, scale).map(glyphPath(font, QLatin1Char(c)));
    const int size = capHeight * 4;
    QImage image(size, size, QImage::Format_Grayscale8);
    image.fill(0);
    // The ink is centred across, whatever the font's side bearings. The base line at 0.6 leaves
    // 2.4 cap heights above it and 1.6 below for descenders.
    const double x0 = size / 2.0 - path.boundingRect().center().x(), y0 = size * 0.6;
    {
        // The inner scope ends the painter before the pixels are read.
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.translate(x0, y0);
        p.fillPath(path, Qt::white);
    }
    Mask m;
    m.coverage = cv::Mat(size, size, CV_8U);
    for (int y = 0; y < size; ++y)
        std::copy(image.constScanLine(y), image.constScanLine(y) + size, m.coverage.ptr<unsigned char>(y));
    m.capTop = y0 - capHeight;
    m.baseLine = y0;
    return m;
}

// The glyph sampled on a coarse grid (which cells the font's ink covers), then
// drawn cell by cell: round dots for dot print, strokes between neighbouring
// cells for SEMI.
Mask gridGlyph(const Source& s, char c, int capHeight, std::mt19937& rng)
{
    // Sampling at a fixed cap height of 60 makes the cell pattern independent of the requested
    // size.
    const Mask fine = outlineGlyph(s, c, 60);
    // Cells over the cap height; descenders may add rows below.
    const double cell = (fine.baseLine - fine.capTop) / (s.gridRows - 1);
    std::vector<cv::Point> on;
    cv::Mat nz;
    cv::findNonZero(fine.coverage > 96, nz);
    // A space or a character the font lacks ends here; unlike in the other drawers, both line rows
    // are then 0.
    if (nz.empty())
        return Mask{cv::Mat(capHeight * 4, capHeight * 4, CV_8U, cv::Scalar(0)), 0, 0};
    const cv::Rect ink = cv::boundingRect(nz);
    // The column count follows the ink, not gridCols: ink 41 wide with cells of 10 gives 4 + 1 = 5
    // columns. gridCols only sets the upper limit in the loop below.
    const int cols = std::max(1, static_cast<int>(std::lround(ink.width / cell)) + 1);
    // Row numbers count from the cap line. With the cap line at 84 and cells of 10, ink from 104
    // to 163 covers rows 2 to 8, of which 7 and 8 lie below base row 6. Using floor also rounds
    // ink above the cap line correctly to negative rows.
    const int r0 = static_cast<int>(std::floor((ink.y - fine.capTop) / cell + 0.5));
    const int r1 = static_cast<int>(std::floor((ink.y + ink.height - 1 - fine.capTop) / cell + 0.5));
    std::vector<std::vector<bool>> grid;
    for (int r = r0; r <= r1; ++r) {
        std::vector<bool> row;
        for (int k = 0; k < std::min(cols, s.gridCols + 2); ++k) {
            // Columns spread from the first to the last ink column, so that strokes at both edges
            // are sampled. A single column is probed at the middle, which also avoids dividing by
            // zero.
            const double cx = ink.x + (cols == 1 ? ink.width / 2.0 : k * (ink.width - 1.0) / (cols - 1));
            const double cy = fine.capTop + r * cell;
            // The probe is a square of 0.8 cells around the centre, 8 pixels for a cell of 10. The
            // cell is on when its mean exceeds 70 of 255, so roughly a quarter of it must be
            // inked.
            const cv::Rect probe(static_cast<int>(cx - cell / 2.5), static_cast<int>(cy - cell / 2.5),
                                 std::max(1, static_cast<int>(cell / 1.25)), std::max(1, static_cast<int>(cell / 1.25)));
            // Clipping is needed because OpenCV rejects a region outside the matrix; a probe
            // wholly outside counts as off.
            const cv::Rect inside = probe & cv::Rect(0, 0, fine.coverage.cols, fine.coverage.rows);
            row.push_back(!inside.empty() && cv::mean(fine.coverage(inside))[0] > 70);
        }
        grid.push_back(row);
    }
    const int size = capHeight * 4;
    Mask m;
    m.coverage = cv::Mat(size * 4, size * 4, CV_8U, cv::Scalar(0)); // drawn 4x, reduced below
    // Distances from here on are in canvas pixels, four to one mask pixel: a cap height of 30 with
    // 7 rows gives a pitch of 20.
    const double pitch = 4.0 * capHeight / (s.gridRows - 1);
    const double x0 = size * 2 - (grid.empty() ? 0 : (grid[0].size() - 1) * pitch / 2), y0 = size * 4 * 0.6 - 4.0 * capHeight;
    std::uniform_real_distribution<double> dot(0.55, 0.9), jitter(-0.08, 0.08);
    // One dot size holds for the whole glyph. The diameter is 0.55 to 0.9 of the pitch, so dots
    // stay apart unless the jitter brings them together.
    const double radius = pitch * dot(rng) / 2;
    auto centre = [&](int r, int k) {
        // Adding r0 puts the first grid row back at its height relative to the cap line, so a
        // comma stays low. Each call draws new jitter.
        return cv::Point2d(x0 + k * pitch + jitter(rng) * pitch, y0 + (r + r0) * pitch + jitter(rng) * pitch);
    };
    for (std::size_t r = 0; r < grid.size(); ++r)
        for (std::size_t k = 0; k < grid[r].size(); ++k) {
            if (!grid[r][k])
                continue;
            const cv::Point2d p = centre(static_cast<int>(r), static_cast<int>(k));
            if (s.style == Style::DotMatrix) {
                // The last argument 4 means four fractional bits, hence centre and radius times
                // 16; this keeps positions finer than a canvas pixel.
                cv::circle(m.coverage, p * 16, static_cast<int>(radius * 16), cv::Scalar(255), cv::FILLED, cv::LINE_AA, 4);
            } else {
                const int thick = std::max(1, static_cast<int>(pitch * 0.45));
                cv::circle(m.coverage, p, thick / 2, cv::Scalar(255), cv::FILLED, cv::LINE_AA);
                // Looks only to the right and at the three cells below, so a pair of neighbours is
                // joined once; the other directions were handled when those cells were current.
                for (int dr = 0; dr <= 1; ++dr)
                    for (int dk = -1; dk <= 1; ++dk) {
                        if ((dr == 0 && dk <= 0) || r + dr >= grid.size())
                            continue;
                        // Signed, so that the column left of the first one becomes -1 and can be
                        // rejected.
                        const long kk = static_cast<long>(k) + dk;
                        if (kk < 0 || kk >= static_cast<long>(grid[r + dr].size()) || !grid[r + dr][static_cast<std::size_t>(kk)])
                            continue;
                        cv::line(m.coverage, p, centre(static_cast<int>(r) + dr, static_cast<int>(kk)), cv::Scalar(255), thick,
                                 cv::LINE_AA);
                    }
            }
        }
    cv::resize(m.coverage, m.coverage, cv::Size(size, size), 0, 0, cv::INTER_AREA);
    // Back from canvas rows to mask rows; these are the nominal lines, without the jitter.
    m.capTop = (y0) / 4.0;
    m.baseLine = (y0 + 4.0 * capHeight) / 4.0;
    return m;
}

// MICR E-13B characters on a 7 x 9 unit grid ('#' ink): the ten digits and the
// transit (A), amount (B), on-us (C) and dash (D) symbols, after the style's
// block strokes that widen at the foot.
const std::map<char, std::vector<const char*>>& micrShapes()
{
    // Each shape must have nine strings of seven characters, since micrGlyph reads exactly that
    // many.
    static const std::map<char, std::vector<const char*>> shapes{
        {'0', {"#######", "##...##", "##...##", "##...##", "##...##", "##...##", "##...##", "##...##", "#######"}},
        {'1', {"..##...", "..##...", "..##...", "..##...", "..##...", "..####.", "..####.", "..####.", "..####."}},
        {'2', {"######.", ".....#.", ".....#.", ".....#.", "######.", "##.....", "##.....", "##.....", "#######"}},
        {'3', {"######.", "....##.", "....##.", "....##.", "..#####", ".....##", ".....##", ".....##", "#######"}},
        {'4', {"##.....", "##.....", "##.....", "##..##.", "##..##.", "#######", "....##.", "....##.", "....##."}},
        {'5', {"#######", "##.....", "##.....", "##.....", "######.", ".....##", ".....##", ".....##", "######."}},
        {'6', {"#####..", "##.....", "##.....", "##.....", "#######", "##...##", "##...##", "##...##", "#######"}},
        {'7', {"#######", ".....#.", "....#..", "...##..", "...##..", "...##..", "...##..", "...##..", "...##.."}},
        {'8', {".#####.", ".#...#.", ".#...#.", ".#...#.", "#######", "##...##", "##...##", "##...##", "#######"}},
        {'9', {"#######", "#...###", "#...###", "#...###", "#######", "....###", "....###", "....###", "....###"}},
        {'A', {"##...##", "##...##", "##...##", ".......", "...##..", "...##..", "...##..", "...##..", "......."}},
        {'B', {"##.....", "##...##", "##...##", ".....##", "..##...", "##.....", "##...##", "##...##", ".....##"}},
        {'C', {"##.####", "##.####", ".......", "##.####", "##.####", "##.####", ".......", ".......", "......."}},
        {'D', {".......", ".......", "..#####", "..#####", ".......", "#####..", "#####..", ".......", "......."}},
    };
    return shapes;
}

Mask micrGlyph(char c, int capHeight)
{
    const int size = capHeight * 4;
    Mask m;
    m.coverage = cv::Mat(size * 8, size * 8, CV_8U, cv::Scalar(0));
    const auto it = micrShapes().find(c);
    // Nine units span the cap height on a canvas enlarged 8 times: a cap height of 36 gives units
    // of 32, or 4 mask pixels.
    const double unit = 8.0 * capHeight / 9;
    const double x0 = size * 4 - 3.5 * unit, y0 = size * 8 * 0.6 - 9 * unit;
    // A character without a shape leaves the mask blank but keeps its line rows. Rectangle corners
    // are inclusive, so the far corner is pulled back by 1 to keep ink out of the next unit.
    if (it != micrShapes().end())
        for (int r = 0; r < 9; ++r)
            for (int k = 0; k < 7; ++k)
                if (it->second[static_cast<std::size_t>(r)][k] == '#')
                    cv::rectangle(m.coverage, cv::Point2d(x0 + k * unit, y0 + r * unit),
                                  cv::Point2d(x0 + (k + 1) * unit - 1, y0 + (r + 1) * unit - 1), cv::Scalar(255),
                                  cv::FILLED);
    cv::resize(m.coverage, m.coverage, cv::Size(size, size), 0, 0, cv::INTER_AREA);
    m.capTop = y0 / 8;
    m.baseLine = (y0 + 9 * unit) / 8;
    return m;
}

// Handwriting-like digits: stroke paths on a unit box (x right, y down, 0..1),
// their points jittered, drawn with a random pen.
const std::vector<std::vector<std::vector<cv::Point2d>>>& handPaths(char c)
{
    using P = cv::Point2d;
    // Angles are in degrees, and since y points down they grow clockwise on the page: -90 is the
    // top, 0 the right, 90 the bottom. Both ends are included, so n steps give n + 1 points.
    auto arc = [](double cx, double cy, double rx, double ry, double a0, double a1, int n = 14) {
        std::vector<P> pts;
        for (int i = 0; i <= n; ++i) {
            const double a = (a0 + (a1 - a0) * i / n) * M_PI / 180;
            pts.emplace_back(cx + rx * std::cos(a), cy + ry * std::sin(a));
        }
        return pts;
    };
    // From character to variants, from variant to strokes, from stroke to points. All digits are
    // filled in on the first call.
    static std::map<char, std::vector<std::vector<std::vector<P>>>> paths;
    if (paths.empty()) {
        paths['0'] = {{arc(0.5, 0.5, 0.38, 0.5, -90, 270)}, {arc(0.5, 0.5, 0.32, 0.5, -100, 265)}};
        paths['1'] = {{{P(0.3, 0.2), P(0.55, 0), P(0.55, 1)}}, {{P(0.5, 0), P(0.5, 1)}},
                      {{P(0.3, 0.2), P(0.55, 0), P(0.55, 1)}, {P(0.3, 1), P(0.8, 1)}}};
        // Runs from the left over the top to the lower right at 30 degrees; the two added points
        // draw the diagonal and the foot.
        auto two = arc(0.5, 0.28, 0.35, 0.28, 200, 360 + 30);
        two.push_back(P(0.1, 1));
        two.push_back(P(0.9, 1));
        paths['2'] = {{two}};
        // The upper bowl ends at 450 degrees, its bottom, close to where the lower one starts, so
        // both join into one pen stroke.
        auto three = arc(0.45, 0.25, 0.35, 0.25, 200, 450);
        auto lower = arc(0.45, 0.73, 0.4, 0.27, -90, 160);
        three.insert(three.end(), lower.begin(), lower.end());
        paths['3'] = {{three}};
        paths['4'] = {{{P(0.65, 1), P(0.65, 0), P(0.08, 0.7), P(0.92, 0.7)}},
                      {{P(0.2, 0), P(0.1, 0.6), P(0.9, 0.6)}, {P(0.7, 0.2), P(0.7, 1)}}};
        auto five = std::vector<P>{P(0.85, 0), P(0.2, 0), P(0.15, 0.45)};
        auto belly = arc(0.48, 0.68, 0.37, 0.32, -140, 160);
        five.insert(five.end(), belly.begin(), belly.end());
        paths['5'] = {{five}};
        // The circle starts at its left side, near the end of the stem, so the pen goes on without
        // a jump.
        auto six = arc(0.5, 0.68, 0.34, 0.32, -180, 180);
        std::vector<P> stem{P(0.75, 0.02), P(0.4, 0.2), P(0.18, 0.55)};
        stem.insert(stem.end(), six.begin(), six.end());
        paths['6'] = {{stem}};
        paths['7'] = {{{P(0.1, 0), P(0.9, 0), P(0.4, 1)}}, {{P(0.1, 0), P(0.9, 0), P(0.45, 1)}, {P(0.3, 0.5), P(0.8, 0.5)}}};
        auto top = arc(0.5, 0.25, 0.3, 0.25, 90, 450);
        auto bottom = arc(0.5, 0.74, 0.38, 0.26, -90, 270);
        paths['8'] = {{top, bottom}};
        // The circle closes at its right side, where the tail begins.
        auto nine = arc(0.5, 0.3, 0.34, 0.3, 0, 360);
        nine.push_back(P(0.84, 0.3));
        nine.push_back(P(0.7, 1));
        paths['9'] = {{nine}};
    }
    return paths[c];
}

Mask handGlyph(char c, int capHeight, std::mt19937& rng)
{
    // The character must be a digit: only digits have variants, and the random choice below needs
    // at least one.
    const auto& variants = handPaths(c);
    const int size = capHeight * 4;
    Mask m;
    m.coverage = cv::Mat(size * 4, size * 4, CV_8U, cv::Scalar(0));
    std::uniform_real_distribution<double> jit(-0.06, 0.06), width(0.55, 1.0), pen(0.07, 0.16);
    const auto& strokes = variants[std::uniform_int_distribution<std::size_t>(0, variants.size() - 1)(rng)];
    // The width is drawn separately from the height, so digits come out from narrow to as wide as
    // high.
    const double h = 4.0 * capHeight, w = h * width(rng);
    const double x0 = size * 2 - w / 2, y0 = size * 4 * 0.6 - h;
    // The pen scales with the digit: a cap height of 30 gives 120 canvas pixels and a pen of 8 to
    // 19.
    const int thick = std::max(1, static_cast<int>(h * pen(rng)));
    // A smooth random displacement per glyph.
    const double ax = jit(rng), ay = jit(rng), bx = jit(rng), by = jit(rng);
    for (const auto& stroke : strokes) {
        std::vector<cv::Point> pts;
        for (const cv::Point2d& p : stroke) {
            // The sine bends the digit smoothly by up to 0.06 of its box; the second term shakes
            // single points by up to 0.018.
            const double dx = ax * std::sin(3 * p.y + bx) + jit(rng) * 0.3, dy = ay * std::sin(3 * p.x + by) + jit(rng) * 0.3;
            pts.emplace_back(static_cast<int>((x0 + (p.x + dx) * w) * 16), static_cast<int>((y0 + (p.y + dy) * h) * 16));
        }
        cv::polylines(m.coverage, pts, false, cv::Scalar(255), thick, cv::LINE_AA, 4);
    }
    cv::resize(m.coverage, m.coverage, cv::Size(size, size), 0, 0, cv::INTER_AREA);
    // The rows belong to the undistorted box, so bent strokes and the pen's thickness may reach
    // slightly past them.
    m.capTop = y0 / 4;
    m.baseLine = (y0 + h) / 4;
    return m;
}

// Scanned glyph images (a public handwritten-digit set), loaded by the font
// generator: per character its images, grey ink (255) on black. The last
// sixth of each character's images is held out of training; `heldOut` draws
// from that part only.
struct GlyphImages {
    std::map<char, std::vector<cv::Mat>> byChar;
    bool heldOut = false;
};

// Because of the unnamed namespace, each source file that includes this header has its own store.
// The images must be loaded in the same source file that draws them.
GlyphImages& glyphImages()
{
    static GlyphImages g;
    return g;
}

Mask scanGlyph(char c, int capHeight, std::mt19937& rng)
{
    const int size = capHeight * 4;
    Mask m;
    m.coverage = cv::Mat(size, size, CV_8U, cv::Scalar(0));
    m.baseLine = size * 0.6;
    m.capTop = m.baseLine - capHeight;
    const auto it = glyphImages().byChar.find(c);
    // Six images are the least for which n / 6 is 1, so that both the training and the held-out
    // part have something to draw from.
    if (it == glyphImages().byChar.end() || it->second.size() < 6)
        return m;
    // For 100 images, 16 are held out: training draws from 0 to 83, held-out drawing from 84 to
    // 99. The split depends on the loading order, so that order must stay the same between runs.
    const std::size_t n = it->second.size(), train = n - n / 6;
    const std::size_t pick = glyphImages().heldOut ? std::uniform_int_distribution<std::size_t>(train, n - 1)(rng)
                                                   : std::uniform_int_distribution<std::size_t>(0, train - 1)(rng);
    const cv::Mat& img = it->second[pick];
    cv::Mat nz;
    // Faint grey up to 25 does not widen the ink box, though such pixels inside the box are still
    // copied.
    cv::findNonZero(img > 25, nz);
    if (nz.empty())
        return m;
    const cv::Rect ink = cv::boundingRect(nz);
    // The writing's own height is the cap height; its width follows.
    const double scale = static_cast<double>(capHeight) / ink.height;
    const int w = std::max(1, static_cast<int>(std::lround(ink.width * scale)));
    // Ink about four times as wide as high would not fit the square, so the mask stays blank.
    if (w >= size)
        return m;
    cv::Mat glyph;
    cv::resize(img(ink), glyph, cv::Size(w, capHeight), 0, 0, scale < 1 ? cv::INTER_AREA : cv::INTER_LINEAR);
    glyph.copyTo(m.coverage(cv::Rect((size - w) / 2, static_cast<int>(m.capTop), w, capHeight)));
    return m;
}

// Outline and MICR glyphs do not use the generator and leave its state unchanged. The MICR, hand
// and scan styles do not read the source's font file.
Mask glyphMask(const Source& s, char c, int capHeight, std::mt19937& rng)
{
    switch (s.style) {
    case Style::Outline: return outlineGlyph(s, c, capHeight);
    case Style::DotMatrix:
    case Style::Semi: return gridGlyph(s, c, capHeight, rng);
    case Style::Micr: return micrGlyph(c, capHeight);
    case Style::Hand: return handGlyph(c, capHeight, rng);
    case Style::Scan: return scanGlyph(c, capHeight, rng);
    }
    // Reached only by a value outside the enumeration; the mask then has no pixels at all, unlike
    // a blank one.
    return Mask();
}

} // namespace
