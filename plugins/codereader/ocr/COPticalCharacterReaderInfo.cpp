/*
 * Runs, teaches and presents one text reader, tying a CDtc_Ocr2 detector to the overlay that shows
 * its regions on the image. Teaching hands the shown regions and an image to the detector and, on
 * success, goes on to a run; a run passes its outcome to the overlay, the application and the
 * result statistics. Edits of a region are stored in the detector first and then lead to a new run
 * or teach. The detector's result members are the shared state from which notice, CSV line and
 * overlay picture are built. A font name must be set before the font is loaded or restored.
 */
#include "COPticalCharacterReaderInfo.h"

#include "COpticalCharacterImageWidgetOverlay.h"
#include "ParamTable.h"

#include <InstanceSupport.h>
#include <CColorSpecific.h>
#include <CDalvin.h>
#include <CDalvinUtils.h>
#include <CDetectorResultInfo.h>
#include <CDetectorResultInfoGroup.h>
#include <CJob.h>
#include <CJobPropertyMap.h>
#include <CLogger.h>
#include <CMainWindow.h>
#include <CRoiUI.h>
#include <CSensor.h>
#include <CTarrow.h>
#include <Dtc_Ocr2.h>

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QCoreApplication>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <cstring>
#include <CsvField.h>

using namespace XWFormat;

namespace {

// The id of an entry equals its index, and retranslateResultInfo depends on that when it looks up
// a key by id. The values in csvResultString follow the same order from id 1 on.
const struct { unsigned short id; const char* key; int kind; } kResultItems[] = {
    {0, "m_Overall result", 1}, {1, "m_Score value", 4},        {2, "m_Execution time", 4},
    {3, "m_String", 0},         {4, "m_String length", 4},      {5, "m_Truncated", 1},
    {6, "m_PosX", 4},           {7, "m_PosY", 4},               {8, "m_Angle", 4},
    {9, "m_String confidence", 16}, {10, "m_String compare result", 1}, {11, "m_String compare boolean", 1},
    {12, "m_Quality boolean", 1}};
// Degrees per radian, 180 divided by pi: a result angle of 0.5 is written to the CSV line as about
// 28.65.
constexpr double kOcrDegrees = 57.29577951308232;
// The purpose by which the resize handlers tell the character box from a search region. The box
// sets a character size, while a search region is stored in the detector.
constexpr unsigned char kOcrCharacterBox = 14;
// Preferred by setDefaults when the font folder holds it, and also the name that is set when the
// folder holds no font.
const char kDefaultFont[] = "Industrial_0-9A-Z.omc";

// The active job's pose, or a default-constructed one when there is no sensor or no job, so that
// teach always has a pose to pass on.
CTransformation ocrJobPose()
{
    CSensor* sensor = CDalvin::getInstance()->sensor();
    CJob* job = sensor ? sensor->activeJob() : nullptr;
    return job ? job->transformation() : CTransformation();
}

void logOcrInfo(const QString& text) { CLogger::displayMessage(text, QStringLiteral("LOG_INFO")); }

// A text member from 8-bit text: empty clears it.
QByteArray ocrTextBytes(const char* member) { return member ? QByteArray(member) : QByteArray(); }

} // namespace

// Creates the detector and its overlay together and hands both to the base class, which keeps them
// for the whole life of the instance.
COPticalCharacterReaderInfo::COPticalCharacterReaderInfo(const QString& id)
    : CCodeReaderDetectorInfo(id, PluginKit::newAtJobSize<CDtc_Ocr2>(),
                              new COpticalCharacterImageWidgetOverlay(id), true)
{
    // The label image has eight-bit pixels, so the table has an entry for each possible value.
    // Entry 0 is fully transparent and lets the camera image show through between the characters.
    m_colorTable.resize(256);
    m_colorTable[0] = QColor(0, 0, 0, 0).rgba();
    // Six configured colours repeat over the labels: label 1 takes colour 1, label 6 colour 6 and
    // label 7 colour 1 again, so neighbouring labels within a cycle differ.
    for (int i = 1; i < 256; ++i)
        m_colorTable[i] =
            PluginKit::translucentOverlayColor(QStringLiteral("Ocr_Overlay_Segmentaion_Color_%1").arg((i - 1) % 6 + 1));
    completeConstruction();
    // The end of a drag is connected separately because it teaches, which is too slow for each
    // step of the movement.
    if (m_pImageWidgetOverlay)
        connect(m_pImageWidgetOverlay, &CImageWidgetOverlay::roiResizeCompleted, this,
                &COPticalCharacterReaderInfo::onROIResizedCompleted);
    // Set last, so that the instance starts active whatever the construction steps before it have
    // left. executeOnImage does nothing for another value.
    m_ucActive = 1;
}

COPticalCharacterReaderInfo::~COPticalCharacterReaderInfo() = default;

