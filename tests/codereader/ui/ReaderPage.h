#pragma once
// The page every reader's UI test opens: the reader's detector added to a new
// job and current, with its tool entry and tab host bound; and the helpers
// the pages' tests share.
#include "XWTestSupport.h"

#include <CDetectorInfo.h>
#include <CImageWidgetOverlay.h>
#include <CRoiUI.h>

#include <QColor>
#include <QCoreApplication>
#include <QImage>
#include <QWidget>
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

// Where a minimum threshold's bar shows the passing values: true when its
// leftmost coloured pixel is the fail colour and its rightmost the pass colour
// (values at or above the minimum pass).
inline bool passColourAboveMinimum(QWidget* threshold)
{
    threshold->resize(threshold->sizeHint().expandedTo(QSize(300, 0)));
    const QImage shot = threshold->grab().toImage();
    auto kind = [](QColor c) { // 1 pass (green), -1 fail (red), 0 neither
        if (c.green() > 150 && c.red() < 100 && c.blue() < 110)
            return 1;
        if (c.red() > 180 && c.green() < 90 && c.blue() < 90)
            return -1;
        return 0;
    };
    for (int y = 0; y < shot.height(); ++y) {
        int first = 0, last = 0;
        for (int x = 0; x < shot.width(); ++x)
            if (const int k = kind(shot.pixelColor(x, y))) {
                if (!first)
                    first = k;
                last = k;
            }
        if (first && last)
            return first == -1 && last == 1;
    }
    return false;
}

// A key as the framework shows it without a translation file.
inline QString shown(const char* key) { return QCoreApplication::translate("XWUiTest", key); }

} // namespace xwtest
