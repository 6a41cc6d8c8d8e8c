// Where a 2-D data code may lie: candidate windows from one pass over the
// pixels in cells, and the coarse signs of a symbol along a window's rows and
// columns.

#include "datacode_find_internal.h"
#include "simd_internal.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>

namespace mv::dc {

namespace {

constexpr int kCell = 8;
// Light-on-dark QR Code signs kept past coarseSigns' first 256 (LineBuffers::keepPast).
constexpr std::size_t kPastSigns = 4096;
// The most light-on-dark patterns likelyLightTriples takes: a busy photo's letters show
// more.
constexpr std::size_t kLightPatterns = 40;
// Pixels [i0, i1) of a line told dark (1), light (0) or neither (2) against the mean of
// the line's pixels in [from(i), to(i)) (prefix: the line's sums): v < mean - d is
// (v + d) * w < the sum there, v > mean + d likewise. The products are whole numbers
// below 2^24 on lines of up to 32768 pixels, exact in floats, which the processor
// multiplies several at a time.
template <class Number, class From, class To>
[[gnu::always_inline]] inline void classify(const std::uint8_t* v, const int* prefix, std::uint8_t* cls, int i0, int i1, int d, From from,
                     To to)
{
    const Number dd = static_cast<Number>(d);
    for (int i = i0; i < i1; ++i) {
        const int a = from(i), e = to(i);
        const Number w = static_cast<Number>(e - a), sum = static_cast<Number>(prefix[e] - prefix[a]);
        const Number x = static_cast<Number>(v[i]);
        const int dark = (x + dd) * w < sum, light = (x - dd) * w > sum;
        cls[i] = static_cast<std::uint8_t>(dark | (!dark & !light) << 1);
    }
}

// A whole line so: the window [i - r, i + r] is cut off at the line's ends, each
// stretch of one way of cutting a loop of its own.
template <class Number>
[[gnu::always_inline]] inline void classifyLine(const std::uint8_t* v, const int* prefix, std::uint8_t* cls, int n, int r, int d)
{
    const auto zero = [](int) { return 0; };
    const auto back = [r](int i) { return i - r; };
    const auto ahead = [r](int i) { return i + r + 1; };
    const auto end = [n](int) { return n; };
    const int cut = std::min(r, n); // below it the window starts at 0
    classify<Number>(v, prefix, cls, 0, std::min(cut, n - r), d, zero, ahead);
    classify<Number>(v, prefix, cls, std::max(0, n - r), cut, d, zero, end);
    classify<Number>(v, prefix, cls, cut, n - r, d, back, ahead);
    classify<Number>(v, prefix, cls, std::max(cut, n - r), n, d, back, end);
}

#ifdef MV_HAVE_X86_KERNELS
// Pixels [i0, i1) as classify tells them, eight at a time in whole numbers (the same
// products, exact either way): the window starts at 0 (startFixed) or i - r and ends
// at n (endFixed) or i + r + 1.
MV_TARGET_AVX2 void classifyAvx2(const std::uint8_t* v, const int* prefix, std::uint8_t* cls, int i0, int i1, int n,
                                 int r, int d, bool startFixed, bool endFixed)
{
    const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7), zero = _mm256_setzero_si256();
    const __m256i dd = _mm256_set1_epi32(d), one = _mm256_set1_epi32(1), two = _mm256_set1_epi32(2);
    const __m256i end = _mm256_set1_epi32(n), endSum = _mm256_set1_epi32(prefix[n]);
    const __m256i startSum = _mm256_set1_epi32(prefix[0]);
    // Eight pixels at a time; the last eight of a stretch overlap those before them rather
    // than go one at a time.
    for (int start = i0; i1 - i0 >= 8 && start < i1; start += 8) {
        const int i = std::min(start, i1 - 8);
        const __m256i at = _mm256_add_epi32(_mm256_set1_epi32(i), lane);
        const __m256i a = startFixed ? zero : _mm256_sub_epi32(at, _mm256_set1_epi32(r));
        const __m256i e = endFixed ? end : _mm256_add_epi32(at, _mm256_set1_epi32(r + 1));
        const __m256i sa = startFixed ? startSum : _mm256_loadu_si256(reinterpret_cast<const __m256i*>(prefix + i - r));
        const __m256i se = endFixed ? endSum : _mm256_loadu_si256(reinterpret_cast<const __m256i*>(prefix + i + r + 1));
        const __m256i w = _mm256_sub_epi32(e, a), sum = _mm256_sub_epi32(se, sa);
        const __m256i x = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(v + i)));
        const __m256i dark = _mm256_cmpgt_epi32(sum, _mm256_mullo_epi32(_mm256_add_epi32(x, dd), w));
        const __m256i light = _mm256_cmpgt_epi32(_mm256_mullo_epi32(_mm256_sub_epi32(x, dd), w), sum);
        const __m256i c =
            _mm256_or_si256(_mm256_and_si256(dark, one), _mm256_andnot_si256(_mm256_or_si256(dark, light), two));
        const __m256i bytes = _mm256_packus_epi16(_mm256_packs_epi32(c, c), zero);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(cls + i),
                         _mm_unpacklo_epi32(_mm256_castsi256_si128(bytes), _mm256_extracti128_si256(bytes, 1)));
    }
    for (int i = i0; i1 - i0 < 8 && i < i1; ++i) {
        const int a = startFixed ? 0 : i - r, e = endFixed ? n : i + r + 1;
        const int w = e - a, sum = prefix[e] - prefix[a], x = v[i];
        const int dark = (x + d) * w < sum, light = (x - d) * w > sum;
        cls[i] = static_cast<std::uint8_t>(dark | (!dark & !light) << 1);
    }
}

// The same as classifyLine, each stretch eight pixels at a time.
MV_TARGET_AVX2 void classifyLineAvx2(const std::uint8_t* v, const int* prefix, std::uint8_t* cls, int n, int r, int d)
{
    const int cut = std::min(r, n);
    classifyAvx2(v, prefix, cls, 0, std::min(cut, n - r), n, r, d, true, false);
    classifyAvx2(v, prefix, cls, std::max(0, n - r), cut, n, r, d, true, true);
    classifyAvx2(v, prefix, cls, cut, n - r, n, r, d, false, false);
    classifyAvx2(v, prefix, cls, std::max(cut, n - r), n, n, r, d, false, true);
}

// prefix[i + 1] = prefix[i] + v[i], eight sums at a time: each group of eight summed in
// place (shifted copies added), then the total before it added.
MV_TARGET_AVX2 void prefixSumsAvx2(const std::uint8_t* v, int n, int* prefix)
{
    prefix[0] = 0;
    __m256i total = _mm256_setzero_si256();
    const __m256i last = _mm256_set1_epi32(7);
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        __m256i x = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(v + i)));
        x = _mm256_add_epi32(x, _mm256_slli_si256(x, 4));
        x = _mm256_add_epi32(x, _mm256_slli_si256(x, 8));
        // the upper four take the lower four's sum
        x = _mm256_add_epi32(x, _mm256_shuffle_epi32(_mm256_permute2x128_si256(x, x, 0x08), 0xFF));
        x = _mm256_add_epi32(x, total);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(prefix + i + 1), x);
        total = _mm256_permutevar8x32_epi32(x, last);
    }
    for (; i < n; ++i)
        prefix[i + 1] = prefix[i] + v[i];
}
#endif

#ifdef MV_HAVE_X86_KERNELS
// Where every window's sum and product stays below 2^16 (narrowFits), the same in 16-bit
// lanes, sixteen pixels at a time: the prefix sums taken modulo 2^16, whose differences
// are the window sums exactly.
bool narrowFits(int r, int d) { return (255 + d) * (2 * r + 1) <= 65535; }

MV_TARGET_AVX2 void narrowPrefixSumsAvx2(const std::uint8_t* v, int n, std::uint16_t* prefix)
{
    prefix[0] = 0;
    __m256i total = _mm256_setzero_si256();
    int i = 0;
    for (; i + 16 <= n; i += 16) {
        __m256i x = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(v + i)));
        x = _mm256_add_epi16(x, _mm256_slli_si256(x, 2));
        x = _mm256_add_epi16(x, _mm256_slli_si256(x, 4));
        x = _mm256_add_epi16(x, _mm256_slli_si256(x, 8));
        // the upper eight take the lower eight's sum
        const __m256i low = _mm256_shufflehi_epi16(_mm256_permute2x128_si256(x, x, 0x08), 0xFF);
        x = _mm256_add_epi16(x, _mm256_unpackhi_epi64(low, low));
        x = _mm256_add_epi16(x, total);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(prefix + i + 1), x);
        const __m256i high = _mm256_shufflehi_epi16(_mm256_permute4x64_epi64(x, 0xFF), 0xFF);
        total = _mm256_unpackhi_epi64(high, high);
    }
    for (; i < n; ++i)
        prefix[i + 1] = static_cast<std::uint16_t>(prefix[i] + v[i]);
}

