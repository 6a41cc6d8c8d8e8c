/*
 * Paints the picture of selected pixels and then lets the base class draw on top of it.
 * setImageOverlay supplies the address of a picture pointer, and drawOverlay follows it at paint
 * time.
 */
#include "CColorAreaImageWidgetOverlay.h"
#include "SearchOverlay.h"

#include <CRoiUI.h>

#include <QPainter>

CColorAreaImageWidgetOverlay::CColorAreaImageWidgetOverlay(QString id)
    : CColorImageWidgetOverlay(id, "Color_Area.png", true)
{
}

CColorAreaImageWidgetOverlay::CColorAreaImageWidgetOverlay() : CColorImageWidgetOverlay(QString(), "Color_Area.png", false) {}

CImageWidgetOverlay* CColorAreaImageWidgetOverlay::copy()
{
    // The cast relies on the base copy getting its object from createEmpty, which returns this
    // class. Both overlays then share one picture address.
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
        // Position and size grow with the scale: at 0.5 a picture 200 wide at column 100 is drawn
        // from 50 with width 100.
        const float s = m_ROIs.first()->getCurrentScale();
        painter->drawImage(QRectF(m_fOverlayCol * s, m_fOverlayRow * s, image.width() * s, image.height() * s), image,
                           QRectF(image.rect()));
    }
    if (pass == 0 || pass == 3)
        m_ppSelectionImage = nullptr; // forgotten until the instance hands it again
    CImageWidgetOverlay::drawOverlay(painter, pass);
}
