#pragma once
// Instance of the contour detector ("Navigatable.Detector.Contour"): the
// shape-matching algorithm, its parameter block and map, result record and
// CSV text.
//
// Parameter block from p: active, colour model, channel (bytes); result
// minimum, maximum (floats); invert, position-control mode (bytes); region
// data (overlay); alignment teach pose and detector teach pose (column, row,
// angle: six floats); levels (signed byte); angle start, extent, step, scale
// minimum, maximum, step (floats); contrast, minimum contrast (bytes);
// minimum score, maximum overlap (floats); sub-pixel (byte); greediness
// (float); name length and Latin-1 name.
//
// Result record from p: pass, status (bytes); score (float); time (int);
// column, row, angle, column delta, row delta, angle delta (floats); inside
// flag (byte); scale (float); instance count (int); n (signed byte); n
// result region entries.

#include "CMatchingDetectorInfo.h"

class CDtc_ShapeMatching;
namespace PluginKit {
template <class S>
class ParamTable;
}

class QJ_EXPORT CContourDetectorInfo : public CMatchingDetectorInfo
{
    Q_OBJECT
public:
    explicit CContourDetectorInfo(QString id);
    CContourDetectorInfo(QString id, int width, int height);
    ~CContourDetectorInfo() override;

    void setDataFromInstance(IImageProcessingHandler* other, int kind) override;
    void setResultDataFromInstance(IImageProcessingHandler* other) override;
    int setResultData(QByteArray data, int position) override;
    using CDetectorInfo::copyDetector;
    void copyDetector(CDetectorInfo* target) override;
    void copyDetector(QList<CDetectorInfo*>* targets) override;
    QString csvResultString() override;
    CDetectorInfo* createInstance() override;
    void copyResultData(CDetectorInfo* other) override;

    int getData(QMap<QString, QString>* map) override;
    int getData(QByteArray& data, int position) override;
    int setData(QMap<QString, QString>* map) override;
    bool checkMap(const QMap<QString, QString>& map, QString* why) override;
    int setData(QByteArray data, int position) override;

    CDtc_ShapeMatching* shapeMatching() const { return m_pShape; }
    // The model contour (8-bit indexed, value 3 cyan, the rest transparent); null untaught.
    QImage modelContourImage() const { return m_ModelContour; }

protected:
    void setAlgorithmDefaults() override;
    QList<unsigned short> resultItemOrder() const override;
    const char* resultItemKey(unsigned short id) const override;
    void afterTeach() override;
    void keepSavedPrecision() override;
    QByteArray teachSignature() const override;
    bool logsRuns() const override { return true; }

private:
    using ContourParams = PluginKit::ParamTable<CContourDetectorInfo>;
    // The block's fields ahead of the regions and behind the poses, with their map keys.
    static const ContourParams& headParams();
    static const ContourParams& tailParams();
    void copyParameters(CContourDetectorInfo* target, bool withPositionControl) const;
    CDtc_ShapeMatching* m_pShape;
    QImage m_ModelContour;
};
