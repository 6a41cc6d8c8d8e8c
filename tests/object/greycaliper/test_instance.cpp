// Grey-level and caliper instances: handler rows, parameter blocks and maps,
// result records and CSV lines.
#include "GreyCaliperSupport.h"

#include <CCaliperDetector.h>
#include <CCaliperDetectorInfo.h>
#include <CCaliperImageWidgetOverlay.h>
#include <CDetectorResultInfo.h>
#include <CDetectorResultInfoGroup.h>
#include <CGreyImageWidgetOverlay.h>
#include <CGreyDetectorInfo.h>
#include <CRoiUI.h>
#include <Dtc_Caliper.h>
#include <Dtc_PixelCount.h>
#include <Image.h>
#include "ByteForms.h"
#include <Roi.h>

#include <QPainter>

#include <cmath>
#include <memory>

using namespace gctest;

// --- handler --------------------------------------------------------------------------------------

TEST(GreyCaliperHandler, CreatesTheNewIdentifiers)
{
    ensureFramework();
    IDetectorHandler* h = qjtest::handler();
    ASSERT_NE(h, nullptr);
    struct Row
    {
        const char* id;
        const char* info;
        const char* overlay;
    };
    for (const Row& row : {Row{kGrey, "CGreyDetectorInfo", "CGreyImageWidgetOverlay"},
                           Row{kCaliper, "CCaliperDetectorInfo", "CCaliperImageWidgetOverlay"}}) {
        std::unique_ptr<CDetectorInfo> info(h->createDetectorInfo(row.id));
        ASSERT_NE(info, nullptr) << row.id;
        // The handler returns base-class pointers, so the runtime class is read from the
        // meta-object.
        EXPECT_STREQ(info->metaObject()->className(), row.info);
        EXPECT_NE(info->imageWidgetOverlay(), nullptr);
        EXPECT_EQ(info->handlerId(), row.id);
        std::unique_ptr<CImageWidgetOverlay> overlay(h->createImageWidgetOverlay(row.id));
        ASSERT_NE(overlay, nullptr);
        EXPECT_STREQ(overlay->metaObject()->className(), row.overlay);
        std::unique_ptr<CDetectorUI> entry(h->createDetector(row.id));
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->id(), row.id);
        // Bare: algorithm only, for the size given.
        std::unique_ptr<CDetectorInfo> bare(h->createDetectorInfo1(row.id, 320, 200));
        ASSERT_NE(bare, nullptr);
        EXPECT_EQ(bare->imageWidgetOverlay(), nullptr);
        // The first size argument is the width: 320 gives the columns and 200 the rows, the
        // reverse of CImage(480, 640), which takes rows first.
        EXPECT_EQ(bare->detector()->m_nCols, 320);
        EXPECT_EQ(bare->detector()->m_nRows, 200);
        // Whole text, case-sensitive.
        const QString lower = QString(row.id).toLower();
        // An identifier that differs only in case gives null, not a default detector, so a caller
        // has to check before use.
        EXPECT_EQ(h->createDetector(lower), nullptr);
        EXPECT_EQ(h->createDetectorInfo(lower), nullptr);
    }
    std::unique_ptr<CDetectorUI> grey(h->createDetector(kGrey));
    std::unique_ptr<CDetectorUI> caliper(h->createDetector(kCaliper));
    EXPECT_EQ(grey->detectorName(), "Grey");
    EXPECT_EQ(grey->iconFilePath(), "Gray.png");
    EXPECT_EQ(caliper->detectorName(), "Caliper");
    EXPECT_EQ(caliper->iconFilePath(), "Caliper.png");
}

// --- grey level -----------------------------------------------------------------------------------

TEST(GreyInstance, BlockAtDefaultsByteForByte)
{
    auto info = make<CGreyDetectorInfo>(kGrey);
    info->setName("G1");
    const QByteArray data = blockOf(info.get(), 3, "XYZ");
    QByteArray own("XYZ");
    own += QByteArray("\x01\x01\x01", 3) + floatBytes(50) + floatBytes(100);
    // The explicit length is needed because the text starts with a zero byte, where a plain C
    // string would already end.
    own += QByteArray("\x00\x64\xc8\x00", 4); // invert, grey 100, 200, grey invert
    EXPECT_EQ(data.left(own.size()).toHex(), own.toHex());
    QByteArray regions;
    // Written from position 0, the returned value doubles as the length m. The fields before the
    // regions take 3 + 4 + 4 + 4 = 15 bytes, so behind the 3-byte prefix the regions start at 18.
    const int m = info->imageWidgetOverlay()->getData(regions, 0);
    EXPECT_EQ(data.mid(18, m).toHex(), regions.left(m).toHex()); // 15 after the start
    // The regions are followed by 12 zero bytes and then the name behind a one-byte length, here 2
    // for G1.
    EXPECT_EQ(data.mid(18 + m).toHex(), QByteArray(12, '\0').append("\x02" "G1").toHex());
    EXPECT_EQ(info->size(), data.size() - 3); // stored on writing
}

