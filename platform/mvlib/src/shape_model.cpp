#include "mvlib/shape_model.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <random>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "element.h"
#include "handle_table.h"

namespace mv {

namespace {

using Clock = std::chrono::steady_clock;

enum class Metric { UsePolarity, IgnoreGlobal, IgnoreLocal };

constexpr int kMinPoints = 8;      // fewest edge points a level may keep
constexpr int kMinTopSize = 10;    // smallest template extent (pixels) at the top level
constexpr int kMaxTopPoints = 96;  // points per top-level template (candidate generation only)
constexpr int kResponseMax = 100;  // response of a perfectly aligned orientation
constexpr int kSpread = 1;         // orientations spread over (2k+1)^2 at the top level
constexpr int kStrideArea = 2000;  // top-level positions above which every second one is scanned

// A model edge point: offset from the reference point and unit gradient direction,
// both in (row, column) at the point's pyramid level.
struct MPoint {
    float r, c;
    float ur, uc;
};

struct TopPoint {
    int dr, dc;
    int bin;
};

// Precomputed rotated and scaled point set for the exhaustive top-level scan.
struct TopTemplate {
    double angle, scale;
    std::vector<TopPoint> pts;
    int minR, maxR, minC, maxC;
};

// The templates of one level and their grid.
struct TopSet {
    int level = 0;
    std::vector<TopTemplate> templates;
    double angleInc = 0, scaleInc = 0;
};

struct Level {
    std::vector<MPoint> pts;         // matching points (reduced, in greedy evaluation order)
    std::vector<cv::Point> edges;    // every edge pixel of the template at this level (for contours)
    double refR = 0, refC = 0;       // reference point in the template's level image
};

struct ShapeModel {
    int numLevels = 1;
    double angleStart = 0, angleExtent = 0, angleStep = 0;
    double scaleMin = 1, scaleMax = 1, scaleStep = 0;
    Metric metric = Metric::UsePolarity;
    float minContrast = 5;
    double originR = 0, originC = 0; // origin offset from the reference point (level 0)
    double boxR0 = 0, boxC0 = 0, boxR1 = 0, boxC1 = 0; // model extent around the reference
    double radius = 1;                                 // largest point distance (level 0)
    std::vector<Level> levels;
    int topLevel = 0;
    TopSet top; // templates of the model's top level
    double timeoutMs = -1;
    // Templates of the lower levels a search may start from, made once on first use.
    mutable std::mutex lowerMutex;
    mutable std::map<int, std::shared_ptr<const TopSet>> lowerTops;
};

HandleTable<ShapeModel>& models()
{
    static HandleTable<ShapeModel> table;
    return table;
}

std::shared_ptr<ShapeModel> lookup(const Tuple& id) { return models().get(id); }

bool isNum(const Tuple& t) { return t.Length() == 1 && t.allNumbers(); }
bool isStr(const Tuple& t, const char* s) { return t.Length() == 1 && t.type(0) == TupleValue::String && t.S() == s; }

// --- gradients -------------------------------------------------------------------------------

// Row and column derivatives scaled so that a step of height h gives a magnitude of about h.
void gradients(const cv::Mat& img, cv::Mat& gr, cv::Mat& gc)
{
    cv::Sobel(img, gc, CV_32F, 1, 0, 3, 0.25, 0, cv::BORDER_REPLICATE);
    cv::Sobel(img, gr, CV_32F, 0, 1, 3, 0.25, 0, cv::BORDER_REPLICATE);
}

// Quantised orientation bin of a direction (row, column): 16 bins over the full circle with
// polarity, 8 over the half circle without.
inline int orientationBin(float r, float c, bool polarity)
{
    double a = std::atan2(r, c); // (-pi, pi]
    if (polarity) {
        int b = static_cast<int>(std::floor(a / (2 * M_PI) * 16 + 0.5));
        return ((b % 16) + 16) % 16;
    }
    int b = static_cast<int>(std::floor(a / M_PI * 8 + 0.5));
    return ((b % 8) + 8) % 8;
}

// --- model creation --------------------------------------------------------------------------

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

// The scan templates of `level` for a search that starts there: the model's own top set,
// or the set of a lower level, built on the first search that asks for it and kept.
std::shared_ptr<const TopSet> topSetFor(const ShapeModel& m, int level)
{
    std::lock_guard<std::mutex> lock(m.lowerMutex);
    std::shared_ptr<const TopSet>& slot = m.lowerTops[level];
    if (!slot)
        slot = std::make_shared<const TopSet>(buildTopTemplates(m, level));
    return slot;
}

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
    // --- parameters
    int levelsWanted = 0;
    if (isNum(numLevels))
        levelsWanted = static_cast<int>(std::max<long long>(0, std::min<long long>(numLevels.I(), 10)));
    else if (!isStr(numLevels, "auto"))
        return H_ERR_WPV;
    if (!isNum(angleStart) || !isNum(angleExtent) || !isNum(scaleMin) || !isNum(scaleMax))
        return H_ERR_WPT;
    m->angleStart = angleStart.D();
    m->angleExtent = angleExtent.D();
    m->scaleMin = scaleMin.D();
    m->scaleMax = scaleMax.D();
    if (!std::isfinite(m->angleStart) || !std::isfinite(m->angleExtent) || m->angleExtent < 0 ||
        m->angleExtent > 1000 || std::abs(m->angleStart) > 1000)
        return H_ERR_WPV;
    m->angleExtent = std::min(m->angleExtent, 2 * M_PI);
    if (!(m->scaleMin > 0.05) || !(m->scaleMax >= m->scaleMin) || m->scaleMax > 20)
        return H_ERR_WPV;
    double aStep = 0, sStep = 0;
    if (isNum(angleStep)) aStep = angleStep.D();
    else if (!isStr(angleStep, "auto")) return H_ERR_WPV;
    if (isNum(scaleStep)) sStep = scaleStep.D();
    else if (!isStr(scaleStep, "auto")) return H_ERR_WPV;
    if (!std::isfinite(aStep) || !std::isfinite(sStep))
        return H_ERR_WPV;

    int reduction = -1; // -1 auto, else cell size
    for (std::size_t i = 0; i < optimization.Length(); ++i) {
        if (optimization.type(i) != TupleValue::String)
            return H_ERR_WPT;
        const std::string o = optimization.S(i);
        if (o == "auto") reduction = -1;
        else if (o == "none") reduction = 1;
        else if (o == "point_reduction_low") reduction = 2;
        else if (o == "point_reduction_medium") reduction = 3;
        else if (o == "point_reduction_high") reduction = 4;
        else if (o != "pregeneration" && o != "no_pregeneration") return H_ERR_WPV;
    }
    if (optimization.empty())
        return H_ERR_WPC;

    if (metric.Length() != 1 || metric.type(0) != TupleValue::String)
        return H_ERR_WPT;
    const std::string met = metric.S();
    if (met == "use_polarity" || met == "ignore_color_polarity") m->metric = Metric::UsePolarity;
    else if (met == "ignore_global_polarity") m->metric = Metric::IgnoreGlobal;
    else if (met == "ignore_local_polarity") m->metric = Metric::IgnoreLocal;
    else return H_ERR_WPV;

