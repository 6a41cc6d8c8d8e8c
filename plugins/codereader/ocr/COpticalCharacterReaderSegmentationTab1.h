#pragma once
// The OCR reader's first segmentation tab for the text model: character size,
// stroke width, lines, polarity, case, dot print, the overlay switches and the
// string length.

#include "XW_global.h"

#include <ITranslatable.h>

#include <QWidget>

class CDetectorInfo;
class CSingleThreshold;
class CSingleThresholdF;
class QCheckBox;
class QComboBox;
class QLabel;
class QSpinBox;

class XW_EXPORT COpticalCharacterReaderSegmentationTab1 : public QWidget, public ITranslatable
{
    Q_OBJECT
public:
    explicit COpticalCharacterReaderSegmentationTab1(QWidget* parent = nullptr);
    ~COpticalCharacterReaderSegmentationTab1() override;

    void updateData(CDetectorInfo* info, bool resultsOnly);
    void uploadData();
    void reloadString() override;
    // The character size as the detector holds it, which the character box
    // dragged on the image also sets.
    void showCharacterSize();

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
