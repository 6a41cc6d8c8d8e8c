#pragma once
// Image overlay of the OCR reader: the code readers' search and result regions
// plus the character box (purpose 14, the expected character size) and the
// segmentation pictures of the last run.

#include "CCodeReaderImageWidgetOverlay.h"

#include <QImage>

class XW_EXPORT COpticalCharacterImageWidgetOverlay : public CCodeReaderImageWidgetOverlay
{
    Q_OBJECT
public:
    explicit COpticalCharacterImageWidgetOverlay(const QString& id);
    COpticalCharacterImageWidgetOverlay();
    ~COpticalCharacterImageWidgetOverlay() override;
    QPixmap getIcon() override;

    // The character box: index in the region list, or -1.
    int characterBoxIndex() const;
    void rotateOverlayCharacterBox(const float& angle);
    void resizeOverlayCharacterBox(const int& width, const int& height);
    void showOverlayCharacterBox(bool show);
    // The segmentation image (drawn as the mask image at its origin) and the character image.
    void setOverlaySegmentation(const QImage& segmentation, const QImage& characters, const float& row,
                                const float& column);
    QImage characterImage() const { return m_characterImage; }

private:
    QImage m_characterImage;
};
