/*
 * Keeps a region on the screen and its CRoi in step, and draws, hit-tests and drags it. m_rect is
 * the unturned rectangle in view pixels and m_fAngle its turn in degrees; the CRoi holds the same
 * region in image pixels and radians. Edits change m_rect or the angle, then call setROICordinates
 * to carry them into the CRoi and emit geometryChanged; setFromRoi goes the other way. fromLocal
 * and toLocal convert between the view and the region's own axes, so drawing, hit tests and drags
 * share one geometry.
 */
#include "CRoiUI.h"

#include <limits>

#include "CDalvinUtils.h"
#include "OverlayPlacement.h"

#include <Roi.h>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>
#include <cstring>

namespace {
constexpr double kHandleRadius = 5.0;
constexpr double kRotateOffset = 22.0;
// Local handle directions: corners and edge midpoints, clockwise from top-left.
const int kHandleDir[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}};
}

// Only the high four bits of the shape count, so 0x13 is taken as 0x10. The CRoi is made at once,
// so the region has one from the start.
CRoiUI::CRoiUI(unsigned char purpose, unsigned char shape, bool directed, QObject* parent)
    : QObject(parent), m_ucPurpose(purpose), m_ucShape(shape & 0xF0), m_bDirected(directed)
{
    rebuildRoi();
}

// The CRoi belongs to this object; pointers to it end here and whenever the shape changes.
CRoiUI::~CRoiUI() { delete m_pRoi; }

void CRoiUI::setPurpose(unsigned char purpose)
{
    m_ucPurpose = purpose;
    if (m_pRoi) m_pRoi->m_nPurpose = purpose;
}

void CRoiUI::setShape(unsigned char shape)
{
    shape &= 0xF0;
    if (shape != 0x00 && shape != 0x10 && shape != 0x20 && shape != 0x30) shape = 0x00;
    // The same shape again keeps the CRoi, with its mask, and emits nothing.
    if (shape == m_ucShape && m_pRoi) return;
    m_ucShape = shape;
    if (shape == 0x10 && !m_rect.isEmpty()) {
        // A circle keeps the centre and takes the smaller side as diameter.
        const double d = qMin(m_rect.width(), m_rect.height());
        // A 40x20 rectangle centred on (50, 50) becomes a 20x20 one from (40, 40) to (60, 60).
        const QPointF c = m_rect.center();
        m_rect = QRectF(c.x() - d / 2, c.y() - d / 2, d, d);
    }
    rebuildRoi();
    emit geometryChanged();
}

void CRoiUI::rebuildRoi()
{
    // The old CRoi goes with any mask it held; the new one gets its purpose and geometry from the
    // members below.
    delete m_pRoi;
    switch (m_ucShape) {
    case 0x10:
        m_pRoi = new CRoi_Circle();
        break;
    case 0x20:
        m_pRoi = new CRoi_Ellipse();
        break;
    case 0x30:
        m_pRoi = new CRoi_RectangleMask();
        break;
    default:
        m_pRoi = new CRoi_Rectangle();
        break;
    }
    m_pRoi->m_nPurpose = m_ucPurpose;
    setROICordinates();
}

void CRoiUI::setROICordinates()
{
    if (!m_pRoi) return;
    const double s = m_fScale > 0 ? m_fScale : 1.0;
    // Image coordinates have whole numbers at pixel centres, so half a pixel comes off. At scale 2
    // a rectangle from (20, 20) to (60, 40) gives column 19.5, row 14.5, half width 10 and half
    // height 5.
    const double col = m_rect.center().x() / s - 0.5;
    const double row = m_rect.center().y() / s - 0.5;
    const double hw = m_rect.width() / (2.0 * s);
    const double hh = m_rect.height() / (2.0 * s);
    const double a = qDegreesToRadians(double(m_fAngle));
    m_pRoi->m_nPurpose = m_ucPurpose;
    m_pRoi->m_dCenterRow = row;
    m_pRoi->m_dCenterCol = col;
    if (m_pRoi->GetType() == ROI_CIRCLE) {
        m_pRoi->m_dHalfWidth = hw;
        m_pRoi->m_dHalfHeight = a; // the circle keeps its angle in the half-height place
        m_pRoi->m_dAngle = 0.0;
        return;
    }
    m_pRoi->m_dAngle = a;
    if (m_pRoi->GetType() == ROI_RECTANGLE_MASK) {
        auto* mask = static_cast<CRoi_RectangleMask*>(m_pRoi);
        // in double: a region dragged or read far beyond any image must not
        // overflow here; CreateMask refuses sizes no mask can have
        const double rows = 2.0 * std::floor(hh + 0.5) + 1.0;
        const double cols = 2.0 * std::floor(hw + 0.5) + 1.0;
        // A mask has an odd number of cells each way: half width 5.2 gives 11 columns, 5.5 gives
        // 13. CreateMask is called only when the count changes, so moving or turning a region
        // keeps its painted cells.
        if (!mask->m_pMask || mask->m_nMaskRows != rows || mask->m_nMaskCols != cols) {
            mask->CreateMask(hh, hw);
        } else {
            mask->m_dHalfHeight = hh;
            mask->m_dHalfWidth = hw;
        }
        return;
    }
    m_pRoi->m_dHalfWidth = hw;
    m_pRoi->m_dHalfHeight = hh;
}

