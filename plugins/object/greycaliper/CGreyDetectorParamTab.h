#pragma once
// The grey-level detector's parameter tab: the range detectors' tab with a grey
// range and an overlay-image choice.

#include "CRangeDetectorParamTab.h"

class CDoubleThreshold;

class QJ_EXPORT CGreyDetectorParamTab : public CRangeDetectorParamTab
{
    Q_OBJECT
public:
    explicit CGreyDetectorParamTab(QWidget* parent = nullptr);

    // Logs the score for the result bar, then fills the range tab's widgets and the grey ones.
    void updateData(CDetectorInfo* info, bool resultOnly) override;
    // The grey widgets from the instance (signals blocked), and back.
    void updateGreyData(CDetectorInfo* info, bool resultOnly);
    void uploadGreyData();
    void reloadString() override;

    CDoubleThreshold* greyRangeWidget() const { return m_pGreyRange; }
    QComboBox* overlayList() const { return m_pOverlay; }

public slots:
    void onDataChanged();
    void onGrayRangeInverted(bool invert);
    void onGrayOverlayChanged(int index);

private:
    CDoubleThreshold* m_pGreyRange = nullptr;
    QLabel* m_pOverlayLabel = nullptr;
    QComboBox* m_pOverlay = nullptr;
};
