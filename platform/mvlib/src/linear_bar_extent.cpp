// The height of an EAN or UPC symbol's box: the extent of its data bars. The bar
// energy that places other symbols reaches on through the guard bars, which are longer,
// and the digits printed under the data bars; lines there cross no symbol a reader or
// a grade could use. A line belongs to the data bars while its profile matches the
// profile through the box's middle, each part of it shifted as far as the bars lean.
#include "linear_scan_internal.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace mv {
namespace linear {
namespace scan {

namespace {

constexpr int kParts = 4;          // parts of a line, each matched with its own shift
constexpr double kStep = 0.25;     // the middle profile's sample spacing, pixels
constexpr double kMatch = 0.5;     // least correlation of each part of a line
constexpr int kShiftSteps = 4;     // shift search per line: +- this many kSteps

// Bilinear grey at (x, y); false outside the image or the search domain.
bool greyAt(const cv::Mat& grey, const cv::Mat& known, double x, double y, double* g)
{
    if (!(x >= 0 && y >= 0 && x <= grey.cols - 1.001 && y <= grey.rows - 1.001))
        return false;
    const int x0 = static_cast<int>(x), y0 = static_cast<int>(y);
    if (!known.empty() && !known.ptr<std::uint8_t>(y0)[x0])
        return false;
    const double fx = x - x0, fy = y - y0;
    const std::uint8_t* a = grey.ptr<std::uint8_t>(y0) + x0;
    const std::uint8_t* b = grey.ptr<std::uint8_t>(y0 + 1) + x0;
    *g = (1 - fy) * ((1 - fx) * a[0] + fx * a[1]) + fy * ((1 - fx) * b[0] + fx * b[1]);
    return true;
}

} // namespace

void fitToDataBars(const cv::Mat& grey, const cv::Mat& known, Symbol* sym)
{
    const double ux = sym->dirX, uy = sym->dirY, px = -uy, py = ux;
    const double cx = (sym->cols[0] + sym->cols[2]) / 2, cy = (sym->rows[0] + sym->rows[2]) / 2;
    const double L = sym->halfLength;
    // The lines span the middle of the symbol: its end guards lie outside it.
    const int n = static_cast<int>(1.6 * L);
    if (n < 4 * kParts)
        return;
    const double u0 = -0.8 * L;
    // The middle profile, kStep apart, reaching far enough for the shifts of leaning bars.
    const double refFrom = -2.0 * L;
    const int refN = static_cast<int>(4.0 * L / kStep) + 1;
    std::vector<double> ref(static_cast<std::size_t>(refN), -1.0);
    for (int i = 0; i < refN; ++i) {
        const double u = refFrom + i * kStep;
        double g;
        if (greyAt(grey, known, cx + u * ux, cy + u * uy, &g))
            ref[static_cast<std::size_t>(i)] = g;
    }
    auto refIndex = [&](double u) { return static_cast<int>(std::lround((u - refFrom) / kStep)); };
    const int partLen = n / kParts;
    std::vector<double> line(static_cast<std::size_t>(n));
    // The correlation of part k of the line with the middle profile shifted by s index steps.
    auto correlation = [&](int k, int s) {
        double sa = 0, sb = 0, saa = 0, sbb = 0, sab = 0;
        const int b0 = refIndex(u0 + k * partLen) - s;
        const int stride = static_cast<int>(std::lround(1.0 / kStep));
        for (int i = 0; i < partLen; ++i) {
            const int r = b0 + i * stride;
            if (r < 0 || r >= refN || ref[static_cast<std::size_t>(r)] < 0)
                return -1.0;
            const double a = line[static_cast<std::size_t>(k * partLen + i)], b = ref[static_cast<std::size_t>(r)];
            sa += a;
            sb += b;
            saa += a * a;
            sbb += b * b;
            sab += a * b;
        }
        const double m = partLen;
        const double va = saa - sa * sa / m, vb = sbb - sb * sb / m;
        if (va <= 1e-9 || vb <= 1e-9)
            return 0.0;
        return (sab - sa * sb / m) / std::sqrt(va * vb);
    };
    // From the middle outwards on either side while the lines match.
    const int limit = static_cast<int>(2.5 * L);
    int reach[2] = {0, 0};
    for (int side = 0; side < 2; ++side) {
        const double sign = side ? 1.0 : -1.0;
        int shift[kParts] = {0, 0, 0, 0};
        for (int v = 1; v <= limit; ++v) {
            const double ox = cx + sign * v * px, oy = cy + sign * v * py;
            bool inside = true;
            for (int i = 0; i < n && inside; ++i) {
                const double u = u0 + i;
                inside = greyAt(grey, known, ox + u * ux, oy + u * uy, &line[static_cast<std::size_t>(i)]);
            }
            if (!inside)
                break;
            // Every part must match: a line that leaves the data bars in one part (the
            // digits begin at one end first where the view is oblique) crosses no whole symbol.
            bool match = true;
            int best[kParts];
            for (int k = 0; k < kParts && match; ++k) {
                double top = -1;
                best[k] = shift[k];
                for (int d = -kShiftSteps; d <= kShiftSteps; ++d) {
                    const double c = correlation(k, shift[k] + d);
                    if (c > top) {
                        top = c;
                        best[k] = shift[k] + d;
                    }
                }
                match = top >= kMatch;
            }
            if (!match)
                break;
            std::copy(best, best + kParts, shift);
            reach[side] = v;
        }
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
