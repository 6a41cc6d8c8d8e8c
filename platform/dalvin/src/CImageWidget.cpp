#include "CImageWidget.h"

#include "CDalvin.h"
#include "CDetectorInfo.h"
#include "CImageWidgetOverlay.h"
#include "CJob.h"
#include "CRoiUI.h"
#include "OverlayPlacement.h"

#include <QMouseEvent>
#include <QPainter>
#include <QtMath>

CImageWidget::CImageWidget(QWidget* parent) : QWidget(parent)
{
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setBackgroundRole(QPalette::Dark);
    setAutoFillBackground(true);
}

CImageWidget::~CImageWidget()
{
    for (const QPointer<CImageWidgetOverlay>& o : qAsConst(m_overlays))
        if (o) o->setParent(static_cast<QWidget*>(nullptr));
}

void CImageWidget::setImage(const QImage& image)
{
    m_image = image;
    fitContent();
    update();
    rereadMousePosition();
}

// A new image or zoom puts another pixel under a mouse that has not moved: the status
// line would read the old one until the next move.
void CImageWidget::rereadMousePosition()
{
    if (!m_bMouseSeen) return;
    double row, col;
    displayToImage(QPointF(m_mousePos) - displayOrigin(), row, col);
    emit mousePositionChanged(QPointF(col, row), pixelValue(row, col));
}

void CImageWidget::setZoom(double zoom)
{
    zoom = qBound(0.05, zoom, 32.0);
    if (qFuzzyCompare(zoom, m_dZoom)) return;
    m_dZoom = zoom;
    for (const QPointer<CImageWidgetOverlay>& o : qAsConst(m_overlays))
        if (o) o->setScale(float(zoom));
    fitContent();
    update();
    rereadMousePosition();
    emit zoomChanged(zoom);
}

QPointF CImageWidget::imageToDisplay(double row, double column) const
{
    return QPointF((column + 0.5) * m_dZoom, (row + 0.5) * m_dZoom);
}

void CImageWidget::displayToImage(const QPointF& p, double& row, double& column) const
{
    column = p.x() / m_dZoom - 0.5;
    row = p.y() / m_dZoom - 0.5;
}

// Regions keep their places when a smaller image is opened after a larger one, or are
// dragged partly off the image: the view takes in every region a person can grab that
// reaches beyond the image on any side, whole, so that each handle can be grabbed and
// the region dragged back or resized (a found place drawn beyond it is not taken in).
QRectF CImageWidget::contentRect() const
{
    QRectF content(QPointF(0, 0), QSizeF(m_image.size()));
    for (int i = 0; i < m_overlays.size(); ++i) {
        if (!m_overlays[i] || !m_shown.value(i)) continue;
        for (const QRectF& b : m_overlays[i]->regionBoxes(true)) content |= b;
    }
    return content;
}

QSizeF CImageWidget::contentSize() const { return contentRect().size(); }

QMargins CImageWidget::contentMargins() const
{
    // A handle on the content's edge is drawn and grabbed a few pixels beyond it;
    // before the image one more, as the origin is rounded up to a whole pixel.
    const QRectF content = contentRect();
    return QMargins(content.left() < 0 ? kHandleMargin + 1 : 0, content.top() < 0 ? kHandleMargin + 1 : 0,
                    content.right() > m_image.width() ? kHandleMargin : 0,
                    content.bottom() > m_image.height() ? kHandleMargin : 0);
}

QSize CImageWidget::contentMargin() const
{
    const QMargins m = contentMargins();
    return QSize(m.left() + m.right(), m.top() + m.bottom());
}

QPointF CImageWidget::contentOrigin() const
{
    if (m_image.isNull()) return QPointF();
    // whole pixels: a drag moves regions by whole display pixels wherever the image stands
    const QRectF content = contentRect();
    return QPointF(content.left() < 0 ? kHandleMargin + qCeil(-content.left() * m_dZoom) : 0,
                   content.top() < 0 ? kHandleMargin + qCeil(-content.top() * m_dZoom) : 0);
}

void CImageWidget::fitContent()
{
    updateGeometry();
    resize(sizeHint());
    m_origin = contentOrigin();
}

QSize CImageWidget::sizeHint() const
{
    if (m_image.isNull()) return QSize(640, 480);
    const QSizeF content = contentSize();
    // The pixels the scaled image covers (those whose centres it reaches): rounded
    // up, a part pixel at the end showed the ground beyond the image as a strip.
    return QSize(qRound(content.width() * m_dZoom), qRound(content.height() * m_dZoom)) + contentMargin();
}

