// OCR instance: the font folder, the block and the map carrying the font, the
// result record, the CSV text and a run on the current image.

#include "XWTestSupport.h"

#include <COPticalCharacterReaderInfo.h>
#include <COpticalCharacterImageWidgetOverlay.h>
#include <CDetectorResultInfoGroup.h>
#include <CLogger.h>
#include <CRoiUI.h>
#include <CTarrow.h>
#include <Dtc_Ocr2.h>

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <sys/resource.h>
#include <memory>

using namespace xwtest;
using namespace XWFormat;

namespace {

const QString kOcrId = QStringLiteral("Navigatable.Detector.OpticalCharacterReader");

// A program folder whose font folder holds the shipped default font.
struct FontFolder {
    QTemporaryDir dir;
    // Every test here creates the folder before calling ocr(), because a new reader looks for its
    // font below the current path at that moment.
    FontFolder()
    {
        CTarrow::setCurrentPath(dir.path());
        QDir(dir.path()).mkpath(QStringLiteral("Data/Sensor.3/Fonts"));
        QFile::copy(QStringLiteral(XW_FONT_DIR "/Industrial_0-9A-Z.omc"), folder() + "/Industrial_0-9A-Z.omc");
    }
    // The path is reset while the temporary directory still exists; the dir member deletes it only
    // after this body has run.
    ~FontFolder() { CTarrow::setCurrentPath(QString()); }
    QString folder() const { return dir.path() + QStringLiteral("/Data/Sensor.3/Fonts"); }
};

// The caller owns the result. The downcast is unchecked and relies on kOcrId naming the detector
// whose info class this is.
std::unique_ptr<COPticalCharacterReaderInfo> ocr()
{
    return std::unique_ptr<COPticalCharacterReaderInfo>(
        static_cast<COPticalCharacterReaderInfo*>(handler()->createDetectorInfo(kOcrId)));
}

} // namespace

TEST(OcrInstance, DefaultFontFromTheFontFolder)
{
    ensureFramework();
    {
        // The inner scope ends this folder before the second one is made; otherwise its destructor
        // could clear the path that the second has set.
        FontFolder fonts;
        auto info = ocr();
        EXPECT_TRUE(QString::fromLocal8Bit(info->reader()->m_pszFontFileName).endsWith("/Fonts/Industrial_0-9A-Z.omc"));
        EXPECT_GT(info->m_baFontFileContent.size(), 1000);
        EXPECT_EQ(info->reader()->m_eSegmentation, OCR_SEGMENTATION_TEXT_MODEL);
        auto* overlay = static_cast<COpticalCharacterImageWidgetOverlay*>(info->imageWidgetOverlay());
        // A negative index means there is no character box, so the assertion has to stop the test
        // before roiAt() uses it.
        const int box = overlay->characterBoxIndex();
        ASSERT_GE(box, 0);
        EXPECT_NEAR(overlay->roiAt(box)->getRoiUISize().width(), 30, 0.5);
        EXPECT_NEAR(overlay->roiAt(box)->getRoiUISize().height(), 50, 0.5);
        // Another font only: the first by name.
        QFile::rename(fonts.folder() + "/Industrial_0-9A-Z.omc", fonts.folder() + "/b.omc");
        // The copy is made after b.omc, so picking by creation order would give b.omc, while
        // picking by name gives A.okc.
        QFile::copy(fonts.folder() + "/b.omc", fonts.folder() + "/A.okc");
        // setDefaults() repeats the font choice on the existing object, so no new reader is needed
        // to see the changed folder.
        info->setDefaults();
        EXPECT_TRUE(QString::fromLocal8Bit(info->reader()->m_pszFontFileName).endsWith("/A.okc"));
    }
    FontFolder empty;
    QFile::remove(empty.folder() + "/Industrial_0-9A-Z.omc");
    auto info = ocr();
    // With no font in the folder the reader still keeps the default file name; it is
    // loadFontFile() that reports the missing file by returning false.
    EXPECT_TRUE(QString::fromLocal8Bit(info->reader()->m_pszFontFileName).endsWith("Industrial_0-9A-Z.omc"));
    EXPECT_FALSE(info->loadFontFile());
}

