/*
 * Implements the image, region, matrix and text-model operators that turn a grey image into
 * character regions. Each operator checks its arguments, converts an Object into plain run-length
 * regions with regionsOf, works on masks or runs, and packs the result with regionsObject. Text
 * search starts in find_text: inkOf splits ink from ground, connection makes components, codes and
 * bars are dropped, and what is left is cut, joined and ordered by textLines. Models and results
 * live in process-wide handle tables, so a model is created before find_text and its result is
 * read with get_text_object before it is cleared. Coordinates are (row, column) with inclusive
 * ends, while OpenCV calls take (x, y).
 */
#include "mvlib/ocr.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <mutex>
#include <regex>
#include <string>
#include <vector>

#include "element.h"
#include "handle_table.h"
#include "mvlib/code_reading.h"
#include "mvlib/operators.h"
#include "ocr_shapes.h"

namespace mv {

namespace {

using detail::Element;

// --- region helpers -------------------------------------------------------------------------

Object regionsObject(const std::vector<Region>& regions)
{
    // One element per region, in the same order and with empty regions included, so an operator
    // that handles its input region by region gives back objects that line up with that input.
    Object out;
    for (const Region& r : regions) {
        Element e;
        e.kind = Element::RegionKind;
        e.region = r;
        out.elements().push_back(makeElement(std::move(e)));
    }
    return out;
}

// The regions of an object (images give their domain); false for contours.
bool regionsOf(const Object& o, std::vector<Region>* out)
{
    // The output is cleared first and filled as the elements are walked. On false, which a null
    // element also gives, it may hold the regions before the offending one, so callers use it only
    // after true.
    out->clear();
    for (const auto& e : o.elements()) {
        if (!e || e->kind == Element::Contour)
            return false;
        out->push_back(e->region);
    }
    return true;
}

// A mask over the region's bounding box grown by margin; origin in r0, c0.
cv::Mat toMask(const Region& reg, int margin, int* r0, int* c0)
{
    int a, b, c, d;
    // An empty region has no box; the empty matrix returned is what callers test for. The origin
    // is still set, so it can be read either way.
    if (!reg.bbox(&a, &b, &c, &d)) {
        *r0 = *c0 = 0;
        return cv::Mat();
    }
    *r0 = a - margin;
    *c0 = b - margin;
    // Box corners are inclusive, hence the + 1. Rows 10 to 19 with margin 1 give 12 mask rows with
    // origin 9, so region row 10 lands on mask row 1.
    cv::Mat m(c - a + 1 + 2 * margin, d - b + 1 + 2 * margin, CV_8UC1, cv::Scalar(0));
    for (const Run& run : reg.runs) {
        std::uint8_t* p = m.ptr<std::uint8_t>(run.row - *r0);
        // A run's end column belongs to the run, while std::fill stops before its end pointer;
        // without the + 1 each run would lose its last pixel.
        std::fill(p + (run.cb - *c0), p + (run.ce - *c0) + 1, std::uint8_t(1));
    }
    return m;
}

// The inverse of toMask, given the same origin. Any non-zero pixel counts as set. Scanning row by
// row and extending each run as far as it goes yields runs already in order, disjoint and as long
// as possible, so no normalise is needed here.
Region fromMask(const cv::Mat& m, int r0, int c0)
{
    Region reg;
    for (int y = 0; y < m.rows; ++y) {
        const std::uint8_t* p = m.ptr<std::uint8_t>(y);
        for (int x = 0; x < m.cols;) {
            if (!p[x]) {
                ++x;
                continue;
            }
            int e = x;
            while (e + 1 < m.cols && p[e + 1])
                ++e;
            reg.runs.push_back({y + r0, x + c0, e + c0});
            x = e + 1;
        }
    }
    return reg;
}

// Runs of different regions are simply appended, so they may be out of order or overlap; normalise
// has to follow before the result is used for areas or further scans. An empty list gives an empty
// region.
Region unite(const std::vector<Region>& regions)
{
    Region u;
    for (const Region& r : regions)
        u.runs.insert(u.runs.end(), r.runs.begin(), r.runs.end());
    u.normalise();
    return u;
}

// Closes one region on a mask of its own. The margin exceeds the kernel's longer side, so the
// grown ink stays clear of the mask's edge; with a tighter mask the zero border would eat into the
// ink in the shrinking pass. A 5 x 3 kernel gets a margin of 6. An empty region comes back as it
// is.
Region closeWith(const Region& reg, const cv::Mat& kernel, cv::Point anchor)
{
    const int margin = std::max(kernel.rows, kernel.cols) + 1;
    int r0, c0;
    cv::Mat m = toMask(reg, margin, &r0, &c0);
    if (m.empty())
        return reg;
    cv::morphologyEx(m, m, cv::MORPH_CLOSE, kernel, anchor, 1, cv::BORDER_CONSTANT, cv::Scalar(0));
    return fromMask(m, r0, c0);
}

// Inclusive corner coordinates. The default, with ends at -1, is the empty box: height and width
// both come out as 0.
struct Box {
    int r0 = 0, c0 = 0, r1 = -1, c1 = -1;
    int height() const { return r1 - r0 + 1; }
    int width() const { return c1 - c0 + 1; }
};

// The conversion nearly every size rule below goes through. It walks the region anew at each call,
// so loops over pairs should keep the boxes beside the regions.
Box boxOf(const Region& r)
{
    Box b;
    r.bbox(&b.r0, &b.c0, &b.r1, &b.c1);
    return b;
}

// The box of two regions' union.
Box unite(const Box& a, const Box& b)
{
    // Corner-wise minimum and maximum, so a gap between the two boxes is covered as well.
    return {std::min(a.r0, b.r0), std::min(a.c0, b.c0), std::max(a.r1, b.r1), std::max(a.c1, b.c1)};
}

// Text lines: regions whose rows overlap belong together; lines top to bottom,
// regions left to right.
std::vector<std::vector<std::size_t>> textLines(const std::vector<Region>& regions)
{
    std::vector<std::size_t> order(regions.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::vector<Box> boxes;
    for (const Region& r : regions)
        boxes.push_back(boxOf(r));
    // Sorting by top row first means lines are opened from the top down, and the order in which
    // they are opened is the order returned.
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return boxes[a].r0 < boxes[b].r0; });
    std::vector<std::vector<std::size_t>> lines;
    std::vector<Box> lineBox;
    for (std::size_t i : order) {
        bool placed = false;
        for (std::size_t l = 0; l < lines.size() && !placed; ++l) {
            const int overlap = std::min(lineBox[l].r1, boxes[i].r1) - std::max(lineBox[l].r0, boxes[i].r0) + 1;
            // A region joins the first line whose rows it shares for at least half of the lower
            // one's height. A line at rows 10 to 39 and a region at rows 30 to 44 share 10 rows; 2
            // x 10 is at least 15, so the region joins and the line grows to rows 10 to 44.
            if (overlap > 0 && overlap * 2 >= std::min(lineBox[l].height(), boxes[i].height())) {
                lines[l].push_back(i);
                // Only the rows of the line's box are widened, since columns play no part in the
                // test. The line's box therefore follows text that drifts up or down along it.
                lineBox[l].r0 = std::min(lineBox[l].r0, boxes[i].r0);
                lineBox[l].r1 = std::max(lineBox[l].r1, boxes[i].r1);
                placed = true;
            }
        }
        if (!placed) {
            lines.push_back({i});
            lineBox.push_back(boxes[i]);
        }
    }
    // Regions were added by top row, so each line has to be put into left-to-right order at the
    // end. The lines hold indexes into the caller's vector, not copies.
    for (auto& line : lines)
        std::sort(line.begin(), line.end(), [&](std::size_t a, std::size_t b) { return boxes[a].c0 < boxes[b].c0; });
    return lines;
}

// Guards the I(0) and D(0) reads that follow in the operators: exactly one value, and a numeric
// one.
bool oneNumber(const Tuple& t) { return t.Length() == 1 && t.allNumbers(); }

// The closing that joins the dots of one dot-print character but not those of
// neighbouring ones: a little over the gap between neighbouring dots (their
// pitch less their size), measured on the ink, as printed sizes vary.
int dotGap(const Region& ink, double charH)
{
    // Used when the ink gives too little to measure: a seventh of the character height, made odd
    // and at least 3. A height of 30 gives 30 / 7 = 4.3, rounded to 4 and made 5.
    const int fallback = std::max(3, static_cast<int>(std::lround(charH / 7.0)) | 1);
    Object parts;
    std::vector<Region> dots;
    // Fewer than 8 components give no reliable medians, and more than 4000 would make the pairwise
    // distance search below, whose cost grows with the square of the count, too slow.
    if (connection(regionsObject({ink}), &parts) != H_MSG_TRUE || !regionsOf(parts, &dots) || dots.size() < 8 ||
        dots.size() > 4000)
        return fallback;
    // Single dots: the small components (heavy print runs some dots together).
    std::vector<double> all;
    for (const Region& d : dots)
        all.push_back(std::max(boxOf(d).width(), boxOf(d).height()));
    std::vector<double> sorted = all;
    std::sort(sorted.begin(), sorted.end());
    // The limit comes from the lower quartile of the sizes, because merged dots are larger and
    // could pull a median up. With a quartile size of 4, components up to 6 pixels count as single
    // dots.
    const double single = 1.5 * sorted[sorted.size() / 4];
    std::vector<std::array<double, 2>> centres;
    std::vector<double> sizes;
    for (std::size_t i = 0; i < dots.size(); ++i) {
        if (all[i] > single)
            continue;
        // Centres use halves, so a dot of even width has its centre between two pixels and the
        // distances are not biased by rounding.
        const Box b = boxOf(dots[i]);
        centres.push_back({(b.r0 + b.r1) / 2.0, (b.c0 + b.c1) / 2.0});
        sizes.push_back(all[i]);
    }
    if (centres.size() < 8)
        return fallback;
    std::vector<double> nearest;
    for (std::size_t i = 0; i < centres.size(); ++i) {
        // Each dot's distance to its closest other dot. At least 8 centres are left here, so a
        // neighbour is always found and the starting value never reaches the median.
        double best = 1e18;
        for (std::size_t j = 0; j < centres.size(); ++j)
            if (i != j)
                best = std::min(best, std::hypot(centres[i][0] - centres[j][0], centres[i][1] - centres[j][1]));
        nearest.push_back(best);
    }
    std::nth_element(nearest.begin(), nearest.begin() + static_cast<long>(nearest.size() / 2), nearest.end());
    std::nth_element(sizes.begin(), sizes.begin() + static_cast<long>(sizes.size() / 2), sizes.end());
    // Medians, so stray specks or a few merged dots do not move the result. With pitch 6 and size
    // 4, the diagonal gap is 6 x 1.414 - 4 = 4.49; times 1.2 it rounds to 5, plus 1 is 6, made odd
    // gives a closing of 7.
    const double pitch = nearest[nearest.size() / 2], size = sizes[sizes.size() / 2];
    // Dots larger than their pitch have run together into strokes: the least join.
    if (size > pitch)
        return 3;
    // Closest dots more than 1.25 character heights apart cannot be neighbours within one
    // character, so the measurement is dropped for the fallback.
    if (pitch > 0.5 * charH * 2.5)
        return fallback;
    // Diagonal neighbours (strokes of / 4 7 X) lie a pitch times the root of two apart.
    return std::max(3, static_cast<int>(std::lround(std::max(0.0, pitch * std::sqrt(2.0) - size) * 1.2)) + 1) | 1;
}

// Drops the components of two-dimensional codes: each module grid and
// whatever lies mostly on it, such as the finder squares or loose modules of
// the same symbol. `bridge`: see isModuleGrid.
void dropCodes(std::vector<Region>* comps, int bridge)
{
    std::vector<Box> codes;
    for (const Region& s : *comps)
        if (ocrshape::isModuleGrid(s, bridge)) {
            Box b = boxOf(s);
            // Loose modules and finder patterns keep within a few modules of the grid.
            const int grow = std::max(2, std::max(b.height(), b.width()) / 10);
            codes.push_back({b.r0 - grow, b.c0 - grow, b.r1 + grow, b.c1 + grow});
        }
    // Without a grid the list is left untouched, which spares the copying and the pair tests.
    if (codes.empty())
        return;
    std::vector<Region> kept;
    for (Region& r : *comps) {
        const Box b = boxOf(r);
        // The share is taken of the component's own box, not the code's. A 10 x 10 component with
        // 6 rows and 10 columns inside the grown code box shares 60 of 100 and is dropped. The
        // grid lies wholly in its own grown box, so it goes by the same test. The products use 64
        // bits as box areas can be large.
        const bool onCode = std::any_of(codes.begin(), codes.end(), [&](const Box& c) {
            const long long rows = std::min(b.r1, c.r1) - std::max(b.r0, c.r0) + 1;
            const long long cols = std::min(b.c1, c.c1) - std::max(b.c0, c.c0) + 1;
            return rows > 0 && cols > 0 && 2 * rows * cols >= static_cast<long long>(b.height()) * b.width();
        });
        if (!onCode)
            kept.push_back(std::move(r));
    }
    comps->swap(kept);
}

// codeBars judges the pieces together and answers with one flag per piece in the same order, so
// the flags are fetched once, before anything is moved out of the list. The kept pieces hold their
// order.
void dropCodeBars(std::vector<Region>* pieces)
{
    const std::vector<bool> bar = ocrshape::codeBars(*pieces);
    std::vector<Region> kept;
    for (std::size_t i = 0; i < pieces->size(); ++i)
        if (!bar[i])
            kept.push_back(std::move((*pieces)[i]));
    pieces->swap(kept);
}

// A piece of a character's height but many characters wide may be a run of
// touching characters: not filled (a dark band, a bar), and with ink across
// the middle of most of its columns (not a frame or an underline).
bool touchingRun(const Region& r)
{
    // The fill is ink area over box area: above 0.65 the piece is taken as solid. Below 4 rows
    // there is no middle band worth testing.
    const Box b = boxOf(r);
    if (b.height() < 4 || static_cast<double>(r.area()) > 0.65 * b.height() * b.width())
        return false;
    // The band leaves out 35 % of the height at the top and at the bottom. A piece 20 rows high is
    // tested on its rows 7 to 12, counted from 0, where a frame shows only its sides and an
    // underline or overline shows nothing.
    const int top = b.r0 + static_cast<int>(0.35 * b.height()), bottom = b.r1 - static_cast<int>(0.35 * b.height());
    std::vector<char> crossed(static_cast<std::size_t>(b.width()), 0);
    for (const Run& run : r.runs)
        if (run.row >= top && run.row <= bottom)
            std::fill(crossed.begin() + (run.cb - b.c0), crossed.begin() + (run.ce - b.c0) + 1, char(1));
    // Half of the columns are enough, since the gaps between characters and open shapes leave some
    // columns without ink in the band.
    return 2 * std::count(crossed.begin(), crossed.end(), char(1)) >= b.width();
}

// Cuts a run of n touching characters into n pieces. Each cut lies near its
// share of the run's width (characters of one font are about equally wide;
// the strokes of two W run together where they meet) at the column holding
// least ink, a column further off costing more.
std::vector<Region> cutTouching(const Region& r, int n)
{
    const Box b = boxOf(r);
    // Ink pixels per column of the box; a low count marks a thin link between two characters.
    std::vector<int> ink(static_cast<std::size_t>(b.width()), 0);
    for (const Run& run : r.runs)
        for (int c = run.cb; c <= run.ce; ++c)
            ++ink[static_cast<std::size_t>(c - b.c0)];
    const double share = static_cast<double>(b.width()) / n;
    // A cut may stray 35 % of a share from its ideal place, so neighbouring search ranges do not
    // meet except through the one-column minimum for very narrow shares.
    const int reach = std::max(1, static_cast<int>(0.35 * share));
    std::vector<int> cuts{b.c0};
    for (int k = 1; k < n; ++k) {
        const double ideal = b.c0 + k * share;
        int best = -1;
        double bestCost = 0;
        for (int c = std::max(cuts.back() + 1, static_cast<int>(ideal) - reach);
             c <= std::min(b.c1, static_cast<int>(ideal) + reach); ++c) {
            const double off = (c - ideal) / share;
            // Ink counts as a part of the height, distance by the square of its part of a share.
            // With a share of 20, a column 7 away costs 4 x 0.35 x 0.35 = 0.49, as much as ink
            // over about half the height, so only a clearly thinner column wins at that distance.
            const double cost = static_cast<double>(ink[static_cast<std::size_t>(c - b.c0)]) / b.height() + 4.0 * off * off;
            if (best < 0 || cost < bestCost) {
                best = c;
                bestCost = cost;
            }
        }
        // An empty search range leaves best at -1, and that cut is then left out: the result can
        // have fewer than n pieces, but the cuts stay strictly rising.
        if (best > cuts.back())
            cuts.push_back(best);
    }
    // A closing mark one past the last column, so each piece runs from cuts[k] to cuts[k + 1] - 1
    // and no column is lost or counted twice.
    cuts.push_back(b.c1 + 1);
    std::vector<Region> pieces;
    for (std::size_t k = 0; k + 1 < cuts.size(); ++k) {
        Region piece;
        for (const Run& run : r.runs) {
            const int cb = std::max(run.cb, cuts[k]), ce = std::min(run.ce, cuts[k + 1] - 1);
            if (cb <= ce)
                piece.runs.push_back({run.row, cb, ce});
        }
        // A slice holding no ink adds no piece, so callers never get empty regions from here.
        if (!piece.runs.empty())
            pieces.push_back(std::move(piece));
    }
    return pieces;
}

// The height of the text's characters: the median of the taller components.
double referenceHeight(const std::vector<Region>& bodies, double fallback)
{
    std::vector<int> h;
    for (const Region& r : bodies)
        h.push_back(boxOf(r).height());
    if (h.empty())
        return fallback;
    std::sort(h.begin(), h.end());
    // The upper quartile stands for full-height characters, and what reaches 70 % of it takes part
    // in the median. Heights 4, 28, 30, 30 give an upper value of 30, a limit of 21 and a result
    // of 30; the 4 of a speck has no say. The upper value passes its own limit, so the tall list
    // is not empty.
    const double upper = h[h.size() * 3 / 4];
    std::vector<int> tall;
    for (int v : h)
        if (v >= 0.7 * upper)
            tall.push_back(v);
    return tall[tall.size() / 2];
}

// The ink of an image's domain: the image slightly smoothed, the ground under
// the text (a grey closing wider than any stroke or character, so uneven
// light, not the dark areas of a code) taken off,
// then split by its two grey classes.
Region inkOf(const Element& img, bool dark, double charH)
{
    int r0, c0, r1, c1;
    if (!img.region.bbox(&r0, &c0, &r1, &c1))
        return Region();
    // The domain may reach beyond the image, so its box is clipped before it is used as a
    // rectangle on the pixels. Nothing left after clipping means no ink.
    r0 = std::max(r0, 0);
    c0 = std::max(c0, 0);
    r1 = std::min(r1, img.height - 1);
    c1 = std::min(c1, img.width - 1);
    if (r1 < r0 || c1 < c0)
        return Region();
    // The matrix only wraps the image's pixels. The clone on the cut-out matters: the fill and the
    // blur below write into it, and the caller's image must not change.
    const cv::Mat whole(img.height, img.width, CV_8UC1, const_cast<std::uint8_t*>(img.data));
    cv::Mat grey = whole(cv::Rect(c0, r0, c1 - c0 + 1, r1 - r0 + 1)).clone();
    cv::Mat inside(grey.size(), CV_8UC1, cv::Scalar(0));
    double sum = 0;
    long long count = 0;
    for (const Run& run : img.region.runs) {
        if (run.row < r0 || run.row > r1)
            continue;
        const int cb = std::max(run.cb, c0), ce = std::min(run.ce, c1);
        if (cb > ce)
            continue;
        std::uint8_t* m = inside.ptr<std::uint8_t>(run.row - r0);
        std::fill(m + (cb - c0), m + (ce - c0) + 1, std::uint8_t(255));
        const std::uint8_t* g = grey.ptr<std::uint8_t>(run.row - r0);
        for (int c = cb; c <= ce; ++c)
            sum += g[c - c0];
        count += ce - cb + 1;
    }
    // Too few pixels for two grey classes or quantiles; this also keeps the mean below from
    // dividing by zero.
    if (count < 4)
        return Region();
    // Outside the domain: its mean grey, so nothing there looks like ink or ground.
    grey.setTo(cv::Scalar(sum / count), inside == 0);
    cv::GaussianBlur(grey, grey, cv::Size(0, 0), charH >= 20 ? 1.0 : 0.7);
    // An odd window of 1.2 character heights: 30 gives 36, made 37. It must stay wider than the
    // strokes, or the closing would leave them in the ground and the subtraction would remove the
    // ink itself.
    const int k = std::max(3, static_cast<int>(1.2 * charH) | 1);
    const cv::Mat kernel = cv::getStructuringElement(cv::MORPH_RECT, cv::Size(k, k));
    cv::Mat ground, contrast;
    // For dark text the closing fills dark strokes up to the brightness around them; for light
    // text the opening cuts bright strokes down. Either way, subtracting in the matching direction
    // gives ink a positive contrast and the ground one near zero.
    cv::morphologyEx(grey, ground, dark ? cv::MORPH_CLOSE : cv::MORPH_OPEN, kernel);
    if (dark)
        cv::subtract(ground, grey, contrast);
    else
        cv::subtract(grey, ground, contrast);
    // Only contrasts inside the domain are collected, as the filled surroundings would add a large
    // class of flat pixels and shift the threshold.
    std::vector<std::uint8_t> values;
    values.reserve(static_cast<std::size_t>(count));
    for (int y = 0; y < contrast.rows; ++y) {
        const std::uint8_t* v = contrast.ptr<std::uint8_t>(y);
        const std::uint8_t* m = inside.ptr<std::uint8_t>(y);
        for (int x = 0; x < contrast.cols; ++x)
            if (m[x])
                values.push_back(v[x]);
    }
    // A one-row view on the collected values, so the threshold is computed over the domain however
    // it is shaped. The thresholded copy is not used, only the value returned.
    cv::Mat vals(1, static_cast<int>(values.size()), CV_8UC1, values.data()), cls;
    // A flat domain (ground noise only) has no ink.
    const double otsu = cv::threshold(vals, cls, 0, 255, cv::THRESH_BINARY | cv::THRESH_OTSU);
    // At least 8 grey levels of contrast are asked for, whatever the split says, so faint noise on
    // an even ground stays below.
    double t = std::max(8.0, otsu);
    // When the text is a tiny share of a large domain, the two classes split
    // the ground's own texture. Text covers at most about half of any domain,
    // so the lower quarter of the contrasts is ground; a split within its
    // spread is no split of ink from ground, and the ink must then stand well
    // beyond that spread.
    {
        std::array<long long, 256> hist{};
        for (std::uint8_t v : values)
            ++hist[v];
        // Returns the first grey value at which more than the share q of the pixels has been seen,
        // walking the histogram from 0 up.
        const auto quantile = [&](double q) {
            const auto want = static_cast<long long>(q * static_cast<double>(values.size()));
            long long seen = 0;
            for (std::size_t v = 0; v < hist.size(); ++v)
                if ((seen += hist[v]) > want)
                    return static_cast<int>(v);
            return 255;
        };
        // With a 5 % value of 2 and a 25 % value of 5 the spread is 3. A split at or below 5 + 2 x
        // 3 = 11 is taken as lying within the ground, and the threshold is raised to at least 5 +
        // 6 x 3 = 23. The spread is at least 1, so a perfectly even ground still gets a margin.
        const int p5 = quantile(0.05), p25 = quantile(0.25);
        const int spread = std::max(1, p25 - p5);
        if (otsu <= p25 + 2 * spread)
            t = std::max(t, static_cast<double>(p25 + 6 * spread));
    }
    Region ink;
    for (int y = 0; y < contrast.rows; ++y) {
        const std::uint8_t* v = contrast.ptr<std::uint8_t>(y);
        const std::uint8_t* m = inside.ptr<std::uint8_t>(y);
        for (int x = 0; x < contrast.cols;) {
            // Ink must lie strictly above the threshold and inside the domain; a run also ends
            // where the domain does. The origin is added back, so the runs are in image
            // coordinates.
            if (!m[x] || v[x] <= t) {
                ++x;
                continue;
            }
            int e = x;
            while (e + 1 < contrast.cols && m[e + 1] && v[e + 1] > t)
                ++e;
            ink.runs.push_back({y + r0, x + c0, e + c0});
            x = e + 1;
        }
    }
    return ink;
}

// A character broken by a gap (a faint stroke, dots that did not join) leaves
// pieces, at least one of them short. Neighbouring pieces of a line whose
// union still fits one of the line's characters, and which stand closer than
// its characters do, are one character. Whole-height pairs stay apart: "II"
// fits one character's width as well.
void joinBroken(std::vector<Region>* chars, std::vector<Region>* small, double ref)
{
    // Characters come first, so an index below the number of characters tells where a piece came
    // from. wasChar keeps this, as the pieces are reordered by line.
    std::vector<Region> pieces = *chars;
    pieces.insert(pieces.end(), small->begin(), small->end());
    std::vector<Box> boxes;
    for (const Region& r : pieces)
        boxes.push_back(boxOf(r));
    std::vector<Region> outChars, outSmall;
    std::vector<bool> wasChar(pieces.size(), false);
    for (std::size_t i = 0; i < chars->size(); ++i)
        wasChar[i] = true;
    for (const std::vector<std::size_t>& line : textLines(pieces)) {
        std::vector<int> widths, gaps;
        const Box* prev = nullptr;
        for (std::size_t i : line) {
            // Only pieces of about full height set the line's usual width and gap; fragments would
            // make both too small.
            if (boxes[i].height() < 0.8 * ref)
                continue;
            widths.push_back(boxes[i].width());
            if (prev)
                gaps.push_back(boxes[i].c0 - prev->c1 - 1);
            prev = &boxes[i];
        }
        auto median = [](std::vector<int> v, double fallback) {
            if (v.empty())
                return fallback;
            std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
            return static_cast<double>(v[v.size() / 2]);
        };
        const double width = median(widths, 0.7 * ref);
        // The largest gap that may be bridged: half the usual gap between characters, but no more
        // than 0.12 of the height. At height 30 with no gaps measured, the assumed gap is 6,
        // giving 3; a usual gap of 10 would give 5 and is held at 3.6.
        const double apart = std::min(0.5 * std::max(2.0, median(gaps, 0.2 * ref)), 0.12 * ref);
        std::vector<std::pair<Region, Box>> joined;
        std::vector<bool> joinedChar;
        for (std::size_t i : line) {
            // Comparing with the last joined piece is enough because the line runs left to right.
            // Its box has already grown by earlier joins, so three or more pieces can chain into
            // one character while the union still fits.
            if (!joined.empty()) {
                Box& a = joined.back().second;
                const Box& b = boxes[i];
                Box u{std::min(a.r0, b.r0), std::min(a.c0, b.c0), std::max(a.r1, b.r1), std::max(a.c1, b.c1)};
                const bool partial = a.height() < 0.8 * ref || b.height() < 0.8 * ref;
                // Overlapping columns make the gap negative and so pass the distance test. The
                // width limit has only 5 % to spare, which keeps a fragment from tying two full
                // characters together.
                if (partial && u.width() <= 1.05 * width && u.height() <= 1.2 * ref && b.c0 - a.c1 - 1 <= apart) {
                    Region& r = joined.back().first;
                    r.runs.insert(r.runs.end(), pieces[i].runs.begin(), pieces[i].runs.end());
                    r.normalise();
                    a = u;
                    // The union counts as a character if either part did or if it now reaches 0.55
                    // of the height, the limit find_text uses; two low pieces can thus become a
                    // character together.
                    joinedChar.back() = joinedChar.back() || wasChar[i] || u.height() >= 0.55 * ref;
                    continue;
                }
            }
            joined.emplace_back(pieces[i], boxes[i]);
            joinedChar.push_back(wasChar[i]);
        }
        // Both lists are rebuilt line by line, so their order and sizes differ from before.
        // Indexes or boxes taken earlier no longer match them.
        for (std::size_t k = 0; k < joined.size(); ++k)
            (joinedChar[k] ? outChars : outSmall).push_back(std::move(joined[k].first));
    }
    chars->swap(outChars);
    small->swap(outSmall);
}

// Held by get_system and set_system for the whole lookup and the read or write of the value, as
// the map is shared by all threads.
std::mutex g_systemMutex;
// Built on first use. The names listed here are the only ones there are: both operators look a
// name up and answer H_ERR_WPV when it is absent, so none is added at run time.
std::map<std::string, TupleValue>& systemValues()
{
    static std::map<std::string, TupleValue> values{
        {"max_connection", TupleValue(0)}, {"width", TupleValue(512)}, {"height", TupleValue(512)}};
    return values;
}

// --- matrices ---------------------------------------------------------------------------------

bool readAffine(const Tuple& m, double a[6])
{
    // Six numbers in row order: row' = a[0] row + a[1] column + a[2] and column' = a[3] row + a[4]
    // column + a[5]. The array is written only when the tuple fits, so callers must check the
    // result before using it.
    if (m.Length() != 6 || !m.allNumbers())
        return false;
    for (int i = 0; i < 6; ++i)
        a[i] = m.D(static_cast<std::size_t>(i));
    return true;
}

// --- text models ------------------------------------------------------------------------------

struct TextModel {
    // The keys form the complete set of parameters, since set_text_model_param refuses a name not
    // found here. find_text reads with at(), so removing a key it uses would make it throw. The
    // type of each default is the one the setter keeps.
    std::map<std::string, TupleValue> params{
        {"char_height", TupleValue(30)},         {"char_width", TupleValue(20)},
        {"stroke_width", TupleValue(4.0)},       {"base_line_tolerance", TupleValue(0.15)},
        {"polarity", TupleValue("dark_on_light")}, {"uppercase_only", TupleValue("true")},
        {"is_dotprint", TupleValue("false")},    {"is_imprinted", TupleValue("false")},
        {"eliminate_horizontal_lines", TupleValue("false")}, {"max_line_num", TupleValue(0)},
        {"return_interpunctations", TupleValue("true")}, {"return_separators", TupleValue("true")},
        {"add_fragments", TupleValue("true")},   {"text_line_structure", TupleValue("")},
        {"persistance", TupleValue("false")}};
};

// The characters found by one search, flattened in reading order: line after line from the top,
// left to right within each. Where a line ends is not recorded.
struct TextResult {
    std::vector<Region> characters;
};

// One table for the whole process, built on first use, which avoids depending on the order in
// which static objects of different sources are set up.
HandleTable<TextModel>& textModels()
{
    static HandleTable<TextModel> t;
    return t;
}

HandleTable<TextResult>& textResults()
{
    static HandleTable<TextResult> t;
    return t;
}

// Looks at the first element only and returns null if there is none or if it is not an image. The
// pointer is borrowed from the object, so it is valid only while that element lives.
const Element* imageOf(const Object& o)
{
    if (o.empty() || !o.elements().front() || o.elements().front()->kind != Element::Image)
        return nullptr;
    return o.elements().front().get();
}


} // namespace

