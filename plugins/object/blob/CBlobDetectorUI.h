/*
 * Declares four cooperating Qt classes that connect a blob detector instance to the user. The tab
 * host binds one CDetectorInfo through updateData and hands it to its pages. A page that reports
 * dataChanged gets its uploadData called and the detector runs again, after which the pages are
 * refreshed with results only. The overlay and the result widget hold their own raw pointers to a
 * detector, set separately from the tab host's. Those pointers carry no ownership, so the host has
 * to be released with disconnectInfo before its instance is deleted. The tool entry supplies the
 * host and the result view through two factory overrides.
 */
#pragma once
// The blob detector's user-facing side: the image overlay, the tab host with
// its binarization and filter tabs, the result widget and the tool entry.

#include "QJ_global.h"
#include "CRangeDetectorUI.h"

#include <CKitToolEntry.h>
#include <CResultUI.h>
#include <ITranslatable.h>

#include <QImage>
#include <QWidget>

#include <memory>

class CSidePanelLayout;

// Forward declarations are enough because these types appear below only as pointers; code that
// calls into a tab must include that tab's own header.
class CChannelSelectionTab;
class CColorDisplayHistogram;
class CDetectorInfo;
class CDtc_Blob;
class CImage;
class CTransformation;
class CDoubleThreshold;
class CSingleThresholdF;
class QCheckBox;
class QGroupBox;
class QComboBox;
class QLabel;
class QPushButton;
class QLineEdit;
class QSpinBox;
class QDoubleSpinBox;
class QTabWidget;
class QTableWidget;
class CBlobDetectorCircle1Tab;
class CBlobDetectorEllipse2Tab;
class CBlobDetectorDent1Tab;
class CBlobDetectorFilterTab;
class CBlobDetectorSortingTab;
class CBlobDetectorRectangle2Tab;
class CBlobDetectorRectangle3Tab;
class CBlobDetectorRectangle5Tab;
class CBlobDetectorTest1Tab;
class CBlobDetectorTest2Tab;

// --- overlay ------------------------------------------------------------------------------------

// One search region; the result image of the overlay mode is drawn over the
// image at the algorithm's overlay origin.
class QJ_EXPORT CBlobImageWidgetOverlay : public CRangeImageWidgetOverlay
{
    Q_OBJECT
public:
    // A shape fitted to one blob, in image pixels; angle in radians.
    struct FittedShape
    {
        int group; // 0 Rectangle1 .. 6 Ellipse2 (Dent1 has no shape)
        unsigned char shapeCode; // 0x00 rectangle, 0x10 circle, 0x20 ellipse
        float row, column, height, width, angle;
        bool directed;
    };

    explicit CBlobImageWidgetOverlay(const QString& name);

    void setBlobOverlayResultImage(const QImage& image);
    QImage blobOverlayResultImage() const { return m_ResultImage; }
    // Stores only the address. The class declares no destructor that would delete it, so the
    // algorithm must outlive this overlay or be replaced by null first.
    void setCurrentDetectorInstance(CDtc_Blob* algorithm) { m_pAlgorithm = algorithm; }
    CDtc_Blob* currentDetectorInstance() const { return m_pAlgorithm; }
    void setCenterCrossed(bool on);
    bool centerCrossed() const { return m_bCenterCrossed; }
    // The current scale of the search region; 0 without one.
    float getZoomFactor() const;
    // Whether the fitted shapes are drawn (hides the base's region flag).
    void showResultRoi(bool show) { m_bShowResultRoi = show; }
    bool resultRoiShown() const { return m_bShowResultRoi; }
    // Both overloads are overridden together; declaring only one of them would hide the other for
    // callers that use this class's type.
    void showROI(unsigned char flags) override;
    void showROI(int what, bool show) override;
    CImageWidgetOverlay* copy() override;

    // What drawOverlay draws of the last result: the shapes of the groups
    // that are switched on, or, with no shape group on and a centre of
    // gravity feature on, a cross per blob (x column, y row, image pixels).
    QList<FittedShape> fittedShapes() const;
    QList<QPointF> gravityCrosses() const;

signals:
    void blobOverlayResultImageChanged(const QImage& image);

protected:
    // The flag has no default value, so a call with just a name picks the public constructor, and
    // this one stays limited to the class and its subclasses.
    CBlobImageWidgetOverlay(const QString& name, bool withRegion);
    CRangeImageWidgetOverlay* createEmpty() const override;
    void drawOverlay(QPainter* painter, int& drawMode) override;
    void initializeROI() override;

private:
    bool shapeGroupOn(int group) const;
    QImage m_ResultImage;
    // Null until setCurrentDetectorInstance is called, so currentDetectorInstance can return null
    // and its callers have to check.
    CDtc_Blob* m_pAlgorithm = nullptr;
    bool m_bCenterCrossed = false;
    bool m_bShowResultRoi = true;
};

