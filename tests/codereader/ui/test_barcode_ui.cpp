// The barcode reader's tool entry, tab host, tabs and result widget, driven
// headless through the framework with the plug-in's own handler.

#include "CodeImages.h"
#include "ReaderPage.h"

#include <CBarCodeReaderDetector.h>
#include <CBarCodeReaderDetectorInfo.h>
#include <CBarCodeReaderDetectorParamTab.h>
#include <CBarCodeReaderDetectorParamTab1.h>
#include <CBarCodeReaderDetectorStructureTab.h>
#include <CBarCodeReaderResultWidget.h>
#include <CBarcodeQualityTab.h>
#include <CBarcodeRefStringParamTab.h>
#include <CImageWidgetOverlay.h>
#include <CJob.h>
#include <CMainWindow.h>
#include <CRoi_Rectangle.h>
#include <CSensor.h>
#include <CResultBar.h>
#include <CRoi.h>
#include <CRoiUI.h>
#include <CSingleThreshold.h>
#include <CSingleThresholdF.h>
#include <CTarrow.h>
#include <Dtc_Barcode.h>
#include <mvlib/mvlib.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QVBoxLayout>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QStringList>
#include <QTemporaryDir>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

using namespace xwtest;

namespace {

const QString kBarcodeId = QStringLiteral("Navigatable.Detector.BarCoderReader");

using BarcodePage = ReaderPage<CBarCodeReaderDetectorInfo, CBarCodeReaderDetector, CBarCodeReaderDetectorWidget>;

BarcodePage openBarcode() { return BarcodePage::open(kBarcodeId); }

// The page opened over a current 640x480 frame with one code drawn at (x, y), its
// region over most of the frame.
BarcodePage openOnCode(ZXing::BarcodeFormat format, const char* text, int x, int y, int module)
{
    auto img = codeimages::blank(480, 640);
    codeimages::paste(img.get(), format, text, x, y, module);
    QImage q(img->m_pPlane[0], 640, 480, 640, QImage::Format_Grayscale8);
    CDalvin::getInstance()->setCurrentImage(q.copy());
    BarcodePage page = openBarcode();
    if (page.entry)
        placeRegion(page.info, QRectF(20, 40, 600, 400));
    return page;
}

BarcodePage openOnEan13() { return openOnCode(ZXing::BarcodeFormat::EAN13, "4006381333931", 180, 200, 2); }

CBarCodeReaderResultWidget* resultViewOf(const BarcodePage& page)
{
    return dynamic_cast<CBarCodeReaderResultWidget*>(page.entry->resultWidget());
}

// Counts the emissions of one signal while it lives. The framework keeps one
// tool entry per detector kind for its whole life, so a connection left behind
// would count into a later test's stack.
struct Spy
{
    int n = 0;
    QMetaObject::Connection connection;
    template <typename Sender, typename Signal>
    Spy(Sender* sender, Signal signal)
    {
        connection = QObject::connect(sender, signal, [this] { ++n; });
    }
    ~Spy() { QObject::disconnect(connection); }
    Spy(const Spy&) = delete;
    Spy& operator=(const Spy&) = delete;
    int count() const { return n; }
};

QAction* menuRow(CCodeReaderRefStringTab* tab, int row)
{
    for (QAction* a : tab->expressionMenu()->actions())
        if (a->data().toInt() == row)
            return a;
    return nullptr;
}

} // namespace

TEST(BarcodeUi, HandlerCreatesTheToolEntryByExactId)
{
    ensureFramework();
    std::unique_ptr<CDetectorUI> entry(handler()->createDetector(kBarcodeId));
    auto* barcode = dynamic_cast<CBarCodeReaderDetector*>(entry.get());
    ASSERT_NE(barcode, nullptr);
    EXPECT_EQ(barcode->id(), kBarcodeId);
    EXPECT_EQ(barcode->detectorName(), QStringLiteral("Barcode"));
    EXPECT_EQ(barcode->iconFilePath(), QStringLiteral("Barcode.png"));
    EXPECT_EQ(barcode->showDetectorList(), 1);
    std::unique_ptr<CDetectorUI> other(handler()->createDetector(kBarcodeId.toLower()));
    EXPECT_EQ(other, nullptr);
}

// The tool list follows the job entry chosen: its type is the one selected,
// and Add to job adds another of that kind, not of the tool clicked last.
TEST(BarcodeUi, ToolListFollowsTheJobEntryChosen)
{
    const QString datacode = QStringLiteral("Navigatable.Detector.DataCode");
    openBarcode();
    CDalvin* fw = CDalvin::getInstance();
    CMainWindow* win = fw->mainWindow();
    ASSERT_NE(win, nullptr);
    ASSERT_NE(fw->addDetector(datacode), nullptr);
    auto toolShown = [win] {
        const QListWidgetItem* item = win->toolList()->currentItem();
        return item ? item->data(Qt::UserRole).toString() : QString();
    };
    const QString kinds[] = {kBarcodeId, datacode, kBarcodeId};
    for (int row : {0, 1, 0}) {
        win->detectorList()->setCurrentRow(row);
        EXPECT_EQ(fw->activeJob()->currentDetectorIndex(), row);
        EXPECT_EQ(toolShown(), kinds[row]) << "job entry " << row;
    }
    const int before = fw->activeJob()->detectorCount();
    win->onAddDetector();
    ASSERT_EQ(fw->activeJob()->detectorCount(), before + 1);
    EXPECT_EQ(fw->activeJob()->detectorInfoAt(before)->handlerId(), kBarcodeId);
}

TEST(BarcodeUi, HostShowsItsTabsAndTheirHelpPages)
{
    BarcodePage page = openBarcode();
    ASSERT_NE(page.host, nullptr);
    EXPECT_EQ(page.host->detectorInfo(), page.info);
    QTabWidget* tabs = page.host->tabWidget();
    // The code-reading sensor type is monochrome: no channel tab.
    ASSERT_EQ(page.host->channelTab(), nullptr);
    ASSERT_EQ(tabs->count(), 5);
    const char* titles[] = {"m_Basic", "m_Ref. string", "m_Quality", "m_Bars", "m_Structure"};
    const char* pages[] = {"ZcDetectorBarcodeBasic.html", "ZcDetectorBarcodeRefString.html",
                           "ZcDetectorBarcodeQuality.html", "ZcDetectorBarcodeAdvanced.html",
                           "ZcDetectorBarcode_Structure.html"};
    EXPECT_EQ(tabs->widget(0), page.host->basicTab());
    EXPECT_EQ(tabs->widget(4), page.host->structureTab());
    for (int i = 4; i >= 0; --i) {
        EXPECT_EQ(tabs->tabText(i), shown(titles[i]));
        tabs->setCurrentIndex(i);
        EXPECT_EQ(CDalvin::getInstance()->currentHelpPage(), QString::fromLatin1(pages[i])) << i;
    }
    // Without an instance a tab change changes nothing.
    page.host->disconnectSignal();
    page.reader()->m_lPolarity = 0;
    page.host->basicTab()->polarityList()->setCurrentIndex(1);
    EXPECT_EQ(page.host->detectorInfo(), nullptr);
}