TEST(OcrInstance, BlockCarriesTheFontAndRestoresIt)
{
    ensureFramework();
    FontFolder fonts;
    auto info = ocr();
    CDtc_Ocr2* d = info->reader();
    info->setName(QStringLiteral("Text 1"));
    // The doubled backslashes are C++ escapes. The reference is the six characters \AAB\Z, and the
    // block must carry the backslashes unchanged.
    d->SetReferenceString("\\AAB\\Z");
    d->SetTextLineStructure("2 2");
    d->m_lNumCorrections = 1;
    d->m_cQualityDefaultChar = '#';
    d->m_fStrokeWidth = 3.5f;
    // Two filler bytes put the block at offset 2 instead of 0, so code that ignores the start
    // position fails. The offsets below are written as 2 plus the position inside the block.
    QByteArray block("..");
    const int end = info->getData(block, 2);
    EXPECT_EQ(block.at(2), 1);
    // The height is a four-byte float at positions 3 to 6, directly followed by the segmentation
    // byte at 7.
    EXPECT_FLOAT_EQ(CTarrow::byte4Tofloat(block, 2 + 3), 50.0f);
    EXPECT_EQ(block.at(2 + 7), OCR_SEGMENTATION_TEXT_MODEL);
    // Variable text is stored as a four-byte length and then the characters: the length 3 takes
    // positions 87 to 90, so "2 2" starts at 91.
    EXPECT_EQ(static_cast<int>(CTarrow::byte4ToInt(block, 2 + 87)), 3); // text-line structure length
    EXPECT_EQ(block.mid(2 + 91, 3), QByteArray("2 2"));
    // The name closes the block with a single length byte, unlike the four-byte length above: 6
    // and then six characters make the seven bytes compared.
    EXPECT_EQ(block.right(7), QByteArray("\x06" "Text 1"));

    // Another computer: an empty font folder gets the font back from the block.
    QFile::remove(fonts.folder() + "/Industrial_0-9A-Z.omc");
    auto other = ocr();
    // setData() returns the position after the last byte it read, which must equal the end that
    // getData() reported. It also writes the font file checked below.
    EXPECT_EQ(other->setData(block, 2), end);
    EXPECT_EQ(other->name(), "Text 1");
    EXPECT_STREQ(other->reader()->m_pszReferenceString, "\\AAB\\Z");
    EXPECT_STREQ(other->reader()->m_pszTextLineStructure, "2 2");
    EXPECT_EQ(other->reader()->m_cQualityDefaultChar, '#');
    EXPECT_FLOAT_EQ(other->reader()->m_fStrokeWidth, 3.5f);
    QFile restored(fonts.folder() + "/Industrial_0-9A-Z.omc");
    ASSERT_TRUE(restored.open(QIODevice::ReadOnly));
    EXPECT_EQ(restored.readAll(), info->m_baFontFileContent);
    // The same two filler bytes go in front, so the whole arrays can be compared. Equality shows
    // that no field was lost or changed by reading and writing.
    QByteArray again("..");
    other->getData(again, 2);
    EXPECT_EQ(again, block);
    // An existing file with other content stays.
    other->m_baFontFileContent = "other";
    other->restoreFontFile();
    restored.seek(0);
    EXPECT_EQ(restored.readAll(), info->m_baFontFileContent);

    // Cut blocks: setData() has to stop at the end of the data and return exactly that position.
    // The first cut, n = 2, leaves nothing but the filler. The step of 97 keeps the number of runs
    // small, as the block contains the whole font.
    for (int n = 2; n < end; n += 97)
        EXPECT_EQ(other->setData(block.left(n), 2), n) << n;
    // The name is the last field, so every cut above loses at least a part of it. The name read
    // earlier must survive instead of being emptied or shortened.
    EXPECT_EQ(other->name(), "Text 1");
}

