// Print-quality grades of a PDF417 symbol from scan reflectance profiles, one
// through the middle of each of its rows (ISO/IEC 15415's rules for row
// symbols with the scan parameters of ISO/IEC 15416): start/stop patterns,
// codeword yield, unused error correction, modulation, decodability and
// defects. Codeword values come from the table of the codewords' bar/space
// patterns; the codewords are then corrected by Reed-Solomon over GF(929).

#include "datacode.h"
#include "datacode_find_internal.h"
#include "gf929_codes.h"
#include "simd_internal.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <numeric>
#include <string>

namespace mv::dc {

namespace {

// Number of codewords the Reed-Solomon decoder has to correct in a PDF417
// codeword sequence (data then k error-correction codewords), -1 when it
// cannot be corrected.
int pdf417Errors(const std::vector<int>& cw, int k)
{
    if (k < 2)
        return -1;
    std::vector<int> block(cw);
    return pdf417::correctErrors(&block, k, k);
}

// 17-module pattern of a codeword (bar first) from its 8 element widths.
int patternKey(const std::vector<int>& widths)
{
    int key = 0;
    for (std::size_t e = 0; e < widths.size(); ++e)
        for (int i = 0; i < widths[e]; ++i)
            key = (key << 1) | (e % 2 == 0 ? 1 : 0);
    return key;
}

// Bilinear reflectance (0..1) of an 8-bit image at a point, clamped to the image.
struct Sampler {
    explicit Sampler(const cv::Mat& g)
        : data(g.data), step(g.step[0]), cols(g.cols), rows(g.rows), xMax(g.cols - 1.0), yMax(g.rows - 1.0)
    {
    }
    double operator()(const cv::Point2d& p) const
    {
        const double x = std::clamp(p.x, 0.0, xMax), y = std::clamp(p.y, 0.0, yMax);
        const int x0 = static_cast<int>(x), y0 = static_cast<int>(y);
        const int x1 = x0 + 1 < cols ? x0 + 1 : x0;
        const std::uint8_t* r0 = data + static_cast<std::size_t>(y0) * step;
        const std::uint8_t* r1 = y0 + 1 < rows ? r0 + step : r0;
        const double fx = x - x0, fy = y - y0;
        return ((1 - fy) * ((1 - fx) * r0[x0] + fx * r0[x1]) + fy * ((1 - fx) * r1[x0] + fx * r1[x1])) / 255.0;
    }
    const std::uint8_t* data;
    std::size_t step;
    int cols, rows;
    double xMax, yMax;
};

double sample(const cv::Mat& g, const cv::Point2d& p) { return Sampler(g)(p); }

#ifdef MV_HAVE_X86_KERNELS
// Sampler on the points (tx + dx * v, ty + dy * v), i in [0, n), four at a time: each
// lane's arithmetic that of Sampler::operator() in its order, so every value is the
// same; the least and greatest of them into lo and hi. A pixel is fetched as the last
// byte of the four that end at it (gathered four lanes at once), where that many bytes
// of the image lie before it; the first three bytes are fetched one by one.
MV_TARGET_AVX2 void profileAvx2(const Sampler& s, const double* tx, const double* ty, const double* dx,
                                const double* dy, double v, std::size_t n, double* out, double* lo, double* hi)
{
    const __m256d vv = _mm256_set1_pd(v), zero = _mm256_setzero_pd(), one = _mm256_set1_pd(1.0);
    const __m256d xMax = _mm256_set1_pd(s.xMax), yMax = _mm256_set1_pd(s.yMax), scale = _mm256_set1_pd(255.0);
    const __m128i lastX = _mm_set1_epi32(s.cols - 1), lastY = _mm_set1_epi32(s.rows - 1), unit = _mm_set1_epi32(1);
    // Byte offsets fit 32 bits: the image is far smaller than 2 GB wherever rows are counted.
    const bool gather = static_cast<double>(s.rows) * static_cast<double>(s.step) < 2e9;
    const __m128i step = _mm_set1_epi32(static_cast<int>(s.step)), three = _mm_set1_epi32(3);
    const int* base = reinterpret_cast<const int*>(s.data);
    __m256d vlo = _mm256_set1_pd(*lo), vhi = _mm256_set1_pd(*hi);
    std::size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m256d px = _mm256_add_pd(_mm256_loadu_pd(tx + i), _mm256_mul_pd(_mm256_loadu_pd(dx + i), vv));
        const __m256d py = _mm256_add_pd(_mm256_loadu_pd(ty + i), _mm256_mul_pd(_mm256_loadu_pd(dy + i), vv));
        const __m256d x = _mm256_min_pd(_mm256_max_pd(px, zero), xMax), y = _mm256_min_pd(_mm256_max_pd(py, zero), yMax);
        const __m128i x0 = _mm256_cvttpd_epi32(x), y0 = _mm256_cvttpd_epi32(y);
        const __m128i x1 = _mm_min_epi32(_mm_add_epi32(x0, unit), lastX), y1 = _mm_min_epi32(_mm_add_epi32(y0, unit), lastY);
        __m128i a, b, c, d;
        const __m128i row0 = _mm_mullo_epi32(y0, step), row1 = _mm_mullo_epi32(y1, step);
        const __m128i at = _mm_add_epi32(row0, x0);
        if (gather && _mm_movemask_epi8(_mm_cmpgt_epi32(three, at)) == 0) {
            const __m128i back = _mm_sub_epi32(row0, three), below = _mm_sub_epi32(row1, three);
            a = _mm_srli_epi32(_mm_i32gather_epi32(base, _mm_add_epi32(back, x0), 1), 24);
            b = _mm_srli_epi32(_mm_i32gather_epi32(base, _mm_add_epi32(back, x1), 1), 24);
            c = _mm_srli_epi32(_mm_i32gather_epi32(base, _mm_add_epi32(below, x0), 1), 24);
            d = _mm_srli_epi32(_mm_i32gather_epi32(base, _mm_add_epi32(below, x1), 1), 24);
        } else {
            alignas(16) std::int32_t ax0[4], ax1[4], ay0[4], ay1[4];
            _mm_store_si128(reinterpret_cast<__m128i*>(ax0), x0);
            _mm_store_si128(reinterpret_cast<__m128i*>(ax1), x1);
            _mm_store_si128(reinterpret_cast<__m128i*>(ay0), y0);
            _mm_store_si128(reinterpret_cast<__m128i*>(ay1), y1);
            alignas(16) std::int32_t va[4], vb[4], vc[4], vd[4];
            for (int q = 0; q < 4; ++q) {
                const std::uint8_t* r0 = s.data + static_cast<std::size_t>(ay0[q]) * s.step;
                const std::uint8_t* r1 = s.data + static_cast<std::size_t>(ay1[q]) * s.step;
                va[q] = r0[ax0[q]];
                vb[q] = r0[ax1[q]];
                vc[q] = r1[ax0[q]];
                vd[q] = r1[ax1[q]];
            }
            a = _mm_load_si128(reinterpret_cast<const __m128i*>(va));
            b = _mm_load_si128(reinterpret_cast<const __m128i*>(vb));
            c = _mm_load_si128(reinterpret_cast<const __m128i*>(vc));
            d = _mm_load_si128(reinterpret_cast<const __m128i*>(vd));
        }
        const __m256d fx = _mm256_sub_pd(x, _mm256_cvtepi32_pd(x0)), fy = _mm256_sub_pd(y, _mm256_cvtepi32_pd(y0));
        const __m256d gx = _mm256_sub_pd(one, fx), gy = _mm256_sub_pd(one, fy);
        const __m256d pa = _mm256_cvtepi32_pd(a);
        const __m256d pb = _mm256_cvtepi32_pd(b);
        const __m256d pc = _mm256_cvtepi32_pd(c);
        const __m256d pd = _mm256_cvtepi32_pd(d);
        const __m256d top = _mm256_add_pd(_mm256_mul_pd(gx, pa), _mm256_mul_pd(fx, pb));
        const __m256d bottom = _mm256_add_pd(_mm256_mul_pd(gx, pc), _mm256_mul_pd(fx, pd));
        const __m256d r = _mm256_div_pd(_mm256_add_pd(_mm256_mul_pd(gy, top), _mm256_mul_pd(fy, bottom)), scale);
        _mm256_storeu_pd(out + i, r);
        vlo = _mm256_min_pd(vlo, r);
        vhi = _mm256_max_pd(vhi, r);
    }
    alignas(32) double l[4], h[4];
    _mm256_store_pd(l, vlo);
    _mm256_store_pd(h, vhi);
    for (int q = 0; q < 4; ++q) {
        *lo = std::min(*lo, l[q]);
        *hi = std::max(*hi, h[q]);
    }
    for (; i < n; ++i) {
        const double r = s(cv::Point2d(tx[i], ty[i]) + cv::Point2d(dx[i], dy[i]) * v);
        out[i] = r;
        *lo = std::min(*lo, r);
        *hi = std::max(*hi, r);
    }
}
#endif

int decodabilityGrade(double v) { return gradeAtLeast(v, {0.62, 0.50, 0.37, 0.25}); }

// How well measured widths fit whole modules: 1 when every width is a whole
// number of modules, 0 when one lies half-way between two.
double widthMargin(const double* w, int count, int modules, std::vector<int>* rounded)
{
    double sum = 0;
    for (int i = 0; i < count; ++i)
        sum += w[i];
    if (sum <= 0)
        return 0;
    double worst = 0;
    int total = 0;
    rounded->clear();
    for (int i = 0; i < count; ++i) {
        const double m = w[i] * modules / sum;
        const int r = std::max(1, static_cast<int>(std::lround(m)));
        rounded->push_back(r);
        total += r;
        worst = std::max(worst, std::fabs(m - r));
    }
    if (total != modules)
        return 0;
    return std::clamp(1.0 - worst / 0.5, 0.0, 1.0);
}

double patternMargin(const double* w, const std::vector<int>& ideal)
{
    std::vector<int> r;
    const int modules = [&] {
        int m = 0;
        for (int v : ideal)
            m += v;
        return m;
    }();
    const double v = widthMargin(w, static_cast<int>(ideal.size()), modules, &r);
    return r == ideal ? v : 0.0;
}

struct Scan {
    double sc = 0, rmin = 1, rmax = 0, ecMin = 1, ern = 0;
    std::vector<double> widths; // elements from the first bar to the last
    bool valid = false;
};

// Scan reflectance profile along one line: symbol contrast, the elements
// between crossings of the global threshold, edge contrast and defects.
Scan scanProfile(const std::vector<double>& prof)
{
    Scan s;
    if (prof.size() < 20)
        return s;
    for (double v : prof) {
        s.rmin = std::min(s.rmin, v);
        s.rmax = std::max(s.rmax, v);
    }
    s.sc = s.rmax - s.rmin;
    if (s.sc < 0.02)
        return s;
    const double gt = s.rmin + s.sc / 2;
    struct Element {
        double start, end, lo, hi;
        bool bar;
    };
    std::vector<Element> el;
    auto crossing = [&](std::size_t i) { // between i-1 and i
        const double a = prof[i - 1] - gt, b = prof[i] - gt;
        return static_cast<double>(i - 1) + a / (a - b);
    };
    double start = 0;
    bool bar = prof[0] < gt;
    double lo = prof[0], hi = prof[0];
    for (std::size_t i = 1; i < prof.size(); ++i) {
        const bool b = prof[i] < gt;
        if (b != bar) {
            const double e = crossing(i);
            el.push_back({start, e, lo, hi, bar});
            start = e;
            bar = b;
            lo = hi = prof[i];
        } else {
            lo = std::min(lo, prof[i]);
            hi = std::max(hi, prof[i]);
        }
    }
    el.push_back({start, static_cast<double>(prof.size() - 1), lo, hi, bar});
    // The quiet zones on either side are not elements.
    while (!el.empty() && !el.front().bar)
        el.erase(el.begin());
    while (!el.empty() && !el.back().bar)
        el.pop_back();
    if (el.size() < 17)
        return s;
    for (std::size_t i = 0; i < el.size(); ++i) {
        s.widths.push_back(el[i].end - el[i].start);
        // Element reflectance: a bar's darkest, a space's lightest value.
        if (i + 1 < el.size()) {
            const double space = el[i].bar ? el[i + 1].hi : el[i].hi;
            const double barR = el[i].bar ? el[i].lo : el[i + 1].lo;
            s.ecMin = std::min(s.ecMin, space - barR);
        }
        // Element reflectance non-uniformity: the deepest dip inside a space (or
        // bump inside a bar) between higher (lower) values on both of its sides.
        const int a = static_cast<int>(std::ceil(el[i].start)), b = static_cast<int>(std::floor(el[i].end));
        if (b - a >= 4) {
            const double sign = el[i].bar ? -1.0 : 1.0; // spaces: dips; bars: bumps
            std::vector<double> v;
            for (int k = std::max(a, 0); k <= b && k < static_cast<int>(prof.size()); ++k)
                v.push_back(sign * prof[static_cast<std::size_t>(k)]);
            std::vector<double> left(v.size()), right(v.size());
            for (std::size_t k = 0; k < v.size(); ++k)
                left[k] = k ? std::max(left[k - 1], v[k]) : v[k];
            for (std::size_t k = v.size(); k-- > 0;)
                right[k] = k + 1 < v.size() ? std::max(right[k + 1], v[k]) : v[k];
            for (std::size_t k = 1; k + 1 < v.size(); ++k)
                s.ern = std::max(s.ern, std::min(left[k - 1], right[k + 1]) - v[k]);
        }
    }
    s.valid = true;
    return s;
}

struct RowResult {
    Scan scan;
    int codewords = -1; // per row, from the element count
    std::vector<int> clusters;
    std::vector<int> values;     // per codeword, -1 when its pattern is none of the table's
    std::vector<double> margins; // per codeword
    double startStop = 0;
    bool reversed = false;
};

// Unused error correction grade of the rows (in scan order) or -1 when the
// codeword sequence cannot be put together: the row indicators give the rows,
// columns and error-correction level, the codewords' values in row order go
// through Reed-Solomon. A codeword whose pattern is unknown or of another
// row's cluster counts as an error. ISO/IEC 15415: UEC = 1 - 2t / (d - p), with
// p = 2 codewords kept for error detection.
// One codeword of a row from its 8 element widths: its cluster (-1 when the
// widths fit no codeword), its decode margin and its value (-1 when unknown).
void addCodeword(const double* w, RowResult* r)
{
    std::vector<int> rounded;
    const double m = widthMargin(w, 8, 17, &rounded);
    int cluster = -1;
    if (rounded.size() == 8 && m > 0 && std::all_of(rounded.begin(), rounded.end(), [](int x) { return x <= 6; }))
        cluster = ((rounded[0] - rounded[2] + rounded[4] - rounded[6]) % 9 + 9) % 9;
    r->clusters.push_back(cluster);
    r->margins.push_back(cluster >= 0 && cluster % 3 == 0 ? m : 0.0);
    r->values.push_back(cluster >= 0 ? pdf417::codewordValues()[static_cast<std::size_t>(patternKey(rounded)) & 0x1FFFF]
                                     : -1);
}

int unusedErrorCorrection(const std::vector<RowResult>& res, bool reversed, int offset, int perRow)
{
    if (perRow < 3)
        return -1;
    const int n = static_cast<int>(res.size());
    auto rowAt = [&](int row) -> const RowResult& { return res[static_cast<std::size_t>(reversed ? n - 1 - row : row)]; };
    // Row indicators: A = (rows - 1) / 3, B = 3 * level + (rows - 1) % 3, C = columns - 1.
    std::map<int, int> votes[3];
    for (int row = 0; row < n; ++row) {
        const RowResult& r = rowAt(row);
        if (r.codewords != perRow || r.values.size() != static_cast<std::size_t>(perRow))
            continue;
        const int left = r.values.front(), right = r.values.back();
        const int kind = (row + offset) % 3; // 0: left A, right C; 1: left B, right A; 2: left C, right B
        if (left >= 0 && left / 30 == row / 3)
            ++votes[kind][left % 30];
        if (right >= 0 && right / 30 == row / 3)
            ++votes[(kind + 2) % 3][right % 30];
    }
    int x[3];
    for (int i = 0; i < 3; ++i) {
        if (votes[i].empty())
            return -1;
        x[i] = std::max_element(votes[i].begin(), votes[i].end(), [](const auto& p, const auto& q) {
                   return p.second < q.second;
               })->first;
    }
    const int rows = 3 * x[0] + x[1] % 3 + 1, level = x[1] / 3, cols = x[2] + 1;
    if (rows != n || cols != perRow - 2 || level > 8)
        return -1;
    std::vector<int> sequence;
    sequence.reserve(static_cast<std::size_t>(rows * cols));
    for (int row = 0; row < rows; ++row) {
        const RowResult& r = rowAt(row);
        const int expect = ((row + offset) % 3) * 3;
        for (int c = 1; c <= cols; ++c) {
            const bool ok = r.codewords == perRow && r.values.size() == static_cast<std::size_t>(perRow) &&
                            r.clusters[static_cast<std::size_t>(c)] == expect && r.values[static_cast<std::size_t>(c)] >= 0;
            sequence.push_back(ok ? r.values[static_cast<std::size_t>(c)] : 0);
        }
    }
    const int ecc = 2 << level;
    const int errors = pdf417Errors(sequence, ecc);
    if (errors < 0)
        return 0;
    if (ecc <= 2)
        return errors == 0 ? 4 : 0;
    return gradeAtLeast(1.0 - 2.0 * errors / (ecc - 2), {0.62, 0.50, 0.37, 0.25});
}

const std::vector<int> kStart = {8, 1, 1, 1, 1, 1, 1, 3};
const std::vector<int> kStop = {7, 1, 1, 3, 1, 1, 1, 2, 1};

// The decoder's corners follow its row detection and may be off by modules:
// the outline of the symbol (solid start and stop bars, the outer rows'
// edges; spaces of up to six modules bridged) gives the rows' true direction.
void outlineCorners(const cv::Mat& grey, const Symbol& sym, cv::Point2d c[4])
{
    double x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (int i = 0; i < 4; ++i) {
        const cv::Point2d& p = c[i];
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    const cv::Rect2d box(x0, y0, x1 - x0, y1 - y0);
    const double grow = 0.25 * std::max(box.width, box.height) + 8;
    const cv::Rect win = cv::Rect(cv::Rect2d(box.x - grow, box.y - grow, box.width + 2 * grow, box.height + 2 * grow)) &
                         cv::Rect(0, 0, grey.cols, grey.rows);
    cv::Point2d quad[4];
    if (win.area() <= 0 || !outlineQuad(grey(win), sym.inverted, quad, 7, 15))
        return;
    // The outline's corners in the decoder's order: the rotation and
    // direction of the contour that lies nearest to the decoder's corners.
    double best = 1e300;
    int bestRot = 0, bestDir = 1;
    for (int dir : {1, -1})
        for (int rot = 0; rot < 4; ++rot) {
            double sum = 0;
            for (int i = 0; i < 4; ++i)
                sum += cv::norm(c[i] - quad[((rot + dir * i) % 4 + 4) % 4] - cv::Point2d(win.tl()));
            if (sum < best) {
                best = sum;
                bestRot = rot;
                bestDir = dir;
            }
        }
    cv::Point2d mapped[4];
    for (int i = 0; i < 4; ++i)
        mapped[i] = quad[((bestRot + bestDir * i) % 4 + 4) % 4] + cv::Point2d(win.tl());
    // Text, bars or a frame a few modules from the symbol join its outline: one far
    // larger than the decoder's quadrilateral, or with a corner far from its corner,
    // holds more than the symbol's rows, and the decoder's corners stand.
    const double w = (cv::norm(c[1] - c[0]) + cv::norm(c[2] - c[3])) / 2;
    const double h = (cv::norm(c[3] - c[0]) + cv::norm(c[2] - c[1])) / 2;
    const double reach = 0.35 * std::min(w, h) + 4;
    for (int i = 0; i < 4; ++i)
        if (cv::norm(mapped[i] - c[i]) > reach)
            return;
    std::vector<cv::Point2f> a(c, c + 4), b(mapped, mapped + 4);
    if (cv::contourArea(b) > 1.5 * cv::contourArea(a) + 16)
        return;
    std::copy(mapped, mapped + 4, c);
}

// Reflectance profiles across the symbol's quadrilateral.
struct QuadProfiles {
    const cv::Mat& grey;
    const cv::Point2d* c;

    // u, v in 0..1 of the quadrilateral, bilinear between its corners
    cv::Point2d at(double u, double v) const
    {
        const cv::Point2d top = c[0] + (c[1] - c[0]) * u, bottom = c[3] + (c[2] - c[3]) * u;
        return top + (bottom - top) * v;
    }
    // Profiles a little beyond the quadrilateral, so that the start and stop patterns lie inside.
    std::vector<double> profile(double v, int n) const
    {
        std::vector<double> p(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i)
            p[static_cast<std::size_t>(i)] = sample(grey, at(-0.04 + 1.08 * i / (n - 1), v));
        return p;
    }
};

// A rough count's profiles (600 scan lines of 128 columns at most) fit the buffer kept.
constexpr std::size_t kKeptProfile = 600 * 128;

// Rows: runs of scan lines whose binarised profiles agree. First and last scan line of
// each row, out of `lines`.
std::vector<std::pair<int, int>> findRows(const QuadProfiles& quad, double width, int lines, int columnsMax = 4000)
{
    const int coarse = std::min(std::clamp(static_cast<int>(width * 2), 100, 4000), columnsMax);
    const std::size_t n = static_cast<std::size_t>(coarse);
    // The points of every profile are those of QuadProfiles::profile, computed the same
    // way: what depends on the column alone (a point on the top and bottom sides)
    // once, the step between them per scan line.
    const cv::Point2d* c = quad.c;
    std::vector<double> tx(n), ty(n), dx(n), dy(n);
    for (int i = 0; i < coarse; ++i) {
        const double u = -0.04 + 1.08 * i / (coarse - 1);
        const cv::Point2d t = c[0] + (c[1] - c[0]) * u, b = c[3] + (c[2] - c[3]) * u, d = b - t;
        const std::size_t k = static_cast<std::size_t>(i);
        tx[k] = t.x;
        ty[k] = t.y;
        dx[k] = d.x;
        dy[k] = d.y;
    }
    // The profiles one after another in one buffer, written whole before it is read: up
    // to a rough count's size the thread's own (a fresh block costs page faults on every
    // count), beyond it a block of its own.
    const std::size_t total = static_cast<std::size_t>(lines) * n;
    thread_local std::vector<double> kept;
    std::unique_ptr<double[]> own;
    double* prof = nullptr;
    if (total <= kKeptProfile) {
        if (kept.size() < total)
            kept.resize(kKeptProfile);
        prof = kept.data();
    } else {
        own.reset(new double[total]);
        prof = own.get();
    }
    const Sampler sample(quad.grey);
    double lo = 1, hi = 0;
#ifdef MV_HAVE_X86_KERNELS
    const bool avx2 = simd_level() >= SimdLevel::Avx2;
#else
    const bool avx2 = false;
#endif
    for (int j = 0; j < lines; ++j) {
        const double v = (j + 0.5) / lines;
        double* p = prof + static_cast<std::size_t>(j) * n;
#ifdef MV_HAVE_X86_KERNELS
        if (avx2) {
            profileAvx2(sample, tx.data(), ty.data(), dx.data(), dy.data(), v, n, p, &lo, &hi);
            continue;
        }
#endif
        for (std::size_t i = 0; i < n; ++i) {
            const double s = sample(cv::Point2d(tx[i], ty[i]) + cv::Point2d(dx[i], dy[i]) * v);
            p[i] = s;
            lo = std::min(lo, s);
            hi = std::max(hi, s);
        }
    }
    // Each profile binarised as it is compared with the one before it.
    const double t = (lo + hi) / 2;
    std::vector<std::uint8_t> bins(2 * n);
    std::uint8_t* before = bins.data();
    std::uint8_t* now = before + n;
    for (std::size_t i = 0; i < n; ++i)
        before[i] = prof[i] < t;
    std::vector<std::pair<int, int>> rows;
    int first = 0;
    for (int j = 1; j <= lines; ++j) {
        bool same = false;
        if (j < lines) {
            const double* p = prof + static_cast<std::size_t>(j) * n;
            for (std::size_t i = 0; i < n; ++i)
                now[i] = p[i] < t;
            int diff = 0;
            for (std::size_t i = 0; i < n; ++i)
                diff += now[i] != before[i];
            same = diff * 25 < coarse;
            std::swap(before, now);
        }
        if (!same) {
            if (j - first >= 2)
                rows.emplace_back(first, j - 1);
            first = j;
        }
    }
    return rows;
}

// A scan through the middle of each row, its codewords read where its element count fits.
std::vector<RowResult> scanRows(const QuadProfiles& quad, const std::vector<std::pair<int, int>>& rows, int lines,
                                int samples)
{
    std::vector<RowResult> res;
    for (const auto& [a, b] : rows) {
        RowResult r;
        r.scan = scanProfile(quad.profile((a + b + 1) / 2.0 / lines, samples));
        if (!r.scan.valid) {
            res.push_back(r);
            continue;
        }
        std::vector<double> w = r.scan.widths;
        const std::size_t n = w.size();
        if (n >= 17 && (n - 17) % 8 == 0) {
            // The symbol may lie turned by half a turn in its quadrilateral.
            const double fwd = std::min(patternMargin(w.data(), kStart), patternMargin(w.data() + n - 9, kStop));
            std::vector<double> rw(w.rbegin(), w.rend());
            const double rev = std::min(patternMargin(rw.data(), kStart), patternMargin(rw.data() + n - 9, kStop));
            if (rev > fwd) {
                w = rw;
                r.reversed = true;
            }
            r.startStop = std::max(fwd, rev);
            r.codewords = static_cast<int>((n - 17) / 8);
            for (int k = 0; k < r.codewords; ++k)
                addCodeword(w.data() + 8 + 8 * k, &r);
        }
        res.push_back(r);
    }
    return res;
}

// A row whose element count does not fit (a damaged codeword splits or
// joins elements) is cut into codewords by position: 17 modules each after
// the start pattern; a codeword whose span does not hold 8 elements is lost.
void cutByPosition(RowResult& r, int perRow)
{
    std::vector<double> w = r.scan.widths;
    const std::size_t n = w.size();
    std::vector<double> rw(w.rbegin(), w.rend());
    const double fwd = std::max(patternMargin(w.data(), kStart), patternMargin(w.data() + n - 9, kStop));
    const double rev = std::max(patternMargin(rw.data(), kStart), patternMargin(rw.data() + n - 9, kStop));
    if (rev > fwd) {
        w = rw;
        r.reversed = true;
    }
    double total = 0;
    std::vector<double> edge(1, 0.0); // element starts, then the end
    for (double x : w)
        edge.push_back(total += x);
    const double module = total / (17.0 * perRow + 35);
    r.codewords = perRow;
    r.clusters.clear();
    r.margins.clear();
    r.values.clear();
    for (int k = 0; k < perRow; ++k) {
        const double x0 = (17.0 + 17.0 * k) * module;
        const auto first = std::min_element(edge.begin(), edge.end(), [&](double a, double b) {
            return std::fabs(a - x0) < std::fabs(b - x0);
        });
        const std::size_t e = static_cast<std::size_t>(first - edge.begin());
        if (std::fabs(*first - x0) < 0.5 * module && e + 8 < edge.size() &&
            std::fabs(edge[e + 8] - (x0 + 17 * module)) < 0.5 * module) {
            addCodeword(w.data() + e, &r);
        } else {
            r.clusters.push_back(-1);
            r.margins.push_back(0.0);
            r.values.push_back(-1);
        }
    }
}

// Row clusters cycle 0, 3, 6 from the top: the offset that most codewords agree with.
int clusterOffset(const std::vector<RowResult>& res, bool reversed)
{
    std::array<int, 3> votes{0, 0, 0};
    for (std::size_t i = 0; i < res.size(); ++i) {
        const std::size_t row = reversed ? res.size() - 1 - i : i;
        for (int cl : res[i].clusters)
            if (cl >= 0 && cl % 3 == 0)
                ++votes[static_cast<std::size_t>(((cl / 3) - static_cast<int>(row % 3) + 3) % 3)];
    }
    return static_cast<int>(std::max_element(votes.begin(), votes.end()) - votes.begin());
}

// The grades from the row scans: overall, start/stop, yield, unused error correction,
// modulation, decodability, defects.
std::vector<int> gradeRows(const std::vector<RowResult>& res, bool reversed, int offset, int perRow)
{
    int valid = 0;
    double ssSum = 0, modSum = 0, decSum = 0, defSum = 0, scWorst = 1;
    bool reflectanceOk = true;
    for (std::size_t i = 0; i < res.size(); ++i) {
        const RowResult& r = res[i];
        const std::size_t row = reversed ? res.size() - 1 - i : i;
        const int expect = static_cast<int>(((row % 3) + static_cast<std::size_t>(offset)) % 3) * 3;
        double worstMargin = r.codewords == perRow ? 1.0 : 0.0;
        if (r.codewords == perRow)
            for (std::size_t k = 0; k < r.clusters.size(); ++k) {
                const bool ok = r.clusters[k] == expect && r.margins[k] > 0;
                valid += ok;
                worstMargin = std::min(worstMargin, ok ? r.margins[k] : 0.0);
            }
        ssSum += decodabilityGrade(r.startStop);
        decSum += decodabilityGrade(worstMargin);
        if (r.scan.valid && r.scan.sc > 0) {
            modSum += gradeAtLeast(r.scan.ecMin / r.scan.sc, {0.70, 0.60, 0.50, 0.40});
            defSum += gradeAtMost(r.scan.ern / r.scan.sc, {0.15, 0.20, 0.25, 0.30});
            scWorst = std::min(scWorst, r.scan.sc);
            reflectanceOk = reflectanceOk && r.scan.rmin <= 0.5 * r.scan.rmax && r.scan.ecMin >= 0.15;
        } else {
            scWorst = 0;
        }
    }
    const double nRows = static_cast<double>(res.size());
    // Mean grades of the row scans, rounded down to a whole grade.
    auto mean = [&](double sum) { return static_cast<int>(std::floor(sum / nRows + 1e-9)); };
    const int startStop = mean(ssSum);
    const int yield = gradeAtLeast(static_cast<double>(valid) / (nRows * perRow), {0.71, 0.64, 0.57, 0.50});
    const int modulation = mean(modSum), decodability = mean(decSum), defects = mean(defSum);
    const int contrast = gradeAtLeast(scWorst, {0.70, 0.55, 0.40, 0.20});
    const int uec = unusedErrorCorrection(res, reversed, offset, perRow);
    int overall = std::min({startStop, yield, modulation, decodability, defects, contrast});
    if (uec >= 0)
        overall = std::min(overall, uec);
    if (!reflectanceOk)
        overall = 0;
    return {overall, startStop, yield, uec, modulation, decodability, defects};
}

// A symbol quad's mean width and height; false where they are too small or too
// large for its rows to be counted.
bool rowQuadSize(const cv::Point2d* c, double* width, double* height)
{
    *width = (cv::norm(c[1] - c[0]) + cv::norm(c[2] - c[3])) / 2;
    *height = (cv::norm(c[3] - c[0]) + cv::norm(c[2] - c[1])) / 2;
    return !(*width < 20 || *height < 6 || *width > 20000 || *height > 20000);
}

} // namespace

int pdf417Rows(const cv::Mat& grey, const Symbol& sym, int columnsMax, Pdf417RowScan* found)
{
    cv::Point2d c[4];
    if (found && found->outlined) {
        std::copy(found->corners, found->corners + 4, c);
    } else {
        std::copy(sym.corners, sym.corners + 4, c);
        outlineCorners(grey, sym, c);
        if (found) {
            std::copy(c, c + 4, found->corners);
            found->outlined = true;
        }
    }
    double width, height;
    if (!rowQuadSize(c, &width, &height))
        return 0;
    const QuadProfiles quad{grey, c};
    const int lines = std::clamp(static_cast<int>(height * 2), 24, 600);
    std::vector<std::pair<int, int>> rows = findRows(quad, width, lines, columnsMax);
    const int count = static_cast<int>(rows.size());
    if (found && columnsMax >= 4000) {
        found->lines = lines;
        found->rows = std::move(rows);
    }
    return count;
}

int pdf417RowsRough(const cv::Mat& grey, const Symbol& sym, int columnsMax)
{
    const cv::Point2d* c = sym.corners;
    double width, height;
    if (!rowQuadSize(c, &width, &height))
        return 0;
    const QuadProfiles quad{grey, c};
    const int lines = std::clamp(static_cast<int>(height * 2), 24, 600);
    const std::vector<std::pair<int, int>> rows = findRows(quad, width, lines, columnsMax);
    if (rows.size() < 3)
        return 0;
    // Scan lines across the rows (corners off by more than a row) cut them into runs of
    // uneven length with gaps between them: rows of one height, the outer two perhaps
    // cut short, that cover the symbol are the symbol's.
    std::vector<int> len;
    int covered = 0;
    for (const auto& [a, b] : rows) {
        len.push_back(b - a + 1);
        covered += b - a + 1;
    }
    std::vector<int> sorted(len);
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(sorted.size() / 2), sorted.end());
    const double median = sorted[sorted.size() / 2];
    for (std::size_t k = 0; k < len.size(); ++k)
        if (len[k] > 1.25 * median + 2 || (k > 0 && k + 1 < len.size() && len[k] < 0.75 * median))
            return 0;
    return covered >= 0.8 * lines ? static_cast<int>(rows.size()) : 0;
}

