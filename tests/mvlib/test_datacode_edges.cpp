// The dominant edge direction of a data code window at every kernel level against a
// plain histogram of the documented bins (atan2f's whole degree modulo 90 of every
// Sobel gradient of squared magnitude 1600 or more, summed in pixel order): edges at
// every angle, axes and diagonals, blur, odd widths, windows shrunk before measuring and
// thin ones that shrink to nothing. The warps against OpenCV's, the binarization against
// a plain rule per pixel and the library's own reads, the shrink against OpenCV's area resize.

#include "datacode_find_internal.h"

#include <mvlib/simd.h>

#include <gtest/gtest.h>

#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>
#include <ZXing/ReadBarcode.h>
#include <ZXing/TextUtfEncoding.h>

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

double referenceAngle(const cv::Mat& window, bool wholeBlocks)
{
    cv::Mat win = window;
    const int longest = std::max(window.cols, window.rows);
    if (longest > 1024 && wholeBlocks) {
        // Whole blocks of s x s pixels, the last partial block left out.
        const int s = std::min(std::max(2, (longest + 128) / 256), std::min(window.cols, window.rows));
        if (s > 1)
            cv::resize(window(cv::Rect(0, 0, window.cols / s * s, window.rows / s * s)), win,
                       cv::Size(window.cols / s, window.rows / s), 0, 0, cv::INTER_AREA);
    } else if (longest > 320) {
        const double f = 256.0 / longest;
        if (cvRound(window.cols * f) < 3 || cvRound(window.rows * f) < 3)
            return -1; // no inner pixel once shrunk
        cv::resize(window, win, cv::Size(), f, f, cv::INTER_AREA);
    }
    double hist[90] = {0};
    double total = 0;
    for (int y = 1; y + 1 < win.rows; ++y)
        for (int x = 1; x + 1 < win.cols; ++x) {
            auto at = [&](int dy, int dx) { return static_cast<int>(win.at<std::uint8_t>(y + dy, x + dx)); };
            const int gx = at(-1, 1) + 2 * at(0, 1) + at(1, 1) - at(-1, -1) - 2 * at(0, -1) - at(1, -1);
            const int gy = at(1, -1) + 2 * at(1, 0) + at(1, 1) - at(-1, -1) - 2 * at(-1, 0) - at(-1, 1);
            const int sq = gx * gx + gy * gy;
            if (sq < 1600)
                continue;
            double a = std::atan2(static_cast<float>(gy), static_cast<float>(gx)) * 180.0 / CV_PI + 360.0;
            a = std::fmod(a, 90.0);
            const double m = std::sqrt(static_cast<float>(sq));
            hist[static_cast<int>(a) % 90] += m;
            total += m;
        }
    if (total <= 0)
        return -1;
    int best = 0;
    double bestSum = -1;
    for (int i = 0; i < 90; ++i) {
        const double sum = hist[(i + 89) % 90] + 2 * hist[i] + hist[(i + 1) % 90];
        if (sum > bestSum) {
            bestSum = sum;
            best = i;
        }
    }
    return best + 0.5;
}

cv::Mat scene(const cv::Size& size, int kind, cv::RNG& rng)
{
    cv::Mat m(size, CV_8UC1, cv::Scalar(rng.uniform(150, 230)));
    switch (kind) {
    case 0: // lines and blocks at any angle
        for (int i = 0; i < 12; ++i) {
            const cv::Point a(rng.uniform(0, size.width), rng.uniform(0, size.height));
            const cv::Point b(rng.uniform(0, size.width), rng.uniform(0, size.height));
            if (i % 3 == 0)
                cv::rectangle(m, a, b, cv::Scalar(40), cv::FILLED);
            else
                cv::line(m, a, b, cv::Scalar(rng.uniform(0, 120)), rng.uniform(1, 5), cv::LINE_AA);
        }
        break;
    case 1: { // a checkerboard turned by a random angle, blurred
        const double angle = rng.uniform(0.0, 90.0) * CV_PI / 180, cell = rng.uniform(3.0, 12.0);
        for (int y = 0; y < size.height; ++y)
            for (int x = 0; x < size.width; ++x) {
                const double u = (x * std::cos(angle) + y * std::sin(angle)) / cell;
                const double v = (-x * std::sin(angle) + y * std::cos(angle)) / cell;
                m.at<std::uint8_t>(y, x) = (static_cast<int>(std::floor(u)) + static_cast<int>(std::floor(v))) % 2 ? 30 : 220;
            }
        cv::GaussianBlur(m, m, cv::Size(0, 0), rng.uniform(0.5, 2.0));
        break;
    }
    case 2: // noise: gradients of every direction and length
        rng.fill(m, cv::RNG::UNIFORM, 0, 256);
        break;
    default: // steps along the axes and the diagonals
        for (int i = 0; i < 6; ++i) {
            const int x = rng.uniform(0, size.width), y = rng.uniform(0, size.height);
            cv::rectangle(m, cv::Point(x, y), cv::Point(x + rng.uniform(2, 40), y + rng.uniform(2, 40)),
                          cv::Scalar(rng.uniform(0, 256)), cv::FILLED);
            cv::line(m, cv::Point(x, 0), cv::Point(x + size.height, size.height), cv::Scalar(rng.uniform(0, 256)), 3);
        }
        break;
    }
    return m;
}

