// Shape model creation: edge points of the template on every pyramid level, reduced and
// ordered for the greedy score, and the templates of the exhaustive top-level scan.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <new>
#include <random>

#include <opencv2/imgproc.hpp>

#include "element.h"
#include "shape_model_internal.h"
#include "shape_model_score.h"

namespace mv {
namespace shape {

namespace {

struct EdgeParams {
    float low, high;
};

// Edge pixels of a level image: non-maximum suppressed gradient magnitude with hysteresis,
// inside the mask and away from the image border.
void extractEdges(const cv::Mat& img, const cv::Mat& mask, const EdgeParams& ep, std::vector<cv::Point>& out,
                  cv::Mat* grOut = nullptr, cv::Mat* gcOut = nullptr, std::vector<float>* mags = nullptr)
{
    cv::Mat gr, gc;
    gradients(img, gr, gc);
    cv::Mat mag;
    cv::magnitude(gc, gr, mag);
    const int H = img.rows, W = img.cols;
    cv::Mat keep(H, W, CV_8U, cv::Scalar(0)); // 1 weak, 2 strong
    for (int y = 1; y < H - 1; ++y) {
        const float* m = mag.ptr<float>(y);
        const float* pr = gr.ptr<float>(y);
        const float* pc = gc.ptr<float>(y);
        const std::uint8_t* mk = mask.ptr<std::uint8_t>(y);
        std::uint8_t* k = keep.ptr<std::uint8_t>(y);
        for (int x = 1; x < W - 1; ++x) {
            if (!mk[x] || m[x] < ep.low)
                continue;
            // neighbours along the gradient, direction quantised to 45 degrees
            const float ar = std::abs(pr[x]), ac = std::abs(pc[x]);
            int dy, dx;
            if (ac > 2.4142f * ar) { dy = 0; dx = 1; }
            else if (ar > 2.4142f * ac) { dy = 1; dx = 0; }
            else { dy = 1; dx = (pr[x] * pc[x] > 0) ? 1 : -1; }
            const float m1 = mag.at<float>(y + dy, x + dx), m2 = mag.at<float>(y - dy, x - dx);
            if (m[x] >= m1 && m[x] > m2)
                k[x] = m[x] >= ep.high ? 2 : 1;
        }
    }
    // hysteresis: weak pixels survive when connected to a strong one
    std::vector<cv::Point> stack;
    for (int y = 1; y < H - 1; ++y)
        for (int x = 1; x < W - 1; ++x)
            if (keep.at<std::uint8_t>(y, x) == 2)
                stack.emplace_back(x, y);
    cv::Mat done(H, W, CV_8U, cv::Scalar(0));
    for (const cv::Point& p : stack)
        done.at<std::uint8_t>(p) = 1;
    while (!stack.empty()) {
        const cv::Point p = stack.back();
        stack.pop_back();
        out.push_back(p);
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const int yy = p.y + dy, xx = p.x + dx;
                if (yy < 1 || yy >= H - 1 || xx < 1 || xx >= W - 1)
                    continue;
                if (keep.at<std::uint8_t>(yy, xx) && !done.at<std::uint8_t>(yy, xx)) {
                    done.at<std::uint8_t>(yy, xx) = 1;
                    stack.emplace_back(xx, yy);
                }
            }
    }
    std::sort(out.begin(), out.end(), [](const cv::Point& a, const cv::Point& b) {
        return a.y != b.y ? a.y < b.y : a.x < b.x;
    });
    if (grOut) *grOut = gr;
    if (gcOut) *gcOut = gc;
    if (mags) {
        mags->clear();
        for (const cv::Point& p : out)
            mags->push_back(mag.at<float>(p));
    }
}

// Keeps at most one point per cell x cell block.
std::vector<cv::Point> reducePoints(const std::vector<cv::Point>& pts, int cell)
{
    if (cell <= 1)
        return pts;
    std::vector<cv::Point> out;
    std::map<std::pair<int, int>, bool> used;
    for (const cv::Point& p : pts) {
        auto key = std::make_pair(p.y / cell, p.x / cell);
        if (used.emplace(key, true).second)
            out.push_back(p);
    }
    return out;
}

// Gradient magnitude at a sub-pixel position (bilinear).
float magnitudeAt(const cv::Mat& gr, const cv::Mat& gc, float y, float x)
{
    const int y0 = static_cast<int>(std::floor(y)), x0 = static_cast<int>(std::floor(x));
    if (y0 < 0 || x0 < 0 || y0 >= gr.rows - 1 || x0 >= gr.cols - 1)
        return 0.0f;
    const float wy = y - y0, wx = x - x0;
    auto m = [&](int yy, int xx) { return std::hypot(gr.at<float>(yy, xx), gc.at<float>(yy, xx)); };
    return (1 - wy) * ((1 - wx) * m(y0, x0) + wx * m(y0, x0 + 1)) + wy * ((1 - wx) * m(y0 + 1, x0) + wx * m(y0 + 1, x0 + 1));
}

std::vector<MPoint> toModelPoints(const std::vector<cv::Point>& pts, const cv::Mat& gr, const cv::Mat& gc,
                                  double refR, double refC)
{
    std::vector<MPoint> out;
    out.reserve(pts.size());
    for (const cv::Point& p : pts) {
        const float r = gr.at<float>(p), c = gc.at<float>(p);
        const float n = std::sqrt(r * r + c * c);
        if (n <= 0)
            continue;
        const float ur = r / n, uc = c / n;
        // the edge itself lies between pixels: move the point to the magnitude's peak across
        // the edge, where the search's edge fit looks for it too
        const float m0 = n;
        const float mp = magnitudeAt(gr, gc, p.y + ur, p.x + uc), mm = magnitudeAt(gr, gc, p.y - ur, p.x - uc);
        const float den = mm - 2 * m0 + mp;
        float off = den < 0 ? 0.5f * (mm - mp) / den : 0.0f;
        off = std::max(-0.5f, std::min(0.5f, off));
        out.push_back({static_cast<float>(p.y + off * ur - refR), static_cast<float>(p.x + off * uc - refC), ur, uc});
    }
    // a fixed pseudo-random order spreads the first points over the whole shape,
    // so that an early termination of the score judges a representative subset
    std::mt19937 rng(12345);
    std::shuffle(out.begin(), out.end(), rng);
    return out;
}

// Nearest integer, with halves decided a little above them: points at half-pixel offsets
// (a reference point between pixels) round the same way whether the angle is exactly a grid
// angle or a rounding error away from it, so that equal parameters give equal templates.
inline int stableRound(double v)
{
    return static_cast<int>(std::floor(v + 0.5 + 1e-3));
}

TopSet buildTopTemplates(const ShapeModel& m, int level)
{
    TopSet set;
    set.level = level;
    const Level& L = m.levels[static_cast<std::size_t>(level)];
    const double f = std::ldexp(1.0, level);
    // Steps at the top level: a rim point moves by about one pixel between neighbours.
    double rTop = 1;
    for (const MPoint& p : L.pts)
        rTop = std::max(rTop, std::hypot(p.r, p.c) * m.scaleMax);
    double aStep = std::max(m.angleStep * f, 0.0);
    aStep = std::min(aStep, 1.0 / rTop);
    if (aStep <= 0) aStep = 1.0 / rTop;
    int nA = 1;
    if (m.angleExtent > 0) {
        const bool full = m.angleExtent >= 2 * M_PI - 1e-6;
        nA = static_cast<int>(std::ceil(m.angleExtent / aStep - 1e-9)) + (full ? 0 : 1);
        nA = std::max(nA, 1);
    }
    const double aInc = nA > 1 ? (m.angleExtent >= 2 * M_PI - 1e-6 ? m.angleExtent / nA : m.angleExtent / (nA - 1)) : 0;
    double sStep = std::min(std::max(m.scaleStep * f, 0.0), 1.0 / rTop);
    if (sStep <= 0) sStep = 1.0 / rTop;
    int nS = 1;
    if (m.scaleMax > m.scaleMin)
        nS = static_cast<int>(std::ceil((m.scaleMax - m.scaleMin) / sStep - 1e-9)) + 1;
    const double sInc = nS > 1 ? (m.scaleMax - m.scaleMin) / (nS - 1) : 0;
    set.angleInc = nA > 1 ? aInc : aStep;
    set.scaleInc = nS > 1 ? sInc : sStep;

    // Subset of points for candidate generation.
    std::vector<MPoint> pts = L.pts;
    if (static_cast<int>(pts.size()) > kMaxTopPoints)
        pts.resize(kMaxTopPoints); // already in a spread-out order
    const bool polarity = m.metric == Metric::UsePolarity;
    set.templates.reserve(static_cast<std::size_t>(nA) * static_cast<std::size_t>(nS));
    for (int ia = 0; ia < nA; ++ia) {
        const double a = m.angleStart + ia * aInc;
        const double ca = std::cos(a), sa = std::sin(a);
        for (int is = 0; is < nS; ++is) {
            const double s = m.scaleMin + is * sInc;
            TopTemplate t;
            t.angle = a;
            t.scale = s;
            t.minR = t.minC = 1 << 30;
            t.maxR = t.maxC = -(1 << 30);
            std::map<std::pair<int, int>, int> seen; // one entry per position and bin
            for (const MPoint& p : pts) {
                const int dr = stableRound(s * (p.r * ca - p.c * sa));
                const int dc = stableRound(s * (p.r * sa + p.c * ca));
                const float ur = static_cast<float>(p.ur * ca - p.uc * sa);
                const float uc = static_cast<float>(p.ur * sa + p.uc * ca);
                const int bin = orientationBin(ur, uc, polarity);
                if (!seen.emplace(std::make_pair(dr * 4096 + dc, bin), 1).second)
                    continue;
                t.pts.push_back({dr, dc, bin});
                t.minR = std::min(t.minR, dr); t.maxR = std::max(t.maxR, dr);
                t.minC = std::min(t.minC, dc); t.maxC = std::max(t.maxC, dc);
            }
            set.templates.push_back(std::move(t));
        }
    }
    return set;
}

} // namespace

std::shared_ptr<const TopSet> topSetFor(const ShapeModel& m, int level)
{
    std::lock_guard<std::mutex> lock(m.lowerMutex);
    std::shared_ptr<const TopSet>& slot = m.lowerTops[level];
    if (!slot)
        slot = std::make_shared<const TopSet>(buildTopTemplates(m, level));
    return slot;
}

namespace {

// The creation settings beside the model's own fields.
struct CreateParams {
    int levelsWanted = 0; // 0: as many as the template allows
    int reduction = -1;   // point reduction cell: -1 auto, else the cell size
    bool autoContrast = false;
    EdgeParams ep{0, 0};
    float minContrast = -1; // <= 0: automatic
};

// Pyramid levels, the angle and scale range (into the model) and the steps, which are only
// checked: the model chooses its own steps.
Herror parseRanges(const Tuple& numLevels, const Tuple& angleStart, const Tuple& angleExtent,
                   const Tuple& angleStep, const Tuple& scaleMin, const Tuple& scaleMax, const Tuple& scaleStep,
                   ShapeModel& m, CreateParams& p)
{
    if (isNum(numLevels))
        p.levelsWanted = static_cast<int>(std::max<long long>(0, std::min<long long>(numLevels.I(), 10)));
    else if (!isStr(numLevels, "auto"))
        return H_ERR_WPV;
    if (!isNum(angleStart) || !isNum(angleExtent) || !isNum(scaleMin) || !isNum(scaleMax))
        return H_ERR_WPT;
    m.angleStart = angleStart.D();
    m.angleExtent = angleExtent.D();
    m.scaleMin = scaleMin.D();
    m.scaleMax = scaleMax.D();
    if (!std::isfinite(m.angleStart) || !std::isfinite(m.angleExtent) || m.angleExtent < 0 ||
        m.angleExtent > 1000 || std::abs(m.angleStart) > 1000)
        return H_ERR_WPV;
    m.angleExtent = std::min(m.angleExtent, 2 * M_PI);
    if (!(m.scaleMin > 0.05) || !(m.scaleMax >= m.scaleMin) || m.scaleMax > 20)
        return H_ERR_WPV;
    double aStep = 0, sStep = 0;
    if (isNum(angleStep)) aStep = angleStep.D();
    else if (!isStr(angleStep, "auto")) return H_ERR_WPV;
    if (isNum(scaleStep)) sStep = scaleStep.D();
    else if (!isStr(scaleStep, "auto")) return H_ERR_WPV;
    if (!std::isfinite(aStep) || !std::isfinite(sStep))
        return H_ERR_WPV;
    return H_MSG_TRUE;
}

// Point reduction (the last name given wins) and the polarity metric.
Herror parseOptimizationAndMetric(const Tuple& optimization, const Tuple& metric, ShapeModel& m, CreateParams& p)
{
    p.reduction = -1;
    for (std::size_t i = 0; i < optimization.Length(); ++i) {
        if (optimization.type(i) != TupleValue::String)
            return H_ERR_WPT;
        const std::string o = optimization.S(i);
        if (o == "auto") p.reduction = -1;
        else if (o == "none") p.reduction = 1;
        else if (o == "point_reduction_low") p.reduction = 2;
        else if (o == "point_reduction_medium") p.reduction = 3;
        else if (o == "point_reduction_high") p.reduction = 4;
        else if (o != "pregeneration" && o != "no_pregeneration") return H_ERR_WPV;
    }
    if (optimization.empty())
        return H_ERR_WPC;

    if (metric.Length() != 1 || metric.type(0) != TupleValue::String)
        return H_ERR_WPT;
    const std::string met = metric.S();
    if (met == "use_polarity" || met == "ignore_color_polarity") m.metric = Metric::UsePolarity;
    else if (met == "ignore_global_polarity") m.metric = Metric::IgnoreGlobal;
    else if (met == "ignore_local_polarity") m.metric = Metric::IgnoreLocal;
    else return H_ERR_WPV;
    return H_MSG_TRUE;
}

// Hysteresis thresholds (one value, a pair, or automatic) and the search's minimum contrast.
Herror parseContrast(const Tuple& contrast, const Tuple& minContrast, CreateParams& p)
{
    if (isStr(contrast, "auto_contrast") || isStr(contrast, "auto") || (isNum(contrast) && contrast.D() <= 0))
        p.autoContrast = true;
    else if (isNum(contrast))
        p.ep.low = p.ep.high = static_cast<float>(contrast.D());
    else if (contrast.Length() >= 2 && contrast.type(0) != TupleValue::String && contrast.type(1) != TupleValue::String) {
        p.ep.low = static_cast<float>(contrast.D(0));
        p.ep.high = static_cast<float>(contrast.D(1));
        if (p.ep.low > p.ep.high) return H_ERR_WPV;
    } else
        return H_ERR_WPV;
    if (isNum(minContrast)) {
        if (minContrast.D() > 0) p.minContrast = static_cast<float>(minContrast.D());
    } else if (!isStr(minContrast, "auto"))
        return H_ERR_WPV;
    return H_MSG_TRUE;
}

// Automatic hysteresis thresholds from the level-0 edge magnitudes.
Herror autoContrastFrom(const cv::Mat& full, const cv::Mat& mask0, EdgeParams& ep)
{
    std::vector<cv::Point> e;
    std::vector<float> mags;
    extractEdges(full, mask0, EdgeParams{1.0f, 1.0f}, e, nullptr, nullptr, &mags);
    if (mags.size() < static_cast<std::size_t>(kMinPoints))
        return H_ERR_MODEL_POINTS;
    std::sort(mags.begin(), mags.end());
    const float p95 = mags[static_cast<std::size_t>(0.95 * (mags.size() - 1))];
    ep.low = std::max(5.0f, 0.25f * p95);
    ep.high = std::max(ep.low, 0.5f * p95);
    return H_MSG_TRUE;
}

// Pyramid of the template and its mask, at most `maxLevels` deep.
void templatePyramid(const cv::Mat& full, const cv::Mat& mask0, int maxLevels, std::vector<cv::Mat>& imgs,
                     std::vector<cv::Mat>& masks)
{
    imgs = {full};
    masks = {mask0};
    for (int l = 1; l < maxLevels; ++l) {
        const cv::Mat& prev = imgs.back();
        if (prev.rows < 4 || prev.cols < 4)
            break;
        cv::Mat next, nm;
        cv::pyrDown(prev, next);
        cv::resize(masks.back(), nm, next.size(), 0, 0, cv::INTER_NEAREST);
        imgs.push_back(next);
        masks.push_back(nm);
    }
}

// How far the points' edge directions spread: the smaller eigenvalue of their mean direction
// tensor, 0 when every edge runs one way, 0.5 when no way prevails.
double directionSpread(const std::vector<MPoint>& pts)
{
    if (pts.empty())
        return 0;
    double rr = 0, cc = 0, rc = 0;
    for (const MPoint& q : pts) {
        rr += q.ur * q.ur;
        cc += q.uc * q.uc;
        rc += q.ur * q.uc;
    }
    const double n = static_cast<double>(pts.size());
    rr /= n;
    cc /= n;
    rc /= n;
    return 0.5 * (rr + cc - std::sqrt((rr - cc) * (rr - cc) + 4 * rc * rc));
}

// The model levels: edges and reduced, ordered matching points of each pyramid level. With
// automatic levels the pyramid ends at the first level with too few points, too small an
// extent, or points along one edge direction alone (thresholds taken at full size can leave a
// coarse level a few points on its strongest straight edge, which every like edge of an image
// matches, and the scan there loses the part); with a fixed number every level must have
// enough points.
Herror modelLevels(const std::vector<cv::Mat>& imgs, const std::vector<cv::Mat>& masks, const CreateParams& p,
                   double cogR, double cogC, int extent0, std::vector<Level>& levels)
{
    for (std::size_t l = 0; l < imgs.size(); ++l) {
        const double f = std::ldexp(1.0, static_cast<int>(l));
        Level L;
        L.refR = cogR / f;
        L.refC = cogC / f;
        cv::Mat gr, gc;
        extractEdges(imgs[l], masks[l], p.ep, L.edges, &gr, &gc);
        int cell = p.reduction;
        if (cell < 0) // auto: keep matching cheap on large templates
            cell = L.edges.size() > 1500 ? 3 : (L.edges.size() > 600 ? 2 : 1);
        const std::vector<cv::Point> red = l == 0 ? reducePoints(L.edges, cell) : reducePoints(L.edges, std::min(cell, 2));
        L.pts = toModelPoints(red, gr, gc, L.refR, L.refC);
        const int extent = extent0 >> l;
        const bool enough = static_cast<int>(L.pts.size()) >= kMinPoints;
        if (l > 0 && p.levelsWanted <= 0 &&
            (!enough || extent < kMinTopSize || directionSpread(L.pts) < kMinDirectionSpread))
            break;
        if (!enough)
            return l == 0 ? H_ERR_MODEL_POINTS : H_ERR_MODEL_PARAM;
        levels.push_back(std::move(L));
    }
    if (p.levelsWanted > 0 && static_cast<int>(levels.size()) < p.levelsWanted)
        return H_ERR_MODEL_PARAM;
    return H_MSG_TRUE;
}

// Extent of the model around the reference point, its radius and the steps derived from it.
void modelExtentAndSteps(ShapeModel& m)
{
    const Level& L0 = m.levels[0];
    m.boxR0 = m.boxC0 = 1e9;
    m.boxR1 = m.boxC1 = -1e9;
    m.radius = 1;
    for (const cv::Point& p : L0.edges) {
        const double dr = p.y - L0.refR, dc = p.x - L0.refC;
        m.boxR0 = std::min(m.boxR0, dr); m.boxR1 = std::max(m.boxR1, dr);
        m.boxC0 = std::min(m.boxC0, dc); m.boxC1 = std::max(m.boxC1, dc);
        m.radius = std::max(m.radius, std::hypot(dr, dc));
    }
    // The search works with steps that move the model's outermost point by about one pixel
    // per level and refines below a step at the end; a step given by the caller is kept
    // as the model's nominal resolution but never makes the search coarser or finer than
    // the model allows (a tiny step would only multiply the work, a large one miss shapes).
    m.angleStep = std::atan(1.0 / m.radius);
    m.scaleStep = 1.0 / m.radius;
}

// How much the model's edges tell a turn apart from a move: the angle's share of the edge
// fit's information once the position is solved for, over the points' spread about their
// centre. About 1 for a straight edge; near 0 for a circle, whose every normal passes
// through its centre, so that no turn of it shows.
double turnInformation(const std::vector<MPoint>& pts)
{
    if (pts.empty())
        return 1.0;
    double meanR = 0, meanC = 0;
    for (const MPoint& p : pts) {
        meanR += p.r;
        meanC += p.c;
    }
    meanR /= static_cast<double>(pts.size());
    meanC /= static_cast<double>(pts.size());
    // normal equations of the fit's unknowns (row, column, angle), as refineLeastSquares has them
    double N[3][3] = {}, spread = 0;
    for (const MPoint& p : pts) {
        const double r = p.r - meanR, c = p.c - meanC;
        const double J[3] = {p.ur, p.uc, r * p.uc - c * p.ur};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                N[i][j] += J[i] * J[j];
        spread += r * r + c * c;
    }
    // edges of one direction only (a straight edge) do not fix the position along them,
    // but show every turn
    const double det = N[0][0] * N[1][1] - N[0][1] * N[1][0];
    const double trace = N[0][0] + N[1][1];
    if (!(spread > 0) || !(det > 1e-9 * trace * trace))
        return 1.0;
    // the angle's information with the position eliminated (Schur complement)
    const double x0 = (N[1][1] * N[0][2] - N[0][1] * N[1][2]) / det;
    const double x1 = (N[0][0] * N[1][2] - N[1][0] * N[0][2]) / det;
    return (N[2][2] - N[2][0] * x0 - N[2][1] * x1) / spread;
}

// Everything built from the template's pixels: thresholds, levels, extent and top templates.
Herror buildModel(const detail::Element& img, CreateParams& p, ShapeModel& m)
{
    int r0, c0, r1, c1;
    if (!img.region.bbox(&r0, &c0, &r1, &c1) || img.region.area() < 9)
        return H_ERR_EMPTY_DOMAIN;
    const cv::Mat full(img.height, img.width, CV_8U, const_cast<std::uint8_t*>(img.data));
    cv::Mat mask0(img.height, img.width, CV_8U, cv::Scalar(0));
    for (const Run& run : img.region.runs)
        std::memset(mask0.ptr<std::uint8_t>(run.row) + run.cb, 255, static_cast<std::size_t>(run.ce - run.cb + 1));
    double cogR, cogC;
    img.region.centre(&cogR, &cogC);

    if (p.autoContrast) {
        const Herror e = autoContrastFrom(full, mask0, p.ep);
        if (e != H_MSG_TRUE)
            return e;
    }
    if (p.ep.high < 1 || p.ep.low < 1)
        return H_ERR_WPV;
    // automatic: near the noise level, well below the weakest model edge
    m.minContrast = p.minContrast > 0 ? std::min(p.minContrast, p.ep.low)
                                      : std::max(3.0f, std::min(p.ep.low * 0.2f, 10.0f));

    std::vector<cv::Mat> imgs, masks;
    templatePyramid(full, mask0, p.levelsWanted > 0 ? p.levelsWanted : 10, imgs, masks);
    std::vector<Level> levels;
    const int extent0 = static_cast<int>(std::sqrt(double(r1 - r0 + 1) * double(c1 - c0 + 1)));
    const Herror e = modelLevels(imgs, masks, p, cogR, cogC, extent0, levels);
    if (e != H_MSG_TRUE)
        return e;
    m.levels = std::move(levels);
    scoreDirections(imgs[0], m.levels[0].pts, m.levels[0].refR, m.levels[0].refC, m.minContrast);
    edgeFitReference(imgs[0], m.levels[0].pts, m.levels[0].refR, m.levels[0].refC, m.metric, m.minContrast,
                     m.levels[0].edgeAt);
    m.numLevels = static_cast<int>(m.levels.size());
    m.topLevel = m.numLevels - 1;
    modelExtentAndSteps(m);
    m.turnInfo = turnInformation(m.levels[0].pts);
    m.top = buildTopTemplates(m, m.topLevel);
    return H_MSG_TRUE;
}

} // namespace

Herror createModel(const Object& templ, const Tuple& numLevels, const Tuple& angleStart, const Tuple& angleExtent,
                   const Tuple& angleStep, const Tuple& scaleMin, const Tuple& scaleMax, const Tuple& scaleStep,
                   const Tuple& optimization, const Tuple& metric, const Tuple& contrast,
                   const Tuple& minContrast, Tuple* modelID)
{
    if (!modelID)
        return H_ERR_NULL_OUT;
    if (templ.empty())
        return H_ERR_EMPTY_OBJ;
    const detail::Element* img = templ.elements().front().get();
    if (img->kind != detail::Element::Image)
        return H_ERR_WRONG_OBJ;

    auto m = std::make_shared<ShapeModel>();
    CreateParams p;
    Herror e = parseRanges(numLevels, angleStart, angleExtent, angleStep, scaleMin, scaleMax, scaleStep, *m, p);
    if (e == H_MSG_TRUE)
        e = parseOptimizationAndMetric(optimization, metric, *m, p);
    if (e == H_MSG_TRUE)
        e = parseContrast(contrast, minContrast, p);
    if (e != H_MSG_TRUE)
        return e;
    try {
        e = buildModel(*img, p, *m);
    } catch (const std::bad_alloc&) {
        return H_ERR_NO_MEMORY;
    } catch (const cv::Exception&) {
        return H_ERR_INTERNAL;
    }
    if (e != H_MSG_TRUE)
        return e;
    *modelID = Tuple(models().add(std::move(m)));
    return H_MSG_TRUE;
}

} // namespace shape
} // namespace mv
