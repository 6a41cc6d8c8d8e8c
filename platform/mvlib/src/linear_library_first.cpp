// The linear-code reader's first look: the packaged decoder on whole rows of the
// domain, as it scans an image itself (from the middle outwards, both reading
// directions of a row, then the columns when the rows read nothing), but one row per
// call, so that it never merges the results of several rows (where its assertions end
// the process). Every row that reads a symbol is checked as our own scan lines are:
// element size across the bars, light margins, start and stop patterns, and enough
// agreeing rows; the symbol's direction comes from the bars' gradient around the
// row, its height from the bars' extent. A symbol tilted so far that rows cross it whole
// only near the ends of its bars is read by lines along its direction through them.
#include "linear_scan_internal.h"
#include "simd_internal.h"

#include <ZXing/ReadBarcode.h>

#include <algorithm>
#include <cstring>
#include <map>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace mv {
namespace linear {
namespace scan {

namespace {

// One row that read a symbol, in image coordinates.
struct RowRead {
    std::string text;
    double sx, sy, ex, ey; // start and end of the symbol in reading order
    double ux, uy;         // reading direction across the bars
    double module;         // narrow element across the bars
    int line = 0;          // the row (or column) that read it
};

// A line of pixels the decoder reads: its sample t lies at (ox + t lx, oy + t ly), pixel
// centres at whole numbers.
struct Line {
    double ox, oy, lx, ly;
    static Line row(int k) { return {0.0, static_cast<double>(k), 1.0, 0.0}; }
    static Line column(int k) { return {static_cast<double>(k), 0.0, 0.0, 1.0}; }
    // An element edge at a (in samples) in image coordinates, pixel corners at whole numbers.
    double x(double a) const { return ox + (a - 0.5) * lx + 0.5; }
    double y(double a) const { return oy + (a - 0.5) * ly + 0.5; }
};

// A symbol's rows: same text, overlapping spans.
struct Group {
    std::vector<RowRead> rows;
    bool decided = false, accepted = false;
    Symbol sym;
};

#ifdef MV_HAVE_X86_KERNELS
// Sixteen pixels from at on as words.
MV_TARGET_AVX2 inline __m256i bandPixels(const std::uint8_t* at)
{
    return _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)));
}

// Sixteen sums, positions 0-3 and 8-11 in v[0] and 4-7 and 12-15 in v[1], stored in order.
MV_TARGET_AVX2 inline void bandStore(std::int32_t* to, const __m256i* v)
{
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to), _mm256_permute2x128_si256(v[0], v[1], 0x20));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + 8), _mm256_permute2x128_si256(v[0], v[1], 0x31));
}

// The band tensor's sums of rows k0..k1 at the positions a + i, sixteen at a time from i
// on to n where n is sixteen or more, into xx, yy, xy; returns the first i left.
// A Sobel response is the difference of its rows' neighbours and the sum of its columns'
// (each row's smoothed and differenced once for the three responses it serves): the same
// whole numbers as the responses taken one by one, which fit 16 bits, and the band's sums
// of their products 32.
MV_TARGET_AVX2 std::size_t bandRowsAvx2(const cv::Mat& grey, int a, int k0, int k1, std::size_t i, std::size_t n,
                                        std::int32_t* xx, std::int32_t* yy, std::int32_t* xy)
{
    __m256i h[9], d[9]; // rows k0 - 1 .. k1 + 1: [1 2 1] and [-1 0 1] along the row
    // The last sixteen end at n: where n is no multiple of sixteen they take some positions
    // again, alike.
    for (; i < n && n >= 16; i += 16) {
        if (i + 16 > n)
            i = n - 16;
        const int t = a + static_cast<int>(i);
        for (int r = k0 - 1; r <= k1 + 1; ++r) {
            const std::uint8_t* row = grey.ptr<std::uint8_t>(r) + t;
            const __m256i m = bandPixels(row - 1), c = bandPixels(row), p = bandPixels(row + 1);
            h[r - k0 + 1] = _mm256_add_epi16(_mm256_add_epi16(m, p), _mm256_add_epi16(c, c));
            d[r - k0 + 1] = _mm256_sub_epi16(p, m);
        }
        // Two rows' responses side by side at each position, so that one product-sum takes
        // both: lanes 0-3 and 8-11 in s[0], 4-7 and 12-15 in s[1] (a row of an odd band
        // pairs with nought).
        const __m256i zero = _mm256_setzero_si256();
        __m256i sxx[2] = {zero, zero}, syy[2] = {zero, zero}, sxy[2] = {zero, zero};
        for (int k = k0; k <= k1; k += 2) {
            const int j = k - k0 + 1;
            const __m256i gx = _mm256_add_epi16(_mm256_add_epi16(d[j - 1], d[j + 1]), _mm256_add_epi16(d[j], d[j]));
            const __m256i gy = _mm256_sub_epi16(h[j + 1], h[j - 1]);
            __m256i gx2 = zero, gy2 = zero;
            if (k < k1) {
                gx2 = _mm256_add_epi16(_mm256_add_epi16(d[j], d[j + 2]), _mm256_add_epi16(d[j + 1], d[j + 1]));
                gy2 = _mm256_sub_epi16(h[j + 2], h[j]);
            }
            const __m256i xs[2] = {_mm256_unpacklo_epi16(gx, gx2), _mm256_unpackhi_epi16(gx, gx2)};
            const __m256i ys[2] = {_mm256_unpacklo_epi16(gy, gy2), _mm256_unpackhi_epi16(gy, gy2)};
            for (int e = 0; e < 2; ++e) {
                sxx[e] = _mm256_add_epi32(sxx[e], _mm256_madd_epi16(xs[e], xs[e]));
                syy[e] = _mm256_add_epi32(syy[e], _mm256_madd_epi16(ys[e], ys[e]));
                sxy[e] = _mm256_add_epi32(sxy[e], _mm256_madd_epi16(xs[e], ys[e]));
            }
        }
        bandStore(xx + i, sxx);
        bandStore(yy + i, syy);
        bandStore(xy + i, sxy);
    }
    return i;
}
#endif

// The band's three sums over a stretch of positions.
struct BandSums {
    long long xx = 0, yy = 0, xy = 0;
};

#ifdef MV_HAVE_X86_KERNELS
// The sum of the eight lanes, each within 2^28.
MV_TARGET_AVX2 inline long long bandLanes(__m256i v)
{
    const __m128i h = _mm_add_epi32(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
    std::int32_t l[4];
    _mm_storeu_si128(reinterpret_cast<__m128i*>(l), h);
    return static_cast<long long>(l[0]) + l[1] + l[2] + l[3];
}

// The three sums of positions i .. i1 - 1 eight at a time, while eight remain; returns the
// first position left. A position's band sum lies within 2^23 (seven products of
// responses within 2^10): each lane's 32 of a stretch of 256 fit 32 bits.
MV_TARGET_AVX2 int bandSumsAvx2(const std::int32_t* xx, const std::int32_t* yy, const std::int32_t* xy, int i, int i1,
                                BandSums* out)
{
    while (i + 8 <= i1) {
        const int end = std::min(i1, i + 256);
        __m256i a = _mm256_setzero_si256(), b = a, c = a;
        for (; i + 8 <= end; i += 8) {
            a = _mm256_add_epi32(a, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(xx + i)));
            b = _mm256_add_epi32(b, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(yy + i)));
            c = _mm256_add_epi32(c, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(xy + i)));
        }
        out->xx += bandLanes(a);
        out->yy += bandLanes(b);
        out->xy += bandLanes(c);
    }
    return i;
}
#endif