// Chosen again, a detector's host still shows the tab left open: the help pane
// shows that tab's page, not the first tab's.
TEST(BarcodeUi, HelpFollowsTheTabShownWhenTheDetectorIsChosenAgain)
{
    BarcodePage page = openBarcode();
    ASSERT_NE(page.host, nullptr);
    CDalvin* fw = CDalvin::getInstance();
    const int barcode = fw->activeJob()->detectorCount() - 1;
    page.host->tabWidget()->setCurrentIndex(3);
    ASSERT_EQ(fw->currentHelpPage(), QStringLiteral("ZcDetectorBarcodeAdvanced.html"));
    ASSERT_NE(fw->addDetector(QStringLiteral("Navigatable.Detector.DataCode")), nullptr);
    ASSERT_EQ(fw->currentHelpPage(), QStringLiteral("ZcDetectorDatacode.html"));
    ASSERT_TRUE(fw->setCurrentDetector(barcode));
    EXPECT_EQ(page.host->tabWidget()->currentIndex(), 3);
    EXPECT_EQ(fw->currentHelpPage(), QStringLiteral("ZcDetectorBarcodeAdvanced.html"));
    page.host->tabWidget()->setCurrentIndex(0);
}

TEST(BarcodeUi, BasicTabLoadsWritesAndAsksForTheRightRun)
{
    BarcodePage page = openBarcode();
    ASSERT_NE(page.host, nullptr);
    CDtc_Barcode* b = page.reader();
    b->m_lBarcodeType = BARCODE_CODE128;
    b->m_lPolarity = 1;
    b->m_lMaxNumDecodedString = 5;
    b->m_lMinNumDecodedString = 2;
    b->m_bCheckChar = true;
    b->m_lMaxLengthDecodedString = 40;
    b->m_bDefaultResultStringActive = true;
    std::strcpy(b->m_szDefaultResultString, "NOREAD");
    page.host->updateData(page.info);
    CBarCodeReaderDetectorParamTab* tab = page.host->basicTab();
    EXPECT_EQ(tab->typeList()->currentIndex(), BARCODE_CODE128);
    EXPECT_EQ(tab->polarityList()->currentIndex(), 1);
    EXPECT_EQ(tab->countList()->currentIndex(), 4);
    EXPECT_EQ(tab->minimumList()->currentIndex(), 1);
    EXPECT_TRUE(tab->checkCharBox()->isChecked());
    EXPECT_EQ(tab->lengthBox()->value(), 40);
    EXPECT_EQ(tab->noReadEdit()->text(), QStringLiteral("NOREAD"));
    EXPECT_TRUE(tab->noReadGroup()->isChecked());
    // Count 5, minimum 2: the result bar passes from 40 %.
    EXPECT_EQ(page.info->imageWidgetOverlay()->resultBar()->thresholdRange().first, 40);

    Spy data(tab, &CBarCodeReaderDetectorParamTab::dataChanged);
    Spy teach(tab, &CBarCodeReaderDetectorParamTab::teachParamChanged);
    // Lowering the count below the minimum lowers the minimum and the list.
    tab->countList()->setCurrentIndex(0);
    EXPECT_EQ(b->m_lMaxNumDecodedString, 1);
    EXPECT_EQ(b->m_lMinNumDecodedString, 1);
    EXPECT_EQ(tab->minimumList()->count(), 1);
    tab->typeList()->setCurrentIndex(BARCODE_EAN13);
    EXPECT_EQ(b->m_lBarcodeType, BARCODE_EAN13);
    EXPECT_EQ(data.count(), 1);
    EXPECT_EQ(teach.count(), 1);

    // uploadData writes every widget; an empty no-read text clears the buffer.
    tab->noReadEdit()->setText(QString());
    tab->codeLengthGroup()->setChecked(true);
    tab->expectedLengthBox()->setValue(13);
    tab->uploadData();
    EXPECT_EQ(b->m_lDefaultResultStringLength, 0);
    EXPECT_EQ(b->m_szDefaultResultString[0], '\0');
    EXPECT_TRUE(b->m_bCheckLength);
    EXPECT_EQ(b->m_lExpectedLength, 13);
    tab->noReadEdit()->setText(QString(50, QLatin1Char('x')));
    tab->uploadData();
    EXPECT_EQ(b->m_lDefaultResultStringLength, 50);

    // Results only: no widget moves.
    b->m_lPolarity = 0;
    tab->updateData(page.info, true);
    EXPECT_EQ(tab->polarityList()->currentIndex(), 1);
}

TEST(BarcodeUi, BarsAndStructureTabsRoundTripAndOnlyAskForTeach)
{
    BarcodePage page = openBarcode();
    ASSERT_NE(page.host, nullptr);
    CDtc_Barcode* b = page.reader();
    b->m_dElementSizeMin = 3.0;
    b->m_dElementHeightMin = 8.0;
    b->m_dOrientation = 45.0;
    b->m_lQuietZone = 12;
    b->m_lSlanted = 2;
    b->m_lStartStopTolerance = 7; // matches no row
    b->m_lNumScanlines = 20;
    page.host->updateData(page.info);
    CBarCodeReaderDetectorParamTab1* bars = page.host->barsTab();
    CBarCodeReaderDetectorStructureTab* structure = page.host->structureTab();
    EXPECT_FLOAT_EQ(bars->sizeMinWidget()->value(), 3.0f);
    EXPECT_FLOAT_EQ(bars->orientationWidget()->value(), 45.0f);
    EXPECT_FALSE(bars->defaultHeightBox()->isChecked());
    EXPECT_TRUE(bars->heightMinWidget()->isEnabled());
    EXPECT_EQ(structure->quietZoneList()->currentText(), QStringLiteral("10"));
    EXPECT_EQ(structure->slantedList()->currentIndex(), 2);
    EXPECT_EQ(structure->startStopList()->currentIndex(), 0);
    EXPECT_EQ(structure->scanlinesWidget()->value(), 20);

    Spy barsData(bars, &CBarCodeReaderDetectorParamTab1::dataChanged);
    Spy barsTeach(bars, &CBarCodeReaderDetectorParamTab1::teachParamChanged);
    bars->defaultHeightBox()->click();
    EXPECT_FALSE(bars->heightMinWidget()->isEnabled());
    EXPECT_EQ(barsTeach.count(), 1);
    EXPECT_EQ(barsData.count(), 0);
    EXPECT_DOUBLE_EQ(b->m_dElementHeightMin, -1.0); // the host uploaded the tab

    Spy structureData(structure, &CBarCodeReaderDetectorStructureTab::dataChanged);
    Spy structureTeach(structure, &CBarCodeReaderDetectorStructureTab::teachParamChanged);
    structure->quietZoneList()->setCurrentIndex(3);
    EXPECT_EQ(structureTeach.count(), 1);
    EXPECT_EQ(structureData.count(), 0);
    EXPECT_EQ(b->m_lQuietZone, 3);

    // After an execution the structure tab follows the instance, the bars tab does not.
    b->m_lNumScanlines = 30;
    b->m_dOrientation = 10.0;
    emit page.info->executionCompleted();
    EXPECT_EQ(structure->scanlinesWidget()->value(), 30);
    EXPECT_FLOAT_EQ(bars->orientationWidget()->value(), 45.0f);
}

