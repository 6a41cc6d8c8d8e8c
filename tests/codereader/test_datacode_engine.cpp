// The data-code operators on generated symbols: Data Matrix and QR Code at any
// angle with their true module size and orientation, every parameter acting,
// the presets' values, refused values and the order of print-quality grades.

#include "DataCodeScene.h"
#include "QrModel1Writer.h"

#include "mvlib/simd.h"

#include <ZXing/ReadBarcode.h>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

using ZXing::BarcodeFormat;

namespace {

struct Model {
    mv::Tuple handle;
    mv::Herror err = mv::H_MSG_TRUE;
    std::vector<std::string> texts;
    ~Model()
    {
        if (handle.Length() == 1)
            mv::clear_data_code_2d_model(handle);
    }
    double result(std::size_t i, const char* name) const
    {
        mv::Tuple v;
        if (mv::get_data_code_2d_results(handle, static_cast<long long>(i), name, &v) != mv::H_MSG_TRUE ||
            v.Length() == 0)
            return -1000;
        return v.D(0);
    }
    std::vector<double> grades(std::size_t i, const char* standard) const
    {
        mv::Tuple v;
        std::vector<double> out;
        if (mv::get_data_code_2d_results(handle, static_cast<long long>(i), standard, &v) == mv::H_MSG_TRUE)
            for (std::size_t k = 0; k < v.Length(); ++k)
                out.push_back(v.D(k));
        return out;
    }
};

void read(Model* m, const cv::Mat& img, const char* type, const mv::Tuple& names = {}, const mv::Tuple& values = {},
          int stopAfter = 0)
{
    mv::Tuple strings;
    m->err = dcscene::read(img, type, names, values, &strings, &m->handle, stopAfter);
    for (std::size_t i = 0; i < strings.Length(); ++i)
        m->texts.push_back(strings.S(i));
}

double angleDiff(double a, double b)
{
    double d = std::fmod(a - b, 360.0);
    if (d > 180)
        d -= 360;
    if (d < -180)
        d += 360;
    return std::fabs(d);
}

const char* const kSquare = "ZENTO 2026";          // 14 x 14 Data Matrix
const char* const kRect = "ZENTO DM 0123456789";   // 12 x 26 Data Matrix

} // namespace

TEST(DatacodeEngine, DataMatrixAndQrAtAnyAngleWithTrueModuleAndOrientation)
{
    struct Case {
        BarcodeFormat format;
        const char* type;
        const char* text;
        double module;
    };
    const Case cases[] = {
        {BarcodeFormat::DataMatrix, "Data Matrix ECC 200", kRect, 3},
        {BarcodeFormat::DataMatrix, "Data Matrix ECC 200", kSquare, 5},
        {BarcodeFormat::DataMatrix, "Data Matrix ECC 200", kRect, 8},
        {BarcodeFormat::QRCode, "QR Code", "https://example.org/zento", 4},
    };
    for (const Case& c : cases)
        for (int angle = 0; angle < 360; angle += (c.format == BarcodeFormat::QRCode ? 45 : 15)) {
            dcscene::Style st;
            st.module = c.module;
            st.angle = angle;
            const cv::Mat img = dcscene::scene(c.format, c.text, st);
            Model m;
            read(&m, img, c.type, {"module_size_min", "module_size_max"}, {2, 10});
            ASSERT_EQ(m.err, mv::H_MSG_TRUE);
            ASSERT_EQ(m.texts.size(), 1u) << c.text << " at " << angle << " deg, module " << c.module;
            EXPECT_EQ(m.texts[0], c.text);
            EXPECT_EQ(m.result(0, "module_width"), c.module) << angle;
            EXPECT_EQ(m.result(0, "module_height"), c.module) << angle;
            EXPECT_LT(angleDiff(m.result(0, "orientation"), angle), 1.5) << angle;
            EXPECT_EQ(m.result(0, "decoding_error"), 0) << angle;
        }
}

// In perspective the sides stay straight but no longer parallel: the symbol is
// read through the homography of its outline, and the grid sampled through it
// is true (no codeword needs correcting).
TEST(DatacodeEngine, DataMatrixInPerspectiveIsReadThroughItsHomography)
{
    struct Case {
        const char* text;
        int rows, cols;
    };
    for (const Case& c : {Case{kSquare, 14, 14}, Case{kRect, 12, 26}})
        for (int angle = 10; angle < 360; angle += 40) {
            dcscene::Style st;
            st.module = 5;
            st.angle = angle;
            st.perspective = 0.25;
            const cv::Mat img = dcscene::scene(BarcodeFormat::DataMatrix, c.text, st);
            Model m;
            read(&m, img, "Data Matrix ECC 200", {"module_size_min", "module_size_max"}, {2, 10});
            ASSERT_EQ(m.texts.size(), 1u) << c.text << " at " << angle << " deg";
            EXPECT_EQ(m.texts[0], c.text);
            EXPECT_EQ(m.result(0, "symbol_rows"), c.rows) << angle;
            EXPECT_EQ(m.result(0, "symbol_cols"), c.cols) << angle;
            EXPECT_EQ(m.result(0, "decoding_error"), 0) << angle;
            EXPECT_LT(angleDiff(m.result(0, "orientation"), angle), 4) << angle;
        }
}

// A faint symbol (50 grey values between its modules) is read by every
// symbology when the minimum contrast allows it, and refused when it does not.
TEST(DatacodeEngine, FaintSymbolsAreReadAboveTheMinimumContrast)
{
    struct Case {
        BarcodeFormat format;
        const char* type;
        const char* text;
    };
    for (const Case& c : {Case{BarcodeFormat::DataMatrix, "Data Matrix ECC 200", kSquare},
                          Case{BarcodeFormat::QRCode, "QR Code", "https://example.org/zento"},
                          Case{BarcodeFormat::PDF417, "PDF417", "ZENTO PDF 0123"}}) {
        dcscene::Style st;
        st.module = 4;
        st.angle = c.format == BarcodeFormat::PDF417 ? 8 : 33;
        st.dark = 150;
        st.light = 200;
        const cv::Mat img = dcscene::scene(c.format, c.text, st, 320, 480);
        Model faint, strict;
        read(&faint, img, c.type, {"contrast_min", "module_size_min", "module_width_min"}, {20, 2, 1});
        ASSERT_EQ(faint.texts.size(), 1u) << c.type;
        EXPECT_EQ(faint.texts[0], c.text) << c.type;
        read(&strict, img, c.type, {"contrast_min", "module_size_min", "module_width_min"}, {80, 2, 1});
        EXPECT_TRUE(strict.texts.empty()) << c.type;
    }
}

