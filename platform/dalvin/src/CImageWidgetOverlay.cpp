/*
 * Holds the regions of a detector as drawn over the image, with their result bar, alignment frame,
 * mask image and pattern. CRoiUI objects work in zoomed display pixels, while the byte form, the
 * parameter map and the poses use image pixels; valuesOf and applyValues convert between the two
 * through RegionValues. Loading parses and checks its whole input before it changes a region.
 * Painting starts at paint(), and updateOverlay() asks for it. For regions moved by an alignment
 * pose the taught place is remembered, so that repeated placing starts from the same values.
 */
#include "CImageWidgetOverlay.h"

#include "CAlignmentFrame.h"
#include "CDalvin.h"
#include "CDalvinUtils.h"
#include "CDetectorInfo.h"
#include "CJob.h"
#include "CRoiUI.h"

#include <CLogger.h>
#include <CMapValue.h>
#include <CResultBar.h>
#include "OverlayPlacement.h"
#include <CTarrow.h>
#include <Image.h>
#include <Roi.h>
#include <Transformation.h>

#include <QPainter>
#include <QWidget>
#include <QtMath>
#include <cmath>
#include <cstring>
#include <memory>

namespace {
// Limit for the rows and columns of a stored mask. It also keeps rows * cols at 16,777,216 or
// less, which fits an int, so the size checks below cannot overflow.
constexpr int kMaxMaskSide = 4096;

// Grows the array when the position lies at or past its end, so getData can write into an existing
// buffer or behind it.
void putByte(QByteArray& data, int pos, unsigned char value)
{
    if (pos >= data.size()) data.resize(pos + 1);
    data[pos] = char(value);
}

// The geometry of a region in image pixels, from its display geometry.
struct RegionValues
{
    // shape is the high half of the stored code byte (0x00 rectangle, 0x10 circle, 0x20 ellipse,
    // 0x30 mask) and purpose the low half: code 0x12 is a circle of purpose 2.
    unsigned char shape = 0, purpose = 0;
    float col = 0, row = 0, halfWidth = 0, halfHeight = 0, angle = 0;
    // Both zero means no stored cells; otherwise cells holds maskRows * maskCols bytes, one per
    // cell.
    int maskRows = 0, maskCols = 0;
    QByteArray cells;
};

// Pixel centres lie on whole numbers in image pixels, so a display centre maps back as value /
// scale - 0.5. At scale 2 a rectangle drawn from (21, 41) with 80 x 60 has its centre at (61, 71)
// and gives col 30, row 35, half width 20 and half height 15.
RegionValues valuesOf(const CRoiUI* roi)
{
    RegionValues v;
    v.shape = roi->getShape();
    v.purpose = roi->getPurpose() & 0x0F;
    const double s = roi->getCurrentScale() > 0 ? roi->getCurrentScale() : 1.0;
    const QRectF r = roi->getRect();
    v.col = float(r.center().x() / s - 0.5);
    v.row = float(r.center().y() / s - 0.5);
    v.halfWidth = float(r.width() / (2 * s));
    v.halfHeight = float(r.height() / (2 * s));
    v.angle = float(qDegreesToRadians(double(roi->angle())));
    if (v.angle == 0.0f) v.angle = 0.0f; // -0 (a turn there and back) is stored as 0
    if (v.shape == 0x10) {
        v.halfHeight = v.angle; // the circle keeps its angle in the half-height place
        v.angle = 0;
    }
    if (v.shape == 0x30 && roi->getROI() && roi->getROI()->GetType() == ROI_RECTANGLE_MASK) {
        const auto* m = static_cast<const CRoi_RectangleMask*>(roi->getROI());
        if (m->m_pMask && m->m_nMaskRows > 0 && m->m_nMaskCols > 0 && m->m_nMaskRows <= kMaxMaskSide
            && m->m_nMaskCols <= kMaxMaskSide) {
            v.maskRows = m->m_nMaskRows;
            v.maskCols = m->m_nMaskCols;
            v.cells = QByteArray(reinterpret_cast<const char*>(m->m_pMask), v.maskRows * v.maskCols);
        }
    }
    return v;
}

// Builds the CRoi of parsed values and gives it to the region.
void applyValues(CRoiUI* roi, const RegionValues& v)
{
    std::unique_ptr<CRoi> r;
    switch (v.shape) {
    case 0x10: {
        auto c = std::make_unique<CRoi_Circle>();
        // The half-height place receives the angle that valuesOf put there, and m_dAngle is not
        // written for a circle.
        c->m_dHalfWidth = v.halfWidth;
        c->m_dHalfHeight = v.halfHeight;
        r = std::move(c);
        break;
    }
    case 0x20: r = std::make_unique<CRoi_Ellipse>(); break;
    case 0x30: r = std::make_unique<CRoi_RectangleMask>(); break;
    default: r = std::make_unique<CRoi_Rectangle>(); break;
    }
    r->m_nPurpose = v.purpose;
    r->m_dCenterCol = v.col;
    r->m_dCenterRow = v.row;
    if (v.shape != 0x10) {
        r->m_dHalfWidth = v.halfWidth;
        r->m_dHalfHeight = v.halfHeight;
        r->m_dAngle = v.angle;
    }
    if (v.shape == 0x30) {
        auto* m = static_cast<CRoi_RectangleMask*>(r.get());
        // The copy relies on cells holding exactly rows * cols bytes, which both setData methods
        // check before they call this.
        if (v.maskRows > 0 && m->ResizeMask(v.maskRows, v.maskCols) == 0)
            std::memcpy(m->m_pMask, v.cells.constData(), size_t(v.cells.size()));
        // Written again after the resize, so that the stored half sizes stand whatever ResizeMask
        // did to them.
        m->m_dHalfWidth = v.halfWidth;
        m->m_dHalfHeight = v.halfHeight;
    }
    roi->setPurpose(v.purpose);
    roi->setFromRoi(r.get());
    roi->setROICordinates();
    if (v.shape == 0x30 && v.maskRows > 0 && roi->getROI()->GetType() == ROI_RECTANGLE_MASK) {
        // setROICordinates keeps cells of the natural size; restore exactly what was stored.
        auto* m = static_cast<CRoi_RectangleMask*>(roi->getROI());
        if (m->m_nMaskRows != v.maskRows || m->m_nMaskCols != v.maskCols) {
            if (m->ResizeMask(v.maskRows, v.maskCols) == 0) {
                m->m_dHalfWidth = v.halfWidth;
                m->m_dHalfHeight = v.halfHeight;
            }
        }
        if (m->m_pMask && m->m_nMaskRows == v.maskRows && m->m_nMaskCols == v.maskCols)
            std::memcpy(m->m_pMask, v.cells.constData(), size_t(v.cells.size()));
    }
}

// The four shapes applyValues can tell apart; it would build a rectangle for another code.
bool validShape(unsigned char shape) { return shape == 0x00 || shape == 0x10 || shape == 0x20 || shape == 0x30; }

// Position, size and angle that the region classes can scan: finite and of image scale.
bool validGeometry(const RegionValues& v)
{
    // The isfinite test is needed beside the limit: a NaN compares false with it and would pass as
    // valid.
    for (float f : {v.col, v.row, v.halfWidth, v.halfHeight, v.angle})
        if (!std::isfinite(f) || std::abs(f) > 1.0e6f) return false;
    return true;
}
}

