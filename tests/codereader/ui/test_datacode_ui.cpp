// The data-code reader's tool entry, tab host, tabs and result widget, driven
// headless through the framework with the plug-in's own handler.

#include "CodeImages.h"
#include "ReaderPage.h"

#include <CDataCodeAdvanceTab.h>
#include <CDataCodeDetector.h>
#include <CDataCodeDetectorInfo.h>
#include <CDataCodeGeneralTab.h>
#include <CDataCodeQualityTab.h>
#include <CDataCodeRefStringTab.h>
#include <CDataCodeResultWidget.h>
#include <CImageWidgetOverlay.h>
#include <CResultBar.h>
#include <CRoiUI.h>
#include <CSingleThreshold.h>
#include <CSingleThresholdF.h>
#include <Dtc_Datacode.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <cstring>
#include <memory>
#include <string>

using namespace xwtest;

namespace {

const QString kDatacodeId = QStringLiteral("Navigatable.Detector.DataCode");

using DatacodePage = ReaderPage<CDataCodeDetectorInfo, CDataCodeDetector, CDataCodeDetectorWidget>;

DatacodePage openDatacode() { return DatacodePage::open(kDatacodeId); }

// A 640x480 frame with a Data Matrix of `text`.
QImage dataMatrixFrame(const std::string& text)
{
    auto img = codeimages::blank(480, 640);
    codeimages::paste(img.get(), ZXing::BarcodeFormat::DataMatrix, text, 60, 60, 5);
    return QImage(img->m_pPlane[0], 640, 480, 640, QImage::Format_Grayscale8).copy();
}

// The page opened over `frame`, made current, its region over the frame and
// taught from scratch on it.
DatacodePage taughtOn(const QImage& frame)
{
    CDalvin::getInstance()->setCurrentImage(frame);
    DatacodePage page = openDatacode();
    if (!page.entry)
        return page;
    placeRegion(page.info, QRectF(20, 20, 600, 440));
    page.info->executeTeach(false);
    page.info->setInitialTeach(true);
    page.info->teachWithCurrentImage();
    return page;
}

int entryValue(CDtc_Datacode* d, int index)
{
    GenParamValue v{};
    d->m_ParamList.GetValue(index, &v);
    return v.l;
}

double entryDouble(CDtc_Datacode* d, int index)
{
    GenParamValue v{};
    d->m_ParamList.GetValue(index, &v);
    return v.d;
}

} // namespace

TEST(DatacodeUi, HandlerEntryAndHostTabs)
{
    ensureFramework();
    std::unique_ptr<CDetectorUI> entry(handler()->createDetector(kDatacodeId));
    ASSERT_NE(dynamic_cast<CDataCodeDetector*>(entry.get()), nullptr);
    EXPECT_EQ(entry->id(), kDatacodeId);
    EXPECT_EQ(entry->detectorName(), QStringLiteral("Datacode"));
    EXPECT_EQ(entry->iconFilePath(), QStringLiteral("Datacode.png"));

    DatacodePage page = openDatacode();
    ASSERT_NE(page.host, nullptr);
    QTabWidget* tabs = page.host->tabWidget();
    ASSERT_EQ(tabs->count(), 7);
    EXPECT_EQ(tabs->tabText(6), shown("m_Miscellaneous"));
    tabs->setCurrentIndex(6);
    EXPECT_EQ(CDalvin::getInstance()->currentHelpPage(), QStringLiteral("ZcDetectorDatacodeAdv4.html"));
    tabs->setCurrentIndex(0);
    EXPECT_EQ(CDalvin::getInstance()->currentHelpPage(), QStringLiteral("ZcDetectorDatacode.html"));
    page.entry->showResultHelp();
    EXPECT_EQ(CDalvin::getInstance()->currentHelpPage(), QStringLiteral("ZcResult.html"));
}

