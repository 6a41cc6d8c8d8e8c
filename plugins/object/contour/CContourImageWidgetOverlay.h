/*
 * Declares the contour overlay, whose createEmpty returns a new overlay of the same type without
 * an id.
 */
#pragma once

#include "CMatchingImageWidgetOverlay.h"
#include "QJ_global.h"

class QJ_EXPORT CContourImageWidgetOverlay : public CMatchingImageWidgetOverlay
{
    Q_OBJECT
public:
    explicit CContourImageWidgetOverlay(const QString& id);
    CContourImageWidgetOverlay();

protected:
    CMatchingImageWidgetOverlay* createEmpty() const override { return new CContourImageWidgetOverlay(); }
};
