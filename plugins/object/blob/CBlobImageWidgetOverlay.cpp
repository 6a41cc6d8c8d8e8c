/*
 * Draws a blob detector's results over the camera image: fitted rectangles, circles and ellipses,
 * centre crosses and a result image. fittedShapes() and gravityCrosses() read the property arrays
 * of the algorithm in m_pAlgorithm and give positions in image pixels, and drawOverlay()
 * multiplies these by the zoom of the first region. A table of feature ids tells which arrays
 * belong to which shape. The setters store their state and ask for a redraw where needed, and a
 * copy of the overlay shares the algorithm pointer and keeps receiving new result images.
 */
#include "CBlobImageWidgetOverlay.h"

#include "BlobUiSupport.h"

#include <AuxiliaryImaging.h>
#include <CDalvinUtils.h>
#include <CResultBar.h>
#include <CRoiUI.h>
#include <CSensor.h>
#include <Dtc_Blob.h>

#include <QPainter>
#include <QPen>
#include <QSignalBlocker>

using namespace BlobUi;

namespace {

// Per shape group: first and last feature id, and the ids of row, column,
// height, width (Circle1: radius, 0), the 180 and 360 degree orientations.
struct ShapeGroup
{
    int first, last, row, column, height, width, angle, directedAngle;
    unsigned char code;
};

// The row position is the group number used by shapeGroupOn() and FittedShape::group, so the order
// must not change. An id of 0 means the group lacks that feature: group 0 has no orientation, and
// group 4 keeps its radius in the height place and has neither width nor angle.
const ShapeGroup kShapeGroups[] = {
    {8, 13, 8, 9, 10, 11, 0, 0, 0x00},          {14, 33, 14, 15, 16, 17, 18, 19, 0x00},
    {34, 53, 34, 35, 36, 37, 38, 39, 0x00},     {54, 73, 54, 55, 56, 57, 58, 59, 0x00},
    {74, 86, 74, 75, 76, 0, 0, 0, 0x10},        {87, 98, 87, 88, 89, 90, 91, 92, 0x20},
    {99, 120, 99, 100, 101, 102, 103, 104, 0x20}};

} // namespace

CBlobImageWidgetOverlay::CBlobImageWidgetOverlay(const QString& name) : CBlobImageWidgetOverlay(name, true) {}

CBlobImageWidgetOverlay::CBlobImageWidgetOverlay(const QString& name, bool withRegion)
    : CRangeImageWidgetOverlay(name, "Blob.png", withRegion)
{
}

// Makes an object of this class without a region; copy() casts the base class's result to this
// type and depends on it being one.
CRangeImageWidgetOverlay* CBlobImageWidgetOverlay::createEmpty() const
{
    return new CBlobImageWidgetOverlay(m_strName, false);
}

void CBlobImageWidgetOverlay::setBlobOverlayResultImage(const QImage& image)
{
    // The deep copy detaches the stored image from the caller's pixel buffer, which may be reused
    // or freed afterwards.
    m_ResultImage = image.copy();
    updateOverlay(m_nUpdateTag, 8, 15, -1);
    emit blobOverlayResultImageChanged(m_ResultImage);
}

float CBlobImageWidgetOverlay::getZoomFactor() const
{
    const CRoiUI* roi = roiAt(0);
    return roi ? roi->getCurrentScale() : 0.0f;
}

void CBlobImageWidgetOverlay::showROI(unsigned char flags)
{
    // Only bit 0x04 is read here, so 0x05 turns the result shapes on and 0x03 turns them off. The
    // base still receives the full flags.
    m_bShowResultRoi = (flags & 0x04) != 0;
    CRangeImageWidgetOverlay::showROI(flags);
}

void CBlobImageWidgetOverlay::showROI(int what, bool show)
{
    // Item 3 is the result shapes, which this class draws itself, so the call ends here and does
    // not reach the base.
    if (what == 3) {
        m_bShowResultRoi = show;
        updateOverlay(m_nUpdateTag, 8, 15, -1);
        return;
    }
    CRangeImageWidgetOverlay::showROI(what, show);
}

