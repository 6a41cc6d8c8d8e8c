#include "QJ.h"

#include "CObjectSensorHandler.h"
#include "CQJDetectorHandler.h"

#include <mvlib/mvlib.h>

QJ::QJ() = default;

CQJPlugin::CQJPlugin() = default;
CQJPlugin::~CQJPlugin() = default;

int CQJPlugin::start()
{
    mv::set_check("~give_error");
    return 1;
}

int CQJPlugin::stop() { return 1; }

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
