// Outline of a data code window: the dark structure closed over its light
// modules and its four sides fitted as straight lines.

#include "datacode_find_internal.h"
#include "simd_internal.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <array>
#include <cfloat>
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

    // The pieces' labels, joined by union: a label that is its own parent is a piece's,
    // its area the piece's. A run takes the label of the runs above it that it touches
    // and starts one only where it touches none: a frame of clutter holds tens of
    // thousands of runs, and a record of each took more pages than the rest of the
    // outline.
    struct Label {
        int parent, area;
    };
    struct Run {
        int x0, x1, label;
    };
    std::vector<Label> labels;
    std::vector<Run> above, here; // the runs of the row before and of this one
    std::vector<int> lengths; // of the runs along every second row
};

double MaskRuns::smallShare(double maxArea) const
{
    double small = 0, all = 0;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        if (labels[i].parent != static_cast<int>(i))
            continue;
        all += labels[i].area;
        if (labels[i].area <= maxArea)
            small += labels[i].area;
    }
    return all > 0 ? small / all : 0.0;
}

// A 0/255 mask's rows for scanRuns.
struct ByteRows {
    const cv::Mat& mask;
    int rows, cols;
    explicit ByteRows(const cv::Mat& m) : mask(m), rows(m.rows), cols(m.cols) {}
    const std::uint8_t* row(int y) const { return mask.ptr<std::uint8_t>(y); }
    int nextSet(const std::uint8_t* m, int x) const { return mv::dc::nextSet(m, x, cols); }
    int nextClear(const std::uint8_t* m, int x) const { return mv::dc::nextClear(m, x, cols); }
};

// Rows: the mask's rows and columns, and where a row's next set and next clear pixel
// from x lie (its width where none).
// Kept apart from its callers (no inlining, cloning or constant propagation) where the
// thread's buffers are passed: the one buffer known inside, its thread-local address was
// looked up again at every run. (Clang knows no noipa: noinline there.)
#if defined(__clang__)
#define MV_APART [[gnu::noinline]]
#else
#define MV_APART [[gnu::noipa]]
#endif
template <typename Rows>
MV_APART void scanRuns(const Rows& mask, bool pieces, MaskRuns& out)
{
    std::vector<int>& lengths = out.lengths;
    lengths.clear();
    std::vector<MaskRuns::Label>& labels = out.labels;
    labels.clear();
    std::vector<MaskRuns::Run>& above = out.above;
    std::vector<MaskRuns::Run>& here = out.here;
    above.clear();
    auto root = [&](int i) {
        while (labels[static_cast<std::size_t>(i)].parent != i) {
            MaskRuns::Label& l = labels[static_cast<std::size_t>(i)];
            l.parent = labels[static_cast<std::size_t>(l.parent)].parent;
            i = l.parent;
        }
        return i;
    };
    for (int y = 0; y < mask.rows; ++y) {
        if (!pieces && (y & 1))
            continue;
        const auto m = mask.row(y);
        here.clear();
        std::size_t p = 0;
        for (int x = mask.nextSet(m, 0); x < mask.cols; x = mask.nextSet(m, x)) {
            const int x0 = x;
            x = mask.nextClear(m, x);
            if (!(y & 1) && x < mask.cols)
                lengths.push_back(x - x0);
            if (!pieces)
                continue;
            // Runs of the row above that touch this one, diagonals included: the first
            // one's piece takes the others'.
            while (p < above.size() && above[p].x1 < x0 - 1)
                ++p;
            int label = -1;
            for (std::size_t k = p; k < above.size() && above[k].x0 <= x; ++k) {
                const int r = root(above[k].label);
                if (label < 0) {
                    label = r;
                } else if (r != label) {
                    labels[static_cast<std::size_t>(r)].parent = label;
                    labels[static_cast<std::size_t>(label)].area += labels[static_cast<std::size_t>(r)].area;
                }
            }
            if (label < 0) {
                label = static_cast<int>(labels.size());
                labels.push_back({label, 0});
            }
            labels[static_cast<std::size_t>(label)].area += x - x0;
            here.push_back({x0, x - 1, label});
        }
        above.swap(here);
    }
    out.medianRun = -1;
    if (lengths.size() >= 8) {
        std::nth_element(lengths.begin(), lengths.begin() + static_cast<std::ptrdiff_t>(lengths.size() / 2),
                         lengths.end());
        out.medianRun = lengths[lengths.size() / 2];
    }
}
#undef MV_APART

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
// Words of a CloseBits: its own, or the caller's room (shape's at) where given.
class Words {
public:
    // n words: on at where given (contents undefined), else on its own (grown only, its
    // contents kept as far as they reach).
    void shape(std::size_t n, std::uint64_t* at)
    {
        if (!at) {
            own_.resize(n);
            at = own_.data();
        }
        p_ = at;
        n_ = n;
    }
    std::uint64_t* data() { return p_; }
    const std::uint64_t* data() const { return p_; }
    std::size_t size() const { return n_; }
    std::uint64_t* begin() { return p_; }
    std::uint64_t* end() { return p_ + n_; }
    std::uint64_t& front() { return p_[0]; }
    std::uint64_t& back() { return p_[n_ - 1]; }

private:
    std::vector<std::uint64_t> own_;
    std::uint64_t* p_ = nullptr;
    std::size_t n_ = 0;
};

