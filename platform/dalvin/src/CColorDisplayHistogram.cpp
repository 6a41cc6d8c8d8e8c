/*
 * Shows up to four channel histograms of a detector's first region and lets the user drag the
 * limits or the threshold on them. updateData picks the colour model, which fixes the channel and
 * value range of each plot, and then the pixels under the region are counted into 256 bins.
 * Markers are kept in channel units (hue in degrees, for example) and converted to bins just for
 * drawing. Mouse edits change the marker in eventFilter and are reported once, by release, through
 * valueChanged.
 */
#include "CColorDisplayHistogram.h"

#include "CColorSpecific.h"
#include "CDalvin.h"
#include "CDalvinUtils.h"
#include "CDetectorInfo.h"
#include "CJob.h"
#include "CSensor.h"

#include <CDisplayHistogram.h>
#include <Detector.h>
#include <Roi.h>
#include <Transformation.h>

#include <QMouseEvent>
#include <QVBoxLayout>
#include <qwt_plot_canvas.h>
#include <qwt_scale_map.h>
#include <memory>

CColorDisplayHistogram::CColorDisplayHistogram(QWidget* parent) : QDialog(parent)
{
    auto* v = new QVBoxLayout(this);
    v->setSpacing(30);
    v->setContentsMargins(12, 12, 12, 30);
    for (int i = 0; i < 4; ++i) {
        m_apPlots[i] = new CDisplayHistogram(this);
        m_apPlots[i]->setCurveCounter(1);
        m_apPlots[i]->setRectangleLength(1);
        m_apPlots[i]->setLegendAttribute(1, true);
        m_apPlots[i]->setAxesVisible(false, false);
        m_apPlots[i]->setCanvasBackground(QColor(205, 202, 187));
        m_apPlots[i]->setAxisScale(QwtPlot::xBottom, 0, 256);
        // Mouse events go to the canvas, not to the plot or the dialog, so eventFilter has to be
        // installed there to see them.
        m_apPlots[i]->canvas()->installEventFilter(this);
        m_aChannels[i] = CHANNEL_NONE;
        m_afLower[i] = 0;
        m_afUpper[i] = 255;
        v->addWidget(m_apPlots[i]);
    }
    setMinimumSize(320, 240);
    resize(500, 500);
    configureForColorModel(COLOR_RGB);
}

CColorDisplayHistogram::~CColorDisplayHistogram() = default;

// Assigns the model's channels to the plots in list order and hides the plots left over. Markers
// are not converted, so after a change of model they keep their old numbers until setData is
// called.
void CColorDisplayHistogram::configureForColorModel(TColor model)
{
    m_eColorModel = model;
    const QList<TChannel> list = CColorSpecific::getChannelList(model, true);
    const QString shortName = CColorSpecific::getColorModelName(model, false);
    if (m_pDetectorInfo)
        setWindowTitle(CColorSpecific::getColorModelName(model, true) + QStringLiteral("-") + tr("m_Histogram") + tr(" ")
                       + m_pDetectorInfo->name());
    for (int i = 0; i < 4; ++i) {
        m_aChannels[i] = i < list.size() ? list[i] : CHANNEL_NONE;
        if (i < list.size()) CColorSpecific::getChannelRange(list[i], 1, m_afLower[i], m_afUpper[i]);
        // one grey curve is named after its channel, not after a letter of "Single"
        const QString name = model == COLOR_SINGLE ? (i == 0 ? CColorSpecific::getChannelString(list[0], true) : QString())
                                                   : i < shortName.size() ? QString(shortName[i]) : QString();
        m_apPlots[i]->setCurveName(0, name);
        m_apPlots[i]->setCurveColor(0, QBrush(CColorSpecific::getChannelColor(m_aChannels[i])), 1.0);
        m_apPlots[i]->setVisible(i < list.size());
    }
}

void CColorDisplayHistogram::showChannels(const bool active[4])
{
    for (int i = 0; i < 4; ++i) {
        m_apPlots[i]->setCurveVisible(0, active[i]);
        if (!active[i]) {
            m_aMarkers[i].rangeShown = m_aMarkers[i].valueShown = false;
            m_apPlots[i]->setRectangleActive(0, false);
        }
        m_apPlots[i]->replot();
    }
}

// Spreads the 256 bins over the channel's own range. For hue (0 to 360) bin 128 gives 0 + 128 /
// (256 / 360) = 180. An unused plot gives -1.
int CColorDisplayHistogram::binToValue(int channel, int bin) const
{
    if (channel < 0 || channel > 3 || m_aChannels[channel] == CHANNEL_NONE) return -1;
    const float lo = m_afLower[channel], hi = m_afUpper[channel];
    const int v = qRound(lo + bin / (256.0 / (hi - lo)));
    return qBound(qRound(lo), v, qRound(hi));
}

