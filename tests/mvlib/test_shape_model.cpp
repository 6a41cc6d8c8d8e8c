#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <mvlib/mvlib.h>
#include <mvlib/simd.h>

#include "SyntheticScene.h"

using namespace mv;

namespace {

double angleDiff(double a, double b) { return std::abs(std::remainder(a - b, 2 * M_PI)); }

struct Model {
    long long id = -1;
    ~Model()
    {
        if (id >= 0)
            clear_shape_model(id);
    }
};

// Creates the standard model from a pattern image (optionally with a mask domain).
Herror teach(const cv::Mat& pat, Model& model, const cv::Mat* mask = nullptr, double angleStep = 0,
             double scaleStep = 0, const char* metric = "use_polarity")
{
    Object img;
    if (Herror e = gen_image1(&img, "byte", pat.cols, pat.rows, pat.data); e != H_MSG_TRUE)
        return e;
    Object templ = img;
    if (mask) {
        Object mimg, region;
        gen_image1(&mimg, "byte", mask->cols, mask->rows, mask->data);
        threshold(mimg, &region, 3.0, 3.0);
        change_domain(img, region, &templ);
    }
    Tuple id;
    const Tuple aStep = angleStep > 0 ? Tuple(angleStep) : Tuple("auto");
    const Tuple sStep = scaleStep > 0 ? Tuple(scaleStep) : Tuple("auto");
    const Herror e = create_scaled_shape_model(templ, 0, -M_PI, 2 * M_PI, aStep, 0.9, 1.1, sStep, "none", metric,
                                               "auto_contrast", "auto", &id);
    if (e == H_MSG_TRUE)
        model.id = id.I();
    return e;
}

struct Found {
    Herror err;
    Tuple row, col, angle, scale, score;
};

Found search(const cv::Mat& img, const Model& model, double minScore = 0.5, int numMatches = 1,
             const char* subPixel = "least_squares", double greediness = 0.9)
{
    Found f;
    Object image;
    gen_image1(&image, "byte", img.cols, img.rows, img.data);
    f.err = find_scaled_shape_model(image, model.id, -M_PI, 2 * M_PI, 0.9, 1.1, minScore, numMatches, 0.5, subPixel,
                                    0, greediness, &f.row, &f.col, &f.angle, &f.scale, &f.score);
    return f;
}

} // namespace

TEST(MvlibShapeModel, FindsTaughtShapeAfterRotationShiftAndScale)
{
    const cv::Mat pat = mvtest::pattern();
    Model model;
    ASSERT_EQ(teach(pat, model), H_MSG_TRUE);

    struct Case {
        double row, col, angleDeg, scale;
    } cases[] = {
        {240, 320, 0, 1.0},   {200.3, 300.7, 30, 1.0},  {260, 350, -75, 0.95}, {230.5, 310.25, 135, 1.07},
        {250, 330, 180, 0.91}, {210, 340, -150.5, 1.09}, {240, 320, 12.3, 1.03},
    };
    for (const Case& k : cases) {
        cv::Mat img = mvtest::background(480, 640);
        mvtest::placeObject(img, k.row, k.col, k.angleDeg * M_PI / 180, k.scale);
        mvtest::addNoise(img, 3.0);
        const Found f = search(img, model);
        ASSERT_EQ(f.err, H_MSG_TRUE);
        ASSERT_EQ(f.score.Length(), 1u) << k.angleDeg;
        EXPECT_NEAR(f.row.D(), k.row, 1.0) << k.angleDeg;
        EXPECT_NEAR(f.col.D(), k.col, 1.0) << k.angleDeg;
        EXPECT_LT(angleDiff(f.angle.D(), k.angleDeg * M_PI / 180), M_PI / 180) << k.angleDeg;
        EXPECT_NEAR(f.scale.D(), k.scale, 0.01 * k.scale) << k.angleDeg;
        EXPECT_GT(f.score.D(), 0.8) << k.angleDeg;
        EXPECT_LE(f.score.D(), 1.0);
    }
}

TEST(MvlibShapeModel, NoMatchGivesZeroInstances)
{
    Model model;
    ASSERT_EQ(teach(mvtest::pattern(), model), H_MSG_TRUE);
    cv::Mat img = mvtest::background(480, 640, 99);
    mvtest::addNoise(img, 3.0);
    const Found f = search(img, model);
    ASSERT_EQ(f.err, H_MSG_TRUE);
    EXPECT_EQ(f.score.Length(), 0u);
    EXPECT_EQ(f.row.Length(), 0u);
}

TEST(MvlibShapeModel, TinyTimeoutGives9400)
{
    Model model;
    ASSERT_EQ(teach(mvtest::pattern(), model), H_MSG_TRUE);
    cv::Mat img = mvtest::background(480, 640);
    mvtest::placeObject(img, 240, 320, 0.5, 1.0);
    ASSERT_EQ(set_shape_model_param(model.id, "timeout", 0.001), H_MSG_TRUE);
    Found f = search(img, model);
    EXPECT_EQ(f.err, H_ERR_TIMEOUT);
    EXPECT_EQ(f.err, 9400u);
    EXPECT_EQ(f.score.Length(), 0u);
    // -1 switches the limit off again
    ASSERT_EQ(set_shape_model_param(model.id, "timeout", -1.0), H_MSG_TRUE);
    f = search(img, model);
    EXPECT_EQ(f.err, H_MSG_TRUE);
    EXPECT_EQ(f.score.Length(), 1u);
    EXPECT_EQ(set_shape_model_param(model.id, "bogus", 1.0), H_ERR_WPV);
}

