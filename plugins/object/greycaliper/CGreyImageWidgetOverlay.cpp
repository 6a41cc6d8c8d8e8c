/*
 * Paints the detector's overlay image over the camera image. It keeps the address of the
 * instance's image pointer, not an image, so a rebuilt image shows at the next paint and a dropped
 * one vanishes. That address must be cleared before the instance goes away.
 */
#include "CGreyImageWidgetOverlay.h"

#include <CRoiUI.h>

#include <QImage>
#include <QPainter>

CGreyImageWidgetOverlay::CGreyImageWidgetOverlay(const QString& name) : CRangeImageWidgetOverlay(name, "Gray.png", true) {}

CGreyImageWidgetOverlay::CGreyImageWidgetOverlay() : CRangeImageWidgetOverlay(QString(), "Gray.png", false) {}

CRangeImageWidgetOverlay* CGreyImageWidgetOverlay::createEmpty() const { return new CGreyImageWidgetOverlay(); }

CImageWidgetOverlay* CGreyImageWidgetOverlay::copy()
{
    auto* other = static_cast<CGreyImageWidgetOverlay*>(CRangeImageWidgetOverlay::copy());
    other->m_ppImage = m_ppImage;
    return other;
}

void CGreyImageWidgetOverlay::copyLater(CImageWidgetOverlay* other)
{
    auto* grey = qobject_cast<CGreyImageWidgetOverlay*>(other);
    // An address already set here wins over the other overlay's.
    if (!m_ppImage && grey) m_ppImage = grey->m_ppImage;
}

void CGreyImageWidgetOverlay::setImageOverlay(QImage** image)
{
    m_ppImage = image;
    updateOverlay(m_nOverlayNumber, 17, 15, -1);
}

void CGreyImageWidgetOverlay::drawOverlay(QPainter* painter, int& mode)
{
    if (!painter || !m_bActive || !m_bEnabled) return;
    // Modes 0 and 3 forget the address, so later paints show no image until setImageOverlay() is
    // called again.
    if (mode == 0 || mode == 3) {
        m_ppImage = nullptr;
    } else if (m_ppImage && *m_ppImage && !(*m_ppImage)->isNull() && roiAt(0)) {
        // Offsets and size share one scale: at 0.5, a 64 pixel wide image at column 100 is drawn
        // 32 wide at x 50.
        const double s = roiAt(0)->getCurrentScale();
        const QImage& image = **m_ppImage;
        painter->drawImage(QRectF(m_fOverlayCol * s, m_fOverlayRow * s, image.width() * s, image.height() * s), image);
    }
    CImageWidgetOverlay::drawOverlay(painter, mode);
}
