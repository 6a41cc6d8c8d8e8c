/*
 * Manages the box that shows the expected character size on the OCR image, together with the
 * segmentation and character pictures of a run. The box is an entry of m_ROIs told apart by its
 * purpose, so the rotate, resize and show methods look it up first and do nothing when it is
 * missing. The box is placed through setRoiUICordinates with rectangle and angle together, so a
 * method that changes one has to hand back the other.
 */
#include "COpticalCharacterImageWidgetOverlay.h"

#include <CCustomisationManager.h>
#include <CDalvin.h>
#include <CRoiUI.h>

namespace {
constexpr unsigned char kCharacterBox = 14;
}

COpticalCharacterImageWidgetOverlay::COpticalCharacterImageWidgetOverlay(const QString& id)
    : CCodeReaderImageWidgetOverlay(id)
{
    setName(id);
    auto* box = new CRoiUI(kCharacterBox, 0, false);
    addROI(box, true);
    box->setROIColor(CDalvin::getInstance()->getOverlayColor(QStringLiteral("Ocr_Overlay_Character_Box_Color")));
    box->setRoiUICordinates(QRectF(0, 0, 30, 50), 0, true);
    // Shown only while "Overlay character size" is on, then in the search region.
    box->showRoi(false);
}

COpticalCharacterImageWidgetOverlay::COpticalCharacterImageWidgetOverlay() = default;
COpticalCharacterImageWidgetOverlay::~COpticalCharacterImageWidgetOverlay() = default;

QPixmap COpticalCharacterImageWidgetOverlay::getIcon()
{
    return CCustomisationManager::getInstance()->getPixmap(QStringLiteral("Ocr.png"));
}

int COpticalCharacterImageWidgetOverlay::characterBoxIndex() const
{
    // The default constructor adds no box here, so the search may find nothing and answer -1.
    for (int i = m_ROIs.size() - 1; i >= 0; --i)
        if (m_ROIs.at(i)->getPurpose() == kCharacterBox)
            return i;
    return -1;
}

void COpticalCharacterImageWidgetOverlay::rotateOverlayCharacterBox(const float& angle)
{
    const int i = characterBoxIndex();
    if (i < 0)
        return;
    CRoiUI* box = m_ROIs.at(i);
    const QRectF r = box->getRect();
    box->setRoiUICordinates(r, angle, true);
}

void COpticalCharacterImageWidgetOverlay::resizeOverlayCharacterBox(const int& width, const int& height)
{
    const int i = characterBoxIndex();
    if (i < 0)
        return;
    CRoiUI* box = m_ROIs.at(i);
    QRectF r = box->getRect();
    // The centre stays put: the initial 30 x 50 box at the origin has its centre at (15, 25), so
    // 40 x 60 moves the top left to (-5, -5). A null rectangle is placed with its corner at the
    // origin instead.
    const QPointF centre = r.isNull() ? QPointF(width / 2.0, height / 2.0) : r.center();
    r.setSize(QSizeF(width, height));
    r.moveCenter(centre);
    box->setRoiUICordinates(r, box->angle(), true);
}

void COpticalCharacterImageWidgetOverlay::showOverlayCharacterBox(bool show)
{
    const int i = characterBoxIndex();
    if (i < 0)
        return;
    CRoiUI* box = m_ROIs.at(i);
    // At index 0 the first region would be the box itself, so there is no search region to centre
    // on.
    if (show && i > 0) {
        // a sample character in the middle of the search region, not at the image corner
        QRectF r = box->getRect();
        r.moveCenter(m_ROIs.first()->getRect().center());
        box->setRoiUICordinates(r, box->angle(), true);
    }
    box->showRoi(show);
}

void COpticalCharacterImageWidgetOverlay::setOverlaySegmentation(const QImage& segmentation, const QImage& characters,
                                                                 const float& row, const float& column)
{
    // A null segmentation switches the mask off.
    setOverlayMaskImage(segmentation, !segmentation.isNull());
    setOverlayOffsets(row, column);
    m_characterImage = characters;
    updateOverlay(m_nRepaintIndex, 17, 15, -1);
}
