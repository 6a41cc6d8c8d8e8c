// The height of an EAN or UPC symbol's box: the extent of its data bars. The bar
// energy that places other symbols reaches on through the guard bars, which are longer,
// and the digits printed under the data bars; lines there cross no symbol a reader or
// a grade could use. A line belongs to the data bars while its profile matches the
// profile through the box's middle, each part of it shifted as far as the bars lean.
#include "linear_scan_internal.h"
#include "linear_scratch.h"
#include "simd_internal.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace mv {
namespace linear {
namespace scan {

namespace {

constexpr int kParts = 4;          // parts of a line, each matched with its own shift
constexpr int kPhases = 4;         // the middle profile's samples per pixel
constexpr double kMatch = 0.5;     // least correlation of each part of a line
constexpr int kShiftSteps = 4;     // shift search per line: +- this many profile samples
constexpr int kShifts = 2 * kShiftSteps + 1;
constexpr int kCoarse = 8;         // the walk's first stride between lines, halved where a stride fails
constexpr double kStrong = 0.9;    // least correlation of each part of a line a stride lands on
constexpr int kPad = 16;           // samples past the end of a buffer that a vector load may read
constexpr int kMid = 2040;         // a sample is 16 times its grey less this: -2040..2040

// A line of samples in fixed point: sample i lies at (x + i dx, y + i dy) / 65536, pixel
// centres at whole numbers. Whole-number positions keep every path's samples alike.
struct FixedLine {
    long long x, y, dx, dy;
};

// The bilinear grey of sample i times 16, less kMid, from 256ths of a pixel (each row's
// pair rounded to sixteenths of a grey level first): the sample's pixel and its right
// and lower neighbours lie inside the image.
inline std::int16_t sampleAt(const cv::Mat& grey, const FixedLine& l, int i)
{
    const long long x = l.x + i * l.dx, y = l.y + i * l.dy;
    const int fx = static_cast<int>((x >> 8) & 255), fy = static_cast<int>((y >> 8) & 255);
    const std::uint8_t* a = grey.ptr<std::uint8_t>(static_cast<int>(y >> 16)) + (x >> 16);
    const std::uint8_t* b = a + grey.step[0];
    const int top = (a[0] * (256 - fx) + a[1] * fx + 8) >> 4, bottom = (b[0] * (256 - fx) + b[1] * fx + 8) >> 4;
    return static_cast<std::int16_t>(((top * (256 - fy) + bottom * fy + 128) >> 8) - kMid);
}

void sampleFixed(const cv::Mat& grey, const FixedLine& l, int first, int end, std::int16_t* out)
{
    for (int i = first; i < end; ++i)
        out[i] = sampleAt(grey, l, i);
}

// The sum of a[i] b[i], i < m.
inline long long dotOf(const std::int16_t* a, const std::int16_t* b, int m)
{
    long long sum = 0;
    for (int i = 0; i < m; ++i)
        sum += a[i] * b[i];
    return sum;
}

#ifdef MV_HAVE_X86_KERNELS
// Eight samples at the 16.16 positions x, y as sampleAt takes them (kMid less), as 32-bit
// lanes: each sample's two pixel pairs gathered as two 4-byte words, from the row of its
// pixel (top) and the row below (below) at y * step + x.
MV_TARGET_AVX2 inline __m256i fixedSamples(const int* top, const int* below, __m256i x, __m256i y, __m256i step)
{
    const __m256i low = _mm256_set1_epi32(255), whole = _mm256_set1_epi32(256), eight = _mm256_set1_epi32(8);
    const __m256i halfLessMid = _mm256_set1_epi32(128 - 256 * kMid);
    // Bytes 0 and 1 of each word as the two 16-bit halves of it.
    const __m256i pairs = _mm256_setr_epi8(0, -1, 1, -1, 4, -1, 5, -1, 8, -1, 9, -1, 12, -1, 13, -1, 0, -1, 1, -1, 4, -1,
                                           5, -1, 8, -1, 9, -1, 12, -1, 13, -1);
    const __m256i fx = _mm256_and_si256(_mm256_srli_epi32(x, 8), low);
    const __m256i fy = _mm256_and_si256(_mm256_srli_epi32(y, 8), low);
    const __m256i offset = _mm256_add_epi32(_mm256_mullo_epi32(_mm256_srli_epi32(y, 16), step), _mm256_srli_epi32(x, 16));
    const __m256i a = _mm256_shuffle_epi8(_mm256_i32gather_epi32(top, offset, 1), pairs);
    const __m256i b = _mm256_shuffle_epi8(_mm256_i32gather_epi32(below, offset, 1), pairs);
    // (256 - f, f) as the two halves of each word.
    const __m256i wx = _mm256_or_si256(_mm256_sub_epi32(whole, fx), _mm256_slli_epi32(fx, 16));
    const __m256i wy = _mm256_or_si256(_mm256_sub_epi32(whole, fy), _mm256_slli_epi32(fy, 16));
    const __m256i t = _mm256_srli_epi32(_mm256_add_epi32(_mm256_madd_epi16(a, wx), eight), 4);
    const __m256i u = _mm256_srli_epi32(_mm256_add_epi32(_mm256_madd_epi16(b, wx), eight), 4);
    const __m256i v = _mm256_madd_epi16(_mm256_or_si256(t, _mm256_slli_epi32(u, 16)), wy);
    // ((v + 128) >> 8) - kMid as one shift: kMid 256ths taken off first, the shift
    // arithmetic (a floor, as the logical shift of v + 128 is).
    return _mm256_srai_epi32(_mm256_add_epi32(v, halfLessMid), 8);
}

// sampleFixed sixteen and eight samples at a time (fixedSamples): the caller makes sure
// the last word read, 3 bytes past a pixel, lies inside the buffer and that the
// positions fit 32 bits.
MV_TARGET_AVX2 void sampleFixedAvx2(const cv::Mat& grey, const FixedLine& l, int first, int end, std::int16_t* out)
{
    const int* top = reinterpret_cast<const int*>(grey.data);
    const int* below = reinterpret_cast<const int*>(grey.data + grey.step[0]);
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256i dx = _mm256_set1_epi32(static_cast<int>(l.dx)), dy = _mm256_set1_epi32(static_cast<int>(l.dy));
    const __m256i step = _mm256_set1_epi32(static_cast<int>(grey.step[0]));
    if (end - first < 8) {
        sampleFixed(grey, l, first, end, out);
        return;
    }
    // The positions of eight samples, stepped on by eight samples (the same 32-bit sums as
    // taken one by one).
    const __m256i x0 = _mm256_set1_epi32(static_cast<int>(l.x)), y0 = _mm256_set1_epi32(static_cast<int>(l.y));
    const __m256i dx8 = _mm256_slli_epi32(dx, 3), dy8 = _mm256_slli_epi32(dy, 3);
    __m256i k = _mm256_add_epi32(_mm256_set1_epi32(first), lanes);
    __m256i x = _mm256_add_epi32(x0, _mm256_mullo_epi32(k, dx)), y = _mm256_add_epi32(y0, _mm256_mullo_epi32(k, dy));
    // Sixteen at a time, packed and stored together.
    int i = first;
    for (; i + 16 <= end; i += 16) {
        const __m256i s0 = fixedSamples(top, below, x, y, step);
        x = _mm256_add_epi32(x, dx8);
        y = _mm256_add_epi32(y, dy8);
        const __m256i s1 = fixedSamples(top, below, x, y, step);
        x = _mm256_add_epi32(x, dx8);
        y = _mm256_add_epi32(y, dy8);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i),
                            _mm256_permute4x64_epi64(_mm256_packs_epi32(s0, s1), 0xD8));
    }
    // Then eight at a time, the last eight ending at end: where the count is no multiple
    // of eight they take some samples again, alike.
    for (; i < end; i += 8, x = _mm256_add_epi32(x, dx8), y = _mm256_add_epi32(y, dy8)) {
        if (i + 8 > end) {
            i = end - 8;
            k = _mm256_add_epi32(_mm256_set1_epi32(i), lanes);
            x = _mm256_add_epi32(x0, _mm256_mullo_epi32(k, dx));
            y = _mm256_add_epi32(y0, _mm256_mullo_epi32(k, dy));
        }
        const __m256i s8 = fixedSamples(top, below, x, y, step);
        const __m256i packed = _mm256_permute4x64_epi64(_mm256_packs_epi32(s8, s8), 0x08);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm256_castsi256_si128(packed));
    }
}