// The cast is unchecked and holds because the constructor passes a CDtc_Ocr2 to the base class. A
// different detector type there would break every use of this function.
CDtc_Ocr2* COPticalCharacterReaderInfo::reader() const { return static_cast<CDtc_Ocr2*>(m_pReader); }
// The index is ignored, since a run yields one line of text with one result region. The pointer
// leads into the detector and is not the caller's to delete.
CRoi_Rectangle* COPticalCharacterReaderInfo::recordResultRoi(int) { return &reader()->m_ResultRoi; }
// Counts texts, not characters: a read of twelve characters gives 1 and an empty read gives 0.
int COPticalCharacterReaderInfo::numDecoded() const { return reader()->m_lStringLength > 0 ? 1 : 0; }
CRoi_Rectangle* COPticalCharacterReaderInfo::resultRoi(int) { return &reader()->m_ResultRoi; }

// Yields null when there is no overlay or it is of another kind, so the callers test the result
// before they use it.
COpticalCharacterImageWidgetOverlay* COPticalCharacterReaderInfo::ocrOverlay() const
{
    return qobject_cast<COpticalCharacterImageWidgetOverlay*>(m_pImageWidgetOverlay);
}

// Fonts lie below the data folder of the sensor type, so the same bare font name can lead to
// different files for different sensor types.
QString COPticalCharacterReaderInfo::fontFolder()
{
    return CDalvin::getInstance()->getSensorTypeDataDir() + QDir::separator() + QStringLiteral("Fonts");
}

// The table's defaults come first because the character box below takes its size from them. The
// two texts have no table row and are cleared by hand.
void COPticalCharacterReaderInfo::setDefaults()
{
    CDetectorInfo::setDefaults();
    CDtc_Ocr2* d = reader();
    params().setDefaults(*this);
    d->SetReferenceString(nullptr);
    d->SetTextLineStructure(nullptr);
    // The default font: the standard one, else the first font file of the folder.
    const QStringList fonts = QDir(fontFolder()).entryList(
        fontNameFilters(), QDir::NoFilter,
        QDir::Name | QDir::IgnoreCase);
    // The folder is listed by name without regard to case, so the fallback is predictable. With an
    // empty folder the standard name is set all the same, and readerNotice can then report that
    // fonts are lacking.
    const QString font = !fonts.contains(QLatin1String(kDefaultFont)) && !fonts.isEmpty() ? fonts.first()
                                                                                           : QString::fromLatin1(kDefaultFont);
    d->SetFontFileName(font.toLocal8Bit().constData());
    loadFontFile();
    m_bShowSegmentationOverlay = true;
    // The text-model size is the right one here, since the table's default segmentation is the
    // text model.
    resizeCharacterBox(d->m_lTextModelCharWidth, d->m_lTextModelCharHeight);
    showCharacterBox(true);
}

// Copies the font from disk into memory, the opposite direction to restoreFontFile. The bytes held
// in memory are what a saved job carries.
bool COPticalCharacterReaderInfo::loadFontFile()
{
    const QString path = fontFolder() + QDir::separator() +
                         QFileInfo(QString::fromLocal8Bit(ocrTextBytes(reader()->m_pszFontFileName))).fileName();
    // The full path is set even if the file turns out to be unreadable, and in that case the bytes
    // loaded earlier remain unchanged.
    reader()->SetFontFileName(path.toLocal8Bit().constData());
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    m_baFontFileContent = file.readAll();
    return true;
}

// Puts the font that came with a job into the local folder if it is not there yet. True means that
// there was nothing to write or that writing succeeded; it does not promise that a font file
// exists.
bool COPticalCharacterReaderInfo::restoreFontFile()
{
    const QString name = QFileInfo(QString::fromLocal8Bit(ocrTextBytes(reader()->m_pszFontFileName))).fileName();
    const QString path = fontFolder() + QDir::separator() + name;
    // Done before any check, so the detector points to the local folder even when the name is
    // refused or the file cannot be written.
    reader()->SetFontFileName(path.toLocal8Bit().constData());
    // Only a plain font file name below the font folder is written; an existing file stays.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") || QFile::exists(path))
        return true;
    // The name comes from job data, so its ending is checked before a file is created under it.
    if (!isFontFileName(name)) {
        CLogger::logMessage(QStringLiteral("OCR: font file \"%1\" refused: not a font file name").arg(name),
                            QStringLiteral("LOG_ERROR"));
        return false;
    }
    // Nothing to restore: an empty file would only stand in the way of a real font.
    if (m_baFontFileContent.isEmpty())
        return true;
    // Creates missing parent folders too; a fresh installation may have no font folder yet.
    QDir().mkpath(fontFolder());
    // Written aside and renamed, so that a reader never sees half a font.
    QSaveFile file(path);
    // The conditions run from left to right and stop at the first failure. The byte count is
    // compared because a write may end short, and commit is what gives the file its final name.
    if (file.open(QIODevice::WriteOnly) && file.write(m_baFontFileContent) == m_baFontFileContent.size() && file.commit())
        return true;
    // A full disk or a folder without write permission: the user is told, and
    // the detector reads without this font until the job is opened again.
    const QString reason = file.errorString();
    file.cancelWriting();
    CLogger::logMessage(QStringLiteral("OCR: font file \"%1\" could not be written: %2").arg(path, reason),
                        QStringLiteral("LOG_ERROR"));
    CMainWindow* window = CDalvin::getInstance()->mainWindow();
    // No modal box without a visible main window (headless runs, tests).
    if (window && window->isVisible())
        QMessageBox::warning(window, window->windowTitle(),
                             QCoreApplication::translate("COPticalCharacterReaderInfo",
                                                         "m_The font file %1 could not be written (%2). Make room on "
                                                         "the disk and open the job again.")
                                 .arg(QDir::toNativeSeparators(path), reason));
    return false;
}

