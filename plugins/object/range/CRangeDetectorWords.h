#pragma once

#include "QJ_global.h"

#include <DetectorTable.h>

class CDetectorInfo;

// What the brightness, contrast and grey UIs differ in: their table row and
// the log text of the tab host's updateData.
struct QJ_EXPORT CRangeDetectorWords
{
    const PluginKit::DetectorRow& row;
    const char* widgetLogText;   // "CBrightnessDetectorWidget::updateData(CDetectorInfo* detectorInfo)"
};
