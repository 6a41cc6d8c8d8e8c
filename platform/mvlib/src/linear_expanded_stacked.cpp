// RSS Expanded Stacked: the packaged decoder joins the pairs of a stacked symbol's rows
// while it scans an upright image row by row. It reads the domain as it is first; when
// that reads nothing, each candidate region is turned upright (its bars vertical) into
// an image of its own and read there. The decoder runs with one symbol and one line
// wanted, so that it stops at its first result and never compares results of several
// rows (where its assertions end the process). A read that joined several rows gives the
// columns of the pairs it read on rows backwards mirrored across the image: its
// direction comes from its rows' order (the first pair's row above the last pair's when
// the symbol reads forwards), its place from the candidate's box or, on the whole domain,
// from the bars of its first and last pairs' rows.
#include "linear_scan_internal.h"

#include <ZXing/ReadBarcode.h>

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>

namespace mv {
namespace linear {
namespace scan {

namespace {

bool readOnce(const cv::Mat& m, std::string* text, double xs[4], double ys[4])
{
    if (m.cols < 8 || m.rows < 2)
        return false;
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::DataBarExpanded);
    hints.setTryHarder(true);
    hints.setTryRotate(false);
    hints.setTryDownscale(false);
    hints.setIsPure(false);
    hints.setMinLineCount(1);
    hints.setMaxNumberOfSymbols(1);
    const ZXing::Results rs = ZXing::ReadBarcodes(
        ZXing::ImageView(m.ptr<std::uint8_t>(0), m.cols, m.rows, ZXing::ImageFormat::Lum, static_cast<int>(m.step)),
        hints);
    for (const ZXing::Result& r : rs) {
        if (!r.isValid() || r.text().empty())
            continue;
        *text = r.text();
        for (int i = 0; i < 4; ++i) {
            xs[i] = r.position()[i].x;
            ys[i] = r.position()[i].y;
        }
        return true;
    }
    return false;
}

// The decoder misses many a sharp symbol whose modules are a whole number of pixels
// wide: where it reads nothing, the image once more stretched by a quarter along its
// rows, the corners mapped back. A candidate's stretched look on its own (below) keeps
// no more than kStretchedRows rows: the decoder tries every row, and a symbol row spans
// many.
constexpr double kStretch = 1.25;
constexpr int kStretchedRows = 48;

bool readUpright(const cv::Mat& m, std::string* text, double xs[4], double ys[4], Looks looks)
{
    if (looks != Looks::Stretched && readOnce(m, text, xs, ys))
        return true;
    if (looks == Looks::Plain)
        return false;
    if (m.cols < 8 || m.rows < 2 || static_cast<double>(m.cols) * m.rows > 8e6)
        return false;
    cv::Mat wide;
    cv::resize(m, wide, cv::Size(static_cast<int>(std::lround(m.cols * kStretch)), m.rows), 0, 0, cv::INTER_LINEAR);
    if (!readOnce(wide, text, xs, ys))
        return false;
    for (int i = 0; i < 4; ++i)
        xs[i] = (xs[i] + 0.5) / kStretch - 0.5;
    return true;
}

// A read that joined pairs of several rows: its first pair's row (top left) and its
// last pair's (bottom left) differ, and so do their pixels (a one-row symbol's pairs may
// come from scan lines some way apart across the same bars).
bool joinedRows(const cv::Mat& m, const double ys[4])
{
    const int r0 = std::clamp(static_cast<int>(std::lround(ys[0])), 0, m.rows - 1);
    const int r1 = std::clamp(static_cast<int>(std::lround(ys[3])), 0, m.rows - 1);
    if (std::abs(r1 - r0) < 2)
        return false;
    const std::uint8_t* a = m.ptr<std::uint8_t>(r0);
    const std::uint8_t* b = m.ptr<std::uint8_t>(r1);
    double sa = 0, sb = 0, saa = 0, sbb = 0, sab = 0;
    for (int x = 0; x < m.cols; ++x) {
        sa += a[x];
        sb += b[x];
        saa += static_cast<double>(a[x]) * a[x];
        sbb += static_cast<double>(b[x]) * b[x];
        sab += static_cast<double>(a[x]) * b[x];
    }
    const double n = m.cols, va = saa - sa * sa / n, vb = sbb - sb * sb / n;
    if (va <= 0 || vb <= 0)
        return true;
    return (sab - sa * sb / n) / std::sqrt(va * vb) < 0.8;
}

// Edges of a row: steps of at least a quarter of the row's grey range, one per run of
// steps of a sign.
std::vector<int> rowEdges(const cv::Mat& grey, double y)
{
    const int r = std::clamp(static_cast<int>(std::lround(y)), 0, grey.rows - 1);
    const std::uint8_t* p = grey.ptr<std::uint8_t>(r);
    const auto [mn, mx] = std::minmax_element(p, p + grey.cols);
    const int step = std::max(8, (*mx - *mn) / 4);
    std::vector<int> at;
    int sign = 0;
    for (int x = 0; x + 1 < grey.cols; ++x) {
        const int d = p[x + 1] - p[x];
        if (std::abs(d) >= step && (d > 0 ? 1 : -1) != sign) {
            sign = d > 0 ? 1 : -1;
            at.push_back(x);
        }
    }
    return at;
}

int edgesIn(const std::vector<int>& edges, double a, double b)
{
    const double lo = std::min(a, b), hi = std::max(a, b);
    return static_cast<int>(std::count_if(edges.begin(), edges.end(), [&](int x) { return x >= lo && x <= hi; }));
}

// The bars of a row about a pair's span lo..hi: on to either side while the next edge
// lies within gap pixels.
void barsAbout(const std::vector<int>& edges, double gap, double* lo, double* hi)
{
    for (bool grown = true; grown;) {
        grown = false;
        for (int x : edges)
            if ((x < *lo && x >= *lo - gap) || (x > *hi && x <= *hi + gap)) {
                *lo = std::min(*lo, static_cast<double>(x));
                *hi = std::max(*hi, static_cast<double>(x) + 1);
                grown = true;
            }
    }
}

// A read of joined rows from a whole upright image gives its first pair by the top
// corners and its last by the bottom ones, each either where it lies or mirrored across
// the image: the first pair runs in the reading direction (dirX along the rows), the last
// lies where its row crosses more edges. The corners then span the bars of both rows.
void placeJoined(const cv::Mat& grey, double dirX, double xs[4], const double ys[4])
{
    const double far = grey.cols - 1.0;
    if ((xs[1] - xs[0]) * dirX < 0) {
        xs[0] = far - xs[0];
        xs[1] = far - xs[1];
    }
    const std::vector<int> top = rowEdges(grey, ys[0]), bottom = rowEdges(grey, ys[3]);
    if (edgesIn(bottom, far - xs[3], far - xs[2]) > edgesIn(bottom, xs[3], xs[2])) {
        xs[2] = far - xs[2];
        xs[3] = far - xs[3];
    }
    // A pair spans 49 modules; the widest gap between a symbol's edges is 8 modules.
    const double gap = 10.0 * std::fabs(xs[1] - xs[0]) / 49.0 + 2.0;
    double lo = std::min(xs[0], xs[1]), hi = std::max(xs[0], xs[1]);
    barsAbout(top, gap, &lo, &hi);
    double lo2 = std::min(xs[2], xs[3]), hi2 = std::max(xs[2], xs[3]);
    barsAbout(bottom, gap, &lo2, &hi2);
    lo = std::min(lo, lo2);
    hi = std::max(hi, hi2);
    xs[0] = xs[3] = dirX > 0 ? lo : hi;
    xs[1] = xs[2] = dirX > 0 ? hi : lo;
}

// The symbol whose decoder corners (image coordinates: top left, top right, bottom
// right, bottom left in reading order) are given, inside the candidate box when one
// read it, reading along dir where that is given, or false when it fails a check.
bool makeSymbol(const cv::Mat& grey, const cv::Mat& known, const std::string& text, const double xs[4],
                const double ys[4], const Candidate* box, const double* dir, const Settings& s, Symbol* sym)
{
    double dx = (xs[1] - xs[0]) + (xs[2] - xs[3]), dy = (ys[1] - ys[0]) + (ys[2] - ys[3]);
    double nrm = std::hypot(dx, dy);
    if (dir) {
        dx = dir[0];
        dy = dir[1];
        nrm = std::hypot(dx, dy);
    } else if (nrm < 4) {
        return false;
    }
    dx /= nrm;
    dy /= nrm;
    if (!box) {
        // The decoder's rows run along the image rows however the symbol lies: its bar
        // normal is the dominant gradient direction inside the corners' box.
        const int x0 = std::max(1, static_cast<int>(*std::min_element(xs, xs + 4))),
                  x1 = std::min(grey.cols - 2, static_cast<int>(*std::max_element(xs, xs + 4)));
        const int y0 = std::max(1, static_cast<int>(*std::min_element(ys, ys + 4)) - 4),
                  y1 = std::min(grey.rows - 2, static_cast<int>(*std::max_element(ys, ys + 4)) + 4);
        double jxx = 0, jyy = 0, jxy = 0;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                const double gx = grey.at<std::uint8_t>(y, x + 1) - grey.at<std::uint8_t>(y, x - 1);
                const double gy = grey.at<std::uint8_t>(y + 1, x) - grey.at<std::uint8_t>(y - 1, x);
                jxx += gx * gx;
                jyy += gy * gy;
                jxy += gx * gy;
            }
        const double phi = 0.5 * std::atan2(2 * jxy, jxx - jyy);
        const double tx = std::cos(phi), ty = std::sin(phi), sign = tx * dx + ty * dy >= 0 ? 1.0 : -1.0;
        dx = sign * tx;
        dy = sign * ty;
    }
    const double px = -dy, py = dx;
    double u0 = 1e18, u1 = -1e18, v0 = 1e18, v1 = -1e18;
    for (int i = 0; i < 4; ++i) {
        u0 = std::min(u0, xs[i] * dx + ys[i] * dy);
        u1 = std::max(u1, xs[i] * dx + ys[i] * dy);
        v0 = std::min(v0, xs[i] * px + ys[i] * py);
        v1 = std::max(v1, xs[i] * px + ys[i] * py);
    }
    // The decoder's corners lie on the scan lines that read the outer rows, about the
    // pairs it read; a candidate region that read it covers its bars.
    const double uMid = box ? box->cx * dx + box->cy * dy : (u0 + u1) / 2;
    const double vMid = box ? box->cx * px + box->cy * py : (v0 + v1) / 2;
    const double cx = uMid * dx + vMid * px, cy = uMid * dy + vMid * py;
    const double halfLen = std::max(2.0, box ? box->halfU : (u1 - u0) / 2);
    if (box) {
        v0 = vMid - box->halfV;
        v1 = vMid + box->halfV;
    }
    // The narrow element along the middle line (a data row or a separator: both have
    // elements of one module).
    const int n = static_cast<int>(2 * halfLen + 8);
    const Profile p = sample(grey, known, cx - (halfLen + 4) * dx, cy - (halfLen + 4) * dy, dx, dy, n);
    const double module = narrowWidth(binariseEdges(p, s), 2.0, n - 2.0);
    if (module <= 0 || module < 0.9 * s.elementSizeMin || module > 1.1 * s.elementSizeMax)
        return false;
    double vLo = 0, vHi = 0;
    measureHeight(grey, known, cx, cy, dx, dy, 0.8 * halfLen, 0.0, (v1 - v0) / 2 + std::max(12.0, 0.3 * halfLen),
                  &vLo, &vHi);
    vLo = std::min(vLo, v0 - vMid);
    vHi = std::max(vHi, v1 - vMid);
    sym->text = text;
    sym->dirX = dx;
    sym->dirY = dy;
    sym->module = module;
    sym->lines = 1;
    sym->halfLength = halfLen;
    return finishBox(cx + (vLo + vHi) / 2 * px, cy + (vLo + vHi) / 2 * py, vLo, vHi, s, sym);
}

bool seen(const std::vector<Symbol>& out, const Symbol& sym)
{
    for (const Symbol& o : out) {
        const double ox = (o.cols[0] + o.cols[2]) / 2, oy = (o.rows[0] + o.rows[2]) / 2;
        const double sx = (sym.cols[0] + sym.cols[2]) / 2, sy = (sym.rows[0] + sym.rows[2]) / 2;
        if (o.text == sym.text && std::hypot(ox - sx, oy - sy) < std::max(o.halfLength, sym.halfLength))
            return true;
    }
    return false;
}

} // namespace

std::vector<Symbol> readExpandedStacked(const cv::Mat& grey, const cv::Mat& known, const Settings& s, bool wholeDomain,
                                        Looks looks, bool* timedOut, const std::vector<Candidate>* cands)
{
    std::vector<Symbol> out;
    std::string text;
    double xs[4], ys[4];
    Symbol sym;
    if (wholeDomain && readUpright(grey, &text, xs, ys, looks)) {
        const bool joined = joinedRows(grey, ys);
        double dir[2] = {ys[3] > ys[0] ? 1.0 : -1.0, 0.0};
        if (joined)
            placeJoined(grey, dir[0], xs, ys);
        if (makeSymbol(grey, known, text, xs, ys, nullptr, joined ? dir : nullptr, s, &sym))
            out.push_back(sym);
    }
    if (!out.empty())
        return out;
    // Each candidate turned so that its rows run along the image rows.
    int tried = 0;
    const std::vector<Candidate> found = cands ? std::vector<Candidate>() : localise(grey, known, s);
    for (const Candidate& c : cands ? *cands : found) {
        if (expired(s)) {
            *timedOut = true;
            break;
        }
        // The stretched look on its own (one-row RSS Expanded, after everything else read
        // nothing) only for the strongest few, warped stretched at once with few rows: it
        // costs a frame without a symbol most.
        if (++tried > (looks == Looks::Stretched ? 3 : 12) ||
            (s.maxSymbols > 0 && static_cast<int>(out.size()) >= s.maxSymbols))
            break;
        // The symbol's rows run along its bar normal.
        const double ux = c.ux, uy = c.uy, vx = -uy, vy = ux, halfU = c.halfU, halfV = c.halfV;
        const int w = static_cast<int>(2 * (1.25 * halfU + 12)), h = static_cast<int>(2 * (1.4 * halfV + 12));
        if (w < 16 || h < 4 || static_cast<double>(w) * h > 16e6)
            continue;
        // dst (x, y) comes from c + (x - w/2) u + (y - h/2) v; the stretched look alone
        // takes (x, y) from ((x + 1/2) fx - 1/2, (y + 1/2) fy - 1/2) of that.
        const bool direct = looks == Looks::Stretched;
        const int dw = direct ? static_cast<int>(std::lround(w * kStretch)) : w;
        const int dh = direct ? std::min(h, kStretchedRows) : h;
        const double fx = static_cast<double>(w) / dw, fy = static_cast<double>(h) / dh;
        const double ox = 0.5 * fx - 0.5 - w / 2.0, oy = 0.5 * fy - 0.5 - h / 2.0;
        cv::Mat map = (cv::Mat_<double>(2, 3) << ux * fx, vx * fy, c.cx + ux * ox + vx * oy, uy * fx, vy * fy,
                       c.cy + uy * ox + vy * oy);
        cv::Mat upright;
        cv::warpAffine(grey, upright, map, cv::Size(dw, dh), cv::INTER_LINEAR | cv::WARP_INVERSE_MAP,
                       cv::BORDER_REPLICATE);
        if (direct ? !readOnce(upright, &text, xs, ys) : !readUpright(upright, &text, xs, ys, looks))
            continue;
        const bool joined = joinedRows(upright, ys);
        for (int i = 0; i < 4; ++i) {
            xs[i] = (xs[i] + 0.5) * fx - 0.5;
            ys[i] = (ys[i] + 0.5) * fy - 0.5;
        }
        const double sign = ys[3] > ys[0] ? 1.0 : -1.0;
        const double dir[2] = {sign * ux, sign * uy};
        for (int i = 0; i < 4; ++i) {
            const double x = xs[i], y = ys[i];
            xs[i] = c.cx + (x - w / 2.0) * ux + (y - h / 2.0) * vx;
            ys[i] = c.cy + (x - w / 2.0) * uy + (y - h / 2.0) * vy;
        }
        if (makeSymbol(grey, known, text, xs, ys, &c, joined ? dir : nullptr, s, &sym) && !seen(out, sym))
            out.push_back(sym);
    }
    return out;
}

} // namespace scan
} // namespace linear
} // namespace mv
