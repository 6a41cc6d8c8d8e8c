// Module grids of read symbols: fitting a grid to four corners, sampling the
// modules, the Data Matrix ECC 200 codeword layout and Reed-Solomon correction.

#include "datacode.h"

#include <dmtx.h>

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <tuple>

namespace mv::dc {

cv::Point2d Grid::at(double u, double v) const
{
    const double x = H(0, 0) * u + H(0, 1) * v + H(0, 2);
    const double y = H(1, 0) * u + H(1, 1) * v + H(1, 2);
    double w = H(2, 0) * u + H(2, 1) * v + H(2, 2);
    if (std::fabs(w) < 1e-12)
        w = 1e-12;
    return {x / w, y / w};
}

Grid Grid::fromCorners(const cv::Point2d corners[4], int rows, int cols)
{
    Grid g;
    const cv::Point2f src[4] = {{0.f, 0.f}, {static_cast<float>(cols), 0.f},
                                {static_cast<float>(cols), static_cast<float>(rows)}, {0.f, static_cast<float>(rows)}};
    cv::Point2f dst[4];
    for (int i = 0; i < 4; ++i)
        dst[i] = cv::Point2f(static_cast<float>(corners[i].x), static_cast<float>(corners[i].y));
    const cv::Mat m = cv::getPerspectiveTransform(src, dst);
    if (m.empty() || !cv::checkRange(m))
        return g;
    g.H = cv::Matx33d(m);
    g.rows = rows;
    g.cols = cols;
    return g;
}

double Symbol::orientation() const
{
    const cv::Point2d d = corners[1] - corners[0];
    return std::atan2(-d.y, d.x);
}

namespace {

double pixel(const cv::Mat& g, cv::Point2d p)
{
    if (!(p.x >= 0 && p.y >= 0 && p.x <= g.cols - 1 && p.y <= g.rows - 1))
        return -1.0;
    const int x0 = static_cast<int>(p.x), y0 = static_cast<int>(p.y);
    const int x1 = std::min(x0 + 1, g.cols - 1), y1 = std::min(y0 + 1, g.rows - 1);
    const double fx = p.x - x0, fy = p.y - y0;
    auto at = [&](int x, int y) { return static_cast<double>(g.ptr<std::uint8_t>(y)[x]); };
    return ((1 - fy) * ((1 - fx) * at(x0, y0) + fx * at(x1, y0)) + fy * ((1 - fx) * at(x0, y1) + fx * at(x1, y1))) /
           255.0;
}

// Mean reflectance of a small aperture (half a module wide) at module point (u, v).
double aperture(const cv::Mat& g, const Grid& grid, double u, double v)
{
    double sum = 0;
    int n = 0;
    for (double du : {-0.2, 0.0, 0.2})
        for (double dv : {-0.2, 0.0, 0.2}) {
            const double r = pixel(g, grid.at(u + du, v + dv));
            if (r >= 0) {
                sum += r;
                ++n;
            }
        }
    return n ? sum / n : -1.0;
}

// --- Galois field and Reed-Solomon ------------------------------------------------------------

struct Field {
    std::array<int, 512> exp{};
    std::array<int, 256> log{};
    explicit Field(int primitive)
    {
        int x = 1;
        for (int i = 0; i < 255; ++i) {
            exp[static_cast<std::size_t>(i)] = x;
            log[static_cast<std::size_t>(x)] = i;
            x <<= 1;
            if (x & 0x100)
                x ^= primitive;
        }
        for (int i = 255; i < 512; ++i)
            exp[static_cast<std::size_t>(i)] = exp[static_cast<std::size_t>(i - 255)];
    }
    int mul(int a, int b) const
    {
        return a && b ? exp[static_cast<std::size_t>(log[static_cast<std::size_t>(a)] + log[static_cast<std::size_t>(b)])] : 0;
    }
    int div(int a, int b) const
    {
        return a && b ? exp[static_cast<std::size_t>((log[static_cast<std::size_t>(a)] - log[static_cast<std::size_t>(b)] + 255) % 255)] : 0;
    }
    int pow(int n) const { return exp[static_cast<std::size_t>(((n % 255) + 255) % 255)]; }
    int eval(const std::vector<int>& lowFirst, int x) const
    {
        int y = 0;
        for (std::size_t i = lowFirst.size(); i-- > 0;)
            y = mul(y, x) ^ lowFirst[i];
        return y;
    }
};

const Field& field(int primitive)
{
    static const Field dm(0x12D), qr(0x11D);
    return primitive == 0x12D ? dm : qr;
}

int correctBlock(std::vector<int>* block, int nsym, int primitive, int fcr)
{
    const Field& f = field(primitive);
    std::vector<int>& msg = *block;
    const int n = static_cast<int>(msg.size());
    if (nsym <= 0 || n <= nsym || n > 255)
        return -1;
    for (int& v : msg)
        v &= 0xFF;
    auto syndromes = [&]() {
        std::vector<int> s(static_cast<std::size_t>(nsym), 0);
        for (int j = 0; j < nsym; ++j) {
            const int a = f.pow(fcr + j);
            int y = 0;
            for (int k = 0; k < n; ++k)
                y = f.mul(y, a) ^ msg[static_cast<std::size_t>(k)];
            s[static_cast<std::size_t>(j)] = y;
        }
        return s;
    };
    const std::vector<int> S = syndromes();
    if (std::all_of(S.begin(), S.end(), [](int v) { return v == 0; }))
        return 0;
    // Berlekamp-Massey.
    std::vector<int> C{1}, B{1};
    int L = 0, m = 1, b = 1;
    for (int i = 0; i < nsym; ++i) {
        int d = S[static_cast<std::size_t>(i)];
        for (int k = 1; k <= L && k < static_cast<int>(C.size()); ++k)
            d ^= f.mul(C[static_cast<std::size_t>(k)], S[static_cast<std::size_t>(i - k)]);
        if (d == 0) {
            ++m;
            continue;
        }
        const int coef = f.div(d, b);
        std::vector<int> T = C;
        if (C.size() < B.size() + static_cast<std::size_t>(m))
            C.resize(B.size() + static_cast<std::size_t>(m), 0);
        for (std::size_t k = 0; k < B.size(); ++k)
            C[k + static_cast<std::size_t>(m)] ^= f.mul(coef, B[k]);
        if (2 * L <= i) {
            L = i + 1 - L;
            B = T;
            b = d;
            m = 1;
        } else {
            ++m;
        }
    }
    if (2 * L > nsym)
        return -1;
    C.resize(static_cast<std::size_t>(L) + 1, 0);
    // Chien search: error at index k has locator alpha^(n-1-k).
    std::vector<int> positions;
    for (int k = 0; k < n; ++k)
        if (f.eval(C, f.pow(-(n - 1 - k))) == 0)
            positions.push_back(k);
    if (static_cast<int>(positions.size()) != L)
        return -1;
    // Forney.
    std::vector<int> omega(static_cast<std::size_t>(nsym), 0);
    for (int i = 0; i < nsym; ++i)
        for (int j = 0; j <= L && j <= i; ++j)
            omega[static_cast<std::size_t>(i)] ^= f.mul(S[static_cast<std::size_t>(i - j)], C[static_cast<std::size_t>(j)]);
    std::vector<int> deriv(static_cast<std::size_t>(std::max(L, 1)), 0);
    for (int i = 1; i <= L; i += 2)
        deriv[static_cast<std::size_t>(i - 1)] = C[static_cast<std::size_t>(i)];
    for (int k : positions) {
        const int xInv = f.pow(-(n - 1 - k));
        const int den = f.eval(deriv, xInv);
        if (den == 0)
            return -1;
        const int e = f.mul(f.pow((n - 1 - k) * (1 - fcr)), f.div(f.eval(omega, xInv), den));
        msg[static_cast<std::size_t>(k)] ^= e;
    }
    const std::vector<int> S2 = syndromes();
    if (!std::all_of(S2.begin(), S2.end(), [](int v) { return v == 0; }))
        return -1;
    return L;
}

// --- Data Matrix ECC 200 ----------------------------------------------------------------------

struct DmSize {
    int idx, rows, cols, regionRows, regionCols, mapRows, mapCols, blocks, blockEcc, dataWords;
};

const std::vector<DmSize>& dmSizes()
{
    static const std::vector<DmSize> sizes = [] {
        std::vector<DmSize> v;
        for (int i = 0; i < DmtxSymbolSquareCount + DmtxSymbolRectCount; ++i) {
            DmSize s;
            s.idx = i;
            s.rows = dmtxGetSymbolAttribute(DmtxSymAttribSymbolRows, i);
            s.cols = dmtxGetSymbolAttribute(DmtxSymAttribSymbolCols, i);
            s.regionRows = dmtxGetSymbolAttribute(DmtxSymAttribDataRegionRows, i);
            s.regionCols = dmtxGetSymbolAttribute(DmtxSymAttribDataRegionCols, i);
            s.mapRows = dmtxGetSymbolAttribute(DmtxSymAttribMappingMatrixRows, i);
            s.mapCols = dmtxGetSymbolAttribute(DmtxSymAttribMappingMatrixCols, i);
            s.blocks = dmtxGetSymbolAttribute(DmtxSymAttribInterleavedBlocks, i);
            s.blockEcc = dmtxGetSymbolAttribute(DmtxSymAttribBlockErrorWords, i);
            s.dataWords = dmtxGetSymbolAttribute(DmtxSymAttribSymbolDataWords, i);
            if (s.rows > 0 && s.cols > 0 && s.regionRows > 0 && s.regionCols > 0 && s.blocks > 0)
                v.push_back(s);
        }
        return v;
    }();
    return sizes;
}

const DmSize* dmSize(int rows, int cols)
{
    for (const DmSize& s : dmSizes())
        if (s.rows == rows && s.cols == cols)
            return &s;
    return nullptr;
}

// ECC 200 module placement (nrow x ncol mapping matrix): 10 * codeword(1..) + bit(1..8), or 1 for
// the fixed dark corner modules, 0 for the fixed light ones.
std::vector<int> dmPlacement(int nrow, int ncol)
{
    std::vector<int> a(static_cast<std::size_t>(nrow * ncol), 0);
    auto module = [&](int row, int col, int chr, int bit) {
        if (row < 0) {
            row += nrow;
            col += 4 - ((nrow + 4) % 8);
        }
        if (col < 0) {
            col += ncol;
            row += 4 - ((ncol + 4) % 8);
        }
        if (row < 0 || col < 0 || row >= nrow || col >= ncol)
            return;
        a[static_cast<std::size_t>(row * ncol + col)] = 10 * chr + bit;
    };
    auto utah = [&](int row, int col, int chr) {
        module(row - 2, col - 2, chr, 1);
        module(row - 2, col - 1, chr, 2);
        module(row - 1, col - 2, chr, 3);
        module(row - 1, col - 1, chr, 4);
        module(row - 1, col, chr, 5);
        module(row, col - 2, chr, 6);
        module(row, col - 1, chr, 7);
        module(row, col, chr, 8);
    };
    auto corner = [&](int which, int chr) {
        static const int pos[4][8][2] = {
            {{-1, 0}, {-1, 1}, {-1, 2}, {0, -2}, {0, -1}, {1, -1}, {2, -1}, {3, -1}},
            {{-3, 0}, {-2, 0}, {-1, 0}, {0, -4}, {0, -3}, {0, -2}, {0, -1}, {1, -1}},
            {{-3, 0}, {-2, 0}, {-1, 0}, {0, -2}, {0, -1}, {1, -1}, {2, -1}, {3, -1}},
            {{-1, 0}, {-1, -1}, {0, -3}, {0, -2}, {0, -1}, {1, -3}, {1, -2}, {1, -1}}};
        for (int k = 0; k < 8; ++k) {
            int r = pos[which][k][0], c = pos[which][k][1];
            if (r < 0)
                r += nrow;
            if (c < 0)
                c += ncol;
            module(r, c, chr, k + 1);
        }
    };
    int chr = 1, row = 4, col = 0;
    do {
        if (row == nrow && col == 0)
            corner(0, chr++);
        if (row == nrow - 2 && col == 0 && ncol % 4)
            corner(1, chr++);
        if (row == nrow - 2 && col == 0 && ncol % 8 == 4)
            corner(2, chr++);
        if (row == nrow + 4 && col == 2 && !(ncol % 8))
            corner(3, chr++);
        do {
            if (row < nrow && col >= 0 && row >= 0 && col < ncol && !a[static_cast<std::size_t>(row * ncol + col)])
                utah(row, col, chr++);
            row -= 2;
            col += 2;
        } while (row >= 0 && col < ncol);
        row += 1;
        col += 3;
        do {
            if (row >= 0 && col < ncol && row < nrow && col >= 0 && !a[static_cast<std::size_t>(row * ncol + col)])
                utah(row, col, chr++);
            row += 2;
            col -= 2;
        } while (row < nrow && col >= 0);
        row += 3;
        col += 1;
    } while (row < nrow || col < ncol);
    if (!a[static_cast<std::size_t>(nrow * ncol - 1)]) {
        a[static_cast<std::size_t>(nrow * ncol - 1)] = 1;
        a[static_cast<std::size_t>(nrow * ncol - ncol - 2)] = 1;
    }
    return a;
}

// Fixed pattern of a Data Matrix module (r from the top): 1 dark, 0 light, -1 data.
// seg receives the segment: 1 solid left, 2 solid bottom, 3 clock top, 4 clock right.
int dmFixed(const DmSize& s, int r, int c, int* seg)
{
    const int rr = r % (s.regionRows + 2), cc = c % (s.regionCols + 2);
    *seg = 0;
    if (cc == 0) {
        *seg = 1;
        return 1;
    }
    if (rr == s.regionRows + 1) {
        *seg = 2;
        return 1;
    }
    if (rr == 0) {
        *seg = 3;
        return cc % 2 == 0;
    }
    if (cc == s.regionCols + 1) {
        *seg = 4;
        return rr % 2 == 1;
    }
    return -1;
}

// --- QR Code ----------------------------------------------------------------------------------

// Fixed pattern of a QR module: 1 dark, 0 light, -1 other (data, format, version).
int qrFixed(int dim, int r, int c, int* seg)
{
    *seg = 0;
    const int corners[3][2] = {{0, 0}, {0, dim - 7}, {dim - 7, 0}};
    for (int k = 0; k < 3; ++k) {
        const int dr = r - corners[k][0], dc = c - corners[k][1];
        if (dr >= -1 && dr <= 7 && dc >= -1 && dc <= 7) {
            *seg = k + 1;
            if (dr < 0 || dr > 6 || dc < 0 || dc > 6)
                return 0; // separator
            const int ring = std::min(std::min(dr, 6 - dr), std::min(dc, 6 - dc));
            return ring != 1;
        }
    }
    if (r == 6 && c >= 8 && c <= dim - 9) {
        *seg = 4;
        return c % 2 == 0;
    }
    if (c == 6 && r >= 8 && r <= dim - 9) {
        *seg = 4;
        return r % 2 == 0;
    }
    return -1;
}

int fixedPattern(Kind kind, const DmSize* dm, int rows, int cols, int r, int c, int* seg)
{
    if (kind == Kind::DataMatrix)
        return dm ? dmFixed(*dm, r, c, seg) : -1;
    return qrFixed(cols, r, c, seg);
}

// Fixed-pattern modules of a symbol size: (row, column, expected dark), built
// once per size, so that scoring a grid samples only these.
struct FixedModule {
    int r, c;
    bool dark;
};

const std::vector<FixedModule>& fixedModules(Kind kind, const DmSize* dm, int rows, int cols)
{
    static std::mutex mutex;
    static std::map<std::tuple<int, int, int>, std::vector<FixedModule>> cache;
    std::lock_guard<std::mutex> lock(mutex);
    auto& list = cache[{static_cast<int>(kind), rows, cols}];
    if (list.empty()) {
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c) {
                int seg = 0;
                const int expect = fixedPattern(kind, dm, rows, cols, r, c, &seg);
                if (expect >= 0)
                    list.push_back({r, c, expect == 1});
            }
    }
    return list;
}

// Fraction of fixed-pattern modules of a grid that read as expected; -1 as soon as
// the misses rule out reaching `need` (most sizes tried on a window without a
// symbol fail within their first modules).
double fixedScore(const cv::Mat& g, const Grid& grid, Kind kind, const DmSize* dm, double threshold, bool inverted,
                  double need)
{
    const std::vector<FixedModule>& fixed = fixedModules(kind, dm, grid.rows, grid.cols);
    const double n = static_cast<double>(fixed.size());
    const double missesAllowed = (1.0 - need) * n + 1e-6;
    int good = 0, missed = 0;
    for (const FixedModule& m : fixed) {
        const double v = pixel(g, grid.centre(m.r, m.c));
        const bool dark = inverted ? v > threshold : v < threshold;
        if (v >= 0 && dark == m.dark) {
            ++good;
        } else if (++missed > missesAllowed) {
            return -1.0;
        }
    }
    return fixed.empty() ? 0.0 : good / n;
}

// An alternating track (clock or timing pattern) between module points (u0, v0)
// and (u1, v1), the centres of its first and last module: the module edges found
// along it give the track's true pitch (as a factor of the grid's) and the
// largest deviation of a measured module centre from an even spacing, in modules.
struct Track {
    double scale = 1.0;
    double deviation = 0.0;
};

Track measureTrack(const cv::Mat& g, const Grid& grid, double u0, double v0, double u1, double v1, int modules,
                   double threshold)
{
    Track t;
    if (modules < 3)
        return t;
    const double du = (u1 - u0) / (modules - 1), dv = (v1 - v0) / (modules - 1);
    // Profile from half a module before the first centre to half after the last, 10 samples a module.
    std::vector<double> prof;
    const int steps = modules * 10;
    for (int i = 0; i <= steps; ++i) {
        const double s = -0.5 + static_cast<double>(i) / 10.0;
        prof.push_back(pixel(g, grid.at(u0 + s * du, v0 + s * dv)));
    }
    std::vector<double> edges; // module units from the track's start edge
    for (std::size_t i = 1; i < prof.size(); ++i) {
        if (prof[i - 1] < 0 || prof[i] < 0)
            continue;
        const double a = prof[i - 1] - threshold, b = prof[i] - threshold;
        if ((a < 0) != (b < 0))
            edges.push_back((static_cast<double>(i - 1) + a / (a - b)) / 10.0);
    }
    // The edge nearest to each expected one (k = 1 .. modules-1).
    std::vector<double> near(static_cast<std::size_t>(modules + 1), -1.0);
    std::vector<double> ks, es;
    for (int k = 1; k < modules; ++k) {
        double best = 1e9;
        for (double e : edges)
            if (std::fabs(e - k) < std::fabs(best - k))
                best = e;
        if (std::fabs(best - k) < 0.9) {
            near[static_cast<std::size_t>(k)] = best;
            ks.push_back(k);
            es.push_back(best);
        }
    }
    if (ks.size() < 2) {
        t.deviation = 1.0;
        return t;
    }
    // Least-squares line e = a + b k through the edges found.
    double sk = 0, se = 0, skk = 0, ske = 0;
    for (std::size_t i = 0; i < ks.size(); ++i) {
        sk += ks[i];
        se += es[i];
        skk += ks[i] * ks[i];
        ske += ks[i] * es[i];
    }
    const double n = static_cast<double>(ks.size());
    const double den = n * skk - sk * sk;
    const double b = den != 0 ? (n * ske - sk * se) / den : 1.0, a = (se - b * sk) / n;
    t.scale = b;
    for (int k = 1; k + 1 < modules; ++k) {
        const double e0 = near[static_cast<std::size_t>(k)], e1 = near[static_cast<std::size_t>(k + 1)];
        if (e0 < 0 || e1 < 0) {
            t.deviation = std::max(t.deviation, 0.9);
            continue;
        }
        t.deviation = std::max(t.deviation, std::fabs((e0 + e1) / 2 - (a + b * (k + 0.5))));
    }
    return t;
}

// --- QR Code codewords -----------------------------------------------------------------------

// Error-correction blocks per version (1..40) and level (L, M, Q, H): check
// codewords per block, then the count and data codewords of the two block groups.
const int kQrBlocks[40][4][5] = {
    {{7, 1, 19, 0, 0}, {10, 1, 16, 0, 0}, {13, 1, 13, 0, 0}, {17, 1, 9, 0, 0}},
    {{10, 1, 34, 0, 0}, {16, 1, 28, 0, 0}, {22, 1, 22, 0, 0}, {28, 1, 16, 0, 0}},
    {{15, 1, 55, 0, 0}, {26, 1, 44, 0, 0}, {18, 2, 17, 0, 0}, {22, 2, 13, 0, 0}},
    {{20, 1, 80, 0, 0}, {18, 2, 32, 0, 0}, {26, 2, 24, 0, 0}, {16, 4, 9, 0, 0}},
    {{26, 1, 108, 0, 0}, {24, 2, 43, 0, 0}, {18, 2, 15, 2, 16}, {22, 2, 11, 2, 12}},
    {{18, 2, 68, 0, 0}, {16, 4, 27, 0, 0}, {24, 4, 19, 0, 0}, {28, 4, 15, 0, 0}},
    {{20, 2, 78, 0, 0}, {18, 4, 31, 0, 0}, {18, 2, 14, 4, 15}, {26, 4, 13, 1, 14}},
    {{24, 2, 97, 0, 0}, {22, 2, 38, 2, 39}, {22, 4, 18, 2, 19}, {26, 4, 14, 2, 15}},
    {{30, 2, 116, 0, 0}, {22, 3, 36, 2, 37}, {20, 4, 16, 4, 17}, {24, 4, 12, 4, 13}},
    {{18, 2, 68, 2, 69}, {26, 4, 43, 1, 44}, {24, 6, 19, 2, 20}, {28, 6, 15, 2, 16}},
    {{20, 4, 81, 0, 0}, {30, 1, 50, 4, 51}, {28, 4, 22, 4, 23}, {24, 3, 12, 8, 13}},
    {{24, 2, 92, 2, 93}, {22, 6, 36, 2, 37}, {26, 4, 20, 6, 21}, {28, 7, 14, 4, 15}},
    {{26, 4, 107, 0, 0}, {22, 8, 37, 1, 38}, {24, 8, 20, 4, 21}, {22, 12, 11, 4, 12}},
    {{30, 3, 115, 1, 116}, {24, 4, 40, 5, 41}, {20, 11, 16, 5, 17}, {24, 11, 12, 5, 13}},
    {{22, 5, 87, 1, 88}, {24, 5, 41, 5, 42}, {30, 5, 24, 7, 25}, {24, 11, 12, 7, 13}},
    {{24, 5, 98, 1, 99}, {28, 7, 45, 3, 46}, {24, 15, 19, 2, 20}, {30, 3, 15, 13, 16}},
    {{28, 1, 107, 5, 108}, {28, 10, 46, 1, 47}, {28, 1, 22, 15, 23}, {28, 2, 14, 17, 15}},
    {{30, 5, 120, 1, 121}, {26, 9, 43, 4, 44}, {28, 17, 22, 1, 23}, {28, 2, 14, 19, 15}},
    {{28, 3, 113, 4, 114}, {26, 3, 44, 11, 45}, {26, 17, 21, 4, 22}, {26, 9, 13, 16, 14}},
    {{28, 3, 107, 5, 108}, {26, 3, 41, 13, 42}, {30, 15, 24, 5, 25}, {28, 15, 15, 10, 16}},
    {{28, 4, 116, 4, 117}, {26, 17, 42, 0, 0}, {28, 17, 22, 6, 23}, {30, 19, 16, 6, 17}},
    {{28, 2, 111, 7, 112}, {28, 17, 46, 0, 0}, {30, 7, 24, 16, 25}, {24, 34, 13, 0, 0}},
    {{30, 4, 121, 5, 122}, {28, 4, 47, 14, 48}, {30, 11, 24, 14, 25}, {30, 16, 15, 14, 16}},
    {{30, 6, 117, 4, 118}, {28, 6, 45, 14, 46}, {30, 11, 24, 16, 25}, {30, 30, 16, 2, 17}},
    {{26, 8, 106, 4, 107}, {28, 8, 47, 13, 48}, {30, 7, 24, 22, 25}, {30, 22, 15, 13, 16}},
    {{28, 10, 114, 2, 115}, {28, 19, 46, 4, 47}, {28, 28, 22, 6, 23}, {30, 33, 16, 4, 17}},
    {{30, 8, 122, 4, 123}, {28, 22, 45, 3, 46}, {30, 8, 23, 26, 24}, {30, 12, 15, 28, 16}},
    {{30, 3, 117, 10, 118}, {28, 3, 45, 23, 46}, {30, 4, 24, 31, 25}, {30, 11, 15, 31, 16}},
    {{30, 7, 116, 7, 117}, {28, 21, 45, 7, 46}, {30, 1, 23, 37, 24}, {30, 19, 15, 26, 16}},
    {{30, 5, 115, 10, 116}, {28, 19, 47, 10, 48}, {30, 15, 24, 25, 25}, {30, 23, 15, 25, 16}},
    {{30, 13, 115, 3, 116}, {28, 2, 46, 29, 47}, {30, 42, 24, 1, 25}, {30, 23, 15, 28, 16}},
    {{30, 17, 115, 0, 0}, {28, 10, 46, 23, 47}, {30, 10, 24, 35, 25}, {30, 19, 15, 35, 16}},
    {{30, 17, 115, 1, 116}, {28, 14, 46, 21, 47}, {30, 29, 24, 19, 25}, {30, 11, 15, 46, 16}},
    {{30, 13, 115, 6, 116}, {28, 14, 46, 23, 47}, {30, 44, 24, 7, 25}, {30, 59, 16, 1, 17}},
    {{30, 12, 121, 7, 122}, {28, 12, 47, 26, 48}, {30, 39, 24, 14, 25}, {30, 22, 15, 41, 16}},
    {{30, 6, 121, 14, 122}, {28, 6, 47, 34, 48}, {30, 46, 24, 10, 25}, {30, 2, 15, 64, 16}},
    {{30, 17, 122, 4, 123}, {28, 29, 46, 14, 47}, {30, 49, 24, 10, 25}, {30, 24, 15, 46, 16}},
    {{30, 4, 122, 18, 123}, {28, 13, 46, 32, 47}, {30, 48, 24, 14, 25}, {30, 42, 15, 32, 16}},
    {{30, 20, 117, 4, 118}, {28, 40, 47, 7, 48}, {30, 43, 24, 22, 25}, {30, 10, 15, 67, 16}},
    {{30, 19, 118, 6, 119}, {28, 18, 47, 31, 48}, {30, 34, 24, 34, 25}, {30, 20, 15, 61, 16}},
};

// Centres of the alignment patterns: 6, then evenly spaced (even steps) up to dim - 7.
std::vector<int> qrAlignment(int version)
{
    if (version < 2)
        return {};
    const int dim = 17 + 4 * version, count = version / 7 + 2;
    const int last = dim - 7;
    int step = (last - 6) / (count - 1);
    if (step % 2)
        ++step;
    if (version == 32)
        step = 26;
    std::vector<int> c(static_cast<std::size_t>(count));
    c[0] = 6;
    for (int i = count - 1, p = last; i >= 1; --i, p -= step)
        c[static_cast<std::size_t>(i)] = p;
    return c;
}

// Modules that carry no data: finders with separators and format areas, timing,
// alignment patterns, version areas. 1 = function module.
std::vector<std::uint8_t> qrFunctionMask(int version)
{
    const int dim = 17 + 4 * version;
    std::vector<std::uint8_t> f(static_cast<std::size_t>(dim * dim), 0);
    auto set = [&](int r0, int c0, int h, int w) {
        for (int r = r0; r < r0 + h; ++r)
            for (int c = c0; c < c0 + w; ++c)
                if (r >= 0 && c >= 0 && r < dim && c < dim)
                    f[static_cast<std::size_t>(r * dim + c)] = 1;
    };
    set(0, 0, 9, 9);
    set(0, dim - 8, 9, 8);
    set(dim - 8, 0, 8, 9);
    set(6, 0, 1, dim);
    set(0, 6, dim, 1);
    const std::vector<int> a = qrAlignment(version);
    for (std::size_t i = 0; i < a.size(); ++i)
        for (std::size_t j = 0; j < a.size(); ++j) {
            if ((i == 0 && (j == 0 || j == a.size() - 1)) || (i == a.size() - 1 && j == 0))
                continue;
            set(a[i] - 2, a[j] - 2, 5, 5);
        }
    if (version >= 7) {
        set(0, dim - 11, 6, 3);
        set(dim - 11, 0, 3, 6);
    }
    return f;
}

bool qrMask(int mask, int r, int c)
{
    switch (mask) {
    case 0: return (r + c) % 2 == 0;
    case 1: return r % 2 == 0;
    case 2: return c % 3 == 0;
    case 3: return (r + c) % 3 == 0;
    case 4: return (r / 2 + c / 3) % 2 == 0;
    case 5: return (r * c) % 2 + (r * c) % 3 == 0;
    case 6: return ((r * c) % 2 + (r * c) % 3) % 2 == 0;
    default: return ((r + c) % 2 + (r * c) % 3) % 2 == 0;
    }
}

// The format information (level and mask) from the better of its two copies;
// -1 when neither lies within three bits of a valid word.
// Format words are masked with 0x5412 in model 2 and with 0x2825 in model 1:
// the mask tells the models apart.
constexpr int kFormatMaskModel2 = 0x5412, kFormatMaskModel1 = 0x2825;

int qrFormat(const std::vector<std::uint8_t>& on, int dim, int xorMask = kFormatMaskModel2, int* distance = nullptr)
{
    auto bit = [&](int r, int c) { return static_cast<int>(on[static_cast<std::size_t>(r * dim + c)]); };
    int a = 0, b = 0;
    for (int c = 0; c <= 5; ++c)
        a = (a << 1) | bit(8, c);
    a = (a << 1) | bit(8, 7);
    a = (a << 1) | bit(8, 8);
    a = (a << 1) | bit(7, 8);
    for (int r = 5; r >= 0; --r)
        a = (a << 1) | bit(r, 8);
    for (int r = dim - 1; r >= dim - 7; --r)
        b = (b << 1) | bit(r, 8);
    for (int c = dim - 8; c < dim; ++c)
        b = (b << 1) | bit(8, c);
    int best = -1, bestDist = 4;
    for (int data = 0; data < 32; ++data) {
        int code = data << 10;
        for (int i = 14; i >= 10; --i)
            if (code & (1 << i))
                code ^= 0x537 << (i - 10);
        const int word = ((data << 10) | code) ^ xorMask;
        for (int read : {a, b}) {
            const int dist = __builtin_popcount(static_cast<unsigned>(read ^ word));
            if (dist < bestDist) {
                bestDist = dist;
                best = data;
            }
        }
    }
    if (distance)
        *distance = bestDist;
    return best;
}

// Model 1 (versions 1..14): per level L, M, Q, H the check codewords per block,
// the number of blocks and their data codewords; all blocks of a level are alike.
const int kQrModel1Blocks[14][4][3] = {
    {{7, 1, 19}, {10, 1, 16}, {13, 1, 13}, {17, 1, 9}},
    {{10, 1, 36}, {16, 1, 30}, {22, 1, 24}, {30, 1, 16}},
    {{15, 1, 57}, {28, 1, 44}, {36, 1, 36}, {48, 1, 24}},
    {{20, 1, 80}, {40, 1, 60}, {50, 1, 50}, {66, 1, 34}},
    {{26, 1, 108}, {52, 1, 82}, {66, 1, 68}, {44, 2, 23}},
    {{34, 1, 136}, {32, 2, 53}, {42, 2, 43}, {56, 2, 29}},
    {{42, 1, 170}, {40, 2, 66}, {52, 2, 54}, {46, 3, 24}},
    {{24, 2, 104}, {48, 2, 80}, {64, 2, 64}, {56, 3, 29}},
    {{30, 2, 123}, {60, 2, 93}, {50, 3, 52}, {68, 3, 34}},
    {{34, 2, 145}, {68, 2, 111}, {58, 3, 61}, {58, 4, 31}},
    {{40, 2, 168}, {40, 4, 64}, {52, 4, 52}, {54, 5, 29}},
    {{46, 2, 192}, {46, 4, 73}, {58, 4, 61}, {62, 5, 33}},
    {{36, 3, 144}, {52, 4, 83}, {66, 4, 69}, {58, 6, 32}},
    {{40, 3, 163}, {60, 4, 92}, {60, 5, 62}, {66, 6, 35}},
};

// Model 1 codeword placement: every codeword fills a block of modules, 2 wide
// and 4 high in the two columns of blocks along the right edge and the three
// (the timing column skipped) along the left between the finders, 4 wide and 2
// high in the rows of blocks between them, filled upwards from the bottom
// right. The blocks left out along the right and bottom edges hold the
// extension patterns. Modules of codeword w, most significant bit first.
std::vector<std::array<int, 16>> qrModel1Placement(int dim)
{
    std::vector<std::array<int, 16>> words;
    auto block = [&](int x, int y, int w) {
        std::array<int, 16> rc{};
        for (int b = 0; b < 8; ++b) {
            rc[static_cast<std::size_t>(2 * b)] = y - b / w;
            rc[static_cast<std::size_t>(2 * b + 1)] = x - b % w;
        }
        words.push_back(rc);
    };
    const int columns = dim / 4 + 3;
    for (int j = 0; j < columns; ++j) {
        if (j <= 1) {
            const int rows = (dim - 8) / 4;
            for (int i = 0; i < rows; ++i)
                if (!(j == 0 && i % 2 == 0 && i > 0 && i < rows - 1))
                    block(dim - 1 - 2 * j, dim - 1 - 4 * i, 2);
        } else if (columns - j <= 4) {
            const int rows = (dim - 16) / 4;
            for (int i = 0; i < rows; ++i)
                block((columns - j - 1) * 2 + 1 + (columns - j == 4 ? 1 : 0), dim - 9 - 4 * i, 2);
        } else {
            const int rows = dim / 2;
            for (int i = 0; i < rows; ++i) {
                if ((j == 2 && i >= rows - 4) || (i == 0 && j % 2 == 1 && j + 1 != columns - 4))
                    continue;
                block(dim - 5 - 4 * (j - 2), dim - 1 - 2 * i - (i >= rows - 3 ? 1 : 0), 4);
            }
        }
    }
    return words;
}

// Text of a QR Code's data bit stream (numeric, alphanumeric, byte and ECI
// segments; Kanji as '?'), Latin-1; FNC1 in first position sets gs1. Empty
// when the stream breaks its own rules.
std::string qrDecodeBits(const std::vector<int>& data, int version, int skip, bool* gs1)
{
    std::size_t pos = static_cast<std::size_t>(skip);
    const std::size_t total = data.size() * 8;
    auto read = [&](int n) -> int {
        if (pos + static_cast<std::size_t>(n) > total)
            throw std::out_of_range("stream");
        int v = 0;
        for (int i = 0; i < n; ++i, ++pos)
            v = (v << 1) | ((data[pos / 8] >> (7 - pos % 8)) & 1);
        return v;
    };
    const int group = version <= 9 ? 0 : version <= 26 ? 1 : 2;
    static const char* const kAlnum = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ $%*+-./:";
    std::string out;
    int eci = -1; // -1: none given, bytes as Latin-1
    *gs1 = false;
    auto appendByte = [&](int b) {
        if (eci == 26 && b >= 0x80) {
            out.push_back(static_cast<char>(b)); // UTF-8, converted at the end
            return;
        }
        out.push_back(static_cast<char>(b));
    };
    try {
        while (pos + 4 <= total) {
            const int mode = read(4);
            if (mode == 0)
                break;
            if (mode == 1) {
                int n = read(std::array<int, 3>{10, 12, 14}[static_cast<std::size_t>(group)]);
                while (n >= 3) {
                    const int v = read(10);
                    if (v > 999)
                        return {};
                    out += std::to_string(1000 + v).substr(1);
                    n -= 3;
                }
                if (n == 2) {
                    const int v = read(7);
                    if (v > 99)
                        return {};
                    out += std::to_string(100 + v).substr(1);
                } else if (n == 1) {
                    const int v = read(4);
                    if (v > 9)
                        return {};
                    out.push_back(static_cast<char>('0' + v));
                }
            } else if (mode == 2) {
                int n = read(std::array<int, 3>{9, 11, 13}[static_cast<std::size_t>(group)]);
                for (; n >= 2; n -= 2) {
                    const int v = read(11);
                    if (v >= 45 * 45)
                        return {};
                    out.push_back(kAlnum[v / 45]);
                    out.push_back(kAlnum[v % 45]);
                }
                if (n == 1) {
                    const int v = read(6);
                    if (v >= 45)
                        return {};
                    out.push_back(kAlnum[v]);
                }
            } else if (mode == 4) {
                const int n = read(group == 0 ? 8 : 16);
                for (int i = 0; i < n; ++i)
                    appendByte(read(8));
            } else if (mode == 8) {
                const int n = read(std::array<int, 3>{8, 10, 12}[static_cast<std::size_t>(group)]);
                for (int i = 0; i < n; ++i) {
                    read(13);
                    out.push_back('?');
                }
            } else if (mode == 7) {
                int v = read(8);
                if ((v & 0x80) == 0)
                    eci = v;
                else if ((v & 0xC0) == 0x80)
                    eci = ((v & 0x3F) << 8) | read(8);
                else
                    eci = ((v & 0x1F) << 16) | read(16);
            } else if (mode == 3) {
                read(16); // structured append: position, count and parity
            } else if (mode == 5) {
                *gs1 = out.empty();
            } else if (mode == 9) {
                read(8); // application indicator
            } else {
                return {};
            }
        }
    } catch (const std::out_of_range&) {
        return {};
    }
    if (eci != 26)
        return out;
    // UTF-8 bytes as Latin-1, characters beyond it as '?'.
    std::string latin;
    for (std::size_t i = 0; i < out.size();) {
        const unsigned char c = static_cast<unsigned char>(out[i]);
        const std::size_t len = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : 4;
        unsigned cp = c < 0x80 ? c : 0x100;
        if (len == 2 && i + 1 < out.size())
            cp = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(out[i + 1]) & 0x3Fu);
        latin.push_back(cp < 0x100 ? static_cast<char>(cp) : '?');
        i += len;
    }
    return latin;
}

