/*
 * Runs a detector that scores in percent against a threshold range, and keeps its algorithm,
 * overlay, parameters and stored forms in step. Derived classes supply the algorithm, the overlay
 * and, through params(), the parameter table that drives defaults, map and block. Edited regions
 * are moved back by the job's pose, handed to the algorithm and measured again. m_bRoisInitialized
 * lets the first handover happen once, until a new block clears it. A bare instance has no
 * overlay, so overlay access is guarded throughout.
 */
#include "CRangeDetectorInfo.h"

#include "ByteForms.h"
#include "CScratchOverlay.h"
#include "ParamTable.h"

#include <InstanceSupport.h>
#include <CColorSpecific.h>
#include <CDalvin.h>
#include <CDalvinUtils.h>
#include <CDetectorResultInfo.h>
#include <CDetectorResultInfoGroup.h>
#include <CImageWidget.h>
#include <CImageWidgetOverlay.h>
#include <CImageWindow.h>
#include <CJob.h>
#include <CLogger.h>
#include <CMainWindow.h>
#include <CPatternMaskingDialog.h>
#include <CResultBar.h>
#include <CRoiUI.h>
#include <CSensor.h>
#include <CTarrow.h>
#include <Detector.h>
#include <Image.h>
#include <Roi.h>

#include <QCoreApplication>
#include <QImage>

#include <memory>

namespace {

// Result items: id -> name key.
const char* const kRangeResultItemKeys[] = {"m_Overall result", "m_Score value", "m_Execution time"};

CJob* activeJob()
{
    CSensor* sensor = CDalvin::getInstance()->sensor();
    return sensor ? sensor->activeJob() : nullptr;
}

// Null while the main window or its image window does not exist.
CImageWidget* rangeImageWidget()
{
    CMainWindow* window = CDalvin::getInstance()->mainWindow();
    return window && window->imageWindow() ? window->imageWindow()->imageWidget() : nullptr;
}

} // namespace

namespace {

// Gives the table rows access to CDetector members through the instance. It dereferences
// unchecked, so an instance must have its algorithm before the table is used.
CDetector& rangeAlgorithm(CRangeDetectorInfo& s) { return *s.detector(); }

// The member pointer is a template argument, so each row gets its own accessor and one table
// serves every derived type.
template <auto M>
constexpr PluginKit::ParamField<CRangeDetectorInfo> algorithmField()
{
    return PluginKit::member<CRangeDetectorInfo, &rangeAlgorithm, M>();
}

} // namespace

const CRangeDetectorInfo::Params& CRangeDetectorInfo::rangeParams()
{
    using PluginKit::Text;
    using PluginKit::Wire;
    using S = CRangeDetectorInfo;
    // The row order is the byte order of the parameter block: three bytes, two 4-byte floats and a
    // byte make 12 bytes. Moving or inserting a row makes stored blocks unreadable. Rows with a
    // null key stay out of the map, and Shape with Wire::None stays out of the block. The first
    // number in a row is its default, followed by the lowest and highest value, so a new detector
    // passes from 50 to 100.
    static const Params table{
        {nullptr, Wire::Byte, Text::None, 1, 0, 1,
         {[](const S& s) { return double(s.m_ucActive); }, [](S& s, double v) { s.m_ucActive = PluginKit::fromDouble<unsigned char>(v); }}},
        {nullptr, Wire::Byte, Text::None, COLOR_SINGLE, 0, 255, algorithmField<&CDetector::m_eColor>()},
        {nullptr, Wire::Byte, Text::None, 1, 0, 255, algorithmField<&CDetector::m_nChannelSingle>()},
        {"ThresholdMin", Wire::Float4, Text::Real, 50, 0, PluginKit::kMaxPercent, algorithmField<&CDetector::m_dResultMin>()},
        {"ThresholdMax", Wire::Float4, Text::Real, 100, 0, PluginKit::kMaxPercent, algorithmField<&CDetector::m_dResultMax>()},
        {"Threshold_Invert", Wire::Byte, Text::Flag, 0, 0, 1, algorithmField<&CDetector::m_bInvert>()},
        {"Shape", Wire::None, Text::Int, 0, 0, 2,
         {[](const S& s) { return double(s.m_nShapeIndex); }, [](S& s, double v) { s.m_nShapeIndex = PluginKit::fromDouble<int>(v); }}},
    };
    return table;
}