TEST(BarcodeUi, BarsTabKeepsTheElementSizeRangeInOrder)
{
    // A range that runs backwards leaves the reader without a model: the end
    // not edited follows the one typed into.
    struct Case
    {
        bool editMin;
        double min, max, typed, wantMin, wantMax;
    };
    const Case cases[] = {
        {true, 2.0, 8.0, 10.0, 10.0, 10.0}, // minimum above the maximum
        {false, 6.0, 8.0, 4.0, 4.0, 4.0},   // maximum below the minimum
        {true, 2.0, 8.0, 6.0, 6.0, 8.0},
        {false, 2.0, 8.0, 20.0, 2.0, 20.0},
    };
    BarcodePage page = openBarcode();
    ASSERT_NE(page.host, nullptr);
    CDtc_Barcode* b = page.reader();
    CBarCodeReaderDetectorParamTab1* bars = page.host->barsTab();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.editMin ? "minimum " : "maximum ") << c.typed);
        b->m_dElementSizeMin = c.min;
        b->m_dElementSizeMax = c.max;
        page.host->updateData(page.info);
        CSingleThresholdF* edited = c.editMin ? bars->sizeMinWidget() : bars->sizeMaxWidget();
        edited->findChild<QDoubleSpinBox*>()->setValue(c.typed);
        EXPECT_FLOAT_EQ(bars->sizeMinWidget()->value(), float(c.wantMin));
        EXPECT_FLOAT_EQ(bars->sizeMaxWidget()->value(), float(c.wantMax));
        EXPECT_DOUBLE_EQ(b->m_dElementSizeMin, c.wantMin);
        EXPECT_DOUBLE_EQ(b->m_dElementSizeMax, c.wantMax);
    }
}

TEST(BarcodeUi, ReferenceStringTabEditsTheExpression)
{
    BarcodePage page = openBarcode();
    ASSERT_NE(page.host, nullptr);
    CDtc_Barcode* b = page.reader();
    std::strcpy(b->m_szReferenceString, "AB12");
    b->m_bCompareString = true;
    page.host->updateData(page.info);
    CBarcodeRefStringParamTab* tab = page.host->refStringTab();
    EXPECT_EQ(tab->referenceEdit()->text(), QStringLiteral("AB12"));
    EXPECT_TRUE(tab->compareGroup()->isChecked());
    // The expression field takes the page's width, not its own few characters.
    tab->resize(800, 200);
    tab->layout()->activate();
    tab->compareGroup()->layout()->activate();
    EXPECT_GT(tab->compareGroup()->width(), 600);
    EXPECT_GT(tab->referenceEdit()->width(), tab->compareGroup()->width() / 3);

    tab->onAddExpression(menuRow(tab, 10));
    EXPECT_EQ(tab->referenceEdit()->text(), QStringLiteral("\\AAB12\\Z"));
    EXPECT_STREQ(b->m_szReferenceString, "\\AAB12\\Z");

    tab->referenceEdit()->setText(QStringLiteral("AB"));
    tab->referenceEdit()->setCursorPosition(1);
    tab->onAddExpression(menuRow(tab, 4));
    EXPECT_EQ(tab->referenceEdit()->text(), QStringLiteral("A[0-9]{1}B"));

    const QPalette::ColorRole role = tab->referenceEdit()->foregroundRole();
    tab->referenceEdit()->setText(QStringLiteral("[0-9"));
    EXPECT_EQ(tab->referenceEdit()->palette().color(role), QColor(Qt::red));
    tab->referenceEdit()->setText(QStringLiteral("[0-9]"));
    EXPECT_EQ(tab->referenceEdit()->palette().color(role), QColor(Qt::darkGreen));

    // Teaching without a decoded string clears the expression.
    b->m_lNumDecoded = 0;
    tab->teachButton()->click();
    EXPECT_TRUE(tab->referenceEdit()->text().isEmpty());
    EXPECT_EQ(b->m_szReferenceString[0], '\0');

    // An expression longer than the reader's buffer is cut at 512 bytes.
    tab->referenceEdit()->setText(QString(600, QLatin1Char('7')));
    EXPECT_EQ(std::strlen(b->m_szReferenceString), std::size_t(CODEREADER_MAX_STRING_LENGTH));

    tab->compareGroup()->setChecked(false);
    emit tab->compareGroup()->clicked(false);
    EXPECT_FALSE(b->m_bCompareString);
    EXPECT_EQ(QString::fromLatin1(XWUi::expressionMenuKey(11)), QString());
}

TEST(BarcodeUi, TypingKeepsTheCursorWhileTheHostRefreshes)
{
    BarcodePage page = openBarcode();
    ASSERT_NE(page.host, nullptr);
    QLineEdit* edit = page.host->refStringTab()->referenceEdit();
    edit->setText(QStringLiteral("AB"));
    edit->setCursorPosition(1);
    edit->insert(QStringLiteral("X"));
    page.host->updateData(page.info); // the refresh that follows a change
    edit->insert(QStringLiteral("Y"));
    EXPECT_EQ(edit->text(), QStringLiteral("AXYB"));
    EXPECT_STREQ(page.reader()->m_szReferenceString, "AXYB");
}

TEST(BarcodeUi, QualityTabSwitchesGradingAndThreshold)
{
    BarcodePage page = openBarcode();
    ASSERT_NE(page.host, nullptr);
    CDtc_Barcode* b = page.reader();
    b->m_bQualityParam = true;
    b->m_bQualityThresholdActive = true;
    b->m_cQualityThresholdParameter = 4;
    b->m_cQualityThresholdMin = 3;
    page.host->updateData(page.info);
    CBarcodeQualityTab* tab = page.host->qualityTab();
    EXPECT_EQ(tab->qualityTypeList()->currentIndex(), 1);
    EXPECT_TRUE(tab->thresholdGroup()->isEnabled());
    EXPECT_TRUE(tab->thresholdGroup()->isChecked());
    EXPECT_EQ(tab->parameterList()->currentIndex(), 4);
    EXPECT_EQ(tab->thresholdWidget()->value(), 3);

    tab->parameterList()->setCurrentIndex(7);
    EXPECT_EQ(b->m_cQualityThresholdParameter, 7);
    EXPECT_EQ(b->m_cQualityThresholdMin, 0);
    EXPECT_EQ(tab->thresholdWidget()->value(), 0);

    tab->resultTypeList()->setCurrentIndex(1);
    EXPECT_EQ(b->m_lQualityType, 1);
    EXPECT_FALSE(tab->letterRow()->isHidden());

    tab->qualityTypeList()->setCurrentIndex(0);
    EXPECT_FALSE(b->m_bQualityParam);
    EXPECT_FALSE(b->m_bQualityThresholdActive);
    EXPECT_FALSE(tab->thresholdGroup()->isChecked());
    EXPECT_FALSE(tab->thresholdGroup()->isEnabled());
    tab->qualityTypeList()->setCurrentIndex(1);
    EXPECT_TRUE(tab->thresholdGroup()->isEnabled());
    EXPECT_FALSE(tab->thresholdGroup()->isChecked());

    // After an execution the grade of the first code for the chosen slot.
    b->m_lNumDecoded = 1;
    b->m_bMoreDecoded = false;
    b->m_cQuality[0][7] = -1;
    tab->updateData(page.info, true);
    EXPECT_EQ(tab->thresholdWidget()->resultValue(), -1.0);

    // In the letter form the reader keeps letters: the marker stands at their
    // grade on the F..A scale, not at the letter's code past its end.
    ASSERT_EQ(b->m_lQualityType, 1);
    const struct
    {
        signed char stored;
        double grade;
    } letters[] = {{'A', 4}, {'B', 3}, {'D', 1}, {'F', 0}, {-1, -1}};
    for (const auto& c : letters) {
        b->m_cQuality[0][7] = c.stored;
        tab->updateData(page.info, true);
        EXPECT_EQ(tab->thresholdWidget()->resultValue(), c.grade) << int(c.stored);
    }
}

