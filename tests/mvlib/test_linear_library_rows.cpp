// The library rows of the linear-code reader hand the packaged decoder lines parted
// by its own row binariser's rule: every row and column of drawn, degraded symbols
// must read the same texts at the same places as the grey line does, and a line that
// reads must show at least the bars the reader asks of it before calling the decoder
// (and, for Code 128 and Code 39, a start character either way).

#include "LinearCodes.h"
#include "linear_scan_internal.h"

#include <ZXing/ReadBarcode.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

using ZXing::BarcodeFormat;

// The hints of the reader's library rows.
ZXing::DecodeHints hintsFor(BarcodeFormat f, ZXing::Binarizer b)
{
    ZXing::DecodeHints h;
    h.setFormats(f);
    h.setTryHarder(true);
    h.setTryRotate(false);
    h.setTryDownscale(false);
    h.setIsPure(false);
    h.setMinLineCount(1);
    h.setBinarizer(b);
    h.setMaxNumberOfSymbols(4);
    h.setReturnCodabarStartEnd(true);
    return h;
}

std::string readsOf(const ZXing::Results& rs)
{
    std::string out;
    for (const ZXing::Result& r : rs)
        out += r.text() + "@" + std::to_string(r.position().topLeft().x) + "," +
               std::to_string(r.position().topRight().x) + ";";
    return out;
}

int darkRuns(const std::vector<std::uint8_t>& row)
{
    int runs = 0;
    for (std::size_t i = 0; i < row.size(); ++i)
        runs += row[i] == 0 && (i == 0 || row[i - 1] != 0);
    return runs;
}

