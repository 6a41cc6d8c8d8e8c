/*
 * Draws the OCR reader's pictures and regions over an image and keeps the copies of the overlay in
 * step. Region 0 is the search region, result regions follow, and the character box comes last;
 * showROI and setResultROI depend on that order. Sizes and picture positions arrive in image
 * pixels and are multiplied by a region's current scale to get display units. Each change is
 * applied here first and then emitted, and copy() connects those signals to the same slots of the
 * copy, so changes run from the original to its copies.
 */
#include "COpticalCharacterImageWidgetOverlay.h"

#include <CCustomisationManager.h>
#include <CDalvin.h>
#include <CJob.h>
#include <CRoiUI.h>
#include <CSensor.h>
#include <Roi.h>

#include <QPainter>

namespace {
// The box is looked up by this purpose number, while showROI relies on its place at the end of the
// list.
constexpr unsigned char kCharacterBox = 14;

// Changes the box without its own signals, so that a change the reader asked
// for does not come back to it as a user's edit.
struct Quiet
{
    CRoiUI* roi;
    bool was;
    // Keeps the earlier blocking state, so a box that was already silent stays silent after the
    // guard ends.
    explicit Quiet(CRoiUI* r) : roi(r), was(r->blockSignals(true)) {}
    ~Quiet() { roi->blockSignals(was); }
};
} // namespace

COpticalCharacterImageWidgetOverlay::COpticalCharacterImageWidgetOverlay(const QString& id)
    : CCodeReaderImageWidgetOverlay(id)
{
    // The base constructor has already run, so the box is added behind any regions created there.
    addOverlayCharacterBox();
    m_nRepaintIndex = 0;
    setName(id);
    m_bInitialiseRegions = true;
    setIconic(true);
}

// Used by copy(), which adds copies of the regions itself; a box created here would be a second
// one. With m_bInitialiseRegions false, initializeROI() leaves the copied geometry alone.
COpticalCharacterImageWidgetOverlay::COpticalCharacterImageWidgetOverlay()
{
    m_nRepaintIndex = 0;
    m_bInitialiseRegions = false;
    setIconic(false);
}

COpticalCharacterImageWidgetOverlay::~COpticalCharacterImageWidgetOverlay() = default;

void COpticalCharacterImageWidgetOverlay::addOverlayCharacterBox()
{
    auto* box = new CRoiUI(kCharacterBox, 0, false);
    box->setROIColor(CDalvin::getInstance()->getOverlayColor(QStringLiteral("Ocr_Overlay_Character_Box_Color")));
    // Starts 30 wide and 50 high at the origin; initializeROI() later moves it to the middle of
    // the image.
    box->setRoiUICordinates(QRectF(0, 0, 30, 50), 0, true);
    // The reader turns the box with the search region; a person only sizes it,
    // in a job opened from its file as in a new detector.
    box->setRotatable(false);
    addROI(box, true);
}

// Returns the first region with this purpose, or null when there is none, so callers check the
// result before using it.
CRoiUI* COpticalCharacterImageWidgetOverlay::getRoiUI(unsigned char purpose) const
{
    for (CRoiUI* roi : m_ROIs)
        if (roi && roi->getPurpose() == purpose)
            return roi;
    return nullptr;
}

QPixmap COpticalCharacterImageWidgetOverlay::getIcon()
{
    return CCustomisationManager::getInstance()->getPixmap(QStringLiteral("Ocr.png"));
}

// Searches from the end because the box is the last region, so the first step normally finds it.
int COpticalCharacterImageWidgetOverlay::characterBoxIndex() const
{
    for (int i = m_ROIs.size() - 1; i >= 0; --i)
        if (m_ROIs.at(i)->getPurpose() == kCharacterBox)
            return i;
    return -1;
}

