#include "mvlib/operators.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <limits>

#include "element.h"

namespace mv {

Object::Object() = default;
Object::~Object() = default;
Object::Object(const Object&) = default;
Object& Object::operator=(const Object&) = default;
Object::Object(Object&&) noexcept = default;
Object& Object::operator=(Object&&) noexcept = default;

namespace {

std::atomic<bool> g_giveError{true};

bool isReal(const Tuple& t, std::size_t n)
{
    return t.Length() == n && t.allNumbers();
}

// Length of a broadcast pair (a length-1 input repeats); 0 when incompatible.
std::size_t pairLength(const Tuple& a, const Tuple& b)
{
    if (a.Length() == b.Length())
        return a.Length();
    if (a.Length() == 1)
        return b.Length();
    if (b.Length() == 1)
        return a.Length();
    return static_cast<std::size_t>(-1);
}

const detail::Element* firstOf(const Object& o, detail::Element::Kind kind)
{
    if (o.empty())
        return nullptr;
    const auto& e = o.elements().front();
    return e && e->kind == kind ? e.get() : nullptr;
}

} // namespace

// --- system -----------------------------------------------------------------------------

Herror set_check(const Tuple& check)
{
    if (check.empty())
        return H_ERR_WPC;
    bool give = g_giveError.load();
    for (std::size_t i = 0; i < check.Length(); ++i) {
        if (check.type(i) != TupleValue::String)
            return H_ERR_WPT;
        const std::string s = check.S(i);
        if (s == "give_error" || s == "default")
            give = true;
        else if (s == "~give_error")
            give = false;
        else
            return H_ERR_WPV;
    }
    g_giveError = give;
    return H_MSG_TRUE;
}

bool check_give_error() { return g_giveError.load(); }

// --- homogeneous matrices ------------------------------------------------------------------

Herror hom_mat2d_identity(Tuple* homMat2D)
{
    if (!homMat2D)
        return H_ERR_NULL_OUT;
    *homMat2D = Tuple{1.0, 0.0, 0.0, 0.0, 1.0, 0.0};
    return H_MSG_TRUE;
}

namespace {
// Reads a 6- or 9-value matrix into 3x3 form.
Herror readMatrix(const Tuple& m, double a[9])
{
    if (!m.allNumbers())
        return H_ERR_WPT;
    if (m.Length() == 6) {
        for (int i = 0; i < 6; ++i)
            a[i] = m.D(i);
        a[6] = 0; a[7] = 0; a[8] = 1;
        return H_MSG_TRUE;
    }
    if (m.Length() == 9) {
        for (int i = 0; i < 9; ++i)
            a[i] = m.D(i);
        return H_MSG_TRUE;
    }
    return H_ERR_WPC;
}
} // namespace

Herror affine_trans_point_2d(const Tuple& homMat2D, const Tuple& px, const Tuple& py, Tuple* qx, Tuple* qy)
{
    double a[9];
    if (Herror e = readMatrix(homMat2D, a); e != H_MSG_TRUE)
        return e;
    if (std::abs(a[6]) > 1e-12 || std::abs(a[7]) > 1e-12 || std::abs(a[8] - 1.0) > 1e-12)
        return H_ERR_WPV;
    if (!px.allNumbers() || !py.allNumbers())
        return H_ERR_WPT;
    const std::size_t n = pairLength(px, py);
    if (n == static_cast<std::size_t>(-1))
        return H_ERR_WPC;
    Tuple ox, oy;
    ox.resize(n);
    oy.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double x = px.D(px.Length() == 1 ? 0 : i);
        const double y = py.D(py.Length() == 1 ? 0 : i);
        ox[i] = a[0] * x + a[1] * y + a[2];
        oy[i] = a[3] * x + a[4] * y + a[5];
    }
    if (qx) *qx = std::move(ox);
    if (qy) *qy = std::move(oy);
    return H_MSG_TRUE;
}

Herror projective_trans_point_2d(const Tuple& homMat2D, const Tuple& px, const Tuple& py, const Tuple& pw,
                                 Tuple* qx, Tuple* qy, Tuple* qw)
{
    double a[9];
    if (Herror e = readMatrix(homMat2D, a); e != H_MSG_TRUE)
        return e;
    if (!px.allNumbers() || !py.allNumbers() || !pw.allNumbers())
        return H_ERR_WPT;
    std::size_t n = pairLength(px, py);
    if (n == static_cast<std::size_t>(-1))
        return H_ERR_WPC;
    if (pw.Length() != 1 && pw.Length() != n) {
        if (n == 1)
            n = pw.Length();
        else
            return H_ERR_WPC;
    }
    Tuple ox, oy, ow;
    ox.resize(n);
    oy.resize(n);
    ow.resize(n);
    auto at = [](const Tuple& t, std::size_t i) { return t.D(t.Length() == 1 ? 0 : i); };
    for (std::size_t i = 0; i < n; ++i) {
        const double x = at(px, i), y = at(py, i), w = at(pw, i);
        ox[i] = a[0] * x + a[1] * y + a[2] * w;
        oy[i] = a[3] * x + a[4] * y + a[5] * w;
        ow[i] = a[6] * x + a[7] * y + a[8] * w;
    }
    if (qx) *qx = std::move(ox);
    if (qy) *qy = std::move(oy);
    if (qw) *qw = std::move(ow);
    return H_MSG_TRUE;
}

