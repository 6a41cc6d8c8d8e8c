/*
 * Ties a code reader to a job: it runs the reader on images, keeps the reader's search region in
 * step with the one on the overlay, and turns the outcome into notices and result entries. The
 * reader keeps its region in the job's frame while the overlay shows it moved by the job's pose,
 * so edited regions pass through shownRegionAsStored on their way in. m_bRoisInitialized limits
 * the first hand-over of regions to one time; takeBlockTail clears it to force another. Result
 * regions lie behind the reader's slots on the overlay and are filled from the reader after a run.
 */
#include "CCodeReaderDetectorInfo.h"

#include "CCodeReaderImageWidgetOverlay.h"

#include <InstanceSupport.h>
#include <CColorSpecific.h>
#include <CDalvin.h>
#include <CDalvinUtils.h>
#include <CDetectorResultInfo.h>
#include <CDetectorResultInfoGroup.h>
#include <CJob.h>
#include <CLogger.h>
#include <CResultBar.h>
#include <CRoiUI.h>
#include <CSensor.h>
#include <CTarrow.h>
#include <Detector.h>
#include <Dtc_Barcode.h>
#include <Image.h>
#include <Roi.h>

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

CJob* activeJob()
{
    CSensor* sensor = CDalvin::getInstance()->sensor();
    return sensor ? sensor->activeJob() : nullptr;
}

void logInfo(const QString& text) { CLogger::displayMessage(text, QStringLiteral("LOG_INFO")); }

// Without a job this is a default-constructed transformation, so callers can apply the result
// without a test.
CTransformation jobPose()
{
    CJob* job = activeJob();
    return job ? job->transformation() : CTransformation();
}

} // namespace

CCodeReaderDetectorInfo::CCodeReaderDetectorInfo(const QString& id, CDetector* reader,
                                                 CCodeReaderImageWidgetOverlay* overlay, bool logInactive)
    : CDetectorInfo(id), m_pReader(reader), m_bLogInactive(logInactive)
{
    m_pImageWidgetOverlay = overlay;
}

// Kept apart from the constructor: while that one runs, virtual calls do not yet reach a derived
// class. Called from the end of a derived constructor, this step finds the derived overrides in
// place.
void CCodeReaderDetectorInfo::completeConstruction()
{
    PluginKit::connectRegionSignals(m_pImageWidgetOverlay, this);
    PluginKit::finishConstruction(this, m_bRoisInitialized);
}

CCodeReaderDetectorInfo::~CCodeReaderDetectorInfo()
{
    PluginKit::releaseInstance(m_pReader, m_pImageWidgetOverlay, m_pResultInfoGroup);
}

CCodeReaderImageWidgetOverlay* CCodeReaderDetectorInfo::overlay() const
{
    // The constructor accepts no other overlay type, which the static cast relies on.
    return static_cast<CCodeReaderImageWidgetOverlay*>(m_pImageWidgetOverlay);
}

QString CCodeReaderDetectorInfo::translate(const char* key) const
{
    // The translation context is the name of the concrete class, so texts passed through here must
    // be listed under each derived reader. codeNotice and gradeText use this base class's name
    // instead.
    return QCoreApplication::translate(metaObject()->className(), key);
}

bool CCodeReaderDetectorInfo::isSameKind(QObject* other) const
{
    // Equal meta-objects mean the very same class, not a common base; the instance itself does not
    // count as another of its kind.
    return other && other != this && other->metaObject() == metaObject();
}

int CCodeReaderDetectorInfo::execute()
{
    const int r = CDetectorInfo::execute();
    // Must follow the run, since it reads the number of decoded strings from it.
    updateResult();
    return r;
}

