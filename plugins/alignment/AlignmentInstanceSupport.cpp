/*
 * Gives the alignment instances their shared framework code. A run passes through notePart, which
 * remembers the image key and the found pose; after a teach on that same image, carryFollowers
 * uses this note to move the job's other detectors into the new reference frame. The note is
 * therefore only worth something while the sensor still shows the image it was made on, which
 * seenHere checks. The remaining functions work without state of their own: they fill and empty
 * result groups, translate poses to and from the parameter map, hand regions to the algorithm and
 * report runs.
 */
#include "AlignmentInstanceSupport.h"

#include <cmath>

#include "ByteForms.h"

#include <Alignment.h>
#include <AuxiliaryImaging.h>
#include <CColorSpecific.h>
#include <CDalvin.h>
#include <CDalvinUtils.h>
#include <CDetectorInfo.h>
#include <CDetectorResultInfo.h>
#include <CDetectorResultInfoGroup.h>
#include <CImageWidgetOverlay.h>
#include <CRoiUI.h>
#include <CLogger.h>
#include <CSensor.h>
#include <Detector.h>
#include <Transformation.h>

namespace AlignmentSupport {

CJob* sensorJob()
{
    CSensor* sensor = CDalvin::getInstance()->sensor();
    return sensor ? sensor->activeJob() : nullptr;
}

CJob* frameworkJob()
{
    return CDalvin::getInstance()->activeJob();
}

// Null also covers the cases where there is nothing to redirect: no job, a null info, info being
// the moving alignment itself, or info not belonging to the framework's active job.
CDetectorInfo* jobAlignmentInstead(CDetectorInfo* info)
{
    CJob* job = frameworkJob();
    CDetectorInfo* moving = job && info ? job->alignmentDetectorInfo() : nullptr;
    return moving && moving != info && job->indexOf(info) >= 0 ? moving : nullptr;
}

void createResultItems(CDetectorResultInfoGroup* group, const QStringList& names, const QList<int>& kinds)
{
    if (!group)
        return;
    for (int id = 0; id < names.size(); ++id) {
        // A kinds list shorter than names is allowed: with three names and two kinds, the item
        // with id 2 gets kind 4.
        auto* item = new CDetectorResultInfo(static_cast<unsigned short>(id), names.at(id), kinds.value(id, 4), nullptr,
                                             true);
        if (id == 0)
            item->enableForArchive(false);
        group->appendResultInfo(item);
    }
}

void deleteResultItems(CDetectorResultInfoGroup* group)
{
    if (!group)
        return;
    QList<CDetectorResultInfo*>& items = group->getResultInfoGroup();
    // The list is a reference into the group, so the pointers are copied out and the group emptied
    // first; it then never lists an item that is already deleted.
    const QList<CDetectorResultInfo*> owned = items;
    items.clear();
    qDeleteAll(owned);
}

QString readName(const QMap<QString, QString>& map)
{
    // A "name" key that is present wins even when its text is empty, because the test is for the
    // key and not for the value.
    return map.contains(QStringLiteral("name")) ? map.value(QStringLiteral("name")) : map.value(QStringLiteral("Name"));
}

void writePoseKeys(QMap<QString, QString>& map, const CTransformation& teach, const CTransformation& found)
{
    using PluginKit::realText;
    map.insert(QStringLiteral("TransformationAlignmentTeach_DeltaCol"), realText(teach.m_dCol));
    map.insert(QStringLiteral("TransformationAlignmentTeach_DeltaRow"), realText(teach.m_dRow));
    map.insert(QStringLiteral("TransformationAlignmentTeach_DeltaAngle"), realText(teach.m_dAngle));
    map.insert(QStringLiteral("LastAlignmentTransformation_DeltaCol"), realText(found.m_dCol));
    map.insert(QStringLiteral("LastAlignmentTransformation_DeltaRow"), realText(found.m_dRow));
    map.insert(QStringLiteral("LastAlignmentTransformation_DeltaAngle"), realText(found.m_dAngle));
}

void readPoseKeys(const QMap<QString, QString>& m, CTransformation& teach, CTransformation& found)
{
    // The column key alone decides the spelling for all three teach keys, so a map is read wholly
    // in one spelling and never as a mixture of both.
    const bool old = m.contains(QStringLiteral("TransformationAlignmentTeach_DetlaCol"));
    const QString prefix = old ? QStringLiteral("TransformationAlignmentTeach_Detla")
                               : QStringLiteral("TransformationAlignmentTeach_Delta");
    // The six-digit map texts of a pose the block already gave keep the block's values.
    using PluginKit::readRealKeeping;
    teach.m_dCol = readRealKeeping(m, prefix + QStringLiteral("Col"), teach.m_dCol);
    teach.m_dRow = readRealKeeping(m, prefix + QStringLiteral("Row"), teach.m_dRow);
    teach.SetAngle(readRealKeeping(m, prefix + QStringLiteral("Angle"), teach.m_dAngle));
    found.m_dCol = readRealKeeping(m, QStringLiteral("LastAlignmentTransformation_DeltaCol"), found.m_dCol);
    found.m_dRow = readRealKeeping(m, QStringLiteral("LastAlignmentTransformation_DeltaRow"), found.m_dRow);
    found.SetAngle(readRealKeeping(m, QStringLiteral("LastAlignmentTransformation_DeltaAngle"), found.m_dAngle));
}

QList<CMapValue::Rule> commonRules()
{
    // Both teach spellings need their rules because readPoseKeys accepts either; a prefix added
    // there has to be added here too. Three prefixes with three keys each give nine pose rules.
    QList<CMapValue::Rule> r;
    for (const char* prefix : {"TransformationAlignmentTeach_Delta", "TransformationAlignmentTeach_Detla",
                               "LastAlignmentTransformation_Delta"}) {
        const QString p = QString::fromLatin1(prefix);
        r << PluginKit::positionRule(p + QStringLiteral("Col")) << PluginKit::positionRule(p + QStringLiteral("Row"))
          << PluginKit::angleRule(p + QStringLiteral("Angle"));
    }
    r << CMapValue::flagRule(QStringLiteral("Active"))
      << CMapValue::checkRule(QStringLiteral("Channel_single"), CColorSpecific::isChannelWord, QStringLiteral("a channel name"));
    return r;
}

namespace {
// Zero stands for "no image". The callers treat it as such and never as a key that can match.
qint64 currentImageKey()
{
    CSensor* sensor = CDalvin::getInstance()->sensor();
    return sensor && sensor->currentCImage() ? sensor->currentImage().cacheKey() : 0;
}

bool isIdentity(const CTransformation& p)
{
    // Far below what a search resolves.
    return std::abs(p.m_dRow) < 1e-6 && std::abs(p.m_dCol) < 1e-6 && std::abs(p.m_dAngle) < 1e-9;
}

// The position is carried through the whole transformation, so a rotation in `by` also displaces
// it, while the angle is simply added: 0.1 moved by 0.2 becomes 0.3, then normalized.
CTransformation movedPose(const CTransformation& p, const CTransformation& by)
{
    double row = 0, col = 0;
    TransformPoint(p.m_dRow, p.m_dCol, &by, &row, &col);
    return CTransformation(row, col, NormalizeAngle(p.m_dAngle + by.m_dAngle));
}
} // namespace

// A failed or untaught run leaves the earlier note as it was. That note still holds while the same
// image is shown, and seenHere rejects it once the image key changes.
void notePart(PartOnImage& seen, CDetectorInfo* info)
{
    const CAlignment* a = info ? info->alignmentDetector() : nullptr;
    if (!a || !a->m_bTaught || !a->m_bPass)
        return;
    seen.image = currentImageKey();
    seen.valid = seen.image != 0;
    seen.pose = CJob::alignmentPose(info);
}

bool seenHere(const PartOnImage& seen)
{
    // The test against zero keeps two missing images, both with key 0, from counting as the same
    // image.
    return seen.valid && seen.image != 0 && seen.image == currentImageKey();
}

void carryFollowers(PartOnImage& seen, CDetectorInfo* info)
{
    // The old pose and the decision to carry are taken before `seen` is overwritten. The new note
    // has the identity pose, since the part now lies exactly where it was taught, and it is set
    // even when no detector is moved. A second teach on this image therefore moves nothing twice.
    const qint64 image = currentImageKey();
    const CTransformation by = seen.pose;
    const bool carry = seen.valid && seen.image == image && image != 0 && !isIdentity(by);
    seen = PartOnImage{image, image != 0, CTransformation()};
    CJob* job = sensorJob();
    if (!carry || !job || job->alignmentDetectorInfo() != info)
        return;
    // Back where they were taught, then onto where the part lies here, which
    // is where they were shown: that place is their taught one from now on.
    job->setTransformation(CTransformation());
    // Undoes `by`; needed below to express the old teach poses in the new frame.
    const CTransformation back = InversePose(by);
    CDalvin* fw = CDalvin::getInstance();
    for (int i = 0; i < job->detectorCount(); ++i) {
        CDetectorInfo* d = job->detectorInfoAt(i);
        // Alignments are not followers: they are searched in their own frame, so only the
        // remaining detectors are moved.
        if (!d || d->alignmentDetector() || fw->isAlignmentId(d->handlerId()))
            continue;
        if (CImageWidgetOverlay* o = d->imageWidgetOverlay()) {
            o->moveRegionsByPose(by);
            // As a saved job holds them: carried by a pose of a millionth of a
            // pixel (the part found again on its teach image), a region with its
            // borders on pixel centres counted a row less than after reopening.
            o->roundRegionsToStoredForm();
        }
        d->setRoiToImageRoi(false);
        // The teach pose is re-expressed by going back through `by`, applying the old pose and
        // going forward again. With pure shifts nothing changes: teach pose (3, 5) and `by` (10,
        // 20) give (-7, -15), then (3, 5) again. Only rotations make a difference.
        if (CDetector* det = d->detector()) {
            // The pose it was taught under, seen from the new frame.
            det->m_TeachPose = ComposePoses(ComposePoses(back, det->m_TeachPose), by);
            if (d->isTeachable())
                det->m_ReferencePose = movedPose(det->m_ReferencePose, by);
        }
    }
    if (CJob* active = frameworkJob())
        active->updateDate();
    CLogger::logMessage(QStringLiteral("Alignment: re-taught where the part lies; the other detectors moved with it"),
                        QStringLiteral("LOG_INFO"));
}

// Needs a non-null info. Its statistics are updated in any case, but the framework is told only
// about a member of its active job. It counts detectors from 1, so index 0 is reported as 1.
void reportRun(CDetectorInfo* info, bool pass)
{
    info->updateContextResultAndStatics();
    if (CJob* job = frameworkJob())
        if (job->indexOf(info) >= 0)
            CDalvin::getInstance()->onExecutionCompleted(job->indexOf(info) + 1, pass);
}

void handOverAllRegions(CImageWidgetOverlay* overlay, CAlignment* algorithm)
{
    const QList<CRoiUI*> rois = overlay->getROIs();
    // Regions beyond the algorithm's slots (the result region) stay with the overlay.
    for (int i = 0; i < rois.size() && unsigned(i) < algorithm->m_nNumRoi; ++i) {
        // SetRoi returning 0 means the algorithm has kept the region; any other value leaves it
        // with this function, which must delete it. A region that cannot be converted is skipped
        // without shifting the slots of those after it.
        CRoi* region = CDalvinUtils::convertRoi(rois.at(i));
        if (region && algorithm->SetRoi(region, i) != 0)
            delete region;
    }
}

} // namespace AlignmentSupport