CImageWidgetOverlay::CImageWidgetOverlay(const QString& name, QObject* parent) : QObject(parent), m_strName(name) {}

CImageWidgetOverlay::~CImageWidgetOverlay()
{
    // Regions are QObject children and go with the overlay (a plug-in may
    // have deleted some of them already).
    delete m_pResultBar;
    delete m_pAlignmentFrame;
    delete m_pImagePattern;
}

void CImageWidgetOverlay::setResultBar()
{
    if (!m_pResultBar) m_pResultBar = new CResultBar();
}

void CImageWidgetOverlay::mouseReleaseEvent(QMouseEvent*) {}

// The order decides what covers what: the mask image lies lowest, the regions over it, then the
// bar and the alignment frame. Result regions are left out while m_bResultRoiShown is off.
void CImageWidgetOverlay::drawOverlay(QPainter* painter, int& pass)
{
    if (!painter || !m_bActive || !m_bEnabled) return;
    const float s = m_fScale > 0 ? m_fScale : 1.0f;
    if (m_bOverlayMaskShown && !m_OverlayMaskImage.isNull()) {
        painter->drawImage(QRectF(m_fOverlayCol * s, m_fOverlayRow * s, m_OverlayMaskImage.width() * s,
                                  m_OverlayMaskImage.height() * s),
                           m_OverlayMaskImage);
    }
    for (CRoiUI* roi : qAsConst(m_ROIs)) {
        if (!roi) continue;
        if (roi->isResultROI() && !m_bResultRoiShown) continue;
        roi->drawROI(painter, pass != DrawFailed);
    }
    drawResultBar(painter);
    if (m_pAlignmentFrame && m_pAlignmentFrame->isShown()) m_pAlignmentFrame->drawAlignmentFrame(painter);
}

void CImageWidgetOverlay::drawResultBar(QPainter* painter)
{
    if (!m_pResultBar || !m_bResultBarShown || m_ROIs.isEmpty() || !m_bHasResult) return;
    placeAndDrawBar(painter, m_pResultBar, m_ROIs.first()->mappedRect());
}

void CImageWidgetOverlay::placeAndDrawBar(QPainter* painter, CResultBar* bar, const QRectF& r)
{
    if (!painter || !bar) return;
    // The value under the bar is wider than the bar: the place taken covers it
    // too, so that neighbouring bars' values do not run into each other.
    const int w = bar->width(), h = bar->height();
    const bool value = bar->hasHBar();
    // With a bar 12 wide and a text of at most 28, the place is 32 wide: it is first proposed at
    // the region's right edge, and the bar, centred in it, then stands 10 pixels to the right of
    // the region.
    const int across = value ? qMax(w + 20, painter->fontMetrics().horizontalAdvance(QStringLiteral("100")) + 4) : w;
    const QRectF place = OverlayPlacement::place(QRectF(int(r.right()) + 10 - (across - w) / 2, int(r.bottom()) - h + 2,
                                                        across, value ? h + 1 + painter->fontMetrics().height() : h),
                                                 r, true);
    const QPoint at(int(place.left()) + (across - w) / 2, int(place.top()));
    bar->move(at);
    // Over every overlay's regions: a blob's tint drawn later covered the bars
    // before it, so that a pass looked red.
    const QTransform transform = painter->worldTransform();
    // A deferred bar is drawn after other overlays, when the painter may have another transform
    // and font, so both are captured with the position. The lambda holds bare pointers: painter
    // and bar must live until the deferred bars are drawn.
    const QFont font = painter->font();
    const bool later = OverlayPlacement::defer([painter, bar, at, transform, font] {
        painter->save();
        painter->setWorldTransform(transform);
        painter->setFont(font);
        bar->move(at);
        bar->draw(painter);
        painter->restore();
    });
    if (!later) bar->draw(painter);
}

QPixmap CImageWidgetOverlay::getIcon() { return m_icon; }
void CImageWidgetOverlay::setResult(int index, double value, bool pass)
{
    if (index == 0) setResult(value, pass);
}
void CImageWidgetOverlay::showROI(unsigned char what)
{
    for (CRoiUI* r : qAsConst(m_ROIs))
        if (r->getPurpose() == what) r->showRoi(true);
    updateOverlay(m_nOverlayNumber, 8, 15, -1);
}
void CImageWidgetOverlay::setShape(int index, unsigned char shape)
{
    CRoiUI* r = roiAt(index);
    if (!r) return;
    r->setShape(shape);
    emit shapeChangedByPurpose(r->getPurpose());
    updateOverlay();
}
// x and y go to moveTo unscaled, so they are display pixels, as in a drag by the mouse. Where
// several regions share the purpose, each gets the same centre. Passing update as false lets a
// caller move several purposes and repaint once.
void CImageWidgetOverlay::moveRoi(unsigned char purpose, double x, double y, double angleDegrees, bool update)
{
    for (CRoiUI* r : qAsConst(m_ROIs)) {
        if (r->getPurpose() != purpose) continue;
        r->moveTo(QPointF(x, y));
        r->rotate(float(angleDegrees));
    }
    if (update) updateOverlay();
}

// Creates the missing regions up to index, so index 3 on an empty overlay adds four. The new ones
// are marked as result regions and cannot be edited.
void CImageWidgetOverlay::setRoiParameters(int index, unsigned char shape, const QRectF& rect, const float& angleDegrees)
{
    if (index < 0 || index > 255) return;
    while (m_ROIs.size() <= index) {
        auto* r = new CRoiUI(4, shape);
        r->setResultROI(true);
        addROI(r, false);
    }
    CRoiUI* r = m_ROIs[index];
    const float s = m_fScale > 0 ? m_fScale : 1.0f;
    r->setShape(shape & 0xF0);
    // The reverse of valuesOf: at scale 2 a rectangle from (10, 20) with 40 x 30 has its centre at
    // (30, 35), which is drawn at (61, 71) with 80 x 60, so the drawn rectangle starts at (21,
    // 41).
    const QPointF c((rect.center().x() + 0.5) * s, (rect.center().y() + 0.5) * s);
    const QSizeF size(rect.width() * s, rect.height() * s);
    r->setRoiUICordinates(QRectF(c.x() - size.width() / 2, c.y() - size.height() / 2, size.width(), size.height()),
                          angleDegrees, true);
    // A disabled overlay draws nothing, so receiving a region switches it on.
    m_bEnabled = true;
    updateOverlay();
}