// Code in this class reads the table through this virtual call, not rangeParams(), so a derived
// class with a longer table gets its extra fields into defaults, map and block.
const CRangeDetectorInfo::Params& CRangeDetectorInfo::params() const { return rangeParams(); }

// Takes over the algorithm and the overlay, which the destructor releases. The overlay may be
// null, the algorithm may not.
CRangeDetectorInfo::CRangeDetectorInfo(const QString& id, const QString& typeWord, CDetector* algorithm,
                                       CImageWidgetOverlay* overlay)
    : CDetectorInfo(id), m_pAlgorithm(algorithm), m_strTypeWord(typeWord)
{
    m_pImageWidgetOverlay = overlay;
}

// For instances with an overlay, called from the derived constructor's body.
void CRangeDetectorInfo::completeConstruction()
{
    PluginKit::connectRegionSignals(m_pImageWidgetOverlay, this);
    // A resized free shape no longer fits its mask.
    if (CImageWidgetOverlay* o = m_pImageWidgetOverlay)
        connect(o, &CImageWidgetOverlay::roiResizeCompleted, this, &CRangeDetectorInfo::onRoiResizeCompleted);
    PluginKit::finishConstruction(this, m_bRoisInitialized);
}

CRangeDetectorInfo::~CRangeDetectorInfo()
{
    PluginKit::releaseInstance(m_pAlgorithm, m_pImageWidgetOverlay, m_pResultInfoGroup);
}

QString CRangeDetectorInfo::translate(const char* key) const
{
    // metaObject() is virtual, so each derived class looks up the keys under its own name. During
    // the base constructor it would still give the base class.
    return QCoreApplication::translate(metaObject()->className(), key);
}

bool CRangeDetectorInfo::isSameKind(QObject* other) const
{
    // Compares the exact class, so null, this instance and even a subclass are turned down. The
    // static casts in the copy methods rely on this check.
    return other && other != this && other->metaObject() == metaObject();
}

// --- copies between instances ---------------------------------------------------------------------

void CRangeDetectorInfo::setDataFromInstance(IImageProcessingHandler* other, int)
{
    if (!isSameKind(other)) return;
    CDetector* src = static_cast<CRangeDetectorInfo*>(other)->m_pAlgorithm;
    // Only the pass range is copied here. Colour and channel stay, unlike in copyDetector().
    m_pAlgorithm->m_dResultMin = src->m_dResultMin;
    m_pAlgorithm->m_dResultMax = src->m_dResultMax;
    m_pAlgorithm->m_bInvert = src->m_bInvert;
}

void CRangeDetectorInfo::setResultDataFromInstance(IImageProcessingHandler* other)
{
    if (!isSameKind(other)) return;
    CDetector* src = static_cast<CRangeDetectorInfo*>(other)->m_pAlgorithm;
    // Takes over the outcome without a run. The overlay keeps showing its earlier result.
    m_pAlgorithm->m_bPass = src->m_bPass;
    m_pAlgorithm->m_dResult = src->m_dResult;
    m_pAlgorithm->m_nExecTime = src->m_nExecTime;
}

void CRangeDetectorInfo::copyDetector(QList<CDetectorInfo*>* targets)
{
    if (targets) {
        for (CDetectorInfo* target : qAsConst(*targets)) {
            // Entries of another detector type are left alone.
            if (!isSameKind(target)) continue;
            CDetector* dst = static_cast<CRangeDetectorInfo*>(target)->m_pAlgorithm;
            dst->m_dResultMin = m_pAlgorithm->m_dResultMin;
            dst->m_dResultMax = m_pAlgorithm->m_dResultMax;
            dst->m_bInvert = m_pAlgorithm->m_bInvert;
            dst->m_eColor = m_pAlgorithm->m_eColor;
            dst->m_nChannelSingle = m_pAlgorithm->m_nChannelSingle;
            // Run after all five values are in place, so the target's result belongs to its new
            // settings.
            target->execute();
        }
    }
    CDetectorInfo::copyDetector(targets);
}