// Needs a known ending and something in front of it: "Line.OMC" passes because the ending is
// lowered first, while ".omc" fails for its empty base name.
bool COPticalCharacterReaderInfo::isFontFileName(const QString& name)
{
    const QString suffix = QFileInfo(name).suffix().toLower();
    return !QFileInfo(name).completeBaseName().isEmpty() &&
           fontNameFilters().contains(QStringLiteral("*.") + suffix);
}

// Serves as name filter for folder listings and as the list of valid endings in isFontFileName.
// The latter compares whole strings such as "*.omc", so an entry must keep the form of star, dot
// and lower-case ending.
QStringList COPticalCharacterReaderInfo::fontNameFilters()
{
    return QStringLiteral("*.omc, *.onc, *.okc, *.osc, *.obc").split(QStringLiteral(", "));
}

void COPticalCharacterReaderInfo::rotateCharacterBox(const float& angle)
{
    if (COpticalCharacterImageWidgetOverlay* o = ocrOverlay())
        o->rotateOverlayCharacterBox(angle);
}

void COPticalCharacterReaderInfo::resizeCharacterBox(const int& width, const int& height)
{
    if (COpticalCharacterImageWidgetOverlay* o = ocrOverlay())
        o->resizeOverlayCharacterBox(width, height);
}

// The flag is kept even without an overlay, because updateSegmentationOverlay and executeOnImage
// consult it. The picture itself is not rebuilt here.
void COPticalCharacterReaderInfo::showCharacterBox(bool show)
{
    m_bShowCharacterBox = show;
    if (COpticalCharacterImageWidgetOverlay* o = ocrOverlay())
        o->showOverlayCharacterBox(show);
}

// Rebuilds the picture at once from the last run's results, so switching the display needs no new
// run.
void COPticalCharacterReaderInfo::showSegmentationOverlay(bool show)
{
    m_bShowSegmentationOverlay = show;
    updateSegmentationOverlay();
}

// --- runs and teach ------------------------------------------------------------------------------

int COPticalCharacterReaderInfo::executeOnImage(CImage* image, CTransformation* pose)
{
    // An inactive reader returns 0 like a successful run, but leaves the earlier results and
    // m_lastRun as they are.
    if (m_ucActive != 1) {
        logOcrInfo(QStringLiteral("NOT active returning from exeucte OCR......"));
        logOcrInfo(QString::number(m_ucActive));
        return 0;
    }
    if (!image)
        return 0;
    CDtc_Ocr2* d = reader();
    const int r = d->Execute(image, pose, 0);
    // Kept for readerNotice, which is called later and has no other way to tell a failed run from
    // a read that did not pass.
    m_lastRun = r;
    if (r != 0) {
        logOcrInfo(QStringLiteral("Error OCR: CDetector::Execute() failed!\n"));
    } else {
        logOcrInfo(QStringLiteral("Execution of OCR detector %1 succeeded.\n").arg(m_pImageWidgetOverlay ? m_pImageWidgetOverlay->getROINumber().toInt() : 0));
        logOcrInfo(QStringLiteral("Score") + QString::number(d->m_dResult, 'g', 6) + QLatin1Char('\n'));
        logOcrInfo(QStringLiteral("Result") + QString::number(d->m_bPass) + QLatin1Char('\n'));
    }
    int number = 0;
    // The overlay gets the detector's score and verdict after a failed run too. Without an overlay
    // the result is reported under number 0.
    if (m_pImageWidgetOverlay) {
        m_pImageWidgetOverlay->setResult(d->m_dResult, d->m_bPass);
        number = m_pImageWidgetOverlay->getROINumber().toInt();
    }
    // With both displays off the picture is skipped, which saves building an image of full job
    // size on each run. It is done before the signal, so that receivers find the overlay up to
    // date.
    if (m_bShowSegmentationOverlay || m_bShowCharacterBox)
        updateSegmentationOverlay();
    emit executionCompleted();
    CDalvin::getInstance()->onExecutionCompleted(number, d->m_bPass);
    updateContextResultAndStatics();
    return r;
}

// Builds an image from the job's channels and teaches on it. The image and the channel buffers
// belong to this function and must be released on each way out once they have been requested.
void COPticalCharacterReaderInfo::teach()
{
    CTransformation pose = ocrJobPose();
    // The pose is stored before the test for an active job, so the detector has it even when no
    // teaching follows.
    reader()->m_CurrentPose = pose;
    if (!CDalvin::getInstance()->activeJob())
        return;
    QMap<TChannel, unsigned char*> channels;
    CImage* image = CJob::generateImageFromChannels(channels, reader()->m_eColor, reader()->m_eChannel);
    // Even without an image some channel buffers may have been filled, so the map is released here
    // as well.
    if (!image) {
        CJob::destroyGeneratedChannels(channels);
        return;
    }
    teachOnImage(image, &pose);
    // The image goes before the channel buffers, so it never outlives the data it was made from.
    delete image;
    CJob::destroyGeneratedChannels(channels);
    CDalvin::getInstance()->updateFlashInfo();
}

