// Localisation and decoding of 2-D data codes: one pass over the pixels finds
// compact contrasted structures, each candidate window is decoded best first,
// and the search stops as soon as the requested number of symbols (plus one)
// is known.

#include "datacode.h"

#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

namespace mv::dc {

namespace {

// A straight line through points, outliers damped by Huber weights (a few
// reweighted least-squares rounds; OpenCV's fitLine restarts many times over).
// (vx, vy, x0, y0) as cv::fitLine gives it.
cv::Vec4f fitLineHuber(const std::vector<cv::Point2f>& pts)
{
    constexpr double c = 1.345;
    std::vector<double> w(pts.size(), 1.0);
    double vx = 1, vy = 0, x0 = 0, y0 = 0;
    for (int round = 0; round < 5; ++round) {
        double sw = 0, sx = 0, sy = 0;
        for (std::size_t i = 0; i < pts.size(); ++i) {
            sw += w[i];
            sx += w[i] * pts[i].x;
            sy += w[i] * pts[i].y;
        }
        if (sw <= 0)
            break;
        x0 = sx / sw;
        y0 = sy / sw;
        double xx = 0, xy = 0, yy = 0;
        for (std::size_t i = 0; i < pts.size(); ++i) {
            const double dx = pts[i].x - x0, dy = pts[i].y - y0;
            xx += w[i] * dx * dx;
            xy += w[i] * dx * dy;
            yy += w[i] * dy * dy;
        }
        // Direction of the larger principal axis.
        const double angle = 0.5 * std::atan2(2 * xy, xx - yy);
        vx = std::cos(angle);
        vy = std::sin(angle);
        for (std::size_t i = 0; i < pts.size(); ++i) {
            const double r = std::fabs((pts[i].x - x0) * -vy + (pts[i].y - y0) * vx);
            w[i] = r <= c ? 1.0 : c / r;
        }
    }
    return cv::Vec4f(static_cast<float>(vx), static_cast<float>(vy), static_cast<float>(x0), static_cast<float>(y0));
}

// Share of a mask's set pixels that lie in 8-connected pieces of at most maxArea
// pixels, from its runs joined row to row.
double smallPieceShare(const cv::Mat& mask, double maxArea)
{
    struct Run {
        int x0, x1, parent;
        double area;
    };
    std::vector<Run> runs;
    auto root = [&](int i) {
        while (runs[static_cast<std::size_t>(i)].parent != i) {
            Run& r = runs[static_cast<std::size_t>(i)];
            r.parent = runs[static_cast<std::size_t>(r.parent)].parent;
            i = r.parent;
        }
        return i;
    };
    std::size_t prev0 = 0, prev1 = 0; // runs of the previous row
    for (int y = 0; y < mask.rows; ++y) {
        const std::uint8_t* m = mask.ptr<std::uint8_t>(y);
        const std::size_t cur0 = runs.size();
        std::size_t p = prev0;
        for (int x = 0; x < mask.cols;) {
            if (!m[x]) {
                ++x;
                continue;
            }
            const int x0 = x;
            while (x < mask.cols && m[x])
                ++x;
            const int self = static_cast<int>(runs.size());
            runs.push_back({x0, x - 1, self, static_cast<double>(x - x0)});
            // Runs of the row above that touch this one, diagonals included.
            while (p < prev1 && runs[p].x1 < x0 - 1)
                ++p;
            for (std::size_t k = p; k < prev1 && runs[k].x0 <= x; ++k) {
                const int a = root(self), b = root(static_cast<int>(k));
                if (a != b) {
                    runs[static_cast<std::size_t>(b)].parent = a;
                    runs[static_cast<std::size_t>(a)].area += runs[static_cast<std::size_t>(b)].area;
                }
            }
        }
        prev0 = cur0;
        prev1 = runs.size();
    }
    double small = 0, all = 0;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        if (runs[i].parent != static_cast<int>(i))
            continue;
        all += runs[i].area;
        if (runs[i].area <= maxArea)
            small += runs[i].area;
    }
    return all > 0 ? small / all : 0.0;
}

} // namespace

// Outline of the dominant dark structure of a window as a quadrilateral: the
// structure closed over its light modules, its four sides fitted as straight
// lines (the finder's solid L and the outer edges of the clock tracks), the
// corners where the lines meet. A projective view keeps the sides straight, so
// the corners fix the symbol's homography. False without a clear quadrilateral.
bool outlineQuad(const cv::Mat& win, bool inverted, cv::Point2d quad[4], int bridge, int maxKernel, double* dotShare,
                 double dotLimit, bool fitSides)
{
    cv::Mat mask;
    cv::threshold(win, mask, 0, 255, (inverted ? cv::THRESH_BINARY : cv::THRESH_BINARY_INV) | cv::THRESH_OTSU);
    // Module size from the typical dark run along the rows: the closing bridges a few modules.
    std::vector<int> runs;
    for (int y = 0; y < mask.rows; y += 2) {
        const std::uint8_t* m = mask.ptr<std::uint8_t>(y);
        int len = 0;
        for (int x = 0; x < mask.cols; ++x) {
            if (m[x]) {
                ++len;
            } else if (len) {
                runs.push_back(len);
                len = 0;
            }
        }
    }
    if (runs.size() < 8)
        return false;
    std::nth_element(runs.begin(), runs.begin() + static_cast<std::ptrdiff_t>(runs.size() / 2), runs.end());
    int k = std::clamp(bridge * runs[runs.size() / 2] + 1, 3, 61);
    if (dotShare) {
        *dotShare = smallPieceShare(mask, 3.0 * runs[runs.size() / 2] * runs[runs.size() / 2]);
        if (*dotShare > dotLimit)
            return false;
    }
    // A closing's cost grows with its kernel's area: a wide bridge is closed on a
    // mask shrunk by an integer factor, the outline's points scaled back.
    const int shrink = std::max(1, (k + maxKernel - 1) / std::max(3, maxKernel));
    cv::Mat closed = mask;
    if (shrink > 1) {
        cv::resize(mask, closed, cv::Size(std::max(1, mask.cols / shrink), std::max(1, mask.rows / shrink)), 0, 0,
                   cv::INTER_AREA);
        cv::threshold(closed, closed, 127, 255, cv::THRESH_BINARY);
        k = std::max(3, (k / shrink) | 1);
    }
    cv::morphologyEx(closed, closed, cv::MORPH_CLOSE, cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(k, k)));
    std::vector<std::vector<cv::Point>> contours;
    cv::findContours(closed, contours, cv::RETR_EXTERNAL, cv::CHAIN_APPROX_NONE);
    std::vector<cv::Point>* best = nullptr;
    double bestArea = 0;
    for (auto& c : contours) {
        const double a = cv::contourArea(c);
        if (a > bestArea) {
            bestArea = a;
            best = &c;
        }
    }
    if (shrink > 1 && best) {
        for (cv::Point& p : *best)
            p = cv::Point(p.x * shrink + (shrink - 1) / 2, p.y * shrink + (shrink - 1) / 2);
        bestArea *= static_cast<double>(shrink) * shrink;
    }
    if (!best || bestArea < 100)
        return false;
    std::vector<cv::Point> hull;
    cv::convexHull(*best, hull);
    const double perimeter = cv::arcLength(hull, true);
    std::vector<cv::Point> poly;
    for (double eps = 0.02; eps < 0.2; eps += 0.02) {
        cv::approxPolyDP(hull, poly, eps * perimeter, true);
        if (poly.size() <= 4)
            break;
    }
    if (poly.size() != 4 || cv::contourArea(poly) < 0.6 * bestArea)
        return false;
    // Each side refitted to the contour points along its middle part.
    cv::Vec4f lines[4];
    for (int i = 0; i < 4 && fitSides; ++i) {
        const cv::Point2d a = poly[static_cast<std::size_t>(i)], b = poly[static_cast<std::size_t>((i + 1) % 4)];
        const cv::Point2d d = b - a;
        const double len = cv::norm(d);
        if (len < 8)
            return false;
        const cv::Point2d n(-d.y / len, d.x / len);
        std::vector<cv::Point2f> pts;
        for (const cv::Point& p : *best) {
            const cv::Point2d q = cv::Point2d(p) - a;
            const double t = q.dot(d) / (len * len);
            if (t > 0.12 && t < 0.88 && std::fabs(q.dot(n)) < std::max(2.0, 0.06 * len))
                pts.emplace_back(static_cast<float>(p.x), static_cast<float>(p.y));
        }
        // A side with no contour along it (a chord across a corner cut off by the
        // window's edge) is taken as the chord itself.
        if (pts.size() < 6)
            lines[i] = cv::Vec4f(static_cast<float>(d.x / len), static_cast<float>(d.y / len), static_cast<float>(a.x),
                                 static_cast<float>(a.y));
        else
            lines[i] = fitLineHuber(pts);
    }
    for (int i = 0; i < 4 && !fitSides; ++i)
        quad[i] = cv::Point2d(poly[static_cast<std::size_t>(i)]);
    for (int i = 0; i < 4 && fitSides; ++i) {
        // Corner i joins side i-1 and side i.
        const cv::Vec4f& l0 = lines[(i + 3) % 4];
        const cv::Vec4f& l1 = lines[i];
        const double det = l0[0] * -l1[1] - l0[1] * -l1[0];
        if (std::fabs(det) < 1e-3)
            return false;
        const double dx = l1[2] - l0[2], dy = l1[3] - l0[3];
        const double t = (dx * -l1[1] - dy * -l1[0]) / det;
        quad[i] = cv::Point2d(l0[2] + t * l0[0], l0[3] + t * l0[1]);
        if (cv::norm(quad[i] - cv::Point2d(poly[static_cast<std::size_t>(i)])) > perimeter / 16)
            return false;
    }
    // The contour runs through the outer pixel centres: the edges lie half a (shrunk) pixel further out.
    const cv::Point2d c = (quad[0] + quad[1] + quad[2] + quad[3]) / 4.0;
    for (int i = 0; i < 4; ++i) {
        const cv::Point2d d = quad[i] - c;
        const double len = cv::norm(d);
        if (len > 1)
            quad[i] = c + d * ((len + 0.2 + 0.5 * shrink) / len);
    }
    return true;
}

