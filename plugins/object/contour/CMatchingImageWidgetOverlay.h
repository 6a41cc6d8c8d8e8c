#pragma once
// Image overlays of the contour and pattern-matching detectors. Regions, by
// place in the list: 0 search (region code 1), 1 teach (0), 2 result (3,
// display only), 3 position control (2, only while position control is on).
// Region codes equal the regions' purpose codes.
//
// Region data in a parameter block: the framework's region list, then the
// pattern section: columns (2 bytes), rows (2), the marker 648 (2) and
// rows x columns pattern bytes, row after row (none without a pattern).

#include "QJ_global.h"

#include <CImageWidgetOverlay.h>

class QJ_EXPORT CMatchingImageWidgetOverlay : public CImageWidgetOverlay
{
    Q_OBJECT
public:
    ~CMatchingImageWidgetOverlay() override;

    QPixmap getIcon() override;
    bool hasToBeNumbered() override { return true; }
    void setResult(double score, bool pass) override;
    using CImageWidgetOverlay::setResult;
    void showROI(int code, bool show) override;
    using CImageWidgetOverlay::showROI;
    bool isTeachable() override { return true; }
    int setData(QByteArray data, int position) override;
    int setData(QMap<QString, QString>* map) override;
    int getData(QByteArray& data, int position) override;
    int getData(QMap<QString, QString>* map) override;
    CImageWidgetOverlay* copy() override;
    void initializeROI() override;
    void setResultROI(unsigned char code, bool ok) override;
    void setResultROI(CRoi* roi, bool flag) override;
    using CImageWidgetOverlay::setResultROI;
    void setTransfroms(unsigned char code, double dx, double dy, double angleDegrees) override;
    void setTransfroms(double dx, double dy, double angleDegrees) override;
    // Shape code 0, 16 or 32 creates or reshapes the position-control region,
    // 255 removes it; other codes change nothing.
    void setPositionControl(unsigned char shape) override;

    // Overlay place of a region code (-1 when the region does not exist).
    int placeOfCode(int code) const;
    // Puts the result region on a found position (image pixels, degrees),
    // sized like the teach region.
    void moveResultRoi(double column, double row, double angleDegrees);

    // Checks region data without taking it over: the end position, or -1.
    static int measureData(const QByteArray& data, int position);

signals:
    // The teach region was edited or the pattern changed.
    void overlayPatternChanged(CImageWidgetOverlay* overlay);

protected:
    // withRegions: search, teach and result region, iconic.
    CMatchingImageWidgetOverlay(const QString& id, const char* icon, bool withRegions);
    virtual CMatchingImageWidgetOverlay* createEmpty() const = 0;

private:
    void onRegionEdited(unsigned char code);
    const char* m_icon;
};
