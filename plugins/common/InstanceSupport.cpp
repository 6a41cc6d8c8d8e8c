#include "InstanceSupport.h"

#include <CDalvin.h>
#include <CDetectorResultInfoGroup.h>
#include <CJob.h>
#include <CSensor.h>

namespace PluginKit {

CDetectorInfo* currentDetector()
{
    CSensor* sensor = CDalvin::getInstance()->sensor();
    CJob* job = sensor ? sensor->activeJob() : nullptr;
    return job ? job->getCurrentDetector() : nullptr;
}

QSize jobImageSize(const QSize& fallback)
{
    CJob* job = CDalvin::getInstance()->activeJob();
    return job ? job->imageSize() : fallback;
}

void clearResultItems(CDetectorResultInfoGroup* results)
{
    if (results)
        results->clear();
}

} // namespace PluginKit
