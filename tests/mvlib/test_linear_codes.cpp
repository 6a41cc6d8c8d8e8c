// The linear-code reader on generated images: codes the packaged decoder used to
// abort on, fragments that must never be returned, turned codes with their true
// angle and rectangle, each search parameter acting, refused values and the
// symbologies the reader decodes itself.

#include "LinearCodes.h"

#include <mvlib/mvlib.h>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using ZXing::BarcodeFormat;

namespace {

struct Params {
    std::vector<std::pair<std::string, mv::TupleValue>> list;
};

struct Outcome {
    mv::Herror err = 0;
    std::vector<std::string> texts;
    mv::Object regions;
    mv::Tuple model;
};

// Reads the image (optionally reduced to a rectangle domain) with a fresh model.
Outcome readCodes(const cv::Mat& img, const char* type, const Params& p = {}, const cv::Rect* domain = nullptr)
{
    Outcome o;
    mv::Object image;
    EXPECT_EQ(mv::gen_image1(&image, mv::Tuple("byte"), mv::Tuple(static_cast<long long>(img.cols)),
                             mv::Tuple(static_cast<long long>(img.rows)), img.data),
              mv::H_MSG_TRUE);
    if (domain) {
        mv::Object rect, reduced;
        mv::gen_rectangle2(&rect, mv::Tuple(domain->y + domain->height / 2.0), mv::Tuple(domain->x + domain->width / 2.0),
                           mv::Tuple(0.0), mv::Tuple(domain->width / 2.0), mv::Tuple(domain->height / 2.0));
        mv::reduce_domain(image, rect, &reduced);
        image = reduced;
    }
    mv::Tuple names, values;
    for (const auto& kv : p.list) {
        names.append(mv::TupleValue(kv.first));
        values.append(kv.second);
    }
    o.err = mv::create_bar_code_model(names, values, &o.model);
    if (o.err != mv::H_MSG_TRUE)
        return o;
    mv::Tuple strings;
    o.err = mv::find_bar_code(image, &o.regions, o.model, mv::Tuple(type), &strings);
    for (std::size_t i = 0; i < strings.Length(); ++i)
        o.texts.push_back(strings.S(i));
    return o;
}

struct Scene {
    lincodes::Modules modules;
    lincodes::Look look;
    lincodes::Look damage; // blur, noise
    int rows = 520, cols = 640;
};

cv::Mat render(const Scene& s)
{
    cv::Mat img(s.rows, s.cols, CV_8UC1, cv::Scalar(200));
    lincodes::draw(img, s.modules, s.look);
    lincodes::degrade(img, s.damage);
    return img;
}

lincodes::Look at(double angle, double module = 3, double height = 60)
{
    lincodes::Look k;
    k.angleDeg = angle;
    k.module = module;
    k.height = height;
    k.cx = 320;
    k.cy = 260;
    return k;
}

} // namespace

// Images of at least 500 pixels on each side: there the packaged decoder, asked
// for the whole image, merges rows of a linear code and ends the process on its
// assertion. 2/5 Interleaved parts (a cut-off domain, noise) must never read.
TEST(LinearCodes, CorpusReadsWithoutAbortOrMisread)
{
    struct Case {
        const char* name;
        const char* type;
        lincodes::Modules modules;
        lincodes::Look look;
        double noise, blur;
        std::string expect; // empty: nothing may be read
        cv::Rect domain;    // empty: the whole image
    };
    const std::string itf = "27740986818291";
    const lincodes::Modules itfModules = lincodes::fromWriter(BarcodeFormat::ITF, itf);
    std::vector<Case> cases = {
        {"upright UPC-A", "UPC-A", lincodes::fromWriter(BarcodeFormat::UPCA, "036000291452"), at(0), 0, 0,
         "036000291452", {}},
        {"upright Code 128", "Code 128", lincodes::fromWriter(BarcodeFormat::Code128, "ZENTO-128"), at(0), 0, 0,
         "ZENTO-128", {}},
        {"EAN-13 at 25 degrees", "EAN-13", lincodes::fromWriter(BarcodeFormat::EAN13, "4006381333931"), at(25), 0, 0,
         "4006381333931", {}},
        {"Code 128 at 40 degrees, noisy", "Code 128", lincodes::fromWriter(BarcodeFormat::Code128, "ANGLE-40"),
         at(40), 8, 0, "ANGLE-40", {}},
        {"Code 39 upside down, blurred", "Code 39", lincodes::fromWriter(BarcodeFormat::Code39, "ZENTO39"), at(183),
         0, 1.0, "ZENTO39", {}},
        {"2/5 interleaved at 70 degrees", "2/5 Interleaved", itfModules, at(70, 2.5), 6, 0.6, itf, {}},
        {"2/5 interleaved, left part cut off", "2/5 Interleaved", itfModules, at(0), 0, 0, "", {330, 0, 310, 520}},
        {"2/5 interleaved, right part cut off", "2/5 Interleaved", itfModules, at(0), 0, 0, "", {0, 0, 300, 520}},
        {"2/5 interleaved, heavy noise", "2/5 Interleaved", itfModules, at(12, 2), 28, 0.8, "", {}},
    };
    for (const Case& c : cases) {
        Scene s;
        s.modules = c.modules;
        s.look = c.look;
        s.damage.noise = c.noise;
        s.damage.blur = c.blur;
        const cv::Mat img = render(s);
        const Outcome o = readCodes(img, c.type, {}, c.domain.area() > 0 ? &c.domain : nullptr);
        ASSERT_EQ(o.err, mv::H_MSG_TRUE) << c.name;
        for (const std::string& t : o.texts)
            EXPECT_EQ(t, c.expect) << c.name << ": misread";
        if (!c.expect.empty()) {
            EXPECT_EQ(o.texts.size(), 1u) << c.name;
        }
        mv::clear_bar_code_model(o.model);
    }
}

TEST(LinearCodes, TurnedCodesGiveTheirAngleAndOrientedRectangle)
{
    const std::string text = "4006381333931";
    // Bars 50 high on a symbol 285 long turned by 8 degrees: rows cross it whole only
    // near the ends of its bars, and lines along it read it.
    const struct {
        double angle, height;
    } cases[] = {{25, 80}, {140, 80}, {205, 80}, {330, 80}, {8, 50}, {188, 50}, {352, 50}};
    for (const auto& c : cases) {
        const double angle = c.angle;
        Scene s;
        s.modules = lincodes::fromWriter(BarcodeFormat::EAN13, text);
        s.look = at(angle, 3, c.height);
        const Outcome o = readCodes(render(s), "EAN-13");
        ASSERT_EQ(o.texts.size(), 1u) << angle;
        mv::Tuple orientation;
        ASSERT_EQ(mv::get_bar_code_result(o.model, mv::Tuple(0LL), mv::Tuple("orientation"), &orientation), mv::H_MSG_TRUE);
        double d = std::fabs(orientation.D(0) - angle);
        EXPECT_LT(std::min(d, 360 - d), 2.0) << angle;
        mv::Tuple row, col, phi, l1, l2;
        ASSERT_EQ(mv::smallest_rectangle2(o.regions, &row, &col, &phi, &l1, &l2), mv::H_MSG_TRUE);
        // phi is the line's angle in (-90, 90]
        double line = std::fmod(angle, 180.0);
        if (line > 90)
            line -= 180;
        EXPECT_NEAR(phi.D(0) * 180 / CV_PI, line, 2.0) << angle;
        EXPECT_NEAR(l1.D(0), 95 * 3 / 2.0, 4.0) << angle;
        EXPECT_NEAR(l2.D(0), c.height / 2, 4.0) << angle;
        EXPECT_NEAR(row.D(0), 260, 3.0);
        EXPECT_NEAR(col.D(0), 320, 3.0);
        mv::clear_bar_code_model(o.model);
    }
}