// --- lens distortion --------------------------------------------------------------------------

Herror change_radial_distortion_cam_par(const Tuple& mode, const Tuple& camParamIn, const Tuple& distortionCoeffs,
                                        Tuple* camParamOut)
{
    if (mode.Length() != 1 || mode.type(0) != TupleValue::String)
        return H_ERR_WPT;
    const std::string m = mode.S(0);
    if (m != "fixed" && m != "adaptive" && m != "preserve_resolution")
        return H_ERR_WPV;
    if (camParamIn.Length() != 8 || distortionCoeffs.Length() != 1)
        return H_ERR_WPC;
    if (!camParamIn.allNumbers() || !distortionCoeffs.allNumbers())
        return H_ERR_WPT;
    if (!camParamOut)
        return H_ERR_NULL_OUT;
    Tuple out;
    for (std::size_t i = 0; i < 8; ++i)
        out.append(camParamIn.D(i));
    out[1] = distortionCoeffs.D(0);
    *camParamOut = std::move(out);
    return H_MSG_TRUE;
}

Herror change_radial_distortion_points(const Tuple& row, const Tuple& col, const Tuple& camParamIn,
                                       const Tuple& camParamOut, Tuple* rowChanged, Tuple* colChanged)
{
    if (camParamIn.Length() != 8 || camParamOut.Length() != 8)
        return H_ERR_WPC;
    if (!camParamIn.allNumbers() || !camParamOut.allNumbers() || !row.allNumbers() || !col.allNumbers())
        return H_ERR_WPT;
    if (row.Length() != col.Length())
        return H_ERR_WPC;
    const double k1 = camParamIn.D(1), sx1 = camParamIn.D(2), sy1 = camParamIn.D(3);
    const double cx1 = camParamIn.D(4), cy1 = camParamIn.D(5);
    const double k2 = camParamOut.D(1), sx2 = camParamOut.D(2), sy2 = camParamOut.D(3);
    const double cx2 = camParamOut.D(4), cy2 = camParamOut.D(5);
    if (sx1 <= 0 || sy1 <= 0 || sx2 <= 0 || sy2 <= 0)
        return H_ERR_WPV;
    Tuple orow, ocol;
    orow.resize(row.Length());
    ocol.resize(row.Length());
    for (std::size_t i = 0; i < row.Length(); ++i) {
        const double dx = (col.D(i) - cx1) * sx1;
        const double dy = (row.D(i) - cy1) * sy1;
        const double den = 1.0 + k1 * (dx * dx + dy * dy);
        if (std::abs(den) < 1e-12)
            return H_ERR_DIV_ZERO;
        const double ux = dx / den, uy = dy / den;
        double f = 1.0;
        if (k2 != 0.0) {
            const double disc = 1.0 - 4.0 * k2 * (ux * ux + uy * uy);
            if (disc < 0.0)
                return H_ERR_DIV_ZERO;
            f = 2.0 / (1.0 + std::sqrt(disc));
        }
        orow[i] = uy * f / sy2 + cy2;
        ocol[i] = ux * f / sx2 + cx2;
    }
    if (rowChanged) *rowChanged = std::move(orow);
    if (colChanged) *colChanged = std::move(ocol);
    return H_MSG_TRUE;
}

// --- images, regions and domains ----------------------------------------------------------------

Herror gen_image1(Object* image, const Tuple& type, const Tuple& width, const Tuple& height, const void* pixelPointer)
{
    if (!image)
        return H_ERR_NULL_OUT;
    if (type.Length() != 1 || width.Length() != 1 || height.Length() != 1)
        return H_ERR_WPC;
    if (type.type(0) != TupleValue::String || !width.allNumbers() || !height.allNumbers())
        return H_ERR_WPT;
    if (type.S(0) != "byte")
        return H_ERR_IMAGE_TYPE;
    const long long w = width.I(0), h = height.I(0);
    if (w <= 0 || h <= 0 || w > 1000000 || h > 1000000 || !pixelPointer)
        return H_ERR_IMAGE_SIZE;
    detail::Element e;
    e.kind = detail::Element::Image;
    e.data = static_cast<const std::uint8_t*>(pixelPointer);
    e.width = static_cast<int>(w);
    e.height = static_cast<int>(h);
    e.region = Region::rect(0, 0, e.height - 1, e.width - 1);
    Object out;
    out.elements().push_back(makeElement(std::move(e)));
    *image = std::move(out);
    return H_MSG_TRUE;
}

