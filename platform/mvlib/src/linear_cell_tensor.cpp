#include "linear_cell_tensor.h"

#include "linear_scratch.h"
#include "simd_internal.h"

#include <opencv2/core.hpp>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace mv {
namespace linear {
namespace scan {

namespace {

// The pixel rows one cell row reads: rows[k] is the row above sampled row k
// (k = 0 and k = step), each pointer one pixel into the row.
struct CellRow {
    const std::uint8_t* rows[5];
    int f, step;
};

// The pixel rows of cell row cy.
CellRow cellRowOf(const cv::Mat& grey, int f, int cy)
{
    CellRow r;
    r.f = f;
    r.step = f == 4 ? 2 : 1;
    for (int k = 0; k < f - r.step + 3; ++k)
        r.rows[k] = grey.ptr<std::uint8_t>(cy * f + k) + 1;
    return r;
}

// Cell c of a cell row, integer sums converted once.
inline void cellScalar(const CellRow& r, int c, float* oxx, float* oyy, float* oxy)
{
    const int f = r.f, step = r.step;
    const float inv = 1.0f / ((f / step) * (f / step));
    int sxx = 0, syy = 0, sxy = 0;
    for (int k = 0; k < f; k += step) {
        const std::uint8_t* a = r.rows[k];
        const std::uint8_t* m = r.rows[k + 1];
        const std::uint8_t* b = r.rows[k + 2];
        for (int x = c * f; x < c * f + f; x += step) {
            const int gx = (3 * (a[x + 1] - a[x - 1]) + 10 * (m[x + 1] - m[x - 1]) + 3 * (b[x + 1] - b[x - 1])) >> 4;
            const int gy = (3 * (b[x - 1] - a[x - 1]) + 10 * (b[x] - a[x]) + 3 * (b[x + 1] - a[x + 1])) >> 4;
            sxx += gx * gx;
            syy += gy * gy;
            sxy += gx * gy;
        }
    }
    *oxx = sxx * inv;
    *oyy = syy * inv;
    *oxy = sxy * inv;
}

// Cells [c0, c1) of a cell row.
void cellsScalar(const CellRow& r, int c0, int c1, float* oxx, float* oyy, float* oxy)
{
    for (int c = c0; c < c1; ++c)
        cellScalar(r, c, oxx + c, oyy + c, oxy + c);
}

#if defined(MV_HAVE_X86_KERNELS)

// The two derivatives of 8 pixels in 16-bit lanes (exact: at most 16 * 255 before the shift).
struct Grad {
    __m128i gx, gy;
};

inline __m128i lo16(__m128i v)
{
    return _mm_unpacklo_epi8(v, _mm_setzero_si128());
}

inline __m128i hi16(__m128i v)
{
    return _mm_unpackhi_epi8(v, _mm_setzero_si128());
}

inline Grad gradients(__m128i al, __m128i a0, __m128i ar, __m128i ml, __m128i mr, __m128i bl, __m128i b0,
                      __m128i br)
{
    const __m128i three = _mm_set1_epi16(3), ten = _mm_set1_epi16(10);
    Grad g;
    const __m128i sx = _mm_add_epi16(_mm_mullo_epi16(three, _mm_add_epi16(_mm_sub_epi16(ar, al), _mm_sub_epi16(br, bl))),
                                     _mm_mullo_epi16(ten, _mm_sub_epi16(mr, ml)));
    const __m128i sy = _mm_add_epi16(_mm_mullo_epi16(three, _mm_add_epi16(_mm_sub_epi16(bl, al), _mm_sub_epi16(br, ar))),
                                     _mm_mullo_epi16(ten, _mm_sub_epi16(b0, a0)));
    g.gx = _mm_srai_epi16(sx, 4);
    g.gy = _mm_srai_epi16(sy, 4);
    return g;
}

// 16 pixels from x of sampled row k: the gradients of pixels x..x+7 and x+8..x+15.
inline void gradients16(const CellRow& r, int k, int x, Grad* lo, Grad* hi)
{
    const std::uint8_t* a = r.rows[k] + x;
    const std::uint8_t* m = r.rows[k + 1] + x;
    const std::uint8_t* b = r.rows[k + 2] + x;
    auto ld = [](const std::uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); };
    const __m128i al = ld(a - 1), a0 = ld(a), ar = ld(a + 1);
    const __m128i ml = ld(m - 1), mr = ld(m + 1);
    const __m128i bl = ld(b - 1), b0 = ld(b), br = ld(b + 1);
    *lo = gradients(lo16(al), lo16(a0), lo16(ar), lo16(ml), lo16(mr), lo16(bl), lo16(b0), lo16(br));
    *hi = gradients(hi16(al), hi16(a0), hi16(ar), hi16(ml), hi16(mr), hi16(bl), hi16(b0), hi16(br));
}

struct Sums {
    __m128i xx = _mm_setzero_si128(), yy = _mm_setzero_si128(), xy = _mm_setzero_si128();
};

// Adds the products of g, only those of even pixels when even is set, pairwise
// per 32-bit lane (pmaddwd): lane i holds pixels 2i and 2i+1.
inline void accumulate(const Grad& g, bool even, Sums* s)
{
    const __m128i gxm = even ? _mm_and_si128(g.gx, _mm_set1_epi32(0xffff)) : g.gx;
    const __m128i gym = even ? _mm_and_si128(g.gy, _mm_set1_epi32(0xffff)) : g.gy;
    s->xx = _mm_add_epi32(s->xx, _mm_madd_epi16(gxm, g.gx));
    s->yy = _mm_add_epi32(s->yy, _mm_madd_epi16(gym, g.gy));
    s->xy = _mm_add_epi32(s->xy, _mm_madd_epi16(gxm, g.gy));
}

// Sum of neighbouring 32-bit lanes of lo and hi: [lo0+lo1, lo2+lo3, hi0+hi1, hi2+hi3].
inline __m128i pairSums(__m128i lo, __m128i hi)
{
    const __m128 l = _mm_castsi128_ps(lo), h = _mm_castsi128_ps(hi);
    return _mm_add_epi32(_mm_castps_si128(_mm_shuffle_ps(l, h, _MM_SHUFFLE(2, 0, 2, 0))),
                         _mm_castps_si128(_mm_shuffle_ps(l, h, _MM_SHUFFLE(3, 1, 3, 1))));
}

inline void store4(__m128i v, float* o)
{
    _mm_storeu_ps(o, _mm_mul_ps(_mm_cvtepi32_ps(v), _mm_set1_ps(0.25f)));
}

// Cells from c0 in blocks of 16 pixels; returns the first cell left undone.
int cellsSse2(const CellRow& r, int c0, int cols, float* oxx, float* oyy, float* oxy)
{
    const int per = 16 / r.f; // cells in a block
    int c = c0;
    for (; c + per <= cols; c += per) {
        const int x = c * r.f;
        Sums lo, hi;
        for (int k = 0; k < r.f; k += r.step) {
            Grad gl, gh;
            gradients16(r, k, x, &gl, &gh);
            accumulate(gl, r.f == 4, &lo);
            accumulate(gh, r.f == 4, &hi);
        }
        if (r.f == 2) {
            store4(lo.xx, oxx + c), store4(hi.xx, oxx + c + 4);
            store4(lo.yy, oyy + c), store4(hi.yy, oyy + c + 4);
            store4(lo.xy, oxy + c), store4(hi.xy, oxy + c + 4);
        } else {
            store4(pairSums(lo.xx, hi.xx), oxx + c);
            store4(pairSums(lo.yy, hi.yy), oyy + c);
            store4(pairSums(lo.xy, hi.xy), oxy + c);
        }
    }
    return c;
}

// The same with 16 pixels per 256-bit register, 32 pixels a block.
struct Grad8 {
    __m256i gx, gy;
};

MV_TARGET_AVX2 inline __m256i ld16(const std::uint8_t* p)
{
    return _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
}

MV_TARGET_AVX2 inline Grad8 gradients16Avx2(const CellRow& r, int k, int x)
{
    const std::uint8_t* a = r.rows[k] + x;
    const std::uint8_t* m = r.rows[k + 1] + x;
    const std::uint8_t* b = r.rows[k + 2] + x;
    const __m256i al = ld16(a - 1), a0 = ld16(a), ar = ld16(a + 1);
    const __m256i ml = ld16(m - 1), mr = ld16(m + 1);
    const __m256i bl = ld16(b - 1), b0 = ld16(b), br = ld16(b + 1);
    const __m256i three = _mm256_set1_epi16(3), ten = _mm256_set1_epi16(10);
    const __m256i sx = _mm256_add_epi16(
        _mm256_mullo_epi16(three, _mm256_add_epi16(_mm256_sub_epi16(ar, al), _mm256_sub_epi16(br, bl))),
        _mm256_mullo_epi16(ten, _mm256_sub_epi16(mr, ml)));
    const __m256i sy = _mm256_add_epi16(
        _mm256_mullo_epi16(three, _mm256_add_epi16(_mm256_sub_epi16(bl, al), _mm256_sub_epi16(br, ar))),
        _mm256_mullo_epi16(ten, _mm256_sub_epi16(b0, a0)));
    return Grad8{_mm256_srai_epi16(sx, 4), _mm256_srai_epi16(sy, 4)};
}

struct Sums8 {
    __m256i xx, yy, xy;
};

MV_TARGET_AVX2 inline void accumulateAvx2(const Grad8& g, bool even, Sums8* s)
{
    const __m256i mask = _mm256_set1_epi32(0xffff);
    const __m256i gxm = even ? _mm256_and_si256(g.gx, mask) : g.gx;
    const __m256i gym = even ? _mm256_and_si256(g.gy, mask) : g.gy;
    s->xx = _mm256_add_epi32(s->xx, _mm256_madd_epi16(gxm, g.gx));
    s->yy = _mm256_add_epi32(s->yy, _mm256_madd_epi16(gym, g.gy));
    s->xy = _mm256_add_epi32(s->xy, _mm256_madd_epi16(gxm, g.gy));
}

// [lo0+lo1, lo2+lo3, ..., lo6+lo7, hi0+hi1, ..., hi6+hi7]
MV_TARGET_AVX2 inline __m256i pairSumsAvx2(__m256i lo, __m256i hi)
{
    return _mm256_permute4x64_epi64(_mm256_hadd_epi32(lo, hi), _MM_SHUFFLE(3, 1, 2, 0));
}

MV_TARGET_AVX2 inline void store8(__m256i v, float* o)
{
    _mm256_storeu_ps(o, _mm256_mul_ps(_mm256_cvtepi32_ps(v), _mm256_set1_ps(0.25f)));
}

MV_TARGET_AVX2 int cellsAvx2(const CellRow& r, int c0, int cols, float* oxx, float* oyy, float* oxy)
{
    const int per = 32 / r.f;
    int c = c0;
    for (; c + per <= cols; c += per) {
        const int x = c * r.f;
        Sums8 lo{_mm256_setzero_si256(), _mm256_setzero_si256(), _mm256_setzero_si256()};
        Sums8 hi = lo;
        for (int k = 0; k < r.f; k += r.step) {
            accumulateAvx2(gradients16Avx2(r, k, x), r.f == 4, &lo);
            accumulateAvx2(gradients16Avx2(r, k, x + 16), r.f == 4, &hi);
        }
        if (r.f == 2) {
            store8(lo.xx, oxx + c), store8(hi.xx, oxx + c + 8);
            store8(lo.yy, oyy + c), store8(hi.yy, oyy + c + 8);
            store8(lo.xy, oxy + c), store8(hi.xy, oxy + c + 8);
        } else {
            store8(pairSumsAvx2(lo.xx, hi.xx), oxx + c);
            store8(pairSumsAvx2(lo.yy, hi.yy), oyy + c);
            store8(pairSumsAvx2(lo.xy, hi.xy), oxy + c);
        }
    }
    return c;
}

#endif

// Cells [c0, cols) of a cell row, each at its column in the outputs.
void cellRow(const CellRow& r, int cols, float* oxx, float* oyy, float* oxy, SimdLevel level, int c0 = 0)
{
    int done = c0;
#if defined(MV_HAVE_X86_KERNELS)
    if (level == SimdLevel::Avx2)
        done = cellsAvx2(r, done, cols, oxx, oyy, oxy);
    if (level >= SimdLevel::Sse2)
        done = cellsSse2(r, done, cols, oxx, oyy, oxy);
#else
    (void)level;
#endif
    cellsScalar(r, done, cols, oxx, oyy, oxy);
}

} // namespace

void cellTensor(const cv::Mat& grey, int f, int rows, int cols, cv::Mat* jxx, cv::Mat* jyy, cv::Mat* jxy,
                SimdLevel level)
{
    CV_DbgAssert(grey.type() == CV_8UC1 && (f == 2 || f == 4) && rows >= 1 && cols >= 1 &&
              f * rows + 2 <= grey.rows && f * cols + 2 <= grey.cols);
    jxx->create(rows, cols, CV_32F);
    jyy->create(rows, cols, CV_32F);
    jxy->create(rows, cols, CV_32F);
    for (int cy = 0; cy < rows; ++cy)
        cellRow(cellRowOf(grey, f, cy), cols, jxx->ptr<float>(cy), jyy->ptr<float>(cy), jxy->ptr<float>(cy), level);
}

void cellTensorRow(const cv::Mat& grey, int f, int cy, int c0, int c1, float* xx, float* yy, float* xy,
                   SimdLevel level)
{
    CV_DbgAssert(grey.type() == CV_8UC1 && (f == 2 || f == 4) && cy >= 0 && 0 <= c0 && c0 <= c1 &&
                 f * cy + f + 2 <= grey.rows && f * c1 + 2 <= grey.cols);
    cellRow(cellRowOf(grey, f, cy), c1, xx, yy, xy, level, c0);
}

#if defined(MV_HAVE_X86_KERNELS)

namespace {

// The window sums of one padded row p (width values) for cols cells: d[x] is the
// sum of p[x .. x + win - 1], the difference of two prefix sums (prefix, width + 1
// values), found eight at a time. Whole numbers, so the same sums as running ones.
MV_TARGET_AVX2 void rowSumsAvx2(const int* p, int width, int win, int cols, int* prefix, int* d)
{
    prefix[0] = 0;
    __m256i carry = _mm256_setzero_si256();
    int k = 0;
    for (; k + 8 <= width; k += 8) {
        __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + k));
        v = _mm256_add_epi32(v, _mm256_slli_si256(v, 4));
        v = _mm256_add_epi32(v, _mm256_slli_si256(v, 8));
        // the lower half's total onto the upper half
        v = _mm256_add_epi32(v, _mm256_shuffle_epi32(_mm256_permute2x128_si256(v, v, 0x08), _MM_SHUFFLE(3, 3, 3, 3)));
        v = _mm256_add_epi32(v, carry);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(prefix + k + 1), v);
        carry = _mm256_permutevar8x32_epi32(v, _mm256_set1_epi32(7));
    }
    for (; k < width; ++k)
        prefix[k + 1] = prefix[k] + p[k];
    int x = 0;
    for (; x + 8 <= cols; x += 8)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + x),
                            _mm256_sub_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(prefix + x + win)),
                                             _mm256_loadu_si256(reinterpret_cast<const __m256i*>(prefix + x))));
    for (; x < cols; ++x)
        d[x] = prefix[x + win] - prefix[x];
}