// Writes a block from values unlike the defaults, reads it into a fresh instance and writes it
// again. Comparing the two blocks also covers fields without a check of their own, such as the
// lower result limit.
TEST(GreyInstance, BlockRoundTripAndRefusals)
{
    auto a = make<CGreyDetectorInfo>(kGrey);
    CDtc_PixelCount* d = a->pixelCount();
    // 12.5 and 87.25 are exact in binary, so they survive storage as 4-byte floats and can be
    // compared as doubles afterwards.
    d->m_dResultMin = 12.5;
    d->m_dResultMax = 87.25;
    d->m_bInvert = true;
    d->m_nGreyMin = 3;
    // 250 is above 127, so reading its byte as signed would give -6 and fail the check below.
    d->m_nGreyMax = 250;
    d->m_bGreyInvert = true;
    d->m_eColor = static_cast<TColor>(200);
    d->m_TeachPose = CTransformation(10.25, -4.5, 0.75);
    a->setActiveFlag(0);
    // A one-byte length counts to 255 at most, so the last 45 of these 300 characters are dropped
    // on writing.
    a->setName(QString(300, QLatin1Char('n')));
    const QByteArray data = blockOf(a.get(), 2, "ab").append("tail");
    // The four bytes of "tail" are not part of the block; reading has to stop at end and leave
    // them alone.
    const int end = data.size() - 4;

    auto b = make<CGreyDetectorInfo>(kGrey);
    // setData returns a position in the data, prefix included, while size() counts the block
    // alone, hence end here and end - 2 below.
    EXPECT_EQ(b->setData(data, 2), end);
    EXPECT_EQ(b->size(), end - 2);
    CDtc_PixelCount* e = b->pixelCount();
    EXPECT_EQ(b->activeFlag(), 0);
    EXPECT_EQ(int(e->m_eColor), 200);
    EXPECT_EQ(e->m_nGreyMin, 3);
    EXPECT_EQ(e->m_nGreyMax, 250);
    EXPECT_TRUE(e->m_bGreyInvert);
    EXPECT_TRUE(e->m_bInvert);
    EXPECT_DOUBLE_EQ(e->m_dResultMax, 87.25);
    EXPECT_EQ(b->name(), QString(255, QLatin1Char('n')));
    EXPECT_EQ(blockOf(b.get(), 2, "ab").toHex(), data.left(end).toHex());
    EXPECT_NE(e->GetRoi(0), nullptr); // the regions reached the algorithm

    // Every cut block is refused and changes nothing.
    auto c = make<CGreyDetectorInfo>(kGrey);
    c->setName("kept");
    const QByteArray before = blockOf(c.get());
    // Cuts the block at each length, from nothing behind the prefix to one byte short. A refusal
    // returns the end of the data it was given.
    for (int size = 2; size < end; ++size) {
        EXPECT_EQ(c->setData(data.left(size), 2), size) << size;
        // Stops at the first change, since later lengths would be compared with an instance that
        // is already altered.
        ASSERT_EQ(blockOf(c.get()).toHex(), before.toHex()) << size;
    }
}

