// Scan lines of the linear-code reader: grey profiles sampled across a candidate and their
// elements (bars and spaces) from edges or from grey levels.
#include "linear_scan_internal.h"
#include "linear_scratch.h"
#include "simd_internal.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace mv {
namespace linear {
namespace scan {

namespace {

// An edge of a profile: its place and its step.
struct ProfileEdge {
    double pos, amp;
};

// The scan line's buffers in the line room (lineRoom), each of values values: binariseEdges'
// three and its edges, binariseLevels' five over the same bytes (neither runs inside the
// other, and each writes a place before it reads it), and the spread's levels and two
// apart, as the spread runs inside both. A line binarised both ways touches the pages
// of one set: a first read pays for every page it touches.
struct LineBuffers {
    float* edge[3];
    ProfileEdge* edges;
    float* level[5];
    std::uint8_t* levels;
    float* spread[2];
};

template <class Carve>
void layLineBuffers(Carve& c, std::size_t values, LineBuffers* b)
{
    // (the spread's beside the edges' buffers, which run it, and the edges last of
    // theirs: a line writes the start of them only)
    for (float*& v : b->spread)
        v = c.template take<float>(values);
    b->levels = c.template take<std::uint8_t>(values);
    const std::size_t one = ScratchCarver::bytes<float>(values), edges = ScratchCarver::bytes<ProfileEdge>(values);
    char* const shared = c.template take<char>(std::max(3 * one + edges, 5 * one));
    if (!shared) // (counted only)
        return;
    for (int i = 0; i < 3; ++i)
        b->edge[i] = reinterpret_cast<float*>(shared + static_cast<std::size_t>(i) * one);
    b->edges = reinterpret_cast<ProfileEdge*>(shared + 3 * one);
    for (int i = 0; i < 5; ++i)
        b->level[i] = reinterpret_cast<float*>(shared + static_cast<std::size_t>(i) * one);
}

// Counts the bytes of the arrays the carver would lay.
struct LineRoomCount {
    std::size_t bytes = 0;
    template <class T>
    T* take(std::size_t n)
    {
        bytes += ScratchCarver::bytes<T>(n);
        return nullptr;
    }
};

// This thread's line room (setLineRoom), laid out once, and the room of its own for
// lines that the localisation's does not hold: grown to the longest line yet, not
// cleared, so that only the places a line writes touch its pages (a first read pays
// for each page it touches, and most lines write few edges).
struct LineRoom {
    std::size_t values = 0;
    LineBuffers buffers{};
    std::unique_ptr<char[]> own;
    std::size_t ownValues = 0;
    LineBuffers ownBuffers{};
};

// Out of line: where it is inlined, the compiler may find the thread's variable anew at
// each use.
__attribute__((noinline)) LineRoom& lineRoom()
{
    thread_local LineRoom room;
    return room;
}

// Buffers of need values each: in this thread's line room where it holds them, else in
// its own room. A caller whose callee takes buffers too asks for the callee's need as well.
LineBuffers roomBuffers(std::size_t need)
{
    LineRoom& room = lineRoom();
    if (need <= room.values)
        return room.buffers;
    if (need > room.ownValues) {
        room.ownValues = need + 256;
        const std::size_t bytes = lineRoomBytes(room.ownValues);
        room.own.reset(new char[bytes]);
        ScratchCarver carve(room.own.get(), bytes);
        layLineBuffers(carve, room.ownValues, &room.ownBuffers);
    }
    return room.ownBuffers;
}

// The grey range of a line between its 3rd and 97th percentile. The values are grey
// levels (0 to 255): a count per whole grey level finds the level that holds each
// percentile, and only the values of that level are ordered for it (the same values as
// ordering all of them).
double spread(const float* vals, std::size_t size)
{
    int count[256] = {};
    const auto level = [](float v) { return std::min(255, static_cast<int>(v)); };
    // Each value's level, kept for finding the values of a level below (in the line room);
    // a level's values at most size + 1.
    const LineBuffers room = roomBuffers(size + 1);
    std::uint8_t* levels = room.levels;
    std::size_t k = 0;
#ifdef __SSE2__
    // Sixteen levels at a time: truncated, and held to 255 as they are packed to bytes.
    for (; k + 16 <= size; k += 16) {
        const __m128i a = _mm_cvttps_epi32(_mm_loadu_ps(vals + k)), b = _mm_cvttps_epi32(_mm_loadu_ps(vals + k + 4));
        const __m128i c = _mm_cvttps_epi32(_mm_loadu_ps(vals + k + 8)), d = _mm_cvttps_epi32(_mm_loadu_ps(vals + k + 12));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(levels + k),
                         _mm_packus_epi16(_mm_packs_epi32(a, b), _mm_packs_epi32(c, d)));
        for (std::size_t j = k; j < k + 16; ++j)
            ++count[levels[j]];
    }
#endif
    for (; k < size; ++k) {
        levels[k] = static_cast<std::uint8_t>(level(vals[k]));
        ++count[levels[k]];
    }
    // The levels of the 97th percentile, counted from the top (the light end), and of the
    // 3rd, counted from the bottom; each value's rank within its level.
    std::size_t high = size - 1 - size * 97 / 100, low = size * 3 / 100;
    int highLevel = 255, lowLevel = 0;
    while (static_cast<std::size_t>(count[highLevel]) <= high)
        high -= static_cast<std::size_t>(count[highLevel--]);
    high = static_cast<std::size_t>(count[highLevel]) - 1 - high;
    while (static_cast<std::size_t>(count[lowLevel]) <= low)
        low -= static_cast<std::size_t>(count[lowLevel++]);
    // The values of the two levels (of a level, those whose whole part is it; the top
    // level holds 255 and above), in the line room.
    const std::size_t count0 = static_cast<std::size_t>(count[highLevel]), count1 = static_cast<std::size_t>(count[lowLevel]);
    float* out0 = room.spread[0];
    float* out1 = room.spread[1];
    const float from0 = static_cast<float>(highLevel), to0 = highLevel == 255 ? HUGE_VALF : from0 + 1;
    const float from1 = static_cast<float>(lowLevel), to1 = lowLevel == 255 ? HUGE_VALF : from1 + 1;
    std::size_t n0 = 0, n1 = 0, i = 0;
    const auto take = [&](float v) {
        out0[n0] = v;
        out1[n1] = v;
        n0 += v >= from0 && v < to0;
        n1 += v >= from1 && v < to1;
    };
#ifdef __SSE2__
    // Sixteen values at a time by their levels, few of which are either: every value of
    // a level has it as its level byte.
    const __m128i l0 = _mm_set1_epi8(static_cast<char>(highLevel)), l1 = _mm_set1_epi8(static_cast<char>(lowLevel));
    for (; i + 16 <= size; i += 16) {
        const __m128i lv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(levels + i));
        for (unsigned in = static_cast<unsigned>(
                 _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(lv, l0), _mm_cmpeq_epi8(lv, l1))));
             in; in &= in - 1)
            take(vals[i + static_cast<std::size_t>(__builtin_ctz(in))]);
    }
#endif
    for (; i < size; ++i)
        take(vals[i]);
    std::nth_element(out0, out0 + high, out0 + count0);
    std::nth_element(out1, out1 + low, out1 + count1);
    return out0[high] - out1[low];
}

} // namespace

