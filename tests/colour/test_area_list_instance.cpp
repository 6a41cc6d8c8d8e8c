// Colour area and colour list instances: blocks, maps, result records, CSV
// text, the selected-pixel picture, the colour table and teaching.
#include "ZKTestSupport.h"

#include <CColorAreaDetectorInfo.h>
#include <CColorAreaImageWidgetOverlay.h>
#include <CColorListImageWidgetOverlay.h>
#include <CColorListDetectorInfo.h>
#include <ColorFormats.h>
#include <CDetectorResultInfo.h>
#include <CDetectorResultInfoGroup.h>
#include <CImageWidgetOverlay.h>
#include <CResultColor.h>
#include <CRoiUI.h>
#include <CTarrow.h>
#include <Dtc_ColorArea.h>
#include <Dtc_ColorList.h>
#include "ByteForms.h"
#include <Roi.h>

#include <QImage>
#include <QPainter>

#include <cmath>
#include <memory>

using namespace zktest;

namespace {

const QString kArea = QStringLiteral("Navigatable.Detector.ColorArea");
const QString kList = QStringLiteral("Navigatable.Detector.ColorList");

} // namespace

TEST(ZKColorArea, DefaultsMapAndBlock)
{
    auto a = makeInstance<CColorAreaDetectorInfo>(kArea);
    ASSERT_TRUE(a);
    CDtc_ColorArea* d = a->m_pDetector;
    EXPECT_EQ(d->m_nObjectSizeMin, 100);
    // The default upper limit is the pixel count of the 64 x 48 sensor, 3072, which the map shows
    // as text further down.
    EXPECT_EQ(d->m_nObjectSizeMax, 64 * 48);
    QMap<QString, QString> map;
    a->getData(&map);
    EXPECT_EQ(map.value("Detector_Channels"), "14");
    EXPECT_EQ(map.value("Color_Threshold_Min"), "50");
    EXPECT_EQ(map.value("Color_Threshold_Max"), "100");
    EXPECT_EQ(map.value("Color_ObjectSize_Min"), "100");
    EXPECT_EQ(map.value("Color_ObjectSize_Max"), "3072");

    // another model without range keys: its full range, inverts off
    d->m_abChannelInvert[0] = true;
    QMap<QString, QString> lab{{"Detector_Color", "LAB"}};
    a->setData(&lab);
    EXPECT_EQ(d->m_eColorModel, COLOR_LAB);
    EXPECT_EQ(d->m_afChannelMin[1], -87.0f);
    EXPECT_EQ(d->m_afChannelMax[2], 95.0f);
    EXPECT_FALSE(d->m_abChannelInvert[0]);

    // The values set from here on differ from a new instance's, so a field that the block loses
    // shows up after reading.
    placeRegion(a.get(), 20, 30, 5, 6);
    d->m_afChannelMin[0] = 12.5f;
    d->m_dResultMin = 33.5;
    d->m_bResultInvert = true;
    d->m_nObjectSizeMin = 7;
    d->m_nObjectSizeMax = -1;
    d->m_bObjectSizeActive = true;
    d->m_TeachPose = CTransformation(1, 2, 0.3);
    a->setName("Area 1");
    // One foreign byte stands in front, so writing and reading are tried at a position other than
    // 0. Both calls return the position after the block, which is why the two ends must agree.
    QByteArray data("q");
    const int end = a->getData(data, 1);
    auto b = makeInstance<CColorAreaDetectorInfo>(kArea);
    EXPECT_EQ(b->setData(data, 1), end);
    CDtc_ColorArea* e = b->m_pDetector;
    EXPECT_EQ(e->m_eColorModel, COLOR_LAB);
    EXPECT_EQ(e->m_afChannelMin[0], 12.5f);
    EXPECT_EQ(e->m_dResultMin, 33.5);
    EXPECT_TRUE(e->m_bResultInvert);
    EXPECT_EQ(e->m_nObjectSizeMin, 7);
    EXPECT_EQ(e->m_nObjectSizeMax, -1);
    EXPECT_TRUE(e->m_bObjectSizeActive);
    EXPECT_EQ(b->name(), "Area 1");
    QByteArray again("q");
    b->getData(again, 1);
    EXPECT_EQ(again.toHex(), data.toHex());
    // The map of what the block held ("no upper limit" -1 included) reads back
    // and is written again as it was; the stored text stays the unsigned one.
    QMap<QString, QString> written;
    b->getData(&written);
    // The 32 bits of -1 read as unsigned give 2^32 - 1 = 4294967295.
    EXPECT_EQ(written.value("Color_ObjectSize_Max"), "4294967295");
    // The name is set by hand in both maps, so it cannot cause a difference in the comparison of
    // the whole maps.
    written.insert("name", "Area 1");
    auto m = makeInstance<CColorAreaDetectorInfo>(kArea);
    ASSERT_EQ(m->setData(&written), 0);
    EXPECT_EQ(m->m_pDetector->m_nObjectSizeMin, 7);
    EXPECT_EQ(m->m_pDetector->m_nObjectSizeMax, -1);
    QMap<QString, QString> rewritten;
    m->getData(&rewritten);
    rewritten.insert("name", "Area 1");
    EXPECT_EQ(rewritten, written);
    // 4294967296 is one more than 32 unsigned bits hold. The other texts are not plain digits;
    // even "-1" is refused, although -1 is the value kept in the detector.
    for (const char* bad : {"4294967296", "-1", "+5", "1e3", " "}) {
        QMap<QString, QString> refused = written;
        refused.insert("Color_ObjectSize_Max", bad);
        EXPECT_EQ(m->setData(&refused), -1) << bad;
    }
    EXPECT_EQ(m->m_pDetector->m_nObjectSizeMax, -1);
    // cut short anywhere: refused, nothing taken over
    auto c = makeInstance<CColorAreaDetectorInfo>(kArea);
    // A refused block returns the size of the data it was given, here n, instead of the position
    // where reading stopped. Starting at n = 1 leaves just the foreign byte and no block at all.
    for (int n = 1; n < data.size(); ++n)
        EXPECT_EQ(c->setData(data.left(n), 1), n);
    // The full block holds LAB and an active size filter, so the defaults seen here show that no
    // cut block was applied in part.
    EXPECT_EQ(c->m_pDetector->m_eColorModel, COLOR_RGB);
    EXPECT_FALSE(c->m_pDetector->m_bObjectSizeActive);
}

