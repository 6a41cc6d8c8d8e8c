#include "CContourAlignmentOverlay.h"

#include "AlignmentFormats.h"

#include <CAlignmentFrame.h>
#include <CCustomisationManager.h>
#include <CDalvin.h>
#include <CDalvinUtils.h>
#include <CImageWidget.h>
#include <CImageWindow.h>
#include <CJobPropertyMap.h>
#include <CMainWindow.h>
#include <CPatternMaskingDialog.h>
#include <CResultBar.h>
#include <CRoiUI.h>
#include <Image.h>
#include <Roi.h>

#include <cstring>
#include <memory>


CContourAlignmentOverlay::CContourAlignmentOverlay(const QString& id) : CContourAlignmentOverlay(id, "ContourA.png", true) {}

CContourAlignmentOverlay::CContourAlignmentOverlay() : CContourAlignmentOverlay(QString(), "ContourA.png", false) {}

CContourAlignmentOverlay::CContourAlignmentOverlay(const QString& id, const char* icon, bool withRegions)
    : CImageWidgetOverlay(id), m_icon(icon)
{
    m_nOverlayNumber = 1;
    // An edited teach region means a new pattern.
    connect(this, &CImageWidgetOverlay::overlayDataChanged, this, [this](unsigned char code) {
        if (code == 0)
            emit overlayPatternChanged(this);
    });
    if (withRegions) {
        CDalvin* fw = CDalvin::getInstance();
        auto* search = new CRoiUI(1, 0x00, false);
        search->setROIColor(fw->getOverlayColor(QStringLiteral("Search_ROI_Color")));
        addROI(search, true);
        auto* teach = new CRoiUI(0, 0x00, false);
        teach->setROIColor(fw->getOverlayColor(QStringLiteral("Teach_ROI_Color")));
        addROI(teach, true);
    }
    m_pAlignmentFrame = new CAlignmentFrame();
    if (withRegions) {
        auto* result = new CRoiUI(3, 0x00, false);
        result->setROIColor(CDalvin::getInstance()->getOverlayColor(QStringLiteral("Result_ROI_Color")));
        addROI(result, true);
        result->setRotatable(false);
        result->disableROI(true);
        result->setCenterCrossed(true);
        for (CRoiUI* roi : qAsConst(m_ROIs))
            roi->setAlignedROI(true);
    }
    setIconic(true);
}

CContourAlignmentOverlay::~CContourAlignmentOverlay()
{
    const QList<CRoiUI*> rois = m_ROIs;
    m_ROIs.clear();
    qDeleteAll(rois);
    delete m_pAlignmentFrame;
    m_pAlignmentFrame = nullptr;
}

int CContourAlignmentOverlay::indexOfCode(int code) const
{
    int index = -1;
    switch (code) {
    case 0: index = 1; break;
    case 1: index = 0; break;
    case 3: index = 2; break;
    default: return -1;
    }
    return index < m_ROIs.size() ? index : -1;
}

void CContourAlignmentOverlay::drawOverlay(QPainter* painter, int& pass)
{
    // The base draws the frame too, but only while the overlay is enabled.
    CImageWidgetOverlay::drawOverlay(painter, pass);
}

QPixmap CContourAlignmentOverlay::getIcon()
{
    return CCustomisationManager::getInstance()->getPixmap(QLatin1String(m_icon));
}

void CContourAlignmentOverlay::setResult(double score, bool pass)
{
    CResultBar* bar = resultBar(0);
    if (!bar)
        return;
    bar->setTotalResult(pass, int(score));
    updateResult(score, pass, bar->thresholdRange(), m_nUpdateTag, m_nOverlayNumber, 0);
}

void CContourAlignmentOverlay::showROI(int code, bool show)
{
    if (code == 4) {
        if (CResultBar* bar = resultBar(0))
            bar->showResultBar(show);
    } else if (CRoiUI* roi = roiAt(indexOfCode(code))) {
        roi->showRoi(show);
    }
    updateOverlay(m_nOverlayNumber, 8, 15, -1);
}

