#pragma once
// The blob detector's user-facing side: the image overlay, the tab host with
// its binarization and filter tabs, the result widget and the tool entry.

#include "QJ_global.h"
#include "CRangeDetectorUI.h"

#include <CDetectorUI.h>
#include <CResultUI.h>
#include <ITranslatable.h>

#include <QImage>
#include <QWidget>

class CChannelSelectionTab;
class CColorDisplayHistogram;
class CDetectorInfo;
class CDtc_Blob;
class CImage;
class CTransformation;
class QCheckBox;
class QComboBox;
class QLabel;
class QSpinBox;
class QDoubleSpinBox;
class QTabWidget;
class QTableWidget;
class CBlobDetectorCircle1Tab;
class CBlobDetectorEllipse2Tab;
class CBlobDetectorDent1Tab;

// --- overlay ------------------------------------------------------------------------------------

// One search region; the result image of the overlay mode is drawn over the
// image at the algorithm's overlay origin.
class QJ_EXPORT CBlobImageWidgetOverlay : public CRangeImageWidgetOverlay
{
    Q_OBJECT
public:
    explicit CBlobImageWidgetOverlay(const QString& name);

    void setBlobOverlayResultImage(const QImage& image);
    QImage blobOverlayResultImage() const { return m_ResultImage; }
    void setCurrentDetectorInstance(CDtc_Blob* algorithm) { m_pAlgorithm = algorithm; }
    CDtc_Blob* currentDetectorInstance() const { return m_pAlgorithm; }
    void setCenterCrossed(bool on);
    bool centerCrossed() const { return m_bCenterCrossed; }

signals:
    void blobOverlayResultImageChanged(const QImage& image);

protected:
    CBlobImageWidgetOverlay(const QString& name, bool withRegion);
    CRangeImageWidgetOverlay* createEmpty() const override;

private:
    QImage m_ResultImage;
    CDtc_Blob* m_pAlgorithm = nullptr;
    bool m_bCenterCrossed = false;
};

// --- binarization tab ---------------------------------------------------------------------------

class QJ_EXPORT CBlobDetectorBinarizationTab : public QWidget, public ITranslatable
{
    Q_OBJECT
public:
    explicit CBlobDetectorBinarizationTab(QWidget* parent = nullptr);
    ~CBlobDetectorBinarizationTab() override;

    // Fills the widgets from the instance with their signals blocked; never writes.
    void updateData(CDetectorInfo* info, bool resultOnly);
    // Writes the widgets into the current detector of the active job.
    void uploadData();
    void reloadString() override;
    void restoreHistogram();
    void hideHistogram();
    CColorDisplayHistogram* histogram() const { return m_pHistogram; }

    QComboBox* thresholdTypeList() const { return m_pType; }
    QSpinBox* minimumBox() const { return m_pMin; }
    QSpinBox* maximumBox() const { return m_pMax; }
    QCheckBox* invertBox() const { return m_pInvert; }
    QComboBox* polarityList() const { return m_pPolarity; }
    QComboBox* shapeList() const { return m_pShape; }
    QComboBox* overlayList() const { return m_pOverlay; }
    QLabel* appliedLabel() const { return m_pApplied; }

signals:
    void dataChanged();

public slots:
    void onShowFilterDefectWarning();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void onTypeChanged();
    void updateEnabled();
    QComboBox* m_pType;
    QSpinBox* m_pMin;
    QSpinBox* m_pMax;
    QCheckBox* m_pInvert;
    QComboBox* m_pPolarity;
    QComboBox* m_pShape;
    QComboBox* m_pOverlay;
    QLabel* m_pApplied;
    QLabel* m_pLabels[6];
    CColorDisplayHistogram* m_pHistogram;
    bool m_bHistogramShown = false;
};

// --- filter tab ---------------------------------------------------------------------------------

class QJ_EXPORT CBlobDetectorFilterTab : public QWidget, public ITranslatable
{
    Q_OBJECT
public:
    static constexpr int ROWS = 3;
    explicit CBlobDetectorFilterTab(QWidget* parent = nullptr);
    ~CBlobDetectorFilterTab() override;

    void updateData(CDetectorInfo* info, bool resultOnly);
    void uploadData();
    void reloadString() override;

