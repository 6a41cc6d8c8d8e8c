#pragma once
// The contour alignment as a member of a job: its parameter block and map,
// the result record it decodes, the hand-over of the found pose to the job
// (whose other detectors move their regions by it), teaching, the CSV text
// and the result items.
//
// Overlay regions: 0 search (purpose code 1), 1 teach (0), 2 result (3).
// Algorithm slots: 0 search, 1 teach.
//
// The algorithm owns its pattern: it is always given a private copy of the
// overlay's pattern, never the overlay's image itself.
#include "Alignment_global.h"

#include <CDetectorInfo.h>

#include <QImage>

class CAlg_ShapeMatching;
class CContourAlignmentOverlay;
class CContourAlignmentWidget;
class CJob;
namespace AlignmentFormat { struct MatchingRecord; }

class ALIGNMENT_EXPORT CContourAlignmentInfo : public CDetectorInfo
{
    Q_OBJECT
public:
    explicit CContourAlignmentInfo(QString id);
    ~CContourAlignmentInfo() override;

    int setResultData(QByteArray data, int position) override;
    void setDefaults() override;
    bool isTeachable() override { return true; }
    int execute() override;
    int executeOnImage(CImage* image, CTransformation* pose) override;
    CDetector* detector() override { return nullptr; }
    CAlignment* alignmentDetector() override;
    QString detectorType() override { return QStringLiteral("Contour Alignment Detector"); }
    void updateResult() override;
    int executeTeach(bool refresh) override;
    CTransformation tranfoAligmentExecute() override;
    QString csvResultString() override;
    void updateOverlayData() override;
    void onReset() override;
    void resetResult() override;
    void createResultInfo() override;
    void retranslateResultInfo() override;

    int getData(QMap<QString, QString>* map) override;
    int getData(QByteArray& data, int position) override;
    int setData(QMap<QString, QString>* map) override;
    int setData(QByteArray data, int position) override;

    CAlg_ShapeMatching* algorithm() const { return m_pAlgorithm; }
    CContourAlignmentOverlay* overlay() const;
    bool teachSucceeded() const { return m_bTeachSucceeded; }
    bool angleRangeInverted() const { return m_bAngleRangeInvert; }
    void setAngleRangeInverted(bool inverted) { m_bAngleRangeInvert = inverted; }
    QImage patternPreview() const { return m_PatternPreview; }
    // Teaches from the overlay's pattern (the tabs call it after parameter changes).
    void teach() override;
    using CDetectorInfo::teach;
    // Hands the overlay's regions to the algorithm once (regions-synced flag).
    void handOverRois();

    // The result record the sensor sends for the algorithm's last search.
    static AlignmentFormat::MatchingRecord recordOf(const CAlg_ShapeMatching& algorithm,
                                                    const CContourAlignmentOverlay* overlay);

public slots:
    void onROIDataChanged(unsigned char code);
    void onPatternChanged(CImageWidgetOverlay* overlay);
    void onROIResized(unsigned char code);
    void onROIResizedCompleted(unsigned char code);
    void onROIShapeChanged(unsigned char code);

private:
    static CJob* sensorJob();
    static CJob* frameworkJob();
    // Gives the algorithm a private copy of the overlay's pattern (null without one).
    void lendPatternToAlgorithm();
    void rebuildPatternPreview();
    void refreshResultBarRange();
    // Searches on the current image as the sensor would and takes the result
    // over through setResultData.
    void searchOnCurrentImage();
    // Cuts the pattern from the current image and teaches; false without an image.
    bool teachFromCurrentImage();

    CAlg_ShapeMatching* m_pAlgorithm;
    CContourAlignmentWidget* m_pWidget;
    bool m_bTeachSucceeded;
    bool m_bAngleRangeInvert;
    QImage m_PatternPreview;
};
