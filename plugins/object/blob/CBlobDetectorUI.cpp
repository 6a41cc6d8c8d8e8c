/*
 * Provides the blob detector's user interface: the image overlay, the binarization page, the tab
 * host and the result table. An edit makes a page emit dataChanged; the host then uploads that
 * page into the algorithm, marks the job as changed and executes the detector. When the run
 * completes, the host updates the pages with resultOnly set, so computed values are renewed while
 * the settings stay. The host has to be given a detector through updateData first, since uploads
 * and runs are skipped without one.
 */
#include "CBlobDetectorUI.h"
#include "QJDetectors.h"

#include "BlobCatalogue.h"
#include "CBlobDetectorInfo.h"
#include "CBlobDetectorFilterTab.h"
#include "CBlobShapeFitTabs.h"
#include "CBlobSortingTabs.h"
#include "ByteForms.h"
#include "DetectorPages.h"

#include <CChannelSelectionTab.h>
#include <Roi.h>
#include <CPatternMaskingDialog.h>
#include <CCapability.h>
#include <CSingleThresholdF.h>
#include <CDoubleThreshold.h>
#include <CCustomisationManager.h>
#include <CColorDisplayHistogram.h>
#include <CDalvin.h>
#include <CDalvinUtils.h>
#include <CResultBar.h>
#include <CDetectorInfo.h>
#include <CImageWidget.h>
#include <CImageWindow.h>
#include <CJob.h>
#include <CLogger.h>
#include <CMainWindow.h>
#include <CRoiUI.h>
#include <CSensor.h>
#include <CSensorType.h>
#include <CSidePanelLayout.h>
#include <AuxiliaryImaging.h>
#include <Dtc_Blob.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QMessageBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPen>
#include <QPushButton>
#include <QResizeEvent>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

CDalvin* fw() { return CDalvin::getInstance(); }

// Gives null if there is no sensor, no active job or no current detector, and also if that
// detector is of another kind, because qobject_cast then fails.
CBlobDetectorInfo* currentBlob()
{
    CSensor* sensor = fw()->sensor();
    CJob* job = sensor ? sensor->activeJob() : nullptr;
    return job ? qobject_cast<CBlobDetectorInfo*>(job->getCurrentDetector()) : nullptr;
}

void markJobChanged()
{
    if (CJob* job = fw()->activeJob()) job->updateDate();
}

// Returns the key itself when no translation is found, so a missing entry appears as its "m_" key.
QString trIn(const char* context, const char* key) { return QCoreApplication::translate(context, key); }

} // namespace

// ================================================================== overlay

CBlobImageWidgetOverlay::CBlobImageWidgetOverlay(const QString& name) : CBlobImageWidgetOverlay(name, true) {}

CBlobImageWidgetOverlay::CBlobImageWidgetOverlay(const QString& name, bool withRegion)
    : CRangeImageWidgetOverlay(name, "Blob.png", withRegion)
{
}

// Leaves out the region, unlike the public constructor, and returns this class so that a copy has
// the blob members too.
CRangeImageWidgetOverlay* CBlobImageWidgetOverlay::createEmpty() const
{
    return new CBlobImageWidgetOverlay(m_strName, false);
}

void CBlobImageWidgetOverlay::setBlobOverlayResultImage(const QImage& image)
{
    // A deep copy, so the overlay does not depend on a pixel buffer the sender may reuse.
    m_ResultImage = image.copy();
    updateOverlay(m_nUpdateTag, 8, 15, -1);
    // Emitted after storing; copies made by copy() are connected to it and pass the image on to
    // their own copies in the same way.
    emit blobOverlayResultImageChanged(m_ResultImage);
}

// The scale comes from the first region. Without one it is 0, and the callers multiply it into
// every coordinate.
float CBlobImageWidgetOverlay::getZoomFactor() const
{
    const CRoiUI* roi = roiAt(0);
    return roi ? roi->getCurrentScale() : 0.0f;
}

void CBlobImageWidgetOverlay::showROI(unsigned char flags)
{
    // Bit 0x04 governs the fitted shapes: 0x05 shows them, 0x03 does not. The whole byte still
    // goes on to the base class.
    m_bShowResultRoi = (flags & 0x04) != 0;
    CRangeImageWidgetOverlay::showROI(flags);
}

void CBlobImageWidgetOverlay::showROI(int what, bool show)
{
    // Item 3 is handled here alone and needs its own redraw; other items belong to the base class.
    if (what == 3) {
        m_bShowResultRoi = show;
        updateOverlay(m_nUpdateTag, 8, 15, -1);
        return;
    }
    CRangeImageWidgetOverlay::showROI(what, show);
}

CImageWidgetOverlay* CBlobImageWidgetOverlay::copy()
{
    // The cast relies on the base class returning an object of this class, which is what
    // createEmpty supplies.
    auto* other = static_cast<CBlobImageWidgetOverlay*>(CRangeImageWidgetOverlay::copy());
    other->m_ResultImage = m_ResultImage;
    // The copy shares the algorithm pointer instead of owning a second algorithm, so both read the
    // same results.
    other->m_pAlgorithm = m_pAlgorithm;
    other->m_bShowResultRoi = m_bShowResultRoi;
    // Later result images reach the copy as well.
    connect(this, &CBlobImageWidgetOverlay::blobOverlayResultImageChanged, other,
            &CBlobImageWidgetOverlay::setBlobOverlayResultImage);
    return other;
}

namespace {
// Per shape group: first and last feature id, and the ids of row, column,
// height, width (Circle1: radius, 0), the 180 and 360 degree orientations.
struct ShapeGroup
{
    // An entry of 0 after the id range means that the group has no such feature; fittedShapes
    // reads it as the value 0.
    int first, last, row, column, height, width, angle, directedAngle;
    // Handed to CRoiUI as the shape to draw; 0x10 also marks the group whose size comes from a
    // radius.
    unsigned char code;
};
// The position in this table is the group number used by shapeGroupOn, fittedShapes and
// drawOverlay. The ranges join without gaps from 8 to 120; id 70, for example, falls into group 3
// (54 to 73). A new row also needs the loops that count to 7 changed.
const ShapeGroup kShapeGroups[] = {
    {8, 13, 8, 9, 10, 11, 0, 0, 0x00},          {14, 33, 14, 15, 16, 17, 18, 19, 0x00},
    {34, 53, 34, 35, 36, 37, 38, 39, 0x00},     {54, 73, 54, 55, 56, 57, 58, 59, 0x00},
    {74, 86, 74, 75, 76, 0, 0, 0, 0x10},        {87, 98, 87, 88, 89, 90, 91, 92, 0x20},
    {99, 120, 99, 100, 101, 102, 103, 104, 0x20}};
} // namespace

// One active feature turns on the whole group. The algorithm pointer is not tested here, so
// callers check it first.
bool CBlobImageWidgetOverlay::shapeGroupOn(int group) const
{
    const ShapeGroup& g = kShapeGroups[group];
    for (int id = g.first; id <= g.last; ++id)
        if (m_pAlgorithm->GetPropertyMode(id) != 0) return true;
    return false;
}

// Collects one entry per blob and active group, in image pixels and without scaling; a blob can
// appear once for each active group.
QList<CBlobImageWidgetOverlay::FittedShape> CBlobImageWidgetOverlay::fittedShapes() const
{
    QList<FittedShape> shapes;
    if (!m_pAlgorithm) return shapes;
    CDtc_Blob* b = m_pAlgorithm;
    // Yields 0 for a feature id of 0 and for a feature without a value array, so the caller needs
    // no further null tests.
    auto value = [b](int id, int blob) {
        const float* v = id > 0 ? b->m_pPropertyValue[id] : nullptr;
        return v ? v[blob] : 0.0f;
    };
    for (int group = 0; group < 7; ++group) {
        if (!shapeGroupOn(group)) continue;
        const ShapeGroup& g = kShapeGroups[group];
        // The 360 degree orientation is preferred when its feature is on and has values: group 1
        // then reads id 19, otherwise the 180 degree id 18.
        const bool directed = g.directedAngle > 0 && b->GetPropertyMode(g.directedAngle) != 0
            && b->m_pPropertyValue[g.directedAngle] != nullptr;
        for (int i = 0; i < b->m_nNumBlob; ++i) {
            FittedShape shape{group, g.code, value(g.row, i), value(g.column, i), 0.0f, 0.0f, 0.0f, directed};
            if (g.code == 0x10) {
                // The feature is a radius and the shape needs its full extent: 12.5 gives a height
                // and width of 25.
                shape.height = shape.width = 2.0f * value(g.height, i);
                // A centre coordinate of exactly 0 counts as not available, which is also what the
                // lambda returns for a feature without values. Drawing it would put a shape on the
                // image border.
                if (shape.row == 0.0f || shape.column == 0.0f) continue;
            } else {
                shape.height = value(g.height, i);
                shape.width = value(g.width, i);
                // Here a missing height or width rules the shape out as well.
                if (shape.row == 0.0f || shape.column == 0.0f || shape.height == 0.0f || shape.width == 0.0f) continue;
            }
            // Groups 0 and 4 have no orientation id and get the angle 0.
            shape.angle = value(directed ? g.directedAngle : g.angle, i);
            shapes << shape;
        }
    }
    return shapes;
}

