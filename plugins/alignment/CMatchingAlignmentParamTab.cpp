/*
 * Shows and edits the parameters that alignments based on a taught pattern have in common, and
 * leaves the controls particular to one kind to virtual hooks. updateData takes an alignment,
 * remembers it and fills the page from it; uploadData goes the other way, but into the alignment
 * that jobAlignment returns. Signals are blocked while the page is filled, so that only edits by
 * the user are announced. The remembered alignment also serves the mask editor, which teaches and
 * executes anew after a change, and the saving of the pattern with its mask as bitmaps.
 */
#include "CMatchingAlignmentParamTab.h"

#include "CMatchingAlignmentInfo.h"

#include <Alignment.h>
#include <CCapability.h>
#include <CDalvin.h>
#include <CDalvinUtils.h>
#include <CDoubleThresholdF.h>
#include <CImageWidget.h>
#include <CImageWidgetOverlay.h>
#include <CImageWindow.h>
#include <CJobPropertyMap.h>
#include <CLogger.h>
#include <CMainWindow.h>
#include <COverlayedLabel.h>
#include <CPatternMaskingDialog.h>
#include <CResultBar.h>
#include <CRoiUI.h>
#include <CSingleThresholdF.h>
#include <CTarrow.h>
#include <Roi.h>

#include <QContextMenuEvent>
#include <QFile>
#include <CFileDialog.h>
#include <QFileInfo>
#include <QPair>
#include <QSaveFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <functional>
#include <memory>
#include <AngleUnits.h>

namespace {

// Angles are degrees on the page and radians in the alignment. This factor serves the way into the
// alignment: 90 degrees are stored as about 1.5708.
constexpr double kDegToRad = 0.017453292519943295;

} // namespace

// Creates the shared controls without texts, places or connections; those come with finishLayout,
// which a derived tab must call once its own controls exist. That work can't be done here, because
// it calls pure virtual functions that the derived class supplies. helpPage is kept as a bare
// pointer, so the string must outlive the tab; a literal does.
CMatchingAlignmentParamTab::CMatchingAlignmentParamTab(QWidget* parent, const char* helpPage, bool autoStep)
    : QWidget(parent), m_pInstance(nullptr), m_helpPage(helpPage), m_bAutoStep(autoStep)
{
    m_pAngleRange = new CDoubleThresholdF(this, true, false);
    m_pThresholdRange = new CDoubleThresholdF(this, true, false);
    m_pAngleStep = new CSingleThresholdF(this, false, false, autoStep ? 1 : 0);
    m_pPatternArea = new QScrollArea(this);
    m_pMaskButton = new QPushButton(this);
    m_pPatternLabel = new COverlayedLabel(m_pPatternArea);
    m_pInvalidLabel = new QLabel(m_pPatternArea);
    m_pPatternTitle = new QLabel(this);
    m_pAngleStep->disableColor(true);
    QPalette palette = m_pInvalidLabel->palette();
    palette.setColor(QPalette::WindowText, Qt::red);
    m_pInvalidLabel->setPalette(palette);
    QFont bold = m_pInvalidLabel->font();
    bold.setBold(true);
    m_pInvalidLabel->setFont(bold);
    CDalvin::getInstance()->registerLanguageSwitch(this);
}

CMatchingAlignmentParamTab::~CMatchingAlignmentParamTab()
{
    // Pairs with the registration in the constructor, so that the framework does not keep a
    // pointer to a destroyed tab.
    CDalvin::getInstance()->unregisterLanguageSwitch(this);
}