TEST(MvlibShapeModel, TeachWithMaskAndMovedOrigin)
{
    // Mask: only the lower half of the pattern (cells of value 3) is taught. Above it the
    // pattern holds clutter that is absent in the search image.
    cv::Mat pat = mvtest::pattern();
    cv::Mat mask(pat.size(), CV_8U, cv::Scalar(2));
    mask(cv::Rect(0, 50, pat.cols, pat.rows - 50)).setTo(3);
    cv::circle(pat, cv::Point(50, 20), 12, cv::Scalar(255), cv::FILLED);
    Model model;
    ASSERT_EQ(teach(pat, model, &mask), H_MSG_TRUE);

    // Default origin: the centre of gravity of the mask region.
    Object mimg, region;
    gen_image1(&mimg, "byte", mask.cols, mask.rows, mask.data);
    threshold(mimg, &region, 3.0, 3.0);
    Tuple cr, cc;
    ASSERT_EQ(area_center(region, nullptr, &cr, &cc), H_MSG_TRUE);
    EXPECT_NEAR(cr.D(), 75.0, 1e-9);
    EXPECT_NEAR(cc.D(), 50.0, 1e-9);

    const double a = 40 * M_PI / 180;
    cv::Mat img = mvtest::background(480, 640);
    mvtest::placeObject(img, 240, 320, a, 1.0);
    mvtest::addNoise(img, 2.0);
    Found f = search(img, model);
    ASSERT_EQ(f.err, H_MSG_TRUE);
    ASSERT_EQ(f.score.Length(), 1u);
    // the mask centre (25 rows below the pattern centre) turned by the angle
    EXPECT_NEAR(f.row.D(), 240 + 25 * std::cos(a), 1.0);
    EXPECT_NEAR(f.col.D(), 320 + 25 * std::sin(a), 1.0);
    EXPECT_GT(f.score.D(), 0.8);

    // Moved back to the pattern centre, as the teach step does with a mask.
    ASSERT_EQ(set_shape_model_origin(model.id, 50 - cr.D(), 50 - cc.D()), H_MSG_TRUE);
    f = search(img, model);
    ASSERT_EQ(f.score.Length(), 1u);
    EXPECT_NEAR(f.row.D(), 240, 1.0);
    EXPECT_NEAR(f.col.D(), 320, 1.0);
    EXPECT_LT(angleDiff(f.angle.D(), a), M_PI / 180);

    // Contours of level 1 lie inside the pattern when shifted by its centre, and not in the
    // masked-out half.
    Object contours;
    ASSERT_EQ(get_shape_model_contours(&contours, model.id, 1), H_MSG_TRUE);
    Tuple n;
    count_obj(contours, &n);
    ASSERT_GT(n.I(), 0);
    int points = 0;
    for (long long i = 1; i <= n.I(); ++i) {
        Object one;
        ASSERT_EQ(copy_obj(contours, &one, i, 1), H_MSG_TRUE);
        Tuple r, c;
        ASSERT_EQ(get_contour_xld(one, &r, &c), H_MSG_TRUE);
        for (std::size_t j = 0; j < r.Length(); ++j, ++points) {
            const double pr = r.D(j) + 50, pc = c.D(j) + 50;
            EXPECT_GE(pr, 49.0);
            EXPECT_LE(pr, 100.0);
            EXPECT_GE(pc, 0.0);
            EXPECT_LE(pc, 100.0);
        }
    }
    EXPECT_GT(points, 100);
}

TEST(MvlibShapeModel, SeveralMatchesAndSearchDomain)
{
    Model model;
    ASSERT_EQ(teach(mvtest::pattern(), model), H_MSG_TRUE);
    cv::Mat img = mvtest::background(600, 800, 3, false);
    mvtest::placeObject(img, 150, 150, 0.3, 1.0);
    mvtest::placeObject(img, 420, 600, -2.0, 1.05);
    Found f = search(img, model, 0.7, 0);
    ASSERT_EQ(f.err, H_MSG_TRUE);
    ASSERT_EQ(f.score.Length(), 2u);
    // restricted to a rectangle around the second object
    Object image, rect, reduced;
    gen_image1(&image, "byte", img.cols, img.rows, img.data);
    gen_rectangle2(&rect, 420.0, 600.0, 0.0, 30.0, 30.0);
    reduce_domain(image, rect, &reduced);
    Tuple r, c, a, s, q;
    ASSERT_EQ(find_scaled_shape_model(reduced, model.id, -M_PI, 2 * M_PI, 0.9, 1.1, 0.7, 0, 0.5, "least_squares", 0,
                                      0.9, &r, &c, &a, &s, &q),
              H_MSG_TRUE);
    ASSERT_EQ(q.Length(), 1u);
    EXPECT_NEAR(r.D(), 420, 1.0);
    EXPECT_NEAR(c.D(), 600, 1.0);
}