// The centre crosses are a fallback: they are returned only if feature 6 or 7 is on and no shape
// group is, since fitted shapes already get a cross of their own.
QList<QPointF> CBlobImageWidgetOverlay::gravityCrosses() const
{
    QList<QPointF> crosses;
    CDtc_Blob* b = m_pAlgorithm;
    if (!b || (b->GetPropertyMode(6) == 0 && b->GetPropertyMode(7) == 0)) return crosses;
    for (int group = 0; group < 7; ++group)
        if (shapeGroupOn(group)) return crosses;
    const float* rows = b->m_pPropertyValue[6];
    const float* columns = b->m_pPropertyValue[7];
    // If only one of the two arrays exists, the other coordinate is 0. Columns become x and rows
    // become y.
    for (int i = 0; i < b->m_nNumBlob; ++i)
        crosses << QPointF(columns ? columns[i] : 0.0f, rows ? rows[i] : 0.0f);
    return crosses;
}

// Draws from back to front: fitted shapes and crosses, then the result image, then the regions of
// the base class. The shapes do not require an active overlay; the other two do.
void CBlobImageWidgetOverlay::drawOverlay(QPainter* painter, int& drawMode)
{
    if (!painter) return;
    CSensor* sensor = fw()->sensor();
    const bool runMode = sensor && sensor->sensorMode() == 3;
    // Draw mode 3 suppresses the shapes unless the sensor is in mode 3, treated here as run mode.
    if (m_bShowResultRoi && m_bEnabled && (runMode || drawMode != 3)) {
        const float s = getZoomFactor();
        const QPen pen(QColor(0, 255, 0, 255), 2);
        // The arms are 3 units long at any zoom, because only the centre passed in has been
        // scaled.
        auto cross = [&](float x, float y) {
            painter->setPen(pen);
            painter->drawLine(QPointF(x + 3, y), QPointF(x - 3, y));
            painter->drawLine(QPointF(x, y + 3), QPointF(x, y - 3));
        };
        for (const FittedShape& shape : fittedShapes()) {
            // The half pixel moves the point from the corner to the middle of the pixel: column 10
            // at scale 2 gives x = 21.
            const float x = (shape.column + 0.5f) * s, y = (shape.row + 0.5f) * s;
            CRoiUI region(3, shape.shapeCode, shape.directed);
            region.setROIColor(QColor(0, 255, 0, 255));
            const float w = shape.width * s, h = shape.height * s;
            // Groups 0 and 4 have no orientation; for the others the angle is stored in radians
            // and the region wants degrees.
            const float degrees = (shape.group == 0 || shape.group == 4) ? 0.0f : float(RadToDeg(shape.angle));
            // The rectangle is built around the centre: x = 100 and w = 40 give a left edge at 80.
            region.setRoiUICordinates(QRectF(x - w / 2, y - h / 2, w, h), degrees, true);
            region.drawROI(painter);
            cross(x, y);
        }
        for (const QPointF& p : gravityCrosses()) cross(float((p.x() + 0.5) * s), float((p.y() + 0.5) * s));
    }
    // An inactive overlay stops here, after its fitted shapes have been drawn.
    if (!m_bActive || !m_bEnabled) return;
    // Draw modes 0 and 3 show the regions without the result image.
    if (drawMode != 0 && drawMode != 3 && !m_ROIs.isEmpty() && !m_ResultImage.isNull()) {
        const float s = getZoomFactor();
        // Offset and size are both in image pixels and are scaled by the same factor, so the
        // picture keeps its place over the camera image when zooming.
        painter->drawImage(QRectF(m_fOverlayCol * s, m_fOverlayRow * s, m_ResultImage.width() * s,
                                  m_ResultImage.height() * s),
                           m_ResultImage);
    }
    // Called last so that the regions lie on top of the result image.
    CRangeImageWidgetOverlay::drawOverlay(painter, drawMode);
}

// A region that is already valid only passes through setInitialRect; an invalid one is first given
// a centred start rectangle computed from the image resolution.
void CBlobImageWidgetOverlay::initializeROI()
{
    CRoiUI* roi = roiAt(0);
    if (roi && roi->isValid()) {
        setInitialRect(false, true);
    } else if (roi) {
        // Blobs need more room than the framework's default: 1.75 times as wide, 2.65 times as high.
        const QSignalBlocker block(roi);
        QPointF centre;
        QSizeF size;
        CDalvinUtils::getRoiInitialRect(fw()->currentImageResolution(), centre, size);
        const QSizeF grown(size.width() * 1.75, size.height() * 2.65);
        // Growing about the centre keeps the position: with the centre at 320, a default width of
        // 100 becomes 175 and starts at 232.5.
        roi->setRoiUICordinates(QRectF(centre.x() - grown.width() / 2, centre.y() - grown.height() / 2,
                                       grown.width(), grown.height()),
                                0, true);
        // Follows the new coordinates, so they are what counts as the initial rectangle.
        roi->setInitialRect(false, true);
    }
    if (CResultBar* bar = resultBar(0)) bar->showResultBar(true);
}

// Keeps the state and passes it to the first region as its failed-teach mark; without a region
// only the state is kept.
void CBlobImageWidgetOverlay::setCenterCrossed(bool on)
{
    m_bCenterCrossed = on;
    if (CRoiUI* roi = roiAt(0)) roi->setTeachFailed(on);
}

// ================================================================== binarization tab

namespace {
const char* kBinContext = "CBlobDetectorBinarizationTab";
// Threshold types by TBlob_Threshold value; the box offers only those that
// work on the PC: the relative ones need a reference value that only the
// sensor provides.
const char* const kThresholdTypeKeys[] = {"m_Absolute threshold", "m_Relative threshold", "m_Relative scaling",
                                          "m_Dynamic threshold"};
// These values become the item data of the type box. A box index is therefore not a threshold
// type, and the code converts through the data.
const int kOfferedThresholdTypes[] = {BLOB_THRESHOLD_ABSOLUTE, BLOB_THRESHOLD_DYNAMIC};
const char* const kBinPolarityKeys[] = {"m_Dark", "m_Bright"};
// The index in this array is the overlay mode itself: 0 off, 1 search region, 2 blobs, 3 contour.
const char* const kOverlayModeKeys[] = {"m_Off", "m_Search region", "m_Blobs", "m_Blob contour"};
const QString kNotAvailable = QStringLiteral("n/a");

// Blocks the signals of a set of objects for its lifetime, whatever the path out.
class SignalsBlocked
{
public:
    explicit SignalsBlocked(std::initializer_list<QObject*> objects) : m_objects(objects)
    {
        // blockSignals returns the former state, which is kept at the same index as its object.
        for (QObject* o : m_objects) m_previous.append(o->blockSignals(true));
    }
    // Restores the former state instead of simply unblocking, so an object that an outer scope had
    // blocked stays blocked.
    ~SignalsBlocked()
    {
        for (int i = 0; i < m_objects.size(); ++i) m_objects[i]->blockSignals(m_previous[i]);
    }
    // A copy would restore the states a second time, possibly after the scope that needed the
    // block.
    SignalsBlocked(const SignalsBlocked&) = delete;
    SignalsBlocked& operator=(const SignalsBlocked&) = delete;

private:
    // Borrowed pointers, which have to outlive this guard.
    QVector<QObject*> m_objects;
    QVector<bool> m_previous;
};

QLineEdit* readOnlyField(QWidget* parent, int width)
{
    auto* field = new QLineEdit(parent);
    field->setReadOnly(true);
    field->setMinimumWidth(width);
    return field;
}
} // namespace

// The answer comes from the side panel layout once it exists. Qt can ask earlier, as the layout is
// created late in the constructor.
QSize CBlobDetectorBinarizationTab::minimumSizeHint() const
{
    return m_pSides ? m_pSides->minimumSizeHint() : QWidget::minimumSizeHint();
}

void CBlobDetectorBinarizationTab::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Runs after the base class has handled the new size and lets the side column move beside or
    // below the threshold group.
    if (m_pSides) m_pSides->fit();
}