bool CImageWidgetOverlay::isTeachable() { return false; }
QString CImageWidgetOverlay::getROINumber() { return QString::number(m_nDetectorNumber); }
void CImageWidgetOverlay::setIcon(QPixmap icon)
{
    m_icon = icon;
    for (CRoiUI* r : qAsConst(m_ROIs))
        if (m_bIconic) r->setIcon(icon);
}

// Reads a count byte and then 21 bytes per region: the code byte and five 4-byte floats (column,
// row, half width, half height, angle). A mask region adds two 2-byte sizes and its cells, so a
// single 10 x 20 mask takes 1 + 21 + 4 + 200 = 226 bytes. Returns the position behind the block.
int CImageWidgetOverlay::setData(QByteArray data, int position)
{
    // A refusal logs the reason and returns the end of the data, so a caller that reads on from
    // there finds no bytes left to mistake for its own values. No region has been changed by then.
    auto refuse = [&](const QString& why) {
        CLogger::logMessage(QStringLiteral("CImageWidgetOverlay::setData: ") + why, QStringLiteral("LOG_EXCEPTION"));
        return data.size();
    };
    if (position < 0 || !CTarrow::hasBytes(data, position, 1)) return refuse(QStringLiteral("no region count"));
    const int n = static_cast<unsigned char>(data[position]);
    int pos = position + 1;
    QList<RegionValues> parsed;
    for (int i = 0; i < n; ++i) {
        if (!CTarrow::hasBytes(data, pos, 21)) return refuse(QStringLiteral("region %1 is cut short").arg(i));
        RegionValues v;
        const unsigned char code = static_cast<unsigned char>(data[pos]);
        v.shape = code & 0xF0;
        v.purpose = code & 0x0F;
        if (!validShape(v.shape)) return refuse(QStringLiteral("region %1 has the unknown shape %2").arg(i).arg(v.shape));
        v.col = CTarrow::byte4Tofloat(data, pos + 1);
        v.row = CTarrow::byte4Tofloat(data, pos + 5);
        v.halfWidth = CTarrow::byte4Tofloat(data, pos + 9);
        v.halfHeight = CTarrow::byte4Tofloat(data, pos + 13);
        v.angle = CTarrow::byte4Tofloat(data, pos + 17);
        if (!validGeometry(v)) return refuse(QStringLiteral("region %1 has an invalid value").arg(i));
        pos += 21;
        if (v.shape == 0x30) {
            if (!CTarrow::hasBytes(data, pos, 4)) return refuse(QStringLiteral("mask size of region %1 is cut short").arg(i));
            v.maskRows = CTarrow::byte2ToUInt(data, pos);
            v.maskCols = CTarrow::byte2ToUInt(data, pos + 2);
            pos += 4;
            if (v.maskRows < 1 || v.maskCols < 1 || v.maskRows > kMaxMaskSide || v.maskCols > kMaxMaskSide)
                return refuse(QStringLiteral("mask of region %1 has the invalid size %2 x %3").arg(i).arg(v.maskRows).arg(v.maskCols));
            const int cells = v.maskRows * v.maskCols;
            if (!CTarrow::hasBytes(data, pos, cells)) return refuse(QStringLiteral("mask of region %1 is cut short").arg(i));
            v.cells = data.mid(pos, cells);
            pos += cells;
        }
        parsed.append(v);
    }
    // Reached when the whole block is valid. Regions are matched by index: existing ones are
    // overwritten, missing ones are added as editable, and those beyond the count stay as they
    // are.
    for (int i = 0; i < parsed.size(); ++i) {
        if (i >= m_ROIs.size()) addROI(new CRoiUI(parsed[i].purpose, parsed[i].shape), true);
        const float s = m_ROIs[i]->getCurrentScale();
        applyValues(m_ROIs[i], parsed[i]);
        Q_UNUSED(s);
    }
    updateOverlay();
    return pos;
}

// A negative position appends to the array. Returns the position behind the last byte, the same
// value that setData returns for this block.
int CImageWidgetOverlay::getData(QByteArray& data, int position)
{
    if (position < 0) position = data.size();
    // The count is stored in one byte, so regions past 255 are not written.
    const int n = qMin(m_ROIs.size(), 255);
    putByte(data, position, static_cast<unsigned char>(n));
    int pos = position + 1;
    for (int i = 0; i < n; ++i) {
        const RegionValues v = valuesOf(m_ROIs[i]);
        // This one flag decides both the code byte and the cells that follow. The two must agree,
        // because setData expects sizes and cells after each 0x30.
        const bool mask = v.shape == 0x30 && v.maskRows > 0;
        // A free shape without cells is written as a rectangle.
        putByte(data, pos, static_cast<unsigned char>((mask || v.shape != 0x30 ? v.shape : 0x00) | v.purpose));
        CTarrow::floatTo4Byte(v.col, data, pos + 1);
        CTarrow::floatTo4Byte(v.row, data, pos + 5);
        CTarrow::floatTo4Byte(v.halfWidth, data, pos + 9);
        CTarrow::floatTo4Byte(v.halfHeight, data, pos + 13);
        CTarrow::floatTo4Byte(v.angle, data, pos + 17);
        pos += 21;
        if (mask) {
            CTarrow::intTo2Byte(static_cast<unsigned short>(v.maskRows), data, pos);
            CTarrow::intTo2Byte(static_cast<unsigned short>(v.maskCols), data, pos + 2);
            pos += 4;
            if (data.size() < pos + v.cells.size()) data.resize(pos + v.cells.size());
            std::memcpy(data.data() + pos, v.cells.constData(), size_t(v.cells.size()));
            pos += v.cells.size();
        }
    }
    return pos;
}

