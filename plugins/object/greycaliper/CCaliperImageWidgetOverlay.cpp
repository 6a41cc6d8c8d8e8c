/*
 * Keeps two regions and their result bars in step with the arrangement number m_nRoiType and
 * paints the last stored result over the image. Type 0 uses the first region, type 1 the second,
 * types 2 and 3 both. setCaliperRoiType lays the regions out again and setCaliperOverlayResult
 * stores a run's values; drawOverlay later reads that shared state. The constructors create no
 * bars, so setResultBar has to run before any bar can be filled or shown.
 */
#include "CCaliperImageWidgetOverlay.h"

#include <CCustomisationManager.h>
#include <CDalvin.h>
#include <FrameworkAccess.h>
#include <CDalvinUtils.h>
#include <CImageWidget.h>
#include <CImageWindow.h>
#include <CLogger.h>
#include <CMainWindow.h>
#include <CResolution.h>
#include <CResultBar.h>
#include <CRoiUI.h>
#include <CSensor.h>
#include <Roi.h>
#include <Transformation.h>

#include <QLineF>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QSignalBlocker>
#include <QTransform>

#include <cmath>
#include <AngleUnits.h>

namespace {
QColor searchColor() { return fw()->getOverlayColor(QStringLiteral("Search_ROI_Color")); }
} // namespace

CCaliperImageWidgetOverlay::CCaliperImageWidgetOverlay(const QString& id) : CImageWidgetOverlay(id)
{
    // The result struct must be a registered metatype to pass through queued signal connections;
    // the static limits the registration to the first construction.
    static const int registered = qRegisterMetaType<CaliperOverlayResult>("CaliperOverlayResult");
    Q_UNUSED(registered)
    for (int i = 0; i < 2; ++i) {
        auto* roi = new CRoiUI(1, 0, false);
        roi->setROIColor(searchColor());
        addROI(roi, true);
        connect(roi, &CRoiUI::editFinished, this, &CCaliperImageWidgetOverlay::onRoiResized);
    }
    setIconic(true);
}

// Adds no regions because copy() appends its own twins; until then the empty list makes
// drawOverlay return at once.
CCaliperImageWidgetOverlay::CCaliperImageWidgetOverlay() : CImageWidgetOverlay() { setIconic(false); }

CCaliperImageWidgetOverlay::~CCaliperImageWidgetOverlay()
{
    // The overlay owns its bars: setResultBar creates them without a parent, so nothing else is
    // set to delete them here.
    qDeleteAll(m_ResultBars);
    m_ResultBars.clear();
    // Taken out first: a deleted region removes itself from the list.
    const QList<CRoiUI*> rois = m_ROIs;
    m_ROIs.clear();
    qDeleteAll(rois);
}

// The half pixel moves a whole-number coordinate to the middle of its pixel: 10 at zoom 2 becomes
// 21, not 20.
double CCaliperImageWidgetOverlay::PixelToDisplayCoordinate(double value, double zoom) { return (value + 0.5) * zoom; }

void CCaliperImageWidgetOverlay::repaint(int code) { updateOverlay(m_nUpdateTag, code, 15, -1); }

QPixmap CCaliperImageWidgetOverlay::getIcon() { return CCustomisationManager::getInstance()->getPixmap(QStringLiteral("Caliper.png")); }
bool CCaliperImageWidgetOverlay::hasToBeNumbered() { return true; }

void CCaliperImageWidgetOverlay::setIcon(QPixmap icon)
{
    for (CRoiUI* roi : qAsConst(m_ROIs)) roi->setIcon(icon);
}

void CCaliperImageWidgetOverlay::setROINumber(int number)
{
    // The framework's number of the detector (what getROINumber reports with
    // each run), not the overlay kind: a run reported under number 0 reached
    // no entry, and the verdict beside the page kept the one before.
    CImageWidgetOverlay::setROINumber(number);
    for (int i = 0; i < m_ROIs.size() && i < 2; ++i) {
        // With two regions in use, detector 5 is labelled 5.1 and 5.2; with one, both regions
        // carry the plain 5, whichever is shown.
        const bool two = m_nRoiType == 2 || m_nRoiType == 3;
        m_ROIs[i]->setNumber(two ? QStringLiteral("%1.%2").arg(number).arg(i + 1) : QString::number(number));
    }
}

