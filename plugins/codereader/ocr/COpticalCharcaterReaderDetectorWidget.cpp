/*
 * Hosts the tabs of the OCR reader and carries values between them and the bound detector. Five
 * tabs are in place at a time: the method, a pair for that method, classification and quality,
 * with a channel tab before them when there is one. A choice on the method tab swaps the pair,
 * while the pair not in use stays alive as a hidden child. An edit on a tab arrives as a signal;
 * the handler uploads that tab, refreshes a twin that shows the same values, and calls
 * applyChange(). After an execution the tabs get a results-only update, followed by the character
 * size.
 */
#include "COpticalCharcaterReaderDetectorWidget.h"

#include "COCRQualityTab.h"
#include "COCRSegmentationThresholding.h"
#include "COCRSegmentationThresholding2.h"
#include "CodeReaderUi.h"
#include "COpticalCharacterReaderClassificationTab.h"
#include "COpticalCharacterReaderSegmentationMethod.h"
#include "COpticalCharacterReaderSegmentationTab1.h"
#include "COpticalCharacterReaderSegmentationTab2.h"
#include "Dtc_Ocr2.h"
#include "OcrUiSupport.h"

#include <CChannelSelectionTab.h>

#include <QTabWidget>

namespace {
const char* const kHostContext = "COpticalCharcaterReaderDetectorWidget";

QString hostTr(const char* key) { return XWUi::tr(kHostContext, key); }
} // namespace

COpticalCharcaterReaderDetectorWidget::COpticalCharcaterReaderDetectorWidget(QWidget*)
    // Help pages depend on the pair shown; onOcrTabChanged sets them.
    : CCodeReaderTabHost(kHostContext, {}, {})
{
    // Created without a parent, as these five go into the tab widget below. The thresholding pair
    // has no place there yet and therefore gets the host as parent.
    m_pMethod = new COpticalCharacterReaderSegmentationMethod();
    m_pTextModelTab1 = new COpticalCharacterReaderSegmentationTab1();
    m_pTextModelTab2 = new COpticalCharacterReaderSegmentationTab2();
    m_pClassificationTab = new COpticalCharacterReaderClassificationTab();
    m_pQualityTab = new COCRQualityTab();
    m_pThresholdingTab = new COCRSegmentationThresholding(this);
    m_pThresholdingTab2 = new COCRSegmentationThresholding2(this);
    // A child that was not hidden explicitly would appear together with the host, on top of the
    // tabs.
    m_pThresholdingTab->hide();
    m_pThresholdingTab2->hide();
    // The text-model pair goes in first; onSegmentationChanged() exchanges it when a reader uses
    // thresholding.
    addTabs({m_pMethod, m_pTextModelTab1, m_pTextModelTab2, m_pClassificationTab, m_pQualityTab});
    // The first title differs from the one a language switch sets.
    tabWidget()->setTabText(firstPairPosition() - 1, hostTr("m_Segmentation tab"));

    connect(tabWidget(), &QTabWidget::currentChanged, this, &COpticalCharcaterReaderDetectorWidget::onOcrTabChanged);
    // The method tab has already stored the choice and run the detector when this signal comes, so
    // the handler only rearranges tabs.
    connect(m_pMethod, &COpticalCharacterReaderSegmentationMethod::segementationChanged, this,
            &COpticalCharcaterReaderDetectorWidget::onSegmentationChanged);
    connect(m_pQualityTab, &COCRQualityTab::dataChanged, this,
            &COpticalCharcaterReaderDetectorWidget::onQualityTabChanged);
    connect(m_pThresholdingTab, &COCRSegmentationThresholding::dataChanged, this,
            &COpticalCharcaterReaderDetectorWidget::onSegmentationThresholdingTabChanged);
    connect(m_pThresholdingTab2, &COCRSegmentationThresholding2::dataChanged, this,
            &COpticalCharcaterReaderDetectorWidget::onSegmentationThresholding2TabChanged);
    connect(m_pTextModelTab1, &COpticalCharacterReaderSegmentationTab1::dataChanged, this,
            &COpticalCharcaterReaderDetectorWidget::onSegmentationTab1DataChanged);
    connect(m_pTextModelTab2, &COpticalCharacterReaderSegmentationTab2::dataChanged, this,
            &COpticalCharcaterReaderDetectorWidget::onSegmentationTab2DataChanged);
    connect(m_pTextModelTab1, &COpticalCharacterReaderSegmentationTab1::teachParamChanged, this,
            &COpticalCharcaterReaderDetectorWidget::onSegmentationTab1TeachParamChanged);
    connect(m_pTextModelTab2, &COpticalCharacterReaderSegmentationTab2::teachParamChanged, this,
            &COpticalCharcaterReaderDetectorWidget::onSegmentationTab2TeachParamChanged);
    connect(m_pClassificationTab, &COpticalCharacterReaderClassificationTab::dataChanged, this,
            &COpticalCharcaterReaderDetectorWidget::onClassificationTabChanged);
    connect(m_pClassificationTab, &COpticalCharacterReaderClassificationTab::teachParamChanged, this,
            &COpticalCharcaterReaderDetectorWidget::onClassificationTabTeachParamChanged);
}

