#include "CColorAreaDetector.h"
#include "CColorAreaDetectorWidget.h"
#include "CColorTabHost.h"
#include "ZKDetectors.h"
#include "ColorUiCommon.h"

#include <CDalvin.h>
#include <CSensor.h>

using namespace ZKUi;

CColorAreaDetector::CColorAreaDetector() : CColorToolEntry(ZKDetectors::colorArea) {}

CColorTabHost* CColorAreaDetector::createTabHost() { return new CColorAreaDetectorWidget(); }

void CColorAreaDetector::showResultHelp()
{
    CSensor* sensor = fw()->sensor();
    fw()->setHelp(sensor && sensor->sensorMode() == 3 ? QStringLiteral("ZvResults.html")
                                                       : QStringLiteral("ZcResult.html"));
}
