/*
 * Declares the four layers of the colour area detector's user interface: a tool entry, the tab
 * host it creates, and the two tabs that the host combines with the framework's channel tab. Calls
 * go from the entry to the host and on to the tabs, while edits come back as dataChanged signals.
 * The host alone decides when the detector is executed. Each layer keeps a plain pointer to the
 * detector shown, so a change of detector has to pass through updateData.
 */
#pragma once
// The colour area detector's tool entry, its tab host (colour selection,
// colour select and basic tabs) and the two tabs of its own.

#include "ZK_global.h"

#include <CColorDisplayHistogram.h>
#include <CDetectorUI.h>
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
class QTabWidget;

// Edits the region shape, the mask, the overlay and the four channel ranges. The ranges can be
// changed in the range widgets or in the histogram, and each side updates the other with signals
// blocked.
class ZK_EXPORT CColorAreaDetectorSelectTab : public QWidget, public ITranslatable
{
    Q_OBJECT
public:
    explicit CColorAreaDetectorSelectTab(QWidget* parent = nullptr);
    ~CColorAreaDetectorSelectTab() override;

    // resultsOnly limits the refresh to the histogram; a null info is stored and the widgets stay
    // as they are.
    void updateData(CDetectorInfo* info, bool resultsOnly);
    void uploadData();
    void setupChannelRanges(TColor model, const bool* channelActive);
    // Takes true to block and false to release; calls do not nest.
    void blockAllSignals(bool block);
    void restoreHistogram();
    void hideHistogram();
    void reloadString() override;

    CColorDisplayHistogram* histogram() const { return m_pHistogram; }
    const QList<CDoubleThresholdF*>& rangeWidgets() const { return m_RangeWidgets; }
    QComboBox* roiTypeCombo() const { return m_pRoiTypeCombo; }
    QComboBox* overlayCombo() const { return m_pOverlayCombo; }
    QCheckBox* maskOverlayCheck() const { return m_pMaskOverlayCheck; }

signals:
    // Raised after a user edit; the host answers with uploadData and a run.
    void dataChanged();

public slots:
    void onShapeChanged();
    void onEditMask();
    void onMaskOverlayChanged(int state);
    void onColorAreaOverlayChanged(int index);
    void onHistogramBtnClicked();
    void updateHistogramData();
    void onHistValueChanged(CColorDisplayHistogram::CatchBin catchBin, int channel, int min, int max, bool invert);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void information(const char* key);

    // Written by hideHistogram and read by restoreHistogram.
    bool m_bHistogramWasVisible = false;
    QLabel* m_pRoiTypeLabel;
    QComboBox* m_pRoiTypeCombo;
    QCheckBox* m_pMaskOverlayCheck;
    QPushButton* m_pEditMaskButton;
    // One widget per channel, always four, in the index order of the detector's channel arrays.
    // Channels not in use keep their widget.
    QList<CDoubleThresholdF*> m_RangeWidgets;
    QLabel* m_pOverlayLabel;
    QComboBox* m_pOverlayCombo;
    QPushButton* m_pHistogramButton;
    CDetectorInfo* m_pDetectorInfo = nullptr;
    CColorDisplayHistogram* m_pHistogram;
    // Fixed in the constructor. When true, the shape list has two entries and the mask controls
    // are hidden and not connected.
    bool m_bFreeShapeBarred = false;
};

// Edits the score limits and the optional object size limits, and shows the result of the last run
// beside the score limits.
class ZK_EXPORT CColorAreaDetectorBasicTab : public QWidget, public ITranslatable
{
    Q_OBJECT
public:
    explicit CColorAreaDetectorBasicTab(QWidget* parent = nullptr);
    ~CColorAreaDetectorBasicTab() override;

    void updateData(CDetectorInfo* info, bool resultsOnly);
    void uploadData();
    // Does nothing without an active job.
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

// Owns the order of work after an edit: upload, refresh of dependent tabs where needed, mark the
// job changed, execute.
class ZK_EXPORT CColorAreaDetectorWidget : public QWidget, public ITranslatable
{
    Q_OBJECT
public:
    explicit CColorAreaDetectorWidget(QWidget* parent = nullptr);
    ~CColorAreaDetectorWidget() override;

    void updateData(CDetectorInfo* info);
    void uploadData();
    // Detaches the host from its detector; a later updateData connects it again.
    void disconnectSignal();
    void reloadString() override;

    CColorSelectionTab* channelTab() const { return m_pChannelTab; }
    CColorAreaDetectorSelectTab* selectTab() const { return m_pSelectTab; }
    CColorAreaDetectorBasicTab* basicTab() const { return m_pBasicTab; }

public slots:
    void onDataChangedTab2();
    void onDataChangedTab3();
    // Keeps the colour limits, unlike onColorSelectionChanged, which resets them.
    void onChannelSelectionChanged();
    void onExecutionCompleted();
    void onColorSelectionChanged(TColor model);
    // After each run on this computer: the histogram dialog's curves from that image.
    void updateHistogram(CDetectorInfo* info, CImage* image, CTransformation* pose);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    CColorSelectionTab* m_pChannelTab;
    CColorAreaDetectorSelectTab* m_pSelectTab;
    CColorAreaDetectorBasicTab* m_pBasicTab;
    // The detector whose executionCompleted signal is connected, or null.
    CDetectorInfo* m_pDetectorInfo = nullptr;
    QTabWidget* m_pTabWidget;
    // True between a model change and the general change that the channel tab reports right after
    // it.
    bool m_bModelChanging = false;
};

// The entry the framework talks to. Until widget() has been called, updates, uploads and
// disconnects pass without effect.
class ZK_EXPORT CColorAreaDetector : public CDetectorUI
{
public:
    CColorAreaDetector();
    CColorAreaDetector(const CColorAreaDetector& other);
    CColorAreaDetector& operator=(const CColorAreaDetector& other);
    ~CColorAreaDetector() override;

    bool activate() override;
    bool deactivate() override;
    QWidget* widget() override;
    QString id() override;
    int showDetectorList() override;
    void uploadData() override;
    QString detectorName() override;
    QString description() override;
    QString iconFilePath() override;
    QWidget* resultWidget() override;
    void showResultHelp() override;
    using CDetectorUI::updateData;
    void updateData(CDetectorInfo* info) override;
    void disconnectSignal() override;
    void reloadString() override;

    CColorAreaDetectorWidget* tabHost() const { return m_pWidget; }

private:
    // Null until widget() creates it. Copies share the pointer, and this class does not delete it.
    CColorAreaDetectorWidget* m_pWidget = nullptr;
    QString m_strDescription;
};
