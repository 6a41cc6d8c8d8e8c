/*
 * Gives the colour detectors their overlay by passing the object itself to shared PluginKit
 * helpers. Derived classes supply the icon and, through createEmpty(), the object that copy()
 * fills.
 */
#include "CColorImageWidgetOverlay.h"
#include "SearchOverlay.h"

// Only the icon pointer is stored, so its text must outlive the overlay, as a string literal does.
CColorImageWidgetOverlay::CColorImageWidgetOverlay(const QString& id, const char* icon, bool withRegion)
    : CImageWidgetOverlay(id), m_icon(icon)
{
    setName(id);
    PluginKit::setUpSearchOverlay(this, withRegion);
}

CColorImageWidgetOverlay::~CColorImageWidgetOverlay() { PluginKit::deleteRegions(this); }

QPixmap CColorImageWidgetOverlay::getIcon() { return PluginKit::overlayIcon(m_icon); }

void CColorImageWidgetOverlay::setResult(double score, bool pass) { PluginKit::showSearchResult(this, score, pass); }

void CColorImageWidgetOverlay::showROI(int what, bool show) { PluginKit::showSearchPart(this, what, show); }

int CColorImageWidgetOverlay::setData(QByteArray data, int position)
{
    // The base reads the regions before they are attached; its end position goes back to the
    // caller.
    const int end = CImageWidgetOverlay::setData(data, position);
    PluginKit::attachToImage(this);
    return end;
}

CImageWidgetOverlay* CColorImageWidgetOverlay::copy()
{
    CColorImageWidgetOverlay* other = createEmpty();
    PluginKit::copySearchOverlay(this, other);
    return other;
}

void CColorImageWidgetOverlay::initializeROI() { PluginKit::initializeSearchRegion(this); }