TEST(LinearLibraryRows, PartedLinesReadAsGreyLines)
{
    struct Case {
        BarcodeFormat format;
        std::string text;
        double module, angle, blur, noise, uneven;
        int dark, light;
    };
    const Case cases[] = {
        {BarcodeFormat::EAN13, "5901234123457", 2.0, 0, 0.0, 0, 0.0, 30, 220},
        {BarcodeFormat::EAN13, "4006381333931", 2.0, 8, 0.8, 6, 0.3, 60, 200},
        {BarcodeFormat::EAN8, "96385074", 2.5, -12, 0.9, 4, 0.0, 90, 170},
        {BarcodeFormat::UPCE, "01234565", 2.0, 3, 0.6, 10, 0.4, 40, 230},
        {BarcodeFormat::Code128, "Zento-42", 2.0, 0, 0.7, 8, 0.2, 50, 210},
        {BarcodeFormat::Code128, "7", 3.0, 85, 0.5, 3, 0.0, 20, 240},
        {BarcodeFormat::Code128, "Cde0123456789", 1.6, 180, 0.4, 4, 0.2, 40, 220},
        {BarcodeFormat::Code128, "Zento 128", 2.0, -20, 0.6, 6, 0.0, 70, 200},
        {BarcodeFormat::Code39, "AB12", 2.2, -5, 0.8, 5, 0.5, 70, 190},
        {BarcodeFormat::Code39, "ZENTO-39", 2.0, 175, 0.5, 4, 0.2, 40, 220},
        {BarcodeFormat::Code39, "7", 3.0, 88, 0.6, 3, 0.0, 25, 235},
        {BarcodeFormat::Code39, "$/+% .Q", 2.0, 160, 0.6, 6, 0.3, 60, 200},
        {BarcodeFormat::Code93, "CODE93", 2.0, 20, 0.7, 7, 0.0, 40, 200},
        {BarcodeFormat::Codabar, "A12B", 2.0, 0, 0.9, 6, 0.3, 45, 215},
        {BarcodeFormat::Codabar, "C$399.95A", 2.0, -20, 0.4, 4, 0.0, 100, 180},
        {BarcodeFormat::ITF, "12345678", 2.4, 10, 1.1, 5, 0.2, 35, 225},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        int reading = 0;
        cv::Mat img(241, 333, CV_8UC1, cv::Scalar(c.light)); // odd sizes: every remainder of a vector step
        lincodes::Look k;
        k.module = c.module;
        k.angleDeg = c.angle;
        k.cx = img.cols / 2.0;
        k.cy = img.rows / 2.0;
        k.height = 150;
        k.blur = c.blur;
        k.noise = c.noise;
        k.uneven = c.uneven;
        k.dark = c.dark;
        k.light = c.light;
        lincodes::draw(img, lincodes::fromWriter(c.format, c.text), k);
        lincodes::degrade(img, k);
        const ZXing::DecodeHints grey = hintsFor(c.format, ZXing::Binarizer::GlobalHistogram);
        const ZXing::DecodeHints parted = hintsFor(c.format, ZXing::Binarizer::BoolCast);
        std::vector<std::uint8_t> copy, row;
        for (const bool columns : {false, true}) {
            const int count = columns ? img.cols : img.rows, length = columns ? img.rows : img.cols;
            for (int i = 0; i < count; ++i) {
                const std::uint8_t* first = columns ? img.ptr<std::uint8_t>(0) + i : img.ptr<std::uint8_t>(i);
                const int stride = columns ? static_cast<int>(img.step[0]) : 1;
                const std::string want = readsOf(ZXing::ReadBarcodes(
                    ZXing::ImageView(first, length, 1, ZXing::ImageFormat::Lum, 0, stride), grey));
                row.clear();
                const int bars = mv::linear::scan::decoderRow(first, length, stride, &copy, &row);
                std::string got;
                if (bars > 0) {
                    ASSERT_EQ(row.size(), static_cast<std::size_t>(length));
                    EXPECT_EQ(bars, darkRuns(row)) << (columns ? "column " : "row ") << i;
                    got = readsOf(ZXing::ReadBarcodes(ZXing::ImageView(row.data(), length, 1, ZXing::ImageFormat::Lum),
                                                      parted));
                }
                EXPECT_EQ(got, want) << (columns ? "column " : "row ") << i;
                if (!want.empty()) {
                    ++reading;
                    EXPECT_GE(bars, mv::linear::scan::decoderFewestBars(c.format)) << (columns ? "column " : "row ") << i;
                    // A Code 128 or Code 39 line the decoder reads holds a start either way.
                    std::vector<int> runs;
                    const bool start = c.format == BarcodeFormat::Code128 ? mv::linear::scan::code128StartSomewhere(row, &runs)
                                       : c.format == BarcodeFormat::Code39 ? mv::linear::scan::code39StartSomewhere(row, &runs)
                                                                           : true;
                    EXPECT_TRUE(start) << (columns ? "column " : "row ") << i;
                }
            }
        }
        // Each look is read by many lines, or the comparison shows little.
        EXPECT_GT(reading, 10);
    }
}

TEST(LinearLibraryRows, LinesWithoutThresholdOrTooShortReadNothing)
{
    std::vector<std::uint8_t> copy, row;
    const std::vector<std::uint8_t> flat(100, 128), twoTone = {10, 12, 14, 10, 12, 14, 10, 12};
    EXPECT_EQ(mv::linear::scan::decoderRow(flat.data(), 100, 1, &copy, &row), 0);
    EXPECT_EQ(mv::linear::scan::decoderRow(twoTone.data(), 8, 1, &copy, &row), 0); // peaks too close
    EXPECT_EQ(mv::linear::scan::decoderRow(flat.data(), 2, 1, &copy, &row), 0);
}

// A line far longer than any image row (its grey levels counted in pieces), read along
// and as a column: seven light pixels and three dark ones over and over part exactly,
// the light peak the taller one.
TEST(LinearLibraryRows, LongLinesPartAsShortOnes)
{
    const int n = 140000, repeats = n / 10;
    for (const int stride : {1, 3}) {
        SCOPED_TRACE(stride);
        std::vector<std::uint8_t> grey(static_cast<std::size_t>(n) * stride, 99), want(n);
        for (int x = 0; x < n; ++x) {
            want[x] = x % 10 < 7 ? 255 : 0;
            grey[static_cast<std::size_t>(x) * stride] = want[x] ? 200 : 40;
        }
        std::vector<std::uint8_t> copy, row;
        EXPECT_EQ(mv::linear::scan::decoderRow(grey.data(), n, stride, &copy, &row), repeats);
        EXPECT_TRUE(row == want);
    }
}

