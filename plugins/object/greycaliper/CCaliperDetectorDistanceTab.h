/*
 * Declares the caliper's distance page, which sits between the range and mode widgets and the
 * current detector.
 */
#pragma once

#include "QJ_global.h"

#include <ITranslatable.h>

#include <QWidget>

class CDetectorInfo;
class CDoubleThresholdF;
class QComboBox;
class QLabel;

class QJ_EXPORT CCaliperDetectorDistanceTab : public QWidget, public ITranslatable
{
    Q_OBJECT
public:
    explicit CCaliperDetectorDistanceTab(QWidget* parent = nullptr);
    ~CCaliperDetectorDistanceTab() override;

    /* Call with resultOnly after a run and without it when another detector is shown; a detector
       that is no caliper changes nothing. */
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
