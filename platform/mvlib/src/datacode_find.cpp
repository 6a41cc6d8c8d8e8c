// Localisation and decoding of 2-D data codes: one pass over the pixels finds
// compact contrasted structures, each candidate window is decoded best first,
// and the search stops as soon as the requested number of symbols (plus one)
// is known.
#include "datacode_find_internal.h"
#include "datacode_grid_internal.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace mv::dc {

namespace {

// libdmtx's work (locations of its scan grid tried): a window's share before its size
// adds to it, and the whole search's. A location costs from a few microseconds to a
// few hundred on clutter. Among 1800 photo-like symbols every one libdmtx alone read
// came within a tenth of the 150000 locations once allowed, while the symbols read by
// nothing spent seconds on the rest: the search's share is that tenth.
constexpr long kDmtxWindowWork = 6000;
constexpr long kDmtxSearchWork = 15000;
// The least sum of a Data Matrix outline's four sides' dark shares (finderSides): about
// 3 for a clean symbol (1 + 1 + 0.5 + 0.5), 1.2 to 1.6 for the hull of lines and blocks.
constexpr double kFinderSides = 1.9;
// QR Code position pattern triples a window's format check reads at most, and the
// bits of its two format copies that may differ from a valid word.
constexpr std::size_t kTriplesTested = 512;
constexpr int kFormatErrors = 4;
// Of those, the triples most like a symbol's corner (tripleShape) whose format is read
// where up to kFormatErrors bits may differ: that many bits pass by chance beside a few
// triples of bars or text in a thousand, and a frame of bars shows hundreds of triples
// (a photo of a linear code passed with its 75th of 469). On the QR Code photos, scenes
// and labels measured, the triples that passed ranked 23rd at most, bar one whose window
// read nothing more for it.
constexpr std::size_t kTriplesMeasured = 64;
// Triples of the light-on-dark patterns past the first scan's that are measured, and the
// bits their format's two copies together, and the corner's alone, may differ from a
// valid word (text beside a triple of letters passes four in the corner's copy by chance
// about every second time; a photo's text passed four in both).
constexpr std::size_t kPastTriplesTested = 8;
constexpr int kPastErrors = 3;
constexpr int kPastCornerErrors = 2;
// The widest typical grey range of an image's cells that noise alone gives; a wider one
// is the structure of a symbol or a photo.
constexpr int kNoiseRangeMax = 48;
// The least share of a window's dark pixels in pieces of a module or two (outlineQuad's
// dotShare) for which a window over half the frame gets the looks with gaps closed: up to
// 0.004 for the hull of a generated frame's lines and blocks, 0.07 and more for one that
// holds a symbol of dots among them; photos of other codes mostly below 0.04.
constexpr double kDottedHull = 0.04;
// The same share below which such a window whose outline shows no finder gets no turned
// look either: up to 0.004 for the hull of lines and blocks, 0.03 and more where a symbol
// turned far among them gave the turn.
constexpr double kDottedTurn = 0.01;
// The least length of either edge of the corner the turned view of such a window shows
// (turnedFinderCorner) for its turned look, in pixels: the symbols read there showed 134 and
// more; the hull of a photo's clutter mostly under 40.
constexpr int kFinderCornerLeast = 48;
// Degrees off the axes from which a window without a QR Code's format information
// still gets its turned look.
constexpr double kTurnedAlone = 10;
// The least coherence of a window's gradients (oneWayShare) at which a QR Code search
// takes it for bars: a linear code's photo measured 0.3 to 0.75, windows that held a QR
// Code among a label's bars and text at most 0.2.
constexpr double kBarsCoherence = 0.3;
// The looks of readWindow beside the window as it is: rectified from the outline and
// turned, each for either polarity (shifted by the pass), mirrored.
constexpr int kRectifiedLook = 1, kTurnedLook = 4, kMirroredLook = 16, kEveryLook = 31;

// The Otsu threshold of a window, from every second row and column. Four counts
// side by side: a stretch of one grey value waits on no count it just raised.
int otsuLevel(const cv::Mat& win)
{
    std::array<std::array<std::uint32_t, 256>, 4> counts{};
    int n = 0;
    for (int y = 0; y < win.rows; y += 2) {
        const std::uint8_t* p = win.ptr<std::uint8_t>(y);
        int x = 0;
        for (; x + 6 < win.cols; x += 8) {
            ++counts[0][p[x]];
            ++counts[1][p[x + 2]];
            ++counts[2][p[x + 4]];
            ++counts[3][p[x + 6]];
        }
        for (; x < win.cols; x += 2)
            ++counts[0][p[x]];
        n += (win.cols + 1) / 2;
    }
    std::array<double, 256> hist;
    for (int v = 0; v < 256; ++v)
        hist[static_cast<std::size_t>(v)] = static_cast<double>(counts[0][static_cast<std::size_t>(v)]) +
                                            counts[1][static_cast<std::size_t>(v)] + counts[2][static_cast<std::size_t>(v)] +
                                            counts[3][static_cast<std::size_t>(v)];
    return otsuBin(hist, n, 128);
}

// std::lround of a pixel coordinate (half away from zero) without the library call:
// the truncation and the exact remainder tell it.
inline int roundHalfAway(double v)
{
    const int t = static_cast<int>(v);
    const double rest = v - t;
    return v >= 0 ? t + (rest >= 0.5) : t - (rest <= -0.5);
}

// The darkest pixel (the lightest where inverted) of win within spread of (x, y), x and
// y inside win; spread up to 7. The box's rows side by side, sixteen bytes of each, the
// bytes past the box made neutral, where the box's columns lie within the row.
int spreadAt(const cv::Mat& win, int x, int y, int spread, bool inverted)
{
    const int y0 = std::max(0, y - spread), y1 = std::min(win.rows - 1, y + spread);
#ifdef __SSE2__
    if (x - spread >= 0 && x - spread + 16 <= win.cols && spread <= 7) {
        // Bytes 0 .. 2 * spread of the load lie in the box.
        alignas(16) static const std::uint8_t ramp[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
        const __m128i outside = _mm_cmpgt_epi8(_mm_load_si128(reinterpret_cast<const __m128i*>(ramp)),
                                               _mm_set1_epi8(static_cast<char>(2 * spread)));
        __m128i m = inverted ? _mm_setzero_si128() : _mm_set1_epi8(-1);
        for (int yy = y0; yy <= y1; ++yy) {
            const __m128i row = _mm_loadu_si128(reinterpret_cast<const __m128i*>(win.ptr<std::uint8_t>(yy) + x - spread));
            m = inverted ? _mm_max_epu8(m, _mm_andnot_si128(outside, row)) : _mm_min_epu8(m, _mm_or_si128(outside, row));
        }
        for (int shift : {8, 4, 2, 1}) {
            const __m128i other = shift == 8 ? _mm_srli_si128(m, 8) : shift == 4 ? _mm_srli_si128(m, 4)
                                  : shift == 2 ? _mm_srli_si128(m, 2) : _mm_srli_si128(m, 1);
            m = inverted ? _mm_max_epu8(m, other) : _mm_min_epu8(m, other);
        }
        return _mm_cvtsi128_si32(m) & 0xFF;
    }
#endif
    int v = win.ptr<std::uint8_t>(y)[x];
    for (int yy = y0; yy <= y1; ++yy)
        for (int xx = std::max(0, x - spread); xx <= std::min(win.cols - 1, x + spread); ++xx) {
            const int u = win.ptr<std::uint8_t>(yy)[xx];
            v = inverted ? std::max(v, u) : std::min(v, u);
        }
    return v;
}

// Whether an outline (window pixels) may be a Data Matrix's: along its sides lie the
// finder (two solid sides) and the clock tracks (half their modules dark). Each side is
// taken along its middle at every inset up to about a module of the smallest symbol,
// at the inset where it is darkest. An outline that merely hulls lines and blocks on a
// ground runs over the ground for most of its sides. spread > 0: each pixel taken as
// the darkest within that many pixels, as a copy with its module gaps closed shows it.
// level: otsuLevel(win) where known (-1: measured here).
bool finderSides(const cv::Mat& win, const cv::Point2d quad[4], bool inverted, int spread = 0, int level = -1)
{
    double shortest = 1e9;
    for (int i = 0; i < 4; ++i) {
        const double len = cv::norm(quad[(i + 1) % 4] - quad[i]);
        if (len < 4)
            return false;
        shortest = std::min(shortest, len);
    }
    if (level < 0)
        level = otsuLevel(win);
    const double needed = kFinderSides + (spread > 0 ? 0.5 : 0.0);
    const cv::Point2d centre = (quad[0] + quad[1] + quad[2] + quad[3]) * 0.25;
    const int insets = std::clamp(static_cast<int>(shortest / 8), 2, 16);
    double total = 0;
    for (int i = 0; i < 4; ++i) {
        // The sides left add a share of at most 1 each (sums of shares rounded as below):
        // the answer may be known before they are measured.
        if (total >= needed)
            return true;
        double most = total;
        for (int k = i; k < 4; ++k)
            most += 1.0;
        if (most < needed)
            return false;
        const cv::Point2d a = quad[i], d = quad[(i + 1) % 4] - quad[i];
        const double len = cv::norm(d);
        cv::Point2d in(-d.y / len, d.x / len);
        if (in.dot(centre - a) < 0)
            in = -in;
        const int steps = std::clamp(static_cast<int>(0.8 * len), 8, 64);
        // The points along the side, taken once for every inset.
        cv::Point2d along[65];
        for (int j = 0; j <= steps; ++j)
            along[j] = a + d * (0.1 + 0.8 * j / steps);
        double share = 0;
        for (int k = 1; k <= insets && share < 1.0; ++k) {
            int dark = 0, seen = 0;
            const cv::Point2d inset = in * static_cast<double>(k);
            for (int j = 0; j <= steps; ++j) {
                const cv::Point2d p = along[j] + inset;
                const int x = roundHalfAway(p.x), y = roundHalfAway(p.y);
                if (x < 0 || y < 0 || x >= win.cols || y >= win.rows)
                    continue;
                const int v = spread > 0 ? spreadAt(win, x, y, spread, inverted) : win.ptr<std::uint8_t>(y)[x];
                ++seen;
                dark += inverted ? v > level : v <= level;
            }
            if (seen > 0)
                share = std::max(share, static_cast<double>(dark) / seen);
        }
        total += share;
    }
    // Closing darkens a hull's sides too (about 2.1 for the lines and blocks that gave 1.5).
    return total >= needed;
}

// The grey value at p, interpolated; false outside the image.
bool greyAt(const cv::Mat& m, const cv::Point2d& p, double* v)
{
    const int x = static_cast<int>(std::floor(p.x)), y = static_cast<int>(std::floor(p.y));
    if (x < 0 || y < 0 || x + 1 >= m.cols || y + 1 >= m.rows)
        return false;
    const double fx = p.x - x, fy = p.y - y;
    const std::uint8_t* r0 = m.ptr<std::uint8_t>(y) + x;
    const std::uint8_t* r1 = m.ptr<std::uint8_t>(y + 1) + x;
    *v = (r0[0] * (1 - fx) + r0[1] * fx) * (1 - fy) + (r1[0] * (1 - fx) + r1[1] * fx) * fy;
    return true;
}

// A QR Code position pattern as a line along e (a unit vector) through its centre c
// crosses it: dark centre, light ring, then the dark ring ends 3.5 modules out on either
// side. c moves to the middle of that span along e, module becomes a seventh of it;
// both stay where the runs do not show.
void measureFinder(const cv::Mat& win, const cv::Point2d& e, bool inverted, double level, cv::Point2d* c, double* module)
{
    const double step = std::clamp(*module / 4, 0.25, 1.0), reach = 6 * *module;
    double ends[2] = {0, 0};
    for (int side = 0; side < 2; ++side) {
        const cv::Point2d dir = side == 0 ? e : -e;
        int changes = 0;
        bool dark = true;
        for (double t = step; t <= reach && changes < 3; t += step) {
            double v;
            if (!greyAt(win, *c + dir * t, &v))
                return;
            const bool nowDark = inverted ? v > level : v < level;
            if (nowDark != dark) {
                dark = nowDark;
                if (++changes == 3)
                    ends[side] = t;
            }
        }
        if (changes < 3)
            return;
    }
    const double m = (ends[0] + ends[1]) / 7;
    if (m < 0.6 * *module || m > 1.6 * *module)
        return;
    *c += e * ((ends[0] - ends[1]) / 2);
    *module = m;
}

// The middle of a position pattern's grey range along both image axes, 3.5 of its
// modules either way of its centre; -1 where that reaches past the window. (The
// module measured on a line may be far too large: the light ring is not sought at
// two modules out.) Sampled every `step` pixels.
double patternLevel(const cv::Mat& win, const cv::Point3d& f, double step = 0.5)
{
    double lo = 255, hi = 0;
    for (const cv::Point2d& e : {cv::Point2d(1, 0), cv::Point2d(0, 1)})
        for (double t = -3.5 * f.z; t <= 3.5 * f.z; t += step) {
            double value;
            if (!greyAt(win, cv::Point2d(f.x, f.y) + e * t, &value))
                return -1;
            lo = std::min(lo, value);
            hi = std::max(hi, value);
        }
    return (lo + hi) / 2;
}

// Whether three position patterns (finders[t[0]] at the corner, the other two beside
// it) show a QR Code's format information beside them: the 15 bits along the corner
// pattern and the copy split between the other two, together within kFormatErrors
// bits of one valid word, read module by module from each pattern's own centre and module
// size (measured along the directions to the other two), dark where darker than the
// middle of the pattern's grey range (light where the corner pattern's centre is
// light). Either of the two beside the corner may lie along the symbol's columns (a
// mirrored symbol swaps them). levels: patternLevel of each pattern, once measured
// (-2 before). errors: the bits the two copies may differ from a valid word;
// cornerErrors: those the corner's copy alone may (the other copy is measured only then).
bool formatShown(const cv::Mat& win, const std::vector<cv::Point3d>& finders, std::vector<double>& levels,
                 const std::array<int, 3>& t, int errors = kFormatErrors, int cornerErrors = kFormatErrors)
{
    auto level = [&](int i) {
        double& l = levels[static_cast<std::size_t>(i)];
        if (l == -2)
            l = patternLevel(win, finders[static_cast<std::size_t>(i)]);
        return l;
    };
    const cv::Point3d& a = finders[static_cast<std::size_t>(t[0])];
    const double aLevel = level(t[0]);
    double middle;
    if (aLevel < 0 || !greyAt(win, cv::Point2d(a.x, a.y), &middle))
        return false;
    const bool inverted = middle > aLevel;
    cv::Point2d dir[2];
    for (int k = 0; k < 2; ++k) {
        const cv::Point3d& f = finders[static_cast<std::size_t>(t[k + 1])];
        dir[k] = cv::Point2d(f.x - a.x, f.y - a.y);
        dir[k] *= 1.0 / cv::norm(dir[k]);
    }
    cv::Point2d aCentre(a.x, a.y);
    double aModule[2] = {a.z, a.z};
    measureFinder(win, dir[0], inverted, aLevel, &aCentre, &aModule[0]);
    measureFinder(win, dir[1], inverted, aLevel, &aCentre, &aModule[1]);
    for (int order = 0; order < 2; ++order) {
        // u along the symbol's columns (towards the pattern at its top right), v along its rows.
        const cv::Point2d u = dir[order], v = dir[1 - order];
        bool outside = false;
        // Module (row, column) counted from a pattern's centre module.
        auto bit = [&](const cv::Point2d& centre, double mu, double mv, double lvl, double row, double col) {
            double value;
            if (!greyAt(win, centre + u * (col * mu) + v * (row * mv), &value)) {
                outside = true;
                return 0;
            }
            return (inverted ? value > lvl : value < lvl) ? 1 : 0;
        };
        // The corner's copy: row 8 from column 0 to 8 (the timing column 6 left out), then
        // column 8 up from row 7 to row 0 (row 6 left out); the pattern's centre is module 3.
        const double mu = aModule[order], mv = aModule[1 - order];
        int first = 0;
        for (int col : {0, 1, 2, 3, 4, 5, 7, 8})
            first = first << 1 | bit(aCentre, mu, mv, aLevel, 5, col - 3);
        for (int row : {7, 5, 4, 3, 2, 1, 0})
            first = first << 1 | bit(aCentre, mu, mv, aLevel, row - 3, 5);
        if (outside || qrFormatDistance(first, -1) > std::min(errors, cornerErrors))
            continue;
        // The other: column 8 from the bottom row up 7 rows beside the pattern along v,
        // then row 8 from 8 columns before the right edge to it beside the one along u.
        const int bi = t[1 + order], ci = t[2 - order];
        const double bLevel = level(bi), cLevel = level(ci);
        if (bLevel < 0 || cLevel < 0)
            continue;
        const cv::Point3d& b = finders[static_cast<std::size_t>(bi)];
        const cv::Point3d& c = finders[static_cast<std::size_t>(ci)];
        cv::Point2d bCentre(b.x, b.y), cCentre(c.x, c.y);
        double bu = b.z, bv = b.z, cu = c.z, cv_ = c.z;
        measureFinder(win, u, inverted, bLevel, &bCentre, &bu);
        measureFinder(win, v, inverted, bLevel, &bCentre, &bv);
        measureFinder(win, u, inverted, cLevel, &cCentre, &cu);
        measureFinder(win, v, inverted, cLevel, &cCentre, &cv_);
        int second = 0;
        for (int row = 3; row >= -3; --row)
            second = second << 1 | bit(cCentre, cu, cv_, cLevel, row, 5);
        for (int col = -4; col <= 3; ++col)
            second = second << 1 | bit(bCentre, bu, bv, bLevel, 5, col);
        if (!outside && qrFormatDistance(first, second) <= errors)
            return true;
    }
    return false;
}

// How far three position patterns (the corner's first) are from a symbol's corner: the
// cosine of the angle at the corner, plus the logarithms of the ratio of the two arms and
// of the largest module to the smallest; 0 for an upright square symbol's.
double tripleShape(const std::vector<cv::Point3d>& finders, const std::array<int, 3>& t)
{
    const cv::Point3d& a = finders[static_cast<std::size_t>(t[0])];
    const cv::Point3d& b = finders[static_cast<std::size_t>(t[1])];
    const cv::Point3d& c = finders[static_cast<std::size_t>(t[2])];
    const cv::Point2d u(b.x - a.x, b.y - a.y), v(c.x - a.x, c.y - a.y);
    const double lu = std::hypot(u.x, u.y), lv = std::hypot(v.x, v.y);
    const double shape = std::fabs(u.dot(v)) / (lu * lv) + std::fabs(std::log(lu / lv)) +
                         std::log(std::max({a.z, b.z, c.z}) / std::min({a.z, b.z, c.z}));
    // Two patterns at one place (or no module size) rank last: a NaN would break the sort.
    return std::isnan(shape) ? HUGE_VAL : shape;
}

// Whether some triple of QR Code position patterns among a window's row and column
// signs shows format information beside it (formatShown, with at most `errors` wrong
// bits). cutShows: a list of triples cut short counts as shown, without measuring.
// measured: only that many triples, those most like a symbol's corner, are read.
bool tripleShowsFormat(const cv::Mat& win, const std::vector<LineSign>& rows, const std::vector<LineSign>& cols,
                       int errors, bool cutShows = false, std::size_t measured = kTriplesTested)
{
    std::vector<cv::Point3d> finders;
    std::vector<std::array<int, 3>> triples;
    if (!finderTriples(rows, cols, kTriplesTested, &finders, &triples) && cutShows)
        return true;
    if (triples.size() > measured) {
        std::vector<std::pair<double, std::size_t>> shapes(triples.size());
        for (std::size_t i = 0; i < triples.size(); ++i)
            shapes[i] = {tripleShape(finders, triples[i]), i};
        std::partial_sort(shapes.begin(), shapes.begin() + static_cast<std::ptrdiff_t>(measured), shapes.end());
        std::vector<std::array<int, 3>> best(measured);
        for (std::size_t i = 0; i < measured; ++i)
            best[i] = triples[shapes[i].second];
        triples = std::move(best);
    }
    std::vector<double> levels(finders.size(), -2);
    return std::any_of(triples.begin(), triples.end(),
                       [&](const std::array<int, 3>& t) { return formatShown(win, finders, levels, t, errors); });
}

// Whether a window's edges run mostly one way, as the bars of a linear code do: its rows
// cross twice as many dark-light changes as its columns (by the Otsu threshold, every
// second row against every second column), or the other way round. A Data Matrix's
// square modules change about as often both ways (1.4 at most among photo-like symbols
// under perspective, blur and curvature).
bool barsLike(const cv::Mat& win)
{
    const int level = otsuLevel(win);
    long rows = 0, cols = 0;
    for (int y = 0; y < win.rows; ++y) {
        const std::uint8_t* p = win.ptr<std::uint8_t>(y);
        if (!(y & 1))
            for (int x = 1; x < win.cols; ++x)
                rows += (p[x] <= level) != (p[x - 1] <= level);
        if (y > 0) {
            const std::uint8_t* above = win.ptr<std::uint8_t>(y - 1);
            for (int x = 0; x < win.cols; x += 2)
                cols += (p[x] <= level) != (above[x] <= level);
        }
    }
    const double ratio = (rows + 1.0) / (cols + 1.0);
    return ratio >= 2.0 || ratio <= 0.5;
}

// How much a window's gradients run one way: the coherence of their structure tensor,
// 0 where they run every way equally (a QR Code's or Data Matrix's square modules, at any
// turn), 1 where they all run one way (parallel bars). Central differences over the
// sampling step, every second pixel both ways on a window up to 1280 pixels across (the
// step grows with larger ones).
double oneWayShare(const cv::Mat& win)
{
    const int step = 2 * std::max(1, std::max(win.cols, win.rows) / 640);
    double xx = 0, yy = 0, xy = 0;
    for (int y = step; y + step < win.rows; y += step) {
        const std::uint8_t* above = win.ptr<std::uint8_t>(y - step);
        const std::uint8_t* row = win.ptr<std::uint8_t>(y);
        const std::uint8_t* below = win.ptr<std::uint8_t>(y + step);
        std::int64_t sxx = 0, syy = 0, sxy = 0; // one row's sums, exact
        int x = step;
#ifdef __SSE2__
        // Every second pixel, eight at a time: the even bytes of loads two pixels apart as
        // 16-bit lanes, their squares and products summed in pairs (a row's sums per lane
        // stay far below 2^31 up to 1280 pixels). The same sums as the pixel loop's.
        if (step == 2) {
            const __m128i even = _mm_set1_epi16(0x00ff);
            __m128i xx4 = _mm_setzero_si128(), yy4 = xx4, xy4 = xx4;
            for (; x + 17 < win.cols; x += 16) {
                auto at = [&](const std::uint8_t* p) {
                    return _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), even);
                };
                const __m128i gx = _mm_sub_epi16(at(row + x + 2), at(row + x - 2));
                const __m128i gy = _mm_sub_epi16(at(below + x), at(above + x));
                xx4 = _mm_add_epi32(xx4, _mm_madd_epi16(gx, gx));
                yy4 = _mm_add_epi32(yy4, _mm_madd_epi16(gy, gy));
                xy4 = _mm_add_epi32(xy4, _mm_madd_epi16(gx, gy));
            }
            alignas(16) std::int32_t lanes[3][4];
            _mm_store_si128(reinterpret_cast<__m128i*>(lanes[0]), xx4);
            _mm_store_si128(reinterpret_cast<__m128i*>(lanes[1]), yy4);
            _mm_store_si128(reinterpret_cast<__m128i*>(lanes[2]), xy4);
            for (int k = 0; k < 4; ++k) {
                sxx += lanes[0][k];
                syy += lanes[1][k];
                sxy += lanes[2][k];
            }
        }
#endif
        for (; x + step < win.cols; x += step) {
            const int gx = row[x + step] - row[x - step], gy = below[x] - above[x];
            sxx += gx * gx;
            syy += gy * gy;
            sxy += gx * gy;
        }
        xx += static_cast<double>(sxx);
        yy += static_cast<double>(syy);
        xy += static_cast<double>(sxy);
    }
    const double total = xx + yy;
    return total > 0 ? std::sqrt((xx - yy) * (xx - yy) + 4 * xy * xy) / total : 0;
}

