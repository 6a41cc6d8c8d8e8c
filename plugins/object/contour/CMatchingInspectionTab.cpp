/*
 * Lets the user set the score range, position control and model parameters of a matching detector,
 * and view, save or mask its pattern. updateData copies the detector into the controls with their
 * signals held back; uploadData writes the controls into the current detector. A change that only
 * affects judging or position emits dataChanged, one that affects the model emits
 * teachParamDataChanged, and the host then uploads and runs or teaches. Mask editing bypasses
 * these signals and teaches directly. The contour and pattern flavours share the code, so controls
 * of the other flavour are null.
 */
#include "CMatchingInspectionTab.h"

#include "CContourDetectorInfo.h"
#include "CMatchingDetectorInfo.h"
#include "MatchingUiSupport.h"

#include <CCapability.h>
#include <CDoubleThresholdF.h>
#include <CImageWidget.h>
#include <CImageWidgetOverlay.h>
#include <CImageWindow.h>
#include <CJobPropertyMap.h>
#include <CMainWindow.h>
#include <COverlayedLabel.h>
#include <CPatternMaskingDialog.h>
#include <CResultBar.h>
#include <CRoiUI.h>
#include <CSingleThreshold.h>
#include <CTarrow.h>
#include <Detector.h>
#include <Dtc_Correlation3.h>
#include <Dtc_ShapeMatching.h>
#include <Roi.h>

#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <CFileDialog.h>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace MatchingUi;

namespace {

// What the contrast boxes hold while Auto is ticked.
const int kInspectionContrastShown = 100;
const int kInspectionMinContrastShown = 20;

// The order is that of the position-control modes 0 to 2, because the box index is stored directly
// as the mode.
const char* const kPositionKeys[3] = {"m_Off", "m_XYRectangle", "m_XYEllipse"};

} // namespace

