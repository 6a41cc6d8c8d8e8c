// The Data Matrix reader on photo-like scenes (DataCodePhotoScene.h) that the
// packaged decoder reads, with the ranges widened as a user would: what the
// decoder read is not refused by a check that measured the photo, not the symbol.

#include "DataCodePhotoScene.h"

#include <ZXing/ReadBarcode.h>

#include <gtest/gtest.h>

#include <string>

namespace {

std::vector<std::string> readWidened(const cv::Mat& img)
{
    mv::Tuple handle, strings, results;
    mv::Object image, xlds;
    std::vector<std::string> texts;
    if (mv::create_data_code_2d_model("Data Matrix ECC 200", "default_parameters", "maximum_recognition", &handle) !=
        mv::H_MSG_TRUE)
        return texts;
    if (mv::set_data_code_2d_param(handle, {"module_size_min", "module_size_max", "polarity"}, {1, 100, "any"}) ==
            mv::H_MSG_TRUE &&
        mv::gen_image1(&image, "byte", img.cols, img.rows, img.data) == mv::H_MSG_TRUE &&
        mv::find_data_code_2d(image, &xlds, handle, "stop_after_result_num", 0, &results, &strings) == mv::H_MSG_TRUE)
        for (std::size_t i = 0; i < strings.Length(); ++i)
            texts.push_back(strings.S(i));
    mv::clear_data_code_2d_model(handle);
    return texts;
}

bool zxingReads(const cv::Mat& img, const std::string& text)
{
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::DataMatrix);
    hints.setTryHarder(true);
    hints.setTryRotate(true);
    for (const ZXing::Result& r :
         ZXing::ReadBarcodes(ZXing::ImageView(img.data, img.cols, img.rows, ZXing::ImageFormat::Lum), hints))
        if (r.text() == text)
            return true;
    return false;
}

} // namespace

// Scenes of the photo bench. Tilted 21 and 29 degrees, the decoder's corners lie a
// third of a module outside the symbol: a grid over them misses two modules of the
// finder, which a 12 x 12 symbol may not lose; the grid over its sides moved onto its
// edges misses none. The others lose an edge of a clock track to defocus, uneven light
// or the frame's edge: a module whose edge does not show is not one astray of a fixed
// grid.
TEST(DatacodePhoto, DecodedPhotosAreNotRefusedForWhatThePhotoHid)
{
    struct Case {
        const char* what;
        const char* text;
        unsigned seed;
        double angle;
        bool rectangle;
    };
    const Case cases[] = {
        {"corners off the edges in perspective", "A23-0917", 1007, 0, false},
        {"clock track at the frame's edge", "ZENTO LOT A23-0917 EXP 2027-09 QTY 500", 2017, 0, true},
        {"clock track under falling light", "ZENTO 2026 LOT 42", 1141, 0, false},
        {"clock track blurred in a turned photo", "SN 7731-42-0917 REV C QC OK 2026-12-16", 1179, 17, false},
    };
    for (const Case& c : cases) {
        ZXing::BitMatrix m;
        for (int size = 25; c.rectangle && size <= 30 && m.width() == 0; ++size)
            m = dcscene::encodeZint(BARCODE_DATAMATRIX, c.text, size);
        if (!c.rectangle)
            m = dcscene::encode(ZXing::BarcodeFormat::DataMatrix, c.text);
        const dcphoto::Shot shot = dcphoto::shotOf(c.seed, m.width(), m.height());
        const cv::Mat img = dcphoto::turned(dcphoto::photo(m, shot), c.angle).clone();
        ASSERT_TRUE(zxingReads(img, c.text)) << c.what;
        const std::vector<std::string> texts = readWidened(img);
        EXPECT_EQ(texts.size(), 1u) << c.what << ": " << shot.describe();
        if (!texts.empty()) {
            EXPECT_EQ(texts[0], c.text) << c.what;
        }
    }
}