TEST(ZKColorArea, ResultRecordAndCsv)
{
    auto a = makeInstance<CColorAreaDetectorInfo>(kArea);
    PluginKit::ResultHeader h;
    h.passByte = 1;
    h.score = 62.5f;
    h.execTime = 4;
    PluginKit::ResultRegion r;
    r.shape = PluginKit::SHAPE_CIRCLE;
    r.x = 10;
    r.y = 11;
    r.halfWidth = 3;
    QByteArray data;
    const int end = ZKFormat::writeColorAreaResult(data, 0, h, r);
    EXPECT_EQ(end, 10 + 13);
    // The reader has to stop exactly where the writer stopped; a field of another width on one
    // side would shift the end.
    EXPECT_EQ(a->setResultData(data, 0), end);
    EXPECT_EQ(a->m_pDetector->m_dResult, 62.5);
    a->setName("A");
    // section('\n', 1) drops the first line and keeps the values: the kind of detector, its name,
    // the score and the run time.
    EXPECT_EQ(a->csvResultString().section('\n', 1), "Color area,A,62.5,4");
    EXPECT_EQ(a->resultInfoGroup()->getResultInfoGroup().size(), 3);
}

// Follows one selection from the run to the screen: the detector marks pixels, the instance turns
// the marks into an indexed picture, and the overlay paints that picture over the image.
TEST(ZKColorArea, SelectedPixelPicture)
{
    ensureFramework();
    QImage img(64, 48, QImage::Format_RGB32);
    img.fill(qRgb(200, 10, 10));
    // Columns 0..31 become dark and 32..63 stay red, so the border falls in the middle of the
    // region placed below.
    for (int x = 0; x < 32; ++x)
        for (int y = 0; y < 48; ++y)
            img.setPixel(x, y, qRgb(10, 10, 10));
    CDalvin::getInstance()->setCurrentImage(img);
    auto* a = static_cast<CColorAreaDetectorInfo*>(CDalvin::getInstance()->addDetector(kArea, "A1"));
    ASSERT_NE(a, nullptr);
    placeRegion(a, 20, 31.5, 4, 4.5); // columns 27..36: half red
    // Red 200 passes this limit and red 10 does not. Of the ten columns the five from 32 to 36 are
    // chosen, which gives the score of 50.
    a->m_pDetector->m_afChannelMin[0] = 100;
    // Starts the run as well; the result is read right after it without a call to execute().
    a->onROIDataChanged();
    EXPECT_NEAR(a->m_pDetector->m_dResult, 50.0, 1e-9);
    auto* overlay = static_cast<CColorAreaImageWidgetOverlay*>(a->imageWidgetOverlay());
    ASSERT_NE(a->selectionImage(), nullptr);
    EXPECT_NE(overlay->imageOverlay(), nullptr);
    const QImage& picture = *a->selectionImage();
    EXPECT_EQ(picture.width(), 10);
    EXPECT_EQ(picture.pixelIndex(9, 0), 3);
    // Index 2 is a counted pixel that was not chosen, index 3 a chosen one. In this mode only the
    // chosen ones are visible.
    EXPECT_EQ(qAlpha(picture.color(2)), 0);
    EXPECT_NE(qAlpha(picture.color(3)), 0);
    // Drawn over the image (eight times enlarged, clear of the region's
    // frame), a chosen pixel lets the image show through: the selection
    // colour blended in, never covering it. A failed run shows its picture
    // as well, and keeps it through repaints: it tells what made the run fail.
    const auto drawnOverChosenPixel = [&] {
        // The scale is kept and put back after painting, so that a call leaves the overlay as it
        // found it and can be repeated.
        const float zoom = overlay->roiAt(0)->getCurrentScale();
        overlay->setScale(8.0f);
        QImage shown(img.size() * 8, QImage::Format_RGB32);
        shown.fill(qRgb(200, 10, 10));
        {
            // The inner block ends the painter before the pixel is read from the image it painted
            // on.
            QPainter painter(&shown);
            overlay->paint(&painter);
        }
        overlay->setScale(zoom);
        // Image column 34, row 21 becomes x = 276, y = 172, the middle of its enlarged 8 x 8
        // square. It lies inside rows 16..24 and columns 27..36, away from the edges.
        return shown.pixel(34 * 8 + 4, 21 * 8 + 4); // a red pixel the run chose
    };
    // Taken as a value now, because later runs and mode changes can replace the image that the
    // reference above stands for.
    const QRgb chosen = picture.color(3);
    using Channel = int (*)(QRgb);
    const auto expectBlended = [&](QRgb seen, const char* run) {
        for (const Channel channel : {Channel(qRed), Channel(qGreen), Channel(qBlue)}) {
            const int image = channel(qRgb(200, 10, 10)), over = channel(chosen);
            // A blend must differ by more than 20 from both colours, so they need some distance.
            // With 200 and 140, for example, the values 161..179 between them remain allowed.
            if (std::abs(image - over) < 60) continue; // too close to tell apart
            EXPECT_GT(std::abs(channel(seen) - over), 20) << run << ": the image is covered: " << std::hex << seen;
            EXPECT_GT(std::abs(channel(seen) - image), 20) << run << ": no selection drawn: " << std::hex << seen;
        }
    };
    ASSERT_TRUE(overlay->lastPass());
    expectBlended(drawnOverChosenPixel(), "passed");
    // The score stays at 50, now below the minimum of 60, so the selection is the same and only
    // the verdict changes.
    a->m_pDetector->m_dResultMin = 60.0; // half the region chosen: the run fails
    a->onROIDataChanged();
    ASSERT_FALSE(overlay->lastPass());
    expectBlended(drawnOverChosenPixel(), "failed");
    expectBlended(drawnOverChosenPixel(), "failed, drawn again");
    a->setOverlayMode(0);
    EXPECT_EQ(a->selectionImage(), nullptr);
    a->setOverlayMode(1); // rebuilt at once from the last run
    ASSERT_NE(a->selectionImage(), nullptr);
    a->setOverlayMode(2);
    // Mode 2 also makes the counted pixels visible that were not chosen; in mode 1 their palette
    // entry was fully transparent.
    EXPECT_NE(qAlpha(a->selectionImage()->color(2)), 0);
    // a region change without a run drops the picture over the freed buffer
    a->setRoiToImageRoi(false);
    a->resetResult();
    EXPECT_EQ(a->selectionImage(), nullptr);
}

