/*
 * Overlay for pattern matching that leaves the drawing to the matching base and gives it fresh
 * instances of its own type.
 */
#pragma once

#include "CMatchingImageWidgetOverlay.h"
#include "QJ_global.h"

class QJ_EXPORT CPatternMatchingImageWidgetOverlay : public CMatchingImageWidgetOverlay
{
    Q_OBJECT
public:
    explicit CPatternMatchingImageWidgetOverlay(const QString& id);
    CPatternMatchingImageWidgetOverlay();

protected:
    CMatchingImageWidgetOverlay* createEmpty() const override { return new CPatternMatchingImageWidgetOverlay(); }
};