TEST(BarcodeUi, ResultWidgetShowsARealRead)
{
    ensureFramework();
    BarcodePage page = openOnEan13();
    ASSERT_NE(page.entry, nullptr);
    ASSERT_EQ(page.info->executeTeach(false), 0);
    ASSERT_EQ(page.reader()->m_lNumDecoded, 1);

    auto* widget = resultViewOf(page);
    ASSERT_NE(widget, nullptr);
    widget->updateResultData(page.info);
    QTableWidget* table = widget->resultTable();
    ASSERT_EQ(table->columnCount(), CBarCodeReaderResultWidget::kColumns);
    EXPECT_EQ(table->item(0, 0)->text(), QStringLiteral("4006381333931"));
    EXPECT_EQ(table->item(0, 2)->text(), QStringLiteral("13"));
    EXPECT_EQ(table->item(0, 3)->text(), shown("m_N/A")); // grading off
    EXPECT_EQ(table->horizontalHeaderItem(3)->text(), QStringLiteral("Q1"));
    // a grade column's title names its grade, as the quality page lists them
    EXPECT_EQ(table->horizontalHeaderItem(3)->toolTip(), shown("m_Overall"));
    EXPECT_EQ(table->horizontalHeaderItem(3 + 9)->toolTip(), shown("m_Decodability"));
    EXPECT_EQ(table->verticalHeaderItem(0)->text(), QStringLiteral("1.1"));
    EXPECT_FALSE(table->isRowHidden(0));
    for (int r = 1; r < CBarCodeReaderResultWidget::kRows; ++r)
        EXPECT_TRUE(table->isRowHidden(r)) << r;

    // Letter grades and the angle in degrees with one decimal.
    CDtc_Barcode* b = page.reader();
    b->m_bQualityParam = true;
    b->m_lQualityType = 1;
    b->m_cQuality[0][0] = 'B';
    b->m_cQuality[0][1] = -1;
    b->m_ResultRoi[0] = CRoi_Rectangle(100, 200, 10, 20, 0.5);
    widget->updateResultData(page.info);
    EXPECT_EQ(table->item(0, 3)->text(), QStringLiteral("B"));
    EXPECT_EQ(table->item(0, 4)->text(), shown("m_N/A"));
    EXPECT_EQ(table->item(0, 29)->text(), QStringLiteral("28.6"));
    EXPECT_EQ(table->item(0, 27)->text(), QStringLiteral("200.0"));

    // No decoded string: every row hidden.
    b->m_lNumDecoded = 0;
    widget->updateResultData(page.info);
    EXPECT_TRUE(table->isRowHidden(0));
}

// The comparison column marks a text that fails its reference string in the
// fail colour and a matching one in the pass colour, as the run itself ends.
TEST(BarcodeUi, ComparisonColumnShowsAMismatchAsAFail)
{
    ensureFramework();
    BarcodePage page = openOnEan13();
    ASSERT_NE(page.entry, nullptr);
    auto* widget = resultViewOf(page);
    ASSERT_NE(widget, nullptr);
    CDtc_Barcode* b = page.reader();
    b->m_bCompareString = true;
    const struct
    {
        const char* reference;
        bool match;
    } cases[] = {{"4006381333931", true}, {"\\A3574660239843\\Z", false}};
    for (const auto& c : cases) {
        std::strcpy(b->m_szReferenceString, c.reference);
        ASSERT_EQ(page.info->executeTeach(false), 0);
        ASSERT_EQ(b->m_lNumDecoded, 1);
        EXPECT_EQ(b->m_bPass, c.match) << c.reference;
        widget->updateResultData(page.info);
        const QImage dot = widget->resultTable()
                               ->item(0, CBarCodeReaderResultWidget::kColumns - 1)
                               ->icon()
                               .pixmap(16, 16)
                               .toImage();
        const QColor centre = dot.pixelColor(8, 8);
        EXPECT_EQ(centre.green() > centre.red(), c.match) << c.reference;
        EXPECT_EQ(centre.red() > centre.green(), !c.match) << c.reference;
    }
}

// A run that does not pass says why beside the rows: the reader's own counts,
// length check, comparison and grades, and for a region where nothing reads,
// whether a code is there with elements outside the set size range.
// A failed read's hint of narrower elements is one the Bars page can follow:
// on a ticket photo searched whole for Code 128, the hint named elements
// narrower than 2 px, found at sizes down to 1 px, while the page's least
// minimum (1.5 px) read nothing.
TEST(BarcodeUi, ElementSizeHintIsOneThePageCanFollow)
{
    ensureFramework();
    QImage photo(QStringLiteral(CODE_CORPUS_DIR "/linear/code_128/image-002.jpg"));
    ASSERT_FALSE(photo.isNull());
    CDalvin::getInstance()->setCurrentImage(photo.convertToFormat(QImage::Format_Grayscale8));
    BarcodePage page = openBarcode();
    ASSERT_NE(page.entry, nullptr);
    placeRegion(page.info, QRectF(0, 0, photo.width(), photo.height()));
    CDtc_Barcode* b = page.reader();
    b->m_lBarcodeType = BARCODE_CODE128;
    auto* widget = resultViewOf(page);
    ASSERT_NE(widget, nullptr);
    page.info->executeTeach(false);
    const bool readAsSet = b->m_lNumDecoded > 0;
    widget->updateResultData(page.info);
    const QString narrower = QCoreApplication::translate(
        "CBarCodeReaderDetectorInfo", "m_No code found with the set element size: a code in the region has elements "
                                      "narrower than the minimum size of %1 px (Bars page).")
                                 .arg(b->m_dElementSizeMin);
    const bool hinted = widget->noticeLabel()->text() == narrower;
    b->m_dElementSizeMin = CBarCodeReaderDetectorInfo::kElementSizeLeast;
    page.info->executeTeach(false);
    // A read at the set sizes gives no hint; a hint only where the least minimum reads.
    if (readAsSet)
        EXPECT_FALSE(hinted) << widget->noticeLabel()->text().toStdString();
    else
        EXPECT_EQ(hinted, b->m_lNumDecoded > 0) << widget->noticeLabel()->text().toStdString();
    b->m_dElementSizeMin = 2.0;
    b->m_lBarcodeType = BARCODE_EAN13;
}

