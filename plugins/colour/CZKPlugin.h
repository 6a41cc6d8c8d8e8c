#pragma once
// The colour plug-in object the engine starts and stops.

#include "ZK_global.h"

#include <CPlugin.h>

class ZK_EXPORT CZKPlugin : public CPlugin
{
public:
    CZKPlugin();
    CZKPlugin(const CZKPlugin& other);
    CZKPlugin& operator=(const CZKPlugin& other);
    ~CZKPlugin() override;
    int stop() override;  // 1
    int start() override; // 1; the colour algorithms need nothing set up
};
