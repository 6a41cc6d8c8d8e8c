#include "CBlobDetectorUI.h"

#include "BlobCatalogue.h"
#include "CBlobDetectorInfo.h"
#include "CBlobDetectorFilterTab.h"
#include "CBlobShapeFitTabs.h"
#include "CBlobSortingTabs.h"
#include "InstanceFormats.h"
#include "DetectorPages.h"

#include <CChannelSelectionTab.h>
#include <CCustomisationManager.h>
#include <CColorDisplayHistogram.h>
#include <CDalvin.h>
#include <CDetectorInfo.h>
#include <CImageWidget.h>
#include <CImageWindow.h>
#include <CJob.h>
#include <CLogger.h>
#include <CMainWindow.h>
#include <CRoiUI.h>
#include <CSensor.h>
#include <CSensorType.h>
#include <AuxiliaryImaging.h>
#include <Dtc_Blob.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPen>
#include <QPushButton>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

CDalvin* fw() { return CDalvin::getInstance(); }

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

QString trIn(const char* context, const char* key) { return QCoreApplication::translate(context, key); }

const char* const kThresholdKeys[] = {"m_Absolute", "m_Relative offset", "m_Relative scaling", "m_Dynamic"};
const char* const kPolarityKeys[] = {"m_Dark on light", "m_Light on dark"};
const char* const kShapeKeys[] = {"m_Rectangle", "m_Circle", "m_Free shape"};
const unsigned char kShapeCodes[] = {QJFormat::SHAPE_RECTANGLE, QJFormat::SHAPE_CIRCLE, QJFormat::SHAPE_FREE};
const char* const kOverlayKeys[] = {"m_Off", "m_Search region", "m_Blobs", "m_Blob contour"};
const char* const kOrderKeys[] = {"m_Ascending", "m_Descending"};

void setItems(QComboBox* box, const char* context, const char* const* keys, int count)
{
    const QSignalBlocker block(box);
    const int index = box->currentIndex();
    box->clear();
    for (int i = 0; i < count; ++i) box->addItem(trIn(context, keys[i]));
    box->setCurrentIndex(index < 0 ? 0 : index);
}

} // namespace

// ================================================================== overlay

CBlobImageWidgetOverlay::CBlobImageWidgetOverlay(const QString& name) : CBlobImageWidgetOverlay(name, true) {}

CBlobImageWidgetOverlay::CBlobImageWidgetOverlay(const QString& name, bool withRegion)
    : CRangeImageWidgetOverlay(name, "Blob.png", withRegion)
{
}

CRangeImageWidgetOverlay* CBlobImageWidgetOverlay::createEmpty() const
{
    return new CBlobImageWidgetOverlay(m_strName, false);
}

void CBlobImageWidgetOverlay::setBlobOverlayResultImage(const QImage& image)
{
    m_ResultImage = image.copy();
    // The framework draws the overlay's image at the overlay origin.
    setOverlayMaskImage(m_ResultImage, !m_ResultImage.isNull());
    emit blobOverlayResultImageChanged(m_ResultImage);
}

float CBlobImageWidgetOverlay::getZoomFactor() const
{
    const CRoiUI* roi = roiAt(0);
    return roi ? roi->getCurrentScale() : 0.0f;
}

void CBlobImageWidgetOverlay::showROI(unsigned char flags)
{
    m_bShowResultRoi = (flags & 0x04) != 0;
    CRangeImageWidgetOverlay::showROI(flags);
}

void CBlobImageWidgetOverlay::showROI(int what, bool show)
{
    if (what == 3) {
        m_bShowResultRoi = show;
        updateOverlay(m_nUpdateTag, 8, 15, -1);
        return;
    }
    CRangeImageWidgetOverlay::showROI(what, show);
}

CImageWidgetOverlay* CBlobImageWidgetOverlay::copy()
{
    auto* other = static_cast<CBlobImageWidgetOverlay*>(CRangeImageWidgetOverlay::copy());
    other->m_ResultImage = m_ResultImage;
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
    int first, last, row, column, height, width, angle, directedAngle;
    unsigned char code;
};
const ShapeGroup kShapeGroups[] = {
    {8, 13, 8, 9, 10, 11, 0, 0, 0x00},          {14, 33, 14, 15, 16, 17, 18, 19, 0x00},
    {34, 53, 34, 35, 36, 37, 38, 39, 0x00},     {54, 73, 54, 55, 56, 57, 58, 59, 0x00},
    {74, 86, 74, 75, 76, 0, 0, 0, 0x10},        {87, 98, 87, 88, 89, 90, 91, 92, 0x20},
    {99, 120, 99, 100, 101, 102, 103, 104, 0x20}};
} // namespace

