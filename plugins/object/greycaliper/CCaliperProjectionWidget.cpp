/*
 * Plots integer values as a blue curve about a middle line, with a red threshold line and an
 * optional edge marker. setData copies the values and refreshes the scale, resizeEvent refreshes
 * it again, and paintEvent works from the stored state.
 */
#include "CCaliperProjectionWidget.h"

#include "CaliperResultSupport.h"

#include <QPainter>
#include <QPaintEvent>
#include <QResizeEvent>
#include <QWidget>

#include <cmath>

using namespace CaliperResult;

CCaliperProjectionWidget::CCaliperProjectionWidget(QWidget* parent) : QWidget(parent) {}

void CCaliperProjectionWidget::setData(const int* values, int count, double threshold, double edgePosition, int direction)
{
    m_Values.clear();
    // A null pointer leaves the list empty, and then no curve is drawn.
    for (int i = 0; values && i < count; ++i) m_Values.append(values[i]);
    m_dThreshold = threshold;
    m_dEdge = edgePosition;
    m_nDirection = direction;
    updateScale();
    update();
}

void CCaliperProjectionWidget::updateScale()
{
    m_dStep = m_Values.isEmpty() ? 1.0 : double(width()) / m_Values.size();
    // Values of 100 and -100 end 5 pixels inside the borders, and the minus sign makes positive
    // values point up: at height 210 the factor is -1, so 100 lands at y 5.
    m_dScale = (height() - 10) / -200.0;
}

void CCaliperProjectionWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    updateScale();
}

void CCaliperProjectionWidget::paintEvent(QPaintEvent*)
{
    try {
        QPainter p(this);
        const double mid = height() / 2.0;
        p.drawLine(QPointF(0, mid), QPointF(width(), mid));
        if (!m_Values.isEmpty()) {
            QPolygonF line;
            line << QPointF(0, m_Values[0] * m_dScale + mid);
            // Using i + 1 makes the last value end on the right border.
            for (int i = 1; i < m_Values.size(); ++i) line << QPointF((i + 1) * m_dStep, m_Values[i] * m_dScale + mid);
            p.setPen(Qt::blue);
            p.drawPolyline(line);
        }
        p.setPen(Qt::red);
        const double t = m_dThreshold * m_dScale + mid;
        p.drawLine(QPointF(0, t), QPointF(width(), t));
        if (m_dEdge != -1) {
            p.setPen(selectedColor());
            const double x = (m_dEdge + 0.5) * m_dStep;
            p.drawLine(QPointF(x, 0), QPointF(x, height()));
        }
    } catch (...) {
        logException("CCaliperProjectionWidget::paintEvent()");
    }
}