// The text form of the same values, with keys such as ROI0_Shape or ROI0_CenterCol. The map is not
// cleared, so keys from an earlier, larger count stay in it; setData builds just the first
// ROI_Count regions.
int CImageWidgetOverlay::getData(QMap<QString, QString>* map)
{
    if (!map) return 0;
    const int n = qMin(m_ROIs.size(), 255);
    map->insert(QStringLiteral("ROI_Count"), QString::number(n));
    for (int i = 0; i < n; ++i) {
        const RegionValues v = valuesOf(m_ROIs[i]);
        const QString k = QStringLiteral("ROI%1_").arg(i);
        map->insert(k + QStringLiteral("Shape"), QString::number(v.shape));
        map->insert(k + QStringLiteral("Purpose"), QString::number(v.purpose));
        // Nine significant digits are enough to read a float back to the same value.
        map->insert(k + QStringLiteral("CenterCol"), QString::number(v.col, 'g', 9));
        map->insert(k + QStringLiteral("CenterRow"), QString::number(v.row, 'g', 9));
        map->insert(k + QStringLiteral("HalfWidth"), QString::number(v.halfWidth, 'g', 9));
        map->insert(k + QStringLiteral("HalfHeight"), QString::number(v.halfHeight, 'g', 9));
        map->insert(k + QStringLiteral("Angle"), QString::number(v.angle, 'g', 9));
        // A mask of 2 x 3 is written as "2x3:" followed by its 6 cells in Base64.
        if (v.shape == 0x30 && v.maskRows > 0)
            map->insert(k + QStringLiteral("Mask"), QStringLiteral("%1x%2:").arg(v.maskRows).arg(v.maskCols)
                                                        + QString::fromLatin1(v.cells.toBase64()));
    }
    return 0;
}

// A bad value refuses the map as a whole. The check walks the sorted keys that start with ROI,
// whatever ROI_Count says, and passes over keys without an index and fields it does not know. If
// given, why receives the first refusal.
bool CImageWidgetOverlay::checkRegionMap(const QMap<QString, QString>& map, QString* why)
{
    const QString prefix = QStringLiteral("ROI");
    for (auto it = map.lowerBound(prefix); it != map.cend() && it.key().startsWith(prefix); ++it) {
        const QString& key = it.key();
        const QString& text = it.value();
        bool ok = true;
        if (key == QLatin1String("ROI_Count")) {
            int n = 0;
            ok = CMapValue::parseInt(text, n, 0, 255);
        } else {
            const int cut = key.indexOf(QLatin1Char('_'));
            bool isIndex = false;
            // For ROI12_Shape the underscore is at 5, and the text from 3 up to it is 12. An
            // underscore at 3, or none at all, leaves no index.
            const int index = cut > 3 ? key.mid(3, cut - 3).toInt(&isIndex) : -1;
            if (!isIndex || index < 0)
                continue; // not a region key
            const QStringRef field = key.midRef(cut + 1);
            int n = 0;
            double v = 0;
            if (field == QLatin1String("Shape")) {
                // The number must be the bare shape code: 16 is a circle, while 18, which has
                // purpose bits in it, is refused.
                ok = CMapValue::parseInt(text, n, 0, 255) && validShape(static_cast<unsigned char>(n));
            } else if (field == QLatin1String("Purpose")) {
                ok = CMapValue::parseInt(text, n, 0, 15);
            } else if (field == QLatin1String("CenterCol") || field == QLatin1String("CenterRow")
                       || field == QLatin1String("HalfWidth") || field == QLatin1String("HalfHeight")
                       || field == QLatin1String("Angle")) {
                ok = CMapValue::parseReal(text, v, -1.0e6, 1.0e6);
            } else if (field == QLatin1String("Mask") && !text.isEmpty()) {
                const int x = text.indexOf(QLatin1Char('x')), colon = text.indexOf(QLatin1Char(':'));
                int rows = 0, cols = 0;
                ok = x > 0 && colon > x && CMapValue::parseInt(text.left(x), rows, 1, kMaxMaskSide)
                     && CMapValue::parseInt(text.mid(x + 1, colon - x - 1), cols, 1, kMaxMaskSide);
                if (ok) {
                    // Decoding is strict here, so a stray character is refused instead of skipped,
                    // and the decoded size must match the rows and columns in front of the colon.
                    const auto cells = QByteArray::fromBase64Encoding(text.mid(colon + 1).toLatin1(),
                                                                      QByteArray::AbortOnBase64DecodingErrors);
                    ok = cells && cells.decoded.size() == rows * cols;
                }
            }
        }
        if (!ok) {
            if (why)
                *why = QStringLiteral("region value \"%1\" of \"%2\" is not valid").arg(text.left(40), key.left(80));
            return false;
        }
    }
    return true;
}

// Returns 0 on success and also when the map has no ROI_Count, which leaves the regions alone; a
// value refused by checkRegionMap gives -1. As in the byte form, parsing ends before the first
// region is touched.
int CImageWidgetOverlay::setData(QMap<QString, QString>* map)
{
    if (!map || !map->contains(QStringLiteral("ROI_Count"))) return 0;
    QString why;
    if (!checkRegionMap(*map, &why)) {
        CLogger::logMessage(QStringLiteral("CImageWidgetOverlay::setData: ") + why, QStringLiteral("LOG_EXCEPTION"));
        return -1;
    }
    bool ok = false;
    const int n = map->value(QStringLiteral("ROI_Count")).toInt(&ok);
    if (!ok || n < 0 || n > 255) {
        CLogger::logMessage(QStringLiteral("CImageWidgetOverlay::setData: invalid ROI_Count"), QStringLiteral("LOG_EXCEPTION"));
        return 0;
    }
    QList<RegionValues> parsed;
    for (int i = 0; i < n; ++i) {
        const QString k = QStringLiteral("ROI%1_").arg(i);
        RegionValues v;
        // A missing key reads as empty text and so as 0: a region without a Shape becomes a
        // rectangle.
        v.shape = static_cast<unsigned char>(map->value(k + QStringLiteral("Shape")).toUInt() & 0xF0);
        v.purpose = static_cast<unsigned char>(map->value(k + QStringLiteral("Purpose")).toUInt() & 0x0F);
        v.col = map->value(k + QStringLiteral("CenterCol")).toFloat();
        v.row = map->value(k + QStringLiteral("CenterRow")).toFloat();
        v.halfWidth = map->value(k + QStringLiteral("HalfWidth")).toFloat();
        v.halfHeight = map->value(k + QStringLiteral("HalfHeight")).toFloat();
        v.angle = map->value(k + QStringLiteral("Angle")).toFloat();
        if (!validShape(v.shape)) v.shape = 0x00;
        if (!validGeometry(v)) {
            CLogger::logMessage(QStringLiteral("CImageWidgetOverlay::setData: region %1 has an invalid value").arg(i),
                                QStringLiteral("LOG_EXCEPTION"));
            return 0;
        }
        const QString mask = map->value(k + QStringLiteral("Mask"));
        if (v.shape == 0x30 && !mask.isEmpty()) {
            const int x = mask.indexOf(QLatin1Char('x')), colon = mask.indexOf(QLatin1Char(':'));
            if (x > 0 && colon > x) {
                const int rows = mask.left(x).toInt(), cols = mask.mid(x + 1, colon - x - 1).toInt();
                const QByteArray cells = QByteArray::fromBase64(mask.mid(colon + 1).toLatin1());
                if (rows >= 1 && cols >= 1 && rows <= kMaxMaskSide && cols <= kMaxMaskSide && cells.size() == rows * cols) {
                    v.maskRows = rows;
                    v.maskCols = cols;
                    v.cells = cells;
                }
            }
        }
        parsed.append(v);
    }
    for (int i = 0; i < parsed.size(); ++i) {
        if (i >= m_ROIs.size()) addROI(new CRoiUI(parsed[i].purpose, parsed[i].shape), true);
        applyValues(m_ROIs[i], parsed[i]);
    }
    updateOverlay();
    return 0;
}