// Takes geometry and shape from the given region, converting image pixels to view pixels at the
// current scale. Null is ignored. The source is only read and copied, so it stays the caller's.
void CRoiUI::setFromRoi(const CRoi* roi)
{
    if (!roi) return;
    unsigned char shape = 0x00;
    switch (roi->GetType()) {
    case ROI_CIRCLE: shape = 0x10; break;
    case ROI_ELLIPSE: shape = 0x20; break;
    case ROI_RECTANGLE_MASK: shape = 0x30; break;
    default: break;
    }
    const double s = m_fScale > 0 ? m_fScale : 1.0;
    // A circle has its radius in m_dHalfWidth alone, since the half-height place holds its angle;
    // the radius therefore serves for both sides.
    const double hw = roi->GetType() == ROI_CIRCLE ? roi->m_dHalfWidth : roi->GetHalfWidth();
    const double hh = roi->GetType() == ROI_CIRCLE ? roi->m_dHalfWidth : roi->GetHalfHeight();
    // Undoes the half-pixel shift of setROICordinates: column 19.5 at scale 2 comes back as 40.
    const double cx = (roi->GetCenterCol() + 0.5) * s, cy = (roi->GetCenterRow() + 0.5) * s;
    m_rect = QRectF(cx - hw * s, cy - hh * s, 2 * hw * s, 2 * hh * s);
    m_fAngle = float(qRadiansToDegrees(roi->GetAngle()));
    // Another shape needs a CRoi of another class, so a new copy is made; with the same shape the
    // data is copied in place and pointers to the CRoi stay good.
    if (shape != m_ucShape || !m_pRoi) {
        m_ucShape = shape;
        delete m_pRoi;
        m_pRoi = CDalvinUtils::createRoiCopy(roi);
        m_pRoi->m_nPurpose = m_ucPurpose;
    } else {
        CDalvinUtils::copyRoiData(const_cast<CRoi*>(roi), m_pRoi);
        // The region keeps its own purpose, whatever the source's was.
        m_pRoi->m_nPurpose = m_ucPurpose;
    }
    emit geometryChanged();
}

// A rectangle dragged leftwards or upwards has negative sides, which normalized() turns round.
// With update false only the view side changes, and the CRoi keeps its old geometry until
// setROICordinates runs.
void CRoiUI::setRoiUICordinates(const QRectF& rect, float angleDegrees, bool update)
{
    m_rect = rect.normalized();
    m_fAngle = angleDegrees;
    if (update) setROICordinates();
    emit geometryChanged();
}

void CRoiUI::rotate(float angleDegrees)
{
    // The angle replaces the old one; setTransfroms adds to it instead.
    m_fAngle = angleDegrees;
    setROICordinates();
    emit geometryChanged();
}

void CRoiUI::moveTo(const QPointF& center)
{
    m_rect.moveCenter(center);
    setROICordinates();
    emit geometryChanged();
}

void CRoiUI::setTransfroms(double dx, double dy, double angleDegrees)
{
    // The shift is in view pixels, not image pixels, and is added to the present place.
    m_rect.translate(dx, dy);
    m_fAngle += float(angleDegrees);
    setROICordinates();
    emit geometryChanged();
}