// Runs reloadOwnStrings and blockOwnSignals of the derived class, so it belongs in that class's
// constructor, after the controls these two touch have been created. The grid passed in is added
// to the page's layout and is owned by it from then on.
void CMatchingAlignmentParamTab::finishLayout(QGridLayout* own, bool angleControlsShown)
{
    blockWidgets(true);
    // The texts must be set before the layout is built: the width limit of the warning further
    // down is taken from the size hint of the mask button, which depends on its text.
    reloadString();
    // Narrow margins and rows close together, and the threshold across the
    // page above the pattern: the page fits the room the image leaves at
    // 1280x800 in every language, its threshold in one row with its invert box.
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(9, 2, 9, 2);
    layout->setVerticalSpacing(2);
    layout->addWidget(m_pThresholdRange, 0, 0, 1, 2);
    auto* left = new QVBoxLayout();
    left->setSpacing(2);
    own->setVerticalSpacing(2);
    auto* angleRow = new QHBoxLayout();
    angleRow->addWidget(m_pAngleRange, 1);
    angleRow->addStretch();
    left->addLayout(angleRow);
    left->addLayout(own);
    left->addStretch();
    // the values take the width: ranges keep their check boxes beside them
    layout->addLayout(left, 1, 0);
    layout->setColumnStretch(0, 1);
    layout->setRowStretch(1, 1);
    m_pAngleRange->setVisible(angleControlsShown);
    m_pAngleStep->setVisible(angleControlsShown);
    auto* right = new QVBoxLayout();
    right->addWidget(m_pPatternTitle);
    // the mask button above the pattern: it stays in view however tall the
    // pattern is; as large as its text in every language
    m_pMaskButton->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    right->addWidget(m_pMaskButton);
    // the warning in its own row above the pattern, as wide as its text needs
    m_pInvalidLabel->setParent(this);
    // in two lines where the language's words are long: the values beside keep
    // the width that shows their range bars in line with them
    m_pInvalidLabel->setWordWrap(true);
    m_pInvalidLabel->setMaximumWidth(m_pMaskButton->sizeHint().width());
    right->addWidget(m_pInvalidLabel);
    m_pPatternArea->setFrameShape(QFrame::NoFrame);
    // the pattern drawn whole in the room the page leaves it, with its mask
    // and found edges over it, not cut by scroll bars
    m_pPatternArea->setWidgetResizable(true);
    m_pPatternArea->setWidget(m_pPatternLabel);
    right->addWidget(m_pPatternArea);
    layout->addLayout(right, 1, 1);

    // Two kinds of change leave the page. Threshold edits go out as dataChanged, while edits of
    // the angle range and step go out as teachParamDataChanged, so a receiver can tell which of
    // them concern the taught pattern.
    connect(m_pThresholdRange, &CThresholdBase::dataChanged, this, &CMatchingAlignmentParamTab::dataChanged);
    connect(m_pThresholdRange, &CThresholdBase::dataChanged, this,
            &CMatchingAlignmentParamTab::onThresholdValueChanged);
    connect(m_pThresholdRange, &CThresholdBase::rangeInverted, this,
            &CMatchingAlignmentParamTab::onThresholdRangeInverted);
    connect(m_pAngleRange, &CThresholdBase::dataChanged, this, &CMatchingAlignmentParamTab::teachParamDataChanged);
    connect(m_pAngleRange, &CThresholdBase::rangeInverted, this, &CMatchingAlignmentParamTab::onAngleRangeInverted);
    connect(m_pAngleStep, &CThresholdBase::dataChanged, this, &CMatchingAlignmentParamTab::teachParamDataChanged);
    connect(m_pAngleStep, &CThresholdBase::autoChanged, this, &CMatchingAlignmentParamTab::teachParamDataChanged);
    CDalvin* fw = CDalvin::getInstance();
    // At the value 2 the mask button is hidden and stays unconnected. Without a capability table
    // the button is offered.
    if (fw->capabilityTable() && fw->capabilityTable()->contourFreeShapeCapability() == 2)
        m_pMaskButton->hide();
    else
        connect(m_pMaskButton, &QPushButton::clicked, this, &CMatchingAlignmentParamTab::onEditMask);
    blockWidgets(false);
}

// Sets the state outright and does not count nested calls: an inner blockWidgets(false) ends the
// blocking of an outer caller too. The pattern labels and the mask button are not covered. Derived
// tabs extend the blocking to their own controls through blockOwnSignals.
void CMatchingAlignmentParamTab::blockWidgets(bool block)
{
    for (QObject* w : std::initializer_list<QObject*>{m_pAngleRange, m_pAngleStep, m_pThresholdRange})
        w->blockSignals(block);
    blockOwnSignals(block);
}

void CMatchingAlignmentParamTab::reloadString()
{
    m_pAngleRange->setLabel(tr("m_AngleFromTo"));
    m_pAngleStep->setLabel(tr("m_AngleStep"), true);
    m_pAngleStep->setAutoLabel(tr("m_Auto"));
    m_pThresholdRange->setLabel(tr("m_Threshold"));
    m_pPatternTitle->setText(tr("m_Pattern"));
    m_pMaskButton->setText(tr("m_Edit mask"));
    // The wording of the warning depends on whether a pattern is shown, so it is chosen again here
    // and not merely translated.
    showPatternWarning();
    m_pAngleRange->setSuffix(tr("m_\u00B0"));
    m_pAngleStep->setSuffix(tr("m_\u00B0"));
    reloadOwnStrings();
}

