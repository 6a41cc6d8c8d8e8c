#include "CMatchingImageWidgetOverlay.h"

#include "CContourImageWidgetOverlay.h"

#include <CCustomisationManager.h>
#include <CDalvin.h>
#include <CDalvinUtils.h>
#include <CImageWidget.h>
#include <CLogger.h>
#include <CMainWindow.h>
#include <CResultBar.h>
#include <CRoiUI.h>
#include <CTarrow.h>
#include <Image.h>
#include <Roi.h>

#include <QVector>

#include <cstring>
#include <CImageWindow.h>

namespace {

constexpr unsigned short kPatternMarker = 648;

constexpr int kNoPositionControl = 255;

// Region code -> overlay place.
int placeFor(int code)
{
    switch (code) {
    case 0: return 1;
    case 1: return 0;
    case 2: return 3;
    case 3: return 2;
    default: return -1;
    }
}

void logRefused(const QString& why)
{
    CLogger::logMessage(QStringLiteral("Region data refused: ") + why, QStringLiteral("LOG_EXCEPTION"));
}

// The pattern section at pos: -1 when cut short, else the end; size in cols/rows.
int measurePattern(const QByteArray& data, int pos, int& cols, int& rows)
{
    if (!CTarrow::hasBytes(data, pos, 6)) return -1;
    cols = CTarrow::byte2ToUInt(data, pos);
    rows = CTarrow::byte2ToUInt(data, pos + 2);
    const qint64 cells = qint64(cols) * qint64(rows);
    if (qint64(data.size()) - qint64(pos + 6) < cells) return -1;
    return pos + 6 + int(cells);
}

} // namespace

CMatchingImageWidgetOverlay::CMatchingImageWidgetOverlay(const QString& id, const char* icon, bool withRegions)
    : CImageWidgetOverlay(id), m_icon(icon)
{
    m_nUpdateTag = 0;
    connect(this, &CImageWidgetOverlay::overlayDataChanged, this, &CMatchingImageWidgetOverlay::onRegionEdited);
    if (!withRegions) {
        setIconic(false);
        return;
    }
    CDalvin* fw = CDalvin::getInstance();
    const struct { unsigned char code; const char* colour; } regions[] = {
        {1, "Search_ROI_Color"}, {0, "Teach_ROI_Color"}, {3, "Result_ROI_Color"}};
    for (const auto& r : regions) {
        auto* roi = new CRoiUI(r.code, 0x00, false);
        roi->setROIColor(fw->getOverlayColor(QLatin1String(r.colour)));
        addROI(roi, true);
    }
    CRoiUI* result = m_ROIs.at(2);
    result->setRotatable(false);
    result->setCenterCrossed(true);
    result->disableROI(true);
    result->setResultROI(true);
    setIconic(true);
}

CMatchingImageWidgetOverlay::~CMatchingImageWidgetOverlay()
{
    const QList<CRoiUI*> rois = m_ROIs;
    m_ROIs.clear();
    qDeleteAll(rois);
}

void CMatchingImageWidgetOverlay::onRegionEdited(unsigned char code)
{
    if (code == 0) emit overlayPatternChanged(this);
}

QPixmap CMatchingImageWidgetOverlay::getIcon()
{
    return CCustomisationManager::getInstance()->getPixmap(QLatin1String(m_icon));
}

void CMatchingImageWidgetOverlay::setResult(double score, bool pass)
{
    CResultBar* bar = resultBar(0);
    if (!bar) return;
    bar->setTotalResult(pass, int(score));
    updateResult(score, pass, bar->thresholdRange(), m_nDetectorNumber, m_nUpdateTag, 0);
}

int CMatchingImageWidgetOverlay::placeOfCode(int code) const
{
    const int place = placeFor(code);
    return place >= 0 && place < m_ROIs.size() ? place : -1;
}

void CMatchingImageWidgetOverlay::showROI(int code, bool show)
{
    if (code == 4) {
        if (CResultBar* bar = resultBar(0)) bar->showResultBar(show);
    } else if (CRoiUI* roi = roiAt(placeOfCode(code))) {
        roi->showRoi(show);
    }
    updateOverlay(m_nUpdateTag, 8, 15, -1);
}