void CImageWidget::addOverLay(CImageWidgetOverlay* overlay, const QString& name, bool show)
{
    if (!overlay) return;
    if (!name.isEmpty() && overlay->name().isEmpty()) overlay->setName(name);
    const int i = m_overlays.indexOf(overlay);
    if (i >= 0) {
        m_shown[i] = show;
    } else {
        m_overlays.append(overlay);
        m_shown.append(show);
        connect(overlay, &CImageWidgetOverlay::repaintRequested, this, QOverload<>::of(&QWidget::update), Qt::UniqueConnection);
    }
    overlay->setParent(this);
    overlay->setScale(float(m_dZoom));
    if (!m_image.isNull() && (contentRect() != QRectF(QPointF(0, 0), QSizeF(m_image.size())) || size() != sizeHint() || !m_origin.isNull()))
        fitContent();
    update();
}

void CImageWidget::addAlignementOverlay(CImageWidgetOverlay* overlay, const QString& name) { addOverLay(overlay, name, true); }

void CImageWidget::removeOverlay(CImageWidgetOverlay* overlay)
{
    const int i = m_overlays.indexOf(overlay);
    if (i < 0) return;
    m_overlays.removeAt(i);
    m_shown.removeAt(i);
    if (overlay) {
        disconnect(overlay, nullptr, this, nullptr);
        overlay->setParent(static_cast<QWidget*>(nullptr));
    }
    if (m_focus == overlay) m_focus = nullptr;
    m_pEditRoi = nullptr;
    update();
}

void CImageWidget::clearOverlays()
{
    const auto list = m_overlays;
    for (const QPointer<CImageWidgetOverlay>& o : list) removeOverlay(o);
    m_overlays.clear();
    m_shown.clear();
}

QList<CImageWidgetOverlay*> CImageWidget::overlays() const
{
    QList<CImageWidgetOverlay*> out;
    for (const QPointer<CImageWidgetOverlay>& o : m_overlays)
        if (o) out.append(o);
    return out;
}

void CImageWidget::setFocusOverlay(CImageWidgetOverlay* overlay)
{
    if (m_focus == overlay) return;
    if (m_focus) m_focus->setROIFocus(false);
    m_focus = overlay;
    if (m_focus) m_focus->setROIFocus(true);
    m_pEditRoi = nullptr;
    update();
}

CImageWidgetOverlay* CImageWidget::focusOverlay() const { return m_focus; }

void CImageWidget::changeROIShape(unsigned char shape, int index)
{
    CImageWidgetOverlay* o = m_focus;
    if (!o) {
        CJob* job = CDalvin::getInstance()->activeJob();
        CDetectorInfo* info = job ? job->getCurrentDetector() : nullptr;
        o = info ? info->imageWidgetOverlay() : nullptr;
    }
    if (!o || !o->roiAt(index)) return;
    o->setShape(index, shape);
    update();
}

void CImageWidget::changeROIShapeAlignment(unsigned char shape, int index)
{
    CJob* job = CDalvin::getInstance()->activeJob();
    CDetectorInfo* info = job ? job->alignmentDetectorInfo() : nullptr;
    if (info && info->imageWidgetOverlay()) info->imageWidgetOverlay()->setShape(index, shape);
}

void CImageWidget::showOverlayProperties(CImageWidgetOverlay* overlay)
{
    if (overlay) overlay->setScale(float(m_dZoom));
    update();
}

void CImageWidget::fitDetector(int which, int index)
{
    CImageWidgetOverlay* o = which == 0 ? m_focus.data() : nullptr;
    if (!o) o = m_focus;
    if (!o || o->getROIs().isEmpty()) return;
    QRectF box;
    for (int i = 0; i < o->getROIs().size(); ++i)
        if (index < 0 || i == index) box = box.united(o->getROIs().at(i)->mappedRect());
    if (box.isValid()) emit fitRequested(box);
}

void CImageWidget::setUIFunction(int function)
{
    m_nUIFunction = function;
    setCursor(function == 1 ? Qt::CrossCursor : Qt::ArrowCursor);
}