TEST(DataCodeEdges, EveryLevelMeasuresTheDocumentedDirection)
{
    const cv::Size sizes[] = {{3, 3},     {9, 5},     {10, 40},    {17, 23},    {64, 48},     {131, 77},
                              {320, 240}, {333, 200}, {600, 450}, {1000, 700}, {1200, 700}, {1100, 13},
                              {1100, 2}, {2, 900},  {700, 4}};
    cv::RNG rng(20261216);
    const mv::SimdLevel top = mv::simd_level();
    for (const cv::Size& size : sizes)
        for (int kind = 0; kind < 4; ++kind)
            for (int round = 0; round < 3; ++round) {
                const cv::Mat img = scene(size, kind, rng);
                for (const bool blocks : {false, true}) {
                    const double expected = referenceAngle(img, blocks);
                    for (mv::SimdLevel level : {mv::SimdLevel::Scalar, mv::SimdLevel::Sse2, mv::SimdLevel::Avx2}) {
                        if (level > top)
                            continue;
                        const mv::SimdLevel before = mv::set_simd_limit(level);
                        const double got = mv::dc::edgeAngle(img, blocks);
                        mv::set_simd_limit(before);
                        ASSERT_EQ(got, expected) << size.width << "x" << size.height << ", scene " << kind << ", level "
                                                 << static_cast<int>(level) << ", whole blocks " << blocks;
                    }
                }
            }
}

TEST(DataCodeEdges, TurnedViewIsOpenCvsWarp)
{
    // Turns about the centre into the diagonal's square (the turned look's view), and
    // general maps: scaled, sheared, shifted by whole and half pixels, the identity;
    // each at every kernel level.
    cv::RNG rng(7);
    const cv::Size sizes[] = {{2, 2}, {1, 9}, {31, 17}, {64, 64}, {320, 240}, {97, 203}};
    for (const cv::Size& size : sizes)
        for (int round = 0; round < 12; ++round) {
            // Every third one a window of a larger image, as the search passes them.
            const cv::Mat whole = scene(round % 3 ? size : size + cv::Size(5, 3), round % 4, rng);
            const cv::Mat img = whole(cv::Rect(round % 3 ? 0 : 2, round % 3 ? 0 : 1, size.width, size.height));
            cv::Matx23d m;
            cv::Size out;
            if (round < 8) {
                const double angle = round == 0 ? 0.0 : round == 1 ? 90.0 : rng.uniform(-180.0, 180.0);
                const double diag = std::hypot(size.width, size.height);
                out = cv::Size(static_cast<int>(diag) + 2, static_cast<int>(diag) + 2);
                cv::Mat rot = cv::getRotationMatrix2D(cv::Point2f(size.width / 2.0f, size.height / 2.0f), angle, 1.0);
                rot.at<double>(0, 2) += (out.width - size.width) / 2.0;
                rot.at<double>(1, 2) += (out.height - size.height) / 2.0;
                m = cv::Matx23d(rot);
            } else {
                m = round == 8 ? cv::Matx23d(1, 0, 0, 0, 1, 0) : round == 9 ? cv::Matx23d(1, 0, 3.5, 0, 1, -2) :
                    cv::Matx23d(rng.uniform(0.3, 3.0), rng.uniform(-1.0, 1.0), rng.uniform(-50.0, 50.0),
                                rng.uniform(-1.0, 1.0), rng.uniform(0.3, 3.0), rng.uniform(-50.0, 50.0));
                out = cv::Size(rng.uniform(1, 400), rng.uniform(1, 300));
            }
            cv::Mat expected;
            cv::warpAffine(img, expected, m, out, cv::INTER_LINEAR, cv::BORDER_REPLICATE);
            for (mv::SimdLevel level : {mv::SimdLevel::Scalar, mv::SimdLevel::Avx2}) {
                if (level > mv::simd_level())
                    continue;
                const mv::SimdLevel before = mv::set_simd_limit(level);
                cv::Mat got;
                mv::dc::warpAffineReplicate(img, m, out, got);
                mv::set_simd_limit(before);
                ASSERT_EQ(got.size(), expected.size());
                ASSERT_EQ(cv::countNonZero(got != expected), 0)
                    << size.width << "x" << size.height << ", round " << round << ", level " << static_cast<int>(level);
            }
        }
}