// Model 1 layout and error correction: the codeword map, the blocks, the
// corrected dark modules and, when every block is corrected, the text.
bool qrModel1Layout(int dim, int format, const std::vector<std::uint8_t>& on, Sampled* s, int* corrected,
                    std::string* text, bool* gs1)
{
    const int version = (dim - 17) / 4;
    static const int levelIndex[4] = {1, 0, 3, 2};
    const int* eb = kQrModel1Blocks[version - 1][levelIndex[(format >> 3) & 3]];
    const int mask = format & 7, ecc = eb[0], blocks = eb[1], dataLen = eb[2];
    const int total = blocks * (ecc + dataLen);
    const std::vector<std::array<int, 16>> place = qrModel1Placement(dim);
    if (static_cast<int>(place.size()) != total)
        return false;
    std::vector<int> words(static_cast<std::size_t>(total), 0);
    s->codeword.assign(static_cast<std::size_t>(dim * dim), -1);
    for (int w = 0; w < total; ++w)
        for (int b = 0; b < 8; ++b) {
            const int r = place[static_cast<std::size_t>(w)][static_cast<std::size_t>(2 * b)];
            const int c = place[static_cast<std::size_t>(w)][static_cast<std::size_t>(2 * b + 1)];
            const std::size_t i = static_cast<std::size_t>(r * dim + c);
            s->codeword[i] = w * 8 + b;
            if (on[i] != qrMask(mask, r, c))
                words[static_cast<std::size_t>(w)] |= 0x80 >> b;
        }
    words[0] &= 0x0F; // the stream opens with four zero bits
    // Codewords interleaved block by block: data, then check codewords.
    auto blockOf = [&](int w) { return w % blocks; };
    auto indexOf = [&](int w) { return w < blocks * dataLen ? w / blocks : dataLen + (w - blocks * dataLen) / blocks; };
    std::vector<std::vector<int>> blk(static_cast<std::size_t>(blocks), std::vector<int>(static_cast<std::size_t>(dataLen + ecc)));
    for (int w = 0; w < total; ++w)
        blk[static_cast<std::size_t>(blockOf(w))][static_cast<std::size_t>(indexOf(w))] = words[static_cast<std::size_t>(w)];
    s->block.assign(static_cast<std::size_t>(total), 0);
    for (int w = 0; w < total; ++w)
        s->block[static_cast<std::size_t>(w)] = blockOf(w);
    s->blockEcc.assign(static_cast<std::size_t>(blocks), ecc);
    s->blockErrors.assign(static_cast<std::size_t>(blocks), 0);
    bool ok = true;
    *corrected = 0;
    for (int b = 0; b < blocks; ++b) {
        const int e = correctBlock(&blk[static_cast<std::size_t>(b)], ecc, 0x11D, 0);
        s->blockErrors[static_cast<std::size_t>(b)] = e < 0 ? ecc : e;
        ok = ok && e >= 0;
        *corrected += std::max(e, 0);
    }
    s->eccKnown = ok;
    if (!ok)
        return true;
    // Data codewords in block order for the stream.
    std::vector<int> stream;
    for (int b = 0; b < blocks; ++b)
        for (int k = 0; k < dataLen; ++k)
            stream.push_back(blk[static_cast<std::size_t>(b)][static_cast<std::size_t>(k)]);
    *text = qrDecodeBits(stream, version, 4, gs1);
    for (int w = 0; w < total; ++w) {
        const int value = blk[static_cast<std::size_t>(blockOf(w))][static_cast<std::size_t>(indexOf(w))];
        for (int b = 0; b < 8; ++b) {
            const int r = place[static_cast<std::size_t>(w)][static_cast<std::size_t>(2 * b)];
            const int c = place[static_cast<std::size_t>(w)][static_cast<std::size_t>(2 * b + 1)];
            s->dark[static_cast<std::size_t>(r * dim + c)] =
                static_cast<std::uint8_t>(((value >> (7 - b)) & 1) != qrMask(mask, r, c));
        }
    }
    return true;
}

