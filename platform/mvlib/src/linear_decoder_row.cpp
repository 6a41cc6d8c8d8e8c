// A line parted as the packaged decoder's row binariser parts it (see
// linear_scan_internal.h): the library rows hand the decoder lines parted already and
// leave out those with too few bars for any symbol.
#include "linear_scan_internal.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace mv {
namespace linear {
namespace scan {

int decoderRow(const std::uint8_t* p, int n, std::ptrdiff_t stride, std::vector<std::uint8_t>* copy,
               std::vector<std::uint8_t>* row)
{
    if (n < 3)
        return 0;
    // The histogram of 32 grey buckets, counted by grey level (a pixel costs a load and
    // an add, no shift) in two parts so that neighbouring pixels of a level do not wait
    // on each other, then summed eight levels to a bucket. A part's counts stay within
    // 16 signed bits: a line longer than kChunk is counted in pieces. A strided line is
    // counted as it is copied.
    const std::uint8_t* q = p;
    std::uint8_t* c = nullptr;
    if (stride != 1) {
        copy->resize(static_cast<std::size_t>(n));
        c = copy->data();
        q = c;
    }
    constexpr int kChunk = 65534;
    int hist[32] = {};
    for (int start = 0; start < n; start += kChunk) {
        alignas(16) std::uint16_t level[2][256] = {};
        const int end = std::min(n, start + kChunk);
        int x = start;
        if (c) {
            const std::uint8_t* from = p + x * stride;
            for (; x + 4 <= end; x += 4, from += 4 * stride) {
                const std::uint8_t a = from[0], b = from[stride], d = from[2 * stride], e = from[3 * stride];
                c[x] = a;
                c[x + 1] = b;
                c[x + 2] = d;
                c[x + 3] = e;
                ++level[0][a];
                ++level[1][b];
                ++level[0][d];
                ++level[1][e];
            }
            for (; x < end; ++x, from += stride) {
                c[x] = *from;
                ++level[x & 1][*from];
            }
        } else {
            for (; x + 4 <= end; x += 4) {
                ++level[0][q[x]];
                ++level[1][q[x + 1]];
                ++level[0][q[x + 2]];
                ++level[1][q[x + 3]];
            }
            for (; x < end; ++x)
                ++level[x & 1][q[x]];
        }
#ifdef __SSE2__
        // Four buckets at a time: each bucket's 16 counts to four sums, those added across.
        const __m128i ones = _mm_set1_epi16(1);
        for (int b = 0; b < 32; b += 4) {
            __m128i s[4];
            for (int j = 0; j < 4; ++j)
                s[j] = _mm_add_epi32(
                    _mm_madd_epi16(_mm_load_si128(reinterpret_cast<const __m128i*>(level[0] + 8 * (b + j))), ones),
                    _mm_madd_epi16(_mm_load_si128(reinterpret_cast<const __m128i*>(level[1] + 8 * (b + j))), ones));
            const __m128i s01 = _mm_add_epi32(_mm_unpacklo_epi32(s[0], s[1]), _mm_unpackhi_epi32(s[0], s[1]));
            const __m128i s23 = _mm_add_epi32(_mm_unpacklo_epi32(s[2], s[3]), _mm_unpackhi_epi32(s[2], s[3]));
            const __m128i sum = _mm_add_epi32(_mm_unpacklo_epi64(s01, s23), _mm_unpackhi_epi64(s01, s23));
            __m128i* to = reinterpret_cast<__m128i*>(hist + b);
            _mm_storeu_si128(to, _mm_add_epi32(_mm_loadu_si128(to), sum));
        }
#else
        for (int v = 0; v < 256; ++v)
            hist[v >> 3] += level[0][v] + level[1][v];
#endif
    }
    // The tallest peak, the one farthest from it weighted by its count, and the valley
    // between them low and near the light peak.
    int first = 0;
    for (int b = 1; b < 32; ++b)
        if (hist[b] > hist[first])
            first = b;
    const int tallest = hist[first];
    int second = 0, secondScore = 0;
    for (int b = 0; b < 32; ++b) {
        const int score = hist[b] * (b - first) * (b - first);
        if (score > secondScore) {
            second = b;
            secondScore = score;
        }
    }
    if (first > second)
        std::swap(first, second);
    if (second - first <= 2)
        return 0;
    int valley = second - 1, valleyScore = -1;
    for (int b = second - 1; b > first; --b) {
        const int from = b - first, score = from * from * (second - b) * (tallest - hist[b]);
        if (score > valleyScore) {
            valley = b;
            valleyScore = score;
        }
    }
    const int black = valley << 3;
    // Dark: (4 p[x] - p[x-1] - p[x+1]) / 2 below the threshold, that is the sum below
    // twice the threshold (a negative sum is dark either way, however it rounds).
    const int limit = 2 * black;
    row->resize(static_cast<std::size_t>(n));
    std::uint8_t* out = row->data();
    bool prev = q[0] < black;
    out[0] = prev ? 0 : 255;
    int runs = prev ? 1 : 0;
    int x = 1;
#ifdef __SSE2__
    // Sixteen pixels at a time: the sums fit 16 bits; a dark pixel after a light one
    // (or after the previous sixteen's last light one) starts a run.
    {
        const __m128i zero = _mm_setzero_si128(), ones = _mm_set1_epi8(-1), one = _mm_set1_epi8(1);
        const __m128i lim = _mm_set1_epi16(static_cast<short>(limit));
        __m128i before = prev ? ones : zero, starts = zero;
        for (; x + 16 <= n - 1; x += 16) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q + x - 1));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q + x));
            const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q + x + 1));
            const __m128i lo = _mm_sub_epi16(_mm_slli_epi16(_mm_unpacklo_epi8(b, zero), 2),
                                             _mm_add_epi16(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(c, zero)));
            const __m128i hi = _mm_sub_epi16(_mm_slli_epi16(_mm_unpackhi_epi8(b, zero), 2),
                                             _mm_add_epi16(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(c, zero)));
            const __m128i d = _mm_packs_epi16(_mm_cmplt_epi16(lo, lim), _mm_cmplt_epi16(hi, lim));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_xor_si128(d, ones));
            const __m128i shifted = _mm_or_si128(_mm_slli_si128(d, 1), _mm_srli_si128(before, 15));
            starts = _mm_add_epi64(starts, _mm_sad_epu8(_mm_andnot_si128(shifted, _mm_and_si128(d, one)), zero));
            before = d;
        }
        runs += _mm_cvtsi128_si32(starts) + _mm_cvtsi128_si32(_mm_srli_si128(starts, 8));
        prev = (_mm_movemask_epi8(before) & 0x8000) != 0;
    }