// From the region's axes, with the origin at its centre, to the view. Positive angles turn
// counterclockwise on the screen, where y grows downwards: at 90 degrees local (10, 0) lands 10
// pixels above the centre.
QPointF CRoiUI::fromLocal(const QPointF& p) const
{
    const double a = qDegreesToRadians(double(m_fAngle));
    const double c = std::cos(a), s = std::sin(a);
    const QPointF ctr = m_rect.center();
    return QPointF(ctr.x() + p.x() * c + p.y() * s, ctr.y() - p.x() * s + p.y() * c);
}

// The inverse of fromLocal: at 90 degrees a point 10 pixels above the centre gives local (10, 0).
// Hit tests and drags can then treat the region as unturned.
QPointF CRoiUI::toLocal(const QPointF& p) const
{
    const double a = qDegreesToRadians(double(m_fAngle));
    const double c = std::cos(a), s = std::sin(a);
    const QPointF d = p - m_rect.center();
    return QPointF(d.x() * c - d.y() * s, d.x() * s + d.y() * c);
}

QPolygonF CRoiUI::mappedPolygon() const
{
    const double w = m_rect.width() / 2, h = m_rect.height() / 2;
    QPolygonF poly;
    // Corners run clockwise from the region's own top left, turned with it.
    poly << fromLocal(QPointF(-w, -h)) << fromLocal(QPointF(w, -h)) << fromLocal(QPointF(w, h)) << fromLocal(QPointF(-w, h));
    return poly;
}

QRectF CRoiUI::mappedRect() const
{
    // A circle looks the same at any angle, so its rectangle is the bounding box already. A turned
    // ellipse gets the box of its turned rectangle.
    if (m_ucShape == 0x10) return m_rect;
    return mappedPolygon().boundingRect();
}

void CRoiUI::setScale(float scale)
{
    if (scale <= 0 || qFuzzyCompare(scale, m_fScale)) return;
    // Going from scale 1 to 2, a rectangle at (10, 10) sized 20x20 becomes one at (20, 20) sized
    // 40x40. The initial rectangle is scaled along, so a later reset still lands on the same place
    // in the image.
    const double f = double(scale) / m_fScale;
    m_rect = QRectF(m_rect.x() * f, m_rect.y() * f, m_rect.width() * f, m_rect.height() * f);
    m_initialRect = QRectF(m_initialRect.x() * f, m_initialRect.y() * f, m_initialRect.width() * f, m_initialRect.height() * f);
    m_fScale = scale;
    // The CRoi is in image pixels and does not change with the zoom.
}

void CRoiUI::setInitialRect(bool reset, bool store)
{
    // Reset comes before store, so with both set the restored rectangle is what gets stored. With
    // nothing stored yet, a reset does nothing.
    if (reset && !m_initialRect.isEmpty()) {
        m_rect = m_initialRect;
        setROICordinates();
        emit geometryChanged();
    }
    if (store) {
        m_initialRect = m_rect;
        m_fInitialScale = m_fScale;
    }
}

bool CRoiUI::isValid() const { return m_rect.width() > 0.0 && m_rect.height() > 0.0; }

void CRoiUI::setROIColor(const QColor& color) { m_color = color; }
void CRoiUI::showRoi(bool show) { m_bShown = show; }
void CRoiUI::setROIFocus(bool focus) { m_bFocus = focus; }
void CRoiUI::disableROI(bool disable)
{
    m_bDisabled = disable;
    // Disabling also ends editing; enabling again does not bring m_bEditable back.
    if (disable) m_bEditable = false;
}
void CRoiUI::setResultROI(bool result) { m_bResult = result; }
void CRoiUI::setResultROI(const CRoi* roi, bool show)
{
    m_bResult = true;
    // A null region only marks this one as a result and leaves its geometry alone.
    if (roi) setFromRoi(roi);
    m_bShown = show;
}
void CRoiUI::setTeachFailed(bool failed) { m_bTeachFailed = failed; }
void CRoiUI::setCenterCrossed(bool crossed) { m_bCenterCrossed = crossed; }