// classifyAvx2 in 16-bit lanes: products and sums compared unsigned (their sign bits
// flipped), x - d taken as 0 below d (no light pixel there either way).
MV_TARGET_AVX2 void narrowClassifyAvx2(const std::uint8_t* v, const std::uint16_t* prefix, std::uint8_t* cls, int i0,
                                       int i1, int n, int r, int d, bool startFixed, bool endFixed)
{
    const __m256i lane = _mm256_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    const __m256i zero = _mm256_setzero_si256(), flip = _mm256_set1_epi16(static_cast<short>(0x8000));
    const __m256i dd = _mm256_set1_epi16(static_cast<short>(d)), one = _mm256_set1_epi16(1), two = _mm256_set1_epi16(2);
    const __m256i end = _mm256_set1_epi16(static_cast<short>(n));
    const __m256i endSum = _mm256_set1_epi16(static_cast<short>(prefix[n]));
    const __m256i startSum = _mm256_set1_epi16(static_cast<short>(prefix[0]));
    // Sixteen pixels at a time; the last sixteen of a stretch overlap those before them
    // rather than go one at a time.
    for (int start = i0; i1 - i0 >= 16 && start < i1; start += 16) {
        const int i = std::min(start, i1 - 16);
        const __m256i at = _mm256_add_epi16(_mm256_set1_epi16(static_cast<short>(i)), lane);
        const __m256i a = startFixed ? zero : _mm256_sub_epi16(at, _mm256_set1_epi16(static_cast<short>(r)));
        const __m256i e = endFixed ? end : _mm256_add_epi16(at, _mm256_set1_epi16(static_cast<short>(r + 1)));
        const __m256i sa = startFixed ? startSum : _mm256_loadu_si256(reinterpret_cast<const __m256i*>(prefix + i - r));
        const __m256i se = endFixed ? endSum : _mm256_loadu_si256(reinterpret_cast<const __m256i*>(prefix + i + r + 1));
        const __m256i w = _mm256_sub_epi16(e, a), sum = _mm256_xor_si256(_mm256_sub_epi16(se, sa), flip);
        const __m256i x = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(v + i)));
        const __m256i above = _mm256_xor_si256(_mm256_mullo_epi16(_mm256_add_epi16(x, dd), w), flip);
        const __m256i below = _mm256_xor_si256(_mm256_mullo_epi16(_mm256_subs_epu16(x, dd), w), flip);
        const __m256i dark = _mm256_cmpgt_epi16(sum, above), light = _mm256_cmpgt_epi16(below, sum);
        const __m256i c =
            _mm256_or_si256(_mm256_and_si256(dark, one), _mm256_andnot_si256(_mm256_or_si256(dark, light), two));
        const __m256i bytes = _mm256_permute4x64_epi64(_mm256_packus_epi16(c, c), 0x08);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(cls + i), _mm256_castsi256_si128(bytes));
    }
    for (int i = i0; i1 - i0 < 16 && i < i1; ++i) {
        const int a = startFixed ? 0 : i - r, e = endFixed ? n : i + r + 1;
        const int w = e - a, sum = static_cast<std::uint16_t>(prefix[e] - prefix[a]), x = v[i];
        const int dark = (x + d) * w < sum, light = (x - d) * w > sum;
        cls[i] = static_cast<std::uint8_t>(dark | (!dark & !light) << 1);
    }
}

MV_TARGET_AVX2 void narrowClassifyLineAvx2(const std::uint8_t* v, const std::uint16_t* prefix, std::uint8_t* cls, int n,
                                           int r, int d)
{
    const int cut = std::min(r, n);
    narrowClassifyAvx2(v, prefix, cls, 0, std::min(cut, n - r), n, r, d, true, false);
    narrowClassifyAvx2(v, prefix, cls, std::max(0, n - r), cut, n, r, d, true, true);
    narrowClassifyAvx2(v, prefix, cls, cut, n - r, n, r, d, false, false);
    narrowClassifyAvx2(v, prefix, cls, std::max(cut, n - r), n, n, r, d, false, true);
}
#endif

void prefixSums(const std::uint8_t* v, int n, int* prefix, [[maybe_unused]] bool avx2)
{
#ifdef MV_HAVE_X86_KERNELS
    if (avx2) {
        prefixSumsAvx2(v, n, prefix);
        return;
    }
#endif
    prefix[0] = 0;
    for (int i = 0; i < n; ++i)
        prefix[i + 1] = prefix[i] + v[i];
}

// The classes of 64 pixels as two masks, a bit per pixel: dark ones and undecided ones.
inline void classMasks(const std::uint8_t* cls, std::uint64_t* dark, std::uint64_t* undecided)
{
    std::uint64_t k = 0, u = 0;
    for (int i = 0; i < 64; ++i) {
        k |= static_cast<std::uint64_t>(cls[i] == 1) << i;
        u |= static_cast<std::uint64_t>(cls[i] == 2) << i;
    }
    *dark = k;
    *undecided = u;
}

#ifdef MV_HAVE_X86_KERNELS
MV_TARGET_AVX2 inline void classMasksAvx2(const std::uint8_t* cls, std::uint64_t* dark, std::uint64_t* undecided)
{
    const __m256i one = _mm256_set1_epi8(1), two = _mm256_set1_epi8(2);
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(cls));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(cls + 32));
    const std::uint32_t ka = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(a, one)));
    const std::uint32_t kb = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(b, one)));
    const std::uint32_t ua = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(a, two)));
    const std::uint32_t ub = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(b, two)));
    *dark = ka | static_cast<std::uint64_t>(kb) << 32;
    *undecided = ua | static_cast<std::uint64_t>(ub) << 32;
}
#endif

// The runs of a line told pixel by pixel (cls, n of them, undecided past n up to a whole
// 64): each undecided pixel keeps the state before it, and a run ends where the state
// changes. 64 pixels at a time: the undecided stretches take the state of the dark
// pixel or the carry just below them by one addition (its carry runs up a stretch of
// ones and stops at its end), and the changes are where a bit differs from the one
// below. The answer: the pixels before the first run (n where none is).
template <bool Avx2>
[[gnu::always_inline]] inline int runsOfLine(const std::uint8_t* cls, int n, LineBuffers& b)
{
    const int words = (n + 63) / 64;
    b.changes.resize(static_cast<std::size_t>(words));
    std::uint64_t* changes = b.changes.data();
    int first = -1, count = 0;
    std::uint64_t carry = 0;
    for (int w = 0; w < words; ++w) {
        std::uint64_t dark, undecided;
#ifdef MV_HAVE_X86_KERNELS
        if constexpr (Avx2)
            classMasksAvx2(cls + 64 * w, &dark, &undecided);
        else
#endif
            classMasks(cls + 64 * w, &dark, &undecided);
        if (first < 0) {
            if (~undecided == 0) {
                changes[w] = 0;
                continue;
            }
            // The first decided pixel starts the first run: the state before it is its own.
            first = 64 * w + __builtin_ctzll(~undecided);
            carry = (dark >> (first - 64 * w)) & 1;
            b.firstDark = carry != 0;
        }
        const std::uint64_t filled = (((undecided + ((dark << 1) | carry)) ^ undecided) & undecided) | dark;
        const std::uint64_t change = filled ^ ((filled << 1) | carry);
        changes[w] = change;
        count += __builtin_popcountll(change);
        carry = filled >> 63;
    }
    b.runs.clear();
    if (first < 0)
        return n;
    b.runs.resize(static_cast<std::size_t>(count) + 1);
    int* runs = b.runs.data();
    int start = first;
    for (int w = first / 64; w < words; ++w)
        for (std::uint64_t c = changes[w]; c != 0; c &= c - 1) {
            const int k = 64 * w + __builtin_ctzll(c);
            *runs++ = k - start;
            start = k;
        }
    *runs = n - start;
    return first;
}

