#include "shape_model_score.h"

#include <cstdint>
#include <limits>

#include <opencv2/core.hpp>

#include "simd_internal.h"

namespace mv {
namespace shape {

namespace {

// Floor as an integer, without a library call (|v| far below 2^31).
inline int floorInt(double v)
{
    const int i = static_cast<int>(v);
    return i - (static_cast<double>(i) > v);
}

inline int floorInt(float v)
{
    const int i = static_cast<int>(v);
    return i - (static_cast<float>(i) > v);
}

// The greedy search's early stop after `done` of a pose's points: the partial
// score cannot reach the minimum any more.
inline bool greedyStops(const ScoreCtx& ctx, double sum, std::size_t done, double invN)
{
    const double jn = static_cast<double>(done) * invN;
    const double bound = std::min(ctx.minScore - 1 + ctx.greedF * jn, ctx.minScore * jn);
    const double sj = (ctx.metric == Metric::IgnoreGlobal ? std::abs(sum) : sum) * invN;
    return sj < bound;
}

// The window's gradient at (pr, pc): the nearest pixel's, or interpolated from
// the four around it and normalised to unit length (zero where it vanishes).
// Off the window, zero.
inline void gradientAt(const float* G, int W, int H, float pr, float pc, bool bilinear, float& gr, float& gc)
{
    gr = gc = 0;
    if (!bilinear) {
        const int y = floorInt(pr + 0.5f), x = floorInt(pc + 0.5f);
        if (y >= 0 && y < H && x >= 0 && x < W) {
            const float* q = G + (static_cast<std::size_t>(y) * W + x) * 2;
            gr = q[0];
            gc = q[1];
        }
        return;
    }
    const int y = floorInt(pr), x = floorInt(pc);
    if (y < 0 || y >= H - 1 || x < 0 || x >= W - 1)
        return;
    const float wy = pr - y, wx = pc - x;
    const float* q = G + (static_cast<std::size_t>(y) * W + x) * 2;
    const float* q2 = q + static_cast<std::size_t>(W) * 2;
    const float w00 = (1 - wy) * (1 - wx), w01 = (1 - wy) * wx, w10 = wy * (1 - wx), w11 = wy * wx;
    gr = w00 * q[0] + w01 * q[2] + w10 * q2[0] + w11 * q2[2];
    gc = w00 * q[1] + w01 * q[3] + w10 * q2[1] + w11 * q2[3];
    const float nn = gr * gr + gc * gc;
    if (nn > 1e-6f) {
        const float inv = 1.0f / std::sqrt(nn);
        gr *= inv;
        gc *= inv;
    } else {
        gr = gc = 0;
    }
}

} // namespace

void buildSearchLevel(const cv::Mat& img, const cv::Rect& window, float minContrast, SearchLevel& out, bool withRaw)
{
    const cv::Rect w = window & cv::Rect(0, 0, img.cols, img.rows);
    out.y0 = w.y;
    out.x0 = w.x;
    out.H = w.height;
    out.W = w.width;
    // every element in use is written below: the buffers only grow, and are not cleared
    const std::size_t need = static_cast<std::size_t>(out.H) * static_cast<std::size_t>(out.W) * 2;
    if (out.g.size() < need)
        out.g.resize(need);
    if (withRaw && out.raw.size() < need)
        out.raw.resize(need);
    out.built = true;
    if (w.empty())
        return;
    // The derivatives of gradients() (the 3x3 Sobel sums over four, exact in floats) in one
    // pass with the normalisation. The level may be a view into a larger image: as there,
    // a derivative reads the pixels around the view, replicated only at that image's edges.
    cv::Size whole;
    cv::Point ofs;
    img.locateROI(whole, ofs);
    const int rowLo = -ofs.y, rowHi = whole.height - ofs.y - 1;
    const int colLo = -ofs.x, colHi = whole.width - ofs.x - 1;
    const float mc2 = minContrast * minContrast;
    const std::ptrdiff_t step = static_cast<std::ptrdiff_t>(img.step[0]);
    for (int y = 0; y < out.H; ++y) {
        const int iy = w.y + y;
        const std::uint8_t* up = img.data + std::max(iy - 1, rowLo) * step;
        const std::uint8_t* mid = img.data + iy * step;
        const std::uint8_t* dn = img.data + std::min(iy + 1, rowHi) * step;
        float* o = out.g.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(out.W) * 2;
        float* q = withRaw ? out.raw.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(out.W) * 2 : nullptr;
        auto one = [&](int x) {
            const int ix = w.x + x, l = std::max(ix - 1, colLo), r = std::min(ix + 1, colHi);
            const int dc = (up[r] - up[l]) + 2 * (mid[r] - mid[l]) + (dn[r] - dn[l]);
            const int dr = (dn[l] + 2 * dn[ix] + dn[r]) - (up[l] + 2 * up[ix] + up[r]);
            const float fr = static_cast<float>(dr) * 0.25f, fc = static_cast<float>(dc) * 0.25f;
            if (q) {
                q[2 * x] = fr;
                q[2 * x + 1] = fc;
            }
            const float m2 = fr * fr + fc * fc;
            if (m2 >= mc2 && m2 > 0) {
                const float inv = 1.0f / std::sqrt(m2);
                o[2 * x] = fr * inv;
                o[2 * x + 1] = fc * inv;
            } else {
                o[2 * x] = 0.0f;
                o[2 * x + 1] = 0.0f;
            }
        };
        int x = 0;
        // columns whose left neighbour lies beyond the image
        for (; x < out.W && w.x + x - 1 < colLo; ++x)
            one(x);
#if defined(MV_HAVE_X86_KERNELS)
        // eight columns at a time while their right neighbours exist: the same operations
        // on four lanes (division and square root are exact in both)
        const __m128i zero = _mm_setzero_si128();
        const __m128 quarter = _mm_set1_ps(0.25f), vmc2 = _mm_set1_ps(mc2), fzero = _mm_setzero_ps(),
                     fone = _mm_set1_ps(1.0f);
        auto load8 = [&](const std::uint8_t* p) {
            return _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), zero);
        };
        for (; x + 8 <= out.W && w.x + x + 8 <= colHi; x += 8) {
            const int ix = w.x + x;
            const __m128i ul = load8(up + ix - 1), uc = load8(up + ix), ur = load8(up + ix + 1);
            const __m128i ml = load8(mid + ix - 1), mr = load8(mid + ix + 1);
            const __m128i dl = load8(dn + ix - 1), dm = load8(dn + ix), dh = load8(dn + ix + 1);
            const __m128i gx = _mm_add_epi16(_mm_add_epi16(_mm_sub_epi16(ur, ul), _mm_slli_epi16(_mm_sub_epi16(mr, ml), 1)),
                                             _mm_sub_epi16(dh, dl));
            const __m128i gy = _mm_sub_epi16(_mm_add_epi16(_mm_add_epi16(dl, _mm_slli_epi16(dm, 1)), dh),
                                             _mm_add_epi16(_mm_add_epi16(ul, _mm_slli_epi16(uc, 1)), ur));
            for (int h = 0; h < 2; ++h) {
                const __m128i ex = h ? _mm_unpackhi_epi16(gx, gx) : _mm_unpacklo_epi16(gx, gx);
                const __m128i ey = h ? _mm_unpackhi_epi16(gy, gy) : _mm_unpacklo_epi16(gy, gy);
                const __m128 fc = _mm_mul_ps(_mm_cvtepi32_ps(_mm_srai_epi32(ex, 16)), quarter);
                const __m128 fr = _mm_mul_ps(_mm_cvtepi32_ps(_mm_srai_epi32(ey, 16)), quarter);
                const int xo = 2 * (x + 4 * h);
                if (q) {
                    _mm_storeu_ps(q + xo, _mm_unpacklo_ps(fr, fc));
                    _mm_storeu_ps(q + xo + 4, _mm_unpackhi_ps(fr, fc));
                }
                const __m128 m2 = _mm_add_ps(_mm_mul_ps(fr, fr), _mm_mul_ps(fc, fc));
                const __m128 keep = _mm_and_ps(_mm_cmpge_ps(m2, vmc2), _mm_cmpgt_ps(m2, fzero));
                const __m128 inv = _mm_div_ps(fone, _mm_sqrt_ps(m2));
                const __m128 nr = _mm_and_ps(keep, _mm_mul_ps(fr, inv)), nc = _mm_and_ps(keep, _mm_mul_ps(fc, inv));
                _mm_storeu_ps(o + xo, _mm_unpacklo_ps(nr, nc));
                _mm_storeu_ps(o + xo + 4, _mm_unpackhi_ps(nr, nc));
            }
        }
#endif
        for (; x < out.W; ++x)
            one(x);
    }
}