// Draws outline, free-shape cells, marks, number, icon and handles, in that order, so the handles
// lie on top. Nothing is drawn for a hidden or empty region, nor for a show-on-pass region when
// pass is false.
void CRoiUI::drawROI(QPainter* p, bool pass)
{
    if (!p || !m_bShown || !isValid()) return;
    if (m_bShowOnPass && !pass) return;
    p->save();
    p->setRenderHint(QPainter::Antialiasing, true);
    // A failed teach overrides the region's colour with red; disabling darkens whichever was
    // chosen.
    QColor c = m_bTeachFailed ? QColor(230, 40, 40) : m_color;
    if (m_bDisabled) c = c.darker(130);
    QPen pen(c, m_bFocus ? 2.0 : 1.2, m_bResult || m_bTeachFailed ? Qt::DashLine : Qt::SolidLine);
    p->setPen(pen);
    p->setBrush(Qt::NoBrush);
    const QPointF ctr = m_rect.center();
    if (m_ucShape == 0x10 || m_ucShape == 0x20) {
        p->save();
        p->translate(ctr);
        // QPainter turns clockwise for positive angles, the opposite of fromLocal, hence the
        // minus.
        p->rotate(-m_fAngle);
        p->drawEllipse(QRectF(-m_rect.width() / 2, -m_rect.height() / 2, m_rect.width(), m_rect.height()));
        p->restore();
    } else {
        p->drawPolygon(mappedPolygon());
    }
    // Saving and restoring round each part keeps the turn and the brush of one from reaching the
    // next.
    p->restore();
    p->save();
    p->setRenderHint(QPainter::Antialiasing, true);
    // Outside cells of a free shape, translucent.
    if (m_ucShape == 0x30 && m_pRoi && m_pRoi->GetType() == ROI_RECTANGLE_MASK) {
        auto* mask = static_cast<CRoi_RectangleMask*>(m_pRoi);
        // The product is taken in 64 bits so that it cannot overflow, and masks above 4096x4096
        // cells are not shown, which bounds the image made on each repaint.
        if (mask->m_pMask && mask->m_nMaskRows > 0 && mask->m_nMaskCols > 0
            && qint64(mask->m_nMaskRows) * mask->m_nMaskCols <= 4096LL * 4096LL) {
            QImage img(mask->m_nMaskCols, mask->m_nMaskRows, QImage::Format_ARGB32);
            for (int r = 0; r < mask->m_nMaskRows; ++r) {
                auto* line = reinterpret_cast<QRgb*>(img.scanLine(r));
                for (int col = 0; col < mask->m_nMaskCols; ++col)
                    line[col] = mask->m_pMask[r * mask->m_nMaskCols + col] == 3 ? qRgba(0, 0, 0, 0) : qRgba(230, 40, 40, 90);
            }
            p->translate(ctr);
            p->rotate(-m_fAngle);
            // One image pixel per cell, stretched over the region and turned with it.
            p->drawImage(QRectF(-m_rect.width() / 2, -m_rect.height() / 2, m_rect.width(), m_rect.height()), img);
        }
    }
    p->restore();
    p->save();
    p->setRenderHint(QPainter::Antialiasing, true);
    p->setPen(QPen(c, 1.0));
    if (m_bCenterCrossed || m_bResult) {
        p->drawLine(ctr - QPointF(5, 0), ctr + QPointF(5, 0));
        p->drawLine(ctr - QPointF(0, 5), ctr + QPointF(0, 5));
    }
    if (m_bDirected) {
        // Arrow along the region's column axis.
        const QPointF tip = fromLocal(QPointF(m_rect.width() / 2, 0));
        // The head's 6 and 4 are view pixels, so the arrowhead stays the same size at any zoom.
        p->drawLine(ctr, tip);
        p->drawLine(tip, fromLocal(QPointF(m_rect.width() / 2 - 6, -4)));
        p->drawLine(tip, fromLocal(QPointF(m_rect.width() / 2 - 6, 4)));
    }
    if (!m_strNumber.isEmpty()) {
        const QRectF box = mappedRect();
        // A turned region's number by its top corner: the bounding box's lies off
        // the region, the further the more it is turned.
        QPointF corner = box.topLeft();
        if (m_ucShape != 0x10 && std::fmod(double(m_fAngle), 90.0) != 0.0) {
            const QPolygonF poly = mappedPolygon();
            // The highest corner wins; of two within half a pixel in height, the left one does, so
            // rounding does not decide.
            corner = poly.first();
            for (const QPointF& q : poly)
                if (q.y() < corner.y() - 0.5 || (q.y() <= corner.y() + 0.5 && q.x() < corner.x())) corner = q;
        }
        const QFontMetricsF fm(p->font());
        const QRectF label = OverlayPlacement::place(
            QRectF(corner.x() + 2, corner.y() - 3 - fm.ascent(), fm.horizontalAdvance(m_strNumber), fm.height()), box);
        p->setPen(c);
        // drawText takes the baseline, not the top, so the ascent is added back to the placed
        // label.
        p->drawText(QPointF(label.left(), label.top() + fm.ascent()), m_strNumber);
    }
    if (!m_icon.isNull()) {
        const QRectF box = mappedRect();
        p->drawPixmap(QPointF(box.right() + 3, box.top()), m_icon.scaled(16, 16, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
    if (m_bFocus && m_bEditable && !m_bResult) {
        p->setBrush(Qt::white);
        p->setPen(QPen(c, 1.0));
        for (int i = 0; i < 8; ++i) {
            // A circle has only its four edge handles. handleAt skips the same ones, and the two
            // must agree or unseen handles could be grabbed.
            if (m_ucShape == 0x10 && kHandleDir[i][0] != 0 && kHandleDir[i][1] != 0) continue;
            const QPointF hp = fromLocal(QPointF(kHandleDir[i][0] * m_rect.width() / 2, kHandleDir[i][1] * m_rect.height() / 2));
            p->drawRect(QRectF(hp.x() - 3, hp.y() - 3, 6, 6));
        }
        if (m_bRotatable && m_ucShape != 0x10) {
            const double y = rotateKnobY();
            // The stem starts at the edge on the knob's side: the bottom one when the knob hangs
            // below.
            const QPointF top = fromLocal(QPointF(0, y < 0 ? -m_rect.height() / 2 : m_rect.height() / 2));
            const QPointF knob = rotateKnob();
            p->drawLine(top, knob);
            p->drawEllipse(knob, 4, 4);
        }
    }
    p->restore();
}

// The knob stands above the region; where that lies before the view's top or left
// edge (a region at the image's top), inside the region below its top edge, or below a
// region too low for that, so that it can still be grabbed.
double CRoiUI::rotateKnobY() const
{
    const double half = m_rect.height() / 2;
    const QPointF above = fromLocal(QPointF(0, -half - kRotateOffset));
    if (above.x() >= kHandleRadius && above.y() >= kHandleRadius) return -half - kRotateOffset;
    // For an unturned region 100 high centred at y = 60, the usual place would be y = -12, so the
    // knob goes to local -28, y = 32. For one 20 high at y = 15 there is no room inside, and it
    // goes below, to y = 47.
    return half > 2 * kRotateOffset ? -half + kRotateOffset : half + kRotateOffset;
}

QPointF CRoiUI::rotateKnob() const { return fromLocal(QPointF(0, rotateKnobY())); }

// Returns the index in kHandleDir, or -1. A handle reaches 6 view pixels around its centre; where
// handles of a small region overlap, the lowest index wins.
int CRoiUI::handleAt(const QPointF& point) const
{
    for (int i = 0; i < 8; ++i) {
        if (m_ucShape == 0x10 && kHandleDir[i][0] != 0 && kHandleDir[i][1] != 0) continue;
        const QPointF hp = fromLocal(QPointF(kHandleDir[i][0] * m_rect.width() / 2, kHandleDir[i][1] * m_rect.height() / 2));
        if (QLineF(hp, point).length() <= kHandleRadius + 1) return i;
    }
    return -1;
}

// Distance to the knob or handle that hitTest finds. Infinity stands for no grip there, also for a
// point merely inside the region, so such a region loses when distances are compared.
double CRoiUI::handleDistance(const QPointF& point) const
{
    const int hit = hitTest(point);
    if (hit == 3) return QLineF(rotateKnob(), point).length();
    const int i = hit == 2 ? handleAt(point) : -1;
    if (i < 0) return std::numeric_limits<double>::infinity();
    return QLineF(fromLocal(QPointF(kHandleDir[i][0] * m_rect.width() / 2, kHandleDir[i][1] * m_rect.height() / 2)), point)
        .length();
}

// Returns 3 for the knob, 2 for a handle, 1 for the inside and 0 for nothing. The grips are tried
// first, since parts of them lie inside the region and would otherwise count as the body.
int CRoiUI::hitTest(const QPointF& point) const
{
    if (!m_bShown || !m_bEditable || m_bDisabled || m_bResult || !isValid()) return 0;
    if (m_bRotatable && m_ucShape != 0x10) {
        if (QLineF(rotateKnob(), point).length() <= kHandleRadius + 1) return 3;
    }
    if (handleAt(point) >= 0) return 2;
    const QPointF l = toLocal(point);
    const double w = m_rect.width() / 2, h = m_rect.height() / 2;
    if (m_ucShape == 0x10 || m_ucShape == 0x20) {
        // The ellipse equation in the region's axes. With half sides 20 and 10, local (10, 5)
        // gives 0.5 and is inside, while (16, 8) gives 1.28 and is outside.
        if (w > 0 && h > 0 && (l.x() * l.x()) / (w * w) + (l.y() * l.y()) / (h * h) <= 1.0) return 1;
        return 0;
    }
    return (std::abs(l.x()) <= w && std::abs(l.y()) <= h) ? 1 : 0;
}

void CRoiUI::dragHandle(int handle, const QPointF& point)
{
    if (handle < 0 || handle > 7) return;
    if (m_ucShape == 0x10) {
        // Any handle of a circle sets the radius to the pointer's distance from the centre, at
        // least 1, and the centre stays put.
        const double r = qMax(1.0, QLineF(m_rect.center(), point).length());
        const QPointF c = m_rect.center();
        m_rect = QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r);
        setROICordinates();
        emit geometryChanged();
        return;
    }
    const QPointF l = toLocal(point);
    double left = -m_rect.width() / 2, right = m_rect.width() / 2, top = -m_rect.height() / 2, bottom = m_rect.height() / 2;
    // Only the edges the handle belongs to move, and they stop 2 pixels short of the opposite one.
    // With the right edge at 20, pulling the left one to 30 leaves it at 18, so the region cannot
    // turn inside out.
    if (kHandleDir[handle][0] < 0) left = qMin(l.x(), right - 2);
    if (kHandleDir[handle][0] > 0) right = qMax(l.x(), left + 2);
    if (kHandleDir[handle][1] < 0) top = qMin(l.y(), bottom - 2);
    if (kHandleDir[handle][1] > 0) bottom = qMax(l.y(), top + 2);
    // Must be worked out while m_rect still has the old centre, which fromLocal turns about.
    // Moving the centre along the turned axes keeps the opposite edge in place: a right edge
    // pulled from 20 to 30 shifts it by 5 along the region's width.
    const QPointF newCenter = fromLocal(QPointF((left + right) / 2, (top + bottom) / 2));
    m_rect = QRectF(newCenter.x() - (right - left) / 2, newCenter.y() - (bottom - top) / 2, right - left, bottom - top);
    setROICordinates();
    emit geometryChanged();
}

// The copy has no parent, so the caller owns it. Focus, the teach-failed mark and the number are
// not carried over.
CRoiUI* CRoiUI::copy() const
{
    auto* c = new CRoiUI(m_ucPurpose, m_ucShape, m_bDirected);
    c->m_fScale = m_fScale;
    c->m_fInitialScale = m_fInitialScale;
    c->m_rect = m_rect;
    c->m_fAngle = m_fAngle;
    c->m_initialRect = m_initialRect;
    c->m_boundary = m_boundary;
    c->m_color = m_color;
    c->m_bShown = m_bShown;
    c->m_bRotatable = m_bRotatable;
    c->m_bEditable = m_bEditable;
    c->m_bDisabled = m_bDisabled;
    c->m_bResult = m_bResult;
    c->m_bAligned = m_bAligned;
    c->m_bCenterCrossed = m_bCenterCrossed;
    c->m_bShowOnPass = m_bShowOnPass;
    c->m_icon = m_icon;
    // The constructor has already made a CRoi; it is freed before a copy of this region's own
    // takes its place.
    delete c->m_pRoi;
    c->m_pRoi = CDalvinUtils::createRoiCopy(m_pRoi);
    return c;
}