// --- system ---------------------------------------------------------------------------------------

Herror get_system(const Tuple& query, Tuple* information)
{
    if (!information)
        return H_ERR_NULL_OUT;
    if (query.Length() != 1 || query.type(0) != TupleValue::String)
        return H_ERR_WPT;
    std::lock_guard<std::mutex> lock(g_systemMutex);
    auto it = systemValues().find(query.S(0));
    if (it == systemValues().end())
        return H_ERR_WPV;
    *information = Tuple{it->second};
    return H_MSG_TRUE;
}

// A known name is required and the value is stored as an integer. The type check comes before the
// lock, so a malformed call never waits for other threads.
Herror set_system(const Tuple& name, const Tuple& value)
{
    if (name.Length() != 1 || name.type(0) != TupleValue::String || !oneNumber(value))
        return H_ERR_WPT;
    std::lock_guard<std::mutex> lock(g_systemMutex);
    auto it = systemValues().find(name.S(0));
    if (it == systemValues().end())
        return H_ERR_WPV;
    it->second = TupleValue(value.I(0));
    return H_MSG_TRUE;
}

// --- regions -----------------------------------------------------------------------------------------

Herror closing_rectangle1(const Object& region, Object* regionClosing, const Tuple& width, const Tuple& height)
{
    if (!regionClosing)
        return H_ERR_NULL_OUT;
    if (!oneNumber(width) || !oneNumber(height))
        return H_ERR_WPT;
    const long long w = width.I(0), h = height.I(0);
    if (w < 1 || h < 1 || w > 511 || h > 511)
        return H_ERR_WPV;
    std::vector<Region> in, out;
    if (!regionsOf(region, &in))
        return H_ERR_WRONG_OBJ;
    // cv::Size takes width before height, the reverse of the row and column order used elsewhere.
    // The anchor (-1, -1) passed on stands for the kernel's centre.
    const cv::Mat kernel = cv::getStructuringElement(cv::MORPH_RECT, cv::Size(int(w), int(h)));
    for (const Region& r : in)
        out.push_back(closeWith(r, kernel, cv::Point(-1, -1)));
    *regionClosing = regionsObject(out);
    return H_MSG_TRUE;
}