// Each search parameter: a setting under which the code is read and one under
// which it must not be.
TEST(LinearCodes, EverySearchParameterActs)
{
    const lincodes::Modules code128 = lincodes::fromWriter(BarcodeFormat::Code128, "PARAM-7");
    auto plain = [&](double angle = 0, double module = 3, double height = 60) {
        Scene s;
        s.modules = code128;
        s.look = at(angle, module, height);
        return s;
    };
    // A light band along the reading direction through the middle of the code.
    Scene banded = plain(0, 3, 80);
    // A dark block 5 modules before the code's start.
    Scene crowded = plain(0, 3, 60);
    // Low contrast.
    Scene faint = plain(0, 3, 60);
    faint.look.dark = 185;
    faint.look.light = 205;
    // Bars leaning 35 degrees against the symbol's axis.
    Scene slanted = plain(0, 4, 60);
    slanted.look.slant = 35;
    // Bars turning by 30 degrees from the first to the last (a bent label): one
    // candidate region only when neighbours may differ by enough.
    Scene fanned = plain(0, 3, 60);
    fanned.look.fan = 15;
    // Bars blurred to a small swing for the narrow elements.
    Scene blurred = plain(0, 2, 60);
    blurred.damage.blur = 0.8;

    struct Case {
        const char* name;
        Scene* scene;
        Params params;
        bool read;
    };
    using V = mv::TupleValue;
    Scene upright = plain(), turned45 = plain(45), small = plain(0, 3, 40);
    std::vector<Case> cases = {
        {"element_size_min below the module", &upright, {{{"element_size_min", V(2.0)}}}, true},
        {"element_size_min above the module", &upright, {{{"element_size_min", V(5.0)}}}, false},
        {"element_size_max below the module", &upright, {{{"element_size_max", V(2.0)}}}, false},
        {"element_height_min below the bars", &small, {{{"element_height_min", V(30.0)}}}, true},
        {"element_height_min above the bars", &small, {{{"element_height_min", V(60.0)}}}, false},
        {"orientation 45 within 10", &turned45, {{{"orientation", V(45.0)}, {"orientation_tol", V(10.0)}}}, true},
        {"orientation 0 within 10", &turned45, {{{"orientation", V(0.0)}, {"orientation_tol", V(10.0)}}}, false},
        {"one scan line through the band", &banded, {{{"num_scanlines", V(1LL)}}}, false},
        {"ten scan lines", &banded, {{{"num_scanlines", V(10LL)}}}, true},
        {"identical lines more than the bars hold", &banded,
         {{{"num_scanlines", V(10LL)}, {"min_identical_scanlines", V(10LL)}}}, false},
        {"identical lines the bars hold", &banded,
         {{{"num_scanlines", V(10LL)}, {"min_identical_scanlines", V(3LL)}}}, true},
        {"quiet zone not demanded", &crowded, {{{"quiet_zone", V("false")}}}, true},
        {"quiet zone demanded", &crowded, {{{"quiet_zone", V("true")}}}, false},
        {"quiet zone of 8 modules", &crowded, {{{"quiet_zone", V(8LL)}}}, false},
        {"absolute threshold below the contrast", &faint, {{{"meas_thresh_abs", V(5.0)}}}, true},
        {"absolute threshold above the contrast", &faint, {{{"meas_thresh_abs", V(30.0)}}}, false},
        {"relative threshold low", &blurred, {{{"meas_thresh", V(0.05)}}}, true},
        {"relative threshold high", &blurred, {{{"meas_thresh", V(0.7)}}}, false},
        {"turning bars, max_diff_orient 2", &fanned, {{{"max_diff_orient", V(2.0)}}}, false},
        {"turning bars, max_diff_orient 20", &fanned, {{{"max_diff_orient", V(20.0)}}}, true},
        {"slanted bars, slanted false", &slanted, {{{"slanted", V("false")}}}, false},
        {"slanted bars, slanted true", &slanted, {{{"slanted", V("true")}}}, true},
        {"slanted bars, slanted auto", &slanted, {{{"slanted", V("auto")}}}, true},
    };
    for (Case& c : cases) {
        cv::Mat img = render(*c.scene);
        if (c.scene == &banded)
            cv::rectangle(img, cv::Rect(0, 254, 640, 12), cv::Scalar(220), cv::FILLED);
        if (c.scene == &crowded) {
            const int w = static_cast<int>(code128.size()) * 3;
            const int x = 320 - w / 2 - 5 * 3;
            cv::rectangle(img, cv::Rect(x - 30, 200, 30, 120), cv::Scalar(30), cv::FILLED);
        }
        const Outcome o = readCodes(img, "Code 128", c.params);
        ASSERT_EQ(o.err, mv::H_MSG_TRUE) << c.name;
        EXPECT_EQ(o.texts.size(), c.read ? 1u : 0u) << c.name;
        for (const std::string& t : o.texts)
            EXPECT_EQ(t, "PARAM-7") << c.name;
        mv::clear_bar_code_model(o.model);
    }

    // The check character: a 2/5 Interleaved code without a valid check digit.
    Scene itf;
    itf.modules = lincodes::fromWriter(BarcodeFormat::ITF, "12345678");
    itf.look = at(0);
    const cv::Mat img = render(itf);
    EXPECT_EQ(readCodes(img, "2/5 Interleaved", {{{"check_char", V("absent")}}}).texts.size(), 1u);
    EXPECT_EQ(readCodes(img, "2/5 Interleaved", {{{"check_char", V("present")}}}).texts.size(), 0u);
    // Codabar's check character makes its characters' values a multiple of 16: "A12345B" has
    // one, "A12346B" does not; both read when none is asked for.
    for (const auto& [text, valid] : {std::pair<const char*, bool>{"A12345B", true}, {"A12346B", false}}) {
        Scene codabar;
        codabar.modules = lincodes::fromWriter(BarcodeFormat::Codabar, text);
        codabar.look = at(0);
        const cv::Mat cimg = render(codabar);
        EXPECT_EQ(readCodes(cimg, "Codabar", {{{"check_char", V("absent")}}}).texts.size(), 1u) << text;
        EXPECT_EQ(readCodes(cimg, "Codabar", {{{"check_char", V("present")}}}).texts.size(), valid ? 1u : 0u) << text;
    }

    // Strict start and stop patterns: a Code 128 whose first bar is 2.75 modules wide.
    lincodes::Modules fine;
    const lincodes::Modules c128 = lincodes::fromWriter(BarcodeFormat::Code128, "STRICT");
    for (std::size_t i = 0; i < c128.size(); ++i)
        for (int k = 0; k < 4; ++k)
            fine.push_back(c128[i]);
    fine.insert(fine.begin(), 3, true); // quarter modules
    Scene wide;
    wide.modules = fine;
    wide.look = at(0, 1.0);
    wide.look.quiet = 40;
    const cv::Mat wideImg = render(wide);
    EXPECT_EQ(readCodes(wideImg, "Code 128", {{{"start_stop_tolerance", V("high")}}}).texts.size(), 1u);
    EXPECT_EQ(readCodes(wideImg, "Code 128", {{{"start_stop_tolerance", V("low")}}}).texts.size(), 0u);
}

TEST(LinearCodes, ValuesTheReaderCannotHonourAreRefused)
{
    using V = mv::TupleValue;
    const std::vector<std::pair<std::string, V>> refused = {
        {"element_size_min", V(0.5)},   {"element_size_max", V(100.0)}, {"element_height_min", V(0.5)},
        {"orientation_tol", V(120.0)},  {"meas_thresh", V(0.0)},        {"meas_thresh_abs", V(-1.0)},
        {"max_diff_orient", V(0.0)},    {"num_scanlines", V(500LL)},    {"persistence", V(0.5)},
        {"quiet_zone", V(11LL)},        {"slanted", V("sometimes")},
    };
    for (const auto& kv : refused) {
        mv::Tuple model;
        EXPECT_EQ(mv::create_bar_code_model(mv::Tuple({V(kv.first)}), mv::Tuple({kv.second}), &model), mv::H_ERR_WPV)
            << kv.first;
    }
    // Settings that contradict each other.
    mv::Tuple model;
    EXPECT_EQ(mv::create_bar_code_model(mv::Tuple({V("element_size_min"), V("element_size_max")}),
                                        mv::Tuple({V(6.0), V(4.0)}), &model),
              mv::H_ERR_WPV);
    EXPECT_EQ(mv::create_bar_code_model(mv::Tuple({V("num_scanlines"), V("min_identical_scanlines")}),
                                        mv::Tuple({V(3LL), V(5LL)}), &model),
              mv::H_ERR_WPV);
    // A refused change leaves the model as it was.
    ASSERT_EQ(mv::create_bar_code_model(mv::Tuple(), mv::Tuple(), &model), mv::H_MSG_TRUE);
    EXPECT_EQ(mv::set_bar_code_param(model, mv::Tuple({V("element_size_max"), V("element_size_min")}),
                                     mv::Tuple({V(12.0), V(20.0)})),
              mv::H_ERR_WPV);
    mv::Tuple value;
    EXPECT_EQ(mv::get_bar_code_param(model, mv::Tuple("element_size_max"), &value), mv::H_ERR_WPV); // never set
    mv::clear_bar_code_model(model);
}

