#pragma once
// Image overlays of the contour and pattern-matching detectors: the kit's
// matching overlay (regions, pattern section) with the position-control
// region (place 3, region code 2) and the numbered regions of a detector.

#include "QJ_global.h"

#include <CMatchingOverlay.h>

class QJ_EXPORT CMatchingImageWidgetOverlay : public PluginKit::CMatchingOverlay
{
    Q_OBJECT
public:
    bool hasToBeNumbered() override { return true; }
    // Shape code 0, 16 or 32 creates or reshapes the position-control region,
    // 255 removes it; other codes change nothing.
    void setPositionControl(unsigned char shape) override;

    // Puts the result region on a found position (image pixels, degrees),
    // sized like the teach region.
    void moveResultRoi(double column, double row, double angleDegrees);

protected:
    // withRegions: search, teach and result region, iconic.
    CMatchingImageWidgetOverlay(const QString& id, const char* icon, bool withRegions);
    // The preview of a pattern read from a block keeps a grey colour table.
    void patternRead() override;
    void showOn(CImageWidget* widget) override;
};
