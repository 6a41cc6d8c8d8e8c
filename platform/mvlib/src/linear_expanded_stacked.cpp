// RSS Expanded Stacked: the packaged decoder joins the pairs of a stacked symbol's rows
// while it scans an upright image row by row. It reads the domain as it is first; when
// that reads nothing, each candidate region is turned upright (its bars vertical) into
// an image of its own and read there. The decoder runs with one symbol and one line
// wanted, so that it stops at its first result and never compares results of several
// rows (where its assertions end the process).
#include "linear_scan_internal.h"

#include <ZXing/ReadBarcode.h>

#include <opencv2/imgproc.hpp>

#include <algorithm>

namespace mv {
namespace linear {
namespace scan {

namespace {

bool readUpright(const cv::Mat& m, std::string* text, double xs[4], double ys[4])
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

// The symbol whose decoder corners (image coordinates: top left, top right, bottom
// right, bottom left in reading order) are given, inside the candidate box when one
// read it, or false when it fails a check.
bool makeSymbol(const cv::Mat& grey, const cv::Mat& known, const std::string& text, const double xs[4],
                const double ys[4], const Candidate* box, const Settings& s, Symbol* sym)
{
    double dx = (xs[1] - xs[0]) + (xs[2] - xs[3]), dy = (ys[1] - ys[0]) + (ys[2] - ys[3]);
    double nrm = std::hypot(dx, dy);
    if (nrm < 4)
        return false;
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
                                        bool* timedOut)
{
    std::vector<Symbol> out;
    std::string text;
    double xs[4], ys[4];
    Symbol sym;
    if (wholeDomain && readUpright(grey, &text, xs, ys) && makeSymbol(grey, known, text, xs, ys, nullptr, s, &sym))
        out.push_back(sym);
    if (!out.empty())
        return out;
    // Each candidate turned so that its rows run along the image rows.
    int tried = 0;
    for (const Candidate& c : localise(grey, known, s)) {
        if (expired(s)) {
            *timedOut = true;
            break;
        }
        if (++tried > 12 || (s.maxSymbols > 0 && static_cast<int>(out.size()) >= s.maxSymbols))
            break;
        // The symbol's rows run along its bar normal.
        const double ux = c.ux, uy = c.uy, vx = -uy, vy = ux, halfU = c.halfU, halfV = c.halfV;
        const int w = static_cast<int>(2 * (1.25 * halfU + 12)), h = static_cast<int>(2 * (1.4 * halfV + 12));
        if (w < 16 || h < 4 || static_cast<double>(w) * h > 16e6)
            continue;
        // dst (x, y) comes from c + (x - w/2) u + (y - h/2) v
        cv::Mat map = (cv::Mat_<double>(2, 3) << ux, vx, c.cx - ux * w / 2.0 - vx * h / 2.0, uy, vy,
                       c.cy - uy * w / 2.0 - vy * h / 2.0);
        cv::Mat upright;
        cv::warpAffine(grey, upright, map, cv::Size(w, h), cv::INTER_LINEAR | cv::WARP_INVERSE_MAP,
                       cv::BORDER_REPLICATE);
        if (!readUpright(upright, &text, xs, ys))
            continue;
        for (int i = 0; i < 4; ++i) {
            const double x = xs[i], y = ys[i];
            xs[i] = c.cx + (x - w / 2.0) * ux + (y - h / 2.0) * vx;
            ys[i] = c.cy + (x - w / 2.0) * uy + (y - h / 2.0) * vy;
        }
        if (makeSymbol(grey, known, text, xs, ys, &c, s, &sym) && !seen(out, sym))
            out.push_back(sym);
    }
    return out;
}

} // namespace scan
} // namespace linear
} // namespace mv
