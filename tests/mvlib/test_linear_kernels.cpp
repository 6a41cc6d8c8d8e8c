// The vector kernels of the linear-code reader against its plain C++ path: the
// cell tensor bit for bit at every level on frames whose widths leave every
// kind of remainder, the grey steps along the bar height's lines against a sum
// per pixel, and whole reads alike at every level; a symbol region's runs
// against the mask OpenCV fills for its corners.

#include "linear_cell_tensor.h"
#include "linear_line_steps.h"
#include "polygon_runs.h"
#include "LinearCodes.h"

#include <mvlib/mvlib.h>
#include <mvlib/simd.h>

#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace {

// The levels this processor runs, plain C++ first.
std::vector<mv::SimdLevel> levels()
{
    const mv::SimdLevel before = mv::set_simd_limit(mv::SimdLevel::Avx2);
    const mv::SimdLevel top = mv::simd_level();
    mv::set_simd_limit(before);
    std::vector<mv::SimdLevel> out;
    for (int l = 0; l <= static_cast<int>(top); ++l)
        out.push_back(static_cast<mv::SimdLevel>(l));
    return out;
}

bool sameBits(const cv::Mat& a, const cv::Mat& b)
{
    if (a.size() != b.size() || a.type() != b.type())
        return false;
    for (int y = 0; y < a.rows; ++y)
        if (std::memcmp(a.ptr(y), b.ptr(y), a.cols * a.elemSize()) != 0)
            return false;
    return true;
}

struct Tensor {
    cv::Mat xx, yy, xy;
};

Tensor tensorOf(const cv::Mat& grey, int f, mv::SimdLevel level)
{
    Tensor t;
    mv::linear::scan::cellTensor(grey, f, (grey.rows - 2) / f, (grey.cols - 2) / f, &t.xx, &t.yy, &t.xy, level);
    return t;
}

TEST(LinearCellTensor, EveryLevelGivesThePlainSums)
{
    enum Content { Noise, Extremes, Bars };
    struct Case {
        int rows, cols;
        Content content;
    };
    // Widths around the 16- and 32-pixel blocks; extremes reach the largest
    // derivatives of both signs.
    const Case cases[] = {{8, 8, Noise},      {9, 37, Noise},   {40, 66, Extremes}, {35, 67, Bars},
                          {50, 131, Noise},   {61, 130, Bars},  {240, 320, Noise},  {27, 703, Extremes},
                          {101, 1027, Noise}, {12, 258, Extremes}};
    for (const Case& c : cases) {
        cv::Mat img(c.rows, c.cols, CV_8UC1);
        cv::RNG rng(c.rows * 1000 + c.cols);
        if (c.content == Noise)
            rng.fill(img, cv::RNG::UNIFORM, 0, 256);
        for (int y = 0; y < img.rows; ++y)
            for (int x = 0; x < img.cols; ++x) {
                if (c.content == Extremes)
                    img.at<std::uint8_t>(y, x) = ((x / 3 + y / 2 + (x * y) % 5) % 2) ? 255 : 0;
                if (c.content == Bars)
                    img.at<std::uint8_t>(y, x) = ((x + y / 4) / 3) % 2 ? 220 : 30;
            }
        for (int f : {2, 4}) {
            if ((c.rows - 2) / f < 1 || (c.cols - 2) / f < 1)
                continue;
            const Tensor plain = tensorOf(img, f, mv::SimdLevel::Scalar);
            for (mv::SimdLevel level : levels()) {
                const Tensor t = tensorOf(img, f, level);
                EXPECT_TRUE(sameBits(plain.xx, t.xx) && sameBits(plain.yy, t.yy) && sameBits(plain.xy, t.xy))
                    << c.cols << "x" << c.rows << " cells " << f << " level " << static_cast<int>(level);
            }
        }
    }
}