TEST(DataCodeEdges, RectifiedViewIsOpenCvsWarp)
{
    // Quadrilaterals of any shape onto upright rectangles with a margin (the rectified
    // look's view), views narrower than a block of columns and lower than one of rows.
    cv::RNG rng(11);
    const cv::Size sizes[] = {{4, 4}, {1, 7}, {40, 13}, {200, 150}, {320, 240}};
    for (const cv::Size& size : sizes)
        for (int round = 0; round < 12; ++round) {
            const cv::Mat whole = scene(round % 3 ? size : size + cv::Size(4, 6), round % 4, rng);
            const cv::Mat img = whole(cv::Rect(round % 3 ? 0 : 3, round % 3 ? 0 : 5, size.width, size.height));
            const cv::Point2f src[4] = {
                {rng.uniform(-10.f, size.width / 2.f), rng.uniform(-10.f, size.height / 2.f)},
                {rng.uniform(size.width / 2.f, size.width + 10.f), rng.uniform(-10.f, size.height / 2.f)},
                {rng.uniform(size.width / 2.f, size.width + 10.f), rng.uniform(size.height / 2.f, size.height + 10.f)},
                {rng.uniform(-10.f, size.width / 2.f), rng.uniform(size.height / 2.f, size.height + 10.f)}};
            const float w = static_cast<float>(rng.uniform(1, 300)), h = static_cast<float>(rng.uniform(1, 200));
            const float margin = round == 0 ? 0.f : rng.uniform(0.f, 40.f);
            const cv::Point2f dst[4] = {{margin, margin}, {margin + w, margin}, {margin + w, margin + h}, {margin, margin + h}};
            const cv::Mat m = cv::getPerspectiveTransform(src, dst);
            const cv::Size out(static_cast<int>(w + 2 * margin), static_cast<int>(h + 2 * margin));
            cv::Mat expected;
            cv::warpPerspective(img, expected, m, out, cv::INTER_LINEAR, cv::BORDER_REPLICATE);
            for (mv::SimdLevel level : {mv::SimdLevel::Scalar, mv::SimdLevel::Avx2}) {
                if (level > mv::simd_level())
                    continue;
                const mv::SimdLevel before = mv::set_simd_limit(level);
                cv::Mat got;
                mv::dc::warpPerspectiveReplicate(img, cv::Matx33d(m), out, got);
                mv::set_simd_limit(before);
                ASSERT_EQ(got.size(), expected.size());
                ASSERT_EQ(cv::countNonZero(got != expected), 0)
                    << size.width << "x" << size.height << ", round " << round << ", level " << static_cast<int>(level);
            }
        }
}

} // namespace

TEST(DataCodeEdges, ShrinkIsOpenCvsAreaResize)
{
    // The edge direction's shrink of a large window to about 256 pixels across, and other
    // fractional factors down to a twentieth; windows of larger images, sizes that shrink
    // to a pixel or two, and whole factors (OpenCV's own fast path).
    cv::RNG rng(5);
    const cv::Size sizes[] = {{321, 17}, {333, 200}, {640, 480}, {753, 647}, {1000, 999}, {2, 700}, {700, 5}, {512, 384}};
    for (const cv::Size& size : sizes)
        for (int round = 0; round < 6; ++round) {
            const cv::Mat whole = scene(size + cv::Size(3, 2), round % 4, rng);
            const cv::Mat img = whole(cv::Rect(round % 2 ? 3 : 0, round % 2 ? 2 : 0, size.width, size.height));
            const double f = round == 0 ? 256.0 / std::max(size.width, size.height) : round == 1 ? 0.5 :
                             rng.uniform(0.05, 0.95);
            if (cvRound(size.width * f) < 1 || cvRound(size.height * f) < 1)
                continue;
            cv::Mat expected, got;
            cv::resize(img, expected, cv::Size(), f, f, cv::INTER_AREA);
            mv::dc::shrinkByArea(img, f, got);
            ASSERT_EQ(got.size(), expected.size());
            ASSERT_EQ(cv::countNonZero(got != expected), 0) << size.width << "x" << size.height << ", factor " << f;
        }
}