Herror get_image_size(const Object& image, Tuple* width, Tuple* height)
{
    const detail::Element* img = firstOf(image, detail::Element::Image);
    if (!img)
        return image.empty() ? H_ERR_EMPTY_OBJ : H_ERR_WRONG_OBJ;
    if (width) *width = Tuple(img->width);
    if (height) *height = Tuple(img->height);
    return H_MSG_TRUE;
}

Herror gen_rectangle2(Object* rectangle, const Tuple& row, const Tuple& column, const Tuple& phi, const Tuple& length1,
                      const Tuple& length2)
{
    if (!rectangle)
        return H_ERR_NULL_OUT;
    for (const Tuple* t : {&row, &column, &phi, &length1, &length2})
        if (!isReal(*t, 1))
            return t->Length() != 1 ? H_ERR_WPC : H_ERR_WPT;
    const double R = row.D(), C = column.D(), p = phi.D(), l1 = length1.D(), l2 = length2.D();
    if (!std::isfinite(R) || !std::isfinite(C) || !std::isfinite(p) || !std::isfinite(l1) || !std::isfinite(l2) ||
        l1 < 0 || l2 < 0 || std::abs(R) > 1e7 || std::abs(C) > 1e7 || l1 > 1e6 || l2 > 1e6)
        return H_ERR_WPV;
    // The first axis points along (row -sin p, column cos p), the second along (row cos p, column sin p).
    const double s = std::sin(p), c = std::cos(p);
    const double ext = std::abs(l1 * s) + std::abs(l2 * c); // half extent in rows
    const int r0 = static_cast<int>(std::ceil(R - ext - 1e-9));
    const int r1 = static_cast<int>(std::floor(R + ext + 1e-9));
    const double eps = 1e-9;
    Region reg;
    for (int y = r0; y <= r1; ++y) {
        const double dr = y - R;
        double lo = -std::numeric_limits<double>::infinity(), hi = std::numeric_limits<double>::infinity();
        // |-s dr + c dc| <= l1 and |c dr + s dc| <= l2
        auto constrain = [&](double a, double b, double l) {
            // |a + b dc| <= l
            if (std::abs(b) < 1e-12) {
                if (std::abs(a) > l + eps) { lo = 1; hi = 0; }
                return;
            }
            double x0 = (-l - eps - a) / b, x1 = (l + eps - a) / b;
            if (x0 > x1) std::swap(x0, x1);
            lo = std::max(lo, x0);
            hi = std::min(hi, x1);
        };
        constrain(-s * dr, c, l1);
        constrain(c * dr, s, l2);
        if (lo > hi)
            continue;
        const int cb = static_cast<int>(std::ceil(C + lo));
        const int ce = static_cast<int>(std::floor(C + hi));
        if (cb <= ce)
            reg.runs.push_back({y, cb, ce});
    }
    detail::Element e;
    e.kind = detail::Element::RegionKind;
    e.region = std::move(reg);
    Object out;
    out.elements().push_back(makeElement(std::move(e)));
    *rectangle = std::move(out);
    return H_MSG_TRUE;
}

Herror gen_region_points(Object* region, const Tuple& rows, const Tuple& columns)
{
    if (!region)
        return H_ERR_NULL_OUT;
    if (rows.Length() != columns.Length())
        return H_ERR_WPC;
    if (!rows.allNumbers() || !columns.allNumbers())
        return H_ERR_WPT;
    detail::Element e;
    e.kind = detail::Element::RegionKind;
    for (std::size_t i = 0; i < rows.Length(); ++i) {
        const long long r = rows.I(i), c = columns.I(i);
        if (std::llabs(r) > 10000000 || std::llabs(c) > 10000000)
            return H_ERR_WPV;
        e.region.runs.push_back({static_cast<int>(r), static_cast<int>(c), static_cast<int>(c)});
    }
    e.region.normalise();
    Object out;
    out.elements().push_back(makeElement(std::move(e)));
    *region = std::move(out);
    return H_MSG_TRUE;
}

