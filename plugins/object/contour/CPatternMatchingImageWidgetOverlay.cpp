/*
 * Builds the pattern-matching overlay with or without an id; both constructors hand the shared
 * matching base the same picture.
 */
#include "CPatternMatchingImageWidgetOverlay.h"

#include <cstring>

CPatternMatchingImageWidgetOverlay::CPatternMatchingImageWidgetOverlay(const QString& id)
    : CMatchingImageWidgetOverlay(id, "PatternMatching.png", true)
{
}

CPatternMatchingImageWidgetOverlay::CPatternMatchingImageWidgetOverlay()
    : CMatchingImageWidgetOverlay(QString(), "PatternMatching.png", false)
{
}
