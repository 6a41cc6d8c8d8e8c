/*
 * Paints a small arrow at half height that shows which way a probe is searched. setDirection()
 * stores the value and asks for a repaint, and paintEvent() draws nothing for values other than 1
 * and 2.
 */
#include "CCaliperSearchDirectionWidget.h"

#include "CaliperResultSupport.h"

#include <QPainter>

#include <cmath>

using namespace CaliperResult;

CCaliperSearchDirectionWidget::CCaliperSearchDirectionWidget(QWidget* parent) : QWidget(parent)
{
    // The widget lies over the probe image, which must still get the mouse.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void CCaliperSearchDirectionWidget::setDirection(int direction)
{
    m_nDirection = direction;
    update();
}

void CCaliperSearchDirectionWidget::paintEvent(QPaintEvent*)
{
    try {
        if (m_nDirection != 1 && m_nDirection != 2) return;
        QPainter p(this);
        p.setPen(QPen(fw()->getOverlayColor(QStringLiteral("Search_ROI_Color")), 2));
        const double w = width(), h = height();
        // 1 runs from the left edge a quarter of the width inwards, 2 likewise from the right
        // edge.
        const QLineF line = m_nDirection == 1 ? QLineF(0, h / 2, w / 4, h / 2) : QLineF(w, h / 2, 3 * w / 4, h / 2);
        p.drawLine(line);
        const double length = line.length();
        // A widget of width 0 gives a line of length 0, which must not be divided by.
        if (length <= 0) return;
        double theta = std::acos(line.dx() / length);
        if (line.dy() >= 0) theta = 2 * M_PI - theta;
        const QPointF t = line.p2();
        // The head is a flat triangle with its tip at the line's end. For direction 1 theta is 2
        // pi, which puts the corners about 5.2 left of the tip and 2.6 below and above it.
        const QPointF p1 = t + QPointF(6 * std::sin(theta - M_PI / 3), 3 * std::cos(theta - M_PI / 6));
        const QPointF p2 = t + QPointF(6 * std::sin(theta - 2 * M_PI / 3), 3 * std::cos(theta - 5 * M_PI / 6));
        p.drawLine(t, p1);
        p.drawLine(t, p2);
        p.drawLine(p1, p2);
    } catch (...) {
        logException("CCaliperSearchDirectionWidget::paintEvent()");
    }
}
