// The decoders of one scan line of the linear-code reader: the packaged decoder on a
// one-row image, and decoders of our own for 2/5 Industrial, PharmaCode and the RSS-14
// family; every hit has its quiet zones, start and stop patterns, a plausible length and, where asked for, a valid check character.
#include "linear_scan_internal.h"

#include <ZXing/ReadBarcode.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace mv {
namespace linear {
namespace scan {

namespace {


constexpr int kScale = 4;


// Modules of quiet zone the standard demands on each side.
double standardQuiet(const Settings& s)
{
    using F = ZXing::BarcodeFormat;
    switch (s.format) {
    case F::EAN13:
    case F::UPCA:
    case F::EAN8:
    case F::UPCE:
        return 7;
    case F::DataBar:
    case F::DataBarExpanded:
        return 1;
    default:
        if (isRss(s))
            return 1;
        return s.own == OwnCode::Pharma ? 6 : 10;
    }
}

// Modules of light margin the settings demand. A margin wider than any element of
// a symbol is always demanded, so a part of a symbol never reads as a symbol.
double quietNeed(const Settings& s)
{
    // RSS symbols end in guard patterns of their own and need no wide margin.
    const double floor = isRss(s) ? 1.0 : 4.5;
    double need = floor;
    if (s.quietZone == 1)
        need = standardQuiet(s);
    else if (s.quietZone == 2)
        need = standardQuiet(s) / 2;
    else if (s.quietZone >= 3)
        need = s.quietZone - 2;
    return std::max(need, floor);
}

// Narrow element width of the elements inside [a, b].
double moduleOf(const std::vector<Elem>& el, double a, double b, std::vector<double>* widths = nullptr)
{
    // (the widths of a line's usual few hundred elements on the stack)
    constexpr std::size_t kOnStack = 256;
    double onStack[kOnStack];
    std::vector<double> onHeap;
    double* sorted = onStack;
    if (el.size() > kOnStack) {
        onHeap.resize(el.size());
        sorted = onHeap.data();
    }
    std::size_t n = 0;
    // A line's elements follow one another: their middles rise, and those inside [a, b]
    // are one stretch of them.
    const auto middle = [](const Elem& e) { return (e.a + e.b) / 2; };
    for (auto e = std::partition_point(el.begin(), el.end(), [&](const Elem& x) { return !(middle(x) > a); });
         e != el.end() && middle(*e) < b; ++e)
        if (e->kind != 2)
            sorted[n++] = e->b - e->a;
    if (widths)
        widths->assign(sorted, sorted + n);
    if (n < 3)
        return 0;
    // The fifth smallest width by selection; only the widths about it are summed, in
    // ascending order as a whole sort would give them.
    std::nth_element(sorted, sorted + n / 5, sorted + n);
    const double w20 = sorted[n / 5];
    std::size_t near = 0;
    for (std::size_t i = 0; i < n; ++i)
        if (sorted[i] >= 0.5 * w20 && sorted[i] <= 1.5 * w20)
            sorted[near++] = sorted[i];
    std::sort(sorted, sorted + near);
    double sum = 0;
    for (std::size_t i = 0; i < near; ++i)
        sum += sorted[i];
    return near ? sum / static_cast<double>(near) : w20;
}

// Light margin seen before position a (towards lower positions) and after b: the
// light elements that end at the symbol's start and begin at its end.
void margins(const std::vector<Elem>& el, double a, double b, double* before, double* after)
{
    *before = 0;
    *after = 0;
    double bestB = 2.0, bestA = 2.0;
    for (const Elem& e : el) {
        if (e.kind != 0)
            continue;
        if (std::fabs(e.b - a) < bestB) {
            bestB = std::fabs(e.b - a);
            *before = a - e.a;
        }
        if (std::fabs(e.a - b) < bestA) {
            bestA = std::fabs(e.a - b);
            *after = e.b - b;
        }
    }
}

// Widths of the first and last elements of the symbol in modules against the
// nominal start and stop patterns; wide elements are measured against the
// symbol's own wide width.
bool startStopFits(const std::vector<double>& w, double module, const Settings& s)
{
    using F = ZXing::BarcodeFormat;
    std::vector<double> head, tail; // 0 stands for "wide"
    switch (s.format) {
    case F::EAN13: case F::UPCA: case F::EAN8: case F::UPCE:
        head = {1, 1, 1};
        tail = {1, 1, 1};
        break;
    case F::Code128:
        head = {2, 1, 1};
        tail = {2, 3, 3, 1, 1, 1, 2};
        break;
    case F::Code39:
        head = {1, 0, 1, 1, 0, 1, 0, 1, 1};
        tail = head;
        break;
    case F::Code93:
        head = {1, 1, 1, 1, 4, 1};
        tail = {1, 1, 1, 1, 4, 1, 1};
        break;
    case F::ITF:
        head = {1, 1, 1, 1};
        tail = {0, 1, 1};
        break;
    default:
        return true;
    }
    if (w.size() < head.size() + tail.size() || module <= 0)
        return false;
    double wide = 0;
    int nw = 0;
    for (double x : w)
        if (x > 1.6 * module) {
            wide += x;
            ++nw;
        }
    wide = nw ? wide / nw : 2.5 * module;
    auto fits = [&](const std::vector<double>& pat, std::size_t offset) {
        for (std::size_t i = 0; i < pat.size(); ++i) {
            const double nominal = pat[i] == 0 ? wide : pat[i] * module;
            if (std::fabs(w[offset + i] - nominal) > 0.5 * module)
                return false;
        }
        return true;
    };
    return fits(head, 0) && fits(tail, w.size() - tail.size());
}

// Codabar's check character makes the values of all characters, start and stop included, a
// multiple of 16 (digits 0-9, "-$:/.+" 10-15, the start/stop letters 16-19).
bool codabarCheck(const std::string& text)
{
    static const char kValues[] = "0123456789-$:/.+ABCD";
    int sum = 0;
    for (char c : text) {
        char u = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        switch (u) {
        case 'T': u = 'A'; break;
        case 'N': u = 'B'; break;
        case '*': u = 'C'; break;
        case 'E': u = 'D'; break;
        default: break;
        }
        const char* at = std::strchr(kValues, u);
        if (u == '\0' || !at)
            return false;
        sum += static_cast<int>(at - kValues);
    }
    return sum % 16 == 0;
}

bool plausibleText(const std::string& text, const Settings& s)
{
    using F = ZXing::BarcodeFormat;
    switch (s.format) {
    case F::ITF:
        return text.size() >= 4 && text.size() % 2 == 0;
    case F::Codabar:
        // Start, check character and stop at the least when the check character is asked for.
        return s.checkChar ? text.size() >= 3 && codabarCheck(text) : text.size() >= 2;
    default:
        return !text.empty();
    }
}

} // namespace

bool widenToGuards(const std::vector<Elem>& el, double m, double* lo, double* hi)
{
    std::size_t i = 0;
    while (i < el.size() && el[i].b <= *lo)
        ++i;
    std::size_t j = i;
    while (j < el.size() && el[j].a < *hi)
        ++j;
    auto margin = [&](const Elem& e) { return e.kind == 2 || (e.kind == 0 && e.b - e.a > 9.5 * m); };
    while (i > 0 && !margin(el[i - 1]))
        --i;
    while (j < el.size() && !margin(el[j]))
        ++j;
    while (i < j && el[i].kind != 1)
        ++i;
    while (j > i && el[j - 1].kind != 1)
        --j;
    if (j <= i)
        return false;
    *lo = el[i].a;
    *hi = el[j - 1].b;
    return true;
}

namespace {

// The narrow element of a symbol between lo and hi along the line, and its element
// widths; an RSS symbol's span widened to its guards first. False when too few elements.
bool spanModule(const std::vector<Elem>& el, const Settings& s, double* lo, double* hi, std::vector<double>* widths,
                double* m)
{
    *m = moduleOf(el, *lo, *hi, widths);
    if (*m <= 0)
        return false;
    if (isRss(s)) {
        if (!widenToGuards(el, *m, lo, hi))
            return false;
        *m = moduleOf(el, *lo, *hi, widths);
    }
    return *m > 0;
}

// Common checks of a symbol found between positions lo and hi of the line.
bool acceptSpan(const std::vector<Elem>& el, double lo, double hi, const Settings& s, double* moduleOut,
                double* modules = nullptr)
{
    std::vector<double> widths;
    double m = 0;
    if (!spanModule(el, s, &lo, &hi, s.startStopLow ? &widths : nullptr, &m))
        return false;
    // Element size bounds (with the measuring error of a tenth).
    if (m < 0.9 * s.elementSizeMin || m > 1.1 * s.elementSizeMax)
        return false;
    double before, after;
    margins(el, lo, hi, &before, &after);
    const double need = quietNeed(s);
    if (before < need * m || after < need * m)
        return false;
    if (s.startStopLow && !startStopFits(widths, m, s))
        return false;
    *moduleOut = m;
    if (modules)
        *modules = (hi - lo) / m;
    return true;
}

} // namespace

double narrowWidth(const std::vector<Elem>& el, double a, double b)
{
    return moduleOf(el, a, b);
}

namespace {

// Fourteen digits whose last is the GTIN check digit of the others.
bool gtin14(const std::string& t)
{
    if (t.size() != 14 || !std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    int sum = 0;
    for (int i = 0; i < 13; ++i)
        sum += (t[static_cast<std::size_t>(i)] - '0') * (i % 2 == 0 ? 3 : 1);
    return (10 - sum % 10) % 10 == t[13] - '0';
}

} // namespace

bool acceptLibrarySpan(const std::vector<Elem>& el, double* loIo, double* hiIo, const std::string& text, double stretch,
                       const Settings& s, double* module)
{
    double lo = *loIo, hi = *hiIo;
    if (!plausibleText(text, s))
        return false;
    std::vector<double> widths;
    double m = 0;
    if (!spanModule(el, s, &lo, &hi, s.startStopLow ? &widths : nullptr, &m))
        return false;
    const double across = m / stretch;
    if (across < 0.9 * s.elementSizeMin || across > 1.1 * s.elementSizeMax)
        return false;
    // The light element that holds a point just outside the symbol, and whether it
    // runs to the end of the known line.
    auto margin = [&](double at, bool before, bool* cut) {
        *cut = false;
        for (std::size_t i = 0; i < el.size(); ++i) {
            const Elem& e = el[i];
            if (at < e.a || at >= e.b)
                continue;
            *cut = e.kind == 2; // outside the domain: its edge
            if (e.kind != 0)
                return 0.0;
            const bool last = before ? (i == 0 || el[i - 1].kind == 2) : (i + 1 == el.size() || el[i + 1].kind == 2);
            *cut = last;
            return before ? lo - e.a : e.b - hi;
        }
        // beyond the line: the edge itself
        *cut = true;
        return 0.0;
    };
    bool cutBefore = false, cutAfter = false;
    const double before = margin(lo - 0.5 * m, true, &cutBefore), after = margin(hi + 0.5 * m, false, &cutAfter);
    const double need = quietNeed(s) * m;
    // Where the image's or the domain's edge cuts the margin, whole start and stop
    // patterns stand on their own, however little light is left. Not so for 2/5
    // Interleaved: a part of it cut off inside a digit pair may end in what looks
    // like its stop pattern, and only a true margin tells the two apart, unless the
    // text is a whole ITF-14 (fourteen digits, the last their GTIN check digit).
    const double cutNeed = s.format == ZXing::BarcodeFormat::ITF && !gtin14(text) ? need : 0.0;
    if (before < (cutBefore ? cutNeed : need) || after < (cutAfter ? cutNeed : need))
        return false;
    if (s.startStopLow && !startStopFits(widths, m, s))
        return false;
    *module = across;
    *loIo = lo;
    *hiIo = hi;
    return true;
}

ZXing::DecodeHints lineHints(const Settings& s, ZXing::Binarizer binarizer, int maxSymbols)
{
    ZXing::DecodeHints hints;
    hints.setFormats(s.format);
    hints.setTryHarder(false);
    hints.setTryRotate(false);
    hints.setTryDownscale(false);
    hints.setIsPure(false);
    hints.setMinLineCount(1);
    hints.setBinarizer(binarizer);
    hints.setEanAddOnSymbol(s.addOn);
    hints.setValidateCode39CheckSum(s.checkChar && s.format == ZXing::BarcodeFormat::Code39);
    hints.setValidateITFCheckSum(s.checkChar && s.format == ZXing::BarcodeFormat::ITF);
    hints.setMaxNumberOfSymbols(static_cast<std::uint8_t>(maxSymbols));
    // A Codabar symbol's start and stop characters are a part of its text.
    hints.setReturnCodabarStartEnd(true);
    return hints;
}

bool eanOrUpc(const Settings& s)
{
    using F = ZXing::BarcodeFormat;
    return s.format == F::EAN13 || s.format == F::EAN8 || s.format == F::UPCA || s.format == F::UPCE;
}

namespace {

// The widths of an EAN or UPC digit's space, bar, space and bar in modules (odd parity
// on the left half; the right half swaps bars and spaces, even parity runs backwards),
// and the left half's parities that tell an EAN-13 symbol's first digit.
constexpr char kEanDigit[10][5] = {"3211", "2221", "2122", "1411", "1132", "1231", "1114", "1312", "1213", "3112"};
constexpr char kEanFirst[10][7] = {"OOOOOO", "OOEOEE", "OOEEOE", "OOEEEO", "OEOOEE",
                                   "OEEOOE", "OEEEOO", "OEOEOE", "OEOEEO", "OEEOEO"};

// The digit of four runs (taken as seven modules), odd parity or, where allowed, even
// (the pattern backwards). Clean: each run within a quarter module of whole modules,
// so that a decoder that takes the pattern nearest to them in the sum of its runs'
// distances takes this one, as any other lies two modules further off. Else (loose)
// the nearest pattern, every run within 0.65 modules of it and the sum of distances
// below 3, where every other pattern (within those bounds or not) lies further off by
// more than the rounding of such sums: the pattern such a decoder takes within looser
// bounds. -1 where there is none.
int eanDigit(const int* w, bool allowEven, bool loose, bool* even)
{
    // The ten patterns' runs, then the same backwards (even parity).
    static const struct Patterns {
        int p[20][4];
        // The pattern of each four runs of 1 to 4 modules ((r0 - 1) 64 + (r1 - 1) 16 +
        // (r2 - 1) 4 + r3 - 1), -1 for none: no pattern is another one backwards.
        std::int8_t of[256];
        Patterns()
        {
            std::fill(of, of + 256, static_cast<std::int8_t>(-1));
            for (int d = 0; d < 10; ++d)
                for (int j = 0; j < 4; ++j) {
                    p[d][j] = kEanDigit[d][j] - '0';
                    p[10 + d][j] = kEanDigit[d][3 - j] - '0';
                }
            for (int c = 0; c < 20; ++c)
                of[(p[c][0] - 1) * 64 + (p[c][1] - 1) * 16 + (p[c][2] - 1) * 4 + p[c][3] - 1] = static_cast<std::int8_t>(c);
        }
    } patterns;
    // In whole numbers: run j lies |7 w[j] - S p[j]| / S modules from the pattern's p[j],
    // S the four runs' sum.
    const int S = w[0] + w[1] + w[2] + w[3];
    if (S <= 0)
        return -1;
    const int x0 = 7 * w[0], x1 = 7 * w[1], x2 = 7 * w[2], x3 = 7 * w[3];
    // (the ceiling of a positive bound, without the library's call)
    const double limit = (loose ? 0.65 : 0.25) * S;
    int bound = static_cast<int>(limit);
    bound += bound < limit ? 1 : 0;
    // The whole modules nearest to the runs: where they make a pattern and no run lies
    // within 0.0125 modules of half a module from them, every other pattern differs from
    // them by a module in two runs at least and lies more than the margin below further
    // off, and this one is the nearest.
    {
        const int x[4] = {x0, x1, x2, x3};
        int r[4], most = 0, sum = 0;
        for (int j = 0; j < 4; ++j) {
            r[j] = (2 * x[j] + S) / (2 * S);
            const int e = std::abs(x[j] - S * r[j]);
            most = std::max(most, e);
            sum += e;
        }
        const bool modules = r[0] >= 1 && r[0] <= 4 && r[1] >= 1 && r[1] <= 4 && r[2] >= 1 && r[2] <= 4 && r[3] >= 1 &&
                             r[3] <= 4;
        const int c = modules ? patterns.of[(r[0] - 1) * 64 + (r[1] - 1) * 16 + (r[2] - 1) * 4 + r[3] - 1] : -1;
        if (40 * (S - 2 * most) >= S && c >= 0 && c < (allowEven ? 20 : 10)) {
            if (most >= bound || (loose && sum >= 3 * S))
                return -1;
            *even = c >= 10;
            return c % 10;
        }
    }
    int best = INT32_MAX, second = INT32_MAX, bestAt = -1;
    for (int c = 0; c < (allowEven ? 20 : 10); ++c) {
        const int* p = patterns.p[c];
        const int d0 = std::abs(x0 - S * p[0]), d1 = std::abs(x1 - S * p[1]);
        const int d2 = std::abs(x2 - S * p[2]), d3 = std::abs(x3 - S * p[3]);
        const int sum = d0 + d1 + d2 + d3;
        if (sum < best && std::max(std::max(d0, d1), std::max(d2, d3)) < bound) {
            second = std::min(second, best);
            best = sum;
            bestAt = c;
        } else {
            second = std::min(second, sum);
        }
    }
    if (bestAt < 0 || (loose && (best >= 3 * S || 20 * (second - best) < S)))
        return -1;
    *even = bestAt >= 10;
    return bestAt % 10;
}

// The EAN-13 (digits 13) or EAN-8 (digits 8) symbol on the runs w[0..] from its first
// bar on, every digit clean (or loose, eanDigit) and every guard element about a
// module: its digits, or empty. total: the sum of the symbol's runs where the caller
// has it, else -1.
std::string cleanEanAt(const int* w, int digits, bool loose = false, long total = -1)
{
    const int half = digits == 13 ? 6 : 4, elements = 3 + 8 * half + 5 + 3;
    const int modules = 3 + 14 * half + 5 + 3;
    if (total < 0) {
        total = 0;
        for (int i = 0; i < elements; ++i)
            total += w[i];
    }
    const double unit = static_cast<double>(total) / modules;
    const auto guard = [&](int at, int count) {
        for (int i = at; i < at + count; ++i)
            if (std::fabs(w[i] / unit - 1) >= (loose ? 0.35 : 0.5))
                return false;
        return true;
    };
    if (!guard(0, 3) || !guard(3 + 4 * half, 5) || !guard(elements - 3, 3))
        return {};
    std::string text(static_cast<std::size_t>(digits), '0');
    char parity[7] = {};
    for (int k = 0; k < 2 * half; ++k) {
        const int at = k < half ? 3 + 4 * k : 8 + 4 * k;
        bool even = false;
        // The right half's digits and an EAN-8 symbol's left half have odd parity only.
        const int d = eanDigit(w + at, k < half && digits == 13, loose, &even);
        // (every first digit's parities begin with an odd one)
        if (d < 0 || (k == 0 && even))
            return {};
        if (k < half)
            parity[k] = even ? 'E' : 'O';
        text[static_cast<std::size_t>(digits - 2 * half + k)] = static_cast<char>('0' + d);
    }
    if (digits == 13) {
        int first = 0;
        while (first < 10 && std::memcmp(kEanFirst[first], parity, 7) != 0)
            ++first;
        if (first == 10)
            return {};
        text[0] = static_cast<char>('0' + first);
    }
    return text;
}

// Whether the runs of a drawn line (widths, light first) hold an EAN-13, UPC-A or EAN-8
// symbol with the text, read from either end, every digit clean.
bool cleanEanReads(std::vector<int> runs, const std::string& text, ZXing::BarcodeFormat format)
{
    using F = ZXing::BarcodeFormat;
    const int digits = format == F::EAN8 ? 8 : 13;
    const int elements = digits == 13 ? 59 : 43;
    std::string want = text;
    if (format == F::UPCA)
        want = "0" + text;
    if (static_cast<int>(want.size()) != digits)
        return false;
    const std::size_t count = static_cast<std::size_t>(elements);
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 1)
            std::reverse(runs.begin(), runs.end());
        // The runs begin and end with light: bars lie at the odd ones either way. The
        // symbol's width slides on with its first run.
        long total = 0;
        for (std::size_t i = 1; i <= count && i < runs.size(); ++i)
            total += runs[i];
        for (std::size_t at = 1; at + count <= runs.size(); at += 2) {
            if (cleanEanAt(runs.data() + at, digits, false, total) == want)
                return true;
            total -= runs[at] + runs[at + 1];
            for (std::size_t i = at + count; i < at + count + 2 && i < runs.size(); ++i)
                total += runs[i];
        }
    }
    return false;
}

} // namespace

bool eanOnlySymbol(const std::vector<std::uint8_t>& row, ZXing::BarcodeFormat format, std::vector<int>* buffer,
                   std::string* text, int* t0, int* t1)
{
    using F = ZXing::BarcodeFormat;
    if (format != F::EAN13 && format != F::UPCA && format != F::EAN8)
        return false;
    const int digits = format == F::EAN8 ? 8 : 13, elements = digits == 13 ? 59 : 43;
    const int modules = digits == 13 ? 95 : 67, fewestBars = digits == 13 ? 30 : 22;
    // The line's runs, light first and last, and the first pixel of each (sums[i] the
    // width of the runs before run i): a stretch's width in one step.
    const int n = static_cast<int>(row.size());
    buffer->resize(2 * static_cast<std::size_t>(n) + 6);
    int* runs = buffer->data();
    int* sums = runs + n + 2;
    int count = 0, start = 0; // the current run's first pixel
    sums[0] = 0;
    const auto boundary = [&](int x) {
        runs[count++] = x - start;
        sums[count] = x;
        start = x;
    };
    int x = 0;
    unsigned previous = 0; // the pixel before x dark
#ifdef __SSE2__
    // Sixteen pixels at a time: the places where a pixel differs from the one before.
    for (; x + 16 <= n; x += 16) {
        const unsigned dark = static_cast<unsigned>(_mm_movemask_epi8(
            _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row.data() + x)), _mm_setzero_si128())));
        for (unsigned change = (dark ^ ((dark << 1) | previous)) & 0xFFFFu; change; change &= change - 1)
            boundary(x + __builtin_ctz(change));
        previous = dark >> 15;
    }
