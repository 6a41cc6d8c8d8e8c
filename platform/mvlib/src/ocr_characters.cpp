// From the ink's components to characters: codes dropped, character bodies
// told from small pieces, touching characters cut, broken ones joined,
// fragments attached and what is left kept as punctuation.

#include "ocr_segmentation.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "mvlib/ocr.h"
#include "ocr_regions.h"
#include "ocr_shapes.h"

namespace mv {
namespace ocrseg {

using namespace ocrregion;

namespace {

// A piece of a character's height but many characters wide may be a run of
// touching characters: not filled (a dark band, a bar), and with ink across
// the middle of most of its columns (not a frame or an underline).
bool touchingRun(const Region& r)
{
    const Box b = boxOf(r);
    if (b.height() < 4 || static_cast<double>(r.area()) > 0.65 * b.height() * b.width())
        return false;
    const int top = b.r0 + static_cast<int>(0.35 * b.height()), bottom = b.r1 - static_cast<int>(0.35 * b.height());
    std::vector<int> crossed(static_cast<std::size_t>(b.width()), 0);
    for (const Run& run : r.runs)
        if (run.row >= top && run.row <= bottom)
            for (int c = run.cb; c <= run.ce; ++c)
                crossed[static_cast<std::size_t>(c - b.c0)] = 1;
    return 2 * std::count(crossed.begin(), crossed.end(), 1) >= b.width();
}

// Cuts a run of n touching characters into n pieces. Each cut lies near its
// share of the run's width (characters of one font are about equally wide;
// the strokes of two W run together where they meet) at the column holding
// least ink, a column further off costing more.
std::vector<Region> cutTouching(const Region& r, int n)
{
    const Box b = boxOf(r);
    std::vector<int> ink(static_cast<std::size_t>(b.width()), 0);
    for (const Run& run : r.runs)
        for (int c = run.cb; c <= run.ce; ++c)
            ++ink[static_cast<std::size_t>(c - b.c0)];
    const double share = static_cast<double>(b.width()) / n;
    const int reach = std::max(1, static_cast<int>(0.35 * share));
    std::vector<int> cuts{b.c0};
    for (int k = 1; k < n; ++k) {
        const double ideal = b.c0 + k * share;
        int best = -1;
        double bestCost = 0;
        for (int c = std::max(cuts.back() + 1, static_cast<int>(ideal) - reach);
             c <= std::min(b.c1, static_cast<int>(ideal) + reach); ++c) {
            const double off = (c - ideal) / share;
            const double cost = static_cast<double>(ink[static_cast<std::size_t>(c - b.c0)]) / b.height() + 4.0 * off * off;
            if (best < 0 || cost < bestCost) {
                best = c;
                bestCost = cost;
            }
        }
        if (best > cuts.back())
            cuts.push_back(best);
    }
    cuts.push_back(b.c1 + 1);
    std::vector<Region> pieces;
    for (std::size_t k = 0; k + 1 < cuts.size(); ++k) {
        Region piece;
        for (const Run& run : r.runs) {
            const int cb = std::max(run.cb, cuts[k]), ce = std::min(run.ce, cuts[k + 1] - 1);
            if (cb <= ce)
                piece.runs.push_back({run.row, cb, ce});
        }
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
    const double upper = h[h.size() * 3 / 4];
    std::vector<int> tall;
    for (int v : h)
        if (v >= 0.7 * upper)
            tall.push_back(v);
    return tall[tall.size() / 2];
}

// A character broken by a gap (a faint stroke, dots that did not join) leaves
// pieces, at least one of them short. Neighbouring pieces of a line whose
// union still fits one of the line's characters, and which stand closer than
// its characters do, are one character. Whole-height pairs stay apart: "II"
// fits one character's width as well.
void joinBroken(std::vector<Region>* chars, std::vector<Region>* small, double ref)
{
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
        const double apart = std::min(0.5 * std::max(2.0, median(gaps, 0.2 * ref)), 0.12 * ref);
        std::vector<std::pair<Region, Box>> joined;
        std::vector<bool> joinedChar;
        for (std::size_t i : line) {
            if (!joined.empty()) {
                Box& a = joined.back().second;
                const Box& b = boxes[i];
                Box u{std::min(a.r0, b.r0), std::min(a.c0, b.c0), std::max(a.r1, b.r1), std::max(a.c1, b.c1)};
                const bool partial = a.height() < 0.8 * ref || b.height() < 0.8 * ref;
                if (partial && u.width() <= 1.05 * width && u.height() <= 1.2 * ref && b.c0 - a.c1 - 1 <= apart) {
                    Region& r = joined.back().first;
                    r.runs.insert(r.runs.end(), pieces[i].runs.begin(), pieces[i].runs.end());
                    r.normalise();
                    a = u;
                    joinedChar.back() = joinedChar.back() || wasChar[i] || u.height() >= 0.55 * ref;
                    continue;
                }
            }
            joined.emplace_back(pieces[i], boxes[i]);
            joinedChar.push_back(wasChar[i]);
        }
        for (std::size_t k = 0; k < joined.size(); ++k)
            (joinedChar[k] ? outChars : outSmall).push_back(std::move(joined[k].first));
    }
    chars->swap(outChars);
    small->swap(outSmall);
}

// Components of a character's height (or runs of touching characters) are
// bodies; lower ones of at least a stroke's area are small pieces.
void sortComponents(const std::vector<Region>& comps, const TextParams& p, std::vector<Region>* bodies,
                    std::vector<Region>* small)
{
    for (const Region& r : comps) {
        const Box b = boxOf(r);
        if (b.height() >= 0.3 * p.charH && b.height() <= 2.5 * p.charH &&
            (b.width() <= 3.0 * p.charW || touchingRun(r)))
            bodies->push_back(r);
        else if (b.height() < 0.3 * p.charH && b.width() <= 3.0 * p.charW && r.area() >= p.stroke)
            small->push_back(r);
    }
}

// The characters' usual width: their median width, or with fewer than
// three pieces (a short word of touching characters, "VWY" in a tight
// font) the model's proportions at the text's height. A wide letter (W,
// M) of a proportional font stands up to about twice the usual width (a W among digits),
// so measured widths need more to be two characters; the model's
// proportions are those of the font taught. Touching characters: a piece two
// or more characters wide is cut into as many. Returns the usual width.
double cutTouchingCharacters(std::vector<Region>* chars, const TextParams& p, double ref)
{
    std::vector<int> widths;
    for (const Region& r : *chars)
        widths.push_back(boxOf(r).width());
    std::nth_element(widths.begin(), widths.begin() + static_cast<long>(widths.size() / 2), widths.end());
    const bool measured = widths.size() >= 3;
    const double pitch = measured ? widths[widths.size() / 2] : std::clamp(p.charW / p.charH, 0.3, 1.2) * ref;
    const double touching = measured ? 2.0 : 1.8;
    std::vector<Region> cut;
    for (Region& r : *chars) {
        const int w = boxOf(r).width();
        const long n = std::lround(w / pitch);
        Object pieces;
        std::vector<Region> got;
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
    chars->swap(cut);
    return pitch;
}

// Fragments (dots, broken strokes) join the character under or over
// most of whose columns they lie; `taken` marks them.
// Boxes are kept beside their regions: recomputing them per pair
// costs more than the joining itself when the ink is busy.
void attachFragments(const std::vector<Region>& small, const std::vector<Box>& smallBoxes, double ref, double stroke,
                     std::vector<Region>* chars, std::vector<bool>* taken)
{
    std::vector<Box> charBoxes;
    charBoxes.reserve(chars->size());
    for (const Region& r : *chars)
        charBoxes.push_back(boxOf(r));
    for (std::size_t i = 0; i < small.size(); ++i) {
        const Box& fb = smallBoxes[i];
        for (std::size_t ci = 0; ci < chars->size(); ++ci) {
            Region& c = (*chars)[ci];
            Box& cb = charBoxes[ci];
            const int shared = std::min(fb.c1, cb.c1) - std::max(fb.c0, cb.c0) + 1;
            const bool near = fb.r1 >= cb.r0 - 0.6 * ref && fb.r0 <= cb.r1 + std::max(stroke, 0.15 * ref);
            if (2 * shared >= fb.width() && near) {
                c.runs.insert(c.runs.end(), small[i].runs.begin(), small[i].runs.end());
                c.normalise();
                cb = unite(cb, fb);
                (*taken)[i] = true;
                break;
            }
        }
    }
}

// What joined no character may be a character of its own. Pieces of
// one column (":", ";") and pieces close together within one
// character's width (the blocks of a MICR symbol) form one.
void addSmallCharacters(const std::vector<Region>& small, const std::vector<Box>& smallBoxes,
                        const std::vector<bool>& taken, double ref, double pitch, const TextParams& p,
                        std::vector<Region>* chars)
{
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < small.size(); ++i)
        if (!taken[i])
            order.push_back(i);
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
        const bool bar = b.width() > 1.5 * b.height();
        const double least = std::max(p.stroke * 0.6, 0.1 * ref);
        if ((bar && p.separators && b.width() >= least) || (!bar && p.punctuation && b.height() >= least))
            chars->push_back(piece);
    }
}

} // namespace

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
    if (codes.empty())
        return;
    std::vector<Region> kept;
    for (Region& r : *comps) {
        const Box b = boxOf(r);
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

void dropCodeBars(std::vector<Region>* pieces)
{
    const std::vector<bool> bar = ocrshape::codeBars(*pieces);
    std::vector<Region> kept;
    for (std::size_t i = 0; i < pieces->size(); ++i)
        if (!bar[i])
            kept.push_back(std::move((*pieces)[i]));
    pieces->swap(kept);
}

std::vector<Region> segmentCharacters(const Region& ink, const TextParams& p)
{
    std::vector<Region> comps, bodies, chars, small;
    if (p.dotPrint) {
        comps = dotPrintComponents(ink, p.charH);
    } else {
        Object parts;
        connection(regionsObject({ink}), &parts);
        regionsOf(parts, &comps);
        dropCodes(&comps, 1);
    }
    sortComponents(comps, p, &bodies, &small);
    // The bars of a linear code are no characters, nor do they set the text's height.
    dropCodeBars(&bodies);
    // A filled shape cut by the region (a seal, a dark area) is no text: its
    // pieces, cut to character widths, may pass for characters (the corner of
    // a seal for a 7). It is solid across most of its height and thicker than
    // half the text's height, where no font's stroke is; a colon's dots, a
    // hyphen or the blocks of a MICR symbol stay far thinner.
    const double ref0 = referenceHeight(bodies, p.charH);
    bodies.erase(std::remove_if(bodies.begin(), bodies.end(),
                                [&](const Region& r) {
                                    // No thicker than the box's narrow side: most pieces are
                                    // told by their box alone.
                                    const Box b = boxOf(r);
                                    const double least = std::max(0.5 * ref0, 0.8 * b.height());
                                    return std::min(b.height(), b.width()) >= least &&
                                           ocrshape::thickness(r) >= least;
                                }),
                 bodies.end());
    // The printed height may differ from the model's: characters are what
    // reaches about half the height of the text's tall components; lower
    // ones are parts (colon dots, broken strokes, the blocks of a MICR
    // symbol) or punctuation.
    const double ref = referenceHeight(bodies, p.charH);
    for (const Region& r : bodies)
        (boxOf(r).height() >= 0.55 * ref ? chars : small).push_back(r);
    const double pitch = cutTouchingCharacters(&chars, p, ref);
    joinBroken(&chars, &small, ref);
    std::vector<bool> taken(small.size(), false);
    std::vector<Box> smallBoxes;
    smallBoxes.reserve(small.size());
    for (const Region& r : small)
        smallBoxes.push_back(boxOf(r));
    if (p.fragments)
        attachFragments(small, smallBoxes, ref, p.stroke, &chars, &taken);
    if (p.punctuation || p.separators)
        addSmallCharacters(small, smallBoxes, taken, ref, pitch, p, &chars);
    return chars;
}

} // namespace ocrseg
} // namespace mv
