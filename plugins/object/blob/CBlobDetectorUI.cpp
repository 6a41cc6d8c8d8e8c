#include "CBlobDetectorUI.h"

#include "BlobCatalogue.h"
#include "CBlobDetectorInfo.h"
#include "CBlobShapeFitTabs.h"
#include "InstanceFormats.h"
#include "DetectorPages.h"

#include <CChannelSelectionTab.h>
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
#include <Dtc_Blob.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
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
    m_pPolarity = new QComboBox(this);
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
    grid->addWidget(m_pLabels[2], 2, 0);
    grid->addWidget(m_pPolarity, 2, 1, 1, 2);
    grid->addWidget(m_pLabels[3], 3, 0);
    grid->addWidget(m_pShape, 3, 1, 1, 2);
    grid->addWidget(m_pLabels[4], 4, 0);
    grid->addWidget(m_pOverlay, 4, 1, 1, 2);
    grid->addWidget(m_pLabels[5], 5, 0);
    grid->addWidget(m_pApplied, 5, 1, 1, 3);
    grid->setRowStretch(6, 1);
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
        b7(m_pOverlay);
    m_pType->setCurrentIndex(qBound(0, b->m_nThresholdType, 3));
    onTypeChanged();
    const bool absolute = b->m_nThresholdType == BLOB_THRESHOLD_ABSOLUTE;
    m_pMin->setValue(absolute ? b->m_nThresholdAbsMin : b->m_nThresholdOffsetMin);
    m_pMax->setValue(absolute ? b->m_nThresholdAbsMax : b->m_nThresholdOffsetMax);
    m_pInvert->setChecked(absolute ? b->m_bThresholdAbsInvert : b->m_bThresholdOffsetInvert);
    m_pPolarity->setCurrentIndex(qBound(0, b->m_nPolarity, 1));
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

// ================================================================== filter tab

namespace {
const char* kFilterContext = "CBlobDetectorFilterTab";
}

CBlobDetectorFilterTab::CBlobDetectorFilterTab(QWidget* parent) : QWidget(parent)
{
    fw()->registerLanguageSwitch(this);
    auto* grid = new QGridLayout(this);
    for (QLabel*& l : m_pLabels) l = new QLabel(this);
    m_pCountActive = new QCheckBox(this);
    m_pCountMin = new QSpinBox(this);
    m_pCountMax = new QSpinBox(this);
    m_pCountMin->setRange(0, MAX_NUM_BLOB);
    m_pCountMax->setRange(0, MAX_NUM_BLOB);
    m_pBorder = new QCheckBox(this);
    m_pSorting = new QComboBox(this);
    m_pOrder = new QComboBox(this);
    grid->addWidget(m_pCountActive, 0, 0);
    grid->addWidget(m_pCountMin, 0, 1);
    grid->addWidget(m_pCountMax, 0, 2);
    grid->addWidget(m_pBorder, 0, 3);
    grid->addWidget(m_pLabels[0], 1, 0);
    grid->addWidget(m_pSorting, 1, 1, 1, 2);
    grid->addWidget(m_pOrder, 1, 3);
    grid->addWidget(m_pLabels[1], 2, 0);
    grid->addWidget(m_pLabels[2], 2, 1);
    grid->addWidget(m_pLabels[3], 2, 2);
    grid->addWidget(m_pLabels[4], 2, 3);
    for (int r = 0; r < ROWS; ++r) {
        m_pFeature[r] = new QComboBox(this);
        m_pFeatureMin[r] = new QDoubleSpinBox(this);
        m_pFeatureMax[r] = new QDoubleSpinBox(this);
        for (QDoubleSpinBox* box : {m_pFeatureMin[r], m_pFeatureMax[r]}) {
            box->setRange(-1e9, 1e9);
            box->setDecimals(3);
        }
        m_pFeatureFilter[r] = new QCheckBox(this);
        grid->addWidget(m_pFeature[r], 3 + r, 0);
        grid->addWidget(m_pFeatureMin[r], 3 + r, 1);
        grid->addWidget(m_pFeatureMax[r], 3 + r, 2);
        grid->addWidget(m_pFeatureFilter[r], 3 + r, 3);
    }
    grid->setRowStretch(3 + ROWS, 1);
    reloadString();
    auto emitChanged = [this] { emit dataChanged(); };
    connect(m_pCountActive, &QCheckBox::toggled, this, emitChanged);
    connect(m_pCountMin, &QSpinBox::editingFinished, this, emitChanged);
    connect(m_pCountMax, &QSpinBox::editingFinished, this, emitChanged);
    connect(m_pBorder, &QCheckBox::toggled, this, emitChanged);
    connect(m_pSorting, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this] {
        announceShapeFitTabs();
        emit dataChanged();
    });
    connect(m_pOrder, QOverload<int>::of(&QComboBox::currentIndexChanged), this, emitChanged);
    for (int r = 0; r < ROWS; ++r) {
        connect(m_pFeature[r], QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this, r] {
            if (BlobCatalogue::isDefectFeature(m_pFeature[r]->currentData().toInt())) emit showFilterDefectWarning();
            announceShapeFitTabs();
            emit dataChanged();
        });
        connect(m_pFeatureMin[r], &QDoubleSpinBox::editingFinished, this, emitChanged);
        connect(m_pFeatureMax[r], &QDoubleSpinBox::editingFinished, this, emitChanged);
        connect(m_pFeatureFilter[r], &QCheckBox::toggled, this, emitChanged);
    }
}

