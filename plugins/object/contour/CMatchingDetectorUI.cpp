/*
 * Builds the parameter pages, the result panel and the tool entries for contour and pattern
 * matching. An edit makes its tab emit dataChanged or teachParamDataChanged; the tab host then
 * writes that tab into the detector, marks the job as changed and either executes or teaches
 * again. After a run the instance's executionCompleted signal brings the host to refresh its tabs
 * in result-only mode. The tabs are filled from the instance given to updateData(), but write to
 * the current detector of the active job. Loading happens with the controls' signals blocked,
 * since it would otherwise count as an edit and start another run.
 */
#include "CMatchingDetectorUI.h"
#include "QJDetectors.h"

#include "CContourDetectorInfo.h"
#include "CMatchingDetectorInfo.h"
#include "CMatchingImageWidgetOverlay.h"
#include "CPatternMatchingDetectorInfo.h"
#include "DetectorPages.h"

#include <CCapability.h>
#include <CChannelSelectionTab.h>
#include <CImageWidget.h>
#include <CImageWindow.h>
#include <CJobPropertyMap.h>
#include <CPatternMaskingDialog.h>
#include <CRoiUI.h>
#include <CTarrow.h>
#include <Roi.h>
#include <CDalvin.h>
#include <CDalvinUtils.h>
#include <CDoubleThresholdF.h>
#include <CJob.h>
#include <CLogger.h>
#include <CMainWindow.h>
#include <COverlayedLabel.h>
#include <CResultBar.h>
#include <CSensor.h>
#include <CSensorType.h>
#include <CSingleThreshold.h>
#include <CSingleThresholdF.h>
#include <Detector.h>
#include <Dtc_Correlation3.h>
#include <Dtc_ShapeMatching.h>

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QPushButton>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QDir>
#include <QSaveFile>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The detectors hold angles in radians while the controls and result texts show degrees. The two
// factors are reciprocal, so 45 degrees is written as about 0.7854 and read back as 45.
constexpr double kRadToDeg = 57.29577951308232;
constexpr double kDegToRad = 0.017453292519943295;
// The order is the position control mode itself: 0 off, 1 rectangle, 2 ellipse. The combo box
// index is stored as the mode, so moving an entry would change what a choice means.
const char* const kPositionKeys[3] = {"m_Off", "m_XYRectangle", "m_XYEllipse"};

CDalvin* fw() { return CDalvin::getInstance(); }

// Without an active job there is no date to update and the call does nothing.
void markJobChanged()
{
    if (CJob* job = fw()->activeJob()) job->updateDate();
}

// One pyramid level costs time: refused outright on large images, else the
// user confirms it.
bool acceptSingleLevel(const QSize& imageSize)
{
    // Both sides must reach the limit: 640x480 is refused with a plain warning, whereas 640x400
    // still gets the question below. On false the caller has to put the old value back into its
    // control.
    if (imageSize.width() >= 640 && imageSize.height() >= 480) {
        QMessageBox::warning(nullptr, fw()->appliactionTitle(),
                             QApplication::translate("QApplication", "m_The parameter settings may cause longer execution time! The previous value is set"));
        return false;
    }
    // Only an explicit Yes accepts the setting; closing the box counts as a refusal.
    return QMessageBox::warning(nullptr, fw()->appliactionTitle(),
                                QApplication::translate("QApplication", "m_The parameter settings may cause longer execution time!"),
                                QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

// translate() reads its key as UTF-8: the degree sign is spelled as one.
QString degreeSuffix() { return QApplication::translate("CMatchingParamTab", "m_\u00B0"); }

} // namespace

// --- CMatchingParamTab ----------------------------------------------------------------------------

CMatchingParamTab::CMatchingParamTab(QWidget* parent) : QWidget(parent)
{
    // Registration happens before the derived tab has created its controls, so each derived
    // constructor calls reloadString() itself once they exist.
    fw()->registerLanguageSwitch(this);
}

// Goes from the sensor to its active job and that job's current detector, and returns null as soon
// as one of them is absent. The kind must match too: asked with contour true while a pattern
// matching instance is current, it returns null. Callers therefore have to check the result before
// writing.
CMatchingDetectorInfo* CMatchingParamTab::currentInstance(bool contour)
{
    CSensor* sensor = fw()->sensor();
    CJob* job = sensor ? sensor->activeJob() : nullptr;
    auto* info = job ? qobject_cast<CMatchingDetectorInfo*>(job->getCurrentDetector()) : nullptr;
    // A tab writes only into an instance of its own detector.
    if (info && (qobject_cast<CContourDetectorInfo*>(info) != nullptr) != contour) return nullptr;
    return info;
}

// Without a job the fallback counts as a large image, so acceptSingleLevel() then refuses a single
// level outright.
QSize CMatchingParamTab::jobImageSize()
{
    CJob* job = fw()->activeJob();
    return job ? job->imageSize() : QSize(640, 480);
}

// The translation context is the name from the virtual metaObject(), so it follows the run-time
// class of the tab and not the class that defines this method.
QString CMatchingParamTab::tr2(const char* key) const { return QCoreApplication::translate(metaObject()->className(), key); }

// Reaches the children at every depth but not the tab itself. Blocking is a flag and not a
// counter, so calls must not be nested: the inner release would unblock the controls while the
// outer caller is still filling them.
void CMatchingParamTab::blockControls(bool block)
{
    for (QWidget* w : findChildren<QWidget*>()) w->blockSignals(block);
}

// --- Inspection ---------------------------------------------------------------------------------------

CMatchingInspectionTab::CMatchingInspectionTab(QWidget* parent, bool contour) : CMatchingParamTab(parent), m_bContour(contour)
{
    // The values set in this constructor are only a starting state; updateData() replaces them
    // with those of the instance.
    m_pRange = new CDoubleThresholdF(this, true, false);
    m_pRange->setRange(0, 100);
    m_pRange->setSingleStep(1);
    m_pRange->setValues(50, 100, false);
    // The contour gets two contrast controls, pattern matching gets the level control. Code shared
    // by both kinds, such as reloadString(), tests these pointers before it uses them.
    if (contour) {
        m_pContrast = new CSingleThreshold(this, false, false, 1);
        m_pContrast->setRange(1, 160);
        m_pContrast->setValue(100);
        m_pMinContrast = new CSingleThreshold(this, false, false, 1);
        m_pMinContrast->setRange(1, 160);
        m_pMinContrast->setValue(20);
        for (CSingleThreshold* t : {m_pContrast, m_pMinContrast}) t->disableColor(true);
    } else {
        m_pLevels = new CSingleThreshold(this, false, false, 0);
        // Holds until the first full updateData(), which sets the range anew from the image size
        // of the job.
        m_pLevels->setRange(1, 6);
        m_pLevels->setValue(3);
        m_pLevels->disableColor(true);
    }
    m_pPositionLabel = new QLabel(this);
    m_pPositionControl = new QComboBox(this);
    m_pPositionControl->setFixedWidth(120);
    // The three entries start empty and must exist before reloadString() runs, because
    // setItemText() only changes entries that are already there.
    for (int i = 0; i < 3; ++i) m_pPositionControl->addItem(QString());
    m_pPatternTitle = new QLabel(this);
    m_pScroll = new QScrollArea(this);
    m_pScroll->setFrameShape(QFrame::NoFrame);
    // Created without a parent because the scroll area takes ownership of it in setWidget().
    m_pPreview = new COverlayedLabel();
    m_pScroll->setWidget(m_pPreview);
    m_pInvalid = new QLabel(m_pScroll);
    QPalette red = m_pInvalid->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    m_pInvalid->setPalette(red);
    QFont bold = m_pInvalid->font();
    bold.setBold(true);
    m_pInvalid->setFont(bold);
    // The layout belongs to the scroll area and not to the preview, so the notice lies over the
    // top left corner and does not move when the pattern is scrolled.
    auto* notice = new QHBoxLayout(m_pScroll);
    notice->setSpacing(0);
    notice->setContentsMargins(0, 0, 0, 0);
    notice->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    notice->addWidget(m_pInvalid);

    auto* left = new QVBoxLayout();
    left->addWidget(m_pRange);
    if (contour) {
        left->addWidget(m_pContrast);
        left->addWidget(m_pMinContrast);
    } else {
        left->addSpacing(10);
        left->addWidget(m_pLevels);
        left->addSpacing(10);
    }
    auto* row = new QHBoxLayout();
    row->setSpacing(0);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_pPositionLabel);
    row->addSpacing(7);
    row->addWidget(m_pPositionControl);
    row->addStretch();
    left->addLayout(row);
    left->addStretch();
    m_pEditMask = new QPushButton(this);
    auto* right = new QVBoxLayout();
    right->addWidget(m_pPatternTitle);
    right->addWidget(m_pScroll);
    right->addWidget(m_pEditMask);
    CCapability* capability = fw()->capabilityTable();
    const int freeShape = !capability ? 0 : contour ? capability->contourFreeShapeCapability() : capability->freeShapeCapability();
    // The value 2 takes mask editing away: the button is hidden and stays unconnected, and the
    // context menu leaves its entry out because it asks for the button's visibility. A missing
    // capability table counts as 0 and keeps the button.
    if (freeShape == 2) m_pEditMask->hide();
    else connect(m_pEditMask, &QPushButton::clicked, this, &CMatchingInspectionTab::onEditMask);
    auto* top = new QHBoxLayout(this);
    top->addLayout(left);
    top->addLayout(right);
    reloadString();

    // The connections come last so that the set-up above starts no handler. Adding the first combo
    // box entry, for instance, already makes index 0 current and emits a change.
    connect(m_pRange, &CDoubleThresholdF::rangeInverted, this, &CMatchingInspectionTab::onThresholdRangeInverted);
    connect(m_pRange, &CDoubleThresholdF::dataChanged, this, &CMatchingInspectionTab::onThresholdValueChanged);
    connect(m_pPositionControl, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CMatchingInspectionTab::onPositionControlShapeChanged);
    if (contour) {
        // The contrasts go into the contour model, so a change is passed on directly as a teaching
        // change and not as a plain run.
        connect(m_pContrast, &CSingleThreshold::dataChanged, this, &CMatchingParamTab::teachParamDataChanged);
        connect(m_pMinContrast, &CSingleThreshold::dataChanged, this, &CMatchingParamTab::teachParamDataChanged);
    } else {
        connect(m_pLevels, &CSingleThreshold::dataChanged, this, &CMatchingInspectionTab::onNumLevelChanged);
    }
}

