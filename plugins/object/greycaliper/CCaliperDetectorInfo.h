#pragma once
// One caliper detector in a job: one or two probes (rectangular search
// regions with parallel rays) each find an edge; the distance between the
// edges, or between an edge and an auxiliary point, is compared with a pass
// range. The algorithm (CDtc_Caliper) holds every parameter and result; the
// overlay (CCaliperImageWidgetOverlay) holds the two probe regions.
//
// Parameter block (from p): active, colour model, channel, probe type,
// interpolation (bytes); threshold 1, 2; sigma 1, 2 (floats); transition 1, 2
// (bytes); rays 1, 2 (4-byte ints); distance mode (byte); distance minimum,
// maximum (floats); distance invert (byte) (params() in the .cpp, with their
// map keys); region data; teach pose; name.
// Result record: the common 10-byte header, then per-probe edge found,
// scores, valid-ray counts, edge rows and columns, the distance, the
// auxiliary point (46 bytes) and two result region entries.

#include "QJ_global.h"

#include <CDetectorInfo.h>

class CDtc_Caliper;
class CRoiUI;
namespace PluginKit {
template <class S>
class ParamTable;
}

class QJ_EXPORT CCaliperDetectorInfo : public CDetectorInfo
{
    Q_OBJECT
public:
    explicit CCaliperDetectorInfo(const QString& id);
    CCaliperDetectorInfo(const QString& id, int width, int height);
    ~CCaliperDetectorInfo() override;

    void setDataFromInstance(IImageProcessingHandler* other, int mode) override;
    void setResultDataFromInstance(IImageProcessingHandler* other) override;
    int setResultData(QByteArray data, int position) override;
    void setDefaults() override;
    int execute() override;
    int executeOnImage(CImage* image, CTransformation* pose) override;
    CDetector* detector() override;
    using CDetectorInfo::copyDetector;
    void copyDetector(QList<CDetectorInfo*>* targets) override;
    QString detectorType() override;
    int executeTeach(bool regionsOnly) override;
    void setRoiToImageRoi(bool flag) override;
    QString csvResultString() override;
    void updateOverlayData() override;
    void resetResult() override;
    void createResultInfo() override;
    void retranslateResultInfo() override;
    void modifyResultInfo(unsigned char what, bool notify) override;

    int getData(QMap<QString, QString>* map) override;
    int getData(QByteArray& data, int position) override;
    int setData(QMap<QString, QString>* map) override;
    bool checkMap(const QMap<QString, QString>& map, QString* why) override;
    int setData(QByteArray data, int position) override;

    CDtc_Caliper* caliper() const { return m_pAlgorithm; }
    // Sets the arrangement, resets the probe settings to their defaults and
    // lays the overlay's regions out for it.
    void setProbeType(int type, bool notify);
    void setProbeDefaults();
    void initDetectorRois();
    void applyAlignmentFrame(bool alignmentOnly);
    // The algorithm's results on the overlay.
    void updateOverlayResult();
    // Result-item visibility as the arrangement wants it (id -> visible).
    QMap<unsigned short, bool> resultItemVisibility() const;

public slots:
    void onROIResized(int index);
    void onROIDataChanged();

private:
    using CaliperParams = PluginKit::ParamTable<CCaliperDetectorInfo>;
    // The block's fields ahead of the region data, with their map keys.
    static const CaliperParams& params();
    QString translate(const char* key) const;
    void handOver(CRoiUI* roi, int index, const CTransformation* inverse);

    CDtc_Caliper* m_pAlgorithm;
};