// Whether an outline is at least four and a half times as long as it is wide: an
// extended rectangular Data Matrix (8x48 and longer) rather than one of the usual sizes.
bool elongated(const cv::Point2d q[4])
{
    const double a = cv::norm(q[1] - q[0]) + cv::norm(q[3] - q[2]), b = cv::norm(q[2] - q[1]) + cv::norm(q[0] - q[3]);
    return std::max(a, b) >= 4.5 * std::min(a, b);
}

// One search over an image: the candidate windows, the looks each gets, and the symbols
// read so far. A window remembers what its looks share (outline, closed and smoothed
// copies) and which looks it has had, so no look runs twice.
class SymbolSearch {
public:
    SymbolSearch(const cv::Mat& grey, const Search& q, std::vector<Symbol>* out)
        : grey(grey), q(q), out(out), wanted(q.stopAfter > 0 ? q.stopAfter + 1 : 255),
          gaps(q.gapsSmall || q.gapsBig),
          gapSize(std::clamp(static_cast<int>(q.moduleMin * (q.gapsBig ? 0.6 : 0.35)) | 1, 3, 9))
    {
    }

    bool run();

private:
    struct Window {
        explicit Window(const cv::Rect& r) : box(r) {}
        cv::Rect box;
        bool outlineTried[2] = {false, false}, outlineFound[2] = {false, false};
        cv::Point2d quad[2][4] = {};
        // The outline's hull as the QR Code model 1 look takes it (outlineQuad without
        // fitSides) where the outline's own search on the same pixels answered it: 1
        // found, 0 none, -1 not known. The pixels are the window's own, or its copy with
        // the gaps closed where that holds one.
        cv::Point2d hull[2][4] = {};
        int hullState[2] = {-1, -1};
        double level[2] = {-1, -1}; // the outline's Otsu threshold of the window's own pixels, once found
        double dots[2] = {0, 0}; // the share of the dark pixels in pieces of a module or two, where measured
        cv::Mat closed[2]; // the window with its module gaps closed, when its symbol has gaps
        cv::Mat smoothed;  // the window smoothed, when the image is noisy
        cv::Mat upright[2]; // the upright view of the outline in the window's own pixels, once warped
        bool plainDone[2] = {false, false}, rectifiedDone[2] = {false, false}, ownDone[2] = {false, false};
        bool plainOnly = false; // a dense core of a larger candidate: the decoder's look alone
        int signs = -1; // coarseSigns (the polarities that may hold a symbol), once measured
        int formatShown = -1; // formatBeside, once measured
        int guards = -1; // PDF417: guardsIn, once scanned
        TurnedView turned; // the window turned by its edges, for both polarities
        int dmtxShown = -1; // dmtxLikely, once measured
        int qrShown = -1;   // qrLike of the window's pixels, once measured
        double oneWay = -1; // oneWayShare of the window's pixels, once measured (QR Code)
        // finderSides along the outline in the window's own pixels, as they are and with
        // their gaps closed (spread gapSize / 2), once measured: 1 shown, 0 not.
        int finderShown[2][2] = {{-1, -1}, {-1, -1}};
        int otsu = -1; // otsuLevel of the window's own pixels, once measured (finderSides)
        // QR Code: the row and column signs coarseSigns found, kept with signs.
        std::vector<LineSign> rowSigns, colSigns;
    };