// QR Code codeword layout and error correction; fills the codeword map, the
// blocks and the corrected dark modules. False when the format cannot be read.
// model: 2, or 1 when the format word carries model 1's mask (then text holds
// the symbol's text, decoded here: no library reads model 1).
bool qrLayout(int dim, const std::vector<std::uint8_t>& on, Sampled* s, int* corrected, int* model,
              std::string* text, bool* gs1)
{
    if (dim < 21 || dim > 177 || (dim - 17) % 4 != 0)
        return false;
    const int version = (dim - 17) / 4;
    // The two models' format words lie as close as three bits apart: the nearer one counts.
    int distance2 = 4, distance1 = 4;
    const int format = qrFormat(on, dim, kFormatMaskModel2, &distance2);
    const int format1 = version <= 14 ? qrFormat(on, dim, kFormatMaskModel1, &distance1) : -1;
    *model = 2;
    if (format1 >= 0 && distance1 < distance2) {
        *model = 1;
        return qrModel1Layout(dim, format1, on, s, corrected, text, gs1);
    }
    if (format < 0)
        return false;
    static const int levelIndex[4] = {1, 0, 3, 2}; // format bits M, L, H, Q -> L, M, Q, H rows
    const int* eb = kQrBlocks[version - 1][levelIndex[(format >> 3) & 3]];
    const int mask = format & 7;
    const int ecc = eb[0];
    std::vector<int> dataLen;
    for (int i = 0; i < eb[1]; ++i)
        dataLen.push_back(eb[2]);
    for (int i = 0; i < eb[3]; ++i)
        dataLen.push_back(eb[4]);
    const int blocks = static_cast<int>(dataLen.size());
    int totalData = 0;
    for (int d : dataLen)
        totalData += d;
    const int total = totalData + blocks * ecc;
    const std::vector<std::uint8_t> fn = qrFunctionMask(version);
    // Stream position of every codeword -> (block, index in block).
    std::vector<std::pair<int, int>> where;
    const int maxData = *std::max_element(dataLen.begin(), dataLen.end());
    for (int k = 0; k < maxData; ++k)
        for (int b = 0; b < blocks; ++b)
            if (k < dataLen[static_cast<std::size_t>(b)])
                where.emplace_back(b, k);
    for (int k = 0; k < ecc; ++k)
        for (int b = 0; b < blocks; ++b)
            where.emplace_back(b, dataLen[static_cast<std::size_t>(b)] + k);
    std::vector<int> words(static_cast<std::size_t>(total), 0);
    s->codeword.assign(static_cast<std::size_t>(dim * dim), -1);
    int bitIndex = 0;
    bool upward = true;
    for (int c = dim - 1; c > 0; c -= 2) {
        if (c == 6)
            --c;
        for (int n = 0; n < dim; ++n) {
            const int r = upward ? dim - 1 - n : n;
            for (int k = 0; k < 2; ++k) {
                const int cc = c - k;
                const std::size_t i = static_cast<std::size_t>(r * dim + cc);
                if (fn[i])
                    continue;
                const int w = bitIndex / 8, bitPos = bitIndex % 8;
                ++bitIndex;
                if (w >= total)
                    continue;
                s->codeword[i] = w * 8 + bitPos;
                if (on[i] != qrMask(mask, r, cc))
                    words[static_cast<std::size_t>(w)] |= 0x80 >> bitPos;
            }
        }
        upward = !upward;
    }
    s->block.assign(static_cast<std::size_t>(total), 0);
    for (int w = 0; w < total; ++w)
        s->block[static_cast<std::size_t>(w)] = where[static_cast<std::size_t>(w)].first;
    s->blockEcc.assign(static_cast<std::size_t>(blocks), ecc);
    s->blockErrors.assign(static_cast<std::size_t>(blocks), 0);
    std::vector<std::vector<int>> blk(static_cast<std::size_t>(blocks));
    for (int b = 0; b < blocks; ++b)
        blk[static_cast<std::size_t>(b)].assign(static_cast<std::size_t>(dataLen[static_cast<std::size_t>(b)] + ecc), 0);
    for (int w = 0; w < total; ++w) {
        const auto [b, k] = where[static_cast<std::size_t>(w)];
        blk[static_cast<std::size_t>(b)][static_cast<std::size_t>(k)] = words[static_cast<std::size_t>(w)];
    }
    bool ok = true;
    *corrected = 0;
    for (int b = 0; b < blocks; ++b) {
        const int e = correctBlock(&blk[static_cast<std::size_t>(b)], ecc, 0x11D, 0);
        if (e < 0) {
            ok = false;
            s->blockErrors[static_cast<std::size_t>(b)] = ecc;
        } else {
            s->blockErrors[static_cast<std::size_t>(b)] = e;
            *corrected += e;
        }
    }
    s->eccKnown = ok;
    if (!ok)
        return true;
    for (std::size_t i = 0; i < s->codeword.size(); ++i) {
        if (s->codeword[i] < 0)
            continue;
        const int w = s->codeword[i] / 8, bitPos = s->codeword[i] % 8;
        const auto [b, k] = where[static_cast<std::size_t>(w)];
        const int value = blk[static_cast<std::size_t>(b)][static_cast<std::size_t>(k)];
        const int r = static_cast<int>(i) / dim, c = static_cast<int>(i) % dim;
        s->dark[i] = static_cast<std::uint8_t>(((value >> (7 - bitPos)) & 1) != qrMask(mask, r, c));
    }
    return true;
}

} // namespace