TEST(DatacodeEngine, EveryParameterActs)
{
    using Styler = std::function<void(dcscene::Style&)>;
    auto none = [](dcscene::Style&) {};
    struct Case {
        const char* what;
        BarcodeFormat format;
        const char* text;
        Styler style;
        mv::Tuple names, values;
        std::size_t expected;
    };
    const Styler inverted = [](dcscene::Style& s) { std::swap(s.dark, s.light); };
    const Styler mirrored = [](dcscene::Style& s) { s.mirrored = true; };
    const Styler invertedMirrored = [&](dcscene::Style& s) {
        inverted(s);
        mirrored(s);
    };
    const Styler faint = [](dcscene::Style& s) { s.dark = 170; };
    const Styler sheared = [](dcscene::Style& s) { s.shear = 0.2; };
    const Styler small = [](dcscene::Style& s) {
        s.module = 1.7;
        s.angle = 30;
    };
    const Styler dots = [](dcscene::Style& s) { s.dot = 0.33; };
    // Five modules of the top-left position pattern inverted: the pattern still
    // locates the symbol, but it no longer counts as intact.
    const Styler ring = [](dcscene::Style& s) { s.flipped = {{2, 2}, {4, 4}, {2, 4}, {4, 2}, {0, 3}}; };
    // Two modules of the solid finder legs inverted.
    const Styler finder = [](dcscene::Style& s) { s.flipped = {{11, 20}, {2, 0}}; };
    const BarcodeFormat DM = BarcodeFormat::DataMatrix, QR = BarcodeFormat::QRCode, PDF = BarcodeFormat::PDF417;
    const char* qrText = "ZENTO QR";
    const char* qrV2 = "ZENTO QR CODE VERSION TWO 0123456789ABCDE";
    const std::vector<Case> cases = {
        {"polarity dark_on_light", DM, kSquare, inverted, {"polarity"}, {"dark_on_light"}, 0},
        {"polarity light_on_dark", DM, kSquare, inverted, {"polarity"}, {"light_on_dark"}, 1},
        {"polarity light_on_dark, dark symbol", QR, qrText, none, {"polarity"}, {"light_on_dark"}, 0},
        {"polarity any, light symbol", QR, qrText, inverted, {"polarity"}, {"any"}, 1},
        // The library reads no mirrored QR Code: the window's looks read it, in the
        // polarity its position patterns show.
        {"polarity any, dark mirrored symbol", QR, qrText, mirrored, {"polarity"}, {"any"}, 1},
        {"polarity any, light mirrored symbol", QR, qrText, invertedMirrored, {"polarity"}, {"any"}, 1},
        {"mirrored no", DM, kSquare, mirrored, {"mirrored"}, {"no"}, 0},
        {"mirrored yes", DM, kSquare, mirrored, {"mirrored"}, {"yes"}, 1},
        {"mirrored yes, plain symbol", QR, qrText, none, {"mirrored"}, {"yes"}, 0},
        {"mirrored any", QR, qrText, mirrored, {}, {}, 1},
        {"contrast_min above", DM, kSquare, faint, {"contrast_min"}, {100}, 0},
        {"contrast_min below", DM, kSquare, faint, {"contrast_min"}, {40}, 1},
        {"module_size_min above", DM, kSquare, none, {"module_size_min"}, {6}, 0},
        {"module_size_max below", DM, kSquare, none, {"module_size_min", "module_size_max"}, {2, 4}, 0},
        {"symbol_shape square", DM, kRect, none, {"symbol_shape"}, {"square"}, 0},
        {"symbol_shape rectangle", DM, kRect, none, {"symbol_shape"}, {"rectangle"}, 1},
        {"symbol_cols_max", DM, kRect, none, {"symbol_cols_max"}, {20}, 0},
        {"symbol_rows_min", DM, kRect, none, {"symbol_rows_min"}, {14}, 0},
        {"strict_model no", DM, kRect, none, {"symbol_cols_max", "strict_model"}, {20, "no"}, 1},
        {"slant_max small", DM, kSquare, sheared, {"slant_max"}, {0.05}, 0},
        {"slant_max large", DM, kSquare, sheared, {"slant_max"}, {0.3}, 1},
        {"finder_pattern_tolerance low", DM, kRect, finder, {}, {}, 0},
        {"finder_pattern_tolerance high", DM, kRect, finder, {"finder_pattern_tolerance"}, {"high"}, 1},
        {"small_modules_robustness low", DM, kRect, small, {"module_size_min"}, {1}, 0},
        {"small_modules_robustness high", DM, kRect, small, {"module_size_min", "small_modules_robustness"}, {1, "high"}, 1},
        {"module gaps none", DM, kSquare, dots, {"module_gap_col_max", "module_gap_row_max"}, {"no", "no"}, 0},
        {"module gaps big", DM, kSquare, dots, {"module_gap_col_max", "module_gap_row_max"}, {"big", "big"}, 1},
        {"version_max", QR, qrV2, none, {"version_max"}, {1}, 0},
        {"version_min", QR, qrV2, none, {"version_min"}, {2}, 1},
        {"symbol_size_max", QR, qrV2, none, {"symbol_size_max"}, {21}, 0},
        {"position_pattern_min 3", QR, qrText, ring, {}, {}, 0},
        {"position_pattern_min 2", QR, qrText, ring, {"position_pattern_min"}, {2}, 1},
        {"module_width_max", PDF, "ZENTO PDF", none, {"module_width_max"}, {2}, 0},
        {"module_width_min", PDF, "ZENTO PDF", none, {}, {}, 1},
    };
    for (const Case& c : cases) {
        dcscene::Style st;
        st.module = c.format == PDF ? 3 : 5;
        st.angle = c.format == PDF ? 0 : 20;
        c.style(st);
        const cv::Mat img = dcscene::scene(c.format, c.text, st, 320, c.format == PDF ? 640 : 480);
        const char* type = c.format == DM ? "Data Matrix ECC 200" : c.format == QR ? "QR Code" : "PDF417";
        mv::Tuple names = c.names, values = c.values;
        if (c.format != PDF && c.what != std::string("module_size_min above") &&
            std::string(c.what).rfind("module_size_max", 0) != 0 && std::string(c.what).rfind("small_modules", 0) != 0) {
            names.append(mv::TupleValue("module_size_min"));
            values.append(mv::TupleValue(3));
        }
        Model m;
        read(&m, img, type, names, values);
        EXPECT_EQ(m.err, mv::H_MSG_TRUE) << c.what;
        EXPECT_EQ(m.texts.size(), c.expected) << c.what;
    }
}

TEST(DatacodeEngine, SearchStopsOneBeyondTheRequestedCountAndHonoursItsLimits)
{
    cv::Mat img(300, 640, CV_8UC1, cv::Scalar(230));
    const ZXing::BitMatrix m = dcscene::encode(BarcodeFormat::DataMatrix, kSquare);
    for (int k = 0; k < 3; ++k) {
        dcscene::Style st;
        st.module = 5;
        st.angle = 30.0 * k;
        st.cx = 110 + 210 * k;
        st.cy = 150;
        dcscene::draw(img, m, st);
    }
    for (auto [stop, expected] : {std::pair{1, 2u}, {2, 3u}, {0, 3u}}) {
        Model r;
        read(&r, img, "Data Matrix ECC 200", {"module_size_min"}, {3}, stop);
        EXPECT_EQ(r.texts.size(), expected) << stop;
    }
    // A time limit that has run out is reported.
    Model late;
    read(&late, img, "Data Matrix ECC 200", {"module_size_min", "timeout"}, {3, 0.001});
    EXPECT_EQ(late.err, mv::H_ERR_TIMEOUT);
    mv::Tuple flag;
    ASSERT_EQ(mv::get_data_code_2d_results(late.handle, "general", "timeout_occurred", &flag), mv::H_MSG_TRUE);
    EXPECT_EQ(flag.I(0), 1);
}

TEST(DatacodeEngine, PresetsStartFromTheParameterTableAndMaximumFromTheWidestRanges)
{
    // name -> value for Data Matrix and for the other symbol types.
    const std::map<std::string, std::pair<mv::TupleValue, mv::TupleValue>> table = {
        {"strict_model", {"yes", "yes"}},
        {"persistence", {"temporary", "temporary"}},
        {"polarity", {"dark_on_light", "dark_on_light"}},
        {"mirrored", {"any", "any"}},
        {"contrast_min", {30, 30}},
        {"model_type", {"any", "any"}},
        {"version_min", {1, 1}},
        {"version_max", {40, 40}},
        {"symbol_size_min", {21, 21}},
        {"symbol_size_max", {177, 177}},
        {"symbol_cols_min", {10, 1}},
        {"symbol_cols_max", {144, 20}},
        {"symbol_rows_min", {8, 5}},
        {"symbol_rows_max", {144, 45}},
        {"symbol_shape", {"any", "any"}},
        {"module_size_min", {6, 6}},
        {"module_size_max", {20, 20}},
        {"small_modules_robustness", {"low", "low"}},
        {"module_width_min", {3, 3}},
        {"module_width_max", {15, 15}},
        {"module_aspect_min", {1.0, 1.0}},
        {"module_aspect_max", {4.0, 4.0}},
        {"module_gap_col_min", {"no", "no"}},
        {"module_gap_col_max", {"small", "small"}},
        {"module_gap_row_min", {"no", "no"}},
        {"module_gap_row_max", {"small", "small"}},
        {"slant_max", {0.1745, 0.1745}},
        {"module_grid", {"fixed", "fixed"}},
        {"position_pattern_min", {3, 3}},
        {"finder_pattern_tolerance", {"low", "low"}},
    };
    // The maximum preset takes the widest ranges a found symbol is measured against.
    const std::map<std::string, mv::TupleValue> widest = {
        {"polarity", "any"},         {"module_size_min", 1},        {"module_size_max", 100},
        {"module_width_min", 1},     {"module_width_max", 100},     {"module_aspect_min", 0.5},
        {"module_aspect_max", 20.0}, {"slant_max", 0.5236},         {"module_grid", "any"},
        {"finder_pattern_tolerance", "any"},
    };
    for (const char* type : {"Data Matrix ECC 200", "QR Code", "PDF417", "GS1 DataMatrix", "GS1 QR Code"})
        for (const char* preset : {"standard_recognition", "enhanced_recognition", "maximum_recognition"}) {
            mv::Tuple handle;
            ASSERT_EQ(mv::create_data_code_2d_model(type, "default_parameters", preset, &handle), mv::H_MSG_TRUE);
            const bool dm = std::string(type).find("DataMatrix") != std::string::npos ||
                            std::string(type).rfind("Data Matrix", 0) == 0;
            for (const auto& [name, v] : table) {
                mv::Tuple got;
                ASSERT_EQ(mv::get_data_code_2d_param(handle, name.c_str(), &got), mv::H_MSG_TRUE) << name;
                const bool maximum = std::string(preset) == "maximum_recognition" && widest.count(name);
                const mv::TupleValue& want = maximum ? widest.at(name) : dm ? v.first : v.second;
                if (want.type() == mv::TupleValue::String)
                    EXPECT_EQ(got.S(0), want.S()) << type << " " << preset << " " << name;
                else
                    EXPECT_DOUBLE_EQ(got.D(0), want.D()) << type << " " << preset << " " << name;
            }
            mv::clear_data_code_2d_model(handle);
        }
}