    QCheckBox* countActiveBox() const { return m_pCountActive; }
    QSpinBox* countMinBox() const { return m_pCountMin; }
    QSpinBox* countMaxBox() const { return m_pCountMax; }
    QCheckBox* borderBox() const { return m_pBorder; }
    QComboBox* sortingList() const { return m_pSorting; }
    QComboBox* orderList() const { return m_pOrder; }
    QComboBox* featureList(int row) const { return m_pFeature[row]; }
    QDoubleSpinBox* featureMinBox(int row) const { return m_pFeatureMin[row]; }
    QDoubleSpinBox* featureMaxBox(int row) const { return m_pFeatureMax[row]; }
    QCheckBox* featureFilterBox(int row) const { return m_pFeatureFilter[row]; }

signals:
    void dataChanged();
    void showFilterDefectWarning();
    // A shape-fit tab is needed (or no longer) by a chosen or sorting feature.
    void circle1Updated(bool show);
    void ellipse2Updated(bool show);
    void dent1Updated(bool show);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void fillFeatureLists();
    void announceShapeFitTabs();
    QCheckBox* m_pCountActive;
    QSpinBox* m_pCountMin;
    QSpinBox* m_pCountMax;
    QCheckBox* m_pBorder;
    QComboBox* m_pSorting;
    QComboBox* m_pOrder;
    QComboBox* m_pFeature[ROWS];
    QDoubleSpinBox* m_pFeatureMin[ROWS];
    QDoubleSpinBox* m_pFeatureMax[ROWS];
    QCheckBox* m_pFeatureFilter[ROWS];
    QLabel* m_pLabels[5];
};

// --- tab host ------------------------------------------------------------------------------------

class QJ_EXPORT CBlobDetectorWidget : public QWidget, public ITranslatable
{
    Q_OBJECT
public:
    explicit CBlobDetectorWidget(QWidget* parent = nullptr);
    ~CBlobDetectorWidget() override;

    void updateData(CDetectorInfo* info);
    void uploadData();
    void disconnectSignal();
    void updateHistogram(CDetectorInfo* info, CImage* image, CTransformation* pose);
    void reloadString() override;

    CChannelSelectionTab* channelTab() const { return m_pChannelTab; }
    CBlobDetectorBinarizationTab* binarizationTab() const { return m_pBinarization; }
    CBlobDetectorFilterTab* filterTab() const { return m_pFilter; }
    CBlobDetectorCircle1Tab* circle1Tab() const { return m_pCircle1; }
    CBlobDetectorEllipse2Tab* ellipse2Tab() const { return m_pEllipse2; }
    CBlobDetectorDent1Tab* dent1Tab() const { return m_pDent1; }
    QTabWidget* tabWidget() const { return m_pTabs; }
    CDetectorInfo* boundInstance() const { return m_pInfo; }

public slots:
    void onTabChanged();
    void onChannelDataChanged();
    void onDataChangedBinarizationTab();
    void onDataChangedFilterTab();
    void onDataChangedCircle1Tab();
    void onDataChangedEllipse2Tab();
    void onDataChangedDent1Tab();
    void onExecutionCompleted();
    void displayCircle1Updated(bool show);
    void displayEllipse2Updated(bool show);
    void displayDent1Updated(bool show);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void changed(QWidget* tab);
    void displayTab(QWidget* tab, const char* titleKey, bool show);
    CChannelSelectionTab* m_pChannelTab = nullptr;
    CBlobDetectorBinarizationTab* m_pBinarization;
    CBlobDetectorFilterTab* m_pFilter;
    CBlobDetectorCircle1Tab* m_pCircle1;
    CBlobDetectorEllipse2Tab* m_pEllipse2;
    CBlobDetectorDent1Tab* m_pDent1;
    QTabWidget* m_pTabs;
    CDetectorInfo* m_pInfo = nullptr;
};

// --- result widget -------------------------------------------------------------------------------

// One row per blob: its index and the values of the sorting property and the
// selected features (in display units).
class QJ_EXPORT CBlobResultWidget : public QWidget, public CResultUI, public ITranslatable
{
    Q_OBJECT
public:
    explicit CBlobResultWidget(QWidget* parent = nullptr);
    ~CBlobResultWidget() override;
    void updateResultData(CDetectorInfo* info) override;
    void reloadString() override;
    QTableWidget* table() const { return m_pTable; }

private:
    QTableWidget* m_pTable;
    CDetectorInfo* m_pInfo = nullptr;
};

// --- tool entry ----------------------------------------------------------------------------------

class QJ_EXPORT CBlobDetector : public CDetectorUI
{
public:
    CBlobDetector();
    ~CBlobDetector() override;

    bool activate() override;
    bool deactivate() override;
    QWidget* widget() override;
    QString id() override;
    int showDetectorList() override;
    void uploadData() override;
    QString detectorName() override;
    QString description() override;
    QString iconFilePath() override;
    QWidget* resultWidget() override;
    void showResultHelp() override;
    using CDetectorUI::updateData;
    void updateData(CDetectorInfo* info) override;
    void disconnectSignal() override;
    void reloadString() override;

    CBlobDetectorWidget* tabHost() const { return m_pWidget; }

private:
    CBlobDetectorWidget* m_pWidget = nullptr;
    CBlobResultWidget* m_pResultWidget = nullptr;
    QString m_strDescription;
};
