#pragma once
#include "Dalvin_global.h"
#include <QList>
#include <QMap>
#include <QObject>
#include <QSize>
#include <QString>
#include <Image.h>
#include <Transformation.h>

class CDetectorInfo;
class CJobInfo;

// One job: the ordered list of detector instances (owned), the current
// detector, the image size and the alignment pose that the job applies to the
// regions of its detectors.
class DALVIN_EXPORT CJob : public QObject
{
    Q_OBJECT
public:
    explicit CJob(const QSize& imageSize = QSize(640, 480), QObject* parent = nullptr);
    ~CJob() override;

    QString name() const;
    void setName(const QString& name);
    CJobInfo* jobInfo() const;
    void setJobInfo(CJobInfo* info); // takes ownership

    // Sensor image size (width = columns, height = rows).
    QSize imageSize() const;
    void setImageSize(const QSize& size);

    int detectorCount() const;
    CDetectorInfo* detectorInfoAt(int index) const;
    QList<CDetectorInfo*> detectors() const;
    // Appends an instance (the job owns it) and returns its index.
    int addDetector(CDetectorInfo* info);
    // Removes and deletes the instance at index; the current detector moves
    // to a neighbour.
    bool removeDetector(int index);
    int findDetectorIndex(const QString& name) const;
    int indexOf(const CDetectorInfo* info) const;
    // Detectors with the handler id that can serve `self` as a reference
    // (every other one in job order; all of them when self is null):
    // job index -> name. The caller owns the map.
    QMap<int, QString>* findDetectors(const QString& handlerId, CDetectorInfo* self) const;
    // A name "<base> <n>" not yet used in the job.
    QString uniqueName(const QString& base) const;

    CDetectorInfo* getCurrentDetector() const;
    int currentDetectorIndex() const;
    // Only changes the selection; CDalvin::setCurrentDetector does the tab
    // hand-over around it.
    void setCurrentDetectorIndex(int index);

    // The job's alignment: its first active alignment detector, or null.
    CDetectorInfo* alignmentDetectorInfo() const;

    // The one rule by which an alignment moves a job, the same in the
    // session, on Run, after opening a job and headless:
    // - every run (execute with mode != 0) runs the job's alignment first;
    //   when it passes, the job's pose is the turn and shift that carry its
    //   taught feature onto the found one; otherwise (failed, untaught,
    //   inactive, none) the pose is the identity and the other detectors
    //   look where they were taught; when a taught alignment missed its
    //   feature they fail there (failWhereAlignmentMissed);
    // - the other detectors' algorithms keep their regions where they were
    //   taught and search them moved by the pose; their overlays show them
    //   moved by the pose, so a pose change moves the overlays with it;
    // - jobs are saved and sent with the regions where they were taught
    //   (under the identity); an opened job starts with the identity.
    CTransformation transformation() const;
    CTransformation* transformationPtr();
    // Sets the pose and moves the other detectors' overlays by the change.
    void setTransformation(const CTransformation& pose);
    // Alignment displacement: column and row in pixels, angle in degrees.
    void setTransformationDisplacement(double column, double row, double angleDegrees);
    // The pose a passing, taught, active alignment instance found, else the identity.
    static CTransformation alignmentPose(CDetectorInfo* alignment);
    // The job's alignment when it is taught and its last run did not find
    // its feature (the part lies elsewhere or not at all), else null.
    CDetectorInfo* alignmentMissingPart() const;
    // A detector that ran while the job's alignment misses the part looked
    // where the part is not: its verdict becomes a fail, whatever it found
    // there, and its overlay names the alignment. Returns whether it did; an
    // alignment is never failed so.
    bool failWhereAlignmentMissed(CDetectorInfo* info) const;

    // Runs every active detector on the sensor's current image with the job's
    // pose, the job's alignment first (see above). alignmentChanged: the
    // alignment pose changed, the detectors first re-apply it to their
    // regions (executeTeach(true)); teach: teachable detectors teach
    // (executeTeach(false)); mode 0 runs nothing and keeps the pose.
    // Re-entrant calls (an alignment instance re-running its job) return 0.
    // Returns the number of detectors run.
    int execute(bool alignmentChanged = false, bool teach = false, int mode = 1);

    // Marks the job changed (every parameter change calls it).
    void updateDate();
    bool isChanged() const;
    void setChanged(bool changed);

    // Builds an image of the sensor's current image in the given colour model
    // (COLOR_SINGLE with a channel picks that channel: 6 red .. 17 b, 0 grey).
    // The planes it converts go into `channels` (released with
    // destroyGeneratedChannels); the returned image borrows them and belongs
    // to the caller. Null without a current image.
    static CImage* generateImageFromChannels(QMap<TChannel, unsigned char*>& channels, TColor model, TChannel channel);
    static void destroyGeneratedChannels(QMap<TChannel, unsigned char*>& channels);

signals:
    void detectorAdded(int index);
    void detectorRemoved(int index);
    void currentDetectorChanged(int index);
    void changed();
    void executed();

private:
    QString m_strName;
    CJobInfo* m_pJobInfo;
    QSize m_imageSize;
    QList<CDetectorInfo*> m_detectors;
    int m_nCurrent = -1;
    CTransformation m_transformation;
    bool m_bChanged = false;
    bool m_bExecuting = false;
};

// While it lives, the job's regions lie where they were taught (identity
// pose), as a saved job and the sensor's blocks hold them; the pose is put
// back after.
class DALVIN_EXPORT CJobTaughtFrame
{
public:
    explicit CJobTaughtFrame(CJob* job);
    ~CJobTaughtFrame();
    CJobTaughtFrame(const CJobTaughtFrame&) = delete;
    CJobTaughtFrame& operator=(const CJobTaughtFrame&) = delete;

private:
    CJob* m_pJob;
    CTransformation m_pose;
};