#ifdef MV_HAVE_X86_KERNELS
// With the processor's own bit counts, where it has AVX2 (every such processor counts
// bits).
__attribute__((target("avx2,popcnt,bmi"))) int runsOfAvx2(const std::uint8_t* cls, int n, LineBuffers& b)
{
    return runsOfLine<true>(cls, n, b);
}
#endif

int runsOf(const std::uint8_t* cls, int n, [[maybe_unused]] bool avx2, LineBuffers& b)
{
#ifdef MV_HAVE_X86_KERNELS
    if (avx2)
        return runsOfAvx2(cls, n, b);
#endif
    return runsOfLine<false>(cls, n, b);
}

// Columns [0, count) from p (rows step apart, n of them) side by side in out, column k
// from out + k * n.
void gatherColumns(const std::uint8_t* p, int n, std::ptrdiff_t step, int count, std::uint8_t* out)
{
    const std::uint8_t* q = p;
    for (int i = 0; i < n; ++i, q += step)
        for (int k = 0; k < count; ++k)
            out[static_cast<std::size_t>(k) * n + i] = q[k];
}

#ifdef MV_HAVE_X86_KERNELS
// The same for 16 columns, 16 rows at a time turned in registers: four rounds of
// interleaving row k with row k + 8 turn a 16 x 16 block of bytes.
void gatherColumnsSse2(const std::uint8_t* p, int n, std::ptrdiff_t step, std::uint8_t* out)
{
    int i = 0;
    for (; i + 16 <= n; i += 16) {
        __m128i x[16], y[16];
        for (int k = 0; k < 16; ++k)
            x[k] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + (i + k) * step));
        for (int round = 0; round < 4; ++round) {
            for (int k = 0; k < 8; ++k) {
                y[2 * k] = _mm_unpacklo_epi8(x[k], x[k + 8]);
                y[2 * k + 1] = _mm_unpackhi_epi8(x[k], x[k + 8]);
            }
            std::copy(y, y + 16, x);
        }
        for (int k = 0; k < 16; ++k)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + static_cast<std::size_t>(k) * n + i), x[k]);
    }
    for (; i < n; ++i)
        for (int k = 0; k < 16; ++k)
            out[static_cast<std::size_t>(k) * n + i] = p[i * step + k];
}
#endif

// Runs of one line of n pixels (p[0], p[step], ...): a pixel is dark below the mean
// of the line's pixels within r of it by more than d and light above it by more
// than d; inside that band it keeps the state before it, so that flat ground and
// noise make no runs. Leading pixels before the first decision are no run: the
// answer is where the first run starts.
// Every pixel is told dark, light or undecided first, in a loop without a branch
// that the compiler takes several pixels at a time; the runs follow in a second pass.
int lineRuns(const std::uint8_t* p, int n, std::ptrdiff_t step, int r, int d, LineBuffers& b, int across = 1)
{
    b.prefix.resize(static_cast<std::size_t>(n) + 1);
    // Undecided past the line's end, to a whole 64 pixels.
    b.classes.resize((static_cast<std::size_t>(n) + 63) / 64 * 64);
    std::fill(b.classes.begin() + n, b.classes.end(), 2);
    int* prefix = b.prefix.data();
    std::uint8_t* cls = b.classes.data();
    // A column's pixels side by side first: where the columns beside it are scanned too
    // (across: those from p on), 16 of them at once (LineBuffers' tile), reading each
    // row's bytes together.
    const std::uint8_t* v = p;
    if (step != 1 && across > 1) {
        const bool inTile = b.tileColumns > 0 && b.tileStep == step && b.tileLength == n && p >= b.tileFrom &&
                            p < b.tileFrom + b.tileColumns;
        if (!inTile) {
            b.tileColumns = std::min(16, across);
            b.tileFrom = p;
            b.tileStep = step;
            b.tileLength = n;
            b.values.resize(static_cast<std::size_t>(n) * 16);
#ifdef MV_HAVE_X86_KERNELS
            if (b.tileColumns == 16 && simd_level() >= SimdLevel::Sse2)
                gatherColumnsSse2(p, n, step, b.values.data());
            else
#endif
                gatherColumns(p, n, step, b.tileColumns, b.values.data());
        }
        v = b.values.data() + static_cast<std::size_t>(p - b.tileFrom) * n;
    } else if (step != 1) {
        b.tileColumns = 0;
        b.values.resize(static_cast<std::size_t>(n));
        std::uint8_t* out = b.values.data();
        const std::uint8_t* q = p;
        int i = 0;
        for (; i + 4 <= n; i += 4, q += 4 * step) {
            out[i] = q[0];
            out[i + 1] = q[step];
            out[i + 2] = q[2 * step];
            out[i + 3] = q[3 * step];
        }
        for (; i < n; ++i, q += step)
            out[i] = *q;
        v = out;
    }
#ifdef MV_HAVE_X86_KERNELS
    const bool avx2 = simd_level() == SimdLevel::Avx2;
#else
    const bool avx2 = false;
#endif
#ifdef MV_HAVE_X86_KERNELS
    if (avx2 && narrowFits(r, d)) {
        b.narrowPrefix.resize(static_cast<std::size_t>(n) + 1);
        narrowPrefixSumsAvx2(v, n, b.narrowPrefix.data());
        narrowClassifyLineAvx2(v, b.narrowPrefix.data(), cls, n, r, d);
    } else
#endif
    {
        prefixSums(v, n, prefix, avx2);
        if (n > 32768)
            classifyLine<std::int64_t>(v, prefix, cls, n, r, d);
#ifdef MV_HAVE_X86_KERNELS
        else if (avx2)
            classifyLineAvx2(v, prefix, cls, n, r, d);
#endif
        else
            classifyLine<float>(v, prefix, cls, n, r, d);
    }
    return runsOf(cls, n, avx2, b);
}

// Five runs at about 1:1:3:1:1, as a line through a QR Code position pattern
// crosses it, with room for blur, perspective and a binarizer's bias: each such
// place, its middle run as the span.
// Past the first 256 signs, those with a light middle run go to past where given.
[[gnu::always_inline]] inline void finderRuns(const LineBuffers& b, int offset, int line, std::vector<LineSign>& found,
                                              std::vector<LineSign>* past = nullptr)
{
    const std::vector<int>& runs = b.runs;
    int pos = offset;
    for (std::size_t i = 0; i + 5 <= runs.size(); pos += runs[i], ++i) {
        const int* r = &runs[i];
        const double unit = (r[0] + r[1] + r[2] + r[3] + r[4]) / 7.0;
        if (unit < 0.7)
            continue;
        bool ok = r[2] >= 1.6 * unit && r[2] <= 5.0 * unit;
        for (int k : {0, 1, 3, 4})
            ok = ok && r[k] >= 0.35 * unit && r[k] <= 2.2 * unit;
        if (!ok)
            continue;
        const bool dark = (i % 2 == 0) == b.firstDark;
        if (found.size() < 256)
            found.push_back({line, pos + r[0] + r[1], pos + r[0] + r[1] + r[2], unit, dark});
        else if (past && !dark && past->size() < kPastSigns)
            past->push_back({line, pos + r[0] + r[1], pos + r[0] + r[1] + r[2], unit, dark, true});
    }
}

// Stretches of `count` runs in a row whose longest is at most `spread` times the
// shortest: modules side by side, unlike lines or blocks on a ground.
void denseRuns(const std::vector<int>& runs, int offset, int line, std::size_t count, int spread,
               std::vector<LineSign>& found)
{
    int pos = offset;
    for (std::size_t i = 0; i + count <= runs.size(); pos += runs[i], ++i) {
        // The spread only grows along the stretch: past the limit it is no stretch.
        int lo = runs[i], hi = runs[i], len = 0;
        bool dense = true;
        for (std::size_t k = i; k < i + count && dense; ++k) {
            lo = std::min(lo, runs[k]);
            hi = std::max(hi, runs[k]);
            len += runs[k];
            dense = hi <= spread * lo;
        }
        if (dense) {
            const double unit = static_cast<double>(len) / count;
            LineSign* last = found.empty() ? nullptr : &found.back();
            if (last && last->line == line && last->to >= pos && unit < 1.5 * last->unit && last->unit < 1.5 * unit)
                last->to = pos + len; // one stretch per line where they overlap at about one scale
            else if (found.size() < 256)
                found.push_back({line, pos, pos + len, unit});
        }
    }
}

