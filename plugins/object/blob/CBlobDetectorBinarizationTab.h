/*
 * Offers the widgets for a detector's binarization: a threshold type list, absolute, relative and
 * dynamic pages, mask shape and overlay choices, and a histogram. Data moves in two directions,
 * with updateData() filling the widgets from a given detector and uploadData() writing them to the
 * current detector of the active job. Between the two the widgets hold the values being edited,
 * and dataChanged() is there to tell listeners of an edit. The detector given to updateData() and
 * the one uploadData() writes to are found separately, so the tab has to be loaded again when the
 * current detector changes.
 */
#pragma once

#include "QJ_global.h"

#include <ITranslatable.h>

#include <QWidget>

// Forward declarations are enough while this header handles these classes through pointers alone;
// a source file that calls into one has to include its header.
class CColorDisplayHistogram;
class CDetectorInfo;
class CDoubleThreshold;
class CSingleThresholdF;
class QCheckBox;
class QGroupBox;
class QComboBox;
class QLabel;
class QPushButton;
class QLineEdit;
class QVBoxLayout;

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

    // The accessors return the live widgets and not copies: a value set through one shows at once
    // and fires that widget's own signals unless they are blocked.
    QComboBox* thresholdTypeList() const { return m_pType; }
    CDoubleThreshold* absoluteRange() const { return m_pAbsolute; }
    CDoubleThreshold* relativeRange() const { return m_pRelative; }
    QComboBox* referenceDetectorList() const { return m_pReference; }
    QLineEdit* referenceValueField() const { return m_pReferenceValue; }
    // An index of 0 picks the minimum field and any other value the maximum, so there is no
    // out-of-range result; computedField() follows the same rule.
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
    void onShowFilterDefectWarning();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Construction stages, in the order the constructor runs them.
    void createAbsolutePage();
    void createRelativePage();
    void createDynamicPage();
    void createRegionControls();
    void createDisplayControls();
    QVBoxLayout* layOutThresholdGroup();
    void layOutThresholdPages();
    void layOutSettings(QVBoxLayout* main);
    void connectControls();

    void fillReferenceDetectors();
    void updateReferenceToolTip();
    void fillOverlayModes(bool withSearchRegion, int mode);
    void information(const char* key);
    // The widget pointers below have no default value, so a construction stage can use just those
    // widgets that an earlier stage has already created.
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
    // Null at first, so code that reads it has to allow for a tab that has had no detector yet.
    CDetectorInfo* m_pBound = nullptr;
    CColorDisplayHistogram* m_pHistogram;
    bool m_bFreeShapeAllowed = true;
};