namespace {

// The library's local-average binarization, pixel by pixel: the pixel's deciding block
// (8 x 8, the last of a row or column against the far edge, the later of two overlapping
// ones), its threshold the mean black point of the 5 x 5 blocks around it (kept inside),
// each black point the block's mean, or for a block whose greys span 24 or less half its
// least grey, raised to its upper, left (twice) and upper-left neighbours' mean where
// its least grey lies below that.
cv::Mat referenceBinary(const cv::Mat& g)
{
    const int bw = (g.cols + 7) / 8, bh = (g.rows + 7) / 8;
    std::vector<std::vector<int>> point(bh, std::vector<int>(bw));
    for (int by = 0; by < bh; ++by)
        for (int bx = 0; bx < bw; ++bx) {
            const int x0 = std::min(bx * 8, g.cols - 8), y0 = std::min(by * 8, g.rows - 8);
            int sum = 0, lo = 255, hi = 0;
            for (int y = y0; y < y0 + 8; ++y)
                for (int x = x0; x < x0 + 8; ++x) {
                    const int v = g.at<std::uint8_t>(y, x);
                    sum += v;
                    lo = std::min(lo, v);
                    hi = std::max(hi, v);
                }
            int p = sum / 64;
            if (hi - lo <= 24) {
                p = lo / 2;
                if (bx > 0 && by > 0) {
                    const int around = (point[by - 1][bx] + 2 * point[by][bx - 1] + point[by - 1][bx - 1]) / 4;
                    if (lo < around)
                        p = around;
                }
            }
            point[by][bx] = p;
        }
    cv::Mat out(g.size(), CV_8UC1);
    for (int y = 0; y < g.rows; ++y)
        for (int x = 0; x < g.cols; ++x) {
            const int bx = x >= g.cols - 8 ? bw - 1 : x / 8, by = y >= g.rows - 8 ? bh - 1 : y / 8;
            const int cx = std::clamp(bx, 2, bw - 3), cy = std::clamp(by, 2, bh - 3);
            int sum = 0;
            for (int dy = -2; dy <= 2; ++dy)
                for (int dx = -2; dx <= 2; ++dx)
                    sum += point[cy + dy][cx + dx];
            out.at<std::uint8_t>(y, x) = g.at<std::uint8_t>(y, x) <= sum / 25 ? 0 : 255;
        }
    return out;
}

std::string readings(const cv::Mat& img, ZXing::BarcodeFormat format, ZXing::Binarizer binarizer)
{
    ZXing::DecodeHints hints;
    hints.setFormats(format);
    hints.setTryHarder(true);
    hints.setTryDownscale(false);
    hints.setBinarizer(binarizer);
    std::string all;
    const ZXing::ImageView view(img.ptr<std::uint8_t>(0), img.cols, img.rows, ZXing::ImageFormat::Lum,
                                static_cast<int>(img.step[0]));
    for (const ZXing::Result& r : ZXing::ReadBarcodes(view, hints)) {
        all += ZXing::TextUtfEncoding::ToUtf8(r.text()) + " @";
        for (int i = 0; i < 4; ++i)
            all += " " + std::to_string(r.position()[i].x) + "," + std::to_string(r.position()[i].y);
        all += "\n";
    }
    return all;
}

} // namespace