bool CBlobImageWidgetOverlay::shapeGroupOn(int group) const
{
    const ShapeGroup& g = kShapeGroups[group];
    for (int id = g.first; id <= g.last; ++id)
        if (m_pAlgorithm->GetPropertyMode(id) != 0) return true;
    return false;
}

QList<CBlobImageWidgetOverlay::FittedShape> CBlobImageWidgetOverlay::fittedShapes() const
{
    QList<FittedShape> shapes;
    if (!m_pAlgorithm) return shapes;
    CDtc_Blob* b = m_pAlgorithm;
    auto value = [b](int id, int blob) {
        const float* v = id > 0 ? b->m_pPropertyValue[id] : nullptr;
        return v ? v[blob] : 0.0f;
    };
    for (int group = 0; group < 7; ++group) {
        if (!shapeGroupOn(group)) continue;
        const ShapeGroup& g = kShapeGroups[group];
        const bool directed = g.directedAngle > 0 && b->GetPropertyMode(g.directedAngle) != 0
            && b->m_pPropertyValue[g.directedAngle] != nullptr;
        for (int i = 0; i < b->m_nNumBlob; ++i) {
            FittedShape shape{group, g.code, value(g.row, i), value(g.column, i), 0.0f, 0.0f, 0.0f, directed};
            if (g.code == 0x10) {
                shape.height = shape.width = 2.0f * value(g.height, i);
                if (shape.row == 0.0f || shape.column == 0.0f) continue;
            } else {
                shape.height = value(g.height, i);
                shape.width = value(g.width, i);
                if (shape.row == 0.0f || shape.column == 0.0f || shape.height == 0.0f || shape.width == 0.0f) continue;
            }
            shape.angle = value(directed ? g.directedAngle : g.angle, i);
            shapes << shape;
        }
    }
    return shapes;
}

QList<QPointF> CBlobImageWidgetOverlay::gravityCrosses() const
{
    QList<QPointF> crosses;
    CDtc_Blob* b = m_pAlgorithm;
    if (!b || (b->GetPropertyMode(6) == 0 && b->GetPropertyMode(7) == 0)) return crosses;
    for (int group = 0; group < 7; ++group)
        if (shapeGroupOn(group)) return crosses;
    const float* rows = b->m_pPropertyValue[6];
    const float* columns = b->m_pPropertyValue[7];
    for (int i = 0; i < b->m_nNumBlob; ++i)
        crosses << QPointF(columns ? columns[i] : 0.0f, rows ? rows[i] : 0.0f);
    return crosses;
}

void CBlobImageWidgetOverlay::drawOverlay(QPainter* painter, int& drawMode)
{
    if (!painter) return;
    CSensor* sensor = fw()->sensor();
    const bool runMode = sensor && sensor->sensorMode() == 3;
    if (m_bShowResultRoi && m_bEnabled && (runMode || drawMode != 3)) {
        const float s = getZoomFactor();
        const QPen pen(QColor(0, 255, 0, 255), 2);
        auto cross = [&](float x, float y) {
            painter->setPen(pen);
            painter->drawLine(QPointF(x + 3, y), QPointF(x - 3, y));
            painter->drawLine(QPointF(x, y + 3), QPointF(x, y - 3));
        };
        for (const FittedShape& shape : fittedShapes()) {
            const float x = (shape.column + 0.5f) * s, y = (shape.row + 0.5f) * s;
            CRoiUI region(3, shape.shapeCode, shape.directed);
            region.setROIColor(QColor(0, 255, 0, 255));
            const float w = shape.width * s, h = shape.height * s;
            const float degrees = (shape.group == 0 || shape.group == 4) ? 0.0f : float(RadToDeg(shape.angle));
            region.setRoiUICordinates(QRectF(x - w / 2, y - h / 2, w, h), degrees, true);
            region.drawROI(painter);
            cross(x, y);
        }
        for (const QPointF& p : gravityCrosses()) cross(float((p.x() + 0.5) * s), float((p.y() + 0.5) * s));
    }
    if (!m_bActive || !m_bEnabled) return;
    CRangeImageWidgetOverlay::drawOverlay(painter, drawMode);
}

