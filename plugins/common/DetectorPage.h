#pragma once
// What every detector page does on the framework when it comes up.

#include <CDalvin.h>

#include <QString>

namespace PluginKit {

// Its help page, the detector button, no alignment region.
inline void openDetectorPage(const QString& helpPage)
{
    CDalvin* fw = CDalvin::getInstance();
    fw->setHelp(helpPage);
    fw->setCurrentButton(2);
    fw->enableAlignmentRoi(false, false);
}

} // namespace PluginKit
