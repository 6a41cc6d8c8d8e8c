// Module grids of read symbols: fitting a grid to four corners, sampling the
// modules, their correction through the codeword layouts (datacode_dm_layout.cpp,
// datacode_qr_layout.cpp), and the measures of the grid, finders and contrast.

#include "datacode.h"
#include "datacode_grid_internal.h"
#include "simd_internal.h"

#include <opencv2/imgproc.hpp>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <mutex>
#include <numeric>
#include <stdexcept>
#include <string>
#include <tuple>

namespace mv::dc {

MV_DC_READ_PATH
cv::Point2d Grid::at(double u, double v) const
{
    const double x = H(0, 0) * u + H(0, 1) * v + H(0, 2);
    const double y = H(1, 0) * u + H(1, 1) * v + H(1, 2);
    double w = H(2, 0) * u + H(2, 1) * v + H(2, 2);
    if (std::fabs(w) < 1e-12)
        w = 1e-12;
    return {x / w, y / w};
}

namespace {

// cv::getPerspectiveTransform(src, dst) bit for bit, without its matrices on the heap:
// the same eight equations (their products in float, as it forms them) solved by the
// same elimination with partial pivoting as cv::solve's DECOMP_LU, a singular system
// giving the zero map with 1 in the corner as there. False where a term is not finite
// (cv::checkRange). A read maps a few dozen corner sets; the library's general path
// cost more than the rest of a grid's fit, and much more in a process's first read.
MV_DC_READ_PATH
bool perspectiveMap(const cv::Point2f src[4], const cv::Point2f dst[4], cv::Matx33d* H)
{
    double a[8][8], b[8];
    for (int i = 0; i < 4; ++i) {
        a[i][0] = a[i + 4][3] = src[i].x;
        a[i][1] = a[i + 4][4] = src[i].y;
        a[i][2] = a[i + 4][5] = 1;
        a[i][3] = a[i][4] = a[i][5] = a[i + 4][0] = a[i + 4][1] = a[i + 4][2] = 0;
        a[i][6] = -src[i].x * dst[i].x;
        a[i][7] = -src[i].y * dst[i].x;
        a[i + 4][6] = -src[i].x * dst[i].y;
        a[i + 4][7] = -src[i].y * dst[i].y;
        b[i] = dst[i].x;
        b[i + 4] = dst[i].y;
    }
    constexpr int m = 8;
    bool singular = false;
    for (int i = 0; i < m && !singular; ++i) {
        int k = i;
        for (int j = i + 1; j < m; ++j)
            if (std::abs(a[j][i]) > std::abs(a[k][i]))
                k = j;
        if (std::abs(a[k][i]) < std::numeric_limits<double>::epsilon() * 100) {
            singular = true;
            break;
        }
        if (k != i) {
            for (int j = i; j < m; ++j)
                std::swap(a[i][j], a[k][j]);
            std::swap(b[i], b[k]);
        }
        const double d = -1 / a[i][i];
        for (int j = i + 1; j < m; ++j) {
            const double alpha = a[j][i] * d;
            for (int c = i + 1; c < m; ++c)
                a[j][c] += alpha * a[i][c];
            b[j] += alpha * b[i];
        }
    }
    if (singular) {
        std::fill(b, b + m, 0.0);
    } else {
        for (int i = m - 1; i >= 0; --i) {
            double s = b[i];
            for (int c = i + 1; c < m; ++c)
                s -= a[i][c] * b[c];
            b[i] = s / a[i][i];
        }
    }
    *H = cv::Matx33d(b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7], 1.0);
    return std::all_of(b, b + m, [](double v) { return std::isfinite(v); });
}

} // namespace

MV_DC_READ_PATH
Grid Grid::fromCorners(const cv::Point2d corners[4], int rows, int cols)
{
    Grid g;
    const cv::Point2f src[4] = {{0.f, 0.f}, {static_cast<float>(cols), 0.f},
                                {static_cast<float>(cols), static_cast<float>(rows)}, {0.f, static_cast<float>(rows)}};
    cv::Point2f dst[4];
    for (int i = 0; i < 4; ++i)
        dst[i] = cv::Point2f(static_cast<float>(corners[i].x), static_cast<float>(corners[i].y));
    if (!perspectiveMap(src, dst, &g.H))
        return Grid{};
    g.rows = rows;
    g.cols = cols;
    return g;
}

MV_DC_READ_PATH
double Symbol::orientation() const
{
    const cv::Point2d d = corners[1] - corners[0];
    return std::atan2(-d.y, d.x);
}

namespace {

MV_DC_READ_PATH
double pixel(const cv::Mat& g, cv::Point2d p)
{
    if (!(p.x >= 0 && p.y >= 0 && p.x <= g.cols - 1 && p.y <= g.rows - 1))
        return -1.0;
    const int x0 = static_cast<int>(p.x), y0 = static_cast<int>(p.y);
    const int x1 = std::min(x0 + 1, g.cols - 1), y1 = std::min(y0 + 1, g.rows - 1);
    const double fx = p.x - x0, fy = p.y - y0;
    auto at = [&](int x, int y) { return static_cast<double>(g.ptr<std::uint8_t>(y)[x]); };
    return ((1 - fy) * ((1 - fx) * at(x0, y0) + fx * at(x1, y0)) + fy * ((1 - fx) * at(x0, y1) + fx * at(x1, y1))) /
           255.0;
}

// A byte's value as a double, looked up rather than converted.
constexpr std::array<double, 256> kByteValue = [] {
    std::array<double, 256> t{};
    for (int i = 0; i < 256; ++i)
        t[static_cast<std::size_t>(i)] = i;
    return t;
}();

// pixel() at a point known to lie at least a pixel inside the image.
MV_DC_READ_PATH
double pixelInside(const cv::Mat& g, cv::Point2d p)
{
    const int x0 = static_cast<int>(p.x), y0 = static_cast<int>(p.y);
    const double fx = p.x - x0, fy = p.y - y0;
    const std::uint8_t* r0 = g.ptr<std::uint8_t>(y0);
    const std::uint8_t* r1 = g.ptr<std::uint8_t>(y0 + 1);
    const double* const b = kByteValue.data();
    return ((1 - fy) * ((1 - fx) * b[r0[x0]] + fx * b[r0[x0 + 1]]) + fy * ((1 - fx) * b[r1[x0]] + fx * b[r1[x0 + 1]])) /
           255.0;
}

// The terms of the grid's map that one module coordinate gives its aperture's three
// sample offsets (-0.2, 0, +0.2): along u the map's first column times u, along v
// its second column times v. A row's or a column's terms serve every module in it.
struct ApertureTerms {
    double x[3], y[3], w[3];
};

MV_DC_READ_PATH
ApertureTerms termsAlong(const cv::Matx33d& H, int axis, double t)
{
    const double ts[3] = {t + -0.2, t + 0.0, t + 0.2};
    ApertureTerms a;
    for (int k = 0; k < 3; ++k) {
        a.x[k] = H(0, axis) * ts[k];
        a.y[k] = H(1, axis) * ts[k];
        a.w[k] = H(2, axis) * ts[k];
    }
    return a;
}

#ifdef __SSE2__
// Two points' bilinear reads (divided by 255) at once, both known to lie at least a
// pixel inside the image: each lane takes the scalar expression's operations in its
// order, so its value is the scalar one bit for bit.
inline __m128d bilinearPair(const std::uint8_t* data, std::size_t step, __m128d px, __m128d py)
{
    const __m128i xi = _mm_cvttpd_epi32(px), yi = _mm_cvttpd_epi32(py);
    const __m128d fx = _mm_sub_pd(px, _mm_cvtepi32_pd(xi)), fy = _mm_sub_pd(py, _mm_cvtepi32_pd(yi));
    const int xa = _mm_cvtsi128_si32(xi), xb = _mm_cvtsi128_si32(_mm_shuffle_epi32(xi, 1));
    const int ya = _mm_cvtsi128_si32(yi), yb = _mm_cvtsi128_si32(_mm_shuffle_epi32(yi, 1));
    const std::uint8_t* a0 = data + step * static_cast<std::size_t>(ya) + xa;
    const std::uint8_t* b0 = data + step * static_cast<std::size_t>(yb) + xb;
    const std::uint8_t* a1 = a0 + step;
    const std::uint8_t* b1 = b0 + step;
    const double* const v = kByteValue.data();
    const __m128d p00 = _mm_set_pd(v[b0[0]], v[a0[0]]), p01 = _mm_set_pd(v[b0[1]], v[a0[1]]);
    const __m128d p10 = _mm_set_pd(v[b1[0]], v[a1[0]]), p11 = _mm_set_pd(v[b1[1]], v[a1[1]]);
    const __m128d one = _mm_set1_pd(1.0);
    const __m128d gx = _mm_sub_pd(one, fx), gy = _mm_sub_pd(one, fy);
    const __m128d top = _mm_add_pd(_mm_mul_pd(gx, p00), _mm_mul_pd(fx, p01));
    const __m128d bottom = _mm_add_pd(_mm_mul_pd(gx, p10), _mm_mul_pd(fx, p11));
    return _mm_div_pd(_mm_add_pd(_mm_mul_pd(gy, top), _mm_mul_pd(fy, bottom)), _mm_set1_pd(255.0));
}
#endif

// Mean reflectance of a small aperture (half a module wide) at the module point whose
// terms along u and v are given: nine samples, u outer, each mapped as Grid::at maps
// it and read as pixel() reads it, with the image's bounds and rows looked up once.
// The nine points are mapped first, each apart from the others (their divisions
// overlap instead of waiting on the reads), then read and summed in their order.
// Inside: every point is known to lie at least a pixel within the image with the
// map's divisor above its floor (insideGrid), so no point needs those checks; the
// arithmetic is the same, and so is the result.
template <bool Inside>
MV_DC_READ_PATH
double apertureAt(const cv::Mat& g, const cv::Matx33d& H, const ApertureTerms& a, const ApertureTerms& b)
{
    double xs[9], ys[9], ws[9];
    for (int k = 0; k < 3; ++k)
        for (int l = 0; l < 3; ++l) {
            xs[3 * k + l] = a.x[k] + b.x[l] + H(0, 2);
            ys[3 * k + l] = a.y[k] + b.y[l] + H(1, 2);
            ws[3 * k + l] = a.w[k] + b.w[l] + H(2, 2);
        }
    double pxs[9], pys[9];
    for (int i = 0; i < 9; ++i) {
        const double w = !Inside && std::fabs(ws[i]) < 1e-12 ? 1e-12 : ws[i];
        pxs[i] = xs[i] / w;
        pys[i] = ys[i] / w;
    }
    const double maxX = g.cols - 1, maxY = g.rows - 1;
    const int lastX = g.cols - 1, lastY = g.rows - 1;
    const std::uint8_t* data = g.data;
    const std::size_t step = g.step[0];
    double sum = 0;
    int n = 0;
#ifdef __SSE2__
    if (Inside) {
        double v[9];
        for (int i = 0; i < 8; i += 2)
            _mm_storeu_pd(v + i, bilinearPair(data, step, _mm_loadu_pd(pxs + i), _mm_loadu_pd(pys + i)));
        _mm_store_sd(v + 8, bilinearPair(data, step, _mm_set1_pd(pxs[8]), _mm_set1_pd(pys[8])));
        for (int i = 0; i < 9; ++i)
            sum += v[i];
        return sum / 9;
    }
#endif
    for (int i = 0; i < 9; ++i) {
        const double px = pxs[i], py = pys[i];
        if (!Inside && !(px >= 0 && py >= 0 && px <= maxX && py <= maxY))
            continue;
        const int x0 = static_cast<int>(px), y0 = static_cast<int>(py);
        const int x1 = Inside ? x0 + 1 : std::min(x0 + 1, lastX), y1 = Inside ? y0 + 1 : std::min(y0 + 1, lastY);
        const double fx = px - x0, fy = py - y0;
        const std::uint8_t* r0 = data + step * static_cast<std::size_t>(y0);
        const std::uint8_t* r1 = data + step * static_cast<std::size_t>(y1);
        sum += ((1 - fy) * ((1 - fx) * r0[x0] + fx * r0[x1]) + fy * ((1 - fx) * r1[x0] + fx * r1[x1])) / 255.0;
        ++n;
    }
    return n ? sum / n : -1.0;
}

#ifdef MV_HAVE_X86_KERNELS
// Four points' bilinear reads (divided by 255) at once, each lane with the scalar
// expression's operations in their order, reading the same two bytes of the same two
// rows. Every point must lie at least two pixels inside the image (insideImage's
// margin 2) and the image's bytes be addressable by int: each lane reads the four
// bytes from two before its pixel, in its row and the next.
MV_TARGET_AVX2 inline __m256d bilinearQuad(const std::uint8_t* data, int step, __m256d px, __m256d py)
{
    const __m128i xi = _mm256_cvttpd_epi32(px), yi = _mm256_cvttpd_epi32(py);
    const __m256d fx = _mm256_sub_pd(px, _mm256_cvtepi32_pd(xi)), fy = _mm256_sub_pd(py, _mm256_cvtepi32_pd(yi));
    alignas(16) std::int32_t at[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(at),
                    _mm_add_epi32(_mm_mullo_epi32(yi, _mm_set1_epi32(step)), _mm_sub_epi32(xi, _mm_set1_epi32(2))));
    // Scalar loads: cheaper here than two gathers. The pixel and its right neighbour
    // are each lane's upper two bytes.
    alignas(16) std::int32_t u[4], l[4];
    for (int q = 0; q < 4; ++q) {
        std::memcpy(&u[q], data + at[q], 4);
        std::memcpy(&l[q], data + at[q] + step, 4);
    }
    const __m128i upper = _mm_load_si128(reinterpret_cast<const __m128i*>(u));
    const __m128i lower = _mm_load_si128(reinterpret_cast<const __m128i*>(l));
    const __m128i low = _mm_set1_epi32(0xFF);
    const __m256d p00 = _mm256_cvtepi32_pd(_mm_and_si128(_mm_srli_epi32(upper, 16), low));
    const __m256d p01 = _mm256_cvtepi32_pd(_mm_srli_epi32(upper, 24));
    const __m256d p10 = _mm256_cvtepi32_pd(_mm_and_si128(_mm_srli_epi32(lower, 16), low));
    const __m256d p11 = _mm256_cvtepi32_pd(_mm_srli_epi32(lower, 24));
    const __m256d one = _mm256_set1_pd(1.0);
    const __m256d gx = _mm256_sub_pd(one, fx), gy = _mm256_sub_pd(one, fy);
    const __m256d top = _mm256_add_pd(_mm256_mul_pd(gx, p00), _mm256_mul_pd(fx, p01));
    const __m256d bottom = _mm256_add_pd(_mm256_mul_pd(gx, p10), _mm256_mul_pd(fx, p11));
    return _mm256_div_pd(_mm256_add_pd(_mm256_mul_pd(gy, top), _mm256_mul_pd(fy, bottom)), _mm256_set1_pd(255.0));
}

// A map's nine terms, each in four lanes.
MV_TARGET_AVX2 inline void homographyLanes(const cv::Matx33d& H, __m256d h[9])
{
    for (int k = 0; k < 9; ++k)
        h[k] = _mm256_set1_pd(H(k / 3, k % 3));
}

// bilinearQuad at the points that four module points (u, v) map to under h
// (homographyLanes), each lane with the scalar map's operations in their order.
MV_TARGET_AVX2 inline __m256d mappedRead(const __m256d h[9], const std::uint8_t* data, int step, __m256d u, __m256d v)
{
    const __m256d x = _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(h[0], u), _mm256_mul_pd(h[1], v)), h[2]);
    const __m256d y = _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(h[3], u), _mm256_mul_pd(h[4], v)), h[5]);
    const __m256d w = _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(h[6], u), _mm256_mul_pd(h[7], v)), h[8]);
    return bilinearQuad(data, step, _mm256_div_pd(x, w), _mm256_div_pd(y, w));
}

