#pragma once
// Synthetic 2-D code scenes for the data-code tests and the benchmark: symbols
// written by zxing-cpp's writer, drawn at any angle and module size with
// anti-aliasing, and degraded the ways print-quality grading must see (contrast,
// eroded modules, dots with gaps, a distorted grid, damaged modules, blur, noise,
// perspective).

#define ZX_USE_UTF8 1
#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>

#include <opencv2/imgproc.hpp>

#include <zint.h>

#include <mvlib/mvlib.h>

#include <cmath>
#include <random>
#include <set>
#include <string>
#include <utility>

namespace dcscene {

struct Style {
    double module = 4;       // pixels
    double angle = 0;        // degrees, counter-clockwise on the screen
    double cx = 0, cy = 0;   // centre in pixels (0: image centre)
    int dark = 20, light = 230;
    bool mirrored = false;
    double shear = 0;        // radians: the columns lean by this angle
    double perspective = 0;  // relative growth of the scale from top to bottom
    double erosion = 0;      // fraction of a module the dark modules lose at each side
    double dot = 0;          // > 0: dark modules are discs of this radius (modules)
    double wave = 0;         // grid distortion, amplitude in modules
    std::set<std::pair<int, int>> flipped; // (row, column) of modules drawn inverted
    double blur = 0;         // Gaussian sigma, pixels
    double noise = 0;        // Gaussian sigma, grey values
    unsigned seed = 1;
};

inline ZXing::BitMatrix encode(ZXing::BarcodeFormat format, const std::string& text)
{
    ZXing::MultiFormatWriter writer(format);
    writer.setMargin(0);
    return writer.encode(text, 0, 0);
}

// A symbol libzint writes (what zxing-cpp's writer cannot: ECI, the extended
// rectangular Data Matrix sizes, PDF417 with tall rows): every row repeated
// rowRepeat times; empty when libzint refuses the input.
inline ZXing::BitMatrix encodeZint(int symbology, const std::string& text, int option2 = 0, int eci = 0,
                                   int rowRepeat = 1)
{
    zint_symbol* z = ZBarcode_Create();
    z->symbology = symbology;
    z->option_2 = option2;
    z->eci = eci;
    z->input_mode = UNICODE_MODE;
    ZXing::BitMatrix m;
    if (ZBarcode_Encode(z, reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size())) < 5) {
        m = ZXing::BitMatrix(z->width, z->rows * rowRepeat);
        for (int r = 0; r < z->rows; ++r)
            for (int c = 0; c < z->width; ++c)
                if ((z->encoded_data[r][c >> 3] >> (c & 7)) & 1)
                    for (int k = 0; k < rowRepeat; ++k)
                        m.set(c, r * rowRepeat + k);
    }
    ZBarcode_Delete(z);
    return m;
}

// Draws the symbol into img (CV_8UC1); the ground around it is left as it is.
inline void draw(cv::Mat& img, const ZXing::BitMatrix& m, Style st)
{
    if (st.cx == 0 && st.cy == 0) {
        st.cx = img.cols / 2.0;
        st.cy = img.rows / 2.0;
    }
    const double a = st.angle * CV_PI / 180.0, ca = std::cos(a), sa = std::sin(a);
    const int W = m.width(), H = m.height();
    const double half = 0.75 * std::hypot(W, H) * st.module * (1 + std::fabs(st.perspective)) + 4;
    const int x0 = std::max(0, static_cast<int>(st.cx - half)), x1 = std::min(img.cols - 1, static_cast<int>(st.cx + half));
    const int y0 = std::max(0, static_cast<int>(st.cy - half)), y1 = std::min(img.rows - 1, static_cast<int>(st.cy + half));
    const double ts = std::tan(st.shear);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            double darkness = 0;
            int inside = 0;
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx) {
                    const double dx = x + (sx + 0.5) / 4 - 0.5 - st.cx, dy = y + (sy + 0.5) / 4 - 0.5 - st.cy;
                    double px = dx * ca - dy * sa, py = dx * sa + dy * ca;
                    if (st.mirrored)
                        px = -px;
                    px -= ts * py;
                    const double k = 1 + st.perspective * py / (H * st.module / 2.0);
                    double u = px / (st.module * k), v = py / (st.module * k);
                    if (st.wave != 0) {
                        const double u0 = u, v0 = v;
                        u -= st.wave * std::sin(2 * CV_PI * v0 / 9.0);
                        v -= st.wave * std::sin(2 * CV_PI * u0 / 9.0);
                    }
                    u += W / 2.0;
                    v += H / 2.0;
                    const int c = static_cast<int>(std::floor(u)), r = static_cast<int>(std::floor(v));
                    if (c < 0 || r < 0 || c >= W || r >= H)
                        continue;
                    ++inside;
                    bool on = m.get(c, r);
                    if (st.flipped.count({r, c}))
                        on = !on;
                    if (!on)
                        continue;
                    const double fu = u - c, fv = v - r;
                    if (st.dot > 0 && std::hypot(fu - 0.5, fv - 0.5) > st.dot)
                        continue;
                    if (st.erosion > 0 &&
                        (fu < st.erosion || fu > 1 - st.erosion || fv < st.erosion || fv > 1 - st.erosion))
                        continue;
                    darkness += 1;
                }
            if (inside == 0)
                continue;
            const double ground = img.at<std::uint8_t>(y, x);
            const double light = inside == 16 ? st.light : ground + (st.light - ground) * inside / 16.0;
            img.at<std::uint8_t>(y, x) =
                cv::saturate_cast<std::uint8_t>(light + (st.dark - st.light) * darkness / 16.0);
        }
}

// Blur and noise over the whole image.
inline void degrade(cv::Mat& img, const Style& st)
{
    if (st.blur > 0)
        cv::GaussianBlur(img, img, cv::Size(), st.blur);
    if (st.noise > 0) {
        cv::Mat n(img.size(), CV_16SC1);
        cv::theRNG().state = st.seed;
        cv::randn(n, 0, st.noise);
        cv::Mat s;
        img.convertTo(s, CV_16SC1);
        s += n;
        s.convertTo(img, CV_8UC1);
    }
}

// One symbol on a plain ground.
inline cv::Mat scene(ZXing::BarcodeFormat format, const std::string& text, const Style& st, int rows = 320,
                     int cols = 400)
{
    cv::Mat img(rows, cols, CV_8UC1, cv::Scalar(st.light));
    draw(img, encode(format, text), st);
    degrade(img, st);
    return img;
}

// Reads with the data-code operators: the strings found and the model's handle
// (the caller clears it). Returns the operator's result.
inline mv::Herror read(const cv::Mat& img, const char* symbolType, const mv::Tuple& names, const mv::Tuple& values,
                       mv::Tuple* strings, mv::Tuple* handle, int stopAfter = 0)
{
    const cv::Mat pixels = img.isContinuous() ? img : img.clone();
    mv::Object image;
    mv::Herror e = mv::gen_image1(&image, "byte", pixels.cols, pixels.rows, pixels.data);
    if (e != mv::H_MSG_TRUE)
        return e;
    e = mv::create_data_code_2d_model(symbolType, mv::Tuple(), mv::Tuple(), handle);
    if (e != mv::H_MSG_TRUE)
        return e;
    if (names.Length() > 0) {
        e = mv::set_data_code_2d_param(*handle, names, values);
        if (e != mv::H_MSG_TRUE)
            return e;
    }
    mv::Object xlds;
    mv::Tuple results;
    return mv::find_data_code_2d(image, &xlds, *handle, "stop_after_result_num", stopAfter, &results, strings);
}

} // namespace dcscene
