// Every image of the code corpus through our readers, upright and turned by 17 degrees
// on a padded canvas: no wrong text, no empty text reported as a read, and per
// symbology at least the reads recorded in reads.tsv.

#include "CameraVariants.h"
#include "CodeCorpus.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string kDir = CODE_CORPUS_DIR;

struct Floor {
    int upright = 0, turned = 0;
};

// symbology, reads upright, reads turned by 17 degrees
std::map<std::string, Floor> floors()
{
    std::map<std::string, Floor> out;
    std::ifstream in(kDir + "/reads.tsv");
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream f(line);
        std::string name, a, b;
        std::getline(f, name, '\t');
        std::getline(f, a, '\t');
        std::getline(f, b, '\t');
        out[name] = {std::stoi(a), std::stoi(b)};
    }
    return out;
}

std::vector<std::string> symbologies()
{
    std::vector<std::string> out;
    for (const corpus::Entry& e : corpus::manifest(kDir))
        if (std::find(out.begin(), out.end(), e.symbology) == out.end())
            out.push_back(e.symbology);
    return out;
}

class CodeCorpus : public testing::TestWithParam<std::string>
{
};

TEST_P(CodeCorpus, ReadsWithoutWrongTexts)
{
    const auto table = floors();
    const auto floor = table.find(GetParam());
    ASSERT_NE(floor, table.end()) << "no read count recorded for " << GetParam();
    int reads[2] = {0, 0};
    for (const corpus::Entry& e : corpus::manifest(kDir)) {
        if (e.symbology != GetParam())
            continue;
        const cv::Mat grey = corpus::loadGrey(kDir + "/" + e.file);
        ASSERT_FALSE(grey.empty()) << e.file;
        const corpus::Task task = corpus::taskOf(e);
        const corpus::OurReader reader(task);
        for (int k = 0; k < 2; ++k) {
            const cv::Mat img = corpus::turned(grey, k ? 17.0 : 0.0);
            const std::vector<std::string> texts = reader.read(corpus::imageObject(img), 1);
            bool hit = false;
            for (const std::string& t : texts) {
                EXPECT_FALSE(t.empty()) << e.file << (k ? " turned" : "") << ": empty text reported as a read";
                if (corpus::sameText(e.expected, t))
                    hit = true;
                else if (!t.empty())
                    ADD_FAILURE() << e.file << (k ? " turned" : "") << ": read \"" << t << "\", expected \""
                                  << e.expected << "\"";
            }
            reads[k] += hit;
        }
    }
    EXPECT_GE(reads[0], floor->second.upright) << GetParam() << " upright";
    EXPECT_GE(reads[1], floor->second.turned) << GetParam() << " turned";
    RecordProperty("reads_upright", reads[0]);
    RecordProperty("reads_turned", reads[1]);
    std::printf("%s\t%d\t%d\n", GetParam().c_str(), reads[0], reads[1]);
}

std::string testName(const testing::TestParamInfo<std::string>& info)
{
    std::string n;
    for (char c : info.param)
        n.push_back(std::isalnum(static_cast<unsigned char>(c)) ? c : '_');
    return n;
}

INSTANTIATE_TEST_SUITE_P(Symbologies, CodeCorpus, testing::ValuesIn(symbologies()), testName);

// A QR Code photo made light on dark (the image inverted) is read with polarity "any"
// wherever "light_on_dark" reads it: the whole photo, and a region fitted around the
// symbol, whose cells' grey range is the symbol's own.
TEST(CodeCorpusInverted, PolarityAnyReadsWhatLightOnDarkReads)
{
    const std::string file = "qr/002.png";
    std::string expected;
    for (const corpus::Entry& e : corpus::manifest(kDir))
        if (e.file == file)
            expected = e.expected;
    ASSERT_FALSE(expected.empty());
    const cv::Mat inverted = 255 - corpus::loadGrey(kDir + "/" + file);
    ASSERT_FALSE(inverted.empty());
    for (const cv::Rect region : {cv::Rect(0, 0, inverted.cols, inverted.rows), cv::Rect(40, 50, 160, 150),
                                  cv::Rect(50, 60, 140, 130)}) {
        const cv::Mat pixels = inverted(region).clone();
        for (const char* polarity : {"light_on_dark", "any"}) {
            mv::Tuple model, handles, strings;
            ASSERT_EQ(mv::create_data_code_2d_model(mv::Tuple("QR Code"), mv::Tuple(), mv::Tuple(), &model),
                      mv::H_MSG_TRUE);
            mv::set_data_code_2d_param(model, mv::Tuple({mv::TupleValue("module_size_min"), mv::TupleValue("polarity")}),
                                       mv::Tuple({mv::TupleValue(2LL), mv::TupleValue(polarity)}));
            mv::Object xlds;
            mv::find_data_code_2d(corpus::imageObject(pixels), &xlds, model, mv::Tuple("stop_after_result_num"),
                                  mv::Tuple(1LL), &handles, &strings);
            mv::clear_data_code_2d_model(model);
            ASSERT_EQ(strings.Length(), 1u) << region << " " << polarity;
            EXPECT_TRUE(corpus::sameText(expected, strings.S(0))) << region << " " << polarity;
        }
    }
}