int CImageWidget::pixelValue(double row, double column) const
{
    const int r = qRound(row), c = qRound(column);
    if (m_image.isNull() || r < 0 || c < 0 || r >= m_image.height() || c >= m_image.width()) return -1;
    return qGray(m_image.pixel(c, r));
}

QString CImageWidget::pixelText(double row, double column) const
{
    const int r = qRound(row), c = qRound(column);
    if (m_image.isNull() || r < 0 || c < 0 || r >= m_image.height() || c >= m_image.width()) return QString();
    const QRgb rgb = m_image.pixel(c, r);
    // A colour sensor's detectors measure the channels: one grey value of a red
    // patch tells nothing of the range its red, green and blue must lie in.
    const bool grey = m_image.format() == QImage::Format_Grayscale8 || m_image.format() == QImage::Format_Grayscale16
                      || (m_image.format() == QImage::Format_Indexed8 && m_image.isGrayscale());
    if (grey) return QString::number(qGray(rgb));
    return QStringLiteral("R %1  G %2  B %3").arg(qRed(rgb)).arg(qGreen(rgb)).arg(qBlue(rgb));
}

void CImageWidget::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().dark());
    // Overlays draw in display coordinates; regions before the image's top or left
    // edge put the image's corner further in.
    p.translate(displayOrigin());
    if (!m_image.isNull()) {
        p.setRenderHint(QPainter::SmoothPixmapTransform, m_dZoom < 1.0);
        p.drawImage(QRectF(0, 0, m_image.width() * m_dZoom, m_image.height() * m_dZoom), m_image);
    }
    // Passive overlays first, the focus overlay on top.
    // Labels and bars stay inside what is shown: the image and the regions the
    // view takes in beyond it, so that those of a region beyond the image stand by it.
    const QRectF content = contentRect();
    OverlayPlacement::begin(m_image.isNull() ? QRectF(rect()) : QRectF(content.topLeft() * m_dZoom, content.size() * m_dZoom));
    // Every region shown before any label or bar: one drawn early keeps off those drawn later too.
    for (int i = -1; i < m_overlays.size(); ++i) {
        CImageWidgetOverlay* o = i < 0 ? m_focus : m_overlays[i];
        if (!o || !o->isActive() || !o->isEnabled()) continue;
        if (i >= 0 && (o == m_focus || !m_shown.value(i))) continue;
        if (i < 0 && m_overlays.contains(o) && !m_shown.value(m_overlays.indexOf(o))) continue;
        for (const CRoiUI* roi : qAsConst(o->getROIs())) {
            // a found code or part moves with every run: kept off, bars would jump from run to run
            if (!roi || !roi->isShown() || !roi->isValid() || roi->isResultROI()) continue;
            const bool turned = roi->getShape() != 0x10 && std::fmod(double(roi->angle()), 90.0) != 0.0;
            OverlayPlacement::addRegion(roi->mappedRect(), turned ? roi->mappedPolygon() : QPolygonF());
        }
    }
    for (int i = 0; i < m_overlays.size(); ++i) {
        CImageWidgetOverlay* o = m_overlays[i];
        if (o && m_shown.value(i) && o != m_focus) o->paint(&p);
    }
    // The passive overlays' bars over all their regions, under the focus overlay.
    OverlayPlacement::drawDeferred();
    if (m_focus) {
        const int i = m_overlays.indexOf(m_focus);
        if (i < 0 || m_shown.value(i)) m_focus->paint(&p);
    }
    OverlayPlacement::end();
}

