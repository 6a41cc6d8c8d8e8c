#pragma once
#include "Dalvin_global.h"
#include <QImage>
#include <QList>
#include <QPointer>
#include <QWidget>

class CImageWidgetOverlay;
class CRoiUI;

// Shows the sensor image at a zoom with every detector's overlay on it.
// Display coordinates: image point (row, column) is drawn at
// ((column + 0.5) * zoom, (row + 0.5) * zoom); the image occupies
// (0, 0) .. (width * zoom, height * zoom). Overlays and regions work in display
// coordinates; the widget shows display point (0, 0) at displayOrigin(), which is
// further in when regions reach before the image's top or left edge.
//
// The focus overlay (the current detector's) is drawn on top; its editable
// regions can be moved (drag inside), resized (drag a corner or edge handle)
// and rotated (drag the round handle above the region). During a resize the
// overlay emits roiResized(purpose); when the mouse is released it emits
// roiResizeCompleted(purpose) after a resize and overlayDataChanged(purpose)
// after any edit.
class DALVIN_EXPORT CImageWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CImageWidget(QWidget* parent = nullptr);
    ~CImageWidget() override;

    void setImage(const QImage& image);
    QImage image() const { return m_image; }
    double zoom() const { return m_dZoom; }
    void setZoom(double zoom);

    // Image point -> display point and back.
    QPointF imageToDisplay(double row, double column) const;
    void displayToImage(const QPointF& p, double& row, double& column) const;

    // Registers an overlay (not owned) under a name; shown or hidden. An
    // overlay already registered is only re-shown. The overlay gets this
    // widget as parent widget and the current zoom as scale.
    void addOverLay(CImageWidgetOverlay* overlay, const QString& name, bool show);
    void addAlignementOverlay(CImageWidgetOverlay* overlay, const QString& name);
    void removeOverlay(CImageWidgetOverlay* overlay);
    void clearOverlays();
    QList<CImageWidgetOverlay*> overlays() const;
    // The overlay whose regions the user edits (null: none).
    void setFocusOverlay(CImageWidgetOverlay* overlay);
    CImageWidgetOverlay* focusOverlay() const;

    // Gives region `index` of the focus overlay a new shape code; emits the
    // overlay's shapeChangedByPurpose(purpose).
    void changeROIShape(unsigned char shape, int index);
    void changeROIShapeAlignment(unsigned char shape, int index);
    // Shows the regions of the overlay after its properties changed.
    void showOverlayProperties(CImageWidgetOverlay* overlay);
    // Zooms so that region `index` of overlay `which` (0: the focus overlay)
    // fills the view; index -1: all its regions.
    void fitDetector(int which, int index);

    // 0: normal region editing; 1: the next click goes to the current
    // detector's setPipetteValue(point, grey value).
    void setUIFunction(int function);
    int uiFunction() const { return m_nUIFunction; }

    QSize sizeHint() const override;
    // Sizes the view to its content again where regions were carried beyond the image or
    // back onto it (an edit's end, a run's pose), telling of it with contentResized.
    void refitContent();
    // The image united with the regions of the shown overlays, in image pixels: it
    // reaches beyond the image on every side a region does.
    QRectF contentRect() const;
    QSizeF contentSize() const;
    // Room in display pixels beyond the content for the handles of regions on its
    // edge: the width and height of the widget are the content's times the zoom plus this.
    QSize contentMargin() const;
    // Where display point (0, 0) stands in the widget: (0, 0) unless regions reach
    // before the image's top or left edge. It follows the content when the widget is
    // sized to it (image, zoom, overlays, the end of an edit), not during a drag.
    QPointF displayOrigin() const { return m_origin; }
    // What the status line shows of the pixel at (row, column): the grey value of a grey
    // image, red, green and blue of a colour one; empty off the image.
    QString pixelText(double row, double column) const;
    static constexpr int kHandleMargin = 7;

signals:
    void mousePositionChanged(QPointF imagePoint, int value);
    void zoomChanged(double zoom);
    void fitRequested(QRectF displayRect);
    // A region went beyond the image or back onto it: the view's size changed,
    // and the display origin moved by originShift widget pixels.
    void contentResized(QPointF originShift);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    int pixelValue(double row, double column) const;
    QMargins contentMargins() const;
    QPointF contentOrigin() const;
    // Sizes the widget to the content and places the display origin.
    void fitContent();
    void rereadMousePosition();
    QImage m_image;
    double m_dZoom = 1.0;
    QPointF m_origin;
    QList<QPointer<CImageWidgetOverlay>> m_overlays;
    QList<bool> m_shown;
    QPointer<CImageWidgetOverlay> m_focus;
    int m_nUIFunction = 0;
    // Edit in progress.
    CRoiUI* m_pEditRoi = nullptr;
    int m_nEditKind = 0; // 0 none, 1 move, 2 resize, 3 rotate
    int m_nHandle = -1;
    QPointF m_pressPos;
    QPointF m_startCenter;
    float m_fStartAngle = 0;
    // Where the mouse last was in the widget.
    QPoint m_mousePos;
    bool m_bMouseSeen = false;
};
