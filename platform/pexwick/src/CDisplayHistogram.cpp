/*
 * Turns bin counts into Qwt curve samples and manages the bands, line and legend drawn with them.
 * The curve and rectangle lists are resized from their ends, so the remaining entries keep their
 * index, data and style. Attached items belong to the plot, and deleting one detaches it, so
 * shrinking a list also takes the item out of the drawing. Only setCurveData, setLine and hideLine
 * replot by themselves.
 */
#include "CDisplayHistogram.h"

#include <qwt_legend.h>
#include <qwt_plot_curve.h>
#include <qwt_plot_marker.h>
#include <qwt_plot_shapeitem.h>

CDisplayHistogram::CDisplayHistogram(QWidget* parent) : QwtPlot(parent)
{
    m_line = new QwtPlotMarker();
    m_line->setLineStyle(QwtPlotMarker::VLine);
    m_linePen = QPen(Qt::black, 1.0, Qt::DashLine);
    m_line->setLinePen(m_linePen);
    m_line->attach(this);
    m_line->hide();
    // A caller can change several items in a row and pay for a single replot.
    setAutoReplot(false);
}

CDisplayHistogram::~CDisplayHistogram() = default; // items are deleted by QwtPlot

void CDisplayHistogram::setCurveCounter(int count)
{
    while (m_curves.size() > count) delete m_curves.takeLast();
    while (m_curves.size() < count) {
        // Titles count from 1 while indexes count from 0: growing from one curve to three adds "2"
        // and "3".
        auto* c = new QwtPlotCurve(QString::number(m_curves.size() + 1));
        c->setStyle(QwtPlotCurve::Steps);
        c->setLegendAttribute(QwtPlotCurve::LegendShowLine, m_legendLine);
        c->attach(this);
        m_curves.append(c);
    }
}
int CDisplayHistogram::curveCounter() const { return m_curves.size(); }

void CDisplayHistogram::setRectangleLength(int count)
{
    while (m_rects.size() > count) {
        delete m_rects.takeLast();
        m_rectActive.removeLast();
    }
    while (m_rects.size() < count) {
        auto* r = new QwtPlotShapeItem();
        r->setItemAttribute(QwtPlotItem::Legend, false);
        // a range band spans the plot's height: it must not stretch the count axis
        r->setItemAttribute(QwtPlotItem::AutoScale, false);
        // Alpha 50 of 255 is about 20 % opacity, so a band tints the plot without covering what
        // lies beneath.
        r->setBrush(QColor(0, 0, 255, 50));
        r->setPen(QPen(Qt::NoPen));
        r->attach(this);
        // Starts hidden to match the false flag appended below; setRectangleActive changes both
        // together.
        r->hide();
        m_rects.append(r);
        m_rectActive.append(false);
    }
}
int CDisplayHistogram::rectangleLength() const { return m_rects.size(); }

void CDisplayHistogram::setLegendAttribute(int attribute, bool on)
{
    if (attribute == 1) {
        m_legendLine = on;
        for (QwtPlotCurve* c : m_curves) c->setLegendAttribute(QwtPlotCurve::LegendShowLine, on);
    }
}

void CDisplayHistogram::setLegendEnabled(bool on)
{
    if (on && !m_legend) {
        m_legend = new QwtLegend();
        // Set before the legend is inserted, because insertion creates the entries and they take
        // this mode.
        m_legend->setDefaultItemMode(QwtLegendData::Checkable);
        insertLegend(m_legend, QwtPlot::RightLegend);
        // The legend names an entry by a QVariant, which infoToItem turns back into the plot item.
        // The click is only reported: showing or hiding the curve is left to the receiver.
        connect(m_legend, &QwtLegend::checked, this, [this](const QVariant& info, bool checked, int) {
            emit legendChecked(infoToItem(info), checked);
        });
        for (QwtPlotCurve* c : m_curves) {
            if (auto* w = m_legend->legendWidget(itemToInfo(c))) w->setProperty("checked", true);
        }
    } else if (!on && m_legend) {
        insertLegend(nullptr);
        // The plot has deleted the legend it owned, so the pointer must be cleared; enabling again
        // builds a new one.
        m_legend = nullptr;
    }
}

