// Random images and parameter lists through the linear-code reader: no input may
// end or hang the process (the packaged decoder's assertions included).
#include <mvlib/mvlib.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

const char* const kTypes[] = {"2/5 Industrial", "2/5 Interleaved", "Codabar", "Code 39", "Code 93", "Code 128",
                              "EAN-8", "EAN-13", "EAN-13 Add-On 5", "UPC-A", "UPC-E", "PharmaCode", "RSS-14",
                              "RSS Expanded", "RSS Limited", "RSS-14 Stacked", "RSS-14 Stacked Omnidir",
                              "RSS Expanded Stacked"};
const char* const kReals[] = {"element_size_min", "element_size_max", "element_height_min", "orientation",
                              "orientation_tol", "meas_thresh", "meas_thresh_abs", "max_diff_orient"};
const char* const kWords[][4] = {{"start_stop_tolerance", "high", "low", "x"},
                                 {"slanted", "false", "auto", "true"},
                                 {"quiet_zone", "false", "true", "tolerant"},
                                 {"check_char", "absent", "present", "none"},
                                 {"composite_code", "none", "CC-A/B", "CC-A/B"}};

struct Reader {
    const std::uint8_t* p;
    std::size_t n;
    std::uint8_t byte() { return n ? (--n, *p++) : 0; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Reader in{data, size};
    const char* type = kTypes[in.byte() % (sizeof kTypes / sizeof *kTypes)];
    mv::Tuple names, values;
    const int count = in.byte() % 8;
    for (int i = 0; i < count; ++i) {
        const std::uint8_t k = in.byte();
        if (k % 3 == 0) {
            names.append(mv::TupleValue(kReals[in.byte() % 8]));
            values.append(mv::TupleValue((static_cast<int>(in.byte()) - 64) / 4.0));
        } else if (k % 3 == 1) {
            names.append(mv::TupleValue(in.byte() % 2 ? "num_scanlines" : "min_identical_scanlines"));
            values.append(mv::TupleValue(static_cast<long long>(in.byte() % 40)));
        } else {
            const auto& w = kWords[in.byte() % (sizeof kWords / sizeof *kWords)];
            names.append(mv::TupleValue(w[0]));
            values.append(mv::TupleValue(w[1 + in.byte() % 3]));
        }
    }
    const int width = 8 + in.byte() % 160, height = 8 + in.byte() % 120;
    // Pixels: runs of grey values, so that bars and edges occur.
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height, 255);
    for (std::size_t i = 0; i < pixels.size();) {
        const std::uint8_t v = in.byte(), len = in.byte();
        if (!in.n)
            break;
        for (int k = 0; k <= len % 16 && i < pixels.size(); ++k)
            pixels[i++] = v;
    }
    mv::Object image;
    if (mv::gen_image1(&image, mv::Tuple("byte"), mv::Tuple(static_cast<long long>(width)),
                       mv::Tuple(static_cast<long long>(height)), pixels.data()) != mv::H_MSG_TRUE)
        return 0;
    mv::Tuple model;
    if (mv::create_bar_code_model(names, values, &model) != mv::H_MSG_TRUE)
        return 0;
    mv::Object regions;
    mv::Tuple strings;
    mv::find_bar_code(image, &regions, model, mv::Tuple(type), &strings);
    mv::Tuple grades;
    mv::get_bar_code_result(model, mv::Tuple("all"), mv::Tuple("orientation"), &grades);
    mv::clear_bar_code_model(model);
    return 0;
}