// Null when no alignment was given, when it has been deleted since (the QPointer clears itself) or
// when it is of another type. Callers must test the result.
CMatchingAlignmentInfo* CMatchingAlignmentParamTab::instance() const
{
    return qobject_cast<CMatchingAlignmentInfo*>(m_pInstance);
}

// With fromResult only the measured values are refreshed. The limits, the step and the pattern
// stay as they are, so a running sensor does not overwrite what the user is entering.
void CMatchingAlignmentParamTab::updateData(CDetectorInfo* info, bool fromResult)
{
    // Must come first: instance(), setPattern and setResultBarRange below work on this member.
    m_pInstance = info;
    CMatchingAlignmentInfo* match = instance();
    if (!match) {
        // Without a matching alignment only the picture is cleared; the other controls keep the
        // values they had.
        m_pPatternLabel->setImage(QImage());
        return;
    }
    blockWidgets(true);
    const CAlignment& a = *match->alignmentDetector();
    const CMatchingAlignmentInfo::Results& s = match->results();
    m_pThresholdRange->setResult(float(a.m_dResult));
    // A search that missed found no turn: its best look-alike's is not marked.
    const bool found = a.m_bPass && *s.instances > 0;
    // Without a find, the start of the control's value range stands in for the measured angle. A
    // found angle of 0.5236 rad is shown as 30 degrees.
    m_pAngleRange->setResult(found ? float(*s.angle * kRadToDeg) : m_pAngleRange->startValueRange());
    showOwnResults(match);
    if (fromResult) {
        blockWidgets(false);
        return;
    }
    m_pThresholdRange->setInvert(a.m_bInvert);
    m_pThresholdRange->setValues(float(a.m_dResultMin), float(a.m_dResultMax), false);
    double start = 0, end = 0;
    bool inverted = false;
    // The alignment stores a start and an extent, the control wants two bounds and an inverted
    // flag. uploadAngleRange makes the opposite conversion.
    CDalvinUtils::setValue(*s.angleStart, *s.angleExtent, start, end, inverted);
    m_pAngleRange->setInvert(inverted);
    m_pAngleRange->setValues(float(start * kRadToDeg), float(end * kRadToDeg), false);
    // The automatic option stands for the step 0.
    if (m_bAutoStep)
        m_pAngleStep->setAuto(*s.angleStep <= 0.0);
    // With the automatic option, a step of 0 ticks the box and leaves the number alone. Without it
    // the number is set in every case, even to 0. A step of 0.0349 rad reads as about 2 degrees.
    if (!m_bAutoStep || *s.angleStep > 0.0)
        m_pAngleStep->setValue(float(*s.angleStep * kRadToDeg));
    fillOwn(match);
    CImageWidgetOverlay* overlay = match->imageWidgetOverlay();
    setPattern(overlay->pattern());
    setResultPattern(match->patternPreview());
    setMask(overlay->getOverlayMaskImage());
    // Reads the limits back from the threshold control, so it has to follow setValues above.
    setResultBarRange();
    blockWidgets(false);
}

// Writes only the angle start and extent. It is separate from uploadData so that
// onAngleRangeInverted can store a flipped range without uploading the other parameters.
void CMatchingAlignmentParamTab::uploadAngleRange(CMatchingAlignmentInfo* target)
{
    double start = 0, extent = 0;
    CDalvinUtils::getValue(double(m_pAngleRange->minimumValue(false)), double(m_pAngleRange->maximumValue(false)),
                           m_pAngleRange->isInverted(), start, extent);
    *target->results().angleStart = start * kDegToRad;
    *target->results().angleExtent = extent * kDegToRad;
}

// Writes to the alignment of the active job, which need not be the one last shown, and does
// nothing when there is none of this kind. A ticked automatic box is stored as step 0, which
// updateData turns back into the tick. Nothing is taught or executed here.
void CMatchingAlignmentParamTab::uploadData()
{
    CMatchingAlignmentInfo* target = jobAlignment();
    if (!target)
        return;
    CAlignment& a = *target->alignmentDetector();
    a.m_dResultMax = m_pThresholdRange->maximumValue(false);
    a.m_dResultMin = m_pThresholdRange->minimumValue(false);
    a.m_bInvert = m_pThresholdRange->isInverted();
    uploadAngleRange(target);
    target->setAngleRangeInverted(m_pAngleRange->isInverted());
    *target->results().angleStep = m_bAutoStep && m_pAngleStep->isAuto() ? 0.0 : m_pAngleStep->value() * kDegToRad;
    uploadOwn(target);
}