// --- binarization tab ---------------------------------------------------------------------------

class QJ_EXPORT CBlobDetectorBinarizationTab : public QWidget, public ITranslatable
{
    Q_OBJECT
public:
    explicit CBlobDetectorBinarizationTab(QWidget* parent = nullptr);
    // Must be defined where CSidePanelLayout is a complete type, because m_pSides deletes one.
    // Defaulting the destructor in this header would break the build for files that see only the
    // forward declaration.
    ~CBlobDetectorBinarizationTab() override;

    // Fills the widgets from the instance with their signals blocked; never writes.
    void updateData(CDetectorInfo* info, bool resultOnly);
    // Writes the widgets into the current detector of the active job.
    void uploadData();
    // The tab host does not forward its own reloadString to this one; the host renames nothing but
    // the tab titles.
    void reloadString() override;
    // The tab host calls this from its showEvent and hideHistogram from its hideEvent, so the
    // histogram follows the visibility of the whole host and not that of this single page.
    void restoreHistogram();
    void hideHistogram();
    // The tab host passes new curve data directly through this pointer, without involving
    // updateData, so it has to be valid as soon as the tab is constructed.
    CColorDisplayHistogram* histogram() const { return m_pHistogram; }

    QComboBox* thresholdTypeList() const { return m_pType; }
    CDoubleThreshold* absoluteRange() const { return m_pAbsolute; }
    CDoubleThreshold* relativeRange() const { return m_pRelative; }
    QComboBox* referenceDetectorList() const { return m_pReference; }
    QLineEdit* referenceValueField() const { return m_pReferenceValue; }
    // Only 0 selects the minimum field; every other value gives the maximum. So appliedField(0) is
    // the minimum, while appliedField(1) and also appliedField(2) are the maximum. computedField
    // follows the same rule.
    QLineEdit* appliedField(int which) const { return which == 0 ? m_pAppliedMin : m_pAppliedMax; }
    QLineEdit* computedField(int which) const { return which == 0 ? m_pComputedMin : m_pComputedMax; }
    QComboBox* polarityList() const { return m_pPolarity; }
    CSingleThresholdF* correctionFactor() const { return m_pCorrection; }
    QCheckBox* borderBlobBox() const { return m_pBorder; }
    QPushButton* pipetteButton() const { return m_pPipette; }
    QComboBox* shapeList() const { return m_pShape; }
    QPushButton* editMaskButton() const { return m_pEditMask; }
    QComboBox* overlayList() const { return m_pOverlay; }
    QPushButton* histogramButton() const { return m_pHistogramButton; }
    QWidget* absolutePage() const { return m_pAbsolutePage; }
    QWidget* relativePage() const { return m_pRelativePage; }
    QWidget* dynamicPage() const { return m_pDynamicPage; }
    QGroupBox* thresholdGroup() const { return m_pGroup; }

signals:
    // The tab host answers by calling uploadData on this tab, marking the job as changed and
    // executing the detector. Emitting it while updateData fills the widgets would start a run
    // whose completion refreshes the widgets again, which is why that method blocks their signals.
    void dataChanged();

public slots:
    void onThresholdTypeChanged(int index);
    void onReferenceDetectorChanged(int index);
    void setThresholdType(int type, bool select = false);
    void onPipetteButtonClicked();
    void onShapeChanged();
    void onEditMask();
    void onHistogram();
    void onOverlayChanged(int index);

protected slots:
    void updateHistogramData();
    void onHistValueChanged(int which, int channel, int low, int high, bool invert);

public slots:
    // Connected by the tab host to the filter tab's showFilterDefectWarning signal, so a condition
    // noticed on one page is answered on this one without the two tabs knowing each other.
    void onShowFilterDefectWarning();

