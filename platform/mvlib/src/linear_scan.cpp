#include "linear_scan.h"

#include "linear_composite.h"
#include "linear_databar.h"

#include <ZXing/ReadBarcode.h>

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>
#include <map>

namespace mv {
namespace linear {

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kPi = 3.14159265358979323846;

bool expired(const Settings& s)
{
    return s.timeoutMs > 0 &&
           std::chrono::duration<double, std::milli>(Clock::now() - s.start).count() > s.timeoutMs;
}

// Angle difference of two undirected lines (degrees, 0..90).
double lineDiff(double a, double b)
{
    double d = std::fmod(std::fabs(a - b), 180.0);
    return d > 90.0 ? 180.0 - d : d;
}

double directionDeg(double dx, double dy)
{
    double a = std::atan2(-dy, dx) * 180.0 / kPi;
    if (a < 0)
        a += 360.0;
    if (a >= 360.0)
        a -= 360.0;
    return a;
}

// The RSS family: guard patterns of their own, no wide margins, wide finder elements.
bool isRss(const Settings& s)
{
    return s.own == OwnCode::Rss14 || s.own == OwnCode::RssLimited || s.own == OwnCode::Rss14Stacked ||
           s.format == ZXing::BarcodeFormat::DataBar || s.format == ZXing::BarcodeFormat::DataBarExpanded;
}

// --- candidates --------------------------------------------------------------------------------

struct Candidate {
    double cx = 0, cy = 0;          // centre (pixels)
    double ux = 1, uy = 0;          // across the bars (gradient direction)
    double ax = 1, ay = 0;          // long axis of the candidate
    double halfU = 0, halfV = 0;    // extents along u and across it
    double weight = 0;
};

// Buffers of the localisation, kept per thread: fresh large blocks cost page
// faults on every image, which took more time than the arithmetic.
struct Workspace {
    cv::Mat jxx, jyy, jxy, bxx, byy, bxy, energy;
    std::vector<int> axx, ayy, axy, label, members;
    std::vector<float> c2, s2;
    std::vector<std::uint8_t> on;
    std::vector<std::pair<float, int>> seeds;
    std::vector<cv::Point2f> pts;
};

Workspace& workspace()
{
    thread_local Workspace w;
    return w;
}

template <typename T>
void refill(std::vector<T>& v, std::size_t n, T value)
{
    v.assign(n, value);
}

// Regions of strong, coherent gradient: bars give gradients of one direction.
// Neighbouring pixels join a region while their orientation stays within
// maxDiffOrient of the region's mean orientation.
std::vector<Candidate> localise(const cv::Mat& grey, const cv::Mat& known, const Settings& s)
{
    std::vector<Candidate> out;
    if (grey.rows < 8 || grey.cols < 8)
        return out;
    // Structure tensor: products of Scharr gradients (the 3x3 derivative with the
    // least orientation bias) summed over f x f cells in one pass. In 4 x 4 cells
    // one row and every second column are enough: bars run through several rows
    // of a cell, and every edge lies within the two-pixel reach of an even column.
    const int f = std::max(grey.rows, grey.cols) > 700 ? 4 : 2;
    const int sr = std::max(1, (grey.rows - 2) / f), sc = std::max(1, (grey.cols - 2) / f);
    Workspace& ws = workspace();
    ws.jxx.create(sr, sc, CV_32F);
    ws.jyy.create(sr, sc, CV_32F);
    ws.jxy.create(sr, sc, CV_32F);
    {
        const int w = sc * f;
        std::vector<int>& axx = ws.axx;
        std::vector<int>& ayy = ws.ayy;
        std::vector<int>& axy = ws.axy;
        axx.resize(static_cast<std::size_t>(sc));
        ayy.resize(static_cast<std::size_t>(sc));
        axy.resize(static_cast<std::size_t>(sc));
        const int rowStep = f == 4 ? 2 : 1, colStep = f == 4 ? 2 : 1;
        const float inv = 1.0f / ((f / rowStep) * (f / colStep));
        for (int cy = 0; cy < sr; ++cy) {
            std::fill(axx.begin(), axx.end(), 0);
            std::fill(ayy.begin(), ayy.end(), 0);
            std::fill(axy.begin(), axy.end(), 0);
            for (int y = cy * f + 1; y < cy * f + f + 1; y += rowStep) {
                const std::uint8_t* a = grey.ptr<std::uint8_t>(y - 1) + 1;
                const std::uint8_t* m = grey.ptr<std::uint8_t>(y) + 1;
                const std::uint8_t* b = grey.ptr<std::uint8_t>(y + 1) + 1;
                for (int c = 0; c < sc; ++c) {
                    int sxx = 0, syy = 0, sxy = 0;
                    for (int x = c * f; x < c * f + f; x += colStep) {
                        const int gx = (3 * (a[x + 1] - a[x - 1]) + 10 * (m[x + 1] - m[x - 1]) + 3 * (b[x + 1] - b[x - 1])) >> 4;
                        const int gy = (3 * (b[x - 1] - a[x - 1]) + 10 * (b[x] - a[x]) + 3 * (b[x + 1] - a[x + 1])) >> 4;
                        sxx += gx * gx;
                        syy += gy * gy;
                        sxy += gx * gy;
                    }
                    axx[static_cast<std::size_t>(c)] += sxx;
                    ayy[static_cast<std::size_t>(c)] += syy;
                    axy[static_cast<std::size_t>(c)] += sxy;
                }
            }
            float* oxx = ws.jxx.ptr<float>(cy);
            float* oyy = ws.jyy.ptr<float>(cy);
            float* oxy = ws.jxy.ptr<float>(cy);
            for (int c = 0; c < sc; ++c) {
                oxx[c] = axx[static_cast<std::size_t>(c)] * inv;
                oyy[c] = ayy[static_cast<std::size_t>(c)] * inv;
                oxy[c] = axy[static_cast<std::size_t>(c)] * inv;
            }
        }
        (void)w;
    }
    // The window spans a few elements, so that bars and spaces average out.
    const int win = std::max(3, static_cast<int>(std::lround(std::clamp(2.5 * s.elementSizeMax, 8.0, 48.0) / f)) | 1);
    cv::boxFilter(ws.jxx, ws.bxx, -1, cv::Size(win, win));
    cv::boxFilter(ws.jyy, ws.byy, -1, cv::Size(win, win));
    cv::boxFilter(ws.jxy, ws.bxy, -1, cv::Size(win, win));
    cv::Mat knownSmall;
    if (!known.empty())
        cv::resize(known(cv::Rect(1, 1, sc * f, sr * f)), knownSmall, ws.bxx.size(), 0, 0, cv::INTER_NEAREST);
    const int rows = ws.bxx.rows, cols = ws.bxx.cols;
    // Energy of an edge of the smallest contrast the thresholds accept, spread over elements.
    const double minEdge = std::max(4.0, s.measThreshAbs);
    const double eFloor = minEdge * minEdge / std::max(2.0, s.elementSizeMax) * 0.5;
    // Per cell: energy and the gradient direction as a doubled-angle unit vector,
    // so that orientations are compared without trigonometry.
    const std::size_t cells = static_cast<std::size_t>(rows) * cols;
    ws.energy.create(rows, cols, CV_32F);
    const cv::Mat& energy = ws.energy;
    std::vector<float>& c2 = ws.c2;
    std::vector<float>& s2 = ws.s2;
    std::vector<std::uint8_t>& on = ws.on;
    refill(c2, cells, 0.f);
    refill(s2, cells, 0.f);
    refill(on, cells, std::uint8_t(0));
    float eMax = 0;
    for (int y = 0; y < rows; ++y) {
        const float* a = ws.bxx.ptr<float>(y);
        const float* b = ws.byy.ptr<float>(y);
        const float* c = ws.bxy.ptr<float>(y);
        const std::uint8_t* kn = knownSmall.empty() ? nullptr : knownSmall.ptr<std::uint8_t>(y);
        float* e = ws.energy.ptr<float>(y);
        for (int x = 0; x < cols; ++x) {
            const float sum = a[x] + b[x];
            const float diff = std::sqrt((a[x] - b[x]) * (a[x] - b[x]) + 4 * c[x] * c[x]);
            e[x] = diff; // the sum times the coherence diff / sum
            eMax = std::max(eMax, diff);
            if (diff > 0.45f * sum && sum > eFloor && (!kn || kn[x])) {
                const std::size_t i = static_cast<std::size_t>(y) * cols + x;
                on[i] = 1;
                c2[i] = (a[x] - b[x]) / diff;
                s2[i] = 2 * c[x] / diff;
            }
        }
    }
    const float* E = energy.ptr<float>(0);
    const float eThr = std::max(static_cast<float>(eFloor), 0.02f * eMax);
    const double maxDiff = std::clamp(s.maxDiffOrient, 0.5, 90.0) * kPi / 180.0;
    const double cosLimit = std::cos(2 * maxDiff);
    std::vector<int>& label = ws.label;
    refill(label, cells, 0);
    int next = 0;
    std::vector<int>& members = ws.members;
    // Seeds in falling energy: the middle of a code has its truest orientation.
    std::vector<std::pair<float, int>>& seeds = ws.seeds;
    seeds.clear();
    for (std::size_t i = 0; i < cells; ++i)
        if (on[i] && E[i] >= eThr)
            seeds.emplace_back(E[i], static_cast<int>(i));
    std::sort(seeds.begin(), seeds.end(), [](const std::pair<float, int>& a, const std::pair<float, int>& b) {
        return a.first > b.first || (a.first == b.first && a.second < b.second);
    });
    for (const auto& seedEntry : seeds) {
        {
            const std::size_t i0 = static_cast<std::size_t>(seedEntry.second);
            if (label[i0])
                continue;
            ++next;
            // members doubles as the queue of the breadth-first growth
            members.clear();
            members.push_back(static_cast<int>(i0));
            label[i0] = next;
            double sc = 0, ss = 0; // running mean of the doubled angle
            for (std::size_t head = 0; head < members.size(); ++head) {
                const int i = members[head];
                const int y = i / cols, x = i % cols;
                const double w = E[i];
                sc += w * c2[static_cast<std::size_t>(i)];
                ss += w * s2[static_cast<std::size_t>(i)];
                const double limit = cosLimit * std::hypot(sc, ss);
                const int nx[4] = {x - 1, x + 1, x, x};
                const int ny[4] = {y, y, y - 1, y + 1};
                for (int k = 0; k < 4; ++k) {
                    if (nx[k] < 0 || ny[k] < 0 || nx[k] >= cols || ny[k] >= rows)
                        continue;
                    const std::size_t j = static_cast<std::size_t>(ny[k]) * cols + nx[k];
                    if (!on[j] || label[j])
                        continue;
                    if (c2[j] * sc + s2[j] * ss < limit)
                        continue;
                    label[j] = next;
                    members.push_back(static_cast<int>(j));
                }
            }
            if (members.size() < 6)
                continue;
            const double t = 0.5 * std::atan2(ss, sc);
            Candidate c;
            c.ux = std::cos(t);
            c.uy = std::sin(t);
            double mx = 0, my = 0, wsum = 0;
            std::vector<cv::Point2f>& pts = ws.pts;
            pts.clear();
            for (int i : members) {
                const int y = i / cols, x = i % cols;
                const double w = energy.at<float>(y, x);
                mx += w * x;
                my += w * y;
                wsum += w;
                pts.emplace_back(static_cast<float>(x), static_cast<float>(y));
            }
            mx /= wsum;
            my /= wsum;
            double uMin = 1e9, uMax = -1e9, vMin = 1e9, vMax = -1e9;
            for (const auto& p : pts) {
                const double dx = p.x - mx, dy = p.y - my;
                const double u = dx * c.ux + dy * c.uy, v = -dx * c.uy + dy * c.ux;
                uMin = std::min(uMin, u);
                uMax = std::max(uMax, u);
                vMin = std::min(vMin, v);
                vMax = std::max(vMax, v);
            }
            const double cu = (uMin + uMax) / 2, cv_ = (vMin + vMax) / 2;
            c.cx = (mx + cu * c.ux - cv_ * c.uy) * f + (f - 1) / 2.0 + 1;
            c.cy = (my + cu * c.uy + cv_ * c.ux) * f + (f - 1) / 2.0 + 1;
            c.halfU = (uMax - uMin + 1) * f / 2.0;
            c.halfV = (vMax - vMin + 1) * f / 2.0;
            // A code is several elements long.
            if (2 * c.halfU < 6 * s.elementSizeMin)
                continue;
            const cv::RotatedRect rr = cv::minAreaRect(pts);
            const double ra = rr.angle * kPi / 180.0;
            double ax = std::cos(ra), ay = std::sin(ra);
            if (rr.size.height > rr.size.width) {
                const double t2 = ax;
                ax = -ay;
                ay = t2;
            }
            c.ax = ax;
            c.ay = ay;
            c.weight = wsum;
            out.push_back(c);
        }
    }
    // The wide elements of RSS finder patterns leave gaps in the gradient energy:
    // pieces of one symbol in line along their bar normal are joined.
    for (bool merged = isRss(s); merged;) {
        merged = false;
        for (std::size_t i = 0; i < out.size() && !merged; ++i)
            for (std::size_t j = i + 1; j < out.size() && !merged; ++j) {
                Candidate& a = out[i];
                const Candidate& b = out[j];
                if (std::fabs(a.ux * b.uy - a.uy * b.ux) > std::sin(maxDiff))
                    continue;
                const double dx = b.cx - a.cx, dy = b.cy - a.cy;
                const double along = dx * a.ux + dy * a.uy, across = -dx * a.uy + dy * a.ux;
                if (std::fabs(across) > 0.5 * std::max(a.halfV, b.halfV) ||
                    std::fabs(along) - a.halfU - b.halfU > 12.0 * std::max(2.0, s.elementSizeMax))
                    continue;
                const double u0 = std::min(-a.halfU, along - b.halfU), u1 = std::max(a.halfU, along + b.halfU);
                const double v0 = std::min(-a.halfV, across - b.halfV), v1 = std::max(a.halfV, across + b.halfV);
                const double cu = (u0 + u1) / 2, cv_ = (v0 + v1) / 2;
                a.cx += cu * a.ux - cv_ * a.uy;
                a.cy += cu * a.uy + cv_ * a.ux;
                a.halfU = (u1 - u0) / 2;
                a.halfV = (v1 - v0) / 2;
                a.weight += b.weight;
                out.erase(out.begin() + static_cast<std::ptrdiff_t>(j));
                merged = true;
            }
    }
    std::sort(out.begin(), out.end(), [](const Candidate& a, const Candidate& b) { return a.weight > b.weight; });
    if (out.size() > 40)
        out.resize(40);
    return out;
}

// --- scan lines --------------------------------------------------------------------------------

struct Profile {
    std::vector<float> v;
    std::vector<std::uint8_t> ok;
};

// Samples along x0 + t (dx, dy), t = 0..n-1, averaging three taps across the line.
Profile sample(const cv::Mat& grey, const cv::Mat& known, double x0, double y0, double dx, double dy, int n)
{
    Profile p;
    p.v.assign(static_cast<std::size_t>(n), 0.f);
    p.ok.assign(static_cast<std::size_t>(n), 0);
    const double px = -dy, py = dx;
    for (int t = 0; t < n; ++t) {
        double sum = 0;
        int cnt = 0;
        for (int k = -1; k <= 1; ++k) {
            const double x = x0 + t * dx + k * px, y = y0 + t * dy + k * py;
            if (x < 0 || y < 0 || x > grey.cols - 1.001 || y > grey.rows - 1.001)
                continue;
            const int xi = static_cast<int>(x), yi = static_cast<int>(y);
            if (!known.empty() && !known.at<std::uint8_t>(yi, xi))
                continue;
            const double fx = x - xi, fy = y - yi;
            const std::uint8_t* r0 = grey.ptr<std::uint8_t>(yi);
            const std::uint8_t* r1 = grey.ptr<std::uint8_t>(yi + 1);
            sum += (1 - fy) * ((1 - fx) * r0[xi] + fx * r0[xi + 1]) + fy * ((1 - fx) * r1[xi] + fx * r1[xi + 1]);
            ++cnt;
        }
        if (cnt == 3) {
            p.v[static_cast<std::size_t>(t)] = static_cast<float>(sum / cnt);
            p.ok[static_cast<std::size_t>(t)] = 1;
        }
    }
    return p;
}

// One element of a binarised scan line: light, dark or unknown (outside the domain).
struct Elem {
    double a, b;
    int kind; // 0 light, 1 dark, 2 unknown
};

// Elements from the edges of the profile: local extrema of the derivative whose
// amplitude passes the thresholds, alternating in sign.
std::vector<Elem> binariseEdges(const Profile& p, const Settings& s)
{
    std::vector<Elem> out;
    const int n = static_cast<int>(p.v.size());
    if (n < 8)
        return out;
    std::vector<float> sm(p.v);
    for (int i = 1; i + 1 < n; ++i)
        if (p.ok[i - 1] && p.ok[i] && p.ok[i + 1])
            sm[i] = 0.25f * p.v[i - 1] + 0.5f * p.v[i] + 0.25f * p.v[i + 1];
    std::vector<float> vals;
    for (int i = 0; i < n; ++i)
        if (p.ok[i])
            vals.push_back(sm[i]);
    if (vals.size() < 8)
        return out;
    std::sort(vals.begin(), vals.end());
    const double range = vals[vals.size() * 97 / 100] - vals[vals.size() * 3 / 100];
    const double thr = std::max(s.measThreshAbs, s.measThresh * range);
    if (range < thr)
        return out;
    std::vector<double> d(static_cast<std::size_t>(n), 0.0);
    for (int i = 1; i + 1 < n; ++i)
        if (p.ok[i - 1] && p.ok[i + 1])
            d[i] = sm[i + 1] - sm[i - 1];
    struct Edge { double pos, amp; };
    std::vector<Edge> edges;
    for (int i = 2; i + 2 < n; ++i) {
        const double a = std::fabs(d[i]);
        if (a < thr || a < std::fabs(d[i - 1]) || a <= std::fabs(d[i + 1]))
            continue;
        const double l = std::fabs(d[i - 1]), r = std::fabs(d[i + 1]);
        const double den = l - 2 * a + r;
        const double off = den != 0 ? std::clamp(0.5 * (l - r) / den, -0.5, 0.5) : 0.0;
        const Edge e{i + off + 0.5, d[i]}; // sample i covers [i, i+1)
        if (!edges.empty() && (edges.back().amp > 0) == (e.amp > 0)) {
            if (std::fabs(e.amp) > std::fabs(edges.back().amp))
                edges.back() = e;
            continue;
        }
        edges.push_back(e);
    }
    // Elements between edges; unknown stretches split them.
    const double midLevel = (vals.front() + vals.back()) / 2.0;
    double pos = 0;
    auto push = [&](double b, int k) {
        if (b <= pos)
            return;
        if (!out.empty() && out.back().kind == k)
            out.back().b = b;
        else
            out.push_back({pos, b, k});
        pos = b;
    };
    std::size_t e = 0;
    for (int i = 0; i < n;) {
        int j = i;
        const bool valid = p.ok[i] != 0;
        while (j < n && (p.ok[j] != 0) == valid)
            ++j;
        if (!valid) {
            push(j, 2);
            i = j;
            continue;
        }
        while (e < edges.size() && edges[e].pos < i)
            ++e;
        int kind;
        if (e < edges.size() && edges[e].pos < j) {
            kind = edges[e].amp < 0 ? 0 : 1;
        } else {
            double sum = 0;
            for (int k = i; k < j; ++k)
                sum += sm[k];
            kind = sum / (j - i) < midLevel ? 1 : 0;
        }
        while (e < edges.size() && edges[e].pos < j) {
            push(edges[e].pos, kind);
            kind = edges[e].amp < 0 ? 1 : 0;
            ++e;
        }
        push(j, kind);
        i = j;
    }
    return out;
}

// Elements from a hysteresis threshold around the local mid level.
std::vector<Elem> binariseLevels(const Profile& p, const Settings& s)
{
    std::vector<Elem> out;
    const int n = static_cast<int>(p.v.size());
    if (n < 8)
        return out;
    const int half = static_cast<int>(std::clamp(4.0 * s.elementSizeMax + 4, 8.0, 120.0));
    std::vector<float> vals;
    for (int i = 0; i < n; ++i)
        if (p.ok[i])
            vals.push_back(p.v[i]);
    if (vals.size() < 8)
        return out;
    std::sort(vals.begin(), vals.end());
    // An element counts when it passes the mid level by half the edge threshold.
    const double thr = std::max(s.measThreshAbs, s.measThresh * (vals[vals.size() * 97 / 100] - vals[vals.size() * 3 / 100]));
    int state = -1;
    double pos = 0;
    auto push = [&](double b, int k) {
        if (b <= pos)
            return;
        if (!out.empty() && out.back().kind == k)
            out.back().b = b;
        else
            out.push_back({pos, b, k});
        pos = b;
    };
    // Sliding minimum and maximum over the window (monotone queues).
    std::vector<float> lo(static_cast<std::size_t>(n)), hi(static_cast<std::size_t>(n));
    {
        std::deque<int> qmin, qmax;
        int right = -1;
        for (int i = 0; i < n; ++i) {
            while (right < std::min(n - 1, i + half)) {
                ++right;
                if (!p.ok[right])
                    continue;
                while (!qmin.empty() && p.v[qmin.back()] >= p.v[right])
                    qmin.pop_back();
                qmin.push_back(right);
                while (!qmax.empty() && p.v[qmax.back()] <= p.v[right])
                    qmax.pop_back();
                qmax.push_back(right);
            }
            while (!qmin.empty() && qmin.front() < i - half)
                qmin.pop_front();
            while (!qmax.empty() && qmax.front() < i - half)
                qmax.pop_front();
            lo[i] = qmin.empty() ? 0.f : p.v[qmin.front()];
            hi[i] = qmax.empty() ? 0.f : p.v[qmax.front()];
        }
    }
    for (int i = 0; i < n; ++i) {
        if (!p.ok[i]) {
            push(i, state < 0 ? 0 : state);
            push(i + 1, 2);
            state = -1;
            continue;
        }
        const double mid = (lo[i] + hi[i]) / 2.0, h = std::max(0.1 * (hi[i] - lo[i]), 0.5 * thr);
        int k = state;
        if (hi[i] - lo[i] < std::max(thr, 2.0))
            k = 0;
        else if (p.v[i] < mid - h)
            k = 1;
        else if (p.v[i] > mid + h)
            k = 0;
        if (k < 0)
            k = p.v[i] < mid ? 1 : 0;
        if (k != state && state >= 0 && i > 0 && p.ok[i - 1]) {
            // sub-pixel crossing of the mid level between i-1 and i
            const double a = p.v[i - 1] - mid, b = p.v[i] - mid;
            const double t = a != b ? std::clamp(a / (a - b), 0.0, 1.0) : 0.5;
            push(i - 1 + t + 0.5, state);
        }
        state = k;
    }
    push(n, state < 0 ? 0 : state);
    return out;
}

// --- packaged decoder on one scan line ------------------------------------------------------

constexpr int kScale = 4;

struct Hit {
    std::string text;
    double start = 0, end = 0; // along the profile, in reading order (start may exceed end)
    double module = 0;
    double quietNeed = 0;
};

// Modules of quiet zone the standard demands on each side.
double standardQuiet(const Settings& s)
{
    using F = ZXing::BarcodeFormat;
    switch (s.format) {
    case F::EAN13:
    case F::UPCA:
    case F::EAN8:
    case F::UPCE:
        return 7;
    case F::DataBar:
    case F::DataBarExpanded:
        return 1;
    default:
        if (isRss(s))
            return 1;
        return s.own == OwnCode::Pharma ? 6 : 10;
    }
}

// Modules of light margin the settings demand. A margin wider than any element of
// a symbol is always demanded, so a part of a symbol never reads as a symbol.
double quietNeed(const Settings& s)
{
    // RSS symbols end in guard patterns of their own and need no wide margin.
    const double floor = isRss(s) ? 1.0 : 4.5;
    double need = floor;
    if (s.quietZone == 1)
        need = standardQuiet(s);
    else if (s.quietZone == 2)
        need = standardQuiet(s) / 2;
    else if (s.quietZone >= 3)
        need = s.quietZone - 2;
    return std::max(need, floor);
}

// Narrow element width of the elements inside [a, b].
double moduleOf(const std::vector<Elem>& el, double a, double b, std::vector<double>* widths = nullptr)
{
    std::vector<double> w;
    for (const Elem& e : el)
        if (e.kind != 2 && (e.a + e.b) / 2 > a && (e.a + e.b) / 2 < b)
            w.push_back(e.b - e.a);
    if (widths)
        *widths = w;
    if (w.size() < 3)
        return 0;
    std::vector<double> sorted = w;
    std::sort(sorted.begin(), sorted.end());
    const double w20 = sorted[sorted.size() / 5];
    double sum = 0;
    int cnt = 0;
    for (double x : sorted)
        if (x >= 0.5 * w20 && x <= 1.5 * w20) {
            sum += x;
            ++cnt;
        }
    return cnt ? sum / cnt : w20;
}

// Light margin seen before position a (towards lower positions) and after b: the
// light elements that end at the symbol's start and begin at its end.
void margins(const std::vector<Elem>& el, double a, double b, double* before, double* after)
{
    *before = 0;
    *after = 0;
    double bestB = 2.0, bestA = 2.0;
    for (const Elem& e : el) {
        if (e.kind != 0)
            continue;
        if (std::fabs(e.b - a) < bestB) {
            bestB = std::fabs(e.b - a);
            *before = a - e.a;
        }
        if (std::fabs(e.a - b) < bestA) {
            bestA = std::fabs(e.a - b);
            *after = e.b - b;
        }
    }
}

// Widths of the first and last elements of the symbol in modules against the
// nominal start and stop patterns; wide elements are measured against the
// symbol's own wide width.
bool startStopFits(const std::vector<double>& w, double module, const Settings& s)
{
    using F = ZXing::BarcodeFormat;
    std::vector<double> head, tail; // 0 stands for "wide"
    switch (s.format) {
    case F::EAN13: case F::UPCA: case F::EAN8: case F::UPCE:
        head = {1, 1, 1};
        tail = {1, 1, 1};
        break;
    case F::Code128:
        head = {2, 1, 1};
        tail = {2, 3, 3, 1, 1, 1, 2};
        break;
    case F::Code39:
        head = {1, 0, 1, 1, 0, 1, 0, 1, 1};
        tail = head;
        break;
    case F::Code93:
        head = {1, 1, 1, 1, 4, 1};
        tail = {1, 1, 1, 1, 4, 1, 1};
        break;
    case F::ITF:
        head = {1, 1, 1, 1};
        tail = {0, 1, 1};
        break;
    default:
        return true;
    }
    if (w.size() < head.size() + tail.size() || module <= 0)
        return false;
    double wide = 0;
    int nw = 0;
    for (double x : w)
        if (x > 1.6 * module) {
            wide += x;
            ++nw;
        }
    wide = nw ? wide / nw : 2.5 * module;
    auto fits = [&](const std::vector<double>& pat, std::size_t offset) {
        for (std::size_t i = 0; i < pat.size(); ++i) {
            const double nominal = pat[i] == 0 ? wide : pat[i] * module;
            if (std::fabs(w[offset + i] - nominal) > 0.5 * module)
                return false;
        }
        return true;
    };
    return fits(head, 0) && fits(tail, w.size() - tail.size());
}

bool plausibleLength(const std::string& text, const Settings& s)
{
    using F = ZXing::BarcodeFormat;
    switch (s.format) {
    case F::ITF:
        return text.size() >= 4 && text.size() % 2 == 0;
    case F::Codabar:
        return text.size() >= 2;
    default:
        return !text.empty();
    }
}

// Common checks of a symbol found between positions lo and hi of the line.
bool acceptSpan(const std::vector<Elem>& el, double lo, double hi, const Settings& s, double* moduleOut,
                double* modules = nullptr)
{
    std::vector<double> widths;
    const double m = moduleOf(el, lo, hi, &widths);
    if (m <= 0)
        return false;
    // Element size bounds (with the measuring error of a tenth).
    if (m < 0.9 * s.elementSizeMin || m > 1.1 * s.elementSizeMax)
        return false;
    double before, after;
    margins(el, lo, hi, &before, &after);
    const double need = quietNeed(s);
    if (before < need * m || after < need * m)
        return false;
    if (s.startStopLow && !startStopFits(widths, m, s))
        return false;
    *moduleOut = m;
    if (modules)
        *modules = (hi - lo) / m;
    return true;
}

std::vector<Hit> decodePackaged(const std::vector<Elem>& el, int n, const Settings& s)
{
    std::vector<Hit> hits;
    const int w = n * kScale;
    std::vector<std::uint8_t> row(static_cast<std::size_t>(w), 255);
    for (const Elem& e : el)
        if (e.kind == 1) {
            const int a = std::clamp(static_cast<int>(std::lround(e.a * kScale)), 0, w);
            const int b = std::clamp(static_cast<int>(std::lround(e.b * kScale)), 0, w);
            std::fill(row.begin() + a, row.begin() + b, 0);
        }
    ZXing::DecodeHints hints;
    hints.setFormats(s.format);
    hints.setTryHarder(false);
    hints.setTryRotate(false);
    hints.setTryDownscale(false);
    hints.setIsPure(false);
    hints.setMinLineCount(1);
    hints.setBinarizer(ZXing::Binarizer::FixedThreshold);
    hints.setEanAddOnSymbol(s.addOn);
    hints.setValidateCode39CheckSum(s.checkChar && s.format == ZXing::BarcodeFormat::Code39);
    hints.setValidateITFCheckSum(s.checkChar && s.format == ZXing::BarcodeFormat::ITF);
    hints.setMaxNumberOfSymbols(8);
    const ZXing::Results results =
        ZXing::ReadBarcodes(ZXing::ImageView(row.data(), w, 1, ZXing::ImageFormat::Lum), hints);
    for (const auto& r : results) {
        if (!r.isValid() || r.format() != s.format)
            continue;
        const auto& pos = r.position();
        const double x0 = pos.topLeft().x, x1 = pos.topRight().x;
        Hit h;
        h.text = r.text();
        if (!plausibleLength(h.text, s))
            continue;
        // The decoder reports the first and the last pixel of the symbol.
        const double lo = std::min(x0, x1) / kScale, hi = (std::max(x0, x1) + 1) / kScale;
        if (!acceptSpan(el, lo, hi, s, &h.module))
            continue;
        h.start = x0 <= x1 ? lo : hi;
        h.end = x0 <= x1 ? hi : lo;
        hits.push_back(h);
    }
    return hits;
}

// --- decoders of our own ----------------------------------------------------------------------

// Bars (dark elements) of a line with the light gaps between them.
struct Bar {
    double a, b;
};

std::vector<std::vector<Bar>> barGroups(const std::vector<Elem>& el)
{
    // Groups of bars separated by known light; unknown elements end a group.
    std::vector<std::vector<Bar>> groups(1);
    for (const Elem& e : el) {
        if (e.kind == 1)
            groups.back().push_back({e.a, e.b});
        else if (e.kind == 2 && !groups.back().empty())
            groups.emplace_back();
    }
    return groups;
}

// Two-width classification of a set of widths: the threshold between the
// narrow and the wide class, or 0 when the widths do not form two classes.
double twoClasses(std::vector<double> w, double minRatio, double maxRatio, double* narrow, double* wide)
{
    if (w.size() < 2)
        return 0;
    std::sort(w.begin(), w.end());
    double bestGap = 0;
    std::size_t cut = 0;
    for (std::size_t i = 1; i < w.size(); ++i)
        if (w[i] / std::max(0.1, w[i - 1]) > bestGap) {
            bestGap = w[i] / std::max(0.1, w[i - 1]);
            cut = i;
        }
    double n = 0, W = 0;
    for (std::size_t i = 0; i < cut; ++i)
        n += w[i];
    for (std::size_t i = cut; i < w.size(); ++i)
        W += w[i];
    n /= cut;
    W /= (w.size() - cut);
    if (W / n < minRatio || W / n > maxRatio)
        return 0;
    // Each class must be tight.
    for (std::size_t i = 0; i < w.size(); ++i) {
        const double ref = i < cut ? n : W;
        if (std::fabs(w[i] - ref) > 0.3 * ref + 0.4)
            return 0;
    }
    *narrow = n;
    *wide = W;
    return (n + W) / 2;
}

const char* const kTwoOfFive[10] = {"00110", "10001", "01001", "11000", "00101",
                                    "10100", "01100", "00011", "10010", "01010"};

bool mod10Check(const std::string& digits)
{
    if (digits.size() < 2)
        return false;
    int sum = 0;
    const int n = static_cast<int>(digits.size()) - 1;
    for (int i = 0; i < n; ++i) {
        const int d = digits[static_cast<std::size_t>(n - 1 - i)] - '0';
        sum += (i % 2 == 0) ? 3 * d : d;
    }
    return (10 - sum % 10) % 10 == digits.back() - '0';
}

// 2/5 Industrial: start bars wide wide narrow, five bars per digit of which two
// are wide, stop bars wide narrow wide; all spaces narrow.
void decodeIndustrial(const std::vector<Elem>& el, const Settings& s, std::vector<Hit>* hits)
{
    for (const auto& g0 : barGroups(el)) {
        for (int reversed = 0; reversed < 2; ++reversed) {
            std::vector<Bar> g = g0;
            if (reversed)
                std::reverse(g.begin(), g.end());
            const int nb = static_cast<int>(g.size());
            for (int st = 0; st + 3 + 5 + 3 <= nb; ++st) {
                // Digits follow until the stop; try every length that ends in a stop.
                for (int digits = 1; st + 3 + 5 * digits + 3 <= nb; ++digits) {
                    const int end = st + 3 + 5 * digits + 3;
                    std::vector<double> bw, sw;
                    for (int i = st; i < end; ++i) {
                        bw.push_back(g[i].b - g[i].a);
                        if (i + 1 < end)
                            sw.push_back(std::fabs(g[i + 1].a - g[i].b) + std::fabs(g[i].a - g[i + 1].b) -
                                         std::fabs(g[i + 1].b - g[i + 1].a) - std::fabs(g[i].b - g[i].a));
                    }
                    double narrow = 0, wide = 0;
                    const double thr = twoClasses(bw, 1.8, 3.6, &narrow, &wide);
                    if (thr <= 0)
                        continue;
                    bool spacesOk = true;
                    for (double x : sw)
                        spacesOk = spacesOk && std::fabs(std::fabs(x) / 2 - narrow) < 0.45 * narrow + 0.4;
                    if (!spacesOk)
                        continue;
                    auto isWide = [&](int i) { return bw[static_cast<std::size_t>(i - st)] > thr; };
                    if (!(isWide(st) && isWide(st + 1) && !isWide(st + 2)))
                        continue;
                    if (!(isWide(end - 3) && !isWide(end - 2) && isWide(end - 1)))
                        continue;
                    std::string text;
                    for (int d = 0; d < digits && text.size() == static_cast<std::size_t>(d); ++d) {
                        char pat[6] = {0};
                        for (int k = 0; k < 5; ++k)
                            pat[k] = isWide(st + 3 + 5 * d + k) ? '1' : '0';
                        for (int v = 0; v < 10; ++v)
                            if (std::string(pat) == kTwoOfFive[v])
                                text.push_back(static_cast<char>('0' + v));
                    }
                    if (text.size() != static_cast<std::size_t>(digits) || digits < 3)
                        continue;
                    if (s.checkChar && !mod10Check(text))
                        continue;
                    const double lo = std::min(g[st].a, g[end - 1].a), hi = std::max(g[st].b, g[end - 1].b);
                    Hit h;
                    h.text = text;
                    Settings strict = s;
                    strict.startStopLow = false;
                    if (!acceptSpan(el, lo, hi, strict, &h.module))
                        continue;
                    h.module = narrow;
                    h.start = reversed ? hi : lo;
                    h.end = reversed ? lo : hi;
                    hits->push_back(h);
                    st = end - 1;
                    break;
                }
            }
        }
    }
}

// PharmaCode: narrow bars (1) and wide bars (3) with equal spaces (2); read
// in reading direction, the last bar is the lowest bit: narrow adds 2^i, wide 2^(i+1).
void decodePharma(const std::vector<Elem>& el, const Settings& s, bool forward, std::vector<Hit>* hits)
{
    // A symbol's bars are evenly spaced: split the line's bars at gaps much wider than the typical one.
    std::vector<std::vector<Bar>> groups;
    for (const auto& g : barGroups(el)) {
        if (g.size() < 2)
            continue;
        std::vector<double> gaps;
        for (std::size_t i = 1; i < g.size(); ++i)
            gaps.push_back(g[i].a - g[i - 1].b);
        std::vector<double> sorted = gaps;
        std::sort(sorted.begin(), sorted.end());
        const double typical = sorted[sorted.size() / 2];
        groups.emplace_back(1, g[0]);
        for (std::size_t i = 1; i < g.size(); ++i) {
            if (gaps[i - 1] > 2.5 * typical)
                groups.emplace_back();
            groups.back().push_back(g[i]);
        }
    }
    for (const auto& g0 : groups) {
        if (g0.size() < 2 || g0.size() > 16)
            continue;
        std::vector<Bar> g = g0;
        if (!forward)
            std::reverse(g.begin(), g.end());
        std::vector<double> bw, sw;
        for (std::size_t i = 0; i < g.size(); ++i) {
            bw.push_back(g[i].b - g[i].a);
            if (i + 1 < g.size())
                sw.push_back(std::fabs(g[i + 1].a - g[i].b) < std::fabs(g[i + 1].b - g[i].a)
                                 ? std::fabs(g[i + 1].a - g[i].b)
                                 : std::fabs(g[i].a - g[i + 1].b));
        }
        double narrow = 0, wide = 0;
        bool allSame = false;
        if (twoClasses(bw, 2.0, 4.5, &narrow, &wide) <= 0) {
            // all bars of one width
            const double mn = *std::min_element(bw.begin(), bw.end()), mx = *std::max_element(bw.begin(), bw.end());
            if (mx > 1.3 * mn + 0.6)
                continue;
            allSame = true;
            narrow = wide = (mn + mx) / 2;
        }
        std::sort(sw.begin(), sw.end());
        const double space = sw[sw.size() / 2];
        bool ok = true;
        for (double x : sw)
            ok = ok && std::fabs(x - space) < 0.3 * space + 0.6;
        if (!ok)
            continue;
        // With one bar width the space tells narrow (space twice the bar) from wide (2/3 of it).
        bool allWide = false;
        if (allSame) {
            const double r = space / narrow;
            if (r > 1.4 && r < 3.0)
                allWide = false;
            else if (r > 0.45 && r < 0.95)
                allWide = true;
            else
                continue;
        } else if (space / narrow < 1.2 || space / narrow > 3.2) {
            continue;
        }
        long long value = 0;
        const std::size_t nbars = g.size();
        for (std::size_t i = 0; i < nbars; ++i) {
            const std::size_t bit = nbars - 1 - i;
            const bool isWide = allSame ? allWide : bw[i] > (narrow + wide) / 2;
            value += isWide ? (2LL << bit) : (1LL << bit);
        }
        if (value < 3 || value > 131070)
            continue;
        const double lo = std::min(g.front().a, g.back().a), hi = std::max(g.front().b, g.back().b);
        Hit h;
        h.text = std::to_string(value);
        Settings loose = s;
        loose.startStopLow = false;
        double m = 0;
        if (!acceptSpan(el, lo, hi, loose, &m))
            continue;
        h.module = allSame && allWide ? narrow / 3 : narrow;
        h.start = forward ? lo : hi;
        h.end = forward ? hi : lo;
        hits->push_back(h);
    }
}

// Stretches of known elements of a line, for the RSS decoders.
std::vector<databar::Runs> runsOf(const std::vector<Elem>& el)
{
    std::vector<databar::Runs> out;
    bool open = false;
    for (const Elem& e : el) {
        if (e.kind == 2) {
            open = false;
            continue;
        }
        if (!open) {
            out.emplace_back();
            out.back().edges.push_back(e.a);
            out.back().firstDark = e.kind == 1;
            open = true;
        }
        out.back().edges.push_back(e.b);
    }
    return out;
}

bool moduleInBounds(double m, const Settings& s)
{
    return m >= 0.9 * s.elementSizeMin && m <= 1.1 * s.elementSizeMax;
}

void decodeLimited(const std::vector<Elem>& el, const Settings& s, std::vector<Hit>* hits)
{
    for (const databar::Runs& r : runsOf(el))
        for (const databar::Limited& l : databar::findLimited(r)) {
            const double lo = std::min(l.start, l.end), hi = std::max(l.start, l.end);
            double before, after;
            margins(el, lo, hi, &before, &after);
            const double need = quietNeed(s) * l.module;
            if (!moduleInBounds(l.module, s) || before < need || after < need)
                continue;
            Hit h;
            h.text = l.text;
            h.start = l.start;
            h.end = l.end;
            h.module = l.module;
            hits->push_back(h);
        }
}

// Halves of stacked RSS-14 symbols on the line, with the margin beyond their guard.
std::vector<databar::Pair> stackedHalves(const std::vector<Elem>& el, const Settings& s)
{
    std::vector<databar::Pair> out;
    for (const databar::Runs& r : runsOf(el))
        for (const databar::Pair& p : databar::findPairs(r)) {
            if (!moduleInBounds(p.module, s))
                continue;
            // The guard faces outwards: before the start of a left half, after the end of a right half.
            const double guard = p.right ? p.end : p.start;
            const bool lower = p.right ? p.end < p.start : p.start < p.end;
            double before, after;
            margins(el, guard, guard, &before, &after);
            if ((lower ? before : after) < quietNeed(s) * p.module)
                continue;
            out.push_back(p);
        }
    return out;
}

// RSS-14 on one line: a left half followed by the right half that reads on.
void decodeRss14(const std::vector<Elem>& el, const Settings& s, std::vector<Hit>* hits)
{
    const std::vector<databar::Pair> ps = stackedHalves(el, s);
    for (const databar::Pair& l : ps) {
        if (l.right)
            continue;
        for (const databar::Pair& r : ps) {
            Hit h;
            if (!r.right || (l.end > l.start) != (r.end > r.start) || std::fabs(r.start - l.end) > 2 * l.module ||
                !databar::joinPairs(l, r, &h.text))
                continue;
            h.start = l.start;
            h.end = r.end;
            h.module = (l.module + r.module) / 2;
            hits->push_back(h);
        }
    }
}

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

// Bar extent across the symbol: rows of the symbol's frame whose intensity
// changes along the reading direction are those with bars.
void measureHeight(const cv::Mat& grey, const cv::Mat& known, double cx, double cy, double dx, double dy,
                   double halfLen, double around, double reach, double* vLo, double* vHi)
{
    const double px = -dy, py = dx;
    const int n = static_cast<int>(2 * halfLen);
    std::vector<double> energy;
    std::vector<double> offs;
    for (double v = around - reach; v <= around + reach; v += 1.0) {
        const double x0 = cx - halfLen * dx + v * px, y0 = cy - halfLen * dy + v * py;
        double sum = 0, prev = -1;
        int cnt = 0;
        for (int t = 0; t < n; t += 1) {
            const double x = x0 + t * dx, y = y0 + t * dy;
            if (x < 0 || y < 0 || x > grey.cols - 1.001 || y > grey.rows - 1.001) {
                prev = -1;
                continue;
            }
            const int xi = static_cast<int>(x), yi = static_cast<int>(y);
            if (!known.empty() && !known.at<std::uint8_t>(yi, xi)) {
                prev = -1;
                continue;
            }
            const double val = grey.at<std::uint8_t>(yi, xi);
            if (prev >= 0) {
                sum += std::fabs(val - prev);
                ++cnt;
            }
            prev = val;
        }
        energy.push_back(cnt ? sum / cnt : 0);
        offs.push_back(v);
    }
    // the offset nearest to the successful lines' centre
    const std::size_t mid = energy.size() / 2;
    const double ref = energy[mid];
    std::size_t lo = mid, hi = mid;
    while (lo > 0 && energy[lo - 1] > 0.4 * ref)
        --lo;
    while (hi + 1 < energy.size() && energy[hi + 1] > 0.4 * ref)
        ++hi;
    *vLo = offs[lo] - 0.5;
    *vHi = offs[hi] + 0.5;
}

// A half of a stacked RSS-14 symbol read by one scan line, in image coordinates.
struct HalfHit {
    databar::Pair pair;
    double sx, sy, ex, ey;
};

void scanCandidate(const cv::Mat& grey, const cv::Mat& known, const Candidate& c, double ux, double uy,
                   const Settings& s, std::vector<Found>* found, std::vector<HalfHit>* halves)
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
        std::vector<Hit> hits;
        for (int mode = 0; mode < 2 && hits.empty(); ++mode) {
            const std::vector<Elem> el = mode == 0 ? binariseEdges(p, s) : binariseLevels(p, s);
            if (el.size() < 4)
                continue;
            if (stacked) {
                const std::vector<databar::Pair> ps = stackedHalves(el, s);
                for (const databar::Pair& p : ps)
                    halves->push_back({p, lx + p.start * ux, ly + p.start * uy, lx + p.end * ux, ly + p.end * uy});
                if (!ps.empty()) {
                    bestVotes = std::max(bestVotes, 1);
                    break;
                }
            } else if (s.own == OwnCode::Rss14) {
                decodeRss14(el, s, &hits);
            } else if (s.own == OwnCode::RssLimited) {
                decodeLimited(el, s, &hits);
            } else if (s.own == OwnCode::Industrial25) {
                decodeIndustrial(el, s, &hits);
            } else if (s.own == OwnCode::Pharma) {
                // The reading direction nearest to the expected orientation.
                const double a = directionDeg(ux, uy);
                double d = std::fmod(std::fabs(a - s.orientation) + 360.0, 360.0);
                if (d > 180)
                    d = 360 - d;
                decodePharma(el, s, d <= 90.0, &hits);
            } else if (s.format != ZXing::BarcodeFormat::None) {
                hits = decodePackaged(el, n, s);
            }
        }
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
    if (stacked)
        return;
    // Votes per text; one symbol per text inside this candidate.
    std::map<std::string, std::vector<LineHit>> byText;
    for (const LineHit& h : hitsHere)
        byText[h.hit.text].push_back(h);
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
        sym.halfHeight = std::max(1.0, (vHi - vLo) / 2);
        const double cxs = ccx + vMid * vx, cys = ccy + vMid * vy;
        if (s.elementHeightMin > 0 && 2 * sym.halfHeight < s.elementHeightMin)
            continue;
        sym.angleDeg = directionDeg(sym.dirX, sym.dirY);
        if (s.orientationTol < 90 && lineDiff(sym.angleDeg, s.orientation) > s.orientationTol)
            continue;
        const double px = -sym.dirY, py = sym.dirX;
        const double L = sym.halfLength, H = sym.halfHeight;
        const double sx[4] = {-L, L, L, -L}, sv[4] = {-H, -H, H, H};
        for (int i = 0; i < 4; ++i) {
            sym.cols[i] = cxs + sx[i] * sym.dirX + sv[i] * px;
            sym.rows[i] = cys + sx[i] * sym.dirY + sv[i] * py;
        }
        found->push_back(std::move(f));
    }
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
            sym.halfHeight = std::max(1.0, (vHi - vLo) / 2);
            if (s.elementHeightMin > 0 && 2 * sym.halfHeight < s.elementHeightMin)
                continue;
            sym.angleDeg = directionDeg(dx, dy);
            if (s.orientationTol < 90 && lineDiff(sym.angleDeg, s.orientation) > s.orientationTol)
                continue;
            const double ccx = cx + (vLo + vHi) / 2 * px, ccy = cy + (vLo + vHi) / 2 * py;
            const double L = sym.halfLength, H = sym.halfHeight;
            const double su[4] = {-L, L, L, -L}, sv[4] = {-H, -H, H, H};
            for (int i = 0; i < 4; ++i) {
                sym.cols[i] = ccx + su[i] * dx + sv[i] * px;
                sym.rows[i] = ccy + su[i] * dy + sv[i] * py;
            }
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

} // namespace

