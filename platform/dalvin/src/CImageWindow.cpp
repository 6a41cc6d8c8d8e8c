#include "CImageWindow.h"

#include "CImageWidget.h"

#include <CCustomScrollArea.h>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {
const double kZooms[] = {0, 0, 0.25, 0.5, 1.0, 2.0, 4.0, 8.0};
}

CImageWindow::CImageWindow(QWidget* parent) : QWidget(parent)
{
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QHBoxLayout();
    m_pInfo = new QLabel(this);
    m_pZoom = new QComboBox(this);
    m_pZoom->addItems({tr("Fit"), tr("Fit detector"), QStringLiteral("25 %"), QStringLiteral("50 %"), QStringLiteral("100 %"),
                       QStringLiteral("200 %"), QStringLiteral("400 %"), QStringLiteral("800 %")});
    // the whole image at first, whatever its size and the window's
    m_pZoom->setCurrentIndex(0);
    m_pZoom->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    bar->addWidget(m_pInfo, 1);
    bar->addWidget(m_pZoom);
    m_pScroll = new CCustomScrollArea(this);
    m_pImageWidget = new CImageWidget();
    m_pScroll->setWidget(m_pImageWidget);
    m_pScroll->setWidgetResizable(false);
    // the viewport's size, not the pane's, is what a fitted image fills; it
    // changes later than the pane's (scroll bars, a pane shown after sizing)
    m_pScroll->viewport()->installEventFilter(this);
    v->addLayout(bar);
    v->addWidget(m_pScroll, 1);
    connect(m_pZoom, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &CImageWindow::applyZoom);
    connect(m_pScroll, &CCustomScrollArea::zoomRequested, this, [this](int dir) {
        const int i = m_pZoom->currentIndex();
        m_pZoom->setCurrentIndex(qBound(2, (i < 2 ? 4 : i) + dir, m_pZoom->count() - 1));
    });
    connect(m_pImageWidget, &CImageWidget::contentResized, this, [this](QPointF originShift) {
        if (m_pZoom->currentIndex() == 0) {
            applyZoom();
            return;
        }
        // the image stays where it was on screen when the view grows before it
        m_pScroll->horizontalScrollBar()->setValue(m_pScroll->horizontalScrollBar()->value() + qRound(originShift.x()));
        m_pScroll->verticalScrollBar()->setValue(m_pScroll->verticalScrollBar()->value() + qRound(originShift.y()));
    });
    connect(m_pImageWidget, &CImageWidget::fitRequested, this, [this](QRectF box) {
        const QSize vp = m_pScroll->viewport()->size();
        if (box.width() <= 0 || box.height() <= 0) return;
        const double z = m_pImageWidget->zoom();
        const double f = qMin(vp.width() / (box.width() * 1.2), vp.height() / (box.height() * 1.2));
        m_pImageWidget->setZoom(z * f);
        const QPointF c = box.center() * f + m_pImageWidget->displayOrigin();
        m_pScroll->horizontalScrollBar()->setValue(int(c.x() - vp.width() / 2));
        m_pScroll->verticalScrollBar()->setValue(int(c.y() - vp.height() / 2));
    });
}

int CImageWindow::currentZoomIndex() const { return m_pZoom->currentIndex(); }
void CImageWindow::setZoomIndex(int index) { m_pZoom->setCurrentIndex(qBound(0, index, m_pZoom->count() - 1)); }
void CImageWindow::setInfoText(const QString& text) { m_pInfo->setText(text); }

void CImageWindow::retranslate()
{
    m_pZoom->setItemText(0, tr("Fit"));
    m_pZoom->setItemText(1, tr("Fit detector"));
}
QWidget* CImageWindow::imageViewport() const { return m_pScroll->viewport(); }
QList<QWidget*> CImageWindow::controls() const { return {m_pInfo, m_pZoom}; }

bool CImageWindow::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == m_pScroll->viewport() && e->type() == QEvent::Resize && m_pZoom->currentIndex() == 0) applyZoom();
    return QWidget::eventFilter(watched, e);
}

void CImageWindow::applyZoom()
{
    const int i = m_pZoom->currentIndex();
    // Fit shows the whole content, so it needs no scroll bar; one shown there shrank the
    // viewport, the content was fitted anew, the bar went and the viewport grew again.
    // Where regions beyond the image made the content a pixel wider at the new zoom, that
    // went on for ever and the program no longer answered.
    const Qt::ScrollBarPolicy bars = i == 0 ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded;
    if (m_pScroll->horizontalScrollBarPolicy() != bars) m_pScroll->setHorizontalScrollBarPolicy(bars);
    if (m_pScroll->verticalScrollBarPolicy() != bars) m_pScroll->setVerticalScrollBarPolicy(bars);
    if (i == 1) {
        m_pImageWidget->fitDetector(0, -1);
        return;
    }
    if (i == 0) {
        if (m_pImageWidget->image().isNull()) return;
        const QSizeF content = m_pImageWidget->contentSize();
        const QSize vp = m_pScroll->viewport()->size() - m_pImageWidget->contentMargin();
        if (vp.isEmpty()) return;
        // a hair below the exact ratio: the widget's rounded size never
        // exceeds the viewport, so no scroll bar appears to shrink it again
        m_pImageWidget->setZoom(qMin((vp.width() - 0.01) / content.width(), (vp.height() - 0.01) / content.height()));
        return;
    }
    m_pImageWidget->setZoom(kZooms[i]);
}

void CImageWindow::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    if (m_pZoom->currentIndex() == 0) applyZoom();
}