TEST(BarcodeUi, ResultViewSaysWhyARunFailed)
{
    ensureFramework();
    BarcodePage page = openOnEan13();
    ASSERT_NE(page.entry, nullptr);
    auto* widget = resultViewOf(page);
    ASSERT_NE(widget, nullptr);
    CDtc_Barcode* b = page.reader();
    auto said = [](const char* context, const char* key) { return QCoreApplication::translate(context, key); };
    const char* const base = "CCodeReaderDetectorInfo";
    const char* const own = "CBarCodeReaderDetectorInfo";
    struct Case
    {
        const char* what;
        std::function<void()> set;
        QString notice; // empty: the run passes and the notice is hidden
    } cases[] = {
        {"a pass", [] {}, QString()},
        {"elements narrower than the minimum", [b] { b->m_dElementSizeMin = 4.0; },
         said(own, "m_No code found with the set element size: a code in the region has elements narrower than the "
                   "minimum size of %1 px (Bars page).")
             .arg(4)},
        {"elements wider than the maximum", [b] { b->m_dElementSizeMin = b->m_dElementSizeMax = 1.0; },
         said(own, "m_No code found with the set element size: a code in the region has elements wider than the "
                   "maximum size of %1 px (Bars page).")
             .arg(1)},
        {"a code turned away from the set orientation",
         [b] {
             b->m_dOrientation = 90.0;
             b->m_dOrientationTol = 10.0;
         },
         said(own, "m_No code found with the set orientation: the code in the region lies at %1, outside the "
                   "orientation of %2 with a tolerance of %3 (Bars page).")
             .arg(QString::fromUtf8("0\u00b0"), QString::fromUtf8("90\u00b0"), QString::fromUtf8("10\u00b0"))},
        {"the other polarity", [b] { b->m_lPolarity = 1; },
         said(own, "m_No code found with the set polarity: the code in the region has the other polarity (Polarity on "
                   "the Basic page).")},
        {"another type", [b] { b->m_lBarcodeType = BARCODE_CODE128; },
         said(own, "m_No %1 found; the region holds a code of type %2 (Barcode type on the Basic page).")
             .arg(said(own, "m_Code 128"), said(own, "m_EAN 13"))},
        {"another code length",
         [b] {
             b->m_bCheckLength = true;
             b->m_lExpectedLength = 8;
         },
         said(own, "m_A code was read, but not with the code length of %1 characters set on the Basic page.").arg(8)},
        {"two codes required", [b] { b->m_lMinNumDecodedString = b->m_lMaxNumDecodedString = 2; },
         said(base, "m_Only 1 of the %1 required codes was read.").arg(2)},
        {"another text",
         [b] {
             b->m_bCompareString = true;
             std::strcpy(b->m_szReferenceString, "\\A3574660239843\\Z");
         },
         said(base, "m_The code read (%1) does not match the reference string.").arg("4006381333931")},
        {"an expression that does not compile",
         [b] {
             b->m_bCompareString = true;
             std::strcpy(b->m_szReferenceString, "[40(06");
         },
         said(base, "m_The reference string is not a valid expression, so no code can match it. Correct it on the "
                    "Reference string page.")},
        {"a grade under the minimum",
         [b] {
             b->m_bQualityParam = true;
             b->m_lQualityType = 1;
             b->m_bQualityThresholdActive = true;
             b->m_cQualityThresholdParameter = 0;
             b->m_cQualityThresholdMin = 5; // above the best grade
         },
         QString()},
    };
    for (const Case& c : cases) {
        c.set();
        page.info->executeTeach(false);
        widget->updateResultData(page.info);
        QString notice = c.notice;
        if (b->m_bQualityThresholdActive) {
            ASSERT_EQ(b->m_lNumDecoded, 1);
            const int grade = CBarCodeReaderDetectorInfo::gradeNumber(b->m_cQuality[0][0], true);
            notice = said(base, "m_The print quality is too low: grade Q%1 is %2, below the minimum of %3.")
                         .arg(1)
                         .arg(CBarCodeReaderDetectorInfo::gradeText(grade, true), QStringLiteral("5"));
        }
        EXPECT_EQ(b->m_bPass, notice.isEmpty()) << c.what;
        EXPECT_EQ(widget->noticeLabel()->text(), notice) << c.what;
        EXPECT_EQ(widget->noticeLabel()->isHidden(), notice.isEmpty()) << c.what;
        // back to the page's settings
        b->m_dElementSizeMin = 2.0;
        b->m_dElementSizeMax = 8.0;
        b->m_bCheckLength = b->m_bCompareString = b->m_bQualityParam = b->m_bQualityThresholdActive = false;
        b->m_lQualityType = 0;
        b->m_lMinNumDecodedString = b->m_lMaxNumDecodedString = 1;
        b->m_lBarcodeType = BARCODE_EAN13;
        b->m_lPolarity = 0;
        b->m_dOrientation = 0.0;
        b->m_dOrientationTol = 90.0;
    }
    // A region that cuts the code's left end off.
    placeRegion(page.info, QRectF(250, 40, 370, 400));
    page.info->executeTeach(false);
    widget->updateResultData(page.info);
    EXPECT_EQ(widget->noticeLabel()->text(),
              said(own, "m_No code found in the search region: a code runs over its edge. Widen or move the region so "
                        "that it holds the whole code."));
    // The same region set to read a Code 128: the cut code's own type is named.
    b->m_lBarcodeType = BARCODE_CODE128;
    page.info->executeTeach(false);
    widget->updateResultData(page.info);
    EXPECT_EQ(widget->noticeLabel()->text(),
              said(own, "m_No %1 found; a code of type %2 runs over the edge of the region. Set that type (Barcode "
                        "type on the Basic page) and widen or move the region so that it holds the whole code.")
                  .arg(said(own, "m_Code 128"), said(own, "m_EAN 13")));
    b->m_lBarcodeType = BARCODE_EAN13;
    // A region just below the code, which a region twice its size would take in:
    // nothing runs over its edge.
    placeRegion(page.info, QRectF(150, 250, 300, 80));
    page.info->executeTeach(false);
    widget->updateResultData(page.info);
    EXPECT_EQ(widget->noticeLabel()->text(), said(base, "m_No code found in the search region."));
    // A region without a code.
    placeRegion(page.info, QRectF(400, 10, 200, 60));
    page.info->executeTeach(false);
    widget->updateResultData(page.info);
    EXPECT_EQ(widget->noticeLabel()->text(), said(base, "m_No code found in the search region."));
    // The same region on a smaller image lies beside it.
    QImage small(320, 240, QImage::Format_Grayscale8);
    small.fill(255);
    CDalvin::getInstance()->setCurrentImage(small);
    page.info->executeTeach(false);
    widget->updateResultData(page.info);
    EXPECT_EQ(widget->noticeLabel()->text(),
              said(base, "m_The search region lies outside this image: it keeps its place from a larger image."));
    // Turned regions whose bounding box reaches over the smaller image's corner: the
    // one whose long sides run past the corner lies beside the image, the one whose
    // end points at it reaches into the image.
    struct Turned
    {
        float degrees;
        bool outside;
    } turned[] = {{45.0f, true}, {-45.0f, false}};
    for (const Turned& t : turned) {
        CRoiUI* roi = page.info->imageWidgetOverlay()->roiAt(0);
        const qreal s = roi->getCurrentScale() > 0 ? roi->getCurrentScale() : 1.0;
        roi->setRoiUICordinates(QRectF(240 * s, 320 * s, 400 * s, 80 * s), t.degrees, true);
        page.info->executeTeach(false);
        widget->updateResultData(page.info);
        EXPECT_EQ(widget->noticeLabel()->text().toStdString(),
                  said(base, t.outside ? "m_The search region lies outside this image: it keeps its place from a "
                                         "larger image."
                                       : "m_No code found in the search region.")
                      .toStdString())
            << t.degrees;
    }
}

