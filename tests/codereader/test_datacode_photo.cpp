// The data-code reader on photo-like scenes (DataCodePhotoScene.h) that the
// packaged decoder reads, with the ranges widened as a user would: what the
// decoder read is not refused by a check that measured the photo, not the symbol.
// (The renderings differ in their last bits between compilers, which may tip the
// decoder's own read of one of them; ours reads each in both builds.)

#include "DataCodePhotoScene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

enum class Type { DataMatrix, QR, PDF417 };

std::vector<std::string> readWidened(const cv::Mat& img, Type type)
{
    mv::Tuple handle, strings, results;
    mv::Object image, xlds;
    std::vector<std::string> texts;
    const char* name = type == Type::DataMatrix ? "Data Matrix ECC 200" : type == Type::QR ? "QR Code" : "PDF417";
    if (mv::create_data_code_2d_model(name, "default_parameters", "maximum_recognition", &handle) != mv::H_MSG_TRUE)
        return texts;
    // The symbol's checks at their table defaults (the maximum preset relaxes them): what
    // is measured here is the symbol, not how much the checks allow. (The preset keeps a
    // QR Code's three intact position patterns and the minimum contrast.)
    const mv::Herror set =
        type == Type::DataMatrix
            ? mv::set_data_code_2d_param(handle,
                                         {"module_size_min", "module_size_max", "polarity", "slant_max", "module_grid",
                                          "finder_pattern_tolerance"},
                                         {1, 100, "any", 0.1745, "fixed", "low"})
        : type == Type::QR
            ? mv::set_data_code_2d_param(handle, {"module_size_min", "module_size_max", "polarity"}, {1, 100, "any"})
            : mv::set_data_code_2d_param(
                  handle, {"module_width_min", "module_width_max", "module_aspect_min", "module_aspect_max", "polarity"},
                  {1, 100, 0.5, 20.0, "any"});
    if (set == mv::H_MSG_TRUE && mv::gen_image1(&image, "byte", img.cols, img.rows, img.data) == mv::H_MSG_TRUE &&
        mv::find_data_code_2d(image, &xlds, handle, "stop_after_result_num", 0, &results, &strings) == mv::H_MSG_TRUE)
        for (std::size_t i = 0; i < strings.Length(); ++i)
            texts.push_back(strings.S(i));
    mv::clear_data_code_2d_model(handle);
    return texts;
}

} // namespace

// Scenes of the photo bench. Tilted 21 and 29 degrees, the decoder's corners lie a
// third of a module outside the symbol: a grid over them misses two modules of the
// finder, which a 12 x 12 symbol may not lose; the grid over its sides moved onto its
// edges misses none. Others lose an edge of a clock track to defocus, uneven light or
// the frame's edge: a module whose edge does not show is not one astray of a fixed
// grid. Under a specular spot the finder's corner lies above the symbol's threshold
// while it stays darker than its neighbourhood. A QR Code's position pattern beside a
// specular spot or in falling light has its dark ring lighter on one side than its
// light ring on the other, yet it is whole. A PDF417 blurred at modules under three
// pixels shows its print's contrast in its wide bars and spaces alone. A PDF417 upside
// down that the decoder reads from its start pattern alone, its stop pattern missed,
// comes with the corners of that side at the image's far corner, where the decoder
// turned the image round. A faint print of modules of three or four pixels keeps its
// contrast in its finders and blocks of modules alone: a lone module's grey lies between
// the print's, and the means of the light and dark modules come to about half of it,
// under the minimum the preset keeps.
TEST(DatacodePhoto, DecodedPhotosAreNotRefusedForWhatThePhotoHid)
{
    enum Writer { Zxing, Rectangle, Square };
    struct Case {
        const char* what;
        const char* text;
        Writer writer;
        unsigned seed;
        double angle;
        Type type = Type::DataMatrix;
        int ecc = -1; // the zxing-cpp writer's level
    };
    const char* const vcard = "BEGIN:VCARD\nVERSION:3.0\nN:Parts;Zento\nTEL:+49341221000\nEMAIL:info@zento.example\nEND:VCARD";
    const Case cases[] = {
        {"corners off the edges in perspective", "A23-0917", Zxing, 1007, 0},
        {"clock track at the frame's edge", "ZENTO LOT A23-0917 EXP 2027-09 QTY 500", Rectangle, 2017, 0},
        {"clock track under falling light", "ZENTO 2026 LOT 42", Zxing, 1141, 0},
        {"clock track blurred in a turned photo", "SN 7731-42-0917 REV C QC OK 2026-12-16", Zxing, 1179, 17},
        {"clock track blurred", "PART 4021337-M8 QTY 500 LOT A23-0917 EXP 2027-09-17 MADE IN EU", Zxing, 1180, 0},
        {"finder under a specular spot", "SN 7731-42-0917 REV C QC OK 2026-12-16", Square, 1298, 0},
        {"position pattern beside a specular spot", vcard, Zxing, 3032, 17, Type::QR, 4},
        {"position pattern in falling light", "WIFI:T:WPA;S:zento-hall3;P:0917-a23-42;;", Zxing, 3213, 0, Type::QR, 0},
        {"position pattern in falling light, large modules", "4021337091727", Zxing, 3579, 0, Type::QR, 6},
        {"faint print of small modules among clutter, turned", vcard, Zxing, 3858, 17, Type::QR, 4},
        {"faint blurred rows", "A23-0917/500/2027-09-17", Zxing, 4036, 0, Type::PDF417, 4},
        {"upside down, read from its start pattern", "A23-0917/500/2027-09-17", Zxing, 4561, 0, Type::PDF417, 4},
        {"upside down in a turned photo, read from its start pattern", "ZENTO PDF 0123456789", Zxing, 4645, 17,
         Type::PDF417, 2},
    };
    for (const Case& c : cases) {
        ZXing::BitMatrix m;
        for (int size = 25; c.writer == Rectangle && size <= 30 && m.width() == 0; ++size)
            m = dcscene::encodeZint(BARCODE_DATAMATRIX, c.text, size);
        if (c.writer == Square)
            m = dcscene::encodeZint(BARCODE_DATAMATRIX, c.text, 0, 0, 1, DM_SQUARE);
        if (c.writer == Zxing) {
            ZXing::MultiFormatWriter writer(c.type == Type::DataMatrix ? ZXing::BarcodeFormat::DataMatrix
                                            : c.type == Type::QR       ? ZXing::BarcodeFormat::QRCode
                                                                       : ZXing::BarcodeFormat::PDF417);
            writer.setMargin(0);
            if (c.ecc >= 0)
                writer.setEccLevel(c.ecc);
            m = writer.encode(c.text, 0, 0);
        }
        const dcphoto::Shot shot = dcphoto::shotOf(c.seed, m.width(), m.height());
        const cv::Mat img = dcphoto::turned(dcphoto::photo(m, shot), c.angle).clone();
        const std::vector<std::string> texts = readWidened(img, c.type);
        EXPECT_EQ(texts.size(), 1u) << c.what << ": " << shot.describe();
        if (!texts.empty()) {
            EXPECT_EQ(texts[0], c.text) << c.what;
        }
    }
}

