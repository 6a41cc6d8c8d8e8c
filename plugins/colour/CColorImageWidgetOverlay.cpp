#include "CColorImageWidgetOverlay.h"

#include <InstanceFormats.h>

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

namespace {

CDalvin* fw() { return CDalvin::getInstance(); }

CImageWidget* imageWidget()
{
    CMainWindow* window = fw()->mainWindow();
    return window && window->imageWindow() ? window->imageWindow()->imageWidget() : nullptr;
}

} // namespace

CColorImageWidgetOverlay::CColorImageWidgetOverlay(const QString& id, const char* icon, bool withRegion)
    : CImageWidgetOverlay(id), m_icon(icon)
{
    m_nOverlayNumber = 0;
    setName(id);
    if (withRegion) {
        auto* roi = new CRoiUI(ROI_PURPOSE_SEARCH, QJFormat::SHAPE_RECTANGLE);
        addROI(roi, true);
        roi->setROIColor(fw()->getOverlayColor(QStringLiteral("Search_ROI_Color")));
        setIconic(true);
    } else {
        setIconic(false);
    }
}

CColorImageWidgetOverlay::~CColorImageWidgetOverlay()
{
    // taken out first: a deleted region removes itself from the list
    const QList<CRoiUI*> rois = m_ROIs;
    m_ROIs.clear();
    qDeleteAll(rois);
}

QPixmap CColorImageWidgetOverlay::getIcon()
{
    return CCustomisationManager::getInstance()->getPixmap(QString::fromLatin1(m_icon));
}

void CColorImageWidgetOverlay::setResult(double score, bool pass)
{
    CResultBar* bar = resultBar(0);
    if (!bar)
        return;
    bar->setTotalResult(pass, int(score));
    updateResult(score, pass, bar->thresholdRange(), m_nDetectorNumber, m_nOverlayNumber, 0);
}

void CColorImageWidgetOverlay::showROI(int what, bool show)
{
    if (what == 1) {
        if (CRoiUI* roi = roiAt(0))
            roi->showRoi(show);
    } else if (what == 4) {
        if (CResultBar* bar = resultBar(0))
            bar->showResultBar(show);
    }
    updateOverlay(m_nOverlayNumber, 8, 15, -1);
}

int CColorImageWidgetOverlay::setData(QByteArray data, int position)
{
    const int end = CImageWidgetOverlay::setData(data, position);
    if (CImageWidget* widget = imageWidget())
        widget->addOverLay(this, m_strName, true);
    return end;
}

CImageWidgetOverlay* CColorImageWidgetOverlay::copy()
{
    CColorImageWidgetOverlay* other = createEmpty();
    if (CRoiUI* roi = roiAt(0)) {
        CRoiUI* twin = roi->copy();
        other->addROI(twin, true);
        twin->setROIColor(fw()->getOverlayColor(QStringLiteral("Search_ROI_Color")));
    }
    other->m_strName = m_strName;
    other->m_bActive = m_bActive;
    other->m_bEnabled = m_bEnabled;
    other->m_bIconic = m_bIconic;
    other->m_OverlayMaskImage = m_OverlayMaskImage;
    other->m_bOverlayMaskShown = m_bOverlayMaskShown;
    other->m_fOverlayRow = m_fOverlayRow;
    other->m_fOverlayCol = m_fOverlayCol;
    other->m_nMaskOverlayType = m_nMaskOverlayType;
    return other;
}

void CColorImageWidgetOverlay::initializeROI()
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
    if (CResultBar* bar = resultBar(0))
        bar->showResultBar(true);
}

CColorValueImageWidgetOverlay::CColorValueImageWidgetOverlay(QString id)
    : CColorImageWidgetOverlay(id, "Color_Value.png", true)
{
}
CColorValueImageWidgetOverlay::CColorValueImageWidgetOverlay() : CColorImageWidgetOverlay(QString(), "Color_Value.png", false) {}

CColorAreaImageWidgetOverlay::CColorAreaImageWidgetOverlay(QString id)
    : CColorImageWidgetOverlay(id, "Color_Area.png", true)
{
}
CColorAreaImageWidgetOverlay::CColorAreaImageWidgetOverlay() : CColorImageWidgetOverlay(QString(), "Color_Area.png", false) {}

CColorListImageWidgetOverlay::CColorListImageWidgetOverlay(QString id)
    : CColorImageWidgetOverlay(id, "Color_List.png", true)
{
}
CColorListImageWidgetOverlay::CColorListImageWidgetOverlay() : CColorImageWidgetOverlay(QString(), "Color_List.png", false) {}