// Builds the controls for one flavour and connects them at the very end, so that the start values
// and the filling of the box do not count as edits.
CMatchingInspectionTab::CMatchingInspectionTab(QWidget* parent, bool contour) : CMatchingParamTab(parent), m_bContour(contour)
{
    m_pRange = new CDoubleThresholdF(this, true, false);
    m_pRange->setRange(0, 100);
    m_pRange->setSingleStep(1);
    m_pRange->setValues(50, 100, false);
    if (contour) {
        m_pContrast = new CSingleThreshold(this, false, false, 1);
        m_pContrast->setRange(1, 160);
        m_pContrast->setValue(kInspectionContrastShown);
        m_pMinContrast = new CSingleThreshold(this, false, false, 1);
        m_pMinContrast->setRange(1, 160);
        m_pMinContrast->setValue(kInspectionMinContrastShown);
        for (CSingleThreshold* t : {m_pContrast, m_pMinContrast}) t->disableColor(true);
    } else {
        m_pLevels = new CSingleThreshold(this, false, false, 0);
        m_pLevels->setRange(1, 6);
        m_pLevels->setValue(3);
        m_pLevels->disableColor(true);
    }
    m_pPositionLabel = new QLabel(this);
    m_pPositionControl = new QComboBox(this);
    m_pPositionControl->setMinimumWidth(120);
    m_pPositionControl->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    for (int i = 0; i < 3; ++i) m_pPositionControl->addItem(QString());
    m_pPatternTitle = new QLabel(this);
    m_pScroll = new QScrollArea(this);
    m_pScroll->setFrameShape(QFrame::NoFrame);
    m_pPreview = new COverlayedLabel();
    m_pScroll->setWidget(m_pPreview);
    // the values take the width beside it, but the pattern stays large enough to see
    m_pScroll->setMinimumWidth(7 * fontMetrics().height());
    // The notice belongs to the scroll area itself, not to the scrolled preview, so it stays in
    // the top left corner however the pattern is scrolled.
    m_pInvalid = new QLabel(m_pScroll);
    QPalette red = m_pInvalid->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    m_pInvalid->setPalette(red);
    QFont bold = m_pInvalid->font();
    bold.setBold(true);
    m_pInvalid->setFont(bold);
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
    // above the pattern: in view however tall the pattern is
    right->addWidget(m_pEditMask, 0, Qt::AlignLeft);
    right->addWidget(m_pScroll);
    CCapability* capability = fw()->capabilityTable();
    // Without a capability table the value is 0 and mask editing stays available; 2 hides the
    // button, and the context menu follows its visibility.
    const int freeShape = !capability ? 0 : contour ? capability->contourFreeShapeCapability() : capability->freeShapeCapability();
    if (freeShape == 2) m_pEditMask->hide();
    else connect(m_pEditMask, &QPushButton::clicked, this, &CMatchingInspectionTab::onEditMask);
    auto* top = new QHBoxLayout(this);
    // the values take the width, so that each range keeps its check boxes
    // beside it and the page needs fewer rows
    top->addLayout(left, 1);
    top->addLayout(right);
    reloadString();

    connect(m_pRange, &CDoubleThresholdF::rangeInverted, this, &CMatchingInspectionTab::onThresholdRangeInverted);
    connect(m_pRange, &CDoubleThresholdF::dataChanged, this, &CMatchingInspectionTab::onThresholdValueChanged);
    connect(m_pPositionControl, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CMatchingInspectionTab::onPositionControlShapeChanged);
    if (contour) {
        // The contrasts go into the model, so a change is passed on as a request to teach. The
        // score range above is only compared with results, and a plain run is enough.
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
    // as large as its text in this language, no larger
    m_pEditMask->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    for (int i = 0; i < 3; ++i) m_pPositionControl->setItemText(i, tr2(kPositionKeys[i]));
}

// Called with resultOnly after each run and without it when a detector is bound. Information of
// another detector kind is ignored and leaves the tab as it was.
void CMatchingInspectionTab::updateData(CDetectorInfo* info, bool resultOnly)
{
    auto* instance = qobject_cast<CMatchingDetectorInfo*>(info);
    if (!instance) return;
    // Filling the controls must not pass for an edit: a refresh after a run would otherwise start
    // the next run, and so on without end.
    blockControls(true);
    // Set before the pattern is shown, because setPatternImage reads the taught state from m_pInfo
    // for its notice.
    m_pInfo = info;
    CDetector* d = instance->detector();
    m_pRange->setResult(float(d->m_dResult));
    // After a mere run the result is the only thing refreshed, so parameters and pattern are left
    // alone.
    if (!resultOnly) {
        m_pRange->setValues(float(d->m_dResultMin), float(d->m_dResultMax), false);
        m_pRange->setInvert(d->m_bInvert);
        // The detector type must match the tab's flavour: the contrast boxes exist only on a
        // contour tab, the level box only on a pattern tab.
        if (auto* s = dynamic_cast<CDtc_ShapeMatching*>(d)) {
            // 0 is the library's own choice, shown as Auto: set as a value it
            // would become the box's minimum on the next upload, and a model
            // of every faint grey step. Under Auto the box holds its default,
            // not what the detector shown before held.
            m_pContrast->setAuto(s->m_lContrast <= 0);
            m_pContrast->setValue(s->m_lContrast > 0 ? int(s->m_lContrast) : kInspectionContrastShown);
            m_pMinContrast->setAuto(s->m_lMinContrast <= 0);
            m_pMinContrast->setValue(s->m_lMinContrast > 0 ? int(s->m_lMinContrast) : kInspectionMinContrastShown);
        } else if (auto* c = dynamic_cast<CDtc_Correlation3*>(d)) {
            const QSize size = jobImageSize();
            // The lower limit is 2 only when both sides are large enough: 640 x 480 gives 2, while
            // 1280 x 400 still allows 1.
            m_pLevels->setRange(size.width() >= 640 && size.height() >= 480 ? 2 : 1, 10);
            m_pLevels->setValue(c->m_nNumLevel);
        }
        // A mode outside the three entries leaves the box as it is.
        if (instance->positionControlMode() <= 2) m_pPositionControl->setCurrentIndex(instance->positionControlMode());
        CImageWidgetOverlay* overlay = instance->imageWidgetOverlay();
        if (overlay) setPatternImage(overlay->pattern());
        if (auto* contour = qobject_cast<CContourDetectorInfo*>(instance)) setPatternOverlay(contour->modelContourImage());
        if (overlay) {
            setPatternMaskImage(overlay->getOverlayMaskImage());
            if (CResultBar* bar = overlay->resultBar(0)) bar->setThresholdRange(int(d->m_dResultMin), int(d->m_dResultMax));
        }
    }
    blockControls(false);
}

void CMatchingInspectionTab::uploadData()
{
    // The target is looked up anew as the current detector of the active job, not taken from
    // m_pInfo. If that is of the other flavour or there is none, nothing is written.
    CMatchingDetectorInfo* info = currentInstance(m_bContour);
    if (!info) return;
    CDetector* d = info->detector();
    d->m_dResultMin = m_pRange->minimumValue(false);
    d->m_dResultMax = m_pRange->maximumValue(false);
    d->m_bInvert = m_pRange->isInverted();
    const int index = m_pPositionControl->currentIndex();
    // An empty selection gives -1, which must not be cast into a mode: as an unsigned char it
    // would become 255.
    if (index >= 0 && index <= 2) {
        info->setPositionControlMode(static_cast<unsigned char>(index));
    }
    if (auto* s = dynamic_cast<CDtc_ShapeMatching*>(d)) {
        // Auto is stored as 0, the counterpart of the reading in updateData, whatever number the
        // box holds at that moment.
        s->m_lContrast = m_pContrast->isAuto() ? 0 : m_pContrast->value();
        s->m_lMinContrast = m_pMinContrast->isAuto() ? 0 : m_pMinContrast->value();
    } else if (auto* c = dynamic_cast<CDtc_Correlation3*>(d)) {
        c->m_nNumLevel = m_pLevels->value();
    }
}

void CMatchingInspectionTab::setPatternImage(const QImage& image)
{
    // The pattern tab keeps its last picture when an empty image arrives; the contour tab takes it
    // over and so clears its preview.
    if (!m_bContour && image.isNull()) return;
    m_pattern = QPixmap::fromImage(image);
    m_pPreview->setImage(image);
    // The scroll area does not resize its widget by itself, so the preview needs the pattern's
    // size for scroll bars to appear when it is larger than the view.
    m_pPreview->resize(image.size());
    if (auto* instance = qobject_cast<CMatchingDetectorInfo*>(m_pInfo))
        m_pInvalid->setVisible(!instance->detector()->m_bTaught);
}

void CMatchingInspectionTab::setPatternMaskImage(const QImage& image) { m_pPreview->setOverlayMaskImage(image); }

void CMatchingInspectionTab::setPatternOverlay(const QImage& image) { m_pPreview->setOverlay(image); }

// Carries a new choice to the detector, the overlay and the main window before asking for a run.
// The box index is the mode, while the overlay and window take the shape code derived from it.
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
    // Region code 2 is the position-control region. It is reported after the overlay has created,
    // reshaped or removed it, so that the detector is told about the new state.
    instance->onROIDataChanged(2);
    emit dataChanged();
}