// The type is stored first because resetRoi, showROI and setROINumber all read it. resetRoi
// silences the regions, so their resize is reported here by hand, and the last signal makes
// connected copies repeat the change.
void CCaliperImageWidgetOverlay::setCaliperRoiType(int type)
{
    m_nRoiType = type;
    if (CRoiUI* first = roiAt(0)) {
        resetRoi(first->isValid() ? first->getCurrentScale() : 1.0f);
        emit roiResizedIndex(0);
        emit roiResizedIndex(1);
    }
    setROINumber(detectorNumber());
    emit onCaliperRoiTypeChanged(type);
}

// Puts both regions back to a default size and place for the current type, discarding user edits.
// For a 640 x 480 image at scale 1 each is 160 x 80; types 0 and 1 centre both at (320, 240),
// types 2 and 3 at (160, 240) and (480, 240).
void CCaliperImageWidgetOverlay::resetRoi(float scale)
{
    CRoiUI* a = roiAt(0);
    CRoiUI* b = roiAt(1);
    if (!a || !b) return;
    {
        // Without the blockers an editFinished raised while placing would enter onRoiResized and
        // turn the partner region halfway through the layout.
        const QSignalBlocker blockA(a);
        const QSignalBlocker blockB(b);
        const QSize s = CResolution::getResolutionSize(fw()->currentImageResolution());
        const QSizeF size(s.width() / 4.0 * scale, s.height() / 6.0 * scale);
        auto place = [&](CRoiUI* roi, QPointF centre, float angle) {
            QRectF rect(QPointF(), size);
            rect.moveCenter(centre);
            roi->setRoiUICordinates(rect, angle, !m_bCopy);
            roi->setInitialRect(false, !m_bCopy);
        };
        if (m_nRoiType == 0 || m_nRoiType == 1) {
            const QPointF c(s.width() / 2.0 * scale, s.height() / 2.0 * scale);
            place(a, c, 0);
            place(b, c, 0);
        } else if (m_nRoiType == 2 || m_nRoiType == 3) {
            place(a, QPointF(s.width() / 4.0 * scale, s.height() / 2.0 * scale), 0);
            // Type 2 turns the second region by 180 degrees so that the two face opposite ways; in
            // type 3 both keep the same angle. onRoiResized maintains this relation afterwards.
            place(b, QPointF(3.0 * s.width() / 4.0 * scale, s.height() / 2.0 * scale), m_nRoiType == 2 ? 180 : 0);
        }
    }
    // The new type may use another region than the old one, so the remembered visibility is
    // applied again to regions and bars.
    showROI(1, m_bRoisShown);
    showROI(4, m_bResultBarsShown);
}

// Runs when a region's edit ends. In the two-region types the partner takes over the angle, offset
// by 180 degrees for type 2, and is announced before the edited region itself.
void CCaliperImageWidgetOverlay::onRoiResized()
{
    auto* sender = qobject_cast<CRoiUI*>(QObject::sender());
    if (!sender || m_ROIs.size() < 2) return;
    const int i = m_ROIs.indexOf(sender);
    // A copy leaves the partner alone here, because it receives that rotation from its source
    // through roiRotated.
    if (!m_bCopy && (m_nRoiType == 2 || m_nRoiType == 3)) {
        double a = sender->angle();
        if (m_nRoiType == 2) {
            a += 180;
            // Brings the sum back into one turn: 200 becomes 380 and then 20. An angle of 180
            // gives exactly 360 and stays so.
            if (a > 360) a -= 360;
        }
        const int other = i == 0 ? 1 : 0;
        CRoiUI* roi = m_ROIs[other];
        {
            // Stops a signal from the turned partner from re-entering this slot and turning the
            // edited region in response.
            const QSignalBlocker block(roi);
            roi->rotate(float(a));
            roi->setInitialRect(false, true);
        }
        emit roiRotated(other, a);
        emit roiResizedIndex(other);
    }
    if (i != -1) emit roiResizedIndex(i);
}

void CCaliperImageWidgetOverlay::rotateRoi(int index, double angle)
{
    if (CRoiUI* roi = roiAt(index)) {
        const QSignalBlocker block(roi);
        roi->rotate(float(angle));
    }
}

