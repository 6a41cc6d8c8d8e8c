#pragma once
// One blob detector in a job. Owns the blob algorithm and the blob overlay,
// keeps the instance-side parameters the algorithm does not hold (features
// chosen on the filter tab, overlay mode, colour tables of the result image)
// and writes and reads everything as the blob parameter block and map.
//
// Own part of the parameter block (after the active flag at p; n feature ids):
//   p+1 colour model, p+2 channel, p+3 threshold type, p+4/5 absolute min/max,
//   p+6 absolute invert, p+7 polarity, p+8 correction factor (float),
//   p+12 subpixel, p+13 border blobs (thresholdParams() in
//   CBlobDetectorInfoData.cpp, with their map keys), p+14 n, p+15 the n ids;
//   s = p+15+n: 132 mode integers, 132 range minima, 132 range maxima
//   (floats, angles in radians), 132 invert bytes;
//   t = s+1716: blob count min/max (int), invert, active, sorting id, order,
//   face-up exponent/offset (floats), rectangle2/3 bands, rectangle5 edgelet
//   radius and four bytes and band, circle1 and ellipse2 bands, dent1 radii,
//   four maxima (floats, radians) and defect size, four test integers,
//   t+132 overlay mode (shapeParams()), t+133 region data, then teach pose and name.
//   (A band: min and max deviation as floats, minimum defect size as int.)
//
// Result record after the common 10 header bytes: applied thresholds (two
// ints, invert byte), N (int), when N > 0 per property id a mode byte and N
// floats, then one result region entry.

#include "QJ_global.h"
#include "CRangeDetectorInfo.h"

#include <QMap>
#include <QRgb>
#include <QVector>

class CDtc_Blob;
class CBlobImageWidgetOverlay;

class QJ_EXPORT CBlobDetectorInfo : public CRangeDetectorInfo
{
    Q_OBJECT
public:
    static constexpr int MAX_FEATURES = 20;
    static constexpr int PROPERTY_COUNT = 132;

    // A complete instance for the active job.
    explicit CBlobDetectorInfo(const QString& id);
    // A bare instance: the algorithm for width x height only.
    CBlobDetectorInfo(const QString& id, int width, int height);
    ~CBlobDetectorInfo() override;

    void setResultDataFromInstance(IImageProcessingHandler* other) override;
    int setResultData(QByteArray data, int position) override;
    void setDefaults() override;
    int executeOnImage(CImage* image, CTransformation* pose) override;
    using CDetectorInfo::copyDetector;
    void copyDetector(QList<CDetectorInfo*>* targets) override;
    QString csvResultString() override;
    void resetResult() override;
    // The fitted shapes show after a valid run that found blobs.
    void updateResult() override;
    void createResultInfo() override;
    void retranslateResultInfo() override;
    void modifyResultInfo(unsigned char what, bool notify) override;
    // Only blob features can be elements of the telegram's per-blob array.
    bool isTelegramArrayElementAvailable(unsigned short id) override;
    void setPipetteValue(QPointF point, unsigned int value) override;
    // Highlights the blob under the mouse (image column x, row y).
    void onMousePositionChanged(QPointF point) override;
    // Drops the first reference to the deleted detector and runs again.
    void referenceDetectorDeleted(int index) override;

    int getData(QMap<QString, QString>* map) override;
    int getData(QByteArray& data, int position) override;
    int setData(QMap<QString, QString>* map) override;
    bool checkMap(const QMap<QString, QString>& map, QString* why) override;
    int setData(QByteArray data, int position) override;

    CImage* sampleImage() const override { return nullptr; }
    CImage* markImage() const override { return nullptr; }
    int markRow() const override { return 0; }
    int markColumn() const override { return 0; }

    CDtc_Blob* blob() const { return m_pBlob; }
    CBlobImageWidgetOverlay* blobOverlay() const;

    // Features chosen on the filter tab (0 = none) and their count.
    int selectedFeature(int slot) const { return slot >= 0 && slot < MAX_FEATURES ? m_nSelectedFeatures[slot] : 0; }
    void setSelectedFeature(int slot, int id);
    int selectedFeatureCount() const { return m_nSelectedFeatureCount; }
    void setSelectedFeatureCount(int count);
    // The instance's copy of the property modes (0 off, 1 measured, 2 filter).
    int featureMode(int id) const { return id >= 0 && id < PROPERTY_COUNT ? m_nFeatureModes[id] : 0; }
    void setFeatureMode(int id, int mode);
    // 0 off, 1 search region, 2 blobs, 3 blob contour.
    int overlayMode() const { return m_nOverlayMode; }
    void setOverlayMode(int mode);
    int highlightedBlobIndex() const { return m_nActiveBlobId; }
    int rememberedTabIndex() const { return m_nCurrentTabIndex; }
    void setRememberedTabIndex(int index) { m_nCurrentTabIndex = index; }
    // 0 none, 1 binarization threshold, 2 range of the pipette feature.
    int pipetteTarget() const { return m_nPipetteMode; }
    void setPipetteTarget(int target);
    void requestOverlayUpdate(int what);
    int pipetteFeature() const { return m_nPipetteFeature; }
    void setPipetteFeature(int id) { m_nPipetteFeature = id; }
    QList<int>& referenceDetectors() { return m_ReferenceDetectors; }
    QWidget* tabHost() const { return m_pTabHost; }
    // The last run failed because its search region, where the run placed it,
    // reached beyond the image: nothing was searched.
    bool regionBeyondImage() const { return m_bRegionBeyondImage; }