void setLineRoom(char* at, std::size_t values)
{
    LineRoom& room = lineRoom();
    room.values = at ? values : 0;
    if (at) {
        ScratchCarver carve(at, lineRoomBytes(values));
        layLineBuffers(carve, values, &room.buffers);
    }
}

std::size_t lineRoomBytes(std::size_t values)
{
    LineRoomCount count;
    LineBuffers b;
    layLineBuffers(count, values, &b);
    return count.bytes;
}

namespace {

#ifdef MV_HAVE_X86_KERNELS
// greyRange of n >= 16 values, eight at a time and the last eight again: the least and
// the greatest are the same whichever way they are taken.
MV_TARGET_AVX2 void greyRangeAvx2(const float* v, std::size_t n, float* lowest, float* highest)
{
    __m256 a = _mm256_loadu_ps(v), b = a;
    for (std::size_t i = 8; i < n; i += 8) {
        const __m256 x = _mm256_loadu_ps(v + std::min(i, n - 8));
        a = _mm256_min_ps(a, x);
        b = _mm256_max_ps(b, x);
    }
    __m128 a4 = _mm_min_ps(_mm256_castps256_ps128(a), _mm256_extractf128_ps(a, 1));
    __m128 b4 = _mm_max_ps(_mm256_castps256_ps128(b), _mm256_extractf128_ps(b, 1));
    a4 = _mm_min_ps(a4, _mm_movehl_ps(a4, a4));
    b4 = _mm_max_ps(b4, _mm_movehl_ps(b4, b4));
    *lowest = _mm_cvtss_f32(_mm_min_ss(a4, _mm_shuffle_ps(a4, a4, 1)));
    *highest = _mm_cvtss_f32(_mm_max_ss(b4, _mm_shuffle_ps(b4, b4, 1)));
}
#endif

} // namespace

void greyRange(const float* v, std::size_t n, float* lowest, float* highest)
{
#ifdef MV_HAVE_X86_KERNELS
    if (n >= 16 && simd_level() == SimdLevel::Avx2) {
        greyRangeAvx2(v, n, lowest, highest);
        return;
    }
#endif
    float lo = v[0], hi = v[0];
    std::size_t i = 0;
#ifdef __SSE2__
    if (n >= 8) {
        __m128 a = _mm_loadu_ps(v), b = a;
        for (i = 4; i + 4 <= n; i += 4) {
            const __m128 x = _mm_loadu_ps(v + i);
            a = _mm_min_ps(a, x);
            b = _mm_max_ps(b, x);
        }
        float as[4], bs[4];
        _mm_storeu_ps(as, a);
        _mm_storeu_ps(bs, b);
        lo = std::min({as[0], as[1], as[2], as[3]});
        hi = std::max({bs[0], bs[1], bs[2], bs[3]});
    }
#endif
    for (; i < n; ++i) {
        lo = std::min(lo, v[i]);
        hi = std::max(hi, v[i]);
    }
    *lowest = lo;
    *highest = hi;
}

namespace {

#ifdef MV_HAVE_X86_KERNELS
// sampleAxisAligned's row sixteen points at a time while sixteen remain of m, the three
// taps' sums over three in single precision as the four-wide path takes them; returns
// the points done.
MV_TARGET_AVX2 std::ptrdiff_t rowThirdsAvx2(const std::uint8_t* c, std::ptrdiff_t across, float* v, long long m)
{
    const __m256 three = _mm256_set1_ps(3.0f);
    std::ptrdiff_t t = 0;
    for (; t + 16 <= m; t += 16) {
        const __m256i above = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(c + t - across)));
        const __m256i on = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(c + t)));
        const __m256i below = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(c + t + across)));
        const __m256i sum = _mm256_add_epi16(_mm256_add_epi16(above, on), below);
        const __m256i lo = _mm256_cvtepu16_epi32(_mm256_castsi256_si128(sum));
        const __m256i hi = _mm256_cvtepu16_epi32(_mm256_extracti128_si256(sum, 1));
        _mm256_storeu_ps(v + t, _mm256_div_ps(_mm256_cvtepi32_ps(lo), three));
        _mm256_storeu_ps(v + t + 8, _mm256_div_ps(_mm256_cvtepi32_ps(hi), three));
    }
    return t;
}
#endif

// A whole row or column from a whole pixel: every tap falls on a pixel, so the
// interpolation gives the pixels themselves and their sum is exact in integers (the
// same values as the general path below, the last row and column included).
bool sampleAxisAligned(const cv::Mat& grey, const cv::Mat& known, double x0, double y0, double dx, double dy,
                       Profile* p)
{
    const bool row = dx == 1 && dy == 0, column = dx == 0 && dy == 1;
    if ((!row && !column) || x0 != std::floor(x0) || y0 != std::floor(y0) || std::fabs(x0) > 1e9 ||
        std::fabs(y0) > 1e9)
        return false;
    const long long n = static_cast<long long>(p->v.size());
    const long long lastX = grey.cols - 1, lastY = grey.rows - 1;
    const long long fx = static_cast<long long>(x0), fy = static_cast<long long>(y0);
    // The fixed coordinate of the three taps: the line's own and one to either side.
    const long long mid = row ? fy : fx, lastMid = row ? lastY : lastX, lastAlong = row ? lastX : lastY;
    if (mid - 1 < 0 || mid + 1 > lastMid)
        return true; // a tap outside the image at every point: nothing is sampled
    const long long start = row ? fx : fy;
    const std::size_t step = grey.step[0];
    const bool hasKnown = !known.empty();
    if (!hasKnown) {
        // Every point from the first inside the image to the last: the mean of three
        // whole taps, looked up by their sum.
        static const std::vector<float> third = [] {
            std::vector<float> t(3 * 255 + 1);
            for (std::size_t s = 0; s < t.size(); ++s)
                t[s] = static_cast<float>(static_cast<double>(s) / 3);
            return t;
        }();
        const long long t0 = std::max(0LL, -start), t1 = std::min(n, lastAlong - start + 1);
        if (t1 <= t0)
            return true;
        const std::ptrdiff_t along = row ? 1 : static_cast<std::ptrdiff_t>(step);
        const std::ptrdiff_t across = row ? static_cast<std::ptrdiff_t>(step) : 1;
        const std::uint8_t* c = row ? grey.ptr<std::uint8_t>(static_cast<int>(mid)) + (start + t0)
                                    : grey.ptr<std::uint8_t>(static_cast<int>(start + t0)) + mid;
        float* v = p->v.data();
        long long t = t0;
#ifdef MV_HAVE_X86_KERNELS
        if (row && simd_level() == SimdLevel::Avx2) {
            const std::ptrdiff_t done = rowThirdsAvx2(c, across, v + t, t1 - t);
            t += done;
            c += done;
        }
#endif
#ifdef __SSE2__
        // A row sixteen points at a time: a whole sum over three in single precision is
        // the table's value (checked for every sum, 0 to 765).
        if (row) {
            const __m128i zero = _mm_setzero_si128();
            const __m128 three = _mm_set1_ps(3.0f);
            for (; t + 16 <= t1; t += 16, c += 16) {
                const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(c - across));
                const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(c));
                const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(c + across));
                const __m128i lo = _mm_add_epi16(_mm_add_epi16(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero)),
                                                 _mm_unpacklo_epi8(d, zero));
                const __m128i hi = _mm_add_epi16(_mm_add_epi16(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero)),
                                                 _mm_unpackhi_epi8(d, zero));
                const __m128i sums[4] = {_mm_unpacklo_epi16(lo, zero), _mm_unpackhi_epi16(lo, zero),
                                         _mm_unpacklo_epi16(hi, zero), _mm_unpackhi_epi16(hi, zero)};
                for (int q = 0; q < 4; ++q)
                    _mm_storeu_ps(v + t + 4 * q, _mm_div_ps(_mm_cvtepi32_ps(sums[q]), three));
            }
        }
