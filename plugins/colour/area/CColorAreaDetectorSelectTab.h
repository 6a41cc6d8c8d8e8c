/*
 * Declares the tab as a go-between for a detector's settings and the widgets that edit them. The
 * host fills it with updateData and, on dataChanged, calls uploadData to store the widget values.
 * hideHistogram and restoreHistogram form a pair for hiding and showing the host.
 */
#pragma once
// The colour area detector's colour select tab: search region, channel ranges
// and the histogram dialog.

#include "ZK_global.h"
#include "zk/CColorDisplayHistogram.h"
#include "ColorUiCommon.h"

#include <ITranslatable.h>
#include <Image.h>
#include <QList>
#include <QWidget>

class CDetectorInfo;
class CDoubleThresholdF;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

class ZK_EXPORT CColorAreaDetectorSelectTab : public QWidget, public ITranslatable
{
    Q_OBJECT
public:
    explicit CColorAreaDetectorSelectTab(QWidget* parent = nullptr);
    ~CColorAreaDetectorSelectTab() override;

    // info may be null. With resultsOnly set, the input fields are left alone.
    void updateData(CDetectorInfo* info, bool resultsOnly);
    void uploadData();
    void setupChannelRanges(TColor model, const bool* channelActive);
    void blockAllSignals(bool block);
    void restoreHistogram();
    void hideHistogram();
    void reloadString() override;

    zk::CColorDisplayHistogram* histogram() const { return m_pHistogram; }
    const QList<CDoubleThresholdF*>& rangeWidgets() const { return m_RangeWidgets; }
    QComboBox* roiTypeCombo() const { return m_pRoiTypeCombo; }
    QComboBox* overlayCombo() const { return m_pOverlayCombo; }
    QCheckBox* maskOverlayCheck() const { return m_pMaskOverlayCheck; }

signals:
    // The widgets already hold the new values, but the detector does not until uploadData runs. A
    // change of overlay mode does not emit this.
    void dataChanged();

public slots:
    void onShapeChanged();
    void onEditMask();
    void onMaskOverlayChanged(int state);
    void onColorAreaOverlayChanged(int index);
    void onHistogramBtnClicked();
    void updateHistogramData();
    void onHistValueChanged(zk::CColorDisplayHistogram::CatchBin catchBin, int channel, int min, int max, bool invert);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void information(const char* key);

    // State of the histogram at the last hideHistogram call.
    bool m_bHistogramWasVisible = false;
    ZKUi::RegionControls m_Region;
    QLabel* m_pRoiTypeLabel;
    QComboBox* m_pRoiTypeCombo;
    QCheckBox* m_pMaskOverlayCheck;
    QPushButton* m_pEditMaskButton;
    // One widget for each of the four channels, in channel order.
    QList<CDoubleThresholdF*> m_RangeWidgets;
    QLabel* m_pOverlayLabel;
    QComboBox* m_pOverlayCombo;
    QPushButton* m_pHistogramButton;
    // Not owned; replaced by each updateData call, also by null.
    CDetectorInfo* m_pDetectorInfo = nullptr;
    zk::CColorDisplayHistogram* m_pHistogram;
    bool m_bFreeShapeBarred = false;
};
