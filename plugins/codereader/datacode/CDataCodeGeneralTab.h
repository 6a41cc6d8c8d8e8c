#pragma once
// The data-code reader's "m_General" tab: symbol type, code length, minimum
// and maximum code count, the teach group and the no-read string. It writes
// every change into the reader at once (uploadData does nothing) and signals
// dataChanged().

#include "XW_global.h"

#include <ITranslatable.h>

#include <QWidget>

class CDetectorInfo;
class CDtc_Datacode;
class QAction;
class QActionGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QSpinBox;

class XW_EXPORT CDataCodeGeneralTab : public QWidget, public ITranslatable
{
    Q_OBJECT
public:
    explicit CDataCodeGeneralTab(QWidget* parent = nullptr);
    ~CDataCodeGeneralTab() override;

    void updateData(CDetectorInfo* detectorInfo, bool resultsOnly);
    // After a reset or a teach: level, counts and length from the instance.
    void updateResetData(CDetectorInfo* detectorInfo);
    void uploadData() {}
    void reloadString() override;

    QComboBox* symbolTypeList() const { return m_pSymbolType; }
    QSpinBox* lengthBox() const { return m_pLength; }
    QComboBox* minimumList() const { return m_pMinimum; }
    QComboBox* maximumList() const { return m_pMaximum; }
    QMenu* resetMenu() const { return m_pResetMenu; }
    QPushButton* teachButton() const { return m_pTeach; }
    QCheckBox* noReadBox() const { return m_pNoReadBox; }
    QLineEdit* noReadEdit() const { return m_pNoRead; }

signals:
    void dataChanged();
    void symbolTypeChanged(int symbolType);
    void resetParamCalled();
    void teachCalled();

public slots:
    void onsymbolTypeChanged();
    void onMaxNumberDataChanged(int row);
    void onMinNumberDataChanged(int row);
    void onCodeLengthDataChanged(int value);
    void onResetRecognition(QAction* action);
    void onTeachButtonClicked();
    void onDefaultResultStringStateChanged(bool on);
    void onDefaultResultStringChanged();

private:
    CDtc_Datacode* reader() const;
    void rebuildMinimumList();
    void refreshResultBarRange();
    void checkResetAction(int level);
    void showTeachCaption();

    CDetectorInfo* m_pDetectorInfo = nullptr;
    bool m_bInitialTeach = true;
    QLabel* m_pSymbolTypeLabel;
    QComboBox* m_pSymbolType;
    QLabel* m_pLengthLabel;
    QSpinBox* m_pLength;
    QLabel* m_pMinimumLabel;
    QComboBox* m_pMinimum;
    QLabel* m_pMaximumLabel;
    QComboBox* m_pMaximum;
    QGroupBox* m_pGroup;
    QPushButton* m_pReset;
    QMenu* m_pResetMenu;
    QActionGroup* m_pResetGroup;
    QLabel* m_pTeachLabel;
    QPushButton* m_pTeach;
    QCheckBox* m_pNoReadBox;
    QLineEdit* m_pNoRead;
};
