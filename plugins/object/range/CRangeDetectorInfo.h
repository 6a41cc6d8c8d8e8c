#pragma once
// Shared instance of the detectors that measure one value inside one search
// region and pass when it lies in a threshold range (brightness, contrast).
// The concrete instances give the algorithm, the type word, the result
// images and the overlay; everything else (the parameter block and map, the
// result record, the CSV text, the result items, the run on this computer
// and the region hand-over) is the same and lives here.
//
// The parameters are declared once, in rangeParams() (CRangeDetectorInfo.cpp):
// block p (active flag), p+1 colour model, p+2 channel (bytes), p+3 range minimum,
// p+7 range maximum (floats), p+11 invert (byte); a derived detector's table adds
// its own rows behind them (params()), and the region data follows the last one.
// Parameter map keys: those of the table, "Channel_single" and the three
// teach-delta keys; "name" is read only.

#include "QJ_global.h"

#include <CDetectorInfo.h>

class CDetector;
class CImage;
class CRoi;
class CRoiUI;
class CImageWidgetOverlay;
namespace PluginKit {
template <class S>
class ParamTable;
}

class QJ_EXPORT CRangeDetectorInfo : public CDetectorInfo
{
    Q_OBJECT
public:
    ~CRangeDetectorInfo() override;

    // --- IImageProcessingHandler ------------------------------------------------
    void setDataFromInstance(IImageProcessingHandler* other, int flags) override;
    void setResultDataFromInstance(IImageProcessingHandler* other) override;

    // --- CDetectorInfo ---------------------------------------------------------------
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

    // --- ISerialisable -------------------------------------------------------------------
    int getData(QMap<QString, QString>* map) override;
    int getData(QByteArray& data, int position) override;
    int setData(QMap<QString, QString>* map) override;
    bool checkMap(const QMap<QString, QString>& map, QString* why) override;
    int setData(QByteArray data, int position) override;

    // Shape list entry: 0 rectangle, 1 circle, 2 free shape.
    int shapeIndex() const { return m_nShapeIndex; }
    void setShapeIndex(int index) { m_nShapeIndex = index; }

    // Hands the overlay's regions to the algorithm unless done already.
    void initDetectorRois();
    // The alignment pose on the regions; alignmentOnly stops after the hand-over.
    void applyAlignmentFrame(bool alignmentOnly);
    // The algorithm's mark image on the overlay (after every run).
    void updateMaskOverlayImage();

    // The algorithm's result images, for the tabs and the overlay.
    virtual CImage* sampleImage() const = 0;
    virtual CImage* markImage() const = 0;
    virtual int markRow() const = 0;
    virtual int markColumn() const = 0;

public slots:
    void onROIDataChanged();
    void onROIResized(unsigned char purpose);
    void onROIShapeChanged(unsigned char purpose);
    void onRoiResizeCompleted(unsigned char purpose);

protected:
    // typeWord: the untranslated type word ("Brightness"). The algorithm is
    // owned from here on. overlay null builds a bare instance (no result items,
    // no defaults, no connections).
    CRangeDetectorInfo(const QString& id, const QString& typeWord, CDetector* algorithm, CImageWidgetOverlay* overlay);
    // The rest of a complete instance, called by the concrete constructor
    // once the object has its final type (translations use its context):
    // overlay connections, result items, defaults.
    void completeConstruction();
    // Text of a key in the concrete class's translation context.
    QString translate(const char* key) const;

    using Params = PluginKit::ParamTable<CRangeDetectorInfo>;
    // The detector's parameter table: the range rows, extended by a derived
    // detector with parameters of its own.
    static const Params& rangeParams();
    virtual const Params& params() const;
    // The regions of a block read without an overlay (a bare instance), handed to the algorithm.
    virtual void takeOverBlockRegions(const QList<CRoiUI*>& rois);

private:
    // Puts a converted region into the algorithm's slot: copied into a region
    // of the same shape already there, else handed over. Takes ownership.
    void handOverRegion(CRoi* region, int index);
    // The job's pose undone on a copy of the region, handed over at index.
    void handOverUntransformed(CRoiUI* roi, int index, const CTransformation& pose);
    void updateResultBarRange();
    bool isSameKind(QObject* other) const;

    CDetector* m_pAlgorithm;
    int m_nShapeIndex = 0;
    QString m_strTypeWord;
};