// Stores the result before signalling and repainting, since drawing reads m_Result. The signal
// carries the same values on to the copies.
void CCaliperImageWidgetOverlay::setCaliperOverlayResult(const CaliperOverlayResult& result)
{
    m_Result = result;
    for (int j = 0; j < m_ResultBars.size() && j < 2; ++j) {
        // With a single region each bar shows the overall score; with two, each shows the score of
        // its own probe.
        const double value = (m_nRoiType == 0 || m_nRoiType == 1) ? result.score : result.probeScore[j];
        m_ResultBars[j]->setTotalResult(result.pass, int(value));
        // Lower and upper limit are the same, so the bar marks one threshold. The cast drops
        // decimals: 59.9 is shown as 59.
        const int t = int(result.threshold[j]);
        m_ResultBars[j]->setThresholdRange(t, t);
    }
    emit onCaliperOverlayResultChanged(result);
    repaint(17);
}

// Each call appends two hidden bars, and setCaliperOverlayResult fills just the first two in the
// list, so call it once per overlay.
void CCaliperImageWidgetOverlay::setResultBar()
{
    CSensor* sensor = fw()->sensor();
    // Without a sensor the mode counts as not 3, and the bars are then set up with needHBar(true).
    const bool mode3 = sensor && sensor->sensorMode() == 3;
    for (int i = 0; i < 2; ++i) {
        auto* bar = new CResultBar();
        bar->needHBar(!mode3);
        bar->showResultBar(false);
        m_ResultBars.append(bar);
    }
    repaint(17);
}

void CCaliperImageWidgetOverlay::showResultBar(bool show)
{
    showROI(4, show);
    // Hidden bars come back with the next layout.
    m_bResultBarsShown = true;
    repaint(8);
}

// Leaves m_bResultBarsShown as it is, so a later resetRoi can show the bars again.
void CCaliperImageWidgetOverlay::hideResultBar()
{
    for (CResultBar* bar : qAsConst(m_ResultBars)) bar->showResultBar(false);
}

// QList::value returns the null default for an index past the end, so callers must check for null.
CResultBar* CCaliperImageWidgetOverlay::resultBar(int index) { return index < 0 ? nullptr : m_ResultBars.value(index, nullptr); }

// Bars are paired by index up to the shorter list; an overlay of another class is ignored.
void CCaliperImageWidgetOverlay::copyResultBar(CImageWidgetOverlay* other)
{
    auto* src = qobject_cast<CCaliperImageWidgetOverlay*>(other);
    if (!src) return;
    for (int i = 0; i < m_ResultBars.size() && i < src->m_ResultBars.size(); ++i) src->m_ResultBars[i]->copy(m_ResultBars[i]);
}

// Kind 1 switches the regions, kind 4 the bars; other kinds just repaint. Hiding affects both
// entries, while showing picks those the type uses and hides the unused one. The flag is
// remembered even when the list is still too short, so it takes effect at the next layout.
void CCaliperImageWidgetOverlay::showROI(int kind, bool show)
{
    auto apply = [&](auto setOne) {
        if (!show) {
            setOne(0, false);
            setOne(1, false);
        } else if (m_nRoiType == 0) {
            setOne(0, true);
            setOne(1, false);
        } else if (m_nRoiType == 1) {
            setOne(0, false);
            setOne(1, true);
        } else if (m_nRoiType == 2 || m_nRoiType == 3) {
            setOne(0, true);
            setOne(1, true);
        }
    };
    if (kind == 1) {
        if (m_ROIs.size() >= 2) apply([this](int i, bool on) { m_ROIs[i]->showRoi(on); });
        m_bRoisShown = show;
    } else if (kind == 4) {
        if (m_ResultBars.size() >= 2) apply([this](int i, bool on) { m_ResultBars[i]->showResultBar(on); });
        m_bResultBarsShown = show;
    }
    repaint(8);
}

// Bit 0 stands for the regions and bit 2 for the drawn edges and arrow: 5 shows both, 4 hides the
// regions but keeps the result. The bars are not touched.
void CCaliperImageWidgetOverlay::showROI(unsigned char bits)
{
    m_bRoisShown = bits & 1;
    showROI(1, bool(bits & 1));
    m_bDrawResult = bits & 4;
    repaint(8);
}

