#pragma once
// Shape models inside the library: the model as created, the pieces that model creation,
// scoring and search share, and the two pipelines' entry points. Nothing here is exported.

#include <chrono>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include <opencv2/core.hpp>

#include "handle_table.h"
#include "mvlib/shape_model.h"

namespace mv {
namespace shape {

using Clock = std::chrono::steady_clock;

enum class Metric { UsePolarity, IgnoreGlobal, IgnoreLocal };

constexpr int kMinPoints = 8;      // fewest edge points a level may keep
constexpr int kMinTopSize = 10;    // smallest template extent (pixels) at the top level
constexpr double kMinDirectionSpread = 0.05; // least directionSpread of a level above the first
constexpr int kMaxTopPoints = 96;  // points per top-level template (candidate generation only)
constexpr int kResponseMax = 100;  // response of a perfectly aligned orientation
constexpr int kSpread = 1;         // orientations spread over (2k+1)^2 at the top level
constexpr int kStrideArea = 1000;  // top-level positions above which every second one is scanned
// Below this turn information (shape_model_create.cpp) a model is rotation-symmetric: a
// circle's edges give some 0.0007 from the pixel grid, a keyway 3 px deep in a circle of
// radius 22 some 0.02, a slot's straight sides 0.16.
constexpr double kSymmetricTurnInfo = 0.01;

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
    // Level 0: where the edge fit finds each point's edge on the template itself, in pixels
    // along the point's normal (NaN: it finds none there). The fit moves a match by what it
    // finds beyond these, so that the template's own pixels give no move.
    std::vector<float> edgeAt;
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
    double turnInfo = 1; // how much the edges tell a turn apart (shape_model_create.cpp)
    std::vector<Level> levels;
    int topLevel = 0;
    TopSet top; // templates of the model's top level
    double timeoutMs = -1;
    // Benches only (shape_model_baseline.h): merge top-level candidates within this angle,
    // as the search did before it kept apart those more than one template step apart.
    // Zero: the search's own rule.
    double wideMergeAngle = 0;
    // Templates of the lower levels a search may start from, made once on first use.
    mutable std::mutex lowerMutex;
    mutable std::map<int, std::shared_ptr<const TopSet>> lowerTops;
};

// The process's shape models by handle.
HandleTable<ShapeModel>& models();
std::shared_ptr<ShapeModel> lookup(const Tuple& id);

inline bool isNum(const Tuple& t) { return t.Length() == 1 && t.allNumbers(); }
inline bool isStr(const Tuple& t, const char* s) { return t.Length() == 1 && t.type(0) == TupleValue::String && t.S() == s; }

// Row and column derivatives scaled so that a step of height h gives a magnitude of about h.
void gradients(const cv::Mat& img, cv::Mat& gr, cv::Mat& gc);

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

// The scan templates of `level` for a search that starts there: the model's own top set,
// or the set of a lower level, built on the first search that asks for it and kept.
std::shared_ptr<const TopSet> topSetFor(const ShapeModel& m, int level);

Herror createModel(const Object& templ, const Tuple& numLevels, const Tuple& angleStart, const Tuple& angleExtent,
                   const Tuple& angleStep, const Tuple& scaleMin, const Tuple& scaleMax, const Tuple& scaleStep,
                   const Tuple& optimization, const Tuple& metric, const Tuple& contrast,
                   const Tuple& minContrast, Tuple* modelID);

Herror findModel(const Object& image, const Tuple& modelID, const Tuple& angleStart, const Tuple& angleExtent,
                 const Tuple& scaleMin, const Tuple& scaleMax, const Tuple& minScore, const Tuple& numMatches,
                 const Tuple& maxOverlap, const Tuple& subPixel, const Tuple& numLevels, const Tuple& greediness,
                 Tuple* rowOut, Tuple* colOut, Tuple* angleOut, Tuple* scaleOut, Tuple* scoreOut);

} // namespace shape
} // namespace mv