// --- defaults, runs ------------------------------------------------------------------------------

void CRangeDetectorInfo::setDefaults()
{
    // Goes through the virtual table, so fields added by a derived class are reset as well.
    params().setDefaults(*this);
    CDetectorInfo::setDefaults();
}

int CRangeDetectorInfo::execute() { return CDetectorInfo::execute(); }

CDetector* CRangeDetectorInfo::detector() { return m_pAlgorithm; }

QString CRangeDetectorInfo::detectorType() { return m_strTypeWord; }

int CRangeDetectorInfo::executeOnImage(CImage* image, CTransformation* pose)
{
    // An inactive detector returns 0 like a missing image does, without touching the last result
    // or announcing a run.
    if (m_ucActive != 1) {
        PluginKit::logInactive(m_ucActive);
        return 0;
    }
    if (!image) return 0;
    const int result = m_pAlgorithm->Execute(image, pose, 0);
    const double score = m_pAlgorithm->m_dResult;
    const bool pass = m_pAlgorithm->m_bPass;
    // Without an overlay there is no region number, and the run is reported as number 0.
    const int number = m_pImageWidgetOverlay ? m_pImageWidgetOverlay->getROINumber().toInt() : 0;
    PluginKit::logRun(result, number, score, pass);
    if (m_pImageWidgetOverlay) {
        m_pImageWidgetOverlay->setResult(score, pass);
        updateMaskOverlayImage();
    }
    // Emitted after the overlay has its score and mask, so directly connected slots see this run's
    // data.
    emit executionCompleted();
    CDalvin::getInstance()->onExecutionCompleted(number, pass);
    updateContextResultAndStatics();
    return result;
}

void CRangeDetectorInfo::updateMaskOverlayImage()
{
    CImage* mark = markImage();
    // Without a usable mark image the overlay keeps the mask it has.
    if (!m_pImageWidgetOverlay || !mark || !mark->m_pPlane[0] || mark->m_nRows <= 0 || mark->m_nCols <= 0) return;
    // Wraps the algorithm's 8-bit plane without copying. The line length is passed because Qt
    // would otherwise assume lines padded to 4 bytes: 101 columns would be read as 104 and the
    // picture would shear.
    QImage wrapped(mark->m_pPlane[0], mark->m_nCols, mark->m_nRows, mark->m_nCols, QImage::Format_Indexed8);
    wrapped.setColorTable(CPatternMaskingDialog::getColorTable(m_pImageWidgetOverlay->getMaskOverlayType()));
    // The copy is required: the wrapped image only borrows the plane, which belongs to the
    // algorithm's mark image.
    m_pImageWidgetOverlay->setOverlayMaskImage(wrapped.copy(), true);
    m_pImageWidgetOverlay->setOverlayOffsets(float(markRow()), float(markColumn()));
}

void CRangeDetectorInfo::resetResult() { m_pAlgorithm->ResetResults(); }

// --- regions ---------------------------------------------------------------------------------------

void CRangeDetectorInfo::handOverRegion(CRoi* region, int index)
{
    // This method owns the region from here on. Each path either deletes it or leaves it with the
    // algorithm, so callers must not use the pointer afterwards. Null is accepted and ignored.
    if (!region || index < 0) {
        delete region;
        return;
    }
    CDetector* d = m_pAlgorithm;
    // Regions beyond the algorithm's slots have no place to go.
    if (!d->m_ppRoi || unsigned(index) >= d->m_nNumRoi) {
        delete region;
        return;
    }
    CRoi* slot = d->m_ppRoi[index];
    // With the same shape only the data is copied and the slot keeps its object. A circle arriving
    // at a rectangle's slot goes through SetRoi() instead, and is deleted here if that returns
    // nonzero.
    if (slot && slot->GetType() == region->GetType()) {
        CDalvinUtils::copyRoiData(region, slot);
        delete region;
        return;
    }
    // An empty slot or another shape: the algorithm takes the region.
    if (d->SetRoi(region, unsigned(index)) != 0) delete region;
}

