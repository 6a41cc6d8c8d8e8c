#pragma once

#include "tarrow_global.h"

#include <QList>
#include <QMap>
#include <QStringList>
#include <climits>
#include <QString>

// Checked reading of parameter-map texts (job files come from anywhere).
//
// Every parser takes the whole trimmed text in the C locale and gives false
// for anything else: no default, no clamping, `out` untouched. Reals must be
// finite ("nan", "inf" and overflow are refused); every number, real or
// integer, must lie in the range given. The default for reals, +-10^9, is far
// beyond any image measure, angle or count, yet leaves room for what plug-ins
// do with a value: through a float (which rounds 2147483647 up to 2^31) or
// scaled by a small factor it still converts to an int without overflow.
namespace CMapValue {

constexpr double kLimit = 1e9;

TARROW_EXPORT bool parseInt(const QString& text, int& out, int min = INT_MIN, int max = INT_MAX);
TARROW_EXPORT bool parseReal(const QString& text, double& out, double min = -kLimit, double max = kLimit);
TARROW_EXPORT bool parseReal(const QString& text, float& out, double min = -kLimit, double max = kLimit);
// "0" or "1" (the form maps are written in), also "true"/"false".
TARROW_EXPORT bool parseFlag(const QString& text, bool& out);

// Checks a map against the one an instance writes itself (`written`): a key
// whose written value is a number must hold a number within +-kLimit, text
// that reads as a number under a key the instance does not write (such as
// region keys) must be finite and in that range too. Values of keys written
// as text are not checked. On refusal `why` names the key and its value.
TARROW_EXPORT bool checkNumbers(const QMap<QString, QString>& map, const QMap<QString, QString>& written,
                                QString* why);

// One key's valid values, as an instance declares them: a whole number or a
// real within [min, max], a flag ("0"/"1"), one of a list of words, or a text
// a function accepts (`what` says what it takes).
struct Rule
{
    enum Kind { Int, Real, Flag, Word, Check };
    QString key;
    Kind kind = Int;
    double min = 0;
    double max = 0;
    QStringList words;
    bool (*accepts)(const QString&) = nullptr;
    QString what;
};
inline Rule intRule(const QString& key, int min, int max) { return {key, Rule::Int, double(min), double(max), {}, nullptr, {}}; }
inline Rule realRule(const QString& key, double min, double max) { return {key, Rule::Real, min, max, {}, nullptr, {}}; }
inline Rule flagRule(const QString& key) { return {key, Rule::Flag, 0, 1, {}, nullptr, {}}; }
inline Rule wordRule(const QString& key, const QStringList& words) { return {key, Rule::Word, 0, 0, words, nullptr, {}}; }
inline Rule checkRule(const QString& key, bool (*accepts)(const QString&), const QString& what)
{
    return {key, Rule::Check, 0, 0, {}, accepts, what};
}

// Checks every key of `rules` the map holds (a missing key is the instance's
// to default): false on the first value that is not of its kind or lies
// outside its range, with `why` naming the key, the value and what is valid.
TARROW_EXPORT bool checkRules(const QMap<QString, QString>& map, const QList<Rule>& rules, QString* why);

} // namespace CMapValue
