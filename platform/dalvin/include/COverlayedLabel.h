#pragma once
#include "Dalvin_global.h"
#include <QImage>
#include <QLabel>

// A label that shows a picture with two images drawn over it: an overlay
// (for example a model contour, transparent where empty) and a mask image
// (8-bit indexed with its colour table).
class DALVIN_EXPORT COverlayedLabel : public QLabel
{
    Q_OBJECT
public:
    explicit COverlayedLabel(QWidget* parent = nullptr);
    void setImage(const QImage& image);
    QImage image() const { return m_image; }
    void setOverlay(const QImage& overlay);
    QImage overlay() const { return m_overlay; }
    void setOverlayMaskImage(const QImage& mask);
    QImage overlayMaskImage() const { return m_mask; }
    void setScale(double scale);
    // The composed picture as shown.
    QImage composed() const;

protected:
    void paintEvent(QPaintEvent* e) override;
    QSize sizeHint() const override;

private:
    QImage m_image, m_overlay, m_mask;
    double m_dScale = 1.0;
};