TEST(LinearCellTensor, MeansOfScaledScharrProducts)
{
    // A ramp rising one grey level per column: Scharr 32 / 16 = 2 across, 0 along.
    cv::Mat ramp(20, 70, CV_8UC1);
    for (int y = 0; y < ramp.rows; ++y)
        for (int x = 0; x < ramp.cols; ++x)
            ramp.at<std::uint8_t>(y, x) = static_cast<std::uint8_t>(40 + x);
    // The same turned a quarter: 0 across, 2 along; falling: -2 and a negative product.
    cv::Mat turned = ramp.t(), falling;
    cv::flip(ramp, falling, 1);
    cv::Mat diagonal(40, 40, CV_8UC1);
    for (int y = 0; y < diagonal.rows; ++y)
        for (int x = 0; x < diagonal.cols; ++x)
            diagonal.at<std::uint8_t>(y, x) = static_cast<std::uint8_t>(60 + x - y);
    struct Case {
        const cv::Mat* img;
        float xx, yy, xy;
    };
    const Case cases[] = {{&ramp, 4, 0, 0}, {&turned, 0, 4, 0}, {&falling, 4, 0, 0}, {&diagonal, 4, 4, -4}};
    for (const Case& c : cases)
        for (int f : {2, 4})
            for (mv::SimdLevel level : levels()) {
                const Tensor t = tensorOf(*c.img, f, level);
                for (const auto& [m, want] : {std::pair<const cv::Mat*, float>{&t.xx, c.xx}, {&t.yy, c.yy}, {&t.xy, c.xy}}) {
                    double lo = 0, hi = 0;
                    cv::minMaxLoc(*m, &lo, &hi);
                    EXPECT_EQ(lo, want) << f << " " << static_cast<int>(level);
                    EXPECT_EQ(hi, want) << f << " " << static_cast<int>(level);
                }
            }
}

TEST(LinearCellTensor, SmoothingIsTheBoxFilterBitForBit)
{
    struct Case {
        int rows, cols, win;
    };
    // Windows wider than the grid reflect more than once, a grid of one row or column
    // not at all; the largest sums come from the largest tensor values (four samples of
    // 255 squared, as quarters).
    const Case cases[] = {{3, 3, 3},     {3, 7, 25},  {2, 9, 13},  {17, 40, 5}, {119, 159, 9},
                          {60, 200, 25}, {127, 33, 11}, {1, 6, 3}, {5, 1, 7}};
    for (const Case& c : cases) {
        cv::Mat m[3];
        cv::RNG rng(c.rows * 31 + c.win);
        for (cv::Mat& x : m) {
            cv::Mat quarters(c.rows, c.cols, CV_32S);
            rng.fill(quarters, cv::RNG::UNIFORM, -260100, 260101);
            quarters.at<int>(0, 0) = 260100;
            quarters.convertTo(x, CV_32F, 0.25);
        }
        for (mv::SimdLevel level : levels()) {
            cv::Mat got[3];
            mv::linear::scan::smoothCells(m[0], m[1], m[2], c.win, &got[0], &got[1], &got[2], level);
            // As the localisation calls it: into the inner cells of matrices with a
            // border cell (left as it was), the row sums in a lent buffer.
            cv::Mat framed[3], inner[3];
            for (int i = 0; i < 3; ++i) {
                framed[i] = cv::Mat(c.rows + 2, c.cols + 2, CV_32F, cv::Scalar(-7.0f));
                inner[i] = framed[i](cv::Rect(1, 1, c.cols, c.rows));
            }
            std::vector<int> rowSums(static_cast<std::size_t>(c.rows) * c.cols);
            mv::linear::scan::smoothCells(m[0], m[1], m[2], c.win, &inner[0], &inner[1], &inner[2], level,
                                          rowSums.data());
            for (int i = 0; i < 3; ++i) {
                cv::Mat want;
                cv::boxFilter(m[i], want, -1, cv::Size(c.win, c.win));
                EXPECT_TRUE(sameBits(want, got[i]))
                    << c.rows << "x" << c.cols << " window " << c.win << " level " << static_cast<int>(level);
                EXPECT_TRUE(sameBits(want, framed[i](cv::Rect(1, 1, c.cols, c.rows))))
                    << c.rows << "x" << c.cols << " window " << c.win << " level " << static_cast<int>(level) << " framed";
                framed[i](cv::Rect(1, 1, c.cols, c.rows)).setTo(-7.0f);
                EXPECT_EQ(cv::countNonZero(framed[i] != -7.0f), 0) << "border written";
            }
        }
    }
}

