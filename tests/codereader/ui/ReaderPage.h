#pragma once
// The page every reader's UI test opens: the reader's detector added to a new
// job and current, with its tool entry and tab host bound.
#include "XWTestSupport.h"

#include <QCoreApplication>
#include <QString>

namespace xwtest {

template <typename Info, typename Entry, typename Host>
struct ReaderPage
{
    Info* info = nullptr;
    Entry* entry = nullptr;
    Host* host = nullptr;
    auto* reader() const { return info->reader(); }

    static ReaderPage open(const QString& id)
    {
        ensureFramework();
        ReaderPage page;
        page.info = qobject_cast<Info*>(CDalvin::getInstance()->addDetector(id));
        page.entry = dynamic_cast<Entry*>(CDalvin::getInstance()->currentToolEntry());
        if (page.entry)
            page.host = static_cast<Host*>(page.entry->widget());
        return page;
    }
};

// A key as the framework shows it without a translation file.
inline QString shown(const char* key) { return QCoreApplication::translate("XWUiTest", key); }

} // namespace xwtest
