#pragma once

#include "CMatchingParamTab.h"
#include "QJ_global.h"

#include <QImage>
#include <QPixmap>
#include <QWidget>

class CDetectorInfo;
class CDoubleThresholdF;
class COverlayedLabel;
class CSingleThreshold;
class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;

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
    CSingleThreshold* contrast() const { return m_pContrast; }
    CSingleThreshold* minContrast() const { return m_pMinContrast; }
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
