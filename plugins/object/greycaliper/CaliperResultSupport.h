/*
 * Shares exception logging and the selected-pixel colour, whose alpha is forced to 255 so that it
 * is opaque whatever the setting holds.
 */
#pragma once
// What the caliper result dialog's widgets share.

#include <FrameworkAccess.h>
#include <CLogger.h>

#include <cmath>

namespace CaliperResult {

inline void logException(const char* where)
{
    CLogger::logMessage(QString::fromLatin1(where) + QStringLiteral(": Unknown exception"), QStringLiteral("LOG_EXCEPTION"));
}

inline QColor selectedColor()
{
    QColor c = fw()->getOverlayColor(QStringLiteral("Grey_Selected_Pixel_Color"));
    c.setAlpha(255);
    return c;
}

} // namespace CaliperResult
