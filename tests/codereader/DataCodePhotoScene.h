#pragma once
// Photo-like scenes of 2-D codes for the data-code bench and tests: a symbol
// printed on paper, cardboard, a label or a bottle's curved side, as a phone or
// camera sees it: in perspective, defocused or moved, under uneven light with a
// specular spot, with sensor noise and JPEG loss, on a desk, a dark surface or a
// busy print. Every choice follows from the scene's seed, so a scene can be
// made again from its number alone.

#include "DataCodeScene.h"

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace dcphoto {

enum class Surface { Paper, Cardboard, Label, Bottle };

struct Shot {
    int cols = 640, rows = 480;
    double module = 4;                     // pixels per module at the symbol's centre
    double tiltX = 0, tiltY = 0, roll = 0; // degrees: the print's turn towards the camera, its turn in the image
    double focal = 1.2;                    // focal length in frame widths
    Surface surface = Surface::Paper;
    double bend = 0;                       // Bottle: the label's width in radians of the bottle
    double quiet = 4;                      // light margin around the symbol, modules
    int edge = -1;                         // >= 0: the symbol runs to this side of the frame (0 left, 1 top, 2 right, 3 bottom)
    bool inverted = false;                 // light modules on a dark print
    int paper = 220, ink = 30;
    double spread = 0;                     // ink growth per side, modules (negative: thin print)
    double defocus = 0;                    // radius of the blur disc, pixels
    double motion = 0, motionAngle = 0;    // length of the motion blur, pixels; its direction, degrees
    double noise = 3;                      // sensor noise at mid grey, grey values
    int jpeg = 0;                          // JPEG quality, 0: none
    double gradient = 0;                   // the light falls by this share across the frame
    double spot = 0;                       // a specular spot's peak, grey values
    int ground = 0;                        // 0 desk, 1 busy print, 2 dark surface, 3 cardboard fibres
    unsigned seed = 1;

    std::string describe() const
    {
        static const char* const surfaces[] = {"paper", "cardboard", "label", "bottle"};
        char buf[320];
        std::snprintf(buf, sizeof buf,
                      "%dx%d module %.2f tilt %.0f/%.0f roll %.0f focal %.2f %s quiet %.1f edge %d%s contrast %d-%d spread %.2f "
                      "defocus %.1f motion %.1f noise %.1f jpeg %d light %.2f spot %.0f ground %d",
                      cols, rows, module, tiltX, tiltY, roll, focal, surfaces[static_cast<int>(surface)], quiet, edge,
                      inverted ? " inverted" : "", ink, paper, spread, defocus, motion, noise, jpeg, gradient, spot, ground);
        return buf;
    }
};

// The shot of a scene from its seed, for a symbol of w x h modules (a matrix of
// square cells as the writers give it: a PDF417 row is several cells tall).
inline Shot shotOf(unsigned seed, int w, int h)
{
    std::mt19937 rng(seed * 2654435761u + 12345u);
    auto uni = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); };
    auto chance = [&](double p) { return uni(0, 1) < p; };
    Shot s;
    s.seed = seed;
    static const int frames[][2] = {{320, 240}, {640, 480}, {640, 480}, {1024, 768}, {1280, 960},
                                    {1280, 1024}, {1600, 1200}, {2048, 1536}, {2560, 2048}};
    const int f = std::uniform_int_distribution<int>(0, 8)(rng);
    s.cols = frames[f][0];
    s.rows = frames[f][1];
    const double tilt = chance(0.2) ? 0 : chance(0.5) ? 15 : 40;
    s.tiltX = uni(-1, 1) * tilt;
    s.tiltY = uni(-1, 1) * tilt;
    s.roll = chance(0.7) ? uni(-12, 12) : uni(-180, 180);
    s.focal = uni(0.8, 1.6);
    const double surf = uni(0, 1);
    s.surface = surf < 0.35 ? Surface::Paper : surf < 0.65 ? Surface::Label : surf < 0.85 ? Surface::Cardboard : Surface::Bottle;
    const double quiet = uni(0, 1);
    s.quiet = quiet < 0.15 ? 1 : quiet < 0.35 ? 2 : uni(3, 8);
    // the symbol's largest module so that it and its turn fit the frame
    const double c = std::fabs(std::cos(s.roll * CV_PI / 180)), sn = std::fabs(std::sin(s.roll * CV_PI / 180));
    const double fit = 0.8 * std::min(s.cols / (w * c + h * sn), s.rows / (w * sn + h * c)) / (1 + tilt / 60.0);
    const double size = uni(0, 1);
    double m = size < 0.3 ? uni(1.5, 3) : size < 0.75 ? uni(3, 7) : uni(7, 18);
    s.module = std::max(1.5, std::min(m, fit));
    if (s.surface == Surface::Bottle)
        s.bend = uni(0.6, 1.5);
    s.edge = chance(0.12) ? std::uniform_int_distribution<int>(0, 3)(rng) : -1;
    s.inverted = chance(0.1);
    const bool low = chance(0.2);
    s.paper = static_cast<int>(uni(low ? 140 : 170, 245));
    s.ink = static_cast<int>(s.paper - (low ? uni(40, 90) : uni(90, 220)));
    s.ink = std::max(5, s.ink);
    s.spread = uni(-0.06, 0.15);
    if (chance(0.5))
        s.defocus = std::min(6.0, uni(0.3, 0.45) * s.module);
    if (chance(0.25)) {
        s.motion = std::min(8.0, uni(0.3, 0.7) * s.module);
        s.motionAngle = uni(0, 180);
    }
    s.noise = uni(1.5, 7);
    s.jpeg = chance(0.8) ? static_cast<int>(uni(15, 60)) : 0;
    s.gradient = uni(0, 0.5);
    s.spot = chance(0.3) ? uni(60, 140) : 0;
    s.ground = std::uniform_int_distribution<int>(0, 3)(rng);
    return s;
}