// The pixmap kept here is what savePatternAs writes and what showPatternWarning tests, so it is
// set before either is used. The warning appears while the alignment is not taught; with no
// alignment its visibility is left unchanged.
void CMatchingAlignmentParamTab::setPattern(QImage image)
{
    m_PatternPixmap = QPixmap::fromImage(image);
    m_pPatternLabel->setImage(image);
    if (CMatchingAlignmentInfo* match = instance()) {
        setMask(match->imageWidgetOverlay()->getOverlayMaskImage());
        m_pInvalidLabel->setVisible(!match->alignmentDetector()->m_bTaught);
    }
    showPatternWarning();
}

void CMatchingAlignmentParamTab::showPatternWarning()
{
    // Short on the page, whose pattern column is narrow; the tool tip says what to do.
    const bool none = m_PatternPixmap.isNull();
    m_pInvalidLabel->setText(none ? tr("m_Not taught") : tr("m_Inavalid Pattern"));
    m_pInvalidLabel->setToolTip(none ? tr("m_Move the pattern region to teach a pattern") : QString());
}

void CMatchingAlignmentParamTab::setResultPattern(QImage image)
{
    m_pPatternLabel->setOverlay(image);
}

void CMatchingAlignmentParamTab::setMask(QImage image)
{
    m_pPatternLabel->setOverlayMaskImage(image);
}

void CMatchingAlignmentParamTab::setResultBarRange()
{
    if (!m_pInstance || !m_pInstance->imageWidgetOverlay())
        return;
    // The bar takes whole numbers and the casts cut off the fraction: limits of 59.9 and 100 give
    // a bar from 59 to 100.
    if (CResultBar* bar = m_pInstance->imageWidgetOverlay()->resultBar(0))
        bar->setThresholdRange(int(m_pThresholdRange->minimumValue(false)), int(m_pThresholdRange->maximumValue(false)));
}

void CMatchingAlignmentParamTab::onThresholdValueChanged()
{
    setResultBarRange();
    emit dataChanged();
}

// Stores the flag at once, without waiting for uploadData, so the alignment already has it when
// receivers of dataChanged run.
void CMatchingAlignmentParamTab::onThresholdRangeInverted(bool inverted)
{
    if (CMatchingAlignmentInfo* target = jobAlignment())
        target->alignmentDetector()->m_bInvert = inverted;
    emit dataChanged();
}

// The new range is stored before the signals go out, so that a receiver which teaches again
// already works with it. Both signals are sent, because the flip counts as a teach parameter and
// as a general change.
void CMatchingAlignmentParamTab::onAngleRangeInverted(bool inverted)
{
    m_pAngleRange->setInvert(inverted);
    if (CMatchingAlignmentInfo* target = jobAlignment())
        uploadAngleRange(target);
    emit teachParamDataChanged();
    emit dataChanged();
}

namespace {

// Writes an image through a temporary file renamed over the target. A
// write-protected target is made writable (and readable) first when allowed.
QString writeBitmapAtomically(const QImage& image, const QString& name, const std::function<bool()>& mayOverwrite)
{
    // Returns an empty string on success, "-" when the user declined, and otherwise the text of
    // the error. The caller relies on these three cases to stay silent after a refusal.
    QFileInfo target(name);
    if (target.exists() && !target.isWritable()) {
        if (!mayOverwrite())
            return QStringLiteral("-");
        const QFileDevice::Permissions keep = QFile::permissions(name);
        if (!QFile::setPermissions(name, keep | QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                             QFileDevice::ReadUser | QFileDevice::WriteUser))
            return CMatchingAlignmentParamTab::tr("m_Cannot write %1").arg(name);
    }
    // QSaveFile does not open over a target that is not writable, which is why the permissions are
    // changed beforehand. Until commit succeeds, the old file keeps its content.
    QSaveFile file(name);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    // The format is named because the image is written to a device, not to a file name given to
    // save. A null image makes save return false, so an empty pattern ends as an error and not as
    // an empty file.
    if (!image.save(&file, "BMP")) {
        file.cancelWriting();
        return CMatchingAlignmentParamTab::tr("m_Cannot write %1").arg(name);
    }
    if (!file.commit())
        return file.errorString();
    // A new file gets the usual permissions; an old one keeps its own, plus
    // reading by its owner.
    QFile::setPermissions(name, QFile::permissions(name) | QFileDevice::ReadOwner | QFileDevice::ReadUser);
    return QString();
}

} // namespace

