/*
 * Turns the element widths of a scan line into RSS-14 halves and RSS Limited symbols. Both
 * searches slide along the runs, take a module size from the measured widths, reject places whose
 * spans do not fit, then round the widths to whole modules and rank them to get character values.
 * They scan one way only, so findPairs and findLimited run them again on a mirrored copy and
 * negate the positions found there. An RSS Limited symbol is checked and turned into text in one
 * pass, while RSS-14 halves keep their checksum share until joinPairs combines a left and a right
 * one.
 */
#include "linear_databar.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace mv {
namespace linear {
namespace databar {

namespace {

// Rank of a width sequence among all sequences of its length and sum whose widths
// lie in 1..maxWidth (and that hold a width of 1 when narrow is demanded), in
// lexicographic order: the value of a character's odd or even widths. -1 when
// the widths are no such sequence.
int rankWidths(const int* w, int n, int maxWidth, bool needNarrow)
{
    int total = 0;
    bool narrow = false;
    for (int i = 0; i < n; ++i) {
        if (w[i] < 1 || w[i] > maxWidth)
            return -1;
        total += w[i];
        narrow = narrow || w[i] == 1;
    }
    if (needNarrow && !narrow)
        return -1;
    // all[e][s]: sequences of e widths in 1..maxWidth summing to s; wide[e][s]: widths in 2..maxWidth.
    constexpr int kE = 8, kS = 32;
    // Keeps the indexes below inside the tables: up to eight widths, with a sum of at most 31.
    if (n > kE || total >= kS)
        return -1;
    long long all[kE + 1][kS] = {}, wide[kE + 1][kS] = {};
    all[0][0] = wide[0][0] = 1;
    // Each pass puts one more width v in front of the shorter sequences, so row e needs row e - 1
    // complete. Entries that no sequence reaches stay 0.
    for (int e = 1; e <= n; ++e)
        for (int s = 0; s < kS; ++s)
            for (int v = 1; v <= maxWidth && v <= s; ++v) {
                all[e][s] += all[e - 1][s - v];
                if (v >= 2)
                    wide[e][s] += wide[e - 1][s - v];
            }
    long long rank = 0;
    int left = total;
    bool had = false;
    for (int i = 0; i < n; ++i) {
        const int rest = n - i - 1;
        // Counts the sequences that share the widths before i but have a smaller one at i. For {1,
        // 2, 1, 8} with widths up to 8, only i = 1 adds anything: v = 1 leaves 10 for two widths,
        // which 7 pairs can fill (2+8 to 8+2), so the rank is 7.
        for (int v = 1; v < w[i]; ++v) {
            const int s = left - v;
            if (s < 0)
                break;
            // While the prefix, v included, holds no 1, the rest has to supply it, so completions
            // made only of wider elements are taken off the count.
            const bool must = needNarrow && !had && v != 1;
            rank += all[rest][s] - (must ? wide[rest][s] : 0);
        }
        had = had || w[i] == 1;
        left -= w[i];
    }
    return static_cast<int>(rank);
}

// Whole-module widths of n measured elements that span `modules` modules: plainly
// rounded, and from the sums of neighbouring elements (edge to edge, which bar
// growth does not change) when that gives another answer.
int moduleWidths(const double* w, int n, int modules, std::array<std::array<int, 14>, 2>* out)
{
    double sum = 0;
    for (int i = 0; i < n; ++i)
        sum += w[i];
    if (sum <= 0)
        return 0;
    const double m = sum / modules;
    int count = 0;
    auto& a = (*out)[0];
    int total = 0;
    for (int i = 0; i < n; ++i) {
        // An element is never less than one module, so a very thin one is raised to 1. That can
        // push the total past the module count, and the candidate is then dropped.
        a[static_cast<std::size_t>(i)] = std::max(1, static_cast<int>(std::lround(w[i] / m)));
        total += a[static_cast<std::size_t>(i)];
    }
    if (total == modules)
        count = 1;
    // Without a plain candidate this is slot 0 and overwrites the rejected one; otherwise it is
    // slot 1. Callers may read only as many slots as the returned count.
    auto& b = (*out)[static_cast<std::size_t>(count)];
    double bestErr = 1e9;
    std::array<int, 14> best{};
    // Once the first width is chosen, the rounded pair sums fix all the others: c[i] = pair - c[i
    // - 1]. The first can be at most modules - n + 1, as the others need one module each. With an
    // even n, as all callers pass, the total is the same for every w0, because raising the first
    // width by one lowers the second by one, and so on. The squared error against the measured
    // widths therefore decides between them.
    for (int w0 = 1; w0 <= modules - n + 1; ++w0) {
        std::array<int, 14> c{};
        c[0] = w0;
        bool ok = true;
        int t = w0;
        for (int i = 1; i < n && ok; ++i) {
            const int pair = static_cast<int>(std::lround((w[i - 1] + w[i]) / m));
            c[static_cast<std::size_t>(i)] = pair - c[static_cast<std::size_t>(i) - 1];
            ok = c[static_cast<std::size_t>(i)] >= 1;
            t += c[static_cast<std::size_t>(i)];
        }
        if (!ok || t != modules)
            continue;
        double err = 0;
        for (int i = 0; i < n; ++i)
            err += (w[i] / m - c[static_cast<std::size_t>(i)]) * (w[i] / m - c[static_cast<std::size_t>(i)]);
        if (err < bestErr) {
            bestErr = err;
            best = c;
        }
    }
    // The second reading is reported only if it differs from the first, so callers do not test the
    // same widths twice.
    if (bestErr < 1e9 && (count == 0 || !std::equal(best.begin(), best.begin() + n, a.begin()))) {
        b = best;
        ++count;
    }
    return count;
}

// A decoded character; value stays -1 when no candidate widths form a valid one. The checksum is a
// plain weighted sum for RSS-14 and already reduced modulo 89 for RSS Limited.
struct Char {
    int value = -1;
    int checksum = 0;
};

// An RSS-14 data character from its eight widths in reading order: outer
// characters span 16 modules, inner ones 15.
Char rss14Char(const double* w, bool outer)
{
    static const int outerWidest[5] = {8, 6, 4, 3, 1}, outerEven[5] = {1, 10, 34, 70, 126},
                     outerBase[5] = {0, 161, 961, 2015, 2715};
    static const int innerWidest[4] = {2, 4, 6, 8}, innerOdd[4] = {4, 20, 48, 81}, innerBase[4] = {0, 336, 1036, 1516};
    std::array<std::array<int, 14>, 2> cand;
    const int n = moduleWidths(w, 8, outer ? 16 : 15, &cand);
    // The plainly rounded widths come first, and the first candidate to pass the parity, range and
    // rank tests is taken.
    for (int k = 0; k < n; ++k) {
        const auto& c = cand[static_cast<std::size_t>(k)];
        const int odd[4] = {c[0], c[2], c[4], c[6]}, even[4] = {c[1], c[3], c[5], c[7]};
        const int oddSum = odd[0] + odd[1] + odd[2] + odd[3], evenSum = even[0] + even[1] + even[2] + even[3];
        Char r;
        if (outer) {
            if (oddSum % 2 || evenSum % 2 || oddSum < 4 || oddSum > 12 || evenSum < 4)
                continue;
            // The odd sum picks the group: 12, 10, 8, 6, 4 give 0 to 4. The parity and range tests
            // above keep g inside the tables.
            const int g = (12 - oddSum) / 2;
            const int vo = rankWidths(odd, 4, outerWidest[g], false), ve = rankWidths(even, 4, 9 - outerWidest[g], true);
            if (vo < 0 || ve < 0 || ve >= outerEven[g])
                continue;
            // The even rank runs fastest. Widths 1 1 1 1 2 2 6 2 have odd widths {1, 1, 2, 6} with
            // sum 10, hence group 1 and rank 0, and even widths {1, 1, 2, 2} with rank 1: 0 * 10 +
            // 1 + 161 = 162.
            r.value = vo * outerEven[g] + ve + outerBase[g];
        } else {
            if (evenSum % 2 || evenSum < 4 || evenSum > 10 || oddSum < 5)
                continue;
            // Inner characters swap the roles: the even sum (10, 8, 6, 4) picks the group, the odd
            // widths must hold a 1, and the odd rank runs fastest.
            const int g = (10 - evenSum) / 2;
            const int vo = rankWidths(odd, 4, innerWidest[g], true), ve = rankWidths(even, 4, 9 - innerWidest[g], false);
            if (vo < 0 || ve < 0 || vo >= innerOdd[g])
                continue;
            r.value = ve * innerOdd[g] + vo + innerBase[g];
        }
        // In reading order the eight widths are weighted 1, 3, 9, 27 up to 2187, the powers of
        // three. The sum is left unreduced; joinPairs takes it modulo 79.
        int weight = 1;
        for (int i = 0; i < 4; ++i) {
            r.checksum += odd[i] * weight + 3 * even[i] * weight;
            weight *= 9;
        }
        return r;
    }
    return {};
}

// Finder pattern 0..8 of five widths in pattern order, -1 when none fits.
int rss14Finder(const double* f, double* module)
{
    static const int patterns[9][3] = {{3, 8, 2}, {3, 5, 5}, {3, 3, 7}, {3, 1, 9}, {2, 7, 4},
                                       {2, 5, 6}, {2, 3, 8}, {1, 5, 7}, {1, 3, 9}};
    // A finder spans 15 modules: 13 in the three elements that tell the patterns apart, and two
    // closing elements of one module each.
    const double m = (f[0] + f[1] + f[2] + f[3] + f[4]) / 15.0;
    if (m <= 0 || std::fabs(f[3] / m - 1) > 0.6 || std::fabs(f[4] / m - 1) > 0.6)
        return -1;
    for (int p = 0; p < 9; ++p) {
        bool ok = true;
        // The tolerance is above half a module, so two patterns can both fit, for instance 2.5, 5,
        // 5.5 modules; the earlier one in the table then wins.
        for (int k = 0; k < 3 && ok; ++k)
            ok = std::fabs(f[k] / m - patterns[p][k]) < 0.6;
        if (ok) {
            *module = m;
            return p;
        }
    }
    return -1;
}

// The tolerance is a share of the expected width, not of one module: 16 modules at 0.2 may be off
// by 3.2 modules, a single module at 0.7 by 0.7.
bool near(double width, double modules, double m, double tol)
{
    return std::fabs(width - modules * m) <= tol * modules * m;
}

// Halves read in increasing position.
void pairsForward(const Runs& r, std::vector<Pair>* out)
{
    const int n = r.size();
    double f[5], w[8];
    for (int i = 0; i + 5 <= n; ++i) {
        double m = 0;
        // i is the first finder element. The bounds cover the light before the guard bar (i - 10)
        // and the last element of the inner character (i + 12).
        if (!r.dark(i) && i >= 10 && i + 12 < n) {
            // Left half: guard, outer character 1, finder, inner character 2.
            for (int k = 0; k < 5; ++k)
                f[k] = r.width(i + k);
            const int finder = rss14Finder(f, &m);
            double c1 = 0, c2 = 0;
            for (int k = 0; k < 8; ++k) {
                c1 += r.width(i - 8 + k);
                c2 += r.width(i + 5 + k);
            }
            // The finder test comes first because m stays 0 unless a pattern matched. The light
            // before the guard bar has only a lower limit, since a margin may be of any width.
            if (finder >= 0 && near(c1, 16, m, 0.2) && near(c2, 15, m, 0.2) && near(r.width(i - 9), 1, m, 0.7) &&
                r.width(i - 10) > 0.6 * m) {
                for (int k = 0; k < 8; ++k)
                    w[k] = r.width(i - 8 + k);
                const Char outer = rss14Char(w, true);
                // Both characters are read towards the finder, so the inner one, which lies after
                // it, is taken from its far end back.
                for (int k = 0; k < 8; ++k)
                    w[k] = r.width(i + 12 - k);
                const Char inner = rss14Char(w, false);
                if (outer.value >= 0 && inner.value >= 0) {
                    Pair p;
                    p.right = false;
                    p.outer = outer.value;
                    p.inner = inner.value;
                    p.checksum = outer.checksum + 4 * inner.checksum;
                    p.finder = finder;
                    p.start = r.edges[static_cast<std::size_t>(i) - 9];
                    p.end = r.edges[static_cast<std::size_t>(i) + 13];
                    // Averaged over both characters and the finder, 16 + 15 + 15 = 46 modules,
                    // which is steadier than the finder's 15 alone.
                    p.module = (c1 + c2 + f[0] + f[1] + f[2] + f[3] + f[4]) / 46.0;
                    out->push_back(p);
                }
            }
        }
        // A right half is the mirror image, so its finder and outer character are read backwards
        // and its inner character forwards. Its finder starts with a bar where that of a left half
        // starts with a space.
        if (r.dark(i) && i >= 8 && i + 14 < n) {
            // Right half: inner character 4, mirrored finder, outer character 3, guard.
            for (int k = 0; k < 5; ++k)
                f[k] = r.width(i + 4 - k);
            const int finder = rss14Finder(f, &m);
            double c4 = 0, c3 = 0;
            for (int k = 0; k < 8; ++k) {
                c4 += r.width(i - 8 + k);
                c3 += r.width(i + 5 + k);
            }
            if (finder >= 0 && near(c4, 15, m, 0.2) && near(c3, 16, m, 0.2) && near(r.width(i + 13), 1, m, 0.7) &&
                near(r.width(i + 14), 1, m, 0.7)) {
                for (int k = 0; k < 8; ++k)
                    w[k] = r.width(i - 8 + k);
                const Char inner = rss14Char(w, false);
                for (int k = 0; k < 8; ++k)
                    w[k] = r.width(i + 12 - k);
                const Char outer = rss14Char(w, true);
                if (outer.value >= 0 && inner.value >= 0) {
                    Pair p;
                    p.right = true;
                    p.outer = outer.value;
                    p.inner = inner.value;
                    p.checksum = outer.checksum + 4 * inner.checksum;
                    p.finder = finder;
                    p.start = r.edges[static_cast<std::size_t>(i) - 8];
                    p.end = r.edges[static_cast<std::size_t>(i) + 15];
                    p.module = (c3 + c4 + f[0] + f[1] + f[2] + f[3] + f[4]) / 46.0;
                    out->push_back(p);
                }
            }
        }
    }
}

// Negating the edges while reversing them keeps them increasing, so widths stay positive and the
// forward searches work unchanged. The last element becomes the first and hands over its colour.
Runs reversedRuns(const Runs& r)
{
    Runs o;
    o.edges.reserve(r.edges.size());
    for (std::size_t i = r.edges.size(); i-- > 0;)
        o.edges.push_back(-r.edges[i]);
    o.firstDark = r.size() > 0 && r.dark(r.size() - 1);
    return o;
}

// GS1 check digit of 13 digits appended.
std::string withCheckDigit(long long value)
{
    // The value must not be negative. It is padded to 13 digits and weighted 3, 1, 3, ... from the
    // right: 2013576 becomes 0000002013576 with sum 52, so the check digit is 8. More than 13
    // digits give an empty string.
    std::string d = std::to_string(value);
    if (d.size() > 13)
        return {};
    d.insert(0, 13 - d.size(), '0');
    int sum = 0;
    for (std::size_t i = 0; i < d.size(); ++i)
        sum += (d[d.size() - 1 - i] - '0') * (i % 2 == 0 ? 3 : 1);
    d.push_back(static_cast<char>('0' + (10 - sum % 10) % 10));
    return d;
}

// Check characters of RSS Limited: element widths of the 89 values.
const char* const kLimitedCheck[89] = {
    "11111111113311", "11111111123211", "11111111133111", "11111112113211", "11111112123111", "11111113113111",
    "11111211113211", "11111211123111", "11111212113111", "11111311113111", "11121111113211", "11121111123111",
    "11121112113111", "11121211113111", "11131111113111", "12111111113211", "12111111123111", "12111112113111",
    "12111211113111", "12121111113111", "13111111113111", "11111111212311", "11111111222211", "11111111232111",
    "11111112212211", "11111112222111", "11111113212111", "11111211212211", "11111211222111", "11111212212111",
    "11111311212111", "11121111212211", "11121111222111", "11121112212111", "11121211212111", "11131111212111",
    "12111111212211", "12111111222111", "12111112212111", "12111211212111", "12121111212111", "13111111212111",
    "11111111311311", "11111111321211", "11111112311211", "11121111311211", "12111111311211", "11111121112311",
    "11111121122211", "11111121132111", "11111122112211", "11121121112211", "11121121122111", "11121122112111",
    "11121221112111", "11131121112111", "12111121112211", "12111121122111", "12121121112111", "11112111112311",
    "11112111122211", "11112111132111", "11112112112211", "11112112122111", "11112211112211", "12112111112211",
    "12112111122111", "12112112112111", "12112211112111", "12122111112111", "13112111112111", "11211111112311",
    "11211111122211", "11211111132111", "11211112112211", "11211112122111", "11211113112111", "11211211112211",
    "11211211122111", "11221111112211", "21111111122211", "21111111132111", "21111112112211", "21111112122111",
    "21111113112111", "21111211122111", "21111212112111", "21121111122111", "21111111221211",
};

// An RSS Limited data character from its fourteen widths (26 modules).
Char limitedChar(const double* w)
{
    static const int oddSum[7] = {17, 13, 9, 15, 11, 19, 7}, oddWidest[7] = {6, 5, 3, 5, 4, 8, 1};
    static const int evenTotal[7] = {28, 728, 6454, 203, 2408, 1, 16632};
    static const int base[7] = {0, 183064, 820064, 1000776, 1491021, 1979845, 1996939};
    std::array<std::array<int, 14>, 2> cand;
    const int n = moduleWidths(w, 14, 26, &cand);
    for (int k = 0; k < n; ++k) {
        const auto& c = cand[static_cast<std::size_t>(k)];
        int odd[7], even[7], so = 0;
        for (int i = 0; i < 7; ++i) {
            odd[i] = c[static_cast<std::size_t>(2 * i)];
            even[i] = c[static_cast<std::size_t>(2 * i + 1)];
            so += odd[i];
        }
        // The odd sum picks the group by its place in the table, which is not sorted. An even sum,
        // or an odd one not listed, finds no group.
        const int g = static_cast<int>(std::find(oddSum, oddSum + 7, so) - oddSum);
        if (g >= 7)
            continue;
        const int vo = rankWidths(odd, 7, oddWidest[g], false), ve = rankWidths(even, 7, 9 - oddWidest[g], true);
        if (vo < 0 || ve < 0 || ve >= evenTotal[g])
            continue;
        Char r;
        r.value = vo * evenTotal[g] + ve + base[g];
        int weight = 1;
        for (int i = 0; i < 14; ++i) {
            // Weights are the powers of three modulo 89, in reading order.
            r.checksum = (r.checksum + c[static_cast<std::size_t>(i)] * weight) % 89;
            weight = weight * 3 % 89;
        }
        return r;
    }
    return {};
}

// Reads the middle character of fourteen widths over 18 modules. It has no rank formula: the
// widths are written as digits and looked up, and the index found is the check value, or -1 if no
// candidate is listed.
int limitedCheck(const double* w)
{
    std::array<std::array<int, 14>, 2> cand;
    const int n = moduleWidths(w, 14, 18, &cand);
    for (int k = 0; k < n; ++k) {
        char s[15] = {0};
        for (int i = 0; i < 14; ++i) {
            const int v = cand[static_cast<std::size_t>(k)][static_cast<std::size_t>(i)];
            if (v > 9)
                return -1;
            s[i] = static_cast<char>('0' + v);
        }
        for (int v = 0; v < 89; ++v)
            if (std::string(s) == kLimitedCheck[v])
                return v;
    }
    return -1;
}

// Tries each bar as the first guard bar g. From there come the left character (g + 1), the check
// character (g + 15), the right character (g + 29), and a closing space and bar (g + 43, g + 44).
// All three characters are read forwards, unlike in RSS-14. The loop starts at 1 because the light
// before the guard is tested too.
void limitedForward(const Runs& r, std::vector<Limited>* out)
{
    const int n = r.size();
    double w[14];
    for (int g = 1; g + 45 < n + 1 && g + 44 < n; ++g) {
        if (!r.dark(g))
            continue;
        // guard bar, 26 + 18 + 26 modules, space and bar: 73 modules
        const double m = (r.edges[static_cast<std::size_t>(g) + 45] - r.edges[static_cast<std::size_t>(g)]) / 73.0;
        if (m <= 0 || !near(r.width(g), 1, m, 0.7) || !near(r.width(g + 43), 1, m, 0.7) ||
            !near(r.width(g + 44), 1, m, 0.7) || r.width(g - 1) < 0.6 * m)
            continue;
        // Five modules of light after the symbol belong to it.
        if (g + 45 < n && r.width(g + 45) < 4.0 * m)
            continue;
        // The light after the last bar must be an element of its own, so a symbol that ends with
        // the last run is not reported.
        if (g + 45 >= n)
            continue;
        double sums[3] = {0, 0, 0};
        for (int k = 0; k < 42; ++k)
            sums[k / 14] += r.width(g + 1 + k);
        if (!near(sums[0], 26, m, 0.15) || !near(sums[1], 18, m, 0.15) || !near(sums[2], 26, m, 0.15))
            continue;
        for (int k = 0; k < 14; ++k)
            w[k] = r.width(g + 15 + k);
        const int check = limitedCheck(w);
        if (check < 0)
            continue;
        for (int k = 0; k < 14; ++k)
            w[k] = r.width(g + 1 + k);
        const Char left = limitedChar(w);
        for (int k = 0; k < 14; ++k)
            w[k] = r.width(g + 29 + k);
        const Char right = limitedChar(w);
        // The factor 20 is 3 to the 14th modulo 89: the right character carries on the weights
        // where the left one stopped.
        if (left.value < 0 || right.value < 0 || (left.checksum + 20 * right.checksum) % 89 != check)
            continue;
        // Character values run from 0 to 2013570, so the pair is a two-digit number in base
        // 2013571. The product passes 32 bits, hence long long.
        long long value = 2013571LL * left.value + right.value;
        if (value >= 2015133531096LL) // linkage to a composite component
            value -= 2015133531096LL;
        Limited l;
        l.text = withCheckDigit(value);
        if (l.text.empty())
            continue;
        l.start = r.edges[static_cast<std::size_t>(g)];
        l.end = r.edges[static_cast<std::size_t>(g) + 45];
        l.module = m;
        out->push_back(l);
        // With the loop's own step this moves on to the light after the symbol, so no search
        // starts inside a symbol already accepted.
        g += 44;
    }
}

} // namespace

// Pairs read forwards come first, then those from the mirrored line. Negating the latter's
// positions puts them back on the original line, which leaves start greater than end.
std::vector<Pair> findPairs(const Runs& runs)
{
    std::vector<Pair> out;
    pairsForward(runs, &out);
    const std::size_t forward = out.size();
    pairsForward(reversedRuns(runs), &out);
    for (std::size_t i = forward; i < out.size(); ++i) {
        out[i].start = -out[i].start;
        out[i].end = -out[i].end;
    }
    return out;
}

// Compares only sides, checksum and finders; whether the two halves lie plausibly near each other
// is not looked at. text is left untouched when one of these tests fails.
bool joinPairs(const Pair& left, const Pair& right, std::string* text)
{
    if (left.right || !right.right)
        return false;
    // The weights run on through all four characters: modulo 79, 3 to the 8th is 4 (the inner
    // factor in each half) and 3 to the 16th is 16.
    int c = (left.checksum + 16 * right.checksum) % 79;
    // The 79 remainders are spread over 81 finder combinations, leaving out 8 (finders 0 and 8)
    // and 72 (8 and 0). The second test has to see the value already raised: 71 becomes 72, then
    // 73, which means finders 8 and 1.
    if (c >= 8)
        ++c;
    if (c >= 72)
        ++c;
    if (left.finder != c / 9 || right.finder != c % 9)
        return false;
    // Outer values lie below 2841 and inner ones below 1597, so a half has 2841 * 1597 = 4537077
    // values and the left half is the high digit.
    long long value = 4537077LL * (1597LL * left.outer + left.inner) + 1597LL * right.outer + right.inner;
    if (value >= 10000000000000LL) // linkage to a composite component
        value -= 10000000000000LL;
    *text = withCheckDigit(value);
    // A value that still has 14 digits after the subtraction gives an empty text, so the halves
    // are refused although their checksum agreed.
    return !text->empty();
}

// As in findPairs, symbols from the mirrored line follow the forward ones and get their positions
// negated back.
std::vector<Limited> findLimited(const Runs& runs)
{
    std::vector<Limited> out;
    limitedForward(runs, &out);
    const std::size_t forward = out.size();
    limitedForward(reversedRuns(runs), &out);
    for (std::size_t i = forward; i < out.size(); ++i) {
        out[i].start = -out[i].start;
        out[i].end = -out[i].end;
    }
    return out;
}

} // namespace databar
} // namespace linear
} // namespace mv
