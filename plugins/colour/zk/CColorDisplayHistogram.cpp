/*
 * Plots one histogram per channel of a colour model in a dialog and lets the user drag markers for
 * a range or a single value. updateData() sets the model, the active channels and the curves;
 * setData() places a channel's markers. Markers are kept as channel values, while the plots work
 * in 256 bins, so values are converted on the way to and from the screen. A drag runs from press
 * through move to release, and valueChanged() is emitted on release. An inverted range is held as
 * a minimum greater than the maximum.
 */
#include "CColorDisplayHistogram.h"
#include "MyZoomer.h"

#include <CColorSpecific.h>
#include <CDalvin.h>
#include <CDetectorInfo.h>
#include <CDisplayHistogram.h>
#include <ChannelHistogram.h>
#include <CJob.h>
#include <CSensor.h>
#include <Detector.h>
#include <Roi.h>
#include <Transformation.h>

#include <QCoreApplication>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <qwt_legend.h>
#include <qwt_scale_map.h>

#include <algorithm>

namespace zk {

namespace {

constexpr int kBins = 256;

// The context is the class name without the zk namespace, and the translation entries must carry
// the same.
QString trDialog(const char* key) { return QCoreApplication::translate("CColorDisplayHistogram", key); }

struct Stop
{
    double at;
    QColor colour;
};

// Colour stops of the curve of plot i for a colour model (bands take the same hues).
QVector<Stop> curveStops(TColor model, int plot)
{
    switch (model) {
    case COLOR_RGB:
        return {{0.0, plot == 0 ? QColor(Qt::red) : plot == 1 ? QColor(Qt::green) : QColor(Qt::blue)}};
    case COLOR_HSV:
        // Hue is circular, so its scale starts and ends in red.
        if (plot == 0)
            return {{0.0, Qt::red},     {0.16666, Qt::yellow},  {0.33333, Qt::green}, {0.5, Qt::cyan},
                    {0.66666, Qt::blue}, {0.83333, Qt::magenta}, {1.0, Qt::red}};
        return {{0.0, plot == 1 ? QColor(Qt::white) : QColor(Qt::black)}};
    case COLOR_LAB:
        if (plot == 0) return {{0.0, Qt::black}};
        if (plot == 1) return {{0.0, Qt::green}, {1.0, Qt::red}};
        return {{0.0, Qt::blue}, {1.0, Qt::yellow}};
    default:
        return {};
    }
}

} // namespace

CColorDisplayHistogram::CColorDisplayHistogram(QWidget* parent) : QDialog(parent)
{
    auto* layout = new QVBoxLayout(this);
    // The 30 pixels between the plots and under the last one hold the marker bars and numbers that
    // paintEvent() draws.
    layout->setSpacing(30);
    layout->setContentsMargins(12, 12, 12, 30);
    for (int i = 0; i < 4; ++i) {
        CDisplayHistogram* p = new CDisplayHistogram(this);
        m_apPlots[i] = p;
        p->setCurveCounter(1);
        p->setAxesVisible(false, false);
        p->setAxisAutoScale(QwtPlot::yLeft, true);
        p->setRectangleLength(1);
        p->setLegendAttribute(1, true);
        p->setLegendEnabled(true);
        p->setCanvasBackground(QColor(205, 202, 187));
        p->canvas()->setCursor(Qt::ArrowCursor);
        p->setMinimumHeight(40);
        m_apZoomers[i] = new MyZoomer(p->canvas());
        m_adBinScale[i] = 1.0;
        m_anRangeLower[i] = 0;
        layout->addWidget(p);
        connect(p, &CDisplayHistogram::legendChecked, this, &CColorDisplayHistogram::showValueChannel);
        connect(m_apZoomers[i], &MyZoomer::mouseMoved, this, &CColorDisplayHistogram::onMouseMoveOnCanvas);
    }
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::gray);
    setPalette(pal);
    setAutoFillBackground(true);
    // Walks all four plots and zoomers, so it has to follow the loop.
    configureForColorModel(COLOR_RGB);
    setMinimumSize(320, 240);
    resize(500, 500);
}

