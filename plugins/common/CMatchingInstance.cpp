/*
 * Keeps a matching detector or alignment in step with its overlay: region edits come in as
 * signals, the pattern is copied for the algorithm, and teach outcome and pass range go back to
 * the overlay for display. Regions are addressed by place, search at 0 and teach at 1. The
 * geometry helpers work on CRoi values; holdTeachInSearch converts the overlay's search region to
 * one, grows it and writes it back.
 */
#include "CMatchingInstance.h"

#include "CMatchingOverlay.h"

#include <CDalvinUtils.h>
#include <CLogger.h>
#include <CResultBar.h>
#include <CRoiUI.h>
#include <Image.h>
#include <Roi.h>

#include <QImage>
#include <QList>
#include <QPointF>

#include <cmath>
#include <cstring>
#include <memory>

namespace PluginKit {

namespace {
// Corners of a region's rotated rectangle, pulled in by `inset` pixels.
QList<QPointF> cornersOf(const CRoi* roi, double inset)
{
    // Clamping at 0 keeps a region smaller than the inset from turning inside out. Half sizes 10 x
    // 20 with inset 0.5 give offsets of 9.5 rows and 19.5 columns, which at angle 0 are simply
    // added to the centre.
    const double hh = qMax(0.0, roi->GetHalfHeight() - inset), hw = qMax(0.0, roi->GetHalfWidth() - inset);
    const double c = std::cos(roi->GetAngle()), s = std::sin(roi->GetAngle());
    QList<QPointF> out; // (column, row)
    for (const double dr : {-hh, hh})
        for (const double dc : {-hw, hw})
            out << QPointF(roi->GetCenterCol() + dr * s + dc * c, roi->GetCenterRow() + dr * c - dc * s);
    return out;
}
} // namespace

bool teachInsideSearch(const CRoi* search, const CRoi* teach)
{
    if (!search || !teach)
        return false;
    for (const QPointF& p : cornersOf(teach, 0.5)) {
        bool inside = false;
        // Contains takes the row first, hence y before x; a non-zero return counts as outside.
        if (search->Contains(p.y(), p.x(), &inside) != 0 || !inside)
            return false;
    }
    return true;
}

void growSearchToHold(CRoi* search, const CRoi* teach)
{
    if (!search || !teach)
        return;
    double r0 = 0, r1 = 0, c0 = 0, c1 = 0, tr0 = 0, tr1 = 0, tc0 = 0, tc1 = 0;
    search->GetBoundingBox(&r0, &r1, &c0, &c1);
    teach->GetBoundingBox(&tr0, &tr1, &tc0, &tc1);
    // Rounding outwards plus one pixel leaves a margin: search rows 10.2 to 50 and teach rows 40
    // to 60.5 give 9 to 62, so centre row 35.5 and half height 26.5.
    r0 = std::floor(qMin(r0, tr0)) - 1;
    r1 = std::ceil(qMax(r1, tr1)) + 1;
    c0 = std::floor(qMin(c0, tc0)) - 1;
    c1 = std::ceil(qMax(c1, tc1)) + 1;
    search->m_dCenterRow = (r0 + r1) / 2;
    search->m_dCenterCol = (c0 + c1) / 2;
    search->m_dHalfHeight = (r1 - r0) / 2;
    search->m_dHalfWidth = (c1 - c0) / 2;
    search->m_dAngle = 0.0;
}

CMatchingInstance::CMatchingInstance(const QString& id) : CDetectorInfo(id) {}

void CMatchingInstance::connectPatternSignals(CMatchingOverlay* overlay, QObject* host)
{
    connect(overlay, &CImageWidgetOverlay::roiResizeCompleted, this, &CMatchingInstance::onROIResizedCompleted);
    // String form: the host is a class of the plug-in.
    if (host && host->metaObject()->indexOfSlot("onPatternChanged(CImageWidgetOverlay*)") >= 0)
        connect(overlay, SIGNAL(overlayPatternChanged(CImageWidgetOverlay*)), host,
                SLOT(onPatternChanged(CImageWidgetOverlay*)));
    connect(overlay, &CMatchingOverlay::overlayPatternChanged, this, &CMatchingInstance::onPatternChanged);
}

void CMatchingInstance::lendPattern(CImage*& own, const CImage* pattern)
{
    CImage* copy = nullptr;
    if (pattern && pattern->m_pPlane[0] && pattern->m_nRows > 0 && pattern->m_nCols > 0) {
        copy = new CImage(pattern->m_nRows, pattern->m_nCols, COLOR_SINGLE);
        std::memcpy(copy->m_pPlane[0], pattern->m_pPlane[0], size_t(pattern->m_nRows) * size_t(pattern->m_nCols));
    }
    // The copy is finished before the old image goes, so the source may even be the image that own
    // points to.
    delete own;
    own = copy;
}

void CMatchingInstance::reportTeach(bool taught)
{
    const QString text = taught ? QStringLiteral("teach of detector %1 succeeded.\n")
                                      .arg(m_pImageWidgetOverlay ? m_pImageWidgetOverlay->getROINumber().toInt() : 0)
                                : QStringLiteral("Error: teach failed!\n");
    CLogger::displayMessage(text, QStringLiteral("LOG_INFO"));
    // The cast selects the overload taking a region code; a plain 0 is also a null pointer
    // constant and would fit the CRoi pointer overload equally well.
    if (m_pImageWidgetOverlay)
        m_pImageWidgetOverlay->setResultROI(static_cast<unsigned char>(0), taught);
}

void CMatchingInstance::showPassRange(double min, double max)
{
    if (!m_pImageWidgetOverlay)
        return;
    if (CResultBar* bar = m_pImageWidgetOverlay->resultBar(0))
        bar->setThresholdRange(int(min), int(max));
}

void CMatchingInstance::dropMaskUnlessFree()
{
    CRoiUI* teach = m_pImageWidgetOverlay ? m_pImageWidgetOverlay->roiAt(1) : nullptr;
    if (teach && teach->getPurpose() == 0 && teach->getShape() != 0x30)
        m_pImageWidgetOverlay->setOverlayMaskImage(QImage(), false);
}

bool CMatchingInstance::holdTeachInSearch(const CRoi* teach)
{
    CRoiUI* searchRoi = m_pImageWidgetOverlay ? m_pImageWidgetOverlay->roiAt(0) : nullptr;
    std::unique_ptr<CRoi> search(CDalvinUtils::convertRoi(searchRoi));
    if (!teach || !search || teachInsideSearch(search.get(), teach))
        return false;
    growSearchToHold(search.get(), teach);
    // The earlier blocking state is put back, not simply cleared, so a caller that had already
    // blocked the signals keeps them blocked.
    const bool blocked = searchRoi->blockSignals(true);
    searchRoi->setFromRoi(search.get());
    searchRoi->setROICordinates();
    searchRoi->blockSignals(blocked);
    CLogger::logMessage(QStringLiteral("%1: search region grown to hold the teach region").arg(m_strName),
                        QStringLiteral("LOG_INFO"));
    m_pImageWidgetOverlay->update();
    return true;
}

} // namespace PluginKit