TEST(DatacodeEngine, ValuesOutsideTheParameterLimitsAreRefused)
{
    mv::Tuple dm, qr;
    ASSERT_EQ(mv::create_data_code_2d_model("Data Matrix ECC 200", {}, {}, &dm), mv::H_MSG_TRUE);
    ASSERT_EQ(mv::create_data_code_2d_model("QR Code", {}, {}, &qr), mv::H_MSG_TRUE);
    struct Case {
        const mv::Tuple* model;
        const char* name;
        mv::TupleValue value;
        mv::Herror expected;
    };
    const Case cases[] = {
        {&dm, "contrast_min", 0, mv::H_ERR_WPV},         {&dm, "contrast_min", 256, mv::H_ERR_WPV},
        {&dm, "module_size_min", 101, mv::H_ERR_WPV},    {&dm, "module_size_max", 1, mv::H_ERR_WPV},
        {&dm, "symbol_cols_min", 9, mv::H_ERR_WPV},      {&qr, "symbol_cols_min", 9, mv::H_MSG_TRUE},
        {&qr, "symbol_rows_max", 91, mv::H_ERR_WPV},     {&dm, "slant_max", 0.6, mv::H_ERR_WPV},
        {&dm, "module_aspect_min", 0.4, mv::H_ERR_WPV},  {&qr, "version_max", 41, mv::H_ERR_WPV},
        {&qr, "position_pattern_min", 4, mv::H_ERR_WPV}, {&dm, "timeout", -2.0, mv::H_ERR_WPV},
        {&dm, "polarity", "up", mv::H_ERR_WPV},          {&dm, "contrast_min", "dark", mv::H_ERR_WPT},
        {&dm, "contrast_min", 12.5, mv::H_ERR_WPV},      {&dm, "no_such_parameter", 1, mv::H_ERR_WPV},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(mv::set_data_code_2d_param(*c.model, c.name, mv::Tuple{c.value}), c.expected) << c.name;
    }
    // A refused value leaves the model as it was.
    mv::Tuple v;
    ASSERT_EQ(mv::get_data_code_2d_param(dm, "contrast_min", &v), mv::H_MSG_TRUE);
    EXPECT_EQ(v.I(0), 30);
    mv::clear_data_code_2d_model(dm);
    mv::clear_data_code_2d_model(qr);
}

TEST(DatacodeEngine, GradesFollowTheDegradation)
{
    // Overall, contrast, modulation, fixed pattern, decode, axial, grid, unused error correction.
    enum { Overall, Contrast, Modulation, FixedPattern, Decode, Axial, Grid, Unused, MeanLight };
    struct Sample {
        std::vector<double> iso, aim;
        double corrected = 0;
    };
    auto grade = [](BarcodeFormat f, const char* type, const char* text, const dcscene::Style& st) {
        Model m;
        read(&m, dcscene::scene(f, text, st), type,
             {"module_size_min", "polarity", "finder_pattern_tolerance", "module_grid", "contrast_min"},
             {2, "any", "high", "any", 10});
        Sample s;
        if (m.texts.size() != 1)
            return s;
        s.iso = m.grades(0, "quality_isoiec15415");
        s.aim = m.grades(0, "quality_aimdpm_1_2006");
        s.corrected = m.result(0, "decoding_error");
        return s;
    };
    struct Symbology {
        BarcodeFormat format;
        const char* type;
        const char* text;
        int dataRow; // a row of data modules, away from the fixed patterns
    };
    for (const Symbology& sym : {Symbology{BarcodeFormat::DataMatrix, "Data Matrix ECC 200", kSquare, 6},
                                 Symbology{BarcodeFormat::QRCode, "QR Code", "ZENTO GRADE", 10}}) {
        dcscene::Style clean;
        clean.module = 6;
        clean.angle = 10;
        dcscene::Style faint = clean, fainter = clean, blurred = clean, damaged = clean, worse = clean;
        faint.dark = 120;
        fainter.dark = 90;
        fainter.light = 130;
        blurred.blur = 2.0;
        damaged.flipped = {{sym.dataRow, 9}, {sym.dataRow, 10}};
        worse.flipped = {{sym.dataRow, 9}, {sym.dataRow, 10}, {sym.dataRow + 2, 11}, {sym.dataRow + 2, 12}};
        const Sample a = grade(sym.format, sym.type, sym.text, clean);
        const Sample b = grade(sym.format, sym.type, sym.text, faint);
        const Sample c = grade(sym.format, sym.type, sym.text, fainter);
        const Sample d = grade(sym.format, sym.type, sym.text, blurred);
        const Sample e = grade(sym.format, sym.type, sym.text, damaged);
        const Sample f = grade(sym.format, sym.type, sym.text, worse);
        for (const Sample* s : {&a, &b, &c, &d, &e, &f}) {
            ASSERT_EQ(s->iso.size(), 8u) << sym.type;
            ASSERT_EQ(s->aim.size(), 9u) << sym.type;
        }
        // A clean symbol is A throughout.
        for (double g : a.iso)
            EXPECT_EQ(g, 4) << sym.type;
        EXPECT_EQ(a.aim[Overall], 4) << sym.type;
        EXPECT_GT(a.aim[MeanLight], 0.85) << sym.type;
        // Symbol contrast falls with the contrast; cell contrast (AIM DPM) only when
        // the light modules darken as well; the mean light follows them.
        EXPECT_GT(a.iso[Contrast], b.iso[Contrast]) << sym.type;
        EXPECT_GT(b.iso[Contrast], c.iso[Contrast]) << sym.type;
        EXPECT_EQ(b.aim[Contrast], 4) << sym.type;
        EXPECT_LE(c.aim[Contrast], b.aim[Contrast]) << sym.type;
        EXPECT_LT(c.aim[MeanLight], 0.6) << sym.type;
        EXPECT_GT(b.aim[MeanLight], 0.85) << sym.type;
        // Blur lowers the modulation, not the contrast of a large symbol.
        EXPECT_LT(d.iso[Modulation], a.iso[Modulation]) << sym.type;
        // Damaged modules spend error correction: more damage, less left.
        EXPECT_GT(e.corrected, 0) << sym.type;
        EXPECT_GT(f.corrected, e.corrected) << sym.type;
        EXPECT_LE(f.iso[Unused], e.iso[Unused]) << sym.type;
        EXPECT_LT(f.iso[Unused], a.iso[Unused]) << sym.type;
        EXPECT_LT(f.iso[Overall], a.iso[Overall]) << sym.type;
        for (const Sample* s : {&b, &c, &d, &e, &f})
            EXPECT_EQ(s->iso[Decode], 4) << sym.type;
    }
}

// A QR Code flush with an image edge, its quiet zone beyond it: the grid's samples
// near the edge go through the bounds checks, those of a symbol with room around it
// do not; either way the read stands with its grades, and nothing outside the image
// is read (the sanitizers watch).
TEST(DatacodeEngine, SymbolFlushWithAnImageEdgeIsSampledWithinTheImage)
{
    dcscene::Style st;
    st.module = 5;
    st.angle = 8;
    const cv::Mat full = dcscene::scene(BarcodeFormat::QRCode, "ZENTO EDGE", st);
    const cv::Rect box = cv::boundingRect(full < 128);
    ASSERT_GT(box.area(), 0);
    const cv::Rect room(box.x - 30, box.y - 30, box.width + 60, box.height + 60);
    const cv::Rect cuts[] = {{box.x, room.y, room.br().x - box.x, room.height},
                             {room.x, box.y, room.width, room.br().y - box.y},
                             {room.x, room.y, box.br().x - room.x, room.height},
                             {room.x, room.y, room.width, box.br().y - room.y},
                             room};
    for (const cv::Rect& cut : cuts) {
        Model m;
        read(&m, full(cut).clone(), "QR Code", {"module_size_min", "polarity"}, {2, "any"});
        ASSERT_EQ(m.texts.size(), 1u) << cut;
        EXPECT_EQ(m.texts[0], "ZENTO EDGE") << cut;
        EXPECT_EQ(m.grades(0, "quality_isoiec15415").size(), 8u) << cut;
        EXPECT_GT(m.result(0, "contrast"), 150) << cut;
    }
}