// Inverse of binToValue: hue 180 gives bin 128. The upper limit maps to 256, the right edge of the
// axis, not to the last bin 255, so a full range covers the whole plot.
int CColorDisplayHistogram::valueToBin(int channel, double value) const
{
    if (channel < 0 || channel > 3 || m_aChannels[channel] == CHANNEL_NONE) return -2;
    const float lo = m_afLower[channel], hi = m_afUpper[channel];
    return qBound(0, qRound((value - lo) * 256.0 / (hi - lo)), 256);
}

void CColorDisplayHistogram::refreshBand(int channel)
{
    const Marker& m = m_aMarkers[channel];
    const int a = valueToBin(channel, m.min), b = valueToBin(channel, m.max);
    // The two ends are sorted because min lies above max in an inverted range. The height of 1e9
    // is meant to exceed the bin counts, so the band fills the plot from bottom to top.
    m_apPlots[channel]->setRectangleData(0, QRectF(QPointF(qMin(a, b), 0), QPointF(qMax(a, b), 1e9)));
    m_apPlots[channel]->setRectangleActive(0, m.rangeShown);
    if (m.valueShown) m_apPlots[channel]->setLine(valueToBin(channel, m.value));
    else m_apPlots[channel]->hideLine();
    m_apPlots[channel]->replot();
}

// Shows either a band (rangeMode) or a single line, not both. Inversion has no flag of its own: it
// is stored as min greater than max. Limits 40 and 200 with inverted set become min 200 and max
// 40, and release turns them back into 40, 200 and true.
void CColorDisplayHistogram::setData(int channel, float min, float max, float value, bool rangeMode, bool shown, bool inverted)
{
    if (channel < 0 || channel > 3) {
        update();
        return;
    }
    if (inverted) std::swap(min, max);
    Marker& m = m_aMarkers[channel];
    m.min = qRound(min);
    m.max = qRound(max);
    m.value = qRound(value);
    m.rangeShown = shown && rangeMode;
    m.valueShown = shown && !rangeMode;
    m_apPlots[channel]->setVisible(shown && m_aChannels[channel] != CHANNEL_NONE);
    refreshBand(channel);
    update();
}

void CColorDisplayHistogram::updateData(CDetectorInfo* info, bool resultsOnly)
{
    // Stored before the early return, because the counting below refuses a detector other than the
    // one remembered here.
    m_pDetectorInfo = info;
    if (!info || resultsOnly || !info->detector()) return;
    // A single-channel detector on a colour sensor sees the colour image; a grey
    // sensor's image has one plane only: one grey curve, not three equal ones.
    const TColor model = info->detector()->m_eColor;
    const bool colourSensor = CDalvin::getInstance()->sensor() && CDalvin::getInstance()->sensor()->isColor();
    if (!colourSensor) configureForColorModel(COLOR_SINGLE);
    else configureForColorModel(model == COLOR_SINGLE || model == COLOR_UNSPECIFIED ? COLOR_RGB : model);
    updateHistogramCurveData(info);
}

// Builds the image planes for the current model and counts them at the job's present pose. A
// hidden dialog skips the work, so its curves are refreshed by an update made while it is visible.
void CColorDisplayHistogram::updateHistogramCurveData(CDetectorInfo* info)
{
    if (!isVisible() || !info || !info->detector()) return;
    CSensor* s = CDalvin::getInstance()->sensor();
    CJob* job = s ? s->activeJob() : nullptr;
    if (!job) return;
    QMap<TChannel, unsigned char*> planes;
    CImage* image = CJob::generateImageFromChannels(planes, m_eColorModel, CHANNEL_NONE);
    if (image) {
        CTransformation pose = job->transformation();
        updateHistogramCurveData(info, image, &pose);
        delete image;
    }
    // Reached with or without an image, so planes generated before a failure are released too.
    CJob::destroyGeneratedChannels(planes);
}

// Counts the pixels of the first region only. Plane k feeds plot k, so the plane order must match
// the channel order set by configureForColorModel. On an early return the previous curves stay.
void CColorDisplayHistogram::updateHistogramCurveData(CDetectorInfo* info, CImage* image, CTransformation* pose)
{
    if (!isVisible() || !info || info != m_pDetectorInfo || !image || !info->detector()) return;
    CDetector* d = info->detector();
    if (d->m_nNumRoi < 1 || !d->m_ppRoi || !d->m_ppRoi[0]) return;
    // Transform changes the region it is called on, so a copy is moved and the detector's own
    // region keeps its place.
    std::unique_ptr<CRoi> roi(CDalvinUtils::createRoiCopy(d->m_ppRoi[0]));
    if (pose) roi->Transform(pose);
    int *rows = nullptr, *first = nullptr, *last = nullptr, count = 0;
    if (roi->GetScanLines(&rows, &first, &last, &count) != 0) return;
    QVector<double> bins[4];
    for (auto& b : bins) b = QVector<double>(256, 0.0);
    for (int i = 0; i < count; ++i) {
        const int r = rows[i];
        if (r < 0 || r >= image->m_nRows) continue;
        // A moved region may reach beyond the image: rows outside are skipped and columns clipped.
        // The last column of a scan line is included.
        for (int c = qMax(0, first[i]); c <= qMin(image->m_nCols - 1, last[i]); ++c)
            for (int k = 0; k < 4; ++k)
                if (image->m_pPlane[k]) bins[k][image->m_pPlane[k][r * image->m_nCols + c]] += 1.0;
    }
    FreeScanLines(rows, first, last);
    // A missing plane leaves its bins at zero, which clears the old curve of that plot.
    for (int k = 0; k < 4; ++k) m_apPlots[k]->setCurveData(0, bins[k]);
}