// Asked for a check character a code does not carry, the run reads nothing;
// the notice names the setting, and leaves it out when the code reads as set.
TEST(BarcodeUi, CheckCharacterTheCodeLacksIsNamed)
{
    ensureFramework();
    // Z E N T O 4 sum to 129, whose check character would be "0", not "2"
    BarcodePage page = openOnCode(ZXing::BarcodeFormat::Code39, "ZENTO42", 200, 120, 3);
    ASSERT_NE(page.entry, nullptr);
    auto* widget = resultViewOf(page);
    ASSERT_NE(widget, nullptr);
    CDtc_Barcode* b = page.reader();
    b->m_lBarcodeType = BARCODE_CODE39;
    const QString named = QCoreApplication::translate(
        "CBarCodeReaderDetectorInfo", "m_No code found with a valid check character: a code in the region reads "
                                      "without one (Check character on the Basic page).");
    for (const bool checkChar : {false, true}) {
        b->m_bCheckChar = checkChar;
        page.host->updateData(page.info);
        page.info->executeTeach(false);
        widget->updateResultData(page.info);
        EXPECT_EQ(b->m_lNumDecoded, checkChar ? 0 : 1) << checkChar;
        EXPECT_EQ(widget->noticeLabel()->text() == named, checkChar)
            << widget->noticeLabel()->text().toStdString();
    }
    b->m_bCheckChar = false;
    b->m_lBarcodeType = BARCODE_EAN13;
}

// A code length the codes in the region lack is named as the page shows it, Code 32
// (whose codes read as ten characters) included: the notice once said 10 there
// whatever length the page held.
TEST(BarcodeUi, CodeLengthNoticeNamesTheLengthOnThePage)
{
    ensureFramework();
    // the Code 39 characters of the Code 32 code A123456788
    BarcodePage page = openOnCode(ZXing::BarcodeFormat::Code39, "3PRM8N", 200, 120, 3);
    ASSERT_NE(page.entry, nullptr);
    auto* widget = resultViewOf(page);
    ASSERT_NE(widget, nullptr);
    CDtc_Barcode* b = page.reader();
    struct Case
    {
        int type, length;
        const char* read; // null: nothing kept
    } cases[] = {{BARCODE_CODE32, 13, nullptr}, {BARCODE_CODE32, 6, nullptr}, {BARCODE_CODE32, 10, "A123456788"},
                 {BARCODE_CODE39, 10, nullptr}, {BARCODE_CODE39, 6, "3PRM8N"}};
    for (const Case& c : cases) {
        b->m_lBarcodeType = c.type;
        b->m_bCheckLength = true;
        b->m_lExpectedLength = c.length;
        page.host->updateData(page.info);
        page.info->executeTeach(false);
        widget->updateResultData(page.info);
        const std::string what = std::to_string(c.type) + "/" + std::to_string(c.length);
        ASSERT_EQ(b->m_lNumDecoded, c.read ? 1 : 0) << what;
        if (c.read) {
            EXPECT_STREQ(b->m_szDecodedString[0], c.read) << what;
            EXPECT_TRUE(widget->noticeLabel()->isHidden()) << what;
        } else {
            EXPECT_EQ(widget->noticeLabel()->text().toStdString(),
                      QCoreApplication::translate("CBarCodeReaderDetectorInfo",
                                                  "m_A code was read, but not with the code length of %1 characters "
                                                  "set on the Basic page.")
                          .arg(c.length)
                          .toStdString())
                << what;
        }
    }
    b->m_bCheckLength = false;
    b->m_lBarcodeType = BARCODE_EAN13;
}

// A run first takes the page into the detector (the framework uploads the current
// tabs): it reads with what the job then holds, so that the saved job, reopened,
// reads as the run did. A new detector keeps its automatic scan-line agreement, and
// a setting the tabs cannot show (from an imported map) is read as the tabs give it.
TEST(BarcodeUi, RunReadsWithTheSettingsTheJobSaves)
{
    ensureFramework();
    BarcodePage page = openOnEan13();
    ASSERT_NE(page.entry, nullptr);
    CDalvin* fw = CDalvin::getInstance();
    CDtc_Barcode* b = page.reader();
    auto modelValue = [b](const char* name) {
        mv::Tuple v;
        mv::get_bar_code_param(mv::Tuple(static_cast<long long>(b->m_hBarCodeModel)), mv::Tuple(name), &v);
        return v.Length() == 1 ? v.D(0) : -1000.0;
    };
    ASSERT_EQ(b->m_lMinIdenticalScanlines, 0);
    page.info->executeTeach(false);
    page.host->updateData(page.info);
    EXPECT_EQ(page.host->structureTab()->identicalWidget()->value(), 0);
    fw->runJob();
    EXPECT_EQ(b->m_lMinIdenticalScanlines, 0);
    EXPECT_EQ(modelValue("min_identical_scanlines"), 0.0);
    EXPECT_EQ(b->m_lNumDecoded, 1);

    struct Case
    {
        const char* name;
        double* member;
        double outside; // beyond the tab's range
    } cases[] = {{"element_size_min", &b->m_dElementSizeMin, 1.0},
                 {"element_size_max", &b->m_dElementSizeMax, 64.0},
                 {"orientation", &b->m_dOrientation, 120.0},
                 {"max_diff_orient", &b->m_dMaxDiffOrient, 30.0},
                 {"meas_thresh_abs", &b->m_dMeasThreshAbs, 30.0}};
    for (const Case& c : cases) {
        const double was = *c.member;
        *c.member = c.outside;
        page.info->executeTeach(false);
        page.host->updateData(page.info);
        fw->runJob();
        EXPECT_NE(*c.member, c.outside) << c.name;
        EXPECT_EQ(modelValue(c.name), *c.member) << c.name;
        *c.member = was;
        page.info->executeTeach(false);
    }
}

