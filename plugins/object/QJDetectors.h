#pragma once
// The object plug-in's detectors, one row each (identifier, texts, icon,
// help page, factories).

#include <DetectorTable.h>

namespace QJDetectors {
extern const PluginKit::DetectorRow patternMatching;
extern const PluginKit::DetectorRow contour;
extern const PluginKit::DetectorRow contrast;
extern const PluginKit::DetectorRow brightness;
extern const PluginKit::DetectorRow grey;
extern const PluginKit::DetectorRow caliper;
extern const PluginKit::DetectorRow blob;
const PluginKit::DetectorTable& table();
} // namespace QJDetectors
