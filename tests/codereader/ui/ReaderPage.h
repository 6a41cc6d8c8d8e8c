#pragma once
// The page every reader's UI test opens: the reader's detector added to a new
// job and current, with its tool entry and tab host bound; and the helpers
// the pages' tests share.
#include "XWTestSupport.h"

#include <CDetectorInfo.h>
#include <CImageWidgetOverlay.h>
#include <CRoiUI.h>

#include <QCoreApplication>
#include <QRectF>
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

// The search region placed on `imageRect`, in image pixels. Regions take view
// coordinates; the view fits the image, so image pixels are scaled.
inline void placeRegion(CDetectorInfo* info, const QRectF& imageRect)
{
    CRoiUI* roi = info->imageWidgetOverlay()->roiAt(0);
    const qreal s = roi->getCurrentScale() > 0 ? roi->getCurrentScale() : 1.0;
    roi->setRoiUICordinates(QRectF(imageRect.topLeft() * s, imageRect.size() * s), 0, true);
}

// A key as the framework shows it without a translation file.
inline QString shown(const char* key) { return QCoreApplication::translate("XWUiTest", key); }

} // namespace xwtest
