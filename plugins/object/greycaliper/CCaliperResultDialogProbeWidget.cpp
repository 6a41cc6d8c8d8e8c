/*
 * Shows one caliper probe: its image with the search direction on top, the edge strength profile
 * below, and the zoom and ray controls. setData() copies the detector's results into m_data, which
 * the image view reads by reference, then sizes and repaints the views. Image and profile get the
 * same width from fitImage() and follow each other's horizontal scroll bar, so a column stays
 * above its profile value. The ray controls only emit searchRayChanged(); nothing here writes to
 * the detector.
 */
#include "CCaliperResultDialogProbeWidget.h"

#include <CCustomScrollArea.h>
#include <CZoomWidget.h>
#include <Dtc_Caliper.h>
#include <Image.h>

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSpinBox>

#include <cmath>

namespace {

// Percentages offered by the zoom control; 0 is the entry shown as fit and goes to fitImage()
// unchanged.
const int kZoomLevels[] = {0, 25, 50, 100, 200, 400, 800, 1600, 3200};

} // namespace

CCaliperResultDialogProbeWidget::CCaliperResultDialogProbeWidget(QWidget* parent) : QWidget(parent)
{
    // Index i maps to grey i, so the probe's bytes can be shown directly as an indexed image.
    for (int i = 0; i < 256; ++i) m_GreyTable.append(qRgb(i, i, i));
    m_pTitle = new QLabel(this);
    m_pArea = new CCustomScrollArea(this);
    m_pArea->setAlignment(Qt::AlignCenter);
    // Created without a parent because setWidget() makes the scroll area its owner. It keeps a
    // reference to m_data.
    m_pImage = new CCaliperResultDialogImageWidget(m_data);
    m_pArea->setWidget(m_pImage);
    m_pDirection = new CCaliperSearchDirectionWidget(this);
    m_pStrengthLabel = new QLabel(this);
    m_pStrength = new CCaliperResultDialogEdgeStrengthWidget(this);
    m_pZoom = new CZoomWidget(this);
    m_pZoom->setMinimumWidth(180);
    m_pRayLabel = new QLabel(this);
    m_pRay = new QSpinBox(this);
    m_pRay->setMinimum(1);
    m_pAuto = new QCheckBox(this);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setVerticalSpacing(2);
    grid->setHorizontalSpacing(0);
    grid->addWidget(m_pTitle, 0, 1);
    grid->addWidget(m_pArea, 1, 1);
    // Same cell as the image area: being created later, the direction widget lies on top, and it
    // lets mouse events through to the image.
    grid->addWidget(m_pDirection, 1, 1);
    grid->setRowMinimumHeight(2, 10);
    grid->addWidget(m_pStrengthLabel, 3, 1);
    // Spans both columns so that the scale labels fall into column 0 and the plot starts under the
    // image in column 1. This needs column 0 to be scaleRoom() wide and the horizontal spacing to
    // be 0.
    grid->addWidget(m_pStrength, 4, 0, 1, 2);
    grid->setRowMinimumHeight(5, 10);
    grid->addWidget(m_pZoom, 6, 1);
    grid->setRowMinimumHeight(7, 10);
    auto* ray = new QGridLayout();
    ray->setVerticalSpacing(2);
    ray->setHorizontalSpacing(5);
    ray->addWidget(m_pRayLabel, 0, 0);
    ray->addWidget(m_pRay, 1, 0);
    ray->addWidget(m_pAuto, 1, 1);
    ray->setColumnStretch(2, 1);
    grid->addLayout(ray, 8, 1);
    grid->setColumnMinimumWidth(0, m_pStrength->scaleRoom());

    // Spare height is shared 3 to 2 between the image and the profile.
    grid->setRowStretch(1, 3);
    grid->setRowStretch(4, 2);
    connect(m_pZoom, &CZoomWidget::zoomPercentChanged, this, &CCaliperResultDialogProbeWidget::onZoomChanged);
    // valueChanged also fires on changes made by code, which is why setData() blocks it; clicked
    // below comes from the user only.
    connect(m_pRay, QOverload<int>::of(&QSpinBox::valueChanged), this, &CCaliperResultDialogProbeWidget::onSearchRayChanged);
    connect(m_pAuto, &QCheckBox::clicked, this, &CCaliperResultDialogProbeWidget::onSearchRayAuto);
    // Image and profile scroll together; a vertical bar on one side keeps both views equally wide.
    m_pArea->verticalScrollBar()->installEventFilter(this);
    connect(m_pArea->horizontalScrollBar(), &QScrollBar::valueChanged, m_pStrength,
            &CCaliperResultDialogEdgeStrengthWidget::setSliderValue);
    // The way back of the coupling. A scroll bar emits valueChanged only when its value really
    // changes, so the two connections come to rest.
    connect(m_pStrength, &CCaliperResultDialogEdgeStrengthWidget::sliderValueChanged, m_pArea->horizontalScrollBar(),
            &QScrollBar::setValue);
    retranslate();
}

