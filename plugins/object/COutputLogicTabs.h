#pragma once
// Tabs that edit two settings the framework keeps on every detector instance:
// the output-data mask (CCommunicationTab, CContourCommunicationTab) and the
// logic role (CLogicTab). No detector of this plug-in places them yet.
//
// Output-data mask bits: 0 position, 1 angle, 2 delta positions, 3 delta
// angle, 4 direction, 5 scale (contour form only). Logic role: 0 primary,
// 1 secondary, 2 primary and secondary.
#include "QJ_global.h"

#include <ITranslatable.h>
#include <QString>
#include <QWidget>

class CDetectorInfo;
class QCheckBox;
class QGroupBox;
class QRadioButton;

class QJ_EXPORT CCommunicationTab : public QWidget, public ITranslatable
{
public:
    explicit CCommunicationTab(QWidget* parent = nullptr);
    ~CCommunicationTab() override;
    // Ticks the boxes of the instance's mask (signals blocked).
    void updateData(CDetectorInfo* info);
    // Writes the mask of the boxes into the current detector of the active job.
    void uploadData();
    void reloadString() override;

    QCheckBox* box(int bit) const;

protected:
    CCommunicationTab(QWidget* parent, bool withScale);

private:
    void build(bool withScale);
    QCheckBox* m_pPosition = nullptr;
    QCheckBox* m_pDeltaPositions = nullptr;
    QCheckBox* m_pAngle = nullptr;
    QCheckBox* m_pDeltaAngle = nullptr;
    QCheckBox* m_pDirection = nullptr;
    QCheckBox* m_pScale = nullptr;
    QGroupBox* m_pGroup = nullptr;
};

// The output tab of contour detectors: a sixth box for the scale.
class QJ_EXPORT CContourCommunicationTab : public CCommunicationTab
{
public:
    explicit CContourCommunicationTab(QWidget* parent = nullptr);
};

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
