/*
 * Starts the plug-in and makes its two entry objects, the plug-in and the detector handler,
 * through C functions the framework can call.
 */
#include "CAlignmentPlugin.h"

#include "CAlignmentDetectorHandler.h"

#include <mvlib/mvlib.h>

namespace {

// Switches the machine-vision library's error reporting to return codes,
// which every algorithm of the plug-in relies on.
class CAlignmentErrorMode
{
public:
    CAlignmentErrorMode() {}
    ~CAlignmentErrorMode() {}
    void reportByReturnCode() { mv::set_check("~give_error"); }
};

} // namespace

CAlignmentPlugin::CAlignmentPlugin() = default;
CAlignmentPlugin::CAlignmentPlugin(const CAlignmentPlugin& other) = default;
CAlignmentPlugin& CAlignmentPlugin::operator=(const CAlignmentPlugin& other) = default;
CAlignmentPlugin::~CAlignmentPlugin() = default;

int CAlignmentPlugin::start()
{
    // The object is only needed for the call: its destructor restores nothing, so the error mode
    // outlives it, and stop() does not change it back either.
    auto* mode = new CAlignmentErrorMode();
    mode->reportByReturnCode();
    delete mode;
    return 1;
}

int CAlignmentPlugin::stop()
{
    return 1;
}

extern "C" {

CPlugin* createAlignmentPlugin()
{
    return new CAlignmentPlugin();
}

IDetectorHandler* createAlignmentSensorDetectorHandler()
{
    // Turns an exception into a null result, so that none leaves this C function.
    try {
        return new CAlignmentDetectorHandler();
    } catch (...) {
        return nullptr;
    }
}

}