// Two position patterns that may belong to one symbol: about one module, apart
// (14 modules or more in a symbol; the module measured on a line may be far too large).
bool pairedFinders(const cv::Point3d& f, const cv::Point3d& g)
{
    return f.z < 1.6 * g.z && g.z < 1.6 * f.z && std::hypot(f.x - g.x, f.y - g.y) > 5 * std::max(f.z, g.z);
}

// Three position patterns as a symbol holds them: one at the corner, the other two
// about as far from it at about a right angle (room for perspective and slant);
// rings of letters in a line of text lie in a row.
// The one of them at the corner (0, 1 or 2); -1 where none is.
int cornerOf(const cv::Point3d& a, const cv::Point3d& b, const cv::Point3d& c)
{
    const cv::Point2d p[3] = {{a.x, a.y}, {b.x, b.y}, {c.x, c.y}};
    for (int k = 0; k < 3; ++k) {
        const cv::Point2d u = p[(k + 1) % 3] - p[k], v = p[(k + 2) % 3] - p[k];
        const double lu = std::hypot(u.x, u.y), lv = std::hypot(v.x, v.y);
        if (lu <= 0 || lv <= 0 || std::max(lu, lv) > 1.8 * std::min(lu, lv))
            continue;
        if (std::fabs(u.dot(v)) / (lu * lv) < 0.55) // within about 33 degrees of a right angle
            return k;
    }
    return -1;
}

bool symbolCorners(const cv::Point3d& a, const cv::Point3d& b, const cv::Point3d& c) { return cornerOf(a, b, c) >= 0; }

// A row's sign and a column's that cross each other: the column runs through the
// row's stretch and the row through the column's, at about one unit.
bool signsCross(const LineSign& row, const LineSign& col)
{
    return col.line >= row.from - 1 && col.line <= row.to + 1 && row.line >= col.from - 1 && row.line <= col.to + 1 &&
           row.unit <= 1.6 * col.unit && col.unit <= 1.6 * row.unit;
}

// A row folded into its band's least and greatest values; the three rows apart from
// each other, so that the compiler takes many pixels at once.
void foldRow(const std::uint8_t* __restrict p, int n, std::uint8_t* __restrict lo, std::uint8_t* __restrict hi)
{
    for (int x = 0; x < n; ++x) {
        lo[x] = std::min(lo[x], p[x]);
        hi[x] = std::max(hi[x], p[x]);
    }
}

#ifdef MV_HAVE_X86_KERNELS
// Grey ranges of the cells of one band of rows [y0, y1), four whole cells at a time: the
// band's rows folded in registers, then each cell's eight columns (one 64-bit lane) in
// halves down to its first byte. The cells from `done` on are left to the caller.
MV_TARGET_AVX2 int bandRangesAvx2(const cv::Mat& grey, int y0, int y1, std::uint8_t* lo, std::uint8_t* hi)
{
    static_assert(kCell == 8, "a cell's columns fill one 64-bit lane");
    int cx = 0;
    for (; (cx + 4) * kCell <= grey.cols; cx += 4) {
        __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(grey.ptr<std::uint8_t>(y0) + cx * kCell));
        __m256i b = a;
        for (int y = y0 + 1; y < y1; ++y) {
            const std::uint8_t* row = grey.ptr<std::uint8_t>(y) + cx * kCell;
            const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row));
            a = _mm256_min_epu8(a, v);
            b = _mm256_max_epu8(b, v);
        }
        a = _mm256_min_epu8(a, _mm256_srli_epi64(a, 32));
        b = _mm256_max_epu8(b, _mm256_srli_epi64(b, 32));
        a = _mm256_min_epu8(a, _mm256_srli_epi64(a, 16));
        b = _mm256_max_epu8(b, _mm256_srli_epi64(b, 16));
        a = _mm256_min_epu8(a, _mm256_srli_epi64(a, 8));
        b = _mm256_max_epu8(b, _mm256_srli_epi64(b, 8));
        lo[cx] = static_cast<std::uint8_t>(_mm256_extract_epi8(a, 0));
        lo[cx + 1] = static_cast<std::uint8_t>(_mm256_extract_epi8(a, 8));
        lo[cx + 2] = static_cast<std::uint8_t>(_mm256_extract_epi8(a, 16));
        lo[cx + 3] = static_cast<std::uint8_t>(_mm256_extract_epi8(a, 24));
        hi[cx] = static_cast<std::uint8_t>(_mm256_extract_epi8(b, 0));
        hi[cx + 1] = static_cast<std::uint8_t>(_mm256_extract_epi8(b, 8));
        hi[cx + 2] = static_cast<std::uint8_t>(_mm256_extract_epi8(b, 16));
        hi[cx + 3] = static_cast<std::uint8_t>(_mm256_extract_epi8(b, 24));
    }
    return cx;
}
#endif

// The one pass over the pixels: grey range (lo, hi) of every cell of a gw x gh grid,
// each band of cell rows folded column by column first (contiguous, so the compiler
// vectorises it).
void cellRanges(const cv::Mat& grey, int gw, int gh, std::uint8_t* lo, std::uint8_t* hi)
{
#ifdef MV_HAVE_X86_KERNELS
    if (simd_level() == SimdLevel::Avx2) {
        // Whole cells four at a time, the rest of each band one cell at a time.
        for (int cy = 0; cy < gh; ++cy) {
            const int y0 = cy * kCell, y1 = std::min(grey.rows, y0 + kCell);
            std::uint8_t* l = &lo[static_cast<std::size_t>(cy) * gw];
            std::uint8_t* h = &hi[static_cast<std::size_t>(cy) * gw];
            for (int cx = bandRangesAvx2(grey, y0, y1, l, h); cx < gw; ++cx) {
                std::uint8_t a = 255, b = 0;
                for (int y = y0; y < y1; ++y) {
                    const std::uint8_t* p = grey.ptr<std::uint8_t>(y);
                    for (int x = cx * kCell; x < std::min(grey.cols, (cx + 1) * kCell); ++x) {
                        a = std::min(a, p[x]);
                        b = std::max(b, p[x]);
                    }
                }
                l[cx] = a;
                h[cx] = b;
            }
        }
        return;
    }
#endif
    std::vector<std::uint8_t> bandLo(static_cast<std::size_t>(grey.cols)), bandHi(static_cast<std::size_t>(grey.cols));
    for (int cy = 0; cy < gh; ++cy) {
        std::fill(bandLo.begin(), bandLo.end(), 255);
        std::fill(bandHi.begin(), bandHi.end(), 0);
        std::uint8_t* bl = bandLo.data();
        std::uint8_t* bh = bandHi.data();
        for (int y = cy * kCell; y < std::min(grey.rows, (cy + 1) * kCell); ++y)
            foldRow(grey.ptr<std::uint8_t>(y), grey.cols, bl, bh);
        std::uint8_t* l = &lo[static_cast<std::size_t>(cy) * gw];
        std::uint8_t* h = &hi[static_cast<std::size_t>(cy) * gw];
        int cx = 0;
#ifdef MV_HAVE_X86_KERNELS
        // Two whole cells at a time: each cell's eight columns are one 64-bit lane,
        // folded in halves down to its first byte.
        static_assert(kCell == 8, "a cell's columns fill one 64-bit lane");
        for (; (cx + 2) * kCell <= grey.cols; cx += 2) {
            __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bl + cx * kCell));
            __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bh + cx * kCell));
            a = _mm_min_epu8(a, _mm_srli_epi64(a, 32));
            b = _mm_max_epu8(b, _mm_srli_epi64(b, 32));
            a = _mm_min_epu8(a, _mm_srli_epi64(a, 16));
            b = _mm_max_epu8(b, _mm_srli_epi64(b, 16));
            a = _mm_min_epu8(a, _mm_srli_epi64(a, 8));
            b = _mm_max_epu8(b, _mm_srli_epi64(b, 8));
            l[cx] = static_cast<std::uint8_t>(_mm_cvtsi128_si32(a));
            l[cx + 1] = static_cast<std::uint8_t>(_mm_extract_epi16(a, 4));
            h[cx] = static_cast<std::uint8_t>(_mm_cvtsi128_si32(b));
            h[cx + 1] = static_cast<std::uint8_t>(_mm_extract_epi16(b, 4));
        }
#endif
        for (; cx < gw; ++cx) {
            const int x0 = cx * kCell, x1 = std::min(grey.cols, x0 + kCell);
            std::uint8_t a = 255, b = 0;
            for (int x = x0; x < x1; ++x) {
                a = std::min(a, bl[x]);
                b = std::max(b, bh[x]);
            }
            l[cx] = a;
            h[cx] = b;
        }
    }
}

