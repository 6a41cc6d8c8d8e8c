/*
 * Supplies the base overlay's arguments: a given id goes with true, an empty id with false.
 */
#include "CContourImageWidgetOverlay.h"

#include <cstring>

CContourImageWidgetOverlay::CContourImageWidgetOverlay(const QString& id)
    : CMatchingImageWidgetOverlay(id, "Contour.png", true)
{
}

CContourImageWidgetOverlay::CContourImageWidgetOverlay() : CMatchingImageWidgetOverlay(QString(), "Contour.png", false) {}