// One row of the column sums, eight cells at a time: d += add, out = d / 4 * scale
// (in doubles, converted once), d -= sub. Returns the first cell left undone.
MV_TARGET_AVX2 int columnRowAvx2(int* d, const int* add, const int* sub, float* dst, int cols, double quarterScale)
{
    const __m256d q = _mm256_set1_pd(quarterScale);
    int x = 0;
    for (; x + 8 <= cols; x += 8) {
        __m256i v = _mm256_add_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + x)),
                                     _mm256_loadu_si256(reinterpret_cast<const __m256i*>(add + x)));
        const __m128 lo = _mm256_cvtpd_ps(_mm256_mul_pd(_mm256_cvtepi32_pd(_mm256_castsi256_si128(v)), q));
        const __m128 hi = _mm256_cvtpd_ps(_mm256_mul_pd(_mm256_cvtepi32_pd(_mm256_extracti128_si256(v, 1)), q));
        _mm_storeu_ps(dst + x, lo);
        _mm_storeu_ps(dst + x + 4, hi);
        v = _mm256_sub_epi32(v, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(sub + x)));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + x), v);
    }
    return x;
}

} // namespace

#endif

namespace {

// Scratch of the smoothing: the source index of every padded column (cols + 2 r),
// one padded row of four times the values and its prefix sums (one more).
struct RowScratch {
    int *colAt, *padded, *prefix;
};

// p reflected into 0 .. n - 1 without repeating the end (gfedcb|abcdefgh|gfedcba), as
// often as it takes (a window wider than the line); 0 where n is 1.
int reflect101(int p, int n)
{
    if (n <= 1)
        return 0;
    while (p < 0 || p >= n)
        p = p < 0 ? -p : 2 * (n - 1) - p;
    return p;
}

// The source index of every padded column, or row, reflected at the ends (here, not
// through the image library: its first call in a new process touched a fresh page of
// its code).
void sourcesOf(int n, int r, int* at)
{
    for (int i = 0; i < n + 2 * r; ++i)
        at[i] = reflect101(i - r, n);
}

// The window sums along one row of values (cols) into d0: sums of four times the
// values, whole numbers exact in a float.
void rowSumsOf(const float* src, int cols, int win, const RowScratch& rs, int* d0, SimdLevel level)
{
    const int r = win / 2;
    int* p = rs.padded;
    const int* colAt = rs.colAt;
    for (int i = 0; i < r; ++i) {
        p[i] = static_cast<int>(src[colAt[i]] * 4.0f);
        p[cols + r + i] = static_cast<int>(src[colAt[cols + r + i]] * 4.0f);
    }
    int x = 0;
#if defined(MV_HAVE_X86_KERNELS)
    const __m128 four = _mm_set1_ps(4.0f);
    for (; level >= SimdLevel::Sse2 && x + 4 <= cols; x += 4)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + r + x), _mm_cvttps_epi32(_mm_mul_ps(_mm_loadu_ps(src + x), four)));
