/*
 * Translates between resolution codes and pixel sizes through one constant table. Lookup by code
 * falls back to 640 x 480 and logs it, while lookup by size reports -1, so callers that must
 * reject an unknown code ask isValidCode first.
 */
#include "CResolution.h"

#include "CLogger.h"

namespace {
struct Resolution
{
    uchar code;
    int width;
    int height;
};

constexpr Resolution kResolutions[] = {
    {0, 640, 480}, {1, 320, 240}, {2, 1280, 1024}, {3, 752, 480}, {4, 1600, 1200}, {5, 1280, 960},
};

const Resolution* find(uchar code)
{
    for (const Resolution& r : kResolutions)
        if (r.code == code)
            return &r;
    return nullptr;
}
} // namespace

QSize CResolution::getResolutionSize(const uchar& code)
{
    if (const Resolution* r = find(code))
        return QSize(r->width, r->height);
    CLogger::displayMessage(QStringLiteral("CResolution: unknown resolution code %1, using 640 x 480").arg(code),
                            QStringLiteral("LOG_EXCEPTION"));
    return QSize(640, 480);
}

bool CResolution::isValidCode(uchar code)
{
    return find(code) != nullptr;
}

// Both sides must match exactly; 480 x 640 gives -1. The result is an int because -1 would not fit
// the uchar code.
int CResolution::getResolutionCode(const QSize& size)
{
    for (const Resolution& r : kResolutions)
        if (r.width == size.width() && r.height == size.height())
            return r.code;
    return -1;
}

// An unknown code yields "640 x 480", with the log entry from getResolutionSize.
QString CResolution::getResolutionName(uchar code)
{
    const QSize s = getResolutionSize(code);
    return QStringLiteral("%1 x %2").arg(s.width()).arg(s.height());
}

QList<uchar> CResolution::codes()
{
    QList<uchar> list;
    for (const Resolution& r : kResolutions)
        list.append(r.code);
    return list;
}