int CCodeReaderDetectorInfo::executeOnImage(CImage* image, CTransformation* pose)
{
    // An inactive detector or a missing image ends in 0 as well. m_lastRun and the shown result
    // then stay as the previous run left them, and no signal goes out.
    if (m_ucActive != 1) {
        if (m_bLogInactive) {
            PluginKit::logInactive(m_ucActive);
        }
        return 0;
    }
    if (!image)
        return 0;
    forgetProbe();
    const int r = m_pReader->Execute(image, pose, 0);
    m_lastRun = r;
    // A probe follows just a completed run that failed for too few strings. At least one string is
    // asked for even when the minimum is 0. With a minimum of 3, two decoded strings lead to a
    // probe; three strings that fail for another reason do not.
    if (r == 0 && !m_pReader->m_bPass && numDecoded() < std::max(1, minStrings()))
        probeFailedRead(image, pose);
    const double score = m_pReader->m_dResult;
    const bool pass = m_pReader->m_bPass;
    PluginKit::logRun(r, m_pImageWidgetOverlay ? m_pImageWidgetOverlay->getROINumber().toInt() : 0, score, pass);
    int number = 0;
    if (m_pImageWidgetOverlay) {
        // A search that completed and read nothing scores 0 on the bar; one that failed
        // or ran out of time keeps -1 and shows no value.
        m_pImageWidgetOverlay->setResult(r == 0 ? std::max(score, 0.0) : score, pass);
        number = m_pImageWidgetOverlay->getROINumber().toInt();
    }
    // The overlay has its result before the signals go out, so a listener that looks at it finds
    // this run. Without an overlay the number reported is 0.
    emit executionCompleted();
    CDalvin::getInstance()->onExecutionCompleted(number, pass);
    updateContextResultAndStatics();
    return r;
}

// Turns a stored letter code into a number that can be compared: 'B' gives 'E' - 'B' = 3. An 'E'
// comes out as 0 like 'F', and values outside 'A' to 'F', negative ones among them, pass
// unchanged.
int CCodeReaderDetectorInfo::gradeNumber(int stored, bool letters)
{
    // 4 "A" .. 1 "D", 0 "F"
    if (letters && stored >= 'A' && stored <= 'F')
        return stored == 'F' ? 0 : 'E' - stored;
    return stored;
}

// The way back from gradeNumber: 3 gives 'E' - 3 = 'B'. A negative grade stands for none, and a
// number above 4 is written as digits even with letters on.
QString CCodeReaderDetectorInfo::gradeText(int grade, bool letters)
{
    if (grade < 0)
        return QCoreApplication::translate("CCodeReaderDetectorInfo", "m_N/A");
    if (letters && grade <= 4)
        return QString(QLatin1Char(grade == 0 ? 'F' : char('E' - grade)));
    return QString::number(grade);
}

// Tells whether the search region misses the image altogether. The bounding box settles the plain
// cases; rectangles get a second test along their own axes. Without a region or a box the answer
// is false.
bool CCodeReaderDetectorInfo::searchRegionOffImage() const
{
    const CRoi* region = m_pReader->m_lNumRoi > 0 ? m_pReader->m_ppRoi[0] : nullptr;
    double rowMin = 0, rowMax = 0, colMin = 0, colMax = 0;
    if (!region || region->GetBoundingBox(&rowMin, &rowMax, &colMin, &colMax) != 0)
        return false;
    const double rows = m_pReader->m_lRows, cols = m_pReader->m_lCols;
    // Rows and columns count from 0, so a region that starts at row 480 of a 480-row image is
    // already outside.
    if (rowMin >= rows || colMin >= cols || rowMax < 0 || colMax < 0)
        return true;
    const int type = region->GetType();
    // For other shapes the box alone decides, so one whose box touches the image counts as on it.
    if (type != ROI_RECTANGLE && type != ROI_RECTANGLE_MASK)
        return false;
    // A turned rectangle's box may reach over the image while the rectangle does not:
    // the image's corners all lie beyond one of the rectangle's own sides.
    const double cs = std::cos(region->m_dAngle), sn = std::sin(region->m_dAngle);
    const double cornerRows[] = {0, 0, rows, rows}, cornerCols[] = {0, cols, 0, cols};
    double uMin = HUGE_VAL, uMax = -HUGE_VAL, vMin = HUGE_VAL, vMax = -HUGE_VAL;
    for (int i = 0; i < 4; ++i) {
        const double dr = cornerRows[i] - region->m_dCenterRow, dc = cornerCols[i] - region->m_dCenterCol;
        // u runs along the rectangle's height and v along its width, both from its centre. Take a
        // 100 x 100 image and a rectangle centred at row -20, column -20, turned by 45 degrees,
        // with half height 10 and half width 60. Its box reaches to row 29.5 and so overlaps the
        // image, but the nearest corner has u = 28.3, beyond 10, so the rectangle is off the
        // image.
        const double u = dr * cs + dc * sn, v = dc * cs - dr * sn;
        uMin = std::min(uMin, u);
        uMax = std::max(uMax, u);
        vMin = std::min(vMin, v);
        vMax = std::max(vMax, v);
    }
    return uMax < -region->m_dHalfHeight || uMin > region->m_dHalfHeight || vMax < -region->m_dHalfWidth ||
           vMin > region->m_dHalfWidth;
}

