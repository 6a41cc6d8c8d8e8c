#include "InstanceSupport.h"

#include <CDalvin.h>
#include <CDetectorResultInfoGroup.h>
#include <CJob.h>

namespace PluginKit {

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