TEST(MvlibShapeModel, ParameterErrorsAndHandles)
{
    const cv::Mat pat = mvtest::pattern();
    Object img;
    ASSERT_EQ(gen_image1(&img, "byte", pat.cols, pat.rows, pat.data), H_MSG_TRUE);
    Tuple id;
    EXPECT_EQ(create_scaled_shape_model(img, 0, 0.0, 1.0, "auto", 0.9, 1.1, "auto", "none", "bogus_metric",
                                        "auto_contrast", "auto", &id),
              H_ERR_WPV);
    EXPECT_EQ(create_scaled_shape_model(img, 0, 0.0, 1.0, "auto", 1.1, 0.9, "auto", "none", "use_polarity",
                                        "auto_contrast", "auto", &id),
              H_ERR_WPV);
    // a flat template has no edges
    cv::Mat flat(50, 50, CV_8U, cv::Scalar(100));
    Object fimg;
    gen_image1(&fimg, "byte", flat.cols, flat.rows, flat.data);
    EXPECT_EQ(create_shape_model(fimg, 0, 0.0, 1.0, "auto", "auto", "use_polarity", 20, 5, &id), H_ERR_MODEL_POINTS);

    ASSERT_EQ(create_shape_model(img, 3, -0.5, 1.0, 0.02, "point_reduction_low", "ignore_local_polarity", 30, 10,
                                 &id),
              H_MSG_TRUE);
    const long long h = id.I();
    EXPECT_GT(h, 0);
    Object contours;
    EXPECT_EQ(get_shape_model_contours(&contours, h, 4), H_ERR_WPV);
    EXPECT_EQ(get_shape_model_contours(&contours, h, 3), H_MSG_TRUE);
    Tuple r, c, a, q;
    EXPECT_EQ(find_shape_model(img, h, -0.5, 1.0, 0.5, 1, 0.5, "bogus", 0, 0.9, &r, &c, &a, &q), H_ERR_WPV);
    EXPECT_EQ(find_shape_model(img, h, -0.5, 1.0, 1.5, 1, 0.5, "none", 0, 0.9, &r, &c, &a, &q), H_ERR_WPV);
    ASSERT_EQ(find_shape_model(img, h, -0.5, 1.0, 0.5, 1, 0.5, "none", 0, 0.9, &r, &c, &a, &q), H_MSG_TRUE);
    ASSERT_EQ(q.Length(), 1u);
    EXPECT_NEAR(r.D(), 50, 0.6);
    EXPECT_NEAR(c.D(), 50, 0.6);
    EXPECT_GT(q.D(), 0.95);
    EXPECT_EQ(clear_shape_model(h), H_MSG_TRUE);
    EXPECT_EQ(clear_shape_model(h), H_ERR_HANDLE);
    EXPECT_EQ(find_shape_model(img, h, -0.5, 1.0, 0.5, 1, 0.5, "none", 0, 0.9, &r, &c, &a, &q), H_ERR_HANDLE);
    EXPECT_EQ(set_shape_model_origin(h, 1.0, 1.0), H_ERR_HANDLE);
}

TEST(MvlibShapeModel, PolarityMetrics)
{
    // The object with inverted grey values: found only when polarity is ignored.
    const cv::Mat pat = mvtest::pattern();
    cv::Mat img = mvtest::background(480, 640, 5, false);
    mvtest::placeObject(img, 240, 320, 1.0, 1.0);
    cv::Mat inv = 255 - img;
    for (const char* metric : {"use_polarity", "ignore_global_polarity", "ignore_local_polarity"}) {
        Model model;
        ASSERT_EQ(teach(pat, model, nullptr, 0, 0, metric), H_MSG_TRUE) << metric;
        const Found same = search(img, model, 0.7);
        const Found flipped = search(inv, model, 0.7);
        ASSERT_EQ(same.score.Length(), 1u) << metric;
        EXPECT_GT(same.score.D(), 0.9) << metric;
        if (std::string(metric) == "use_polarity") {
            EXPECT_EQ(flipped.score.Length(), 0u);
        } else {
            ASSERT_EQ(flipped.score.Length(), 1u) << metric;
            EXPECT_NEAR(flipped.row.D(), 240, 1.0) << metric;
            EXPECT_GT(flipped.score.D(), 0.9) << metric;
        }
    }
}

