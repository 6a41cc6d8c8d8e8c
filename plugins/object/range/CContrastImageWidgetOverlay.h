#pragma once
// The contrast detector's image overlay: one search region with its icon.

#include "CRangeImageWidgetOverlay.h"

class QJ_EXPORT CContrastImageWidgetOverlay : public CRangeImageWidgetOverlay
{
    Q_OBJECT
public:
    // One search region, iconic.
    explicit CContrastImageWidgetOverlay(const QString& name);
    // No region, not iconic (used by copy).
    CContrastImageWidgetOverlay();

protected:
    CRangeImageWidgetOverlay* createEmpty() const override;
};
