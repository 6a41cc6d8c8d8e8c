#pragma once
#include "Dalvin_global.h"
#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QPixmap>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QVector>

#include <memory>

class CRoi;
class CRoiUI;
class CImage;
class CResultBar;
class CAlignmentFrame;
class CTransformation;
class QMouseEvent;
class QPainter;
class QWidget;

// The image overlay of one detector: its regions (CRoiUI, owned by the
// overlay) and its result display on the image widget.
//
// Region bytes (getData/setData, the byte-array form), the layout of the
// region data inside every detector parameter block; all multi-byte values
// through CTarrow's big-endian converters, floats as IEEE-754 bit patterns:
//
//   offset size  field
//   0      1     n, number of regions (0..255)
//   then per region:
//   +0     1     shape code (high four bits: 0x00 rectangle, 0x10 circle,
//                0x20 ellipse, 0x30 free shape) | purpose (low four bits)
//   +1     4     centre column (float, image pixels)
//   +5     4     centre row (float)
//   +9     4     half width (float; circle: radius)
//   +13    4     half height (float; circle: the circle's angle member)
//   +17    4     angle (float, radians)
//   free shape only:
//   +21    2     mask rows r (1..4096)
//   +23    2     mask columns c (1..4096)
//   +25    r*c   mask cells, row by row (3 = inside)
//
// A rectangle, circle or ellipse entry is 21 bytes, a free-shape entry
// 25 + r*c. setData refuses a short or malformed list (logged): the regions
// stay as they were and the end of the data is returned, so that a caller
// reading on finds nothing. Regions beyond the overlay's own are created;
// surplus ones of the overlay stay.
//
// Region keys of the parameter map (getData/setData, the map form):
//   "ROI_Count"; per region i (0-based): "ROI<i>_Shape", "ROI<i>_Purpose",
//   "ROI<i>_CenterCol", "ROI<i>_CenterRow", "ROI<i>_HalfWidth",
//   "ROI<i>_HalfHeight", "ROI<i>_Angle" (radians), and for a free shape
//   "ROI<i>_Mask" = "<rows>x<cols>:<base64 cells>".
//
// Base members the plug-ins use (protected):
//   m_strName          overlay name, the detector id it was created with
//   m_ROIs             the region list (search region first)
//   m_pResultBar       result bar, null unless setResultBar() made one
//   m_nOverlayNumber   overlay number (0 detectors, 1 alignments)
//   m_nDetectorNumber  number of the detector in the job, shown on the regions
//   m_nUpdateTag       update tag passed to updateResult / updateOverlay
//   m_bActive, m_bEnabled  the overlay draws only while both are set
//   m_bIconic          regions drawn with the detector icon
//   m_OverlayMaskImage, m_bOverlayMaskShown, m_fOverlayRow, m_fOverlayCol,
//   m_nMaskOverlayType  the mask overlay image (8-bit indexed) and its origin
//   m_pImagePattern, m_Pattern  the taught pattern (planes and preview)
//   m_pParentWidget    the image widget the overlay is shown on
//   m_dScore, m_bPass  the last result given to updateResult
class DALVIN_EXPORT CImageWidgetOverlay : public QObject
{
    Q_OBJECT
public:
    explicit CImageWidgetOverlay(const QString& name = QString(), QObject* parent = nullptr);
    ~CImageWidgetOverlay() override;