TEST(MvlibShapeModel, EdgeCasesOfImageAndRange)
{
    Model model;
    ASSERT_EQ(teach(mvtest::pattern(), model), H_MSG_TRUE);
    struct Case {
        const char* what;
        int rows, cols;
        double objRow, objCol, objAngle;
        double domRow, domCol, domHalf; // search rectangle; half 0: whole image
        double angleStart, angleExtent;
        int levels;
        int expect; // matches expected; -1: any
    } cases[] = {
        {"image smaller than the model", 30, 30, -100, -100, 0, 0, 0, 0, -M_PI, 2 * M_PI, 0, 0},
        {"domain in the corner", 200, 200, 100, 100, 0, 0, 0, 3, -M_PI, 2 * M_PI, 0, 0},
        {"object partly outside", 240, 320, 20, 30, 0.4, 0, 0, 0, -M_PI, 2 * M_PI, 0, -1},
        {"fewer levels than the model", 200, 220, 100, 110, 0.3, 0, 0, 0, 0.2, 0.2, 2, 1},
        {"angle range of zero", 240, 320, 120, 160, 0.0, 0, 0, 0, 0.0, 0.0, 0, 1},
        {"object outside the angle range", 240, 320, 120, 160, 2.5, 0, 0, 0, -0.5, 1.0, 0, 0},
    };
    for (const Case& k : cases) {
        cv::Mat img = mvtest::background(k.rows, k.cols, 1, false);
        if (k.objRow > -50)
            mvtest::placeObject(img, k.objRow, k.objCol, k.objAngle, 1.0);
        Object image, search;
        ASSERT_EQ(gen_image1(&image, "byte", img.cols, img.rows, img.data), H_MSG_TRUE);
        search = image;
        if (k.domHalf > 0) {
            Object rect;
            ASSERT_EQ(gen_rectangle2(&rect, k.domRow, k.domCol, 0.0, k.domHalf, k.domHalf), H_MSG_TRUE);
            ASSERT_EQ(reduce_domain(image, rect, &search), H_MSG_TRUE);
        }
        Tuple r, c, a, s, q;
        ASSERT_EQ(find_scaled_shape_model(search, model.id, k.angleStart, k.angleExtent, 0.9, 1.1, 0.6, 1, 0.5,
                                          "least_squares", k.levels, 0.9, &r, &c, &a, &s, &q),
                  H_MSG_TRUE)
            << k.what;
        if (k.expect >= 0) {
            EXPECT_EQ(q.Length(), static_cast<std::size_t>(k.expect)) << k.what;
        }
        if (k.expect == 1 && q.Length() == 1) {
            EXPECT_NEAR(r.D(), k.objRow, 1.0) << k.what;
            EXPECT_NEAR(c.D(), k.objCol, 1.0) << k.what;
            EXPECT_LT(angleDiff(a.D(), k.objAngle), M_PI / 180) << k.what;
        }
    }
    // more levels than the template can carry
    const cv::Mat pat = mvtest::pattern();
    Object img;
    gen_image1(&img, "byte", pat.cols, pat.rows, pat.data);
    Tuple id;
    EXPECT_EQ(create_shape_model(img, 7, 0.0, 1.0, "auto", "none", "use_polarity", "auto_contrast", "auto", &id),
              H_ERR_MODEL_PARAM);
}

// The top-level scan sums its responses with the processor's widest vectors: every kernel
// level gives the same matches, to the last bit, in a cluttered scene with several parts.
TEST(MvlibShapeModel, SameMatchesOnEveryKernelLevel)
{
    Model model;
    ASSERT_EQ(teach(mvtest::pattern(), model), H_MSG_TRUE);
    cv::Mat img = mvtest::background(520, 700, 12);
    mvtest::placeObject(img, 140.3, 160.8, 0.4, 1.0);
    mvtest::placeObject(img, 380.6, 520.2, -2.3, 1.07);
    mvtest::placeObject(img, 300.1, 250.5, 1.9, 0.93);
    mvtest::addNoise(img, 5.0, 9);
    const mv::SimdLevel before = mv::set_simd_limit(mv::SimdLevel::Avx2);
    const Found reference = search(img, model, 0.6, 0);
    ASSERT_EQ(reference.err, H_MSG_TRUE);
    EXPECT_EQ(reference.score.Length(), 3u);
    for (mv::SimdLevel level : {mv::SimdLevel::Sse2, mv::SimdLevel::Scalar}) {
        mv::set_simd_limit(level);
        const Found f = search(img, model, 0.6, 0);
        ASSERT_EQ(f.score.Length(), reference.score.Length()) << static_cast<int>(level);
        for (std::size_t k = 0; k < f.score.Length(); ++k) {
            EXPECT_EQ(f.row.D(k), reference.row.D(k)) << static_cast<int>(level) << " match " << k;
            EXPECT_EQ(f.col.D(k), reference.col.D(k)) << static_cast<int>(level) << " match " << k;
            EXPECT_EQ(f.angle.D(k), reference.angle.D(k)) << static_cast<int>(level) << " match " << k;
            EXPECT_EQ(f.score.D(k), reference.score.D(k)) << static_cast<int>(level) << " match " << k;
        }
    }
    mv::set_simd_limit(before);
}

