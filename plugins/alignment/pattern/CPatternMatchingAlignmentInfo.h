#pragma once
// The pattern-matching alignment as a member of a job (CMatchingAlignmentInfo
// does the shared work): its parameters and pyramid depth, its record without
// a scale, and the hand-over of the record's frame shift to the job.
#include "CMatchingAlignmentInfo.h"

class CAlg_Correlation3;

class ALIGNMENT_EXPORT CPatternMatchingAlignmentInfo : public CMatchingAlignmentInfo
{
    Q_OBJECT
public:
    explicit CPatternMatchingAlignmentInfo(QString id);
    ~CPatternMatchingAlignmentInfo() override;

    QString detectorType() override { return QStringLiteral("Pattern Matching Alignment Detector"); }
    int executeOnImage(CImage* image, CTransformation* pose) override;
    CAlg_Correlation3* algorithm() const { return m_pAlgorithm; }

protected:
    void setOwnDefaults() override;
    int writeMiddle(QByteArray& data, int pos) override;
    void readMiddle(PluginKit::CByteCursor& reader) override;
    int middleSize() const override;
    void writeOwnKeys(QMap<QString, QString>& map) override;
    void readOwnKeys(const QMap<QString, QString>& map) override;
    QList<CMapValue::Rule> ownRules() const override;
    bool recordHasScale() const override { return false; }
    void handOverToJob(CJob* job, const AlignmentFormat::MatchingRecord& record) override;
    QString csvWord() const override { return QStringLiteral("Pattern Matching Alignment"); }
    QImage buildPreview() const override;

private:
    using PatternParams = PluginKit::ParamTable<CPatternMatchingAlignmentInfo>;
    // The block's fields between the angle range and the pass range, with their map keys.
    static const PatternParams& middleParams();
    CAlg_Correlation3* m_pAlgorithm;
};
