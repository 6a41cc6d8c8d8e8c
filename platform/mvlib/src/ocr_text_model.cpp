// The text model: its parameters, find_text (ink, characters, lines) and the
// text results.

#include "mvlib/ocr.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "handle_table.h"
#include "ocr_regions.h"
#include "ocr_segmentation.h"

namespace mv {

using namespace ocrregion;

namespace {

// The set of names is fixed by these defaults. set_text_model_param replaces values of keys that
// are already here and refuses others, so textParams can read its keys with at() without meeting a
// missing one. A new parameter needs its default here first.
struct TextModel {
    std::map<std::string, TupleValue> params{
        {"char_height", TupleValue(30)},         {"char_width", TupleValue(20)},
        {"stroke_width", TupleValue(4.0)},       {"base_line_tolerance", TupleValue(0.15)},
        {"polarity", TupleValue("dark_on_light")}, {"uppercase_only", TupleValue("true")},
        {"is_dotprint", TupleValue("false")},    {"is_imprinted", TupleValue("false")},
        {"eliminate_horizontal_lines", TupleValue("false")}, {"max_line_num", TupleValue(0)},
        {"return_interpunctations", TupleValue("true")}, {"return_separators", TupleValue("true")},
        {"add_fragments", TupleValue("true")},   {"text_line_structure", TupleValue("")},
        {"persistance", TupleValue("false")}};
};

// Holds the regions in reading order, as keepLines returns them. Where one line ends and the next
// begins is not kept.
struct TextResult {
    std::vector<Region> characters;
};

// A function-local static is built on first use, and C++ makes that first use thread-safe. The
// text model operators below share this one table, so a handle stays valid between calls until
// clear_text_model removes it.
HandleTable<TextModel>& textModels()
{
    static HandleTable<TextModel> t;
    return t;
}

HandleTable<TextResult>& textResults()
{
    static HandleTable<TextResult> t;
    return t;
}

// Turns the named values into the plain struct the segmentation takes. A flag is on for exactly
// "true", and polarity is dark for exactly "dark_on_light".
ocrseg::TextParams textParams(const std::map<std::string, TupleValue>& p)
{
    ocrseg::TextParams t;
    t.charH = p.at("char_height").D();
    t.charW = p.at("char_width").D();
    // The setter accepts a stroke_width of 0, so the value is raised to at least one pixel here: 0
    // and 0.5 both become 1.0, while 4.0 stays.
    t.stroke = std::max(1.0, p.at("stroke_width").D());
    t.dark = p.at("polarity").S() == "dark_on_light";
    t.fragments = p.at("add_fragments").S() == "true";
    t.noBars = p.at("eliminate_horizontal_lines").S() == "true";
    t.dotPrint = p.at("is_dotprint").S() == "true";
    t.punctuation = p.at("return_interpunctations").S() == "true";
    t.separators = p.at("return_separators").S() == "true";
    t.maxLines = p.at("max_line_num").I();
    return t;
}

// The characters line by line, left to right: a line that is one horizontal
// bar dropped with noBars, at most maxLines lines (when above 0).
std::vector<Region> keepLines(const std::vector<Region>& chars, bool noBars, long long maxLines)
{
    // Each line is a list of indices into chars, so dropping or reordering lines moves no regions
    // until the final copy.
    std::vector<std::vector<std::size_t>> lines = textLines(chars);
    if (noBars) {
        lines.erase(std::remove_if(lines.begin(), lines.end(),
                                   [&](const std::vector<std::size_t>& l) {
                                       // A line of two or more pieces is kept whatever its shape.
                                       // A single piece goes when it is wider than four times its
                                       // height: 90 by 20 is dropped (90 > 80), 80 by 20 stays.
                                       if (l.size() != 1)
                                           return false;
                                       const Box b = boxOf(chars[l[0]]);
                                       return b.width() > 4 * b.height();
                                   }),
                    lines.end());
    }
    // With line sizes 1, 8, 6 and maxLines 2, the rank 0, 1, 2 sorts to 1, 2, 0, is cut to 1, 2,
    // and the single speck in front is gone.
    if (maxLines > 0 && static_cast<long long>(lines.size()) > maxLines) {
        // The lines of most characters stay (a speck above the text is no line), top to bottom.
        std::vector<std::size_t> rank(lines.size());
        for (std::size_t i = 0; i < rank.size(); ++i)
            rank[i] = i;
        // Stable, so of two lines with equally many characters the earlier one wins the last
        // place.
        std::stable_sort(rank.begin(), rank.end(),
                         [&](std::size_t a, std::size_t b) { return lines[a].size() > lines[b].size(); });
        rank.resize(static_cast<std::size_t>(maxLines));
        // Back to index order, since the sort by size has mixed up the reading order.
        std::sort(rank.begin(), rank.end());
        std::vector<std::vector<std::size_t>> kept;
        for (std::size_t i : rank)
            kept.push_back(lines[i]);
        lines.swap(kept);
    }
    std::vector<Region> out;
    for (const auto& line : lines)
        for (std::size_t i : line)
            out.push_back(chars[i]);
    return out;
}

} // namespace

// Every call adds a separate model with the default parameters. The caller gives it back with
// clear_text_model.
Herror create_text_model(Tuple* textModel)
{
    if (!textModel)
        return H_ERR_NULL_OUT;
    *textModel = Tuple(textModels().add(std::make_shared<TextModel>()));
    return H_MSG_TRUE;
}

Herror set_text_model_param(const Tuple& textModel, const Tuple& name, const Tuple& value)
{
    auto m = textModels().get(textModel);
    if (!m)
        return H_ERR_HANDLE;
    if (name.Length() != 1 || value.Length() != 1 || name.type(0) != TupleValue::String)
        return H_ERR_WPC;
    // The mutex belongs to the table, not to one model, so setters on different models also wait
    // for each other.
    std::lock_guard<std::mutex> lock(textModels().mutex());
    auto it = m->params.find(name.S(0));
    if (it == m->params.end())
        return H_ERR_WPV;
    const TupleValue& v = value[0];
    const std::string n = name.S(0);
    if (n == "char_height" || n == "char_width" || n == "max_line_num") {
        // Character sizes run from 1 to 10000. max_line_num may also be 0, which keepLines takes
        // as no limit.
        if (!v.isNumber() || v.I() < 0 || v.I() > 10000 || (n != "max_line_num" && v.I() < 1))
            return H_ERR_WPV;
        it->second = TupleValue(v.I());
    } else if (n == "stroke_width" || n == "base_line_tolerance") {
        if (!v.isNumber() || v.D() < 0)
            return H_ERR_WPV;
        it->second = TupleValue(v.D());
    } else if (n == "polarity") {
        if (v.S() != "dark_on_light" && v.S() != "light_on_dark")
            return H_ERR_WPV;
        it->second = v;
    } else if (n == "text_line_structure") {
        if (v.type() != TupleValue::String)
            return H_ERR_WPT;
        it->second = v;
    } else {
        // The remaining names are switches held as the strings "true" and "false", which
        // textParams compares literally. A new parameter with other values needs its own branch
        // above, or it is refused here.
        if (v.S() != "true" && v.S() != "false")
            return H_ERR_WPV;
        it->second = v;
    }
    return H_MSG_TRUE;
}

Herror get_text_model_param(const Tuple& textModel, const Tuple& name, Tuple* value)
{
    if (!value)
        return H_ERR_NULL_OUT;
    auto m = textModels().get(textModel);
    if (!m)
        return H_ERR_HANDLE;
    auto it = m->params.find(name.S(0));
    if (it == m->params.end())
        return H_ERR_WPV;
    *value = Tuple{it->second};
    return H_MSG_TRUE;
}

Herror clear_text_model(const Tuple& textModel)
{
    return textModels().remove(textModel) ? H_MSG_TRUE : H_ERR_HANDLE;
}

// Runs in three steps: inkOf separates the writing from the background by polarity and character
// height, segmentCharacters cuts the ink into characters, and keepLines orders and limits them.
// The result is stored under a new handle, to be freed with clear_text_result.
Herror find_text(const Object& image, const Tuple& textModel, Tuple* textResult)
{
    if (!textResult)
        return H_ERR_NULL_OUT;
    auto m = textModels().get(textModel);
    if (!m)
        return H_ERR_HANDLE;
    const Element* img = imageOf(image);
    if (!img)
        return H_ERR_WRONG_OBJ;
    const ocrseg::TextParams params = textParams(m->params);
    auto result = std::make_shared<TextResult>();
    // An image without ink is no error: the segmentation is skipped and the caller still gets a
    // valid handle, to a result with no characters.
    const Region ink = ocrseg::inkOf(*img, params.dark, params.charH);
    if (!ink.runs.empty())
        result->characters = keepLines(ocrseg::segmentCharacters(ink, params), params.noBars, params.maxLines);
    *textResult = Tuple(textResults().add(result));
    return H_MSG_TRUE;
}

// Reads the stored result alone, so it does not need the model that produced it, which may already
// be cleared. "all_lines" is the one name accepted.
Herror get_text_object(Object* characters, const Tuple& textResult, const Tuple& resultName)
{
    if (!characters)
        return H_ERR_NULL_OUT;
    auto r = textResults().get(textResult);
    if (!r)
        return H_ERR_HANDLE;
    if (resultName.Length() != 1 || resultName.S(0) != "all_lines")
        return H_ERR_WPV;
    *characters = regionsObject(r->characters);
    return H_MSG_TRUE;
}

Herror clear_text_result(const Tuple& textResult)
{
    return textResults().remove(textResult) ? H_MSG_TRUE : H_ERR_HANDLE;
}

} // namespace mv
