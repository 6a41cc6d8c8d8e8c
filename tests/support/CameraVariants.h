#pragma once

// A photo as a camera might give it instead: scaled, blurred, noisy, compressed,
// turned, mirrored, inverted, cut at the code, low in contrast, or shrunk into a
// 320x240 frame. The benches read the variants of their photos to see how the
// readers fare on photos they were not tuned on.

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace camera {

// The image turned by deg about its centre on a canvas that holds all of it; the
// corners are filled with the mean grey of the image's border.
inline cv::Mat turned(const cv::Mat& grey, double deg)
{
    if (deg == 0)
        return grey;
    const double r = deg * CV_PI / 180.0, c = std::fabs(std::cos(r)), s = std::fabs(std::sin(r));
    const int w = static_cast<int>(std::ceil(grey.cols * c + grey.rows * s));
    const int h = static_cast<int>(std::ceil(grey.cols * s + grey.rows * c));
    cv::Mat m = cv::getRotationMatrix2D(cv::Point2f(grey.cols / 2.0f, grey.rows / 2.0f), deg, 1.0);
    m.at<double>(0, 2) += (w - grey.cols) / 2.0;
    m.at<double>(1, 2) += (h - grey.rows) / 2.0;
    double border = 0;
    for (int x = 0; x < grey.cols; ++x)
        border += grey.at<std::uint8_t>(0, x) + grey.at<std::uint8_t>(grey.rows - 1, x);
    for (int y = 0; y < grey.rows; ++y)
        border += grey.at<std::uint8_t>(y, 0) + grey.at<std::uint8_t>(y, grey.cols - 1);
    border /= 2.0 * (grey.cols + grey.rows);
    cv::Mat out;
    cv::warpAffine(grey, out, m, cv::Size(w, h), cv::INTER_LINEAR, cv::BORDER_CONSTANT, cv::Scalar(border));
    return out;
}

inline const std::vector<std::string>& variantNames()
{
    static const std::vector<std::string> names = {
        "scale0.5", "scale0.75", "scale1.5", "blur1",   "blur2",  "noise",  "jpeg20",    "jpeg30",  "turn5",
        "turn30",   "turn45",    "turn90",   "turn180", "mirror", "invert", "crop",      "cropcorner", "lowcontrast",
        "frame320"};
    return names;
}

inline bool needsPlace(const std::string& name)
{
    return name.rfind("crop", 0) == 0;
}

// The photo as a camera might give it: box is the code's place on the photo (for the
// cuts: "crop" cuts all four sides two pixels off the code, "cropcorner" the top and left), seed
// makes the noise. Empty where the variant cannot be made.
inline cv::Mat variantOf(const std::string& name, const cv::Mat& grey, const cv::Rect& box, unsigned seed)
{
    cv::Mat out;
    if (name.rfind("scale", 0) == 0) {
        const double f = std::stod(name.substr(5));
        cv::resize(grey, out, cv::Size(), f, f, f < 1 ? cv::INTER_AREA : cv::INTER_LINEAR);
    } else if (name.rfind("blur", 0) == 0) {
        cv::GaussianBlur(grey, out, cv::Size(), std::stod(name.substr(4)));
    } else if (name == "noise") {
        cv::Mat n(grey.size(), CV_16S);
        cv::RNG rng(seed);
        rng.fill(n, cv::RNG::NORMAL, 0, 12);
        cv::Mat g16;
        grey.convertTo(g16, CV_16S);
        cv::add(g16, n, g16);
        g16.convertTo(out, CV_8U);
    } else if (name.rfind("jpeg", 0) == 0) {
        std::vector<std::uint8_t> buf;
        cv::imencode(".jpg", grey, buf, {cv::IMWRITE_JPEG_QUALITY, std::stoi(name.substr(4))});
        out = cv::imdecode(buf, cv::IMREAD_GRAYSCALE);
    } else if (name == "turn90") {
        cv::rotate(grey, out, cv::ROTATE_90_COUNTERCLOCKWISE);
    } else if (name == "turn180") {
        cv::rotate(grey, out, cv::ROTATE_180);
    } else if (name.rfind("turn", 0) == 0) {
        out = turned(grey, std::stod(name.substr(4)));
    } else if (name == "mirror") {
        cv::flip(grey, out, 1);
    } else if (name == "invert") {
        cv::bitwise_not(grey, out);
    } else if (name == "crop" || name == "cropcorner") {
        if (box.empty())
            return out;
        // two pixels beyond the found outline, so that the first and last bars stay whole
        cv::Rect r(box.x - 2, box.y - 2, box.width + 4, box.height + 4);
        if (name == "cropcorner")
            r = cv::Rect(r.tl(), cv::Point(grey.cols, grey.rows));
        r &= cv::Rect(0, 0, grey.cols, grey.rows);
        if (r.width < 8 || r.height < 8)
            return out;
        out = grey(r).clone();
    } else if (name == "lowcontrast") {
        const double mean = cv::mean(grey)[0];
        grey.convertTo(out, CV_8U, 0.25, 0.75 * mean);
    } else if (name == "frame320") {
        const double f = std::min({1.0, 320.0 / grey.cols, 240.0 / grey.rows});
        cv::Mat small;
        cv::resize(grey, small, cv::Size(), f, f, cv::INTER_AREA);
        out = cv::Mat(240, 320, CV_8U, cv::Scalar(cv::mean(grey)[0]));
        small.copyTo(out(cv::Rect((320 - small.cols) / 2, (240 - small.rows) / 2, small.cols, small.rows)));
    }
    return out;
}

} // namespace camera
