/*
 * Shows an edge search on the image view: two search regions, a result bar for each and a frame at
 * the found pose. Position 0 stands for the horizontal region and position 1 for the vertical one,
 * in the region list, the bar list, the miss notes and the emitted signals alike. Finished edits
 * leave through roiResizedIndex and roiRotated, while scores, misses and transforms come in
 * through setters and show when drawOverlay next runs. The regions are made by the constructor
 * that takes an id, but the bars exist only after setResultBar. Painting needs the overlay both
 * active and enabled, and the search order decides which region and bar are switched on.
 */
#include "CEdgeAlignmentOverlay.h"

#include <CAlignmentFrame.h>
#include <CCustomisationManager.h>
#include <CDalvin.h>
#include <CDalvinUtils.h>
#include <CImageWidget.h>
#include <CImageWindow.h>
#include <CMainWindow.h>
#include <CResultBar.h>
#include <CRoiUI.h>
#include <CSensor.h>

#include <QPainter>

// Both regions have to be in the list before the connects below, which fetch them by position with
// at(0) and at(1). No result bars are made here, so the indexed setResult does nothing until
// setResultBar has run.
CEdgeAlignmentOverlay::CEdgeAlignmentOverlay(const QString& id) : CImageWidgetOverlay(id)
{
    m_nOverlayNumber = 1;
    // Drawn while its page is the current one (activate to deactivate), also
    // for an alignment read from a job file whose page was never shown.
    m_bActive = false;
    const QColor colour = CDalvin::getInstance()->getOverlayColor(QStringLiteral("Search_ROI_Color"));
    // Directed: each region shows its search direction as an arrow, so the
    // horizontal and the vertical one are told apart at a glance.
    for (int i = 0; i < 2; ++i) {
        auto* roi = new CRoiUI(1, 0x00, true);
        addROI(roi, true);
        roi->setROIColor(colour);
    }
    for (CRoiUI* roi : qAsConst(m_ROIs))
        roi->setAlignedROI(true);
    labelRegions();
    setIconic(true);
    m_pAlignmentFrame = new CAlignmentFrame();
    // Every finished edit of a region reaches the algorithm.
    connect(m_ROIs.at(0), &CRoiUI::editFinished, this, &CEdgeAlignmentOverlay::onHorizontalRoiResized);
    connect(m_ROIs.at(1), &CRoiUI::editFinished, this, &CEdgeAlignmentOverlay::onVerticalRoiResized);
    // The image view reports a finished resize with the edited region's
    // purpose code (15: none); at the fitting zoom the view follows it.
    connect(this, &CImageWidgetOverlay::roiResizeCompleted, this, &CEdgeAlignmentOverlay::onEditCompleted);
}

// A disabled overlay or code 15 ends here without a repaint. When the main window or its view is
// missing, just the refit is skipped and the repaint is still asked for.
void CEdgeAlignmentOverlay::onEditCompleted(unsigned char code)
{
    if (!m_bEnabled || code == 15)
        return;
    if (CMainWindow* window = CDalvin::getInstance()->mainWindow())
        if (CImageWindow* view = window->imageWindow())
            if (view->currentZoomIndex() == 1 && view->imageWidget())
                view->imageWidget()->fitDetector(0, -1);
    updateOverlay(m_nOverlayNumber, 17, 15, -1);
}

// A bare overlay with no regions and no signal connections: copy fills it with cloned regions, and
// measureData uses it as a throwaway target for parsing.
CEdgeAlignmentOverlay::CEdgeAlignmentOverlay() : CImageWidgetOverlay(QString())
{
    m_nOverlayNumber = 1;
    setIconic(true);
    m_pAlignmentFrame = new CAlignmentFrame();
}

CEdgeAlignmentOverlay::~CEdgeAlignmentOverlay()
{
    qDeleteAll(m_resultBars);
    m_resultBars.clear();
    delete m_pAlignmentFrame;
    m_pAlignmentFrame = nullptr;
    // The member list is emptied before the regions are deleted, so that code walking m_ROIs
    // during the deletion, or later in the base destructor, finds an empty list and not dangling
    // pointers.
    const QList<CRoiUI*> rois = m_ROIs;
    m_ROIs.clear();
    qDeleteAll(rois);
}