// Whether the image's bytes lie within an int's reach of its first (bilinearQuad's
// offsets).
MV_DC_READ_PATH
bool intAddressable(const cv::Mat& g)
{
    return g.step[0] * static_cast<std::size_t>(g.rows) < (1u << 31);
}

// apertureAt<true> for n modules along a row (the u terms vary, v fixed) or along a
// column (the v terms vary, u fixed), four modules at once: each lane's value is
// apertureAt's bit for bit. vx, vy, vw: the varying terms, per aperture offset,
// readable up to n rounded up to four (lanes beyond n mapping inside the image as
// well); out: as many values. Every point as bilinearQuad needs it.
MV_DC_READ_PATH
MV_TARGET_AVX2 void aperturesAvx2(const cv::Mat& g, const cv::Matx33d& H, const double* const vx[3],
                                  const double* const vy[3], const double* const vw[3], const ApertureTerms& fixed,
                                  bool varyingU, int n, double* out)
{
    const std::uint8_t* const data = g.data;
    const int step = static_cast<int>(g.step[0]);
    const __m256d h02 = _mm256_set1_pd(H(0, 2)), h12 = _mm256_set1_pd(H(1, 2)), h22 = _mm256_set1_pd(H(2, 2));
    const __m256d nine = _mm256_set1_pd(9.0);
    for (int j = 0; j < n; j += 4) {
        __m256d sum = _mm256_setzero_pd();
        for (int k = 0; k < 3; ++k)
            for (int l = 0; l < 3; ++l) {
                const int v = varyingU ? k : l, f = varyingU ? l : k;
                const __m256d x = _mm256_add_pd(_mm256_add_pd(_mm256_loadu_pd(vx[v] + j), _mm256_set1_pd(fixed.x[f])), h02);
                const __m256d y = _mm256_add_pd(_mm256_add_pd(_mm256_loadu_pd(vy[v] + j), _mm256_set1_pd(fixed.y[f])), h12);
                const __m256d w = _mm256_add_pd(_mm256_add_pd(_mm256_loadu_pd(vw[v] + j), _mm256_set1_pd(fixed.w[f])), h22);
                sum = _mm256_add_pd(sum, bilinearQuad(data, step, _mm256_div_pd(x, w), _mm256_div_pd(y, w)));
            }
        _mm256_storeu_pd(out + j, _mm256_div_pd(sum, nine));
    }
}
#endif

// Whether every aperture point within module coordinates [u0, u1] x [v0, v1] maps at
// least a pixel inside the image with the map's divisor well above apertureAt's
// floor: the divisor is linear in the coordinates and the map keeps straight lines,
// so the rectangle's corners bound every point.
// margin: the least distance in pixels from the image's edges.
MV_DC_READ_PATH
bool insideImage(const cv::Mat& g, const cv::Matx33d& H, double u0, double u1, double v0, double v1, int margin = 1)
{
    for (double u : {u0, u1})
        for (double v : {v0, v1}) {
            const double w = H(2, 0) * u + H(2, 1) * v + H(2, 2);
            if (!(w > 1e-6))
                return false;
            const double x = (H(0, 0) * u + H(0, 1) * v + H(0, 2)) / w, y = (H(1, 0) * u + H(1, 1) * v + H(1, 2)) / w;
            if (!(x >= margin && y >= margin && x <= g.cols - 1 - margin && y <= g.rows - 1 - margin))
                return false;
        }
    return true;
}

// The same for the apertures of the modules and of the quiet zone around them
// (module coordinates -0.7 .. size + 0.7).
MV_DC_READ_PATH
bool insideGrid(const cv::Mat& g, const Grid& grid, int margin = 1)
{
    return insideImage(g, grid.H, -0.7, grid.cols + 0.7, -0.7, grid.rows + 0.7, margin);
}

// --- QR Code ----------------------------------------------------------------------------------

// Fixed pattern of a QR module: 1 dark, 0 light, -1 other (data, format, version).
MV_DC_READ_PATH
int qrFixed(int dim, int r, int c, int* seg)
{
    *seg = 0;
    const int corners[3][2] = {{0, 0}, {0, dim - 7}, {dim - 7, 0}};
    for (int k = 0; k < 3; ++k) {
        const int dr = r - corners[k][0], dc = c - corners[k][1];
        if (dr >= -1 && dr <= 7 && dc >= -1 && dc <= 7) {
            *seg = k + 1;
            if (dr < 0 || dr > 6 || dc < 0 || dc > 6)
                return 0; // separator
            const int ring = std::min(std::min(dr, 6 - dr), std::min(dc, 6 - dc));
            return ring != 1;
        }
    }
    if (r == 6 && c >= 8 && c <= dim - 9) {
        *seg = 4;
        return c % 2 == 0;
    }
    if (c == 6 && r >= 8 && r <= dim - 9) {
        *seg = 4;
        return r % 2 == 0;
    }
    return -1;
}

// Fixed-pattern modules of a symbol size, built once per size, so that scoring a grid
// samples only these: their rows, columns and whether each is dark (all bits set) or
// light (none), a byte each (no symbol has more than 177 modules a side). The tables
// of every size a search tries are kept: as bytes they take a twelfth of the memory
// that points and masks in doubles took, which a first read in a process touched anew.
struct FixedSet {
    std::vector<std::uint8_t> r, c, dark;
    std::size_t size() const { return r.size(); }
    bool empty() const { return r.empty(); }
    void add(int row, int col, bool isDark)
    {
        r.push_back(static_cast<std::uint8_t>(row));
        c.push_back(static_cast<std::uint8_t>(col));
        dark.push_back(isDark ? 0xFF : 0);
    }
    double u(std::size_t i) const { return c[i] + 0.5; }
    double v(std::size_t i) const { return r[i] + 0.5; }
};

// Whether a QR Code position pattern's module (dr, dc from the pattern's corner) is
// dark: not on the separator around it nor on its light ring.
constexpr bool positionPatternDark(int dr, int dc)
{
    return dr >= 0 && dr <= 6 && dc >= 0 && dc <= 6 && std::min(std::min(dr, 6 - dr), std::min(dc, 6 - dc)) != 1;
}

// The position patterns' modules in qrFixedModules' order, dark or light, the same for
// every size: a pattern's separator lies before its first module (-1) on the side that
// faces the symbol.
constexpr std::array<std::uint8_t, 192> kPatternDark = [] {
    std::array<std::uint8_t, 192> d{};
    std::size_t i = 0;
    for (int r = 0; r < 8; ++r)
        for (int side = 0; side < 2; ++side)
            for (int c = 0; c < 8; ++c)
                d[i++] = positionPatternDark(r, side ? c - 1 : c) ? 0xFF : 0;
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c)
            d[i++] = positionPatternDark(r - 1, c) ? 0xFF : 0;
    return d;
}();

// A QR Code's fixed modules as qrFixed gives them, without asking it module by module
// (a table per size from every module cost as much as the read of a photo): the
// timing modules in the order of the rows, then the three position patterns with
// their separators in the order of the rows. A grid of a wrong size still meets most
// of the position patterns (they lie at the corners) but misses half its timing
// modules: those come first, so that such a grid is given up after a few samples.
// The order changes no score. Written in place: a first read tries up to forty sizes,
// and three vectors filled a module at a time per size took a tenth of its instructions.
MV_DC_READ_PATH
void qrFixedModules(int dim, FixedSet* set)
{
    const int timing = std::max(0, dim - 16);
    const std::size_t n = 2 * static_cast<std::size_t>(timing) + 3 * 64;
    set->r.resize(n);
    set->c.resize(n);
    set->dark.resize(n);
    std::uint8_t* const rows = set->r.data();
    std::uint8_t* const cols = set->c.data();
    std::uint8_t* const dark = set->dark.data();
    std::size_t i = 0;
    for (int k = 8; k < 8 + timing; ++k, ++i) {
        rows[i] = 6;
        cols[i] = static_cast<std::uint8_t>(k);
        dark[i] = k % 2 == 0 ? 0xFF : 0;
    }
    for (int k = 8; k < 8 + timing; ++k, ++i) {
        rows[i] = static_cast<std::uint8_t>(k);
        cols[i] = 6;
        dark[i] = k % 2 == 0 ? 0xFF : 0;
    }
    // Rows 0 to 7 cross the top left and top right patterns, the last eight rows the
    // bottom left one.
    for (int r = 0; r < 8; ++r)
        for (int side = 0; side < 2; ++side)
            for (int c = 0; c < 8; ++c, ++i) {
                rows[i] = static_cast<std::uint8_t>(r);
                cols[i] = static_cast<std::uint8_t>(side ? dim - 8 + c : c);
            }
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c, ++i) {
            rows[i] = static_cast<std::uint8_t>(dim - 8 + r);
            cols[i] = static_cast<std::uint8_t>(c);
        }
    std::memcpy(dark + 2 * timing, kPatternDark.data(), kPatternDark.size());
}

