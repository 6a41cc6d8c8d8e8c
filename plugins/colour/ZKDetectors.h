#pragma once
// The colour plug-in's detectors, one row each (identifier, texts, icon,
// help page, factories).

#include <DetectorTable.h>

namespace ZKDetectors {
extern const PluginKit::DetectorRow colorValue;
extern const PluginKit::DetectorRow colorArea;
extern const PluginKit::DetectorRow colorList;
const PluginKit::DetectorTable& table();
} // namespace ZKDetectors