// Returns the result of Teach, not that of the run that follows it. Both outcomes end in a
// completion report: through execute after success, through the lines at the end after a failure.
int COPticalCharacterReaderInfo::teachOnImage(CImage* image, CTransformation* pose)
{
    CDalvin::getInstance()->setBusyCursor(true);
    // The regions on the screen must reach the detector first; otherwise it would be taught on the
    // regions it held before.
    applyOverlayRois();
    const int r = reader()->Teach(image, pose);
    CDalvin::getInstance()->setBusyCursor(false);
    // The detector's own flag decides, since the run needs a taught reader.
    if (reader()->m_bTaught) {
        execute();
        return r;
    }
    logOcrInfo(QStringLiteral("Error: OCR teach failed!\n"));
    // Clears the results of the earlier model, so that the overlay and the completion report do
    // not present an old read as current.
    reader()->ResetResults();
    int number = 0;
    if (m_pImageWidgetOverlay) {
        m_pImageWidgetOverlay->setResult(reader()->m_dResult, reader()->m_bPass);
        number = m_pImageWidgetOverlay->getROINumber().toInt();
    }
    emit executionCompleted();
    CDalvin::getInstance()->onExecutionCompleted(number, reader()->m_bPass);
    updateContextResultAndStatics();
    return r;
}

// Explains in one sentence why there is no passing read, or returns an empty string when there is
// nothing to say. The order matters: each test assumes that the causes before it are ruled out,
// from teaching through the run and the region to the text itself.
QString COPticalCharacterReaderInfo::readerNotice() const
{
    auto say = [](const char* key) { return QCoreApplication::translate("COPticalCharacterReaderInfo", key); };
    const CDtc_Ocr2* d = reader();
    if (!d->m_bTaught) {
        const QString font = QString::fromLocal8Bit(d->FontFilePath().c_str());
        // A reader that was never taught counts as a font case too, so that a missing font is
        // named instead of the advice to press Teach, which could not succeed.
        const bool fontFault = d->m_eTeachFault == OCR_TEACH_FAULT_FONT_READ ||
                               d->m_eTeachFault == OCR_TEACH_FAULT_FONT_TYPE ||
                               d->m_eTeachFault == OCR_TEACH_FAULT_NOT_TAUGHT;
        // An empty folder is reported before a missing file, because choosing another font would
        // not help there.
        if (fontFault && QDir(fontFolder()).entryList(fontNameFilters(), QDir::Files).isEmpty())
            return say("m_The text reader cannot be taught: this sensor type has no font (the folder %1 holds no "
                       "font file).")
                .arg(QDir::toNativeSeparators(QDir(CTarrow::currentPath()).relativeFilePath(fontFolder())));
        if (fontFault && !font.isEmpty() && !QFileInfo(font).isFile())
            return say("m_The text reader cannot be taught: the font file %1 is missing. Choose a font on the "
                       "Classification page.")
                .arg(QFileInfo(font).fileName());
        // The font file exists here or no name is set, so a font fault now means content that the
        // reader cannot use.
        switch (d->m_eTeachFault) {
        case OCR_TEACH_FAULT_FONT_READ:
        case OCR_TEACH_FAULT_FONT_TYPE:
            return say("m_The text reader cannot be taught: %1 is no font it can read. Choose a font on the "
                       "Classification page.")
                .arg(QFileInfo(font).fileName());
        case OCR_TEACH_FAULT_IMAGE:
            return say("m_The text reader cannot be taught on this image: its colour or channels do not fit the "
                       "detector's channel.");
        case OCR_TEACH_FAULT_MODEL:
            return say("m_The text reader cannot be taught: a segmentation setting is out of range.");
        default:
            return say("m_The text reader is not taught yet. Press Teach.");
        }
    }
    // The value 4 from Execute is told apart as running out of time; other non-zero values share
    // the general message.
    if (m_lastRun == 4)
        return say("m_The text reader ran out of time before it finished reading.");
    if (m_lastRun != 0)
        return say("m_The text reader could not read this image; the log says why.");
    // A passing read needs no explanation, and without a valid result there is nothing to explain
    // yet.
    if (d->m_bPass || !d->m_bResultValid)
        return QString();
    // Tested before the general message for an empty read, because a region off the image can
    // never find text and needs a different remedy.
    if (d->m_lStringLength <= 0 && searchRegionOffImage())
        return say("m_The search region lies outside this image: it keeps its place from a larger image.");
    if (d->m_lStringLength <= 0)
        return say("m_No text found in the search region.");
    // Comes before confidence and comparison, since a cut character can spoil both. The length is
    // limited to what the text buffer holds.
    if (d->m_bCharacterCut)
        return say("m_The text read (%1) fails: the search region cuts a character, whose ink runs on over its edge. "
                   "Widen or move the region so that it holds whole characters.")
            .arg(QString::fromLatin1(d->m_pszDecodedString, std::min(d->m_lStringLength, OCR_MAX_STRING_LENGTH)));
    // When confidence does not decide or is good enough, the comparison is the remaining cause
    // that can be named. A similarity of 72.5 against a minimum of 80 is reported as 72.50 and 80.
    if (!d->QualityDecides() || d->m_bQualityCheck) {
        if (d->m_bCompareString && !d->m_bStringComparison)
            return say("m_The text read (%1) does not match the reference string: its similarity is %2, the "
                       "minimum is %3.")
                .arg(QString::fromLatin1(d->m_pszDecodedString, std::min(d->m_lStringLength, OCR_MAX_STRING_LENGTH)))
                .arg(QString::number(d->m_dStringComparison, 'f', 2))
                .arg(QString::number(d->m_dResultMin));
        return QString();
    }
    // An empty read has already returned above, so n is at least 1 and the search below has an
    // element to find.
    const int n = std::min(d->m_lStringLength, OCR_MAX_STRING_LENGTH);
    // The pointer difference is the character's index: confidences of 91, 62.5 and 88 give 1, the
    // second character. Of equal values the first one is named.
    const int weakest = static_cast<int>(std::min_element(d->m_pdConfidence, d->m_pdConfidence + n) - d->m_pdConfidence);
    return say("m_The read is too unsure to pass: its least sure character (%1) has a confidence of %2, the "
               "minimum confidence is %3.")
        .arg(QLatin1Char(d->m_pszDecodedString[weakest]))
        .arg(QString::number(d->m_pdConfidence[weakest], 'f', 2))
        .arg(QString::number(d->m_dQualityThresholdMin));
}