MV_DC_READ_PATH
const FixedSet& fixedModules(Kind kind, const DmSize* dm, int rows, int cols)
{
    static std::mutex mutex;
    static std::map<std::tuple<int, int, int>, FixedSet> cache;
    std::lock_guard<std::mutex> lock(mutex);
    FixedSet& set = cache[{static_cast<int>(kind), rows, cols}];
    if (set.empty()) {
        if (kind == Kind::QR) {
            qrFixedModules(cols, &set);
        } else if (dm) {
            // Fixed modules lie on the rows and columns along the data regions' edges
            // alone: a row inside a region is looked at on those columns, not across.
            const int bandR = dm->regionRows + 2, bandC = dm->regionCols + 2;
            for (int r = 0; r < rows; ++r) {
                const int rr = r % bandR;
                const bool edgeRow = rr == 0 || rr == bandR - 1;
                for (int c = 0; c < cols; c = edgeRow || c % bandC != 0 ? c + 1 : c + bandC - 1) {
                    int seg = 0;
                    const int expect = dmFixed(*dm, r, c, &seg);
                    if (expect >= 0)
                        set.add(r, c, expect == 1);
                }
            }
        }
    }
    return set;
}

#ifdef MV_HAVE_X86_KERNELS
// Four modules' centres (u, v) and dark masks of a set from module i on.
MV_TARGET_AVX2 inline void fixedLanes(const FixedSet& set, std::size_t i, __m256d* u, __m256d* v, __m256d* dark)
{
    auto four = [i](const std::vector<std::uint8_t>& bytes) {
        std::int32_t word;
        std::memcpy(&word, bytes.data() + i, sizeof word);
        return _mm_cvtsi32_si128(word);
    };
    const __m256d half = _mm256_set1_pd(0.5);
    *u = _mm256_add_pd(_mm256_cvtepi32_pd(_mm_cvtepu8_epi32(four(set.c))), half);
    *v = _mm256_add_pd(_mm256_cvtepi32_pd(_mm_cvtepu8_epi32(four(set.r))), half);
    *dark = _mm256_castsi256_pd(_mm256_cvtepi8_epi64(four(set.dark)));
}
#endif

// Fraction of fixed-pattern modules of a grid that read as expected; -1 as soon as
// the misses rule out reaching `need` (most sizes tried on a window without a
// symbol fail within their first modules).
// pixel(g, grid.centre(r, c)) step for step for each fixed module, with the map, the
// image's bounds and its rows looked up once; Inside: every module centre is known to
// lie at least a pixel within the image with the map's divisor above its floor.
// from, good, missed: where to go on, with the counts of the modules before.
template <bool Inside>
MV_DC_READ_PATH
double fixedScoreOf(const cv::Mat& g, const cv::Matx33d& H, const FixedSet& fixed, double threshold,
                    bool inverted, double missesAllowed, std::size_t from = 0, int good = 0, int missed = 0)
{
    const double n = static_cast<double>(fixed.size());
    const double maxX = g.cols - 1, maxY = g.rows - 1;
    const int lastX = g.cols - 1, lastY = g.rows - 1;
    const std::uint8_t* data = g.data;
    const std::size_t step = g.step[0];
    for (std::size_t i = from; i < fixed.size(); ++i) {
        const double u = fixed.u(i), w0 = fixed.v(i);
        const double x = H(0, 0) * u + H(0, 1) * w0 + H(0, 2);
        const double y = H(1, 0) * u + H(1, 1) * w0 + H(1, 2);
        double w = H(2, 0) * u + H(2, 1) * w0 + H(2, 2);
        if (!Inside && std::fabs(w) < 1e-12)
            w = 1e-12;
        const double px = x / w, py = y / w;
        double v = -1.0;
        if (Inside || (px >= 0 && py >= 0 && px <= maxX && py <= maxY)) {
            const int x0 = static_cast<int>(px), y0 = static_cast<int>(py);
            const int x1 = Inside ? x0 + 1 : std::min(x0 + 1, lastX), y1 = Inside ? y0 + 1 : std::min(y0 + 1, lastY);
            const double fx = px - x0, fy = py - y0;
            const std::uint8_t* r0 = data + step * static_cast<std::size_t>(y0);
            const std::uint8_t* r1 = data + step * static_cast<std::size_t>(y1);
            const double* const b = kByteValue.data();
            v = ((1 - fy) * ((1 - fx) * b[r0[x0]] + fx * b[r0[x1]]) + fy * ((1 - fx) * b[r1[x0]] + fx * b[r1[x1]])) /
                255.0;
        }
        const bool dark = inverted ? v > threshold : v < threshold;
        if ((Inside || v >= 0) && dark == (fixed.dark[i] != 0)) {
            ++good;
        } else if (++missed > missesAllowed) {
            return -1.0;
        }
    }
    return fixed.empty() ? 0.0 : good / n;
}

#ifdef MV_HAVE_X86_KERNELS
// fixedScoreOf<true> four modules at a time, each lane's value that of the scalar
// expression bit for bit; the misses only grow, so a count checked after every four
// gives up exactly where one checked after every module does. Every module centre as
// bilinearQuad needs it.
MV_DC_READ_PATH
MV_TARGET_AVX2 double fixedScoreAvx2(const cv::Mat& g, const cv::Matx33d& H, const FixedSet& set, double threshold,
                                     bool inverted, double missesAllowed)
{
    const std::uint8_t* const data = g.data;
    const int step = static_cast<int>(g.step[0]);
    __m256d h[9];
    homographyLanes(H, h);
    const __m256d t = _mm256_set1_pd(threshold);
    const std::size_t whole = set.size() / 4 * 4;
    int good = 0, missed = 0;
    for (std::size_t i = 0; i < whole; i += 4) {
        __m256d u, v, expected;
        fixedLanes(set, i, &u, &v, &expected);
        const __m256d r = mappedRead(h, data, step, u, v);
        const __m256d dark = inverted ? _mm256_cmp_pd(r, t, _CMP_GT_OQ) : _mm256_cmp_pd(r, t, _CMP_LT_OQ);
        // The bits of a four-bit mask counted by a table: the baseline processor has no
        // population count instruction, and the library call costs more.
        static constexpr int kBits[16] = {0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4};
        const int misses = kBits[_mm256_movemask_pd(_mm256_xor_pd(dark, expected))];
        good += 4 - misses;
        missed += misses;
        if (missed > missesAllowed)
            return -1.0;
    }
    return fixedScoreOf<true>(g, H, set, threshold, inverted, missesAllowed, whole, good, missed);
}
#endif

MV_DC_READ_PATH
double fixedScore(const cv::Mat& g, const Grid& grid, Kind kind, const DmSize* dm, double threshold, bool inverted,
                  double need)
{
    const FixedSet& fixed = fixedModules(kind, dm, grid.rows, grid.cols);
    const double missesAllowed = (1.0 - need) * static_cast<double>(fixed.size()) + 1e-6;
#ifdef MV_HAVE_X86_KERNELS
    if (simd_level() >= SimdLevel::Avx2 && intAddressable(g) &&
        insideImage(g, grid.H, 0.5, grid.cols - 0.5, 0.5, grid.rows - 0.5, 2))
        return fixedScoreAvx2(g, grid.H, fixed, threshold, inverted, missesAllowed);
#endif
    if (insideImage(g, grid.H, 0.5, grid.cols - 0.5, 0.5, grid.rows - 0.5))
        return fixedScoreOf<true>(g, grid.H, fixed, threshold, inverted, missesAllowed);
    return fixedScoreOf<false>(g, grid.H, fixed, threshold, inverted, missesAllowed);
}

// An alternating track (clock or timing pattern) between module points (u0, v0)
// and (u1, v1), the centres of its first and last module: the module edges found
// along it give the track's true pitch (as a factor of the grid's) and the
// largest deviation of a measured module centre from an even spacing, in modules.
struct Track {
    double scale = 1.0;
    double deviation = 0.0;
    double seen = 0.0; // deviation over the modules whose both edges were found
};

#ifdef MV_HAVE_X86_KERNELS
// measureTrack's profile samples four at a time, each lane's value that of
// pixelInside(g, grid.at(...)) bit for bit: as many whole fours of the n samples as
// there are; the number written. Every point as bilinearQuad needs it.
MV_DC_READ_PATH
MV_TARGET_AVX2 int trackProfileAvx2(const cv::Mat& g, const cv::Matx33d& H, double u0, double v0, double du, double dv,
                                    int n, double* out)
{
    const std::uint8_t* const data = g.data;
    const int step = static_cast<int>(g.step[0]);
    __m256d h[9];
    homographyLanes(H, h);
    const __m256d half = _mm256_set1_pd(-0.5), ten = _mm256_set1_pd(10.0);
    const __m256d ua = _mm256_set1_pd(u0), va = _mm256_set1_pd(v0), su = _mm256_set1_pd(du), sv = _mm256_set1_pd(dv);
    const int whole = n / 4 * 4;
    for (int i = 0; i < whole; i += 4) {
        const __m256d k = _mm256_cvtepi32_pd(_mm_setr_epi32(i, i + 1, i + 2, i + 3));
        const __m256d s = _mm256_add_pd(half, _mm256_div_pd(k, ten));
        const __m256d u = _mm256_add_pd(ua, _mm256_mul_pd(s, su)), v = _mm256_add_pd(va, _mm256_mul_pd(s, sv));
        _mm256_storeu_pd(out + i, mappedRead(h, data, step, u, v));
    }
    return whole;
}
#endif

#ifdef MV_HAVE_X86_KERNELS
// pixel(g, grid.centre(r, c)) of a 16 x 16 grid (map H), row by row, four at a time,
// bit for bit. Every point as bilinearQuad needs it.
MV_DC_READ_PATH
MV_TARGET_AVX2 void latticeAvx2(const cv::Mat& g, const cv::Matx33d& H, double out[256])
{
    const std::uint8_t* const data = g.data;
    const int step = static_cast<int>(g.step[0]);
    __m256d h[9];
    homographyLanes(H, h);
    for (int r = 0; r < 16; ++r) {
        const __m256d v = _mm256_set1_pd(r + 0.5);
        for (int c = 0; c < 16; c += 4) {
            const __m256d u = _mm256_setr_pd(c + 0.5, c + 1.5, c + 2.5, c + 3.5);
            _mm256_storeu_pd(out + 16 * r + c, mappedRead(h, data, step, u, v));
        }
    }
}
#endif