namespace {
Herror setDomain(const Object& image, const Object& region, Object* out, bool withCurrent)
{
    if (!out)
        return H_ERR_NULL_OUT;
    if (image.empty() || region.empty())
        return H_ERR_EMPTY_OBJ;
    const detail::Element* reg = region.elements().front().get();
    if (reg->kind == detail::Element::Contour)
        return H_ERR_WRONG_OBJ;
    Object result;
    for (const auto& el : image.elements()) {
        if (el->kind != detail::Element::Image)
            return H_ERR_WRONG_OBJ;
        detail::Element e = *el;
        const Region full = Region::rect(0, 0, e.height - 1, e.width - 1);
        e.region = reg->region.intersect(withCurrent ? el->region : full);
        result.elements().push_back(makeElement(std::move(e)));
    }
    *out = std::move(result);
    return H_MSG_TRUE;
}
} // namespace

Herror reduce_domain(const Object& image, const Object& region, Object* imageReduced)
{
    return setDomain(image, region, imageReduced, true);
}

Herror change_domain(const Object& image, const Object& newDomain, Object* imageNew)
{
    return setDomain(image, newDomain, imageNew, false);
}

Herror get_domain(const Object& image, Object* domain)
{
    if (!domain)
        return H_ERR_NULL_OUT;
    if (image.empty())
        return H_ERR_EMPTY_OBJ;
    Object out;
    for (const auto& el : image.elements()) {
        if (el->kind != detail::Element::Image)
            return H_ERR_WRONG_OBJ;
        detail::Element e;
        e.kind = detail::Element::RegionKind;
        e.region = el->region;
        out.elements().push_back(makeElement(std::move(e)));
    }
    *domain = std::move(out);
    return H_MSG_TRUE;
}

Herror threshold(const Object& image, Object* region, const Tuple& minGray, const Tuple& maxGray)
{
    if (!region)
        return H_ERR_NULL_OUT;
    if (!isReal(minGray, 1) || !isReal(maxGray, 1))
        return minGray.Length() != 1 || maxGray.Length() != 1 ? H_ERR_WPC : H_ERR_WPT;
    if (image.empty())
        return H_ERR_EMPTY_OBJ;
    const double lo = minGray.D(), hi = maxGray.D();
    Object out;
    for (const auto& el : image.elements()) {
        if (el->kind != detail::Element::Image)
            return H_ERR_WRONG_OBJ;
        detail::Element e;
        e.kind = detail::Element::RegionKind;
        for (const Run& run : el->region.runs) {
            const std::uint8_t* line = el->data + static_cast<std::size_t>(run.row) * static_cast<std::size_t>(el->width);
            int start = -1;
            for (int c = run.cb; c <= run.ce + 1; ++c) {
                const bool in = c <= run.ce && line[c] >= lo && line[c] <= hi;
                if (in && start < 0)
                    start = c;
                else if (!in && start >= 0) {
                    e.region.runs.push_back({run.row, start, c - 1});
                    start = -1;
                }
            }
        }
        out.elements().push_back(makeElement(std::move(e)));
    }
    *region = std::move(out);
    return H_MSG_TRUE;
}

Herror area_center(const Object& regions, Tuple* area, Tuple* row, Tuple* column)
{
    if (regions.empty())
        return H_ERR_EMPTY_OBJ;
    Tuple a, r, c;
    for (const auto& el : regions.elements()) {
        if (el->kind == detail::Element::Contour)
            return H_ERR_WRONG_OBJ;
        double cr, cc;
        el->region.centre(&cr, &cc);
        a.append(static_cast<long long>(el->region.area()));
        r.append(cr);
        c.append(cc);
    }
    if (area) *area = std::move(a);
    if (row) *row = std::move(r);
    if (column) *column = std::move(c);
    return H_MSG_TRUE;
}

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

// --- object handling ---------------------------------------------------------------------------

Herror count_obj(const Object& objects, Tuple* number)
{
    if (!number)
        return H_ERR_NULL_OUT;
    *number = Tuple(static_cast<long long>(objects.count()));
    return H_MSG_TRUE;
}

Herror copy_obj(const Object& objects, Object* objectsSelected, const Tuple& index, const Tuple& numObj)
{
    if (!objectsSelected)
        return H_ERR_NULL_OUT;
    if (!isReal(index, 1) || !isReal(numObj, 1))
        return index.Length() != 1 || numObj.Length() != 1 ? H_ERR_WPC : H_ERR_WPT;
    const long long idx = index.I(), num = numObj.I();
    const long long n = static_cast<long long>(objects.count());
    if (idx < 1 || idx > n)
        return H_ERR_OBJ_INDEX;
    long long end = num < 0 ? n : idx - 1 + num;
    if (num == 0 || end > n)
        return H_ERR_OBJ_INDEX;
    Object out;
    for (long long i = idx - 1; i < end; ++i)
        out.elements().push_back(objects.elements()[static_cast<std::size_t>(i)]);
    *objectsSelected = std::move(out);
    return H_MSG_TRUE;
}

Herror clear_obj(Object& objects)
{
    objects.elements().clear();
    return H_MSG_TRUE;
}

} // namespace mv
