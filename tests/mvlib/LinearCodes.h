#pragma once
// Generated linear-code images for the reader's tests and benchmarks: module
// patterns from the decoder library's writer, from the zint encoder for the RSS
// family (stacked symbols as rows of modules), or from our own encoders, drawn at any angle and module size with
// anti-aliasing, then optionally blurred, tilted in perspective, lit unevenly,
// lowered in contrast and made noisy.

#define ZX_USE_UTF8 1
#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>

#include <opencv2/imgproc.hpp>

#include <zint.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace lincodes {

// Modules of a symbol, true for a bar, without quiet zones.
using Modules = std::vector<bool>;

inline Modules fromWriter(ZXing::BarcodeFormat format, const std::string& text)
{
    ZXing::MultiFormatWriter writer(format);
    writer.setMargin(0);
    const ZXing::BitMatrix m = writer.encode(text, 0, 0);
    Modules out;
    for (int x = 0; x < m.width(); ++x)
        out.push_back(m.get(x, 0));
    return out;
}

inline void put(Modules* m, bool bar, int n)
{
    for (int i = 0; i < n; ++i)
        m->push_back(bar);
}

// 2/5 Industrial: information in the bars (narrow 1, wide 3), spaces narrow.
inline Modules industrial25(const std::string& digits)
{
    static const char* const patterns[10] = {"00110", "10001", "01001", "11000", "00101",
                                             "10100", "01100", "00011", "10010", "01010"};
    Modules m;
    auto bar = [&](bool wide) {
        put(&m, true, wide ? 3 : 1);
        put(&m, false, 1);
    };
    bar(true);
    bar(true);
    bar(false);
    for (char c : digits)
        for (int k = 0; k < 5; ++k)
            bar(patterns[c - '0'][k] == '1');
    bar(true);
    bar(false);
    put(&m, true, 3);
    return m;
}

// PharmaCode: narrow bars 1, wide bars 3, spaces 2 modules; the last bar is the lowest bit.
inline Modules pharma(long long value)
{
    std::vector<bool> wide; // from the last bar backwards
    while (value > 0) {
        if (value % 2 == 0) {
            wide.push_back(true);
            value = (value - 2) / 2;
        } else {
            wide.push_back(false);
            value = (value - 1) / 2;
        }
    }
    Modules m;
    for (std::size_t i = wide.size(); i-- > 0;) {
        put(&m, true, wide[i] ? 3 : 1);
        if (i > 0)
            put(&m, false, 2);
    }
    return m;
}

// Rows of a (stacked) symbol from the zint encoder: modules and heights in modules
// (0: as high as the symbol's data rows must be at least). Empty when zint refuses the data.
struct Row {
    Modules modules;
    double height = 0;
};
using Rows = std::vector<Row>;

// The rows zint encodes from data into z (none where it refuses the data).
inline Rows encodedRows(zint_symbol* z, const std::string& data)
{
    Rows rows;
    if (ZBarcode_Encode(z, reinterpret_cast<const unsigned char*>(data.data()), static_cast<int>(data.size())) < 5) {
        for (int r = 0; r < z->rows; ++r) {
            Row row;
            for (int c = 0; c < z->width; ++c)
                row.modules.push_back((z->encoded_data[r][c >> 3] >> (c & 7)) & 1);
            row.height = z->row_height[r];
            rows.push_back(row);
        }
    }
    return rows;
}

// GS1 symbologies take their element string as "[01]...[10]..." with gs1 set; columns:
// the data characters per row of an RSS Expanded Stacked symbol (0: zint's choice).
inline Rows fromZint(int symbology, const std::string& data, bool gs1 = false, int columns = 0)
{
    zint_symbol* z = ZBarcode_Create();
    if (!z)
        return {};
    z->symbology = symbology;
    z->input_mode = gs1 ? GS1_MODE : DATA_MODE;
    if (columns > 0)
        z->option_2 = columns;
    const Rows rows = encodedRows(z, data);
    ZBarcode_Delete(z);
    return rows;
}

// A composite symbol from zint: the linear component's data (GS1 RSS symbologies:
// the 13-digit item number) and the 2-D component's element string ("[10]ABC"),
// CC-A (ccType 1) or CC-B (2); zint takes a larger component when the data needs it.
inline Rows fromZintComposite(int symbology, const std::string& linear, const std::string& component, int ccType)
{
    zint_symbol* z = ZBarcode_Create();
    if (!z)
        return {};
    z->symbology = symbology;
    z->input_mode = GS1_MODE;
    z->option_1 = ccType;
    snprintf(z->primary, sizeof z->primary, "%s", linear.c_str());
    const Rows rows = encodedRows(z, component);
    ZBarcode_Delete(z);
    return rows;
}

struct Look {
    double module = 3;         // pixels per module
    double height = 60;        // bar height, pixels
    double angleDeg = 0;       // reading direction, counter-clockwise from the column axis
    double cx = 0, cy = 0;     // centre of the symbol
    double quiet = 10;         // light modules drawn on each side
    int dark = 30, light = 220;
    double blur = 0;           // Gaussian sigma, pixels
    double noise = 0;          // Gaussian sigma, grey levels
    double perspective = 0;    // corner displacement, fraction of the image size
    double uneven = 0;         // light fall-off across the image, fraction
    double slant = 0;          // bars leaning by this angle (degrees) against the symbol's axis
    double fan = 0;            // bars turning from -fan to +fan degrees along the symbol (a bent label)
    unsigned seed = 1;
};