void CMatchingInspectionTab::onThresholdRangeInverted(bool inverted)
{
    // Written at once for the current detector; the upload that follows dataChanged stores the
    // same state again.
    if (CMatchingDetectorInfo* info = currentInstance(m_bContour)) info->detector()->m_bInvert = inverted;
    emit dataChanged();
}

void CMatchingInspectionTab::onThresholdValueChanged()
{
    // The result bar follows the new limits at once instead of waiting for a full update. It takes
    // whole numbers, so 72.6 is shown as 72.
    if (m_pInfo && m_pInfo->imageWidgetOverlay())
        if (CResultBar* bar = m_pInfo->imageWidgetOverlay()->resultBar(0))
            bar->setThresholdRange(int(m_pRange->minimumValue(false)), int(m_pRange->maximumValue(false)));
    emit dataChanged();
}

// A single pyramid level needs the user's consent, other counts teach straight away. If consent is
// refused, no signal goes out and the detector stays unchanged.
void CMatchingInspectionTab::onNumLevelChanged()
{
    if (!m_pLevels || m_pLevels->value() != 1) {
        emit teachParamDataChanged();
        return;
    }
    // The detector still holds the former count, because the upload happens only after the signal.
    // Signals are blocked while it is put back, or this slot would be entered again.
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
    // The menu opens only over the pattern area, taken one pixel inside its frame; clicks
    // elsewhere on the tab are ignored.
    const QRect frame = m_pScroll->frameGeometry().adjusted(1, 1, -1, -1);
    if (!frame.contains(event->pos())) return;
    auto* menu = new QMenu(this);
    // show() returns at once, so the menu has to delete itself when it closes; otherwise one more
    // would pile up under the tab with each click.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addAction(tr2("m_Save"), this, &CMatchingInspectionTab::onSavePattern);
    if (m_pEditMask->isVisible()) menu->addAction(tr2("m_Edit mask"), this, &CMatchingInspectionTab::onEditMask);
    menu->move(event->globalPos());
    menu->show();
}

void CMatchingInspectionTab::onSavePattern()
{
    QString name = CFileDialog::getSaveFileName(this, tr2("m_Save As"), CTarrow::currentPath(),
                                                tr2("m_%1 Files (*.%2)").arg(QStringLiteral("BMP"), QStringLiteral("bmp")));
    // An empty name means the dialog was cancelled.
    if (name.isEmpty()) return;
    savePatternAs(name);
}