TEST(LinearCodes, OwnDecodersReadTheirSymbologies)
{
    struct Case {
        const char* type;
        lincodes::Modules modules;
        double angle;
        std::string text;
        Params params;
    };
    using V = mv::TupleValue;
    const std::vector<Case> cases = {
        {"2/5 Industrial", lincodes::industrial25("1234567"), 0, "1234567", {}},
        {"2/5 Industrial", lincodes::industrial25("90817267"), 215, "90817267", {{{"check_char", V("present")}}}},
        {"PharmaCode", lincodes::pharma(1234), 0, "1234", {}},
        // Its value depends on the reading direction, given as the orientation.
        {"PharmaCode", lincodes::pharma(91), 120, "91", {{{"orientation", V(120.0)}}}},
    };
    for (const Case& c : cases) {
        Scene s;
        s.modules = c.modules;
        s.look = at(c.angle, 3);
        s.damage.noise = 4;
        const Outcome o = readCodes(render(s), c.type, c.params);
        ASSERT_EQ(o.err, mv::H_MSG_TRUE) << c.type;
        ASSERT_EQ(o.texts.size(), 1u) << c.type << " " << c.text;
        EXPECT_EQ(o.texts[0], c.text);
        mv::clear_bar_code_model(o.model);
    }
    // RSS-14, RSS Limited and stacked RSS-14 (two rows read by different scan lines) at
    // several angles, clean and blurred with noise; the text is the 14-digit number.
    struct Rss {
        const char* type;
        int symbology;
        const char* data;
        const char* text;
        double angle, module, height, blur, noise;
    };
    const std::vector<Rss> rss = {
        {"RSS-14", BARCODE_DBAR_OMN, "0001234567890", "00012345678905", 0, 3, 99, 0, 0},
        {"RSS-14", BARCODE_DBAR_OMN, "2012345678901", "20123456789016", 160, 2.5, 60, 0.6, 4},
        {"RSS Limited", BARCODE_DBAR_LTD, "1501234567890", "15012345678907", 0, 3, 40, 0, 0},
        {"RSS Limited", BARCODE_DBAR_LTD, "0361234567891", "03612345678911", 137, 3, 40, 0.8, 5},
        {"RSS Limited", BARCODE_DBAR_LTD, "1000000000009", "10000000000090", 291, 2.5, 30, 0, 3},
        {"RSS-14 Stacked", BARCODE_DBAR_STK, "0001234567890", "00012345678905", 0, 3, 0, 0, 0},
        {"RSS-14 Stacked", BARCODE_DBAR_STK, "2012345678901", "20123456789016", 28, 3, 0, 0.7, 4},
        {"RSS-14 Stacked", BARCODE_DBAR_STK, "9876543210987", "98765432109879", 250, 4, 0, 0, 3},
        {"RSS-14 Stacked Omnidir", BARCODE_DBAR_OMNSTK, "0001234567890", "00012345678905", 75, 3, 150, 0, 0},
        {"RSS-14 Stacked Omnidir", BARCODE_DBAR_OMNSTK, "5555511111222", "55555111112222", 190, 2.5, 130, 0.7, 5},
    };
    for (const Rss& c : rss) {
        const lincodes::Rows rows = lincodes::fromZint(c.symbology, c.data);
        ASSERT_FALSE(rows.empty()) << c.data;
        cv::Mat img(520, 640, CV_8UC1, cv::Scalar(200));
        lincodes::Look k = at(c.angle, c.module, c.height);
        lincodes::drawRows(img, rows, k);
        lincodes::Look d;
        d.blur = c.blur;
        d.noise = c.noise;
        lincodes::degrade(img, d);
        const Outcome o = readCodes(img, c.type);
        ASSERT_EQ(o.err, mv::H_MSG_TRUE) << c.type;
        ASSERT_EQ(o.texts.size(), 1u) << c.type << " " << c.angle;
        EXPECT_EQ(o.texts[0], c.text) << c.type << " " << c.angle;
        mv::Tuple orientation;
        ASSERT_EQ(mv::get_bar_code_result(o.model, mv::Tuple(0LL), mv::Tuple("orientation"), &orientation), mv::H_MSG_TRUE);
        const double diff = std::fabs(orientation.D(0) - c.angle);
        EXPECT_LT(std::min(diff, 360 - diff), 3.0) << c.type << " " << c.angle;
        // The region covers both rows of a stacked symbol.
        mv::Tuple row, col, phi, l1, l2;
        ASSERT_EQ(mv::smallest_rectangle2(o.regions, &row, &col, &phi, &l1, &l2), mv::H_MSG_TRUE);
        double height = 0;
        for (const lincodes::Row& r : rows)
            height += r.height > 0 ? r.height * c.module : 0;
        if (height < c.height)
            height = c.height;
        EXPECT_NEAR(2 * l2.D(0), height, 0.15 * height + 4) << c.type << " " << c.angle;
        EXPECT_NEAR(row.D(0), 260, 6.0) << c.type;
        EXPECT_NEAR(col.D(0), 320, 6.0) << c.type;
        mv::clear_bar_code_model(o.model);
        // The other RSS types never read it (both stacked types read both stacked forms).
        const std::string family = std::string(c.type).rfind("RSS-14 Stacked", 0) == 0 ? "RSS-14 Stacked" : c.type;
        for (const char* other : {"RSS-14", "RSS Limited", "RSS-14 Stacked"}) {
            if (family != other) {
                EXPECT_TRUE(readCodes(img, other).texts.empty()) << c.type << " as " << other;
            }
        }
    }

    // A wrong check digit is refused when the check character is demanded.
    Scene bad;
    bad.modules = lincodes::industrial25("90817266");
    bad.look = at(0, 3);
    EXPECT_TRUE(readCodes(render(bad), "2/5 Industrial", {{{"check_char", V("present")}}}).texts.empty());
}

// RSS Expanded in one row and stacked (two to five rows of pairs, the reading direction
// of a row alternating as the standard lays them out), from zint, at several angles,
// clean and blurred with noise, with the element range wide or tight: the text is the
// element string. A symbol whose elements lie outside the range is not read.
TEST(LinearCodes, RssExpandedAndExpandedStackedAreRead)
{
    using V = mv::TupleValue;
    const Params wide{{{"element_size_min", V(1.0)}, {"element_size_max", V(32.0)}}};
    const Params tooSmall{{{"element_size_min", V(5.0)}, {"element_size_max", V(12.0)}}};
    struct Case {
        const char* type;
        int symbology;
        const char* data;
        int columns;
        const char* text;
        double angle, module, blur, noise;
        const Params* params;
    };
    const char* const gs1 = "[01]98898765432106[3202]012345[15]991231";
    const char* const gs1Text = "(01)98898765432106(3202)012345(15)991231";
    const char* const lot = "[01]00012345678905[10]ABC123[17]260131";
    const char* const lotText = "(01)00012345678905(10)ABC123(17)260131";
    const std::vector<Case> cases = {
        {"RSS Expanded", BARCODE_DBAR_EXP, gs1, 0, gs1Text, 0, 2, 0, 0, nullptr},
        {"RSS Expanded", BARCODE_DBAR_EXP, gs1, 0, gs1Text, 0, 2, 0, 0, &wide},
        {"RSS Expanded", BARCODE_DBAR_EXP, lot, 0, lotText, 17, 2, 0, 4, &wide},
        {"RSS Expanded", BARCODE_DBAR_EXP, gs1, 0, gs1Text, 197, 2, 0, 3, nullptr},
        {"RSS Expanded Stacked", BARCODE_DBAR_EXPSTK, gs1, 2, gs1Text, 0, 3, 0, 0, nullptr},
        {"RSS Expanded Stacked", BARCODE_DBAR_EXPSTK, lot, 2, lotText, 17, 3, 0.6, 4, &wide},
        {"RSS Expanded Stacked", BARCODE_DBAR_EXPSTK, lot, 1, lotText, 0, 3, 0, 3, &wide},
        {"RSS Expanded Stacked", BARCODE_DBAR_EXPSTK, gs1, 3, gs1Text, 163, 3, 0, 3, nullptr},
        {"RSS Expanded Stacked", BARCODE_DBAR_EXPSTK, lot, 2, lotText, 290, 3.5, 0.7, 4, &wide},
        {"RSS Expanded Stacked", BARCODE_DBAR_EXPSTK, gs1, 2, "", 0, 3, 0, 0, &tooSmall},
        {"RSS Expanded", BARCODE_DBAR_EXP, gs1, 0, "", 0, 2, 0, 0, &tooSmall},
    };
    for (const Case& c : cases) {
        const lincodes::Rows rows = lincodes::fromZint(c.symbology, c.data, true, c.columns);
        ASSERT_FALSE(rows.empty()) << c.data;
        cv::Mat img(520, 640, CV_8UC1, cv::Scalar(200));
        lincodes::Look k = at(c.angle, c.module, 34 * c.module);
        lincodes::drawRows(img, rows, k);
        lincodes::Look d;
        d.blur = c.blur;
        d.noise = c.noise;
        lincodes::degrade(img, d);
        const Outcome o = readCodes(img, c.type, c.params ? *c.params : Params{});
        ASSERT_EQ(o.err, mv::H_MSG_TRUE) << c.type;
        if (!*c.text) {
            EXPECT_TRUE(o.texts.empty()) << c.type << " " << c.angle;
            mv::clear_bar_code_model(o.model);
            continue;
        }
        EXPECT_EQ(o.texts.size(), 1u) << c.type << " " << c.angle << " " << c.columns;
        if (o.texts.size() != 1) {
            mv::clear_bar_code_model(o.model);
            continue;
        }
        EXPECT_EQ(o.texts[0], c.text) << c.type << " " << c.angle;
        mv::Tuple orientation;
        ASSERT_EQ(mv::get_bar_code_result(o.model, mv::Tuple(0LL), mv::Tuple("orientation"), &orientation), mv::H_MSG_TRUE);
        const double diff = std::fabs(orientation.D(0) - c.angle);
        EXPECT_LT(std::min(diff, 360 - diff), 3.0) << c.type << " " << c.angle;
        mv::Tuple row, col, phi, l1, l2;
        ASSERT_EQ(mv::smallest_rectangle2(o.regions, &row, &col, &phi, &l1, &l2), mv::H_MSG_TRUE);
        EXPECT_NEAR(row.D(0), 260, 8.0) << c.type << " " << c.angle;
        EXPECT_NEAR(col.D(0), 320, 8.0) << c.type << " " << c.angle;
        mv::clear_bar_code_model(o.model);
    }
}

// EAN-13 symbols of 2-pixel modules whose edges fall on pixel middles: the packaged
// decoder reads each of these as other digits with a right check digit (bars a pixel
// wider, spaces a pixel narrower); the reader gives their own text or none.
TEST(LinearCodes, WholePixelEanModulesGiveNoOtherDigits)
{
    for (const char* text : {"6128690164810", "6936445405749", "7797953787548", "8745030112164", "9734248650048"}) {
        Scene sc;
        sc.modules = lincodes::fromWriter(ZXing::BarcodeFormat::EAN13, text);
        sc.look = at(0, 2.0, 80);
        const Outcome o = readCodes(render(sc), "EAN-13");
        ASSERT_EQ(o.err, mv::H_MSG_TRUE) << text;
        for (const std::string& t : o.texts)
            EXPECT_EQ(t, text) << "misread";
        mv::clear_bar_code_model(o.model);
    }
}

// Draws an EAN-13 into img as k places it, adds the noise, and reads it with the
// element range opened to 1-32 pixels.
static Outcome readDrawnEan13(cv::Mat& img, const lincodes::Modules& m, const lincodes::Look& k, double noise, unsigned seed)
{
    lincodes::draw(img, m, k);
    lincodes::Look damage;
    damage.noise = noise;
    damage.seed = seed;
    lincodes::degrade(img, damage);
    Params p;
    p.list = {{"element_size_min", mv::TupleValue(1.0)}, {"element_size_max", mv::TupleValue(32.0)}};
    return readCodes(img, "EAN-13", p);
}