CImageWidgetOverlay* CBlobImageWidgetOverlay::copy()
{
    auto* other = static_cast<CBlobImageWidgetOverlay*>(CRangeImageWidgetOverlay::copy());
    other->m_ResultImage = m_ResultImage;
    // The pointer is shared, not cloned: both overlays read the results of the same algorithm
    // object.
    other->m_pAlgorithm = m_pAlgorithm;
    other->m_bShowResultRoi = m_bShowResultRoi;
    // Later result images reach the copy as well.
    connect(this, &CBlobImageWidgetOverlay::blobOverlayResultImageChanged, other,
            &CBlobImageWidgetOverlay::setBlobOverlayResultImage);
    return other;
}

// A single active feature in the group's id range is enough. The caller must have checked
// m_pAlgorithm for null and must pass a group from 0 to 6.
bool CBlobImageWidgetOverlay::shapeGroupOn(int group) const
{
    const ShapeGroup& g = kShapeGroups[group];
    for (int id = g.first; id <= g.last; ++id)
        if (m_pAlgorithm->GetPropertyMode(id) != 0) return true;
    return false;
}

QList<CBlobImageWidgetOverlay::FittedShape> CBlobImageWidgetOverlay::fittedShapes() const
{
    QList<FittedShape> shapes;
    if (!m_pAlgorithm) return shapes;
    CDtc_Blob* b = m_pAlgorithm;
    // Reads one feature of one blob and gives 0 when the group lacks the feature or its array is
    // not there, which the checks below then treat as no fit.
    auto value = [b](int id, int blob) {
        const float* v = id > 0 ? b->m_pPropertyValue[id] : nullptr;
        return v ? v[blob] : 0.0f;
    };
    for (int group = 0; group < 7; ++group) {
        if (!shapeGroupOn(group)) continue;
        const ShapeGroup& g = kShapeGroups[group];
        // The 360 degree orientation is used only if it is switched on and has values; otherwise
        // the angle comes from the 180 degree feature.
        const bool directed = g.directedAngle > 0 && b->GetPropertyMode(g.directedAngle) != 0
            && b->m_pPropertyValue[g.directedAngle] != nullptr;
        // A blob count of 0 or -1 skips the loop. With two groups on, the same blob gives two
        // shapes.
        for (int i = 0; i < b->m_nNumBlob; ++i) {
            FittedShape shape{group, g.code, value(g.row, i), value(g.column, i), 0.0f, 0.0f, 0.0f, directed};
            if (g.code == 0x10) {
                // A circle stores its radius, while the shape wants full extents: a radius of 12.5
                // becomes 25 by 25.
                shape.height = shape.width = 2.0f * value(g.height, i);
                if (shape.row == 0.0f || shape.column == 0.0f) continue;
            } else {
                shape.height = value(g.height, i);
                shape.width = value(g.width, i);
                if (shape.row == 0.0f || shape.column == 0.0f || shape.height == 0.0f || shape.width == 0.0f) continue;
            }
            shape.angle = value(directed ? g.directedAngle : g.angle, i);
            shapes << shape;
        }
    }
    return shapes;
}

// Crosses stand in for shapes, so one active shape group leaves the list empty. Feature 6 holds
// rows and 7 columns, and they swap places in the point: row 12, column 40 gives (40, 12). A
// missing array counts as 0.
QList<QPointF> CBlobImageWidgetOverlay::gravityCrosses() const
{
    QList<QPointF> crosses;
    CDtc_Blob* b = m_pAlgorithm;
    if (!b || (b->GetPropertyMode(6) == 0 && b->GetPropertyMode(7) == 0)) return crosses;
    for (int group = 0; group < 7; ++group)
        if (shapeGroupOn(group)) return crosses;
    const float* rows = b->m_pPropertyValue[6];
    const float* columns = b->m_pPropertyValue[7];
    for (int i = 0; i < b->m_nNumBlob; ++i)
        crosses << QPointF(columns ? columns[i] : 0.0f, rows ? rows[i] : 0.0f);
    return crosses;
}

