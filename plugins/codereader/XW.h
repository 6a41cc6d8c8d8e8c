#pragma once
// Entry of the code-reading plug-in: the library's class and the C factories
// of the plug-in object (CXWPlugin.h) and the sensor handler (the detector
// handler's factory is in CXWDetectorHandler.h).

#include "XW_global.h"

class CPlugin;
class ISensorHandler;

// Named like the library; holds nothing.
class XW_EXPORT XW
{
public:
    XW();
    ~XW();
    XW& operator=(const XW&);
};

extern "C" {
// The factory the module's descriptor names; null when memory runs out.
XW_EXPORT CPlugin* createXWPlugin();
// A new sensor handler for "Sensor.3"; null when creation fails.
XW_EXPORT ISensorHandler* createXWSensorHandler();
}
