/*
 * Adds an alignment frame at the found pose and a mask image of the teach region to the matching
 * overlay. Scale, focus and activation go to the base first and then to the frame, if there is
 * one. setMatchFound() stores whether a pose exists, and activate() reads that again when the page
 * returns.
 */
#include "CContourAlignmentOverlay.h"

#include <CAlignmentFrame.h>
#include <CDalvin.h>
#include <CDalvinUtils.h>
#include <CImageWidget.h>
#include <CJobPropertyMap.h>
#include <CPatternMaskingDialog.h>
#include <CRoiUI.h>
#include <Roi.h>

#include <cstring>
#include <memory>


CContourAlignmentOverlay::CContourAlignmentOverlay(const QString& id) : CContourAlignmentOverlay(id, "ContourA.png", true) {}

// Used by createEmpty(): no id and no regions, so a copy does not start with regions of its own.
CContourAlignmentOverlay::CContourAlignmentOverlay() : CContourAlignmentOverlay(QString(), "ContourA.png", false) {}

CContourAlignmentOverlay::CContourAlignmentOverlay(const QString& id, const char* icon, bool withRegions)
    : CMatchingOverlay(id, icon, Kind::Alignment, withRegions)
{
}

void CContourAlignmentOverlay::drawOverlay(QPainter* painter, int& pass)
{
    // The base draws the frame too, but only while the overlay is enabled.
    CImageWidgetOverlay::drawOverlay(painter, pass);
}

void CContourAlignmentOverlay::activate()
{
    // Other detectors' pages hide the job's alignment regions; its own page shows them.
    m_bActive = true;
    CImageWidgetOverlay::activate();
    // Before a match the frame would sit at the image origin, where nothing was found.
    if (m_pAlignmentFrame && m_bMatchFound)
        m_pAlignmentFrame->show();
}

// m_bMatchFound is left alone, so the next activate() can show the frame again without a new
// search.
void CContourAlignmentOverlay::deactivate()
{
    CImageWidgetOverlay::deactivate();
    if (m_pAlignmentFrame)
        m_pAlignmentFrame->hide();
}

void CContourAlignmentOverlay::setScale(float scale)
{
    CImageWidgetOverlay::setScale(scale);
    if (m_pAlignmentFrame)
        m_pAlignmentFrame->setScale(scale);
}

void CContourAlignmentOverlay::setInitialScale(float scale)
{
    CImageWidgetOverlay::setInitialScale(scale);
    if (m_pAlignmentFrame)
        m_pAlignmentFrame->setScale(scale);
}

void CContourAlignmentOverlay::setROIFocus(bool focus)
{
    CImageWidgetOverlay::setROIFocus(focus);
    if (m_pAlignmentFrame)
        m_pAlignmentFrame->setFocus(focus);
}

// Moves the frame without changing its visibility, which setMatchFound() decides; the angle is in
// degrees.
void CContourAlignmentOverlay::setFrameTransfroms(double x, double y, double angleDegrees)
{
    if (m_pAlignmentFrame)
        m_pAlignmentFrame->setTransfroms(x, y, angleDegrees, false);
    updateOverlay(m_nOverlayNumber, 17, 15, -1);
}

void CContourAlignmentOverlay::setMatchFound(bool found)
{
    // Stored before the frame is tested, so a match reported while there is no frame still counts
    // in a later activate().
    m_bMatchFound = found;
    if (!m_pAlignmentFrame)
        return;
    if (found)
        m_pAlignmentFrame->show();
    else
        m_pAlignmentFrame->hide();
    updateOverlay(m_nOverlayNumber, 17, 15, -1);
}

CAlignmentFrame* CContourAlignmentOverlay::getAlignmentFrame()
{
    return m_pAlignmentFrame;
}

void CContourAlignmentOverlay::placeRoi(unsigned char code, double column, double row, double angleDegrees)
{
    // A scale of zero or less counts as 1, so the region is not collapsed onto the origin.
    const float s = m_fScale > 0 ? m_fScale : 1.0f;
    // The half pixel aims at the pixel's centre before scaling: column 10, row 20 at scale 2 gives
    // 21 and 41.
    moveRoi(code, (column + 0.5) * s, (row + 0.5) * s, angleDegrees, true);
}

void CContourAlignmentOverlay::setMaskImageFromROI()
{
    CRoiUI* teach = roiAt(1);
    // The converted region is owned here and freed on return; its mask bytes are copied into the
    // image before that.
    std::unique_ptr<CRoi> region(teach && teach->getShape() == 0x30 ? CDalvinUtils::convertRoi(teach) : nullptr);
    const auto* mask = region && region->GetType() == ROI_RECTANGLE_MASK
                           ? static_cast<const CRoi_RectangleMask*>(region.get())
                           : nullptr;
    // With no usable mask an empty image is set, so the mask of an earlier region does not stay on
    // display.
    if (!mask || !mask->m_pMask || mask->m_nMaskRows < 1 || mask->m_nMaskCols < 1) {
        setOverlayMaskImage(QImage(), false);
        return;
    }
    QImage image(mask->m_nMaskCols, mask->m_nMaskRows, QImage::Format_Indexed8);
    // Copied row by row because QImage pads each line to a multiple of 4 bytes: a mask 10 cells
    // wide has rows 10 bytes apart, the image 12.
    for (int r = 0; r < mask->m_nMaskRows; ++r)
        std::memcpy(image.scanLine(r), mask->m_pMask + size_t(r) * size_t(mask->m_nMaskCols),
                    size_t(mask->m_nMaskCols));
    CJobPropertyMap* map = CDalvin::getInstance()->jobPropertyMap();
    const int type = map ? map->getIntValue(QStringLiteral("OverlayMask"), QStringLiteral("SelectedPixels"), -1) : -1;
    image.setColorTable(CPatternMaskingDialog::getColorTable(type));
    setOverlayMaskImage(image, false);
    setMaskOverlayType(type);
}

void CContourAlignmentOverlay::showOn(CImageWidget* widget)
{
    widget->addAlignementOverlay(this, m_strName);
}
