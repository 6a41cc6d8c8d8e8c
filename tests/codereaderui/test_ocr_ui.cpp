// The OCR reader's tool entry, tab host and segmentation-method tab, driven
// headless through the framework with the plug-in's own handler.

#include "XWTestSupport.h"

#include <COPticalCharacterReaderInfo.h>
#include <COcrDetector.h>
#include <Dtc_Ocr2.h>

#include <QComboBox>
#include <QTabWidget>

#include <memory>

using namespace xwtest;

namespace {

const QString kOcrId = QStringLiteral("Navigatable.Detector.OpticalCharacterReader");

// Plain pointers into the running framework; nothing here is deleted by the struct. reader() goes
// through info without a check, so it needs a page whose info was set.
struct OcrPage
{
    COPticalCharacterReaderInfo* info = nullptr;
    COpticalCharacterDetector* entry = nullptr;
    COpticalCharcaterReaderDetectorWidget* host = nullptr;
    CDtc_Ocr2* reader() const { return info->reader(); }
};

// Adding the detector has to come first: the tool entry is then read from the framework's current
// state, so a later addDetector call would yield another entry.
OcrPage openOcr()
{
    ensureFramework();
    OcrPage page;
    page.info = qobject_cast<COPticalCharacterReaderInfo*>(CDalvin::getInstance()->addDetector(kOcrId));
    page.entry = dynamic_cast<COpticalCharacterDetector*>(CDalvin::getInstance()->currentToolEntry());
    // The static_cast leans on the dynamic_cast above having proved the entry's type. If that cast
    // failed, host stays null and the callers' ASSERT_NE on host ends the test.
    if (page.entry)
        page.host = static_cast<COpticalCharcaterReaderDetectorWidget*>(page.entry->widget());
    return page;
}

// QCoreApplication::translate returns the key itself when no translation is loaded for the
// context, so the titles can be compared either way.
QString shown(const char* key) { return QCoreApplication::translate("XWUiTest", key); }

QString helpPage() { return CDalvin::getInstance()->currentHelpPage(); }

} // namespace

TEST(OcrUi, HandlerCreatesToolEntry)
{
    ensureFramework();
    // This entry comes straight from the handler and is owned by the test, unlike the ones
    // openOcr() reads from the framework.
    std::unique_ptr<CDetectorUI> entry(handler()->createDetector(kOcrId));
    auto* ocr = dynamic_cast<COpticalCharacterDetector*>(entry.get());
    ASSERT_NE(ocr, nullptr);
    EXPECT_EQ(entry->id(), kOcrId);
    EXPECT_EQ(entry->detectorName(), QStringLiteral("OpticalCharacterReader"));
    EXPECT_EQ(entry->iconFilePath(), QStringLiteral("OCR.png"));
    EXPECT_EQ(entry->showDetectorList(), 1);

    // Leaving the entry before it was ever shown builds nothing.
    EXPECT_TRUE(entry->deactivate());
    EXPECT_EQ(ocr->tabHost(), nullptr);
    EXPECT_TRUE(entry->activate());
    EXPECT_EQ(helpPage(), QStringLiteral("ZcDetectorOCRSegmentationType.html"));
    QWidget* host = entry->widget();
    ASSERT_NE(host, nullptr);
    // A second call must hand back the same widget, not build another host.
    EXPECT_EQ(entry->widget(), host);
}

