#pragma once
// The image overlay the contour and pattern-matching detectors and
// alignments share. Regions, by place in the list: 0 search (region code 1),
// 1 teach (0), 2 result (3, display only) and, on a detector, 3 position
// control (2, only while position control is on). Region codes equal the
// regions' purpose codes. An alignment's overlay (number 1) also carries the
// alignment frame, which follows the found pose.
//
// Its part of a parameter block: the framework's region list, then the
// pattern section (ByteForms.h).

#include <CImageWidgetOverlay.h>

class CImage;
class CImageWidget;

namespace PluginKit {

class CMatchingOverlay : public CImageWidgetOverlay
{
    Q_OBJECT
public:
    ~CMatchingOverlay() override;

    QPixmap getIcon() override;
    void setResult(double score, bool pass) override;
    using CImageWidgetOverlay::setResult;
    void showROI(int code, bool show) override;
    using CImageWidgetOverlay::showROI;
    bool isTeachable() override { return true; }
    // Short or malformed data leaves the overlay as it was and returns the
    // end of the data.
    int setData(QByteArray data, int position) override;
    int setData(QMap<QString, QString>* map) override;
    // Writes at the end of the array (the pattern bytes are appended).
    int getData(QByteArray& data, int position) override;
    int getData(QMap<QString, QString>* map) override;
    CImageWidgetOverlay* copy() override;
    void initializeROI() override;
    void setResultROI(unsigned char code, bool ok) override;
    void setResultROI(CRoi* roi, bool flag) override;
    using CImageWidgetOverlay::setResultROI;
    void setTransfroms(unsigned char code, double dx, double dy, double angleDegrees) override;
    void setTransfroms(double dx, double dy, double angleDegrees) override;

    // Overlay place of a region code (-1 when the region does not exist).
    int placeOfCode(int code) const;
    // Checks this overlay's part of a block without taking it over: the
    // position after it, or -1 (logged).
    static int measureData(const QByteArray& data, int position);

signals:
    // The teach region was edited (the pattern must be cut again).
    void overlayPatternChanged(CImageWidgetOverlay* overlay);

protected:
    enum class Kind { Detector, Alignment };
    // withRegions: search, teach and result region; without, the start of a copy.
    CMatchingOverlay(const QString& id, const char* icon, Kind kind, bool withRegions);
    // An empty overlay of the same class, for copy().
    virtual CMatchingOverlay* createEmpty() const = 0;
    // The region list was taken over from a block or a map.
    virtual void regionsRead() {}
    // The pattern was taken over from a block.
    virtual void patternRead() {}
    // Puts the overlay on the image widget after a block was read.
    virtual void showOn(CImageWidget* widget) = 0;

    Kind kind() const { return m_kind; }

private:
    // The number and tag the framework's result and overlay updates carry.
    int updateNumber() const;
    int updateTag() const;

    const char* m_icon;
    Kind m_kind;
};

} // namespace PluginKit