void CCaliperResultDialogProbeWidget::setTitle(const QString& title) { m_pTitle->setText(title); }

CCaliperProjectionWidget* CCaliperResultDialogProbeWidget::profile() const { return m_pStrength->plot(); }

QScrollArea* CCaliperResultDialogProbeWidget::imageArea() const { return m_pArea; }

bool CCaliperResultDialogProbeWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_pArea->verticalScrollBar()) {
        // The profile's bar policy follows the image's vertical bar as it appears and goes. The
        // event is only observed and still reaches the bar.
        if (event->type() == QEvent::Show)
            m_pStrength->scrollArea()->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        else if (event->type() == QEvent::Hide)
            m_pStrength->scrollArea()->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    return QWidget::eventFilter(watched, event);
}

void CCaliperResultDialogProbeWidget::retranslate()
{
    QList<QPair<int, QString>> levels;
    for (int z : kZoomLevels) levels << qMakePair(z, z == 0 ? tr("m_Fit") : tr("%1%").arg(z));
    {
        // Filling in the levels must not set off onZoomChanged().
        const QSignalBlocker block(m_pZoom);
        m_pZoom->setZoomLevels(levels);
    }
    m_pZoom->setZoomControlLabels(tr("m_+"), tr("m_-"));
    m_pStrengthLabel->setText(tr("m_Edge strength"));
    m_pRayLabel->setText(tr("m_Search ray"));
    m_pAuto->setText(tr("m_Auto"));
}

int CCaliperResultDialogProbeWidget::currentZoom() const { return m_pZoom->currentZoomPercent(); }

// The signal's argument is ignored; the zoom control is asked for its current value, as in
// resizeEvent().
void CCaliperResultDialogProbeWidget::onZoomChanged(int) { fitImage(currentZoom()); }

void CCaliperResultDialogProbeWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    fitImage(currentZoom());
}

void CCaliperResultDialogProbeWidget::onSearchRayChanged(int value) { emit searchRayChanged(value); }

// 0 stands for automatic choice; otherwise the spin box's ray number, counted from 1, is sent.
void CCaliperResultDialogProbeWidget::onSearchRayAuto(bool on) { emit searchRayChanged(on ? 0 : m_pRay->value()); }

void CCaliperResultDialogProbeWidget::fitImage(int zoom)
{
    // Slightly less than the area, so that a fitted image stays inside it. Without an image the
    // view takes this size.
    const QSize area = m_pArea->size() - QSize(5, 5);
    QSize size = area;
    if (!m_data.image.isNull()) {
        if (zoom > 0) {
            // Fixed zoom ignores the area: a 200 x 100 image at 50 percent becomes 100 x 50.
            size = QSize(int(zoom / 100.0 * m_data.image.width()), int(zoom / 100.0 * m_data.image.height()));
        } else {
            // Fits the image with its proportions kept: a 200 x 100 image in 400 x 300 becomes 400
            // x 200.
            size = QSizeF(m_data.image.width(), m_data.image.height()).scaled(QSizeF(area), Qt::KeepAspectRatio).toSize();
        }
    }
    m_pImage->resize(size);
    m_pStrength->setPlotWidth(float(size.width()));
}