#endif
        for (; t < t1; ++t, c += along)
            v[t] = third[static_cast<std::size_t>(c[-across] + c[0] + c[across])];
        std::fill(p->ok.begin() + t0, p->ok.begin() + t1, 1);
        return true;
    }
    for (long long t = std::max(0LL, -start); t < n && start + t <= lastAlong; ++t) {
        const long long a = start + t;
        const int x = static_cast<int>(row ? a : mid), y = static_cast<int>(row ? mid : a);
        const std::uint8_t* c = grey.ptr<std::uint8_t>(y) + x;
        const std::ptrdiff_t across = row ? static_cast<std::ptrdiff_t>(step) : 1;
        if (hasKnown) {
            const std::uint8_t* k = known.ptr<std::uint8_t>(y) + x;
            const std::ptrdiff_t kAcross = row ? static_cast<std::ptrdiff_t>(known.step[0]) : 1;
            if (!k[-kAcross] || !k[0] || !k[kAcross])
                continue;
        }
        const double sum = static_cast<double>(c[-across] + c[0] + c[across]);
        p->v[static_cast<std::size_t>(t)] = static_cast<float>(sum / 3);
        p->ok[static_cast<std::size_t>(t)] = 1;
    }
    return true;
}

// Whether the known samples of p are one stretch [lo, hi), none outside it (lo == hi
// when none is known).
bool oneStretch(const Profile& p, int* lo, int* hi)
{
    const std::uint8_t* ok = p.ok.data();
    const std::size_t n = p.ok.size();
    const void* first = std::memchr(ok, 1, n);
    if (!first) {
        *lo = *hi = 0;
        return true;
    }
    const std::size_t a = static_cast<std::size_t>(static_cast<const std::uint8_t*>(first) - ok);
    const void* gap = std::memchr(ok + a, 0, n - a);
    const std::size_t b = gap ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(gap) - ok) : n;
    if (b < n && std::memchr(ok + b, 1, n - b))
        return false;
    *lo = static_cast<int>(a);
    *hi = static_cast<int>(b);
    return true;
}

#ifdef MV_HAVE_X86_KERNELS
// Points t0.. of a line in the general case (no mask), four at a time while they reach
// to n, each as the scalar path below finds it: the same double operations in the same
// order (no fused products under this target), truncated and rounded alike. Four points
// whose twelve taps all lie at least three pixels inside the right edge read their
// pixels by gathers of four bytes, which then stay inside each row; any other four are
// left to the scalar path. Returns the first point left.
MV_TARGET_AVX2 int sampleLineAvx2(const cv::Mat& grey, double x0, double y0, double dx, double dy, int t0, int n,
                                  Profile* p)
{
    const double px = -dy, py = dx;
    const int* base = reinterpret_cast<const int*>(grey.data);
    const __m256d vx0 = _mm256_set1_pd(x0), vy0 = _mm256_set1_pd(y0), vdx = _mm256_set1_pd(dx),
                  vdy = _mm256_set1_pd(dy);
    const __m256d zero = _mm256_setzero_pd(), one = _mm256_set1_pd(1.0), three = _mm256_set1_pd(3.0);
    const __m256d xLim = _mm256_set1_pd(grey.cols - 4), yMax = _mm256_set1_pd(grey.rows - 1);
    const __m128i rowLast = _mm_set1_epi32(grey.rows - 2), step = _mm_set1_epi32(static_cast<int>(grey.step[0]));
    const __m128i low = _mm_set1_epi32(0xff);
    const __m256d k[3] = {_mm256_set1_pd(-1 * px), _mm256_set1_pd(0 * px), _mm256_set1_pd(1 * px)};
    const __m256d l[3] = {_mm256_set1_pd(-1 * py), _mm256_set1_pd(0 * py), _mm256_set1_pd(1 * py)};
    int t = t0;
    for (; t + 4 <= n; t += 4) {
        const __m256d tv = _mm256_setr_pd(t, t + 1, t + 2, t + 3);
        const __m256d bx = _mm256_add_pd(vx0, _mm256_mul_pd(tv, vdx)), by = _mm256_add_pd(vy0, _mm256_mul_pd(tv, vdy));
        __m256d xs[3], ys[3], inside = _mm256_castsi256_pd(_mm256_set1_epi64x(-1));
        for (int j = 0; j < 3; ++j) {
            xs[j] = _mm256_add_pd(bx, k[j]);
            ys[j] = _mm256_add_pd(by, l[j]);
            inside = _mm256_and_pd(inside, _mm256_and_pd(_mm256_and_pd(_mm256_cmp_pd(xs[j], zero, _CMP_GE_OQ),
                                                                       _mm256_cmp_pd(xs[j], xLim, _CMP_LE_OQ)),
                                                         _mm256_and_pd(_mm256_cmp_pd(ys[j], zero, _CMP_GE_OQ),
                                                                       _mm256_cmp_pd(ys[j], yMax, _CMP_LE_OQ))));
        }
        if (_mm256_movemask_pd(inside) != 15)
            break;
        __m256d sum = zero;
        for (int j = 0; j < 3; ++j) {
            const __m128i xi = _mm256_cvttpd_epi32(xs[j]);
            const __m128i yi = _mm_min_epi32(_mm256_cvttpd_epi32(ys[j]), rowLast);
            const __m256d fx = _mm256_sub_pd(xs[j], _mm256_cvtepi32_pd(xi));
            const __m256d fy = _mm256_sub_pd(ys[j], _mm256_cvtepi32_pd(yi));
            const __m128i at = _mm_add_epi32(_mm_mullo_epi32(yi, step), xi);
            const __m128i g0 = _mm_i32gather_epi32(base, at, 1), g1 = _mm_i32gather_epi32(base, _mm_add_epi32(at, step), 1);
            const __m256d a = _mm256_cvtepi32_pd(_mm_and_si128(g0, low));
            const __m256d b = _mm256_cvtepi32_pd(_mm_and_si128(_mm_srli_epi32(g0, 8), low));
            const __m256d c = _mm256_cvtepi32_pd(_mm_and_si128(g1, low));
            const __m256d d = _mm256_cvtepi32_pd(_mm_and_si128(_mm_srli_epi32(g1, 8), low));
            const __m256d gx = _mm256_sub_pd(one, fx), gy = _mm256_sub_pd(one, fy);
            const __m256d top = _mm256_add_pd(_mm256_mul_pd(gx, a), _mm256_mul_pd(fx, b));
            const __m256d bottom = _mm256_add_pd(_mm256_mul_pd(gx, c), _mm256_mul_pd(fx, d));
            sum = _mm256_add_pd(sum, _mm256_add_pd(_mm256_mul_pd(gy, top), _mm256_mul_pd(fy, bottom)));
        }
        _mm_storeu_ps(p->v.data() + t, _mm256_cvtpd_ps(_mm256_div_pd(sum, three)));
        std::memset(p->ok.data() + t, 1, 4);
    }
    return t;
}
#endif

} // namespace