TEST(LinearCellTensor, StreamedSmoothingIsThatOfTheWholeTensor)
{
    struct Case {
        int rows, cols, f, win;
    };
    // Grids shorter than the window (the ring holds every row), as tall as it and
    // taller; windows that reflect at both ends; both cell sizes.
    const Case cases[] = {{8, 8, 2, 3},     {9, 37, 2, 25},   {30, 40, 2, 13}, {54, 66, 2, 25},
                          {61, 130, 4, 13}, {240, 320, 2, 25}, {27, 703, 4, 3}, {101, 1027, 4, 11}};
    for (const Case& c : cases) {
        cv::Mat img(c.rows, c.cols, CV_8UC1);
        cv::RNG rng(c.rows * 1000 + c.cols);
        rng.fill(img, cv::RNG::UNIFORM, 0, 256);
        for (int y = 0; y < img.rows; y += 3)
            for (int x = 0; x < img.cols; ++x)
                img.at<std::uint8_t>(y, x) = ((x + y / 4) / 3) % 2 ? 255 : 0;
        const int rows = (c.rows - 2) / c.f, cols = (c.cols - 2) / c.f;
        for (mv::SimdLevel level : levels()) {
            const Tensor t = tensorOf(img, c.f, level);
            cv::Mat want[3], got[3];
            mv::linear::scan::smoothCells(t.xx, t.yy, t.xy, c.win, &want[0], &want[1], &want[2], level);
            mv::linear::scan::smoothedCellTensor(img, c.f, rows, cols, c.win, &got[0], &got[1], &got[2], level);
            for (int i = 0; i < 3; ++i)
                EXPECT_TRUE(sameBits(want[i], got[i])) << c.rows << "x" << c.cols << " cells " << c.f << " window "
                                                       << c.win << " level " << static_cast<int>(level) << " plane " << i;
            // a span of a row at a time, as the bands take them
            std::vector<float> row(3 * static_cast<std::size_t>(cols), -1.0f);
            for (int k = 0; k < 20; ++k) {
                const int y = rng.uniform(0, rows), c0 = rng.uniform(0, cols), c1 = rng.uniform(c0, cols + 1);
                float* xx = row.data();
                float* yy = xx + cols;
                float* xy = yy + cols;
                mv::linear::scan::cellTensorRow(img, c.f, y, c0, c1, xx, yy, xy, level);
                for (int x = c0; x < c1; ++x)
                    EXPECT_TRUE(xx[x] == t.xx.at<float>(y, x) && yy[x] == t.yy.at<float>(y, x) &&
                                xy[x] == t.xy.at<float>(y, x))
                        << c.rows << "x" << c.cols << " cell " << y << "," << x << " of " << c0 << ".." << c1;
            }
        }
    }
}

// The steps along a line as the bar height measures them, pixel by pixel.
long long plainSteps(const cv::Mat& grey, double x0, double y0, const std::vector<double>& tdx,
                     const std::vector<double>& tdy)
{
    long long sum = 0;
    int prev = -1;
    for (std::size_t t = 0; t < tdx.size(); ++t) {
        const int v = grey.at<std::uint8_t>(static_cast<int>(y0 + tdy[t]), static_cast<int>(x0 + tdx[t]));
        if (prev >= 0)
            sum += std::abs(v - prev);
        prev = v;
    }
    return sum;
}

