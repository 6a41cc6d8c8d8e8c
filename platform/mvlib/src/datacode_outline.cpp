// Outline of a data code window: the dark structure closed over its light
// modules and its four sides fitted as straight lines.

#include "datacode_find_internal.h"
#include "simd_internal.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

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
        // The last round's weights would serve no further round.
        for (std::size_t i = 0; i < pts.size() && round + 1 < 5; ++i) {
            const double r = std::fabs((pts[i].x - x0) * -vy + (pts[i].y - y0) * vx);
            w[i] = r <= c ? 1.0 : c / r;
        }
    }
    return cv::Vec4f(static_cast<float>(vx), static_cast<float>(vy), static_cast<float>(x0), static_cast<float>(y0));
}

// The first set byte of m in [x, end), end where none: eight bytes at a time.
inline int nextSet(const std::uint8_t* m, int x, int end)
{
    for (; x + 8 <= end; x += 8) {
        std::uint64_t v;
        std::memcpy(&v, m + x, 8);
        if (v)
            return x + __builtin_ctzll(v) / 8;
    }
    while (x < end && !m[x])
        ++x;
    return x;
}

// The first clear byte of m in [x, end), end where none: eight bytes at a time
// (the lowest byte the zero-byte test flags is the first zero byte).
inline int nextClear(const std::uint8_t* m, int x, int end)
{
    for (; x + 8 <= end; x += 8) {
        std::uint64_t v;
        std::memcpy(&v, m + x, 8);
        const std::uint64_t zero = (v - 0x0101010101010101ULL) & ~v & 0x8080808080808080ULL;
        if (zero)
            return x + __builtin_ctzll(zero) / 8;
    }
    while (x < end && m[x])
        ++x;
    return x;
}

// The runs of set pixels of a mask, row by row: the median run along every
// second row (runs cut off by the right edge left out; -1 with fewer than eight)
// and, where pieces are asked for, the share of the set pixels that lie in
// 8-connected pieces of at most maxArea pixels (its runs joined row to row).
struct MaskRuns {
    int medianRun = -1;
    double smallShare(double maxArea) const;

    struct Run {
        int x0, x1, parent;
        double area;
    };
    std::vector<Run> runs;
    std::vector<int> lengths; // of the runs along every second row
};