double scorePose(const SearchLevel& S, const std::vector<MPoint>& pts, double R, double C, double a, double s,
                 const ScoreCtx& ctx, bool bilinear)
{
    const double ca = std::cos(a), sa = std::sin(a);
    const float fr00 = static_cast<float>(s * ca), fr01 = static_cast<float>(-s * sa);
    const float fc00 = static_cast<float>(s * sa), fc01 = static_cast<float>(s * ca);
    const float rc = static_cast<float>(ca), rs = static_cast<float>(sa);
    const std::size_t n = pts.size();
    const double invN = 1.0 / static_cast<double>(n);
    double sum = 0;
    const float* G = S.g.data();
    const int W = S.W, H = S.H;
    R -= S.y0;
    C -= S.x0;
    std::size_t j = 0;
#if defined(MV_HAVE_X86_KERNELS)
    // Four points at a time with the same operations in the same order (the sum in order,
    // point by point): the same score as one point at a time.
    if (bilinear) {
        static_assert(sizeof(MPoint) == 4 * sizeof(float), "a point is four floats");
        const __m128 vR = _mm_set1_ps(static_cast<float>(R)), vC = _mm_set1_ps(static_cast<float>(C));
        const __m128 r00 = _mm_set1_ps(fr00), r01 = _mm_set1_ps(fr01), c00 = _mm_set1_ps(fc00), c01 = _mm_set1_ps(fc01);
        const __m128 vrc = _mm_set1_ps(rc), vrs = _mm_set1_ps(rs), one = _mm_set1_ps(1.0f), tiny = _mm_set1_ps(1e-6f);
        const __m128i hLim = _mm_set1_epi32(H - 1), wLim = _mm_set1_epi32(W - 1), minus1 = _mm_set1_epi32(-1);
        for (; j + 4 <= n; j += 4) {
            const float* pp = &pts[j].r;
            __m128 pR = _mm_loadu_ps(pp), pC = _mm_loadu_ps(pp + 4), pUr = _mm_loadu_ps(pp + 8), pUc = _mm_loadu_ps(pp + 12);
            _MM_TRANSPOSE4_PS(pR, pC, pUr, pUc);
            const __m128 pr = _mm_add_ps(_mm_add_ps(vR, _mm_mul_ps(r00, pR)), _mm_mul_ps(r01, pC));
            const __m128 pc = _mm_add_ps(_mm_add_ps(vC, _mm_mul_ps(c00, pR)), _mm_mul_ps(c01, pC));
            const __m128 ur = _mm_sub_ps(_mm_mul_ps(pUr, vrc), _mm_mul_ps(pUc, vrs));
            const __m128 uc = _mm_add_ps(_mm_mul_ps(pUr, vrs), _mm_mul_ps(pUc, vrc));
            // floor: truncate, one less where that went up
            __m128i yi = _mm_cvttps_epi32(pr), xi = _mm_cvttps_epi32(pc);
            yi = _mm_add_epi32(yi, _mm_castps_si128(_mm_cmpgt_ps(_mm_cvtepi32_ps(yi), pr)));
            xi = _mm_add_epi32(xi, _mm_castps_si128(_mm_cmpgt_ps(_mm_cvtepi32_ps(xi), pc)));
            const __m128i in = _mm_and_si128(_mm_and_si128(_mm_cmpgt_epi32(yi, minus1), _mm_cmpgt_epi32(hLim, yi)),
                                             _mm_and_si128(_mm_cmpgt_epi32(xi, minus1), _mm_cmpgt_epi32(wLim, xi)));
            alignas(16) int ys[4], xs[4], ins[4];
            _mm_store_si128(reinterpret_cast<__m128i*>(ys), yi);
            _mm_store_si128(reinterpret_cast<__m128i*>(xs), xi);
            _mm_store_si128(reinterpret_cast<__m128i*>(ins), in);
            __m128 top[4], bot[4]; // per point: (r, c) of the pixel and of its right neighbour, in the row and below
            static const float outside[4] = {}; // what a point off the window reads
            for (int k = 0; k < 4; ++k) {
                const float* q = ins[k] ? G + (static_cast<std::size_t>(ys[k]) * W + xs[k]) * 2 : outside;
                top[k] = _mm_loadu_ps(q);
                bot[k] = ins[k] ? _mm_loadu_ps(q + static_cast<std::size_t>(W) * 2) : top[k];
            }
            _MM_TRANSPOSE4_PS(top[0], top[1], top[2], top[3]); // r00, c00, r01, c01 across the points
            _MM_TRANSPOSE4_PS(bot[0], bot[1], bot[2], bot[3]); // r10, c10, r11, c11
            const __m128 wy = _mm_sub_ps(pr, _mm_cvtepi32_ps(yi)), wx = _mm_sub_ps(pc, _mm_cvtepi32_ps(xi));
            const __m128 w00 = _mm_mul_ps(_mm_sub_ps(one, wy), _mm_sub_ps(one, wx)), w01 = _mm_mul_ps(_mm_sub_ps(one, wy), wx);
            const __m128 w10 = _mm_mul_ps(wy, _mm_sub_ps(one, wx)), w11 = _mm_mul_ps(wy, wx);
            __m128 gr = _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(w00, top[0]), _mm_mul_ps(w01, top[2])),
                                              _mm_mul_ps(w10, bot[0])),
                                   _mm_mul_ps(w11, bot[2]));
            __m128 gc = _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(w00, top[1]), _mm_mul_ps(w01, top[3])),
                                              _mm_mul_ps(w10, bot[1])),
                                   _mm_mul_ps(w11, bot[3]));
            const __m128 nn = _mm_add_ps(_mm_mul_ps(gr, gr), _mm_mul_ps(gc, gc));
            const __m128 keep = _mm_and_ps(_mm_castsi128_ps(in), _mm_cmpgt_ps(nn, tiny));
            const __m128 inv = _mm_div_ps(one, _mm_sqrt_ps(nn));
            gr = _mm_and_ps(keep, _mm_mul_ps(gr, inv));
            gc = _mm_and_ps(keep, _mm_mul_ps(gc, inv));
            alignas(16) float d[4];
            _mm_store_ps(d, _mm_add_ps(_mm_mul_ps(ur, gr), _mm_mul_ps(uc, gc)));
            for (int k = 0; k < 4; ++k) {
                const double dk = d[k];
                sum += ctx.metric == Metric::IgnoreLocal ? std::abs(dk) : dk;
            }
            if (ctx.greedyOn && ((j + 4) & 7) == 0 && greedyStops(ctx, sum, j + 4, invN))
                return -1;
        }
    }