    bool enough() const { return out->size() >= wanted; }
    // A window around a symbol read already holds nothing new.
    bool holdsRead(const cv::Rect& w) const
    {
        return std::any_of(out->begin(), out->end(), [&](const Symbol& s) {
            return w.contains(cv::Point(static_cast<int>(s.centre().x), static_cast<int>(s.centre().y)));
        });
    }
    bool late() const { return Clock::now() >= q.deadline; }
    // A polarity the search asks for, that the window being looked at may hold.
    bool allowed(int pass) const { return (pass == 1 ? q.lightOnDark : q.darkOnLight) && (passes >> pass & 1); }
    // The looks at one window read the polarities its coarse signs show.
    struct WindowPasses {
        WindowPasses(SymbolSearch& s, const Window& w) : search(s) { search.passes = w.signs > 0 ? w.signs : 3; }
        ~WindowPasses() { search.passes = 3; }
        WindowPasses(const WindowPasses&) = delete;
        WindowPasses& operator=(const WindowPasses&) = delete;
        SymbolSearch& search;
    };
    bool duplicate(const Symbol& s) const;
    void prepare(std::vector<Symbol>& here, const cv::Point2d& offset, double scale, const Window* window = nullptr) const;
    void mirrorIfEccUnknown(Symbol& s) const;
    void take(std::vector<Symbol>& here);
    long dmtxWork(const Window& window, const cv::Rect& w) const;
    void readDmtx(const cv::Mat& pixels, int modulePx, const Window& window, const cv::Rect& w,
                  std::vector<Symbol>* here);
    cv::Mat pixels(Window& w, int pass) const;
    bool outline(Window& w, int pass) const;
    void plain(Window& w, int pass, std::vector<Symbol>* here) const;
    void rectified(Window& w, int pass, std::vector<Symbol>* here) const;
    void firstLook(Window& w, std::vector<Symbol>* here) const;
    void readMirroredQr(const cv::Mat& win, std::size_t left, std::vector<Symbol>* here) const;
    bool ownGrid(Window& w, int pass, Symbol* s) const;
    void readOwnGrid(Window& w);
    void readWindow(Window& w, bool allowDmtx, bool deferDmtx, int looks = kEveryLook);
    bool clearOfEdges(const Window& w, int pass, bool innerOnly = false) const;
    bool windowFrame(const Window& w, int pass) const;
    bool frameWide(const Window& w) const { return 2.0 * w.box.area() >= static_cast<double>(grey.total()); }
    // Light on dark, a Data Matrix window over half the frame is the hull of the frame's
    // clutter on its dark ground: its plain, upright and turned looks read nothing on the
    // photo scenes (inverted prints among them), labels and generated frames, and together
    // cost about a tenth of the search on photos without a symbol.
    bool darkGroundHull(const Window& w, int pass) const
    {
        return pass == 1 && q.kind == Kind::DataMatrix && frameWide(w);
    }
    // Four fifths of the frame or more, its centre within a twentieth of the frame's.
    bool aboutWhole(const cv::Rect& r) const
    {
        return 5.0 * r.area() >= 4.0 * static_cast<double>(grey.total()) &&
               std::abs(2 * r.x + r.width - grey.cols) * 10 <= grey.cols &&
               std::abs(2 * r.y + r.height - grey.rows) * 10 <= grey.rows;
    }
    bool readWhole();
    const std::vector<cv::Rect>& candidates();
    bool inverseMayHold();
    bool lightShowsFormat(const std::vector<LineSign>& pastRows, const std::vector<LineSign>& pastCols);
    int wholeGuards();
    // The grey band that decides dark or light in coarse signs: above the ground's noise
    // (a typical cell range), below the contrast a symbol must have.
    int signBand(int range) const { return std::max(std::clamp(q.contrastMin / 4, 4, 16), range * 2 / 3); }
    void readQrModel1(Window& w);
    bool symbolLike(Window& w, int pass) const;
    bool inWindow(const Window& w, int pass) const;
    bool clutterHull(Window& w, int pass) const;
    bool hullFinder(Window& w, int pass) const;
    bool bareHull(Window& w, int pass) const;
    bool turnedMayShow(Window& w, const cv::Mat& pixels);
    bool turnedFinderShows(Window& w, int pass);
    bool finderAlong(Window& w, int pass, bool closing) const;
    int windowLevel(Window& w) const;
    bool hasSigns(Window& w);
    int guardsIn(Window& w);
    bool formatBeside(Window& w);
    int formatlessLooks(Window& w, bool outlineTried);
    bool readModel1At(Symbol& s) const;
    // QR Code model 1 only: the library, which reads model 2 alone, is not asked.
    bool ownQrOnly() const { return q.kind == Kind::QR && !q.modelTwo; }
    std::optional<bool> firstLooks(std::vector<Window>& windows, std::vector<char>& firstRead);
    std::optional<bool> secondLooks(std::vector<Window>& windows, const std::vector<char>& firstRead);
    void readEnlarged(const cv::Rect& w, cv::Mat& big);
    void readGapsClosed(Window& window, std::size_t before);
    void readDmtxLast(Window& window, const cv::Mat& big, std::size_t before);
    bool qrLike(Window& w);
    bool qrWindow(Window& w);
    bool barsWindow(Window& w) const;
    bool dmtxLikely(Window& w);

    const cv::Mat& grey;
    const Search& q;
    std::vector<Symbol>* out;
    const std::size_t wanted;
    // libdmtx's share of the search in locations of its scan grid (see dmtxWork): it
    // may trace many false regions.
    long dmtxLeft = kDmtxSearchWork;
    const bool gaps;
    const int gapSize;
    // Noise over the whole image (a grey range of most cells far above a clean
    // ground's) breaks a binarizer's edges: the looks read a smoothed window.
    int typicalRange = 0;
    LineBuffers lineBuffers;
    int passes = 3; // see allowed
    std::optional<std::vector<cv::Rect>> boxes; // the candidate windows, once located
    std::vector<char> plainOnly;                // beside boxes: read as it is, no costlier look
    int wholeSigns = -1; // the whole image's coarse signs where measured
    std::vector<LineSign> wholeRowSigns, wholeColSigns; // and its QR Code line signs
    int wholeGuardSigns = -1; // PDF417: wholeGuards, once scanned
    std::vector<GuardSign> wholeGuardList; // and its patterns
    WholeLayers wholeLayers; // the library's copies of the whole image, for both polarities
};

// Whether a window shows the coarse signs of a symbol of the kind, measured once:
// the band that decides dark or light lies above the ground's noise and below the
// contrast a symbol must have.
bool SymbolSearch::hasSigns(Window& w)
{
    if (w.signs < 0) {
        w.signs =
            coarseSigns(grey(w.box), q.kind, signBand(typicalRange), std::min(3, q.positionPatternMin), lineBuffers);
        if (q.kind == Kind::QR) {
            w.rowSigns = lineBuffers.rowSigns;
            w.colSigns = lineBuffers.colSigns;
        }
    }
    return w.signs > 0;
}

// The polarities of the PDF417 start and stop patterns in a window (bit 0: dark bars,
// bit 1: light), scanned for once: the scan costs a fraction of any look at the window.
// A window of half the frame or more takes the patterns of the whole image's scan that
// lie in it: scanned again, most of its pixels would cost as much once more.
int SymbolSearch::guardsIn(Window& w)
{
    if (w.guards < 0) {
        w.guards = 0;
        if (frameWide(w)) {
            wholeGuards();
            for (const GuardSign& g : wholeGuardList) {
                const cv::Point from = g.column ? cv::Point(g.line, g.from) : cv::Point(g.from, g.line);
                const cv::Point to = g.column ? cv::Point(g.line, g.to - 1) : cv::Point(g.to - 1, g.line);
                if (w.box.contains(from) && w.box.contains(to))
                    w.guards |= g.polarity;
            }
        } else {
            for (const GuardSign& g : pdf417Guards(grey(w.box), std::max(2, typicalRange / 4), lineBuffers))
                w.guards |= g.polarity;
        }
    }
    return w.guards;
}