void CBlobImageWidgetOverlay::setCenterCrossed(bool on)
{
    m_bCenterCrossed = on;
    if (CRoiUI* roi = roiAt(0)) roi->setTeachFailed(on);
}

// ================================================================== binarization tab

namespace {
const char* kBinContext = "CBlobDetectorBinarizationTab";
}

CBlobDetectorBinarizationTab::CBlobDetectorBinarizationTab(QWidget* parent) : QWidget(parent)
{
    fw()->registerLanguageSwitch(this);
    auto* grid = new QGridLayout(this);
    for (QLabel*& l : m_pLabels) l = new QLabel(this);
    m_pType = new QComboBox(this);
    m_pMin = new QSpinBox(this);
    m_pMax = new QSpinBox(this);
    m_pInvert = new QCheckBox(this);
    m_pPipette = new QPushButton(this);
    {
        const QPixmap icon = CCustomisationManager::getInstance()->getPixmap(QStringLiteral("pipette.png"));
        m_pPipette->setIcon(QIcon(icon));
        if (!icon.isNull()) m_pPipette->setIconSize(icon.size());
        m_pPipette->setFixedWidth(22);
    }
    m_pPolarity = new QComboBox(this);
    m_pBorder = new QCheckBox(this);
    m_pShape = new QComboBox(this);
    m_pOverlay = new QComboBox(this);
    m_pApplied = new QLabel(this);
    m_pHistogram = new CColorDisplayHistogram(this);
    m_pHistogram->hide();
    grid->addWidget(m_pLabels[0], 0, 0);
    grid->addWidget(m_pType, 0, 1, 1, 2);
    grid->addWidget(m_pLabels[1], 1, 0);
    grid->addWidget(m_pMin, 1, 1);
    grid->addWidget(m_pMax, 1, 2);
    grid->addWidget(m_pInvert, 1, 3);
    grid->addWidget(m_pPipette, 1, 4);
    grid->addWidget(m_pLabels[2], 2, 0);
    grid->addWidget(m_pPolarity, 2, 1, 1, 2);
    grid->addWidget(m_pLabels[3], 3, 0);
    grid->addWidget(m_pShape, 3, 1, 1, 2);
    grid->addWidget(m_pLabels[4], 4, 0);
    grid->addWidget(m_pOverlay, 4, 1, 1, 2);
    grid->addWidget(m_pLabels[5], 5, 0);
    grid->addWidget(m_pApplied, 5, 1, 1, 3);
    grid->addWidget(m_pBorder, 6, 0, 1, 3);
    grid->setRowStretch(7, 1);
    reloadString();
    auto emitChanged = [this] { emit dataChanged(); };
    connect(m_pType, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this] {
        onTypeChanged();
        emit dataChanged();
    });
    connect(m_pMin, &QSpinBox::editingFinished, this, emitChanged);
    connect(m_pMax, &QSpinBox::editingFinished, this, emitChanged);
    connect(m_pInvert, &QCheckBox::toggled, this, emitChanged);
    connect(m_pPolarity, QOverload<int>::of(&QComboBox::currentIndexChanged), this, emitChanged);
    connect(m_pBorder, &QCheckBox::stateChanged, this, emitChanged);
    // The next click on the image sets the threshold around its grey value.
    connect(m_pPipette, &QPushButton::clicked, this, [] {
        if (CBlobDetectorInfo* blob = currentBlob()) blob->setPipetteTarget(1);
    });
    connect(m_pShape, QOverload<int>::of(&QComboBox::currentIndexChanged), this, emitChanged);
    connect(m_pOverlay, QOverload<int>::of(&QComboBox::currentIndexChanged), this, emitChanged);
}

CBlobDetectorBinarizationTab::~CBlobDetectorBinarizationTab() { fw()->unregisterLanguageSwitch(this); }