// Samples along x0 + t (dx, dy), t = 0..n-1, averaging three taps across the line.
Profile sample(const cv::Mat& grey, const cv::Mat& known, double x0, double y0, double dx, double dy, int n)
{
    Profile p;
    sample(grey, known, x0, y0, dx, dy, n, &p);
    return p;
}

void sample(const cv::Mat& grey, const cv::Mat& known, double x0, double y0, double dx, double dy, int n, Profile* out)
{
    Profile& p = *out;
    const std::size_t size = static_cast<std::size_t>(n);
    // A whole row of the image's width is sampled at every point: a kept profile of its
    // length needs no clearing first.
    if (p.v.size() == size && p.ok.size() == size && known.empty() && dx == 1 && dy == 0 && x0 == 0 &&
        n == grey.cols && y0 == std::floor(y0) && y0 >= 1 && y0 + 1 < grey.rows) {
        sampleAxisAligned(grey, known, x0, y0, dx, dy, &p);
        return;
    }
    p.v.assign(size, 0.f);
    p.ok.assign(size, 0);
    if (grey.cols < 2 || grey.rows < 2 || sampleAxisAligned(grey, known, x0, y0, dx, dy, &p))
        return;
    const double px = -dy, py = dx;
    // Whether a mask is given, asked once: the library answers it out of line.
    const bool hasKnown = !known.empty();
    // A tap on the last row or column is that pixel: a symbol's last bar may lie on the
    // image's last column, and a line that leaves it out reads that bar a pixel short.
    const double xMax = grey.cols - 1, yMax = grey.rows - 1;
    // Four points at a time where their taps lie well inside the image, each stretch of
    // them up to the first four that do not; a line is mostly one such stretch.
#ifdef MV_HAVE_X86_KERNELS
    const bool wide = !hasKnown && grey.cols >= 8 && simd_level() == SimdLevel::Avx2 &&
                        grey.step[0] * static_cast<std::size_t>(grey.rows) < (std::size_t{1} << 31);
#endif
    for (int t = 0; t < n; ++t) {
#ifdef MV_HAVE_X86_KERNELS
        if (wide && t % 4 == 0) {
            t = sampleLineAvx2(grey, x0, y0, dx, dy, t, n, &p);
            if (t >= n)
                break;
        }
#endif
        double sum = 0;
        int cnt = 0;
        for (int k = -1; k <= 1; ++k) {
            const double x = x0 + t * dx + k * px, y = y0 + t * dy + k * py;
            if (x < 0 || y < 0 || x > xMax || y > yMax)
                continue;
            if (hasKnown && !known.ptr<std::uint8_t>(static_cast<int>(y))[static_cast<int>(x)])
                continue;
            // Interpolated from the pixel before it with a weight of 1 there.
            const int xi = std::min(static_cast<int>(x), grey.cols - 2), yi = std::min(static_cast<int>(y), grey.rows - 2);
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
}


namespace {

#ifdef MV_HAVE_X86_KERNELS
// binariseEdges' smoothing of v[i - 1..i + 1] into sm[i] from i on while eight reach to
// b, in the same float operations; returns the first i left.
MV_TARGET_AVX2 int smoothAvx2(const float* v, float* sm, int i, int b)
{
    const __m256 quarter = _mm256_set1_ps(0.25f), half = _mm256_set1_ps(0.5f);
    for (; i + 8 <= b; i += 8)
        _mm256_storeu_ps(sm + i, _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(quarter, _mm256_loadu_ps(v + i - 1)),
                                                             _mm256_mul_ps(half, _mm256_loadu_ps(v + i))),
                                               _mm256_mul_ps(quarter, _mm256_loadu_ps(v + i + 1))));
    return i;
}

// Its central differences of sm into d, the same way.
MV_TARGET_AVX2 int differAvx2(const float* sm, float* d, int i, int b)
{
    for (; i + 8 <= b; i += 8)
        _mm256_storeu_ps(d + i, _mm256_sub_ps(_mm256_loadu_ps(sm + i + 1), _mm256_loadu_ps(sm + i - 1)));
    return i;
}

// binariseEdges' peaks of |d| from i on while eight and the one after them lie before n:
// at least `least`, at least the one before and more than the one after (ordered
// comparisons, as the four-wide path's), each handed to take in order; returns the first
// i left.
template <class Take>
MV_TARGET_AVX2 int peaksAvx2(const float* d, int i, int n, float least, const Take& take)
{
    const __m256 sign = _mm256_set1_ps(-0.0f), floor = _mm256_set1_ps(least);
    for (; i + 8 + 2 <= n; i += 8) {
        const __m256 a = _mm256_andnot_ps(sign, _mm256_loadu_ps(d + i));
        const __m256 l = _mm256_andnot_ps(sign, _mm256_loadu_ps(d + i - 1));
        const __m256 r = _mm256_andnot_ps(sign, _mm256_loadu_ps(d + i + 1));
        const __m256 peak = _mm256_and_ps(_mm256_and_ps(_mm256_cmp_ps(a, floor, _CMP_GE_OS), _mm256_cmp_ps(a, l, _CMP_GE_OS)),
                                          _mm256_cmp_ps(a, r, _CMP_GT_OS));
        for (unsigned peaks = static_cast<unsigned>(_mm256_movemask_ps(peak)); peaks; peaks &= peaks - 1)
            take(i + __builtin_ctz(peaks));
    }
    return i;
}
#endif

} // namespace