MV_DC_READ_PATH
Track measureTrack(const cv::Mat& g, const Grid& grid, double u0, double v0, double u1, double v1, int modules,
                   double threshold)
{
    Track t;
    if (modules < 3)
        return t;
    const double du = (u1 - u0) / (modules - 1), dv = (v1 - v0) / (modules - 1);
    // Profile from half a module before the first centre to half after the last, 10 samples a module.
    std::vector<double> prof;
    const int steps = modules * 10;
    prof.reserve(static_cast<std::size_t>(steps) + 1);
    // Where the whole track lies inside the image, pixel()'s checks always pass.
    const double ua = u0 - 0.5 * du, ub = u0 + (modules - 0.5) * du, va = v0 - 0.5 * dv, vb = v0 + (modules - 0.5) * dv;
    const bool inside = insideImage(g, grid.H, std::min(ua, ub), std::max(ua, ub), std::min(va, vb), std::max(va, vb));
    int first = 0;
#ifdef MV_HAVE_X86_KERNELS
    if (inside && simd_level() >= SimdLevel::Avx2 && intAddressable(g) &&
        insideImage(g, grid.H, std::min(ua, ub), std::max(ua, ub), std::min(va, vb), std::max(va, vb), 2)) {
        prof.resize(static_cast<std::size_t>(steps) + 1);
        first = trackProfileAvx2(g, grid.H, u0, v0, du, dv, steps + 1, prof.data());
        prof.resize(static_cast<std::size_t>(first));
    }
#endif
    for (int i = first; i <= steps; ++i) {
        const double s = -0.5 + static_cast<double>(i) / 10.0;
        const cv::Point2d p = grid.at(u0 + s * du, v0 + s * dv);
        prof.push_back(inside ? pixelInside(g, p) : pixel(g, p));
    }
    std::vector<double> edges; // module units from the track's start edge
    for (std::size_t i = 1; i < prof.size(); ++i) {
        if (prof[i - 1] < 0 || prof[i] < 0)
            continue;
        const double a = prof[i - 1] - threshold, b = prof[i] - threshold;
        if ((a < 0) != (b < 0))
            edges.push_back((static_cast<double>(i - 1) + a / (a - b)) / 10.0);
    }
    // The edge nearest to each expected one (k = 1 .. modules-1), the one before it where
    // two lie as near. The edges run in the profile's order: the nearest is the last
    // before k or the first at k or past it.
    std::vector<double> near(static_cast<std::size_t>(modules + 1), -1.0);
    std::vector<double> ks, es;
    std::size_t next = 0; // the first edge at k or past it
    for (int k = 1; k < modules; ++k) {
        while (next < edges.size() && edges[next] < k)
            ++next;
        double best = 1e9;
        if (next > 0)
            best = edges[next - 1];
        if (next < edges.size() && std::fabs(edges[next] - k) < std::fabs(best - k))
            best = edges[next];
        if (std::fabs(best - k) < 0.9) {
            near[static_cast<std::size_t>(k)] = best;
            ks.push_back(k);
            es.push_back(best);
        }
    }
    if (ks.size() < 2) {
        t.deviation = t.seen = 1.0;
        return t;
    }
    // Least-squares line e = a + b k through the edges found.
    double sk = 0, se = 0, skk = 0, ske = 0;
    for (std::size_t i = 0; i < ks.size(); ++i) {
        sk += ks[i];
        se += es[i];
        skk += ks[i] * ks[i];
        ske += ks[i] * es[i];
    }
    const double n = static_cast<double>(ks.size());
    const double den = n * skk - sk * sk;
    const double b = den != 0 ? (n * ske - sk * se) / den : 1.0, a = (se - b * sk) / n;
    t.scale = b;
    for (int k = 1; k + 1 < modules; ++k) {
        const double e0 = near[static_cast<std::size_t>(k)], e1 = near[static_cast<std::size_t>(k + 1)];
        if (e0 < 0 || e1 < 0) {
            t.deviation = std::max(t.deviation, 0.9);
            continue;
        }
        t.deviation = std::max(t.deviation, std::fabs((e0 + e1) / 2 - (a + b * (k + 0.5))));
        t.seen = std::max(t.seen, std::fabs((e0 + e1) / 2 - (a + b * (k + 0.5))));
    }
    return t;
}


// Whether a sampled module is "on" (dark, or light for an inverted symbol) against the
// global threshold.
struct ModuleOn {
    const Sampled& out;
    bool inverted;
    double gt;
    bool operator()(std::size_t i) const { return inverted ? out.refl[i] > gt : out.refl[i] < gt; }
};