#endif
    for (; j < n; ++j) {
        const MPoint& p = pts[j];
        const float pr = static_cast<float>(R) + fr00 * p.r + fr01 * p.c;
        const float pc = static_cast<float>(C) + fc00 * p.r + fc01 * p.c;
        const float ur = p.ur * rc - p.uc * rs;
        const float uc = p.ur * rs + p.uc * rc;
        float gr, gc;
        gradientAt(G, W, H, pr, pc, bilinear, gr, gc);
        const double d = ur * gr + uc * gc;
        sum += ctx.metric == Metric::IgnoreLocal ? std::abs(d) : d;
        if (ctx.greedyOn && (j & 7) == 7 && greedyStops(ctx, sum, j + 1, invN))
            return -1;
    }
    const double sc = sum * invN;
    return ctx.metric == Metric::IgnoreGlobal ? std::abs(sc) : sc;
}

double scoreRotated(const SearchLevel& S, Rotated& rot, int R, int C, const ScoreCtx& ctx, double beat)
{
    const int y = R - S.y0, x = C - S.x0;
    const std::size_t n = rot.off.size();
    const double invN = 1.0 / static_cast<double>(n);
    const double smin = ctx.minScore;
    const bool inside = y - rot.reach >= 0 && y + rot.reach < S.H && x - rot.reach >= 0 && x + rot.reach < S.W;
    const bool absLocal = ctx.metric == Metric::IgnoreLocal;
    const float* G = S.g.data();
    const long base = static_cast<long>(y) * S.W + x;
    double sum = 0;
    // blocks of eight points, the greediness bound checked after each full block
    for (std::size_t j0 = 0; j0 < n; j0 += 8) {
        const std::size_t j1 = std::min(j0 + 8, n);
        // most poses stop after their first block: the rest is turned once one passes it
        if (j1 > rot.done)
            rot.extend(j0 ? j0 + 32 : 8);
        if (inside) {
            const float* Gb = G + base * 2;
            for (std::size_t j = j0; j < j1; ++j) {
                const float* q = Gb + static_cast<long>(rot.off[j]) * 2;
                const double d = rot.ur[j] * q[0] + rot.uc[j] * q[1];
                sum += absLocal ? std::abs(d) : d;
            }
        } else {
            for (std::size_t j = j0; j < j1; ++j) {
                const int yy = y + rot.dy[j], xx = x + rot.dx[j];
                if (yy < 0 || yy >= S.H || xx < 0 || xx >= S.W)
                    continue;
                const float* q = G + (static_cast<std::size_t>(yy) * S.W + xx) * 2;
                const double d = rot.ur[j] * q[0] + rot.uc[j] * q[1];
                sum += absLocal ? std::abs(d) : d;
            }
        }
        if (j1 == j0 + 8) {
            const double sAbs = ctx.metric == Metric::IgnoreGlobal ? std::abs(sum) : sum;
            if (ctx.greedyOn) {
                const double jn = static_cast<double>(j1) * invN;
                const double bound = std::min(smin - 1 + ctx.greedF * jn, smin * jn);
                if (sAbs * invN < bound)
                    return -1;
            }
            if (cannotReach(sAbs, j1, n, invN, beat))
                return -1;
        }
    }
    const double sc = sum * invN;
    return ctx.metric == Metric::IgnoreGlobal ? std::abs(sc) : sc;
}