#endif
    for (; x < n; ++x) {
        const unsigned dark = row[static_cast<std::size_t>(x)] == 0 ? 1u : 0u;
        if (dark != previous)
            boundary(x);
        previous = dark;
    }
    boundary(n);
    if (count % 2 == 0) // end with light
        boundary(n);
    const int size = count;
    bool found = false;
    int first = 0, last = 0; // the symbol's runs
    int w[59];
    for (int pass = 0; pass < 2; ++pass) {
        // Run i of the pass is run i of the line, or counted from its end.
        const auto run = [&](int i) { return runs[pass == 0 ? i : size - 1 - i]; };
        for (int i = 1; i + elements < size; i += 2) {
            // Light of seven modules on either side, the margin a decoder asks for.
            const int a = pass == 0 ? i : size - i - elements, b = a + elements;
            const int width = sums[b] - sums[a];
            if (run(i - 1) * modules < 7 * width || run(i + elements) * modules < 7 * width)
                continue;
            for (int j = 0; j < elements; ++j)
                w[j] = run(i + j);
            std::string t = cleanEanAt(w, digits, true, width);
            if (t.empty() || (format == F::UPCA && t[0] != '0'))
                continue;
            // The check digit: the digits' sum, those an odd number of places before it
            // three times, a multiple of ten.
            int sum = 0;
            for (std::size_t j = 0; j < t.size(); ++j)
                sum += (t[j] - '0') * ((t.size() - 1 - j) % 2 == 1 ? 3 : 1);
            if (sum % 10 != 0)
                continue;
            if (found)
                return false;
            found = true;
            *text = format == F::UPCA ? t.substr(1) : t;
            first = a;
            last = b - 1;
            const int lo = sums[first], hi = sums[last + 1] - 1;
            *t0 = pass == 0 ? lo : hi;
            *t1 = pass == 0 ? hi : lo;
        }
    }
    if (!found)
        return false;
    // Too few bars beside it for another symbol of the format on either side.
    int before = 0, after = 0;
    for (int j = 1; j < size; j += 2)
        (j < first ? before : after) += j < first || j > last;
    return before < fewestBars && after < fewestBars;
}

