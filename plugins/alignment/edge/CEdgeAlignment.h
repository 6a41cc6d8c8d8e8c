#pragma once
// The edge alignment in the configuration program's user interface: the tool
// entry, its tab host (channel tab on colour sensors, parameter tab), the
// parameter tab and the result view.
#include "Alignment_global.h"
#include "CAlignmentTabHost.h"

#include <CDetectorUI.h>
#include <CResultUI.h>
#include <ITranslatable.h>

#include <QWidget>

class CChannelSelectionTab;
class CDetectorInfo;
class CEdgeAlignmentInfo;
class CSingleThreshold;
class CSingleThresholdF;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QTabWidget;

class ALIGNMENT_EXPORT CEdgeAlignment : public CDetectorUI
{
public:
    CEdgeAlignment();
    CEdgeAlignment(const CEdgeAlignment& other);
    CEdgeAlignment& operator=(const CEdgeAlignment& other);
    ~CEdgeAlignment() override;

    bool activate() override;
    bool deactivate() override;
    QWidget* widget() override;
    QString id() override;
    int showDetectorList() override { return 2; }
    void uploadData() override;
    bool isAlignmentDetector() override { return true; }
    QString detectorName() override;
    QString iconFilePath() override;
    QWidget* resultWidget() override;
    void showResultHelp() override;
    void updateData(CDetectorInfo* info) override;
    using CDetectorUI::updateData;
    void resetUI() override;

private:
    QWidget* m_pWidget = nullptr;
    QWidget* m_pResultWidget = nullptr;
};

class ALIGNMENT_EXPORT CEdgeAlignmentParamTab : public QWidget, public ITranslatable, public IAlignmentParamTab
{
    Q_OBJECT
public:
    explicit CEdgeAlignmentParamTab(QWidget* parent = nullptr);
    ~CEdgeAlignmentParamTab() override;

    void updateData(CDetectorInfo* info, bool resultOnly) override;
    void uploadData() override;
    void resetUI();
    void reloadString() override;

    QComboBox* searchOrder() const { return m_pSearchOrder; }
    QComboBox* transition(int direction) const { return direction == 0 ? m_pTransitionHorz : m_pTransitionVert; }
    QComboBox* edgeSelect(int direction) const { return direction == 0 ? m_pEdgeSelectHorz : m_pEdgeSelectVert; }
    CSingleThresholdF* threshold(int direction) const { return direction == 0 ? m_pThresholdHorz : m_pThresholdVert; }
    CSingleThresholdF* sigma(int direction) const { return direction == 0 ? m_pSigmaHorz : m_pSigmaVert; }
    CSingleThreshold* rays(int direction) const { return direction == 0 ? m_pRaysHorz : m_pRaysVert; }

signals:
    void dataChanged();

private slots:
    void onDataChanged();
    void onHorThresholdValueChanged();
    void onVerThresholdValueChanged();
    void onHorizontalSearchOrientationchanged();
    void onVerticalSearchOrientationchanged();
    void onSearchOrderChanged();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void applySearchOrder();
    void enableHorizontalControls(bool enable);
    void enableVerticalControls(bool enable);
    void orientHorizontalRegion();
    void orientVerticalRegion();
    void blockAllSignals(bool block);
    CEdgeAlignmentInfo* instance() const;

    QLabel* m_pSearchOrderLabel;
    QComboBox* m_pSearchOrder;
    QGroupBox* m_pHorzGroup;
    QGroupBox* m_pVertGroup;
    CSingleThresholdF* m_pThresholdHorz;
    CSingleThresholdF* m_pSigmaHorz;
    CSingleThreshold* m_pRaysHorz;
    QLabel* m_pTransitionHorzLabel;
    QComboBox* m_pTransitionHorz;
    QLabel* m_pEdgeSelectHorzLabel;
    QComboBox* m_pEdgeSelectHorz;
    CSingleThresholdF* m_pThresholdVert;
    CSingleThresholdF* m_pSigmaVert;
    CSingleThreshold* m_pRaysVert;
    QLabel* m_pTransitionVertLabel;
    QComboBox* m_pTransitionVert;
    QLabel* m_pEdgeSelectVertLabel;
    QComboBox* m_pEdgeSelectVert;
    CDetectorInfo* m_pInfo;
};

class ALIGNMENT_EXPORT CEdgeAlignmentWidget : public CAlignmentTabHost
{
    Q_OBJECT
public:
    explicit CEdgeAlignmentWidget(QWidget* parent = nullptr);
    void resetUI();
    CEdgeAlignmentParamTab* paramTab() const { return static_cast<CEdgeAlignmentParamTab*>(m_pParamWidget); }
};

class ALIGNMENT_EXPORT CEdgeAlignmentResultUI : public QWidget, public CResultUI, public ITranslatable
{
    Q_OBJECT
public:
    CEdgeAlignmentResultUI();
    ~CEdgeAlignmentResultUI() override;
    void updateResultData(CDetectorInfo* info) override;
    QList<int> getResultParamStrings(QString& text) override;
    void reloadString() override;
    // Score horz., score vert., position X, position Y, delta X, delta Y.
    QLineEdit* field(int index) const { return m_fields[index]; }

private:
    QLabel* m_labels[6];
    QLineEdit* m_fields[6];
};
