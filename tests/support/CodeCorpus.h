#pragma once

// The corpus of real photos of codes (tests/data/corpus): its manifest, the reading
// task of each image, and that task for our readers and for the packaged decoder, so
// that the corpus test and the corpus bench read alike. Our readers run with their
// ranges widened to cover the corpus (narrow element 1..32 px; data codes on the
// "maximum_recognition" preset, module size 1..100, either polarity).

#include "CameraVariants.h"
#include "Dtc_Barcode.h"

#include <mvlib/mvlib.h>

#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace corpus {

struct Entry {
    std::string file, symbology, expected, note;
};

// One line per image: file, symbology, expected text, note; '#' starts a comment.
inline std::vector<Entry> manifest(const std::string& dir)
{
    std::vector<Entry> out;
    std::ifstream in(dir + "/manifest.tsv");
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::vector<std::string> f;
        std::size_t a = 0;
        for (std::size_t b; (b = line.find('\t', a)) != std::string::npos; a = b + 1)
            f.push_back(line.substr(a, b - a));
        f.push_back(line.substr(a));
        if (f.size() < 3)
            continue;
        f.resize(4);
        out.push_back({f[0], f[1], f[2], f[3]});
    }
    return out;
}

// How an image of a symbology is read: our code type (bar code, or the data-code
// reader's symbol type) and the packaged decoder's format.
struct Task {
    std::string ourType;
    bool dataCode = false;
    bool code32 = false; // read as Code 39 and converted, as the detector does
    ZXing::BarcodeFormat zx = ZXing::BarcodeFormat::None;
    ZXing::EanAddOnSymbol addOn = ZXing::EanAddOnSymbol::Ignore;
};

inline Task taskOf(const Entry& e)
{
    using F = ZXing::BarcodeFormat;
    Task t;
    t.ourType = e.symbology;
    static const std::map<std::string, F> formats = {
        {"2/5 Interleaved", F::ITF}, {"Codabar", F::Codabar}, {"Code 39", F::Code39}, {"Code 93", F::Code93},
        {"Code 128", F::Code128},    {"EAN-8", F::EAN8},      {"EAN-13", F::EAN13},   {"UPC-A", F::UPCA},
        {"UPC-E", F::UPCE},          {"RSS-14", F::DataBar},  {"RSS Expanded", F::DataBarExpanded},
        {"QR Code", F::QRCode},      {"Data Matrix ECC 200", F::DataMatrix}, {"PDF417", F::PDF417}};
    if (e.symbology == "EAN-13 with add-on") {
        // 13 digits and an add-on of 2 or 5
        t.ourType = e.expected.size() == 15 ? "EAN-13 Add-On 2" : "EAN-13 Add-On 5";
        t.zx = F::EAN13;
        t.addOn = ZXing::EanAddOnSymbol::Require;
    } else if (e.symbology == "Code 32") {
        t.ourType = "Code 39";
        t.code32 = true;
        t.zx = F::Code39;
    } else {
        auto it = formats.find(e.symbology);
        if (it != formats.end())
            t.zx = it->second;
    }
    t.dataCode = e.symbology == "QR Code" || e.symbology == "Data Matrix ECC 200" || e.symbology == "PDF417";
    return t;
}

inline cv::Mat loadGrey(const std::string& path)
{
    return cv::imread(path, cv::IMREAD_GRAYSCALE);
}

// The image turned by deg about its centre on a padded canvas (camera::turned).
inline cv::Mat turned(const cv::Mat& grey, double deg)
{
    return camera::turned(grey, deg);
}

