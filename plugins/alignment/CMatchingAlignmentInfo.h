#pragma once
#include "AlignmentInstanceSupport.h"
// What the contour and pattern-matching alignment instances share: region
// hand-over, teaching from the overlay's pattern, the run on this computer
// (which stands in for the sensor), the parameter block and map frame, the
// result record and its hand-over to the job, the CSV text and result items.
//
// Overlay regions: 0 search (purpose code 1), 1 teach (0), 2 result (3).
// Algorithm slots: 0 search, 1 teach.
//
// The algorithm owns its pattern: it is always given a private copy of the
// overlay's pattern, never the overlay's image itself.
#include "Alignment_global.h"

#include <CMatchingInstance.h>
#include <CMapValue.h>

#include <QImage>

class CContourAlignmentOverlay;
class CJob;
class IMatchingAlignmentHost;
class QByteArray;
namespace AlignmentFormat { struct MatchingRecord; }
namespace PluginKit {
class CByteCursor;
template <class S>
class ParamTable;
}

class ALIGNMENT_EXPORT CMatchingAlignmentInfo : public PluginKit::CMatchingInstance
{
    Q_OBJECT
public:
    ~CMatchingAlignmentInfo() override;

    int setResultData(QByteArray data, int position) override;
    int execute() override;
    int executeOnImage(CImage* image, CTransformation* pose) override;
    // Front fields, the detector's angle range, its own fields, pass range.
    void setDefaults() override;
    CDetector* detector() override { return nullptr; }
    CAlignment* alignmentDetector() override { return m_pBase; }
    void updateResult() override;
    int executeTeach(bool refresh) override;
    CTransformation tranfoAligmentExecute() override;
    QString csvResultString() override;
    void updateOverlayData() override;
    void onReset() override;
    void resetResult() override;
    void createResultInfo() override;
    void retranslateResultInfo() override;
    void teach() override;
    using CDetectorInfo::teach;

    int getData(QMap<QString, QString>* map) override;
    int getData(QByteArray& data, int position) override;
    int setData(QMap<QString, QString>* map) override;
    bool checkMap(const QMap<QString, QString>& map, QString* why) override;
    int setData(QByteArray data, int position) override;

    CContourAlignmentOverlay* overlay() const;
    bool teachSucceeded() const { return m_bTeachSucceeded; }
    bool angleRangeInverted() const { return m_bAngleRangeInvert; }
    void setAngleRangeInverted(bool inverted) { m_bAngleRangeInvert = inverted; }
    QImage patternPreview() const { return m_PatternPreview; }
    // Hands the overlay's regions to the algorithm once (regions-synced flag).
    void handOverRois();

    // The result members of the algorithm, whichever it is, and its angle range.
    struct Results : PluginKit::MatchResults
    {
        double* angleStart;
        double* angleExtent;
        double* angleStep;
    };
    const Results& results() const { return m_results; }
    // The teach region reaches out of the search region: the taught place
    // cannot be found there, so the alignment is not searched.
    bool teachOutsideSearch() const;
    // Its teach region reaches out of the current image: the pattern would
    // hold pixels the image does not have, and is neither searched for nor
    // taken as the reference.
    bool teachOutsideImage() const;

    void onROIDataChanged(unsigned char code) override;
    void onPatternChanged(CImageWidgetOverlay* overlay) override;
    // The pattern taken anew from the image shown (another channel): where the
    // part was found there away from its taught place, the teach and search
    // regions move onto it first, as a person drags them there.
    void retakePatternWherePartLies();
    void onROIResized(unsigned char code) override;
    void onROIResizedCompleted(unsigned char code) override;
    void onROIShapeChanged(unsigned char code) override;

protected:
    CMatchingAlignmentInfo(const QString& id, CContourAlignmentOverlay* overlay);
    // The detector's default angle range (radians).
    struct AngleRange
    {
        double start, extent, step;
    };
    // The subclass's constructor calls it once its algorithm exists.
    void completeConstruction(CAlignment* algorithm, const Results& results, const AngleRange& angleDefaults);
    // The defaults of the detector's own fields (setDefaults does the rest).
    virtual void setOwnDefaults() = 0;

    using AlignParams = PluginKit::ParamTable<CMatchingAlignmentInfo>;
    // The block's fields ahead of the regions, behind the poses (angle range)
    // and behind the detector's own fields (pass range), with their map keys.
    static const AlignParams& frontParams();
    static const AlignParams& angleParams();
    static const AlignParams& rangeParams();
    // Block fields between the angle range and the pass range.
    virtual int writeMiddle(QByteArray& data, int pos) = 0;
    virtual void readMiddle(PluginKit::CByteCursor& reader) = 0;
    virtual int middleSize() const = 0;
    // Map keys of the algorithm's own parameters; read after the found pose.
    virtual void writeOwnKeys(QMap<QString, QString>& map) = 0;
    virtual void readOwnKeys(const QMap<QString, QString>& map) = 0;
    // Ranges of the keys readOwnKeys reads.
    virtual QList<CMapValue::Rule> ownRules() const = 0;
    // Record layout and hand-over of a passing record to the job.
    virtual bool recordHasScale() const = 0;
    virtual void takeOverScale(float scale);
    virtual void handOverToJob(CJob* job, const AlignmentFormat::MatchingRecord& record) = 0;
    // The record the sensor sends for the algorithm's last search.
    virtual AlignmentFormat::MatchingRecord recordOfLastSearch() const;
    // CSV value line: "<word>,%1 .. %9" and, for the contour, the scale.
    virtual QString csvWord() const = 0;
    virtual QStringList csvTail() const { return {}; }
    virtual QStringList resultKeys() const;
    virtual QImage buildPreview() const { return QImage(); }
    // Rounds the algorithm's own block floats to their block precision.
    virtual void keepOwnBlockPrecision() {}

    static CJob* sensorJob();
    static CJob* frameworkJob();

    CAlignment* m_pBase = nullptr;
    IMatchingAlignmentHost* m_pHost = nullptr;
    bool m_bTeachSucceeded = false;
    bool m_bAngleRangeInvert = false;
    QImage m_PatternPreview;
    Results m_results{};
    AngleRange m_angleDefaults{};
    QByteArray m_taughtWith;
    AlignmentSupport::PartOnImage m_seen;

private:
    // Given a block or map: not new, so never taught when it joins a job.
    bool m_bStored = false;
    // The teach parameters as the block holds them; the model was built with m_taughtWith.
    QByteArray teachSignature();
    void teachInternal();
    void keepBlockPrecision();
    void lendPatternToAlgorithm();
    void refreshPreview(bool toHost);
    void refreshResultBarRange();
    void searchOnCurrentImage();
    // Grows the search region (overlay and algorithm) to hold the teach region.
    void holdTeachInSearch();
    bool teachFromCurrentImage();
    void keepPoseOfImageShown();
};
