#pragma once
// What the parameter tabs of the contour and pattern-matching alignments
// share: the pass range, the angle range and step, the taught pattern with
// its preview overlay, the mask editor and saving the pattern as a bitmap.
// Each tab writes into the alignment instance of the sensor's active job.
#include "Alignment_global.h"
#include "CAlignmentTabHost.h"

#include <ITranslatable.h>

#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

class CDetectorInfo;
class CDoubleThresholdF;
class CMatchingAlignmentInfo;
class COverlayedLabel;
class CSingleThresholdF;
class QGridLayout;
class QLabel;
class QPushButton;
class QScrollArea;

class ALIGNMENT_EXPORT CMatchingAlignmentParamTab : public QWidget, public ITranslatable, public IAlignmentParamTab
{
    Q_OBJECT
public:
    ~CMatchingAlignmentParamTab() override;

    void updateData(CDetectorInfo* info, bool fromResult) override;
    void uploadData() override;
    void setPattern(QImage image);
    void setResultPattern(QImage image);
    void setMask(QImage image);
    void reloadString() override;
    // Saves the shown pattern as a BMP file (".bmp" appended unless the name
    // ends in it) and, when the teach region has a mask, the mask beside it as
    // "<name>_mask.bmp" (255 = cell used, 0 = masked out). Each file is
    // written to a temporary file and renamed, so an old file is either kept
    // or replaced whole; a write-protected file is replaced only when the user
    // agrees, and stays readable. False (reported) when anything failed.
    bool savePatternAs(const QString& fileName);
    // The mask of the instance's teach region as an image; null without one.
    QImage teachMaskImage() const;

    CDoubleThresholdF* angleRange() const { return m_pAngleRange; }
    CDoubleThresholdF* thresholdRange() const { return m_pThresholdRange; }
    CSingleThresholdF* angleStep() const { return m_pAngleStep; }
    QPushButton* maskButton() const { return m_pMaskButton; }
    QLabel* invalidPatternLabel() const { return m_pInvalidLabel; }

signals:
    void dataChanged();
    void teachParamDataChanged();

public slots:
    void onSavePattern();
    void onThresholdRangeInverted(bool inverted);
    void onAngleRangeInverted(bool inverted);
    void onThresholdValueChanged();
    void onEditMask();

protected:
    // Asked before a write-protected file is replaced; failures are shown.
    virtual bool confirmOverwrite(const QString& fileName);
    virtual void reportSaveFailure(const QString& text);
    // autoStep: the angle step offers the automatic setting (the value 0).
    CMatchingAlignmentParamTab(QWidget* parent, const char* helpPage, bool autoStep);
    // Builds the layout with the tab's own controls in `own` (below the angle range).
    void finishLayout(QGridLayout* own, bool angleControlsShown);

    void contextMenuEvent(QContextMenuEvent* event) override;
    void showEvent(QShowEvent* event) override;

    // The tab's own controls: shown results, filled values, uploaded values.
    virtual void showOwnResults(CMatchingAlignmentInfo* instance) = 0;
    virtual void fillOwn(CMatchingAlignmentInfo* instance) = 0;
    virtual void uploadOwn(CMatchingAlignmentInfo* instance) = 0;
    virtual void reloadOwnStrings() = 0;
    virtual void blockOwnSignals(bool block) = 0;

    CMatchingAlignmentInfo* instance() const;
    // The alignment instance of the sensor's active job, when it is this tab's kind.
    virtual CMatchingAlignmentInfo* jobAlignment() const = 0;
    void blockWidgets(bool block);
    void setResultBarRange();
    void uploadAngleRange(CMatchingAlignmentInfo* target);

    CDoubleThresholdF* m_pAngleRange;
    CDoubleThresholdF* m_pThresholdRange;
    CSingleThresholdF* m_pAngleStep;
    QScrollArea* m_pPatternArea;
    QPushButton* m_pMaskButton;
    COverlayedLabel* m_pPatternLabel;
    QLabel* m_pInvalidLabel;
    QLabel* m_pPatternTitle;
    QPixmap m_PatternPixmap;
    // The warning under the pattern: a new alignment has none yet and says how
    // to teach one; a taught-from pattern that gave no model is invalid.
    void showPatternWarning();
    QPointer<CDetectorInfo> m_pInstance; // the job may delete it
    const char* m_helpPage;
    bool m_bAutoStep;
};
