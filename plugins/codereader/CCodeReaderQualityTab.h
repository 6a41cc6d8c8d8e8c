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

// The widgets, layout and enabling rules both readers' tabs share.
class XW_EXPORT CCodeReaderQualityTab : public QWidget, public ITranslatable
{
    Q_OBJECT
public:
    // The reader members the shared slots use; null when the stored instance
    // is not of the tab's reader.
    struct Members
    {
        signed char* thresholdMin = nullptr;
        bool* thresholdActive = nullptr;
        int decodedCount = 0;
        signed char parameter = 0;
        const signed char* firstGrades = nullptr; // grades of the first code
        int gradeSlots = 0;
    };

    ~CCodeReaderQualityTab() override;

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
    // Barcode only: grading switched, the model needs a new teach.
    void teachParamChanged();

public slots:
    virtual void onQualityTypeChanged(int row) = 0;
    virtual void onQualityResultTypeChanged(int row) = 0;
    virtual void onQualityParameterChanged(int row) = 0;
    void onThresholdChanged();
    void onThresholdStateChanged(bool on);

protected:
    virtual Members members() const = 0;
    // After an execution: the first code's grade in the chosen slot (0 without codes).
    void showGrade();
    CCodeReaderQualityTab(QWidget* parent, const char* context, QList<const char*> qualityTypeKeys);
    // Rule 1 and 2; lettersAllowed: the grade can be shown as a letter at all.
    void applyEnabling(bool lettersAllowed = true);
    // Rebuilds the parameter list (signals blocked), keeping the row when it exists.
    void setParameterKeys(const QList<const char*>& keys);

    const char* m_context;
    QList<const char*> m_qualityTypeKeys;
    QList<const char*> m_parameterKeys;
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
