/*
 * Offers the C factories through which the plug-in object and the sensor handler are made.
 */
#include "XW.h"

#include "CXWPlugin.h"
#include "CXWSensorHandler.h"

#include <new>

XW::XW() = default;
XW::~XW() = default;
XW& XW::operator=(const XW&) = default;

extern "C" {

CPlugin* createXWPlugin() { return new (std::nothrow) CXWPlugin(); }

ISensorHandler* createXWSensorHandler()
{
    // The catch covers a failed allocation as well as a throwing constructor.
    try {
        return new CXWSensorHandler();
    } catch (...) {
        return nullptr;
    }
}
}