TEST(DatacodeUi, GeneralTabCountsResetAndTeach)
{
    DatacodePage page = openDatacode();
    ASSERT_NE(page.host, nullptr);
    CDtc_Datacode* d = page.reader();
    d->m_lMaxNumDecodedString = 5;
    d->m_lMinNumDecodedString = 4;
    page.host->updateData(page.info);
    CDataCodeGeneralTab* tab = page.host->generalTab();
    EXPECT_EQ(tab->minimumList()->currentIndex(), 3);

    tab->maximumList()->setCurrentIndex(1);
    EXPECT_EQ(tab->minimumList()->count(), 2);
    EXPECT_EQ(tab->minimumList()->currentText(), QStringLiteral("2"));
    EXPECT_EQ(d->m_lMaxNumDecodedString, 2);
    EXPECT_EQ(d->m_lMinNumDecodedString, 2);

    tab->maximumList()->setCurrentIndex(3);
    tab->minimumList()->setCurrentIndex(0);
    EXPECT_EQ(page.info->imageWidgetOverlay()->resultBar()->thresholdRange().first, 25);

    QAction* maximum = tab->resetMenu()->actions().at(2);
    tab->onResetRecognition(maximum);
    EXPECT_EQ(entryValue(d, 31), 2);
    EXPECT_TRUE(maximum->isChecked());
    EXPECT_FALSE(tab->resetMenu()->actions().at(0)->isChecked());
    EXPECT_EQ(tab->teachButton()->text(), shown("m_Teach Initial"));
    // Nothing to read here: the teach trains nothing, and the next one is still the first.
    tab->onTeachButtonClicked();
    EXPECT_EQ(tab->teachButton()->text(), shown("m_Teach Initial"));

    tab->noReadEdit()->setText(QStringLiteral("NONE"));
    tab->onDefaultResultStringChanged();
    emit tab->noReadBox()->clicked(false);
    EXPECT_FALSE(tab->noReadEdit()->isEnabled());
    EXPECT_STREQ(d->m_szDefaultResultString, "NONE");
    EXPECT_EQ(d->m_lDefaultResultStringLength, 4);
}

TEST(DatacodeUi, SymbolTypeDrivesQualityAndAdvancedTabs)
{
    DatacodePage page = openDatacode();
    ASSERT_NE(page.host, nullptr);
    CDtc_Datacode* d = page.reader();
    CDataCodeQualityTab* quality = page.host->qualityTab();
    EXPECT_EQ(quality->parameterList()->count(), 9);
    quality->qualityTypeList()->setCurrentIndex(1);
    quality->parameterList()->setCurrentIndex(8); // mean light
    EXPECT_EQ(quality->thresholdWidget()->maximum(), 100);
    EXPECT_TRUE(quality->letterRow()->isHidden());
    quality->thresholdWidget()->setValue(3);
    emit quality->thresholdWidget()->dataChanged();
    EXPECT_EQ(d->m_cQualityThresholdMin, 3);
    // a grade passes at or above the minimum, and the bar shows it so
    EXPECT_TRUE(passColourAboveMinimum(quality->thresholdWidget()));

    // PDF417 from the general tab: seven grades, parameter and minimum reset silently.
    page.host->generalTab()->symbolTypeList()->setCurrentIndex(2);
    EXPECT_EQ(entryValue(d, 30), 2);
    EXPECT_EQ(quality->parameterList()->count(), 7);
    EXPECT_EQ(d->m_cQualityThresholdParameter, 0);
    EXPECT_EQ(d->m_cQualityThresholdMin, 0);
    EXPECT_EQ(quality->thresholdWidget()->maximum(), 4);

    // Every advanced widget is enabled exactly when its entry applies.
    for (int n = 1; n <= 4; ++n) {
        CDataCodeAdvanceTab* tab = page.host->advanceTab(n);
        for (int entry = 0; entry < 30; ++entry) {
            QWidget* w = tab->widgetOf(entry);
            if (!w)
                continue;
            bool active = false;
            d->m_ParamList.GetActive(entry == 6 ? 7 : entry, &active);
            EXPECT_EQ(w->isEnabled(), active) << "tab " << n << " entry " << entry;
        }
    }

    // Back to Data Matrix: slant in degrees, position pattern with its offset.
    page.host->generalTab()->symbolTypeList()->setCurrentIndex(0);
    auto* slant = static_cast<CSingleThresholdF*>(page.host->advanceTab(1)->widgetOf(26));
    EXPECT_NEAR(slant->value(), 10.0, 0.05);
    slant->setValue(20.0f);
    emit slant->dataChanged();
    EXPECT_NEAR(entryDouble(d, 26), 0.349, 0.001);
    auto* pattern = static_cast<QComboBox*>(page.host->advanceTab(4)->widgetOf(28));
    pattern->setCurrentIndex(0);
    EXPECT_EQ(entryValue(d, 28), 2);
    pattern->setCurrentIndex(1);
    EXPECT_EQ(entryValue(d, 28), 3);
}