void CBlobDetectorBinarizationTab::reloadString()
{
    static const char* const labels[] = {"m_Threshold", "m_Range", "m_Polarity", "m_Shape", "m_Overlay",
                                         "m_Applied threshold"};
    for (int i = 0; i < 6; ++i) m_pLabels[i]->setText(trIn(kBinContext, labels[i]));
    m_pInvert->setText(trIn(kBinContext, "m_Invert"));
    m_pBorder->setText(trIn(kBinContext, "m_Boundary Blobs"));
    setItems(m_pType, kBinContext, kThresholdKeys, 4);
    setItems(m_pPolarity, kBinContext, kPolarityKeys, 2);
    setItems(m_pShape, kBinContext, kShapeKeys, 3);
    setItems(m_pOverlay, kBinContext, kOverlayKeys, 4);
}

void CBlobDetectorBinarizationTab::updateEnabled()
{
    // The absolute range is edited for the absolute type, the offsets for the relative ones.
    const int type = m_pType->currentIndex();
    m_pMin->setEnabled(type != BLOB_THRESHOLD_DYNAMIC);
    m_pMax->setEnabled(type != BLOB_THRESHOLD_DYNAMIC);
    m_pInvert->setEnabled(type != BLOB_THRESHOLD_DYNAMIC);
    m_pPolarity->setEnabled(type == BLOB_THRESHOLD_DYNAMIC);
}

void CBlobDetectorBinarizationTab::onTypeChanged()
{
    const QSignalBlocker a(m_pMin), b(m_pMax);
    if (m_pType->currentIndex() == BLOB_THRESHOLD_ABSOLUTE) {
        m_pMin->setRange(0, 255);
        m_pMax->setRange(0, 255);
    } else {
        m_pMin->setRange(-255, 255);
        m_pMax->setRange(-255, 255);
    }
    updateEnabled();
}

void CBlobDetectorBinarizationTab::updateData(CDetectorInfo* info, bool resultOnly)
{
    auto* blob = qobject_cast<CBlobDetectorInfo*>(info);
    if (!blob) return;
    CDtc_Blob* b = blob->blob();
    m_pApplied->setText(QStringLiteral("%1 - %2%3")
                            .arg(b->m_nThresholdMin)
                            .arg(b->m_nThresholdMax)
                            .arg(b->m_bThresholdInvert ? QStringLiteral(" (") + trIn(kBinContext, "m_Invert") + QLatin1Char(')')
                                                       : QString()));
    if (resultOnly) return;
    const QSignalBlocker b1(m_pType), b2(m_pMin), b3(m_pMax), b4(m_pInvert), b5(m_pPolarity), b6(m_pShape),
        b7(m_pOverlay), b8(m_pBorder);
    m_pType->setCurrentIndex(qBound(0, b->m_nThresholdType, 3));
    onTypeChanged();
    const bool absolute = b->m_nThresholdType == BLOB_THRESHOLD_ABSOLUTE;
    m_pMin->setValue(absolute ? b->m_nThresholdAbsMin : b->m_nThresholdOffsetMin);
    m_pMax->setValue(absolute ? b->m_nThresholdAbsMax : b->m_nThresholdOffsetMax);
    m_pInvert->setChecked(absolute ? b->m_bThresholdAbsInvert : b->m_bThresholdOffsetInvert);
    m_pPolarity->setCurrentIndex(qBound(0, b->m_nPolarity, 1));
    m_pBorder->setChecked(b->m_bBorderBlobActive);
    m_pShape->setCurrentIndex(qBound(0, blob->shapeIndex(), 2));
    m_pOverlay->setCurrentIndex(qBound(0, blob->overlayMode(), 3));
}