double MaskRuns::smallShare(double maxArea) const
{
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

void scanRuns(const cv::Mat& mask, bool pieces, MaskRuns& out)
{
    std::vector<int>& lengths = out.lengths;
    lengths.clear();
    std::vector<MaskRuns::Run>& runs = out.runs;
    runs.clear();
    auto root = [&](int i) {
        while (runs[static_cast<std::size_t>(i)].parent != i) {
            MaskRuns::Run& r = runs[static_cast<std::size_t>(i)];
            r.parent = runs[static_cast<std::size_t>(r.parent)].parent;
            i = r.parent;
        }
        return i;
    };
    std::size_t prev0 = 0, prev1 = 0; // runs of the previous row
    for (int y = 0; y < mask.rows; ++y) {
        if (!pieces && (y & 1))
            continue;
        const std::uint8_t* m = mask.ptr<std::uint8_t>(y);
        const std::size_t cur0 = runs.size();
        std::size_t p = prev0;
        for (int x = nextSet(m, 0, mask.cols); x < mask.cols; x = nextSet(m, x, mask.cols)) {
            const int x0 = x;
            x = nextClear(m, x, mask.cols);
            if (!(y & 1) && x < mask.cols)
                lengths.push_back(x - x0);
            if (!pieces)
                continue;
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
    out.medianRun = -1;
    if (lengths.size() >= 8) {
        std::nth_element(lengths.begin(), lengths.begin() + static_cast<std::ptrdiff_t>(lengths.size() / 2),
                         lengths.end());
        out.medianRun = lengths[lengths.size() / 2];
    }
}

// The corners of a polygon of four (poly, from the contour's hull) moved to where its
// sides, each refitted to the contour points along its middle part, meet. False where a
// side is too short, two sides run parallel or a corner moves too far.
bool refitSides(const std::vector<cv::Point>& poly, const std::vector<cv::Point>& corners, int shrink, double perimeter,
                cv::Point2d quad[4])
{
    // The contour is kept as its corners (in the closed mask's pixels): between two of
    // them a straight run of unit steps, each pixel scaled back by the shrink.
    auto scaled = [shrink](const cv::Point& p) {
        return cv::Point(p.x * shrink + (shrink - 1) / 2, p.y * shrink + (shrink - 1) / 2);
    };
    // Each side refitted to the contour points along its middle part. Points near a
    // side's middle part lie in its box widened by the tolerance (and a pixel more).
    struct Side {
        cv::Point2d a, d, n;
        double len, tol, xlo, xhi, ylo, yhi;
        std::vector<cv::Point2f> pts;
    } sides[4];
    for (int i = 0; i < 4; ++i) {
        Side& e = sides[i];
        const cv::Point2d b = poly[static_cast<std::size_t>((i + 1) % 4)];
        e.a = poly[static_cast<std::size_t>(i)];
        e.d = b - e.a;
        e.len = cv::norm(e.d);
        if (e.len < 8)
            return false;
        e.n = cv::Point2d(-e.d.y / e.len, e.d.x / e.len);
        e.tol = std::max(2.0, 0.06 * e.len);
        e.xlo = std::min(e.a.x, b.x) - e.tol - 1;
        e.xhi = std::max(e.a.x, b.x) + e.tol + 1;
        e.ylo = std::min(e.a.y, b.y) - e.tol - 1;
        e.yhi = std::max(e.a.y, b.y) + e.tol + 1;
    }
    // Every pixel of the contour in order, once for all four sides; a run whose box
    // misses a side's is passed over whole for that side.
    for (std::size_t c = 0; c < corners.size(); ++c) {
        const cv::Point from = corners[c], to = corners[c + 1 < corners.size() ? c + 1 : 0];
        const cv::Point u = scaled(from), v = scaled(to);
        const int rx0 = std::min(u.x, v.x), rx1 = std::max(u.x, v.x), ry0 = std::min(u.y, v.y), ry1 = std::max(u.y, v.y);
        const cv::Point step((to.x > from.x) - (to.x < from.x), (to.y > from.y) - (to.y < from.y));
        const int steps = corners.size() == 1 ? 1 : std::max(std::abs(to.x - from.x), std::abs(to.y - from.y));
        for (Side& e : sides) {
            if (rx1 < e.xlo || rx0 > e.xhi || ry1 < e.ylo || ry0 > e.yhi)
                continue;
            for (int k = 0; k < steps; ++k) {
                const cv::Point p = scaled(from + step * k);
                if (p.x < e.xlo || p.x > e.xhi || p.y < e.ylo || p.y > e.yhi)
                    continue;
                const cv::Point2d q = cv::Point2d(p) - e.a;
                const double t = q.dot(e.d) / (e.len * e.len);
                if (t > 0.12 && t < 0.88 && std::fabs(q.dot(e.n)) < e.tol)
                    e.pts.emplace_back(static_cast<float>(p.x), static_cast<float>(p.y));
            }
        }
    }
    cv::Vec4f lines[4];
    for (int i = 0; i < 4; ++i) {
        const Side& e = sides[i];
        // A side with no contour along it (a chord across a corner cut off by the
        // window's edge) is taken as the chord itself.
        if (e.pts.size() < 6)
            lines[i] = cv::Vec4f(static_cast<float>(e.d.x / e.len), static_cast<float>(e.d.y / e.len),
                                 static_cast<float>(e.a.x), static_cast<float>(e.a.y));
        else
            lines[i] = fitLineHuber(e.pts);
    }
    for (int i = 0; i < 4; ++i) {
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
    return true;
}

// Bit-packed rows of a binary mask (bit x % 64 of word x / 64), each row
// followed by a spare word and the whole led by one: a dilation by at most 63
// pixels spills into the spare words, never into the next row, so every row is
// dilated in one pass over the whole buffer.
struct CloseBits {
    int rows = 0, cols = 0, words = 0, stride = 0;
    std::vector<std::uint64_t> a, b, c, acc;
    std::uint64_t* row(std::vector<std::uint64_t>& v, int y) const
    {
        return v.data() + 1 + static_cast<std::size_t>(y) * static_cast<std::size_t>(stride);
    }
};

#ifdef MV_HAVE_X86_KERNELS
// dilateBits' two loops four words at a time: each word of out grown by a pixel either
// side from in (words i - 1 .. i + 1), for i in [1, end) with end + 1 words readable;
// and o OR-ed with s. Both answer where the caller's word loop goes on.
MV_TARGET_AVX2 std::size_t growWordsAvx2(const std::uint64_t* in, std::uint64_t* out, std::size_t end)
{
    std::size_t i = 1;
    for (; i + 4 <= end; i += 4) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i));
        const __m256i l = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i - 1));
        const __m256i r = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i + 1));
        const __m256i v = _mm256_or_si256(_mm256_or_si256(_mm256_or_si256(a, _mm256_slli_epi64(a, 1)), _mm256_srli_epi64(l, 63)),
                                          _mm256_or_si256(_mm256_srli_epi64(a, 1), _mm256_slli_epi64(r, 63)));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), v);
    }
    return i;
}

