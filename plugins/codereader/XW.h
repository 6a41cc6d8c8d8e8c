#pragma once
// Entry of the code-reading plug-in: the library's class, its plug-in object
// and the C factories of the plug-in and the sensor handler (the detector
// handler's factory is in CXWDetectorHandler.h).

#include "XW_global.h"

#include <CPlugin.h>

class ISensorHandler;

// Named like the library; holds nothing.
class XW_EXPORT XW
{
public:
    XW();
    ~XW();
    XW& operator=(const XW&);
};

class XW_EXPORT CXWPlugin : public CPlugin
{
public:
    CXWPlugin();
    ~CXWPlugin() override;
    // 1; the machine-vision library's error reporting stays as it is.
    int start() override;
    // 1.
    int stop() override;
};

extern "C" {
// The factory the module's descriptor names; null when memory runs out.
XW_EXPORT CPlugin* createXWPlugin();
// A new sensor handler for "Sensor.3"; null when creation fails.
XW_EXPORT ISensorHandler* createXWSensorHandler();
}