void CRangeDetectorInfo::handOverUntransformed(CRoiUI* roi, int index, const CTransformation& pose)
{
    if (!roi) return;
    roi->setROICordinates();
    // Kept in a member, so the last pose used stays readable after the call.
    m_CurrentTransformation = pose;
    CRoi* region = CDalvinUtils::convertRoi(roi);
    if (!region) return;
    // The region is drawn where the part lies now, while the algorithm holds it without the pose.
    // With a pose that only shifts by 10 columns, a region shown at column 110 is stored at 100.
    region->TransformInverse(&m_CurrentTransformation);
    handOverRegion(region, index);
}

void CRangeDetectorInfo::initDetectorRois()
{
    // The first handover happens once. Later calls return here until setData() clears the flag, so
    // regions already adjusted to the pose are not overwritten.
    if (m_bRoisInitialized || !m_pImageWidgetOverlay) return;
    const QList<CRoiUI*>& rois = m_pImageWidgetOverlay->getROIs();
    for (int i = 0; i < rois.size(); ++i) {
        CRoi* region = CDalvinUtils::convertRoi(rois.at(i));
        if (!region) continue;
        if (region->GetType() == ROI_CIRCLE) m_nShapeIndex = 1;
        // An index beyond the slots never reaches SetRoi(). A region that is not accepted still
        // belongs to this method and is deleted.
        if (unsigned(i) >= m_pAlgorithm->m_nNumRoi || m_pAlgorithm->SetRoi(region, unsigned(i)) != 0) delete region;
    }
    m_bRoisInitialized = true;
}

void CRangeDetectorInfo::applyAlignmentFrame(bool alignmentOnly)
{
    CJob* job = activeJob();
    if (job && job->alignmentDetectorInfo()) m_CurrentTransformation = job->alignmentDetectorInfo()->tranfoAligmentExecute();
    initDetectorRois();
    // With alignmentOnly the work ends after the alignment's transformation and the first
    // handover. Otherwise region 0 is also handed over as it is shown now, moved back by the job's
    // pose.
    if (alignmentOnly || !m_pImageWidgetOverlay) return;
    CRoiUI* search = m_pImageWidgetOverlay->roiAt(0);
    if (!search) return;
    // Replaces the alignment's transformation set above, since the shown region has to be undone
    // by the job's pose. Without a job a default transformation is used.
    m_CurrentTransformation = job ? job->transformation() : CTransformation();
    CRoi* region = CDalvinUtils::convertRoi(search);
    if (!region) return;
    region->TransformInverse(&m_CurrentTransformation);
    handOverRegion(region, 0);
}

int CRangeDetectorInfo::executeTeach(bool)
{
    applyAlignmentFrame(false);
    CJob* job = activeJob();
    if (job && job->alignmentDetectorInfo()) m_CurrentTransformation = job->alignmentDetectorInfo()->tranfoAligmentExecute();
    initDetectorRois();
    // Reset last, because the steps above leave the alignment's or the job's transformation in
    // this member.
    m_CurrentTransformation.SetIdentity();
    return execute();
}

void CRangeDetectorInfo::setRoiToImageRoi(bool)
{
    if (!m_pImageWidgetOverlay) return;
    const QList<CRoiUI*>& rois = m_pImageWidgetOverlay->getROIs();
    // Regions go over exactly as drawn, with no pose removed, unlike in onROIDataChanged(). A
    // failed conversion gives null, which handOverRegion() accepts.
    for (int i = 0; i < rois.size(); ++i) handOverRegion(CDalvinUtils::convertRoi(rois.at(i)), i);
}

void CRangeDetectorInfo::updateResultBarRange()
{
    if (!m_pImageWidgetOverlay) return;
    if (CResultBar* bar = m_pImageWidgetOverlay->resultBar(0))
        bar->setThresholdRange(int(m_pAlgorithm->m_dResultMin), int(m_pAlgorithm->m_dResultMax));
}