struct CloseBits {
    int rows = 0, cols = 0, words = 0, stride = 0;
    Words a, b, c, acc;
    std::uint64_t* row(Words& v, int y) const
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
void dilateBits(CloseBits& m, Words& src, Words& tmp, Words& tmp2, Words& dst, const std::vector<int>& half)
{
    const int k = static_cast<int>(half.size());
    const int anchor = k / 2;
    const int maxHalf = *std::max_element(half.begin(), half.end());
    const std::size_t n = src.size();
#ifdef MV_HAVE_X86_KERNELS
    const bool avx2 = simd_level() == SimdLevel::Avx2;
#endif
    std::fill(dst.begin(), dst.end(), 0);
    Words* cur = &src;
    for (int d = 0; d <= maxHalf; ++d) {
        if (d > 0) {
            // One more pixel either side: the rows' dilation by d from that by d - 1.
            Words* next = cur == &tmp ? &tmp2 : &tmp;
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

// The half-widths of the rows of OpenCV's k x k ellipse (odd k up to 127), each a
// single span centred on the anchor's column; the thread's, kept for the last k.
const std::vector<int>& ellipseHalves(int k)
{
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
    return half;
}

// m sized for rows x cols, its mask a cleared (the others are written whole before
// they are read).
// The words shapeBits gives each of the four buffers of a rows x cols mask.
std::size_t bitWords(int rows, int cols)
{
    return 2 + static_cast<std::size_t>(rows) * (static_cast<std::size_t>((cols + 63) / 64) + 1);
}

// at: room for the four buffers' 4 * bitWords words, or null for m's own.
void shapeBits(CloseBits& m, int rows, int cols, std::uint64_t* at = nullptr)
{
    const int words = (cols + 63) / 64;
    const std::size_t stride = static_cast<std::size_t>(words) + 1;
    m.rows = rows;
    m.cols = cols;
    m.words = words;
    m.stride = static_cast<int>(stride);
    const std::size_t n = 2 + static_cast<std::size_t>(rows) * stride;
    Words* const buffers[4] = {&m.a, &m.b, &m.c, &m.acc};
    for (int i = 0; i < 4; ++i)
        buffers[i]->shape(n, at ? at + i * n : nullptr);
    std::fill(m.a.begin(), m.a.end(), 0);
}

// The closing of the packed mask in m.a by the k x k ellipse (odd k up to 127): m.a
// holds its complement afterwards (the complement's dilation), the bits past the last
// column set or not.
void closeBits(CloseBits& m, int k)
{
    const std::vector<int>& half = ellipseHalves(k);
    const int rows = m.rows, cols = m.cols, words = m.words;
    const std::size_t stride = static_cast<std::size_t>(m.stride);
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
}

// The mask whose complement closeBits left in m.a, as 0/255 bytes (mask sized so).
void unpackClosed(const CloseBits& m, cv::Mat& mask)
{
    const int rows = m.rows, cols = m.cols;
    const std::size_t stride = static_cast<std::size_t>(m.stride);
#ifdef MV_HAVE_X86_KERNELS
    const bool avx2 = simd_level() == SimdLevel::Avx2;
#endif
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

#ifdef MV_HAVE_X86_KERNELS
// thresholdBits' row, 32 pixels at a time (dark: v <= level, or v > level inverted);
// answers where the caller's loop goes on.
MV_TARGET_AVX2 int thresholdRowAvx2(const std::uint8_t* p, std::uint64_t* r, int cols, int level, bool inverted)
{
    const __m256i lv = _mm256_set1_epi8(static_cast<char>(level));
    const std::uint32_t flip = inverted ? ~0u : 0u;
    int x = 0;
    for (; x + 32 <= cols; x += 32) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + x));
        const std::uint32_t atMost =
            static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_min_epu8(v, lv), v)));
        r[x / 64] |= static_cast<std::uint64_t>(atMost ^ flip) << (x % 64);
    }
    return x;
}
#endif

