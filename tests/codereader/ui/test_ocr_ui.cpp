// The OCR reader's tool entry, tab host and segmentation-method tab, driven
// headless through the framework with the plug-in's own handler.

#include "ReaderPage.h"

#include <COPticalCharacterReaderInfo.h>
#include <COpticalCharacterReaderClassificationTab.h>
#include <COpticalCharacterDetector.h>
#include <COpticalCharacterReaderSegmentationMethod.h>
#include <COpticalCharcaterReaderDetectorWidget.h>
#include <COpticalCharacterReaderSegmentationTab1.h>
#include <COpticalCharacterReaderSegmentationTab2.h>
#include <COpticalCharacterImageWidgetOverlay.h>
#include <CRoiUI.h>
#include <CMainWindow.h>
#include <CTarrow.h>
#include <Roi.h>
#include <COCRQualityTab.h>
#include <COCRResultWidget.h>
#include <COCRSegmentationThresholding.h>
#include <COCRSegmentationThresholding2.h>
#include <CDoubleThreshold.h>
#include <CSingleThreshold.h>
#include <CLed.h>
#include <CSingleThresholdF.h>
#include <Dtc_Ocr2.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QCheckBox>
#include <QMenu>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollArea>
#include <QMouseEvent>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>

#include <cstring>
#include <functional>

#include <memory>

using namespace xwtest;

namespace {

const QString kOcrId = QStringLiteral("Navigatable.Detector.OpticalCharacterReader");

using OcrPage = ReaderPage<COPticalCharacterReaderInfo, COpticalCharacterDetector, COpticalCharcaterReaderDetectorWidget>;

OcrPage openOcr()
{
    // The program folder with the shipped fonts.
    CTarrow::setCurrentPath(QStringLiteral(XW_TEST_BIN_DIR));
    return OcrPage::open(kOcrId);
}

QString helpPage() { return CDalvin::getInstance()->currentHelpPage(); }

} // namespace

TEST(OcrUi, HandlerCreatesToolEntry)
{
    ensureFramework();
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
    page.reader()->m_eSegmentation = OCR_SEGMENTATION_THRESHOLDING;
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
    EXPECT_EQ(tabs->indexOf(page.host->segmentationTab(1, 1)), -1);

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
    EXPECT_EQ(tabs->tabText(0), shown("m_Segmentation method"));
    EXPECT_EQ(tabs->tabText(1), shown("m_Segmentation_HalconTextModel"));
    EXPECT_EQ(tabs->tabText(3), shown("m_Classification"));
}

// Only the tab shown counts for the size of the tab area, also after the
// method's pair of pages is swapped: pages swapped in that the area had never
// shown counted in full, made it as tall as the tallest page and left the
// results a sliver. The swap chooses no help page.
TEST(OcrUi, PagesSwappedInDoNotSizeTheArea)
{
    OcrPage page = openOcr();
    ASSERT_NE(page.host, nullptr);
    QTabWidget* tabs = page.host->tabWidget();
    tabs->setCurrentIndex(0);
    const int method = page.host->shownSegmentation();
    CDalvin::getInstance()->setHelp(QStringLiteral("before.html"));
    page.host->methodTab()->methodBox()->setCurrentIndex(1 - method);
    ASSERT_NE(page.host->shownSegmentation(), method);
    for (int i = 1; i < tabs->count(); ++i)
        EXPECT_EQ(tabs->widget(i)->sizePolicy().verticalPolicy(), QSizePolicy::Ignored) << i;
    EXPECT_EQ(helpPage(), QStringLiteral("before.html"));
    page.host->methodTab()->methodBox()->setCurrentIndex(method);
}

// In the window at 1280x800, the results under the tabs keep the rows of the
// read in sight whichever segmentation method is chosen: after a swap the tab
// area grew to the tallest page it had held and left the results a sliver.
TEST(OcrUi, ResultsKeepTheirRowsAfterTheMethodChanges)
{
    OcrPage page = openOcr();
    ASSERT_NE(page.host, nullptr);
    CMainWindow* win = CDalvin::getInstance()->mainWindow();
    ASSERT_NE(win, nullptr);
    auto* pane = win->findChild<QScrollArea*>(QStringLiteral("resultScroll"));
    auto* results = qobject_cast<COCRResultWidget*>(page.entry->resultWidget());
    ASSERT_TRUE(pane && results);
    win->resize(1280, 800);
    win->show();
    auto settle = [] {
        for (int i = 0; i < 8; ++i)
            QCoreApplication::processEvents();
    };
    settle();
    QTabWidget* tabs = page.host->tabWidget();
    tabs->setCurrentIndex(0);
    const int method = page.host->shownSegmentation();
    for (const int chosen : {1 - method, method, 1 - method, method}) {
        page.host->methodTab()->methodBox()->setCurrentIndex(chosen);
        settle();
        for (QTableWidget* table : results->findChildren<QTableWidget*>()) {
            if (!table->isVisibleTo(results))
                continue;
            const int row = table->rowCount() - 1;
            const QRect last(table->viewport()->mapTo(pane->viewport(), QPoint(0, table->rowViewportPosition(row))),
                             QSize(table->viewport()->width(), table->rowHeight(row)));
            EXPECT_TRUE(pane->viewport()->rect().contains(last))
                << "method " << chosen << ": last row at " << last.y() << ".." << last.bottom() << " in a "
                << pane->viewport()->height() << " px pane";
        }
    }
    win->hide();
}

