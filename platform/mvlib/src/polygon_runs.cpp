#include "polygon_runs.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace mv {

namespace {

// The spans each row collects: at most one from each outline segment (a segment's
// pixels in one row are consecutive) and one from the fill.
// (in the caller's room or a buffer kept per thread: a span is written before it is
// read, only the counts start at nought)
struct Spans {
    static std::size_t ints(int rows, int perRow)
    {
        return (2 * static_cast<std::size_t>(perRow) + 1) * static_cast<std::size_t>(rows);
    }
    Spans(int rows, int perRow, int* room) : per(perRow)
    {
        const std::size_t cells = static_cast<std::size_t>(rows) * static_cast<std::size_t>(perRow);
        if (!room) {
            thread_local std::vector<int> buffer;
            if (buffer.size() < ints(rows, perRow))
                buffer.resize(ints(rows, perRow));
            room = buffer.data();
        }
        lo = room;
        hi = lo + cells;
        count = hi + cells;
        std::fill_n(count, rows, 0);
    }
    void add(int y, int a, int b)
    {
        const std::size_t at = static_cast<std::size_t>(y) * per + count[y]++;
        lo[at] = a;
        hi[at] = b;
    }
    int per;
    int *lo, *hi, *count;
};

// The 8-connected segment from a to b, walked from its left end (from a where
// it is upright) one pixel a step along its longer extent; the error starts at
// the longer extent less twice the shorter and decides each sideways step. A flat
// segment's row is left after the steps that keep the error from going negative,
// counted at once.
void segmentSpans(cv::Point a, cv::Point b, Spans* s)
{
    if (b.x < a.x)
        std::swap(a, b);
    const int dx = b.x - a.x, dy = std::abs(b.y - a.y), ySign = b.y < a.y ? -1 : 1;
    const bool steep = dy > dx;
    const int major = steep ? dy : dx, minor = steep ? dx : dy;
    int err = major - 2 * minor;
    int x = a.x, y = a.y;
    if (!steep) {
        int runLo = x;
        for (int i = 0; i < major;) {
            const int left = major - i;
            const int q = err < 0 ? 0 : minor > 0 ? std::min(left, err / (2 * minor) + 1) : left;
            x += q;
            i += q;
            if (q == left)
                break;
            err -= 2 * minor * q;
            s->add(y, runLo, x);
            ++x;
            y += ySign;
            ++i;
            err += 2 * major - 2 * minor;
            runLo = x;
        }
        s->add(y, runLo, x);
        return;
    }
    for (int i = 0; i < major; ++i) {
        const bool side = err < 0;
        err += side ? 2 * major - 2 * minor : -2 * minor;
        s->add(y, x, x);
        x += side ? 1 : 0;
        y += ySign;
    }
    s->add(y, x, x);
}

// The scan-line fill: two chains of edges walked down from the first highest
// vertex, one forwards and one backwards, in 16-bit fixed point, each edge's step
// its slope rounded from twice it, both ends of a row's span rounded to the
// nearest pixel.
void fillSpans(const cv::Point* v, int n, int width, Spans* s)
{
    constexpr int kShift = 16;
    constexpr std::int64_t kHalf = std::int64_t{1} << (kShift - 1);
    int imin = 0, ymin = v[0].y, ymax = v[0].y;
    for (int i = 0; i < n; ++i) {
        if (v[i].y < ymin) {
            ymin = v[i].y;
            imin = i;
        }
        ymax = std::max(ymax, v[i].y);
    }
    if (n < 3)
        return;
    struct Edge {
        int idx, di;
        std::int64_t x, dx;
        int ye;
    } edge[2];
    int edges = n, y = ymin;
    for (Edge& e : edge) {
        e.idx = imin;
        e.ye = y;
        e.x = -(std::int64_t{1} << kShift);
        e.dx = 0;
    }
    edge[0].di = 1;
    edge[1].di = n - 1;
    do {
        for (Edge& e : edge) {
            if (y < e.ye)
                continue;
            int idx0 = e.idx, idx = idx0 + e.di;
            if (idx >= n)
                idx -= n;
            // the count of edges left is shared by both chains
            while (edges-- > 0) {
                const int ty = v[idx].y;
                if (ty > y) {
                    const std::int64_t xs = static_cast<std::int64_t>(v[idx0].x) * (std::int64_t{1} << kShift);
                    const std::int64_t xe = static_cast<std::int64_t>(v[idx].x) * (std::int64_t{1} << kShift);
                    e.ye = ty;
                    e.dx = ((xe - xs) * 2 + (ty - y)) / (2 * static_cast<std::int64_t>(ty - y));
                    e.x = xs;
                    e.idx = idx;
                    break;
                }
                idx0 = idx;
                idx += e.di;
                if (idx >= n)
                    idx -= n;
            }
        }
        if (edges < 0)
            break;
        const int left = edge[0].x > edge[1].x ? 1 : 0;
        int x1 = static_cast<int>((edge[left].x + kHalf) >> kShift);
        int x2 = static_cast<int>((edge[1 - left].x + kHalf) >> kShift);
        if (x2 >= 0 && x1 < width) {
            x1 = std::max(x1, 0);
            x2 = std::min(x2, width - 1);
            if (x1 <= x2)
                s->add(y, x1, x2);
        }
        edge[0].x += edge[0].dx;
        edge[1].x += edge[1].dx;
    } while (++y <= ymax);
}

// The same from a drawn mask, for vertices outside the image (clipped outlines).
void maskRuns(const cv::Point* v, int n, int width, int height, std::vector<Run>* runs)
{
    cv::Mat mask(height, width, CV_8UC1, cv::Scalar(0));
    cv::fillConvexPoly(mask, v, n, cv::Scalar(1));
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* p = mask.ptr<std::uint8_t>(y);
        for (int x = 0; x < width;) {
            if (!p[x]) {
                ++x;
                continue;
            }
            int end = x;
            while (end + 1 < width && p[end + 1])
                ++end;
            runs->push_back({y, x, end});
            x = end + 1;
        }
    }
}

} // namespace