CBlobDetectorBinarizationTab::CBlobDetectorBinarizationTab(QWidget* parent) : QWidget(parent)
{
    fw()->registerLanguageSwitch(this);
    CCapability* caps = fw()->capabilityTable();
    // The free shape is withheld only if the capability table reports 2; without a table it is
    // allowed.
    m_bFreeShapeAllowed = !(caps && caps->freeShapeCapability() == 2);

    m_pType = new QComboBox(this);
    // Entries start without text; reloadString finds their names through the item data.
    for (int type : kOfferedThresholdTypes) m_pType->addItem(QString(), type);
    m_pType->setMinimumWidth(150);
    m_pGroup = new QGroupBox(this);

    m_pAbsolutePage = new QWidget(m_pGroup);
    m_pAbsolute = new CDoubleThreshold(m_pAbsolutePage, true, false);
    m_pAbsolute->disableColor(false);
    m_pAbsolute->setRange(0, 255);
    m_pAbsolute->setValues(0, 100);
    m_pAbsolute->disableScore(true);
    m_pPipette = new QPushButton(m_pAbsolutePage);
    {
        const QPixmap icon = CCustomisationManager::getInstance()->getPixmap(QStringLiteral("pipette.png"));
        m_pPipette->setIcon(QIcon(icon));
        // A missing picture keeps the button's default icon size instead of an empty one.
        if (!icon.isNull()) m_pPipette->setIconSize(icon.size());
        m_pPipette->setFixedWidth(22);
    }

    m_pRelativePage = new QWidget(m_pGroup);
    m_pRelative = new CDoubleThreshold(m_pRelativePage, true, false);
    m_pRelative->disableColor(false);
    m_pRelative->setRange(-255, 255);
    m_pRelative->setValues(-20, 20);
    m_pRelative->disableScore(true);
    m_pReferenceLabel = new QLabel(m_pRelativePage);
    m_pReference = new QComboBox(m_pRelativePage);
    m_pReference->setMinimumWidth(120);
    // Index 0 stays the "not selected" entry with data -1; onReferenceDetectorChanged and the
    // fallback in updateData rely on that position.
    m_pReference->addItem(QString(), -1);
    m_pReferenceValueLabel = new QLabel(m_pRelativePage);
    m_pReferenceValue = readOnlyField(m_pRelativePage, 120);
    m_pAppliedLabel = new QLabel(m_pRelativePage);
    m_pAppliedMin = readOnlyField(m_pRelativePage, 50);
    m_pAppliedMax = readOnlyField(m_pRelativePage, 50);

    m_pDynamicPage = new QWidget(m_pGroup);
    m_pPolarityLabel = new QLabel(m_pDynamicPage);
    m_pPolarity = new QComboBox(m_pDynamicPage);
    for (int i = 0; i < 2; ++i) m_pPolarity->addItem(QString(), i);
    m_pPolarity->setMinimumWidth(100);
    m_pComputedLabel = new QLabel(m_pDynamicPage);
    m_pComputedMin = readOnlyField(m_pDynamicPage, 50);
    m_pComputedMax = readOnlyField(m_pDynamicPage, 50);
    // These two show the computed threshold, so they are disabled as well as read-only.
    m_pComputedMin->setEnabled(false);
    m_pComputedMax->setEnabled(false);
    m_pCorrection = new CSingleThresholdF(m_pDynamicPage, false, false, 0);
    m_pCorrection->setRange(-1.5f, 1.5f);
    // Two decimals match the step of 0.01, so each step is visible.
    m_pCorrection->setDecimals(2);
    m_pCorrection->setValue(0.0f);
    m_pCorrection->setSingleStep(0.01f);
    m_pCorrection->disableColor(true);

    m_pBorder = new QCheckBox(this);
    m_pShapeLabel = new QLabel(this);
    m_pShape = new QComboBox(this);
    m_pShape->setMinimumWidth(120);
    // The order rectangle, circle, free shape is repeated in reloadString and in updateData. The
    // optional entry is last, so leaving it out does not shift the others.
    m_pShape->addItem(QString(), int(PluginKit::SHAPE_RECTANGLE));
    m_pShape->addItem(QString(), int(PluginKit::SHAPE_CIRCLE));
    if (m_bFreeShapeAllowed) m_pShape->addItem(QString(), int(PluginKit::SHAPE_FREE));
    m_pEditMask = new QPushButton(this);
    m_pEditMask->setEnabled(false);
    m_pOverlayLabel = new QLabel(this);
    m_pOverlay = new QComboBox(this);
    m_pOverlay->setMinimumWidth(120);
    m_pHistogramButton = new QPushButton(this);
    m_pHistogramButton->setMinimumWidth(120);
    m_pHistogram = new CColorDisplayHistogram(this);
    // Stays hidden until onHistogram opens it.
    m_pHistogram->hide();

    // Layout: type box over the threshold group on the left, the region and display settings on the right
    // where the tab is wide enough; in a narrower tab area they go below the group, in two columns.
    auto* main = new QVBoxLayout;
    main->setSpacing(5);
    main->addWidget(m_pType, 0, Qt::AlignLeft);
    main->addWidget(m_pGroup);
    main->addStretch(1);
    m_pGroup->setMinimumHeight(150);
    m_pGroup->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* groupLayout = new QVBoxLayout(m_pGroup);
    groupLayout->setContentsMargins(4, 2, 4, 2);
    groupLayout->addWidget(m_pAbsolutePage, 0, Qt::AlignTop);
    groupLayout->addWidget(m_pRelativePage);
    groupLayout->addWidget(m_pDynamicPage);

    // The pipette sits under the range: beside it the range would not fit a narrow tab area.
    auto* absolute = new QVBoxLayout(m_pAbsolutePage);
    absolute->setContentsMargins(0, 0, 0, 0);
    absolute->setSpacing(4);
    absolute->addWidget(m_pAbsolute);
    absolute->addWidget(m_pPipette, 0, Qt::AlignLeft);

    auto* relative = new QGridLayout(m_pRelativePage);
    relative->setContentsMargins(0, 0, 0, 0);
    relative->addWidget(m_pRelative, 0, 0, 1, 3);
    relative->addWidget(m_pReferenceLabel, 1, 0);
    relative->addWidget(m_pReference, 1, 1, 1, 2);
    relative->addWidget(m_pReferenceValueLabel, 2, 0);
    relative->addWidget(m_pAppliedLabel, 2, 1, 1, 2);
    relative->addWidget(m_pReferenceValue, 3, 0);
    relative->addWidget(m_pAppliedMin, 3, 1);
    relative->addWidget(m_pAppliedMax, 3, 2);

    auto* dynamic = new QGridLayout(m_pDynamicPage);
    dynamic->setContentsMargins(0, 0, 0, 0);
    dynamic->setVerticalSpacing(2);
    dynamic->addWidget(m_pPolarityLabel, 0, 0);
    dynamic->addWidget(m_pComputedLabel, 0, 1, 1, 2);
    dynamic->addWidget(m_pPolarity, 1, 0);
    dynamic->addWidget(m_pComputedMin, 1, 1);
    dynamic->addWidget(m_pComputedMax, 1, 2);
    dynamic->setRowMinimumHeight(2, 10);
    dynamic->addWidget(m_pCorrection, 3, 0, 1, 3);

    auto* regionColumn = new QVBoxLayout;
    regionColumn->setSpacing(3);
    regionColumn->addWidget(m_pBorder);
    regionColumn->addWidget(m_pShapeLabel);
    regionColumn->addWidget(m_pShape);
    regionColumn->addWidget(m_pEditMask);
    regionColumn->addStretch(1);
    auto* displayColumn = new QVBoxLayout;
    displayColumn->setSpacing(3);
    displayColumn->addWidget(m_pOverlayLabel);
    displayColumn->addWidget(m_pOverlay);
    displayColumn->addWidget(m_pHistogramButton);
    displayColumn->addStretch(1);
    auto* right = new QBoxLayout(QBoxLayout::TopToBottom);
    right->setSpacing(8);
    right->addLayout(regionColumn);
    right->addLayout(displayColumn);
    auto* outer = new QBoxLayout(QBoxLayout::LeftToRight, this);
    outer->setContentsMargins(4, 6, 4, 4);
    outer->setSpacing(8);
    outer->addLayout(main, 1);
    outer->addLayout(right);
    // Created once both layouts are complete, since it rearranges them; minimumSizeHint and
    // resizeEvent use it from then on.
    m_pSides.reset(new CSidePanelLayout(this, outer, right));

    // Starts without the search region entry, because the shape box starts with the rectangle.
    // This and reloadString come before the connects and cause no reaction.
    fillOverlayModes(false, -1);
    m_pOverlay->setCurrentIndex(0);
    reloadString();

    connect(m_pType, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CBlobDetectorBinarizationTab::onThresholdTypeChanged);
    connect(m_pAbsolute, &CDoubleThreshold::dataChanged, this, &CBlobDetectorBinarizationTab::dataChanged);
    // Inverting the range changes which pixels belong to a blob, so it is reported as an edit too.
    connect(m_pAbsolute, &CDoubleThreshold::rangeInverted, this, [this] { emit dataChanged(); });
    connect(m_pPipette, &QPushButton::clicked, this, &CBlobDetectorBinarizationTab::onPipetteButtonClicked);
    connect(m_pRelative, &CDoubleThreshold::dataChanged, this, &CBlobDetectorBinarizationTab::dataChanged);
    connect(m_pReference, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CBlobDetectorBinarizationTab::onReferenceDetectorChanged);
    connect(m_pPolarity, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CBlobDetectorBinarizationTab::dataChanged);
    connect(m_pCorrection, &CSingleThresholdF::dataChanged, this, &CBlobDetectorBinarizationTab::dataChanged);
    connect(m_pBorder, &QCheckBox::stateChanged, this, &CBlobDetectorBinarizationTab::dataChanged);
    connect(m_pShape, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CBlobDetectorBinarizationTab::onShapeChanged);
    // The mask belongs to the free shape; where that is not offered the button has no function.
    if (m_bFreeShapeAllowed)
        connect(m_pEditMask, &QPushButton::clicked, this, &CBlobDetectorBinarizationTab::onEditMask);
    connect(m_pHistogramButton, &QPushButton::clicked, this, &CBlobDetectorBinarizationTab::onHistogram);
    connect(m_pHistogram,
            QOverload<CColorDisplayHistogram::CatchBin, int, int, int, bool>::of(&CColorDisplayHistogram::valueChanged),
            this, [this](CColorDisplayHistogram::CatchBin which, int channel, int low, int high, bool invert) {
                onHistValueChanged(int(which), channel, low, high, invert);
            });
    connect(m_pOverlay, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CBlobDetectorBinarizationTab::onOverlayChanged);
    // Shows the page for the first entry and hides the others. The dataChanged it emits has no
    // effect on the host, which connects only after this constructor returns.
    onThresholdTypeChanged(0);
}