// The same on a small canvas, as our scan lines and the rows see it: a clean symbol whose
// edges, found from the smoothed gradient, come out up to a pixel off and read as other
// digits, and a noisy one whose rows read other digits where our edges read nothing.
// The symbols' levels lie where the edges are; each reads as its own text.
TEST(LinearCodes, WholePixelEanModulesOnASmallCanvasReadAsThemselves)
{
    struct Case {
        const char* text;
        double noise;
        unsigned seed;
    };
    for (const Case& c : {Case{"9434486387330", 0, 0}, Case{"8745030112164", 8, 89}}) {
        cv::Mat img(120, 230, CV_8UC1, cv::Scalar(210));
        lincodes::Look k;
        k.module = 2.0;
        k.height = 80;
        k.cx = 115;
        k.cy = 60;
        k.quiet = 5;
        const Outcome o = readDrawnEan13(img, lincodes::fromWriter(ZXing::BarcodeFormat::EAN13, c.text), k, c.noise, c.seed);
        ASSERT_EQ(o.err, mv::H_MSG_TRUE) << c.text;
        EXPECT_EQ(o.texts, std::vector<std::string>{c.text});
        mv::clear_bar_code_model(o.model);
    }
}

// EAN-13 symbols that fill the image from edge to edge, without margins, their last
// (or, turned, their first) bar on its last column: the packaged decoder's rows read
// the 2-pixel ones as other digits with a right check digit, which our own elements
// tell only where they hold that bar whole. Such a symbol reads as its own text or not
// at all; one of 3-pixel modules reads.
TEST(LinearCodes, EanSymbolsFromEdgeToEdgeReadAsThemselvesOrNotAtAll)
{
    struct Case {
        const char* text;
        double module, angle, noise;
        unsigned seed;
        bool read;
    };
    for (const Case& c : {Case{"6128690164810", 2, 0, 0, 0, false}, Case{"8745030112164", 2, 180, 0, 0, false},
                          Case{"4006381333931", 2, 0, 8, 125, false}, Case{"4006381333931", 2, 180, 8, 131, false},
                          Case{"4006381333931", 3, 0, 0, 0, true}, Case{"4006381333931", 3, 180, 8, 131, true}}) {
        const lincodes::Modules m = lincodes::fromWriter(ZXing::BarcodeFormat::EAN13, c.text);
        const int cols = static_cast<int>(static_cast<double>(m.size()) * c.module);
        cv::Mat img(static_cast<int>(40 * c.module) + 60, cols, CV_8UC1, cv::Scalar(210));
        lincodes::Look k;
        k.module = c.module;
        k.height = 40 * c.module;
        k.angleDeg = c.angle;
        k.cx = cols / 2.0;
        k.cy = img.rows / 2.0;
        k.quiet = 0;
        const Outcome o = readDrawnEan13(img, m, k, c.noise, c.seed);
        ASSERT_EQ(o.err, mv::H_MSG_TRUE) << c.text;
        for (const std::string& t : o.texts)
            EXPECT_EQ(t, c.text) << "misread, module " << c.module << ", angle " << c.angle << ", noise " << c.noise;
        if (c.read) {
            EXPECT_EQ(o.texts, std::vector<std::string>{c.text}) << "module " << c.module << ", angle " << c.angle;
        }
        mv::clear_bar_code_model(o.model);
    }
}

// Sharp upright RSS Expanded symbols whose modules are a whole number of pixels wide,
// rows 34 modules high as printed, with little or no margin: the packaged decoder reads
// none of these as they are, one row or stacked, the whole image or a candidate alone.
TEST(LinearCodes, SharpRssExpandedOfWholePixelModulesIsRead)
{
    struct Case {
        const char* type;
        int symbology;
        const char* data;
        int columns;
        const char* text;
        double module, quiet;
    };
    const std::vector<Case> cases = {
        {"RSS Expanded", BARCODE_DBAR_EXP, "[01]00012345678905[10]ABC123[17]260131", 0,
         "(01)00012345678905(10)ABC123(17)260131", 3, 0},
        {"RSS Expanded Stacked", BARCODE_DBAR_EXPSTK, "[01]98898765432106[3202]012345[15]991231", 2,
         "(01)98898765432106(3202)012345(15)991231", 3, 1},
        {"RSS Expanded Stacked", BARCODE_DBAR_EXPSTK, "[01]98898765432106[3202]012345[15]991231", 2,
         "(01)98898765432106(3202)012345(15)991231", 3, 40},
    };
    for (const Case& c : cases) {
        const lincodes::Rows rows = lincodes::fromZint(c.symbology, c.data, true, c.columns);
        ASSERT_FALSE(rows.empty()) << c.data;
        double high = 0; // modules
        for (const lincodes::Row& r : rows)
            high += r.height > 0 ? r.height : 34;
        const int margin = static_cast<int>(c.quiet * c.module);
        const int w = static_cast<int>(rows.front().modules.size() * c.module) + 2 * margin;
        const int h = static_cast<int>(high * c.module) + 2 * margin;
        cv::Mat img(h, w, CV_8UC1, cv::Scalar(220));
        lincodes::Look k;
        k.module = c.module;
        k.height = high * c.module;
        k.cx = w / 2.0;
        k.cy = h / 2.0;
        k.quiet = c.quiet;
        lincodes::drawRows(img, rows, k);
        const Outcome o = readCodes(img, c.type);
        ASSERT_EQ(o.err, mv::H_MSG_TRUE) << c.type;
        EXPECT_EQ(o.texts.size(), 1u) << c.type << " margin " << c.quiet;
        if (o.texts.size() != 1) {
            mv::clear_bar_code_model(o.model);
            continue;
        }
        EXPECT_EQ(o.texts[0], c.text) << c.type;
        mv::Tuple orientation;
        ASSERT_EQ(mv::get_bar_code_result(o.model, mv::Tuple(0LL), mv::Tuple("orientation"), &orientation), mv::H_MSG_TRUE);
        EXPECT_LT(std::min(orientation.D(0), 360 - orientation.D(0)), 3.0) << c.type << " margin " << c.quiet;
        mv::Tuple row, col, phi, l1, l2;
        ASSERT_EQ(mv::smallest_rectangle2(o.regions, &row, &col, &phi, &l1, &l2), mv::H_MSG_TRUE);
        EXPECT_NEAR(col.D(0), w / 2.0, 6.0) << c.type << " margin " << c.quiet;
        EXPECT_NEAR(row.D(0), h / 2.0, 6.0) << c.type << " margin " << c.quiet;
        mv::clear_bar_code_model(o.model);
    }
}

// Composite symbols: the 2-D component above the RSS symbol is read with it when
// asked for, at any angle, and its data follows the linear text after a '|'; a
// damaged component falls back to the linear text alone, never to other data.
TEST(LinearCodes, CompositeComponentsAreReadWithTheirSymbol)
{
    struct Case {
        const char* type;
        int symbology;
        const char* component; // zint input
        int ccType;
        double angle, module, blur, noise;
        const char* text;
    };
    const std::vector<Case> cases = {
        {"RSS-14", BARCODE_DBAR_OMN_CC, "[10]ABC123[21]XYZ", 1, 0, 3, 0, 0, "(10)ABC123(21)XYZ"},
        {"RSS-14", BARCODE_DBAR_OMN_CC, "[11]991231[3103]001750", 1, 200, 3, 0.6, 4, "(11)991231(3103)001750"},
        {"RSS Limited", BARCODE_DBAR_LTD_CC, "[17]250630[10]LOT-7", 1, 33, 3, 0, 3, "(17)250630(10)LOT-7"},
        {"RSS-14 Stacked", BARCODE_DBAR_STK_CC, "[91]ab:cd", 1, 121, 3, 0, 0, "(91)ab:cd"},
        {"RSS-14 Stacked Omnidir", BARCODE_DBAR_OMNSTK_CC, "[240]ZK-44[21]5", 2, 300, 2.5, 0.6, 3, "(240)ZK-44(21)5"},
        {"RSS-14 Truncated", BARCODE_DBAR_OMN_CC,
         "[21]CC-B-SERIAL-0042[91]0123456789012345678901234567890123456789abcdefghij", 2, 75, 2, 0, 0,
         "(21)CC-B-SERIAL-0042(91)0123456789012345678901234567890123456789abcdefghij"},
    };
    const std::string linearText = "00012345678905";
    using V = mv::TupleValue;
    const Params composite{{{"composite_code", V("CC-A/B")}}};
    for (const Case& c : cases) {
        const lincodes::Rows rows = lincodes::fromZintComposite(c.symbology, "0001234567890", c.component, c.ccType);
        ASSERT_FALSE(rows.empty()) << c.component;
        double height = 0; // of the rows; rows of no given height (RSS-14's) get 33 modules
        for (const lincodes::Row& r : rows)
            height += (r.height > 0 ? r.height : 33) * c.module;
        cv::Mat img(520, 640, CV_8UC1, cv::Scalar(200));
        lincodes::Look k = at(c.angle, c.module, height);
        lincodes::drawRows(img, rows, k);
        lincodes::Look d;
        d.blur = c.blur;
        d.noise = c.noise;
        lincodes::degrade(img, d);
        Outcome o = readCodes(img, c.type, composite);
        ASSERT_EQ(o.texts.size(), 1u) << c.component;
        EXPECT_EQ(o.texts[0], linearText + "|" + c.text) << c.type << " " << c.angle;
        // The region covers both components: the middle of the top and of the bottom row.
        mv::Tuple row, col, phi, l1, l2;
        ASSERT_EQ(mv::smallest_rectangle2(o.regions, &row, &col, &phi, &l1, &l2), mv::H_MSG_TRUE);
        const double a = c.angle * CV_PI / 180, e1x = std::cos(a), e1y = -std::sin(a), e2x = -e1y, e2y = e1x;
        for (double v : {-height / 2 + c.module, height / 2 - c.module}) {
            const double dx = k.cx + v * e2x - col.D(0), dy = k.cy + v * e2y - row.D(0);
            const double p = phi.D(0), along = dx * std::cos(p) - dy * std::sin(p), across = dx * std::sin(p) + dy * std::cos(p);
            EXPECT_LT(std::fabs(along), l1.D(0) + 2) << c.component;
            EXPECT_LT(std::fabs(across), l2.D(0) + 2) << c.component << " " << v;
        }
        mv::clear_bar_code_model(o.model);
        // Without the parameter only the linear component is read.
        o = readCodes(img, c.type);
        ASSERT_EQ(o.texts.size(), 1u);
        EXPECT_EQ(o.texts[0], linearText);
        mv::clear_bar_code_model(o.model);
    }
    // Half of the component wiped out: the linear text alone.
    const lincodes::Rows rows = lincodes::fromZintComposite(BARCODE_DBAR_OMN_CC, "0001234567890", "[10]ABC123", 1);
    double height = 0, component = 0;
    for (const lincodes::Row& r : rows) {
        height += (r.height > 0 ? r.height : 33) * 3;
        component += r.height > 1 ? r.height * 3 : 0;
    }
    cv::Mat img(520, 640, CV_8UC1, cv::Scalar(200));
    lincodes::drawRows(img, rows, at(0, 3, height));
    const int top = static_cast<int>(260 - height / 2);
    cv::rectangle(img, cv::Rect(150, top - 2, 170, static_cast<int>(component) - 2), cv::Scalar(200), cv::FILLED);
    const Outcome o = readCodes(img, "RSS-14", composite);
    ASSERT_EQ(o.texts.size(), 1u);
    EXPECT_EQ(o.texts[0], linearText);
    mv::clear_bar_code_model(o.model);
}

