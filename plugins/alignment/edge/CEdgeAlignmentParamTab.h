#pragma once
// The edge alignment's parameter tab: search order, and per direction the
// edge threshold, smoothing, ray count, transition and edge selection.
#include "Alignment_global.h"
#include "IAlignmentParamTab.h"

#include <ITranslatable.h>

#include <QWidget>

class CDetectorInfo;
class CEdgeAlignmentInfo;
class CSingleThreshold;
class CSingleThresholdF;
class QComboBox;
class QGroupBox;
class QLabel;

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
    void onTransitionChanged();
    void onHorThresholdValueChanged();
    void onVerThresholdValueChanged();
    void onHorizontalSearchOrientationchanged();
    void onVerticalSearchOrientationchanged();
    void onSearchOrderChanged();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Uploads the page and, when the alignment has no reference yet (its
    // edges were not found with the settings before), teaches it now.
    void takeSettings();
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
    QComboBox* m_pTransitionHorz;
    QComboBox* m_pEdgeSelectHorz;
    CSingleThresholdF* m_pThresholdVert;
    CSingleThresholdF* m_pSigmaVert;
    CSingleThreshold* m_pRaysVert;
    QComboBox* m_pTransitionVert;
    QComboBox* m_pEdgeSelectVert;
    // the row captions, in the horizontal group, for both directions
    QLabel* m_pThresholdLabel;
    QLabel* m_pSigmaLabel;
    QLabel* m_pRaysLabel;
    QLabel* m_pTransitionLabel;
    QLabel* m_pEdgeSelectLabel;
    CDetectorInfo* m_pInfo;
};