// Closes every region separately with a structuring element given as a region of its own; it must
// be exactly one. Its position in the image does not matter, only its shape and centre.
Herror closing(const Object& region, const Object& structElement, Object* regionClosing)
{
    if (!regionClosing)
        return H_ERR_NULL_OUT;
    std::vector<Region> in, se, out;
    if (!regionsOf(region, &in) || !regionsOf(structElement, &se) || se.size() != 1)
        return H_ERR_WRONG_OBJ;
    int r0, c0;
    const cv::Mat kernel = toMask(se[0], 0, &r0, &c0);
    if (kernel.empty())
        return H_ERR_EMPTY_OBJ;
    if (kernel.rows > 511 || kernel.cols > 511)
        return H_ERR_WPV;
    double cr, cc;
    se[0].centre(&cr, &cc);
    // The element's rounded centre relative to its mask's corner, column first as cv::Point wants.
    // For an element on rows 5 to 9 with its centre at row 7 the anchor row is 2.
    const cv::Point anchor(static_cast<int>(std::lround(cc)) - c0, static_cast<int>(std::lround(cr)) - r0);
    for (const Region& r : in)
        out.push_back(closeWith(r, kernel, anchor));
    *regionClosing = regionsObject(out);
    return H_MSG_TRUE;
}

// Splits each input region into its 8-connected parts. Regions are handled one at a time, so two
// input regions that touch are not merged, and an empty region adds nothing. The output can
// therefore be longer or shorter than the input.
Herror connection(const Object& region, Object* connectedRegions)
{
    if (!connectedRegions)
        return H_ERR_NULL_OUT;
    std::vector<Region> in, out;
    if (!regionsOf(region, &in))
        return H_ERR_WRONG_OBJ;
    for (const Region& r : in) {
        int r0, c0;
        const cv::Mat m = toMask(r, 1, &r0, &c0);
        if (m.empty())
            continue;
        cv::Mat labels;
        const int n = cv::connectedComponents(m, labels, 8, CV_32S);
        // The count from OpenCV includes the background as label 0, so there are n - 1 parts and
        // label l goes to slot l - 1.
        std::vector<Region> parts(static_cast<std::size_t>(std::max(n - 1, 0)));
        for (int y = 0; y < labels.rows; ++y) {
            const int* p = labels.ptr<int>(y);
            for (int x = 0; x < labels.cols;) {
                const int l = p[x];
                if (!l) {
                    ++x;
                    continue;
                }
                int e = x;
                // Pixels of one label standing side by side form a run. As the scan goes row by
                // row, the runs of each part arrive in order even though the parts are
                // interleaved.
                while (e + 1 < labels.cols && p[e + 1] == l)
                    ++e;
                parts[static_cast<std::size_t>(l - 1)].runs.push_back({y + r0, x + c0, e + c0});
                x = e + 1;
            }
        }
        // connectedComponents numbers in raster order of the first pixel.
        out.insert(out.end(), parts.begin(), parts.end());
    }
    *connectedRegions = regionsObject(out);
    return H_MSG_TRUE;
}