void CMatchingInspectionTab::reloadString()
{
    m_pRange->setLabel(tr2("m_ThresholdMinMax"));
    if (m_pContrast) {
        m_pContrast->setLabel(tr2("m_Contrast"), true);
        m_pContrast->setAutoLabel(tr2("m_Auto"));
        m_pMinContrast->setLabel(tr2("m_ContrastMin"), true);
        m_pMinContrast->setAutoLabel(tr2("m_Auto"));
    }
    if (m_pLevels) m_pLevels->setLabel(tr2("m_Num Level"), true);
    m_pPositionLabel->setText(tr2("m_PositionControl"));
    m_pPatternTitle->setText(tr2("m_Pattern"));
    m_pInvalid->setText(tr2("m_Inavalid Pattern"));
    m_pEditMask->setText(tr2("m_Edit mask"));
    // Must follow setText(), since the size hint depends on the text; the button is resized this
    // way for each language.
    m_pEditMask->setFixedSize(m_pEditMask->sizeHint());
    for (int i = 0; i < 3; ++i) m_pPositionControl->setItemText(i, tr2(kPositionKeys[i]));
}

// With resultOnly, as after a run, only the measured value is shown and the settings stay as they
// are in the controls. An instance of another detector type is ignored and the tab keeps what it
// shows.
void CMatchingInspectionTab::updateData(CDetectorInfo* info, bool resultOnly)
{
    auto* instance = qobject_cast<CMatchingDetectorInfo*>(info);
    if (!instance) return;
    blockControls(true);
    // Set before the pattern image is loaded further down, because setPatternImage() reads m_pInfo
    // to decide whether the notice is visible. The edit handlers use it later as well.
    m_pInfo = info;
    CDetector* d = instance->detector();
    m_pRange->setResult(float(d->m_dResult));
    if (!resultOnly) {
        m_pRange->setValues(float(d->m_dResultMin), float(d->m_dResultMax), false);
        m_pRange->setInvert(d->m_bInvert);
        if (auto* s = dynamic_cast<CDtc_ShapeMatching*>(d)) {
            m_pContrast->setValue(s->m_lContrast);
            m_pMinContrast->setValue(s->m_lMinContrast);
        } else if (auto* c = dynamic_cast<CDtc_Correlation3*>(d)) {
            const QSize size = jobImageSize();
            // An image of 640x480 or more gives 2 to 10 levels, so a single level cannot be chosen
            // there; a 320x240 image gives 1 to 10.
            m_pLevels->setRange(size.width() >= 640 && size.height() >= 480 ? 2 : 1, 10);
            m_pLevels->setValue(c->m_nNumLevel);
        }
        // A mode above 2 has no entry, in which case the box keeps its current choice.
        if (instance->positionControlMode() <= 2) m_pPositionControl->setCurrentIndex(instance->positionControlMode());
        CImageWidgetOverlay* overlay = instance->imageWidgetOverlay();
        if (overlay) setPatternImage(overlay->pattern());
        if (auto* contour = qobject_cast<CContourDetectorInfo*>(instance)) setPatternOverlay(contour->modelContourImage());
        if (overlay) {
            setPatternMaskImage(overlay->getOverlayMaskImage());
            // The bar takes whole numbers, so a minimum of 62.7 is shown at 62, while the detector
            // keeps the exact value.
            if (CResultBar* bar = overlay->resultBar(0)) bar->setThresholdRange(int(d->m_dResultMin), int(d->m_dResultMax));
        }
    }
    blockControls(false);
}