#endif
    for (; x < cols; ++x)
        p[r + x] = static_cast<int>(src[x] * 4.0f);
#if defined(MV_HAVE_X86_KERNELS)
    if (level == SimdLevel::Avx2) {
        rowSumsAvx2(p, cols + 2 * r, win, cols, rs.prefix, d0);
        return;
    }
#else
    (void)level;
#endif
    int s0 = 0;
    for (int i = 0; i < win - 1; ++i)
        s0 += p[i];
    for (x = 0; x < cols; ++x) {
        s0 += p[x + win - 1];
        d0[x] = s0;
        s0 -= p[x];
    }
}

// One row of the column sums: d += add, dst = d / 4 * scale (a quarter of the sum
// times the scale, whose product with the quarter is exact, so that one
// multiplication rounds as the two did), d -= sub.
void columnRow(int* d, const int* add, const int* sub, float* dst, int cols, double quarterScale, SimdLevel level)
{
    int x = 0;
#if defined(MV_HAVE_X86_KERNELS)
    if (level == SimdLevel::Avx2)
        x = columnRowAvx2(d, add, sub, dst, cols, quarterScale);
    // Four at a time: the same whole sums, converted and scaled in the same
    // double operations.
    const __m128d vq = _mm_set1_pd(quarterScale);
    for (; level >= SimdLevel::Sse2 && x + 4 <= cols; x += 4) {
        __m128i v = _mm_add_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(d + x)),
                                  _mm_loadu_si128(reinterpret_cast<const __m128i*>(add + x)));
        const __m128d lo = _mm_mul_pd(_mm_cvtepi32_pd(v), vq);
        const __m128d hi = _mm_mul_pd(_mm_cvtepi32_pd(_mm_shuffle_epi32(v, _MM_SHUFFLE(1, 0, 3, 2))), vq);
        _mm_storeu_ps(dst + x, _mm_movelh_ps(_mm_cvtpd_ps(lo), _mm_cvtpd_ps(hi)));
        v = _mm_sub_epi32(v, _mm_loadu_si128(reinterpret_cast<const __m128i*>(sub + x)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x), v);
    }