void CMatchingImageWidgetOverlay::setResultROI(unsigned char code, bool ok)
{
    if (CRoiUI* roi = roiAt(placeOfCode(code))) roi->setTeachFailed(!ok);
    if (code == 0 && m_ROIs.size() > 2) m_ROIs.at(2)->showOnPass(ok);
    updateOverlay(m_nUpdateTag, ok ? 13 : 14, code, -1);
}

void CMatchingImageWidgetOverlay::setResultROI(CRoi* roi, bool flag)
{
    if (!roi) return;
    int place = -1;
    switch (roi->m_nPurpose) {
    case ROI_PURPOSE_SEARCH: place = 0; break;
    case ROI_PURPOSE_TEACH: place = 1; break;
    case ROI_PURPOSE_POSCONTROL: place = 3; break;
    case ROI_PURPOSE_RESULT: place = 2; break;
    default: return;
    }
    if (CRoiUI* r = roiAt(place)) r->setResultROI(roi, flag);
}

void CMatchingImageWidgetOverlay::setTransfroms(unsigned char code, double dx, double dy, double angleDegrees)
{
    if (dx == 0.0 && dy == 0.0 && angleDegrees == 0.0) return;
    if (CRoiUI* roi = roiAt(placeOfCode(code))) roi->setTransfroms(dx, dy, angleDegrees);
    displaceOverlay(QPointF(dx, dy), angleDegrees, m_nDetectorNumber, m_nUpdateTag, 6, code);
    updateOverlay(m_nUpdateTag, 6, 15, -1);
}

void CMatchingImageWidgetOverlay::setTransfroms(double dx, double dy, double angleDegrees)
{
    if (dx == 0.0 && dy == 0.0 && angleDegrees == 0.0) return;
    CImageWidgetOverlay::setTransfroms(dx, dy, angleDegrees);
}