// Whether some triple of QR Code position patterns in a window shows format information
// beside it (formatShown), measured once: text and bars show patterns like them by
// chance, not the format's check bits.
bool SymbolSearch::formatBeside(Window& w)
{
    if (w.formatShown < 0) {
        hasSigns(w);
        w.formatShown = tripleShowsFormat(grey(w.box), w.rowSigns, w.colSigns, kFormatErrors, true, kTriplesMeasured);
    }
    return w.formatShown == 1;
}

// The looks a QR Code window without format information beside a triple gets (see
// secondLooks): rectified where the outline of a polarity keeps off the window's edges
// (outlineTried: only an outline already sought counts), turned where the window is turned
// far. A window over half the frame gets them dark on light only, and no model 1 grid: light
// on dark, it is the hull of the frame's clutter on its dark ground (bars' spaces and text
// show light position patterns), whose views read nothing on the QR Code photos, scenes and
// labels measured and cost up to twice the library's read of the frame.
int SymbolSearch::formatlessLooks(Window& w, bool outlineTried)
{
    const int passes = frameWide(w) ? 1 : 2;
    int looks = 0, turnable = 0;
    for (int pass = 0; pass < passes; ++pass) {
        if (!allowed(pass))
            continue;
        turnable |= kTurnedLook << pass;
        const bool found = outlineTried ? w.outlineTried[pass] && w.outlineFound[pass] : outline(w, pass);
        if (found && clearOfEdges(w, pass))
            looks |= kRectifiedLook << pass;
    }
    if (turnable != 0 && turnedByEdges(grey(w.box), kTurnedAlone, &w.turned))
        looks |= turnable;
    return looks;
}

bool SymbolSearch::duplicate(const Symbol& s) const
{
    for (const Symbol& t : *out) {
        const double size = std::max(cv::norm(t.corners[1] - t.corners[0]), cv::norm(t.corners[3] - t.corners[0]));
        if (cv::norm(t.centre() - s.centre()) < std::max(8.0, size / 2))
            return true;
    }
    return false;
}

// Moves symbols of a window into crop coordinates and samples their grids.
// A decoder's corners too coarse for a grid give way to the window's outline.
MV_DC_READ_PATH
void SymbolSearch::prepare(std::vector<Symbol>& here, const cv::Point2d& offset, double scale,
                           const Window* window) const
{
    for (Symbol& s : here) {
        for (cv::Point2d& p : s.corners)
            p = p * (1.0 / scale) + offset;
        const int rows = s.grid.rows, cols = s.grid.cols;
        if (s.grid.valid())
            s.grid = Grid::fromCorners(s.corners, rows, cols);
        else if (s.kind != Kind::PDF417 && !fitGrid(grey, &s, s.inverted) && window) {
            const int pass = s.inverted ? 1 : 0;
            if (window->outlineFound[pass]) {
                Symbol t = s;
                for (int i = 0; i < 4; ++i)
                    t.corners[i] = window->quad[pass][i] + cv::Point2d(window->box.x, window->box.y);
                const double size = cv::norm(s.corners[2] - s.corners[0]);
                if (cv::norm(t.centre() - s.centre()) < size / 4 && fitGrid(grey, &t, t.inverted))
                    s = std::move(t);
            }
        }
        if (!s.grid.valid()) {
            measureWithoutGrid(grey, &s, q.aspectMin * kAspectRoom[0], q.aspectMax * kAspectRoom[1]);
            continue;
        }
        sampleSymbol(grey, &s);
        if (s.kind == Kind::DataMatrix && s.finderErrors * 20 > s.grid.rows + s.grid.cols)
            snapDataMatrixGrid(grey, &s);
        mirrorIfEccUnknown(s);
    }
}

// A square symbol placed by its fixed patterns alone may be the mirror image: the error
// correction tells.
MV_DC_READ_PATH
void SymbolSearch::mirrorIfEccUnknown(Symbol& s) const
{
    if (s.sampled.eccKnown || s.grid.rows != s.grid.cols || !mirrorMayCorrect(grey, s))
        return;
    Symbol t = s;
    const cv::Point2d* c = s.corners;
    const cv::Point2d k[4] = {s.kind == Kind::DataMatrix ? c[2] : c[0], c[s.kind == Kind::DataMatrix ? 1 : 3],
                              s.kind == Kind::DataMatrix ? c[0] : c[2], c[s.kind == Kind::DataMatrix ? 3 : 1]};
    std::copy(k, k + 4, t.corners);
    t.grid = Grid::fromCorners(t.corners, s.grid.rows, s.grid.cols);
    sampleSymbol(grey, &t);
    if (t.sampled.eccKnown)
        s = std::move(t);
}

void SymbolSearch::take(std::vector<Symbol>& here)
{
    for (Symbol& s : here) {
        // An empty text is never a read, whoever decoded it.
        if ((s.fallback && !confirmFallback(&s)) || s.text.empty())
            continue;
        if (!duplicate(s) && accept(s, q))
            out->push_back(std::move(s));
        if (enough())
            return;
    }
}

// A window's share of libdmtx's work grows with its size w (the window's or its copy's:
// the whole scan grid of a window up to about 90x90 pixels at the finest gap; about what
// 150 ms and a millisecond per 1000 pixels gave on an idle core) within what the search
// has left. A window over half the frame or more is the hull of the frame's clutter, where
// libdmtx traces every edge of a photo's structure at up to a tenth of a millisecond a
// location: even the smallest window's share cost a photo without a symbol about 100 ms,
// a hundred times the decoder's whole look, and read nothing that the window's other looks
// or the windows of the symbols in it did not. It gets none.
long SymbolSearch::dmtxWork(const Window& window, const cv::Rect& w) const
{
    if (frameWide(window))
        return 0;
    return std::min(dmtxLeft, kDmtxWindowWork + static_cast<long>(w.area()) / 8);
}

// libdmtx on the pixels of window w (the window's own or a copy of them, modules of
// modulePx), its work counted against the search's share. As every second look, it seeks
// the requested count alone: past a symbol read, the rest of its share (up to a second on
// a large window) would only tell whether the window holds one more.
void SymbolSearch::readDmtx(const cv::Mat& pixels, int modulePx, const Window& window, const cv::Rect& w,
                            std::vector<Symbol>* here)
{
    const std::size_t requested = q.stopAfter > 0 ? q.stopAfter : wanted;
    if (out->size() < requested)
        dmtxLeft -= readDataMatrixDmtx(pixels, q, modulePx, dmtxWork(window, w), requested - out->size(), here);
}

cv::Mat SymbolSearch::pixels(Window& w, int pass) const
{
    if (!w.closed[pass].empty())
        return w.closed[pass];
    if (typicalRange < kNoisy)
        return grey(w.box);
    if (w.smoothed.empty())
        inCallingThread([&]() { cv::GaussianBlur(grey(w.box), w.smoothed, cv::Size(3, 3), 0.8); });
    return w.smoothed;
}

// The symbol's outline in one polarity, found once per window.
bool SymbolSearch::outline(Window& w, int pass) const
{
    if (!w.outlineTried[pass]) {
        w.outlineTried[pass] = true;
        double dots = 0;
        // PDF417 codewords hold spaces of up to six modules; their wide closing runs shrunk.
        // The hull holds for the looks that read these very pixels (the model 1 look checks
        // that it reads them: a noisy image's smoothed copy is not).
        const bool sameBridge = q.kind != Kind::PDF417;
        // The other polarity's threshold of these pixels serves (see outlineQuad's level).
        if (w.level[pass] < 0)
            w.level[pass] = w.level[1 - pass];
        w.outlineFound[pass] = outlineQuad(grey(w.box), pass == 1, w.quad[pass], q.kind == Kind::PDF417 ? 7 : 2,
                                           15, gaps ? &dots : nullptr, kDotted, true, w.hull[pass],
                                           &w.hullState[pass], &w.level[pass]);
        w.dots[pass] = dots;
        if (!sameBridge)
            w.hullState[pass] = -1;
        // Dots with gaps between them: every look reads the window with its
        // gaps closed, and the outline is found there (sharper).
        if (dots > kDotted) {
            w.closed[pass] = closeGaps(grey(w.box), gapSize, pass == 1);
            w.outlineFound[pass] =
                outlineQuad(w.closed[pass], pass == 1, w.quad[pass], 2, 15, nullptr, 2.0, true, w.hull[pass],
                            &w.hullState[pass]);
        }
    }
    return w.outlineFound[pass];
}

void SymbolSearch::plain(Window& w, int pass, std::vector<Symbol>* here) const
{
    if (w.plainDone[pass])
        return;
    w.plainDone[pass] = true;
    // (as it is, neither smoothed nor closed: most of the pixels the whole frame's inverted
    // read read)
    const cv::Mat win = pixels(w, pass);
    if (darkGroundHull(w, pass) && win.data == grey(w.box).data)
        return;
    readZxing(win, q, pass == 1, wanted - out->size(), here);
}

void SymbolSearch::rectified(Window& w, int pass, std::vector<Symbol>* here) const
{
    if (w.rectifiedDone[pass])
        return;
    w.rectifiedDone[pass] = true;
    // (its sides show the finder nearly always)
    if (darkGroundHull(w, pass))
        return;
    // On a window over half the frame or more (the hull of a photo's clutter), an outline
    // that is the window's own frame gives an upright view of the window as it is with a
    // margin around it. A PDF417 needs no margin of the decoder (its rows carry their own
    // start and stop patterns): the plain look has read it, the warp and a second read of
    // most of the frame would add nothing. (QR Code and Data Matrix symbols that fill the
    // window do need the margin.)
    if (outline(w, pass) && !(q.kind == Kind::PDF417 && frameWide(w) && windowFrame(w, pass))) {
        // The view of the window's own pixels is kept for the look with gaps closed.
        const cv::Mat win = pixels(w, pass);
        const bool own = win.data == grey(w.box).data;
        readRectified(win, q, pass == 1, w.quad[pass], 0, wanted - out->size(), here, own ? &w.upright[pass] : nullptr);
    }
}

// The first look at a window, in each allowed polarity until something is
// read: a Data Matrix or PDF417 whose outline is turned away from the axes
// is read on its upright view, anything else as it is. (A Data Matrix outline
// without the finder along its sides is read so too: the view of a hull of
// lines and blocks brings a symbol among them near upright now and then.)
void SymbolSearch::firstLook(Window& w, std::vector<Symbol>* here) const
{
    for (int pass = 0; pass < 2 && here->empty(); ++pass) {
        if (!allowed(pass))
            continue;
        // The library seldom reads a long rectangle (the extended sizes): its own grid first.
        Symbol s;
        if (q.kind == Kind::DataMatrix && outline(w, pass) && elongated(w.quad[pass]) && ownGrid(w, pass, &s)) {
            here->push_back(std::move(s));
            continue;
        }
        if (q.kind != Kind::QR && outline(w, pass) && turned(w.quad[pass], q.kind) && !clutterHull(w, pass))
            rectified(w, pass, here);
        else
            plain(w, pass, here);
    }
}

// A Data Matrix sampled on the grid its outline gives (every size, the extended
// rectangles too) where the outline's sides show the finder and the clock tracks, once
// per window and polarity. An outline along the window's edges hulls the ground around
// a symbol of the other polarity or the clutter of the whole frame, and leaves no room
// to find its edges.
bool SymbolSearch::ownGrid(Window& w, int pass, Symbol* s) const
{
    if (w.ownDone[pass])
        return false;
    w.ownDone[pass] = true;
    if (!outline(w, pass) || !clearOfEdges(w, pass))
        return false;
    cv::Point2d quad[4];
    std::copy(w.quad[pass], w.quad[pass] + 4, quad);
    widenCollapsed(grey(w.box), quad, pass == 1);
    if (!finderSides(grey(w.box), quad, pass == 1, 0, windowLevel(w)) || !readDataMatrixAt(grey(w.box), quad, pass == 1, s))
        return false;
    // Modules under two pixels are the enlarged look's, where small modules are asked for.
    const double module = (cv::norm(s->corners[1] - s->corners[0]) / s->grid.cols +
                           cv::norm(s->corners[3] - s->corners[0]) / s->grid.rows) / 2;
    return module >= 1.9 || q.smallModulesHigh;
}