    // The result image of the overlay mode after a successful run.
    void updateOverlayResultImage();

    // Feature selectors of the filter and sorting tabs. Each selector is known
    // by a key given at its construction (ascending in creation order) and
    // records the shape page its feature needs (group, -1 none) and its feature.
    static void assignSelectorKey(QWidget* selector);
    static qint64 selectorKey(const QWidget* selector);
    void recordSelector(const QWidget* selector, int group, int feature);
    const QMap<qint64, int>& featureGroupMap() const { return m_FeatureGroups; }
    const QMap<qint64, int>& selectedFeatureMap() const { return m_SelectedFeatures; }
    // The pages the recorded selections need, in request order: groups 1, 2,
    // 3, 4, 6, 7 as recorded, then 130 and 131 for the test features.
    QList<int> requestedShapePages() const;
    // Emits the page's true signals for requestedShapePages().
    template <typename Page>
    static void emitShapePageRequests(const CBlobDetectorInfo* blob, Page* page)
    {
        for (int code : blob->requestedShapePages()) {
            switch (code) {
            case 1: emit page->rectangle2Updated(true); break;
            case 2: emit page->rectangle3Updated(true); break;
            case 3: emit page->rectangle5Updated(true); break;
            case 4: emit page->circle1Updated(true); break;
            case 6: emit page->ellipse2Updated(true); break;
            case 7: emit page->dent1Updated(true); break;
            case 130: emit page->test1Updated(true); break;
            case 131: emit page->test2Updated(true); break;
            default: break;
            }
        }
    }
    const QVector<QRgb>& colorTable(int overlayMode) const;

    // Feature names and units (translated in this class's context).
    static int propertyCount() { return PROPERTY_COUNT; }
    static int blobFeatureCount() { return PROPERTY_COUNT; }
    static float blobValueToDisplayUnit(int featureId, float value);
    static float blobValueToStoredUnit(int featureId, float value);
    static QString blobFeatureDisplayName(int id);
    static QString blobFeatureGroupAbbreviation(int id);
    // Translated title of group 0..7; empty outside.
    static QString groupTitle(int group);
    static int propertyIdByName(const char* name);
    static QString overlayModeName(int mode);
    static int overlayModeFromName(const QString& key);

signals:
    void highlightActiveBlobID();

public slots:
    // A masked search region becomes a plain rectangle when a resize ends.
    void onRoiResizeCompleted(unsigned char purpose);

private:
    using BlobParams = PluginKit::ParamTable<CBlobDetectorInfo>;
    // The block's fields ahead of the feature ids (active flag to border blobs)
    // with their map keys: the threshold settings.
    static const BlobParams& thresholdParams();
    // The fields behind the feature ranges (blob count to overlay mode) with
    // their map keys: count, sorting, face-up, shape fits, dents, test values.
    static const BlobParams& shapeParams();
    void buildColorTables();
    // Asks the job property map whether the feature is visible; when not,
    // resets its settings there. True when visible.
    static bool checkVisible(int id);
    static void warnInvisibleFeatures();

    QVector<QRgb> m_BlobColors;
    QVector<QRgb> m_ContourColors;
    QVector<QRgb> m_MaskColors;
    CDtc_Blob* m_pBlob;
    QWidget* m_pTabHost = nullptr;
    int m_nPipetteMode = 0;
    int m_nActiveBlobId = -1;
    bool m_bRegionBeyondImage = false;
    int m_nCurrentTabIndex = 0;
    int m_nSelectedFeatures[MAX_FEATURES] = {};
    int m_nPipetteFeature = 0;
    int m_nSelectedFeatureCount = 0;
    int m_nOverlayMode = 2;
    int m_nFeatureModes[PROPERTY_COUNT] = {};
    QList<int> m_ReferenceDetectors;
    QMap<qint64, int> m_FeatureGroups;
    QMap<qint64, int> m_SelectedFeatures;
};
