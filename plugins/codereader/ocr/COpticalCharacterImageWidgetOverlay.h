#pragma once
// Image overlay of the OCR reader: the code readers' search and result regions
// plus the character box (purpose 14, the expected character size, always the
// last region) and the two pictures of the last run: the segmentation image
// (segmented characters in colour) and the character image (decoded letters
// and the character-box frame). Copies follow the overlay they were made from.

#include "CCodeReaderImageWidgetOverlay.h"

#include <QImage>

class XW_EXPORT COpticalCharacterImageWidgetOverlay : public CCodeReaderImageWidgetOverlay
{
    Q_OBJECT
public:
    explicit COpticalCharacterImageWidgetOverlay(const QString& id);
    COpticalCharacterImageWidgetOverlay();
    ~COpticalCharacterImageWidgetOverlay() override;

    void drawOverlay(QPainter* painter, int& mode) override;
    QPixmap getIcon() override;
    void showROI(unsigned char flags) override;
    using CCodeReaderImageWidgetOverlay::showROI;
    CImageWidgetOverlay* copy() override;
    void initializeROI() override;
    void setResultROI(int index, CRoi* region, bool flag) override;
    using CCodeReaderImageWidgetOverlay::setResultROI;

    // The character box: index in the region list, or -1.
    int characterBoxIndex() const;
    QImage segmentationImage() const { return m_segmentationImage; }
    QImage characterImage() const { return m_characterImage; }
    float segmentationRow() const { return m_fSegmentationRow; }
    float segmentationColumn() const { return m_fSegmentationCol; }

signals:
    void overlaySegmentationChanged(const QImage& segmentation, const QImage& characters, const float& row,
                                    const float& column);
    void overlayCharacterBoxResized(const int& width, const int& height);
    void overlayCharacterBoxRotated(const float& angle);
    void overlayCharacterBoxShowed(const bool& show);

public slots:
    void setOverlaySegmentation(const QImage& segmentation, const QImage& characters, const float& row,
                                const float& column);
    void resizeOverlayCharacterBox(const int& width, const int& height);
    void rotateOverlayCharacterBox(const float& angle);
    void showOverlayCharacterBox(const bool& show);

private:
    void addOverlayCharacterBox();
    CRoiUI* getRoiUI(unsigned char purpose) const;

    QImage m_segmentationImage;
    QImage m_characterImage;
    float m_fSegmentationRow = 0.f;
    float m_fSegmentationCol = 0.f;
    bool m_bInitialiseRegions = false;
};