// Splits each wide region into vertical slices of about the given distance, moving each cut to the
// column with least ink nearby. percent sets how far a cut may move, as a share of the distance.
// Regions that need no split pass through unchanged, so nothing is lost.
Herror partition_dynamic(const Object& region, Object* partitioned, const Tuple& distance, const Tuple& percent)
{
    if (!partitioned)
        return H_ERR_NULL_OUT;
    if (!oneNumber(distance) || !oneNumber(percent))
        return H_ERR_WPT;
    const double dist = distance.D(0), pct = percent.D(0);
    if (dist < 1 || pct < 0 || pct > 100)
        return H_ERR_WPV;
    std::vector<Region> in, out;
    if (!regionsOf(region, &in))
        return H_ERR_WRONG_OBJ;
    for (const Region& r : in) {
        const Box b = boxOf(r);
        // A region 65 wide at distance 20 gives 3.25, so 3 parts. The step below is then 65 / 3 =
        // 21.7 rather than 20, which spreads the remainder over all slices instead of leaving it
        // to the last one.
        const int parts = static_cast<int>(std::lround(b.width() / dist));
        // The width test keeps a region of just 1.5 distances whole, though its rounded count
        // would already be 2.
        if (b.width() <= dist * 1.5 || parts < 2) {
            out.push_back(r);
            continue;
        }
        std::vector<int> counts(static_cast<std::size_t>(b.width()), 0);
        for (const Run& run : r.runs)
            for (int c = run.cb; c <= run.ce; ++c)
                ++counts[static_cast<std::size_t>(c - b.c0)];
        std::vector<int> cuts{b.c0};
        const double step = static_cast<double>(b.width()) / parts;
        // The reach to either side of the ideal column: 60 percent of a distance of 20 gives 12
        // columns in all, 6 on each side. Zero percent cuts at the ideal columns exactly.
        const int window = std::max(0, static_cast<int>(pct / 100.0 * dist / 2.0));
        for (int k = 1; k < parts; ++k) {
            const int ideal = b.c0 + static_cast<int>(std::lround(k * step));
            int best = ideal;
            // The search starts from the ideal column and only a strictly emptier one replaces it,
            // so on an even profile the cut stays where it would be. The lower bound holds it
            // right of the cut before.
            for (int c = std::max(cuts.back() + 1, ideal - window); c <= std::min(b.c1, ideal + window); ++c)
                if (counts[static_cast<std::size_t>(c - b.c0)] < counts[static_cast<std::size_t>(best - b.c0)])
                    best = c;
            cuts.push_back(best);
        }
        cuts.push_back(b.c1 + 1);
        for (std::size_t k = 0; k + 1 < cuts.size(); ++k) {
            Region piece;
            for (const Run& run : r.runs) {
                const int cb = std::max(run.cb, cuts[k]), ce = std::min(run.ce, cuts[k + 1] - 1);
                if (cb <= ce)
                    piece.runs.push_back({run.row, cb, ce});
            }
            if (!piece.runs.empty())
                out.push_back(piece);
        }
    }
    *partitioned = regionsObject(out);
    return H_MSG_TRUE;
}

