/*
 * Lets the user edit the threshold range, its inversion, the region shape and the free-shape mask
 * of a range detector. updateData() copies an instance's values into the widgets with their
 * signals blocked, and uploadData() writes the widgets back to the current detector. User edits
 * arrive through the slots, which adjust the overlay or detector and mostly end in dataChanged().
 * Mask editing works on the overlay's region first, then copies the mask to the algorithm's region
 * and runs the detector again. The shape list's order is shared by the code table, the text keys
 * and the index handed to the instance.
 */
#include "CRangeDetectorParamTab.h"

#include <InstanceSupport.h>

#include "ByteForms.h"
#include "CRangeDetectorInfo.h"
#include "RangeUiSupport.h"

#include <CCapability.h>
#include <CDetectorInfo.h>
#include <CDoubleThresholdF.h>
#include <CImageWidget.h>
#include <CImageWidgetOverlay.h>
#include <CJob.h>
#include <CJobPropertyMap.h>
#include <CMainWindow.h>
#include <CPatternMaskingDialog.h>
#include <CResultBar.h>
#include <CRoiUI.h>
#include <CSensor.h>
#include <Detector.h>
#include <Roi.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

using namespace RangeUi;

namespace {

using PluginKit::currentDetector;

// Without a property map this gives -1 for every key, so "None" and "SelectedPixels" become equal
// and onMaskOverlayChanged() then switches the overlay off.
int overlayMaskType(const char* key)
{
    CJobPropertyMap* map = fw()->jobPropertyMap();
    return map ? map->getIntValue(QStringLiteral("OverlayMask"), QString::fromLatin1(key), -1) : -1;
}

// Indexed by shape list position, so the order must match kShapeKeys and
// CRangeDetectorInfo::shapeIndex(). The free shape stays last because a barred list is made by
// taking just the first two entries.
const unsigned char kShapeCodes[] = {PluginKit::SHAPE_RECTANGLE, PluginKit::SHAPE_CIRCLE, PluginKit::SHAPE_FREE};

const char* const kShapeKeys[] = {"m_Rectangle", "m_Circle", "m_Free shape"};

} // namespace

CRangeDetectorParamTab::CRangeDetectorParamTab(QWidget* parent, const CRangeDetectorWords& words, const char* context)
    : QWidget(parent), m_words(words), m_context(context)
{
    CCapability* caps = fw()->capabilityTable();
    // Only the value 2 bars the free shape; with no capability table it stays available.
    m_bFreeShapeBarred = caps && caps->freeShapeCapability() == 2;

    m_pRange = new CDoubleThresholdF(this, true, false);
    m_pShapeLabel = new QLabel(this);
    m_pShape = new QComboBox(this);
    const int shapes = m_bFreeShapeBarred ? 2 : 3;
    // Items start without text, which reloadString() fills in at the end of the constructor. The
    // region code travels as item data, and onShapeChanged() reads it from there.
    for (int i = 0; i < shapes; ++i) m_pShape->addItem(QString(), int(kShapeCodes[i]));
    m_pMaskOverlay = new QCheckBox(this);
    m_pEditMask = new QPushButton(this);
    if (m_bFreeShapeBarred) {
        m_pMaskOverlay->hide();
        m_pEditMask->hide();
    }
    fw()->registerLanguageSwitch(this);

    // The blockers live until the constructor returns, so they also cover the reloadString() call
    // made after the connections.
    const QSignalBlocker blockRange(m_pRange);
    const QSignalBlocker blockShape(m_pShape);
    const QSignalBlocker blockMask(m_pMaskOverlay);

    m_pRange->setRange(0, 100);
    m_pRange->setSingleStep(1);
    m_pRange->setValues(50, 100, false);
    // at least 120 px, wider where a language's texts need it
    m_pShape->setMinimumWidth(120);
    m_pShape->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_pEditMask->setMinimumWidth(120);
    m_pEditMask->setEnabled(false);
    m_pMaskOverlay->setEnabled(false);

    auto* column = new QVBoxLayout();
    column->addWidget(m_pRange);
    column->addSpacing(10);
    auto* shapeColumn = new QVBoxLayout();
    shapeColumn->setSpacing(0);
    shapeColumn->setContentsMargins(0, 0, 0, 0);
    shapeColumn->addWidget(m_pShapeLabel, 0, Qt::AlignLeft);
    shapeColumn->addSpacing(7);
    shapeColumn->addWidget(m_pShape, 0, Qt::AlignLeft);
    shapeColumn->addStretch(2);
    column->addLayout(shapeColumn);
    column->addSpacing(10);
    auto* maskRow = new QHBoxLayout();
    maskRow->addWidget(m_pEditMask);
    maskRow->addWidget(m_pMaskOverlay);
    maskRow->addStretch();
    column->addLayout(maskRow);
    column->addStretch();
    auto* outer = new QHBoxLayout(this);
    outer->addLayout(column);
    outer->addStretch();
    setMinimumWidth(400);

    connect(m_pRange, &CDoubleThresholdF::rangeInverted, this, &CRangeDetectorParamTab::onThresholdRangeInverted);
    connect(m_pRange, &CDoubleThresholdF::dataChanged, this, &CRangeDetectorParamTab::onThresholdValueChanged);
    connect(m_pShape, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &CRangeDetectorParamTab::onShapeChanged);
    // With the free shape barred both mask widgets are hidden, so their slots are left
    // unconnected.
    if (!m_bFreeShapeBarred) {
        connect(m_pMaskOverlay, &QCheckBox::stateChanged, this, &CRangeDetectorParamTab::onMaskOverlayChanged);
        connect(m_pEditMask, &QPushButton::clicked, this, &CRangeDetectorParamTab::onEditMask);
    }
    reloadString();
}