// The sum of the eight lanes.
MV_TARGET_AVX2 inline long long laneSum(__m256i v)
{
    __m128i h = _mm_add_epi32(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
    h = _mm_add_epi32(h, _mm_shuffle_epi32(h, 0x4E));
    h = _mm_add_epi32(h, _mm_shuffle_epi32(h, 0xB1));
    return _mm_cvtsi128_si32(h);
}

// The first 16 - k of these keep sixteen 16-bit lanes' low k.
alignas(32) const std::int16_t kKeep[32] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                            0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0};

// The sixteen samples a[i..i+15], those from m on (past the part) as 0.
MV_TARGET_AVX2 inline __m256i samplesBefore(const std::int16_t* a, int i, int m)
{
    const __m256i av = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + i));
    if (i + 16 <= m)
        return av;
    return _mm256_and_si256(av, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(kKeep + 16 - (m - i))));
}

// The sum of a[i] b[i], i < m (at most 256), sixteen products at a time: each buffer
// reads up to kPad samples past its m (their products are masked). |a b| <= 2040^2:
// the sums of 256 fit 32 bits.
MV_TARGET_AVX2 long long dotAvx2(const std::int16_t* a, const std::int16_t* b, int m)
{
    __m256i acc = _mm256_setzero_si256();
    int i = 0;
    for (; i + 16 <= m; i += 16)
        acc = _mm256_add_epi32(acc, _mm256_madd_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + i)),
                                                      _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + i))));
    if (i < m) {
        const __m256i av = samplesBefore(a, i, m);
        acc = _mm256_add_epi32(acc, _mm256_madd_epi16(av, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + i))));
    }
    return laneSum(acc);
}