MV_TARGET_AVX2 std::size_t orWordsAvx2(std::uint64_t* o, const std::uint64_t* s, std::size_t count)
{
    std::size_t j = 0;
    for (; j + 4 <= count; j += 4)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(o + j),
                            _mm256_or_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(o + j)),
                                            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + j))));
    return j;
}

// closeBinaryMask's packing of a row (the top bit of each byte) and unpacking of its
// complement (each byte 255 where its bit is clear), 32 pixels at a time; both answer
// where the caller's loop goes on.
MV_TARGET_AVX2 int packRowAvx2(const std::uint8_t* p, std::uint64_t* r, int cols)
{
    int x = 0;
    for (; x + 32 <= cols; x += 32) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + x));
        r[x / 64] |= static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm256_movemask_epi8(v))) << (x % 64);
    }
    return x;
}

MV_TARGET_AVX2 int unpackRowAvx2(const std::uint64_t* r, std::uint8_t* p, int cols)
{
    // Byte k of the 32 takes byte k / 8 of the bits, then its own bit of it.
    const __m256i spread = _mm256_setr_epi8(0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 3, 3,
                                            3, 3, 3, 3, 3, 3);
    const __m256i bitOf = _mm256_setr_epi8(1, 2, 4, 8, 16, 32, 64, -128, 1, 2, 4, 8, 16, 32, 64, -128, 1, 2, 4, 8, 16, 32,
                                           64, -128, 1, 2, 4, 8, 16, 32, 64, -128);
    int x = 0;
    for (; x + 32 <= cols; x += 32) {
        const int b = static_cast<int>(static_cast<std::uint32_t>(r[x / 64] >> (x % 64)));
        const __m256i v = _mm256_shuffle_epi8(_mm256_set1_epi32(b), spread);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(p + x),
                            _mm256_cmpeq_epi8(_mm256_and_si256(v, bitOf), _mm256_setzero_si256()));
    }
    return x;
}
#endif

