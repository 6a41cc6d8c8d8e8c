/*
 * Turns the text values of a key/value map into numbers and flags, and checks whole maps before
 * they are used. The parse functions trim their input, test the range and write the result only on
 * success, so a caller's old value survives bad text. checkNumbers compares a map with what an
 * instance itself writes, while checkRules holds single keys to given rules; both stop at the
 * first bad value and explain it through the optional why.
 */
#include "CMapValue.h"

#include <QLocale>

#include <climits>
#include <cmath>

namespace CMapValue {

namespace {

// The C locale reads "nan" and "inf" as numbers; the callers check finiteness.
bool number(const QString& text, double& out)
{
    const QString t = text.trimmed();
    bool ok = false;
    double v = QLocale::c().toDouble(t, &ok);
    if (!ok)
        v = t.toDouble(&ok); // what the plug-ins' own conversions would take
    if (!ok) {
        // spelled out in any case: no conversion may take them for a value
        const QString word = t.toLower();
        const QString bare = word.startsWith(QLatin1Char('+')) || word.startsWith(QLatin1Char('-')) ? word.mid(1) : word;
        if (bare != QLatin1String("nan") && bare != QLatin1String("inf") && bare != QLatin1String("infinity"))
            return false;
        // "-INF" arrives here as word "-inf" and bare "inf" and becomes minus infinity, which
        // inRange then refuses.
        v = bare == QLatin1String("nan") ? std::nan("") : (word.startsWith(QLatin1Char('-')) ? -HUGE_VAL : HUGE_VAL);
    }
    out = v;
    return true;
}

bool inRange(double v, double min, double max)
{
    return std::isfinite(v) && v >= min && v <= max;
}

} // namespace

// Parsed as 64 bits so that the range test sees the true value: 3000000000 is refused, not
// wrapped. Base 10 is fixed, so "010" is ten and "0x10" fails.
bool parseInt(const QString& text, int& out, int min, int max)
{
    bool ok = false;
    const qlonglong v = text.trimmed().toLongLong(&ok, 10);
    if (!ok || v < min || v > max)
        return false;
    out = int(v);
    return true;
}

bool parseReal(const QString& text, double& out, double min, double max)
{
    double v = 0;
    if (!number(text, v) || !inRange(v, min, max))
        return false;
    out = v;
    return true;
}

bool parseReal(const QString& text, float& out, double min, double max)
{
    double v = 0;
    // The limit lies just below the largest float, so the cast that follows cannot overflow.
    if (!parseReal(text, v, min, max) || std::fabs(v) > double(3.4e38f))
        return false;
    out = float(v);
    return true;
}

bool parseFlag(const QString& text, bool& out)
{
    const QString t = text.trimmed();
    if (t == QLatin1String("1") || t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) {
        out = true;
        return true;
    }
    if (t == QLatin1String("0") || t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) {
        out = false;
        return true;
    }
    return false;
}

// Keys the instance does not write may hold any text, but if they read as a number it must be
// finite and within kLimit.
bool checkNumbers(const QMap<QString, QString>& map, const QMap<QString, QString>& written, QString* why)
{
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        double v = 0;
        const bool isNumber = number(it.value(), v);
        const auto own = written.constFind(it.key());
        double ownValue = 0;
        // a number the instance writes must come back as one
        const bool numberExpected = own != written.cend() && number(own.value(), ownValue)
                                    && std::isfinite(ownValue) && !it.value().trimmed().isEmpty();
        // a key the instance writes as text holds text, digits or not (a
        // reference string of an EAN-13's 13 digits, a no-read string "000")
        const bool text = own != written.cend() && !number(own.value(), ownValue);
        // With "12" written by the instance, "abc" is refused as not a number and "nan" as out of
        // range, while an empty value passes.
        if ((numberExpected && !isNumber) || (isNumber && !text && !inRange(v, -kLimit, kLimit))) {
            if (why)
                *why = QStringLiteral("value \"%1\" of \"%2\" is %3")
                           .arg(it.value().left(40), it.key().left(80),
                                isNumber ? QStringLiteral("out of range") : QStringLiteral("not a number"));
            return false;
        }
    }
    return true;
}

bool checkRules(const QMap<QString, QString>& map, const QList<Rule>& rules, QString* why)
{
    for (const Rule& rule : rules) {
        const auto it = map.constFind(rule.key);
        // Rules restrict values but do not demand keys: a missing key passes.
        if (it == map.cend())
            continue;
        const QString& text = it.value();
        bool ok = false;
        QString valid;
        switch (rule.kind) {
        case Rule::Int: {
            int v = 0;
            // The bounds are cast to int, so those of an Int rule must fit one.
            ok = parseInt(text, v, int(rule.min), int(rule.max));
            valid = QStringLiteral("a whole number from %1 to %2").arg(qlonglong(rule.min)).arg(qlonglong(rule.max));
            break;
        }
        case Rule::Real: {
            double v = 0;
            ok = parseReal(text, v, rule.min, rule.max);
            valid = QStringLiteral("a number from %1 to %2").arg(rule.min).arg(rule.max);
            break;
        }
        case Rule::Flag: {
            int v = 0;
            // Stricter than parseFlag: the words "true" and "false" are refused here.
            ok = parseInt(text, v, 0, 1);
            valid = QStringLiteral("0 or 1");
            break;
        }
        case Rule::Word:
            // Compared untrimmed and with case, unlike the numeric kinds.
            ok = rule.words.contains(text);
            valid = QStringLiteral("one of ") + rule.words.join(QStringLiteral(", "));
            break;
        case Rule::Check:
            // A Check rule without a predicate refuses each value it meets.
            ok = rule.accepts && rule.accepts(text);
            valid = rule.what;
            break;
        }
        if (!ok) {
            if (why)
                *why = QStringLiteral("\"%1\" = \"%2\" refused, valid is %3").arg(rule.key, text.left(40), valid.left(300));
            return false;
        }
    }
    return true;
}

} // namespace CMapValue