// The dark pixels of grey packed into m.a (m shaped for it): v <= level, or v > level
// inverted, as cv::threshold tells them at that level (THRESH_BINARY_INV, THRESH_BINARY).
void thresholdBits(const cv::Mat& grey, int level, bool inverted, CloseBits& m, std::uint64_t* at = nullptr)
{
    shapeBits(m, grey.rows, grey.cols, at);
    const int cols = grey.cols;
    const std::size_t stride = static_cast<std::size_t>(m.stride);
#ifdef MV_HAVE_X86_KERNELS
    const bool avx2 = simd_level() == SimdLevel::Avx2 && level >= 0 && level <= 255;
#endif
    std::uint64_t* const packed = m.a.data() + 1;
    for (int y = 0; y < grey.rows; ++y) {
        const std::uint8_t* p = grey.ptr<std::uint8_t>(y);
        std::uint64_t* r = packed + static_cast<std::size_t>(y) * stride;
        int x = 0;
#ifdef MV_HAVE_X86_KERNELS
        if (avx2)
            x = thresholdRowAvx2(p, r, cols, level, inverted);
#endif
        for (; x < cols; ++x)
            r[x / 64] |= static_cast<std::uint64_t>((p[x] <= level) != inverted) << (x % 64);
    }
}

// The mask cv::threshold(grey, mask, level, 255, inverted ? THRESH_BINARY :
// THRESH_BINARY_INV) makes at a level of 0..255 (255 where dark), in place too, in this
// thread: the library spreads a large window over its thread pool, whose start in a
// process's first read cost more than the read.
void thresholdMask(const cv::Mat& grey, int level, bool inverted, cv::Mat& mask)
{
    mask.create(grey.size(), CV_8UC1);
    // The width held in a local: read through the Mat, every byte written might have
    // changed it, and the loop went a byte at a time.
    const int cols = grey.cols;
    const std::uint8_t on = inverted ? 0 : 255, off = inverted ? 255 : 0;
    for (int y = 0; y < grey.rows; ++y) {
        const std::uint8_t* p = grey.ptr<std::uint8_t>(y);
        std::uint8_t* q = mask.ptr<std::uint8_t>(y);
        for (int x = 0; x < cols; ++x)
            q[x] = p[x] <= level ? on : off;
    }
}

// The next set (clear) bit of a packed row of cols bits from x on, cols where none.
inline int nextSetBit(const std::uint64_t* r, int x, int cols)
{
    int w = x >> 6;
    std::uint64_t v = r[w] & (~std::uint64_t(0) << (x & 63));
    const int words = (cols + 63) / 64;
    while (!v) {
        if (++w >= words)
            return cols;
        v = r[w];
    }
    return std::min(cols, 64 * w + __builtin_ctzll(v));
}