// sumsAvx2 of a and dotAvx2 of a with each of b[0..2] in one pass over a.
MV_TARGET_AVX2 void partSumsAvx2(const std::int16_t* a, const std::int16_t* const* b, int m, long long* sa,
                                 long long* saa, long long* sab)
{
    const __m256i ones = _mm256_set1_epi16(1);
    __m256i s = _mm256_setzero_si256(), ss = s, d0 = s, d1 = s, d2 = s;
    for (int i = 0; i < m; i += 16) {
        const __m256i av = samplesBefore(a, i, m);
        s = _mm256_add_epi32(s, _mm256_madd_epi16(av, ones));
        ss = _mm256_add_epi32(ss, _mm256_madd_epi16(av, av));
        d0 = _mm256_add_epi32(d0, _mm256_madd_epi16(av, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b[0] + i))));
        d1 = _mm256_add_epi32(d1, _mm256_madd_epi16(av, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b[1] + i))));
        d2 = _mm256_add_epi32(d2, _mm256_madd_epi16(av, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b[2] + i))));
    }
    // Four of the sums across their lanes at once (the same 32-bit sums as one by one).
    const __m256i h = _mm256_hadd_epi32(_mm256_hadd_epi32(s, ss), _mm256_hadd_epi32(d0, d1));
    const __m128i four = _mm_add_epi32(_mm256_castsi256_si128(h), _mm256_extracti128_si256(h, 1));
    *sa = _mm_cvtsi128_si32(four);
    *saa = _mm_extract_epi32(four, 1);
    sab[0] = _mm_extract_epi32(four, 2);
    sab[1] = _mm_extract_epi32(four, 3);
    sab[2] = laneSum(d2);
}