// A short symbol of each format that the decoder returns shows at least the bars the
// library rows ask for; a Codabar symbol of three characters it does not return.
TEST(LinearLibraryRows, DecoderReturnsNoSymbolBelowTheBarFloor)
{
    struct Case {
        BarcodeFormat format;
        std::string small, shorter;
    };
    const Case cases[] = {
        {BarcodeFormat::EAN13, "5901234123457", ""}, {BarcodeFormat::EAN8, "96385074", ""},
        {BarcodeFormat::UPCA, "036000291452", ""},   {BarcodeFormat::UPCE, "01234565", ""},
        {BarcodeFormat::Code128, "7", ""},           {BarcodeFormat::Code39, "7", ""},
        {BarcodeFormat::Code93, "7", ""},            {BarcodeFormat::Codabar, "A12B", "A1B"},
        {BarcodeFormat::ITF, "123456", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.small);
        const ZXing::DecodeHints hints = hintsFor(c.format, ZXing::Binarizer::BoolCast);
        auto line = [](const lincodes::Modules& m, int* bars) {
            std::vector<std::uint8_t> row(20, 255);
            *bars = 0;
            for (std::size_t i = 0; i < m.size(); ++i) {
                *bars += m[i] && (i == 0 || !m[i - 1]);
                row.insert(row.end(), 3, m[i] ? 0 : 255);
            }
            row.insert(row.end(), 20, 255);
            return row;
        };
        int bars = 0;
        const std::vector<std::uint8_t> row = line(lincodes::fromWriter(c.format, c.small), &bars);
        const ZXing::Results read =
            ZXing::ReadBarcodes(ZXing::ImageView(row.data(), static_cast<int>(row.size()), 1, ZXing::ImageFormat::Lum), hints);
        ASSERT_EQ(read.size(), 1u);
        EXPECT_GE(bars, mv::linear::scan::decoderFewestBars(c.format));
        if (!c.shorter.empty()) {
            const std::vector<std::uint8_t> less = line(lincodes::fromWriter(c.format, c.shorter), &bars);
            EXPECT_LT(bars, mv::linear::scan::decoderFewestBars(c.format));
            EXPECT_TRUE(ZXing::ReadBarcodes(
                            ZXing::ImageView(less.data(), static_cast<int>(less.size()), 1, ZXing::ImageFormat::Lum), hints)
                            .empty());
        }
    }
}