inline int nextClearBit(const std::uint64_t* r, int x, int cols)
{
    int w = x >> 6;
    std::uint64_t v = ~r[w] & (~std::uint64_t(0) << (x & 63));
    const int words = (cols + 63) / 64;
    while (!v) {
        if (++w >= words)
            return cols;
        v = ~r[w];
    }
    return std::min(cols, 64 * w + __builtin_ctzll(v));
}

// Packed rows (thresholdBits) for scanRuns.
struct BitRows {
    const CloseBits& m;
    int rows, cols;
    explicit BitRows(const CloseBits& b) : m(b), rows(b.rows), cols(b.cols) {}
    const std::uint64_t* row(int y) const { return m.a.data() + 1 + static_cast<std::size_t>(y) * m.stride; }
    int nextSet(const std::uint64_t* r, int x) const { return nextSetBit(r, x, cols); }
    int nextClear(const std::uint64_t* r, int x) const { return nextClearBit(r, x, cols); }
};

// The outer border of the 8-connected piece of a mask (bytes, set where not 0, from
// origin rows step apart, a clear pixel all round) whose first pixel in raster order is
// start, as cv::findContours traces it (CHAIN_APPROX_SIMPLE): from each border pixel the
// next one is sought counter-clockwise from the direction back to the one before, and a
// point is kept wherever the direction changes; until the first step is taken again.
void traceOuter(const std::uint8_t* origin, std::ptrdiff_t step, const cv::Point& start, std::vector<cv::Point>& out)
{
    static const cv::Point kStep[8] = {{1, 0}, {1, -1}, {0, -1}, {-1, -1}, {-1, 0}, {-1, 1}, {0, 1}, {1, 1}};
    const std::ptrdiff_t delta[8] = {1, 1 - step, -step, -step - 1, -1, step - 1, step, step + 1};
    const std::uint8_t* const first = origin + start.y * step + start.x;
    out.clear();
    int s = 4;
    const std::uint8_t* second;
    do {
        s = (s - 1) & 7;
        second = first + delta[s];
    } while (!*second && s != 4);
    if (s == 4) {
        out.push_back(start);
        return;
    }
    const std::uint8_t *at = first, *next = first;
    cv::Point p = start;
    int prev = s ^ 4;
    for (;;) {
        // The pixel just left lies at s + 8: the search always ends by then.
        while (s < 15) {
            next = at + delta[++s & 7];
            if (*next)
                break;
        }
        s &= 7;
        if (s != prev) {
            out.push_back(p);
            prev = s;
        }
        p += kStep[s];
        if (next == first && at == second)
            break;
        at = next;
        s = (s + 4) & 7;
    }
}

// cv::findContours' external contours of a mask, traced in this thread (it thresholds
// its copy of the mask in a parallel loop).
void externalContoursHere(const cv::Mat& mask, std::vector<std::vector<cv::Point>>& contours)
{
    inCallingThread([&]() { cv::findContours(mask, contours, cv::RETR_EXTERNAL, cv::CHAIN_APPROX_SIMPLE); });
}

