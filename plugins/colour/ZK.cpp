#include "ZK.h"
#include "CColorDetectorHandler.h"
#include "CColorSensorHandler.h"
#include "CZKPlugin.h"

ZK::ZK() = default;

ZK::~ZK() = default;

ZK& ZK::operator=(const ZK&) { return *this; }

extern "C" {

CPlugin* createZKPlugin() { return new CZKPlugin(); }

IDetectorHandler* createZKSensorDetectorHandler()
{
    try {
        return new CColorDetectorHandler();
    } catch (...) {
        return nullptr;
    }
}

ISensorHandler* createColorSensorHandler()
{
    try {
        return new CColorSensorHandler();
    } catch (...) {
        return nullptr;
    }
}
}