// Compares the exported map as a whole, so a missing, changed or additional key fails the test.
// The same map is then altered and read back.
TEST(GreyInstance, MapKeysAndReaderRules)
{
    auto info = make<CGreyDetectorInfo>(kGrey);
    QMap<QString, QString> map;
    EXPECT_EQ(info->getData(&map), 0);
    const QMap<QString, QString> expected{{"ThresholdMin", "50"},
                                          {"ThresholdMax", "100"},
                                          {"Threshold_Invert", "0"},
                                          {"Shape", "0"},
                                          {"Channel_single", "Gray"},
                                          {"Overlay", "1"},
                                          {"GreyLevelMin", "100"},
                                          {"GreyLevelMax", "200"},
                                          {"Grey_Range_Invert", "0"},
                                          {"Trafo_Alignment_Detector_Teach_deltaCol", "0"},
                                          {"Trafo_Alignment_Detector_Teach_deltaRow", "0"},
                                          {"Trafo_Alignment_Detector_Teach_deltaAngle", "0"}};
    EXPECT_EQ(map, expected);

    // beyond 8 bits or not a flag: the map is refused, nothing taken over
    for (const auto& bad : {qMakePair(QStringLiteral("GreyLevelMax"), QStringLiteral("300")),
                            qMakePair(QStringLiteral("Grey_Range_Invert"), QStringLiteral("2"))}) {
        QMap<QString, QString> m = map;
        m.insert(bad.first, bad.second);
        // A valid change beside the bad one: the minimum staying at 100 shows that values are not
        // taken over one by one before the map has passed.
        m.insert("GreyLevelMin", "7");
        EXPECT_EQ(info->setData(&m), -1);
        EXPECT_EQ(info->pixelCount()->m_nGreyMin, 100);
        EXPECT_EQ(info->pixelCount()->m_nGreyMax, 200);
    }
    map.insert("GreyLevelMax", "255");
    map.insert("Grey_Range_Invert", "1");
    // An absent Overlay key does not mean "leave as it is": the mode was exported as 1 and reads
    // as 0 once the key is gone.
    map.remove("Overlay");
    EXPECT_EQ(info->setData(&map), 0);
    EXPECT_EQ(info->pixelCount()->m_nGreyMax, 255);
    EXPECT_TRUE(info->pixelCount()->m_bGreyInvert);
    EXPECT_EQ(info->overlayMode(), 0); // absent "Overlay"
}

// A pass byte of 2 counts as a pass here, whereas the caliper accepts 1 alone. Readers of the two
// records must not share that rule.
TEST(GreyInstance, ResultRecordPassesOnAnyNonZeroByte)
{
    auto info = make<CGreyDetectorInfo>(kGrey);
    for (unsigned char passByte : {0, 1, 2}) {
        QByteArray rec("pre");
        PluginKit::ResultHeader header;
        header.passByte = passByte;
        header.score = 42.5f;
        header.execTime = 7;
        int pos = PluginKit::writeResultHeader(rec, 3, header);
        PluginKit::ResultRegion region;
        region.shape = PluginKit::SHAPE_CIRCLE;
        region.x = 10;
        region.y = 20;
        region.halfWidth = 5;
        pos = PluginKit::writeResultRegion(rec, pos, region);
        // The writers return the position behind what they wrote: 3 for the prefix, 10 for the
        // header and 13 for a circle make 26.
        EXPECT_EQ(pos, 3 + 10 + 13);
        EXPECT_EQ(info->setResultData(rec, 3), pos);
        EXPECT_EQ(info->detector()->m_bPass, passByte != 0);
        EXPECT_DOUBLE_EQ(info->detector()->m_dResult, 42.5);
        EXPECT_EQ(info->detector()->m_nExecTime, 7);
        // Cut records are refused.
        info->detector()->m_dResult = 1;
        // Complete and cut records both return the end of the data, so the return value cannot
        // tell them apart. The result set to 1 can: a take-over would make it 42.5.
        for (int size = 3; size < pos; ++size) EXPECT_EQ(info->setResultData(rec.left(size), 3), size);
        EXPECT_DOUBLE_EQ(info->detector()->m_dResult, 1);
    }
    // The name holds a percent sign and a digit, which QString::arg would treat as a placeholder;
    // it has to reach the line unchanged.
    info->setName("g%2");
    info->detector()->m_dResult = 1234567;
    info->detector()->m_nExecTime = 4;
    // A header line and a value line without a closing line break give exactly two parts. Numbers
    // carry six significant digits, so 1234567 becomes 1.23457e+06.
    const QStringList lines = info->csvResultString().split('\n');
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[1], "Grey,g%2,1.23457e+06,4");
}