CBlobDetectorBinarizationTab::~CBlobDetectorBinarizationTab() { fw()->unregisterLanguageSwitch(this); }

// Rebuilds the overlay box. Mode 1 is listed only on request, so without it the modes 0, 2 and 3
// sit at the indexes 0, 1 and 2. The mode is therefore searched by data; an unknown one selects
// index 0.
void CBlobDetectorBinarizationTab::fillOverlayModes(bool withSearchRegion, int mode)
{
    // Clearing and refilling move the current index, which would otherwise store a wrong mode and
    // start a run.
    const QSignalBlocker block(m_pOverlay);
    m_pOverlay->clear();
    for (int m = 0; m < 4; ++m)
        if (m != 1 || withSearchRegion) m_pOverlay->addItem(trIn(kBinContext, kOverlayModeKeys[m]), m);
    const int index = m_pOverlay->findData(mode);
    m_pOverlay->setCurrentIndex(index >= 0 ? index : 0);
}

// Renames all texts in place and keeps every selection. It also serves the constructor, which
// leaves the box entries blank.
void CBlobDetectorBinarizationTab::reloadString()
{
    const SignalsBlocked blocked{m_pType,       m_pAbsolute, m_pRelative, m_pReference, m_pPolarity,
                                 m_pCorrection, m_pBorder,   m_pShape,    m_pOverlay};
    m_pAbsolute->setLabel(trIn(kBinContext, "m_Absolute threshold_Label"), true);
    m_pRelative->setLabel(trIn(kBinContext, "m_Relative threshold_Label"), true);
    m_pCorrection->setLabel(trIn(kBinContext, "m_Threshold correction factor"), true);
    m_pReferenceLabel->setText(trIn(kBinContext, "m_Reference detector"));
    m_pReferenceValueLabel->setText(trIn(kBinContext, "m_Reference value"));
    m_pAppliedLabel->setText(trIn(kBinContext, "m_Absolute threshold_Label"));
    m_pPolarityLabel->setText(trIn(kBinContext, "m_Brightness"));
    m_pComputedLabel->setText(trIn(kBinContext, "m_Absolute threshold_Label"));
    m_pShapeLabel->setText(trIn(kBinContext, "m_Search Region"));
    m_pOverlayLabel->setText(trIn(kBinContext, "m_Overlay"));
    m_pBorder->setText(trIn(kBinContext, "m_Boundary Blobs"));
    m_pEditMask->setText(trIn(kBinContext, "m_Edit search region"));
    m_pHistogramButton->setText(trIn(kBinContext, "m_Histogram"));
    static const char* const shapeKeys[] = {"m_Rectangle", "m_Circle", "m_Free shape"};
    // The box has only two entries where the free shape is not allowed.
    for (int i = 0; i < m_pShape->count() && i < 3; ++i) m_pShape->setItemText(i, trIn(kBinContext, shapeKeys[i]));
    for (int i = 0; i < m_pType->count(); ++i) {
        const int type = m_pType->itemData(i).toInt();
        if (type >= 0 && type < 4) m_pType->setItemText(i, trIn(kBinContext, kThresholdTypeKeys[type]));
    }
    for (int i = 0; i < 2; ++i) m_pPolarity->setItemText(i, trIn(kBinContext, kBinPolarityKeys[i]));
    // Saved before the refill, since clearing the box loses it; -1 makes the refill fall back to
    // its first entry.
    const int mode = m_pOverlay->currentData().isValid() ? m_pOverlay->currentData().toInt() : -1;
    fillOverlayModes(m_pShape->currentData().toInt() == PluginKit::SHAPE_FREE, mode);
    // Only the placeholder is translated; the other entries are detector names from the job.
    if (m_pReference->count() > 0) m_pReference->setItemText(0, trIn(kBinContext, "m_Not selected"));
    updateReferenceToolTip();
}

void CBlobDetectorBinarizationTab::onThresholdTypeChanged(int index)
{
    // The box already shows the new type, so only the pages have to be switched.
    setThresholdType(m_pType->itemData(index).toInt(), false);
    emit dataChanged();
}

// Switches the visible threshold page. With select set the box is moved as well, which lets
// updateData use this for a stored type; its signals are blocked there.
void CBlobDetectorBinarizationTab::setThresholdType(int type, bool select)
{
    if (select) {
        const int index = m_pType->findData(type);
        if (index >= 0) m_pType->setCurrentIndex(index);
    }
    if (type == BLOB_THRESHOLD_ABSOLUTE) {
        m_pAbsolutePage->show();
        m_pRelativePage->hide();
        m_pDynamicPage->hide();
        // Dragging in the histogram makes sense only where onHistValueChanged has a control to
        // write to; the dynamic threshold is computed and cannot be dragged.
        m_pHistogram->setGrabMouseActive(true);
    } else if (type == BLOB_THRESHOLD_DYNAMIC) {
        m_pAbsolutePage->hide();
        m_pRelativePage->hide();
        m_pDynamicPage->show();
        m_pHistogram->setGrabMouseActive(false);
    }
}

void CBlobDetectorBinarizationTab::onReferenceDetectorChanged(int index)
{
    // Index 0 means that no reference is selected, so the old figures are cleared at once.
    if (index == 0) {
        m_pReferenceValue->setText(kNotAvailable);
        m_pAppliedMin->setText(kNotAvailable);
        m_pAppliedMax->setText(kNotAvailable);
    }
    emit dataChanged();
}

// Rebuilds the list from the job, which loses the selection; updateData sets it again afterwards.
void CBlobDetectorBinarizationTab::fillReferenceDetectors()
{
    const QSignalBlocker block(m_pReference);
    const QString notSelected = trIn(kBinContext, "m_Not selected");
    m_pReference->clear();
    m_pReference->addItem(notSelected, -1);
    CJob* job = fw()->activeJob();
    if (!job) return;
    const QString brightness = QStringLiteral("Navigatable.Detector.Brightness");
    // Asks for brightness detectors that suit the bound detector. The map is handed over to the
    // caller and deleted after use; the detector id becomes the item data.
    if (QMap<int, QString>* candidates = job->findDetectors(brightness, m_pBound)) {
        for (auto it = candidates->constBegin(); it != candidates->constEnd(); ++it) m_pReference->addItem(it.value(), it.key());
        delete candidates;
    }
    updateReferenceToolTip();
}

void CBlobDetectorBinarizationTab::updateReferenceToolTip()
{
    CJob* job = fw()->activeJob();
    if (!job) return;
    const QString brightness = QStringLiteral("Navigatable.Detector.Brightness");
    // Two causes for an empty list are told apart: the search with nullptr counts all brightness
    // detectors of the job, while the box holds only the suitable ones plus the placeholder. With
    // 3 in the job and 1 entry in the box, the tip about a mispositioned detector appears.
    int all = 0;
    if (QMap<int, QString>* every = job->findDetectors(brightness, nullptr)) {
        all = every->size();
        delete every;
    }
    if (all == 0) m_pReference->setToolTip(trIn(kBinContext, "m_Tooltip_NoReferenceDetector"));
    else if (m_pReference->count() < 2) m_pReference->setToolTip(trIn(kBinContext, "m_Tooltip_MispositionedReferenceDetector"));
    else m_pReference->setToolTip(QString());
}

// Loads the page from a detector. Computed thresholds and the histogram are always renewed; with
// resultOnly set the function stops before the user's settings.
void CBlobDetectorBinarizationTab::updateData(CDetectorInfo* info, bool resultOnly)
{
    // Everything set below would otherwise report an edit, and the host would answer with an
    // upload and another run.
    const SignalsBlocked blocked{m_pHistogram, m_pType,       m_pAbsolute, m_pRelative, m_pPipette,
                                 m_pReference, m_pPolarity,   m_pCorrection, m_pBorder, m_pShape,
                                 m_pEditMask,  m_pOverlay,    m_pHistogramButton};
    // Stored before the null test, so a call with nullptr releases the old detector even though
    // nothing else is updated.
    m_pBound = info;
    auto* blob = qobject_cast<CBlobDetectorInfo*>(info);
    CDtc_Blob* b = blob ? blob->blob() : nullptr;
    if (!b) return;

    // The figures of the relative page mean something only with a reference detector and a
    // measured value; a negative value counts as not measured.
    if (blob->referenceDetectors().isEmpty() || b->m_nReferenceValue < 0) {
        m_pReferenceValue->setText(kNotAvailable);
        m_pAppliedMin->setText(kNotAvailable);
        m_pAppliedMax->setText(kNotAvailable);
    } else {
        m_pReferenceValue->setText(QString::number(b->m_nReferenceValue));
        m_pAppliedMin->setText(QString::number(b->m_nThresholdMin));
        m_pAppliedMax->setText(QString::number(b->m_nThresholdMax));
    }
    m_pComputedMin->setText(QString::number(b->m_nThresholdMin));
    m_pComputedMax->setText(QString::number(b->m_nThresholdMax));
    m_pHistogram->updateData(info, resultOnly);
    m_pHistogram->setData(0, float(b->m_nThresholdMin), float(b->m_nThresholdMax), 0.0f, true, b->m_bChannel[0],
                          b->m_bThresholdInvert);
    // What follows are the user's settings. A run must not put them back while the user is still
    // editing.
    if (resultOnly) return;

    // Has to come before the search for the stored reference further down, which looks in this
    // list.
    fillReferenceDetectors();
    setThresholdType(b->m_nThresholdType, true);
    m_pAbsolute->setValues(b->m_nThresholdAbsMin, b->m_nThresholdAbsMax);
    m_pAbsolute->setInvert(b->m_bThresholdAbsInvert);
    m_pRelative->setValues(b->m_nThresholdOffsetMin, b->m_nThresholdOffsetMax);
    // An empty list gives -1, which finds the placeholder; a detector no longer offered gives
    // index 0 as well.
    const int reference = m_pReference->findData(blob->referenceDetectors().value(0, -1));
    m_pReference->setCurrentIndex(reference >= 0 ? reference : 0);
    const int polarity = m_pPolarity->findData(b->m_nPolarity);
    if (polarity >= 0) m_pPolarity->setCurrentIndex(polarity);
    m_pCorrection->setValue(b->m_fThresholdCorrectionFactor);
    m_pBorder->setChecked(b->m_bBorderBlobActive);

    CImageWidgetOverlay* overlay = blob->imageWidgetOverlay();
    const CRoiUI* region = overlay ? overlay->roiAt(0) : nullptr;
    const int code = region ? region->getShape() : 0;
    // Translates the region's shape code into the position of the shape box; unknown codes and a
    // missing region count as a rectangle.
    const int shapeIndex = code == PluginKit::SHAPE_FREE ? 2 : code == PluginKit::SHAPE_CIRCLE ? 1 : 0;
    m_pEditMask->setEnabled(code == PluginKit::SHAPE_FREE);
    // Refilled for this shape first, so that mode 1 can be selected if the region is a free shape.
    fillOverlayModes(code == PluginKit::SHAPE_FREE, blob->overlayMode());
    // Index 2 does not exist where the free shape is not offered.
    if (shapeIndex < m_pShape->count()) m_pShape->setCurrentIndex(shapeIndex);
}

