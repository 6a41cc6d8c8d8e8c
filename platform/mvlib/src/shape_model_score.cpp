#include "shape_model_score.h"

#include <limits>

#include <opencv2/core.hpp>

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

// Bilinear sample of a 2-channel float window; false outside.
inline bool sample2(const SearchLevel& S, const std::vector<float>& buf, double r, double c, float* a, float* b)
{
    r -= S.y0;
    c -= S.x0;
    const int y = floorInt(r), x = floorInt(c);
    if (y < 0 || x < 0 || y >= S.H - 1 || x >= S.W - 1)
        return false;
    const float wy = static_cast<float>(r - y), wx = static_cast<float>(c - x);
    const float* q = buf.data() + (static_cast<std::size_t>(y) * S.W + x) * 2;
    const float* q2 = q + static_cast<std::size_t>(S.W) * 2;
    const float w00 = (1 - wy) * (1 - wx), w01 = (1 - wy) * wx, w10 = wy * (1 - wx), w11 = wy * wx;
    *a = w00 * q[0] + w01 * q[2] + w10 * q2[0] + w11 * q2[2];
    *b = w00 * q[1] + w01 * q[3] + w10 * q2[1] + w11 * q2[3];
    return true;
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
    // a margin of one pixel so that the derivatives inside see their real neighbours
    const cv::Rect wm = cv::Rect(w.x - 1, w.y - 1, w.width + 2, w.height + 2) & cv::Rect(0, 0, img.cols, img.rows);
    // the derivatives go into views of buffers that only grow: no fresh pages per window
    for (cv::Mat* d : {&out.dr, &out.dc})
        if (d->rows < wm.height || d->cols < wm.width)
            d->create(std::max(d->rows, wm.height), std::max(d->cols, wm.width), CV_32F);
    cv::Mat gr = out.dr(cv::Rect(0, 0, wm.width, wm.height)), gc = out.dc(cv::Rect(0, 0, wm.width, wm.height));
    gradients(img(wm), gr, gc);
    const float mc2 = minContrast * minContrast;
    for (int y = 0; y < out.H; ++y) {
        const float* r = gr.ptr<float>(y + w.y - wm.y) + (w.x - wm.x);
        const float* c = gc.ptr<float>(y + w.y - wm.y) + (w.x - wm.x);
        float* o = out.g.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(out.W) * 2;
        if (withRaw) {
            float* q = out.raw.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(out.W) * 2;
            for (int x = 0; x < out.W; ++x) {
                q[2 * x] = r[x];
                q[2 * x + 1] = c[x];
            }
        }
        for (int x = 0; x < out.W; ++x) {
            const float m2 = r[x] * r[x] + c[x] * c[x];
            if (m2 >= mc2 && m2 > 0) {
                const float inv = 1.0f / std::sqrt(m2);
                o[2 * x] = r[x] * inv;
                o[2 * x + 1] = c[x] * inv;
            } else {
                o[2 * x] = 0.0f;
                o[2 * x + 1] = 0.0f;
            }
        }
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
    const double smin = ctx.minScore;
    double sum = 0;
    const float* G = S.g.data();
    const int W = S.W, H = S.H;
    R -= S.y0;
    C -= S.x0;
    for (std::size_t j = 0; j < n; ++j) {
        const MPoint& p = pts[j];
        const float pr = static_cast<float>(R) + fr00 * p.r + fr01 * p.c;
        const float pc = static_cast<float>(C) + fc00 * p.r + fc01 * p.c;
        const float ur = p.ur * rc - p.uc * rs;
        const float uc = p.ur * rs + p.uc * rc;
        float gr = 0, gc = 0;
        if (!bilinear) {
            const int y = floorInt(pr + 0.5f), x = floorInt(pc + 0.5f);
            if (y >= 0 && y < H && x >= 0 && x < W) {
                const float* q = G + (static_cast<std::size_t>(y) * W + x) * 2;
                gr = q[0];
                gc = q[1];
            }
        } else {
            const int y = floorInt(pr), x = floorInt(pc);
            if (y >= 0 && y < H - 1 && x >= 0 && x < W - 1) {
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
        }
        const double d = ur * gr + uc * gc;
        sum += ctx.metric == Metric::IgnoreLocal ? std::abs(d) : d;
        if (ctx.greedyOn && (j & 7) == 7) {
            const double jn = static_cast<double>(j + 1) * invN;
            const double bound = std::min(smin - 1 + ctx.greedF * jn, smin * jn);
            const double sj = (ctx.metric == Metric::IgnoreGlobal ? std::abs(sum) : sum) * invN;
            if (sj < bound)
                return -1;
        }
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
        if (j1 > rot.done)
            rot.extend(j0 + 32);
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
    for (int k = 0; k < nSamples; ++k) {
        const double d = (k - 4) * 0.5;
        float gr, gc;
        if (!sample2(S, S.raw, r + d * nr, c + d * nc, &gr, &gc))
            return false;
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

void edgeFitReference(const cv::Mat& templ, const std::vector<MPoint>& pts, double refR, double refC, Metric metric,
                      float minContrast, std::vector<float>& edgeAt)
{
    SearchLevel S;
    buildSearchLevel(templ, cv::Rect(0, 0, templ.cols, templ.rows), minContrast, S);
    edgeAt.assign(pts.size(), std::numeric_limits<float>::quiet_NaN());
    for (std::size_t i = 0; i < pts.size(); ++i) {
        const MPoint& p = pts[i];
        double t = 0;
        if (edgeAlongNormal(S, refR + p.r, refC + p.c, p.ur, p.uc, metric, minContrast, &t))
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
                        Metric metric, float minContrast, bool withScale, int iterations, double& R, double& C,
                        double& A, double& Sc)
{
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
            const double J[4] = {nr, nc, -yc * nr + yr * nc, withScale ? (yr * nr + yc * nc) / Sc : 0.0};
            for (int i = 0; i < 4; ++i) {
                b[i] += J[i] * t;
                for (int j = 0; j < 4; ++j)
                    N[i][j] += J[i] * J[j];
            }
            ++used;
        }
        if (used < 8)
            return it > 0;
        const int dim = withScale ? 4 : 3;
        cv::Mat Nm(dim, dim, CV_64F), bm(dim, 1, CV_64F), x;
        for (int i = 0; i < dim; ++i) {
            bm.at<double>(i) = b[i];
            for (int j = 0; j < dim; ++j)
                Nm.at<double>(i, j) = N[i][j];
        }
        if (!cv::solve(Nm, bm, x, cv::DECOMP_CHOLESKY))
            return it > 0;
        const double dR = x.at<double>(0), dC = x.at<double>(1), dA = x.at<double>(2);
        const double dS = withScale ? x.at<double>(3) : 0.0;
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