// Writes all settings of the tab, not only the one that was edited, so the controls must have been
// loaded from the same instance before. It does not start a run; that is left to the caller.
void CMatchingInspectionTab::uploadData()
{
    CMatchingDetectorInfo* info = currentInstance(m_bContour);
    if (!info) return;
    CDetector* d = info->detector();
    d->m_dResultMin = m_pRange->minimumValue(false);
    d->m_dResultMax = m_pRange->maximumValue(false);
    d->m_bInvert = m_pRange->isInverted();
    const int index = m_pPositionControl->currentIndex();
    // The index is -1 when nothing is selected, and the mode of the instance then stays unchanged.
    if (index >= 0 && index <= 2) {
        info->setPositionControlMode(static_cast<unsigned char>(index));
    }
    if (auto* s = dynamic_cast<CDtc_ShapeMatching*>(d)) {
        // Zero stands for automatic, whatever number the control still holds.
        s->m_lContrast = m_pContrast->isAuto() ? 0 : m_pContrast->value();
        s->m_lMinContrast = m_pMinContrast->isAuto() ? 0 : m_pMinContrast->value();
    } else if (auto* c = dynamic_cast<CDtc_Correlation3*>(d)) {
        c->m_nNumLevel = m_pLevels->value();
    }
}

// A null image is handled differently by kind: pattern matching keeps the previous picture, the
// contour clears it.
void CMatchingInspectionTab::setPatternImage(const QImage& image)
{
    if (!m_bContour && image.isNull()) return;
    // A copy without mask or contour drawn on it; savePatternAs() writes this one for the contour.
    m_pattern = QPixmap::fromImage(image);
    m_pPreview->setImage(image);
    m_pPreview->resize(image.size());
    if (auto* instance = qobject_cast<CMatchingDetectorInfo*>(m_pInfo))
        m_pInvalid->setVisible(!instance->detector()->m_bTaught);
}

void CMatchingInspectionTab::setPatternMaskImage(const QImage& image) { m_pPreview->setOverlayMaskImage(image); }
void CMatchingInspectionTab::setPatternOverlay(const QImage& image) { m_pPreview->setOverlay(image); }

// The mode goes into the instance first, then its shape code goes to the overlay and the main
// window: index 0 gives 255, index 1 gives 0 and index 2 gives 32. The final dataChanged makes the
// host upload the tab and execute, so the new region has to be in place by then.
void CMatchingInspectionTab::onPositionControlShapeChanged()
{
    auto* instance = qobject_cast<CMatchingDetectorInfo*>(m_pInfo);
    if (!instance) return;
    const int index = m_pPositionControl->currentIndex();
    if (index < 0 || index > 2) return;
    instance->setPositionControlMode(static_cast<unsigned char>(index));
    const unsigned char code = CMatchingDetectorInfo::shapeCodeOfMode(static_cast<unsigned char>(index));
    if (CImageWidgetOverlay* overlay = instance->imageWidgetOverlay()) overlay->setPositionControl(code);
    if (CMainWindow* window = fw()->mainWindow()) window->setPositionControl(code, instance->imageWidgetOverlay());
    // Region code 2 is the position control region.
    instance->onROIDataChanged(2);
    emit dataChanged();
}

// Stores the flag at once, then dataChanged brings the host to upload the whole tab and run.
void CMatchingInspectionTab::onThresholdRangeInverted(bool inverted)
{
    if (CMatchingDetectorInfo* info = currentInstance(m_bContour)) info->detector()->m_bInvert = inverted;
    emit dataChanged();
}

// The result bar is moved here so that it follows the control even before the run started by
// dataChanged has finished.
void CMatchingInspectionTab::onThresholdValueChanged()
{
    if (m_pInfo && m_pInfo->imageWidgetOverlay())
        if (CResultBar* bar = m_pInfo->imageWidgetOverlay()->resultBar(0))
            bar->setThresholdRange(int(m_pRange->minimumValue(false)), int(m_pRange->maximumValue(false)));
    emit dataChanged();
}

// A change to any number other than 1 is taught straight away. One level has to pass
// acceptSingleLevel() first, and until then nothing has been written to the detector.
void CMatchingInspectionTab::onNumLevelChanged()
{
    if (!m_pLevels || m_pLevels->value() != 1) {
        emit teachParamDataChanged();
        return;
    }
    // The detector still holds the old number, because the host uploads only after
    // teachParamDataChanged. If it holds 4 and the user picks 1 but declines, the control goes
    // back to 4. The signals are blocked since setting the value would otherwise enter this slot
    // again.
    auto restore = [this] {
        CMatchingDetectorInfo* info = currentInstance(m_bContour);
        auto* c = info ? dynamic_cast<CDtc_Correlation3*>(info->detector()) : nullptr;
        if (!c) return;
        m_pLevels->blockSignals(true);
        m_pLevels->setValue(c->m_nNumLevel);
        m_pLevels->blockSignals(false);
    };
    if (!acceptSingleLevel(jobImageSize())) {
        restore();
        return;
    }
    emit teachParamDataChanged();
}

void CMatchingInspectionTab::contextMenuEvent(QContextMenuEvent* event)
{
    // The scroll area's geometry and the event position both use the tab's coordinates. The
    // rectangle is reduced by one pixel on each side, so a click on the outermost edge opens no
    // menu.
    const QRect frame = m_pScroll->frameGeometry().adjusted(1, 1, -1, -1);
    if (!frame.contains(event->pos())) return;
    auto* menu = new QMenu(this);
    // show() returns while the menu is still open, so it cannot be a local object; it deletes
    // itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addAction(tr2("m_Save"), this, &CMatchingInspectionTab::onSavePattern);
    if (m_pEditMask->isVisible()) menu->addAction(tr2("m_Edit mask"), this, &CMatchingInspectionTab::onEditMask);
    menu->move(event->globalPos());
    menu->show();
}

void CMatchingInspectionTab::onSavePattern()
{
    QString name = QFileDialog::getSaveFileName(this, tr2("m_Save As"), CTarrow::currentPath(),
                                                tr2("m_%1 Files (*.%2)").arg(QStringLiteral("BMP"), QStringLiteral("bmp")));
    // An empty name means that the dialog was cancelled.
    if (name.isEmpty()) return;
    savePatternAs(name);
}

// Returns true only once the complete file is in place. A declined question returns false
// silently, while a failed write tells the user the reason.
bool CMatchingInspectionTab::savePatternAs(QString name)
{
    // The extension is appended and not replaced, so "part.png" becomes "part.png.bmp". The file
    // is written as BMP in either case.
    if (QFileInfo(name).suffix() != QLatin1String("bmp")) name += QStringLiteral(".bmp");
    const QFileInfo target(name);
    // The owner's write bit decides, so that the question comes for every user alike.
    if (!m_bContour && target.exists() && !(target.permissions() & QFileDevice::WriteOwner)) {
        QMessageBox box(QMessageBox::Warning, tr2("m_Warning"), tr2("m_This File is write-protected.Do you want to overwrite it?"),
                        QMessageBox::Yes | QMessageBox::No);
        if (box.exec() != QMessageBox::Yes) return false;
        // Writable for its owner again; everything else, read access included, stays.
        QFile::setPermissions(name, target.permissions() | QFileDevice::WriteOwner | QFileDevice::WriteUser);
    }
    // The contour saves the stored pattern alone. Pattern matching saves the preview as it is
    // drawn, including what is laid over the pattern.
    const QPixmap picture = m_bContour ? m_pattern : m_pPreview->grab();
    // The data goes to a temporary file that takes the target's place only in commit(), so a
    // failed save leaves an existing picture untouched.
    QSaveFile file(name);
    QString error;
    // Each step is tried only if the one before it succeeded, so error holds the first cause and
    // stays empty only after a successful commit.
    if (picture.isNull()) error = tr2("m_Invalid pattern image");
    else if (!file.open(QIODevice::WriteOnly)) error = file.errorString();
    else if (!picture.save(&file, "BMP", -1)) error = tr2("m_Invalid pattern image");
    else if (!file.commit()) error = file.errorString();
    if (error.isEmpty()) return true;
    file.cancelWriting();
    QMessageBox::warning(this, fw()->appliactionTitle(), tr2("m_The pattern could not be saved as %1:").arg(QDir::toNativeSeparators(name)) + QLatin1Char('\n') + error,
                         QMessageBox::Ok);
    return false;
}

