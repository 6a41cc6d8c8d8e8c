/*
 * Declares a tab widget that holds pointers to its method, segmentation, classification and
 * quality pages, plus one index telling which segmentation pair is on show. It overrides the base
 * class's hooks for data, strings, finished execution and help, and adds slots for changes on the
 * pages.
 */
#pragma once
// The OCR reader's tab host. It shows one pair of segmentation tabs at a time
// (thresholding or text model), following the reader's segmentation method.

#include "CCodeReaderDetector.h"

// Forward declarations are enough here because the pages are only held and returned as pointers;
// code that calls into a page needs that page's own header.
class COCRQualityTab;
class COpticalCharacterReaderSegmentationMethod;
class COpticalCharacterReaderClassificationTab;
class COpticalCharacterReaderSegmentationTab1;
class COpticalCharacterReaderSegmentationTab2;
class COCRSegmentationThresholding;
class COCRSegmentationThresholding2;

class XW_EXPORT COpticalCharcaterReaderDetectorWidget : public CCodeReaderTabHost
{
    Q_OBJECT
public:
    explicit COpticalCharcaterReaderDetectorWidget(QWidget* parent = nullptr);

    void updateData(CDetectorInfo* info) override;
    void uploadData() override;
    void reloadString() override;

    // 0 thresholding pair, 1 text-model pair.
    int shownSegmentation() const { return m_iSegmentation; }
    COpticalCharacterReaderSegmentationMethod* methodTab() const { return m_pMethod; }
    // The two segmentation pages of a method (0 thresholding, 1 text model).
    QWidget* segmentationTab(int method, int n) const;
    COCRQualityTab* qualityTab() const { return m_pQualityTab; }
    COpticalCharacterReaderSegmentationTab1* textModelTab1() const { return m_pTextModelTab1; }
    COpticalCharacterReaderSegmentationTab2* textModelTab2() const { return m_pTextModelTab2; }
    COpticalCharacterReaderClassificationTab* classificationTab() const { return m_pClassificationTab; }

public slots:
    void onExecutionCompleted() override;
    void onSegmentationChanged(int method);
    // Also runs through showCurrentHelp(), so it must not assume that the current tab has really
    // changed.
    void onOcrTabChanged();
    // The tabs' pages follow the segmentation method shown.
    void showCurrentHelp() override { onOcrTabChanged(); }
    void onQualityTabChanged();
    void onSegmentationThresholdingTabChanged();
    void onSegmentationThresholding2TabChanged();
    void onSegmentationTab1DataChanged();
    void onSegmentationTab2DataChanged();
    void onSegmentationTab1TeachParamChanged();
    void onSegmentationTab2TeachParamChanged();
    void onClassificationTabChanged();
    void onClassificationTabTeachParamChanged();

private:
    int firstPairPosition() const;

    // Starts at 1, matching the numbering of shownSegmentation(): the text-model pair counts as
    // shown until another value is stored.
    int m_iSegmentation = 1;
    // The page pointers start null, and the accessors return them unchecked.
    COpticalCharacterReaderSegmentationMethod* m_pMethod = nullptr;
    COpticalCharacterReaderSegmentationTab1* m_pTextModelTab1 = nullptr;
    COpticalCharacterReaderSegmentationTab2* m_pTextModelTab2 = nullptr;
    // The thresholding pages have no typed accessor; outside callers get them as plain QWidget
    // from segmentationTab() with method 0.
    COCRSegmentationThresholding* m_pThresholdingTab = nullptr;
    COCRSegmentationThresholding2* m_pThresholdingTab2 = nullptr;
    COpticalCharacterReaderClassificationTab* m_pClassificationTab = nullptr;
    COCRQualityTab* m_pQualityTab = nullptr;
};
