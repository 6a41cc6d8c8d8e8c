/*
 * Gives the range overlay the contrast icon, and has createEmpty() supply a blank overlay of the
 * same type for copies.
 */
#include "CContrastImageWidgetOverlay.h"

CContrastImageWidgetOverlay::CContrastImageWidgetOverlay(const QString& name)
    : CRangeImageWidgetOverlay(name, "Contrast.png", true)
{
}

CContrastImageWidgetOverlay::CContrastImageWidgetOverlay() : CRangeImageWidgetOverlay(QString(), "Contrast.png", false) {}

CRangeImageWidgetOverlay* CContrastImageWidgetOverlay::createEmpty() const { return new CContrastImageWidgetOverlay(); }
