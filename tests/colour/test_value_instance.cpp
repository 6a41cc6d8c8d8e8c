// Colour value instance: parameter block and map, result record, CSV text,
// result items and the run on this computer.
#include "ZKTestSupport.h"

#include <CColorSelectionTab.h>
#include <CColorValueDetectorParamTab.h>
#include <CColorValueDetectorWidget.h>
#include <CChannelWidget.h>
#include <CColorValueResultWidget.h>
#include <CColorValueDetector.h>
#include <CColorValueDetectorInfo.h>
#include <ColorFormats.h>
#include <CDetectorResultInfo.h>
#include <CDetectorResultInfoGroup.h>
#include <CDoubleThresholdF.h>
#include <CImageWidgetOverlay.h>
#include <CRoiUI.h>
#include <CTarrow.h>
#include <Dtc_ColorValue.h>
#include "ByteForms.h"
#include <Roi.h>

#include <QImage>
#include <QTemporaryDir>

#include <cmath>
#include <memory>
#include <vector>

using namespace zktest;

namespace {

// Used both by makeInstance for a free-standing instance and by addDetector for one inside a job,
// so the two routes create the same detector type.
const QString kValue = QStringLiteral("Navigatable.Detector.ColorValue");

// The caller owns this instance. Pointers that come from addDetector are not deleted by the tests
// here.
std::unique_ptr<CColorValueDetectorInfo> makeValue() { return makeInstance<CColorValueDetectorInfo>(kValue); }

// Uses the library's own float conversion, so comparisons built on it check the order and place of
// fields, not how a float is encoded.
QByteArray floatBytes(float v)
{
    QByteArray b;
    CTarrow::floatTo4Byte(v, b, 0);
    return b;
}

} // namespace

TEST(ZKColorValue, DefaultsAndMap)
{
    auto info = makeValue();
    ASSERT_TRUE(info);
    CDtc_ColorValue* d = info->m_pDetector;
    EXPECT_EQ(d->m_eColorModel, COLOR_RGB);
    EXPECT_EQ(d->m_nRows, 48);
    EXPECT_EQ(d->m_nCols, 64);
    EXPECT_EQ(d->m_afChannelMax[0], 255.0f);
    EXPECT_EQ(info->activeFlag(), 1);
    QMap<QString, QString> map;
    info->getData(&map);
    // Channel 0 is the highest of four bits: 8, 4, 2, 1 for channels 0 to 3. 14 = 8 + 4 + 2 means
    // channels 0, 1 and 2 are on and the fourth is off.
    EXPECT_EQ(map.value("Detector_Channels"), "14");
    EXPECT_EQ(map.value("Detector_Color"), "RGB");
    EXPECT_EQ(map.value("Shape"), "0");
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(map.value(QStringLiteral("Color_Invert_Channel_%1").arg(i)), "0");
    EXPECT_EQ(map.value("Color_Max_Channel_2"), "255");
    EXPECT_FALSE(map.contains("name"));

    // another model without range keys keeps the ranges; the items take the new names at once
    d->m_afChannelMin[0] = 12;
    // No range keys here, so the minimum of 12 set above has to survive the change of model. "12"
    // is 8 + 4, which leaves only channels 0 and 1 active.
    QMap<QString, QString> other{{"Detector_Color", "HSV"}, {"Detector_Channels", "12"}, {"name", "V1"}};
    info->setData(&other);
    EXPECT_EQ(d->m_eColorModel, COLOR_HSV);
    EXPECT_EQ(d->m_afChannelMin[0], 12.0f);
    EXPECT_TRUE(d->m_abChannelActive[0] && d->m_abChannelActive[1] && !d->m_abChannelActive[2]);
    EXPECT_EQ(info->name(), "V1");
    QMap<QString, QString> back;
    info->getData(&back);
    EXPECT_EQ(back.value("Detector_Color"), "HSV");
    EXPECT_EQ(back.value("Color_Min_Channel_0"), "12");
}