// The module samples behind the grades (and a PDF417's scan lines) are taken four at a
// time where the processor allows, one at a time otherwise: every value a read reports,
// the mean light at full precision among them, is the same at every level, for symbols
// with room around them and for one flush with the image's edge (sampled one at a time).
TEST(DatacodeEngine, GradesAreAlikeAtEverySimdLevel)
{
    struct Case {
        BarcodeFormat format;
        const char* type;
        const char* text;
        dcscene::Style style;
        bool flush;
        int zintSize = 0; // an extended rectangle of that libzint size, written by libzint
    };
    dcscene::Style turned, slanted, blurred, rough;
    turned.module = 5;
    turned.angle = 23;
    slanted.module = 6;
    slanted.angle = -7;
    slanted.perspective = 0.3;
    slanted.shear = 0.05;
    blurred.module = 4;
    blurred.angle = 41;
    blurred.blur = 1.5;
    blurred.dark = 90;
    rough.module = 7;
    rough.angle = 3;
    rough.noise = 12;
    rough.flipped = {{10, 9}, {10, 10}};
    dcscene::Style pdfTurned, pdfRough;
    pdfTurned.module = 3;
    pdfTurned.angle = 14;
    pdfRough.module = 4;
    pdfRough.angle = -3;
    pdfRough.noise = 12;
    pdfRough.blur = 1.0;
    // Five modules of a position pattern's outer ring broken: the patterns are counted
    // again (each on a lattice of shifted apertures), and two are enough.
    dcscene::Style dmre;
    dmre.module = 3;
    dmre.angle = 11;
    dmre.noise = 4;
    dcscene::Style broken = turned;
    broken.flipped = {{0, 0}, {0, 6}, {6, 0}, {6, 6}, {0, 3}};
    const Case cases[] = {{BarcodeFormat::QRCode, "QR Code", "ZENTO LEVELS 0123456789", turned, false},
                          {BarcodeFormat::QRCode, "QR Code", "ZENTO LEVELS", slanted, false},
                          {BarcodeFormat::QRCode, "QR Code", "ZENTO LEVELS", blurred, false},
                          {BarcodeFormat::QRCode, "QR Code", "ZENTO LEVELS", rough, false},
                          {BarcodeFormat::QRCode, "QR Code", "ZENTO LEVELS", turned, true},
                          {BarcodeFormat::QRCode, "QR Code", "ZENTO LEVELS", broken, false},
                          {BarcodeFormat::DataMatrix, "Data Matrix ECC 200", kSquare, turned, false},
                          {BarcodeFormat::DataMatrix, "Data Matrix ECC 200", kRect, blurred, false},
                          // 8 x 48, read on its own grid: its sides' edges sought four offsets at a time
                          {BarcodeFormat::DataMatrix, "Data Matrix ECC 200", "DMRE 31", dmre, false, 31},
                          {BarcodeFormat::PDF417, "PDF417", "ZENTO PDF LEVELS", pdfTurned, false},
                          {BarcodeFormat::PDF417, "PDF417", "ZENTO PDF LEVELS", pdfRough, false}};
    const mv::SimdLevel top = mv::simd_level();
    for (const Case& c : cases) {
        cv::Mat img;
        if (c.zintSize > 0) {
            img = cv::Mat(320, 400, CV_8UC1, cv::Scalar(c.style.light));
            dcscene::draw(img, dcscene::encodeZint(BARCODE_DATAMATRIX, c.text, c.zintSize), c.style);
            dcscene::degrade(img, c.style);
        } else {
            img = dcscene::scene(c.format, c.text, c.style);
        }
        if (c.flush) {
            const cv::Rect box = cv::boundingRect(img < 128);
            img = img(cv::Rect(box.x, 0, img.cols - box.x, img.rows)).clone();
        }
        std::vector<std::vector<double>> seen;
        for (mv::SimdLevel level : {mv::SimdLevel::Scalar, mv::SimdLevel::Sse2, mv::SimdLevel::Avx2}) {
            if (level > top)
                continue;
            const mv::SimdLevel before = mv::set_simd_limit(level);
            Model m;
            if (c.format == BarcodeFormat::PDF417)
                read(&m, img, c.type, {"polarity", "contrast_min", "module_width_min"}, {"any", 10, 1});
            else if (c.format == BarcodeFormat::QRCode)
                read(&m, img, c.type, {"module_size_min", "polarity", "position_pattern_min"}, {2, "any", 2});
            else
                read(&m, img, c.type, {"module_size_min", "polarity", "finder_pattern_tolerance", "module_grid"},
                     {2, "any", "high", "any"});
            mv::set_simd_limit(before);
            ASSERT_EQ(m.texts.size(), 1u) << c.type << " " << c.style.angle;
            std::vector<double> values = m.grades(0, "quality_isoiec15415");
            for (double v : m.grades(0, "quality_aimdpm_1_2006"))
                values.push_back(v);
            for (const char* name : {"contrast", "decoding_error", "module_width", "module_height", "orientation"})
                values.push_back(m.result(0, name));
            // PDF417: seven grades of each standard (row symbols have no AIM DPM grades).
            ASSERT_EQ(values.size(), c.format == BarcodeFormat::PDF417 ? 19u : 22u) << c.type;
            seen.push_back(values);
        }
        for (std::size_t i = 1; i < seen.size(); ++i)
            EXPECT_EQ(seen[i], seen[0]) << c.type << " " << c.style.angle << " level " << i;
    }
}

// A thread's first read of a whole QR Code or PDF417 frame lets the library binarize it
// (its own copy's buffer is grown only by the next such read), later reads take the copy
// made here: texts, places and grades come out the same from either, in both polarities.
TEST(DatacodeEngine, FirstReadOfAThreadAndItsLaterReadsAgree)
{
    struct Case {
        BarcodeFormat format;
        const char* type;
        const char* text;
        bool lightOnDark;
    };
    const Case cases[] = {{BarcodeFormat::QRCode, "QR Code", "ZENTO FIRST READ", false},
                          {BarcodeFormat::QRCode, "QR Code", "ZENTO FIRST READ", true},
                          {BarcodeFormat::PDF417, "PDF417", "ZENTO FIRST READ", false}};
    for (const Case& c : cases) {
        dcscene::Style st;
        st.module = c.format == BarcodeFormat::PDF417 ? 3 : 4;
        st.angle = 9;
        cv::Mat img = dcscene::scene(c.format, c.text, st);
        if (c.lightOnDark)
            img = 255 - img;
        // Each read's text and values, three reads in a thread of their own (a new
        // thread's buffers are empty).
        std::vector<std::vector<double>> seen;
        std::vector<std::string> texts;
        std::thread reader([&]() {
            for (int i = 0; i < 3; ++i) {
                Model m;
                if (c.format == BarcodeFormat::PDF417)
                    read(&m, img, c.type, {"polarity", "contrast_min", "module_width_min"}, {"any", 10, 1});
                else
                    read(&m, img, c.type, {"module_size_min", "polarity"}, {2, "any"});
                texts.push_back(m.texts.size() == 1 ? m.texts[0] : std::string());
                std::vector<double> values = m.grades(0, "quality_isoiec15415");
                for (const char* name : {"contrast", "decoding_error", "module_width", "module_height", "orientation"})
                    values.push_back(m.result(0, name));
                seen.push_back(values);
            }
        });
        reader.join();
        ASSERT_EQ(seen.size(), 3u);
        EXPECT_EQ(texts[0], c.text) << c.type;
        for (std::size_t i = 1; i < seen.size(); ++i) {
            EXPECT_EQ(texts[i], texts[0]) << c.type << " read " << i;
            EXPECT_EQ(seen[i], seen[0]) << c.type << " read " << i;
        }
    }
}

// PDF417 is graded from scan profiles through its rows: a clean symbol is A in
// every measured grade, unused error correction stays "not graded" (-1), and the
// grades fall with the contrast, blur and the symbol's reflectance rules. AIM DPM
// has no rules for row symbols.
TEST(DatacodeEngine, Pdf417GradesFollowTheDegradation)
{
    enum { Overall, StartStop, Yield, Unused, Modulation, Decodability, Defects };
    // heightFirst: the module height asked first, its rows' scan then serves the grading.
    auto grade = [](const dcscene::Style& st, std::vector<double>* aim = nullptr, bool heightFirst = false) {
        Model m;
        read(&m, dcscene::scene(BarcodeFormat::PDF417, "ZENTO PDF GRADE", st, 320, 520), "PDF417",
             {"polarity", "contrast_min", "module_width_min"}, {"any", 10, 1});
        if (m.texts.size() != 1)
            return std::vector<double>();
        if (heightFirst && m.result(0, "module_height") < 1)
            return std::vector<double>();
        if (aim)
            *aim = m.grades(0, "quality_aimdpm_1_2006");
        return m.grades(0, "quality_isoiec15415");
    };
    for (double angle : {-20.0, 5.0, 185.0}) {
        dcscene::Style clean;
        clean.module = 3;
        clean.angle = angle;
        dcscene::Style faint = clean, dim = clean, blurred = clean;
        faint.dark = 100; // the dark bars above half the light reflectance
        faint.light = 140;
        dim.dark = 90; // a symbol contrast of C
        blurred.blur = 1.5;
        std::vector<double> aim;
        const std::vector<double> a = grade(clean, &aim), b = grade(faint), c = grade(dim), d = grade(blurred);
        for (const auto* g : {&a, &b, &c, &d})
            ASSERT_EQ(g->size(), 7u) << angle;
        EXPECT_EQ(a, (std::vector<double>{4, 4, 4, 4, 4, 4, 4})) << angle;
        EXPECT_EQ(aim, std::vector<double>(7, -1)) << angle;
        EXPECT_EQ(b[Overall], 0) << angle;
        EXPECT_EQ(b[Yield], 4) << angle; // still every codeword read
        EXPECT_GT(c[Overall], 0) << angle;
        EXPECT_LT(c[Overall], 4) << angle;
        EXPECT_LT(d[Modulation], a[Modulation]) << angle;
        EXPECT_LT(d[Overall], a[Overall]) << angle;
        EXPECT_EQ(grade(blurred, nullptr, true), d) << angle;
    }
    // Damaged codewords use up the error correction (8 codewords, 2 kept for
    // detection): UEC = 1 - 2t / 6 for t codewords corrected; the symbol still reads.
    auto damaged = [](int count) {
        dcscene::Style st;
        st.module = 3;
        st.angle = 5;
        for (int k = 0; k < count; ++k) // one data codeword in each of the first rows, its middle modules flipped
            for (int y = 4 * (2 * k + 1); y < 4 * (2 * k + 2); ++y)
                for (int x = 17 * (2 + k % 2) + 4; x < 17 * (2 + k % 2) + 12; ++x)
                    st.flipped.insert({y, x});
        return st;
    };
    const std::vector<double> one = grade(damaged(1)), two = grade(damaged(2)), three = grade(damaged(3));
    for (const auto* g : {&one, &two, &three})
        ASSERT_EQ(g->size(), 7u);
    EXPECT_EQ(one[Unused], 4);   // 0.67
    EXPECT_EQ(two[Unused], 1);   // 0.33
    EXPECT_EQ(three[Unused], 0); // 0
    EXPECT_EQ(three[Overall], 0);
    EXPECT_EQ(grade(damaged(2), nullptr, true), two);
}