// Called at construction and again by drawOverlay ahead of painting, so a changed language or a
// newly noted miss appears with the next paint and needs no call of its own.
void CEdgeAlignmentOverlay::labelRegions()
{
    // The names of the page's two groups, in the language shown now.
    for (int i = 0; i < 2; ++i)
        if (CRoiUI* roi = roiAt(i))
            roi->setNumber(regionNote(i));
}

// Only stores the reason and the transition that was searched for. No repaint is asked for here;
// the text is built from them when the regions are next labelled.
void CEdgeAlignmentOverlay::setMiss(int index, int miss, int transition)
{
    if (index != 0 && index != 1)
        return;
    m_miss[index] = miss;
    m_missTransition[index] = transition;
}

QString CEdgeAlignmentOverlay::regionNote(int index) const
{
    const QString name = index == 0 ? tr("m_Horizontal") : tr("m_Vertical");
    // The transition boxes' own words, so that the choice to make reads as on the page.
    auto words = [](int transition) { return transition == 2 ? tr("m_light/dark") : tr("m_dark/light"); };
    // For a miss on the other transition the second word is the opposite of the stored one: with 2
    // stored, the note says no light/dark edge was found but a dark/light one was. The texts go
    // into one arg call, which fills the places in a single pass, so a percent sign inside a
    // translated word is not taken for a place.
    switch (miss(index)) {
    case MissOtherTransition:
        return tr("m_%1: no straight %2 edge here, but a %3 one (%4)")
            .arg(name, words(m_missTransition[index]), words(m_missTransition[index] == 2 ? 1 : 2), tr("m_Transition"));
    case MissNotStraight:
        return tr("m_%1: no straight edge across the rays").arg(name);
    case MissTooWeak:
        return tr("m_%1: no edge above the threshold").arg(name);
    case MissOutside:
        return tr("m_%1: the region reaches out of the image").arg(name);
    default:
        return name;
    }
}

void CEdgeAlignmentOverlay::onHorizontalRoiResized() { emit roiResizedIndex(0); }
void CEdgeAlignmentOverlay::onVerticalRoiResized() { emit roiResizedIndex(1); }

// Signals are blocked while the region turns, so that the turn is not also reported as a resize
// through editFinished. Listeners get roiRotated instead. An index outside the list turns nothing,
// yet the signal still goes out with that index.
void CEdgeAlignmentOverlay::rotateRoi(int index, float angleDegrees)
{
    if (index != -1 && index < m_ROIs.size() && index >= 0) {
        CRoiUI* roi = m_ROIs.at(index);
        roi->blockSignals(true);
        roi->rotate(angleDegrees);
        roi->blockSignals(false);
    }
    emit roiRotated(index);
    updateOverlay(m_nOverlayNumber, 4, 15, -1);
}

// Each call appends two more bars, so bar and region positions match for the first pair only: call
// it once per overlay.
void CEdgeAlignmentOverlay::setResultBar()
{
    CSensor* sensor = CDalvin::getInstance()->sensor();
    // Without a sensor the horizontal bar is asked for, as in each sensor mode other than 3.
    const bool hBar = !sensor || sensor->sensorMode() != 3;
    // The bars are painted by drawOverlay, never shown as widgets of their own.
    for (int i = 0; i < 2; ++i) {
        auto* bar = new CResultBar();
        // parentless by design (the overlay is no widget): never map it as a window
        bar->setAttribute(Qt::WA_DontShowOnScreen);
        // Keeps these hidden widgets out of Qt's decision whether the last window has closed and
        // the application should quit.
        bar->setAttribute(Qt::WA_QuitOnClose, false);
        m_resultBars.append(bar);
        bar->needHBar(hBar);
    }
    updateOverlay(m_nOverlayNumber, 17, 15, -1);
}

void CEdgeAlignmentOverlay::mouseReleaseEvent(QMouseEvent*)
{
    if (!m_bEnabled)
        return;
    setROIFocus(true);
    updateOverlay(m_nOverlayNumber, 17, 15, -1);
}