// Takes over probe 0 or 1 of the detector. With a null detector or another index m_data stays
// reset, so the image view paints nothing.
void CCaliperResultDialogProbeWidget::setData(CDtc_Caliper* c, int p)
{
    // The blockers last until the function returns. Without them, setting the controls below would
    // emit searchRayChanged() as if the user had picked a ray.
    const QSignalBlocker blockZoom(m_pZoom);
    const QSignalBlocker blockRay(m_pRay);
    const QSignalBlocker blockAuto(m_pAuto);
    m_data.reset();
    if (c && (p == 0 || p == 1)) {
        const int type = c->m_eProbeType;
        // 1 draws an arrow from the left edge, 2 from the right edge, 0 none. For type 0 the
        // probes get 1 and 2, for type 3 both get 1, and for type 1 only the second probe has an
        // arrow.
        int direction = 0;
        if (p == 0 && (type == 0 || type == 2 || type == 3)) direction = 1;
        else if (p == 1 && (type == 0 || type == 2)) direction = 2;
        else if (p == 1 && (type == 1 || type == 3)) direction = 1;
        m_pDirection->setDirection(direction);

        // In mean distance mode the box is disabled and shown unchecked, whatever the detector's
        // flag says. The spin box below is then enabled, since it depends on the box's shown
        // state.
        m_pAuto->setEnabled(c->m_eDistanceMode != CALIPER_DISTANCE_MEAN);
        m_pAuto->setChecked(c->m_bAutoDisplayRay[p] && m_pAuto->isEnabled());
        // The maximum must be set before the value, or the spin box would clamp the new value to
        // the old range. With no rays the range stays 1 to 1.
        m_pRay->setMaximum(qMax(1, c->m_nNumRay[p]));
        m_pRay->setEnabled(!m_pAuto->isChecked());
        // The detector counts rays from 0, the spin box from 1: index 4 is shown as 5.
        m_pRay->setValue(c->m_nDisplayRay[p] + 1);

        const CImage* probe = c->ProbeImage(p);
        if (probe && probe->m_pPlane[0] && probe->m_nRows > 0 && probe->m_nCols > 0) {
            // Wraps the probe's memory without copying it. The line length is given because the
            // rows are packed, while QImage would otherwise expect them padded to 4 bytes.
            QImage wrapped(probe->m_pPlane[0], probe->m_nCols, probe->m_nRows, probe->m_nCols, QImage::Format_Indexed8);
            wrapped.setColorTable(m_GreyTable);
            // The copy owns its pixels, so painting no longer depends on the probe's buffer.
            m_data.image = wrapped.copy();
        }
        m_data.pass = c->m_bPass;
        const int rays = c->m_nNumRay[p];
        // The result arrays may be absent; the ray loop and the selected ray both need all three.
        const bool arrays = c->m_pRayFound[p] && c->m_pRayRow[p] && c->m_pRayCol[p];
        for (int i = 0; arrays && i < rays; ++i)
            if (c->m_pRayFound[p][i] && c->m_pRayCol[p][i] != -1 && c->m_pRayRow[p][i] != -1)
                m_data.rayPoints.append(QPointF(c->m_pRayCol[p][i], c->m_pRayRow[p][i]));
        const int k = c->m_nDisplayRay[p];
        // One valid coordinate is enough here, unlike for the ray points above. A ray at row 12
        // with column -1 thus keeps its band in the image.
        if (arrays && k >= 0 && k < rays && (c->m_pRayCol[p][k] != -1 || c->m_pRayRow[p][k] != -1))
            m_data.selectedPoint = QPointF(c->m_pRayCol[p][k], c->m_pRayRow[p][k]);
        m_data.bandHalfHeight = c->m_dRayHalfHeight[p];
        if (c->m_nNumValidRay[p] > 0 && c->m_dProbeCol[p] != -1 && c->m_dProbeRow[p] != -1)
            m_data.edgePoint = QPointF(c->m_dProbeCol[p], c->m_dProbeRow[p]);
        // Transition 2 turns the threshold's sign: 20 is handed to the plot as -20.
        const double t = c->m_nTransition[p] == 2 ? -c->m_dThreshold[p] : c->m_dThreshold[p];
        // With no profile the plot is emptied, but it still gets the threshold and the direction.
        if (c->m_pProfile[p] && c->m_nProfileLen[p] > 0)
            profile()->setData(c->m_pProfile[p], c->m_nProfileLen[p], t, m_data.selectedPoint.x(), direction);
        else
            profile()->setData(nullptr, 0, t, -1, direction);
    }
    // The new image may have another size, so the views are fitted again. The update() after it is
    // needed because a resize to the same size does not repaint.
    fitImage(currentZoom());
    m_pImage->update();
}
