#pragma once
// What every detector page of this plug-in does on the framework when shown.

#include <CDalvin.h>
#include <CSensor.h>

#include <QString>

namespace QJUi {

// A detector page comes up: its help, the detector button, no alignment region.
inline void openDetectorPage(const QString& helpPage)
{
    CDalvin* fw = CDalvin::getInstance();
    fw->setHelp(helpPage);
    fw->setCurrentButton(2);
    fw->enableAlignmentRoi(false, false);
}

// The result help: the page of the sensor mode the sensor runs in.
inline void showSensorResultHelp()
{
    CDalvin* fw = CDalvin::getInstance();
    CSensor* sensor = fw->sensor();
    fw->setHelp(sensor && sensor->sensorMode() == 3 ? QStringLiteral("ZvResults.html") : QStringLiteral("ZcResult.html"));
}

} // namespace QJUi