namespace {

constexpr int kCell = 8;

std::string utf8ToLatin1(const std::string& utf8)
{
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        unsigned cp = 0x100;
        std::size_t len = 1;
        if (c < 0x80) {
            cp = c;
        } else if ((c & 0xE0) == 0xC0 && i + 1 < utf8.size()) {
            cp = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu);
            len = 2;
        } else if ((c & 0xF0) == 0xE0) {
            len = 3;
        } else if ((c & 0xF8) == 0xF0) {
            len = 4;
        }
        out.push_back(cp < 0x100 ? static_cast<char>(cp) : '?');
        i += len;
    }
    return out;
}

ZXing::BarcodeFormat formatOf(Kind k)
{
    switch (k) {
    case Kind::DataMatrix: return ZXing::BarcodeFormat::DataMatrix;
    case Kind::QR: return ZXing::BarcodeFormat::QRCode;
    case Kind::PDF417: return ZXing::BarcodeFormat::PDF417;
    }
    return ZXing::BarcodeFormat::None;
}

// zxing-cpp reads a PDF417 whose stop (or start) pattern the image's edge cuts off
// from the side it sees, and places the corners of the other side at the origin:
// that side is taken to the image's edge, across the rows from the side seen
// towards the symbol (the side of it that is darker, in the pixels as read).
void completeCutSide(const cv::Mat& pixels, Symbol* s)
{
    cv::Point2d* c = s->corners;
    auto unset = [](const cv::Point2d& p) { return p.x == 0 && p.y == 0; };
    int a = -1, b = -1; // the corners seen, each with its unset partner across the rows
    if (unset(c[1]) && unset(c[2]) && !unset(c[0]) && !unset(c[3]))
        a = 0, b = 3;
    else if (unset(c[0]) && unset(c[3]) && !unset(c[1]) && !unset(c[2]))
        a = 1, b = 2;
    if (a < 0)
        return;
    const cv::Point2d side = c[b] - c[a];
    const double len = cv::norm(side);
    if (len < 4)
        return;
    cv::Point2d across(side.y / len, -side.x / len);
    const cv::Point2d mid = (c[a] + c[b]) * 0.5;
    auto meanAt = [&](const cv::Point2d& dir) {
        double sum = 0;
        int n = 0;
        for (int k = 2; k <= 12; ++k) {
            const cv::Point p(static_cast<int>(mid.x + dir.x * k), static_cast<int>(mid.y + dir.y * k));
            if (p.x >= 0 && p.y >= 0 && p.x < pixels.cols && p.y < pixels.rows) {
                sum += pixels.at<std::uint8_t>(p);
                ++n;
            }
        }
        return n ? sum / n : 255.0;
    };
    if (meanAt(-across) < meanAt(across))
        across = -across;
    // as far along `across` from p as the image reaches
    auto toEdge = [&](const cv::Point2d& p) {
        double t = 1e9;
        if (across.x > 1e-9) t = std::min(t, (pixels.cols - 1 - p.x) / across.x);
        if (across.x < -1e-9) t = std::min(t, -p.x / across.x);
        if (across.y > 1e-9) t = std::min(t, (pixels.rows - 1 - p.y) / across.y);
        if (across.y < -1e-9) t = std::min(t, -p.y / across.y);
        return p + across * std::max(0.0, t);
    };
    c[a == 0 ? 1 : 0] = toEdge(c[a]);
    c[b == 3 ? 2 : 3] = toEdge(c[b]);
}

// Decodes one window with zxing-cpp; symbols in window coordinates.
// whole: the search's whole image, read as the library reads it by default
// (downscaled when large); a window is read at its own scale.
void readZxing(const cv::Mat& window, const Search& search, bool inverted, std::size_t maxSymbols,
               std::vector<Symbol>* out, bool whole = false)
{
    cv::Mat pixels; // 255 - v when inverted, in a copy of its own
    if (inverted)
        cv::bitwise_not(window, pixels);
    else
        pixels = window;
    // A faint symbol is stretched to the full grey range: zxing-cpp's binarizer
    // takes small local ranges for flat ground.
    double lo = 0, hi = 255;
    cv::minMaxLoc(pixels, &lo, &hi);
    if (hi - lo < 96 && hi - lo >= std::max(8, search.contrastMin / 2)) {
        // Through a table of the same conversion: a tenth of its cost per pixel.
        cv::Mat table(1, 256, CV_8UC1), stretched;
        for (int v = 0; v < 256; ++v)
            table.at<std::uint8_t>(v) = static_cast<std::uint8_t>(v);
        table.convertTo(table, CV_8U, 255.0 / (hi - lo), -lo * 255.0 / (hi - lo));
        cv::LUT(pixels, table, stretched);
        pixels = stretched;
    }
    ZXing::DecodeHints hints;
    hints.setFormats(formatOf(search.kind));
    hints.setTryRotate(true);
    hints.setTryHarder(true);
    hints.setTryDownscale(whole);
    hints.setMaxNumberOfSymbols(static_cast<std::uint8_t>(std::clamp<std::size_t>(maxSymbols, 1, 255)));
    const ZXing::ImageView view(pixels.ptr<std::uint8_t>(0), pixels.cols, pixels.rows, ZXing::ImageFormat::Lum,
                                static_cast<int>(pixels.step[0]));
    const ZXing::Results results = ZXing::ReadBarcodes(view, hints);
    for (const ZXing::Result& r : results) {
        if (!r.isValid() || r.format() != formatOf(search.kind))
            continue;
        Symbol s;
        s.kind = search.kind;
        s.text = utf8ToLatin1(r.text());
        s.mirrored = r.isMirrored();
        s.inverted = inverted;
        s.gs1 = r.contentType() == ZXing::ContentType::GS1;
        const auto& p = r.position();
        for (int i = 0; i < 4; ++i)
            s.corners[i] = cv::Point2d(p[i].x, p[i].y);
        if (search.kind == Kind::PDF417)
            completeCutSide(pixels, &s);
        out->push_back(std::move(s));
    }
}