bool CMatchingInspectionTab::savePatternAs(QString name)
{
    // The comparison is case-sensitive and the suffix is appended, not replaced: "part.png"
    // becomes "part.png.bmp".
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
    // The contour tab saves the bare pattern. The pattern tab saves the preview as drawn, at its
    // present size.
    const QPixmap picture = m_bContour ? m_pattern : m_pPreview->grab();
    QSaveFile file(name);
    QString error;
    // Each step runs only if the one before succeeded, and the first failure supplies the message.
    // The target is untouched until commit, so a failed save leaves an existing file as it was.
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

// Edits the mask of the teach region and teaches the detector from the result. The region must be
// a masked rectangle for the dialog, so a plain one is converted first and turned back when the
// user cancels or no cell is masked out. Other shapes are refused.
void CMatchingInspectionTab::onEditMask()
{
    auto* instance = qobject_cast<CMatchingDetectorInfo*>(m_pInfo);
    CImageWidgetOverlay* overlay = instance ? instance->imageWidgetOverlay() : nullptr;
    if (!overlay) return;
    // The region with purpose 0 is looked up by search; place 1 is the fallback when none has it.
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
    auto setShape = [&](unsigned char shape) {
        // When this overlay has the focus, the change goes through the image widget; otherwise the
        // region is reshaped directly.
        if (image && image->focusOverlay() == overlay) image->changeROIShape(shape, place);
        else roi->setShape(shape);
    };
    if (roi->getShape() != 0x00 && roi->getShape() != 0x30) {
        information("m_Invalid roi type");
        return;
    }
    // Remembers that the conversion was made here, so that cancelling turns back only a region
    // that was plain before.
    const bool changed = roi->getShape() == 0x00;
    if (changed) setShape(0x30);
    if (!roi->getROI() || roi->getROI()->GetType() != ROI_RECTANGLE_MASK) {
        information("m_Invalid roi type");
        return;
    }
    auto* contour = qobject_cast<CContourDetectorInfo*>(instance);
    const QImage contourImage = contour ? contour->modelContourImage() : QImage();
    // The dialog gets the contour image by pointer, so that image is a named local that outlives
    // it. A pattern detector passes null.
    CPatternMaskingDialog dialog(overlay->pattern(), roi->getROI(), contour ? &contourImage : nullptr, this);
    auto teachAgain = [&] {
        instance->teachFromPattern();
        instance->execute();
    };
    if (dialog.exec() == QDialog::Accepted) {
        // A mask is needed while some cell lies outside.
        bool maskNeeded = false;
        // Stops at the first cell that is switched off: a 3 x 3 mask with only its centre off
        // needs a mask, one with all nine cells on does not.
        for (int r = 0; r < dialog.maskRows() && !maskNeeded; ++r)
            for (int c = 0; c < dialog.maskCols() && !maskNeeded; ++c) maskNeeded = !dialog.cell(r, c);
        if (maskNeeded) {
            CRoi* target = instance->detector()->m_ppRoi && instance->detector()->m_nNumRoi > 1 ? instance->detector()->m_ppRoi[1] : nullptr;
            if (!target || target->GetType() != ROI_RECTANGLE_MASK) {
                // The algorithm takes the masked region (it has to be taught again anyway).
                instance->onROIShapeChanged(0);
                // Read again, since the shape change may have put another region object into the
                // detector's list.
                target = instance->detector()->m_ppRoi ? instance->detector()->m_ppRoi[1] : nullptr;
            }
            if (!target || target->GetType() != ROI_RECTANGLE_MASK) {
                // Without a masked region in the detector the cells have nowhere to go, so the
                // overlay returns to the plain rectangle and nothing is taught.
                setShape(0x00);
                information("m_Invalid roi");
                return;
            }
            unsigned char* cells = nullptr;
            int rows = 0, cols = 0;
            // The dialog worked on the overlay's region, while the detector has its own entry. The
            // cells must be carried over before teaching, or the model would be built without the
            // new mask.
            static_cast<CRoi_RectangleMask*>(roi->getROI())->GetMask(&cells, &rows, &cols);
            static_cast<CRoi_RectangleMask*>(target)->SetMask(cells, rows, cols);
            teachAgain();
            const QImage mask = dialog.maskImage();
            overlay->setOverlayMaskImage(mask, false);
            setPatternMaskImage(mask);
            CJobPropertyMap* map = fw()->jobPropertyMap();
            const int type = map ? map->getIntValue(QStringLiteral("OverlayMask"), QStringLiteral("SelectedPixels"), -1) : -1;
            overlay->setMaskImageColorTable(CPatternMaskingDialog::getColorTable(type), type, false);
        } else {
            // With every cell on, a plain rectangle says the same, so the region is turned back
            // and both mask pictures are cleared.
            setShape(0x00);
            overlay->setOverlayMaskImage(QImage(), false);
            setPatternMaskImage(QImage());
            if (!m_bContour) teachAgain();
        }
    } else if (changed) {
        setShape(0x00);
    }
    fw()->updateFlashInfo();
}