// Dilates the packed rows src into dst by the kernel rows' half-widths (row i
// spans half[i] either side of the anchor's column, -1 for an empty row);
// pixels outside the mask count for nothing. src's spare words and the bits
// past the last column must be zero; dst's may not be. src is left as it was;
// tmp and tmp2 are scratch.
void dilateBits(CloseBits& m, std::vector<std::uint64_t>& src, std::vector<std::uint64_t>& tmp,
                std::vector<std::uint64_t>& tmp2, std::vector<std::uint64_t>& dst, const std::vector<int>& half)
{
    const int k = static_cast<int>(half.size());
    const int anchor = k / 2;
    const int maxHalf = *std::max_element(half.begin(), half.end());
    const std::size_t n = src.size();
#ifdef MV_HAVE_X86_KERNELS
    const bool avx2 = simd_level() == SimdLevel::Avx2;
#endif
    std::fill(dst.begin(), dst.end(), 0);
    std::vector<std::uint64_t>* cur = &src;
    for (int d = 0; d <= maxHalf; ++d) {
        if (d > 0) {
            // One more pixel either side: the rows' dilation by d from that by d - 1.
            std::vector<std::uint64_t>* next = cur == &tmp ? &tmp2 : &tmp;
            const std::uint64_t* in = cur->data();
            std::uint64_t* out = next->data();
            out[0] = 0;
            out[n - 1] = 0;
            std::size_t i = 1;
#ifdef MV_HAVE_X86_KERNELS
            if (avx2)
                i = growWordsAvx2(in, out, n - 1);
#endif
            for (; i + 1 < n; ++i)
                out[i] = in[i] | (in[i] << 1) | (in[i - 1] >> 63) | (in[i] >> 1) | (in[i + 1] << 63);
            cur = next;
        }
        const std::size_t span = static_cast<std::size_t>(m.stride);
        for (int i = 0; i < k; ++i) {
            if (half[static_cast<std::size_t>(i)] != d)
                continue;
            const int dy = i - anchor;
            const int y0 = std::max(0, -dy), y1 = std::min(m.rows, m.rows - dy);
            if (y0 >= y1)
                continue;
            std::uint64_t* o = m.row(dst, y0);
            const std::uint64_t* s = m.row(*cur, y0 + dy);
            const std::size_t count = static_cast<std::size_t>(y1 - y0) * span;
            std::size_t j = 0;
#ifdef MV_HAVE_X86_KERNELS
            if (avx2)
                j = orWordsAvx2(o, s, count);
#endif
            for (; j < count; ++j)
                o[j] |= s[j];
        }
    }
}

} // namespace

// Closing of a 0/255 mask by OpenCV's k x k ellipse, in place, bit for bit as
// cv::morphologyEx(MORPH_CLOSE) with its default border (pixels outside count
// for nothing): on packed rows, each kernel row's span a horizontal dilation of
// the rows, the kernel rows OR-ed shifted; the erosion the complement's dilation.
void closeBinaryMask(cv::Mat& mask, int k)
{
    CV_Assert(mask.type() == CV_8UC1);
    // An even ellipse is off-centre by a pixel, and the packed rows take odd
    // kernels up to 127: others go to OpenCV, whose result this one matches.
    if (k < 1 || k > 127 || k % 2 == 0) {
        if (!mask.empty())
            cv::morphologyEx(mask, mask, cv::MORPH_CLOSE,
                             cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(std::max(1, k), std::max(1, k))));
        return;
    }
    thread_local int cachedK = -1;
    thread_local std::vector<int> half;
    if (cachedK != k) {
        const cv::Mat e = cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(k, k));
        half.assign(static_cast<std::size_t>(k), -1);
        for (int i = 0; i < k; ++i) {
            const std::uint8_t* r = e.ptr<std::uint8_t>(i);
            int first = -1, last = -1, count = 0;
            for (int j = 0; j < k; ++j)
                if (r[j]) {
                    if (first < 0)
                        first = j;
                    last = j;
                    ++count;
                }
            // The ellipse's rows are single spans centred on the anchor's column.
            CV_Assert(first < 0 || (count == last - first + 1 && first + last == k - 1));
            half[static_cast<std::size_t>(i)] = first < 0 ? -1 : (last - first) / 2;
        }
        cachedK = k;
    }
    if (mask.empty())
        return;
    // The thread's buffers; the loops below take plain copies of their sizes and
    // pointers, as every use of a thread-local may look its address up again.
    thread_local CloseBits bits;
    CloseBits& m = bits;
    const int rows = mask.rows, cols = mask.cols, words = (cols + 63) / 64;
    const std::size_t stride = static_cast<std::size_t>(words) + 1;
    m.rows = rows;
    m.cols = cols;
    m.words = words;
    m.stride = static_cast<int>(stride);
    const std::size_t n = 2 + static_cast<std::size_t>(rows) * stride;
    for (auto* v : {&m.a, &m.b, &m.c, &m.acc})
        v->assign(n, 0);