void COpticalCharacterImageWidgetOverlay::initializeROI()
{
    if (!m_bInitialiseRegions)
        return;
    CCodeReaderImageWidgetOverlay::initializeROI();
    CRoiUI* box = getRoiUI(kCharacterBox);
    if (!box)
        return;
    // Stays in force until the function returns, so it covers the focus, the coordinates and the
    // initial rectangle below.
    const Quiet quiet(box);
    // The box starts at the centre of the image.
    QSize image(0, 0);
    // Without a sensor or an active job the size stays 0 by 0, and the box is then centred on the
    // origin.
    if (CSensor* sensor = CDalvin::getInstance()->sensor())
        if (CJob* job = sensor->activeJob())
            image = job->imageSize();
    // A scale of zero or less counts as 1, which keeps the box from collapsing. For a 1280 by 1024
    // image at scale 0.5 the centre becomes (320, 256).
    const float s = box->getCurrentScale() > 0 ? box->getCurrentScale() : 1.0f;
    QRectF r = box->getRect();
    r.moveCenter(QPointF(image.width() * s / 2.0, image.height() * s / 2.0));
    box->setROIFocus(true);
    box->setRoiUICordinates(r, static_cast<float>(static_cast<int>(box->angle())), true);
    box->setInitialRect(false, true);
}

// Takes the size in image pixels: 40 by 60 at scale 0.5 gives a box of 20 by 30 display units.
void COpticalCharacterImageWidgetOverlay::resizeOverlayCharacterBox(const int& width, const int& height)
{
    CRoiUI* box = getRoiUI(kCharacterBox);
    if (!box)
        return;
    const float s = box->getCurrentScale() > 0 ? box->getCurrentScale() : 1.0f;
    // Image pixels to display units; the top-left corner stays.
    QRectF r = box->getRect();
    r.setSize(QSizeF(width * s, height * s));
    {
        const Quiet quiet(box);
        box->setRoiUICordinates(r, static_cast<float>(static_cast<int>(box->angle())), true);
        box->setInitialRect(false, true);
    }
    // Sends the image pixels, not the scaled size, because each copy multiplies by the scale of
    // its own box. The guard silences only the box, so this signal of the overlay still goes out.
    emit overlayCharacterBoxResized(width, height);
}

void COpticalCharacterImageWidgetOverlay::rotateOverlayCharacterBox(const float& angle)
{
    CRoiUI* box = getRoiUI(kCharacterBox);
    if (!box)
        return;
    {
        const Quiet quiet(box);
        box->rotate(angle);
    }
    emit overlayCharacterBoxRotated(angle);
}

void COpticalCharacterImageWidgetOverlay::showOverlayCharacterBox(const bool& show)
{
    CRoiUI* box = getRoiUI(kCharacterBox);
    if (!box)
        return;
    box->showRoi(show);
    emit overlayCharacterBoxShowed(show);
}

// Replaces both pictures and the position of the segmentation image together, so a repaint does
// not mix two runs. Row and column are image pixels; drawOverlay() scales them.
void COpticalCharacterImageWidgetOverlay::setOverlaySegmentation(const QImage& segmentation, const QImage& characters,
                                                                 const float& row, const float& column)
{
    m_segmentationImage = segmentation;
    m_characterImage = characters;
    m_fSegmentationRow = row;
    m_fSegmentationCol = column;
    emit overlaySegmentationChanged(segmentation, characters, row, column);
    updateOverlay(m_nRepaintIndex, 17, 15, -1);
}

// Paints the segmentation image first, the character image over it, and the base class's drawing
// last. The scale comes from the first region, or is 1 without a usable one. At scale 0.5 a 200 by
// 80 segmentation image at column 100, row 40 lands at (50, 20) with size 100 by 40.
void COpticalCharacterImageWidgetOverlay::drawOverlay(QPainter* painter, int& mode)
{
    if (!painter || !m_bActive || !m_bEnabled)
        return;
    // What the reader found shows on a failed read too (its characters in the
    // fail colour), as the other detectors show theirs.
    {
        const float s0 = !m_ROIs.isEmpty() && m_ROIs.first()->getCurrentScale() > 0 ? m_ROIs.first()->getCurrentScale()
                                                                                     : 1.0f;
        if (!m_ROIs.isEmpty() && !m_segmentationImage.isNull())
            painter->drawImage(QRectF(m_fSegmentationCol * s0, m_fSegmentationRow * s0,
                                      m_segmentationImage.width() * s0, m_segmentationImage.height() * s0),
                               m_segmentationImage);
        // The character image has the job image's size: it covers the shown image.
        if (!m_characterImage.isNull())
            painter->drawImage(QRectF(0, 0, m_characterImage.width() * s0, m_characterImage.height() * s0),
                               m_characterImage);
    }
    CImageWidgetOverlay::drawOverlay(painter, mode);
}