// Elements from the edges of the profile: local extrema of the derivative whose
// amplitude passes the thresholds, alternating in sign.
std::vector<Elem> binariseEdges(const Profile& p, const Settings& s)
{
    std::vector<Elem> out;
    const int n = static_cast<int>(p.v.size());
    if (n < 8)
        return out;
    // Where the known samples are one stretch (a line across the image and the domain,
    // the most common), none needs a test of its own.
    int lo = 0, hi = 0;
    const bool one = oneStretch(p, &lo, &hi);
    // (buffers in the line room, each bound once; each written in full below but the
    // edges; one value more for the spread's)
    const LineBuffers room = roomBuffers(static_cast<std::size_t>(n) + 1);
    float* sm = room.edge[0];
    float* d = room.edge[1]; // the smoothed line's central differences, 0 where not taken
    ProfileEdge* edges = room.edges; // at most one per sample
    std::size_t edgeCount = 0;
    const float* v = p.v.data();
    // The known smoothed samples: where they are one stretch, that stretch of sm.
    const float* known = nullptr;
    std::size_t knownCount = 0;
    if (one) {
        const int a = std::max(1, lo + 1), b = std::max(a, std::min(n - 1, hi - 1));
#ifdef MV_HAVE_X86_KERNELS
        const bool avx2 = simd_level() == SimdLevel::Avx2;
#endif
        std::copy(v, v + a, sm);
        int i = a;
#ifdef MV_HAVE_X86_KERNELS
        if (avx2)
            i = smoothAvx2(v, sm, i, b);
#endif
        for (; i < b; ++i)
            sm[i] = 0.25f * v[i - 1] + 0.5f * v[i] + 0.25f * v[i + 1];
        std::copy(v + b, v + n, sm + b);
        known = sm + lo;
        knownCount = static_cast<std::size_t>(hi - lo);
        std::fill(d, d + a, 0.f);
        i = a;
#ifdef MV_HAVE_X86_KERNELS
        if (avx2)
            i = differAvx2(sm, d, i, b);
#endif
        for (; i < b; ++i)
            d[i] = sm[i + 1] - sm[i - 1];
        std::fill(d + b, d + n, 0.f);
    } else {
        sm[0] = v[0];
        sm[n - 1] = v[n - 1];
        for (int i = 1; i + 1 < n; ++i)
            sm[i] = p.ok[i - 1] && p.ok[i] && p.ok[i + 1] ? 0.25f * v[i - 1] + 0.5f * v[i] + 0.25f * v[i + 1] : v[i];
        float* vals = room.edge[2];
        for (int i = 0; i < n; ++i)
            if (p.ok[i])
                vals[knownCount++] = sm[i];
        known = vals;
        d[0] = d[n - 1] = 0.f;
        for (int i = 1; i + 1 < n; ++i)
            d[i] = p.ok[i - 1] && p.ok[i + 1] ? sm[i + 1] - sm[i - 1] : 0.f;
    }
    if (knownCount < 8)
        return out;
    const double range = spread(known, knownCount);
    const double thr = std::max(s.measThreshAbs, s.measThresh * range);
    if (range < thr)
        return out;
    // A difference (a float) lies below thr exactly where it lies below the least float
    // at or above thr.
    float least = static_cast<float>(thr);
    if (static_cast<double>(least) < thr)
        least = std::nextafter(least, HUGE_VALF);
    // (the difference at a peak: at least thr, at least the one before it and more than
    // the one after it)
    const auto takePeak = [&](int i) {
        const double a = std::fabs(d[i]);
        const double l = std::fabs(d[i - 1]), r = std::fabs(d[i + 1]);
        const double den = l - 2 * a + r;
        const double off = den != 0 ? std::clamp(0.5 * (l - r) / den, -0.5, 0.5) : 0.0;
        const ProfileEdge e{i + off + 0.5, d[i]}; // sample i covers [i, i+1)
        if (edgeCount > 0 && (edges[edgeCount - 1].amp > 0) == (e.amp > 0)) {
            if (std::fabs(e.amp) > std::fabs(edges[edgeCount - 1].amp))
                edges[edgeCount - 1] = e;
            return;
        }
        edges[edgeCount++] = e;
    };
    const auto take = [&](int i) {
        const double a = std::fabs(d[i]);
        if (!(a < thr || a < std::fabs(d[i - 1]) || a <= std::fabs(d[i + 1])))
            takePeak(i);
    };
    int at = 2;
#ifdef MV_HAVE_X86_KERNELS
    // Eight differences at a time, the same comparisons.
    if (simd_level() == SimdLevel::Avx2)
        at = peaksAvx2(d, at, n, least, takePeak);
#endif
#ifdef __SSE2__
    // Four differences at a time: most lie below the threshold or beside a larger one.
    {
        const __m128 sign = _mm_set1_ps(-0.0f), floor = _mm_set1_ps(least);
        for (; at + 4 + 2 <= n; at += 4) {
            const __m128 a = _mm_andnot_ps(sign, _mm_loadu_ps(d + at));
            const __m128 l = _mm_andnot_ps(sign, _mm_loadu_ps(d + at - 1));
            const __m128 r = _mm_andnot_ps(sign, _mm_loadu_ps(d + at + 1));
            unsigned peaks = static_cast<unsigned>(
                _mm_movemask_ps(_mm_and_ps(_mm_and_ps(_mm_cmpge_ps(a, floor), _mm_cmpge_ps(a, l)), _mm_cmpgt_ps(a, r))));
            for (; peaks; peaks &= peaks - 1)
                takePeak(at + __builtin_ctz(peaks));
        }
    }
#endif
    for (; at + 2 < n; ++at)
        take(at);
    // Elements between edges; unknown stretches split them (one element more each, and
    // two for the stretches of the usual line).
    out.reserve(edgeCount + 4);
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
    double midLevel = 0;
    bool haveMid = false;
    for (int i = 0; i < n;) {
        const bool valid = p.ok[i] != 0;
        int j = one ? (valid ? hi : (i < lo ? lo : n)) : i;
        while (j < n && (p.ok[j] != 0) == valid)
            ++j;
        if (!valid) {
            push(j, 2);
            i = j;
            continue;
        }
        while (e < edgeCount && edges[e].pos < i)
            ++e;
        int kind;
        if (e < edgeCount && edges[e].pos < j) {
            kind = edges[e].amp < 0 ? 0 : 1;
        } else {
            double sum = 0;
            for (int k = i; k < j; ++k)
                sum += sm[k];
            // (the line's mid level, found for the first known stretch without an edge:
            // most lines have none)
            if (!haveMid) {
                float lowest = 0, highest = 0;
                greyRange(known, knownCount, &lowest, &highest);
                midLevel = (lowest + highest) / 2.0;
                haveMid = true;
            }
            kind = sum / (j - i) < midLevel ? 1 : 0;
        }
        while (e < edgeCount && edges[e].pos < j) {
            push(edges[e].pos, kind);
            kind = edges[e].amp < 0 ? 1 : 0;
            ++e;
        }
        push(j, kind);
        i = j;
    }
    return out;
}

namespace {

// A sample's side of the hysteresis around the mid level of its window (lo, hi): 0 light
// (also where the window's range is below the edge threshold, or 2), 1 dark, 2 within
// the band, where the side before it holds. The same double sums as the scalar path.
inline std::uint8_t levelCode(float v, float lo, float hi, double thr)
{
    const double mid = (lo + hi) / 2.0, h = std::max(0.1 * (hi - lo), 0.5 * thr);
    if (hi - lo < std::max(thr, 2.0))
        return 0;
    if (v < mid - h)
        return 1;
    return v > mid + h ? 0 : 2;
}

#ifdef MV_HAVE_X86_KERNELS
// Four samples' codes from their dark and within-band lanes (bits 0-3 and 4-7), as four
// bytes. Made by the compiler: built on first use, the table and its guard were written
// to a fresh page of a new process's first read.
struct LevelCodeBytes {
    std::uint32_t b[256];
};

constexpr LevelCodeBytes levelCodeBytes()
{
    LevelCodeBytes t{};
    for (int m = 0; m < 256; ++m)
        for (int j = 0; j < 4; ++j) {
            const std::uint32_t c = (m >> (4 + j)) & 1 ? 2u : (m >> j) & 1 ? 1u : 0u;
            t.b[m] |= c << (8 * j);
        }
    return t;
}

constexpr LevelCodeBytes kLevelCodeBytes = levelCodeBytes();

// levelCode four samples at a time from i on while they reach to n; returns the first i left.
MV_TARGET_AVX2 int levelCodesAvx2(const float* v, const float* lo, const float* hi, int i, int n, double thr,
                                  std::uint8_t* code)
{
    const __m256d half = _mm256_set1_pd(0.5), tenth = _mm256_set1_pd(0.1), halfThr = _mm256_set1_pd(0.5 * thr);
    const __m256d least = _mm256_set1_pd(std::max(thr, 2.0));
    for (; i + 4 <= n; i += 4) {
        const __m128 l = _mm_loadu_ps(lo + i), h = _mm_loadu_ps(hi + i);
        const __m256d x = _mm256_cvtps_pd(_mm_loadu_ps(v + i));
        const __m256d range = _mm256_cvtps_pd(_mm_sub_ps(h, l));
        // (lo + hi) / 2 and halving are exact alike: the float sum halved
        const __m256d mid = _mm256_mul_pd(_mm256_cvtps_pd(_mm_add_ps(l, h)), half);
        const __m256d band = _mm256_max_pd(_mm256_mul_pd(tenth, range), halfThr);
        const __m256d flat = _mm256_cmp_pd(range, least, _CMP_LT_OQ);
        const __m256d dark = _mm256_andnot_pd(flat, _mm256_cmp_pd(x, _mm256_sub_pd(mid, band), _CMP_LT_OQ));
        const __m256d light = _mm256_or_pd(flat, _mm256_cmp_pd(x, _mm256_add_pd(mid, band), _CMP_GT_OQ));
        const __m256d within = _mm256_andnot_pd(_mm256_or_pd(dark, light), _mm256_castsi256_pd(_mm256_set1_epi64x(-1)));
        const int m = _mm256_movemask_pd(dark) | (_mm256_movemask_pd(within) << 4);
        std::memcpy(code + i, &kLevelCodeBytes.b[m], 4);
    }
    return i;
}
#endif

} // namespace