// A perspective view shears a stacked symbol: its bars lean against its rows, and
// lines across the bars drift out of a row of five modules. Such symbols still read
// with the default "slanted" "false".
TEST(LinearCodes, ShearedStackedSymbolsAreRead)
{
    struct Case {
        double angle, module, lean;
    };
    const lincodes::Rows rows = lincodes::fromZint(BARCODE_DBAR_STK, "2012345678901");
    ASSERT_FALSE(rows.empty());
    for (const Case& c : std::vector<Case>{{0, 3, 6}, {140, 4, 7}, {0, 5, 5}}) {
        cv::Mat img(520, 640, CV_8UC1, cv::Scalar(200));
        lincodes::Look k = at(c.angle, c.module, 0);
        k.slant = c.lean;
        lincodes::drawRows(img, rows, k);
        const Outcome o = readCodes(img, "RSS-14 Stacked");
        ASSERT_EQ(o.texts.size(), 1u) << c.angle << " " << c.lean;
        EXPECT_EQ(o.texts[0], "20123456789016");
        mv::clear_bar_code_model(o.model);
    }
}

// A code that touches the image's or the domain's edge: bars that run on beyond it
// (top, bottom) and a quiet zone the edge cuts to one and a half modules (left,
// right), each side alone and all four at once, in a cropped image and as the domain
// of the whole one.
TEST(LinearCodes, CodesTouchingTheImageOrDomainEdgeAreRead)
{
    struct Code {
        BarcodeFormat format;
        const char* type;
        const char* text;
    };
    for (const Code& c : {Code{BarcodeFormat::EAN13, "EAN-13", "4006381333931"},
                          Code{BarcodeFormat::Code128, "Code 128", "ZENTO-42"}}) {
        Scene s;
        s.modules = lincodes::fromWriter(c.format, c.text);
        s.look = at(0, 3, 80);
        const cv::Mat img = render(s);
        // The symbol's first and last module edges, four and a half pixels of light kept beyond them.
        const double half = 1.5 * static_cast<double>(s.modules.size());
        const int x0 = static_cast<int>(std::floor(320 - half)) - 4, x1 = static_cast<int>(std::ceil(320 + half)) + 4;
        struct Cut {
            const char* side;
            cv::Rect keep;
        };
        for (const Cut& cut : {Cut{"left", cv::Rect(x0, 0, 640 - x0, 520)}, Cut{"right", cv::Rect(0, 0, x1, 520)},
                               Cut{"top", cv::Rect(0, 250, 640, 270)}, Cut{"bottom", cv::Rect(0, 0, 640, 270)},
                               Cut{"all", cv::Rect(x0, 235, x1 - x0, 50)}}) {
            const cv::Mat cropped = img(cut.keep).clone();
            const Outcome inImage = readCodes(cropped, c.type);
            EXPECT_EQ(inImage.texts, std::vector<std::string>{c.text}) << c.type << " image, " << cut.side;
            mv::clear_bar_code_model(inImage.model);
            const Outcome inDomain = readCodes(img, c.type, {}, &cut.keep);
            EXPECT_EQ(inDomain.texts, std::vector<std::string>{c.text}) << c.type << " domain, " << cut.side;
            mv::clear_bar_code_model(inDomain.model);
        }
    }
}

// Less than one module of light between the symbol and the image's or the domain's
// edge (half a module, none), where the start and stop patterns are whole: read, in
// a cropped image and as the domain of the whole one. Not so 2/5 Interleaved, whose
// parts cut off inside a digit pair may end in what looks like its stop pattern:
// only a true margin tells a whole symbol, so one cut so close is not read (unless its
// text is a whole ITF-14, fourteen digits ending in their GTIN check digit), and
// neither is any part of it cut through its bars, at the joints of its digit pairs
// (where a part ends in whole characters) or inside a pair, from either side.
TEST(LinearCodes, CodesWithoutAFullModuleOfMarginAreReadAndInterleavedPartsAreNot)
{
    struct Code {
        BarcodeFormat format;
        const char* type;
        const char* text;
        bool read; // so close to the edge
    };
    const double module = 3;
    auto symbolEdges = [&](const lincodes::Modules& m, int* x0, int* x1) {
        const double half = module / 2 * static_cast<double>(m.size());
        *x0 = static_cast<int>(std::floor(320 - half));
        *x1 = static_cast<int>(std::ceil(320 + half));
    };
    for (const Code& c : {Code{BarcodeFormat::EAN13, "EAN-13", "4006381333931", true},
                          Code{BarcodeFormat::Code128, "Code 128", "ZENTO-42", true},
                          Code{BarcodeFormat::ITF, "2/5 Interleaved", "27740986818291", false},
                          Code{BarcodeFormat::ITF, "2/5 Interleaved", "10012345678902", true}}) {
        Scene s;
        s.modules = lincodes::fromWriter(c.format, c.text);
        s.look = at(0, module, 80);
        const cv::Mat img = render(s);
        int x0 = 0, x1 = 0;
        symbolEdges(s.modules, &x0, &x1);
        struct Margin {
            const char* what;
            int px; // light pixels kept beyond the symbol's outer bar
        };
        for (const Margin& m : {Margin{"half a module", 1}, Margin{"none", 0}}) {
            const std::vector<std::string> expected = c.read ? std::vector<std::string>{c.text} : std::vector<std::string>{};
            for (const cv::Rect& keep : {cv::Rect(x0 - m.px, 0, 640 - x0 + m.px, 520), cv::Rect(0, 0, x1 + m.px, 520),
                                         cv::Rect(x0 - m.px, 235, x1 - x0 + 2 * m.px, 50)}) {
                const cv::Mat cropped = img(keep).clone();
                const Outcome inImage = readCodes(cropped, c.type);
                EXPECT_EQ(inImage.texts, expected)
                    << c.type << " image, margin " << m.what << ", kept x " << keep.x << "+" << keep.width;
                mv::clear_bar_code_model(inImage.model);
                const Outcome inDomain = readCodes(img, c.type, {}, &keep);
                EXPECT_EQ(inDomain.texts, expected)
                    << c.type << " domain, margin " << m.what << ", kept x " << keep.x << "+" << keep.width;
                mv::clear_bar_code_model(inDomain.model);
            }
        }
    }
    // 2/5 Interleaved: start pattern 4 modules, each digit pair 18 (wide = 3 narrow), stop 5.
    const std::string itf = "27740986818291";
    Scene s;
    s.modules = lincodes::fromWriter(BarcodeFormat::ITF, itf);
    s.look = at(0, module, 80);
    ASSERT_EQ(s.modules.size(), 4u + 18u * itf.size() / 2 + 5u);
    const cv::Mat img = render(s);
    int x0 = 0, x1 = 0;
    symbolEdges(s.modules, &x0, &x1);
    std::vector<int> cuts; // modules from the symbol's left edge
    for (std::size_t pair = 1; pair < itf.size() / 2; ++pair) {
        cuts.push_back(4 + 18 * static_cast<int>(pair));     // at a joint of digit pairs
        cuts.push_back(4 + 18 * static_cast<int>(pair) + 7); // inside a pair
    }
    for (int cut : cuts) {
        const int x = x0 + static_cast<int>(std::lround(cut * module));
        for (const cv::Rect& keep : {cv::Rect(0, 0, x, 520), cv::Rect(x, 0, 640 - x, 520)}) {
            const bool leftPart = keep.x == 0;
            const cv::Mat cropped = img(keep).clone();
            const Outcome inImage = readCodes(cropped, "2/5 Interleaved");
            EXPECT_TRUE(inImage.texts.empty()) << (leftPart ? "left" : "right") << " part up to module " << cut
                                               << " read in an image as " << inImage.texts.front();
            mv::clear_bar_code_model(inImage.model);
            const Outcome inDomain = readCodes(img, "2/5 Interleaved", {}, &keep);
            EXPECT_TRUE(inDomain.texts.empty()) << (leftPart ? "left" : "right") << " part up to module " << cut
                                                << " read in a domain as " << inDomain.texts.front();
            mv::clear_bar_code_model(inDomain.model);
        }
    }
}