// A PDF417 the set module width or aspect ratio keeps from being read is named
// by the one it fails: its row height was taken for its module size, so rows
// six modules high on modules of a width within the range were reported as
// modules too large, and modules too narrow were not named at all.
TEST(DatacodeUi, PdfNoReadNamesItsModuleWidthOrRowHeight)
{
    ensureFramework();
    ZXing::MultiFormatWriter writer(ZXing::BarcodeFormat::PDF417);
    writer.setMargin(0);
    const ZXing::BitMatrix m = writer.encode("Tall rows PDF", 0, 0);
    int rowModules = 1; // the writer draws each row this many modules high
    while (rowModules < m.height() && [&] {
        for (int x = 0; x < m.width(); ++x)
            if (m.get(x, rowModules) != m.get(x, 0))
                return false;
        return true;
    }())
        ++rowModules;
    auto frame = [&](int moduleWidth, int rowHeight) {
        QImage image(640, 480, QImage::Format_Grayscale8);
        image.fill(230);
        for (int y = 0; y < m.height() * rowHeight / rowModules; ++y)
            for (int x = 0; x < m.width() * moduleWidth; ++x)
                if (m.get(x / moduleWidth, y * rowModules / rowHeight))
                    image.scanLine(100 + y)[60 + x] = 25;
        return image;
    };
    const char* const own = "CDataCodeDetectorInfo";
    const struct
    {
        int moduleWidth, rowHeight;
        QString notice;
    } cases[] = {
        {4, 24,
         QCoreApplication::translate(own, "m_No code read with the set module aspect ratio: the rows of the code in the "
                                          "region are %1 times as high as its modules are wide, outside the range of "
                                          "%2 to %3 (Modules page).")
             .arg(6.0, 0, 'f', 1)
             .arg(1)
             .arg(4)},
        {2, 6,
         QCoreApplication::translate(own, "m_No code read with the set module width: the code in the region has modules "
                                          "%1 px wide, outside the range of %2 to %3 px (Modules page).")
             .arg(2)
             .arg(3)
             .arg(15)},
    };
    for (const auto& c : cases) {
        CDalvin::getInstance()->setCurrentImage(frame(c.moduleWidth, c.rowHeight));
        DatacodePage page = openDatacode();
        ASSERT_NE(page.entry, nullptr);
        page.host->generalTab()->symbolTypeList()->setCurrentIndex(2);
        // taught where there is no code: the model keeps its ranges
        placeRegion(page.info, QRectF(20, 380, 200, 80));
        page.info->setInitialTeach(true);
        page.info->teachWithCurrentImage();
        placeRegion(page.info, QRectF(20, 20, 600, 440));
        auto* widget = dynamic_cast<CDataCodeResultWidget*>(page.entry->resultWidget());
        ASSERT_NE(widget, nullptr);
        page.info->executeTeach(false);
        EXPECT_FALSE(page.reader()->m_bPass) << c.moduleWidth << "x" << c.rowHeight;
        widget->updateResultData(page.info);
        EXPECT_EQ(widget->noticeLabel()->text().toStdString(), c.notice.toStdString())
            << c.moduleWidth << "x" << c.rowHeight;
    }
}

// A QR Code of a version outside the range set on the Miscellaneous page is named with
// its version and the range; the notice only said that a search without restrictions
// reads a code there.
TEST(DatacodeUi, QrVersionOutsideTheRangeIsNamed)
{
    ensureFramework();
    auto img = codeimages::blank(480, 640);
    codeimages::paste(img.get(), ZXing::BarcodeFormat::QRCode, "ZENTO 42", 100, 80, 6);
    CDalvin::getInstance()->setCurrentImage(QImage(img->m_pPlane[0], 640, 480, 640, QImage::Format_Grayscale8).copy());
    DatacodePage page = openDatacode();
    ASSERT_NE(page.entry, nullptr);
    page.host->generalTab()->symbolTypeList()->setCurrentIndex(1);
    placeRegion(page.info, QRectF(20, 20, 600, 440));
    page.info->executeTeach(false);
    page.info->setInitialTeach(true);
    page.info->teachWithCurrentImage();
    CDtc_Datacode* d = page.reader();
    ASSERT_EQ(page.info->execute(), 0);
    ASSERT_TRUE(d->m_bPass);
    GenParamValue from{};
    from.l = 5;
    d->SetParameter(6, &from);
    ASSERT_EQ(page.info->execute(), 0);
    EXPECT_FALSE(d->m_bPass);
    auto* widget = dynamic_cast<CDataCodeResultWidget*>(page.entry->resultWidget());
    ASSERT_NE(widget, nullptr);
    widget->updateResultData(page.info);
    EXPECT_EQ(widget->noticeLabel()->text().toStdString(),
              QCoreApplication::translate("CDataCodeDetectorInfo",
                                          "m_No code read: the code in the region is of version %1, outside the "
                                          "versions %2 to %3 set on the Miscellaneous page.")
                  .arg(1)
                  .arg(5)
                  .arg(entryValue(d, 7))
                  .toStdString());
}

