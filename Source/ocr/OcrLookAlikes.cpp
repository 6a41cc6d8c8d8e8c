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

// Each character's classes, best first, ranked on first use: most
// characters need none.
class Rankings
{
public:
    Rankings(const mv::Tuple& handle, const std::vector<char>& letters, const std::vector<std::vector<float>>& features)
        : m_handle(handle), m_letters(letters), m_features(features), m_ranked(features.size()),
          m_done(features.size(), false)
    {
    }
    double height(std::size_t i) const { return m_features[i][kHeight]; }
    const std::vector<std::pair<double, char>>& of(std::size_t i)
    {
        if (!m_done[i]) {
            m_done[i] = true;
            std::vector<std::pair<double, int>> classes;
            bool rejected = false;
            if (mv::ocrtrain::classify_features(m_handle, m_features[i], &classes, &rejected) == mv::H_MSG_TRUE)
                for (const auto& [p, k] : classes)
                    if (k >= 0 && static_cast<std::size_t>(k) < m_letters.size())
                        m_ranked[i].emplace_back(p, m_letters[static_cast<std::size_t>(k)]);
        }
        return m_ranked[i];
    }
    double p(std::size_t i, char ch)
    {
        for (const auto& [q, c] : of(i))
            if (c == ch)
                return q;
        return 0.0;
    }

private:
    const mv::Tuple& m_handle;
    const std::vector<char>& m_letters;
    const std::vector<std::vector<float>>& m_features;
    std::vector<std::vector<std::pair<double, char>>> m_ranked;
    std::vector<bool> m_done;
};

// The median height of the characters read as x-height letters, or the common ratio.
double xHeight(const Rankings& chars, const std::string& text, std::size_t from, std::size_t to)
{
    std::vector<double> heights;
    for (std::size_t i = from; i < to; ++i)
        if (isXHeightGlyph(text[i]) && chars.height(i) < 0.9)
            heights.push_back(chars.height(i));
    if (heights.empty())
        return kCommonXHeight;
    std::nth_element(heights.begin(), heights.begin() + static_cast<std::ptrdiff_t>(heights.size() / 2), heights.end());
    return heights[heights.size() / 2];
}

// A tall glyph at the x-height of its line [from, to).
void checkHeights(Rankings& chars, const std::vector<bool>& inFont, std::size_t from, std::size_t to,
                  std::string* text, std::vector<double>* confidence)
{
    // Half-way between the x-height and the height of the tall characters.
    const double limit = (1.0 + xHeight(chars, *text, from, to)) / 2.0;
    for (std::size_t i = from; i < to; ++i) {
        const char read = (*text)[i];
        if (!isTallGlyph(read) || chars.height(i) >= limit)
            continue;
        if (const char small = smallForm(read); small != '\0' && inFont[static_cast<unsigned char>(small)]) {
            (*text)[i] = small;
            (*confidence)[i] = chars.p(i, read) + chars.p(i, small);
            continue;
        }
        const auto& ranked = chars.of(i);
        const auto fits = std::find_if(ranked.begin(), ranked.end(), [](const std::pair<double, char>& r) {
            return std::islower(static_cast<unsigned char>(r.second)) && !isTallGlyph(r.second);
        });
        if (fits != ranked.end())
            (*text)[i] = fits->second;
        (*confidence)[i] = fits != ranked.end() ? fits->first : 0.0;
    }
}

bool oBetweenDigits(const std::string& text, std::size_t i)
{
    return text[i] == 'O' && i > 0 && i + 1 < text.size() && isDigit(text[i - 1]) && isDigit(text[i + 1]);
}

// An O between two digits of its line [from, to).
void checkDigitRuns(Rankings& chars, std::size_t from, std::size_t to, std::string* text,
                    std::vector<double>* confidence)
{
    const std::string read = *text;
    for (std::size_t i = from + 1; i + 1 < to; ++i) {
        if (!oBetweenDigits(read, i))
            continue;
        const double pO = chars.p(i, 'O'), p0 = chars.p(i, '0');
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
    if (confidence->size() != text->size() || mv::get_params_ocr_class_mlp(handle, &names) != mv::H_MSG_TRUE)
        return;
    std::vector<bool> inFont(256, false);
    bool smallLetters = false;
    std::vector<char> letters(names.Length(), '\0');
    for (std::size_t k = 0; k < names.Length(); ++k) {
        const std::string name = names.S(k);
        letters[k] = name.empty() ? '\0' : name[0];
        inFont[static_cast<unsigned char>(letters[k])] = true;
        smallLetters = smallLetters || std::islower(static_cast<unsigned char>(letters[k]));
    }
    // Most words hold nothing to reconsider: their characters' features are not worked out.
    const bool heights = smallLetters && std::any_of(text->begin(), text->end(), isTallGlyph);
    bool digitRuns = false;
    for (std::size_t i = 0; i < text->size() && inFont[static_cast<unsigned char>('0')]; ++i)
        digitRuns = digitRuns || oBetweenDigits(*text, i);
    std::vector<std::vector<float>> features;
    if ((!heights && !digitRuns) || !mv::ocrtrain::word_features(chars, image, &features) ||
        features.size() != text->size() ||
        std::any_of(features.begin(), features.end(), [](const std::vector<float>& f) { return f.size() <= kHeight; }))
        return;
    // The characters come line by line, each left to right: a line starts
    // where the next character lies left of the one before.
    mv::Tuple area, rows, cols;
    if (mv::area_center(chars, &area, &rows, &cols) != mv::H_MSG_TRUE || cols.Length() != text->size())
        return;
    Rankings ranked(handle, letters, features);
    std::size_t from = 0;
    for (std::size_t i = 1; i <= text->size(); ++i) {
        if (i < text->size() && cols.D(i) >= cols.D(i - 1))
            continue;
        if (heights)
            checkHeights(ranked, inFont, from, i, text, confidence);
        if (digitRuns)
            checkDigitRuns(ranked, from, i, text, confidence);
        from = i;
    }
}
