/*
 * Declares a widget that mirrors the classification settings of an OCR detector: updateData()
 * receives the detector to show, uploadData() takes the edits back, and two signals tell the host
 * which kind of value changed. The host answers either signal with uploadData() and then applies
 * the change.
 */
#pragma once
// The OCR reader's classification tab: the font file the classifier is
// taught from, and the comparison of the decoded text with a reference
// expression (alternatives, corrections, similarity threshold, teach).

#include "XW_global.h"

#include <ITranslatable.h>

#include <QWidget>

class CDetectorInfo;
class CSingleThreshold;
class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QSpinBox;

class XW_EXPORT COpticalCharacterReaderClassificationTab : public QWidget, public ITranslatable
{
    Q_OBJECT
public:
    explicit COpticalCharacterReaderClassificationTab(QWidget* parent = nullptr);
    ~COpticalCharacterReaderClassificationTab() override;

    // The host passes resultsOnly as false when it binds a detector and as true after an
    // execution.
    void updateData(CDetectorInfo* info, bool resultsOnly);
    void uploadData();
    void reloadString() override;

    QComboBox* fontBox() const { return m_pFont; }
    CSingleThreshold* threshold() const { return m_pThreshold; }
    QGroupBox* referenceGroup() const { return m_pReference; }
    QLineEdit* referenceEdit() const { return m_pReferenceString; }
    QSpinBox* alternativesBox() const { return m_pAlternatives; }
    QSpinBox* correctionsBox() const { return m_pCorrections; }
    QPushButton* teachButton() const { return m_pTeach; }
    QMenu* expressionMenu() const { return m_pMenu; }

signals:
    void dataChanged();
    // Separate from dataChanged() because the host calls applyChange(true) for this signal and
    // applyChange(false) for the other.
    void teachParamChanged();

public slots:
    void onEditingFinished();
    void onTeachRefClicked();
    void onAddExpression(QAction* action);

private:
    void fillFonts();
    void selectFont(const QString& fileName);
    void colourReference();
    QList<QObject*> inputs() const;

    // Only this pointer has a default; the widget pointers below are indeterminate until the
    // constructor assigns them.
    CDetectorInfo* m_pDetectorInfo = nullptr;
    QLabel* m_pFontLabel;
    QComboBox* m_pFont;
    CSingleThreshold* m_pThreshold;
    QGroupBox* m_pReference;
    QLabel* m_pReferenceLabel;
    QLineEdit* m_pReferenceString;
    QLabel* m_pAlternativesLabel;
    QSpinBox* m_pAlternatives;
    QLabel* m_pCorrectionsLabel;
    QSpinBox* m_pCorrections;
    QPushButton* m_pAddExpression;
    QMenu* m_pMenu;
    QPushButton* m_pTeach;
};
