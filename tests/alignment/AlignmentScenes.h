#pragma once
// Synthetic scenes for the alignment tests: an asymmetric object drawn at a
// given pose about its centre.

#include "MatchingTestImages.h"

#include <vector>

namespace alignment_test {

constexpr int kRows = 360;
constexpr int kCols = 480;
constexpr double kObjRow = 170.0;
constexpr double kObjCol = 220.0;

// The object centred at (row, col), turned by angle (a point p relative to the
// centre appears at R(angle) p, row' = r cos - c sin, col' = r sin + c cos).
inline cv::Mat scene(double row, double col, double angle, int rows = kRows, int cols = kCols)
{
    cv::Mat object(kRows, kCols, CV_8U, cv::Scalar(60));
    std::vector<cv::Point> body = {{-40, -30}, {40, -30}, {40, 5}, {10, 5}, {10, 30}, {-40, 30}};
    for (auto& p : body)
        p += cv::Point(static_cast<int>(kObjCol), static_cast<int>(kObjRow));
    cv::fillPoly(object, std::vector<std::vector<cv::Point>>{body}, cv::Scalar(190), cv::LINE_AA);
    cv::circle(object, cv::Point(static_cast<int>(kObjCol) + 28, static_cast<int>(kObjRow) + 20), 8,
               cv::Scalar(110), cv::FILLED, cv::LINE_AA);
    cv::GaussianBlur(object, object, cv::Size(0, 0), 1.0);
    const double co = std::cos(angle), si = std::sin(angle);
    const double cx = kObjCol, cy = kObjRow;
    cv::Mat m = (cv::Mat_<double>(2, 3) << co, si, col - co * cx - si * cy, -si, co, row + si * cx - co * cy);
    cv::Mat out;
    cv::warpAffine(object, out, m, cv::Size(cols, rows), cv::INTER_LINEAR, cv::BORDER_CONSTANT, cv::Scalar(60));
    return out;
}

} // namespace alignment_test