#ifdef MV_HAVE_X86_KERNELS
// sampleModules where every aperture lies inside the image, rows and columns of
// modules four at a time (aperturesAvx2): the same values in the same places.
MV_DC_READ_PATH
double sampleModulesAvx2(const cv::Mat& grey, const Symbol& s, const std::vector<ApertureTerms> along[2], Sampled& out)
{
    const Grid& grid = s.grid;
    const int rows = grid.rows, cols = grid.cols;
    // One buffer: per axis, component (x, y, w) and aperture offset an array of the
    // terms, padded with the far quiet zone's (inside the image too) to whole groups
    // of four after any start; then three lines of values.
    const std::size_t padded = static_cast<std::size_t>(std::max(rows, cols)) + 6;
    std::vector<double> buffer(padded * (2 * 9 + 3));
    // Varying terms of an axis from its module 1 on (0: the quiet zone before).
    struct Varying {
        const double* x[3];
        const double* y[3];
        const double* w[3];
    };
    Varying modules[2];
    for (int axis = 0; axis < 2; ++axis) {
        const std::vector<ApertureTerms>& t = along[axis];
        for (int k = 0; k < 3; ++k) {
            double* const x = buffer.data() + padded * static_cast<std::size_t>(9 * axis + k);
            double* const y = x + 3 * padded;
            double* const w = y + 3 * padded;
            for (std::size_t i = 0; i < padded; ++i) {
                const ApertureTerms& a = t[std::min(i, t.size() - 1)];
                x[i] = a.x[k];
                y[i] = a.y[k];
                w[i] = a.w[k];
            }
            modules[axis].x[k] = x + 1;
            modules[axis].y[k] = y + 1;
            modules[axis].w[k] = w + 1;
        }
    }
    const Varying &modulesU = modules[0], &modulesV = modules[1];
    double* const line = buffer.data() + padded * 18;
    double* const before = line + padded;
    double* const after = before + padded;
    double lo = 1, hi = 0;
    for (int r = 0; r < rows; ++r) {
        aperturesAvx2(grey, grid.H, modulesU.x, modulesU.y, modulesU.w, along[1][static_cast<std::size_t>(r + 1)], true,
                      cols, line);
        float* const refl = out.refl.data() + static_cast<std::size_t>(r) * cols;
        for (int c = 0; c < cols; ++c) {
            const double v = line[static_cast<std::size_t>(c)];
            refl[c] = static_cast<float>(v);
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
    }
    // The quiet zone in sampleModules' order: above and below each column, then left
    // and right of each row.
    out.quiet.reserve(static_cast<std::size_t>(2 * (rows + cols)));
    aperturesAvx2(grey, grid.H, modulesU.x, modulesU.y, modulesU.w, along[1].front(), true, cols, before);
    aperturesAvx2(grey, grid.H, modulesU.x, modulesU.y, modulesU.w, along[1].back(), true, cols, after);
    for (int c = 0; c < cols; ++c) {
        out.quiet.push_back(static_cast<float>(before[static_cast<std::size_t>(c)]));
        out.quiet.push_back(static_cast<float>(after[static_cast<std::size_t>(c)]));
    }
    aperturesAvx2(grey, grid.H, modulesV.x, modulesV.y, modulesV.w, along[0].front(), false, rows, before);
    aperturesAvx2(grey, grid.H, modulesV.x, modulesV.y, modulesV.w, along[0].back(), false, rows, after);
    for (int r = 0; r < rows; ++r) {
        out.quiet.push_back(static_cast<float>(before[static_cast<std::size_t>(r)]));
        out.quiet.push_back(static_cast<float>(after[static_cast<std::size_t>(r)]));
    }
    return (lo + hi) / 2;
}
#endif

// Reflectance of every module and of the quiet zone around the grid; returns the global
// threshold between the darkest and lightest module.
MV_DC_READ_PATH
double sampleModules(const cv::Mat& grey, const Symbol& s, Sampled& out)
{
    const Grid& grid = s.grid;
    const int rows = grid.rows, cols = grid.cols;
    out.refl.assign(static_cast<std::size_t>(rows * cols), 0.f);
    // Each column's and row's terms once: [0] the quiet zone before, [1 + i] module
    // i's centre, [1 + n] the quiet zone after.
    std::vector<ApertureTerms> along[2];
    for (int axis = 0; axis < 2; ++axis) {
        const int n = axis == 0 ? cols : rows;
        along[axis].reserve(static_cast<std::size_t>(n) + 2);
        along[axis].push_back(termsAlong(grid.H, axis, -0.5));
        for (int i = 0; i < n; ++i)
            along[axis].push_back(termsAlong(grid.H, axis, i + 0.5));
        along[axis].push_back(termsAlong(grid.H, axis, n + 0.5));
    }
    const bool inside = insideGrid(grey, grid);
#ifdef MV_HAVE_X86_KERNELS
    // A margin of two pixels keeps every point whose rounding differs from the corners'
    // a pixel inside, as the kernel's reads need.
    if (inside && simd_level() >= SimdLevel::Avx2 && intAddressable(grey) && insideGrid(grey, grid, 2))
        return sampleModulesAvx2(grey, s, along, out);
#endif
    auto at = [&](int c, int r) {
        const ApertureTerms& a = along[0][static_cast<std::size_t>(c + 1)];
        const ApertureTerms& b = along[1][static_cast<std::size_t>(r + 1)];
        return inside ? apertureAt<true>(grey, grid.H, a, b) : apertureAt<false>(grey, grid.H, a, b);
    };
    double lo = 1, hi = 0;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            double v = at(c, r);
            if (v < 0)
                v = s.inverted ? 0.0 : 1.0; // outside the image: as the ground
            out.refl[static_cast<std::size_t>(r * cols + c)] = static_cast<float>(v);
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
    for (int c = 0; c < cols; ++c)
        for (int r : {-1, rows}) {
            const double q = at(c, r);
            if (q >= 0)
                out.quiet.push_back(static_cast<float>(q));
        }
    for (int r = 0; r < rows; ++r)
        for (int c : {-1, cols}) {
            const double q = at(c, r);
            if (q >= 0)
                out.quiet.push_back(static_cast<float>(q));
        }
    return (lo + hi) / 2;
}

// Data Matrix (layout already placed in out): the codewords as sampled, corrected block by
// block; the dark modules are the corrected ones when every block could be corrected.
void correctDataMatrix(Symbol* s, const ModuleOn& on)
{
    Sampled& out = s->sampled;
    const int total = static_cast<int>(out.block.size());
    std::vector<int> words(static_cast<std::size_t>(total), 0);
    for (std::size_t i = 0; i < out.codeword.size(); ++i)
        if (out.codeword[i] >= 0 && on(i)) {
            const int w = out.codeword[i] / 8, bit = out.codeword[i] % 8;
            if (w < total)
                words[static_cast<std::size_t>(w)] |= 0x80 >> bit;
        }
    const int blocks = static_cast<int>(out.blockEcc.size());
    std::vector<int> corrected = words;
    out.blockErrors.assign(static_cast<std::size_t>(blocks), 0);
    bool ok = true;
    for (int b = 0; b < blocks; ++b) {
        std::vector<int> idx;
        for (int i = 0; i < total; ++i)
            if (out.block[static_cast<std::size_t>(i)] == b)
                idx.push_back(i);
        std::vector<int> blk;
        for (int i : idx)
            blk.push_back(words[static_cast<std::size_t>(i)]);
        const int e = correctBlock(&blk, out.blockEcc[static_cast<std::size_t>(b)], 0x12D, 1);
        if (e < 0) {
            ok = false;
            out.blockErrors[static_cast<std::size_t>(b)] = out.blockEcc[static_cast<std::size_t>(b)];
            continue;
        }
        out.blockErrors[static_cast<std::size_t>(b)] = e;
        for (std::size_t k = 0; k < idx.size(); ++k)
            corrected[static_cast<std::size_t>(idx[k])] = blk[k];
    }
    out.eccKnown = ok;
    s->corrected = 0;
    for (int e : out.blockErrors)
        s->corrected += e;
    for (std::size_t i = 0; i < out.codeword.size(); ++i) {
        if (out.codeword[i] < 0)
            continue;
        const int w = out.codeword[i] / 8, bit = out.codeword[i] % 8;
        out.dark[i] = static_cast<std::uint8_t>(ok ? (corrected[static_cast<std::size_t>(w)] >> (7 - bit)) & 1 : on(i));
    }
}

// Other symbols: the QR Code's fixed patterns and their errors, the dark modules as
// sampled, and the QR Code's error correction when its layout is known.
MV_DC_READ_PATH
void fixedPatternsAndQr(Symbol* s, const ModuleOn& on)
{
    Sampled& out = s->sampled;
    const int rows = s->grid.rows, cols = s->grid.cols;
    out.fixed.assign(static_cast<std::size_t>(rows * cols), 0);
    out.dark.assign(static_cast<std::size_t>(rows * cols), 0);
    out.codeword.assign(static_cast<std::size_t>(rows * cols), -1);
    int worstFinder = 0, intact = 0;
    std::array<int, 3> finderErrors{0, 0, 0};
    std::vector<std::uint8_t> sampledOn(out.refl.size());
    for (std::size_t i = 0; i < sampledOn.size(); ++i)
        sampledOn[i] = on(i);
    // Through the vectors' own pointers: a byte store could alias any of them.
    std::uint8_t* const fixed = out.fixed.data();
    std::uint8_t* const dark = out.dark.data();
    const std::uint8_t* const onv = sampledOn.data();
    const bool qr = s->kind == Kind::QR;
    for (int r = 0; r < rows; ++r) {
        const bool band = r <= 7 || r >= cols - 8;
        for (int c = 0; c < cols; ++c) {
            const std::size_t i = static_cast<std::size_t>(r * cols + c);
            // Only the position patterns (the first and last eight columns) and the
            // timing row of the edge rows, and the timing column, hold fixed modules.
            if (!(qr && (c == 6 || (band && (c <= 7 || c >= cols - 8 || r == 6))))) {
                dark[i] = onv[i];
                continue;
            }
            int seg = 0;
            const int f = qrFixed(cols, r, c, &seg);
            fixed[i] = static_cast<std::uint8_t>(f >= 0 ? seg : 0);
            dark[i] = static_cast<std::uint8_t>(f >= 0 ? f : onv[i]);
            if (f >= 0 && seg >= 1 && seg <= 3 && (onv[i] != 0) != (f == 1))
                ++finderErrors[static_cast<std::size_t>(seg - 1)];
        }
    }
    for (int e : finderErrors) {
        worstFinder = std::max(worstFinder, e);
        intact += e <= 4;
    }
    s->finderErrors = worstFinder;
    s->finderPatterns = intact;
    if (qr) {
        int corrected = 0, model = 2;
        std::string text;
        bool gs1 = false;
        // A symbol read already (by the library: model 2) keeps its text and model; a
        // symbol sampled from its outline alone is model 1 when its format says so.
        const bool own = s->text.empty();
        if (qrLayout(cols, sampledOn, &out, &corrected, &model, &text, &gs1) && (model == 2 || own)) {
            s->corrected = corrected;
            s->model = model;
            if (model == 1 && out.eccKnown) {
                s->text = text;
                s->gs1 = gs1;
            }
        }
    }
}

// Grid: module edges along the clock tracks (timing patterns) give the true pitch along
// both axes and how far the module centres stray from it; the module size and the slant
// of the axes follow.
MV_DC_READ_PATH
void measureGrid(const cv::Mat& grey, Symbol* s, double gt)
{
    Sampled& out = s->sampled;
    const Grid& grid = s->grid;
    const int rows = grid.rows, cols = grid.cols;
    Track across, down;
    if (s->kind == Kind::DataMatrix) {
        across = measureTrack(grey, grid, 0.5, 0.5, cols - 0.5, 0.5, cols, gt);
        down = measureTrack(grey, grid, cols - 0.5, 0.5, cols - 0.5, rows - 0.5, rows, gt);
    } else if (s->kind == Kind::QR && cols >= 21) {
        across = measureTrack(grey, grid, 8.5, 6.5, cols - 8.5, 6.5, cols - 16, gt);
        down = measureTrack(grey, grid, 6.5, 8.5, 6.5, rows - 8.5, rows - 16, gt);
    }
    out.gridDeviation = std::max(across.deviation, down.deviation);
    out.gridDeviationSeen = std::max(across.seen, down.seen);
    const cv::Point2d* k = s->corners;
    const double sx = std::clamp(across.scale, 0.8, 1.25), sy = std::clamp(down.scale, 0.8, 1.25);
    out.axialX = sx * (cv::norm(k[1] - k[0]) + cv::norm(k[2] - k[3])) / (2.0 * cols);
    out.axialY = sy * (cv::norm(k[3] - k[0]) + cv::norm(k[2] - k[1])) / (2.0 * rows);
    s->moduleW = out.axialX;
    s->moduleH = out.axialY;
    const cv::Point2d o = grid.at(cols / 2.0, rows / 2.0);
    const cv::Point2d eu = grid.at(cols / 2.0 + 1, rows / 2.0) - o, ev = grid.at(cols / 2.0, rows / 2.0 + 1) - o;
    const double cosA = eu.dot(ev) / std::max(1e-9, cv::norm(eu) * cv::norm(ev));
    s->slant = std::fabs(std::acos(std::clamp(cosA, -1.0, 1.0)) - CV_PI / 2);
}

#ifdef MV_HAVE_X86_KERNELS
// apertureAt<true> at the 25 x 25 points (u0 + j / 2, v0 + i / 2) into seen[i][j], four
// at a time (aperturesAvx2). Every aperture as bilinearQuad needs it.
MV_DC_READ_PATH
void latticeOfApertures(const cv::Mat& grey, const cv::Matx33d& H, double u0, double v0, double seen[25][25])
{
    constexpr int kPadded = 28;
    double terms[3][3][kPadded]; // component (x, y, w), aperture offset, point
    for (int j = 0; j < kPadded; ++j) {
        const ApertureTerms a = termsAlong(H, 0, u0 + 0.5 * std::min(j, 24));
        for (int k = 0; k < 3; ++k) {
            terms[0][k][j] = a.x[k];
            terms[1][k][j] = a.y[k];
            terms[2][k][j] = a.w[k];
        }
    }
    const double* const x[3] = {terms[0][0], terms[0][1], terms[0][2]};
    const double* const y[3] = {terms[1][0], terms[1][1], terms[1][2]};
    const double* const w[3] = {terms[2][0], terms[2][1], terms[2][2]};
    double line[kPadded];
    for (int i = 0; i < 25; ++i) {
        aperturesAvx2(grey, H, x, y, w, termsAlong(H, 1, v0 + 0.5 * i), true, 25, line);
        std::copy(line, line + 25, seen[i]);
    }
}
#endif

// The modules of a position pattern with its separator (v: reflectance, -1 outside)
// that do not match it once a sloping light is taken out: a plane over the pattern
// and the step between its dark and light modules fitted together by least squares,
// each module then told by the residual's side of half that step. A specular spot or
// falling light beside the pattern lifts one side of it past the middle of its grey
// range (its dark ring on that side lighter than the light ring on the other);
// modules that differ from the pattern stay errors, whatever the slope. A step of
// the wrong sign or below 0.1 counts every module.
MV_DC_READ_PATH
int slopedErrors(const double v[9][9], const bool expectDark[9][9], bool inverted)
{
    cv::Matx44d normal = cv::Matx44d::zeros();
    cv::Vec4d rhs(0, 0, 0, 0);
    for (int i = 0; i < 81; ++i) {
        const double x = v[i / 9][i % 9];
        if (x < 0)
            continue;
        const cv::Vec4d a(1.0, i % 9 - 4.0, i / 9 - 4.0, expectDark[i / 9][i % 9] ? 1.0 : 0.0);
        normal += a * a.t();
        rhs += a * x;
    }
    cv::Vec4d fit;
    if (!cv::solve(normal, rhs, fit, cv::DECOMP_CHOLESKY))
        return 81;
    const double step = fit[3];
    if ((inverted ? step : -step) < 0.1)
        return 81;
    int errors = 0;
    for (int i = 0; i < 81; ++i) {
        const double x = v[i / 9][i % 9];
        if (x < 0)
            continue;
        const double residual = x - (fit[0] + fit[1] * (i % 9 - 4.0) + fit[2] * (i / 9 - 4.0));
        errors += ((residual - step / 2) * step > 0) != expectDark[i / 9][i % 9];
    }
    return errors;
}

// A pattern the global threshold finds broken may lie in a shadow or a highlight
// (uneven light across a photo), or a module or two off a grid that the symbol's
// corners placed (perspective, a blurred corner): it is looked for again against a
// threshold of its own, on the grid shifted around it, and counts as intact where
// one shift finds at most the four damaged modules an intact one may have.
MV_DC_READ_PATH
void recountFinders(const cv::Mat& grey, Symbol* s)
{
    const int dim = s->grid.cols;
    if (s->grid.rows != dim || dim < 21)
        return;
    const int origin[3][2] = {{0, 0}, {0, dim - 7}, {dim - 7, 0}};
    // Expected module of the pattern with its separator (dr, dc from -1): 1 dark, 0 light.
    bool expectDark[9][9];
    for (int dr = -1; dr <= 7; ++dr)
        for (int dc = -1; dc <= 7; ++dc)
            expectDark[dr + 1][dc + 1] = positionPatternDark(dr, dc);
    int intact = 0, worst = 0;
    for (int k = 0; k < 3; ++k) {
        // Shifts are whole half modules, so a module of one shift is one of another
        // at the same point (the same exact argument): each point is sampled once.
        // Points from half a module before the separator to its end, each way
        // shifted by up to two modules: 25 half-module steps.
        double seen[25][25];
        std::fill(&seen[0][0], &seen[0][0] + 25 * 25, std::numeric_limits<double>::quiet_NaN());
        // Aperture points from -0.2 before the first point to 0.2 after the last.
        const bool inside = insideImage(grey, s->grid.H, origin[k][1] - 2.7, origin[k][1] + 9.7, origin[k][0] - 2.7,
                                        origin[k][0] + 9.7);
#ifdef MV_HAVE_X86_KERNELS
        // Four points at a time cost less than a third of one at a time: every point
        // at once, although the shifts tried often need only two thirds of them.
        if (inside && simd_level() >= SimdLevel::Avx2 && intAddressable(grey) &&
            insideImage(grey, s->grid.H, origin[k][1] - 2.7, origin[k][1] + 9.7, origin[k][0] - 2.7, origin[k][0] + 9.7,
                        2))
            latticeOfApertures(grey, s->grid.H, origin[k][1] - 2.5, origin[k][0] - 2.5, seen);
#endif
        int best = 1 << 20;
        for (double dv = -2.0; dv <= 2.0 && best > 4; dv += 0.5)
            for (double du = -2.0; du <= 2.0 && best > 4; du += 0.5) {
                // The pattern with its separator, row by row; -1 outside the symbol or image.
                double v[9][9];
                double lo = 1, hi = 0;
                for (int dr = -1; dr <= 7; ++dr)
                    for (int dc = -1; dc <= 7; ++dc) {
                        const int r = origin[k][0] + dr, c = origin[k][1] + dc;
                        double& x = v[dr + 1][dc + 1];
                        if (r < 0 || c < 0 || r >= dim || c >= dim) {
                            x = -1.0;
                        } else {
                            double& at = seen[2 * (dr + 1) + static_cast<int>(2 * (dv + 2.0))]
                                             [2 * (dc + 1) + static_cast<int>(2 * (du + 2.0))];
                            if (std::isnan(at)) {
                                const cv::Matx33d& H = s->grid.H;
                                const ApertureTerms a = termsAlong(H, 0, c + 0.5 + du), b = termsAlong(H, 1, r + 0.5 + dv);
                                at = inside ? apertureAt<true>(grey, H, a, b) : apertureAt<false>(grey, H, a, b);
                            }
                            x = at;
                        }
                        if (x >= 0 && dr >= 0 && dr <= 6 && dc >= 0 && dc <= 6) {
                            lo = std::min(lo, x);
                            hi = std::max(hi, x);
                        }
                    }
                if (hi - lo < 0.1)
                    continue;
                const double t = (lo + hi) / 2;
                // A shift with as many errors as the best so far changes nothing: its
                // count stops there.
                int errors = 0;
                for (int i = 0; i < 81 && errors < best; ++i) {
                    const double x = v[i / 9][i % 9];
                    if (x < 0)
                        continue;
                    errors += (s->inverted ? x > t : x < t) != expectDark[i / 9][i % 9];
                }
                if (errors > 4)
                    errors = std::min(errors, slopedErrors(v, expectDark, s->inverted));
                best = std::min(best, errors);
            }
        intact += best <= 4;
        worst = std::max(worst, best);
    }
    if (intact > s->finderPatterns) {
        s->finderPatterns = intact;
        s->finderErrors = std::min(s->finderErrors, worst);
    }
}

// Contrast: the grey difference of the light and dark modules. The print's contrast, for
// the minimum asked for: that of the lightest and the darkest tenth of them where it is
// more. A lone module of a few pixels lies between the print's greys (optics, JPEG, a
// turned image's interpolation: the means of the two sides came to half of a faint
// print's contrast); the finders and the blocks of modules keep the print's own.
MV_DC_READ_PATH
void measureContrast(Symbol* s)
{
    const Sampled& out = s->sampled;
    double sumOn = 0, sumOff = 0;
    int nOn = 0, nOff = 0;
    // Without a branch on each module's side (half of them would be mispredicted): a
    // sum takes 0 for a module of the other side, which leaves it as it was.
    static constexpr double kSide[2] = {0.0, 1.0};
    for (std::size_t i = 0; i < out.refl.size(); ++i) {
        const double v = out.refl[i];
        const double on = v * kSide[out.dark[i] != 0];
        sumOn += on;
        sumOff += v - on;
        nOn += out.dark[i] != 0;
    }
    nOff = static_cast<int>(out.refl.size()) - nOn;
    if (!nOn || !nOff)
        return;
    const double contrast = std::fabs(sumOff / nOff - sumOn / nOn);
    s->contrast = static_cast<int>(std::lround(contrast * 255.0));
    s->contrastPrint = s->contrast;
    const std::size_t tenth = out.refl.size() / 10;
    if (tenth > 0) {
        thread_local std::vector<float> v;
        v.assign(out.refl.begin(), out.refl.end());
        std::nth_element(v.begin(), v.begin() + static_cast<long>(tenth), v.end());
        const double darkest = std::accumulate(v.begin(), v.begin() + static_cast<long>(tenth), 0.0);
        std::nth_element(v.begin() + static_cast<long>(tenth), v.end() - static_cast<long>(tenth), v.end());
        const double lightest = std::accumulate(v.end() - static_cast<long>(tenth), v.end(), 0.0);
        s->contrastPrint =
            std::max(s->contrast, static_cast<int>(std::lround((lightest - darkest) / static_cast<double>(tenth) * 255.0)));
    }
}

} // namespace

