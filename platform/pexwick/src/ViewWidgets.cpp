#include "CCustomScrollArea.h"
#include "CZoomWidget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QToolButton>
#include <QWheelEvent>

QList<double> CZoomWidget::zoomLevels()
{
    return {0.125, 0.25, 0.5, 0.75, 1.0, 1.5, 2.0, 3.0, 4.0, 6.0, 8.0, 12.0, 16.0};
}

CZoomWidget::CZoomWidget(QWidget* parent) : QWidget(parent), m_index(4)
{
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    m_out = new QToolButton(this);
    m_out->setText(QStringLiteral("-"));
    m_in = new QToolButton(this);
    m_in->setText(QStringLiteral("+"));
    m_text = new QLabel(this);
    m_text->setMinimumWidth(48);
    m_text->setAlignment(Qt::AlignCenter);
    l->addWidget(m_out);
    l->addWidget(m_text);
    l->addWidget(m_in);
    connect(m_out, &QToolButton::clicked, this, &CZoomWidget::zoomOut);
    connect(m_in, &QToolButton::clicked, this, &CZoomWidget::zoomIn);
    refresh();
}

double CZoomWidget::currentZoom() const { return zoomLevels().value(m_index, 1.0); }
int CZoomWidget::currentZoomIndex() const { return m_index; }

void CZoomWidget::setZoom(double factor)
{
    const QList<double> z = zoomLevels();
    int best = 0;
    for (int i = 1; i < z.size(); ++i)
        if (qAbs(z[i] - factor) < qAbs(z[best] - factor)) best = i;
    setZoomIndex(best);
}
void CZoomWidget::setZoomIndex(int index)
{
    index = qBound(0, index, zoomLevels().size() - 1);
    if (index == m_index) return;
    m_index = index;
    refresh();
    emit zoomChanged(currentZoom());
}
void CZoomWidget::zoomIn() { setZoomIndex(m_index + 1); }
void CZoomWidget::zoomOut() { setZoomIndex(m_index - 1); }
void CZoomWidget::refresh()
{
    m_text->setText(QString::number(currentZoom() * 100.0, 'g', 4) + QLatin1Char('%'));
    m_out->setEnabled(m_index > 0);
    m_in->setEnabled(m_index < zoomLevels().size() - 1);
}

CCustomScrollArea::CCustomScrollArea(QWidget* parent) : QScrollArea(parent)
{
    viewport()->installEventFilter(this);
    setAlignment(Qt::AlignCenter);
}

void CCustomScrollArea::wheelEvent(QWheelEvent* e)
{
    if (e->modifiers() & Qt::ControlModifier) {
        emit zoomRequested(e->angleDelta().y() > 0 ? 1 : -1);
        e->accept();
        return;
    }
    QScrollArea::wheelEvent(e);
}

bool CCustomScrollArea::eventFilter(QObject* o, QEvent* e)
{
    if (o == viewport()) {
        if (e->type() == QEvent::MouseButtonPress) {
            auto* me = static_cast<QMouseEvent*>(e);
            if (me->button() == Qt::MiddleButton) {
                m_panning = true;
                m_panStart = me->pos();
                return true;
            }
        } else if (e->type() == QEvent::MouseMove && m_panning) {
            auto* me = static_cast<QMouseEvent*>(e);
            const QPoint d = me->pos() - m_panStart;
            m_panStart = me->pos();
            horizontalScrollBar()->setValue(horizontalScrollBar()->value() - d.x());
            verticalScrollBar()->setValue(verticalScrollBar()->value() - d.y());
            return true;
        } else if (e->type() == QEvent::MouseButtonRelease && m_panning) {
            m_panning = false;
            return true;
        }
    }
    return QScrollArea::eventFilter(o, e);
}