// The first cause that applies wins, from the model through the run and the number of codes to the
// comparison and the grade. The order matters: after a failed run the later fields say nothing
// about this image. An empty string means there is nothing to report.
QString CCodeReaderDetectorInfo::codeNotice(const ReadState& s, const QString& noCode) const
{
    auto say = [](const char* key) { return QCoreApplication::translate("CCodeReaderDetectorInfo", key); };
    if (!s.taught)
        return say("m_The reader has no model to search with: a setting is out of range. Check the settings or "
                   "reset them.");
    if (m_lastRun == 4)
        return say("m_The reader ran out of time before it finished reading.");
    if (m_lastRun != 0)
        return say("m_The reader could not search this image; the log says why.");
    if (!s.ran || s.pass)
        return QString();
    if (s.decoded < s.minimum) {
        if (s.decoded == 0 && s.offImage)
            return say("m_The search region lies outside this image: it keeps its place from a larger image.");
        if (s.decoded == 0)
            return noCode.isEmpty() ? say("m_No code found in the search region.") : noCode;
        if (s.decoded == 1)
            return say("m_Only 1 of the %1 required codes was read.").arg(s.minimum);
        return say("m_Only %1 of the %2 required codes were read.").arg(s.decoded).arg(s.minimum);
    }
    if (s.compareOn && !s.matched && s.referenceInvalid)
        return say("m_The reference string is not a valid expression, so no code can match it. Correct it on the "
                   "Reference string page.");
    if (s.compareOn && !s.matched)
        // a code holds up to 512 characters; the row's cell has them all
        return say("m_The code read (%1) does not match the reference string.")
            .arg(s.firstText.size() > 40 ? s.firstText.left(39) + QChar(0x2026) : s.firstText);
    // The slot counts from 0 and is shown from Q1 up. Both grades go in with one call, so text put
    // in for the first is not searched for the marker of the second.
    if (s.qualityOn && !s.qualityOk)
        return say("m_The print quality is too low: grade Q%1 is %2, below the minimum of %3.")
            .arg(s.gradeSlot + 1)
            .arg(s.weakestGrade, s.minimumGrade);
    return QString();
}

void CCodeReaderDetectorInfo::updateResult()
{
    CCodeReaderImageWidgetOverlay* o = overlay();
    if (!o)
        return;
    // Each of the five slots is set on every call. With two strings decoded, slots 2 to 4 are
    // handed null in place of the region an earlier run gave them.
    for (int i = 0; i < 5; ++i) {
        if (i < maxStrings() && i < numDecoded())
            o->setResultROI(i, resultRoi(i), true);
        else
            o->setResultROI(i, nullptr, true);
    }
}

void CCodeReaderDetectorInfo::resetResult() { m_pReader->ResetResults(); }