TEST(GreyInstance, OverlayImagePaintsTheChosenPixels)
{
    auto info = make<CGreyDetectorInfo>(kGrey);
    plugintest::placeRegion(info.get(), 240, 320, 20, 20);
    info->updateOverlayData();
    CImage image(480, 640, COLOR_SINGLE);
    // i % 640 is the column, as rows lie one after another. Columns 0 to 319 get 150, inside the
    // default range of 100 to 200, and the rest get 10, outside it. The region lies across this
    // step, so both overlay modes have pixels to paint.
    for (int i = 0; i < 480 * 640; ++i) image.m_pPlane[0][i] = (i % 640) < 320 ? 150 : 10;
    CTransformation pose;
    auto* overlay = static_cast<CGreyImageWidgetOverlay*>(info->imageWidgetOverlay());
    EXPECT_EQ(info->executeOnImage(&image, &pose), 0);
    ASSERT_NE(info->overlayImage(), nullptr);
    ASSERT_NE(overlay->imageOverlay(), nullptr);
    // The overlay reaches the image through a pointer to a pointer, which has to lead to the
    // instance's current image.
    EXPECT_EQ(*overlay->imageOverlay(), info->overlayImage());
    const CImage* hit = info->pixelCount()->m_pHitImage;
    ASSERT_NE(hit, nullptr);
    // One run serves both modes, as the hit marks stay. The image is fetched anew after the mode
    // changes, because the earlier pointer need not be valid any more.
    for (unsigned char mode : {1, 2}) {
        info->setOverlayMode(mode);
        const QImage* img = info->overlayImage();
        ASSERT_NE(img, nullptr);
        int painted = 0, wrong = 0;
        for (int y = 0; y < img->height(); ++y)
            for (int x = 0; x < img->width(); ++x) {
                const bool opaque = qAlpha(img->pixel(x, y)) != 0;
                const int v = hit->m_pPlane[0][y * hit->m_nCols + x];
                painted += opaque;
                // The comparison binds before the addition, so a mismatch counts one either way:
                // painted without its mark, or marked but left clear. Mode 1 shows the pixels
                // marked 3, mode 2 those marked 2.
                wrong += opaque != (v == (mode == 1 ? 3 : 2));
            }
        // Without this check an empty picture over a region with no such marks would count as
        // correct.
        EXPECT_GT(painted, 0) << int(mode);
        EXPECT_EQ(wrong, 0) << int(mode);
    }
    // Drawn over the image (four times enlarged), a chosen pixel inside the
    // region, clear of its frame, lets the image show through: the selection
    // colour blended in, never covering it.
    info->setOverlayMode(1);
    QPoint chosen(-1, -1);
    // Both loops end as soon as chosen has a column of 0 or more. Starting at 4 and stopping 4
    // short keeps the pixel off the region's frame.
    for (int y = 4; y < hit->m_nRows - 4 && chosen.x() < 0; ++y)
        for (int x = 4; x < hit->m_nCols - 4 && chosen.x() < 0; ++x)
            if (hit->m_pPlane[0][y * hit->m_nCols + x] == 3) chosen = QPoint(x, y);
    ASSERT_GE(chosen.x(), 0);
    // The hit image has its own origin, so the mark offset must be added: with a mark column of
    // 300, hit column 5 is image column 305.
    chosen += QPoint(info->pixelCount()->m_nMarkCol, info->pixelCount()->m_nMarkRow); // in the image
    // The colour table is indexed by the hit mark, so entry 3 is the colour of the pixel chosen
    // above.
    const QRgb selection = info->selectedColorTable()[3];
    // The scale is kept here and put back after painting, so the enlargement does not leak into
    // later steps.
    const float zoom = info->imageWidgetOverlay()->roiAt(0)->getCurrentScale();
    info->imageWidgetOverlay()->setScale(4.0f);
    QImage shown(QSize(640, 480) * 4, QImage::Format_RGB32);
    shown.fill(qRgb(200, 10, 10));
    {
        // The inner scope destroys the painter, which ends painting before the picture's pixels
        // are read.
        QPainter painter(&shown);
        info->imageWidgetOverlay()->paint(&painter);
    }
    info->imageWidgetOverlay()->setScale(zoom);
    // At four times the size, image column 305 covers columns 1220 to 1223; adding 2 samples near
    // the middle, away from neighbouring pixels.
    const QRgb seen = shown.pixel(chosen.x() * 4 + 2, chosen.y() * 4 + 2);
    using Channel = int (*)(QRgb);
    int told = 0;
    for (const Channel channel : {Channel(qRed), Channel(qGreen), Channel(qBlue)}) {
        const int under = channel(qRgb(200, 10, 10)), over = channel(selection);
        // The blend must be more than 20 from both colours, so a channel needs room between them.
        // At a difference of 60, say 0 and 60, values from 21 to 39 still pass.
        if (std::abs(under - over) < 60) continue; // too close to tell apart
        ++told;
        EXPECT_GT(std::abs(channel(seen) - over), 20) << "the image is covered: " << std::hex << seen;
        EXPECT_GT(std::abs(channel(seen) - under), 20) << "no selection drawn: " << std::hex << seen;
    }
    // If the loop had skipped all three channels, nothing would have been checked, so at least one
    // has to count.
    EXPECT_GT(told, 0);
    info->setOverlayMode(0);
    EXPECT_EQ(info->overlayImage(), nullptr);
    // Inactive: nothing runs, nothing is logged.
    info->setActiveFlag(0);
    qjtest::LogCapture log;
    EXPECT_EQ(info->executeOnImage(&image, &pose), 0);
    EXPECT_TRUE(log.lines().isEmpty());
}