int CContourAlignmentOverlay::setData(QMap<QString, QString>* map)
{
    if (CImageWidgetOverlay::setData(map) < 0)
        return -1;
    setMaskImageFromROI();
    return 0;
}

int CContourAlignmentOverlay::getData(QMap<QString, QString>* map)
{
    CImageWidgetOverlay::getData(map);
    return 0;
}

int CContourAlignmentOverlay::getData(QByteArray& data, int position)
{
    const int p = CImageWidgetOverlay::getData(data, position);
    return AlignmentFormat::writePatternSection(data, p, m_pImagePattern);
}

int CContourAlignmentOverlay::measureData(const QByteArray& data, int position)
{
    // The framework's reader on a scratch overlay tells where the list ends.
    CContourAlignmentOverlay scratch;
    if (position < 0 || position >= data.size())
        return -1;
    const int listEnd = scratch.CImageWidgetOverlay::setData(data, position);
    int cols = 0, rows = 0;
    return AlignmentFormat::measurePatternSection(data, listEnd, cols, rows);
}

int CContourAlignmentOverlay::setData(QByteArray data, int position)
{
    // Checked as a whole first: short data leaves the overlay as it was.
    if (measureData(data, position) < 0)
        return data.size();
    const int p = CImageWidgetOverlay::setData(data, position);
    setMaskImageFromROI();
    int cols = 0, rows = 0;
    const int end = AlignmentFormat::measurePatternSection(data, p, cols, rows);
    CImage image(rows, cols, COLOR_SINGLE);
    if (rows > 0 && cols > 0)
        image.CopyPlanes(reinterpret_cast<const unsigned char*>(data.constData()) + p +
                             AlignmentFormat::PATTERN_HEADER_SIZE,
                         rows, cols);
    // An empty pattern clears the old one.
    setPatternImage(&image);
    if (CMainWindow* window = CDalvin::getInstance()->mainWindow())
        if (window->imageWindow() && window->imageWindow()->imageWidget())
            window->imageWindow()->imageWidget()->addAlignementOverlay(this, m_strName);
    return end;
}

void CContourAlignmentOverlay::activate()
{
    // Other detectors' pages hide the job's alignment regions; its own page shows them.
    m_bActive = true;
    CImageWidgetOverlay::activate();
    if (m_pAlignmentFrame)
        m_pAlignmentFrame->show();
}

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

CImageWidgetOverlay* CContourAlignmentOverlay::copy()
{
    CContourAlignmentOverlay* other = createEmpty();
    for (CRoiUI* roi : qAsConst(m_ROIs))
        other->addROI(roi->copy(), true);
    if (m_pAlignmentFrame && other->m_pAlignmentFrame)
        other->m_pAlignmentFrame->setPoints(m_pAlignmentFrame->getPoints());
    other->m_bActive = m_bActive;
    other->m_bEnabled = m_bEnabled;
    return other;
}

void CContourAlignmentOverlay::initializeROI()
{
    CRoiUI* search = roiAt(0);
    CRoiUI* teach = roiAt(1);
    if ((search && search->isValid()) || (teach && teach->isValid())) {
        setInitialRect(false, true);
    } else if (search && teach) {
        search->blockSignals(true);
        teach->blockSignals(true);
        QPointF centre;
        QSizeF size;
        CDalvinUtils::getRoiInitialRect(CDalvin::getInstance()->currentImageResolution(), centre, size);
        const float s = m_fScale > 0 ? m_fScale : 1.0f;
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
        if (m_pAlignmentFrame)
            m_pAlignmentFrame->setPoints(QPolygonF() << QPointF(0, 0));
        search->blockSignals(false);
        teach->blockSignals(false);
    }
    if (CResultBar* bar = resultBar(0))
        bar->show();
}

void CContourAlignmentOverlay::setResultROI(unsigned char code, bool ok)
{
    if (code == 0) {
        if (CRoiUI* teach = roiAt(1))
            teach->setTeachFailed(!ok);
        if (m_ROIs.size() > 2)
            m_ROIs.at(2)->showOnPass(ok);
    } else if (code == 1 || code == 3) {
        if (CRoiUI* roi = roiAt(indexOfCode(code)))
            roi->setTeachFailed(!ok);
    }
    updateOverlay(m_nOverlayNumber, ok ? 13 : 14, code, -1);
}