MV_DC_READ_PATH
void sampleSymbol(const cv::Mat& grey, Symbol* s)
{
    Sampled& out = s->sampled;
    out = Sampled();
    if (!s->grid.valid())
        return;
    const double gt = sampleModules(grey, *s, out);
    const ModuleOn on{out, s->inverted, gt};
    // Dark modules: the sampled ones until the error correction tells better.
    if (s->kind == Kind::DataMatrix && dataMatrixLayout(s->grid.rows, s->grid.cols, &out))
        correctDataMatrix(s, on);
    else
        fixedPatternsAndQr(s, on);
    if (s->kind == Kind::DataMatrix) {
        int errors = 0, local = 0;
        const int rows = s->grid.rows, cols = s->grid.cols;
        for (std::size_t i = 0; i < out.fixed.size(); ++i)
            if ((out.fixed[i] == 1 || out.fixed[i] == 2) && !on(i)) {
                ++errors;
                const int r = static_cast<int>(i) / cols, c = static_cast<int>(i) % cols;
                float lo = 1, hi = 0;
                for (int y = std::max(0, r - 2); y <= std::min(rows - 1, r + 2); ++y)
                    for (int x = std::max(0, c - 2); x <= std::min(cols - 1, c + 2); ++x) {
                        lo = std::min(lo, out.refl[static_cast<std::size_t>(y * cols + x)]);
                        hi = std::max(hi, out.refl[static_cast<std::size_t>(y * cols + x)]);
                    }
                const float mid = (lo + hi) / 2;
                local += s->inverted ? out.refl[i] <= mid : out.refl[i] >= mid;
            }
        s->finderErrors = errors;
        s->finderErrorsLocal = local;
    }
    if (s->kind == Kind::QR && s->finderPatterns < 3)
        recountFinders(grey, s);
    measureGrid(grey, s, gt);
    measureContrast(s);
}

// A QR Code's mirror samples the same points, transposed: where every aperture lies
// inside the image (no point at its edge that one map and not the other would drop)
// and no module lies near the threshold (the two maps differ in their last bits only),
// this sampling's modules transposed are the mirror's, and their error correction
// tells the mirror's without sampling it again.
MV_DC_READ_PATH
bool mirrorMayCorrect(const cv::Mat& grey, const Symbol& s)
{
    const Sampled& sm = s.sampled;
    const int dim = s.grid.cols;
    if (s.kind != Kind::QR || s.grid.rows != dim || sm.refl.size() != static_cast<std::size_t>(dim) * dim ||
        !insideGrid(grey, s.grid))
        return true;
    const auto mm = std::minmax_element(sm.refl.begin(), sm.refl.end());
    const double gt = (static_cast<double>(*mm.first) + *mm.second) / 2;
    constexpr double kMargin = 1e-4;
    std::vector<std::uint8_t> on(sm.refl.size());
    for (int r = 0; r < dim; ++r)
        for (int c = 0; c < dim; ++c) {
            const double v = sm.refl[static_cast<std::size_t>(c * dim + r)];
            if (std::fabs(v - gt) < kMargin)
                return true;
            on[static_cast<std::size_t>(r * dim + c)] = s.inverted ? v > gt : v < gt;
        }
    Sampled probe;
    probe.dark.assign(on.size(), 0);
    int corrected = 0, model = 2;
    std::string text;
    bool gs1 = false;
    return qrLayout(dim, on, &probe, &corrected, &model, &text, &gs1) && probe.eccKnown;
}

bool adoptCodewords(Symbol* s)
{
    Sampled& sm = s->sampled;
    const int rows = s->grid.rows, cols = s->grid.cols;
    const std::vector<int>& code = s->libraryCodewords;
    if (sm.eccKnown || sm.refl.size() != static_cast<std::size_t>(rows) * cols || sm.codeword.size() != sm.refl.size() ||
        code.size() != sm.block.size() || code.empty())
        return false;
    const auto mm = std::minmax_element(sm.refl.begin(), sm.refl.end());
    const double gt = (*mm.first + *mm.second) / 2;
    std::vector<int> seen(code.size(), 0);
    for (std::size_t i = 0; i < sm.codeword.size(); ++i) {
        const int w = sm.codeword[i] / 8;
        const bool on = s->inverted ? sm.refl[i] > gt : sm.refl[i] < gt;
        if (sm.codeword[i] >= 0 && on && w < static_cast<int>(seen.size()))
            seen[static_cast<std::size_t>(w)] |= 0x80 >> (sm.codeword[i] % 8);
    }
    std::vector<int> errors(sm.blockEcc.size(), 0);
    for (std::size_t b = 0; b < sm.blockEcc.size(); ++b) {
        std::vector<int> blk;
        for (std::size_t w = 0; w < code.size(); ++w)
            if (sm.block[w] == static_cast<int>(b)) {
                blk.push_back(code[w] & 0xFF);
                errors[b] += code[w] != seen[w];
            }
        if (correctBlock(&blk, sm.blockEcc[b], 0x12D, 1) != 0 || errors[b] > sm.blockEcc[b])
            return false;
    }
    for (std::size_t i = 0; i < sm.codeword.size(); ++i)
        if (sm.codeword[i] >= 0)
            sm.dark[i] = static_cast<std::uint8_t>((code[static_cast<std::size_t>(sm.codeword[i] / 8)] >> (7 - sm.codeword[i] % 8)) & 1);
    sm.blockErrors = errors;
    sm.eccKnown = true;
    s->corrected = 0;
    for (int e : errors)
        s->corrected += e;
    return true;
}

namespace {

// The corners in the order, of the eight that walk around the same quadrilateral, that
// comes first by coordinates: whatever corner and direction a caller starts from, the
// lattice over the quadrilateral and so the threshold it gives are the same.
MV_DC_READ_PATH
void canonicalCorners(const cv::Point2d corners[4], cv::Point2d out[4])
{
    auto before = [](const cv::Point2d* a, const cv::Point2d* b) {
        for (int i = 0; i < 4; ++i) {
            if (a[i].x != b[i].x)
                return a[i].x < b[i].x;
            if (a[i].y != b[i].y)
                return a[i].y < b[i].y;
        }
        return false;
    };
    std::copy(corners, corners + 4, out);
    for (int mirror = 0; mirror < 2; ++mirror)
        for (int rot = 0; rot < 4; ++rot) {
            cv::Point2d k[4];
            for (int i = 0; i < 4; ++i)
                k[i] = corners[mirror ? (rot + 4 - i) % 4 : (rot + i) % 4];
            if (before(k, out))
                std::copy(k, k + 4, out);
        }
}

} // namespace

namespace {

// The map of the unit square onto corners k (TL, TR, BR, BL): the grid of any size over
// the same corners is this map with its first two columns divided by the size, as
// Grid::fromCorners gives it up to rounding, without solving a system per size.
MV_DC_READ_PATH
bool unitSquareMap(const cv::Point2d k[4], cv::Matx33d* H)
{
    const cv::Point2f src[4] = {{0.f, 0.f}, {1.f, 0.f}, {1.f, 1.f}, {0.f, 1.f}};
    cv::Point2f dst[4];
    for (int i = 0; i < 4; ++i)
        dst[i] = cv::Point2f(static_cast<float>(k[i].x), static_cast<float>(k[i].y));
    return perspectiveMap(src, dst, H);
}

MV_DC_READ_PATH
Grid sizedGrid(const cv::Matx33d& unit, int rows, int cols)
{
    Grid g;
    g.rows = rows;
    g.cols = cols;
    g.H = unit;
    for (int i = 0; i < 3; ++i) {
        g.H(i, 0) /= cols;
        g.H(i, 1) /= rows;
    }
    return g;
}

// The least share of a grid's fixed modules read as expected for the grid to count.
constexpr double kGridFit = 0.85;
// A decoded QR Code's grid in the decoder's corner order: the text vouches for it where a
// highlight or blur took some of its fixed modules.
constexpr double kOwnOrderFit = 0.7;

// The grid of the size and corner order whose fixed patterns fit the corners of s best:
// its score (0 where none reaches `floor`), the grid, its corners and the threshold
// its modules were told dark or light by.
MV_DC_READ_PATH
double bestFit(const cv::Mat& grey, const Symbol* s, bool inverted, double floor, Grid* bestGrid,
               cv::Point2d bestCorners[4], double* bestThreshold, bool ownOrderOnly = false)
{
    // Threshold from a coarse lattice inside the quadrilateral.
    cv::Point2d canonical[4];
    canonicalCorners(s->corners, canonical);
    Grid unit = Grid::fromCorners(canonical, 16, 16);
    if (!unit.valid())
        return 0;
    double lo = 1, hi = 0;
#ifdef MV_HAVE_X86_KERNELS
    if (simd_level() >= SimdLevel::Avx2 && intAddressable(grey) && insideImage(grey, unit.H, 0.5, 15.5, 0.5, 15.5, 2)) {
        double v[256];
        latticeAvx2(grey, unit.H, v);
        const auto mm = std::minmax_element(v, v + 256);
        lo = std::min(lo, *mm.first);
        hi = std::max(hi, *mm.second);
    } else
#endif
    {
        for (int r = 0; r < 16; ++r)
            for (int c = 0; c < 16; ++c) {
                const double v = pixel(grey, unit.centre(r, c));
                if (v >= 0) {
                    lo = std::min(lo, v);
                    hi = std::max(hi, v);
                }
            }
    }
    if (hi - lo < 0.02)
        return 0;
    const double threshold = (lo + hi) / 2;
    *bestThreshold = threshold;
    // Only a grid that scores at least `floor` and beats the best so far can be the answer.
    double bestScore = 0;
    Grid& best = *bestGrid;
    // The decoder's own orientation comes first: once a grid fits nearly
    // perfectly, the other orientations are not tried. A QR Code's fixed modules
    // are their own mirror image (about the diagonal through the first position
    // pattern): a mirrored order of the corners samples the points of one not
    // mirrored and scores the same, so it never beats it and is not tried.
    const int mirrors = s->kind == Kind::QR || ownOrderOnly ? 1 : 2;
    const int turns = ownOrderOnly ? 1 : 4;
    for (int mirror = 0; mirror < mirrors && bestScore < 0.98; ++mirror)
        for (int rot = 0; rot < turns && bestScore < 0.98; ++rot) {
            cv::Point2d k[4];
            for (int i = 0; i < 4; ++i)
                k[i] = s->corners[mirror ? (rot + 4 - i) % 4 : (rot + i) % 4];
            // Mean of opposite sides: in perspective one side may be much shorter than the other.
            const double w = (cv::norm(k[1] - k[0]) + cv::norm(k[2] - k[3])) / 2,
                         h = (cv::norm(k[3] - k[0]) + cv::norm(k[2] - k[1])) / 2;
            // Sizes are scored on grids scaled from one map; the chosen one is built
            // from its corners afterwards, as every grid is.
            cv::Matx33d square;
            if (!unitSquareMap(k, &square))
                continue;
            if (s->kind == Kind::DataMatrix) {
                for (const DmSize& d : dmSizes()) {
                    if (w / d.cols < 1.2 || h / d.rows < 1.2)
                        continue;
                    const double ratio = (w / d.cols) / (h / d.rows);
                    if (ratio < 0.75 || ratio > 1.33)
                        continue;
                    const Grid grid = sizedGrid(square, d.rows, d.cols);
                    const double sc = fixedScore(grey, grid, s->kind, &d, threshold, inverted,
                                                     std::max(floor, bestScore + 1e-9));
                    if (sc > bestScore + 1e-9) {
                        bestScore = sc;
                        best = grid;
                        std::copy(k, k + 4, bestCorners);
                    }
                }
            } else {
                for (int dim = 21; dim <= 177; dim += 4) {
                    if (w / dim < 1.2 || h / dim < 1.2)
                        break;
                    const Grid grid = sizedGrid(square, dim, dim);
                    const double sc = fixedScore(grey, grid, s->kind, nullptr, threshold, inverted,
                                                     std::max(floor, bestScore + 1e-9));
                    if (sc > bestScore + 1e-9) {
                        bestScore = sc;
                        best = grid;
                        std::copy(k, k + 4, bestCorners);
                    }
                }
            }
        }
    return bestScore >= floor ? bestScore : 0;
}

} // namespace