TEST(LinearLineSteps, EveryLevelGivesTheSumPerPixel)
{
    // Noise and bars; directions along a row (exactly, within the stretches' reach of
    // 1/16 and just beyond it, both ways), slanted and steep ones; lengths around the
    // blocks and stretches; lines through the image's first and last row and column.
    cv::Mat noise(97, 611, CV_8UC1), bars(noise.size(), CV_8UC1);
    cv::RNG rng(29);
    rng.fill(noise, cv::RNG::UNIFORM, 0, 256);
    for (int y = 0; y < bars.rows; ++y)
        for (int x = 0; x < bars.cols; ++x)
            bars.at<std::uint8_t>(y, x) = ((x + y / 7) / 3) % 2 ? (x % 5 == 0 ? 255 : 200) : 0;
    const double angles[] = {0, 180, 0.01, -0.4, 1, 2.5, 3.2, 3.7, 179.2, 181.5, 358, 17, 40, 90, 135, 268, 300};
    const int lengths[] = {2, 3, 16, 17, 32, 33, 150, 520};
    for (const cv::Mat* img : {&noise, &bars})
        for (double a : angles)
            for (int n : lengths) {
                const double dx = std::cos(a * CV_PI / 180), dy = std::sin(a * CV_PI / 180);
                std::vector<double> tdx(static_cast<std::size_t>(n)), tdy(tdx.size());
                for (int t = 0; t < n; ++t) {
                    tdx[static_cast<std::size_t>(t)] = t * dx;
                    tdy[static_cast<std::size_t>(t)] = t * dy;
                }
                const double xMax = img->cols - 1.001, yMax = img->rows - 1.001;
                for (int k = 0; k < 12; ++k) {
                    // Start points on a grid (the first row and column among them), kept
                    // where the whole line lies inside the image.
                    const double x0 = k == 0 ? 0.0 : rng.uniform(0.0, xMax), y0 = k < 2 ? 0.0 : rng.uniform(0.0, yMax);
                    const double xb = x0 + tdx.back(), yb = y0 + tdy.back();
                    if (std::min(x0, xb) < 0 || std::min(y0, yb) < 0 || std::max(x0, xb) > xMax ||
                        std::max(y0, yb) > yMax)
                        continue;
                    const long long want = plainSteps(*img, x0, y0, tdx, tdy);
                    const double whole = static_cast<double>(want) / (n - 1);
                    for (mv::SimdLevel level : levels()) {
                        const auto steps = [&](double above) {
                            return mv::linear::scan::lineSteps(*img, x0, y0, dx, dy, tdx.data(), tdy.data(), n, above,
                                                               level);
                        };
                        EXPECT_EQ(steps(HUGE_VAL), whole) << a << " deg, " << n << " px, level " << static_cast<int>(level);
                        // The same sum where the way is chosen once for the direction.
                        const mv::linear::scan::LineSteps direction(*img, dx, dy, level);
                        EXPECT_EQ(direction.sum(x0, y0, xb, yb, tdx.data(), tdy.data(), n, LLONG_MAX), want)
                            << a << " deg, " << n << " px, level " << static_cast<int>(level);
                        // Compared with a limit, the line passes it exactly when its whole mean does.
                        for (double above : {0.5 * whole, whole, 0.99 * whole})
                            EXPECT_EQ(steps(above) > above, whole > above)
                                << a << " deg, " << n << " px, level " << static_cast<int>(level);
                    }
                }
            }
}