// The sums of positions i0 .. i1 - 1, whole numbers: the same however they are added up.
BandSums bandSums(const std::int32_t* xx, const std::int32_t* yy, const std::int32_t* xy, int i0, int i1)
{
    BandSums out;
    int i = i0;
#ifdef MV_HAVE_X86_KERNELS
    if (simd_level() == SimdLevel::Avx2)
        i = bandSumsAvx2(xx, yy, xy, i, i1, &out);
#endif
    for (; i < i1; ++i) {
        out.xx += xx[i];
        out.yy += yy[i];
        out.xy += xy[i];
    }
    return out;
}

// Reading direction across the bars around a row segment (or a column segment,
// transposed): the dominant gradient direction of the band of seven lines around it.
// The band's structure tensor is summed per position along the line once, so that the
// whole span and parts of it are sums of one pass. Sobel responses of 8-bit pixels are
// whole numbers and their products and sums stay far below 2^53: summed exactly in
// integers, so a part's sum is the same however it is added up.
class BandTensor
{
public:
    BandTensor(const cv::Mat& grey, bool columns, int line, int a, int b)
        : m_along(columns ? grey.rows : grey.cols)
    {
        const int across = columns ? grey.cols : grey.rows;
        m_a = std::max(a, 1);
        const int last = std::min(b, m_along - 2);
        const std::size_t n = static_cast<std::size_t>(std::max(0, last - m_a + 1));
        // (one tensor at a time: its sums in a buffer kept per thread, each written
        // before it is read)
        thread_local std::vector<std::int32_t> buffer;
        std::vector<std::int32_t>* sums = &buffer;
        if (sums->size() < 3 * n)
            sums->resize(3 * n);
        m_n = static_cast<int>(n);
        m_xx = sums->data();
        m_yy = m_xx + n;
        m_xy = m_yy + n;
        const int k0 = std::max(1, line - 3), k1 = std::min(across - 2, line + 3);
        std::size_t i = 0;
#ifdef MV_HAVE_X86_KERNELS
        if (!columns && k0 <= k1 && simd_level() == SimdLevel::Avx2)
            i = bandRowsAvx2(grey, m_a, k0, k1, i, n, m_xx, m_yy, m_xy);
#endif
#ifdef __SSE2__
        // A row's band eight positions at a time: the responses fit 16 bits, the band's
        // sums of their products 32.
        if (!columns && k0 <= k1) {
            const __m128i zero = _mm_setzero_si128();
            const auto load = [&](const std::uint8_t* at) {
                return _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(at)), zero);
            };
            for (; i + 8 <= n; i += 8) {
                const int t = m_a + static_cast<int>(i);
                __m128i xx[2] = {zero, zero}, yy[2] = {zero, zero}, xy[2] = {zero, zero};
                for (int k = k0; k <= k1; ++k) {
                    const std::uint8_t* r0 = grey.ptr<std::uint8_t>(k - 1) + t;
                    const std::uint8_t* r1 = grey.ptr<std::uint8_t>(k) + t;
                    const std::uint8_t* r2 = grey.ptr<std::uint8_t>(k + 1) + t;
                    const __m128i a0m = load(r0 - 1), a0 = load(r0), a0p = load(r0 + 1);
                    const __m128i a1m = load(r1 - 1), a1p = load(r1 + 1);
                    const __m128i a2m = load(r2 - 1), a2 = load(r2), a2p = load(r2 + 1);
                    const __m128i gx =
                        _mm_sub_epi16(_mm_add_epi16(_mm_add_epi16(a0p, a2p), _mm_add_epi16(a1p, a1p)),
                                      _mm_add_epi16(_mm_add_epi16(a0m, a2m), _mm_add_epi16(a1m, a1m)));
                    const __m128i gy =
                        _mm_sub_epi16(_mm_add_epi16(_mm_add_epi16(a2m, a2p), _mm_add_epi16(a2, a2)),
                                      _mm_add_epi16(_mm_add_epi16(a0m, a0p), _mm_add_epi16(a0, a0)));
                    const __m128i gxs[2] = {_mm_unpacklo_epi16(gx, zero), _mm_unpackhi_epi16(gx, zero)};
                    const __m128i gys[2] = {_mm_unpacklo_epi16(gy, zero), _mm_unpackhi_epi16(gy, zero)};
                    for (int h = 0; h < 2; ++h) {
                        xx[h] = _mm_add_epi32(xx[h], _mm_madd_epi16(gxs[h], gxs[h]));
                        yy[h] = _mm_add_epi32(yy[h], _mm_madd_epi16(gys[h], gys[h]));
                        xy[h] = _mm_add_epi32(xy[h], _mm_madd_epi16(gxs[h], gys[h]));
                    }
                }
                for (int h = 0; h < 2; ++h) {
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(m_xx + i + 4 * h), xx[h]);
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(m_yy + i + 4 * h), yy[h]);
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(m_xy + i + 4 * h), xy[h]);
                }
            }
        }
#endif
        for (; i < n; ++i) {
            const int t = m_a + static_cast<int>(i);
            long long sxx = 0, syy = 0, sxy = 0;
            for (int k = k0; k <= k1; ++k) {
                const int x = columns ? k : t, y = columns ? t : k;
                const std::uint8_t* r0 = grey.ptr<std::uint8_t>(y - 1);
                const std::uint8_t* r1 = grey.ptr<std::uint8_t>(y);
                const std::uint8_t* r2 = grey.ptr<std::uint8_t>(y + 1);
                const long long gx = (r0[x + 1] + 2 * r1[x + 1] + r2[x + 1]) - (r0[x - 1] + 2 * r1[x - 1] + r2[x - 1]);
                const long long gy = (r2[x - 1] + 2 * r2[x] + r2[x + 1]) - (r0[x - 1] + 2 * r0[x] + r0[x + 1]);
                sxx += gx * gx;
                syy += gy * gy;
                sxy += gx * gy;
            }
            m_xx[i] = static_cast<std::int32_t>(sxx);
            m_yy[i] = static_cast<std::int32_t>(syy);
            m_xy[i] = static_cast<std::int32_t>(sxy);
        }
    }

    // The directions of the segment from a to b (inside the one measured) and of its
    // first and last `third` positions, the segment's sums those of its thirds and the
    // stretch between them where these part it. False where the segment has no
    // gradient; ends: whether both thirds have one.
    bool normals(int a, int b, int third, double* ux, double* uy, bool* ends, double* ax, double* ay, double* bx,
                 double* by) const
    {
        int w0 = 0, w1 = 0, f0 = 0, f1 = 0, l0 = 0, l1 = 0;
        positions(a, b, &w0, &w1);
        positions(a, a + third, &f0, &f1);
        positions(b - third, b, &l0, &l1);
        BandSums whole, first, last;
        if (f0 == w0 && l1 == w1 && f1 <= l0) {
            first = bandSums(m_xx, m_yy, m_xy, f0, f1);
            const BandSums between = bandSums(m_xx, m_yy, m_xy, f1, l0);
            last = bandSums(m_xx, m_yy, m_xy, l0, l1);
            whole.xx = first.xx + between.xx + last.xx;
            whole.yy = first.yy + between.yy + last.yy;
            whole.xy = first.xy + between.xy + last.xy;
        } else {
            whole = bandSums(m_xx, m_yy, m_xy, w0, w1);
            first = bandSums(m_xx, m_yy, m_xy, f0, f1);
            last = bandSums(m_xx, m_yy, m_xy, l0, l1);
        }
        if (!direction(whole, ux, uy))
            return false;
        *ends = direction(first, ax, ay) && direction(last, bx, by);
        return true;
    }