CBlobDetectorFilterTab::~CBlobDetectorFilterTab() { fw()->unregisterLanguageSwitch(this); }

void CBlobDetectorFilterTab::fillFeatureLists()
{
    QList<QComboBox*> lists{m_pSorting};
    for (QComboBox* box : m_pFeature) lists << box;
    for (QComboBox* box : lists) {
        const QSignalBlocker block(box);
        const int id = box->currentData().toInt();
        box->clear();
        for (int f : BlobCatalogue::displayOrder()) {
            const QString abbreviation = CBlobDetectorInfo::featureGroupAbbreviation(f);
            const QString name = CBlobDetectorInfo::featureName(f);
            box->addItem(abbreviation.isEmpty() ? name : abbreviation + QLatin1Char(' ') + name, f);
        }
        box->setCurrentIndex(qMax(0, box->findData(id)));
    }
}

void CBlobDetectorFilterTab::reloadString()
{
    m_pCountActive->setText(trIn(kFilterContext, "m_Number of blobs"));
    m_pBorder->setText(trIn(kFilterContext, "m_Border blobs"));
    static const char* const labels[] = {"m_Sorting", "m_Feature", "m_Minimum", "m_Maximum", "m_Filter"};
    for (int i = 0; i < 5; ++i) m_pLabels[i]->setText(trIn(kFilterContext, labels[i]));
    for (QCheckBox* box : m_pFeatureFilter) box->setText(QString());
    setItems(m_pOrder, kFilterContext, kOrderKeys, 2);
    fillFeatureLists();
}

void CBlobDetectorFilterTab::updateData(CDetectorInfo* info, bool resultOnly)
{
    auto* blob = qobject_cast<CBlobDetectorInfo*>(info);
    if (!blob || resultOnly) return;
    CDtc_Blob* b = blob->blob();
    QList<QObject*> widgets{m_pCountActive, m_pCountMin, m_pCountMax, m_pBorder, m_pSorting, m_pOrder};
    for (int r = 0; r < ROWS; ++r) widgets << m_pFeature[r] << m_pFeatureMin[r] << m_pFeatureMax[r] << m_pFeatureFilter[r];
    for (QObject* w : widgets) w->blockSignals(true);
    m_pCountActive->setChecked(b->m_bNumBlobActive);
    m_pCountMin->setValue(b->m_nNumBlobMin);
    m_pCountMax->setValue(b->m_nNumBlobMax);
    m_pBorder->setChecked(b->m_bBorderBlobActive);
    m_pSorting->setCurrentIndex(qMax(0, m_pSorting->findData(b->GetSortingProperty())));
    m_pOrder->setCurrentIndex(qBound(0, b->m_nSortingOrder, 1));
    // The rows show the non-zero selected features in slot order.
    int row = 0;
    for (int slot = 0; slot < CBlobDetectorInfo::MAX_FEATURES && row < ROWS; ++slot) {
        const int id = blob->selectedFeature(slot);
        if (id <= 0) continue;
        m_pFeature[row]->setCurrentIndex(qMax(0, m_pFeature[row]->findData(id)));
        m_pFeatureMin[row]->setValue(CBlobDetectorInfo::toDisplayUnit(id, b->m_fRangeMin[id]));
        m_pFeatureMax[row]->setValue(CBlobDetectorInfo::toDisplayUnit(id, b->m_fRangeMax[id]));
        m_pFeatureFilter[row]->setChecked(b->GetPropertyMode(id) == 2);
        ++row;
    }
    for (; row < ROWS; ++row) {
        m_pFeature[row]->setCurrentIndex(0);
        m_pFeatureMin[row]->setValue(0);
        m_pFeatureMax[row]->setValue(100);
        m_pFeatureFilter[row]->setChecked(false);
    }
    for (QObject* w : widgets) w->blockSignals(false);
    announceShapeFitTabs();
}

