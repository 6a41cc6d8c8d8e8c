/*
 * Keeps the matching regions on the image in step with the detector: it adds, reshapes or removes
 * the position-control region, moves the result region to a found position and builds the grey
 * preview of a stored pattern. Regions are addressed by their place in the list, so the order
 * search, teach, result, position control must hold. Image coordinates are multiplied by the
 * display scale before they reach a region.
 */
#include "CMatchingImageWidgetOverlay.h"

#include <CDalvin.h>
#include <CDalvinUtils.h>
#include <CImageWidget.h>
#include <CRoiUI.h>
#include <Image.h>

#include <QVector>

#include <cstring>

namespace {

constexpr int kNoPositionControl = 255;

} // namespace

CMatchingImageWidgetOverlay::CMatchingImageWidgetOverlay(const QString& id, const char* icon, bool withRegions)
    : CMatchingOverlay(id, icon, Kind::Detector, withRegions)
{
}

void CMatchingImageWidgetOverlay::setPositionControl(unsigned char shape)
{
    if (shape == kNoPositionControl) {
        // Taken out of the list and deleted in one step, so no dangling entry remains. With no
        // fourth region there is nothing to remove.
        if (m_ROIs.size() == 4) delete m_ROIs.takeAt(3);
    } else if (shape == 0x00 || shape == 0x10 || shape == 0x20) {
        if (m_ROIs.size() >= 4) {
            m_ROIs.at(3)->setShape(shape);
        } else if (m_ROIs.size() == 3) {
            // A new region is added only when exactly the three basic ones exist, so that it lands
            // at place 3. An overlay without them gets none.
            auto* roi = new CRoiUI(2, shape, false);
            addROI(roi, true);
            roi->setROIColor(CDalvin::getInstance()->getOverlayColor(QStringLiteral("Pos_Control_ROI_Color")));
            QPointF centre;
            QSizeF size;
            const QRectF r = CDalvinUtils::getRoiInitialRect(CDalvin::getInstance()->currentImageResolution(), 2, centre, size);
            // A scale that is not positive counts as 1, which keeps the rectangle from collapsing
            // to nothing.
            const float s = m_fScale > 0 ? m_fScale : 1.0f;
            const QRectF display(r.x() * s, r.y() * s, r.width() * s, r.height() * s);
            // Signals stay off while scale, geometry and limits are set one by one, so that
            // listeners do not react to a half-prepared region.
            roi->blockSignals(true);
            roi->setScale(s);
            roi->setRoiUICordinates(display.toRect(), 0, true);
            roi->setInitialRect(false, true);
            roi->setInitialScale(m_ROIs.at(0)->getInitialScale());
            roi->setBoundaryRect(m_ROIs.at(0)->boundaryRect().toRect());
            roi->setNumber(QString::number(m_nDetectorNumber));
            roi->setROIFocus(true);
            roi->setROICordinates();
            roi->blockSignals(false);
            if (auto* widget = qobject_cast<CImageWidget*>(m_pParentWidget)) widget->showOverlayProperties(this);
        }
    }
    updateOverlay(m_nUpdateTag, 12, 15, -1);
}

void CMatchingImageWidgetOverlay::moveResultRoi(double column, double row, double angleDegrees)
{
    CRoiUI* result = roiAt(2);
    if (!result) return;
    const float s = m_fScale > 0 ? m_fScale : 1.0f;
    if (CRoiUI* teach = roiAt(1)) {
        const QSizeF size = teach->getRoiUISize();
        // The half pixel aims at the pixel's centre: column 10 at scale 2 gives 21. With a teach
        // region 40 wide, the left edge then lies at 1.
        const QPointF c((column + 0.5) * s, (row + 0.5) * s);
        result->setRoiUICordinates(QRectF(c.x() - size.width() / 2, c.y() - size.height() / 2, size.width(), size.height()),
                                   float(angleDegrees), false);
        result->setROICordinates();
    }
    moveRoi(3, (column + 0.5) * s, (row + 0.5) * s, angleDegrees, true);
}

void CMatchingImageWidgetOverlay::patternRead()
{
    const CImage* pattern = m_pImagePattern;
    if (!pattern) return;
    const int rows = pattern->m_nRows;
    const int cols = pattern->m_nCols;
    QImage preview(cols, rows, QImage::Format_Indexed8);
    QVector<QRgb> grey(256);
    for (int g = 0; g < 256; ++g) grey[g] = qRgb(g, g, g);
    preview.setColorTable(grey);
    // Copied row by row because QImage pads each scan line to a multiple of four bytes while the
    // plane is packed: with 10 columns, row 2 starts at byte 20 in the plane but at byte 24 in the
    // image.
    for (int r = 0; r < rows; ++r)
        std::memcpy(preview.scanLine(r), pattern->m_pPlane[0] + size_t(r) * size_t(cols), size_t(cols));
    m_Pattern = preview;
}

void CMatchingImageWidgetOverlay::showOn(CImageWidget* widget) { widget->addOverLay(this, m_strName, true); }
