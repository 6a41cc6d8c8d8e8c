/*
 * Declares a plot widget that keeps its own copy of the curve, so the caller's array need not
 * outlive setData.
 */
#pragma once

#include "QJ_global.h"

#include <QList>
#include <QPaintEvent>
#include <QResizeEvent>
#include <QWidget>

class QJ_EXPORT CCaliperProjectionWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CCaliperProjectionWidget(QWidget* parent = nullptr);
    void setData(const int* values, int count, double threshold, double edgePosition, int direction);
    const QList<int>& values() const { return m_Values; }
    double threshold() const { return m_dThreshold; }
    double edgePosition() const { return m_dEdge; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void updateScale();
    QList<int> m_Values;
    double m_dThreshold = 0;
    /* -1 means no edge, and paintEvent then leaves out the marker. */
    double m_dEdge = -1;
    int m_nDirection = 0;
    /* Pixels per value across and per unit upwards; both depend on the widget's size and are
       refreshed by updateScale. */
    double m_dStep = 1;
    double m_dScale = 1;
};