// Each region of the first object is cut with the union of all regions of the second. Results that
// come out empty are kept, so the output matches the first object index by index.
Herror intersection(const Object& region1, const Object& region2, Object* regionIntersection)
{
    if (!regionIntersection)
        return H_ERR_NULL_OUT;
    std::vector<Region> a, b, out;
    if (!regionsOf(region1, &a) || !regionsOf(region2, &b))
        return H_ERR_WRONG_OBJ;
    const Region u = unite(b);
    for (const Region& r : a)
        out.push_back(r.intersect(u));
    *regionIntersection = regionsObject(out);
    return H_MSG_TRUE;
}

// Yields exactly one region, even for an object without regions, where that region is empty.
Herror union1(const Object& region, Object* regionUnion)
{
    if (!regionUnion)
        return H_ERR_NULL_OUT;
    std::vector<Region> in;
    if (!regionsOf(region, &in))
        return H_ERR_WRONG_OBJ;
    *regionUnion = regionsObject({unite(in)});
    return H_MSG_TRUE;
}

// Takes what belongs to printed codes out of a set of components. Module grids go first together
// with what lies on them, so codeBars then judges only what is left. The input should already be
// split into components, since both tests look at single regions.
Herror select_text_regions(const Object& regions, Object* selected)
{
    if (!selected)
        return H_ERR_NULL_OUT;
    std::vector<Region> in;
    if (!regionsOf(regions, &in))
        return H_ERR_WRONG_OBJ;
    dropCodes(&in, 1);
    dropCodeBars(&in);
    *selected = regionsObject(in);
    return H_MSG_TRUE;
}

// Keeps the regions whose features lie in the given ranges, limits included. features, min and max
// are read in parallel, which is why their lengths must agree. With \"and\" every feature must
// fit, with \"or\" one is enough.
Herror select_shape(const Object& regions, Object* selected, const Tuple& features, const Tuple& operation,
                    const Tuple& min, const Tuple& max)
{
    if (!selected)
        return H_ERR_NULL_OUT;
    if (features.Length() == 0 || min.Length() != features.Length() || max.Length() != features.Length() ||
        !min.allNumbers() || !max.allNumbers() || operation.Length() != 1)
        return H_ERR_WPC;
    const bool all = operation.S(0) == "and";
    if (!all && operation.S(0) != "or")
        return H_ERR_WPV;
    std::vector<Region> in, out;
    if (!regionsOf(regions, &in))
        return H_ERR_WRONG_OBJ;
    // The names are checked before any region is looked at, so a wrong one is reported even when
    // there are no regions to select from.
    for (std::size_t f = 0; f < features.Length(); ++f) {
        const std::string n = features.S(f);
        if (n != "area" && n != "height" && n != "width" && n != "row" && n != "column")
            return H_ERR_WPV;
    }
    for (const Region& r : in) {
        const Box b = boxOf(r);
        double row = 0, col = 0;
        r.centre(&row, &col);
        // The starting value is the neutral one for the mode: true for \"and\", false for \"or\".
        bool keep = all;
        for (std::size_t f = 0; f < features.Length(); ++f) {
            const std::string n = features.S(f);
            const double v = n == "area" ? static_cast<double>(r.area()) : n == "height" ? b.height()
                             : n == "width" ? b.width() : n == "row" ? row : col;
            // An empty region fits no range, so it is dropped in both modes, even where a range
            // includes 0.
            const bool in_range = !r.runs.empty() && v >= min.D(f) && v <= max.D(f);
            keep = all ? (keep && in_range) : (keep || in_range);
        }
        if (keep)
            out.push_back(r);
    }
    *selected = regionsObject(out);
    return H_MSG_TRUE;
}

// Selects by the number of pixels shared with the pattern. The pattern's regions are united first,
// so a pixel covered by two of them counts once. A minimum of 0 also keeps regions that do not
// touch the pattern.
Herror select_shape_proto(const Object& regions, const Object& pattern, Object* selected, const Tuple& feature,
                          const Tuple& min, const Tuple& max)
{
    if (!selected)
        return H_ERR_NULL_OUT;
    if (feature.Length() != 1 || feature.S(0) != "overlaps_abs")
        return H_ERR_WPV;
    if (!oneNumber(min) || !oneNumber(max))
        return H_ERR_WPT;
    std::vector<Region> in, proto, out;
    if (!regionsOf(regions, &in) || !regionsOf(pattern, &proto))
        return H_ERR_WRONG_OBJ;
    const Region p = unite(proto);
    for (const Region& r : in) {
        const double shared = static_cast<double>(r.intersect(p).area());
        if (shared >= min.D(0) && shared <= max.D(0))
            out.push_back(r);
    }
    *selected = regionsObject(out);
    return H_MSG_TRUE;
}

// Lists every pixel of a single region, run by run, with rows and columns in step. Either output
// may be null when it is not wanted, and an empty region gives empty tuples.
Herror get_region_points(const Object& region, Tuple* rows, Tuple* columns)
{
    std::vector<Region> in;
    if (!regionsOf(region, &in) || in.size() != 1)
        return H_ERR_WRONG_OBJ;
    Tuple R, C;
    for (const Run& run : in[0].runs)
        for (int c = run.cb; c <= run.ce; ++c) {
            R.append(TupleValue(run.row));
            C.append(TupleValue(c));
        }
    if (rows) *rows = R;
    if (columns) *columns = C;
    return H_MSG_TRUE;
}

// Lists the pixels that have a background pixel above, below, left or right. They come in raster
// order, not in order along the outline, and edges of holes are included. A solid 3 x 3 square
// gives 8 points, all but its centre.
Herror get_region_contour(const Object& region, Tuple* rows, Tuple* columns)
{
    std::vector<Region> in;
    if (!regionsOf(region, &in) || in.size() != 1)
        return H_ERR_WRONG_OBJ;
    int r0, c0;
    // The margin of one pixel lets the neighbour reads stay within the mask even for pixels on the
    // box's edge. The mask of an empty region has no rows, so the loops below do not run.
    const cv::Mat m = toMask(in[0], 1, &r0, &c0);
    Tuple R, C;
    for (int y = 1; y + 1 < m.rows; ++y)
        for (int x = 1; x + 1 < m.cols; ++x)
            if (m.at<std::uint8_t>(y, x) && (!m.at<std::uint8_t>(y - 1, x) || !m.at<std::uint8_t>(y + 1, x) ||
                                             !m.at<std::uint8_t>(y, x - 1) || !m.at<std::uint8_t>(y, x + 1))) {
                R.append(TupleValue(y + r0));
                C.append(TupleValue(x + c0));
            }
    if (rows) *rows = R;
    if (columns) *columns = C;
    return H_MSG_TRUE;
}