// Our reader of one task: the model is made once, so that a timed read does only the search.
class OurReader
{
public:
    explicit OurReader(const Task& t) : m_task(t)
    {
        if (t.dataCode) {
            mv::create_data_code_2d_model(mv::Tuple(t.ourType), mv::Tuple("default_parameters"),
                                          mv::Tuple("maximum_recognition"), &m_model);
            mv::set_data_code_2d_param(
                m_model,
                mv::Tuple({mv::TupleValue("module_size_min"), mv::TupleValue("module_size_max"),
                           mv::TupleValue("polarity")}),
                mv::Tuple({mv::TupleValue(1LL), mv::TupleValue(100LL), mv::TupleValue("any")}));
        } else {
            mv::create_bar_code_model(mv::Tuple({mv::TupleValue("element_size_min"), mv::TupleValue("element_size_max")}),
                                      mv::Tuple({mv::TupleValue(1.0), mv::TupleValue(32.0)}), &m_model);
        }
    }
    ~OurReader()
    {
        if (m_task.dataCode)
            mv::clear_data_code_2d_model(m_model);
        else
            mv::clear_bar_code_model(m_model);
    }
    OurReader(const OurReader&) = delete;
    OurReader& operator=(const OurReader&) = delete;

    // Up to count symbols (the search ends at the count); texts in 8 bits as the reader gives them.
    // values, where given, receives every value a data code's result reports (grades, contrast,
    // corrections, orientation, module size), or a bar code's rectangle, reading direction and
    // grades, each number at full precision.
    // box, where given, receives the bounding box of the first symbol's outline (empty without a read).
    std::vector<std::string> read(const mv::Object& image, int count, std::string* values = nullptr,
                                  cv::Rect* box = nullptr) const
    {
        mv::Tuple strings, row, col, phi, len1, len2;
        if (m_task.dataCode) {
            mv::Object xlds;
            mv::Tuple handles;
            mv::find_data_code_2d(image, &xlds, m_model, mv::Tuple("stop_after_result_num"),
                                  mv::Tuple(static_cast<long long>(count)), &handles, &strings);
            if (box && strings.Length() > 0)
                mv::smallest_rectangle2_xld(xlds, &row, &col, &phi, &len1, &len2);
            for (std::size_t i = 0; values && i < handles.Length(); ++i) {
                for (const char* name : {"quality_isoiec15415", "quality_aimdpm_1_2006", "contrast", "decoding_error",
                                         "orientation", "module_width", "module_height"}) {
                    mv::Tuple v;
                    if (mv::get_data_code_2d_results(m_model, mv::Tuple(handles.I(i)), mv::Tuple(name), &v) != mv::H_MSG_TRUE)
                        continue;
                    *values += std::string(" ") + name;
                    for (std::size_t k = 0; k < v.Length(); ++k) {
                        char buf[40];
                        std::snprintf(buf, sizeof buf, " %.17g", v.D(k));
                        *values += v[k].isNumber() ? std::string(buf) : " " + v.S(k);
                    }
                }
                *values += ";";
            }
        } else {
            mv::Object regions;
            // Grades only where asked for: they cost time the timed reads do not spend.
            mv::set_bar_code_param(
                m_model, mv::Tuple({mv::TupleValue("stop_after_result_num"), mv::TupleValue("persistence")}),
                mv::Tuple({mv::TupleValue(static_cast<long long>(count)), mv::TupleValue(values ? 1.0 : 0.0)}));
            mv::find_bar_code(image, &regions, m_model, mv::Tuple(m_task.ourType), &strings);
            if (values && strings.Length() > 0)
                *values += barCodeValues(regions, strings.Length());
            if (box && strings.Length() > 0)
                mv::smallest_rectangle2(regions, &row, &col, &phi, &len1, &len2);
        }
        if (box) {
            *box = cv::Rect();
            if (row.Length() > 0) {
                const cv::RotatedRect r(cv::Point2f(static_cast<float>(col.D(0)), static_cast<float>(row.D(0))),
                                        cv::Size2f(static_cast<float>(2 * len1.D(0)), static_cast<float>(2 * len2.D(0))),
                                        static_cast<float>(-phi.D(0) * 180.0 / CV_PI));
                *box = r.boundingRect();
            }
        }
        std::vector<std::string> texts;
        for (std::size_t i = 0; i < strings.Length(); ++i)
            texts.push_back(convert(strings.S(i)));
        return texts;
    }