void COPticalCharacterReaderInfo::updateOverlayData() { teachDetector(true); }

// Brings the settings of this reader to the other readers in the list and teaches each of them,
// since a model built from the former font or settings would no longer fit.
void COPticalCharacterReaderInfo::copyDetector(QList<CDetectorInfo*>* targets)
{
    if (targets) {
        const CDtc_Ocr2* s = reader();
        for (CDetectorInfo* target : qAsConst(*targets)) {
            // The cast below is unchecked, so readers of another kind must be left out here. They
            // still take part in the base class call at the end.
            if (!isSameKind(target))
                continue;
            auto* other = static_cast<COPticalCharacterReaderInfo*>(target);
            CDtc_Ocr2* d = other->reader();
            params().copy(*other, *this);
            // Texts and font bytes have no table row and are therefore copied by hand beside the
            // table.
            d->SetFontFileName(s->m_pszFontFileName);
            d->SetTextLineStructure(s->m_pszTextLineStructure);
            d->SetReferenceString(s->m_pszReferenceString);
            other->m_baFontFileContent = m_baFontFileContent;
            other->m_bShowCharacterBox = m_bShowCharacterBox;
            other->m_bShowSegmentationOverlay = m_bShowSegmentationOverlay;
            other->teach();
            other->execute();
        }
    }
    CDetectorInfo::copyDetector(targets);
}

// --- region slots ----------------------------------------------------------------------------------

void COPticalCharacterReaderInfo::onROIDataChanged()
{
    if (!m_pImageWidgetOverlay)
        return;
    const QList<CRoiUI*> rois = m_pImageWidgetOverlay->getROIs();
    for (int i = 0; i < rois.size(); ++i) {
        CRoiUI* roi = rois.at(i);
        // Done for each region, the character box included. Just search regions go on to the
        // detector and to a new run.
        roi->setROICordinates();
        if (roi->getPurpose() != ROI_PURPOSE_SEARCH)
            continue;
        // For text that is horizontal within its region the box has to follow the region's angle,
        // so that it shows the size along the reading direction.
        if (reader()->m_eTextOrientation == OCR_ORIENTATION_HORIZONTAL_IN_ROI)
            rotateCharacterBox(roi->angle());
        CRoi* region = shownRegionAsStored(roi);
        // The detector takes over the region when SetRoi returns 0. On another result it stays
        // with this function and is deleted here, otherwise it would leak.
        if (region && reader()->SetRoi(region, unsigned(i)) != 0)
            delete region;
        if (CJob* job = CDalvin::getInstance()->activeJob())
            job->updateDate();
        execute();
    }
}