// Turns the teach region into a masked rectangle if needed, lets the user edit its cells, and then
// either takes the mask over and teaches again or goes back to a plain rectangle. The overlay and
// the algorithm hold separate regions, so both have to be brought to the same shape and mask.
void CMatchingInspectionTab::onEditMask()
{
    auto* instance = qobject_cast<CMatchingDetectorInfo*>(m_pInfo);
    CImageWidgetOverlay* overlay = instance ? instance->imageWidgetOverlay() : nullptr;
    if (!overlay) return;
    // Place 1 is the usual place of the teach region and serves as the fallback when no region has
    // purpose 0.
    int place = 1;
    const QList<CRoiUI*>& rois = overlay->getROIs();
    for (int i = 0; i < rois.size(); ++i)
        if (rois.at(i)->getPurpose() == 0) {
            place = i;
            break;
        }
    CRoiUI* roi = overlay->roiAt(place);
    if (!roi) return;
    CMainWindow* window = fw()->mainWindow();
    CImageWidget* image = window && window->imageWindow() ? window->imageWindow()->imageWidget() : nullptr;
    auto information = [&](const char* key) {
        QMessageBox::information(this, window ? window->windowTitle() : QString(), tr2(key), QMessageBox::Ok);
    };
    // The image widget makes the change when it is showing this overlay; otherwise the region is
    // changed directly.
    auto setShape = [&](unsigned char shape) {
        if (image && image->focusOverlay() == overlay) image->changeROIShape(shape, place);
        else roi->setShape(shape);
    };
    // Only a rectangle, 0x00, or a rectangle with a mask, 0x30, can carry cells. An ellipse, for
    // example, is refused before anything is altered.
    if (roi->getShape() != 0x00 && roi->getShape() != 0x30) {
        information("m_Invalid roi type");
        return;
    }
    // Remembers whether the shape was altered here, so that a cancelled dialog restores only what
    // this method has changed.
    const bool changed = roi->getShape() == 0x00;
    if (changed) setShape(0x30);
    if (!roi->getROI() || roi->getROI()->GetType() != ROI_RECTANGLE_MASK) {
        information("m_Invalid roi type");
        return;
    }
    auto* contour = qobject_cast<CContourDetectorInfo*>(instance);
    // Kept in a local variable because the dialog receives its address; it has to outlive the
    // dialog.
    const QImage contourImage = contour ? contour->modelContourImage() : QImage();
    CPatternMaskingDialog dialog(overlay->pattern(), roi->getROI(), contour ? &contourImage : nullptr, this);
    // Teaching comes before the run, so that the result shown belongs to the new pattern.
    auto teachAgain = [&] {
        instance->teachFromPattern();
        instance->execute();
    };
    if (dialog.exec() == QDialog::Accepted) {
        // A mask is needed while some cell lies outside.
        bool maskNeeded = false;
        // Both loops stop at the first cell that lies outside, since one is enough to need a mask.
        for (int r = 0; r < dialog.maskRows() && !maskNeeded; ++r)
            for (int c = 0; c < dialog.maskCols() && !maskNeeded; ++c) maskNeeded = !dialog.cell(r, c);
        if (maskNeeded) {
            CRoi* target = instance->detector()->m_ppRoi && instance->detector()->m_nNumRoi > 1 ? instance->detector()->m_ppRoi[1] : nullptr;
            if (!target || target->GetType() != ROI_RECTANGLE_MASK) {
                // The algorithm takes the masked region (it has to be taught again anyway).
                instance->onROIShapeChanged(0);
                target = instance->detector()->m_ppRoi ? instance->detector()->m_ppRoi[1] : nullptr;
            }
            // If the algorithm still has no masked region after the hand-over, the shape goes back
            // to a plain rectangle and nothing is taught.
            if (!target || target->GetType() != ROI_RECTANGLE_MASK) {
                setShape(0x00);
                information("m_Invalid roi");
                return;
            }
            unsigned char* cells = nullptr;
            int rows = 0, cols = 0;
            // The mask goes from the overlay's region into the algorithm's, together with its
            // number of rows and columns. This has to happen before teachAgain(), which would
            // otherwise build the model with the old cells.
            static_cast<CRoi_RectangleMask*>(roi->getROI())->GetMask(&cells, &rows, &cols);
            static_cast<CRoi_RectangleMask*>(target)->SetMask(cells, rows, cols);
            teachAgain();
            const QImage mask = dialog.maskImage();
            // The overlay and the preview on this tab each keep their own mask picture, so both
            // are set.
            overlay->setOverlayMaskImage(mask, false);
            setPatternMaskImage(mask);
            CJobPropertyMap* map = fw()->jobPropertyMap();
            // Without a property map, -1 is passed on as the type.
            const int type = map ? map->getIntValue(QStringLiteral("OverlayMask"), QStringLiteral("SelectedPixels"), -1) : -1;
            overlay->setMaskImageColorTable(CPatternMaskingDialog::getColorTable(type), type, false);
        } else {
            // With every cell inside, the mask would leave nothing out. The region becomes a plain
            // rectangle again and both mask pictures are cleared.
            setShape(0x00);
            overlay->setOverlayMaskImage(QImage(), false);
            setPatternMaskImage(QImage());
            if (!m_bContour) teachAgain();
        }
    } else if (changed) {
        // After a cancel, a region that was masked before the dialog stays masked; only a
        // rectangle converted above is turned back.
        setShape(0x00);
    }
    fw()->updateFlashInfo();
}

// --- angle tabs ----------------------------------------------------------------------------------------

