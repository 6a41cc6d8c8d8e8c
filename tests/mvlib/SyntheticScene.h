#pragma once

// Synthetic scenes for the shape-matching tests and benchmarks: an object of grey shapes,
// taught from an axis-parallel cut-out and placed in a search image with a known pose.

#include <cmath>
#include <cstdint>
#include <random>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

namespace mvtest {

constexpr int kCanvas = 240;   // object canvas, object centred at (120, 120)
constexpr int kBackground = 60;

// An asymmetric object of about 100 x 100 pixels around the canvas centre.
inline cv::Mat objectCanvas()
{
    cv::Mat m(kCanvas, kCanvas, CV_8U, cv::Scalar(kBackground));
    const int o = kCanvas / 2 - 50; // top-left of the 100 x 100 object box
    cv::rectangle(m, cv::Point(o + 5, o + 8), cv::Point(o + 60, o + 40), cv::Scalar(200), cv::FILLED, cv::LINE_AA);
    cv::circle(m, cv::Point(o + 75, o + 28), 17, cv::Scalar(150), cv::FILLED, cv::LINE_AA);
    std::vector<cv::Point> tri{{o + 10, o + 92}, {o + 45, o + 52}, {o + 58, o + 90}};
    cv::fillConvexPoly(m, tri, cv::Scalar(220), cv::LINE_AA);
    cv::rectangle(m, cv::Point(o + 68, o + 58), cv::Point(o + 94, o + 94), cv::Scalar(20), cv::FILLED, cv::LINE_AA);
    cv::circle(m, cv::Point(o + 81, o + 76), 7, cv::Scalar(180), cv::FILLED, cv::LINE_AA);
    return m;
}

// The taught pattern: the (2h+1)^2 cut-out around the canvas centre.
inline cv::Mat pattern(int half = 50)
{
    return objectCanvas()(cv::Rect(kCanvas / 2 - half, kCanvas / 2 - half, 2 * half + 1, 2 * half + 1)).clone();
}

// Background with noise and a few distracting shapes.
inline cv::Mat background(int rows, int cols, unsigned seed = 7, bool distractors = true)
{
    cv::Mat img(rows, cols, CV_8U, cv::Scalar(kBackground));
    std::mt19937 rng(seed);
    if (distractors) {
        std::uniform_int_distribution<int> rr(0, rows - 1), cc(0, cols - 1), rad(5, 25), grey(100, 250);
        for (int i = 0; i < 6; ++i)
            cv::circle(img, cv::Point(cc(rng), rr(rng)), rad(rng), cv::Scalar(grey(rng)), cv::FILLED, cv::LINE_AA);
        for (int i = 0; i < 4; ++i) {
            const cv::Point p(cc(rng), rr(rng));
            cv::rectangle(img, p, p + cv::Point(rad(rng), rad(rng)), cv::Scalar(grey(rng)), cv::FILLED, cv::LINE_AA);
        }
    }
    return img;
}

inline void addNoise(cv::Mat& img, double sigma, unsigned seed = 11)
{
    cv::Mat n(img.size(), CV_16S);
    cv::setRNGSeed(static_cast<int>(seed));
    cv::randn(n, 0, sigma);
    cv::Mat f;
    img.convertTo(f, CV_16S);
    f += n;
    f.convertTo(img, CV_8U);
}

// Adds smooth random texture over `where`, from its own generator (seed), so that the pixels
// do not depend on anything drawn before.
inline void addTexture(cv::Mat& img, unsigned seed, const cv::Rect& where, double amplitude)
{
    cv::Mat noise(where.size(), CV_32F);
    cv::RNG local(seed);
    local.fill(noise, cv::RNG::NORMAL, 0, 1);
    cv::GaussianBlur(noise, noise, cv::Size(0, 0), 1.2);
    cv::Mat roi = img(where), f;
    roi.convertTo(f, CV_32F);
    f += noise * amplitude * 3.0;
    f.convertTo(roi, CV_8U);
}

// Places the object so that the canvas centre lands at (row, col), turned by angle
// (radians, counter-clockwise on the screen) and scaled. The object's own background
// pixels are not copied, so it sits on whatever the image holds.
inline void placeObject(cv::Mat& img, double row, double col, double angle, double scale)
{
    const cv::Mat obj = objectCanvas();
    const double c = kCanvas / 2.0;
    const double ca = scale * std::cos(angle), sa = scale * std::sin(angle);
    // dst x = ca*(x - c) + sa*(y - c) + col ; dst y = -sa*(x - c) + ca*(y - c) + row
    cv::Mat M = (cv::Mat_<double>(2, 3) << ca, sa, col - ca * c - sa * c, -sa, ca, row + sa * c - ca * c);
    cv::Mat warped, mask;
    cv::warpAffine(obj, warped, M, img.size(), cv::INTER_LINEAR, cv::BORDER_CONSTANT, cv::Scalar(kBackground));
    cv::Mat inside(obj.size(), CV_8U, cv::Scalar(255));
    cv::warpAffine(inside, mask, M, img.size(), cv::INTER_NEAREST, cv::BORDER_CONSTANT, cv::Scalar(0));
    // only the object's shapes, not its flat background
    cv::Mat shapes = cv::abs(warped - kBackground) + cv::abs(kBackground - warped);
    cv::Mat sel = (mask > 0) & (shapes > 2);
    cv::dilate(sel, sel, cv::Mat());
    warped.copyTo(img, sel & (mask > 0));
}

} // namespace mvtest
