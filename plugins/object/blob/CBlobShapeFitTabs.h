#pragma once
// The shape-fit tabs of the blob detector: the tolerance band and minimum
// defect size of the circle1 and ellipse2 fits, and the dent1 limits and
// radii. The tab host shows a tab only while a chosen feature needs it.

#include "QJ_global.h"

#include <ITranslatable.h>

#include <QWidget>

class CDetectorInfo;
class CDoubleThresholdF;
class CSingleThreshold;
class CSingleThresholdF;
class QLabel;
class QSpinBox;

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

class QJ_EXPORT CBlobDetectorCircle1Tab : public CBlobDetectorBandTab
{
    Q_OBJECT
public:
    explicit CBlobDetectorCircle1Tab(QWidget* parent = nullptr) : CBlobDetectorBandTab(parent, false) {}
};

class QJ_EXPORT CBlobDetectorEllipse2Tab : public CBlobDetectorBandTab
{
    Q_OBJECT
public:
    explicit CBlobDetectorEllipse2Tab(QWidget* parent = nullptr) : CBlobDetectorBandTab(parent, true) {}
};

class QJ_EXPORT CBlobDetectorDent1Tab : public QWidget, public ITranslatable
{
    Q_OBJECT
public:
    explicit CBlobDetectorDent1Tab(QWidget* parent = nullptr);
    ~CBlobDetectorDent1Tab() override;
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
    CDetectorInfo* m_pInfo = nullptr;
};
