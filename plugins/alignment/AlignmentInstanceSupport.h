#pragma once
// Small pieces every alignment instance needs of the framework: the jobs,
// the result items it owns, the pose keys of the parameter map and the
// hand-over of all overlay regions to the algorithm.
#include <CJob.h>
#include <CMapValue.h>
#include <Transformation.h>

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

class CAlignment;
class CRoi;
class CDetectorInfo;
class CDetectorResultInfoGroup;
class CImageWidgetOverlay;
class CJob;
class CTransformation;

namespace AlignmentSupport {

// The sensor's active job and the framework's active job (null without one).
CJob* sensorJob();
CJob* frameworkJob();

// Appends one item per name (id = place in the list), item 0 kept out of the archive.
void createResultItems(CDetectorResultInfoGroup* group, const QStringList& names, const QList<int>& kinds);
// Takes the instance's items out of the group and deletes them.
void deleteResultItems(CDetectorResultInfoGroup* group);

// The instance name: "name", or the writer's "Name" when that is missing.
QString readName(const QMap<QString, QString>& map);
// Teach pose ("TransformationAlignmentTeach_Delta*", older files "..._Detla*",
// which win) and last found pose ("LastAlignmentTransformation_Delta*").
void writePoseKeys(QMap<QString, QString>& map, const CTransformation& teach, const CTransformation& found);
void readPoseKeys(const QMap<QString, QString>& map, CTransformation& teach, CTransformation& found);
// Ranges of what every alignment map holds: both poses (both spellings),
// "Active" and "Channel_single".
QList<CMapValue::Rule> commonRules();

// Every overlay region that has an algorithm slot, converted, to the slot of
// its list index; refused regions are deleted.
void handOverAllRegions(CImageWidgetOverlay* overlay, CAlignment* algorithm);

// A finished run of `info` counted and told to the framework (job list
// colours, pass summary, result view).
void reportRun(CDetectorInfo* info, bool pass);

// Where an alignment last found the part on one image (QImage::cacheKey of
// the sensor's image), as the pose from its taught frame.
struct PartOnImage
{
    qint64 image = 0;
    bool valid = false;
    CTransformation pose;
};
// After a run of the alignment `info`: a pass on the current image is noted.
void notePart(PartOnImage& seen, CDetectorInfo* info);
// Whether `seen` holds where the part lies on the image shown now.
bool seenHere(const PartOnImage& seen);
// After `info` was taught on the current image, the new reference frame is
// this image. When it is the job's alignment and had found the part here
// before (pose P from the old frame), the other detectors stay on the same
// place of the part: their regions, teach and reference poses move by P into
// the new frame, so the job gives the verdicts it gave before the re-teach.
void carryFollowers(PartOnImage& seen, CDetectorInfo* info);

// The alignment that moves the others when `info`, an alignment of the
// framework's active job, does not (a job may hold several: its first
// active one moves the others); null otherwise.
CDetectorInfo* jobAlignmentInstead(CDetectorInfo* info);

// The alignment a page of kind T works on: the sensor job's current detector
// when it is a T (a job may hold several alignments), else the job's
// alignment when that is one; null otherwise.
template <class T>
T* pageAlignment()
{
    CJob* job = sensorJob();
    if (!job)
        return nullptr;
    if (T* current = qobject_cast<T*>(job->getCurrentDetector()))
        return current;
    return qobject_cast<T*>(job->alignmentDetectorInfo());
}

} // namespace AlignmentSupport