// QR Code model 1 has its own codeword placement, blocks and format mask; our
// own writer gives the symbols. "model_type" chooses the models read: a model 1
// symbol is read with "1" and "any", never with "2", and a model 2 symbol never
// with "1". Damage within the error correction is corrected.
TEST(DatacodeEngine, QrModel1IsReadThroughItsOwnLayout)
{
    struct Case {
        int version, level, mask;
        double angle;
        bool mirrored;
        int damaged; // modules flipped in the data area
    };
    const Case cases[] = {
        {1, 1, 0, 0, false, 0}, {2, 0, 3, 17, false, 0}, {4, 2, 5, 200, false, 0},
        {6, 1, 7, 33, false, 0}, {3, 3, 2, 90, true, 0}, {5, 1, 4, 10, false, 6},
    };
    for (const Case& c : cases) {
        const std::string text = "ZENTO M1 V" + std::to_string(c.version);
        const ZXing::BitMatrix m = qrmodel1::encode(text, c.version, c.level, c.mask);
        dcscene::Style st;
        st.module = 4;
        st.angle = c.angle;
        st.mirrored = c.mirrored;
        for (int k = 0; k < c.damaged; ++k)
            st.flipped.insert({10 + k, m.width() - 3 - k % 2});
        cv::Mat img(360, 420, CV_8UC1, cv::Scalar(st.light));
        dcscene::draw(img, m, st);
        for (const char* model : {"1", "any", "2"}) {
            Model r;
            read(&r, img, "QR Code", {"module_size_min", "model_type"}, {2, model});
            ASSERT_EQ(r.err, mv::H_MSG_TRUE) << text << " " << model;
            if (std::string(model) == "2") {
                EXPECT_TRUE(r.texts.empty()) << text;
                continue;
            }
            ASSERT_EQ(r.texts.size(), 1u) << text << " model_type " << model;
            EXPECT_EQ(r.texts[0], text);
            EXPECT_EQ(r.result(0, "symbol_cols"), 17 + 4 * c.version);
            EXPECT_EQ(r.result(0, "decoding_error") > 0, c.damaged > 0) << text;
        }
    }
    dcscene::Style st;
    st.module = 4;
    Model two;
    read(&two, dcscene::scene(BarcodeFormat::QRCode, "ZENTO MODEL 2", st), "QR Code", {"module_size_min", "model_type"},
         {2, "1"});
    EXPECT_EQ(two.err, mv::H_MSG_TRUE);
    EXPECT_TRUE(two.texts.empty());
}

// A model 1 grid is sought only where the outline's corners show position patterns:
// small blurred modules, perspective and light on dark still show them.
TEST(DatacodeEngine, QrModel1PositionPatternsShowAtSmallSizesInPerspectiveAndInverted)
{
    struct Case {
        int version;
        double module, angle, perspective, blur;
        bool inverted;
    };
    const Case cases[] = {{2, 2, 17, 0, 0.7, false}, {2, 1.6, 0, 0, 0, false}, {2, 4, 10, 0.3, 0, false},
                          {2, 4, 17, 0, 0, true},    {3, 3, 60, 0.2, 0.7, true}};
    for (const Case& c : cases) {
        const std::string text = "ZENTO M1 V" + std::to_string(c.version);
        dcscene::Style st;
        st.module = c.module;
        st.angle = c.angle;
        st.perspective = c.perspective;
        st.blur = c.blur;
        if (c.inverted)
            std::swap(st.dark, st.light);
        cv::Mat img(360, 420, CV_8UC1, cv::Scalar(st.light));
        dcscene::draw(img, qrmodel1::encode(text, c.version, 1, 2), st);
        dcscene::degrade(img, st);
        Model r;
        read(&r, img, "QR Code", {"module_size_min", "model_type", "polarity"}, {1, "1", "any"});
        ASSERT_EQ(r.texts.size(), 1u) << c.module << " " << c.angle << " " << c.perspective << " " << c.inverted;
        EXPECT_EQ(r.texts[0], text);
    }
}

// Whatever decoder reads a symbol, its text passes the same checks: a symbol
// only libdmtx reads (a bent grid, off the centre lines) with an ECI escape
// comes out as its Latin-1 text, never with the raw escape codes.
TEST(DatacodeEngine, FallbackTextsPassTheChecksOfEveryRead)
{
    for (int eci : {26}) {
        const ZXing::BitMatrix m = dcscene::encodeZint(BARCODE_DATAMATRIX, "Zento \xC3\x84rger 42", 0, eci);
        ASSERT_GT(m.width(), 0);
        dcscene::Style st;
        st.module = 5;
        st.angle = 116;
        st.wave = 0.3;
        st.cx = 136;
        st.cy = 174;
        st.blur = 0.6;
        st.noise = 6;
        cv::Mat img(320, 400, CV_8UC1, cv::Scalar(st.light));
        dcscene::draw(img, m, st);
        dcscene::degrade(img, st);
        mv::Tuple handle, strings, results;
        mv::Object image, xlds;
        ASSERT_EQ(mv::gen_image1(&image, "byte", img.cols, img.rows, img.data), mv::H_MSG_TRUE);
        ASSERT_EQ(mv::create_data_code_2d_model("Data Matrix ECC 200", "default_parameters", "maximum_recognition",
                                                &handle),
                  mv::H_MSG_TRUE);
        ASSERT_EQ(mv::set_data_code_2d_param(handle, {"module_size_min", "module_size_max", "polarity", "slant_max",
                                                      "module_grid", "finder_pattern_tolerance"},
                                             {1, 100, "any", 0.5, "any", "high"}),
                  mv::H_MSG_TRUE);
        ASSERT_EQ(mv::find_data_code_2d(image, &xlds, handle, "stop_after_result_num", 0, &results, &strings),
                  mv::H_MSG_TRUE);
        ASSERT_EQ(strings.Length(), 1u) << eci;
        EXPECT_EQ(strings.S(0), "Zento \xC4rger 42") << eci;
        mv::clear_data_code_2d_model(handle);
    }
}

// Symbols zxing-cpp's writer cannot give, from libzint: the extended
// rectangular Data Matrix sizes (8x48 .. 12x88) and PDF417 with 2-pixel modules
// and with rows 8 modules high. Each is read where the ranges cover it; the
// module aspect range decides over the tall rows.
TEST(DatacodeEngine, ExtendedRectanglesAndTallRowsAreReadWhereTheRangesCoverThem)
{
    struct Case {
        const char* what;
        int symbology, option2, rowRepeat;
        double module, angle;
        mv::Tuple names, values;
        std::size_t expected;
    };
    const mv::Tuple wide{"module_width_min", "module_aspect_max"};
    const std::vector<Case> cases = {
        {"DMRE 8x48", BARCODE_DATAMATRIX, 31, 1, 4, 0, {"module_size_min"}, {2}, 1},
        {"DMRE 8x64", BARCODE_DATAMATRIX, 32, 1, 4, 17, {"module_size_min"}, {2}, 1},
        {"DMRE 8x80", BARCODE_DATAMATRIX, 33, 1, 3, 0, {"module_size_min"}, {2}, 1},
        {"DMRE 12x64", BARCODE_DATAMATRIX, 37, 1, 4, 190, {"module_size_min"}, {2}, 1},
        {"DMRE 12x88", BARCODE_DATAMATRIX, 38, 1, 3, 0, {"module_size_min"}, {2}, 1},
        {"PDF417 2 px", BARCODE_PDF417, 3, 3, 2, 0, {"module_width_min"}, {2}, 1},
        {"PDF417 2 px, width range above", BARCODE_PDF417, 3, 3, 2, 0, {}, {}, 0},
        {"PDF417 rows 8 high", BARCODE_PDF417, 3, 8, 3, 0, {"module_aspect_max"}, {10.0}, 1},
        {"PDF417 rows 8 high, turned", BARCODE_PDF417, 3, 8, 3, 17, {"module_aspect_max"}, {10.0}, 1},
        {"PDF417 4 px, turned", BARCODE_PDF417, 3, 3, 4, 17, {}, {}, 1},
        {"PDF417 rows 8 high, aspect range below", BARCODE_PDF417, 3, 8, 3, 0, {}, {}, 0},
        {"PDF417 rows 3 high, aspect range above", BARCODE_PDF417, 3, 3, 3, 0, {"module_aspect_min", "module_aspect_max"},
         {6.0, 20.0}, 0},
        {"PDF417 rows 3 high, aspect range above, turned", BARCODE_PDF417, 3, 3, 3, 17,
         {"module_aspect_min", "module_aspect_max"}, {6.0, 20.0}, 0},
        {"PDF417 rows 3 high, aspect range around", BARCODE_PDF417, 3, 3, 3, 17, {"module_aspect_min", "module_aspect_max"},
         {2.0, 4.0}, 1},
    };
    for (const Case& c : cases) {
        const std::string text = std::string("ZENTO ") + (c.symbology == BARCODE_PDF417 ? "PDF 42" : "DMRE");
        const ZXing::BitMatrix m = dcscene::encodeZint(c.symbology, text, c.option2, 0, c.rowRepeat);
        ASSERT_GT(m.width(), 0) << c.what;
        dcscene::Style st;
        st.module = c.module;
        st.angle = c.angle;
        cv::Mat img(360, 640, CV_8UC1, cv::Scalar(st.light));
        dcscene::draw(img, m, st);
        Model r;
        read(&r, img, c.symbology == BARCODE_PDF417 ? "PDF417" : "Data Matrix ECC 200", c.names, c.values);
        ASSERT_EQ(r.err, mv::H_MSG_TRUE) << c.what;
        ASSERT_EQ(r.texts.size(), c.expected) << c.what;
        if (c.expected) {
            EXPECT_EQ(r.texts[0], text) << c.what;
        }
    }
}