void CCodeReaderDetectorInfo::applyOverlayRois()
{
    // Leaving without an overlay keeps the flag unset, so a later call can still hand the regions
    // over.
    if (m_bRoisInitialized || !m_pImageWidgetOverlay)
        return;
    const QList<CRoiUI*>& rois = m_pImageWidgetOverlay->getROIs();
    // Only the reader's slots (the search region) are handed over; the result
    // regions behind them on the overlay have none.
    const int slotCount = std::min(rois.size(), int(m_pReader->m_lNumRoi));
    for (int i = 0; i < slotCount; ++i) {
        CRoi* region = CDalvinUtils::convertRoi(rois.at(i));
        // A return of 0 means the reader has taken the region over; on any other value it still
        // belongs to this method and is deleted.
        if (region && m_pReader->SetRoi(region, unsigned(i)) != 0)
            delete region;
    }
    m_bRoisInitialized = true;
}

// Returns a new region that the caller owns, or null if the conversion gives none. As a side
// effect m_CurrentTransformation becomes the job's present pose.
CRoi* CCodeReaderDetectorInfo::shownRegionAsStored(CRoiUI* roi)
{
    m_CurrentTransformation = jobPose();
    CRoi* region = CDalvinUtils::convertRoi(roi);
    if (!region)
        return nullptr;
    // Takes the job's pose out of the shown place: with a pose that shifts by 10 columns, a region
    // shown at column 110 is stored at 100.
    region->TransformInverse(&m_CurrentTransformation);
    // A saved job holds 4-byte floats; searched at full precision, the session read a
    // place a hair beside the one the job opened again reads.
    for (double* v : {&region->m_dCenterRow, &region->m_dCenterCol, &region->m_dHalfWidth, &region->m_dHalfHeight,
                      &region->m_dAngle})
        *v = static_cast<float>(*v);
    return region;
}

void CCodeReaderDetectorInfo::teachDetector(bool quiet)
{
    CJob* job = activeJob();
    if (job && job->alignmentDetectorInfo())
        m_CurrentTransformation = job->alignmentDetectorInfo()->tranfoAligmentExecute();
    // The regions must be with the reader before it teaches. After the first time this does
    // nothing, and the copy further down brings the slot up to date.
    applyOverlayRois();
    m_pReader->TeachInternal();
    // The search region as shown goes over in the job's frame; taken as it is, a
    // detector added while the part lies moved read it moved once more.
    m_CurrentTransformation = jobPose();
    if (m_pImageWidgetOverlay && m_pImageWidgetOverlay->roiAt(0)) {
        CRoi* region = shownRegionAsStored(m_pImageWidgetOverlay->roiAt(0));
        CRoi* slot = m_pReader->m_lNumRoi > 0 ? m_pReader->m_ppRoi[0] : nullptr;
        if (region) {
            // The data is copied into the slot the reader already owns, so the temporary region is
            // deleted either way. A region of another type is not copied; onROIShapeChanged
            // replaces the slot for that.
            if (slot && slot->GetType() == region->GetType())
                CDalvinUtils::copyRoiData(region, slot);
            delete region;
        }
    }
    if (quiet)
        return;
    logInfo(m_pReader->m_bTaught ? QStringLiteral("teach of detector %1 succeeded.\n").arg(m_pImageWidgetOverlay ? m_pImageWidgetOverlay->getROINumber().toInt() : 0)
                                 : QStringLiteral("Error: teach failed!\n"));
}

int CCodeReaderDetectorInfo::executeTeach(bool)
{
    // The run below takes place whatever the teach gave, and the value returned is that of the
    // run.
    teachDetector(false);
    CJob* job = activeJob();
    if (job && job->alignmentDetectorInfo())
        m_CurrentTransformation = job->alignmentDetectorInfo()->tranfoAligmentExecute();
    applyOverlayRois();
    // Resets the member after the alignment's pose was put into it, so the run starts from the
    // identity.
    m_CurrentTransformation.SetIdentity();
    return execute();
}

void CCodeReaderDetectorInfo::updateOverlayData()
{
    teachDetector(true);
    updateResultBarRange();
}