CColorDisplayHistogram::~CColorDisplayHistogram()
{
    // The zoomers go while the canvases they were built on still exist; the plots are child
    // widgets and are deleted later by the base destructor.
    for (MyZoomer*& z : m_apZoomers) {
        delete z;
        z = nullptr;
    }
}

bool CColorDisplayHistogram::event(QEvent* e) { return QWidget::event(e); }

// Assigns the model's channels to the plots in order, hides the plots left over and works out each
// channel's scale from values to bins. The title needs a detector and is left alone without one.
void CColorDisplayHistogram::configureForColorModel(TColor model)
{
    m_eColorModel = model;
    if (m_pDetectorInfo)
        setWindowTitle(CColorSpecific::getColorModelName(model, true) + QStringLiteral("-") + trDialog("m_Histogram")
                       + trDialog(" ") + m_pDetectorInfo->name());
    const QList<TChannel> list = CColorSpecific::getChannelList(model, true);
    const QString shortName = CColorSpecific::getColorModelName(model, false);
    for (int i = 0; i < 4; ++i) {
        const TChannel channel = i < list.size() ? list[i] : CHANNEL_NONE;
        MyZoomer* z = m_apZoomers[i];
        z->setChannel(channel);
        m_apPlots[i]->setAxisScale(QwtPlot::xBottom, 0, kBins);
        z->setBinRange(0, kBins);
        const QString letter = i < shortName.size() ? QString(shortName.at(i)) : QString();
        m_apPlots[i]->setCurveName(0, letter);
        z->setChannelLabel(letter);
        m_apPlots[i]->setRectangleActive(0, z->channelEnabled() && m_aMarkers[i].m_bRangeShown);
        m_apPlots[i]->setVisible(i < list.size());
        // Bounds for a plot without a channel, giving 256 / 255, about 1.004 bins per value.
        float lower = 0, upper = 255;
        if (channel != CHANNEL_NONE) CColorSpecific::getChannelRange(channel, 1, lower, upper);
        // A channel from 0 to 180 gets 256 / 180, about 1.42 bins per value. An empty range gets
        // 1.0, which avoids dividing by zero.
        m_adBinScale[i] = upper > lower ? kBins / double(upper - lower) : 1.0;
        m_anRangeLower[i] = int(lower);
    }
    applyColours();
    update();
}

void CColorDisplayHistogram::applyColours()
{
    const double width = m_apPlots[0]->width(), height = m_apPlots[0]->height();
    // Grows slightly with the plot area: 500 x 100 pixels give 50000 / 1.5e6 + 0.9488, about 0.98.
    m_dPenWidth = width * height / 1.5e6 + 0.9488;
    for (int i = 0; i < 3; ++i) {
        CDisplayHistogram* p = m_apPlots[i];
        const QWidget* legend = p->legend();
        // The gradient spans the plot without its legend; at least 1 keeps it from having no
        // length in a very narrow plot.
        const double right = qMax(1.0, double(p->width() - (legend ? legend->width() : 0)));
        QLinearGradient curve(0, 0, right, 0), band(0, 0, right, 0);
        for (const Stop& s : curveStops(m_eColorModel, i)) {
            curve.setColorAt(s.at, s.colour);
            QColor b = s.colour;
            b.setAlpha(50);
            band.setColorAt(s.at, b);
        }
        p->setCurveColor(0, QBrush(curve), m_dPenWidth);
        p->setRectangleColor(0, QBrush(band));
    }
    for (int i = 0; i < 4; ++i)
        if (m_aMarkers[i].m_bRangeShown) refreshBand(i);
}

void CColorDisplayHistogram::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    // The gradients and pen width are worked out from pixel sizes, so a new size needs new ones.
    applyColours();
    update();
}

void CColorDisplayHistogram::showChannels(const bool active[4])
{
    for (int i = 0; i < 4; ++i) {
        m_apPlots[i]->setCurveVisible(0, active[i]);
        m_apPlots[i]->setRectangleActive(0, active[i] && m_aMarkers[i].m_bRangeShown);
        if (!active[i]) {
            // Both flags are dropped, so switching the channel on again brings back the curve but
            // no markers; setData() has to show them.
            m_aMarkers[i].m_bRangeShown = m_aMarkers[i].m_bValueShown = false;
            m_apPlots[i]->setRectangleActive(0, false);
        }
        m_apZoomers[i]->setChannelEnabled(active[i]);
        m_apPlots[i]->replot();
    }
    update();
}

