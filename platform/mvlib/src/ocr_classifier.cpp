// OCR classifiers: their handles, rejection of non-characters, the word
// classification with corrections, single k-NN characters and training
// samples. Features, ranking and files live beside this file.

#include "ocr_classifier.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "mvlib/code_reading.h"
#include "ocr_regions.h"
#include "ocr_shapes.h"

namespace mv {

namespace ocrclass {

// Keeps OCR classifiers in one process-wide handle table and provides the operators that create,
// train, query, clear and apply them. An operator looks up its classifier by handle, checks kind
// or version where that matters, unpacks the image and regions, and writes its outputs after those
// checks. Word reading goes through rankCharacters and preferByNeighbours, then through
// correctToExpression if the best word does not fit the expression. Rejection and single-character
// reading call featuresOf and rank directly. Training starts with create_ocr_class, because
// append_ocr_sample accepts version 1 classifiers only.
HandleTable<Classifier>& classifiers()
{
    // Built on the first call, so no other static initialiser can reach the table before it
    // exists.
    static HandleTable<Classifier> t;
    return t;
}

} // namespace ocrclass

using namespace ocrregion;
using namespace ocrclass;

namespace {

// A failed regular expression test counts as no match, so a malformed expression lowers the score
// of a word instead of failing the whole call.
bool matches(const std::string& text, const std::string& expression)
{
    Tuple n;
    return tuple_regexp_test(Tuple(text), Tuple(expression), &n) == H_MSG_TRUE && n.I(0) > 0;
}

// The kind check keeps the operator families apart: a k-NN handle given to the MLP operator
// returns H_ERR_HANDLE. A null `characters` still validates the handle.
Herror classNames(const Tuple& handle, int kind, Tuple* characters)
{
    auto c = classifiers().get(handle);
    if (!c || c->kind != kind)
        return H_ERR_HANDLE;
    if (characters) {
        Tuple out;
        for (const std::string& s : c->classes)
            out.append(TupleValue(s));
        *characters = out;
    }
    return H_MSG_TRUE;
}

// Checks the kind before removing anything, so a handle of the other kind stays in the table.
Herror clearClassifier(const Tuple& handle, int kind)
{
    auto c = classifiers().get(handle);
    if (!c || c->kind != kind)
        return H_ERR_HANDLE;
    classifiers().remove(handle);
    return H_MSG_TRUE;
}

// Yields exactly one character even for an empty name. The word therefore has one position per
// region, and position i of the text always belongs to ranked[i].
char firstLetter(const std::string& name) { return name.empty() ? '?' : name[0]; }

// A letter and a digit that print alike in many fonts (O 0, I 1, S 5, B 8,
// Z 2, G 6, l 1, o 0). When a character's two best classes are such a pair
// and the second is not far behind, its neighbours decide: between digits a
// digit, between letters a letter (lot numbers and serials keep runs of one
// kind).
void preferByNeighbours(const std::vector<std::string>& names,
                        std::vector<std::vector<std::pair<double, int>>>* ranked)
{
    // Order within a pair does not matter, as the test below tries both directions.
    static const char* const pairs[] = {"O0", "I1", "S5", "B8", "Z2", "G6", "l1", "o0"};
    auto top = [&](std::size_t i) { return firstLetter(names[static_cast<std::size_t>((*ranked)[i][0].second)]); };
    auto kind = [](char ch) { return std::isdigit(static_cast<unsigned char>(ch)) ? 1 : std::isalpha(static_cast<unsigned char>(ch)) ? 2 : 0; };
    std::vector<char> first;
    // The best letters are recorded before any swap, so each decision rests on the original
    // ranking and not on corrections made further left.
    for (std::size_t i = 0; i < ranked->size(); ++i)
        first.push_back(top(i));
    for (std::size_t i = 0; i < ranked->size(); ++i) {
        auto& rk = (*ranked)[i];
        // The second class needs at least 15 percent of the best one's probability. With 0.8 for
        // the best the limit is 0.12: a second class at 0.2 is considered, one at 0.1 is not.
        // Characters with a single class are skipped too.
        if (rk.size() < 2 || rk[1].first < 0.15 * rk[0].first)
            continue;
        const char a = first[i], b = firstLetter(names[static_cast<std::size_t>(rk[1].second)]);
        bool pair = false;
        for (const char* p : pairs)
            pair = pair || (a == p[0] && b == p[1]) || (a == p[1] && b == p[0]);
        if (!pair)
            continue;
        // Looks outwards for the nearest letter or digit on each side, passing over punctuation,
        // whose kind is 0. Neighbours are taken by index in `ranked`, regardless of gaps or line
        // breaks between the regions.
        int left = 0, right = 0;
        for (std::size_t k = i; k-- > 0 && !left;)
            left = kind(first[k]);
        for (std::size_t k = i + 1; k < first.size() && !right; ++k)
            right = kind(first[k]);
        // Two neighbours must agree, and a single one decides alone through the sum, as the
        // missing side is 0. For 1 O 4 both sides are 1, so a digit is wanted; for A O 4 they are
        // 2 and 1, so nothing changes.
        const int want = left && right ? (left == right ? left : 0) : left + right;
        // Swaps only towards the wanted kind. The probabilities move with their classes, so
        // afterwards entry 0 may have a lower value than entry 1.
        if (want != 0 && kind(b) == want && kind(a) != want)
            std::swap(rk[0], rk[1]);
    }
}

// Per character its best classes (a character without features ranks the
// first class at 0).
std::vector<std::vector<std::pair<double, int>>> rankCharacters(const Classifier& c, const std::vector<Region>& chars,
                                                                 const Element& img)
{
    // References come from all characters together, so the set of regions passed in affects the
    // features of each one.
    const std::vector<LineRef> refs = lineReferences(chars);
    std::vector<std::vector<std::pair<double, int>>> ranked;
    for (std::size_t i = 0; i < chars.size(); ++i) {
        std::vector<float> f;
        Ranking rk;
        if (featuresOf(c, chars[i], img, refs[i].height, refs[i].centre, refs[i].width, &f))
            rk = rank(c, f);
        // Keeps one non-empty entry per region. preferByNeighbours and the word loop read entry 0
        // without a check, and skipping a region would shift the later positions. The `rejected`
        // flag is not consulted here, so a rejected region still contributes its best class.
        if (rk.classes.empty())
            rk.classes.emplace_back(0.0, 0);
        ranked.push_back(rk.classes);
    }
    return ranked;
}

// Replaces up to `corrections` characters of `best` by their alternatives,
// fewest replacements first (bounded search), until the word matches `expr`.
// The number of replacements (the word in `corrected`), or -1 when no word
// within them matches.
int correctToExpression(const std::vector<std::string>& names,
                        const std::vector<std::vector<std::pair<double, int>>>& ranked, const std::string& best,
                        const std::string& expr, int corrections, std::string* corrected)
{
    std::string trial = best;
    // Shared by all rounds of k, not renewed for each. Once it is used up, further calls return
    // false at once, which bounds the time for long words with many alternatives.
    int budget = 20000;
    int used = -1;
    int allowed = 0;
    std::function<bool(std::size_t, int)> search = [&](std::size_t from, int left) -> bool {
        if (--budget < 0)
            return false;
        // The expression is tested only when exactly `allowed` positions have been replaced;
        // smaller counts were covered by earlier rounds, and zero by the caller.
        if (left == 0)
            return matches(trial, expr) ? (used = allowed, true) : false;
        // Starting at `from` and recursing with i + 1 visits each set of positions once, in rising
        // order, and never replaces a position twice.
        for (std::size_t i = from; i < trial.size(); ++i) {
            const char keep = trial[i];
            for (std::size_t a = 1; a < ranked[i].size(); ++a) {
                trial[i] = firstLetter(names[static_cast<std::size_t>(ranked[i][a].second)]);
                // Returns without restoring trial[i], because the replaced letters are the result.
                if (search(i + 1, left - 1))
                    return true;
            }
            // Puts the original letter back before the next position is tried; otherwise more than
            // `allowed` letters would differ.
            trial[i] = keep;
        }
        return false;
    };
    // Raising k step by step makes the first hit one with the fewest replacements. With
    // `corrections` at 0 the loop does not run and the result is -1.
    for (int k = 1; k <= corrections && k <= static_cast<int>(best.size()) && used < 0; ++k) {
        trial = best;
        allowed = k;
        search(0, k);
    }
    // `corrected` is written only on success, so the caller's best word survives a failed search.
    if (used >= 0)
        *corrected = trial;
    return used;
}

} // namespace

Herror get_params_ocr_class_mlp(const Tuple& ocrHandle, Tuple* characters) { return classNames(ocrHandle, 1, characters); }
Herror get_params_ocr_class_knn(const Tuple& ocrHandle, Tuple* characters) { return classNames(ocrHandle, 2, characters); }
Herror clear_ocr_class_mlp(const Tuple& ocrHandle) { return clearClassifier(ocrHandle, 1); }
Herror clear_ocr_class_knn(const Tuple& ocrHandle) { return clearClassifier(ocrHandle, 2); }

Herror get_ocr_class_origin(const Tuple& ocrHandle, Tuple* origin)
{
    if (!origin)
        return H_ERR_NULL_OUT;
    auto c = classifiers().get(ocrHandle);
    if (!c)
        return H_ERR_HANDLE;
    *origin = Tuple(c->origin);
    return H_MSG_TRUE;
}

Herror select_ocr_characters(const Object& characters, const Object& image, const Tuple& ocrHandle, Object* selected)
{
    if (!selected)
        return H_ERR_NULL_OUT;
    auto c = classifiers().get(ocrHandle);
    if (!c)
        return H_ERR_HANDLE;
    const Element* img = imageOf(image);
    std::vector<Region> chars;
    if (!img || !regionsOf(characters, &chars))
        return H_ERR_WRONG_OBJ;
    {
        // Regions flagged as code bars go before the line references are computed, so their size
        // cannot enter the line's height and width.
        const std::vector<bool> bar = ocrshape::codeBars(chars);
        std::vector<Region> pieces;
        for (std::size_t i = 0; i < chars.size(); ++i)
            if (!bar[i])
                pieces.push_back(std::move(chars[i]));
        chars.swap(pieces);
    }
    std::vector<LineRef> refs = lineReferences(chars);
    std::vector<Region> kept;
    for (std::size_t i = 0; i < chars.size(); ++i) {
        std::vector<float> f;
        // A region without features cannot be ranked and is dropped like a rejected one.
        if (!featuresOf(*c, chars[i], *img, refs[i].height, refs[i].centre, refs[i].width, &f))
            continue;
        if (!rank(*c, f).rejected)
            kept.push_back(chars[i]);
    }
    // The line of what remains decides again: a large non-character no longer skews it.
    if (kept.size() != chars.size() && c->version == 2 && c->kind == 1) {
        // Only version 2 MLP features depend on the line reference; for the others a second pass
        // would repeat the first result. It starts from the survivors, so it can remove more
        // characters but not bring any back.
        chars.swap(kept);
        kept.clear();
        refs = lineReferences(chars);
        for (std::size_t i = 0; i < chars.size(); ++i) {
            std::vector<float> f;
            if (featuresOf(*c, chars[i], *img, refs[i].height, refs[i].centre, refs[i].width, &f) && !rank(*c, f).rejected)
                kept.push_back(chars[i]);
        }
    }
    *selected = regionsObject(kept);
    return H_MSG_TRUE;
}

Herror do_ocr_word_mlp(const Object& character, const Object& image, const Tuple& ocrHandle,
                       const Tuple& expression, const Tuple& numAlternatives, const Tuple& numCorrections,
                       Tuple* classes, Tuple* confidence, Tuple* word, Tuple* score)
{
    auto c = classifiers().get(ocrHandle);
    if (!c || c->kind != 1)
        return H_ERR_HANDLE;
    const Element* img = imageOf(image);
    if (!img)
        return H_ERR_WRONG_OBJ;
    if (expression.Length() != 1 || !oneNumber(numAlternatives) || !oneNumber(numCorrections))
        return H_ERR_WPC;
    std::vector<Region> chars;
    if (!regionsOf(character, &chars))
        return H_ERR_WRONG_OBJ;
    // At least one alternative is kept, so rk[0] below stays valid. With exactly one,
    // correctToExpression has nothing to substitute and cannot succeed.
    const int alternatives = static_cast<int>(std::clamp<long long>(numAlternatives.I(0), 1, 16));
    const int corrections = static_cast<int>(std::clamp<long long>(numCorrections.I(0), 0, 20));
    std::vector<std::vector<std::pair<double, int>>> ranked = rankCharacters(*c, chars, *img);
    // Must run before the lists are cut to `alternatives`; otherwise a limit of 1 would remove the
    // second class it may promote.
    preferByNeighbours(c->classes, &ranked);
    std::string best;
    Tuple cls, conf;
    for (auto& rk : ranked) {
        if (rk.size() > static_cast<std::size_t>(alternatives))
            rk.resize(static_cast<std::size_t>(alternatives));
        const std::string& name = c->classes[static_cast<std::size_t>(rk[0].second)];
        // The word takes one letter per class name, while `classes` returns the full names. Later
        // corrections change only the word, not `classes` or `confidence`.
        best += firstLetter(name);
        cls.append(TupleValue(name));
        conf.append(TupleValue(rk[0].first));
    }
    const std::string expr = expression.S(0);
    std::string result = best;
    double sc = 0.0;
    if (expr == ".*" || matches(best, expr)) {
        // The expression .* accepts everything without a regular expression test, including an
        // empty word.
        sc = 1.0;
    } else if (!best.empty()) {
        const int used = correctToExpression(c->classes, ranked, best, expr, corrections, &result);
        // Each replacement costs its share of the word: 2 of 8 characters give 0.75. If no word
        // matches, the score stays 0 and the uncorrected word is returned. The empty word is
        // excluded above, so the division is defined.
        if (used >= 0)
            sc = 1.0 - static_cast<double>(used) / static_cast<double>(best.size());
    }
    if (classes) *classes = cls;
    if (confidence) *confidence = conf;
    if (word) *word = Tuple(result);
    if (score) *score = Tuple(sc);
    return H_MSG_TRUE;
}

Herror do_ocr_single_class_knn(const Object& character, const Object& image, const Tuple& ocrHandle,
                               const Tuple& numClasses, const Tuple& numNeighbors, Tuple* classes, Tuple* confidence)
{
    auto c = classifiers().get(ocrHandle);
    if (!c || c->kind != 2)
        return H_ERR_HANDLE;
    const Element* img = imageOf(image);
    if (!img)
        return H_ERR_WRONG_OBJ;
    if (!oneNumber(numClasses) || !oneNumber(numNeighbors) || numClasses.I(0) < 1 || numNeighbors.I(0) < 1)
        return H_ERR_WPV;
    std::vector<Region> chars;
    if (!regionsOf(character, &chars) || chars.size() != 1)
        return H_ERR_WRONG_OBJ;
    std::vector<float> f;
    if (!featuresOf(*c, chars[0], *img, 0, 0, 0, &f))
        return H_ERR_EMPTY_OBJ;
    // The count is at least 1 here, because rank takes 0 as a request for the classifier's own
    // neighbour count.
    const Ranking rk = rank(*c, f, static_cast<int>(std::clamp<long long>(numNeighbors.I(0), 1, 64)));
    Tuple cls, conf;
    // A non-character gives no class.
    if (!rk.rejected) {
        for (const auto& r : rk.classes) {
            // Stops at numClasses or at the first class without probability, but the best class is
            // returned even at 0. A rejected character leaves both tuples empty and the call still
            // succeeds.
            if (cls.Length() >= static_cast<std::size_t>(numClasses.I(0)) || (r.first <= 0 && cls.Length() > 0))
                break;
            cls.append(TupleValue(c->classes[static_cast<std::size_t>(r.second)]));
            conf.append(TupleValue(r.first));
        }
    }
    if (classes) *classes = cls;
    if (confidence) *confidence = conf;
    return H_MSG_TRUE;
}

Herror create_ocr_class(const Tuple& kind, Tuple* ocrHandle)
{
    if (!ocrHandle)
        return H_ERR_NULL_OUT;
    if (kind.Length() != 1 || kind.type(0) != TupleValue::String || (kind.S(0) != "mlp" && kind.S(0) != "knn"))
        return H_ERR_WPV;
    auto c = std::make_shared<Classifier>();
    c->kind = kind.S(0) == "mlp" ? 1 : 2;
    // Overrides the default of 2. Version 1 makes append_ocr_sample accept the handle and makes
    // featuresOf compute the same features that are stored as samples.
    c->version = 1;
    *ocrHandle = Tuple(classifiers().add(c));
    return H_MSG_TRUE;
}

Herror append_ocr_sample(const Object& character, const Object& image, const Tuple& ocrHandle,
                         const Tuple& className)
{
    auto c = classifiers().get(ocrHandle);
    if (!c || c->version != 1)
        return H_ERR_HANDLE;
    const Element* img = imageOf(image);
    std::vector<Region> chars;
    if (!img || !regionsOf(character, &chars) || chars.size() != 1)
        return H_ERR_WRONG_OBJ;
    if (className.Length() != 1 || className.type(0) != TupleValue::String || className.S(0).empty() ||
        className.S(0).size() > 64 || className.S(0).find('\0') != std::string::npos)
        return H_ERR_WPV;
    std::vector<float> f;
    if (!glyphFeaturesV1(chars[0], *img, &f))
        return H_ERR_EMPTY_OBJ;
    // Covers lookup, new class and sample together, so concurrent appends cannot give one name two
    // labels or let `labels` and `samples` drift apart.
    std::lock_guard<std::mutex> lock(classifiers().mutex());
    auto it = std::find(c->classes.begin(), c->classes.end(), className.S(0));
    // For a new name this is the old size, exactly the index push_back gives it: with classes A
    // and B, C gets label 2. It is computed first because push_back may invalidate the iterator.
    const int label = static_cast<int>(it - c->classes.begin());
    if (it == c->classes.end())
        c->classes.push_back(className.S(0));
    c->labels.push_back(label);
    c->samples.push_back(std::move(f));
    return H_MSG_TRUE;
}

} // namespace mv
