#pragma once
// The brightness detector's image overlay: one search region with its icon.

#include "CRangeImageWidgetOverlay.h"

class QJ_EXPORT CBrightnessImageWidgetOverlay : public CRangeImageWidgetOverlay
{
    Q_OBJECT
public:
    // One search region, iconic.
    explicit CBrightnessImageWidgetOverlay(const QString& name);
    // No region, not iconic (used by copy).
    CBrightnessImageWidgetOverlay();

protected:
    CRangeImageWidgetOverlay* createEmpty() const override;
};
