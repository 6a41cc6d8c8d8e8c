/*
 * Image overlay of the range detectors, which hands nearly all its work to the search overlay
 * helpers in PluginKit. The concrete classes supply the icon name and an empty object of their own
 * type, from which copy() builds a duplicate.
 */
#include "CRangeImageWidgetOverlay.h"

#include "SearchOverlay.h"

CRangeImageWidgetOverlay::CRangeImageWidgetOverlay(const QString& name, const char* icon, bool withRegion)
    : CImageWidgetOverlay(name), m_icon(icon)
{
    setName(name);
    PluginKit::setUpSearchOverlay(this, withRegion);
}

CRangeImageWidgetOverlay::~CRangeImageWidgetOverlay() { PluginKit::deleteRegions(this); }

QPixmap CRangeImageWidgetOverlay::getIcon() { return PluginKit::overlayIcon(m_icon); }

bool CRangeImageWidgetOverlay::hasToBeNumbered() { return true; }

void CRangeImageWidgetOverlay::setResult(double value, bool pass) { PluginKit::showSearchResult(this, value, pass); }

void CRangeImageWidgetOverlay::showROI(int what, bool show) { PluginKit::showSearchPart(this, what, show); }

int CRangeImageWidgetOverlay::setData(QByteArray data, int position)
{
    const int end = CImageWidgetOverlay::setData(data, position);
    // Runs after the base class has taken in the data, so that the restored overlay is what gets
    // attached.
    PluginKit::attachToImage(this);
    return end;
}

CImageWidgetOverlay* CRangeImageWidgetOverlay::copy()
{
    // The virtual call gives the copy the same concrete class as the source.
    CRangeImageWidgetOverlay* other = createEmpty();
    PluginKit::copySearchOverlay(this, other);
    return other;
}

void CRangeImageWidgetOverlay::initializeROI() { PluginKit::initializeSearchRegion(this); }
