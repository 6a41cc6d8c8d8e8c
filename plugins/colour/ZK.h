#pragma once
// Entry of the colour plug-in: the library's class and the three C factories
// (plug-in object, detector handler, sensor handler).
#include "ZK_global.h"

class CPlugin;
class IDetectorHandler;
class ISensorHandler;

// Named like the library; holds nothing.
class ZK_EXPORT ZK
{
public:
    ZK();
    ~ZK();
    ZK& operator=(const ZK&);
};

extern "C" {
ZK_EXPORT CPlugin* createZKPlugin();
ZK_EXPORT IDetectorHandler* createZKSensorDetectorHandler();
ZK_EXPORT ISensorHandler* createColorSensorHandler();
}
