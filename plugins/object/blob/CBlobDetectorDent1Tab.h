/*
 * Declares the tab that edits the dent1 limits and radii of a blob detector, loaded by
 * updateData() and stored by uploadData().
 */
#pragma once

#include "QJ_global.h"

#include <ITranslatable.h>

#include <QWidget>

class CDetectorInfo;
class CSingleThreshold;
class CSingleThresholdF;
class QLabel;
class QSpinBox;

class QJ_EXPORT CBlobDetectorDent1Tab : public QWidget, public ITranslatable
{
    Q_OBJECT
public:
    explicit CBlobDetectorDent1Tab(QWidget* parent = nullptr);
    ~CBlobDetectorDent1Tab() override;
    // Not counted: one call with false ends the block however many calls with true came before.
    void blockWidgetSignals(bool block);
    void updateData(CDetectorInfo* info, bool resultOnly);
    void uploadData();
    void reloadString() override;
    // Curve left, curve right, dent inward, dent outward.
    CSingleThresholdF* limit(int index) const { return m_pLimits[index]; }
    CSingleThreshold* defectSize() const { return m_pDefectSize; }
    QSpinBox* edgeletRadiusBox() const { return m_pEdgeletRadius; }
    QSpinBox* searchRadiusBox() const { return m_pSearchRadius; }

signals:
    void dataChanged();

protected:
    void showEvent(QShowEvent* event) override;

private:
    CSingleThresholdF* m_pLimits[4];
    CSingleThreshold* m_pDefectSize;
    QLabel* m_pEdgeletLabel;
    QSpinBox* m_pEdgeletRadius;
    QLabel* m_pSearchLabel;
    QSpinBox* m_pSearchRadius;
    // The detector last passed to updateData(), null before the first call; uploadData() does not
    // use it.
    CDetectorInfo* m_pInfo = nullptr;
};
