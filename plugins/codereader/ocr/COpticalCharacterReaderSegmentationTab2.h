#pragma once
// The OCR reader's second segmentation tab for the text model: the remaining
// model switches, the text-line structure, the base-line tolerance and the
// text orientation.

#include "XW_global.h"

#include <ITranslatable.h>

#include <QWidget>

class CDetectorInfo;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;

class XW_EXPORT COpticalCharacterReaderSegmentationTab2 : public QWidget, public ITranslatable
{
    Q_OBJECT
public:
    explicit COpticalCharacterReaderSegmentationTab2(QWidget* parent = nullptr);
    ~COpticalCharacterReaderSegmentationTab2() override;

    void updateData(CDetectorInfo* info, bool resultsOnly);
    void uploadData();
    void reloadString() override;

    // 0 eliminate lines, 1 add fragments, 2 imprinted, 3 punctuation, 4 separators.
    QCheckBox* switchBox(int n) const { return m_pSwitch[n]; }
    QLineEdit* structureEdit() const { return m_pStructure; }
    QSpinBox* toleranceBox() const { return m_pTolerance; }
    QComboBox* orientationBox() const { return m_pOrientation; }

signals:
    void dataChanged();
    void teachParamChanged();

public slots:
    void onTextOrientationChanged(int row);

private:
    QList<QObject*> inputs() const;

    CDetectorInfo* m_pDetectorInfo = nullptr;
    QCheckBox* m_pSwitch[5];
    QLabel* m_pStructureLabel;
    QLineEdit* m_pStructure;
    QLabel* m_pToleranceLabel;
    QSpinBox* m_pTolerance;
    QLabel* m_pOrientationLabel;
    QComboBox* m_pOrientation;
};