TEST(MvlibShapeModel, GivenStepsNeitherCoarsenNorSlowTheSearch)
{
    cv::Mat img = mvtest::background(480, 640, 8);
    const double a = -0.9;
    mvtest::placeObject(img, 250.4, 330.6, a, 0.96);
    for (double step : {0.001, 0.3}) {
        Model model;
        ASSERT_EQ(teach(mvtest::pattern(), model, nullptr, step, step / 10), H_MSG_TRUE) << step;
        const Found f = search(img, model);
        ASSERT_EQ(f.score.Length(), 1u) << step;
        EXPECT_NEAR(f.row.D(), 250.4, 0.5) << step;
        EXPECT_NEAR(f.col.D(), 330.6, 0.5) << step;
        EXPECT_LT(angleDiff(f.angle.D(), a), 0.5 * M_PI / 180) << step;
        EXPECT_NEAR(f.scale.D(), 0.96, 0.005) << step;
    }
}

namespace {

// A model of the standard pattern over an angle range (radians) and a scale range.
Herror teachRange(Model& model, double angleStart, double angleExtent, double scaleMin, double scaleMax)
{
    const cv::Mat pat = mvtest::pattern();
    Object img;
    if (Herror e = gen_image1(&img, "byte", pat.cols, pat.rows, pat.data); e != H_MSG_TRUE)
        return e;
    Tuple id;
    const Herror e = create_scaled_shape_model(img, 0, angleStart, angleExtent, "auto", scaleMin, scaleMax, "auto",
                                               "none", "use_polarity", "auto_contrast", "auto", &id);
    if (e == H_MSG_TRUE)
        model.id = id.I();
    return e;
}

} // namespace

// A part inside the range, or on its ends, is found at its own angle and scale; a part
// beyond an end is not reported at all (never at the end with a good score).
TEST(MvlibShapeModel, MatchesStayInsideTheAngleAndScaleRange)
{
    const double deg = M_PI / 180;
    struct Range {
        const char* what;
        double start, extent; // degrees
        double scaleMin, scaleMax;
    } ranges[] = {{"-20..20", -20, 40, 1.0, 1.0}, {"160..200 (across the half turn)", 160, 40, 1.0, 1.0},
                  {"-20..20, scale 0.95..1.05", -20, 40, 0.95, 1.05}};
    struct Part {
        double offset; // degrees from the range's start
        double scale;  // 0: the middle of the scale range
        bool inside;
    } parts[] = {{-10, 0, false}, {-5, 0, false}, {-1.5, 0, false}, {0, 0, true}, {0.3, 0, true},
                 {13, 0, true},   {40, 0, true},  {41.5, 0, false}, {45, 0, false}, {50, 0, false}};
    for (const Range& range : ranges) {
        Model model;
        ASSERT_EQ(teachRange(model, range.start * deg, range.extent * deg, range.scaleMin, range.scaleMax),
                  H_MSG_TRUE);
        std::vector<Part> cases(std::begin(parts), std::end(parts));
        if (range.scaleMax > range.scaleMin) {
            // scale ends and beyond, at an angle well inside
            cases.push_back({20, range.scaleMin, true});
            cases.push_back({20, range.scaleMax, true});
            cases.push_back({20, range.scaleMin - 0.05, false});
            cases.push_back({20, range.scaleMax + 0.05, false});
        }
        for (const Part& part : cases) {
            const double angle = (range.start + part.offset) * deg;
            const double scale = part.scale > 0 ? part.scale : 0.5 * (range.scaleMin + range.scaleMax);
            cv::Mat img = mvtest::background(360, 400, 3);
            mvtest::placeObject(img, 180.3, 200.6, angle, scale);
            mvtest::addNoise(img, 2.0);
            Object image;
            ASSERT_EQ(gen_image1(&image, "byte", img.cols, img.rows, img.data), H_MSG_TRUE);
            for (double greed : {0.5, 0.9}) {
                Tuple r, c, a, s, q;
                ASSERT_EQ(find_scaled_shape_model(image, model.id, range.start * deg, range.extent * deg,
                                                  range.scaleMin, range.scaleMax, 0.5, 1, 0.5, "least_squares", 0,
                                                  greed, &r, &c, &a, &s, &q),
                          H_MSG_TRUE);
                const std::string at = std::string(range.what) + " part at " + std::to_string(part.offset) +
                                       " deg, scale " + std::to_string(scale) + ", greediness " +
                                       std::to_string(greed);
                for (std::size_t i = 0; i < q.Length(); ++i) {
                    double x = std::fmod(a.D(i) - range.start * deg, 2 * M_PI);
                    if (x < 0)
                        x += 2 * M_PI;
                    EXPECT_LE(x, range.extent * deg + 1e-9) << at << ": reported at " << a.D(i) / deg;
                    EXPECT_GE(s.D(i), range.scaleMin - 1e-9) << at;
                    EXPECT_LE(s.D(i), range.scaleMax + 1e-9) << at;
                }
                if (part.inside) {
                    ASSERT_EQ(q.Length(), 1u) << at;
                    EXPECT_LT(angleDiff(a.D(), angle), 0.5 * deg) << at;
                    EXPECT_NEAR(r.D(), 180.3, 0.5) << at;
                    EXPECT_NEAR(c.D(), 200.6, 0.5) << at;
                    EXPECT_NEAR(s.D(), scale, 0.01) << at;
                } else {
                    EXPECT_EQ(q.Length(), 0u) << at << ": reported at " << (q.Length() ? a.D() / deg : 0.0)
                                              << " deg, score " << (q.Length() ? q.D() : 0.0);
                }
            }
        }
    }
}