TEST(DataCodeEdges, BinarizationIsTheLibrarysOwn)
{
    // Symbols of each 2-D kind drawn small and large, turned, blurred, faint, on ground
    // that varies, in windows of larger images (a row step of their own), at the least
    // size the library binarizes by blocks and at sizes no multiple of the block's: the
    // plain rule's pixels (of the image and of its inverted copy), and what the library
    // reads from them through its plain threshold is what it reads with its own binarization.
    struct Case {
        ZXing::BarcodeFormat format;
        int module, angle, blur, contrast;
        cv::Size size;
    };
    const Case cases[] = {
        {ZXing::BarcodeFormat::DataMatrix, 1, 0, 0, 200, {40, 40}},
        {ZXing::BarcodeFormat::DataMatrix, 2, 90, 0, 150, {41, 70}},
        {ZXing::BarcodeFormat::DataMatrix, 3, 17, 1, 120, {97, 83}},
        {ZXing::BarcodeFormat::DataMatrix, 6, 33, 2, 60, {301, 247}},
        {ZXing::BarcodeFormat::DataMatrix, 4, 61, 1, 90, {259, 263}},
        {ZXing::BarcodeFormat::DataMatrix, 2, 5, 0, 30, {129, 129}},
        {ZXing::BarcodeFormat::QRCode, 3, 0, 0, 200, {121, 117}},
        {ZXing::BarcodeFormat::QRCode, 5, 40, 2, 80, {333, 301}},
        {ZXing::BarcodeFormat::QRCode, 2, 12, 1, 40, {155, 141}},
        {ZXing::BarcodeFormat::QRCode, 4, 180, 1, 100, {203, 195}},
        {ZXing::BarcodeFormat::PDF417, 2, 0, 0, 200, {403, 181}},
        {ZXing::BarcodeFormat::PDF417, 3, 4, 1, 70, {555, 203}},
        {ZXing::BarcodeFormat::PDF417, 2, 90, 0, 120, {150, 431}},
    };
    cv::RNG rng(1612);
    int read = 0;
    for (const Case& c : cases) {
        const ZXing::BitMatrix bits =
            ZXing::MultiFormatWriter(c.format).setMargin(2).encode(std::string("Zento 4711 binarized"), 0, 0);
        const ZXing::Matrix<std::uint8_t> m = ZXing::ToMatrix<std::uint8_t>(bits);
        cv::Mat symbol(m.height(), m.width(), CV_8UC1, const_cast<std::uint8_t*>(m.data()));
        cv::resize(symbol, symbol, cv::Size(), c.module, c.module, cv::INTER_NEAREST);
        symbol.convertTo(symbol, CV_8U, c.contrast / 255.0, 128 - c.contrast / 2);
        cv::Mat ground(c.size + cv::Size(6, 5), CV_8UC1);
        for (int y = 0; y < ground.rows; ++y)
            for (int x = 0; x < ground.cols; ++x)
                ground.at<std::uint8_t>(y, x) = cv::saturate_cast<std::uint8_t>(128 + c.contrast / 2 - (x + y) / 32);
        const cv::Mat turn = cv::getRotationMatrix2D(cv::Point2f(symbol.cols / 2.f, symbol.rows / 2.f), c.angle,
                                                     std::min(1.0, 0.9 * std::min(c.size.width, c.size.height) /
                                                                       std::hypot(symbol.cols, symbol.rows)));
        cv::Mat placed = turn.clone();
        placed.at<double>(0, 2) += (ground.cols - symbol.cols) / 2.0;
        placed.at<double>(1, 2) += (ground.rows - symbol.rows) / 2.0;
        cv::Mat mask(symbol.size(), CV_8UC1, cv::Scalar(255)), warped, warpedMask;
        cv::warpAffine(symbol, warped, placed, ground.size(), cv::INTER_LINEAR);
        cv::warpAffine(mask, warpedMask, placed, ground.size(), cv::INTER_NEAREST);
        warped.copyTo(ground, warpedMask);
        if (c.blur > 0)
            cv::GaussianBlur(ground, ground, cv::Size(0, 0), 0.6 * c.blur);
        cv::Mat noise(ground.size(), CV_8UC1);
        rng.fill(noise, cv::RNG::UNIFORM, 0, 6);
        ground += noise;
        const cv::Mat img = ground(cv::Rect(3, 2, c.size.width, c.size.height));
        const std::string what = std::to_string(c.size.width) + "x" + std::to_string(c.size.height) + ", module " +
                                 std::to_string(c.module) + ", angle " + std::to_string(c.angle);
        // Inverted, the bits of the inverted copy, from the pixels as they are; at every
        // vector level the processor runs.
        cv::Mat got, invertedCopy;
        cv::bitwise_not(img, invertedCopy);
        const cv::Mat expected[2] = {referenceBinary(img), referenceBinary(invertedCopy)};
        for (mv::SimdLevel level : {mv::SimdLevel::Scalar, mv::SimdLevel::Sse2, mv::SimdLevel::Avx2})
            for (const bool inverted : {false, true}) {
                if (level > mv::simd_level())
                    continue;
                const mv::SimdLevel before = mv::set_simd_limit(level);
                mv::dc::binarizeLocalAverage(img, got, inverted);
                mv::set_simd_limit(before);
                ASSERT_EQ(cv::countNonZero(got != expected[inverted]), 0)
                    << what << ", level " << static_cast<int>(level) << (inverted ? ", inverted" : "");
            }
        mv::dc::binarizeLocalAverage(img, got);
        const std::string own = readings(img, c.format, ZXing::Binarizer::LocalAverage);
        EXPECT_EQ(readings(got, c.format, ZXing::Binarizer::BoolCast), own) << what;
        read += !own.empty();
    }
    // Half the symbols read (the others lie past what the library reads), so that the
    // reads compared say something.
    EXPECT_GE(read, 6);
}

