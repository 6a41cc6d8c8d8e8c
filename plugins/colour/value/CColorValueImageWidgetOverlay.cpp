/*
 * Passes the base the picture name Color_Value.png, with an instance id or with an empty one.
 */
#include "CColorValueImageWidgetOverlay.h"
#include "SearchOverlay.h"

CColorValueImageWidgetOverlay::CColorValueImageWidgetOverlay(QString id)
    : CColorImageWidgetOverlay(id, "Color_Value.png", true)
{
}

CColorValueImageWidgetOverlay::CColorValueImageWidgetOverlay() : CColorImageWidgetOverlay(QString(), "Color_Value.png", false) {}