// Handles the first region with the given purpose. The character box changes a size and the
// picture, while a search region is stored and read again.
void COPticalCharacterReaderInfo::onROIResized(unsigned char purpose)
{
    if (!m_pImageWidgetOverlay)
        return;
    const QList<CRoiUI*>& rois = m_pImageWidgetOverlay->getROIs();
    int index = -1;
    for (int i = 0; i < rois.size() && index < 0; ++i)
        if (rois.at(i)->getPurpose() == purpose)
            index = i;
    if (index < 0)
        return;
    CRoiUI* roi = rois.at(index);
    CDtc_Ocr2* d = reader();
    if (purpose == kOcrCharacterBox) {
        // A temporary copy of the box that is needed just for its measures, so it is released here
        // and never handed to the detector.
        std::unique_ptr<CRoi> region(CDalvinUtils::convertRoi(roi));
        if (!region)
            return;
        // The region holds half extents, so they are doubled, and the fraction is cut off: a half
        // width of 15.4 gives 30.
        const int w = static_cast<int>(2 * region->GetHalfWidth());
        const int h = static_cast<int>(2 * region->GetHalfHeight());
        // Keeps the size within 5 to 200 pixels: a box dragged to 3 counts as 5 and one dragged to
        // 260 as 200.
        const int cw = std::clamp(w, 5, 200), ch = std::clamp(h, 5, 200);
        // The size goes to the pair of the current segmentation type, and the other type keeps its
        // own.
        if (d->m_eSegmentation == OCR_SEGMENTATION_TEXT_MODEL) {
            d->m_lTextModelCharWidth = cw;
            d->m_lTextModelCharHeight = ch;
        } else {
            d->m_lCharWidth = cw;
            d->m_lCharHeight = ch;
        }
        // The box is set back only when the limits changed the size. Setting it each time would
        // interfere with the user's drag.
        if (cw != w || ch != h)
            resizeCharacterBox(cw, ch);
        // Just the picture is refreshed during the drag; onROIResizedCompleted teaches once the
        // size is final.
        updateSegmentationOverlay();
    } else if (purpose == ROI_PURPOSE_SEARCH) {
        if (d->m_eTextOrientation == OCR_ORIENTATION_HORIZONTAL_IN_ROI)
            rotateCharacterBox(roi->angle());
        CRoi* region = shownRegionAsStored(roi);
        if (region && d->SetRoi(region, 0) != 0)
            delete region;
        if (CJob* job = CDalvin::getInstance()->activeJob())
            job->updateDate();
        execute();
    }
}

// Takes the final size once more before teaching, so that the model is built for the box as it was
// released. Other purposes need nothing here, since onROIResized has already run the reader for
// them.
void COPticalCharacterReaderInfo::onROIResizedCompleted(unsigned char purpose)
{
    if (purpose != kOcrCharacterBox)
        return;
    onROIResized(kOcrCharacterBox);
    teach();
}

void COPticalCharacterReaderInfo::onROIShapeChanged(unsigned char purpose) { onROIResized(purpose); }

// --- results -----------------------------------------------------------------------------------------------

void COPticalCharacterReaderInfo::updateResult()
{
    // An empty text passes null instead of the region, so the frame of an earlier read is not
    // shown for it.
    if (CCodeReaderImageWidgetOverlay* o = overlay())
        o->setResultROI(0, reader()->m_lStringLength != 0 ? &reader()->m_ResultRoi : nullptr, true);
}

// The picture is drawn from the results, so it has to be rebuilt after they are reset.
void COPticalCharacterReaderInfo::resetResult()
{
    reader()->ResetResults();
    updateSegmentationOverlay();
}

// Fills the result members from a received record instead of a run. Lengths and regions are
// checked completely before the first member changes, so a refused record leaves the last result
// in place.
int COPticalCharacterReaderInfo::setResultData(QByteArray data, int position)
{
    int p = position;
    // The fixed head takes 14 bytes, with the verdict at 0, the score at 2, the time at 6 and the
    // text length at 10.
    bool ok = position >= 0 && CTarrow::hasBytes(data, p, 14);
    int n = 0;
    if (ok) {
        n = static_cast<int>(CTarrow::byte4ToInt(data, p + 10));
        // At most the characters the reader can hold.
        ok = n >= 0 && n <= OCR_MAX_STRING_LENGTH && CTarrow::hasBytes(data, p + 14, 5 * n + 10);
    }
    QList<RegionEntry> regions;
    // Start of the regions: with n = 5 it lies 48 bytes behind the record's start.
    int end = ok ? p + 14 + 5 * n + 9 : p;
    ok = ok && readRegionEntries(data, end, regions);
    if (!ok) {
        CLogger::logMessage(QStringLiteral("OCR: result record of \"%1\" refused").arg(m_strName),
                            QStringLiteral("LOG_EXCEPTION"));
        return data.size();
    }
    CDtc_Ocr2* d = reader();
    d->m_bPass = data.at(p) != 0;
    d->m_dResult = CTarrow::byte4Tofloat(data, p + 2);
    d->m_lExecTime = static_cast<int>(CTarrow::byte4ToInt(data, p + 6));
    const QByteArray text = data.mid(p + 14, n);
    // Copying stops at a NUL inside the text, but m_lStringLength keeps the full n, because the
    // confidences are counted by it.
    const int length = static_cast<int>(qstrnlen(text.constData(), static_cast<uint>(n)));
    // Clears the whole buffer including the place of the terminator, so no characters of a longer
    // earlier text remain.
    std::memset(d->m_pszDecodedString, 0, OCR_MAX_STRING_LENGTH + 1);
    std::memcpy(d->m_pszDecodedString, text.constData(), static_cast<std::size_t>(length));
    d->m_lStringLength = n;
    // From here q steps through the record behind the text, and the order of the reads is the
    // record's layout.
    int q = p + 14 + n;
    d->m_bStringTruncated = data.at(q++) != 0;
    for (int i = 0; i < n; ++i, q += 4)
        d->m_pdConfidence[i] = CTarrow::byte4Tofloat(data, q);
    d->m_bCompareString = data.at(q++) != 0;
    d->m_dStringComparison = CTarrow::byte4Tofloat(data, q);
    q += 4;
    d->m_bStringComparison = data.at(q++) != 0;
    d->m_bQualityVerificationActive = data.at(q++) != 0;
    d->m_bQualityCheck = data.at(q++) != 0;
    // The record does not tell; a cut seen by an earlier run here is no longer the result.
    d->m_bCharacterCut = false;
    applyRegionEntries(regions);
    updateResult();
    return end;
}