TEST(LinearLineSteps, ReachingCountsTheLinesThatPassInARow)
{
    // Bars in a band of rows on a faint ground: parallel lines a pixel apart across them
    // pass inside the band, fall short beyond it or leave the image. Narrow bars (every
    // other pixel misses steps) and wide ones, each line told first from every other
    // pixel or not: the count and the stop agree with sums pixel by pixel at every level.
    for (const int width : {1, 3}) {
        cv::Mat img(90, 400, CV_8UC1);
        cv::RNG rng(31);
        rng.fill(img, cv::RNG::UNIFORM, 100, 108);
        for (int y = 25; y < 65; ++y)
            for (int x = 0; x < img.cols; ++x)
                if ((x / width) % 3 == 0)
                    img.at<std::uint8_t>(y, x) = 20;
        for (const double a : {0.0, 2.0, 10.0, -17.0, 25.0, 170.0, 200.0}) {
            const double dx = std::cos(a * CV_PI / 180), dy = std::sin(a * CV_PI / 180), px = -dy, py = dx;
            const int n = 150, half = (n + 1) / 2;
            std::vector<double> tdx(n), tdy(n), tdx2(half), tdy2(half), offs;
            for (int t = 0; t < n; ++t) {
                tdx[static_cast<std::size_t>(t)] = t * dx;
                tdy[static_cast<std::size_t>(t)] = t * dy;
            }
            for (int j = 0; j < half; ++j) {
                tdx2[static_cast<std::size_t>(j)] = tdx[static_cast<std::size_t>(2 * j)];
                tdy2[static_cast<std::size_t>(j)] = tdy[static_cast<std::size_t>(2 * j)];
            }
            for (double v = -60.3; v <= 60; v += 1.0)
                offs.push_back(v);
            const double ax = 200 - 75 * dx, ay = 45 - 75 * dy, xMax = img.cols - 1.001, yMax = img.rows - 1.001;
            const long mid = static_cast<long>(offs.size() / 2);
            const auto inside = [&](long i, double* x0, double* y0) {
                *x0 = ax + offs[static_cast<std::size_t>(i)] * px;
                *y0 = ay + offs[static_cast<std::size_t>(i)] * py;
                const double xb = *x0 + tdx.back(), yb = *y0 + tdy.back();
                return std::min(*x0, xb) >= 0 && std::min(*y0, yb) >= 0 && std::max(*x0, xb) <= xMax &&
                       std::max(*y0, yb) <= yMax;
            };
            double x0 = 0, y0 = 0;
            ASSERT_TRUE(inside(mid, &x0, &y0)) << a << " deg";
            const long long limit =
                mv::linear::scan::stepLimit(0.4 * static_cast<double>(plainSteps(img, x0, y0, tdx, tdy)) / (n - 1), n);
            for (const int dir : {-1, 1}) {
                const long from = mid + dir;
                const int lines = dir < 0 ? static_cast<int>(from) + 1 : static_cast<int>(offs.size() - from);
                int want = 0;
                bool wantFailed = false;
                for (long i = from; want < lines; i += dir, ++want)
                    if (!inside(i, &x0, &y0) || plainSteps(img, x0, y0, tdx, tdy) < limit) {
                        wantFailed = inside(i, &x0, &y0);
                        break;
                    }
                for (mv::SimdLevel level : levels()) {
                    const mv::linear::scan::LineSteps steps(img, dx, dy, level);
                    for (const int every : {0, half}) {
                        bool failed = !wantFailed;
                        EXPECT_EQ(steps.reaching(ax, ay, px, py, offs.data(), from, dir, lines, tdx.data(), tdy.data(),
                                                  n, tdx2.data(), tdy2.data(), every, limit, xMax, yMax, &failed),
                                  want)
                            << "bars " << width << ", " << a << " deg, way " << dir << ", level "
                            << static_cast<int>(level) << ", every other " << every;
                        EXPECT_EQ(failed, wantFailed) << "bars " << width << ", " << a << " deg, way " << dir;
                    }
                }
            }
        }
    }
}

TEST(LinearLineSteps, LimitIsTheLeastSumWhoseMeanPasses)
{
    // Means on whole sums and between them, none and every mean, lines of two pixels on.
    for (int n : {2, 3, 17, 46, 182, 521})
        for (double above : {-1.0, 0.0, 0.3, 1.0 / 3, 12.0, 12.5, 0.4 * 95.0 / 181, 254.99, 300.0, HUGE_VAL, static_cast<double>(NAN)}) {
            const long long limit = mv::linear::scan::stepLimit(above, n);
            const auto passes = [&](long long s) { return static_cast<double>(s) / (n - 1) > above; };
            if (limit == LLONG_MAX) {
                EXPECT_FALSE(passes(255LL * (n - 1))) << n << " px, above " << above;
                continue;
            }
            EXPECT_TRUE(passes(limit)) << n << " px, above " << above;
            EXPECT_TRUE(limit == 0 || !passes(limit - 1)) << n << " px, above " << above;
        }
}

struct Read {
    std::vector<std::string> texts;
    std::vector<double> geometry; // area and centre of every symbol region
    bool operator==(const Read& o) const { return texts == o.texts && geometry == o.geometry; }
};

