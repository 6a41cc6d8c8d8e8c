/*
 * Declares a tab of four thresholds and three combos, whose edits are announced by signal and
 * reach the reader only through uploadData.
 */
#pragma once
// The barcode reader's "m_Structure" tab: edge thresholds, scan lines and the
// tolerances of the model. updateData, uploadData and the signals work as in
// the "m_Basic" tab.

#include "XW_global.h"

#include <ITranslatable.h>

#include <QWidget>

class CDetectorInfo;
class CSingleThreshold;
class CSingleThresholdF;
class QComboBox;
class QLabel;

class XW_EXPORT CBarCodeReaderDetectorStructureTab : public QWidget, public ITranslatable
{
    Q_OBJECT
public:
    explicit CBarCodeReaderDetectorStructureTab(QWidget* parent = nullptr);
    ~CBarCodeReaderDetectorStructureTab() override;

    // resultsOnly has no effect in this tab: the settings are copied into the widgets in either
    // case.
    void updateData(CDetectorInfo* detectorInfo, bool resultsOnly);
    void uploadData();
    void reloadString() override;

    CSingleThresholdF* measThreshWidget() const { return m_pMeasThresh; }
    CSingleThresholdF* measThreshAbsWidget() const { return m_pMeasThreshAbs; }
    CSingleThreshold* scanlinesWidget() const { return m_pScanlines; }
    CSingleThreshold* identicalWidget() const { return m_pIdentical; }
    // In these three combos the row number is the value stored in the reader, so items must not be
    // sorted, inserted or removed from outside.
    QComboBox* startStopList() const { return m_pStartStop; }
    QComboBox* slantedList() const { return m_pSlanted; }
    QComboBox* quietZoneList() const { return m_pQuietZone; }

signals:
    void dataChanged();
    // Emitted for an edit of any of the seven inputs, provided there is a current detector.
    void teachParamChanged();

public slots:
    void onDataChanged();

private:
    CSingleThresholdF* m_pMeasThresh;
    CSingleThresholdF* m_pMeasThreshAbs;
    // 0 is a valid entry here and in m_pIdentical and means that the reader chooses the number.
    CSingleThreshold* m_pScanlines;
    CSingleThreshold* m_pIdentical;
    QLabel* m_pStartStopLabel;
    QComboBox* m_pStartStop;
    QLabel* m_pSlantedLabel;
    QComboBox* m_pSlanted;
    QLabel* m_pQuietZoneLabel;
    QComboBox* m_pQuietZone;
    CDetectorInfo* m_pDetectorInfo = nullptr;
};
