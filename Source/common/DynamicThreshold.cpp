/*
 * Derives a grey interval from an image by splitting its grey histogram into a dark and a bright
 * class. twoClassSplit does the counting and the search for the split, and the two public split
 * functions copy from its result what the caller asked for. ComputeDynamicThreshold is a separate
 * second step: it takes a split value and the class means, shifts the split by a factor and
 * returns the interval. It reads no image, so its inputs can come from either split function.
 */
#include "DynamicThreshold.h"
#include "Log.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

struct Split
{
    unsigned char threshold = 0;
    double means[2] = {0.0, 0.0};
    double variances[2] = {0.0, 0.0};
};

// Turns running sums into mean and variance: w is the class weight, s1 and s2 the weighted sums of
// the bin index and its square. With w 0.5, s1 2 and s2 10 the mean is 4 and the variance 20 - 16
// = 4.
void classStats(double w, double s1, double s2, double* mean, double* variance)
{
    // A class this light counts as empty. This avoids dividing by zero or by the small remainder
    // that repeated subtraction can leave in a weight.
    if (w <= 0.00001) {
        *mean = 0.0;
        *variance = 0.0;
        return;
    }
    *mean = s1 / w;
    *variance = s2 / w - *mean * *mean;
}

int twoClassSplit(const CImage* image, const CRoi* region, int binWidth, Split* out)
{
    if (!image || image->m_eColor != COLOR_SINGLE) {
        LogMessage(1, "Error: Invalid image color!\n");
        return -1;
    }
    if (!image->m_pPlane[0] || image->m_nRows < 1 || image->m_nCols < 1) {
        LogMessage(1, "Error: Invalid image pointer!\n");
        return -1;
    }
    if (region) {
        const int type = region->GetType();
        // Circles and rectangles must lie fully inside the image; a masked rectangle is clipped
        // during the scan instead. Other types are refused.
        if (type == ROI_CIRCLE || type == ROI_RECTANGLE) {
            if (!region->IsInsideImage(image->m_nRows, image->m_nCols)) {
                LogMessage(1, "Error: Search ROI not completely inside image!\n");
                return -1;
            }
        } else if (type != ROI_RECTANGLE_MASK) {
            LogMessage(1, "Error: Bad ROI type!\n");
            return -1;
        }
    }
    if (binWidth < 1) {
        LogMessage(1, "Error: Invalid bin width!\n");
        return -1;
    }
    // m is the index of the last bin. With binWidth 10, m is 25 and there are 26 bins, the last
    // holding only the greys 250 to 255.
    const int m = 255 / binWidth;
    const int n = m + 1;

    // Grey histogram first (256 counts), then binned.
    uint64_t grey[256] = {0};
    const unsigned char* plane = image->m_pPlane[0];
    const int rows = image->m_nRows, cols = image->m_nCols;
    if (region) {
        int *lr = nullptr, *lf = nullptr, *ll = nullptr, count = 0;
        region->GetScanLines(&lr, &lf, &ll, &count);
        for (int i = 0; i < count; ++i) {
            // A masked rectangle may reach beyond the image: those pixels are skipped, never read.
            const int y = lr[i];
            if (y < 0 || y >= rows)
                continue;
            // Both ends of a scan line are inclusive. A line wholly outside the columns gives x0 >
            // x1, and the loop does not run.
            const int x0 = std::max(lf[i], 0), x1 = std::min(ll[i], cols - 1);
            const unsigned char* p = plane + static_cast<size_t>(y) * cols;
            for (int x = x0; x <= x1; ++x)
                ++grey[p[x]];
        }
        FreeScanLines(lr, lf, ll);
    } else {
        const size_t total = static_cast<size_t>(rows) * cols;
        for (size_t i = 0; i < total; ++i)
            ++grey[plane[i]];
    }
    std::vector<double> p(n, 0.0);
    uint64_t N = 0;
    for (int g = 0; g < 256; ++g) {
        p[g / binWidth] += double(grey[g]);
        N += grey[g];
    }
    *out = Split();
    // N is 0 when no pixel was counted, and m is 0 when binWidth exceeds 255. Returning here also
    // avoids dividing by N below.
    if (N == 0 || m == 0)
        return 0; // no split: threshold 0
    double P = 0.0;
    for (int k = 0; k < n; ++k) {
        p[k] /= double(N);
        P += p[k];
    }
    const double r = P / n;

    double wA = 0, sA1 = 0, sA2 = 0, wB = 0, sB1 = 0, sB2 = 0;
    // Class B starts with every bin and class A with none; the loop below then moves one bin at a
    // time, so each candidate split costs constant time.
    for (int k = 0; k < n; ++k) {
        wB += p[k];
        sB1 += k * p[k];
        sB2 += double(k) * k * p[k];
    }
    int best = -1;
    double bestJ = -1.0;
    for (int t = 0; t < m; ++t) {
        // bin t moves from class B to class A
        wA += p[t];
        sA1 += t * p[t];
        sA2 += double(t) * t * p[t];
        wB -= p[t];
        sB1 -= t * p[t];
        sB2 -= double(t) * t * p[t];
        double muA, varA, muB, varB;
        classStats(wA, sA1, sA2, &muA, &varA);
        classStats(wB, sB1, sB2, &muB, &varB);
        const double J = (wA * (muA - r) * (muA - r) + wB * (muB - r) * (muB - r)) / (varA * wA + wB * varB);
        // The strict comparison keeps the lowest split on a tie, and a NaN score never wins.
        if (J > bestJ) {
            bestJ = J;
            best = t;
            // The sums work in bin indexes, so means are scaled by binWidth and variances by its
            // square. Bin 5 of width 10 counts as grey 50.
            out->means[0] = binWidth * muA;
            out->means[1] = binWidth * muB;
            out->variances[0] = varA * binWidth * binWidth;
            out->variances[1] = varB * binWidth * binWidth;
        }
    }
    // The threshold is the first grey of the bright class: with width 10 and best 4, bins 0 to 4
    // cover 0 to 49 and the result is 50. As best is at most m - 1, the product never exceeds 255.
    out->threshold = static_cast<unsigned char>(binWidth * (best + 1));
    return 0;
}

} // namespace

