#pragma once
// Image overlays of the colour detectors: one search region, the result bar
// and the mask image the instance hands over. The three detectors differ only
// in their icon.

#include "ZK_global.h"

#include <CImageWidgetOverlay.h>

#include <QColor>
#include <QPoint>

class CResultColor;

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

class ZK_EXPORT CColorValueImageWidgetOverlay : public CColorImageWidgetOverlay
{
    Q_OBJECT
public:
    explicit CColorValueImageWidgetOverlay(QString id);
    CColorValueImageWidgetOverlay();

protected:
    CColorImageWidgetOverlay* createEmpty() const override { return new CColorValueImageWidgetOverlay(); }
};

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