// Paints in layers: regions first, then the bars placed by their region's mapped rectangle, then
// the frame on top. The labels are refreshed before the regions are drawn, so they are current in
// the same paint.
void CEdgeAlignmentOverlay::drawOverlay(QPainter* painter, int&)
{
    if (!painter || !m_bActive || !m_bEnabled || m_ROIs.isEmpty())
        return;
    labelRegions();
    for (CRoiUI* roi : qAsConst(m_ROIs))
        roi->drawROI(painter);
    // Bounded by both lists, since there may be regions but no bars yet.
    for (int i = 0; i < m_resultBars.size() && i < m_ROIs.size(); ++i) {
        CResultBar* bar = m_resultBars.at(i);
        if (bar->isResultBarShown())
            placeAndDrawBar(painter, bar, m_ROIs.at(i)->mappedRect());
    }
    // A frame at the image origin marks no found position (none yet, or the
    // last run found no edge): not drawn, so it is not read as one.
    if (m_pAlignmentFrame && m_pAlignmentFrame->isShown() && !m_pAlignmentFrame->origin().isNull())
        m_pAlignmentFrame->drawAlignmentFrame(painter);
}

QPixmap CEdgeAlignmentOverlay::getIcon()
{
    return CCustomisationManager::getInstance()->getPixmap(QStringLiteral("EdgeDetectionA.png"));
}

// The bar shows the score cut to a whole number, so 79.9 reads 79, while updateResult gets the
// full value. The pass flag comes from the caller and is not worked out from the score here.
void CEdgeAlignmentOverlay::setResult(int index, double score, bool pass)
{
    if (index < 0 || index >= m_resultBars.size())
        return;
    CResultBar* bar = m_resultBars.at(index);
    bar->setTotalResult(pass, int(score));
    updateResult(score, pass, bar->thresholdRange(), m_nDetectorNumber, m_nUpdateTag, index);
}

// The qualified call asks the base class for its first bar and not the resultBar defined below.
// Without one the result is dropped and updateResult is not called.
void CEdgeAlignmentOverlay::setResult(double score, bool pass)
{
    CResultBar* bar = CImageWidgetOverlay::resultBar(0);
    if (!bar)
        return;
    bar->setTotalResult(pass, int(score));
    updateResult(score, pass, bar->thresholdRange(), m_nDetectorNumber, m_nUpdateTag, 0);
}

// Search order 0 stands for the horizontal region, 1 for the vertical and 2 for both; another
// value changes nothing. For bars, the one outside the order is hidden as well. For regions this
// only shows: the one outside the order keeps the state it had.
void CEdgeAlignmentOverlay::showBySearchOrder(bool bars)
{
    // A bar or region that does not exist is passed over, so this may run before setResultBar.
    auto set = [&](int i, bool show) {
        if (bars) {
            if (i < m_resultBars.size())
                m_resultBars.at(i)->showResultBar(show);
        } else if (CRoiUI* roi = roiAt(i)) {
            roi->showRoi(show);
        }
    };
    switch (m_nSearchOrder) {
    case 0:
        set(0, true);
        if (bars)
            set(1, false);
        break;
    case 1:
        set(1, true);
        if (bars)
            set(0, false);
        break;
    case 2:
        set(0, true);
        set(1, true);
        break;
    default: break;
    }
}

// Only the lowest bit of the code counts: 3 shows the regions, 2 hides both. With fewer than two
// regions nothing but the repaint happens.
void CEdgeAlignmentOverlay::showROI(unsigned char code)
{
    if (m_ROIs.size() > 1) {
        if (code & 1) {
            showBySearchOrder(false);
            m_bRegionsShown = true;
        } else {
            m_ROIs.at(0)->showRoi(false);
            m_ROIs.at(1)->showRoi(false);
            m_bRegionsShown = false;
        }
    }
    updateOverlay(m_nOverlayNumber, 8, 15, -1);
}

// Kind 1 addresses the regions and kind 4 the result bars; other kinds just repaint. The flags
// stored here decide later whether showOverlay may touch a region or a bar.
void CEdgeAlignmentOverlay::showROI(int kind, bool show)
{
    if (kind == 1) {
        if (show) {
            showBySearchOrder(false);
        } else {
            for (CRoiUI* roi : qAsConst(m_ROIs))
                roi->showRoi(false);
        }
        m_bRegionsShown = show;
    } else if (kind == 4) {
        if (show) {
            showBySearchOrder(true);
        } else {
            for (CResultBar* bar : qAsConst(m_resultBars))
                bar->showResultBar(false);
        }
        m_bResultBarsShown = show;
    }
    updateOverlay(m_nOverlayNumber, 8, 15, -1);
}

void CEdgeAlignmentOverlay::setIcon(QPixmap icon)
{
    for (CRoiUI* roi : qAsConst(m_ROIs))
        roi->setIcon(icon);
}