private:
    // The positions of the segment from a to b.
    void positions(int a, int b, int* i0, int* i1) const
    {
        *i0 = std::clamp(std::max(a, 1) - m_a, 0, m_n);
        *i1 = std::clamp(std::min(b, m_along - 2) - m_a + 1, *i0, m_n);
    }

    static bool direction(const BandSums& j, double* ux, double* uy)
    {
        const double jxx = static_cast<double>(j.xx), jyy = static_cast<double>(j.yy), jxy = static_cast<double>(j.xy);
        if (jxx + jyy <= 0)
            return false;
        const double phi = 0.5 * std::atan2(2 * jxy, jxx - jyy);
        *ux = std::cos(phi);
        *uy = std::sin(phi);
        return true;
    }

    int m_along, m_a = 1, m_n = 0;
    std::int32_t *m_xx, *m_yy, *m_xy; // the band's sums at m_n positions from m_a on
};

// The middle of the grey range of the span's known samples, in one pass over them; false
// where fewer than four are known.
bool spanMiddle(const Profile& p, double lo, double hi, double* middle)
{
    int known = 0;
    float mn = 0, mx = 0;
    const int t0 = std::max(0, static_cast<int>(lo)), t1 = std::min(static_cast<int>(p.v.size()), static_cast<int>(hi));
    if (t1 > t0 && !std::memchr(p.ok.data() + t0, 0, static_cast<std::size_t>(t1 - t0))) {
        greyRange(p.v.data() + t0, static_cast<std::size_t>(t1 - t0), &mn, &mx);
        known = t1 - t0;
    } else {
        for (int t = t0; t < t1; ++t)
            if (p.ok[static_cast<std::size_t>(t)]) {
                const float x = p.v[static_cast<std::size_t>(t)];
                mn = known == 0 ? x : std::min(mn, x);
                mx = known == 0 ? x : std::max(mx, x);
                ++known;
            }
    }
    if (known < 4)
        return false;
    *middle = (mn + mx) / 2;
    return true;
}

// A line that leaves a symbol through the ends of its bars reads a part of it as a
// shorter symbol: the first and the last bar of the span must reach a few pixels to
// either side of the line, darker than the middle of the line's grey range (or of a
// faint bar's own contrast).
// mid: the middle of the span's grey range (spanMiddle).
bool endBarsReach(const cv::Mat& grey, const Profile& p, const Line& line, double lo, double hi, double ux, double uy,
                  double module, double mid)
{
    const double cosA = std::fabs(ux * line.lx + uy * line.ly);
    const double reach = std::max(3.0, 2.0 * module), bx = -uy, by = ux; // along the bars
    // The darkest point of each end bar within two modules inside the span.
    for (int end = 0; end < 2; ++end) {
        int best = -1;
        for (int t = 0; t <= static_cast<int>(2 * module / std::max(0.3, cosA)) + 1; ++t) {
            const int at = end == 0 ? static_cast<int>(lo) + t : static_cast<int>(hi) - 1 - t;
            if (at < 0 || at >= static_cast<int>(p.v.size()) || !p.ok[static_cast<std::size_t>(at)])
                continue;
            if (best < 0 || p.v[static_cast<std::size_t>(at)] < p.v[static_cast<std::size_t>(best)])
                best = at;
        }
        if (best < 0)
            return false;
        // A faint end bar (a light print of a symbol's first character) is held to its
        // own contrast against the light beside it.
        const int near = static_cast<int>(3 * module / std::max(0.3, cosA)) + 1;
        float light = p.v[static_cast<std::size_t>(best)];
        for (int at = std::max(0, best - near); at <= std::min(static_cast<int>(p.v.size()) - 1, best + near); ++at)
            if (p.ok[static_cast<std::size_t>(at)])
                light = std::max(light, p.v[static_cast<std::size_t>(at)]);
        const double dark = std::max(mid, (p.v[static_cast<std::size_t>(best)] + light) / 2.0);
        const double x = line.x(best + 0.5), y = line.y(best + 0.5);
        for (const double side : {-reach, reach}) {
            const int xi = static_cast<int>(x + side * bx), yi = static_cast<int>(y + side * by);
            if (xi < 0 || yi < 0 || xi >= grey.cols || yi >= grey.rows)
                continue; // the image's edge: the bar may run on
            if (grey.at<std::uint8_t>(yi, xi) < dark)
                continue;
            // Bars of a few pixels that lean against the pixel grid pass between pixel
            // centres: the grey at the point itself then.
            const double gx = x + side * bx - 0.5, gy = y + side * by - 0.5; // pixel centres at whole numbers
            if (module >= 3 || !(gx >= 0 && gy >= 0 && gx <= grey.cols - 1.001 && gy <= grey.rows - 1.001))
                return false;
            const int x0 = static_cast<int>(gx), y0 = static_cast<int>(gy);
            const double fx = gx - x0, fy = gy - y0;
            const std::uint8_t* r0 = grey.ptr<std::uint8_t>(y0) + x0;
            const std::uint8_t* r1 = grey.ptr<std::uint8_t>(y0 + 1) + x0;
            if ((1 - fy) * ((1 - fx) * r0[0] + fx * r0[1]) + fy * ((1 - fx) * r1[0] + fx * r1[1]) >= dark)
                return false;
        }
    }
    return true;
}

// endBarsReach with the span's grey range found here.
bool wholeEndBars(const cv::Mat& grey, const Profile& p, const Line& line, double lo, double hi, double ux, double uy,
                  double module)
{
    double mid = 0;
    return spanMiddle(p, lo, hi, &mid) && endBarsReach(grey, p, line, lo, hi, ux, uy, module, mid);
}

// The symbol of a group's rows, or false when it fails a check of the settings.
bool makeSymbol(const cv::Mat& grey, const cv::Mat& known, const Group& g, const Settings& s, Symbol* sym)
{
    double dx = 0, dy = 0, mod = 0;
    for (const RowRead& r : g.rows) {
        dx += r.ux;
        dy += r.uy;
        mod += r.module;
    }
    const double n = static_cast<double>(g.rows.size()), nrm = std::hypot(dx, dy);
    if (nrm <= 0)
        return false;
    dx /= nrm;
    dy /= nrm;
    const double px = -dy, py = dx;
    // Start and end edges along the reading direction, the rows' middle across it.
    double u0 = 0, u1 = 0, vMid = 0;
    for (const RowRead& r : g.rows) {
        u0 += r.sx * dx + r.sy * dy;
        u1 += r.ex * dx + r.ey * dy;
        vMid += ((r.sx + r.ex) * px + (r.sy + r.ey) * py) / 2;
    }
    u0 /= n;
    u1 /= n;
    vMid /= n;
    sym->text = g.rows.front().text;
    sym->dirX = dx;
    sym->dirY = dy;
    sym->module = mod / n;
    sym->lines = static_cast<int>(n);
    sym->halfLength = std::max(1.0, (u1 - u0) / 2);
    const double uMid = (u0 + u1) / 2;
    const double cx = uMid * dx + vMid * px, cy = uMid * dy + vMid * py;
    double vSpread = 0;
    for (const RowRead& r : g.rows)
        vSpread = std::max(vSpread, std::fabs((r.sx + r.ex) / 2 * px + (r.sy + r.ey) / 2 * py - vMid));
    double vLo = 0, vHi = 0;
    const double reach = std::max(12.0, 0.6 * sym->halfLength + vSpread) + 8.0;
    measureHeight(grey, known, cx, cy, dx, dy, std::max(4.0, 0.8 * sym->halfLength), 0.0, reach, &vLo, &vHi);
    // Bars that lean against the symbol's axis shift its bar ends from its start to its
    // end. With the "slanted" setting off our own lines run along the bar normal only,
    // and read a leaning symbol only while such a line through its middle crosses every
    // bar: the library's read is held to that, a symbol leaning more is left to our
    // own lines. A perspective view leans tall bars a little and stays within it.
    double eLo[2], eHi[2];
    for (int e = 0; e < 2; ++e) {
        const double at = (e ? 0.6 : -0.6) * sym->halfLength;
        measureHeight(grey, known, cx + at * dx, cy + at * dy, dx, dy, std::max(3.0, 0.2 * sym->halfLength), 0.0, reach,
                      &eLo[e], &eHi[e]);
    }
    const double shift = ((eLo[1] + eHi[1]) - (eLo[0] + eHi[0])) / 2;
    const double drift = std::fabs(shift) / 1.2 * 2.0; // over the whole length
    if (drift > std::min(eHi[0] - eLo[0], eHi[1] - eLo[1]))
        return false;
    // Lines along the bar normal of strongly leaning bars leave the symbol at once: its
    // bars then seem only a few pixels high.
    const double low = std::max(4.0, 3.0 * sym->module);
    if (vHi - vLo < low || eHi[0] - eLo[0] < low || eHi[1] - eLo[1] < low)
        return false;
    const double mx = cx + (vLo + vHi) / 2 * px, my = cy + (vLo + vHi) / 2 * py;
    // A UPC-E symbol's quiet zones along the middle of its bars (rows may cross a longer
    // symbol's bars near their ends; sample positions have pixel centres at whole numbers).
    if (s.format == ZXing::BarcodeFormat::UPCE) {
        const double reach = sym->halfLength + 6 * sym->module;
        const double ox = mx - 0.5 - reach * dx, oy = my - 0.5 - reach * dy;
        const Profile p = sample(grey, known, ox, oy, dx, dy, static_cast<int>(2 * reach));
        if (!upceQuietBeside(grey, known, p, ox, oy, dx, dy, px, py, reach - sym->halfLength + 0.5,
                             reach + sym->halfLength + 0.5, sym->module))
            return false;
    }
    return finishBox(mx, my, vLo, vHi, s, sym);
}

