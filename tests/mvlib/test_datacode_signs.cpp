// The runs of a line as the data code scans take them (signRuns), at every kernel level,
// against a plain pass: each pixel dark or light by more than d off the mean of the
// pixels within r of it (cut at the line's ends), undecided ones keeping the state
// before them, runs from the first decided pixel. Lines of bars, flat ground, noise and
// pixels at 0 and 255, of lengths around whole 64s, rows and columns of an image.

#include "datacode_find_internal.h"

#include <mvlib/simd.h>

#include <gtest/gtest.h>

#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace {

struct PlainRuns {
    int first = 0;
    bool firstDark = false;
    std::vector<int> runs;
};

PlainRuns plainRuns(const std::vector<std::uint8_t>& v, int r, int d)
{
    const int n = static_cast<int>(v.size());
    std::vector<long long> prefix(static_cast<std::size_t>(n) + 1, 0);
    for (int i = 0; i < n; ++i)
        prefix[i + 1] = prefix[i] + v[i];
    PlainRuns out;
    out.first = n;
    int state = -1, start = 0;
    for (int i = 0; i < n; ++i) {
        const int a = std::max(0, i - r), e = std::min(n, i + r + 1);
        const long long w = e - a, sum = prefix[e] - prefix[a];
        const int cls = (v[i] + d) * w < sum ? 1 : (v[i] - d) * w > sum ? 0 : 2;
        if (cls == 2 || cls == state)
            continue;
        if (state < 0) {
            out.first = i;
            out.firstDark = cls == 1;
        } else {
            out.runs.push_back(i - start);
        }
        state = cls;
        start = i;
    }
    if (state >= 0)
        out.runs.push_back(n - start);
    return out;
}

// A line of n pixels: bars of random widths and greys, stretches of flat ground, noise.
std::vector<std::uint8_t> line(int n, cv::RNG& rng)
{
    std::vector<std::uint8_t> v(static_cast<std::size_t>(n));
    const int ground = rng.uniform(0, 256), noise = rng.uniform(0, 4) * 3;
    int i = 0;
    while (i < n) {
        const int width = rng.uniform(1, rng.uniform(0, 4) == 0 ? 90 : 9);
        const int kind = rng.uniform(0, 5);
        const int grey = kind == 0 ? 0 : kind == 1 ? 255 : kind == 2 ? ground : rng.uniform(0, 256);
        for (int k = 0; k < width && i < n; ++k, ++i)
            v[static_cast<std::size_t>(i)] =
                cv::saturate_cast<std::uint8_t>(grey + (noise ? rng.uniform(-noise, noise + 1) : 0));
    }
    return v;
}

TEST(DataCodeSigns, EveryLevelFindsThePlainRuns)
{
    const mv::SimdLevel top = mv::simd_level();
    cv::RNG rng(20261216);
    const int lengths[] = {1, 2, 7, 16, 63, 64, 65, 100, 127, 128, 129, 255, 640, 1031, 2048, 40000};
    // (r, d): windows whose sums fit 16 bits and wider ones; d of 0 decides almost
    // every pixel, a large d few or none.
    const int bands[][2] = {{6, 2}, {6, 40}, {48, 5}, {160, 0}, {300, 8}, {1500, 3}, {20, 300}};
    mv::dc::LineBuffers b;
    for (const int n : lengths)
        for (const auto& band : bands)
            for (int round = 0; round < 4; ++round) {
                const int r = band[0], d = band[1];
                // The line as a row of an image, and as its column (every `width` bytes).
                const int width = 3 + round;
                std::vector<std::uint8_t> v = line(n, rng);
                cv::Mat img(n, width, CV_8UC1, cv::Scalar(rng.uniform(0, 256)));
                for (int i = 0; i < n; ++i)
                    img.at<std::uint8_t>(i, 1) = v[static_cast<std::size_t>(i)];
                const PlainRuns want = plainRuns(v, r, d);
                for (mv::SimdLevel level : {mv::SimdLevel::Scalar, mv::SimdLevel::Sse2, mv::SimdLevel::Avx2}) {
                    if (level > top)
                        continue;
                    const mv::SimdLevel before = mv::set_simd_limit(level);
                    for (const bool column : {false, true}) {
                        const int first = column ? mv::dc::signRuns(img.ptr<std::uint8_t>(0) + 1, n, width, r, d, b)
                                                 : mv::dc::signRuns(v.data(), n, 1, r, d, b);
                        const std::string where = "n " + std::to_string(n) + ", r " + std::to_string(r) + ", d " +
                                                  std::to_string(d) + ", round " + std::to_string(round) + ", level " +
                                                  std::to_string(static_cast<int>(level)) + (column ? ", column" : "");
                        EXPECT_EQ(first, want.first) << where;
                        if (want.first < n) {
                            EXPECT_EQ(b.firstDark, want.firstDark) << where;
                            EXPECT_EQ(b.runs, want.runs) << where;
                        } else {
                            EXPECT_TRUE(b.runs.empty()) << where;
                        }
                    }
                    mv::set_simd_limit(before);
                }
            }
}