// A new detector on the sample label fails: the region it is given about the image's
// centre holds the right two thirds of the label's EAN-13 only. It says so, and reads the
// code once its region holds all of it.
TEST(BarcodeUi, NewDetectorOnTheSampleLabelSaysItsRegionCutsTheCode)
{
    ensureFramework();
    QImage label(QStringLiteral(XW_TEST_BIN_DIR "/Images/label.png"));
    ASSERT_FALSE(label.isNull());
    // the label's Data Matrix is no image for the pages after this one
    QImage before = CDalvin::getInstance()->sensor()->currentImage();
    if (before.isNull()) {
        before = QImage(640, 480, QImage::Format_Grayscale8);
        before.fill(255);
    }
    struct Restore
    {
        QImage image;
        ~Restore() { CDalvin::getInstance()->setCurrentImage(image); }
    } restore{before};
    CDalvin::getInstance()->setCurrentImage(label.convertToFormat(QImage::Format_Grayscale8));
    BarcodePage page = openBarcode();
    ASSERT_NE(page.entry, nullptr);
    auto* widget = resultViewOf(page);
    ASSERT_NE(widget, nullptr);
    CDalvin::getInstance()->runJob();
    widget->updateResultData(page.info);
    EXPECT_FALSE(page.reader()->m_bPass);
    EXPECT_EQ(widget->noticeLabel()->text(),
              QCoreApplication::translate("CBarCodeReaderDetectorInfo",
                                          "m_No code found in the search region: a code runs over its edge. Widen or "
                                          "move the region so that it holds the whole code."));
    placeRegion(page.info, QRectF(0, 0, label.width(), label.height()));
    page.info->executeTeach(false);
    EXPECT_TRUE(page.reader()->m_bPass);
    EXPECT_STREQ(page.reader()->m_szDecodedString[0], "4021337091727");
}

// A detector added while the job's alignment has the part moved reads the region it
// shows, and its job saved and opened again under the same move reads the same place.
// The new region was read moved once more: beside the code it stood over.
TEST(BarcodeUi, DetectorAddedWhileThePartLiesMovedReadsTheRegionItShows)
{
    ensureFramework();
    CDalvin* fw = CDalvin::getInstance();
    auto img = codeimages::blank(480, 640);
    codeimages::paste(img.get(), ZXing::BarcodeFormat::EAN13, "4006381333931", 200, 230, 2);
    fw->setCurrentImage(QImage(img->m_pPlane[0], 640, 480, 640, QImage::Format_Grayscale8).copy());
    // as a run of the job's alignment leaves it: the part 150 px right of where it was
    // taught, a little lower and turned
    const auto move = [fw] { fw->activeJob()->setTransformationDisplacement(150.3, 7.7, 6.3); };
    move();
    auto* added = qobject_cast<CBarCodeReaderDetectorInfo*>(fw->addDetector(kBarcodeId));
    ASSERT_NE(added, nullptr);
    // its region, about the image's centre, holds the code
    EXPECT_TRUE(added->reader()->m_bPass);
    ASSERT_EQ(added->reader()->m_lNumDecoded, 1);
    EXPECT_STREQ(added->reader()->m_szDecodedString[0], "4006381333931");
    auto place = [](CBarCodeReaderDetectorInfo* info) {
        const CRoi* r = info->reader()->m_ppRoi[0];
        return std::vector<double>{r->m_dCenterRow, r->m_dCenterCol, r->m_dHalfWidth, r->m_dHalfHeight, r->m_dAngle};
    };
    const std::vector<double> read = place(added);

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("moved.zjob"));
    ASSERT_TRUE(fw->saveJob(path)) << fw->lastError().toStdString();
    ASSERT_TRUE(fw->openJob(path)) << fw->lastError().toStdString();
    auto* opened = qobject_cast<CBarCodeReaderDetectorInfo*>(fw->activeJob()->detectorInfoAt(0));
    ASSERT_NE(opened, nullptr);
    move();
    opened->execute();
    for (size_t i = 0; i < read.size(); ++i)
        EXPECT_NEAR(place(opened)[i], read[i], 1e-4) << i;
    EXPECT_TRUE(opened->reader()->m_bPass);
    ASSERT_EQ(opened->reader()->m_lNumDecoded, 1);
    EXPECT_STREQ(opened->reader()->m_szDecodedString[0], "4006381333931");
}

// Each reader's region dragged, widened and turned while the job's alignment has the
// part moved is searched as the saved job holds it (4-byte floats): the job opened
// again under that move searches the same place and reads alike. It was searched in
// full precision, and in the window a text reader's character scored otherwise after
// reopening.
TEST(CodeReaderUi, RegionEditedWhileThePartLiesMovedIsSearchedAsTheSavedJobHoldsIt)
{
    ensureFramework();
    CDalvin* fw = CDalvin::getInstance();
    QImage label(QStringLiteral(XW_TEST_BIN_DIR "/Images/label.png"));
    ASSERT_FALSE(label.isNull());
    struct Restore
    {
        QImage image;
        ~Restore()
        {
            CDalvin::getInstance()->setCurrentImage(image);
            CTarrow::setCurrentPath(QString());
        }
    } restore{fw->sensor()->currentImage()};
    fw->setCurrentImage(label.convertToFormat(QImage::Format_Grayscale8));
    CTarrow::setCurrentPath(QStringLiteral(XW_TEST_BIN_DIR)); // the text reader's fonts
    struct Case
    {
        const char* id;
        CRoi_Rectangle code; // where the code lies on the image, in pixels a zoom leaves
    };
    const Case cases[] = {
        {"Navigatable.Detector.BarCoderReader", CRoi_Rectangle(293.37, 215.41, 55.13, 115.29)},
        {"Navigatable.Detector.DataCode", CRoi_Rectangle(291.13, 374.29, 50.31, 50.77)},
        {"Navigatable.Detector.OpticalCharacterReader", CRoi_Rectangle(222.21, 214.83, 22.07, 125.61)}};
    const auto move = [fw] { fw->activeJob()->setTransformationDisplacement(12.3, -7.9, 3.7); };
    const auto place = [](CDetectorInfo* info) {
        const CRoi* r = info->detector()->m_ppRoi[0];
        return std::vector<double>{r->m_dCenterRow, r->m_dCenterCol, r->m_dHalfWidth, r->m_dHalfHeight, r->m_dAngle};
    };
    // the values of a run without its time
    const auto values = [](CDetectorInfo* info) {
        QStringList fields = info->csvResultString().section(QLatin1Char('\n'), 1).split(QLatin1Char(','));
        if (fields.size() > 3)
            fields.removeAt(3);
        return fields.join(QLatin1Char(',')).toStdString();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        fw->newJob();
        move();
        CDetectorInfo* added = fw->addDetector(QString::fromLatin1(c.id));
        ASSERT_NE(added, nullptr);
        CImageWidgetOverlay* overlay = added->imageWidgetOverlay();
        CRoiUI* roi = overlay->roiAt(0);
        const unsigned char purpose = roi->getPurpose();
        // dragged onto the code, widened, then turned, as the image pane hands each edit over
        roi->setFromRoi(&c.code);
        roi->setROICordinates();
        emit overlay->overlayDataChanged(purpose);
        CRoi_Rectangle wider = c.code;
        wider.m_dHalfWidth += 2.93;
        wider.m_dHalfHeight += 1.71;
        roi->setFromRoi(&wider);
        emit overlay->roiResized(purpose);
        roi->setROICordinates();
        emit overlay->roiResizeCompleted(purpose);
        emit overlay->overlayDataChanged(purpose);
        roi->rotate(2.3f);
        emit overlay->overlayDataChanged(purpose);
        added->execute();
        const std::vector<double> searched = place(added);
        const std::string read = values(added);
        EXPECT_TRUE(added->detector()->m_bPass) << read;

        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("edited.zjob"));
        ASSERT_TRUE(fw->saveJob(path)) << fw->lastError().toStdString();
        ASSERT_TRUE(fw->openJob(path)) << fw->lastError().toStdString();
        CDetectorInfo* opened = fw->activeJob()->detectorInfoAt(0);
        ASSERT_NE(opened, nullptr);
        move();
        opened->execute();
        for (size_t i = 0; i < searched.size(); ++i)
            EXPECT_NEAR(place(opened)[i], searched[i], 1e-9) << i;
        EXPECT_EQ(values(opened), read);
    }
}

