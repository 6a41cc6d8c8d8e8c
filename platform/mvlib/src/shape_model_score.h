#pragma once
// Scoring of shape model poses: the normalised image gradient around candidates, the greedy
// mean dot product at a pose (continuous and at pixel positions), and the least-squares
// edge fit.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "shape_model_internal.h"

namespace mv {
namespace shape {

// Normalised image gradient over a window of one pyramid level: (row, column) unit
// vectors, zero below the minimum contrast. (y0, x0) is the window's corner in the level.
struct SearchLevel {
    int H = 0, W = 0, y0 = 0, x0 = 0;
    std::vector<float> g;   // 2 floats per pixel
    std::vector<float> raw; // the unnormalised gradient, 2 floats per pixel (when kept)
    bool built = false;     // holds a window of the current search (the buffers outlive it)
    bool covers(const cv::Rect& r) const
    {
        return built && r.x >= x0 && r.y >= y0 && r.x + r.width <= x0 + W && r.y + r.height <= y0 + H;
    }
};

// `withRaw`: keep the unnormalised gradient too (the edge fit at level 0 reads it).
void buildSearchLevel(const cv::Mat& img, const cv::Rect& window, float minContrast, SearchLevel& out,
                      bool withRaw = true);

struct Pose {
    double r, c, a, s;
    double score;
};

struct ScoreCtx {
    Metric metric;
    double minScore;
    double greedF; // factor of the greedy termination bound
    bool greedyOn;
};

// Mean normalised dot product of the model directions with the image directions at a pose
// (level coordinates). Returns a value below minScore (possibly -1) once the candidate can
// no longer reach it under the greediness bound.
double scorePose(const SearchLevel& S, const std::vector<MPoint>& pts, double R, double C, double a, double s,
                 const ScoreCtx& ctx, bool bilinear);

// Nearest integer of a model offset (|v| far below 2^20), without a library call.
inline int roundNear(float v)
{
    return static_cast<int>(v + 1048576.5f) - 1048576;
}

// Model points of one level turned and scaled for one (angle, scale), as pixel offsets in
// a window and turned directions: the discrete search scores many positions with it. The
// points are turned on demand, since most candidates are dropped after a few of them.
struct Rotated {
    const std::vector<MPoint>* pts = nullptr;
    double ca = 1, sa = 0, s = 1;
    int W = 0;
    int reach = 0;         // no offset exceeds this in rows or columns
    std::size_t done = 0;  // points turned so far
    std::vector<int> off;  // linear offset in the window (row * W + column)
    std::vector<int> dy, dx;
    std::vector<float> ur, uc;

    void prepare(const std::vector<MPoint>& p, double a, double scale, int windowWidth, double radius)
    {
        pts = &p;
        ca = std::cos(a);
        sa = std::sin(a);
        s = scale;
        W = windowWidth;
        reach = static_cast<int>(std::ceil(radius * scale)) + 1;
        done = 0;
        const std::size_t n = p.size();
        off.resize(n);
        dy.resize(n);
        dx.resize(n);
        ur.resize(n);
        uc.resize(n);
    }

    void extend(std::size_t upTo)
    {
        upTo = std::min(upTo, pts->size());
        const float fca = static_cast<float>(ca), fsa = static_cast<float>(sa), fs = static_cast<float>(s);
        for (std::size_t j = done; j < upTo; ++j) {
            const MPoint& p = (*pts)[j];
            const int y = roundNear(fs * (p.r * fca - p.c * fsa));
            const int x = roundNear(fs * (p.r * fsa + p.c * fca));
            dy[j] = y;
            dx[j] = x;
            off[j] = y * W + x;
            ur[j] = p.ur * fca - p.uc * fsa;
            uc[j] = p.ur * fsa + p.uc * fca;
        }
        done = std::max(done, upTo);
    }
};

// scorePose at an integer position with nearest-pixel sampling, from turned points; -1 once
// the pose can no longer reach `beat` even if every remaining point matched perfectly (a
// pose that only counts when it beats another one stops there).
double scoreRotated(const SearchLevel& S, Rotated& rot, int R, int C, const ScoreCtx& ctx, double beat = -2);

// scoreRotated at the nine positions (R + dy, C + dx), dy and dx in -1..1, into out[(dy + 1)
// * 3 + dx + 1], in one pass over the points. `beat` bounds all nine: a caller that keeps the
// best of them (strictly better, in that order) gets the same best pose as from nine calls
// whose bound rises with the best so far, since a pose only one of them stops early can
// never be the best.
void scoreAround(const SearchLevel& S, Rotated& rot, int R, int C, const ScoreCtx& ctx, double beat, double out[9]);

// True when a mean over n points, `sum` after `done` of them, can no longer reach `beat`:
// no point adds more than one (the margin covers rounding of unit vectors).
inline bool cannotReach(double sum, std::size_t done, std::size_t n, double invN, double beat)
{
    return (sum + static_cast<double>(n - done) * (1 + 1e-5)) * invN < beat;
}

// Least-squares refinement of a pose: every model point looks for the image edge along its
// normal (the maximum of the gradient projected on the normal, interpolated by a parabola),
// and the pose (position, and angle and scale where asked for) is solved for that moves the points onto these edges
// (point-to-line distances, linearised), repeated `iterations` times. Each point's edge is
// measured from where the same look finds it on the template (`edgeAt`, one per point), so
// that the estimate's own bias cancels. Returns false when too few edges were found; the
// pose is then left as it was.
bool refineLeastSquares(const SearchLevel& S, const std::vector<MPoint>& pts, const std::vector<float>& edgeAt,
                        Metric metric, float minContrast, bool withAngle, bool withScale, int iterations, double& R,
                        double& C, double& A, double& Sc);

// The number of points whose edge the look of refineLeastSquares finds within `tol` pixels
// of where it lies on the template, at a pose.
std::size_t edgeSupport(const SearchLevel& S, const std::vector<MPoint>& pts, const std::vector<float>& edgeAt,
                        Metric metric, float minContrast, double R, double C, double A, double Sc, double tol);

// Level 0's point directions as the search's sub-pixel score reads them at the pose of
// the template itself: the unit gradients of the pixels around each point, interpolated
// and normalised. A point keeps its pixel's direction where that vanishes.
void scoreDirections(const cv::Mat& templ, std::vector<MPoint>& pts, double refR, double refC, float minContrast);

// Level 0's `edgeAt` from the template's level image, for points about (refR, refC).
void edgeFitReference(const cv::Mat& templ, const std::vector<MPoint>& pts, double refR, double refC, Metric metric,
                      float minContrast, std::vector<float>& edgeAt);

} // namespace shape
} // namespace mv