#ifdef MV_HAVE_X86_KERNELS
    const bool avx2 = simd_level() == SimdLevel::Avx2;
#endif
    // Pack: the top bit of eight bytes at once gathered into one byte.
    std::uint64_t* const packed = m.a.data() + 1;
    for (int y = 0; y < rows; ++y) {
        const std::uint8_t* p = mask.ptr<std::uint8_t>(y);
        std::uint64_t* r = packed + static_cast<std::size_t>(y) * stride;
        int x = 0;
#ifdef MV_HAVE_X86_KERNELS
        if (avx2)
            x = packRowAvx2(p, r, cols);
#endif
#ifdef __SSE2__
        for (; x + 16 <= cols; x += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + x));
            r[x / 64] |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(v))) << (x % 64);
        }
#endif
        for (; x + 8 <= cols; x += 8) {
            std::uint64_t v;
            std::memcpy(&v, p + x, 8);
            const std::uint64_t b = (((v >> 7) & 0x0101010101010101ULL) * 0x0102040810204080ULL) >> 56;
            r[x / 64] |= b << (x % 64);
        }
        for (; x < cols; ++x)
            r[x / 64] |= static_cast<std::uint64_t>(p[x] >> 7) << (x % 64);
    }
    dilateBits(m, m.a, m.b, m.c, m.acc, half);
    // The complement, its spare words and bits past the last column cleared.
    const std::uint64_t lastMask = (cols % 64) ? (~std::uint64_t(0) >> (64 - cols % 64)) : ~std::uint64_t(0);
    std::uint64_t* const dilated = m.acc.data() + 1;
    for (int y = 0; y < rows; ++y) {
        std::uint64_t* r = dilated + static_cast<std::size_t>(y) * stride;
        for (int i = 0; i < words; ++i)
            r[i] = ~r[i];
        r[words - 1] &= lastMask;
        r[words] = 0;
    }
    m.acc.front() = 0;
    m.acc.back() = 0;
    dilateBits(m, m.acc, m.b, m.c, m.a, half);
    // Unpack the complement of the complement's dilation.
    const std::uint64_t* const eroded = m.a.data() + 1;
    for (int y = 0; y < rows; ++y) {
        std::uint8_t* p = mask.ptr<std::uint8_t>(y);
        const std::uint64_t* r = eroded + static_cast<std::size_t>(y) * stride;
        int x = 0;
#ifdef MV_HAVE_X86_KERNELS
        if (avx2)
            x = unpackRowAvx2(r, p, cols);
#endif
#ifdef __SSE2__
        // Sixteen bits spread over sixteen bytes: each byte 255 where its bit is clear.
        const __m128i bitOf = _mm_set_epi8(-128, 64, 32, 16, 8, 4, 2, 1, -128, 64, 32, 16, 8, 4, 2, 1);
        for (; x + 16 <= cols; x += 16) {
            const int b = static_cast<int>((r[x / 64] >> (x % 64)) & 0xFFFF);
            __m128i v = _mm_cvtsi32_si128(b);
            v = _mm_unpacklo_epi8(v, v);
            v = _mm_unpacklo_epi16(v, v);
            v = _mm_unpacklo_epi32(v, v);
            v = _mm_cmpeq_epi8(_mm_and_si128(v, bitOf), _mm_setzero_si128());
            _mm_storeu_si128(reinterpret_cast<__m128i*>(p + x), v);
        }
#endif
        for (; x + 8 <= cols; x += 8) {
            const std::uint64_t byte = ~(r[x / 64] >> (x % 64)) & 0xFF;
            // Bit i kept in byte i of the byte repeated, each non-zero byte then made 255.
            const std::uint64_t t = (byte * 0x0101010101010101ULL) & 0x8040201008040201ULL;
            const std::uint64_t v = (((t + 0x7F7F7F7F7F7F7F7FULL) & 0x8080808080808080ULL) >> 7) * 0xFF;
            std::memcpy(p + x, &v, 8);
        }
        for (; x < cols; ++x)
            p[x] = ((r[x / 64] >> (x % 64)) & 1) ? 0 : 255;
    }
}

