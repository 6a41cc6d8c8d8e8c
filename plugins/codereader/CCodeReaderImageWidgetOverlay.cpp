/*
 * Keeps the drawn regions of one code reader in a single list: the search region at index 0, the
 * result region of string slot n at n + 1. Results arrive through setResultROI, which moves the
 * matching region and then signals the change, so that overlays made by copy follow. The search
 * region must be added before the result regions, because the index arithmetic throughout depends
 * on that order.
 */
#include "CCodeReaderImageWidgetOverlay.h"

#include <CCustomisationManager.h>
#include <CDalvin.h>
#include <CDalvinUtils.h>
#include <CImageWidget.h>
#include <CImageWindow.h>
#include <CMainWindow.h>
#include <CResultBar.h>
#include <CRoiUI.h>
#include <Roi.h>

CCodeReaderImageWidgetOverlay::CCodeReaderImageWidgetOverlay(const QString& id) : CImageWidgetOverlay(id)
{
    auto* search = new CRoiUI();
    addROI(search, true);
    search->setROIColor(CDalvin::getInstance()->getOverlayColor(QStringLiteral("Search_ROI_Color")));
    setResultRoiCount(5);
    setIconic(true);
}

CCodeReaderImageWidgetOverlay::CCodeReaderImageWidgetOverlay() : CImageWidgetOverlay()
{
    setIconic(false);
}

CCodeReaderImageWidgetOverlay::~CCodeReaderImageWidgetOverlay()
{
    // The overlay owns its regions. Each pointer leaves the list before its region is deleted, so
    // the list never holds a deleted one.
    while (!m_ROIs.isEmpty())
        delete m_ROIs.takeFirst();
}

void CCodeReaderImageWidgetOverlay::setResultRoiCount(int n)
{
    // The search region is not counted, so a repeated call adds just the shortfall; a smaller n
    // removes nothing.
    const int present = m_ROIs.isEmpty() ? 0 : m_ROIs.size() - 1;
    for (int i = present; i < n; ++i) {
        auto* result = new CRoiUI(3, 0, false);
        addROI(result, false);
        result->setROIColor(CDalvin::getInstance()->getOverlayColor(QStringLiteral("Result_ROI_Color")));
    }
}

void CCodeReaderImageWidgetOverlay::setResult(double score, bool pass)
{
    CResultBar* bar = resultBar(0);
    if (!bar)
        return;
    // The cast drops the fraction, so 87.9 reaches the bar as 87, while updateResult below gets
    // the full score.
    bar->setTotalResult(pass, static_cast<int>(score));
    updateResult(score, pass, bar->thresholdRange(), getROINumber().toInt(), m_nRepaintIndex, 0);
}

void CCodeReaderImageWidgetOverlay::showROI(unsigned char flags)
{
    if (CRoiUI* search = roiAt(0))
        search->showRoi((flags & 1) != 0);
    if (m_ROIs.size() > 1)
        for (int i = 1; i < m_ROIs.size(); ++i)
            m_ROIs.at(i)->showRoi((flags & 4) != 0);
}

void CCodeReaderImageWidgetOverlay::showROI(int type, bool show)
{
    // Type 4 is the result bar here, whereas bit 4 in the flags form above means the result
    // regions.
    if (type == 1) {
        if (CRoiUI* search = roiAt(0))
            search->showRoi(show);
    } else if (type == 4) {
        if (CResultBar* bar = resultBar(0))
            bar->showResultBar(show);
    }
    updateOverlay(m_nRepaintIndex, 8, 15, -1);
}

int CCodeReaderImageWidgetOverlay::setData(QByteArray data, int position)
{
    const int end = CImageWidgetOverlay::setData(data, position);
    CMainWindow* window = CDalvin::getInstance()->mainWindow();
    if (window && window->imageWindow() && window->imageWindow()->imageWidget())
        window->imageWindow()->imageWidget()->addOverLay(this, name(), true);
    return end;
}

CImageWidgetOverlay* CCodeReaderImageWidgetOverlay::copy()
{
    // The default constructor adds no regions, so the loop yields exactly one per source region.
    auto* other = new CCodeReaderImageWidgetOverlay();
    for (CRoiUI* roi : qAsConst(m_ROIs))
        other->addROI(roi->copy(), true);
    other->m_bActive = m_bActive;
    other->m_bEnabled = m_bEnabled;
    other->m_bIconic = m_bIconic;
    connect(this, qOverload<int, CRoi*, bool>(&CCodeReaderImageWidgetOverlay::resultRoisChanged), other,
            &CCodeReaderImageWidgetOverlay::onResultRoiChanged);
    return other;
}

void CCodeReaderImageWidgetOverlay::initializeROI()
{
    CRoiUI* search = roiAt(0);
    if (search && search->isValid()) {
        setInitialRect(false, true);
    } else if (search) {
        // Signals stay blocked while the default rectangle is set, then return to their earlier
        // state.
        const bool blocked = search->blockSignals(true);
        QPointF centre;
        QSizeF size;
        QRectF rect = CDalvinUtils::getRoiInitialRect(CDalvin::getInstance()->currentImageResolution(), centre, size);
        rect.setWidth(rect.width() * 1.75);
        rect.setHeight(rect.height() * 2.65);
        // Changing width and height keeps the top left corner, so the enlarged rectangle must be
        // centred again: 100 x 100 becomes 175 x 265 around the same centre.
        rect.moveCenter(centre);
        search->setRoiUICordinates(rect, 0, true);
        setInitialRect(false, true);
        search->blockSignals(blocked);
    }
    if (resultBar(0))
        showResultBar(true);
}

void CCodeReaderImageWidgetOverlay::setResultROI(int index, CRoi* roi, bool show)
{
    const int k = index + 1;
    if (index < 0 || k >= m_ROIs.size())
        return;
    CRoiUI* item = m_ROIs.at(k);
    if (roi) {
        item->setResultROI(roi, show);
        // With search region number 2, slot 0 is numbered 2.1 and slot 4 is 2.5.
        setROINumber(k, getROINumber().toFloat() + k * 0.1f);
    } else {
        item->setRoiUICordinates(QRectF(0, 0, 0, 0), 0, true);
    }
    // The three-argument form drives the copies, whose own setResultROI emits again for theirs.
    emit resultRoisChanged(index, roi, show);
    emit resultRoisChanged(index, roi);
    updateOverlay(m_nRepaintIndex, 17, 15, -1);
}

void CCodeReaderImageWidgetOverlay::onResultRoiChanged(int index, CRoi* roi, bool show)
{
    setResultROI(index, roi, show);
}