#else
    (void)level;
#endif
    for (; x < cols; ++x) {
        d[x] += add[x];
        // the double sum of the float values is exactly a quarter of d
        dst[x] = static_cast<float>(static_cast<double>(d[x]) * quarterScale);
        d[x] -= sub[x];
    }
}


} // namespace

void smoothCells(const cv::Mat& jxx, const cv::Mat& jyy, const cv::Mat& jxy, int win, cv::Mat* bxx, cv::Mat* byy,
                 cv::Mat* bxy, SimdLevel level, int* rowSums)
{
    const int rows = jxx.rows, cols = jxx.cols, r = win / 2;
    const cv::Mat* in[3] = {&jxx, &jyy, &jxy};
    cv::Mat* out[3] = {bxx, byy, bxy};
    thread_local std::vector<int> colAt, padded, prefix, rowAt, across, down;
    colAt.resize(static_cast<std::size_t>(cols + 2 * r));
    padded.resize(colAt.size());
    prefix.resize(colAt.size() + 1);
    rowAt.resize(static_cast<std::size_t>(rows + 2 * r));
    sourcesOf(cols, r, colAt.data());
    sourcesOf(rows, r, rowAt.data());
    const RowScratch rs{colAt.data(), padded.data(), prefix.data()};
    // One matrix at a time, so that the row sums take one plane, not three: a
    // first read in a new process pays for every page it touches.
    if (!rowSums) {
        across.resize(static_cast<std::size_t>(rows) * cols);
        rowSums = across.data();
    }
    down.resize(static_cast<std::size_t>(cols));
    const double quarterScale = 0.25 * (1.0 / (win * win));
    for (int m = 0; m < 3; ++m) {
        for (int y = 0; y < rows; ++y)
            rowSumsOf(in[m]->ptr<float>(y), cols, win, rs, rowSums + static_cast<std::size_t>(y) * cols, level);
        const int* sums = rowSums;
        out[m]->create(rows, cols, CV_32F);
        int* d = down.data();
        std::fill(down.begin(), down.end(), 0);
        for (int i = 0; i < win - 1; ++i) {
            const int* add = &sums[static_cast<std::size_t>(rowAt[static_cast<std::size_t>(i)]) * cols];
            for (int x = 0; x < cols; ++x)
                d[x] += add[x];
        }
        for (int y = 0; y < rows; ++y)
            columnRow(d, &sums[static_cast<std::size_t>(rowAt[static_cast<std::size_t>(y + win - 1)]) * cols],
                      &sums[static_cast<std::size_t>(rowAt[static_cast<std::size_t>(y)]) * cols], out[m]->ptr<float>(y),
                      cols, quarterScale, level);
    }
}