// A libdmtx read stands only where our own sampling of its region passes the
// error correction, or where the library's corrected codewords check out
// against it (adoptCodewords); its text then comes from the corrected modules
// through the decoder of every other read (ECI and FNC1 handled there), so the
// library's own misreads and raw escape codes never come out.
bool confirmFallback(Symbol* s)
{
    const Sampled& sm = s->sampled;
    const int rows = s->grid.rows, cols = s->grid.cols;
    if (!s->grid.valid() || (!sm.eccKnown && !adoptCodewords(s)) || sm.dark.size() != static_cast<std::size_t>(rows) * cols)
        return false;
    constexpr int kPx = 3, kQuiet = 2;
    cv::Mat clean((rows + 2 * kQuiet) * kPx, (cols + 2 * kQuiet) * kPx, CV_8UC1, cv::Scalar(255));
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            if (sm.dark[static_cast<std::size_t>(r * cols + c)])
                clean(cv::Rect((c + kQuiet) * kPx, (r + kQuiet) * kPx, kPx, kPx)).setTo(0);
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::DataMatrix);
    hints.setIsPure(true);
    hints.setTryRotate(false);
    hints.setTryDownscale(false);
    hints.setMaxNumberOfSymbols(1);
    const ZXing::ImageView view(clean.data, clean.cols, clean.rows, ZXing::ImageFormat::Lum);
    const ZXing::Results results = ZXing::ReadBarcodes(view, hints);
    if (results.empty() || !results.front().isValid())
        return false;
    s->text = utf8ToLatin1(results.front().text());
    s->gs1 = results.front().contentType() == ZXing::ContentType::GS1;
    s->fallback = false;
    return !s->text.empty();
}

// Dominant edge direction of a window modulo 90 degrees (degrees, 0..90), from a
// histogram of gradient directions weighted by their magnitude; -1 without edges.
double edgeAngle(const cv::Mat& window)
{
    // The direction survives shrinking: a large window is measured at about 256 pixels across.
    cv::Mat win = window;
    const int longest = std::max(window.cols, window.rows);
    if (longest > 320) {
        const double f = 256.0 / longest;
        cv::resize(window, win, cv::Size(), f, f, cv::INTER_AREA);
    }
    // A 3x3 Sobel of 8-bit pixels is exact in 16 bits; weak gradients are passed
    // over on their squared magnitude before any root or angle is taken.
    cv::Mat gx, gy;
    cv::Sobel(win, gx, CV_16S, 1, 0, 3);
    cv::Sobel(win, gy, CV_16S, 0, 1, 3);
    double hist[90] = {0};
    double total = 0;
    for (int y = 1; y + 1 < win.rows; ++y) {
        const std::int16_t* px = gx.ptr<std::int16_t>(y);
        const std::int16_t* py = gy.ptr<std::int16_t>(y);
        for (int x = 1; x + 1 < win.cols; ++x) {
            const int sq = px[x] * px[x] + py[x] * py[x];
            if (sq < 1600)
                continue;
            const double m = std::sqrt(static_cast<float>(sq));
            double a = std::atan2(static_cast<float>(py[x]), static_cast<float>(px[x])) * 180.0 / CV_PI;
            a = std::fmod(a + 360.0, 90.0);
            hist[static_cast<int>(a) % 90] += m;
            total += m;
        }
    }
    if (total <= 0)
        return -1;
    int best = 0;
    double bestSum = -1;
    for (int i = 0; i < 90; ++i) {
        const double sum = hist[(i + 89) % 90] + 2 * hist[i] + hist[(i + 1) % 90];
        if (sum > bestSum) {
            bestSum = sum;
            best = i;
        }
    }
    return best + 0.5;
}

// zxing-cpp's Data Matrix finder wants the symbol's edges near the image axes:
// the window turned by its dominant edge direction, corners turned back.
void readZxingUpright(const cv::Mat& win, const Search& search, bool inverted, std::size_t maxSymbols,
                      std::vector<Symbol>* out)
{
    const double angle = edgeAngle(win);
    if (angle < 0 || angle < 3 || angle > 87)
        return;
    const double diag = std::hypot(win.cols, win.rows);
    const cv::Size size(static_cast<int>(diag) + 2, static_cast<int>(diag) + 2);
    cv::Mat rot = cv::getRotationMatrix2D(cv::Point2f(win.cols / 2.0f, win.rows / 2.0f), angle, 1.0);
    rot.at<double>(0, 2) += (size.width - win.cols) / 2.0;
    rot.at<double>(1, 2) += (size.height - win.rows) / 2.0;
    cv::Mat turned;
    cv::warpAffine(win, turned, rot, size, cv::INTER_LINEAR, cv::BORDER_REPLICATE);
    cv::Mat back;
    cv::invertAffineTransform(rot, back);
    std::vector<Symbol> here;
    readZxing(turned, search, inverted, maxSymbols, &here);
    for (Symbol& s : here) {
        for (cv::Point2d& p : s.corners)
            p = cv::Point2d(back.at<double>(0, 0) * p.x + back.at<double>(0, 1) * p.y + back.at<double>(0, 2),
                            back.at<double>(1, 0) * p.x + back.at<double>(1, 1) * p.y + back.at<double>(1, 2));
        out->push_back(std::move(s));
    }
}

// Whether a side of an outline lies further from the image axes than the
// decoder's finder reads on the window as it is: zxing-cpp reads a Data Matrix
// up to about 22 degrees and a PDF417 up to about 8 degrees off the axes.
bool turned(const cv::Point2d quad[4], Kind kind)
{
    const double limit = (kind == Kind::PDF417 ? 5.0 : 18.0) * CV_PI / 180.0;
    for (int i = 0; i < 4; ++i) {
        const cv::Point2d d = quad[(i + 1) % 4] - quad[i];
        const double a = std::fmod(std::atan2(std::fabs(d.y), std::fabs(d.x)), CV_PI / 2);
        if (std::min(a, CV_PI / 2 - a) > limit)
            return true;
    }
    return false;
}

// Share of a window's dark pixels in pieces of about one dark run's square above
// which its modules are taken for dots with gaps between them (solid modules
// join into large pieces: a share below 0.2; dots: near 1).
constexpr double kDotted = 0.5;

// Median grey range of the 8 x 8 cells above which an image counts as noisy.
constexpr int kNoisy = 40;

// Closes module gaps (dot-peened or ink-spread symbols) by growing the dark modules.
cv::Mat closeGaps(const cv::Mat& window, int size, bool inverted)
{
    cv::Mat out;
    const cv::Mat k = cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(size, size));
    if (inverted)
        cv::dilate(window, out, k);
    else
        cv::erode(window, out, k);
    return out;
}