// The method tab comes directly before the pair. With a channel tab the order is channel 0, method
// 1, pair 2 and 3; without it, method 0, pair 1 and 2.
int COpticalCharcaterReaderDetectorWidget::firstPairPosition() const { return channelTab() ? 2 : 1; }

QWidget* COpticalCharcaterReaderDetectorWidget::segmentationTab(int method, int n) const
{
    // Any n other than 1 gives the second tab. The cast is needed because the two tab classes are
    // unrelated pointer types and the conditional needs a common one.
    if (method == OCR_SEGMENTATION_THRESHOLDING)
        return n == 1 ? static_cast<QWidget*>(m_pThresholdingTab) : m_pThresholdingTab2;
    return n == 1 ? static_cast<QWidget*>(m_pTextModelTab1) : m_pTextModelTab2;
}

void COpticalCharcaterReaderDetectorWidget::updateData(CDetectorInfo* info)
{
    bind(info);
    // Swaps the pair here because the method tab blocks its signal in updateData() and so would
    // not report the reader's method.
    if (CDtc_Ocr2* reader = OcrUi::readerOf(info))
        onSegmentationChanged(reader->m_eSegmentation == OCR_SEGMENTATION_THRESHOLDING ? 0 : 1);
    // Both pairs are filled, also the hidden one, so that a later change of method shows current
    // values at once.
    m_pTextModelTab1->updateData(info, false);
    m_pTextModelTab2->updateData(info, false);
    m_pClassificationTab->updateData(info, false);
    m_pQualityTab->updateData(info, false);
    m_pThresholdingTab->updateData(info, false);
    m_pThresholdingTab2->updateData(info, false);
    m_pMethod->updateData(info, false);
}

void COpticalCharcaterReaderDetectorWidget::uploadData()
{
    if (!m_pDetectorInfo)
        return;
    // The channel tab is optional, so it is tested for at each use.
    if (channelTab())
        channelTab()->uploadData();
    m_pTextModelTab1->uploadData();
    m_pTextModelTab2->uploadData();
    m_pClassificationTab->uploadData();
    m_pQualityTab->uploadData();
    m_pMethod->uploadData();
}

void COpticalCharcaterReaderDetectorWidget::onExecutionCompleted()
{
    if (!m_pDetectorInfo)
        return;
    // True limits the update to results, so the settings on the text-model tabs are not reset by a
    // run.
    if (channelTab())
        channelTab()->updateData(m_pDetectorInfo, true);
    m_pTextModelTab1->updateData(m_pDetectorInfo, true);
    m_pTextModelTab2->updateData(m_pDetectorInfo, true);
    m_pClassificationTab->updateData(m_pDetectorInfo, true);
    m_pQualityTab->updateData(m_pDetectorInfo, true);
    // A character box dragged on the image runs the detector with its new size.
    m_pTextModelTab1->showCharacterSize();
    m_pThresholdingTab2->showCharacterSize();
}