// In the window at 1280x800 under the text model's taller page, the reason the
// read fails stays whole beside the characters, scrolling where it is taller
// than their one row: it was cut to that row's height.
TEST(OcrUi, ReasonForAFailStaysWholeUnderATallPage)
{
    OcrPage page = openOcr();
    ASSERT_NE(page.host, nullptr);
    CMainWindow* win = CDalvin::getInstance()->mainWindow();
    auto* results = qobject_cast<COCRResultWidget*>(page.entry->resultWidget());
    ASSERT_TRUE(win && results);
    win->resize(1280, 800);
    win->show();
    auto settle = [] {
        for (int i = 0; i < 8; ++i)
            QCoreApplication::processEvents();
    };
    CDtc_Ocr2* r = page.reader();
    std::strcpy(r->m_pszDecodedString, "021337M8HI");
    r->m_lStringLength = 10;
    for (int i = 0; i < 10; ++i)
        r->m_pdConfidence[i] = i == 8 ? 57.68 : 99.9;
    r->m_dResult = 57.68;
    r->m_dQualityThresholdMin = 80.0;
    r->m_bQualityCheck = false;
    r->m_bCompareString = false;
    r->m_bPass = false;
    results->updateResultData(page.info);
    QTabWidget* tabs = page.host->tabWidget();
    for (int tab = 0; tab < tabs->count(); ++tab) {
        tabs->setCurrentIndex(tab);
        settle();
        QLabel* notice = results->noticeLabel();
        ASSERT_FALSE(notice->isHidden());
        EXPECT_GE(notice->height(), notice->heightForWidth(notice->width()))
            << "tab " << tab << ": " << notice->width() << "x" << notice->height();
        // taller than the room beside the characters, it scrolls there
        const QWidget* room = notice->parentWidget();
        auto* scroll = room ? qobject_cast<QScrollArea*>(room->parentWidget()) : nullptr;
        ASSERT_NE(scroll, nullptr);
        EXPECT_TRUE(notice->height() <= room->height() || scroll->verticalScrollBar()->isVisible()) << "tab " << tab;
    }
    tabs->setCurrentIndex(0);
    win->hide();
}

// Chosen again, the text reader's page opens the help of the tab it still
// shows, as the other readers' pages do.
TEST(OcrUi, HelpFollowsTheTabShownWhenTheDetectorIsChosenAgain)
{
    OcrPage page = openOcr();
    ASSERT_NE(page.host, nullptr);
    CDalvin* fw = CDalvin::getInstance();
    const int ocr = fw->activeJob()->detectorCount() - 1;
    page.host->tabWidget()->setCurrentIndex(3);
    ASSERT_EQ(helpPage(), QStringLiteral("ZcDetectorOCRClassification.html"));
    ASSERT_NE(fw->addDetector(QStringLiteral("Navigatable.Detector.BarCoderReader")), nullptr);
    ASSERT_EQ(helpPage(), QStringLiteral("ZcDetectorBarcodeBasic.html"));
    ASSERT_TRUE(fw->setCurrentDetector(ocr));
    EXPECT_EQ(page.host->tabWidget()->currentIndex(), 3);
    EXPECT_EQ(helpPage(), QStringLiteral("ZcDetectorOCRClassification.html"));
    page.host->tabWidget()->setCurrentIndex(0);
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

    page.host->uploadData();
    EXPECT_EQ(page.reader()->m_eSegmentation, OCR_SEGMENTATION_TEXT_MODEL);

    // With another reader current the tab writes nothing.
    ASSERT_NE(CDalvin::getInstance()->addDetector(QStringLiteral("Navigatable.Detector.BarCoderReader")), nullptr);
    page.reader()->m_eSegmentation = OCR_SEGMENTATION_THRESHOLDING;
    method->uploadData();
    method->onSegmentationChanged(1);
    EXPECT_EQ(page.reader()->m_eSegmentation, OCR_SEGMENTATION_THRESHOLDING);
}

