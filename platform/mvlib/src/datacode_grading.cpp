// Print-quality grades of a read 2-D symbol from its own sampled grid:
// ISO/IEC 15415 (symbol contrast, modulation, reflectance margin, fixed-pattern
// damage, axial and grid non-uniformity, unused error correction, decode) and
// AIM DPM-1-2006 (cell contrast, cell modulation, minimum reflectance and the
// mean light). Grades are 4 (A) .. 0 (F).

#include "datacode.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace mv::dc {

namespace {

int uecGrade(double uec) { return gradeAtLeast(uec, {0.62, 0.50, 0.37, 0.25}); }

// Threshold splitting two classes of reflectance (Otsu over 256 bins).
double splitThreshold(const std::vector<float>& values)
{
    std::array<double, 256> hist{};
    for (float v : values)
        hist[static_cast<std::size_t>(std::clamp(static_cast<int>(v * 255.0f + 0.5f), 0, 255))] += 1;
    return (otsuBin(hist, static_cast<double>(values.size()), 127) + 0.5) / 255.0;
}

// Modulation (cell modulation) with the error correction: codewords graded by
// their worst module; at each level, the codewords below it are spent from the
// error correction the symbol has (ecc: the codewords are known).
int modulationGrade(const Sampled& d, const std::vector<int>& grades, bool ecc)
{
    const std::size_t n = d.refl.size();
    int modGrade = 0;
    if (ecc) {
        // Per codeword its worst module's grade; -1 for a codeword without modules.
        int words = 0;
        for (std::size_t i = 0; i < n; ++i)
            words = std::max(words, d.codeword[i] / 8 + 1);
        std::vector<int> cwGrade(static_cast<std::size_t>(words), -1);
        for (std::size_t i = 0; i < n; ++i)
            if (d.codeword[i] >= 0) {
                int& cg = cwGrade[static_cast<std::size_t>(d.codeword[i] / 8)];
                cg = cg < 0 ? grades[i] : std::min(cg, grades[i]);
            }
        for (int g = 4; g >= 1 && modGrade == 0; --g) {
            std::vector<int> below(d.blockEcc.size(), 0);
            for (std::size_t w = 0; w < cwGrade.size(); ++w)
                if (cwGrade[w] >= 0 && cwGrade[w] < g && w < d.block.size())
                    ++below[static_cast<std::size_t>(d.block[w])];
            double uec = 1;
            for (std::size_t b = 0; b < below.size(); ++b)
                uec = std::min(uec, 1.0 - 2.0 * below[b] / std::max(1, d.blockEcc[b]));
            modGrade = std::max(modGrade, std::min(g, uecGrade(uec)));
        }
    } else {
        // Without codewords: the level that all but 5 % of the data modules reach.
        std::vector<int> data;
        for (std::size_t i = 0; i < n; ++i)
            if (!d.fixed[i])
                data.push_back(grades[i]);
        if (!data.empty()) {
            std::sort(data.begin(), data.end());
            modGrade = data[data.size() / 20];
        }
    }
    return modGrade;
}

// Unused error correction: the grade of the block that used the most of its own.
int unusedEccGrade(const Sampled& d)
{
    double u = 1;
    for (std::size_t b = 0; b < d.blockEcc.size() && b < d.blockErrors.size(); ++b)
        u = std::min(u, 1.0 - 2.0 * d.blockErrors[b] / std::max(1, d.blockEcc[b]));
    return uecGrade(u);
}

} // namespace