// Recall: every part whose score at full resolution (a one-level search in a small window
// around it) reaches the minimum score is found by the pyramid search, at every greediness
// and every number of levels, in noisy scenes with a covered part of the object.
TEST(MvlibShapeModel, FindsEveryPartThatScoresAboveTheMinimumAtFullResolution)
{
    const double deg = M_PI / 180;
    Model model;
    ASSERT_EQ(teachRange(model, -20 * deg, 40 * deg, 1.0, 1.0), H_MSG_TRUE);
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    int expected = 0;
    for (int i = 0; i < 8; ++i) {
        const double row = 120 + 60 * unit(rng), col = 140 + 100 * unit(rng), angle = (-18 + 36 * unit(rng)) * deg;
        cv::Mat img = mvtest::background(300, 380, 40 + i);
        mvtest::placeObject(img, row, col, angle, 1.0);
        // drawn one by one: the order of a call's arguments is the compiler's choice
        const double right = 40 * unit(rng), down = 40 * unit(rng), w = 25 * unit(rng), h = 25 * unit(rng);
        const cv::Rect cover(static_cast<int>(col - 50 + right), static_cast<int>(row - 50 + down),
                             25 + static_cast<int>(w), 25 + static_cast<int>(h));
        img(cover).setTo(cv::Scalar(mvtest::kBackground + 40));
        mvtest::addNoise(img, 6.0, 70 + i);
        Object image, window, domain;
        ASSERT_EQ(gen_image1(&image, "byte", img.cols, img.rows, img.data), H_MSG_TRUE);
        ASSERT_EQ(gen_rectangle2(&window, row, col, 0.0, 3.0, 3.0), H_MSG_TRUE);
        ASSERT_EQ(reduce_domain(image, window, &domain), H_MSG_TRUE);
        Tuple r, c, a, q;
        ASSERT_EQ(find_shape_model(domain, model.id, -20 * deg, 40 * deg, 0.5, 1, 0.5, "least_squares", 1, 0.0, &r, &c,
                                   &a, &q),
                  H_MSG_TRUE);
        if (q.Length() == 0)
            continue; // covered too much: not expected
        ++expected;
        for (int levels : {0, 2, 3})
            for (double greed : {0.0, 0.5, 0.9}) {
                Tuple r2, c2, a2, q2;
                ASSERT_EQ(find_shape_model(image, model.id, -20 * deg, 40 * deg, 0.5, 1, 0.5, "least_squares", levels,
                                           greed, &r2, &c2, &a2, &q2),
                          H_MSG_TRUE);
                const std::string at = "scene " + std::to_string(i) + " (full-resolution score " +
                                       std::to_string(q.D()) + "), levels " + std::to_string(levels) +
                                       ", greediness " + std::to_string(greed);
                EXPECT_EQ(q2.Length(), 1u) << at;
                if (q2.Length() != 1u)
                    continue;
                EXPECT_NEAR(r2.D(), row, 1.0) << at;
                EXPECT_NEAR(c2.D(), col, 1.0) << at;
                EXPECT_LT(angleDiff(a2.D(), angle), 0.5 * deg) << at;
            }
    }
    EXPECT_GE(expected, 6);
}

// A textured cover over the middle of the part, its rims near the part's own edges: the
// direction score is highest about 0.7 px and half a degree off the part, and the
// edge fit, which finds more of the part's edges where they belong, is taken although
// it scores less.
TEST(MvlibShapeModel, EdgeFitPlacesAPartUnderACoverThatScoresBetterOffIt)
{
    const double deg = M_PI / 180;
    Model model;
    ASSERT_EQ(teachRange(model, -20 * deg, 40 * deg, 1.0, 1.0), H_MSG_TRUE);
    const double row = 153.43925106945773, col = 405.88343313081077, angle = -0.036096321286251454;
    cv::Mat img = mvtest::background(300, 640, 101);
    mvtest::placeObject(img, row, col, angle, 1.0);
    const cv::Rect cover(392, 143, 38, 48);
    img(cover).setTo(cv::Scalar(mvtest::kBackground + 30));
    mvtest::addTexture(img, 1041347698u, cover, 6.0);
    mvtest::addNoise(img, 4.0, 51);
    Object image;
    ASSERT_EQ(gen_image1(&image, "byte", img.cols, img.rows, img.data), H_MSG_TRUE);
    for (int levels : {0, 1}) {
        SCOPED_TRACE(testing::Message() << "levels " << levels);
        Tuple r, c, a, q;
        ASSERT_EQ(find_shape_model(image, model.id, -20 * deg, 40 * deg, 0.5, 1, 0.5, "least_squares", levels, 0.9, &r,
                                   &c, &a, &q),
                  H_MSG_TRUE);
        ASSERT_EQ(q.Length(), 1u);
        EXPECT_LT(std::hypot(r.D() - row, c.D() - col), 0.1);
        EXPECT_LT(angleDiff(a.D(), angle), 0.1 * deg);
    }
}