void CRangeDetectorInfo::updateOverlayData()
{
    // The search region as shown goes over in the job's frame; taken as it is, a
    // detector added while the part lies moved measured it moved once more.
    applyAlignmentFrame(false);
    updateResultBarRange();
}

// Slot for edited region data: hands every region over again, marks the job as changed and
// measures at once.
void CRangeDetectorInfo::onROIDataChanged()
{
    if (!m_pImageWidgetOverlay) return;
    CJob* job = activeJob();
    // Read once before the loop, so all regions are moved back by the same pose.
    const CTransformation pose = job ? job->transformation() : CTransformation();
    const QList<CRoiUI*> rois = m_pImageWidgetOverlay->getROIs();
    for (int i = 0; i < rois.size(); ++i) handOverUntransformed(rois.at(i), i, pose);
    if (CJob* active = CDalvin::getInstance()->activeJob()) active->updateDate();
    execute();
}

void CRangeDetectorInfo::onROIResized(unsigned char purpose)
{
    // The one region these detectors hold is the search region.
    if (purpose != ROI_PURPOSE_SEARCH || !m_pImageWidgetOverlay) return;
    CJob* job = activeJob();
    // handOverUntransformed() ignores a null region, so an overlay without regions needs no check
    // here.
    handOverUntransformed(m_pImageWidgetOverlay->roiAt(0), 0, job ? job->transformation() : CTransformation());
    if (CJob* active = CDalvin::getInstance()->activeJob()) active->updateDate();
    // The resized region is stored in any case, but measured only when a job is active.
    if (job) execute();
}

void CRangeDetectorInfo::onROIShapeChanged(unsigned char purpose)
{
    if (purpose != ROI_PURPOSE_SEARCH || !m_pImageWidgetOverlay) return;
    CRoiUI* roi = m_pImageWidgetOverlay->roiAt(0);
    if (!roi) return;
    CJob* job = activeJob();
    handOverUntransformed(roi, 0, job ? job->transformation() : CTransformation());
    // Only a free shape carries a mask. For other shapes the old mask image is cleared, or it
    // would stay painted over the new region.
    if (roi->getShape() != PluginKit::SHAPE_FREE) m_pImageWidgetOverlay->setOverlayMaskImage(QImage(), false);
    if (CJob* active = CDalvin::getInstance()->activeJob()) active->updateDate();
    execute();
}

// Looks at the first region with the given purpose and stops there. A free shape is turned into a
// rectangle, and other shapes stay as they are.
void CRangeDetectorInfo::onRoiResizeCompleted(unsigned char purpose)
{
    if (!m_pImageWidgetOverlay) return;
    const QList<CRoiUI*>& rois = m_pImageWidgetOverlay->getROIs();
    for (int i = 0; i < rois.size(); ++i) {
        if (rois.at(i)->getPurpose() != purpose) continue;
        if (rois.at(i)->getShape() == PluginKit::SHAPE_FREE) {
            if (CImageWidget* widget = rangeImageWidget()) widget->changeROIShape(PluginKit::SHAPE_RECTANGLE, i);
        }
        return;
    }
}

// --- result record -----------------------------------------------------------------------------

int CRangeDetectorInfo::setResultData(QByteArray data, int position)
{
    PluginKit::ResultHeader header;
    PluginKit::ResultRegion region;
    int end = 0;
    // The whole record is checked before anything is taken over.
    if (!PluginKit::readResultHeader(data, position, header)
        || !PluginKit::readResultRegion(data, position + PluginKit::RESULT_HEADER_SIZE, region, end)) {
        CLogger::logMessage(QStringLiteral("%1: result record of \"%2\" refused").arg(m_strTypeWord, m_strName),
                            QStringLiteral("LOG_EXCEPTION"));
        // A refused record uses up the rest of the data, so a caller that continues from the
        // returned position finds nothing more to read.
        return data.size();
    }
    // Exactly 1 means passed. Any other byte value counts as failed.
    m_pAlgorithm->m_bPass = header.passByte == 1;
    m_pAlgorithm->m_dResult = header.score;
    m_pAlgorithm->m_nExecTime = header.execTime;
    if (m_pImageWidgetOverlay) {
        m_pImageWidgetOverlay->enable(false);
        m_pImageWidgetOverlay->setRoiParameters(0, region.shape, region.rect(), region.angleDegrees());
    }
    return end;
}