TEST(ZKColorValue, BlockByteForByteAndRoundTrip)
{
    auto a = makeValue();
    placeRegion(a.get(), 20, 30, 5, 6);
    CDtc_ColorValue* d = a->m_pDetector;
    d->m_eColorModel = COLOR_LAB;
    // With channel 1 off and channel 3 on, the mask differs from the default, so a block that
    // ignored these flags would not match.
    d->m_abChannelActive[1] = false;
    d->m_abChannelActive[3] = true;
    d->m_afChannelMin[0] = 10.5f;
    d->m_afChannelMax[2] = -3.25f;
    d->m_abChannelInvert[2] = true;
    d->m_TeachPose = CTransformation(4.5, -2, 0.5);
    a->setName(QString());
    // Two bytes already stand in the buffer and writing starts at offset 2. The prefix must stay
    // as it is, and the returned value is the end offset in the whole buffer, not the length
    // written.
    QByteArray data("ab");
    const int end = a->getData(data, 2);
    EXPECT_EQ(end, data.size());
    QByteArray head("ab");
    head += char(1);
    head += char(COLOR_LAB);
    // Highest bit first, as in the map: 8 + 2 + 1 = 11 = 0x0B. Counting from the lowest bit would
    // give 1 + 4 + 8 = 0x0D.
    head += char(0x0B); // channels 0, 2, 3
    EXPECT_EQ(data.left(5).toHex(), head.toHex());
    QByteArray regions;
    // Written at offset 0, so the returned end is also the length of the region part. The expected
    // bytes come from the overlay itself: this checks where the regions sit in the block, not
    // their inner layout.
    const int m = a->imageWidgetOverlay()->getData(regions, 0);
    EXPECT_EQ(data.mid(5, m).toHex(), regions.left(m).toHex());
    QByteArray tail;
    for (int i = 0; i < 4; ++i)
        tail += floatBytes(d->m_afChannelMin[i]);
    for (int i = 0; i < 4; ++i)
        tail += floatBytes(d->m_afChannelMax[i]);
    // One invert byte per channel, with only channel 2 set. The explicit length is needed because
    // the literal starts with a zero byte and would otherwise give an empty array.
    tail += QByteArray("\0\0\1\0", 4);
    // The pose is stored with its second constructor argument first: (4.5, -2, 0.5) becomes -2,
    // 4.5, 0.5.
    tail += floatBytes(-2) + floatBytes(4.5f) + floatBytes(0.5f);
    tail += char(0); // empty name: one length byte
    EXPECT_EQ(data.mid(5 + m).toHex(), tail.toHex());

    auto b = makeValue();
    // The name has 7 characters but 8 bytes in UTF-8, so mixing up the two counts would show in
    // the round trip.
    a->setName(QString::fromUtf8("Farbe ä"));
    QByteArray named;
    const int namedEnd = a->getData(named, 0);
    EXPECT_EQ(b->setData(named, 0), namedEnd);
    EXPECT_EQ(b->size(), namedEnd);
    CDtc_ColorValue* e = b->m_pDetector;
    EXPECT_EQ(e->m_eColorModel, COLOR_LAB);
    EXPECT_FALSE(e->m_abChannelActive[1]);
    EXPECT_TRUE(e->m_abChannelActive[3]);
    EXPECT_EQ(e->m_afChannelMin[0], 10.5f);
    EXPECT_EQ(e->m_afChannelMax[2], -3.25f);
    EXPECT_TRUE(e->m_abChannelInvert[2]);
    EXPECT_NEAR(e->m_TeachPose.m_dSin, std::sin(0.5), 1e-6);
    EXPECT_EQ(b->name(), QString::fromUtf8("Farbe ä"));
    ASSERT_NE(e->GetRoi(0), nullptr);
    EXPECT_NEAR(e->GetRoi(0)->GetCenterCol(), 30, 1e-3);
    // Writing the copy out again and comparing all bytes also covers the fields that are not
    // checked one by one above.
    QByteArray again;
    b->getData(again, 0);
    EXPECT_EQ(again.toHex(), named.toHex());

    // every cut-short block is refused and leaves the instance as it was
    auto c = makeValue();
    for (int n = 0; n < named.size(); ++n) {
        // A refusal returns the size of the buffer passed in. The same instance takes every cut,
        // down to one missing just the last byte, so anything stored by one attempt would still be
        // seen by the next.
        EXPECT_EQ(c->setData(named.left(n), 0), n) << n;
        EXPECT_EQ(c->m_pDetector->m_eColorModel, COLOR_RGB) << n;
        EXPECT_TRUE(c->name().isEmpty()) << n;
    }
}

