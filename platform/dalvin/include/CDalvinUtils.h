#pragma once
#include "Dalvin_global.h"
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QSizeF>

class CRoi;
class CRoiUI;

// Region helpers between the editable regions and the algorithms' CRoi.
class DALVIN_EXPORT CDalvinUtils
{
public:
    // A new CRoi of the region's shape and purpose (rectangle 0x00 ->
    // CRoi_Rectangle, circle 0x10 -> CRoi_Circle, ellipse 0x20 -> CRoi_Ellipse,
    // free shape 0x30 -> CRoi_RectangleMask with an owned copy of the mask),
    // with the geometry of the region's CRoi (getROI()). The caller owns it;
    // null for a null region.
    static CRoi* convertRoi(CRoiUI* roi);
    // An owned copy of a CRoi of any shape (mask copied); null for null.
    static CRoi* createRoiCopy(const CRoi* roi);
    // Copies purpose and geometry of source into target. Equal shapes copy
    // through Assign (a mask is copied into the target's own cells); between
    // different shapes the common members are copied as they are. Returns 0,
    // -1 when either is null.
    static int copyRoiData(CRoi* source, CRoi* target);

    // Image size of a resolution code: 0 640x480, 1 320x240, 2 752x480,
    // 3 1280x1024, 4 1024x768, 5 800x600, 6 1600x1200; others 640x480.
    static QSize resolutionSize(unsigned char resolution);
    static unsigned char resolutionCode(const QSize& size);
    // The default region of a resolution: a quarter of the image width and a
    // third of its height, centred; in image pixels (display units at scale 1).
    static QRectF getRoiInitialRect(unsigned char resolution);
    static QRectF getRoiInitialRect(unsigned char resolution, QPointF& center, QSizeF& size);
    // kind 2: the position-control region (half the default size).
    static QRectF getRoiInitialRect(unsigned char resolution, int kind, QPointF& center, QSizeF& size);

    // A range widget's (minimum, maximum, inverted) to an angle range
    // (start, extent) and back; the two are inverse to each other.
    // Not inverted: start = minimum, extent = maximum - minimum.
    // Inverted: start = maximum, extent = minimum - maximum (negative).
    static void getValue(double minimum, double maximum, bool inverted, double& start, double& extent);
    static void setValue(double start, double extent, double& minimum, double& maximum, bool& inverted);
    static void getValue(float minimum, float maximum, bool inverted, float& start, float& extent);
    static void setValue(float start, float extent, float& minimum, float& maximum, bool& inverted);
};