// A window the first look did not read, on its own grid: the costlier looks and
// libdmtx only where this fails.
void SymbolSearch::readOwnGrid(Window& w)
{
    for (int pass = 0; pass < 2 && !enough() && !late(); ++pass) {
        Symbol s;
        if (!allowed(pass) || !ownGrid(w, pass, &s))
            continue;
        std::vector<Symbol> here{std::move(s)};
        prepare(here, cv::Point2d(w.box.x, w.box.y), 1.0);
        take(here);
    }
}

// zxing-cpp reads mirrored Data Matrix and PDF417 symbols (a PDF417's rows carry their own
// numbers) but no mirrored QR Code: its mirror image.
void SymbolSearch::readMirroredQr(const cv::Mat& win, std::size_t left, std::vector<Symbol>* here) const
{
    cv::Mat flipped;
    cv::flip(win, flipped, 1);
    for (int pass = 0; pass < 2; ++pass) {
        if (!allowed(pass))
            continue;
        std::vector<Symbol> mirrored;
        readZxing(flipped, q, pass == 1, left, &mirrored);
        for (Symbol& s : mirrored) {
            s.mirrored = true;
            for (cv::Point2d& p : s.corners)
                p.x = win.cols - 1 - p.x;
            here->push_back(std::move(s));
        }
    }
}

// The second looks at a window: whatever the first look left out, the window
// turned by its dominant edge direction, the mirror image of a QR Code, then
// libdmtx for a Data Matrix.
// allowDmtx: libdmtx may read the window; deferDmtx: only for a symbol that
// zxing-cpp read without a grid (the caller tries libdmtx last); looks: those
// besides the window as it is (kRectifiedLook << pass, kTurnedLook << pass, kMirroredLook).
void SymbolSearch::readWindow(Window& w, bool allowDmtx, bool deferDmtx, int looks)
{
    const cv::Mat win = grey(w.box);
    const std::size_t left = wanted - out->size();
    std::vector<Symbol> here;
    for (int pass = 0; pass < 2 && here.empty(); ++pass)
        if (allowed(pass))
            plain(w, pass, &here);
    for (int pass = 0; pass < 2 && here.empty(); ++pass)
        if (allowed(pass) && (looks & kRectifiedLook << pass) &&
            (w.rectifiedDone[pass] || !outline(w, pass) || (inWindow(w, pass) && hullFinder(w, pass))))
            rectified(w, pass, &here);
    // A PDF417 outline already gave its turn: the window turned by its edges adds nothing,
    // unless the outline runs along the window's edges inside the image (a label's text,
    // bars and frame around the symbol, whose turn the window's edges give all the same).
    // One closed along the image's border is the outline of a symbol that border cuts
    // off, for the rectified look: turned, the window shows the same cut rows, and the
    // decoder's failed search of rows it finds costs several times its search of a frame.
    // (A window of three fifths of the frame or more is the hull of the frame's clutter,
    // whose outline tells nothing of a symbol in it.)
    // Both polarities of the same pixels read one turned copy; the last to read it may
    // spend it (a Data Matrix window's look with gaps closed closes the same view).
    for (int pass = 0; pass < 2 && here.empty(); ++pass)
        if (allowed(pass) && (looks & kTurnedLook << pass) && !darkGroundHull(w, pass) &&
            !(q.kind == Kind::PDF417 && w.outlineFound[pass] &&
              clearOfEdges(w, pass, 5.0 * w.box.area() < 3.0 * static_cast<double>(grey.total()))) &&
            !bareHull(w, pass) && turnedMayShow(w, pixels(w, pass)) && turnedFinderShows(w, pass))
            readZxingUpright(pixels(w, pass), q, pass == 1, left, &here, &w.turned,
                             q.kind != Kind::DataMatrix && (pass == 1 || !allowed(1)));
    if (here.empty() && q.kind == Kind::QR && q.mirroredYes && q.effort >= 1 && (looks & kMirroredLook))
        readMirroredQr(win, left, &here);
    prepare(here, cv::Point2d(w.box.x, w.box.y), 1.0, &w);
    // A Data Matrix without a grid of its own is left to libdmtx, which also
    // reads what zxing-cpp missed (turned symbols, symbols off the centre lines).
    const bool gridless = std::any_of(here.begin(), here.end(), [](const Symbol& s) { return !s.grid.valid(); });
    if (q.kind == Kind::DataMatrix && allowDmtx && ((here.empty() && !deferDmtx) || gridless) && !late()) {
        std::vector<Symbol> lib;
        dmtxLeft -= readDataMatrixDmtx(win, q, q.moduleMin, dmtxWork(w, w.box), left, &lib);
        prepare(lib, cv::Point2d(w.box.x, w.box.y), 1.0);
        lib.erase(std::remove_if(lib.begin(), lib.end(), [](Symbol& s) { return !confirmFallback(&s); }), lib.end());
        if (!lib.empty() || here.empty())
            here = std::move(lib);
    }
    take(here);
}

// Every window gets its first look, best first, until the requested count plus one is
// read; `firstRead` marks the windows that gave a symbol. The search's answer when it ends
// here (true: enough read, false: out of time), none when it goes on.
std::optional<bool> SymbolSearch::firstLooks(std::vector<Window>& windows, std::vector<char>& firstRead)
{
    for (std::size_t i = 0; i < windows.size(); ++i) {
        if (enough())
            return true;
        if (late())
            return !late();
        // A QR Code window's first look is the plain one alone: where both polarities were
        // read so with the whole frame (aboutWhole), its signs are left to its second looks,
        // which may pass over it before they are measured.
        if (q.kind == Kind::QR && !ownQrOnly() && windows[i].plainDone[0] && windows[i].plainDone[1])
            continue;
        if (holdsRead(windows[i].box) || !hasSigns(windows[i]))
            continue;
        // A PDF417 is read only where its start or stop pattern shows: the window's scan costs
        // a fraction of its look (an outline and a read of the window or its upright view).
        if (q.kind == Kind::PDF417 && !guardsIn(windows[i]))
            continue;
        const WindowPasses polarities(*this, windows[i]);
        const std::size_t before = out->size();
        if (ownQrOnly()) {
            readQrModel1(windows[i]);
            firstRead[i] = out->size() > before;
            continue;
        }
        std::vector<Symbol> here;
        if (windows[i].plainOnly) {
            for (int pass = 0; pass < 2 && here.empty(); ++pass)
                if (allowed(pass))
                    plain(windows[i], pass, &here);
        } else {
            firstLook(windows[i], &here);
        }
        prepare(here, cv::Point2d(windows[i].box.x, windows[i].box.y), 1.0, &windows[i]);
        take(here);
        firstRead[i] = out->size() > before;
    }
    return std::nullopt;
}

// Small modules: a second look at twice the size (kept in `big` for libdmtx).
void SymbolSearch::readEnlarged(const cv::Rect& w, cv::Mat& big)
{
    if (!(q.smallModulesHigh && q.moduleMin <= 3 && w.area() <= 512 * 512))
        return;
    inCallingThread([&]() { cv::resize(grey(w), big, cv::Size(), 2.0, 2.0, cv::INTER_CUBIC); });
    for (int pass = 0; pass < 2 && !enough(); ++pass) {
        if (!allowed(pass))
            continue;
        std::vector<Symbol> here;
        readZxing(big, q, pass == 1, wanted - out->size(), &here);
        prepare(here, cv::Point2d(w.x, w.y), 2.0);
        take(here);
    }
}

// Gaps between the modules (dot-peened marks): the dark modules grown on the upright view
// of the outline, else on the window as it is and turned. Grades and measurements come
// from the image itself, not the closed copy.
void SymbolSearch::readGapsClosed(Window& window, std::size_t before)
{
    const cv::Rect& w = window.box;
    // Solid modules merge when grown: outside the maximum preset only where
    // dots were measured (their look already read the closed window).
    for (int pass = 0; pass < 2 && out->size() == before && gaps && !late(); ++pass) {
        if (!allowed(pass) || !window.closed[pass].empty())
            continue;
        // A Data Matrix window over half the frame is the hull of the frame's clutter where
        // its outline's sides show no finder (a symbol that fills the frame, blurred so that
        // closing sharpens it, shows one); it holds a symbol of dots where some of its dark
        // pixels lie in pieces of a module or two. Lines, blocks and text hardly do, and
        // closing gaps there reads nothing. Light on dark, the hull of a photo's clutter
        // shows the finder along its sides nearly always (its light ground runs along
        // them), and closing gaps read only symbols of dots there: only dots count.
        if (q.kind == Kind::DataMatrix && frameWide(window) && outline(window, pass) &&
            window.dots[pass] < kDottedHull &&
            (pass == 1 || (!finderAlong(window, pass, false) && !finderAlong(window, pass, true))))
            continue;
        std::vector<Symbol> here;
        // A Data Matrix outline whose sides show no finder even with its gaps closed
        // leaves the closed window to be read as it is and turned.
        const bool uprightClosed = outline(window, pass) && inWindow(window, pass) &&
                                   (q.kind != Kind::DataMatrix || finderAlong(window, pass, true));
        if (uprightClosed)
            readRectified(grey(w), q, pass == 1, window.quad[pass], gapSize, wanted - out->size(), &here,
                          &window.upright[pass]);
        // A Data Matrix window over half the frame is read closed only turned: as it is, its
        // closed copy read nothing on the photo scenes (the set and four times it), labels
        // and generated frames measured that no other look read, and cost a twentieth of
        // the search on photos without a symbol. Turned, it is the window's own turned view
        // closed (turned by the window's edges, closed after the turn): the closed copy's own
        // edge direction and turn were a tenth of that search, and read the same on the photo
        // scenes (the set and four times it), labels and generated frames. (A smaller window
        // keeps its closed copy's own turn: closed after the turn, a symbol of the four times
        // set went unread.) Where the outline's own upright view was read closed and the
        // window shows few dots, the symbol the finder along its sides speaks for was read
        // there: the turned view closed read nothing more on the photo scenes, labels and
        // generated frames, and cost a twentieth of the search on photos without a symbol.
        if (here.empty() && q.kind == Kind::DataMatrix && frameWide(window)) {
            if (!(uprightClosed && window.dots[pass] < kDottedHull) && turnedMayShow(window, grey(w)))
                readZxingUprightClosed(grey(w), q, pass == 1, gapSize, wanted - out->size(), &here, &window.turned);
        } else if (here.empty()) {
            const cv::Mat closed = closeGaps(grey(w), gapSize, pass == 1, false);
            readZxing(closed, q, pass == 1, wanted - out->size(), &here);
            if (here.empty() && q.kind == Kind::DataMatrix)
                readZxingUpright(closed, q, pass == 1, wanted - out->size(), &here, nullptr, true);
        }
        prepare(here, cv::Point2d(w.x, w.y), 1.0);
        take(here);
    }
}

// Whether a window's outline lies in the window, up to a few pixels: one that runs far
// past its edge closed a structure the window cuts off (the ground around a symbol
// of the other polarity, lines of a larger pattern), not a symbol the window holds.
bool SymbolSearch::inWindow(const Window& w, int pass) const
{
    const double room = 4 + 0.02 * std::max(w.box.width, w.box.height);
    for (const cv::Point2d& p : w.quad[pass])
        if (p.x < -room || p.y < -room || p.x > w.box.width - 1 + room || p.y > w.box.height - 1 + room)
            return false;
    return true;
}

