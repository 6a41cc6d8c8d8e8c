/*
 * Checks the inputs of the basic operators, builds each result locally and hands it over at the
 * end, so a call that returns an error code leaves its outputs as they were. Images and regions
 * travel as elements of an Object: an image element has a pixel pointer and a domain, a region
 * element just its runs. gen_image1 starts with the full picture as domain, reduce_domain and
 * change_domain replace it, and threshold looks at the pixels inside it and yields regions that
 * area_center can measure. The point operators work on plain tuples. The one state kept between
 * calls is the atomic flag behind set_check.
 */
#include "mvlib/operators.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <limits>

#include "element.h"
#include "operator_support.h"

namespace mv {

using detail::firstOf;
using detail::isReal;

// Defaulted here and not in the class, so callers link to these members instead of expanding them
// inline.
Object::Object() = default;
Object::~Object() = default;
Object::Object(const Object&) = default;
Object& Object::operator=(const Object&) = default;
Object::Object(Object&&) noexcept = default;
Object& Object::operator=(Object&&) noexcept = default;

namespace {

// One flag for the whole process, atomic because set_check and check_give_error may run on
// different threads.
std::atomic<bool> g_giveError{true};

// Length of a broadcast pair (a length-1 input repeats); 0 when incompatible.
std::size_t pairLength(const Tuple& a, const Tuple& b)
{
    // Lengths 5 and 5 or 1 and 5 give 5, and 1 and 0 give 0, so an empty input yields an empty
    // result.
    if (a.Length() == b.Length())
        return a.Length();
    if (a.Length() == 1)
        return b.Length();
    if (b.Length() == 1)
        return a.Length();
    // An incompatible pair such as 2 and 5 gives the largest size_t, not 0, because 0 is the valid
    // length of a pair with an empty tuple. Callers must compare with this value before they
    // resize anything.
    return static_cast<std::size_t>(-1);
}

} // namespace

// --- system -----------------------------------------------------------------------------

Herror set_check(const Tuple& check)
{
    if (check.empty())
        return H_ERR_WPC;
    // Works on a local copy that is stored after the last entry has passed, so one bad entry
    // leaves the flag unchanged. Later entries win: "~give_error" followed by "give_error" ends
    // with errors on.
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
        // The short form leaves out the last row, which for an affine matrix is 0, 0, 1. Values
        // are row by row, so a[2] and a[5] are the translation.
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
    // A 9-value matrix is accepted only when its last row is 0, 0, 1 within 1e-12. The loop below
    // does not divide by a third coordinate, so a perspective matrix would give wrong points;
    // projective_trans_point_2d takes those.
    if (std::abs(a[6]) > 1e-12 || std::abs(a[7]) > 1e-12 || std::abs(a[8] - 1.0) > 1e-12)
        return H_ERR_WPV;
    if (!px.allNumbers() || !py.allNumbers())
        return H_ERR_WPT;
    const std::size_t n = pairLength(px, py);
    if (n == static_cast<std::size_t>(-1))
        return H_ERR_WPC;
    // Results go into separate tuples first, so the caller may pass the same tuple as px and qx
    // without later points reading overwritten values.
    Tuple ox, oy;
    ox.resize(n);
    oy.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        // A single coordinate is repeated: px = {3} with py = {1, 2} transforms (3, 1) and (3, 2).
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
    // pw broadcasts in both directions. One w serves all points, and a single point is repeated
    // for several w: lengths 1, 1 and 3 raise n to 3, while 2, 2 and 3 are refused.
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
        // The results stay homogeneous. Dividing qx and qy by qw is left to the caller, who has to
        // deal with a qw of 0.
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
    // Index 1 is the distortion coefficient, the same place change_radial_distortion_points reads
    // it from. The other seven values pass through as reals.
    out[1] = distortionCoeffs.D(0);
    *camParamOut = std::move(out);
    return H_MSG_TRUE;
}

// Maps each pixel through the input camera to its undistorted position and from there through the
// output camera to a new pixel. One point without a solution fails the whole call, and no output
// is written.
Herror change_radial_distortion_points(const Tuple& row, const Tuple& col, const Tuple& camParamIn,
                                       const Tuple& camParamOut, Tuple* rowChanged, Tuple* colChanged)
{
    if (camParamIn.Length() != 8 || camParamOut.Length() != 8)
        return H_ERR_WPC;
    if (!camParamIn.allNumbers() || !camParamOut.allNumbers() || !row.allNumbers() || !col.allNumbers())
        return H_ERR_WPT;
    if (row.Length() != col.Length())
        return H_ERR_WPC;
    // In both camera tuples the column value comes before the row value: pixel sizes at 2 and 3,
    // centre at 4 and 5.
    const double k1 = camParamIn.D(1), sx1 = camParamIn.D(2), sy1 = camParamIn.D(3);
    const double cx1 = camParamIn.D(4), cy1 = camParamIn.D(5);
    const double k2 = camParamOut.D(1), sx2 = camParamOut.D(2), sy2 = camParamOut.D(3);
    const double cx2 = camParamOut.D(4), cy2 = camParamOut.D(5);
    // The output sizes are divisors further down, so zero must be stopped here.
    if (sx1 <= 0 || sy1 <= 0 || sx2 <= 0 || sy2 <= 0)
        return H_ERR_WPV;
    Tuple orow, ocol;
    orow.resize(row.Length());
    ocol.resize(row.Length());
    for (std::size_t i = 0; i < row.Length(); ++i) {
        const double dx = (col.D(i) - cx1) * sx1;
        const double dy = (row.D(i) - cy1) * sy1;
        // Division model: undistorted = distorted / (1 + k1 * r^2), with r the distorted radius
        // measured in units of the pixel size, not in pixels.
        const double den = 1.0 + k1 * (dx * dx + dy * dy);
        if (std::abs(den) < 1e-12)
            return H_ERR_DIV_ZERO;
        const double ux = dx / den, uy = dy / den;
        double f = 1.0;
        if (k2 != 0.0) {
            // Inverts the same model for k2, which means solving a quadratic for the distorted
            // radius. With k2 = 0.16 and an undistorted point (1, 0), disc is 0.36 and f is 2 /
            // 1.6 = 1.25; back through the model, 1.25 / (1 + 0.16 * 1.5625) is 1 again.
            const double disc = 1.0 - 4.0 * k2 * (ux * ux + uy * uy);
            // A positive k2 reaches only a limited undistorted radius. For 0.16 the squared radius
            // may be at most 1.5625; beyond it no distorted point exists.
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
    // The upper limit also keeps both sizes within int for the casts below.
    if (w <= 0 || h <= 0 || w > 1000000 || h > 1000000 || !pixelPointer)
        return H_ERR_IMAGE_SIZE;
    detail::Element e;
    e.kind = detail::Element::Image;
    // The caller's pointer is stored as it is; this function copies no pixels. The buffer has to
    // hold width * height bytes without padding, as threshold steps from row to row by width.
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
    // Looks at the first element alone, so for an object of several images this is the size of the
    // first.
    const detail::Element* img = firstOf(image, detail::Element::Image);
    if (!img)
        return image.empty() ? H_ERR_EMPTY_OBJ : H_ERR_WRONG_OBJ;
    if (width) *width = Tuple(img->width);
    if (height) *height = Tuple(img->height);
    return H_MSG_TRUE;
}

// Fills the rectangle row by row. In each row both pairs of parallel sides limit the column offset
// from the centre, and the overlap of the two intervals becomes one run. For phi 0, centre (10,
// 20) and half lengths 5 and 2, rows 8 to 12 each get columns 15 to 25.
Herror gen_rectangle2(Object* rectangle, const Tuple& row, const Tuple& column, const Tuple& phi, const Tuple& length1,
                      const Tuple& length2)
{
    if (!rectangle)
        return H_ERR_NULL_OUT;
    for (const Tuple* t : {&row, &column, &phi, &length1, &length2})
        if (!isReal(*t, 1))
            return t->Length() != 1 ? H_ERR_WPC : H_ERR_WPT;
    const double R = row.D(), C = column.D(), p = phi.D(), l1 = length1.D(), l2 = length2.D();
    // The limits on centre and lengths also keep the row and column numbers below within int.
    if (!std::isfinite(R) || !std::isfinite(C) || !std::isfinite(p) || !std::isfinite(l1) || !std::isfinite(l2) ||
        l1 < 0 || l2 < 0 || std::abs(R) > 1e7 || std::abs(C) > 1e7 || l1 > 1e6 || l2 > 1e6)
        return H_ERR_WPV;
    // The first axis points along (row -sin p, column cos p), the second along (row cos p, column sin p).
    const double s = std::sin(p), c = std::cos(p);
    const double ext = std::abs(l1 * s) + std::abs(l2 * c); // half extent in rows
    // The small slack keeps a row that lies exactly on the border from being lost to rounding in
    // sin and cos.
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
                // The side runs along the row, so the column does not matter: the row is wholly
                // inside or wholly outside. Outside is marked by the empty interval lo = 1, hi =
                // 0, which a second call cannot reopen, as it only raises lo and lowers hi.
                if (std::abs(a) > l + eps) { lo = 1; hi = 0; }
                return;
            }
            double x0 = (-l - eps - a) / b, x1 = (l + eps - a) / b;
            // Dividing by a negative b turns the interval round.
            if (x0 > x1) std::swap(x0, x1);
            lo = std::max(lo, x0);
            hi = std::min(hi, x1);
        };
        constrain(-s * dr, c, l1);
        constrain(c * dr, s, l2);
        if (lo > hi)
            continue;
        // Only whole columns inside the interval count. A sliver between two pixel centres gives
        // cb > ce and no run, so a very thin rectangle can leave rows out or be empty.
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
        // Each point becomes a run one pixel wide. The caller may give points in any order and
        // more than once, so the runs are normalised before the region is handed out.
        e.region.runs.push_back({static_cast<int>(r), static_cast<int>(c), static_cast<int>(c)});
    }
    e.region.normalise();
    Object out;
    out.elements().push_back(makeElement(std::move(e)));
    *region = std::move(out);
    return H_MSG_TRUE;
}