// Printed text lines of a label or a sheet.
inline void printText(cv::Mat& img, cv::Rect box, int capHeight, int grey, std::mt19937& rng)
{
    static const char* const lines[] = {"Art. No. 4 021 337 - M8 hex nuts zinc plated", "Qty 500  Lot A23-0917  EXP 2027-09",
                                        "Store dry. Batch 7731/42 QC ok", "ZENTO PARTS GmbH  Halle 3  Tor 7",
                                        "Net 12.5 kg  Gross 13.1 kg", "Made in EU  0049 341 2210"};
    const double fs = capHeight / 22.0;
    const int thick = std::max(1, capHeight / 9);
    cv::Mat roi = img(box & cv::Rect(0, 0, img.cols, img.rows));
    for (int y = capHeight + capHeight / 2; y < roi.rows; y += 2 * capHeight)
        cv::putText(roi, lines[rng() % 6], cv::Point(capHeight / 2, y), cv::FONT_HERSHEY_SIMPLEX, fs, cv::Scalar(grey),
                    thick, cv::LINE_AA);
}

// The ground of the frame: a desk, a busy print, a dark surface or cardboard fibres, in [0, 255].
inline cv::Mat groundOf(const Shot& s, std::mt19937& rng)
{
    auto uni = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); };
    const int kinds[] = {0, 1, 2, 3};
    const int kind = kinds[s.ground & 3];
    cv::Mat small(std::max(4, s.rows / 16), std::max(4, s.cols / 16), CV_32FC1);
    cv::RNG cvRng(s.seed);
    const double base = kind == 2 ? uni(25, 80) : kind == 3 ? uni(110, 170) : uni(120, 210);
    cvRng.fill(small, cv::RNG::NORMAL, base, kind == 2 ? 10 : 18);
    cv::GaussianBlur(small, small, cv::Size(0, 0), 2.0);
    cv::Mat g;
    cv::resize(small, g, cv::Size(s.cols, s.rows), 0, 0, cv::INTER_LINEAR);
    if (kind == 2) {
        // wood: streaks along the frame
        cv::Mat streak(1, s.cols, CV_32FC1);
        double phase = uni(0, 6.28);
        for (int x = 0; x < s.cols; ++x)
            streak.at<float>(0, x) = static_cast<float>(12 * std::sin(x * 0.05 + phase + 3 * std::sin(x * 0.003)));
        for (int y = 0; y < s.rows; ++y)
            g.row(y) += streak;
    }
    if (kind == 3) {
        for (int i = 0; i < s.cols * s.rows / 400; ++i) {
            const cv::Point p(static_cast<int>(uni(0, s.cols)), static_cast<int>(uni(0, s.rows)));
            const double a = uni(0, 6.28), l = uni(3, 12);
            cv::line(g, p, p + cv::Point(static_cast<int>(l * std::cos(a)), static_cast<int>(l * std::sin(a))),
                     cv::Scalar(base + uni(-30, 30)), 1, cv::LINE_AA);
        }
    }
    if (kind == 1 || kind == 3) {
        // print: text, boxes, bars, rules and a round logo
        const int items = std::max(6, s.cols * s.rows / 40000);
        const double unit = std::max(6.0, std::min(s.cols, s.rows) / 40.0);
        for (int i = 0; i < items; ++i) {
            const cv::Point p(static_cast<int>(uni(0, s.cols)), static_cast<int>(uni(0, s.rows)));
            const int grey = static_cast<int>(uni(10, 90));
            switch (i % 5) {
            case 0:
            case 1:
                printText(g, cv::Rect(p, cv::Size(static_cast<int>(unit * 25), static_cast<int>(unit * 6))),
                          static_cast<int>(unit * uni(0.6, 1.5)), grey, rng);
                break;
            case 2:
                cv::rectangle(g, cv::Rect(p, cv::Size(static_cast<int>(unit * uni(1, 8)), static_cast<int>(unit * uni(1, 4)))),
                              cv::Scalar(grey), cv::FILLED);
                break;
            case 3: {
                const int bar = std::max(1, static_cast<int>(unit / 6));
                for (int k = 0, x = p.x; k < 30; ++k, x += bar * static_cast<int>(1 + rng() % 3))
                    if (rng() % 2)
                        cv::rectangle(g, cv::Rect(x, p.y, bar * static_cast<int>(1 + rng() % 3), static_cast<int>(unit * 3)),
                                      cv::Scalar(grey), cv::FILLED);
                break;
            }
            default:
                cv::circle(g, p, static_cast<int>(unit * uni(1, 3)), cv::Scalar(grey), std::max(1, static_cast<int>(unit / 4)),
                           cv::LINE_AA);
                cv::line(g, cv::Point(0, p.y), cv::Point(s.cols, p.y + static_cast<int>(uni(-20, 20))), cv::Scalar(grey),
                         std::max(1, static_cast<int>(unit / 8)));
            }
        }
    }
    return g;
}

