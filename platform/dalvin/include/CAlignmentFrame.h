#pragma once
#include "Dalvin_global.h"
#include <QColor>
#include <QPointF>
#include <QPolygonF>

class QPainter;

// The frame an alignment overlay draws at the found pose: a coordinate cross
// with arrows and an optional outline (setPoints, image pixels relative to
// the origin). setTransfroms places it: x (column) and y (row) in image
// pixels, the angle in degrees; relative true adds to the current pose.
class DALVIN_EXPORT CAlignmentFrame
{
public:
    CAlignmentFrame();
    void setTransfroms(double x, double y, double angleDegrees, bool relative);
    QPointF origin() const { return m_origin; }
    double angle() const { return m_dAngle; }
    void setPoints(const QPolygonF& points);
    QPolygonF getPoints() const { return m_points; }
    void setScale(float scale) { m_fScale = scale; }
    float scale() const { return m_fScale; }
    void setFocus(bool focus) { m_bFocus = focus; }
    bool hasFocus() const { return m_bFocus; }
    void show() { m_bShown = true; }
    void hide() { m_bShown = false; }
    bool isShown() const { return m_bShown; }
    void setColor(const QColor& color) { m_color = color; }
    void drawAlignmentFrame(QPainter* painter) const;

private:
    QPointF m_origin;
    double m_dAngle = 0.0;
    QPolygonF m_points;
    float m_fScale = 1.0f;
    bool m_bFocus = false;
    bool m_bShown = false;
    QColor m_color = QColor(255, 170, 0);
};