TEST(OcrUi, QualityTabLoadsWritesAndMarksTheLowestConfidence)
{
    OcrPage page = openOcr();
    ASSERT_NE(page.host, nullptr);
    COCRQualityTab* tab = page.host->qualityTab();
    CDtc_Ocr2* r = page.reader();
    r->m_dQualityThresholdMin = 61.5;
    r->m_bQualityVerificationActive = true;
    // A reference judges the text: the check is a choice.
    r->m_bCompareString = true;
    r->SetReferenceString("AB1");
    r->m_bQualityDefaultCharActive = false;
    r->m_cQualityDefaultChar = '#';
    r->m_lStringLength = 3;
    const double confidences[] = {90.0, 42.25, 77.0};
    std::memcpy(r->m_pdConfidence, confidences, sizeof confidences);
    page.host->updateData(page.info);
    // a confidence passes at or above the minimum, and the bar shows it so
    EXPECT_TRUE(passColourAboveMinimum(tab->minimumConfidence()));
    EXPECT_FLOAT_EQ(tab->minimumConfidence()->value(), 61.5f);
    EXPECT_FLOAT_EQ(float(tab->minimumConfidence()->resultValue()), 42.25f);
    EXPECT_TRUE(tab->qualityGroup()->isChecked());
    EXPECT_FALSE(tab->replacementBox()->isChecked());
    EXPECT_EQ(tab->replacementEdit()->text(), QStringLiteral("#"));
    EXPECT_FLOAT_EQ(tab->minimumConfidence()->maximum(), 100.f);

    // A run without characters moves only the marker, to 0.
    r->m_lStringLength = 0;
    r->m_dQualityThresholdMin = 10.0;
    tab->updateData(page.info, true);
    EXPECT_FLOAT_EQ(float(tab->minimumConfidence()->resultValue()), 0.f);
    EXPECT_FLOAT_EQ(tab->minimumConfidence()->value(), 61.5f);

    // An emptied replacement becomes '*'; the switches write through.
    tab->replacementEdit()->clear();
    tab->onEditingFinished();
    EXPECT_EQ(tab->replacementEdit()->text(), QStringLiteral("*"));
    EXPECT_EQ(r->m_cQualityDefaultChar, '*');
    tab->replacementBox()->click();
    EXPECT_TRUE(r->m_bQualityDefaultCharActive);
    tab->qualityGroup()->setChecked(false);
    tab->onQualityGroupBoxClicked(false);
    EXPECT_FALSE(r->m_bQualityVerificationActive);
    EXPECT_FALSE(tab->replacementEdit()->isEnabled());
    EXPECT_FALSE(tab->minimumConfidence()->isEnabled());

    tab->minimumConfidence()->setValue(55.125f);
    tab->replacementEdit()->setText(QStringLiteral("?"));
    page.host->uploadData();
    EXPECT_DOUBLE_EQ(r->m_dQualityThresholdMin, 55.125);
    EXPECT_EQ(r->m_cQualityDefaultChar, '?');

    // Without a reference the check always decides: no box to untick, the
    // minimum usable, a line that says so, and the job's switch kept.
    EXPECT_TRUE(tab->alwaysLabel()->isHidden());
    r->m_bCompareString = false;
    tab->updateData(page.info, true);
    EXPECT_FALSE(tab->qualityGroup()->isCheckable());
    EXPECT_FALSE(tab->alwaysLabel()->isHidden());
    EXPECT_TRUE(tab->minimumConfidence()->isEnabled());
    EXPECT_TRUE(tab->replacementEdit()->isEnabled());
    page.host->uploadData();
    EXPECT_FALSE(r->m_bQualityVerificationActive);
    r->m_bQualityVerificationActive = true;
    page.host->uploadData();
    EXPECT_TRUE(r->m_bQualityVerificationActive);
    // The reference back: the box again, ticked as the job holds it.
    r->m_bCompareString = true;
    tab->updateData(page.info, true);
    EXPECT_TRUE(tab->qualityGroup()->isCheckable());
    EXPECT_TRUE(tab->qualityGroup()->isChecked());
    EXPECT_TRUE(tab->alwaysLabel()->isHidden());
}

TEST(OcrUi, ResultWidgetShowsTheRead)
{
    OcrPage page = openOcr();
    ASSERT_NE(page.entry, nullptr);
    auto* panel = dynamic_cast<COCRResultWidget*>(page.entry->resultWidget());
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(page.entry->resultWidget(), panel);
    CDtc_Ocr2* r = page.reader();
    std::strcpy(r->m_pszDecodedString, "LOT42");
    r->m_lStringLength = 5;
    for (int i = 0; i < 5; ++i)
        r->m_pdConfidence[i] = 90.0 + i / 8.0;
    r->m_bStringTruncated = true;
    r->m_ResultRoi = CRoi_Rectangle(120.0, 240.0, 10.0, 50.0, 0.5);
    r->m_bCompareString = false;
    r->m_bStringComparison = true;
    r->m_bQualityVerificationActive = true;
    r->m_bQualityCheck = false;
    panel->updateResultData(page.info);
    QTableWidget* table = panel->characterTable();
    ASSERT_EQ(table->columnCount(), 5);
    EXPECT_EQ(table->item(0, 3)->text(), QStringLiteral("4"));
    EXPECT_EQ(table->item(1, 1)->text(), QStringLiteral("90.13"));
    EXPECT_EQ(panel->lengthEdit()->text(), QStringLiteral("5"));
    EXPECT_TRUE(panel->truncatedBox()->isChecked());
    EXPECT_EQ(panel->xEdit()->text(), QStringLiteral("240.0 px"));
    EXPECT_EQ(panel->yEdit()->text(), QStringLiteral("120.0 px"));
    EXPECT_EQ(panel->angleEdit()->text(), QStringLiteral("28.6") + QChar(0xB0));
    EXPECT_EQ(panel->compareEdit()->text(), QCoreApplication::translate("COCRResultWidget", "m_n/a"));
    EXPECT_EQ(panel->compareLed()->colorCode(), 2);
    EXPECT_EQ(panel->qualityLed()->colorCode(), 1);

    // The user cannot change the truncation box.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    EXPECT_TRUE(panel->eventFilter(panel->truncatedBox(), &press));
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier);
    EXPECT_TRUE(panel->eventFilter(panel->truncatedBox(), &key));
    EXPECT_FALSE(panel->eventFilter(table, &press));

    // Fewer characters shrink the table; comparison on lights its lamp, and
    // with a reference judging, the quality check is off unless chosen.
    r->m_lStringLength = 2;
    r->m_bCompareString = true;
    r->SetReferenceString("LO");
    r->m_dStringComparison = 0.5;
    r->m_bQualityVerificationActive = false;
    panel->updateResultData(page.info);
    EXPECT_EQ(table->columnCount(), 2);
    EXPECT_EQ(panel->compareEdit()->text(), QStringLiteral("0.50"));
    EXPECT_EQ(panel->compareLed()->colorCode(), 0);
    EXPECT_EQ(panel->qualityLed()->colorCode(), 2);
}