void CBlobDetectorBinarizationTab::uploadData()
{
    CBlobDetectorInfo* blob = currentBlob();
    if (!blob) return;
    CDtc_Blob* b = blob->blob();
    b->m_nThresholdType = m_pType->currentIndex();
    if (b->m_nThresholdType == BLOB_THRESHOLD_ABSOLUTE) {
        b->m_nThresholdAbsMin = static_cast<unsigned char>(qBound(0, m_pMin->value(), 255));
        b->m_nThresholdAbsMax = static_cast<unsigned char>(qBound(0, m_pMax->value(), 255));
        b->m_bThresholdAbsInvert = m_pInvert->isChecked();
    } else if (b->m_nThresholdType != BLOB_THRESHOLD_DYNAMIC) {
        b->m_nThresholdOffsetMin = m_pMin->value();
        b->m_nThresholdOffsetMax = m_pMax->value();
        b->m_bThresholdOffsetInvert = m_pInvert->isChecked();
    }
    b->m_nPolarity = m_pPolarity->currentIndex();
    b->m_bBorderBlobActive = m_pBorder->isChecked();
    blob->setOverlayMode(m_pOverlay->currentIndex());
    const int shape = m_pShape->currentIndex();
    if (shape >= 0 && shape != blob->shapeIndex()) {
        blob->setShapeIndex(shape);
        CImageWidgetOverlay* overlay = blob->imageWidgetOverlay();
        CMainWindow* window = fw()->mainWindow();
        CImageWidget* widget = window && window->imageWindow() ? window->imageWindow()->imageWidget() : nullptr;
        if (overlay && widget) widget->changeROIShape(kShapeCodes[shape], 0);
    }
}

void CBlobDetectorBinarizationTab::restoreHistogram()
{
    if (m_bHistogramShown) m_pHistogram->show();
}

void CBlobDetectorBinarizationTab::hideHistogram()
{
    m_bHistogramShown = m_pHistogram->isVisible();
    m_pHistogram->hide();
}

void CBlobDetectorBinarizationTab::onShowFilterDefectWarning()
{
    // Defect features are seen best with the contour overlay.
    if (m_pOverlay->currentIndex() != 3) m_pOverlay->setCurrentIndex(3);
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
    for (const Page& page : pages()) m_pTabs->addTab(page.widget, trIn(kHostContext, page.titleKey));
    // The shape and test pages join only while a selected feature needs them.
    displayRectangle2(false);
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
    connectShapeRequests(m_pFilter);
    connectShapeRequests(m_pSorting);
    connect(m_pFilter, &CBlobDetectorFilterTab::showFilterDefectWarning, m_pBinarization,
            &CBlobDetectorBinarizationTab::onShowFilterDefectWarning);
    connect(m_pTabs, &QTabWidget::currentChanged, this, &CBlobDetectorWidget::onTabChanged);
}

CBlobDetectorWidget::~CBlobDetectorWidget() { fw()->unregisterLanguageSwitch(this); }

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
        if (at >= 0) m_pTabs->setTabText(at, trIn(kHostContext, page.titleKey));
    }
}

// A page asked for twice in a row is shown once; the next false hides it.
void CBlobDetectorWidget::displayTab(QWidget* page, const char* titleKey, bool show)
{
    const QSignalBlocker block(m_pTabs);
    const int at = m_pTabs->indexOf(page);
    if (show && at < 0) m_pTabs->insertTab(m_pTabs->count() + 1, page, trIn(kHostContext, titleKey));
    else if (!show && at >= 0) m_pTabs->removeTab(at);
}

void CBlobDetectorWidget::displayRectangle2(bool show) { displayTab(m_pRectangle2, "m_Rectangle2", show); }
void CBlobDetectorWidget::displayRectangle3(bool show) { displayTab(m_pRectangle3, "m_Rectangle3", show); }
void CBlobDetectorWidget::displayRectangle5Updated(bool show) { displayTab(m_pRectangle5, "m_Rectangle5", show); }
void CBlobDetectorWidget::displayCircle1Updated(bool show) { displayTab(m_pCircle1, "m_Circle1", show); }
void CBlobDetectorWidget::displayEllipse2Updated(bool show) { displayTab(m_pEllipse2, "m_Ellipse2", show); }
void CBlobDetectorWidget::displayDent1Updated(bool show) { displayTab(m_pDent1, "m_Dent1", show); }
void CBlobDetectorWidget::displayTest1Updated(bool show) { displayTab(m_pTest1, "m_Test1", show); }
void CBlobDetectorWidget::displayTest2Updated(bool show) { displayTab(m_pTest2, "m_Test2", show); }