// The active cells grown by `reach` cells every way: grown along the rows, then
// along the columns, each from a count of the active cells within reach.
std::vector<std::uint8_t> grownCells(const std::vector<std::uint8_t>& active, int gw, int gh, int reach)
{
    std::vector<std::uint8_t> wide(active.size(), 0), grown(active.size(), 0);
    for (int y = 0; y < gh; ++y) {
        const std::uint8_t* a = &active[static_cast<std::size_t>(y) * gw];
        std::uint8_t* w = &wide[static_cast<std::size_t>(y) * gw];
        int count = 0;
        for (int x = 0; x < std::min(reach, gw); ++x)
            count += a[x] != 0;
        for (int x = 0; x < gw; ++x) {
            if (x + reach < gw)
                count += a[x + reach] != 0;
            if (x - reach - 1 >= 0)
                count -= a[x - reach - 1] != 0;
            w[x] = count > 0;
        }
    }
    std::vector<int> count(static_cast<std::size_t>(gw), 0);
    for (int y = 0; y < std::min(reach, gh); ++y)
        for (int x = 0; x < gw; ++x)
            count[static_cast<std::size_t>(x)] += wide[static_cast<std::size_t>(y) * gw + x];
    for (int y = 0; y < gh; ++y) {
        if (y + reach < gh)
            for (int x = 0; x < gw; ++x)
                count[static_cast<std::size_t>(x)] += wide[static_cast<std::size_t>(y + reach) * gw + x];
        if (y - reach - 1 >= 0)
            for (int x = 0; x < gw; ++x)
                count[static_cast<std::size_t>(x)] -= wide[static_cast<std::size_t>(y - reach - 1) * gw + x];
        for (int x = 0; x < gw; ++x)
            grown[static_cast<std::size_t>(y) * gw + x] = count[static_cast<std::size_t>(x)] > 0;
    }
    return grown;
}

constexpr int kBoth = 3;

// Whether the row and column signs that cross each other show as many position
// patterns as a symbol must (two, or three at its corners); polarity 0: those
// with a dark middle run alone, 1: with a light one, -1: either.
bool symbolFinders(LineBuffers& b, int findersNeeded, int polarity)
{
    b.finders.clear();
    for (const LineSign& row : b.rowSigns) {
        if (polarity >= 0 && row.dark != (polarity == 0))
            continue;
        // The column signs lie in the order of their lines: those that may cross the row's
        // stretch, [from - 1, to + 1], follow one another.
        const auto first = std::lower_bound(b.colSigns.begin(), b.colSigns.end(), row.from - 1,
                                            [](const LineSign& col, int line) { return col.line < line; });
        for (auto it = first; it != b.colSigns.end() && it->line <= row.to + 1; ++it) {
            const LineSign& col = *it;
            if (!signsCross(row, col) || (polarity >= 0 && col.dark != row.dark))
                continue;
            const cv::Point3d f((row.from + row.to) / 2.0, (col.from + col.to) / 2.0, (row.unit + col.unit) / 2);
            // Lines every second pixel cross one pattern many times: it counts once.
            if (std::any_of(b.finders.begin(), b.finders.end(), [&](const cv::Point3d& g) {
                    return std::hypot(f.x - g.x, f.y - g.y) < 3.5 * std::max(f.z, g.z);
                }))
                continue;
            for (std::size_t i = 0; i < b.finders.size(); ++i) {
                if (!pairedFinders(f, b.finders[i]))
                    continue;
                if (findersNeeded < 3)
                    return true;
                for (std::size_t k = i + 1; k < b.finders.size(); ++k)
                    if (pairedFinders(f, b.finders[k]) && pairedFinders(b.finders[i], b.finders[k]) &&
                        symbolCorners(f, b.finders[i], b.finders[k]))
                        return true;
            }
            if (b.finders.size() < 64)
                b.finders.push_back(f);
        }
    }
    return false;
}

// Data Matrix: the column stretches from colSigns[from] on (a column's, final) crossed
// with every row stretch, their counts added to the rows they cross; true where a row
// is now crossed by at least four columns and by one that at least four rows cross.
bool dataMatrixCrossed(LineBuffers& b, std::size_t from)
{
    // The row signs come in the order of their rows: those that may cross a column's
    // stretch lie together.
    for (std::size_t i = from; i < b.colSigns.size(); ++i) {
        const LineSign& col = b.colSigns[i];
        const auto first = std::lower_bound(b.rowSigns.begin(), b.rowSigns.end(), col.from - 1,
                                            [](const LineSign& row, int line) { return row.line < line; });
        int crossings = 0;
        for (auto row = first; row != b.rowSigns.end() && row->line <= col.to + 1; ++row)
            crossings += signsCross(*row, col);
        for (auto row = first; row != b.rowSigns.end() && row->line <= col.to + 1; ++row) {
            if (!signsCross(*row, col))
                continue;
            const std::size_t k = static_cast<std::size_t>(row - b.rowSigns.begin());
            ++b.rowCrossings[k];
            b.rowWellCrossed[k] = b.rowWellCrossed[k] || crossings >= 4;
            if (b.rowCrossings[k] >= 4 && b.rowWellCrossed[k])
                return true;
        }
    }
    return false;
}

// Data Matrix: stretches of about one run length crossing each other, a row crossed by
// at least four columns that a column of them crosses with at least four rows (a
// symbol's rows and columns cross many times, lines on a ground seldom, and only a few
// at one place). The rows are scanned in bands, top down; after each band the columns
// its new stretches ask for are scanned whole (once each), and every column stretch so
// far is crossed with every row stretch so far. More rows and columns only add
// crossings: the first band after which some row qualifies answers as the scan of every
// row would, and a frame of clutter that qualifies at its top costs a few bands instead
// of every row. Rows and columns (every second one) keep their first 256 stretches each.
int dataMatrixSigns(const cv::Mat& win, int d, LineBuffers& b)
{
    constexpr int kBandLines = 32; // scanned rows per band
    b.rowSigns.clear();
    b.colSigns.clear();
    b.pastRowSigns.clear();
    b.pastColSigns.clear();
    if (win.cols < 7 || win.rows < 7)
        return 0;
    const int rowReach = std::max(6, win.cols / 4), colReach = std::max(6, win.rows / 4);
    const std::ptrdiff_t colStep = static_cast<std::ptrdiff_t>(win.step[0]);
    b.colWanted.assign(static_cast<std::size_t>(win.cols), 0);
    b.colScanned.assign(static_cast<std::size_t>(win.cols), 0);
    b.tileColumns = 0;
    for (int band = 1; band < win.rows; band += 2 * kBandLines) {
        const std::size_t firstRow = b.rowSigns.size();
        for (int l = band; l < std::min(win.rows, band + 2 * kBandLines); l += 2) {
            const int offset = lineRuns(win.ptr<std::uint8_t>(l), win.cols, 1, rowReach, d, b);
            denseRuns(b.runs, offset, l, 5, 4, b.rowSigns);
        }
        // Without a new row stretch nothing crosses more than before.
        if (b.rowSigns.size() == firstRow)
            continue;
        // The columns so far against every row so far, then each new column as it comes.
        b.rowCrossings.assign(b.rowSigns.size(), 0);
        b.rowWellCrossed.assign(b.rowSigns.size(), 0);
        if (dataMatrixCrossed(b, 0))
            return kBoth;
        for (std::size_t i = firstRow; i < b.rowSigns.size(); ++i)
            std::fill(b.colWanted.begin() + std::max(0, b.rowSigns[i].from - 1),
                      b.colWanted.begin() + std::min(win.cols, b.rowSigns[i].to + 2), 1);
        for (int l = 1; l < win.cols; l += 2) {
            const std::size_t k = static_cast<std::size_t>(l);
            if (!b.colWanted[k] || b.colScanned[k])
                continue;
            b.colScanned[k] = 1;
            const int offset = lineRuns(win.ptr<std::uint8_t>(0) + l, win.rows, colStep, colReach, d, b, win.cols - l);
            const std::size_t before = b.colSigns.size();
            denseRuns(b.runs, offset, l, 5, 4, b.colSigns);
            if (dataMatrixCrossed(b, before))
                return kBoth;
        }
    }
    // Where the columns' stretches filled the 256, those kept depend on the order the
    // columns came in: they are taken again in the columns' order, as a scan of every row
    // first keeps them, so that no window that scan qualifies is refused.
    if (b.colSigns.size() < 256)
        return 0;
    b.colSigns.clear();
    b.rowCrossings.assign(b.rowSigns.size(), 0);
    b.rowWellCrossed.assign(b.rowSigns.size(), 0);
    b.tileColumns = 0;
    for (int l = 1; l < win.cols; l += 2) {
        if (!b.colWanted[static_cast<std::size_t>(l)])
            continue;
        const int offset = lineRuns(win.ptr<std::uint8_t>(0) + l, win.rows, colStep, colReach, d, b, win.cols - l);
        const std::size_t before = b.colSigns.size();
        denseRuns(b.runs, offset, l, 5, 4, b.colSigns);
        if (dataMatrixCrossed(b, before))
            return kBoth;
    }
    return 0;
}

} // namespace