TEST(OcrUi, ResultViewSaysWhyTheReaderGivesNoRead)
{
    // A person presses Teach: a reader that cannot be taught says why in the
    // result view, never a bare red.
    OcrPage page = openOcr();
    ASSERT_NE(page.entry, nullptr);
    // After the page: a first page loads the sample image.
    QImage blank(640, 480, QImage::Format_Grayscale8);
    blank.fill(200);
    CDalvin::getInstance()->setCurrentImage(blank);
    auto* panel = dynamic_cast<COCRResultWidget*>(page.entry->resultWidget());
    ASSERT_NE(panel, nullptr);
    // Program folders of their own: one without fonts, one with a file that is no font.
    QTemporaryDir empty, junk;
    CTarrow::setCurrentPath(empty.path());
    const QString emptyFonts = COPticalCharacterReaderInfo::fontFolder();
    ASSERT_TRUE(QDir().mkpath(emptyFonts));
    CTarrow::setCurrentPath(junk.path());
    ASSERT_TRUE(QDir().mkpath(COPticalCharacterReaderInfo::fontFolder()));
    {
        QFile f(COPticalCharacterReaderInfo::fontFolder() + "/Junk.omc");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("no font");
    }
    auto said = [](const char* key) { return QCoreApplication::translate("COPticalCharacterReaderInfo", key); };
    struct Case {
        const char* what;
        QString folder;
        const char* font;
        QString notice;
    } cases[] = {
        {"no font for the sensor type", empty.path(), "Industrial_0-9A-Z.omc",
         said("m_The text reader cannot be taught: this sensor type has no font (the folder %1 holds no font file).")
             .arg(QDir::toNativeSeparators(QDir(empty.path()).relativeFilePath(emptyFonts)))},
        {"font file missing", junk.path(), "Gone.omc",
         said("m_The text reader cannot be taught: the font file %1 is missing. Choose a font on the Classification "
              "page.")
             .arg("Gone.omc")},
        {"no font inside", junk.path(), "Junk.omc",
         said("m_The text reader cannot be taught: %1 is no font it can read. Choose a font on the Classification "
              "page.")
             .arg("Junk.omc")},
        {"taught, a blank image", QStringLiteral(XW_TEST_BIN_DIR), "Industrial_0-9A-Z.omc",
         said("m_No text found in the search region.")},
    };
    for (const Case& c : cases) {
        CTarrow::setCurrentPath(c.folder);
        page.reader()->SetFontFileName(c.font);
        page.info->loadFontFile();
        page.info->executeTeach(false);
        EXPECT_EQ(page.reader()->m_bTaught, c.folder == QStringLiteral(XW_TEST_BIN_DIR)) << c.what;
        EXPECT_FALSE(page.reader()->m_bPass) << c.what;
        panel->updateResultData(page.info);
        EXPECT_EQ(panel->noticeLabel()->text(), c.notice) << c.what;
        EXPECT_FALSE(panel->noticeLabel()->isHidden()) << c.what;
    }
    // A read too unsure to pass without a reference names its weakest character.
    CDtc_Ocr2* r = page.reader();
    std::strcpy(r->m_pszDecodedString, "Q7");
    r->m_lStringLength = 2;
    r->m_pdConfidence[0] = 91.0;
    r->m_pdConfidence[1] = 31.25;
    r->m_dResult = 31.25;
    r->m_dQualityThresholdMin = 80.0;
    r->m_bQualityCheck = false;
    panel->updateResultData(page.info);
    EXPECT_EQ(panel->noticeLabel()->text(),
              said("m_The read is too unsure to pass: its least sure character (%1) has a confidence of %2, "
                   "the minimum confidence is %3.")
                  .arg("7", "31.25", "80"));
    EXPECT_EQ(panel->qualityLed()->colorCode(), 1);
    // A sure read that is not the reference names what was read and how alike it is.
    r->m_pdConfidence[1] = 95.0;
    r->m_bQualityCheck = true;
    r->m_bCompareString = true;
    r->m_bStringComparison = false;
    r->m_dStringComparison = 40.0;
    r->m_dResultMin = 50.0;
    panel->updateResultData(page.info);
    EXPECT_EQ(panel->noticeLabel()->text(),
              said("m_The text read (%1) does not match the reference string: its similarity is %2, the minimum is "
                   "%3.")
                  .arg("Q7", "40.00", "50"));
    r->m_bCompareString = false;
    // A read the region cuts says so before anything else.
    r->m_bCharacterCut = true;
    panel->updateResultData(page.info);
    EXPECT_EQ(panel->noticeLabel()->text(),
              said("m_The text read (%1) fails: the search region cuts a character, whose ink runs on over its edge. "
                   "Widen or move the region so that it holds whole characters.")
                  .arg("Q7"));
    r->m_bCharacterCut = false;
    // A read that passes says nothing.
    r->m_bPass = true;
    panel->updateResultData(page.info);
    EXPECT_TRUE(panel->noticeLabel()->isHidden());
    // The region of the larger image lies beside a smaller one opened after it: the
    // notice says so, as the code readers' do, instead of finding no text there.
    placeRegion(page.info, QRectF(400, 300, 200, 100));
    QImage small(320, 240, QImage::Format_Grayscale8);
    small.fill(200);
    CDalvin::getInstance()->setCurrentImage(small);
    page.info->executeTeach(false);
    EXPECT_FALSE(page.reader()->m_bPass);
    panel->updateResultData(page.info);
    EXPECT_EQ(panel->noticeLabel()->text(),
              said("m_The search region lies outside this image: it keeps its place from a larger image."));
}

