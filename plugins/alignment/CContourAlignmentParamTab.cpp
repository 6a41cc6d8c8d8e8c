/*
 * Links the parameter widgets to the shape matching algorithm, in both directions. updateData
 * fills them from the instance it is given, while uploadData and the two invert slots write to the
 * alignment of the sensor's active job, looked up anew on each call. Widgets work in degrees and
 * percent, the algorithm in radians and, for the minimum score, a fraction. User edits go out as
 * teachParamDataChanged when the model depends on them and as dataChanged for the pass range.
 * Filling the widgets must happen with their signals blocked, or it would look like an edit.
 * onEditMask is the one path here that teaches and searches by itself.
 */
#include "CContourAlignmentParamTab.h"

#include "CContourAlignmentInfo.h"
#include "CContourAlignmentOverlay.h"

#include <Alg_ShapeMatching.h>
#include <CCapability.h>
#include <CDalvin.h>
#include <CDalvinUtils.h>
#include <CDoubleThresholdF.h>
#include <CImageWidget.h>
#include <CImageWindow.h>
#include <CJob.h>
#include <CJobPropertyMap.h>
#include <CMainWindow.h>
#include <COverlayedLabel.h>
#include <CPatternMaskingDialog.h>
#include <CResultBar.h>
#include <CRoiUI.h>
#include <CSensor.h>
#include <CSingleThreshold.h>
#include <CSingleThresholdF.h>
#include <CTarrow.h>
#include <Roi.h>

#include <QContextMenuEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

constexpr double kRadToDeg = 57.29577951308232;
constexpr double kDegToRad = 0.017453292519943295;

// The alignment instance of the sensor's active job, when it is a contour alignment.
CContourAlignmentInfo* jobAlignment()
{
    // Each stage may be absent: no sensor, no active job, no alignment in it. qobject_cast passes
    // a null through and also gives null for another kind of alignment, so callers have a single
    // check to make.
    CSensor* sensor = CDalvin::getInstance()->sensor();
    CJob* job = sensor ? sensor->activeJob() : nullptr;
    CDetectorInfo* info = job ? job->alignmentDetectorInfo() : nullptr;
    return qobject_cast<CContourAlignmentInfo*>(info);
}

// The automatic option stands for the value 0.
void setAutoValue(CSingleThresholdF* w, double value)
{
    // With the automatic option no number is written, because 0 lies below the ranges of these
    // widgets, which start at 1. uploadData does the reverse and stores 0 while isAuto() holds.
    w->setAuto(value <= 0.0);
    if (value > 0.0)
        w->setValue(float(value));
}
void setAutoValue(CSingleThreshold* w, int value)
{
    w->setAuto(value <= 0);
    if (value > 0)
        w->setValue(value);
}

} // namespace