TEST(ZKColorList, DefaultsMapAndBlock)
{
    auto l = makeInstance<CColorListDetectorInfo>(kList);
    ASSERT_TRUE(l);
    CDtc_ColorList* d = l->m_pDetector;
    EXPECT_EQ(d->GetNumColors(), 1);
    EXPECT_EQ(l->m_ColorNames.size(), 1);
    EXPECT_TRUE(d->m_bColorDistanceActive);
    EXPECT_EQ(d->m_fColorDistance, 5.0f);
    EXPECT_EQ(l->resultInfoGroup()->getResultInfoGroup().size(), 9);

    // Two rows join the default one, so the table has rows 0, 1 and 2. SetColor() needs a row that
    // already exists.
    d->AddColors(2);
    const float red[4] = {255, 0, 0, 0}, blue[4] = {0, 0, 255, 0};
    d->SetColor(1, red);
    d->SetColor(2, blue);
    l->m_ColorNames.insert(1, "Rot");
    l->m_ColorNames.remove(2); // a row without a name
    d->m_fColorDistance = 12.5f;
    d->m_bColorDistanceActive = false;
    l->setName("L");
    QByteArray data;
    const int end = l->getData(data, 0);
    auto m = makeInstance<CColorListDetectorInfo>(kList);
    EXPECT_EQ(m->setData(data, 0), end);
    EXPECT_EQ(m->m_pDetector->GetNumColors(), 3);
    float c[4];
    m->m_pDetector->GetColor(2, c);
    EXPECT_EQ(c[2], 255.0f);
    EXPECT_EQ(m->m_ColorNames.value(1), "Rot");
    // A missing name has to stay missing after reading; it must not come back as an empty or
    // default entry.
    EXPECT_FALSE(m->m_ColorNames.contains(2));
    EXPECT_EQ(m->m_pDetector->m_fColorDistance, 12.5f);
    EXPECT_FALSE(m->m_pDetector->m_bColorDistanceActive);
    QByteArray again;
    m->getData(again, 0);
    EXPECT_EQ(again.toHex(), data.toHex());
    // Runs over each shorter length, the empty block included. A new instance each time keeps one
    // refusal from influencing the next.
    for (int n = 0; n < data.size(); ++n)
        EXPECT_EQ(makeInstance<CColorListDetectorInfo>(kList)->setData(data.left(n), 0), n);
    // a count beyond the data is refused before anything is allocated
    QByteArray regions;
    // The row count is stored behind the regions, whose length varies with their shape. Writing
    // them alone gives that length and so the position of the count.
    const int regionBytes = l->imageWidgetOverlay()->getData(regions, 0);
    QByteArray huge = data;
    CTarrow::intTo4Byte(0x7fffffff, huge, 3 + regionBytes);
    EXPECT_EQ(makeInstance<CColorListDetectorInfo>(kList)->setData(huge, 0), huge.size());
    // A negative count must be refused as well; a check for too large a number alone would let it
    // through.
    CTarrow::intTo4Byte(-3, huge, 3 + regionBytes);
    EXPECT_EQ(makeInstance<CColorListDetectorInfo>(kList)->setData(huge, 0), huge.size());
    QMap<QString, QString> map;
    l->getData(&map);
    EXPECT_EQ(map.value("NumOfColorRows"), "3");
    EXPECT_EQ(map.value("ColorValue_1_Channel_0"), "255");
    EXPECT_FALSE(map.contains("ColorName_2"));
    EXPECT_EQ(map.value("ColorName_1"), "Rot");

    // fewer rows shrink the table; more rows grow it with zeros; missing names get the default
    QMap<QString, QString> two{{"NumOfColorRows", "2"}, {"ColorValue_1_Channel_2", "7"}};
    // The instance held three rows and the name "Rot" for row 1. The map names two rows and no
    // names, so row 2 goes and row 1 falls back to the default name.
    m->setData(&two);
    EXPECT_EQ(m->m_pDetector->GetNumColors(), 2);
    m->m_pDetector->GetColor(1, c);
    EXPECT_EQ(c[2], 7.0f);
    EXPECT_EQ(m->m_ColorNames.value(1), m->defaultColorName(1));
    // Zero rows is a valid count, not a refusal: the empty table is written and read back like any
    // other.
    QMap<QString, QString> none{{"NumOfColorRows", "0"}};
    m->setData(&none);
    EXPECT_EQ(m->m_pDetector->GetNumColors(), 0);
    QByteArray empty;
    m->getData(empty, 0);
    auto n = makeInstance<CColorListDetectorInfo>(kList);
    EXPECT_EQ(n->setData(empty, 0), empty.size());
    EXPECT_EQ(n->m_pDetector->GetNumColors(), 0);
    // Far too many rows are not taken over. The instance was left with an empty table above, so
    // the count has to remain 0.
    QMap<QString, QString> tooMany{{"NumOfColorRows", "100000"}};
    n->setData(&tooMany);
    EXPECT_EQ(n->m_pDetector->GetNumColors(), 0);
}

