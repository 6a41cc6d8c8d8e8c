/*
 * Declares the page for the rectangle 5 parameters, a translatable widget with two threshold
 * controls and four spin boxes. The owner fills it with updateData, listens to dataChanged and
 * then calls uploadData to store the values.
 */
#pragma once

#include "QJ_global.h"

#include <ITranslatable.h>

#include <QWidget>

class CDetectorInfo;
class CDoubleThresholdF;
class CSingleThreshold;
class QLabel;
class QSpinBox;

class QJ_EXPORT CBlobDetectorRectangle5Tab : public QWidget, public ITranslatable
{
    Q_OBJECT
public:
    explicit CBlobDetectorRectangle5Tab(QWidget* parent = nullptr);
    ~CBlobDetectorRectangle5Tab() override;
    /* With resultOnly set the entered values stay as they are and only the visibility of the
       defect controls is renewed. */
    void updateData(CDetectorInfo* info, bool resultOnly);
    void uploadData();
    /* Blocks or unblocks all six input controls together; calls do not nest. */
    void blockControlSignals(bool block);
    void reloadString() override;
    CDoubleThresholdF* deviationRange() const { return m_pDeviation; }
    CSingleThreshold* defectSize() const { return m_pDefectSize; }
    QSpinBox* edgeletRadiusBox() const { return m_pEdgeletRadius; }
    QSpinBox* angleSmoothingBox() const { return m_pAngleSmoothing; }
    QSpinBox* angleToleranceBox() const { return m_pAngleTolerance; }
    QSpinBox* positionSmoothingBox() const { return m_pPositionSmoothing; }

signals:
    void dataChanged();

protected:
    void showEvent(QShowEvent* event) override;

private:
    CDoubleThresholdF* m_pDeviation;
    CSingleThreshold* m_pDefectSize;
    QLabel* m_pEdgeletLabel;
    QSpinBox* m_pEdgeletRadius;
    QLabel* m_pAngleSmoothingLabel;
    QSpinBox* m_pAngleSmoothing;
    QLabel* m_pAngleToleranceLabel;
    QSpinBox* m_pAngleTolerance;
    QLabel* m_pPositionSmoothingLabel;
    QSpinBox* m_pPositionSmoothing;
};