int reedSolomonErrors(std::vector<int> block, int eccCount, int primitive, int firstRoot)
{
    return correctBlock(&block, eccCount, primitive, firstRoot);
}

bool dataMatrixLayout(int rows, int cols, Sampled* s)
{
    const DmSize* dm = dmSize(rows, cols);
    if (!dm)
        return false;
    const std::vector<int> place = dmPlacement(dm->mapRows, dm->mapCols);
    s->fixed.assign(static_cast<std::size_t>(rows * cols), 0);
    s->codeword.assign(static_cast<std::size_t>(rows * cols), -1);
    s->dark.assign(static_cast<std::size_t>(rows * cols), 0);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            const std::size_t i = static_cast<std::size_t>(r * cols + c);
            int seg = 0;
            const int f = dmFixed(*dm, r, c, &seg);
            if (f >= 0) {
                s->fixed[i] = static_cast<std::uint8_t>(seg);
                s->dark[i] = static_cast<std::uint8_t>(f);
                continue;
            }
            const int mr = (r / (dm->regionRows + 2)) * dm->regionRows + r % (dm->regionRows + 2) - 1;
            const int mc = (c / (dm->regionCols + 2)) * dm->regionCols + c % (dm->regionCols + 2) - 1;
            const int p = place[static_cast<std::size_t>(mr * dm->mapCols + mc)];
            if (p >= 10)
                s->codeword[i] = (p / 10 - 1) * 8 + (p % 10 - 1); // codeword * 8 + bit (0 = most significant)
            else
                s->dark[i] = static_cast<std::uint8_t>(p == 1);
        }
    const int total = dm->dataWords + dm->blocks * dm->blockEcc;
    s->block.assign(static_cast<std::size_t>(total), 0);
    for (int i = 0; i < total; ++i)
        s->block[static_cast<std::size_t>(i)] = i < dm->dataWords ? i % dm->blocks : (i - dm->dataWords) % dm->blocks;
    s->blockEcc.assign(static_cast<std::size_t>(dm->blocks), dm->blockEcc);
    return true;
}