CMatchingAngleTab::CMatchingAngleTab(QWidget* parent, bool contour) : CMatchingParamTab(parent), m_bContour(contour)
{
    m_pAngleRange = new CDoubleThresholdF(this, true, false);
    m_pAngleRange->setRange(-180, 180);
    m_pAngleRange->setSingleStep(1);
    m_pAngleRange->setValues(contour ? -20 : -45, contour ? 40 : 90, false);
    m_pAngleStep = new CSingleThresholdF(this, false, false, contour ? 1 : 0);
    m_pAngleStep->setRange(contour ? 1 : 0, 11.25f);
    m_pAngleStep->setSingleStep(0.1f);
    m_pAngleStep->setValue(1);
    m_pAngleStep->disableColor(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pAngleRange);
    layout->addWidget(m_pAngleStep);
    // Only the contour has a minimum score here, so m_pMinScore is touched just for that kind.
    if (contour) {
        m_pMinScore = new CSingleThresholdF(this, false, false, 0);
        m_pMinScore->setRange(0, 100);
        m_pMinScore->setSingleStep(1);
        m_pMinScore->setValue(50);
        m_pMinScore->disableColor(true);
        layout->addWidget(m_pMinScore);
        m_pAngleRange->setSuffix(degreeSuffix());
        m_pAngleStep->setSuffix(degreeSuffix());
    }
    layout->addStretch();
    reloadString();
    // The angle settings belong to the contour's model, so a change has to teach again. Pattern
    // matching uses them while searching, and a run is enough.
    auto changed = contour ? &CMatchingParamTab::teachParamDataChanged : &CMatchingParamTab::dataChanged;
    connect(m_pAngleRange, &CDoubleThresholdF::dataChanged, this, changed);
    connect(m_pAngleStep, &CSingleThresholdF::dataChanged, this, changed);
    if (m_pMinScore) connect(m_pMinScore, &CSingleThresholdF::dataChanged, this, changed);
    // Inversion has its own slot because start and extent must be worked out anew from the
    // control's minimum and maximum.
    connect(m_pAngleRange, &CDoubleThresholdF::rangeInverted, this, &CMatchingAngleTab::onAngleRangeInverted);
}

void CMatchingAngleTab::reloadString()
{
    m_pAngleRange->setLabel(tr2("m_AngleStartAngleExtent"));
    m_pAngleStep->setLabel(tr2("m_AngleStep"), true);
    if (m_bContour) {
        m_pAngleStep->setAutoLabel(tr2("m_Auto"));
        m_pMinScore->setLabel(tr2("m_MinScore"), true);
        m_pAngleRange->setSuffix(degreeSuffix());
        m_pAngleStep->setSuffix(degreeSuffix());
    }
}

// Reads the start and extent in radians from whichever detector the instance holds and shows them
// as minimum, maximum and inversion in degrees; writeAngles() goes the other way.
void CMatchingAngleTab::updateData(CDetectorInfo* info, bool resultOnly)
{
    auto* instance = qobject_cast<CMatchingDetectorInfo*>(info);
    if (!instance) return;
    blockControls(true);
    const auto& r = instance->results();
    // Without a found instance the marker is put at the start value of the range, so an angle from
    // an earlier run does not remain on display.
    m_pAngleRange->setResult(*r.instances > 0 ? float(*r.angle * kRadToDeg) : m_pAngleRange->startValueRange());
    if (!resultOnly) {
        double start = 0, extent = 0, step = 0;
        if (auto* s = dynamic_cast<CDtc_ShapeMatching*>(instance->detector())) {
            start = s->m_dAngleStart;
            extent = s->m_dAngleExtent;
            step = s->m_dAngleStep;
            // The detector holds the score as a fraction, the control as a percentage: 0.5 is
            // shown as 50, and uploadData() divides by 100 again.
            m_pMinScore->setValue(float(s->m_dMinScoreMv * 100.0));
        } else if (auto* c = dynamic_cast<CDtc_Correlation3*>(instance->detector())) {
            start = c->m_dAngleStart;
            extent = c->m_dAngleExtent;
            step = c->m_dAngleStep;
        }
        m_pAngleStep->setValue(float(step * kRadToDeg));
        // For the contour, a step of 0 or less means automatic. Pattern matching has no such
        // setting.
        if (m_bContour) m_pAngleStep->setAuto(step <= 0.0);
        float minimum = 0, maximum = 0;
        bool inverted = false;
        CDalvinUtils::setValue(float(start), float(extent), minimum, maximum, inverted);
        m_pAngleRange->setInvert(inverted);
        m_pAngleRange->setValues(float(minimum * kRadToDeg), float(maximum * kRadToDeg), false);
    }
    blockControls(false);
}

// The control gives minimum, maximum and inversion, whereas the detectors store start and extent.
// These are worked out in degrees and converted only when stored, so a start of -20 becomes about
// -0.349.
void CMatchingAngleTab::writeAngles(CMatchingDetectorInfo* info)
{
    float start = 0, extent = 0;
    CDalvinUtils::getValue(m_pAngleRange->minimumValue(false), m_pAngleRange->maximumValue(false), m_pAngleRange->isInverted(),
                           start, extent);
    if (auto* s = dynamic_cast<CDtc_ShapeMatching*>(info->detector())) {
        s->m_dAngleStart = start * kDegToRad;
        s->m_dAngleExtent = extent * kDegToRad;
    } else if (auto* c = dynamic_cast<CDtc_Correlation3*>(info->detector())) {
        c->m_dAngleStart = start * kDegToRad;
        c->m_dAngleExtent = extent * kDegToRad;
    }
}

void CMatchingAngleTab::uploadData()
{
    CMatchingDetectorInfo* info = currentInstance(m_bContour);
    if (!info) return;
    // An automatic step is stored as 0, which updateData() recognises on loading. Otherwise a step
    // of 1 degree is stored as about 0.01745.
    const double step = (m_bContour && m_pAngleStep->isAuto()) ? 0.0 : m_pAngleStep->value() * kDegToRad;
    if (auto* s = dynamic_cast<CDtc_ShapeMatching*>(info->detector())) {
        s->m_dMinScoreMv = m_pMinScore->value() / 100.0;
        s->m_dAngleStep = step;
    } else if (auto* c = dynamic_cast<CDtc_Correlation3*>(info->detector())) {
        c->m_dAngleStep = step;
    }
    writeAngles(info);
}

// The control takes the new state first, because writeAngles() reads the inversion back from it.
// The contour emits the teaching signal before dataChanged, so the run that follows uses the newly
// taught model.
void CMatchingAngleTab::onAngleRangeInverted(bool inverted)
{
    m_pAngleRange->setInvert(inverted);
    if (CMatchingDetectorInfo* info = currentInstance(m_bContour)) writeAngles(info);
    if (m_bContour) emit teachParamDataChanged();
    emit dataChanged();
}

// --- contour Processing II -------------------------------------------------------------------------

