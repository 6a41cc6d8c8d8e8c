#pragma once
// The user-facing side of the contour and pattern-matching detectors: tool
// entries, tab hosts, parameter tabs and result widgets. A tab writes a change
// into the current detector of the active job; the host then marks the job
// changed and runs the detector again (dataChanged) or teaches it again from
// its stored pattern (teachParamDataChanged).

#include "QJ_global.h"

#include <CDetectorUI.h>
#include <DetectorTable.h>
#include <CResultUI.h>
#include <ITranslatable.h>

#include <QImage>
#include <QList>
#include <QPixmap>
#include <QWidget>

class CChannelSelectionTab;
class CDetectorInfo;
class CDoubleThresholdF;
class CImageWidgetOverlay;
class CMatchingDetectorInfo;
class COverlayedLabel;
class CSingleThreshold;
class CSingleThresholdF;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QTabWidget;

// --- parameter tabs ------------------------------------------------------------------------------

class QJ_EXPORT CMatchingParamTab : public QWidget, public ITranslatable
{
    Q_OBJECT
public:
    virtual void updateData(CDetectorInfo* info, bool resultOnly) = 0;
    virtual void uploadData() = 0;

signals:
    void dataChanged();
    void teachParamDataChanged();

public slots:
    void onDataChanged() { emit dataChanged(); }

protected:
    explicit CMatchingParamTab(QWidget* parent);
    // The current detector of the active job when it is of the tab's detector.
    static CMatchingDetectorInfo* currentInstance(bool contour);
    static QSize jobImageSize();
    QString tr2(const char* key) const;
    void blockControls(bool block);
};

// Inspection: score range, position control, pattern preview; the contour
// tab adds the two edge contrasts, the pattern tab the pyramid levels.
class QJ_EXPORT CMatchingInspectionTab : public CMatchingParamTab
{
    Q_OBJECT
public:
    void updateData(CDetectorInfo* info, bool resultOnly) override;
    void uploadData() override;
    void reloadString() override;
    void setPatternImage(const QImage& image);
    void setPatternMaskImage(const QImage& image);
    void setPatternOverlay(const QImage& image);

    CDoubleThresholdF* thresholdRange() const { return m_pRange; }
    QComboBox* positionControlBox() const { return m_pPositionControl; }
    CSingleThreshold* levels() const { return m_pLevels; }
    QLabel* invalidPatternNotice() const { return m_pInvalid; }
    CDetectorInfo* instance() const { return m_pInfo; }
    // Writes the pattern as a BMP file under name (".bmp" appended unless
    // that is its suffix) through a temporary file that replaces the target
    // only when complete. The pattern tab asks before replacing a
    // write-protected file. A failure is reported; true when written.
    bool savePatternAs(QString name);

public slots:
    void onPositionControlShapeChanged();
    void onThresholdRangeInverted(bool inverted);
    void onThresholdValueChanged();
    void onNumLevelChanged();
    void onSavePattern();
    void onEditMask();

protected:
    CMatchingInspectionTab(QWidget* parent, bool contour);
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    bool m_bContour;
    CDoubleThresholdF* m_pRange;
    CSingleThreshold* m_pContrast = nullptr;
    CSingleThreshold* m_pMinContrast = nullptr;
    CSingleThreshold* m_pLevels = nullptr;
    QLabel* m_pPositionLabel;
    QComboBox* m_pPositionControl;
    QLabel* m_pPatternTitle;
    COverlayedLabel* m_pPreview;
    QLabel* m_pInvalid;
    QScrollArea* m_pScroll;
    QPushButton* m_pEditMask;
    CDetectorInfo* m_pInfo = nullptr;
    QPixmap m_pattern;
};

class QJ_EXPORT CCountourDetectorParamTab : public CMatchingInspectionTab
{
    Q_OBJECT
public:
    explicit CCountourDetectorParamTab(QWidget* parent = nullptr) : CMatchingInspectionTab(parent, true) {}
};

class QJ_EXPORT CPatternMatchingParamTab : public CMatchingInspectionTab
{
    Q_OBJECT
public:
    explicit CPatternMatchingParamTab(QWidget* parent = nullptr) : CMatchingInspectionTab(parent, false) {}
};

// Angle range and step (contour: also the minimum score, and changes teach again).
class QJ_EXPORT CMatchingAngleTab : public CMatchingParamTab
{
    Q_OBJECT
public:
    void updateData(CDetectorInfo* info, bool resultOnly) override;
    void uploadData() override;
    void reloadString() override;
    CDoubleThresholdF* angleRange() const { return m_pAngleRange; }
    CSingleThresholdF* angleStep() const { return m_pAngleStep; }
    CSingleThresholdF* minScore() const { return m_pMinScore; }

public slots:
    void onAngleRangeInverted(bool inverted);

protected:
    CMatchingAngleTab(QWidget* parent, bool contour);

private:
    void writeAngles(CMatchingDetectorInfo* info);
    bool m_bContour;
    CSingleThresholdF* m_pAngleStep;
    CSingleThresholdF* m_pMinScore = nullptr;
    CDoubleThresholdF* m_pAngleRange;
};

class QJ_EXPORT CCountourDetectorParamTab1 : public CMatchingAngleTab
{
    Q_OBJECT
public:
    explicit CCountourDetectorParamTab1(QWidget* parent = nullptr) : CMatchingAngleTab(parent, true) {}
};

class QJ_EXPORT CPatternMatchingParamTab2 : public CMatchingAngleTab
{
    Q_OBJECT
public:
    explicit CPatternMatchingParamTab2(QWidget* parent = nullptr) : CMatchingAngleTab(parent, false) {}
};

