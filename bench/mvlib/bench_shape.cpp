// Shape matching: time to find one instance of a 100 x 100 model over the full circle of
// angles and scales 0.9 to 1.1, beside OpenCV's LINE-2D matcher (cv::linemod) on the same
// images, both on one thread. Counters report the pose errors of the best match.

#include <cmath>
#include <map>
#include <memory>

#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/rgbd/linemod.hpp>

#include <mvlib/mvlib.h>

#include "synthetic_scene.h"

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

long long shapeModel()
{
    static long long id = [] {
        static const cv::Mat pat = mvtest::pattern();
        mv::Object img;
        mv::gen_image1(&img, "byte", pat.cols, pat.rows, pat.data);
        mv::Tuple model;
        mv::create_scaled_shape_model(img, 0, -M_PI, 2 * M_PI, "auto", 0.9, 1.1, "auto", "none", "use_polarity",
                                      "auto_contrast", "auto", &model);
        return model.I();
    }();
    return id;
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

} // namespace

BENCHMARK(BM_MvlibFindScaledShapeModel)->Args({640, 480})->Args({1280, 1024})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LinemodMatch)->Args({640, 480})->Args({1280, 1024})->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