// Switches a single entry, but cannot reveal what showROI has hidden as a whole. The remembered
// flags stay unchanged.
void CCaliperImageWidgetOverlay::showOverlay(int index, bool show)
{
    if (index >= 0) {
        if (m_bRoisShown)
            if (CRoiUI* roi = roiAt(index)) roi->showRoi(show);
        if (m_bResultBarsShown)
            if (CResultBar* bar = resultBar(index)) bar->showResultBar(show);
    }
    repaint(8);
}

void CCaliperImageWidgetOverlay::activate()
{
    m_bActive = true;
    // Turns on the bars of both probes whatever the type; drawOverlay still skips a bar whose
    // region is hidden.
    for (CResultBar* bar : qAsConst(m_ResultBars)) bar->showResultBar(true);
    repaint(8);
}

void CCaliperImageWidgetOverlay::deactivate()
{
    m_bActive = false;
    for (CResultBar* bar : qAsConst(m_ResultBars)) bar->showResultBar(false);
    repaint(8);
}

void CCaliperImageWidgetOverlay::initializeROI()
{
    CRoiUI* a = roiAt(0);
    CRoiUI* b = roiAt(1);
    // The default layout is used just when neither region has a valid geometry; otherwise existing
    // geometry is kept and initialised.
    if (a && b && !a->isValid() && !b->isValid()) resetRoi(1);
    else setInitialRect(false, true);
    for (CResultBar* bar : qAsConst(m_ResultBars)) bar->showResultBar(true);
}

// Returns the base class's end position unchanged so that the caller can go on reading from there.
// If the main window, image window or image widget is missing, the data is still read but the
// overlay is not added to a view.
int CCaliperImageWidgetOverlay::setData(QByteArray data, int position)
{
    const int end = CImageWidgetOverlay::setData(data, position);
    CMainWindow* window = fw()->mainWindow();
    if (window && window->imageWindow() && window->imageWindow()->imageWidget())
        window->imageWindow()->imageWidget()->addOverLay(this, m_strName, true);
    return end;
}

void CCaliperImageWidgetOverlay::moveRoi(unsigned char index, double dx, double dy, double angle, bool)
{
    // A zero move ends here, so it triggers neither a displacement message nor a repaint.
    if (dx == 0 && dy == 0 && angle == 0) return;
    if (CRoiUI* roi = roiAt(index)) roi->setTransfroms(dx, dy, angle);
    displaceOverlay(QPointF(dx, dy), angle, m_nOverlayNumber, m_nUpdateTag, 3, index);
    repaint(3);
}

void CCaliperImageWidgetOverlay::moveRoisForTrasformation(CTransformation* pose)
{
    if (!pose) return;
    for (int i = 0; i < m_ROIs.size(); ++i) {
        CRoiUI* roi = m_ROIs[i];
        if (roi->getPurpose() == 14 || !roi->getROI()) continue;
        // The pose is applied to a temporary copy, which keeps the region's own CRoi unchanged;
        // otherwise successive poses would add up. The copy belongs to this loop and is deleted at
        // the end of the pass.
        CRoi* copy = CDalvinUtils::createRoiCopy(roi->getROI());
        if (!copy) continue;
        copy->Transform(pose);
        // CRoi holds radians and the display side takes degrees: pi / 2 becomes 90.
        const double degrees = copy->m_dAngle * kRadToDeg;
        roi->setTransfroms(copy->m_dCenterCol, copy->m_dCenterRow, degrees);
        displaceOverlay(QPointF(copy->m_dCenterCol, copy->m_dCenterRow), degrees, m_nOverlayNumber, m_nUpdateTag, 3, i);
        delete copy;
    }
}

void CCaliperImageWidgetOverlay::roi2CRoiUI(int index, int what)
{
    CRoiUI* roi = roiAt(index);
    // Regions with purpose 3 are kept out of the base class's conversion, as is an index without a
    // region.
    if (roi && roi->getPurpose() != 3) CImageWidgetOverlay::roi2CRoiUI(index, what);
}

// Works on the base class's m_pResultBar, not on the two probe bars. Without that bar nothing is
// reported either, because the threshold range passed on is read from it.
void CCaliperImageWidgetOverlay::setResult(double score, bool pass)
{
    CResultBar* bar = m_pResultBar;
    if (!bar) return;
    bar->setTotalResult(pass, int(score));
    updateResult(score, pass, bar->thresholdRange(), m_nOverlayNumber, m_nUpdateTag, 0);
}