namespace {

// Whether a sampled module is "on" (dark, or light for an inverted symbol) against the
// global threshold.
struct ModuleOn {
    const Sampled& out;
    bool inverted;
    double gt;
    bool operator()(std::size_t i) const { return inverted ? out.refl[i] > gt : out.refl[i] < gt; }
};

// Reflectance of every module and of the quiet zone around the grid; returns the global
// threshold between the darkest and lightest module.
double sampleModules(const cv::Mat& grey, const Symbol& s, Sampled& out)
{
    const Grid& grid = s.grid;
    const int rows = grid.rows, cols = grid.cols;
    out.refl.assign(static_cast<std::size_t>(rows * cols), 0.f);
    double lo = 1, hi = 0;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            double v = aperture(grey, grid, c + 0.5, r + 0.5);
            if (v < 0)
                v = s.inverted ? 0.0 : 1.0; // outside the image: as the ground
            out.refl[static_cast<std::size_t>(r * cols + c)] = static_cast<float>(v);
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
    for (int c = 0; c < cols; ++c)
        for (double v : {-0.5, rows + 0.5}) {
            const double q = aperture(grey, grid, c + 0.5, v);
            if (q >= 0)
                out.quiet.push_back(static_cast<float>(q));
        }
    for (int r = 0; r < rows; ++r)
        for (double u : {-0.5, cols + 0.5}) {
            const double q = aperture(grey, grid, u, r + 0.5);
            if (q >= 0)
                out.quiet.push_back(static_cast<float>(q));
        }
    return (lo + hi) / 2;
}

// Data Matrix (layout already placed in out): the codewords as sampled, corrected block by
// block; the dark modules are the corrected ones when every block could be corrected.
void correctDataMatrix(Symbol* s, const ModuleOn& on)
{
    Sampled& out = s->sampled;
    const int total = static_cast<int>(out.block.size());
    std::vector<int> words(static_cast<std::size_t>(total), 0);
    for (std::size_t i = 0; i < out.codeword.size(); ++i)
        if (out.codeword[i] >= 0 && on(i)) {
            const int w = out.codeword[i] / 8, bit = out.codeword[i] % 8;
            if (w < total)
                words[static_cast<std::size_t>(w)] |= 0x80 >> bit;
        }
    const int blocks = static_cast<int>(out.blockEcc.size());
    std::vector<int> corrected = words;
    out.blockErrors.assign(static_cast<std::size_t>(blocks), 0);
    bool ok = true;
    for (int b = 0; b < blocks; ++b) {
        std::vector<int> idx;
        for (int i = 0; i < total; ++i)
            if (out.block[static_cast<std::size_t>(i)] == b)
                idx.push_back(i);
        std::vector<int> blk;
        for (int i : idx)
            blk.push_back(words[static_cast<std::size_t>(i)]);
        const int e = correctBlock(&blk, out.blockEcc[static_cast<std::size_t>(b)], 0x12D, 1);
        if (e < 0) {
            ok = false;
            out.blockErrors[static_cast<std::size_t>(b)] = out.blockEcc[static_cast<std::size_t>(b)];
            continue;
        }
        out.blockErrors[static_cast<std::size_t>(b)] = e;
        for (std::size_t k = 0; k < idx.size(); ++k)
            corrected[static_cast<std::size_t>(idx[k])] = blk[k];
    }
    out.eccKnown = ok;
    s->corrected = 0;
    for (int e : out.blockErrors)
        s->corrected += e;
    for (std::size_t i = 0; i < out.codeword.size(); ++i) {
        if (out.codeword[i] < 0)
            continue;
        const int w = out.codeword[i] / 8, bit = out.codeword[i] % 8;
        out.dark[i] = static_cast<std::uint8_t>(ok ? (corrected[static_cast<std::size_t>(w)] >> (7 - bit)) & 1 : on(i));
    }
}

// Other symbols: the QR Code's fixed patterns and their errors, the dark modules as
// sampled, and the QR Code's error correction when its layout is known.
void fixedPatternsAndQr(Symbol* s, const ModuleOn& on)
{
    Sampled& out = s->sampled;
    const int rows = s->grid.rows, cols = s->grid.cols;
    out.fixed.assign(static_cast<std::size_t>(rows * cols), 0);
    out.dark.assign(static_cast<std::size_t>(rows * cols), 0);
    out.codeword.assign(static_cast<std::size_t>(rows * cols), -1);
    int worstFinder = 0, intact = 0;
    std::array<int, 3> finderErrors{0, 0, 0};
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            const std::size_t i = static_cast<std::size_t>(r * cols + c);
            int seg = 0;
            const int f = s->kind == Kind::QR ? qrFixed(cols, r, c, &seg) : -1;
            out.fixed[i] = static_cast<std::uint8_t>(f >= 0 ? seg : 0);
            out.dark[i] = static_cast<std::uint8_t>(f >= 0 ? f : on(i));
            if (f >= 0 && seg >= 1 && seg <= 3 && on(i) != (f == 1))
                ++finderErrors[static_cast<std::size_t>(seg - 1)];
        }
    for (int e : finderErrors) {
        worstFinder = std::max(worstFinder, e);
        intact += e <= 4;
    }
    s->finderErrors = worstFinder;
    s->finderPatterns = intact;
    if (s->kind == Kind::QR) {
        std::vector<std::uint8_t> sampledOn(out.refl.size());
        for (std::size_t i = 0; i < sampledOn.size(); ++i)
            sampledOn[i] = on(i);
        int corrected = 0, model = 2;
        std::string text;
        bool gs1 = false;
        // A symbol read already (by the library: model 2) keeps its text and model; a
        // symbol sampled from its outline alone is model 1 when its format says so.
        const bool own = s->text.empty();
        if (qrLayout(cols, sampledOn, &out, &corrected, &model, &text, &gs1) && (model == 2 || own)) {
            s->corrected = corrected;
            s->model = model;
            if (model == 1 && out.eccKnown) {
                s->text = text;
                s->gs1 = gs1;
            }
        }
    }
}