// A symbol seen at a slant or in perspective: its outline (quad, window pixels)
// mapped onto an upright rectangle and read there, the corners mapped back into
// the window. gapSize > 0 closes module gaps on the upright view first.
void readRectified(const cv::Mat& win, const Search& search, bool inverted, const cv::Point2d outline[4],
                   int gapSize, std::size_t maxSymbols, std::vector<Symbol>* out)
{
    cv::Point2d quad[4] = {outline[0], outline[1], outline[2], outline[3]};
    double area = 0;
    for (int i = 0; i < 4; ++i)
        area += quad[i].x * quad[(i + 1) % 4].y - quad[(i + 1) % 4].x * quad[i].y;
    if (area < 0)
        std::swap(quad[1], quad[3]);
    const double w = std::max(cv::norm(quad[1] - quad[0]), cv::norm(quad[2] - quad[3]));
    const double h = std::max(cv::norm(quad[3] - quad[0]), cv::norm(quad[2] - quad[1]));
    // The upright view never holds many more pixels than the window.
    if (w * h > 2.0 * static_cast<double>(win.total()) || w > 2 * std::max(win.cols, win.rows) ||
        h > 2 * std::max(win.cols, win.rows))
        return;
    const double margin = 0.15 * std::max(w, h) + 8;
    const cv::Point2f src[4] = {quad[0], quad[1], quad[2], quad[3]};
    const cv::Point2f dst[4] = {{static_cast<float>(margin), static_cast<float>(margin)},
                                {static_cast<float>(margin + w), static_cast<float>(margin)},
                                {static_cast<float>(margin + w), static_cast<float>(margin + h)},
                                {static_cast<float>(margin), static_cast<float>(margin + h)}};
    const cv::Mat toUpright = cv::getPerspectiveTransform(src, dst);
    if (toUpright.empty() || !cv::checkRange(toUpright))
        return;
    cv::Mat upright;
    cv::warpPerspective(win, upright, toUpright,
                        cv::Size(static_cast<int>(w + 2 * margin), static_cast<int>(h + 2 * margin)), cv::INTER_LINEAR,
                        cv::BORDER_REPLICATE);
    if (gapSize > 0)
        upright = closeGaps(upright, gapSize, inverted);
    const cv::Matx33d back = cv::Matx33d(cv::Mat(toUpright.inv()));
    std::vector<Symbol> here;
    readZxing(upright, search, inverted, maxSymbols, &here);
    for (Symbol& s : here) {
        // The outline's own corners are sharper than the decoder's: each of the
        // decoder's corners takes the outline corner it lies nearest to.
        cv::Point2d mapped[4];
        bool used[4] = {false, false, false, false};
        for (int i = 0; i < 4; ++i) {
            int nearest = 0;
            for (int k = 1; k < 4; ++k)
                if (cv::norm(s.corners[i] - cv::Point2d(dst[k])) < cv::norm(s.corners[i] - cv::Point2d(dst[nearest])))
                    nearest = k;
            used[nearest] = true;
            mapped[i] = quad[nearest];
        }
        if (used[0] && used[1] && used[2] && used[3]) {
            std::copy(mapped, mapped + 4, s.corners);
        } else {
            for (cv::Point2d& p : s.corners) {
                const cv::Vec3d v = back * cv::Vec3d(p.x, p.y, 1.0);
                p = cv::Point2d(v[0] / v[2], v[1] / v[2]);
            }
        }
        out->push_back(std::move(s));
    }
}

// The PDF417 row height measured over a whole number of rows: a quarter's room
// either way of the aspect range.
constexpr double kAspectRoom[2] = {0.75, 1.25};

// Reflectance statistics of a symbol without a grid (PDF417): contrast from a
// lattice inside its quadrilateral. aspectMin, aspectMax: the row height / module
// width that a PDF417 may have to be accepted (0: always measured).
void measureWithoutGrid(const cv::Mat& grey, Symbol* s, double aspectMin = 0, double aspectMax = 0)
{
    const Grid lattice = Grid::fromCorners(s->corners, 24, 24);
    std::vector<int> values;
    for (int r = 0; r < 24; ++r)
        for (int c = 0; c < 24; ++c) {
            const cv::Point2d p = lattice.centre(r, c);
            const int x = static_cast<int>(std::lround(p.x)), y = static_cast<int>(std::lround(p.y));
            if (x >= 0 && y >= 0 && x < grey.cols && y < grey.rows)
                values.push_back(grey.ptr<std::uint8_t>(y)[x]);
        }
    if (values.size() < 4)
        return;
    const auto mm = std::minmax_element(values.begin(), values.end());
    const double t = (*mm.first + *mm.second) / 2.0;
    double lo = 0, hi = 0;
    int nl = 0, nh = 0;
    for (int v : values)
        (v < t ? (lo += v, ++nl) : (hi += v, ++nh));
    if (nl && nh)
        s->contrast = static_cast<int>(std::lround(hi / nh - lo / nl));
    // Module size from the narrowest runs along the rows of the symbol.
    const double w = (cv::norm(s->corners[1] - s->corners[0]) + cv::norm(s->corners[2] - s->corners[3])) / 2;
    const double h = (cv::norm(s->corners[3] - s->corners[0]) + cv::norm(s->corners[2] - s->corners[1])) / 2;
    std::vector<double> runs;
    std::map<int, int> barCounts; // bars per scan line -> lines
    const int bar = s->inverted ? 1 : 0;
    for (int line = 1; line < 8; ++line) {
        int len = 0, prev = -1, bars = 0;
        const double v = line / 8.0;
        const int steps = static_cast<int>(w * 2);
        for (int i = 0; i <= steps; ++i) {
            const double u = static_cast<double>(i) / steps;
            const cv::Point2d p = s->corners[0] + (s->corners[1] - s->corners[0]) * u +
                                  (s->corners[3] - s->corners[0]) * v;
            const int x = static_cast<int>(p.x), y = static_cast<int>(p.y);
            if (x < 0 || y < 0 || x >= grey.cols || y >= grey.rows)
                continue;
            const int cur = grey.ptr<std::uint8_t>(y)[x] > t;
            if (cur == prev) {
                ++len;
            } else {
                if (prev >= 0)
                    runs.push_back(len / 2.0);
                len = 1;
                prev = cur;
                bars += cur == bar;
            }
        }
        ++barCounts[bars];
    }
    if (runs.empty())
        return;
    std::sort(runs.begin(), runs.end());
    s->moduleW = runs[runs.size() / 5];
    s->moduleH = s->moduleW;
    if (s->kind != Kind::PDF417)
        return;
    // A PDF417 row holds 4 bars per codeword (row indicators included) besides
    // the 9 of its start and stop patterns, and 17 modules per codeword besides
    // their 35: the bars counted give the module width far better than the
    // narrowest runs, which blur and anti-aliasing shorten at 2 pixels.
    const int bars = std::max_element(barCounts.begin(), barCounts.end(), [](const auto& a, const auto& b) {
                         return a.second < b.second;
                     })->first;
    if (bars > 9 + 8 && (bars - 9) % 4 == 0)
        s->moduleW = w / (17.0 * (bars - 9) / 4 + 35);
    s->moduleH = s->moduleW > 0 ? h / std::max(1.0, std::round(h / (s->moduleW * 3))) : 0;
    // Counting the rows costs more than the library's read: where no count they can
    // have (3 up to one per two of pdf417Rows' scan lines) could take the row height
    // out of the aspect range, it waits until the height is asked for.
    if (s->moduleW > 0 && aspectMin > 0) {
        const double maxRows = std::clamp(h, 12.0, 300.0);
        const double lowest = h / (maxRows * s->moduleW), highest = std::max(h / 3, s->moduleH) / s->moduleW;
        if (lowest >= aspectMin && highest <= aspectMax) {
            s->rowsPending = true;
            return;
        }
    }
    measurePdf417Height(grey, s);
}

} // namespace

void measurePdf417Height(const cv::Mat& grey, Symbol* s)
{
    s->rowsPending = false;
    // A row is as high as its modules: the rows counted give their height.
    const double h = (cv::norm(s->corners[3] - s->corners[0]) + cv::norm(s->corners[2] - s->corners[1])) / 2;
    const int rows = pdf417Rows(grey, *s);
    if (rows >= 3)
        s->moduleH = h / rows;
}

