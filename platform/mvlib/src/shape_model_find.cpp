// Shape model search: the arguments checked and clipped to the model's range, an image
// pyramid over the part of the image the model can touch, the top level's candidates
// (shape_model_scan.cpp), and every candidate refined down the pyramid with the exact
// score, to sub-pixel precision, into the search range, and against the overlap of better
// matches.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>

#include <opencv2/imgproc.hpp>

#include "element.h"
#include "shape_model_score.h"
#include "shape_model_search.h"

namespace mv {
namespace shape {

namespace {

// Checks the numeric and string arguments and clips the ranges. H_MSG_TRUE with `nothing`
// set when the ranges do not meet the model's: the search finds nothing.
Herror readRequest(const ShapeModel& m, const Tuple& angleStart, const Tuple& angleExtent, const Tuple& scaleMin,
                   const Tuple& scaleMax, const Tuple& minScore, const Tuple& numMatches, const Tuple& maxOverlap,
                   const Tuple& subPixel, const Tuple& numLevels, const Tuple& greediness, Request& q, bool& nothing)
{
    nothing = false;
    for (const Tuple* t : {&angleStart, &angleExtent, &scaleMin, &scaleMax, &minScore, &numMatches, &maxOverlap,
                           &greediness})
        if (!isNum(*t))
            return t->Length() != 1 ? H_ERR_WPC : H_ERR_WPT;
    q.minScore = minScore.D();
    q.overlap = maxOverlap.D();
    q.greed = greediness.D();
    q.numMatches = numMatches.I();
    if (!(q.minScore >= 0 && q.minScore <= 1) || !(q.overlap >= 0 && q.overlap <= 1) ||
        !(q.greed >= 0 && q.greed <= 1) || q.numMatches < 0)
        return H_ERR_WPV;
    if (isStr(subPixel, "none")) q.refineIters = 0;
    // The direction score hardly changes when a round contour moves by a pixel:
    // its position comes from a short edge fit after the score search.
    else if (isStr(subPixel, "interpolation")) { q.refineIters = 3; q.lsIters = 2; }
    else if (isStr(subPixel, "least_squares")) { q.refineIters = 2; q.lsIters = 3; }
    else if (isStr(subPixel, "least_squares_high")) { q.refineIters = 2; q.lsIters = 6; }
    else if (isStr(subPixel, "least_squares_very_high")) { q.refineIters = 3; q.lsIters = 10; }
    else if (subPixel.Length() == 1 && subPixel.type(0) == TupleValue::String) return H_ERR_WPV;
    else return H_ERR_WPT;
    q.levels = m.numLevels;
    if (numLevels.Length() >= 1) {
        if (!numLevels.allNumbers())
            return H_ERR_WPT;
        if (numLevels.I(0) > 0)
            q.levels = static_cast<int>(std::min<long long>(numLevels.I(0), m.numLevels));
        else if (numLevels.I(0) < 0)
            return H_ERR_WPV;
    }

    // Search range within the model's range.
    q.aS = angleStart.D();
    q.aE = angleExtent.D();
    if (!std::isfinite(q.aS) || !std::isfinite(q.aE) || q.aE < 0)
        return H_ERR_WPV;
    q.sMin = std::max(scaleMin.D(), m.scaleMin);
    q.sMax = std::min(scaleMax.D(), m.scaleMax);
    if (q.sMin > q.sMax + 1e-12) {
        nothing = true;
        return H_MSG_TRUE;
    }
    const bool modelFull = m.angleExtent >= 2 * M_PI - 1e-6;
    q.aE = std::min(q.aE, 2 * M_PI);
    if (!modelFull) {
        const double lo = std::max(q.aS, m.angleStart), hi = std::min(q.aS + q.aE, m.angleStart + m.angleExtent);
        if (hi < lo - 1e-12) {
            nothing = true;
            return H_MSG_TRUE;
        }
        q.aS = lo;
        q.aE = hi - lo;
    }
    q.searchFull = q.aE >= 2 * M_PI - 1e-6;
    return H_MSG_TRUE;
}

// Work buffers of a search, kept with the thread (no page faults on every search) and
// reached out of line: inlined, the compiler may look a thread-local address up again at
// every use.
struct SearchBuffers {
    std::vector<cv::Mat> dmask, pyr;
    cv::Mat grown;
    std::vector<SearchLevel> levels;
};

[[gnu::noinline]] SearchBuffers& searchBuffers()
{
    thread_local SearchBuffers buffers;
    return buffers;
}

// The part of the image the model can touch from the domain, as a pyramid, with the domain
// pooled per level (a level pixel is set when any of the pixels it covers is).
struct Pyramid {
    int y0 = 0, x0 = 0;        // the crop's corner in the image
    std::vector<cv::Mat> img;  // level images of the crop
    std::vector<cv::Mat>* mask = nullptr;
};

void buildPyramid(const detail::Element& img, const ShapeModel& m, const Request& q, int dr0, int dc0, int dr1,
                  int dc1, SearchBuffers& buf, Pyramid& out)
{
    const int align = 1 << (q.levels - 1);
    const int margin = static_cast<int>(std::ceil(m.radius * m.scaleMax + std::hypot(q.originR, q.originC) * m.scaleMax)) + 4 + align;
    int y0 = std::max(0, dr0 - margin), x0 = std::max(0, dc0 - margin);
    y0 -= y0 % align;
    x0 -= x0 % align;
    const int y1 = std::min(img.height - 1, dr1 + margin), x1 = std::min(img.width - 1, dc1 + margin);
    const cv::Mat full(img.height, img.width, CV_8U, const_cast<std::uint8_t*>(img.data));
    const cv::Mat crop = full(cv::Rect(x0, y0, x1 - x0 + 1, y1 - y0 + 1));
    out.y0 = y0;
    out.x0 = x0;

    std::vector<cv::Mat>& dmask = buf.dmask;
    std::vector<cv::Mat>& pyrBuf = buf.pyr;
    const std::size_t levelsUse = static_cast<std::size_t>(q.levels);
    dmask.resize(levelsUse);
    pyrBuf.resize(levelsUse);
    dmask[0].create(crop.rows, crop.cols, CV_8U);
    dmask[0].setTo(0);
    for (const Run& run : img.region.runs) {
        const int yy = run.row - y0;
        const int cb = std::max(run.cb - x0, 0), ce = std::min(run.ce - x0, crop.cols - 1);
        if (yy < 0 || yy >= crop.rows || cb > ce)
            continue;
        std::memset(dmask[0].ptr<std::uint8_t>(yy) + cb, 1, static_cast<std::size_t>(ce - cb + 1));
    }

    out.img.assign(1, crop);
    for (std::size_t l = 1; l < levelsUse; ++l) {
        cv::Mat& next = pyrBuf[l];
        cv::pyrDown(out.img.back(), next);
        out.img.push_back(next);
        // pixel (y, x) of the next level covers (2y .. 2y+1, 2x .. 2x+1)
        cv::Mat& grown = buf.grown;
        cv::dilate(dmask[l - 1], grown, cv::Mat::ones(2, 2, CV_8U), cv::Point(0, 0));
        cv::resize(grown, dmask[l], next.size(), 0, 0, cv::INTER_NEAREST);
    }
    out.mask = &dmask;
}

// Gradients of the pyramid levels only in windows around the candidates, cached per level.
class LevelWindows {
public:
    LevelWindows(const ShapeModel& m, const Pyramid& pyr, double sMax, SearchBuffers& buf)
        : m_(m), pyr_(pyr), sMax_(sMax)
    {
        levels_ = &buf.levels;
        levels_->resize(pyr.img.size());
        // kept at their size: no zeroing of every window's buffers again on every search
        for (SearchLevel& sl : *levels_)
            sl.built = false;
        built_.assign(pyr.img.size(), 0.0);
    }