namespace {

// smoothedCellRows' arrays for a grid of rows x cols cells and a window of win, each
// taken from carve where given.
struct StreamScratch {
    int *sums, *down, *rowAt;
    float *cells, *out;
    RowScratch rs;
    StreamScratch(int rows, int cols, int win, ScratchCarver* carve)
    {
        const int r = win / 2;
        const std::size_t c = static_cast<std::size_t>(cols), width = c + 2 * static_cast<std::size_t>(r);
        sums = carve->take<int>(3 * static_cast<std::size_t>(std::min(win, rows)) * c);
        down = carve->take<int>(3 * c);
        rowAt = carve->take<int>(static_cast<std::size_t>(rows + 2 * r));
        cells = carve->take<float>(3 * c);
        out = carve->take<float>(3 * c);
        rs.colAt = carve->take<int>(width);
        rs.padded = carve->take<int>(width);
        rs.prefix = carve->take<int>(width + 1);
    }
};

} // namespace

std::size_t smoothedRowsScratch(int rows, int cols, int win)
{
    using C = ScratchCarver;
    const std::size_t r = static_cast<std::size_t>(win / 2), c = static_cast<std::size_t>(cols), width = c + 2 * r;
    return C::bytes<int>(3 * static_cast<std::size_t>(std::min(win, rows)) * c) + C::bytes<int>(3 * c) +
           C::bytes<int>(static_cast<std::size_t>(rows) + 2 * r) + 2 * C::bytes<float>(3 * c) + 2 * C::bytes<int>(width) +
           C::bytes<int>(width + 1);
}