TEST(ZKColorValue, ResultRecords)
{
    auto info = makeValue();
    ZKFormat::ColorValueResult r;
    r.header.passByte = 1;
    r.header.score = 100;
    r.header.execTime = 7;
    r.colorModel = COLOR_HSV;
    r.channels = 0x0C;
    r.means[0] = 120.5f;
    r.means[1] = 33;
    r.region.shape = PluginKit::SHAPE_RECTANGLE;
    r.region.x = 30;
    r.region.y = 20;
    r.region.halfWidth = 6;
    r.region.halfHeight = 5;
    r.region.angle = 0.25f;
    QByteArray rect("xy");
    const int rectEnd = ZKFormat::writeColorValueResult(rect, 2, r);
    r.region.shape = PluginKit::SHAPE_CIRCLE;
    QByteArray circle("xy");
    const int circleEnd = ZKFormat::writeColorValueResult(circle, 2, r);
    // The record's length depends on the region's shape, so a reader has to look at the shape byte
    // before it can tell where the record ends.
    EXPECT_EQ(rectEnd - circleEnd, 8);

    EXPECT_EQ(info->setResultData(rect, 2), rectEnd);
    CDtc_ColorValue* d = info->m_pDetector;
    EXPECT_TRUE(d->m_bPass);
    EXPECT_EQ(d->m_dResult, 100.0);
    EXPECT_EQ(d->m_nExecTime, 7);
    EXPECT_EQ(d->m_eColorModel, COLOR_HSV);
    EXPECT_FLOAT_EQ(d->m_afChannelMean[0], 120.5f);
    EXPECT_TRUE(d->m_abChannelActive[1]);
    EXPECT_FALSE(d->m_abChannelActive[2]);
    EXPECT_EQ(info->setResultData(circle, 2), circleEnd);

    // a record cut anywhere is refused and changes nothing
    d->m_nExecTime = -5;
    for (int n = 2; n < rectEnd; ++n)
        EXPECT_EQ(info->setResultData(rect.left(n), 2), n) << n;
    // The record holds 7, so a single cut record that was applied would have replaced the -5.
    EXPECT_EQ(d->m_nExecTime, -5);
    QByteArray badShape = rect;
    badShape[30] = char(0x50); // the region's shape byte
    // This record has its full length, so the returned size alone does not tell a refusal from a
    // success. The untouched -5 below does.
    EXPECT_EQ(info->setResultData(badShape, 2), badShape.size());
    EXPECT_EQ(d->m_nExecTime, -5);
}

TEST(ZKColorValue, CsvAndResultItems)
{
    auto info = makeValue();
    info->setName("CV");
    CDtc_ColorValue* d = info->m_pDetector;
    d->m_dResult = 100;
    d->m_nExecTime = 3;
    d->m_afChannelMean[0] = 1.5f;
    d->m_afChannelMean[1] = 2;
    d->m_afChannelMean[2] = 250.25f;
    QString csv = info->csvResultString();
    // Section 1 onwards skips the heading line. The values are type, name, result, time and then
    // the means of the active channels.
    EXPECT_EQ(csv.section('\n', 1), "Color value,CV,100,3,1.5,2,250.25");
    d->m_abChannelActive[1] = false;
    csv = info->csvResultString();
    // An inactive channel's column is dropped, not left blank, so 250.25 moves from the seventh
    // place to the sixth.
    EXPECT_EQ(csv.section('\n', 1), "Color value,CV,100,3,1.5,250.25");

    QList<CDetectorResultInfo*>& items = info->resultInfoGroup()->getResultInfoGroup();
    ASSERT_EQ(items.size(), 7);
    // Channel i has item 3 + i, so item 6 belongs to the fourth channel.
    EXPECT_FALSE(items[6]->isVisible()); // RGB has three channels
    info->modifyResultInfo(0, false);
    // The item of the inactive channel may be hidden or shown, but it must not be visible without
    // a name.
    EXPECT_FALSE(items[4]->isVisible() && items[4]->name().isEmpty());
    d->m_eColorModel = COLOR_HSV;
    info->retranslateResultInfo();
    EXPECT_NE(items[3]->name(), items[4]->name());
    EXPECT_FALSE(items[3]->name().isEmpty());
}

