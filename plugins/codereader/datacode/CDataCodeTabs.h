#pragma once
// The data-code reader's "m_General" tab and its four advanced tabs. They
// write every change into the reader at once (uploadData does nothing) and
// signal dataChanged(); the advanced tabs follow the reader's typed
// parameter list, whose active entries and limits depend on the symbol type.

#include "XW_global.h"

#include <ITranslatable.h>

#include <QList>
#include <QWidget>

#include <functional>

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

// An advanced tab: widgets bound to entries of the reader's parameter list.
class XW_EXPORT CDataCodeAdvanceTab : public QWidget, public ITranslatable
{
    Q_OBJECT
public:
    ~CDataCodeAdvanceTab() override;

    void updateData(CDetectorInfo* detectorInfo, bool resultsOnly);
    // Enabled states, ranges and values from the list for the current symbol type.
    void updateSymbolType(int symbolType);
    void uploadData() {}
    void reloadString() override;

    // The widget bound to a list entry (the first entry of a range), or null.
    QWidget* widgetOf(int entry) const;

signals:
    void dataChanged();

protected:
    enum Kind
    {
        Single,      // CSingleThreshold
        SingleAngle, // CSingleThresholdF, shown in degrees, stored in radians
        Range,       // CDoubleThreshold
        RangeF,      // CDoubleThresholdF
        Combo        // QComboBox, row = value - offset
    };
    struct Binding
    {
        Kind kind;
        int entry;
        int entry2; // Range, RangeF: the maximum's entry
        QWidget* widget;
        const char* labelKey;
        QList<const char*> itemKeys; // Combo
        int offset;                  // Combo
        QLabel* label;               // Combo
        int enableEntry;             // entry deciding the enabled state
        const char* suffixKey;
    };
    CDataCodeAdvanceTab(QWidget* parent, const char* context);
    // Creates and binds a widget (parent: this tab).
    QWidget* bind(Kind kind, int entry, int entry2, const char* labelKey, QList<const char*> itemKeys = {},
                  int offset = 0, const char* suffixKey = nullptr);
    QLabel* comboLabel(int entry) const;
    // The entry whose active flag enables the widget of `entry` (default: itself).
    void setEnableEntry(int entry, int enableEntry);
    // Tab 2's steps by symbol type.
    virtual void setSteps(int) {}
    CDtc_Datacode* reader() const;

private:
    void onChanged(const Binding& b);
    void setBlocked(bool blocked);

    const char* m_context;
    QList<Binding> m_bindings;
    CDetectorInfo* m_pDetectorInfo = nullptr;
};

class XW_EXPORT CDataCodeAdvanceTab1 : public CDataCodeAdvanceTab
{
    Q_OBJECT
public:
    explicit CDataCodeAdvanceTab1(QWidget* parent = nullptr);
};

class XW_EXPORT CDataCodeAdvanceTab2 : public CDataCodeAdvanceTab
{
    Q_OBJECT
public:
    explicit CDataCodeAdvanceTab2(QWidget* parent = nullptr);

protected:
    void setSteps(int symbolType) override;
};

class XW_EXPORT CDataCodeAdvanceTab3 : public CDataCodeAdvanceTab
{
    Q_OBJECT
public:
    explicit CDataCodeAdvanceTab3(QWidget* parent = nullptr);
};

class XW_EXPORT CDataCodeAdvanceTab4 : public CDataCodeAdvanceTab
{
    Q_OBJECT
public:
    explicit CDataCodeAdvanceTab4(QWidget* parent = nullptr);
};