bool ownEdgesReadOtherwise(const std::vector<Elem>& el, double lo, double hi, double module, const std::string& text,
                           const Settings& s, bool* clean)
{
    if (clean)
        *clean = false;
    // (an add-on beside the symbol may lie beyond the span)
    if (!eanOrUpc(s) || s.addOn != ZXing::EanAddOnSymbol::Ignore)
        return false;
    constexpr int kUp = 4;
    double from = 0, to = 0;
    ownEdgesReach(lo, hi, module, &from, &to);
    const int w = static_cast<int>(std::ceil((to - from) * kUp));
    if (w < 16)
        return false;
    // The span's bars, kUp times as wide, as whole pixels of a drawn line.
    std::vector<std::pair<int, int>> bars;
    bars.reserve(el.size() / 2 + 1);
    for (const Elem& e : el)
        if (e.kind == 1 && e.b > from && e.a < to) {
            const int a = std::clamp(static_cast<int>(nearestWhole((e.a - from) * kUp)), 0, w);
            const int b = std::clamp(static_cast<int>(nearestWhole((e.b - from) * kUp)), 0, w);
            if (a >= b)
                continue;
            if (!bars.empty() && a <= bars.back().second)
                bars.back().second = std::max(bars.back().second, b);
            else
                bars.emplace_back(a, b);
        }
    // Where the line so drawn reads the text cleanly by our own decoder, the packaged
    // decoder reads it alike or nothing: it cannot read another text there.
    if (s.format != ZXing::BarcodeFormat::UPCE) {
        std::vector<int> runs;
        runs.reserve(2 * bars.size() + 1);
        int end = 0;
        for (const auto& [a, b] : bars) {
            runs.push_back(a - end);
            runs.push_back(b - a);
            end = b;
        }
        runs.push_back(w - end);
        if (cleanEanReads(std::move(runs), text, s.format)) {
            if (clean)
                *clean = true;
            return false;
        }
    }
    std::vector<std::uint8_t> row(static_cast<std::size_t>(w), 255);
    for (const auto& [a, b] : bars)
        std::fill(row.begin() + a, row.begin() + b, 0);
    ZXing::DecodeHints hints = lineHints(s, ZXing::Binarizer::FixedThreshold, 1);
    bool other = false;
    for (const ZXing::Result& r : ZXing::ReadBarcodes(ZXing::ImageView(row.data(), w, 1, ZXing::ImageFormat::Lum), hints)) {
        if (!r.isValid() || r.format() != s.format)
            continue;
        if (resultText(r) == text)
            return false;
        other = true;
    }
    return other;
}