// The first region with purpose 0 decides: if it is not a rectangle mask, the result is null and
// no later region is tried.
QImage CMatchingAlignmentParamTab::teachMaskImage() const
{
    CMatchingAlignmentInfo* match = qobject_cast<CMatchingAlignmentInfo*>(m_pInstance);
    if (!match || !match->imageWidgetOverlay())
        return QImage();
    const QList<CRoiUI*> rois = match->imageWidgetOverlay()->getROIs();
    for (CRoiUI* roi : rois) {
        if (!roi || roi->getPurpose() != 0)
            continue;
        // The converted region is a separate object owned here; the unique_ptr frees it on every
        // return below.
        std::unique_ptr<CRoi> region(CDalvinUtils::convertRoi(roi));
        if (!region || region->GetType() != ROI_RECTANGLE_MASK)
            return QImage();
        const auto* mask = static_cast<const CRoi_RectangleMask*>(region.get());
        if (!mask->m_pMask || mask->m_nMaskRows < 1 || mask->m_nMaskCols < 1)
            return QImage();
        QImage image(mask->m_nMaskCols, mask->m_nMaskRows, QImage::Format_Grayscale8);
        for (int r = 0; r < mask->m_nMaskRows; ++r) {
            uchar* line = image.scanLine(r);
            // The cells lie row after row without gaps, while QImage pads its lines to four bytes,
            // so the copy goes line by line. With 10 columns, row 2 starts at cell 20 but at byte
            // 24 of the image.
            const unsigned char* cells = mask->m_pMask + size_t(r) * size_t(mask->m_nMaskCols);
            for (int c = 0; c < mask->m_nMaskCols; ++c)
                line[c] = cells[c] == 3 ? 255 : 0;
        }
        return image;
    }
    return QImage();
}

