#pragma once
// The colour plug-in's histogram dialog: one plot per channel of a detector's
// colour model over its search region (free shapes count only their masked
// pixels), the detector's range as a band between two draggable markers or a
// single draggable value marker, marker bars with their values under each
// plot, a tracker with value and count, and a legend that switches a channel.
//
// It lives in namespace zk (and so in folder zk/): the framework exports a
// simpler dialog of the same class name, and the two must never bind to each
// other, neither as symbols nor as headers on the include path.

#include "ZK_global.h"

#include <Image.h>
#include <QDialog>
#include <QPointF>
#include <QVector>

class CDetectorInfo;
class CDisplayHistogram;
class CImage;
class CTransformation;
class QwtPlotItem;

namespace zk {

class MyZoomer;

class ZK_EXPORT CColorDisplayHistogram : public QDialog
{
    Q_OBJECT
public:
    enum CatchBin { CatchMin = 0, CatchMax = 1, CatchValue = 2, CatchNone = 3 };

    explicit CColorDisplayHistogram(QWidget* parent = nullptr);
    ~CColorDisplayHistogram() override;

    // Places the markers of one channel; a channel outside 0..3 only repaints.
    void setData(int channel, float min, float max, float value, bool rangeMode, bool shown, bool inverted);
    void updateData(CDetectorInfo* info, bool resultsOnly);
    void updateHistogramCurveData(CDetectorInfo* info);
    void updateHistogramCurveData(CDetectorInfo* info, CImage* image, CTransformation* pose);
    void configureForColorModel(TColor model);
    void showChannels(const bool active[4]);
    TColor colorModel() const { return m_eColorModel; }

    int binToValue(int channel, int bin) const;
    int valueToBin(int channel, int value) const;
    QVector<double> curve(int channel) const;
    CDisplayHistogram* plot(int channel) const { return channel >= 0 && channel < 4 ? m_apPlots[channel] : nullptr; }
    MyZoomer* zoomer(int channel) const { return channel >= 0 && channel < 4 ? m_apZoomers[channel] : nullptr; }
    bool rangeShown(int channel) const { return channel >= 0 && channel < 4 && m_aMarkers[channel].m_bRangeShown; }
    bool valueShown(int channel) const { return channel >= 0 && channel < 4 && m_aMarkers[channel].m_bValueShown; }
    // Where the marker bars of a channel stand (dialog x), lower, upper, value.
    QList<int> markerPositions(int channel) const;
    // A drag done without the mouse (keyboard use, tests): moves the chosen
    // marker to a value (limited to the channel's range) and releases it.
    void dragMarker(int channel, CatchBin which, int value);

signals:
    void valueChanged(zk::CColorDisplayHistogram::CatchBin catchBin, int cathcChannel, int valueBin);
    void valueChanged(zk::CColorDisplayHistogram::CatchBin catchBin, int cathcChannel, int minBin, int maxBin, bool blInvert);

public slots:
    void showValueChannel(QwtPlotItem* item, bool on);
    void onMouseMoveOnCanvas(const QPoint& globalPos);

protected:
    bool event(QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    struct Marker
    {
        int m_nMin = 0, m_nMax = 0, m_nValue = 0;
        bool m_bRangeShown = false, m_bValueShown = false;
        CatchBin m_eCatch = CatchNone;
    };
    void setChannelCurve(int channel, const int* counts, int count);
    int plotIndexAt(const QPoint& pos) const;
    QPointF mapToPlot(int channel, const QPointF& pos) const;
    int binToX(int channel, int bin) const;
    int plotBottom(int channel) const;
    void drawMarkerArrow(QPainter& painter, int x, int y, bool pointsRight) const;
    void refreshBand(int channel);
    void applyColours();
    CatchBin nearestMarker(int channel, int value, int* distance) const;
    void release(int channel);

    CDisplayHistogram* m_apPlots[4];
    double m_adBinScale[4];
    int m_anRangeLower[4];
    TColor m_eColorModel = COLOR_RGB;
    Marker m_aMarkers[4];
    int m_nActiveChannel = -1;
    MyZoomer* m_apZoomers[4];
    bool m_bDragging = false;
    double m_dPenWidth = 1.0;
    CDetectorInfo* m_pDetectorInfo = nullptr;
};

} // namespace zk