// Builds the tab in a fixed order: widgets, ranges and start values with signals blocked, texts,
// layout, then the connections. The start values last until updateData loads an instance.
CContourAlignmentParamTab::CContourAlignmentParamTab(QWidget* parent)
    : QWidget(parent), m_pInstance(nullptr)
{
    m_pAngleRange = new CDoubleThresholdF(this, true, false);
    m_pAngleStep = new CSingleThresholdF(this, false, false, 1);
    m_pMinScore = new CSingleThresholdF(this, false, false, 0);
    m_pContrast = new CSingleThreshold(this, false, false, 1);
    m_pMinContrast = new CSingleThreshold(this, false, false, 1);
    m_pThresholdRange = new CDoubleThresholdF(this, true, false);
    m_pPatternArea = new QScrollArea(this);
    m_pMaskButton = new QPushButton(this);
    m_pPatternLabel = new COverlayedLabel(m_pPatternArea);
    m_pInvalidLabel = new QLabel(m_pPatternArea);
    m_pPatternTitle = new QLabel(this);
    CDalvin* fw = CDalvin::getInstance();
    fw->registerLanguageSwitch(this);
    // Held until the end of the constructor, so that setting ranges and start values is not
    // announced as a user edit.
    blockWidgets(true);

    m_pAngleRange->setRange(-180, 180);
    m_pAngleRange->setSingleStep(1);
    m_pAngleRange->setValues(-20, 40, false);
    m_pAngleStep->setRange(1, 11.25f);
    m_pAngleStep->setSingleStep(0.1f);
    m_pAngleStep->setValue(1);
    m_pMinScore->setRange(0, 100);
    m_pMinScore->setSingleStep(1);
    m_pMinScore->setValue(50);
    m_pContrast->setRange(1, 160);
    m_pContrast->setSingleStep(1);
    m_pContrast->setValue(100);
    m_pMinContrast->setRange(1, 160);
    m_pMinContrast->setSingleStep(1);
    m_pMinContrast->setValue(20);
    m_pThresholdRange->setRange(0, 100);
    m_pThresholdRange->setSingleStep(1);
    m_pThresholdRange->setValues(50, 90, false);
    // These four are single values without a good and a bad side, so their colouring is switched
    // off; the two range widgets keep theirs.
    for (QWidget* w : std::initializer_list<QWidget*>{m_pAngleStep, m_pMinScore, m_pContrast, m_pMinContrast})
        static_cast<CThresholdBase*>(w)->disableColor(true);
    QPalette palette = m_pInvalidLabel->palette();
    palette.setColor(QPalette::WindowText, Qt::red);
    m_pInvalidLabel->setPalette(palette);
    QFont bold = m_pInvalidLabel->font();
    bold.setBold(true);
    m_pInvalidLabel->setFont(bold);
    // The texts must be set before the layout is built, since the mask button's fixed size is
    // taken from its size hint, which depends on its text.
    reloadString();

    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout();
    left->addWidget(m_pThresholdRange);
    auto* angleRow = new QHBoxLayout();
    angleRow->addWidget(m_pAngleRange, 1);
    angleRow->addStretch();
    left->addLayout(angleRow);
    auto* stepRow = new QHBoxLayout();
    stepRow->addWidget(m_pAngleStep);
    stepRow->addWidget(m_pMinScore);
    left->addLayout(stepRow);
    auto* contrastRow = new QHBoxLayout();
    contrastRow->addWidget(m_pContrast);
    contrastRow->addWidget(m_pMinContrast);
    left->addLayout(contrastRow);
    left->addStretch();
    layout->addLayout(left);
    auto* right = new QVBoxLayout();
    right->addWidget(m_pPatternTitle);
    m_pPatternArea->setFrameShape(QFrame::NoFrame);
    m_pPatternArea->setWidget(m_pPatternLabel);
    // A layout on the scroll area itself, beside the widget it scrolls, lets the invalid label
    // float over the top left corner of the pattern and stay there while the pattern scrolls.
    auto* overLayout = new QVBoxLayout(m_pPatternArea);
    overLayout->setSpacing(0);
    overLayout->setContentsMargins(0, 0, 0, 0);
    overLayout->addWidget(m_pInvalidLabel, 0, Qt::AlignLeft | Qt::AlignTop);
    right->addWidget(m_pPatternArea);
    m_pMaskButton->setFixedSize(m_pMaskButton->sizeHint());
    right->addWidget(m_pMaskButton);
    layout->addLayout(right);

    // Changes to these values call for a new model or search, so they are forwarded as
    // teachParamDataChanged. The pass range is left out: it judges a score and does not alter the
    // model.
    for (CThresholdBase* w : std::initializer_list<CThresholdBase*>{m_pMinScore, m_pAngleStep, m_pMinContrast,
                                                                     m_pContrast, m_pAngleRange})
        connect(w, &CThresholdBase::dataChanged, this, &CContourAlignmentParamTab::teachParamDataChanged);
    // The automatic option needs its own connection, as switching it changes the stored value (to
    // 0 or back) without the number being edited. Minimum score and the ranges have no such option
    // here.
    for (CThresholdBase* w : std::initializer_list<CThresholdBase*>{m_pAngleStep, m_pContrast, m_pMinContrast})
        connect(w, &CThresholdBase::autoChanged, this, &CContourAlignmentParamTab::teachParamDataChanged);
    connect(m_pThresholdRange, &CThresholdBase::dataChanged, this, &CContourAlignmentParamTab::dataChanged);
    connect(m_pThresholdRange, &CThresholdBase::dataChanged, this, &CContourAlignmentParamTab::onThresholdValueChanged);
    connect(m_pThresholdRange, &CThresholdBase::rangeInverted, this, &CContourAlignmentParamTab::onThresholdRangeInverted);
    connect(m_pAngleRange, &CThresholdBase::rangeInverted, this, &CContourAlignmentParamTab::onAngleRangeInverted);
    // With a free shape capability of 2 the mask editor is not offered: the button is hidden and
    // stays unconnected. Without a capability table it is available.
    if (fw->capabilityTable() && fw->capabilityTable()->contourFreeShapeCapability() == 2)
        m_pMaskButton->hide();
    else
        connect(m_pMaskButton, &QPushButton::clicked, this, &CContourAlignmentParamTab::onEditMask);
    blockWidgets(false);
}