std::vector<Hit> decodePackaged(const std::vector<Elem>& el, int n, const Settings& s)
{
    std::vector<Hit> hits;
    const int w = n * kScale;
    std::vector<std::uint8_t> row(static_cast<std::size_t>(w), 255);
    for (const Elem& e : el)
        if (e.kind == 1) {
            const int a = std::clamp(static_cast<int>(std::lround(e.a * kScale)), 0, w);
            const int b = std::clamp(static_cast<int>(std::lround(e.b * kScale)), 0, w);
            std::fill(row.begin() + a, row.begin() + b, 0);
        }
    // A Code 128 or Code 39 line without a start character either way reads nothing
    // (most lines off the symbol hold none).
    static thread_local std::vector<int> runs; // kept between lines: a new one is cleared as it grows
    if (!startCharacterSomewhere(s.format, row, &runs))
        return hits;
    const ZXing::Results results = ZXing::ReadBarcodes(ZXing::ImageView(row.data(), w, 1, ZXing::ImageFormat::Lum),
                                                       lineHints(s, ZXing::Binarizer::FixedThreshold, 8));
    for (const auto& r : results) {
        if (!r.isValid() || r.format() != s.format)
            continue;
        const auto& pos = r.position();
        const double x0 = pos.topLeft().x, x1 = pos.topRight().x;
        Hit h;
        h.text = resultText(r);
        if (!plausibleText(h.text, s))
            continue;
        // The decoder reports the first and the last pixel of the symbol.
        double lo = std::min(x0, x1) / kScale, hi = (std::max(x0, x1) + 1) / kScale;
        if (isRss(s) && !widenToGuards(el, moduleOf(el, lo, hi), &lo, &hi))
            continue;
        if (!acceptSpan(el, lo, hi, s, &h.module))
            continue;
        h.start = x0 <= x1 ? lo : hi;
        h.end = x0 <= x1 ? hi : lo;
        hits.push_back(h);
    }
    return hits;
}