int ComputeTwoClassThreshold(const CImage* image, const CRoi* region, int binWidth, unsigned char* threshold,
                             double* means)
{
    Split s;
    if (twoClassSplit(image, region, binWidth, &s) != 0)
        return -1;
    // Outputs are written only after a successful split; on -1 the caller's values are untouched.
    if (threshold)
        *threshold = s.threshold;
    if (means) {
        means[0] = s.means[0];
        means[1] = s.means[1];
    }
    return 0;
}

int ComputeRoiGreyStatistics(const CRoi* region, const CImage* image, unsigned char* split, double* means,
                             double* deviations)
{
    Split s;
    if (twoClassSplit(image, region, 1, &s) != 0)
        return -1;
    if (split)
        *split = s.threshold;
    if (means) {
        means[0] = s.means[0];
        means[1] = s.means[1];
    }
    if (deviations) {
        // Rounding can make the variance of a nearly uniform class slightly negative, and the
        // square root would then be NaN.
        deviations[0] = std::sqrt(std::max(s.variances[0], 0.0));
        deviations[1] = std::sqrt(std::max(s.variances[1], 0.0));
    }
    return 0;
}

void ComputeDynamicThreshold(unsigned char threshold, double factor, const double* means, int polarity,
                             unsigned char* low, unsigned char* high)
{
    double g = threshold;
    const double a = std::fabs(factor);
    // Without means both targets equal the split itself, so the factor has no effect.
    const double dark = means ? means[0] : g;
    const double bright = means ? means[1] : g;
    // With split 100, means 40 and 180 and factor 0.5, polarity 1 moves up to 140 and gives [140,
    // 255], while polarity 0 moves down to 70 and gives [0, 70]. Factor -0.5 with polarity 0 moves
    // up instead, giving [0, 140].
    if ((polarity == 1 && factor >= 0) || (polarity == 0 && factor <= 0))
        g = g + a * (bright - g);
    else
        g = g - a * (g - dark);
    const double clamped = std::min(std::max(std::trunc(g), 0.0), 255.0); // NaN stays NaN
    // Only NaN differs from itself; it is mapped to 0 because converting it to int is undefined.
    const int v = clamped == clamped ? static_cast<int>(clamped) : 0;
    if (polarity == 0) {
        if (low)
            *low = 0;
        if (high)
            *high = static_cast<unsigned char>(v);
    } else {
        if (low)
            *low = static_cast<unsigned char>(v);
        if (high)
            *high = 255;
    }
}