// In letter form each grade's letter stands under that grade's place on the
// threshold's bar: F at its start, C where a minimum of C turns the bar from
// fail to pass, A at its end.
TEST(DatacodeUi, GradeLettersStandUnderTheirPlacesOnTheBar)
{
    DatacodePage page = openDatacode();
    ASSERT_NE(page.host, nullptr);
    CDataCodeQualityTab* quality = page.host->qualityTab();
    quality->qualityTypeList()->setCurrentIndex(1);
    quality->resultTypeList()->setCurrentIndex(1);
    quality->parameterList()->setCurrentIndex(0);
    quality->thresholdWidget()->setValue(2);
    QWidget* parentBefore = quality->parentWidget();
    QWidget frame;
    auto* box = new QVBoxLayout(&frame);
    box->addWidget(quality);
    frame.resize(700, 220);
    quality->show();
    frame.show();
    QCoreApplication::processEvents();
    ASSERT_TRUE(quality->letterRow()->isVisible());

    // the bar's first and last coloured column and its first pass column, in the letters' row
    CSingleThreshold* threshold = quality->thresholdWidget();
    const QImage shot = threshold->grab().toImage();
    int first = -1, last = -1, pass = -1;
    for (int y = 0; y < shot.height() && first < 0; ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            const bool green = c.green() > 150 && c.red() < 100, red = c.red() > 180 && c.green() < 90;
            if (!green && !red)
                continue;
            if (first < 0)
                first = x;
            last = x;
            if (green && pass < 0)
                pass = x;
        }
    ASSERT_GE(pass, 0);
    const int shift = threshold->mapTo(&frame, QPoint()).x() - quality->letterRow()->mapTo(&frame, QPoint()).x();
    QMap<QString, int> centre;
    for (const QLabel* letter : quality->letterRow()->findChildren<QLabel*>())
        centre.insert(letter->text(), letter->geometry().center().x());
    ASSERT_EQ(centre.keys(), (QStringList{"A", "B", "C", "D", "F"}));
    EXPECT_NEAR(centre["F"], first + shift, 2);
    EXPECT_NEAR(centre["C"], pass + shift, 2);
    // the last letter stays whole inside the row
    EXPECT_NEAR(centre["A"], last + shift, quality->letterRow()->fontMetrics().horizontalAdvance(QLatin1Char('A')));
    EXPECT_LT(centre["D"], centre["C"]);
    EXPECT_LT(centre["C"], centre["B"]);
    frame.hide();
    quality->setParent(parentBefore);
}

TEST(DatacodeUi, ReferenceStringKeptAsTyped)
{
    DatacodePage page = openDatacode();
    ASSERT_NE(page.host, nullptr);
    CDataCodeRefStringTab* tab = page.host->refStringTab();
    tab->referenceEdit()->setText(QStringLiteral("ZENTO [0-9]+"));
    EXPECT_EQ(page.info->referenceString(), QStringLiteral("ZENTO [0-9]+"));
    EXPECT_STREQ(page.reader()->m_szReferenceString, "ZENTO [0-9]+");
    tab->referenceEdit()->clear();
    page.info->setReferenceString(QStringLiteral("ABC"));
    page.host->updateData(page.info);
    EXPECT_EQ(tab->referenceEdit()->text(), QStringLiteral("ABC"));
}

TEST(DatacodeUi, TypingKeepsTheCursorWhileTheHostRefreshes)
{
    DatacodePage page = openDatacode();
    ASSERT_NE(page.host, nullptr);
    QLineEdit* edit = page.host->refStringTab()->referenceEdit();
    edit->setText(QStringLiteral("AB"));
    edit->setCursorPosition(1);
    // Each keystroke goes through the host, which refreshes every tab.
    edit->insert(QStringLiteral("X"));
    edit->insert(QStringLiteral("Y"));
    EXPECT_EQ(edit->text(), QStringLiteral("AXYB"));
    EXPECT_EQ(page.info->referenceString(), QStringLiteral("AXYB"));
}