void CCodeReaderDetectorInfo::updateResultBarRange()
{
    if (!m_pImageWidgetOverlay)
        return;
    CResultBar* bar = m_pImageWidgetOverlay->resultBar(0);
    // The quotient below needs a maximum other than 0, as converting an infinite or undefined
    // result to int has no defined value.
    if (!bar || maxStrings() == 0)
        return;
    // The bar's lower threshold is the share of required strings, cut to a whole percentage: 1 of
    // 4 gives 25, 1 of 3 gives 33.
    const int low = static_cast<int>(double(minStrings()) / double(maxStrings()) * 100.0);
    bar->setThresholdRange(low, 100);
}

void CCodeReaderDetectorInfo::setRoiToImageRoi(bool)
{
    if (!m_pImageWidgetOverlay)
        return;
    const QList<CRoiUI*>& rois = m_pImageWidgetOverlay->getROIs();
    for (int i = 0; i < rois.size(); ++i) {
        CRoi* region = CDalvinUtils::convertRoi(rois.at(i));
        CRoi* slot = unsigned(i) < m_pReader->m_lNumRoi ? m_pReader->m_ppRoi[i] : nullptr;
        // The region is copied as the overlay shows it, without the inverse pose that
        // shownRegionAsStored applies. The slot keeps its own object, so the converted one is
        // deleted in every round; deleting null does nothing.
        if (region && slot && slot->GetType() == region->GetType())
            CDalvinUtils::copyRoiData(region, slot);
        delete region;
    }
}

void CCodeReaderDetectorInfo::teachWithCurrentImage()
{
    CTransformation pose = jobPose();
    if (!CDalvin::getInstance()->activeJob())
        return;
    QMap<TChannel, unsigned char*> channels;
    CImage* image = CJob::generateImageFromChannels(channels, m_pReader->m_eColor, m_pReader->m_eChannel);
    if (image) {
        m_pReader->Teach(image, &pose);
        delete image;
    }
    // The channel buffers go after the image built from them, and also when no image came about.
    CJob::destroyGeneratedChannels(channels);
}

void CCodeReaderDetectorInfo::onROIResized(unsigned char purpose)
{
    // Other purposes, such as result regions, are ignored: the reader is given just the search
    // region here.
    if (purpose != ROI_PURPOSE_SEARCH || !m_pImageWidgetOverlay || !m_pImageWidgetOverlay->roiAt(0))
        return;
    CRoi* region = shownRegionAsStored(m_pImageWidgetOverlay->roiAt(0));
    if (region) {
        CRoi* slot = m_pReader->m_lNumRoi > 0 ? m_pReader->m_ppRoi[0] : nullptr;
        // With the type unchanged the slot's object stays and takes the new numbers. Otherwise the
        // reader gets the new region; on success the pointer is cleared, so the delete below does
        // not free what the reader now owns.
        if (slot && slot->GetType() == region->GetType())
            CDalvinUtils::copyRoiData(region, slot);
        else if (m_pReader->SetRoi(region, 0) == 0)
            region = nullptr;
        delete region;
    }
    if (CJob* job = CDalvin::getInstance()->activeJob())
        job->updateDate();
    if (activeJob())
        execute();
}

void CCodeReaderDetectorInfo::onROIShapeChanged(unsigned char purpose)
{
    if (purpose != ROI_PURPOSE_SEARCH || !m_pImageWidgetOverlay || !m_pImageWidgetOverlay->roiAt(0))
        return;
    CRoi* region = shownRegionAsStored(m_pImageWidgetOverlay->roiAt(0));
    // A new shape may mean another region type, so the slot's object is replaced and not filled by
    // copying as after a resize. If the reader refuses it, the region is deleted here.
    if (region && m_pReader->SetRoi(region, 0) != 0)
        delete region;
    if (CJob* job = CDalvin::getInstance()->activeJob())
        job->updateDate();
    execute();
}

