/*
 * Stateless helpers that work on an overlay handed in by the caller. Set-up adds at most one
 * region, and the later functions find it again as region 0 and the bar as result bar 0, testing
 * for null because an overlay can be made without a region. A copy therefore starts from an
 * overlay set up without one and takes its region from the source.
 */
#include "SearchOverlay.h"

#include "ByteForms.h"

#include <CCustomisationManager.h>
#include <CDalvin.h>
#include <CDalvinUtils.h>
#include <CImageWidget.h>
#include <CImageWindow.h>
#include <CMainWindow.h>
#include <CResultBar.h>
#include <CRoiUI.h>
#include <Roi.h>

#include <QSignalBlocker>

namespace PluginKit {

namespace {

QColor searchColour()
{
    return CDalvin::getInstance()->getOverlayColor(QStringLiteral("Search_ROI_Color"));
}

} // namespace

void setUpSearchOverlay(CImageWidgetOverlay* overlay, bool withRegion)
{
    overlay->setOverlayNumber(0);
    if (withRegion) {
        auto* roi = new CRoiUI(ROI_PURPOSE_SEARCH, SHAPE_RECTANGLE);
        overlay->addROI(roi, true);
        roi->setROIColor(searchColour());
    }
    overlay->setIconic(withRegion);
}

void deleteRegions(CImageWidgetOverlay* overlay)
{
    // Taken out first: a deleted region removes itself from the list.
    const QList<CRoiUI*> rois = overlay->getROIs();
    // The local list still holds the pointers after this, so each region can be deleted below
    // without the overlay's list changing under the loop.
    overlay->getROIs().clear();
    qDeleteAll(rois);
}

QPixmap overlayIcon(const char* icon)
{
    return CCustomisationManager::getInstance()->getPixmap(QString::fromLatin1(icon));
}

void showSearchResult(CImageWidgetOverlay* overlay, double value, bool pass)
{
    CResultBar* bar = overlay->resultBar(0);
    if (!bar) return;
    // The bar gets the value cut to a whole number, 87.9 becoming 87, while updateResult below
    // receives it uncut.
    bar->setTotalResult(pass, int(value));
    overlay->updateResult(value, pass, bar->thresholdRange(), overlay->detectorNumber(), overlay->overlayNumber(), 0);
}

void showSearchPart(CImageWidgetOverlay* overlay, int what, bool show)
{
    // Other values of what switch nothing, but the overlay is still updated.
    if (what == 1) {
        if (CRoiUI* roi = overlay->roiAt(0)) roi->showRoi(show);
    } else if (what == 4) {
        if (CResultBar* bar = overlay->resultBar(0)) bar->showResultBar(show);
    }
    overlay->updateOverlay(overlay->overlayNumber(), 8, 15, -1);
}

void attachToImage(CImageWidgetOverlay* overlay)
{
    CMainWindow* window = CDalvin::getInstance()->mainWindow();
    CImageWidget* widget = window && window->imageWindow() ? window->imageWindow()->imageWidget() : nullptr;
    if (widget) widget->addOverLay(overlay, overlay->name(), true);
}

void copySearchOverlay(CImageWidgetOverlay* from, CImageWidgetOverlay* copy)
{
    if (CRoiUI* roi = from->roiAt(0)) {
        CRoiUI* twin = roi->copy();
        copy->addROI(twin, true);
        twin->setROIColor(searchColour());
    }
    copy->setName(from->name());
    // The qualified name bypasses virtual dispatch, so a subclass's override is not run here.
    copy->CImageWidgetOverlay::copyLater(from); // state and mask image, not a subclass's extras
}

void initializeSearchRegion(CImageWidgetOverlay* overlay)
{
    CRoiUI* roi = overlay->roiAt(0);
    if (roi && roi->isValid()) {
        overlay->setInitialRect(false, true);
    } else if (roi) {
        // Keeps the region from emitting signals while it is placed; the blocker restores the
        // earlier state on leaving this branch.
        const QSignalBlocker block(roi);
        const QRectF rect = CDalvinUtils::getRoiInitialRect(CDalvin::getInstance()->currentImageResolution());
        roi->setRoiUICordinates(rect, 0, true);
        roi->setInitialRect(false, true);
    }
    if (CResultBar* bar = overlay->resultBar(0)) bar->showResultBar(true);
}

} // namespace PluginKit