int signRuns(const std::uint8_t* p, int n, std::ptrdiff_t step, int r, int d, LineBuffers& b, int across)
{
    return lineRuns(p, n, step, r, d, b, across);
}

void denseLine(const std::uint8_t* p, int n, int d, LineBuffers& b, std::vector<LineSign>* found)
{
    found->clear();
    if (n < 7)
        return;
    const int offset = lineRuns(p, n, 1, std::max(6, n / 4), d, b);
    denseRuns(b.runs, offset, 0, 5, 4, *found);
}

// A cheap scan of every second row and column of a window for what any reader of
// the kind needs to see, found across a row and a column that cross each other:
// for QR Code position patterns (the middle run crossed both ways, at about the
// same module), for Data Matrix five runs of about one length (dataMatrixSigns), for
// PDF417 thirteen (a start or stop pattern beside a codeword) in a row or a column
// alone, as its rows may be low. False where none shows: no look at the window reads a
// symbol there.
int coarseSigns(const cv::Mat& win, Kind kind, int d, int findersNeeded, LineBuffers& b)
{
    if (kind == Kind::DataMatrix)
        return dataMatrixSigns(win, d, b);
    b.rowSigns.clear();
    b.colSigns.clear();
    b.pastRowSigns.clear();
    b.pastColSigns.clear();
    const bool keepPast = b.keepPast && kind == Kind::QR;
    for (int dir = 0; dir < 2; ++dir) {
        const int lines = dir == 0 ? win.rows : win.cols, n = dir == 0 ? win.cols : win.rows;
        if (n < 7)
            continue;
        const std::ptrdiff_t step = dir == 0 ? 1 : static_cast<std::ptrdiff_t>(win.step[0]);
        const int r = std::max(6, n / 4);
        std::vector<LineSign>& found = dir == 0 ? b.rowSigns : b.colSigns;
        // QR Code asks for a column that crosses a row's sign: the columns through none
        // need no scan.
        const bool crossed = dir == 1 && kind == Kind::QR;
        if (crossed) {
            if (b.rowSigns.empty())
                return 0;
            b.colWanted.assign(static_cast<std::size_t>(win.cols), 0);
            for (const LineSign& row : b.rowSigns)
                std::fill(b.colWanted.begin() + std::max(0, row.from - 1),
                          b.colWanted.begin() + std::min(win.cols, row.to + 2), 1);
        }
        // Every line across a PDF417's rows shows its start or stop pattern beside a
        // codeword: in a window of 128 lines or more, every fourth line still crosses
        // the lowest symbol (3 rows of 3 modules at 2 pixels) several times.
        const int stride = kind == Kind::PDF417 && lines >= 128 ? 4 : 2;
        b.tileColumns = 0;
        for (int l = 1; l < lines; l += stride) {
            if (crossed && !b.colWanted[static_cast<std::size_t>(l)])
                continue;
            const std::uint8_t* p = dir == 0 ? win.ptr<std::uint8_t>(l) : win.ptr<std::uint8_t>(0) + l;
            const int offset = lineRuns(p, n, step, r, d, b, lines - l);
            if (kind == Kind::QR) {
                finderRuns(b, offset, l, found, keepPast ? dir == 0 ? &b.pastRowSigns : &b.pastColSigns : nullptr);
            } else {
                denseRuns(b.runs, offset, l, 13, 9, found);
                if (!found.empty())
                    return kBoth;
            }
        }
    }
    // Position patterns crossed both ways, as many as a symbol must show: those of
    // one polarity (its middle run dark, or light) tell that polarity alone; where
    // neither shows them, patterns of either polarity together open both, as small
    // modules blur into patterns of the other polarity.
    int passes = 0;
    for (int polarity : {0, 1, -1})
        if (polarity < 0 ? passes == 0 && symbolFinders(b, findersNeeded, -1)
                         : symbolFinders(b, findersNeeded, polarity))
            passes |= polarity < 0 ? kBoth : 1 << polarity;
    return passes;
}

std::vector<LineSign> stackMiddles(const std::vector<LineSign>& rows)
{
    struct Stack {
        LineSign last;
        int firstLine;
    };
    std::vector<Stack> open, next;
    std::vector<LineSign> out;
    auto close = [&](const Stack& s) {
        if (s.last.line == s.firstLine)
            return; // a line alone: no pattern's middle of a module and a half or more
        LineSign m = s.last;
        m.line = s.firstLine + (s.last.line - s.firstLine) / 4 * 2; // a scanned line
        out.push_back(m);
    };
    for (std::size_t i = 0; i < rows.size();) {
        const int line = rows[i].line;
        const bool after = !open.empty() && open.front().last.line == line - 2;
        std::size_t k = 0;
        next.clear();
        for (; i < rows.size() && rows[i].line == line; ++i) {
            const LineSign& r = rows[i];
            if (after) {
                for (; k < open.size() && open[k].last.to < r.from - 1; ++k)
                    close(open[k]);
                if (k < open.size() && std::abs(open[k].last.from - r.from) <= 1 && std::abs(open[k].last.to - r.to) <= 1) {
                    next.push_back({r, open[k++].firstLine});
                    continue;
                }
            }
            next.push_back({r, line});
        }
        for (; k < open.size(); ++k)
            close(open[k]);
        open.swap(next);
    }
    for (const Stack& s : open)
        close(s);
    std::sort(out.begin(), out.end(),
              [](const LineSign& p, const LineSign& q) { return p.line < q.line || (p.line == q.line && p.from < q.from); });
    return out;
}

void pastColumnSigns(const cv::Mat& win, int d, const std::vector<LineSign>& pastRows, const std::vector<char>& scanned,
                     LineBuffers& b, std::vector<LineSign>* pastCols)
{
    if (pastRows.empty() || win.rows < 7 || scanned.size() != static_cast<std::size_t>(win.cols))
        return;
    // The columns through the middle of the rows' middle runs (a pattern's centre), each
    // only along the patterns it crosses, five of their modules and a little either way
    // (a pattern reaches three and a half from its centre, the row lies within one and a
    // half of it): a column's stretch is scanned once no row that comes later (the rows
    // come in order) reaches it.
    std::vector<int> lo(static_cast<std::size_t>(win.cols), 0), hi(static_cast<std::size_t>(win.cols), -1);
    std::vector<LineSign> found;
    const std::ptrdiff_t step = static_cast<std::ptrdiff_t>(win.step[0]);
    b.tileColumns = 0;
    auto scan = [&](int x) {
        const int from = lo[static_cast<std::size_t>(x)], n = hi[static_cast<std::size_t>(x)] - from + 1;
        if (n < 7)
            return;
        // The mean of coarseSigns' reach, cut off at the stretch's ends.
        const int r = std::min(std::max(6, win.rows / 4), n);
        const int offset = lineRuns(win.ptr<std::uint8_t>(from) + x, n, step, r, d, b);
        found.clear();
        finderRuns(b, from + offset, x, found);
        for (const LineSign& s : found)
            if (!s.dark && pastCols->size() < kPastSigns)
                pastCols->push_back({s.line, s.from, s.to, s.unit, false, true});
    };
    for (const LineSign& row : pastRows) {
        const int reach = static_cast<int>(5 * row.unit) + 3;
        const int from = std::max(0, row.line - reach), to = std::min(win.rows - 1, row.line + reach);
        const int middle = (row.from + row.to) / 2, half = static_cast<int>(row.unit / 2) + 1;
        for (int x = std::max(0, middle - half) | 1; x < std::min(win.cols, middle + half + 1); x += 2) {
            if (scanned[static_cast<std::size_t>(x)])
                continue;
            int& l = lo[static_cast<std::size_t>(x)];
            int& h = hi[static_cast<std::size_t>(x)];
            if (h >= 0 && from > h) {
                scan(x);
                h = -1;
            }
            if (h < 0)
                l = from;
            h = std::max(h, to);
        }
    }
    for (int x = 1; x < win.cols; x += 2)
        if (hi[static_cast<std::size_t>(x)] >= 0)
            scan(x);
    // In the order of their columns, along each.
    std::sort(pastCols->begin(), pastCols->end(),
              [](const LineSign& p, const LineSign& q) { return p.line < q.line || (p.line == q.line && p.from < q.from); });
}