std::vector<double> gradeSymbol(const Symbol& s, bool aimDpm)
{
    const Sampled& d = s.sampled;
    const std::size_t n = d.refl.size();
    if (n == 0 || d.dark.size() != n || d.fixed.size() != n)
        return {};
    std::vector<float> all = d.refl;
    all.insert(all.end(), d.quiet.begin(), d.quiet.end());
    const auto mm = std::minmax_element(all.begin(), all.end());
    const double rmin = *mm.first, rmax = *mm.second;
    double gt, scale, contrastValue, meanLight = 0;
    if (aimDpm) {
        gt = splitThreshold(all);
        double sl = 0, sd = 0;
        int nl = 0, nd = 0;
        for (float v : all)
            (v >= gt ? (sl += v, ++nl) : (sd += v, ++nd));
        const double ml = nl ? sl / nl : 0, md = nd ? sd / nd : 0;
        // The split only names the classes; the threshold lies midway between their means.
        gt = (ml + md) / 2;
        meanLight = ml;
        scale = ml - md;
        contrastValue = ml > 0 ? (ml - md) / ml : 0;
    } else {
        gt = (rmax + rmin) / 2;
        scale = rmax - rmin;
        contrastValue = scale;
    }
    const int contrastGrade = aimDpm ? gradeAtLeast(contrastValue, {0.30, 0.25, 0.20, 0.15})
                                     : gradeAtLeast(contrastValue, {0.70, 0.55, 0.40, 0.20});
    // Grade of one module: how far its reflectance lies from the threshold on the
    // side the decoded symbol says; the wrong side is F.
    auto moduleGrade = [&](double r, bool on) {
        if (scale <= 1e-6)
            return 0;
        const bool expectLow = on != s.inverted;
        if ((r < gt) != expectLow)
            return 0;
        return gradeAtLeast(2 * std::fabs(r - gt) / scale, {0.50, 0.40, 0.30, 0.20});
    };
    std::vector<int> grades(n);
    for (std::size_t i = 0; i < n; ++i)
        grades[i] = moduleGrade(d.refl[i], d.dark[i] != 0);

    const bool ecc = d.eccKnown && !d.blockEcc.empty() && !d.block.empty();
    const int modGrade = modulationGrade(d, grades, ecc);
    // Fixed-pattern damage, per segment (a byte); the quiet zone is one more segment.
    constexpr int kQuietSegment = 256;
    std::array<std::pair<int, int>, kQuietSegment + 1> segs{}; // segment -> (damaged, total)
    for (std::size_t i = 0; i < n; ++i)
        if (d.fixed[i]) {
            auto& sg = segs[d.fixed[i]];
            sg.first += grades[i] == 0;
            ++sg.second;
        }
    for (float q : d.quiet) {
        auto& sg = segs[kQuietSegment];
        sg.first += moduleGrade(q, false) == 0;
        ++sg.second;
    }
    int fpd = 4;
    for (int seg = 0; seg <= kQuietSegment; ++seg) {
        const std::pair<int, int>& dt = segs[static_cast<std::size_t>(seg)];
        if (dt.second == 0)
            continue;
        const double ratio = static_cast<double>(dt.first) / dt.second;
        int g;
        if (s.kind == Kind::QR && seg >= 1 && seg <= 3)
            g = dt.first == 0 ? 4 : dt.first == 1 ? 3 : dt.first == 2 ? 2 : dt.first == 3 ? 1 : 0;
        else if (s.kind == Kind::QR)
            g = gradeAtMost(ratio, {0.0, 0.07, 0.11, 0.14});
        else
            g = gradeAtMost(ratio, {0.0, 0.09, 0.13, 0.17});
        fpd = std::min(fpd, g);
    }
    const double mean = (d.axialX + d.axialY) / 2;
    const double an = mean > 0 ? std::fabs(d.axialX - d.axialY) / mean : 1.0;
    const int anGrade = gradeAtMost(an, {0.06, 0.08, 0.10, 0.12});
    const int gnGrade = gradeAtMost(d.gridDeviation, {0.38, 0.50, 0.63, 0.75});
    const int uec = ecc ? unusedEccGrade(d) : -1;
    const int decode = 4;
    int overall = std::min({contrastGrade, modGrade, fpd, decode, anGrade, gnGrade});
    if (uec >= 0)
        overall = std::min(overall, uec);
    // ISO/IEC 15415's reflectance margin grades the modules as modulation does, on
    // the side the decoded symbol gives them: it is within the modulation grade here.
    if (aimDpm && meanLight < 0.05)
        overall = 0; // minimum reflectance
    std::vector<double> out = {static_cast<double>(overall), static_cast<double>(contrastGrade),
                               static_cast<double>(modGrade),  static_cast<double>(fpd),
                               static_cast<double>(decode),    static_cast<double>(anGrade),
                               static_cast<double>(gnGrade),   static_cast<double>(uec)};
    if (aimDpm)
        out.push_back(meanLight);
    return out;
}

int gradeAtLeast(double v, std::initializer_list<double> limits)
{
    int g = 4;
    for (double l : limits) {
        if (v >= l)
            return g;
        --g;
    }
    return 0;
}

int gradeAtMost(double v, std::initializer_list<double> limits)
{
    int g = 4;
    for (double l : limits) {
        if (v <= l)
            return g;
        --g;
    }
    return 0;
}

int otsuBin(const std::array<double, 256>& hist, double total, int fallback)
{
    double sumAll = 0;
    for (int i = 0; i < 256; ++i)
        sumAll += i * hist[static_cast<std::size_t>(i)];
    double wB = 0, sumB = 0, best = -1;
    int t = fallback;
    for (int i = 0; i < 256; ++i) {
        wB += hist[static_cast<std::size_t>(i)];
        if (wB == 0)
            continue;
        const double wF = total - wB;
        if (wF == 0)
            break;
        sumB += i * hist[static_cast<std::size_t>(i)];
        const double mB = sumB / wB, mF = (sumAll - sumB) / wF;
        const double between = wB * wF * (mB - mF) * (mB - mF);
        if (between > best) {
            best = between;
            t = i;
        }
    }
    return t;
}

} // namespace mv::dc