void CImageWidget::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) return;
    // View mode: no region is moved and no value picked (nothing is taught).
    if (CDalvin::getInstance()->isViewMode()) return;
    const QPointF pos = QPointF(e->pos()) - displayOrigin();
    double row, col;
    displayToImage(pos, row, col);
    if (m_nUIFunction == 1) {
        setUIFunction(0);
        CJob* job = CDalvin::getInstance()->activeJob();
        if (CDetectorInfo* info = job ? job->getCurrentDetector() : nullptr)
            // Detectors get display coordinates and convert them with their overlay's zoom.
            info->setPipetteValue(pos, static_cast<unsigned int>(qMax(0, pixelValue(row, col))));
        return;
    }
    m_pEditRoi = nullptr;
    m_nEditKind = 0;
    if (!m_focus) return;
    // A handle (resize or rotate) wins over a region's inside, whichever region
    // lies on top: a small region under another (an OCR character box) is still
    // turned and resized by its handles, as the cursor over them says; the
    // region on top is moved from any other point of it. Among overlapping
    // handles the nearest, else the topmost region.
    const QList<CRoiUI*>& rois = m_focus->getROIs();
    int pick = -1, pickHit = 0;
    double nearest = 0;
    for (int i = rois.size() - 1; i >= 0; --i) {
        const int hit = rois[i]->hitTest(pos);
        if (hit > 1) {
            const double d = rois[i]->handleDistance(pos);
            if (pickHit <= 1 || d < nearest) {
                pick = i;
                pickHit = hit;
                nearest = d;
            }
        } else if (hit == 1 && pickHit == 0) {
            pick = i;
            pickHit = hit;
        }
    }
    if (pick < 0) return;
    m_pEditRoi = rois[pick];
    m_nEditKind = pickHit;
    m_nHandle = pickHit == 2 ? m_pEditRoi->handleAt(pos) : -1;
    m_pressPos = pos;
    m_startCenter = m_pEditRoi->getCenter();
    m_fStartAngle = m_pEditRoi->angle();
}

void CImageWidget::mouseMoveEvent(QMouseEvent* e)
{
    m_mousePos = e->pos();
    m_bMouseSeen = true;
    const QPointF pos = QPointF(e->pos()) - displayOrigin();
    double row, col;
    displayToImage(pos, row, col);
    emit mousePositionChanged(QPointF(col, row), pixelValue(row, col));
    if (!m_pEditRoi || !(e->buttons() & Qt::LeftButton)) {
        if (m_focus) {
            int hit = 0;
            for (CRoiUI* r : m_focus->getROIs()) hit = qMax(hit, r->hitTest(pos));
            setCursor(hit == 1 ? Qt::SizeAllCursor : hit == 2 ? Qt::SizeFDiagCursor : hit == 3 ? Qt::CrossCursor
                      : m_nUIFunction == 1 ? Qt::CrossCursor : Qt::ArrowCursor);
        }
        return;
    }
    switch (m_nEditKind) {
    case 1: {
        QPointF c = m_startCenter + (pos - m_pressPos);
        // Keep the centre on the image.
        c.setX(qBound(0.0, c.x(), m_image.width() * m_dZoom));
        c.setY(qBound(0.0, c.y(), m_image.height() * m_dZoom));
        m_pEditRoi->moveTo(c);
        break;
    }
    case 2:
        m_pEditRoi->dragHandle(m_nHandle, pos);
        emit m_focus->roiResized(m_pEditRoi->getPurpose());
        break;
    case 3: {
        const QPointF c = m_pEditRoi->getCenter();
        const double a0 = std::atan2(-(m_pressPos.y() - c.y()), m_pressPos.x() - c.x());
        const double a1 = std::atan2(-(pos.y() - c.y()), pos.x() - c.x());
        double angle = m_fStartAngle + qRadiansToDegrees(a1 - a0);
        // Keep a dragged angle in (-180, 180].
        while (angle > 180.0) angle -= 360.0;
        while (angle <= -180.0) angle += 360.0;
        m_pEditRoi->rotate(float(angle));
        break;
    }
    default:
        break;
    }
    update();
}

void CImageWidget::mouseReleaseEvent(QMouseEvent* e)
{
    if (CDalvin::getInstance()->isViewMode()) return;
    if (m_focus) m_focus->mouseReleaseEvent(e);
    if (!m_pEditRoi || e->button() != Qt::LeftButton) return;
    CRoiUI* roi = m_pEditRoi;
    const int kind = m_nEditKind;
    m_pEditRoi = nullptr;
    m_nEditKind = 0;
    if (QPointF(e->pos()) - displayOrigin() == m_pressPos) return; // a click, no edit
    roi->setROICordinates();
    emit roi->editFinished(kind - 1);
    if (!m_focus) return;
    const unsigned char purpose = roi->getPurpose();
    QPointer<CImageWidgetOverlay> overlay = m_focus;
    if (kind == 2) emit overlay->roiResizeCompleted(purpose);
    if (overlay) emit overlay->overlayDataChanged(purpose);
    // A region taken beyond the image, or back onto it, changes what the view holds.
    refitContent();
    update();
}

void CImageWidget::refitContent()
{
    if (m_image.isNull()) return;
    const QPointF before = m_origin;
    if (size() == sizeHint() && contentOrigin() == before) return;
    fitContent();
    emit contentResized(m_origin - before);
}