bool CMatchingAlignmentParamTab::confirmOverwrite(const QString&)
{
    return QMessageBox::warning(this, tr("m_Warning"), tr("m_This File is write-protected.Do you want to overwrite it?"),
                                QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

void CMatchingAlignmentParamTab::reportSaveFailure(const QString& text)
{
    QMessageBox::warning(this, tr("m_Warning"), text);
}

bool CMatchingAlignmentParamTab::savePatternAs(const QString& chosen)
{
    // The image goes to the name with the suffix; nothing is created under
    // any other name.
    QString name = chosen;
    // The comparison is case-sensitive: "part" becomes "part.bmp", and "part.BMP" becomes
    // "part.BMP.bmp". The name therefore ends in four known characters, which the mask name below
    // cuts off: "part.bmp" gives "part_mask.bmp".
    if (QFileInfo(name).suffix() != QLatin1String("bmp"))
        name += QStringLiteral(".bmp");
    QList<QPair<QString, QImage>> files{{name, m_PatternPixmap.toImage()}};
    const QImage mask = teachMaskImage();
    if (!mask.isNull())
        files.append({name.left(name.size() - 4) + QStringLiteral("_mask.bmp"), mask});
    // The pattern is written before the mask and the loop stops at the first failure or refusal.
    // False can thus mean that the pattern was replaced and only its mask was not.
    for (const auto& f : files) {
        const QString error =
            writeBitmapAtomically(f.second, f.first, [this, &f]() { return confirmOverwrite(f.first); });
        if (error == QLatin1String("-"))
            return false; // the user kept the protected file
        if (!error.isEmpty()) {
            CLogger::logMessage(QStringLiteral("Alignment pattern not saved to %1: %2").arg(f.first, error),
                                QStringLiteral("LOG_EXCEPTION"));
            reportSaveFailure(tr("m_The pattern could not be saved: %1").arg(error));
            return false;
        }
    }
    return true;
}

void CMatchingAlignmentParamTab::onSavePattern()
{
    const QString filter = tr("m_%1 Files (*.%2)").arg(QStringLiteral("BMP"), QStringLiteral("bmp"));
    const QString name = CFileDialog::getSaveFileName(this, tr("m_Save As"), CTarrow::currentPath(), filter);
    if (name.isEmpty())
        return;
    savePatternAs(name);
}

// Lets the user mask cells of the pattern. The region on screen and the region inside the
// algorithm are separate objects, and both must end up with the same mask before the pattern is
// taught again.
void CMatchingAlignmentParamTab::onEditMask()
{
    CMatchingAlignmentInfo* match = instance();
    if (!match)
        return;
    CDalvin* fw = CDalvin::getInstance();
    CImageWidgetOverlay* overlay = match->imageWidgetOverlay();
    const QList<CRoiUI*> rois = overlay->getROIs();
    // Index of the region to mask: the first one with purpose 0, or 1 when there is none. The null
    // test further down catches an index without a region.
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
    // Goes through the image widget when the main window has one, and otherwise sets the shape on
    // the region directly.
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
    // A region of shape 0x00 has no mask cells to edit, so it is switched to 0x30 for the dialog.
    // The flag remembers this, so that cancelling can switch it back.
    const bool changed = roi->getShape() == 0x00;
    if (changed)
        setShape(0x30);
    if (!roi->getROI() || roi->getROI()->GetType() != ROI_RECTANGLE_MASK) {
        information("m_Invalid roi type");
        return;
    }
    // Kept in a named variable because the dialog receives its address; it has to live as long as
    // the dialog.
    const QImage preview = match->patternPreview();
    CPatternMaskingDialog dialog(overlay->pattern(), roi->getROI(), preview.isNull() ? nullptr : &preview, this);
    if (dialog.exec() == QDialog::Accepted) {
        bool maskNeeded = false;
        // One cell of 0 is enough to need a mask, and the extra loop conditions stop the scan
        // there. If all cells are set, the region goes back to the plain shape 0x00.
        for (int r = 0; r < dialog.maskRows() && !maskNeeded; ++r)
            for (int c = 0; c < dialog.maskCols() && !maskNeeded; ++c)
                maskNeeded = !dialog.cell(r, c);
        CAlignment* a = match->alignmentDetector();
        if (maskNeeded) {
            CRoi* target = a->m_pRoi ? a->m_pRoi[index] : nullptr;
            if (!target || target->GetType() != ROI_RECTANGLE_MASK) {
                // The algorithm takes the masked region first.
                CRoi* region = CDalvinUtils::convertRoi(roi);
                // The region is deleted here only when SetRoi returns nonzero. The target is then
                // read again from the array, since the pointer taken earlier may be null or of the
                // wrong type.
                if (region && a->SetRoi(region, index) != 0)
                    delete region;
                target = a->m_pRoi ? a->m_pRoi[index] : nullptr;
            }
            if (!target || target->GetType() != ROI_RECTANGLE_MASK) {
                setShape(0x00);
                information("m_Invalid roi");
                return;
            }
            unsigned char* cells = nullptr;
            int rows = 0, cols = 0;
            // Copies the edited cells from the region on screen into the algorithm's region. This
            // has to precede teach, which in turn precedes execute, so that the result shown comes
            // from the new mask.
            static_cast<CRoi_RectangleMask*>(roi->getROI())->GetMask(&cells, &rows, &cols);
            static_cast<CRoi_RectangleMask*>(target)->SetMask(cells, rows, cols);
            match->teach();
            match->execute();
            const QImage mask = dialog.maskImage();
            overlay->setOverlayMaskImage(mask, false);
            setMask(mask);
            CJobPropertyMap* map = fw->jobPropertyMap();
            // Stays -1 when there is no property map or it has no such entry; the colour table is
            // then requested for that value.
            const int type = map ? map->getIntValue(QStringLiteral("OverlayMask"), QStringLiteral("SelectedPixels"), -1) : -1;
            overlay->setMaskImageColorTable(CPatternMaskingDialog::getColorTable(type), type, false);
        } else {
            setShape(0x00);
            overlay->setOverlayMaskImage(QImage(), false);
            setMask(QImage());
            match->teach();
            match->execute();
        }
    } else if (changed) {
        setShape(0x00);
    }
    // Runs after the dialog was accepted as well as after it was cancelled; the early returns
    // above skip it.
    fw->updateFlashInfo();
}

void CMatchingAlignmentParamTab::contextMenuEvent(QContextMenuEvent* event)
{
    // The event position and the frame geometry are both in this tab's coordinates. The second
    // argument leaves out the edge itself, so the menu opens only strictly inside the pattern
    // area.
    if (!m_pPatternArea->frameGeometry().contains(event->pos(), true))
        return;
    QMenu menu(this);
    QAction* save = menu.addAction(tr("m_Save"));
    connect(save, &QAction::triggered, this, &CMatchingAlignmentParamTab::onSavePattern);
    menu.exec(event->globalPos());
}

void CMatchingAlignmentParamTab::showEvent(QShowEvent* event)
{
    // Set at each showing, so that the help follows whichever tab became visible last.
    CDalvin::getInstance()->setHelp(QLatin1String(m_helpPage));
    QWidget::showEvent(event);
}