void scoreAround(const SearchLevel& S, Rotated& rot, int R, int C, const ScoreCtx& ctx, double beat, double out[9])
{
    const int y = R - S.y0, x = C - S.x0;
    const int reach = rot.reach + 1;
    // near the window's edge, the points are tested against its bounds (as scoreRotated
    // does: the same sums)
    const bool inside = y - reach >= 0 && y + reach < S.H && x - reach >= 0 && x + reach < S.W;
    const std::size_t n = rot.off.size();
    const double invN = 1.0 / static_cast<double>(n);
    const double smin = ctx.minScore;
    const bool absLocal = ctx.metric == Metric::IgnoreLocal;
    const float* Gc = inside ? S.g.data() + (static_cast<long>(y) * S.W + x) * 2 : nullptr;
    double sum[9] = {};
    int live[9] = {0, 1, 2, 3, 4, 5, 6, 7, 8}; // positions still scored
    int nLive = 9;
    for (std::size_t j0 = 0; j0 < n; j0 += 8) {
        const std::size_t j1 = std::min(j0 + 8, n);
        if (j1 > rot.done)
            rot.extend(j0 ? j0 + 32 : 8);
#if defined(MV_HAVE_X86_KERNELS)
        if (inside && nLive == 9) {
            // all nine: each point's three rows of three neighbours at once, the products
            // summed pairwise as one point at a time sums them, each sum in its own lane
            const __m128d absMask = _mm_castsi128_pd(_mm_set1_epi64x(0x7FFFFFFFFFFFFFFFLL));
            __m128d s01[3], s2[3]; // sums of dx = -1, 0 and of dx = 1, per row
            for (int r = 0; r < 3; ++r) {
                s01[r] = _mm_loadu_pd(sum + 3 * r);
                s2[r] = _mm_load_sd(sum + 3 * r + 2);
            }
            for (std::size_t j = j0; j < j1; ++j) {
                const __m128 u = _mm_setr_ps(rot.ur[j], rot.uc[j], rot.ur[j], rot.uc[j]);
                const float* b = Gc + (static_cast<long>(rot.off[j]) - S.W - 1) * 2;
                for (int r = 0; r < 3; ++r, b += 2 * S.W) {
                    const __m128 a = _mm_mul_ps(_mm_loadu_ps(b), u);
                    const __m128 c = _mm_mul_ps(_mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(b + 4)), u);
                    const __m128 d = _mm_add_ps(_mm_shuffle_ps(a, c, _MM_SHUFFLE(2, 0, 2, 0)),
                                                _mm_shuffle_ps(a, c, _MM_SHUFFLE(3, 1, 3, 1)));
                    __m128d lo = _mm_cvtps_pd(d), hi = _mm_cvtps_pd(_mm_movehl_ps(d, d));
                    if (absLocal) {
                        lo = _mm_and_pd(lo, absMask);
                        hi = _mm_and_pd(hi, absMask);
                    }
                    s01[r] = _mm_add_pd(s01[r], lo);
                    s2[r] = _mm_add_sd(s2[r], hi);
                }
            }
            for (int r = 0; r < 3; ++r) {
                _mm_storeu_pd(sum + 3 * r, s01[r]);
                _mm_store_sd(sum + 3 * r + 2, s2[r]);
            }
        } else
#endif
        for (int i = 0; i < nLive; ++i) {
            const int k = live[i];
            double s = sum[k];
            if (inside) {
                const float* Gb = Gc + static_cast<long>((k / 3 - 1) * S.W + (k % 3 - 1)) * 2;
                for (std::size_t j = j0; j < j1; ++j) {
                    const float* q = Gb + static_cast<long>(rot.off[j]) * 2;
                    const double d = rot.ur[j] * q[0] + rot.uc[j] * q[1];
                    s += absLocal ? std::abs(d) : d;
                }
            } else {
                const int yk = y + k / 3 - 1, xk = x + k % 3 - 1;
                for (std::size_t j = j0; j < j1; ++j) {
                    const int yy = yk + rot.dy[j], xx = xk + rot.dx[j];
                    if (yy < 0 || yy >= S.H || xx < 0 || xx >= S.W)
                        continue;
                    const float* q = S.g.data() + (static_cast<std::size_t>(yy) * S.W + xx) * 2;
                    const double d = rot.ur[j] * q[0] + rot.uc[j] * q[1];
                    s += absLocal ? std::abs(d) : d;
                }
            }
            sum[k] = s;
        }
        if (j1 == j0 + 8) {
            const double jn = static_cast<double>(j1) * invN;
            const double bound = std::min(smin - 1 + ctx.greedF * jn, smin * jn);
            int kept = 0;
            for (int i = 0; i < nLive; ++i) {
                const int k = live[i];
                const double sAbs = ctx.metric == Metric::IgnoreGlobal ? std::abs(sum[k]) : sum[k];
                if ((ctx.greedyOn && sAbs * invN < bound) || cannotReach(sAbs, j1, n, invN, beat))
                    out[k] = -1;
                else
                    live[kept++] = k;
            }
            nLive = kept;
            if (!nLive)
                return;
        }
    }
    for (int i = 0; i < nLive; ++i) {
        const double sc = sum[live[i]] * invN;
        out[live[i]] = ctx.metric == Metric::IgnoreGlobal ? std::abs(sc) : sc;
    }
}

