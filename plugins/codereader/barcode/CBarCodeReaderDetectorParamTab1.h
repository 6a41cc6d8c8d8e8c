/*
 * Declares a tab of six float thresholds and one check box that keeps no pointer to the detector:
 * updateData gets it as an argument, and uploadData looks up the current reader on each call.
 */
#pragma once
// The barcode reader's "m_Bars" tab: element size, height and orientation
// of the bar-code model. updateData, uploadData and the signals work as in
// the "m_Basic" tab.

#include "XW_global.h"

#include <ITranslatable.h>

#include <QWidget>

class CDetectorInfo;
class CSingleThresholdF;
class QCheckBox;

class XW_EXPORT CBarCodeReaderDetectorParamTab1 : public QWidget, public ITranslatable
{
    Q_OBJECT
public:
    explicit CBarCodeReaderDetectorParamTab1(QWidget* parent = nullptr);
    ~CBarCodeReaderDetectorParamTab1() override;

    void updateData(CDetectorInfo* detectorInfo, bool resultsOnly);
    void uploadData();
    void reloadString() override;

    // The getters hand out the tab's own child widgets; callers must not delete them.
    CSingleThresholdF* sizeMinWidget() const { return m_pSizeMin; }
    CSingleThresholdF* sizeMaxWidget() const { return m_pSizeMax; }
    CSingleThresholdF* heightMinWidget() const { return m_pHeightMin; }
    QCheckBox* defaultHeightBox() const { return m_pDefaultHeight; }
    CSingleThresholdF* orientationWidget() const { return m_pOrientation; }
    CSingleThresholdF* orientationTolWidget() const { return m_pOrientationTol; }
    CSingleThresholdF* maxDiffOrientWidget() const { return m_pMaxDiffOrient; }

signals:
    void dataChanged();
    // Tells the listener to fetch the edit with uploadData and then teach; until that call the
    // reader still holds the old values.
    void teachParamChanged();

public slots:
    void onDataChanged();
    void onDefaultMinHeight(bool on);

private:
    CSingleThresholdF* m_pSizeMin;
    CSingleThresholdF* m_pSizeMax;
    // Counts only while m_pDefaultHeight is not ticked; otherwise uploadData stores -1 in its
    // place.
    CSingleThresholdF* m_pHeightMin;
    QCheckBox* m_pDefaultHeight;
    CSingleThresholdF* m_pOrientation;
    CSingleThresholdF* m_pOrientationTol;
    CSingleThresholdF* m_pMaxDiffOrient;
};