#endif
    for (; x < n - 1; ++x) {
        const bool d = 4 * q[x] - q[x - 1] - q[x + 1] < limit;
        out[x] = d ? 0 : 255;
        runs += d && !prev ? 1 : 0;
        prev = d;
    }
    const bool last = q[n - 1] < black;
    out[n - 1] = last ? 0 : 255;
    return runs + (last && !prev ? 1 : 0);
}

namespace {

// The runs of a parted line light first and last, either of them empty where the line
// starts or ends dark, as the decoder's pattern row holds them: their count.
int partedRuns(const std::vector<std::uint8_t>& row, std::vector<int>* runs)
{
    const std::uint8_t* p = row.data();
    const int n = static_cast<int>(row.size());
    if (n < 1)
        return 0;
    runs->resize(static_cast<std::size_t>(n) + 2);
    int* out = runs->data();
    int size = 0, last = 0; // the position where the current run began
    if (p[0] == 0)
        out[size++] = 0; // no light before the first bar
    const auto edge = [&](int x) {
        out[size++] = x - last;
        last = x;
    };
    int x = 1;
#ifdef __SSE2__
    // Sixteen pixels at a time: where a pixel differs from the one before it, a run ends.
    for (; x + 16 <= n; x += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + x));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + x - 1));
        unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(a, b))) ^ 0xffffu;
        while (mask) {
            edge(x + __builtin_ctz(mask));
            mask &= mask - 1;
        }
    }
#endif
    for (; x < n; ++x)
        if (p[x] != p[x - 1])
            edge(x);
    edge(n);
    if (p[n - 1] == 0)
        out[size++] = 0; // no light after the last bar
    return size;
}

} // namespace

