#pragma once
// What the colour value, area and list instances share: the region hand-over
// between overlay and algorithm (once, then through the overlay's signals),
// the alignment frame, the run on this computer with its log lines, the mask
// image on the overlay, the channel result items 3 to 6 that follow the
// colour model and the active channels, and the start of the parameter block
// (active flag, colour model, channel mask, region data).

#include "ZK_global.h"

#include <CDetectorInfo.h>
#include <CMapValue.h>

#include <QMap>

class CDetector;
class CImage;
class CRoi;
class CRoiUI;
class CImageWidgetOverlay;

namespace PluginKit {
class CByteCursor;
class CScratchOverlay;
}

class ZK_EXPORT CColorDetectorInfo : public CDetectorInfo
{
    Q_OBJECT
public:
    // Colour values of any model's channels (hue in degrees, Lab a/b signed).
    static constexpr double kMaxColourValue = 1000.0;

    ~CColorDetectorInfo() override;

    int execute() override;
    int executeOnImage(CImage* image, CTransformation* pose) override;
    CDetector* detector() override { return m_pAlgorithm; }
    QString detectorType() override { return m_strTypeWord; }
    int executeTeach(bool regionsOnly) override;
    void setRoiToImageRoi(bool flag) override;
    void updateOverlayData() override;
    void resetResult() override;
    void createResultInfo() override;
    void retranslateResultInfo() override;
    void modifyResultInfo(unsigned char mode, bool notify) override;

    // Region type index ("Shape"): 0 rectangle, 1 circle, 2 free shape.
    int m_nShape = 0;

    // Ranges to the model's full real range, inverts off; notifies the channel items.
    virtual void resetColorRanges() {}
    void syncRoisOnce();
    void refreshSearchRoi(bool frameOnly);
    void updateMaskOverlay();

    // The last run failed because its search region, where the run placed it,
    // reached beyond the image: nothing was sampled.
    bool regionBeyondImage() const { return m_bRegionBeyondImage; }

    // The algorithm's mark image and where it lies.
    virtual CImage* markImage() const = 0;
    virtual int markRow() const = 0;
    virtual int markColumn() const = 0;
    // The ROI resampled onto the mask grid (for the mask editor).
    virtual CImage* patternImage() const = 0;

public slots:
    void onROIDataChanged();
    void onROIResized(unsigned char purpose);
    void onROIShapeChanged(unsigned char purpose);
    void onRoiResizeCompleted(unsigned char purpose);

protected:
    CColorDetectorInfo(const QString& id, const QString& typeWord, CDetector* algorithm, CImageWidgetOverlay* overlay);
    // Connections, result items, defaults: once the object has its final type.
    void completeConstruction();
    QString translate(const char* key) const;
    bool isSameKind(QObject* other) const;
    // Time limit handed to Execute (0: none).
    virtual int timeLimit() const { return 0; }
    // After the run, before the overlay gets the result (histogram, swatch).
    virtual void afterExecute(CImage* /*image*/, CTransformation* /*pose*/) {}
    // The algorithm's region changed without a run: pictures over its buffers go.
    virtual void regionChanged() {}

    // Result items: the fixed ones (name keys, item ids 0..n-1), then, when
    // m_bChannelItems, one mean per channel 0..3.
    QList<const char*> m_FixedItemKeys{"m_Overall result", "m_Score value", "m_Execution time"};
    bool m_bChannelItems = true;

    // Active flag, colour model and channel mask at pos, then the region list. Returns the position after.
    int writeBlockStart(QByteArray& data, int pos);
    // Reads what writeBlockStart wrote into the out-parameters and the scratch
    // overlay; false when short or malformed.
    static bool readBlockStart(PluginKit::CByteCursor& reader, const QByteArray& data, unsigned char& active,
                               unsigned char& model, unsigned char& mask, PluginKit::CScratchOverlay& regions);
    // Takes over the regions just read (through the overlay when there is one).
    void adoptRegions(const QByteArray& data, int regionPos, PluginKit::CScratchOverlay& regions);
    // The channel map keys and the colour model key.
    void writeColorKeys(QMap<QString, QString>& map);
    void readColorKeys(const QMap<QString, QString>& map);
    // Ranges of what every colour map holds: model, channel mask, shape and
    // teach pose. The value and area detectors' channel ranges are table rows
    // (ColorRangeParams.h).
    static QList<CMapValue::Rule> colourRules();

    CDetector* m_pAlgorithm;
    QString m_strTypeWord;

private:
    bool m_bRegionBeyondImage = false;
    void handOverRegion(CRoi* region, int index);
    void handOverUntransformed(CRoiUI* roi, int index, const CTransformation& pose);
    void updateResultBarRange();
};