// Writes the page into the job's current blob detector, whereas updateData reads from the detector
// it was given. All threshold types are stored, not just the visible one, so switching types does
// not lose values.
void CBlobDetectorBinarizationTab::uploadData()
{
    CBlobDetectorInfo* blob = currentBlob();
    CDtc_Blob* b = blob ? blob->blob() : nullptr;
    if (!b) return;
    b->m_nThresholdType = m_pType->currentData().toInt();
    // Bounded before the narrowing: 300 becomes 255, while the bare cast would give 44.
    b->m_nThresholdAbsMin = static_cast<unsigned char>(qBound(0, m_pAbsolute->minimumValue(), 255));
    b->m_nThresholdAbsMax = static_cast<unsigned char>(qBound(0, m_pAbsolute->maximumValue(), 255));
    b->m_bThresholdAbsInvert = m_pAbsolute->isInverted();
    // Offsets can be negative, so they are stored without the limits used for grey values.
    b->m_nThresholdOffsetMin = m_pRelative->minimumValue();
    b->m_nThresholdOffsetMax = m_pRelative->maximumValue();
    // Cleared first, so the list holds at most one reference and is empty if none is selected.
    blob->referenceDetectors().clear();
    const int reference = m_pReference->currentData().isValid() ? m_pReference->currentData().toInt() : -1;
    if (reference >= 0) blob->referenceDetectors().append(reference);
    b->m_nPolarity = m_pPolarity->currentData().toInt();
    b->m_fThresholdCorrectionFactor = m_pCorrection->value();
    b->m_bBorderBlobActive = m_pBorder->isChecked();
    // An empty box has the index -1 and must not be stored as mode 0.
    if (m_pOverlay->currentIndex() >= 0) blob->setOverlayMode(m_pOverlay->currentData().toInt());
    if (m_pShape->currentIndex() >= 0) blob->setShapeIndex(m_pShape->currentIndex());
}

void CBlobDetectorBinarizationTab::onPipetteButtonClicked()
{
    // The next click on the image sets the threshold around its grey value.
    if (CBlobDetectorInfo* blob = currentBlob()) blob->setPipetteTarget(1);
}

void CBlobDetectorBinarizationTab::onShapeChanged()
{
    const int code = m_pShape->currentData().toInt();
    CMainWindow* window = fw()->mainWindow();
    CImageWidget* widget = window && window->imageWindow() ? window->imageWindow()->imageWidget() : nullptr;
    // The region on the image changes first, so the run started by dataChanged below works with
    // the new shape.
    if (widget) widget->changeROIShape(static_cast<unsigned char>(code), 0);
    const int searchRegion = m_pOverlay->findData(1);
    if (code != PluginKit::SHAPE_FREE) {
        m_pEditMask->setEnabled(false);
        if (searchRegion >= 0) {
            const QSignalBlocker block(m_pOverlay);
            m_pOverlay->removeItem(searchRegion);
            // Once the search region entry is gone, index 1 is "Blobs" (modes 0, 2, 3). The
            // signals are blocked, so the new mode is stored by the upload that follows
            // dataChanged.
            m_pOverlay->setCurrentIndex(1);
        }
    } else {
        m_pEditMask->setEnabled(true);
        if (searchRegion < 0) {
            const QSignalBlocker block(m_pOverlay);
            // Inserted at index 1, which restores the sequence 0, 1, 2, 3 without changing the
            // selected mode.
            m_pOverlay->insertItem(1, trIn(kBinContext, "m_Search region"), 1);
        }
        fw()->setHelp(QStringLiteral("ZcEditROI.html"));
    }
    fw()->updateFlashInfo();
    emit dataChanged();
}

void CBlobDetectorBinarizationTab::information(const char* key)
{
    CMainWindow* window = fw()->mainWindow();
    QMessageBox::information(this, window ? window->windowTitle() : QString(), trIn(kBinContext, key), QMessageBox::Ok);
}

// Lets the user paint the mask of a free search region. The dialog works on the region of the
// overlay; after it is accepted, the mask is copied to the algorithm's region and the detector
// runs again. Each precondition that fails ends with a message or a silent return.
void CBlobDetectorBinarizationTab::onEditMask()
{
    auto* blob = qobject_cast<CBlobDetectorInfo*>(m_pBound);
    CImageWidgetOverlay* overlay = blob ? blob->imageWidgetOverlay() : nullptr;
    if (!overlay) return;
    const QList<CRoiUI*>& rois = overlay->getROIs();
    // Takes the first region with purpose 1 and falls back to region 0 if there is none.
    int place = 0;
    for (int i = 0; i < rois.size(); ++i)
        if (rois.at(i) && rois.at(i)->getPurpose() == 1) {
            place = i;
            break;
        }
    CRoiUI* region = overlay->roiAt(place);
    // The type test also covers the static_cast to the mask region below, which does no checking
    // of its own.
    if (!region || region->getShape() != PluginKit::SHAPE_FREE || !region->getROI()
        || region->getROI()->GetType() != ROI_RECTANGLE_MASK) {
        information("m_Invalid roi type");
        return;
    }
    CImage* masked = blob->blob()->m_pMaskImage;
    if (!masked) {
        information("m_Invalid pattern image");
        return;
    }
    overlay->setPatternImage(masked);
    CPatternMaskingDialog dialog(overlay->pattern(), region->getROI(), nullptr, this);
    // Cancelling returns before the algorithm's region is written.
    if (dialog.exec() != QDialog::Accepted) return;
    // Overlay and algorithm are addressed with the same index, so both have to keep their regions
    // in the same order. The type is tested again because this is a different object.
    CRoi* target = blob->blob()->GetRoi(static_cast<unsigned int>(place));
    if (!target || target->GetType() != ROI_RECTANGLE_MASK) {
        information("m_Invalid roi");
        return;
    }
    unsigned char* cells = nullptr;
    int rows = 0, cols = 0;
    // Cells and dimensions are read together and passed on together, so the target takes over the
    // grid size as well.
    static_cast<CRoi_RectangleMask*>(region->getROI())->GetMask(&cells, &rows, &cols);
    static_cast<CRoi_RectangleMask*>(target)->SetMask(cells, rows, cols);
    blob->execute();
}

void CBlobDetectorBinarizationTab::onHistogram()
{
    fw()->setHelp(QStringLiteral("ZcDetectorBlob_Bin_Histo.html"));
    // If the histogram is already open, only the help page changes.
    if (!m_pHistogram->isHidden()) return;
    m_pHistogram->show();
    CJob* job = fw()->activeJob();
    // The curve is fetched on opening, so it appears without waiting for the next run.
    if (CDetectorInfo* current = job ? job->getCurrentDetector() : nullptr) m_pHistogram->updateHistogramCurveData(current);
}

void CBlobDetectorBinarizationTab::onOverlayChanged(int index)
{
    CBlobDetectorInfo* blob = currentBlob();
    // The index is -1 when the box is emptied. The mode is taken from the item data, as the
    // positions depend on the search region entry.
    if (blob && index >= 0) blob->setOverlayMode(m_pOverlay->itemData(index).toInt());
    emit dataChanged();
}

void CBlobDetectorBinarizationTab::updateHistogramData()
{
    auto* blob = qobject_cast<CBlobDetectorInfo*>(m_pBound);
    CDtc_Blob* b = blob ? blob->blob() : nullptr;
    if (!b) return;
    // Setting the limits must not come back through onHistValueChanged as if the user had dragged
    // them.
    const QSignalBlocker block(m_pHistogram);
    m_pHistogram->setData(0, float(b->m_nThresholdMin), float(b->m_nThresholdMax), 0.0f, true, true, b->m_bThresholdInvert);
}

