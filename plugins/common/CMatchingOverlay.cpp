/*
 * Holds the search, teach and result regions of a matching detector or alignment together with the
 * taught pattern, and moves them to and from the parameter block. Callers name a region by code,
 * while the list is ordered by place; placeOfCode translates, so the order in which regions are
 * added must not change. In the block the pattern section follows the region list directly, and
 * reading measures both before it changes anything. Detector and alignment differ in the numbers
 * they pass to the framework's update calls, in the alignment frame and in the optional fourth
 * region.
 */
#include "CMatchingOverlay.h"

#include "ByteForms.h"
#include "CScratchOverlay.h"

#include <CAlignmentFrame.h>
#include <CCustomisationManager.h>
#include <CDalvin.h>
#include <CDalvinUtils.h>
#include <CImageWidget.h>
#include <CImageWindow.h>
#include <CMainWindow.h>
#include <CResultBar.h>
#include <CRoiUI.h>
#include <Image.h>
#include <Roi.h>

namespace PluginKit {

CMatchingOverlay::CMatchingOverlay(const QString& id, const char* icon, Kind kind, bool withRegions)
    : CImageWidgetOverlay(id), m_icon(icon), m_kind(kind)
{
    m_nUpdateTag = 0;
    if (kind == Kind::Alignment) {
        m_nOverlayNumber = 1;
        m_pAlignmentFrame = new CAlignmentFrame();
    }
    // An edited teach region means a new pattern.
    connect(this, &CImageWidgetOverlay::overlayDataChanged, this, [this](unsigned char code) {
        if (code == 0)
            emit overlayPatternChanged(this);
    });
    if (withRegions) {
        CDalvin* fw = CDalvin::getInstance();
        // The order fixes the places: code 1 (search) lands at 0, code 0 (teach) at 1 and code 3
        // (result) at 2. placeOfCode and the fixed indices used elsewhere in the class rely on it.
        const struct
        {
            unsigned char code;
            const char* colour;
        } regions[] = {{1, "Search_ROI_Color"}, {0, "Teach_ROI_Color"}, {3, "Result_ROI_Color"}};
        for (const auto& r : regions) {
            auto* roi = new CRoiUI(r.code, 0x00, false);
            roi->setROIColor(fw->getOverlayColor(QLatin1String(r.colour)));
            addROI(roi, true);
        }
        CRoiUI* result = m_ROIs.at(2);
        result->setRotatable(false);
        result->setCenterCrossed(true);
        result->disableROI(true);
        if (kind == Kind::Detector) {
            result->setResultROI(true);
        } else {
            for (CRoiUI* roi : qAsConst(m_ROIs))
                roi->setAlignedROI(true);
        }
    }
    // A detector's copy takes the iconic flag from its source.
    setIconic(withRegions || kind == Kind::Alignment);
}

CMatchingOverlay::~CMatchingOverlay()
{
    // The member list is emptied before the regions are deleted, so code that runs during their
    // destruction finds no dangling pointers in it.
    const QList<CRoiUI*> rois = m_ROIs;
    m_ROIs.clear();
    qDeleteAll(rois);
    delete m_pAlignmentFrame;
    m_pAlignmentFrame = nullptr;
}

// Together with updateTag this supplies the identifying pair for the framework's update calls.
// m_nUpdateTag changes sides: it is the tag for a detector but the number for an alignment, whose
// tag is its overlay number. With the constructor's values an alignment therefore passes number 0
// and tag 1.
int CMatchingOverlay::updateNumber() const
{
    return m_kind == Kind::Detector ? m_nDetectorNumber : m_nUpdateTag;
}

int CMatchingOverlay::updateTag() const
{
    return m_kind == Kind::Detector ? m_nUpdateTag : m_nOverlayNumber;
}

QPixmap CMatchingOverlay::getIcon()
{
    return CCustomisationManager::getInstance()->getPixmap(QLatin1String(m_icon));
}

void CMatchingOverlay::setResult(double score, bool pass)
{
    CResultBar* bar = resultBar(0);
    if (!bar)
        return;
    // The bar shows whole numbers, cut off and not rounded (87.9 becomes 87), while updateResult
    // receives the full score. Without a bar neither happens.
    bar->setTotalResult(pass, int(score));
    updateResult(score, pass, bar->thresholdRange(), updateNumber(), updateTag(), 0);
}

// Answers -1 for an unknown code and for a place the list does not reach. Code 2 exists for
// detectors only and sits last, so it can be absent without shifting the others.
int CMatchingOverlay::placeOfCode(int code) const
{
    int place = -1;
    switch (code) {
    case 0: place = 1; break;
    case 1: place = 0; break;
    case 2: place = m_kind == Kind::Detector ? 3 : -1; break;
    case 3: place = 2; break;
    default: return -1;
    }
    return place < m_ROIs.size() ? place : -1;
}

void CMatchingOverlay::showROI(int code, bool show)
{
    // Code 4 means the result bar, which is no entry of the region list and so has to be caught
    // before placeOfCode.
    if (code == 4) {
        if (CResultBar* bar = resultBar(0))
            bar->showResultBar(show);
    } else if (CRoiUI* roi = roiAt(placeOfCode(code))) {
        roi->showRoi(show);
    }
    updateOverlay(updateTag(), 8, 15, -1);
}

void CMatchingOverlay::setResultROI(unsigned char code, bool ok)
{
    if (CRoiUI* roi = roiAt(placeOfCode(code)))
        roi->setTeachFailed(!ok);
    // The teach outcome also decides about the result region at place 2, so code 0 touches two
    // regions.
    if (code == 0 && m_ROIs.size() > 2)
        m_ROIs.at(2)->showOnPass(ok);
    updateOverlay(updateTag(), ok ? 13 : 14, code, -1);
}

void CMatchingOverlay::setResultROI(CRoi* roi, bool flag)
{
    if (!roi)
        return;
    int place = -1;
    switch (roi->m_nPurpose) {
    case ROI_PURPOSE_SEARCH: place = 0; break;
    case ROI_PURPOSE_TEACH: place = 1; break;
    case ROI_PURPOSE_RESULT: place = 2; break;
    case ROI_PURPOSE_POSCONTROL: place = m_kind == Kind::Detector ? 3 : -1; break;
    default: return;
    }
    if (CRoiUI* r = roiAt(place))
        r->setResultROI(roi, flag);
}

void CMatchingOverlay::setTransfroms(unsigned char code, double dx, double dy, double angleDegrees)
{
    // All three values must be exactly zero to return here; a pure rotation or a shift along one
    // axis still goes through.
    if (dx == 0.0 && dy == 0.0 && angleDegrees == 0.0)
        return;
    if (CRoiUI* roi = roiAt(placeOfCode(code)))
        roi->setTransfroms(dx, dy, angleDegrees);
    if (m_pAlignmentFrame) {
        // The frame receives the centre of the result region as a position, with the flag true;
        // the overload without a code hands it the displacement itself, with the flag false.
        // Without a result region the origin stands in.
        const QPointF centre = roiAt(2) ? roiAt(2)->getRect().center() : QPointF();
        m_pAlignmentFrame->setTransfroms(centre.x(), centre.y(), angleDegrees, true);
    }
    displaceOverlay(QPointF(dx, dy), angleDegrees, updateNumber(), updateTag(), 6, code);
    updateOverlay(updateTag(), 6, 15, -1);
}

void CMatchingOverlay::setTransfroms(double dx, double dy, double angleDegrees)
{
    if (dx == 0.0 && dy == 0.0 && angleDegrees == 0.0)
        return;
    CImageWidgetOverlay::setTransfroms(dx, dy, angleDegrees);
    if (m_pAlignmentFrame)
        m_pAlignmentFrame->setTransfroms(dx, dy, angleDegrees, false);
}

// Answers the position behind the pattern section, or -1 when the start lies outside the data or
// the section is cut short. A list ending at 100 with a 64 x 48 pattern gives 100 + 6 + 3072 =
// 3178. The overlay itself stays untouched, so setData can call this as a trial run.
int CMatchingOverlay::measureData(const QByteArray& data, int position)
{
    if (position < 0 || position >= data.size())
        return -1;
    // The framework's reader on a scratch overlay tells where the list ends.
    CScratchOverlay scratch;
    const int listEnd = scratch.setData(data, position);
    int cols = 0, rows = 0;
    return measurePatternSection(data, listEnd, cols, rows);
}

int CMatchingOverlay::getData(QByteArray& data, int position)
{
    const int p = CImageWidgetOverlay::getData(data, position);
    return writePatternSection(data, p, m_pImagePattern);
}

int CMatchingOverlay::setData(QByteArray data, int position)
{
    // Checked as a whole first: short or malformed data leaves the overlay alone.
    if (measureData(data, position) < 0)
        return data.size();
    // The second pass reads into this overlay. regionsRead runs once the regions are in place but
    // before the pattern is, patternRead only after both.
    const int p = CImageWidgetOverlay::setData(data, position);
    regionsRead();
    int cols = 0, rows = 0;
    const int end = measurePatternSection(data, p, cols, rows);
    CImage image(rows, cols, COLOR_SINGLE);
    if (rows > 0 && cols > 0)
        image.CopyPlanes(reinterpret_cast<const unsigned char*>(data.constData()) + p + PATTERN_HEADER_SIZE, rows,
                         cols);
    // An empty pattern clears the old one.
    setPatternImage(&image);
    patternRead();
    if (CMainWindow* window = CDalvin::getInstance()->mainWindow())
        if (window->imageWindow() && window->imageWindow()->imageWidget())
            showOn(window->imageWindow()->imageWidget());
    return end;
}

// Only region values come through the map; this path reads no pattern, so patternRead is not
// called.
int CMatchingOverlay::setData(QMap<QString, QString>* map)
{
    const int result = CImageWidgetOverlay::setData(map);
    if (result >= 0)
        regionsRead();
    return result;
}

int CMatchingOverlay::getData(QMap<QString, QString>* map)
{
    CImageWidgetOverlay::getData(map);
    return 0;
}

CImageWidgetOverlay* CMatchingOverlay::copy()
{
    CMatchingOverlay* other = createEmpty();
    // Regions are appended in list order, so places in the copy match only if createEmpty delivers
    // an overlay without regions of its own.
    for (CRoiUI* roi : qAsConst(m_ROIs))
        other->addROI(roi->copy(), true);
    if (m_pAlignmentFrame && other->m_pAlignmentFrame)
        other->m_pAlignmentFrame->setPoints(m_pAlignmentFrame->getPoints());
    other->m_bActive = m_bActive;
    other->m_bEnabled = m_bEnabled;
    other->m_bIconic = m_bIconic;
    return other;
}

void CMatchingOverlay::initializeROI()
{
    CRoiUI* search = roiAt(0);
    CRoiUI* teach = roiAt(1);
    // One valid region is enough to keep the existing layout; defaults are laid out only when
    // neither search nor teach is valid.
    if ((search && search->isValid()) || (teach && teach->isValid())) {
        setInitialRect(false, true);
    } else if (search && teach) {
        // Blocked until both regions are placed, so no listener reacts to a search region whose
        // teach region is still missing.
        search->blockSignals(true);
        teach->blockSignals(true);
        QPointF centre;
        QSizeF size;
        CDalvinUtils::getRoiInitialRect(CDalvin::getInstance()->currentImageResolution(), centre, size);
        const float s = m_fScale > 0 ? m_fScale : 1.0f;
        // The half pixel moves from the pixel's index to its middle before scaling. Centre (320,
        // 240), size 200 x 100 and scale 0.5 give c = (160.25, 120.25), a search region of 100 x
        // 50 from (110.25, 95.25) and a teach region of 50 x 25 from (135.25, 107.75). Sharing the
        // centre at half the size, the teach region starts inside the search region.
        const QPointF c((centre.x() + 0.5) * s, (centre.y() + 0.5) * s);
        const QSizeF full(size.width() * s, size.height() * s);
        const QSizeF half(full.width() / 2.0, full.height() / 2.0);
        search->setRoiUICordinates(QRectF(c.x() - full.width() / 2, c.y() - full.height() / 2, full.width(), full.height()),
                                   0, true);
        search->setInitialRect(false, true);
        search->setROICordinates();
        teach->setRoiUICordinates(QRectF(c.x() - half.width() / 2, c.y() - half.height() / 2, half.width(), half.height()),
                                  0, true);
        teach->setInitialRect(false, true);
        teach->setROICordinates();
        if (m_kind == Kind::Detector) {
            // The result region starts on the teach region; position control starts off.
            if (CRoiUI* result = roiAt(2)) {
                result->setRoiUICordinates(teach->getRect(), 0, true);
                result->setROICordinates();
            }
            // takeAt removes the entry before it is deleted; with three regions left, placeOfCode
            // answers -1 for code 2.
            if (m_ROIs.size() > 3)
                delete m_ROIs.takeAt(3);
        }
        if (m_pAlignmentFrame)
            m_pAlignmentFrame->setPoints(QPolygonF() << QPointF(0, 0));
        search->blockSignals(false);
        teach->blockSignals(false);
    }
    if (CResultBar* bar = resultBar(0))
        bar->show();
}

} // namespace PluginKit