// Creates the list of result items once; a group that already holds items is left alone, so
// calling it again adds no duplicates.
void COPticalCharacterReaderInfo::createResultInfo()
{
    if (!m_pResultInfoGroup || !m_pResultInfoGroup->getResultInfoGroup().isEmpty())
        return;
    for (const auto& r : kResultItems) {
        auto* item = new CDetectorResultInfo(r.id, translate(r.key), r.kind, nullptr, true, QString(), QIcon());
        // The overall result is kept out of the archive selection; csvResultString likewise has no
        // value for it.
        if (r.id == 0)
            item->enableForArchive(false);
        m_pResultInfoGroup->appendResultInfo(item);
    }
}

// Renames the existing items instead of creating new ones, so that the user's choices on them
// survive a change of language.
void COPticalCharacterReaderInfo::retranslateResultInfo()
{
    if (!m_pResultInfoGroup)
        return;
    // The id serves as index into the 13 entries of kResultItems, so larger ids must be kept away
    // from it.
    for (CDetectorResultInfo* item : m_pResultInfoGroup->getResultInfoGroup())
        if (item->ID() < 13)
            item->setName(translate(kResultItems[item->ID()].key));
}

// Returns two lines, the column titles and the values, joined by a line break.
QString COPticalCharacterReaderInfo::csvResultString()
{
    const CDtc_Ocr2* d = reader();
    const QString items = m_pResultInfoGroup ? m_pResultInfoGroup->getCSV_ResultString() : QString();
    QString confidences;
    // Each confidence ends in a semicolon, so the whole list stays in one CSV field: "91.2;88;"
    // for two characters.
    for (int i = 0; i < d->m_lStringLength; ++i)
        confidences += QString::number(d->m_pdConfidence[i], 'g', 6) + QLatin1Char(';');
    auto g = [](double v) { return QString::number(v, 'g', 6); };
    const QString text = CTarrow::fromLatin1(QByteArray(d->m_pszDecodedString, d->m_lStringLength));
    // The order must match the titles: first the name, then the items of kResultItems from the
    // score to the quality flag. A new item needs its value at the same place.
    QStringList values{m_strName,
                             g(d->m_dResult),
                             QString::number(d->m_lExecTime),
                             text,
                             QString::number(d->m_lStringLength),
                             QString::number(d->m_bStringTruncated ? 1 : 0),
                             g(d->m_ResultRoi.m_dCenterCol),
                             g(d->m_ResultRoi.m_dCenterRow),
                             g(d->m_ResultRoi.m_dAngle * kOcrDegrees),
                             confidences,
                             g(d->m_dStringComparison),
                             QString::number(d->m_bStringComparison ? 1 : 0),
                             QString::number(d->m_bQualityCheck ? 1 : 0)};
    // Values are joined, never filled into placeholders: a name such as "a%2" stays as it is.
    for (QString& v : values)
        v = csvField(v);
    // The fixed "OCR" stands below the detector title and the instance name below the name title.
    return csvField(translate("m_Detector")) + QLatin1Char(',') + csvField(translate("m_Name")) + items +
           QLatin1Char('\n') +
           QStringLiteral("OCR,") + values.join(QLatin1Char(','));
}

void COPticalCharacterReaderInfo::updateSegmentationOverlay()
{
    COpticalCharacterImageWidgetOverlay* o = ocrOverlay();
    if (!o)
        return;
    // Empty images remove what an earlier call has shown.
    if (!m_bShowSegmentationOverlay && !m_bShowCharacterBox) {
        o->setOverlaySegmentation(QImage(), QImage(), 0, 0);
        return;
    }
    QImage segmentation;
    const CImage* labels = reader()->m_pOverlayImage;
    // The row length is passed as the number of columns because the label rows lie without
    // padding, whereas QImage would otherwise assume rows aligned to four bytes and show a slanted
    // picture.
    if (m_bShowSegmentationOverlay && labels && labels->m_pPlane[0] && labels->m_nRows > 0 && labels->m_nCols > 0) {
        // A copy: the reader frees its label image on its next run.
        segmentation = QImage(labels->m_pPlane[0], labels->m_nCols, labels->m_nRows, labels->m_nCols,
                              QImage::Format_Indexed8)
                           .copy();
        segmentation.setColorTable(m_colorTable);
    }
    // Row and column offset tell the overlay where the label image lies within the whole image.
    // The character picture already has full size and adds the offset itself.
    o->setOverlaySegmentation(segmentation, characterOverlayImage(), static_cast<float>(reader()->m_lOverlayRow),
                              static_cast<float>(reader()->m_lOverlayCol));
}

