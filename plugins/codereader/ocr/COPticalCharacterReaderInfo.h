#pragma once
// The OCR detector in a job: parameters as block and map (both carrying the
// font file), the font folder, the character box, the result record, the
// result items, the CSV text and the segmentation pictures.

#include "CCodeReaderDetectorInfo.h"

#include <QByteArray>
#include <QImage>
#include <QMap>
#include <QStringList>
#include <QVector>

class CDtc_Ocr2;
class COpticalCharacterImageWidgetOverlay;
namespace PluginKit {
template <class S>
class ParamTable;
}

class XW_EXPORT COPticalCharacterReaderInfo : public CCodeReaderDetectorInfo
{
    Q_OBJECT
public:
    explicit COPticalCharacterReaderInfo(const QString& id);
    ~COPticalCharacterReaderInfo() override;

    void setDataFromInstance(IImageProcessingHandler*, int) override {}
    void setResultDataFromInstance(IImageProcessingHandler*) override {}
    int setResultData(QByteArray data, int position) override;
    void setDefaults() override;
    int executeOnImage(CImage* image, CTransformation* pose) override;
    void teach() override;
    using CDetectorInfo::teach;
    void copyDetector(QList<CDetectorInfo*>* targets) override;
    using CDetectorInfo::copyDetector;
    QString detectorType() override { return QStringLiteral("OpticalCharacterReader"); }
    void updateResult() override;
    void updateOverlayData() override;
    void resetResult() override;
    QString csvResultString() override;
    void createResultInfo() override;
    void retranslateResultInfo() override;

    int getData(QMap<QString, QString>* map) override;
    int getData(QByteArray& data, int position) override;
    int setData(QMap<QString, QString>* map) override;
    bool checkMap(const QMap<QString, QString>& map, QString* why) override;
    int setData(QByteArray data, int position) override;

    CDtc_Ocr2* reader() const;
    void rotateCharacterBox(const float& angle);
    void resizeCharacterBox(const int& width, const int& height);
    void showCharacterBox(bool show);
    void showSegmentationOverlay(bool show);
    void updateSegmentationOverlay();
    QImage characterOverlayImage();
    // The font folder: the sensor type's data folder + "/Fonts".
    static QString fontFolder();
    bool loadFontFile();
    // The name patterns of font files, and whether a file name is one.
    static QStringList fontNameFilters();
    static bool isFontFileName(const QString& name);
    // Writes the font the job carries into the font folder when no file of its
    // name is there; false (logged, and told on screen) when it cannot be written.
    bool restoreFontFile();
    int teachOnImage(CImage* image, CTransformation* pose);
    // Why the reader gives no read, in the person's language: it is not
    // taught (and why), or its last run failed; empty otherwise.
    QString readerNotice() const override;

    QByteArray m_baFontFileContent;
    bool m_bShowCharacterBox = true;
    bool m_bShowSegmentationOverlay = true;
    QVector<QRgb> m_colorTable;

public slots:
    void onROIDataChanged() override;
    void onROIResized(unsigned char purpose) override;
    void onROIResizedCompleted(unsigned char purpose);
    void onROIShapeChanged(unsigned char purpose) override;

protected:
    int minStrings() const override { return 0; }
    int maxStrings() const override { return 1; }
    int numDecoded() const override;
    CRoi_Rectangle* resultRoi(int slot) override;
    // Every result entry of a record is the text region.
    CRoi_Rectangle* recordResultRoi(int k) override;

private:
    using OcrParams = PluginKit::ParamTable<COPticalCharacterReaderInfo>;
    // The block's fixed fields in four runs (texts, font and pose between them),
    // with their map keys; params() joins them.
    static const OcrParams& segmentationParams();
    static const OcrParams& comparisonParams();
    static const OcrParams& classificationParams();
    static const OcrParams& qualityParams();
    static const OcrParams& params();
    COpticalCharacterImageWidgetOverlay* ocrOverlay() const;
};