namespace {

// The starts of Code 128 symbols that code128StartSomewhere looks for, in its order:
// found(i, reversed) for each, the run i (of runs, light first) the start's first bar,
// until found returns true. The line's runs: their count.
template <class Found>
int code128Starts(const std::vector<std::uint8_t>& row, std::vector<int>* runs, Found found)
{
    const int size = partedRuns(row, runs);
    const int* r = runs->data();
    // The decoder's test of a start (its bar, space and bar of two, one and one modules
    // each within half a module and half a pixel, the light before it at least five
    // modules less a pixel, unless the first bar of the line) with half a pixel and a
    // pixel to spare: it reads nothing where this finds none.
    const auto start = [](int b1, int s1, int b2, int before, bool first) {
        const int width = b1 + s1 + b2;
        if (width < 4)
            return false;
        const float module = static_cast<float>(width) / 4.f, slack = 0.5f * module + 1.f;
        return std::fabs(static_cast<float>(b1) - 2.f * module) <= slack &&
               std::fabs(static_cast<float>(s1) - module) <= slack && std::fabs(static_cast<float>(b2) - module) <= slack &&
               (first || static_cast<float>(before) >= 5.f * module - 2.f);
    };
    // Then the six elements from there must be one of the three start characters as
    // the decoder matches a character to its widths: each within 0.7 modules of the
    // character's, on average within a quarter of its width (here with a tenth to spare).
    const auto character = [](const int* w) {
        static const int kStarts[3][6] = {{2, 1, 1, 4, 1, 2}, {2, 1, 1, 2, 1, 4}, {2, 1, 1, 2, 3, 2}};
        const int total = w[0] + w[1] + w[2] + w[3] + w[4] + w[5];
        if (total < 11)
            return false;
        const float unit = static_cast<float>(total) / 11.f;
        for (const int* c : kStarts) {
            float sum = 0;
            int j = 0;
            for (; j < 6; ++j) {
                const float d = std::fabs(static_cast<float>(w[j]) - static_cast<float>(c[j]) * unit);
                if (d > 0.8f * unit)
                    break;
                sum += d;
            }
            if (j == 6 && sum < 0.35f * static_cast<float>(total))
                return true;
        }
        return false;
    };
    for (int i = 1; i + 5 < size; i += 2)
        if (start(r[i], r[i + 1], r[i + 2], r[i - 1], i == 1) && character(r + i) && found(i, false))
            return size;
    // Read the other way: the bars from the line's end.
    for (int i = size - 2; i - 5 >= 0; i -= 2)
        if (start(r[i], r[i - 1], r[i - 2], r[i + 1], i == size - 2)) {
            const int w[6] = {r[i], r[i - 1], r[i - 2], r[i - 3], r[i - 4], r[i - 5]};
            if (character(w) && found(i, true))
                return size;
        }
    return size;
}

} // namespace

bool code128StartSomewhere(const std::vector<std::uint8_t>& row, std::vector<int>* runs)
{
    bool any = false;
    code128Starts(row, runs, [&](int, bool) { return any = true; });
    return any;
}

int code128StartPlaces(const std::vector<std::uint8_t>& row, std::vector<int>* runs,
                       std::vector<std::pair<int, bool>>* places)
{
    places->clear();
    return code128Starts(row, runs, [&](int i, bool reversed) {
        places->emplace_back(i, reversed);
        return false;
    });
}

bool code39StartSomewhere(const std::vector<std::uint8_t>& row, std::vector<int>* runs)
{
    const int size = partedRuns(row, runs);
    const int* r = runs->data();
    // The decoder's test of a start (its six narrow elements each within half their mean
    // and half a pixel of it, the light before it at least six of them less a pixel,
    // unless the first bar of the line), with half a pixel to spare and the light asked
    // only of four; then its three wide elements told from the narrow ones as the
    // decoder tells them, bars from bars and spaces from spaces, each no narrower than
    // the widest narrow one of its kind. w: the nine elements in reading order.
    const auto start = [](const int* w, int before, bool first) {
        const int sum = w[0] + w[2] + w[3] + w[5] + w[7] + w[8];
        const float module = static_cast<float>(sum) / 6.f, slack = 0.5f * module + 1.f;
        for (const int j : {0, 2, 3, 5, 7, 8})
            if (std::fabs(static_cast<float>(w[j]) - module) > slack)
                return false;
        if (!first && static_cast<float>(before) < 4.f * module - 2.f)
            return false;
        const int bar = std::max({w[0], w[2], w[8]}), space = std::max({w[3], w[5], w[7]});
        return w[4] >= bar && w[6] >= bar && w[1] >= space;
    };
    // A symbol holds its start, a character and its stop: 29 elements from the start's
    // first bar to the stop's last, which lies before the line's last run.
    for (int i = 1; i + 28 < size; i += 2)
        if (start(r + i, r[i - 1], i == 1))
            return true;
    // Read the other way: the bars from the line's end.
    for (int i = size - 2; i - 28 > 0; i -= 2) {
        const int w[9] = {r[i], r[i - 1], r[i - 2], r[i - 3], r[i - 4], r[i - 5], r[i - 6], r[i - 7], r[i - 8]};
        if (start(w, r[i + 1], i == size - 2))
            return true;
    }
    return false;
}