TEST(OcrUi, ThresholdingTabsLoadAndWriteBack)
{
    OcrPage page = openOcr();
    ASSERT_NE(page.host, nullptr);
    CDtc_Ocr2* r = page.reader();
    r->m_eSegmentation = OCR_SEGMENTATION_THRESHOLDING;
    r->m_bThresholdAutoActive = false;
    r->m_ucThresholdMin = 40;
    r->m_ucThresholdMax = 200;
    r->m_bMorphologyActive = false;
    r->m_lMorphologySize = 3;
    r->m_lMaxLengthDecodedString = 600;
    r->m_fHeightSelectFactorMin = 0.29f;
    r->m_fHeightSelectFactorMax = 1.5f;
    r->m_bHeightSelectActive = true;
    r->m_lCharHeight = 60;
    page.host->updateData(page.info);
    auto* t1 = static_cast<COCRSegmentationThresholding*>(page.host->segmentationTab(0, 1));
    auto* t2 = static_cast<COCRSegmentationThresholding2*>(page.host->segmentationTab(0, 2));
    EXPECT_TRUE(t1->manualGroup()->isChecked());
    EXPECT_FALSE(t1->automaticGroup()->isChecked());
    EXPECT_EQ(t1->threshold()->minimumValue(), 40);
    EXPECT_EQ(t1->morphologyBox()->currentIndex(), 3);
    EXPECT_EQ(t1->lengthBox()->value(), 512);
    EXPECT_EQ(t2->selectionRange(0)->minimumValue(), 28);
    EXPECT_EQ(t2->selectionRange(0)->maximumValue(), 150);
    EXPECT_TRUE(t2->selectionActive(0)->isChecked());
    EXPECT_FALSE(t2->selectionRange(0)->isEnabled());
    EXPECT_EQ(t2->characterHeight()->value(), 60);

    // Any change on the first tab writes the whole tab through the host.
    t1->automaticGroup()->setChecked(true);
    t1->onAutomaticThresholdclicked(true);
    EXPECT_FALSE(t1->manualGroup()->isChecked());
    EXPECT_TRUE(r->m_bThresholdAutoActive);
    EXPECT_TRUE(r->m_bMorphologyActive);
    EXPECT_EQ(r->m_lMorphologySize, 3);
    EXPECT_EQ(r->m_lMaxLengthDecodedString, 512);
    t1->morphologyBox()->setCurrentIndex(0);
    EXPECT_FALSE(r->m_bMorphologyActive);
    EXPECT_EQ(r->m_lMorphologySize, 0);
    t1->segmentationSwitch()->click();
    EXPECT_FALSE(page.info->m_bShowSegmentationOverlay);

    // The second tab: the ranges write factors, the size writes at once.
    t2->selectionActive(0)->click();
    EXPECT_FALSE(r->m_bHeightSelectActive);
    t2->selectionActive(0)->click();
    EXPECT_TRUE(t2->selectionRange(0)->isEnabled());
    EXPECT_TRUE(r->m_bHeightSelectActive);
    t2->selectionRange(0)->setValues(50, 150);
    t2->characterHeight()->setValue(70);
    t2->onCharacterHeightSliderChanged();
    EXPECT_EQ(r->m_lCharHeight, 70);
    EXPECT_FLOAT_EQ(r->m_fHeightSelectFactorMin, 0.5f);
    EXPECT_FLOAT_EQ(r->m_fHeightSelectFactorMax, 1.5f);
    t2->orientationBox()->setCurrentIndex(1);
    EXPECT_EQ(r->m_eTextOrientation, OCR_ORIENTATION_HORIZONTAL_IN_ROI);
}

// A teach sets the class count again; an execution leaves it.
namespace {
constexpr int kUntouched = -7;
}

