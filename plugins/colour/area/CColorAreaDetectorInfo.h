#pragma once
// Job instance of the colour area detector ("Navigatable.Detector.ColorArea").
//
// Parameter block (from p): active flag, colour model, channel mask, region
// data, 4 lower bounds, 4 upper bounds (floats), 4 invert bytes, score range
// min, max (floats), score invert (byte), object size min, max (ints), object
// size filter (byte), teach pose column, row, angle (floats), name.
// Result record: the 10-byte header, then one region entry.

#include "CColorDetectorInfo.h"

#include <QImage>
#include <QVector>

class CDtc_ColorArea;
namespace PluginKit {
template <class S>
class ParamTable;
}

class ZK_EXPORT CColorAreaDetectorInfo : public CColorDetectorInfo
{
    Q_OBJECT
public:
    explicit CColorAreaDetectorInfo(QString id);
    ~CColorAreaDetectorInfo() override;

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

    // 0 no picture, 1 selected pixels, 2 unselected pixels.
    void setOverlayMode(int mode);
    int overlayMode() const { return m_nOverlayMode; }
    void updateSelectionOverlay();
    QImage* selectionImage() const { return m_pSelectionQImage; }

    CDtc_ColorArea* m_pDetector;

protected:
    void afterExecute(CImage* image, CTransformation* pose) override;
    void regionChanged() override;

private:
    using AreaParams = PluginKit::ParamTable<CColorAreaDetectorInfo>;
    // Score range and invert, object size range and switch (after the channel
    // ranges in the block), with their map keys.
    static const AreaParams& areaParams();
    void dropSelectionImage();
    void handPictureToOverlay();

    QVector<QRgb> m_SelectedColorTable;
    QVector<QRgb> m_UnselectedColorTable;
    unsigned char m_nOverlayMode = 1;
    QImage* m_pSelectionQImage = nullptr;
    QWidget* m_pWidget = nullptr;
};

// The area detector behind a framework detector, or null.
inline CColorAreaDetectorInfo* asArea(CDetectorInfo* info) { return qobject_cast<CColorAreaDetectorInfo*>(info); }