// Grid: module edges along the clock tracks (timing patterns) give the true pitch along
// both axes and how far the module centres stray from it; the module size and the slant
// of the axes follow.
void measureGrid(const cv::Mat& grey, Symbol* s, double gt)
{
    Sampled& out = s->sampled;
    const Grid& grid = s->grid;
    const int rows = grid.rows, cols = grid.cols;
    Track across, down;
    if (s->kind == Kind::DataMatrix) {
        across = measureTrack(grey, grid, 0.5, 0.5, cols - 0.5, 0.5, cols, gt);
        down = measureTrack(grey, grid, cols - 0.5, 0.5, cols - 0.5, rows - 0.5, rows, gt);
    } else if (s->kind == Kind::QR && cols >= 21) {
        across = measureTrack(grey, grid, 8.5, 6.5, cols - 8.5, 6.5, cols - 16, gt);
        down = measureTrack(grey, grid, 6.5, 8.5, 6.5, rows - 8.5, rows - 16, gt);
    }
    out.gridDeviation = std::max(across.deviation, down.deviation);
    const cv::Point2d* k = s->corners;
    const double sx = std::clamp(across.scale, 0.8, 1.25), sy = std::clamp(down.scale, 0.8, 1.25);
    out.axialX = sx * (cv::norm(k[1] - k[0]) + cv::norm(k[2] - k[3])) / (2.0 * cols);
    out.axialY = sy * (cv::norm(k[3] - k[0]) + cv::norm(k[2] - k[1])) / (2.0 * rows);
    s->moduleW = out.axialX;
    s->moduleH = out.axialY;
    const cv::Point2d o = grid.at(cols / 2.0, rows / 2.0);
    const cv::Point2d eu = grid.at(cols / 2.0 + 1, rows / 2.0) - o, ev = grid.at(cols / 2.0, rows / 2.0 + 1) - o;
    const double cosA = eu.dot(ev) / std::max(1e-9, cv::norm(eu) * cv::norm(ev));
    s->slant = std::fabs(std::acos(std::clamp(cosA, -1.0, 1.0)) - CV_PI / 2);
}