Outcome read(const cv::Mat& grey, const cv::Mat& known, const Settings& s)
{
    Outcome out;
    std::vector<Found> all;
    std::vector<HalfHit> halves;
    const std::vector<Candidate> cands = localise(grey, known, s);
    for (const Candidate& c : cands) {
        if (expired(s)) {
            out.timedOut = true;
            break;
        }
        // A candidate far from the expected orientation cannot hold a symbol of it.
        const double candAngle = directionDeg(c.ux, c.uy);
        const double axisDiff = std::acos(std::min(1.0, std::fabs(c.ux * c.ax + c.uy * c.ay))) * 180.0 / kPi;
        const std::size_t halvesBefore = halves.size();
        std::vector<std::pair<double, double>> dirs;
        if (s.slanted != 2 || axisDiff < 3.0)
            dirs.emplace_back(c.ux, c.uy);
        if (s.slanted != 0 && axisDiff >= 3.0 && axisDiff < 60.0)
            dirs.emplace_back(c.ax, c.ay);
        (void)candAngle;
        for (std::size_t d = 0; d < dirs.size(); ++d) {
            const double a = directionDeg(dirs[d].first, dirs[d].second);
            if (s.orientationTol < 90 && lineDiff(a, s.orientation) > s.orientationTol + 12.0)
                continue;
            const std::size_t before = all.size() + halves.size();
            scanCandidate(grey, known, c, dirs[d].first, dirs[d].second, s, &all, &halves);
            // "auto": the long axis only when the bar normal read nothing
            if (s.slanted == 1 && all.size() + halves.size() > before)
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
                for (std::size_t i = halvesBefore; i < halves.size(); ++i)
                    ++(halves[i].pair.right ? right : left);
                return left < need || right < need;
            };
            for (const double turn : {-4.0, 4.0, -8.0, 8.0, -12.0, 12.0}) {
                if (!tooFew())
                    break;
                const double t = turn * kPi / 180.0, cs = std::cos(t), sn = std::sin(t);
                const double tx = c.ux * cs - c.uy * sn, ty = c.ux * sn + c.uy * cs;
                if (s.orientationTol < 90 && lineDiff(directionDeg(tx, ty), s.orientation) > s.orientationTol + 12.0)
                    continue;
                scanCandidate(grey, known, c, tx, ty, s, &all, &halves);
            }
        }
    }
    joinStacked(grey, known, halves, s, &all);
    if (expired(s))
        out.timedOut = true;
    // One symbol per text and place: candidates can overlap.
    for (Found& f : all) {
        bool dup = false;
        for (Symbol& g : out.symbols) {
            const double gx = (g.cols[0] + g.cols[2]) / 2, gy = (g.rows[0] + g.rows[2]) / 2;
            const double fx = (f.sym.cols[0] + f.sym.cols[2]) / 2, fy = (f.sym.rows[0] + f.sym.rows[2]) / 2;
            if (g.text == f.sym.text && std::hypot(gx - fx, gy - fy) < std::max(g.halfLength, f.sym.halfLength)) {
                dup = true;
                if (f.sym.lines > g.lines)
                    g = f.sym;
            }
        }
        if (!dup)
            out.symbols.push_back(f.sym);
    }
    if (s.composite && isRss(s))
        for (Symbol& sym : out.symbols)
            readComposite(grey, known, s, &sym);
    return out;
}

} // namespace linear
} // namespace mv