void CCodeReaderDetectorInfo::onROIDataChanged()
{
    if (!m_pImageWidgetOverlay)
        return;
    const QList<CRoiUI*> rois = m_pImageWidgetOverlay->getROIs();
    for (int i = 0; i < rois.size(); ++i) {
        // Result regions have their coordinates set too; just the hand-over to the reader below is
        // limited to its slots.
        rois.at(i)->setROICordinates();
        if (unsigned(i) >= m_pReader->m_lNumRoi)
            continue; // a result region: no slot of the reader
        CRoi* region = shownRegionAsStored(rois.at(i));
        if (region && m_pReader->SetRoi(region, unsigned(i)) != 0)
            delete region;
    }
    if (CJob* job = CDalvin::getInstance()->activeJob())
        job->updateDate();
    execute();
}

// Takes over the end of a stored block: regions, teach pose and name. The overlay must have its
// regions before they are handed to the reader. position is where the block began, so 100 with an
// end of 340 gives a size of 240; end is returned for the caller to read on from.
int CCodeReaderDetectorInfo::takeBlockTail(const QByteArray& data, int regionStart, float column, float row,
                                           float angle, const QByteArray& name, int position, int end)
{
    if (m_pImageWidgetOverlay)
        m_pImageWidgetOverlay->setData(data, regionStart);
    m_pReader->m_TeachPose.m_dCol = column;
    m_pReader->m_TeachPose.m_dRow = row;
    m_pReader->m_TeachPose.SetAngle(angle);
    setName(CTarrow::fromLatin1(name));
    // The regions just read reach the reader, also when earlier ones had.
    m_bRoisInitialized = false;
    applyOverlayRois();
    updateResultBarRange();
    m_nBlockSize = end - position;
    modifyResultInfo(1, false);
    modifyResultInfo(2, false);
    modifyResultInfo(3, false);
    return end;
}

CRoi_Rectangle* CCodeReaderDetectorInfo::recordResultRoi(int k)
{
    // Entry 0 of a record is the search region, so entries 1 to 5 map to result regions 0 to 4;
    // any other number gives null.
    return k >= 1 && k <= 5 ? resultRoi(k - 1) : nullptr;
}

void CCodeReaderDetectorInfo::applyRegionEntries(const QList<XWFormat::RegionEntry>& regions)
{
    for (int k = 0; k < regions.size(); ++k) {
        const XWFormat::RegionEntry& r = regions.at(k);
        if (r.purpose == ROI_PURPOSE_POSCONTROL) {
            if (CRoi_Rectangle* roi = recordResultRoi(k)) {
                roi->m_dCenterRow = r.row;
                roi->m_dCenterCol = r.column;
                roi->m_dHalfWidth = r.halfWidth;
                roi->m_dHalfHeight = r.halfHeight;
                roi->m_dAngle = r.angle;
            }
        } else if (m_pImageWidgetOverlay) {
            // The entry holds a centre and half sizes, the overlay takes a corner and full sizes:
            // centre column 100, row 50 with halves 30 and 10 gives left 70, top 40, width 60,
            // height 20. The angle goes from radians to degrees.
            const QRectF rect(r.column - r.halfWidth, r.row - r.halfHeight, 2 * r.halfWidth, 2 * r.halfHeight);
            m_pImageWidgetOverlay->setRoiParameters(k, r.shape, rect, static_cast<float>(r.angle * 57.29577951308232));
        }
    }
}

