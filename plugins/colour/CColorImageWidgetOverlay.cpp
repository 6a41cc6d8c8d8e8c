#include "CColorImageWidgetOverlay.h"

#include "ByteForms.h"

#include <CCustomisationManager.h>
#include <CDalvin.h>
#include <CDalvinUtils.h>
#include <CImageWidget.h>
#include <CImageWindow.h>
#include <CMainWindow.h>
#include <CResultBar.h>
#include <CResultColor.h>
#include <CRoiUI.h>
#include <Roi.h>

#include <QPainter>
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
        auto* roi = new CRoiUI(ROI_PURPOSE_SEARCH, PluginKit::SHAPE_RECTANGLE);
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
    other->CImageWidgetOverlay::copyLater(this); // state and mask image, not a subclass's extras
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

CImageWidgetOverlay* CColorAreaImageWidgetOverlay::copy()
{
    auto* other = static_cast<CColorAreaImageWidgetOverlay*>(CColorImageWidgetOverlay::copy());
    other->m_ppSelectionImage = m_ppSelectionImage;
    return other;
}

void CColorAreaImageWidgetOverlay::setImageOverlay(QImage** images)
{
    m_ppSelectionImage = images;
    updateOverlay(m_nOverlayNumber, 17, 15, -1);
}

void CColorAreaImageWidgetOverlay::drawOverlay(QPainter* painter, int& pass)
{
    if (!m_bActive || !m_bEnabled)
        return;
    if (pass != 0 && pass != 3 && !m_ROIs.isEmpty() && m_ppSelectionImage && *m_ppSelectionImage) {
        const QImage& image = **m_ppSelectionImage;
        const float s = m_ROIs.first()->getCurrentScale();
        painter->drawImage(QRectF(m_fOverlayCol * s, m_fOverlayRow * s, image.width() * s, image.height() * s), image,
                           QRectF(image.rect()));
    }
    if (pass == 0 || pass == 3)
        m_ppSelectionImage = nullptr; // forgotten until the instance hands it again
    CImageWidgetOverlay::drawOverlay(painter, pass);
}

// The swatch is painted into the image by drawOverlay; as a widget of its own
// it must never become a window on screen.
CColorListImageWidgetOverlay::CColorListImageWidgetOverlay(QString id)
    : CColorImageWidgetOverlay(id, "Color_List.png", true), m_pResultColor(new CResultColor())
{
    m_pResultColor->setAttribute(Qt::WA_DontShowOnScreen);
}

CColorListImageWidgetOverlay::CColorListImageWidgetOverlay()
    : CColorImageWidgetOverlay(QString(), "Color_List.png", false), m_pResultColor(new CResultColor())
{
    m_pResultColor->setAttribute(Qt::WA_DontShowOnScreen);
}

CColorListImageWidgetOverlay::~CColorListImageWidgetOverlay() { delete m_pResultColor; }

QPoint CColorListImageWidgetOverlay::swatchPosition(const QRectF& rect)
{
    const int left = int(rect.left()) - 22;
    return QPoint(left > 0 ? left : int(rect.right()) + 22, int(rect.bottom()) - 16);
}

void CColorListImageWidgetOverlay::drawOverlay(QPainter* painter, int& pass)
{
    if (!m_bActive || !m_bEnabled)
        return;
    if (!m_ROIs.isEmpty() && m_pResultColor) {
        m_pResultColor->move(swatchPosition(m_ROIs.first()->mappedRect()));
        m_pResultColor->draw(painter);
    }
    CImageWidgetOverlay::drawOverlay(painter, pass);
}

void CColorListImageWidgetOverlay::showROI(int what, bool show)
{
    if (what == 4 && m_pResultColor)
        m_pResultColor->setVisible(show);
    CColorImageWidgetOverlay::showROI(what, show);
}

CImageWidgetOverlay* CColorListImageWidgetOverlay::copy()
{
    auto* other = static_cast<CColorListImageWidgetOverlay*>(CColorImageWidgetOverlay::copy());
    if (m_pResultColor && other->m_pResultColor)
        m_pResultColor->copy(other->m_pResultColor);
    connect(this, &CColorListImageWidgetOverlay::updateResultColor, other, &CColorListImageWidgetOverlay::setResultColor);
    connect(this, &CColorListImageWidgetOverlay::updateResultNumber, other,
            &CColorListImageWidgetOverlay::setResultNumber);
    return other;
}

void CColorListImageWidgetOverlay::initializeROI()
{
    CColorImageWidgetOverlay::initializeROI();
    showResultColor(true);
}

void CColorListImageWidgetOverlay::showResultBar(bool show)
{
    CImageWidgetOverlay::showResultBar(show);
    if (m_pResultColor)
        m_pResultColor->setVisible(show);
}

void CColorListImageWidgetOverlay::showResultColor(bool show)
{
    if (m_pResultColor)
        m_pResultColor->setVisible(show);
}

void CColorListImageWidgetOverlay::setResultColor(QColor color)
{
    if (!m_pResultColor)
        return;
    m_pResultColor->setColor(color);
    emit updateResultColor(color);
}

void CColorListImageWidgetOverlay::setResultNumber(int number)
{
    if (!m_pResultColor)
        return;
    m_pResultColor->setResultNumber(number);
    emit updateResultNumber(number);
}
