/*
 * Adapts the colour overlay to the value detector; createEmpty() hands out a new one without an id
 * as the base type.
 */
#pragma once
// The colour value detector's overlay.

#include "ZK_global.h"
#include "CColorImageWidgetOverlay.h"

class ZK_EXPORT CColorValueImageWidgetOverlay : public CColorImageWidgetOverlay
{
    Q_OBJECT
public:
    explicit CColorValueImageWidgetOverlay(QString id);
    CColorValueImageWidgetOverlay();

protected:
    CColorImageWidgetOverlay* createEmpty() const override { return new CColorValueImageWidgetOverlay(); }
};