// The print in its own raster of px pixels per module: the symbol, its quiet zone,
// and around it the label or sheet with text lines. symbolRect receives the
// symbol's place in the raster.
inline cv::Mat printOf(const ZXing::BitMatrix& m, const Shot& s, int px, cv::Rect* symbolRect, std::mt19937& rng)
{
    auto uni = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); };
    const int q = static_cast<int>(std::lround(s.quiet * px));
    const int textH = s.surface == Surface::Bottle ? 0 : static_cast<int>(std::lround(uni(2, 6) * px * 2.5));
    const int sw = m.width() * px, sh = m.height() * px;
    // the label's extra width beside the symbol: text lines to its right on wide labels
    const int side = s.surface == Surface::Label && (rng() % 2) ? static_cast<int>(sw * uni(0.5, 1.2)) : 0;
    const int W = sw + 2 * q + side, H = sh + 2 * q + textH;
    const double paper = s.inverted ? s.ink : s.paper, ink = s.inverted ? s.paper : s.ink;
    cv::Mat p(H, W, CV_32FC1, cv::Scalar(paper));
    if (s.surface == Surface::Cardboard || s.surface == Surface::Paper) {
        cv::Mat tex(H / 4 + 1, W / 4 + 1, CV_32FC1);
        cv::RNG(s.seed + 7).fill(tex, cv::RNG::NORMAL, 0, s.surface == Surface::Cardboard ? 8 : 3);
        cv::resize(tex, tex, p.size(), 0, 0, cv::INTER_LINEAR);
        p += tex;
    }
    *symbolRect = cv::Rect(q, q, sw, sh);
    const int grow = static_cast<int>(std::lround(s.spread * px));
    for (int r = 0; r < m.height(); ++r)
        for (int c = 0; c < m.width(); ++c)
            if (m.get(c, r)) {
                cv::Rect cell(q + c * px - grow, q + r * px - grow, px + 2 * grow, px + 2 * grow);
                if (cell.width > 0 && cell.height > 0)
                    p(cell & cv::Rect(0, 0, W, H)) = cv::Scalar(ink + uni(-6, 6));
            }
    const int cap = std::max(6, static_cast<int>(2.5 * px));
    if (textH > 0)
        printText(p, cv::Rect(q, sh + q + q / 2, W - q, textH), cap, static_cast<int>(ink), rng);
    if (side > 0)
        printText(p, cv::Rect(sw + q + q / 2, q, side, sh), cap, static_cast<int>(ink), rng);
    return p;
}