// How a line's read fared under the checks.
enum class Check { Refused, EndBars, Accepted };

// A read whose end bars failed, before the checks of its text against our own elements
// (each a decode of its own): they only tell a lead from a refused read, and most leads
// are never used (the search ends at its count first), so they wait until a lead is.
struct Unchecked {
    bool pending = false;
    Profile p;
    std::vector<Elem> el[2];
    bool binarised[2] = {false, false};
    int used = 0;
    double lo = 0, hi = 0, module = 0; // the span and the module along the line
};

// Whether the line's levels read another text than its own in the span lo..hi: those
// of the whole line where they are found (el[1]) or it is not much longer than the
// stretch the check looks at (then found and kept), else those about the stretch alone
// (most lines need no more of them).
bool levelsReadOtherwise(const Profile& p, std::vector<Elem> el[2], bool binarised[2], double lo, double hi,
                         double module, const std::string& text, const Settings& s)
{
    double from = 0, to = 0;
    ownEdgesReach(lo, hi, module, &from, &to);
    if (!binarised[1] && levelsTakeStretch(p, s, from, to))
        return ownEdgesReadOtherwise(binariseLevels(p, s, from, to), lo, hi, module, text, s);
    if (!binarised[1]) {
        el[1] = binariseLevels(p, s);
        binarised[1] = true;
    }
    return ownEdgesReadOtherwise(el[1], lo, hi, module, text, s);
}

// Whether our own elements of a held read read another text than its own.
bool readsOtherwise(Unchecked& u, const std::string& text, const Settings& s)
{
    bool clean = false;
    if (ownEdgesReadOtherwise(u.el[u.used], u.lo, u.hi, u.module, text, s, &clean))
        return true;
    if (u.used == 0 && eanOrUpc(s) && !clean)
        return levelsReadOtherwise(u.p, u.el, u.binarised, u.lo, u.hi, u.module, text, s);
    return false;
}

// The checks of a read's span lo..hi on a line that crosses the bars at cosA to their
// reading direction (ux, uy) (forward: the line reads in that direction) against our
// own elements of the line (edges, else levels, each binarised once per line in el):
// the span must hold the text's elements and whole end bars. The read in image
// coordinates (also where only the end bars fail), and its span along the line.
// later: where set, a read whose end bars fail is EndBars at once, its checks of the
// text left in later for readsOtherwise.
Check spanRead(const cv::Mat& grey, const Profile& p, std::vector<Elem> el[2], bool binarised[2], const Line& line,
               const std::string& text, double cosA, double ux, double uy, bool forward, const Settings& s,
               RowRead* rr, double* lo, double* hi, Unchecked* later = nullptr)
{
    double module = 0;
    bool ok = false;
    int used = 0;
    for (int mode = 0; mode < 2 && !ok; ++mode) {
        if (!binarised[mode]) {
            el[mode] = mode == 0 ? binariseEdges(p, s) : binariseLevels(p, s);
            binarised[mode] = true;
        }
        double a = *lo, b = *hi;
        ok = acceptLibrarySpan(el[mode], &a, &b, text, 1.0 / cosA, s, &module);
        if (ok) {
            *lo = a;
            *hi = b;
            used = mode;
        }
    }
    if (!ok)
        return Check::Refused;
    rr->text = text;
    const double a = forward ? *lo : *hi, b = forward ? *hi : *lo;
    rr->sx = line.x(a);
    rr->sy = line.y(a);
    rr->ex = line.x(b);
    rr->ey = line.y(b);
    rr->ux = ux;
    rr->uy = uy;
    rr->module = module;
    // (known once asked: the same answer at the end)
    const bool endsAsked = later && eanOrUpc(s) && s.addOn == ZXing::EanAddOnSymbol::Ignore;
    if (endsAsked && !wholeEndBars(grey, p, line, *lo, *hi, ux, uy, module)) {
        later->pending = true;
        later->p = p;
        for (int m = 0; m < 2; ++m) {
            later->el[m] = el[m];
            later->binarised[m] = binarised[m];
        }
        later->used = used;
        later->lo = *lo;
        later->hi = *hi;
        later->module = module / cosA;
        return Check::EndBars;
    }
    bool clean = false;
    if (ownEdgesReadOtherwise(el[used], *lo, *hi, module / cosA, text, s, &clean))
        return Check::Refused;
    // Our edges can be a pixel off as the row is (see decodeLine) and read nothing or
    // the same other digits: the line's levels must not read another text either. Edges
    // that read the text cleanly are none a pixel off.
    if (used == 0 && eanOrUpc(s) && !clean) {
        if (levelsReadOtherwise(p, el, binarised, *lo, *hi, module / cosA, text, s))
            return Check::Refused;
    }
    return endsAsked || wholeEndBars(grey, p, line, *lo, *hi, ux, uy, module) ? Check::Accepted : Check::EndBars;
}

// The bars' direction across a read from lo to hi along row or column k, from their
// gradient around it, and at its outer thirds.
struct BarNormals {
    bool found = false, ends = false;
    double ux = 0, uy = 0, ax = 0, ay = 0, bx = 0, by = 0;
};

BarNormals barNormals(const cv::Mat& grey, bool columns, int k, double lo, double hi)
{
    BarNormals n;
    const BandTensor band(grey, columns, k, static_cast<int>(lo), static_cast<int>(hi));
    n.found = band.normals(static_cast<int>(lo), static_cast<int>(hi), static_cast<int>((hi - lo) / 3), &n.ux, &n.uy,
                           &n.ends, &n.ax, &n.ay, &n.bx, &n.by);
    return n;
}