// A disk too full for the font the job carries: nothing half-written, the
// failure is logged and reported; with room again the font is written.
TEST(OcrInstance, FontThatCannotBeWrittenIsReportedNotTakenAsSaved)
{
    ensureFramework();
    FontFolder fonts;
    auto info = ocr();
    QByteArray block("..");
    // The block is filled while the font file still exists, so it carries the complete font into
    // the failing write below.
    info->getData(block, 2);
    // The font must be larger than the 600-byte limit set below, or the write would succeed and
    // the test would prove nothing.
    ASSERT_GT(info->m_baFontFileContent.size(), 1000);
    const QString font = fonts.folder() + "/Industrial_0-9A-Z.omc";
    QFile::remove(font);
    QTemporaryDir logDir;
    const QString log = logDir.filePath("log.txt");
    ASSERT_TRUE(CLogger::setLogFile(log));
    {
        // WriteOnly also truncates, so the log starts at length zero and the message has the full
        // 600 bytes to itself.
        QFile f(log); // opened before the limit: the log line itself must fit
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }

    auto other = ocr();
    struct rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Writing past RLIMIT_FSIZE raises SIGXFSZ, which ends the process by default. With the signal
    // ignored, the write call returns an error that the code under test can handle.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limited = saved;
    // Only the soft limit is lowered. The hard limit keeps its saved value, so the process may
    // raise the soft one again without special rights.
    limited.rlim_cur = 600; // the font is larger: its write fails as on a full disk
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    // setData() already tries to write the font while reading the block; the explicit
    // restoreFontFile() call after it supplies the return value to check.
    other->setData(block, 2);
    const bool written = other->restoreFontFile();
    // Limit and signal handler apply to the whole process. They are put back before the next
    // assertion, since a failed ASSERT leaves the function at once and would carry them into later
    // tests.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(written);
    EXPECT_FALSE(QFileInfo::exists(font));
    // Hidden files are listed too, so a partly written temporary file with a leading dot would
    // also be found.
    EXPECT_TRUE(QDir(fonts.folder()).entryList(QDir::Files | QDir::Hidden).isEmpty()); // no copy left
    CLogger::setLogFile(QString());
    QFile logged(log);
    ASSERT_TRUE(logged.open(QIODevice::ReadOnly));
    EXPECT_TRUE(logged.readAll().contains("could not be written")) << "the failure is logged";
    // the job still carries the font, and with room again it is written
    EXPECT_EQ(other->m_baFontFileContent, info->m_baFontFileContent);
    // The same object is used without another setData(), so the font must come from the content it
    // kept through the failed write.
    EXPECT_TRUE(other->restoreFontFile());
    QFile restored(font);
    ASSERT_TRUE(restored.open(QIODevice::ReadOnly));
    EXPECT_EQ(restored.readAll(), info->m_baFontFileContent);
}

TEST(OcrInstance, MapCarriesTheFontAsBase64)
{
    ensureFramework();
    FontFolder fonts;
    auto info = ocr();
    info->setName(QStringLiteral("T"));
    QMap<QString, QString> map;
    info->getData(&map);
    EXPECT_EQ(map.value("Segmentation_Type"), "1");
    // The map holds the bare file name, while the reader holds a path. A job can therefore be
    // opened under a different program folder.
    EXPECT_EQ(map.value("Font_file_name"), "Industrial_0-9A-Z.omc");
    // Map values are strings, and raw font bytes would not survive as text, hence Base64.
    EXPECT_EQ(QByteArray::fromBase64(map.value("Font_file_content").toLatin1()), info->m_baFontFileContent);
    // value() gives an empty string for an absent key as well, so this line alone does not prove
    // that the key exists. The loop below does, as its list contains the same key.
    EXPECT_EQ(map.value("TextLineStructure_HalconTextModel"), QString());
    // Stored jobs name the text-model values by these keys exactly.
    for (const char* key : {"Character_height_HalconTextModel", "Character_width_HalconTextModel", "Stroke_width",
                            "Maxline_number_HalconTextModel", "Polarity_HalconTextModel",
                            "Uppercase_HalconTextModel", "IsDotPrint_HalconTextModel",
                            "Eliminate_horizontal_lines_HalconTextModel", "Add_Fragments_HalconTextModel",
                            "IsImprinted_HalconTextModel", "Return_interpunctuation_HalconTextModel",
                            "Return_seperators_HalconTextModel", "TextLineStructure_HalconTextModel",
                            "BaseLineTolerance_HalconTextModel"})
        EXPECT_TRUE(map.contains(key)) << key;
    // The total catches keys added or dropped outside the list above.
    EXPECT_EQ(map.size(), 55);
    QFile::remove(fonts.folder() + "/Industrial_0-9A-Z.omc");
    auto other = ocr();
    other->setData(&map);
    QMap<QString, QString> back;
    other->getData(&back);
    // Comparing complete maps covers every key, including the font that the second reader could
    // take only from the map.
    EXPECT_EQ(back, map);
    EXPECT_TRUE(QFile::exists(fonts.folder() + "/Industrial_0-9A-Z.omc"));

    // The short key set wins over the long one; a fractional threshold stays
    // fractional; a missing default character is the printable default.
    QMap<QString, QString> shortKeys{{"Character_height", "44"}, {"Character_height_HalconTextModel", "10"},
                                     {"Polarity", "1"}, {"Reference_String_Threshold_Min", "62.5"}};
    // Both height keys are present with different values, 44 and 10, so the result shows which one
    // was used. The value 62.5 would be lost if it were parsed as an integer.
    other->setData(&shortKeys);
    EXPECT_EQ(other->reader()->m_lTextModelCharHeight, 44);
    EXPECT_EQ(other->reader()->m_lTextModelPolarity, 1);
    EXPECT_DOUBLE_EQ(other->reader()->m_dResultMin, 62.5);
    EXPECT_EQ(other->reader()->m_cQualityDefaultChar, '*');
    // The previous setData() had filled the font content. A map without the font key must clear
    // it, not leave the font of the earlier job in place.
    EXPECT_TRUE(other->m_baFontFileContent.isEmpty());
    // Without the short key the long one counts. Reading 12 here also shows that the 44 from the
    // previous map is not kept.
    QMap<QString, QString> longKeys{{"Character_height_HalconTextModel", "12"}, {"Quality_Default_Character", "#"}};
    other->setData(&longKeys);
    EXPECT_EQ(other->reader()->m_lTextModelCharHeight, 12);
    EXPECT_EQ(other->reader()->m_cQualityDefaultChar, '#');
}

