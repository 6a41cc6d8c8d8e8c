// Shape matching: time to find one instance of a 100 x 100 model over the full circle of
// angles and scales 0.9 to 1.1, beside OpenCV's LINE-2D matcher (cv::linemod) on the same
// images, both on one thread. Counters report the pose errors of the best match. A second
// case counts found, missed and out-of-range matches for every pyramid-level choice.
//
// The baseline "wide merge" is our search with top-level candidates merged as before it
// kept apart those more than one template angle step apart (within 0.35 rad of a better
// one nearby): faster, but a search started lower loses true poses with it.

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/rgbd/linemod.hpp>

#include <mvlib/mvlib.h>

#include "shape_model_baseline.h"

#include "CpuClock.h"
#include "SyntheticScene.h"

namespace {

struct Truth {
    double row, col, angle, scale;
};

struct Scene {
    cv::Mat grey, bgr;
    Truth truth;
};

const Scene& scene(int cols, int rows)
{
    static std::map<int, Scene> scenes;
    auto it = scenes.find(cols);
    if (it != scenes.end())
        return it->second;
    Scene s;
    s.truth = {rows * 0.55 + 0.3, cols * 0.42 + 0.6, 37.0 * M_PI / 180, 1.04};
    s.grey = mvtest::background(rows, cols, 21);
    mvtest::placeObject(s.grey, s.truth.row, s.truth.col, s.truth.angle, s.truth.scale);
    mvtest::addNoise(s.grey, 3.0);
    // LINE-2D wants sizes divisible by its sampling steps (5 and 2 x 8): pad with background rows
    cv::Mat padded;
    cv::copyMakeBorder(s.grey, padded, 0, (80 - rows % 80) % 80, 0, (80 - cols % 80) % 80, cv::BORDER_CONSTANT,
                       cv::Scalar(mvtest::kBackground));
    cv::cvtColor(padded, s.bgr, cv::COLOR_GRAY2BGR);
    return scenes.emplace(cols, s).first->second;
}

void report(benchmark::State& state, const Truth& t, double row, double col, double angle, double scale, double score)
{
    state.counters["err_px"] = std::hypot(row - t.row, col - t.col);
    state.counters["err_deg"] = std::abs(std::remainder(angle - t.angle, 2 * M_PI)) * 180 / M_PI;
    state.counters["err_scale_pct"] = std::abs(scale - t.scale) / t.scale * 100;
    state.counters["score"] = score;
}

// The model searched with the wide merge of top-level candidates (the baseline above).
long long wideMerge(long long id)
{
    mv::shape::setWideCandidateMerge(id, true);
    return id;
}

long long makeShapeModel()
{
    static const cv::Mat pat = mvtest::pattern();
    mv::Object img;
    mv::gen_image1(&img, "byte", pat.cols, pat.rows, pat.data);
    mv::Tuple model;
    mv::create_scaled_shape_model(img, 0, -M_PI, 2 * M_PI, "auto", 0.9, 1.1, "auto", "none", "use_polarity",
                                  "auto_contrast", "auto", &model);
    return model.I();
}

long long shapeModel(bool wide = false)
{
    static const long long id = makeShapeModel(), wideId = wideMerge(makeShapeModel());
    return wide ? wideId : id;
}

void BM_MvlibFindScaledShapeModel(benchmark::State& state)
{
    cv::setNumThreads(1);
    const Scene& s = scene(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    const long long id = shapeModel();
    mv::Object image;
    mv::gen_image1(&image, "byte", s.grey.cols, s.grey.rows, s.grey.data);
    mv::Tuple r, c, a, sc, q;
    for (auto _ : state) {
        const mv::Herror e = mv::find_scaled_shape_model(image, id, -M_PI, 2 * M_PI, 0.9, 1.1, 0.5, 1, 0.5,
                                                         "least_squares", 0, 0.9, &r, &c, &a, &sc, &q);
        if (e != mv::H_MSG_TRUE || q.Length() != 1) {
            state.SkipWithError("no match");
            return;
        }
        benchmark::DoNotOptimize(q);
    }
    report(state, s.truth, r.D(), c.D(), a.D(), sc.D(), q.D());
}

// LINE-2D templates of the pattern, every 2 degrees and every 0.05 in scale.
struct LinemodModel {
    cv::Ptr<cv::linemod::Detector> detector;
    std::vector<double> angle, scale;
    std::vector<cv::Point2d> centreOffset; // object centre relative to the template's top-left
};

const LinemodModel& linemodModel()
{
    static LinemodModel m = [] {
        LinemodModel lm;
        lm.detector = cv::linemod::getDefaultLINE();
        const cv::Mat canvas = mvtest::objectCanvas();
        const double c = mvtest::kCanvas / 2.0;
        for (double scale = 0.9; scale < 1.1 + 1e-9; scale += 0.05)
            for (int deg = -180; deg < 180; deg += 2) {
                const double a = deg * M_PI / 180;
                const double ca = scale * std::cos(a), sa = scale * std::sin(a);
                cv::Mat M = (cv::Mat_<double>(2, 3) << ca, sa, c - ca * c - sa * c, -sa, ca, c + sa * c - ca * c);
                cv::Mat img, bgr;
                cv::warpAffine(canvas, img, M, canvas.size(), cv::INTER_LINEAR, cv::BORDER_CONSTANT,
                               cv::Scalar(mvtest::kBackground));
                cv::cvtColor(img, bgr, cv::COLOR_GRAY2BGR);
                cv::Rect box;
                // no mask: a mask would restrict LINE-2D's features to the mask's outline; the
                // canvas around the object is flat, so its features are the object's edges
                if (lm.detector->addTemplate({bgr}, "object", cv::Mat(), &box) < 0)
                    continue;
                lm.angle.push_back(a);
                lm.scale.push_back(scale);
                lm.centreOffset.emplace_back(c - box.x, c - box.y);
            }
        return lm;
    }();
    return m;
}

void BM_LinemodMatch(benchmark::State& state)
{
    cv::setNumThreads(1);
    const Scene& s = scene(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    const LinemodModel& lm = linemodModel();
    std::vector<cv::linemod::Match> matches;
    for (auto _ : state) {
        matches.clear();
        lm.detector->match({s.bgr}, 80.0f, matches, {"object"});
        benchmark::DoNotOptimize(matches);
    }
    if (matches.empty()) {
        state.SkipWithError("no match");
        return;
    }
    const cv::linemod::Match& b = matches.front();
    const auto id = static_cast<std::size_t>(b.template_id);
    report(state, s.truth, b.y + lm.centreOffset[id].y, b.x + lm.centreOffset[id].x, lm.angle[id], lm.scale[id],
           b.similarity / 100.0);
    state.counters["templates"] = static_cast<double>(lm.angle.size());
}

// --- recall and angle range ------------------------------------------------------------------
//
// A model taught for -20..+20 degrees, searched in textured, noisy scenes with one part
// each: two thirds turned inside the range, one third 1 to 10 degrees beyond an end, each
// partly covered by a textured patch. An inside part counts as expected when its score at
// full resolution (a one-level search in a small window around it) reaches the minimum
// score. Counters: found and missed expected parts, reports outside the range or for a part
// outside it (false), mean position and angle error of the found ones; one benchmark per
// number of pyramid levels (0 = the model's own choice) and set of scenes.

constexpr double kDeg = M_PI / 180;
constexpr double kRangeStart = -20 * kDeg, kRangeExtent = 40 * kDeg, kMinScore = 0.5;

struct RecallScene {
    cv::Mat grey;
    Truth truth;
    bool inside = false;
    bool expected = false; // inside and its full-resolution score reaches the minimum
};

// The texture comes from the scene's own generator, not OpenCV's global random state, so
// that a scene's pixels do not depend on which cases ran before it.
void addTexture(cv::Mat& img, std::mt19937& rng, const cv::Rect& where, double amplitude)
{
    mvtest::addTexture(img, static_cast<unsigned>(rng()), where, amplitude);
}

long long makeRangeModel()
{
    static const cv::Mat pat = mvtest::pattern();
    mv::Object img;
    mv::gen_image1(&img, "byte", pat.cols, pat.rows, pat.data);
    mv::Tuple model;
    mv::create_shape_model(img, 0, kRangeStart, kRangeExtent, "auto", "none", "use_polarity", "auto_contrast", "auto",
                           &model);
    return model.I();
}

long long rangeModel(bool wide = false)
{
    static const long long id = makeRangeModel(), wideId = wideMerge(makeRangeModel());
    return wide ? wideId : id;
}

// The best score at full resolution within a few pixels of the part (angles of the range).
double fullResolutionScore(const cv::Mat& grey, const Truth& t)
{
    mv::Object image, window, domain;
    mv::gen_image1(&image, "byte", grey.cols, grey.rows, grey.data);
    mv::gen_rectangle2(&window, t.row, t.col, 0.0, 4.0, 4.0);
    mv::reduce_domain(image, window, &domain);
    mv::Tuple r, c, a, q;
    if (mv::find_shape_model(domain, rangeModel(), kRangeStart, kRangeExtent, 0.1, 1, 0.5, "least_squares", 1, 0.0,
                             &r, &c, &a, &q) != mv::H_MSG_TRUE ||
        q.Length() == 0)
        return 0.0;
    return q.D();
}

// Set 0: the 24 scenes the search was tuned on; set 1: 80 scenes drawn the same way from
// other seeds, held back as a check that the tuning did not fit those 24 alone.
const std::vector<RecallScene>& recallScenes(int set = 0)
{
    static std::map<int, std::vector<RecallScene>> sets;
    auto it = sets.find(set);
    if (it != sets.end())
        return it->second;
    const int count = set ? 80 : 24;
    const unsigned seed = set ? 7919 : 2024, backgroundSeed = set ? 5000 : 100, noiseSeed = set ? 9000 : 50;
    std::vector<RecallScene> list;
    {
        std::mt19937 rng(seed);
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        for (int i = 0; i < count; ++i) {
            RecallScene s;
            s.grey = mvtest::background(480, 640, backgroundSeed + static_cast<unsigned>(i));
            addTexture(s.grey, rng, cv::Rect(0, 0, 640, 480), 4.0);
            s.inside = i % 3 != 2;
            double angle;
            if (s.inside) {
                angle = kRangeStart + unit(rng) * kRangeExtent;
            } else {
                const double beyond = (1.0 + 9.0 * unit(rng)) * kDeg;
                angle = i % 2 ? kRangeStart - beyond : kRangeStart + kRangeExtent + beyond;
            }
            s.truth = {150 + unit(rng) * 180, 150 + unit(rng) * 340, angle, 1.0};
            mvtest::placeObject(s.grey, s.truth.row, s.truth.col, angle, 1.0);
            // a textured patch over part of the object
            const int w = 20 + static_cast<int>(unit(rng) * 30), h = 20 + static_cast<int>(unit(rng) * 30);
            // drawn one by one: the order of a call's arguments is the compiler's choice
            const double down = unit(rng) * 60, right = unit(rng) * 60;
            const cv::Rect patch(static_cast<int>(s.truth.col - 50 + right), static_cast<int>(s.truth.row - 50 + down),
                                 w, h);
            s.grey(patch).setTo(cv::Scalar(mvtest::kBackground + 30));
            addTexture(s.grey, rng, patch, 6.0);
            mvtest::addNoise(s.grey, 4.0, noiseSeed + static_cast<unsigned>(i));
            s.expected = s.inside && fullResolutionScore(s.grey, s.truth) >= kMinScore;
            list.push_back(std::move(s));
        }
    }
    return sets.emplace(set, std::move(list)).first->second;
}

// Args: pyramid levels, scene set (0: the 24 scenes, 1: the 80 held back), 1: the wide
// merge (the baseline)
void BM_MvlibShapeRecallAndAngle(benchmark::State& state)
{
    cv::setNumThreads(1);
    const std::vector<RecallScene>& scenes = recallScenes(static_cast<int>(state.range(1)));
    const long long id = rangeModel(state.range(2) != 0);
    const int levels = static_cast<int>(state.range(0));
    std::vector<mv::Object> images(scenes.size());
    for (std::size_t i = 0; i < scenes.size(); ++i)
        mv::gen_image1(&images[i], "byte", scenes[i].grey.cols, scenes[i].grey.rows, scenes[i].grey.data);
    int found = 0, missed = 0, falseReports = 0, errors = 0, expected = 0;
    double errPx = 0, errDeg = 0;
    for (auto _ : state) {
        found = missed = falseReports = errors = expected = 0;
        errPx = errDeg = 0;
        for (std::size_t i = 0; i < scenes.size(); ++i) {
            const RecallScene& s = scenes[i];
            mv::Tuple r, c, a, q;
            if (mv::find_shape_model(images[i], id, kRangeStart, kRangeExtent, kMinScore, 1, 0.5, "least_squares",
                                     levels, 0.9, &r, &c, &a, &q) != mv::H_MSG_TRUE) {
                ++errors;
                continue;
            }
            bool hit = false;
            for (std::size_t k = 0; k < q.Length(); ++k) {
                double x = std::fmod(a.D(k) - kRangeStart, 2 * M_PI);
                if (x < 0)
                    x += 2 * M_PI;
                const bool onPart = std::hypot(r.D(k) - s.truth.row, c.D(k) - s.truth.col) < 3.0 &&
                                    std::abs(std::remainder(a.D(k) - s.truth.angle, 2 * M_PI)) < 1.5 * kDeg;
                if (x > kRangeExtent + 1e-9 || (!s.inside && std::hypot(r.D(k) - s.truth.row, c.D(k) - s.truth.col) < 10))
                    ++falseReports;
                else if (onPart && s.inside) {
                    hit = true;
                    errPx += std::hypot(r.D(k) - s.truth.row, c.D(k) - s.truth.col);
                    errDeg += std::abs(std::remainder(a.D(k) - s.truth.angle, 2 * M_PI)) / kDeg;
                }
            }
            expected += s.expected ? 1 : 0;
            if (s.expected)
                hit ? ++found : ++missed;
        }
    }
    state.counters["expected"] = expected;
    state.counters["found"] = found;
    state.counters["missed"] = missed;
    state.counters["false"] = falseReports;
    state.counters["errors"] = errors;
    state.counters["err_px"] = found ? errPx / found : 0.0;
    state.counters["err_deg"] = found ? errDeg / found : 0.0;
    state.counters["sec_per_scene"] = benchmark::Counter(static_cast<double>(scenes.size()),
                                                        benchmark::Counter::kIsIterationInvariantRate |
                                                            benchmark::Counter::kInvert);
}

// --- a text model in textured scenes ------------------------------------------------------
//
// Two lines of dark print on a light label, taught over the full circle, found on labels
// pasted at four poses into textured scenes: many similar strokes and a busy background give
// the top-level scan many candidates. The same scenes through LINE-2D beside it.

constexpr int kLabelW = 240, kLabelH = 110;

cv::Mat textLabel()
{
    cv::Mat m(kLabelH, kLabelW, CV_8U, cv::Scalar(190));
    cv::putText(m, "LOT 4711-B", cv::Point(14, 46), cv::FONT_HERSHEY_SIMPLEX, 1.0, cv::Scalar(35), 2, cv::LINE_AA);
    cv::putText(m, "EXP 2027-06", cv::Point(14, 90), cv::FONT_HERSHEY_SIMPLEX, 1.0, cv::Scalar(35), 2, cv::LINE_AA);
    return m;
}

// The taught print: the label without its rim, so that the model holds the text alone.
cv::Mat textPattern()
{
    return textLabel()(cv::Rect(6, 12, kLabelW - 12, kLabelH - 20)).clone();
}

struct TextScene {
    cv::Mat grey, bgr;
    Truth truth; // pose of the pattern's centre
};

const TextScene& textScene(int cols, int rows, int k)
{
    static std::map<std::tuple<int, int>, TextScene> scenes;
    auto it = scenes.find({cols, k});
    if (it != scenes.end())
        return it->second;
    TextScene s;
    std::mt19937 rng(300 + static_cast<unsigned>(k));
    s.grey = mvtest::background(rows, cols, 400 + static_cast<unsigned>(k));
    addTexture(s.grey, rng, cv::Rect(0, 0, cols, rows), 5.0);
    const double angles[] = {23.0, -118.0, 171.0, 64.0};
    const double a = angles[k % 4] * kDeg;
    const double row = rows * (0.35 + 0.1 * k) + 0.4, col = cols * (0.6 - 0.07 * k) + 0.7;
    const cv::Mat label = textLabel();
    // centre of the taught cut-out in label coordinates
    const double cy = 12 + (kLabelH - 20 - 1) / 2.0, cx = 6 + (kLabelW - 12 - 1) / 2.0;
    const double ca = std::cos(a), sa = std::sin(a);
    cv::Mat M = (cv::Mat_<double>(2, 3) << ca, sa, col - ca * cx - sa * cy, -sa, ca, row + sa * cx - ca * cy);
    cv::Mat warped, mask;
    cv::warpAffine(label, warped, M, s.grey.size(), cv::INTER_LINEAR, cv::BORDER_CONSTANT, cv::Scalar(0));
    cv::warpAffine(cv::Mat(label.size(), CV_8U, cv::Scalar(255)), mask, M, s.grey.size(), cv::INTER_NEAREST,
                   cv::BORDER_CONSTANT, cv::Scalar(0));
    warped.copyTo(s.grey, mask);
    mvtest::addNoise(s.grey, 4.0, 70 + static_cast<unsigned>(k));
    s.truth = {row, col, a, 1.0};
    cv::Mat padded;
    cv::copyMakeBorder(s.grey, padded, 0, (80 - rows % 80) % 80, 0, (80 - cols % 80) % 80, cv::BORDER_CONSTANT,
                       cv::Scalar(mvtest::kBackground));
    cv::cvtColor(padded, s.bgr, cv::COLOR_GRAY2BGR);
    return scenes.emplace(std::make_tuple(cols, k), s).first->second;
}

long long makeTextModel()
{
    static const cv::Mat pat = textPattern();
    mv::Object img;
    mv::gen_image1(&img, "byte", pat.cols, pat.rows, pat.data);
    mv::Tuple model;
    mv::create_shape_model(img, "auto", -M_PI, 2 * M_PI, "auto", "auto", "use_polarity", "auto", "auto", &model);
    return model.I();
}

long long textModel(bool wide = false)
{
    static const long long id = makeTextModel(), wideId = wideMerge(makeTextModel());
    return wide ? wideId : id;
}

// The model's pyramid levels: the levels whose contours it gives.
int modelLevels(long long id)
{
    int n = 0;
    for (mv::Object contours; n < 10 && mv::get_shape_model_contours(&contours, id, n + 1) == mv::H_MSG_TRUE;)
        ++n;
    return n;
}

// Args: columns, rows, scene (0..3), pyramid levels (0 = the model's own choice, below
// zero: that many levels fewer than the model has, a search that starts lower), 1: the
// wide merge (the baseline).
void BM_MvlibFindTextModel(benchmark::State& state)
{
    cv::setNumThreads(1);
    const TextScene& s = textScene(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                                   static_cast<int>(state.range(2)));
    const long long id = textModel(state.range(4) != 0);
    const long long levels = state.range(3) < 0 ? modelLevels(id) + state.range(3) : state.range(3);
    state.counters["levels"] = static_cast<double>(levels ? levels : modelLevels(id));
    mv::Object image;
    mv::gen_image1(&image, "byte", s.grey.cols, s.grey.rows, s.grey.data);
    mv::Tuple r, c, a, q;
    for (auto _ : state) {
        const mv::Herror e = mv::find_shape_model(image, id, -M_PI, 2 * M_PI, 0.5, 1, 0.5, "least_squares",
                                                  levels, 0.9, &r, &c, &a, &q);
        if (e != mv::H_MSG_TRUE || q.Length() != 1) {
            state.SkipWithError("no match");
            return;
        }
        benchmark::DoNotOptimize(q);
    }
    report(state, s.truth, r.D(), c.D(), a.D(), 1.0, q.D());
}

struct LinemodText {
    cv::Ptr<cv::linemod::Detector> detector;
    std::vector<double> angle;
    std::vector<cv::Point2d> centreOffset;
};

const LinemodText& linemodText()
{
    static LinemodText m = [] {
        LinemodText lm;
        lm.detector = cv::linemod::getDefaultLINE();
        // the pattern on a flat canvas large enough for every turn of it
        const cv::Mat pat = textPattern();
        const int side = 272;
        cv::Mat canvas(side, side, CV_8U, cv::Scalar(190));
        const int y0 = (side - pat.rows) / 2, x0 = (side - pat.cols) / 2;
        pat.copyTo(canvas(cv::Rect(x0, y0, pat.cols, pat.rows)));
        const double cy = y0 + (pat.rows - 1) / 2.0, cx = x0 + (pat.cols - 1) / 2.0;
        for (int deg = -180; deg < 180; deg += 2) {
            const double a = deg * M_PI / 180, ca = std::cos(a), sa = std::sin(a);
            cv::Mat M = (cv::Mat_<double>(2, 3) << ca, sa, cx - ca * cx - sa * cy, -sa, ca, cy + sa * cx - ca * cy);
            cv::Mat img, bgr;
            cv::warpAffine(canvas, img, M, canvas.size(), cv::INTER_LINEAR, cv::BORDER_REPLICATE);
            cv::cvtColor(img, bgr, cv::COLOR_GRAY2BGR);
            cv::Rect box;
            if (lm.detector->addTemplate({bgr}, "text", cv::Mat(), &box) < 0)
                continue;
            lm.angle.push_back(a);
            lm.centreOffset.emplace_back(cx - box.x, cy - box.y);
        }
        return lm;
    }();
    return m;
}

void BM_LinemodMatchText(benchmark::State& state)
{
    cv::setNumThreads(1);
    const TextScene& s = textScene(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                                   static_cast<int>(state.range(2)));
    const LinemodText& lm = linemodText();
    std::vector<cv::linemod::Match> matches;
    for (auto _ : state) {
        matches.clear();
        lm.detector->match({s.bgr}, 80.0f, matches, {"text"});
        benchmark::DoNotOptimize(matches);
    }
    if (matches.empty()) {
        state.SkipWithError("no match");
        return;
    }
    const cv::linemod::Match& b = matches.front();
    const auto id = static_cast<std::size_t>(b.template_id);
    report(state, s.truth, b.y + lm.centreOffset[id].y, b.x + lm.centreOffset[id].x, lm.angle[id], 1.0,
           b.similarity / 100.0);
}

// --- the speed goals in one run ------------------------------------------------------------
//
// The cases run one after the other in every iteration, so that load on the machine weighs
// on each alike; each case's time is the median of its thread CPU times. The scaled model at
// the four sizes gives the fixed cost of a call (the time at zero pixels of the straight line
// through the four times) and the cost per megapixel; the text model at 640x480 is searched
// from the model's top level and from one level lower. Every case runs with our search and
// with the wide merge (the baseline, counters "wide_..."). Counters in milliseconds.

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

void BM_MvlibShapeSpeedGoals(benchmark::State& state)
{
    cv::setNumThreads(1);
    const int sizes[4][2] = {{320, 240}, {640, 480}, {1280, 1024}, {2560, 2048}};
    std::vector<mv::Object> scaled(4);
    for (int i = 0; i < 4; ++i) {
        const Scene& s = scene(sizes[i][0], sizes[i][1]);
        mv::gen_image1(&scaled[static_cast<std::size_t>(i)], "byte", s.grey.cols, s.grey.rows, s.grey.data);
    }
    const TextScene& ts = textScene(640, 480, 0);
    mv::Object text;
    mv::gen_image1(&text, "byte", ts.grey.cols, ts.grey.rows, ts.grey.data);
    const long long lower = modelLevels(textModel()) - 1;
    // [variant][case]: cases 0-3 the scaled model at the four sizes, 4 the text model, 5 it
    // started one level lower
    std::vector<std::vector<double>> ms[2] = {std::vector<std::vector<double>>(6),
                                              std::vector<std::vector<double>>(6)};
    bool ok = true;
    for (auto _ : state) {
        for (int v = 0; v < 2; ++v) {
            const long long scaledId = shapeModel(v == 1), textId = textModel(v == 1);
            for (std::size_t i = 0; i < 6; ++i) {
                mv::Tuple r, c, a, sc, q;
                const double t0 = cpuclock::Thread();
                const mv::Herror e =
                    i < 4 ? mv::find_scaled_shape_model(scaled[i], scaledId, -M_PI, 2 * M_PI, 0.9, 1.1, 0.5, 1, 0.5,
                                                        "least_squares", 0, 0.9, &r, &c, &a, &sc, &q)
                          : mv::find_shape_model(text, textId, -M_PI, 2 * M_PI, 0.5, 1, 0.5, "least_squares",
                                                 i == 4 ? 0 : lower, 0.9, &r, &c, &a, &q);
                ms[v][i].push_back((cpuclock::Thread() - t0) * 1e3);
                ok = ok && e == mv::H_MSG_TRUE && q.Length() == 1;
            }
        }
    }
    if (!ok) {
        state.SkipWithError("no match");
        return;
    }
    for (int v = 0; v < 2; ++v) {
        const std::string pre = v ? "wide_" : "";
        // least-squares line through (megapixels, milliseconds)
        double sx = 0, sy = 0, sxx = 0, sxy = 0;
        for (int i = 0; i < 4; ++i) {
            const double x = sizes[i][0] * sizes[i][1] * 1e-6, y = median(ms[v][static_cast<std::size_t>(i)]);
            sx += x;
            sy += y;
            sxx += x * x;
            sxy += x * y;
        }
        const double slope = (4 * sxy - sx * sy) / (4 * sxx - sx * sx);
        state.counters[pre + "fixed_ms"] = (sy - slope * sx) / 4;
        state.counters[pre + "ms_per_mpix"] = slope;
        state.counters[pre + "scaled_320_ms"] = median(ms[v][0]);
        state.counters[pre + "text_ms"] = median(ms[v][4]);
        state.counters[pre + "text_lower_ms"] = median(ms[v][5]);
        state.counters[pre + "lower_ratio"] = median(ms[v][5]) / median(ms[v][4]);
    }
}

} // namespace

// Args: pyramid levels, scene set (0: the 24 scenes, 1: the 80 held back), 1: the wide merge
BENCHMARK(BM_MvlibShapeRecallAndAngle)
    ->Args({0, 0, 0})->Args({1, 0, 0})->Args({2, 0, 0})->Args({3, 0, 0})->Args({4, 0, 0})->Args({0, 1, 0})
    ->Args({2, 1, 0})->Args({0, 0, 1})->Args({2, 0, 1})->Args({0, 1, 1})->Args({2, 1, 1})
    ->Unit(benchmark::kMillisecond);
// 320x240 to 2560x2048: the time at each size tells the fixed cost of a call from the cost per pixel
BENCHMARK(BM_MvlibFindScaledShapeModel)
    ->Args({320, 240})->Args({640, 480})->Args({1280, 1024})->Args({2560, 2048})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LinemodMatch)->Args({640, 480})->Args({1280, 1024})->Unit(benchmark::kMillisecond);
// text model: four scenes at 640x480 from the automatic top level, two at 1280x1024, and one
// started one and two levels lower; the last argument 1: the wide merge (the baseline)
BENCHMARK(BM_MvlibFindTextModel)
    ->Args({640, 480, 0, 0, 0})->Args({640, 480, 1, 0, 0})->Args({640, 480, 2, 0, 0})->Args({640, 480, 3, 0, 0})
    ->Args({1280, 1024, 0, 0, 0})->Args({1280, 1024, 1, 0, 0})->Args({640, 480, 0, -1, 0})
    ->Args({640, 480, 0, -2, 0})
    ->Args({640, 480, 0, 0, 1})->Args({640, 480, 1, 0, 1})->Args({640, 480, 2, 0, 1})->Args({640, 480, 3, 0, 1})
    ->Args({1280, 1024, 0, 0, 1})->Args({1280, 1024, 1, 0, 1})->Args({640, 480, 0, -1, 1})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LinemodMatchText)->Args({640, 480, 0})->Args({640, 480, 1})->Args({1280, 1024, 0})->Unit(benchmark::kMillisecond);

BENCHMARK(BM_MvlibShapeSpeedGoals)->Unit(benchmark::kMillisecond)->MinTime(3);

BENCHMARK_MAIN();
