// Operators on contours: polygon contours and their points, the smallest
// rotated rectangle around a contour, and distances to an ellipse.

#include "mvlib/operators.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "element.h"
#include "operator_support.h"

namespace mv {

using detail::firstOf;
using detail::isReal;

// --- XLD contours ------------------------------------------------------------------------------

Herror gen_contour_polygon_xld(Object* contour, const Tuple& row, const Tuple& col)
{
    if (!contour)
        return H_ERR_NULL_OUT;
    if (row.Length() != col.Length() || row.empty())
        return H_ERR_WPC;
    // one pass: types, values and finiteness
    const std::size_t n = row.Length();
    detail::Element e;
    e.kind = detail::Element::Contour;
    e.rows.resize(n);
    e.cols.resize(n);
    bool numbers = true, finite = true;
    for (std::size_t i = 0; i < n; ++i) {
        const TupleValue& r = row[i];
        const TupleValue& c = col[i];
        numbers = numbers && r.isNumber() && c.isNumber();
        e.rows[i] = r.D();
        e.cols[i] = c.D();
        finite = finite && std::isfinite(e.rows[i]) && std::isfinite(e.cols[i]);
    }
    if (!numbers)
        return H_ERR_WPT;
    if (!finite)
        return H_ERR_WPV;
    Object out;
    out.elements().push_back(makeElement(std::move(e)));
    *contour = std::move(out);
    return H_MSG_TRUE;
}

Herror get_contour_xld(const Object& contour, Tuple* row, Tuple* col)
{
    if (contour.empty())
        return H_ERR_EMPTY_OBJ;
    if (contour.count() != 1)
        return H_ERR_WPC;
    const detail::Element* e = firstOf(contour, detail::Element::Contour);
    if (!e)
        return H_ERR_WRONG_OBJ;
    if (row) *row = Tuple(e->rows);
    if (col) *col = Tuple(e->cols);
    return H_MSG_TRUE;
}

namespace {

struct P2 {
    P2() {} // left uninitialised: the hull's buffers are filled before use
    P2(double column, double row) : x(column), y(row) {}
    double x; // column
    double y; // row
};

double cross(const P2& o, const P2& a, const P2& b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

bool lessXY(const P2& a, const P2& b) { return a.x != b.x ? a.x < b.x : a.y < b.y; }

// Sorts by column, then row, as std::sort with lessXY would. A contour's
// columns spread over a range, so the points go first into n buckets over
// [lo, hi] (bucket order follows the column, as rounding is monotonic) and
// only the few in one bucket are compared.
void sortByColumn(std::vector<P2>& p, double lo, double hi)
{
    const std::size_t n = p.size();
    const double range = hi - lo;
    if (n < 32 || !(range > 0) || !std::isfinite(range) || n > 0xffffffffu) {
        std::sort(p.begin(), p.end(), lessXY);
        return;
    }
    const double scale = static_cast<double>(n - 1) / range, top = static_cast<double>(n - 1);
    auto bucket = [&](double x) { return static_cast<std::size_t>(std::min(top, (x - lo) * scale)); };
    std::vector<std::uint32_t> first(n + 1, 0);
    for (const P2& q : p)
        ++first[bucket(q.x) + 1];
    for (std::size_t b = 1; b <= n; ++b)
        first[b] += first[b - 1];
    // Filled from each bucket's end, so that first[b] ends at the bucket's start.
    std::vector<P2> out(n);
    for (std::size_t i = n; i-- > 0;)
        out[--first[bucket(p[i].x) + 1]] = p[i];
    P2* a = out.data();
    for (std::size_t b = 0; b < n; ++b) {
        const std::size_t s = first[b + 1], t = b + 1 < n ? first[b + 2] : n;
        if (t - s < 2)
            continue;
        if (t - s == 2) {
            if (lessXY(a[s + 1], a[s]))
                std::swap(a[s], a[s + 1]);
        } else if (t - s <= 16) {
            for (std::size_t i = s + 1; i < t; ++i) {
                const P2 v = a[i];
                std::size_t j = i;
                for (; j > s && lessXY(v, a[j - 1]); --j)
                    a[j] = a[j - 1];
                a[j] = v;
            }
        } else {
            std::sort(a + s, a + t, lessXY);
        }
    }
    p.swap(out);
}

// Andrew's monotone chain over the points (row, column): counter-clockwise from
// the smallest column (then row), collinear points left out.
std::vector<P2> convexHull(const double* rows, const double* cols, std::size_t count)
{
    std::vector<P2> p(count);
    double lo = std::numeric_limits<double>::infinity(), hi = -lo;
    bool finite = true;
    for (std::size_t i = 0; i < count; ++i) {
        p[i] = {cols[i], rows[i]};
        finite = finite && std::isfinite(cols[i]) && std::isfinite(rows[i]);
        lo = std::min(lo, cols[i]);
        hi = std::max(hi, cols[i]);
    }
    if (finite)
        sortByColumn(p, lo, hi);
    else
        std::sort(p.begin(), p.end(), lessXY);
    p.erase(std::unique(p.begin(), p.end(), [](const P2& a, const P2& b) { return a.x == b.x && a.y == b.y; }),
            p.end());
    if (p.size() < 3)
        return p;
    std::vector<P2> h(2 * p.size());
    std::size_t k = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        while (k >= 2 && cross(h[k - 2], h[k - 1], p[i]) <= 0) --k;
        h[k++] = p[i];
    }
    for (std::size_t i = p.size() - 1, t = k + 1; i > 0; --i) {
        while (k >= t && cross(h[k - 2], h[k - 1], p[i - 1]) <= 0) --k;
        h[k++] = p[i - 1];
    }
    h.resize(k - 1);
    return h;
}

// The rectangle's extents for one hull edge: u along the edge direction (dx, dy)
// from its start a, v across it to the left.
struct EdgeFrame {
    P2 a;
    double dx, dy;
    double u(const P2& q) const { return (q.x - a.x) * dx + (q.y - a.y) * dy; }
    double v(const P2& q) const { return -(q.x - a.x) * dy + (q.y - a.y) * dx; }
};

// Rotating calipers need the exact value a scan over every hull point would
// give, first index winning among equal values. On a convex polygon a
// coordinate rises and falls once around the cycle, so every point within tau
// of the extreme lies in one run of neighbours around the support point j;
// the points past that run are lower by more than the rounding of the
// coordinate, and the run is folded in index order as the scan would.
template <bool Largest, class Coord>
double extremeAround(const std::vector<P2>& h, std::size_t j, Coord f, double tau)
{
    const std::size_t n = h.size();
    auto inBand = [tau](double value, double best) { return Largest ? value >= best - tau : value <= best + tau; };
    auto pick = [](double a, double b) { return Largest ? std::max(a, b) : std::min(a, b); };
    const double at = f(h[j]);
    double best = at;
    std::size_t first = j, len = 1;
    while (len < n) {
        const std::size_t k = first == 0 ? n - 1 : first - 1;
        const double value = f(h[k]);
        if (!inBand(value, best))
            break;
        best = pick(best, value);
        first = k;
        ++len;
    }
    for (std::size_t last = j; len < n; ++len) {
        last = last + 1 == n ? 0 : last + 1;
        const double value = f(h[last]);
        if (!inBand(value, best))
            break;
        best = pick(best, value);
    }
    if (len == 1)
        return at; // the scan's fold of the one value (every value lies well within +-1e300)
    double out = Largest ? -1e300 : 1e300;
    auto fold = [&](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i)
            out = pick(out, f(h[i]));
    };
    if (first + len <= n) {
        fold(first, first + len);
    } else {
        fold(0, first + len - n);
        fold(first, n);
    }
    return out;
}

// Moves j forward while the hull edge leaving it still climbs in direction (ex, ey).
std::size_t advanceSupport(const std::vector<P2>& h, std::size_t j, double ex, double ey)
{
    const std::size_t n = h.size();
    for (std::size_t steps = 0; steps < n; ++steps) {
        const std::size_t k = j + 1 == n ? 0 : j + 1;
        if ((h[k].x - h[j].x) * ex + (h[k].y - h[j].y) * ey <= 0)
            break;
        j = k;
    }
    return j;
}

// Smallest-area enclosing rectangle of a point set (rotating calipers over the hull).
void smallestRectangle(const std::vector<double>& rows, const std::vector<double>& cols, double* row, double* col,
                       double* phi, double* len1, double* len2)
{
    const std::vector<P2> h = convexHull(rows.data(), cols.data(), rows.size());
    double bestArea = std::numeric_limits<double>::infinity();
    double bu = 0, bv = 0, bcx = h.empty() ? 0 : h[0].x, bcy = h.empty() ? 0 : h[0].y;
    double bdx = 1, bdy = 0;
    const std::size_t n = h.size();
    // tau: far above the rounding of a coordinate relative to the hull's
    // magnitude. Small hulls (and absurd magnitudes) are scanned whole.
    double extent = 0;
    bool finite = true;
    for (const P2& q : h) {
        finite = finite && std::isfinite(q.x) && std::isfinite(q.y);
        extent = std::max({extent, std::abs(q.x), std::abs(q.y)});
    }
    const double tau = 1e-9 * (1 + 2 * extent);
    const bool calipers = n >= 12 && finite && extent < 1e150;
    bool started = false;
    std::size_t ju = 0, jv = 0, jw = 0;
    for (std::size_t i = 0; i < std::max<std::size_t>(n, 1) && n >= 2; ++i) {
        const P2& a = h[i];
        const P2& b = h[i + 1 == n ? 0 : i + 1];
        double dx = b.x - a.x, dy = b.y - a.y;
        const double l = std::hypot(dx, dy);
        if (l < 1e-15)
            continue;
        dx /= l;
        dy /= l;
        double umin = 1e300, umax = -1e300, vmin = 1e300, vmax = -1e300;
        const EdgeFrame e{a, dx, dy};
        if (calipers) {
            // Around the hull from b: the support of (dx, dy), of its left
            // normal, of (-dx, -dy); each only moves forward from edge to edge.
            if (!started)
                ju = i + 1 == n ? 0 : i + 1;
            ju = advanceSupport(h, ju, dx, dy);
            if (!started)
                jv = ju;
            jv = advanceSupport(h, jv, -dy, dx);
            if (!started)
                jw = jv;
            jw = advanceSupport(h, jw, -dx, -dy);
            started = true;
            auto u = [&e](const P2& q) { return e.u(q); };
            auto v = [&e](const P2& q) { return e.v(q); };
            umax = extremeAround<true>(h, ju, u, tau);
            vmax = extremeAround<true>(h, jv, v, tau);
            umin = extremeAround<false>(h, jw, u, tau);
            vmin = extremeAround<false>(h, i, v, tau);
        } else {
            for (const P2& q : h) {
                const double u = e.u(q);
                const double v = e.v(q);
                umin = std::min(umin, u); umax = std::max(umax, u);
                vmin = std::min(vmin, v); vmax = std::max(vmax, v);
            }
        }
        const double area = (umax - umin) * (vmax - vmin);
        if (area < bestArea - 1e-9) {
            bestArea = area;
            const double uc = (umin + umax) / 2, vc = (vmin + vmax) / 2;
            bcx = a.x + uc * dx - vc * dy;
            bcy = a.y + uc * dy + vc * dx;
            bu = (umax - umin) / 2;
            bv = (vmax - vmin) / 2;
            bdx = dx;
            bdy = dy;
        }
    }
    // Axis of the longer side.
    double ax = bdx, ay = bdy, L1 = bu, L2 = bv;
    if (bv > bu) {
        ax = -bdy;
        ay = bdx;
        L1 = bv;
        L2 = bu;
    }
    // Direction (column ax, row ay) has the angle atan2(-ay, ax); wrap into (-pi/2, pi/2].
    double p = std::atan2(-ay, ax);
    if (p <= -M_PI / 2) p += M_PI;
    if (p > M_PI / 2) p -= M_PI;
    *row = bcy;
    *col = bcx;
    *phi = p;
    *len1 = L1;
    *len2 = L2;
}

double robustLength(double a, double b)
{
    return std::hypot(a, b);
}

// Distance of (y0, y1) >= 0 to the ellipse with semi-axes e0 >= e1 > 0.
double distanceToEllipse(double e0, double e1, double y0, double y1)
{
    if (y1 > 0) {
        if (y0 > 0) {
            const double z0 = y0 / e0, z1 = y1 / e1;
            double g = z0 * z0 + z1 * z1 - 1;
            if (g == 0)
                return 0.0;
            const double r0 = (e0 / e1) * (e0 / e1);
            const double n0 = r0 * z0;
            double s0 = z1 - 1, s1 = g < 0 ? 0 : robustLength(n0, z1) - 1, s = 0;
            for (int i = 0; i < 200; ++i) {
                s = (s0 + s1) / 2;
                if (s == s0 || s == s1)
                    break;
                const double q0 = n0 / (s + r0), q1 = z1 / (s + 1);
                g = q0 * q0 + q1 * q1 - 1;
                if (g > 0) s0 = s;
                else if (g < 0) s1 = s;
                else break;
            }
            const double x0 = r0 * y0 / (s + r0), x1 = y1 / (s + 1);
            return std::hypot(x0 - y0, x1 - y1);
        }
        return std::abs(y1 - e1);
    }
    const double numer0 = e0 * y0, denom0 = e0 * e0 - e1 * e1;
    if (numer0 < denom0) {
        const double xde0 = numer0 / denom0;
        const double x0 = e0 * xde0, x1 = e1 * std::sqrt(std::max(0.0, 1 - xde0 * xde0));
        return std::hypot(x0 - y0, x1);
    }
    return std::abs(y0 - e0);
}

// distanceToEllipse for up to four points at once: each point's own steps in
// the very same order, the points interleaved so that their divisions overlap.
void distancesToEllipse(double e0, double e1, const double* y0, const double* y1, int count, double* out)
{
    constexpr int kLanes = 4;
    double z0[kLanes], z1[kLanes], n0[kLanes], s0[kLanes], s1[kLanes], s[kLanes];
    bool active[kLanes];
    const double r0 = (e0 / e1) * (e0 / e1);
    int live = 0;
    for (int k = 0; k < kLanes; ++k) {
        active[k] = false;
        s[k] = 0;
        if (k >= count)
            continue;
        if (!(y1[k] > 0 && y0[k] > 0)) {
            out[k] = distanceToEllipse(e0, e1, y0[k], y1[k]);
            continue;
        }
        z0[k] = y0[k] / e0;
        z1[k] = y1[k] / e1;
        const double g = z0[k] * z0[k] + z1[k] * z1[k] - 1;
        if (g == 0) {
            out[k] = 0.0;
            continue;
        }
        n0[k] = r0 * z0[k];
        s0[k] = z1[k] - 1;
        s1[k] = g < 0 ? 0 : robustLength(n0[k], z1[k]) - 1;
        active[k] = true;
        ++live;
    }
    for (int i = 0; i < 200 && live > 0; ++i)
        for (int k = 0; k < kLanes; ++k) {
            if (!active[k])
                continue;
            s[k] = (s0[k] + s1[k]) / 2;
            if (s[k] == s0[k] || s[k] == s1[k]) {
                active[k] = false;
                --live;
                continue;
            }
            const double q0 = n0[k] / (s[k] + r0), q1 = z1[k] / (s[k] + 1);
            const double g = q0 * q0 + q1 * q1 - 1;
            if (g > 0) {
                s0[k] = s[k];
            } else if (g < 0) {
                s1[k] = s[k];
            } else {
                active[k] = false;
                --live;
            }
        }
    for (int k = 0; k < count && k < kLanes; ++k) {
        if (!(y1[k] > 0 && y0[k] > 0) || (z0[k] * z0[k] + z1[k] * z1[k] - 1) == 0)
            continue;
        const double x0 = r0 * y0[k] / (s[k] + r0), x1 = y1[k] / (s[k] + 1);
        out[k] = std::hypot(x0 - y0[k], x1 - y1[k]);
    }
}

} // namespace

