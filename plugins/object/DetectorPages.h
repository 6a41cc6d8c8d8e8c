#pragma once
// What every detector page of this plug-in does on the framework when shown.

#include <CDalvin.h>
#include <DetectorPage.h>
#include <CSensor.h>

#include <QString>

namespace QJUi {

using PluginKit::openDetectorPage;

// The result help: the page of the sensor mode the sensor runs in.
inline void showSensorResultHelp()
{
    CDalvin* fw = CDalvin::getInstance();
    CSensor* sensor = fw->sensor();
    fw->setHelp(sensor && sensor->sensorMode() == 3 ? QStringLiteral("ZvResults.html") : QStringLiteral("ZcResult.html"));
}

} // namespace QJUi
