#pragma once
#include "Dalvin_global.h"
#include <QWidget>

class CImageWidget;
class CCustomScrollArea;
class QComboBox;
class QLabel;

// The image pane: the image widget in a scroll area with the zoom choice.
// Zoom indices: 0 fit the image (the default: it follows the view's size),
// 1 fit the current detector, then 25 %, 50 %, 100 %, 200 %, 400 %, 800 %.
class DALVIN_EXPORT CImageWindow : public QWidget
{
    Q_OBJECT
public:
    explicit CImageWindow(QWidget* parent = nullptr);
    CImageWidget* imageWidget() const { return m_pImageWidget; }
    int currentZoomIndex() const;
    void setZoomIndex(int index);
    void setInfoText(const QString& text);
    // The zoom choices' texts in the current language.
    void retranslate();
    void applyZoom();
    // The part of the pane that shows the image (the scroll area's viewport).
    QWidget* imageViewport() const;
    // The pointer's position text and the zoom choice, for a window that shows
    // them in a bar of its own: the pane then gives all its height to the image.
    QList<QWidget*> controls() const;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    CImageWidget* m_pImageWidget;
    CCustomScrollArea* m_pScroll;
    QComboBox* m_pZoom;
    QLabel* m_pInfo;
};
