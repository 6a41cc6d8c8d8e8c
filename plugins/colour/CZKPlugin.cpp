/*
 * Starting and stopping do no work and return 1; copying and destruction are defaulted.
 */
#include "CZKPlugin.h"

CZKPlugin::CZKPlugin() = default;

CZKPlugin::CZKPlugin(const CZKPlugin& other) = default;

CZKPlugin& CZKPlugin::operator=(const CZKPlugin& other) = default;

CZKPlugin::~CZKPlugin() = default;

int CZKPlugin::stop() { return 1; }

int CZKPlugin::start() { return 1; }