// Takes over limits dragged in the histogram. They are grey values, which the absolute control
// accepts directly, while the relative control needs their distance from the reference.
void CBlobDetectorBinarizationTab::onHistValueChanged(int, int channel, int low, int high, bool invert)
{
    auto* blob = qobject_cast<CBlobDetectorInfo*>(m_pBound);
    CDtc_Blob* b = blob ? blob->blob() : nullptr;
    // Only channel 0 carries the blob threshold.
    if (channel != 0 || !b) return;
    {
        // The setters stay silent and the inner scope ends before the emit, so one drag leads to a
        // single dataChanged.
        const QSignalBlocker a(m_pAbsolute), r(m_pRelative);
        if (b->m_nThresholdType == BLOB_THRESHOLD_ABSOLUTE) {
            m_pAbsolute->setInvert(invert);
            m_pAbsolute->setValues(low, high);
        } else if (b->m_nThresholdType == BLOB_THRESHOLD_RELATIVE_OFFSET) {
            m_pRelative->setInvert(invert);
            // With a reference of 100, limits of 80 and 130 become the offsets -20 and 30.
            m_pRelative->setValues(low - b->m_nReferenceValue, high - b->m_nReferenceValue);
        }
    }
    emit dataChanged();
}

// Reopens the histogram only if hideHistogram found it open, so one the user had closed stays
// closed.
void CBlobDetectorBinarizationTab::restoreHistogram()
{
    if (m_bHistogramOpen && m_pHistogram->isHidden()) m_pHistogram->show();
}

void CBlobDetectorBinarizationTab::hideHistogram()
{
    // Read before hiding; the other way round it would always record false.
    m_bHistogramOpen = m_pHistogram->isVisible();
    m_pHistogram->hide();
}

void CBlobDetectorBinarizationTab::onShowFilterDefectWarning()
{
    // Defect features are seen best with the contour overlay; the user decides.
    const int contour = m_pOverlay->findData(3);
    // Nothing is asked if the contour mode is missing or already selected.
    if (contour < 0 || m_pOverlay->currentIndex() == contour) return;
    const QMessageBox::StandardButton answer
        = QMessageBox::question(this, fw()->productName(), trIn(kBinContext, "m_BlobOverlay_SwitchToContourOverlay"),
                                QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton);
    // The signals are not blocked here on purpose of the effect: onOverlayChanged stores the mode
    // and triggers a new run.
    if (answer == QMessageBox::Yes) m_pOverlay->setCurrentIndex(contour);
}

void CBlobDetectorBinarizationTab::showEvent(QShowEvent* event)
{
    fw()->setHelp(QStringLiteral("ZcDetectorBlob_Bin.html"));
    QWidget::showEvent(event);
}

// ================================================================== tab host

namespace {
const char* kHostContext = "CBlobDetectorWidget";
}

CBlobDetectorWidget::CBlobDetectorWidget(QWidget* parent) : QWidget(parent)
{
    fw()->registerLanguageSwitch(this);
    setMinimumHeight(240);  // the framework raises it to what the pages need
    setMinimumWidth(400);
    auto* layout = new QHBoxLayout(this);
    CSensorType* type = fw()->sensorType();
    // Only a colour sensor has channels to select; otherwise the pointer stays null, and each use
    // of it is guarded. The page gets no parent here and receives one when it is added to the
    // tabs.
    if (type && type->isColorSensor()) m_pChannelTab = new CChannelSelectionTab();
    m_pTabs = new QTabWidget(this);
    m_pBinarization = new CBlobDetectorBinarizationTab(this);
    m_pFilter = new CBlobDetectorFilterTab(this);
    m_pSorting = new CBlobDetectorSortingTab(this);
    m_pRectangle2 = new CBlobDetectorRectangle2Tab(this);
    m_pRectangle3 = new CBlobDetectorRectangle3Tab(this);
    m_pRectangle5 = new CBlobDetectorRectangle5Tab(this);
    m_pCircle1 = new CBlobDetectorCircle1Tab(this);
    m_pEllipse2 = new CBlobDetectorEllipse2Tab(this);
    m_pDent1 = new CBlobDetectorDent1Tab(this);
    m_pTest1 = new CBlobDetectorTest1Tab(this);
    m_pTest2 = new CBlobDetectorTest2Tab(this);
    // All pages are added once, which makes the tab widget their parent and fixes the starting
    // order.
    for (const Page& page : pages()) m_pTabs->addTab(page.widget, trIn(kHostContext, page.titleKey));
    // The shape and test pages join only while a selected feature needs them.
    displayRectangle2(false);
    // Removing a tab does not delete its page, so it can be inserted again later with its
    // contents.
    displayRectangle3(false);
    displayRectangle5Updated(false);
    displayCircle1Updated(false);
    displayEllipse2Updated(false);
    displayDent1Updated(false);
    displayTest1Updated(false);
    displayTest2Updated(false);
    m_pTabs->setCurrentWidget(m_pChannelTab ? static_cast<QWidget*>(m_pChannelTab) : m_pBinarization);
    layout->addWidget(m_pTabs);
    setAutoFillBackground(true);

    if (m_pChannelTab)
        connect(m_pChannelTab, &CChannelSelectionTab::dataChanged, this, &CBlobDetectorWidget::onChannelDataChanged);
    connect(m_pBinarization, &CBlobDetectorBinarizationTab::dataChanged, this, &CBlobDetectorWidget::onDataChangedBinarizationTab);
    connect(m_pFilter, &CBlobDetectorFilterTab::dataChanged, this, &CBlobDetectorWidget::onDataChangedFilterTab);
    connect(m_pSorting, &CBlobDetectorSortingTab::dataChanged, this, &CBlobDetectorWidget::onDataChangedSortingTab);
    connect(m_pRectangle2, &CBlobDetectorRectangle2Tab::dataChanged, this, &CBlobDetectorWidget::onDataChangedRectangle2Tab);
    connect(m_pRectangle3, &CBlobDetectorRectangle3Tab::dataChanged, this, &CBlobDetectorWidget::onDataChangedRectangle3Tab);
    connect(m_pRectangle5, &CBlobDetectorRectangle5Tab::dataChanged, this, &CBlobDetectorWidget::onDataChangedRectangle5Tab);
    connect(m_pCircle1, &CBlobDetectorCircle1Tab::dataChanged, this, &CBlobDetectorWidget::onDataChangedCircle1Tab);
    connect(m_pEllipse2, &CBlobDetectorEllipse2Tab::dataChanged, this, &CBlobDetectorWidget::onDataChangedEllipse2Tab);
    connect(m_pDent1, &CBlobDetectorDent1Tab::dataChanged, this, &CBlobDetectorWidget::onDataChangedDent1Tab);
    connect(m_pTest1, &CBlobDetectorTest1Tab::dataChanged, this, &CBlobDetectorWidget::onDataChangedTest1Tab);
    connect(m_pTest2, &CBlobDetectorTest2Tab::dataChanged, this, &CBlobDetectorWidget::onDataChangedTest2Tab);
    // Filter and sorting both decide which shape pages are needed, so both are wired to the same
    // slots.
    connectShapeRequests(m_pFilter);
    connectShapeRequests(m_pSorting);
    connect(m_pFilter, &CBlobDetectorFilterTab::showFilterDefectWarning, m_pBinarization,
            &CBlobDetectorBinarizationTab::onShowFilterDefectWarning);
    // Connected last, so that building the tabs does not count as a tab change.
    connect(m_pTabs, &QTabWidget::currentChanged, this, &CBlobDetectorWidget::onTabChanged);
}

CBlobDetectorWidget::~CBlobDetectorWidget() { fw()->unregisterLanguageSwitch(this); }

// The signals are matched by name, so any tab class works that declares all eight; filter and
// sorting need no common base for them.
template <typename Tab>
void CBlobDetectorWidget::connectShapeRequests(Tab* tab)
{
    connect(tab, &Tab::rectangle2Updated, this, &CBlobDetectorWidget::displayRectangle2);
    connect(tab, &Tab::rectangle3Updated, this, &CBlobDetectorWidget::displayRectangle3);
    connect(tab, &Tab::rectangle5Updated, this, &CBlobDetectorWidget::displayRectangle5Updated);
    connect(tab, &Tab::circle1Updated, this, &CBlobDetectorWidget::displayCircle1Updated);
    connect(tab, &Tab::ellipse2Updated, this, &CBlobDetectorWidget::displayEllipse2Updated);
    connect(tab, &Tab::dent1Updated, this, &CBlobDetectorWidget::displayDent1Updated);
    connect(tab, &Tab::test1Updated, this, &CBlobDetectorWidget::displayTest1Updated);
    connect(tab, &Tab::test2Updated, this, &CBlobDetectorWidget::displayTest2Updated);
}

// The single list of pages with their title keys, used for adding and for renaming. It also
// contains pages that are currently not shown, so the position in it is not a tab index.
QList<CBlobDetectorWidget::Page> CBlobDetectorWidget::pages() const
{
    QList<Page> list;
    if (m_pChannelTab) list << Page{m_pChannelTab, "m_Channel"};
    list << Page{m_pBinarization, "m_Binarization"} << Page{m_pFilter, "m_Filter"} << Page{m_pSorting, "m_Sorting"}
         << Page{m_pRectangle2, "m_Rectangle2"} << Page{m_pRectangle3, "m_Rectangle3"}
         << Page{m_pRectangle5, "m_Rectangle5"} << Page{m_pCircle1, "m_Circle1"} << Page{m_pEllipse2, "m_Ellipse2"}
         << Page{m_pDent1, "m_Dent1"} << Page{m_pTest1, "m_Test1"} << Page{m_pTest2, "m_Test2"};
    return list;
}