std::vector<std::array<int, 3>> likelyLightTriples(const std::vector<LineSign>& rowSigns,
                                                   const std::vector<LineSign>& colSigns, std::size_t count,
                                                   std::vector<cv::Point3d>* finders)
{
    std::vector<cv::Point3d>& f = *finders;
    f.clear();
    std::vector<std::array<int, 3>> best;
    // The patterns as finderTriples takes them, each once; distances squared throughout.
    // Each column's signs, which follow one another along it, from colStart.
    if (colSigns.empty())
        return best;
    const int lines = colSigns.back().line + 1;
    std::uint64_t newOnes = 0; // the patterns a past sign crosses
    std::vector<int> colStart(static_cast<std::size_t>(lines) + 1, 0);
    for (const LineSign& c : colSigns)
        ++colStart[static_cast<std::size_t>(c.line) + 1];
    std::partial_sum(colStart.begin(), colStart.end(), colStart.begin());
    for (const LineSign& row : rowSigns) {
        if (row.dark)
            continue;
        for (int x = std::max(0, row.from - 1); x <= std::min(lines - 1, row.to + 1); ++x) {
            if (colStart[static_cast<std::size_t>(x)] == colStart[static_cast<std::size_t>(x) + 1])
                continue;
            const auto end = colSigns.begin() + colStart[static_cast<std::size_t>(x) + 1];
            for (auto c = colSigns.begin() + colStart[static_cast<std::size_t>(x)]; c != end && c->from - 1 <= row.line; ++c) {
                if (c->to + 1 < row.line || c->dark || !signsCross(row, *c))
                    continue;
                const cv::Point3d p((row.from + row.to) / 2.0, (c->from + c->to) / 2.0, (row.unit + c->unit) / 2);
                const bool past = row.past || c->past;
                const auto same = std::find_if(f.rbegin(), f.rend(), [&](const cv::Point3d& g) {
                    const double reach = 3.5 * std::max(p.z, g.z);
                    return (p.x - g.x) * (p.x - g.x) + (p.y - g.y) * (p.y - g.y) < reach * reach;
                });
                if (same != f.rend()) {
                    if (past)
                        newOnes |= std::uint64_t(1) << (f.rend() - same - 1);
                    continue;
                }
                if (f.size() >= kLightPatterns)
                    return best;
                if (past)
                    newOnes |= std::uint64_t(1) << f.size();
                f.push_back(p);
            }
        }
    }
    // Those that may belong to one symbol with each pattern (pairedFinders), a bit each,
    // and the distances between them squared.
    const int n = static_cast<int>(f.size());
    std::array<std::uint64_t, kLightPatterns> partners{};
    std::array<std::array<double, kLightPatterns>, kLightPatterns> dd;
    std::array<double, kLightPatterns> logModule{};
    for (int i = 0; i < n; ++i) {
        const cv::Point3d& a = f[static_cast<std::size_t>(i)];
        logModule[static_cast<std::size_t>(i)] = std::log(a.z);
        for (int j = i + 1; j < n; ++j) {
            const cv::Point3d& b = f[static_cast<std::size_t>(j)];
            const double d2 = (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y), reach = 5 * std::max(a.z, b.z);
            dd[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] = dd[static_cast<std::size_t>(j)][static_cast<std::size_t>(i)] = d2;
            if (a.z < 1.6 * b.z && b.z < 1.6 * a.z && d2 > reach * reach) {
                partners[static_cast<std::size_t>(i)] |= std::uint64_t(1) << j;
                partners[static_cast<std::size_t>(j)] |= std::uint64_t(1) << i;
            }
        }
    }
    // Each triple's corner faces its longest side; its legs within 1.8 of each other, the
    // angle between them within about 33 degrees of a right one (cosine by the sides).
    std::vector<double> scores;
    for (int i = 0; i < n; ++i)
        for (std::uint64_t js = partners[static_cast<std::size_t>(i)] >> i >> 1 << i << 1; js != 0; js &= js - 1) {
            const int j = __builtin_ctzll(js);
            std::uint64_t ks = partners[static_cast<std::size_t>(i)] & partners[static_cast<std::size_t>(j)] >> j >> 1 << j << 1;
            if (((newOnes >> i | newOnes >> j) & 1) == 0)
                ks &= newOnes; // the triples of kept patterns alone were measured before
            for (; ks != 0; ks &= ks - 1) {
                const int k = __builtin_ctzll(ks);
                const auto& di = dd[static_cast<std::size_t>(i)];
                const double ij = di[static_cast<std::size_t>(j)], ik = di[static_cast<std::size_t>(k)],
                             jk = dd[static_cast<std::size_t>(j)][static_cast<std::size_t>(k)];
                const std::array<int, 3> t = jk >= ij && jk >= ik ? std::array<int, 3>{i, j, k}
                                           : ik >= ij             ? std::array<int, 3>{j, k, i}
                                                                  : std::array<int, 3>{k, i, j};
                const double uu = t[0] == i ? ij : t[0] == j ? jk : ik, vv = t[0] == i ? ik : t[0] == j ? ij : jk;
                const double across = t[0] == i ? jk : t[0] == j ? ik : ij, uv = (uu + vv - across) / 2;
                if (std::max(uu, vv) > 3.24 * std::min(uu, vv) || uv * uv >= 0.3025 * uu * vv)
                    continue;
                const double za = logModule[static_cast<std::size_t>(t[0])];
                double score = std::fabs(uv) / std::sqrt(uu * vv) + std::fabs(logModule[static_cast<std::size_t>(t[1])] - za) +
                               std::fabs(logModule[static_cast<std::size_t>(t[2])] - za);
                if (best.size() == count && score >= scores.back())
                    continue;
                score += 0.5 * std::fabs(std::log(uu / vv));
                if (best.size() == count && score >= scores.back())
                    continue;
                const auto at = std::upper_bound(scores.begin(), scores.end(), score);
                best.insert(best.begin() + (at - scores.begin()), t);
                scores.insert(at, score);
                if (best.size() > count) {
                    scores.pop_back();
                    best.pop_back();
                }
            }
        }
    return best;
}

bool finderTriples(const std::vector<LineSign>& rowSigns, const std::vector<LineSign>& colSigns, std::size_t limit,
                   std::vector<cv::Point3d>* finders, std::vector<std::array<int, 3>>* triples)
{
    finders->clear();
    triples->clear();
    bool shown = false;
    for (const int polarity : {0, 1, -1}) {
        if (polarity < 0 && shown)
            break;
        // The patterns as symbolFinders takes them, each once.
        const int from = static_cast<int>(finders->size());
        std::vector<cv::Point3d>& f = *finders;
        for (const LineSign& row : rowSigns) {
            if (polarity >= 0 && row.dark != (polarity == 0))
                continue;
            const auto first = std::lower_bound(colSigns.begin(), colSigns.end(), row.from - 1,
                                                [](const LineSign& col, int line) { return col.line < line; });
            for (auto it = first; it != colSigns.end() && it->line <= row.to + 1; ++it) {
                const LineSign& col = *it;
                if (!signsCross(row, col) || (polarity >= 0 && col.dark != row.dark))
                    continue;
                const cv::Point3d p((row.from + row.to) / 2.0, (col.from + col.to) / 2.0, (row.unit + col.unit) / 2);
                // The pattern found last most often (lines cross it many times) first.
                if (std::any_of(f.rbegin(), f.rend() - from, [&](const cv::Point3d& g) {
                        return std::hypot(p.x - g.x, p.y - g.y) < 3.5 * std::max(p.z, g.z);
                    }))
                    continue;
                if (f.size() - from >= 64)
                    return false;
                f.push_back(p);
            }
        }
        const int to = static_cast<int>(f.size());
        for (int i = from; i < to; ++i)
            for (int j = i + 1; j < to; ++j) {
                if (!pairedFinders(f[i], f[j]))
                    continue;
                for (int k = j + 1; k < to; ++k) {
                    if (!pairedFinders(f[i], f[k]) || !pairedFinders(f[j], f[k]))
                        continue;
                    const int corner = cornerOf(f[i], f[j], f[k]);
                    if (corner < 0)
                        continue;
                    if (triples->size() >= limit)
                        return false;
                    const int t[3] = {i, j, k};
                    triples->push_back({t[corner], t[(corner + 1) % 3], t[(corner + 2) % 3]});
                    shown = true;
                }
            }
    }
    return true;
}