void CCaliperImageWidgetOverlay::mouseReleaseEvent(QMouseEvent*)
{
    if (!m_bEnabled) return;
    setROIFocus(true);
    repaint(16);
}

// Builds a second overlay with twin regions and the same state but no result bars; those need
// setResultBar on the copy.
CImageWidgetOverlay* CCaliperImageWidgetOverlay::copy()
{
    auto* other = new CCaliperImageWidgetOverlay();
    // Set before the twins are added, because onRoiResized and resetRoi treat a copy differently.
    other->m_bCopy = true;
    other->m_strName = m_strName;
    for (CRoiUI* roi : qAsConst(m_ROIs)) {
        CRoiUI* twin = roi->copy();
        twin->setROIColor(searchColor());
        other->addROI(twin, true);
        connect(twin, &CRoiUI::editFinished, other, &CCaliperImageWidgetOverlay::onRoiResized);
    }
    // The fields are assigned directly: going through setCaliperRoiType would call resetRoi and
    // lose the geometry just taken over from the source.
    other->m_bActive = m_bActive;
    other->m_bEnabled = m_bEnabled;
    other->m_bResultBarsShown = m_bResultBarsShown;
    other->m_bRoisShown = m_bRoisShown;
    other->m_bDrawResult = m_bDrawResult;
    other->m_nRoiType = m_nRoiType;
    other->m_Result = m_Result;
    // The links run one way, from source to copy, so a change made in the copy does not return. Qt
    // drops them when either object is destroyed.
    connect(this, &CCaliperImageWidgetOverlay::onCaliperRoiTypeChanged, other, &CCaliperImageWidgetOverlay::setCaliperRoiType);
    connect(this, &CCaliperImageWidgetOverlay::onCaliperOverlayResultChanged, other,
            &CCaliperImageWidgetOverlay::setCaliperOverlayResult);
    connect(this, &CCaliperImageWidgetOverlay::roiRotated, other, &CCaliperImageWidgetOverlay::rotateRoi);
    return other;
}

// --- drawing ----------------------------------------------------------------------------------

void CCaliperImageWidgetOverlay::drawOverlay(QPainter* painter, int& mode)
{
    if (!painter || !m_bActive || !m_bEnabled || m_ROIs.isEmpty()) return;
    // Qt does not support exceptions leaving its event handling, so a failure while painting is
    // logged and ends here.
    try {
        for (CRoiUI* roi : qAsConst(m_ROIs)) roi->drawROI(painter, mode != DrawFailed);
        for (int j = 0; j < m_ResultBars.size(); ++j) {
            // A bar stands beside its own region: one probe's hidden second
            // region would leave its bar alone on the image.
            CRoiUI* roi = roiAt(j);
            if (!roi || !roi->isShown() || !m_ResultBars[j]->isResultBarShown()) continue;
            placeAndDrawBar(painter, m_ResultBars[j], roi->mappedRect());
        }
        // Drawn last so that edges and arrow lie on top of regions and bars.
        if (m_bDrawResult) drawCaliperResultOverlay(painter);
    } catch (...) {
        CLogger::logMessage(QStringLiteral("CCaliperImageWidgetOverlay::drawOverlay(): Unknown exception"),
                            QStringLiteral("LOG_EXCEPTION"));
    }
}

void CCaliperImageWidgetOverlay::drawCaliperResultOverlay(QPainter* painter)
{
    drawDetectedEdge(painter, 0);
    drawDetectedEdge(painter, 1);
    drawDistanceArrow(painter);
}

