// Any image and any parameter list through the data-code operators: the search,
// both decoders, the grid sampling, the error correction and the grading never
// crash, hang or read outside the image.
#include "DataCodeScene.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

// Hands out the input front to back; once it is used up each read gives 0, so a short or empty
// input still settles every choice below.
struct Bytes {
    const uint8_t* p;
    size_t n;
    uint8_t next() { return n ? (--n, *p++) : 0; }
};

} // namespace

// The first byte steers the run: modulo 5 it picks the symbol type, bit 0x80 a drawn symbol over
// raw pixels, bit 0x40 the training option. Reordering the reads changes what saved inputs mean.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Bytes in{data, size};
    static const char* const types[] = {"Data Matrix ECC 200", "QR Code", "PDF417", "GS1 DataMatrix", "GS1 QR Code"};
    const uint8_t head = in.next();
    const char* type = types[head % 5];
    // Both sides lie in 16..175; the width is read first.
    const int cols = 16 + in.next() % 160, rows = 16 + in.next() % 160;
    cv::Mat img(rows, cols, CV_8UC1, cv::Scalar(200));
    if (head & 0x80) {
        // A real symbol, drawn at an angle and size from the input, then disturbed.
        const ZXing::BarcodeFormat f = head % 5 == 2 ? ZXing::BarcodeFormat::PDF417
                                       : (head % 5 == 1 || head % 5 == 4) ? ZXing::BarcodeFormat::QRCode
                                                                           : ZXing::BarcodeFormat::DataMatrix;
        // The leading letter keeps the text from being empty; up to eleven characters from '0' to
        // 'Z' (48 + 42 = 90) follow.
        std::string text = "Z";
        for (int i = in.next() % 12; i > 0; --i)
            text.push_back(static_cast<char>('0' + in.next() % 43));
        dcscene::Style st;
        st.module = 1 + in.next() % 6;
        st.angle = in.next() * 360.0 / 256;
        // dark spans 0..255 but light only 192..255, so dark 250 with light 200 draws the symbol
        // inverted.
        st.dark = in.next();
        st.light = 255 - in.next() / 4;
        try {
            dcscene::draw(img, dcscene::encode(f, text), st);
        } catch (...) {
            return 0;
        }
        // Each change takes three bytes: row, column and the bits to flip. With 200 bytes left, 64
        // changes use 192 and leave 8 for the parameters.
        for (size_t i = 0; in.n >= 3 && i < 64; ++i) {
            const int r = in.next() % rows, c = in.next() % cols;
            img.at<uint8_t>(r, c) ^= in.next();
        }
    } else {
        // Pixels the input does not reach stay at 200, and the parameter choices below then all
        // read 0.
        for (int i = 0; i < rows * cols && in.n > 0; ++i)
            img.data[i] = in.next();
    }
    // Parameters: names and values picked by the input, refused ones included.
    static const char* const names[] = {"polarity", "mirrored", "contrast_min", "module_size_min", "module_size_max",
                                        "symbol_shape", "slant_max", "module_grid", "finder_pattern_tolerance",
                                        "small_modules_robustness", "module_gap_col_max", "strict_model",
                                        "position_pattern_min", "version_max", "symbol_cols_max"};
    static const char* const words[] = {"any", "yes", "no", "light_on_dark", "square", "variable", "high", "big"};
    // Names and values grow in step, so equal indexes belong together. The names above lack
    // "timeout", so the input cannot replace this limit on the search.
    mv::Tuple pn{"timeout"}, pv{50.0};
    for (int i = in.next() % 5; i > 0; --i) {
        pn.append(mv::TupleValue(names[in.next() % 15]));
        // The low bit chooses word or number: 7 gives words[3], "light_on_dark", while 6 gives the
        // number 3.
        const uint8_t v = in.next();
        if (v & 1)
            pv.append(mv::TupleValue(words[(v >> 1) % 8]));
        else
            pv.append(mv::TupleValue(static_cast<long long>(v >> 1)));
    }
    mv::Object image;
    if (mv::gen_image1(&image, "byte", cols, rows, img.data) != mv::H_MSG_TRUE)
        return 0;
    mv::Tuple handle;
    if (mv::create_data_code_2d_model(type, {}, {}, &handle) != mv::H_MSG_TRUE)
        return 0;
    // One by one, so that a refused value does not keep the others out.
    for (size_t i = 0; i < pn.Length(); ++i)
        mv::set_data_code_2d_param(handle, mv::Tuple{pn[i]}, mv::Tuple{pv[i]});
    mv::Object xlds;
    mv::Tuple results, strings;
    mv::Tuple gn{"stop_after_result_num"}, gv{static_cast<long long>(in.next() % 4)};
    if (head & 0x40) {
        gn.append(mv::TupleValue("train"));
        gv.append(mv::TupleValue("all"));
    }
    if (mv::find_data_code_2d(image, &xlds, handle, gn, gv, &results, &strings) == mv::H_MSG_TRUE)
        for (size_t i = 0; i < results.Length(); ++i) {
            // Only the calls matter here; the values are dropped.
            mv::Tuple v;
            mv::get_data_code_2d_results(handle, mv::Tuple{results[i]}, mv::Tuple{"contrast", "decoding_error", "module_height",
                                                                       "module_width", "orientation"}, &v);
            mv::get_data_code_2d_results(handle, mv::Tuple{results[i]}, "quality_isoiec15415", &v);
            mv::get_data_code_2d_results(handle, mv::Tuple{results[i]}, "quality_aimdpm_1_2006", &v);
        }
    // Cleared after the result queries, which still use the handle; otherwise models would pile up
    // over the many inputs of one process.
    mv::clear_data_code_2d_model(handle);
    return 0;
}