// Converts the counts to double for the overload below. A count of 0 with a non-null pointer
// empties the curve, while a null pointer or negative count keeps the old data.
void CDisplayHistogram::setCurveData(int curve, const int* counts, int count)
{
    if (curve < 0 || curve >= m_curves.size() || !counts || count < 0) return;
    QVector<double> v(count);
    for (int i = 0; i < count; ++i) v[i] = counts[i];
    setCurveData(curve, v);
}

void CDisplayHistogram::setCurveData(int curve, const QVector<double>& counts)
{
    if (curve < 0 || curve >= m_curves.size()) return;
    QVector<double> x(counts.size());
    // The bin index serves as x: counts 4, 7, 2 become the points (0,4), (1,7), (2,2).
    for (int i = 0; i < counts.size(); ++i) x[i] = i;
    m_curves[curve]->setSamples(x, counts);
    replot();
}

QVector<double> CDisplayHistogram::curveData(int curve) const
{
    QVector<double> out;
    if (curve < 0 || curve >= m_curves.size()) return out;
    const QwtSeriesData<QPointF>* d = m_curves[curve]->data();
    for (size_t i = 0; i < d->size(); ++i) out.append(d->sample(i).y());
    return out;
}

void CDisplayHistogram::setCurveName(int curve, const QString& name)
{
    if (curve >= 0 && curve < m_curves.size()) m_curves[curve]->setTitle(name);
}

void CDisplayHistogram::setCurveColor(int curve, const QBrush& brush, double penWidth)
{
    if (curve < 0 || curve >= m_curves.size()) return;
    m_curves[curve]->setPen(QPen(brush, penWidth));
}

void CDisplayHistogram::setCurveVisible(int curve, bool visible)
{
    if (curve >= 0 && curve < m_curves.size()) m_curves[curve]->setVisible(visible);
}

// Takes plot coordinates, bins across and counts up. An inactive rectangle stays hidden until
// setRectangleActive shows it.
void CDisplayHistogram::setRectangleData(int index, const QRectF& rect)
{
    if (index < 0 || index >= m_rects.size()) return;
    m_rects[index]->setRect(rect);
}

QRectF CDisplayHistogram::getRectangleData(int index) const
{
    if (index < 0 || index >= m_rects.size()) return QRectF();
    // The item keeps a shape rather than the rectangle itself, so its bounds are returned.
    return m_rects[index]->boundingRect();
}

void CDisplayHistogram::setRectangleActive(int index, bool active)
{
    if (index < 0 || index >= m_rects.size()) return;
    m_rectActive[index] = active;
    m_rects[index]->setVisible(active);
}
// value() returns false for an index outside the list, so no range check is needed.
bool CDisplayHistogram::isRectangleActive(int index) const { return m_rectActive.value(index, false); }

void CDisplayHistogram::setRectangleColor(int index, const QBrush& brush)
{
    if (index >= 0 && index < m_rects.size()) m_rects[index]->setBrush(brush);
}

void CDisplayHistogram::setLine(double x)
{
    m_line->setXValue(x);
    // Applies the stored pen: one given to setLinePen while the line is visible takes effect here.
    m_line->setLinePen(m_linePen);
    m_line->show();
    replot();
}
void CDisplayHistogram::hideLine()
{
    m_line->hide();
    replot();
}
void CDisplayHistogram::setLinePen(const QPen& pen) { m_linePen = pen; }
QPen CDisplayHistogram::linePen() const { return m_linePen; }
// Ending a drag hides the line, which leaves the screen with the next replot; starting one only
// sets the flag.
void CDisplayHistogram::setDragging(bool on)
{
    m_dragging = on;
    if (!on) m_line->hide();
}
bool CDisplayHistogram::isDragging() const { return m_dragging; }
void CDisplayHistogram::setAxesVisible(bool x, bool y)
{
    enableAxis(QwtPlot::xBottom, x);
    enableAxis(QwtPlot::yLeft, y);
}
