#pragma once
// The contour alignment as a member of a job (CMatchingAlignmentInfo does the
// shared work): its parameters, its record with the scale and the hand-over
// of the found pose, which turns the other regions about the taught contour.
#include "CMatchingAlignmentInfo.h"

class CAlg_ShapeMatching;

class ALIGNMENT_EXPORT CContourAlignmentInfo : public CMatchingAlignmentInfo
{
    Q_OBJECT
public:
    explicit CContourAlignmentInfo(QString id);
    ~CContourAlignmentInfo() override;

    QString detectorType() override { return QStringLiteral("Contour Alignment Detector"); }
    CAlg_ShapeMatching* algorithm() const { return m_pAlgorithm; }

protected:
    void setOwnDefaults() override;
    int writeMiddle(QByteArray& data, int pos) override;
    void readMiddle(PluginKit::CByteCursor& reader) override;
    int middleSize() const override;
    void writeOwnKeys(QMap<QString, QString>& map) override;
    void readOwnKeys(const QMap<QString, QString>& map) override;
    QList<CMapValue::Rule> ownRules() const override;
    bool recordHasScale() const override { return true; }
    void takeOverScale(float scale) override;
    void handOverToJob(CJob* job, const AlignmentFormat::MatchingRecord& record) override;
    QString csvWord() const override { return QStringLiteral("Contour Alignment"); }
    QStringList csvTail() const override;
    QStringList resultKeys() const override;
    QImage buildPreview() const override;
    void keepOwnBlockPrecision() override;

private:
    using ContourParams = PluginKit::ParamTable<CContourAlignmentInfo>;
    // The block's fields between the angle range and the pass range, with their map keys.
    static const ContourParams& middleParams();
    CAlg_ShapeMatching* m_pAlgorithm;
};
