/*
 * Declares a one-box widget whose row selects the segmentation method; the host listens to its
 * signal to exchange the pair of tabs that belongs to the method.
 */
#pragma once
// The OCR reader's segmentation-method tab: thresholding or the text model.

#include "XW_global.h"

#include <ITranslatable.h>

#include <QWidget>

class CDetectorInfo;
class QComboBox;
class QLabel;

class XW_EXPORT COpticalCharacterReaderSegmentationMethod : public QWidget, public ITranslatable
{
    Q_OBJECT
public:
    explicit COpticalCharacterReaderSegmentationMethod(QWidget* parent = nullptr);
    ~COpticalCharacterReaderSegmentationMethod() override;

    void updateData(CDetectorInfo* info, bool resultsOnly);
    void uploadData();
    void reloadString() override;
    QComboBox* methodBox() const { return m_pMethod; }

signals:
    void segementationChanged(int method);

public slots:
    // Stores the row in the current reader and runs the detector before emitting
    // segementationChanged().
    void onSegmentationChanged(int row);

private:
    CDetectorInfo* m_pDetectorInfo = nullptr;
    QComboBox* m_pMethod;
    QLabel* m_pLabel;
};