namespace {

bool accept(const Symbol& s, const Search& q)
{
    if (s.inverted ? !q.lightOnDark : !q.darkOnLight)
        return false;
    if (s.mirrored ? !q.mirroredYes : !q.mirroredNo)
        return false;
    if (s.contrast < q.contrastMin)
        return false;
    const double m = (s.moduleW + s.moduleH) / 2;
    if (q.kind != Kind::PDF417 && m > 0 && (m < q.moduleMin - 0.5 || m > q.moduleMax + 0.5))
        return false;
    if (q.kind == Kind::PDF417 && s.moduleW > 0 && (s.moduleW < q.moduleWidthMin - 0.5 || s.moduleW > q.moduleWidthMax + 0.5))
        return false;
    if (q.kind == Kind::PDF417 && s.moduleW > 0 && s.moduleH > 0 &&
        (s.moduleH / s.moduleW < q.aspectMin * kAspectRoom[0] || s.moduleH / s.moduleW > q.aspectMax * kAspectRoom[1]))
        return false;
    if (q.kind == Kind::DataMatrix && s.grid.valid()) {
        if (s.slant > q.slantMax + 0.03)
            return false;
        if (!q.finderTolerant && s.finderErrors * 20 > s.grid.rows + s.grid.cols)
            return false;
        if (q.gridFixed && !q.gridVariable && s.sampled.gridDeviation > 0.5)
            return false;
        if (q.strict) {
            if (s.grid.rows < q.rowsMin || s.grid.rows > q.rowsMax || s.grid.cols < q.colsMin || s.grid.cols > q.colsMax)
                return false;
            const bool square = s.grid.rows == s.grid.cols;
            if ((q.shape == 0 && square) || (q.shape == 1 && !square))
                return false;
        }
    }
    if (q.kind == Kind::QR && (s.model == 1 ? !q.modelOne : !q.modelTwo))
        return false;
    if (q.kind == Kind::QR && s.grid.valid()) {
        if (s.finderPatterns < q.positionPatternMin)
            return false;
        if (q.strict) {
            const int version = (s.grid.cols - 17) / 4;
            if (s.grid.cols < q.sizeMin || s.grid.cols > q.sizeMax || version < q.versionMin || version > q.versionMax)
                return false;
        }
    }
    return true;
}

// Work buffers of the line scans, kept between calls.
// Where a line shows a sign, in pixels along the line: [from, to], and the unit
// (a position pattern's module) for QR Code.
struct LineSign {
    int line, from, to;
    double unit;
};

struct LineBuffers {
    std::vector<int> prefix, runs;
    std::vector<LineSign> rowSigns, colSigns;
    std::vector<cv::Point3d> finders; // x, y, module
    std::vector<int> colCrossings;
};

// Runs of one line of n pixels (p[0], p[step], ...): a pixel is dark below the mean
// of the line's pixels within r of it by more than d and light above it by more
// than d; inside that band it keeps the state before it, so that flat ground and
// noise make no runs. Leading pixels before the first decision are no run: the
// answer is where the first run starts.
int lineRuns(const std::uint8_t* p, int n, std::ptrdiff_t step, int r, int d, LineBuffers& b)
{
    b.prefix.resize(static_cast<std::size_t>(n) + 1);
    b.prefix[0] = 0;
    for (int i = 0; i < n; ++i)
        b.prefix[static_cast<std::size_t>(i) + 1] = b.prefix[static_cast<std::size_t>(i)] + p[i * step];
    b.runs.clear();
    int state = -1, len = 0, first = n;
    for (int i = 0; i < n; ++i) {
        const int a = std::max(0, i - r), e = std::min(n, i + r + 1);
        const int v = p[i * step] * (e - a), mean = b.prefix[static_cast<std::size_t>(e)] - b.prefix[static_cast<std::size_t>(a)];
        const int dd = d * (e - a);
        const int now = v < mean - dd ? 1 : v > mean + dd ? 0 : state;
        if (now == state) {
            ++len;
        } else {
            if (state >= 0)
                b.runs.push_back(len);
            else
                first = i;
            state = now;
            len = 1;
        }
    }
    if (state >= 0)
        b.runs.push_back(len);
    return first;
}

// Five runs at about 1:1:3:1:1, as a line through a QR Code position pattern
// crosses it, with room for blur, perspective and a binarizer's bias: each such
// place, its middle run as the span.
void finderRuns(const std::vector<int>& runs, int offset, int line, std::vector<LineSign>& found)
{
    int pos = offset;
    for (std::size_t i = 0; i + 5 <= runs.size(); pos += runs[i], ++i) {
        const int* r = &runs[i];
        const double unit = (r[0] + r[1] + r[2] + r[3] + r[4]) / 7.0;
        if (unit < 0.7)
            continue;
        bool ok = r[2] >= 1.6 * unit && r[2] <= 5.0 * unit;
        for (int k : {0, 1, 3, 4})
            ok = ok && r[k] >= 0.35 * unit && r[k] <= 2.2 * unit;
        if (ok && found.size() < 256)
            found.push_back({line, pos + r[0] + r[1], pos + r[0] + r[1] + r[2], unit});
    }
}

// Stretches of `count` runs in a row whose longest is at most `spread` times the
// shortest: modules side by side, unlike lines or blocks on a ground.
void denseRuns(const std::vector<int>& runs, int offset, int line, std::size_t count, int spread,
               std::vector<LineSign>& found)
{
    int pos = offset;
    for (std::size_t i = 0; i + count <= runs.size(); pos += runs[i], ++i) {
        int lo = runs[i], hi = runs[i], len = 0;
        for (std::size_t k = i; k < i + count; ++k) {
            lo = std::min(lo, runs[k]);
            hi = std::max(hi, runs[k]);
            len += runs[k];
        }
        if (hi <= spread * lo) {
            const double unit = static_cast<double>(len) / count;
            LineSign* last = found.empty() ? nullptr : &found.back();
            if (last && last->line == line && last->to >= pos && unit < 1.5 * last->unit && last->unit < 1.5 * unit)
                last->to = pos + len; // one stretch per line where they overlap at about one scale
            else if (found.size() < 256)
                found.push_back({line, pos, pos + len, unit});
        }
    }
}

// Two position patterns that may belong to one symbol: about one module, apart
// (14 modules or more in a symbol; the module measured on a line may be far too large).
bool pairedFinders(const cv::Point3d& f, const cv::Point3d& g)
{
    return f.z < 1.6 * g.z && g.z < 1.6 * f.z && std::hypot(f.x - g.x, f.y - g.y) > 5 * std::max(f.z, g.z);
}

// Three position patterns as a symbol holds them: one at the corner, the other two
// about as far from it at about a right angle (room for perspective and slant);
// rings of letters in a line of text lie in a row.
bool symbolCorners(const cv::Point3d& a, const cv::Point3d& b, const cv::Point3d& c)
{
    const cv::Point2d p[3] = {{a.x, a.y}, {b.x, b.y}, {c.x, c.y}};
    for (int k = 0; k < 3; ++k) {
        const cv::Point2d u = p[(k + 1) % 3] - p[k], v = p[(k + 2) % 3] - p[k];
        const double lu = std::hypot(u.x, u.y), lv = std::hypot(v.x, v.y);
        if (lu <= 0 || lv <= 0 || std::max(lu, lv) > 1.8 * std::min(lu, lv))
            continue;
        if (std::fabs(u.dot(v)) / (lu * lv) < 0.55) // within about 33 degrees of a right angle
            return true;
    }
    return false;
}

// A cheap scan of every second row and column of a window for what any reader of
// the kind needs to see, found across a row and a column that cross each other:
// for QR Code position patterns (the middle run crossed both ways, at about the
// same module), for Data Matrix five runs of about one length, for PDF417 thirteen
// (a start or stop pattern beside a codeword) in a row or a column alone, as its
// rows may be low. False where none shows: no look at the window reads a symbol there.
bool coarseSigns(const cv::Mat& win, Kind kind, int d, int findersNeeded, LineBuffers& b)
{
    b.rowSigns.clear();
    b.colSigns.clear();
    for (int dir = 0; dir < 2; ++dir) {
        const int lines = dir == 0 ? win.rows : win.cols, n = dir == 0 ? win.cols : win.rows;
        if (n < 7)
            continue;
        const std::ptrdiff_t step = dir == 0 ? 1 : static_cast<std::ptrdiff_t>(win.step[0]);
        const int r = std::max(6, n / 4);
        std::vector<LineSign>& found = dir == 0 ? b.rowSigns : b.colSigns;
        for (int l = 1; l < lines; l += 2) {
            const std::uint8_t* p = dir == 0 ? win.ptr<std::uint8_t>(l) : win.ptr<std::uint8_t>(0) + l;
            const int offset = lineRuns(p, n, step, r, d, b);
            if (kind == Kind::QR) {
                finderRuns(b.runs, offset, l, found);
            } else if (kind == Kind::PDF417) {
                denseRuns(b.runs, offset, l, 13, 9, found);
                if (!found.empty())
                    return true;
            } else {
                denseRuns(b.runs, offset, l, 5, 4, found);
            }
        }
    }
    // Data Matrix: stretches of about one run length crossing each other, a row
    // crossed by at least four columns that a column of them crosses with at least
    // four rows (a symbol's rows and columns cross many times, lines on a ground
    // seldom, and only a few at one place). QR Code: position patterns crossed both
    // ways, apart from each other at about one module, as many as a symbol must show
    // (two or three).
    auto crossing = [](const LineSign& row, const LineSign& col) {
        // the column runs through the row's stretch and the row through the column's
        return col.line >= row.from - 1 && col.line <= row.to + 1 && row.line >= col.from - 1 &&
               row.line <= col.to + 1 && row.unit <= 1.6 * col.unit && col.unit <= 1.6 * row.unit;
    };
    if (kind == Kind::DataMatrix) {
        b.colCrossings.assign(b.colSigns.size(), 0);
        for (const LineSign& row : b.rowSigns)
            for (std::size_t k = 0; k < b.colSigns.size(); ++k)
                b.colCrossings[k] += crossing(row, b.colSigns[k]);
        for (const LineSign& row : b.rowSigns) {
            int n = 0;
            bool wellCrossed = false;
            for (std::size_t k = 0; k < b.colSigns.size(); ++k)
                if (crossing(row, b.colSigns[k])) {
                    ++n;
                    wellCrossed = wellCrossed || b.colCrossings[k] >= 4;
                }
            if (n >= 4 && wellCrossed)
                return true;
        }
        return false;
    }
    b.finders.clear();
    for (const LineSign& row : b.rowSigns)
        for (const LineSign& col : b.colSigns) {
            if (!crossing(row, col))
                continue;
            const cv::Point3d f((row.from + row.to) / 2.0, (col.from + col.to) / 2.0, (row.unit + col.unit) / 2);
            // Lines every second pixel cross one pattern many times: it counts once.
            if (std::any_of(b.finders.begin(), b.finders.end(), [&](const cv::Point3d& g) {
                    return std::hypot(f.x - g.x, f.y - g.y) < 3.5 * std::max(f.z, g.z);
                }))
                continue;
            for (std::size_t i = 0; i < b.finders.size(); ++i) {
                if (!pairedFinders(f, b.finders[i]))
                    continue;
                if (findersNeeded < 3)
                    return true;
                for (std::size_t k = i + 1; k < b.finders.size(); ++k)
                    if (pairedFinders(f, b.finders[k]) && pairedFinders(b.finders[i], b.finders[k]) &&
                        symbolCorners(f, b.finders[i], b.finders[k]))
                        return true;
            }
            if (b.finders.size() < 64)
                b.finders.push_back(f);
        }
    return false;
}

} // namespace