// Whether a Data Matrix window over half the frame has an outline that runs far past the
// window: the hull of the frame's clutter, whose upright view (a warp of about the whole
// frame and a decoder call) read nothing on the clutter scenes measured (a symbol among
// the clutter is read on the window as it is, turned or with its gaps closed).
bool SymbolSearch::clutterHull(Window& w, int pass) const
{
    return q.kind == Kind::DataMatrix && frameWide(w) && outline(w, pass) && !inWindow(w, pass);
}

// Whether a Data Matrix window over half the frame shows the finder and the clock tracks
// along its outline: a symbol that fills the frame does, the hull of the frame's clutter
// seldom, and its upright view then read nothing on the clutter scenes measured that the
// turned and gap-closed looks did not. Its outline must also lie turned further than the
// decoder's finder reads: an outline near the axes makes the upright view about the
// window as the plain look read it, and that view, up to twice the frame's pixels warped
// and read, read nothing on the photo scenes, labels and clutter frames measured that
// another look did not (on photos without a symbol three in five such outlines lie near
// the axes). Other windows and kinds always pass.
bool SymbolSearch::hullFinder(Window& w, int pass) const
{
    if (q.kind != Kind::DataMatrix || !frameWide(w) || !outline(w, pass))
        return true;
    if (!turned(w.quad[pass], q.kind))
        return false;
    const cv::Mat win = pixels(w, pass);
    return win.data == grey(w.box).data ? finderAlong(w, pass, false) : finderSides(win, w.quad[pass], pass == 1);
}

// Whether a Data Matrix window over half the frame is, dark on light, the bare hull of the
// frame's lines and blocks: its outline shows no finder along its sides, as they are or
// with their gaps closed, and its dark pixels hardly lie in pieces of a module or two
// (measured where gaps are sought; the look with gaps closed asks for the same). The view
// turned by the edges of its lines read nothing on the clutter scenes, labels and photos
// measured, and its edge direction, the turn and the decoder's read of the turned copy cost
// more than the rest of the search on a small frame. (Light on dark, the hull's light
// ground shows the finder along its sides nearly always.)
bool SymbolSearch::bareHull(Window& w, int pass) const
{
    return pass == 0 && q.kind == Kind::DataMatrix && gaps && frameWide(w) && outline(w, pass) &&
           w.dots[pass] < kDottedTurn && !finderAlong(w, pass, false) && !finderAlong(w, pass, true);
}

// Whether the turned view of a Data Matrix window over half the frame may show the decoder
// a symbol in pixels (the window's, or the copy the look turns): its finder is sought from
// the view's middle row and column alone, which cross a small part of such a window; where
// they cross nothing that runs in modules both ways (turnedMiddleDense), the view's warp
// and its reads, as it is and with gaps closed, read nothing. Other windows and kinds
// always pass.
bool SymbolSearch::turnedMayShow(Window& w, const cv::Mat& pixels)
{
    return q.kind != Kind::DataMatrix || !frameWide(w) ||
           turnedMiddleDense(pixels, q, signBand(typicalRange), &w.turned, lineBuffers);
}

// Whether the turned view of a Data Matrix window over half the frame shows the decoder a
// finder where it seeks one (turnedFinderCorner): the hull of a photo's clutter mostly shows
// no corner of two long solid edges there, and its view's warp and read cost about a tenth of
// the search on photos without a symbol. The symbols read on such views showed corners of
// 134 pixels or more on the photo scenes (the set and four times it) and labels measured.
// Other windows and kinds always pass.
bool SymbolSearch::turnedFinderShows(Window& w, int pass)
{
    return q.kind != Kind::DataMatrix || !frameWide(w) ||
           turnedFinderCorner(pixels(w, pass), q, pass == 1, signBand(typicalRange), kFinderCornerLeast, &w.turned) >=
               kFinderCornerLeast;
}

// finderSides along a window's outline (found) in the window's own pixels, with the gaps
// closed as readGapsClosed closes them or not, measured once: the costlier looks at a
// window over half the frame ask for it more than once.
bool SymbolSearch::finderAlong(Window& w, int pass, bool closing) const
{
    int& shown = w.finderShown[pass][closing ? 1 : 0];
    if (shown < 0)
        shown = finderSides(grey(w.box), w.quad[pass], pass == 1, closing ? gapSize / 2 : 0, windowLevel(w));
    return shown == 1;
}

// otsuLevel of a window's own pixels, measured once: finderSides asks for it along each
// outline and with the gaps closed or not.
int SymbolSearch::windowLevel(Window& w) const
{
    if (w.otsu < 0)
        w.otsu = otsuLevel(grey(w.box));
    return w.otsu;
}

// Whether a window's outline keeps a few pixels off the window's edges (innerOnly: off
// those inside the image; an outline closed along the image's border is a symbol it cuts off).
bool SymbolSearch::clearOfEdges(const Window& w, int pass, bool innerOnly) const
{
    const bool left = !innerOnly || w.box.x > 0, top = !innerOnly || w.box.y > 0;
    const bool right = !innerOnly || w.box.br().x < grey.cols, bottom = !innerOnly || w.box.br().y < grey.rows;
    for (const cv::Point2d& p : w.quad[pass])
        if ((left && p.x < 3) || (top && p.y < 3) || (right && p.x > w.box.width - 4) ||
            (bottom && p.y > w.box.height - 4))
            return false;
    return true;
}

// Whether a window's outline is the window's own frame: each corner within two pixels of
// one of the window's corners, every one of them taken.
bool SymbolSearch::windowFrame(const Window& w, int pass) const
{
    const cv::Point2d corners[4] = {{0, 0}, {w.box.width - 1.0, 0}, {w.box.width - 1.0, w.box.height - 1.0},
                                    {0, w.box.height - 1.0}};
    int taken = 0;
    for (const cv::Point2d& p : w.quad[pass])
        for (int k = 0; k < 4; ++k)
            if (std::abs(p.x - corners[k].x) <= 2 && std::abs(p.y - corners[k].y) <= 2)
                taken |= 1 << k;
    return taken == 15;
}

// Whether a window's outline may be a symbol's: a quadrilateral that its
// modules fill in part, neither a solid block nor a frame of lines.
bool SymbolSearch::symbolLike(Window& w, int pass) const
{
    if (!outline(w, pass))
        return false;
    // The dark pixels by the outline's own Otsu threshold of the window, counted
    // inside the outline's filled quadrilateral (on the thread's window mask: fresh
    // window-sized blocks cost page faults on every window of a frame without a symbol).
    const cv::Mat win = grey(w.box);
    if (w.level[pass] < 0)
        w.level[pass] = otsuThreshold(win);
    const int level = static_cast<int>(w.level[pass]);
    cv::Mat inside = windowMaskScratch(win.rows, win.cols);
    inside.setTo(cv::Scalar(0));
    cv::Point corners[4];
    int y0 = win.rows, y1 = -1;
    for (int i = 0; i < 4; ++i) {
        corners[i] = cv::Point(static_cast<int>(std::lround(w.quad[pass][i].x)), static_cast<int>(std::lround(w.quad[pass][i].y)));
        y0 = std::min(y0, corners[i].y);
        y1 = std::max(y1, corners[i].y);
    }
    cv::fillConvexPoly(inside, corners, 4, cv::Scalar(255));
    // The fill stays within the rows of its corners.
    long in = 0, darkIn = 0;
    for (int y = std::max(0, y0); y <= std::min(win.rows - 1, y1); ++y) {
        const std::uint8_t* m = inside.ptr<std::uint8_t>(y);
        const std::uint8_t* g = win.ptr<std::uint8_t>(y);
        int x = 0;
#ifdef __SSE2__
        // Sixteen pixels at a time: a byte of one per pixel inside, and inside and dark,
        // summed by sums of absolute differences from zero.
        const __m128i one = _mm_set1_epi8(1), lv = _mm_set1_epi8(static_cast<char>(level)), zero = _mm_setzero_si128();
        __m128i sumIn = zero, sumDark = zero;
        for (; x + 16 <= win.cols; x += 16) {
            const __m128i mv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(m + x));
            const __m128i gv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(g + x));
            const __m128i atMost = _mm_cmpeq_epi8(_mm_min_epu8(gv, lv), gv); // g <= level
            const __m128i dark = pass == 1 ? _mm_andnot_si128(atMost, mv) : _mm_and_si128(atMost, mv);
            sumIn = _mm_add_epi64(sumIn, _mm_sad_epu8(_mm_and_si128(mv, one), zero));
            sumDark = _mm_add_epi64(sumDark, _mm_sad_epu8(_mm_and_si128(dark, one), zero));
        }
        in += _mm_cvtsi128_si32(sumIn) + _mm_cvtsi128_si32(_mm_srli_si128(sumIn, 8));
        darkIn += _mm_cvtsi128_si32(sumDark) + _mm_cvtsi128_si32(_mm_srli_si128(sumDark, 8));
#endif
        for (; x < win.cols; ++x) {
            const int set = m[x] != 0;
            in += set;
            darkIn += set & (pass == 1 ? g[x] > level : g[x] <= level);
        }
    }
    const double area = in;
    if (area < 64)
        return false;
    const double share = darkIn / area;
    return share > 0.2 && share < 0.85;
}

// libdmtx last: it traces every edge of a window and costs the most, on a
// window without a symbol most of all. The maximum preset has it read every
// copy; below it, only the enlarged copy that small modules ask for. Not on a
// window whose structure is another code's (dmtxLikely), measured only where
// libdmtx has work left (see dmtxWork).
void SymbolSearch::readDmtxLast(Window& window, const cv::Mat& big, std::size_t before)
{
    const cv::Rect& w = window.box;
    if (out->size() != before || q.kind != Kind::DataMatrix || late() || frameWide(window) || dmtxLeft <= 0 ||
        !dmtxLikely(window))
        return;
    std::vector<Symbol> here;
    if (q.effort >= 2) {
        readDmtx(grey(w), q.moduleMin, window, w, &here);
        prepare(here, cv::Point2d(w.x, w.y), 1.0);
        take(here);
    }
    if (out->size() == before && !big.empty() && !late()) {
        here.clear();
        readDmtx(big, 2 * q.moduleMin, window, cv::Rect(0, 0, big.cols, big.rows), &here);
        prepare(here, cv::Point2d(w.x, w.y), 2.0);
        take(here);
    }
    // On a copy with its gaps closed only where the modules were measured as
    // dots: elsewhere the closing merely merges modules, at libdmtx's full cost.
    for (int pass = 0; pass < 2 && out->size() == before && gaps && q.effort >= 2 && !late(); ++pass) {
        if (!allowed(pass) || window.closed[pass].empty())
            continue;
        here.clear();
        readDmtx(window.closed[pass], q.moduleMin, window, w, &here);
        prepare(here, cv::Point2d(w.x, w.y), 1.0);
        take(here);
    }
}