void smoothedCellRows(const cv::Mat& grey, int f, int rows, int cols, int win, SimdLevel level, const SmoothedRow& row,
                      void* scratch)
{
    CV_DbgAssert(grey.type() == CV_8UC1 && (f == 2 || f == 4) && rows >= 1 && cols >= 1 &&
                 f * rows + 2 <= grey.rows && f * cols + 2 <= grey.cols);
    const int r = win / 2;
    // The row sums of the last `ring` cell rows (source row s in slot s % ring): an
    // output row needs those of the window's rows, which lie at most win - 1 rows
    // apart, also where the window reflects at the grid's ends.
    const int ring = std::min(win, rows);
    const std::size_t plane = static_cast<std::size_t>(ring) * cols;
    const std::size_t size = smoothedRowsScratch(rows, cols, win);
    thread_local std::vector<unsigned char> own;
    if (!scratch) {
        if (own.size() < size)
            own.resize(size);
        scratch = own.data();
    }
    ScratchCarver carve(scratch, size);
    const StreamScratch ss(rows, cols, win, &carve);
    const RowScratch& rs = ss.rs;
    int* const sums = ss.sums; // (each slot is written before it is read)
    const int* const rowAt = ss.rowAt;
    float* const cells = ss.cells;
    float* const out = ss.out;
    sourcesOf(cols, r, rs.colAt);
    sourcesOf(rows, r, ss.rowAt);
    std::fill_n(ss.down, 3 * static_cast<std::size_t>(cols), 0);
    const auto slot = [&](int m, int s) { return sums + m * plane + static_cast<std::size_t>(s % ring) * cols; };
    int next = 0; // the first cell row not yet summed
    const auto upTo = [&](int s) {
        for (; next <= s; ++next) {
            float* t[3] = {cells, cells + cols, cells + 2 * cols};
            cellRow(cellRowOf(grey, f, next), cols, t[0], t[1], t[2], level);
            for (int m = 0; m < 3; ++m)
                rowSumsOf(t[m], cols, win, rs, slot(m, next), level);
        }
    };
    const double quarterScale = 0.25 * (1.0 / (win * win));
    for (int i = 0; i < win - 1; ++i) {
        const int s = rowAt[static_cast<std::size_t>(i)];
        upTo(s);
        for (int m = 0; m < 3; ++m) {
            int* d = ss.down + static_cast<std::size_t>(m) * cols;
            const int* add = slot(m, s);
            for (int x = 0; x < cols; ++x)
                d[x] += add[x];
        }
    }
    for (int y = 0; y < rows; ++y) {
        const int a = rowAt[static_cast<std::size_t>(y + win - 1)], b = rowAt[static_cast<std::size_t>(y)];
        upTo(a);
        for (int m = 0; m < 3; ++m)
            columnRow(ss.down + static_cast<std::size_t>(m) * cols, slot(m, a), slot(m, b),
                      out + static_cast<std::size_t>(m) * cols, cols, quarterScale, level);
        row(y, out, out + cols, out + 2 * static_cast<std::size_t>(cols));
    }
}

void smoothedCellTensor(const cv::Mat& grey, int f, int rows, int cols, int win, cv::Mat* bxx, cv::Mat* byy,
                        cv::Mat* bxy, SimdLevel level)
{
    bxx->create(rows, cols, CV_32F);
    byy->create(rows, cols, CV_32F);
    bxy->create(rows, cols, CV_32F);
    smoothedCellRows(grey, f, rows, cols, win, level, [&](int y, const float* xx, const float* yy, const float* xy) {
        std::copy(xx, xx + cols, bxx->ptr<float>(y));
        std::copy(yy, yy + cols, byy->ptr<float>(y));
        std::copy(xy, xy + cols, bxy->ptr<float>(y));
    });
}

} // namespace scan
} // namespace linear
} // namespace mv