TEST(ZKColorList, ResultRecordCsvAndSwatch)
{
    auto l = makeInstance<CColorListDetectorInfo>(kList);
    ZKFormat::ColorListResult r;
    r.value.header.passByte = 2; // anything but 1 fails
    r.value.header.score = 0;
    r.value.header.execTime = 9;
    r.value.colorModel = COLOR_RGB;
    r.value.channels = 14;
    r.value.means[0] = 10;
    r.value.means[1] = 20;
    r.value.means[2] = 30;
    r.index = -1;
    r.distance = 2.5f;
    r.value.region.shape = PluginKit::SHAPE_CIRCLE;
    r.value.region.halfWidth = 4;
    QByteArray data;
    const int end = ZKFormat::writeColorListResult(data, 0, r);
    // Index -1 means that no row matched; it must pass through the record unchanged.
    EXPECT_EQ(l->setResultData(data, 0), end);
    EXPECT_FALSE(l->m_pDetector->m_bPass);
    EXPECT_EQ(l->m_pDetector->m_nResultIndex, -1);
    auto* overlay = static_cast<CColorListImageWidgetOverlay*>(l->imageWidgetOverlay());
    EXPECT_EQ(overlay->resultColor()->color(), QColor(10, 20, 30));
    // The number shown is the index plus one, so -1 appears as 0. In the run further down, index 1
    // appears as 2.
    EXPECT_EQ(overlay->resultColor()->number(), 0);
    l->setName("L");
    // After the name come the score, the run time, the row number counted from 1 (0 for none), the
    // distance and the three channel means.
    EXPECT_EQ(l->csvResultString().section('\n', 1), "Color list,L,0,9,0,2.5,10,20,30");
    // the swatch sits left of the region, or right of it near the left border
    EXPECT_EQ(CColorListImageWidgetOverlay::swatchPosition(QRectF(100, 50, 40, 20)), QPoint(78, 54));
    // The swatch starts 22 beside the region: 100 - 22 = 78 on the left. At x = 10 that would be
    // -12, outside the picture, so it moves to the right edge, 50 + 22 = 72.
    EXPECT_EQ(CColorListImageWidgetOverlay::swatchPosition(QRectF(10, 50, 40, 20)), QPoint(72, 54));
}

