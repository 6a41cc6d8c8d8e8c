#pragma once
// The caliper's tool entry, tab host (channel, probe and distance tabs) and
// result widget. Every tab change is written at once into the current
// detector's algorithm; the host then marks the job changed and runs it.
#include "QJ_global.h"

#include <CDetectorUI.h>
#include <CResultUI.h>
#include <ITranslatable.h>

#include <QWidget>

class CCaliperDetectorInfo;
class CCaliperResultDialog;
class CChannelSelectionTab;
class CDetectorInfo;
class CDoubleThresholdF;
class CSingleThresholdF;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;

class QJ_EXPORT CCaliperDetectorProbeTab : public QWidget, public ITranslatable
{
    Q_OBJECT
public:
    explicit CCaliperDetectorProbeTab(QWidget* parent = nullptr);
    ~CCaliperDetectorProbeTab() override;

    void updateData(CDetectorInfo* info, bool resultOnly);
    void uploadData();
    void reloadString() override;
    void setProbeType(int type);
    void setDialogVisible(bool show);

    QComboBox* arrangementList() const { return m_pType; }
    QGroupBox* probeBox(int k) const { return m_pBox[k]; }
    CSingleThresholdF* thresholdWidget(int k) const { return m_pThreshold[k]; }
    CSingleThresholdF* sigmaWidget(int k) const { return m_pSigma[k]; }
    QComboBox* transitionList(int k) const { return m_pTransition[k]; }
    QSpinBox* raysBox(int k) const { return m_pRays[k]; }
    CCaliperResultDialog* resultDialog() const { return m_pDialog; }

signals:
    void dataChanged();

public slots:
    void onProbeTypeChanged(int index);
    void onCaliperResults();

protected:
    void showEvent(QShowEvent* event) override;

private:
    CCaliperResultDialog* m_pDialog;
    bool m_bDialogWasOpen = false;
    int m_nProbeType = 0;
    QLabel* m_pTypeLabel;
    QComboBox* m_pType;
    QPushButton* m_pResults;
    QGroupBox* m_pBox[2];
    CSingleThresholdF* m_pThreshold[2];
    CSingleThresholdF* m_pSigma[2];
    QLabel* m_pTransitionLabel[2];
    QComboBox* m_pTransition[2];
    QLabel* m_pRaysLabel[2];
    QSpinBox* m_pRays[2];
};

class QJ_EXPORT CCaliperDetectorDistanceTab : public QWidget, public ITranslatable
{
    Q_OBJECT
public:
    explicit CCaliperDetectorDistanceTab(QWidget* parent = nullptr);
    ~CCaliperDetectorDistanceTab() override;

    void updateData(CDetectorInfo* info, bool resultOnly);
    void uploadData();
    void reloadString() override;
    void updateRange();

    CDoubleThresholdF* rangeWidget() const { return m_pRange; }
    QComboBox* modeList() const { return m_pMode; }

signals:
    void dataChanged();

public slots:
    void onDistanceModeChanged(int index);

protected:
    void showEvent(QShowEvent* event) override;

private:
    CDoubleThresholdF* m_pRange;
    QLabel* m_pModeLabel;
    QComboBox* m_pMode;
};

class QJ_EXPORT CCaliperDetectorWidget : public QWidget, public ITranslatable
{
    Q_OBJECT
public:
    explicit CCaliperDetectorWidget(QWidget* parent = nullptr);
    ~CCaliperDetectorWidget() override;

    void updateData(CDetectorInfo* info);
    void uploadData();
    void disconnectSignal();
    void reloadString() override;

    CChannelSelectionTab* channelTab() const { return m_pChannelTab; }
    CCaliperDetectorProbeTab* probeTab() const { return m_pProbeTab; }
    CCaliperDetectorDistanceTab* distanceTab() const { return m_pDistanceTab; }
    QTabWidget* tabWidget() const { return m_pTabs; }
    CCaliperDetectorInfo* boundInstance() const { return m_pInfo; }

public slots:
    void onDataChangedProbeTab();
    void onDataChangedDistanceTab();
    void onExecutionCompleted();
    void onChannelDataChanged();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    CChannelSelectionTab* m_pChannelTab = nullptr;
    CCaliperDetectorProbeTab* m_pProbeTab;
    CCaliperDetectorDistanceTab* m_pDistanceTab;
    QTabWidget* m_pTabs;
    CCaliperDetectorInfo* m_pInfo = nullptr;
};

class QJ_EXPORT CCaliperResultWidget : public QWidget, public CResultUI, public ITranslatable
{
    Q_OBJECT
public:
    explicit CCaliperResultWidget(QWidget* parent = nullptr);
    ~CCaliperResultWidget() override;

    void updateResultData(CDetectorInfo* info) override;
    QList<int> getResultParamStrings(QString& text) override;
    void reloadString() override;

    QLineEdit* distanceEdit() const { return m_pDistance; }
    QLineEdit* scoreEdit(int k) const { return m_pScore[k]; }
    QLineEdit* xEdit(int k) const { return m_pX[k]; }
    QLineEdit* yEdit(int k) const { return m_pY[k]; }

private:
    QLabel* m_pDistanceLabel;
    QLineEdit* m_pDistance;
    QLabel* m_pScoreLabel[2];
    QLineEdit* m_pScore[2];
    QLabel* m_pXLabel[2];
    QLineEdit* m_pX[2];
    QLabel* m_pYLabel[2];
    QLineEdit* m_pY[2];
};

class QJ_EXPORT CCaliperDetector : public CDetectorUI
{
public:
    CCaliperDetector();
    CCaliperDetector(const CCaliperDetector& other);
    ~CCaliperDetector() override;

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

    CCaliperDetectorWidget* tabHost() const { return m_pWidget; }

private:
    CCaliperDetectorWidget* m_pWidget = nullptr;
    CCaliperResultWidget* m_pResultWidget = nullptr;
    QString m_strName;
    QString m_strDescription;
};