namespace {

// Where the edge lies along the unit normal (nr, nc) through (r, c), in pixels from there:
// the maximum of the gradient projected on the normal, sampled every half pixel over two
// pixels either way and interpolated by a parabola. False when the maximum lies at either
// end, is weaker than minContrast, or the samples leave the window.
bool edgeAlongNormal(const SearchLevel& S, double r, double c, double nr, double nc, Metric metric, float minContrast,
                     double* t)
{
    constexpr int nSamples = 9; // offsets -2 .. 2 in half pixels
    float f[nSamples];
    // The samples lie on a line, in order: all lie in the window when both ends do (else
    // one of them would not). Each a bilinear sample of the unnormalised gradient.
    auto inWindow = [&](double d) {
        const int y = floorInt(r + d * nr - S.y0), x = floorInt(c + d * nc - S.x0);
        return y >= 0 && x >= 0 && y < S.H - 1 && x < S.W - 1;
    };
    if (!inWindow(-2.0) || !inWindow(2.0))
        return false;
    const float* raw = S.raw.data();
    for (int k = 0; k < nSamples; ++k) {
        const double d = (k - 4) * 0.5;
        const double rr = r + d * nr - S.y0, cc = c + d * nc - S.x0;
        const int y = floorInt(rr), x = floorInt(cc);
        const float wy = static_cast<float>(rr - y), wx = static_cast<float>(cc - x);
        const float* q = raw + (static_cast<std::size_t>(y) * S.W + x) * 2;
        const float* q2 = q + static_cast<std::size_t>(S.W) * 2;
        const float w00 = (1 - wy) * (1 - wx), w01 = (1 - wy) * wx, w10 = wy * (1 - wx), w11 = wy * wx;
        float gr, gc;
#if defined(MV_HAVE_X86_KERNELS)
        // both channels at once, added in the same order
        const __m128 a = _mm_mul_ps(_mm_loadu_ps(q), _mm_setr_ps(w00, w00, w01, w01));
        const __m128 b = _mm_mul_ps(_mm_loadu_ps(q2), _mm_setr_ps(w10, w10, w11, w11));
        const __m128 g = _mm_add_ps(_mm_add_ps(_mm_add_ps(a, _mm_movehl_ps(a, a)), b), _mm_movehl_ps(b, b));
        gr = _mm_cvtss_f32(g);
        gc = _mm_cvtss_f32(_mm_shuffle_ps(g, g, _MM_SHUFFLE(1, 1, 1, 1)));
#else
        gr = w00 * q[0] + w01 * q[2] + w10 * q2[0] + w11 * q2[2];
        gc = w00 * q[1] + w01 * q[3] + w10 * q2[1] + w11 * q2[3];
#endif
        const float proj = static_cast<float>(gr * nr + gc * nc);
        f[k] = metric == Metric::UsePolarity ? proj : std::abs(proj);
    }
    int kb = 0;
    for (int k = 1; k < nSamples; ++k)
        if (f[k] > f[kb]) kb = k;
    if (kb == 0 || kb == nSamples - 1 || f[kb] < minContrast)
        return false;
    const double den = f[kb - 1] - 2 * f[kb] + f[kb + 1];
    const double off = den < 0 ? 0.5 * (f[kb - 1] - f[kb + 1]) / den : 0.0;
    *t = ((kb - 4) + off) * 0.5;
    return true;
}

} // namespace