// The decoder's read of a row or column checked as above, after the bars' direction
// from their gradient around it: the bars must lean alike along the symbol and cross
// the line at no more than 60 degrees.
// t0, t1: the first pixel of the read's start and the last of its stop along the line.
Check rowRead(const cv::Mat& grey, const Profile& p, std::vector<Elem> el[2], bool binarised[2], bool columns, int k,
              double t0, double t1, const std::string& text, const Settings& s, RowRead* rr, double* lo, double* hi,
              Unchecked* later = nullptr, const BarNormals* known = nullptr)
{
    *lo = std::min(t0, t1);
    *hi = std::max(t0, t1) + 1;
    const BarNormals n = known ? *known : barNormals(grey, columns, k, *lo, *hi);
    double ux = n.ux, uy = n.uy;
    // Bars that turn along the symbol more than the settings let a region's
    // orientation vary are left to our own candidate regions: a region's cells lie
    // within maxDiffOrient of its mean, and the ends of a symbol that turns evenly lie
    // three quarters of its outer thirds' difference from its middle.
    if (!n.found || !n.ends ||
        0.75 * std::acos(std::min(1.0, std::fabs(n.ax * n.bx + n.ay * n.by))) * 180.0 / kPi > s.maxDiffOrient)
        return Check::Refused;
    const Line line = columns ? Line::column(k) : Line::row(k);
    const double cosA = std::fabs(ux * line.lx + uy * line.ly);
    if (cosA < 0.5)
        return Check::Refused;
    // The reading direction follows the line's direction of reading.
    const double sign = ((ux * line.lx + uy * line.ly) >= 0) == (t0 <= t1) ? 1.0 : -1.0;
    ux *= sign;
    uy *= sign;
    return spanRead(grey, p, el, binarised, line, text, cosA, ux, uy, t0 <= t1, s, rr, lo, hi, later);
}

// Whether an EAN or UPC read of `modules` modules from t0 to t1 along row or column k
// has end bars that stop short across it, by the bars' direction around the read and a
// module taken from its length: a guess of the end-bar check of its whole checks.
// n: the bars' direction there (barNormals), kept for the read's checks.
bool endsCutAcross(const cv::Mat& grey, const Profile& p, bool columns, int k, int t0, int t1, int modules, BarNormals* n)
{
    const double lo = std::min(t0, t1), hi = std::max(t0, t1) + 1;
    *n = barNormals(grey, columns, k, lo, hi);
    if (!n->found || !n->ends)
        return false;
    const double ux = n->ux, uy = n->uy;
    const Line line = columns ? Line::column(k) : Line::row(k);
    const double cosA = std::fabs(ux * line.lx + uy * line.ly);
    if (cosA < 0.5)
        return false;
    // The checks' module comes from the bars' widths, which ink spread or blur widens
    // past the length's share: a guess only where the bars fail at every module near it.
    const double module = (hi - lo) * cosA / modules;
    double mid = 0; // (the span's grey range, the same at every module)
    if (!spanMiddle(p, lo, hi, &mid))
        return true;
    for (const double f : {0.75, 1.0, 1.25, 1.5})
        if (endBarsReach(grey, p, line, lo, hi, ux, uy, f * module, mid))
            return false;
    return true;
}

// The group's Code 128 symbol read on a parted line of n pixels by our own decoder,
// where the group's first line read it (lo to hi along the line, forward: in the
// line's direction) give or take `slack` pixels: the first pixel of its start and the
// last of its stop, as the decoder reports them. False where it reads no such symbol
// with the group's text.
bool ownCode128(const std::vector<std::uint8_t>& parted, int n, double lo, double hi, bool forward, double slack,
                const std::string& want, int* t0, int* t1)
{
    const int a = std::max(0, static_cast<int>(std::floor(lo - slack))), b = std::min(n, static_cast<int>(std::ceil(hi + slack)));
    if (b - a < 16)
        return false;
    // The runs from the first dark pixel of the stretch on, in reading order.
    std::vector<int> runs, starts;
    const auto dark = [&](int x) { return parted[static_cast<std::size_t>(forward ? x : n - 1 - x)] == 0; };
    const int from = forward ? a : n - b, to = forward ? b : n - a;
    int x = from;
    while (x < to && !dark(x))
        ++x;
    while (x < to) {
        const bool d = dark(x);
        const int s0 = x;
        while (x < to && dark(x) == d)
            ++x;
        starts.push_back(s0);
        runs.push_back(x - s0);
    }
    const double expect = forward ? lo : n - hi; // the start's first pixel in reading order
    std::string text;
    for (std::size_t r = 0; r < runs.size(); r += 2) {
        if (starts[r] < expect - slack)
            continue;
        if (starts[r] > expect + slack)
            break;
        const int used = code128Runs(runs, r, &text);
        if (used > 0 && text == want) {
            const int first = starts[r], last = starts[r + static_cast<std::size_t>(used) - 1] + runs[r + static_cast<std::size_t>(used) - 1] - 1;
            *t0 = forward ? first : n - 1 - first;
            *t1 = forward ? last : n - 1 - last;
            return true;
        }
    }
    return false;
}

// A line's read joins the group of the same text whose span along the line (lx, ly)
// overlaps it; a group of two rows is decided. 1 where that accepts a symbol.
int addRowRead(const cv::Mat& grey, const cv::Mat& known, const RowRead& rr, double lx, double ly, const Settings& s,
               std::vector<Group>* groups)
{
    // Two agreeing rows: a single row's read is a misread too often on photos.
    const int need = 2;
    const double ux = rr.ux, uy = rr.uy;
    const double lo = std::min(rr.sx * lx + rr.sy * ly, rr.ex * lx + rr.ey * ly);
    const double hi = std::max(rr.sx * lx + rr.sy * ly, rr.ex * lx + rr.ey * ly);
    // The group of the same text whose span overlaps this one's.
    Group* g = nullptr;
    for (Group& c : *groups) {
        const RowRead& f = c.rows.front();
        const double along0 = std::min(f.sx * lx + f.sy * ly, f.ex * lx + f.ey * ly);
        const double along1 = std::max(f.sx * lx + f.sy * ly, f.ex * lx + f.ey * ly);
        if (f.text == rr.text && f.ux * ux + f.uy * uy > 0.9 && hi > along0 && lo < along1)
            g = &c;
    }
    if (!g) {
        groups->emplace_back();
        g = &groups->back();
    }
    if (g->decided)
        return 0;
    g->rows.push_back(rr);
    if (static_cast<int>(g->rows.size()) >= need) {
        g->decided = true;
        g->accepted = makeSymbol(grey, known, *g, s, &g->sym);
        return g->accepted ? 1 : 0;
    }
    return 0;
}

// A lead's bars across its reading direction, from the middle of the row's read: their
// extent vLo..vHi about it.
void leadHeight(const cv::Mat& grey, const cv::Mat& known, const RowRead& lead, double* vLo, double* vHi)
{
    const double ux = lead.ux, uy = lead.uy;
    const double cx = (lead.sx + lead.ex) / 2, cy = (lead.sy + lead.ey) / 2;
    const double half = std::fabs((lead.ex - lead.sx) * ux + (lead.ey - lead.sy) * uy) / 2;
    measureHeight(grey, known, cx, cy, ux, uy, std::max(4.0, 0.8 * half), 0.0, std::max(12.0, 0.6 * half) + 8.0, vLo,
                  vHi);
}

