/*
 * Answers 1 to start and stop and keeps no state between them.
 */
#include "CXWPlugin.h"

CXWPlugin::CXWPlugin() = default;
CXWPlugin::~CXWPlugin() = default;
int CXWPlugin::start() { return 1; }
int CXWPlugin::stop() { return 1; }