// Reorders regions without changing them. \"character\" gives reading order through textLines and
// does not look at rowOrCol; \"first_point\" compares the first run of each region.
Herror sort_region(const Object& regions, Object* sorted, const Tuple& sortMode, const Tuple& order,
                   const Tuple& rowOrCol)
{
    if (!sorted)
        return H_ERR_NULL_OUT;
    if (sortMode.Length() != 1 || order.Length() != 1 || rowOrCol.Length() != 1)
        return H_ERR_WPC;
    std::vector<Region> in;
    if (!regionsOf(regions, &in))
        return H_ERR_WRONG_OBJ;
    std::vector<std::size_t> idx;
    if (sortMode.S(0) == "character") {
        for (const auto& line : textLines(in))
            idx.insert(idx.end(), line.begin(), line.end());
    } else if (sortMode.S(0) == "first_point") {
        for (std::size_t i = 0; i < in.size(); ++i)
            idx.push_back(i);
        std::stable_sort(idx.begin(), idx.end(), [&](std::size_t a, std::size_t b) {
            const Run* ra = in[a].runs.empty() ? nullptr : &in[a].runs.front();
            const Run* rb = in[b].runs.empty() ? nullptr : &in[b].runs.front();
            // Empty regions have no first point and sort before the others; two empty ones count
            // as equal, as a consistent ordering for the sort demands.
            if (!ra || !rb)
                return rb != nullptr && ra == nullptr;
            return rowOrCol.S(0) == "column" ? (ra->cb < rb->cb || (ra->cb == rb->cb && ra->row < rb->row))
                                             : (ra->row < rb->row || (ra->row == rb->row && ra->cb < rb->cb));
        });
    } else {
        return H_ERR_WPV;
    }
    // The whole list is turned round, so in \"character\" mode the lines then run bottom to top
    // and each one right to left.
    if (order.S(0) == "false")
        std::reverse(idx.begin(), idx.end());
    std::vector<Region> out;
    for (std::size_t i : idx)
        out.push_back(in[i]);
    *sorted = regionsObject(out);
    return H_MSG_TRUE;
}

// Moves regions by an affine matrix. It works backwards, asking for each target pixel which source
// pixel it came from, because moving the source pixels forward would leave holes when the region
// is enlarged or turned. The matrix must therefore be invertible; the inversion's error code is
// passed on otherwise.
Herror affine_trans_region(const Object& region, Object* transformed, const Tuple& homMat2D, const Tuple&)
{
    if (!transformed)
        return H_ERR_NULL_OUT;
    double a[6];
    if (!readAffine(homMat2D, a))
        return H_ERR_WPC;
    Tuple inv;
    Herror err = hom_mat2d_invert(homMat2D, &inv);
    if (err != H_MSG_TRUE)
        return err;
    double b[6];
    readAffine(inv, b);
    std::vector<Region> in, out;
    if (!regionsOf(region, &in))
        return H_ERR_WRONG_OBJ;
    for (const Region& r : in) {
        Box box = boxOf(r);
        if (r.runs.empty()) {
            out.push_back(r);
            continue;
        }
        // The image of the box, then every target pixel whose source lies in the region.
        double rmin = 1e18, rmax = -1e18, cmin = 1e18, cmax = -1e18;
        // An affine map takes its extreme values over a box at the corners, so four points bound
        // the target area.
        for (int y : {box.r0, box.r1})
            for (int x : {box.c0, box.c1}) {
                const double tr = a[0] * y + a[1] * x + a[2], tc = a[3] * y + a[4] * x + a[5];
                rmin = std::min(rmin, tr);
                rmax = std::max(rmax, tr);
                cmin = std::min(cmin, tc);
                cmax = std::max(cmax, tc);
            }
        // Limits the scan, whose cost is the area of the mapped box. One region beyond it fails
        // the call as a whole, and the output object is left as it was.
        if (rmax - rmin > 20000 || cmax - cmin > 20000)
            return H_ERR_WPV;
        Region t;
        for (int y = static_cast<int>(std::floor(rmin)) - 1; y <= static_cast<int>(std::ceil(rmax)) + 1; ++y) {
            int start = 0;
            bool open = false;
            for (int x = static_cast<int>(std::floor(cmin)) - 1; x <= static_cast<int>(std::ceil(cmax)) + 2; ++x) {
                // The source position is rounded to the nearest pixel, so each target pixel is
                // wholly in or out. The scan needs one contains test per target pixel.
                const int sy = static_cast<int>(std::lround(b[0] * y + b[1] * x + b[2]));
                const int sx = static_cast<int>(std::lround(b[3] * y + b[4] * x + b[5]));
                const bool inside = r.contains(sy, sx);
                if (inside && !open) {
                    start = x;
                    open = true;
                } else if (!inside && open) {
                    t.runs.push_back({y, start, x - 1});
                    open = false;
                }
            }
        }
        t.normalise();
        out.push_back(t);
    }
    *transformed = regionsObject(out);
    return H_MSG_TRUE;
}

// --- matrices and images -----------------------------------------------------------------------------

Herror vector_angle_to_rigid(const Tuple& row1, const Tuple& column1, const Tuple& angle1, const Tuple& row2,
                             const Tuple& column2, const Tuple& angle2, Tuple* homMat2D)
{
    if (!homMat2D)
        return H_ERR_NULL_OUT;
    for (const Tuple* t : {&row1, &column1, &angle1, &row2, &column2, &angle2})
        if (!oneNumber(*t))
            return H_ERR_WPT;
    // Rotation by angle2 - angle1 about (row1, column1), then the shift to (row2, column2).
    // Angles turn counter-clockwise on the screen: a direction (row -sin, column cos).
    const double d = angle2.D(0) - angle1.D(0);
    // The angles are in radians, as cos and sin take them. A quarter turn has c = 0 and s = 1 and
    // sends the direction (row 0, column 1), to the right, to (-1, 0), which is up on the screen.
    // The shifts are chosen so that (row1, column1) lands on (row2, column2) for any angle.
    const double c = std::cos(d), s = std::sin(d);
    // (r', c') = (row - row1, column - column1) -> (c r' - s c', s r' + c c'), then shifted.
    const double r1 = row1.D(0), c1 = column1.D(0);
    *homMat2D = Tuple{c, -s, row2.D(0) - c * r1 + s * c1, s, c, column2.D(0) - s * r1 - c * c1};
    return H_MSG_TRUE;
}

// Inverts the 2 x 2 part and then takes the shift back through it. A matrix that doubles rows and
// adds 10 becomes one that halves them and subtracts 5. The input is copied into a local array
// first, so input and output may be the same tuple.
Herror hom_mat2d_invert(const Tuple& homMat2D, Tuple* homMat2DInvert)
{
    if (!homMat2DInvert)
        return H_ERR_NULL_OUT;
    double a[6];
    if (!readAffine(homMat2D, a))
        return H_ERR_WPC;
    const double det = a[0] * a[4] - a[1] * a[3];
    // The test is on the absolute determinant, so a matrix that shrinks both axes below about a
    // millionth is refused like a singular one.
    if (std::fabs(det) < 1e-12)
        return H_ERR_DIV_ZERO;
    const double i0 = a[4] / det, i1 = -a[1] / det, i3 = -a[3] / det, i4 = a[0] / det;
    *homMat2DInvert = Tuple{i0, i1, -(i0 * a[2] + i1 * a[5]), i3, i4, -(i3 * a[2] + i4 * a[5])};
    return H_MSG_TRUE;
}

// Builds a new image of the given size by looking up, for each target pixel, its place in the
// source. Pixels that come from outside the source are 0. The result's domain is the full new
// image, whatever domain the source had.
Herror affine_trans_image_size(const Object& image, Object* imageAffineTrans, const Tuple& homMat2D,
                               const Tuple& interpolation, const Tuple& width, const Tuple& height)
{
    if (!imageAffineTrans)
        return H_ERR_NULL_OUT;
    const Element* img = imageOf(image);
    if (!img)
        return H_ERR_WRONG_OBJ;
    double a[6];
    if (!readAffine(homMat2D, a))
        return H_ERR_WPC;
    if (!oneNumber(width) || !oneNumber(height))
        return H_ERR_WPT;
    const long long w = width.I(0), h = height.I(0);
    if (w < 1 || h < 1 || w > 32768 || h > 32768)
        return H_ERR_IMAGE_SIZE;
    const bool bilinear = interpolation.S(0) == "bilinear";
    if (!bilinear && interpolation.S(0) != "nearest_neighbor")
        return H_ERR_WPV;
    // cv::remap wants the map from target to source, the opposite of the matrix given, hence the
    // inverse.
    Tuple inv;
    const Herror err = hom_mat2d_invert(homMat2D, &inv);
    if (err != H_MSG_TRUE)
        return err;
    double b[6];
    readAffine(inv, b);
    const cv::Mat src(img->height, img->width, CV_8UC1, const_cast<std::uint8_t*>(img->data));
    cv::Mat mapX(int(h), int(w), CV_32F), mapY(int(h), int(w), CV_32F);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Rows go into mapY and columns into mapX, since the matrix works on (row, column) and
            // OpenCV on (x, y); exchanging them would mirror the image about its diagonal.
            mapY.at<float>(y, x) = static_cast<float>(b[0] * y + b[1] * x + b[2]);
            mapX.at<float>(y, x) = static_cast<float>(b[3] * y + b[4] * x + b[5]);
        }
    auto pixels = std::make_shared<std::vector<std::uint8_t>>(static_cast<std::size_t>(w * h));
    // dst is a view on the shared buffer. It already has the size and type remap needs, so remap
    // writes into that buffer instead of allocating another.
    cv::Mat dst(int(h), int(w), CV_8UC1, pixels->data());
    cv::remap(src, dst, mapX, mapY, bilinear ? cv::INTER_LINEAR : cv::INTER_NEAREST, cv::BORDER_CONSTANT,
              cv::Scalar(0));
    Element e;
    e.kind = Element::Image;
    e.width = int(w);
    e.height = int(h);
    e.region = Region::rect(0, 0, int(h) - 1, int(w) - 1);
    e.data = pixels->data();
    // The element keeps the buffer alive through owned while data points into it. Moving the
    // shared pointer does not move the pixels, so data stays valid.
    e.owned = std::move(pixels);
    Object out;
    out.elements().push_back(makeElement(std::move(e)));
    *imageAffineTrans = std::move(out);
    return H_MSG_TRUE;
}

