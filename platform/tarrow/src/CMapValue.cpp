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
        if ((numberExpected && !isNumber) || (isNumber && !inRange(v, -kLimit, kLimit))) {
            if (why)
                *why = QStringLiteral("value \"%1\" of \"%2\" is %3")
                           .arg(it.value().left(40), it.key().left(80),
                                isNumber ? QStringLiteral("out of range") : QStringLiteral("not a number"));
            return false;
        }
    }
    return true;
}

} // namespace CMapValue
