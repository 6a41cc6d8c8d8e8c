#pragma once
#include "Dalvin_global.h"
#include <QDialog>
#include <Image.h>

class CDisplayHistogram;
class CDetectorInfo;
class CTransformation;
class QwtPlotItem;

// Histogram dialog of colour detectors: one plot per channel of the
// detector's colour model (256 bins over the channel's F32 range), computed
// over the algorithm's search region (region 0) on the current image. Each
// plot shows the detector's range as a band between two draggable markers
// (range mode) or a single value marker; releasing a dragged marker emits
// valueChanged with channel values (not bins). The dialog refreshes its
// curves only while visible.
class DALVIN_EXPORT CColorDisplayHistogram : public QDialog
{
    Q_OBJECT
public:
    enum CatchBin { CatchMin = 0, CatchMax = 1, CatchValue = 2, CatchNone = 3 };

    explicit CColorDisplayHistogram(QWidget* parent = nullptr);
    ~CColorDisplayHistogram() override;

    // Places the markers of one channel; channel outside 0..3: only a repaint.
    void setData(int channel, float min, float max, float value, bool rangeMode, bool shown, bool inverted);
    // Binds the instance; unless resultsOnly recomputes the curves and sets the
    // model from the algorithm's m_eColor.
    void updateData(CDetectorInfo* info, bool resultsOnly);
    void updateHistogramCurveData(CDetectorInfo* info);
    void updateHistogramCurveData(CDetectorInfo* info, CImage* image, CTransformation* pose);
    void configureForColorModel(TColor model);
    void showChannels(const bool active[4]);
    void setGrabMouseActive(bool active) { m_bGrabMouse = active; }
    TColor colorModel() const { return m_eColorModel; }
    // Bin <-> channel value of plot i.
    int binToValue(int channel, int bin) const;
    int valueToBin(int channel, double value) const;
    QVector<double> curve(int channel) const;
    // Simulated drag for tests and keyboard use: moves the chosen marker of a
    // channel to a value and emits valueChanged as a mouse release would.
    void dragMarker(int channel, CatchBin which, int value);

signals:
    void valueChanged(CColorDisplayHistogram::CatchBin catchBin, int cathcChannel, int valueBin);
    void valueChanged(CColorDisplayHistogram::CatchBin catchBin, int cathcChannel, int minBin, int maxBin, bool blInvert);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    struct Marker { int min = 0, max = 0, value = 0; bool rangeShown = false, valueShown = false; CatchBin which = CatchNone; };
    void refreshBand(int channel);
    void release(int channel);
    CDisplayHistogram* m_apPlots[4];
    TChannel m_aChannels[4];
    float m_afLower[4], m_afUpper[4];
    Marker m_aMarkers[4];
    TColor m_eColorModel = COLOR_RGB;
    CDetectorInfo* m_pDetectorInfo = nullptr;
    int m_nActiveChannel = -1;
    bool m_bGrabMouse = true;
};