// --- caliper --------------------------------------------------------------------------------------

TEST(CaliperInstance, DefaultsAndBlockByteForByte)
{
    auto info = make<CCaliperDetectorInfo>(kCaliper);
    CDtc_Caliper* c = info->caliper();
    // The square root of 640 * 640 + 480 * 480 = 640000 is 800, so this default depends on the
    // image size.
    EXPECT_DOUBLE_EQ(c->m_dDistanceMax, 800.0); // 640 x 480 diagonal
    EXPECT_EQ(c->m_eDistanceMode, CALIPER_DISTANCE_MAXIMUM);
    info->setName("C");
    const QByteArray data = blockOf(info.get(), 1, "X");
    QByteArray own("X");
    // The interpolation default is read from the instance and not fixed by this test; its byte is
    // 1 or 0 accordingly.
    own += QByteArray("\x01\x01\x01\x00", 4) + char(c->m_bInterpolation ? 1 : 0);
    // Fields are grouped by kind, not by probe: both thresholds, both sigmas, both transitions,
    // then both ray counts.
    own += floatBytes(11) + floatBytes(11) + floatBytes(1) + floatBytes(1);
    own += QByteArray("\x02\x02", 2) + intBytes(3) + intBytes(3);
    own += char(1) + floatBytes(0) + floatBytes(800) + char(0);
    EXPECT_EQ(data.left(own.size()).toHex(), own.toHex());
    QByteArray regions;
    const int m = info->imageWidgetOverlay()->getData(regions, 0);
    // The part before the regions takes 5 + 16 + 2 + 8 + 1 + 8 + 1 = 41 bytes, and the prefix X
    // adds one.
    EXPECT_EQ(data.mid(42, m).toHex(), regions.left(m).toHex()); // 41 after the start
    // The literal is split on purpose: C is a hexadecimal digit, so "\x01C" would be read as one
    // single character.
    EXPECT_EQ(data.mid(42 + m).toHex(), QByteArray(12, '\0').append("\x01" "C").toHex());
}

TEST(CaliperInstance, BlockRoundTripAndRefusals)
{
    auto a = make<CCaliperDetectorInfo>(kCaliper);
    a->setProbeType(CALIPER_TWO_ROI_DISTANCE, false);
    CDtc_Caliper* c = a->caliper();
    c->m_bInterpolation = true;
    // The thresholds differ between the probes, so swapping the two on writing or reading would
    // show.
    c->m_dThreshold[0] = 20;
    c->m_dThreshold[1] = 30;
    c->m_dSigma[1] = 2.5;
    c->m_nTransition[0] = 1;
    c->m_nNumRay[1] = 17;
    c->m_eDistanceMode = CALIPER_DISTANCE_MEDIAN;
    c->m_dDistanceMin = -5;
    c->m_dDistanceMax = 120.5;
    c->m_bDistanceInvert = true;
    c->m_nChannelSingle = 7;
    c->m_TeachPose = CTransformation(1, 2, 0.5);
    a->setName("probe");
    const QByteArray data = blockOf(a.get()).append("more");
    const int end = data.size() - 4;

    auto b = make<CCaliperDetectorInfo>(kCaliper);
    EXPECT_EQ(b->setData(data, 0), end);
    CDtc_Caliper* e = b->caliper();
    EXPECT_EQ(e->m_eProbeType, CALIPER_TWO_ROI_DISTANCE);
    // The overlay holds the probe type too, so reading a block has to set it there as well as in
    // the algorithm.
    EXPECT_EQ(static_cast<CCaliperImageWidgetOverlay*>(b->imageWidgetOverlay())->caliperRoiType(), 3);
    EXPECT_TRUE(e->m_bInterpolation);
    EXPECT_DOUBLE_EQ(e->m_dThreshold[1], 30);
    EXPECT_DOUBLE_EQ(e->m_dSigma[1], 2.5);
    EXPECT_EQ(e->m_nTransition[0], 1);
    EXPECT_EQ(e->m_nNumRay[1], 17);
    EXPECT_EQ(e->m_eDistanceMode, CALIPER_DISTANCE_MEDIAN);
    EXPECT_DOUBLE_EQ(e->m_dDistanceMax, 120.5);
    EXPECT_TRUE(e->m_bDistanceInvert);
    EXPECT_EQ(b->name(), "probe");
    EXPECT_EQ(blockOf(b.get()).toHex(), data.left(end).toHex());

    auto k = make<CCaliperDetectorInfo>(kCaliper);
    const QByteArray before = blockOf(k.get());
    // Here the block starts at 0, so the first round passes empty data, which is refused like a
    // cut block.
    for (int size = 0; size < end; ++size) {
        EXPECT_EQ(k->setData(data.left(size), 0), size) << size;
        ASSERT_EQ(blockOf(k.get()).toHex(), before.toHex()) << size;
    }
    // Enumerations and counts out of range are refused too.
    struct Bad
    {
        int offset;
        QByteArray bytes;
    };
    // Offsets follow the block's order: 3 is the probe type, 21 the first transition, 31 the
    // distance mode, 23 and 27 the two ray counts. Probe types run from 0 to 3, so 4 is just
    // outside; ray counts must lie between 1 and CALIPER_MAX_RAYS.
    for (const Bad& bad : {Bad{3, QByteArray(1, char(4))}, Bad{21, QByteArray(1, char(3))}, Bad{31, QByteArray(1, char(9))},
                           Bad{23, intBytes(0)}, Bad{27, intBytes(CALIPER_MAX_RAYS + 1)}}) {
        QByteArray broken = data;
        // The replacement is as long as what it replaces, so the other fields keep their offsets
        // and only this one value is wrong.
        broken.replace(bad.offset, bad.bytes.size(), bad.bytes);
        // A refusal returns the full size, the four bytes of "more" included, where an accepted
        // block would return end, four less.
        EXPECT_EQ(k->setData(broken, 0), broken.size()) << bad.offset;
        ASSERT_EQ(blockOf(k.get()).toHex(), before.toHex()) << bad.offset;
    }
}