TEST(DataCodeEdges, WholeImageReadIsTheLibrarysOwn)
{
    // The whole image read on the copies made here (libraryLayers, binarized here, the
    // inverted polarity from the first one's copies inverted) against the library's own
    // downscaled reading of the same pixels: the same texts at the same places, at the
    // sizes around the library's 500 pixels and with two copies, symbols only a copy reads
    // among them.
    struct Case {
        ZXing::BarcodeFormat format;
        int module, angle;
        bool light; // light modules on dark ground
        int noise; // spread of each pixel's own noise
        cv::Size size;
    };
    const Case cases[] = {
        {ZXing::BarcodeFormat::DataMatrix, 4, 0, false, 0, {500, 380}},
        {ZXing::BarcodeFormat::DataMatrix, 30, 8, false, 0, {501, 380}},
        {ZXing::BarcodeFormat::DataMatrix, 40, 0, true, 0, {760, 611}},
        {ZXing::BarcodeFormat::DataMatrix, 3, 12, true, 0, {643, 517}},
        {ZXing::BarcodeFormat::DataMatrix, 90, 5, false, 0, {1700, 1543}},
        {ZXing::BarcodeFormat::DataMatrix, 20, 0, false, 50, {700, 600}},
        {ZXing::BarcodeFormat::DataMatrix, 30, 10, true, 50, {900, 700}},
        {ZXing::BarcodeFormat::DataMatrix, 60, 3, false, 80, {1600, 1510}},
        {ZXing::BarcodeFormat::QRCode, 60, 0, false, 0, {1604, 1600}},
        {ZXing::BarcodeFormat::QRCode, 20, 0, false, 80, {800, 600}},
        {ZXing::BarcodeFormat::QRCode, 20, 0, false, 80, {800, 500}},
        {ZXing::BarcodeFormat::QRCode, 5, 10, true, 0, {800, 600}},
    };
    cv::RNG rng(2611);
    int read = 0, downscaledOnly = 0;
    for (const Case& c : cases) {
        const ZXing::BitMatrix bits =
            ZXing::MultiFormatWriter(c.format).setMargin(1).encode(std::string("Zento 4711"), 0, 0);
        const ZXing::Matrix<std::uint8_t> m = ZXing::ToMatrix<std::uint8_t>(bits);
        cv::Mat symbol(m.height(), m.width(), CV_8UC1, const_cast<std::uint8_t*>(m.data()));
        cv::resize(symbol, symbol, cv::Size(), c.module, c.module, cv::INTER_NEAREST);
        cv::Mat img(c.size, CV_8UC1);
        for (int y = 0; y < img.rows; ++y)
            for (int x = 0; x < img.cols; ++x)
                img.at<std::uint8_t>(y, x) = cv::saturate_cast<std::uint8_t>(230 - (3 * x + y) / 40);
        const double scale = std::min(1.0, 0.8 * std::min(c.size.width, c.size.height) / std::hypot(symbol.cols, symbol.rows));
        cv::Mat place = cv::getRotationMatrix2D(cv::Point2f(symbol.cols / 2.f, symbol.rows / 2.f), c.angle, scale);
        place.at<double>(0, 2) += (img.cols - symbol.cols) / 2.0 + 7;
        place.at<double>(1, 2) += (img.rows - symbol.rows) / 2.0 - 5;
        cv::Mat mask(symbol.size(), CV_8UC1, cv::Scalar(255)), warped, warpedMask;
        cv::warpAffine(symbol, warped, place, img.size(), cv::INTER_LINEAR);
        cv::warpAffine(mask, warpedMask, place, img.size(), cv::INTER_NEAREST);
        warped.convertTo(warped, CV_8U, 0.7, 20);
        warped.copyTo(img, warpedMask);
        cv::GaussianBlur(img, img, cv::Size(0, 0), 1.0);
        if (c.noise > 0) {
            cv::Mat noise(img.size(), CV_16SC1);
            rng.fill(noise, cv::RNG::NORMAL, 0, c.noise);
            cv::Mat sum;
            cv::add(img, noise, sum, cv::noArray(), CV_16S);
            sum.convertTo(img, CV_8U);
        }
        img.colRange(0, 12).setTo(10); // a dark edge: the image's full range, nothing stretched
        if (c.light)
            cv::bitwise_not(img, img);
        const std::string what = std::to_string(c.size.width) + "x" + std::to_string(c.size.height) + ", module " +
                                 std::to_string(c.module);

        // The copies: a third of the one before while the larger side is over 500, each
        // pixel the rounded mean of its 3 x 3.
        const std::vector<cv::Mat> layers = mv::dc::libraryLayers(img);
        std::vector<cv::Size> sizes{img.size()};
        while (std::min(sizes.back().width, sizes.back().height) > 500)
            sizes.emplace_back(sizes.back().width / 3, sizes.back().height / 3);
        ASSERT_EQ(layers.size(), sizes.size()) << what;
        for (std::size_t i = 1; i < layers.size(); ++i) {
            ASSERT_EQ(layers[i].size(), sizes[i]) << what;
            for (int y = 0; y < layers[i].rows; y += 7)
                for (int x = 0; x < layers[i].cols; x += 5) {
                    int sum = 4;
                    for (int k = 0; k < 9; ++k)
                        sum += layers[i - 1].at<std::uint8_t>(3 * y + k / 3, 3 * x + k % 3);
                    ASSERT_EQ(layers[i].at<std::uint8_t>(y, x), sum / 9) << what << " copy " << i;
                }
        }

        mv::dc::Search q;
        q.kind = c.format == ZXing::BarcodeFormat::QRCode ? mv::dc::Kind::QR : mv::dc::Kind::DataMatrix;
        mv::dc::WholeLayers whole;
        for (const bool inverted : {false, true}) {
            std::vector<mv::dc::Symbol> ours;
            mv::dc::readZxing(img, q, inverted, 2, &ours, &whole);
            std::string got;
            for (const mv::dc::Symbol& s : ours) {
                got += s.text + " @";
                for (const cv::Point2d& p : s.corners)
                    got += " " + std::to_string(static_cast<int>(p.x)) + "," + std::to_string(static_cast<int>(p.y));
                got += "\n";
            }
            cv::Mat given = img;
            if (inverted)
                cv::bitwise_not(img, given);
            ZXing::DecodeHints hints;
            hints.setFormats(c.format);
            hints.setTryHarder(true);
            hints.setMaxNumberOfSymbols(2);
            std::string own;
            for (const ZXing::Result& r : ZXing::ReadBarcodes(
                     ZXing::ImageView(given.data, given.cols, given.rows, ZXing::ImageFormat::Lum), hints)) {
                own += ZXing::TextUtfEncoding::ToUtf8(r.text()) + " @";
                for (int i = 0; i < 4; ++i)
                    own += " " + std::to_string(r.position()[i].x) + "," + std::to_string(r.position()[i].y);
                own += "\n";
            }
            EXPECT_EQ(got, own) << what << (inverted ? ", inverted" : "");
            read += !own.empty();
            downscaledOnly += !own.empty() && readings(given, c.format, ZXing::Binarizer::LocalAverage).empty();
        }
    }
    EXPECT_GE(read, 11);
    EXPECT_GE(downscaledOnly, 4);
}