// Beside the notice of a failed run the table keeps the titles of its first columns
// whole; the notice, not the titles, gives way.
TEST(BarcodeUi, NoticeLeavesTheFirstColumnTitlesWhole)
{
    ensureFramework();
    BarcodePage page = openOnEan13();
    ASSERT_NE(page.entry, nullptr);
    auto* widget = resultViewOf(page);
    ASSERT_NE(widget, nullptr);
    placeRegion(page.info, QRectF(400, 10, 200, 60)); // no code there
    page.info->executeTeach(false);
    widget->updateResultData(page.info);
    QWidget frame;
    auto* box = new QVBoxLayout(&frame);
    QWidget* parentBefore = widget->parentWidget();
    box->addWidget(widget);
    frame.resize(620, 200);
    widget->show();
    frame.show();
    QCoreApplication::processEvents();
    ASSERT_TRUE(widget->noticeLabel()->isVisible());
    QTableWidget* table = widget->resultTable();
    const QHeaderView* header = table->horizontalHeader();
    for (int c = 0; c < 3; ++c) {
        EXPECT_GE(header->sectionSize(c), header->sectionSizeHint(c)) << c;
        EXPECT_LE(header->sectionViewportPosition(c) + header->sectionSize(c), table->viewport()->width())
            << table->horizontalHeaderItem(c)->text().toStdString();
    }
    frame.hide();
    widget->setParent(parentBefore);
}

// A region that cuts off an EAN-13's add-on says so: the main symbol alone reads as an
// EAN-13, and the notice named that type, as if the add-on type set were wrong.
TEST(BarcodeUi, AddOnTheRegionCutsOffIsNamedAsACutCode)
{
    ensureFramework();
    QImage photo(QStringLiteral(CODE_CORPUS_DIR "/linear/ean_extended/image-001.jpg"));
    ASSERT_FALSE(photo.isNull());
    CDalvin::getInstance()->setCurrentImage(photo.convertToFormat(QImage::Format_Grayscale8));
    BarcodePage page = openBarcode();
    ASSERT_NE(page.entry, nullptr);
    auto* widget = resultViewOf(page);
    ASSERT_NE(widget, nullptr);
    CDtc_Barcode* b = page.reader();
    b->m_lBarcodeType = 10; // EAN-13 Add-On 2
    // a new detector's region, whose right edge runs through the add-on
    placeRegion(page.info, QRectF(225, 35, 350, 530));
    page.info->executeTeach(false);
    EXPECT_EQ(b->m_lNumDecoded, 0);
    widget->updateResultData(page.info);
    EXPECT_EQ(widget->noticeLabel()->text().toStdString(),
              QCoreApplication::translate("CBarCodeReaderDetectorInfo",
                                          "m_No code found in the search region: a code runs over its edge. Widen or "
                                          "move the region so that it holds the whole code.")
                  .toStdString());
    // widened over the add-on, it reads
    placeRegion(page.info, QRectF(225, 35, 420, 530));
    page.info->executeTeach(false);
    ASSERT_EQ(b->m_lNumDecoded, 1);
    EXPECT_STREQ(b->m_szDecodedString[0], "900437801102701");
    b->m_lBarcodeType = BARCODE_EAN13;
}

// A notice longer than the rows are high scrolls beside them; it was cut off at the
// pane's foot (a German one beside the basic page lost its last line).
TEST(BarcodeUi, LongNoticeScrollsBesideTheRows)
{
    ensureFramework();
    BarcodePage page = openOnEan13();
    ASSERT_NE(page.entry, nullptr);
    auto* widget = resultViewOf(page);
    ASSERT_NE(widget, nullptr);
    // a Code 128 reader whose region cuts the EAN-13: the longest notice
    page.reader()->m_lBarcodeType = BARCODE_CODE128;
    placeRegion(page.info, QRectF(250, 40, 370, 400));
    page.info->executeTeach(false);
    widget->updateResultData(page.info);
    QWidget frame;
    auto* box = new QVBoxLayout(&frame);
    QWidget* parentBefore = widget->parentWidget();
    box->addWidget(widget);
    widget->show();
    frame.show();
    QLabel* notice = widget->noticeLabel();
    QScrollArea* scroll = widget->noticeScroll();
    // narrow and low, then wide and high enough for the whole text, then narrow again
    for (const QSize size : {QSize(620, 100), QSize(1200, 300), QSize(620, 100)}) {
        frame.resize(size);
        for (int i = 0; i < 4; ++i)
            QCoreApplication::processEvents();
        ASSERT_TRUE(notice->isVisible());
        QLabel lines(notice->text());
        lines.setWordWrap(true);
        lines.setFont(notice->font());
        const int need = lines.heightForWidth(notice->width());
        const QString at = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
        EXPECT_GE(notice->height(), need) << at.toStdString();
        EXPECT_EQ(scroll->verticalScrollBar()->isVisible(), need > scroll->viewport()->height() + 1) << at.toStdString();
    }
    frame.hide();
    widget->setParent(parentBefore);
    page.reader()->m_lBarcodeType = BARCODE_EAN13;
}

// A colour photo opened on the code reader becomes grey by the luma of ITU-R BT.601, as
// a colour sensor's grey channel and the usual image decoders make it: with Qt's own
// weights a Code 128 photo lost its read that the same photo loaded grey elsewhere gave.
TEST(BarcodeUi, ColourPhotoIsReadAsItsLuma)
{
    ensureFramework();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QImage colour(4, 1, QImage::Format_RGB32);
    const QRgb pixels[] = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(200, 100, 50)};
    for (int x = 0; x < 4; ++x)
        colour.setPixel(x, 0, pixels[x]);
    const QString path = dir.filePath(QStringLiteral("colour.png"));
    ASSERT_TRUE(colour.save(path));
    CDalvin* fw = CDalvin::getInstance();
    QImage before = fw->sensor()->currentImage();
    ASSERT_TRUE(fw->openImageFile(path)) << fw->lastError().toStdString();
    const CImage* image = fw->sensor()->currentCImage();
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(image->m_nCols, 4);
    const int luma[] = {76, 150, 29, 124};
    for (int x = 0; x < 4; ++x) {
        EXPECT_EQ(image->m_pPlane[0][x], luma[x]) << x;
        EXPECT_EQ(qGray(fw->sensor()->currentImage().pixel(x, 0)), luma[x]) << x;
    }
    if (!before.isNull())
        fw->setCurrentImage(before);
}