void CContourAlignmentOverlay::setResultROI(CRoi* roi, bool flag)
{
    if (!roi)
        return;
    int index = -1;
    switch (roi->m_nPurpose) {
    case ROI_PURPOSE_SEARCH: index = 0; break;
    case ROI_PURPOSE_TEACH: index = 1; break;
    case ROI_PURPOSE_RESULT: index = 2; break;
    default: return;
    }
    if (CRoiUI* r = roiAt(index))
        r->setResultROI(roi, flag);
}

void CContourAlignmentOverlay::setTransfroms(unsigned char code, double x, double y, double angleDegrees)
{
    if (x == 0.0 && y == 0.0 && angleDegrees == 0.0)
        return;
    if (CRoiUI* roi = roiAt(indexOfCode(code)))
        roi->setTransfroms(x, y, angleDegrees);
    if (m_pAlignmentFrame) {
        const QPointF centre = roiAt(2) ? roiAt(2)->getRect().center() : QPointF();
        m_pAlignmentFrame->setTransfroms(centre.x(), centre.y(), angleDegrees, true);
    }
    displaceOverlay(QPointF(x, y), angleDegrees, m_nUpdateTag, m_nOverlayNumber, 6, code);
    updateOverlay(m_nOverlayNumber, 6, 15, -1);
}

void CContourAlignmentOverlay::setTransfroms(double x, double y, double angleDegrees)
{
    if (x == 0.0 && y == 0.0 && angleDegrees == 0.0)
        return;
    CImageWidgetOverlay::setTransfroms(x, y, angleDegrees);
    if (m_pAlignmentFrame)
        m_pAlignmentFrame->setTransfroms(x, y, angleDegrees, false);
}

void CContourAlignmentOverlay::setFrameTransfroms(double x, double y, double angleDegrees)
{
    if (m_pAlignmentFrame)
        m_pAlignmentFrame->setTransfroms(x, y, angleDegrees, false);
    updateOverlay(m_nOverlayNumber, 17, 15, -1);
}

CAlignmentFrame* CContourAlignmentOverlay::getAlignmentFrame()
{
    return m_pAlignmentFrame;
}

void CContourAlignmentOverlay::placeRoi(unsigned char code, double column, double row, double angleDegrees)
{
    const float s = m_fScale > 0 ? m_fScale : 1.0f;
    moveRoi(code, (column + 0.5) * s, (row + 0.5) * s, angleDegrees, true);
}

void CContourAlignmentOverlay::setMaskImageFromROI()
{
    CRoiUI* teach = roiAt(1);
    std::unique_ptr<CRoi> region(teach && teach->getShape() == 0x30 ? CDalvinUtils::convertRoi(teach) : nullptr);
    const auto* mask = region && region->GetType() == ROI_RECTANGLE_MASK
                           ? static_cast<const CRoi_RectangleMask*>(region.get())
                           : nullptr;
    if (!mask || !mask->m_pMask || mask->m_nMaskRows < 1 || mask->m_nMaskCols < 1) {
        setOverlayMaskImage(QImage(), false);
        return;
    }
    QImage image(mask->m_nMaskCols, mask->m_nMaskRows, QImage::Format_Indexed8);
    for (int r = 0; r < mask->m_nMaskRows; ++r)
        std::memcpy(image.scanLine(r), mask->m_pMask + size_t(r) * size_t(mask->m_nMaskCols),
                    size_t(mask->m_nMaskCols));
    CJobPropertyMap* map = CDalvin::getInstance()->jobPropertyMap();
    const int type = map ? map->getIntValue(QStringLiteral("OverlayMask"), QStringLiteral("SelectedPixels"), -1) : -1;
    image.setColorTable(CPatternMaskingDialog::getColorTable(type));
    setOverlayMaskImage(image, false);
    setMaskOverlayType(type);
}
