/*
 * Declares the settings page for the caliper's probes. The owner fills it with updateData(),
 * listens for dataChanged, and then calls uploadData() to store the edits before running the
 * detector.
 */
#pragma once

#include "QJ_global.h"

#include <ITranslatable.h>

#include <QWidget>

class CCaliperResultDialog;
class CDetectorInfo;
class CSingleThresholdF;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QSpinBox;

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

    /* The accessors hand out the page's own widgets; k is 0 or 1 and is not checked. */
    QComboBox* arrangementList() const { return m_pType; }
    QGroupBox* probeBox(int k) const { return m_pBox[k]; }
    CSingleThresholdF* thresholdWidget(int k) const { return m_pThreshold[k]; }
    CSingleThresholdF* sigmaWidget(int k) const { return m_pSigma[k]; }
    QComboBox* transitionList(int k) const { return m_pTransition[k]; }
    QSpinBox* raysBox(int k) const { return m_pRays[k]; }
    CCaliperResultDialog* resultDialog() const { return m_pDialog; }

signals:
    /* Says that a setting was edited; the new value is still only in the widgets. */
    void dataChanged();

public slots:
    void onProbeTypeChanged(int index);
    void onCaliperResults();

protected:
    void showEvent(QShowEvent* event) override;

private:
    CCaliperResultDialog* m_pDialog;
    /* Written when the dialog is hidden along with the page, read when the page returns. */
    bool m_bDialogWasOpen = false;
    int m_nProbeType = 0;
    QLabel* m_pTypeLabel;
    QComboBox* m_pType;
    QPushButton* m_pResults;
    /* In this and the following arrays, index 0 belongs to probe 1 and index 1 to probe 2. */
    QGroupBox* m_pBox[2];
    CSingleThresholdF* m_pThreshold[2];
    CSingleThresholdF* m_pSigma[2];
    QLabel* m_pTransitionLabel[2];
    QComboBox* m_pTransition[2];
    QLabel* m_pRaysLabel[2];
    QSpinBox* m_pRays[2];
};