// zxing-cpp reads a PDF417 from one side where it misses the other's guard, and then
// places that side's corners at the origin, as for a symbol the image's edge cuts off.
// On this label, among bars, rings and text, it read a whole symbol so, and wrong ("AA"):
// where its rows end before the edge, such a read stands only where the library reads
// the same text again from the pixels beside the side it saw.
TEST(DatacodePhoto, OneSidedPdf417ReadOfAWholeSymbolIsReadAgainBeforeItStands)
{
    const char* const text = "A23-0917/500/2027-09-17";
    ZXing::MultiFormatWriter writer(ZXing::BarcodeFormat::PDF417);
    writer.setMargin(0);
    writer.setEccLevel(4);
    const ZXing::BitMatrix m = writer.encode(text, 0, 0);
    const dcphoto::Shot shot = dcphoto::shotOf(4726, m.width(), m.height());
    const cv::Mat img = dcphoto::photo(m, shot);
    for (const std::string& t : readWidened(img, Type::PDF417))
        EXPECT_EQ(t, text) << shot.describe();
}

// A QR Code with a position pattern under a specular spot: the pattern's dark modules
// lie above the threshold of the whole symbol, so no grid sees it, and a grid in another
// corner order, whose third pattern is looked for on a corner of data modules, may fit
// more of its fixed modules than the one in the decoder's own order. The decoder found
// the patterns where they are: its order tells which three corners hold them.
TEST(DatacodePhoto, QrPositionPatternUnderASpecularSpotKeepsTheDecodersCornerOrder)
{
    struct Case {
        const char* text;
        int ecc;            // the zxing-cpp writer's level
        bool topRight;      // the spot over the top-right position pattern, else the bottom-left one
        int px;             // pixels per module
        double peak, reach; // the spot's share of the way to white at its centre; its radius in pattern widths
        double angle;
    };
    const Case cases[] = {
        {"ZENTO LOT A23-0917 EXP 2027-09", 2, true, 5, 0.6, 1.0, 0},
        {"ZENTO LOT A23-0917 EXP 2027-09", 0, false, 5, 0.6, 0.9, 0},
        {"ABCDEFGH", 4, false, 6, 0.55, 1.0, 0},
        {"ZENTO LOT A23-0917 EXP 2027-09", 2, true, 5, 0.575, 1.0, 17},
    };
    for (const Case& c : cases) {
        ZXing::MultiFormatWriter writer(ZXing::BarcodeFormat::QRCode);
        writer.setMargin(0);
        writer.setEccLevel(c.ecc);
        const ZXing::BitMatrix m = writer.encode(c.text, 0, 0);
        const int quiet = 6, n = m.width();
        cv::Mat img((n + 2 * quiet) * c.px, (n + 2 * quiet) * c.px, CV_8UC1, cv::Scalar(200));
        for (int r = 0; r < n; ++r)
            for (int col = 0; col < n; ++col)
                if (m.get(col, r))
                    img(cv::Rect((col + quiet) * c.px, (r + quiet) * c.px, c.px, c.px)).setTo(40);
        cv::GaussianBlur(img, img, cv::Size(0, 0), 1.0);
        // The spot centred on the pattern, brightening each pixel towards white.
        const cv::Point2d centre((quiet + (c.topRight ? n - 3.5 : 3.5)) * c.px,
                                 (quiet + (c.topRight ? 3.5 : n - 3.5)) * c.px);
        const double radius = c.reach * 7 * c.px;
        for (int y = 0; y < img.rows; ++y)
            for (int x = 0; x < img.cols; ++x) {
                const cv::Point2d d = cv::Point2d(x + 0.5, y + 0.5) - centre;
                const double v = img.at<std::uint8_t>(y, x);
                img.at<std::uint8_t>(y, x) = cv::saturate_cast<std::uint8_t>(
                    v + (255 - v) * c.peak * std::exp(-d.dot(d) / (2 * radius * radius)));
            }
        const std::vector<std::string> texts = readWidened(dcphoto::turned(img, c.angle).clone(), Type::QR);
        EXPECT_EQ(texts.size(), 1u) << c.text << " at " << c.angle << " degrees";
        if (!texts.empty()) {
            EXPECT_EQ(texts[0], c.text);
        }
    }
}