std::vector<cv::Rect> locateCandidates(const cv::Mat& grey, int contrastMin, int moduleMin, int moduleMax,
                                       std::size_t limit, int* typicalRange)
{
    std::vector<cv::Rect> out;
    if (grey.empty())
        return out;
    const int gw = (grey.cols + kCell - 1) / kCell, gh = (grey.rows + kCell - 1) / kCell;
    std::vector<std::uint8_t> lo(static_cast<std::size_t>(gw) * gh, 255), hi(static_cast<std::size_t>(gw) * gh, 0);
    // The one pass over the pixels: grey range of every cell, each band of cell
    // rows folded column by column first (contiguous, so the compiler vectorises it).
    std::vector<std::uint8_t> bandLo(static_cast<std::size_t>(grey.cols)), bandHi(static_cast<std::size_t>(grey.cols));
    for (int cy = 0; cy < gh; ++cy) {
        std::fill(bandLo.begin(), bandLo.end(), 255);
        std::fill(bandHi.begin(), bandHi.end(), 0);
        std::uint8_t* bl = bandLo.data();
        std::uint8_t* bh = bandHi.data();
        for (int y = cy * kCell; y < std::min(grey.rows, (cy + 1) * kCell); ++y) {
            const std::uint8_t* p = grey.ptr<std::uint8_t>(y);
            for (int x = 0; x < grey.cols; ++x) {
                bl[x] = std::min(bl[x], p[x]);
                bh[x] = std::max(bh[x], p[x]);
            }
        }
        std::uint8_t* l = &lo[static_cast<std::size_t>(cy) * gw];
        std::uint8_t* h = &hi[static_cast<std::size_t>(cy) * gw];
        for (int cx = 0; cx < gw; ++cx) {
            const int x0 = cx * kCell, x1 = std::min(grey.cols, x0 + kCell);
            std::uint8_t a = 255, b = 0;
            for (int x = x0; x < x1; ++x) {
                a = std::min(a, bl[x]);
                b = std::max(b, bh[x]);
            }
            l[cx] = a;
            h[cx] = b;
        }
    }
    // Noise raises the range of every cell: the threshold stays above the typical cell's.
    std::vector<std::uint8_t> range(lo.size());
    for (std::size_t i = 0; i < lo.size(); ++i)
        range[i] = static_cast<std::uint8_t>(hi[i] - lo[i]);
    std::nth_element(range.begin(), range.begin() + static_cast<std::ptrdiff_t>(range.size() / 2), range.end());
    if (typicalRange)
        *typicalRange = range[range.size() / 2];
    const int thr = std::max({8, contrastMin / 2, 2 * static_cast<int>(range[range.size() / 2])});
    std::vector<std::uint8_t> active(lo.size(), 0), grown(lo.size(), 0);
    for (std::size_t i = 0; i < lo.size(); ++i)
        active[i] = hi[i] - lo[i] >= thr;
    // Large modules leave uniform cells inside a symbol: bridge them.
    const int reach = std::clamp((moduleMax + kCell - 1) / kCell, 1, 3);
    for (int y = 0; y < gh; ++y)
        for (int x = 0; x < gw; ++x) {
            if (!active[static_cast<std::size_t>(y) * gw + x])
                continue;
            for (int yy = std::max(0, y - reach); yy <= std::min(gh - 1, y + reach); ++yy)
                for (int xx = std::max(0, x - reach); xx <= std::min(gw - 1, x + reach); ++xx)
                    grown[static_cast<std::size_t>(yy) * gw + xx] = 1;
        }
    struct Cand {
        cv::Rect box;
        double fill;
        int count;
    };
    std::vector<Cand> cands;
    std::vector<int> label(lo.size(), 0);
    std::vector<int> stack;
    const double minExtent = std::max(6.0, moduleMin * 8 * 0.7);
    for (int start = 0; start < gw * gh; ++start) {
        if (!grown[static_cast<std::size_t>(start)] || label[static_cast<std::size_t>(start)])
            continue;
        // Box of the active cells: the grown border is not part of the structure.
        int bx0 = gw, by0 = gh, bx1 = -1, by1 = -1, count = 0;
        stack.assign(1, start);
        label[static_cast<std::size_t>(start)] = 1;
        while (!stack.empty()) {
            const int i = stack.back();
            stack.pop_back();
            const int x = i % gw, y = i / gw;
            if (active[static_cast<std::size_t>(i)]) {
                bx0 = std::min(bx0, x);
                bx1 = std::max(bx1, x);
                by0 = std::min(by0, y);
                by1 = std::max(by1, y);
                ++count;
            }
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    if (nx < 0 || ny < 0 || nx >= gw || ny >= gh)
                        continue;
                    const int j = ny * gw + nx;
                    if (grown[static_cast<std::size_t>(j)] && !label[static_cast<std::size_t>(j)]) {
                        label[static_cast<std::size_t>(j)] = 1;
                        stack.push_back(j);
                    }
                }
        }
        if (count == 0)
            continue;
        const int cellsW = bx1 - bx0 + 1, cellsH = by1 - by0 + 1;
        if (std::max(cellsW, cellsH) * kCell < minExtent)
            continue;
        const double fill = static_cast<double>(count) / (cellsW * cellsH);
        if (fill < 0.2)
            continue;
        const int margin = 2 * kCell;
        cv::Rect box(bx0 * kCell - margin, by0 * kCell - margin, cellsW * kCell + 2 * margin,
                     cellsH * kCell + 2 * margin);
        box &= cv::Rect(0, 0, grey.cols, grey.rows);
        cands.push_back({box, fill, count});
    }
    std::sort(cands.begin(), cands.end(), [](const Cand& a, const Cand& b) {
        const double sa = a.fill * std::sqrt(static_cast<double>(a.count)),
                     sb = b.fill * std::sqrt(static_cast<double>(b.count));
        return sa > sb;
    });
    for (std::size_t i = 0; i < cands.size() && i < limit; ++i)
        out.push_back(cands[i].box);
    return out;
}