// A line that our own Code 128 decoder finds holding one symbol only (no start outside
// it) is read by the packaged decoder as exactly that symbol, text and ends, on most
// lines, and never as another symbol or at another place (a few it reads as nothing);
// lines across two symbols side by side hold no such one symbol.
TEST(LinearLibraryRows, OwnCode128OnlySymbolIsTheDecodersRead)
{
    struct Case {
        std::string text, second; // second: a symbol beside the first on the same rows
        double module, angle, blur, noise;
    };
    const Case cases[] = {
        {"Zento-42", "", 2.0, 0, 0.7, 8},       {"LOT-42", "", 2.4, 10, 0.5, 4},
        {"Cde0123456789", "", 1.6, 180, 0.4, 4}, {"Zento 128", "", 2.0, -20, 0.6, 6},
        {"7", "", 3.0, 85, 0.5, 3},              {"AB-1", "XY-2", 2.0, 0, 0.5, 3},
        {"AB-1", "XY-2", 2.0, 180, 0.5, 3},
    };
    const ZXing::DecodeHints parted = hintsFor(BarcodeFormat::Code128, ZXing::Binarizer::BoolCast);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + " " + c.second);
        cv::Mat img(241, c.second.empty() ? 333 : 640, CV_8UC1, cv::Scalar(215));
        lincodes::Look k;
        k.module = c.module;
        k.angleDeg = c.angle;
        k.cx = img.cols / 2.0;
        k.cy = img.rows / 2.0;
        k.height = 150;
        k.blur = c.blur;
        k.noise = c.noise;
        k.dark = 45;
        k.light = 215;
        if (c.second.empty()) {
            lincodes::draw(img, lincodes::fromWriter(BarcodeFormat::Code128, c.text), k);
        } else {
            k.cx = img.cols * 0.27;
            lincodes::draw(img, lincodes::fromWriter(BarcodeFormat::Code128, c.text), k);
            k.cx = img.cols * 0.73;
            lincodes::draw(img, lincodes::fromWriter(BarcodeFormat::Code128, c.second), k);
        }
        lincodes::degrade(img, k);
        std::vector<std::uint8_t> copy, row;
        std::vector<int> runs;
        int answered = 0, same = 0, both = 0;
        for (const bool columns : {false, true}) {
            const int count = columns ? img.cols : img.rows, length = columns ? img.rows : img.cols;
            for (int i = 0; i < count; ++i) {
                const std::uint8_t* first = columns ? img.ptr<std::uint8_t>(0) + i : img.ptr<std::uint8_t>(i);
                if (mv::linear::scan::decoderRow(first, length, columns ? static_cast<int>(img.step[0]) : 1, &copy,
                                                 &row) == 0)
                    continue;
                const ZXing::Results read =
                    ZXing::ReadBarcodes(ZXing::ImageView(row.data(), length, 1, ZXing::ImageFormat::Lum), parted);
                both += read.size() == 2;
                std::string text;
                int t0 = 0, t1 = 0;
                if (!mv::linear::scan::code128OnlySymbol(row, &runs, &text, &t0, &t1))
                    continue;
                ++answered;
                const std::string want = text + "@" + std::to_string(t0) + "," + std::to_string(t1) + ";";
                same += readsOf(read) == want;
                EXPECT_TRUE(read.empty() || readsOf(read) == want) << (columns ? "column " : "row ") << i;
            }
        }
        if (c.second.empty())
            EXPECT_GT(same, std::max(10, answered * 9 / 10));
        else
            EXPECT_GT(both, 10); // rows across both symbols: none may pass for one
    }
}

// A line that our own EAN decoder finds holding one symbol only is read by the packaged
// decoder as exactly that symbol, text and ends, on most lines, and never as another
// symbol or at another place; lines across two symbols side by side hold no such one
// symbol.
TEST(LinearLibraryRows, OwnEanOnlySymbolIsTheDecodersRead)
{
    struct Case {
        BarcodeFormat format;
        std::string text, second; // second: a symbol beside the first on the same rows
        double module, angle, blur, noise;
        bool ground; // on a textured ground
    };
    const Case cases[] = {
        {BarcodeFormat::EAN13, "2026121400428", "", 2.4, 10, 0.5, 4, true},
        {BarcodeFormat::EAN13, "5901234123457", "", 3.0, 0, 0.7, 8, false},
        {BarcodeFormat::EAN13, "4006381333931", "", 3.1, 185, 0.6, 5, true},
        {BarcodeFormat::EAN13, "0012345678905", "", 2.7, -15, 0.4, 3, false},
        {BarcodeFormat::UPCA, "036000291452", "", 2.2, 20, 0.6, 6, true},
        {BarcodeFormat::EAN8, "96385074", "", 2.5, -8, 0.5, 4, true},
        {BarcodeFormat::EAN8, "96385074", "55123457", 2.7, 3, 0.5, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + " " + c.second);
        const ZXing::DecodeHints parted = hintsFor(c.format, ZXing::Binarizer::BoolCast);
        cv::Mat img(241, c.second.empty() ? 400 : 640, CV_8UC1, cv::Scalar(215));
        if (c.ground) {
            cv::RNG rng(5);
            rng.fill(img, cv::RNG::UNIFORM, 150, 230);
            cv::GaussianBlur(img, img, cv::Size(0, 0), 2.0);
        }
        lincodes::Look k;
        k.module = c.module;
        k.angleDeg = c.angle;
        k.cx = img.cols / 2.0;
        k.cy = img.rows / 2.0;
        k.height = 150;
        k.blur = c.blur;
        k.noise = c.noise;
        k.dark = 45;
        k.light = 215;
        if (c.second.empty()) {
            lincodes::draw(img, lincodes::fromWriter(c.format, c.text), k);
        } else {
            k.cx = img.cols * 0.27;
            lincodes::draw(img, lincodes::fromWriter(c.format, c.text), k);
            k.cx = img.cols * 0.73;
            lincodes::draw(img, lincodes::fromWriter(c.format, c.second), k);
        }
        lincodes::degrade(img, k);
        std::vector<std::uint8_t> copy, row;
        std::vector<int> runs;
        int answered = 0, same = 0, both = 0;
        for (const bool columns : {false, true}) {
            const int count = columns ? img.cols : img.rows, length = columns ? img.rows : img.cols;
            for (int i = 0; i < count; ++i) {
                const std::uint8_t* first = columns ? img.ptr<std::uint8_t>(0) + i : img.ptr<std::uint8_t>(i);
                if (mv::linear::scan::decoderRow(first, length, columns ? static_cast<int>(img.step[0]) : 1, &copy,
                                                 &row) == 0)
                    continue;
                const ZXing::Results read =
                    ZXing::ReadBarcodes(ZXing::ImageView(row.data(), length, 1, ZXing::ImageFormat::Lum), parted);
                both += read.size() == 2;
                std::string text;
                int t0 = 0, t1 = 0;
                if (!mv::linear::scan::eanOnlySymbol(row, c.format, &runs, &text, &t0, &t1))
                    continue;
                ++answered;
                const std::string want = text + "@" + std::to_string(t0) + "," + std::to_string(t1) + ";";
                same += readsOf(read) == want;
                EXPECT_TRUE(read.empty() || readsOf(read) == want) << (columns ? "column " : "row ") << i;
            }
        }
        if (c.second.empty())
            EXPECT_GT(same, std::max(10, answered * 9 / 10)) << answered << " answered";
        else
            EXPECT_GT(both, 10); // rows across both symbols: none may pass for one
    }
}