Herror smallest_rectangle2_xld(const Object& contours, Tuple* row, Tuple* column, Tuple* phi, Tuple* length1,
                               Tuple* length2)
{
    if (contours.empty())
        return H_ERR_EMPTY_OBJ;
    Tuple r, c, p, l1, l2;
    for (const auto& el : contours.elements()) {
        if (el->kind != detail::Element::Contour)
            return H_ERR_WRONG_OBJ;
        if (el->rows.empty())
            return H_ERR_EMPTY_OBJ;
        double vr, vc, vp, v1, v2;
        smallestRectangle(el->rows, el->cols, &vr, &vc, &vp, &v1, &v2);
        r.append(vr); c.append(vc); p.append(vp); l1.append(v1); l2.append(v2);
    }
    if (row) *row = std::move(r);
    if (column) *column = std::move(c);
    if (phi) *phi = std::move(p);
    if (length1) *length1 = std::move(l1);
    if (length2) *length2 = std::move(l2);
    return H_MSG_TRUE;
}

Herror dist_ellipse_contour_points_xld(const Object& contour, const Tuple& distanceMode, const Tuple& clippingEndPoints,
                                       const Tuple& row, const Tuple& column, const Tuple& phi, const Tuple& radius1,
                                       const Tuple& radius2, Tuple* distances)
{
    if (contour.empty())
        return H_ERR_EMPTY_OBJ;
    if (contour.count() != 1)
        return H_ERR_WPC;
    const detail::Element* e = firstOf(contour, detail::Element::Contour);
    if (!e)
        return H_ERR_WRONG_OBJ;
    if (distanceMode.Length() != 1 || distanceMode.type(0) != TupleValue::String)
        return H_ERR_WPT;
    const std::string mode = distanceMode.S(0);
    if (mode != "signed" && mode != "unsigned")
        return H_ERR_WPV;
    for (const Tuple* t : {&clippingEndPoints, &row, &column, &phi, &radius1, &radius2})
        if (!isReal(*t, 1))
            return t->Length() != 1 ? H_ERR_WPC : H_ERR_WPT;
    const long long clip = clippingEndPoints.I();
    const double R = row.D(), C = column.D(), p = phi.D();
    double a = radius1.D(), b = radius2.D();
    if (clip < 0 || a < 0 || b < 0 || !std::isfinite(a) || !std::isfinite(b))
        return H_ERR_WPV;
    const bool sign = mode == "signed";
    const double s = std::sin(p), c = std::cos(p);
    const std::size_t n = e->rows.size();
    Tuple out;
    const std::size_t first = static_cast<std::size_t>(std::min<long long>(clip, static_cast<long long>(n)));
    const std::size_t last = n > first ? n - first : first;
    for (std::size_t i = first; i < last;) {
        // Up to four points at a time.
        double y0[4], y1[4], d[4];
        bool inside[4];
        const int batch = static_cast<int>(std::min<std::size_t>(4, last - i));
        double e0 = a, e1 = b;
        const bool swapped = e1 > e0;
        if (swapped)
            std::swap(e0, e1);
        for (int k = 0; k < batch; ++k) {
            const double dr = e->rows[i + k] - R, dc = e->cols[i + k] - C;
            // Coordinates along the first axis (row -s, column c) and across it.
            const double u = dc * c - dr * s;
            const double v = dr * c + dc * s;
            y0[k] = std::abs(swapped ? v : u);
            y1[k] = std::abs(swapped ? u : v);
        }
        if (e0 <= 0) {
            for (int k = 0; k < batch; ++k) {
                d[k] = std::hypot(y0[k], y1[k]);
                inside[k] = false;
            }
        } else if (e1 <= 0) {
            // Degenerate ellipse: the segment along the long axis.
            for (int k = 0; k < batch; ++k) {
                d[k] = y0[k] <= e0 ? y1[k] : std::hypot(y0[k] - e0, y1[k]);
                inside[k] = false;
            }
        } else {
            distancesToEllipse(e0, e1, y0, y1, batch, d);
            for (int k = 0; k < batch; ++k)
                inside[k] = (y0[k] / e0) * (y0[k] / e0) + (y1[k] / e1) * (y1[k] / e1) < 1.0;
        }
        for (int k = 0; k < batch; ++k)
            out.append(sign && inside[k] ? -d[k] : d[k]);
        i += static_cast<std::size_t>(batch);
    }
    if (distances) *distances = std::move(out);
    return H_MSG_TRUE;
}

} // namespace mv