// Finds where the region list in a block ends without changing a live overlay. Returns that
// offset, or -1 for a bad start or a refused list: in 100 bytes an end of 60 gives 60, an end of
// 100 gives -1.
int CEdgeAlignmentOverlay::measureData(const QByteArray& data, int position)
{
    if (position < 0 || position >= data.size())
        return -1;
    CEdgeAlignmentOverlay scratch;
    // The base version is called by name because the setData of this class would also register the
    // overlay with the image widget, and scratch is gone when this function returns.
    const int end = scratch.CImageWidgetOverlay::setData(data, position);
    // The framework refuses a malformed list by returning the end of the data;
    // in a block the detector's fields follow the list, so that end is short too.
    return end < data.size() ? end : -1;
}

// Besides reading the regions, this registers the overlay with the image widget under its name,
// whatever end the base reports. Without a main window or view the data is still read.
int CEdgeAlignmentOverlay::setData(QByteArray data, int position)
{
    const int end = CImageWidgetOverlay::setData(data, position);
    if (CMainWindow* window = CDalvin::getInstance()->mainWindow())
        if (window->imageWindow() && window->imageWindow()->imageWidget())
            window->imageWindow()->imageWidget()->addAlignementOverlay(this, m_strName);
    return end;
}

int CEdgeAlignmentOverlay::setData(QMap<QString, QString>* map)
{
    return CImageWidgetOverlay::setData(map);
}

int CEdgeAlignmentOverlay::getData(QMap<QString, QString>* map)
{
    CImageWidgetOverlay::getData(map);
    return 0;
}

// drawOverlay paints nothing until this has run. No repaint is asked for here or in deactivate.
void CEdgeAlignmentOverlay::activate()
{
    m_bActive = true;
    if (m_pAlignmentFrame)
        m_pAlignmentFrame->show();
}

void CEdgeAlignmentOverlay::deactivate()
{
    m_bActive = false;
    if (m_pAlignmentFrame)
        m_pAlignmentFrame->hide();
}

// The frame is not one of the regions the base class knows, so scale, initial scale and focus have
// to be passed on to it separately.
void CEdgeAlignmentOverlay::setScale(float scale)
{
    CImageWidgetOverlay::setScale(scale);
    if (m_pAlignmentFrame)
        m_pAlignmentFrame->setScale(scale);
}

void CEdgeAlignmentOverlay::setInitialScale(float scale)
{
    CImageWidgetOverlay::setInitialScale(scale);
    if (m_pAlignmentFrame)
        m_pAlignmentFrame->setScale(scale);
}

void CEdgeAlignmentOverlay::setROIFocus(bool focus)
{
    CImageWidgetOverlay::setROIFocus(focus);
    if (m_pAlignmentFrame)
        m_pAlignmentFrame->setFocus(focus);
}

// Leaves m_bResultBarsShown as it is, so showOverlay can still bring a single bar back afterwards.
void CEdgeAlignmentOverlay::hideResultBar()
{
    for (CResultBar* bar : qAsConst(m_resultBars))
        bar->showResultBar(false);
}

// The regions are cloned, not shared, because each overlay deletes its own in the destructor.
// Result bars and miss notes are not carried over: the copy has no bars until setResultBar is
// called on it.
CImageWidgetOverlay* CEdgeAlignmentOverlay::copy()
{
    auto* other = new CEdgeAlignmentOverlay();
    for (CRoiUI* roi : qAsConst(m_ROIs))
        other->addROI(roi->copy(), true);
    other->m_nSearchOrder = m_nSearchOrder;
    other->m_bResultBarsShown = m_bResultBarsShown;
    other->m_bRegionsShown = m_bRegionsShown;
    other->m_bActive = m_bActive;
    other->m_bEnabled = m_bEnabled;
    if (m_pAlignmentFrame)
        other->m_pAlignmentFrame->setPoints(m_pAlignmentFrame->getPoints());
    return other;
}

