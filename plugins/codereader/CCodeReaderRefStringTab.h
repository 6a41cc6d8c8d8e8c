#pragma once
// The "m_Ref. string" tab of the barcode and data-code readers: the switch of
// the comparison with a reference expression, the expression (applied on
// every keystroke, red while invalid), a menu of ready-made fragments and the
// teach of a literal expression from the first decoded string.

#include "XW_global.h"

#include <ITranslatable.h>

#include <QWidget>

#include <functional>

class CDetectorInfo;
class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

namespace XWUi {
// The expression menu, rows 1 to 10 (also used by the OCR classification):
// the translation key of a row ("" outside 1..10) and the fragment it inserts
// (row 10 wraps the whole expression instead).
XW_EXPORT const char* expressionMenuKey(int row);
XW_EXPORT const char* expressionFragment(int row);
} // namespace XWUi

class XW_EXPORT CCodeReaderRefStringTab : public QWidget, public ITranslatable
{
    Q_OBJECT
public:
    ~CCodeReaderRefStringTab() override;

    void updateData(CDetectorInfo* detectorInfo, bool resultsOnly);
    void uploadData();
    void reloadString() override;

    QGroupBox* compareGroup() const { return m_pCompareGroup; }
    QLineEdit* referenceEdit() const { return m_pRefEdit; }
    QMenu* expressionMenu() const { return m_pMenu; }
    QPushButton* teachButton() const { return m_pTeachRefButton; }

signals:
    void dataChanged();

public slots:
    void onCompareStrChanged(bool on);
    void onTeachRefChanged(int row);
    void onAddExpression(QAction* action);
    void onEditingFinished();
    void onTeachRefClicked();

public:
    // The reader members the tab works on, of the reader of `info`.
    struct Access
    {
        bool* compare = nullptr;
        char* reference = nullptr; // CODEREADER_MAX_STRING_LENGTH + 1 bytes
        int numDecoded = 0;
        const char* firstDecoded = nullptr;
        std::function<bool()> invalid;
        std::function<void()> makeLiteral;
    };

protected:
    CCodeReaderRefStringTab(QWidget* parent, const char* context);
    // Empty access (compare null) when the instance is not of the tab's reader.
    virtual Access access(CDetectorInfo* info) const = 0;
    // The expression to show; the barcode reader's own buffer by default.
    virtual QString expressionOf(CDetectorInfo* info, const Access& a) const;
    // Where the data-code instance keeps the expression as typed.
    virtual void keepExpression(CDetectorInfo*, const QString&) {}

private:
    void storeText();
    void colourText(const Access& a);

    const char* m_context;
    CDetectorInfo* m_pDetectorInfo = nullptr;
    QGroupBox* m_pCompareGroup;
    QPushButton* m_pAddExpressionButton;
    QMenu* m_pMenu;
    QLabel* m_pRefLabel;
    QLineEdit* m_pRefEdit;
    QLabel* m_pTeachRefLabel;
    QComboBox* m_pTeachRefCombo;
    QPushButton* m_pTeachRefButton;
};