std::vector<int> gradePdf417(const cv::Mat& grey, const Symbol& sym, const Pdf417RowScan* known)
{
    // The outline and the rows are those pdf417Rows finds: taken from its scan where given.
    cv::Point2d c[4];
    if (known && known->outlined) {
        std::copy(known->corners, known->corners + 4, c);
    } else {
        std::copy(sym.corners, sym.corners + 4, c);
        outlineCorners(grey, sym, c);
    }
    const double width = (cv::norm(c[1] - c[0]) + cv::norm(c[2] - c[3])) / 2;
    const double height = (cv::norm(c[3] - c[0]) + cv::norm(c[2] - c[1])) / 2;
    if (width < 20 || height < 6 || width > 20000 || height > 20000)
        return {};
    const QuadProfiles quad{grey, c};
    const int lines = std::clamp(static_cast<int>(height * 2), 24, 600);
    const std::vector<std::pair<int, int>> rows =
        known && known->lines == lines ? known->rows : findRows(quad, width, lines);
    if (rows.empty())
        return {};
    const int samples = std::clamp(static_cast<int>(width * 4), 200, 8000);
    std::vector<RowResult> res = scanRows(quad, rows, lines, samples);
    // Codewords per row: the most frequent count; rows turned the other way agree on the direction.
    std::map<int, int> counts;
    int reversedRows = 0;
    for (const RowResult& r : res) {
        if (r.codewords > 0)
            ++counts[r.codewords];
        reversedRows += r.reversed;
    }
    if (counts.empty())
        return {};
    const int perRow = std::max_element(counts.begin(), counts.end(), [](const auto& x, const auto& y) {
                           return x.second < y.second;
                       })->first;
    for (RowResult& r : res)
        if (r.scan.valid && r.codewords != perRow && r.scan.widths.size() >= 17)
            cutByPosition(r, perRow);
    const bool reversed = reversedRows * 2 > static_cast<int>(res.size());
    return gradeRows(res, reversed, clusterOffset(res, reversed), perRow);
}

