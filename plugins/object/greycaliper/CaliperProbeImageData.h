#pragma once

#include "QJ_global.h"

#include <QImage>
#include <QList>
#include <QPointF>

struct QJ_EXPORT CaliperProbeImageData
{
    QList<QPointF> rayPoints;        // x = column, y = row in the rectified image
    QImage image;
    QPointF edgePoint{-1, -1};
    QPointF selectedPoint{-1, -1};
    double bandHalfHeight = 0;
    bool pass = false;
    void reset() { *this = CaliperProbeImageData(); }
};