TEST(CaliperInstance, MapKeysAndValueTexts)
{
    auto info = make<CCaliperDetectorInfo>(kCaliper);
    // Interpolation is set explicitly so that the expected "1" does not depend on its default.
    info->caliper()->m_bInterpolation = true;
    QMap<QString, QString> map;
    EXPECT_EQ(info->getData(&map), 0);
    // These texts are compared letter for letter; "ligth_to_dark" is the spelling getData writes,
    // so changing it changes the map format.
    const QMap<QString, QString> expected{{"probe_type", "one_roi_width"},
                                          {"interpolation", "1"},
                                          {"probe_1_threshold", "11"},
                                          {"probe_1_sigma", "1"},
                                          {"probe_1_transition", "ligth_to_dark"},
                                          {"probe_1_search_rays", "3"},
                                          {"probe_2_threshold", "11"},
                                          {"probe_2_sigma", "1"},
                                          {"probe_2_transition", "ligth_to_dark"},
                                          {"probe_2_search_rays", "3"},
                                          {"distance_min", "0"},
                                          {"distance_max", "800"},
                                          {"distance_invert", "0"},
                                          {"distance_mode", "maximum"},
                                          {"Channel_single", "Gray"},
                                          {"Trafo_Alignment_Detector_Teach_deltaCol", "0"},
                                          {"Trafo_Alignment_Detector_Teach_deltaRow", "0"},
                                          {"Trafo_Alignment_Detector_Teach_deltaAngle", "0"}};
    EXPECT_EQ(map, expected);
    // Values without a word are written differently: transition 0 becomes an empty text, distance
    // mode 7 its number. Index 1 belongs to the keys of probe_2, which count from one.
    info->caliper()->m_nTransition[1] = 0;
    info->caliper()->m_eDistanceMode = 7;
    info->caliper()->m_dDistanceMax = 1234567;
    info->getData(&map);
    EXPECT_EQ(map.value("probe_2_transition"), "");
    EXPECT_EQ(map.value("distance_mode"), "7");
    EXPECT_EQ(map.value("distance_max"), "1.23457e+06");
    // A null map gets -1 in both directions, the same answer as a refused map.
    EXPECT_EQ(info->getData(static_cast<QMap<QString, QString>*>(nullptr)), -1);
    EXPECT_EQ(info->setData(static_cast<QMap<QString, QString>*>(nullptr)), -1);
}

