/*
 * Holds the controls for the shape matcher's settings; updateData fills them from the detector it
 * is given and uploadData stores them in the current one.
 */
#pragma once

#include "CMatchingParamTab.h"
#include "QJ_global.h"

#include <QWidget>

class CDetectorInfo;
class CDoubleThresholdF;
class CSingleThreshold;
class CSingleThresholdF;
class QComboBox;
class QLabel;

// Contour Processing II: scale range and step, pyramid levels (overlap,
// greediness and sub-pixel are kept but not shown).
class QJ_EXPORT CCountourDetectorParamTab2 : public CMatchingParamTab
{
    Q_OBJECT
public:
    explicit CCountourDetectorParamTab2(QWidget* parent = nullptr);
    void updateData(CDetectorInfo* info, bool resultOnly) override;
    void uploadData() override;
    void reloadString() override;
    CSingleThreshold* levels() const { return m_pLevels; }
    CDoubleThresholdF* scaleRange() const { return m_pScaleRange; }

public slots:
    // Stands between the level control and the teach signal: a manual count of 1 must be accepted
    // first, otherwise the stored count returns.
    void onNumLevelChanged();

private:
    QLabel* m_pSubPixelLabel;
    QComboBox* m_pSubPixel;
    CSingleThresholdF* m_pScaleStep;
    CSingleThresholdF* m_pOverlap;
    CSingleThresholdF* m_pGreediness;
    CSingleThreshold* m_pLevels;
    CDoubleThresholdF* m_pScaleRange;
};