// A read whose line ran near the ends of the bars: a symbol that leans against the rows
// more than its bars are high for its length, which a row crosses whole only near the
// bars' ends. Lines along its reading direction through the middle of its bars read it
// as rows read an upright one, with the same checks and two lines agreeing. 1 where
// that accepts a symbol, which then joins groups. vLo, vHi: the lead's bars (leadHeight).
int readAlong(const cv::Mat& grey, const cv::Mat& known, const ZXing::DecodeHints& hints, const RowRead& lead,
              double vLo, double vHi, int step, const Settings& s, std::vector<Group>* groups)
{
    const double ux = lead.ux, uy = lead.uy, px = -uy, py = ux;
    const double cx = (lead.sx + lead.ex) / 2, cy = (lead.sy + lead.ey) / 2;
    if (vHi - vLo < std::max(4.0, 3.0 * lead.module))
        return 0;
    std::vector<Group> along;
    std::vector<std::uint8_t> bytes;
    // The row crossed the bars whole, so its middle lies between their ends: lines from
    // there outwards, as far apart as the rows, inside the bars.
    for (int i = 0; i < 7; ++i) {
        const double v = step * ((i & 1) ? -(i + 1) / 2 : (i + 1) / 2);
        if (v <= vLo + 1 || v >= vHi - 1)
            continue;
        if (expired(s))
            return 0;
        // The line from edge to edge of the image, as a row runs; sample positions with
        // pixel centres at whole numbers.
        const double qx = cx + v * px - 0.5, qy = cy + v * py - 0.5;
        double t0 = -1e9, t1 = 1e9;
        for (const auto& [q, d, size] : {std::make_tuple(qx, ux, grey.cols), std::make_tuple(qy, uy, grey.rows)}) {
            if (std::fabs(d) < 1e-9)
                continue;
            const double a = (0.0 - q) / d, b = (size - 1.001 - q) / d;
            t0 = std::max(t0, std::min(a, b));
            t1 = std::min(t1, std::max(a, b));
        }
        const int ta = static_cast<int>(std::ceil(t0)), n = static_cast<int>(std::floor(t1)) - ta + 1;
        if (n < 8)
            continue;
        const Line line{qx + ta * ux, qy + ta * uy, ux, uy};
        const Profile p = sample(grey, known, line.ox, line.oy, ux, uy, n);
        bytes.resize(static_cast<std::size_t>(n));
        for (std::size_t t = 0; t < bytes.size(); ++t)
            bytes[t] = p.ok[t] ? static_cast<std::uint8_t>(std::lround(p.v[t])) : 255; // unknown: light
        const ZXing::Results results =
            ZXing::ReadBarcodes(ZXing::ImageView(bytes.data(), n, 1, ZXing::ImageFormat::Lum), hints);
        std::vector<Elem> el[2];
        bool binarised[2] = {false, false};
        for (const ZXing::Result& r : results) {
            if (!r.isValid() || r.format() != s.format)
                continue;
            const std::string text = resultText(r);
            const double a = r.position().topLeft().x, b = r.position().topRight().x;
            // The line runs in the reading direction the rows found.
            if (text != lead.text || a > b)
                continue;
            RowRead rr;
            double lo = a, hi = b + 1;
            if (spanRead(grey, p, el, binarised, line, text, 1.0, ux, uy, true, s, &rr, &lo, &hi) != Check::Accepted)
                continue;
            if (addRowRead(grey, known, rr, ux, uy, s, &along)) {
                for (Group& g : along)
                    if (g.accepted)
                        groups->push_back(std::move(g));
                return 1;
            }
        }
    }
    return 0;
}

} // namespace