CCountourDetectorParamTab2::CCountourDetectorParamTab2(QWidget* parent) : CMatchingParamTab(parent)
{
    m_pSubPixelLabel = new QLabel(this);
    m_pSubPixel = new QComboBox(this);
    m_pSubPixel->setMinimumSize(100, 20);
    // Two empty entries, which reloadString() fills by index: 0 for none and 1 for interpolation.
    m_pSubPixel->addItem(QString());
    m_pSubPixel->addItem(QString());
    m_pScaleStep = new CSingleThresholdF(this, false, false, 1);
    m_pScaleStep->setRange(0.1f, 1.0f);
    m_pScaleStep->setSingleStep(0.01f);
    m_pScaleStep->setValue(0);
    m_pOverlap = new CSingleThresholdF(this, false, false, 0);
    m_pOverlap->setRange(0, 1);
    m_pOverlap->setValue(0.5f);
    m_pGreediness = new CSingleThresholdF(this, false, false, 0);
    m_pGreediness->setRange(0, 1);
    m_pGreediness->setValue(0.9f);
    m_pLevels = new CSingleThreshold(this, false, false, 1);
    m_pLevels->setRange(0, 10);
    m_pLevels->setValue(5);
    m_pScaleRange = new CDoubleThresholdF(this, false, false);
    m_pScaleRange->setRange(0.5f, 2.0f);
    m_pScaleRange->setSingleStep(0.1f);
    m_pScaleRange->setValues(0.9f, 1.1f, false);
    for (CSingleThresholdF* t : {m_pScaleStep, m_pOverlap, m_pGreediness}) t->disableColor(true);
    m_pLevels->disableColor(true);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(1);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pScaleRange);
    layout->addWidget(m_pScaleStep);
    layout->addWidget(m_pLevels);
    layout->addStretch();
    // These controls are hidden but still take part in updateData() and uploadData(). The
    // instance's values pass through them, so removing one here means removing it from both
    // methods too.
    for (QWidget* hidden : std::initializer_list<QWidget*>{m_pSubPixelLabel, m_pSubPixel, m_pOverlap, m_pGreediness}) hidden->hide();
    reloadString();
    // The scale limits and step go into the model and need teaching, whereas overlap, greediness
    // and sub-pixel mode are only search settings.
    connect(m_pScaleRange, &CDoubleThresholdF::dataChanged, this, &CMatchingParamTab::teachParamDataChanged);
    connect(m_pScaleStep, &CSingleThresholdF::dataChanged, this, &CMatchingParamTab::teachParamDataChanged);
    connect(m_pOverlap, &CSingleThresholdF::dataChanged, this, &CMatchingParamTab::onDataChanged);
    connect(m_pGreediness, &CSingleThresholdF::dataChanged, this, &CMatchingParamTab::onDataChanged);
    connect(m_pSubPixel, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &CMatchingParamTab::onDataChanged);
    connect(m_pLevels, &CSingleThreshold::dataChanged, this, &CCountourDetectorParamTab2::onNumLevelChanged);
}

void CCountourDetectorParamTab2::reloadString()
{
    m_pScaleRange->setLabel(tr2("m_ScaleMinMax"));
    m_pScaleStep->setLabel(tr2("m_ScaleStep"), true);
    m_pScaleStep->setAutoLabel(tr2("m_Auto"));
    m_pSubPixelLabel->setText(tr2("m_SubPixel"));
    m_pOverlap->setLabel(tr2("m_MaxOverlap"), true);
    m_pLevels->setLabel(tr2("m_NumLevels"), true);
    m_pLevels->setAutoLabel(tr2("m_Auto"));
    m_pGreediness->setLabel(tr2("m_Greediness"), true);
    m_pSubPixel->setItemText(0, tr2("m_None"));
    m_pSubPixel->setItemText(1, tr2("m_Interpolation"));
}

// Accepts contour instances only; for others the controls stay as they are. With resultOnly just
// the found scale is refreshed.
void CCountourDetectorParamTab2::updateData(CDetectorInfo* info, bool resultOnly)
{
    auto* instance = qobject_cast<CContourDetectorInfo*>(info);
    if (!instance) return;
    CDtc_ShapeMatching* s = instance->shapeMatching();
    blockControls(true);
    m_pScaleRange->setResult(float(s->m_dScale));
    if (!resultOnly) {
        const QSize size = jobImageSize();
        m_pLevels->setRange(size.width() >= 640 && size.height() >= 480 ? 2 : 1, 10);
        m_pOverlap->setValue(float(s->m_dMaxOverlap));
        m_pGreediness->setValue(float(s->m_dGreediness));
        m_pScaleStep->setValue(float(s->m_dScaleStep));
        // A stored step of 0 or less means automatic, and so does a level number of 0 or less
        // below. uploadData() writes 0 for both when automatic is chosen.
        m_pScaleStep->setAuto(s->m_dScaleStep <= 0.0);
        m_pLevels->setValue(s->m_lNumLevelsCreate);
        m_pLevels->setAuto(s->m_lNumLevelsCreate <= 0);
        m_pScaleRange->setValues(float(s->m_dScaleMin), float(s->m_dScaleMax), false);
        // Any value other than 0 is shown as interpolation.
        m_pSubPixel->setCurrentIndex(s->m_SubPixel != 0 ? 1 : 0);
    }
    blockControls(false);
}

void CCountourDetectorParamTab2::uploadData()
{
    auto* instance = qobject_cast<CContourDetectorInfo*>(currentInstance(true));
    if (!instance) return;
    CDtc_ShapeMatching* s = instance->shapeMatching();
    blockControls(true);
    s->m_dMaxOverlap = m_pOverlap->value();
    s->m_dGreediness = m_pGreediness->value();
    s->m_dScaleStep = m_pScaleStep->isAuto() ? 0.0 : double(m_pScaleStep->value());
    // The search is limited to a single match, which fits the result panel with its one set of
    // values.
    s->m_lNumMatches = 1;
    s->m_lNumLevelsCreate = m_pLevels->isAuto() ? 0 : m_pLevels->value();
    s->m_dScaleMin = m_pScaleRange->minimumValue(false);
    s->m_dScaleMax = m_pScaleRange->maximumValue(false);
    s->m_SubPixel = m_pSubPixel->currentIndex() != 0 ? 1 : 0;
    blockControls(false);
}

void CCountourDetectorParamTab2::onNumLevelChanged()
{
    // With automatic on, the number in the control does not count, since uploadData() stores 0
    // then. Even a 1 therefore needs no confirmation.
    if (m_pLevels->value() != 1 || m_pLevels->isAuto()) {
        emit teachParamDataChanged();
        return;
    }
    // The old number can be read back from the detector because the host uploads only after
    // teachParamDataChanged.
    auto restore = [this] {
        auto* instance = qobject_cast<CContourDetectorInfo*>(currentInstance(true));
        if (!instance) return;
        m_pLevels->blockSignals(true);
        m_pLevels->setValue(instance->shapeMatching()->m_lNumLevelsCreate);
        m_pLevels->blockSignals(false);
    };
    if (!acceptSingleLevel(jobImageSize())) {
        restore();
        return;
    }
    emit teachParamDataChanged();
}

// --- tab hosts -------------------------------------------------------------------------------------------

