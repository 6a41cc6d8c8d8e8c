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

#include <algorithm>
#include <cmath>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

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
// rectangular Data Matrix sizes, PDF417 with tall rows, a Data Matrix kept square): every
// row repeated rowRepeat times; empty when libzint refuses the input.
inline ZXing::BitMatrix encodeZint(int symbology, const std::string& text, int option2 = 0, int eci = 0,
                                   int rowRepeat = 1, int option3 = 0)
{
    zint_symbol* z = ZBarcode_Create();
    z->symbology = symbology;
    z->option_2 = option2;
    z->option_3 = option3;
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

// A busy label around a symbol: a frame line, a dark header band with light
// text, text lines above and below the symbol, and in the symbol's row an EAN-13
// and a round stamp, each `gap` modules from the symbol; the whole label turned
// by angle degrees about the image's centre, on a grey ground. layout: 0 bars,
// symbol, stamp; 1 symbol at the frame, bars, stamp; 2 stamp, bars, symbol at the
// frame; 3 text lines beside the symbol, stamp. The symbol lies away from the
// image's centre (a reader's region over the label).
inline cv::Mat label(const ZXing::BitMatrix& m, double module, double angle, int layout, double gap = 2,
                     double noise = 3)
{
    const int sw = static_cast<int>(std::lround(m.width() * module)), sh = static_cast<int>(std::lround(m.height() * module));
    const int g = std::max(2, static_cast<int>(std::lround(gap * module)));
    const int t = std::clamp(static_cast<int>(std::lround(3.5 * module)), 12, 36); // cap height of the text
    const double fs = t / 22.0;
    const int thick = std::max(1, t / 9);
    const ZXing::BitMatrix ean = encode(ZXing::BarcodeFormat::EAN13, "4021337091727");
    const int bm = std::max(1, static_cast<int>(std::lround(0.8 * module)));
    const int bw = ean.width() * bm, r = std::max(sh / 2, 12), textW = std::max(12 * t, 160);
    // the code row's items from the left: 0 bars, 1 symbol, 2 stamp, 3 text block
    std::vector<int> order = layout == 0 ? std::vector<int>{0, 1, 2}
                           : layout == 1 ? std::vector<int>{1, 0, 2}
                           : layout == 2 ? std::vector<int>{2, 0, 1}
                                         : std::vector<int>{3, 1, 2};
    const int frame = 6, pad = (layout == 1 || layout == 2) ? g + frame : 3 * g + frame + 10;
    int rowW = 0;
    for (std::size_t i = 0; i < order.size(); ++i)
        rowW += (i ? g : 0) + (order[i] == 0 ? bw : order[i] == 1 ? sw : order[i] == 2 ? 2 * r : textW);
    const int header = 2 * t + 2 * frame;
    const int rowY = header + g + t + g; // the code row's top
    const int lw = std::max(rowW, 20 * t) + 2 * pad, lh = rowY + sh + 2 * (g + t) + g + pad / 2 + frame + 8;
    const int side = static_cast<int>(std::ceil(std::hypot(lw, lh))) + 24;
    cv::Mat lab(lh, lw, CV_8UC1, cv::Scalar(235));
    cv::rectangle(lab, cv::Rect(2, 2, lw - 4, lh - 4), cv::Scalar(40), 2);
    cv::rectangle(lab, cv::Rect(frame, frame, lw - 2 * frame, header - frame), cv::Scalar(60), cv::FILLED);
    cv::putText(lab, "ZENTO PARTS", cv::Point(pad, header - t / 2 - 2), cv::FONT_HERSHEY_DUPLEX, 1.3 * fs,
                cv::Scalar(235), thick + 1);
    const char* const lines[] = {"Art. No. 4 021 337 - M8 hex nuts DIN 934 zinc plated",
                                 "Qty 500   Lot A23-0917   EXP 2027-09-17   Made in EU",
                                 "Store dry. Batch 7731/42 checked 2026-12-16 QC ok"};
    auto text = [&](const cv::Rect& box, const char* s) {
        cv::Mat roi = lab(box & cv::Rect(0, 0, lw, lh));
        cv::putText(roi, s, cv::Point(0, t), cv::FONT_HERSHEY_SIMPLEX, fs, cv::Scalar(30), thick);
    };
    const int inner = lw - 2 * frame - 4;
    text(cv::Rect(frame + 4, header + g, inner, t + t / 2), lines[0]);
    text(cv::Rect(frame + 4, rowY + sh + g, inner, t + t / 2), lines[1]);
    text(cv::Rect(frame + 4, rowY + sh + 2 * g + t, inner, t + t / 2), lines[2]);
    int x = pad;
    cv::Point symbolCentre;
    for (const int item : order) {
        if (item == 0) {
            for (int c = 0; c < ean.width(); ++c)
                if (ean.get(c, 0))
                    cv::rectangle(lab, cv::Rect(x + c * bm, rowY, bm, sh), cv::Scalar(25), cv::FILLED);
            x += bw;
        } else if (item == 1) {
            Style st;
            st.module = module;
            st.cx = x + sw / 2.0;
            st.cy = rowY + sh / 2.0;
            st.light = 235;
            draw(lab, m, st);
            symbolCentre = cv::Point(x + sw / 2, rowY + sh / 2);
            x += sw;
        } else if (item == 2) {
            cv::circle(lab, cv::Point(x + r, rowY + sh / 2), r, cv::Scalar(95), cv::FILLED);
            cv::circle(lab, cv::Point(x + r, rowY + sh / 2), r * 2 / 3, cv::Scalar(170), std::max(1, r / 8));
            x += 2 * r;
        } else {
            for (int k = 0; (k + 1) * (t + t / 2) <= sh + t / 2; ++k)
                text(cv::Rect(x, rowY + k * (t + t / 2), textW, t + t / 2), lines[k % 3]);
            x += textW;
        }
        x += g;
    }
    (void)symbolCentre;
    cv::Mat img(side, side, CV_8UC1, cv::Scalar(120));
    lab.copyTo(img(cv::Rect((side - lw) / 2, (side - lh) / 2, lw, lh)));
    if (angle != 0) {
        const cv::Mat rot = cv::getRotationMatrix2D(cv::Point2f(side / 2.0f, side / 2.0f), angle, 1.0);
        cv::warpAffine(img, img, rot, img.size(), cv::INTER_LINEAR, cv::BORDER_CONSTANT, cv::Scalar(120));
    }
    Style st;
    st.noise = noise;
    st.seed = static_cast<unsigned>(layout * 100 + angle);
    degrade(img, st);
    return img;
}

} // namespace dcscene
