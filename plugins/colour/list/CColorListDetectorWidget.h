/*
 * Declares the host between CColorTabHost and the select tab. The base class calls in through the
 * protected overrides, while the public slots take the tab's signals and the histogram data.
 */
#pragma once
// The colour list detector's tab host: colour selection and colour select tabs.

#include "ZK_global.h"
#include "CColorTabHost.h"

#include <Image.h>
#include <QWidget>

class CColorListDetectorSelectTab;
class CDetectorInfo;
class CTransformation;

class ZK_EXPORT CColorListDetectorWidget : public CColorTabHost
{
    Q_OBJECT
public:
    explicit CColorListDetectorWidget(QWidget* parent = nullptr);
    void reloadString() override;
    CColorListDetectorSelectTab* selectTab() const { return m_pSelectTab; }

public slots:
    void onDataTeach();
    void onDataChangedTab2();
    void updateHistogramCurveData(CDetectorInfo* info, CImage* image, CTransformation* pose);

protected:
    bool accepts(CDetectorInfo* info) const override;
    void updateTabs(CDetectorInfo* info, bool resultsOnly) override;
    void uploadTabs() override;
    void modelChanged(CDetectorInfo* info) override;
    void channelsChanged(CDetectorInfo* info) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // Set once in the constructor and not replaced later, so selectTab() can be used as soon as
    // the host is built.
    CColorListDetectorSelectTab* m_pSelectTab;
};
