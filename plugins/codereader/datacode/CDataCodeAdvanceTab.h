#pragma once
// An advanced tab of the data-code reader: widgets bound to entries of the
// reader's typed parameter list, whose active entries and limits depend on
// the symbol type. Every change goes into the reader at once (uploadData
// does nothing) and is signalled with dataChanged().

#include "XW_global.h"

#include <ITranslatable.h>

#include <QList>
#include <QWidget>

class CDetectorInfo;
class CDtc_Datacode;
class QLabel;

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