void CBlobDetectorWidget::reloadString()
{
    for (const Page& page : pages()) {
        const int at = m_pTabs->indexOf(page.widget);
        // A page that is not shown has the index -1; it gets its translated title when displayTab
        // inserts it.
        if (at >= 0) m_pTabs->setTabText(at, trIn(kHostContext, page.titleKey));
    }
}

// A page asked for twice in a row is shown once; the next false hides it.
void CBlobDetectorWidget::displayTab(QWidget* page, const char* titleKey, bool show)
{
    // Adding or removing a tab can move the current index. Unblocked, that would reach
    // onTabChanged and overwrite the tab remembered for the detector.
    const QSignalBlocker block(m_pTabs);
    const int at = m_pTabs->indexOf(page);
    // The index lies beyond the last tab, so Qt appends the page. Shape pages thus appear in the
    // order in which they are requested.
    if (show && at < 0) m_pTabs->insertTab(m_pTabs->count() + 1, page, trIn(kHostContext, titleKey));
    else if (!show && at >= 0) m_pTabs->removeTab(at);
}

// This slot and the seven below it bind a page to its title key, so a request signal only has to
// carry show or hide.
void CBlobDetectorWidget::displayRectangle2(bool show) { displayTab(m_pRectangle2, "m_Rectangle2", show); }
void CBlobDetectorWidget::displayRectangle3(bool show) { displayTab(m_pRectangle3, "m_Rectangle3", show); }
void CBlobDetectorWidget::displayRectangle5Updated(bool show) { displayTab(m_pRectangle5, "m_Rectangle5", show); }
void CBlobDetectorWidget::displayCircle1Updated(bool show) { displayTab(m_pCircle1, "m_Circle1", show); }
void CBlobDetectorWidget::displayEllipse2Updated(bool show) { displayTab(m_pEllipse2, "m_Ellipse2", show); }
void CBlobDetectorWidget::displayDent1Updated(bool show) { displayTab(m_pDent1, "m_Dent1", show); }
void CBlobDetectorWidget::displayTest1Updated(bool show) { displayTab(m_pTest1, "m_Test1", show); }
void CBlobDetectorWidget::displayTest2Updated(bool show) { displayTab(m_pTest2, "m_Test2", show); }

// Binds a detector and loads all pages from it; null unbinds. The connection is moved first, then
// the pages are filled, and the remembered tab is selected at the end.
void CBlobDetectorWidget::updateData(CDetectorInfo* info)
{
    const QString text = QStringLiteral("CBlobDetectorWidget::updateData(CDetectorInfo* detectorInfo)");
    CLogger::displayMessage(text, QStringLiteral("LOG_ENTER"));
    // Otherwise a run of the previous detector would still refresh pages that now show another
    // one.
    if (m_pInfo && m_pInfo != info)
        disconnect(m_pInfo, &CDetectorInfo::executionCompleted, this, &CBlobDetectorWidget::onExecutionCompleted);
    m_pInfo = info;
    // The unique connection allows repeated calls with the same detector without refreshing
    // several times per run.
    if (info)
        connect(info, &CDetectorInfo::executionCompleted, this, &CBlobDetectorWidget::onExecutionCompleted,
                Qt::UniqueConnection);
    if (m_pChannelTab) m_pChannelTab->updateData(info, false);
    m_pBinarization->updateData(info, false);
    m_pFilter->updateData(info, false);
    // Ends by requesting the shape pages, so this call may change the number of tabs.
    m_pSorting->updateData(info, false);
    m_pRectangle2->updateData(info, false);
    m_pRectangle3->updateData(info, false);
    m_pRectangle5->updateData(info, false);
    m_pCircle1->updateData(info, false);
    m_pEllipse2->updateData(info, false);
    m_pDent1->updateData(info, false);
    m_pTest1->updateData(info, false);
    m_pTest2->updateData(info, false);
    // Makes sure that no shape or test page is left with blocked controls after loading.
    m_pRectangle2->blockControlSignals(false);
    m_pRectangle3->blockControlSignals(false);
    m_pRectangle5->blockControlSignals(false);
    m_pCircle1->blockWidgetSignals(false);
    m_pEllipse2->blockWidgetSignals(false);
    m_pDent1->blockWidgetSignals(false);
    m_pTest1->blockControlSignals(false);
    m_pTest2->blockControlSignals(false);
    if (auto* blob = qobject_cast<CBlobDetectorInfo*>(info)) {
        // Looked up after the pages are loaded, because the tabs depend on the features in use.
        // With 4 tabs a remembered index of 5 is ignored and the current tab stays.
        const int index = blob->rememberedTabIndex();
        if (index >= 0 && index < m_pTabs->count()) m_pTabs->setCurrentIndex(index);
    }
    CLogger::displayMessage(text, QStringLiteral("LOG_EXIT"));
}

// Stores all pages, including those without a visible tab, and starts no run; a single edit goes
// through changed() instead.
void CBlobDetectorWidget::uploadData()
{
    if (!m_pInfo) return;
    if (m_pChannelTab) m_pChannelTab->uploadData();
    m_pBinarization->uploadData();
    m_pFilter->uploadData();
    m_pSorting->uploadData();
    m_pRectangle2->uploadData();
    m_pRectangle3->uploadData();
    m_pRectangle5->uploadData();
    m_pCircle1->uploadData();
    m_pEllipse2->uploadData();
    m_pDent1->uploadData();
    m_pTest1->uploadData();
    m_pTest2->uploadData();
}

void CBlobDetectorWidget::disconnectInfo()
{
    // Also makes a second call harmless to the bookkeeping, as the pointer is already null then.
    if (!m_pInfo) return;
    disconnect(m_pInfo, &CDetectorInfo::executionCompleted, this, &CBlobDetectorWidget::onExecutionCompleted);
    // From here on uploadData, changed and onExecutionCompleted return at once. The call below
    // with nullptr makes the binarization page drop its own pointer too.
    m_pInfo = nullptr;
    // The tabs keep no instance that may be deleted after this.
    m_pBinarization->updateData(nullptr, true);
}

void CBlobDetectorWidget::updateHistogram(CDetectorInfo* info, CImage* image, CTransformation* pose)
{
    m_pBinarization->histogram()->updateHistogramCurveData(info, image, pose);
}

void CBlobDetectorWidget::onTabChanged()
{
    // The tab is kept with the detector, so each detector comes back with its own last tab.
    if (auto* blob = qobject_cast<CBlobDetectorInfo*>(m_pInfo)) blob->setRememberedTabIndex(m_pTabs->currentIndex());
}

// The common path of every edit: upload the one page that changed, mark the job, then execute. The
// other pages are not written, so their algorithm values stay untouched.
void CBlobDetectorWidget::changed(QWidget* page)
{
    if (!m_pInfo) return;
    // A null channel page cannot match by accident, because the slots pass existing pages and
    // onChannelDataChanged tests its pointer first.
    if (page == m_pChannelTab) m_pChannelTab->uploadData();
    else if (page == m_pBinarization) m_pBinarization->uploadData();
    else if (page == m_pFilter) m_pFilter->uploadData();
    else if (page == m_pSorting) m_pSorting->uploadData();
    else if (page == m_pRectangle2) m_pRectangle2->uploadData();
    else if (page == m_pRectangle3) m_pRectangle3->uploadData();
    else if (page == m_pRectangle5) m_pRectangle5->uploadData();
    else if (page == m_pCircle1) m_pCircle1->uploadData();
    else if (page == m_pEllipse2) m_pEllipse2->uploadData();
    else if (page == m_pDent1) m_pDent1->uploadData();
    else if (page == m_pTest1) m_pTest1->uploadData();
    else if (page == m_pTest2) m_pTest2->uploadData();
    markJobChanged();
    // Comes after the upload so that the run uses the new values; its completion signal leads to
    // onExecutionCompleted.
    m_pInfo->execute();
}

void CBlobDetectorWidget::onChannelDataChanged()
{
    if (m_pChannelTab) changed(m_pChannelTab);
}
// This slot and those below only name the page that sent the change; the work is done in
// changed().
void CBlobDetectorWidget::onDataChangedBinarizationTab() { changed(m_pBinarization); }
void CBlobDetectorWidget::onDataChangedFilterTab() { changed(m_pFilter); }
void CBlobDetectorWidget::onDataChangedSortingTab() { changed(m_pSorting); }
void CBlobDetectorWidget::onDataChangedRectangle2Tab() { changed(m_pRectangle2); }
void CBlobDetectorWidget::onDataChangedRectangle3Tab() { changed(m_pRectangle3); }
void CBlobDetectorWidget::onDataChangedRectangle5Tab() { changed(m_pRectangle5); }
void CBlobDetectorWidget::onDataChangedCircle1Tab() { changed(m_pCircle1); }
void CBlobDetectorWidget::onDataChangedEllipse2Tab() { changed(m_pEllipse2); }
void CBlobDetectorWidget::onDataChangedDent1Tab() { changed(m_pDent1); }
void CBlobDetectorWidget::onDataChangedTest1Tab() { changed(m_pTest1); }
void CBlobDetectorWidget::onDataChangedTest2Tab() { changed(m_pTest2); }