CContourAlignmentParamTab::~CContourAlignmentParamTab()
{
    // The framework was given this object in the constructor; without this call it would reload
    // the strings of a destroyed tab at the next language switch.
    CDalvin::getInstance()->unregisterLanguageSwitch(this);
}

// Blocking is a plain switch, not a counter: blockWidgets(false) in a nested call would also lift
// the block of the outer caller. Keep calls paired and do not nest them.
void CContourAlignmentParamTab::blockWidgets(bool block)
{
    for (QObject* w : std::initializer_list<QObject*>{m_pAngleRange, m_pAngleStep, m_pMinScore, m_pContrast,
                                                       m_pMinContrast, m_pThresholdRange})
        w->blockSignals(block);
}

// Runs once from the constructor and again on a language switch. tr() is evaluated on each run, so
// a new text belongs here and not in the constructor.
void CContourAlignmentParamTab::reloadString()
{
    m_pAngleRange->setLabel(tr("m_AngleStartAngleExtent"));
    m_pAngleStep->setLabel(tr("m_AngleStep"), true);
    m_pContrast->setLabel(tr("m_Contrast"), true);
    m_pMinScore->setLabel(tr("m_MinScore"), true);
    m_pMinContrast->setLabel(tr("m_ContrastMin"), true);
    m_pAngleStep->setAutoLabel(tr("m_Auto"));
    m_pContrast->setAutoLabel(tr("m_Auto"));
    m_pMinContrast->setAutoLabel(tr("m_Auto"));
    m_pThresholdRange->setLabel(tr("m_Threshold"));
    m_pPatternTitle->setText(tr("m_Pattern"));
    m_pMaskButton->setText(tr("m_Edit mask"));
    m_pInvalidLabel->setText(tr("m_Inavalid Pattern"));
    m_pAngleRange->setSuffix(tr("m_\u00B0"));
    m_pAngleStep->setSuffix(tr("m_\u00B0"));
}

// Loads an instance into the widgets. With fromResult set, just the result markers for score and
// angle move and the settings stay untouched, so a running job does not overwrite what the user is
// entering.
void CContourAlignmentParamTab::updateData(CDetectorInfo* info, bool fromResult)
{
    m_pInstance = info;
    auto* instance = qobject_cast<CContourAlignmentInfo*>(info);
    // The pointer is stored even when it is no contour alignment; the methods that need one cast
    // it again. The pattern of the previous instance is cleared.
    if (!instance) {
        m_pPatternLabel->setPixmap(QPixmap());
        return;
    }
    blockWidgets(true);
    const CAlg_ShapeMatching& a = *instance->algorithm();
    m_pThresholdRange->setResult(float(a.m_dResult));
    // The result angle has a meaning when at least one instance was found; otherwise the marker is
    // put at the start of the value range.
    m_pAngleRange->setResult(a.m_nNumInstances > 0 ? float(a.m_dAngle * kRadToDeg) : m_pAngleRange->startValueRange());
    if (fromResult) {
        blockWidgets(false);
        return;
    }
    m_pThresholdRange->setInvert(a.m_bInvert);
    m_pThresholdRange->setValues(float(a.m_dResultMin), float(a.m_dResultMax), false);
    double start = 0, end = 0;
    bool inverted = false;
    // The algorithm keeps a start and an extent, the widget two ends and an invert flag. This call
    // and getValue in uploadData are the two directions of that conversion and must stay matched.
    CDalvinUtils::setValue(a.m_dAngleStart, a.m_dAngleExtent, start, end, inverted);
    m_pAngleRange->setInvert(inverted);
    m_pAngleRange->setValues(float(start * kRadToDeg), float(end * kRadToDeg), false);
    setAutoValue(m_pAngleStep, a.m_dAngleStep * kRadToDeg);
    m_pMinScore->setValue(float(a.m_dMinScoreHalcon * 100.0));
    setAutoValue(m_pContrast, a.m_lContrast);
    setAutoValue(m_pMinContrast, a.m_lMinContrast);
    CImageWidgetOverlay* overlay = instance->imageWidgetOverlay();
    // m_pInstance is already set at this point, so setPattern also refreshes the mask and the
    // invalid label from the same instance.
    setPattern(overlay->pattern());
    setResultPattern(instance->patternPreview());
    setMask(overlay->getOverlayMaskImage());
    // Reads the limits back from the threshold widget, so it has to follow the setValues call
    // above.
    setResultBarRange();
    blockWidgets(false);
}

