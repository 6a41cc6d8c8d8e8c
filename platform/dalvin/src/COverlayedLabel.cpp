/*
 * Shows an image with a mask and an overlay painted over it. The setters store their picture and
 * ask for a repaint; paintEvent then has composed() stack the layers and fits the result into the
 * widget. Without an image it behaves as a plain QLabel.
 */
#include "COverlayedLabel.h"

#include <QPainter>

COverlayedLabel::COverlayedLabel(QWidget* parent) : QLabel(parent) { setMinimumSize(32, 32); }

void COverlayedLabel::setImage(const QImage& image)
{
    m_image = image;
    updateGeometry();
    update();
}
void COverlayedLabel::setOverlay(const QImage& overlay)
{
    m_overlay = overlay;
    update();
}
void COverlayedLabel::setOverlayMaskImage(const QImage& mask)
{
    m_mask = mask;
    update();
}
void COverlayedLabel::setScale(double scale)
{
    // Held between 0.05 and 32, so sizeHint cannot fall to zero through a scale of 0.
    m_dScale = qBound(0.05, scale, 32.0);
    updateGeometry();
    update();
}

QImage COverlayedLabel::composed() const
{
    const QImage base = !m_image.isNull() ? m_image : (pixmap(Qt::ReturnByValue).isNull() ? QImage() : pixmap(Qt::ReturnByValue).toImage());
    if (base.isNull()) return QImage();
    QImage out = base.convertToFormat(QImage::Format_ARGB32);
    QPainter p(&out);
    // Both layers are stretched to the base image's size, mask first, so the overlay lies on top.
    if (!m_mask.isNull()) p.drawImage(out.rect(), m_mask.convertToFormat(QImage::Format_ARGB32));
    if (!m_overlay.isNull()) p.drawImage(out.rect(), m_overlay.convertToFormat(QImage::Format_ARGB32));
    return out;
}

QSize COverlayedLabel::sizeHint() const
{
    if (m_image.isNull()) return QLabel::sizeHint();
    return QSize(int(m_image.width() * m_dScale), int(m_image.height() * m_dScale));
}

void COverlayedLabel::paintEvent(QPaintEvent* e)
{
    if (m_image.isNull()) {
        QLabel::paintEvent(e);
        return;
    }
    QPainter p(this);
    const QImage img = composed();
    // Keeps the aspect ratio and centres the picture: 100x50 in a 200x200 widget is drawn 200x100,
    // 50 pixels down.
    const QSize s = img.size().scaled(size(), Qt::KeepAspectRatio);
    p.drawImage(QRect(QPoint((width() - s.width()) / 2, (height() - s.height()) / 2), s), img);
}
