#pragma once
// Job instance of the colour value detector ("Navigatable.Detector.ColorValue").
//
// Parameter block (from p): active flag, colour model, channel mask, region
// data, 4 lower bounds, 4 upper bounds (floats), 4 invert bytes, teach pose
// column, row, angle (floats), name (length byte + Latin-1 bytes).
// Parameter map: "Shape", "Detector_Color", "Detector_Channels",
// "Color_Min_Channel_<i>", "Color_Max_Channel_<i>", "Color_Invert_Channel_<i>",
// the teach-delta keys; "name" is read only.

#include "CColorDetectorInfo.h"

class CDtc_ColorValue;
namespace PluginKit {
template <class S>
class ParamTable;
}

class ZK_EXPORT CColorValueDetectorInfo : public CColorDetectorInfo
{
    Q_OBJECT
public:
    explicit CColorValueDetectorInfo(QString id);
    ~CColorValueDetectorInfo() override;

    void setDataFromInstance(IImageProcessingHandler* other, int flags) override;
    void setResultDataFromInstance(IImageProcessingHandler* other) override;
    int setResultData(QByteArray data, int position) override;
    void setDefaults() override;
    using CDetectorInfo::copyDetector;
    void copyDetector(QList<CDetectorInfo*>* targets) override;
    QString csvResultString() override;

    int getData(QMap<QString, QString>* map) override;
    int getData(QByteArray& data, int position) override;
    int setData(QMap<QString, QString>* map) override;
    bool checkMap(const QMap<QString, QString>& map, QString* why) override;
    int setData(QByteArray data, int position) override;

    void resetColorRanges() override;
    CImage* markImage() const override;
    int markRow() const override;
    int markColumn() const override;
    CImage* patternImage() const override;

    CDtc_ColorValue* m_pDetector;

private:
    using ValueParams = PluginKit::ParamTable<CColorValueDetectorInfo>;
    // The channel ranges, with their map keys.
    static const ValueParams& valueParams();
};

// The value detector behind a framework detector, or null.
inline CColorValueDetectorInfo* asValue(CDetectorInfo* info) { return qobject_cast<CColorValueDetectorInfo*>(info); }