    // --- virtual operations, in the contract's order ----------------------
protected:
    // Creates the overlay's result bar (the default: one bar).
    virtual void setResultBar();
public:
    virtual void mouseReleaseEvent(QMouseEvent* event);
protected:
    // The drawing pass paint() hands drawOverlay: the last result passed (or there is
    // none yet), or it failed. Passes 0 and 3, in which overlays draw no result picture
    // and forget it until the next run hands it again, are not used for the display:
    // a failed run's picture shows what made it fail.
    enum DrawPass { DrawPassed = 1, DrawFailed = 2 };
    // Draws the mask image, the regions, the result bar and the alignment frame.
    virtual void drawOverlay(QPainter* painter, int& pass);
public:
    virtual QPixmap getIcon();
    virtual bool hasToBeNumbered() = 0;
    virtual void setResult(int index, double value, bool pass);
    virtual void setResult(double value, bool pass) = 0;
    virtual void showROI(unsigned char what);
    virtual void showROI(int what, bool show) = 0;
    virtual void setShape(int index, unsigned char shape);
    virtual void moveRoi(unsigned char purpose, double x, double y, double angleDegrees, bool update);
    // Places region `index` as a result: rect in image pixels (centre at the
    // region centre, width 2 * half width), angle in degrees.
    virtual void setRoiParameters(int index, unsigned char shape, const QRectF& rect, const float& angleDegrees);
    virtual bool isTeachable();
    virtual QString getROINumber();
    virtual void setIcon(QPixmap icon);
    virtual int setData(QByteArray data, int position);
    // Refuses (-1, logged, nothing changed) a map whose region keys fail
    // checkRegionMap.
    virtual int setData(QMap<QString, QString>* map);
    // The region keys of a map, whoever reads them: "ROI_Count" a whole number
    // 0..255, a shape one of the four codes, a purpose 0..15, position, size
    // and angle finite within +-10^6, a mask "<rows>x<cols>:<base64>" of that
    // many cells (or empty). False names the key and its value in `why`.
    static bool checkRegionMap(const QMap<QString, QString>& map, QString* why);
    virtual int getData(QByteArray& data, int position);
    virtual int getData(QMap<QString, QString>* map);
    virtual void activate();
    virtual void deactivate();
    virtual void setROINumber(int index, float number);
    virtual void setROINumber(int number);
    virtual void setScale(float scale);
    virtual void setInitialScale(float scale);
    virtual void setParent(QWidget* parent);
    virtual void setROIFocus(bool focus);
    virtual void hideResultBar();
    virtual CImageWidgetOverlay* copy() = 0;
    virtual void copyResultBar(CImageWidgetOverlay* other);
    virtual void initializeROI() = 0;
    virtual void reset();
    virtual void setResultROI(int index, CRoi* roi, bool show);
    virtual void setResultROI(unsigned char purpose, bool show);
    virtual void setResultROI(CRoi* roi, bool show);
    virtual void setTransfroms(unsigned char purpose, double dx, double dy, double angleDegrees);
    virtual void setTransfroms(double dx, double dy, double angleDegrees);
    virtual void roi2CRoiUI(int index, int what);
    virtual void setTeachResult(bool taught);
    virtual void setFrameTransfroms(double x, double y, double angleDegrees);
    virtual void setPositionControl(unsigned char shape);
    virtual CResultBar* resultBar(int index = 0);
    virtual void showOverlay(int what, bool show);
    virtual CAlignmentFrame* getAlignmentFrame();
    virtual void moveRoisForTrasformation(CTransformation* pose);
    virtual void showResultBar(bool show);
    virtual void copyLater(CImageWidgetOverlay* other);

    // --- non-virtual services ----------------------------------------------
    // Creates the result bar(s) through setResultBar() unless there is one.
    void ensureResultBar() { if (!resultBar(0)) setResultBar(); }
    QString name() const { return m_strName; }
    void setName(const QString& name) { m_strName = name; }
    QList<CRoiUI*>& getROIs() { return m_ROIs; }
    // The boxes of the valid regions a person places (no result regions), in image pixels;
    // grabbable: only those a person can grab now (shown, editable, not disabled).
    QVector<QRectF> regionBoxes(bool grabbable = false) const;
    // Appends a region (the overlay owns it); editable regions can be moved,
    // resized and rotated by the user.
    void addROI(CRoiUI* roi, bool editable);
    void removeROI(int index);
    CRoiUI* roiAt(int index) const { return m_ROIs.value(index, nullptr); }
    void setIconic(bool iconic) { m_bIconic = iconic; }
    bool isIconic() const { return m_bIconic; }
    void enable(bool enabled);
    bool isEnabled() const { return m_bEnabled; }
    void setActive(bool active);
    bool isActive() const { return m_bActive; }
    int overlayNumber() const { return m_nOverlayNumber; }
    void setOverlayNumber(int number) { m_nOverlayNumber = number; }
    int detectorNumber() const { return m_nDetectorNumber; }
    float scale() const { return m_fScale; }
    // Places every region at the given rectangle (image pixels).
    void setInitialRect(bool reset, bool store);
    // Paints the overlay (the image widget calls it).
    void paint(QPainter* painter);
    QWidget* parentWidget() const { return m_pParentWidget; }

    // Mask overlay image: an 8-bit indexed image drawn over the image at
    // (column offset, row offset) image pixels.
    void setOverlayMaskImage(const QImage& image, bool shown);
    QImage getOverlayMaskImage() const { return m_OverlayMaskImage; }
    void setOverlayOffsets(float row, float column);
    void setMaskImageColorTable(const QVector<QRgb>& table, int type, bool shown);
    int getMaskOverlayType() const { return m_nMaskOverlayType; }
    void setMaskOverlayType(int type) { m_nMaskOverlayType = type; }

