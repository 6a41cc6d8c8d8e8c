#pragma once
// The caliper's image overlay: the two probe regions laid out for the probe
// arrangement, one result bar per probe, the found edges as lines across
// their probes and the measured distance as an arrow. A copy (a second image
// view) follows its source through signals.
#include "QJ_global.h"

#include <CImageWidgetOverlay.h>

#include <QMetaType>

class CResultBar;
class CTransformation;

// The caliper result the overlay draws; copied as a whole.
struct QJ_EXPORT CaliperOverlayResult
{
    double edgeRow[2] = {-1, -1};
    double edgeCol[2] = {-1, -1};
    double probeScore[2] = {0, 0};
    bool probeResult[2] = {false, false};
    double threshold[2] = {0, 0};
    double numValidRays[2] = {0, 0};
    double auxCol = -1;
    double auxRow = -1;
    double score = 0;
    bool pass = false;
};
Q_DECLARE_METATYPE(CaliperOverlayResult)

class QJ_EXPORT CCaliperImageWidgetOverlay : public CImageWidgetOverlay
{
    Q_OBJECT
public:
    // Two probe regions, iconic.
    explicit CCaliperImageWidgetOverlay(const QString& id);
    // No region (the start of a copy).
    CCaliperImageWidgetOverlay();
    ~CCaliperImageWidgetOverlay() override;

    void setResultBar() override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void drawOverlay(QPainter* painter, int& mode) override;
    QPixmap getIcon() override;
    bool hasToBeNumbered() override;
    using CImageWidgetOverlay::setResult;
    void setResult(double score, bool pass) override;
    void showROI(unsigned char bits) override;
    void showROI(int kind, bool show) override;
    void moveRoi(unsigned char index, double dx, double dy, double angle, bool update) override;
    void setIcon(QPixmap icon) override;
    using CImageWidgetOverlay::setData;
    int setData(QByteArray data, int position) override;
    void activate() override;
    void deactivate() override;
    using CImageWidgetOverlay::setROINumber;
    void setROINumber(int number) override;
    void hideResultBar() override;
    CImageWidgetOverlay* copy() override;
    void copyResultBar(CImageWidgetOverlay* other) override;
    void initializeROI() override;
    void roi2CRoiUI(int index, int what) override;
    CResultBar* resultBar(int index = 0) override;
    void showOverlay(int index, bool show) override;
    void moveRoisForTrasformation(CTransformation* pose) override;
    void showResultBar(bool show) override;

    int caliperRoiType() const { return m_nRoiType; }
    const CaliperOverlayResult& caliperOverlayResult() const { return m_Result; }
    bool isCopy() const { return m_bCopy; }
    // (value + 0.5) * zoom: the display position of an image coordinate.
    static double PixelToDisplayCoordinate(double value, double zoom);

signals:
    void onCaliperRoiTypeChanged(int type);
    void onCaliperOverlayResultChanged(const CaliperOverlayResult& result);
    void roiResizedIndex(int index);
    void roiRotated(int index, double angle);

public slots:
    void setCaliperRoiType(int type);
    void setCaliperOverlayResult(const CaliperOverlayResult& result);
    void onRoiResized();
    void rotateRoi(int index, double angle);

private:
    void drawCaliperResultOverlay(QPainter* painter);
    void drawDetectedEdge(QPainter* painter, int probe);
    void drawDistanceArrow(QPainter* painter);
    void resetRoi(float scale);
    void repaint(int code);

    CaliperOverlayResult m_Result;
    QList<CResultBar*> m_ResultBars;
    int m_nRoiType = 0;
    bool m_bResultBarsShown = true;
    bool m_bRoisShown = true;
    bool m_bDrawResult = true;
    bool m_bCopy = false;
};