void CImageWidgetOverlay::activate() { setROIFocus(true); }
void CImageWidgetOverlay::deactivate() { setROIFocus(false); }

// The number is kept by index as well as put on the region, so that setROINumber(int) can renumber
// it later. An index without a region is remembered too.
void CImageWidgetOverlay::setROINumber(int index, float number)
{
    m_roiNumbers.insert(index, number);
    if (CRoiUI* r = roiAt(index)) r->setNumber(QString::number(double(number), 'g', 4));
}

void CImageWidgetOverlay::setROINumber(int number)
{
    // Result labels carry the detector's number before their point (3.1, 3.2 of
    // detector 3): renumbered, they follow it now rather than at the next run.
    const int old = m_nDetectorNumber;
    for (auto it = m_roiNumbers.begin(); it != m_roiNumbers.end(); ++it) {
        // When 3 changes to 5, a label of 3.1 becomes 5.1, while one of 7.2 does not belong to the
        // old number and stays.
        if (old == number || int(std::floor(it.value())) != old) continue;
        it.value() += float(number - old);
        if (CRoiUI* r = roiAt(it.key())) r->setNumber(QString::number(double(it.value()), 'g', 4));
    }
    m_nDetectorNumber = number;
    if (!hasToBeNumbered()) return;
    for (int i = 0; i < m_ROIs.size(); ++i)
        if (!m_roiNumbers.contains(i)) m_ROIs[i]->setNumber(QString::number(number));
}

// Gives boxes in image pixels measured from the image's corner: the display box is divided by the
// scale without the half-pixel shift of valuesOf, as the view unites them with a rectangle that
// starts at (0, 0). Setting grabbable narrows the list to regions that are shown, editable and not
// disabled.
QVector<QRectF> CImageWidgetOverlay::regionBoxes(bool grabbable) const
{
    QVector<QRectF> boxes;
    for (CRoiUI* r : m_ROIs) {
        if (!r || r->isResultROI() || !r->isValid()) continue;
        if (grabbable && (!r->isShown() || !r->isEditable() || r->isDisabled())) continue;
        const QRectF m = r->mappedRect();
        const qreal s = r->getCurrentScale() > 0 ? r->getCurrentScale() : 1.0;
        boxes.append(QRectF(m.x() / s, m.y() / s, m.width() / s, m.height() / s));
    }
    return boxes;
}

void CImageWidgetOverlay::setScale(float scale)
{
    if (scale <= 0) return;
    m_fScale = scale;
    for (CRoiUI* r : qAsConst(m_ROIs)) {
        // A zoom does not touch a region: one still where a pose placed it keeps its
        // taught place, drawn at the new scale as the region itself is. Taken as moved,
        // it was placed anew from where it was drawn and came back a last bit off.
        auto place = m_taughtPlaces.find(r);
        // Has to be read before setScale changes the region. The comparison can be exact because
        // the placed values were read back from the region itself.
        const bool untouched = r && place != m_taughtPlaces.end() && place->placedRect == r->getRect() &&
                               place->placedAngle == r->angle() && place->scale == r->getCurrentScale();
        const float before = r ? r->getCurrentScale() : 0.0f;
        r->setScale(scale);
        if (!untouched || r->getCurrentScale() == before) continue;
        // From scale 1 to 2 the factor is 2, and a taught rectangle from (10, 20) with 40 x 30
        // becomes (20, 40) with 80 x 60.
        const double f = double(r->getCurrentScale()) / before; // as the region scales itself
        const QRectF& t = place->taughtRect;
        place->taughtRect = QRectF(t.x() * f, t.y() * f, t.width() * f, t.height() * f);
        // Read back from the region instead of multiplied, so that the next exact comparison still
        // holds.
        place->placedRect = r->getRect();
        place->scale = r->getCurrentScale();
    }
    if (m_pAlignmentFrame) m_pAlignmentFrame->setScale(scale);
}
void CImageWidgetOverlay::setInitialScale(float scale)
{
    m_fInitialScale = scale;
    for (CRoiUI* r : qAsConst(m_ROIs)) r->setInitialScale(scale);
}
// Keeps the widget for repaint requests. It does not make the overlay a QObject child of the
// widget, which therefore does not own it.
void CImageWidgetOverlay::setParent(QWidget* parent) { m_pParentWidget = parent; }
void CImageWidgetOverlay::setROIFocus(bool focus)
{
    for (CRoiUI* r : qAsConst(m_ROIs)) r->setROIFocus(focus);
    updateOverlay();
}
void CImageWidgetOverlay::hideResultBar()
{
    if (m_pResultBar) m_pResultBar->showResultBar(false);
}
void CImageWidgetOverlay::copyResultBar(CImageWidgetOverlay* other)
{
    if (other && other->m_pResultBar) {
        setResultBar();
        if (m_pResultBar) other->m_pResultBar->copy(m_pResultBar);
    }
}
void CImageWidgetOverlay::reset()
{
    for (CRoiUI* r : qAsConst(m_ROIs)) r->setInitialRect(true, false);
    m_bHasResult = false;
    updateOverlay();
}
void CImageWidgetOverlay::setResultROI(int index, CRoi* roi, bool show)
{
    if (CRoiUI* r = roiAt(index)) r->setResultROI(roi, show);
    updateOverlay();
}
void CImageWidgetOverlay::setResultROI(unsigned char purpose, bool show)
{
    for (CRoiUI* r : qAsConst(m_ROIs))
        if (r->getPurpose() == purpose) r->showRoi(show);
    updateOverlay();
}
void CImageWidgetOverlay::setResultROI(CRoi* roi, bool show)
{
    if (!roi) return;
    for (CRoiUI* r : qAsConst(m_ROIs)) {
        if (r->getPurpose() == roi->m_nPurpose) {
            r->setResultROI(roi, show);
            break;
        }
    }
    updateOverlay();
}
void CImageWidgetOverlay::setTransfroms(unsigned char purpose, double dx, double dy, double angleDegrees)
{
    for (CRoiUI* r : qAsConst(m_ROIs))
        if (r->getPurpose() == purpose) r->setTransfroms(dx, dy, angleDegrees);
    updateOverlay();
}
void CImageWidgetOverlay::setTransfroms(double dx, double dy, double angleDegrees)
{
    for (CRoiUI* r : qAsConst(m_ROIs)) r->setTransfroms(dx, dy, angleDegrees);
    updateOverlay();
}
void CImageWidgetOverlay::roi2CRoiUI(int, int) {}
void CImageWidgetOverlay::setTeachResult(bool taught)
{
    for (CRoiUI* r : qAsConst(m_ROIs))
        if (r->getPurpose() == 2 || r->getPurpose() == 0) r->setTeachFailed(!taught);
    updateOverlay();
}
// Sets the frame to an absolute pose and shows it, while displaceOverlay moves it relative to
// where it stands.
void CImageWidgetOverlay::setFrameTransfroms(double x, double y, double angleDegrees)
{
    if (m_pAlignmentFrame) {
        m_pAlignmentFrame->setTransfroms(x, y, angleDegrees, false);
        m_pAlignmentFrame->show();
    }
    updateOverlay();
}
void CImageWidgetOverlay::setPositionControl(unsigned char) {}
CResultBar* CImageWidgetOverlay::resultBar(int index) { return index == 0 ? m_pResultBar : nullptr; }
void CImageWidgetOverlay::showOverlay(int what, bool show)
{
    if (what == 0) m_bActive = show;
    else if (what == 1) m_bResultRoiShown = show;
    else if (what == 4) showResultBar(show);
    updateOverlay();
}
CAlignmentFrame* CImageWidgetOverlay::getAlignmentFrame() { return m_pAlignmentFrame; }
// Moves a copy of each region and hands it back. Unlike placeRegionsUnderPose it remembers no
// taught place, so calling it twice moves the regions twice.
void CImageWidgetOverlay::moveRoisForTrasformation(CTransformation* pose)
{
    if (!pose) return;
    for (CRoiUI* r : qAsConst(m_ROIs)) {
        std::unique_ptr<CRoi> moved(CDalvinUtils::convertRoi(r));
        if (!moved) continue;
        moved->Transform(pose);
        r->setFromRoi(moved.get());
    }
    updateOverlay();
}
void CImageWidgetOverlay::showResultBar(bool show)
{
    m_bResultBarShown = show;
    if (m_pResultBar) m_pResultBar->showResultBar(show);
    updateOverlay();
}
// Takes over the display flags and the mask image with its offsets. Regions, pattern and result
// are not copied.
void CImageWidgetOverlay::copyLater(CImageWidgetOverlay* other)
{
    if (!other) return;
    m_bActive = other->m_bActive;
    m_bEnabled = other->m_bEnabled;
    m_bIconic = other->m_bIconic;
    m_OverlayMaskImage = other->m_OverlayMaskImage;
    m_bOverlayMaskShown = other->m_bOverlayMaskShown;
    m_fOverlayRow = other->m_fOverlayRow;
    m_fOverlayCol = other->m_fOverlayCol;
    m_nMaskOverlayType = other->m_nMaskOverlayType;
}