namespace {

// One search over an image: the candidate windows, the looks each gets, and the symbols
// read so far. A window remembers what its looks share (outline, closed and smoothed
// copies) and which looks it has had, so no look runs twice.
class SymbolSearch {
public:
    SymbolSearch(const cv::Mat& grey, const Search& q, std::vector<Symbol>* out)
        : grey(grey), q(q), out(out), wanted(q.stopAfter > 0 ? q.stopAfter + 1 : 255),
          // Without a time limit libdmtx still gets a bounded share: it may trace many false regions.
          dmtxBudget(std::min(q.deadline, Clock::now() + std::chrono::milliseconds(3000))),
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
        cv::Mat closed[2]; // the window with its module gaps closed, when its symbol has gaps
        cv::Mat smoothed;  // the window smoothed, when the image is noisy
        bool plainDone[2] = {false, false}, rectifiedDone[2] = {false, false};
        int signs = -1; // coarseSigns, once measured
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
    bool allowed(int pass) const { return pass == 1 ? q.lightOnDark : q.darkOnLight; }
    bool duplicate(const Symbol& s) const;
    void prepare(std::vector<Symbol>& here, const cv::Point2d& offset, double scale, const Window* window = nullptr) const;
    void mirrorIfEccUnknown(Symbol& s) const;
    void take(std::vector<Symbol>& here);
    Clock::time_point dmtxDeadline(const cv::Rect& w) const;
    cv::Mat pixels(Window& w, int pass) const;
    bool outline(Window& w, int pass) const;
    void plain(Window& w, int pass, std::vector<Symbol>* here) const;
    void rectified(Window& w, int pass, std::vector<Symbol>* here) const;
    void firstLook(Window& w, std::vector<Symbol>* here) const;
    void readMirroredQr(const cv::Mat& win, std::size_t left, std::vector<Symbol>* here) const;
    void readWindow(Window& w, bool allowDmtx, bool deferDmtx);
    bool readWhole();
    void readQrModel1(Window& w);
    bool symbolLike(Window& w, int pass) const;
    bool hasSigns(Window& w);
    bool readModel1At(Symbol& s) const;
    // QR Code model 1 only: the library, which reads model 2 alone, is not asked.
    bool ownQrOnly() const { return q.kind == Kind::QR && !q.modelTwo; }
    std::optional<bool> firstLooks(std::vector<Window>& windows, std::vector<char>& firstRead);
    std::optional<bool> secondLooks(std::vector<Window>& windows, const std::vector<char>& firstRead);
    void readEnlarged(const cv::Rect& w, cv::Mat& big);
    void readGapsClosed(Window& window, std::size_t before);
    void readDmtxLast(Window& window, const cv::Mat& big, std::size_t before);

    const cv::Mat& grey;
    const Search& q;
    std::vector<Symbol>* out;
    const std::size_t wanted;
    const Clock::time_point dmtxBudget;
    const bool gaps;
    const int gapSize;
    // Noise over the whole image (a grey range of most cells far above a clean
    // ground's) breaks a binarizer's edges: the looks read a smoothed window.
    int typicalRange = 0;
    LineBuffers lineBuffers;
};

// Whether a window shows the coarse signs of a symbol of the kind, measured once:
// the band that decides dark or light lies above the ground's noise and below the
// contrast a symbol must have.
bool SymbolSearch::hasSigns(Window& w)
{
    if (w.signs < 0) {
        const int d = std::max(std::clamp(q.contrastMin / 4, 4, 16), typicalRange * 2 / 3);
        w.signs = coarseSigns(grey(w.box), q.kind, d, std::min(3, q.positionPatternMin), lineBuffers) ? 1 : 0;
    }
    return w.signs == 1;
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
        mirrorIfEccUnknown(s);
    }
}

