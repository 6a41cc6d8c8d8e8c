#pragma once
#include "AlignmentInstanceSupport.h"
// The edge alignment as a member of a job: translation only, from one edge
// in the horizontal search region (a column) and one in the vertical search
// region (a row). Parameter block and map, the result record, the result
// items by search order and the CSV text; a passing result moves the job's
// pose by the found shift.
#include "Alignment_global.h"

#include <CDetectorInfo.h>

class CAlg_Edge2;
class CEdgeAlignmentOverlay;
class CEdgeAlignmentWidget;
class CJob;
namespace PluginKit {
template <class S>
class ParamTable;
}
namespace AlignmentFormat { struct EdgeRecord; }

class ALIGNMENT_EXPORT CEdgeAlignmentInfo : public CDetectorInfo
{
    Q_OBJECT
public:
    explicit CEdgeAlignmentInfo(QString id);
    ~CEdgeAlignmentInfo() override;

    int setResultData(QByteArray data, int position) override;
    void setDefaults() override;
    int execute() override;
    int executeOnImage(CImage* image, CTransformation* pose) override;
    void teach() override;
    // After a change of the search settings: the reference taught again with
    // them where the part was found on the image shown, the others kept on it.
    void keepPoseOfImageShown();
    using CDetectorInfo::teach;
    CAlignment* alignmentDetector() override;
    QString detectorType() override { return QStringLiteral("Edge detector"); }
    void updateResult() override;
    int executeTeach(bool regionsOnly) override;
    CTransformation tranfoAligmentExecute() override;
    QString csvResultString() override;
    void updateOverlayData() override;
    void onReset() override;
    void resetResult() override;
    void createResultInfo() override;
    void retranslateResultInfo() override;
    void modifyResultInfo(unsigned char what, bool notify) override;

    int getData(QMap<QString, QString>* map) override;
    int getData(QByteArray& data, int position) override;
    int setData(QMap<QString, QString>* map) override;
    bool checkMap(const QMap<QString, QString>& map, QString* why) override;
    int setData(QByteArray data, int position) override;

    CAlg_Edge2* algorithm() const { return m_pAlgorithm; }
    CEdgeAlignmentOverlay* overlay() const;
    void handOverRegions();
    // The record the sensor sends for the algorithm's last search.
    static AlignmentFormat::EdgeRecord recordOf(const CAlg_Edge2& algorithm);

public slots:
    void onROIDataChanged(unsigned char code);
    void onROIResized(int index);

private:
    using EdgeParams = PluginKit::ParamTable<CEdgeAlignmentInfo>;
    // The fields ahead of the region data and those behind the poses, with their map keys.
    static const EdgeParams& headParams();
    static const EdgeParams& tailParams();
    static CJob* sensorJob();
    void reexecuteJob();
    // The job settings that follow the search order (block and map readers).
    void applySearchOrder();
    // Searches (or teaches, teach true) on the current image as the sensor
    // would; false without an image.
    bool runOnCurrentImage(bool teach);
    // The teach pose holds an edge position for every searched direction:
    // a job that never took one (all zero) has no reference to align to.
    bool hasReference() const;
    // Taught from what is stored only when there is a reference position.
    void teachInternal();
    // After a failed run: why each searched region found no edge, for the
    // overlay to name (the transition chosen, a bent edge, a weak one).
    void noteMisses(const CImage* image);

    CAlg_Edge2* m_pAlgorithm;
    // A new instance takes its reference from the first image it runs on;
    // one read from a job keeps the reference the job holds.
    bool m_bReferencePending = true;
    CEdgeAlignmentWidget* m_pWidget;
    AlignmentSupport::PartOnImage m_seen;
};
