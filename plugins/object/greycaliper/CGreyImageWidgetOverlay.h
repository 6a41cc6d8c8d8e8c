#pragma once
// The grey-level detector's image overlay: the search region, and the selected
// (or unselected) pixels painted from the instance's overlay image.

#include "CRangeImageWidgetOverlay.h"

class QImage;

class QJ_EXPORT CGreyImageWidgetOverlay : public CRangeImageWidgetOverlay
{
    Q_OBJECT
public:
    explicit CGreyImageWidgetOverlay(const QString& name);
    CGreyImageWidgetOverlay();

    CImageWidgetOverlay* copy() override;
    void copyLater(CImageWidgetOverlay* other) override;
    // The address of the instance's overlay-image pointer (null forgets it).
    void setImageOverlay(QImage** image);
    QImage** imageOverlay() const { return m_ppImage; }
    void drawOverlay(QPainter* painter, int& mode) override;

protected:
    CRangeImageWidgetOverlay* createEmpty() const override;

private:
    QImage** m_ppImage = nullptr;
};