// A pattern the global threshold finds broken may lie in a shadow or a highlight
// (uneven light across a photo), or a module or two off a grid that the symbol's
// corners placed (perspective, a blurred corner): it is looked for again against a
// threshold of its own, on the grid shifted around it, and counts as intact where
// one shift finds at most the four damaged modules an intact one may have.
void recountFinders(const cv::Mat& grey, Symbol* s)
{
    const int dim = s->grid.cols;
    if (s->grid.rows != dim || dim < 21)
        return;
    const int origin[3][2] = {{0, 0}, {0, dim - 7}, {dim - 7, 0}};
    int intact = 0, worst = 0;
    for (int k = 0; k < 3; ++k) {
        int best = 1 << 20;
        for (double dv = -2.0; dv <= 2.0 && best > 4; dv += 0.5)
            for (double du = -2.0; du <= 2.0 && best > 4; du += 0.5) {
                // The pattern with its separator, row by row; -1 outside the symbol or image.
                double v[9][9];
                double lo = 1, hi = 0;
                for (int dr = -1; dr <= 7; ++dr)
                    for (int dc = -1; dc <= 7; ++dc) {
                        const int r = origin[k][0] + dr, c = origin[k][1] + dc;
                        double& x = v[dr + 1][dc + 1];
                        x = r < 0 || c < 0 || r >= dim || c >= dim ? -1.0
                                                                    : aperture(grey, s->grid, c + 0.5 + du, r + 0.5 + dv);
                        if (x >= 0 && dr >= 0 && dr <= 6 && dc >= 0 && dc <= 6) {
                            lo = std::min(lo, x);
                            hi = std::max(hi, x);
                        }
                    }
                if (hi - lo < 0.1)
                    continue;
                const double t = (lo + hi) / 2;
                int errors = 0;
                for (int dr = -1; dr <= 7; ++dr)
                    for (int dc = -1; dc <= 7; ++dc) {
                        const double x = v[dr + 1][dc + 1];
                        if (x < 0)
                            continue;
                        const bool outside = dr < 0 || dr > 6 || dc < 0 || dc > 6;
                        const bool dark = !outside && std::min(std::min(dr, 6 - dr), std::min(dc, 6 - dc)) != 1;
                        errors += (s->inverted ? x > t : x < t) != dark;
                    }
                best = std::min(best, errors);
            }
        intact += best <= 4;
        worst = std::max(worst, best);
    }
    if (intact > s->finderPatterns) {
        s->finderPatterns = intact;
        s->finderErrors = std::min(s->finderErrors, worst);
    }
}