TEST(ZKColorValue, RunsOnTheCurrentImage)
{
    auto info = makeValue();
    ensureFramework();
    currentImage(qRgb(200, 100, 50));
    CDetectorInfo* added = CDalvin::getInstance()->addDetector(kValue, "CV1");
    ASSERT_NE(added, nullptr);
    auto* value = static_cast<CColorValueDetectorInfo*>(added);
    placeRegion(value, 20, 30, 5, 6);
    value->onROIDataChanged(); // hands the region over and runs
    CDtc_ColorValue* d = value->m_pDetector;
    EXPECT_NEAR(d->m_afChannelMean[0], 200, 1e-3);
    EXPECT_NEAR(d->m_afChannelMean[1], 100, 1e-3);
    EXPECT_NEAR(d->m_afChannelMean[2], 50, 1e-3);
    EXPECT_TRUE(d->m_bPass);
    // The mean of channel 0 is 200, so a maximum of 150 puts it out of range. The run itself still
    // logs success; only the pass flag turns false.
    d->m_afChannelMax[0] = 150;
    {
        // The block ends this capture before the second one further down begins.
        LogCapture log;
        value->execute();
        // the log lines carry their values
        const QStringList lines = log.lines();
        EXPECT_TRUE(lines.contains(QStringLiteral("Execution of detector %1 succeeded.")
                                       .arg(value->imageWidgetOverlay()->getROINumber())))
            << lines.join('|').toStdString();
        EXPECT_FALSE(lines.join('|').contains("%d"));
    }
    EXPECT_FALSE(d->m_bPass);

    // the result view shows three rows
    CColorValueResultWidget view;
    view.updateResultData(value);
    // The view is never shown, so isVisible would be false for every row. isVisibleTo tells
    // whether the row would appear if the view did.
    EXPECT_TRUE(view.channelWidgets()[0]->isVisibleTo(&view));
    EXPECT_FALSE(view.channelWidgets()[3]->isVisibleTo(&view));
    EXPECT_EQ(view.channelWidgets()[0]->valueText(), "200.00");
    d->m_abChannelActive[2] = false;
    view.updateResultData(value);
    // A channel that the model has but that is switched off is greyed out, whereas one the model
    // lacks is hidden.
    EXPECT_FALSE(view.channelWidgets()[2]->isEnabled());

    // an inactive detector logs two lines and leaves everything alone
    LogCapture log;
    value->setActiveFlag(0);
    // A marker value: any run that got through would overwrite it.
    d->m_dResult = 42;
    CImage image(48, 64, COLOR_RGB);
    EXPECT_EQ(value->executeOnImage(&image, nullptr), 0);
    EXPECT_EQ(d->m_dResult, 42);
    const QStringList lines = log.lines();
    ASSERT_GE(lines.size(), 2);
    // Compared with whole log lines, so the text has to match the logged one letter for letter,
    // spelling included.
    EXPECT_TRUE(lines.contains("NOT active returning from exeucte......"));
}