std::vector<cv::Rect> locateCandidates(const cv::Mat& grey, int contrastMin, int moduleMin, int moduleMax,
                                       std::size_t limit, int* typicalRange, bool denseCores, std::vector<char>* plainOnly)
{
    std::vector<cv::Rect> out;
    if (grey.empty())
        return out;
    const int gw = (grey.cols + kCell - 1) / kCell, gh = (grey.rows + kCell - 1) / kCell;
    std::vector<std::uint8_t> lo(static_cast<std::size_t>(gw) * gh, 255), hi(static_cast<std::size_t>(gw) * gh, 0);
    cellRanges(grey, gw, gh, lo.data(), hi.data());
    // Noise raises the range of every cell: the threshold stays above the typical cell's.
    std::vector<std::uint8_t> range(lo.size());
    for (std::size_t i = 0; i < lo.size(); ++i)
        range[i] = static_cast<std::uint8_t>(hi[i] - lo[i]);
    std::nth_element(range.begin(), range.begin() + static_cast<std::ptrdiff_t>(range.size() / 2), range.end());
    if (typicalRange)
        *typicalRange = range[range.size() / 2];
    const int thr = std::max({8, contrastMin / 2, 2 * static_cast<int>(range[range.size() / 2])});
    std::vector<std::uint8_t> active(lo.size(), 0);
    for (std::size_t i = 0; i < lo.size(); ++i)
        active[i] = hi[i] - lo[i] >= thr;
    // Large modules leave uniform cells inside a symbol: bridge them.
    const std::vector<std::uint8_t> grown = grownCells(active, gw, gh, std::clamp((moduleMax + kCell - 1) / kCell, 1, 3));
    struct Cand {
        cv::Rect box;
        double fill;
        int count;
        bool plainOnly;
    };
    std::vector<Cand> cands;
    std::vector<int> stack, members;
    std::vector<std::uint8_t> core;
    const double minExtent = std::max(6.0, moduleMin * 8 * 0.7);
    const int margin = 2 * kCell;
    // A structure too sparse to be a symbol (lines across the image) may have swallowed
    // one within its reach: its cells whose neighbours are all or all but one active (a
    // symbol's body; a line leaves most of them quiet), taken together where they touch,
    // give each core with two cells around it as a candidate of its own.
    auto addDenseCores = [&](const std::vector<int>& cells, bool plain) {
        core.assign(lo.size(), 0);
        for (const int i : cells) {
            const int x = i % gw, y = i / gw;
            int n = 0;
            for (int yy = std::max(0, y - 1); yy <= std::min(gh - 1, y + 1); ++yy)
                for (int xx = std::max(0, x - 1); xx <= std::min(gw - 1, x + 1); ++xx)
                    n += active[static_cast<std::size_t>(yy * gw + xx)];
            core[static_cast<std::size_t>(i)] = n >= 8;
        }
        for (const int first : cells) {
            if (core[static_cast<std::size_t>(first)] != 1)
                continue;
            int cx0 = gw, cy0 = gh, cx1 = -1, cy1 = -1;
            stack.assign(1, first);
            core[static_cast<std::size_t>(first)] = 2;
            while (!stack.empty()) {
                const int i = stack.back();
                stack.pop_back();
                const int x = i % gw, y = i / gw;
                cx0 = std::min(cx0, x);
                cx1 = std::max(cx1, x);
                cy0 = std::min(cy0, y);
                cy1 = std::max(cy1, y);
                for (int yy = std::max(0, y - 1); yy <= std::min(gh - 1, y + 1); ++yy)
                    for (int xx = std::max(0, x - 1); xx <= std::min(gw - 1, x + 1); ++xx)
                        if (core[static_cast<std::size_t>(yy * gw + xx)] == 1) {
                            core[static_cast<std::size_t>(yy * gw + xx)] = 2;
                            stack.push_back(yy * gw + xx);
                        }
            }
            cx0 = std::max(0, cx0 - 2);
            cy0 = std::max(0, cy0 - 2);
            cx1 = std::min(gw - 1, cx1 + 2);
            cy1 = std::min(gh - 1, cy1 + 2);
            const int w = cx1 - cx0 + 1, h = cy1 - cy0 + 1;
            if (std::max(w, h) * kCell < minExtent)
                continue;
            int count = 0;
            for (int y = cy0; y <= cy1; ++y)
                for (int x = cx0; x <= cx1; ++x)
                    count += active[static_cast<std::size_t>(y * gw + x)];
            cv::Rect box(cx0 * kCell - margin, cy0 * kCell - margin, w * kCell + 2 * margin, h * kCell + 2 * margin);
            box &= cv::Rect(0, 0, grey.cols, grey.rows);
            cands.push_back({box, static_cast<double>(count) / (w * h), count, plain});
        }
    };
    // The grown cells not yet taken into a structure, in a grid with a border of one
    // cell that is never open: a cell's eight neighbours need no test of the edges.
    const int pw = gw + 2;
    std::vector<std::uint8_t> open(static_cast<std::size_t>(pw) * (gh + 2), 0);
    for (int y = 0; y < gh; ++y)
        std::copy_n(&grown[static_cast<std::size_t>(y) * gw], gw, &open[static_cast<std::size_t>(y + 1) * pw + 1]);
    const int neighbours[8] = {-pw - 1, -pw, -pw + 1, -1, 1, pw - 1, pw, pw + 1};
    for (int start = 0; start < gw * gh; ++start) {
        const int first = (start / gw + 1) * pw + start % gw + 1;
        if (!open[static_cast<std::size_t>(first)])
            continue;
        // Box of the active cells: the grown border is not part of the structure.
        int bx0 = gw, by0 = gh, bx1 = -1, by1 = -1, count = 0;
        stack.assign(1, first);
        members.clear();
        open[static_cast<std::size_t>(first)] = 0;
        while (!stack.empty()) {
            const int k = stack.back();
            stack.pop_back();
            const int x = k % pw - 1, y = k / pw - 1, i = y * gw + x;
            if (active[static_cast<std::size_t>(i)]) {
                members.push_back(i);
                bx0 = std::min(bx0, x);
                bx1 = std::max(bx1, x);
                by0 = std::min(by0, y);
                by1 = std::max(by1, y);
                ++count;
            }
            for (const int step : neighbours) {
                std::uint8_t& o = open[static_cast<std::size_t>(k + step)];
                if (o) {
                    o = 0;
                    stack.push_back(k + step);
                }
            }
        }
        if (count == 0)
            continue;
        const int cellsW = bx1 - bx0 + 1, cellsH = by1 - by0 + 1;
        if (std::max(cellsW, cellsH) * kCell < minExtent)
            continue;
        const double fill = static_cast<double>(count) / (cellsW * cellsH);
        if (fill < 0.2) {
            if (denseCores)
                addDenseCores(members, false);
            continue;
        }
        // A dense structure of several parts (a label's text, bars and symbol close
        // together) is one candidate, whose looks read a symbol only where the decoder
        // finds it among the rest: its dense cores are read on their own too, as they
        // are (the structure keeps the costlier looks).
        if (denseCores && fill < 0.6)
            addDenseCores(members, true);
        cv::Rect box(bx0 * kCell - margin, by0 * kCell - margin, cellsW * kCell + 2 * margin,
                     cellsH * kCell + 2 * margin);
        box &= cv::Rect(0, 0, grey.cols, grey.rows);
        cands.push_back({box, fill, count, false});
    }
    std::sort(cands.begin(), cands.end(), [](const Cand& a, const Cand& b) {
        const double sa = a.fill * std::sqrt(static_cast<double>(a.count)),
                     sb = b.fill * std::sqrt(static_cast<double>(b.count));
        return sa > sb;
    });
    if (plainOnly)
        plainOnly->clear();
    for (std::size_t i = 0; i < cands.size() && i < limit; ++i) {
        out.push_back(cands[i].box);
        if (plainOnly)
            plainOnly->push_back(cands[i].plainOnly);
    }
    return out;
}

} // namespace mv::dc
