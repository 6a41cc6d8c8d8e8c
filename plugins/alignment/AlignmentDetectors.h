#pragma once
// The alignment plug-in's detectors, one row each (identifier, texts, icon,
// help page, factories).

#include <DetectorTable.h>

namespace AlignmentDetectors {
extern const PluginKit::DetectorRow patternMatching;
extern const PluginKit::DetectorRow edge;
extern const PluginKit::DetectorRow contour;
const PluginKit::DetectorTable& table();
} // namespace AlignmentDetectors