TEST(DataCodeSigns, ColumnScansGatherTheirColumnsAlike)
{
    // Every column, every second and every fourth of images whose widths leave tiles of
    // 16 columns and less, some of them windows of a larger image, as the scans take them.
    const mv::SimdLevel top = mv::simd_level();
    cv::RNG rng(17);
    const cv::Size sizes[] = {{5, 40}, {16, 17}, {37, 129}, {70, 300}, {33, 2000}};
    mv::dc::LineBuffers b;
    for (const cv::Size& size : sizes)
        for (int round = 0; round < 3; ++round) {
            cv::Mat whole(size.height + 4, size.width + 9, CV_8UC1);
            for (int x = 0; x < whole.cols; ++x) {
                const std::vector<std::uint8_t> v = line(whole.rows, rng);
                for (int y = 0; y < whole.rows; ++y)
                    whole.at<std::uint8_t>(y, x) = v[static_cast<std::size_t>(y)];
            }
            const cv::Mat img = round == 0 ? whole(cv::Rect(0, 0, size.width, size.height))
                                           : whole(cv::Rect(round * 3, 2, size.width, size.height));
            const int n = img.rows, r = std::max(6, n / 4), d = 2 + round * 3;
            for (const int stride : {1, 2, 4})
                for (mv::SimdLevel level : {mv::SimdLevel::Scalar, mv::SimdLevel::Sse2, mv::SimdLevel::Avx2}) {
                    if (level > top)
                        continue;
                    const mv::SimdLevel before = mv::set_simd_limit(level);
                    b.tileColumns = 0;
                    for (int x = 1 % stride; x < img.cols; x += stride) {
                        std::vector<std::uint8_t> v(static_cast<std::size_t>(n));
                        for (int y = 0; y < n; ++y)
                            v[static_cast<std::size_t>(y)] = img.at<std::uint8_t>(y, x);
                        const PlainRuns want = plainRuns(v, r, d);
                        const int first = mv::dc::signRuns(img.ptr<std::uint8_t>(0) + x, n,
                                                           static_cast<std::ptrdiff_t>(img.step[0]), r, d, b, img.cols - x);
                        const std::string where = std::to_string(img.cols) + "x" + std::to_string(n) + ", column " +
                                                  std::to_string(x) + ", stride " + std::to_string(stride) +
                                                  ", level " + std::to_string(static_cast<int>(level));
                        ASSERT_EQ(first, want.first) << where;
                        if (want.first < n) {
                            ASSERT_EQ(b.runs, want.runs) << where;
                        }
                    }
                    mv::set_simd_limit(before);
                }
        }
}