TEST(DatacodeUi, ResultWidgetShowsARealRead)
{
    ensureFramework();
    DatacodePage page = taughtOn(dataMatrixFrame("ZENTO 42"));
    ASSERT_NE(page.entry, nullptr);
    ASSERT_EQ(page.info->execute(), 0);
    ASSERT_EQ(page.reader()->m_lNumDecoded, 1);

    auto* widget = dynamic_cast<CDataCodeResultWidget*>(page.entry->resultWidget());
    ASSERT_NE(widget, nullptr);
    widget->updateResultData(page.info);
    QTableWidget* table = widget->resultTable();
    ASSERT_EQ(table->columnCount(), CDataCodeResultWidget::kColumns);
    EXPECT_EQ(table->item(0, 0)->text(), QStringLiteral("ZENTO 42"));
    EXPECT_EQ(table->item(0, 2)->text(), QStringLiteral("8"));
    EXPECT_EQ(table->horizontalHeaderItem(11)->text(), QStringLiteral("Q9"));
    // a grade column's title names the grade of the symbol type read
    EXPECT_EQ(table->horizontalHeaderItem(3 + 3)->toolTip(), shown("m_Fixed pattern damage"));
    EXPECT_EQ(table->horizontalHeaderItem(11)->toolTip(), shown("m_Mean light"));
    EXPECT_TRUE(table->isRowHidden(1));

    // Letter grades but the ninth as a number; unsigned measures.
    CDtc_Datacode* d = page.reader();
    d->m_lQualityResultType = 1;
    d->m_cQuality[0][0] = 'A';
    d->m_cQuality[0][1] = -1;
    d->m_cQuality[0][8] = 70;
    d->m_ucModuleHeight[0] = 200;
    widget->updateResultData(page.info);
    EXPECT_EQ(table->item(0, 3)->text(), QStringLiteral("A"));
    EXPECT_EQ(table->item(0, 4)->text(), shown("m_N/A"));
    EXPECT_EQ(table->item(0, 11)->text(), QStringLiteral("70"));
    EXPECT_EQ(table->item(0, 14)->text(), QStringLiteral("200"));

    // A long code (a QR Code's 300 characters): its column stops well short of
    // the text, so the other columns stay in sight; the row keeps one line and
    // the cell its whole text as tool tip.
    QByteArray longText;
    while (longText.size() < 300)
        longText += "http://zento.example/lot/0917?";
    longText.truncate(300);
    std::memset(d->m_szDecodedString[0], 0, sizeof d->m_szDecodedString[0]);
    std::memcpy(d->m_szDecodedString[0], longText.constData(), 300);
    d->m_lDecodedStringLength[0] = 300;
    widget->updateResultData(page.info);
    QTableWidgetItem* cell = table->item(0, 0);
    EXPECT_EQ(cell->toolTip(), QString::fromLatin1(longText));
    const QFontMetrics metrics = table->fontMetrics();
    EXPECT_LT(table->columnWidth(0), metrics.horizontalAdvance(cell->text()) / 4);
    EXPECT_LE(table->rowHeight(0), 2 * metrics.height());
}

// The reader reads Latin-1, as blocks and maps hold it: the table, a typed
// reference and the no-read text keep letters beyond ASCII as read and typed,
// whatever the platform's encoding, and a typed "Ärger" matches a read one.
TEST(DatacodeUi, TextsBeyondAsciiMatchWhatWasRead)
{
    ensureFramework();
    const QString text = QString::fromUtf8("Zento \xC3\x84rger 42");
    DatacodePage page = taughtOn(dataMatrixFrame(text.toStdString()));
    ASSERT_NE(page.entry, nullptr);
    ASSERT_EQ(page.info->execute(), 0);
    CDtc_Datacode* d = page.reader();
    ASSERT_EQ(d->m_lNumDecoded, 1);
    ASSERT_STREQ(d->m_szDecodedString[0], "Zento \xC4rger 42");

    auto* widget = dynamic_cast<CDataCodeResultWidget*>(page.entry->resultWidget());
    ASSERT_NE(widget, nullptr);
    widget->updateResultData(page.info);
    EXPECT_EQ(widget->resultTable()->item(0, 0)->text(), text);

    d->m_bCompareString = true;
    page.host->updateData(page.info);
    page.host->refStringTab()->referenceEdit()->setText(text);
    EXPECT_STREQ(d->m_szReferenceString, "Zento \xC4rger 42");
    ASSERT_EQ(page.info->execute(), 0);
    EXPECT_TRUE(d->m_bStringComparison[0]);
    EXPECT_TRUE(d->m_bPass);

    CDataCodeGeneralTab* general = page.host->generalTab();
    const QString noRead = QString::fromUtf8("Kein Code \xC3\x9F");
    general->noReadEdit()->setText(noRead);
    general->onDefaultResultStringChanged();
    EXPECT_STREQ(d->m_szDefaultResultString, "Kein Code \xDF");
    EXPECT_EQ(d->m_lDefaultResultStringLength, 11);
    general->noReadEdit()->clear();
    page.host->updateData(page.info);
    EXPECT_EQ(general->noReadEdit()->text(), noRead);
}