MV_DC_READ_PATH
bool fitGrid(const cv::Mat& grey, Symbol* s, bool inverted)
{
    Grid best;
    cv::Point2d bestCorners[4];
    double threshold = 0;
    if (bestFit(grey, s, inverted, kGridFit, &best, bestCorners, &threshold) < kGridFit)
        return false;
    // A QR Code the decoder read comes with its corners in the symbol's own order. Where
    // a grid fits in another order (a pattern lost to a highlight or blur, text at the
    // corner opposite the first pattern), one that fits in the decoder's order is taken:
    // else the patterns are looked for at a corner of data modules.
    if (s->kind == Kind::QR && !s->text.empty() && (bestCorners[0] != s->corners[0] || bestCorners[1] != s->corners[1])) {
        Grid own;
        cv::Point2d ownCorners[4];
        if (bestFit(grey, s, inverted, kOwnOrderFit, &own, ownCorners, &threshold, true) >= kOwnOrderFit) {
            best = own;
            std::copy(ownCorners, ownCorners + 4, bestCorners);
        }
    }
    s->grid = Grid::fromCorners(bestCorners, best.rows, best.cols);
    std::copy(bestCorners, bestCorners + 4, s->corners);
    return s->grid.valid();
}

namespace {

// The k-th smallest of v[0..n) (from 0: the value std::nth_element puts at k), k under
// 8: each value passed down the k + 1 smallest so far, kept in order by a minimum and a
// maximum per place, without a branch (a partition's mispredicted ones cost more on a
// few values).
double kthSmallest(const double* v, int n, int k)
{
    double least[8];
    std::fill(least, least + k + 1, std::numeric_limits<double>::infinity());
    for (int i = 0; i < n; ++i) {
        double x = v[i];
        for (int s = 0; s <= k; ++s) {
            const double lo = std::min(least[s], x);
            x = std::max(least[s], x);
            least[s] = lo;
        }
    }
    return least[k];
}

#ifdef MV_HAVE_X86_KERNELS
// edgeOffset's levels of four offsets at a time, one to a lane: each point's read as
// pixelInside's at (bx[j] + in.x off, by[j] + in.y off) bit for bit, the k-th smallest of
// the n points' as kthSmallest finds it (k under 8); as many whole fours of the offsets
// as there are, the number written. Every point as bilinearQuad needs it.
MV_TARGET_AVX2 int bandLevelsAvx2(const cv::Mat& g, const double* bx, const double* by, const cv::Point2d& in,
                                  double reach, int offsets, int n, int k, bool inverted, double* level)
{
    const std::uint8_t* const data = g.data;
    const int step = static_cast<int>(g.step[0]);
    const __m256d inx = _mm256_set1_pd(in.x), iny = _mm256_set1_pd(in.y), one = _mm256_set1_pd(1.0);
    const int whole = offsets / 4 * 4;
    for (int o = 0; o < whole; o += 4) {
        const __m256d off = _mm256_setr_pd(-reach + 0.5 * o, -reach + 0.5 * (o + 1), -reach + 0.5 * (o + 2),
                                           -reach + 0.5 * (o + 3));
        const __m256d ox = _mm256_mul_pd(inx, off), oy = _mm256_mul_pd(iny, off);
        __m256d least[8];
        for (int s = 0; s <= k; ++s)
            least[s] = _mm256_set1_pd(std::numeric_limits<double>::infinity());
        for (int j = 0; j < n; ++j) {
            const __m256d x = _mm256_add_pd(_mm256_set1_pd(bx[j]), ox), y = _mm256_add_pd(_mm256_set1_pd(by[j]), oy);
            __m256d v = bilinearQuad(data, step, x, y);
            if (inverted)
                v = _mm256_sub_pd(one, v);
            for (int s = 0; s <= k; ++s) {
                const __m256d lo = _mm256_min_pd(least[s], v);
                v = _mm256_max_pd(least[s], v);
                least[s] = lo;
            }
        }
        _mm256_storeu_pd(level + o, least[k]);
    }
    return whole;
}
#endif

// Where a side's outer edge lies across it, in pixels inward (negative: outside): along
// the side's stretch [from, to] (fractions of its length), at offsets in half pixels
// from `reach` outside to `reach` inside, the grey that a quarter of the points reach
// towards the symbol's polarity (a clock track, half its modules dark, shows there as
// dark as a finder). NaN where no edge shows.
double edgeOffset(const cv::Mat& grey, const cv::Point2d& a, const cv::Point2d& d, const cv::Point2d& in, double from,
                  double to, double reach, bool inverted)
{
    const int offsets = static_cast<int>(2 * reach) * 2 + 1;
    const int points = std::clamp(static_cast<int>(cv::norm(d) * (to - from)), 4, 16);
    std::vector<double> level(static_cast<std::size_t>(offsets), -1.0); // 0 dark .. 1 light, either polarity
    double seen[16];
    // The points along the side; each offset moves them all alike.
    double bx[16], by[16];
    for (int j = 0; j < points; ++j) {
        const cv::Point2d b = a + d * (from + (to - from) * (j + 0.5) / points);
        bx[j] = b.x;
        by[j] = b.y;
    }
    // Where the stretch's whole band lies a pixel inside the image, no point needs pixel()'s
    // checks; two pixels inside, four offsets are read at a time.
    bool inside = true, inside2 = true;
    for (double f : {from, to})
        for (double off : {-reach, reach}) {
            const cv::Point2d p = a + d * f + in * off;
            inside = inside && p.x >= 1 && p.y >= 1 && p.x <= grey.cols - 2 && p.y <= grey.rows - 2;
            inside2 = inside2 && p.x >= 2 && p.y >= 2 && p.x <= grey.cols - 3 && p.y <= grey.rows - 3;
        }
    int first = 0;
#ifdef MV_HAVE_X86_KERNELS
    if (inside2 && simd_level() >= SimdLevel::Avx2 && intAddressable(grey))
        first = bandLevelsAvx2(grey, bx, by, in, reach, offsets, points, points / 4, inverted, level.data());
#endif
    for (int k = first; k < offsets; ++k) {
        const double off = -reach + 0.5 * k;
        const double ox = in.x * off, oy = in.y * off;
        int n = 0;
        for (int j = 0; j < points; ++j) {
            const cv::Point2d p(bx[j] + ox, by[j] + oy);
            const double v = inside ? pixelInside(grey, p) : pixel(grey, p);
            if (v >= 0)
                seen[n++] = inverted ? 1.0 - v : v;
        }
        if (n * 2 < points)
            continue;
        level[static_cast<std::size_t>(k)] = kthSmallest(seen, n, n / 4);
    }
    // The steepest fall of that grey inward: the first one from outside that falls at
    // least half as steeply as the steepest, placed between the half pixels by the
    // parabola through it and its neighbours.
    std::vector<double> fall(static_cast<std::size_t>(offsets), 0.0);
    double steepest = 0;
    for (int k = 1; k + 1 < offsets; ++k) {
        const double out = level[static_cast<std::size_t>(k - 1)], inside = level[static_cast<std::size_t>(k + 1)];
        if (out >= 0 && inside >= 0)
            fall[static_cast<std::size_t>(k)] = out - inside;
        steepest = std::max(steepest, fall[static_cast<std::size_t>(k)]);
    }
    if (steepest < 0.1)
        return std::numeric_limits<double>::quiet_NaN();
    for (int k = 1; k + 1 < offsets; ++k) {
        const double f0 = fall[static_cast<std::size_t>(k - 1)], f = fall[static_cast<std::size_t>(k)],
                     f1 = fall[static_cast<std::size_t>(k + 1)];
        if (f < steepest / 2 || f < f0 || f < f1)
            continue;
        const double den = f0 - 2 * f + f1;
        const double shift = den < -1e-9 ? std::clamp(0.5 * (f0 - f1) / den, -0.5, 0.5) : 0.0;
        return -reach + 0.5 * (k + shift);
    }
    return std::numeric_limits<double>::quiet_NaN();
}

// An outline's sides moved onto the symbol's edges (a long side may lie at a slant to
// its edge: a line through the edges along it), the corners where the moved sides meet.
// An outline found on a closed or shrunk mask may lie a module or two off an edge of a
// symbol a few modules high. False where a side shows no edge.
bool snapSides(const cv::Mat& grey, const cv::Point2d quad[4], bool inverted, cv::Point2d out[4])
{
    const cv::Point2d centre = (quad[0] + quad[1] + quad[2] + quad[3]) * 0.25;
    double shortest = 1e9;
    for (int i = 0; i < 4; ++i)
        shortest = std::min(shortest, cv::norm(quad[(i + 1) % 4] - quad[i]));
    if (shortest < 6)
        return false;
    const double reach = std::clamp(0.4 * shortest, 3.0, 8.0);
    cv::Point2d p[4][2], dir[4];
    for (int i = 0; i < 4; ++i) {
        const cv::Point2d a = quad[i], d = quad[(i + 1) % 4] - quad[i];
        const double len = cv::norm(d);
        cv::Point2d in(-d.y / len, d.x / len);
        if (in.dot(centre - a) < 0)
            in = -in;
        // The edge found along stretches of about eight pixels, a line fitted through
        // them; a side too short for four stretches of a few modules (each holds a
        // module or two of a clock track) is moved as a whole.
        const int stretches = len >= 40 ? std::min(8, static_cast<int>(len / 8)) : 1;
        double st = 0, so = 0, stt = 0, sto = 0;
        int found = 0;
        for (int j = 0; j < stretches; ++j) {
            const double from = 0.1 + 0.8 * j / stretches, to = 0.1 + 0.8 * (j + 1) / stretches;
            const double e = edgeOffset(grey, a, d, in, from, to, reach, inverted);
            if (std::isnan(e))
                continue;
            const double t = (from + to) / 2;
            st += t;
            so += e;
            stt += t * t;
            sto += t * e;
            ++found;
        }
        if (found * 2 <= stretches || found == 0)
            return false;
        const double den = found * stt - st * st;
        const double slope = found >= 2 && std::fabs(den) > 1e-12 ? (found * sto - st * so) / den : 0.0;
        const double at0 = (so - slope * st) / found;
        p[i][0] = a + in * at0;
        p[i][1] = a + d + in * (at0 + slope);
        dir[i] = p[i][1] - p[i][0];
    }
    for (int i = 0; i < 4; ++i) {
        // Corner i: where side i-1 meets side i.
        const int j = (i + 3) % 4;
        const double den = dir[j].x * dir[i].y - dir[j].y * dir[i].x;
        if (std::fabs(den) < 1e-9)
            return false;
        const cv::Point2d w = p[i][0] - p[j][0];
        const double t = (w.x * dir[i].y - w.y * dir[i].x) / den;
        out[i] = p[j][0] + dir[j] * t;
        if (cv::norm(out[i] - quad[i]) > reach * 2)
            return false;
    }
    return true;
}

} // namespace