// The largest outer contour of the closed mask in m (the clear bits of m.a) by its
// area, as the first of cv::findContours' external contours (CHAIN_APPROX_SIMPLE) of
// the largest cv::contourArea: the mask's 8-connected pieces found by their runs, and
// the borders traced of those whose box may hold a larger area than the largest so far
// (a piece inside another's hole has a smaller one). 1: found, 0: no contour of any
// area, -1: two of the same largest area (the order the contours come in decides).
int largestOuterContour(const CloseBits& m, std::vector<cv::Point>& contour, double* area)
{
    struct Run {
        int x0, x1, y, parent; // [x0, x1)
    };
    struct Piece {
        int x0, x1, y0, y1, first;
    };
    // The thread's buffers, taken for the call: a thread-local's address may be looked
    // up again at every use.
    struct Buffers {
        std::vector<Run> runs;
        std::vector<Piece> pieces;
        std::vector<int> index;
        std::vector<cv::Point> traced;
    };
    thread_local Buffers kept;
    Buffers* const home = &kept;
    Buffers buffers = std::move(*home);
    std::vector<Run>& runs = buffers.runs;
    std::vector<Piece>& pieces = buffers.pieces;
    runs.clear();
    pieces.clear();
    auto root = [&](int i) {
        while (runs[static_cast<std::size_t>(i)].parent != i) {
            Run& r = runs[static_cast<std::size_t>(i)];
            r.parent = runs[static_cast<std::size_t>(r.parent)].parent;
            i = r.parent;
        }
        return i;
    };
    const BitRows rows(m);
    std::size_t prev0 = 0, prev1 = 0;
    for (int y = 0; y < m.rows; ++y) {
        const std::uint64_t* r = rows.row(y);
        const std::size_t cur0 = runs.size();
        std::size_t p = prev0;
        for (int x = nextClearBit(r, 0, m.cols); x < m.cols; x = nextClearBit(r, x, m.cols)) {
            const int x0 = x;
            x = nextSetBit(r, x, m.cols);
            const int self = static_cast<int>(runs.size());
            runs.push_back({x0, x, y, self});
            // Runs of the row above that touch this one, diagonals included.
            while (p < prev1 && runs[p].x1 < x0)
                ++p;
            for (std::size_t k = p; k < prev1 && runs[k].x0 <= x; ++k) {
                const int here = root(self), above = root(static_cast<int>(k));
                if (here != above)
                    runs[static_cast<std::size_t>(std::max(here, above))].parent = std::min(here, above);
            }
        }
        prev0 = cur0;
        prev1 = runs.size();
    }
    // A piece's root is its first run (the lower index wins every union).
    std::vector<int>& index = buffers.index;
    index.assign(runs.size(), -1);
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const Run& r = runs[i];
        const int top = root(static_cast<int>(i));
        int& k = index[static_cast<std::size_t>(top)];
        if (k < 0) {
            k = static_cast<int>(pieces.size());
            pieces.push_back({r.x0, r.x1 - 1, r.y, r.y, top});
        } else {
            Piece& q = pieces[static_cast<std::size_t>(k)];
            q.x0 = std::min(q.x0, r.x0);
            q.x1 = std::max(q.x1, r.x1 - 1);
            q.y1 = r.y;
        }
    }
    // The mask as bytes with a clear border for the traces.
    cv::Mat padded = windowMaskScratch(m.rows + 2, m.cols + 2);
    std::memset(padded.ptr<std::uint8_t>(0), 0, padded.step[0]);
    std::memset(padded.ptr<std::uint8_t>(m.rows + 1), 0, padded.step[0]);
    for (int y = 1; y <= m.rows; ++y) {
        padded.ptr<std::uint8_t>(y)[0] = 0;
        padded.ptr<std::uint8_t>(y)[m.cols + 1] = 0;
    }
    cv::Mat inner = padded(cv::Rect(1, 1, m.cols, m.rows));
    unpackClosed(m, inner);
    const std::uint8_t* origin = inner.ptr<std::uint8_t>(0);
    const std::ptrdiff_t step = static_cast<std::ptrdiff_t>(padded.step[0]);
    auto bound = [](const Piece& q) { return static_cast<double>(q.x1 - q.x0) * (q.y1 - q.y0); };
    std::sort(pieces.begin(), pieces.end(), [&](const Piece& u, const Piece& v) { return bound(u) > bound(v); });
    std::vector<cv::Point>& traced = buffers.traced;
    double best = 0;
    bool tie = false;
    for (const Piece& q : pieces) {
        if (bound(q) < best)
            break;
        const Run& r = runs[static_cast<std::size_t>(q.first)];
        traceOuter(origin, step, cv::Point(r.x0, r.y), traced);
        const double a = cv::contourArea(traced);
        if (a > best) {
            best = a;
            tie = false;
            contour.swap(traced);
        } else if (a == best && a > 0) {
            tie = true;
        }
    }
    *area = best;
    *home = std::move(buffers);
    return tie ? -1 : best > 0 ? 1 : 0;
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
    ellipseHalves(k);
    if (mask.empty())
        return;
    // The thread's buffers; the loops below take plain copies of their sizes and
    // pointers, as every use of a thread-local may look its address up again.
    thread_local CloseBits bits;
    CloseBits& m = bits;
    const int rows = mask.rows, cols = mask.cols;
    shapeBits(m, rows, cols);
    const std::size_t stride = static_cast<std::size_t>(m.stride);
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
    closeBits(m, k);
    unpackClosed(m, mask);
}