void CBlobDetectorFilterTab::announceShapeFitTabs()
{
    bool group[8] = {};
    QList<int> ids{m_pSorting->currentData().toInt()};
    for (QComboBox* box : m_pFeature) ids << box->currentData().toInt();
    for (int id : qAsConst(ids))
        if (BlobCatalogue::needsShapeFitTab(id) && BlobCatalogue::groupOf(id) >= 0) group[BlobCatalogue::groupOf(id)] = true;
    emit circle1Updated(group[4]);
    emit ellipse2Updated(group[6]);
    emit dent1Updated(group[7]);
}

void CBlobDetectorFilterTab::uploadData()
{
    CBlobDetectorInfo* blob = currentBlob();
    if (!blob) return;
    CDtc_Blob* b = blob->blob();
    b->m_bNumBlobActive = m_pCountActive->isChecked();
    b->m_nNumBlobMin = m_pCountMin->value();
    b->m_nNumBlobMax = m_pCountMax->value();
    b->m_bBorderBlobActive = m_pBorder->isChecked();
    b->SetSortingProperty(m_pSorting->currentData().toInt());
    b->m_nSortingOrder = m_pOrder->currentIndex();
    // The features the rows no longer show are switched off.
    for (int slot = 0; slot < CBlobDetectorInfo::MAX_FEATURES; ++slot) {
        const int id = blob->selectedFeature(slot);
        if (id > 0) blob->setFeatureMode(id, 0);
        blob->setSelectedFeature(slot, 0);
    }
    int count = 0;
    for (int r = 0; r < ROWS; ++r) {
        const int id = m_pFeature[r]->currentData().toInt();
        if (id <= 0) continue;
        blob->setSelectedFeature(count++, id);
        b->m_fRangeMin[id] = CBlobDetectorInfo::fromDisplayUnit(id, float(m_pFeatureMin[r]->value()));
        b->m_fRangeMax[id] = CBlobDetectorInfo::fromDisplayUnit(id, float(m_pFeatureMax[r]->value()));
        blob->setFeatureMode(id, m_pFeatureFilter[r]->isChecked() ? 2 : 1);
    }
    blob->setSelectedFeatureCount(count);
    blob->modifyResultInfo(0, true);
}

void CBlobDetectorFilterTab::showEvent(QShowEvent* event)
{
    fw()->setHelp(QStringLiteral("ZcDetectorBlob_Filter.html"));
    QWidget::showEvent(event);
}

// ================================================================== tab host

namespace {
const char* kHostContext = "CBlobDetectorWidget";
}

CBlobDetectorWidget::CBlobDetectorWidget(QWidget* parent) : QWidget(parent)
{
    fw()->registerLanguageSwitch(this);
    setFixedHeight(240);
    setMinimumWidth(400);
    auto* layout = new QHBoxLayout(this);
    m_pTabs = new QTabWidget(this);
    layout->addWidget(m_pTabs);
    CSensorType* type = fw()->sensorType();
    if (type && type->isColorSensor()) {
        m_pChannelTab = new CChannelSelectionTab();
        m_pTabs->addTab(m_pChannelTab, QString());
        connect(m_pChannelTab, &CChannelSelectionTab::dataChanged, this, &CBlobDetectorWidget::onChannelDataChanged);
    }
    m_pBinarization = new CBlobDetectorBinarizationTab();
    m_pFilter = new CBlobDetectorFilterTab();
    m_pTabs->addTab(m_pBinarization, QString());
    m_pTabs->addTab(m_pFilter, QString());
    // The shape-fit tabs join only while a chosen feature needs them.
    m_pCircle1 = new CBlobDetectorCircle1Tab(this);
    m_pEllipse2 = new CBlobDetectorEllipse2Tab(this);
    m_pDent1 = new CBlobDetectorDent1Tab(this);
    for (QWidget* tab : {static_cast<QWidget*>(m_pCircle1), static_cast<QWidget*>(m_pEllipse2), static_cast<QWidget*>(m_pDent1)})
        tab->hide();
    m_pTabs->setCurrentIndex(0);
    connect(m_pCircle1, &CBlobDetectorCircle1Tab::dataChanged, this, &CBlobDetectorWidget::onDataChangedCircle1Tab);
    connect(m_pEllipse2, &CBlobDetectorEllipse2Tab::dataChanged, this, &CBlobDetectorWidget::onDataChangedEllipse2Tab);
    connect(m_pDent1, &CBlobDetectorDent1Tab::dataChanged, this, &CBlobDetectorWidget::onDataChangedDent1Tab);
    connect(m_pFilter, &CBlobDetectorFilterTab::circle1Updated, this, &CBlobDetectorWidget::displayCircle1Updated);
    connect(m_pFilter, &CBlobDetectorFilterTab::ellipse2Updated, this, &CBlobDetectorWidget::displayEllipse2Updated);
    connect(m_pFilter, &CBlobDetectorFilterTab::dent1Updated, this, &CBlobDetectorWidget::displayDent1Updated);
    connect(m_pTabs, &QTabWidget::currentChanged, this, &CBlobDetectorWidget::onTabChanged);
    connect(m_pBinarization, &CBlobDetectorBinarizationTab::dataChanged, this,
            &CBlobDetectorWidget::onDataChangedBinarizationTab);
    connect(m_pFilter, &CBlobDetectorFilterTab::dataChanged, this, &CBlobDetectorWidget::onDataChangedFilterTab);
    connect(m_pFilter, &CBlobDetectorFilterTab::showFilterDefectWarning, m_pBinarization,
            &CBlobDetectorBinarizationTab::onShowFilterDefectWarning);
    reloadString();
}