// Copies the widget values into the algorithm's fields without teaching or searching. The target
// is the active job's alignment, which need not be the instance last shown; without one nothing is
// written.
void CContourAlignmentParamTab::uploadData()
{
    CContourAlignmentInfo* target = jobAlignment();
    if (!target)
        return;
    CAlg_ShapeMatching& a = *target->algorithm();
    a.m_dResultMax = m_pThresholdRange->maximumValue(false);
    a.m_dResultMin = m_pThresholdRange->minimumValue(false);
    a.m_bInvert = m_pThresholdRange->isInverted();
    double start = 0, extent = 0;
    CDalvinUtils::getValue(double(m_pAngleRange->minimumValue(false)), double(m_pAngleRange->maximumValue(false)),
                           m_pAngleRange->isInverted(), start, extent);
    a.m_dAngleStart = start * kDegToRad;
    a.m_dAngleExtent = extent * kDegToRad;
    target->setAngleRangeInverted(m_pAngleRange->isInverted());
    a.m_dAngleStep = m_pAngleStep->isAuto() ? 0.0 : m_pAngleStep->value() * kDegToRad;
    // Percent to fraction: the start value of 50 is stored as 0.5, and updateData multiplies by
    // 100 again.
    a.m_dMinScoreHalcon = m_pMinScore->value() / 100.0;
    a.m_lContrast = m_pContrast->isAuto() ? 0 : m_pContrast->value();
    a.m_lMinContrast = m_pMinContrast->isAuto() ? 0 : m_pMinContrast->value();
}

// The pixmap is kept as a member because savePatternAs writes it, without the contour and mask
// laid over it in the label.
void CContourAlignmentParamTab::setPattern(QImage image)
{
    m_PatternPixmap = QPixmap::fromImage(image);
    m_pPatternLabel->setPixmap(m_PatternPixmap);
    // The scroll area does not resize its widget by default, so the label takes the pattern's size
    // itself and larger patterns get scroll bars.
    m_pPatternLabel->resize(m_PatternPixmap.size());
    if (auto* instance = qobject_cast<CContourAlignmentInfo*>(m_pInstance)) {
        setMask(instance->imageWidgetOverlay()->getOverlayMaskImage());
        m_pInvalidLabel->setVisible(!instance->algorithm()->m_bTaught);
    }
}

void CContourAlignmentParamTab::setResultPattern(QImage image)
{
    m_pPatternLabel->setOverlay(image);
}

void CContourAlignmentParamTab::setMask(QImage image)
{
    m_pPatternLabel->setOverlayMaskImage(image);
}

void CContourAlignmentParamTab::setResultBarRange()
{
    if (!m_pInstance || !m_pInstance->imageWidgetOverlay())
        return;
    // The bar takes whole numbers and the cast cuts the fraction off: limits of 49.9 and 90.5
    // appear as 49 and 90.
    if (CResultBar* bar = m_pInstance->imageWidgetOverlay()->resultBar(0))
        bar->setThresholdRange(int(m_pThresholdRange->minimumValue(false)), int(m_pThresholdRange->maximumValue(false)));
}

void CContourAlignmentParamTab::onThresholdValueChanged()
{
    setResultBarRange();
    emit dataChanged();
}

void CContourAlignmentParamTab::onThresholdRangeInverted(bool inverted)
{
    // The flag is written at once, so receivers of dataChanged already find it in the algorithm.
    if (CContourAlignmentInfo* target = jobAlignment())
        target->algorithm()->m_bInvert = inverted;
    emit dataChanged();
}

