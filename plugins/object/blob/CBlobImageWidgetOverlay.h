#pragma once

#include "QJ_global.h"

#include <QImage>
#include <CRangeImageWidgetOverlay.h>

class CDtc_Blob;

// One search region; the result image of the overlay mode is drawn over the
// image at the algorithm's overlay origin.
class QJ_EXPORT CBlobImageWidgetOverlay : public CRangeImageWidgetOverlay
{
    Q_OBJECT
public:
    // A shape fitted to one blob, in image pixels; angle in radians.
    struct FittedShape
    {
        int group; // 0 Rectangle1 .. 6 Ellipse2 (Dent1 has no shape)
        unsigned char shapeCode; // 0x00 rectangle, 0x10 circle, 0x20 ellipse
        float row, column, height, width, angle;
        bool directed;
    };

    explicit CBlobImageWidgetOverlay(const QString& name);

    void setBlobOverlayResultImage(const QImage& image);
    QImage blobOverlayResultImage() const { return m_ResultImage; }
    void setCurrentDetectorInstance(CDtc_Blob* algorithm) { m_pAlgorithm = algorithm; }
    CDtc_Blob* currentDetectorInstance() const { return m_pAlgorithm; }
    void setCenterCrossed(bool on);
    bool centerCrossed() const { return m_bCenterCrossed; }
    // The current scale of the search region; 0 without one.
    float getZoomFactor() const;
    // Whether the fitted shapes are drawn (hides the base's region flag).
    void showResultRoi(bool show) { m_bShowResultRoi = show; }
    bool resultRoiShown() const { return m_bShowResultRoi; }
    void showROI(unsigned char flags) override;
    void showROI(int what, bool show) override;
    CImageWidgetOverlay* copy() override;

    // What drawOverlay draws of the last result: the shapes of the groups
    // that are switched on, or, with no shape group on and a centre of
    // gravity feature on, a cross per blob (x column, y row, image pixels).
    QList<FittedShape> fittedShapes() const;
    QList<QPointF> gravityCrosses() const;

signals:
    void blobOverlayResultImageChanged(const QImage& image);

protected:
    CBlobImageWidgetOverlay(const QString& name, bool withRegion);
    CRangeImageWidgetOverlay* createEmpty() const override;
    void drawOverlay(QPainter* painter, int& drawMode) override;
    void initializeROI() override;

private:
    bool shapeGroupOn(int group) const;
    QImage m_ResultImage;
    CDtc_Blob* m_pAlgorithm = nullptr;
    bool m_bCenterCrossed = false;
    bool m_bShowResultRoi = true;
};