// A saved job opens with what its data codes were taught: the settings as they
// were, and the next teach adds to them, as the page's teach button says.
TEST(DatacodeUi, ReopenedJobTeachesOnFromWhatWasTaught)
{
    ensureFramework();
    CDalvin* fw = CDalvin::getInstance();
    DatacodePage page = taughtOn(dataMatrixFrame("LOT 0917"));
    ASSERT_NE(page.entry, nullptr);
    ASSERT_EQ(page.reader()->m_lNumDecoded, 1);
    ASSERT_FALSE(page.reader()->m_bInitialTeach);
    QMap<QString, QString> before;
    page.info->getData(&before);

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("taught.zjob"));
    ASSERT_TRUE(fw->saveJob(path)) << fw->lastError().toStdString();
    ASSERT_TRUE(fw->openJob(path)) << fw->lastError().toStdString();
    auto* info = qobject_cast<CDataCodeDetectorInfo*>(fw->activeJob()->detectorInfoAt(0));
    ASSERT_NE(info, nullptr);
    EXPECT_FALSE(info->reader()->m_bInitialTeach);
    QMap<QString, QString> after;
    info->getData(&after);
    EXPECT_EQ(after, before);
    auto* entry = dynamic_cast<CDataCodeDetector*>(fw->currentToolEntry());
    ASSERT_NE(entry, nullptr);
    auto* host = static_cast<CDataCodeDetectorWidget*>(entry->widget());
    EXPECT_EQ(host->generalTab()->teachButton()->text(), shown("m_Teach Additive"));
}

// After another image is opened the table shows that image's read or nothing,
// never the read of the image before.
TEST(DatacodeUi, ResultTableShowsTheCurrentImagesReadOrNothing)
{
    ensureFramework();
    CDalvin* fw = CDalvin::getInstance();
    const QImage withCode = dataMatrixFrame("A23-0917");
    DatacodePage page = taughtOn(withCode);
    ASSERT_NE(page.entry, nullptr);
    fw->runJob();
    ASSERT_EQ(page.reader()->m_lNumDecoded, 1);
    auto* widget = dynamic_cast<CDataCodeResultWidget*>(page.entry->resultWidget());
    ASSERT_NE(widget, nullptr);
    QTableWidget* table = widget->resultTable();
    ASSERT_FALSE(table->isRowHidden(0));
    EXPECT_EQ(table->item(0, 0)->text(), QStringLiteral("A23-0917"));

    QImage blank(640, 480, QImage::Format_Grayscale8);
    blank.fill(255);
    fw->setCurrentImage(blank);
    EXPECT_TRUE(table->isRowHidden(0)); // before the run: nothing
    fw->runJob();
    EXPECT_EQ(page.reader()->m_lNumDecoded, 0);
    EXPECT_TRUE(table->isRowHidden(0)); // after it: nothing read, nothing shown
    // The bar beside the region shows 0 for it, as the barcode reader's does.
    EXPECT_EQ(page.info->imageWidgetOverlay()->resultBar()->totalResult(), 0);
    // A run that could not search (a string length beyond the reader's limit) read
    // nothing either, but found nothing absent: the bar shows no value for it.
    const int maxLength = page.reader()->m_lMaxLengthDecodedString;
    page.reader()->m_lMaxLengthDecodedString = 600;
    EXPECT_NE(page.info->execute(), 0);
    EXPECT_LT(page.info->imageWidgetOverlay()->resultBar()->totalResult(), 0);
    page.reader()->m_lMaxLengthDecodedString = maxLength;
    fw->setCurrentImage(withCode);
    fw->runJob();
    ASSERT_FALSE(table->isRowHidden(0));
    EXPECT_EQ(table->item(0, 0)->text(), QStringLiteral("A23-0917"));
}