// Whether a QR Code's hull corner (win's pixels) holds a position pattern: the line from
// just outside the corner towards the opposite one crosses the pattern's corner ring,
// light ring, centre, light ring and ring again, dark, light, dark, light, dark at about
// 1:1:3:1:1 along the diagonal, whatever the scale, turn or perspective.
bool positionPatternAt(const cv::Mat& win, const cv::Point2d& corner, const cv::Point2d& opposite, bool inverted,
                       std::vector<int>& runs)
{
    const cv::Point2d along = opposite - corner;
    const double diagonal = cv::norm(along);
    // A pattern spans a third of a side at most (21 modules); the line reaches a little past.
    const int steps = static_cast<int>(diagonal * 0.45);
    if (steps < 7)
        return false;
    const cv::Point2d step = along * (1.0 / diagonal), from = corner - step * 2.0;
    std::vector<std::uint8_t> v;
    v.reserve(static_cast<std::size_t>(steps) + 3);
    for (int i = 0; i <= steps + 2; ++i) {
        const cv::Point2d t = from + step * i;
        const int x = static_cast<int>(std::lround(t.x)), y = static_cast<int>(std::lround(t.y));
        if (x < 0 || y < 0 || x >= win.cols || y >= win.rows)
            continue;
        const std::uint8_t g = win.ptr<std::uint8_t>(y)[x];
        v.push_back(inverted ? static_cast<std::uint8_t>(255 - g) : g);
    }
    if (v.size() < 7)
        return false;
    const auto range = std::minmax_element(v.begin(), v.end());
    const int middle = (*range.first + *range.second + 1) / 2;
    // The runs from the first dark one on.
    runs.clear();
    std::size_t i = 0;
    while (i < v.size() && v[i] >= middle)
        ++i;
    while (i < v.size() && runs.size() < 5) {
        const bool dark = v[i] < middle;
        int len = 0;
        for (; i < v.size() && (v[i] < middle) == dark; ++i)
            ++len;
        runs.push_back(len);
    }
    if (runs.size() < 5)
        return false;
    const double unit = (runs[0] + runs[1] + runs[2] + runs[3] + runs[4]) / 7.0;
    if (runs[2] < 1.6 * unit || runs[2] > 5.0 * unit)
        return false;
    for (int k : {0, 1, 3, 4})
        if (runs[k] < 0.35 * unit || runs[k] > 2.2 * unit)
            return false;
    return true;
}

// Whether a window holds a QR Code: a triple of position patterns whose format
// information shows without an error, or, where blur hides the format, position patterns
// crossed both ways (coarse signs) together with patterns at three corners of the
// structure's hull. Either alone is no proof: a Data Matrix framed by a line one module
// off shows patterns at its hull's corners, and data modules of a large one show patterns
// crossed both ways; among photo-like symbols that libdmtx read, none showed both.
// The hull's corners come first where the outline found the hull on these very pixels:
// four short lines, where the format check may measure hundreds of triples; either order
// gives the same answer.
bool SymbolSearch::qrLike(Window& w)
{
    const cv::Mat win = grey(w.box);
    const bool patterns = coarseSigns(win, Kind::QR, signBand(typicalRange), 3, lineBuffers) != 0;
    std::vector<int> runs;
    auto cornerPatterns = [&](const cv::Point2d* hull, int pass) {
        int corners = 0;
        for (int i = 0; i < 4; ++i)
            corners += positionPatternAt(win, hull[i], hull[(i + 2) % 4], pass == 1, runs);
        return corners >= 3;
    };
    // The hull the window's outline found on these very pixels, where known.
    auto hullKnown = [&](int pass) { return w.hullState[pass] >= 0 && w.closed[pass].empty(); };
    bool unknown = false;
    for (int pass = 0; pass < 2; ++pass) {
        if (!hullKnown(pass))
            unknown = true;
        else if (patterns && w.hullState[pass] == 1 && cornerPatterns(w.hull[pass], pass))
            return true;
    }
    if (tripleShowsFormat(win, lineBuffers.rowSigns, lineBuffers.colSigns, 0))
        return true;
    if (!patterns || !unknown)
        return false;
    for (int pass = 0; pass < 2; ++pass) {
        cv::Point2d hull[4];
        if (!hullKnown(pass) && outlineQuad(win, pass == 1, hull, 2, 15, nullptr, 2.0, false) &&
            cornerPatterns(hull, pass))
            return true;
    }
    return false;
}

// Whether libdmtx may read a window that the other looks did not, measured once: not
// where its structure is a QR Code's or parallel bars. There libdmtx traces every edge
// for up to a second and, among photos and photo-like symbols (perspective, blur, JPEG,
// dots, damaged finders), read nothing; where it read a symbol nothing else did, the
// window showed neither.
bool SymbolSearch::dmtxLikely(Window& w)
{
    if (w.dmtxShown < 0)
        w.dmtxShown = !barsLike(grey(w.box)) && !qrWindow(w);
    return w.dmtxShown == 1;
}

// qrLike of a window, measured once: libdmtx and the costlier looks both ask.
bool SymbolSearch::qrWindow(Window& w)
{
    if (w.qrShown < 0)
        w.qrShown = qrLike(w);
    return w.qrShown == 1;
}

// Whether a window's gradients run one way as bars' do (oneWayShare), measured once.
bool SymbolSearch::barsWindow(Window& w) const
{
    if (w.oneWay < 0)
        w.oneWay = oneWayShare(grey(w.box));
    return w.oneWay >= kBarsCoherence;
}

// No library reads QR Code model 1: a symbol is sampled through the grid that
// its outline and fixed patterns give, and its format, error correction and
// text are read by our own code (datacode_grid.cpp). The mirror image is the
// grid transposed.
void SymbolSearch::readQrModel1(Window& w)
{
    for (int pass = 0; pass < 2 && !enough() && !late(); ++pass) {
        // The corners of the outline's hull: light modules along a side would tilt
        // a line fitted to it, and the three finders hold their corners.
        cv::Point2d hull[4];
        if (!allowed(pass))
            continue;
        if (w.hullState[pass] >= 0 && pixels(w, pass).data == (w.closed[pass].empty() ? grey(w.box) : w.closed[pass]).data) {
            if (w.hullState[pass] == 0)
                continue;
            std::copy(w.hull[pass], w.hull[pass] + 4, hull);
        } else if (!outlineQuad(pixels(w, pass), pass == 1, hull, 2, 15, nullptr, 2.0, false)) {
            continue;
        }
        // Three of the hull's corners are the position patterns' own: where two of them
        // show none, no grid is sought.
        int patterns = 0;
        std::vector<int> runs;
        for (int i = 0; i < 4; ++i)
            patterns += positionPatternAt(pixels(w, pass), hull[i], hull[(i + 2) % 4], pass == 1, runs);
        if (patterns < 2)
            continue;
        // fitGrid tries the corners in all eight orders and takes its threshold from
        // a lattice that does not depend on their order: where no grid fits the outline
        // as it is, none fits its mirror image either.
        bool noGrid = false;
        for (int mirror = 0; mirror < 2 && !noGrid; ++mirror) {
            if (mirror ? !q.mirroredYes : !q.mirroredNo)
                continue;
            Symbol s;
            s.kind = Kind::QR;
            s.inverted = pass == 1;
            s.mirrored = mirror == 1;
            for (int i = 0; i < 4; ++i)
                s.corners[i] = hull[i] + cv::Point2d(w.box.x, w.box.y);
            if (mirror)
                std::swap(s.corners[1], s.corners[3]);
            if (!fitGrid(grey, &s, s.inverted)) {
                noGrid = true;
                continue;
            }
            if (!readModel1At(s))
                continue;
            std::vector<Symbol> here{std::move(s)};
            take(here);
            break;
        }
    }
}

// Samples a model 1 grid (corners top-left, top-right, bottom-right, bottom-left).
// The bottom-right corner rests on data modules alone, and the outline may miss
// it where they are light: the grid is tried again with that corner where the
// three finders put it, and up to a module around it.
bool SymbolSearch::readModel1At(Symbol& s) const
{
    Symbol t = s;
    sampleSymbol(grey, &t);
    if (t.model == 1 && !t.text.empty()) {
        s = std::move(t);
        return true;
    }
    if (t.model != 1)
        return false;
    const cv::Point2d* c = s.corners;
    const double n = s.grid.cols;
    const cv::Point2d eu = (c[1] - c[0]) * (1.0 / n), ev = (c[3] - c[0]) * (1.0 / n);
    const cv::Point2d corner = c[1] + c[3] - c[0];
    for (double du : {0.0, -0.5, 0.5, -1.0, 1.0})
        for (double dv : {0.0, -0.5, 0.5, -1.0, 1.0}) {
            t = s;
            t.corners[2] = corner + eu * du + ev * dv;
            t.grid = Grid::fromCorners(t.corners, s.grid.rows, s.grid.cols);
            sampleSymbol(grey, &t);
            if (t.model == 1 && !t.text.empty()) {
                s = std::move(t);
                return true;
            }
        }
    return false;
}

// The costlier looks (turned, mirrored, enlarged, gaps closed, libdmtx) for windows where
// the first look read nothing, until the requested count is read: the one more that tells
// whether there were more is sought by first looks alone. The search's answer when it ends
// here, none when it goes on.
std::optional<bool> SymbolSearch::secondLooks(std::vector<Window>& windows, const std::vector<char>& firstRead)
{
    const std::size_t requested = q.stopAfter > 0 ? q.stopAfter : wanted;
    // The costlier looks go to the best few symbol-like windows the preset allows:
    // what they cost stays bounded on a frame full of structure without a code.
    int looksLeft = q.effort == 0 ? 2 : q.effort == 1 ? 4 : 8;
    for (std::size_t i = 0; i < windows.size() && looksLeft > 0; ++i) {
        Window& window = windows[i];
        const cv::Rect& w = window.box;
        if (firstRead[i] || ownQrOnly() || window.plainOnly)
            continue;
        if (out->size() >= requested)
            return true;
        if (late())
            return !late();
        if (holdsRead(w))
            continue;
        // A QR Code search passes over a window of bars: on linear codes' photos their
        // runs show position patterns, often triples of them, whose format check, turned
        // and rectified views and model 1 grid cost up to four times the library's whole
        // read, and read nothing there nor on the QR Code photos, scenes and labels measured
        // (a QR Code's own gradients run both ways and hold such a window far below). The
        // check costs a fraction of the window's signs.
        if (q.kind == Kind::QR && barsWindow(window))
            continue;
        if (!hasSigns(window))
            continue;
        // A PDF417 is read only where its start or stop pattern shows.
        if (q.kind == Kind::PDF417 && !guardsIn(window))
            continue;
        const WindowPasses polarities(*this, window);
        // A QR Code window over half the frame without format information beside a triple
        // gets dark-on-light looks alone (formatlessLooks) and no model 1 grid: where its
        // signs show light patterns only and its plain look is done, nothing is left for
        // its outline, whose search costs most of a library read of the frame.
        if (q.kind == Kind::QR && frameWide(window) && !allowed(0) && (!allowed(1) || window.plainDone[1]) &&
            !formatBeside(window))
            continue;
        // The costlier looks only where the outline may be a symbol's (model 1 apart).
        if (!(allowed(0) && symbolLike(window, 0)) && !(allowed(1) && symbolLike(window, 1))) {
            if (q.kind == Kind::QR && q.modelOne && !late())
                readQrModel1(window);
            continue;
        }
        // A Data Matrix search leaves a QR Code's window to its first look: the costlier
        // looks at one read nothing among photos and photo-like symbols, and another
        // window gets them instead.
        if (q.kind == Kind::DataMatrix && qrWindow(window))
            continue;
        --looksLeft;
        // Position patterns without format information beside them are mostly text or
        // bars. A symbol whose own patterns the coarse scan misses (small modules, strong
        // perspective) may hide there all the same: such a window is read rectified where
        // its outline keeps off the window's edges (a hull of clutter runs into them), and
        // turned where it is turned far (the library reads a symbol turned a little as it
        // is), nothing more.
        const int looks = q.kind == Kind::QR && !formatBeside(window) ? formatlessLooks(window, true) : kEveryLook;
        const std::size_t before = out->size();
        if (q.kind == Kind::DataMatrix) {
            readOwnGrid(window);
            if (out->size() > before || late())
                continue;
        }
        readWindow(window, true, true, looks);
        if (out->size() > before || late())
            continue;
        // Nor is a model 1 grid sought on the hull of the frame's clutter (see formatlessLooks).
        if (looks != kEveryLook) {
            if (q.modelOne && !late() && !frameWide(window))
                readQrModel1(window);
            continue;
        }
        cv::Mat big;
        readEnlarged(w, big);
        readGapsClosed(window, before);
        readDmtxLast(window, big, before);
        if (q.kind == Kind::QR && q.modelOne && out->size() == before && !late())
            readQrModel1(window);
    }
    return std::nullopt;
}