namespace {

// Whether `count` runs match a guard pattern's module widths (`modules` in all), each
// within eight tenths of a module and a pixel (the binarizer's bias and blur), their
// deviations together within half the pattern's width.
bool guardFits(const int* runs, const int* ideal, int count, int modules)
{
    int total = 0;
    for (int k = 0; k < count; ++k)
        total += runs[k];
    const double unit = static_cast<double>(total) / modules;
    if (unit < 0.75)
        return false;
    double deviation = 0;
    for (int k = 0; k < count; ++k) {
        const double off = std::fabs(runs[k] - ideal[k] * unit);
        if (off > 0.8 * unit + 1)
            return false;
        deviation += off;
    }
    return deviation <= 0.5 * total;
}

// Whether eight runs may be a codeword of modules of `unit` pixels: seventeen modules
// in all, none over six, within a fifth and the binarizer's pixel.
bool codewordFits(const int* runs, double unit)
{
    int total = 0;
    for (int k = 0; k < 8; ++k) {
        if (runs[k] > 6.8 * unit + 1)
            return false;
        total += runs[k];
    }
    return std::fabs(total - 17 * unit) <= 3.4 * unit + 2;
}

// v rearranged so that its k-th element is the order[k]-th one before.
template <class T>
void permuted(std::vector<T>& v, const std::vector<std::size_t>& order)
{
    std::vector<T> out;
    out.reserve(v.size());
    for (const std::size_t k : order)
        out.push_back(v[k]);
    v = std::move(out);
}

} // namespace