// Contrast: the grey difference of the light and dark modules.
void measureContrast(Symbol* s)
{
    const Sampled& out = s->sampled;
    double sumOn = 0, sumOff = 0;
    int nOn = 0, nOff = 0;
    for (std::size_t i = 0; i < out.refl.size(); ++i) {
        if (out.dark[i]) {
            sumOn += out.refl[i];
            ++nOn;
        } else {
            sumOff += out.refl[i];
            ++nOff;
        }
    }
    if (nOn && nOff)
        s->contrast = static_cast<int>(std::lround(std::fabs(sumOff / nOff - sumOn / nOn) * 255.0));
}

} // namespace

void sampleSymbol(const cv::Mat& grey, Symbol* s)
{
    Sampled& out = s->sampled;
    out = Sampled();
    if (!s->grid.valid())
        return;
    const double gt = sampleModules(grey, *s, out);
    const ModuleOn on{out, s->inverted, gt};
    // Dark modules: the sampled ones until the error correction tells better.
    if (s->kind == Kind::DataMatrix && dataMatrixLayout(s->grid.rows, s->grid.cols, &out))
        correctDataMatrix(s, on);
    else
        fixedPatternsAndQr(s, on);
    if (s->kind == Kind::DataMatrix) {
        int errors = 0;
        for (std::size_t i = 0; i < out.fixed.size(); ++i)
            if ((out.fixed[i] == 1 || out.fixed[i] == 2) && !on(i))
                ++errors;
        s->finderErrors = errors;
    }
    if (s->kind == Kind::QR && s->finderPatterns < 3)
        recountFinders(grey, s);
    measureGrid(grey, s, gt);
    measureContrast(s);
}

bool adoptCodewords(Symbol* s)
{
    Sampled& sm = s->sampled;
    const int rows = s->grid.rows, cols = s->grid.cols;
    const std::vector<int>& code = s->libraryCodewords;
    if (sm.eccKnown || sm.refl.size() != static_cast<std::size_t>(rows) * cols || sm.codeword.size() != sm.refl.size() ||
        code.size() != sm.block.size() || code.empty())
        return false;
    const auto mm = std::minmax_element(sm.refl.begin(), sm.refl.end());
    const double gt = (*mm.first + *mm.second) / 2;
    std::vector<int> seen(code.size(), 0);
    for (std::size_t i = 0; i < sm.codeword.size(); ++i) {
        const int w = sm.codeword[i] / 8;
        const bool on = s->inverted ? sm.refl[i] > gt : sm.refl[i] < gt;
        if (sm.codeword[i] >= 0 && on && w < static_cast<int>(seen.size()))
            seen[static_cast<std::size_t>(w)] |= 0x80 >> (sm.codeword[i] % 8);
    }
    std::vector<int> errors(sm.blockEcc.size(), 0);
    for (std::size_t b = 0; b < sm.blockEcc.size(); ++b) {
        std::vector<int> blk;
        for (std::size_t w = 0; w < code.size(); ++w)
            if (sm.block[w] == static_cast<int>(b)) {
                blk.push_back(code[w] & 0xFF);
                errors[b] += code[w] != seen[w];
            }
        if (correctBlock(&blk, sm.blockEcc[b], 0x12D, 1) != 0 || errors[b] > sm.blockEcc[b])
            return false;
    }
    for (std::size_t i = 0; i < sm.codeword.size(); ++i)
        if (sm.codeword[i] >= 0)
            sm.dark[i] = static_cast<std::uint8_t>((code[static_cast<std::size_t>(sm.codeword[i] / 8)] >> (7 - sm.codeword[i] % 8)) & 1);
    sm.blockErrors = errors;
    sm.eccKnown = true;
    s->corrected = 0;
    for (int e : errors)
        s->corrected += e;
    return true;
}

bool fitGrid(const cv::Mat& grey, Symbol* s, bool inverted)
{
    // Threshold from a coarse lattice inside the quadrilateral.
    Grid unit = Grid::fromCorners(s->corners, 16, 16);
    if (!unit.valid())
        return false;
    double lo = 1, hi = 0;
    for (int r = 0; r < 16; ++r)
        for (int c = 0; c < 16; ++c) {
            const double v = pixel(grey, unit.centre(r, c));
            if (v >= 0) {
                lo = std::min(lo, v);
                hi = std::max(hi, v);
            }
        }
    if (hi - lo < 0.02)
        return false;
    const double threshold = (lo + hi) / 2;
    // Only a grid that scores at least kFit and beats the best so far can be the answer.
    constexpr double kFit = 0.85;
    double bestScore = 0;
    Grid best;
    cv::Point2d bestCorners[4];
    // The decoder's own orientation comes first: once a grid fits nearly
    // perfectly, the other orientations are not tried.
    for (int mirror = 0; mirror < 2 && bestScore < 0.98; ++mirror)
        for (int rot = 0; rot < 4 && bestScore < 0.98; ++rot) {
            cv::Point2d k[4];
            for (int i = 0; i < 4; ++i)
                k[i] = s->corners[mirror ? (rot + 4 - i) % 4 : (rot + i) % 4];
            // Mean of opposite sides: in perspective one side may be much shorter than the other.
            const double w = (cv::norm(k[1] - k[0]) + cv::norm(k[2] - k[3])) / 2,
                         h = (cv::norm(k[3] - k[0]) + cv::norm(k[2] - k[1])) / 2;
            if (s->kind == Kind::DataMatrix) {
                for (const DmSize& d : dmSizes()) {
                    if (w / d.cols < 1.2 || h / d.rows < 1.2)
                        continue;
                    const double ratio = (w / d.cols) / (h / d.rows);
                    if (ratio < 0.75 || ratio > 1.33)
                        continue;
                    const Grid grid = Grid::fromCorners(k, d.rows, d.cols);
                    const double sc = fixedScore(grey, grid, s->kind, &d, threshold, inverted,
                                                     std::max(kFit, bestScore + 1e-9));
                    if (sc > bestScore + 1e-9) {
                        bestScore = sc;
                        best = grid;
                        std::copy(k, k + 4, bestCorners);
                    }
                }
            } else {
                for (int dim = 21; dim <= 177; dim += 4) {
                    if (w / dim < 1.2 || h / dim < 1.2)
                        break;
                    const Grid grid = Grid::fromCorners(k, dim, dim);
                    const double sc = fixedScore(grey, grid, s->kind, nullptr, threshold, inverted,
                                                     std::max(kFit, bestScore + 1e-9));
                    if (sc > bestScore + 1e-9) {
                        bestScore = sc;
                        best = grid;
                        std::copy(k, k + 4, bestCorners);
                    }
                }
            }
        }
    if (bestScore < kFit)
        return false;
    s->grid = best;
    std::copy(bestCorners, bestCorners + 4, s->corners);
    return true;
}

} // namespace mv::dc
