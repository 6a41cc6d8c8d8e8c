#include "CCaliperResultDialog.h"

#include "CCaliperDetectorInfo.h"

#include <Dtc_Caliper.h>
#include <Image.h>

#include <CCustomScrollArea.h>
#include <CDalvin.h>
#include <CZoomWidget.h>
#include <CJob.h>
#include <CLogger.h>
#include <CSensor.h>

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cmath>

namespace {

CDalvin* fw() { return CDalvin::getInstance(); }

void logException(const char* where)
{
    CLogger::logMessage(QString::fromLatin1(where) + QStringLiteral(": Unknown exception"), QStringLiteral("LOG_EXCEPTION"));
}

QColor selectedColor()
{
    QColor c = fw()->getOverlayColor(QStringLiteral("Grey_Selected_Pixel_Color"));
    c.setAlpha(255);
    return c;
}

const int kZoomLevels[] = {0, 25, 50, 100, 200, 400, 800, 1600, 3200};

} // namespace

// ================================================================== profile plot

CCaliperProjectionWidget::CCaliperProjectionWidget(QWidget* parent) : QWidget(parent) {}

void CCaliperProjectionWidget::setData(const int* values, int count, double threshold, double edgePosition, int direction)
{
    m_Values.clear();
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

// ================================================================== search direction

CCaliperSearchDirectionWidget::CCaliperSearchDirectionWidget(QWidget* parent) : QWidget(parent)
{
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
        const QLineF line = m_nDirection == 1 ? QLineF(0, h / 2, w / 4, h / 2) : QLineF(w, h / 2, 3 * w / 4, h / 2);
        p.drawLine(line);
        const double length = line.length();
        if (length <= 0) return;
        double theta = std::acos(line.dx() / length);
        if (line.dy() >= 0) theta = 2 * M_PI - theta;
        const QPointF t = line.p2();
        const QPointF p1 = t + QPointF(6 * std::sin(theta - M_PI / 3), 3 * std::cos(theta - M_PI / 6));
        const QPointF p2 = t + QPointF(6 * std::sin(theta - 2 * M_PI / 3), 3 * std::cos(theta - 5 * M_PI / 6));
        p.drawLine(t, p1);
        p.drawLine(t, p2);
        p.drawLine(p1, p2);
    } catch (...) {
        logException("CCaliperSearchDirectionWidget::paintEvent()");
    }
}

// ================================================================== rectified image

CCaliperResultDialogImageWidget::CCaliperResultDialogImageWidget(const CaliperProbeImageData& data, QWidget* parent)
    : QWidget(parent), m_data(data)
{
}