TEST(OcrUi, HostShowsThePairOfTheMethod)
{
    ensureFramework();
    // A new host, not yet bound, shows the text-model pair after the method tab.
    COpticalCharcaterReaderDetectorWidget fresh;
    QTabWidget* tabs = fresh.tabWidget();
    ASSERT_EQ(tabs->count(), 5);
    EXPECT_EQ(fresh.channelTab(), nullptr);
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_EQ(tabs->widget(0), fresh.methodTab());
    EXPECT_EQ(tabs->tabText(0), shown("m_Segmentation tab"));
    EXPECT_EQ(tabs->tabText(1), shown("m_Segmentation_HalconTextModel"));
    EXPECT_EQ(tabs->tabText(4), shown("m_Quality"));

    OcrPage page = openOcr();
    ASSERT_NE(page.host, nullptr);
    tabs = page.host->tabWidget();
    // Set in the reader before updateData(), which carries it to the host. Thresholding is row 0
    // of the method box and pair 0 of the tabs, the text model is 1.
    page.reader()->m_eSegmentation = OCR_SEGMENTATION_THRESHOLDING;
    // A marker page: if a tab change got through during the swap, it would be overwritten.
    CDalvin::getInstance()->setHelp(QStringLiteral("before.html"));
    page.host->updateData(page.info);
    // The swap happens with the tab widget's signals blocked: no help page.
    EXPECT_EQ(helpPage(), QStringLiteral("before.html"));
    EXPECT_EQ(page.host->shownSegmentation(), 0);
    EXPECT_EQ(page.host->methodTab()->methodBox()->currentIndex(), 0);
    ASSERT_EQ(tabs->count(), 5);
    EXPECT_EQ(tabs->widget(1), page.host->segmentationTab(0, 1));
    EXPECT_EQ(tabs->widget(2), page.host->segmentationTab(0, 2));
    EXPECT_EQ(tabs->tabText(2), shown("m_Segmentation_Thresholding_2"));
    // indexOf() gives -1 for a widget that is not a page, so the text-model tab has left the tab
    // widget.
    EXPECT_EQ(tabs->indexOf(page.host->segmentationTab(1, 1)), -1);

    // Tab 0 comes last so that going back to it is a real change; Qt emits currentChanged only
    // when the index differs.
    const struct
    {
        int tab;
        const char* page;
    } pages[] = {{1, "ZcDetectorOCRSegmentation1Thresholding.html"},
                 {2, "ZcDetectorOCRSegmentation2Thresholding.html"},
                 {3, "ZcDetectorOCRClassification.html"},
                 {4, "ZcDetectorOCRQuality.html"},
                 {0, "ZcDetectorOCRSegmentationType.html"}};
    for (const auto& c : pages) {
        tabs->setCurrentIndex(c.tab);
        EXPECT_EQ(helpPage(), QString::fromLatin1(c.page)) << c.tab;
    }

    // Choosing the text model on the method tab writes it, swaps the pair
    // and leaves the other tabs where they were.
    QWidget* classification = tabs->widget(3);
    page.host->methodTab()->methodBox()->setCurrentIndex(1);
    EXPECT_EQ(page.reader()->m_eSegmentation, OCR_SEGMENTATION_TEXT_MODEL);
    EXPECT_EQ(page.host->shownSegmentation(), 1);
    EXPECT_EQ(tabs->widget(1), page.host->segmentationTab(1, 1));
    EXPECT_EQ(tabs->widget(3), classification);
    tabs->setCurrentIndex(1);
    EXPECT_EQ(helpPage(), QStringLiteral("ZcDetectorOCRSegmentation1HalconTextModel.html"));

    // The method already shown rebuilds nothing.
    QWidget* first = tabs->widget(1);
    page.host->onSegmentationChanged(1);
    EXPECT_EQ(tabs->widget(1), first);
    EXPECT_EQ(tabs->currentIndex(), 1);

    page.host->reloadString();
    // The first title differs from the one a fresh host carries, "m_Segmentation tab"; the others
    // keep theirs.
    EXPECT_EQ(tabs->tabText(0), shown("m_Segmentation method"));
    EXPECT_EQ(tabs->tabText(1), shown("m_Segmentation_HalconTextModel"));
    EXPECT_EQ(tabs->tabText(3), shown("m_Classification"));
}

TEST(OcrUi, MethodTabLoadsAndWritesBack)
{
    OcrPage page = openOcr();
    ASSERT_NE(page.host, nullptr);
    COpticalCharacterReaderSegmentationMethod* method = page.host->methodTab();
    page.reader()->m_eSegmentation = OCR_SEGMENTATION_TEXT_MODEL;
    method->updateData(page.info, false);
    EXPECT_EQ(method->methodBox()->currentIndex(), 1);

    // Loading results only leaves the row alone.
    page.reader()->m_eSegmentation = OCR_SEGMENTATION_THRESHOLDING;
    method->updateData(page.info, true);
    EXPECT_EQ(method->methodBox()->currentIndex(), 1);

    // At this point the box shows row 1 while the reader holds thresholding. Uploading goes from
    // box to reader, so the text model wins.
    page.host->uploadData();
    EXPECT_EQ(page.reader()->m_eSegmentation, OCR_SEGMENTATION_TEXT_MODEL);

    // With another reader current the tab writes nothing.
    ASSERT_NE(CDalvin::getInstance()->addDetector(QStringLiteral("Navigatable.Detector.BarCoderReader")), nullptr);
    // The box still shows row 1, so a write from either call below would turn this value into the
    // text model and be seen.
    page.reader()->m_eSegmentation = OCR_SEGMENTATION_THRESHOLDING;
    method->uploadData();
    method->onSegmentationChanged(1);
    EXPECT_EQ(page.reader()->m_eSegmentation, OCR_SEGMENTATION_THRESHOLDING);
}