void CContourAlignmentParamTab::onAngleRangeInverted(bool inverted)
{
    // The widget's flag has to be set first, because isInverted() below feeds the conversion: the
    // same two ends give another start and extent once the range is inverted.
    m_pAngleRange->setInvert(inverted);
    if (CContourAlignmentInfo* target = jobAlignment()) {
        double start = 0, extent = 0;
        CDalvinUtils::getValue(double(m_pAngleRange->minimumValue(false)), double(m_pAngleRange->maximumValue(false)),
                               m_pAngleRange->isInverted(), start, extent);
        target->algorithm()->m_dAngleStart = start * kDegToRad;
        target->algorithm()->m_dAngleExtent = extent * kDegToRad;
    }
    // The angle range is part of what the model is taught with, so the teaching signal goes out as
    // well, after the algorithm has the new range.
    emit teachParamDataChanged();
    emit dataChanged();
}

bool CContourAlignmentParamTab::savePatternAs(const QString& chosen)
{
    // The image goes to the name with the suffix; nothing is created under
    // any other name.
    QString name = chosen;
    // The comparison is case-sensitive and looks at the last suffix: "part.bmp" stays, "part"
    // becomes "part.bmp", "part.BMP" becomes "part.BMP.bmp".
    if (QFileInfo(name).suffix() != QLatin1String("bmp"))
        name += QStringLiteral(".bmp");
    QFile file(name);
    // A file that cannot be opened is treated as write-protected: after the user agrees, its
    // permissions are changed and opening is tried once more. Refusal or a second failure returns
    // false.
    if (!file.open(QIODevice::WriteOnly)) {
        const auto answer = QMessageBox::warning(this, tr("m_Warning"),
                                                 tr("m_This File is write-protected.Do you want to overwrite it?"),
                                                 QMessageBox::Yes | QMessageBox::No);
        if (answer != QMessageBox::Yes)
            return false;
        QFile::setPermissions(name, QFileDevice::WriteUser);
        if (!file.open(QIODevice::WriteOnly))
            return false;
    }
    return m_PatternPixmap.save(&file, "BMP");
}

void CContourAlignmentParamTab::onSavePattern()
{
    const QString filter = tr("m_%1 Files (*.%2)").arg(QStringLiteral("BMP"), QStringLiteral("bmp"));
    const QString name = QFileDialog::getSaveFileName(this, tr("m_Save As"), CTarrow::currentPath(), filter);
    // An empty name means the dialog was cancelled.
    if (name.isEmpty())
        return;
    savePatternAs(name);
}

