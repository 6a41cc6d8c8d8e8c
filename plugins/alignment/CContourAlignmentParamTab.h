#pragma once
// The "m_Parameters" tab of the contour alignment: pass range, angle range and
// step, contrast, minimum contrast and minimum score; the taught pattern with
// the model contour, the mask editor and saving the pattern as a bitmap.
// It writes into the alignment instance of the sensor's active job.
#include "Alignment_global.h"

#include <ITranslatable.h>

#include <QImage>
#include <QPixmap>
#include <QWidget>

class CDetectorInfo;
class CDoubleThresholdF;
class COverlayedLabel;
class CSingleThreshold;
class CSingleThresholdF;
class QLabel;
class QPushButton;
class QScrollArea;

class ALIGNMENT_EXPORT CContourAlignmentParamTab : public QWidget, public ITranslatable
{
    Q_OBJECT
public:
    explicit CContourAlignmentParamTab(QWidget* parent = nullptr);
    ~CContourAlignmentParamTab() override;

    void updateData(CDetectorInfo* info, bool fromResult);
    void uploadData();
    void setPattern(QImage image);
    void setResultPattern(QImage image);
    void setMask(QImage image);
    void reloadString() override;
    // Saves the shown pattern as a BMP file (".bmp" appended unless the name
    // ends in it). False when nothing could be written.
    bool savePatternAs(const QString& fileName);

    CDoubleThresholdF* angleRange() const { return m_pAngleRange; }
    CDoubleThresholdF* thresholdRange() const { return m_pThresholdRange; }
    CSingleThresholdF* angleStep() const { return m_pAngleStep; }
    CSingleThresholdF* minScore() const { return m_pMinScore; }
    CSingleThreshold* contrast() const { return m_pContrast; }
    CSingleThreshold* minContrast() const { return m_pMinContrast; }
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
    void contextMenuEvent(QContextMenuEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void blockWidgets(bool block);
    void setResultBarRange();

    CDoubleThresholdF* m_pAngleRange;
    CDoubleThresholdF* m_pThresholdRange;
    CSingleThresholdF* m_pAngleStep;
    CSingleThresholdF* m_pMinScore;
    CSingleThreshold* m_pContrast;
    CSingleThreshold* m_pMinContrast;
    QScrollArea* m_pPatternArea;
    QPushButton* m_pMaskButton;
    COverlayedLabel* m_pPatternLabel;
    QLabel* m_pInvalidLabel;
    QLabel* m_pPatternTitle;
    QPixmap m_PatternPixmap;
    CDetectorInfo* m_pInstance;
};