    std::string convert(const std::string& text) const
    {
        if (!m_task.code32)
            return text;
        if (text.size() != 6)
            return std::string();
        char out[16] = {0};
        return ConvertCode32(text.c_str(), out) == 0 ? std::string(out) : std::string();
    }

private:
    // Each bar code's rectangle (centre row, column, angle, half lengths), reading
    // direction and grades.
    std::string barCodeValues(const mv::Object& regions, std::size_t n) const
    {
        std::string out;
        mv::Tuple row, col, phi, len1, len2;
        mv::smallest_rectangle2(regions, &row, &col, &phi, &len1, &len2);
        for (std::size_t i = 0; i < n; ++i) {
            char buf[160];
            if (i < row.Length()) {
                std::snprintf(buf, sizeof buf, " rectangle %.17g %.17g %.17g %.17g %.17g", row.D(i), col.D(i), phi.D(i),
                              len1.D(i), len2.D(i));
                out += buf;
            }
            for (const char* name : {"orientation", "quality_isoiec15416"}) {
                mv::Tuple v;
                if (mv::get_bar_code_result(m_model, mv::Tuple(static_cast<long long>(i)), mv::Tuple(name), &v) !=
                    mv::H_MSG_TRUE)
                    continue;
                out += std::string(" ") + name;
                for (std::size_t k = 0; k < v.Length(); ++k) {
                    std::snprintf(buf, sizeof buf, " %.17g", v.D(k));
                    out += buf;
                }
            }
            out += ";";
        }
        return out;
    }

    Task m_task;
    mv::Tuple m_model;
};

inline mv::Object imageObject(const cv::Mat& grey)
{
    mv::Object image;
    mv::gen_image1(&image, mv::Tuple("byte"), mv::Tuple(static_cast<long long>(grey.cols)),
                   mv::Tuple(static_cast<long long>(grey.rows)), grey.data);
    return image;
}

// The packaged decoder on its own for the same task: format restricted, its hardest
// search, at most count symbols; for a data code one more, as our search seeks the one
// beyond the count that tells the caller there were more. It may abort the process on
// linear codes: callers run it where an abort ends only a child.
inline ZXing::DecodeHints zxingHints(const Task& t, int count)
{
    ZXing::DecodeHints h;
    h.setFormats(t.zx);
    h.setTryHarder(true);
    h.setTryRotate(true);
    h.setEanAddOnSymbol(t.addOn);
    h.setMaxNumberOfSymbols(static_cast<std::uint8_t>(std::min(255, t.dataCode ? count + 1 : count)));
    h.setReturnCodabarStartEnd(true);
    return h;
}

inline std::vector<std::string> readZxing(const cv::Mat& grey, const ZXing::DecodeHints& hints, const Task& t,
                                          const OurReader& conv)
{
    std::vector<std::string> texts;
    for (const auto& r : ZXing::ReadBarcodes(
             ZXing::ImageView(grey.data, grey.cols, grey.rows, ZXing::ImageFormat::Lum, static_cast<int>(grey.step)),
             hints)) {
        std::string s = r.text();
        // the add-on follows the main number after a space
        if (t.addOn == ZXing::EanAddOnSymbol::Require)
            s.erase(std::remove(s.begin(), s.end(), ' '), s.end());
        texts.push_back(conv.convert(s));
    }
    return texts;
}

// The expected text against a read one: equal, or a read whose control characters the
// manifest gives as spaces. Texts in 8 bits (both ASCII in the manifest).
inline bool sameText(const std::string& expected, const std::string& got)
{
    if (got.size() != expected.size())
        return false;
    for (std::size_t i = 0; i < got.size(); ++i) {
        const unsigned char g = static_cast<unsigned char>(got[i]);
        if (g != static_cast<unsigned char>(expected[i]) && !(expected[i] == ' ' && g < 0x20))
            return false;
    }
    return true;
}

} // namespace corpus