// The shortest symbols of each format of the packaged decoder, at the least element
// size the settings accept and turned so that no row or column of the image crosses
// all their short bars: read by the own search, whose candidate regions and scan
// lines are refused when shorter than the format's smallest symbol or crossing fewer
// bars than it has.
TEST(LinearCodes, ShortestSymbolsAtTheLeastElementSizeAreReadTurned)
{
    struct Code {
        BarcodeFormat format;
        const char* type;
        const char* text;
    };
    using V = mv::TupleValue;
    const Params least{{{"element_size_min", V(2.0)}, {"element_size_max", V(4.0)}}};
    for (const Code& c : {Code{BarcodeFormat::EAN13, "EAN-13", "4006381333931"},
                          Code{BarcodeFormat::UPCA, "UPC-A", "036000291452"},
                          Code{BarcodeFormat::EAN8, "EAN-8", "96385074"},
                          Code{BarcodeFormat::UPCE, "UPC-E", "01234565"},
                          Code{BarcodeFormat::Code128, "Code 128", "7"},
                          Code{BarcodeFormat::Code93, "Code 93", "7"},
                          Code{BarcodeFormat::Code39, "Code 39", "7"},
                          Code{BarcodeFormat::Codabar, "Codabar", "A12B"},
                          Code{BarcodeFormat::ITF, "2/5 Interleaved", "123457"}}) {
        for (double angle : {40.0, 130.0}) {
            Scene s;
            s.modules = lincodes::fromWriter(c.format, c.text);
            s.look = at(angle, 2, 12);
            s.look.light = 200; // the background's grey: no edge beyond the quiet zones
            const Outcome o = readCodes(render(s), c.type, least);
            EXPECT_EQ(o.texts, std::vector<std::string>{c.text}) << c.type << " at " << angle;
            mv::clear_bar_code_model(o.model);
        }
    }
}

// An EAN-13 symbol whose left half's digits and parities make a UPC-E symbol with a right
// check digit (1780544, 9), its bars leaning against its axis: a line across the bars
// leaves them through their ends right after the centre guard and the first bar of the
// right half, which then look like UPC-E's end guard with its quiet zone. Searched for
// UPC-E it reads nothing, by rows and by our own lines; a UPC-E symbol drawn alike reads.
TEST(LinearCodes, EanLeftHalfLeavingItsBarsIsNoUpcE)
{
    struct Case {
        double angle, module;
    };
    for (const Case& c : {Case{0, 3}, Case{30, 2.5}, Case{47, 2.5}, Case{163, 2.5}}) {
        for (const bool ean : {true, false}) {
            Scene s;
            s.modules = ean ? lincodes::fromWriter(BarcodeFormat::EAN13, "9780544668256")
                            : lincodes::fromWriter(BarcodeFormat::UPCE, "01234565");
            s.look = at(c.angle, c.module, 30);
            s.look.slant = 10;
            const Outcome o = readCodes(render(s), "UPC-E");
            EXPECT_EQ(o.texts, ean ? std::vector<std::string>{} : std::vector<std::string>{"01234565"})
                << (ean ? "EAN-13" : "UPC-E") << " at " << c.angle;
            mv::clear_bar_code_model(o.model);
        }
    }
}

// A code above lines of text that run along it, as on a ticket or a label, the whole
// turned: the stems of a condensed bold print cross its lines as the bars cross the
// code, so the text joins the code's candidate region, whose middle then lies on the
// text. Read in the whole image, with the element range tight or wide.
TEST(LinearCodes, CodesAmongTextLinesOfTheirDirectionAreRead)
{
    struct Code {
        BarcodeFormat format;
        const char* type;
        const char* text;
    };
    using V = mv::TupleValue;
    const Params wide{{{"element_size_min", V(1.0)}, {"element_size_max", V(32.0)}}};
    const Params tight{{{"element_size_min", V(1.5)}, {"element_size_max", V(4.0)}}};
    for (const Code& c : {Code{BarcodeFormat::Code128, "Code 128", "FANAVF14617104"},
                          Code{BarcodeFormat::Code39, "Code 39", "ZENTO42"}}) {
        for (double angle : {0.0, 35.0}) {
            cv::Mat label(520, 640, CV_8UC1, cv::Scalar(200));
            lincodes::Look k = at(0, 2, 50);
            k.cy = 90;
            lincodes::draw(label, lincodes::fromWriter(c.format, c.text), k);
            // Six lines of text below it: words of stems 2 or 3 pixels wide, 5 to 11 apart.
            cv::RNG rng(7);
            for (int line = 0; line < 6; ++line) {
                const int top = 126 + 34 * line;
                for (int x = 60; x < 580;) {
                    for (int stem = rng.uniform(4, 12); stem > 0 && x < 580; --stem) {
                        const int w = rng.uniform(2, 4);
                        cv::rectangle(label, cv::Rect(x, top, w, 22), cv::Scalar(30), cv::FILLED);
                        x += w + rng.uniform(5, 12);
                    }
                    x += 16;
                }
            }
            cv::Mat img;
            const cv::Mat m = cv::getRotationMatrix2D(cv::Point2f(320, 260), angle, 1.0);
            cv::warpAffine(label, img, m, label.size(), cv::INTER_LINEAR, cv::BORDER_CONSTANT, cv::Scalar(200));
            for (const Params* p : {&wide, &tight}) {
                const Outcome o = readCodes(img, c.type, *p);
                EXPECT_EQ(o.texts, std::vector<std::string>{c.text})
                    << c.type << " at " << angle << (p == &wide ? ", wide" : ", tight");
                mv::clear_bar_code_model(o.model);
            }
        }
    }
}

// A long code of narrow elements (a vehicle label's), blurred and turned: the scan lines
// across the pixel grid lose its narrow spaces, an upright look of its candidate,
// enlarged, keeps them apart. Read at either reading direction.
TEST(LinearCodes, TurnedCodesOfNarrowElementsAreRead)
{
    using V = mv::TupleValue;
    const Params wide{{{"element_size_min", V(1.0)}, {"element_size_max", V(32.0)}}};
    const char* const text = "IJHMGE8H42AS021233";
    for (double angle : {17.0, 163.0}) {
        Scene s;
        s.modules = lincodes::fromWriter(BarcodeFormat::Code39, text);
        s.look = at(angle, 1.8, 40);
        s.damage.blur = 0.8;
        s.damage.noise = 3;
        const Outcome o = readCodes(render(s), "Code 39", wide);
        EXPECT_EQ(o.texts, std::vector<std::string>{text}) << "at " << angle;
        mv::clear_bar_code_model(o.model);
    }
}

// Print quality: bars grown evenly (ink spread) leave every bar-plus-space distance a
// whole number of modules, so the symbol stays as decodable as a sharp one; so does a
// module that is not a whole number of pixels.
TEST(LinearCodes, EvenlyGrownBarsKeepTheirDecodabilityGrade)
{
    const struct {
        double module;
        int growth; // pixels the bars gain
    } cases[] = {{5, 0}, {5, 2}, {3.4, 0}, {4.6, 1}};
    for (const auto& c : cases) {
        Scene sc;
        sc.modules = lincodes::fromWriter(ZXing::BarcodeFormat::EAN13, "4006381333931");
        sc.look = at(0, c.module, 120);
        cv::Mat img = render(sc);
        if (c.growth > 0)
            cv::erode(img, img, cv::Mat::ones(1, c.growth + 1, CV_8UC1));
        Params p;
        p.list = {{"persistence", mv::TupleValue(1LL)}};
        const Outcome o = readCodes(img, "EAN-13", p);
        ASSERT_EQ(o.texts, std::vector<std::string>{"4006381333931"}) << c.module << " " << c.growth;
        mv::Tuple grades;
        ASSERT_EQ(mv::get_bar_code_result(o.model, mv::Tuple(0LL), mv::Tuple("quality_isoiec15416"), &grades),
                  mv::H_MSG_TRUE);
        ASSERT_EQ(grades.Length(), 9u);
        EXPECT_GE(grades.I(7), 3) << "decodability, module " << c.module << " growth " << c.growth;
        EXPECT_GT(grades.I(0), 0) << "overall, module " << c.module << " growth " << c.growth;
        mv::clear_bar_code_model(o.model);
    }
}