// A run that reads nothing says why beside the rows: a code that the set
// module size, polarity or minimum contrast keeps from being read is measured
// and named, an empty region says so; a count, text or grade that fails the
// run is named too.
TEST(DatacodeUi, ResultViewSaysWhyARunFailed)
{
    ensureFramework();
    DatacodePage page = taughtOn(dataMatrixFrame("ZENTO 42"));
    ASSERT_NE(page.entry, nullptr);
    auto* widget = dynamic_cast<CDataCodeResultWidget*>(page.entry->resultWidget());
    ASSERT_NE(widget, nullptr);
    CDtc_Datacode* d = page.reader();
    ASSERT_EQ(page.info->execute(), 0);
    ASSERT_TRUE(d->m_bPass);
    widget->updateResultData(page.info);
    EXPECT_TRUE(widget->noticeLabel()->isHidden());

    auto pattern = [](const char* context, const char* key, QStringList args) {
        QString text = QCoreApplication::translate(context, key);
        for (int i = 0; i < args.size(); ++i)
            text.replace(QStringLiteral("%") + QString::number(i + 1), QStringLiteral("ARG%1ARG").arg(i));
        QString p = QRegularExpression::escape(text);
        for (int i = 0; i < args.size(); ++i)
            p.replace(QStringLiteral("ARG%1ARG").arg(i), args.at(i));
        return QRegularExpression(QStringLiteral("^") + p + QStringLiteral("$"));
    };
    const char* const own = "CDataCodeDetectorInfo";
    const char* const base = "CCodeReaderDetectorInfo";
    const QString number = QStringLiteral("[0-9.]+");
    auto set = [d](int index, int value) {
        GenParamValue v{};
        v.l = value;
        d->SetParameter(index, &v);
    };
    set(16, 20);
    const int sizeMax = entryValue(d, 16);
    struct Case
    {
        const char* what;
        int entry, value; // the restriction set, -1 none
        QRegularExpression notice;
    } cases[] = {
        {"modules smaller than the range", 15, 8,
         pattern(own,
                 "m_No code read with the set module size: the code in the region has modules of %1 px, outside "
                 "the range of %2 to %3 px (Modules page).",
                 {number, QStringLiteral("8"), QString::number(sizeMax)})},
        {"the other polarity", 2, 1,
         pattern(own, "m_No code read: the code in the region has the other polarity than the one set on the "
                      "Advanced page.", {})},
        {"too little contrast", 4, 255,
         pattern(own,
                 "m_No code read: the code in the region has a contrast of %1, below the minimum contrast of %2 "
                 "(Advanced page).",
                 {number, QStringLiteral("255")})},
    };
    for (const Case& c : cases) {
        const int before = entryValue(d, c.entry);
        set(c.entry, c.value);
        ASSERT_EQ(page.info->execute(), 0) << c.what;
        EXPECT_FALSE(d->m_bPass) << c.what;
        widget->updateResultData(page.info);
        EXPECT_TRUE(c.notice.match(widget->noticeLabel()->text()).hasMatch())
            << c.what << ": " << widget->noticeLabel()->text().toStdString();
        EXPECT_FALSE(widget->noticeLabel()->isHidden()) << c.what;
        set(c.entry, before);
    }
    // A symbol smaller than the rows set.
    const int rowsMin = entryValue(d, 12), rowsMax = entryValue(d, 13);
    set(13, 144);
    set(12, 40);
    ASSERT_EQ(page.info->execute(), 0);
    widget->updateResultData(page.info);
    EXPECT_TRUE(pattern(own,
                        "m_No code read: the code in the region has %1 x %2 modules, outside the symbol size set on "
                        "the Symbols page.",
                        {number, number})
                    .match(widget->noticeLabel()->text())
                    .hasMatch())
        << widget->noticeLabel()->text().toStdString();
    set(12, rowsMin);
    set(13, rowsMax);
    // A count, a text and a grade.
    d->m_lMinNumDecodedString = d->m_lMaxNumDecodedString = 2;
    ASSERT_EQ(page.info->execute(), 0);
    widget->updateResultData(page.info);
    EXPECT_EQ(widget->noticeLabel()->text(),
              QCoreApplication::translate(base, "m_Only 1 of the %1 required codes was read.").arg(2));
    d->m_lMinNumDecodedString = d->m_lMaxNumDecodedString = 1;
    d->m_bCompareString = true;
    std::strcpy(d->m_szReferenceString, "\\AZENTO 43\\Z");
    ASSERT_EQ(page.info->execute(), 0);
    widget->updateResultData(page.info);
    EXPECT_EQ(widget->noticeLabel()->text(),
              QCoreApplication::translate(base, "m_The code read (%1) does not match the reference string.")
                  .arg("ZENTO 42"));
    // A long code is cut short in the notice (the row's cell holds it whole).
    const std::string longText(60, 'L');
    std::strcpy(d->m_szDecodedString[0], longText.c_str());
    widget->updateResultData(page.info);
    EXPECT_EQ(widget->noticeLabel()->text(),
              QCoreApplication::translate(base, "m_The code read (%1) does not match the reference string.")
                  .arg(QString(39, QLatin1Char('L')) + QChar(0x2026)));
    d->m_bCompareString = false;
    // A grade stored as a letter names the grade and the minimum as letters.
    d->m_bPass = false;
    d->m_bQualityThresholdActive = true;
    d->m_bTotalQualityCheck = false;
    d->m_bQualityCheck[0] = false;
    d->m_lQualityResultType = 1;
    d->m_cQualityThresholdParameter = 0;
    d->m_cQualityThresholdMin = 3;
    d->m_cQuality[0][0] = 'D';
    widget->updateResultData(page.info);
    EXPECT_EQ(widget->noticeLabel()->text(),
              QCoreApplication::translate(base, "m_The print quality is too low: grade Q%1 is %2, below the minimum of %3.")
                  .arg(1)
                  .arg("D", "B"));
    d->m_bQualityThresholdActive = false;
    d->m_lQualityResultType = 0;
    // A symbol of another type.
    set(30, DATACODE_QR);
    ASSERT_EQ(page.info->execute(), 0);
    widget->updateResultData(page.info);
    EXPECT_EQ(widget->noticeLabel()->text(),
              QCoreApplication::translate(own, "m_No %1 found; the region holds a code of type %2 (Symbol type on "
                                               "the General page).")
                  .arg(QCoreApplication::translate(own, "m_Qr"), QCoreApplication::translate(own, "m_ECC 200")));
    // A region that cuts the symbol's left half off.
    set(30, DATACODE_DATA_MATRIX);
    placeRegion(page.info, QRectF(95, 20, 500, 440));
    ASSERT_EQ(page.info->executeTeach(false), 0);
    widget->updateResultData(page.info);
    EXPECT_EQ(widget->noticeLabel()->text(),
              QCoreApplication::translate(own, "m_No code found in the search region: a code runs over its edge. "
                                               "Widen or move the region so that it holds the whole code."));
    // The same region set to read a QR Code: the cut symbol's own type is named.
    set(30, DATACODE_QR);
    ASSERT_EQ(page.info->executeTeach(false), 0);
    widget->updateResultData(page.info);
    EXPECT_EQ(widget->noticeLabel()->text(),
              QCoreApplication::translate(own, "m_No %1 found; a code of type %2 runs over the edge of the region. Set "
                                               "that type (Symbol type on the General page) and widen or move the "
                                               "region so that it holds the whole code.")
                  .arg(QCoreApplication::translate(own, "m_Qr"), QCoreApplication::translate(own, "m_ECC 200")));
    set(30, DATACODE_DATA_MATRIX);
    // A region just below the code, which a region twice its size would take in:
    // nothing runs over its edge.
    placeRegion(page.info, QRectF(30, 160, 160, 250));
    ASSERT_EQ(page.info->executeTeach(false), 0);
    widget->updateResultData(page.info);
    EXPECT_EQ(widget->noticeLabel()->text(), QCoreApplication::translate(base, "m_No code found in the search region."));
    // A region with nothing in it.
    placeRegion(page.info, QRectF(400, 300, 200, 150));
    ASSERT_EQ(page.info->executeTeach(false), 0); // takes the region over
    widget->updateResultData(page.info);
    EXPECT_EQ(widget->noticeLabel()->text(), QCoreApplication::translate(base, "m_No code found in the search region."));
}

