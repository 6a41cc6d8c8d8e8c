#pragma once
// The logic tab: edits the logic role the framework keeps on every detector
// instance (0 primary, 1 secondary, 2 primary and secondary). No detector of
// this plug-in places it yet.

#include "QJ_global.h"

#include <ITranslatable.h>
#include <QString>
#include <QWidget>

class CDetectorInfo;
class QGroupBox;
class QRadioButton;

class QJ_EXPORT CLogicTab : public QWidget, public ITranslatable
{
public:
    explicit CLogicTab(QWidget* parent = nullptr);
    ~CLogicTab() override;
    // Selects the button of the instance's role; other values change nothing.
    void updateData(CDetectorInfo* info);
    void uploadData();
    void reloadString() override;

    QRadioButton* primaryButton() const { return m_pPrimary; }
    QRadioButton* secondaryButton() const { return m_pSecondary; }
    QRadioButton* bothButton() const { return m_pBoth; }

private:
    QRadioButton* m_pPrimary;
    QRadioButton* m_pSecondary;
    QRadioButton* m_pBoth;
    QGroupBox* m_pGroup;
};

// "Primary" 0, "Secondary" 1, "PrimaryAndSecondary" 2; an empty text otherwise.
QJ_EXPORT QString logicName(unsigned char value);

// 0 for "Primary", 1 for "Secondary", 2 for any other text.
QJ_EXPORT unsigned char logicValue(const QString& text);