void CBlobDetectorWidget::updateData(CDetectorInfo* info)
{
    const QString text = QStringLiteral("CBlobDetectorWidget::updateData(CDetectorInfo* detectorInfo)");
    CLogger::displayMessage(text, QStringLiteral("LOG_ENTER"));
    if (m_pInfo && m_pInfo != info)
        disconnect(m_pInfo, &CDetectorInfo::executionCompleted, this, &CBlobDetectorWidget::onExecutionCompleted);
    m_pInfo = info;
    if (info)
        connect(info, &CDetectorInfo::executionCompleted, this, &CBlobDetectorWidget::onExecutionCompleted,
                Qt::UniqueConnection);
    if (m_pChannelTab) m_pChannelTab->updateData(info, false);
    m_pBinarization->updateData(info, false);
    m_pFilter->updateData(info, false);
    m_pSorting->updateData(info, false);
    m_pRectangle2->updateData(info, false);
    m_pRectangle3->updateData(info, false);
    m_pRectangle5->updateData(info, false);
    m_pCircle1->updateData(info, false);
    m_pEllipse2->updateData(info, false);
    m_pDent1->updateData(info, false);
    m_pTest1->updateData(info, false);
    m_pTest2->updateData(info, false);
    m_pRectangle2->blockControlSignals(false);
    m_pRectangle3->blockControlSignals(false);
    m_pRectangle5->blockControlSignals(false);
    m_pCircle1->blockWidgetSignals(false);
    m_pEllipse2->blockWidgetSignals(false);
    m_pDent1->blockWidgetSignals(false);
    m_pTest1->blockControlSignals(false);
    m_pTest2->blockControlSignals(false);
    if (auto* blob = qobject_cast<CBlobDetectorInfo*>(info)) {
        const int index = blob->rememberedTabIndex();
        if (index >= 0 && index < m_pTabs->count()) m_pTabs->setCurrentIndex(index);
    }
    CLogger::displayMessage(text, QStringLiteral("LOG_EXIT"));
}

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
    if (!m_pInfo) return;
    disconnect(m_pInfo, &CDetectorInfo::executionCompleted, this, &CBlobDetectorWidget::onExecutionCompleted);
    m_pInfo = nullptr;
}

void CBlobDetectorWidget::updateHistogram(CDetectorInfo* info, CImage* image, CTransformation* pose)
{
    m_pBinarization->histogram()->updateHistogramCurveData(info, image, pose);
}

void CBlobDetectorWidget::onTabChanged()
{
    if (auto* blob = qobject_cast<CBlobDetectorInfo*>(m_pInfo)) blob->setRememberedTabIndex(m_pTabs->currentIndex());
}

void CBlobDetectorWidget::changed(QWidget* page)
{
    if (!m_pInfo) return;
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
    m_pInfo->execute();
}

void CBlobDetectorWidget::onChannelDataChanged()
{
    if (m_pChannelTab) changed(m_pChannelTab);
}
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

CBlobResultWidget::CBlobResultWidget(QWidget* parent) : QWidget(parent), m_pColumnFeatures(new int[MAX_COLUMNS]())
{
    m_pCaption = new QLabel(this);
    m_pCount = new QLineEdit(this);
    m_pCount->setReadOnly(true);
    m_pCount->setFixedWidth(50);
    m_pTable = new QTableWidget(this);
    m_pTable->setMinimumWidth(300);
    m_pTable->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pTable->setSelectionBehavior(QAbstractItemView::SelectRows);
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
    connect(m_pTable, &QTableWidget::cellPressed, this, &CBlobResultWidget::onCellClicked);
    fw()->registerLanguageSwitch(this);
}

CBlobResultWidget::~CBlobResultWidget()
{
    fw()->unregisterLanguageSwitch(this);
    delete[] m_pColumnFeatures;
}

void CBlobResultWidget::reloadString()
{
    m_pCaption->setText(trIn(kResultContext, "m_Number of blobs"));
    QStringList titles;
    for (int k = 0; k < m_pTable->columnCount() && k < MAX_COLUMNS; ++k)
        titles << CBlobDetectorInfo::blobFeatureDisplayName(m_pColumnFeatures[k]);
    if (!titles.isEmpty()) m_pTable->setHorizontalHeaderLabels(titles);
}