bool widenCollapsed(const cv::Mat& grey, cv::Point2d quad[4], bool inverted)
{
    // The two pairs of corners that meet, each pair an end of the line.
    int first = -1;
    for (int i = 0; i < 2 && first < 0; ++i)
        if (cv::norm(quad[i + 1] - quad[i]) < 2 && cv::norm(quad[(i + 3) % 4] - quad[i + 2]) < 2)
            first = i;
    if (first < 0)
        return false;
    const cv::Point2d a = (quad[first] + quad[first + 1]) * 0.5, b = (quad[first + 2] + quad[(first + 3) % 4]) * 0.5;
    const cv::Point2d d = b - a;
    const double len = cv::norm(d);
    if (len < 24)
        return false;
    const cv::Point2d n(-d.y / len, d.x / len);
    // Each long side searched for from a line well outside it (the longest symbols are
    // eight modules high, the widest collapse a sixth of their length) towards the line.
    const double far = 0.12 * len;
    double half[2];
    for (int side = 0; side < 2; ++side) {
        const cv::Point2d out = side ? -n : n;
        const double e = edgeOffset(grey, a + out * far, d, -out, 0.1, 0.9, far, inverted);
        if (std::isnan(e) || e <= 0 || e >= far)
            return false;
        half[side] = far - e;
    }
    quad[0] = a + n * half[0];
    quad[1] = b + n * half[0];
    quad[2] = b - n * half[1];
    quad[3] = a - n * half[1];
    return true;
}

namespace {

// How clearly a grid's fixed modules read as expected: the mean of each module's grey
// distance from the threshold on its expected side, capped either way, so that a grid
// a fraction of a module off scores less than one on the module centres.
#ifdef MV_HAVE_X86_KERNELS
// The capped distances of fixedContrast summed four modules at a time, over the whole
// fours of the set; the number of modules summed. Every module centre as bilinearQuad
// needs it.
MV_TARGET_AVX2 std::size_t fixedContrastAvx2(const cv::Mat& g, const cv::Matx33d& H, const FixedSet& set,
                                             double threshold, bool inverted, double* sum)
{
    const std::uint8_t* const data = g.data;
    const int step = static_cast<int>(g.step[0]);
    __m256d h[9];
    homographyLanes(H, h);
    const __m256d t = _mm256_set1_pd(threshold), lo = _mm256_set1_pd(-0.15), hi = _mm256_set1_pd(0.15);
    // A light module's distance counts the other way, and so does every distance of a
    // light-on-dark symbol: the sign bit flipped.
    const __m256d signBit = _mm256_set1_pd(-0.0), flip = _mm256_set1_pd(inverted ? -0.0 : 0.0);
    const std::size_t whole = set.size() / 4 * 4;
    __m256d acc = _mm256_setzero_pd();
    for (std::size_t i = 0; i < whole; i += 4) {
        __m256d u, v, dark;
        fixedLanes(set, i, &u, &v, &dark);
        const __m256d r = mappedRead(h, data, step, u, v);
        const __m256d negate = _mm256_xor_pd(_mm256_andnot_pd(dark, signBit), flip);
        const __m256d dist = _mm256_xor_pd(_mm256_sub_pd(t, r), negate);
        acc = _mm256_add_pd(acc, _mm256_min_pd(hi, _mm256_max_pd(lo, dist)));
    }
    alignas(32) double lanes[4];
    _mm256_store_pd(lanes, acc);
    *sum = (lanes[0] + lanes[1]) + (lanes[2] + lanes[3]);
    return whole;
}
#endif

double fixedContrast(const cv::Mat& grey, const Grid& grid, const DmSize& d, double threshold, bool inverted)
{
    const FixedSet& set = fixedModules(Kind::DataMatrix, &d, grid.rows, grid.cols);
    const cv::Matx33d& H = grid.H;
    const bool inside = insideImage(grey, H, 0.5, grid.cols - 0.5, 0.5, grid.rows - 0.5);
    double sum = 0;
    std::size_t first = 0;
#ifdef MV_HAVE_X86_KERNELS
    if (inside && simd_level() >= SimdLevel::Avx2 && intAddressable(grey) &&
        insideImage(grey, H, 0.5, grid.cols - 0.5, 0.5, grid.rows - 0.5, 2))
        first = fixedContrastAvx2(grey, H, set, threshold, inverted, &sum);
#endif
    for (std::size_t i = first; i < set.size(); ++i) {
        const double u = set.u(i), v = set.v(i);
        const double w = H(2, 0) * u + H(2, 1) * v + H(2, 2);
        const cv::Point2d p((H(0, 0) * u + H(0, 1) * v + H(0, 2)) / w, (H(1, 0) * u + H(1, 1) * v + H(1, 2)) / w);
        const double g = inside ? pixelInside(grey, p) : pixel(grey, p);
        if (g < 0)
            continue;
        const double dist = (set.dark[i] != 0) != inverted ? threshold - g : g - threshold;
        sum += std::clamp(dist, -0.15, 0.15);
    }
    return set.empty() ? 0.0 : sum / static_cast<double>(set.size());
}

// The map of the unit square onto corners k (TL, TR, BR, BL) in closed form, as
// unitSquareMap gives it up to rounding, at a fraction of the cost of solving the
// general system: the refinement below maps a hundred corner sets.
bool squareMap(const cv::Point2d k[4], cv::Matx33d* H)
{
    const double sx = k[0].x - k[1].x + k[2].x - k[3].x, sy = k[0].y - k[1].y + k[2].y - k[3].y;
    const double dx1 = k[1].x - k[2].x, dx2 = k[3].x - k[2].x, dy1 = k[1].y - k[2].y, dy2 = k[3].y - k[2].y;
    const double den = dx1 * dy2 - dx2 * dy1;
    if (std::fabs(den) < 1e-12)
        return false;
    const double g = (sx * dy2 - dx2 * sy) / den, h = (dx1 * sy - sx * dy1) / den;
    *H = cv::Matx33d(k[1].x - k[0].x + g * k[1].x, k[3].x - k[0].x + h * k[3].x, k[0].x,
                     k[1].y - k[0].y + g * k[1].y, k[3].y - k[0].y + h * k[3].y, k[0].y, g, h, 1.0);
    return true;
}

// A grid's corners moved by half and quarter pixels, one coordinate at a time, while
// its fixed modules read more clearly: corners found from an outline rather than by a
// decoder may lie a pixel off, which on modules of two or three pixels costs the fit.
void refineCorners(const cv::Mat& grey, const DmSize& d, cv::Point2d k[4], double threshold, bool inverted)
{
    auto score = [&](const cv::Point2d* c) {
        cv::Matx33d unit;
        return squareMap(c, &unit) ? fixedContrast(grey, sizedGrid(unit, d.rows, d.cols), d, threshold, inverted)
                                   : -1.0;
    };
    double best = score(k);
    for (double step : {0.5, 0.25}) {
        for (int pass = 0; pass < 3; ++pass) {
            bool moved = false;
            for (int i = 0; i < 4; ++i)
                for (int axis = 0; axis < 2; ++axis)
                    for (double sign : {1.0, -1.0}) {
                        cv::Point2d t[4] = {k[0], k[1], k[2], k[3]};
                        (axis ? t[i].y : t[i].x) += sign * step;
                        const double sc = score(t);
                        if (sc > best + 1e-9) {
                            best = sc;
                            std::copy(t, t + 4, k);
                            moved = true;
                            break; // the other way cannot gain as well
                        }
                    }
            if (!moved)
                break;
        }
    }
}

// The text of corrected data codewords that hold ASCII characters and digit pairs alone,
// up to the first pad, as every decoder reads them; false (text untouched) for any other
// codeword (other encodations, shifts, FNC1, ECI, NUL), which the library decodes.
bool asciiText(const Sampled& sm, int dataWords, std::string* text)
{
    std::vector<int> words(static_cast<std::size_t>(dataWords), 0);
    for (std::size_t i = 0; i < sm.codeword.size(); ++i) {
        const int w = sm.codeword[i] / 8;
        if (sm.codeword[i] >= 0 && w < dataWords && sm.dark[i])
            words[static_cast<std::size_t>(w)] |= 0x80 >> (sm.codeword[i] % 8);
    }
    std::string out;
    for (int c : words) {
        if (c == 129)
            break;
        if (c >= 2 && c <= 128) {
            out.push_back(static_cast<char>(c - 1));
        } else if (c >= 130 && c <= 229) {
            out.push_back(static_cast<char>('0' + (c - 130) / 10));
            out.push_back(static_cast<char>('0' + (c - 130) % 10));
        } else {
            return false;
        }
    }
    if (out.empty())
        return false;
    *text = std::move(out);
    return true;
}

} // namespace

bool snapDataMatrixGrid(const cv::Mat& grey, Symbol* s)
{
    Symbol t = *s;
    if (!snapSides(grey, s->corners, s->inverted, t.corners) || !fitGrid(grey, &t, t.inverted))
        return false;
    sampleSymbol(grey, &t);
    if (t.finderErrors >= s->finderErrors)
        return false;
    *s = std::move(t);
    return true;
}

bool readDataMatrixAt(const cv::Mat& grey, const cv::Point2d quad[4], bool inverted, Symbol* s)
{
    // A grid that fits this far may fit once its corners are refined.
    constexpr double kNearFit = 0.7;
    Symbol t;
    t.kind = Kind::DataMatrix;
    t.inverted = inverted;
    if (!snapSides(grey, quad, inverted, t.corners))
        return false;
    Grid best;
    cv::Point2d k[4];
    double threshold = 0;
    double score = bestFit(grey, &t, inverted, kNearFit, &best, k, &threshold);
    if (score < kNearFit)
        return false;
    const auto size = std::find_if(dmSizes().begin(), dmSizes().end(),
                                   [&](const DmSize& d) { return d.rows == best.rows && d.cols == best.cols; });
    if (size == dmSizes().end())
        return false;
    if (score < 0.98) {
        refineCorners(grey, *size, k, threshold, inverted);
        cv::Matx33d unit;
        score = unitSquareMap(k, &unit) ? fixedScore(grey, sizedGrid(unit, best.rows, best.cols), Kind::DataMatrix,
                                                     &*size, threshold, inverted, kGridFit)
                                        : 0.0;
    }
    if (score < kGridFit)
        return false;
    t.grid = Grid::fromCorners(k, best.rows, best.cols);
    std::copy(k, k + 4, t.corners);
    if (!t.grid.valid())
        return false;
    // The modules and their error correction alone: the search samples and measures
    // the symbol in the whole image once it stands.
    const double gt = sampleModules(grey, t, t.sampled);
    if (!dataMatrixLayout(t.grid.rows, t.grid.cols, &t.sampled))
        return false;
    correctDataMatrix(&t, ModuleOn{t.sampled, inverted, gt});
    if (!t.sampled.eccKnown)
        return false;
    // The grid's columns run from the finder's solid side: turning the other way
    // round from its rows on the image, they read a mirror image.
    const cv::Point2d along = t.corners[1] - t.corners[0], down = t.corners[3] - t.corners[0];
    t.mirrored = along.x * down.y - along.y * down.x < 0;
    t.fallback = !asciiText(t.sampled, size->dataWords, &t.text);
    *s = std::move(t);
    return true;
}

} // namespace mv::dc
