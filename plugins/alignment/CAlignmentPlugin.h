#pragma once
// Entry of the alignment plug-in: its plug-in object and the two C factories.
// The library offers no sensor type, so there is no sensor handler.
#include "Alignment_global.h"

#include <CPlugin.h>

class IDetectorHandler;

class ALIGNMENT_EXPORT CAlignmentPlugin : public CPlugin
{
public:
    CAlignmentPlugin();
    CAlignmentPlugin(const CAlignmentPlugin& other);
    CAlignmentPlugin& operator=(const CAlignmentPlugin& other);
    ~CAlignmentPlugin() override;

protected:
    // 1; nothing else.
    int stop() override;
    // Switches the machine-vision library to reporting errors by return code; 1.
    int start() override;

};

extern "C" {
// The factory the module's descriptor names.
ALIGNMENT_EXPORT CPlugin* createAlignmentPlugin();
// A new detector handler for the framework; null when creation fails.
ALIGNMENT_EXPORT IDetectorHandler* createAlignmentSensorDetectorHandler();
}