int CColorDisplayHistogram::binToValue(int channel, int bin) const
{
    // An unknown channel gives -1 here and -2 in valueToBin().
    return channel >= 0 && channel < 4 ? m_apZoomers[channel]->binToValue(bin) : -1;
}

int CColorDisplayHistogram::valueToBin(int channel, int value) const
{
    return channel >= 0 && channel < 4 ? m_apZoomers[channel]->valueToBin(value) : -2;
}

void CColorDisplayHistogram::refreshBand(int channel)
{
    const Marker& m = m_aMarkers[channel];
    CDisplayHistogram* p = m_apPlots[channel];
    const int a = valueToBin(channel, m.m_nMin), b = valueToBin(channel, m.m_nMax);
    // from zero to far above any count: the band covers the plot's full height
    QRectF band(QPointF(0, 0), QPointF(p->width(), 1e9));
    // The smaller bin goes left, so an inverted range, kept with its minimum above its maximum,
    // still gives a proper band.
    band.setLeft(qMin(a, b));
    band.setRight(qMax(a, b));
    p->setRectangleData(0, band);
    p->setRectangleActive(0, m.m_bRangeShown && m_apZoomers[channel]->channelEnabled());
    p->replot();
}

void CColorDisplayHistogram::setData(int channel, float min, float max, float value, bool rangeMode, bool shown,
                                     bool inverted)
{
    if (channel < 0 || channel > 3) {
        update();
        return;
    }
    // The swap is how inversion is stored: 50 to 200 inverted becomes minimum 200 and maximum 50,
    // and release() reads the flag back from that order.
    if (inverted) std::swap(min, max);
    Marker& m = m_aMarkers[channel];
    m.m_nMin = qRound(min);
    m.m_nMax = qRound(max);
    m.m_nValue = qRound(value);
    // A channel shows either the two range markers or the single value marker, never both.
    m.m_bRangeShown = shown && rangeMode;
    m.m_bValueShown = shown && !rangeMode;
    m_apPlots[channel]->setVisible(shown && m_apZoomers[channel]->channel() != CHANNEL_NONE);
    refreshBand(channel);
    m_apPlots[channel]->setRectangleActive(0, rangeMode && shown);
    m_apPlots[channel]->replot();
    update();
}

// Remembers the detector even when only results changed or none is given; the curve update
// compares against it. COLOR_SINGLE is plotted as RGB.
void CColorDisplayHistogram::updateData(CDetectorInfo* info, bool resultsOnly)
{
    m_pDetectorInfo = info;
    if (!info || resultsOnly || !info->detector()) return;
    CDetector* d = info->detector();
    // The plots take the model first, so that the curves are computed in it.
    configureForColorModel(d->m_eColor == COLOR_SINGLE ? COLOR_RGB : d->m_eColor);
    showChannels(d->m_abChannelActive);
    updateHistogramCurveData(info);
}

void CColorDisplayHistogram::updateHistogramCurveData(CDetectorInfo* info)
{
    // Nothing is computed for a hidden dialog, so curves appear only with an update made while it
    // is visible.
    if (!isVisible() || !info || !info->detector()) return;
    CSensor* sensor = CDalvin::getInstance()->sensor();
    CJob* job = sensor ? sensor->activeJob() : nullptr;
    if (!job) return;
    QMap<TChannel, unsigned char*> planes;
    CImage* image = CJob::generateImageFromChannels(planes, m_eColorModel, CHANNEL_NONE);
    if (image) {
        CTransformation pose = job->transformation();
        updateHistogramCurveData(info, image, &pose);
        delete image;
    }
    // Runs whether or not an image came back, since the planes are released separately from it.
    CJob::destroyGeneratedChannels(planes);
}