namespace {

// The half window of binariseLevels' local range.
int levelHalf(const Settings& s)
{
    return static_cast<int>(std::clamp(4.0 * s.elementSizeMax + 4, 8.0, 120.0));
}

// The samples a0 to b0 whose sides tell the elements that meet the stretch from to to of
// a line of n known samples: those whose crossings lie within it and one either side (a
// crossing at sample i lies within half a sample of i - 0.5). False where they and the
// windows about them leave less than a quarter of the line untouched.
bool levelStretch(int n, int half, double from, double to, int* a0, int* b0)
{
    if (!(from < to))
        return false;
    const int a = static_cast<int>(std::clamp(std::floor(from) - 1, 0.0, static_cast<double>(n)));
    const int b = static_cast<int>(std::clamp(std::ceil(to) + 2, static_cast<double>(a), static_cast<double>(n)));
    if (4 * (b - a + 2 * half) > 3 * n)
        return false;
    *a0 = a;
    *b0 = b;
    return true;
}

// binariseLevels, of a line known all along only about the stretch from to to where
// levelStretch takes it (every element that meets it the same, its neighbours' ends at
// the line's ends).
std::vector<Elem> levelElements(const Profile& p, const Settings& s, double from, double to)
{
    std::vector<Elem> out;
    const int n = static_cast<int>(p.v.size());
    if (n < 8)
        return out;
    const int half = levelHalf(s);
    // (buffers in the line room, each place written before it is read; the spread's need
    // no more than the padded line)
    const std::size_t m = static_cast<std::size_t>(n + 2 * half);
    const LineBuffers room = roomBuffers(m);
    float* const* buffer = room.level;
    // (a line known all along, the most common, is its own known samples)
    const bool allKnown = !std::memchr(p.ok.data(), 0, static_cast<std::size_t>(n));
    const float* vals = p.v.data();
    std::size_t count = static_cast<std::size_t>(n);
    if (!allKnown) {
        float* known = buffer[0];
        count = 0;
        for (int i = 0; i < n; ++i)
            if (p.ok[i])
                known[count++] = p.v[i];
        vals = known;
    }
    if (count < 8)
        return out;
    // An element counts when it passes the mid level by half the edge threshold.
    const double thr = std::max(s.measThreshAbs, s.measThresh * spread(vals, count));
    // The samples whose sides are found, c0 to b0: all, or those about the stretch
    // (a0 on) and sixteen before it, where the side before it mostly shows.
    int a0 = 0, b0 = n;
    if (!allKnown || !levelStretch(n, half, from, to, &a0, &b0)) {
        a0 = 0;
        b0 = n;
    }
    const int c0 = std::max(0, a0 - 16);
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
    // Sliding minimum and maximum of the known samples over the window i - half ..
    // i + half (0 where it holds none), in a line padded by half a window of nothing on
    // either side: each value's span doubled in place up to the largest power of two
    // within the window, a window the least (greatest) of two such spans.
    float* lo = buffer[1];
    float* hi = buffer[2];
    constexpr float inf = std::numeric_limits<float>::infinity();
    {
        // (padded place j holds sample j - half; the places c0 .. last - 1 serve the
        // samples c0 .. b0 - 1)
        const int w = 2 * half + 1, last = b0 + 2 * half;
        float* forMin = buffer[3];
        float* forMax = buffer[4];
        if (allKnown) {
            const int k0 = std::max(c0, half), k1 = std::min(last, half + n); // the places of samples
            std::fill(forMin + c0, forMin + k0, inf);
            std::fill(forMax + c0, forMax + k0, -inf);
            std::copy(p.v.data() + (k0 - half), p.v.data() + (k1 - half), forMin + k0);
            std::copy(p.v.data() + (k0 - half), p.v.data() + (k1 - half), forMax + k0);
            std::fill(forMin + k1, forMin + last, inf);
            std::fill(forMax + k1, forMax + last, -inf);
        } else {
            std::fill(forMin, forMin + last, inf);
            std::fill(forMax, forMax + last, -inf);
            for (int i = 0; i < n; ++i)
                if (p.ok[i]) {
                    forMin[i + half] = p.v[i];
                    forMax[i + half] = p.v[i];
                }
        }
        int span = 1;
        for (; 2 * span <= w; span *= 2) {
            const int end = last - 2 * span; // the values that now span twice as many
            int j = c0;
#ifdef __SSE2__
            // (each value read before it is written over: in place, four at a time)
            for (; j + 3 <= end; j += 4) {
                _mm_storeu_ps(forMin + j, _mm_min_ps(_mm_loadu_ps(forMin + j), _mm_loadu_ps(forMin + j + span)));
                _mm_storeu_ps(forMax + j, _mm_max_ps(_mm_loadu_ps(forMax + j), _mm_loadu_ps(forMax + j + span)));
            }
#endif
            for (; j <= end; ++j) {
                forMin[j] = std::min(forMin[j], forMin[j + span]);
                forMax[j] = std::max(forMax[j], forMax[j + span]);
            }
        }
        for (int i = c0; i < b0; ++i) {
            const float a = std::min(forMin[i], forMin[i + w - span]), z = std::max(forMax[i], forMax[i + w - span]);
            lo[i] = a == inf ? 0.f : a;
            hi[i] = z == -inf ? 0.f : z;
        }
    }
    out.reserve(static_cast<std::size_t>(n) / 4 + 16);
    // Each sample's side first (four at a time where the processor can), then the
    // elements in order.
    std::uint8_t* code = reinterpret_cast<std::uint8_t*>(buffer[3]); // (forMin's, no longer read)
    int at = c0;
#ifdef MV_HAVE_X86_KERNELS
    if (simd_level() == SimdLevel::Avx2)
        at = levelCodesAvx2(p.v.data(), lo, hi, c0, b0, thr, code);
#endif
    for (; at < b0; ++at)
        code[at] = levelCode(p.v[at], lo[at], hi[at], thr);
    // Along a line known all along, the side changes only at a sample decided for the
    // other side: those found by a byte search.
    const auto cross = [&](int i) {
        const double mid = (lo[i] + hi[i]) / 2.0;
        // sub-pixel crossing of the mid level between i-1 and i
        const double a = p.v[i - 1] - mid, b = p.v[i] - mid;
        const double t = a != b ? std::clamp(a / (a - b), 0.0, 1.0) : 0.5;
        push(i - 1 + t + 0.5, state);
    };
    if (allKnown) {
        if (a0 == 0) {
            state = code[0] != 2 ? code[0] : p.v[0] < (lo[0] + hi[0]) / 2.0 ? 1 : 0;
        } else {
            // The side before a0: that of the last sample decided for one (further back
            // than c0 each from its own window), else the first sample's.
            for (int j = a0 - 1; j >= c0 && state < 0; --j)
                if (code[j] != 2)
                    state = code[j];
            if (state < 0 && c0 == 0)
                state = p.v[0] < (lo[0] + hi[0]) / 2.0 ? 1 : 0;
            float first = 0, firstHi = 0;
            for (int j = c0 - 1; j >= 0 && state < 0; --j) {
                float a = inf, z = -inf;
                for (int t = std::max(0, j - half); t <= std::min(n - 1, j + half); ++t) {
                    a = std::min(a, p.v[static_cast<std::size_t>(t)]);
                    z = std::max(z, p.v[static_cast<std::size_t>(t)]);
                }
                const std::uint8_t c = levelCode(p.v[static_cast<std::size_t>(j)], a, z, thr);
                if (c != 2)
                    state = c;
                first = a;
                firstHi = z;
            }
            if (state < 0)
                state = p.v[0] < (first + firstHi) / 2.0 ? 1 : 0;
        }
        for (int i = std::max(a0, 1);; ++i) {
            const void* other = std::memchr(code + i, 1 - state, static_cast<std::size_t>(std::max(0, b0 - i)));
            if (!other)
                break;
            i = static_cast<int>(static_cast<const std::uint8_t*>(other) - code);
            cross(i);
            state = 1 - state;
        }
        push(n, state);
        return out;
    }
    for (int i = 0; i < n; ++i) {
        if (!p.ok[i]) {
            push(i, state < 0 ? 0 : state);
            push(i + 1, 2);
            state = -1;
            continue;
        }
        int k = code[i] == 2 ? state : code[i];
        if (k < 0)
            k = p.v[i] < (lo[i] + hi[i]) / 2.0 ? 1 : 0;
        if (k != state && state >= 0 && i > 0 && p.ok[i - 1])
            cross(i);
        state = k;
    }
    push(n, state < 0 ? 0 : state);
    return out;
}

} // namespace

