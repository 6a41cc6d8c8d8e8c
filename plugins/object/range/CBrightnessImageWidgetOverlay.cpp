/*
 * Gives the range overlay the brightness icon, and has createEmpty() supply a blank overlay of the
 * same type for copies.
 */
#include "CBrightnessImageWidgetOverlay.h"

CBrightnessImageWidgetOverlay::CBrightnessImageWidgetOverlay(const QString& name)
    : CRangeImageWidgetOverlay(name, "Brightness.png", true)
{
}

CBrightnessImageWidgetOverlay::CBrightnessImageWidgetOverlay() : CRangeImageWidgetOverlay(QString(), "Brightness.png", false) {}

CRangeImageWidgetOverlay* CBrightnessImageWidgetOverlay::createEmpty() const { return new CBrightnessImageWidgetOverlay(); }
