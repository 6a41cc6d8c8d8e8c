#pragma once
// Synthetic images for the matching tests.

#include "Image.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

namespace matching_test {

// Smooth random texture: noise blurred with a Gaussian of the given sigma and
// stretched to the full grey range.
inline cv::Mat texture(int rows, int cols, double sigma, unsigned seed = 7)
{
    cv::Mat noise(rows, cols, CV_32F);
    cv::RNG rng(seed);
    rng.fill(noise, cv::RNG::UNIFORM, 0.0, 255.0);
    cv::GaussianBlur(noise, noise, cv::Size(0, 0), sigma);
    cv::Mat out;
    cv::normalize(noise, noise, 20, 235, cv::NORM_MINMAX);
    noise.convertTo(out, CV_8U);
    return out;
}

// The image moved by (dRow, dCol) pixels, bilinear, border replicated.
inline cv::Mat shifted(const cv::Mat& src, double dRow, double dCol)
{
    cv::Mat m = (cv::Mat_<double>(2, 3) << 1, 0, dCol, 0, 1, dRow);
    cv::Mat out;
    cv::warpAffine(src, out, m, src.size(), cv::INTER_LINEAR, cv::BORDER_REPLICATE);
    return out;
}

// A single-channel CImage holding a copy of the matrix.
inline std::unique_ptr<CImage> toImage(const cv::Mat& m)
{
    auto image = std::make_unique<CImage>(m.rows, m.cols, COLOR_SINGLE);
    for (int r = 0; r < m.rows; ++r)
        std::memcpy(image->m_pPlane[0] + static_cast<size_t>(r) * m.cols, m.ptr(r), m.cols);
    return image;
}

} // namespace matching_test

namespace matching_test {

// The image as seen after the pose (row, column, angle) moved its content:
// a point p of the source appears at R(angle) p + (row, column), with the
// rotation of the region geometry (row' = r cos - c sin, column' = r sin + c cos).
inline cv::Mat moved(const cv::Mat& src, double row, double column, double angle)
{
    const double c = std::cos(angle), s = std::sin(angle);
    // destination (x = column, y = row) -> source
    cv::Mat m = (cv::Mat_<double>(2, 3) << c, -s, -c * column + s * row, s, c, -s * column - c * row);
    cv::Mat out;
    cv::warpAffine(src, out, m, src.size(), cv::INTER_LINEAR | cv::WARP_INVERSE_MAP, cv::BORDER_REPLICATE);
    return out;
}

// Runs f with standard output captured and returns what it printed.
template <class F>
std::string captured(F&& f)
{
    testing::internal::CaptureStdout();
    f();
    return testing::internal::GetCapturedStdout();
}

inline bool contains(const std::string& text, const char* part)
{
    return text.find(part) != std::string::npos;
}

} // namespace matching_test

#ifdef MATCHING_TEST_IMAGES
namespace matching_test {

// The demo bracket (640 x 480, binary PGM): two round holes of radius 34
// centred at (180, 200) and (180, 440), a slot of 70 x 36 centred at (178, 335).
inline cv::Mat bracket()
{
    std::ifstream file(MATCHING_TEST_IMAGES "/bracket.pgm", std::ios::binary);
    std::string magic;
    int cols = 0, rows = 0, maxValue = 0;
    file >> magic >> cols >> rows >> maxValue;
    file.get();
    cv::Mat image(rows, cols, CV_8U);
    file.read(reinterpret_cast<char*>(image.data), static_cast<std::streamsize>(image.total()));
    EXPECT_TRUE(magic == "P5" && maxValue == 255 && file) << "bracket.pgm unreadable";
    return image;
}

// The image turned by `degrees` (counterclockwise on screen) about (row, col), then moved.
inline cv::Mat turnedAndMoved(const cv::Mat& src, double row, double col, double degrees, double dRow, double dCol)
{
    cv::Mat m = cv::getRotationMatrix2D(cv::Point2f(static_cast<float>(col), static_cast<float>(row)), degrees, 1.0);
    m.at<double>(0, 2) += dCol;
    m.at<double>(1, 2) += dRow;
    cv::Mat out;
    cv::warpAffine(src, out, m, src.size(), cv::INTER_LINEAR, cv::BORDER_REPLICATE);
    return out;
}

} // namespace matching_test
#endif