    // Pattern: the taught image part (planes, owned) and its preview.
    void setPatternImage(CImage* image);
    CImage* imagePattern() const { return m_pImagePattern; }
    QImage pattern() const { return m_Pattern; }
    void setPattern(const QImage& image);

    void showResultRoi(bool show);
    // The job's alignment (by name) missed the part on the run just shown:
    // the result is a fail and a note beside the first region says why.
    // An empty name clears the note.
    void setMissingAlignment(const QString& alignment);
    QString missingAlignment() const { return m_strMissingAlignment; }
    // The note drawn beside the first region: empty unless the job's
    // alignment still misses the part.
    QString missingAlignmentNote() const;
    double lastScore() const { return m_dScore; }
    bool lastPass() const { return m_bPass; }

    // Requests a repaint of the image widget (number, update code, what, index).
    void updateOverlay(int number = 0, int code = 0, int what = 15, int index = -1);
    void update(int code = 0);
    // Stores and shows a result: score, pass, the threshold range, the
    // detector number, the update tag and a kind (0 total result).
    void updateResult(double score, bool pass, QPair<int, int> range, int number, int tag, int kind);
    // Moves every region but the result regions by a pose (turn about the
    // image origin, then shift, in image pixels), without signals: the
    // instance's algorithm keeps its regions where they were taught.
    void moveRegionsByPose(const CTransformation& pose);
    // Shows every region but the result regions under the job's pose `to`,
    // having been shown under `from`: a region untouched since it was last
    // placed here is placed from where it was taught, so that going back to
    // no pose gives exactly the taught region (a move there and back in
    // steps drifts, and a saved job would store the drift).
    void placeRegionsUnderPose(const CTransformation& from, const CTransformation& to);
    // Rounds every region's place, size and angle to the 4-byte floats a saved
    // job holds, so that regions computed here (carried to a new taught place)
    // are searched in the session where a reopened job searches them.
    void roundRegionsToStoredForm();
    // Moves the regions of a purpose by an alignment displacement.
    void displaceOverlay(const QPointF& delta, double angleDegrees, int number, int tag, int code, int purpose);

public slots:
    void onPatternChanged();

signals:
    // Region signals carry the region's purpose code.
    void roiResized(unsigned char purpose);
    void roiResizeCompleted(unsigned char purpose);
    void shapeChangedByPurpose(unsigned char purpose);
    void overlayDataChanged(unsigned char purpose);
    void patternChanged();
    void repaintRequested();

protected:
    void drawResultBar(QPainter* painter);
    // Draws `bar` beside `region` (display pixels): to its right, moved where it
    // would cover another overlay's number or bar, inside the image shown.
    static void placeAndDrawBar(QPainter* painter, CResultBar* bar, const QRectF& region);
    void connectRoi(CRoiUI* roi);

    QString m_strName;
    QList<CRoiUI*> m_ROIs;
    CResultBar* m_pResultBar = nullptr;
    int m_nOverlayNumber = 0;
    int m_nDetectorNumber = 0;
    int m_nUpdateTag = 0;
    bool m_bActive = true;
    bool m_bEnabled = true;
    bool m_bIconic = false;
    bool m_bResultRoiShown = true;
    bool m_bResultBarShown = true;
    QImage m_OverlayMaskImage;
    bool m_bOverlayMaskShown = false;
    float m_fOverlayRow = 0.0f;
    float m_fOverlayCol = 0.0f;
    int m_nMaskOverlayType = -1;
    CImage* m_pImagePattern = nullptr;
    QImage m_Pattern;
    QWidget* m_pParentWidget = nullptr;
    QPixmap m_icon;
    float m_fScale = 1.0f;
    float m_fInitialScale = 1.0f;
    double m_dScore = 0.0;
    bool m_bPass = false;
    bool m_bHasResult = false;
    QPair<int, int> m_range{0, 100};
    QString m_strMissingAlignment;
    CAlignmentFrame* m_pAlignmentFrame = nullptr;
    QMap<int, float> m_roiNumbers;
    // Per region placed by placeRegionsUnderPose: its taught place and where
    // it was put. `exact`: taught place as shown, with no pose.
    struct TaughtPlace
    {
        std::shared_ptr<CRoi> taught;
        QRectF taughtRect, placedRect;
        float taughtAngle = 0.0f, placedAngle = 0.0f, scale = 0.0f;
        bool exact = false;
    };
    QHash<const CRoiUI*, TaughtPlace> m_taughtPlaces;

    friend class CImageWidget;
};