// turned: where not 0, the image is searched in a rectangle turned by that angle
// (radians) over most of it, whose pixels the reader knows by a mask.
Read readAt(const cv::Mat& img, const char* type, mv::SimdLevel level, double turned = 0)
{
    const mv::SimdLevel before = mv::set_simd_limit(level);
    Read r;
    mv::Object image, regions;
    mv::gen_image1(&image, mv::Tuple("byte"), mv::Tuple(static_cast<long long>(img.cols)),
                   mv::Tuple(static_cast<long long>(img.rows)), img.data);
    if (turned != 0) {
        mv::Object rect, reduced;
        mv::gen_rectangle2(&rect, mv::Tuple(img.rows / 2.0), mv::Tuple(img.cols / 2.0), mv::Tuple(turned),
                           mv::Tuple(img.cols * 0.45), mv::Tuple(img.rows * 0.45));
        mv::reduce_domain(image, rect, &reduced);
        image = reduced;
    }
    mv::Tuple model, strings, area, row, col;
    mv::create_bar_code_model(mv::Tuple(), mv::Tuple(), &model);
    mv::find_bar_code(image, &regions, model, mv::Tuple(type), &strings);
    mv::clear_bar_code_model(model);
    mv::set_simd_limit(before);
    for (std::size_t i = 0; i < strings.Length(); ++i)
        r.texts.push_back(strings.S(i));
    mv::area_center(regions, &area, &row, &col);
    for (std::size_t i = 0; i < area.Length(); ++i)
        r.geometry.insert(r.geometry.end(), {area.D(i), row.D(i), col.D(i)});
    return r;
}

// A symbol drawn at 2.5 pixels a module on a blurred noisy ground, its centre shifted by (dx, dy).
cv::Mat drawnFrame(int cols, int rows, ZXing::BarcodeFormat format, const char* text, double angle, double dx = 0,
                   double dy = 0)
{
    cv::Mat img(rows, cols, CV_8UC1);
    cv::RNG rng(cols);
    rng.fill(img, cv::RNG::UNIFORM, 150, 230);
    cv::GaussianBlur(img, img, cv::Size(0, 0), 1.5);
    lincodes::Look k;
    k.module = 2.5;
    k.angleDeg = angle;
    k.cx = cols / 2.0 + dx;
    k.cy = rows / 2.0 + dy;
    lincodes::draw(img, lincodes::fromWriter(format, text), k);
    return img;
}

TEST(LinearCellTensor, ReadsAlikeAtEveryLevel)
{
    struct Case {
        int cols, rows;
        ZXing::BarcodeFormat format;
        const char* type;
        const char* text;
        double angle;
    };
    // Both cell sizes (frames up to 700 pixels and larger), odd widths.
    const Case cases[] = {{331, 247, ZXing::BarcodeFormat::EAN13, "EAN-13", "4006381333931", 20},
                          {645, 483, ZXing::BarcodeFormat::Code128, "Code 128", "LEVEL-7", 100},
                          {333, 251, ZXing::BarcodeFormat::UPCA, "UPC-A", "036000291452", 190},
                          {1021, 771, ZXing::BarcodeFormat::Code39, "Code 39", "K42", 250}};
    for (const Case& c : cases) {
        cv::Mat img = drawnFrame(c.cols, c.rows, c.format, c.text, c.angle, 5, -3);
        lincodes::Look d;
        d.noise = 5;
        lincodes::degrade(img, d);
        const Read plain = readAt(img, c.type, mv::SimdLevel::Scalar);
        ASSERT_EQ(plain.texts, std::vector<std::string>{c.text}) << c.type;
        for (mv::SimdLevel level : levels())
            EXPECT_TRUE(readAt(img, c.type, level) == plain) << c.type << " level " << static_cast<int>(level);
        // in a turned domain, known by a mask
        const Read masked = readAt(img, c.type, mv::SimdLevel::Scalar, 0.1);
        for (mv::SimdLevel level : levels())
            EXPECT_TRUE(readAt(img, c.type, level, 0.1) == masked)
                << c.type << " turned domain, level " << static_cast<int>(level);
    }
}

