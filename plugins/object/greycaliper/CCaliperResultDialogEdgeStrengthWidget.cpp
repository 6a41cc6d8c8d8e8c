/*
 * Places a scrollable projection plot beside fixed scale labels. Resizing, a new plot width and
 * the scroll bar appearing or vanishing all lead to updatePlotHeight, which fits the plot to the
 * visible height. Scrolling is passed on through sliderValueChanged, and setSliderValue sets the
 * position from outside.
 */
#include "CCaliperResultDialogEdgeStrengthWidget.h"

#include "CaliperResultSupport.h"

#include <CCustomScrollArea.h>

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>

#include <cmath>

using namespace CaliperResult;

CCaliperResultDialogEdgeStrengthWidget::CCaliperResultDialogEdgeStrengthWidget(QWidget* parent) : QWidget(parent)
{
    m_pArea = new CCustomScrollArea(this);
    m_pArea->setAlignment(Qt::AlignCenter);
    m_pArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pPlot = new CCaliperProjectionWidget();
    m_pArea->setWidget(m_pPlot);
    // Room for the scale labels left of the plot: at least 30 pixels, more when "-100" needs it.
    QFont bold = font();
    bold.setBold(true);
    m_nScaleRoom = qMax(30, QFontMetrics(bold).horizontalAdvance(QStringLiteral("-100")) + 8);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addSpacing(m_nScaleRoom);
    row->addWidget(m_pArea);
    // The bar can appear or vanish without this widget being resized, so its show and hide events
    // have to be watched separately.
    m_pArea->horizontalScrollBar()->installEventFilter(this);
    connect(m_pArea->horizontalScrollBar(), &QScrollBar::valueChanged, this,
            &CCaliperResultDialogEdgeStrengthWidget::sliderValueChanged);
    setMinimumHeight(60);
}

QScrollArea* CCaliperResultDialogEdgeStrengthWidget::scrollArea() const { return m_pArea; }

// Fits the plot into the area, since there is no vertical scroll bar: an area of 100 with a
// visible bar of 15 leaves 80. The minimum of 1 covers an area that is still too small.
void CCaliperResultDialogEdgeStrengthWidget::updatePlotHeight()
{
    int h = m_pArea->height() - 5;
    if (m_pArea->horizontalScrollBar()->isVisible()) h -= m_pArea->horizontalScrollBar()->height();
    m_pPlot->setFixedHeight(qMax(1, h));
}

void CCaliperResultDialogEdgeStrengthWidget::setPlotWidth(float width)
{
    // A width of zero or less keeps the previous one; fractions are cut off.
    if (width > 0) m_pPlot->setFixedWidth(int(width));
    updatePlotHeight();
    update();
}

void CCaliperResultDialogEdgeStrengthWidget::setSliderValue(int value)
{
    // Blocks this widget and not the scroll bar: the area still needs the bar's signal to move the
    // plot, while this widget emits nothing.
    const QSignalBlocker block(this);
    m_pArea->horizontalScrollBar()->setValue(value);
}

void CCaliperResultDialogEdgeStrengthWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    updatePlotHeight();
}

bool CCaliperResultDialogEdgeStrengthWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_pArea->horizontalScrollBar() && (event->type() == QEvent::Show || event->type() == QEvent::Hide))
        updatePlotHeight();
    // The event is only observed and goes on to the bar as usual.
    return QWidget::eventFilter(watched, event);
}

// The outer labels sit 5 pixels inside the plot, matching the margin that
// CCaliperProjectionWidget::updateScale leaves for 100 and -100. The x position depends on the
// area, not the plot, so labels stay put while scrolling.
QList<QPair<QString, QPoint>> CCaliperResultDialogEdgeStrengthWidget::scaleLabels() const
{
    const QRect plot(m_pPlot->mapTo(this, QPoint(0, 0)), m_pPlot->size());
    // Centred in the room left of the scroll area, where the area cannot cover them.
    const int x = m_pArea->x() / 2;
    return {{QStringLiteral("100"), QPoint(x, plot.top() + 5)},
            {QStringLiteral("0"), QPoint(x, plot.top() + plot.height() / 2)},
            {QStringLiteral("-100"), QPoint(x, plot.bottom() - 5)}};
}

void CCaliperResultDialogEdgeStrengthWidget::paintEvent(QPaintEvent*)
{
    try {
        QPainter p(this);
        QFont bold = p.font();
        bold.setBold(true);
        p.setFont(bold);
        const QFontMetrics metrics(bold);
        for (const auto& label : scaleLabels()) {
            QRect box = metrics.boundingRect(label.first).adjusted(-2, -2, 2, 2);
            box.moveCenter(label.second);
            p.drawText(box, Qt::AlignCenter, label.first);
        }
    } catch (...) {
        logException("CCaliperResultDialogEdgeStrengthWidget::paintEvent()");
    }
}