// --- CSV and result items --------------------------------------------------------------------

QString CRangeDetectorInfo::csvResultString()
{
    const QString items = m_pResultInfoGroup ? m_pResultInfoGroup->getCSV_ResultString() : QString();
    const QString header = PluginKit::csvHeaderLine(translate("m_Detector"), translate("m_Name"), items);
    // The type word is the first column, followed by name, score and execution time, so a line
    // begins like "Brightness,Det1,".
    const QString values = PluginKit::csvValueLine(m_strTypeWord + QStringLiteral(",%1,%2,%3"),
                                                  {m_strName, PluginKit::csvReal(m_pAlgorithm->m_dResult),
                                                   QString::number(m_pAlgorithm->m_nExecTime)});
    return header + values;
}

void CRangeDetectorInfo::createResultInfo()
{
    // Fills an empty group only, so a second call does not add the three items again.
    if (!m_pResultInfoGroup || !m_pResultInfoGroup->getResultInfoGroup().isEmpty()) return;
    for (unsigned short id = 0; id < 3; ++id) {
        // The id doubles as the index into the key table, which retranslateResultInfo() relies on
        // to find an item's name again.
        auto* item = new CDetectorResultInfo(id, translate(kRangeResultItemKeys[id]), id == 0 ? 1 : 4, nullptr, true,
                                             QString(), QIcon());
        if (id == 0) item->enableForArchive(false);
        m_pResultInfoGroup->appendResultInfo(item);
    }
}

void CRangeDetectorInfo::retranslateResultInfo()
{
    if (!m_pResultInfoGroup) return;
    // Items with an id of 3 or more have no key in the table. They keep their names, and the check
    // keeps the index inside the array.
    for (CDetectorResultInfo* item : m_pResultInfoGroup->getResultInfoGroup())
        if (item->ID() < 3) item->setName(translate(kRangeResultItemKeys[item->ID()]));
}

// --- parameter map ------------------------------------------------------------------------------

int CRangeDetectorInfo::getData(QMap<QString, QString>* map)
{
    if (!map) return 0;
    params().writeMap(*map, *this);
    // The channel's table row has no map key, so it is written here as a word instead of a number.
    map->insert(QStringLiteral("Channel_single"), CColorSpecific::getChannelString(m_pAlgorithm->m_nChannelSingle, false));
    PluginKit::writeTeachPose(*map, m_pAlgorithm->m_TeachPose);
    return 0;
}

bool CRangeDetectorInfo::checkMap(const QMap<QString, QString>& map, QString* why)
{
    // Joins the table's rules with those for the teach pose and the channel word. A derived
    // class's extra table rows are covered through params().
    const QList<CMapValue::Rule> rules =
        params().rules() + PluginKit::teachPoseRules()
        + QList<CMapValue::Rule>{CMapValue::checkRule(QStringLiteral("Channel_single"), CColorSpecific::isChannelWord,
                                                      QStringLiteral("a channel name"))};
    return CMapValue::checkRules(map, rules, why);
}

int CRangeDetectorInfo::setData(QMap<QString, QString>* map)
{
    if (!map) return 0;
    // Tested before the first value is read, so a refused map changes nothing. It returns -1,
    // while a null map returns 0.
    if (!mapAccepted(*map)) return -1;
    params().readMap(*map, *this);
    setName(map->value(QStringLiteral("name")));
    const QString channel = QStringLiteral("Channel_single");
    if (map->contains(channel)) {
        const QString word = map->value(channel);
        const TChannel type = CColorSpecific::getChannelType(word);
        // CHANNEL_NONE comes back both for the word "None" and for an unknown word, so the word
        // itself is compared. Only the unknown word keeps the old channel and is logged.
        if (type != CHANNEL_NONE || word == QLatin1String("None")) {
            m_pAlgorithm->m_nChannelSingle = type;
        } else {
            CLogger::logMessage(QStringLiteral("%1: unknown channel \"%2\", kept %3").arg(m_strTypeWord, word).arg(m_pAlgorithm->m_nChannelSingle),
                                QStringLiteral("LOG_EXCEPTION"));
        }
    }
    PluginKit::readTeachPose(*map, m_pAlgorithm->m_TeachPose);
    return 0;
}

