#include "linear_scan.h"

#include "linear_composite.h"
#include "linear_databar.h"
#include "linear_line_steps.h"
#include "linear_scan_internal.h"
#include "linear_scratch.h"
#include "mvlib/simd.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <map>
#include <vector>

namespace mv {
namespace linear {

using namespace scan;

namespace {

// --- a candidate ---------------------------------------------------------------------------------

struct LineHit {
    Hit hit;
    double sx, sy, ex, ey; // start and end in the image
    double offset;         // across the line direction
};

struct Found {
    Symbol sym;
    std::vector<LineHit> lines;
};

int defaultIdentical(const Settings& s)
{
    using F = ZXing::BarcodeFormat;
    if (s.own != OwnCode::None)
        return 2;
    switch (s.format) {
    case F::Code39:
    case F::Codabar:
    case F::ITF:
        return s.checkChar && s.format != F::Codabar ? 1 : 2;
    default:
        return 1;
    }
}

} // namespace

void scan::measureHeight(const cv::Mat& grey, const cv::Mat& known, double cx, double cy, double dx, double dy,
                   double halfLen, double around, double reach, double* vLo, double* vHi)
{
    const double px = -dy, py = dx;
    const int n = static_cast<int>(2 * halfLen);
    // The offsets, a pixel apart, at most 2 reach + 2 of them, and the steps along a
    // line, t (dx, dy), the same for every line, every other pixel's after them
    // (tdx2[j] = tdx[2 j]): in the localisation's spent room, else in a buffer kept per
    // thread (bound once).
    const std::size_t most = static_cast<std::size_t>(std::max(0.0, 2 * reach)) + 3;
    const int half = (n + 1) / 2;
    const std::size_t stepsSize = 2 * static_cast<std::size_t>(std::max(n, 1) + std::max(half, 1));
    SpentRoom room((most + stepsSize) * sizeof(double));
    double* offs = reinterpret_cast<double*>(room.data());
    if (!offs) {
        thread_local std::vector<double> buffer;
        if (buffer.size() < most + stepsSize)
            buffer.resize(most + stepsSize);
        offs = buffer.data();
    }
    std::size_t count = 0;
    for (double v = around - reach; v <= around + reach && count < most; v += 1.0)
        offs[count++] = v;
    // The mean grey step along the line at an offset: high across bars. The steps are
    // whole numbers, so their sum is exact in integers. Where it is only compared with
    // a limit, a line may stop once the steps so far pass it.
    const bool hasKnown = !known.empty();
    const double xMax = grey.cols - 1.001, yMax = grey.rows - 1.001;
    double* tdx = offs + most;
    double* tdy = tdx + std::max(n, 1);
    double* tdx2 = tdy + std::max(n, 1);
    double* tdy2 = tdx2 + std::max(half, 1);
    for (int t = 0; t < n; ++t) {
        tdx[t] = t * dx;
        tdy[t] = t * dy;
    }
    for (int j = 0; j < half; ++j) {
        tdx2[j] = tdx[2 * j];
        tdy2[j] = tdy[2 * j];
    }
    const LineSteps lineSteps(grey, dx, dy, simd_level());
    // A step between two pixels is at most the steps between them: every other pixel's
    // steps never sum to more than the line's, and where they reach a limit, so does the
    // line, for half the gathers. Taken first where the middle line's every other pixel
    // keeps most of its steps (bars wider than two pixels).
    bool sparse = false;
    const double ax = cx - halfLen * dx, ay = cy - halfLen * dy; // the line at offset nought
    // The line at offset v: its whole sum of steps over n - 1 (or a partial one at or past
    // limit) where it lies inside the image and in the mask all along; else -1 and its
    // mean in *mean.
    auto sumAt = [&](double v, long long limit, double* mean) -> long long {
        const double x0 = ax + v * px, y0 = ay + v * py;
        if (n > 1) {
            // x0 + t dx is monotonic in t in floating point as well: a line whose ends lie
            // inside the image lies inside all along, and needs no test per pixel; one
            // whose pixels the mask knows all along (an upright look's rows, mostly) is
            // measured as one without a mask.
            const double xa = x0, xb = x0 + tdx[n - 1], ya = y0, yb = y0 + tdy[n - 1];
            if (std::min(xa, xb) >= 0 && std::min(ya, yb) >= 0 && std::max(xa, xb) <= xMax && std::max(ya, yb) <= yMax) {
                bool all = true;
                if (hasKnown) {
                    const std::uint8_t* k0 = known.ptr<std::uint8_t>(0);
                    const std::size_t kStep = known.step[0];
                    for (int t = 0; t < n && all; ++t)
                        all = k0[static_cast<std::size_t>(static_cast<int>(y0 + tdy[t])) * kStep +
                                 static_cast<std::size_t>(static_cast<int>(x0 + tdx[t]))] != 0;
                }
                if (all && sparse) {
                    const long long part = lineSteps.sum(x0, y0, x0 + tdx2[half - 1], y0 + tdy2[half - 1], tdx2, tdy2,
                                                         half, limit);
                    if (part >= limit)
                        return part;
                }
                if (all)
                    return lineSteps.sum(x0, y0, xb, yb, tdx, tdy, n, limit);
            }
        }
        long long sum = 0;
        int prev = -1, cnt = 0;
        for (int t = 0; t < n; t += 1) {
            const double x = x0 + t * dx, y = y0 + t * dy;
            if (x < 0 || y < 0 || x > xMax || y > yMax) {
                prev = -1;
                continue;
            }
            const int xi = static_cast<int>(x), yi = static_cast<int>(y);
            if (hasKnown && !known.ptr<std::uint8_t>(yi)[xi]) {
                prev = -1;
                continue;
            }
            const int val = grey.ptr<std::uint8_t>(yi)[xi];
            if (prev >= 0) {
                sum += std::abs(val - prev);
                ++cnt;
            }
            prev = val;
        }
        *mean = cnt ? static_cast<double>(sum) / cnt : 0.0;
        return -1;
    };
    // From the offset nearest to the successful lines' centre outwards, while the bars
    // go on: the lines beyond the first that leaves them are never needed. A line inside
    // the image passes where its sum reaches the least whole sum whose mean passes.
    const std::size_t mid = count / 2;
    double ref = 0;
    if (const long long whole = sumAt(offs[mid], LLONG_MAX, &ref); whole >= 0) {
        ref = static_cast<double>(whole) / (n - 1);
        if (lineSteps.gathers() && n > 2) {
            const double x0 = ax + offs[mid] * px, y0 = ay + offs[mid] * py;
            const long long every2 = lineSteps.sum(x0, y0, x0 + tdx2[half - 1], y0 + tdy2[half - 1], tdx2, tdy2, half,
                                                   LLONG_MAX);
            sparse = 5 * every2 >= 3 * whole;
        }
    }
    const double above = 0.4 * ref;
    const long long limit = n > 1 ? stepLimit(above, n) : LLONG_MAX;
    const auto passes = [&](double v) {
        double mean = 0;
        const long long sum = sumAt(v, limit, &mean);
        return sum >= 0 ? sum >= limit : mean > above;
    };
    std::size_t lo = mid, hi = mid;
    if (!hasKnown && n > 1) {
        // The lines inside the image a run at a time, each other one as above.
        const int every = sparse ? half : 0;
        bool failed = false;
        while (lo > 0) {
            lo -= static_cast<std::size_t>(lineSteps.reaching(ax, ay, px, py, offs, static_cast<long>(lo) - 1, -1,
                                                              static_cast<int>(lo), tdx, tdy, n, tdx2, tdy2, every,
                                                              limit, xMax, yMax, &failed));
            if (failed || lo == 0 || !passes(offs[lo - 1]))
                break;
            --lo;
        }
        while (hi + 1 < count) {
            hi += static_cast<std::size_t>(lineSteps.reaching(ax, ay, px, py, offs, static_cast<long>(hi) + 1, 1,
                                                              static_cast<int>(count - hi - 1), tdx, tdy, n, tdx2,
                                                              tdy2, every, limit, xMax, yMax, &failed));
            if (failed || hi + 1 == count || !passes(offs[hi + 1]))
                break;
            ++hi;
        }
    } else {
        while (lo > 0 && passes(offs[lo - 1]))
            --lo;
        while (hi + 1 < count && passes(offs[hi + 1]))
            ++hi;
    }
    *vLo = offs[lo] - 0.5;
    *vHi = offs[hi] + 0.5;
}

// A line that leaves an EAN-13 symbol through its bars' ends right after the centre guard
// and the first right-hand bar reads the left half as UPC-E where its parities and check
// digit happen to fit, those bars as the end guard and the light beyond the bars' ends as
// its quiet zone. A printed UPC-E symbol has its quiet zones along the whole of its bars:
// a few pixels to either side of the line, dark after light within four and a half
// modules beyond a guard (an EAN digit's widest space is four) tells the longer symbol.
bool scan::upceQuietBeside(const cv::Mat& grey, const cv::Mat& known, const Profile& p, double x0, double y0, double dx,
                           double dy, double bx, double by, double lo, double hi, double module)
{
    const int n = static_cast<int>(p.v.size());
    float dark = HUGE_VALF, light = -HUGE_VALF;
    for (int i = std::max(0, static_cast<int>(lo)); i < std::min(n, static_cast<int>(hi) + 1); ++i)
        if (p.ok[static_cast<std::size_t>(i)]) {
            dark = std::min(dark, p.v[static_cast<std::size_t>(i)]);
            light = std::max(light, p.v[static_cast<std::size_t>(i)]);
        }
    if (!(dark < light) || module <= 0)
        return true;
    const double limit = (dark + light) / 2, reach = std::max(3.0, 2.0 * module);
    const int count = static_cast<int>(std::ceil(4.5 * module));
    for (const double side : {-1.0, 1.0}) {
        // (element edges lie half a sample before the sample they begin at)
        const double from = (side < 0 ? lo : hi) - 0.5 + side * 0.5 * module;
        for (const double v : {-reach, reach}) {
            const Profile q =
                sample(grey, known, x0 + from * dx + v * bx, y0 + from * dy + v * by, side * dx, side * dy, count);
            // Dark after light; the guard's own bar may reach past its end on the line where
            // the bars lean against (bx, by) a little, as in a perspective view.
            bool lightSeen = false;
            for (int k = 0; k < count; ++k) {
                if (!q.ok[static_cast<std::size_t>(k)])
                    continue;
                if (q.v[static_cast<std::size_t>(k)] >= limit)
                    lightSeen = true;
                else if (lightSeen)
                    return false;
            }
        }
    }
    return true;
}

bool scan::finishBox(double cx, double cy, double vLo, double vHi, const Settings& s, Symbol* sym)
{
    sym->halfHeight = std::max(1.0, (vHi - vLo) / 2);
    if (s.elementHeightMin > 0 && 2 * sym->halfHeight < s.elementHeightMin)
        return false;
    sym->angleDeg = directionDeg(sym->dirX, sym->dirY);
    if (s.orientationTol < 90 && lineDiff(sym->angleDeg, s.orientation) > s.orientationTol)
        return false;
    const double px = -sym->dirY, py = sym->dirX;
    const double L = sym->halfLength, H = sym->halfHeight;
    const double su[4] = {-L, L, L, -L}, sv[4] = {-H, -H, H, H};
    for (int i = 0; i < 4; ++i) {
        sym->cols[i] = cx + su[i] * sym->dirX + sv[i] * px;
        sym->rows[i] = cy + su[i] * sym->dirY + sv[i] * py;
    }
    return true;
}

namespace {

// A half of a stacked RSS-14 symbol read by one scan line, in image coordinates.
struct HalfHit {
    databar::Pair pair;
    double sx, sy, ex, ey;
};

// One scan line's profile decoded, by edges and else by levels: its hits, or for
// stacked RSS-14 the halves it reads (in image coordinates, the line starting at lx, ly).
// True where a stacked half was read.
bool decodeLine(const Profile& p, int n, double lx, double ly, double ux, double uy, const Settings& s,
                std::vector<Hit>* hits, std::vector<HalfHit>* halves, int* decoderLines)
{
    for (int mode = 0; mode < 2 && hits->empty(); ++mode) {
        const std::vector<Elem> el = mode == 0 ? binariseEdges(p, s) : binariseLevels(p, s);
        if (el.size() < 4)
            continue;
        if (s.own == OwnCode::Rss14Stacked) {
            const std::vector<databar::Pair> ps = stackedHalves(el, s);
            for (const databar::Pair& p : ps)
                halves->push_back({p, lx + p.start * ux, ly + p.start * uy, lx + p.end * ux, ly + p.end * uy});
            if (!ps.empty())
                return true;
        } else if (s.own == OwnCode::Rss14) {
            decodeRss14(el, s, hits);
        } else if (s.own == OwnCode::RssLimited) {
            decodeLimited(el, s, hits);
        } else if (s.own == OwnCode::Industrial25) {
            decodeIndustrial(el, s, hits);
        } else if (s.own == OwnCode::Pharma) {
            // The reading direction nearest to the expected orientation.
            const double a = directionDeg(ux, uy);
            double d = std::fmod(std::fabs(a - s.orientation) + 360.0, 360.0);
            if (d > 180)
                d = 360 - d;
            decodePharma(el, s, d <= 90.0, hits);
        } else if (s.format != ZXing::BarcodeFormat::None) {
            // Most lines off a code cross too few bars for any symbol: the decoder,
            // which renders and searches the whole line, is left out for them.
            const int bars = static_cast<int>(
                std::count_if(el.begin(), el.end(), [](const Elem& e) { return e.kind == 1; }));
            if (bars >= smallestSymbol(s.format).bars) {
                *hits = decodePackaged(el, n, s);
                ++*decoderLines;
                // Edges of modules of whole pixels on pixel middles come out of the
                // smoothed gradient up to a pixel off, and an EAN or UPC symbol may read
                // as other digits with a right check digit; the levels cross the mid grey
                // on those middles, where the edges are. A line whose levels read another
                // text reads nothing, by levels neither.
                if (mode == 0 && eanOrUpc(s) && !hits->empty()) {
                    const std::vector<Elem> levels = binariseLevels(p, s);
                    for (const Hit& h : *hits)
                        if (ownEdgesReadOtherwise(levels, std::min(h.start, h.end), std::max(h.start, h.end),
                                                  h.module, h.text, s)) {
                            hits->clear();
                            return false;
                        }
                }
            }
        }
    }
    return false;
}

// Whether the light beyond the ends of a line (its profile p, from lx, ly along ux, uy)
// that a PharmaCode hit's margins run to holds no mark as dark as halfway from its
// margin to its bars, as far as its quiet zone reaches; the image's or the domain's
// edge ends the look, as it ends a margin on the line.
bool quietBeyondLine(const cv::Mat& grey, const cv::Mat& known, const Profile& p, double lx, double ly, double ux,
                     double uy, const Hit& h)
{
    const int n = static_cast<int>(p.v.size());
    const int lo = std::clamp(static_cast<int>(std::min(h.start, h.end)), 0, n);
    const int hi = std::clamp(static_cast<int>(std::max(h.start, h.end)) + 1, lo, n);
    float bars = HUGE_VALF;
    for (int i = lo; i < hi; ++i)
        if (p.ok[static_cast<std::size_t>(i)])
            bars = std::min(bars, p.v[static_cast<std::size_t>(i)]);
    for (int side = 0; side < 2; ++side) {
        const double open = side == 0 ? h.openLow : h.openHigh;
        if (open <= 0)
            continue;
        // the margin's mean level on the line
        double sum = 0;
        int cnt = 0;
        for (int i = side == 0 ? 0 : hi; i < (side == 0 ? lo : n); ++i)
            if (p.ok[static_cast<std::size_t>(i)]) {
                sum += p.v[static_cast<std::size_t>(i)];
                ++cnt;
            }
        if (cnt == 0 || bars == HUGE_VALF)
            return false;
        const double limit = (sum / cnt + bars) / 2;
        const int m = static_cast<int>(std::ceil(open)) + 1;
        const double x0 = side == 0 ? lx - m * ux : lx + n * ux, y0 = side == 0 ? ly - m * uy : ly + n * uy;
        const Profile q = sample(grey, known, x0, y0, ux, uy, m);
        for (int k = 0; k < m; ++k) {
            const int i = side == 0 ? m - 1 - k : k; // from the line's end outwards
            if (!q.ok[static_cast<std::size_t>(i)])
                break;
            if (q.v[static_cast<std::size_t>(i)] < limit)
                return false;
        }
    }
    return true;
}

// Votes per text of a candidate's line hits (scan direction ux, uy): one symbol per text
// read by at least `need` lines, placed on its lines and measured across them.
void symbolsOfLines(const cv::Mat& grey, const cv::Mat& known, double ux, double uy, double halfV, int need,
                    const std::vector<LineHit>& hitsHere, const Settings& s, std::vector<Found>* found)
{
    const double vx = -uy, vy = ux;
    std::map<std::string, std::vector<LineHit>> byText;
    for (const LineHit& h : hitsHere)
        byText[h.hit.text].push_back(h);
    if (s.own == OwnCode::Pharma) {
        // With no check character a short value is read by chance here and there along
        // the lines: only the lines that read it at one place vote for it.
        for (auto& kv : byText) {
            std::vector<LineHit>& hs = kv.second;
            auto along = [&](const LineHit& h) { return (h.sx + h.ex) / 2 * ux + (h.sy + h.ey) / 2 * uy; };
            std::vector<LineHit> most;
            for (const LineHit& a : hs) {
                const double half = std::hypot(a.ex - a.sx, a.ey - a.sy) / 2;
                std::vector<LineHit> here;
                for (const LineHit& b : hs)
                    if (std::fabs(along(b) - along(a)) < half)
                        here.push_back(b);
                if (here.size() > most.size())
                    most = std::move(here);
            }
            hs = std::move(most);
        }
    }
    std::size_t best = 0;
    for (const auto& kv : byText)
        best = std::max(best, kv.second.size());
    for (const auto& kv : byText) {
        const auto& hs = kv.second;
        if (static_cast<int>(hs.size()) < need)
            continue;
        // A text read by fewer lines than a rival of the same place is a misread of it.
        if (hs.size() * 2 <= best && byText.size() > 1)
            continue;
        Found f;
        f.lines = hs;
        double dx = 0, dy = 0, mx = 0, my = 0, len = 0, mod = 0, offSum = 0;
        for (const LineHit& h : hs) {
            const double ddx = h.ex - h.sx, ddy = h.ey - h.sy;
            const double l = std::hypot(ddx, ddy);
            dx += ddx / l;
            dy += ddy / l;
            mx += (h.sx + h.ex) / 2 - h.offset * vx;
            my += (h.sy + h.ey) / 2 - h.offset * vy;
            len += l;
            mod += h.hit.module;
            offSum += h.offset;
        }
        const double cnt = static_cast<double>(hs.size());
        const double nrm = std::hypot(dx, dy);
        Symbol& sym = f.sym;
        sym.text = kv.first;
        sym.dirX = dx / nrm;
        sym.dirY = dy / nrm;
        sym.halfLength = len / cnt / 2;
        sym.module = mod / cnt;
        sym.lines = static_cast<int>(hs.size());
        const double ccx = mx / cnt, ccy = my / cnt; // on the candidate's middle line
        // Height of the bars around the lines that read the symbol.
        const double around = offSum / cnt;
        double vLo = 0, vHi = 0;
        measureHeight(grey, known, ccx, ccy, ux, uy, std::max(4.0, sym.halfLength * 0.8), around,
                      std::max(halfV * 1.6, 12.0) + 8.0, &vLo, &vHi);
        const double vMid = (vLo + vHi) / 2;
        if (!finishBox(ccx + vMid * vx, ccy + vMid * vy, vLo, vHi, s, &sym))
            continue;
        // A PharmaCode's bars are printed many narrow widths tall (millimetres at half a
        // millimetre): shorter ones are letter strokes or the grain of a surface.
        if (s.own == OwnCode::Pharma && vHi - vLo < 8 * sym.module)
            continue;
        found->push_back(std::move(f));
    }
}

// offsets, where given, gets the offsets across the lines of those scanned; decoderLines
// counts the lines that crossed bars enough for a symbol of the packaged decoder's format.
void scanCandidate(const cv::Mat& grey, const cv::Mat& known, const Candidate& c, double ux, double uy,
                   const Settings& s, std::vector<Found>* found, std::vector<HalfHit>* halves, int* decoderLines,
                   std::vector<double>* offsets = nullptr)
{
    const bool stacked = s.own == OwnCode::Rss14Stacked;
    // The line reaches beyond the candidate by the quiet zones.
    const double reach = c.halfU + std::max(24.0, 12.0 * s.elementSizeMax * 0.0 + 0.35 * c.halfU) + 16.0;
    const double vx = -uy, vy = ux;
    // Height across the scan direction, in the frame of this direction.
    double halfV = c.halfV;
    if (std::fabs(ux * c.ux + uy * c.uy) < 0.995) {
        // scanning along the long axis: the candidate's extent across it
        halfV = std::max(4.0, std::min(c.halfV, c.halfU) * 0.9);
    }
    // A stacked symbol's rows can be a few modules high: its lines cover the whole
    // candidate closely, and each row is read by its own lines.
    int lines = s.numScanlines > 0 ? s.numScanlines
                                   : stacked ? std::clamp(static_cast<int>(2 * halfV / 2.0), 6, 64)
                                             : std::clamp(static_cast<int>(2 * halfV / 5.0), 3, 16);
    lines = std::min(lines, 200);
    const double span = stacked ? 2 * halfV : std::max(0.0, 1.6 * halfV - 6.0);
    const int n = static_cast<int>(2 * reach);
    const double x0 = c.cx - reach * ux, y0 = c.cy - reach * uy;
    std::vector<LineHit> hitsHere;
    const int need = s.minIdenticalScanlines > 0 ? s.minIdenticalScanlines : defaultIdentical(s);
    std::map<std::string, int> votes;
    int bestVotes = 0, misses = 0;
    for (int k = 0; k < lines; ++k) {
        if (expired(s))
            return;
        // From the centre outwards, so that the best lines come first.
        const int idx = (k % 2 == 0) ? k / 2 : -(k + 1) / 2;
        const double step = lines > 1 ? span / (lines - 1) : 0;
        const double off = idx * step;
        const double lx = x0 + off * vx, ly = y0 + off * vy;
        const Profile p = sample(grey, known, lx, ly, ux, uy, n);
        if (offsets)
            offsets->push_back(off);
        std::vector<Hit> hits;
        if (decodeLine(p, n, lx, ly, ux, uy, s, &hits, halves, decoderLines))
            bestVotes = std::max(bestVotes, 1);
        if (s.own == OwnCode::Pharma)
            hits.erase(std::remove_if(hits.begin(), hits.end(),
                                      [&](const Hit& h) { return !quietBeyondLine(grey, known, p, lx, ly, ux, uy, h); }),
                       hits.end());
        if (s.format == ZXing::BarcodeFormat::UPCE && s.own == OwnCode::None)
            hits.erase(std::remove_if(hits.begin(), hits.end(),
                                      [&](const Hit& h) {
                                          return !upceQuietBeside(grey, known, p, lx, ly, ux, uy, -c.uy, c.ux,
                                                                  std::min(h.start, h.end), std::max(h.start, h.end),
                                                                  h.module);
                                      }),
                       hits.end());
        if (hits.empty() && bestVotes == 0)
            ++misses;
        if (stacked) {
            if (s.numScanlines <= 0 && bestVotes == 0 && misses >= 8)
                break;
            continue;
        }
        for (const Hit& h : hits) {
            LineHit lh;
            lh.hit = h;
            lh.sx = lx + h.start * ux;
            lh.sy = ly + h.start * uy;
            lh.ex = lx + h.end * ux;
            lh.ey = ly + h.end * uy;
            lh.offset = off;
            hitsHere.push_back(lh);
            const int v = ++votes[h.text];
            bestVotes = std::max(bestVotes, v);
        }
        // Enough lines agree; or the middle of the candidate holds nothing readable.
        if (bestVotes >= need + 1 || (s.numScanlines <= 0 && bestVotes == 0 && misses >= 6))
            break;
    }
    if (!stacked)
        symbolsOfLines(grey, known, ux, uy, halfV, need, hitsHere, s, found);
}

// Stacked RSS-14: a left half and a right half read by at least the demanded
// number of lines each, whose checksum agrees, that read in the same direction
// and lie above one another, make a symbol.
void joinStacked(const cv::Mat& grey, const cv::Mat& known, const std::vector<HalfHit>& halves, const Settings& s,
                 std::vector<Found>* found)
{
    const int need = s.minIdenticalScanlines > 0 ? s.minIdenticalScanlines : defaultIdentical(s);
    struct Group {
        const databar::Pair* pair;
        std::vector<const HalfHit*> hits;
        double cx = 0, cy = 0, dx = 0, dy = 0, len = 0;
    };
    std::vector<Group> groups;
    for (const HalfHit& h : halves) {
        const double mx = (h.sx + h.ex) / 2, my = (h.sy + h.ey) / 2;
        const double len = std::hypot(h.ex - h.sx, h.ey - h.sy);
        if (len <= 0)
            continue;
        Group* g = nullptr;
        for (Group& c : groups)
            if (c.pair->right == h.pair.right && c.pair->outer == h.pair.outer && c.pair->inner == h.pair.inner &&
                c.pair->finder == h.pair.finder && std::hypot(c.cx - mx, c.cy - my) < c.len)
                g = &c;
        if (!g) {
            groups.emplace_back();
            g = &groups.back();
            g->pair = &h.pair;
        }
        const double n = static_cast<double>(g->hits.size());
        g->hits.push_back(&h);
        g->cx = (g->cx * n + mx) / (n + 1);
        g->cy = (g->cy * n + my) / (n + 1);
        g->len = (g->len * n + len) / (n + 1);
        g->dx += (h.ex - h.sx) / len;
        g->dy += (h.ey - h.sy) / len;
    }
    for (const Group& l : groups) {
        if (l.pair->right || static_cast<int>(l.hits.size()) < need)
            continue;
        for (const Group& r : groups) {
            if (!r.pair->right || static_cast<int>(r.hits.size()) < need)
                continue;
            Found f;
            Symbol& sym = f.sym;
            if (!databar::joinPairs(*l.pair, *r.pair, &sym.text))
                continue;
            const double ln = std::hypot(l.dx, l.dy), rn = std::hypot(r.dx, r.dy);
            if ((l.dx * r.dx + l.dy * r.dy) / (ln * rn) < 0.97)
                continue;
            double dx = l.dx / ln + r.dx / rn, dy = l.dy / ln + r.dy / rn;
            const double nrm = std::hypot(dx, dy);
            dx /= nrm;
            dy /= nrm;
            const double px = -dy, py = dx;
            // The rows start and end together, one above the other.
            const double len = (l.len + r.len) / 2;
            const double along = (r.cx - l.cx) * dx + (r.cy - l.cy) * dy;
            const double across = (r.cx - l.cx) * px + (r.cy - l.cy) * py;
            if (std::fabs(along) > 0.2 * len || std::fabs(across) > 1.5 * len)
                continue;
            double mod = 0;
            for (const Group* g : {&l, &r})
                for (const HalfHit* h : g->hits)
                    mod += h->pair.module;
            sym.lines = static_cast<int>(l.hits.size() + r.hits.size());
            sym.module = mod / sym.lines;
            sym.dirX = dx;
            sym.dirY = dy;
            sym.halfLength = len / 2;
            const double cx = (l.cx + r.cx) / 2, cy = (l.cy + r.cy) / 2;
            double vLo = 1e9, vHi = -1e9;
            for (const Group* g : {&l, &r}) {
                const double around = (g->cx - cx) * px + (g->cy - cy) * py;
                double lo = 0, hi = 0;
                measureHeight(grey, known, cx, cy, dx, dy, std::max(4.0, 0.8 * sym.halfLength), around,
                              std::max(12.0, 0.8 * len), &lo, &hi);
                vLo = std::min(vLo, lo);
                vHi = std::max(vHi, hi);
            }
            if (!finishBox(cx + (vLo + vHi) / 2 * px, cy + (vLo + vHi) / 2 * py, vLo, vHi, s, &sym))
                continue;
            found->push_back(std::move(f));
        }
    }
}

// The 2-D component of a composite symbol, above the linear one: scan lines parallel
// to the symbol in its reading direction, from its bottom edge upwards (the measured
// bar height can include the component), until no row of the component has been seen
// for a few modules. On success the text gets the component's data and the rectangle
// covers both components.
void readComposite(const cv::Mat& grey, const cv::Mat& known, const Settings& s, Symbol* sym)
{
    const double m = sym->module;
    if (m <= 0)
        return;
    const double ux = sym->dirX, uy = sym->dirY;
    const double upx = uy, upy = -ux;
    const double cx = (sym->cols[0] + sym->cols[2]) / 2, cy = (sym->rows[0] + sym->rows[2]) / 2;
    const double reach = sym->halfLength + 16 * m;
    const int n = static_cast<int>(2 * reach);
    const double H = sym->halfHeight;
    std::vector<composite::RowRead> rows;
    double last = -1;
    // A coarse pass (about one line per row of the component) tells whether there is
    // one at all; only then lines close together read every row several times.
    for (const double step : {std::max(1.0, 1.5 * m), std::max(0.5, 0.4 * m)}) {
        rows.clear();
        last = -1;
        for (double d = -H; d < H + 100 * m; d += step) {
            if (last < 0 ? d > H + 8 * m : d - last > 6 * m)
                break;
            if (expired(s))
                return;
            const Profile p = sample(grey, known, cx + d * upx - reach * ux, cy + d * upy - reach * uy, ux, uy, n);
            for (const databar::Runs& r : runsOf(binariseEdges(p, s))) {
                const std::vector<composite::RowRead> got = composite::readRows(r, m);
                if (!got.empty())
                    last = d;
                rows.insert(rows.end(), got.begin(), got.end());
            }
        }
        if (!composite::anyFormat(rows))
            return;
    }
    std::string text;
    if (!composite::decode(rows, &text))
        return;
    sym->text += "|" + text;
    const double top = std::max(H, last + m), mid = (top - H) / 2;
    sym->halfHeight = (top + H) / 2;
    const double ncx = cx + mid * upx, ncy = cy + mid * upy, L = sym->halfLength, HH = sym->halfHeight;
    const double px = -uy, py = ux;
    const double su[4] = {-L, L, L, -L}, sv[4] = {-HH, -HH, HH, HH};
    for (int i = 0; i < 4; ++i) {
        sym->cols[i] = ncx + su[i] * ux + sv[i] * px;
        sym->rows[i] = ncy + su[i] * uy + sv[i] * py;
    }
}

// A candidate scanned along its bar normal and, as the settings ask, its long axis; a
// stacked RSS-14 candidate also along directions turned a little either way.
// scanned, where given, gets the offsets across the bar normal of its lines along it.
void scanCandidateAllWays(const cv::Mat& grey, const cv::Mat& known, const Candidate& c, const Settings& s,
                          std::vector<Found>* all, std::vector<HalfHit>* halves, int* decoderLines,
                          std::vector<double>* scanned = nullptr)
{
    // A candidate far from the expected orientation cannot hold a symbol of it.
    const double axisDiff = std::acos(std::min(1.0, std::fabs(c.ux * c.ax + c.uy * c.ay))) * 180.0 / kPi;
    const std::size_t halvesBefore = halves->size();
    std::vector<std::pair<double, double>> dirs;
    if (s.slanted != 2 || axisDiff < 3.0)
        dirs.emplace_back(c.ux, c.uy);
    if (s.slanted != 0 && axisDiff >= 3.0 && axisDiff < 60.0)
        dirs.emplace_back(c.ax, c.ay);
    for (std::size_t d = 0; d < dirs.size(); ++d) {
        const double a = directionDeg(dirs[d].first, dirs[d].second);
        if (s.orientationTol < 90 && lineDiff(a, s.orientation) > s.orientationTol + 12.0)
            continue;
        const std::size_t before = all->size() + halves->size();
        scanCandidate(grey, known, c, dirs[d].first, dirs[d].second, s, all, halves, decoderLines,
                      d == 0 ? scanned : nullptr);
        // "auto": the long axis only when the bar normal read nothing
        if (s.slanted == 1 && all->size() + halves->size() > before)
            break;
    }
    // The rows of a stacked symbol that a perspective view shears no longer run
    // along the bar normal, and lines along it drift out of the few modules of a
    // row: while a half has too few lines, directions turned a little either way
    // follow the rows.
    if (s.own == OwnCode::Rss14Stacked && s.slanted != 2) {
        const int need = s.minIdenticalScanlines > 0 ? s.minIdenticalScanlines : defaultIdentical(s);
        auto tooFew = [&]() {
            int left = 0, right = 0;
            for (std::size_t i = halvesBefore; i < halves->size(); ++i)
                ++((*halves)[i].pair.right ? right : left);
            return left < need || right < need;
        };
        for (const double turn : {-4.0, 4.0, -8.0, 8.0, -12.0, 12.0}) {
            if (!tooFew())
                break;
            const double t = turn * kPi / 180.0, cs = std::cos(t), sn = std::sin(t);
            const double tx = c.ux * cs - c.uy * sn, ty = c.ux * sn + c.uy * cs;
            if (s.orientationTol < 90 && lineDiff(directionDeg(tx, ty), s.orientation) > s.orientationTol + 12.0)
                continue;
            scanCandidate(grey, known, c, tx, ty, s, all, halves, decoderLines);
        }
    }
}

// A candidate whose lines crossed bars enough for a symbol yet read none, turned upright
// at twice its size and read by the packaged decoder's rows as a whole domain is: narrow
// elements of a turned symbol blur on scan lines across the pixel grid, and the rows of
// the upright look keep them apart. The look spans the candidate's length and a strip
// across the middle of its bars (or of its band); a symbol read there is placed, measured
// and checked in the image as the scan lines' symbols are.
void uprightLook(const cv::Mat& grey, const cv::Mat& known, const Candidate& c, const Settings& s,
                 std::vector<Found>* all)
{
    constexpr double kUp = 2.0;
    const double cx = c.cx - c.bandV * c.uy, cy = c.cy + c.bandV * c.ux;
    const double halfU = c.halfU + std::max(24.0, 0.35 * c.halfU) + 16.0;
    const double halfV = std::min(c.bandHalf > 0 ? c.bandHalf : c.halfV, 16.0) + 4.0;
    // Turned upright at the image's scale (cubic), then enlarged (cubic): the turn of the
    // large look cost several times more.
    const int w1 = static_cast<int>(2 * halfU), h1 = static_cast<int>(2 * halfV);
    const int w = 2 * w1, h = 2 * h1;
    // From the upright pixels to the image's: (x, y) -> centre + (x - w1/2) u + (y - h1/2) v;
    // from the enlarged look's to the upright ones: x -> (x + 0.5) / 2 - 0.5.
    const cv::Matx23d turn(c.ux, -c.uy, cx - (c.ux * w1 / 2 - c.uy * h1 / 2), c.uy, c.ux,
                           cy - (c.uy * w1 / 2 + c.ux * h1 / 2));
    const double ux = c.ux / kUp, uy = c.uy / kUp;
    const cv::Matx23d toImage(ux, -uy, turn(0, 2) - 0.25 * (c.ux - c.uy), uy, ux, turn(1, 2) - 0.25 * (c.uy + c.ux));
    auto mapped = [&](double x, double y) {
        return cv::Point2d(toImage(0, 0) * x + toImage(0, 1) * y + toImage(0, 2),
                           toImage(1, 0) * x + toImage(1, 1) * y + toImage(1, 2));
    };
    // The look's images lie in the localisation's block, spent by now: fresh buffers for
    // a long candidate's look took 40-50 new pages of a first read in a new process.
    const std::size_t lookPixels = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    const std::size_t uprightPixels = static_cast<std::size_t>(w1) * static_cast<std::size_t>(h1);
    const std::size_t roomBytes = ScratchCarver::bytes<std::uint8_t>(uprightPixels) +
                                  2 * ScratchCarver::bytes<std::uint8_t>(lookPixels) + doubleCubicRoom(h1, w1);
    ScratchCarver room(spentLocalisationRoom(roomBytes), roomBytes);
    cv::Mat upright(h1, w1, CV_8UC1, room.take<std::uint8_t>(uprightPixels));
    cv::Mat up(h, w, CV_8UC1, room.take<std::uint8_t>(lookPixels)), upKnown;
    std::uint8_t* const knownRoom = room.take<std::uint8_t>(lookPixels);
    warpCubic(grey, turn, w1, h1, &upright);
    doubleCubic(upright, &up, room.at());
    // Pixels of the look beyond the image or the domain are unknown.
    bool inside = known.empty();
    for (const cv::Point2d q : {mapped(0, 0), mapped(w - 1, 0), mapped(0, h - 1), mapped(w - 1, h - 1)})
        inside = inside && q.x >= 0 && q.y >= 0 && q.x <= grey.cols - 1 && q.y <= grey.rows - 1;
    if (!inside) {
        upKnown = cv::Mat(h, w, CV_8UC1, knownRoom);
        upKnown.setTo(0);
        const bool hasKnown = !known.empty();
        // Along a row of the look each of a pixel's four bounds holds on an interval of it
        // (its image coordinates, and their nearest whole numbers, follow x monotonically):
        // the row's pixels in the image are where all four hold, found by bisection.
        for (int y = 0; y < h; ++y) {
            int lo = 0, hi = w;
            const auto bound = [&](auto holds) {
                const bool first = holds(0);
                if (first == holds(w - 1)) {
                    if (!first)
                        hi = 0;
                    return;
                }
                int a = 0, b = w - 1; // holds(a) == first != holds(b)
                while (b - a > 1) {
                    const int m = a + (b - a) / 2;
                    (holds(m) == first ? a : b) = m;
                }
                if (first)
                    hi = std::min(hi, b);
                else
                    lo = std::max(lo, b);
            };
            const auto col = [&](int x) { return nearestWhole(mapped(x, y).x); };
            const auto row = [&](int x) { return nearestWhole(mapped(x, y).y); };
            bound([&](int x) { return col(x) >= 0; });
            bound([&](int x) { return col(x) < grey.cols; });
            bound([&](int x) { return row(x) >= 0; });
            bound([&](int x) { return row(x) < grey.rows; });
            std::uint8_t* k = upKnown.ptr<std::uint8_t>(y);
            for (int x = lo; x < hi; ++x) {
                if (!hasKnown) {
                    k[x] = 255;
                    continue;
                }
                const cv::Point2d q = mapped(x, y);
                const long long xi = nearestWhole(q.x), yi = nearestWhole(q.y);
                k[x] = known.ptr<std::uint8_t>(static_cast<int>(yi))[xi] ? 255 : 0;
            }
        }
    }
    Settings us = s;
    us.elementSizeMin *= kUp;
    us.elementSizeMax *= kUp;
    us.elementHeightMin = -1.0; // the strip is lower than the bars: told in the image
    us.orientationTol = 90.0;
    us.maxSymbols = 1; // a candidate holds one symbol
    for (const Symbol& got : libraryFirst(up, upKnown, us, true)) {
        Found f;
        Symbol& sym = f.sym;
        sym.text = got.text;
        sym.dirX = c.ux * got.dirX - c.uy * got.dirY;
        sym.dirY = c.uy * got.dirX + c.ux * got.dirY;
        sym.module = got.module / kUp;
        sym.halfLength = got.halfLength / kUp;
        sym.lines = got.lines;
        const cv::Point2d mid = mapped((got.cols[0] + got.cols[2]) / 2, (got.rows[0] + got.rows[2]) / 2);
        double vLo = 0, vHi = 0;
        measureHeight(grey, known, mid.x, mid.y, sym.dirX, sym.dirY, std::max(4.0, 0.8 * sym.halfLength), 0.0,
                      std::max(12.0, 0.6 * sym.halfLength) + 8.0, &vLo, &vHi);
        if (vHi - vLo < std::max(4.0, 3.0 * sym.module))
            continue;
        const double px = -sym.dirY, py = sym.dirX, vMid = (vLo + vHi) / 2;
        if (!finishBox(mid.x + vMid * px, mid.y + vMid * py, vLo, vHi, s, &sym))
            continue;
        all->push_back(std::move(f));
    }
}

// The image averaged three by three pixels, read by the packaged decoder's rows first;
// a symbol read there is measured and checked in the image as the scan lines' are.
void smallLook(const cv::Mat& grey, const cv::Mat& known, const Settings& s, std::vector<Found>* all)
{
    constexpr int kDown = 3; // areaThird's
    cv::Mat small, smallKnown;
    areaThird(grey, &small);
    // A small pixel belongs to the domain where all nine of its pixels do.
    if (!known.empty()) {
        areaThird(known, &smallKnown);
        cv::threshold(smallKnown, smallKnown, 254, 255, cv::THRESH_BINARY);
    }
    Settings ss = s;
    ss.elementSizeMin /= kDown;
    ss.elementSizeMax /= kDown;
    ss.elementHeightMin = -1.0; // told in the image
    for (const Symbol& got : libraryFirst(small, smallKnown, ss)) {
        Found f;
        Symbol& sym = f.sym;
        sym = got;
        sym.module = got.module * kDown;
        sym.halfLength = got.halfLength * kDown;
        // (a small pixel's centre lies at the middle one of its three)
        const double mx = kDown * (got.cols[0] + got.cols[2]) / 2 + 1, my = kDown * (got.rows[0] + got.rows[2]) / 2 + 1;
        double vLo = 0, vHi = 0;
        measureHeight(grey, known, mx, my, sym.dirX, sym.dirY, std::max(4.0, 0.8 * sym.halfLength), 0.0,
                      std::max(12.0, 0.6 * sym.halfLength) + 8.0, &vLo, &vHi);
        if (vHi - vLo < std::max(4.0, 3.0 * sym.module))
            continue;
        const double px = -sym.dirY, py = sym.dirX, vMid = (vLo + vHi) / 2;
        if (!finishBox(mx + vMid * px, my + vMid * py, vLo, vHi, s, &sym))
            continue;
        all->push_back(std::move(f));
    }
}

// One symbol per text and place: candidates can overlap, and the symbol read by more lines stays.
void addUnique(std::vector<Found>& all, std::vector<Symbol>* symbols)
{
    for (Found& f : all) {
        bool dup = false;
        for (Symbol& g : *symbols) {
            const double gx = (g.cols[0] + g.cols[2]) / 2, gy = (g.rows[0] + g.rows[2]) / 2;
            const double fx = (f.sym.cols[0] + f.sym.cols[2]) / 2, fy = (f.sym.rows[0] + f.sym.rows[2]) / 2;
            if (g.text == f.sym.text && std::hypot(gx - fx, gy - fy) < std::max(g.halfLength, f.sym.halfLength)) {
                dup = true;
                if (f.sym.lines > g.lines)
                    g = f.sym;
            }
        }
        if (!dup)
            symbols->push_back(f.sym);
    }
}

Outcome readSymbols(const cv::Mat& grey, const cv::Mat& known, const Settings& s)
{
    Outcome out;
    if (s.own == OwnCode::RssExpandedStacked) {
        out.symbols = readExpandedStacked(grey, known, s, true, Looks::Both, &out.timedOut);
        if (s.maxSymbols > 0 && static_cast<int>(out.symbols.size()) > s.maxSymbols)
            out.symbols.resize(static_cast<std::size_t>(s.maxSymbols));
        return out;
    }
    // The packaged decoder's symbologies: its own scan of the whole domain first; our
    // localisation and scan lines only when it reads nothing.
    if (s.format != ZXing::BarcodeFormat::None && !s.composite) {
        out.symbols = libraryFirst(grey, known, s);
        if (expired(s))
            out.timedOut = true;
        if (!out.symbols.empty() || out.timedOut)
            return out;
        // A turned RSS Expanded symbol: the decoder on each candidate turned upright.
        if (s.format == ZXing::BarcodeFormat::DataBarExpanded) {
            out.symbols = readExpandedStacked(grey, known, s, false, Looks::Plain, &out.timedOut);
            if (!out.symbols.empty() || out.timedOut)
                return out;
        }
    }
    std::vector<Found> all;
    std::vector<HalfHit> halves;
    std::vector<Candidate> cands = localise(grey, known, s);
    // Per candidate: the offsets of its lines, and whether they crossed bars enough for
    // a symbol of the packaged decoder's format.
    std::vector<std::vector<double>> scanned(cands.size());
    std::vector<int> decoderLines(cands.size(), 0);
    const auto enough = [&]() {
        // Enough symbols for the caller; stacked halves join only after every candidate.
        return s.maxSymbols > 0 && s.own != OwnCode::Rss14Stacked && static_cast<int>(all.size()) >= s.maxSymbols;
    };
    for (std::size_t i = 0; i < cands.size(); ++i) {
        if (expired(s)) {
            out.timedOut = true;
            break;
        }
        scanCandidateAllWays(grey, known, cands[i], s, &all, &halves, &decoderLines[i], &scanned[i]);
        if (enough())
            break;
    }
    // Where no candidate read anything (neither costs a frame whose candidates read):
    if (all.empty() && halves.empty() && !out.timedOut) {
        // A region whose edges gather in a band (a code among text lines of its direction),
        // where no line of the region crossed the band's middle: the band as a candidate of
        // its own (unless the lines of a candidate are set).
        if (s.numScanlines <= 0 && s.own != OwnCode::Rss14Stacked) {
            findBands(grey, &cands);
            for (std::size_t i = 0; i < cands.size() && !enough() && !expired(s); ++i) {
                const Candidate& c = cands[i];
                if (c.bandHalf <= 0 || std::any_of(scanned[i].begin(), scanned[i].end(), [&](double off) {
                        return std::fabs(off - c.bandV) <= std::max(2.0, 0.5 * c.bandHalf);
                    }))
                    continue;
                Candidate band = c;
                band.cx -= c.bandV * c.uy;
                band.cy += c.bandV * c.ux;
                band.halfV = c.bandHalf;
                band.bandV = band.bandHalf = 0;
                scanCandidateAllWays(grey, known, band, s, &all, &halves, &decoderLines[i]);
            }
        }
        // Then the first candidate whose lines crossed bars enough, upright; not for 2/5
        // Interleaved, whose parts read as shorter symbols where noise breaks a digit pair.
        int upright = 0;
        for (std::size_t i = 0; i < cands.size() && all.empty() && upright < 1 && !expired(s); ++i)
            if (decoderLines[i] > 0 && s.format != ZXing::BarcodeFormat::None && s.format != ZXing::BarcodeFormat::ITF &&
                !s.composite) {
                ++upright;
                uprightLook(grey, known, cands[i], s, &all);
            }
        // Last, a large photo's rows a third as long (still 400 pixels or more): where
        // sensor noise splits its wide bars on every line, three by three pixels
        // averaged keep them whole.
        if (all.empty() && halves.empty() && !expired(s) && s.format != ZXing::BarcodeFormat::None && !s.composite &&
            std::min(grey.cols, grey.rows) >= 1200)
            smallLook(grey, known, s, &all);
        if (expired(s))
            out.timedOut = true;
    }
    joinStacked(grey, known, halves, s, &all);
    if (expired(s))
        out.timedOut = true;
    addUnique(all, &out.symbols);
    // A sharp RSS Expanded symbol that nothing else read: its candidates stretched, last,
    // as our own lines place what they read more closely than a candidate's box.
    if (out.symbols.empty() && !out.timedOut && s.format == ZXing::BarcodeFormat::DataBarExpanded && !s.composite)
        out.symbols = readExpandedStacked(grey, known, s, false, Looks::Stretched, &out.timedOut, &cands);
    if (s.maxSymbols > 0 && static_cast<int>(out.symbols.size()) > s.maxSymbols)
        out.symbols.resize(static_cast<std::size_t>(s.maxSymbols));
    if (s.composite && isRss(s))
        for (Symbol& sym : out.symbols)
            readComposite(grey, known, s, &sym);
    return out;
}

} // namespace

Outcome read(const cv::Mat& grey, const cv::Mat& known, const Settings& s)
{
    Outcome out = readSymbols(grey, known, s);
    if (eanOrUpc(s))
        for (Symbol& sym : out.symbols)
            fitToDataBars(grey, known, &sym);
    return out;
}

} // namespace linear
} // namespace mv