// Outline of the dominant dark structure of a window as a quadrilateral: the
// structure closed over its light modules, its four sides fitted as straight
// lines (the finder's solid L and the outer edges of the clock tracks), the
// corners where the lines meet. A projective view keeps the sides straight, so
// the corners fix the symbol's homography. False without a clear quadrilateral.
bool outlineQuad(const cv::Mat& win, bool inverted, cv::Point2d quad[4], int bridge, int maxKernel, double* dotShare,
                 double dotLimit, bool fitSides, cv::Point2d* hullCorners, int* hullState, double* level)
{
    if (hullState)
        *hullState = 0;
    // The masks are the thread's: fresh window-sized blocks cost page faults on
    // every window of a frame without a symbol. Each call overwrites them whole. They
    // are bound once: every use of a thread-local may look its address up again.
    thread_local cv::Mat maskBuffer, shrunkBuffer;
    cv::Mat& mask = maskBuffer;
    cv::Mat& shrunk = shrunkBuffer;
    const int type = inverted ? cv::THRESH_BINARY : cv::THRESH_BINARY_INV;
    const double otsu = level && *level >= 0 ? cv::threshold(win, mask, *level, 255, type)
                                             : cv::threshold(win, mask, 0, 255, type | cv::THRESH_OTSU);
    if (level)
        *level = otsu;
    // Module size from the typical dark run along the rows: the closing bridges a few modules.
    thread_local MaskRuns runsBuffer;
    MaskRuns& runs = runsBuffer;
    scanRuns(mask, dotShare != nullptr, runs);
    const int run = runs.medianRun;
    if (run < 0)
        return false;
    int k = std::clamp(bridge * run + 1, 3, 61);
    if (dotShare) {
        *dotShare = runs.smallShare(3.0 * run * run);
        if (*dotShare > dotLimit) {
            if (hullState)
                *hullState = -1;
            return false;
        }
    }
    // A closing's cost grows with its kernel's area: a wide bridge is closed on a
    // mask shrunk by an integer factor, the outline's points scaled back.
    const int shrink = std::max(1, (k + maxKernel - 1) / std::max(3, maxKernel));
    cv::Mat closed = mask;
    if (shrink > 1) {
        // Whole blocks of shrink x shrink pixels (the points are scaled back so): the mask's
        // last partial block left out, the area resize takes its fast path, where spreading
        // the partial block over the row costs several times as much on a large window.
        const int sw = std::max(1, mask.cols / shrink), sh = std::max(1, mask.rows / shrink);
        const cv::Mat whole = mask(cv::Rect(0, 0, std::min(mask.cols, sw * shrink), std::min(mask.rows, sh * shrink)));
        cv::resize(whole, shrunk, cv::Size(sw, sh), 0, 0, cv::INTER_AREA);
        cv::threshold(shrunk, shrunk, 127, 255, cv::THRESH_BINARY);
        closed = shrunk;
        k = std::max(3, (k / shrink) | 1);
    }
    closeBinaryMask(closed, k);
    std::vector<std::vector<cv::Point>> contours;
    // The contours' corners alone (straight runs kept by their ends): areas and the
    // hull come out the same, and the chosen contour's every pixel is filled in
    // again where the sides are fitted.
    cv::findContours(closed, contours, cv::RETR_EXTERNAL, cv::CHAIN_APPROX_SIMPLE);
    std::vector<cv::Point>* best = nullptr;
    double bestArea = 0;
    for (auto& c : contours) {
        const double a = cv::contourArea(c);
        if (a > bestArea) {
            bestArea = a;
            best = &c;
        }
    }
    if (!best || bestArea * shrink * shrink < 100)
        return false;
    std::vector<cv::Point> unscaled; // the corners in the closed mask's pixels, where it was shrunk
    auto scaled = [shrink](const cv::Point& p) {
        return cv::Point(p.x * shrink + (shrink - 1) / 2, p.y * shrink + (shrink - 1) / 2);
    };
    if (shrink > 1) {
        unscaled = *best;
        for (cv::Point& p : *best)
            p = scaled(p);
        bestArea *= static_cast<double>(shrink) * shrink;
    }
    // Only a row's leftmost and rightmost points may be corners of the hull: the
    // others are left out (in the contour's order, so the hull comes out the same).
    std::vector<cv::Point> hull, extremes;
    {
        int y0 = INT_MAX, y1 = INT_MIN;
        for (const cv::Point& p : *best) {
            y0 = std::min(y0, p.y);
            y1 = std::max(y1, p.y);
        }
        std::vector<int> lo(static_cast<std::size_t>(y1 - y0 + 1), INT_MAX), hi(lo.size(), INT_MIN);
        for (const cv::Point& p : *best) {
            const std::size_t r = static_cast<std::size_t>(p.y - y0);
            lo[r] = std::min(lo[r], p.x);
            hi[r] = std::max(hi[r], p.x);
        }
        extremes.reserve(2 * lo.size());
        for (const cv::Point& p : *best) {
            const std::size_t r = static_cast<std::size_t>(p.y - y0);
            if (p.x == lo[r] || p.x == hi[r])
                extremes.push_back(p);
        }
    }
    cv::convexHull(extremes, hull);
    const double perimeter = cv::arcLength(hull, true);
    std::vector<cv::Point> poly;
    for (double eps = 0.02; eps < 0.2; eps += 0.02) {
        cv::approxPolyDP(hull, poly, eps * perimeter, true);
        if (poly.size() <= 4)
            break;
    }
    if (poly.size() != 4 || cv::contourArea(poly) < 0.6 * bestArea)
        return false;
    // The contour runs through the outer pixel centres: the edges lie half a (shrunk) pixel further out.
    auto outward = [shrink](cv::Point2d* q) {
        const cv::Point2d c = (q[0] + q[1] + q[2] + q[3]) / 4.0;
        for (int i = 0; i < 4; ++i) {
            const cv::Point2d d = q[i] - c;
            const double len = cv::norm(d);
            if (len > 1)
                q[i] = c + d * ((len + 0.2 + 0.5 * shrink) / len);
        }
    };
    if (fitSides && hullCorners && hullState) {
        for (int i = 0; i < 4; ++i)
            hullCorners[i] = cv::Point2d(poly[static_cast<std::size_t>(i)]);
        outward(hullCorners);
        *hullState = 1;
    }
    if (fitSides && !refitSides(poly, shrink > 1 ? unscaled : *best, shrink, perimeter, quad))
        return false;
    for (int i = 0; i < 4 && !fitSides; ++i)
        quad[i] = cv::Point2d(poly[static_cast<std::size_t>(i)]);
    outward(quad);
    return true;
}

} // namespace mv::dc