// Undoes the constructor's registration, so the language switch keeps no pointer to a deleted tab.
CRangeDetectorParamTab::~CRangeDetectorParamTab() { fw()->unregisterLanguageSwitch(this); }

QString CRangeDetectorParamTab::tr2(const char* key) const { return QCoreApplication::translate(m_context, key); }

bool CRangeDetectorParamTab::freeShapeBarred() const { return m_bFreeShapeBarred; }

// Does nothing until updateData() has supplied an instance with an overlay. The bar takes whole
// numbers, so a minimum of 49.8 is shown there as 49, while uploadData() still stores the
// unrounded value.
void CRangeDetectorParamTab::setResultBarRange()
{
    if (!m_pInfo || !m_pInfo->imageWidgetOverlay()) return;
    if (CResultBar* bar = m_pInfo->imageWidgetOverlay()->resultBar(0))
        bar->setThresholdRange(int(m_pRange->minimumValue()), int(m_pRange->maximumValue()));
}

void CRangeDetectorParamTab::updateData(CDetectorInfo* info, bool resultOnly)
{
    // Filling the widgets must not look like a user edit: unblocked, setCurrentIndex() would reach
    // onShapeChanged(), change the region on the image and emit dataChanged().
    const QSignalBlocker blockRange(m_pRange);
    const QSignalBlocker blockShape(m_pShape);
    const QSignalBlocker blockMask(m_pMaskOverlay);
    // Stored before the early return, so passing null also makes the tab forget its former
    // instance.
    m_pInfo = info;
    CDetector* d = info ? info->detector() : nullptr;
    if (!d) return;
    m_pRange->setResult(float(d->m_dResult));
    // After a plain run only the measured value is refreshed; the thresholds and shape in the
    // widgets stay as they are.
    if (resultOnly) return;
    m_pRange->setValues(float(d->m_dResultMin), float(d->m_dResultMax), false);
    m_pRange->setInvert(d->m_bInvert);
    CImageWidgetOverlay* overlay = info->imageWidgetOverlay();
    CRoiUI* roi = overlay ? overlay->roiAt(0) : nullptr;
    // With no overlay or no region the tab falls back to the rectangle.
    const unsigned char code = roi ? roi->getShape() : static_cast<unsigned char>(PluginKit::SHAPE_RECTANGLE);
    int index = 0;
    // A barred list has no entry 2, so a free-shape region then shows as index 0 and the mask
    // widgets stay disabled.
    if (code == PluginKit::SHAPE_FREE && !m_bFreeShapeBarred) index = 2;
    else if (code == PluginKit::SHAPE_CIRCLE) index = 1;
    m_pEditMask->setEnabled(index == 2);
    m_pMaskOverlay->setEnabled(index == 2);
    // Only mirrors the overlay's present state: signals are blocked, so onMaskOverlayChanged()
    // doesn't run and the overlay's colour table is untouched.
    m_pMaskOverlay->setChecked(overlay && overlay->getMaskOverlayType() == overlayMaskType("SelectedPixels")
                               && code == PluginKit::SHAPE_FREE);
    m_pShape->setCurrentIndex(index);
    setResultBarRange();
}

void CRangeDetectorParamTab::uploadData()
{
    auto* info = qobject_cast<CRangeDetectorInfo*>(currentDetector());
    // Only an instance of this tab's detector takes its values.
    if (!info || info->handlerId() != QLatin1String(m_words.row.id)) return;
    CDetector* d = info->detector();
    d->m_dResultMin = m_pRange->minimumValue();
    d->m_dResultMax = m_pRange->maximumValue();
    d->m_bInvert = m_pRange->isInverted();
    // An empty selection gives currentIndex() -1, which is stored as 0, the rectangle.
    info->setShapeIndex(qMax(0, m_pShape->currentIndex()));
}

void CRangeDetectorParamTab::onDataChangedThresholdMinMax() { emit dataChanged(); }

void CRangeDetectorParamTab::onThresholdValueChanged()
{
    setResultBarRange();
    emit dataChanged();
}

void CRangeDetectorParamTab::onThresholdRangeInverted(bool invert)
{
    auto* info = qobject_cast<CRangeDetectorInfo*>(currentDetector());
    // The flag goes into the detector before dataChanged() is emitted, so listeners already find
    // the new value there.
    if (info && info->handlerId() == QLatin1String(m_words.row.id)) info->detector()->m_bInvert = invert;
    emit dataChanged();
}