// A square symbol placed by its fixed patterns alone may be the mirror image: the error
// correction tells.
void SymbolSearch::mirrorIfEccUnknown(Symbol& s) const
{
    if (s.sampled.eccKnown || s.grid.rows != s.grid.cols)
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

// A window's budget for libdmtx grows with its size; it never runs unbounded.
Clock::time_point SymbolSearch::dmtxDeadline(const cv::Rect& w) const
{
    const auto ms = std::chrono::milliseconds(150 + static_cast<long>(w.area() / 1000));
    return std::min({q.deadline, dmtxBudget, Clock::now() + ms});
}

cv::Mat SymbolSearch::pixels(Window& w, int pass) const
{
    if (!w.closed[pass].empty())
        return w.closed[pass];
    if (typicalRange < kNoisy)
        return grey(w.box);
    if (w.smoothed.empty())
        cv::GaussianBlur(grey(w.box), w.smoothed, cv::Size(3, 3), 0.8);
    return w.smoothed;
}

// The symbol's outline in one polarity, found once per window.
bool SymbolSearch::outline(Window& w, int pass) const
{
    if (!w.outlineTried[pass]) {
        w.outlineTried[pass] = true;
        double dots = 0;
        // PDF417 codewords hold spaces of up to six modules; their wide closing runs shrunk.
        w.outlineFound[pass] = outlineQuad(grey(w.box), pass == 1, w.quad[pass], q.kind == Kind::PDF417 ? 7 : 2,
                                           15, gaps ? &dots : nullptr, kDotted);
        // Dots with gaps between them: every look reads the window with its
        // gaps closed, and the outline is found there (sharper).
        if (dots > kDotted) {
            w.closed[pass] = closeGaps(grey(w.box), gapSize, pass == 1);
            w.outlineFound[pass] = outlineQuad(w.closed[pass], pass == 1, w.quad[pass], 2, 15);
        }
    }
    return w.outlineFound[pass];
}

void SymbolSearch::plain(Window& w, int pass, std::vector<Symbol>* here) const
{
    if (w.plainDone[pass])
        return;
    w.plainDone[pass] = true;
    readZxing(pixels(w, pass), q, pass == 1, wanted - out->size(), here);
}

void SymbolSearch::rectified(Window& w, int pass, std::vector<Symbol>* here) const
{
    if (w.rectifiedDone[pass])
        return;
    w.rectifiedDone[pass] = true;
    if (outline(w, pass))
        readRectified(pixels(w, pass), q, pass == 1, w.quad[pass], 0, wanted - out->size(), here);
}

// The first look at a window, in each allowed polarity until something is
// read: a Data Matrix or PDF417 whose outline is turned away from the axes
// is read on its upright view, anything else as it is.
void SymbolSearch::firstLook(Window& w, std::vector<Symbol>* here) const
{
    for (int pass = 0; pass < 2 && here->empty(); ++pass) {
        if (!allowed(pass))
            continue;
        if (q.kind != Kind::QR && outline(w, pass) && turned(w.quad[pass], q.kind))
            rectified(w, pass, here);
        else
            plain(w, pass, here);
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
// zxing-cpp read without a grid (the caller tries libdmtx last).
void SymbolSearch::readWindow(Window& w, bool allowDmtx, bool deferDmtx)
{
    const cv::Mat win = grey(w.box);
    const std::size_t left = wanted - out->size();
    std::vector<Symbol> here;
    for (int pass = 0; pass < 2 && here.empty(); ++pass)
        if (allowed(pass))
            plain(w, pass, &here);
    for (int pass = 0; pass < 2 && here.empty(); ++pass)
        if (allowed(pass))
            rectified(w, pass, &here);
    // A PDF417 outline already gave its turn: the window turned by its edges adds nothing.
    for (int pass = 0; pass < 2 && here.empty(); ++pass)
        if (allowed(pass) && !(q.kind == Kind::PDF417 && w.outlineFound[pass]))
            readZxingUpright(pixels(w, pass), q, pass == 1, left, &here);
    if (here.empty() && q.kind == Kind::QR && q.mirroredYes && q.effort >= 1)
        readMirroredQr(win, left, &here);
    prepare(here, cv::Point2d(w.box.x, w.box.y), 1.0, &w);
    // A Data Matrix without a grid of its own is left to libdmtx, which also
    // reads what zxing-cpp missed (turned symbols, symbols off the centre lines).
    const bool gridless = std::any_of(here.begin(), here.end(), [](const Symbol& s) { return !s.grid.valid(); });
    if (q.kind == Kind::DataMatrix && allowDmtx && ((here.empty() && !deferDmtx) || gridless) && !late()) {
        std::vector<Symbol> lib;
        readDataMatrixDmtx(win, q, q.moduleMin, dmtxDeadline(w.box), left, &lib);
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
        if (holdsRead(windows[i].box) || !hasSigns(windows[i]))
            continue;
        const std::size_t before = out->size();
        if (ownQrOnly()) {
            readQrModel1(windows[i]);
            firstRead[i] = out->size() > before;
            continue;
        }
        std::vector<Symbol> here;
        firstLook(windows[i], &here);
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
    cv::resize(grey(w), big, cv::Size(), 2.0, 2.0, cv::INTER_CUBIC);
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
        std::vector<Symbol> here;
        if (outline(window, pass))
            readRectified(grey(w), q, pass == 1, window.quad[pass], gapSize, wanted - out->size(), &here);
        if (here.empty()) {
            const cv::Mat closed = closeGaps(grey(w), gapSize, pass == 1);
            readZxing(closed, q, pass == 1, wanted - out->size(), &here);
            if (here.empty() && q.kind == Kind::DataMatrix)
                readZxingUpright(closed, q, pass == 1, wanted - out->size(), &here);
        }
        prepare(here, cv::Point2d(w.x, w.y), 1.0);
        take(here);
    }
}

// Whether a window's outline may be a symbol's: a quadrilateral that its
// modules fill in part, neither a solid block nor a frame of lines.
bool SymbolSearch::symbolLike(Window& w, int pass) const
{
    if (!outline(w, pass))
        return false;
    cv::Mat dark;
    cv::threshold(grey(w.box), dark, 0, 255, (pass == 1 ? cv::THRESH_BINARY : cv::THRESH_BINARY_INV) | cv::THRESH_OTSU);
    cv::Mat inside = cv::Mat::zeros(dark.size(), CV_8UC1);
    cv::Point corners[4];
    for (int i = 0; i < 4; ++i)
        corners[i] = cv::Point(static_cast<int>(std::lround(w.quad[pass][i].x)), static_cast<int>(std::lround(w.quad[pass][i].y)));
    cv::fillConvexPoly(inside, corners, 4, cv::Scalar(255));
    const double area = cv::countNonZero(inside);
    if (area < 64)
        return false;
    const double share = cv::countNonZero(dark & inside) / area;
    return share > 0.2 && share < 0.85;
}

// libdmtx last: it traces every edge of a window and costs the most, on a
// window without a symbol most of all. The maximum preset has it read every
// copy; below it, only the enlarged copy that small modules ask for.
void SymbolSearch::readDmtxLast(Window& window, const cv::Mat& big, std::size_t before)
{
    const cv::Rect& w = window.box;
    if (out->size() != before || q.kind != Kind::DataMatrix || late())
        return;
    std::vector<Symbol> here;
    if (q.effort >= 2) {
        readDataMatrixDmtx(grey(w), q, q.moduleMin, dmtxDeadline(w), wanted - out->size(), &here);
        prepare(here, cv::Point2d(w.x, w.y), 1.0);
        take(here);
    }
    if (out->size() == before && !big.empty() && !late()) {
        here.clear();
        readDataMatrixDmtx(big, q, 2 * q.moduleMin, dmtxDeadline(cv::Rect(0, 0, big.cols, big.rows)),
                           wanted - out->size(), &here);
        prepare(here, cv::Point2d(w.x, w.y), 2.0);
        take(here);
    }
    // On a copy with its gaps closed only where the modules were measured as
    // dots: elsewhere the closing merely merges modules, at libdmtx's full cost.
    for (int pass = 0; pass < 2 && out->size() == before && gaps && q.effort >= 2 && !late(); ++pass) {
        if (!allowed(pass) || window.closed[pass].empty())
            continue;
        here.clear();
        readDataMatrixDmtx(window.closed[pass], q, q.moduleMin, dmtxDeadline(w), wanted - out->size(), &here);
        prepare(here, cv::Point2d(w.x, w.y), 1.0);
        take(here);
    }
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
        if (!allowed(pass) || !outlineQuad(pixels(w, pass), pass == 1, hull, 2, 15, nullptr, 2.0, false))
            continue;
        for (int mirror = 0; mirror < 2; ++mirror) {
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
            if (!fitGrid(grey, &s, s.inverted) || !readModel1At(s))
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
        if (firstRead[i] || ownQrOnly())
            continue;
        if (out->size() >= requested)
            return true;
        if (late())
            return !late();
        if (holdsRead(w) || !hasSigns(window))
            continue;
        // The costlier looks only where the outline may be a symbol's (model 1 apart).
        if (!(allowed(0) && symbolLike(window, 0)) && !(allowed(1) && symbolLike(window, 1))) {
            if (q.kind == Kind::QR && q.modelOne && !late())
                readQrModel1(window);
            continue;
        }
        --looksLeft;
        const std::size_t before = out->size();
        readWindow(window, true, true);
        if (out->size() > before || late())
            continue;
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
        if (!allowed(pass))
            continue;
        std::vector<Symbol> here;
        readZxing(grey, q, pass == 1, wanted, &here, true);
        prepare(here, cv::Point2d(0, 0), 1.0);
        take(here);
    }
    return !out->empty();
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
    const std::size_t limit = q.effort == 0 ? 8 : q.effort == 1 ? 16 : 32;
    std::vector<Window> windows;
    for (const cv::Rect& r : locateCandidates(grey, q.contrastMin, q.moduleMin, q.moduleMax, limit, &typicalRange)) {
        windows.emplace_back(r);
        // A window of the whole image was read so already (readWhole), unless noise asks
        // for a smoothed copy.
        if (wholeTried && r == cv::Rect(0, 0, grey.cols, grey.rows) && typicalRange < kNoisy)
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
        covered += w.box.area();
    if (out->empty() && q.effort >= 2 && !late() && covered < 0.5 * static_cast<double>(grey.total())) {
        Window whole(cv::Rect(0, 0, grey.cols, grey.rows));
        // Read so at first (readWhole), unless noise asks for a smoothed copy.
        whole.plainDone[0] = whole.plainDone[1] = typicalRange < kNoisy;
        if (hasSigns(whole))
            readWindow(whole, q.effort >= 2, false);
    }
    return !late();
}

} // namespace

bool findSymbols(const cv::Mat& grey, const Search& q, std::vector<Symbol>* out)
{
    return SymbolSearch(grey, q, out).run();
}

} // namespace mv::dc
