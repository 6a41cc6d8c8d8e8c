#pragma once
// The object-detection plug-in object the engine starts and stops.
#include "QJ_global.h"

#include <CPlugin.h>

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
