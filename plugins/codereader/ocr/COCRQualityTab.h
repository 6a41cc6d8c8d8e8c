#pragma once
// The OCR reader's quality tab: the check that every decoded character
// reaches a minimum confidence, and the character that stands in for those
// that do not. The marker shows the lowest confidence of the last run. The
// check is a choice only while a reference string judges the text.

#include "XW_global.h"

#include <ITranslatable.h>

#include <QWidget>

class CDetectorInfo;
class CDtc_Ocr2;
class CSingleThresholdF;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;

class XW_EXPORT COCRQualityTab : public QWidget, public ITranslatable
{
    Q_OBJECT
public:
    explicit COCRQualityTab(QWidget* parent = nullptr);
    ~COCRQualityTab() override;

    void updateData(CDetectorInfo* info, bool resultsOnly);
    void uploadData();
    void reloadString() override;

    QGroupBox* qualityGroup() const { return m_pGroup; }
    QLineEdit* replacementEdit() const { return m_pReplacement; }
    QCheckBox* replacementBox() const { return m_pActive; }
    CSingleThresholdF* minimumConfidence() const { return m_pMinimum; }
    QLabel* alwaysLabel() const { return m_pAlways; }

signals:
    void dataChanged();

public slots:
    void onQualityGroupBoxClicked(bool checked);
    void onEditingFinished();
    void onActiveClicked(bool checked);

private:
    void showWhetherOptional(const CDtc_Ocr2* reader);

    CDetectorInfo* m_pDetectorInfo = nullptr;
    QGroupBox* m_pGroup;
    QLineEdit* m_pReplacement;
    QCheckBox* m_pActive;
    CSingleThresholdF* m_pMinimum;
    QLabel* m_pAlways;
};