CMatchingDetectorWidget::CMatchingDetectorWidget(QWidget* parent, const QList<CMatchingParamTab*>& tabs, int shown,
                                                 const QList<const char*>& titles, const QList<const char*>& helpPages,
                                                 const char* logText)
    : QWidget(parent), m_tabs(tabs), m_nShown(shown), m_titles(titles), m_helpPages(helpPages), m_logText(logText)
{
    fw()->registerLanguageSwitch(this);
    setMinimumHeight(240);  // the framework raises it to what the pages need
    auto* layout = new QHBoxLayout(this);
    m_pTabWidget = new QTabWidget(this);
    // Only colour sensors get the channel page. It stands first and moves the other pages on by
    // one, which reloadString() and onTabChanged() take into account.
    if (fw()->sensorType() && fw()->sensorType()->isColorSensor()) {
        m_pChannelTab = new CChannelSelectionTab();
        m_pTabWidget->addTab(m_pChannelTab, QString());
        connect(m_pChannelTab, &CChannelSelectionTab::dataChanged, this, &CMatchingDetectorWidget::onChannelDataChanged);
    }
    for (int i = 0; i < m_tabs.size(); ++i) {
        CMatchingParamTab* tab = m_tabs.at(i);
        // Tabs beyond the shown number get no page, but they become hidden children of this widget
        // and are still loaded and uploaded with the rest.
        if (i < m_nShown) m_pTabWidget->addTab(tab, QString());
        else tab->setParent(this), tab->hide();
        // The tab is captured so that an edit uploads only the tab it came from; the flag tells
        // whether to teach or just to run.
        connect(tab, &CMatchingParamTab::dataChanged, this, [this, tab] { onTabDataChanged(tab, false); });
        connect(tab, &CMatchingParamTab::teachParamDataChanged, this, [this, tab] { onTabDataChanged(tab, true); });
    }
    m_pTabWidget->setCurrentIndex(0);
    layout->addWidget(m_pTabWidget);
    setAutoFillBackground(true);
    reloadString();
    // Connected after the pages have been added, so that building the widget does not switch the
    // help page.
    connect(m_pTabWidget, &QTabWidget::currentChanged, this, &CMatchingDetectorWidget::onTabChanged);
}

void CMatchingDetectorWidget::reloadString()
{
    // Page numbers run over the channel page if there is one: the first title then goes to page 1,
    // otherwise to page 0.
    int page = 0;
    if (m_pChannelTab) m_pTabWidget->setTabText(page++, QCoreApplication::translate(metaObject()->className(), "m_Channel"));
    for (int i = 0; i < m_nShown && i < m_titles.size(); ++i)
        m_pTabWidget->setTabText(page++, QCoreApplication::translate(metaObject()->className(), m_titles.at(i)));
}

void CMatchingDetectorWidget::updateData(CDetectorInfo* info)
{
    const QString text = QLatin1String(m_logText);
    CLogger::displayMessage(text, QStringLiteral("LOG_ENTER"));
    // The previous instance is disconnected first; otherwise its runs would go on refreshing pages
    // that now belong to another one.
    if (m_pInfo && m_pInfo != info) disconnect(m_pInfo, &CDetectorInfo::executionCompleted, this, &CMatchingDetectorWidget::onExecutionCompleted);
    m_pInfo = info;
    // updateData() may be called repeatedly for the same instance. The unique connection keeps one
    // run from refreshing the pages several times.
    if (info) connect(info, &CDetectorInfo::executionCompleted, this, &CMatchingDetectorWidget::onExecutionCompleted, Qt::UniqueConnection);
    if (m_pChannelTab) m_pChannelTab->updateData(info, false);
    for (CMatchingParamTab* tab : qAsConst(m_tabs)) tab->updateData(info, false);
    CLogger::displayMessage(text, QStringLiteral("LOG_EXIT"));
}

// m_pInfo only tells whether an instance is attached. Each matching tab looks up its own target
// through currentInstance() and skips the upload if the kind does not match.
void CMatchingDetectorWidget::uploadData()
{
    if (!m_pInfo) return;
    if (m_pChannelTab) m_pChannelTab->uploadData();
    for (CMatchingParamTab* tab : qAsConst(m_tabs)) tab->uploadData();
}

// After this, uploads, edits and refreshes do nothing until updateData() attaches an instance
// again.
void CMatchingDetectorWidget::disconnectSignal()
{
    if (!m_pInfo) return;
    disconnect(m_pInfo, &CDetectorInfo::executionCompleted, this, &CMatchingDetectorWidget::onExecutionCompleted);
    m_pInfo = nullptr;
}

// Refreshes results only, so settings the user is just editing are not overwritten by a finished
// run.
void CMatchingDetectorWidget::onExecutionCompleted()
{
    if (!m_pInfo) return;
    if (m_pChannelTab) m_pChannelTab->updateData(m_pInfo, true);
    for (CMatchingParamTab* tab : qAsConst(m_tabs)) tab->updateData(m_pInfo, true);
}

void CMatchingDetectorWidget::onTabDataChanged(CMatchingParamTab* tab, bool teach)
{
    auto* instance = qobject_cast<CMatchingDetectorInfo*>(m_pInfo);
    if (!instance) return;
    // The upload must come first, because teaching and running both read their settings from the
    // detector.
    tab->uploadData();
    markJobChanged();
    if (teach) instance->teachFromPattern();
    else instance->execute();
}

// The channel settings are followed by a run, not by new teaching.
void CMatchingDetectorWidget::onChannelDataChanged()
{
    if (!m_pInfo || !m_pChannelTab) return;
    m_pChannelTab->uploadData();
    markJobChanged();
    m_pInfo->execute();
}

void CMatchingDetectorWidget::onPatternChanged(CImageWidgetOverlay* overlay)
{
    // Pictures from an overlay of another instance are ignored; only that of the attached instance
    // may change the preview and the job's date.
    if (!m_pInfo || !overlay || overlay != m_pInfo->imageWidgetOverlay()) return;
    inspectionTab()->setPatternImage(overlay->pattern());
    markJobChanged();
}

void CMatchingDetectorWidget::setResultPattern(const QImage& image) { inspectionTab()->setPatternOverlay(image); }
void CMatchingDetectorWidget::setOverlayMaskImage(const QImage& image) { inspectionTab()->setPatternMaskImage(image); }

void CMatchingDetectorWidget::onTabChanged()
{
    // Counts the matching pages from 1 and leaves 0 for the channel page, which has no help entry
    // here. With a channel page, index 1 gives position 1; without one, index 0 does. Both lead to
    // the first help page.
    const int position = m_pTabWidget->currentIndex() + (m_pChannelTab ? 0 : 1);
    if (position >= 1 && position - 1 < m_helpPages.size()) fw()->setHelp(QLatin1String(m_helpPages.at(position - 1)));
}

// Tabs, titles and help pages are matched by position, so the three lists must keep the same
// order, and the number says how many of the tabs are shown.
CContourDetectorWidget::CContourDetectorWidget(QWidget* parent)
    : CMatchingDetectorWidget(parent,
                              {new CCountourDetectorParamTab(), new CCountourDetectorParamTab1(), new CCountourDetectorParamTab2()}, 3,
                              {"m_Inspection", "m_Processing I", "m_Processing II"},
                              {"ZcDetectorContour.html", "ZcDetectorContourAdv1.html", "ZcDetectorContourAdv2.html"},
                              "CContourDetectorWidget::updateData(CDetectorInfo* detectorInfo)")
{
}

CPatternMatchingDetectorWidget::CPatternMatchingDetectorWidget(QWidget* parent)
    : CMatchingDetectorWidget(parent, {new CPatternMatchingParamTab(), new CPatternMatchingParamTab2()}, 2,
                              {"m_Inspection", "m_Processing"},
                              {"ZcDetectorPatternBasic.html", "ZcDetectorPatternAdv.html"},
                              "CPatternMatchingDetectorWidget::updateData(CDetectorInfo* detectorInfo)")
{
}