TEST(OcrUi, TextModelTabsLoadWriteAndChooseTeachOrRun)
{
    OcrPage page = openOcr();
    ASSERT_NE(page.host, nullptr);
    CDtc_Ocr2* r = page.reader();
    r->m_eSegmentation = OCR_SEGMENTATION_TEXT_MODEL;
    r->m_lTextModelCharHeight = 40;
    r->m_lTextModelCharWidth = 25;
    r->m_fStrokeWidth = 6.5f;
    r->m_lMaxLineNum = 0;
    r->m_lTextModelPolarity = 1;
    r->m_bUpperCaseOnly = false;
    r->m_bIsDotPrint = true;
    r->m_lMaxLengthDecodedString = 600;
    r->m_lFontIndex = 7;
    r->m_bEliminateHorizontalLines = true;
    r->m_bReturnSeparators = false;
    r->m_fBaseLineTolerance = 0.29f;
    r->SetTextLineStructure("2 3");
    r->m_eTextOrientation = OCR_ORIENTATION_HORIZONTAL_IN_IMAGE;
    page.host->updateData(page.info);
    auto* t1 = page.host->textModelTab1();
    auto* t2 = page.host->textModelTab2();
    ASSERT_EQ(page.host->segmentationTab(1, 1), t1);
    // Loaded in the order of the members; the spin boxes' limits show.
    EXPECT_EQ(t1->characterHeight()->value(), 40);
    EXPECT_EQ(t1->characterWidth()->value(), 25);
    EXPECT_FLOAT_EQ(t1->strokeWidth()->value(), 6.5f);
    EXPECT_EQ(t1->linesBox()->value(), 1);
    EXPECT_EQ(t1->polarityBox()->currentIndex(), 1);
    EXPECT_FALSE(t1->upperCaseBox()->isChecked());
    EXPECT_TRUE(t1->dotPrintBox()->isChecked());
    EXPECT_EQ(t1->lengthBox()->value(), 512);
    EXPECT_TRUE(t2->switchBox(0)->isChecked());
    EXPECT_FALSE(t2->switchBox(4)->isChecked());
    EXPECT_EQ(t2->structureEdit()->text(), "2 3");
    EXPECT_EQ(t2->toleranceBox()->value(), 28); // 0.29f * 100 truncated
    EXPECT_EQ(t2->orientationBox()->currentIndex(), 0);

    struct Step {
        const char* what;
        std::function<void()> act;
        bool teaches;
    } steps[] = {
        {"upper case", [&] { t1->upperCaseBox()->click(); }, true},
        {"stroke width", [&] { t1->strokeWidth()->setValue(8.0f); emit t1->strokeWidth()->dataChanged(); }, true},
        {"height", [&] { t1->characterHeight()->setValue(44); t1->onCharacterHeightSliderChanged(); }, true},
        {"length", [&] { t1->lengthBox()->setValue(300); }, false},
        {"overlay box", [&] { t1->characterBoxSwitch()->click(); }, false},
        {"imprinted", [&] { t2->switchBox(2)->click(); }, true},
        {"tolerance", [&] { t2->toleranceBox()->setValue(15); }, true},
        {"structure", [&] { t2->structureEdit()->clear(); emit t2->structureEdit()->editingFinished(); }, true},
        {"orientation", [&] { t2->orientationBox()->setCurrentIndex(1); }, true},
    };
    for (const Step& s : steps) {
        r->m_lNumClasses = kUntouched;
        s.act();
        EXPECT_EQ(r->m_lNumClasses != kUntouched, s.teaches) << s.what;
    }
    // What the uploads wrote.
    EXPECT_TRUE(r->m_bUpperCaseOnly);
    EXPECT_FLOAT_EQ(r->m_fStrokeWidth, 8.0f);
    EXPECT_EQ(r->m_lTextModelCharHeight, 44);
    EXPECT_EQ(r->m_lMaxLineNum, 1);
    EXPECT_EQ(r->m_lFontIndex, 0);
    EXPECT_EQ(r->m_lMaxLengthDecodedString, 300);
    EXPECT_FALSE(page.info->m_bShowCharacterBox);
    EXPECT_TRUE(r->m_bIsImprinted);
    EXPECT_FLOAT_EQ(r->m_fBaseLineTolerance, 0.15f);
    EXPECT_EQ(r->m_pszTextLineStructure, nullptr);
    EXPECT_EQ(r->m_eTextOrientation, OCR_ORIENTATION_HORIZONTAL_IN_ROI);
    // The twin thresholding tabs show the shared values at once.
    auto* th1 = static_cast<COCRSegmentationThresholding*>(page.host->segmentationTab(0, 1));
    auto* th2 = static_cast<COCRSegmentationThresholding2*>(page.host->segmentationTab(0, 2));
    EXPECT_EQ(th1->lengthBox()->value(), 300);
    EXPECT_FALSE(th1->characterBoxSwitch()->isChecked());
    EXPECT_EQ(th2->orientationBox()->currentIndex(), 1);
    th2->orientationBox()->setCurrentIndex(0);
    EXPECT_EQ(t2->orientationBox()->currentIndex(), 0);
    th1->lengthBox()->setValue(200);
    EXPECT_EQ(t1->lengthBox()->value(), 200);
}

