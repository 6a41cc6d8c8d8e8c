/*
 * Declares two QWidget pages that share one pattern: the page is handed a CDetectorInfo through
 * updateData, keeps a pointer to it, and reports edits through its signals. The getters return the
 * page's own control pointers, so outside code that changes a control through one acts on the live
 * page. dataChanged and teachParamChanged are separate signals, and a listener has to connect to
 * both to hear every kind of change.
 */
#pragma once
// The OCR reader's two segmentation tabs for the text model: character size,
// stroke width, lines, polarity, case, dot print, the overlay switches and the
// string length; and the remaining model switches, the text-line structure,
// the base-line tolerance and the text orientation.

#include "XW_global.h"

#include <ITranslatable.h>

#include <QWidget>

// Forward declarations are enough here because only pointers are held; code that calls into a
// returned control must include that control's header itself.
class CDetectorInfo;
class CSingleThreshold;
class CSingleThresholdF;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;

// QWidget has to stay the first base, because Qt's meta-object compiler expects the QObject side
// first when a class has several bases.
class XW_EXPORT COpticalCharacterReaderSegmentationTab1 : public QWidget, public ITranslatable
{
    Q_OBJECT
public:
    explicit COpticalCharacterReaderSegmentationTab1(QWidget* parent = nullptr);
    ~COpticalCharacterReaderSegmentationTab1() override;

    void updateData(CDetectorInfo* info, bool resultsOnly);
    void uploadData();
    void reloadString() override;

    CSingleThreshold* characterHeight() const { return m_pHeight; }
    CSingleThreshold* characterWidth() const { return m_pWidth; }
    CSingleThresholdF* strokeWidth() const { return m_pStroke; }
    QSpinBox* linesBox() const { return m_pLines; }
    QComboBox* polarityBox() const { return m_pPolarity; }
    QCheckBox* upperCaseBox() const { return m_pUpperCase; }
    QCheckBox* dotPrintBox() const { return m_pDotPrint; }
    QCheckBox* characterBoxSwitch() const { return m_pShowBox; }
    QCheckBox* segmentationSwitch() const { return m_pShowSegmentation; }
    QSpinBox* lengthBox() const { return m_pLength; }

signals:
    void dataChanged();
    void teachParamChanged();

public slots:
    void onCharacterHeightSliderChanged();
    void onCharacterWidthSliderChanged();

private:
    QList<QObject*> inputs() const;

    // Null until a detector info is stored, so code that uses it has to allow for that.
    CDetectorInfo* m_pDetectorInfo = nullptr;
    CSingleThreshold* m_pHeight;
    CSingleThreshold* m_pWidth;
    CSingleThresholdF* m_pStroke;
    QLabel* m_pLinesLabel;
    QSpinBox* m_pLines;
    QLabel* m_pPolarityLabel;
    QComboBox* m_pPolarity;
    QCheckBox* m_pUpperCase;
    QCheckBox* m_pDotPrint;
    QCheckBox* m_pShowBox;
    QCheckBox* m_pShowSegmentation;
    QLabel* m_pLengthLabel;
    QSpinBox* m_pLength;
};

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
    // Valid indexes are 0 to 4, and switchBox() passes its argument straight through, so callers
    // must stay in that range.
    QCheckBox* m_pSwitch[5];
    QLabel* m_pStructureLabel;
    QLineEdit* m_pStructure;
    QLabel* m_pToleranceLabel;
    QSpinBox* m_pTolerance;
    QLabel* m_pOrientationLabel;
    QComboBox* m_pOrientation;
};