    bool autoContrast = false;
    EdgeParams ep{0, 0};
    if (isStr(contrast, "auto_contrast") || isStr(contrast, "auto") || (isNum(contrast) && contrast.D() <= 0))
        autoContrast = true;
    else if (isNum(contrast))
        ep.low = ep.high = static_cast<float>(contrast.D());
    else if (contrast.Length() >= 2 && contrast.type(0) != TupleValue::String && contrast.type(1) != TupleValue::String) {
        ep.low = static_cast<float>(contrast.D(0));
        ep.high = static_cast<float>(contrast.D(1));
        if (ep.low > ep.high) return H_ERR_WPV;
    } else
        return H_ERR_WPV;
    float minC = -1;
    if (isNum(minContrast)) {
        if (minContrast.D() > 0) minC = static_cast<float>(minContrast.D());
    } else if (!isStr(minContrast, "auto"))
        return H_ERR_WPV;

    // --- template image over its domain
    int r0, c0, r1, c1;
    if (!img->region.bbox(&r0, &c0, &r1, &c1) || img->region.area() < 9)
        return H_ERR_EMPTY_DOMAIN;
    try {
        const cv::Mat full(img->height, img->width, CV_8U, const_cast<std::uint8_t*>(img->data));
        cv::Mat mask0(img->height, img->width, CV_8U, cv::Scalar(0));
        for (const Run& run : img->region.runs)
            std::memset(mask0.ptr<std::uint8_t>(run.row) + run.cb, 255, static_cast<std::size_t>(run.ce - run.cb + 1));
        double cogR, cogC;
        img->region.centre(&cogR, &cogC);

        // Automatic contrast from the level-0 edge magnitudes.
        if (autoContrast) {
            std::vector<cv::Point> e;
            std::vector<float> mags;
            extractEdges(full, mask0, EdgeParams{1.0f, 1.0f}, e, nullptr, nullptr, &mags);
            if (mags.size() < static_cast<std::size_t>(kMinPoints))
                return H_ERR_MODEL_POINTS;
            std::sort(mags.begin(), mags.end());
            const float p95 = mags[static_cast<std::size_t>(0.95 * (mags.size() - 1))];
            ep.low = std::max(5.0f, 0.25f * p95);
            ep.high = std::max(ep.low, 0.5f * p95);
        }
        if (ep.high < 1 || ep.low < 1)
            return H_ERR_WPV;
        // automatic: near the noise level, well below the weakest model edge
        m->minContrast = minC > 0 ? std::min(minC, ep.low) : std::max(3.0f, std::min(ep.low * 0.2f, 10.0f));

        // Pyramid of the template and its mask.
        std::vector<cv::Mat> imgs{full}, masks{mask0};
        const int maxLevels = levelsWanted > 0 ? levelsWanted : 10;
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

        std::vector<Level> levels;
        for (std::size_t l = 0; l < imgs.size(); ++l) {
            const double f = std::ldexp(1.0, static_cast<int>(l));
            Level L;
            L.refR = cogR / f;
            L.refC = cogC / f;
            cv::Mat gr, gc;
            extractEdges(imgs[l], masks[l], ep, L.edges, &gr, &gc);
            int cell = reduction;
            if (cell < 0) // auto: keep matching cheap on large templates
                cell = L.edges.size() > 1500 ? 3 : (L.edges.size() > 600 ? 2 : 1);
            const std::vector<cv::Point> red = l == 0 ? reducePoints(L.edges, cell) : reducePoints(L.edges, std::min(cell, 2));
            L.pts = toModelPoints(red, gr, gc, L.refR, L.refC);
            const int extent = static_cast<int>(std::sqrt(double(r1 - r0 + 1) * double(c1 - c0 + 1))) >> l;
            const bool enough = static_cast<int>(L.pts.size()) >= kMinPoints;
            if (l > 0 && levelsWanted <= 0 && (!enough || extent < kMinTopSize))
                break;
            if (!enough)
                return l == 0 ? H_ERR_MODEL_POINTS : H_ERR_MODEL_PARAM;
            levels.push_back(std::move(L));
        }
        if (levelsWanted > 0 && static_cast<int>(levels.size()) < levelsWanted)
            return H_ERR_MODEL_PARAM;
        m->levels = std::move(levels);
        m->numLevels = static_cast<int>(m->levels.size());
        m->topLevel = m->numLevels - 1;

        // Extent of the model around the reference point and automatic steps.
        const Level& L0 = m->levels[0];
        m->boxR0 = m->boxC0 = 1e9;
        m->boxR1 = m->boxC1 = -1e9;
        m->radius = 1;
        for (const cv::Point& p : L0.edges) {
            const double dr = p.y - L0.refR, dc = p.x - L0.refC;
            m->boxR0 = std::min(m->boxR0, dr); m->boxR1 = std::max(m->boxR1, dr);
            m->boxC0 = std::min(m->boxC0, dc); m->boxC1 = std::max(m->boxC1, dc);
            m->radius = std::max(m->radius, std::hypot(dr, dc));
        }
        // The search works with steps that move the model's outermost point by about one pixel
        // per level and refines below a step at the end; a step given by the caller is kept
        // as the model's nominal resolution but never makes the search coarser or finer than
        // the model allows (a tiny step would only multiply the work, a large one miss shapes).
        (void)aStep;
        (void)sStep;
        m->angleStep = std::atan(1.0 / m->radius);
        m->scaleStep = 1.0 / m->radius;
        m->top = buildTopTemplates(*m, m->topLevel);
    } catch (const std::bad_alloc&) {
        return H_ERR_NO_MEMORY;
    } catch (const cv::Exception&) {
        return H_ERR_INTERNAL;
    }

