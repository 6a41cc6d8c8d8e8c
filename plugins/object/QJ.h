#pragma once
// Entry of the object-detection plug-in: the library's class, its plug-in
// object and the three C factories.
#include "QJ_global.h"

#include <CPlugin.h>

class IDetectorHandler;
class ISensorHandler;

// Named like the library; holds nothing.
class QJ_EXPORT QJ
{
public:
    QJ();
};

class QJ_EXPORT CQJPlugin : public CPlugin
{
public:
    CQJPlugin();
    ~CQJPlugin() override;
    // Switches the machine-vision library to reporting errors by return code,
    // which the algorithms rely on; 1.
    int start() override;
    // 1.
    int stop() override;
};

extern "C" {
// The factory the module's descriptor names.
QJ_EXPORT CPlugin* createQJPlugin();
// New handlers for the framework; null when creation fails.
QJ_EXPORT IDetectorHandler* createQJsensorDetectorHandler();
QJ_EXPORT ISensorHandler* createObjectSensorHandler();
}