void CCaliperResultDialogImageWidget::paintEvent(QPaintEvent*)
{
    try {
        if (m_data.image.isNull()) return;
        QPainter p(this);
        const double zoom = double(width()) / m_data.image.width();
        p.drawImage(rect(), m_data.image);
        const QColor color = m_data.pass ? fw()->getOverlayColor(QStringLiteral("Result_ROI_Color")) : QColor(Qt::red);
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
        if (m_data.selectedPoint.y() != -1) {
            const QColor sel = selectedColor();
            p.setPen(QPen(sel, 3));
            if (m_data.selectedPoint.x() != -1) cross(display(m_data.selectedPoint));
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

// ================================================================== edge strength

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
    m_pArea->horizontalScrollBar()->installEventFilter(this);
    connect(m_pArea->horizontalScrollBar(), &QScrollBar::valueChanged, this,
            &CCaliperResultDialogEdgeStrengthWidget::sliderValueChanged);
    setMinimumHeight(60);
}

QScrollArea* CCaliperResultDialogEdgeStrengthWidget::scrollArea() const { return m_pArea; }

void CCaliperResultDialogEdgeStrengthWidget::updatePlotHeight()
{
    int h = m_pArea->height() - 5;
    if (m_pArea->horizontalScrollBar()->isVisible()) h -= m_pArea->horizontalScrollBar()->height();
    m_pPlot->setFixedHeight(qMax(1, h));
}

void CCaliperResultDialogEdgeStrengthWidget::setPlotWidth(float width)
{
    if (width > 0) m_pPlot->setFixedWidth(int(width));
    updatePlotHeight();
    update();
}

void CCaliperResultDialogEdgeStrengthWidget::setSliderValue(int value)
{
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
    return QWidget::eventFilter(watched, event);
}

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

// ================================================================== probe page

CCaliperResultDialogProbeWidget::CCaliperResultDialogProbeWidget(QWidget* parent) : QWidget(parent)
{
    for (int i = 0; i < 256; ++i) m_GreyTable.append(qRgb(i, i, i));
    m_pTitle = new QLabel(this);
    m_pArea = new CCustomScrollArea(this);
    m_pArea->setAlignment(Qt::AlignCenter);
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
    grid->addWidget(m_pDirection, 1, 1);
    grid->setRowMinimumHeight(2, 10);
    grid->addWidget(m_pStrengthLabel, 3, 1);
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

    grid->setRowStretch(1, 3);
    grid->setRowStretch(4, 2);
    connect(m_pZoom, &CZoomWidget::zoomPercentChanged, this, &CCaliperResultDialogProbeWidget::onZoomChanged);
    connect(m_pRay, QOverload<int>::of(&QSpinBox::valueChanged), this, &CCaliperResultDialogProbeWidget::onSearchRayChanged);
    connect(m_pAuto, &QCheckBox::clicked, this, &CCaliperResultDialogProbeWidget::onSearchRayAuto);
    // Image and profile scroll together; a vertical bar on one side keeps both views equally wide.
    m_pArea->verticalScrollBar()->installEventFilter(this);
    connect(m_pArea->horizontalScrollBar(), &QScrollBar::valueChanged, m_pStrength,
            &CCaliperResultDialogEdgeStrengthWidget::setSliderValue);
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
        const QSignalBlocker block(m_pZoom);
        m_pZoom->setZoomLevels(levels);
    }
    m_pZoom->setZoomControlLabels(tr("m_+"), tr("m_-"));
    m_pStrengthLabel->setText(tr("m_Edge strength"));
    m_pRayLabel->setText(tr("m_Search ray"));
    m_pAuto->setText(tr("m_Auto"));
}

int CCaliperResultDialogProbeWidget::currentZoom() const { return m_pZoom->currentZoomPercent(); }

void CCaliperResultDialogProbeWidget::onZoomChanged(int) { fitImage(currentZoom()); }

void CCaliperResultDialogProbeWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    fitImage(currentZoom());
}

void CCaliperResultDialogProbeWidget::onSearchRayChanged(int value) { emit searchRayChanged(value); }

void CCaliperResultDialogProbeWidget::onSearchRayAuto(bool on) { emit searchRayChanged(on ? 0 : m_pRay->value()); }

void CCaliperResultDialogProbeWidget::fitImage(int zoom)
{
    const QSize area = m_pArea->size() - QSize(5, 5);
    QSize size = area;
    if (!m_data.image.isNull()) {
        if (zoom > 0) {
            size = QSize(int(zoom / 100.0 * m_data.image.width()), int(zoom / 100.0 * m_data.image.height()));
        } else {
            size = QSizeF(m_data.image.width(), m_data.image.height()).scaled(QSizeF(area), Qt::KeepAspectRatio).toSize();
        }
    }
    m_pImage->resize(size);
    m_pStrength->setPlotWidth(float(size.width()));
}

void CCaliperResultDialogProbeWidget::setData(CDtc_Caliper* c, int p)
{
    const QSignalBlocker blockZoom(m_pZoom);
    const QSignalBlocker blockRay(m_pRay);
    const QSignalBlocker blockAuto(m_pAuto);
    m_data.reset();
    if (c && (p == 0 || p == 1)) {
        const int type = c->m_eProbeType;
        int direction = 0;
        if (p == 0 && (type == 0 || type == 2 || type == 3)) direction = 1;
        else if (p == 1 && (type == 0 || type == 2)) direction = 2;
        else if (p == 1 && (type == 1 || type == 3)) direction = 1;
        m_pDirection->setDirection(direction);

        m_pAuto->setEnabled(c->m_eDistanceMode != CALIPER_DISTANCE_MEAN);
        m_pAuto->setChecked(c->m_bAutoDisplayRay[p] && m_pAuto->isEnabled());
        m_pRay->setMaximum(qMax(1, c->m_nNumRay[p]));
        m_pRay->setEnabled(!m_pAuto->isChecked());
        m_pRay->setValue(c->m_nDisplayRay[p] + 1);

        const CImage* probe = c->ProbeImage(p);
        if (probe && probe->m_pPlane[0] && probe->m_nRows > 0 && probe->m_nCols > 0) {
            QImage wrapped(probe->m_pPlane[0], probe->m_nCols, probe->m_nRows, probe->m_nCols, QImage::Format_Indexed8);
            wrapped.setColorTable(m_GreyTable);
            m_data.image = wrapped.copy();
        }
        m_data.pass = c->m_bPass;
        const int rays = c->m_nNumRay[p];
        const bool arrays = c->m_pRayFound[p] && c->m_pRayRow[p] && c->m_pRayCol[p];
        for (int i = 0; arrays && i < rays; ++i)
            if (c->m_pRayFound[p][i] && c->m_pRayCol[p][i] != -1 && c->m_pRayRow[p][i] != -1)
                m_data.rayPoints.append(QPointF(c->m_pRayCol[p][i], c->m_pRayRow[p][i]));
        const int k = c->m_nDisplayRay[p];
        if (arrays && k >= 0 && k < rays && (c->m_pRayCol[p][k] != -1 || c->m_pRayRow[p][k] != -1))
            m_data.selectedPoint = QPointF(c->m_pRayCol[p][k], c->m_pRayRow[p][k]);
        m_data.bandHalfHeight = c->m_dRayHalfHeight[p];
        if (c->m_nNumValidRay[p] > 0 && c->m_dProbeCol[p] != -1 && c->m_dProbeRow[p] != -1)
            m_data.edgePoint = QPointF(c->m_dProbeCol[p], c->m_dProbeRow[p]);
        const double t = c->m_nTransition[p] == 2 ? -c->m_dThreshold[p] : c->m_dThreshold[p];
        if (c->m_pProfile[p] && c->m_nProfileLen[p] > 0)
            profile()->setData(c->m_pProfile[p], c->m_nProfileLen[p], t, m_data.selectedPoint.x(), direction);
        else
            profile()->setData(nullptr, 0, t, -1, direction);
    }
    fitImage(currentZoom());
    m_pImage->update();
}

