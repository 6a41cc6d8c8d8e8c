#pragma once
#include "Dalvin_global.h"
#include <QWidget>

class CImageWidget;
class CCustomScrollArea;
class QComboBox;
class QLabel;

// The image pane: the image widget in a scroll area with the zoom choice.
// Zoom indices: 0 fit the image, 1 fit the current detector, then 25 %,
// 50 %, 100 % (the default), 200 %, 400 %, 800 %.
class DALVIN_EXPORT CImageWindow : public QWidget
{
    Q_OBJECT
public:
    explicit CImageWindow(QWidget* parent = nullptr);
    CImageWidget* imageWidget() const { return m_pImageWidget; }
    int currentZoomIndex() const;
    void setZoomIndex(int index);
    void setInfoText(const QString& text);
    void applyZoom();

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    CImageWidget* m_pImageWidget;
    CCustomScrollArea* m_pScroll;
    QComboBox* m_pZoom;
    QLabel* m_pInfo;
};