// The module size a notice names is the code's own to a tenth of a pixel, not
// the whole pixels of the results: modules of 3.5 px are not "4.0 px".
TEST(DatacodeUi, NoticeNamesTheModuleSizeToATenth)
{
    ensureFramework();
    const QImage drawn = dataMatrixFrame("ZENTO 42").scaled(448, 336, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                             .convertToFormat(QImage::Format_Grayscale8);
    QImage frame(640, 480, QImage::Format_Grayscale8);
    frame.fill(230);
    for (int y = 0; y < drawn.height(); ++y)
        std::memcpy(frame.scanLine(y + 40), drawn.constScanLine(y), static_cast<std::size_t>(drawn.width()));
    DatacodePage page = taughtOn(frame);
    ASSERT_NE(page.entry, nullptr);
    CDtc_Datacode* d = page.reader();
    ASSERT_EQ(page.info->execute(), 0);
    ASSERT_TRUE(d->m_bPass);
    GenParamValue v{};
    v.l = 20;
    d->SetParameter(16, &v);
    v.l = 8;
    d->SetParameter(15, &v);
    ASSERT_EQ(page.info->execute(), 0);
    EXPECT_FALSE(d->m_bPass);
    auto* widget = dynamic_cast<CDataCodeResultWidget*>(page.entry->resultWidget());
    ASSERT_NE(widget, nullptr);
    widget->updateResultData(page.info);
    const QString notice = widget->noticeLabel()->text();
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("([0-9]+\\.[0-9]) px")).match(notice);
    ASSERT_TRUE(m.hasMatch()) << notice.toStdString();
    EXPECT_NEAR(m.captured(1).toDouble(), 3.5, 0.2) << notice.toStdString();
}
