#pragma once
// The code-reading plug-in's plug-in object.

#include "XW_global.h"

#include <CPlugin.h>

class XW_EXPORT CXWPlugin : public CPlugin
{
public:
    CXWPlugin();
    ~CXWPlugin() override;
    // 1; the machine-vision library's error reporting stays as it is.
    int start() override;
    // 1.
    int stop() override;
};