namespace {

// A dark round hole in a bright plate, drawn with its centre at a sub-pixel place.
cv::Mat drawnHole(double row, double col, double radius = 22)
{
    cv::Mat img(240, 320, CV_8U, cv::Scalar(190));
    constexpr int kShift = 4; // sixteenths of a pixel
    const auto fixed = [](double v) { return static_cast<int>(std::lround(v * (1 << kShift))); };
    cv::circle(img, cv::Point(fixed(col), fixed(row)), fixed(radius), cv::Scalar(30), cv::FILLED, cv::LINE_AA, kShift);
    cv::GaussianBlur(img, img, cv::Size(5, 5), 0.8);
    return img;
}

} // namespace

// A round contour: the direction score hardly changes over a pixel and leaves
// the turn free, so the place comes from the edge fit. Taught on a cut that is
// not centred on the hole, the hole's centre carried by the found pose lands
// on the drawn centre within a tenth of a pixel, and on the image the template
// was cut from within a hundredth.
TEST(MvlibShapeModel, SubPixelEdgeFitPlacesRoundContours)
{
    const double holeRow = 120.0, holeCol = 160.0;
    const cv::Mat taught = drawnHole(holeRow, holeCol);
    // 61 x 61 cut centred 0.7 px beside the hole's centre
    const int cutRow = 121, cutCol = 159;
    const cv::Mat pat = taught(cv::Rect(cutCol - 30, cutRow - 30, 61, 61)).clone();
    Object templ;
    ASSERT_EQ(gen_image1(&templ, "byte", pat.cols, pat.rows, pat.data), H_MSG_TRUE);
    Model model;
    Tuple id;
    ASSERT_EQ(create_shape_model(templ, 0, -0.35, 0.7, "auto", "none", "use_polarity", "auto_contrast", "auto", &id),
              H_MSG_TRUE);
    model.id = id.I();
    struct Case {
        double dRow, dCol;
    } cases[] = {{0, 0}, {0.3, 0.7}, {-0.45, 0.2}, {12.25, -7.6}, {-20.8, 31.35}};
    for (const char* mode : {"interpolation", "least_squares"}) {
        for (const Case& k : cases) {
            SCOPED_TRACE(testing::Message() << mode << " " << k.dRow << "," << k.dCol);
            const cv::Mat img = k.dRow == 0 && k.dCol == 0 ? taught : drawnHole(holeRow + k.dRow, holeCol + k.dCol);
            Object image;
            ASSERT_EQ(gen_image1(&image, "byte", img.cols, img.rows, img.data), H_MSG_TRUE);
            Tuple r, c, a, q;
            ASSERT_EQ(find_shape_model(image, model.id, -0.35, 0.7, 0.7, 1, 0.5, mode, 0, 0.9, &r, &c, &a, &q),
                      H_MSG_TRUE);
            ASSERT_EQ(q.Length(), 1u);
            // the hole's centre as the pose carries it from the cut; on the
            // image the cut came from, the template's own pixels
            const double ca = std::cos(a.D()), sa = std::sin(a.D());
            const double dr = holeRow - cutRow, dc = holeCol - cutCol;
            const double tolerance = k.dRow == 0 && k.dCol == 0 ? 0.01 : 0.1;
            EXPECT_NEAR(r.D() + ca * dr - sa * dc, holeRow + k.dRow, tolerance);
            EXPECT_NEAR(c.D() + sa * dr + ca * dc, holeCol + k.dCol, tolerance);
        }
    }
}

