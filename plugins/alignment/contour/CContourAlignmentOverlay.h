#pragma once
// Image overlay of the contour alignment: region 0 search (purpose code 1),
// region 1 teach (0), region 2 result (3, display only) and the alignment
// frame at the found pose. Overlay number 1 marks it as an alignment overlay.
//
// Its part of the parameter block: the framework's region list, then the
// pattern section (AlignmentFormats.h).
#include "Alignment_global.h"

#include <CImageWidgetOverlay.h>

class ALIGNMENT_EXPORT CContourAlignmentOverlay : public CImageWidgetOverlay
{
    Q_OBJECT
public:
    explicit CContourAlignmentOverlay(const QString& id);
    // Without regions (copy builds on it).
    CContourAlignmentOverlay();
    ~CContourAlignmentOverlay() override;

    void drawOverlay(QPainter* painter, int& pass) override;
    QPixmap getIcon() override;
    bool hasToBeNumbered() override { return false; }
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
    void activate() override;
    void deactivate() override;
    void setScale(float scale) override;
    void setInitialScale(float scale) override;
    void setROIFocus(bool focus) override;
    CImageWidgetOverlay* copy() override;
    void initializeROI() override;
    void setResultROI(unsigned char code, bool ok) override;
    void setResultROI(CRoi* roi, bool flag) override;
    using CImageWidgetOverlay::setResultROI;
    void setTransfroms(unsigned char code, double x, double y, double angleDegrees) override;
    void setTransfroms(double x, double y, double angleDegrees) override;
    void setFrameTransfroms(double x, double y, double angleDegrees) override;
    CAlignmentFrame* getAlignmentFrame() override;

    // Checks this overlay's part of a block without taking it over: the
    // position after it, or -1.
    static int measureData(const QByteArray& data, int position);
    // Puts a region (by purpose code) on an image position, in degrees.
    void placeRoi(unsigned char code, double column, double row, double angleDegrees);
    // The mask image (cells of the free-shape teach region, in the colours of
    // the job property map's selected-pixels type), or none without a mask.
    void setMaskImageFromROI();

signals:
    // The teach region was edited (the pattern must be cut again).
    void overlayPatternChanged(CImageWidgetOverlay* overlay);

protected:
    CContourAlignmentOverlay(const QString& id, const char* icon, bool withRegions);
    virtual CContourAlignmentOverlay* createEmpty() const { return new CContourAlignmentOverlay(); }

private:
    // Region index of a purpose code (0 teach -> 1, 1 search -> 0, 3 result -> 2), or -1.
    int indexOfCode(int code) const;
    const char* m_icon;
};