// The extended rectangles at small modules, upright and turned, mirrored and light on
// dark: zxing-cpp misses most of them and libdmtx knows none of their sizes. Their
// outline gives the grid (its sides snapped onto the symbol's edges, an outline
// collapsed onto the axis of a long one widened to its sides, the size and orientation
// from the finder and clock tracks) and the error correction confirms it: every read
// carries its true size, mirroring and polarity.
TEST(DatacodeEngine, ExtendedRectanglesAreSampledOnTheGridOfTheirOutline)
{
    struct Case {
        int option2, rows, cols;
        double module, angle;
        bool mirrored, inverted;
    };
    const Case cases[] = {
        {31, 8, 48, 2, 0, false, false},  {31, 8, 48, 2, 17, false, false}, {32, 8, 64, 3, 163, false, false},
        {33, 8, 80, 2, 8, true, false},   {37, 12, 64, 3, 17, false, true}, {38, 12, 88, 2, 0, false, false},
        {39, 16, 64, 3, 250, true, true}, {43, 22, 48, 2, 17, false, false}, {48, 26, 64, 3, 33, false, false},
        {36, 8, 144, 3, 136, false, false}, {36, 8, 144, 3, 30, true, false},
    };
    for (const Case& c : cases) {
        const std::string text = "DMRE " + std::to_string(c.option2);
        const ZXing::BitMatrix m = dcscene::encodeZint(BARCODE_DATAMATRIX, text, c.option2);
        ASSERT_EQ(m.width(), c.cols) << text;
        ASSERT_EQ(m.height(), c.rows) << text;
        dcscene::Style st;
        st.module = c.module;
        st.angle = c.angle;
        st.mirrored = c.mirrored;
        st.noise = 4;
        if (c.inverted)
            std::swap(st.dark, st.light);
        // On a mid-grey ground the outline of the longest size may collapse onto its axis.
        cv::Mat img(360, 640, CV_8UC1, cv::Scalar(c.cols == 144 ? 165 : st.light));
        dcscene::draw(img, m, st);
        dcscene::degrade(img, st);
        Model r;
        read(&r, img, "Data Matrix ECC 200", {"module_size_min", "polarity"}, {2, "any"});
        ASSERT_EQ(r.err, mv::H_MSG_TRUE) << text;
        ASSERT_EQ(r.texts.size(), 1u) << text << " at " << c.angle << " deg";
        EXPECT_EQ(r.texts[0], text);
        EXPECT_EQ(r.result(0, "symbol_rows"), c.rows) << text;
        EXPECT_EQ(r.result(0, "symbol_cols"), c.cols) << text;
        mv::Tuple mirrored, polarity;
        ASSERT_EQ(mv::get_data_code_2d_results(r.handle, 0, "mirrored", &mirrored), mv::H_MSG_TRUE);
        ASSERT_EQ(mv::get_data_code_2d_results(r.handle, 0, "polarity", &polarity), mv::H_MSG_TRUE);
        EXPECT_EQ(mirrored.S(0), c.mirrored ? "yes" : "no") << text;
        EXPECT_EQ(polarity.S(0), c.inverted ? "light_on_dark" : "dark_on_light") << text;
    }
}

// A PDF417 whose stop (or, turned by half a turn, start) pattern the image's edge
// cuts off is read from the whole side, as the library reads it: the library places
// the corners it did not see at the origin, which left no contrast to measure in the
// outline. Its outline now runs to the edge and its modules are measured there.
TEST(DatacodeEngine, Pdf417CutByTheImageEdgeIsReadFromItsWholeSide)
{
    const std::string text = "ZENTO PDF 0123456789";
    int readByLibrary = 0;
    for (double angle : {0.0, 180.0}) {
        dcscene::Style st;
        st.module = 3;
        st.angle = angle;
        st.cx = 209;
        st.cy = 120;
        const cv::Mat img = dcscene::scene(BarcodeFormat::PDF417, text, st, 240, 320);
        ZXing::DecodeHints hints;
        hints.setFormats(BarcodeFormat::PDF417);
        hints.setTryHarder(true);
        const ZXing::Results lib =
            ZXing::ReadBarcodes(ZXing::ImageView(img.data, img.cols, img.rows, ZXing::ImageFormat::Lum), hints);
        if (lib.empty())
            continue; // only what the library reads is asked of us
        ++readByLibrary;
        Model m;
        read(&m, img, "PDF417", {"module_width_min", "module_aspect_max"}, {1, 20.0});
        ASSERT_EQ(m.err, mv::H_MSG_TRUE);
        ASSERT_EQ(m.texts.size(), 1u) << angle;
        EXPECT_EQ(m.texts[0], text);
        EXPECT_NEAR(m.result(0, "module_width"), st.module, 1) << angle;
        EXPECT_GE(m.result(0, "contrast"), 100) << angle;
    }
    EXPECT_GT(readByLibrary, 0);
}

// A Data Matrix on a label that long lines run up to (a frame's edges, a table's
// rules): the lines and the symbol make one sparse structure across the image,
// which is no candidate, yet the symbol's dense cells stand out of it and are read.
TEST(DatacodeEngine, DataMatrixThatLinesReachIsStillFound)
{
    const ZXing::BitMatrix m = dcscene::encode(ZXing::BarcodeFormat::DataMatrix, kSquare);
    for (double angle : {0.0, 17.0}) {
        dcscene::Style st;
        st.module = 4;
        st.angle = angle;
        st.cx = 420;
        st.cy = 260;
        cv::Mat img(480, 640, CV_8UC1, cv::Scalar(190));
        for (int k = 0; k < 4; ++k) {
            cv::line(img, cv::Point(0, 60 + 110 * k), cv::Point(639, 20 + 120 * k), cv::Scalar(40), 2);
            cv::line(img, cv::Point(80 + 150 * k, 0), cv::Point(40 + 160 * k, 479), cv::Scalar(40), 2);
        }
        const cv::RotatedRect label(cv::Point2f(420, 260),
                                    cv::Size2f(static_cast<float>((m.width() + 6) * st.module),
                                               static_cast<float>((m.height() + 6) * st.module)),
                                    static_cast<float>(-angle));
        cv::Point2f c[4];
        label.points(c);
        const cv::Point corners[4] = {c[0], c[1], c[2], c[3]};
        cv::fillConvexPoly(img, corners, 4, cv::Scalar(st.light));
        dcscene::draw(img, m, st);
        Model r;
        read(&r, img, "Data Matrix ECC 200", {"module_size_min", "module_size_max"}, {2, 100});
        ASSERT_EQ(r.err, mv::H_MSG_TRUE) << angle;
        ASSERT_EQ(r.texts.size(), 1u) << angle;
        EXPECT_EQ(r.texts[0], kSquare) << angle;
    }
}

