#pragma once

#include "ZK_global.h"
#include "CColorTabHost.h"

#include <CKitToolEntry.h>

// The colour tool entries: the kit's entry over the colour tab host; the
// widgets belong to the framework.
class ZK_EXPORT CColorToolEntry : public PluginKit::CKitToolEntry<CColorTabHost>
{
protected:
    explicit CColorToolEntry(const PluginKit::DetectorRow& row) : CKitToolEntry(row, Widgets::OwnedByFramework) {}
};
