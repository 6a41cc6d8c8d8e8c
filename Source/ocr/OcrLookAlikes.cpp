// The characters of a word reconsidered against their line (OcrLookAlikes.h).

#include "OcrLookAlikes.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

namespace {
namespace lookalikes {

// Feature positions after the glyph grid: aspect, height and centre against
// the line's tall characters, width against theirs.
constexpr std::size_t kHeight = mv::ocrtrain::kGridCols * mv::ocrtrain::kGridRows + 1;

// Between digits a letter O is this many times less likely than a 0 for
// the same glyph: lot numbers, dates and serials rarely put one there.
constexpr double kDigitOdds = 100.0;

// Without small letters of its own a line's x-height is taken as three
// quarters of its tall characters' height.
constexpr double kCommonXHeight = 0.75;

bool isOneOf(char ch, const char* set) { return ch != '\0' && std::strchr(set, ch) != nullptr; }
bool isTallGlyph(char ch)
{
    return std::isupper(static_cast<unsigned char>(ch)) || std::isdigit(static_cast<unsigned char>(ch)) ||
           isOneOf(ch, "bdfhkl");
}
bool isXHeightGlyph(char ch) { return isOneOf(ch, "acemnorsuvwxz"); }
bool isDigit(char ch) { return std::isdigit(static_cast<unsigned char>(ch)) != 0; }
// The small letter drawn as the capital at the x-height.
char smallForm(char ch)
{
    return isOneOf(ch, "COSUVWXZ") ? static_cast<char>(std::tolower(static_cast<unsigned char>(ch))) : '\0';
}

struct Char {
    double height = 0;                           // against the line's tall characters
    std::vector<std::pair<double, char>> ranked; // best first
    double p(char ch) const
    {
        for (const auto& [q, c] : ranked)
            if (c == ch)
                return q;
        return 0.0;
    }
};

// The median height of the characters read as x-height letters, or the common ratio.
double xHeight(const std::vector<Char>& chars, const std::string& text, std::size_t from, std::size_t to)
{
    std::vector<double> heights;
    for (std::size_t i = from; i < to; ++i)
        if (isXHeightGlyph(text[i]) && chars[i].height < 0.9)
            heights.push_back(chars[i].height);
    if (heights.empty())
        return kCommonXHeight;
    std::nth_element(heights.begin(), heights.begin() + static_cast<std::ptrdiff_t>(heights.size() / 2), heights.end());
    return heights[heights.size() / 2];
}

// A tall glyph at the x-height of its line [from, to).
void checkHeights(const std::vector<Char>& chars, const std::vector<bool>& inFont, std::size_t from, std::size_t to,
                  std::string* text, std::vector<double>* confidence)
{
    // Half-way between the x-height and the height of the tall characters.
    const double limit = (1.0 + xHeight(chars, *text, from, to)) / 2.0;
    for (std::size_t i = from; i < to; ++i) {
        const char read = (*text)[i];
        const Char& c = chars[i];
        if (!isTallGlyph(read) || c.height >= limit)
            continue;
        if (const char small = smallForm(read); small != '\0' && inFont[static_cast<unsigned char>(small)]) {
            (*text)[i] = small;
            (*confidence)[i] = c.p(read) + c.p(small);
            continue;
        }
        const auto fits = std::find_if(c.ranked.begin(), c.ranked.end(), [](const std::pair<double, char>& r) {
            return std::islower(static_cast<unsigned char>(r.second)) && !isTallGlyph(r.second);
        });
        if (fits != c.ranked.end())
            (*text)[i] = fits->second;
        (*confidence)[i] = fits != c.ranked.end() ? fits->first : 0.0;
    }
}

// An O between two digits of its line [from, to).
void checkDigitRuns(const std::vector<Char>& chars, std::size_t from, std::size_t to, std::string* text,
                    std::vector<double>* confidence)
{
    const std::string read = *text;
    for (std::size_t i = from + 1; i + 1 < to; ++i) {
        if (read[i] != 'O' || !isDigit(read[i - 1]) || !isDigit(read[i + 1]))
            continue;
        const double pO = chars[i].p('O'), p0 = chars[i].p('0');
        // The classes' shares once a 0 counts kDigitOdds times.
        const double total = 1.0 + (kDigitOdds - 1.0) * p0;
        if (kDigitOdds * p0 > pO) {
            (*text)[i] = '0';
            (*confidence)[i] = kDigitOdds * p0 / total;
        } else {
            (*confidence)[i] = std::min((*confidence)[i], pO / total);
        }
    }
}

} // namespace lookalikes
} // namespace

void ReconsiderLookAlikes(int classifier, const mv::Object& chars, const mv::Object& image, std::string* text,
                          std::vector<double>* confidence)
{
    using namespace lookalikes;
    const mv::Tuple handle(classifier);
    mv::Tuple names;
    std::vector<std::vector<float>> features;
    if (mv::get_params_ocr_class_mlp(handle, &names) != mv::H_MSG_TRUE ||
        !mv::ocrtrain::word_features(chars, image, &features) || features.size() != text->size() ||
        confidence->size() != text->size())
        return;
    std::vector<bool> inFont(256, false);
    bool smallLetters = false;
    std::vector<char> letter(names.Length(), '\0');
    for (std::size_t k = 0; k < names.Length(); ++k) {
        const std::string name = names.S(k);
        letter[k] = name.empty() ? '\0' : name[0];
        inFont[static_cast<unsigned char>(letter[k])] = true;
        smallLetters = smallLetters || std::islower(static_cast<unsigned char>(letter[k]));
    }
    std::vector<Char> ranked(text->size());
    for (std::size_t i = 0; i < features.size(); ++i) {
        std::vector<std::pair<double, int>> classes;
        bool rejected = false;
        if (features[i].size() <= kHeight ||
            mv::ocrtrain::classify_features(handle, features[i], &classes, &rejected) != mv::H_MSG_TRUE)
            return;
        ranked[i].height = features[i][kHeight];
        for (const auto& [p, k] : classes)
            if (k >= 0 && static_cast<std::size_t>(k) < letter.size())
                ranked[i].ranked.emplace_back(p, letter[static_cast<std::size_t>(k)]);
    }
    // The characters come line by line, each left to right: a line starts
    // where the next character lies left of the one before.
    mv::Tuple area, rows, cols;
    if (mv::area_center(chars, &area, &rows, &cols) != mv::H_MSG_TRUE || cols.Length() != text->size())
        return;
    std::size_t from = 0;
    for (std::size_t i = 1; i <= text->size(); ++i) {
        if (i < text->size() && cols.D(i) >= cols.D(i - 1))
            continue;
        if (smallLetters)
            checkHeights(ranked, inFont, from, i, text, confidence);
        if (inFont[static_cast<unsigned char>('0')])
            checkDigitRuns(ranked, from, i, text, confidence);
        from = i;
    }
}
