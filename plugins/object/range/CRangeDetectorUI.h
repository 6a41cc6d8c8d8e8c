#pragma once
// The user-facing side shared by the brightness and contrast detectors: the
// tool entry, the tab host with its channel and "m_Inspection" tabs, the
// parameter tab (threshold range, region shape, mask editor) and the image
// overlay. The concrete classes only give the words (identifier, name,
// description key, icon, help page) and their class names, which are the
// translation contexts.

#include "QJ_global.h"

#include <CKitToolEntry.h>
#include <CImageWidgetOverlay.h>
#include <ITranslatable.h>

#include <QString>
#include <QWidget>

class CChannelSelectionTab;
class CDetectorInfo;
class CDoubleThresholdF;
class CResultWidget;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTabWidget;

// What the brightness, contrast and grey UIs differ in: their table row and
// the log text of the tab host's updateData.
struct QJ_EXPORT CRangeDetectorWords
{
    const PluginKit::DetectorRow& row;
    const char* widgetLogText;   // "CBrightnessDetectorWidget::updateData(CDetectorInfo* detectorInfo)"
};

// --- image overlay ------------------------------------------------------------------------------

class QJ_EXPORT CRangeImageWidgetOverlay : public CImageWidgetOverlay
{
    Q_OBJECT
public:
    ~CRangeImageWidgetOverlay() override;

    QPixmap getIcon() override;
    bool hasToBeNumbered() override;
    void setResult(double value, bool pass) override;
    void showROI(int what, bool show) override;
    using CImageWidgetOverlay::setResult;
    using CImageWidgetOverlay::showROI;
    int setData(QByteArray data, int position) override;
    using CImageWidgetOverlay::setData;
    CImageWidgetOverlay* copy() override;
    void initializeROI() override;

protected:
    // withRegion: one search region coloured "Search_ROI_Color", drawn as
    // icon; without: no region, not iconic (the start of a copy).
    CRangeImageWidgetOverlay(const QString& name, const char* icon, bool withRegion);
    // A new empty overlay of the concrete class.
    virtual CRangeImageWidgetOverlay* createEmpty() const = 0;

private:
    const char* m_icon;
};

// --- parameter tab ------------------------------------------------------------------------------

class QJ_EXPORT CRangeDetectorParamTab : public QWidget, public ITranslatable
{
    Q_OBJECT
public:
    ~CRangeDetectorParamTab() override;

    // Fills the widgets from the instance with their signals blocked; never writes.
    virtual void updateData(CDetectorInfo* info, bool resultOnly);
    // Writes the widgets into the current detector of the active job.
    void uploadData();
    void reloadString() override;

    CDoubleThresholdF* rangeWidget() const { return m_pRange; }
    QComboBox* shapeList() const { return m_pShape; }
    QCheckBox* maskOverlayBox() const { return m_pMaskOverlay; }
    QPushButton* editMaskButton() const { return m_pEditMask; }
    CDetectorInfo* boundInstance() const { return m_pInfo; }

signals:
    void dataChanged();

public slots:
    void onDataChangedThresholdMinMax();
    void onShapeChanged();
    void onThresholdRangeInverted(bool invert);
    void onThresholdValueChanged();
    void onEditMask();
    void onMaskOverlayChanged(int state);

protected:
    CRangeDetectorParamTab(QWidget* parent, const CRangeDetectorWords& words, const char* context);
    void showEvent(QShowEvent* event) override;

private:
    QString tr2(const char* key) const;
    void setResultBarRange();
    void information(const char* key);
    bool freeShapeBarred() const;

    CDoubleThresholdF* m_pRange;
    QLabel* m_pShapeLabel;
    QComboBox* m_pShape;
    QCheckBox* m_pMaskOverlay;
    QPushButton* m_pEditMask;
    CDetectorInfo* m_pInfo = nullptr;
    const CRangeDetectorWords& m_words;
    const char* m_context;
    bool m_bFreeShapeBarred;
};

// --- tab host -----------------------------------------------------------------------------------------

class QJ_EXPORT CRangeDetectorWidget : public QWidget, public ITranslatable
{
    Q_OBJECT
public:
    ~CRangeDetectorWidget() override;

    void updateData(CDetectorInfo* info);
    void uploadData();
    void disconnectSignal();
    void reloadString() override;

    CChannelSelectionTab* channelTab() const { return m_pChannelTab; }
    CRangeDetectorParamTab* paramTab() const { return m_pParamTab; }
    QTabWidget* tabWidget() const { return m_pTabs; }
    CDetectorInfo* boundInstance() const { return m_pInfo; }

public slots:
    void onDataChangedTab1();
    void onExecutionCompleted();
    void onChannelDataChanged();

protected:
    // Takes the parameter tab (made by the concrete host).
    CRangeDetectorWidget(QWidget* parent, CRangeDetectorParamTab* paramTab, const CRangeDetectorWords& words,
                         const char* context);

private:
    CChannelSelectionTab* m_pChannelTab = nullptr;
    CRangeDetectorParamTab* m_pParamTab;
    QTabWidget* m_pTabs;
    CDetectorInfo* m_pInfo = nullptr;
    const CRangeDetectorWords& m_words;
    const char* m_context;
};

// --- tool entry ---------------------------------------------------------------------------------------

// The kit's entry over the range tab host; it deletes its widgets.
class QJ_EXPORT CRangeDetector : public PluginKit::CKitToolEntry<CRangeDetectorWidget>
{
public:
    // The help page of the sensor mode the sensor runs in.
    void showResultHelp() override;

protected:
    explicit CRangeDetector(const CRangeDetectorWords& words)
        : CKitToolEntry(words.row, Widgets::OwnedByEntry)
    {
    }
    QWidget* createResultView() override;
};