// A template cut out of an image is found in that image where it was cut, upright and
// with a full score, also where the cut's border runs through print and blocks: the
// sub-pixel score reads the points' directions as the model keeps them, and the edge fit
// measures no edge through the cut's border pixels (such finds were turned by up to a
// tenth of a degree and scored below their own template). A full score is 1, not the
// hair above it that floats sum to, which a score range up to 1 refused.
TEST(MvlibShapeModel, FindsATemplateWhereItWasCutUprightWithAFullScore)
{
    cv::Mat img(240, 320, CV_8U, cv::Scalar(235));
    cv::putText(img, "Lot A23-0917", cv::Point(20, 80), cv::FONT_HERSHEY_SIMPLEX, 1.1, cv::Scalar(30), 2, cv::LINE_AA);
    cv::putText(img, "EXP 2027", cv::Point(30, 140), cv::FONT_HERSHEY_DUPLEX, 1.3, cv::Scalar(20), 3, cv::LINE_AA);
    cv::circle(img, cv::Point(250, 170), 22, cv::Scalar(60), -1, cv::LINE_AA);
    std::mt19937 rng(5);
    for (int i = 0; i < 12; ++i)
        for (int j = 0; j < 12; ++j)
            if (rng() & 1)
                cv::rectangle(img, cv::Rect(150 + j * 5, 20 + i * 5, 5, 5), cv::Scalar(25), -1);
    cv::GaussianBlur(img, img, cv::Size(3, 3), 0.7);
    Object image;
    ASSERT_EQ(gen_image1(&image, "byte", img.cols, img.rows, img.data), H_MSG_TRUE);
    const cv::Rect cuts[] = {{60, 40, 81, 81},  {100, 60, 81, 81},  {30, 20, 101, 121}, {150, 90, 81, 101},
                             {120, 10, 81, 81}, {180, 40, 81, 81}, {220, 140, 61, 61}, {190, 120, 121, 81}};
    for (const cv::Rect& cut : cuts) {
        SCOPED_TRACE(testing::Message() << "cut at " << cut.y << "," << cut.x);
        const cv::Mat pat = img(cut).clone();
        Object templ;
        ASSERT_EQ(gen_image1(&templ, "byte", pat.cols, pat.rows, pat.data), H_MSG_TRUE);
        Tuple id;
        ASSERT_EQ(create_scaled_shape_model(templ, 0, -0.35, 0.7, "auto", 1, 1, "auto", "none", "use_polarity",
                                            "auto_contrast", "auto", &id),
                  H_MSG_TRUE);
        Model model;
        model.id = id.I();
        Tuple r, c, a, s, q;
        ASSERT_EQ(find_scaled_shape_model(image, model.id, -0.35, 0.7, 1, 1, 0.5, 1, 0.5, "least_squares", 0, 0.9, &r,
                                          &c, &a, &s, &q),
                  H_MSG_TRUE);
        ASSERT_EQ(q.Length(), 1u);
        EXPECT_NEAR(a.D() * 180 / M_PI, 0.0, 0.005);
        EXPECT_NEAR(r.D(), cut.y + (cut.height - 1) / 2.0, 0.005);
        EXPECT_NEAR(c.D(), cut.x + (cut.width - 1) / 2.0, 0.005);
        EXPECT_GT(q.D(), 0.9999);
        EXPECT_LE(q.D(), 1.0); // a perfect fit summed in floats is no better than perfect
    }
}

// A round contour shows no turn of itself, a keyed one and the standard
// pattern do; the model says which. A search at one angle (no extent) keeps
// that angle and places the hole by its edges there.
TEST(MvlibShapeModel, RoundContoursAreRotationSymmetricAndHeldAtOneAngle)
{
    const double holeRow = 120.0, holeCol = 160.0;
    const cv::Mat hole = drawnHole(holeRow, holeCol);
    cv::Mat keyed = hole.clone();
    cv::rectangle(keyed, cv::Point(181, 117), cv::Point(184, 123), cv::Scalar(30), cv::FILLED);
    const cv::Rect cut(128, 86, 61, 61); // centred 4 px above and 2 px left of the hole's centre
    struct Case {
        const char* name;
        cv::Mat pattern;
        long long symmetric;
    } cases[] = {{"hole", hole(cut).clone(), 1}, {"keyed hole", keyed(cut).clone(), 0}, {"pattern", mvtest::pattern(), 0}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Model model;
        ASSERT_EQ(teach(k.pattern, model), H_MSG_TRUE);
        Tuple symmetric;
        ASSERT_EQ(get_shape_model_param(model.id, "rotation_symmetric", &symmetric), H_MSG_TRUE);
        EXPECT_EQ(symmetric.I(), k.symmetric);
    }

    Model model;
    const cv::Mat pat = hole(cut).clone();
    ASSERT_EQ(teach(pat, model), H_MSG_TRUE);
    ASSERT_EQ(set_shape_model_param(model.id, "timeout", 250.0), H_MSG_TRUE);
    Tuple value;
    ASSERT_EQ(get_shape_model_param(model.id, "timeout", &value), H_MSG_TRUE);
    EXPECT_EQ(value.D(), 250.0);
    EXPECT_EQ(get_shape_model_param(model.id, "contrast", &value), H_ERR_WPV);
    EXPECT_EQ(get_shape_model_param(model.id + 1000, "timeout", &value), H_ERR_HANDLE);
    EXPECT_EQ(get_shape_model_param(model.id, "timeout", nullptr), H_ERR_NULL_OUT);

    const double dRow = 6.3, dCol = -4.6;
    const cv::Mat moved = drawnHole(holeRow + dRow, holeCol + dCol);
    Object image;
    ASSERT_EQ(gen_image1(&image, "byte", moved.cols, moved.rows, moved.data), H_MSG_TRUE);
    for (double angle : {0.0, 0.3, -1.2}) {
        SCOPED_TRACE(angle);
        Tuple r, c, a, s, q;
        ASSERT_EQ(find_scaled_shape_model(image, model.id, angle, 0.0, 1.0, 1.0, 0.7, 1, 0.5, "least_squares", 0, 0.9,
                                          &r, &c, &a, &s, &q),
                  H_MSG_TRUE);
        ASSERT_EQ(q.Length(), 1u);
        EXPECT_EQ(a.D(), angle);
        // the hole's centre as the pose carries it from the cut's centre
        const double ca = std::cos(angle), sa = std::sin(angle);
        const double dr = holeRow - (cut.y + 30), dc = holeCol - (cut.x + 30);
        EXPECT_NEAR(r.D() + ca * dr - sa * dc, holeRow + dRow, 0.1);
        EXPECT_NEAR(c.D() + sa * dr + ca * dc, holeCol + dCol, 0.1);
    }
}