// A horizontal region that is already valid keeps its place, and the base class sets up the
// initial rectangles. Otherwise both regions are laid out anew from the image resolution.
void CEdgeAlignmentOverlay::initializeROI()
{
    CRoiUI* horz = roiAt(0);
    CRoiUI* vert = roiAt(1);
    if (horz && horz->isValid()) {
        setInitialRect(false, true);
    } else if (horz && vert) {
        QPointF centre;
        QSizeF size;
        CDalvinUtils::getRoiInitialRect(CDalvin::getInstance()->currentImageResolution(), centre, size);
        // Apart and unlike, each across the edge it is for on a part about
        // the image centre: the horizontal region (a flat band searching to
        // the right) over the part's left side, the vertical one (a tall band
        // searching down) over its top side.
        const float s = m_fScale > 0 ? m_fScale : 1.0f;
        // Turns a centre and size in image pixels into a rectangle in view units. The half pixel
        // moves the centre to the middle of its pixel: centre 100, width 40 and scale 2 give a
        // middle of 201, a left edge of 161 and a width of 80.
        auto band = [s](QPointF centrePx, QSizeF sizePx) {
            const QPointF c((centrePx.x() + 0.5) * s, (centrePx.y() + 0.5) * s);
            return QRectF(c.x() - sizePx.width() * s / 2, c.y() - sizePx.height() * s / 2, sizePx.width() * s,
                          sizePx.height() * s);
        };
        // Unturned rectangles: the width runs along the search direction.
        const QRectF horzRect = band(QPointF(centre.x() - size.width(), centre.y()),
                                     QSizeF(size.width(), qRound(size.height() / 2)));
        // With centre (320, 240) and size 100 by 80, the horizontal region is 100 by 40 about
        // (220, 240). This one is 80 by 50 about (320, 180), and its turn by 270 degrees below
        // makes it 50 wide and 80 tall.
        const QRectF vertRect = band(QPointF(centre.x(), centre.y() - qRound(size.height() * 3 / 4)),
                                     QSizeF(size.height(), qRound(size.width() / 2)));
        // Blocked until both regions are placed, so that no edit signal goes out while one of them
        // is still at its old position.
        horz->blockSignals(true);
        vert->blockSignals(true);
        horz->setRoiUICordinates(horzRect, 0, true);
        horz->setInitialRect(false, true);
        horz->setROICordinates();
        vert->setRoiUICordinates(vertRect, 270, true);
        vert->setInitialRect(false, true);
        vert->setROICordinates();
        if (m_pAlignmentFrame)
            m_pAlignmentFrame->setPoints(QPolygonF() << QPointF(0, 0));
        horz->blockSignals(false);
        vert->blockSignals(false);
    }
    showBySearchOrder(true);
}

// An all-zero transform is ignored and the previous one stays, so this cannot be used to go back
// to zero. setFrameTransfroms does pass zeros on, but moves the frame alone.
void CEdgeAlignmentOverlay::setTransfroms(double x, double y, double angleDegrees)
{
    if (x == 0.0 && y == 0.0 && angleDegrees == 0.0)
        return;
    CImageWidgetOverlay::setTransfroms(x, y, angleDegrees);
    if (m_pAlignmentFrame)
        m_pAlignmentFrame->setTransfroms(x, y, angleDegrees, false);
}

void CEdgeAlignmentOverlay::setFrameTransfroms(double x, double y, double angleDegrees)
{
    if (m_pAlignmentFrame)
        m_pAlignmentFrame->setTransfroms(x, y, angleDegrees, false);
    updateOverlay(m_nOverlayNumber, 17, 15, -1);
}

CResultBar* CEdgeAlignmentOverlay::resultBar(int index)
{
    return index >= 0 && index < m_resultBars.size() ? m_resultBars.at(index) : nullptr;
}

// Hiding is gated like showing: while the regions or bars are switched off as a group, a call for
// one of them has no effect. The search order is not consulted, and the caller has to ask for the
// repaint.
void CEdgeAlignmentOverlay::showOverlay(int index, bool show)
{
    if (index == -1)
        return;
    if (m_bRegionsShown)
        if (CRoiUI* roi = roiAt(index))
            roi->showRoi(show);
    if (index >= 0 && index < m_resultBars.size() && m_bResultBarsShown)
        m_resultBars.at(index)->showResultBar(show);
}

// The overlay keeps ownership and deletes the frame in its destructor, so callers must not delete
// it or hold it longer than the overlay.
CAlignmentFrame* CEdgeAlignmentOverlay::getAlignmentFrame()
{
    return m_pAlignmentFrame;
}

void CEdgeAlignmentOverlay::showResultBar(bool show)
{
    if (show) {
        showBySearchOrder(true);
    } else {
        for (CResultBar* bar : qAsConst(m_resultBars))
            bar->showResultBar(false);
    }
    m_bResultBarsShown = true;
}