// Draws the rows of a symbol (anti-aliased, 4x4 samples per pixel) into a grey
// image; a row of height 0 gets what the look's height leaves to such rows.
inline void drawRows(cv::Mat& img, const Rows& rows, const Look& k)
{
    if (rows.empty())
        return;
    const double a = k.angleDeg * CV_PI / 180.0;
    const double ux = std::cos(a), uy = -std::sin(a); // reading direction in the image
    const double vx = -uy, vy = ux;
    std::size_t width = 0;
    double fixed = 0;
    int open = 0;
    for (const Row& r : rows) {
        width = std::max(width, r.modules.size());
        fixed += r.height * k.module;
        open += r.height <= 0;
    }
    std::vector<double> top; // row borders from the top, pixels
    const double each = open ? std::max(k.module, (k.height - fixed) / open) : 0;
    double y = 0;
    for (const Row& r : rows) {
        top.push_back(y);
        y += r.height > 0 ? r.height * k.module : each;
    }
    top.push_back(y);
    const double len = width * k.module, halfLen = len / 2 + k.quiet * k.module, halfH = y / 2;
    const double sl = std::tan(k.slant * CV_PI / 180.0);
    const double reach = std::hypot(halfLen + std::fabs(sl) * halfH, halfH) + 2;
    const int x0 = std::max(0, static_cast<int>(k.cx - reach)), x1 = std::min(img.cols - 1, static_cast<int>(k.cx + reach));
    const int y0 = std::max(0, static_cast<int>(k.cy - reach)), y1 = std::min(img.rows - 1, static_cast<int>(k.cy + reach));
    for (int py0 = y0; py0 <= y1; ++py0)
        for (int px0 = x0; px0 <= x1; ++px0) {
            int inside = 0, bars = 0;
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx) {
                    const double px = px0 + (sx + 0.5) / 4 - 0.5 - k.cx, py = py0 + (sy + 0.5) / 4 - 0.5 - k.cy;
                    const double v = px * vx + py * vy;
                    const double u0 = px * ux + py * uy;
                    const double lean = k.fan != 0 ? std::tan(k.fan * CV_PI / 180.0 * std::clamp(u0 / (len / 2), -1.0, 1.0)) : sl;
                    const double u = u0 - lean * v;
                    if (std::fabs(v) > halfH || std::fabs(u) > halfLen)
                        continue;
                    ++inside;
                    const double pos = (u + len / 2) / k.module;
                    std::size_t r = 0;
                    while (r + 2 < top.size() && v + halfH >= top[r + 1])
                        ++r;
                    const Modules& m = rows[r].modules;
                    if (pos >= 0 && pos < m.size() && m[static_cast<std::size_t>(pos)])
                        ++bars;
                }
            if (!inside)
                continue;
            const double old = img.at<std::uint8_t>(py0, px0);
            const double val = (bars * k.dark + (inside - bars) * k.light) / 16.0 + (16 - inside) * old / 16.0;
            img.at<std::uint8_t>(py0, px0) = static_cast<std::uint8_t>(std::lround(val));
        }
}

// Draws a one-row symbol of the look's height.
inline void draw(cv::Mat& img, const Modules& m, const Look& k)
{
    drawRows(img, Rows{Row{m, 0}}, k);
}

// Blur, perspective, uneven light and noise over the whole image.
inline void degrade(cv::Mat& img, const Look& k)
{
    std::mt19937 rng(k.seed);
    if (k.perspective > 0) {
        std::uniform_real_distribution<double> d(-k.perspective, k.perspective);
        const cv::Point2f src[4] = {{0, 0}, {float(img.cols), 0}, {float(img.cols), float(img.rows)}, {0, float(img.rows)}};
        cv::Point2f dst[4];
        for (int i = 0; i < 4; ++i)
            dst[i] = {static_cast<float>(src[i].x + d(rng) * img.cols), static_cast<float>(src[i].y + d(rng) * img.rows)};
        cv::warpPerspective(img, img, cv::getPerspectiveTransform(src, dst), img.size(), cv::INTER_LINEAR,
                            cv::BORDER_REPLICATE);
    }
    if (k.blur > 0)
        cv::GaussianBlur(img, img, cv::Size(), k.blur);
    if (k.uneven > 0 || k.noise > 0) {
        std::normal_distribution<double> n(0, k.noise);
        for (int y = 0; y < img.rows; ++y)
            for (int x = 0; x < img.cols; ++x) {
                double v = img.at<std::uint8_t>(y, x);
                v *= 1.0 - k.uneven * static_cast<double>(x + y) / (img.cols + img.rows);
                if (k.noise > 0)
                    v += n(rng);
                img.at<std::uint8_t>(y, x) = cv::saturate_cast<std::uint8_t>(v);
            }
    }
}

} // namespace lincodes