void CRangeDetectorParamTab::onShapeChanged()
{
    const unsigned char code = static_cast<unsigned char>(m_pShape->currentData().toInt());
    // The region changes shape before the mask widgets follow, because ticking the box below may
    // run onMaskOverlayChanged() at once.
    if (CImageWidget* widget = imageWidget()) widget->changeROIShape(code, 0);
    if (code == PluginKit::SHAPE_FREE) {
        m_pEditMask->setEnabled(true);
        m_pMaskOverlay->setEnabled(true);
        m_pMaskOverlay->setChecked(true);
        fw()->setHelp(QStringLiteral("ZcEditROI.html"));
    } else {
        m_pEditMask->setEnabled(false);
        m_pMaskOverlay->setEnabled(false);
        m_pMaskOverlay->setChecked(false);
    }
    fw()->updateFlashInfo();
    emit dataChanged();
}

void CRangeDetectorParamTab::onMaskOverlayChanged(int state)
{
    const int none = overlayMaskType("None");
    // Any state but fully checked counts as "None". The last argument below turns the mask display
    // on only when the type differs from "None".
    const int type = state == Qt::Checked ? overlayMaskType("SelectedPixels") : none;
    if (m_pInfo && m_pInfo->imageWidgetOverlay())
        m_pInfo->imageWidgetOverlay()->setMaskImageColorTable(CPatternMaskingDialog::getColorTable(type), type, type != none);
}

void CRangeDetectorParamTab::information(const char* key)
{
    CMainWindow* window = fw()->mainWindow();
    QMessageBox::information(this, window ? window->windowTitle() : QString(), tr2(key), QMessageBox::Ok);
}

// Edits the mask of the search region. The overlay and the algorithm hold separate region objects,
// which are matched here by their index.
void CRangeDetectorParamTab::onEditMask()
{
    auto* info = qobject_cast<CRangeDetectorInfo*>(m_pInfo);
    CImageWidgetOverlay* overlay = info ? info->imageWidgetOverlay() : nullptr;
    if (!overlay || overlay->getROIs().isEmpty()) return;
    // Index 0 remains the choice when no region is marked as the search region.
    int index = 0;
    const QList<CRoiUI*>& rois = overlay->getROIs();
    for (int i = 0; i < rois.size(); ++i) {
        if (rois.at(i)->getPurpose() == ROI_PURPOSE_SEARCH) {
            index = i;
            break;
        }
    }
    CRoiUI* roi = rois.at(index);
    // The shape code and the real object type must both fit, since the region is cast to
    // CRoi_RectangleMask without a check further down.
    if (roi->getShape() != PluginKit::SHAPE_FREE || !roi->getROI() || roi->getROI()->GetType() != ROI_RECTANGLE_MASK) {
        information("m_Invalid roi type");
        return;
    }
    CImage* sample = info->sampleImage();
    if (!sample) {
        information("m_Invalid pattern image");
        return;
    }
    overlay->setPatternImage(sample);
    CPatternMaskingDialog dialog(overlay->pattern(), roi->getROI(), nullptr, this, Qt::WindowFlags());
    // Cancelling leaves before the algorithm's region is touched and without a new run.
    if (dialog.exec() != QDialog::Accepted) return;
    CDetector* d = info->detector();
    // The overlay may list more regions than the algorithm has slots: index 1 with m_nNumRoi 1
    // gives null and ends in the message below.
    CRoi* target = (d->m_ppRoi && unsigned(index) < d->m_nNumRoi) ? d->m_ppRoi[index] : nullptr;
    if (!target) {
        information("m_Invalid roi");
        return;
    }
    // A target of another type can't take a mask, so the copy is skipped, but the detector still
    // runs.
    if (target->GetType() == ROI_RECTANGLE_MASK) {
        unsigned char* cells = nullptr;
        int rows = 0, cols = 0;
        static_cast<CRoi_RectangleMask*>(roi->getROI())->GetMask(&cells, &rows, &cols);
        if (cells && rows > 0 && cols > 0) static_cast<CRoi_RectangleMask*>(target)->SetMask(cells, rows, cols);
    }
    info->execute();
}

void CRangeDetectorParamTab::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    fw()->setHelp(QString::fromLatin1(m_words.row.helpPage));
}

void CRangeDetectorParamTab::reloadString()
{
    m_pRange->setLabel(tr2("m_ThresholdMinMax"));
    m_pShapeLabel->setText(tr2("m_ROI Type"));
    // Loops over the entries present, not over kShapeKeys, because a barred list has two. Changing
    // only the texts keeps the selection and the region codes.
    for (int i = 0; i < m_pShape->count(); ++i) m_pShape->setItemText(i, tr2(kShapeKeys[i]));
    m_pEditMask->setText(tr2("m_Edit mask"));
    m_pMaskOverlay->setText(tr2("m_Mask overlay"));
}