void CColorDisplayHistogram::updateHistogramCurveData(CDetectorInfo* info, CImage* image, CTransformation* pose)
{
    // Curves of a detector other than the one last passed to updateData() are refused, as the
    // plots are set up for that one.
    if (!isVisible() || !info || info != m_pDetectorInfo || !image || !info->detector()) return;
    CRoi* roi = info->detector()->GetRoi(0);
    if (!roi) return;
    // The detectors' own sampling: a free shape counts only its masked cells.
    CChannelHistogram* histograms[4] = {nullptr, nullptr, nullptr, nullptr};
    // Fills entries with histograms that this method must delete; an entry left null keeps that
    // plot's curve as it was.
    CalcRoiColorHistogram(image, pose, roi, histograms);
    for (int k = 0; k < 4; ++k) {
        if (!histograms[k]) continue;
        setChannelCurve(k, histograms[k]->GetBins(false), histograms[k]->GetNumBins());
        delete histograms[k];
    }
}

void CColorDisplayHistogram::setChannelCurve(int channel, const int* counts, int count)
{
    if (channel < 0 || channel > 3 || !counts) return;
    // Counts past the 256th are ignored, as the x axis ends there.
    m_apPlots[channel]->setCurveData(0, counts, qMin(count, kBins));
    m_apPlots[channel]->replot();
    update();
}

QVector<double> CColorDisplayHistogram::curve(int channel) const
{
    return channel >= 0 && channel < 4 ? m_apPlots[channel]->curveData(0) : QVector<double>();
}

int CColorDisplayHistogram::plotIndexAt(const QPoint& pos) const
{
    for (int i = 0; i < 4; ++i) {
        if (!m_apPlots[i]->isVisible()) continue;
        // The hit area reaches 20 pixels below the plot, so the marker bars drawn there can be
        // grabbed; the 30 pixel gap keeps it off the next plot.
        if (m_apPlots[i]->geometry().adjusted(0, 0, 0, 20).contains(pos)) return i;
    }
    return -1;
}

QPointF CColorDisplayHistogram::mapToPlot(int channel, const QPointF& pos) const
{
    const CDisplayHistogram* p = m_apPlots[channel];
    // Goes from dialog to canvas coordinates: with the plot at x 12 and its canvas at 8 inside it,
    // dialog x 120 becomes 100 before the scale maps it to a bin.
    const QPointF inCanvas = pos - QPointF(p->pos()) - QPointF(p->canvas()->pos());
    const QwtScaleMap xMap = p->canvasMap(QwtPlot::xBottom), yMap = p->canvasMap(QwtPlot::yLeft);
    return QPointF(xMap.invTransform(inCanvas.x()), yMap.invTransform(inCanvas.y()));
}

int CColorDisplayHistogram::binToX(int channel, int bin) const
{
    const CDisplayHistogram* p = m_apPlots[channel];
    return qRound(p->canvasMap(QwtPlot::xBottom).transform(bin)) + p->canvas()->x() + p->x();
}

int CColorDisplayHistogram::plotBottom(int channel) const { return m_apPlots[channel]->geometry().bottom(); }

QList<int> CColorDisplayHistogram::markerPositions(int channel) const
{
    if (channel < 0 || channel > 3) return {};
    const Marker& m = m_aMarkers[channel];
    // Shifts by the channel's lower bound, then scales: in a channel from -128 to 128 the scale is
    // 1.0 and value 0 lands in bin 128.
    auto x = [&](int marker) { return binToX(channel, int((marker - m_anRangeLower[channel]) * m_adBinScale[channel])); };
    return {x(m.m_nMin), x(m.m_nMax), x(m.m_nValue)};
}

// x is the bar's position; the arrow starts 2 pixels beside it, so at 100 a right arrow runs from
// 102 to 109.
void CColorDisplayHistogram::drawMarkerArrow(QPainter& painter, int x, int y, bool pointsRight) const
{
    // A 7 x 2 stem one pixel below the bar's centre with two 3-pixel head strokes.
    const int stemY = y + 6;
    if (pointsRight) {
        painter.drawRect(x + 2, stemY, 7, 2);
        painter.drawLine(x + 9, stemY + 1, x + 6, stemY - 2);
        painter.drawLine(x + 9, stemY + 1, x + 6, stemY + 4);
    } else {
        painter.drawRect(x - 9, stemY, 7, 2);
        painter.drawLine(x - 9, stemY + 1, x - 6, stemY - 2);
        painter.drawLine(x - 9, stemY + 1, x - 6, stemY + 4);
    }
}