TEST(DataCodeEdges, TurnedViewsTakeTurnsOnTheThreadsBuffer)
{
    // Two windows, each a Data Matrix turned far off the axes; every turned view lies on
    // one buffer of the thread, so a look at the first window after the second's view was
    // made must turn the first window again, not read the second's pixels.
    auto window = [](const std::string& text, double angle) {
        const ZXing::BitMatrix bits =
            ZXing::MultiFormatWriter(ZXing::BarcodeFormat::DataMatrix).setMargin(2).encode(text, 0, 0);
        const ZXing::Matrix<std::uint8_t> m = ZXing::ToMatrix<std::uint8_t>(bits);
        cv::Mat symbol(m.height(), m.width(), CV_8UC1, const_cast<std::uint8_t*>(m.data()));
        cv::resize(symbol, symbol, cv::Size(), 6, 6, cv::INTER_NEAREST);
        const int side = static_cast<int>(std::hypot(symbol.cols, symbol.rows)) + 24;
        cv::Mat img(side, side, CV_8UC1, cv::Scalar(255));
        cv::Mat place = cv::getRotationMatrix2D(cv::Point2f(symbol.cols / 2.f, symbol.rows / 2.f), angle, 1.0);
        place.at<double>(0, 2) += (img.cols - symbol.cols) / 2.0;
        place.at<double>(1, 2) += (img.rows - symbol.rows) / 2.0;
        cv::warpAffine(symbol, img, place, img.size(), cv::INTER_LINEAR, cv::BORDER_CONSTANT, cv::Scalar(255));
        return img;
    };
    const cv::Mat first = window("Zento first", 35), second = window("Zento second, longer", 55);
    const mv::dc::Search q;
    mv::dc::TurnedView firstView, secondView;
    auto read = [&](const cv::Mat& win, mv::dc::TurnedView* view) {
        std::vector<mv::dc::Symbol> out;
        mv::dc::readZxingUpright(win, q, false, 1, &out, view);
        return out.empty() ? std::string() : out.front().text;
    };
    EXPECT_EQ(read(first, &firstView), "Zento first");
    EXPECT_EQ(read(second, &secondView), "Zento second, longer");
    EXPECT_EQ(read(first, &firstView), "Zento first");
    EXPECT_EQ(read(second, nullptr), "Zento second, longer");
    EXPECT_EQ(read(first, &firstView), "Zento first");
}