TEST(OcrInstance, FontRestoreRefusesEmptyContentAndForeignNames)
{
    ensureFramework();
    FontFolder fonts;
    QTemporaryDir logDir;
    const QString log = logDir.path() + "/log.txt";
    CLogger::setLogFile(log);
    auto info = ocr();
    // Each row gives a file name, its content and the expected outcome. Empty content is skipped
    // without a log entry, whereas a foreign extension is refused and logged. The extension counts
    // in either case, and it is the last one that decides: Font.omc.txt is refused.
    struct Case {
        const char* name;
        QByteArray content;
        bool written;
        bool logged;
    } cases[] = {
        {"New.omc", "bytes", true, false},   {"Empty.okc", "", false, false},
        {"Lower.OKC", "bytes", true, false}, {"script.sh", "bytes", false, true},
        {"Font.omc.txt", "bytes", false, true},
    };
    // The file is opened anew on each call to see what has been appended since. A log that cannot
    // be opened counts as empty.
    auto logText = [&log] {
        QFile f(log);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    for (const Case& c : cases) {
        // Only text added after this position belongs to the current row. Otherwise the refusal of
        // script.sh would also satisfy the check for Font.omc.txt.
        const int before = logText().size();
        info->reader()->SetFontFileName(c.name);
        info->m_baFontFileContent = c.content;
        info->restoreFontFile();
        EXPECT_EQ(QFile::exists(fonts.folder() + "/" + c.name), c.written) << c.name;
        const QByteArray text = logText().mid(before);
        EXPECT_EQ(text.contains("refused"), c.logged) << c.name << text.constData();
    }
    // No temporary file is left beside the fonts.
    EXPECT_EQ(QDir(fonts.folder()).entryList(QDir::Files).size(), 3);
    CLogger::setLogFile(QString());
}

TEST(OcrInstance, RecordAndCsv)
{
    ensureFramework();
    FontFolder fonts;
    auto info = ocr();
    info->setName(QStringLiteral("OCR 1"));
    // The shortest complete record, with a text length of 0 and no regions: 1 + 1 + 4 + 4 + 4
    // bytes of head, 9 bytes of tail and 1 for the regions give 24.
    QByteArray empty;
    int p = putByte(empty, 0, 1);
    p = putByte(empty, p, 0);
    p = putFloat(empty, p, 0);
    p = putInt(empty, p, 3);
    p = putInt(empty, p, 0);
    // These nine bytes are the tail of the full record below without characters: one byte after
    // the text, one byte, a four-byte float and three more bytes.
    for (int i = 0; i < 9; ++i)
        p = putByte(empty, p, 0);
    p = putByte(empty, p, 0);
    EXPECT_EQ(empty.size(), 24);
    EXPECT_EQ(info->setResultData(empty, 0), 24);

    QByteArray r;
    p = putByte(r, 0, 1);
    p = putByte(r, p, 0);
    p = putFloat(r, p, 100);
    p = putInt(r, p, 7);
    p = putInt(r, p, 2);
    p = putBytes(r, p, "AB");
    p = putByte(r, p, 0);
    // One float follows for each character, so the length 2 written above requires exactly two of
    // them. They appear in the CSV as 0.5;0.75; with a semicolon after each.
    p = putFloat(r, p, 0.5f);
    p = putFloat(r, p, 0.75f);
    p = putByte(r, p, 1);
    p = putFloat(r, p, 90);
    p = putByte(r, p, 1);
    p = putByte(r, p, 0);
    p = putByte(r, p, 1);
    p = writeRegionEntries(r, p, {RegionEntry{3, 0, 100, 50, 40, 12, 0}, RegionEntry{1, 0x10, 10, 10, 5, 0, 0}});
    EXPECT_EQ(info->setResultData(r, 0), r.size());
    const CDtc_Ocr2* d = info->reader();
    EXPECT_STREQ(d->m_pszDecodedString, "AB");
    EXPECT_DOUBLE_EQ(d->m_ResultRoi.m_dCenterCol, 100);
    const QString csv = info->csvResultString();
    // The leading line break makes sure that the record starts its own line; what stands before it
    // is left open. The 100 and 50 in the middle are the centre from the first region entry.
    EXPECT_TRUE(csv.endsWith("\nOCR,OCR 1,100,7,AB,2,0,100,50,0,0.5;0.75;,90,1,1")) << csv.toStdString();
    // The record is cut at every length, and each time the reader must consume just the bytes
    // present and return n.
    for (int n = 0; n < r.size(); ++n)
        EXPECT_EQ(info->setResultData(r.left(n), 0), n);
    QByteArray huge = r;
    // Offset 10 is the text length, after 1 + 1 + 4 + 4 bytes. It now claims 2001 characters where
    // the record holds 2. The reader must skip to the end of the data and keep the length 2 it had
    // before.
    CTarrow::intTo4Byte(2001, huge, 10);
    EXPECT_EQ(info->setResultData(huge, 0), huge.size());
    EXPECT_EQ(d->m_lStringLength, 2);
    EXPECT_EQ(info->resultInfoGroup()->getResultInfoGroup().size(), 13);
}

TEST(OcrInstance, TeachesAndReadsTheCurrentImage)
{
    ensureFramework();
    FontFolder fonts;
    // The font file is registered before QFont asks for the family by name; for an unknown family
    // Qt would substitute another font.
    QFontDatabase::addApplicationFont("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf");
    QImage image(640, 480, QImage::Format_Grayscale8);
    image.fill(225);
    {
        QPainter painter(&image);
        QFont font(QStringLiteral("DejaVu Sans Mono"));
        // A size in pixels, unlike one in points, does not depend on the screen resolution.
        font.setPixelSize(48);
        painter.setFont(font);
        painter.setPen(QColor(30, 30, 30));
        painter.drawText(QRect(120, 200, 400, 80), Qt::AlignCenter, QStringLiteral("LOT40"));
    }
    CDalvin::getInstance()->setCurrentImage(image);
    auto info = ocr();
    // Region 0 is the search region. It surrounds the text rectangle with a margin of 20 pixels on
    // each side: 100 to 540 around 120 to 520, and 180 to 300 around 200 to 280.
    info->imageWidgetOverlay()->roiAt(0)->setRoiUICordinates(QRectF(100, 180, 440, 120), 0, true);
    info->teach();
    ASSERT_TRUE(info->reader()->m_bTaught);
    EXPECT_STREQ(info->reader()->m_pszDecodedString, "LOT40");
    EXPECT_TRUE(info->reader()->m_bPass);
    // The segmentation picture went to the overlay.
    EXPECT_FALSE(static_cast<COpticalCharacterImageWidgetOverlay*>(info->imageWidgetOverlay())->segmentationImage().isNull());
    EXPECT_FALSE(static_cast<COpticalCharacterImageWidgetOverlay*>(info->imageWidgetOverlay())->characterImage().isNull());
    // The read characters are drawn over the text after a pass and after a
    // failed read alike, then in the fail colour.
    const QColor fail = CDalvin::getInstance()->getOverlayColor(QStringLiteral("Fail_Color"));
    // Paints the overlay alone on a transparent picture and counts what lands in the text area.
    // The return value is the number of pixels touched; inFailColour receives those that match the
    // fail colour exactly, so blended edge pixels are not among them.
    auto drawnOverText = [&](int* inFailColour) {
        const float zoom = info->imageWidgetOverlay()->roiAt(0)->getCurrentScale();
        QImage shown(image.size() * zoom, QImage::Format_ARGB32);
        shown.fill(Qt::transparent);
        {
            QPainter painter(&shown);
            info->imageWidgetOverlay()->paint(&painter);
        }
        int drawn = 0;
        *inFailColour = 0;
        // The area lies at least 25 image pixels inside the search region, so the outline of that
        // region is not counted as drawn characters.
        const QRect text = QRectF(130 * zoom, 205 * zoom, 380 * zoom, 70 * zoom).toRect();
        for (int y = text.top(); y <= text.bottom(); ++y)
            for (int x = text.left(); x <= text.right(); ++x) {
                const QRgb p = shown.pixel(x, y);
                drawn += qAlpha(p) != 0;
                *inFailColour += p == fail.rgb();
            }
        return drawn;
    };
    int red = 0;
    EXPECT_GT(drawnOverText(&red), 0);
    EXPECT_EQ(red, 0);
    // The segmentation lets the print beneath show through: over a red
    // image, most marked pixels mix the image and their segment's colour
    // (the read characters drawn on top cover a few).
    {
        const QImage segments =
            static_cast<COpticalCharacterImageWidgetOverlay*>(info->imageWidgetOverlay())->segmentationImage();
        const float zoom = info->imageWidgetOverlay()->roiAt(0)->getCurrentScale();
        const QRgb under = qRgb(200, 10, 10);
        QImage shown(image.size() * zoom, QImage::Format_RGB32);
        shown.fill(under);
        {
            QPainter painter(&shown);
            info->imageWidgetOverlay()->paint(&painter);
        }
        // The segmentation picture has its own origin. Row and column place it in the camera
        // image, and the zoom then leads to the painted pixel.
        const int row = info->reader()->m_lOverlayRow, col = info->reader()->m_lOverlayCol;
        int marked = 0, mixed = 0;
        for (int y = 0; y < segments.height(); ++y)
            for (int x = 0; x < segments.width(); ++x) {
                // The picture is indexed: 0 is background, and other indices lead through the
                // colour table to the colour of a segment.
                if (segments.pixelIndex(x, y) == 0) continue;
                ++marked;
                const QRgb over = segments.color(segments.pixelIndex(x, y));
                // Adding 0.5 samples the middle of the scaled pixel, away from its borders where
                // rounding could hit a neighbour.
                const QRgb seen = shown.pixel(int((col + x + 0.5) * zoom), int((row + y + 0.5) * zoom));
                // Red and blue tell apart the red image from every segment colour.
                const int dImage = std::abs(qRed(seen) - qRed(under)) + std::abs(qGreen(seen) - qGreen(under)) +
                                   std::abs(qBlue(seen) - qBlue(under));
                const int dOver = std::abs(qRed(seen) - qRed(over)) + std::abs(qGreen(seen) - qGreen(over)) +
                                  std::abs(qBlue(seen) - qBlue(over));
                mixed += dImage > 30 && dOver > 30;
            }
        EXPECT_GT(marked, 100);
        EXPECT_GT(mixed, marked / 2) << "the segmentation covers the print";
    }
    info->reader()->m_bCompareString = true;
    // The reference differs from the print in its last character, so the reading itself succeeds
    // and the comparison fails. execute() still returns 0: the verdict is in m_bPass, not in the
    // return value.
    info->reader()->SetReferenceString("LOT41");
    EXPECT_EQ(info->execute(), 0);
    ASSERT_FALSE(info->reader()->m_bPass);
    ASSERT_STREQ(info->reader()->m_pszDecodedString, "LOT40");
    EXPECT_GT(drawnOverText(&red), 0);
    EXPECT_GT(red, 20);
    // An inactive detector must leave its result alone. The length is set to 0 by hand, and a real
    // run would set it to 5 for LOT40.
    info->setActiveFlag(0);
    info->reader()->m_lStringLength = 0;
    EXPECT_EQ(info->execute(), 0);
    EXPECT_EQ(info->reader()->m_lStringLength, 0);
}
