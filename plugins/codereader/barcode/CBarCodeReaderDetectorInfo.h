#pragma once
// The barcode detector in a job: parameters as block and map, the result
// record, the result tree and the CSV text.

#include "CCodeReaderDetectorInfo.h"

#include <QMap>

#include <cmath>

class CDtc_Barcode;
namespace PluginKit {
template <class S>
class ParamTable;
}

class XW_EXPORT CBarCodeReaderDetectorInfo : public CCodeReaderDetectorInfo
{
    Q_OBJECT
public:
    explicit CBarCodeReaderDetectorInfo(const QString& id);
    ~CBarCodeReaderDetectorInfo() override;

    void setDataFromInstance(IImageProcessingHandler* other, int flags) override;
    void setResultDataFromInstance(IImageProcessingHandler* other) override;
    int setResultData(QByteArray data, int position) override;
    void setDefaults() override;
    void copyDetector(QList<CDetectorInfo*>* targets) override;
    using CDetectorInfo::copyDetector;
    QString detectorType() override { return QStringLiteral("Barcode"); }
    QString csvResultString() override;
    void createResultInfo() override;
    void retranslateResultInfo() override;
    void modifyResultInfo(unsigned char which, bool notify) override;

    int getData(QMap<QString, QString>* map) override;
    int getData(QByteArray& data, int position) override;
    int setData(QMap<QString, QString>* map) override;
    bool checkMap(const QMap<QString, QString>& map, QString* why) override;
    int setData(QByteArray data, int position) override;

    CDtc_Barcode* reader() const;
    QString readerNotice() const override;
    // The text keys of the barcode types, by the reader's type value.
    static constexpr int kTypeCount = 27;
    // The element sizes the Bars page offers, in pixels: a failed read's hint
    // names a narrower or wider size only within them.
    static constexpr double kElementSizeLeast = 1.5;
    static constexpr double kElementSizeMost = 60.0;
    static const char* const* typeKeys();
    static int GetStartStopToleranceCount() { return 2; }
    static int GetSlantedCount() { return 3; }
    static int GetQuietZoneCount() { return 13; }

    unsigned char m_ucRefStrType = 0;

protected:
    int minStrings() const override;
    int maxStrings() const override;
    int numDecoded() const override;
    CRoi_Rectangle* resultRoi(int slot) override;
    void forgetProbe() override
    {
        m_probeSide = 0;
        m_probeType = -1;
        m_probeCutType = -1;
        m_probePolarity = false;
        m_probeCheckChar = false;
        m_probeOrientation = std::nan("");
    }
    void probeFailedRead(CImage* image, CTransformation* pose) override;
    // Whether `type` is the main symbol of the add-on type `addOnType`.
    static bool isMainOfAddOn(int type, int addOnType);

private:
    // After a run that read nothing: -1 a code reads with narrower elements than
    // the minimum, 1 with wider ones than the maximum, 0 neither.
    int m_probeSide = 0;
    // ... and the type of a code of another type read there, -1 none.
    int m_probeType = -1;
    // ... and the type of a code that reads in a region twice as long and wide and
    // reaches into this one: one the region cuts; -1 none.
    int m_probeCutType = -1;
    // ... and whether a code reads with the other polarity.
    bool m_probePolarity = false;
    // ... and whether a code reads once no check character is asked for.
    bool m_probeCheckChar = false;
    // ... and the direction of a code that reads once any direction is allowed, NaN none.
    double m_probeOrientation = std::nan("");
    using BarcodeParams = PluginKit::ParamTable<CBarCodeReaderDetectorInfo>;
    // The block's fixed fields in three runs (strings between them), with their
    // map keys; params() joins them.
    static const BarcodeParams& headParams();
    static const BarcodeParams& middleParams();
    static const BarcodeParams& tailParams();
    static const BarcodeParams& params();
};
