#pragma once
// The code-reading plug-in's detectors, one row each (identifier, texts,
// icon, help page, factories).

#include <DetectorTable.h>

namespace XWDetectors {
extern const PluginKit::DetectorRow barcode;
extern const PluginKit::DetectorRow dataCode;
extern const PluginKit::DetectorRow ocr;
const PluginKit::DetectorTable& table();
} // namespace XWDetectors