// The overlay becomes the owner. The scale is set before the region is listed, so it enters the
// list at the current zoom, and connectRoi takes it out again if it is deleted elsewhere. Null and
// repeated regions are ignored.
void CImageWidgetOverlay::addROI(CRoiUI* roi, bool editable)
{
    if (!roi || m_ROIs.contains(roi)) return;
    roi->setParent(this);
    roi->setEditable(editable && !roi->isDisabled());
    roi->setScale(m_fScale);
    if (m_bIconic && !m_icon.isNull()) roi->setIcon(m_icon);
    m_ROIs.append(roi);
    connectRoi(roi);
}

void CImageWidgetOverlay::removeROI(int index)
{
    if (index < 0 || index >= m_ROIs.size()) return;
    // takeAt removes the entry before the delete, so the destroyed handler finds nothing more to
    // remove.
    delete m_ROIs.takeAt(index);
    updateOverlay();
}

void CImageWidgetOverlay::connectRoi(CRoiUI* roi)
{
    connect(roi, &CRoiUI::geometryChanged, this, [this] { updateOverlay(); });
    // The object is already being destroyed here, so its pointer serves for comparison alone and
    // must not be read.
    connect(roi, &QObject::destroyed, this, [this](QObject* o) { m_ROIs.removeAll(static_cast<CRoiUI*>(o)); });
}

void CImageWidgetOverlay::enable(bool enabled)
{
    m_bEnabled = enabled;
    updateOverlay();
}
void CImageWidgetOverlay::setActive(bool active)
{
    m_bActive = active;
    updateOverlay();
}

void CImageWidgetOverlay::setInitialRect(bool reset, bool store)
{
    for (CRoiUI* r : qAsConst(m_ROIs)) r->setInitialRect(reset, store);
}

void CImageWidgetOverlay::paint(QPainter* painter)
{
    // The colour of a fail needs a result; before the first one the regions are drawn as passed.
    int pass = m_bHasResult && !m_bPass ? DrawFailed : DrawPassed;
    painter->save();
    drawOverlay(painter, pass);
    painter->restore();
    const QString note = missingAlignmentNote();
    if (note.isEmpty() || !m_bActive || !m_bEnabled || m_ROIs.isEmpty() || !m_ROIs.first()) return;
    // On the chosen detector's regions only: one note, not one per overlay shown.
    CJob* job = CDalvin::getInstance()->activeJob();
    CDetectorInfo* current = job ? job->getCurrentDetector() : nullptr;
    if (!current || current->imageWidgetOverlay() != this) return;
    // Above the first region, inside the image shown, in the colour of a fail.
    painter->save();
    const QFontMetrics fm = painter->fontMetrics();
    const QRectF r = m_ROIs.first()->mappedRect();
    // the view's area in the painter's display coordinates
    const QRectF shown = m_pParentWidget ? painter->worldTransform().inverted().mapRect(QRectF(m_pParentWidget->rect())) : QRectF(r);
    // The box ends just above the region: with a font height of 16 and a region top of 100 it
    // spans 80 to 98.
    QRectF box(r.left(), r.top() - fm.height() - 4, fm.horizontalAdvance(note) + 8, fm.height() + 2);
    // Right edge first, then left, so that a note wider than the view keeps its beginning in
    // sight.
    if (box.right() > shown.right()) box.moveRight(shown.right());
    if (box.left() < shown.left()) box.moveLeft(shown.left());
    // Without room above, the note goes below the region, but not past the bottom of the view.
    if (box.top() < shown.top()) box.moveTop(qMin(r.bottom() + 4, shown.bottom() - box.height()));
    painter->fillRect(box, QColor(255, 255, 255, 200));
    painter->setPen(QColor(200, 0, 0));
    painter->drawText(box, Qt::AlignCenter, note);
    painter->restore();
}

