#pragma once
// The colour list detector's tool entry, tab host (colour selection and
// colour select tabs), the select tab with its colour table and cell
// delegate, and the result view.

#include "ZK_global.h"

#include "ColorHistogramDialog.h"
#include "CColorToolEntry.h"
#include "ColorUiCommon.h"
#include <CResultUI.h>
#include <ITranslatable.h>
#include <Image.h>

#include <QItemDelegate>
#include <QList>
#include <QModelIndex>
#include <QWidget>

#include <memory>

class CColorSelectionTab;
class CSidePanelLayout;
class CDetectorInfo;
class CDtc_ColorList;
class CSingleThresholdF;
class CTransformation;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class CColorListDetectorSelectTab;

class ZK_EXPORT CColorDetectorTabDelegate : public QItemDelegate
{
    Q_OBJECT
public:
    CColorDetectorTabDelegate(QObject* parent, CColorListDetectorSelectTab* tab);
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;
    // The validator pattern of a channel (0..2) of a colour model.
    static QString channelPattern(int model, int channel);

private:
    CColorListDetectorSelectTab* m_pTab;
};

class ZK_EXPORT CColorListDetectorSelectTab : public QWidget, public ITranslatable
{
    Q_OBJECT
public:
    explicit CColorListDetectorSelectTab(QWidget* parent = nullptr);
    ~CColorListDetectorSelectTab() override;

    void updateData(CDetectorInfo* info, bool resultsOnly);
    void uploadData();
    void emitDataChanged() { emit dataChanged(); }
    void setHeaderLabels();
    void updateChannelColumns();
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
    CDetectorInfo* m_pDetectorInfo = nullptr;
    zk::CColorDisplayHistogram* m_pHistogram;
    bool m_bFreeShapeBarred = false;
    std::unique_ptr<CSidePanelLayout> m_pSides;
};

class ZK_EXPORT CColorListDetectorWidget : public CColorTabHost
{
    Q_OBJECT
public:
    explicit CColorListDetectorWidget(QWidget* parent = nullptr);
    void reloadString() override;
    CColorListDetectorSelectTab* selectTab() const { return m_pSelectTab; }

public slots:
    void onDataTeach();
    void onDataChangedTab2();
    void updateHistogramCurveData(CDetectorInfo* info, CImage* image, CTransformation* pose);

protected:
    bool accepts(CDetectorInfo* info) const override;
    void updateTabs(CDetectorInfo* info, bool resultsOnly) override;
    void uploadTabs() override;
    void modelChanged(CDetectorInfo* info) override;
    void channelsChanged(CDetectorInfo* info) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    CColorListDetectorSelectTab* m_pSelectTab;
};

class ZK_EXPORT CListChannelWidget : public QWidget
{
    Q_OBJECT
public:
    CListChannelWidget();
    void setLabelText(const QString& text);
    void setChannel(int channel) { m_nChannel = channel; }
    int channel() const { return m_nChannel; }
    void setValue(const float* value);
    void setValueText(const QString& text);
    QString valueText() const;

private:
    QLabel* m_pLabel;
    QLineEdit* m_pValueEdit;
    int m_nChannel = 0;
};

class ZK_EXPORT CColorListResultWidget : public QWidget, public CResultUI, public ITranslatable
{
    Q_OBJECT
public:
    explicit CColorListResultWidget(QWidget* parent = nullptr);
    ~CColorListResultWidget() override;
    void updateResultData(CDetectorInfo* info) override;
    QList<int> getResultParamStrings(QString& text) override;
    void reloadString() override;
    const QList<CListChannelWidget*>& channelWidgets() const { return m_ChannelWidgets; }
    QString indexText() const;
    QString distanceText() const;

private:
    QList<CListChannelWidget*> m_ChannelWidgets;
    QLabel* m_pResultIndexLabel;
    QLineEdit* m_pResultIndexEdit;
    QLabel* m_pDistanceLabel;
    QLineEdit* m_pDistanceEdit;
};

class ZK_EXPORT CColorListDetector : public CColorToolEntry
{
public:
    CColorListDetector();
    CColorListDetector(const CColorListDetector& other) = default;
    CColorListDetector& operator=(const CColorListDetector& other) = default;

protected:
    CColorTabHost* createTabHost() override;
    QWidget* createResultView() override;
};
