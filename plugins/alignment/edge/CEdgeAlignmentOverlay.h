#pragma once
// Image overlay of the edge alignment: region 0 the horizontal search region,
// region 1 the vertical one (both purpose code 1), one result bar beside each
// and the alignment frame at the found position. A region's rotation is its
// search direction: horizontal 0 degrees left to right, 180 right to left;
// vertical 270 degrees top to bottom, 90 bottom to top. Each region shows its
// direction as an arrow and its group's name; new ones start apart.
#include "Alignment_global.h"

#include <CImageWidgetOverlay.h>

class ALIGNMENT_EXPORT CEdgeAlignmentOverlay : public CImageWidgetOverlay
{
    Q_OBJECT
public:
    explicit CEdgeAlignmentOverlay(const QString& id);
    // Without regions (copy builds on it).
    CEdgeAlignmentOverlay();
    ~CEdgeAlignmentOverlay() override;

    void setSearchOrder(int order) { m_nSearchOrder = order; }
    int searchOrder() const { return m_nSearchOrder; }
    // Turns a region to an angle in degrees (signals blocked), then tells roiRotated.
    void rotateRoi(int index, float angleDegrees);

    void mouseReleaseEvent(QMouseEvent* event) override;
    void drawOverlay(QPainter* painter, int& pass) override;
    QPixmap getIcon() override;
    bool hasToBeNumbered() override { return false; }
    void setResult(int index, double score, bool pass) override;
    void setResult(double score, bool pass) override;
    void showROI(unsigned char code) override;
    void showROI(int kind, bool show) override;
    bool isTeachable() override { return true; }
    void setIcon(QPixmap icon) override;
    // Short or malformed data leaves the regions as they were.
    int setData(QByteArray data, int position) override;
    int setData(QMap<QString, QString>* map) override;
    int getData(QMap<QString, QString>* map) override;
    using CImageWidgetOverlay::getData;
    void activate() override;
    void deactivate() override;
    void setScale(float scale) override;
    void setInitialScale(float scale) override;
    void setROIFocus(bool focus) override;
    void hideResultBar() override;
    CImageWidgetOverlay* copy() override;
    void initializeROI() override;
    void setTransfroms(double x, double y, double angleDegrees) override;
    using CImageWidgetOverlay::setTransfroms;
    void setFrameTransfroms(double x, double y, double angleDegrees) override;
    CResultBar* resultBar(int index = 0) override;
    void showOverlay(int index, bool show) override;
    CAlignmentFrame* getAlignmentFrame() override;
    void showResultBar(bool show) override;

    // Why a search region's last search found no edge, named on the image
    // beside the region: 0 found (or not searched), 1 no straight one of its
    // transition (given) but one of the other, 2 edges but none straight across the rays,
    // 3 none above the threshold, 4 the region reaches out of the image.
    enum Miss { MissNone = 0, MissOtherTransition = 1, MissNotStraight = 2, MissTooWeak = 3, MissOutside = 4 };
    void setMiss(int index, int miss, int transition);
    int miss(int index) const { return index == 0 || index == 1 ? m_miss[index] : MissNone; }
    // The region's name, with the reason when it found no edge.
    QString regionNote(int index) const;

    bool regionsShown() const { return m_bRegionsShown; }
    bool resultBarsShown() const { return m_bResultBarsShown; }
    int resultBarCount() const { return m_resultBars.size(); }

    // The end of the region list at position without taking it over; -1 when
    // it is malformed or nothing follows it.
    static int measureData(const QByteArray& data, int position);

signals:
    void roiResizedIndex(int index);
    void roiRotated(int index);

public slots:
    void onHorizontalRoiResized();
    void onVerticalRoiResized();

protected:
    void setResultBar() override;

private:
    // A finished region edit reported by the image view (purpose code, 15 none).
    void onEditCompleted(unsigned char code);
    // Names each region after the page's group it belongs to.
    void labelRegions();
    int m_miss[2] = {MissNone, MissNone};
    int m_missTransition[2] = {0, 0};
    // Shows the regions (or bars) of the search order; the other one is left as it was.
    void showBySearchOrder(bool bars);

    QList<CResultBar*> m_resultBars;
    int m_nSearchOrder = 2;
    bool m_bResultBarsShown = true;
    bool m_bRegionsShown = true;
};