// A Data Matrix turned 60 degrees, in perspective and blurred, on a label amid the lines
// and blocks that fill a small frame: their hull is the frame-wide window, and only its
// view turned by the symbol's edges reads it. (That look is left out where the hull is
// bare, no finder along its outline and hardly a dot among its dark pixels: the symbol's
// modules show as dots.)
TEST(DatacodeEngine, DataMatrixTurnedFarAmidTheClutterOfASmallFrameIsRead)
{
    const std::string text = "12345678901234567890123456789012345678901234567890";
    const ZXing::BitMatrix m = dcscene::encode(BarcodeFormat::DataMatrix, text);
    const int cols = 320, rows = 240;
    cv::Mat img(rows, cols, CV_8UC1);
    cv::RNG noise(311);
    noise.fill(img, cv::RNG::UNIFORM, 150, 230);
    cv::GaussianBlur(img, img, cv::Size(0, 0), 2.0);
    std::mt19937 rng(311);
    std::uniform_int_distribution<int> x(0, cols - 1), y(0, rows - 1), w(4, std::max(8, cols / 8));
    // Drawn in a fixed order, whatever order a compiler gives a call's arguments.
    auto draw = [&](auto first, auto second) {
        const int b = second(rng);
        return std::make_pair(first(rng), b);
    };
    for (int i = 0; i < 12; ++i) {
        const auto [px0, py0] = draw(x, y);
        const cv::Point p(px0, py0);
        if (i % 3 == 0) {
            const auto [bw, bh] = draw(w, w);
            cv::rectangle(img, cv::Rect(p, cv::Size(bw, bh)), cv::Scalar(40), cv::FILLED);
        } else {
            const auto [px1, py1] = draw(x, y);
            cv::line(img, p, cv::Point(px1, py1), cv::Scalar(50), 1 + i % 4);
        }
    }
    dcscene::Style st;
    st.module = 4;
    st.angle = 60;
    st.noise = 4;
    st.perspective = 0.2;
    st.blur = 0.5;
    std::mt19937 place(310 * 7919 + 13);
    const double extent = 0.6 * std::hypot(m.width(), m.height()) * st.module + 10;
    std::uniform_real_distribution<double> px(extent, std::max(extent, cols - extent)),
        py(extent, std::max(extent, rows - extent));
    st.cx = px(place);
    st.cy = py(place);
    const cv::RotatedRect label(cv::Point2f(static_cast<float>(st.cx), static_cast<float>(st.cy)),
                                cv::Size2f(static_cast<float>((m.width() + 6) * st.module),
                                           static_cast<float>((m.height() + 6) * st.module)),
                                static_cast<float>(-st.angle));
    cv::Point2f c[4];
    label.points(c);
    const cv::Point corners[4] = {c[0], c[1], c[2], c[3]};
    cv::fillConvexPoly(img, corners, 4, cv::Scalar(st.light));
    dcscene::draw(img, m, st);
    dcscene::degrade(img, st);
    Model r;
    read(&r, img, "Data Matrix ECC 200", {"module_size_min", "module_size_max"}, {1, 100});
    ASSERT_EQ(r.err, mv::H_MSG_TRUE);
    ASSERT_EQ(r.texts.size(), 1u);
    EXPECT_EQ(r.texts[0], text);
}

// A Data Matrix on a label among text, a bar code and a stamp, all within a few
// modules of one another, in a search region whose centre lies on the text: the
// label is one dense structure of many parts, on which the library finds no symbol
// (it looks from the image's centre). The symbol's dense cells are read on their own.
TEST(DatacodeEngine, DataMatrixAmongTheLabelsOtherPrintIsFound)
{
    const ZXing::BitMatrix bars = dcscene::encode(BarcodeFormat::EAN13, "4021337091727");
    const ZXing::BitMatrix dm = dcscene::encode(BarcodeFormat::DataMatrix, "A23-0917");
    for (double angle : {0.0, 8.0}) {
        cv::Mat img(480, 640, CV_8UC1, cv::Scalar(120));
        cv::rectangle(img, cv::Rect(70, 90, 500, 330), cv::Scalar(235), cv::FILLED);
        cv::rectangle(img, cv::Rect(70, 90, 500, 330), cv::Scalar(40), 2);
        cv::rectangle(img, cv::Rect(72, 92, 496, 50), cv::Scalar(60), cv::FILLED);
        cv::putText(img, "ZENTO PARTS", cv::Point(160, 132), cv::FONT_HERSHEY_DUPLEX, 1.4, cv::Scalar(235), 3);
        cv::putText(img, "Art. No. 4 021 337 - M8 hex nuts", cv::Point(95, 180), cv::FONT_HERSHEY_SIMPLEX, 0.8,
                    cv::Scalar(40), 2);
        cv::putText(img, "Qty 500   Lot A23-0917", cv::Point(95, 215), cv::FONT_HERSHEY_SIMPLEX, 0.8, cv::Scalar(40), 2);
        cv::putText(img, "EXP 2027-09-17", cv::Point(95, 255), cv::FONT_HERSHEY_DUPLEX, 1.0, cv::Scalar(20), 2);
        for (int x = 0; x < bars.width(); ++x)
            if (bars.get(x, 0))
                cv::rectangle(img, cv::Rect(100 + 2 * x, 270, 2, 80), cv::Scalar(20), cv::FILLED);
        cv::circle(img, cv::Point(490, 310), 48, cv::Scalar(90), cv::FILLED);
        dcscene::Style st;
        st.module = 6;
        st.angle = angle;
        st.cx = 375;
        st.cy = 310;
        dcscene::draw(img, dm, st);
        // The search region of a reader placed over the right half of the label.
        const cv::Mat region = img(cv::Rect(209, 27, 281, 425)).clone();
        Model r;
        read(&r, region, "Data Matrix ECC 200");
        ASSERT_EQ(r.err, mv::H_MSG_TRUE) << angle;
        ASSERT_EQ(r.texts.size(), 1u) << angle;
        EXPECT_EQ(r.texts[0], "A23-0917") << angle;
    }
}

// A PDF417 on a busy label (text lines, an EAN-13, a stamp, a header band and the
// frame a few modules away), away from the region's centre, upright and turned,
// with the default settings. The outline of the window runs around the label's print,
// not the symbol: the rows are counted inside the decoder's corners, and the window
// is turned by its edges all the same.
TEST(DatacodeEngine, Pdf417AmongTheLabelsOtherPrintIsFound)
{
    struct Case {
        double module, angle;
        int layout;
        double gap;
        bool wide; // module width 1-100, aspect 0.5-20
    };
    const Case cases[] = {
        {3, 0, 1, 3, false}, {3, 8, 2, 2, false}, {4, 17, 0, 3, false}, {3, 30, 3, 3, false}, {2, 17, 1, 2, true},
    };
    const char* const text = "ZENTO PDF 0123456789";
    const ZXing::BitMatrix pdf = dcscene::encode(BarcodeFormat::PDF417, text);
    for (const Case& c : cases) {
        const cv::Mat img = dcscene::label(pdf, c.module, c.angle, c.layout, c.gap);
        Model r;
        if (c.wide)
            read(&r, img, "PDF417",
                 {"module_width_min", "module_width_max", "module_aspect_min", "module_aspect_max"}, {1, 100, 0.5, 20.0});
        else
            read(&r, img, "PDF417");
        ASSERT_EQ(r.err, mv::H_MSG_TRUE) << c.module << " " << c.angle;
        ASSERT_EQ(r.texts.size(), 1u) << "module " << c.module << " angle " << c.angle << " layout " << c.layout;
        EXPECT_EQ(r.texts[0], text) << c.module << " " << c.angle;
    }
}

// A PDF417 among lines and blocks, read with the widest ranges and either polarity, where
// the scan of start and stop patterns that decides the costlier looks and the inverse read
// shows the symbol's own patterns weakly or in the other polarity: a light symbol whose
// spaces make patterns of dark bars (turned a quarter turn, in perspective), one the
// frame cuts off whose patterns show on a row alone, dark symbols turned 25 and 30 degrees
// whose windows show patterns of light bars only.
TEST(DatacodeEngine, Pdf417AmongClutterIsReadWhateverItsPatternScanShows)
{
    struct Case {
        int cols, rows;
        double module, angle, blur, perspective;
        bool inverted;
        unsigned seed;
        int items;
    };
    const Case cases[] = {
        {1280, 1024, 6, 90, 0, 0.08, true, 758, 16},
        {320, 240, 3, 0, 0, 0, true, 1056, 16},
        {640, 480, 3, 25, 0.4, 0, false, 1375, 16},
        {640, 480, 4, 30, 0.4, 0.08, false, 1423, 4},
    };
    const std::string texts[] = {"ZENTO PDF 0123456789", "ZENTO PDF417 LOT 42 ABCDEFGHIJKLMNOPQRSTUVWXYZ"};
    for (const Case& c : cases) {
        const std::string& text = texts[c.seed == 758 || c.seed == 1056 ? 0 : 1];
        const ZXing::BitMatrix m = dcscene::encode(BarcodeFormat::PDF417, text);
        // Ground and clutter: blurred noise, blocks and lines of the other polarity.
        const int lo = c.inverted ? 20 : 150, hi = c.inverted ? 90 : 230;
        cv::Mat img(c.rows, c.cols, CV_8UC1);
        cv::RNG noise(c.seed + 1);
        noise.fill(img, cv::RNG::UNIFORM, lo, hi);
        cv::GaussianBlur(img, img, cv::Size(0, 0), 2.0);
        std::mt19937 rng(c.seed + 1);
        std::uniform_int_distribution<int> x(0, c.cols - 1), y(0, c.rows - 1), w(4, std::max(8, c.cols / 8));
        // Drawn in a fixed order, whatever order a compiler gives a call's arguments.
        auto draw = [&](auto first, auto second) {
            const int b = second(rng);
            return std::make_pair(first(rng), b);
        };
        for (int i = 0; i < c.items; ++i) {
            const auto [px0, py0] = draw(x, y);
            const cv::Point p(px0, py0);
            if (i % 3 == 0) {
                const auto [bw, bh] = draw(w, w);
                cv::rectangle(img, cv::Rect(p, cv::Size(bw, bh)), cv::Scalar(lo < 100 ? 220 : 40), cv::FILLED);
            } else {
                const auto [px1, py1] = draw(x, y);
                cv::line(img, p, cv::Point(px1, py1), cv::Scalar(lo < 100 ? 210 : 50), 1 + i % 4);
            }
        }
        dcscene::Style st;
        st.module = c.module;
        st.angle = c.angle;
        st.noise = 2 + c.seed % 4 * 2;
        st.blur = c.blur;
        st.perspective = c.perspective;
        st.erosion = 0.05 * ((c.seed / 17) % 3);
        st.dark = 20;
        st.light = 230;
        if (c.inverted)
            std::swap(st.dark, st.light);
        std::mt19937 place(static_cast<unsigned>(c.seed * 7919 + 13));
        const double extent = 0.6 * std::hypot(m.width(), m.height()) * st.module + 10;
        std::uniform_real_distribution<double> px(extent, std::max(extent, c.cols - extent)),
            py(extent, std::max(extent, c.rows - extent));
        st.cx = px(place);
        st.cy = py(place);
        dcscene::draw(img, m, st);
        dcscene::degrade(img, st);
        Model r;
        read(&r, img, "PDF417", {"module_width_min", "module_width_max", "module_aspect_min", "module_aspect_max", "polarity"},
             {1, 100, 0.5, 20.0, "any"});
        const std::string what = std::to_string(c.cols) + "x" + std::to_string(c.rows) + " module " +
                                 std::to_string(c.module) + " angle " + std::to_string(c.angle);
        ASSERT_EQ(r.err, mv::H_MSG_TRUE) << what;
        ASSERT_EQ(r.texts.size(), 1u) << what;
        EXPECT_EQ(r.texts[0], text) << what;
    }
}