std::vector<Elem> binariseLevels(const Profile& p, const Settings& s)
{
    return levelElements(p, s, 0.0, 0.0);
}

bool levelsTakeStretch(const Profile& p, const Settings& s, double from, double to)
{
    const int n = static_cast<int>(p.v.size());
    int a0 = 0, b0 = 0;
    return n >= 8 && !std::memchr(p.ok.data(), 0, static_cast<std::size_t>(n)) &&
           levelStretch(n, levelHalf(s), from, to, &a0, &b0);
}

std::vector<Elem> binariseLevels(const Profile& p, const Settings& s, double from, double to)
{
    return levelElements(p, s, from, to);
}

namespace {

// A float of less than 2^23 to the nearest whole number, ties to even, as std::lrint
// gives it in the default rounding mode, where the compiler can make it. v less its whole
// part is exact.
constexpr long nearestEvenWhole(float v)
{
    const long t = static_cast<long>(v);
    const float rest = v - static_cast<float>(t);
    if (rest > 0.5f || (rest == 0.5f && (t & 1) != 0))
        return t + 1;
    if (rest < -0.5f || (rest == -0.5f && (t & 1) != 0))
        return t - 1;
    return t;
}

// The cubic weights of the 32 x 32 sub-pixel positions, four rows of four each, in
// whole numbers summing to 32768: the products of the one-dimensional weights (the
// convolution kernel of a = -0.75) rounded, the sum's error taken from one weight
// of the lower right four of the middle, as the library's remap table is made. Made
// by the compiler: built on first use, its 32 KB were as many fresh pages of a first
// read in a new process.
struct CubicTable {
    std::int16_t w[32 * 32][16];
};

constexpr CubicTable cubicTable()
{
    CubicTable table{};
    float one[32][4] = {};
    for (int i = 0; i < 32; ++i) {
        const float a = -0.75f, x = static_cast<float>(i) * (1.f / 32);
        one[i][0] = ((a * (x + 1) - 5 * a) * (x + 1) + 8 * a) * (x + 1) - 4 * a;
        one[i][1] = ((a + 2) * x - (a + 3)) * x * x + 1;
        one[i][2] = ((a + 2) * (1 - x) - (a + 3)) * (1 - x) * (1 - x) + 1;
        one[i][3] = 1.f - one[i][0] - one[i][1] - one[i][2];
    }
    for (int fy = 0; fy < 32; ++fy)
        for (int fx = 0; fx < 32; ++fx) {
            std::int16_t* t = table.w[fy * 32 + fx];
            int sum = 0;
            for (int r = 0; r < 4; ++r)
                for (int c = 0; c < 4; ++c) {
                    const long v = nearestEvenWhole(one[fy][r] * one[fx][c] * 32768);
                    t[r * 4 + c] = static_cast<std::int16_t>(std::clamp(v, -32768L, 32767L));
                    sum += t[r * 4 + c];
                }
            if (sum == 32768)
                continue;
            // the least and the greatest of the lower right four of the middle, the
            // first of equals
            int least = 10, most = 10;
            for (int r = 2; r < 4; ++r)
                for (int c = 2; c < 4; ++c) {
                    if (t[r * 4 + c] < t[least])
                        least = r * 4 + c;
                    else if (t[r * 4 + c] > t[most])
                        most = r * 4 + c;
                }
            const int diff = sum - 32768, at = diff < 0 ? most : least;
            t[at] = static_cast<std::int16_t>(t[at] - diff);
        }
    return table;
}

constexpr CubicTable kCubicTable = cubicTable();

// A double to the nearest whole number, ties to even, as the library's saturating casts.
inline int roundEven(double v)
{
    return static_cast<int>(std::lrint(v));
}

} // namespace