// The reader takes a read's text from its bytes where they are all ASCII: it must be the
// decoder's own text for such a read and for one whose bytes are Latin-1 (Code 128 with
// FNC4, which the writer does not make: drawn from its element widths).
TEST(LinearLibraryRows, ReadTextsAreTheDecodersTexts)
{
    const auto fromWidths = [](const std::string& widths) {
        lincodes::Modules m;
        for (std::size_t i = 0; i < widths.size(); ++i)
            lincodes::put(&m, i % 2 == 0, widths[i] - '0');
        return m;
    };
    struct Case {
        BarcodeFormat format;
        lincodes::Modules modules;
        std::string text; // the decoder's text, UTF-8
    };
    const Case cases[] = {
        {BarcodeFormat::EAN13, lincodes::fromWriter(BarcodeFormat::EAN13, "5901234123457"), "5901234123457"},
        {BarcodeFormat::Code128, lincodes::fromWriter(BarcodeFormat::Code128, "a\\b~c-42"), "a\\b~c-42"},
        // Start B, "Gr", FNC4 0xF6, FNC4 0xDF, "e", check character, stop
        {BarcodeFormat::Code128,
         fromWidths("211214" "211313" "121241" "114131" "411212" "114131" "111224" "112214" "113321" "2331112"),
         "Gr\xC3\xB6\xC3\x9F" "e"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<std::uint8_t> row(30, 255);
        for (const bool bar : c.modules)
            row.insert(row.end(), 3, bar ? 0 : 255);
        row.insert(row.end(), 30, 255);
        const ZXing::Results read = ZXing::ReadBarcodes(
            ZXing::ImageView(row.data(), static_cast<int>(row.size()), 1, ZXing::ImageFormat::Lum),
            hintsFor(c.format, ZXing::Binarizer::BoolCast));
        ASSERT_EQ(read.size(), 1u);
        EXPECT_EQ(read.front().text(), c.text);
        EXPECT_EQ(mv::linear::scan::resultText(read.front()), c.text);
    }
}

// The check that refuses a library read whose span our own edges read as another text
// answers as the packaged decoder does on the span's bars drawn four times as wide:
// another text of the format and not the read's own refuses it, anything else passes it.
// The bars come from written symbols, grown or shrunk by part of a module with every
// edge jittered, read either way; a span holding another symbol than the read's text
// must be refused.
TEST(LinearLibraryRows, OwnEdgesCheckAnswersAsTheDecoderOnTheDrawnSpan)
{
    using mv::linear::scan::Elem;
    struct Case {
        BarcodeFormat format;
        std::string drawn, read; // the symbol whose bars the line holds, the read's text
    };
    const Case cases[] = {
        {BarcodeFormat::EAN13, "5901234123457", "5901234123457"},
        {BarcodeFormat::EAN13, "0012345678905", "0012345678905"},
        {BarcodeFormat::UPCA, "036000291452", "036000291452"},
        {BarcodeFormat::EAN8, "96385074", "96385074"},
        {BarcodeFormat::EAN13, "4006381333931", "5901234123457"},
        {BarcodeFormat::EAN8, "96385074", "55123457"},
    };
    const auto decoderOtherwise = [](const std::vector<Elem>& el, double lo, double hi, double module,
                                     const std::string& text, BarcodeFormat format) {
        const double from = lo - 12 * module, to = hi + 12 * module;
        const int w = static_cast<int>(std::ceil((to - from) * 4));
        std::vector<std::uint8_t> row(static_cast<std::size_t>(w), 255);
        for (const Elem& e : el)
            if (e.kind == 1 && e.b > from && e.a < to)
                std::fill(row.begin() + std::clamp(static_cast<int>(std::lround((e.a - from) * 4)), 0, w),
                          row.begin() + std::clamp(static_cast<int>(std::lround((e.b - from) * 4)), 0, w), 0);
        ZXing::DecodeHints h = hintsFor(format, ZXing::Binarizer::FixedThreshold);
        h.setTryHarder(false);
        h.setMaxNumberOfSymbols(1);
        bool other = false;
        for (const ZXing::Result& r : ZXing::ReadBarcodes(ZXing::ImageView(row.data(), w, 1, ZXing::ImageFormat::Lum), h)) {
            if (r.text() == text)
                return false;
            other = other || r.isValid();
        }
        return other;
    };
    std::mt19937 rng(11);
    int refused = 0, lines = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.drawn + " read as " + c.read);
        mv::linear::Settings s;
        s.format = c.format;
        s.addOn = ZXing::EanAddOnSymbol::Ignore;
        lincodes::Modules m = lincodes::fromWriter(c.format, c.drawn);
        for (const bool backwards : {false, true}) {
            if (backwards)
                std::reverse(m.begin(), m.end());
            for (const double module : {1.0, 1.5, 2.0, 3.25})
                for (const double grow : {-0.4, -0.2, 0.0, 0.2, 0.4, 0.6})
                    for (const double jitter : {0.0, 0.09, 0.18}) {
                        std::uniform_real_distribution<double> shake(-jitter, jitter);
                        // Light, the symbol's elements (each bar grown by `grow` modules in all), light.
                        std::vector<Elem> el;
                        const double lo = 40.3;
                        double at = lo;
                        el.push_back({0, lo, 0});
                        for (std::size_t i = 0; i < m.size();) {
                            std::size_t j = i;
                            while (j < m.size() && m[j] == m[i])
                                ++j;
                            double end = lo + static_cast<double>(j) * module;
                            if (j < m.size())
                                end += (m[i] ? 0.5 : -0.5) * grow * module + shake(rng) * module;
                            el.push_back({at, end, m[i] ? 1 : 0});
                            at = end;
                            i = j;
                        }
                        el.push_back({at, at + 60, 0});
                        const double hi = at;
                        EXPECT_EQ(mv::linear::scan::ownEdgesReadOtherwise(el, lo, hi, module, c.read, s),
                                  decoderOtherwise(el, lo, hi, module, c.read, c.format))
                            << "module " << module << " grown " << grow << " jitter " << jitter
                            << (backwards ? " backwards" : "");
                        refused += decoderOtherwise(el, lo, hi, module, c.read, c.format);
                        ++lines;
                    }
        }
    }
    EXPECT_GT(refused, lines / 8);
}

} // namespace