// The thresholding tabs write as they change; the host does not upload them.
// Values both method pairs show (orientation, overlay switches, string length)
// are refreshed on the twin tab after either side changed.
void COpticalCharcaterReaderDetectorWidget::onSegmentationThresholdingTabChanged()
{
    if (!m_pDetectorInfo)
        return;
    // The upload has to come first: the twin is then filled from the reader and would otherwise
    // show the old values.
    m_pThresholdingTab->uploadData();
    m_pTextModelTab1->updateData(m_pDetectorInfo, false);
    applyChange(false);
}

void COpticalCharcaterReaderDetectorWidget::onSegmentationThresholding2TabChanged()
{
    if (!m_pDetectorInfo)
        return;
    m_pThresholdingTab2->uploadData();
    // The twin blocks its inputs while it is filled, so this refresh does not come back as a
    // change of its own.
    m_pTextModelTab2->updateData(m_pDetectorInfo, false);
    applyChange(false);
}

void COpticalCharcaterReaderDetectorWidget::onSegmentationTab1DataChanged()
{
    if (!m_pDetectorInfo)
        return;
    m_pTextModelTab1->uploadData();
    // Overlay switches and string length reach the host through this signal, which is why the twin
    // is refreshed here and not in the teach handler of the same tab.
    m_pThresholdingTab->updateData(m_pDetectorInfo, false);
    applyChange(false);
}

void COpticalCharcaterReaderDetectorWidget::onSegmentationTab2DataChanged()
{
    if (!m_pDetectorInfo)
        return;
    m_pTextModelTab2->uploadData();
    applyChange(false);
}

void COpticalCharcaterReaderDetectorWidget::onSegmentationTab1TeachParamChanged()
{
    if (!m_pDetectorInfo)
        return;
    // Also writes the inputs that did not change; the character size is already in the reader, put
    // there by the tab's slots.
    m_pTextModelTab1->uploadData();
    applyChange(true);
}

void COpticalCharcaterReaderDetectorWidget::onSegmentationTab2TeachParamChanged()
{
    if (!m_pDetectorInfo)
        return;
    m_pTextModelTab2->uploadData();
    // The orientation is announced as a teach parameter, so this handler is the one that keeps the
    // second thresholding tab in step.
    m_pThresholdingTab2->updateData(m_pDetectorInfo, false);
    applyChange(true);
}

void COpticalCharcaterReaderDetectorWidget::onClassificationTabChanged()
{
    if (!m_pDetectorInfo)
        return;
    m_pClassificationTab->uploadData();
    applyChange(false);
}

void COpticalCharcaterReaderDetectorWidget::onClassificationTabTeachParamChanged()
{
    if (!m_pDetectorInfo)
        return;
    m_pClassificationTab->uploadData();
    // True marks a changed teach parameter; the data handler above passes false after the same
    // upload.
    applyChange(true);
}

void COpticalCharcaterReaderDetectorWidget::onQualityTabChanged()
{
    if (!m_pDetectorInfo)
        return;
    m_pQualityTab->uploadData();
    applyChange(false);
}

