#pragma once
// One field of a CSV line (RFC 4180), shared by every CSV result text.
#include "tarrow_global.h"

#include <QString>

// A field holding a comma, a double quote, CR or LF is put in double quotes
// with its quotes doubled; any other field is returned unchanged, so the
// plain form of numbers and names stays as it was.
TARROW_EXPORT QString csvField(const QString& text);
