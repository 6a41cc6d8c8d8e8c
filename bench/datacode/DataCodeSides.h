#pragma once
// Both sides of the data-code benches: our reader and zxing-cpp on one frame, each
// read `repeat` times with its least thread CPU time kept. The model is made and the
// frame wrapped before the clock starts, as the library's side gets its view without a
// copy: both sides time the search alone.

#include "CpuClock.h"

#include <mvlib/mvlib.h>

#include <ZXing/ReadBarcode.h>

#include <opencv2/core.hpp>

#include <algorithm>
#include <string>
#include <vector>

namespace dcbench {

struct Side {
    std::vector<std::string> texts;
    double seconds = 0;
};

// Our reader of `type` with a preset (empty names: the defaults) and then the given
// parameters (none: the preset's).
inline Side readOurs(const cv::Mat& img, const char* type, const mv::Tuple& presetNames,
                     const mv::Tuple& presetValues, const mv::Tuple& names, const mv::Tuple& values, int repeat)
{
    Side out;
    mv::Tuple handle;
    mv::Object image, xlds;
    if (mv::create_data_code_2d_model(type, presetNames, presetValues, &handle) != mv::H_MSG_TRUE)
        return out;
    if ((names.Length() > 0 && mv::set_data_code_2d_param(handle, names, values) != mv::H_MSG_TRUE) ||
        mv::gen_image1(&image, "byte", img.cols, img.rows, img.data) != mv::H_MSG_TRUE) {
        mv::clear_data_code_2d_model(handle);
        return out;
    }
    mv::Tuple strings, results;
    out.seconds = 1e30;
    for (int i = 0; i < repeat; ++i) {
        const double t0 = cpuclock::Thread();
        mv::find_data_code_2d(image, &xlds, handle, "stop_after_result_num", 0, &results, &strings);
        out.seconds = std::min(out.seconds, cpuclock::Thread() - t0);
    }
    for (std::size_t i = 0; i < strings.Length(); ++i)
        out.texts.push_back(strings.S(i));
    mv::clear_data_code_2d_model(handle);
    return out;
}

// zxing-cpp restricted to the format, on its hardest search.
inline Side readZxing(const cv::Mat& img, ZXing::BarcodeFormat format, int repeat)
{
    Side out;
    ZXing::DecodeHints hints;
    hints.setFormats(format);
    hints.setTryHarder(true);
    hints.setTryRotate(true);
    ZXing::Results r;
    out.seconds = 1e30;
    for (int i = 0; i < repeat; ++i) {
        const double t0 = cpuclock::Thread();
        r = ZXing::ReadBarcodes(ZXing::ImageView(img.data, img.cols, img.rows, ZXing::ImageFormat::Lum), hints);
        out.seconds = std::min(out.seconds, cpuclock::Thread() - t0);
    }
    for (const ZXing::Result& x : r)
        out.texts.push_back(x.text());
    return out;
}

// The q-quantile of a sample (the element at q of its length, sorted).
inline double quantile(std::vector<double> v, double q)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(q * static_cast<double>(v.size())))];
}

} // namespace dcbench
