#pragma once
// The behaviour of a detector overlay that holds one search region and a
// result bar: what the colour and range overlays do alike, kept here so the
// two classes only forward to it.

#include <CImageWidgetOverlay.h>

#include <QByteArray>
#include <QPixmap>

namespace PluginKit {

// withRegion: adds the search region coloured "Search_ROI_Color" and draws
// the regions as icon; without: no region, not iconic (the start of a copy).
void setUpSearchOverlay(CImageWidgetOverlay* overlay, bool withRegion);
// Deletes the overlay's regions (for its destructor).
void deleteRegions(CImageWidgetOverlay* overlay);
// The customisation pixmap of the given file name.
QPixmap overlayIcon(const char* icon);
// Shows a total result on the result bar, if there is one.
void showSearchResult(CImageWidgetOverlay* overlay, double value, bool pass);
// 1 shows or hides the search region, 4 the result bar.
void showSearchPart(CImageWidgetOverlay* overlay, int what, bool show);
// Puts the overlay on the image widget, if the main window has one.
void attachToImage(CImageWidgetOverlay* overlay);
// Fills `copy` (made empty) from `from`: the search region, the name and the
// base class state; a subclass's extras are left to it.
void copySearchOverlay(CImageWidgetOverlay* from, CImageWidgetOverlay* copy);
// Places the search region: where it was, or at the initial rectangle of the
// current image resolution when it has no valid place yet.
void initializeSearchRegion(CImageWidgetOverlay* overlay);

} // namespace PluginKit
