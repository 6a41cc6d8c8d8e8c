/*
 * Puts Qwt plot items behind integer indexes: callers set the number of curves and rectangles
 * first, then fill, colour and show them by index. Setters ignore an index outside the current
 * number, and getters answer it with an empty or false value. Names, colours, visibility and
 * rectangles appear with the next replot, so set them before the curve data or line call that
 * triggers one.
 */
#pragma once
#include "Pexwick_global.h"
#include <qwt_plot.h>
#include <QBrush>
#include <QPen>
#include <QVector>

class QwtPlotCurve;
class QwtPlotShapeItem;
class QwtPlotMarker;
class QwtPlotItem;

// A histogram plot: a number of curves (bins as x, counts as y), a number of
// band rectangles, an optional vertical line and a checkable legend.
class PEXWICK_EXPORT CDisplayHistogram : public QwtPlot
{
    Q_OBJECT
public:
    explicit CDisplayHistogram(QWidget* parent = nullptr);
    ~CDisplayHistogram() override;

    void setCurveCounter(int count);
    int curveCounter() const;
    void setRectangleLength(int count);
    int rectangleLength() const;
    // attribute 1: the legend shows the curve's line.
    void setLegendAttribute(int attribute, bool on);
    void setLegendEnabled(bool on);
    void setCurveData(int curve, const int* counts, int count);
    void setCurveData(int curve, const QVector<double>& counts);
    QVector<double> curveData(int curve) const;
    void setCurveName(int curve, const QString& name);
    void setCurveColor(int curve, const QBrush& brush, double penWidth);
    void setCurveVisible(int curve, bool visible);
    void setRectangleData(int index, const QRectF& rect);
    QRectF getRectangleData(int index) const;
    void setRectangleActive(int index, bool active);
    bool isRectangleActive(int index) const;
    void setRectangleColor(int index, const QBrush& brush);
    void setLine(double x);
    void hideLine();
    void setLinePen(const QPen& pen);
    QPen linePen() const;
    void setDragging(bool on);
    bool isDragging() const;
    void setAxesVisible(bool x, bool y);

signals:
    void legendChecked(QwtPlotItem* item, bool on);

private:
    QList<QwtPlotCurve*> m_curves;
    QList<QwtPlotShapeItem*> m_rects;
    // Runs parallel to m_rects: entry i belongs to rectangle i, so both lists must change size
    // together.
    QList<bool> m_rectActive;
    QwtPlotMarker* m_line;
    QPen m_linePen;
    bool m_dragging = false;
    // Remembered so that curves created later get the same legend style.
    bool m_legendLine = false;
    class QwtLegend* m_legend = nullptr;
};