// The localisation keeps its arrays per thread, laid out anew for every frame: a
// frame reads as in a new thread after frames of other sizes in the same one (its
// grid narrower, wider, taller, of the other cell size; its domain a turned mask).
TEST(LinearCellTensor, ReadsAsInANewThreadAfterOtherFrames)
{
    struct Case {
        int cols, rows;
        ZXing::BarcodeFormat format;
        const char* type;
        const char* text;
        double angle, turned;
    };
    // turned, so that the packaged decoder's own scan of the rows reads nothing
    const Case cases[] = {{331, 247, ZXing::BarcodeFormat::EAN13, "EAN-13", "4006381333931", 35, 0},
                          {1021, 771, ZXing::BarcodeFormat::Code39, "Code 39", "K42", 215, 0},
                          {645, 483, ZXing::BarcodeFormat::Code128, "Code 128", "LEVEL-7", 120, 0.1},
                          {203, 611, ZXing::BarcodeFormat::UPCA, "UPC-A", "036000291452", 60, 0}};
    std::vector<cv::Mat> frames;
    std::vector<Read> alone(std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        frames.push_back(drawnFrame(c.cols, c.rows, c.format, c.text, c.angle));
        std::thread([&, i] { alone[i] = readAt(frames[i], c.type, mv::simd_level(), c.turned); }).join();
        ASSERT_EQ(alone[i].texts, std::vector<std::string>{c.text}) << c.type;
    }
    for (const std::size_t i : {2, 0, 1, 0, 3, 2, 1, 3}) {
        const Case& c = cases[i];
        EXPECT_TRUE(readAt(frames[i], c.type, mv::simd_level(), c.turned) == alone[i]) << c.type;
    }
}

// The polygon's runs without a mask are those of cv::fillConvexPoly's mask: random
// quadrilaterals (convex, folded, with repeated or collinear corners, thin and
// steep or flat), triangles and pentagons, corners on the border and outside it.
TEST(SymbolRegion, RunsAreThoseOfTheFilledPolygon)
{
    cv::RNG rng(20261216);
    int checked = 0;
    for (int t = 0; t < 3000; ++t) {
        const int width = 1 + rng.uniform(0, t % 3 == 0 ? 12 : 400), height = 1 + rng.uniform(0, t % 5 == 0 ? 12 : 300);
        const int n = t % 10 == 0 ? 3 : (t % 10 == 1 ? 5 : 4);
        std::vector<cv::Point> v(static_cast<std::size_t>(n));
        const bool outside = t % 50 == 0;
        for (cv::Point& p : v) {
            p.x = outside ? rng.uniform(-20, width + 20) : rng.uniform(0, width);
            p.y = outside ? rng.uniform(-20, height + 20) : rng.uniform(0, height);
        }
        if (t % 7 == 0)
            v[2] = v[1]; // a repeated corner
        if (t % 11 == 0 && n >= 3) { // three corners in line
            v[2].x = std::clamp(2 * v[1].x - v[0].x, 0, width - 1);
            v[2].y = std::clamp(2 * v[1].y - v[0].y, 0, height - 1);
        }
        cv::Mat mask(height, width, CV_8UC1, cv::Scalar(0));
        cv::fillConvexPoly(mask, v, cv::Scalar(1));
        std::vector<mv::Run> want;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (mask.at<std::uint8_t>(y, x) && (x == 0 || !mask.at<std::uint8_t>(y, x - 1))) {
                    int e = x;
                    while (e + 1 < width && mask.at<std::uint8_t>(y, e + 1))
                        ++e;
                    want.push_back({y, x, e});
                }
        std::vector<mv::Run> got;
        mv::convexPolyRuns(v.data(), n, width, height, &got);
        bool same = got.size() == want.size();
        for (std::size_t i = 0; same && i < got.size(); ++i)
            same = got[i].row == want[i].row && got[i].cb == want[i].cb && got[i].ce == want[i].ce;
        EXPECT_TRUE(same) << "case " << t << ": " << width << "x" << height << " " << cv::Mat(v).reshape(1, 1);
        if (!same)
            break;
        ++checked;
    }
    EXPECT_EQ(checked, 3000);
}

} // namespace