// The sum and the sum of squares of a[i], i < m (at most 256), as dotAvx2 reads it.
MV_TARGET_AVX2 void sumsAvx2(const std::int16_t* a, int m, long long* sa, long long* saa)
{
    const __m256i ones = _mm256_set1_epi16(1);
    __m256i s = _mm256_setzero_si256(), ss = _mm256_setzero_si256();
    for (int i = 0; i < m; i += 16) {
        const __m256i av = samplesBefore(a, i, m);
        s = _mm256_add_epi32(s, _mm256_madd_epi16(av, ones));
        ss = _mm256_add_epi32(ss, _mm256_madd_epi16(av, av));
    }
    *sa = laneSum(s);
    *saa = laneSum(ss);
}
#endif

} // namespace

void fitToDataBars(const cv::Mat& grey, const cv::Mat& known, Symbol* sym)
{
    const SimdLevel level = simd_level();
    const double ux = sym->dirX, uy = sym->dirY, px = -uy, py = ux;
    const double cx = (sym->cols[0] + sym->cols[2]) / 2, cy = (sym->rows[0] + sym->rows[2]) / 2;
    const double L = sym->halfLength;
    // The lines span the middle of the symbol: its end guards lie outside it.
    const int n = static_cast<int>(1.6 * L);
    if (n < 4 * kParts || grey.cols < 2 || grey.rows < 2)
        return;
    const double u0 = -0.8 * L;
    const bool hasKnown = !known.empty();
    const auto fixedLine = [&](double ox, double oy, double from, double du) {
        // (rounded half away from zero, as llround rounds, without its call)
        const auto fixed = [](double v) {
            v *= 65536.0;
            return static_cast<long long>(v >= 0 ? v + 0.5 : v - 0.5);
        };
        return FixedLine{fixed(ox + from * ux), fixed(oy + from * uy), fixed(du * ux), fixed(du * uy)};
    };
    // Sample i is taken where its pixel and the pixels right of and below it lie inside
    // the image (and its pixel in the search domain).
    const auto within = [&](const FixedLine& l, int i) {
        const long long x = l.x + i * l.dx, y = l.y + i * l.dy;
        if (x < 0 || y < 0 || (x >> 16) > grey.cols - 2 || (y >> 16) > grey.rows - 2)
            return false;
        return !hasKnown || known.ptr<std::uint8_t>(static_cast<int>(y >> 16))[x >> 16] != 0;
    };
    // The positions move monotonically along a line: where its ends lie inside the image
    // and there is no mask, every sample does. The gathers read 4 bytes from each pixel
    // on, and take positions of 32 bits.
    const long long limit32 = 0x7fffffffLL;
    const auto sampleLine = [&](const FixedLine& l, int first, int end, std::int16_t* out) {
#ifdef MV_HAVE_X86_KERNELS
        if (level == SimdLevel::Avx2 && end > first) {
            const long long xa = l.x + first * l.dx, xb = l.x + (end - 1) * l.dx;
            const long long ya = l.y + first * l.dy, yb = l.y + (end - 1) * l.dy;
            const std::size_t last = static_cast<std::size_t>((std::max(ya, yb) >> 16) + 1) * grey.step[0] +
                                     static_cast<std::size_t>(std::max(xa, xb) >> 16) + 3;
            const bool fits = std::max({l.x, xa, xb, l.y, ya, yb}) <= limit32 &&
                              std::llabs(l.dx) * end <= limit32 && std::llabs(l.dy) * end <= limit32 &&
                              std::min({l.x, l.y}) >= -limit32;
            if (fits && last < static_cast<std::size_t>(grey.datalimit - grey.data)) {
                sampleFixedAvx2(grey, l, first, end, out);
                return;
            }
        }
#endif
        sampleFixed(grey, l, first, end, out);
    };
    // The middle profile, a quarter pixel apart, reaching far enough for the shifts of
    // leaning bars, as its four phases (phase r holds samples r, r + 4, ...: a line of its
    // own a pixel apart), so that a part's window at any shift is a stretch of one phase.
    const double refFrom = -2.0 * L;
    const int refN = static_cast<int>(4.0 * L * kPhases) + 1;
    const int phaseLen = (refN + kPhases - 1) / kPhases;
    const std::size_t phaseStride = static_cast<std::size_t>(phaseLen + kPad);
    // (buffers kept per thread, each bound once: every use of a thread's own variable
    // in a shared library asks the runtime for it)
    thread_local std::vector<std::int16_t> phaseBuffer, lineBuffer;
    thread_local std::vector<std::uint8_t> knownBuffer;
    std::vector<std::int16_t>& phase = phaseBuffer;
    std::vector<std::int16_t>& line = lineBuffer;
    std::vector<std::uint8_t>& refKnown = knownBuffer; // with a mask: which samples are known
    // (grown, never cleared: a sample outside the known ones is read only where a vector
    // load reaches past a window, and multiplied by nought)
    if (phase.size() < kPhases * phaseStride)
        phase.resize(kPhases * phaseStride);
    if (hasKnown)
        refKnown.assign(kPhases * phaseStride, 0);
    // Without a mask, the known samples of each phase are one stretch, lo to hi: its ends
    // found by halving from the middle, the symbol's centre.
    int lo[kPhases] = {0, 0, 0, 0}, hi[kPhases] = {0, 0, 0, 0};
    // Those samples are taken as the windows ask for them (doneLo to doneHi so far): the
    // lines' parts lie in the middle half of the profile unless the bars lean far.
    FixedLine phaseLine[kPhases];
    int doneLo[kPhases] = {0, 0, 0, 0}, doneHi[kPhases] = {0, 0, 0, 0};
    for (int r = 0; r < kPhases; ++r) {
        const int count = (refN - r + kPhases - 1) / kPhases;
        const FixedLine l = fixedLine(cx, cy, refFrom + static_cast<double>(r) / kPhases, 1.0);
        phaseLine[r] = l;
        std::int16_t* ph = phase.data() + r * phaseStride;
        if (hasKnown) {
            for (int j = 0; j < count; ++j)
                if (within(l, j)) {
                    ph[j] = sampleAt(grey, l, j);
                    refKnown[r * phaseStride + static_cast<std::size_t>(j)] = 1;
                }
            continue;
        }
        const int mid = count / 2;
        if (!within(l, mid))
            continue;
        int out = -1, in = mid; // out lies before the stretch, in inside it
        while (in - out > 1) {
            const int at = out + (in - out) / 2;
            (within(l, at) ? in : out) = at;
        }
        lo[r] = in;
        out = count; // out lies after the stretch, in inside it
        in = mid;
        while (out - in > 1) {
            const int at = in + (out - in) / 2;
            (within(l, at) ? in : out) = at;
        }
        hi[r] = out;
    }
    auto refIndex = [&](double u) { return static_cast<int>(std::lround((u - refFrom) * kPhases)); };
    const int partLen = n / kParts;
    const long long m = partLen;
    int partStart[kParts];
    for (int k = 0; k < kParts; ++k)
        partStart[k] = refIndex(u0 + k * partLen);
    // Samples j0 .. j1 - 1 of phase r (within lo to hi) taken, where not yet, a stretch of
    // at least kStretch at a time.
    constexpr int kStretch = 64;
    const auto takePhase = [&](int r, int j0, int j1) {
        std::int16_t* ph = phase.data() + r * phaseStride;
        if (doneLo[r] == doneHi[r]) {
            sampleLine(phaseLine[r], j0, j1, ph);
            doneLo[r] = j0;
            doneHi[r] = j1;
            return;
        }
        if (j0 < doneLo[r]) {
            const int from = std::max(lo[r], std::min(j0, doneLo[r] - kStretch));
            sampleLine(phaseLine[r], from, doneLo[r], ph);
            doneLo[r] = from;
        }
        if (j1 > doneHi[r]) {
            const int to = std::min(hi[r], std::max(j1, doneHi[r] + kStretch));
            sampleLine(phaseLine[r], doneHi[r], to, ph);
            doneHi[r] = to;
        }
    };
    // At first the samples of the parts' windows at the shifts about none.
    for (int r = 0; r < kPhases && !hasKnown; ++r) {
        const int j0 = std::max(lo[r], (partStart[0] - 2 * kShiftSteps) / kPhases - 1);
        const int j1 = std::min(hi[r], (partStart[kParts - 1] + 2 * kShiftSteps) / kPhases + partLen + 2);
        if (j0 < j1)
            takePhase(r, j0, j1);
    }
    if (line.size() < static_cast<std::size_t>(n + kPad))
        line.resize(static_cast<std::size_t>(n + kPad));
    // (the vector sums take up to 256 samples)
    [[maybe_unused]] const bool vectors = level == SimdLevel::Avx2 && partLen <= 256;
    // The profile's window from sample b0 on, the same for every line, taken once: its
    // sum, and one over the root of m times its variance (0 where it is flat).
    struct Window {
        unsigned fit = 0;      // the fit that took it
        std::int8_t state = 0; // 1 known, -1 not
        long long sb = 0;
        double inv = 0;
        const std::int16_t* at = nullptr; // its first sample, where known
    };
    // The windows lie in a block of fresh mapped pages, zero already (fit 0: not taken):
    // a fit touches the pages of the windows it takes, a few about each part, where a
    // vector's fill touched all of them (13 fresh pages of a first read in a new process
    // for an EAN-13 of 200 pixels).
    struct WindowStore {
        ScratchBlock block{false};
        Window* at = nullptr;
        std::size_t size = 0;
    };
    thread_local WindowStore windowBuffer;
    thread_local unsigned fits = 0;
    WindowStore& windows = windowBuffer;
    unsigned& lastFit = fits;
    if (++lastFit == 0) { // (after 2^32 fits: the stamps start over)
        std::fill_n(windows.at, windows.size, Window{});
        lastFit = 1;
    }
    const unsigned fit = lastFit;
    if (windows.size < static_cast<std::size_t>(refN)) {
        // (a new mapping holds zeros; the windows of earlier fits, older stamps)
        windows.at = static_cast<Window*>(windows.block.reserve(static_cast<std::size_t>(refN) * sizeof(Window)));
        windows.size = static_cast<std::size_t>(refN);
    }
    const Window none{0, -1, 0, 0, nullptr};
    auto window = [&](int b0) -> const Window& {
        if (b0 < 0 || b0 >= refN)
            return none;
        Window& w = windows.at[b0];
        if (w.fit == fit)
            return w;
        w.fit = fit;
        const int r = b0 % kPhases, j0 = b0 / kPhases;
        w.state = -1;
        if (!hasKnown ? j0 < lo[r] || j0 + partLen > hi[r] : j0 + partLen > phaseLen)
            return w;
        const std::size_t at = r * phaseStride + static_cast<std::size_t>(j0);
        if (hasKnown) {
            for (int i = 0; i < partLen; ++i)
                if (!refKnown[at + static_cast<std::size_t>(i)])
                    return w;
        } else {
            takePhase(r, j0, j0 + partLen);
        }
        const std::int16_t* b = phase.data() + at;
        long long sb = 0, sbb = 0;
#ifdef MV_HAVE_X86_KERNELS
        if (vectors)
            sumsAvx2(b, partLen, &sb, &sbb);
        else
#endif
            for (int i = 0; i < partLen; ++i) {
                sb += b[i];
                sbb += b[i] * b[i];
            }
        const long long vb = m * sbb - sb * sb;
        w.state = 1;
        w.sb = sb;
        w.inv = vb > 0 ? 1.0 / std::sqrt(static_cast<double>(vb)) : 0.0;
        w.at = b;
        return w;
    };
    // The best correlation of part k of the line with the middle profile shifted by s -
    // kShiftSteps to s + kShiftSteps samples (-1 where the shifted profile leaves the known
    // samples), and its shift. It climbs from s to the nearest peak, which is the best
    // where the bars' modules span more than the search (their next peak lies a module
    // away); only a peak below kMatch has every shift tried, so that a part fails only
    // where no shift matches. Every sum is a whole number: the same however it is added up.
    auto bestShift = [&](int k, int s, int* to) {
        const std::int16_t* a = line.data() + static_cast<std::size_t>(k) * partLen;
        // Shift index d (0..kShifts-1) takes the profile's window from base - d.
        const int base = partStart[k] - s + kShiftSteps;
        double c[kShifts];
        unsigned have = 0; // the shifts taken, a bit each
        long long sa = 0, saa = 0;
        // The three shifts about s, which every part weighs, summed with the part itself
        // (a window outside the known samples reads the part instead, and is not taken).
        long long near[3] = {0, 0, 0};
        const Window* nearWindow[3];
        // (mostly all three taken already, by the line before)
        const int w0 = base - (kShiftSteps + 1);
        if (w0 >= 0 && w0 + 2 < refN && windows.at[w0].fit == fit && windows.at[w0 + 1].fit == fit &&
            windows.at[w0 + 2].fit == fit) {
            for (int j = 0; j < 3; ++j)
                nearWindow[j] = &windows.at[w0 + 2 - j];
        } else {
            for (int j = 0; j < 3; ++j)
                nearWindow[j] = &window(base - (kShiftSteps - 1 + j));
        }
#ifdef MV_HAVE_X86_KERNELS
        if (vectors) {
            const std::int16_t* b[3];
            for (int j = 0; j < 3; ++j)
                b[j] = nearWindow[j]->state > 0 ? nearWindow[j]->at : a;
            partSumsAvx2(a, b, partLen, &sa, &saa, near);
        } else
#endif
        {
            for (int i = 0; i < partLen; ++i) {
                sa += a[i];
                saa += a[i] * a[i];
            }
            for (int j = 0; j < 3; ++j)
                if (nearWindow[j]->state > 0)
                    near[j] = dotOf(a, nearWindow[j]->at, partLen);
        }
        const long long va = m * saa - sa * sa;
        const double inva = va > 0 ? 1.0 / std::sqrt(static_cast<double>(va)) : 0.0;
        for (int j = 0; j < 3; ++j) {
            const Window& w = *nearWindow[j];
            c[kShiftSteps - 1 + j] = w.state <= 0 ? -1.0 : static_cast<double>(m * near[j] - sa * w.sb) * inva * w.inv;
        }
        auto take = [&](int d) {
            have |= 1u << d;
            const Window& w = window(base - d);
            if (w.state <= 0)
                return c[d] = -1.0;
            const std::int16_t* b = w.at;
#ifdef MV_HAVE_X86_KERNELS
            const long long sab = vectors ? dotAvx2(a, b, partLen) : dotOf(a, b, partLen);
#else
            const long long sab = dotOf(a, b, partLen);
#endif
            return c[d] = static_cast<double>(m * sab - sa * w.sb) * inva * w.inv;
        };
        have = 7u << (kShiftSteps - 1);
        int best = kShiftSteps;
        if (c[kShiftSteps - 1] > c[best])
            best = kShiftSteps - 1;
        if (c[kShiftSteps + 1] > c[best])
            best = kShiftSteps + 1;
        // (mostly the peak stays where the last line's was: no climb then)
        if (best != kShiftSteps)
            for (const int dir = best < kShiftSteps ? -1 : 1; best + dir >= 0 && best + dir < kShifts;) {
                if (!(take(best + dir) > c[best]))
                    break;
                best += dir;
            }
        if (!(c[best] >= kMatch)) {
            for (int d = 0; d < kShifts; ++d)
                if (!(have >> d & 1))
                    take(d);
            for (int d = 0; d < kShifts; ++d)
                if (c[d] > c[best] || (c[d] == c[best] && d < best))
                    best = d;
        }
        *to = s + best - kShiftSteps;
        return c[best];
    };
    // Line v on a side (sign): 1 where every part matches the middle profile, shifted from
    // `from` by at most kShiftSteps, with each part's best shift to `to`; 0 where a part
    // does not; -1 where the line leaves the image or the search domain.
    // (least: where given, the least correlation of the line's parts)
    auto testLine = [&](double sign, int v, const int* from, int* to, double* least = nullptr) {
        const FixedLine l = fixedLine(cx + sign * v * px, cy + sign * v * py, u0, 1.0);
        if (!hasKnown && within(l, 0) && within(l, n - 1)) {
            sampleLine(l, 0, n, line.data());
        } else {
            for (int i = 0; i < n; ++i) {
                if (!within(l, i))
                    return -1;
                line[static_cast<std::size_t>(i)] = sampleAt(grey, l, i);
            }
        }
        // Every part must match: a line that leaves the data bars in one part (the
        // digits begin at one end first where the view is oblique) crosses no whole symbol.
        double worst = 1.0;
        for (int k = 0; k < kParts; ++k) {
            const double c = bestShift(k, from[k], &to[k]);
            if (!(c >= kMatch))
                return 0;
            worst = std::min(worst, c);
        }
        if (least)
            *least = worst;
        return 1;
    };
    // From the middle outwards on either side while the lines match. A lone line that does
    // not match between lines that do crosses a defect (a scratch, a spot, glare), not the
    // bars' end: the walk steps two lines at a time and looks at the line between only
    // where a step fails. Deep inside the bars, where every part of a line matches closely,
    // it first strides kCoarse lines, halving the stride where a stride lands on a line
    // that fails or matches only loosely: the lines about the bars' end, which match
    // loosely, are walked as before (and the shifts of leaning bars stay within a stride's
    // search).
    constexpr int gap = 2;
    const int limit = static_cast<int>(2.5 * L);
    // Strides stay two lines inside the box the symbol came with, whose lines all crossed
    // bars (measureHeight): a band of light rows that parts the bars ends it.
    // (no strides where the box has no height, NaN included)
    const double room = sym->halfHeight - 2;
    const int inside = !(room > 0) ? 0 : room < limit ? static_cast<int>(room) : limit;
    int reach[2] = {0, 0};
    for (int side = 0; side < 2; ++side) {
        const double sign = side ? 1.0 : -1.0;
        int shift[kParts] = {0, 0, 0, 0}, next[kParts];
        int v = 0, lineByLine = 0; // the lines up to lineByLine are walked one at a time
        int stride = kCoarse;
        for (;;) {
            int step = 1; // the failed step's answer for line lineByLine, with v's shifts
            if (stride > gap) {
                double least = 0;
                if (v + stride <= inside && testLine(sign, v + stride, shift, next, &least) == 1 && least >= kStrong) {
                    v += stride;
                    std::copy(next, next + kParts, shift);
                } else {
                    stride /= 2;
                }
                continue;
            }
            if (v >= lineByLine && v + gap <= limit) {
                step = testLine(sign, v + gap, shift, next);
                if (step == 1) {
                    v += gap;
                    std::copy(next, next + kParts, shift);
                    continue;
                }
                lineByLine = v + gap;
            }
            // Line by line from v until two lines in a row fail.
            int misses = 0, w = v;
            bool resumed = false;
            while (misses < gap && w < limit) {
                ++w;
                const int r = step < 1 && w == lineByLine ? step : testLine(sign, w, shift, next);
                if (r < 0)
                    break;
                if (r == 0) {
                    ++misses;
                    continue;
                }
                v = w;
                std::copy(next, next + kParts, shift);
                resumed = true;
                break;
            }
            if (!resumed)
                break;
        }
        reach[side] = v;
    }
    const double vLo = -reach[0] - 0.5, vHi = reach[1] + 0.5;
    if (vHi - vLo < std::max(4.0, 3.0 * sym->module))
        return;
    const double mid = (vLo + vHi) / 2, H = (vHi - vLo) / 2;
    const double su[4] = {-L, L, L, -L}, sv[4] = {-H, -H, H, H};
    sym->halfHeight = H;
    for (int i = 0; i < 4; ++i) {
        sym->cols[i] = cx + mid * px + su[i] * ux + sv[i] * px;
        sym->rows[i] = cy + mid * py + su[i] * uy + sv[i] * py;
    }
}

} // namespace scan
} // namespace linear
} // namespace mv
