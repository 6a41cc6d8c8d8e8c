#pragma once
#include "Dalvin_global.h"
#include <CPlugin.h>

// The framework's plug-in object, created by the engine through
// createDalvinPlugin. start() builds the framework (sensor type, tool list,
// main window) and shows the main window; stop() closes it.
class DALVIN_EXPORT CDalvinPlugin : public CPlugin
{
public:
    CDalvinPlugin();
    ~CDalvinPlugin() override;

protected:
    void dispose() override;
    int stop() override;
    int start() override;
};

extern "C" DALVIN_EXPORT CPlugin* createDalvinPlugin();