TEST(OcrUi, ClassificationTabFontReferenceAndTeach)
{
    OcrPage page = openOcr();
    ASSERT_NE(page.host, nullptr);
    CDtc_Ocr2* r = page.reader();
    page.host->updateData(page.info);
    auto* tab = page.host->classificationTab();
    // The standard fonts of the folder, the default chosen.
    EXPECT_GE(tab->fontBox()->count(), 29);
    EXPECT_EQ(tab->fontBox()->currentText(), "Industrial_0-9A-Z");
    EXPECT_FALSE(tab->referenceGroup()->isChecked());
    EXPECT_FALSE(tab->alternativesBox()->isEnabled());
    EXPECT_FALSE(tab->threshold()->isEnabled());
    // a text passes at or above the least similarity, and the bar shows it so
    EXPECT_TRUE(passColourAboveMinimum(tab->threshold()));

    // Another font teaches at once from the folder's file.
    r->m_lNumClasses = kUntouched;
    tab->fontBox()->setCurrentIndex(tab->fontBox()->findText("OCRB_0-9"));
    EXPECT_TRUE(QString::fromLocal8Bit(r->m_pszFontFileName).endsWith("/Fonts/OCRB_0-9.omc"));
    EXPECT_GT(page.info->m_baFontFileContent.size(), 1000);
    EXPECT_TRUE(r->m_bTaught);
    EXPECT_EQ(r->m_lNumClasses, 10);

    // Comparison settings run without teaching.
    struct Step {
        const char* what;
        std::function<void()> act;
    } steps[] = {
        {"group", [&] { tab->referenceGroup()->setChecked(true); emit tab->referenceGroup()->clicked(true); }},
        {"alternatives", [&] { tab->alternativesBox()->setValue(4); }},
        {"corrections", [&] { tab->correctionsBox()->setValue(1); }},
        {"threshold", [&] { tab->threshold()->setValue(70); emit tab->threshold()->dataChanged(); }},
        {"reference", [&] { tab->referenceEdit()->setText("AB12"); }},
    };
    for (const Step& s : steps) {
        r->m_lNumClasses = kUntouched;
        s.act();
        EXPECT_EQ(r->m_lNumClasses, kUntouched) << s.what;
    }
    EXPECT_TRUE(r->m_bCompareString);
    EXPECT_EQ(r->m_lNumAlternatives, 4);
    EXPECT_EQ(r->m_lNumCorrections, 1);
    EXPECT_DOUBLE_EQ(r->m_dResultMin, 70.0);
    EXPECT_STREQ(r->m_pszReferenceString, "AB12");
    EXPECT_EQ(tab->referenceEdit()->palette().color(QPalette::Text), QColor(Qt::darkGreen));

    // The expression menu: a fragment at the cursor, the exact match around all.
    auto action = [&](int key) {
        for (QAction* a : tab->expressionMenu()->actions())
            if (a->data().toInt() == key)
                return a;
        return static_cast<QAction*>(nullptr);
    };
    ASSERT_EQ(tab->expressionMenu()->actions().size(), 10);
    tab->onAddExpression(action(10));
    EXPECT_STREQ(r->m_pszReferenceString, "\\AAB12\\Z");
    tab->referenceEdit()->setText(QString());
    tab->onAddExpression(action(5));
    EXPECT_EQ(tab->referenceEdit()->text(), "[0-2][0-9]|30|31");
    tab->referenceEdit()->setText("[A-");
    EXPECT_EQ(tab->referenceEdit()->palette().color(QPalette::Text), QColor(Qt::red));
    tab->referenceEdit()->setText(QString());
    EXPECT_EQ(r->m_pszReferenceString, nullptr);

    // Teaching the reference takes the last decoded text literally.
    std::strcpy(r->m_pszDecodedString, "A.1");
    tab->onTeachRefClicked();
    EXPECT_EQ(tab->referenceEdit()->text(), QString::fromLatin1(r->m_pszReferenceString));
    EXPECT_TRUE(QString::fromLatin1(r->m_pszReferenceString).contains("\\."));
    r->m_pszDecodedString[0] = '\0';
    tab->onTeachRefClicked();
    EXPECT_EQ(r->m_pszReferenceString, nullptr);

    // A job's font this computer lacks still shows and stays chosen.
    r->SetFontFileName("/elsewhere/Customer.okc");
    const int before = tab->fontBox()->count();
    tab->updateData(page.info, false);
    EXPECT_EQ(tab->fontBox()->count(), before + 1);
    EXPECT_EQ(tab->fontBox()->currentText(), "Customer");
}

TEST(OcrUi, OverlayBoxPicturesNumberingAndCopies)
{
    OcrPage page = openOcr();
    ASSERT_NE(page.info, nullptr);
    auto* overlay = static_cast<COpticalCharacterImageWidgetOverlay*>(page.info->imageWidgetOverlay());
    const int box = overlay->characterBoxIndex();
    ASSERT_EQ(box, overlay->getROIs().size() - 1);
    std::unique_ptr<COpticalCharacterImageWidgetOverlay> copy(
        static_cast<COpticalCharacterImageWidgetOverlay*>(overlay->copy()));
    // Result regions hide with bit 2; the character box keeps its own state.
    overlay->showROI(static_cast<unsigned char>(1));
    EXPECT_FALSE(overlay->roiAt(1)->isShown());
    EXPECT_TRUE(overlay->roiAt(box)->isShown());
    overlay->showOverlayCharacterBox(false);
    overlay->showROI(static_cast<unsigned char>(1));
    EXPECT_FALSE(overlay->roiAt(box)->isShown());
    overlay->showROI(static_cast<unsigned char>(5));
    EXPECT_TRUE(overlay->roiAt(box)->isShown());
    // The copy follows pictures and the box.
    QImage seg(8, 4, QImage::Format_Indexed8), chars(640, 480, QImage::Format_ARGB32);
    overlay->setOverlaySegmentation(seg, chars, 3.f, 5.f);
    EXPECT_EQ(copy->segmentationImage().size(), seg.size());
    EXPECT_EQ(copy->characterImage().size(), chars.size());
    EXPECT_FLOAT_EQ(copy->segmentationColumn(), 5.f);
    // The box is sized in image pixels; each view shows it at its own zoom
    // (an image an earlier page showed is still in the view).
    auto imagePixels = [](CRoiUI* roi) {
        const double s = roi->getCurrentScale() > 0 ? roi->getCurrentScale() : 1.0;
        return roi->getRoiUISize() / s;
    };
    overlay->resizeOverlayCharacterBox(33, 55);
    EXPECT_NEAR(imagePixels(copy->roiAt(copy->characterBoxIndex())).width(), 33, 0.5);
    EXPECT_NEAR(imagePixels(overlay->roiAt(box)).height(), 55, 0.5);
    // The text region carries the overlay's own number.
    CRoi_Rectangle text(100, 200, 10, 40);
    overlay->setResultROI(0, &text, true);
    EXPECT_EQ(overlay->roiAt(1)->number(), overlay->getROINumber());
    overlay->setResultROI(9, &text, true); // no such region: nothing
    // A default-constructed overlay has no box: the box slots do nothing.
    COpticalCharacterImageWidgetOverlay bare;
    bare.resizeOverlayCharacterBox(10, 10);
    bare.showOverlayCharacterBox(false);
    EXPECT_EQ(bare.characterBoxIndex(), -1);
}