bool startCharacterSomewhere(ZXing::BarcodeFormat format, const std::vector<std::uint8_t>& row, std::vector<int>* runs)
{
    if (format == ZXing::BarcodeFormat::Code128)
        return code128StartSomewhere(row, runs);
    if (format == ZXing::BarcodeFormat::Code39)
        return code39StartSomewhere(row, runs);
    return true;
}

namespace {

// Code 128 characters: bar and space widths in modules, values 0 to 105, and the first
// six elements of the stop (106), whose seventh is a bar of two modules.
constexpr const char* kCode128[107] = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212", "221213", "221312",
    "231212", "112232", "122132", "122231", "113222", "123122", "123221", "223211", "221132", "221231", "213212",
    "223112", "312131", "311222", "321122", "321221", "312212", "322112", "322211", "212123", "212321", "232121",
    "111323", "131123", "131321", "112313", "132113", "132311", "211313", "231113", "231311", "112133", "112331",
    "132131", "113123", "113321", "133121", "313121", "211331", "231131", "213113", "213311", "213131", "311123",
    "311321", "331121", "312113", "312311", "332111", "314111", "221411", "431111", "111224", "111422", "121124",
    "121421", "141122", "141221", "112214", "112412", "122114", "122411", "142112", "142211", "241211", "221114",
    "413111", "241112", "134111", "111242", "121142", "121241", "114212", "124112", "124211", "411212", "421112",
    "421211", "212141", "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311",
    "113141", "114131", "311141", "411131", "211412", "211214", "211232", "233111"};

// The character whose widths the six elements' widths are nearest to, among values
// from..to: each element within 0.7 modules and on average within a quarter of the
// character's width, as the packaged decoder tells them; -1 where none is. An element
// is 1 to 4 modules wide: its distance to each is taken once, and only the characters
// whose every element lies near its width are weighed, in the order of their values.
int code128Char(const int* w, int from, int to)
{
    const int total = w[0] + w[1] + w[2] + w[3] + w[4] + w[5];
    if (total < 11)
        return -1;
    // Per element and width (j * 4 + width - 1): the characters of that width there, a
    // bit per value in two words.
    static const auto charsOf = [] {
        std::array<std::array<std::uint64_t, 2>, 24> bits{};
        for (int c = 0; c < 107; ++c)
            for (int j = 0; j < 6; ++j)
                bits[static_cast<std::size_t>(4 * j + kCode128[c][j] - '1')][static_cast<std::size_t>(c >> 6)] |=
                    1ull << (c & 63);
        return bits;
    }();
    const float unit = static_cast<float>(total) / 11.f, most = 0.7f * unit;
    float d[6][4];
    std::uint64_t cand[2] = {~0ull, ~0ull};
    for (int j = 0; j < 6; ++j) {
        std::uint64_t any[2] = {0, 0};
        for (int m = 0; m < 4; ++m) {
            d[j][m] = std::fabs(static_cast<float>(w[j]) - static_cast<float>(m + 1) * unit);
            if (!(d[j][m] > most)) {
                any[0] |= charsOf[static_cast<std::size_t>(4 * j + m)][0];
                any[1] |= charsOf[static_cast<std::size_t>(4 * j + m)][1];
            }
        }
        cand[0] &= any[0];
        cand[1] &= any[1];
    }
    float best = 0.25f;
    int found = -1;
    for (int word = 0; word < 2; ++word)
        for (std::uint64_t bits = cand[word]; bits; bits &= bits - 1) {
            const int c = 64 * word + __builtin_ctzll(bits);
            if (c < from || c > to)
                continue;
            float sum = 0;
            for (int j = 0; j < 6; ++j)
                sum += d[j][kCode128[c][j] - '1'];
            if (sum / static_cast<float>(total) < best) {
                best = sum / static_cast<float>(total);
                found = c;
            }
        }
    return found;
}

} // namespace