// The photo of one symbol as the shot has it: 8 bits, cols x rows.
inline cv::Mat photo(const ZXing::BitMatrix& m, const Shot& s)
{
    std::mt19937 rng(s.seed * 7919u + 17u);
    auto uni = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); };
    // raster of the print: enough pixels per module to stay sharp after the perspective
    const int px = std::clamp(static_cast<int>(std::ceil(2 * s.module)), 4, 16);
    cv::Rect sym;
    cv::Mat print = printOf(m, s, px, &sym, rng);
    cv::Mat alpha(print.size(), CV_32FC1, cv::Scalar(1.0));
    // the symbol's columns in the print as the camera faces it
    double sx0 = sym.x, sx1 = sym.x + sym.width;
    if (s.surface == Surface::Bottle) {
        // the print wrapped round a cylinder seen from the front: columns crowd to its sides, which darken
        const double R = print.cols / s.bend, half = print.cols / 2.0;
        const int w = static_cast<int>(std::floor(2 * R * std::sin(s.bend / 2)));
        cv::Mat mapX(print.rows, w, CV_32FC1), mapY(print.rows, w, CV_32FC1), shade(print.rows, w, CV_32FC1);
        for (int x = 0; x < w; ++x) {
            const double t = std::asin(std::clamp((x - w / 2.0) / R, -1.0, 1.0));
            const float from = static_cast<float>(half + t * R);
            const float f = static_cast<float>(0.55 + 0.45 * std::cos(t));
            for (int y = 0; y < print.rows; ++y) {
                mapX.at<float>(y, x) = from;
                mapY.at<float>(y, x) = static_cast<float>(y);
                shade.at<float>(y, x) = f;
            }
        }
        cv::Mat curved, a2;
        cv::remap(print, curved, mapX, mapY, cv::INTER_LINEAR, cv::BORDER_REPLICATE);
        cv::remap(alpha, a2, mapX, mapY, cv::INTER_LINEAR, cv::BORDER_CONSTANT, cv::Scalar(0));
        print = curved.mul(shade);
        alpha = a2;
        sx0 = w / 2.0 + R * std::sin((sx0 - half) / R);
        sx1 = w / 2.0 + R * std::sin((sx1 - half) / R);
    }
    const double cx = (sx0 + sx1) / 2, cy = sym.y + sym.height / 2.0;
    // the plane's pose: modules of m px at the symbol's centre, projected by a pinhole camera
    const double F = s.focal * s.cols;
    const double ax = s.tiltX * CV_PI / 180, ay = s.tiltY * CV_PI / 180, az = s.roll * CV_PI / 180;
    const cv::Matx33d Rx(1, 0, 0, 0, std::cos(ax), -std::sin(ax), 0, std::sin(ax), std::cos(ax));
    const cv::Matx33d Ry(std::cos(ay), 0, std::sin(ay), 0, 1, 0, -std::sin(ay), 0, std::cos(ay));
    const cv::Matx33d Rz(std::cos(az), -std::sin(az), 0, std::sin(az), std::cos(az), 0, 0, 0, 1);
    const cv::Matx33d R = Rz * Rx * Ry;
    const double k = s.module / px;
    auto project = [&](double x, double y) {
        const cv::Vec3d v = R * cv::Vec3d((x - cx) * k, (y - cy) * k, 0);
        const double z = std::max(0.2 * F, F + v[2]);
        return cv::Point2d(F * v[0] / z, F * v[1] / z);
    };
    // the symbol's corners around its centre, then the centre's place in the frame
    cv::Point2d sc[4];
    const cv::Point2d corners[4] = {{sx0, double(sym.y)}, {sx1, double(sym.y)}, {sx1, double(sym.y + sym.height)},
                                    {sx0, double(sym.y + sym.height)}};
    double lo[2] = {1e9, 1e9}, hi[2] = {-1e9, -1e9};
    for (int i = 0; i < 4; ++i) {
        sc[i] = project(corners[i].x, corners[i].y);
        lo[0] = std::min(lo[0], sc[i].x);
        lo[1] = std::min(lo[1], sc[i].y);
        hi[0] = std::max(hi[0], sc[i].x);
        hi[1] = std::max(hi[1], sc[i].y);
    }
    const double margin = s.module * std::min(2.0, s.quiet);
    auto place = [&](double l, double h, int size) {
        const double a = margin - l, b = size - margin - h;
        return a <= b ? uni(a, b) : (a + b) / 2;
    };
    // most photos hold the code near their middle; some anywhere in the frame
    const bool middle = uni(0, 1) < 0.75;
    auto near = [&](double l, double h, int size) {
        const double off = std::min(0.15 * size, 0.4 * (h - l));
        const double a = std::max(margin - l, size / 2.0 - off), b = std::min(size - margin - h, size / 2.0 + off);
        return a <= b ? uni(a, b) : place(l, h, size);
    };
    cv::Point2d centre = middle ? cv::Point2d(near(lo[0], hi[0], s.cols), near(lo[1], hi[1], s.rows))
                                : cv::Point2d(place(lo[0], hi[0], s.cols), place(lo[1], hi[1], s.rows));
    const double touch = uni(0, 1) * s.module;
    if (s.edge == 0)
        centre.x = touch - lo[0];
    else if (s.edge == 1)
        centre.y = touch - lo[1];
    else if (s.edge == 2)
        centre.x = s.cols - touch - hi[0];
    else if (s.edge == 3)
        centre.y = s.rows - touch - hi[1];
    const cv::Point2f src[4] = {{0, 0}, {float(print.cols), 0}, {float(print.cols), float(print.rows)}, {0, float(print.rows)}};
    cv::Point2f dst[4];
    for (int i = 0; i < 4; ++i) {
        const cv::Point2d p = project(src[i].x, src[i].y) + centre;
        dst[i] = cv::Point2f(static_cast<float>(p.x), static_cast<float>(p.y));
    }
    const cv::Mat H = cv::getPerspectiveTransform(src, dst);
    // the print's pixels shrink by up to k (more on its far side): smooth them first
    const double shrink = px / (s.module * 0.7);
    if (shrink > 1.2)
        cv::GaussianBlur(print, print, cv::Size(0, 0), 0.45 * shrink);
    cv::Mat img = groundOf(s, rng), warped, a;
    cv::warpPerspective(print, warped, H, img.size(), cv::INTER_LINEAR, cv::BORDER_CONSTANT, cv::Scalar(0));
    cv::warpPerspective(alpha, a, H, img.size(), cv::INTER_LINEAR, cv::BORDER_CONSTANT, cv::Scalar(0));
    img = img.mul(1 - a) + warped.mul(a);
    // light: falling across the frame, and a specular spot near the symbol (a stripe on a bottle)
    {
        const double gx = uni(-1, 1), gy = uni(-1, 1), n = std::hypot(gx, gy) + 1e-9;
        cv::Mat light(img.size(), CV_32FC1);
        for (int y = 0; y < img.rows; ++y) {
            float* l = light.ptr<float>(y);
            for (int x = 0; x < img.cols; ++x) {
                const double t = ((x / double(img.cols) - 0.5) * gx + (y / double(img.rows) - 0.5) * gy) / n;
                l[x] = static_cast<float>(1 - s.gradient * (t + 0.5));
            }
        }
        img = img.mul(light);
        if (s.spot > 0) {
            const double extent = std::max(hi[0] - lo[0], hi[1] - lo[1]);
            const cv::Point2d at = centre + cv::Point2d(uni(-0.5, 0.5) * extent, uni(-0.5, 0.5) * extent);
            const double sigma = uni(0.08, 0.25) * extent + 2;
            const bool stripe = s.surface == Surface::Bottle;
            for (int y = 0; y < img.rows; ++y) {
                float* p = img.ptr<float>(y);
                for (int x = 0; x < img.cols; ++x) {
                    const double dx = x - at.x, dy = stripe ? 0 : y - at.y;
                    const double d2 = (dx * dx + dy * dy) / (2 * sigma * sigma);
                    if (d2 < 12)
                        p[x] += static_cast<float>(s.spot * std::exp(-d2));
                }
            }
        }
    }
    cv::min(img, 255.0, img);
    if (s.defocus > 0.3) {
        const int r = static_cast<int>(std::ceil(s.defocus));
        cv::Mat disc(2 * r + 1, 2 * r + 1, CV_32FC1, cv::Scalar(0));
        cv::circle(disc, cv::Point(r, r), r, cv::Scalar(1), cv::FILLED, cv::LINE_AA);
        disc /= cv::sum(disc)[0];
        cv::filter2D(img, img, -1, disc, cv::Point(-1, -1), 0, cv::BORDER_REPLICATE);
    }
    if (s.motion > 0.5) {
        const int r = static_cast<int>(std::ceil(s.motion / 2));
        cv::Mat line(2 * r + 1, 2 * r + 1, CV_32FC1, cv::Scalar(0));
        const double a = s.motionAngle * CV_PI / 180;
        const cv::Point2d d(std::cos(a) * s.motion / 2, std::sin(a) * s.motion / 2);
        cv::line(line, cv::Point(cvRound(r - d.x), cvRound(r - d.y)), cv::Point(cvRound(r + d.x), cvRound(r + d.y)),
                 cv::Scalar(1), 1, cv::LINE_AA);
        line /= cv::sum(line)[0];
        cv::filter2D(img, img, -1, line, cv::Point(-1, -1), 0, cv::BORDER_REPLICATE);
    }
    // sensor noise, more on bright pixels (shot noise) than on dark ones
    {
        cv::Mat n(img.size(), CV_32FC1), scale;
        cv::RNG(s.seed + 99).fill(n, cv::RNG::NORMAL, 0, s.noise);
        cv::sqrt(cv::max(img, 1.0) / 128.0, scale);
        img += n.mul(scale);
    }
    cv::Mat out;
    img.convertTo(out, CV_8UC1);
    if (s.jpeg > 0) {
        std::vector<uchar> bytes;
        cv::imencode(".jpg", out, bytes, {cv::IMWRITE_JPEG_QUALITY, s.jpeg});
        out = cv::imdecode(bytes, cv::IMREAD_GRAYSCALE);
    }
    return out;
}

// The image turned by deg about its centre on a canvas that holds all of it; the
// corners take the mean grey of the image's border (a photo turned by its viewer).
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
    const cv::Scalar border = (cv::mean(grey.row(0)) + cv::mean(grey.row(grey.rows - 1)) + cv::mean(grey.col(0)) +
                               cv::mean(grey.col(grey.cols - 1))) / 4;
    cv::Mat out;
    cv::warpAffine(grey, out, m, cv::Size(w, h), cv::INTER_LINEAR, cv::BORDER_CONSTANT, border);
    return out;
}

} // namespace dcphoto
