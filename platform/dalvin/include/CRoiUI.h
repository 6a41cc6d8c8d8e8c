#pragma once
#include "Dalvin_global.h"
#include <QColor>
#include <QObject>
#include <QPixmap>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

class CRoi;
class QPainter;

// One editable region on the image.
//
// Shape codes (ROI shape code): 0x00 rectangle, 0x10 circle, 0x20 ellipse,
// 0x30 free shape (rectangle with a cell mask, value 3 = inside).
// Purpose codes as CRoi: 0 unspecified/teach role of the alignment, 1 search,
// 2 teach, 3 position control / result, 4 result.
//
// Geometry is kept in display units at the region's current scale (the
// zoom): an image point (row, column) is shown at
// ((column + 0.5) * scale, (row + 0.5) * scale); getRect() is the unrotated
// rectangle around the centre, angle() the rotation in degrees
// (counter-clockwise on screen, the CRoi angle in degrees).
// getROI() is the region's CRoi of the matching shape; setROICordinates()
// writes the display geometry into it (the plug-ins may then move the CRoi,
// for example by TransformInverse, without changing what is displayed).
//
// Signals: geometryChanged() while the user edits; editFinished(kind) when a
// mouse edit ends (0 move, 1 resize, 2 rotate).
class DALVIN_EXPORT CRoiUI : public QObject
{
    Q_OBJECT
public:
    explicit CRoiUI(unsigned char purpose = 1, unsigned char shape = 0, bool directed = false, QObject* parent = nullptr);
    ~CRoiUI() override;

    unsigned char getPurpose() const { return m_ucPurpose; }
    void setPurpose(unsigned char purpose);
    unsigned char getShape() const { return m_ucShape; }
    // Changes the shape; the CRoi is rebuilt (a free shape gets a full mask).
    void setShape(unsigned char shape);
    bool isDirected() const { return m_bDirected; }

    CRoi* getROI() const { return m_pRoi; }
    // Writes the displayed geometry into the CRoi.
    void setROICordinates();
    // Sets the displayed geometry from a CRoi in image coordinates (shape follows the CRoi).
    void setFromRoi(const CRoi* roi);

    // Display geometry.
    void setRoiUICordinates(const QRectF& rect, float angleDegrees, bool update = true);
    QRectF getRect() const { return m_rect; }
    QPointF getCenter() const { return m_rect.center(); }
    QSizeF getRoiUISize() const { return m_rect.size(); }
    float angle() const { return m_fAngle; }
    void rotate(float angleDegrees);
    // Moves the centre to (x, y) display units.
    void moveTo(const QPointF& center);
    // Displaces by (dx, dy) display units and turns by angle degrees (alignment).
    void setTransfroms(double dx, double dy, double angleDegrees);
    // The polygon of the region on the widget (rotated rectangle corners).
    QPolygonF mappedPolygon() const;
    // Bounding rectangle of the region on the widget.
    QRectF mappedRect() const;

    float getCurrentScale() const { return m_fScale; }
    // Rescales the display geometry to a new zoom.
    void setScale(float scale);
    void setInitialRect(bool reset, bool store);
    QRectF initialRect() const { return m_initialRect; }
    void setInitialScale(float scale) { m_fInitialScale = scale; }
    float getInitialScale() const { return m_fInitialScale; }
    void setBoundaryRect(const QRectF& rect) { m_boundary = rect; }
    QRectF boundaryRect() const { return m_boundary; }
    // A region with a non-empty size.
    bool isValid() const;

    // Display state.
    void setROIColor(const QColor& color);
    QColor roiColor() const { return m_color; }
    void showRoi(bool show);
    bool isShown() const { return m_bShown; }
    void setROIFocus(bool focus);
    bool hasFocus() const { return m_bFocus; }
    void setRotatable(bool rotatable) { m_bRotatable = rotatable; }
    bool isRotatable() const { return m_bRotatable; }
    void setEditable(bool editable) { m_bEditable = editable; }
    bool isEditable() const { return m_bEditable; }
    void disableROI(bool disable);
    bool isDisabled() const { return m_bDisabled; }
    // A result region: drawn as found by a run, not editable.
    void setResultROI(bool result);
    void setResultROI(const CRoi* roi, bool show);
    bool isResultROI() const { return m_bResult; }
    void setAlignedROI(bool aligned) { m_bAligned = aligned; }
    bool isAlignedROI() const { return m_bAligned; }
    void setTeachFailed(bool failed);
    void setCenterCrossed(bool crossed);
    void showOnPass(bool onlyOnPass) { m_bShowOnPass = onlyOnPass; }
    void setIcon(const QPixmap& icon) { m_icon = icon; }
    void setNumber(const QString& number) { m_strNumber = number; }
    QString number() const { return m_strNumber; }

    void drawROI(QPainter* painter, bool pass = true);
    // Hit test on the widget: 0 none, 1 inside (move), 2 resize handle,
    // 3 rotation handle.
    int hitTest(const QPointF& point) const;
    // Resize handle index at a point (0..7), -1 none.
    int handleAt(const QPointF& point) const;
    // How far `point` lies from the centre of the handle hitTest finds there
    // (rotation or resize); where regions' handles overlap, the nearest is taken.
    double handleDistance(const QPointF& point) const;
    // Where the rotation handle is drawn and grabbed: above the region, or inside or
    // below it where above lies outside the view.
    QPointF rotateKnob() const;
    // Moves handle `handle` to `point` (widget coordinates) keeping the
    // opposite side fixed.
    void dragHandle(int handle, const QPointF& point);

    // A new region with the same shape, purpose, geometry, mask and colour.
    CRoiUI* copy() const;

signals:
    void geometryChanged();
    void editFinished(int kind);

private:
    double rotateKnobY() const;
    void rebuildRoi();
    QPointF toLocal(const QPointF& p) const;
    QPointF fromLocal(const QPointF& p) const;

    unsigned char m_ucPurpose;
    unsigned char m_ucShape;
    bool m_bDirected;
    CRoi* m_pRoi = nullptr;
    QRectF m_rect;
    float m_fAngle = 0.0f;
    float m_fScale = 1.0f;
    float m_fInitialScale = 1.0f;
    QRectF m_initialRect;
    QRectF m_boundary;
    QColor m_color = QColor(0, 160, 255);
    bool m_bShown = true, m_bFocus = false, m_bRotatable = true, m_bEditable = true, m_bDisabled = false;
    bool m_bResult = false, m_bAligned = false, m_bTeachFailed = false, m_bCenterCrossed = false, m_bShowOnPass = false;
    QPixmap m_icon;
    QString m_strNumber;
};
