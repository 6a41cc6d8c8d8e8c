/*
 * Helpers that copy regions of interest between CRoi objects and the CRoiUI drawn for them, size a
 * starting region from a resolution code, and turn a minimum/maximum pair into a start with a
 * signed extent and back. They keep no state between calls. convertRoi builds on createRoiCopy,
 * and resolutionSize is the one table that resolutionCode and the starting rectangles read.
 */
#include "CDalvinUtils.h"

#include "CRoiUI.h"

#include <CLogger.h>
#include <Roi.h>
#include <cstring>

// The caller owns the result. Assigning through CRoi copies the base fields while the new object
// keeps its own concrete type; a type without a case becomes a plain rectangle, so a non-null
// input gives a non-null result.
CRoi* CDalvinUtils::createRoiCopy(const CRoi* roi)
{
    if (!roi) return nullptr;
    CRoi* out = nullptr;
    switch (roi->GetType()) {
    case ROI_CIRCLE: {
        auto* c = new CRoi_Circle();
        *static_cast<CRoi*>(c) = *roi;
        out = c;
        break;
    }
    case ROI_ELLIPSE: {
        auto* e = new CRoi_Ellipse();
        *static_cast<CRoi*>(e) = *roi;
        out = e;
        break;
    }
    case ROI_RECTANGLE_MASK: {
        auto* m = new CRoi_RectangleMask();
        const auto* src = static_cast<const CRoi_RectangleMask*>(roi);
        *static_cast<CRoi*>(m) = *roi;
        // Start without cells, so that ResizeMask allocates for this copy and two objects do not
        // end up with one buffer.
        m->m_pMask = nullptr;
        m->m_nMaskRows = m->m_nMaskCols = 0;
        m->m_bMaskBorrowed = false;
        if (src->m_pMask && src->m_nMaskRows > 0 && src->m_nMaskCols > 0) {
            // An owned copy of the cells, whatever their size.
            if (m->ResizeMask(src->m_nMaskRows, src->m_nMaskCols) == 0) {
                std::memcpy(m->m_pMask, src->m_pMask, size_t(src->m_nMaskRows) * size_t(src->m_nMaskCols));
            }
            m->m_dHalfHeight = src->m_dHalfHeight;
            m->m_dHalfWidth = src->m_dHalfWidth;
        }
        out = m;
        break;
    }
    default: {
        auto* r = new CRoi_Rectangle();
        *static_cast<CRoi*>(r) = *roi;
        out = r;
        break;
    }
    }
    return out;
}

// The purpose of the CRoiUI replaces the one copied from its CRoi. The caller deletes the result.
CRoi* CDalvinUtils::convertRoi(CRoiUI* roi)
{
    if (!roi || !roi->getROI()) return nullptr;
    CRoi* out = createRoiCopy(roi->getROI());
    out->m_nPurpose = roi->getPurpose();
    return out;
}

int CDalvinUtils::copyRoiData(CRoi* source, CRoi* target)
{
    if (!source || !target) return -1;
    if (source == target) return 0;
    target->m_nPurpose = source->m_nPurpose;
    if (source->GetType() == target->GetType()) {
        // Assign copies the geometry (and, for a masked rectangle, an owned mask).
        return target->Assign(source, true) == 0 ? 0 : -1;
    }
    CLogger::displayMessage(QStringLiteral("CDalvinUtils::copyRoiData: regions of different shapes, geometry copied"),
                            QStringLiteral("LOG_INFO"));
    target->m_dCenterRow = source->m_dCenterRow;
    target->m_dCenterCol = source->m_dCenterCol;
    target->m_dHalfWidth = source->m_dHalfWidth;
    target->m_dHalfHeight = source->m_dHalfHeight;
    target->m_dAngle = source->m_dAngle;
    return 0;
}

QSize CDalvinUtils::resolutionSize(unsigned char resolution)
{
    switch (resolution) {
    case 1: return QSize(320, 240);
    case 2: return QSize(752, 480);
    case 3: return QSize(1280, 1024);
    case 4: return QSize(1024, 768);
    case 5: return QSize(800, 600);
    case 6: return QSize(1600, 1200);
    default: return QSize(640, 480);
    }
}

// Code 0 is tried first and stands for 640 x 480; a size outside the table also returns 0.
unsigned char CDalvinUtils::resolutionCode(const QSize& size)
{
    for (unsigned char c = 0; c <= 6; ++c)
        if (resolutionSize(c) == size) return c;
    return 0;
}

QRectF CDalvinUtils::getRoiInitialRect(unsigned char resolution)
{
    QPointF c;
    QSizeF s;
    return getRoiInitialRect(resolution, c, s);
}

// A quarter of the width by a third of the height, centred: 640 x 480 gives 160 x 160 around (320,
// 240), starting at (240, 160).
QRectF CDalvinUtils::getRoiInitialRect(unsigned char resolution, QPointF& center, QSizeF& size)
{
    const QSize img = resolutionSize(resolution);
    size = QSizeF(qRound(img.width() / 4.0), qRound(img.height() / 3.0));
    center = QPointF(img.width() / 2.0, img.height() / 2.0);
    return QRectF(center.x() - size.width() / 2, center.y() - size.height() / 2, size.width(), size.height());
}

QRectF CDalvinUtils::getRoiInitialRect(unsigned char resolution, int kind, QPointF& center, QSizeF& size)
{
    QRectF r = getRoiInitialRect(resolution, center, size);
    // Half the size around the same centre: 160 x 160 becomes 80 x 80 at (280, 200).
    if (kind == 2) {
        size = QSizeF(qRound(size.width() / 2), qRound(size.height() / 2));
        r = QRectF(center.x() - size.width() / 2, center.y() - size.height() / 2, size.width(), size.height());
    }
    return r;
}

// An inverted range starts at its maximum and runs backwards: 10 to 50 gives start 50 and extent
// -40.
void CDalvinUtils::getValue(double minimum, double maximum, bool inverted, double& start, double& extent)
{
    if (inverted) {
        start = maximum;
        extent = minimum - maximum;
    } else {
        start = minimum;
        extent = maximum - minimum;
    }
}

// The sign of the extent carries the inversion: start 50 with extent -40 gives back 10 to 50,
// inverted. A zero extent reads as not inverted.
void CDalvinUtils::setValue(double start, double extent, double& minimum, double& maximum, bool& inverted)
{
    inverted = extent < 0;
    minimum = inverted ? start + extent : start;
    maximum = inverted ? start : start + extent;
}

void CDalvinUtils::getValue(float minimum, float maximum, bool inverted, float& start, float& extent)
{
    double s, e;
    getValue(double(minimum), double(maximum), inverted, s, e);
    start = float(s);
    extent = float(e);
}

void CDalvinUtils::setValue(float start, float extent, float& minimum, float& maximum, bool& inverted)
{
    double mn, mx;
    setValue(double(start), double(extent), mn, mx, inverted);
    minimum = float(mn);
    maximum = float(mx);
}