void warpCubic(const cv::Mat& src, const cv::Matx23d& m, int w, int h, cv::Mat* dst)
{
    const CubicTable& table = kCubicTable;
    dst->create(h, w, CV_8UC1);
    // Positions in 1/1024 pixel: the column's share once per column, the row's once per
    // row, then in 1/32 pixel (the half of a 1/32 added first).
    thread_local std::vector<int> across;
    across.resize(2 * static_cast<std::size_t>(w));
    int* ax = across.data();
    int* ay = ax + w;
    for (int x = 0; x < w; ++x) {
        ax[x] = roundEven(m(0, 0) * x * 1024);
        ay[x] = roundEven(m(1, 0) * x * 1024);
    }
    const int cols = src.cols, rows = src.rows;
    const std::size_t step = src.step[0];
    const std::uint8_t* s0 = src.ptr<std::uint8_t>(0);
    // the first pixels of four by four blocks inside the image
    const unsigned colsIn = static_cast<unsigned>(std::max(cols - 3, 0)), rowsIn = static_cast<unsigned>(std::max(rows - 3, 0));
    for (int y = 0; y < h; ++y) {
        const int x0 = roundEven((m(0, 1) * y + m(0, 2)) * 1024) + 16;
        const int y0 = roundEven((m(1, 1) * y + m(1, 2)) * 1024) + 16;
        std::uint8_t* out = dst->ptr<std::uint8_t>(y);
        for (int x = 0; x < w; ++x) {
            const int px = (x0 + ax[x]) >> 5, py = (y0 + ay[x]) >> 5;
            const int sx = std::clamp(px >> 5, -32768, 32767) - 1, sy = std::clamp(py >> 5, -32768, 32767) - 1;
            const std::int16_t* k = table.w[(py & 31) * 32 + (px & 31)];
            // The four by four pixels, row by row (the edge's beyond the image). Whole
            // numbers: their weighted sum is the same in any order.
            const bool inside = static_cast<unsigned>(sx) < colsIn && static_cast<unsigned>(sy) < rowsIn;
            alignas(16) std::uint8_t patch[16];
            const std::uint8_t* r = s0 + static_cast<std::size_t>(std::max(sy, 0)) * step + std::max(sx, 0);
            if (!inside) {
                int cx[4];
                for (int j = 0; j < 4; ++j)
                    cx[j] = std::clamp(sx + j, 0, cols - 1);
                for (int i = 0; i < 4; ++i) {
                    const std::uint8_t* row = s0 + static_cast<std::size_t>(std::clamp(sy + i, 0, rows - 1)) * step;
                    for (int j = 0; j < 4; ++j)
                        patch[4 * i + j] = row[cx[j]];
                }
            }
#ifdef __SSE2__
            __m128i pix;
            if (inside) {
                // (the rows straight into the register: through memory, the wide load
                // waited on the narrow stores)
                std::int32_t q[4];
                for (int i = 0; i < 4; ++i)
                    std::memcpy(&q[i], r + i * step, 4);
                pix = _mm_unpacklo_epi64(_mm_unpacklo_epi32(_mm_cvtsi32_si128(q[0]), _mm_cvtsi32_si128(q[1])),
                                         _mm_unpacklo_epi32(_mm_cvtsi32_si128(q[2]), _mm_cvtsi32_si128(q[3])));
            } else {
                pix = _mm_load_si128(reinterpret_cast<const __m128i*>(patch));
            }
            const __m128i zero = _mm_setzero_si128();
            __m128i v = _mm_add_epi32(
                _mm_madd_epi16(_mm_unpacklo_epi8(pix, zero), _mm_loadu_si128(reinterpret_cast<const __m128i*>(k))),
                _mm_madd_epi16(_mm_unpackhi_epi8(pix, zero), _mm_loadu_si128(reinterpret_cast<const __m128i*>(k + 8))));
            v = _mm_add_epi32(v, _mm_shuffle_epi32(v, _MM_SHUFFLE(1, 0, 3, 2)));
            v = _mm_add_epi32(v, _mm_shuffle_epi32(v, _MM_SHUFFLE(2, 3, 0, 1)));
            const int sum = _mm_cvtsi128_si32(v);
#else
            if (inside)
                for (int i = 0; i < 4; ++i)
                    std::memcpy(patch + 4 * i, r + i * step, 4);
            int sum = 0;
            for (int i = 0; i < 16; ++i)
                sum += patch[i] * k[i];
#endif
            out[x] = static_cast<std::uint8_t>(std::clamp((sum + (1 << 14)) >> 15, 0, 255));
        }
    }
}

namespace {

// doubleCubic's bands: rows 2k and 2k + 1 of the look read source rows k - 2 to k + 2,
// so a band's rows are the whole look's where the band holds those or ends where the
// image does. The library parts a call into stripes of 2^16 pixels, one a thread, and
// runs a call in place where their number rounds to one.
constexpr int kDoubledBandMargin = 2;
constexpr int kDoubledBandPixels = 96000;

// Source rows a band of doubleCubic's covers, 0 where the look is made in one call.
int doubledBandRows(int rows, int cols)
{
    if (4 * rows * cols <= kDoubledBandPixels)
        return 0;
    const int perBand = kDoubledBandPixels / (4 * std::max(1, cols)) - 2 * kDoubledBandMargin;
    return perBand < 8 ? 0 : perBand;
}

} // namespace

std::size_t doubleCubicRoom(int rows, int cols)
{
    const int perBand = doubledBandRows(rows, cols);
    return perBand > 0 ? 4 * static_cast<std::size_t>(perBand + 2 * kDoubledBandMargin) * static_cast<std::size_t>(cols)
                       : 0;
}

void doubleCubic(const cv::Mat& src, cv::Mat* dst, void* room)
{
    const int rows = src.rows, cols = src.cols;
    dst->create(2 * rows, 2 * cols, CV_8UC1);
    const int perBand = doubledBandRows(rows, cols);
    if (perBand == 0) {
        cv::resize(src, *dst, dst->size(), 0, 0, cv::INTER_CUBIC);
        return;
    }
    thread_local cv::Mat own;
    for (int k0 = 0; k0 < rows; k0 += perBand) {
        const int k1 = std::min(rows, k0 + perBand);
        const int a = std::max(0, k0 - kDoubledBandMargin), b = std::min(rows, k1 + kDoubledBandMargin);
        const cv::Size size(2 * cols, 2 * (b - a));
        cv::Mat band = room ? cv::Mat(size, CV_8UC1, room) : own;
        cv::resize(src.rowRange(a, b), band, size, 0, 0, cv::INTER_CUBIC);
        band.rowRange(2 * (k0 - a), 2 * (k1 - a)).copyTo(dst->rowRange(2 * k0, 2 * k1));
        if (!room)
            own = band;
    }
}

void areaThird(const cv::Mat& src, cv::Mat* dst)
{
    const int w = src.cols / 3, h = src.rows / 3;
    dst->create(h, w, CV_8UC1);
    std::vector<std::uint16_t> columns(static_cast<std::size_t>(3 * w));
    const float ninth = 1.f / 9;
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* r0 = src.ptr<std::uint8_t>(3 * y);
        const std::uint8_t* r1 = src.ptr<std::uint8_t>(3 * y + 1);
        const std::uint8_t* r2 = src.ptr<std::uint8_t>(3 * y + 2);
        for (int x = 0; x < 3 * w; ++x)
            columns[x] = static_cast<std::uint16_t>(r0[x] + r1[x] + r2[x]);
        std::uint8_t* d = dst->ptr<std::uint8_t>(y);
        for (int x = 0; x < w; ++x) {
            const int sum = columns[3 * x] + columns[3 * x + 1] + columns[3 * x + 2];
            d[x] = cv::saturate_cast<std::uint8_t>(static_cast<float>(sum) * ninth);
        }
    }
}

} // namespace scan
} // namespace linear
} // namespace mv