// --- result widgets ---------------------------------------------------------------------------------------

CMatchingResultWidget::CMatchingResultWidget(QWidget* parent, bool contour) : QWidget(parent), m_bContour(contour)
{
    // The order must match the texts built in updateResultData(), which are assigned by position.
    // The contour has a scale in third place, giving 8 fields instead of 7.
    if (contour)
        m_keys = {"m_Hor. Position", "m_Ver. Position", "m_Scale", "m_Delta pos.X", "m_Delta pos.Y", "m_Direction", "m_Angle", "m_Delta angle"};
    else
        m_keys = {"m_PositionX", "m_PositionY", "m_Delta pos.X", "m_Delta pos.Y", "m_Direction", "m_Angle", "m_Delta angle"};
    auto* grid = new QGridLayout(this);
    for (int i = 0; i < m_keys.size(); ++i) {
        auto* label = new QLabel(this);
        auto* value = new QLineEdit(this);
        // The contour's positions and scale stay editable, as they always were.
        value->setReadOnly(!contour || i > 2);
        m_labels << label;
        m_values << value;
        // Two pairs of label and value share a row. Entry 3, for example, goes to row 2 with its
        // label in column 2 and its value in column 3.
        grid->addWidget(label, 1 + i / 2, (i % 2) * 2, Qt::AlignVCenter | Qt::AlignLeft);
        grid->addWidget(value, 1 + i / 2, (i % 2) * 2 + 1, Qt::AlignVCenter | Qt::AlignLeft);
    }
    reloadString();
    fw()->registerLanguageSwitch(this);
}

void CMatchingResultWidget::reloadString()
{
    for (int i = 0; i < m_labels.size(); ++i)
        m_labels.at(i)->setText(QCoreApplication::translate(metaObject()->className(), m_keys.at(i)));
}

// With no matching instance or nothing found, all fields show the not available text, so no values
// from an earlier run remain.
void CMatchingResultWidget::updateResultData(CDetectorInfo* info)
{
    auto* instance = qobject_cast<CMatchingDetectorInfo*>(info);
    const QString na = QCoreApplication::translate(metaObject()->className(), "m_n/a");
    if (!instance || *instance->results().instances < 1) {
        for (QLineEdit* v : qAsConst(m_values)) v->setText(na);
        return;
    }
    const auto& r = instance->results();
    const QString px = QStringLiteral(" px");
    const QString deg = QString(QChar(0xB0));
    QStringList texts{QString::number(*r.column, 'f', 1) + px, QString::number(*r.row, 'f', 1) + px};
    // The scale pointer is null for the correlation; only the contour has this text, which keeps
    // the number of texts equal to the number of fields.
    if (m_bContour) texts << QString::number(r.scale ? *r.scale : 0.0, 'f', 2);
    texts << QString::number(*r.deltaColumn, 'f', 1) + px << QString::number(*r.deltaRow, 'f', 1) + px;
    // Inactive position control takes precedence: inside or outside is looked at only while it is
    // active.
    const char* direction = !*r.posControlActive ? "m_Off" : *r.posControlInside ? "m_Inside" : "m_Outside";
    texts << QCoreApplication::translate(metaObject()->className(), direction);
    // Converted from radians, so an angle of 0.5236 is shown as 30.0 degrees.
    texts << QString::number(*r.angle * kRadToDeg, 'f', 1) + deg << QString::number(*r.deltaAngle * kRadToDeg, 'f', 1) + deg;
    for (int i = 0; i < m_values.size() && i < texts.size(); ++i) m_values.at(i)->setText(texts.at(i));
}

QList<int> CMatchingResultWidget::getResultParamStrings(QString& detectorName)
{
    const QString name = detectorName; // the base may fill the text in
    QList<int> ids = CResultUI::getResultParamStrings(detectorName);
    // Appended after the ids of the base. The order in the list counts, and the contour places 10
    // before 9.
    ids << (m_bContour ? QList<int>{3, 4, 5, 6, 7, 8, 10, 9} : QList<int>{3, 4, 5, 6, 7, 8, 9});
    if (CJob* job = fw()->activeJob()) {
        const int index = job->findDetectorIndex(name);
        auto* instance = index != -1 ? qobject_cast<CMatchingDetectorInfo*>(job->detectorInfoAt(index)) : nullptr;
        // Id 9 is offered only while position control is active. If the detector is not found in
        // the job, the list stays complete.
        if (instance && !*instance->results().posControlActive) ids.removeOne(9);
    }
    return ids;
}

// --- tool entries --------------------------------------------------------------------------------------------

CMatchingDetector::CMatchingDetector(bool contour) : m_bContour(contour)
{
    fw()->registerLanguageSwitch(this);
    reloadString();
}

void CMatchingDetector::reloadString()
{
    m_strName = QApplication::translate("QApplication", m_bContour ? "m_Contour" : "m_PatternMatching");
    m_strDescription = QApplication::translate(row().descriptionContext, row().descriptionKey);
}

// The id, name, icon, description and help page all come from this row, so the choice between the
// two detectors is made in one place.
const PluginKit::DetectorRow& CMatchingDetector::row() const
{
    return m_bContour ? QJDetectors::contour : QJDetectors::patternMatching;
}

QString CMatchingDetector::id() { return QString::fromLatin1(row().id); }
QString CMatchingDetector::detectorName() { return QString::fromLatin1(row().name); }
QString CMatchingDetector::iconFilePath() { return QString::fromLatin1(row().icon); }

bool CMatchingDetector::activate()
{
    QJUi::openDetectorPage(QString::fromLatin1(row().helpPage));
    // The contour replaces the general help page just opened with that of the tab in front,
    // provided its widget has already been created.
    if (m_bContour && m_pWidget) m_pWidget->onTabChanged();
    return true;
}

// Leaving the tool writes the controls to the detector once more, without starting a run.
bool CMatchingDetector::deactivate()
{
    uploadData();
    return true;
}

QWidget* CMatchingDetector::widget()
{
    // Created on first request and kept afterwards. The cast gives both branches of the
    // conditional a common pointer type, which the language requires.
    if (!m_pWidget) m_pWidget = m_bContour ? static_cast<CMatchingDetectorWidget*>(new CContourDetectorWidget())
                                           : new CPatternMatchingDetectorWidget();
    return m_pWidget;
}

QWidget* CMatchingDetector::resultWidget()
{
    if (!m_pResultWidget) m_pResultWidget = m_bContour ? static_cast<QWidget*>(new CContourResultWidget())
                                                       : new CPatternMatchingResultWidget();
    return m_pResultWidget;
}

void CMatchingDetector::showResultHelp() { fw()->setHelp(QStringLiteral("ZcResult.html")); }

// This and the two methods below do nothing until widget() has been called. An instance passed to
// updateData() before that is not remembered.
void CMatchingDetector::uploadData()
{
    if (m_pWidget) m_pWidget->uploadData();
}

void CMatchingDetector::updateData(CDetectorInfo* info)
{
    if (m_pWidget) m_pWidget->updateData(info);
}

void CMatchingDetector::disconnectSignal()
{
    if (m_pWidget) m_pWidget->disconnectSignal();
}