// Polarity "any" reads every light-on-dark symbol that "light_on_dark" reads: a region
// fitted around the symbol (the cells' grey range there is the symbol's, not noise),
// small modules, blur, noise and a turn; Data Matrix and PDF417 alike.
TEST(DatacodeEngine, PolarityAnyReadsWhatLightOnDarkReads)
{
    struct Case {
        BarcodeFormat format;
        const char* type;
        const char* text;
        double module, angle, blur, noise;
    };
    const Case cases[] = {
        {BarcodeFormat::QRCode, "QR Code", "https://example.org/zento?lot=42", 4, 0, 0, 0},
        {BarcodeFormat::QRCode, "QR Code", "https://example.org/zento?lot=42", 2, 17, 0, 10},
        {BarcodeFormat::QRCode, "QR Code", "https://example.org/zento?lot=42", 3, 0, 1, 0},
        {BarcodeFormat::QRCode, "QR Code", "https://example.org/zento?lot=42", 6, 17, 1, 10},
        {BarcodeFormat::DataMatrix, "Data Matrix ECC 200", kSquare, 4, 17, 1, 10},
        {BarcodeFormat::PDF417, "PDF417", "ZENTO PDF 0123456789", 3, 0, 1, 10},
        {BarcodeFormat::PDF417, "PDF417", "ZENTO PDF 0123456789", 2, 17, 0, 10},
        {BarcodeFormat::PDF417, "PDF417", "ZENTO PDF 0123456789", 4, 17, 1, 10},
    };
    for (const Case& c : cases) {
        const ZXing::BitMatrix m = dcscene::encode(c.format, c.text);
        dcscene::Style st;
        st.module = c.module;
        st.angle = c.angle;
        st.blur = c.blur;
        st.noise = c.noise;
        cv::Mat img(480, 640, CV_8UC1, cv::Scalar(st.light));
        dcscene::draw(img, m, st);
        dcscene::degrade(img, st);
        // The region: the symbol turned, with a margin of a module.
        const double side = std::max(m.width(), m.height()) * c.module * 1.25 + 2 * c.module;
        const cv::Rect box(cv::Point(static_cast<int>(320 - side / 2), static_cast<int>(240 - side / 2)),
                           cv::Size(static_cast<int>(side), static_cast<int>(side)));
        const cv::Mat region = 255 - img(box & cv::Rect(0, 0, img.cols, img.rows));
        const bool pdf = c.format == BarcodeFormat::PDF417;
        const std::string what = std::string(c.type) + " module " + std::to_string(c.module) + " angle " +
                                 std::to_string(c.angle) + " blur " + std::to_string(c.blur);
        for (const char* polarity : {"light_on_dark", "any"}) {
            Model r;
            if (pdf)
                read(&r, region, c.type, {"polarity", "module_width_min", "module_aspect_min"}, {polarity, 1, 0.5});
            else
                read(&r, region, c.type, {"polarity", "module_size_min"}, {polarity, 1});
            ASSERT_EQ(r.err, mv::H_MSG_TRUE) << what << " " << polarity;
            ASSERT_EQ(r.texts.size(), 1u) << what << " " << polarity;
            EXPECT_EQ(r.texts[0], c.text) << what << " " << polarity;
        }
    }
}

// A training search finds a light-on-dark QR Code wherever "light_on_dark" reads it, and
// learns that polarity: on a busy label whose text and bars show so many patterns like
// position patterns that the image's signs tell nothing of the symbol's. The model's next
// search reads it with what was learned, where its first one read nothing.
TEST(DatacodeEngine, TrainingFindsTheLightOnDarkQrCodeThatLightOnDarkReads)
{
    struct Case {
        double module, angle;
        int layout;
    };
    const Case cases[] = {{6, 0, 1}, {6, 17, 2}, {3, 0, 0}};
    const char* const text = "https://example.org/zento?lot=42";
    const ZXing::BitMatrix m = dcscene::encode(BarcodeFormat::QRCode, text);
    for (const Case& c : cases) {
        const cv::Mat img = 255 - dcscene::label(m, c.module, c.angle, c.layout);
        const std::string what = "module " + std::to_string(c.module) + " layout " + std::to_string(c.layout);
        Model lod;
        read(&lod, img, "QR Code", {"polarity", "module_size_min"}, {"light_on_dark", 1});
        ASSERT_EQ(lod.texts.size(), 1u) << what;
        Model r;
        read(&r, img, "QR Code");
        ASSERT_EQ(r.err, mv::H_MSG_TRUE) << what;
        mv::Object image, xlds;
        ASSERT_EQ(mv::gen_image1(&image, "byte", img.cols, img.rows, img.data), mv::H_MSG_TRUE);
        mv::Tuple results, strings, polarity;
        ASSERT_EQ(mv::find_data_code_2d(image, &xlds, r.handle, mv::Tuple{"train"}, mv::Tuple{"all"}, &results,
                                        &strings),
                  mv::H_MSG_TRUE)
            << what;
        ASSERT_EQ(strings.Length(), 1u) << what;
        EXPECT_EQ(strings.S(0), text) << what;
        ASSERT_EQ(mv::get_data_code_2d_param(r.handle, "polarity", &polarity), mv::H_MSG_TRUE);
        EXPECT_EQ(polarity.S(0), "light_on_dark") << what;
        EXPECT_TRUE(r.texts.empty()) << what;
        ASSERT_EQ(mv::find_data_code_2d(image, &xlds, r.handle, mv::Tuple(), mv::Tuple(), &results, &strings),
                  mv::H_MSG_TRUE)
            << what;
        ASSERT_EQ(strings.Length(), 1u) << what;
        EXPECT_EQ(strings.S(0), text) << what;
    }
}

// Polarity "any" reads a light-on-dark QR Code on a busy label, whose text and bars above
// it show more patterns like position patterns than the image's scan keeps before the
// symbol's rows: bars, stamp or text beside it, the symbol at the label's frame, turned.
TEST(DatacodeEngine, PolarityAnyReadsTheLightOnDarkQrCodeOnABusyLabel)
{
    struct Case {
        double module, angle;
        int layout;
    };
    const Case cases[] = {{3, 0, 0}, {2, 17, 1}, {4, 17, 0}, {6, 0, 3}, {6, 17, 2}, {8, 0, 1}};
    const char* const text = "https://example.org/zento?lot=42";
    const ZXing::BitMatrix m = dcscene::encode(BarcodeFormat::QRCode, text);
    for (const Case& c : cases) {
        const cv::Mat img = 255 - dcscene::label(m, c.module, c.angle, c.layout);
        const std::string what = "module " + std::to_string(c.module) + " angle " + std::to_string(c.angle) +
                                 " layout " + std::to_string(c.layout);
        Model r;
        read(&r, img, "QR Code", {"polarity", "module_size_min"}, {"any", 1});
        ASSERT_EQ(r.err, mv::H_MSG_TRUE) << what;
        ASSERT_EQ(r.texts.size(), 1u) << what;
        EXPECT_EQ(r.texts[0], text) << what;
    }
}