// --- text model -------------------------------------------------------------------------------------------

Herror create_text_model(Tuple* textModel)
{
    if (!textModel)
        return H_ERR_NULL_OUT;
    *textModel = Tuple(textModels().add(std::make_shared<TextModel>()));
    return H_MSG_TRUE;
}

// Changes one parameter of a model after checking it by its group: whole numbers, real numbers,
// the polarity, free text, and the true/false switches. A refused value leaves the old one in
// place.
Herror set_text_model_param(const Tuple& textModel, const Tuple& name, const Tuple& value)
{
    auto m = textModels().get(textModel);
    if (!m)
        return H_ERR_HANDLE;
    if (name.Length() != 1 || value.Length() != 1 || name.type(0) != TupleValue::String)
        return H_ERR_WPC;
    // Held while the parameter map is searched and written, so two setters on the same model do
    // not interfere.
    std::lock_guard<std::mutex> lock(textModels().mutex());
    auto it = m->params.find(name.S(0));
    if (it == m->params.end())
        return H_ERR_WPV;
    const TupleValue& v = value[0];
    const std::string n = name.S(0);
    if (n == "char_height" || n == "char_width" || n == "max_line_num") {
        // Character sizes must be at least 1 because find_text divides by the height and builds
        // its window sizes from it; only max_line_num may be 0, which means no limit.
        if (!v.isNumber() || v.I() < 0 || v.I() > 10000 || (n != "max_line_num" && v.I() < 1))
            return H_ERR_WPV;
        it->second = TupleValue(v.I());
    } else if (n == "stroke_width" || n == "base_line_tolerance") {
        if (!v.isNumber() || v.D() < 0)
            return H_ERR_WPV;
        it->second = TupleValue(v.D());
    } else if (n == "polarity") {
        if (v.S() != "dark_on_light" && v.S() != "light_on_dark")
            return H_ERR_WPV;
        it->second = v;
    } else if (n == "text_line_structure") {
        if (v.type() != TupleValue::String)
            return H_ERR_WPT;
        it->second = v;
    } else {
        // The names left over are switches kept as the strings \"true\" and \"false\", which is
        // how find_text compares them; a number or another spelling is refused.
        if (v.S() != "true" && v.S() != "false")
            return H_ERR_WPV;
        it->second = v;
    }
    return H_MSG_TRUE;
}

// The value has the type the setter stored, so sizes come back as integers, tolerances as reals
// and switches as strings.
Herror get_text_model_param(const Tuple& textModel, const Tuple& name, Tuple* value)
{
    if (!value)
        return H_ERR_NULL_OUT;
    auto m = textModels().get(textModel);
    if (!m)
        return H_ERR_HANDLE;
    auto it = m->params.find(name.S(0));
    if (it == m->params.end())
        return H_ERR_WPV;
    *value = Tuple{it->second};
    return H_MSG_TRUE;
}

// Ends the handle; a handle not in the table, such as one already cleared, gives H_ERR_HANDLE.
Herror clear_text_model(const Tuple& textModel)
{
    return textModels().remove(textModel) ? H_MSG_TRUE : H_ERR_HANDLE;
}