void CCodeReaderDetectorInfo::createStringResultInfo(const char* const* names, const char* groupKey,
                                                     const StringResultRow* rows, int rowCount, int qualitySlots)
{
    constexpr unsigned short kGroupId = 0xFFFF;
    // Builds the entries once; a group that already has some is left alone, so a second call adds
    // no duplicates.
    if (!m_pResultInfoGroup || !m_pResultInfoGroup->getResultInfoGroup().isEmpty())
        return;
    for (unsigned short id = 0; id < 3; ++id) {
        auto* item = new CDetectorResultInfo(id, translate(names[id]), id == 0 ? 1 : 4, nullptr, true, QString(), QIcon());
        if (id == 0)
            item->enableForArchive(false);
        m_pResultInfoGroup->appendResultInfo(item);
    }
    for (int n = 1; n <= CODEREADER_MAX_STRINGS; ++n) {
        auto* group = new CDetectorResultInfo(kGroupId, translate(groupKey).arg(n) + QLatin1Char(':'), 0, nullptr,
                                              true, QString(), QIcon());
        m_pResultInfoGroup->appendResultInfo(group);
        // The high byte of an id is the string's number and the low byte its row: string 2, row 5
        // gives 517. Quality entries start at low byte 11, so with quality slots in use the rows
        // must stay below that. The string number must fit into one byte, or ids would repeat
        // after the cast.
        const unsigned short b = static_cast<unsigned short>(256 * n);
        for (int k = 0; k < rowCount; ++k) {
            const StringResultRow& r = rows[k];
            group->insertChild(new CDetectorResultInfo(static_cast<unsigned short>(b + r.row), translate(names[r.row]),
                                                       r.kind, group, r.shown, QString(), QIcon()));
        }
        for (int j = 0; j < qualitySlots; ++j)
            group->insertChild(new CDetectorResultInfo(
                static_cast<unsigned short>(b + 11 + j),
                translate("m_Quality") + QStringLiteral("- ") + translate("m_Q%1").arg(j + 1), 1, group, false,
                QString(), QIcon()));
    }
}

// Relies on the layout createStringResultInfo built: three single entries, then a group for each
// string, with the quality entries last in it. qualitySlots must be the number used there, or rows
// and qualities get each other's names.
void CCodeReaderDetectorInfo::retranslateStringResultInfo(const char* const* names, int nameCount,
                                                          const char* groupKey, int qualitySlots)
{
    if (!m_pResultInfoGroup)
        return;
    const QList<CDetectorResultInfo*>& items = m_pResultInfoGroup->getResultInfoGroup();
    for (int k = 0; k < items.size(); ++k) {
        CDetectorResultInfo* item = items.at(k);
        if (k < 3) {
            if (item->ID() < 3)
                item->setName(translate(names[item->ID()]));
            continue;
        }
        // The groups start at index 3, so index 3 is string 1.
        item->setName(translate(groupKey).arg(k - 2) + QLatin1Char(':'));
        const QList<CDetectorResultInfo*> children = item->children();
        const int first = children.size() - qualitySlots;
        for (int c = 0; c < children.size(); ++c) {
            if (c < first) {
                // Gets the row back from the id, 517 giving 5 again, and skips rows beyond the
                // names passed in.
                const int low = children.at(c)->ID() & 0xFF;
                if (low < nameCount)
                    children.at(c)->setName(translate(names[low]));
            } else {
                children.at(c)->setName(translate("m_Quality") + QStringLiteral("- ") +
                                        translate("m_Q%1").arg(c - first + 1));
            }
        }
    }
}

// This instance is updated first, so whoever is told through the notification finds the new state
// here. Without notify the change is not announced.
void CCodeReaderDetectorInfo::publishResultInfo(const QMap<unsigned short, bool>& map, bool notify)
{
    updateResultInfo(map);
    if (notify)
        CDalvin::getInstance()->onDetectorResultParamChanged(m_strName, map);
}

QList<CMapValue::Rule> CCodeReaderDetectorInfo::commonRules()
{
    using namespace CMapValue;
    return {realRule(QStringLiteral("Trafo_Alignment_Detector_Teach_deltaCol"), -kMaxPosition, kMaxPosition),
            realRule(QStringLiteral("Trafo_Alignment_Detector_Teach_deltaRow"), -kMaxPosition, kMaxPosition),
            realRule(QStringLiteral("Trafo_Alignment_Detector_Teach_deltaAngle"), -kMaxAngle, kMaxAngle),
            checkRule(QStringLiteral("Channel_single"), CColorSpecific::isChannelWord, QStringLiteral("a channel name")),
            intRule(QStringLiteral("Default_Result_String_Length"), 0, CODEREADER_MAX_STRING_LENGTH)};
}