void COpticalCharcaterReaderDetectorWidget::onSegmentationChanged(int method)
{
    // Reduces the value to 0 or 1 so that the comparison with the pair shown is reliable; anything
    // but thresholding counts as the text model.
    method = method == OCR_SEGMENTATION_THRESHOLDING ? 0 : 1;
    if (method == m_iSegmentation)
        return;
    m_iSegmentation = method;
    QTabWidget* tabs = tabWidget();
    // Removing and inserting tabs moves the current index, which would call onOcrTabChanged() with
    // a half-built row of tabs.
    QSignalBlocker block(tabs);
    const int p = firstPairPosition();
    // The same index twice is intended: once the first tab of the pair is gone, the second moves
    // into its place. With a channel tab, p is 2 and the tabs at 2 and 3 go. removeTab() does not
    // delete the pages.
    tabs->removeTab(p);
    tabs->removeTab(p);
    if (method == OCR_SEGMENTATION_THRESHOLDING) {
        tabs->insertTab(p, m_pThresholdingTab, hostTr("m_Segmentation_Thresholding"));
        tabs->insertTab(p + 1, m_pThresholdingTab2, hostTr("m_Segmentation_Thresholding_2"));
        // Out of the tab widget, the other pair stays with the host.
        m_pTextModelTab1->setParent(this);
        m_pTextModelTab2->setParent(this);
        m_pTextModelTab1->hide();
        m_pTextModelTab2->hide();
    } else {
        tabs->insertTab(p, m_pTextModelTab1, hostTr("m_Segmentation_HalconTextModel"));
        tabs->insertTab(p + 1, m_pTextModelTab2, hostTr("m_Segmentation_HalconTextModel_2"));
        // Same handover for the thresholding pair, which must outlive its removal because it is
        // inserted again at the next switch.
        m_pThresholdingTab->setParent(this);
        m_pThresholdingTab2->setParent(this);
        m_pThresholdingTab->hide();
        m_pThresholdingTab2->hide();
    }
    // Signals are on again before the tabs are refitted; the blocker would otherwise last until
    // the end of the function.
    block.unblock();
    refitTabs();
}

void COpticalCharcaterReaderDetectorWidget::onOcrTabChanged()
{
    if (m_bQuietTabs)
        return;
    // Brings both layouts to one numbering in which 0 is the channel tab and 1 the method tab.
    // Without a channel tab, index 0 becomes 1; with one, index 1 stays 1.
    const int position = tabWidget()->currentIndex() + (channelTab() ? 0 : 1);
    // Asks the tab widget which pair is in place, since positions 2 and 3 have a different page
    // for each method.
    const bool textModel = tabWidget()->indexOf(m_pTextModelTab1) >= 0;
    const char* page = nullptr;
    switch (position) {
    case 1: page = "ZcDetectorOCRSegmentationType.html"; break;
    case 2:
        page = textModel ? "ZcDetectorOCRSegmentation1HalconTextModel.html"
                         : "ZcDetectorOCRSegmentation1Thresholding.html";
        break;
    case 3:
        page = tabWidget()->indexOf(m_pTextModelTab2) >= 0 ? "ZcDetectorOCRSegmentation2HalconTextModel.html"
                                                           : "ZcDetectorOCRSegmentation2Thresholding.html";
        break;
    case 4: page = "ZcDetectorOCRClassification.html"; break;
    case 5: page = "ZcDetectorOCRQuality.html"; break;
    default: break; // the channel tab keeps the page
    }
    if (page)
        XWUi::fw()->setHelp(QString::fromLatin1(page));
}

void COpticalCharcaterReaderDetectorWidget::reloadString()
{
    QTabWidget* tabs = tabWidget();
    if (!tabs)
        return;
    int i = 0;
    // The increment moves on to the method tab only when a channel tab takes position 0.
    if (channelTab())
        tabs->setTabText(i++, hostTr("m_Channel"));
    tabs->setTabText(i, hostTr("m_Segmentation method"));
    const char* const thresholding[] = {"m_Segmentation_Thresholding", "m_Segmentation_Thresholding_2",
                                        "m_Classification", "m_Quality"};
    const char* const textModel[] = {"m_Segmentation_HalconTextModel", "m_Segmentation_HalconTextModel_2",
                                     "m_Classification", "m_Quality"};
    const char* const* keys = thresholding;
    // indexOf() gives -1 for a page outside the tab widget, so this finds both the pair shown and
    // its position. The four key texts follow from there: the pair, classification and quality.
    int p = tabs->indexOf(m_pThresholdingTab);
    if (p < 0) {
        keys = textModel;
        p = tabs->indexOf(m_pTextModelTab1);
    }
    if (p < 0)
        return;
    // With a channel tab p is 2 and the titles 2 to 5 are set. The count check keeps the loop
    // within the tabs that exist.
    for (int k = 0; k < 4 && p + k < tabs->count(); ++k)
        tabs->setTabText(p + k, hostTr(keys[k]));
}