// Edits the mask of the teach region. The region must have the mask shape (0x30) while the dialog
// is open, so a plain rectangle (0x00) is converted first. Accepting with masked cells keeps that
// shape, accepting without any returns to the rectangle, and cancelling undoes a conversion made
// here.
void CContourAlignmentParamTab::onEditMask()
{
    auto* instance = qobject_cast<CContourAlignmentInfo*>(m_pInstance);
    if (!instance)
        return;
    CDalvin* fw = CDalvin::getInstance();
    CImageWidgetOverlay* overlay = instance->imageWidgetOverlay();
    const QList<CRoiUI*> rois = overlay->getROIs();
    // The teach region is recognised by purpose code 0; slot 1 is its usual place and serves when
    // no region reports that purpose.
    int index = 1;
    for (int i = 0; i < rois.size(); ++i)
        if (rois.at(i)->getPurpose() == 0) {
            index = i;
            break;
        }
    CRoiUI* roi = overlay->roiAt(index);
    CMainWindow* window = fw->mainWindow();
    auto information = [&](const char* key) {
        QMessageBox::information(this, fw->appliactionTitle(), tr(key), QMessageBox::Ok);
    };
    CImageWidget* image = window && window->imageWindow() ? window->imageWindow()->imageWidget() : nullptr;
    // Goes through the image widget when there is one, and otherwise sets the shape on the region
    // directly, so the editor also works without an image window.
    auto setShape = [&](unsigned char shape) {
        if (image)
            image->changeROIShapeAlignment(shape, index);
        else if (roi)
            roi->setShape(shape);
    };
    if (!roi || (roi->getShape() != 0x30 && roi->getShape() != 0x00)) {
        information("m_Invalid roi type");
        return;
    }
    const bool changed = roi->getShape() == 0x00;
    if (changed)
        setShape(0x30);
    // The shape code and the type of the underlying region are separate. Further down the region
    // is cast to CRoi_RectangleMask without a check, so its type is established here.
    if (!roi->getROI() || roi->getROI()->GetType() != ROI_RECTANGLE_MASK) {
        information("m_Invalid roi type");
        return;
    }
    const QImage preview = instance->patternPreview();
    CPatternMaskingDialog dialog(overlay->pattern(), roi->getROI(), &preview, this);
    if (dialog.exec() == QDialog::Accepted) {
        // A false cell is one taken out of the pattern, and one is enough to need a mask. If all
        // cells are true the mask would change nothing, and the plain rectangle is used.
        bool maskNeeded = false;
        for (int r = 0; r < dialog.maskRows() && !maskNeeded; ++r)
            for (int c = 0; c < dialog.maskCols() && !maskNeeded; ++c)
                maskNeeded = !dialog.cell(r, c);
        if (maskNeeded) {
            CAlg_ShapeMatching* a = instance->algorithm();
            CRoi* target = a->m_pRoi ? a->m_pRoi[index] : nullptr;
            if (!target || target->GetType() != ROI_RECTANGLE_MASK) {
                // The algorithm takes the masked region first.
                CRoi* region = CDalvinUtils::convertRoi(roi);
                // SetRoi returning 0 means the algorithm has taken the region and owns it; with
                // any other result it is still ours to delete.
                if (region && a->SetRoi(region, index) != 0)
                    delete region;
                // Read again, since the slot may now hold the new region and the earlier pointer
                // may be stale.
                target = a->m_pRoi ? a->m_pRoi[index] : nullptr;
            }
            if (!target || target->GetType() != ROI_RECTANGLE_MASK) {
                setShape(0x00);
                information("m_Invalid roi");
                return;
            }
            unsigned char* cells = nullptr;
            int rows = 0, cols = 0;
            // The overlay and the algorithm hold separate region objects, so the cells have to be
            // carried over; otherwise teaching would ignore the edited mask.
            static_cast<CRoi_RectangleMask*>(roi->getROI())->GetMask(&cells, &rows, &cols);
            static_cast<CRoi_RectangleMask*>(target)->SetMask(cells, rows, cols);
            // Teaching comes first: the search must run with the model built under the new mask.
            instance->teach();
            instance->execute();
            const QImage mask = dialog.maskImage();
            overlay->setOverlayMaskImage(mask, false);
            setMask(mask);
            CJobPropertyMap* map = fw->jobPropertyMap();
            // Without a property map the type is -1, the same fallback as for a missing entry.
            const int type = map ? map->getIntValue(QStringLiteral("OverlayMask"), QStringLiteral("SelectedPixels"), -1) : -1;
            overlay->setMaskImageColorTable(CPatternMaskingDialog::getColorTable(type), type, false);
        } else {
            setShape(0x00);
            // A null image removes the mask display from the overlay, as the next line does in
            // this tab.
            overlay->setOverlayMaskImage(QImage(), false);
            setMask(QImage());
            instance->teach();
            instance->execute();
        }
    } else if (changed) {
        // Cancelled: a region that already had the mask shape before the dialog keeps it.
        setShape(0x00);
    }
    fw->updateFlashInfo();
}

void CContourAlignmentParamTab::contextMenuEvent(QContextMenuEvent* event)
{
    // Both the position and frameGeometry() are in this tab's coordinates, so they compare
    // directly. The true argument excludes the frame's outermost edge; clicks elsewhere open no
    // menu.
    if (!m_pPatternArea->frameGeometry().contains(event->pos(), true))
        return;
    QMenu menu(this);
    QAction* save = menu.addAction(tr("m_Save"));
    connect(save, &QAction::triggered, this, &CContourAlignmentParamTab::onSavePattern);
    menu.exec(event->globalPos());
}

void CContourAlignmentParamTab::showEvent(QShowEvent* event)
{
    // The help page is set on each showing, so it follows the tab the user is looking at.
    CDalvin::getInstance()->setHelp(QStringLiteral("ZcAlignmentContour.html"));
    QWidget::showEvent(event);
}
