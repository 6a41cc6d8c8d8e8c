#pragma once

#include "tarrow_global.h"

#include <QList>
#include <QSize>
#include <QString>

// Image resolutions of the sensors, by the one-byte code that jobs and sensor
// records carry:
//   0 640 x 480 (VGA, the default)   1 320 x 240 (QVGA)   2 1280 x 1024 (SXGA)
//   3 752 x 480 (WVGA)               4 1600 x 1200 (UXGA) 5 1280 x 960
class TARROW_EXPORT CResolution
{
public:
    // The size of a code; an unknown code gives the default 640 x 480 (logged).
    static QSize getResolutionSize(const uchar& code);
    static bool isValidCode(uchar code);
    // The code of an exact size; -1 when there is none.
    static int getResolutionCode(const QSize& size);
    // "640 x 480"
    static QString getResolutionName(uchar code);
    static QList<uchar> codes();
    static constexpr uchar defaultCode = 0;
};