void CBlobResultWidget::updateResultData(CDetectorInfo* info)
{
    CDtc_Blob* b = algorithmOf(info);
    if (!b) return;
    auto* blob = static_cast<CBlobDetectorInfo*>(info);
    connect(blob, &CBlobDetectorInfo::highlightActiveBlobID, this, &CBlobResultWidget::onHighlightActiveBlobID,
            Qt::UniqueConnection);
    m_pInfo = info;
    const int n = b->m_nNumBlob;
    m_pCount->setText(QString::number(n));
    m_pTable->clear();
    m_pTable->setRowCount(qMax(0, n));
    std::fill(m_pColumnFeatures, m_pColumnFeatures + MAX_COLUMNS, 0);
    int columns = 0;
    QStringList titles;
    const int sorting = b->GetSortingProperty();
    if (sorting != 0) {
        m_pColumnFeatures[columns++] = sorting;
        titles << columnTitle(sorting);
    }
    for (int slot = 0; slot < CBlobDetectorInfo::MAX_FEATURES && columns < MAX_COLUMNS; ++slot) {
        const int id = blob->selectedFeature(slot);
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
            if (!values) continue;
            const float shown = CBlobDetectorInfo::blobValueToDisplayUnit(id, values[j]);
            const QString text = BlobPropertyDataType(id) == SI32 ? QString::number(static_cast<qint64>(shown))
                                                                  : QString::number(double(shown), 'g', 6);
            m_pTable->setItem(j, k, new QTableWidgetItem(text));
        }
    }
    if (blob->highlightedBlobIndex() >= 0 && n > 0) m_pTable->selectRow(blob->highlightedBlobIndex());
}

void CBlobResultWidget::onCellClicked(int row, int)
{
    CDtc_Blob* b = algorithmOf(m_pInfo);
    if (!b) return;
    auto* blob = static_cast<CBlobDetectorInfo*>(m_pInfo);
    b->HighlightBlob(row);
    blob->updateOverlayResultImage();
    blob->requestOverlayUpdate(7);
}

void CBlobResultWidget::onHighlightActiveBlobID()
{
    CDtc_Blob* b = algorithmOf(m_pInfo);
    if (!b) return;
    const int index = static_cast<CBlobDetectorInfo*>(m_pInfo)->highlightedBlobIndex();
    if (index >= 0 && b->m_nNumBlob > 0) m_pTable->selectRow(index);
}

// ================================================================== tool entry

namespace {
const char* kDescriptionKey = "m_Measure blob properties in the captured image";
}

CBlobDetector::CBlobDetector()
{
    fw()->registerLanguageSwitch(this);
    reloadString();
}

CBlobDetector::~CBlobDetector()
{
    fw()->unregisterLanguageSwitch(this);
    delete m_pWidget;
    delete m_pResultWidget;
}

bool CBlobDetector::activate()
{
    QJUi::openDetectorPage(QStringLiteral("ZcDetectorBlob_Bin.html"));
    return true;
}

bool CBlobDetector::deactivate()
{
    uploadData();
    return true;
}

QWidget* CBlobDetector::widget()
{
    if (!m_pWidget) {
        m_pWidget = new CBlobDetectorWidget();
        // The framework may have bound an instance before the host existed.
        if (m_pDetectorInfo) m_pWidget->updateData(m_pDetectorInfo);
    }
    return m_pWidget;
}

QString CBlobDetector::id() { return QStringLiteral("Navigatable.Detector.Blob"); }
int CBlobDetector::showDetectorList() { return 1; }

void CBlobDetector::uploadData()
{
    if (m_pWidget) m_pWidget->uploadData();
}

QString CBlobDetector::detectorName() { return QStringLiteral("Blob"); }
QString CBlobDetector::description() { return m_strDescription; }
QString CBlobDetector::iconFilePath() { return QStringLiteral("Blob.png"); }

QWidget* CBlobDetector::resultWidget()
{
    if (!m_pResultWidget) m_pResultWidget = new CBlobResultWidget();
    return m_pResultWidget;
}

void CBlobDetector::showResultHelp()
{
    QJUi::showSensorResultHelp();
}

void CBlobDetector::updateData(CDetectorInfo* info)
{
    if (m_pWidget) m_pWidget->updateData(info);
}

void CBlobDetector::disconnectSignal()
{
    if (m_pWidget) m_pWidget->disconnectInfo();
}

void CBlobDetector::reloadString() { m_strDescription = QCoreApplication::translate("QApplication", kDescriptionKey); }