// A Code 128 symbol on the runs of a parted line (widths, the first one dark) from run
// `at` on, as the packaged decoder gives its text: the runs it covers (through the
// stop's last bar), or 0 where a character, the check or the stop fails, or where it
// holds a function character whose text this leaves to the decoder.
int code128Runs(const std::vector<int>& runs, std::size_t at, std::string* text)
{
    std::vector<int> codes;
    std::size_t i = at;
    for (;;) {
        if (i + 7 > runs.size())
            return 0;
        const int c = codes.empty() ? code128Char(&runs[i], 103, 105) : code128Char(&runs[i], 0, 106);
        if (c < 0 || (!codes.empty() && c >= 103 && c != 106))
            return 0;
        i += 6;
        if (c == 106)
            break;
        codes.push_back(c);
    }
    // Start, at least one character, the check; the stop's last bar.
    if (codes.size() < 3)
        return 0;
    int sum = codes[0];
    for (std::size_t j = 1; j + 1 < codes.size(); ++j)
        sum += static_cast<int>(j) * codes[j];
    if (sum % 103 != codes.back())
        return 0;
    text->clear();
    int set = codes[0] - 103; // 0 A, 1 B, 2 C
    bool shifted = false;
    for (std::size_t j = 1; j + 1 < codes.size(); ++j) {
        const int c = codes[j];
        const int here = shifted ? 1 - set : set;
        shifted = false;
        if (here == 2) {
            if (c < 100) {
                text->push_back(static_cast<char>('0' + c / 10));
                text->push_back(static_cast<char>('0' + c % 10));
            } else if (c == 100 || c == 101) {
                set = c == 100 ? 1 : 0;
            } else {
                return 0; // FNC1
            }
        } else if (c < 96 && (here == 1 || c < 64)) {
            text->push_back(static_cast<char>(' ' + c));
        } else if (c < 96) {
            text->push_back(static_cast<char>(c - 64)); // control characters of set A
        } else if (c == 98) {
            shifted = true;
        } else if (c == 99) {
            set = 2;
        } else if ((c == 100 && here == 0) || (c == 101 && here == 1)) {
            set = 1 - here;
        } else {
            return 0; // FNC1 to FNC4
        }
    }
    if (text->empty())
        return 0;
    return static_cast<int>(i - at) + 1;
}

bool code128OnlySymbol(const std::vector<std::uint8_t>& row, std::vector<int>* runs, std::string* text, int* t0,
                       int* t1)
{
    std::vector<std::pair<int, bool>> places;
    const int size = code128StartPlaces(row, runs, &places);
    return code128OnlySymbol(*runs, size, places, text, t0, t1);
}

bool code128OnlySymbol(const std::vector<int>& runs, int size, const std::vector<std::pair<int, bool>>& places,
                       std::string* text, int* t0, int* t1)
{
    if (places.empty())
        return false;
    const int* r = runs.data();
    // The first pixel of each run.
    std::vector<int> at(static_cast<std::size_t>(size) + 1, 0);
    for (int j = 0; j < size; ++j)
        at[static_cast<std::size_t>(j) + 1] = at[static_cast<std::size_t>(j)] + r[j];
    bool found = false;
    int lo = 0, hi = 0;
    std::vector<int> w;
    for (const auto& [i, reversed] : places) {
        // The runs from the start's first bar on, in reading order.
        if (reversed)
            w.assign(std::make_reverse_iterator(r + i + 1), std::make_reverse_iterator(r));
        else
            w.assign(r + i, r + size);
        std::string t;
        const int used = code128Runs(w, 0, &t);
        if (used == 0)
            continue;
        if (found)
            return false;
        found = true;
        *text = t;
        lo = reversed ? at[static_cast<std::size_t>(i - used + 1)] : at[static_cast<std::size_t>(i)];
        hi = (reversed ? at[static_cast<std::size_t>(i) + 1] : at[static_cast<std::size_t>(i + used)]) - 1;
        *t0 = reversed ? hi : lo;
        *t1 = reversed ? lo : hi;
    }
    if (!found)
        return false;
    for (const auto& place : places)
        if (at[static_cast<std::size_t>(place.first)] < lo || at[static_cast<std::size_t>(place.first) + 1] - 1 > hi)
            return false;
    return true;
}

std::string resultText(const ZXing::Result& r)
{
    const ZXing::ByteArray& b = r.bytes();
    for (const std::uint8_t c : b)
        if (c >= 0x80)
            return r.text();
    return std::string(b.begin(), b.end());
}

} // namespace scan
} // namespace linear
} // namespace mv