// Draws in the gaps below the plots, because the plots, as child widgets, cover whatever the
// dialog paints behind them.
void CColorDisplayHistogram::paintEvent(QPaintEvent* e)
{
    QDialog::paintEvent(e);
    QPainter painter(this);
    painter.setPen(QPen(Qt::black));
    QFont bold = font();
    bold.setBold(true);
    painter.setFont(bold);
    const QList<TChannel> list = CColorSpecific::getChannelList(m_eColorModel, true);
    const QFontMetrics metrics(bold);
    for (int i = 0; i < list.size() && i < 4; ++i) {
        if (!m_apZoomers[i]->channelEnabled() || !m_apPlots[i]->isVisible()) continue;
        const QColor colour = CColorSpecific::getChannelColor(list[i]);
        const int y = plotBottom(i);
        const Marker& m = m_aMarkers[i];
        const QList<int> xs = markerPositions(i);
        auto bar = [&](int x, int value, int arrow) {
            painter.setPen(QPen(Qt::black));
            painter.setBrush(QBrush(colour));
            painter.drawRect(x - 1, y, 2, 10);
            if (arrow != 0) drawMarkerArrow(painter, x, y, arrow > 0);
            const QString text = QString::number(value);
            const int w = metrics.horizontalAdvance(text) + 6;
            QRect box(x - w / 2, y + 11, w, metrics.height());
            if (value < 0) box.setLeft(box.left() - 5);
            painter.setPen(QPen(colour));
            painter.drawText(box, Qt::AlignCenter, text);
        };
        if (m.m_bRangeShown) {
            // The arrows show the side that counts: inward between 50 and 200, outward when
            // inverted, as the minimum then stands on the right.
            bar(xs.at(0), m.m_nMin, +1);
            bar(xs.at(1), m.m_nMax, -1);
        }
        if (m.m_bValueShown) bar(xs.at(2), m.m_nValue, 0);
    }
}

CColorDisplayHistogram::CatchBin CColorDisplayHistogram::nearestMarker(int channel, int value, int* distance) const
{
    const Marker& m = m_aMarkers[channel];
    int best = 1000;
    CatchBin which = CatchNone;
    auto consider = [&](bool shown, int marker, CatchBin candidate) {
        // Strictly nearer wins, so the first one checked takes a tie: with 50 and 60 shown, a
        // click at 55 catches the minimum.
        if (shown && qAbs(marker - value) < best) {
            best = qAbs(marker - value);
            which = candidate;
        }
    };
    consider(m.m_bRangeShown, m.m_nMin, CatchMin);
    consider(m.m_bRangeShown, m.m_nMax, CatchMax);
    consider(m.m_bValueShown, m.m_nValue, CatchValue);
    if (distance) *distance = best;
    return which;
}

void CColorDisplayHistogram::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) return;
    const int channel = plotIndexAt(e->pos());
    if (channel < 0) return;
    m_bDragging = true;
    m_apPlots[channel]->setDragging(true);
    const int value = binToValue(channel, qRound(mapToPlot(channel, e->pos()).x()));
    m_apPlots[channel]->canvas()->setCursor(Qt::SizeHorCursor);
    // The press need not be close to a marker: with markers at 50 and 200, a press at 120 takes
    // the one at 50. A disabled channel catches nothing, so its release emits nothing.
    m_aMarkers[channel].m_eCatch = m_apZoomers[channel]->channelEnabled() ? nearestMarker(channel, value, nullptr) : CatchNone;
    m_nActiveChannel = channel;
}

