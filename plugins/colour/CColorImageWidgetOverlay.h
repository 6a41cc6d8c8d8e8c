#pragma once
// Image overlays of the colour detectors: one search region, the result bar
// and the mask image the instance hands over. The three detectors' overlays
// differ only in their icon.

#include "ZK_global.h"

#include <CImageWidgetOverlay.h>

class ZK_EXPORT CColorImageWidgetOverlay : public CImageWidgetOverlay
{
    Q_OBJECT
public:
    ~CColorImageWidgetOverlay() override;

    QPixmap getIcon() override;
    bool hasToBeNumbered() override { return true; }
    using CImageWidgetOverlay::setResult;
    void setResult(double score, bool pass) override;
    using CImageWidgetOverlay::showROI;
    void showROI(int what, bool show) override;
    using CImageWidgetOverlay::setData;
    int setData(QByteArray data, int position) override;
    CImageWidgetOverlay* copy() override;
    void initializeROI() override;

protected:
    // withRegion: one search region coloured "Search_ROI_Color", iconic;
    // without: no region, not iconic (the start of a copy).
    CColorImageWidgetOverlay(const QString& id, const char* icon, bool withRegion);
    virtual CColorImageWidgetOverlay* createEmpty() const = 0;

private:
    const char* m_icon;
};