TEST(ZKColorValue, TabsWriteIntoTheInstance)
{
    ensureFramework();
    currentImage(qRgb(10, 20, 30));
    auto* value = static_cast<CColorValueDetectorInfo*>(CDalvin::getInstance()->addDetector(kValue, "CV2"));
    ASSERT_NE(value, nullptr);
    CColorValueDetector entry;
    auto* host = static_cast<CColorValueDetectorWidget*>(entry.widget());
    entry.updateData(value);
    CColorValueDetectorParamTab* tab = host->paramTab();
    EXPECT_EQ(tab->thresholds()[0]->maximumValue(false), 255.0f);
    EXPECT_FALSE(tab->thresholds()[3]->isVisibleTo(tab));
    // a model change resets the ranges to the new model's
    value->m_pDetector->m_afChannelMin[0] = 40;
    host->colorSelectionTab()->setColorModel(COLOR_HSV); // as the user's choice
    EXPECT_EQ(value->m_pDetector->m_eColorModel, COLOR_HSV);
    // Unlike setData with a map that lacks range keys, a choice in the tab discards the old
    // limits: 40 goes back to 0, and the maximum goes from 255 to 360.
    EXPECT_EQ(value->m_pDetector->m_afChannelMin[0], 0.0f);
    EXPECT_EQ(value->m_pDetector->m_afChannelMax[0], 360.0f);
    EXPECT_EQ(tab->thresholds()[0]->maximumValue(false), 360.0f);
    // the tab's values reach the algorithm on upload
    tab->thresholds()[1]->setValues(10, 20, true);
    EXPECT_TRUE(entry.deactivate());
    EXPECT_EQ(value->m_pDetector->m_afChannelMin[1], 10.0f);
    EXPECT_TRUE(value->m_pDetector->m_abChannelInvert[1]);
    // The detector lives on in the framework's job while entry is a local object, so their
    // connections are undone before entry goes.
    entry.disconnectSignal();
}

// A detector added while the job's alignment has the part moved measures the region
// it shows, and so does its job saved and opened again under the same move. The
// new region was measured moved once more, on the colour beside it.
TEST(ZKColorValue, AddedWhileThePartLiesMovedMeasuresTheRegionItShows)
{
    ensureFramework();
    CDalvin* fw = CDalvin::getInstance();
    // red where the new region stands (columns 24 to 40), blue from column 52 on
    QImage img(64, 48, QImage::Format_RGB32);
    img.fill(qRgb(200, 0, 0));
    // A region carried along a second time would move from columns 24 to 40 to about 48 to 64,
    // mostly over blue, and the means of channels 0 and 2 would show it.
    for (int y = 0; y < 48; ++y)
        for (int x = 52; x < 64; ++x)
            img.setPixel(x, y, qRgb(0, 0, 200));
    fw->setCurrentImage(img);
    // as a run of the job's alignment leaves it: the part 24 px right of where it was taught, a little turned
    const auto move = [fw] { fw->activeJob()->setTransformationDisplacement(24.3, 0.7, 1.3); };
    move();
    auto* added = static_cast<CColorValueDetectorInfo*>(fw->addDetector(kValue, "Moved"));
    ASSERT_NE(added, nullptr);
    auto place = [](CColorValueDetectorInfo* info) {
        const CRoi* r = info->m_pDetector->m_ppRoi[0];
        return std::vector<double>{r->m_dCenterRow, r->m_dCenterCol, r->m_dHalfWidth, r->m_dHalfHeight, r->m_dAngle};
    };
    // Copied out as plain numbers, since nothing may rely on the added detector once the job has
    // been opened again.
    const std::vector<double> measured = place(added);
    EXPECT_NEAR(added->m_pDetector->m_afChannelMean[0], 200, 1e-3);
    EXPECT_NEAR(added->m_pDetector->m_afChannelMean[2], 0, 1e-3);

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("moved.zjob"));
    ASSERT_TRUE(fw->saveJob(path)) << fw->lastError().toStdString();
    ASSERT_TRUE(fw->openJob(path)) << fw->lastError().toStdString();
    // The cast is unchecked: the first detector of the opened job has to be the one added above.
    auto* opened = static_cast<CColorValueDetectorInfo*>(fw->activeJob()->detectorInfoAt(0));
    ASSERT_NE(opened, nullptr);
    // Has to come before the run, so that the opened detector measures under the same displacement
    // as the added one did.
    move();
    opened->execute();
    for (size_t i = 0; i < measured.size(); ++i)
        EXPECT_NEAR(place(opened)[i], measured[i], 1e-4) << i;
    EXPECT_NEAR(opened->m_pDetector->m_afChannelMean[0], 200, 1e-3);
    EXPECT_NEAR(opened->m_pDetector->m_afChannelMean[2], 0, 1e-3);
}