// --- parameter block -----------------------------------------------------------------------------

int CRangeDetectorInfo::getData(QByteArray& data, int position)
{
    // A negative position appends: with 20 bytes already in data, the block starts at 20.
    if (position < 0) position = data.size();
    CDetector* d = m_pAlgorithm;
    // The sections follow one another as table, regions, teach pose and name. setData() reads them
    // in the same order, so both must be changed together.
    int pos = params().writeBlock(data, position, *this);
    pos = PluginKit::writeRegions(data, pos, m_pImageWidgetOverlay, *d);
    pos = PluginKit::writeTeachPose(data, pos, d->m_TeachPose);
    const int end = PluginKit::writeName(data, pos, m_strName);
    m_nBlockSize = end - position;
    return end;
}

int CRangeDetectorInfo::setData(QByteArray data, int position)
{
    // Everything is read and checked first; a short or malformed block leaves
    // the instance as it was.
    PluginKit::CByteCursor reader(data, position);
    const std::vector<double> values = params().readBlock(reader);
    // The length of the region part is known only after parsing it. A scratch overlay does that,
    // so the shown regions stay untouched while the block may still be refused.
    PluginKit::CScratchOverlay scratch;
    int regionEnd = -1;
    if (reader.ok()) {
        regionEnd = scratch.CImageWidgetOverlay::setData(data, reader.pos());
        reader.setPos(regionEnd);
    }
    CTransformation pose;
    QString name;
    reader.teachPose(pose);
    reader.name(name);
    if (!reader.ok()) {
        CLogger::logMessage(QStringLiteral("%1: parameter block at position %2 refused (%3 bytes)")
                                .arg(m_strTypeWord)
                                .arg(position)
                                .arg(data.size()),
                            QStringLiteral("LOG_EXCEPTION"));
        // Returns the end of the data, as for a refused result record, so that a caller does not
        // read on inside a broken block.
        return data.size();
    }
    const int end = reader.pos();
    CDetector* d = m_pAlgorithm;
    // From here on the instance changes, since table, regions, pose and name have all been read.
    params().applyBlock(*this, values);
    d->m_TeachPose = pose;
    setName(name);
    // The regions just read reach the algorithm, also when earlier ones had.
    m_bRoisInitialized = false;
    if (m_pImageWidgetOverlay) {
        // Reads the regions a second time, now into the shown overlay. They start right behind the
        // table: at position + 12 for the plain range table and at position + 15 with the three
        // extra grey bytes.
        m_pImageWidgetOverlay->setData(data, position + params().blockSize());
        PluginKit::showMaskOfReadRegion(m_pImageWidgetOverlay);
        // Must come after the overlay has read its regions and the flag is cleared, or the
        // algorithm would keep its earlier ones.
        initDetectorRois();
    } else {
        // A bare instance has no overlay to fill, so the algorithm gets its regions from the
        // scratch overlay, which lives only until this method returns.
        takeOverBlockRegions(scratch.getROIs());
    }
    updateResultBarRange();
    m_nBlockSize = end - position;
    return end;
}

void CRangeDetectorInfo::takeOverBlockRegions(const QList<CRoiUI*>& rois)
{
    // The list index is the algorithm's slot. The regions are converted for the algorithm, and the
    // list is left as it is.
    for (int i = 0; i < rois.size(); ++i) {
        CRoi* region = CDalvinUtils::convertRoi(rois.at(i));
        // The block holds no shape index, so a circle is recognised from the region itself.
        if (region && region->GetType() == ROI_CIRCLE) m_nShapeIndex = 1;
        handOverRegion(region, i);
    }
    m_bRoisInitialized = true;
}