std::vector<GuardSign> pdf417Guards(const cv::Mat& grey, int band, LineBuffers& b, int* loose)
{
    if (loose)
        *loose = 0;
    // The start pattern and the stop pattern, bar first, and both the other way round
    // (the reversed start pattern begins with its wide space).
    static const int kStart[8] = {8, 1, 1, 1, 1, 1, 1, 3}, kStartBack[8] = {3, 1, 1, 1, 1, 1, 1, 8};
    static const int kStop[9] = {7, 1, 1, 3, 1, 1, 1, 2, 1}, kStopBack[9] = {1, 2, 1, 1, 1, 3, 1, 1, 7};
    std::vector<GuardSign> found, lineFound;
    std::vector<char> codeword; // beside lineFound: a codeword lies on the symbol's side
    // Beside lineFound: the eight runs on the symbol's side, nearest the pattern first
    // (the first -1 where the line ends before them), and the pattern's module.
    std::vector<std::array<int, 8>> besideRuns;
    std::vector<double> units;
    std::vector<int> positions; // where each run of a line starts
    std::vector<int> wideRuns;  // the runs of a line that may be a pattern's wide one
    std::vector<char> scanned;  // of the lines 1, 1 + stride, ...
    std::vector<int> pending;   // lines to scan
    std::vector<std::size_t> order;
    for (int dir = 0; dir < 2; ++dir) {
        const int lines = dir == 0 ? grey.rows : grey.cols, n = dir == 0 ? grey.cols : grey.rows;
        if (n < 17)
            continue;
        const std::ptrdiff_t step = dir == 0 ? 1 : static_cast<std::ptrdiff_t>(grey.step[0]);
        // The mean of many modules around a pixel: a wide bar's inside and the seams of
        // its modules keep their state.
        const int stride = lines > 1024 ? 4 : 2, reach = std::max(48, n / 16);
        b.tileColumns = 0;
        // A line is scanned where it may belong to three running: every third one first, then
        // the lines beside each one that crosses a pattern, until none does. Any three lines
        // running hold one of every third, so the patterns kept, and the lines a walk along
        // one visits, are those of a scan of every line; most lines of a frame cross none.
        auto scanLine = [&](int l) {
            const std::size_t before = lineFound.size();
            const std::uint8_t* p = dir == 0 ? grey.ptr<std::uint8_t>(l) : grey.ptr<std::uint8_t>(0) + l;
            const int offset = signRuns(p, n, step, reach, band, b, lines - l);
            const std::vector<int>& runs = b.runs;
            // Each pattern is sought at its wide bar (or wide space): a run of 4 pixels or
            // more, where a line through noise and texture mostly has short runs.
            positions.resize(runs.size() + 1);
            positions[0] = offset;
            for (std::size_t i = 0; i < runs.size(); ++i)
                positions[i + 1] = positions[i] + runs[i];
            const std::ptrdiff_t size = static_cast<std::ptrdiff_t>(runs.size());
            // The wide run is at least 1.8 times the thin one beside it, whichever side
            // that lies (a line through noise has runs of about one length). The runs that
            // may be one are listed first without a branch: which of them are follows no
            // pattern a branch predictor could learn.
            wideRuns.resize(runs.size());
            std::size_t wideCount = 0;
            for (std::ptrdiff_t w = 0; w < size; ++w) {
                const int wide = runs[static_cast<std::size_t>(w)];
                const int thinAfter = w + 1 < size ? runs[static_cast<std::size_t>(w + 1)] : wide;
                const int thinBefore = w > 0 ? runs[static_cast<std::size_t>(w - 1)] : wide;
                wideRuns[wideCount] = static_cast<int>(w);
                wideCount += static_cast<std::size_t>((wide >= 4) & (5 * wide >= 9 * std::min(thinAfter, thinBefore)));
            }
            for (std::size_t c = 0; c < wideCount; ++c) {
                const std::ptrdiff_t w = wideRuns[c];
                const int wide = runs[static_cast<std::size_t>(w)];
                // The wide run first (start, stop), last (stop reversed) or the eighth
                // of the start pattern reversed, whose wide space comes first. The wide
                // run's own share of the pattern's width (guardFits' first test, in whole
                // numbers and a little wider) refuses most places before the full test.
                auto mayFit = [&](std::ptrdiff_t from, int count, int modules, int ideal) {
                    const int total = positions[static_cast<std::size_t>(from + count)] - positions[static_cast<std::size_t>(from)];
                    return 4 * total >= 3 * modules && 5 * std::abs(modules * wide - ideal * total) <= 4 * total + 5 * modules + 5;
                };
                int count = 0;
                std::ptrdiff_t i = 0;
                bool spaceFirst = false, after = true;
                if (w + 8 <= size && mayFit(w, 8, 17, 8) && guardFits(&runs[static_cast<std::size_t>(w)], kStart, 8, 17)) {
                    count = 8;
                    i = w;
                } else if (w >= 7 && mayFit(w - 7, 8, 17, 8) &&
                           guardFits(&runs[static_cast<std::size_t>(w - 7)], kStartBack, 8, 17)) {
                    count = 8;
                    i = w - 7;
                    spaceFirst = true;
                    after = false;
                } else if (w + 9 <= size && mayFit(w, 9, 18, 7) && guardFits(&runs[static_cast<std::size_t>(w)], kStop, 9, 18)) {
                    count = 9;
                    i = w;
                    after = false;
                } else if (w >= 8 && mayFit(w - 8, 9, 18, 7) &&
                           guardFits(&runs[static_cast<std::size_t>(w - 8)], kStopBack, 9, 18)) {
                    count = 9;
                    i = w - 8;
                }
                if (count == 0)
                    continue;
                const int pos = positions[static_cast<std::size_t>(i)], span = positions[static_cast<std::size_t>(i + count)] - pos;
                // The row's codeword beside the pattern on the symbol's side: after the
                // start pattern, before the stop pattern (the other way round reversed).
                const std::ptrdiff_t first = after ? i + count : i - 8;
                const bool beside = first >= 0 && first + 8 <= size &&
                                    codewordFits(&runs[static_cast<std::size_t>(first)], span / (count + 9.0));
                const bool barsDark = ((i % 2 == 0) == b.firstDark) != spaceFirst;
                lineFound.push_back({l, pos, pos + span, dir == 1, barsDark ? 1 : 2});
                codeword.push_back(beside);
                std::array<int, 8> far{-1};
                if (first >= 0 && first + 8 <= size)
                    for (std::ptrdiff_t k = 0; k < 8; ++k)
                        far[static_cast<std::size_t>(k)] = runs[static_cast<std::size_t>(after ? first + k : first + 7 - k)];
                besideRuns.push_back(far);
                units.push_back(span / (count == 8 ? 17.0 : 18.0));
            }
            return lineFound.size() > before;
        };
        const int count = (lines - 2 + stride) / stride; // lines 1, 1 + stride, ... below `lines`
        scanned.assign(static_cast<std::size_t>(std::max(0, count)), 0);
        for (int k = 0; k < count; k += 3) {
            pending.assign(1, k);
            while (!pending.empty()) {
                const int j = pending.back();
                pending.pop_back();
                if (scanned[static_cast<std::size_t>(j)])
                    continue;
                scanned[static_cast<std::size_t>(j)] = 1;
                if (!scanLine(1 + j * stride))
                    continue;
                if (j > 0)
                    pending.push_back(j - 1);
                if (j + 1 < count)
                    pending.push_back(j + 1);
            }
        }
        // Back in the order of the lines, each line's patterns in the order along it.
        order.resize(lineFound.size());
        std::iota(order.begin(), order.end(), std::size_t{0});
        std::stable_sort(order.begin(), order.end(),
                         [&](std::size_t x, std::size_t y) { return lineFound[x].line < lineFound[y].line; });
        permuted(lineFound, order);
        permuted(codeword, order);
        permuted(besideRuns, order);
        permuted(units, order);
        // The bars run across the symbol's rows: a pattern stands where the lines on
        // either side of it cross one of its polarity too, over the same place. Where it
        // keeps its place from line to line (a symbol near the axes), a line through a row
        // crosses the row's codeword beside it too: text and bars beside a wide bar seldom
        // make one. Turned further, a line drifts across rows within a codeword.
        auto besideAt = [&](const GuardSign& g, int line) -> const GuardSign* {
            auto h = std::lower_bound(lineFound.begin(), lineFound.end(), line,
                                      [](const GuardSign& f, int at) { return f.line < at; });
            for (; h != lineFound.end() && h->line == line; ++h)
                if (h->polarity == g.polarity && h->from < g.to && g.from < h->to)
                    return &*h;
            return nullptr;
        };
        // The rows of a symbol hold different codewords beside the same pattern, while a
        // linear code's bars show the same runs on every line across them (its quiet zone
        // and bars make a light start pattern now and then): some line the pattern runs on
        // shows a codeword beside it that differs from this line's by a module and a half
        // in a run, beyond a pixel's jitter of the edges. The 64 lines on either side cross
        // rows of 128 pixels and more, and keep the walk short along a tall linear code.
        auto rowsDiffer = [&](std::size_t j) {
            const std::array<int, 8>& own = besideRuns[j];
            if (own[0] < 0)
                return false;
            const double least = 1.5 * units[j];
            for (const int way : {-1, 1}) {
                const GuardSign* at = &lineFound[j];
                for (int line = at->line + way * stride, left = 64; left > 0 && (at = besideAt(*at, line)) != nullptr;
                     line += way * stride, --left) {
                    const std::array<int, 8>& other = besideRuns[static_cast<std::size_t>(at - lineFound.data())];
                    if (other[0] < 0)
                        continue;
                    for (std::size_t k = 0; k < 8; ++k)
                        if (std::abs(own[k] - other[k]) >= least)
                            return true;
                }
            }
            return false;
        };
        for (std::size_t j = 0; j < lineFound.size(); ++j) {
            const GuardSign& g = lineFound[j];
            const GuardSign* before = besideAt(g, g.line - stride);
            const GuardSign* next = before ? besideAt(g, g.line + stride) : nullptr;
            if (!next)
                continue;
            // A pattern turned past 45 degrees off the lines crosses those of the other
            // direction at less than 45 (a drift of one pixel a line, up to the edges'
            // jitter): one that jumps further is text or texture.
            const double drift = std::abs(next->from + next->to - before->from - before->to) / (4.0 * stride);
            if (!(codeword[j] || drift > 0.05))
                continue;
            // Loose: beside a row's codeword and drifting no faster than a symbol's pattern.
            if (loose && codeword[j] && drift <= 1.5)
                *loose |= g.polarity;
            if (drift <= 1.5 && rowsDiffer(j))
                found.push_back(g);
        }
        lineFound.clear();
        codeword.clear();
        besideRuns.clear();
        units.clear();
    }
    return found;
}

} // namespace mv::dc