CBlobDetectorWidget::~CBlobDetectorWidget() { fw()->unregisterLanguageSwitch(this); }

void CBlobDetectorWidget::reloadString()
{
    int index = 0;
    if (m_pChannelTab) m_pTabs->setTabText(index++, trIn(kHostContext, "m_Channel"));
    m_pTabs->setTabText(index++, trIn(kHostContext, "m_Binarization"));
    m_pTabs->setTabText(index, trIn(kHostContext, "m_Filter"));
    const std::pair<QWidget*, const char*> fits[] = {{m_pCircle1, "m_Circle1"}, {m_pEllipse2, "m_Ellipse2"}, {m_pDent1, "m_Dent1"}};
    for (const auto& fit : fits) {
        const int at = m_pTabs->indexOf(fit.first);
        if (at >= 0) m_pTabs->setTabText(at, trIn(kHostContext, fit.second));
    }
}

void CBlobDetectorWidget::displayTab(QWidget* tab, const char* titleKey, bool show)
{
    const QSignalBlocker block(m_pTabs);
    const int at = m_pTabs->indexOf(tab);
    if (show && at < 0) m_pTabs->addTab(tab, trIn(kHostContext, titleKey));
    else if (!show && at >= 0) m_pTabs->removeTab(at);
}

void CBlobDetectorWidget::displayCircle1Updated(bool show) { displayTab(m_pCircle1, "m_Circle1", show); }
void CBlobDetectorWidget::displayEllipse2Updated(bool show) { displayTab(m_pEllipse2, "m_Ellipse2", show); }
void CBlobDetectorWidget::displayDent1Updated(bool show) { displayTab(m_pDent1, "m_Dent1", show); }

void CBlobDetectorWidget::updateData(CDetectorInfo* info)
{
    const QString text = QStringLiteral("CBlobDetectorWidget::updateData(CDetectorInfo* detectorInfo)");
    CLogger::logMessage(text, QStringLiteral("LOG_ENTER"));
    if (m_pInfo && m_pInfo != info)
        disconnect(m_pInfo, &CDetectorInfo::executionCompleted, this, &CBlobDetectorWidget::onExecutionCompleted);
    m_pInfo = info;
    if (info)
        connect(info, &CDetectorInfo::executionCompleted, this, &CBlobDetectorWidget::onExecutionCompleted,
                Qt::UniqueConnection);
    if (m_pChannelTab) m_pChannelTab->updateData(info, false);
    m_pBinarization->updateData(info, false);
    m_pFilter->updateData(info, false);
    m_pCircle1->updateData(info, false);
    m_pEllipse2->updateData(info, false);
    m_pDent1->updateData(info, false);
    m_pCircle1->blockWidgetSignals(false);
    m_pEllipse2->blockWidgetSignals(false);
    m_pDent1->blockWidgetSignals(false);
    if (auto* blob = qobject_cast<CBlobDetectorInfo*>(info)) {
        const QSignalBlocker block(m_pTabs);
        const int index = blob->currentTabIndex();
        if (index >= 0 && index < m_pTabs->count()) m_pTabs->setCurrentIndex(index);
    }
    CLogger::logMessage(text, QStringLiteral("LOG_EXIT"));
}

void CBlobDetectorWidget::uploadData()
{
    if (!m_pInfo) return;
    if (m_pChannelTab) m_pChannelTab->uploadData();
    m_pBinarization->uploadData();
    m_pFilter->uploadData();
    m_pCircle1->uploadData();
    m_pEllipse2->uploadData();
    m_pDent1->uploadData();
}