// Draws the found edge as a line across its region. The point is turned into a frame where the
// region stands upright, extended vertically to both borders, and the ends are turned back by the
// opposite angle.
void CCaliperImageWidgetOverlay::drawDetectedEdge(QPainter* painter, int p)
{
    if (p == 0 && m_nRoiType == 1) return;
    // A column of -1 means no edge was found, and at least one valid ray is required.
    if (!m_Result.probeResult[p] || m_Result.edgeCol[p] == -1 || m_Result.numValidRays[p] < 1 || m_ROIs.size() < 2) return;
    // In type 0 both results lie in the first region, so one region can show two edges; in type 1
    // the second region is used.
    CRoiUI* roi = m_ROIs[m_nRoiType == 0 ? 0 : m_nRoiType == 1 ? 1 : p];
    const QRectF r = roi->getRect().adjusted(2, 2, -2, -2);
    if (!r.isValid()) return;
    const double zoom = roi->getCurrentScale();
    const QPointF point(PixelToDisplayCoordinate(m_Result.edgeCol[p], zoom), PixelToDisplayCoordinate(m_Result.edgeRow[p], zoom));
    const QPointF c = r.center();
    const double a = roi->angle();
    // QTransform products apply from left to right: move the centre to the origin, rotate, move
    // back.
    const QTransform m = QTransform::fromTranslate(-c.x(), -c.y()) * QTransform().rotate(a) * QTransform::fromTranslate(c.x(), c.y());
    const QTransform back = QTransform::fromTranslate(-c.x(), -c.y()) * QTransform().rotate(-a) * QTransform::fromTranslate(c.x(), c.y());
    const QPointF turned = m.map(point);
    // If the inset region spans y 100 to 180, the line ends at 102 and 178 before being turned
    // back.
    const QPointF top(turned.x(), r.top() + 2), bottom(turned.x(), r.bottom() - 2);
    painter->save();
    painter->setPen(QPen(m_Result.pass ? fw()->getOverlayColor(QStringLiteral("Result_ROI_Color")) : QColor(Qt::red), 2));
    painter->drawLine(point, back.map(top));
    painter->drawLine(point, back.map(bottom));
    painter->restore();
}

// Draws the distance from the first edge to the auxiliary point; -1 in any of these coordinates
// means there is nothing to draw.
void CCaliperImageWidgetOverlay::drawDistanceArrow(QPainter* painter)
{
    const CaliperOverlayResult& r = m_Result;
    if (r.edgeCol[0] == -1 || r.edgeRow[0] == -1 || r.auxCol == -1 || r.auxRow == -1 || m_ROIs.size() < 2) return;
    const double zoom = m_ROIs[m_nRoiType == 0 ? 0 : 1]->getCurrentScale();
    QColor color = r.pass ? fw()->getOverlayColor(QStringLiteral("Result_ROI_Color")) : QColor(Qt::red);
    color.setAlpha(128);
    auto display = [zoom](double row, double col) {
        return QPointF(PixelToDisplayCoordinate(col, zoom), PixelToDisplayCoordinate(row, zoom));
    };
    const QPointF aux = display(r.auxRow, r.auxCol);
    painter->save();
    // The arrow ends at the auxiliary point, which need not be the second edge; the dotted line
    // connects the two.
    if ((m_nRoiType == 2 || m_nRoiType == 3) && r.probeResult[1] && r.edgeCol[1] != -1 && r.edgeRow[1] != -1) {
        painter->setPen(QPen(color, 2, Qt::DotLine));
        painter->drawLine(display(r.edgeRow[1], r.edgeCol[1]), aux);
    }
    if (r.probeResult[0] && r.probeResult[1]) {
        QLineF line(display(r.edgeRow[0], r.edgeCol[0]), aux);
        const double length = line.length();
        // Very short distances get no arrow, which also keeps a zero length out of the divisions
        // below.
        if (length > 3) {
            painter->setPen(QPen(color, 3));
            QLineF shaft = line;
            // The shaft stops short of the head's tip so that its thick pen does not blunt it. At
            // length 50 the shaft ends at 47, the tip sits at 49 and a thin line covers the last
            // pixel.
            shaft.setLength(length - 3);
            painter->drawLine(shaft);
            const QPointF tip = line.pointAt((length - 1) / length);
            double theta = std::acos(line.dx() / length);
            // acos yields just 0 to pi, so the sign of dy selects the half turn; display y grows
            // downwards. A line straight down gives 3 pi / 2, and the head's rear corners fall
            // about 12 pixels above the tip, 7 to each side.
            if (line.dy() >= 0) theta = 2 * M_PI - theta;
            const QPolygonF head({tip + QPointF(std::sin(theta - M_PI / 3) * 14, std::cos(theta - M_PI / 3) * 14), tip,
                                  tip + QPointF(std::sin(theta - M_PI + M_PI / 3) * 14, std::cos(theta - M_PI + M_PI / 3) * 14)});
            painter->setPen(QPen(color, 1));
            painter->setBrush(color);
            painter->drawPolygon(head, Qt::WindingFill);
            painter->drawLine(tip, line.p2());
        }
    }
    painter->restore();
}
