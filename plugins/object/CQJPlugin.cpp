/*
 * Sets the vision library's error mode on start; stopping leaves that setting unchanged.
 */
#include "CQJPlugin.h"

#include <mvlib/mvlib.h>

CQJPlugin::CQJPlugin() = default;
CQJPlugin::~CQJPlugin() = default;

int CQJPlugin::start()
{
    mv::set_check("~give_error");
    return 1;
}

int CQJPlugin::stop() { return 1; }
