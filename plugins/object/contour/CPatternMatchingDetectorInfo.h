#pragma once
// Instance of the pattern-matching detector
// ("Navigatable.Detector.PatternMatching"): the grey-value correlation, its
// parameter block and map, result record and CSV text.
//
// Parameter block from p: active, colour model, channel (bytes); result
// minimum, maximum (floats); invert, position-control mode (bytes); region
// data (overlay); alignment teach pose and detector teach pose (six floats);
// angle start, extent, step (floats); pyramid levels (int); 4 reserved bytes
// (written 0); name length and Latin-1 name.
//
// Result record from p: pass, status (bytes); score (float); time (int);
// column, row, column delta, row delta, angle, angle delta (floats); inside
// flag (byte); instance count (int); k (signed byte); k result region entries.

#include "CMatchingDetectorInfo.h"

class CDtc_Correlation3;
namespace PluginKit {
template <class S>
class ParamTable;
}

class QJ_EXPORT CPatternMatchingDetectorInfo : public CMatchingDetectorInfo
{
    Q_OBJECT
public:
    explicit CPatternMatchingDetectorInfo(QString id);
    CPatternMatchingDetectorInfo(QString id, int width, int height);
    ~CPatternMatchingDetectorInfo() override;

    int setResultData(QByteArray data, int position) override;
    using CDetectorInfo::copyDetector;
    void copyDetector(CDetectorInfo* target) override;
    void copyDetector(QList<CDetectorInfo*>* targets) override;
    QString csvResultString() override;
    CDetectorInfo* createInstance() override;

    int getData(QMap<QString, QString>* map) override;
    int getData(QByteArray& data, int position) override;
    int setData(QMap<QString, QString>* map) override;
    bool checkMap(const QMap<QString, QString>& map, QString* why) override;
    int setData(QByteArray data, int position) override;

    CDtc_Correlation3* correlation() const { return m_pCorrelation; }
    // Pyramid levels of a new instance for a job image size.
    static int defaultLevels(int width, int height);

protected:
    void setAlgorithmDefaults() override;
    QList<unsigned short> resultItemOrder() const override;
    const char* resultItemKey(unsigned short id) const override;
    bool logsRuns() const override { return false; }
    void keepSavedPrecision() override;
    QByteArray teachSignature() const override;

private:
    using PatternParams = PluginKit::ParamTable<CPatternMatchingDetectorInfo>;
    // The block's fields ahead of the regions and behind the poses, with their map keys.
    static const PatternParams& headParams();
    static const PatternParams& tailParams();
    CDtc_Correlation3* m_pCorrelation;
};
