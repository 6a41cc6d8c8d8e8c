/*
 * Provides a stepped zoom control and a scroll area that can be panned by mouse. Zoom state is one
 * index into either the built-in factors or a caller's list of percent and text pairs, which takes
 * over while it is not empty. Buttons and setZoom all end in setZoomIndex, which clamps, redraws
 * and then signals. The scroll area does no scaling itself: Ctrl+wheel only emits a step request,
 * while middle-button drags move its scroll bars directly.
 */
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

// Index 4 is factor 1.0 in the built-in list, so the control starts at 100%. refresh() comes last
// because it writes to the label and both buttons.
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

double CZoomWidget::currentZoom() const
{
    if (!m_levels.isEmpty()) return m_levels.value(m_index).first / 100.0;
    return zoomLevels().value(m_index, 1.0);
}

int CZoomWidget::levelCount() const { return m_levels.isEmpty() ? zoomLevels().size() : m_levels.size(); }

// Built-in factors are rounded to whole percent, so 0.125 gives 13 here although the label shows
// 12.5%.
int CZoomWidget::currentZoomPercent() const
{
    return m_levels.isEmpty() ? qRound(currentZoom() * 100.0) : m_levels.value(m_index).first;
}

void CZoomWidget::setZoomLevels(const QList<QPair<int, QString>>& levels)
{
    // Keeps the chosen step when only the texts change (a language switch).
    const bool sameSteps = levels.size() == m_levels.size();
    m_levels = levels;
    // A different number of steps makes the old index meaningless, so selection restarts at the
    // first step. No zoom signal is emitted from this method.
    if (!sameSteps) m_index = 0;
    m_index = qBound(0, m_index, qMax(0, levelCount() - 1));
    refresh();
}

void CZoomWidget::setZoomControlLabels(const QString& zoomIn, const QString& zoomOut)
{
    m_in->setText(zoomIn);
    m_out->setText(zoomOut);
}
int CZoomWidget::currentZoomIndex() const { return m_index; }

void CZoomWidget::setZoom(double factor)
{
    QList<double> z = zoomLevels();
    if (!m_levels.isEmpty()) {
        z.clear();
        for (const auto& level : qAsConst(m_levels)) z << level.first / 100.0;
    }
    int best = 0;
    // The strict comparison lets the lower step win a tie: 1.25 is equally far from 1.0 and 1.5
    // and selects 1.0.
    for (int i = 1; i < z.size(); ++i)
        if (qAbs(z[i] - factor) < qAbs(z[best] - factor)) best = i;
    setZoomIndex(best);
}
void CZoomWidget::setZoomIndex(int index)
{
    index = qBound(0, index, levelCount() - 1);
    // An unchanged index, including a step past either end, emits nothing.
    if (index == m_index) return;
    m_index = index;
    // State and label are updated before the signals, so connected slots read the new zoom.
    refresh();
    emit zoomChanged(currentZoom());
    emit zoomPercentChanged(currentZoomPercent());
}
void CZoomWidget::zoomIn() { setZoomIndex(m_index + 1); }
void CZoomWidget::zoomOut() { setZoomIndex(m_index - 1); }
void CZoomWidget::refresh()
{
    // Four significant digits keep 12.5% and 1600% exact.
    m_text->setText(m_levels.isEmpty() ? QString::number(currentZoom() * 100.0, 'g', 4) + QLatin1Char('%')
                                       : m_levels.value(m_index).second);
    m_out->setEnabled(m_index > 0);
    m_in->setEnabled(m_index < levelCount() - 1);
}

CCustomScrollArea::CCustomScrollArea(QWidget* parent) : QScrollArea(parent)
{
    viewport()->installEventFilter(this);
    setAlignment(Qt::AlignCenter);
}

void CCustomScrollArea::wheelEvent(QWheelEvent* e)
{
    if (e->modifiers() & Qt::ControlModifier) {
        // The base class is not called in this branch, so the view does not scroll while zooming.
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
            // Moving the anchor makes each delta relative to the previous event; dragging 10
            // pixels right lowers the horizontal value by 10, so the content follows the pointer.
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
