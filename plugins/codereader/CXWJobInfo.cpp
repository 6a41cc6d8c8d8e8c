/*
 * Starts a job from the framework's defaults and then overwrites the resolution, so the base call
 * has to come first.
 */
#include "CXWJobInfo.h"

#include <CDalvin.h>

CXWJobInfo::CXWJobInfo() { CXWJobInfo::setDefaults(); }

void CXWJobInfo::setDefaults()
{
    CJobInfo::setDefaults();
    setResolution(static_cast<unsigned char>(CDalvin::getInstance()->getDefaultResolution()));
}
