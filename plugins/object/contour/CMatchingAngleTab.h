/*
 * Declares the angle tab that the contour and correlation matchers share; a subclass picks the
 * variant through the constructor's flag.
 */
#pragma once

#include "CMatchingParamTab.h"
#include "QJ_global.h"

#include <QWidget>

class CDetectorInfo;
class CDoubleThresholdF;
class CMatchingDetectorInfo;
class CSingleThresholdF;

// Angle range and step (contour: also the minimum score, and changes teach again).
class QJ_EXPORT CMatchingAngleTab : public CMatchingParamTab
{
    Q_OBJECT
public:
    void updateData(CDetectorInfo* info, bool resultOnly) override;
    void uploadData() override;
    void reloadString() override;
    CDoubleThresholdF* angleRange() const { return m_pAngleRange; }
    CSingleThresholdF* angleStep() const { return m_pAngleStep; }
    CSingleThresholdF* minScore() const { return m_pMinScore; }

public slots:
    void onAngleRangeInverted(bool inverted);

protected:
    // Protected, so the tab exists only through a subclass that fixes the flag.
    CMatchingAngleTab(QWidget* parent, bool contour);

private:
    void writeAngles(CMatchingDetectorInfo* info);
    bool m_bContour;
    CSingleThresholdF* m_pAngleStep;
    // Stays null unless the tab was built for contour, so callers of minScore() must allow for
    // null.
    CSingleThresholdF* m_pMinScore = nullptr;
    CDoubleThresholdF* m_pAngleRange;
};
