#pragma once
// The colour value detector's tool entry, its tab host (colour selection tab
// and parameter tab) and its result view (one row per channel mean).

#include "ZK_global.h"

#include "CColorToolEntry.h"
#include "ColorUiCommon.h"

#include <CResultUI.h>
#include <ITranslatable.h>
#include <Image.h>

#include <QList>
#include <QWidget>

#include <memory>

class CSidePanelLayout;

class CColorSelectionTab;
class CDetectorInfo;
class CDoubleThresholdF;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class ZK_EXPORT CColorValueDetectorParamTab : public QWidget, public ITranslatable
{
    Q_OBJECT
public:
    explicit CColorValueDetectorParamTab(QWidget* parent = nullptr);
    ~CColorValueDetectorParamTab() override;

    // Fills the controls with their signals blocked; never writes back.
    void updateData(CDetectorInfo* info, bool resultsOnly);
    // Writes the controls into the current detector of the active job.
    void uploadData();
    void reloadString() override;
    // Range control i: the channel's label, its model's full range, shown and
    // enabled when active; beyond the model's channels hidden.
    void configureChannels(TColor model, const bool active[4]);

    QComboBox* shapeCombo() const { return m_pShapeCombo; }
    QCheckBox* maskOverlayCheck() const { return m_pMaskOverlayCheck; }
    QPushButton* editMaskButton() const { return m_pEditMaskButton; }
    const QList<CDoubleThresholdF*>& thresholds() const { return m_lstThresholds; }

signals:
    void dataChanged();

public slots:
    void onShapeChanged();
    void onEditMask();
    void onMaskOverlayChanged(int state);

    QSize minimumSizeHint() const override;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    ZKUi::RegionControls m_Region;
    QLabel* m_pShapeLabel;
    QComboBox* m_pShapeCombo;
    QCheckBox* m_pMaskOverlayCheck;
    QPushButton* m_pEditMaskButton;
    QList<CDoubleThresholdF*> m_lstThresholds;
    CDetectorInfo* m_pDetectorInfo = nullptr;
    bool m_bFreeShapeBarred = false;
    std::unique_ptr<CSidePanelLayout> m_pSides;
};

class ZK_EXPORT CColorValueDetectorWidget : public CColorTabHost
{
    Q_OBJECT
public:
    explicit CColorValueDetectorWidget(QWidget* parent = nullptr);
    void reloadString() override;
    CColorValueDetectorParamTab* paramTab() const { return m_pParamTab; }

public slots:
    void onParameterDataChanged();

protected:
    bool accepts(CDetectorInfo* info) const override;
    void updateTabs(CDetectorInfo* info, bool resultsOnly) override;
    void uploadTabs() override;
    void modelChanged(CDetectorInfo* info) override;
    void channelsChanged(CDetectorInfo* info) override;

private:
    CColorValueDetectorParamTab* m_pParamTab;
};

// One row of the result view: a channel's name and its value.
class ZK_EXPORT CChannelWidget : public QWidget
{
    Q_OBJECT
public:
    CChannelWidget();
    void setChannelName(const QString& name);
    void setChannel(int channel) { m_nChannel = channel; }
    int channel() const { return m_nChannel; }
    void setValue(float value);
    void setValueText(const QString& text);
    QString valueText() const;
    QString channelName() const;

private:
    QLabel* m_pLabel;
    QLineEdit* m_pValueEdit;
    int m_nChannel = 0;
};

class ZK_EXPORT CColorValueResultWidget : public QWidget, public CResultUI, public ITranslatable
{
    Q_OBJECT
public:
    explicit CColorValueResultWidget(QWidget* parent = nullptr);
    ~CColorValueResultWidget() override;
    void updateResultData(CDetectorInfo* info) override;
    QList<int> getResultParamStrings(QString& text) override;
    void reloadString() override;
    const QList<CChannelWidget*>& channelWidgets() const { return m_lstChannelWidgets; }

private:
    QList<CChannelWidget*> m_lstChannelWidgets;
};

class ZK_EXPORT CColorValueDetector : public CColorToolEntry
{
public:
    CColorValueDetector();
    CColorValueDetector(const CColorValueDetector& other) = default;
    CColorValueDetector& operator=(const CColorValueDetector& other) = default;

protected:
    CColorTabHost* createTabHost() override;
    QWidget* createResultView() override;
};