    QSize minimumSizeHint() const override;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void fillReferenceDetectors();
    void updateReferenceToolTip();
    void fillOverlayModes(bool withSearchRegion, int mode);
    void information(const char* key);
    // The widget pointers from here on have no initializer, so the constructor has to set each of
    // them before an accessor or slot can use it.
    QComboBox* m_pType;
    QGroupBox* m_pGroup;
    CDoubleThreshold* m_pAbsolute;
    QPushButton* m_pPipette;
    CDoubleThreshold* m_pRelative;
    QLabel* m_pReferenceLabel;
    QComboBox* m_pReference;
    QLabel* m_pReferenceValueLabel;
    QLineEdit* m_pReferenceValue;
    QLabel* m_pAppliedLabel;
    QLineEdit* m_pAppliedMin;
    QLineEdit* m_pAppliedMax;
    QLabel* m_pPolarityLabel;
    QComboBox* m_pPolarity;
    QLabel* m_pComputedLabel;
    QLineEdit* m_pComputedMin;
    QLineEdit* m_pComputedMax;
    CSingleThresholdF* m_pCorrection;
    QCheckBox* m_pBorder;
    QLabel* m_pShapeLabel;
    QComboBox* m_pShape;
    QPushButton* m_pEditMask;
    QLabel* m_pOverlayLabel;
    QComboBox* m_pOverlay;
    QPushButton* m_pHistogramButton;
    QWidget* m_pAbsolutePage;
    QWidget* m_pRelativePage;
    QWidget* m_pDynamicPage;
    bool m_bHistogramOpen = false;
    // Not owned. The tab host's disconnectInfo sends a null instance through updateData so that no
    // pointer to a deletable instance stays behind here.
    CDetectorInfo* m_pBound = nullptr;
    CColorDisplayHistogram* m_pHistogram;
    bool m_bFreeShapeAllowed = true;
    std::unique_ptr<CSidePanelLayout> m_pSides;
};

// --- tab host ------------------------------------------------------------------------------------

class QJ_EXPORT CBlobDetectorWidget : public QWidget, public ITranslatable
{
    Q_OBJECT
public:
    explicit CBlobDetectorWidget(QWidget* parent = nullptr);
    ~CBlobDetectorWidget() override;

    // Binds the given instance and refreshes all pages. Null is accepted and leaves the host
    // unbound.
    void updateData(CDetectorInfo* info);
    // Writes all pages at once but neither marks the job as changed nor executes the detector;
    // that happens only on the path of a single edited page, in changed().
    void uploadData();
    // Call this before the bound instance is deleted: the host keeps a plain pointer and uses it
    // again on the next updateData to drop the old connection.
    void disconnectInfo();
    void disconnectSignal() { disconnectInfo(); }
    void updateHistogram(CDetectorInfo* info, CImage* image, CTransformation* pose);
    void reloadString() override;