void CBlobDetectorWidget::disconnectSignal()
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
    if (auto* blob = qobject_cast<CBlobDetectorInfo*>(m_pInfo)) blob->setCurrentTabIndex(m_pTabs->currentIndex());
}

void CBlobDetectorWidget::changed(QWidget* tab)
{
    if (!m_pInfo) return;
    if (tab == m_pChannelTab) m_pChannelTab->uploadData();
    else if (tab == m_pBinarization) m_pBinarization->uploadData();
    else if (tab == m_pFilter) m_pFilter->uploadData();
    else if (tab == m_pCircle1) m_pCircle1->uploadData();
    else if (tab == m_pEllipse2) m_pEllipse2->uploadData();
    else if (tab == m_pDent1) m_pDent1->uploadData();
    markJobChanged();
    m_pInfo->execute();
}

void CBlobDetectorWidget::onChannelDataChanged() { changed(m_pChannelTab); }
void CBlobDetectorWidget::onDataChangedBinarizationTab() { changed(m_pBinarization); }
void CBlobDetectorWidget::onDataChangedFilterTab() { changed(m_pFilter); }
void CBlobDetectorWidget::onDataChangedCircle1Tab() { changed(m_pCircle1); }
void CBlobDetectorWidget::onDataChangedEllipse2Tab() { changed(m_pEllipse2); }
void CBlobDetectorWidget::onDataChangedDent1Tab() { changed(m_pDent1); }

void CBlobDetectorWidget::onExecutionCompleted()
{
    if (!m_pInfo) return;
    if (m_pChannelTab) m_pChannelTab->updateData(m_pInfo, true);
    m_pBinarization->updateData(m_pInfo, true);
    m_pFilter->updateData(m_pInfo, true);
    m_pCircle1->updateData(m_pInfo, true);
    m_pEllipse2->updateData(m_pInfo, true);
    m_pDent1->updateData(m_pInfo, true);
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
}

CBlobResultWidget::CBlobResultWidget(QWidget* parent) : QWidget(parent)
{
    fw()->registerLanguageSwitch(this);
    auto* layout = new QVBoxLayout(this);
    m_pTable = new QTableWidget(this);
    m_pTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pTable->verticalHeader()->hide();
    layout->addWidget(m_pTable);
    reloadString();
}

CBlobResultWidget::~CBlobResultWidget() { fw()->unregisterLanguageSwitch(this); }

void CBlobResultWidget::reloadString()
{
    if (m_pInfo) updateResultData(m_pInfo);
}

void CBlobResultWidget::updateResultData(CDetectorInfo* info)
{
    auto* blob = qobject_cast<CBlobDetectorInfo*>(info);
    m_pInfo = blob;
    m_pTable->clear();
    m_pTable->setRowCount(0);
    m_pTable->setColumnCount(0);
    if (!blob) return;
    CDtc_Blob* b = blob->blob();
    QList<int> ids;
    const int sorting = b->GetSortingProperty();
    if (sorting > 0 && sorting < CBlobDetectorInfo::PROPERTY_COUNT) ids << sorting;
    for (int slot = 0; slot < blob->selectedFeatureCount(); ++slot) {
        const int id = blob->selectedFeature(slot);
        if (id > 0 && !ids.contains(id) && b->GetPropertyMode(id) != 0) ids << id;
    }
    QStringList titles{trIn(kResultContext, "m_Blob")};
    for (int id : qAsConst(ids)) {
        const QString abbreviation = CBlobDetectorInfo::featureGroupAbbreviation(id);
        titles << (abbreviation.isEmpty() ? QString() : abbreviation + QLatin1Char(' ')) + CBlobDetectorInfo::featureName(id);
    }
    const int rows = qMax(0, b->m_nNumBlob);
    m_pTable->setColumnCount(titles.size());
    m_pTable->setHorizontalHeaderLabels(titles);
    m_pTable->setRowCount(rows);
    for (int r = 0; r < rows; ++r) {
        m_pTable->setItem(r, 0, new QTableWidgetItem(QString::number(r + 1)));
        for (int c = 0; c < ids.size(); ++c) {
            const float* v = b->m_pPropertyValue[ids.at(c)];
            const QString text = v ? QString::number(double(CBlobDetectorInfo::toDisplayUnit(ids.at(c), v[r])), 'g', 6)
                                   : QString();
            m_pTable->setItem(r, c + 1, new QTableWidgetItem(text));
        }
    }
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
    if (m_pWidget) m_pWidget->disconnectSignal();
}

void CBlobDetector::reloadString() { m_strDescription = QCoreApplication::translate("QApplication", kDescriptionKey); }
