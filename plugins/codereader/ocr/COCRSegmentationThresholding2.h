#pragma once
// The OCR reader's second segmentation tab for thresholding: the expected
// character size, the text orientation, partitioning, intersection and the
// selection of character candidates by height, width and area.

#include "XW_global.h"

#include <ITranslatable.h>

#include <QWidget>

class CDetectorInfo;
class CDoubleThreshold;
class CSingleThreshold;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;

class XW_EXPORT COCRSegmentationThresholding2 : public QWidget, public ITranslatable
{
    Q_OBJECT
public:
    explicit COCRSegmentationThresholding2(QWidget* parent = nullptr);
    ~COCRSegmentationThresholding2() override;

    void updateData(CDetectorInfo* info, bool resultsOnly);
    void uploadData();
    void reloadString() override;
    // The character size as the detector holds it, which the character box
    // dragged on the image also sets.
    void showCharacterSize();

    CSingleThreshold* characterHeight() const { return m_pHeight; }
    CSingleThreshold* characterWidth() const { return m_pWidth; }
    QComboBox* orientationBox() const { return m_pOrientation; }
    // 0 height, 1 width, 2 area.
    CDoubleThreshold* selectionRange(int n) const { return m_pRange[n]; }
    QCheckBox* selectionActive(int n) const { return m_pActive[n]; }

signals:
    void dataChanged();

public slots:
    void onCharacterHeightSliderChanged();
    void onCharacterWidthSliderChanged();
    void onHeightSelectionActive(bool active);
    void onWidthSelectionActive(bool active);
    void onAreaSelectionActive(bool active);
    void onTextOrientationChanged(int row);

private:
    QList<QObject*> inputs() const;
    void resizeBox(bool height);

    CDetectorInfo* m_pDetectorInfo = nullptr;
    CSingleThreshold* m_pHeight;
    CSingleThreshold* m_pWidth;
    QLabel* m_pOrientationLabel;
    QComboBox* m_pOrientation;
    QCheckBox* m_pPartitioning;
    QCheckBox* m_pIntersection;
    QGroupBox* m_pSelection;
    QCheckBox* m_pActive[3];
    CDoubleThreshold* m_pRange[3];
    QCheckBox* m_pNoBorders;
};