std::size_t convexPolyRunsRoom(int n, int height)
{
    return Spans::ints(std::max(height, 0), std::max(n, 0) + 1);
}

void convexPolyRuns(const cv::Point* v, int n, int width, int height, std::vector<Run>* runs, int* room)
{
    runs->clear();
    if (n <= 0 || width <= 0 || height <= 0)
        return;
    for (int i = 0; i < n; ++i)
        if (v[i].x < 0 || v[i].y < 0 || v[i].x >= width || v[i].y >= height) {
            maskRuns(v, n, width, height, runs);
            return;
        }
    Spans s(height, n + 1, room);
    for (int i = 0; i < n; ++i)
        segmentSpans(v[(i + n - 1) % n], v[i], &s);
    fillSpans(v, n, width, &s);
    // Each row's spans in order, merged where they overlap or touch, written to a buffer
    // kept per thread and copied out at once (a row holds at most one run per span).
    thread_local std::vector<Run> buffer;
    std::vector<Run>& scratch = buffer;
    const std::size_t most = static_cast<std::size_t>(height) * static_cast<std::size_t>(s.per);
    if (scratch.size() < most)
        scratch.resize(most);
    Run* out = scratch.data();
    for (int y = 0; y < height; ++y) {
        const std::size_t base = static_cast<std::size_t>(y) * s.per;
        int* lo = s.lo + base;
        int* hi = s.hi + base;
        const int m = s.count[y];
        // Mostly every span overlaps or touches the last (the fill's, where the row has
        // one): their union is one run then, whatever the order.
        if (m > 0) {
            const int refLo = lo[m - 1], refHi = hi[m - 1];
            int first = refLo, last = refHi;
            bool one = true;
            for (int i = 0; i + 1 < m; ++i) {
                first = std::min(first, lo[i]);
                last = std::max(last, hi[i]);
                one &= lo[i] <= refHi + 1 && hi[i] >= refLo - 1;
            }
            if (one) {
                *out++ = {y, first, last};
                continue;
            }
        }
        for (int i = 1; i < m; ++i)
            for (int j = i; j > 0 && lo[j - 1] > lo[j]; --j) {
                std::swap(lo[j - 1], lo[j]);
                std::swap(hi[j - 1], hi[j]);
            }
        for (int i = 0; i < m;) {
            int end = hi[i];
            int j = i + 1;
            for (; j < m && lo[j] <= end + 1; ++j)
                end = std::max(end, hi[j]);
            *out++ = {y, lo[i], end};
            i = j;
        }
    }
    runs->assign(scratch.data(), out);
}

} // namespace mv
