#pragma once

#include "QJ_global.h"

#include <ITranslatable.h>

#include <QWidget>

class CDetectorInfo;
class CDoubleThresholdF;
class CSingleThreshold;

// Circle1 and Ellipse2 differ only in the members they edit and their help page.
class QJ_EXPORT CBlobDetectorBandTab : public QWidget, public ITranslatable
{
    Q_OBJECT
public:
    ~CBlobDetectorBandTab() override;
    void blockWidgetSignals(bool block);
    void updateData(CDetectorInfo* info, bool resultOnly);
    void uploadData();
    void reloadString() override;
    CDoubleThresholdF* deviationRange() const { return m_pDeviation; }
    CSingleThreshold* defectSize() const { return m_pDefectSize; }

signals:
    void dataChanged();

protected:
    // ellipse: the ellipse2 members, else the circle1 members.
    CBlobDetectorBandTab(QWidget* parent, bool ellipse);
    void showEvent(QShowEvent* event) override;

private:
    CDoubleThresholdF* m_pDeviation;
    CSingleThreshold* m_pDefectSize;
    CDetectorInfo* m_pInfo = nullptr;
    bool m_bEllipse;
};