// ================================================================== dialog

CCaliperResultDialog::CCaliperResultDialog(QWidget* parent) : QDialog(parent)
{
    m_pPage[0] = new CCaliperResultDialogProbeWidget(this);
    m_pPage[1] = new CCaliperResultDialogProbeWidget(this);
    m_pOk = new QPushButton(this);
    auto* pages = new QHBoxLayout();
    pages->setContentsMargins(5, 5, 5, 5);
    pages->setSpacing(5);
    pages->addWidget(m_pPage[0]);
    pages->addWidget(m_pPage[1]);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    buttons->addWidget(m_pOk);
    auto* column = new QVBoxLayout(this);
    column->addLayout(pages);
    column->addLayout(buttons);
    setMinimumSize(600, 500);
    retranslate();
    for (auto* page : m_pPage) connect(page, &CCaliperResultDialogProbeWidget::searchRayChanged, this, &CCaliperResultDialog::onSearchRayChanged);
    connect(m_pOk, &QPushButton::clicked, this, &QDialog::accept);
}

void CCaliperResultDialog::setTitles()
{
    setWindowTitle(tr("m_Caliper results") + QStringLiteral(" - ") + m_strName);
    for (int i = 0; i < 2; ++i) m_pPage[i]->setTitle(tr("m_Probe %1").arg(m_nProbeType == CALIPER_ONE_ROI_DISTANCE ? 1 : i + 1));
}

void CCaliperResultDialog::retranslate()
{
    m_pOk->setText(tr("m_Ok"));
    setTitles();
    for (auto* page : m_pPage) page->retranslate();
}

void CCaliperResultDialog::setData(CDtc_Caliper* caliper, const QString& name)
{
    if (!caliper) return;
    m_strName = name;
    m_nProbeType = caliper->m_eProbeType;
    setTitles();
    for (int i = 0; i < 2; ++i) m_pPage[i]->setData(caliper, i);
    m_pPage[0]->setVisible(m_nProbeType != CALIPER_ONE_ROI_DISTANCE);
}

void CCaliperResultDialog::onSearchRayChanged(int ray)
{
    const int i = sender() == m_pPage[0] ? 0 : sender() == m_pPage[1] ? 1 : -1;
    if (i < 0) return;
    CSensor* sensor = fw()->sensor();
    CJob* job = sensor ? sensor->activeJob() : nullptr;
    auto* info = job ? qobject_cast<CCaliperDetectorInfo*>(job->getCurrentDetector()) : nullptr;
    if (!info || !info->caliper()) return;
    info->caliper()->m_bAutoDisplayRay[i] = ray == 0;
    if (ray > 0) info->caliper()->m_nDisplayRay[i] = ray - 1;
    emit dataChanged();
}

void CCaliperResultDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_Geometry.isNull()) setGeometry(m_Geometry);
}

void CCaliperResultDialog::hideEvent(QHideEvent* event)
{
    m_Geometry = geometry();
    QDialog::hideEvent(event);
}
