#pragma once

#include "tarrow_global.h"

#include <QMap>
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
// whose written value is a number must hold a number within +-kLimit, every
// other text that reads as a number (keys the instance does not write, such
// as region keys) must be finite and in that range too. Text values are not
// checked. On refusal `why` names the key and its value.
TARROW_EXPORT bool checkNumbers(const QMap<QString, QString>& map, const QMap<QString, QString>& written,
                                QString* why);

} // namespace CMapValue