TEST(DataCodeEdges, TurnedViewRefusedOnlyWhereItsMiddleLinesMissTheSymbol)
{
    // A Data Matrix turned 35 degrees at each place of a grid over a frame, dark on light
    // and light on dark (the answer is the same for either polarity): the decoder finds it on
    // the turned view only where the view's middle row or column crosses it, and
    // turnedMiddleDense must answer true wherever that read succeeds (a refused view would
    // lose it) and refuse places both lines miss.
    const ZXing::BitMatrix bits =
        ZXing::MultiFormatWriter(ZXing::BarcodeFormat::DataMatrix).setMargin(1).encode("Zento middle", 0, 0);
    const ZXing::Matrix<std::uint8_t> m = ZXing::ToMatrix<std::uint8_t>(bits);
    cv::Mat symbol(m.height(), m.width(), CV_8UC1, const_cast<std::uint8_t*>(m.data()));
    cv::resize(symbol, symbol, cv::Size(), 4, 4, cv::INTER_NEAREST);
    const mv::dc::Search q;
    mv::dc::LineBuffers buffers;
    int reads = 0, refused = 0;
    for (const bool inverted : {false, true})
        for (int gy = 0; gy < 5; ++gy)
            for (int gx = 0; gx < 5; ++gx) {
                cv::Mat frame(480, 640, CV_8UC1, cv::Scalar(230));
                const cv::Point2f at(90 + gx * 115.f, 90 + gy * 75.f);
                cv::Mat place = cv::getRotationMatrix2D(cv::Point2f(symbol.cols / 2.f, symbol.rows / 2.f), 35, 1.0);
                place.at<double>(0, 2) += at.x - symbol.cols / 2.0;
                place.at<double>(1, 2) += at.y - symbol.rows / 2.0;
                cv::Mat turned(frame.size(), CV_8UC1, cv::Scalar(255));
                cv::warpAffine(symbol, turned, place, frame.size(), cv::INTER_LINEAR, cv::BORDER_CONSTANT,
                               cv::Scalar(255));
                cv::min(frame, turned, frame);
                if (inverted)
                    frame = 255 - frame;
                mv::dc::TurnedView view;
                const bool dense = mv::dc::turnedMiddleDense(frame, q, 16, &view, buffers);
                std::vector<mv::dc::Symbol> out;
                mv::dc::readZxingUpright(frame, q, inverted, 1, &out, &view);
                const bool read = !out.empty() && out.front().text == "Zento middle";
                EXPECT_TRUE(dense || !read) << "symbol at " << at.x << "," << at.y << " " << inverted;
                reads += read;
                refused += !dense;
            }
    EXPECT_GE(reads, 10);
    EXPECT_GE(refused, 16);
}

TEST(DataCodeEdges, TurnedFinderCornerShowsWhereTheTurnedViewReadsAndNotOnBars)
{
    // A Data Matrix of 5-pixel modules turned 35 degrees at each place of a grid over a
    // frame, dark on light and light on dark: wherever the decoder reads it on the turned
    // view, the corner of its finder must show at 48 pixels (a refused view would lose it).
    // A frame of long bars turned alike shows long edges without a corner, and is refused.
    const ZXing::BitMatrix bits =
        ZXing::MultiFormatWriter(ZXing::BarcodeFormat::DataMatrix).setMargin(1).encode("Zento corner", 0, 0);
    const ZXing::Matrix<std::uint8_t> m = ZXing::ToMatrix<std::uint8_t>(bits);
    cv::Mat symbol(m.height(), m.width(), CV_8UC1, const_cast<std::uint8_t*>(m.data()));
    cv::resize(symbol, symbol, cv::Size(), 5, 5, cv::INTER_NEAREST);
    const mv::dc::Search q;
    auto turnedInto = [](const cv::Mat& pattern, const cv::Point2f& at, cv::Mat& frame) {
        cv::Mat place = cv::getRotationMatrix2D(cv::Point2f(pattern.cols / 2.f, pattern.rows / 2.f), 35, 1.0);
        place.at<double>(0, 2) += at.x - pattern.cols / 2.0;
        place.at<double>(1, 2) += at.y - pattern.rows / 2.0;
        cv::Mat turned(frame.size(), CV_8UC1, cv::Scalar(255));
        cv::warpAffine(pattern, turned, place, frame.size(), cv::INTER_LINEAR, cv::BORDER_CONSTANT, cv::Scalar(255));
        cv::min(frame, turned, frame);
    };
    int reads = 0;
    for (const bool inverted : {false, true})
        for (int gy = 0; gy < 4; ++gy)
            for (int gx = 0; gx < 4; ++gx) {
                cv::Mat frame(480, 640, CV_8UC1, cv::Scalar(230));
                const cv::Point2f at(150 + gx * 110.f, 140 + gy * 65.f);
                turnedInto(symbol, at, frame);
                if (inverted)
                    frame = 255 - frame;
                mv::dc::TurnedView view;
                const int corner = mv::dc::turnedFinderCorner(frame, q, inverted, 16, 48, &view);
                std::vector<mv::dc::Symbol> out;
                mv::dc::readZxingUpright(frame, q, inverted, 1, &out, &view);
                const bool read = !out.empty() && out.front().text == "Zento corner";
                EXPECT_TRUE(corner >= 48 || !read) << "symbol at " << at.x << "," << at.y << " " << inverted;
                reads += read;
            }
    EXPECT_GE(reads, 8);
    // Bars of 3 to 12 pixels, 300 high, across both middle lines.
    cv::Mat bars(300, 360, CV_8UC1, cv::Scalar(255));
    for (int x = 0, k = 0; x + 12 < bars.cols; ++k) {
        const int w = 3 + (k * 7) % 10;
        bars.colRange(x, x + w).setTo(0);
        x += w + 3 + (k * 5) % 8;
    }
    cv::Mat frame(480, 640, CV_8UC1, cv::Scalar(230));
    turnedInto(bars, cv::Point2f(320, 240), frame);
    mv::dc::TurnedView view;
    EXPECT_LT(mv::dc::turnedFinderCorner(frame, q, false, 16, 48, &view), 48);
}