// Draws the recognised characters and the character box on a transparent image of job size.
// Without a character box nothing is drawn, the characters included, because their font size comes
// from the box.
QImage COPticalCharacterReaderInfo::characterOverlayImage()
{
    COpticalCharacterImageWidgetOverlay* o = ocrOverlay();
    const int index = o ? o->characterBoxIndex() : -1;
    if (index < 0)
        return QImage();
    CRoiUI* box = o->roiAt(index);
    // The box lives in display units (the image at the current zoom); the
    // picture is drawn in image pixels.
    const double scale = box->getCurrentScale() > 0 ? box->getCurrentScale() : 1.0;
    const QPointF c = box->getCenter() / scale;
    // The same upper limit of 200 pixels that dragging the box applies to the stored size.
    double bw = std::min<double>(box->getRoiUISize().width() / scale, 200);
    double bh = std::min<double>(box->getRoiUISize().height() / scale, 200);
    const QSize size = PluginKit::jobImageSize();
    QImage image(size, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, so it must be cleared before anything is painted.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    const CDtc_Ocr2* d = reader();
    if (m_bShowSegmentationOverlay) {
        QFont font = painter.font();
        if (CDalvin::getInstance()->jobPropertyMap())
            font.setFamily(CDalvin::getInstance()->jobPropertyMap()->getStringValue(
                QStringLiteral("Ocr_Overlay_Segmentation"), QStringLiteral("Font_Family")));
        // Half the box height, 25 for a box of 50. Qt does not accept a pixel size of zero, hence
        // the minimum of 1.
        font.setPixelSize(std::max(1, static_cast<int>(bh / 2)));
        painter.setFont(font);
        const bool failed = !d->m_bPass; // characters are there only after a read
        const QColor fail = CDalvin::getInstance()->getOverlayColor(QStringLiteral("Fail_Color"));
        for (int i = 0; i < d->m_lStringLength && i < OCR_MAX_STRING_LENGTH; ++i) {
            // A failed read shows every character in the fail colour. Otherwise character i takes
            // table entry i + 1, as entry 0 is the transparent one.
            painter.setPen(failed ? fail : QColor(QColor::fromRgba(m_colorTable[(i + 1) % 256]).rgb())); // opaque text
            // Character positions are relative to the label image and are moved by its offset.
            // Three pixels less in the row lift the text off the character.
            painter.drawText(QPointF(d->m_plCharCol[i] + d->m_lOverlayCol, d->m_plCharRow[i] + d->m_lOverlayRow - 3),
                             QString(QLatin1Char(d->m_pszDecodedString[i])));
        }
    }
    if (m_bShowCharacterBox) {
        // Two pixels of margin around the full box, computed before its width and height are
        // reduced below.
        const QRect clip(static_cast<int>(c.x() - bw / 2 - 2), static_cast<int>(c.y() - bh / 2 - 2),
                         static_cast<int>(bw + 4), static_cast<int>(bh + 4));
        const double stroke = d->m_fStrokeWidth;
        // A pen paints half its width on either side of a line, so the frame shrinks by one
        // stroke. A box 30 wide with a stroke of 10 leaves 20, less 4 gives a frame of 16, and the
        // painted strokes span 26 inside the 30.
        bw -= stroke;
        bh -= stroke;
        const QRectF frame(c.x() - bw / 2 + 2, c.y() - bh / 2 + 2, bw - 4, bh - 4);
        QPen pen = painter.pen();
        QColor colour = CDalvin::getInstance()->getOverlayColor(QStringLiteral("Ocr_Overlay_Character_Box_Color"));
        colour.setAlpha(128);
        pen.setColor(colour);
        pen.setWidthF(stroke);
        painter.setPen(pen);
        QTransform turn;
        // Turns about the centre of the frame: without the two shifts the box would swing around
        // the image's corner. The angle is negated because Qt turns clockwise for positive values
        // while y points down.
        turn.translate(frame.center().x(), frame.center().y());
        turn.rotate(-box->angle());
        turn.translate(-frame.center().x(), -frame.center().y());
        painter.setTransform(turn);
        // Set after the transform, so the clip turns together with the box.
        painter.setClipRect(clip, Qt::IntersectClip);
        // Two uprights and a crossbar form an H with the expected stroke width, for comparison
        // with the characters in the image.
        painter.drawLine(frame.topLeft(), frame.bottomLeft());
        painter.drawLine(frame.topRight(), frame.bottomRight());
        // The default square cap adds half a stroke at each end, so the bar starts one stroke
        // inside. With a stroke of 10 it begins at left + 5, where the upright ends; an overlap
        // would look darker, as the colour is half transparent.
        painter.drawLine(QPointF(frame.left() + stroke, frame.center().y()),
                         QPointF(frame.right() - stroke, frame.center().y()));
    }
    // Painting must end before the return, while the image is still this function's own; the
    // painter would otherwise be active on it when it is handed over.
    painter.end();
    return image;
}