TEST(ZKColorList, TeachAndRun)
{
    ensureFramework();
    currentImage(qRgb(30, 60, 90));
    auto* l = static_cast<CColorListDetectorInfo*>(CDalvin::getInstance()->addDetector(kList, "L1"));
    ASSERT_NE(l, nullptr);
    placeRegion(l, 20, 30, 5, 5);
    l->onROIDataChanged();
    l->m_pDetector->AddColors(1);
    // Teaching writes into the row chosen here, so the index has to be set before teach(). It
    // falls back to -1 afterwards, and a second teach() needs a new choice.
    l->m_pDetector->m_nTeachIndex = 1;
    l->teach();
    float c[4];
    l->m_pDetector->GetColor(1, c);
    EXPECT_NEAR(c[0], 30, 1e-3);
    EXPECT_NEAR(c[2], 90, 1e-3);
    EXPECT_EQ(l->m_pDetector->m_nTeachIndex, -1);
    // The image has not changed since teaching, so row 1 matches its own colour with a distance of
    // practically zero.
    l->execute();
    EXPECT_EQ(l->m_pDetector->m_nResultIndex, 1);
    EXPECT_TRUE(l->m_pDetector->m_bPass);
    auto* overlay = static_cast<CColorListImageWidgetOverlay*>(l->imageWidgetOverlay());
    EXPECT_EQ(overlay->resultColor()->number(), 2);
}
