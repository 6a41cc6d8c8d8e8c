#pragma once
// The "m_Quality" tab of the code readers: whether print-quality grades are
// computed, numbers or letters, which grade is checked and the minimum it
// must reach; after each execution the grade of the first code is shown.

#include "XW_global.h"

#include <ITranslatable.h>

#include <QWidget>

class CDetectorInfo;
class CSingleThreshold;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;

class XW_EXPORT CBarcodeQualityTab : public QWidget, public ITranslatable
{
    Q_OBJECT
public:
    explicit CBarcodeQualityTab(QWidget* parent = nullptr);
    ~CBarcodeQualityTab() override;

    void updateData(CDetectorInfo* detectorInfo, bool resultsOnly);
    void uploadData() {}
    void reloadString() override;

    QComboBox* qualityTypeList() const { return m_pQualityType; }
    QComboBox* resultTypeList() const { return m_pResultType; }
    QGroupBox* thresholdGroup() const { return m_pThresholdGroup; }
    CSingleThreshold* thresholdWidget() const { return m_pThreshold; }
    QComboBox* parameterList() const { return m_pParameter; }
    // The grade letters F to A under the threshold (shown for letter grades).
    QWidget* letterRow() const { return m_pLetters; }

signals:
    void dataChanged();
    void teachParamChanged();

public slots:
    void onQualityTypeChanged(int row);
    void onQualityResultTypeChanged(int row);
    void onQualityParameterChanged(int row);
    void onThresholdChanged();
    void onThresholdStateChanged(bool on);

private:
    void applyEnabling();

    CDetectorInfo* m_pDetectorInfo = nullptr;
    QLabel* m_pQualityTypeLabel;
    QComboBox* m_pQualityType;
    QLabel* m_pResultTypeLabel;
    QComboBox* m_pResultType;
    QGroupBox* m_pThresholdGroup;
    CSingleThreshold* m_pThreshold;
    QComboBox* m_pParameter;
    QWidget* m_pLetters;
    QGridLayout* m_pGroupGrid;
};
