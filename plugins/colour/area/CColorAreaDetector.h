#pragma once
// The colour area detector's tool entry, its tab host (colour selection,
// colour select and basic tabs) and the two tabs of its own.

#include "ZK_global.h"

#include "ColorHistogramDialog.h"
#include "CColorToolEntry.h"
#include "ColorUiCommon.h"
#include <ITranslatable.h>
#include <Image.h>

#include <QList>
#include <QWidget>

class CColorSelectionTab;
class CDetectorInfo;
class CDoubleThreshold;
class CDoubleThresholdF;
class CTransformation;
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

    bool m_bHistogramWasVisible = false;
    ZKUi::RegionControls m_Region;
    QLabel* m_pRoiTypeLabel;
    QComboBox* m_pRoiTypeCombo;
    QCheckBox* m_pMaskOverlayCheck;
    QPushButton* m_pEditMaskButton;
    QList<CDoubleThresholdF*> m_RangeWidgets;
    QLabel* m_pOverlayLabel;
    QComboBox* m_pOverlayCombo;
    QPushButton* m_pHistogramButton;
    CDetectorInfo* m_pDetectorInfo = nullptr;
    zk::CColorDisplayHistogram* m_pHistogram;
    bool m_bFreeShapeBarred = false;
};

class ZK_EXPORT CColorAreaDetectorBasicTab : public QWidget, public ITranslatable
{
    Q_OBJECT
public:
    explicit CColorAreaDetectorBasicTab(QWidget* parent = nullptr);
    ~CColorAreaDetectorBasicTab() override;

    void updateData(CDetectorInfo* info, bool resultsOnly);
    void uploadData();
    void updateObjectSizeRange();
    void blockAllSignals(bool block);
    void reloadString() override;

    CDoubleThresholdF* scoreThreshold() const { return m_pScoreThreshold; }
    CDoubleThreshold* objectSize() const { return m_pObjectSize; }
    QCheckBox* objectSizeCheck() const { return m_pObjectSizeCheck; }

signals:
    void dataChanged();

public slots:
    void onObjectSizeActive(bool checked);

protected:
    void showEvent(QShowEvent* event) override;

private:
    CDoubleThresholdF* m_pScoreThreshold;
    CDoubleThreshold* m_pObjectSize;
    QCheckBox* m_pObjectSizeCheck;
    CDetectorInfo* m_pDetectorInfo = nullptr;
};

class ZK_EXPORT CColorAreaDetectorWidget : public CColorTabHost
{
    Q_OBJECT
public:
    explicit CColorAreaDetectorWidget(QWidget* parent = nullptr);
    void reloadString() override;

    CColorSelectionTab* channelTab() const { return m_pColorSelectionTab; }
    CColorAreaDetectorSelectTab* selectTab() const { return m_pSelectTab; }
    CColorAreaDetectorBasicTab* basicTab() const { return m_pBasicTab; }

public slots:
    void onDataChangedTab2();
    void onDataChangedTab3();
    // After each run on this computer: the histogram dialog's curves from that image.
    void updateHistogram(CDetectorInfo* info, CImage* image, CTransformation* pose);

protected:
    bool accepts(CDetectorInfo* info) const override;
    void updateTabs(CDetectorInfo* info, bool resultsOnly) override;
    void uploadTabs() override;
    void modelChanged(CDetectorInfo* info) override;
    void channelsChanged(CDetectorInfo* info) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    CColorAreaDetectorSelectTab* m_pSelectTab;
    CColorAreaDetectorBasicTab* m_pBasicTab;
};

class ZK_EXPORT CColorAreaDetector : public CColorToolEntry
{
public:
    CColorAreaDetector();
    CColorAreaDetector(const CColorAreaDetector& other) = default;
    CColorAreaDetector& operator=(const CColorAreaDetector& other) = default;
    // "ZvResults.html" in sensor mode 3, else "ZcResult.html".
    void showResultHelp() override;

protected:
    CColorTabHost* createTabHost() override;
};