// Print quality: a symbol seen at a slant, whose module shrinks along it, decodes as
// well as one seen square on; one with an element half a module too wide does not.
TEST(LinearCodes, DecodabilityFollowsTheModuleAlongTheSymbol)
{
    const struct {
        const char* name;
        double slant; // the far end's height, fraction of the near end's
        bool wideElement;
        int least, most; // decodability grade
    } cases[] = {
        {"square on", 1.0, false, 3, 4},
        {"at a slant", 0.9, false, 3, 4},
        {"an element too wide", 1.0, true, 0, 1},
        {"an element too wide, at a slant", 0.9, true, 0, 1},
    };
    const double module = 6;
    for (const auto& c : cases) {
        Scene sc;
        sc.modules = lincodes::fromWriter(ZXing::BarcodeFormat::EAN13, "4006381333931");
        sc.look = at(0, module, 120);
        cv::Mat img = render(sc);
        if (c.wideElement) {
            // The symbol from module 62 on moved half a module on, the element before
            // it widened by as much.
            const int cut = static_cast<int>(320 - 95 * module / 2 + 62 * module), by = static_cast<int>(module / 2);
            cv::Mat right = img(cv::Rect(cut, 0, img.cols - cut - by, img.rows)).clone();
            right.copyTo(img(cv::Rect(cut + by, 0, right.cols, right.rows)));
            for (int x = cut; x < cut + by; ++x)
                img.col(cut - 1).copyTo(img.col(x));
        }
        if (c.slant < 1.0) {
            const float h = static_cast<float>(img.rows), w = static_cast<float>(img.cols), in = h * (1 - c.slant) / 2;
            const cv::Point2f from[4] = {{0, 0}, {w, 0}, {w, h}, {0, h}}, to[4] = {{0, 0}, {w, in}, {w, h - in}, {0, h}};
            cv::warpPerspective(img, img, cv::getPerspectiveTransform(from, to), img.size(), cv::INTER_LINEAR,
                                cv::BORDER_REPLICATE);
        }
        Params p;
        p.list = {{"persistence", mv::TupleValue(1LL)}};
        const Outcome o = readCodes(img, "EAN-13", p);
        ASSERT_EQ(o.texts, std::vector<std::string>{"4006381333931"}) << c.name;
        mv::Tuple grades;
        ASSERT_EQ(mv::get_bar_code_result(o.model, mv::Tuple(0LL), mv::Tuple("quality_isoiec15416"), &grades),
                  mv::H_MSG_TRUE);
        ASSERT_EQ(grades.Length(), 9u);
        EXPECT_GE(grades.I(7), c.least) << c.name;
        EXPECT_LE(grades.I(7), c.most) << c.name;
        mv::clear_bar_code_model(o.model);
    }
}

// Print quality: the slopes of blurred or turned edges are no defect; a void inside
// a bar is.
TEST(LinearCodes, DefectsGradeVoidsButNotEdgeSlopes)
{
    const struct {
        const char* name;
        double angle, blur;
        bool voided;
        int least, most; // defects grade
    } cases[] = {
        {"upright", 0, 0, false, 4, 4},
        {"turned", 28, 0, false, 4, 4},
        {"turned and blurred a little", 17, 0.6, false, 4, 4},
        {"turned and blurred", 205, 1.0, false, 4, 4},
        {"void in the wide bars", 0, 0, true, 0, 1},
    };
    const lincodes::Modules m = lincodes::fromWriter(ZXing::BarcodeFormat::EAN13, "4006381333931");
    const double module = 3;
    for (const auto& c : cases) {
        Scene sc;
        sc.modules = m;
        sc.look = at(c.angle, module, 120);
        sc.damage.blur = c.blur;
        cv::Mat img = render(sc);
        if (c.voided) {
            // A grey streak along the middle of every bar of four modules.
            const double left = 320 - m.size() * module / 2;
            for (std::size_t i = 0; i + 4 <= m.size(); ++i)
                if (m[i] && m[i + 1] && m[i + 2] && m[i + 3] && (i == 0 || !m[i - 1])) {
                    const int x = static_cast<int>(left + (i + 2) * module);
                    cv::line(img, cv::Point(x, 200), cv::Point(x, 320), cv::Scalar(110), 1);
                }
        }
        Params p;
        p.list = {{"persistence", mv::TupleValue(1LL)}};
        const Outcome o = readCodes(img, "EAN-13", p);
        ASSERT_EQ(o.texts, std::vector<std::string>{"4006381333931"}) << c.name;
        mv::Tuple grades;
        ASSERT_EQ(mv::get_bar_code_result(o.model, mv::Tuple(0LL), mv::Tuple("quality_isoiec15416"), &grades),
                  mv::H_MSG_TRUE);
        ASSERT_EQ(grades.Length(), 9u);
        EXPECT_GE(grades.I(6), c.least) << c.name;
        EXPECT_LE(grades.I(6), c.most) << c.name;
        mv::clear_bar_code_model(o.model);
    }
}

// Print quality: the quiet zones a symbology asks for (EAN-13 11 and 7 modules, EAN-8
// 7 and 7, UPC-E 9 and 7; ten for most others) are enough, and less is not; a dark
// border stands that far from the symbol on either side.
TEST(LinearCodes, QuietZoneGradeFollowsTheSymbology)
{
    const struct {
        BarcodeFormat format;
        const char* type;
        std::string text;
        double left, right; // light modules before the borders
        int grade;          // additional requirements
    } cases[] = {
        {BarcodeFormat::EAN13, "EAN-13", "4006381333931", 11.5, 7.5, 4},
        {BarcodeFormat::EAN13, "EAN-13", "4006381333931", 8.5, 7.5, 0},
        {BarcodeFormat::EAN8, "EAN-8", "96385074", 7.5, 7.5, 4},
        {BarcodeFormat::UPCE, "UPC-E", "04252614", 9.5, 7.5, 4},
        {BarcodeFormat::UPCE, "UPC-E", "04252614", 6, 7.5, 0},
        {BarcodeFormat::Code128, "Code 128", "Z8", 10.5, 10.5, 4},
        {BarcodeFormat::Code128, "Code 128", "Z8", 10.5, 8, 0},
    };
    const double module = 3;
    for (const auto& c : cases) {
        Scene sc;
        sc.modules = lincodes::fromWriter(c.format, c.text);
        sc.look = at(0, module, 90);
        cv::Mat img = render(sc);
        const double left = 320 - sc.modules.size() * module / 2, right = left + sc.modules.size() * module;
        cv::rectangle(img, cv::Point2d(left - (c.left + 4) * module, 200), cv::Point2d(left - c.left * module - 1, 320),
                      cv::Scalar(30), cv::FILLED);
        cv::rectangle(img, cv::Point2d(right + c.right * module, 200), cv::Point2d(right + (c.right + 4) * module, 320),
                      cv::Scalar(30), cv::FILLED);
        const std::string what = std::string(c.type) + " " + std::to_string(c.left) + " " + std::to_string(c.right);
        Params p;
        p.list = {{"persistence", mv::TupleValue(1LL)}};
        const Outcome o = readCodes(img, c.type, p);
        ASSERT_EQ(o.texts, std::vector<std::string>{c.text}) << what;
        mv::Tuple grades;
        ASSERT_EQ(mv::get_bar_code_result(o.model, mv::Tuple(0LL), mv::Tuple("quality_isoiec15416"), &grades),
                  mv::H_MSG_TRUE);
        ASSERT_EQ(grades.Length(), 9u);
        EXPECT_EQ(grades.I(8), c.grade) << what;
        mv::clear_bar_code_model(o.model);
    }
}

// An EAN or UPC symbol as printed (by zint): its guard bars (UPC-A: also its first and
// last character) reach below the data bars, and its digits stand under the data bars
// between them. The symbol's rectangle holds its data bars only, in any position, so
// that grading lines cross the bars and nothing else.
TEST(LinearCodes, EanAndUpcRectangleHoldsTheDataBarsWithoutGuardsOrDigits)
{
    const struct {
        int symbology;
        const char* type;
        std::string data, text;
        double angle;
    } cases[] = {
        {BARCODE_EANX, "EAN-13", "400638133393", "4006381333931", 0},
        {BARCODE_EANX, "EAN-13", "400638133393", "4006381333931", 180},
        {BARCODE_EANX, "EAN-13", "400638133393", "4006381333931", 28},
        {BARCODE_EANX, "EAN-8", "9638507", "96385074", 96},
        {BARCODE_UPCA, "UPC-A", "03600029145", "036000291452", 0},
        {BARCODE_UPCE, "UPC-E", "0425261", "04252614", 205},
    };
    for (const auto& c : cases) {
        zint_symbol* z = ZBarcode_Create();
        ASSERT_NE(z, nullptr);
        z->symbology = c.symbology;
        z->scale = 1.5f; // 3-pixel modules
        ASSERT_LT(ZBarcode_Encode(z, reinterpret_cast<const unsigned char*>(c.data.data()), static_cast<int>(c.data.size())), 5);
        ASSERT_LT(ZBarcode_Buffer(z, 0), 5);
        // Centred on a light canvas; the data bars are the top rows as dark as the first.
        cv::Mat upright(520, 640, CV_8UC1, cv::Scalar(255));
        const int x0 = (upright.cols - z->bitmap_width) / 2, y0 = (upright.rows - z->bitmap_height) / 2;
        auto darkIn = [&](int y) {
            int n = 0;
            for (int x = 0; x < z->bitmap_width; ++x)
                n += z->bitmap[3 * (static_cast<std::size_t>(y) * z->bitmap_width + x)] < 128;
            return n;
        };
        int dataRows = 0;
        while (dataRows < z->bitmap_height && darkIn(dataRows) == darkIn(0))
            ++dataRows;
        for (int y = 0; y < z->bitmap_height; ++y)
            for (int x = 0; x < z->bitmap_width; ++x)
                upright.at<std::uint8_t>(y0 + y, x0 + x) = z->bitmap[3 * (static_cast<std::size_t>(y) * z->bitmap_width + x)];
        int first = z->bitmap_width, last = 0; // the symbol's columns
        for (int x = 0; x < z->bitmap_width; ++x)
            if (z->bitmap[3 * static_cast<std::size_t>(x)] < 128) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
        ZBarcode_Delete(z);
        // Turned about the canvas centre and blurred a little, as a camera sees it.
        cv::Mat img;
        cv::warpAffine(upright, img, cv::getRotationMatrix2D(cv::Point2f(320, 260), c.angle, 1.0), upright.size(),
                       cv::INTER_LINEAR, cv::BORDER_CONSTANT, cv::Scalar(255));
        cv::GaussianBlur(img, img, cv::Size(), 1.0);
        const std::string what = std::string(c.type) + " at " + std::to_string(static_cast<int>(c.angle));
        const Outcome o = readCodes(img, c.type);
        ASSERT_EQ(o.texts, std::vector<std::string>{c.text}) << what;
        mv::Tuple row, col, phi, l1, l2;
        ASSERT_EQ(mv::smallest_rectangle2(o.regions, &row, &col, &phi, &l1, &l2), mv::H_MSG_TRUE);
        EXPECT_NEAR(l1.D(0), (last - first + 1) / 2.0, 4.0) << what;
        EXPECT_NEAR(l2.D(0), dataRows / 2.0, 4.0) << what;
        // The data bars' middle, turned with the image.
        const double a = c.angle * CV_PI / 180, dx = x0 + (first + last) / 2.0 - 320, dy = y0 + (dataRows - 1) / 2.0 - 260;
        EXPECT_NEAR(col.D(0), 320 + dx * std::cos(a) + dy * std::sin(a), 3.0) << what;
        EXPECT_NEAR(row.D(0), 260 - dx * std::sin(a) + dy * std::cos(a), 3.0) << what;
        mv::clear_bar_code_model(o.model);
    }
}

