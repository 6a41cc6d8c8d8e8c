/*
 * Hosts the parameter tab and overrides the steps of CColorTabHost that differ for this detector:
 * acceptance, refresh, upload and the reaction to a new model or channel choice.
 */
#pragma once
// The colour value detector's tab host: colour selection tab and parameter tab.

#include "ZK_global.h"
#include "CColorTabHost.h"

#include <QWidget>

class CColorValueDetectorParamTab;
class CDetectorInfo;

class ZK_EXPORT CColorValueDetectorWidget : public CColorTabHost
{
    Q_OBJECT
public:
    explicit CColorValueDetectorWidget(QWidget* parent = nullptr);
    void reloadString() override;
    CColorValueDetectorParamTab* paramTab() const { return m_pParamTab; }

public slots:
    void onParameterDataChanged();

protected:
    // True for colour value instances alone; modelChanged() relies on it.
    bool accepts(CDetectorInfo* info) const override;
    void updateTabs(CDetectorInfo* info, bool resultsOnly) override;
    void uploadTabs() override;
    void modelChanged(CDetectorInfo* info) override;
    void channelsChanged(CDetectorInfo* info) override;

private:
    CColorValueDetectorParamTab* m_pParamTab;
};
