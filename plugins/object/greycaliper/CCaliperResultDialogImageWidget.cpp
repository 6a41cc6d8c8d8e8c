/*
 * Paints one probe's image stretched over the whole widget, then its edge line, ray points and
 * selected ray on top. All of it comes from the referenced m_data, so a change there shows only
 * after a repaint. The scale comes from the widget's current width, which means that resizing the
 * widget is what zooms.
 */
#include "CCaliperResultDialogImageWidget.h"

#include "CaliperResultSupport.h"

#include <QPainter>

#include <cmath>

using namespace CaliperResult;

CCaliperResultDialogImageWidget::CCaliperResultDialogImageWidget(const CaliperProbeImageData& data, QWidget* parent)
    : QWidget(parent), m_data(data)
{
}

void CCaliperResultDialogImageWidget::paintEvent(QPaintEvent*)
{
    try {
        if (m_data.image.isNull()) return;
        QPainter p(this);
        // One factor serves both axes, so the marks fit the image only while the widget keeps the
        // image's aspect ratio.
        const double zoom = double(width()) / m_data.image.width();
        p.drawImage(rect(), m_data.image);
        const QColor color = m_data.pass ? fw()->getOverlayColor(QStringLiteral("Result_ROI_Color")) : QColor(Qt::red);
        // The half pixel moves a mark to the pixel's centre: at zoom 4, pixel (10, 5) lands on
        // (42, 22).
        auto display = [zoom](const QPointF& pt) { return QPointF((pt.x() + 0.5) * zoom, (pt.y() + 0.5) * zoom); };
        auto cross = [&p](const QPointF& c) {
            p.drawLine(c + QPointF(-3, 0), c + QPointF(3, 0));
            p.drawLine(c + QPointF(0, -3), c + QPointF(0, 3));
        };
        if (m_data.edgePoint != QPointF(-1, -1)) {
            p.setPen(QPen(color, 2));
            const double x = (m_data.edgePoint.x() + 0.5) * zoom;
            p.drawLine(QPointF(x, 0), QPointF(x, height()));
        }
        p.setPen(QPen(color, 3));
        for (const QPointF& pt : m_data.rayPoints) cross(display(pt));
        // A row of -1 means no selected ray. A valid row with column -1 still gets the band below,
        // but no cross.
        if (m_data.selectedPoint.y() != -1) {
            const QColor sel = selectedColor();
            p.setPen(QPen(sel, 3));
            if (m_data.selectedPoint.x() != -1) cross(display(m_data.selectedPoint));
            // Set after the crosses and the edge line, so only the hatched band is translucent.
            p.setOpacity(0.5);
            const double y = display(m_data.selectedPoint).y();
            const double half = m_data.bandHalfHeight * zoom;
            p.setPen(QPen(sel, 1));
            p.setBrush(QBrush(sel, Qt::BDiagPattern));
            p.drawRect(QRectF(0, y - half, width(), 2 * half).adjusted(1, 1, -2, -2));
        }
    } catch (...) {
        logException("CCaliperResultDialogImageWidget::paintEvent()");
    }
}
