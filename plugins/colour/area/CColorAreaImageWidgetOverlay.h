#pragma once

#include "ZK_global.h"
#include "CColorImageWidgetOverlay.h"

#include <CImageWidgetOverlay.h>

// Also draws the selected-pixel picture of the instance, reached through the
// address of the instance's picture pointer, so it always draws the current one.
class ZK_EXPORT CColorAreaImageWidgetOverlay : public CColorImageWidgetOverlay
{
    Q_OBJECT
public:
    explicit CColorAreaImageWidgetOverlay(QString id);
    CColorAreaImageWidgetOverlay();
    CImageWidgetOverlay* copy() override;
    void setImageOverlay(QImage** images);
    QImage** imageOverlay() const { return m_ppSelectionImage; }

protected:
    void drawOverlay(QPainter* painter, int& pass) override;
    CColorImageWidgetOverlay* createEmpty() const override { return new CColorAreaImageWidgetOverlay(); }

private:
    QImage** m_ppSelectionImage = nullptr;
};
