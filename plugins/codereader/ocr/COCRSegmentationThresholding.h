/*
 * Declares a settings page that a surrounding page drives: updateData fills it from a detector,
 * dataChanged reports an edit, and uploadData then stores the controls. The accessors hand out the
 * controls themselves, which remain children of the page.
 */
#pragma once
// The OCR reader's first segmentation tab for thresholding: the automatic or
// manual grey threshold, polarity, string length, morphology and the overlay
// switches.

#include "XW_global.h"

#include <ITranslatable.h>

#include <QWidget>

class CDetectorInfo;
class CDoubleThreshold;
class CSingleThresholdF;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QSpinBox;

class XW_EXPORT COCRSegmentationThresholding : public QWidget, public ITranslatable
{
    Q_OBJECT
public:
    explicit COCRSegmentationThresholding(QWidget* parent = nullptr);
    ~COCRSegmentationThresholding() override;

    void updateData(CDetectorInfo* info, bool resultsOnly);
    // Takes no detector: it writes to the one that is current at the time of the call.
    void uploadData();
    void reloadString() override;

    QGroupBox* automaticGroup() const { return m_pAuto; }
    QGroupBox* manualGroup() const { return m_pManual; }
    CSingleThresholdF* correctionFactor() const { return m_pFactor; }
    CDoubleThreshold* threshold() const { return m_pThreshold; }
    QComboBox* polarityBox() const { return m_pPolarity; }
    QSpinBox* lengthBox() const { return m_pLength; }
    QComboBox* morphologyBox() const { return m_pMorphology; }
    QCheckBox* characterBoxSwitch() const { return m_pShowBox; }
    QCheckBox* segmentationSwitch() const { return m_pShowSegmentation; }

signals:
    void dataChanged();

public slots:
    // Each slot sets the other group to the opposite state before it emits dataChanged, so a
    // listener that uploads at once reads a consistent pair.
    void onAutomaticThresholdclicked(bool checked);
    void onManualThresholdClicked(bool checked);

private:
    QList<QObject*> inputs() const;

    CDetectorInfo* m_pDetectorInfo = nullptr;
    QGroupBox* m_pAuto;
    QGroupBox* m_pManual;
    CSingleThresholdF* m_pFactor;
    CDoubleThreshold* m_pThreshold;
    QLabel* m_pPolarityLabel;
    QComboBox* m_pPolarity;
    QLabel* m_pLengthLabel;
    QSpinBox* m_pLength;
    QLabel* m_pMorphologyLabel;
    // The index is the size itself, with 0 for off.
    QComboBox* m_pMorphology;
    QCheckBox* m_pShowBox;
    QCheckBox* m_pShowSegmentation;
};