// A QR Code that fills the frame, its mirror image taken: the library reads it only the
// right way round, and our own signs of its patterns are what find it (qr/164, a dense
// symbol of 177 modules, shows none). Read wherever the "mirrored" setting allows the
// image's handedness, and only there.
TEST(CodeCorpusMirrored, FrameFillingSymbolReadAsMirroredAllows)
{
    for (const std::string file : {"qr/015.png", "qr/089.png", "qr/164.png"}) {
        std::string expected;
        for (const corpus::Entry& e : corpus::manifest(kDir))
            if (e.file == file)
                expected = e.expected;
        ASSERT_FALSE(expected.empty()) << file;
        const cv::Mat grey = corpus::loadGrey(kDir + "/" + file);
        ASSERT_FALSE(grey.empty()) << file;
        cv::Mat mirrored;
        cv::flip(grey, mirrored, 1);
        for (const bool flipped : {false, true}) {
            for (const char* setting : {"any", "yes", "no"}) {
                mv::Tuple model, handles, strings;
                ASSERT_EQ(mv::create_data_code_2d_model(mv::Tuple("QR Code"), mv::Tuple("default_parameters"),
                                                        mv::Tuple("maximum_recognition"), &model),
                          mv::H_MSG_TRUE);
                mv::set_data_code_2d_param(
                    model,
                    mv::Tuple({mv::TupleValue("module_size_min"), mv::TupleValue("module_size_max"),
                               mv::TupleValue("polarity"), mv::TupleValue("mirrored")}),
                    mv::Tuple({mv::TupleValue(1LL), mv::TupleValue(100LL), mv::TupleValue("any"), mv::TupleValue(setting)}));
                mv::Object xlds;
                mv::find_data_code_2d(corpus::imageObject(flipped ? mirrored : grey), &xlds, model,
                                      mv::Tuple("stop_after_result_num"), mv::Tuple(1LL), &handles, &strings);
                mv::clear_data_code_2d_model(model);
                const bool allowed = std::string(setting) == "any" || (std::string(setting) == "yes") == flipped;
                ASSERT_EQ(strings.Length(), allowed ? 1u : 0u) << file << (flipped ? " mirrored" : "") << " " << setting;
                if (allowed) {
                    EXPECT_TRUE(corpus::sameText(expected, strings.S(0))) << file << " " << setting;
                }
            }
        }
    }
}

// Photos as a small, soft or noisy camera image gives them: where the symbol's narrow
// elements are about a pixel, the rows that read it lie a few apart (more than the
// rows' step) and its leaning bars pass between pixel centres beside a row; on a large
// noisy photo noise splits its wide bars on every line. Each read, with its own text.
TEST(CodeCorpusCamera, SmallSoftAndNoisySymbolsRead)
{
    const struct {
        const char* file;
        const char* variant;
    } cases[] = {
        {"linear/upc_e/image-003.jpg", "scale0.5"}, // rows three and five apart read it
        {"linear/upc_e/image-007.jpg", "scale0.5"}, // a row's end bars lean between pixels
        {"linear/upc/image-010.jpg", "blur1"},      // columns five apart read it
        {"linear/code_32/image-3.jpg", "noise"},    // 3024 x 4032 pixels, bars of nine
    };
    for (const auto& c : cases) {
        std::string expected;
        corpus::Task task;
        for (const corpus::Entry& e : corpus::manifest(kDir))
            if (e.file == c.file) {
                expected = e.expected;
                task = corpus::taskOf(e);
            }
        ASSERT_FALSE(expected.empty()) << c.file;
        const cv::Mat photo = corpus::loadGrey(kDir + "/" + c.file);
        ASSERT_FALSE(photo.empty()) << c.file;
        const cv::Mat img =
            camera::variantOf(c.variant, photo, cv::Rect(), static_cast<unsigned>(std::hash<std::string>()(c.file)));
        const std::vector<std::string> texts = corpus::OurReader(task).read(corpus::imageObject(img), 1);
        ASSERT_EQ(texts.size(), 1u) << c.file << " " << c.variant;
        EXPECT_TRUE(corpus::sameText(expected, texts[0])) << c.file << " " << c.variant << ": " << texts[0];
    }
}

} // namespace