// Contour Processing II: scale range and step, pyramid levels (overlap,
// greediness and sub-pixel are kept but not shown).
class QJ_EXPORT CCountourDetectorParamTab2 : public CMatchingParamTab
{
    Q_OBJECT
public:
    explicit CCountourDetectorParamTab2(QWidget* parent = nullptr);
    void updateData(CDetectorInfo* info, bool resultOnly) override;
    void uploadData() override;
    void reloadString() override;
    CSingleThreshold* levels() const { return m_pLevels; }
    CDoubleThresholdF* scaleRange() const { return m_pScaleRange; }

public slots:
    void onNumLevelChanged();

private:
    QLabel* m_pSubPixelLabel;
    QComboBox* m_pSubPixel;
    CSingleThresholdF* m_pScaleStep;
    CSingleThresholdF* m_pOverlap;
    CSingleThresholdF* m_pGreediness;
    CSingleThreshold* m_pLevels;
    CDoubleThresholdF* m_pScaleRange;
};

// --- tab hosts ---------------------------------------------------------------------------------------

class QJ_EXPORT CMatchingDetectorWidget : public QWidget, public ITranslatable
{
    Q_OBJECT
public:
    void updateData(CDetectorInfo* info);
    void uploadData();
    void disconnectSignal();
    void reloadString() override;

    CChannelSelectionTab* channelTab() const { return m_pChannelTab; }
    CMatchingInspectionTab* inspectionTab() const { return static_cast<CMatchingInspectionTab*>(m_tabs.first()); }
    QList<CMatchingParamTab*> paramTabs() const { return m_tabs; }
    QTabWidget* tabWidget() const { return m_pTabWidget; }
    CDetectorInfo* currentInstance() const { return m_pInfo; }

public slots:
    void onPatternChanged(CImageWidgetOverlay* overlay);
    void onExecutionCompleted();
    void onTabChanged();
    void onChannelDataChanged();
    void setResultPattern(const QImage& image);
    void setOverlayMaskImage(const QImage& image);

protected:
    // tabs: Inspection first; shown: how many of them are pages; titles and
    // help pages by position (position 0 is the channel tab).
    CMatchingDetectorWidget(QWidget* parent, const QList<CMatchingParamTab*>& tabs, int shown,
                            const QList<const char*>& titles, const QList<const char*>& helpPages, const char* logText);

private:
    void onTabDataChanged(CMatchingParamTab* tab, bool teach);
    CChannelSelectionTab* m_pChannelTab = nullptr;
    QList<CMatchingParamTab*> m_tabs;
    int m_nShown;
    QTabWidget* m_pTabWidget;
    CDetectorInfo* m_pInfo = nullptr;
    QList<const char*> m_titles;
    QList<const char*> m_helpPages;
    const char* m_logText;
};

class QJ_EXPORT CContourDetectorWidget : public CMatchingDetectorWidget
{
    Q_OBJECT
public:
    explicit CContourDetectorWidget(QWidget* parent = nullptr);
};

class QJ_EXPORT CPatternMatchingDetectorWidget : public CMatchingDetectorWidget
{
    Q_OBJECT
public:
    explicit CPatternMatchingDetectorWidget(QWidget* parent = nullptr);
};

// --- result widgets ------------------------------------------------------------------------------------

class QJ_EXPORT CMatchingResultWidget : public QWidget, public CResultUI, public ITranslatable
{
    Q_OBJECT
public:
    void updateResultData(CDetectorInfo* info) override;
    QList<int> getResultParamStrings(QString& detectorName) override;
    void reloadString() override;
    // Value fields in the order of the labels.
    QList<QLineEdit*> valueFields() const { return m_values; }

protected:
    CMatchingResultWidget(QWidget* parent, bool contour);

private:
    bool m_bContour;
    QList<const char*> m_keys;
    QList<QLabel*> m_labels;
    QList<QLineEdit*> m_values;
};

class QJ_EXPORT CContourResultWidget : public CMatchingResultWidget
{
    Q_OBJECT
public:
    explicit CContourResultWidget(QWidget* parent = nullptr) : CMatchingResultWidget(parent, true) {}
};

class QJ_EXPORT CPatternMatchingResultWidget : public CMatchingResultWidget
{
    Q_OBJECT
public:
    explicit CPatternMatchingResultWidget(QWidget* parent = nullptr) : CMatchingResultWidget(parent, false) {}
};

// --- tool entries -----------------------------------------------------------------------------------------

class QJ_EXPORT CMatchingDetector : public CDetectorUI
{
public:
    bool activate() override;
    bool deactivate() override;
    QWidget* widget() override;
    QString id() override;
    int showDetectorList() override { return 1; }
    void uploadData() override;
    QString detectorName() override;
    QString description() override { return m_strDescription; }
    QString iconFilePath() override;
    QWidget* resultWidget() override;
    void showResultHelp() override;
    using CDetectorUI::updateData;
    void updateData(CDetectorInfo* info) override;
    void disconnectSignal() override;
    void reloadString() override;
    CMatchingDetectorWidget* tabHost() const { return m_pWidget; }
    // The detector's row: identifier, texts, icon, help page.
    const PluginKit::DetectorRow& row() const;

protected:
    explicit CMatchingDetector(bool contour);

private:
    bool m_bContour;
    CMatchingDetectorWidget* m_pWidget = nullptr;
    QWidget* m_pResultWidget = nullptr;
    QString m_strName;
    QString m_strDescription;
};

class QJ_EXPORT CContourDetector : public CMatchingDetector
{
public:
    CContourDetector() : CMatchingDetector(true) {}
};

class QJ_EXPORT CPatternMatchingDetector : public CMatchingDetector
{
public:
    CPatternMatchingDetector() : CMatchingDetector(false) {}
};