void CColorDisplayHistogram::mouseMoveEvent(QMouseEvent* e)
{
    if (!m_bDragging || m_nActiveChannel < 0 || m_nActiveChannel > 3) return;
    const int channel = m_nActiveChannel;
    CDisplayHistogram* p = m_apPlots[channel];
    const double x = mapToPlot(channel, e->pos()).x();
    QPen pen = p->linePen();
    pen.setWidthF(m_dPenWidth);
    p->setLinePen(pen);
    p->setLine(x);
    const int value = binToValue(channel, qRound(x));
    Marker& m = m_aMarkers[channel];
    // A bound may be dragged past the other one: moving the minimum from 50 to 220 over a maximum
    // of 200 makes the range inverted.
    if (m.m_eCatch == CatchMin) m.m_nMin = value;
    else if (m.m_eCatch == CatchMax) m.m_nMax = value;
    else if (m.m_eCatch == CatchValue) m.m_nValue = value;
    if (m.m_eCatch == CatchMin || m.m_eCatch == CatchMax) {
        QRectF band = p->getRectangleData(0);
        if (m.m_eCatch == CatchMin) band.setLeft(valueToBin(channel, value));
        else band.setRight(valueToBin(channel, value));
        p->setRectangleData(0, band);
    }
    p->replot();
    update();
}

void CColorDisplayHistogram::release(int channel)
{
    Marker& m = m_aMarkers[channel];
    // Reports the bounds in rising order plus the inversion flag: minimum 220 and maximum 200
    // become 200, 220 and true.
    if (m.m_eCatch == CatchMin || m.m_eCatch == CatchMax)
        emit valueChanged(m.m_eCatch, channel, qMin(m.m_nMin, m.m_nMax), qMax(m.m_nMin, m.m_nMax), m.m_nMax < m.m_nMin);
    else if (m.m_eCatch == CatchValue)
        emit valueChanged(CatchValue, channel, m.m_nValue);
    m.m_eCatch = CatchNone;
    m_apPlots[channel]->setDragging(false);
    m_apPlots[channel]->canvas()->unsetCursor();
    m_apPlots[channel]->replot();
}

void CColorDisplayHistogram::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton && m_nActiveChannel >= 0 && m_nActiveChannel < 4) release(m_nActiveChannel);
    m_bDragging = false;
    m_nActiveChannel = -1;
    update();
}

void CColorDisplayHistogram::dragMarker(int channel, CatchBin which, int value)
{
    if (channel < 0 || channel > 3 || which == CatchNone) return;
    Marker& m = m_aMarkers[channel];
    m.m_eCatch = which;
    // Going to a bin and back rounds the value to one that a mouse drag could have produced.
    value = binToValue(channel, valueToBin(channel, value));
    if (which == CatchMin) m.m_nMin = value;
    else if (which == CatchMax) m.m_nMax = value;
    else m.m_nValue = value;
    release(channel);
    // No mouse move has shifted the band here, so it is built afresh.
    refreshBand(channel);
    update();
}

void CColorDisplayHistogram::onMouseMoveOnCanvas(const QPoint& globalPos)
{
    const QPoint pos = mapFromGlobal(globalPos);
    const int channel = plotIndexAt(pos);
    if (channel < 0 || !m_apZoomers[channel]->channelEnabled()) return;
    const int value = binToValue(channel, qRound(mapToPlot(channel, pos).x()));
    // With no marker shown the distance stays at 1000, above the limit of 4, and the cursor is
    // reset.
    int distance = 1000;
    nearestMarker(channel, value, &distance);
    if (distance <= 4) m_apPlots[channel]->canvas()->setCursor(Qt::SizeHorCursor);
    else m_apPlots[channel]->canvas()->unsetCursor();
}

void CColorDisplayHistogram::showValueChannel(QwtPlotItem*, bool on)
{
    for (int i = 0; i < 4; ++i) {
        // The sending plot tells the channel; a direct call has no sender and changes no channel.
        if (sender() != m_apPlots[i]) continue;
        m_apZoomers[i]->setChannelEnabled(on);
        if (m_aMarkers[i].m_bRangeShown) m_apPlots[i]->setRectangleActive(0, on);
        m_apPlots[i]->replot();
    }
    update();
}

} // namespace zk