namespace {
// Common part of reduce_domain and change_domain. Only the first element of region is used, and it
// applies to every image. It may itself be an image, in which case its domain counts.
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
        // The copy keeps the pixel pointer, so the result shares its pixels with the input image
        // and just the domain differs.
        detail::Element e = *el;
        const Region full = Region::rect(0, 0, e.height - 1, e.width - 1);
        // withCurrent can only shrink the domain, while the other case may widen it again, up to
        // the full image. Either way it stays inside the picture, which threshold relies on when
        // it reads pixels by run.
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

// Gives one region per image, in the same order, so the indices of both objects match.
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

// Cuts each run of the domain into stretches whose gray value lies in [minGray, maxGray], both
// ends included. A minimum above the maximum is no error and gives empty regions.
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
            // Goes one column past the run so that a stretch reaching its end is closed by the
            // same branch as the others. The test c <= run.ce comes first and keeps that extra
            // column from being read. In a run 3 to 7 with matches at 4, 5 and 7, the output is 4
            // to 5 and 7 to 7.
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
        // Images are accepted as well and measured by their domain; contours have no area here.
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

// --- object handling ---------------------------------------------------------------------------

Herror count_obj(const Object& objects, Tuple* number)
{
    if (!number)
        return H_ERR_NULL_OUT;
    *number = Tuple(static_cast<long long>(objects.count()));
    return H_MSG_TRUE;
}

// Copies numObj elements from the 1-based index on. Element pointers are copied, not the pixels or
// runs behind them.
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
    // A negative count means up to the last element. Of 5 objects, index 2 with count 3 gives end
    // 4 and copies positions 1 to 3 counted from 0; with count -1 end is 5. A count of 0 or one
    // past the end is an index error, not a shorter result.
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