// Bit 1 decides the search region and bit 4 the others. With five regions, flags 1 shows region 0,
// hides 1 to 3 and leaves 4, the character box, as it was; flags 5 shows all five.
void COpticalCharacterImageWidgetOverlay::showROI(unsigned char flags)
{
    if (CRoiUI* search = roiAt(0))
        search->showRoi((flags & 1) != 0);
    if (m_ROIs.size() <= 1)
        return;
    if (flags & 4) {
        for (int i = 1; i < m_ROIs.size(); ++i)
            m_ROIs.at(i)->showRoi(true);
    } else {
        // The character box (last) keeps its own state.
        for (int i = 1; i < m_ROIs.size() - 1; ++i)
            m_ROIs.at(i)->showRoi(false);
    }
}

void COpticalCharacterImageWidgetOverlay::setResultROI(int index, CRoi* region, bool flag)
{
    // Result indexes skip the search region, so result 0 is region 1.
    const int i = index + 1;
    if (index < 0 || i >= m_ROIs.size())
        return;
    CRoiUI* item = m_ROIs.at(i);
    if (region) {
        item->setResultROI(region, flag);
        // The text region carries the overlay's own number.
        setROINumber(i, getROINumber().toFloat());
    } else {
        // No result: the region shrinks to an empty rectangle instead of leaving the list, which
        // keeps the indexes of the other regions valid.
        item->setRoiUICordinates(QRectF(0, 0, 0, 0), 0, true);
    }
    emit resultRoisChanged(index, region, flag);
    emit resultRoisChanged(index, region);
    updateOverlay(m_nRepaintIndex, 17, 15, -1);
}

// The regions are copied in list order, so the character box is again last and result indexes mean
// the same in both overlays. The connections run one way: a change made on the copy does not reach
// the original.
CImageWidgetOverlay* COpticalCharacterImageWidgetOverlay::copy()
{
    auto* other = new COpticalCharacterImageWidgetOverlay();
    for (CRoiUI* roi : qAsConst(m_ROIs))
        other->addROI(roi->copy(), true);
    other->m_bActive = m_bActive;
    other->m_bEnabled = m_bEnabled;
    other->m_bIconic = m_bIconic;
    other->m_segmentationImage = m_segmentationImage;
    other->m_characterImage = m_characterImage;
    other->m_fSegmentationRow = m_fSegmentationRow;
    other->m_fSegmentationCol = m_fSegmentationCol;
    // The signal has two overloads; the three-argument one is chosen so that the flag reaches the
    // copy as well.
    connect(this, qOverload<int, CRoi*, bool>(&CCodeReaderImageWidgetOverlay::resultRoisChanged), other,
            &CCodeReaderImageWidgetOverlay::onResultRoiChanged);
    connect(this, &COpticalCharacterImageWidgetOverlay::overlaySegmentationChanged, other,
            &COpticalCharacterImageWidgetOverlay::setOverlaySegmentation);
    connect(this, &COpticalCharacterImageWidgetOverlay::overlayCharacterBoxResized, other,
            &COpticalCharacterImageWidgetOverlay::resizeOverlayCharacterBox);
    connect(this, &COpticalCharacterImageWidgetOverlay::overlayCharacterBoxRotated, other,
            &COpticalCharacterImageWidgetOverlay::rotateOverlayCharacterBox);
    connect(this, &COpticalCharacterImageWidgetOverlay::overlayCharacterBoxShowed, other,
            &COpticalCharacterImageWidgetOverlay::showOverlayCharacterBox);
    return other;
}