std::vector<Symbol> libraryFirst(const cv::Mat& grey, const cv::Mat& known, const Settings& s, bool rowsOnly)
{
    std::vector<Symbol> out;
    // A number of scan lines or of agreeing lines is a setting of our own lines.
    if (grey.rows < 3 || grey.cols < 3 || s.numScanlines > 0 || s.minIdenticalScanlines > 0)
        return out;
    ZXing::DecodeHints hints = lineHints(s, ZXing::Binarizer::GlobalHistogram, 4);
    // A row's decode goes on past a start pattern that fails (text, an edge, a symbol's
    // clutter before it), as in the decoder's own scan of a whole image at its hardest:
    // with one row per image, trying harder changes nothing else.
    hints.setTryHarder(true);
    // Whole rows reach the decoder parted by its binariser's rule already (decoderRow):
    // it only tells their dark pixels from the light ones.
    ZXing::DecodeHints partedHints = hints;
    partedHints.setBinarizer(ZXing::Binarizer::BoolCast);
    std::vector<Group> groups;
    int accepted = 0;
    // Where the search ends at a count, a Code 128 line that holds one symbol only (as
    // far as its starts tell), or an EAN-13, UPC-A or EAN-8 line that our own decoder
    // reads cleanly as holding one, and whose own read fails only at its end bars joins
    // the leads without the packaged decoder, whose read of it costs more than all the
    // rest of the line: most such leads are never used, the search ending first. The
    // decoder reads those lines once a lead is used; where it reads one otherwise, the
    // pass starts over with every line read by it.
    using F = ZXing::BarcodeFormat;
    const bool ownEan = (s.format == F::EAN13 || s.format == F::UPCA || s.format == F::EAN8) &&
                        s.addOn == ZXing::EanAddOnSymbol::Ignore;
    bool ownLeads = s.maxSymbols > 0 && (s.format == F::Code128 || ownEan);
    for (int pass = 0; pass < (rowsOnly ? 1 : 2) && accepted == 0; ++pass) {
        const bool columns = pass == 1;
        groups.clear();
        // Rows read symbols whose reading direction lies within about 45 degrees of them.
        if (s.orientationTol < 90) {
            const double a = columns ? 90.0 : 0.0;
            if (lineDiff(a, s.orientation) > s.orientationTol + 45.0)
                continue;
        }
        const int count = columns ? grey.cols : grey.rows, length = columns ? grey.rows : grey.cols;
        // Reads of rows that ran near the ends of a symbol's bars, one per symbol.
        struct Lead {
            RowRead rr;
            int rows = 1;         // rows that so crossed its bars
            bool tried = false;   // read along its bars
            bool measured = false;
            double vLo = 0, vHi = 0; // its bars across its reading direction, once measured
        };
        std::vector<Lead> leads;
        // Reads of rows whose end bars failed, in the order of the rows, whose checks of
        // the text wait (only where the search ends at a count): each joins the leads,
        // unless its checks refuse it, when the leads are next looked at.
        struct Held {
            RowRead rr;
            Unchecked checks;
        };
        std::vector<Held> held;
        // The lines whose leads came from our own read: the line, the read's text and ends.
        struct OwnLead {
            int k, t0, t1;
            std::string text;
        };
        std::vector<OwnLead> ownLeadLines;
        // Where one symbol ends the search, lines that our own decoder reads as holding one
        // EAN or UPC symbol whose end bars, taken across the line, do not run on past it
        // (the line crosses near the bars' ends): their checks wait, and most are never
        // made, two other lines reading the symbol whole first. They are read as any line
        // once the leads could use them or the rows run out.
        std::vector<int> deferred;
        bool deferring = ownEan && s.maxSymbols == 1;
        // A read whose end bars failed: the lead of its symbol, or one more row of it.
        const auto addLead = [&](const RowRead& rr) {
            if (leads.size() >= 4)
                return;
            // One lead per symbol: the first row that ran near its bars' ends.
            for (Lead& lead : leads) {
                const RowRead& l = lead.rr;
                if (l.text == rr.text && std::hypot((l.sx + l.ex - rr.sx - rr.ex) / 2, (l.sy + l.ey - rr.sy - rr.ey) / 2) <
                                             std::hypot(l.ex - l.sx, l.ey - l.sy) / 2) {
                    ++lead.rows;
                    return;
                }
            }
            leads.emplace_back();
            leads.back().rr = rr;
        };
        const auto checkHeld = [&]() {
            for (Held& w : held)
                if (!w.checks.pending || !readsOtherwise(w.checks, w.rr.text, s))
                    addLead(w.rr);
            held.clear();
        };
        // Every other row: a symbol is read by two rows or more, and a row costs as much
        // as it costs the decoder in its own scan.
        const int step = std::max(2, count / 256), middle = count / 2;
        // The decoder's own row binariser told ahead of it: a line whose dark runs are
        // fewer than the bars of the format's smallest symbol (most lines off the
        // symbol) cannot read one; any other line goes to the decoder parted already,
        // which it reads as it would read the grey line, for less.
        const int fewestBars = std::max(1, decoderFewestBars(s.format));
        std::vector<std::uint8_t> copy, parted;
        // (a line's runs in a buffer kept per thread, bound once: grown to a row's length
        // once, not cleared for every search)
        thread_local std::vector<int> runsBuffer;
        std::vector<int>& runs = runsBuffer;
        std::vector<std::pair<int, bool>> starts; // a Code 128 line's starts
        // Our own read of a line and its checks, for the packaged decoder's read of the
        // same span and text.
        struct {
            bool valid = false;
            int t0 = 0, t1 = 0;
            std::string text;
            Check check = Check::Refused;
            RowRead rr;
            double lo = 0, hi = 0;
        } own;
        Profile p; // a line's samples, its buffers kept from line to line
        auto readLine = [&](int k) {
            // The line as it is (unknown pixels are light); a column's pixels lie a row
            // of the image apart.
            const std::uint8_t* first = columns ? grey.ptr<std::uint8_t>(0) + k : grey.ptr<std::uint8_t>(k);
            const int darkRuns =
                decoderRow(first, length, columns ? static_cast<std::ptrdiff_t>(grey.step[0]) : 1, &copy, &parted);
            if (darkRuns < fewestBars)
                return;
            // A Code 128 or Code 39 symbol begins with its start either way (most lines of
            // text and clutter hold none), which the decoder looks for at every bar. A Code
            // 128 line's starts are kept for our own read of it below.
            int runCount = 0;
            if (s.format == ZXing::BarcodeFormat::Code128) {
                runCount = code128StartPlaces(parted, &runs, &starts);
                if (starts.empty())
                    return;
            } else if (!startCharacterSomewhere(s.format, parted, &runs)) {
                return;
            }
            // Our own elements of the row, only for rows that read something.
            bool sampled = false;
            std::vector<Elem> el[2];
            bool binarised[2] = {false, false};
            const auto ownElements = [&]() {
                if (!sampled) {
                    if (columns)
                        sample(grey, known, k, 0, 0, 1, length, &p);
                    else
                        sample(grey, known, 0, k, 1, 0, length, &p);
                }
                sampled = true;
            };
            // Where one symbol ends the search and a single Code 128 group waits for its
            // second line, our own decoder reads the group's symbol where the first line
            // found it, for a small part of what the packaged decoder costs; a line whose
            // read so completes the group ends the search with that group's symbol,
            // whatever else the line holds (a group the rest of it could complete comes
            // later in the order of groups). Else the line goes to the packaged decoder,
            // from the groups and leads as they were.
            own.valid = false;
            const Group* waiting = nullptr;
            int undecided = 0;
            if (s.maxSymbols == 1 && s.format == ZXing::BarcodeFormat::Code128)
                for (const Group& g : groups)
                    if (!g.decided && ++undecided == 1)
                        waiting = &g;
            if (undecided == 1 && waiting->rows.size() == 1 && std::abs(k - waiting->rows.front().line) <= 2 * step) {
                const RowRead& f = waiting->rows.front();
                const double a = columns ? f.sy : f.sx, b = columns ? f.ey : f.ex;
                const double slack = 3 * f.module + 2 + 2.0 * std::abs(k - f.line);
                if (ownCode128(parted, length, std::min(a, b), std::max(a, b), a <= b, slack, f.text, &own.t0, &own.t1)) {
                    ownElements();
                    own.text = f.text;
                    own.check = rowRead(grey, p, el, binarised, columns, k, own.t0, own.t1, own.text, s, &own.rr, &own.lo,
                                        &own.hi);
                    own.rr.line = k;
                    own.valid = true;
                    if (own.check == Check::Accepted) {
                        const std::vector<Group> before = groups;
                        if (addRowRead(grey, known, own.rr, columns ? 0.0 : 1.0, columns ? 1.0 : 0.0, s, &groups) > 0) {
                            ++accepted;
                            return;
                        }
                        groups = before;
                    }
                }
            }
            if (ownLeads && !own.valid && (ownEan || held.empty()) &&
                // (an EAN or UPC line from the first on: its own read fails on a line of
                // clutter for less than the decoder's call, which a line it reads is spared;
                // a line of more bars than a symbol and fewer than another on either side
                // holds none alone)
                (ownEan ? darkRuns < 3 * fewestBars - 1 &&
                              eanOnlySymbol(parted, s.format, &runs, &own.text, &own.t0, &own.t1)
                        : code128OnlySymbol(runs, runCount, starts, &own.text, &own.t0, &own.t1))) {
                ownElements();
                BarNormals normals;
                if (deferring &&
                    endsCutAcross(grey, p, columns, k, own.t0, own.t1, s.format == F::EAN8 ? 67 : 95, &normals)) {
                    deferred.push_back(k);
                    return;
                }
                // (an EAN or UPC read whose end bars fail waits with its checks, as the
                // decoder's reads do)
                Unchecked later;
                own.check = rowRead(grey, p, el, binarised, columns, k, own.t0, own.t1, own.text, s, &own.rr, &own.lo,
                                    &own.hi, ownEan ? &later : nullptr, deferring ? &normals : nullptr);
                own.rr.line = k;
                own.valid = true;
                if (own.check == Check::EndBars) {
                    if (later.pending || !held.empty())
                        held.push_back({own.rr, std::move(later)});
                    else
                        addLead(own.rr);
                    ownLeadLines.push_back({k, own.t0, own.t1, own.text});
                    return;
                }
                // Where one symbol ends the search, a read that passes its checks joins its
                // group as the line's second read above does.
                if (own.check == Check::Accepted && s.maxSymbols == 1) {
                    accepted += addRowRead(grey, known, own.rr, columns ? 0.0 : 1.0, columns ? 1.0 : 0.0, s, &groups);
                    return;
                }
            }
            const ZXing::ImageView view(parted.data(), length, 1, ZXing::ImageFormat::Lum);
            const ZXing::Results results = ZXing::ReadBarcodes(view, partedHints);
            if (results.empty())
                return;
            ownElements();
            for (const ZXing::Result& r : results) {
                if (!r.isValid() || r.format() != s.format)
                    continue;
                RowRead rr;
                double lo = 0, hi = 0;
                const int t0 = r.position().topLeft().x, t1 = r.position().topRight().x;
                const std::string text = resultText(r);
                Check c;
                Unchecked later;
                if (own.valid && own.t0 == t0 && own.t1 == t1 && own.text == text) {
                    c = own.check;
                    rr = own.rr;
                    lo = own.lo;
                    hi = own.hi;
                } else {
                    c = rowRead(grey, p, el, binarised, columns, k, t0, t1, text, s, &rr, &lo, &hi,
                                s.maxSymbols > 0 ? &later : nullptr);
                }
                rr.line = k;
                if (c == Check::Accepted) {
                    accepted += addRowRead(grey, known, rr, columns ? 0.0 : 1.0, columns ? 1.0 : 0.0, s, &groups);
                } else if (c == Check::EndBars) {
                    if (later.pending || !held.empty())
                        held.push_back({rr, std::move(later)});
                    else
                        addLead(rr);
                }
            }
        };
        const auto enough = [&]() { return s.maxSymbols > 0 && accepted >= s.maxSymbols; };
        // A lead read along its bars, unless the rows read its symbol otherwise.
        const auto measure = [&](Lead& lead) {
            if (!lead.measured)
                leadHeight(grey, known, lead.rr, &lead.vLo, &lead.vHi);
            lead.measured = true;
        };
        const auto tryLead = [&](Lead& lead) {
            lead.tried = true;
            const RowRead& l = lead.rr;
            for (const Group& g : groups)
                if (g.accepted && g.sym.text == l.text &&
                    std::hypot((l.sx + l.ex) / 2 - (g.sym.cols[0] + g.sym.cols[2]) / 2,
                               (l.sy + l.ey) / 2 - (g.sym.rows[0] + g.sym.rows[2]) / 2) < g.sym.halfLength)
                    return;
            measure(lead);
            accepted += readAlong(grey, known, hints, l, lead.vLo, lead.vHi, step, s, &groups);
        };
        // Whether no two rows cross a lead's symbol whole: its bars drift across the rows
        // over its length by more than their height less two rows.
        const auto noWholeRows = [&](Lead& lead) {
            measure(lead);
            const RowRead& l = lead.rr;
            const double along = std::fabs(columns ? l.uy : l.ux), across = std::fabs(columns ? l.ux : l.uy);
            const double length = std::fabs((l.ex - l.sx) * l.ux + (l.ey - l.sy) * l.uy);
            return length * across >= (lead.vHi - lead.vLo - 2 * step) * along;
        };
        // The packaged decoder on the lines whose leads came from our own reads, before a
        // lead is used: whether it reads each of them as we did, and nothing else.
        const auto ownLeadsHold = [&]() {
            bool same = true;
            for (std::size_t j = 0; j < ownLeadLines.size() && same; ++j) {
                const OwnLead& l = ownLeadLines[j];
                const std::uint8_t* first = columns ? grey.ptr<std::uint8_t>(0) + l.k : grey.ptr<std::uint8_t>(l.k);
                decoderRow(first, length, columns ? static_cast<std::ptrdiff_t>(grey.step[0]) : 1, &copy, &parted);
                const ZXing::Results results =
                    ZXing::ReadBarcodes(ZXing::ImageView(parted.data(), length, 1, ZXing::ImageFormat::Lum), partedHints);
                int reads = 0;
                for (const ZXing::Result& r : results)
                    if (r.isValid() && r.format() == s.format) {
                        ++reads;
                        same = same && r.position().topLeft().x == l.t0 && r.position().topRight().x == l.t1 &&
                               resultText(r) == l.text;
                    }
                same = same && reads == 1;
            }
            ownLeadLines.clear();
            return same;
        };
        // The waiting lines read in their order, as they would have been.
        const auto readDeferred = [&]() {
            const bool was = deferring;
            deferring = false;
            for (std::size_t j = 0; j < deferred.size() && !enough(); ++j)
                readLine(deferred[j]);
            deferred.clear();
            deferring = was;
        };
        bool stopped = false, overturned = false;
        for (int i = 0;; ++i) {
            const int k = middle + step * ((i & 1) ? -(i + 1) / 2 : (i + 1) / 2);
            if (k < 0 || k >= count)
                break;
            if (expired(s))
                return out;
            if ((i & 63) == 63 && enough()) {
                stopped = true;
                break;
            }
            if (deferred.empty()) {
                readLine(k);
            } else {
                // A line that adds to the leads ahead of the waiting lines would reorder
                // them: it is read again after them.
                const std::vector<Group> groups0 = groups;
                const std::vector<Lead> leads0 = leads;
                const std::size_t held0 = held.size(), own0 = ownLeadLines.size();
                const int accepted0 = accepted;
                readLine(k);
                if (held.size() != held0 || ownLeadLines.size() != own0 || leads.size() != leads0.size() ||
                    !std::equal(leads.begin(), leads.end(), leads0.begin(),
                                [](const Lead& x, const Lead& y) { return x.rows == y.rows; })) {
                    groups = groups0;
                    leads = leads0;
                    held.erase(held.begin() + static_cast<std::ptrdiff_t>(held0), held.end());
                    ownLeadLines.resize(own0);
                    accepted = accepted0;
                    readDeferred();
                    if (!enough())
                        readLine(k);
                }
            }
            if (!deferred.empty()) {
                int most = 0;
                for (const Lead& lead : leads)
                    most = std::max(most, lead.rows);
                if (most + static_cast<int>(held.size() + deferred.size()) >= 4)
                    readDeferred();
            }
            // The held reads first where they could bring a lead to four rows.
            if (!held.empty()) {
                int most = 0;
                for (const Lead& lead : leads)
                    most = std::max(most, lead.rows);
                if (most + static_cast<int>(held.size()) >= 4)
                    checkHeld();
            }
            // Where the search ends at a count, a lead that four rows crossed near its
            // bars' ends and that no two rows can cross whole is read along its bars at
            // once: the rest of the rows would only come back to it. (Fewer rows measure
            // many a symbol that the next rows read whole.)
            for (std::size_t j = 0; j < leads.size() && s.maxSymbols > 0 && !enough() && !overturned; ++j)
                if (!leads[j].tried && !leads[j].measured && leads[j].rows >= 4) {
                    overturned = !ownLeadLines.empty() && !ownLeadsHold();
                    if (!overturned && noWholeRows(leads[j]))
                        tryLead(leads[j]);
                }
            if (overturned)
                break;
            if (enough()) {
                stopped = true;
                break;
            }
        }
        // (the rows beside a single read below are read as any line)
        if (!stopped && !overturned) {
            readDeferred();
            stopped = enough();
        }
        deferring = false;
        // A symbol that only one of the rows read (a short one, or one that the rows'
        // global threshold reads only here and there): the rows between them next to it,
        // then on a small image those within eight of it (where a small or blurred
        // symbol's rows read, one in three or five may).
        const int near = std::max(step, 8);
        for (int round = 0; round < 2; ++round)
            for (std::size_t g = 0; g < groups.size() && !stopped && !overturned; ++g) {
                if (groups[g].decided || groups[g].rows.size() != 1)
                    continue;
                const int k0 = groups[g].rows.front().line;
                for (int d = round == 0 ? 1 : step + 1; d < (round == 0 ? step : near) && !groups[g].decided && !stopped; ++d)
                    for (const int k : {k0 + d, k0 - d}) {
                        if (d % step == 0 || k < 0 || k >= count || groups[g].decided)
                            continue;
                        if (expired(s))
                            return out;
                        readLine(k);
                        stopped = enough();
                        if (stopped)
                            break;
                    }
            }
        overturned = overturned || (!stopped && !ownLeadLines.empty() && !ownLeadsHold());
        if (overturned) {
            ownLeads = false;
            accepted = 0;
            --pass;
            continue;
        }
        // Symbols that the rows crossed whole only near the ends of their bars, unless
        // the rows read them otherwise.
        if (!stopped)
            checkHeld();
        for (std::size_t j = 0; j < leads.size() && !stopped; ++j) {
            if (!leads[j].tried)
                tryLead(leads[j]);
            stopped = enough();
        }
    }
    for (const Group& g : groups)
        if (g.accepted)
            out.push_back(g.sym);

    if (s.maxSymbols > 0 && static_cast<int>(out.size()) > s.maxSymbols)
        out.resize(static_cast<std::size_t>(s.maxSymbols));
    return out;
}

} // namespace scan
} // namespace linear
} // namespace mv