// A job opened from its file shows the character box as the new detector did:
// a box to size, without the knob that turns regions. The reader turns it with
// the search region; the knob came back with every opened job.
TEST(OcrUi, CharacterBoxOfAnOpenedJobHasNoTurningKnob)
{
    OcrPage page = openOcr();
    ASSERT_NE(page.info, nullptr);
    auto box = [](CDetectorInfo* info) {
        auto* overlay = static_cast<COpticalCharacterImageWidgetOverlay*>(info->imageWidgetOverlay());
        return overlay->roiAt(overlay->characterBoxIndex());
    };
    auto imagePixels = [](CRoiUI* roi) {
        const double s = roi->getCurrentScale() > 0 ? roi->getCurrentScale() : 1.0;
        return roi->getRoiUISize() / s;
    };
    ASSERT_NE(box(page.info), nullptr);
    EXPECT_FALSE(box(page.info)->isRotatable());
    const QSizeF size = imagePixels(box(page.info));
    CDalvin* fw = CDalvin::getInstance();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("ocr.zjob"));
    ASSERT_TRUE(fw->saveJob(path)) << fw->lastError().toStdString();
    ASSERT_TRUE(fw->openJob(path)) << fw->lastError().toStdString();
    CDetectorInfo* opened = fw->activeJob()->detectorInfoAt(0);
    ASSERT_NE(qobject_cast<COPticalCharacterReaderInfo*>(opened), nullptr);
    CRoiUI* openedBox = box(opened);
    ASSERT_NE(openedBox, nullptr);
    EXPECT_FALSE(openedBox->isRotatable());
    EXPECT_NEAR(imagePixels(openedBox).width(), size.width(), 0.5);
    EXPECT_NEAR(imagePixels(openedBox).height(), size.height(), 0.5);
}

// The character box dragged on the image to a character's size sets the active
// method's character size, and the method's tab shows that size: its spin boxes
// kept the old one, which the next change on the thresholding tab wrote back
// while the box stayed as dragged.
TEST(OcrUi, CharacterBoxDraggedSetsTheSizeItsTabShows)
{
    OcrPage page = openOcr();
    ASSERT_NE(page.host, nullptr);
    CDtc_Ocr2* r = page.reader();
    auto* overlay = static_cast<COpticalCharacterImageWidgetOverlay*>(page.info->imageWidgetOverlay());
    CRoiUI* box = overlay->roiAt(overlay->characterBoxIndex());
    ASSERT_NE(box, nullptr);
    auto* textModel = page.host->textModelTab1();
    auto* thresholding = static_cast<COCRSegmentationThresholding2*>(page.host->segmentationTab(0, 2));
    struct Case
    {
        int method;
        int width, height; // image pixels the box is dragged to
        CSingleThreshold *widthBox, *heightBox;
        const int *widthMember, *heightMember;
    } cases[] = {{OCR_SEGMENTATION_TEXT_MODEL, 48, 86, textModel->characterWidth(), textModel->characterHeight(),
                  &r->m_lTextModelCharWidth, &r->m_lTextModelCharHeight},
                 {OCR_SEGMENTATION_THRESHOLDING, 22, 36, thresholding->characterWidth(),
                  thresholding->characterHeight(), &r->m_lCharWidth, &r->m_lCharHeight}};
    for (const Case& c : cases) {
        r->m_eSegmentation = static_cast<TOcr_Segmentation>(c.method);
        page.host->updateData(page.info);
        // as a drag of the box's corner ends
        const double s = box->getCurrentScale() > 0 ? box->getCurrentScale() : 1.0;
        box->setRoiUICordinates(QRectF(box->getRect().topLeft(), QSizeF(c.width * s, c.height * s)), 0, true);
        box->setROICordinates();
        emit overlay->roiResizeCompleted(box->getPurpose());
        emit overlay->overlayDataChanged(box->getPurpose());
        EXPECT_EQ(*c.widthMember, c.width) << c.method;
        EXPECT_EQ(*c.heightMember, c.height) << c.method;
        EXPECT_EQ(c.widthBox->value(), c.width) << c.method;
        EXPECT_EQ(c.heightBox->value(), c.height) << c.method;
    }
    // A later change on the thresholding tab keeps the dragged size.
    thresholding->selectionActive(0)->click();
    EXPECT_EQ(r->m_lCharWidth, 22);
    EXPECT_EQ(r->m_lCharHeight, 36);
}