// A light band across an EAN-13's data bars, a quarter of their height below their top.
// A band the lines cross one at a time (a white row, then one half as light), of which
// only one line lies wholly in white, is a defect the rectangle reaches across; a band
// of whole white rows parts the bars, and the rectangle ends at it.
TEST(LinearCodes, EanRectangleReachesAcrossALoneDefectiveLine)
{
    zint_symbol* z = ZBarcode_Create();
    ASSERT_NE(z, nullptr);
    z->symbology = BARCODE_EANX;
    z->scale = 1.5f; // 3-pixel modules
    const std::string data = "400638133393";
    ASSERT_LT(ZBarcode_Encode(z, reinterpret_cast<const unsigned char*>(data.data()), static_cast<int>(data.size())), 5);
    ASSERT_LT(ZBarcode_Buffer(z, 0), 5);
    cv::Mat clean(520, 640, CV_8UC1, cv::Scalar(255));
    const int x0 = (clean.cols - z->bitmap_width) / 2, y0 = (clean.rows - z->bitmap_height) / 2;
    for (int y = 0; y < z->bitmap_height; ++y)
        for (int x = 0; x < z->bitmap_width; ++x)
            clean.at<std::uint8_t>(y0 + y, x0 + x) = z->bitmap[3 * (static_cast<std::size_t>(y) * z->bitmap_width + x)];
    const int width = z->bitmap_width, height = z->bitmap_height;
    ZBarcode_Delete(z);
    cv::GaussianBlur(clean, clean, cv::Size(), 1.0);
    // The rectangle's top and bottom rows.
    auto span = [&](const cv::Mat& img, double* top, double* bottom) {
        const Outcome o = readCodes(img, "EAN-13");
        ASSERT_EQ(o.texts, std::vector<std::string>{"4006381333931"});
        mv::Tuple row, col, phi, l1, l2;
        ASSERT_EQ(mv::smallest_rectangle2(o.regions, &row, &col, &phi, &l1, &l2), mv::H_MSG_TRUE);
        *top = row.D(0) - l2.D(0);
        *bottom = row.D(0) + l2.D(0);
        mv::clear_bar_code_model(o.model);
    };
    double top = 0, bottom = 0;
    span(clean, &top, &bottom);
    const int band = y0 + height / 5;
    ASSERT_GT(band, top + 10);
    const struct {
        int white;
        bool half; // a row half as light below the white ones
        bool across;
    } cases[] = {{1, true, true}, {3, false, false}};
    for (const auto& c : cases) {
        cv::Mat img = clean.clone();
        img(cv::Rect(x0, band, width, c.white)).setTo(255);
        if (c.half) {
            cv::Mat half = img(cv::Rect(x0, band + c.white, width, 1));
            half.convertTo(half, -1, 0.5, 127.5);
        }
        double t = 0, b = 0;
        span(img, &t, &b);
        EXPECT_NEAR(t, c.across ? top : band + c.white, 1.5) << c.white << " white rows";
        EXPECT_NEAR(b, bottom, 1.0) << c.white << " white rows";
    }
}

// Evenly spaced bars that break the PharmaCode's proportions must not read: with no
// check character, any such group would give a value. Bars and spaces in pixels.
TEST(LinearCodes, BarGroupsOutOfPharmaCodeProportionsAreNotRead)
{
    // 1234 in narrow bars of x pixels, wide ones of the given width (3x if 0), its spaces
    // of the given widths in turn.
    auto code1234 = [](int x, int space, int otherSpace = 0, int wide = 0) {
        const lincodes::Modules code = lincodes::pharma(1234);
        std::vector<int> runs;
        for (std::size_t i = 0; i < code.size();) {
            std::size_t j = i;
            while (j < code.size() && code[j] == code[i])
                ++j;
            if (!code[i])
                runs.push_back(otherSpace > 0 && runs.size() % 4 == 3 ? otherSpace : space);
            else
                runs.push_back(j - i == 1 ? x : wide > 0 ? wide : 3 * x);
            i = j;
        }
        return runs;
    };
    struct Case {
        const char* what;
        std::vector<int> runs; // bar, space, bar, ...
        int margin;            // light pixels up to a dark mark on both sides, 0 for none
        double sizeMin;
        const char* text; // "" where it must not read
    };
    const std::vector<Case> cases = {
        {"a symbol between marks eight narrow widths off", code1234(3, 6), 24, 1, "1234"},
        {"spaces of three narrow widths", code1234(4, 12), 32, 1, ""},
        {"margins of five narrow widths", code1234(3, 6), 15, 1, ""},
        {"wide bars of 2.25 narrow widths", code1234(4, 8, 0, 9), 32, 1, ""},
        {"spaces of five and seven pixels in turn", code1234(3, 5, 7), 24, 1, ""},
        {"two narrow bars", {10, 20, 10}, 0, 1, "3"},
        {"two bars a fifth apart in width", {10, 20, 12}, 0, 1, ""},
        {"two wide bars", {9, 6, 9}, 0, 1, "6"},
        {"two wide bars of a narrow width below the element range", {9, 6, 9}, 0, 4, ""},
    };
    for (const Case& c : cases) {
        lincodes::Modules m;
        lincodes::put(&m, true, c.margin > 0 ? 24 : 0);
        lincodes::put(&m, false, c.margin);
        for (std::size_t i = 0; i < c.runs.size(); ++i)
            lincodes::put(&m, i % 2 == 0, c.runs[i]);
        lincodes::put(&m, false, c.margin);
        lincodes::put(&m, true, c.margin > 0 ? 24 : 0);
        Scene s;
        s.modules = m;
        s.look = at(0, 1, 300);
        s.look.light = 200; // the canvas's grey: the margins run on to the image's edges
        const Outcome o = readCodes(render(s), "PharmaCode",
                                    {{{"element_size_min", mv::TupleValue(c.sizeMin)}, {"element_size_max", mv::TupleValue(16.0)}}});
        ASSERT_EQ(o.err, mv::H_MSG_TRUE) << c.what;
        EXPECT_EQ(o.texts.empty() ? std::string() : o.texts[0], c.text) << c.what;
        mv::clear_bar_code_model(o.model);
    }
}

// Bars of other print that keep a PharmaCode's proportions must not read as one: a few
// bars of a larger code (its bars beyond their margin), strokes too short for its bars.
// Runs in pixels, bar first, on light reaching the image's edges.
TEST(LinearCodes, PharmaCodeIsNotReadFromBarsOfOtherPrint)
{
    std::vector<int> code1234; // narrow bars of 4 pixels, wide of 12, spaces of 8
    {
        const lincodes::Modules code = lincodes::pharma(1234);
        for (std::size_t i = 0; i < code.size();) {
            std::size_t j = i;
            while (j < code.size() && code[j] == code[i])
                ++j;
            code1234.push_back(static_cast<int>(j - i) * 4);
            i = j;
        }
    }
    auto join = [](std::initializer_list<std::vector<int>> parts) {
        std::vector<int> runs;
        for (const std::vector<int>& p : parts)
            runs.insert(runs.end(), p.begin(), p.end());
        return runs;
    };
    const std::vector<int> pair = {4, 8, 4};  // 3: two narrow bars
    const std::vector<int> bars = {4, 4, 4};  // bars of the pair's scale, 26 pixels (6.5 narrow widths) off
    const std::vector<int> four = {10, 20, 10, 20, 10, 20, 10}; // 15
    struct Case {
        const char* what;
        std::vector<int> runs; // bar, space, bar, ...
        int height;
        const char* text; // "" where it must not read
    };
    const std::vector<Case> cases = {
        {"two bars amid bars of their scale", join({bars, {26}, pair, {26}, bars}), 300, ""},
        {"two bars beside bars of their scale", join({bars, {26}, pair}), 300, ""},
        {"a symbol of ten bars beside bars of its scale", join({{4, 4, 4, 40}, code1234}), 300, "1234"},
        {"four bars six narrow widths tall", four, 60, ""},
        {"four bars ten narrow widths tall", four, 100, "15"},
    };
    for (const Case& c : cases) {
        lincodes::Modules m;
        for (std::size_t i = 0; i < c.runs.size(); ++i)
            lincodes::put(&m, i % 2 == 0, c.runs[i]);
        Scene s;
        s.modules = m;
        s.look = at(0, 1, c.height);
        s.look.light = 200; // the canvas's grey
        const Outcome o = readCodes(render(s), "PharmaCode", {{{"element_size_max", mv::TupleValue(16.0)}}});
        ASSERT_EQ(o.err, mv::H_MSG_TRUE) << c.what;
        EXPECT_EQ(o.texts.empty() ? std::string() : o.texts[0], c.text) << c.what;
        mv::clear_bar_code_model(o.model);
    }
}