// Finds the characters of an image's domain. The steps depend on their order: components first,
// codes and bars out before heights are measured, the height before characters are told from
// fragments, widths before touching characters are cut, and lines last, when the set of characters
// is final. An image without ink succeeds with an empty result.
Herror find_text(const Object& image, const Tuple& textModel, Tuple* textResult)
{
    if (!textResult)
        return H_ERR_NULL_OUT;
    auto m = textModels().get(textModel);
    if (!m)
        return H_ERR_HANDLE;
    const Element* img = imageOf(image);
    if (!img)
        return H_ERR_WRONG_OBJ;
    const auto& p = m->params;
    const double charH = p.at("char_height").D(), charW = p.at("char_width").D();
    // At least 1, so the area and distance limits built on the stroke width do not vanish when the
    // model holds 0.
    const double stroke = std::max(1.0, p.at("stroke_width").D());
    const bool dark = p.at("polarity").S() == "dark_on_light";
    const bool fragments = p.at("add_fragments").S() == "true";
    const bool noBars = p.at("eliminate_horizontal_lines").S() == "true";
    const bool dotPrint = p.at("is_dotprint").S() == "true";
    const bool punctuation = p.at("return_interpunctations").S() == "true";
    const bool separators = p.at("return_separators").S() == "true";
    const long long maxLines = p.at("max_line_num").I();
    auto result = std::make_shared<TextResult>();
    const Region ink = inkOf(*img, dark, charH);
    if (!ink.runs.empty()) {
        Object parts;
        std::vector<Region> comps, bodies, chars, small;
        if (dotPrint) {
            // Dots of one character join: components of the ink closed over the dot gaps.
            const int gap = dotGap(ink, charH);
            const Region joined =
                gap <= 1 ? ink
                         : closeWith(ink, cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(gap, gap)), cv::Point(-1, -1));
            connection(regionsObject({joined}), &parts);
            std::vector<Region> blobs;
            regionsOf(parts, &blobs);
            // A join across characters (much wider than high, or than the usual blob of
            // about a character's height: dot-print characters share one width) is closed
            // again over smaller gaps, down to its bare dots, until the widths agree; the
            // pieces of one character join again further on.
            std::vector<std::pair<Region, int>> pieces; // ink of a blob, the gap that joined it
            // The closing served only to group dots. Taking the intersection with the ink gives
            // back the true dots, and the gap is remembered so that a wide blob can be tried again
            // with a smaller one.
            for (const Region& b : blobs)
                pieces.emplace_back(b.intersect(ink), gap);
            // Each pass lowers the gap of every wide piece by 2, and pieces below 3 are left
            // alone, so the loop ends: a piece joined at 7 is tried at 5, 3 and 1 at most. The
            // usual width is measured afresh in each pass, as splitting changes it.
            for (bool split = true; split;) {
                split = false;
                std::vector<int> widths;
                for (const auto& p : pieces)
                    if (boxOf(p.first).height() >= 0.3 * charH)
                        widths.push_back(boxOf(p.first).width());
                std::nth_element(widths.begin(), widths.begin() + static_cast<long>(widths.size() / 2), widths.end());
                // With fewer than three pieces there is no usual width; the huge value switches
                // that comparison off and leaves only the one of width against height.
                const double usual = widths.size() >= 3 ? widths[widths.size() / 2] : 1e9;
                std::vector<std::pair<Region, int>> next;
                for (auto& p : pieces) {
                    const Box bb = boxOf(p.first);
                    const bool wide =
                        (bb.width() > 1.3 * bb.height() || bb.width() > 1.4 * usual) && bb.height() >= 0.3 * charH;
                    Object apart;
                    std::vector<Region> parts2;
                    if (!wide || p.second < 3) {
                        next.push_back(std::move(p));
                        continue;
                    }
                    const int smaller = p.second - 2;
                    const Region closed =
                        smaller >= 3 ? closeWith(p.first, cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(smaller, smaller)),
                                                 cv::Point(-1, -1))
                                     : p.first;
                    if (connection(regionsObject({closed}), &apart) != H_MSG_TRUE || !regionsOf(apart, &parts2)) {
                        // A gap of 0 marks the piece as not to be split again, so a failed split
                        // cannot repeat without end.
                        next.emplace_back(std::move(p.first), 0);
                        continue;
                    }
                    // After a closing the parts are cut back to the ink; at the last step the bare
                    // ink was split, so the parts are ink already.
                    for (const Region& r : parts2)
                        next.emplace_back(smaller >= 3 ? r.intersect(p.first) : r, smaller);
                    split = true;
                }
                pieces.swap(next);
            }
            for (auto& p : pieces)
                comps.push_back(std::move(p.first));
            // The dots of one stroke stand less than the joining gap, or a
            // row of a seven-row matrix, apart.
            dropCodes(&comps, std::max(gap, static_cast<int>(std::lround(charH / 7.0))));
        } else {
            connection(regionsObject({ink}), &parts);
            regionsOf(parts, &comps);
            dropCodes(&comps, 1);
        }
        for (const Region& r : comps) {
            const Box b = boxOf(r);
            // With a model height of 30 and width of 20, bodies are 9 to 75 rows high and up to 60
            // wide, or wider if they look like touching characters. Lower pieces of at least the
            // stroke width in area go to small, and everything else is dropped as noise or
            // background.
            if (b.height() >= 0.3 * charH && b.height() <= 2.5 * charH && (b.width() <= 3.0 * charW || touchingRun(r)))
                bodies.push_back(r);
            else if (b.height() < 0.3 * charH && b.width() <= 3.0 * charW && r.area() >= stroke)
                small.push_back(r);
        }
        // The bars of a linear code are no characters, nor do they set the text's height.
        dropCodeBars(&bodies);
        // The printed height may differ from the model's: characters are what
        // reaches about half the height of the text's tall components; lower
        // ones are parts (colon dots, broken strokes, the blocks of a MICR
        // symbol) or punctuation.
        const double ref = referenceHeight(bodies, charH);
        // The second sorting uses the measured height: at 30 the limit is 16.5, so a body 16 rows
        // high moves to the fragments, where it may still be joined or become punctuation.
        for (const Region& r : bodies)
            (boxOf(r).height() >= 0.55 * ref ? chars : small).push_back(r);
        // The characters' usual width: their median width, or with fewer than
        // three pieces (a short word of touching characters, "VWY" in a tight
        // font) the model's proportions at the text's height. A wide letter (W,
        // M) of a proportional font stands up to about twice the usual width (a W among digits),
        // so measured widths need more to be two characters; the model's
        // proportions are those of the font taught.
        std::vector<int> widths;
        for (const Region& r : chars)
            widths.push_back(boxOf(r).width());
        std::nth_element(widths.begin(), widths.begin() + static_cast<long>(widths.size() / 2), widths.end());
        const bool measured = widths.size() >= 3;
        // Without enough measured widths, a model of 20 by 30 and a text height of 30 give 0.67 x
        // 30 = 20. The proportion is held between 0.3 and 1.2, so an odd model cannot give an
        // absurd width.
        const double pitch = measured ? widths[widths.size() / 2] : std::clamp(charW / charH, 0.3, 1.2) * ref;
        const double touching = measured ? 2.0 : 1.8;
        // Touching characters: a piece two or more characters wide is cut
        // into as many.
        {
            std::vector<Region> cut;
            for (Region& r : chars) {
                const int w = boxOf(r).width();
                const long n = std::lround(w / pitch);
                Object pieces;
                std::vector<Region> got;
                // Both tests must pass for a cut. At a measured width of 20, a piece 38 wide
                // rounds to 2 but stays below 40 and is kept whole, while one of 41 is cut in two.
                // With the model's proportions 36 is enough.
                if (n < 2 || w < touching * pitch) {
                    cut.push_back(std::move(r));
                } else if (!measured) {
                    for (Region& piece : cutTouching(r, static_cast<int>(n)))
                        cut.push_back(std::move(piece));
                } else if (partition_dynamic(regionsObject({r}), &pieces, Tuple(pitch), Tuple(60.0)) == H_MSG_TRUE &&
                           regionsOf(pieces, &got) && got.size() >= 2) {
                    cut.insert(cut.end(), got.begin(), got.end());
                } else {
                    cut.push_back(std::move(r));
                }
            }
            chars.swap(cut);
        }
        // Runs after the cutting, so that a wide run does not distort the line's widths, and
        // before the fragment step, because it replaces both lists. The flags and boxes below are
        // sized from the new ones.
        joinBroken(&chars, &small, ref);
        // Fragments (dots, broken strokes) join the character under or over
        // most of whose columns they lie.
        // Boxes are kept beside their regions: recomputing them per pair
        // costs more than the joining itself when the ink is busy.
        std::vector<bool> taken(small.size(), false);
        std::vector<Box> smallBoxes;
        smallBoxes.reserve(small.size());
        for (const Region& r : small)
            smallBoxes.push_back(boxOf(r));
        if (fragments) {
            std::vector<Box> charBoxes;
            charBoxes.reserve(chars.size());
            for (const Region& r : chars)
                charBoxes.push_back(boxOf(r));
            for (std::size_t i = 0; i < small.size(); ++i) {
                const Box& fb = smallBoxes[i];
                for (std::size_t ci = 0; ci < chars.size(); ++ci) {
                    Region& c = chars[ci];
                    Box& cb = charBoxes[ci];
                    // Columns the two boxes have in common, zero or less when they lie apart.
                    const int shared = std::min(fb.c1, cb.c1) - std::max(fb.c0, cb.c0) + 1;
                    // The reach is larger upwards, for dots and accents: at a height of 30 a
                    // fragment may end 18 rows above the character but start only 4.5 below it, or
                    // the stroke width if that is more, so marks of the next line are not drawn
                    // in.
                    const bool near = fb.r1 >= cb.r0 - 0.6 * ref && fb.r0 <= cb.r1 + std::max(stroke, 0.15 * ref);
                    if (2 * shared >= fb.width() && near) {
                        c.runs.insert(c.runs.end(), small[i].runs.begin(), small[i].runs.end());
                        c.normalise();
                        // The box has to follow the grown region, as the next fragments are tested
                        // against it. The break after it gives a fragment to one character only,
                        // the first that fits.
                        cb = unite(cb, fb);
                        taken[i] = true;
                        break;
                    }
                }
            }
        }
        // What joined no character may be a character of its own. Pieces of
        // one column (":", ";") and pieces close together within one
        // character's width (the blocks of a MICR symbol) form one.
        if (punctuation || separators) {
            std::vector<std::size_t> order;
            for (std::size_t i = 0; i < small.size(); ++i)
                if (!taken[i])
                    order.push_back(i);
            // From left to right, so each group is started by its leftmost piece and later pieces
            // need only be sought further along the list.
            std::sort(order.begin(), order.end(),
                      [&](std::size_t a, std::size_t b) { return smallBoxes[a].c0 < smallBoxes[b].c0; });
            std::vector<bool> used(small.size(), false);
            for (std::size_t oi = 0; oi < order.size(); ++oi) {
                const std::size_t i = order[oi];
                if (used[i])
                    continue;
                Region piece = small[i];
                Box a = smallBoxes[i];
                used[i] = true;
                // Repeated until nothing is added, because each join widens the box and can bring
                // a piece that was passed over within reach.
                for (bool grew = true; grew;) {
                    grew = false;
                    for (std::size_t oj = oi + 1; oj < order.size(); ++oj) {
                        const std::size_t j = order[oj];
                        if (used[j])
                            continue;
                        const Box& b = smallBoxes[j];
                        const bool column = b.c0 <= a.c1 && b.c1 >= a.c0;
                        const int width = std::max(a.c1, b.c1) - std::min(a.c0, b.c0) + 1;
                        const int height = std::max(a.r1, b.r1) - std::min(a.r0, b.r0) + 1;
                        // Column groups may be 1.5 heights tall, while pieces side by side must
                        // fit one character cell. At height 30 and width 20 that is a gap of up to
                        // 7.5, a width of up to 23 and a height of up to 36.
                        const bool cell = b.c0 - a.c1 - 1 <= 0.25 * ref && width <= 1.15 * pitch && height <= 1.2 * ref;
                        if ((column && height <= 1.5 * ref) || cell) {
                            piece.runs.insert(piece.runs.end(), small[j].runs.begin(), small[j].runs.end());
                            piece.normalise();
                            a = unite(a, b);
                            used[j] = true;
                            grew = true;
                        }
                    }
                }
                const Box& b = a;
                // The shape decides which switch applies: wide groups such as a dash follow
                // return_separators, the others return_interpunctations. With a stroke of 4 and a
                // height of 30 the least size is 3, so smaller specks are dropped.
                const bool bar = b.width() > 1.5 * b.height();
                const double least = std::max(stroke * 0.6, 0.1 * ref);
                if ((bar && separators && b.width() >= least) || (!bar && punctuation && b.height() >= least))
                    chars.push_back(piece);
            }
        }
        // The lines hold indexes into chars, so chars must not be added to, removed or reordered
        // from here on.
        std::vector<std::vector<std::size_t>> lines = textLines(chars);
        if (noBars) {
            lines.erase(std::remove_if(lines.begin(), lines.end(),
                                       [&](const std::vector<std::size_t>& l) {
                                           // Only a line made of a single piece can be a ruled
                                           // line; a dash within a text line stays, however wide
                                           // it is.
                                           if (l.size() != 1)
                                               return false;
                                           const Box b = boxOf(chars[l[0]]);
                                           return b.width() > 4 * b.height();
                                       }),
                        lines.end());
        }
        if (maxLines > 0 && static_cast<long long>(lines.size()) > maxLines) {
            // The lines of most characters stay (a speck above the text is no line), top to bottom.
            std::vector<std::size_t> rank(lines.size());
            for (std::size_t i = 0; i < rank.size(); ++i)
                rank[i] = i;
            // The stable sort keeps the upper line when two have the same number of characters.
            // Sorting the surviving ranks again then restores the order from top to bottom.
            std::stable_sort(rank.begin(), rank.end(),
                             [&](std::size_t a, std::size_t b) { return lines[a].size() > lines[b].size(); });
            rank.resize(static_cast<std::size_t>(maxLines));
            std::sort(rank.begin(), rank.end());
            std::vector<std::vector<std::size_t>> kept;
            for (std::size_t i : rank)
                kept.push_back(lines[i]);
            lines.swap(kept);
        }
        for (const auto& line : lines)
            for (std::size_t i : line)
                result->characters.push_back(chars[i]);
    }
    *textResult = Tuple(textResults().add(result));
    return H_MSG_TRUE;
}

// Returns the regions stored by find_text, in their reading order. \"all_lines\" is the one result
// name accepted. The result stays in the table and can be read again until it is cleared.
Herror get_text_object(Object* characters, const Tuple& textResult, const Tuple& resultName)
{
    if (!characters)
        return H_ERR_NULL_OUT;
    auto r = textResults().get(textResult);
    if (!r)
        return H_ERR_HANDLE;
    if (resultName.Length() != 1 || resultName.S(0) != "all_lines")
        return H_ERR_WPV;
    *characters = regionsObject(r->characters);
    return H_MSG_TRUE;
}

// Removes a result from the table; a handle not found there gives H_ERR_HANDLE. Clearing the model
// does not remove its results, so each one needs its own call.
Herror clear_text_result(const Tuple& textResult)
{
    return textResults().remove(textResult) ? H_MSG_TRUE : H_ERR_HANDLE;
}

} // namespace mv
