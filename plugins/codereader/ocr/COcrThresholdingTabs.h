/*
 * Declares two QWidget pages that keep a pointer to the current CDetectorInfo, exchange values
 * with it through updateData and uploadData, and announce edits with dataChanged. The first page
 * holds the thresholding controls in an automatic and a manual group; the second holds the size,
 * orientation and selection controls. The getters hand out the live controls, not copies of their
 * values.
 */
#pragma once
// The OCR reader's two segmentation tabs for thresholding: the grey
// threshold, polarity, string length, morphology and overlay switches; and
// the expected character size, orientation and candidate selection.

#include "XW_global.h"

#include <ITranslatable.h>

#include <QWidget>

class CDetectorInfo;
class CDoubleThreshold;
class CSingleThreshold;
class CSingleThresholdF;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QSpinBox;

// QWidget must remain the first base, since Qt's meta-object compiler requires the QObject branch
// to come first.
class XW_EXPORT COCRSegmentationThresholding : public QWidget, public ITranslatable
{
    Q_OBJECT
public:
    explicit COCRSegmentationThresholding(QWidget* parent = nullptr);
    ~COCRSegmentationThresholding() override;

    void updateData(CDetectorInfo* info, bool resultsOnly);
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
    // Unlike the text model pages, these pages have no teachParamChanged, so a listener gets one
    // signal for whatever was edited.
    void dataChanged();

public slots:
    void onAutomaticThresholdclicked(bool checked);
    void onManualThresholdClicked(bool checked);

private:
    QList<QObject*> inputs() const;

    // Null until a detector info is stored; uses of it need a check.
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
    QComboBox* m_pMorphology;
    QCheckBox* m_pShowBox;
    QCheckBox* m_pShowSegmentation;
};

class XW_EXPORT COCRSegmentationThresholding2 : public QWidget, public ITranslatable
{
    Q_OBJECT
public:
    explicit COCRSegmentationThresholding2(QWidget* parent = nullptr);
    ~COCRSegmentationThresholding2() override;

    void updateData(CDetectorInfo* info, bool resultsOnly);
    void uploadData();
    void reloadString() override;

    CSingleThreshold* characterHeight() const { return m_pHeight; }
    CSingleThreshold* characterWidth() const { return m_pWidth; }
    QComboBox* orientationBox() const { return m_pOrientation; }
    // 0 height, 1 width, 2 area.
    CDoubleThreshold* selectionRange(int n) const { return m_pRange[n]; }
    // Takes the same index as selectionRange(), and neither getter checks it: only 0, 1 and 2 are
    // valid.
    QCheckBox* selectionActive(int n) const { return m_pActive[n]; }

signals:
    void dataChanged();

public slots:
    void onCharacterHeightSliderChanged();
    void onCharacterWidthSliderChanged();
    void onHeightSelectionActive(bool active);
    void onWidthSelectionActive(bool active);
    void onAreaSelectionActive(bool active);
    void onTextOrientationChanged(int row);

private:
    QList<QObject*> inputs() const;
    void resizeBox(bool height);

    CDetectorInfo* m_pDetectorInfo = nullptr;
    CSingleThreshold* m_pHeight;
    CSingleThreshold* m_pWidth;
    QLabel* m_pOrientationLabel;
    QComboBox* m_pOrientation;
    // The partitioning, intersection and border switches and the selection group have no getter,
    // so other classes cannot fetch them the way they fetch the ranges.
    QCheckBox* m_pPartitioning;
    QCheckBox* m_pIntersection;
    QGroupBox* m_pSelection;
    // Parallel to m_pRange: the same index means the same characteristic in both arrays, so a new
    // entry has to be added to both.
    QCheckBox* m_pActive[3];
    CDoubleThreshold* m_pRange[3];
    QCheckBox* m_pNoBorders;
};
