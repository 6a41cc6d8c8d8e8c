/*
 * Declares the page on which a colour list detector is edited. updateData brings a detector info
 * in, and uploadData carries the page's values back out. The page does not start a run itself: it
 * emits dataChanged or dataTeach, and CColorListDetectorWidget answers both by calling uploadData
 * before it goes on. The host also drives the histogram, hiding and restoring it as the host
 * itself is hidden and shown.
 */
#pragma once
// The colour list detector's select tab: search region, colour table, colour
// distance and the histogram dialog.

#include "ZK_global.h"
#include "zk/CColorDisplayHistogram.h"
#include "ColorUiCommon.h"

#include <ITranslatable.h>
#include <Image.h>
#include <QModelIndex>
#include <QWidget>
#include <memory>

class CColorDetectorTabDelegate;
class CDetectorInfo;
class CDtc_ColorList;
class CSidePanelLayout;
class CSingleThresholdF;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

class ZK_EXPORT CColorListDetectorSelectTab : public QWidget, public ITranslatable
{
    Q_OBJECT
public:
    explicit CColorListDetectorSelectTab(QWidget* parent = nullptr);
    // Must be defined where CSidePanelLayout is a complete type: the unique_ptr member deletes it
    // here, and this header only forward-declares the class.
    ~CColorListDetectorSelectTab() override;

    // The host passes resultsOnly as false after a change of colour model or channels, when the
    // page has to be filled anew.
    void updateData(CDetectorInfo* info, bool resultsOnly);
    void uploadData();
    // The host reads the page as soon as this signal arrives, so call it only once the widgets
    // hold their new values.
    void emitDataChanged() { emit dataChanged(); }
    void setHeaderLabels();
    void updateChannelColumns();
    // After a change of model or channels the host calls this with reset set to true, and calls
    // updateData next.
    void updateDistanceRange(CDtc_ColorList* detector, bool reset);
    void setCurrentRowColor(const QColor& colour);
    QColor rowColor(int row) const;
    void moveRow(bool up);
    void blockAllSignals(bool block);
    void restoreHistogram();
    void hideHistogram();
    void reloadString() override;

    CDetectorInfo* detectorInfo() const { return m_pDetectorInfo; }
    QTableWidget* colorTable() const { return m_pColorTable; }
    CSingleThresholdF* colorDistance() const { return m_pColorDistance; }
    QCheckBox* distanceActiveCheck() const { return m_pDistanceActiveCheck; }
    zk::CColorDisplayHistogram* histogram() const { return m_pHistogram; }

signals:
    void dataChanged();
    void dataTeach();

public slots:
    void onShapeChanged();
    void onEditMask();
    void onMaskOverlayChanged(int state);
    void onHistButton();
    void onAddButton(bool toDetector);
    // QPushButton::clicked carries a bool, false for a plain button, which the other overload
    // would take as toDetector. This one fixes it at true; connecting by member pointer needs
    // qOverload to pick between them.
    void onAddButton() { onAddButton(true); }
    void onRemoveButton(bool toDetector);
    void onRemoveButton() { onRemoveButton(true); }
    void onChangeLine(bool upload);
    void onChangeLine() { onChangeLine(true); }
    void onRemoveAllButton();
    void onUpButton() { moveRow(true); }
    void onDownButton() { moveRow(false); }
    void onSelectRow(const QModelIndex& index);
    void onColorDistanceActivated(bool on);
    void onTeach();
    void updateHistogramData();
    void onHistValueChanged(zk::CColorDisplayHistogram::CatchBin catchBin, int channel, int value);

    QSize minimumSizeHint() const override;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QPushButton* teachButton();
    void fitTable();
    int rowHeight() const;
    void recolourRow(int row);
    float cellValue(int row, int column) const;

    bool m_bHistogramWasVisible = false;
    ZKUi::RegionControls m_Region;
    TColor m_eTableColorModel = COLOR_RGB;
    QCheckBox* m_pDistanceActiveCheck;
    CSingleThresholdF* m_pColorDistance;
    QLabel* m_pRoiTypeLabel;
    QComboBox* m_pRoiTypeCombo;
    QCheckBox* m_pMaskOverlayCheck;
    QPushButton* m_pEditMaskButton;
    QPushButton* m_pHistogramButton;
    QPushButton* m_pAddButton;
    QPushButton* m_pRemoveButton;
    QPushButton* m_pRemoveAllButton;
    QPushButton* m_pUpButton;
    QPushButton* m_pDownButton;
    QTableWidget* m_pColorTable;
    CColorDetectorTabDelegate* m_pDelegate;
    // Starts as null, so detectorInfo() can return null on a page that has not been given a
    // detector.
    CDetectorInfo* m_pDetectorInfo = nullptr;
    zk::CColorDisplayHistogram* m_pHistogram;
    bool m_bFreeShapeBarred = false;
    std::unique_ptr<CSidePanelLayout> m_pSides;
};