void scoreDirections(const cv::Mat& templ, std::vector<MPoint>& pts, double refR, double refC, float minContrast)
{
    SearchLevel S;
    buildSearchLevel(templ, cv::Rect(0, 0, templ.cols, templ.rows), minContrast, S);
    for (MPoint& p : pts) {
        float gr = 0, gc = 0;
        gradientAt(S.g.data(), S.W, S.H, static_cast<float>(refR + p.r), static_cast<float>(refC + p.c), true, gr, gc);
        if (gr != 0 || gc != 0) {
            p.ur = gr;
            p.uc = gc;
        }
    }
}

void edgeFitReference(const cv::Mat& templ, const std::vector<MPoint>& pts, double refR, double refC, Metric metric,
                      float minContrast, std::vector<float>& edgeAt)
{
    SearchLevel S;
    buildSearchLevel(templ, cv::Rect(0, 0, templ.cols, templ.rows), minContrast, S);
    edgeAt.assign(pts.size(), std::numeric_limits<float>::quiet_NaN());
    // The template's outermost rows and columns have derivatives of replicated pixels, which
    // the image it was cut from does not: an edge looked for through them lies elsewhere
    // there, and the fit pulled every match off by it. Such a point takes no part in the fit.
    auto exact = [&](double r, double c) {
        const int y = floorInt(r), x = floorInt(c);
        return y >= 1 && x >= 1 && y < templ.rows - 2 && x < templ.cols - 2;
    };
    for (std::size_t i = 0; i < pts.size(); ++i) {
        const MPoint& p = pts[i];
        const double r = refR + p.r, c = refC + p.c;
        if (!exact(r - 2 * p.ur, c - 2 * p.uc) || !exact(r + 2 * p.ur, c + 2 * p.uc))
            continue;
        double t = 0;
        if (edgeAlongNormal(S, r, c, p.ur, p.uc, metric, minContrast, &t))
            edgeAt[i] = static_cast<float>(t);
    }
}