void CMatchingImageWidgetOverlay::setPositionControl(unsigned char shape)
{
    if (shape == kNoPositionControl) {
        if (m_ROIs.size() == 4) delete m_ROIs.takeAt(3);
    } else if (shape == 0x00 || shape == 0x10 || shape == 0x20) {
        if (m_ROIs.size() >= 4) {
            m_ROIs.at(3)->setShape(shape);
        } else if (m_ROIs.size() == 3) {
            auto* roi = new CRoiUI(2, shape, false);
            addROI(roi, true);
            roi->setROIColor(CDalvin::getInstance()->getOverlayColor(QStringLiteral("Pos_Control_ROI_Color")));
            QPointF centre;
            QSizeF size;
            const QRectF r = CDalvinUtils::getRoiInitialRect(CDalvin::getInstance()->currentImageResolution(), 2, centre, size);
            const float s = m_fScale > 0 ? m_fScale : 1.0f;
            const QRectF display(r.x() * s, r.y() * s, r.width() * s, r.height() * s);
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
        const QPointF c((column + 0.5) * s, (row + 0.5) * s);
        result->setRoiUICordinates(QRectF(c.x() - size.width() / 2, c.y() - size.height() / 2, size.width(), size.height()),
                                   float(angleDegrees), false);
        result->setROICordinates();
    }
    moveRoi(3, (column + 0.5) * s, (row + 0.5) * s, angleDegrees, true);
}

int CMatchingImageWidgetOverlay::measureData(const QByteArray& data, int position)
{
    // The framework's reader on a throw-away overlay tells where the list ends.
    CContourImageWidgetOverlay scratch;
    const int listEnd = scratch.CImageWidgetOverlay::setData(data, position);
    if (listEnd >= data.size() && !CTarrow::hasBytes(data, position, 1)) return -1;
    int cols = 0, rows = 0;
    const int end = measurePattern(data, listEnd, cols, rows);
    if (end < 0) logRefused(QStringLiteral("pattern section at %1 is cut short").arg(listEnd));
    return end;
}

int CMatchingImageWidgetOverlay::getData(QByteArray& data, int position)
{
    const int p = CImageWidgetOverlay::getData(data, position);
    const CImage* image = m_pImagePattern;
    const bool havePixels = image && image->m_pPlane[0] && image->m_nRows > 0 && image->m_nCols > 0;
    const int cols = havePixels ? qMin(image->m_nCols, 65535) : 0;
    const int rows = havePixels ? qMin(image->m_nRows, 65535) : 0;
    CTarrow::intTo2Byte(static_cast<unsigned short>(cols), data, p);
    CTarrow::intTo2Byte(static_cast<unsigned short>(rows), data, p + 2);
    CTarrow::intTo2Byte(kPatternMarker, data, p + 4);
    const int cells = rows * cols;
    if (cells > 0) {
        if (data.size() < p + 6 + cells) data.resize(p + 6 + cells);
        for (int r = 0; r < rows; ++r)
            std::memcpy(data.data() + p + 6 + r * cols, image->m_pPlane[0] + size_t(r) * size_t(image->m_nCols), size_t(cols));
    }
    return p + 6 + cells;
}

int CMatchingImageWidgetOverlay::setData(QByteArray data, int position)
{
    // Checked as a whole first: short or malformed data leaves the overlay alone.
    if (measureData(data, position) < 0) return data.size();
    const int p = CImageWidgetOverlay::setData(data, position);
    int cols = 0, rows = 0;
    const int end = measurePattern(data, p, cols, rows);
    CImage image(rows, cols, COLOR_SINGLE);
    if (rows > 0 && cols > 0) image.CopyPlanes(reinterpret_cast<const unsigned char*>(data.constData()) + p + 6, rows, cols);
    setPatternImage(rows > 0 && cols > 0 ? &image : nullptr);
    if (rows > 0 && cols > 0) {
        QImage preview(cols, rows, QImage::Format_Indexed8);
        QVector<QRgb> grey(256);
        for (int g = 0; g < 256; ++g) grey[g] = qRgb(g, g, g);
        preview.setColorTable(grey);
        for (int r = 0; r < rows; ++r)
            std::memcpy(preview.scanLine(r), data.constData() + p + 6 + r * cols, size_t(cols));
        m_Pattern = preview;
    }
    if (CMainWindow* window = CDalvin::getInstance()->mainWindow())
        if (window->imageWindow() && window->imageWindow()->imageWidget())
            window->imageWindow()->imageWidget()->addOverLay(this, m_strName, true);
    return end;
}

int CMatchingImageWidgetOverlay::setData(QMap<QString, QString>* map) { return CImageWidgetOverlay::setData(map); }

int CMatchingImageWidgetOverlay::getData(QMap<QString, QString>* map) { CImageWidgetOverlay::getData(map); return 0; }

CImageWidgetOverlay* CMatchingImageWidgetOverlay::copy()
{
    CMatchingImageWidgetOverlay* other = createEmpty();
    for (CRoiUI* roi : qAsConst(m_ROIs)) other->addROI(roi->copy(), true);
    other->m_bActive = m_bActive;
    other->m_bEnabled = m_bEnabled;
    other->m_bIconic = m_bIconic;
    return other;
}

void CMatchingImageWidgetOverlay::initializeROI()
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
        search->setRoiUICordinates(QRectF(c.x() - full.width() / 2, c.y() - full.height() / 2, full.width(), full.height()), 0, true);
        search->setInitialRect(false, true);
        search->setROICordinates();
        teach->setRoiUICordinates(QRectF(c.x() - half.width() / 2, c.y() - half.height() / 2, half.width(), half.height()), 0, true);
        teach->setInitialRect(false, true);
        teach->setROICordinates();
        if (CRoiUI* result = roiAt(2)) {
            result->setRoiUICordinates(teach->getRect(), 0, true);
            result->setROICordinates();
        }
        if (m_ROIs.size() > 3) delete m_ROIs.takeAt(3);
        search->blockSignals(false);
        teach->blockSignals(false);
    }
    if (CResultBar* bar = resultBar(0)) bar->show();
}