    // Null unless the sensor type reports a color sensor, so callers have to check it. The other
    // tab accessors return a page even while it is not in the tab bar.
    CChannelSelectionTab* channelTab() const { return m_pChannelTab; }
    CBlobDetectorBinarizationTab* binarizationTab() const { return m_pBinarization; }
    CBlobDetectorFilterTab* filterTab() const { return m_pFilter; }
    CBlobDetectorSortingTab* sortingTab() const { return m_pSorting; }
    CBlobDetectorRectangle2Tab* rectangle2Tab() const { return m_pRectangle2; }
    CBlobDetectorRectangle3Tab* rectangle3Tab() const { return m_pRectangle3; }
    CBlobDetectorRectangle5Tab* rectangle5Tab() const { return m_pRectangle5; }
    CBlobDetectorCircle1Tab* circle1Tab() const { return m_pCircle1; }
    CBlobDetectorEllipse2Tab* ellipse2Tab() const { return m_pEllipse2; }
    CBlobDetectorDent1Tab* dent1Tab() const { return m_pDent1; }
    CBlobDetectorTest1Tab* test1Tab() const { return m_pTest1; }
    CBlobDetectorTest2Tab* test2Tab() const { return m_pTest2; }
    QTabWidget* tabWidget() const { return m_pTabs; }
    // Null before the first updateData and after disconnectInfo.
    CDetectorInfo* boundInstance() const { return m_pInfo; }

protected slots:
    void onDataChangedRectangle2Tab();
    void onDataChangedRectangle3Tab();
    void onDataChangedRectangle5Tab();
    void onDataChangedBinarizationTab();
    void onDataChangedFilterTab();
    void onDataChangedSortingTab();
    void onDataChangedCircle1Tab();
    void onDataChangedEllipse2Tab();
    void onDataChangedDent1Tab();
    void onDataChangedTest1Tab();
    void onDataChangedTest2Tab();
    void onExecutionCompleted();
    void onChannelDataChanged();
    void onTabChanged();

public slots:
    void displayRectangle2(bool show);
    void displayRectangle3(bool show);
    void displayRectangle5Updated(bool show);
    void displayCircle1Updated(bool show);
    void displayEllipse2Updated(bool show);
    void displayDent1Updated(bool show);
    void displayTest1Updated(bool show);
    void displayTest2Updated(bool show);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // titleKey is a translation key and not the visible text. It is a bare pointer, so it has to
    // refer to something that lasts, such as a string literal.
    struct Page
    {
        QWidget* widget;
        const char* titleKey;
    };
    QList<Page> pages() const;
    // Uploads one edited page and starts a new run. The page must be one of this host's own tabs
    // and must not be null.
    void changed(QWidget* page);
    void displayTab(QWidget* page, const char* titleKey, bool show);
    // The body lives in the source file, so only that file can instantiate it. Tab has to offer
    // all eight signals by the names used there, or the build fails.
    template <typename Tab>
    void connectShapeRequests(Tab* tab);
    CChannelSelectionTab* m_pChannelTab = nullptr;
    QTabWidget* m_pTabs;
    CBlobDetectorBinarizationTab* m_pBinarization;
    CBlobDetectorFilterTab* m_pFilter;
    CBlobDetectorSortingTab* m_pSorting;
    CBlobDetectorRectangle2Tab* m_pRectangle2;
    CBlobDetectorRectangle3Tab* m_pRectangle3;
    CBlobDetectorRectangle5Tab* m_pRectangle5;
    CBlobDetectorCircle1Tab* m_pCircle1;
    CBlobDetectorEllipse2Tab* m_pEllipse2;
    CBlobDetectorDent1Tab* m_pDent1;
    CBlobDetectorTest1Tab* m_pTest1;
    CBlobDetectorTest2Tab* m_pTest2;
    // Not owned; also serves as the switch that turns uploads, edits and result refreshes into
    // no-ops while it is null.
    CDetectorInfo* m_pInfo = nullptr;
};

// --- result widget -------------------------------------------------------------------------------

// One row per blob; columns: the sorting feature, then every filter feature
// that is switched on (display units). Rows and blobs highlight each other.
class QJ_EXPORT CBlobResultWidget : public QWidget, public CResultUI, public ITranslatable
{
    Q_OBJECT
public:
    // Upper bound for columnFeature, which may read indexes 0 to 20; the array behind
    // m_pColumnFeatures therefore needs at least 21 entries.
    static constexpr int MAX_COLUMNS = 21;
    explicit CBlobResultWidget(QWidget* parent = nullptr);
    ~CBlobResultWidget() override;
    void updateResultData(CDetectorInfo* info) override;
    void reloadString() override;
    QTableWidget* table() const { return m_pTable; }
    QLineEdit* countField() const { return m_pCount; }
    QLabel* caption() const { return m_pCaption; }
    // An index outside the range gives 0 instead of reading past the array: column -1 and column
    // 21 both return 0, and 20 is the last one looked up.
    int columnFeature(int column) const { return column >= 0 && column < MAX_COLUMNS ? m_pColumnFeatures[column] : 0; }

private slots:
    void onCellClicked(int row, int column);
    void onHighlightActiveBlobID();

private:
    int* m_pColumnFeatures;
    QLabel* m_pCaption;
    QLineEdit* m_pCount;
    QTableWidget* m_pTable;
    CDetectorInfo* m_pInfo = nullptr;
};

// --- tool entry ----------------------------------------------------------------------------------

// The kit's entry over the blob tab host; it deletes its widgets.
class QJ_EXPORT CBlobDetector : public PluginKit::CKitToolEntry<CBlobDetectorWidget>
{
public:
    CBlobDetector();
    // The help page of the sensor mode the sensor runs in.
    void showResultHelp() override;

protected:
    // The return type matches the template argument of the base class. Since the entry deletes its
    // widgets, a caller must not delete what either factory returns.
    CBlobDetectorWidget* createTabHost() override;
    QWidget* createResultView() override;
};