TEST(CaliperInstance, MapReaderRules)
{
    // The expected fields describe the instance after reading. A row marked refused therefore
    // repeats the start values.
    struct Case
    {
        QMap<QString, QString> map;
        int type;      // expected probe type
        int mode;      // expected distance mode
        int transition1;
        double threshold1;
        bool refused = false;
    };
    // Start: type 3, mode 3, probe 1 threshold 20 and transition 1.
    const Case cases[] = {
        {{{"probe_type", "12"}}, 3, 3, 1, 20, true},                 // neither digit nor word: refused
        {{{"probe_type", "7"}}, 3, 3, 1, 20, true},                  // a digit outside 0..3: refused
        {{{"probe_type", "2"}}, 2, 3, 2, 11},                        // a digit: per-probe defaults
        {{{"probe_type", "two_roi_width"}, {"distance_mode", "mean"}}, 2, 2, 2, 11},
        {{{"probe_type", "1"}, {"probe_1_transition", "dark_to_light"}, {"probe_1_threshold", "33"}}, 1, 3, 1, 33},
        {{{"probe_type", "0"}, {"probe_1_transition", "sideways"}}, 3, 3, 1, 20, true},
        {{{"probe_type", "0"}, {"distance_mode", "9"}}, 3, 3, 1, 20, true},
        {{{"probe_type", "0"}, {"probe_1_search_rays", "4097"}}, 3, 3, 1, 20, true},
    };
    // An accepted probe type resets the probe values before the map's own probe keys apply. Type 2
    // alone takes the threshold from 20 to 11 and the transition from 1 to 2; the row with type 1
    // ends at 33 and 1, as its keys override the reset. The distance mode stays at 3 unless given.
    for (const Case& tc : cases) {
        auto info = make<CCaliperDetectorInfo>(kCaliper);
        // The start values differ from the defaults of 11 and 2, so the checks can tell a reset
        // from a value left alone.
        info->setProbeType(3, false);
        CDtc_Caliper* c = info->caliper();
        c->m_eDistanceMode = 3;
        c->m_dThreshold[0] = 20;
        c->m_nTransition[0] = 1;
        c->m_TeachPose = CTransformation(5, 6, 0.3);
        // setData takes a pointer to a map that is not const, while the table is const, so each
        // row is copied.
        QMap<QString, QString> map = tc.map;
        EXPECT_EQ(info->setData(&map), tc.refused ? -1 : 0);
        const QString what = map.keys().join(',') + "=" + map.values().join(',');
        EXPECT_EQ(c->m_eProbeType, tc.type) << what.toStdString();
        EXPECT_EQ(c->m_eDistanceMode, tc.mode) << what.toStdString();
        EXPECT_EQ(c->m_nTransition[0], tc.transition1) << what.toStdString();
        EXPECT_DOUBLE_EQ(c->m_dThreshold[0], tc.threshold1) << what.toStdString();
        // Missing teach keys read as 0; a refused map leaves the pose.
        EXPECT_EQ(c->m_TeachPose.m_dRow, tc.refused ? 5 : 0);
        // An exact comparison with 0.3 is possible because a refused map leaves the stored double
        // untouched.
        EXPECT_EQ(c->m_TeachPose.m_dAngle, tc.refused ? 0.3 : 0);
    }
}

namespace {

// A caliper result record as the sensor writes it.
QByteArray caliperRecord(unsigned char passByte, int validRays1 = 3)
{
    // validRays1 can be negative, which lets a caller build a record of full length with an
    // impossible count.
    QByteArray rec;
    PluginKit::ResultHeader header;
    header.passByte = passByte;
    header.score = 75;
    header.execTime = 12;
    int pos = PluginKit::writeResultHeader(rec, 0, header);
    rec += QByteArray("\x01\x00", 2);
    for (float f : {60.0f, 70.0f}) rec += floatBytes(f);
    rec += intBytes(validRays1) + intBytes(0);
    // The order is both edge rows, both edge columns, the distance, then the auxiliary row and
    // column. So 110 is the second edge's row and 200 the first edge's column.
    for (float f : {100.0f, 110.0f, 200.0f, 210.0f, 12.345f, 105.0f, 205.0f}) rec += floatBytes(f);
    // The fields since the header were appended directly, which leaves pos behind; it must be
    // moved to the end before the next region is written.
    pos = rec.size();
    PluginKit::ResultRegion region;
    region.x = 200;
    region.y = 100;
    region.halfWidth = 30;
    region.halfHeight = 10;
    region.angle = float(M_PI / 2);
    pos = PluginKit::writeResultRegion(rec, pos, region);
    // The second region reuses the values of the first. As a circle it takes 13 bytes where the
    // first took 21.
    region.shape = PluginKit::SHAPE_CIRCLE;
    PluginKit::writeResultRegion(rec, pos, region);
    return rec;
}

} // namespace

