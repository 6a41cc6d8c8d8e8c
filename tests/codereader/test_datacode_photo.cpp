// The Data Matrix reader on photo-like scenes (DataCodePhotoScene.h) that the
// packaged decoder reads, with the ranges widened as a user would: what the
// decoder read is not refused by a check that measured the photo, not the symbol.
// (The renderings differ in their last bits between compilers, which may tip the
// decoder's own read of one of them; ours reads each in both builds.)

#include "DataCodePhotoScene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> readWidened(const cv::Mat& img)
{
    mv::Tuple handle, strings, results;
    mv::Object image, xlds;
    std::vector<std::string> texts;
    if (mv::create_data_code_2d_model("Data Matrix ECC 200", "default_parameters", "maximum_recognition", &handle) !=
        mv::H_MSG_TRUE)
        return texts;
    // The symbol's checks at their table defaults (the maximum preset relaxes them): what
    // is measured here is the symbol, not how much the checks allow.
    if (mv::set_data_code_2d_param(handle,
                                   {"module_size_min", "module_size_max", "polarity", "slant_max", "module_grid",
                                    "finder_pattern_tolerance"},
                                   {1, 100, "any", 0.1745, "fixed", "low"}) == mv::H_MSG_TRUE &&
        mv::gen_image1(&image, "byte", img.cols, img.rows, img.data) == mv::H_MSG_TRUE &&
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
// while it stays darker than its neighbourhood.
TEST(DatacodePhoto, DecodedPhotosAreNotRefusedForWhatThePhotoHid)
{
    enum Writer { Zxing, Rectangle, Square };
    struct Case {
        const char* what;
        const char* text;
        Writer writer;
        unsigned seed;
        double angle;
    };
    const Case cases[] = {
        {"corners off the edges in perspective", "A23-0917", Zxing, 1007, 0},
        {"clock track at the frame's edge", "ZENTO LOT A23-0917 EXP 2027-09 QTY 500", Rectangle, 2017, 0},
        {"clock track under falling light", "ZENTO 2026 LOT 42", Zxing, 1141, 0},
        {"clock track blurred in a turned photo", "SN 7731-42-0917 REV C QC OK 2026-12-16", Zxing, 1179, 17},
        {"clock track blurred", "PART 4021337-M8 QTY 500 LOT A23-0917 EXP 2027-09-17 MADE IN EU", Zxing, 1180, 0},
        {"finder under a specular spot", "SN 7731-42-0917 REV C QC OK 2026-12-16", Square, 1298, 0},
    };
    for (const Case& c : cases) {
        ZXing::BitMatrix m;
        for (int size = 25; c.writer == Rectangle && size <= 30 && m.width() == 0; ++size)
            m = dcscene::encodeZint(BARCODE_DATAMATRIX, c.text, size);
        if (c.writer == Square)
            m = dcscene::encodeZint(BARCODE_DATAMATRIX, c.text, 0, 0, 1, DM_SQUARE);
        if (c.writer == Zxing)
            m = dcscene::encode(ZXing::BarcodeFormat::DataMatrix, c.text);
        const dcphoto::Shot shot = dcphoto::shotOf(c.seed, m.width(), m.height());
        const cv::Mat img = dcphoto::turned(dcphoto::photo(m, shot), c.angle).clone();
        const std::vector<std::string> texts = readWidened(img);
        EXPECT_EQ(texts.size(), 1u) << c.what << ": " << shot.describe();
        if (!texts.empty()) {
            EXPECT_EQ(texts[0], c.text) << c.what;
        }
    }
}