// Passes true for resultOnly everywhere. The pages then renew what the run computed and leave the
// settings alone, so an edit in progress is not overwritten and no new run follows.
void CBlobDetectorWidget::onExecutionCompleted()
{
    if (!m_pInfo) return;
    if (m_pChannelTab) m_pChannelTab->updateData(m_pInfo, true);
    m_pBinarization->updateData(m_pInfo, true);
    m_pFilter->updateData(m_pInfo, true);
    m_pSorting->updateData(m_pInfo, true);
    m_pRectangle2->updateData(m_pInfo, true);
    m_pRectangle3->updateData(m_pInfo, true);
    m_pRectangle5->updateData(m_pInfo, true);
    m_pCircle1->updateData(m_pInfo, true);
    m_pEllipse2->updateData(m_pInfo, true);
    m_pDent1->updateData(m_pInfo, true);
    m_pTest1->updateData(m_pInfo, true);
    m_pTest2->updateData(m_pInfo, true);
}

void CBlobDetectorWidget::showEvent(QShowEvent* event)
{
    // Pairs with hideHistogram in hideEvent: a histogram open when the widget was hidden returns
    // with it.
    m_pBinarization->restoreHistogram();
    QWidget::showEvent(event);
}

void CBlobDetectorWidget::hideEvent(QHideEvent* event)
{
    m_pBinarization->hideHistogram();
    QWidget::hideEvent(event);
}

// ================================================================== result widget

namespace {
const char* kResultContext = "CBlobResultWidget";

// Returns null for a null pointer or another kind of detector. A non-null result also proves the
// type, which is why callers may use static_cast afterwards.
CDtc_Blob* algorithmOf(CDetectorInfo* info)
{
    auto* blob = qobject_cast<CBlobDetectorInfo*>(info);
    return blob ? blob->blob() : nullptr;
}

QString columnTitle(int id)
{
    return CBlobDetectorInfo::blobFeatureGroupAbbreviation(id) + QLatin1Char(' ') + CBlobDetectorInfo::blobFeatureDisplayName(id);
}
} // namespace

// The trailing parentheses set all column ids to 0, which stands for an unused column.
CBlobResultWidget::CBlobResultWidget(QWidget* parent) : QWidget(parent), m_pColumnFeatures(new int[MAX_COLUMNS]())
{
    m_pCaption = new QLabel(this);
    m_pCount = new QLineEdit(this);
    m_pCount->setReadOnly(true);
    m_pCount->setFixedWidth(50);
    m_pTable = new QTableWidget(this);
    // 300 pixels would take the tab area of a 1280 px window so far that the
    // binarization page scrolls sideways; the table scrolls its own columns, so
    // it needs room for the row numbers and about two columns only.
    m_pTable->setMinimumWidth(qMin(300, 24 * m_pTable->fontMetrics().averageCharWidth()));
    m_pTable->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The table only displays results, so its cells cannot be edited.
    m_pTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pTable->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft);
    m_pTable->resizeRowsToContents();
    m_pTable->resizeColumnsToContents();
    auto* box = new QHBoxLayout();
    box->addWidget(m_pCaption, 0, Qt::AlignLeft);
    box->addWidget(m_pCount, 1, Qt::AlignLeft);
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(20, 0, 0, 0);
    grid->addLayout(box, 0, 0, Qt::AlignLeft);
    grid->addWidget(m_pTable, 1, 0);
    reloadString();
    // Reacts to the press itself, before the mouse button is released.
    connect(m_pTable, &QTableWidget::cellPressed, this, &CBlobResultWidget::onCellClicked);
    fw()->registerLanguageSwitch(this);
}

CBlobResultWidget::~CBlobResultWidget()
{
    fw()->unregisterLanguageSwitch(this);
    // Matches the new[] of the constructor; Qt deletes the child widgets but not this array.
    delete[] m_pColumnFeatures;
}

void CBlobResultWidget::reloadString()
{
    m_pCaption->setText(trIn(kResultContext, "m_Number of blobs"));
    QStringList titles;
    for (int k = 0; k < m_pTable->columnCount() && k < MAX_COLUMNS; ++k)
        titles << CBlobDetectorInfo::blobFeatureDisplayName(m_pColumnFeatures[k]);
    // An empty table has no headers to rename.
    if (!titles.isEmpty()) m_pTable->setHorizontalHeaderLabels(titles);
}

// Rebuilds the table after a run: one row per blob, the sort criterion as the first column, then
// the selected features. The column ids are kept in m_pColumnFeatures, so reloadString can rename
// the headers without a detector at hand.
void CBlobResultWidget::updateResultData(CDetectorInfo* info)
{
    CDtc_Blob* b = algorithmOf(info);
    if (!b) return;
    auto* blob = static_cast<CBlobDetectorInfo*>(info);
    // This function runs for every result, so the connection is made only once per detector.
    connect(blob, &CBlobDetectorInfo::highlightActiveBlobID, this, &CBlobResultWidget::onHighlightActiveBlobID,
            Qt::UniqueConnection);
    m_pInfo = info;
    const int n = b->m_nNumBlob;
    m_pCount->setText(QString::number(n));
    // Deletes the old cells and headers, which matters because cells without values are skipped
    // below and would otherwise keep old numbers.
    m_pTable->clear();
    m_pTable->setRowCount(qMax(0, n));
    // Resets every id, so a table with fewer columns keeps none from before.
    std::fill(m_pColumnFeatures, m_pColumnFeatures + MAX_COLUMNS, 0);
    int columns = 0;
    QStringList titles;
    const int sorting = b->GetSortingProperty();
    // Criterion 0 means that no feature is used for sorting and gets no column.
    if (sorting != 0) {
        m_pColumnFeatures[columns++] = sorting;
        titles << columnTitle(sorting);
    }
    for (int slot = 0; slot < CBlobDetectorInfo::MAX_FEATURES && columns < MAX_COLUMNS; ++slot) {
        const int id = blob->selectedFeature(slot);
        // Skips empty slots, the criterion that already has a column, and features that are
        // switched off. With criterion 5 and slots 0, 5 and 12, the columns are 5 and 12, provided
        // 12 is on.
        if (id == 0 || id == sorting || b->GetPropertyMode(id) == 0) continue;
        m_pColumnFeatures[columns++] = id;
        titles << columnTitle(id);
    }
    m_pTable->setColumnCount(columns);
    m_pTable->setHorizontalHeaderLabels(titles);
    for (int j = 0; j < n; ++j) {
        for (int k = 0; k < columns; ++k) {
            const int id = m_pColumnFeatures[k];
            const float* values = id > 0 && id < CBlobDetectorInfo::PROPERTY_COUNT ? b->m_pPropertyValue[id] : nullptr;
            // A feature without a value array leaves its cells empty rather than showing 0.
            if (!values) continue;
            // Values are converted for display only; the algorithm's array stays as it is.
            const float shown = CBlobDetectorInfo::blobValueToDisplayUnit(id, values[j]);
            // Integer features lose any fraction (41.9 shows as 41); the others get six
            // significant digits, so 1234.5678 shows as 1234.57.
            const QString text = BlobPropertyDataType(id) == SI32 ? QString::number(static_cast<qint64>(shown))
                                                                  : QString::number(double(shown), 'g', 6);
            // The table takes ownership of the item and frees it on the next clear.
            m_pTable->setItem(j, k, new QTableWidgetItem(text));
        }
    }
    // Clearing the table removed the cells, so the highlighted row is selected again. Selecting by
    // code emits no cellPressed and does not run onCellClicked.
    if (blob->highlightedBlobIndex() >= 0 && n > 0) m_pTable->selectRow(blob->highlightedBlobIndex());
}

// The row equals the blob index, because updateResultData fills the rows in blob order and the
// table is not sorted here.
void CBlobResultWidget::onCellClicked(int row, int)
{
    CDtc_Blob* b = algorithmOf(m_pInfo);
    if (!b) return;
    auto* blob = static_cast<CBlobDetectorInfo*>(m_pInfo);
    b->HighlightBlob(row);
    // The highlight is set first, then the result image is rebuilt from it, and only then is the
    // redraw requested.
    blob->updateOverlayResultImage();
    blob->requestOverlayUpdate(7);
}

void CBlobResultWidget::onHighlightActiveBlobID()
{
    CDtc_Blob* b = algorithmOf(m_pInfo);
    if (!b) return;
    const int index = static_cast<CBlobDetectorInfo*>(m_pInfo)->highlightedBlobIndex();
    // The opposite direction of onCellClicked: a highlight set elsewhere selects the matching row.
    // A negative index or an empty result leaves the selection unchanged.
    if (index >= 0 && b->m_nNumBlob > 0) m_pTable->selectRow(index);
}

// ================================================================== tool entry

CBlobDetector::CBlobDetector() : CKitToolEntry(QJDetectors::blob, Widgets::OwnedByEntry) {}
// Returned without a parent, like the result view below, so no parent widget deletes it until it
// is placed in one.
CBlobDetectorWidget* CBlobDetector::createTabHost() { return new CBlobDetectorWidget(); }
QWidget* CBlobDetector::createResultView() { return new CBlobResultWidget(); }
void CBlobDetector::showResultHelp() { QJUi::showSensorResultHelp(); }