// --- decoders of our own ----------------------------------------------------------------------

namespace {

// Bars (dark elements) of a line with the light gaps between them.
struct Bar {
    double a, b;
};

std::vector<std::vector<Bar>> barGroups(const std::vector<Elem>& el)
{
    // Groups of bars separated by known light; unknown elements end a group.
    std::vector<std::vector<Bar>> groups(1);
    for (const Elem& e : el) {
        if (e.kind == 1)
            groups.back().push_back({e.a, e.b});
        else if (e.kind == 2 && !groups.back().empty())
            groups.emplace_back();
    }
    return groups;
}

// Two-width classification of a set of widths: the threshold between the
// narrow and the wide class, or 0 when the widths do not form two classes.
double twoClasses(std::vector<double> w, double minRatio, double maxRatio, double* narrow, double* wide)
{
    if (w.size() < 2)
        return 0;
    std::sort(w.begin(), w.end());
    double bestGap = 0;
    std::size_t cut = 0;
    for (std::size_t i = 1; i < w.size(); ++i)
        if (w[i] / std::max(0.1, w[i - 1]) > bestGap) {
            bestGap = w[i] / std::max(0.1, w[i - 1]);
            cut = i;
        }
    double n = 0, W = 0;
    for (std::size_t i = 0; i < cut; ++i)
        n += w[i];
    for (std::size_t i = cut; i < w.size(); ++i)
        W += w[i];
    n /= cut;
    W /= (w.size() - cut);
    if (W / n < minRatio || W / n > maxRatio)
        return 0;
    // Each class must be tight.
    for (std::size_t i = 0; i < w.size(); ++i) {
        const double ref = i < cut ? n : W;
        if (std::fabs(w[i] - ref) > 0.3 * ref + 0.4)
            return 0;
    }
    *narrow = n;
    *wide = W;
    return (n + W) / 2;
}

const char* const kTwoOfFive[10] = {"00110", "10001", "01001", "11000", "00101",
                                    "10100", "01100", "00011", "10010", "01010"};

bool mod10Check(const std::string& digits)
{
    if (digits.size() < 2)
        return false;
    int sum = 0;
    const int n = static_cast<int>(digits.size()) - 1;
    for (int i = 0; i < n; ++i) {
        const int d = digits[static_cast<std::size_t>(n - 1 - i)] - '0';
        sum += (i % 2 == 0) ? 3 * d : d;
    }
    return (10 - sum % 10) % 10 == digits.back() - '0';
}

} // namespace