void CBlobImageWidgetOverlay::drawOverlay(QPainter* painter, int& drawMode)
{
    if (!painter) return;
    CSensor* sensor = fw()->sensor();
    const bool runMode = sensor && sensor->sensorMode() == 3;
    // This block precedes the m_bActive test below, so results also appear on an overlay that is
    // enabled but not active. Draw mode 3 suppresses them unless the sensor mode is 3.
    if (m_bShowResultRoi && m_bEnabled && (runMode || drawMode != 3)) {
        const float s = getZoomFactor();
        const QPen pen(QColor(0, 255, 0, 255), 2);
        // The arms are 3 painter units long and are not scaled, so a cross keeps its size at every
        // zoom.
        auto cross = [&](float x, float y) {
            painter->setPen(pen);
            painter->drawLine(QPointF(x + 3, y), QPointF(x - 3, y));
            painter->drawLine(QPointF(x, y + 3), QPointF(x, y - 3));
        };
        for (const FittedShape& shape : fittedShapes()) {
            // The added half moves from a pixel's index to its middle: column 10 at zoom 2 lands
            // on x = 21.
            const float x = (shape.column + 0.5f) * s, y = (shape.row + 0.5f) * s;
            CRoiUI region(3, shape.shapeCode, shape.directed);
            region.setROIColor(QColor(0, 255, 0, 255));
            const float w = shape.width * s, h = shape.height * s;
            // Groups 0 and 4 have no orientation feature and are drawn upright; the others convert
            // from radians to the degrees used here.
            const float degrees = (shape.group == 0 || shape.group == 4) ? 0.0f : float(RadToDeg(shape.angle));
            region.setRoiUICordinates(QRectF(x - w / 2, y - h / 2, w, h), degrees, true);
            region.drawROI(painter);
            cross(x, y);
        }
        for (const QPointF& p : gravityCrosses()) cross(float((p.x() + 0.5) * s), float((p.y() + 0.5) * s));
    }
    if (!m_bActive || !m_bEnabled) return;
    // Draw modes 0 and 3 show the regions without the result image.
    if (drawMode != 0 && drawMode != 3 && !m_ROIs.isEmpty() && !m_ResultImage.isNull()) {
        const float s = getZoomFactor();
        painter->drawImage(QRectF(m_fOverlayCol * s, m_fOverlayRow * s, m_ResultImage.width() * s,
                                  m_ResultImage.height() * s),
                           m_ResultImage);
    }
    // Called last, so whatever the base draws lies on top of the result image.
    CRangeImageWidgetOverlay::drawOverlay(painter, drawMode);
}

void CBlobImageWidgetOverlay::initializeROI()
{
    CRoiUI* roi = roiAt(0);
    // A region that is already valid keeps its geometry; only an invalid one gets the enlarged
    // start rectangle.
    if (roi && roi->isValid()) {
        setInitialRect(false, true);
    } else if (roi) {
        // Blobs need more room than the framework's default: 1.75 times as wide, 2.65 times as high.
        const QSignalBlocker block(roi);
        QPointF centre;
        QSizeF size;
        CDalvinUtils::getRoiInitialRect(fw()->currentImageResolution(), centre, size);
        // Growing about the same centre keeps the region in place: 100 by 100 becomes 175 by 265.
        // The blocker above keeps the region's own signals quiet until this branch ends.
        const QSizeF grown(size.width() * 1.75, size.height() * 2.65);
        roi->setRoiUICordinates(QRectF(centre.x() - grown.width() / 2, centre.y() - grown.height() / 2,
                                       grown.width(), grown.height()),
                                0, true);
        roi->setInitialRect(false, true);
    }
    if (CResultBar* bar = resultBar(0)) bar->showResultBar(true);
}

void CBlobImageWidgetOverlay::setCenterCrossed(bool on)
{
    // The flag is stored even when there is no region to mark.
    m_bCenterCrossed = on;
    if (CRoiUI* roi = roiAt(0)) roi->setTeachFailed(on);
}