QVector<double> CColorDisplayHistogram::curve(int channel) const
{
    if (channel < 0 || channel > 3) return {};
    return m_apPlots[channel]->curveData(0);
}

// Ends a drag and reports the result. The signal carries sorted limits plus the inverted flag: if
// min was dragged from 40 to 230 past a max of 200, it sends 200, 230 and true. It must be sent
// before m.which is cleared, since that says which marker moved.
void CColorDisplayHistogram::release(int channel)
{
    Marker& m = m_aMarkers[channel];
    if (m.which == CatchMin || m.which == CatchMax)
        emit valueChanged(m.which, channel, qMin(m.min, m.max), qMax(m.min, m.max), m.max < m.min);
    else if (m.which == CatchValue)
        emit valueChanged(CatchValue, channel, m.value);
    m.which = CatchNone;
    m_apPlots[channel]->setDragging(false);
    // Redraws from the marker state, which also removes the helper line that a range drag draws
    // under the mouse.
    refreshBand(channel);
}

// Does a complete drag in one call, without mouse events: the value is limited to the channel's
// range, stored and reported through release like a real drag.
void CColorDisplayHistogram::dragMarker(int channel, CatchBin which, int value)
{
    if (channel < 0 || channel > 3 || which == CatchNone) return;
    Marker& m = m_aMarkers[channel];
    m.which = which;
    const int lo = qRound(m_afLower[channel]), hi = qRound(m_afUpper[channel]);
    value = qBound(lo, value, hi);
    if (which == CatchMin) m.min = value;
    else if (which == CatchMax) m.max = value;
    else m.value = value;
    release(channel);
}

// Handles press, move and release on the plot canvases. Returning true keeps a handled event from
// the canvas; other events go on to it or to the base class.
bool CColorDisplayHistogram::eventFilter(QObject* o, QEvent* e)
{
    int channel = -1;
    for (int i = 0; i < 4; ++i)
        if (o == m_apPlots[i]->canvas()) channel = i;
    if (channel < 0 || !m_bGrabMouse) return QDialog::eventFilter(o, e);
    // Converts the mouse position from pixels to an axis position, which is a bin, and then to a
    // channel value. binToValue limits it, so dragging outside the plot stops at the range ends.
    auto valueAt = [&](QMouseEvent* me) {
        const QwtScaleMap map = m_apPlots[channel]->canvasMap(QwtPlot::xBottom);
        return binToValue(channel, qRound(map.invTransform(me->pos().x())));
    };
    Marker& m = m_aMarkers[channel];
    if (e->type() == QEvent::MouseButtonPress) {
        auto* me = static_cast<QMouseEvent*>(e);
        if (me->button() != Qt::LeftButton || m_aChannels[channel] == CHANNEL_NONE) return false;
        const int v = valueAt(me);
        // Larger than the widest channel range (360), so a press at any distance catches the
        // nearest shown marker.
        int best = 1000;
        m.which = CatchNone;
        auto consider = [&](bool shown, int marker, CatchBin which) {
            // The strict comparison lets the first candidate win a tie. With limits 40 and 60, a
            // press at 50 catches min.
            if (shown && qAbs(marker - v) < best) {
                best = qAbs(marker - v);
                m.which = which;
            }
        };
        consider(m.rangeShown, m.min, CatchMin);
        consider(m.rangeShown, m.max, CatchMax);
        consider(m.valueShown, m.value, CatchValue);
        m_nActiveChannel = channel;
        m_apPlots[channel]->setDragging(true);
        return true;
    }
    if (e->type() == QEvent::MouseMove && m_nActiveChannel == channel && m.which != CatchNone) {
        const int v = valueAt(static_cast<QMouseEvent*>(e));
        // Min and max may pass each other here; that is how the user inverts a range.
        if (m.which == CatchMin) m.min = v;
        else if (m.which == CatchMax) m.max = v;
        else m.value = v;
        refreshBand(channel);
        // Must follow refreshBand, which hides the line in range mode. The line marks the edge
        // being dragged.
        m_apPlots[channel]->setLine(valueToBin(channel, v));
        return true;
    }
    if (e->type() == QEvent::MouseButtonRelease && m_nActiveChannel == channel) {
        release(channel);
        m_nActiveChannel = -1;
        return true;
    }
    return QDialog::eventFilter(o, e);
}