// 2/5 Industrial: start bars wide wide narrow, five bars per digit of which two
// are wide, stop bars wide narrow wide; all spaces narrow.
void decodeIndustrial(const std::vector<Elem>& el, const Settings& s, std::vector<Hit>* hits)
{
    for (const auto& g0 : barGroups(el)) {
        for (int reversed = 0; reversed < 2; ++reversed) {
            std::vector<Bar> g = g0;
            if (reversed)
                std::reverse(g.begin(), g.end());
            const int nb = static_cast<int>(g.size());
            for (int st = 0; st + 3 + 5 + 3 <= nb; ++st) {
                // Digits follow until the stop; try every length that ends in a stop.
                for (int digits = 1; st + 3 + 5 * digits + 3 <= nb; ++digits) {
                    const int end = st + 3 + 5 * digits + 3;
                    std::vector<double> bw, sw;
                    for (int i = st; i < end; ++i) {
                        bw.push_back(g[i].b - g[i].a);
                        if (i + 1 < end)
                            sw.push_back(std::fabs(g[i + 1].a - g[i].b) + std::fabs(g[i].a - g[i + 1].b) -
                                         std::fabs(g[i + 1].b - g[i + 1].a) - std::fabs(g[i].b - g[i].a));
                    }
                    double narrow = 0, wide = 0;
                    const double thr = twoClasses(bw, 1.8, 3.6, &narrow, &wide);
                    if (thr <= 0)
                        continue;
                    bool spacesOk = true;
                    for (double x : sw)
                        spacesOk = spacesOk && std::fabs(std::fabs(x) / 2 - narrow) < 0.45 * narrow + 0.4;
                    if (!spacesOk)
                        continue;
                    auto isWide = [&](int i) { return bw[static_cast<std::size_t>(i - st)] > thr; };
                    if (!(isWide(st) && isWide(st + 1) && !isWide(st + 2)))
                        continue;
                    if (!(isWide(end - 3) && !isWide(end - 2) && isWide(end - 1)))
                        continue;
                    std::string text;
                    for (int d = 0; d < digits && text.size() == static_cast<std::size_t>(d); ++d) {
                        char pat[6] = {0};
                        for (int k = 0; k < 5; ++k)
                            pat[k] = isWide(st + 3 + 5 * d + k) ? '1' : '0';
                        for (int v = 0; v < 10; ++v)
                            if (std::string(pat) == kTwoOfFive[v])
                                text.push_back(static_cast<char>('0' + v));
                    }
                    if (text.size() != static_cast<std::size_t>(digits) || digits < 3)
                        continue;
                    if (s.checkChar && !mod10Check(text))
                        continue;
                    const double lo = std::min(g[st].a, g[end - 1].a), hi = std::max(g[st].b, g[end - 1].b);
                    Hit h;
                    h.text = text;
                    Settings strict = s;
                    strict.startStopLow = false;
                    if (!acceptSpan(el, lo, hi, strict, &h.module))
                        continue;
                    h.module = narrow;
                    h.start = reversed ? hi : lo;
                    h.end = reversed ? lo : hi;
                    hits->push_back(h);
                    st = end - 1;
                    break;
                }
            }
        }
    }
}

