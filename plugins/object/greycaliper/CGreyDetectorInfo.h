#pragma once
// One grey-level detector in a job: share of the search region's pixels whose
// grey value lies inside (or, inverted, outside) a grey range, in percent;
// passes inside the threshold range. Built on the shared range instance, with
// the grey range in the parameter block and map and an overlay image of the
// selected (or unselected) pixels of the last run.
//
// Parameters: the range instance's table plus p+12 grey minimum, p+13 grey
// maximum, p+14 grey invert (bytes; map "GreyLevelMin", "GreyLevelMax",
// "Grey_Range_Invert") and the map's "Overlay" (greyParams() in the .cpp); the
// region data follows at p+15.

#include "CRangeDetectorInfo.h"

#include <QImage>
#include <QVector>

class CDtc_PixelCount;

class QJ_EXPORT CGreyDetectorInfo : public CRangeDetectorInfo
{
    Q_OBJECT
public:
    // Overlay image modes.
    enum OverlayMode : unsigned char { OVERLAY_NONE = 0, OVERLAY_SELECTED = 1, OVERLAY_UNSELECTED = 2 };

    explicit CGreyDetectorInfo(const QString& id);
    CGreyDetectorInfo(const QString& id, int width, int height);
    ~CGreyDetectorInfo() override;

    void setDataFromInstance(IImageProcessingHandler* other, int mode) override;
    int setResultData(QByteArray data, int position) override;
    int executeOnImage(CImage* image, CTransformation* pose) override;
    using CRangeDetectorInfo::copyDetector;
    void copyDetector(QList<CDetectorInfo*>* targets) override;
    int executeTeach(bool regionsOnly) override;
    void resetResult() override;

    int setData(QMap<QString, QString>* map) override;
    int setData(QByteArray data, int position) override;

    CDtc_PixelCount* pixelCount() const;
    CImage* sampleImage() const override;
    CImage* markImage() const override;
    int markRow() const override;
    int markColumn() const override;

    unsigned char overlayMode() const { return m_ucOverlayMode; }
    // 0 drops the overlay image; 1 and 2 (re)build it in their colours.
    void setOverlayMode(unsigned char mode);
    // The overlay image of the last run (null when none).
    QImage* overlayImage() const { return m_pOverlayImage; }
    const QVector<QRgb>& selectedColorTable() const { return m_SelectedTable; }
    const QVector<QRgb>& unselectedColorTable() const { return m_UnselectedTable; }

    // The other instance's overlay regions handed to this algorithm.
    void initDetectorRoisFromInstance(CGreyDetectorInfo* other);

protected:
    const Params& params() const override;
    // The regions handed to the algorithm in list order.
    void takeOverBlockRegions(const QList<CRoiUI*>& rois) override;

private:
    static const Params& greyParams();
    void takeOverRegions(const QList<CRoiUI*>& rois);
    void updateOverlayImage();
    void dropOverlayImage();
    void publishOverlayImage();
    const QVector<QRgb>* tableOf(unsigned char mode) const;

    QVector<QRgb> m_SelectedTable;
    QVector<QRgb> m_UnselectedTable;
    unsigned char m_ucOverlayMode = OVERLAY_SELECTED;
    QImage* m_pOverlayImage = nullptr;
};
