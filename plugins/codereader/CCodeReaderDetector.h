#pragma once
// What the code readers' tool entries share: the kit's entry over the reader
// tab host.

#include "XW_global.h"
#include "CCodeReaderTabHost.h"

#include <CKitToolEntry.h>

// The readers' tool entries: the kit's entry over the reader tab host; it
// deletes its widgets (a copy never does).
class XW_EXPORT CCodeReaderDetector : public PluginKit::CKitToolEntry<CCodeReaderTabHost>
{
public:
    // The host keeps the tab shown from one detector to the next: the help
    // pane shows that tab's page, not the first tab's.
    bool activate() override
    {
        CKitToolEntry::activate();
        if (host())
            host()->showCurrentHelp();
        return true;
    }

protected:
    explicit CCodeReaderDetector(const PluginKit::DetectorRow& row) : CKitToolEntry(row, Widgets::OwnedByEntry) {}
    CCodeReaderTabHost* host() const { return m_pWidget; }
};
