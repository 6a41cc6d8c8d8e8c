#include "XW.h"

#include "CXWSensorHandler.h"

#include <new>

XW::XW() = default;
XW::~XW() = default;
XW& XW::operator=(const XW&) = default;

CXWPlugin::CXWPlugin() = default;
CXWPlugin::~CXWPlugin() = default;
int CXWPlugin::start() { return 1; }
int CXWPlugin::stop() { return 1; }

extern "C" {

CPlugin* createXWPlugin() { return new (std::nothrow) CXWPlugin(); }

ISensorHandler* createXWSensorHandler()
{
    try {
        return new CXWSensorHandler();
    } catch (...) {
        return nullptr;
    }
}
}