QString CImageWidgetOverlay::missingAlignmentNote() const
{
    if (m_strMissingAlignment.isEmpty()) return QString();
    // not once the alignment is gone (removed, switched off) or finds the part again
    CJob* job = CDalvin::getInstance()->activeJob();
    CDetectorInfo* missing = job ? job->alignmentMissingPart() : nullptr;
    if (!missing) return QString();
    // by the name it has now: renamed after the run, it is not called what the run saw
    return tr("m_%1 did not find the part").arg(missing->name());
}

void CImageWidgetOverlay::setMissingAlignment(const QString& alignment)
{
    // Returns early just for empty on empty. The same alignment reported again must still go on,
    // because updateResult may have set m_bPass in between.
    if (alignment == m_strMissingAlignment && alignment.isEmpty()) return;
    m_strMissingAlignment = alignment;
    // An empty name clears the note and leaves the pass state and the result as they are.
    if (!alignment.isEmpty()) {
        m_bPass = false;
        m_bHasResult = true;
        if (m_pResultBar) m_pResultBar->setTotalResult(false, m_pResultBar->totalResult());
    }
    updateOverlay();
}

void CImageWidgetOverlay::setOverlayMaskImage(const QImage& image, bool shown)
{
    m_OverlayMaskImage = image;
    m_bOverlayMaskShown = shown && !image.isNull();
    updateOverlay();
}
void CImageWidgetOverlay::setOverlayOffsets(float row, float column)
{
    m_fOverlayRow = row;
    m_fOverlayCol = column;
    updateOverlay();
}
void CImageWidgetOverlay::setMaskImageColorTable(const QVector<QRgb>& table, int type, bool shown)
{
    m_nMaskOverlayType = type;
    // A colour table applies to an indexed image; for another format it is ignored, though type
    // and visibility are still taken.
    if (!m_OverlayMaskImage.isNull() && m_OverlayMaskImage.format() == QImage::Format_Indexed8)
        m_OverlayMaskImage.setColorTable(table);
    m_bOverlayMaskShown = shown && !m_OverlayMaskImage.isNull();
    updateOverlay();
}

void CImageWidgetOverlay::setPatternImage(CImage* image)
{
    // Given its own copy back, the method would otherwise delete the image it is about to read.
    if (image == m_pImagePattern) return;
    delete m_pImagePattern;
    // Cleared first, so that a null or empty image leaves no old pattern behind; the change is
    // announced in that case too.
    m_pImagePattern = nullptr;
    m_Pattern = QImage();
    if (image && image->m_nRows > 0 && image->m_nCols > 0 && image->m_pPlane[0]) {
        // An owned copy: the algorithm may replace its pattern at any time.
        m_pImagePattern = new CImage(image->m_nRows, image->m_nCols, COLOR_SINGLE);
        std::memcpy(m_pImagePattern->m_pPlane[0], image->m_pPlane[0], size_t(image->m_nRows) * size_t(image->m_nCols));
        QImage preview(image->m_nCols, image->m_nRows, QImage::Format_Grayscale8);
        // Copied line by line because QImage pads each line to a multiple of four bytes while the
        // plane is packed: 5 columns take 5 bytes in the plane and 8 in the preview.
        for (int r = 0; r < image->m_nRows; ++r)
            std::memcpy(preview.scanLine(r), image->m_pPlane[0] + r * image->m_nCols, size_t(image->m_nCols));
        m_Pattern = preview;
    }
    emit patternChanged();
}

void CImageWidgetOverlay::setPattern(const QImage& image)
{
    m_Pattern = image;
    emit patternChanged();
}

void CImageWidgetOverlay::showResultRoi(bool show)
{
    m_bResultRoiShown = show;
    updateOverlay();
}

// The signal reaches the views that listen, the direct call the widget given to setParent. The
// arguments are not used here.
void CImageWidgetOverlay::updateOverlay(int, int, int, int)
{
    emit repaintRequested();
    if (m_pParentWidget) m_pParentWidget->update();
}

void CImageWidgetOverlay::update(int code) { updateOverlay(m_nOverlayNumber, code, 15, -1); }

void CImageWidgetOverlay::updateResult(double score, bool pass, QPair<int, int> range, int, int, int)
{
    m_dScore = score;
    m_bPass = pass;
    m_range = range;
    m_bHasResult = true;
    updateOverlay();
}

// The signals of the overlay and its regions are held back during the move, so listeners do not
// take it for an edit or repaint for each region. blockSignals returns the earlier state, which is
// put back, so a caller's own blocking stays in force.
void CImageWidgetOverlay::moveRegionsByPose(const CTransformation& pose)
{
    const bool blocked = blockSignals(true);
    for (CRoiUI* roi : qAsConst(m_ROIs)) {
        if (!roi || !roi->getROI()) continue;
        const bool roiBlocked = roi->blockSignals(true);
        // Brings the region's CRoi in step with what is drawn, so that the pose acts on the
        // current place.
        roi->setROICordinates();
        std::unique_ptr<CRoi> moved(CDalvinUtils::convertRoi(roi));
        // A result region moves with the part it was found on, so that a job
        // saved under a pose stores it in the taught frame like the others;
        // an empty one (no result) marks no place and stays.
        const bool result = roi->isResultROI() || roi->getPurpose() == 3;
        if (moved && result && moved->GetHalfWidth() <= 0.0 && moved->GetHalfHeight() <= 0.0) moved.reset();
        if (moved) {
            moved->Transform(&pose);
            roi->setFromRoi(moved.get());
            roi->setROICordinates();
        }
        roi->blockSignals(roiBlocked);
    }
    blockSignals(blocked);
    // Has to follow the unblocking, or the signal would be swallowed.
    emit repaintRequested();
}

namespace {
// Compares with exact zeros: even a tiny shift has to go through Transform.
bool isNoPose(const CTransformation& p) { return p.m_dRow == 0.0 && p.m_dCol == 0.0 && p.m_dAngle == 0.0; }
}