namespace {

// Whether a light margin of the symbol [lo, hi] ends in a dark element nearer than
// need; a margin that runs to the end of the known line is not seen to end.
bool quietEndsWithin(const std::vector<Elem>& el, double lo, double hi, double need)
{
    for (std::size_t i = 0; i < el.size(); ++i) {
        const Elem& e = el[i];
        if (e.kind != 0)
            continue;
        if (std::fabs(e.b - lo) < 2.0 && lo - e.a < need && i > 0 && el[i - 1].kind == 1)
            return true;
        if (std::fabs(e.a - hi) < 2.0 && e.b - hi < need && i + 1 < el.size() && el[i + 1].kind == 1)
            return true;
    }
    return false;
}

// Whether the light margin of the symbol [lo, hi] on one side (low: the side of lo)
// ends in bars of the symbol's scale: two bars no wider than three of its widest, the
// space between them no wider than the margin.
bool marginEndsInBars(const std::vector<Elem>& el, double lo, double hi, bool low, double widest)
{
    for (std::size_t i = 0; i < el.size(); ++i) {
        const Elem& e = el[i];
        if (e.kind != 0 || std::fabs(low ? e.b - lo : e.a - hi) >= 2.0)
            continue;
        const Elem* next[3] = {};
        for (std::size_t k = 1; k <= 3; ++k)
            if (low ? i >= k : i + k < el.size())
                next[k - 1] = &el[low ? i - k : i + k];
        if (!next[0] || !next[1] || !next[2] || next[0]->kind != 1 || next[1]->kind != 0 || next[2]->kind != 1)
            return false;
        return next[0]->b - next[0]->a < 3 * widest && next[2]->b - next[2]->a < 3 * widest &&
               next[1]->b - next[1]->a <= e.b - e.a;
    }
    return false;
}

} // namespace

// PharmaCode: narrow bars (1) and wide bars (3) with equal spaces (2); read
// in reading direction, the last bar is the lowest bit: narrow adds 2^i, wide 2^(i+1).
void decodePharma(const std::vector<Elem>& el, const Settings& s, bool forward, std::vector<Hit>* hits)
{
    // A symbol's bars are evenly spaced: split the line's bars at gaps much wider than the typical one.
    std::vector<std::vector<Bar>> groups;
    for (const auto& g : barGroups(el)) {
        if (g.size() < 2)
            continue;
        std::vector<double> gaps;
        for (std::size_t i = 1; i < g.size(); ++i)
            gaps.push_back(g[i].a - g[i - 1].b);
        std::vector<double> sorted = gaps;
        std::sort(sorted.begin(), sorted.end());
        const double typical = sorted[sorted.size() / 2];
        groups.emplace_back(1, g[0]);
        for (std::size_t i = 1; i < g.size(); ++i) {
            if (gaps[i - 1] > 2.5 * typical)
                groups.emplace_back();
            groups.back().push_back(g[i]);
        }
    }
    for (const auto& g0 : groups) {
        if (g0.size() < 2 || g0.size() > 16)
            continue;
        std::vector<Bar> g = g0;
        if (!forward)
            std::reverse(g.begin(), g.end());
        std::vector<double> bw, sw;
        for (std::size_t i = 0; i < g.size(); ++i) {
            bw.push_back(g[i].b - g[i].a);
            if (i + 1 < g.size())
                sw.push_back(std::fabs(g[i + 1].a - g[i].b) < std::fabs(g[i + 1].b - g[i].a)
                                 ? std::fabs(g[i + 1].a - g[i].b)
                                 : std::fabs(g[i].a - g[i + 1].b));
        }
        double narrow = 0, wide = 0;
        bool allSame = false;
        if (twoClasses(bw, 2.0, 4.5, &narrow, &wide) <= 0) {
            // all bars of one width
            const double mn = *std::min_element(bw.begin(), bw.end()), mx = *std::max_element(bw.begin(), bw.end());
            if (mx > 1.3 * mn + 0.6)
                continue;
            allSame = true;
            narrow = wide = (mn + mx) / 2;
        }
        std::sort(sw.begin(), sw.end());
        const double space = sw[sw.size() / 2];
        bool ok = true;
        for (double x : sw)
            ok = ok && std::fabs(x - space) < 0.3 * space + 0.6;
        if (!ok)
            continue;
        // With one bar width the space tells narrow (space twice the bar) from wide (2/3 of it).
        bool allWide = false;
        if (allSame) {
            const double r = space / narrow;
            if (r > 1.4 && r < 3.0)
                allWide = false;
            else if (r > 0.45 && r < 0.95)
                allWide = true;
            else
                continue;
        } else if (space / narrow < 1.2 || space / narrow > 3.2) {
            continue;
        }
        long long value = 0;
        const std::size_t nbars = g.size();
        for (std::size_t i = 0; i < nbars; ++i) {
            const std::size_t bit = nbars - 1 - i;
            const bool isWide = allSame ? allWide : bw[i] > (narrow + wide) / 2;
            value += isWide ? (2LL << bit) : (1LL << bit);
        }
        if (value < 3 || value > 131070)
            continue;
        const double lo = std::min(g.front().a, g.back().a), hi = std::max(g.front().b, g.back().b);
        Hit h;
        h.text = std::to_string(value);
        Settings loose = s;
        loose.startStopLow = false;
        double m = 0;
        if (!acceptSpan(el, lo, hi, loose, &m))
            continue;
        h.module = allSame && allWide ? narrow / 3 : narrow;
        // With no check character only the symbol's proportions, in its narrow width, tell
        // it from other bars (letter strokes, parts of other codes): that width within the
        // element range, spaces of about two and alike, no mark within six of it, two or
        // three bars of one width of equal width. Bars grown or thinned by the print keep
        // wide minus narrow at two narrow widths and a narrow bar with its space at three.
        if (h.module < 0.9 * s.elementSizeMin || space > 2.4 * h.module || sw.front() < 0.75 * sw.back())
            continue;
        if (quietEndsWithin(el, lo, hi, 6 * h.module))
            continue;
        // A margin that runs to an end of the line is looked at beyond it, in the image.
        if (el.front().kind == 0 && std::fabs(el.front().b - lo) < 2.0)
            h.openLow = std::max(0.0, 6 * h.module - (el.front().b - el.front().a));
        if (el.back().kind == 0 && std::fabs(el.back().a - hi) < 2.0)
            h.openHigh = std::max(0.0, 6 * h.module - (el.back().b - el.back().a));
        if (allSame && nbars <= 3 &&
            *std::max_element(bw.begin(), bw.end()) > 1.1 * *std::min_element(bw.begin(), bw.end()))
            continue;
        if (!allSame && std::fabs(1.5 * (wide - narrow) / (narrow + space) - 1.0) > 0.25)
            continue;
        // Bars of a larger code or of text beyond a margin: a short group is a part of
        // them where they lie on either side (so few bars keep the proportions by chance),
        // a longer one where they lie on both.
        const double widest = *std::max_element(bw.begin(), bw.end());
        const bool low = marginEndsInBars(el, lo, hi, true, widest), high = marginEndsInBars(el, lo, hi, false, widest);
        if (nbars <= 5 ? low || high : low && high)
            continue;
        h.start = forward ? lo : hi;
        h.end = forward ? hi : lo;
        hits->push_back(h);
    }
}