    const SearchLevel& at(int l, double r, double c)
    {
        const int half = static_cast<int>(std::ceil(std::ldexp(m_.radius, -l) * sMax_)) + 4;
        const cv::Rect want(static_cast<int>(std::floor(c)) - half, static_cast<int>(std::floor(r)) - half,
                            2 * half + 2, 2 * half + 2);
        const cv::Mat& im = pyr_.img[static_cast<std::size_t>(l)];
        const cv::Rect clipped = want & cv::Rect(0, 0, im.cols, im.rows);
        SearchLevel& sl = (*levels_)[static_cast<std::size_t>(l)];
        if (!sl.covers(clipped)) {
            // the first window of a level is the candidate's own, with room for the moves of
            // its refinement (most searches bring one candidate down to the lower levels); a
            // later one is generous, to serve the neighbouring candidates too; once the
            // windows of a level would add up to more than the level itself, it is computed
            // whole (the same values: every window reads the image a pixel beyond its edge)
            const int before = sl.built ? half / 2 : 2, more = sl.built ? half : 4;
            const cv::Rect grown(want.x - before, want.y - before, want.width + more, want.height + more);
            double& spent = built_[static_cast<std::size_t>(l)];
            const double area = static_cast<double>(im.rows) * im.cols;
            spent += static_cast<double>((grown & cv::Rect(0, 0, im.cols, im.rows)).area());
            buildSearchLevel(im, spent > area ? cv::Rect(0, 0, im.cols, im.rows) : grown, m_.minContrast, sl, l == 0);
        }
        return sl;
    }

private:
    const ShapeModel& m_;
    const Pyramid& pyr_;
    double sMax_;
    std::vector<SearchLevel>* levels_;
    std::vector<double> built_; // pixels of the windows computed per level
};

// What the refinement of every candidate shares.
struct Refiner {
    const ShapeModel& m;
    const Request& q;
    const TopSet& top;
    LevelWindows& windows;
    int T;            // top level
    double sLo, sHi;  // scale range of the refinement
    ScoreCtx ctx;
    Rotated rot;      // a member: thread-local storage costs a lookup on every use here
    // Poses that earlier candidates reached on each level below the top: candidates that
    // the top level keeps apart (neighbouring angles of one object) mostly meet there.
    std::vector<std::vector<Pose>> reached;
    // The score a further candidate must reach to enter the result: the minimum score, or,
    // once the matches found fill the number asked for, the score of the last of them.
    double bar = 0;
};

// Margin below the bar that a candidate keeps on its way down: the sub-pixel refinement
// still raises its score a little.
constexpr double kBarMargin = 0.05;

// True when an earlier candidate reached the same position on level l at an angle and
// scale within one step of that level: from there on it follows the same path.
bool reachedBefore(Refiner& f, int l, const Pose& p, double aStep, double sStep)
{
    std::vector<Pose>& seen = f.reached[static_cast<std::size_t>(l)];
    for (const Pose& o : seen)
        if (o.r == p.r && o.c == p.c && std::abs(std::remainder(o.a - p.a, 2 * M_PI)) <= aStep + 1e-12 &&
            std::abs(o.s - p.s) <= sStep + 1e-12)
            return true;
    seen.push_back(p);
    return false;
}

// Discrete refinement from the top level down to level 0: around the estimate of the level
// above, the best of a few angles, scales and the 3x3 positions. False once a level's
// best score falls below its threshold.
bool descendPyramid(Refiner& f, Pose& p)
{
    const ShapeModel& m = f.m;
    const int T = f.T;
    for (int l = T; l >= 0; --l) {
        const SearchLevel& S = f.windows.at(l, p.r * (l < T ? 2 : 1), p.c * (l < T ? 2 : 1));
        const std::vector<MPoint>& pts = m.levels[static_cast<std::size_t>(l)].pts;
        const double fl = std::ldexp(1.0, l);
        // neighbourhood of the estimate from the level above: at the top level half a
        // template cell, below it one step of this level; the scale, which the coarse
        // levels judge poorly, two steps either way
        const double aStep = l == T ? f.top.angleInc / 2 : std::min(m.angleStep * fl, f.top.angleInc / 2);
        const double sStep = l == T ? f.top.scaleInc / 2 : std::min(m.scaleStep * fl, f.top.scaleInc / 2);
        if (l < T) {
            p.r *= 2;
            p.c *= 2;
        }
        // coarse levels lose fine detail and score lower than the original
        const double need = std::max(f.q.minScore, f.bar - kBarMargin);
        f.ctx.minScore = l == 0 ? need : need * 0.8;
        const int nS = f.q.sMax > f.q.sMin ? 2 : 0;
        Pose best = p;
        best.score = -2;
        const int nA = f.q.angleHeld() ? 0 : l == T ? 2 : 1;
        const int pr = static_cast<int>(std::lround(p.r)), pc = static_cast<int>(std::lround(p.c));
        // the estimate itself is one of the poses below: a pose that cannot reach its score
        // cannot be the best one, and is dropped as soon as that shows
        f.rot.prepare(pts, p.a, std::min(std::max(p.s, f.sLo), f.sHi), S.W, std::ldexp(m.radius, -l));
        const double centre = scoreRotated(S, f.rot, pr, pc, f.ctx);
        for (int ia = -nA; ia <= nA; ++ia) {
            const double a = p.a + ia * aStep;
            double lastS = -1;
            for (int is = -nS; is <= nS; ++is) {
                const double s = std::min(std::max(p.s + is * sStep, f.sLo), f.sHi);
                if (s == lastS)
                    continue; // clamped to the same scale
                lastS = s;
                f.rot.prepare(pts, a, s, S.W, std::ldexp(m.radius, -l));
                double around[9];
                scoreAround(S, f.rot, pr, pc, f.ctx, std::max(centre, best.score), around);
                for (int k = 0; k < 9; ++k)
                    if (around[k] > best.score)
                        best = {static_cast<double>(pr + k / 3 - 1), static_cast<double>(pc + k % 3 - 1), a, s,
                                around[k]};
            }
        }
        p = best;
        if (p.score < f.ctx.minScore)
            return false;
        if (l < T && reachedBefore(f, l, p, aStep, sStep))
            return false;
    }
    return true;
}

// Sub-pixel refinement at level 0: a pattern search on the continuous score, then the
// least-squares edge fit where asked for.
void refineSubPixel(const Refiner& f, const SearchLevel& S0, const ScoreCtx& exact, Pose& p)
{
    const ShapeModel& m = f.m;
    const std::vector<MPoint>& pts0 = m.levels[0].pts;
    const bool withScale = f.q.sMax > f.q.sMin, withAngle = !f.q.angleHeld();
    if (f.q.refineIters > 0) {
        double stepP = 0.5, stepA = m.angleStep * 0.5, stepS = m.scaleStep * 0.5;
        p.score = scorePose(S0, pts0, p.r, p.c, p.a, p.s, exact, true);
        for (int it = 0; it < f.q.refineIters; ++it) {
            bool improved = true;
            int guard = 0;
            while (improved && guard++ < 8) {
                improved = false;
                const double deltas[4][4] = {{stepP, 0, 0, 0}, {0, stepP, 0, 0}, {0, 0, stepA, 0}, {0, 0, 0, stepS}};
                for (int k = 0; k < 4; ++k) {
                    if ((k == 3 && !withScale) || (k == 2 && !withAngle))
                        continue;
                    for (int sgn = -1; sgn <= 1; sgn += 2) {
                        const double r = p.r + sgn * deltas[k][0], cc = p.c + sgn * deltas[k][1];
                        const double a = p.a + sgn * deltas[k][2];
                        const double s = std::min(std::max(p.s + sgn * deltas[k][3], f.sLo), f.sHi);
                        const double sc = scorePose(S0, pts0, r, cc, a, s, exact, true);
                        if (sc > p.score + 1e-9) {
                            p = {r, cc, a, s, sc};
                            improved = true;
                        }
                    }
                }
            }
            stepP *= 0.5;
            stepA *= 0.5;
            stepS *= 0.5;
        }
    } else {
        p.score = scorePose(S0, pts0, p.r, p.c, p.a, p.s, exact, false);
    }
    if (f.q.lsIters > 0 && p.score >= f.q.minScore) {
        Pose q = p;
        if (refineLeastSquares(S0, pts0, m.levels[0].edgeAt, m.metric, m.minContrast, withAngle, withScale, f.q.lsIters,
                               q.r, q.c, q.a, q.s) &&
            q.s >= f.sLo - 1e-9 && q.s <= f.sHi + 1e-9) {
            q.score = scorePose(S0, pts0, q.r, q.c, q.a, q.s, exact, true);
            // the edge fit may cost a little score; refuse it only when it clearly lost the
            // shape: a score well below the start's and no more of the model's edges found
            // where they belong (a cover over the part can score better a little off it)
            if (q.score >= p.score - 0.05 ||
                edgeSupport(S0, pts0, m.levels[0].edgeAt, m.metric, m.minContrast, q.r, q.c, q.a, q.s, 0.5) >
                    edgeSupport(S0, pts0, m.levels[0].edgeAt, m.metric, m.minContrast, p.r, p.c, p.a, p.s, 0.5))
                p = q;
        }
    }
}

// The refinement may look past the ends of the search range, so that a part just outside
// is told apart from one on the border; a pose outside the range by more than half a step
// of the model (half a pixel at its outermost point) is refused (false), one within that
// tolerance (or of a rotation-symmetric model) is moved onto the end and its position and
// score found there again.
bool fitIntoRange(const Refiner& f, const SearchLevel& S0, const ScoreCtx& exact, Pose& p)
{
    const Request& q = f.q;
    const std::vector<MPoint>& pts0 = f.m.levels[0].pts;
    const double angleTol = 0.5 * f.m.angleStep, scaleTol = 0.5 * f.m.scaleStep;
    bool moved = false;
    if (!q.searchFull) {
        double x = std::fmod(p.a - q.aS, 2 * M_PI);
        if (x < 0)
            x += 2 * M_PI;
        if (x > q.aE) {
            const double past = x - q.aE, before = 2 * M_PI - x;
            // Edges that show no turn (a round hole) score alike at every angle and let the
            // refinement drift anywhere: such a part is as well placed on the end.
            if (std::min(past, before) > angleTol && f.m.turnInfo >= kSymmetricTurnInfo)
                return false;
            x = past < before ? q.aE : 0.0;
            moved = true;
        }
        p.a = q.aS + x;
    } else {
        p.a = q.aS + std::fmod(std::fmod(p.a - q.aS, 2 * M_PI) + 2 * M_PI, 2 * M_PI);
    }
    if (p.s < q.sMin || p.s > q.sMax) {
        if ((p.s < q.sMin ? q.sMin - p.s : p.s - q.sMax) > scaleTol)
            return false;
        p.s = std::min(std::max(p.s, q.sMin), q.sMax);
        moved = true;
    }
    if (!moved)
        return true;
    // the position may still shift a little with angle and scale held on the end
    p.score = scorePose(S0, pts0, p.r, p.c, p.a, p.s, exact, true);
    for (double step = 0.5; step > 0.1; step *= 0.5) {
        bool improved = true;
        for (int guard = 0; improved && guard < 8; ++guard) {
            improved = false;
            for (const auto& d : {std::make_pair(step, 0.0), std::make_pair(-step, 0.0), std::make_pair(0.0, step),
                                  std::make_pair(0.0, -step)}) {
                const double sc = scorePose(S0, pts0, p.r + d.first, p.c + d.second, p.a, p.s, exact, true);
                if (sc > p.score + 1e-9) {
                    p.r += d.first;
                    p.c += d.second;
                    p.score = sc;
                    improved = true;
                }
            }
        }
    }
    return p.score >= q.minScore;
}

std::vector<Pose> suppressOverlaps(std::vector<Pose>& found, const ShapeModel& m, const Request& q);

// Every kept candidate refined; the matches whose origin lies in the domain, in image
// coordinates. H_ERR_TIMEOUT when the deadline passes.
Herror refineCandidates(const std::vector<Cand>& kept, Refiner& f, const Pyramid& pyr, const detail::Element& img,
                        const Deadline& dl, std::vector<Pose>& found)
{
    const Request& q = f.q;
    for (const Cand& c0 : kept) {
        if (dl.expired())
            return H_ERR_TIMEOUT;
        Pose p{c0.r, c0.c, q.angleHeld() ? q.aS : c0.a, c0.s, c0.score};
        if (!descendPyramid(f, p))
            continue;
        const SearchLevel& S0 = f.windows.at(0, p.r, p.c);
        ScoreCtx exact = f.ctx;
        exact.greedyOn = false;
        refineSubPixel(f, S0, exact, p);
        if (p.score < q.minScore)
            continue;
        if (!fitIntoRange(f, S0, exact, p))
            continue;
        // origin of the match in image coordinates; it must lie in the domain
        const double ca = std::cos(p.a), sa = std::sin(p.a);
        const double orr = p.r + pyr.y0 + p.s * (q.originR * ca - q.originC * sa);
        const double occ = p.c + pyr.x0 + p.s * (q.originR * sa + q.originC * ca);
        if (!img.region.contains(static_cast<int>(std::floor(orr + 0.5)), static_cast<int>(std::floor(occ + 0.5))))
            continue;
        found.push_back({orr, occ, p.a, p.s, p.score});
        // a match below the last of as many better ones that overlap no better one can
        // never enter the result: the bar for the candidates still to come
        if (q.numMatches > 0 && static_cast<long long>(found.size()) >= q.numMatches) {
            const std::vector<Pose> best = suppressOverlaps(found, f.m, q);
            if (static_cast<long long>(best.size()) >= q.numMatches)
                f.bar = std::max(f.bar, best.back().score);
        }
    }
    return H_MSG_TRUE;
}

// Best first; drops matches that overlap a better one too much, and stops at the number
// of matches asked for.
std::vector<Pose> suppressOverlaps(std::vector<Pose>& found, const ShapeModel& m, const Request& q)
{
    std::sort(found.begin(), found.end(), [](const Pose& a, const Pose& b) { return a.score > b.score; });
    std::vector<Pose> result;
    std::vector<cv::RotatedRect> boxes;
    const double bcR = 0.5 * (m.boxR0 + m.boxR1) - q.originR, bcC = 0.5 * (m.boxC0 + m.boxC1) - q.originC;
    for (const Pose& f : found) {
        const double ca = std::cos(f.a), sa = std::sin(f.a);
        const double cr = f.r + f.s * (bcR * ca - bcC * sa), cc = f.c + f.s * (bcR * sa + bcC * ca);
        const cv::RotatedRect box(cv::Point2f(static_cast<float>(cc), static_cast<float>(cr)),
                                  cv::Size2f(static_cast<float>(f.s * (m.boxC1 - m.boxC0 + 1)),
                                             static_cast<float>(f.s * (m.boxR1 - m.boxR0 + 1))),
                                  static_cast<float>(-f.a * 180.0 / M_PI));
        bool reject = false;
        const double area = static_cast<double>(box.size.area());
        for (const cv::RotatedRect& b : boxes) {
            // the same object found twice
            if (std::hypot(b.center.x - box.center.x, b.center.y - box.center.y) < 2.0) { reject = true; break; }
            std::vector<cv::Point2f> inter;
            const int kind = cv::rotatedRectangleIntersection(box, b, inter);
            if (kind == cv::INTERSECT_NONE || inter.size() < 3)
                continue;
            std::vector<cv::Point2f> hull;
            cv::convexHull(inter, hull);
            const double ia = cv::contourArea(hull);
            const double smaller = std::min(area, static_cast<double>(b.size.area()));
            if (smaller > 0 && ia / smaller > q.overlap) { reject = true; break; }
        }
        if (reject)
            continue;
        boxes.push_back(box);
        result.push_back(f);
        if (q.numMatches > 0 && static_cast<long long>(result.size()) >= q.numMatches)
            break;
    }
    return result;
}

void writeMatches(const std::vector<Pose>& result, Tuple* rowOut, Tuple* colOut, Tuple* angleOut, Tuple* scaleOut,
                  Tuple* scoreOut)
{
    Tuple R, C, A, Sc, Q;
    for (const Pose& f : result) {
        R.append(f.r);
        C.append(f.c);
        A.append(f.a);
        Sc.append(f.s);
        // a mean of cosines: a perfect fit sums to a hair above 1 in floats, which read as
        // beyond the top of a score range
        Q.append(std::min(f.score, 1.0));
    }
    if (rowOut) *rowOut = std::move(R);
    if (colOut) *colOut = std::move(C);
    if (angleOut) *angleOut = std::move(A);
    if (scaleOut) *scaleOut = std::move(Sc);
    if (scoreOut) *scoreOut = std::move(Q);
}

// The search once the arguments are checked; may throw what OpenCV and allocation throw.
Herror search(const ShapeModel& m, const detail::Element& img, const Request& q, const Deadline& dl,
              const int box[4], Tuple* rowOut, Tuple* colOut, Tuple* angleOut, Tuple* scaleOut, Tuple* scoreOut)
{
    const int T = q.levels - 1; // top level index
    SearchBuffers& buf = searchBuffers();
    Pyramid pyr;
    buildPyramid(img, m, q, box[0], box[1], box[2], box[3], buf, pyr);
    if (dl.expired())
        return H_ERR_TIMEOUT;

    // --- top level: exhaustive scan with spread orientation responses
    // templates of the model's top level, or prepared now for a search that starts lower
    std::shared_ptr<const TopSet> lowerTop;
    if (T != m.topLevel)
        lowerTop = topSetFor(m, T);
    const TopSet& top = T == m.topLevel ? m.top : *lowerTop;
    std::vector<Cand> kept;
    bool emptyDomain = false;
    if (findTopCandidates(m, q, top, pyr.img[static_cast<std::size_t>(T)], (*pyr.mask)[static_cast<std::size_t>(T)],
                          dl, kept, emptyDomain) != H_MSG_TRUE)
        return H_ERR_TIMEOUT;
    if (emptyDomain) {
        writeMatches({}, rowOut, colOut, angleOut, scaleOut, scoreOut);
        return H_MSG_TRUE;
    }

    // --- refinement down the pyramid with the exact score
    LevelWindows windows(m, pyr, q.sMax, buf);
    Refiner f{m, q, top, windows, T, 0, 0, {}, {}, std::vector<std::vector<Pose>>(static_cast<std::size_t>(T + 1)),
              q.minScore};
    f.sLo = q.sMax > q.sMin ? std::max(0.05, q.sMin - 2 * top.scaleInc) : q.sMin;
    f.sHi = q.sMax > q.sMin ? q.sMax + 2 * top.scaleInc : q.sMax;
    f.ctx.metric = m.metric;
    f.ctx.greedyOn = true;
    f.ctx.greedF = q.greed >= 1 ? 1e9 : (1 - q.greed * q.minScore) / (1 - q.greed);
    std::vector<Pose> found;
    if (refineCandidates(kept, f, pyr, img, dl, found) != H_MSG_TRUE)
        return H_ERR_TIMEOUT;

    const std::vector<Pose> result = suppressOverlaps(found, m, q);
    if (dl.expired())
        return H_ERR_TIMEOUT;
    writeMatches(result, rowOut, colOut, angleOut, scaleOut, scoreOut);
    return H_MSG_TRUE;
}

} // namespace

Herror findModel(const Object& image, const Tuple& modelID, const Tuple& angleStart, const Tuple& angleExtent,
                 const Tuple& scaleMin, const Tuple& scaleMax, const Tuple& minScore, const Tuple& numMatches,
                 const Tuple& maxOverlap, const Tuple& subPixel, const Tuple& numLevels, const Tuple& greediness,
                 Tuple* rowOut, Tuple* colOut, Tuple* angleOut, Tuple* scaleOut, Tuple* scoreOut)
{
    const Clock::time_point t0 = Clock::now();
    std::shared_ptr<ShapeModel> mp = lookup(modelID);
    if (!mp)
        return H_ERR_HANDLE;
    const ShapeModel& m = *mp;
    Request q;
    double timeoutMs;
    {
        // settings that set_shape_model_* may change meanwhile
        std::lock_guard<std::mutex> lock(models().mutex());
        q.originR = m.originR;
        q.originC = m.originC;
        q.wideMergeAngle = m.wideMergeAngle;
        timeoutMs = m.timeoutMs;
    }
    if (image.empty())
        return H_ERR_EMPTY_OBJ;
    const detail::Element* img = image.elements().front().get();
    if (img->kind != detail::Element::Image)
        return H_ERR_WRONG_OBJ;
    bool nothing = false;
    const Herror rc = readRequest(m, angleStart, angleExtent, scaleMin, scaleMax, minScore, numMatches, maxOverlap,
                                  subPixel, numLevels, greediness, q, nothing);
    if (rc != H_MSG_TRUE)
        return rc;
    int box[4];
    if (nothing || !img->region.bbox(&box[0], &box[1], &box[2], &box[3])) {
        writeMatches({}, rowOut, colOut, angleOut, scaleOut, scoreOut);
        return H_MSG_TRUE;
    }
    Deadline dl;
    if (timeoutMs > 0) {
        dl.active = true;
        dl.end = t0 + std::chrono::microseconds(static_cast<long long>(timeoutMs * 1000.0));
    }
    try {
        return search(m, *img, q, dl, box, rowOut, colOut, angleOut, scaleOut, scoreOut);
    } catch (const std::bad_alloc&) {
        return H_ERR_NO_MEMORY;
    } catch (const cv::Exception&) {
        return H_ERR_INTERNAL;
    }
}

} // namespace shape
} // namespace mv