std::vector<cv::Point> largestContour(const cv::Mat& mask, double* area)
{
    CV_Assert(mask.type() == CV_8UC1);
    *area = 0;
    if (mask.empty())
        return {};
    thread_local CloseBits bits;
    shapeBits(bits, mask.rows, mask.cols);
    for (int y = 0; y < mask.rows; ++y) {
        const std::uint8_t* p = mask.ptr<std::uint8_t>(y);
        std::uint64_t* r = bits.row(bits.a, y);
        for (int x = 0; x < mask.cols; ++x)
            r[x / 64] |= static_cast<std::uint64_t>(p[x] == 0) << (x % 64);
    }
    std::vector<cv::Point> contour;
    const int outer = largestOuterContour(bits, contour, area);
    if (outer >= 0)
        return outer == 1 ? contour : std::vector<cv::Point>();
    std::vector<std::vector<cv::Point>> contours;
    externalContoursHere(mask, contours);
    *area = 0;
    contour.clear();
    for (const auto& c : contours) {
        const double a = cv::contourArea(c);
        if (a > *area) {
            *area = a;
            contour = c;
        }
    }
    return contour;
}

// cv::threshold's Otsu level of a grey image, the same split of the same histogram:
// four counts side by side, so that a stretch of one grey value waits on no count it
// just raised.
int otsuThreshold(const cv::Mat& grey)
{
    CV_Assert(grey.type() == CV_8UC1);
    std::array<std::array<std::uint32_t, 256>, 4> counts{};
    for (int y = 0; y < grey.rows; ++y) {
        const std::uint8_t* p = grey.ptr<std::uint8_t>(y);
        int x = 0;
        for (; x + 4 <= grey.cols; x += 4) {
            ++counts[0][p[x]];
            ++counts[1][p[x + 1]];
            ++counts[2][p[x + 2]];
            ++counts[3][p[x + 3]];
        }
        for (; x < grey.cols; ++x)
            ++counts[0][p[x]];
    }
    int h[256];
    for (int v = 0; v < 256; ++v)
        h[v] = static_cast<int>(counts[0][static_cast<std::size_t>(v)] + counts[1][static_cast<std::size_t>(v)] +
                                counts[2][static_cast<std::size_t>(v)] + counts[3][static_cast<std::size_t>(v)]);
    // The between-class variance of every split, in OpenCV's own order of operations:
    // equal splits resolve alike.
    const double scale = 1. / (grey.cols * grey.rows);
    double mu = 0;
    for (int i = 0; i < 256; ++i)
        mu += i * static_cast<double>(h[i]);
    mu *= scale;
    double mu1 = 0, q1 = 0, maxSigma = 0;
    int level = 0;
    for (int i = 0; i < 256; ++i) {
        const double p = h[i] * scale;
        mu1 *= q1;
        q1 += p;
        const double q2 = 1. - q1;
        if (std::min(q1, q2) < FLT_EPSILON || std::max(q1, q2) > 1. - FLT_EPSILON)
            continue;
        mu1 = (mu1 + i * p) / q1;
        const double mu2 = (mu - q1 * mu1) / q2;
        const double sigma = q1 * q2 * (mu1 - mu2) * (mu1 - mu2);
        if (sigma > maxSigma) {
            maxSigma = sigma;
            level = i;
        }
    }
    return level;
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
    thread_local cv::Mat shrunkBuffer;
    cv::Mat shrunk;
    cv::Mat mask; // on windowMaskScratch, taken where it is written
    // The dark pixels packed in bits: the runs are scanned and the closing runs there
    // (a byte mask only where the closing runs on a shrunk copy, and for the contours).
    const int otsu = level && *level >= 0 ? cvFloor(*level) : otsuThreshold(win);
    if (level)
        *level = otsu;
    // The packed buffers and a shrunk copy lie on the look buffers' spare room, where it
    // holds them (its pages are touched already), else on the thread's own.
    thread_local CloseBits bitsBuffer;
    CloseBits& bits = bitsBuffer;
    const std::size_t bitsBytes = (4 * bitWords(win.rows, win.cols) * sizeof(std::uint64_t) + 63) / 64 * 64;
    std::uint8_t* const spare = lookSpareBytes(0, bitsBytes);
    const std::size_t shrunkAt = spare ? bitsBytes : 0;
    thresholdBits(win, otsu, inverted, bits, reinterpret_cast<std::uint64_t*>(spare));
    // Module size from the typical dark run along the rows: the closing bridges a few modules.
    thread_local MaskRuns runsBuffer;
    MaskRuns& runs = runsBuffer;
    scanRuns(BitRows(bits), dotShare != nullptr, runs);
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
    // The closing runs on the bits where it may (closed stays empty), else on bytes.
    const bool closedBits = shrink == 1 && k <= 127 && k % 2 == 1;
    cv::Mat closed;
    if (closedBits) {
        closeBits(bits, k);
    } else if (shrink == 1) {
        mask = windowMaskScratch(win.rows, win.cols);
        thresholdMask(win, otsu, inverted, mask);
        closeBinaryMask(mask, k);
        closed = mask;
    } else {
        mask = windowMaskScratch(win.rows, win.cols);
        thresholdMask(win, otsu, inverted, mask);
        // Whole blocks of shrink x shrink pixels (the points are scaled back so): the mask's
        // last partial block left out, the area resize takes its fast path, where spreading
        // the partial block over the row costs several times as much on a large window.
        const int sw = std::max(1, mask.cols / shrink), sh = std::max(1, mask.rows / shrink);
        const cv::Mat whole = mask(cv::Rect(0, 0, std::min(mask.cols, sw * shrink), std::min(mask.rows, sh * shrink)));
        // In bands of whole block rows, each pixel the mean of its own block as in one
        // call: the library spreads more than 65536 pixels over its thread pool.
        const int band = whole.rows == sh * shrink ? std::max(1, 65536 / sw) : sh;
        shrunk = lookSpare(sh, sw, shrunkAt);
        if (shrunk.empty()) {
            shrunkBuffer.create(sh, sw, CV_8UC1);
            shrunk = shrunkBuffer;
        }
        for (int y = 0; y < sh; y += band) {
            const int n = std::min(band, sh - y);
            cv::Mat rows = shrunk.rowRange(y, y + n);
            cv::resize(whole.rowRange(y * shrink, std::min(whole.rows, (y + n) * shrink)), rows, cv::Size(sw, n), 0, 0,
                       cv::INTER_AREA);
        }
        thresholdMask(shrunk, 127, true, shrunk);
        closed = shrunk;
        k = std::max(3, (k / shrink) | 1);
        closeBinaryMask(closed, k);
    }
    std::vector<std::vector<cv::Point>> contours;
    std::vector<cv::Point>* best = nullptr;
    double bestArea = 0;
    // The contours' corners alone (straight runs kept by their ends): areas and the
    // hull come out the same, and the chosen contour's every pixel is filled in
    // again where the sides are fitted. The closing's bits give the largest contour
    // straight away, unless two share its area.
    int outer = -1;
    if (closedBits) {
        contours.resize(1);
        outer = largestOuterContour(bits, contours[0], &bestArea);
        if (outer == 1)
            best = &contours[0];
    }
    if (outer < 0) {
        if (closedBits) {
            // largestOuterContour's bordered mask is spent.
            mask = windowMaskScratch(win.rows, win.cols);
            unpackClosed(bits, mask);
            closed = mask;
        }
        contours.clear();
        bestArea = 0;
        externalContoursHere(closed, contours);
        for (auto& c : contours) {
            const double a = cv::contourArea(c);
            if (a > bestArea) {
                bestArea = a;
                best = &c;
            }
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
