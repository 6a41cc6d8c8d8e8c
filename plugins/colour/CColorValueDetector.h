/*
 * The tool entry hands out the tab host and the result view, and forwards updates, uploads and
 * disconnection to the tab host. The tab host binds one instance and steers its two tabs,
 * listening to their change signals and to the instance's executions. The result view is
 * independent of the tab host: it reads means and flags from whichever instance it is given.
 * Translated texts are renewed through reloadString after a language switch.
 */
#pragma once
// The colour value detector's tool entry, its tab host (colour selection tab
// and parameter tab) and its result view (one row per channel mean).

#include "ZK_global.h"

#include <CDetectorUI.h>
#include <CResultUI.h>
#include <ITranslatable.h>
#include <Image.h>

#include <QList>
#include <QWidget>

class CColorSelectionTab;
class CDetectorInfo;
class CDoubleThresholdF;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

// Edits the limits and invert flags of the channels and the region's shape. The instance from
// updateData serves display and the mask handlers, while uploads look up the current detector
// anew.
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
    // Emitted for an edited limit or a new shape, not when updateData fills the controls or the
    // mask overlay is toggled.
    void dataChanged();

public slots:
    void onShapeChanged();
    void onEditMask();
    void onMaskOverlayChanged(int state);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLabel* m_pShapeLabel;
    QComboBox* m_pShapeCombo;
    QCheckBox* m_pMaskOverlayCheck;
    QPushButton* m_pEditMaskButton;
    // Four controls whatever the model; index i matches the detector's channel arrays.
    QList<CDoubleThresholdF*> m_lstThresholds;
    // Instance of the last updateData; it may be null or of another type, so code using it has to
    // test or cast first.
    CDetectorInfo* m_pDetectorInfo = nullptr;
    // Set once in the constructor; decides whether the combo has a free shape entry and whether
    // the mask controls are visible.
    bool m_bFreeShapeBarred = false;
};

// Its change handlers keep one order: upload the controls, mark the job changed, then run the
// instance.
class ZK_EXPORT CColorValueDetectorWidget : public QWidget, public ITranslatable
{
    Q_OBJECT
public:
    explicit CColorValueDetectorWidget(QWidget* parent = nullptr);
    ~CColorValueDetectorWidget() override;

    void updateData(CDetectorInfo* info);
    void uploadData();
    void disconnectSignal();
    void reloadString() override;

    CColorValueDetectorParamTab* paramTab() const { return m_pParamTab; }
    CColorSelectionTab* colorSelectionTab() const { return m_pColorSelectionTab; }
    QTabWidget* tabWidget() const { return m_pTabWidget; }

public slots:
    void onColorSelectionChanged(TColor model);
    void onChannelSelectionChanged();
    void onParameterDataChanged();
    void onExecutionCompleted();

private:
    CColorValueDetectorParamTab* m_pParamTab;
    CColorSelectionTab* m_pColorSelectionTab;
    // Null before the first bind and after disconnectSignal; uploadData and onExecutionCompleted
    // then do nothing.
    CDetectorInfo* m_pDetectorInfo = nullptr;
    QTabWidget* m_pTabWidget;
    // True from a model change until the colour selection tab's next dataChanged, which is then
    // not treated as a channel change.
    bool m_bModelChanging = false;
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
    // 0 until a channel is assigned, and again while the row is unused.
    int m_nChannel = 0;
};

// Keeps four rows for its whole life and shows as many as the model has channels, up to four.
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

class ZK_EXPORT CColorValueDetector : public CDetectorUI
{
public:
    CColorValueDetector();
    CColorValueDetector(const CColorValueDetector& other);
    CColorValueDetector& operator=(const CColorValueDetector& other);
    ~CColorValueDetector() override;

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

    CColorValueDetectorWidget* tabHost() const { return m_pWidget; }

private:
    // Null until widget() is first called; updates, uploads and disconnection are dropped
    // meanwhile.
    CColorValueDetectorWidget* m_pWidget = nullptr;
    CColorValueResultWidget* m_pResultWidget = nullptr;
    QString m_strDescription;
};