TEST(CaliperInstance, ResultRecordDecodedAndCutOnesRefused)
{
    auto info = make<CCaliperDetectorInfo>(kCaliper);
    const QByteArray rec = caliperRecord(1);
    // The first 56 bytes are 10 for the header, 2 search flags, 8 for scores, 8 for ray counts and
    // 28 for seven floats.
    EXPECT_EQ(rec.size(), 56 + 21 + 13);
    EXPECT_EQ(info->setResultData(rec, 0), rec.size());
    CDtc_Caliper* c = info->caliper();
    EXPECT_TRUE(c->m_bPass);
    EXPECT_DOUBLE_EQ(c->m_dResult, 75);
    EXPECT_EQ(c->m_nExecTime, 12);
    EXPECT_TRUE(c->m_bSearchOk[0]);
    EXPECT_FALSE(c->m_bSearchOk[1]);
    EXPECT_DOUBLE_EQ(c->m_dSearchScore[1], 70);
    EXPECT_EQ(c->m_nNumValidRay[0], 3);
    EXPECT_DOUBLE_EQ(c->m_dResultRow[1], 110);
    EXPECT_DOUBLE_EQ(c->m_dResultCol[0], 200);
    // 12.345 has no exact float form, so it is compared in float precision; the whole numbers
    // around it are exact and compare as doubles.
    EXPECT_FLOAT_EQ(float(c->m_dDistance), 12.345f);
    EXPECT_DOUBLE_EQ(c->m_dAuxRow, 105);
    EXPECT_DOUBLE_EQ(c->m_dAuxCol, 205);
    auto* overlay = static_cast<CCaliperImageWidgetOverlay*>(info->imageWidgetOverlay());
    // The result has to reach the overlay as well as the algorithm, since the overlay holds its
    // own result data.
    EXPECT_DOUBLE_EQ(overlay->caliperOverlayResult().edgeCol[0], 200);
    EXPECT_TRUE(overlay->caliperOverlayResult().pass);

    // The pass flag was true before, so its change to false also shows that this record was taken
    // over.
    EXPECT_EQ(info->setResultData(caliperRecord(2), 0), rec.size());
    EXPECT_FALSE(c->m_bPass); // only 1 passes

    // A distance of -1 marks the untouched state: the record carries 12.345, so even a partial
    // take-over of it would show.
    c->m_dDistance = -1;
    for (int size = 0; size < rec.size(); ++size) {
        EXPECT_EQ(info->setResultData(rec.left(size), 0), size);
        ASSERT_EQ(c->m_dDistance, -1) << size;
    }
    // The record is complete, so its length gives no reason to refuse it, and the returned size
    // looks like success. The distance still at -1 shows the refusal.
    EXPECT_EQ(info->setResultData(caliperRecord(1, -3), 0), rec.size()); // a negative count
    EXPECT_EQ(c->m_dDistance, -1);
}

TEST(CaliperInstance, CsvLinesAndResultItems)
{
    auto info = make<CCaliperDetectorInfo>(kCaliper);
    info->setResultData(caliperRecord(1), 0);
    info->setName("cal");
    struct Case
    {
        int type;
        const char* line;
    };
    // After the distance come score, column and row per edge, although the record stores rows
    // before columns. Type 0 lists both edges, 60,200,100 and 70,210,110; type 1 lists the second
    // alone.
    for (const Case& tc : {Case{0, "Caliper,cal,75,12,12.345,60,200,100,70,210,110"},
                           Case{1, "Caliper,cal,75,12,12.345,70,210,110"}}) {
        info->caliper()->m_eProbeType = tc.type;
        const QStringList lines = info->csvResultString().split('\n');
        ASSERT_EQ(lines.size(), 2);
        EXPECT_TRUE(lines[0].startsWith("Detector,Name,"));
        EXPECT_EQ(lines[1], tc.line);
    }
    const QList<CDetectorResultInfo*>& items = info->resultInfoGroup()->getResultInfoGroup();
    ASSERT_EQ(items.size(), 10);
    EXPECT_EQ(items[3]->name(), "Distance");
    EXPECT_EQ(items[9]->name(), "Edge2 pos. Y");
    info->setProbeType(CALIPER_ONE_ROI_DISTANCE, false);
    // value() gives false for an id that is not in the map, so a missing entry counts as hidden.
    // With this type ids 4 to 6 are hidden and 7 to 9 stay visible, matching the single edge in
    // the CSV line of type 1.
    const QMap<unsigned short, bool> visible = info->resultItemVisibility();
    for (unsigned short id = 4; id <= 9; ++id) EXPECT_EQ(visible.value(id), id >= 7) << id;
}
