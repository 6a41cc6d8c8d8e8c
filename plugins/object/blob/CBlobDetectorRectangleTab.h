/*
 * Declares the common base of the rectangle 2 and rectangle 3 pages; its constructor is protected,
 * so a page is made through a derived class that supplies the variant.
 */
#pragma once

#include "QJ_global.h"

#include <ITranslatable.h>

#include <QWidget>

class CDetectorInfo;
class CDoubleThresholdF;
class CSingleThreshold;

// Rectangle 2 and 3: deviation band and minimum defect size.
class QJ_EXPORT CBlobDetectorRectangleTab : public QWidget, public ITranslatable
{
    Q_OBJECT
public:
    ~CBlobDetectorRectangleTab() override;
    void updateData(CDetectorInfo* info, bool resultOnly);
    void uploadData();
    void blockControlSignals(bool block);
    void reloadString() override;
    CDoubleThresholdF* deviationRange() const { return m_pDeviation; }
    CSingleThreshold* defectSize() const { return m_pDefectSize; }

signals:
    void dataChanged();

protected:
    // which: 2 or 3.
    CBlobDetectorRectangleTab(QWidget* parent, int which);
    void showEvent(QShowEvent* event) override;

private:
    CDoubleThresholdF* m_pDeviation;
    CSingleThreshold* m_pDefectSize;
    // Set once by the constructor; every choice between the two parameter sets depends on it.
    int m_nWhich;
};