// The regions are shown under the pose from and are to be shown under to. The taught place, the
// one without a pose, is remembered for each, and to is applied to that instead of the drawn
// place. Under a shift of 5 rows a region taught at row 100 stands at 105, and a next shift of 8
// puts it at 108. Repeated placing therefore does not pile up rounding errors.
void CImageWidgetOverlay::placeRegionsUnderPose(const CTransformation& from, const CTransformation& to)
{
    const bool blocked = blockSignals(true);
    // Forgets the places of regions that have left the overlay. The keys are bare pointers, which
    // are compared here and not read.
    for (auto it = m_taughtPlaces.begin(); it != m_taughtPlaces.end();)
        it = m_ROIs.contains(const_cast<CRoiUI*>(it.key())) ? std::next(it) : m_taughtPlaces.erase(it);
    const CTransformation back = InversePose(from);
    for (CRoiUI* roi : qAsConst(m_ROIs)) {
        if (!roi || !roi->getROI()) continue;
        const bool roiBlocked = roi->blockSignals(true);
        auto place = m_taughtPlaces.find(roi);
        // A region is untouched when its rectangle, angle, scale and type equal what the last
        // placing left. Its taught place is then known and from is not needed for it. The test
        // against end() comes first, as the others read through the iterator.
        const bool untouched = place != m_taughtPlaces.end() && place->placedRect == roi->getRect() &&
                               place->placedAngle == roi->angle() && place->scale == roi->getCurrentScale() &&
                               place->taught->GetType() == roi->getROI()->GetType();
        if (!untouched) {
            // Dragged, found anew or never placed: where it is shown is its place under `from`.
            roi->setROICordinates();
            std::shared_ptr<CRoi> taught(CDalvinUtils::convertRoi(roi));
            const bool result = roi->isResultROI() || roi->getPurpose() == 3;
            // An empty result region marks no place and stays.
            if (!taught || (result && taught->GetHalfWidth() <= 0.0 && taught->GetHalfHeight() <= 0.0)) {
                m_taughtPlaces.remove(roi);
                roi->blockSignals(roiBlocked);
                continue;
            }
            TaughtPlace p;
            // Shown without a pose, the drawn rectangle is itself the taught place. It is kept as
            // drawn beside the image-pixel copy, so that a later return to no pose restores the
            // very same numbers.
            p.exact = isNoPose(from);
            if (p.exact) {
                p.taughtRect = roi->getRect();
                p.taughtAngle = roi->angle();
            } else {
                taught->Transform(&back);
            }
            p.taught = taught;
            place = m_taughtPlaces.insert(roi, p);
        }
        // With no pose at either end the conversion through image pixels is skipped, and with it a
        // last-bit difference.
        if (place->exact && isNoPose(to)) {
            roi->setRoiUICordinates(place->taughtRect, place->taughtAngle, true);
        } else {
            // Transform changes the object it is called on, so a copy is moved and the taught
            // place stays as it is for the next pose.
            std::unique_ptr<CRoi> moved(CDalvinUtils::createRoiCopy(place->taught.get()));
            moved->Transform(&to);
            roi->setFromRoi(moved.get());
            roi->setROICordinates();
        }
        // Read back after the region has taken its new place; the next call and setScale compare
        // against these values.
        place->placedRect = roi->getRect();
        place->placedAngle = roi->angle();
        place->scale = roi->getCurrentScale();
        roi->blockSignals(roiBlocked);
    }
    blockSignals(blocked);
    emit repaintRequested();
}

// Brings the regions to the precision of the stored form: valuesOf narrows to float, so a centre
// column of 33.3 becomes about 33.29999924. Values in use then agree with those that a save
// writes.
void CImageWidgetOverlay::roundRegionsToStoredForm()
{
    for (CRoiUI* roi : qAsConst(m_ROIs)) {
        if (!roi || !roi->getROI()) continue;
        const bool roiBlocked = roi->blockSignals(true);
        roi->setROICordinates();
        const RegionValues v = valuesOf(roi);
        std::unique_ptr<CRoi> r(CDalvinUtils::convertRoi(roi));
        r->m_dCenterCol = v.col;
        r->m_dCenterRow = v.row;
        r->m_dHalfWidth = v.halfWidth;
        r->m_dHalfHeight = v.halfHeight; // a circle's angle
        // For a circle v.angle is 0, because its angle travels in halfHeight; writing it would
        // overwrite the copy's m_dAngle with that 0.
        if (v.shape != 0x10) r->m_dAngle = v.angle;
        // Not derived from the drawn rectangle again: at a zoom that is not whole
        // that is a last bit off the stored value.
        roi->setFromRoi(r.get());
        roi->blockSignals(roiBlocked);
    }
}

void CImageWidgetOverlay::displaceOverlay(const QPointF& delta, double angleDegrees, int, int, int, int)
{
    if (m_pAlignmentFrame) m_pAlignmentFrame->setTransfroms(delta.x(), delta.y(), angleDegrees, true);
    updateOverlay();
}

void CImageWidgetOverlay::onPatternChanged() { emit patternChanged(); }

// --- CAlignmentFrame -------------------------------------------------------------

CAlignmentFrame::CAlignmentFrame() = default;

// Relative adds to the present origin and angle, absolute replaces them. The origin is in image
// pixels and the angle in degrees.
void CAlignmentFrame::setTransfroms(double x, double y, double angleDegrees, bool relative)
{
    if (relative) {
        m_origin += QPointF(x, y);
        m_dAngle += angleDegrees;
    } else {
        m_origin = QPointF(x, y);
        m_dAngle = angleDegrees;
    }
}

void CAlignmentFrame::setPoints(const QPolygonF& points) { m_points = points; }

void CAlignmentFrame::drawAlignmentFrame(QPainter* p) const
{
    if (!p || !m_bShown) return;
    const double s = m_fScale > 0 ? m_fScale : 1.0;
    p->save();
    p->setRenderHint(QPainter::Antialiasing, true);
    // Moves to the centre of the origin pixel: at scale 2 the image point (10, 20) is drawn at
    // (21, 41).
    p->translate((m_origin.x() + 0.5) * s, (m_origin.y() + 0.5) * s);
    // QPainter turns clockwise for positive angles, as y points down; the minus makes positive
    // angles turn counterclockwise.
    p->rotate(-m_dAngle);
    p->setPen(QPen(m_color, m_bFocus ? 2.0 : 1.2));
    // In display pixels, so the arrows keep their length when the zoom changes, while the polygon
    // below is scaled with the image.
    const double len = 40.0;
    p->drawLine(QPointF(0, 0), QPointF(len, 0));
    p->drawLine(QPointF(len, 0), QPointF(len - 6, -4));
    p->drawLine(QPointF(len, 0), QPointF(len - 6, 4));
    p->drawLine(QPointF(0, 0), QPointF(0, -len));
    p->drawLine(QPointF(0, -len), QPointF(-4, -len + 6));
    p->drawLine(QPointF(0, -len), QPointF(4, -len + 6));
    if (m_points.size() > 1) {
        QPolygonF scaled;
        for (const QPointF& q : m_points) scaled << q * s;
        p->drawPolygon(scaled);
    }
    p->restore();
}
