/*
 * Text conversions behind ParamTable's writeMap, readMap and rules, for enumeration words, pixel
 * counts and reals.
 */
#include "ParamTable.h"

namespace PluginKit {

QString wordText(const Words& words, int value)
{
    if (value >= 0 && value < words.count) return QString::fromLatin1(words.name(value));
    return QString::number(value);
}

int wordValue(const Words& words, const QString& text)
{
    // The digit is not checked against count: with three words "7" gives 7, and readMap then drops
    // it.
    if (words.digits && text.size() == 1 && text.at(0).isDigit()) return text.at(0).digitValue();
    for (int i = 0; i < words.count; ++i)
        if (text == QLatin1String(words.name(i))) return i;
    return -1;
}

QStringList wordTexts(const Words& words)
{
    QStringList out;
    for (int i = 0; i < words.count; ++i) out << QString::fromLatin1(words.name(i));
    for (int d = 0; words.digits && d < words.count && d < 10; ++d) out << QString::number(d);
    return out;
}

// -1 becomes 4294967295 through the unsigned cast, and countValue turns that text back into -1.
QString countText(double value) { return QString::number(quint32(static_cast<qint32>(static_cast<long long>(value)))); }

int countValue(const QString& text) { return static_cast<int>(text.toUInt()); }

namespace {
bool isCount(const QString& text)
{
    // Ten digits are enough for 4294967295 and cannot overflow the 64-bit parse below.
    if (text.isEmpty() || text.size() > 10) return false;
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return text.toULongLong() <= 0xFFFFFFFFull;
}
} // namespace

CMapValue::Rule countRule(const QString& key)
{
    return CMapValue::checkRule(key, isCount, QStringLiteral("a whole number from 0 to 4294967295"));
}

double keptReal(const QString& text, double current)
{
    bool ok = false;
    const double v = text.toDouble(&ok);
    return ok && std::isfinite(v) ? v : current;
}

} // namespace PluginKit