// The Data Matrix scan takes the rows in bands and stops at the first band after which
// a row qualifies: a symbol in the first band, across the boundary of two (its top
// rows' column stretches crossed with the rows below) or in the last rows is found as
// the scan of every row finds it; ground with lines and blocks, and ground alone, show
// none.
TEST(DataCodeSigns, DataMatrixSignsShowInEveryBandOfRows)
{
    const ZXing::BitMatrix bits = ZXing::MultiFormatWriter(ZXing::BarcodeFormat::DataMatrix)
                                      .setMargin(0)
                                      .encode(std::string("Zento band 0123456789"), 0, 0);
    cv::Mat symbol(bits.height(), bits.width(), CV_8UC1);
    for (int y = 0; y < bits.height(); ++y)
        for (int x = 0; x < bits.width(); ++x)
            symbol.at<std::uint8_t>(y, x) = bits.get(x, y) ? 40 : 210;
    cv::resize(symbol, symbol, cv::Size(), 3, 3, cv::INTER_NEAREST);
    cv::RNG rng(4711);
    auto ground = [&] {
        cv::Mat g(420, 260, CV_8UC1);
        rng.fill(g, cv::RNG::UNIFORM, 195, 215);
        return g;
    };
    mv::dc::LineBuffers b;
    // The symbol's top row: the first band, across the boundary of the second and third
    // (rows 65 to 128, 129 to 192), and the frame's last rows.
    for (const int top : {3, 150 - symbol.rows / 2, 420 - symbol.rows - 2}) {
        cv::Mat img = ground();
        symbol.copyTo(img(cv::Rect(100, top, symbol.cols, symbol.rows)));
        EXPECT_EQ(mv::dc::coarseSigns(img, mv::dc::Kind::DataMatrix, 12, 3, b), 3) << "top " << top;
    }
    cv::Mat lines = ground();
    for (int i = 0; i < 12; ++i) {
        const cv::Point a(rng.uniform(0, lines.cols), rng.uniform(0, lines.rows));
        if (i % 3 == 0)
            cv::rectangle(lines, cv::Rect(a, cv::Size(rng.uniform(10, 40), rng.uniform(10, 40))), cv::Scalar(40),
                          cv::FILLED);
        else
            cv::line(lines, a, cv::Point(rng.uniform(0, lines.cols), rng.uniform(0, lines.rows)), cv::Scalar(50), 2);
    }
    EXPECT_EQ(mv::dc::coarseSigns(lines, mv::dc::Kind::DataMatrix, 12, 3, b), 0);
    EXPECT_EQ(mv::dc::coarseSigns(ground(), mv::dc::Kind::DataMatrix, 12, 3, b), 0);
}

} // namespace

// A low PDF417 (three rows of two pixels, three scanned lines across) shows its start and stop patterns at every
// place it may lie among the scanned lines, across rows and across columns; plain
// ground shows none.
TEST(DataCodeSigns, Pdf417GuardsShowWhereverALowSymbolLies)
{
    ZXing::MultiFormatWriter writer(ZXing::BarcodeFormat::PDF417);
    const ZXing::BitMatrix bits = writer.setMargin(0).encode(std::string("Zento 0123"), 0, 0);
    // The writer's rows as two lines each, the symbol's modules two pixels wide.
    std::vector<int> rowStarts;
    for (int y = 0; y < bits.height(); ++y)
        if (y == 0 || [&] {
                for (int x = 0; x < bits.width(); ++x)
                    if (bits.get(x, y) != bits.get(x, y - 1))
                        return true;
                return false;
            }())
            rowStarts.push_back(y);
    ASSERT_GE(rowStarts.size(), 3u);
    const int rows = 3; // the symbol's first three rows alone
    cv::Mat symbol(2 * rows, 2 * bits.width(), CV_8UC1);
    for (int r = 0; r < rows; ++r)
        for (int x = 0; x < bits.width(); ++x)
            symbol(cv::Rect(2 * x, 2 * r, 2, 2)).setTo(bits.get(x, rowStarts[static_cast<std::size_t>(r)]) ? 40 : 210);
    cv::RNG rng(815);
    mv::dc::LineBuffers b;
    for (const bool across : {false, true})
        for (int top = 20; top < 26; ++top) {
            cv::Mat img(200, symbol.cols + 60, CV_8UC1);
            rng.fill(img, cv::RNG::UNIFORM, 195, 215);
            symbol.copyTo(img(cv::Rect(30, top, symbol.cols, symbol.rows)));
            if (across)
                cv::transpose(img, img);
            int start = 0, stop = 0;
            for (const mv::dc::GuardSign& g : mv::dc::pdf417Guards(img, 8, b)) {
                EXPECT_EQ(g.column, across);
                EXPECT_EQ(g.polarity, 1);
                (g.from < (across ? img.rows : img.cols) / 2 ? start : stop) += 1;
            }
            EXPECT_GT(start, 0) << "top " << top << (across ? " across" : "");
            EXPECT_GT(stop, 0) << "top " << top << (across ? " across" : "");
        }
    cv::Mat ground(200, 300, CV_8UC1);
    rng.fill(ground, cv::RNG::UNIFORM, 195, 215);
    EXPECT_TRUE(mv::dc::pdf417Guards(ground, 8, b).empty());
}