// Stretches of known elements of a line, for the RSS decoders.
std::vector<databar::Runs> runsOf(const std::vector<Elem>& el)
{
    std::vector<databar::Runs> out;
    bool open = false;
    for (const Elem& e : el) {
        if (e.kind == 2) {
            open = false;
            continue;
        }
        if (!open) {
            out.emplace_back();
            out.back().edges.push_back(e.a);
            out.back().firstDark = e.kind == 1;
            open = true;
        }
        out.back().edges.push_back(e.b);
    }
    return out;
}

namespace {

bool moduleInBounds(double m, const Settings& s)
{
    return m >= 0.9 * s.elementSizeMin && m <= 1.1 * s.elementSizeMax;
}

} // namespace

void decodeLimited(const std::vector<Elem>& el, const Settings& s, std::vector<Hit>* hits)
{
    for (const databar::Runs& r : runsOf(el))
        for (const databar::Limited& l : databar::findLimited(r)) {
            const double lo = std::min(l.start, l.end), hi = std::max(l.start, l.end);
            double before, after;
            margins(el, lo, hi, &before, &after);
            const double need = quietNeed(s) * l.module;
            if (!moduleInBounds(l.module, s) || before < need || after < need)
                continue;
            Hit h;
            h.text = l.text;
            h.start = l.start;
            h.end = l.end;
            h.module = l.module;
            hits->push_back(h);
        }
}

// Halves of stacked RSS-14 symbols on the line, with the margin beyond their guard.
std::vector<databar::Pair> stackedHalves(const std::vector<Elem>& el, const Settings& s)
{
    std::vector<databar::Pair> out;
    for (const databar::Runs& r : runsOf(el))
        for (const databar::Pair& p : databar::findPairs(r)) {
            if (!moduleInBounds(p.module, s))
                continue;
            // The guard faces outwards: before the start of a left half, after the end of a right half.
            const double guard = p.right ? p.end : p.start;
            const bool lower = p.right ? p.end < p.start : p.start < p.end;
            double before, after;
            margins(el, guard, guard, &before, &after);
            if ((lower ? before : after) < quietNeed(s) * p.module)
                continue;
            out.push_back(p);
        }
    return out;
}

// RSS-14 on one line: a left half followed by the right half that reads on.
void decodeRss14(const std::vector<Elem>& el, const Settings& s, std::vector<Hit>* hits)
{
    const std::vector<databar::Pair> ps = stackedHalves(el, s);
    for (const databar::Pair& l : ps) {
        if (l.right)
            continue;
        for (const databar::Pair& r : ps) {
            Hit h;
            if (!r.right || (l.end > l.start) != (r.end > r.start) || std::fabs(r.start - l.end) > 2 * l.module ||
                !databar::joinPairs(l, r, &h.text))
                continue;
            h.start = l.start;
            h.end = r.end;
            h.module = (l.module + r.module) / 2;
            hits->push_back(h);
        }
    }
}

} // namespace scan
} // namespace linear
} // namespace mv
