/*
 * C-linkage factories through which the plug-in's objects are created, a new one per call. The
 * handler factories turn exceptions into null, so none crosses the C interface.
 */
#include "QJ.h"

#include "CObjectSensorHandler.h"
#include "CQJDetectorHandler.h"
#include "CQJPlugin.h"

QJ::QJ() = default;

extern "C" {

CPlugin* createQJPlugin() { return new CQJPlugin(); }

IDetectorHandler* createQJsensorDetectorHandler()
{
    try {
        return new CQJDetectorHandler();
    } catch (...) {
        return nullptr;
    }
}

ISensorHandler* createObjectSensorHandler()
{
    try {
        return new CObjectSensorHandler();
    } catch (...) {
        return nullptr;
    }
}

}
