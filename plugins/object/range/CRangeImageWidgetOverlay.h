#pragma once

#include "QJ_global.h"

#include <CImageWidgetOverlay.h>

#include <QString>

class QJ_EXPORT CRangeImageWidgetOverlay : public CImageWidgetOverlay
{
    Q_OBJECT
public:
    ~CRangeImageWidgetOverlay() override;

    QPixmap getIcon() override;
    bool hasToBeNumbered() override;
    void setResult(double value, bool pass) override;
    void showROI(int what, bool show) override;
    using CImageWidgetOverlay::setResult;
    using CImageWidgetOverlay::showROI;
    int setData(QByteArray data, int position) override;
    using CImageWidgetOverlay::setData;
    CImageWidgetOverlay* copy() override;
    void initializeROI() override;

protected:
    // withRegion: one search region coloured "Search_ROI_Color", drawn as
    // icon; without: no region, not iconic (the start of a copy).
    CRangeImageWidgetOverlay(const QString& name, const char* icon, bool withRegion);
    // A new empty overlay of the concrete class.
    virtual CRangeImageWidgetOverlay* createEmpty() const = 0;

private:
    const char* m_icon;
};
