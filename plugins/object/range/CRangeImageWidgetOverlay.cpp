#include "CRangeImageWidgetOverlay.h"

#include "ByteForms.h"
#include "RangeUiSupport.h"

#include <CCustomisationManager.h>
#include <CDalvinUtils.h>
#include <CImageWidget.h>
#include <CResultBar.h>
#include <CRoiUI.h>
#include <Roi.h>

#include <QSignalBlocker>

using namespace RangeUi;

CRangeImageWidgetOverlay::CRangeImageWidgetOverlay(const QString& name, const char* icon, bool withRegion)
    : CImageWidgetOverlay(name), m_icon(icon)
{
    m_nOverlayNumber = 0;
    setName(name);
    if (withRegion) {
        auto* roi = new CRoiUI(ROI_PURPOSE_SEARCH, PluginKit::SHAPE_RECTANGLE);
        addROI(roi, true);
        roi->setROIColor(fw()->getOverlayColor(QStringLiteral("Search_ROI_Color")));
        setIconic(true);
    } else {
        setIconic(false);
    }
}

CRangeImageWidgetOverlay::~CRangeImageWidgetOverlay()
{
    // Taken out first: a deleted region removes itself from the list.
    const QList<CRoiUI*> rois = m_ROIs;
    m_ROIs.clear();
    qDeleteAll(rois);
}

QPixmap CRangeImageWidgetOverlay::getIcon()
{
    return CCustomisationManager::getInstance()->getPixmap(QString::fromLatin1(m_icon));
}

bool CRangeImageWidgetOverlay::hasToBeNumbered() { return true; }

void CRangeImageWidgetOverlay::setResult(double value, bool pass)
{
    CResultBar* bar = resultBar(0);
    if (!bar) return;
    bar->setTotalResult(pass, int(value));
    updateResult(value, pass, bar->thresholdRange(), m_nDetectorNumber, m_nOverlayNumber, 0);
}

void CRangeImageWidgetOverlay::showROI(int what, bool show)
{
    if (what == 1) {
        if (CRoiUI* roi = roiAt(0)) roi->showRoi(show);
    } else if (what == 4) {
        if (CResultBar* bar = resultBar(0)) bar->showResultBar(show);
    }
    updateOverlay(m_nOverlayNumber, 8, 15, -1);
}

int CRangeImageWidgetOverlay::setData(QByteArray data, int position)
{
    const int end = CImageWidgetOverlay::setData(data, position);
    if (CImageWidget* widget = imageWidget()) widget->addOverLay(this, m_strName, true);
    return end;
}

CImageWidgetOverlay* CRangeImageWidgetOverlay::copy()
{
    CRangeImageWidgetOverlay* other = createEmpty();
    if (CRoiUI* roi = roiAt(0)) {
        CRoiUI* twin = roi->copy();
        other->addROI(twin, true);
        twin->setROIColor(fw()->getOverlayColor(QStringLiteral("Search_ROI_Color")));
    }
    other->m_strName = m_strName;
    other->CImageWidgetOverlay::copyLater(this); // state and mask image, not a subclass's extras
    return other;
}

void CRangeImageWidgetOverlay::initializeROI()
{
    CRoiUI* roi = roiAt(0);
    if (roi && roi->isValid()) {
        setInitialRect(false, true);
    } else if (roi) {
        const QSignalBlocker block(roi);
        const QRectF rect = CDalvinUtils::getRoiInitialRect(fw()->currentImageResolution());
        roi->setRoiUICordinates(rect, 0, true);
        roi->setInitialRect(false, true);
    }
    if (CResultBar* bar = resultBar(0)) bar->showResultBar(true);
}
