#pragma once
// Entry of the object-detection plug-in: the library's class and the three C
// factories (plug-in object, detector handler, sensor handler).
#include "QJ_global.h"

class CPlugin;
class IDetectorHandler;
class ISensorHandler;

// Named like the library; holds nothing.
class QJ_EXPORT QJ
{
public:
    QJ();
};

extern "C" {
// The factory the module's descriptor names.
QJ_EXPORT CPlugin* createQJPlugin();
// New handlers for the framework; null when creation fails.
QJ_EXPORT IDetectorHandler* createQJsensorDetectorHandler();
QJ_EXPORT ISensorHandler* createObjectSensorHandler();
}
