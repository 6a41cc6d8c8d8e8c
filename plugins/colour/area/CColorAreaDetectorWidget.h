#pragma once
// The colour area detector's tab host: colour selection, colour select and basic tabs.

#include "ZK_global.h"
#include "CColorTabHost.h"

#include <Image.h>
#include <QWidget>

class CColorAreaDetectorBasicTab;
class CColorAreaDetectorSelectTab;
class CColorSelectionTab;
class CDetectorInfo;
class CTransformation;

class ZK_EXPORT CColorAreaDetectorWidget : public CColorTabHost
{
    Q_OBJECT
public:
    explicit CColorAreaDetectorWidget(QWidget* parent = nullptr);
    void reloadString() override;

    CColorSelectionTab* channelTab() const { return m_pColorSelectionTab; }
    CColorAreaDetectorSelectTab* selectTab() const { return m_pSelectTab; }
    CColorAreaDetectorBasicTab* basicTab() const { return m_pBasicTab; }

public slots:
    void onDataChangedTab2();
    void onDataChangedTab3();
    // After each run on this computer: the histogram dialog's curves from that image.
    void updateHistogram(CDetectorInfo* info, CImage* image, CTransformation* pose);

protected:
    bool accepts(CDetectorInfo* info) const override;
    void updateTabs(CDetectorInfo* info, bool resultsOnly) override;
    void uploadTabs() override;
    void modelChanged(CDetectorInfo* info) override;
    void channelsChanged(CDetectorInfo* info) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    CColorAreaDetectorSelectTab* m_pSelectTab;
    CColorAreaDetectorBasicTab* m_pBasicTab;
};
