#pragma once

#include "ZK_global.h"
#include "CColorImageWidgetOverlay.h"

#include <CImageWidgetOverlay.h>
#include <QColor>
#include <QPoint>

class CResultColor;

// Also draws a swatch of the result colour with the result number beside its region.
class ZK_EXPORT CColorListImageWidgetOverlay : public CColorImageWidgetOverlay
{
    Q_OBJECT
public:
    explicit CColorListImageWidgetOverlay(QString id);
    CColorListImageWidgetOverlay();
    ~CColorListImageWidgetOverlay() override;
    using CColorImageWidgetOverlay::showROI;
    void showROI(int what, bool show) override;
    CImageWidgetOverlay* copy() override;
    void initializeROI() override;
    void showResultBar(bool show) override;
    void showResultColor(bool show);
    CResultColor* resultColor() const { return m_pResultColor; }
    // Where the swatch goes beside a region drawn at rect.
    static QPoint swatchPosition(const QRectF& rect);

signals:
    void updateResultColor(QColor color);
    void updateResultNumber(int number);

public slots:
    void setResultColor(QColor color);
    void setResultNumber(int number);

protected:
    void drawOverlay(QPainter* painter, int& pass) override;
    CColorImageWidgetOverlay* createEmpty() const override { return new CColorListImageWidgetOverlay(); }

private:
    CResultColor* m_pResultColor;
};