std::size_t edgeSupport(const SearchLevel& S, const std::vector<MPoint>& pts, const std::vector<float>& edgeAt,
                        Metric metric, float minContrast, double R, double C, double A, double Sc, double tol)
{
    const double ca = std::cos(A), sa = std::sin(A);
    std::size_t n = 0;
    for (std::size_t k = 0; k < pts.size() && k < edgeAt.size(); ++k) {
        const double at = static_cast<double>(edgeAt[k]);
        if (std::isnan(at))
            continue;
        const MPoint& p = pts[k];
        const double yr = Sc * (p.r * ca - p.c * sa), yc = Sc * (p.r * sa + p.c * ca);
        const double nr = p.ur * ca - p.uc * sa, nc = p.ur * sa + p.uc * ca;
        double t = 0;
        if (edgeAlongNormal(S, R + yr, C + yc, nr, nc, metric, minContrast, &t) && std::abs(t - at) <= tol)
            ++n;
    }
    return n;
}

bool refineLeastSquares(const SearchLevel& S, const std::vector<MPoint>& pts, const std::vector<float>& edgeAt,
                        Metric metric, float minContrast, bool withAngle, bool withScale, int iterations, double& R,
                        double& C, double& A, double& Sc)
{
    // the unknowns solved for: the position, then the angle and the scale where asked for
    const int dim = 2 + (withAngle ? 1 : 0) + (withScale ? 1 : 0);
    for (int it = 0; it < iterations; ++it) {
        const double ca = std::cos(A), sa = std::sin(A);
        double N[4][4] = {}, b[4] = {};
        int used = 0;
        const double gate = it == 0 ? 2.0 : 1.0;
        for (std::size_t k = 0; k < pts.size(); ++k) {
            const MPoint& p = pts[k];
            const double at = k < edgeAt.size() ? static_cast<double>(edgeAt[k]) : 0.0;
            if (std::isnan(at))
                continue;
            const double yr = Sc * (p.r * ca - p.c * sa), yc = Sc * (p.r * sa + p.c * ca);
            const double nr = p.ur * ca - p.uc * sa, nc = p.ur * sa + p.uc * ca;
            double t = 0;
            if (!edgeAlongNormal(S, R + yr, C + yc, nr, nc, metric, minContrast, &t))
                continue;
            t -= at;
            if (std::abs(t) > gate)
                continue;
            // n . dp = t with dp = (dR, dC) + dA * (-yc, yr) + dS/Sc * (yr, yc)
            double J[4] = {nr, nc, 0.0, 0.0};
            int k2 = 2;
            if (withAngle)
                J[k2++] = -yc * nr + yr * nc;
            if (withScale)
                J[k2] = (yr * nr + yc * nc) / Sc;
            for (int i = 0; i < dim; ++i) {
                b[i] += J[i] * t;
                for (int j = 0; j < dim; ++j)
                    N[i][j] += J[i] * J[j];
            }
            ++used;
        }
        if (used < 8)
            return it > 0;
        cv::Mat Nm(dim, dim, CV_64F), bm(dim, 1, CV_64F), x;
        for (int i = 0; i < dim; ++i) {
            bm.at<double>(i) = b[i];
            for (int j = 0; j < dim; ++j)
                Nm.at<double>(i, j) = N[i][j];
        }
        if (!cv::solve(Nm, bm, x, cv::DECOMP_CHOLESKY))
            return it > 0;
        const double dR = x.at<double>(0), dC = x.at<double>(1), dA = withAngle ? x.at<double>(2) : 0.0;
        const double dS = withScale ? x.at<double>(dim - 1) : 0.0;
        // a step far beyond the discrete search's resolution means the fit went astray
        if (std::abs(dR) > 2 || std::abs(dC) > 2 || std::abs(dA) > 0.1 || std::abs(dS) > 0.1)
            return it > 0;
        // a step below what the fit resolves is noise: not taken, so that a pose the score
        // search placed exactly stays where it is
        if (std::abs(dR) < 1e-3 && std::abs(dC) < 1e-3 && std::abs(dA) < 1e-5 && std::abs(dS) < 1e-5)
            break;
        R += dR;
        C += dC;
        A += dA;
        Sc += withScale ? dS * Sc : 0.0;
    }
    return true;
}

} // namespace shape
} // namespace mv