    *modelID = Tuple(models().add(std::move(m)));
    return H_MSG_TRUE;
}

// --- search ---------------------------------------------------------------------------------

// Normalised image gradient over a window of one pyramid level: (row, column) unit
// vectors, zero below the minimum contrast. (y0, x0) is the window's corner in the level.
struct SearchLevel {
    int H = 0, W = 0, y0 = 0, x0 = 0;
    std::vector<float> g;   // 2 floats per pixel
    std::vector<float> raw; // the unnormalised gradient, 2 floats per pixel
    bool covers(const cv::Rect& r) const
    {
        return !g.empty() && r.x >= x0 && r.y >= y0 && r.x + r.width <= x0 + W && r.y + r.height <= y0 + H;
    }
};

void buildSearchLevel(const cv::Mat& img, const cv::Rect& window, float minContrast, SearchLevel& out)
{
    const cv::Rect w = window & cv::Rect(0, 0, img.cols, img.rows);
    out.y0 = w.y;
    out.x0 = w.x;
    out.H = w.height;
    out.W = w.width;
    out.g.assign(static_cast<std::size_t>(out.H) * static_cast<std::size_t>(out.W) * 2, 0.0f);
    out.raw.assign(out.g.size(), 0.0f);
    if (w.empty())
        return;
    // a margin of one pixel so that the derivatives inside see their real neighbours
    const cv::Rect wm = cv::Rect(w.x - 1, w.y - 1, w.width + 2, w.height + 2) & cv::Rect(0, 0, img.cols, img.rows);
    cv::Mat gr, gc;
    gradients(img(wm), gr, gc);
    const float mc2 = minContrast * minContrast;
    for (int y = 0; y < out.H; ++y) {
        const float* r = gr.ptr<float>(y + w.y - wm.y) + (w.x - wm.x);
        const float* c = gc.ptr<float>(y + w.y - wm.y) + (w.x - wm.x);
        float* o = out.g.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(out.W) * 2;
        float* q = out.raw.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(out.W) * 2;
        for (int x = 0; x < out.W; ++x) {
            q[2 * x] = r[x];
            q[2 * x + 1] = c[x];
            const float m2 = r[x] * r[x] + c[x] * c[x];
            if (m2 >= mc2 && m2 > 0) {
                const float inv = 1.0f / std::sqrt(m2);
                o[2 * x] = r[x] * inv;
                o[2 * x + 1] = c[x] * inv;
            }
        }
    }
}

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
            const int y = static_cast<int>(std::floor(pr + 0.5f)), x = static_cast<int>(std::floor(pc + 0.5f));
            if (y >= 0 && y < H && x >= 0 && x < W) {
                const float* q = G + (static_cast<std::size_t>(y) * W + x) * 2;
                gr = q[0];
                gc = q[1];
            }
        } else {
            const int y = static_cast<int>(std::floor(pr)), x = static_cast<int>(std::floor(pc));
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

// scorePose at an integer position with nearest-pixel sampling, from turned points.
double scoreRotated(const SearchLevel& S, Rotated& rot, int R, int C, const ScoreCtx& ctx)
{
    const int y = R - S.y0, x = C - S.x0;
    const std::size_t n = rot.off.size();
    const double invN = 1.0 / static_cast<double>(n);
    const double smin = ctx.minScore;
    const bool inside = y - rot.reach >= 0 && y + rot.reach < S.H && x - rot.reach >= 0 && x + rot.reach < S.W;
    const float* G = S.g.data();
    const long base = static_cast<long>(y) * S.W + x;
    double sum = 0;
    for (std::size_t j = 0; j < n; ++j) {
        if (j == rot.done)
            rot.extend(j + 32);
        float gr = 0, gc = 0;
        if (inside) {
            const float* q = G + (base + rot.off[j]) * 2;
            gr = q[0];
            gc = q[1];
        } else {
            const int yy = y + rot.dy[j], xx = x + rot.dx[j];
            if (yy >= 0 && yy < S.H && xx >= 0 && xx < S.W) {
                const float* q = G + (static_cast<std::size_t>(yy) * S.W + xx) * 2;
                gr = q[0];
                gc = q[1];
            }
        }
        const double d = rot.ur[j] * gr + rot.uc[j] * gc;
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

// Bilinear sample of a 2-channel float window; false outside.
inline bool sample2(const SearchLevel& S, const std::vector<float>& buf, double r, double c, float* a, float* b)
{
    r -= S.y0;
    c -= S.x0;
    const int y = static_cast<int>(std::floor(r)), x = static_cast<int>(std::floor(c));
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

// Least-squares refinement of a pose: every model point looks for the image edge along its
// normal (the maximum of the gradient projected on the normal, interpolated by a parabola),
// and the pose (position, angle, scale) is solved for that moves the points onto these edges
// (point-to-line distances, linearised), repeated `iterations` times. Returns false when too
// few edges were found; the pose is then left as it was.
bool refineLeastSquares(const SearchLevel& S, const std::vector<MPoint>& pts, Metric metric, float minContrast,
                        bool withScale, int iterations, double& R, double& C, double& A, double& Sc)
{
    const int nSamples = 9; // offsets -2 .. 2 in half pixels
    for (int it = 0; it < iterations; ++it) {
        const double ca = std::cos(A), sa = std::sin(A);
        double N[4][4] = {}, b[4] = {};
        int used = 0;
        const double gate = it == 0 ? 2.0 : 1.0;
        for (const MPoint& p : pts) {
            const double yr = Sc * (p.r * ca - p.c * sa), yc = Sc * (p.r * sa + p.c * ca);
            const double nr = p.ur * ca - p.uc * sa, nc = p.ur * sa + p.uc * ca;
            float f[nSamples];
            bool ok = true;
            for (int k = 0; k < nSamples; ++k) {
                const double t = (k - 4) * 0.5;
                float gr, gc;
                if (!sample2(S, S.raw, R + yr + t * nr, C + yc + t * nc, &gr, &gc)) { ok = false; break; }
                const float proj = static_cast<float>(gr * nr + gc * nc);
                f[k] = metric == Metric::UsePolarity ? proj : std::abs(proj);
            }
            if (!ok)
                continue;
            int kb = 0;
            for (int k = 1; k < nSamples; ++k)
                if (f[k] > f[kb]) kb = k;
            if (kb == 0 || kb == nSamples - 1 || f[kb] < minContrast)
                continue;
            const double den = f[kb - 1] - 2 * f[kb] + f[kb + 1];
            const double off = den < 0 ? 0.5 * (f[kb - 1] - f[kb + 1]) / den : 0.0;
            const double t = ((kb - 4) + off) * 0.5;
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
        R += dR;
        C += dC;
        A += dA;
        Sc += withScale ? dS * Sc : 0.0;
        if (std::abs(dR) < 1e-3 && std::abs(dC) < 1e-3 && std::abs(dA) < 1e-5 && std::abs(dS) < 1e-5)
            break;
    }
    return true;
}

struct Deadline {
    bool active = false;
    Clock::time_point end;
    bool expired() const { return active && Clock::now() >= end; }
};

// Response of orientation bin o to a set of present bins, as two tables over the low and
// high 8 bits of the set: the squared cosine of the nearest present bin, sharper than the
// cosine itself, so that the coarse scan separates the shape from clutter better.
const std::vector<std::uint8_t>& responseTable(bool polarity)
{
    auto build = [](bool pol) {
        const int nBins = pol ? 16 : 8;
        std::vector<std::uint8_t> lut(static_cast<std::size_t>(nBins) * 2 * 256, 0);
        const double binAngle = (pol ? 2 * M_PI : M_PI) / nBins;
        for (int o = 0; o < nBins; ++o)
            for (int half = 0; half < 2; ++half)
                for (int v = 0; v < 256; ++v) {
                    double best = 0;
                    for (int b = 0; b < 8; ++b) {
                        const int bin = b + 8 * half;
                        if (!(v & (1 << b)) || bin >= nBins)
                            continue;
                        const double c = std::cos((o - bin) * binAngle);
                        const double r = std::max(pol ? c : std::abs(c), 0.0);
                        best = std::max(best, r * r);
                    }
                    lut[(static_cast<std::size_t>(o) * 2 + half) * 256 + v] =
                        static_cast<std::uint8_t>(std::lround(best * kResponseMax));
                }
        return lut;
    };
    static const std::vector<std::uint8_t> withPolarity = build(true), withoutPolarity = build(false);
    return polarity ? withPolarity : withoutPolarity;
}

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
    double originR, originC, timeoutMs;
    {
        // settings that set_shape_model_* may change meanwhile
        std::lock_guard<std::mutex> lock(models().mutex());
        originR = m.originR;
        originC = m.originC;
        timeoutMs = m.timeoutMs;
    }
    if (image.empty())
        return H_ERR_EMPTY_OBJ;
    const detail::Element* img = image.elements().front().get();
    if (img->kind != detail::Element::Image)
        return H_ERR_WRONG_OBJ;
    for (const Tuple* t : {&angleStart, &angleExtent, &scaleMin, &scaleMax, &minScore, &numMatches, &maxOverlap,
                           &greediness})
        if (!isNum(*t))
            return t->Length() != 1 ? H_ERR_WPC : H_ERR_WPT;
    const double minSc = minScore.D(), overlap = maxOverlap.D(), greed = greediness.D();
    const long long nMatch = numMatches.I();
    if (!(minSc >= 0 && minSc <= 1) || !(overlap >= 0 && overlap <= 1) || !(greed >= 0 && greed <= 1) || nMatch < 0)
        return H_ERR_WPV;
    int refineIters, lsIters = 0;
    if (isStr(subPixel, "none")) refineIters = 0;
    else if (isStr(subPixel, "interpolation")) refineIters = 3;
    else if (isStr(subPixel, "least_squares")) { refineIters = 2; lsIters = 3; }
    else if (isStr(subPixel, "least_squares_high")) { refineIters = 2; lsIters = 6; }
    else if (isStr(subPixel, "least_squares_very_high")) { refineIters = 3; lsIters = 10; }
    else if (subPixel.Length() == 1 && subPixel.type(0) == TupleValue::String) return H_ERR_WPV;
    else return H_ERR_WPT;
    int levelsUse = m.numLevels;
    if (numLevels.Length() >= 1) {
        if (!numLevels.allNumbers())
            return H_ERR_WPT;
        if (numLevels.I(0) > 0)
            levelsUse = static_cast<int>(std::min<long long>(numLevels.I(0), m.numLevels));
        else if (numLevels.I(0) < 0)
            return H_ERR_WPV;
    }

    // Search range within the model's range.
    double aS = angleStart.D(), aE = angleExtent.D();
    if (!std::isfinite(aS) || !std::isfinite(aE) || aE < 0)
        return H_ERR_WPV;
    double sMin = std::max(scaleMin.D(), m.scaleMin), sMax = std::min(scaleMax.D(), m.scaleMax);
    auto emptyResult = [&]() {
        for (Tuple* t : {rowOut, colOut, angleOut, scaleOut, scoreOut})
            if (t) *t = Tuple();
        return H_MSG_TRUE;
    };
    if (sMin > sMax + 1e-12)
        return emptyResult();
    const bool modelFull = m.angleExtent >= 2 * M_PI - 1e-6;
    aE = std::min(aE, 2 * M_PI);
    if (!modelFull) {
        const double lo = std::max(aS, m.angleStart), hi = std::min(aS + aE, m.angleStart + m.angleExtent);
        if (hi < lo - 1e-12)
            return emptyResult();
        aS = lo;
        aE = hi - lo;
    }
    const bool searchFull = aE >= 2 * M_PI - 1e-6;
    auto angleInRange = [&](double a) {
        if (searchFull) return true;
        double x = std::fmod(a - aS, 2 * M_PI);
        if (x < 0) x += 2 * M_PI;
        return x <= aE + 1e-9 || x >= 2 * M_PI - 1e-9;
    };

    Deadline dl;
    if (timeoutMs > 0) {
        dl.active = true;
        dl.end = t0 + std::chrono::microseconds(static_cast<long long>(timeoutMs * 1000.0));
    }

    int dr0, dc0, dr1, dc1;
    if (!img->region.bbox(&dr0, &dc0, &dr1, &dc1))
        return emptyResult();

    try {
        const int T = levelsUse - 1; // top level index
        const int align = 1 << T;
        // Work on the part of the image the model can touch from the domain.
        const int margin = static_cast<int>(std::ceil(m.radius * m.scaleMax + std::hypot(originR, originC) * m.scaleMax)) + 4 + align;
        int y0 = std::max(0, dr0 - margin), x0 = std::max(0, dc0 - margin);
        y0 -= y0 % align;
        x0 -= x0 % align;
        const int y1 = std::min(img->height - 1, dr1 + margin), x1 = std::min(img->width - 1, dc1 + margin);
        const cv::Mat full(img->height, img->width, CV_8U, const_cast<std::uint8_t*>(img->data));
        const cv::Mat crop = full(cv::Rect(x0, y0, x1 - x0 + 1, y1 - y0 + 1));

        // Domain mask in crop coordinates, then pooled per level (a level pixel is set
        // when any of the pixels it covers is).
        // work buffers live on with the thread: no page faults on every search
        thread_local std::vector<cv::Mat> dmaskStore, pyrStore;
        std::vector<cv::Mat>& dmask = dmaskStore;
        std::vector<cv::Mat>& pyrBuf = pyrStore;
        dmask.resize(static_cast<std::size_t>(levelsUse));
        pyrBuf.resize(static_cast<std::size_t>(levelsUse));
        dmask[0].create(crop.rows, crop.cols, CV_8U);
        dmask[0].setTo(0);
        for (const Run& run : img->region.runs) {
            const int yy = run.row - y0;
            const int cb = std::max(run.cb - x0, 0), ce = std::min(run.ce - x0, crop.cols - 1);
            if (yy < 0 || yy >= crop.rows || cb > ce)
                continue;
            std::memset(dmask[0].ptr<std::uint8_t>(yy) + cb, 1, static_cast<std::size_t>(ce - cb + 1));
        }

        std::vector<cv::Mat> pyr{crop};
        for (int l = 1; l < levelsUse; ++l) {
            cv::Mat& next = pyrBuf[static_cast<std::size_t>(l)];
            cv::pyrDown(pyr.back(), next);
            pyr.push_back(next);
            // pixel (y, x) of the next level covers (2y .. 2y+1, 2x .. 2x+1)
            thread_local cv::Mat grown;
            cv::dilate(dmask[static_cast<std::size_t>(l - 1)], grown, cv::Mat::ones(2, 2, CV_8U), cv::Point(0, 0));
            cv::resize(grown, dmask[static_cast<std::size_t>(l)], next.size(), 0, 0, cv::INTER_NEAREST);
        }
        if (dl.expired())
            return H_ERR_TIMEOUT;

        // --- top level: exhaustive scan with spread orientation responses
        const cv::Mat& topImg = pyr[static_cast<std::size_t>(T)];
        const int TH = topImg.rows, TW = topImg.cols;
        const bool polarity = m.metric == Metric::UsePolarity;
        const int nBins = polarity ? 16 : 8;
        cv::Mat tgr, tgc;
        gradients(topImg, tgr, tgc);
        thread_local std::vector<std::uint16_t> bitsStore, rawStore, tmpStore;
        std::vector<std::uint16_t>& bits = bitsStore;
        std::vector<std::uint16_t>& raw = rawStore;
        std::vector<std::uint16_t>& tmp = tmpStore;
        bits.assign(static_cast<std::size_t>(TH) * TW, 0);
        {
            raw.assign(bits.size(), 0);
            const float mc2 = m.minContrast * m.minContrast;
            for (int y = 0; y < TH; ++y) {
                const float* r = tgr.ptr<float>(y);
                const float* c = tgc.ptr<float>(y);
                for (int x = 0; x < TW; ++x) {
                    const float m2 = r[x] * r[x] + c[x] * c[x];
                    if (m2 >= mc2 && m2 > 0)
                        raw[static_cast<std::size_t>(y) * TW + x] = static_cast<std::uint16_t>(1u << orientationBin(r[x], c[x], polarity));
                }
            }
            // spread: OR over the (2k+1)^2 neighbourhood, separably
            tmp.assign(bits.size(), 0);
            for (int y = 0; y < TH; ++y)
                for (int x = 0; x < TW; ++x) {
                    std::uint16_t v = 0;
                    for (int d = -kSpread; d <= kSpread; ++d) {
                        const int xx = x + d;
                        if (xx >= 0 && xx < TW) v |= raw[static_cast<std::size_t>(y) * TW + xx];
                    }
                    tmp[static_cast<std::size_t>(y) * TW + x] = v;
                }
            for (int y = 0; y < TH; ++y)
                for (int x = 0; x < TW; ++x) {
                    std::uint16_t v = 0;
                    for (int d = -kSpread; d <= kSpread; ++d) {
                        const int yy = y + d;
                        if (yy >= 0 && yy < TH) v |= tmp[static_cast<std::size_t>(yy) * TW + x];
                    }
                    bits[static_cast<std::size_t>(y) * TW + x] = v;
                }
        }
        // response maps, padded so that template offsets never leave them
        int pad = 1;
        // templates of the model's top level, or prepared now for a search that starts lower
        std::shared_ptr<const TopSet> lowerTop;
        if (T != m.topLevel)
            lowerTop = topSetFor(m, T);
        const TopSet& top = T == m.topLevel ? m.top : *lowerTop;
        for (const TopTemplate& t : top.templates)
            pad = std::max({pad, -t.minR, t.maxR, -t.minC, t.maxC});
        pad += 1;
        const int PW = TW + 2 * pad, PH = TH + 2 * pad;
        thread_local std::vector<std::uint8_t> respStore;
        std::vector<std::uint8_t>& resp = respStore;
        resp.assign(static_cast<std::size_t>(nBins) * PW * PH, 0);
        {
            const std::vector<std::uint8_t>& lut = responseTable(polarity);
            for (int y = 0; y < TH; ++y)
                for (int x = 0; x < TW; ++x) {
                    const std::uint16_t v = bits[static_cast<std::size_t>(y) * TW + x];
                    if (!v)
                        continue;
                    const std::size_t at = static_cast<std::size_t>(y + pad) * PW + (x + pad);
                    for (int o = 0; o < nBins; ++o) {
                        const std::uint8_t* lo = &lut[(static_cast<std::size_t>(o) * 2) * 256];
                        resp[static_cast<std::size_t>(o) * PW * PH + at] =
                            std::max(lo[v & 0xFF], lo[256 + (v >> 8)]);
                    }
                }
        }

        // Positions to scan: the pooled domain's bounding box at the top level.
        const cv::Mat& tmask = dmask[static_cast<std::size_t>(T)];
        int ty0 = TH, ty1 = -1, tx0 = TW, tx1 = -1;
        for (int y = 0; y < TH; ++y) {
            const std::uint8_t* mk = tmask.ptr<std::uint8_t>(y);
            for (int x = 0; x < TW; ++x)
                if (mk[x]) {
                    ty0 = std::min(ty0, y); ty1 = std::max(ty1, y);
                    tx0 = std::min(tx0, x); tx1 = std::max(tx1, x);
                }
        }
        if (ty1 < 0)
            return emptyResult();
        // the reference point may lie off the domain by the origin offset: widen
        const double fT = std::ldexp(1.0, T);
        const int oPad = static_cast<int>(std::ceil(std::hypot(originR, originC) * m.scaleMax / fT)) + 1;
        ty0 = std::max(0, ty0 - oPad); tx0 = std::max(0, tx0 - oPad);
        ty1 = std::min(TH - 1, ty1 + oPad); tx1 = std::min(TW - 1, tx1 + oPad);
        const int AW = tx1 - tx0 + 1, AH = ty1 - ty0 + 1;

        // Candidate threshold at the top level: quantised, spread responses run slightly
        // above the exact score on a true match and the greedier the search, the closer
        // the threshold comes to the minimum score.
        const double topFactor = 0.7 + 0.2 * greed;
        struct Cand {
            double r, c, a, s, score;
        };
        const auto byScore = [](const Cand& a, const Cand& b) { return a.score > b.score; };
        std::vector<Cand> cands;
        // Fine detail blurs away at the top level, so a true match may stay below the
        // threshold there: the best candidates below it are kept by rank and refined too.
        constexpr double kWeakFactor = 0.25;
        const std::size_t maxCands = nMatch > 0 ? static_cast<std::size_t>(std::max<long long>(20, 8 * nMatch)) : 400;
        const std::size_t weakSlots = nMatch > 0 ? static_cast<std::size_t>(std::max<long long>(8, 4 * nMatch)) : 64;
        const std::size_t weakKeep = 64 * weakSlots; // before the neighbourhood merge
        std::vector<Cand> weak;
        // A large top level is scanned on every second position: each response map is split
        // into its four phases (even/odd row and column), so that the accumulation still
        // reads contiguous memory. The spread responses cover the position in between.
        const int st = AW * AH > kStrideArea ? 2 : 1;
        const int AWs = (AW + st - 1) / st, AHs = (AH + st - 1) / st;
        const int PWs = (PW + st - 1) / st, PHs = (PH + st - 1) / st;
        thread_local std::vector<std::uint8_t> phaseStore;
        std::vector<std::uint8_t>& phases = phaseStore;
        if (st == 2) {
            phases.assign(static_cast<std::size_t>(nBins) * 4 * PWs * PHs, 0);
            for (int o = 0; o < nBins; ++o)
                for (int py = 0; py < 2; ++py)
                    for (int px = 0; px < 2; ++px) {
                        std::uint8_t* dst = phases.data() + static_cast<std::size_t>((o * 2 + py) * 2 + px) * PWs * PHs;
                        const std::uint8_t* src = resp.data() + static_cast<std::size_t>(o) * PW * PH;
                        for (int y = 0; 2 * y + py < PH; ++y)
                            for (int x = 0; 2 * x + px < PW; ++x)
                                dst[static_cast<std::size_t>(y) * PWs + x] = src[static_cast<std::size_t>(2 * y + py) * PW + 2 * x + px];
                    }
        }
        thread_local std::vector<std::uint16_t> accStore;
        std::vector<std::uint16_t>& acc = accStore;
        // the accumulator shares the row stride of the maps, so that each point adds one
        // contiguous block (the columns beyond AWs are scratch)
        const int accStride = st == 1 ? PW : PWs;
        const std::size_t accLen = static_cast<std::size_t>(AHs - 1) * accStride + AWs;
        acc.resize(static_cast<std::size_t>(AHs) * accStride);
        for (const TopTemplate& t : top.templates) {
            if (dl.expired())
                return H_ERR_TIMEOUT;
            // templates next to the range too: their refinement lands inside it
            if (t.scale < sMin - 0.5 * top.scaleInc - 1e-9 || t.scale > sMax + 0.5 * top.scaleInc + 1e-9)
                continue;
            if (!angleInRange(t.angle) && !angleInRange(t.angle + 0.5 * top.angleInc) &&
                !angleInRange(t.angle - 0.5 * top.angleInc))
                continue;
            std::fill(acc.begin(), acc.begin() + static_cast<std::ptrdiff_t>(accLen), 0);
            for (const TopPoint& p : t.pts) {
                const int rowBase = ty0 + p.dr + pad, colBase = tx0 + p.dc + pad;
                const std::uint8_t* base =
                    st == 1 ? resp.data() + static_cast<std::size_t>(p.bin) * PW * PH +
                                  static_cast<std::size_t>(rowBase) * PW + colBase
                            : phases.data() +
                                  static_cast<std::size_t>((p.bin * 2 + (rowBase & 1)) * 2 + (colBase & 1)) * PWs * PHs +
                                  static_cast<std::size_t>(rowBase >> 1) * PWs + (colBase >> 1);
                std::uint16_t* dst = acc.data();
                for (std::size_t i = 0; i < accLen; ++i)
                    dst[i] = static_cast<std::uint16_t>(dst[i] + base[i]);
            }
            const double n = static_cast<double>(t.pts.size());
            const int thr = static_cast<int>(std::ceil(minSc * topFactor * n * kResponseMax));
            const int floorThr = static_cast<int>(std::ceil(minSc * kWeakFactor * n * kResponseMax));
            // origin of this template at the top level, for the domain test
            const double ca = std::cos(t.angle), sa = std::sin(t.angle);
            const int oR = static_cast<int>(std::lround(t.scale * (originR * ca - originC * sa) / fT));
            const int oC = static_cast<int>(std::lround(t.scale * (originR * sa + originC * ca) / fT));
            for (int y = 0; y < AHs; ++y) {
                const std::uint16_t* row = acc.data() + static_cast<std::size_t>(y) * accStride;
                for (int x = 0; x < AWs; ++x) {
                    const int v = row[x];
                    if (v < floorThr || v == 0)
                        continue;
                    // local maximum in 3x3
                    bool isMax = true;
                    for (int dy = -1; dy <= 1 && isMax; ++dy)
                        for (int dx = -1; dx <= 1; ++dx) {
                            if (!dy && !dx) continue;
                            const int yy = y + dy, xx = x + dx;
                            if (yy < 0 || yy >= AHs || xx < 0 || xx >= AWs) continue;
                            const int w = acc[static_cast<std::size_t>(yy) * accStride + xx];
                            if (w > v || (w == v && (dy < 0 || (dy == 0 && dx < 0)))) { isMax = false; break; }
                        }
                    if (!isMax)
                        continue;
                    const int py = ty0 + st * y, px = tx0 + st * x;
                    const int gy = py + oR, gx = px + oC;
                    if (gy < 0 || gy >= TH || gx < 0 || gx >= TW || !tmask.at<std::uint8_t>(gy, gx))
                        continue;
                    const Cand found{static_cast<double>(py), static_cast<double>(px), t.angle, t.scale,
                                     v / (n * kResponseMax)};
                    if (v >= thr) {
                        cands.push_back(found);
                    } else {
                        weak.push_back(found);
                        if (weak.size() >= 4 * weakKeep) {
                            std::nth_element(weak.begin(), weak.begin() + static_cast<std::ptrdiff_t>(weakKeep),
                                             weak.end(), byScore);
                            weak.resize(weakKeep);
                        }
                    }
                }
            }
        }

        // Best candidates first; one per neighbourhood. Then the best-ranked ones below
        // the threshold, in a few slots of their own.
        std::sort(cands.begin(), cands.end(), byScore);
        std::sort(weak.begin(), weak.end(), byScore);
        std::vector<Cand> kept;
        const double sep = std::max(2.0, 0.25 * m.radius * sMin / fT);
        auto keepDistinct = [&](const std::vector<Cand>& list, std::size_t limit) {
            for (const Cand& c : list) {
                if (kept.size() >= limit)
                    break;
                bool near = false;
                for (const Cand& k : kept)
                    if (std::abs(k.r - c.r) <= sep && std::abs(k.c - c.c) <= sep) {
                        // the same hypothesis only within the angle the refinement below
                        // reaches (one template step): a finer start level must not merge
                        // a true pose into a better-scoring one it cannot turn back from
                        double da = std::abs(std::remainder(k.a - c.a, 2 * M_PI));
                        if (da < std::min(0.35, 1.5 * top.angleInc)) { near = true; break; }
                    }
                if (!near)
                    kept.push_back(c);
            }
        };
        keepDistinct(cands, maxCands);
        keepDistinct(weak, kept.size() + weakSlots);

        // --- refinement down the pyramid with the exact score
        // gradients only in windows around the candidates, cached per level
        thread_local std::vector<SearchLevel> levelStore;
        std::vector<SearchLevel>& levels = levelStore;
        levels.resize(static_cast<std::size_t>(levelsUse));
        for (SearchLevel& sl : levels)
            sl.g.clear();
        auto level = [&](int l, double r, double c) -> const SearchLevel& {
            const int half = static_cast<int>(std::ceil(std::ldexp(m.radius, -l) * sMax)) + 4;
            const cv::Rect want(static_cast<int>(std::floor(c)) - half, static_cast<int>(std::floor(r)) - half,
                                2 * half + 2, 2 * half + 2);
            const cv::Mat& im = pyr[static_cast<std::size_t>(l)];
            const cv::Rect clipped = want & cv::Rect(0, 0, im.cols, im.rows);
            SearchLevel& sl = levels[static_cast<std::size_t>(l)];
            if (!sl.covers(clipped)) {
                // a generous window serves the neighbouring candidates too
                const cv::Rect grown(want.x - half / 2, want.y - half / 2, want.width + half, want.height + half);
                buildSearchLevel(im, grown, m.minContrast, sl);
            }
            return sl;
        };
        // The refinement may look past the ends of the scale range, so that a part just
        // outside is told apart from one on the border; a pose found outside the range by
        // more than half a step of the model (half a pixel at its outermost point) is not
        // reported, one within that tolerance is moved onto the end and scored there again.
        const double sLo = sMax > sMin ? std::max(0.05, sMin - 2 * top.scaleInc) : sMin;
        const double sHi = sMax > sMin ? sMax + 2 * top.scaleInc : sMax;
        const double angleTol = 0.5 * m.angleStep, scaleTol = 0.5 * m.scaleStep;
        ScoreCtx ctx;
        ctx.metric = m.metric;
        ctx.greedyOn = true;
        ctx.greedF = greed >= 1 ? 1e9 : (1 - greed * minSc) / (1 - greed);

        std::vector<Pose> found;
        Rotated rot; // a local: thread-local storage costs a lookup on every use here
        for (const Cand& c0 : kept) {
            if (dl.expired())
                return H_ERR_TIMEOUT;
            Pose p{c0.r, c0.c, c0.a, c0.s, c0.score};
            bool alive = true;
            for (int l = T; l >= 0 && alive; --l) {
                const SearchLevel& S = level(l, p.r * (l < T ? 2 : 1), p.c * (l < T ? 2 : 1));
                const std::vector<MPoint>& pts = m.levels[static_cast<std::size_t>(l)].pts;
                const double f = std::ldexp(1.0, l);
                // neighbourhood of the estimate from the level above: at the top level half a
                // template cell, below it one step of this level; the scale, which the coarse
                // levels judge poorly, two steps either way
                const double aStep = l == T ? top.angleInc / 2 : std::min(m.angleStep * f, top.angleInc / 2);
                const double sStep = l == T ? top.scaleInc / 2 : std::min(m.scaleStep * f, top.scaleInc / 2);
                if (l < T) {
                    p.r *= 2;
                    p.c *= 2;
                }
                // coarse levels lose fine detail and score lower than the original
                ctx.minScore = l == 0 ? minSc : minSc * 0.8;
                const int nS = sMax > sMin ? 2 : 0;
                Pose best = p;
                best.score = -2;
                const int nA = l == T ? 2 : 1;
                const int pr = static_cast<int>(std::lround(p.r)), pc = static_cast<int>(std::lround(p.c));
                for (int ia = -nA; ia <= nA; ++ia) {
                    const double a = p.a + ia * aStep;
                    double lastS = -1;
                    for (int is = -nS; is <= nS; ++is) {
                        const double s = std::min(std::max(p.s + is * sStep, sLo), sHi);
                        if (s == lastS)
                            continue; // clamped to the same scale
                        lastS = s;
                        rot.prepare(pts, a, s, S.W, std::ldexp(m.radius, -l));
                        for (int dy = -1; dy <= 1; ++dy)
                            for (int dx = -1; dx <= 1; ++dx) {
                                const double sc = scoreRotated(S, rot, pr + dy, pc + dx, ctx);
                                if (sc > best.score)
                                    best = {static_cast<double>(pr + dy), static_cast<double>(pc + dx), a, s, sc};
                            }
                    }
                }
                p = best;
                if (p.score < ctx.minScore)
                    alive = false;
            }
            if (!alive)
                continue;
            // sub-pixel refinement: pattern search on the continuous score
            const SearchLevel& S0 = level(0, p.r, p.c);
            const std::vector<MPoint>& pts0 = m.levels[0].pts;
            ScoreCtx exact = ctx;
            exact.greedyOn = false;
            if (refineIters > 0) {
                double stepP = 0.5, stepA = m.angleStep * 0.5, stepS = m.scaleStep * 0.5;
                p.score = scorePose(S0, pts0, p.r, p.c, p.a, p.s, exact, true);
                for (int it = 0; it < refineIters; ++it) {
                    bool improved = true;
                    int guard = 0;
                    while (improved && guard++ < 8) {
                        improved = false;
                        const double deltas[4][4] = {{stepP, 0, 0, 0}, {0, stepP, 0, 0}, {0, 0, stepA, 0}, {0, 0, 0, stepS}};
                        for (int k = 0; k < 4; ++k) {
                            if (k == 3 && !(sMax > sMin))
                                continue;
                            for (int sgn = -1; sgn <= 1; sgn += 2) {
                                const double r = p.r + sgn * deltas[k][0], cc = p.c + sgn * deltas[k][1];
                                const double a = p.a + sgn * deltas[k][2];
                                const double s = std::min(std::max(p.s + sgn * deltas[k][3], sLo), sHi);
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
            if (lsIters > 0 && p.score >= minSc) {
                Pose q = p;
                if (refineLeastSquares(S0, pts0, m.metric, m.minContrast, sMax > sMin, lsIters, q.r, q.c, q.a, q.s) &&
                    q.s >= sLo - 1e-9 && q.s <= sHi + 1e-9) {
                    q.score = scorePose(S0, pts0, q.r, q.c, q.a, q.s, exact, true);
                    // the edge fit may cost a little score; refuse it only when it clearly lost the shape
                    if (q.score >= p.score - 0.05)
                        p = q;
                }
            }
            if (p.score < minSc)
                continue;
            bool moved = false;
            if (!searchFull) {
                double x = std::fmod(p.a - aS, 2 * M_PI);
                if (x < 0)
                    x += 2 * M_PI;
                if (x > aE) {
                    const double past = x - aE, before = 2 * M_PI - x;
                    if (std::min(past, before) > angleTol)
                        continue;
                    x = past < before ? aE : 0.0;
                    moved = true;
                }
                p.a = aS + x;
            } else {
                p.a = aS + std::fmod(std::fmod(p.a - aS, 2 * M_PI) + 2 * M_PI, 2 * M_PI);
            }
            if (p.s < sMin || p.s > sMax) {
                if ((p.s < sMin ? sMin - p.s : p.s - sMax) > scaleTol)
                    continue;
                p.s = std::min(std::max(p.s, sMin), sMax);
                moved = true;
            }
            if (moved) {
                // the position may still shift a little with angle and scale held on the end
                p.score = scorePose(S0, pts0, p.r, p.c, p.a, p.s, exact, true);
                for (double step = 0.5; step > 0.1; step *= 0.5) {
                    bool improved = true;
                    for (int guard = 0; improved && guard < 8; ++guard) {
                        improved = false;
                        for (const auto& d : {std::make_pair(step, 0.0), std::make_pair(-step, 0.0),
                                              std::make_pair(0.0, step), std::make_pair(0.0, -step)}) {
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
                if (p.score < minSc)
                    continue;
            }
            // origin of the match in image coordinates; it must lie in the domain
            const double ca = std::cos(p.a), sa = std::sin(p.a);
            const double orr = p.r + y0 + p.s * (originR * ca - originC * sa);
            const double occ = p.c + x0 + p.s * (originR * sa + originC * ca);
            if (!img->region.contains(static_cast<int>(std::floor(orr + 0.5)), static_cast<int>(std::floor(occ + 0.5))))
                continue;
            found.push_back({orr, occ, p.a, p.s, p.score});
        }

        // Best first; drop matches that overlap a better one too much.
        std::sort(found.begin(), found.end(), [](const Pose& a, const Pose& b) { return a.score > b.score; });
        std::vector<Pose> result;
        std::vector<cv::RotatedRect> boxes;
        const double bcR = 0.5 * (m.boxR0 + m.boxR1) - originR, bcC = 0.5 * (m.boxC0 + m.boxC1) - originC;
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
                if (smaller > 0 && ia / smaller > overlap) { reject = true; break; }
            }
            if (reject)
                continue;
            boxes.push_back(box);
            result.push_back(f);
            if (nMatch > 0 && static_cast<long long>(result.size()) >= nMatch)
                break;
        }
        if (dl.expired())
            return H_ERR_TIMEOUT;
        Tuple R, C, A, Sc, Q;
        for (const Pose& f : result) {
            R.append(f.r);
            C.append(f.c);
            A.append(f.a);
            Sc.append(f.s);
            Q.append(f.score);
        }
        if (rowOut) *rowOut = std::move(R);
        if (colOut) *colOut = std::move(C);
        if (angleOut) *angleOut = std::move(A);
        if (scaleOut) *scaleOut = std::move(Sc);
        if (scoreOut) *scoreOut = std::move(Q);
        return H_MSG_TRUE;
    } catch (const std::bad_alloc&) {
        return H_ERR_NO_MEMORY;
    } catch (const cv::Exception&) {
        return H_ERR_INTERNAL;
    }
}

// Chains of 8-connected edge pixels, each followed from one end.
std::vector<std::vector<cv::Point>> chainEdges(const std::vector<cv::Point>& edges)
{
    std::map<std::pair<int, int>, int> index;
    for (std::size_t i = 0; i < edges.size(); ++i)
        index[{edges[i].y, edges[i].x}] = static_cast<int>(i);
    std::vector<bool> used(edges.size(), false);
    auto next = [&](const cv::Point& p) -> int {
        static const int order[8][2] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}, {1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
        for (const auto& d : order) {
            auto it = index.find({p.y + d[0], p.x + d[1]});
            if (it != index.end() && !used[static_cast<std::size_t>(it->second)])
                return it->second;
        }
        return -1;
    };
    std::vector<std::vector<cv::Point>> chains;
    for (std::size_t i = 0; i < edges.size(); ++i) {
        if (used[i])
            continue;
        used[i] = true;
        std::vector<cv::Point> fwd{edges[i]};
        for (int j = next(edges[i]); j >= 0; j = next(edges[static_cast<std::size_t>(j)])) {
            used[static_cast<std::size_t>(j)] = true;
            fwd.push_back(edges[static_cast<std::size_t>(j)]);
        }
        std::vector<cv::Point> back;
        for (int j = next(edges[i]); j >= 0; j = next(edges[static_cast<std::size_t>(j)])) {
            used[static_cast<std::size_t>(j)] = true;
            back.push_back(edges[static_cast<std::size_t>(j)]);
        }
        std::reverse(back.begin(), back.end());
        back.insert(back.end(), fwd.begin(), fwd.end());
        chains.push_back(std::move(back));
    }
    return chains;
}

} // namespace

Herror create_scaled_shape_model(const Object& templ, const Tuple& numLevels, const Tuple& angleStart,
                                 const Tuple& angleExtent, const Tuple& angleStep, const Tuple& scaleMin,
                                 const Tuple& scaleMax, const Tuple& scaleStep, const Tuple& optimization,
                                 const Tuple& metric, const Tuple& contrast, const Tuple& minContrast,
                                 Tuple* modelID)
{
    return createModel(templ, numLevels, angleStart, angleExtent, angleStep, scaleMin, scaleMax, scaleStep,
                       optimization, metric, contrast, minContrast, modelID);
}

Herror create_shape_model(const Object& templ, const Tuple& numLevels, const Tuple& angleStart,
                          const Tuple& angleExtent, const Tuple& angleStep, const Tuple& optimization,
                          const Tuple& metric, const Tuple& contrast, const Tuple& minContrast, Tuple* modelID)
{
    return createModel(templ, numLevels, angleStart, angleExtent, angleStep, 1.0, 1.0, "auto", optimization, metric,
                       contrast, minContrast, modelID);
}

Herror set_shape_model_param(const Tuple& modelID, const Tuple& genParamName, const Tuple& genParamValue)
{
    std::shared_ptr<ShapeModel> m = lookup(modelID);
    if (!m)
        return H_ERR_HANDLE;
    if (genParamName.Length() != 1 || genParamName.type(0) != TupleValue::String)
        return H_ERR_WPT;
    if (genParamName.S() != "timeout")
        return H_ERR_WPV;
    if (!isNum(genParamValue))
        return H_ERR_WPT;
    const double v = genParamValue.D();
    if (!std::isfinite(v))
        return H_ERR_WPV;
    std::lock_guard<std::mutex> lock(models().mutex());
    m->timeoutMs = v > 0 ? v : -1;
    return H_MSG_TRUE;
}

Herror set_shape_model_origin(const Tuple& modelID, const Tuple& row, const Tuple& column)
{
    std::shared_ptr<ShapeModel> m = lookup(modelID);
    if (!m)
        return H_ERR_HANDLE;
    if (!isNum(row) || !isNum(column))
        return H_ERR_WPT;
    if (!std::isfinite(row.D()) || !std::isfinite(column.D()) || std::abs(row.D()) > 1e6 || std::abs(column.D()) > 1e6)
        return H_ERR_WPV;
    std::lock_guard<std::mutex> lock(models().mutex());
    m->originR = row.D();
    m->originC = column.D();
    return H_MSG_TRUE;
}

Herror get_shape_model_contours(Object* modelContours, const Tuple& modelID, const Tuple& level)
{
    if (!modelContours)
        return H_ERR_NULL_OUT;
    std::shared_ptr<ShapeModel> m = lookup(modelID);
    if (!m)
        return H_ERR_HANDLE;
    if (!isNum(level))
        return H_ERR_WPT;
    const long long l = level.I();
    if (l < 1 || l > m->numLevels)
        return H_ERR_WPV;
    const Level& L = m->levels[static_cast<std::size_t>(l - 1)];
    const double f = std::ldexp(1.0, static_cast<int>(l - 1));
    Object out;
    for (const auto& chain : chainEdges(L.edges)) {
        detail::Element e;
        e.kind = detail::Element::Contour;
        for (const cv::Point& p : chain) {
            e.rows.push_back((p.y - L.refR) * f - m->originR);
            e.cols.push_back((p.x - L.refC) * f - m->originC);
        }
        out.elements().push_back(makeElement(std::move(e)));
    }
    *modelContours = std::move(out);
    return H_MSG_TRUE;
}

Herror find_scaled_shape_model(const Object& image, const Tuple& modelID, const Tuple& angleStart,
                               const Tuple& angleExtent, const Tuple& scaleMin, const Tuple& scaleMax,
                               const Tuple& minScore, const Tuple& numMatches, const Tuple& maxOverlap,
                               const Tuple& subPixel, const Tuple& numLevels, const Tuple& greediness, Tuple* row,
                               Tuple* column, Tuple* angle, Tuple* scale, Tuple* score)
{
    return findModel(image, modelID, angleStart, angleExtent, scaleMin, scaleMax, minScore, numMatches, maxOverlap,
                     subPixel, numLevels, greediness, row, column, angle, scale, score);
}

Herror find_shape_model(const Object& image, const Tuple& modelID, const Tuple& angleStart, const Tuple& angleExtent,
                        const Tuple& minScore, const Tuple& numMatches, const Tuple& maxOverlap,
                        const Tuple& subPixel, const Tuple& numLevels, const Tuple& greediness, Tuple* row,
                        Tuple* column, Tuple* angle, Tuple* score)
{
    return findModel(image, modelID, angleStart, angleExtent, 1.0, 1.0, minScore, numMatches, maxOverlap, subPixel,
                     numLevels, greediness, row, column, angle, nullptr, score);
}

Herror clear_shape_model(const Tuple& modelID)
{
    return models().remove(modelID) ? H_MSG_TRUE : H_ERR_HANDLE;
}

} // namespace mv