// zxing-cpp on the whole image first, as the library alone is called (format
// restricted, the count sought): where it reads, the search costs what the
// library costs, and the candidate windows with their costlier looks run only
// where it reads nothing. What it reads passes the same checks as every read.
bool SymbolSearch::readWhole()
{
    if (ownQrOnly())
        return false;
    for (int pass = 0; pass < 2 && out->empty() && !late(); ++pass) {
        if (!allowed(pass) || (pass == 1 && allowed(0) && !q.inverseAlways &&
                               ((q.kind == Kind::QR && !inverseMayHold()) ||
                                (q.kind == Kind::PDF417 && !wholeGuards()))))
            continue;
        std::vector<Symbol> here;
        readZxing(grey, q, pass == 1, wanted, &here, &wholeLayers);
        prepare(here, cv::Point2d(0, 0), 1.0);
        take(here);
    }
    return !out->empty();
}

// The candidate windows and the image's typical grey range, found once.
const std::vector<cv::Rect>& SymbolSearch::candidates()
{
    if (!boxes) {
        const std::size_t limit = q.effort == 0 ? 8 : q.effort == 1 ? 16 : 32;
        boxes = locateCandidates(grey, q.contrastMin, q.moduleMin, q.moduleMax, limit, &typicalRange,
                                 q.kind == Kind::DataMatrix, &plainOnly);
    }
    return *boxes;
}

// With both polarities asked for and nothing read dark on light, the library reads the
// image inverted only where QR Code position patterns show light on dark (or patterns of
// both polarities together), or where some triple of patterns shows format information
// beside it: elsewhere no look would read a symbol of that polarity either. The image's
// signs, measured here, serve its window later.
// The band of the window signs rises with the cells' typical grey range, which a region
// filled by a symbol or a busy photo lifts far above any ground's noise: the image's
// patterns are sought again in a band that rises no further than such noise takes it.
// Blurred small modules show patterns of the other polarity; format bits beside a triple
// tell a symbol of either polarity apart from text and bars, which seldom show them.
// The scan keeps the first 256 patterns of its rows and columns: on a busy label the text
// above a symbol shows more. It keeps the light-on-dark ones past them too; where nothing
// else opens the inverted read, the columns through the middles of those rows' patterns
// are scanned along them, and the triples most like a symbol's corners that hold one of
// them are measured for format bits (the copies nearly whole).
bool SymbolSearch::inverseMayHold()
{
    candidates();
    Window whole(cv::Rect(0, 0, grey.cols, grey.rows));
    lineBuffers.keepPast = true;
    hasSigns(whole);
    lineBuffers.keepPast = false;
    std::vector<LineSign> pastRows = std::move(lineBuffers.pastRowSigns);
    std::vector<LineSign> pastCols = std::move(lineBuffers.pastColSigns);
    std::vector<char> scanned = std::move(lineBuffers.colWanted);
    wholeSigns = whole.signs;
    wholeRowSigns = std::move(whole.rowSigns);
    wholeColSigns = std::move(whole.colSigns);
    if ((wholeSigns & 2) != 0)
        return true;
    const std::vector<LineSign>* rows = &wholeRowSigns;
    const std::vector<LineSign>* cols = &wholeColSigns;
    const int band = signBand(std::min(typicalRange, kNoiseRangeMax));
    if (band < signBand(typicalRange)) {
        if ((coarseSigns(grey, q.kind, band, std::min(3, q.positionPatternMin), lineBuffers) & 2) != 0)
            return true;
        rows = &lineBuffers.rowSigns;
        cols = &lineBuffers.colSigns;
    }
    if (tripleShowsFormat(grey, *rows, *cols, kFormatErrors, false, kTriplesMeasured))
        return true;
    if (pastRows.empty())
        return false;
    pastRows = stackMiddles(pastRows);
    pastColumnSigns(grey, signBand(typicalRange), pastRows, scanned, lineBuffers, &pastCols);
    return lightShowsFormat(pastRows, pastCols);
}

// Whether some triple of light-on-dark position patterns among the image's kept signs
// and those past them shows format information beside it.
bool SymbolSearch::lightShowsFormat(const std::vector<LineSign>& pastRows, const std::vector<LineSign>& pastCols)
{
    auto light = [](const LineSign& s) { return !s.dark; };
    std::vector<LineSign> rows, kept, cols;
    std::copy_if(wholeRowSigns.begin(), wholeRowSigns.end(), std::back_inserter(rows), light);
    rows.insert(rows.end(), pastRows.begin(), pastRows.end());
    std::copy_if(wholeColSigns.begin(), wholeColSigns.end(), std::back_inserter(kept), light);
    std::merge(kept.begin(), kept.end(), pastCols.begin(), pastCols.end(), std::back_inserter(cols),
               [](const LineSign& x, const LineSign& y) { return x.line < y.line; });
    std::vector<cv::Point3d> finders;
    const std::vector<std::array<int, 3>> triples = likelyLightTriples(rows, cols, kPastTriplesTested, &finders);
    // Each pattern's grey level from samples half a module apart (not patternLevel's half
    // pixel): its rings a module wide each show.
    std::vector<double> levels(finders.size(), -2);
    auto coarseLevel = [&](const cv::Point3d& f) { return patternLevel(grey, f, std::max(0.5, f.z / 2)); };
    for (const std::array<int, 3>& t : triples)
        for (const int i : t)
            if (levels[static_cast<std::size_t>(i)] == -2)
                levels[static_cast<std::size_t>(i)] = coarseLevel(finders[static_cast<std::size_t>(i)]);
    return std::any_of(triples.begin(), triples.end(), [&](const std::array<int, 3>& t) {
        return formatShown(grey, finders, levels, t, kPastErrors, kPastCornerErrors);
    });
}

// The start and stop patterns of the whole image, scanned once. With both polarities
// asked for and nothing read dark on light, the library reads the image inverted only
// where patterns of either polarity show on three lines running with a row's codeword
// beside them, their rows' codewords not asked for (pdf417Guards' loose): an inverted
// symbol's spaces show patterns of dark bars, and a symbol the frame cuts off may show its
// own on a row or two alone. A linear code's quiet zone and bars, text and texture show
// patterns without a codeword beside them, or drifting faster than any symbol's, on most
// photos without a symbol. The windows of half the frame or more take their patterns from
// this scan.
int SymbolSearch::wholeGuards()
{
    if (wholeGuardSigns < 0) {
        candidates();
        wholeGuardList = pdf417Guards(grey, std::max(2, typicalRange / 4), lineBuffers, &wholeGuardSigns);
    }
    return wholeGuardSigns;
}

bool SymbolSearch::run()
{
    const bool wholeRead = readWhole();
    if (enough())
        return true;
    // zxing-cpp finds every QR Code and PDF417 of an image but only one Data
    // Matrix: past the count asked for, or when all are asked for, its answer
    // stands for those.
    const std::size_t requested = q.stopAfter > 0 ? q.stopAfter : wanted;
    if (wholeRead && q.kind != Kind::DataMatrix && (q.stopAfter == 0 || out->size() >= requested))
        return true;

    const bool wholeTried = !ownQrOnly();
    const cv::Rect all(0, 0, grey.cols, grey.rows);
    std::vector<Window> windows;
    for (std::size_t i = 0; i < candidates().size(); ++i) {
        const cv::Rect& r = candidates()[i];
        windows.emplace_back(r);
        windows.back().plainOnly = plainOnly[i] != 0;
        if (r == all) {
            windows.back().signs = wholeSigns;
            windows.back().rowSigns = wholeRowSigns;
            windows.back().colSigns = wholeColSigns;
        }
        // A window of the whole image was read so already (readWhole), unless noise asks
        // for a smoothed copy. So was, for a Data Matrix, a window of most of the frame about
        // its centre: the library's finder starts from the middle row and column and grows
        // its white rectangle from the centre, and such a window gives it nearly the same
        // lines (on photos without a symbol a thirtieth of the search; it read nothing that the
        // whole frame's read did not on the photo scenes, labels and generated frames). So was
        // such a window for a QR Code, whose finder scans every row alike: it lacks only a
        // margin of the frame's rows, read nothing more on the QR Code photos, scenes and labels
        // measured, and was up to half the search on photos of linear codes.
        if (wholeTried && typicalRange < kNoisy &&
            (r == all || ((q.kind == Kind::DataMatrix || q.kind == Kind::QR) && aboutWhole(r))))
            windows.back().plainDone[0] = windows.back().plainDone[1] = true;
    }
    std::vector<char> firstRead(windows.size(), 0);
    if (const std::optional<bool> done = firstLooks(windows, firstRead))
        return *done;
    // Where the library read the image, more symbols are sought by first looks alone.
    if (wholeRead)
        return !late();
    if (const std::optional<bool> done = secondLooks(windows, firstRead))
        return *done;
    // Nothing compact enough was found: the whole window turned and rectified
    // once, as a last resort of the maximum preset (the library read it as it
    // is first), unless the windows already cover most of it.
    double covered = 0;
    for (const Window& w : windows)
        if (!w.plainOnly)
            covered += w.box.area();
    if (out->empty() && q.effort >= 2 && !late() && covered < 0.5 * static_cast<double>(grey.total())) {
        Window whole(all);
        whole.signs = wholeSigns;
        whole.rowSigns = wholeRowSigns;
        whole.colSigns = wholeColSigns;
        // Read so at first (readWhole), unless noise asks for a smoothed copy.
        whole.plainDone[0] = whole.plainDone[1] = typicalRange < kNoisy;
        // A QR Code that fills the frame lifts the cells' typical range so high that the
        // band of the signs finds none of its patterns (its pixels lie within the band
        // around their mean): the band of a ground's noise finds them, and format bits
        // beside a triple tell them from text. Its mirror image, which the library does
        // not read, is read so.
        // A symbol so dense that the scan's first 256 patterns all lie in its data shows
        // no triple: its mirror image is read as a whole all the same.
        bool dense = false;
        if (q.kind == Kind::QR && !hasSigns(whole) && typicalRange > kNoiseRangeMax) {
            const int signs = coarseSigns(grey, q.kind, signBand(kNoiseRangeMax), std::min(3, q.positionPatternMin),
                                          lineBuffers);
            if (signs > 0 &&
                tripleShowsFormat(grey, lineBuffers.rowSigns, lineBuffers.colSigns, kFormatErrors, false, kTriplesMeasured)) {
                whole.signs = signs;
                whole.rowSigns = lineBuffers.rowSigns;
                whole.colSigns = lineBuffers.colSigns;
            } else {
                dense = lineBuffers.rowSigns.size() >= 256;
            }
        }
        // A QR Code search passes over a frame of bars as over a window of them (the
        // frame's mirror image and turned view read nothing there): a QR Code that fills
        // the frame, however dense, has gradients that run both ways.
        const bool bars = q.kind == Kind::QR && (hasSigns(whole) || (dense && q.mirroredYes)) && barsWindow(whole);
        if (!bars && hasSigns(whole) && (q.kind != Kind::PDF417 || guardsIn(whole))) {
            const WindowPasses polarities(*this, whole);
            // Without format information beside a triple, the frame gets the looks any such
            // window gets (see secondLooks): its mirror image and a rectified view of the
            // hull of its clutter read nothing on the photos, scenes and labels measured.
            const int looks = q.kind == Kind::QR && !formatBeside(whole) ? formatlessLooks(whole, false) : kEveryLook;
            readWindow(whole, q.effort >= 2, false, looks);
        } else if (!bars && dense && q.mirroredYes) {
            std::vector<Symbol> here;
            readMirroredQr(grey, wanted - out->size(), &here);
            prepare(here, cv::Point2d(0, 0), 1.0, &whole);
            take(here);
        }
    }
    return !late();
}

} // namespace

bool findSymbols(const cv::Mat& grey, const Search& q, std::vector<Symbol>* out)
{
    return SymbolSearch(grey, q, out).run();
}

} // namespace mv::dc
